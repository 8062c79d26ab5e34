// The program's way to its sound engine: the module beside it, loaded on
// the first command, and what the program gets when the module is missing.
#include "fixtures/Fixtures.h"
#include "platform/mci/mciSendString.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sndfile.h>

using namespace platform;

class TestSoundModule : public QObject {
    Q_OBJECT
private slots:
    void commands() {
        QString reply(64, QLatin1Char(' '));
        QTemporaryDir dir;
        const QString tone = dir.filePath(QStringLiteral("tone.wav"));
        QVERIFY(fixtures::writeSine(tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 0.5));
        const QString open = QStringLiteral("open \"%1\" type waveaudio alias wavefile").arg(tone);
        warmUpMciService();
        // Each build of this test is told what it stands beside; a missing
        // module must fail the one that was built with it.
        if (YRNE_MODULE_BESIDE) {
            QCOMPARE(mciSendString(open, reply, 64, 0), 0u);
            QCOMPARE(mciSendString(QStringLiteral("play wavefile"), reply, 64, 0), 0u);
            QCOMPARE(mciSendString(QStringLiteral("status wavefile mode"), reply, 64, 0), 0u);
            QCOMPARE(reply.left(reply.indexOf(QChar(0))), QStringLiteral("playing"));
            QCOMPARE(mciSendString(QStringLiteral("close wavefile"), reply, 64, 0), 0u);
        } else {
            // No device opens, and a player's repeat loop ends at its first query.
            QCOMPARE(mciSendString(open, reply, 64, 0), MCIERR_CANNOT_LOAD_DRIVER);
            QCOMPARE(mciSendString(QStringLiteral("status wavefile mode"), reply, 64, 0),
                     MCIERR_INVALID_DEVICE_NAME);
            QCOMPARE(mciSendString(QStringLiteral("close wavefile"), reply, 64, 0),
                     MCIERR_INVALID_DEVICE_NAME);
        }
    }
};

QTEST_GUILESS_MAIN(TestSoundModule)
#include "tst_soundmodule.moc"

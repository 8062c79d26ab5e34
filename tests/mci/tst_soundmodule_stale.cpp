// A sound module of another interface revision beside the program: it is
// refused with one line on stderr, and the program goes on as it does with
// no module at all.
#include "platform/mci/CommandService.h"
#include "platform/mci/mciSendString.h"

#include <QCoreApplication>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace platform;

class TestStaleSoundModule : public QObject {
    Q_OBJECT
private slots:
    void refused() {
        QTemporaryFile capture;
        QVERIFY(capture.open());
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(capture.handle(), STDERR_FILENO);
        warmUpMciService(); // loads the module
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        capture.seek(0);
        const QByteArray said = capture.readAll();
        const QByteArray expected = "yrne: cannot use the sound module \"" +
                                    QFile::encodeName(QCoreApplication::applicationDirPath()) +
                                    "/yrne-sound.so\": interface revision " +
                                    QByteArray::number(mci::SOUND_MODULE_REVISION + 1) +
                                    ", this program needs " +
                                    QByteArray::number(mci::SOUND_MODULE_REVISION) + "\n";
        QCOMPARE(said, expected);

        // As with no module: no device opens, and a player's loop ends at its first query.
        QString reply(64, QLatin1Char(' '));
        QCOMPARE(mciSendString(QStringLiteral("open \"/m/a.wav\" type waveaudio alias wavefile"),
                               reply, 64, 0),
                 MCIERR_CANNOT_LOAD_DRIVER);
        QCOMPARE(mciSendString(QStringLiteral("status wavefile mode"), reply, 64, 0),
                 MCIERR_INVALID_DEVICE_NAME);
        QCOMPARE(mciSendString(QStringLiteral("close wavefile"), reply, 64, 0),
                 MCIERR_INVALID_DEVICE_NAME);
    }
};

QTEST_GUILESS_MAIN(TestStaleSoundModule)
#include "tst_soundmodule_stale.moc"

// The settings store: sections, keys, defaults, and files a person edits.

#include "platform/runtime/Conversions.h"
#include "platform/runtime/VbError.h"
#include "platform/settings/Settings.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTest>

class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void fileLivesUnderConfigHome();
    void reads_data();
    void reads();
    void missingFileGivesDefaults();
    void conversions_data();
    void conversions();
    void dateTimeText_data();
    void dateTimeText();
};

void tst_settings::fileLivesUnderConfigHome() {
    QCOMPARE(platform::settingsFile(QStringLiteral("YRNE")),
             qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/YRNE/YRNE.ini"));
}

void tst_settings::reads_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    const QByteArray ini = "\xEF\xBB\xBF; comment\n[Position]\nMainWith=4000\nMainLeft = 120 \n"
                           "[MusicFile]\r\nPlayFile=/home/ユーザー/曲, その2/a=b.mid\r\n"
                           "[Setup]\n# other\nchkFullName=True\n";
    QTest::newRow("stored number") << ini << "Position"
                                   << "MainWith"
                                   << "5190"
                                   << "4000";
    QTest::newRow("blanks trimmed") << ini << "Position"
                                    << "MainLeft" << QString() << "120";
    QTest::newRow("missing key, default") << ini << "Position"
                                          << "MainHeight"
                                          << "2660"
                                          << "2660";
    QTest::newRow("MainWidth is not MainWith") << ini << "Position"
                                               << "MainWidth"
                                               << "5190"
                                               << "5190";
    QTest::newRow("missing, no default") << ini << "Position"
                                         << "MainTop" << QString() << QString();
    QTest::newRow("UTF-8 path with comma and =, CRLF")
        << ini << "MusicFile"
        << "PlayFile" << QString() << QStringLiteral("/home/ユーザー/曲, その2/a=b.mid");
    QTest::newRow("letter case of names") << ini << "setup"
                                          << "CHKFULLNAME"
                                          << "False"
                                          << "True";
    QTest::newRow("key of another section") << ini << "Setup"
                                            << "MainWith"
                                            << "x"
                                            << "x";
}

void tst_settings::reads() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    writeSettingsFile(ini);
    QCOMPARE(platform::GetSetting(QStringLiteral("YRNE"), section, key, fallback), expected);
}

void tst_settings::missingFileGivesDefaults() {
    QFile::remove(platform::settingsFile(QStringLiteral("YRNE")));
    QCOMPARE(platform::GetSetting(QStringLiteral("YRNE"), QStringLiteral("Position"),
                                  QStringLiteral("MainWith"), QStringLiteral("5190")),
             QStringLiteral("5190"));
    QCOMPARE(platform::GetSetting(QStringLiteral("YRNE"), QStringLiteral("Setup"),
                                  QStringLiteral("chkFullName"), platform::CStr(false)),
             QStringLiteral("False"));
}

void tst_settings::conversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("error");
    QTest::newRow("integer") << "5190" << 5190.f << 0;
    QTest::newRow("decimal") << " 12.5 " << 12.5f << 0;
    QTest::newRow("negative") << "-300" << -300.f << 0;
    QTest::newRow("empty") << "" << 0.f << 13;
    QTest::newRow("word") << "abc" << 0.f << 13;
    QTest::newRow("beyond single") << "1E+39" << 0.f << 6;
}

void tst_settings::conversions() {
    QFETCH(QString, text);
    QFETCH(float, value);
    QFETCH(int, error);
    try {
        QCOMPARE(platform::CSng(text), value);
        QCOMPARE(error, 0);
    } catch (const platform::VbError& e) {
        QCOMPARE(e.Number(), error);
    }
}

void tst_settings::dateTimeText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << "1997/09/24 0:41:37";
    QTest::newRow("English (US)") << QLocale(QLocale::English, QLocale::UnitedStates)
                                  << "9/24/97 12:41:37 AM";
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "24.09.97 00:41:37";
}

void tst_settings::dateTimeText() {
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    const QString text = platform::DateTimeText(QDateTime(QDate(1997, 9, 24), QTime(0, 41, 37)));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"

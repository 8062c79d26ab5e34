// The facts the documents state (resources/facts/facts.txt, made into
// support/Facts.h by `make facts`) held against what the program does: each
// key the documents give acts and every other letter does nothing, in the
// main window and in the Ico Menu window; each setting has the default they
// give and its key is read; the options they give are the ones the command
// line takes; the version is the program's.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmAbout.h"
#include "forms/frmDIRFile.h"
#include "forms/frmIndiction.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/frmSubMain.h"
#include "forms/modFrom.h"
#include "platform/desktop/CommandLine.h"
#include "support/Facts.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

// A window of the program, placed as its tag says.
struct frmAny : platform::Form {};

// What a key did: any of the effects a command has.
struct Effects {
    bool modal = false; // a modal window came up (and was closed by Esc)
    bool played = false;
    bool other = false; // a box, help, the open dialog, a window shown or hidden, the end
};

Effects press(QChar key, bool inStrip) {
    TestApp t;
    ScriptedMci mci;
    Effects e;
    mci.onStatus = [&](int) {
        e.played = true;
        modMain::StopPlay(inStrip ? QStringLiteral("SubMain") : QStringLiteral("Main"));
    };
    frmMain& main = form<frmMain>();
    main.Show();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    if (inStrip)
        modInKey::CmdMini(QStringLiteral("Main"));
    // Runs inside the modal loop the key may open, or at once after it.
    QTimer::singleShot(0, qApp, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            e.modal = true;
            QTest::keyClick(modal, Qt::Key_Escape);
        }
    });
    platform::Form& window = inStrip ? static_cast<platform::Form&>(form<frmSubMain>()) : main;
    const bool stripShown = isLoaded<frmSubMain>();
    window.previewKey(qint16(key.unicode()));
    QCoreApplication::processEvents();
    e.other = !t.boxes.isEmpty() || !t.helps.isEmpty() || !t.opens.isEmpty() ||
              modMain::QuitFlag != 0 || isLoaded<frmSetup>() || isLoaded<frmIndiction>() ||
              isLoaded<frmSubMain>() != stripShown;
    for (const auto unload : {+[] { Unload<frmSetup>(); }, +[] { Unload<frmIndiction>(); },
                              +[] { Unload<frmSubMain>(); }, +[] { Unload<frmMain>(); }})
        unload();
    flushUnloaded();
    return e;
}

// The window and the measure a [Position] key stands for.
struct Measure {
    QString tag;
    char what; // w, h, l, t
};

std::optional<Measure> measureOf(const QString& key) {
    for (const char* tag : {"SubMain", "Main", "Setup"}) {
        if (!key.startsWith(QLatin1String(tag)))
            continue;
        const QString rest = key.mid(qsizetype(std::strlen(tag)));
        // The main window's width is spelt MainWith.
        if (rest == QLatin1String(QLatin1String(tag) == QLatin1String("Main") ? "With" : "Width"))
            return Measure{QLatin1String(tag), 'w'};
        for (const auto& [name, what] : {std::pair{"Height", 'h'}, {"Left", 'l'}, {"Top", 't'}})
            if (rest == QLatin1String(name))
                return Measure{QLatin1String(tag), what};
    }
    return std::nullopt;
}

float measured(const platform::Form& f, char what) {
    return what == 'w' ? f.Width() : what == 'h' ? f.Height() : what == 'l' ? f.Left() : f.Top();
}

// The window the tag names, placed from the settings file as it is now.
float placed(const Measure& m) {
    TestApp t(96, {1600, 1200});
    if (m.tag == QLatin1String("Setup"))
        form<frmMain>();
    frmAny f;
    f.setDesignClientSize(1000, 1000);
    modFrom::PlaceWindow(f, m.tag);
    const float value = measured(f, m.what);
    Unload<frmMain>();
    flushUnloaded();
    return value;
}

} // namespace

class tst_facts : public QObject {
    Q_OBJECT
private slots:
    void init() { writeSettingsFile({}); }
    void keys_data();
    void keys();
    void settings_data();
    void settings();
    void options_data();
    void options();
    void version();
};

void tst_facts::keys_data() {
    QTest::addColumn<bool>("inStrip");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("acts");
    for (const bool inStrip : {false, true})
        for (char c = 'A'; c <= 'Z'; ++c)
            QTest::addRow("%s %c", inStrip ? "Ico Menu" : "main window", c)
                << inStrip << QChar(c)
                << (std::strchr(inStrip ? facts::StripKeys : facts::MainKeys, c) != nullptr);
}

void tst_facts::keys() {
    QFETCH(bool, inStrip);
    QFETCH(QChar, key);
    QFETCH(bool, acts);
    for (const QChar typed : {key, key.toLower()}) {
        const Effects e = press(typed, inStrip);
        QCOMPARE(e.modal || e.played || e.other, acts);
    }
}

void tst_facts::settings_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("byDefault");
    for (const facts::Setting& s : facts::Settings)
        QTest::newRow(s.key) << QString::fromUtf8(s.section) << QString::fromUtf8(s.key)
                             << (s.byDefault ? QString::fromUtf8(s.byDefault) : QString());
}

void tst_facts::settings() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, byDefault);
    const QByteArray stored = "[" + section.toUtf8() + "]\n" + key.toUtf8() + "=";
    if (const std::optional<Measure> m = measureOf(key);
        m && section == QLatin1String("Position")) {
        const float unset = placed(*m);
        if (!byDefault.isNull())
            QCOMPARE(unset, byDefault.toFloat());
        // A size or a place that the file gives is taken (a place with its
        // partner, since one alone centres).
        const QByteArray partner = m->what == 'l'   ? "\n" + key.chopped(4).toUtf8() + "Top=900\n"
                                   : m->what == 't' ? "\n" + key.chopped(3).toUtf8() + "Left=900\n"
                                                    : "\n";
        writeSettingsFile(stored + "4500" + partner);
        QCOMPARE(placed(*m), 4500.0f);
        return;
    }
    if (key == QLatin1String("PlayFile")) {
        QVERIFY(byDefault.isNull());
        for (const QString& value : {QString(), QStringLiteral("/music/夜の曲.mid")}) {
            if (!value.isNull())
                writeSettingsFile(stored + value.toUtf8() + "\n");
            TestApp t;
            modFrom::LoadPlayFile();
            QVERIFY2(value.isNull()
                         ? modMain::CurrentFile.endsWith(QLatin1String("MEDIA/Canyon.mid"))
                         : modMain::CurrentFile == value,
                     qPrintable(modMain::CurrentFile));
        }
        return;
    }
    if (key == QLatin1String("chkFullName")) {
        for (const QString& value : {QString(), QStringLiteral("True")}) {
            if (!value.isNull())
                writeSettingsFile(stored + value.toUtf8() + "\n");
            TestApp t;
            form<frmMain>();
            const bool ticked = form<frmDIRFile>().chkFullName.Value() != 0;
            QCOMPARE(ticked, (value.isNull() ? byDefault : value) == QLatin1String("True"));
            Unload<frmDIRFile>();
            Unload<frmMain>();
            flushUnloaded();
        }
        return;
    }
    if (key == QLatin1String("SoundFont")) {
        // What the program hands the sound module as its SoundFonts (main.cpp).
        QVERIFY(byDefault.isNull());
        for (const QString& value : {QString(), QStringLiteral("/s/gm.sf2;/s/gs.sf2")}) {
            if (!value.isNull())
                writeSettingsFile(stored + value.toUtf8() + "\n");
            TestApp t;
            QCOMPARE(platform::App().Settings.value(section, key), value);
        }
        return;
    }
    QFAIL(qPrintable(
        QStringLiteral("no check of what [%1] %2 does: add one here").arg(section, key)));
}

void tst_facts::options_data() {
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("takesValue");
    for (const facts::Option& o : facts::Options)
        QTest::newRow(o.form) << QString::fromUtf8(o.form) << o.takesValue;
}

void tst_facts::options() {
    QFETCH(QString, form);
    QFETCH(bool, takesValue);
    // Each is known: an answer without a window, or taken by the command line.
    const QByteArray given = form.toUtf8() + (takesValue ? "=/nowhere" : "");
    const char* argv[] = {"yrne", given.constData()};
    const bool answered = platform::answerWithoutWindow(2, argv).has_value();
    const platform::CommandLine line = platform::readCommandLine({given}, "/");
    QVERIFY(answered || line.unknownOption.isEmpty());
    QVERIFY(platform::usageText().contains(form));
}

void tst_facts::version() {
    const char* argv[] = {"yrne", "--version"};
    QCOMPARE(platform::answerWithoutWindow(2, argv).value_or(QString()),
             QStringLiteral("ゆらね %1\n").arg(QLatin1String(facts::Version)));
}

QTEST_MAIN(tst_facts)
#include "tst_facts.moc"

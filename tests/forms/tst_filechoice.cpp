// Choosing the file: the open command from each window, its dialog's
// settings and what a choice or a cancel leaves; the folder-and-file dialog's
// set-up, entry modes and keys.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmDIRFile.h"
#include "forms/frmMain.h"
#include "forms/frmOpen.h"
#include "forms/frmSubMain.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QTest>
#include <QTimer>

namespace {

// The answer of a person who picks file with the first filter, index 0. A cancel is std::nullopt
// instead.
std::optional<platform::OpenFileChoice> choose(const QString& file) {
    return platform::OpenFileChoice{file, 0};
}

// The main window, loaded, showing `file` as the current file.
frmMain& showing(const QString& file) {
    // The window is loaded first so that its labels exist when ShowFileName fills them, and
    // CurrentFile is set before that call because ShowFileName takes the path from there.
    frmMain& main = form<frmMain>();
    modMain::CurrentFile = file;
    modMain::ShowFileName();
    return main;
}

// What the folder-and-file dialog shows while it is up.
struct DirFileState {
    // Both lists follow the index of txtDIR: 0 is the folder, 1 the file name, 2 the full path.
    QStringList texts;
    QList<bool> enabled;
    // -1 when ticked, 0 when not.
    qint16 full = 0;
    bool modal = false;
    // Lets a test compare two openings of the dialog as a whole, with texts, enabled boxes, tick
    // and modality in one check.
    bool operator==(const DirFileState&) const = default;
};

// Copies everything out of the form, because the tests look at the result after the dialog has
// been unloaded.
DirFileState stateOf(const frmDIRFile& f) {
    DirFileState s;
    for (const platform::TextBox& box : f.txtDIR) {
        s.texts << box.Text();
        s.enabled << box.Enabled();
    }
    s.full = f.chkFullName.Value();
    // isModal alone only tells how the window is set up, so the dialog must be visible as well to
    // count.
    s.modal = f.isVisible() && f.isModal();
    return s;
}

// Opens the dialog as `open` does, runs `act` while it is up, and closes it
// if `act` left it open; returns whether it was still open after `act`.
bool whileDirFileShown(const std::function<void()>& open,
                       const std::function<void(frmDIRFile&)>& act) {
    bool stillOpen = false;
    // The timer fires inside the modal loop that open starts. open has to block until then, since
    // the lambda refers to this function's locals and arguments.
    QTimer::singleShot(0, [&] {
        // form<frmDIRFile>() would load a dialog that open failed to show and so hide the failure.
        // Returning early leaves the caller's start values, which its checks then reject.
        if (!isLoaded<frmDIRFile>())
            return;
        act(form<frmDIRFile>());
        // Read before Unload, which would otherwise make the answer false every time. The Unload
        // ends the modal loop, so that open can return even if act left the dialog up.
        stillOpen = isLoaded<frmDIRFile>();
        Unload<frmDIRFile>();
    });
    open();
    return stillOpen;
}

} // namespace

// The system's open dialog is replaced by t.onOpen, which gets each call and returns a choice or a
// cancel, and t.opens records the calls. The folder-and-file dialog is the real form, run modally
// and driven through whileDirFileShown.
class tst_filechoice : public QObject {
    Q_OBJECT
private slots:
    // Starts each row with nothing stored. Tests that need a stored entry mode write the file
    // again before they build their TestApp.
    void init() { writeSettingsFile({}); }
    void choiceShowsTheFile_data();
    void choiceShowsTheFile();
    void cancelKeepsEverything();
    void dialogSettings();
    void hostLoadsOnceAndRemembersTheFolder();
    void otherTypeAcceptedThenRefused();
    void dialogHoldsThePlaybackLoop();
    void dirFileSetUp();
    void dirFilePlaces_data();
    void dirFilePlaces();
    void storedEntryMode_data();
    void storedEntryMode();
    void tickingSwitchesTheBoxes();
    void everyWayInGivesTheSameDialog();
    void enterDoesNothingEscCloses();
    void dirFileOpenKeepsItsBoxes();
};

void tst_filechoice::choiceShowsTheFile_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("mainBusy");
    QTest::addColumn<bool>("dirFileBusy");
    QTest::newRow("Main") << "Main" << true << false;
    QTest::newRow("DIRFile") << "DIRFile" << false << true;
    // The tag only decides which window shows the hourglass. The strip's tag gives none, and
    // neither does "main" in the next row, as case counts; the file is taken all the same.
    QTest::newRow("SubMain") << "SubMain" << false << false;
    QTest::newRow("other case") << "main" << false << false;
}

void tst_filechoice::choiceShowsTheFile() {
    QFETCH(QString, tag);
    QFETCH(bool, mainBusy);
    QFETCH(bool, dirFileBusy);
    TestApp t;
    frmMain& main = form<frmMain>();
    frmDIRFile& dirFile = form<frmDIRFile>();
    frmSubMain& strip = form<frmSubMain>();
    // A time other than zero, so that the reset made by the choice can be seen.
    main.pnlTime[0].setCaption(QStringLiteral("01:02:03"));
    QList<int> during;
    t.onOpen = [&](const platform::OpenFileCall&) {
        // The pointers have to be read while the dialog is up, because they are back to the
        // default once CmdOpen returns.
        during = {main.MousePointer(), dirFile.MousePointer(), strip.MousePointer()};
        return choose(QStringLiteral("/home/me/音楽/夜曲 第1番.mid"));
    };
    modInKey::CmdOpen(tag);
    QCOMPARE(during, (QList<int>{mainBusy ? platform::vbArrowHourglass : platform::vbDefault,
                                 dirFileBusy ? platform::vbArrowHourglass : platform::vbDefault,
                                 platform::vbDefault}));
    QCOMPARE(main.MousePointer(), platform::vbDefault);
    QCOMPARE(dirFile.MousePointer(), platform::vbDefault);
    QCOMPARE(modMain::CurrentFile, QStringLiteral("/home/me/音楽/夜曲 第1番.mid"));
    // The path is split after its last slash: the folder keeps the slash, and the file name keeps
    // its blank.
    QCOMPARE(main.lblDIR.Caption(), QStringLiteral("/home/me/音楽/"));
    QCOMPARE(main.lblFile.Caption(), QStringLiteral("夜曲 第1番.mid"));
    QCOMPARE(main.pnlTime[0].Caption(), QStringLiteral("00:00:00   ")); // 11 characters
    QCOMPARE(main.pnlTime[1].Caption(), QStringLiteral("00:00:00"));
    QVERIFY(t.boxes.isEmpty());
    // Choosing a file does not play it; that takes a start command.
    QCOMPARE(modMain::PlayFlag, qint16(0));
}

void tst_filechoice::cancelKeepsEverything() {
    TestApp t;
    frmMain& main = form<frmMain>();
    t.onOpen = [](const platform::OpenFileCall&) { return choose(QStringLiteral("/m/a.mid")); };
    modInKey::CmdOpen(QStringLiteral("Main"));
    // Set after the first choice, which resets the time to zero. If the cancel below reset it too,
    // 00:01:30 would be gone.
    main.pnlTime[0].setCaption(QStringLiteral("00:01:30"));
    int pointerDuring = -1;
    t.onOpen = [&](const platform::OpenFileCall&) -> std::optional<platform::OpenFileChoice> {
        pointerDuring = main.MousePointer();
        return std::nullopt;
    };
    modInKey::CmdOpen(QStringLiteral("Main"));
    QCOMPARE(t.opens.size(), 2);
    QCOMPARE(pointerDuring, platform::vbArrowHourglass);
    // The hourglass is taken back on the cancel path too, not only after a choice.
    QCOMPARE(main.MousePointer(), platform::vbDefault);
    QCOMPARE(modMain::CurrentFile, QStringLiteral("/m/a.mid"));
    QCOMPARE(main.lblDIR.Caption(), QStringLiteral("/m/"));
    QCOMPARE(main.lblFile.Caption(), QStringLiteral("a.mid"));
    QCOMPARE(main.pnlTime[0].Caption(), QStringLiteral("00:01:30"));
    QVERIFY(t.boxes.isEmpty());
}

void tst_filechoice::dialogSettings() {
    TestApp t;
    form<frmMain>();
    modInKey::CmdOpen(QStringLiteral("Main"));
    const platform::CommonDialog& cdl = form<frmOpen>().cdlOpen;
    QCOMPARE(cdl.Flags, 4100);
    // Filter holds pairs of description and patterns, parted by bars, with semicolons between
    // patterns. In the call each pair becomes one entry with the patterns in brackets and blanks
    // between them, so the first ends in (*.mid *.rmi *.wav) after the brackets of its own
    // description.
    QCOMPARE(cdl.Filter, QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)|*.mid;*.rmi;*.wav|"
                                        "MIDI ﾌｧｲﾙ(*.mid,*.rmi)|*.mid;*.rmi|"
                                        "Wave ﾌｧｲﾙ(*.wav)|*.wav"));
    QCOMPARE(cdl.FilterIndex, qint16(1));
    QVERIFY(cdl.CancelError);
    QCOMPARE(t.opens.size(), 1);
    const platform::OpenFileCall& call = t.opens[0];
    QCOMPARE(call.filters,
             (QStringList{QStringLiteral("YRN ﾌｧｲﾙ(*.mid,*.rmi,*.wav)(*.mid *.rmi *.wav)"),
                          QStringLiteral("MIDI ﾌｧｲﾙ(*.mid,*.rmi)(*.mid *.rmi)"),
                          QStringLiteral("Wave ﾌｧｲﾙ(*.wav)(*.wav)")}));
    // The control counts filters from 1 and the call from 0, so FilterIndex 1 arrives as 0.
    QCOMPARE(call.filterIndex, 0);
    QVERIFY(call.mustExist);
}

void tst_filechoice::hostLoadsOnceAndRemembersTheFolder() {
    TestApp t;
    form<frmMain>();
    // The form that holds the dialog control is loaded by the first open command, not together
    // with the main window.
    QVERIFY(!isLoaded<frmOpen>());
    t.onOpen = [](const platform::OpenFileCall&) {
        // Picks the third filter, index 2, so that the second opening can show that this choice is
        // not kept.
        return platform::OpenFileChoice{QStringLiteral("/music/wave/b.wav"), 2};
    };
    modInKey::CmdOpen(QStringLiteral("Main"));
    frmOpen& host = form<frmOpen>();
    QVERIFY(!host.isVisible());
    QCOMPARE(host.Caption(), QStringLiteral("File Open"));
    modInKey::CmdOpen(QStringLiteral("SubMain"));
    // The same address means that the second command used the form already loaded. The folder
    // survives for that reason: it is the first file's path without the name and without the
    // closing slash.
    QCOMPARE(&form<frmOpen>(), &host);
    QCOMPARE(t.opens[1].folder, QStringLiteral("/music/wave"));
    QCOMPARE(t.opens[1].filterIndex, 0); // FilterIndex is set to 1 again before each display
    // Leaving the program has to unload the hidden form as well.
    modInKey::CmdExit();
    QVERIFY(!isLoaded<frmOpen>());
}

void tst_filechoice::otherTypeAcceptedThenRefused() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    t.onOpen = [](const platform::OpenFileCall&) { return choose(QStringLiteral("/m/notes.txt")); };
    modInKey::CmdOpen(QStringLiteral("Main"));
    QCOMPARE(modMain::CurrentFile, QStringLiteral("/m/notes.txt"));
    QCOMPARE(main.lblFile.Caption(), QStringLiteral("notes.txt"));
    // Still no message after the choice, so the one box counted below comes from the start
    // command. The type is judged there, not when the file is chosen.
    QVERIFY(t.boxes.isEmpty());
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].buttons, 48);
    QCOMPARE(modMain::PlayFlag, qint16(0));
    QCOMPARE(main.cbtStart.Caption(), QStringLiteral("再生(&S)"));
}

// The dialog is modal: while it is up the loop asks nothing and restarts
// nothing; the file goes on once it closes.
void tst_filechoice::dialogHoldsThePlaybackLoop() {
    TestApp t;
    ScriptedMci mci;
    form<frmMain>();
    modMain::CurrentFile = QStringLiteral("/m/a.mid");
    // One answer for each query: at query 1 the file plays and the dialog opens, at query 2 it has
    // ended and is started again, at query 3 it plays and the test stops it. That makes two play
    // commands, the first start and the restart.
    mci.modes[QStringLiteral("midifile")] = {QStringLiteral("playing"), QStringLiteral("stopped"),
                                             QStringLiteral("playing")};
    int queriesDuring = -1, queriesAfter = -1;
    QStringList commandsDuring;
    t.onOpen = [&](const platform::OpenFileCall&) {
        // Holds the count at the opening for now; the subtraction after the wait turns it into the
        // number of queries made meanwhile.
        queriesDuring = mci.statusQueries;
        const qsizetype before = mci.commands.size();
        // qWait runs the event loop, so a poll driven by events would get its turn and be caught.
        QTest::qWait(30); // the person takes a moment
        commandsDuring = mci.commands.mid(before);
        queriesDuring = mci.statusQueries - queriesDuring;
        return choose(QStringLiteral("/m/b.wav"));
    };
    mci.onStatus = [&](int n) {
        if (n == 1)
            modInKey::CmdOpen(QStringLiteral("Main"));
        else if (n == 3) {
            queriesAfter = n;
            // Stops the playing file, which lets the outer CmdStart return to the checks.
            modInKey::CmdStart(QStringLiteral("Main"));
        }
    };
    modInKey::CmdStart(QStringLiteral("Main"));
    QCOMPARE(queriesDuring, 0);
    QVERIFY(commandsDuring.isEmpty());
    QCOMPARE(queriesAfter, 3);
    // The file that was playing went on; the new one waits for the next start.
    QCOMPARE(mci.commands.count(QStringLiteral("play midifile from 0")), 2);
    QCOMPARE(modMain::CurrentFile, QStringLiteral("/m/b.wav"));
}

void tst_filechoice::dirFileSetUp() {
    TestApp t;
    // The current file is set before the dialog is loaded, because loading fills the three boxes
    // from it: folder, name and both joined.
    showing(QStringLiteral("/music/夜曲/a.mid"));
    // Loads the dialog without showing it. This is its state before modFrom::OpenDirFileForm
    // applies the stored entry mode, which storedEntryMode checks.
    const frmDIRFile& f = form<frmDIRFile>();
    QVERIFY(!f.isVisible());
    QCOMPARE(f.Caption(), QStringLiteral("ﾌｧｲﾙ名を入力してください"));
    QCOMPARE(f.cbtOK.Caption(), QStringLiteral("OK"));
    QCOMPARE(f.cbtCancel.Caption(), QStringLiteral("ｷｬﾝｾﾙ"));
    QCOMPARE(f.cbtOpen.Caption(), QStringLiteral("開く"));
    QCOMPARE(f.pnlFileName[0].Caption(), QStringLiteral("ﾌｫﾙﾀﾞ"));
    QCOMPARE(f.pnlFileName[1].Caption(), QStringLiteral("ﾌｧｲﾙ"));
    QCOMPARE(f.pnlFileName[2].Caption(), QStringLiteral("ﾌﾙﾊﾟｽ"));
    QCOMPARE(f.chkFullName.Caption(),
             QStringLiteral("フルパスで指定 (例:\"A:\\Windows\\Media\\Canyon.mid\")"));
    QCOMPARE(f.txtDIR[0].Text(), QStringLiteral("/music/夜曲/"));
    QCOMPARE(f.txtDIR[1].Text(), QStringLiteral("a.mid"));
    QCOMPARE(f.txtDIR[2].Text(), QStringLiteral("/music/夜曲/a.mid"));
    QCOMPARE(f.txtDIR[0].ToolTipText(), QStringLiteral("フォルダ名を入力してください。"));
    QCOMPARE(f.txtDIR[1].ToolTipText(), QStringLiteral("ファイル名を入力してください。"));
    QCOMPARE(f.txtDIR[2].ToolTipText(),
             QStringLiteral("フォルダ名と、ファイル名を入力してください。"));
    QVERIFY(!f.txtDIR[2].Enabled()); // as designed, until the entry mode is set
    QVERIFY(f.cbtOK.isDefault());
    // A title bar with its caption, and nothing to close, minimise or maximise with.
    QVERIFY(!(f.windowFlags() & Qt::FramelessWindowHint));
    QVERIFY(f.windowFlags() & Qt::WindowTitleHint);
    QVERIFY(!(f.windowFlags() & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!f.hasCloseItem());
    QCOMPARE(f.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
    QCOMPARE(f.font().pointSizeF(), 9.0);
}

void tst_filechoice::dirFilePlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place");
    QTest::newRow("pnlFileName(0)") << "pnl0" << QRectF(60, 60, 615, 255);
    QTest::newRow("pnlFileName(1)") << "pnl1" << QRectF(60, 360, 615, 255);
    QTest::newRow("pnlFileName(2)") << "pnl2" << QRectF(60, 660, 615, 255);
    QTest::newRow("txtDIR(0)") << "txt0" << QRectF(780, 60, 4095, 270);
    QTest::newRow("txtDIR(1)") << "txt1" << QRectF(780, 360, 4095, 270);
    QTest::newRow("txtDIR(2)") << "txt2" << QRectF(780, 660, 4095, 270);
    QTest::newRow("chkFullName") << "chk" << QRectF(180, 960, 4755, 255);
    // The rows are 300 twips apart and the buttons 315 high, so each button reaches 15 twips, one
    // pixel, into the next: 60 + 315 = 375, while cbtCancel begins at 360.
    QTest::newRow("cbtOK") << "ok" << QRectF(4980, 60, 735, 315);
    QTest::newRow("cbtCancel") << "cancel" << QRectF(4980, 360, 735, 315);
    QTest::newRow("cbtOpen") << "open" << QRectF(4980, 660, 735, 315);
}

void tst_filechoice::dirFilePlaces() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    TestApp t;
    form<frmMain>();
    frmDIRFile& f = form<frmDIRFile>();
    // An unknown name gives an empty rectangle here, so a mistyped row fails its comparison and
    // does not crash.
    const QHash<QString, QRectF> places{
        {"pnl0", twips(f.pnlFileName[0])}, {"pnl1", twips(f.pnlFileName[1])},
        {"pnl2", twips(f.pnlFileName[2])}, {"txt0", twips(f.txtDIR[0])},
        {"txt1", twips(f.txtDIR[1])},      {"txt2", twips(f.txtDIR[2])},
        {"chk", twips(f.chkFullName)},     {"ok", twips(f.cbtOK)},
        {"cancel", twips(f.cbtCancel)},    {"open", twips(f.cbtOpen)}};
    QCOMPARE(places.value(name), place);
}

void tst_filechoice::storedEntryMode_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("full");
    QTest::newRow("nothing stored") << QByteArray() << false;
    // True in either spelling and the numbers -1 and 1 tick the box. 0, False and text that is no
    // truth value leave it clear.
    QTest::newRow("True") << QByteArray("[Setup]\nchkFullName=True\n") << true;
    QTest::newRow("true") << QByteArray("[Setup]\nchkFullName=true\n") << true;
    QTest::newRow("-1") << QByteArray("[Setup]\nchkFullName=-1\n") << true;
    QTest::newRow("1") << QByteArray("[Setup]\nchkFullName=1\n") << true;
    QTest::newRow("False") << QByteArray("[Setup]\nchkFullName=False\n") << false;
    QTest::newRow("0") << QByteArray("[Setup]\nchkFullName=0\n") << false;
    QTest::newRow("no truth value") << QByteArray("[Setup]\nchkFullName=yes\n") << false;
    QTest::newRow("empty") << QByteArray("[Setup]\nchkFullName=\n") << false;
    // A plain test for "not zero" would take nan as true, since nan differs from every number. It
    // has to count as false.
    QTest::newRow("nan") << QByteArray("[Setup]\nchkFullName=nan\n") << false;
}

void tst_filechoice::storedEntryMode() {
    QFETCH(QByteArray, ini);
    QFETCH(bool, full);
    // Replaces the empty file from init() and must come before the application and its forms are
    // created, so that they find the row's value.
    writeSettingsFile(ini);
    TestApp t;
    form<frmMain>();
    DirFileState shown;
    // The dialog is unloaded by the time these two are compared, so they serve as addresses only.
    const QWidget* focus = nullptr;
    const QWidget* firstBox = nullptr;
    whileDirFileShown(modFrom::OpenDirFileForm, [&](frmDIRFile& f) {
        shown = stateOf(f);
        focus = f.focusWidget();
        // With the full path stored, boxes 0 and 1 are disabled, which makes box 2 the first that
        // takes input.
        firstBox = &f.txtDIR[full ? 2 : 0];
    });
    QVERIFY(shown.modal);
    QCOMPARE(shown.full, qint16(full ? -1 : 0));
    // Exactly one way of entry is open: full gives false, false, true, and otherwise it is true,
    // true, false.
    QCOMPARE(shown.enabled, (QList<bool>{!full, !full, full}));
    // The focus starts where the dialog's own tab order does: on the first
    // box that takes input.
    QCOMPARE(focus, firstBox);
}

void tst_filechoice::tickingSwitchesTheBoxes() {
    TestApp t;
    showing(QStringLiteral("/m/a.mid"));
    QList<DirFileState> states;
    whileDirFileShown(modFrom::OpenDirFileForm, [&](frmDIRFile& f) {
        states << stateOf(f);
        // The mouse ticks the box and the space bar below clears it again, so both ways of
        // changing it must switch the text boxes.
        QTest::mouseClick(&f.chkFullName, Qt::LeftButton, {},
                          QPoint(6, f.chkFullName.height() / 2));
        states << stateOf(f);
        f.chkFullName.setFocus();
        QTest::keyClick(&f.chkFullName, Qt::Key_Space);
        states << stateOf(f);
    });
    // Also guards the indexing below: if the dialog never came up, the list is empty.
    QCOMPARE(states.size(), 3);
    QCOMPARE(states[0].enabled, (QList<bool>{true, true, false}));
    QCOMPARE(states[1].enabled, (QList<bool>{false, false, true}));
    QCOMPARE(states[1].full, qint16(-1));
    QCOMPARE(states[2].enabled, (QList<bool>{true, true, false}));
    // Switching only enables and disables; none of the three texts may change with it.
    const QStringList texts{"/m/", "a.mid", "/m/a.mid"};
    for (const DirFileState& s : states)
        QCOMPARE(s.texts, texts);
}

void tst_filechoice::everyWayInGivesTheSameDialog() {
    writeSettingsFile("[Setup]\nchkFullName=True\n");
    TestApp t;
    frmMain& main = showing(QStringLiteral("/m/a.mid"));
    main.Show();
    // The two folder buttons and the two keys, one sent in lower and one in upper case.
    const std::function<void()> ways[] = {
        [&] { main.cbtDIR[0].click(); },
        [&] { main.cbtDIR[1].click(); },
        [&] { main.previewKey('d'); },
        [&] { main.previewKey('F'); },
    };
    QList<DirFileState> states;
    for (const auto& way : ways) {
        whileDirFileShown(way, [&](frmDIRFile& f) {
            states << stateOf(f);
            // Typed after the state was taken, so it can only show in the next opening. If the
            // closed dialog kept its boxes, the second state would differ from the first.
            f.txtDIR[2].setText(QStringLiteral("typed, and lost on closing"));
        });
    }
    QCOMPARE(states.size(), 4);
    QVERIFY(states[0].modal);
    QCOMPARE(states[0].texts, (QStringList{"/m/", "a.mid", "/m/a.mid"}));
    // states[0] was checked in full above, so being equal to it is enough for the others.
    for (const DirFileState& s : states)
        QCOMPARE(s, states[0]);
}

void tst_filechoice::enterDoesNothingEscCloses() {
    TestApp t;
    frmMain& main = form<frmMain>();
    main.Show();
    bool openAfterEnter = false;
    const bool openAfterEsc = whileDirFileShown(modFrom::OpenDirFileForm, [&](frmDIRFile& f) {
        f.txtDIR[0].setFocus();
        // Enter is tried in a text box and then on the focused OK button, as either could trigger
        // the default button.
        QTest::keyClick(&f.txtDIR[0], Qt::Key_Return);
        f.cbtOK.setFocus();
        QTest::keyClick(&f.cbtOK, Qt::Key_Return);
        openAfterEnter = isLoaded<frmDIRFile>() && f.isVisible();
        // Sent to a text box, not to the form, so the key must work from wherever the focus is.
        QTest::keyClick(&f.txtDIR[0], Qt::Key_Escape);
    });
    QVERIFY(openAfterEnter);
    QVERIFY(!openAfterEsc);
    QVERIFY(t.opens.isEmpty());
    // Esc has closed the first dialog, so the cancel button needs a second opening of its own.
    const bool openAfterCancel = whileDirFileShown(modFrom::OpenDirFileForm, [](frmDIRFile& f) {
        QTest::mouseClick(&f.cbtCancel, Qt::LeftButton);
    });
    QVERIFY(!openAfterCancel);
}

void tst_filechoice::dirFileOpenKeepsItsBoxes() {
    TestApp t;
    frmMain& main = showing(QStringLiteral("/m/a.mid"));
    main.Show();
    int pointerDuring = -1;
    t.onOpen = [&](const platform::OpenFileCall&) {
        // The dialog is already up, so form<frmDIRFile>() returns that one. The hourglass belongs
        // on it because the command came from its own button.
        pointerDuring = form<frmDIRFile>().MousePointer();
        return choose(QStringLiteral("/n/b.wav"));
    };
    DirFileState after;
    const bool stillOpen = whileDirFileShown(modFrom::OpenDirFileForm, [&](frmDIRFile& f) {
        QTest::mouseClick(&f.cbtOpen, Qt::LeftButton);
        // The choice is answered inside the click, so the new file is already current here. The
        // boxes still hold the old path while the main window's labels show the new one.
        after = stateOf(f);
    });
    QVERIFY(stillOpen);
    QCOMPARE(pointerDuring, platform::vbArrowHourglass);
    QCOMPARE(after.texts, (QStringList{"/m/", "a.mid", "/m/a.mid"}));
    QCOMPARE(main.lblDIR.Caption(), QStringLiteral("/n/"));
    QCOMPARE(main.lblFile.Caption(), QStringLiteral("b.wav"));
    QCOMPARE(main.MousePointer(), platform::vbDefault);
}

QTEST_MAIN(tst_filechoice)
#include "tst_filechoice.moc"

// The setup dialog: its controls as set up, its lists rebuilt on every
// opening, its place beside the main window, the one way back, and the file
// repeating while it is open.

#include "core/modInKey.h"
#include "core/modMain.h"
#include "forms/Forms.h"
#include "forms/frmIndiction.h"
#include "forms/frmMain.h"
#include "forms/frmSetup.h"
#include "forms/modFrom.h"
#include "platform/forms/Fonts.h"
#include "support/ScriptedMci.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

using modInKey::CmdSetup;
using modMain::CurrentFile;

namespace {

// A label that sizes itself keeps the design's left edge, or its right edge
// when right-justified.
constexpr int fromLeft = 1, fromRight = -1;

// What one control shows in the open dialog: its place as converted by twips, its text, and the
// widget that directly holds it. The container matters because a place is only meaningful relative
// to its parent; a control moved to another page could keep its numbers and still be wrong.
struct Shown {
    QRectF place;
    QString text;
    QWidget* container;
};

// For controls that carry a Caption. The sibling text() below does the same for those that carry a
// Text, so combo boxes and edit fields land in the same table as labels and buttons.
template <class C> Shown caption(const C& c) {
    return {twips(c), c.Caption(), c.parentWidget()};
}
template <class C> Shown text(const C& c) {
    return {twips(c), c.Text(), c.parentWidget()};
}

// Reads the live dialog anew on each call, keyed by the names that controlsAsSetUp_data() uses for
// its rows. Looking up a name that is missing here yields an empty Shown with a null container,
// which fails the container check, since containerNamed() returns a real widget in every branch.
// The tab control and the spin button have no text to read, so theirs is left empty.
QHash<QString, Shown> controls(frmSetup& f) {
    return {{"tbSetup", {twips(f.tbSetup), {}, f.tbSetup.parentWidget()}},
            {"lblMIDI", caption(f.lblMIDI)},
            {"cbbxMIDI", text(f.cbbxMIDI)},
            {"lblWave", caption(f.lblWave)},
            {"cbbxWave", text(f.cbbxWave)},
            {"chkPlay", caption(f.chkPlay)},
            {"chkSubMain", caption(f.chkSubMain)},
            {"lblFileName", caption(f.lblFileName)},
            {"cbbxFile", text(f.cbbxFile)},
            {"cbtFileName(0)", caption(f.cbtFileName[0])},
            {"cbtFileName(1)", caption(f.cbtFileName[1])},
            {"cbtFileName(2)", caption(f.cbtFileName[2])},
            {"frInd", caption(f.frInd)},
            {"opInd(0)", caption(f.opInd[0])},
            {"opInd(1)", caption(f.opInd[1])},
            {"lblInd", caption(f.lblInd)},
            {"txtInd", text(f.txtInd)},
            {"spnBer", {twips(f.spnBer), {}, f.spnBer.parentWidget()}},
            {"cbtTest", caption(f.cbtTest)},
            {"cbtReturn", caption(f.cbtReturn)},
            {"frDiskPlay", caption(f.frDiskPlay)},
            {"chkMain", caption(f.chkMain)},
            {"chkSetup", caption(f.chkSetup)},
            {"chkMini", caption(f.chkMini)},
            {"cbtOK(0)", caption(f.cbtOK[0])},
            {"cbtOK(1)", caption(f.cbtOK[1])},
            {"cbtOK(2)", caption(f.cbtOK[2])}};
}

// Turns a row's container word into the widget expected as parent. "tab 2" gives page 2, the
// number being whatever follows the four characters "tab "; the two frames go by their own names;
// anything else, "window" included, means the dialog itself.
QWidget* containerNamed(frmSetup& f, const QString& name) {
    if (name.startsWith(QLatin1String("tab ")))
        return &f.tbSetup.page(name.mid(4).toInt());
    if (name == QLatin1String("frInd"))
        return &f.frInd;
    if (name == QLatin1String("frDiskPlay"))
        return &f.frDiskPlay;
    return &f;
}

// Opens the dialog from the main window, with that current file.
frmSetup& openSetup(const QString& file = {}) {
    // Called for its effect, the result being dropped: the main window has to be there before
    // CmdSetup() takes over from it.
    form<frmMain>();
    // Must be set before CmdSetup(), because the file list is filled during opening. CurrentFile
    // is a global that outlives a test, so the empty default argument also clears what an earlier
    // test left in it.
    CurrentFile = file;
    CmdSetup();
    return form<frmSetup>();
}

// Leaves by the middle button of the bottom row. The flush carries out the pending unload, so
// isLoaded is false afterwards and the reference passed in must not be used again; fetch the form
// anew instead.
void cancel(frmSetup& f) {
    QTest::mouseClick(&f.cbtOK[1], Qt::LeftButton);
    flushUnloaded();
}

} // namespace

// Each test builds its own TestApp before it touches a form, and forms are reached through
// form<>() while that object lives. A new test should keep that order.
class tst_setup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and again before each data row, so no stored
    // window place leaks from one case into the next.
    void init() { writeSettingsFile({}); }
    void controlsAsSetUp_data();
    void controlsAsSetUp();
    void ellipsesAndQuotes();
    void window();
    void tabsOpenOnTheFileTab();
    void listsHoldOneItemSelected();
    void emptyCurrentFileGivesOneEmptyItem();
    void reopeningRebuildsFromDesign();
    void placedBesideTheMainWindow_data();
    void placedBesideTheMainWindow();
    void cancelBringsTheMainWindowBack();
    void otherButtonsAndControlsDoNothing();
    void escapeAndCloseRequestDoNothing();
    void fileRepeatsWhileOpen();
    void exitUnloadsIt();
};

// Places are left, top, width and height in twips, relative to the container in the second column.
// A row name must match a key in controls().
void tst_setup::controlsAsSetUp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sizesItself");
    // sizesItself defaults to 0, meaning the whole rectangle must match. Only the labels pass
    // fromLeft or fromRight, as their width follows the font in use.
    auto row = [](const char* name, const char* container, QRectF place, const char* text,
                  int sizesItself = 0) {
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(container) << place
                            << QString::fromUtf8(text) << sizesItself;
    };
    row("tbSetup", "window", {60, 60, 5010, 2085}, "");
    row("cbbxMIDI", "tab 0", {240, 480, 2115, 300}, "MIDI Mapper");
    row("cbbxWave", "tab 0", {240, 1140, 2115, 300}, "Wave Mapper");
    row("lblMIDI", "tab 0", {300, 240, 630, 180}, "MIDI 出力 ﾃﾞﾊﾞｲｽ", fromLeft);
    row("lblWave", "tab 0", {300, 900, 630, 180}, "Wave 出力 ﾃﾞﾊﾞｲｽ", fromLeft);
    row("chkPlay", "tab 0", {2760, 480, 2115, 270}, "連続で再生する");
    row("chkSubMain", "tab 0", {2760, 1080, 2115, 270}, "\"Ico Menu\"を使う");
    row("lblFileName", "tab 1", {240, 300, 1155, 195}, "ﾌｧｲﾙ名", fromLeft);
    row("cbbxFile", "tab 1", {240, 660, 4515, 300}, "/音楽/夜 の曲.mid");
    row("cbtFileName(0)", "tab 1", {240, 1080, 1515, 375}, "標準(&N)");
    row("cbtFileName(1)", "tab 1", {1740, 1080, 1515, 375}, "削除(&D)");
    row("cbtFileName(2)", "tab 1", {3240, 1080, 1515, 375}, "追加(&O)");
    row("frInd", "tab 2", {300, 120, 3255, 1275}, "再生ﾌｧｲﾙの表示方法");
    row("opInd(0)", "frInd", {240, 240, 2415, 255}, "一定の時間だけ表示");
    row("opInd(1)", "frInd", {240, 900, 2415, 255}, "ずっと表示しておく");
    row("lblInd", "frInd", {1815, 600, 315, 195}, "表示時間(s)", fromRight);
    row("txtInd", "frInd", {2220, 540, 495, 270}, "3");
    row("spnBer", "frInd", {2760, 540, 195, 255}, "");
    row("cbtTest", "tab 2", {3720, 420, 1035, 315}, "テスト(&T)");
    row("cbtReturn", "tab 2", {3720, 960, 1035, 315}, "標準値(&R)");
    row("frDiskPlay", "tab 3", {300, 120, 4395, 1515}, "画面の表示位置の保存");
    row("chkMain", "frDiskPlay", {600, 240, 2775, 375}, "メインの画面…………保存する");
    row("chkSetup", "frDiskPlay", {600, 660, 2775, 375}, "設定の画面……………保存する");
    row("chkMini", "frDiskPlay", {600, 1080, 2775, 375}, "\"ico menu\"の画面……保存する");
    row("cbtOK(0)", "window", {60, 2280, 1695, 375}, "OK");
    row("cbtOK(1)", "window", {1740, 2280, 1695, 375}, "ｷｬﾝｾﾙ");
    row("cbtOK(2)", "window", {3420, 2280, 1695, 375}, "更新");
}

// Runs once per row, with a newly opened dialog each time, so a failure names a single control and
// cannot be caused by an earlier row.
void tst_setup::controlsAsSetUp() {
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRectF, place);
    QFETCH(QString, text);
    QFETCH(int, sizesItself);
    TestApp t;
    frmSetup& f = openSetup(QStringLiteral("/音楽/夜 の曲.mid"));
    const Shown c = controls(f).value(name);
    QCOMPARE(c.container, containerNamed(f, container));
    QCOMPARE(c.text, text);
    // For a label that sizes itself, only the top and the anchored edge are compared. lblInd, for
    // example, is designed at left 1815 and width 315, so its right edge must stay at 1815 + 315 =
    // 2130 however wide the text turns out.
    if (sizesItself == 0) {
        QCOMPARE(c.place, place);
        return;
    }
    QCOMPARE(c.place.top(), place.top());
    if (sizesItself == fromLeft)
        QCOMPARE(c.place.left(), place.left());
    else
        QCOMPARE(c.place.right(), place.right());
}

// Counts characters by code point, since an ellipsis and a row of dots, or straight and curly
// quotes, are easily confused when read in a caption.
void tst_setup::ellipsesAndQuotes() {
    TestApp t;
    frmSetup& f = openSetup();
    const QChar ellipsis(0x2026);
    QCOMPARE(f.chkMain.Caption().count(ellipsis), 4);
    QCOMPARE(f.chkSetup.Caption().count(ellipsis), 5);
    QCOMPARE(f.chkMini.Caption().count(ellipsis), 2);
    for (const QString& s : {f.chkSubMain.Caption(), f.chkMini.Caption(), f.tbSetup.TabCaption(2)})
        QCOMPARE(s.count(QChar(0x22)), 2); // straight double quotes
}

void tst_setup::window() {
    TestApp t;
    frmSetup& f = openSetup();
    QCOMPARE(f.Caption(), QStringLiteral("YRNEの設定"));
    QVERIFY(!f.hasCloseItem());
    QVERIFY(!(f.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(!f.KeyPreview);
    QCOMPARE(f.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ ゴシック")));
    QCOMPARE(f.font().pointSizeF(), 9.0);
    QCOMPARE(f.lblFileName.font().pointSizeF(), 9.75);
    QCOMPARE(f.lblInd.font().family(), platform::StandInFamily(QStringLiteral("ＭＳ 明朝")));
    QCOMPARE(f.lblInd.font().pointSizeF(), 9.75);
    // Sized to its text from the design's right edge, clear of txtInd.
    QVERIFY(f.lblInd.geometry().right() < f.txtInd.geometry().left());
    // A width below the size hint would cut the text off.
    QVERIFY(f.lblInd.width() >= f.lblInd.sizeHint().width());
    // In a Qt dialog, Enter presses an autoDefault button that has the focus, so the property has
    // to be off for each of the three.
    for (const auto& b : f.cbtOK)
        QVERIFY(!b.autoDefault());
}

// The strip must start below the deepest page content. That is frDiskPlay, at top 120 with height
// 1515, ending at 1635 twips; at 15 twips to the pixel this is 109 pixels.
void tst_setup::tabsOpenOnTheFileTab() {
    TestApp t;
    frmSetup& f = openSetup();
    QCOMPARE(f.tbSetup.Tabs(), 5);
    const QStringList captions{"設定", "ﾌｧｲﾙ", "\"ばぁ\"", "画面", "その他"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f.tbSetup.TabCaption(i), captions[i]);
    QCOMPARE(f.tbSetup.Tab(), 1);
    QVERIFY(f.cbbxFile.isVisible());
    QVERIFY(!f.cbbxMIDI.isVisible());
    QVERIFY(f.tbSetup.page(4).findChildren<QWidget*>().isEmpty()); // その他 is empty
    // The page contents, down to 1635 twips, lie clear of the tab strip.
    QVERIFY(f.tbSetup.findChild<QTabBar*>()->geometry().top() >= 1635 / 15);
    f.tbSetup.setTab(3); // switching pages acts on nothing else
    QVERIFY(f.chkMain.isVisible() && !f.cbbxFile.isVisible());
    QVERIFY(f.isVisible() && !form<frmMain>().isVisible());
}

void tst_setup::listsHoldOneItemSelected() {
    TestApp t;
    frmSetup& f = openSetup(QStringLiteral("/m/a.mid"));
    for (platform::ComboBox* box : {&f.cbbxMIDI, &f.cbbxWave}) {
        QCOMPARE(box->Style(), platform::vbComboDropdownList);
        QCOMPARE(box->ListCount(), 1);
        QCOMPARE(box->ListIndex(), 0);
    }
    QCOMPARE(f.cbbxMIDI.List(0), QStringLiteral("MIDI Mapper"));
    QCOMPARE(f.cbbxWave.List(0), QStringLiteral("Wave Mapper"));
    // Checked before the line edit is used further down: a Qt combo box has a line edit only when
    // it is editable, and a failed QCOMPARE leaves the test before the null pointer could be
    // followed.
    QCOMPARE(f.cbbxFile.Style(), platform::vbComboDropdown);
    QCOMPARE(f.cbbxFile.ListCount(), 1);
    QCOMPARE(f.cbbxFile.List(0), QStringLiteral("/m/a.mid"));
    QCOMPARE(f.cbbxFile.lineEdit()->text(), QStringLiteral("/m/a.mid"));
}

// An empty file name is still added as an item, so the list holds one blank entry rather than
// none.
void tst_setup::emptyCurrentFileGivesOneEmptyItem() {
    TestApp t;
    frmSetup& f = openSetup();
    QCOMPARE(f.cbbxFile.ListCount(), 1);
    QCOMPARE(f.cbbxFile.List(0), QString());
    QCOMPARE(f.cbbxFile.Text(), QString());
}

void tst_setup::reopeningRebuildsFromDesign() {
    TestApp t;
    // A pointer, not a reference, because the dialog is unloaded halfway through and f has to be
    // pointed at the next one.
    frmSetup* f = &openSetup(QStringLiteral("/m/a.mid"));
    // Each change here differs from what a fresh dialog shows (-1 against 0, "9" against "3", tab
    // 0 against tab 1), so anything carried over would be caught by the checks at the end.
    f->chkPlay.setValue(-1);
    f->cbbxFile.setText(QStringLiteral("typed"));
    f->txtInd.setText(QStringLiteral("9"));
    f->tbSetup.setTab(0);
    cancel(*f);
    QVERIFY(!isLoaded<frmSetup>());
    f = &openSetup(QStringLiteral("/m/b.wav"));
    for (platform::ComboBox* box : {&f->cbbxMIDI, &f->cbbxWave, &f->cbbxFile})
        QCOMPARE(box->ListCount(), 1);
    QCOMPARE(f->cbbxFile.List(0), QStringLiteral("/m/b.wav"));
    QCOMPARE(f->cbbxFile.Text(), QStringLiteral("/m/b.wav"));
    QCOMPARE(f->chkPlay.Value(), qint16(0));
    QCOMPARE(f->txtInd.Text(), QStringLiteral("3"));
    QCOMPARE(f->tbSetup.Tab(), 1);
}

// Expected places assume the main window at left 3000 and top 2000, as the test puts it. With
// nothing stored, the dialog's right edge falls at 2955 + 5235 = 8190 and its bottom edge at 1585
// + 3075 = 4660. The last row shows that the settings fall back one by one: Top comes from the
// file while left, width and height keep their computed values.
void tst_setup::placedBesideTheMainWindow_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("nothing stored: right and bottom edges on the main window's")
        << QByteArray() << QRectF(2955, 1585, 5235, 3075);
    QTest::newRow("place and size stored")
        << QByteArray("SetupLeft=700\nSetupTop=800\nSetupWidth=6000\nSetupHeight=3500\n")
        << QRectF(700, 800, 6000, 3500);
    QTest::newRow("only Top stored")
        << QByteArray("SetupTop=800\n") << QRectF(2955, 800, 5235, 3075);
}

void tst_setup::placedBesideTheMainWindow() {
    QFETCH(QByteArray, stored);
    QFETCH(QRectF, expected);
    // Replaces the empty file written by init(), and comes before TestApp and the forms so that
    // they find it in place. With nothing stored, the section header stands alone.
    writeSettingsFile("[Position]\n" + stored);
    TestApp t;
    // Both framed alike (offscreen draws 2 pixels round every window).
    t.app().Forms.setFrameEstimate({2, 2, 2, 2});
    frmMain& main = form<frmMain>();
    main.Show();
    // Moved after Show(), so the expected place can only come out right if the dialog follows the
    // window's current position instead of its designed one.
    main.setLeft(3000); // where the user moved it
    main.setTop(2000);
    const frmSetup& f = openSetup();
    QCOMPARE(twips(f), expected);
    QVERIFY(t.boxes.isEmpty());
}

void tst_setup::cancelBringsTheMainWindowBack() {
    TestApp t;
    frmMain& main = form<frmMain>();
    main.Show();
    // Goes through the real button instead of openSetup(), so the wiring from the click to the
    // dialog is tested too.
    QTest::mouseClick(&main.cbtSetup, Qt::LeftButton);
    frmSetup& f = form<frmSetup>();
    QVERIFY(f.isVisible());
    QVERIFY(!f.isModal());
    QVERIFY(!main.isVisible());
    QVERIFY(isLoaded<frmMain>()); // hidden, not unloaded
    modFrom::ShowIndiction(QStringLiteral("SubMain"));
    QVERIFY(form<frmIndiction>().isVisible());
    cancel(f);
    QVERIFY(!isLoaded<frmSetup>());
    QVERIFY(!isLoaded<frmIndiction>()); // the now-playing window goes with it
    QVERIFY(main.isVisible());
    // Closing the dialog must not count as leaving the program, even though the main window was
    // hidden until then.
    QCOMPARE(t.ended, 0);
    // Key E opens it again.
    QCOMPARE(main.previewKey('e'), qint16('E'));
    QVERIFY(form<frmSetup>().isVisible() && !main.isVisible());
}

void tst_setup::otherButtonsAndControlsDoNothing() {
    TestApp t;
    // Records every command sent to the player, so the empty list checked at the end shows that no
    // button, the test button included, started any sound.
    ScriptedMci mci;
    form<frmMain>().Show();
    frmSetup& f = openSetup();
    for (platform::SSCommand* b :
         {&f.cbtOK[0], &f.cbtOK[2], &f.cbtFileName[0], &f.cbtFileName[1], &f.cbtFileName[2]})
        QTest::mouseClick(b, Qt::LeftButton);
    // The controls clicked next sit on page 2, while the dialog opens on page 1, where the file
    // buttons above are.
    f.tbSetup.setTab(2);
    QTest::mouseClick(&f.cbtTest, Qt::LeftButton);
    QTest::mouseClick(&f.cbtReturn, Qt::LeftButton);
    // Aimed 6 pixels from the left at half height, where a radio button draws its mark; the middle
    // of this wide control may lie beyond its caption.
    QTest::mouseClick(&f.opInd[1], Qt::LeftButton, {}, QPoint(6, f.opInd[1].height() / 2));
    // Finds the upper arrow by position: the child at the centre, 2 pixels below the top edge.
    QWidget* up = f.spnBer.childAt(f.spnBer.width() / 2, 2);
    QTest::mouseClick(up, Qt::LeftButton);
    // Lets any unload that a click might have queued happen now, so that the checks below would
    // notice it.
    flushUnloaded();
    QVERIFY(isLoaded<frmSetup>() && f.isVisible());
    QVERIFY(!form<frmMain>().isVisible());
    QCOMPARE(f.txtInd.Text(), QStringLiteral("3")); // the spin button holds no value
    // The option button does take the click and selects itself; what must not happen is any effect
    // beyond it.
    QVERIFY(f.opInd[1].Value());
    QVERIFY(t.boxes.isEmpty());
    QVERIFY(mci.commands.isEmpty());
}

// Escape is tried on the dialog and on its editable combo box, as the key may be handled by
// whichever has the focus. The close request is sent as an event because the window offers no
// close item to click.
void tst_setup::escapeAndCloseRequestDoNothing() {
    TestApp t;
    form<frmMain>().Show();
    frmSetup& f = openSetup();
    QTest::keyClick(&f, Qt::Key_Escape);
    QTest::keyClick(&f.cbbxFile, Qt::Key_Escape);
    QCloseEvent request;
    QCoreApplication::sendEvent(&f, &request);
    flushUnloaded();
    QVERIFY(isLoaded<frmSetup>() && f.isVisible());
    QVERIFY(!form<frmMain>().isVisible());
}

void tst_setup::fileRepeatsWhileOpen() {
    TestApp t;
    ScriptedMci mci;
    frmMain& main = form<frmMain>();
    main.Show();
    CurrentFile = QStringLiteral("/m/a.mid");
    // One reply per status query, in order. Each "stopped" stands for the file reaching its end,
    // so the third and fifth queries should each bring a restart.
    mci.modes[QStringLiteral("midifile")] = {"playing", "playing", "stopped", "playing",
                                             "stopped", "playing", "playing", "playing"};
    int restartsWhileOpen = 0;
    bool shownDuringPlay = false;
    // Acts as the user while the file plays, n being the number of the query. It must be in place
    // before the start button is clicked, since the checks right after that click rely on all
    // these steps having run within it.
    mci.onStatus = [&](int n) {
        if (n == 1) {
            QTest::keyClick(&main.cbtStart, Qt::Key_E); // key E in the playing main window
            shownDuringPlay = isLoaded<frmSetup>() && form<frmSetup>().isVisible();
        } else if (n == 7) {
            // Three plays from 0 are expected by now, the first start and two repeats; taking off
            // the first leaves 2.
            restartsWhileOpen = int(mci.commands.count(QStringLiteral("play midifile from 0"))) - 1;
            QTest::mouseClick(&form<frmSetup>().cbtOK[1], Qt::LeftButton);
        } else if (n == 8) {
            // The eighth reply is the last one scripted, and it says "playing", so playing has to
            // be ended here for the click on the start button to return.
            modMain::StopPlay(QStringLiteral("Main"));
        }
    };
    QTest::mouseClick(&main.cbtStart, Qt::LeftButton);
    QVERIFY(shownDuringPlay);
    QCOMPARE(restartsWhileOpen, 2);
    QVERIFY(!isLoaded<frmSetup>());
    QVERIFY(main.isVisible());
    QCOMPARE(modMain::PlayFlag, qint16(0));
}

void tst_setup::exitUnloadsIt() {
    TestApp t;
    openSetup();
    modInKey::CmdExit();
    QVERIFY(!isLoaded<frmSetup>());
    QVERIFY(!isLoaded<frmMain>());
    // Waits while events are processed, because the end of the program may be reported only after
    // CmdExit() has returned; the two windows, by contrast, must be gone at once.
    QTRY_COMPARE(t.ended, 1);
}

// Supplies main() with a QApplication, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_setup)
#include "tst_setup.moc"

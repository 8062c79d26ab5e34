// Placing the main window from the settings store on a 12000 x 9000 twips
// screen: stored sizes and places, centring, and the placement trap.

#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "forms/modFrom.h"
#include "platform/settings/Settings.h"
#include "support/TestApp.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Windows of the mini window's and the setup dialog's design sizes.
struct frmStrip : platform::Form {
    // The design size differs from the 2220 x 720 that the mini window rows expect, so a pass
    // shows that the size comes from the placing and not from the form.
    frmStrip() { setDesignClientSize(2790, 1215); }
};
struct frmDialog : platform::Form {
    // A client area of 5145 x 2700 gives an outer window of 5235 x 3075: the frame adds 90 twips
    // to the width and 375 to the height. The setup rows expect outer sizes.
    frmDialog() { setDesignClientSize(5145, 2700); }
};

// These are outer measures in twips, frame and title bar included, so they compare directly with
// the stored sizes.
QRectF placed(const platform::Form& f) {
    return {f.Left(), f.Top(), f.Width(), f.Height()};
}

} // namespace

// The settings file is written before the form is loaded or placed, because the stored values are
// read at that moment. The main window is placed by loading it; the other two go through
// PlaceWindow with their tag. Rows hold the lines below [Position] and the expected Left, Top,
// Width and Height.
class tst_placement : public QObject {
    Q_OBJECT
private slots:
    void mainWindow_data();
    void mainWindow();
    void placeBeyondSinglePrecisionReports();
    void reportedWindowStaysOnScreen();
    void otherTagsChangeNothing();
    void miniWindow_data();
    void miniWindow();
    void setupBesideMainWindow_data();
    void setupBesideMainWindow();
};

void tst_placement::mainWindow_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRectF>("expected");
    // Centring halves the space left over: (12000 - 5190) / 2 = 3405 and (9000 - 2660) / 2 = 3170.
    // These two numbers mean "centred at default size" throughout the table.
    QTest::newRow("nothing stored: centred") << QByteArray() << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("both stored") << QByteArray("MainLeft=100\nMainTop=200\n")
                                 << QRectF(100, 200, 5190, 2660);
    // The two keys are not treated alike: a stored Left counts for nothing without a readable Top,
    // while the next row keeps a Top that has no Left.
    QTest::newRow("only Left: both centred")
        << QByteArray("MainLeft=100\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("only Top: Left centred")
        << QByteArray("MainTop=200\n") << QRectF(3405, 200, 5190, 2660);
    // A word that is no number counts as a missing key, so the outcome equals that of the row with
    // Top alone.
    QTest::newRow("Left not a number")
        << QByteArray("MainLeft=abc\nMainTop=200\n") << QRectF(3405, 200, 5190, 2660);
    // The key is spelled MainWith, and settings files must use that spelling to be read. Centring
    // uses the stored size: (12000 - 4000) / 2 = 4000 and (9000 - 3000) / 2 = 3000.
    QTest::newRow("size stored, centred with it")
        << QByteArray("MainWith=4000\nMainHeight=3000\n") << QRectF(4000, 3000, 4000, 3000);
    QTest::newRow("MainWidth is not read")
        << QByteArray("MainWidth=4000\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("size not a number: default")
        << QByteArray("MainWith=wide\nMainHeight=-5\n") << QRectF(3405, 3170, 5190, 2660);
    // Sizes the window cannot take are refused: the default.
    QTest::newRow("size beyond the screen (1e9)")
        << QByteArray("MainWith=1e9\nMainHeight=1e9\n") << QRectF(3405, 3170, 5190, 2660);
    // With the next row this pins the upper limit: 12001 is refused, while 12000 is taken and
    // leaves (12000 - 12000) / 2 = 0 as Left.
    QTest::newRow("width one twip beyond the screen")
        << QByteArray("MainWith=12001\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("as wide and high as the screen")
        << QByteArray("MainWith=12000\nMainHeight=9000\n") << QRectF(0, 0, 12000, 9000);
    QTest::newRow("size too small for the title bar (1e-30)")
        << QByteArray("MainWith=1e-30\nMainHeight=1e-30\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("narrower than the title bar's boxes")
        << QByteArray("MainWith=1679\n") << QRectF(3405, 3170, 5190, 2660);
    // 1680 is the smallest width taken, and (12000 - 1680) / 2 = 5160. One twip less falls back to
    // 5190, as the row above shows.
    QTest::newRow("narrowest with a whole title bar")
        << QByteArray("MainWith=1680\n") << QRectF(5160, 3170, 1680, 2660);
    QTest::newRow("lower than the title bar")
        << QByteArray("MainHeight=374\n") << QRectF(3405, 3170, 5190, 2660);
    // (9000 - 375) / 2 = 4312.5, so half twips must survive the centring and not be rounded away.
    QTest::newRow("just the title bar")
        << QByteArray("MainHeight=375\n") << QRectF(3405, 4312.5, 5190, 375);
    // Words that a conversion could read as numbers are no number: centred.
    QTest::newRow("nan and inf: centred")
        << QByteArray("MainLeft=nan\nMainTop=inf\n") << QRectF(3405, 3170, 5190, 2660);
    // A Top of -inf counts as not stored, which leaves a Left without a Top, and so both are
    // centred.
    QTest::newRow("-inf Top, Left stored: Left centred")
        << QByteArray("MainLeft=100\nMainTop=-inf\n") << QRectF(3405, 3170, 5190, 2660);
    // A place the window cannot take: moved wholly onto the screen.
    QTest::newRow("Left far beyond the screen (1e30)")
        << QByteArray("MainLeft=1e30\nMainTop=200\n") << QRectF(6810, 200, 5190, 2660);
    // The furthest place at which the whole window still fits is 12000 - 5190 = 6810 and 9000 -
    // 2660 = 6340.
    QTest::newRow("both far beyond the screen")
        << QByteArray("MainLeft=1e30\nMainTop=1e30\n") << QRectF(6810, 6340, 5190, 2660);
    QTest::newRow("far before the screen")
        << QByteArray("MainLeft=-1e30\nMainTop=-5\n") << QRectF(0, 0, 5190, 2660);
    QTest::newRow("a monitor to the right, no longer attached")
        << QByteArray("MainLeft=14000\nMainTop=200\n") << QRectF(6810, 200, 5190, 2660);
    // The vertical rule looks at the top 330 twips of the window and not at its full height: 8670
    // + 330 = 9000 just fits and is kept. At 8671 the strip crosses the edge, and the whole window
    // moves up to 6340.
    QTest::newRow("title bar on the screen, the rest below it: kept")
        << QByteArray("MainLeft=100\nMainTop=8670\n") << QRectF(100, 8670, 5190, 2660);
    QTest::newRow("title bar partly below the screen")
        << QByteArray("MainLeft=100\nMainTop=8671\n") << QRectF(100, 6340, 5190, 2660);
    // Sideways the full width has to fit: 6811 + 5190 = 12001 is one twip too many, so Left
    // becomes 6810.
    QTest::newRow("title bar partly right of the screen")
        << QByteArray("MainLeft=6811\nMainTop=200\n") << QRectF(6810, 200, 5190, 2660);
}

void tst_placement::mainWindow() {
    QFETCH(QByteArray, stored);
    QFETCH(QRectF, expected);
    writeSettingsFile("[Position]\n" + stored);
    TestApp t;
    // Loading the form runs its placing, so no call to PlaceWindow is needed here.
    const frmMain& f = form<frmMain>();
    QCOMPARE(QRectF(f.Left(), f.Top(), f.Width(), f.Height()), expected);
    QVERIFY(t.boxes.isEmpty());
}

// 1E+39 lies above the largest single-precision value, about 3.4E+38, and raises an error, whereas
// the 1e30 of the table still fits and is merely moved onto the screen. The error shows one
// message box and ends the reading of the place, but not the rest of the form's set-up.
void tst_placement::placeBeyondSinglePrecisionReports() {
    writeSettingsFile("[Position]\nMainLeft=1E+39\nMainTop=200\n");
    TestApp t;
    const frmMain& f = form<frmMain>();
    QCOMPARE(t.boxes.size(), 1);
    QCOMPARE(t.boxes[0].prompt, QStringLiteral("言迷のエラー発動 !!"));
    QCOMPARE(t.boxes[0].title, QStringLiteral("エラー"));
    QCOMPARE(t.boxes[0].buttons, 48);
    QCOMPARE(f.Width(), 5190.f);                                // set before the failure, kept
    QVERIFY(f.Top() != 200.f);                                  // not read after it
    QCOMPARE(f.cbtStart.Caption(), QStringLiteral("再生(&S)")); // the set-up goes on
}

void tst_placement::reportedWindowStaysOnScreen() {
    writeSettingsFile("[Position]\nMainLeft=1e30\nMainTop=1E+39\n");
    TestApp t;
    const frmMain& f = form<frmMain>();
    QCOMPARE(t.boxes.size(), 1);
    // Left was taken before Top failed, and the move onto the screen still happens after the
    // error: 1e30 becomes 12000 - 5190 = 6810. Top is 0 and not the centred 3170.
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(6810, 0));
}

void tst_placement::otherTagsChangeNothing() {
    writeSettingsFile("[Position]\nMainLeft=100\nMainTop=200\n");
    TestApp t;
    frmMain& f = form<frmMain>();
    // (1, 2) is neither the stored place nor the centred one, so any placing done by the tags
    // below would show.
    f.setLeft(1);
    f.setTop(2);
    // "main" differs from the working tag by case alone, so the comparison has to stay
    // case-sensitive.
    for (const char* tag : {"main", "Ind", "Open", "DIRFile", ""})
        modFrom::LoadFormPosition(QString::fromLatin1(tag));
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(1, 2));
    // The counter-check: the right tag does move the window to the stored place, so the tags above
    // were ignored and the settings were readable.
    modFrom::LoadFormPosition(QStringLiteral("Main"));
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(100, 200));
}

void tst_placement::miniWindow_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRectF>("expected");
    // The default size here is 2220 x 720, centred at (12000 - 2220) / 2 = 4890 and (9000 - 720) /
    // 2 = 4140.
    QTest::newRow("nothing stored: centred") << QByteArray() << QRectF(4890, 4140, 2220, 720);
    // Width and height fall back separately: the stored height of 1200 is used beside the default
    // width of 2220.
    QTest::newRow("stored") << QByteArray("SubMainLeft=10\nSubMainTop=20\nSubMainHeight=1200\n")
                            << QRectF(10, 20, 2220, 1200);
    QTest::newRow("only Left: both centred")
        << QByteArray("SubMainLeft=10\n") << QRectF(4890, 4140, 2220, 720);
    QTest::newRow("size beyond the screen: default")
        << QByteArray("SubMainWidth=1e9\nSubMainHeight=200000\n") << QRectF(4890, 4140, 2220, 720);
    QTest::newRow("size too small: default")
        << QByteArray("SubMainWidth=1\nSubMainHeight=1e-30\n") << QRectF(4890, 4140, 2220, 720);
    // Left stops at 12000 - 2220 = 9780, and a Top far above the screen becomes 0.
    QTest::newRow("place beyond the screen")
        << QByteArray("SubMainLeft=1e30\nSubMainTop=-1e30\n") << QRectF(9780, 0, 2220, 720);
}

void tst_placement::miniWindow() {
    QFETCH(QByteArray, stored);
    QFETCH(QRectF, expected);
    writeSettingsFile("[Position]\n" + stored);
    TestApp t;
    frmStrip& f = form<frmStrip>();
    modFrom::PlaceWindow(f, QStringLiteral("SubMain"));
    QCOMPARE(placed(f), expected);
}

void tst_placement::setupBesideMainWindow_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRectF>("expected");
    // The main window stands at (3000, 2000) with 5190 x 2660, so its right edge is at 8190 and
    // its bottom at 4660. The dialog's edges meet them: 8190 - 5235 = 2955 and 4660 - 3075 = 1585.
    QTest::newRow("nothing stored: edges on the main window's")
        << QByteArray() << QRectF(2955, 1585, 5235, 3075);
    // Unlike the main window, the dialog honours a Left stored alone, and Top keeps its place
    // beside the main window.
    QTest::newRow("only Left stored")
        << QByteArray("SetupLeft=700\n") << QRectF(700, 1585, 5235, 3075);
    // Left stays at 2955 although the width grows to 6000; lining up the right edges with the new
    // width would give 8190 - 6000 = 2190. The place beside the main window is thus worked out
    // from the design size.
    QTest::newRow("Top not a number: kept")
        << QByteArray("SetupTop=high\nSetupWidth=6000\n") << QRectF(2955, 1585, 6000, 3075);
    QTest::newRow("size beyond the screen: default")
        << QByteArray("SetupWidth=200000\nSetupHeight=150000\n") << QRectF(2955, 1585, 5235, 3075);
    QTest::newRow("size too small: default")
        << QByteArray("SetupWidth=0\nSetupHeight=100\n") << QRectF(2955, 1585, 5235, 3075);
    // The far corner for this size is 12000 - 5235 = 6765 and 9000 - 3075 = 5925.
    QTest::newRow("place beyond the screen")
        << QByteArray("SetupLeft=1e30\nSetupTop=9000\n") << QRectF(6765, 5925, 5235, 3075);
}

void tst_placement::setupBesideMainWindow() {
    QFETCH(QByteArray, stored);
    QFETCH(QRectF, expected);
    writeSettingsFile("[Position]\n" + stored);
    TestApp t;
    frmMain& main = form<frmMain>();
    // Left centred, the main window would put the dialog at (3360, 2755). Moving it first proves
    // that the placing follows where the window stands now.
    main.setLeft(3000); // moved by the user before the dialog opens
    main.setTop(2000);
    frmDialog& f = form<frmDialog>();
    QCOMPARE(QSizeF(f.Width(), f.Height()), QSizeF(5235, 3075)); // its design size
    modFrom::PlaceWindow(f, QStringLiteral("Setup"));
    QCOMPARE(placed(f), expected);
    QVERIFY(t.boxes.isEmpty());
}

// QTEST_MAIN supplies main() and the QApplication that widgets need. The .moc include has to
// follow because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_placement)
#include "tst_placement.moc"

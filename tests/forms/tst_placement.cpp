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

void storePositions(const QByteArray& lines) {
    const QString file = platform::settingsFile(QStringLiteral("YRNE"));
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Position]\n" + lines);
}

} // namespace

class tst_placement : public QObject {
    Q_OBJECT
private slots:
    void mainWindow_data();
    void mainWindow();
    void placeBeyondSinglePrecisionReports();
    void otherTagsChangeNothing();
};

void tst_placement::mainWindow_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QRectF>("expected");
    QTest::newRow("nothing stored: centred") << QByteArray() << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("both stored") << QByteArray("MainLeft=100\nMainTop=200\n")
                                 << QRectF(100, 200, 5190, 2660);
    QTest::newRow("only Left: both centred")
        << QByteArray("MainLeft=100\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("only Top: Left centred")
        << QByteArray("MainTop=200\n") << QRectF(3405, 200, 5190, 2660);
    QTest::newRow("Left not a number")
        << QByteArray("MainLeft=abc\nMainTop=200\n") << QRectF(3405, 200, 5190, 2660);
    QTest::newRow("size stored, centred with it")
        << QByteArray("MainWith=4000\nMainHeight=3000\n") << QRectF(4000, 3000, 4000, 3000);
    QTest::newRow("MainWidth is not read")
        << QByteArray("MainWidth=4000\n") << QRectF(3405, 3170, 5190, 2660);
    QTest::newRow("size not a number: default")
        << QByteArray("MainWith=wide\nMainHeight=-5\n") << QRectF(3405, 3170, 5190, 2660);
}

void tst_placement::mainWindow() {
    QFETCH(QByteArray, stored);
    QFETCH(QRectF, expected);
    storePositions(stored);
    TestApp t;
    const frmMain& f = form<frmMain>();
    QCOMPARE(QRectF(f.Left(), f.Top(), f.Width(), f.Height()), expected);
    QVERIFY(t.boxes.isEmpty());
}

void tst_placement::placeBeyondSinglePrecisionReports() {
    storePositions("MainLeft=1E+39\nMainTop=200\n");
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

void tst_placement::otherTagsChangeNothing() {
    storePositions("MainLeft=100\nMainTop=200\n");
    TestApp t;
    frmMain& f = form<frmMain>();
    f.setLeft(1);
    f.setTop(2);
    for (const char* tag : {"main", "Ind", "Open", "DIRFile", ""})
        modFrom::LoadFormPosition(QString::fromLatin1(tag));
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(1, 2));
    modFrom::LoadFormPosition(QStringLiteral("Main"));
    QCOMPARE(QPointF(f.Left(), f.Top()), QPointF(100, 200));
}

QTEST_MAIN(tst_placement)
#include "tst_placement.moc"

// The splash screen: its window, frame, labels, texts and picture.

#include "forms/Forms.h"
#include "forms/frmSplash.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/SysColor.h"
#include "support/TestApp.h"
#include "support/Twips.h"

#include <QTest>

// The splash form is filled when it is loaded, so a test that varies an input sets it before its
// first form call. Places are compared in twips, and the label rows hold the design rectangles.
class tst_splash : public QObject {
    Q_OBJECT
private slots:
    void init() { writeSettingsFile({}); }
    void window();
    void labels_data();
    void labels();
    void versionTexts_data();
    void versionTexts();
    void productNameIsFixed();
    void picture();
};

void tst_splash::window() {
    TestApp t;
    frmSplash& f = form<frmSplash>();
    QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    // Qt::Tool is made of several bits, some shared with other window types. Comparing the masked
    // value with the whole flag avoids a match on a part of it.
    QCOMPARE(f.windowFlags() & Qt::Tool, Qt::Tool);
    QVERIFY(!f.hasCloseItem());
    // 5625 x 3735 twips, centred on the 800 x 600 screen.
    QCOMPARE(f.size(), QSize(375, 249));
    // (12000 - 5625) / 2 = 3187.5 and (9000 - 3735) / 2 = 2632.5. Both are half pixels at 15 twips
    // each, so Left and Top must keep the exact value and not one rounded to pixels.
    QCOMPARE(f.Left(), (12000 - 5625) / 2.0f);
    QCOMPARE(f.Top(), (9000 - 3735) / 2.0f);
    QCOMPARE(f.palette().color(QPalette::Window),
             platform::GetSysColor(platform::COLOR_ACTIVECAPTION));
    QCOMPARE(twips(f.Frame1), QRectF(120, 60, 5400, 3570));
    QCOMPARE(f.Frame1.palette().color(QPalette::Window),
             platform::GetSysColor(platform::COLOR_BACKGROUND));
    // Frame1 has to be the sole visible direct child: a label placed on the form itself would fail
    // here. isVisibleTo asks about the child's own state, so the form need not be on the screen.
    for (QWidget* w : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisibleTo(&f))
            QCOMPARE(w, &f.Frame1);
    }
}

// The colours are system colour numbers, looked up when compared, so the rows hold on any colour
// scheme. The families are the design's names and pass through StandInFamily before the
// comparison.
void tst_splash::labels_data() {
    using namespace platform;
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRectF>("place");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colour");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("lblLicenseTo") << "lblLicenseTo" << QRectF(4215, 240, 960, 180) << "LicenseTo"
                                  << COLOR_BTNTEXT << "ＭＳ ゴシック" << 9.0 << true << false;
    QTest::newRow("lblProductName") << "lblProductName" << QRectF(1845, 600, 1875, 600) << "ゆらね"
                                    << COLOR_3DLIGHT << "ＭＳ 明朝" << 30.0 << true << true;
    QTest::newRow("lblPlatform") << "lblPlatform" << QRectF(3090, 1500, 1530, 465) << "Platform"
                                 << COLOR_3DLIGHT << "Times New Roman" << 20.25 << true << true;
    // The text is put together from the application's version numbers; 50 is the minor part, which
    // versionTexts varies.
    QTest::newRow("lblVersion") << "lblVersion" << QRectF(4170, 1980, 1005, 360)
                                << "Version 0.50.1018" << COLOR_3DLIGHT << "Times New Roman"
                                << 15.75 << true << true;
    QTest::newRow("lblCopyright") << "lblCopyright" << QRectF(4515, 2580, 585, 195)
                                  << "(C) 2026 ゆらね developers" << COLOR_HIGHLIGHT
                                  << "ＭＳ ゴシック" << 9.75 << false << true;
    QTest::newRow("lblWarning")
        << "lblWarning" << QRectF(120, 3300, 5100, 180)
        << "警告 : 勝手に中身を変える場合、現金で１０万円を送ってください(Mj" << COLOR_HIGHLIGHT
        << "ＭＳ Ｐゴシック" << 9.0 << false << false;
}

void tst_splash::labels() {
    QFETCH(QString, name);
    QFETCH(QRectF, place);
    QFETCH(QString, text);
    QFETCH(int, colour);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    TestApp t;
    frmSplash& f = form<frmSplash>();
    // The row names must match these keys. An unknown name would give a null pointer, which is
    // dereferenced just below.
    const QHash<QString, platform::Label*> labels{
        {"lblLicenseTo", &f.lblLicenseTo}, {"lblProductName", &f.lblProductName},
        {"lblPlatform", &f.lblPlatform},   {"lblVersion", &f.lblVersion},
        {"lblCopyright", &f.lblCopyright}, {"lblWarning", &f.lblWarning}};
    const platform::Label& l = *labels.value(name);
    // The expected rectangle is worked out from the label and its design place, because the
    // label's size follows its text and the font in use.
    QCOMPARE(twips(l), sizedToText(l, place));
    QCOMPARE(l.Caption(), text);
    QCOMPARE(l.palette().color(QPalette::WindowText), platform::GetSysColor(colour));
    QCOMPARE(l.font().family(), platform::StandInFamily(family));
    QCOMPARE(l.font().pointSizeF(), points);
    QCOMPARE(l.font().bold(), bold);
    QCOMPARE(l.font().italic(), italic);
    // The labels paint no background, so the colour of the frame shows behind the text.
    QVERIFY(!l.autoFillBackground());
    QCOMPARE(l.parentWidget(), &f.Frame1);
    // Every text shows whole inside the frame.
    QVERIFY(f.Frame1.rect().contains(l.geometry()));
}

void tst_splash::versionTexts_data() {
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("shown");
    QTest::newRow("minor 50") << 50 << "Version 0.50.1018";
    // The minor number is not padded: 5 gives 0.5.1018 and not 0.05.1018.
    QTest::newRow("minor 5") << 5 << "Version 0.5.1018";
}

void tst_splash::versionTexts() {
    QFETCH(int, minor);
    QFETCH(QString, shown);
    TestApp t;
    // Has to be set before the form is loaded, since the caption is made from it at that time.
    t.app().Minor = minor;
    QCOMPARE(form<frmSplash>().lblVersion.Caption(), shown);
}

void tst_splash::productNameIsFixed() {
    TestApp t;
    QCOMPARE(form<frmSplash>().lblProductName.Caption(), QStringLiteral("ゆらね"));
}

void tst_splash::picture() {
    TestApp t;
    frmSplash& f = form<frmSplash>();
    QCOMPARE(twips(f.imgLogo), QRectF(480, 1440, 1635, 1545));
    QVERIFY(f.imgLogo.Stretch());
    // Pointer number 11 must arrive as Qt's wait cursor, which the next line checks on the widget
    // itself.
    QCOMPARE(f.imgLogo.MousePointer(), 11);
    QCOMPARE(f.imgLogo.cursor().shape(), Qt::WaitCursor);
    // 1635 / 15 = 109 and 1545 / 15 = 103 pixels. The picture has exactly the size of its control,
    // so although Stretch is on, nothing is scaled and the drawing stays sharp.
    const QImage logo = f.imgLogo.Picture().toImage();
    QVERIFY(!logo.isNull());
    // Drawn at the size it is shown at: 1635 x 1545 twips at 96 DPI.
    QCOMPARE(logo.size(), QSize(109, 103));
    QCOMPARE(f.imgLogo.size(), QSize(109, 103));
}

QTEST_MAIN(tst_splash)
#include "tst_splash.moc"

// The main window as drawn, at the screen's DPI (run at 96 and at 144): the
// design fonts are drawn in their installed stand-ins, the file labels show
// their whole text, and only the design layout shows, whatever frame the
// window manager draws.

#include "forms/Forms.h"
#include "forms/frmMain.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/SysColor.h"
#include "support/TestApp.h"

#include <QDir>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QTest>
#include <QTextLayout>

namespace {

double screenDpi() {
    return QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

// The first and last rows of area that hold a pixel other than back.
std::pair<int, int> inkRows(const QImage& image, const QRect& area, QRgb back) {
    int first = -1, last = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != back) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// The families that draw text laid out in font, run by run.
QStringList familiesDrawing(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun& run : layout.glyphRuns())
        families += run.rawFont().familyName();
    return families;
}

// An image the size given, white, at the screen's DPI.
QImage canvas(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(screenDpi() / 0.0254));
    image.setDotsPerMeterY(qRound(screenDpi() / 0.0254));
    image.fill(Qt::white);
    return image;
}

// Metrics of font as drawn on the screen.
QFontMetrics onScreen(const QFont& font) {
    static const QImage screen = canvas({1, 1});
    return QFontMetrics(font, &screen);
}

// text in font, black on white at the screen's DPI, with a margin.
QImage drawn(const QString& text, const QFont& font) {
    const QFontMetrics fm = onScreen(font);
    QImage image = canvas({fm.horizontalAdvance(text) + 8, fm.height() + 8});
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(4, 4 + fm.ascent()), text);
    return image;
}

// Keeps image, 8 times enlarged pixel for pixel, beside the test's other
// screenshots.
void keepZoomed(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("YRNE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    image.scaled(image.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QStringLiteral("%1/type-%2-%3dpi.png").arg(folder, name).arg(qRound(screenDpi())));
}

// How dark a pixel is, 0 (white) to 255 (black).
int darkness(QRgb pixel) {
    return 255 - qGray(pixel);
}

} // namespace

class tst_look : public QObject {
    Q_OBJECT
private slots:
    void init() { writeSettingsFile({}); }
    void designFontDrawnInStandIn_data();
    void designFontDrawnInStandIn();
    void labelShowsWholeText_data();
    void labelShowsWholeText();
    void onlyDesignLayoutShows_data();
    void onlyDesignLayoutShows();
    void timePanelShowsWholeCaption();
    void smallTypeDrawnCrisp_data();
    void smallTypeDrawnCrisp();
};

void tst_look::designFontDrawnInStandIn_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("standIn");
    const QString japanese = QStringLiteral("ゆらね 製品名 File");
    QTest::newRow("gothic") << "ＭＳ ゴシック" << false << false << japanese << "IPAGothic";
    QTest::newRow("gothic bold") << "ＭＳ ゴシック" << true << false << japanese << "IPAGothic";
    QTest::newRow("gothic italic") << "ＭＳ ゴシック" << false << true << japanese << "IPAGothic";
    QTest::newRow("mincho bold italic") << "ＭＳ 明朝" << true << true << japanese << "IPAMincho";
    QTest::newRow("proportional gothic")
        << "ＭＳ Ｐゴシック" << false << false << japanese << "IPAPGothic";
    QTest::newRow("Times bold italic") << "Times New Roman" << true << true << "Version 0.50"
                                       << "Liberation Serif";
}

void tst_look::designFontDrawnInStandIn() {
    QFETCH(QString, design);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, text);
    QFETCH(QString, standIn);
    TestApp t(screenDpi());
    const QFont f = platform::VbFont(design, 9, bold, italic);
    // The design name is drawn in its stand-in, asked for by its own name.
    QCOMPARE(f.family(), standIn);
    QCOMPARE(QFontInfo(f).family(), standIn);
    // No other font stands in for any character.
    QCOMPARE(familiesDrawing(text, f), QStringList{standIn});
}

void tst_look::labelShowsWholeText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("descenders") << "Canyon.mid";
    QTest::newRow("Japanese folder") << "/home/ユーザー/音楽/夜の曲/";
    QTest::newRow("Japanese file") << "夜の曲.mid";
    QTest::newRow("deepest strokes") << "gjpqy_";
}

void tst_look::labelShowsWholeText() {
    QFETCH(QString, text);
    TestApp t(screenDpi());
    frmMain& f = form<frmMain>();
    f.Show();
    for (auto [label, name] : {std::pair{&f.lblDIR, "lblDIR"}, std::pair{&f.lblFile, "lblFile"}}) {
        label->setCaption(text);
        const QImage drawn = label->grab().toImage();
        keepZoomed(drawn, QStringLiteral("%1-%2").arg(
                              QLatin1String(name),
                              QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
        const QRgb back = drawn.pixel(label->contentsRect().topLeft());
        QCOMPARE(back, platform::GetSysColor(platform::COLOR_HIGHLIGHT).rgb());

        // The same text drawn with room all round: the whole of its ink.
        const QFontMetrics fm(label->font(), label);
        QImage free(fm.horizontalAdvance(text) + 20, 3 * fm.height(), drawn.format());
        free.setDotsPerMeterX(qRound(screenDpi() / 0.0254));
        free.setDotsPerMeterY(qRound(screenDpi() / 0.0254));
        free.fill(back);
        {
            QPainter p(&free);
            p.setFont(label->font());
            p.setPen(platform::GetSysColor(platform::COLOR_HIGHLIGHTTEXT));
            p.drawText(QRect(10, fm.height(), free.width(), fm.height()),
                       Qt::AlignLeft | Qt::AlignTop, text);
        }
        const auto [freeTop, freeBottom] = inkRows(free, free.rect(), back);
        const auto [top, bottom] = inkRows(drawn, label->contentsRect(), back);
        QVERIFY(freeTop >= 0 && top >= 0);
        QCOMPARE(bottom - top, freeBottom - freeTop); // no stroke cut
    }
}

void tst_look::onlyDesignLayoutShows_data() {
    QTest::addColumn<QMargins>("frame");
    QTest::newRow("no frame") << QMargins();
    QTest::newRow("openbox") << QMargins(1, 20, 1, 1);
    QTest::newRow("classic") << QMargins(3, 22, 3, 3);
    QTest::newRow("thin title bar") << QMargins(0, 14, 0, 0);
    QTest::newRow("thick frame") << QMargins(6, 40, 6, 6);
}

void tst_look::onlyDesignLayoutShows() {
    QFETCH(QMargins, frame);
    TestApp t(screenDpi());
    t.app().Forms.setFrameEstimate(frame);
    frmMain& f = form<frmMain>();
    f.Show();
    const QImage drawn = f.grab().toImage();
    const QRect shown(QPoint(0, 0), f.shownClientSize());
    const QRgb back = f.palette().color(QPalette::Window).rgb();

    // Every control of the design lies in the part shown, but for "Label1",
    // which lies below the button rows.
    const QWidget* design[] = {&f.L,        &f.Panel,    &f.cbtOpen,   &f.cbtStart,
                               &f.cbtSetup, &f.cbtAbout, &f.cbtHelp,   &f.cbtMini,
                               &f.cbtList,  &f.cbtExit,  &f.pnlDayTime};
    for (const QWidget* c : design)
        QVERIFY(shown.contains(c->geometry()));
    QVERIFY(!shown.intersects(f.tmpL.geometry()));
    // Beyond it, only the window's background.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (!shown.contains(x, y) && drawn.pixel(x, y) != back)
                QFAIL(qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    // With a frame thinner than the design's, some client area lies beyond.
    if (frame.top() + frame.bottom() < 25 * screenDpi() / 96)
        QVERIFY(f.height() > shown.height());
}

void tst_look::timePanelShowsWholeCaption() {
    TestApp t(screenDpi());
    frmMain& f = form<frmMain>();
    f.Show();
    platform::SSPanel& panel = f.pnlTime[0];
    const QString visible = QStringLiteral("00:00:00");
    const QFontMetrics fm(panel.font(), &panel);
    // The padded caption is wider than the panel, its visible part is not.
    QVERIFY(fm.horizontalAdvance(visible + QStringLiteral("   ")) > panel.width() - 4);
    QVERIFY(fm.horizontalAdvance(visible) <= panel.width() - 4);

    panel.setCaption(visible);
    const QImage whole = panel.grab().toImage();
    panel.setCaption(visible + QStringLiteral("   "));
    QCOMPARE(panel.Caption().size(), 11);
    QCOMPARE(panel.grab().toImage(), whole);
}

void tst_look::smallTypeDrawnCrisp_data() {
    QTest::addColumn<QString>("design");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("text");
    // The path labels and the strip's caption; the setup dialog's labels.
    for (const char* text : {"tmp", "music", "Canyon.mid", "ico menu"})
        QTest::newRow(text) << "ＭＳ ゴシック" << 9.0 << QString::fromUtf8(text);
    QTest::newRow("Mincho label") << "ＭＳ 明朝" << 9.75 << "表示時間(s)";
}

void tst_look::smallTypeDrawnCrisp() {
    QFETCH(QString, design);
    QFETCH(double, points);
    QFETCH(QString, text);
    TestApp t(screenDpi());
    const QFont font = platform::VbFont(design, points);
    const QImage image = drawn(text, font);
    keepZoomed(image, QString(text).remove(u' ').replace(u'(', u'_').remove(u')'));

    // Hinting moves no glyph: the text is as wide as drawn in grey with
    // the desktop's own hinting.
    QFont soft = font;
    soft.setHintingPreference(QFont::PreferDefaultHinting);
    soft.setStyleStrategy(QFont::PreferAntialias);
    QCOMPARE(QFontMetrics(font).horizontalAdvance(text),
             QFontMetrics(soft).horizontalAdvance(text));

    // At 96 DPI (12 and 13 pixels) the fonts are hinted for black and white:
    // no grey at all. Larger, they are grey-scaled, but stems stay whole.
    int ink = 0, black = 0, grey = 0; // pixels
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int d = darkness(image.pixel(x, y));
            ink += d > 0;
            black += d > 191;
            grey += d > 0 && d < 255;
        }
    if (screenDpi() < 120) {
        QCOMPARE(grey, 0);
        QCOMPARE(black, ink);
    }

    // Each "m" shows three stems: three dark runs across it.
    const QFontMetrics fm = onScreen(font);
    for (qsizetype at = text.indexOf(u'm'); at >= 0; at = text.indexOf(u'm', at + 1)) {
        const int left = 4 + fm.horizontalAdvance(text.left(at));
        const int right = left + fm.horizontalAdvance(QStringLiteral("m"));
        // A row through the stems, below the arches.
        const int y = 4 + fm.ascent() - 1 - qMax(1, fm.xHeight() / 4);
        int runs = 0;
        bool inRun = false;
        for (int x = left; x < right; ++x) {
            const bool dark = darkness(image.pixel(x, y)) > 127;
            runs += dark && !inRun;
            inRun = dark;
        }
        QCOMPARE(runs, 3);
    }
}

QTEST_MAIN(tst_look)
#include "tst_look.moc"

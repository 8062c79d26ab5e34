// Draws the splash screen's picture, logo.png: a night under a crescent moon over a small
// keyboard, notes rising from it on a swaying line, in the crisp unsmoothed
// pixels and few colours of a 1990s shareware title. Drawn at the size it is
// shown at (109 x 103 pixels at 96 DPI), so nothing is scaled.
//
// Usage: make_logo OUTPUT_FILE
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kWidth = 109;
constexpr int kHeight = 103;

constexpr QColor kNight(0x10, 0x10, 0x48);
constexpr QColor kDusk(0x58, 0x28, 0x78);
constexpr QColor kMoon(0xFF, 0xE8, 0x70);
constexpr QColor kStar(0xFF, 0xFF, 0xFF);
constexpr QColor kWave(0x60, 0xE0, 0xF0);
constexpr QColor kNote(0xFF, 0xA0, 0xD0);
constexpr QColor kKeyWhite(0xF0, 0xF0, 0xF0);
constexpr QColor kKeyBlack(0x18, 0x18, 0x18);
constexpr QColor kKeyEdge(0x70, 0x70, 0x90);

// The sky in bands, as a 16-colour screen would have drawn a gradient.
void sky(QPainter& p) {
    constexpr int bands = 8;
    for (int i = 0; i < bands; ++i) {
        const double t = double(i) / (bands - 1);
        const QColor c(int(kNight.red() + t * (kDusk.red() - kNight.red())),
                       int(kNight.green() + t * (kDusk.green() - kNight.green())),
                       int(kNight.blue() + t * (kDusk.blue() - kNight.blue())));
        const int top = i * 72 / bands;
        p.fillRect(0, top, kWidth, 72 / bands + 1, c);
    }
}

void stars(QPainter& p) {
    constexpr std::array<QPoint, 9> small{
        {{4, 30}, {34, 6}, {47, 22}, {63, 7}, {76, 18}, {100, 8}, {96, 38}, {30, 34}, {62, 40}}};
    p.setPen(kStar);
    for (const QPoint& s : small)
        p.drawPoint(s);
    // Two twinkles: a plus of five pixels.
    for (const QPoint& s : {QPoint(46, 10), QPoint(88, 12)}) {
        p.drawLine(s - QPoint(2, 0), s + QPoint(2, 0));
        p.drawLine(s - QPoint(0, 2), s + QPoint(0, 2));
    }
}

void moon(QPainter& p) {
    QPainterPath full;
    full.addEllipse(QRectF(5, 2, 19, 19));
    QPainterPath bite;
    bite.addEllipse(QRectF(11, -1, 19, 19));
    p.fillPath(full.subtracted(bite), kMoon);
}

// Two octaves of keys along the bottom, seen from the front.
void keyboard(QPainter& p) {
    constexpr int top = 74, whiteW = 7, whites = 15;
    const int left = (kWidth - whites * whiteW) / 2;
    p.fillRect(0, top - 2, kWidth, kHeight - top + 2, kKeyEdge);
    for (int i = 0; i < whites; ++i)
        p.fillRect(left + i * whiteW, top, whiteW - 1, kHeight - top - 2, kKeyWhite);
    // Black keys after C, D, F, G and A of each octave.
    constexpr std::array<bool, 7> blackAfter{true, true, false, true, true, true, false};
    for (int i = 0; i + 1 < whites; ++i)
        if (blackAfter[size_t(i % 7)])
            p.fillRect(left + i * whiteW + 4, top, 4, 16, kKeyBlack);
}

QPointF waveAt(double x) {
    return {x, 56 - 12 * std::sin(2 * std::numbers::pi * (x - 6) / 70) - x * 0.18};
}

void wave(QPainter& p) {
    QPainterPath path;
    path.moveTo(waveAt(4));
    for (double x = 5; x <= 104; x += 1)
        path.lineTo(waveAt(x));
    p.strokePath(path, QPen(kWave, 2));
}

// An eighth note whose head sits at `at`.
void note(QPainter& p, QPoint at, QColor colour) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRect(at.x() - 4, at.y() - 3, 7, 6));
    p.fillRect(at.x() + 2, at.y() - 13, 2, 13, colour);
    p.fillRect(at.x() + 4, at.y() - 12, 2, 2, colour);
    p.fillRect(at.x() + 5, at.y() - 10, 2, 3, colour);
}

QImage logo() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    sky(p);
    stars(p);
    moon(p);
    wave(p);
    note(p, waveAt(22).toPoint() - QPoint(0, 4), kNote);
    note(p, waveAt(50).toPoint() - QPoint(0, 4), kMoon);
    note(p, waveAt(82).toPoint() - QPoint(0, 4), kNote);
    keyboard(p);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_logo OUTPUT_FILE\n", stderr);
        return 2;
    }
    if (!logo().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

// Draws the program's icon, a music note riding a swaying wave, at every size
// the desktop asks for, and writes them as yrne-<size>.png, and the same
// drawing as the scalable yrne.svg. The drawing is laid out on a 256-unit
// square; small sizes drop the fainter wave and keep strokes at least a pixel
// and a half wide, so the note and the wave still read at 16.
//
// Usage: make_icons OUTPUT_FOLDER
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Each entry becomes one PNG in main(). icon() works out margin, stroke widths and details from
// the number alone.
constexpr std::array kSizes = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr double kGrid = 256;

// The PNGs and the SVG share these colours. The SVG writes them with name(), which gives only
// #rrggbb, so an alpha set here would show in the PNGs alone.
constexpr QColor kSkyTop(0x3B, 0x82, 0xC4);
constexpr QColor kSkyBottom(0x1B, 0x36, 0x6B);
constexpr QColor kWave(0xFF, 0xC4, 0x4D);
constexpr QColor kRipple(0x8C, 0xC8, 0xF0);
constexpr QColor kNote(0xFF, 0xFF, 0xFF);

QPainterPath wave(double baseY, double amplitude, double wavelength, double phase) {
    QPainterPath path;
    for (double x = 0; x <= kGrid; x += 2) {
        // y grows downwards, so a baseY of 194 with an amplitude of 16 swings between 178 and 210.
        const double y =
            baseY + amplitude * std::sin(2 * std::numbers::pi * x / wavelength + phase);
        // Without this moveTo the path would begin with a line from (0, 0).
        if (x == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

// An eighth note: tilted head, stem rising from its right edge, one flag.
// `stemWidth` lets the small sizes keep a stem of at least a pixel and a half.
QPainterPath note(double stemWidth) {
    constexpr QPointF centre(98, 166);
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 36, 25);
    // The transform added last applies first: the ellipse turns about its own centre at the
    // origin, then moves into place. The negative angle lifts its right end.
    head = QTransform().translate(centre.x(), centre.y()).rotate(-22).map(head);

    // The head's rightmost point, where the stem meets it.
    const double stemRight = centre.x() + 34;
    constexpr double top = 36;
    QPainterPath stem;
    // The stem grows leftwards from stemRight, which is 132, so a thicker one keeps its right
    // edge. At 16 units it spans x from 116 to 132.
    stem.addRect(QRectF(stemRight - stemWidth, top, stemWidth, centre.y() - top));

    QPainterPath flag;
    // Starting one unit inside the stem makes the two shapes overlap instead of merely touching.
    flag.moveTo(stemRight - 1, top);
    flag.cubicTo(stemRight + 6, 72, 198, 78, 186, 142);
    flag.cubicTo(182, 106, stemRight + 10, 98, stemRight - 1, 96);
    flag.closeSubpath();
    // United rather than appended: under QPainterPath's default odd-even rule, overlapping parts
    // would turn into holes.
    return head.united(stem).united(flag);
}

// The tile's margin, on whole pixels so the small sizes stay crisp.
double tileMargin(double unit) {
    // At size 16, 10 units are 0.625 pixel, which rounds to 1 and comes back as 16 units. At size
    // 64, 2.5 pixels round to 3, or 12 units.
    return std::round(10 * unit) / unit;
}

QImage icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the corners outside the tile are never painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double unit = size / kGrid;
    p.scale(unit, unit);
    const auto stroke = [unit](double units, double minPixels) {
        // At size 16 the bright wave's 15 units would be 0.94 pixel, so 1.6 / 0.0625 = 25.6 units
        // wins. At size 32 the minimum is 12.8 and 15 stands.
        return std::max(units, minPixels / unit);
    };

    const double margin = tileMargin(unit);
    const QRectF tile(margin, margin, kGrid - 2 * margin, kGrid - 2 * margin);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 52, 52);
    QLinearGradient sky(0, margin, 0, kGrid - margin);
    sky.setColorAt(0, kSkyTop);
    sky.setColorAt(1, kSkyBottom);
    p.fillPath(tilePath, sky);
    // The waves run the full width from 0 to 256, so the clip is what ends them at the tile's
    // rounded edge.
    p.setClipPath(tilePath);

    const auto drawWave = [&](const QPainterPath& path, QColor colour, double width) {
        p.strokePath(path, QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    };
    if (size >= 32)
        drawWave(wave(222, 10, 150, 2.4), kRipple, stroke(9, 1.2));
    drawWave(wave(194, 16, 170, 0.6), kWave, stroke(15, 1.6));

    const QPainterPath shape = note(stroke(16, 1.6));
    // The shadow goes down before the note, which then covers all but the offset rim.
    if (size >= 48)
        p.fillPath(shape.translated(5, 6), QColor(0, 0, 0, 70));
    p.fillPath(shape, kNote);
    return image;
}

QString number(double v) {
    // A tiny negative value would otherwise print as "-0.00" and be trimmed to "-0".
    QString text = QString::number(std::abs(v) < 0.005 ? 0.0 : v, 'f', 2);
    // Two decimals guarantee a point, so the trimming cannot eat whole digits: 120 goes from
    // "120.00" to "120." and then "120".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString svgPath(const QPainterPath& path) {
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            d += QLatin1Char('M');
            break;
        case QPainterPath::LineToElement:
            d += QLatin1Char('L');
            break;
        case QPainterPath::CurveToElement:
            d += QLatin1Char('C');
            break;
        case QPainterPath::CurveToDataElement:
            // Qt stores a cubic as one CurveToElement and two data elements, the same point order
            // as SVG's C, so the later points need only a separator.
            d += QLatin1Char(' ');
            break;
        }
        d += number(e.x) + QLatin1Char(' ') + number(e.y);
    }
    return d;
}

QString fillRule(const QPainterPath& path) {
    // SVG fills by "nonzero" unless told otherwise, while a QPainterPath may carry either rule.
    return path.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                              : QStringLiteral("evenodd");
}

// The large sizes' drawing on its 256-unit square.
QByteArray scalableIcon() {
    const double margin = tileMargin(1);
    const QPainterPath shape = note(16);
    const auto wavePath = [](const QPainterPath& path, QColor colour, double width) {
        return QStringLiteral(R"svg(    <path d="%1" fill="none" stroke="%2" stroke-width="%3" )svg"
                              R"svg(stroke-linecap="round" stroke-linejoin="round"/>
)svg")
            .arg(svgPath(path), colour.name(), number(width));
    };
    // The raw string needs its own delimiter because the text contains )" after url(#sky). The
    // single arg() call fills every marker in one pass, repeated ones included.
    QString svg = QStringLiteral(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <defs>
    <linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="%1" x2="0" y2="%2">
      <stop offset="0" stop-color="%3"/>
      <stop offset="1" stop-color="%4"/>
    </linearGradient>
    <clipPath id="tile">
      <rect x="%1" y="%1" width="%5" height="%5" rx="52" ry="52"/>
    </clipPath>
  </defs>
  <rect x="%1" y="%1" width="%5" height="%5" rx="52" ry="52" fill="url(#sky)"/>
  <g clip-path="url(#tile)">
)svg")
                      .arg(number(margin), number(kGrid - margin), kSkyTop.name(),
                           kSkyBottom.name(), number(kGrid - 2 * margin));
    // These figures repeat those in icon() and must change together with them.
    svg += wavePath(wave(222, 10, 150, 2.4), kRipple, 9);
    svg += wavePath(wave(194, 16, 170, 0.6), kWave, 15);
    svg += QStringLiteral(R"svg(    <path d="%1" fill="#000000" fill-opacity="%2" fill-rule="%3"/>
    <path d="%4" fill="%5" fill-rule="%3"/>
  </g>
</svg>
)svg")
               .arg(svgPath(shape.translated(5, 6)), number(70 / 255.0), fillRule(shape),
                    svgPath(shape), kNote.name());
    return svg.toUtf8();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_icons OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath also makes missing parents, and succeeds if the folder is already there.
    if (!out.mkpath(".")) {
        std::fprintf(stderr, "make_icons: cannot make %s\n", argv[1]);
        return 1;
    }
    for (const int size : kSizes) {
        const QString file = out.filePath(QStringLiteral("yrne-%1.png").arg(size));
        if (!icon(size).save(file, "PNG")) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    QFile svg(out.filePath(QStringLiteral("yrne.svg")));
    // The order matters: the drawing is made and written only once the file is open.
    if (!svg.open(QIODevice::WriteOnly | QIODevice::Truncate) || svg.write(scalableIcon()) < 0) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(svg.fileName()));
        return 1;
    }
    return 0;
}

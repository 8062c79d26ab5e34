#include "platform/forms/Fonts.h"

#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QScreen>
#include <QtEndian>

#include <array>
#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

struct StandIn {
    const char* design;
    std::array<const char*, 2> installed; // the first of these found is used
};

constexpr std::array standIns = {
    StandIn{"ＭＳ ゴシック", {"IPAGothic", "IPAexGothic"}},
    StandIn{"ＭＳ 明朝", {"IPAMincho", "IPAexMincho"}},
    StandIn{"ＭＳ Ｐゴシック", {"IPAPGothic", "IPAGothic"}},
    StandIn{"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
};

// The IPA fonts' own instructions merge the stems of narrow letters at small
// sizes ("m" draws two, in black and white and in grey); FreeType's own
// hinter keeps them apart, and keeps the advances.
constexpr char ownRules[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <test name="family" compare="contains"><string>IPA</string></test>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
)";

// The system's configuration with the program's rules, made current before
// anything asks fontconfig for a font.
void loadConfiguration() {
    FcConfig* config = FcInitLoadConfig();
    if (!config)
        return;
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(ownRules),
                                       FcFalse) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config); // takes a reference of its own
    FcConfigDestroy(config);
}

bool installed(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool found = false;
    if (pattern && objects &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family))) {
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            found = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}

// Each design name with the installed family drawn for it, looked up once
// for the process. Qt is given the installed family itself: a name it does
// not know sends every font it makes through fontconfig's whole fallback
// sort, which would cost the start-up several milliseconds.
const QHash<QString, QString>& standInFamilies() {
    static const QHash<QString, QString> families = [] {
        loadConfiguration();
        QHash<QString, QString> table;
        for (const StandIn& s : standIns) {
            for (const char* family : s.installed) {
                if (installed(family)) {
                    table.insert(QString::fromUtf8(s.design), QString::fromUtf8(family));
                    break;
                }
            }
        }
        return table;
    }();
    return families;
}

// The pixel sizes (ems) at which a font is drawn in black and white, as its
// maker hinted it for: those its "gasp" table gives grid-fitting without
// grey, and those it carries bitmaps of.
struct CrispSizes {
    // The upper ends of the gasp ranges, each with its flags.
    QList<std::pair<int, bool>> grey;
    QList<int> bitmaps;

    bool crispAt(int ppem) const {
        if (bitmaps.contains(ppem))
            return true;
        for (const auto& [upTo, antialiased] : grey)
            if (ppem <= upTo)
                return !antialiased;
        return false;
    }
};

CrispSizes readCrispSizes(const QRawFont& font) {
    constexpr quint16 gaspGridfit = 0x1, gaspDoGray = 0x2;
    CrispSizes sizes;
    const QByteArray gasp = font.fontTable("gasp");
    const auto* g = reinterpret_cast<const uchar*>(gasp.constData());
    if (gasp.size() >= 4) {
        const qsizetype ranges =
            qMin<qsizetype>(qFromBigEndian<quint16>(g + 2), (gasp.size() - 4) / 4);
        for (qsizetype i = 0; i < ranges; ++i) {
            const quint16 upTo = qFromBigEndian<quint16>(g + 4 + 4 * i);
            const quint16 flags = qFromBigEndian<quint16>(g + 6 + 4 * i);
            // Grid-fitted without grey: the sizes hinted for black and white.
            sizes.grey.append({upTo, !(flags & gaspGridfit) || (flags & gaspDoGray)});
        }
    }
    // The bitmap strikes: a 48-byte size record each, the vertical ppem at
    // offset 45.
    const QByteArray eblc = font.fontTable("EBLC");
    const auto* e = reinterpret_cast<const uchar*>(eblc.constData());
    if (eblc.size() >= 8) {
        const qsizetype strikes =
            qMin<qsizetype>(qFromBigEndian<quint32>(e + 4), (eblc.size() - 8) / 48);
        for (qsizetype i = 0; i < strikes; ++i)
            sizes.bitmaps.append(e[8 + 48 * i + 45]);
    }
    return sizes;
}

// Each stand-in's crisp sizes, read from its font file once for the process
// (the font database needs the application object).
const QHash<QString, CrispSizes>& crispSizes() {
    static const QHash<QString, CrispSizes> table = [] {
        QHash<QString, CrispSizes> sizes;
        for (const QString& family : standInFamilies()) {
            QFont font(family);
            font.setPixelSize(16);
            sizes.insert(family, readCrispSizes(QRawFont::fromFont(font)));
        }
        return sizes;
    }();
    return table;
}

// Pixels to the em of a point size on the screen, as Qt draws it.
int pixelsPerEm(double pointSize) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return qRound(pointSize * dpi / 72);
}

} // namespace

void preloadFontConfiguration() {
    standInFamilies();
}

QString StandInFamily(const QString& design) {
    return standInFamilies().value(design, design);
}

QFont VbFont(const QString& name, double pointSize, bool bold, bool italic) {
    QFont f(StandInFamily(name));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    // Small design type was drawn hinted to the pixel. At the sizes the
    // stand-ins' makers hinted for black and white, grey would blur the
    // stems: those sizes draw without it, grid-fitted both ways. Qt is asked
    // for vertical hinting only, which keeps the font's own advances (full
    // hinting widens "tmp" by two pixels), so the text keeps its width.
    const bool crisp = qGuiApp && crispSizes().value(f.family()).crispAt(pixelsPerEm(pointSize));
    f.setStyleStrategy(crisp ? QFont::NoAntialias : QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

} // namespace platform

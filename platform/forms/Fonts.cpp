#include "platform/forms/Fonts.h"

#include <QHash>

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
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace platform

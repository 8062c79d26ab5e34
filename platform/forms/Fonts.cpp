#include "platform/forms/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <qpa/qplatformfontdatabase.h>

#include <fontconfig/fontconfig.h>

#include <array>

namespace platform {
namespace {

// Each design name and its installed stand-ins, the better first.
struct StandIn {
    QString design;
    QStringList families;
};

const std::array<StandIn, 4>& standIns() {
    static const std::array<StandIn, 4> table{{
        {QStringLiteral("ＭＳ ゴシック"),
         {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")}},
        {QStringLiteral("ＭＳ 明朝"), {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho")}},
        {QStringLiteral("ＭＳ Ｐゴシック"),
         {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
    }};
    return table;
}

// Each design name as an alias of its stand-ins, told to fontconfig for this
// process only (the system's and the user's files stay as they are). Qt asks
// fontconfig for the fonts to fall back on when a family is not installed,
// and these put the stand-ins first.
bool loadFontconfigAliases() {
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n"
                                 "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                                 "<fontconfig>\n");
    for (const StandIn& s : standIns()) {
        xml += QStringLiteral("<alias binding=\"same\"><family>%1</family><prefer>")
                   .arg(s.design.toHtmlEscaped());
        for (const QString& family : s.families)
            xml += QStringLiteral("<family>%1</family>").arg(family.toHtmlEscaped());
        xml += QStringLiteral("</prefer></alias>\n");
    }
    xml += QStringLiteral("</fontconfig>\n");
    const QByteArray utf8 = xml.toUtf8();
    FcConfig* config = FcConfigGetCurrent();
    return config &&
           FcConfigParseAndLoadFromMemory(
               config, reinterpret_cast<const FcChar8*>(utf8.constData()), FcFalse) == FcTrue;
}

// Qt's own table, slower to resolve, when fontconfig takes no aliases.
void insertQtSubstitutes() {
    for (const StandIn& s : standIns())
        QFont::insertSubstitutions(s.design, s.families);
}

// The design name as another name of its first installed stand-in in Qt's
// own font database, so that Qt finds it at once and asks fontconfig for no
// fallbacks at all (each a sort of every installed font, for each family,
// style and script). The call is Qt's platform API, tied to the Qt version
// the program is built with; without it the aliases above give the same
// fonts, more slowly. A design font that is installed keeps its own face.
void registerQtAliases() {
    const QStringList installed = QFontDatabase::families();
    for (const StandIn& s : standIns()) {
        if (installed.contains(s.design))
            continue;
        for (const QString& family : s.families)
            if (installed.contains(family)) {
                QPlatformFontDatabase::registerAliasToFontFamily(family, s.design);
                break;
            }
    }
}

} // namespace

void installFontSubstitutes() {
    // fontconfig's configuration belongs to the process: given once, however
    // many application objects come and go.
    static const bool aliased = loadFontconfigAliases();
    if (!aliased)
        insertQtSubstitutes();
    registerQtAliases();
}

QFont VbFont(const QString& name, double pointSize, bool bold, bool italic) {
    QFont f(name);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace platform

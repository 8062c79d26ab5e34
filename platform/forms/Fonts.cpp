#include "platform/forms/Fonts.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace platform {
namespace {

// Each design name as an alias of its stand-ins, for this process only (the
// system's and the user's files stay as they are). Qt asks fontconfig for the
// fonts to fall back on when a family is not installed, and these put the
// stand-in first, so that the first look-up finds it and the font keeps the
// name it was asked for.
constexpr char aliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>ＭＳ ゴシック</family>
    <prefer><family>IPAGothic</family><family>IPAexGothic</family></prefer></alias>
  <alias binding="same"><family>ＭＳ 明朝</family>
    <prefer><family>IPAMincho</family><family>IPAexMincho</family></prefer></alias>
  <alias binding="same"><family>ＭＳ Ｐゴシック</family>
    <prefer><family>IPAPGothic</family><family>IPAGothic</family></prefer></alias>
  <alias binding="same"><family>Times New Roman</family>
    <prefer><family>Liberation Serif</family><family>DejaVu Serif</family></prefer></alias>
</fontconfig>
)";

bool loadAliases() {
    FcConfig* config = FcConfigGetCurrent();
    return config && FcConfigParseAndLoadFromMemory(
                         config, reinterpret_cast<const FcChar8*>(aliases), FcFalse) == FcTrue;
}

// Qt's own table, slower to resolve, when fontconfig takes no aliases.
void insertQtSubstitutes() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                               {QStringLiteral("IPAGothic"), QStringLiteral("IPAexGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("IPAexMincho")});
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(
        QStringLiteral("Times New Roman"),
        {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
}

} // namespace

void installFontSubstitutes() {
    // fontconfig's configuration belongs to the process: given once, however
    // many application objects come and go.
    static const bool aliased = loadAliases();
    if (!aliased)
        insertQtSubstitutes();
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

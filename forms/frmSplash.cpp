#include "forms/frmSplash.h"

#include "pictures/logo.h"
#include "platform/forms/App.h"
#include "platform/forms/Fonts.h"
#include "platform/forms/SysColor.h"

using namespace platform;

namespace {

// colour is a system colour index, not a colour value. No parent is passed, since the class
// already puts each of these labels in Frame1.
void textLabel(Label& l, float left, float top, float width, float height, int alignment,
               int colour, const QFont& font, const QString& caption) {
    l.Move(left, top, width, height);
    l.setAlignment(alignment);
    l.setBackStyle(0);
    l.setForeColor(GetSysColor(colour));
    l.setFont(font);
    l.setCaption(caption);
    l.setAutoSize(true);
}

} // namespace

frmSplash::frmSplash() {
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    // Without a title bar and out of the task bar it is put on the screen
    // by the display itself: a window manager would first have to frame and
    // place it, and that round trip would hold up the start.
    setShowInTaskbar(false);
    setStartUpPosition(vbStartUpScreen);
    setAutoFillBackground(true);
    // palette() returns a read-only reference, so the colour is changed in a copy and the copy is
    // set. It shows as the margin around Frame1.
    QPalette p = palette();
    p.setColor(QPalette::Window, GetSysColor(COLOR_ACTIVECAPTION));
    setPalette(p);
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setDesignClientSize(5625, 3735);

    Frame1.Move(120, 60, 5400, 3570);
    Frame1.setBackColor(GetSysColor(COLOR_BACKGROUND));
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    const QString times = QStringLiteral("Times New Roman");
    textLabel(lblLicenseTo, 4215, 240, 960, 180, vbRightJustify, COLOR_BTNTEXT,
              VbFont(gothic, 9, true), QStringLiteral("LicenseTo"));
    textLabel(lblProductName, 1845, 600, 1875, 600, vbCenter, COLOR_3DLIGHT,
              VbFont(QStringLiteral("ＭＳ 明朝"), 30, true, true), QStringLiteral("製品名"));
    textLabel(lblPlatform, 3090, 1500, 1530, 465, vbRightJustify, COLOR_3DLIGHT,
              VbFont(times, 20.25, true, true), QStringLiteral("Platform"));
    textLabel(lblVersion, 4170, 1980, 1005, 360, vbRightJustify, COLOR_3DLIGHT,
              VbFont(times, 15.75, true, true), QStringLiteral("Version"));
    textLabel(lblCopyright, 4515, 2580, 585, 195, vbRightJustify, COLOR_HIGHLIGHT,
              VbFont(gothic, 9.75, false, true), QStringLiteral("著作権"));
    textLabel(lblWarning, 120, 3300, 5100, 180, vbLeftJustify, COLOR_HIGHLIGHT,
              VbFont(QStringLiteral("ＭＳ Ｐゴシック"), 9),
              QStringLiteral("警告 : 勝手に中身を変える場合、現金で１０万円を送ってください(Mj"));
    imgLogo.Move(480, 1440, 1635, 1545);
    // Scales the logo to the 1635 by 1545 box instead of letting the box take the picture's size.
    imgLogo.setStretch(true);
    imgLogo.setPicture(QPixmap::fromImage(pictures::logo()));
    imgLogo.setMousePointer(vbHourglass);
}

void frmSplash::Form_Load() {
    const Application& app = App();
    // textLabel left auto-size on, so the labels refit themselves to the texts set here.
    lblVersion.setCaption(QStringLiteral("Version ") + app.VersionText());
    lblProductName.setCaption(QStringLiteral("ゆらね"));
    lblCopyright.setCaption(app.LegalCopyright);
}

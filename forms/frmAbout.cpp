/*
 * Builds the version box and decides what clicks and keys do in it. The constructor places the
 * controls and then connects them; modFrom::InitAboutForm gets its turn when the form loads, so it
 * works on finished controls. Enter, Esc, a click on the icon's surround or a left press on the
 * icon closes the box, while the right and middle buttons start the system information tool.
 */
#include "forms/frmAbout.h"

#include "forms/Forms.h"
#include "forms/modFrom.h"
#include "pictures/icon32.h"
#include "platform/forms/Fonts.h"
#include "platform/sysinfo/modSYSInfo.h"

using namespace platform;

namespace {

// Takes the container as an argument because labels held in arrays are made without a parent.
// Width and height are only a starting size: auto-size, switched on last, fits the label to its
// caption.
void textLabel(Label& l, QWidget* container, float left, float top, float width, float height,
               int alignment, const QFont& font, const QString& caption) {
    l.setParent(container);
    l.Move(left, top, width, height);
    l.setAlignment(alignment);
    l.setBackStyle(0);
    l.setFont(font);
    l.setCaption(caption);
    l.setAutoSize(true);
}

} // namespace

frmAbout::frmAbout() {
    design();
    wire();
}

void frmAbout::design() {
    setBorderStyle(vbFixedSingle);
    setMinButton(false);
    setMaxButton(false);
    KeyPreview = true;
    setCaption(QStringLiteral("Version"));
    setFont(VbFont(QStringLiteral("ＭＳ ゴシック"), 9));
    setStartUpPosition(vbStartUpScreen);
    setDesignClientSize(3480, 1320);

    lblIco.Move(60, 60, 855, 855);
    lblIco.setBorderStyle(1);
    lblIco.setBackColor(QColor(0, 128, 128));
    lblIco.setCaption(QString());
    // The icon lies inside lblIco, 240 to 720 against 60 to 915, so a band of the label stays
    // visible around it and takes clicks of its own.
    imgYRN.Move(240, 240, 480, 480);
    imgYRN.setPicture(QPixmap::fromImage(pictures::icon32()));

    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    textLabel(lblTitle[0], this, 1320, 120, 1695, 315, vbCenter,
              VbFont(QStringLiteral("ＭＳ 明朝"), 15.75, true), QStringLiteral("ゆらね"));
    textLabel(lblVersion[0], this, 1035, 480, 1890, 240, vbCenter, VbFont(gothic, 12, true, true),
              QStringLiteral("Version 0.50β"));
    textLabel(lblVersion[1], this, 1950, 720, 1500, 240, vbLeftJustify,
              VbFont(gothic, 12, true, true), QStringLiteral("(0.50.xxxx)"));
    for (qint16 i = 0; i < 2; ++i)
        lblVersion[i].Index = i;
    lblTitle[0].Index = 0;

    Label1.Move(60, 990, 3390, 45);
    Label1.setBorderStyle(1);
    Label1.setBackStyle(0);
    Label1.setCaption(QString());
    textLabel(lblCopyright, this, 2430, 1080, 945, 195, vbRightJustify,
              VbFont(QStringLiteral("ＭＳ 明朝"), 9.75, false, true), QStringLiteral("Copyright"));
}

void frmAbout::wire() {
    connect(&lblIco, &Label::Click, this, [] { Unload<frmAbout>(); });
    connect(&imgYRN, &Image::MouseDown, this,
            [this](qint16 Button, qint16, float, float) { imgYRN_MouseDown(Button); });
}

void frmAbout::Form_Load() {
    modFrom::InitAboutForm();
}

void frmAbout::Form_KeyPress(qint16& keyAscii) {
    // 13 is Enter and 27 is Esc; they reach the form because design() turned KeyPreview on.
    if (keyAscii == 13 || keyAscii == 27)
        Unload<frmAbout>();
}

void frmAbout::imgYRN_MouseDown(qint16 Button) {
    switch (Button) {
    case vbLeftButton:
        Unload<frmAbout>();
        break;
    // The box stays open here, unlike with the middle button.
    case vbRightButton:
        modSYSInfo::StartSysInfo();
        break;
    case vbMiddleButton:
        // Gone first, so that what the tool says is not hidden behind it.
        Unload<frmAbout>();
        modSYSInfo::StartSysInfo();
        break;
    default:
        break;
    }
}

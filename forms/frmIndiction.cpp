/*
 * Places a small resizable window at the top left of the screen, with one transparent label that
 * grows with its caption.
 */
#include "forms/frmIndiction.h"

#include "platform/forms/Fonts.h"

using namespace platform;

frmIndiction::frmIndiction() {
    setBorderStyle(vbSizable);
    setMinButton(false);
    setMaxButton(false);
    setCaption(QStringLiteral("Indiction"));
    setDesignClientSize(3375, 405);
    setLeft(0);
    setTop(0);
    lblFileName.Move(60, 60, 960, 240);
    lblFileName.setBackStyle(0);
    lblFileName.setFont(VbFont(QStringLiteral("ＭＳ 明朝"), 12));
    lblFileName.setAutoSize(true);
    lblFileName.setCaption(QStringLiteral("FileName"));
}

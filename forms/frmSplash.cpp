#include "forms/frmSplash.h"

#include "platform/forms/App.h"
#include "platform/forms/SysColor.h"

using namespace platform;

frmSplash::frmSplash() {
    setBorderStyle(vbFixedDialog);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, GetSysColor(COLOR_ACTIVECAPTION));
    setPalette(p);
    setDesignClientSize(5625, 3735);
    const Application& app = App();
    setLeft((app.ScreenWidth() - Width()) / 2);
    setTop((app.ScreenHeight() - Height()) / 2);
    Frame1.Move(120, 60, 5400, 3570);
    Frame1.setBackColor(GetSysColor(COLOR_BACKGROUND));
}

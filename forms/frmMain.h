#pragma once
// The main window: the current file's folder and name, the time and count
// panels, the clock, and a button and a key for every command.

#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/SSPanel.h"
#include "platform/forms/Timer.h"

#include <array>

class frmMain : public platform::Form {
    Q_OBJECT
public:
    frmMain();

    // Declared containers first: a control is destroyed before its container.
    platform::Label L{this};
    platform::SSPanel Panel{this};
    platform::SSPanel pnlDIRName{&Panel};
    platform::Label lblDIR{&Panel};
    platform::SSPanel pnlFileName{&Panel};
    platform::Label lblFile{&Panel};
    std::array<platform::CommandButton, 2> cbtDIR;
    platform::SSPanel pnlTimeName{&Panel};
    std::array<platform::SSPanel, 2> pnlTime;
    std::array<platform::SSPanel, 2> pnlNumberName;
    std::array<platform::SSPanel, 2> pnlNumber;

    platform::CommandButton cbtOpen{this};
    platform::CommandButton cbtStart{this};
    platform::CommandButton cbtSetup{this};
    platform::CommandButton cbtAbout{this};
    platform::CommandButton cbtHelp{this};
    platform::CommandButton cbtMini{this};
    platform::CommandButton cbtList{this};
    platform::CommandButton cbtExit{this};
    platform::SSPanel pnlDayTime{this};
    platform::Label tmpL{this};
    platform::Timer tmrDay{this};

protected:
    void Form_Load() override;
    void Form_Unload(qint16& cancel) override;
    void Form_Resize() override;
    void Form_KeyPress(qint16& keyAscii) override;

private:
    void design();
    void wire();
};

#pragma once
// The setup dialog: five tabs of options shown in place of the main window.
// Of its buttons only ｷｬﾝｾﾙ acts; it is the way back to the main window.

#include "platform/forms/ComboBox.h"
#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/Label.h"
#include "platform/forms/SSCheck.h"
#include "platform/forms/SSCommand.h"
#include "platform/forms/SSFrame.h"
#include "platform/forms/SSOption.h"
#include "platform/forms/SSTab.h"
#include "platform/forms/SpinButton.h"
#include "platform/forms/TextBox.h"

#include <array>

class frmSetup : public platform::Form {
    Q_OBJECT
public:
    frmSetup();

    // Declared containers first: a control is destroyed before its container.
    platform::SSTab tbSetup{this, 5};

    platform::Label lblMIDI{&tbSetup.page(0)};
    platform::ComboBox cbbxMIDI{&tbSetup.page(0)};
    platform::Label lblWave{&tbSetup.page(0)};
    platform::ComboBox cbbxWave{&tbSetup.page(0)};
    platform::SSCheck chkPlay{&tbSetup.page(0)};
    platform::SSCheck chkSubMain{&tbSetup.page(0)};

    platform::Label lblFileName{&tbSetup.page(1)};
    platform::ComboBox cbbxFile{&tbSetup.page(1)};
    std::array<platform::SSCommand, 3> cbtFileName;

    platform::SSFrame frInd{&tbSetup.page(2)};
    std::array<platform::SSOption, 2> opInd;
    platform::Label lblInd{&frInd};
    platform::TextBox txtInd{&frInd};
    platform::SpinButton spnBer{&frInd};
    platform::CommandButton cbtTest{&tbSetup.page(2)};
    platform::CommandButton cbtReturn{&tbSetup.page(2)};

    platform::SSFrame frDiskPlay{&tbSetup.page(3)};
    platform::SSCheck chkMain{&frDiskPlay};
    platform::SSCheck chkSetup{&frDiskPlay};
    platform::SSCheck chkMini{&frDiskPlay};

    std::array<platform::SSCommand, 3> cbtOK;

protected:
    void Form_Load() override;

private:
    void design();
    void wire();
    void cbtOK_Click(qint16 Index);
};

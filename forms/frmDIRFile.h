#pragma once
// The folder-and-file dialog: the current file's folder, name and full path
// in three boxes, and a check box that chooses between entering the folder
// and the name or the full path. Its Open button runs the open command.

#include "platform/forms/CommandButton.h"
#include "platform/forms/Form.h"
#include "platform/forms/SSCheck.h"
#include "platform/forms/SSPanel.h"
#include "platform/forms/TextBox.h"

#include <array>

class frmDIRFile : public platform::Form {
    Q_OBJECT
public:
    frmDIRFile();

    std::array<platform::SSPanel, 3> pnlFileName;
    std::array<platform::TextBox, 3> txtDIR;
    platform::SSCheck chkFullName{this};
    platform::CommandButton cbtOK{this};
    platform::CommandButton cbtCancel{this};
    platform::CommandButton cbtOpen{this};

protected:
    void Form_Load() override;

private:
    void design();
    void wire();
};

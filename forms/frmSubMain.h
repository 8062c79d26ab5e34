#pragma once
// The mini window "Ico Menu": a strip of picture buttons that stands in for
// the main window while it is minimised.

#include "platform/forms/Form.h"
#include "platform/forms/SSCommand.h"

#include <array>

class frmSubMain : public platform::Form {
    Q_OBJECT
public:
    frmSubMain();

    platform::SSCommand cbtAbout{this};
    platform::SSCommand cbtOpen{this};
    // Play (0) and stop (1): the one at Top 0 stands in the strip.
    std::array<platform::SSCommand, 2> cbtPlay;
    platform::SSCommand cbtFile{this};
    platform::SSCommand cbtMini{this};
    platform::SSCommand cbtExit{this};

protected:
    void Form_Load() override;
    void Form_KeyPress(qint16& keyAscii) override;

private:
    void design();
    void wire();
};

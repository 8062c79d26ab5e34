/*
 * Declares the box with its controls as public members, while layout, wiring and the mouse handler
 * stay private to the class.
 */
#pragma once
// The version box: the program's icon, name, version and copyright.

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

#include <array>

class frmAbout : public platform::Form {
    Q_OBJECT
public:
    frmAbout();

    platform::Label lblIco{this};
    platform::Image imgYRN{this};
    // Array elements start without a parent; design() gives them the form and an Index.
    std::array<platform::Label, 1> lblTitle;
    std::array<platform::Label, 2> lblVersion;
    platform::Label Label1{this};
    platform::Label lblCopyright{this};

protected:
    void Form_Load() override;
    void Form_KeyPress(qint16& keyAscii) override;

private:
    void design();
    void wire();
    void imgYRN_MouseDown(qint16 Button);
};

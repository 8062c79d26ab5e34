#pragma once
// The splash screen shown while the main window is being set up.

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

class frmSplash : public platform::Form {
    Q_OBJECT
public:
    frmSplash();

    platform::Label Frame1{this};
};

#pragma once
// The splash screen shown while the main window is being set up.

#include "platform/forms/Form.h"
#include "platform/forms/Frame.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"

class frmSplash : public platform::Form {
    Q_OBJECT
public:
    frmSplash();

    platform::Frame Frame1{this};
    platform::Label lblLicenseTo{&Frame1};
    platform::Label lblProductName{&Frame1};
    platform::Label lblPlatform{&Frame1};
    platform::Label lblVersion{&Frame1};
    platform::Label lblCopyright{&Frame1};
    platform::Label lblWarning{&Frame1};
    platform::Image imgLogo{&Frame1};

protected:
    void Form_Load() override;
};

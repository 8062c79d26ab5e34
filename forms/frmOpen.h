#pragma once
// The hidden host of the open-file dialog. Loaded by the first open command
// and kept until exit, so that its one dialog component remembers where the
// user last chose a file.

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Form.h"

class frmOpen : public platform::Form {
    Q_OBJECT
public:
    frmOpen();

    platform::CommonDialog cdlOpen;

protected:
    void Form_Load() override;
};

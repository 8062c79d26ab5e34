#pragma once
// The now-playing window: the full path of the current file, in a window
// as wide as the path.

#include "platform/forms/Form.h"
#include "platform/forms/Label.h"

class frmIndiction : public platform::Form {
    Q_OBJECT
public:
    frmIndiction();

    platform::Label lblFileName{this};
};

#pragma once
// The credits list of the program's test team, opened from the About box.

#include "platform/mfc/Dialog.h"

class CBetaDialog : public CDialog {
public:
    explicit CBetaDialog(CWnd* parent = nullptr);
};

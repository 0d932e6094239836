#pragma once
// The program's colour well button: its "Other..." colour dialog always opens on the button's colour
// and shows and edits the custom colours of the button's owner (a document's table of sixteen), so
// colours defined there are offered again the next time.

#include "platform/user/ColorDialog.h"
#include "uikit/controls/SECWellButton.h"

class WZWellButton : public SECWellButton {
public:
    WZWellButton() { m_dialogFlags |= CC_RGBINIT; }

    // The owner's sixteen custom colours; null leaves the dialog with a table of its own.
    void SetOwnerColors(COLORREF* sixteen) { SetCustomColors(sixteen); }
    void SetDialogFlags(DWORD flags) override { SECWellButton::SetDialogFlags(flags | CC_RGBINIT); }
};

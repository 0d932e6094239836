#pragma once
// The edit box that list and tree views put over a label (platform/user only): Enter or losing the
// focus ends it keeping the text, Escape ends it without.

#include <functional>
#include <string>

#include "platform/gdi/GdiTypes.h"
#include "platform/user/WinUser.h"

namespace user::detail {

using LabelEditDone = std::function<void(bool accept, const std::string& text)>;

// Creates the edit box as a child of `owner` over `r`, all of `text` selected and focused; `done`
// runs once when the edit ends, after the box is gone.
HWND beginLabelEdit(HWND owner, RECT r, const std::string& text, HFONT font, LabelEditDone done);
// Ends an edit from outside (another item clicked, the list scrolled or emptied).
void endLabelEdit(HWND edit, bool accept);

}  // namespace user::detail

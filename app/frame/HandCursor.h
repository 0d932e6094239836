#pragma once
// A copy of the system's hand cursor that its holder owns; the frame keeps one for the program and
// the status bar one for its 3D button.

#include <memory>

#include "platform/user/WinUser.h"

struct CursorDestroyer {
    void operator()(HCURSOR__* cursor) const;
};
using OwnedCursor = std::unique_ptr<HCURSOR__, CursorDestroyer>;

// Null when the system has no hand cursor.
OwnedCursor CopyHandCursor();

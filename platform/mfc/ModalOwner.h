#pragma once
// The owner of a modal window: disabled while the window runs, enabled and active again when it goes.

#include "platform/mfc/Wnd.h"

class ModalOwner {
public:
    // Disables the safe owner of pParent, where there is one and it was enabled.
    explicit ModalOwner(CWnd* pParent);

    HWND Handle() const { return m_top; }

    // Enables the owner again, then hides and destroys the modal window, handing activation back to the owner.
    // False where the modal window had already gone.
    bool Dismiss(CWnd& modal) const;

private:
    HWND m_top = nullptr;
    bool m_disabled = false;
};

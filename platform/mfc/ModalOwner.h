#pragma once
// The owner of a modal window: disabled while the window runs, enabled and active again when it goes;
// a dialog owner has the focus back on its control that had it (disabling the owner took it away).

#include "platform/mfc/Wnd.h"

class ModalOwner {
public:
    // Disables the safe owner of pParent, where there is one and it was enabled, and remembers the
    // focused control of a dialog owner.
    explicit ModalOwner(CWnd* pParent);

    HWND Handle() const { return m_top; }

    // Enables the owner again, hides and destroys the modal window where it is still there, hands
    // activation back to the owner and the focus to the window that had it, where it still can take it.
    void Dismiss(CWnd& modal) const;

private:
    HWND m_top = nullptr;
    bool m_disabled = false;
    HWND m_focus = nullptr;
};

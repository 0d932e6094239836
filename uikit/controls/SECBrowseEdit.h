#pragma once
// Browse edits: a dialog's edit control with a small "..." button beside it that picks a file or a
// folder and writes its path into the edit.

#include <memory>

#include "platform/core/CString.h"
#include "platform/mfc/Controls.h"

class SECBrowseEditBase;

// The "..." button: its own click runs the edit's Browse.
class SECBrowseButton : public CButton {
    DECLARE_DYNAMIC(SECBrowseButton)
public:
    SECBrowseButton(SECBrowseEditBase& edit, UINT id) : m_edit(edit), m_id(id) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    SECBrowseEditBase& m_edit;
    UINT m_id;
};

class SECBrowseEditBase : public CEdit {
    DECLARE_DYNAMIC(SECBrowseEditBase)
public:
    // The button width and the room the edit gives up for it.
    static constexpr int kButtonWidth = 25;
    static constexpr int kNarrowing = 26;

    SECBrowseEditBase() = default;
    ~SECBrowseEditBase() override;

    // Subclasses the dialog's edit control id and puts the button beside it; false when the control
    // cannot be subclassed.
    virtual BOOL Initialize(UINT id, CWnd* dialog);
    virtual void Browse() = 0;
    const CString& GetTitle() const { return m_title; }
    void SetTitle(LPCTSTR title) { m_title = title; }
    CButton* GetButton() const { return m_button.get(); }

protected:
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()

protected:
    // The highest id from 0x7FFF down that no control of the dialog uses.
    static UINT FreeControlId(CWnd* dialog);

    std::unique_ptr<SECBrowseButton> m_button;
    CString m_title;
};

class SECBrowseDirEdit : public SECBrowseEditBase {
    DECLARE_DYNAMIC(SECBrowseDirEdit)
public:
    SECBrowseDirEdit();
    void Browse() override;
    void SetMode(WORD mode);
    WORD GetMode() const { return m_mode; }

private:
    WORD m_mode = 1;
};

class SECBrowseFileEdit : public SECBrowseEditBase {
    DECLARE_DYNAMIC(SECBrowseFileEdit)
public:
    SECBrowseFileEdit();
    void Browse() override;
    void ModifyFlags(DWORD remove, DWORD add) { m_flags = (m_flags & ~remove) | add; }
    DWORD GetFlags() const { return m_flags; }
    void SetFilter(LPCTSTR filter) { m_filter = filter; }
    void SetInitialName(LPCTSTR name) { m_initialName = name; }
    void SetDefaultExtension(LPCTSTR extension) { m_defaultExtension = extension; }

private:
    CString m_filter = "All files (*.*)|*.*||";
    CString m_initialName;
    CString m_defaultExtension;
    DWORD m_flags = 0xC;  // OFN_HIDEREADONLY | OFN_NOCHANGEDIR
};

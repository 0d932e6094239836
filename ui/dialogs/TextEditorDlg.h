#pragma once
// "Text editor": a resizable editor for a multi-line text (document and animation scripts). It
// reopens where and as large as it was left; OK stores the text back into the caller's string, with
// "\n" line ends, and so does Run, a button only some callers show (DoModal then answers kRun).

#include "platform/mfc/Dialog.h"

class CTextEditorDlg : public CDialog {
public:
    static constexpr int kRun = 3;

    explicit CTextEditorDlg(CString* text, CWnd* parent = nullptr);

    // Replaces the caption when not empty.
    CString mTitle;
    bool mShowRun = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRun();
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    DECLARE_MESSAGE_MAP()

private:
    void PlaceControls();
    void StoreText();

    CString* mCallerText;
    CSize mMargins;
    bool mInitialised = false;
};

// Edits the text with the user's edit command when one is set and it starts; otherwise, or when it
// cannot start, with the editor above. True when the text may have changed.
bool EditScriptText(const CString& editCommand, CString& text, CWnd* parent);

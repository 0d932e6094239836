#pragma once
// "Text editor": one multi-line field for a script, OK and Cancel, and a Run button that only some
// callers show. DoModal answers IDOK, IDCANCEL or kRun; the text comes back with "\n" line ends.

#include "platform/mfc/Dialog.h"

class CTextEditorDlg : public CDialog {
public:
    static constexpr unsigned kTemplate = 294;
    static constexpr int kRun = 3;

    CTextEditorDlg(const CString& title, const CString& text, bool showRun, CWnd* parent = nullptr);

    // The edited text (after OK or Run).
    CString mText;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnRun();
    DECLARE_MESSAGE_MAP()

private:
    CString mTitle;
    bool mShowRun;
};

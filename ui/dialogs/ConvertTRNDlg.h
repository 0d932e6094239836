#pragma once
// The source of a turnout library conversion: a path typed or browsed for. Without a title it asks
// for a feet library (.trn); with one it takes the title as its caption and asks for a metre
// library (.tdf).

#include "platform/mfc/Dialog.h"

class CConvertTRNDlg : public CDialog {
public:
    static constexpr unsigned kTemplate = 192;

    explicit CConvertTRNDlg(CWnd* parent = nullptr);

    CString mPath;
    CString mTitle;
    // Kept for the caller; not shown.
    CString mPrompt;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()
};

#pragma once
// The plan window sizes the user keeps: add, remove, reset, and pick one to size the plan window.
// Add, Remove and Reset act on the preferences at once.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CCustomWindowSizesDlg : public CDialog {
public:
    static constexpr int kSmallest = 50;
    static constexpr int kLargest = 10000;
    // The slots this dialog shows and fills.
    static constexpr int kShownSlots = 48;

    explicit CCustomWindowSizesDlg(CWnd* parent = nullptr);

    // The caller starts them at the plan window's client size; the chosen size on IDOK.
    int mWidth = 800;
    int mHeight = 600;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg void OnSelectionChanged();
    afx_msg void OnSizeTyped();
    afx_msg void OnAdd();
    afx_msg void OnRemove();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

private:
    // The two numbers of the edits; false when either is no whole number.
    bool ReadEdits(int& width, int& height);
    void EnableRemove(bool on);

    CListBox mList;
    bool mReady = false;  // the edits' first filling is no typing
};

#pragma once
// The kind of animation data to add to a group, picked from a list of the kinds with their
// descriptions. The newer group page offers rotate, translate and script; the older one the first two.

#include "platform/mfc/Dialog.h"
#include "platform/mfc/ListCtrl.h"

class CSelectAnimationDlg : public CDialog {
public:
    explicit CSelectAnimationDlg(CWnd* parent = nullptr) : CSelectAnimationDlg(kTemplate, 3, parent) {}

    // The kind chosen, valid after OK.
    int mKind = -1;

protected:
    static constexpr UINT kTemplate = 3425;
    CSelectAnimationDlg(UINT templateId, int kinds, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CListCtrl mList;
    int mKinds;
};

class CSelectAnimationDataDlg : public CSelectAnimationDlg {
public:
    explicit CSelectAnimationDataDlg(CWnd* parent = nullptr) : CSelectAnimationDlg(kDataTemplate, 2, parent) {}

private:
    static constexpr UINT kDataTemplate = 3356;
};

/*
 * Lists the animation kinds from 0 up to mKinds - 1 and hands back the chosen one in mKind. The
 * list is attached in DoDataExchange, filled in OnInitDialog and read in OnOK, which a double
 * click also reaches.
 */
#include "ui/dialogs/SelectAnimationDlg.h"

#include "animation/WZAnimationData.h"
#include "platform/core/MessageBox.h"
#include "ui/dialogs/ValueDialogResources.h"

namespace {

constexpr int kKindList = 3359;

} // namespace

BEGIN_MESSAGE_MAP(CSelectAnimationDlg, CDialog)
    ON_NOTIFY(NM_DBLCLK, kKindList, OnDoubleClick)
END_MESSAGE_MAP()

CSelectAnimationDlg::CSelectAnimationDlg(UINT templateId, int kinds, CWnd* parent)
    : CDialog(templateId, parent), mKinds(kinds)
{
    qvx::ui::LoadValueDialogResources();
}

void CSelectAnimationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kKindList, mList);
}

BOOL CSelectAnimationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mList.InsertColumn(0, "Type", LVCFMT_LEFT, 90);
    mList.InsertColumn(1, "Description", LVCFMT_LEFT, 250);
    for (int kind = 0; kind < mKinds; ++kind) {
        const int row = mList.InsertItem(kind, qvx::AnimationKindName(kind));
        mList.SetItemText(row, 1, qvx::AnimationKindDescription(kind));
        // OnOK reads the kind from here, so the result does not depend on the row's position.
        mList.SetItemData(row, static_cast<DWORD_PTR>(kind));
    }
    GotoDlgCtrl(&mList);
    // FALSE keeps the focus that was just given to the list.
    return FALSE;
}

void CSelectAnimationDlg::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Without a selected row the double click is ignored, not answered with OnOK's message.
    if (mList.GetNextItem(-1, LVNI_SELECTED) >= 0)
        OnOK();
}

void CSelectAnimationDlg::OnOK()
{
    const int row = mList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        AfxMessageBox("Please select the kind of animation data you want to add", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    mKind = static_cast<int>(mList.GetItemData(row));
    EndDialog(IDOK);
}

/*
 * Runs a pop-up that lives only as long as its drop-down list. OnInitDialog attaches the combo
 * box, places the window over the row or at the cursor, has the derived class fill the list and
 * posts a message that opens it. A confirmed item is recorded in mChosen and mChosenData, and the
 * closing of the list then ends the dialog with OK or Cancel according to mChosen.
 */
#include "ui/layers/DropDownPickDlg.h"

#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>

namespace {

constexpr UINT kMsgDropChoices = WM_APP + 0x834;
constexpr int kDropHeight = 200;

} // namespace

CRect DropDownRowPlace(const CRect& row, const CRect& parentClient, bool wide, int height)
{
    // A row starting at 10 gives a left edge of 28; if the parent ended at 20, the right edge
    // would be 29, so the width never drops below one pixel.
    const int left = wide ? parentClient.left : row.left + 18;
    return CRect(left, row.top, std::max(left + 1, static_cast<int>(parentClient.right)), row.top + height);
}

CDropDownPickDlg::CDropDownPickDlg(UINT templateId, int comboId, CWnd* parent, const CRect* row)
    : CDialog(templateId, parent), mComboId(comboId), mParentWnd(parent), mRow(row ? *row : CRect())
{
}

BEGIN_MESSAGE_MAP(CDropDownPickDlg, CDialog)
    ON_MESSAGE(kMsgDropChoices, OnDropChoices)
    ON_CONTROL_RANGE(CBN_SELENDOK, 0, 0xFFFF, OnChoose)
    ON_CONTROL_RANGE(CBN_CLOSEUP, 0, 0xFFFF, OnCloseUp)
END_MESSAGE_MAP()

BOOL CDropDownPickDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mCombo.SubclassDlgItem(mComboId, this);
    mChosen = false;
    if (mParentWnd != nullptr && mParentWnd->m_hWnd != nullptr && mRow.Width() > 0)
        PlaceOverRow();
    else
        PlaceAtCursor();
    FillChoices(mCombo);
    mCombo.SetFocus();
    // The list drops once the pop-up is on show.
    PostMessage(kMsgDropChoices, 0, 0);
    // FALSE keeps the dialog manager from moving the focus off the combo box.
    return FALSE;
}

void CDropDownPickDlg::PlaceOverRow()
{
    CRect own;
    GetWindowRect(&own);
    CRect client;
    mParentWnd->GetClientRect(&client);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    CRect place = DropDownRowPlace(mRow, client, prefs != nullptr && prefs->mWideLayerPopupMenu, own.Height());
    mParentWnd->ClientToScreen(&place);
    MoveWindow(&place);
    CRect inside;
    GetClientRect(&inside);
    // A drop-down combo box's height includes its opened list, so it may exceed the pop-up's own
    // height.
    mCombo.MoveWindow(0, 0, inside.Width(), kDropHeight);
}

// Right of and just above the cursor; to its left when it would reach the main window's right edge.
void CDropDownPickDlg::PlaceAtCursor()
{
    CRect own;
    GetWindowRect(&own);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    int left = cursor.x + 2;
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr) {
        CRect frame;
        main->GetWindowRect(&frame);
        if (left + own.Width() >= frame.right)
            left = cursor.x - own.Width() - 2;
    }
    MoveWindow(left, cursor.y - 2, own.Width(), own.Height());
    CRect inside;
    GetClientRect(&inside);
    mCombo.MoveWindow(0, 0, inside.Width(), kDropHeight);
}

LRESULT CDropDownPickDlg::OnDropChoices(WPARAM, LPARAM)
{
    mCombo.ShowDropDown(TRUE);
    return 0;
}

// Confirming the item already shown counts as a choice too: it moves a mixed selection onto it.
void CDropDownPickDlg::OnChoose(UINT id)
{
    if (static_cast<int>(id) == mComboId)
        TakeSelection();
}

// With no item selected, mChosen stays as it was, so an empty list ends in Cancel.
void CDropDownPickDlg::TakeSelection()
{
    const int item = mCombo.GetCurSel();
    if (item < 0)
        return;
    mChosenData = reinterpret_cast<void*>(mCombo.GetItemData(item));
    mChosen = true;
}

void CDropDownPickDlg::OnCloseUp(UINT id)
{
    if (static_cast<int>(id) != mComboId)
        return;
    // The choice has to be recorded before this runs, because the result depends on mChosen at
    // this moment.
    EndDialog(mChosen ? IDOK : IDCANCEL);
}

// Enter before the list dropped takes the item shown.
void CDropDownPickDlg::OnOK()
{
    TakeSelection();
    EndDialog(mChosen ? IDOK : IDCANCEL);
}

/*
 * Edits the list of kept plan window sizes and lets the user choose one. The list box holds texts
 * such as "800 x 600", made by SizeText and taken apart by ParseSizeText, while the preferences
 * hold width and height in numbered slots, where a zero in either marks a free one. A row's index
 * is not its slot number, because free slots get no row. Picking a row fills the edits, and OK
 * hands their numbers back in mWidth and mHeight.
 */
#include "ui/dialogs/CustomWindowSizesDlg.h"

#include "platform/user/Dialog.h"
#include "preferences/CWZPreferences.h"
#include "ui/dialogs/ValueDialogResources.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSizeList = 3678;
constexpr int kWidthEdit = 3681;
constexpr int kHeightEdit = 3682;
constexpr int kAddButton = 3679;
constexpr int kRemoveButton = 3680;
constexpr int kResetButton = 225;

CString SizeText(int width, int height)
{
    CString text;
    text.Format("%d x %d", width, height);
    return text;
}

// "W x H": the width at the start, the height two characters after the "x".
void ParseSizeText(const CString& text, int& width, int& height)
{
    const char* s = text.GetString();
    // atoi stops at the first character that cannot belong to the number, so "800 x 600" gives 800
    // here and 600 from two characters after the "x". Without an "x" the height is 0.
    width = std::atoi(s);
    const char* x = std::strchr(s, 'x');
    height = x != nullptr && x[1] != '\0' ? std::atoi(x + 2) : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CCustomWindowSizesDlg, CDialog)
    ON_LBN_SELCHANGE(kSizeList, OnSelectionChanged)
    ON_EN_CHANGE(kWidthEdit, OnSizeTyped)
    ON_EN_CHANGE(kHeightEdit, OnSizeTyped)
    ON_BN_CLICKED(kAddButton, OnAdd)
    ON_BN_CLICKED(kRemoveButton, OnRemove)
    ON_BN_CLICKED(kResetButton, OnReset)
END_MESSAGE_MAP()

CCustomWindowSizesDlg::CCustomWindowSizesDlg(CWnd* parent) : CDialog(qvx::ui::kCustomWindowSizesTemplate, parent)
{
    qvx::ui::LoadValueDialogResources();
}

void CCustomWindowSizesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSizeList, mList);
    DDX_Text(pDX, kWidthEdit, mWidth);
    // In MFC a range check must directly follow the exchange of its own edit, because a failed
    // check returns the focus to the control exchanged last.
    DDV_MinMaxInt(pDX, mWidth, kSmallest, kLargest);
    DDX_Text(pDX, kHeightEdit, mHeight);
    DDV_MinMaxInt(pDX, mHeight, kSmallest, kLargest);
}

BOOL CCustomWindowSizesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
        for (int slot = 0; slot < kShownSlots; ++slot) {
            int width = 0, height = 0;
            if (prefs->GetWindowSize(slot, width, height) == 0 && width != 0 && height != 0)
                mList.AddString(SizeText(width, height));
        }
    }
    EnableRemove(false);
    mReady = true;
    return TRUE;
}

void CCustomWindowSizesDlg::EnableRemove(bool on)
{
    if (CWnd* remove = GetDlgItem(kRemoveButton))
        remove->EnableWindow(on);
}

bool CCustomWindowSizesDlg::ReadEdits(int& width, int& height)
{
    BOOL widthRead = FALSE, heightRead = FALSE;
    width = static_cast<int>(GetDlgItemInt(kWidthEdit, &widthRead, TRUE));
    height = static_cast<int>(GetDlgItemInt(kHeightEdit, &heightRead, TRUE));
    return widthRead && heightRead;
}

void CCustomWindowSizesDlg::OnSelectionChanged()
{
    const int row = mList.GetCurSel();
    if (row == LB_ERR)
        return;
    EnableRemove(true);
    CString text;
    mList.GetText(row, text);
    int width = 0, height = 0;
    ParseSizeText(text, width, height);
    SetDlgItemInt(kWidthEdit, static_cast<UINT>(width), TRUE);
    SetDlgItemInt(kHeightEdit, static_cast<UINT>(height), TRUE);
}

void CCustomWindowSizesDlg::OnSizeTyped()
{
    // This also runs when OnSelectionChanged fills the edits, so Enter accepts a picked size as
    // well as a typed one.
    if (mReady)
        SendMessage(DM_SETDEFID, IDOK);
}

void CCustomWindowSizesDlg::OnAdd()
{
    int width = 0, height = 0;
    if (!ReadEdits(width, height))
        return;
    mList.AddString(SizeText(width, height));
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr)
        return;
    for (int slot = 0; slot < kShownSlots; ++slot) {
        int w = 0, h = 0;
        // The lowest free slot is taken, so one emptied by Remove is used again before later ones.
        if (prefs->GetWindowSize(slot, w, h) == 0 && (w == 0 || h == 0)) {
            prefs->SetWindowSize(slot, width, height);
            return;
        }
    }
}

void CCustomWindowSizesDlg::OnRemove()
{
    const int row = mList.GetCurSel();
    if (row == LB_ERR)
        return;
    mList.DeleteString(static_cast<UINT>(row));
    EnableRemove(false);
    // The Remove button has just been disabled, and a disabled button that kept the focus would
    // leave the keyboard without a working control.
    GotoDlgCtrl(&mList);
    int width = 0, height = 0;
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr || !ReadEdits(width, height))
        return;
    for (int slot = 0; slot < kShownSlots; ++slot) {
        int w = 0, h = 0;
        if (prefs->GetWindowSize(slot, w, h) == 0 && w == width && h == height) {
            // Zeros free the slot for OnAdd. The search ends at the first match, so a size kept
            // twice loses one slot per removal.
            prefs->SetWindowSize(slot, 0, 0);
            return;
        }
    }
}

void CCustomWindowSizesDlg::OnReset()
{
    mList.ResetContent();
    EnableRemove(false);
    // Reset runs over kWindowSizes, the preferences' own slot count, and not over kShownSlots as
    // the other loops do.
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        for (int slot = 0; slot < CWZPreferences::kWindowSizes; ++slot)
            prefs->SetWindowSize(slot, 0, 0);
}

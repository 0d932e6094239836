/*
 * Builds the tree's right-click menu and hands the chosen command to the main window. ShowRowMenu
 * notes the row under the cursor in mMenuRow before the menu opens, and EditMenuRow later edits
 * that row, so it depends on the menu having been opened first.
 */
#include "ui/bars/DataTree.h"

#include "platform/mfc/WinApp.h"
#include "platform/mfc/Menu.h"
#include "preferences/CWZPreferences.h"

namespace {

// The main frame answers these: they set the preferences the rows' edits follow.
constexpr UINT kChangeValue = 34329;
// A setting has one id per state, so a command names the state wanted instead of asking for a
// flip.
constexpr UINT kStartIsFixed = 34327;
constexpr UINT kEndIsFixed = 34328;
constexpr UINT kNonproportional = 34549;
constexpr UINT kProportional = 34550;
constexpr UINT kWideLayerPopup = 34718;
constexpr UINT kThinLayerPopup = 34719;

UINT Checked(bool on)
{
    return MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED);
}

} // namespace

void CDataTree::ShowRowMenu(POINT screen)
{
    CPoint client = screen;
    ScreenToClient(&client);
    UINT where = 0;
    mMenuRow = RowIndexOf(HitTest(client, &where));
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the menu shows a fixed start and proportional resizing as ticked, and
    // offers the wide pop-up.
    const bool fixedStart = prefs == nullptr || prefs->mFixedStart != 0;
    const bool nonproportional = prefs != nullptr && prefs->mNonproportionalResizing != 0;
    const bool wide = prefs != nullptr && prefs->mWideLayerPopupMenu != 0;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    if (mMenuRow >= 0) {
        menu.AppendMenu(MF_STRING, kChangeValue, "Change value");
        menu.AppendMenu(MF_SEPARATOR);
    }
    menu.AppendMenu(Checked(fixedStart), kStartIsFixed, "Start is fixed");
    menu.AppendMenu(Checked(!fixedStart), kEndIsFixed, "End is fixed");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(Checked(!nonproportional), kProportional, "Proportional Resizing");
    menu.AppendMenu(Checked(nonproportional), kNonproportional, "Nonproportional Resizing");
    menu.AppendMenu(MF_SEPARATOR);
    if (wide)
        menu.AppendMenu(MF_STRING, kThinLayerPopup, "Thin Layer Popup Menu");
    else
        menu.AppendMenu(MF_STRING, kWideLayerPopup, "Wide Layer Popup Menu");
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command to this tree;
    // 0 means the menu was dismissed, and nothing is sent.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x - 4, screen.y, this));
    CWnd* main = AfxGetMainWnd();
    if (chosen != 0 && main != nullptr)
        main->SendMessage(WM_COMMAND, chosen);
}

void CDataTree::EditMenuRow()
{
    if (mMenuRow >= 0)
        EditSelectedRow(static_cast<size_t>(mMenuRow));
}

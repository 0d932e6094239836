/*
 * Restores a sheet's last page and place from the profile and writes them back as they change.
 * DoModal builds the profile keys and picks the page before the window exists, OnInitDialog then
 * places the window, and WindowProc saves from there on: the place at each move, the page at
 * destruction. mPlaced marks the span in which moves count.
 */
#include "ui/properties/ExtPropertySheet.h"

#include "platform/gdi/SysColors.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CExtPropertySheet, CPropertySheet)

namespace {

int ProfileInt(const CString& key, int fallback)
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return fallback;
    return static_cast<int>(app->GetProfileInt(CExtPropertySheet::kSection, key, fallback));
}

void WriteProfileValue(const CString& key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(CExtPropertySheet::kSection, key, value);
}

// Keeps at least a corner of the window on the desktop, whatever a damaged profile holds.
int OntoDesktop(int position, int size, int desktop)
{
    // On a 1920 pixel desktop a 400 wide window at 1800 moves to 1520, and one at -50 to 0; a
    // window wider than the desktop starts at 0.
    return std::clamp(position, 0, std::max(0, desktop - std::min(size, desktop)));
}

} // namespace

CExtPropertySheet::CExtPropertySheet(LPCTSTR caption, LPCTSTR name, CWnd* parent)
    : CPropertySheet(caption, parent, 0), mName(name != nullptr ? name : "")
{
}

INT_PTR CExtPropertySheet::DoModal()
{
    mPageKey = mName + "CurrentPage";
    mPositionKey = mName + "Position";
    mPlaced = false;
    const int page = ProfileInt(mPageKey, 0);
    // A page index left by a sheet with more pages opens the first page.
    m_nSelectPage = page >= 0 && page < GetPageCount() ? static_cast<UINT>(page) : 0;
    const INT_PTR result = CPropertySheet::DoModal();
    mPlaced = false;
    return result;
}

BOOL CExtPropertySheet::OnInitDialog()
{
    const BOOL result = CPropertySheet::OnInitDialog();
    PlaceFromProfile();
    // Set only now: SetWindowPos in PlaceFromProfile sends WM_MOVE at once, and the sheet's own
    // placing would be stored as if the user had moved it.
    mPlaced = true;
    return result;
}

void CExtPropertySheet::PlaceFromProfile()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(&placement))
        return;
    const RECT& normal = placement.rcNormalPosition;
    const int width = ProfileInt(mPositionKey + "Width", normal.right - normal.left);
    const int height = ProfileInt(mPositionKey + "Height", normal.bottom - normal.top);
    int left = ProfileInt(mPositionKey + "Left", normal.left);
    int top = ProfileInt(mPositionKey + "Top", normal.top);
    left = OntoDesktop(left, width, GetSystemMetrics(SM_CXSCREEN));
    top = OntoDesktop(top, height, GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(nullptr, left, top, std::max(width, 1), std::max(height, 1), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CExtPropertySheet::RememberPosition()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(&placement))
        return;
    // Only the corner is stored; the size keys that PlaceFromProfile reads stay untouched.
    WriteProfileValue(mPositionKey + "Left", placement.rcNormalPosition.left);
    WriteProfileValue(mPositionKey + "Top", placement.rcNormalPosition.top);
}

void CExtPropertySheet::RememberPage()
{
    const int page = GetActiveIndex();
    // A negative index means no active page, and the stored one is kept.
    if (page >= 0)
        WriteProfileValue(mPageKey, page);
}

LRESULT CExtPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // OK, Cancel and the close box all end in the window's destruction: the page is kept there.
    if (message == WM_DESTROY)
        RememberPage();
    const LRESULT result = CPropertySheet::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE && mPlaced)
        RememberPosition();
    return result;
}

/*
 * Opens a popup menu from a button on a mouse release or on the release of Space or Enter.
 * AttachMenu and CreateWithMenu both go through SetMenuInfo, which stores the menu and direction
 * and picks the arrow image. OnClicked then tracks the menu and returns once it has closed. Three
 * flags describe that span: painting is held back, the menu counts as open, and key releases are
 * disarmed until a new key press arrives.
 */
#include "uikit/controls/SECMenuButton.h"

#include "platform/mfc/View.h"
#include "uikit/controls/ControlResources.h"

IMPLEMENT_DYNAMIC(SECMenuButton, SECBitmapButton)

BEGIN_MESSAGE_MAP(SECMenuButton, SECBitmapButton)
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

UINT SECMenuButton::ArrowFor(int direction) { return direction ? uikit::kArrowRightBitmap : uikit::kArrowDownBitmap; }

// Control resources are loaded first because the bitmap id handed back refers to them. A null or
// empty caption yields kImageOnly.
int SECMenuButton::SetMenuInfo(LPCTSTR caption, HMENU menu, int direction, UINT& bitmapId)
{
    uikit::LoadControlResources();
    m_menu = menu;
    m_direction = direction;
    bitmapId = ArrowFor(direction);
    return caption && *caption ? kImageRight : kImageOnly;
}

BOOL SECMenuButton::AttachMenu(UINT id, CWnd* parent, HMENU menu, int direction, DWORD defaultFlag)
{
    // Room for 100 characters and the terminator. A longer caption is cut, which does no harm
    // because SetMenuInfo tests only whether it is empty.
    char caption[101] = {};
    if (parent)
        ::GetDlgItemText(parent->GetSafeHwnd(), static_cast<int>(id), caption, sizeof caption);
    UINT bitmapId = 0;
    const int imageStyle = SetMenuInfo(caption, menu, direction, bitmapId);
    return AttachBitmap(id, imageStyle, bitmapId, parent, defaultFlag);
}

BOOL SECMenuButton::CreateWithMenu(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id, HMENU menu,
                                   int direction, DWORD defaultFlag)
{
    UINT bitmapId = 0;
    const int imageStyle = SetMenuInfo(caption, menu, direction, bitmapId);
    return CreateWithBitmap(caption, style | BS_OWNERDRAW, imageStyle, bitmapId, rect, parent, id, defaultFlag);
}

void SECMenuButton::SetDirection(int direction)
{
    m_direction = direction;
    SetBitmap(ArrowFor(direction));
    LayoutImage();
    if (GetSafeHwnd())
        Invalidate();
}

void SECMenuButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (m_paintEnabled)
        SECBitmapButton::DrawItem(item);
}

void SECMenuButton::OnClicked()
{
    if (!m_menu || !GetSafeHwnd())
        return;
    CRect window;
    GetWindowRect(&window);
    // Screen coordinates, as TrackPopupMenu expects. For a button at (100,50)-(180,74), direction
    // 0 opens the menu at (100,74), below it, and any other direction at (180,50), to its right.
    const CPoint at = m_direction ? CPoint(window.right, window.top) : CPoint(window.left, window.bottom);
    CWnd* owner = GetParent();
    // For a button inside a view, the frame window becomes the menu's owner and receives its
    // messages.
    if (owner && owner->IsKindOf(RUNTIME_CLASS(CView)))
        owner = owner->GetParentFrame();
    m_paintEnabled = false;
    m_menuOpen = true;
    m_keyArmed = false;
    const BOOL tracked = ::TrackPopupMenu(m_menu, TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, 0,
                                          owner ? owner->GetSafeHwnd() : nullptr, nullptr);
    if (tracked) {
        // The click that closed the menu on this button must not press it again.
        MSG pending;
        ::PeekMessage(&pending, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
    }
    // Whatever the tracking answered, no menu is open any more.
    m_menuOpen = false;
    m_paintEnabled = true;
    m_hot = false;
    // Messages are dispatched while the menu is up, so the window may be gone by now.
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void SECMenuButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Tested before the base call, which ends the press and gives up the capture. CButton is
    // called directly because the handler in SECOwnerDrawButton would run OnClicked a second time.
    const bool click = ReleasedInsideWhilePushed(point);
    CButton::OnLButtonUp(nFlags, point);
    if (click)
        OnClicked();
}

void SECMenuButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Arms the release only if the press came while no menu was open.
    m_keyArmed = !m_menuOpen;
    SECBitmapButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void SECMenuButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A key whose press closed the menu does not open it again on release.
    if (!m_keyArmed)
        return;
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_SPACE || nChar == VK_RETURN)
        OnClicked();
}

void SECMenuButton::OnNcDestroy()
{
    // The handle is forgotten, not destroyed, since the caller owns the menu.
    m_menu = nullptr;
    SECBitmapButton::OnNcDestroy();
}

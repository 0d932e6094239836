/*
 * Puts a maximised child's icon and window buttons into the menu bar and turns clicks on them into
 * system commands for that child. Both buttons are members of the bar whose addresses stand in the
 * shared button array, so they are taken out before the base class rebuilds, clears or stores that
 * array. UpdateCaptionButtons reads the active child's style and icon, hides or shows the two
 * buttons and marks the layouts dirty. A press then runs from hit test to pressed part to a
 * message posted to the child.
 */
#include "uikit/toolbars/SECMDIMenuBar.h"

#include <algorithm>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Cursor.h"
#include "platform/user/Paint.h"
#include "uikit/controls/Theme.h"
#include "uikit/toolbars/SECBtnDrawContext.h"

IMPLEMENT_DYNCREATE(SECMDIMenuBar, SECMenuBar)

BEGIN_MESSAGE_MAP(SECMDIMenuBar, SECMenuBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

const SECBtnClass SECBtnCaption::classSECBtnCaption{&SECCreateButton<SECBtnCaption>};
const SECBtnClass SECCapMenuBtn::classSECCapMenuBtn{&SECCreateButton<SECCapMenuBtn>};

namespace {

// The child style bits that affect the caption button. Changes in other bits do not cause a new
// layout.
constexpr DWORD kChildCaptionBits = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// The non-client hit codes the frame's context help reads from a caption button's tool.
constexpr UINT kHitReduce = 8, kHitZoom = 9, kHitClose = 20;
constexpr int kIconSize = 16;

// Gives null for a button on no bar or on another kind of toolbar, so callers need just one check.
CMDIChildWnd* activeChildOf(const SECCustomToolBar* bar)
{
    auto* bound = bar ? dynamic_cast<SECMDIMenuBar*>(const_cast<SECCustomToolBar*>(bar)) : nullptr;
    return bound ? bound->GetActiveChild() : nullptr;
}

}  // namespace

// SECBtnCaption -------------------------------------------------------------------------------------

SECBtnCaption::SECBtnCaption()
{
    m_nType = kSECBtnCaption;
    if (SECThemeVisualStylesActive()) {
        m_cxGlyph = ::GetSystemMetrics(SM_CXMENUSIZE);
        m_cyGlyph = ::GetSystemMetrics(SM_CYMENUSIZE);
    } else {
        m_cxGlyph = ::GetSystemMetrics(SM_CXSIZE) - 2;
        m_cyGlyph = ::GetSystemMetrics(SM_CYSIZE) - 4;
    }
}

// In bar coordinates. With glyphs 16 wide at m_x 0, minimise covers 0 to 16, restore 16 to 32 and
// close 34 to 50, the 2 unit gap being the one AdjustSize adds to the width.
CRect SECBtnCaption::PartRect(int nPart) const
{
    int left = m_x;
    if (nPart >= kRestore)
        left += m_cxGlyph;
    if (nPart == kClose)
        left += m_cxGlyph + 2;
    return CRect(left, m_y, left + m_cxGlyph, m_y + m_cyGlyph);
}

// Close is tested first because it needs only the system menu. Minimise and restore both depend on
// the minimise box, matching what PartState draws as inactive. Right edges are exclusive, so x 16
// in a 16 wide glyph belongs to restore.
int SECBtnCaption::HitTestPart(int x, int y) const
{
    if (!(m_dwChildStyle & WS_SYSMENU))
        return kNone;
    const CPoint pt(x, y);
    if (PartRect(kClose).PtInRect(pt))
        return kClose;
    if (!(m_dwChildStyle & WS_MINIMIZEBOX))
        return kNone;
    if (PartRect(kMinimize).PtInRect(pt))
        return kMinimize;
    if (PartRect(kRestore).PtInRect(pt))
        return kRestore;
    return kNone;
}

// The pressed part is remembered apart from the pressed look, so OnMouseMove can drop and regain
// the look while the press goes on.
BOOL SECBtnCaption::OnLButtonDown(int x, int y)
{
    const int part = HitTestPart(x, y);
    if ((m_nStyle & SEC_TBBS_DISABLED) || part == kNone)
        return FALSE;
    m_nStyle |= SEC_TBBS_PRESSED;
    m_nPressedPart = part;
    Invalidate();
    return TRUE;
}

void SECBtnCaption::OnMouseMove(int x, int y)
{
    const DWORD before = m_nStyle;
    // The first test matters: off the button the hit test also gives kNone, which would equal an
    // unset pressed part and show a press that never began.
    if (m_nPressedPart != kNone && HitTestPart(x, y) == m_nPressedPart)
        m_nStyle |= SEC_TBBS_PRESSED;
    else
        m_nStyle &= ~SEC_TBBS_PRESSED;
    if (before != m_nStyle)
        Invalidate();
}

void SECBtnCaption::OnCancel()
{
    m_nPressedPart = kNone;
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate(FALSE);
}

// A release counts only on the part that took the press. The command goes directly to the child,
// so the return value is 0 either way.
UINT SECBtnCaption::OnLButtonUp(int x, int y)
{
    if (m_nPressedPart == kNone || HitTestPart(x, y) != m_nPressedPart)
        return 0;
    // Indexed by Part, so the order must follow that enum.
    static constexpr UINT kCommands[] = {SC_MINIMIZE, SC_RESTORE, SC_CLOSE};
    if (CMDIChildWnd* child = activeChildOf(m_pToolBar)) {
        CPoint screen(x, y);
        m_pToolBar->ClientToScreen(&screen);
        // Posted rather than sent, so the child is restored or closed after this handler has
        // finished with the button. The position travels in screen coordinates, as WM_SYSCOMMAND
        // expects.
        child->PostMessage(WM_SYSCOMMAND, kCommands[m_nPressedPart],
                           MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
    }
    m_nPressedPart = kNone;
    m_nStyle &= ~SEC_TBBS_PRESSED;
    Invalidate();
    return 0;
}

// Without a structure to fill, only the command ID is returned. Otherwise uFlags carries the hit
// code of the part under the point, while the rectangle covers the whole button.
int SECBtnCaption::GetToolInfo(int x, int y, TOOLINFO* pTI)
{
    if (!pTI)
        return static_cast<int>(m_nID);
    static constexpr UINT kHitCodes[] = {kHitReduce, kHitZoom, kHitClose};
    const int part = HitTestPart(x, y);
    pTI->uFlags = part == kNone ? 0 : kHitCodes[part];
    pTI->hwnd = m_pToolBar ? m_pToolBar->m_hWnd : nullptr;
    pTI->uId = m_nID;
    pTI->rect = Rect();
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return static_cast<int>(m_nID);
}

void SECBtnCaption::AdjustSize()
{
    m_cx = 3 * m_cxGlyph + 2;
    m_cy = m_cyGlyph;
    if (!m_pToolBar)
        return;
    // The bar's largest sizes are only ever raised here, so a bigger button elsewhere keeps its
    // claim.
    m_pToolBar->m_cxLargest = std::max(m_pToolBar->m_cxLargest, m_cx);
    m_pToolBar->m_cyLargest = std::max(m_pToolBar->m_cyLargest, m_cy);
}

namespace {

// Parts of the visual style's "Window" class and their states.
constexpr int kThemeParts[] = {16, 22, 20};  // MDI minimise, restore, close
// Selected through kThemeStates, which lists them in the order of GlyphState.
constexpr int kThemeNormal = 1, kThemePushed = 3, kThemeInactive = 4;
constexpr UINT kClassicGlyphs[] = {DFCS_CAPTIONMIN, DFCS_CAPTIONRESTORE, DFCS_CAPTIONCLOSE};

}  // namespace

int SECBtnCaption::PartState(int nPart) const
{
    if ((m_nStyle & SEC_TBBS_PRESSED) && m_nPressedPart == nPart)
        return kPushed;
    if (nPart != kClose && !(m_dwChildStyle & WS_MINIMIZEBOX))
        return kInactive;
    return kNormal;
}

// Paints the background first, so a child without a system menu leaves a plain area. Each part is
// then tried with the visual style and falls back to the classic frame control.
void SECBtnCaption::DrawFace(SECBtnDrawContext& ctx, BOOL, int& x, int& y, int& cx, int& cy, int)
{
    CDC& dc = ctx.m_dcButton;
    dc.FillSolidRect(x, y, cx, cy, ::GetSysColor(COLOR_BTNFACE));
    if (!(m_dwChildStyle & WS_SYSMENU))
        return;
    HTHEME theme = nullptr;
    if (SECThemeVisualStylesActive()) {
        // A memory device context belongs to no window, so the desktop window stands in for
        // opening the theme.
        HWND owner = ::WindowFromDC(dc.m_hDC);
        theme = SECThemeOpen(owner ? owner : ::GetDesktopWindow(), L"Window");
    }
    for (int part = kMinimize; part <= kClose; ++part) {
        CRect r = PartRect(part);
        // PartRect answers in bar coordinates, but the target context may place the button
        // elsewhere, so the part is shifted by the difference.
        r.OffsetRect(x - m_x, y - m_y);
        const int state = PartState(part);
        if (theme) {
            static constexpr int kThemeStates[] = {kThemeNormal, kThemePushed, kThemeInactive};
            // A part the style cannot draw is drawn the classic way.
            if (SECThemeDrawBackground(theme, dc.m_hDC, kThemeParts[part], kThemeStates[state], &r, nullptr) >= 0)
                continue;
        }
        static constexpr UINT kClassicStates[] = {0, DFCS_PUSHED, DFCS_INACTIVE};
        dc.DrawFrameControl(&r, DFC_CAPTION, kClassicGlyphs[part] | kClassicStates[state]);
    }
    // The handle is opened for this one paint and has to be released here.
    if (theme)
        SECThemeClose(theme);
}

// SECCapMenuBtn -------------------------------------------------------------------------------------

void SECCapMenuBtn::AdjustSize()
{
    m_cx = kIconSize;
    m_cy = kIconSize;
}

void SECCapMenuBtn::DrawFace(SECBtnDrawContext& ctx, BOOL, int& x, int& y, int& cx, int& cy, int)
{
    CDC& dc = ctx.m_dcButton;
    dc.FillSolidRect(x, y, cx, cy, ::GetSysColor(COLOR_BTNFACE));
    if (m_hIcon)
        ::DrawIconEx(dc.m_hDC, x, y, m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
}

// The menu is fetched at the time of the press, so it belongs to the child active now. Without a
// child, a null menu is passed on.
void SECCapMenuBtn::DropMenu()
{
    CMDIChildWnd* child = activeChildOf(m_pToolBar);
    HMENU menu = child ? SECGetSystemMenuWithDefault(child->m_hWnd) : nullptr;
    if (m_pToolBar)
        m_pToolBar->TrackButtonMenu(this, menu, -1);
}

// SECMDIMenuBar -------------------------------------------------------------------------------------

SECMDIMenuBar::SECMDIMenuBar() = default;

// The button members are destroyed before the base class, which still holds the array. Removing
// their addresses keeps the base destructor from meeting dead objects.
SECMDIMenuBar::~SECMDIMenuBar() { TakeOutCaptionButtons(); }

// Asks the bar's owner first and falls back to the application's main window when the owner is not
// an MDI frame.
CMDIChildWnd* SECMDIMenuBar::GetActiveChild() const
{
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetToolBarOwner());
    if (!frame)
        frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    return frame && frame->m_hWnd ? frame->MDIGetActive() : nullptr;
}

// Compares addresses, so it does nothing when the buttons are not in the array and may be called
// repeatedly.
void SECMDIMenuBar::TakeOutCaptionButtons()
{
    std::erase_if(m_btns, [this](SECStdBtn* b) { return b == &m_btnCaption || b == &m_btnSysMenu; });
}

// Starts by removing both buttons, so a second call cannot enter them twice. An array of File,
// Edit becomes icon, File, Edit, caption, which moves the menu indexes up by one.
void SECMDIMenuBar::AddCaptionButtons()
{
    TakeOutCaptionButtons();
    for (SECStdBtn* btn : {static_cast<SECStdBtn*>(&m_btnCaption), static_cast<SECStdBtn*>(&m_btnSysMenu)}) {
        btn->m_nID = SEC_MENUBTN_CAPTION_ID;
        // Keeps only the hidden bit from the old style, so the later update can still tell whether
        // visibility changes.
        btn->m_nStyle = (btn->m_nStyle & SEC_TBBS_HIDDEN) | SEC_MENUBTN_STYLE;
        btn->m_nImage = 0;
        btn->Init(this, nullptr);
        btn->SetMode(m_bVertical);
    }
    m_btns.push_back(&m_btnCaption);
    m_btns.insert(m_btns.begin(), &m_btnSysMenu);
    UpdateCaptionButtons(FALSE);
}

void SECMDIMenuBar::SetCaptionVisible(SECStdBtn& btn, BOOL bShow)
{
    btn.SetStyle(bShow ? (btn.GetStyle() & ~SEC_TBBS_HIDDEN) : (btn.GetStyle() | SEC_TBBS_HIDDEN));
    btn.OnVisibilityChange();
    // Hidden buttons are left out of the layout, so the sizes cached for floating and both docked
    // states no longer hold.
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
}

// Shows the buttons only for a maximised child with a system menu. The result tells the caller
// whether visibility or the caption's style bits changed, and so whether a new layout is due.
BOOL SECMDIMenuBar::UpdateCaptionButtons(BOOL bHide)
{
    CMDIChildWnd* child = bHide ? nullptr : GetActiveChild();
    const DWORD style = child ? static_cast<DWORD>(::GetWindowLong(child->m_hWnd, GWL_STYLE)) : 0;
    if (!child || !(style & WS_MAXIMIZE) || !(style & WS_SYSMENU)) {
        // Testing one button is enough, because this method hides both together and never leaves
        // the icon shown with the caption hidden.
        if (m_btnCaption.IsHidden())
            return FALSE;
        SetCaptionVisible(m_btnCaption, FALSE);
        SetCaptionVisible(m_btnSysMenu, FALSE);
        return TRUE;
    }
    BOOL changed = FALSE;
    if (m_btnSysMenu.IsHidden()) {
        SetCaptionVisible(m_btnSysMenu, TRUE);
        changed = TRUE;
    }
    auto icon = reinterpret_cast<HICON>(child->SendMessage(WM_GETICON, ICON_BIG, 0));
    if (!icon)
        icon = reinterpret_cast<HICON>(child->SendMessage(WM_GETICON, ICON_SMALL, 0));
    // A new icon is drawn at the same fixed size, so it needs a repaint but does not count as a
    // change. It may also be null, which leaves the place blank.
    if (icon != m_btnSysMenu.m_hIcon) {
        m_btnSysMenu.m_hIcon = icon;
        m_btnSysMenu.Invalidate();
    }
    const DWORD bits = style & kChildCaptionBits;
    if (!m_btnCaption.IsHidden() && m_btnCaption.m_dwChildStyle == bits)
        return changed;
    m_btnCaption.m_dwChildStyle = bits;
    SetCaptionVisible(m_btnCaption, TRUE);
    return TRUE;
}

// The result reports the caption buttons only, not whether the mask changed the menus.
BOOL SECMDIMenuBar::SetMenuMaskAndCaption(DWORD dwMask)
{
    SetMenuMask(dwMask, FALSE);
    return UpdateCaptionButtons(FALSE);
}

BOOL SECMDIMenuBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    const BOOL result = SECMenuBar::SetButtons(lpIDArray, nIDCount);
    AddCaptionButtons();
    return result;
}

// The members leave first, so the base class clears an array that holds none of them.
void SECMDIMenuBar::RemoveAllButtons()
{
    TakeOutCaptionButtons();
    SECMenuBar::RemoveAllButtons();
}

void SECMDIMenuBar::GetBarInfoEx(SECControlBarInfo* pInfo)
{
    // The caption buttons are never stored.
    const bool hadCaptions = std::find(m_btns.begin(), m_btns.end(), &m_btnCaption) != m_btns.end();
    // The buttons return below by plain insertion rather than AddCaptionButtons, which would reset
    // their styles and update their visibility during what is only a read.
    TakeOutCaptionButtons();
    SECMenuBar::GetBarInfoEx(pInfo);
    if (hadCaptions) {
        m_btns.push_back(&m_btnCaption);
        m_btns.insert(m_btns.begin(), &m_btnSysMenu);
    }
}

void SECMDIMenuBar::SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    SECMenuBar::SetBarInfoEx(pInfo, pFrameWnd);
    AddCaptionButtons();
}

BOOL SECMDIMenuBar::ResetMenuBar(BOOL bNoRedraw)
{
    TakeOutCaptionButtons();
    return SECMenuBar::ResetMenuBar(bNoRedraw);
}

// lfHeight is negative when it gives the character height, so the absolute value is used: -12
// yields 24. Without a menu font, the system font is measured.
int SECMDIMenuBar::GetButtonHeight() const
{
    LOGFONT font{};
    HGDIOBJ source = m_hMenuFont ? static_cast<HGDIOBJ>(m_hMenuFont) : ::GetStockObject(SYSTEM_FONT);
    ::GetObject(source, sizeof font, &font);
    return std::abs(static_cast<int>(font.lfHeight)) + 12;
}

BOOL SECMDIMenuBar::OnMenuModeMouse(const MSG& msg)
{
    // The press that opened the popup may be the first half of a double click on the icon.
    if (msg.message == WM_LBUTTONDOWN && m_dwPressTick && msg.time - m_dwPressTick < ::GetDoubleClickTime())
        return FALSE;
    return SECMenuBar::OnMenuModeMouse(msg);
}

BOOL SECMDIMenuBar::DropButton(CRect rect, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoUpdate)
{
    // The base is told not to update, because a drop may have landed outside the end buttons and
    // the order is not final. The frame is laid out once, below.
    const BOOL result = SECMenuBar::DropButton(rect, pBtn, bCopy, TRUE);
    // Held by pointer, since moving the end buttons shifts indexes. The index is looked up again
    // afterwards.
    SECStdBtn* selected = GetButton(m_nPressed);
    auto sys = std::find(m_btns.begin(), m_btns.end(), &m_btnSysMenu);
    // A button dropped at position 0 pushes the icon to 1, so the icon is moved back to the front.
    // The caption is returned to the end in the same way.
    if (sys != m_btns.end() && sys != m_btns.begin()) {
        m_btns.erase(sys);
        m_btns.insert(m_btns.begin(), &m_btnSysMenu);
    }
    auto caption = std::find(m_btns.begin(), m_btns.end(), &m_btnCaption);
    if (caption != m_btns.end() && caption + 1 != m_btns.end()) {
        m_btns.erase(caption);
        m_btns.push_back(&m_btnCaption);
    }
    if (selected)
        m_nPressed = IndexOfButton(selected);
    m_bLayoutDirtyFloat = m_bLayoutDirtyHorz = m_bLayoutDirtyVert = TRUE;
    if (!bNoUpdate)
        RelayoutFrame();
    return result;
}

void SECMDIMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The time is nonzero only while the base handler runs. OnMenuModeMouse reads it if called
    // within that span, and clearing it afterwards keeps later menu sessions from being affected.
    m_dwPressTick = ::GetMessageTime();
    SECMenuBar::OnLButtonDown(nFlags, point);
    m_dwPressTick = 0;
}

// A double click on the icon runs the default item of the child's system menu. With no default
// item, or elsewhere on the bar, the menu bar's own handling applies.
void SECMDIMenuBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (HitTest(point.x, point.y) == IndexOfButton(&m_btnSysMenu)) {
        CMDIChildWnd* child = GetActiveChild();
        HMENU sys = child ? ::GetSystemMenu(child->m_hWnd, FALSE) : nullptr;
        if (!sys)
            return;
        // The second argument asks for the item's identifier instead of its position, so it can be
        // sent as the command.
        const UINT item = ::GetMenuDefaultItem(sys, FALSE, 0);
        if (item != static_cast<UINT>(-1)) {
            // Sent and not posted, so the child may be gone when this returns, and it is not used
            // again. The call that follows skips the menu bar's own double click handler.
            child->SendMessage(WM_SYSCOMMAND, item, 0);
            SECControlBar::OnLButtonDblClk(nFlags, point);
            return;
        }
    }
    SECMenuBar::OnLButtonDblClk(nFlags, point);
}

/*
 * Wraps the system toolbar control as a dockable bar that keeps its own sizes, styles and layout.
 * CToolBarButtons does the work on button lists; this class reads buttons from the control, lets
 * it wrap and measure them, and writes back those that changed. Sizes for the horizontal, vertical
 * and floating states are cached, each with a dirty flag that a change of buttons or rows sets and
 * CalcLayout clears. Size messages are handled on the way to the control, so the cached button and
 * image sizes follow what it accepted.
 */
#include "uikit/toolbars/SECToolBar.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/toolbars/SECBmpMgr.h"

IMPLEMENT_DYNCREATE(SECToolBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECToolBar, SECControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCCALCSIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
    ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMsg)
    ON_MESSAGE(WM_SETFONT, OnSetFontMsg)
    ON_MESSAGE(TB_SETROWS, OnSetRows)
END_MESSAGE_MAP()

namespace {

constexpr int kWidest = CToolBarButtons::kWidest;
// Major version in the high word and minor in the low, so 4.71 is 0x00040047 and versions compare
// as plain numbers.
constexpr DWORD kVersion471 = 4 << 16 | 71;

}  // namespace

SECToolBar::SECToolBar() { m_cyTopBorder = m_cyBottomBorder = 3; }

SECToolBar::~SECToolBar()
{
    // The control goes first, since it may still be using the image bitmap deleted next.
    DestroyWindow();
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_nCount = 0;
}

BOOL SECToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID, void*)
{
    user::RegisterControlClasses();
    // The CBRS bits are the bar's own and are kept here, apart from the window style that the
    // control gets.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    m_dwExStyle = dwExStyle | BAREX_FIXED_SIZE;
    if (dwExStyle & 0xF00)
        m_dwExStyle &= ~BAREX_FLAT_BORDERS;
    // The CCS bits stop the common control from placing and sizing itself, which would work
    // against the docking layout.
    const DWORD style = (dwStyle & 0xFFBF004E) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAME, lpszWindowName, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    ::SendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Sends the control's notifications to the owner, which need not be the parent window.
    if (CWnd* owner = GetOwner())
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner->m_hWnd), 0);
    if (dwExStyle & BAREX_KEEP_PROPORTIONS)
        RecordChildPositions();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (lpszWindowName)
        SetWindowText(lpszWindowName);
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    m_szDockHorz = m_szDockVert = m_szFloat = kDefaultSize;
    // Remembered because docking and floating change the actual parent; OnUpdateCmdUI goes back to
    // this one.
    m_pCreateParent = pParentWnd;
    return TRUE;
}

BOOL SECToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL SECToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    user::RegisterControlClasses();
    // rcBorders is not a rectangle but four border widths, passed on in the order left, top,
    // right, bottom.
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    const DWORD style =
        (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    ::SendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (CWnd* owner = GetOwner())
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner->m_hWnd), 0);
    // Sizes set before the window existed were only stored, so they are sent to the new control
    // now.
    SetSizes(m_sizeButton, m_sizeImage);
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    m_dwExStyle = BAREX_FIXED_SIZE;
    m_szDockHorz = m_szDockVert = m_szFloat = kDefaultSize;
    return TRUE;
}

void SECToolBar::SetOwner(CWnd* pOwnerWnd)
{
    CWnd::SetOwner(pOwnerWnd);
    // The control keeps its own notification target, so a later change of owner has to be passed
    // on to it.
    if (m_hWnd && pOwnerWnd)
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(pOwnerWnd->m_hWnd), 0);
}

BOOL SECToolBar::LoadToolBar(UINT nIDResource)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    // The resource is checked, and the bitmap's presence too, before anything changes, so these
    // failures leave the bar as it was. A failure in LoadBitmap at the end comes after the new
    // buttons and sizes are in place.
    if (!SECReadToolBarResource(MAKEINTRESOURCE(nIDResource), ids, width, height, TRUE) || width <= 0 || height <= 0)
        return FALSE;
    if (!::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP))
        return FALSE;
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    // Sizes come before the bitmap, because AddReplaceBitmap works with m_sizeImage. The 7 pixels
    // are room around the image: 16 by 15 gives a button of 23 by 22.
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    return LoadBitmap(nIDResource);
}

BOOL SECToolBar::LoadBitmap(UINT nIDResource)
{
    HRSRC res = ::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
    HBITMAP bitmap = AfxLoadSysColorBitmap(nullptr, res);
    if (!bitmap)
        return FALSE;
    // The bitmap still belongs to this method when it is refused, so it is deleted here; once
    // accepted, it must not be.
    if (!AddReplaceBitmap(bitmap)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    // Recorded only after success, so that OnSysColorChange can load the same resource again in
    // the new colours.
    m_hInstImageWell = nullptr;
    m_hRsrcImageWell = res;
    return TRUE;
}

BOOL SECToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    // With no resource on record, OnSysColorChange leaves the caller's bitmap in place.
    m_hInstImageWell = nullptr;
    m_hRsrcImageWell = nullptr;
    return AddReplaceBitmap(hbmImageWell);
}

BOOL SECToolBar::AddReplaceBitmap(HBITMAP hbmImageWell)
{
    if (!m_buttons.AddReplaceBitmap(m_hbmImageWell, m_sizeImage, hbmImageWell))
        return FALSE;
    Invalidate();
    return TRUE;
}

bool SECToolBar::NarrowSeparators() const
{
    // True for flat bars and for exactly version 4.71, not for later ones. CalcLayout passes the
    // opposite on as its gaps flag.
    return (GetStyle() & TBSTYLE_FLAT) || SECGetComCtlVersion() == kVersion471;
}

BOOL SECToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_buttons.SetButtons(lpIDArray, nIDCount, SeparatorWidth()))
        return FALSE;
    m_nCount = nIDCount;
    // New buttons make all three cached sizes stale, so the next size query for each state lays
    // the bar out again.
    m_bDelayedButtonLayout = TRUE;
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    return TRUE;
}

void SECToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // Without a window the values are just stored, and CreateEx sends them later. With one, the
    // members change in OnSetBitmapSize and OnSetButtonSize, and only if the control accepts the
    // message.
    if (!m_hWnd) {
        m_sizeButton = sizeButton;
        m_sizeImage = sizeImage;
        return;
    }
    ::SendMessage(m_hWnd, TB_SETBITMAPSIZE, 0, MAKELONG(static_cast<WORD>(sizeImage.cx), static_cast<WORD>(sizeImage.cy)));
    ::SendMessage(m_hWnd, TB_SETBUTTONSIZE, 0,
                  MAKELONG(static_cast<WORD>(sizeButton.cx), static_cast<WORD>(sizeButton.cy)));
    Invalidate();
}

void SECToolBar::SetHeight(int cyHeight)
{
    const int lines = ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0);
    // Space left for the borders once the edge lines, two pixels each, and the button are taken
    // off. Height 31 with a top line and a button of 22 leaves 7, split into 4 above and 3 below.
    const int space = cyHeight - lines - m_sizeButton.cy;
    if (space < 0) {
        // When the button does not fit, the top border is dropped and the bottom one goes
        // negative: height 20 with no lines and a button of 22 gives -2.
        m_cyTopBorder = 0;
        m_cyBottomBorder = space;
    } else {
        m_cyBottomBorder = space / 2;
        m_cyTopBorder = space - m_cyBottomBorder;
    }
    if (m_hWnd) {
        // Position and size stay the same; SWP_FRAMECHANGED makes Windows ask for the client area
        // again, and OnNcCalcSize then applies the new borders.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Invalidate();
    }
}

int SECToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0)) : -1;
}

UINT SECToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? static_cast<UINT>(b.idCommand) : 0;
}

void SECToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const_cast<SECToolBar*>(this)->m_bDelayedButtonLayout = FALSE;
    *lpRect = RECT{};
    // Negative indexes are stopped here, since the cast to WPARAM would make them huge. When the
    // control reports failure, as for a hidden button, the caller gets an empty rectangle.
    if (m_hWnd && nIndex >= 0 &&
        !::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        *lpRect = RECT{};
}

UINT SECToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? CToolBarButtons::StyleOf(b) : 0;
}

void SECToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b;
    if (GetButton(nIndex, &b))
        SetButton(nIndex, CToolBarButtons::WithStyle(b, nStyle));
}

void SECToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b;
    // On failure the three outputs keep the values the caller put in them.
    if (!GetButton(nIndex, &b))
        return;
    nID = static_cast<UINT>(b.idCommand);
    nStyle = CToolBarButtons::StyleOf(b);
    iImage = b.iBitmap;
}

void SECToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTON changed = CToolBarButtons::WithStyle(b, nStyle);
    changed.idCommand = static_cast<int>(nID);
    changed.iBitmap = iImage;
    SetButton(nIndex, changed);
    // For a separator iBitmap holds its width, not an image, so a change there moves the buttons
    // after it and calls for a new layout.
    if ((changed.fsStyle & BTNS_SEP) && changed.iBitmap != b.iBitmap) {
        m_bDelayedButtonLayout = TRUE;
        m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
        Invalidate();
    }
}

void SECToolBar::SetButton(int nIndex, const TBBUTTON& button)
{
    TBBUTTON old;
    // An unchanged button is left alone, which spares a delete, an insert and a repaint. The
    // comparison covers the raw bytes of the structure, so callers start from what GetButton
    // returned and change only some fields.
    if (!GetButton(nIndex, &old) || std::memcmp(&old, &button, sizeof button) == 0)
        return;
    // Replacing takes two steps, and with redraw off the moment without the button is never shown.
    // Inserting at the same index keeps the order.
    SetRedraw(FALSE);
    ::SendMessage(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessage(m_hWnd, TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    SetRedraw(TRUE);
    // Asked for after the insert, as the new button may have another size.
    RECT r{};
    ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&r));
    InvalidateRect(&r);
}

BOOL SECToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b) || !lpszText)
        return FALSE;
    // The button refers to its text by index in the string list, so the text has to be added
    // first; a negative index means that it was not.
    const INT_PTR index = m_buttons.AddString(lpszText);
    if (index < 0)
        return FALSE;
    TBBUTTON changed = b;
    changed.iString = index;
    SetButton(nIndex, changed);
    return TRUE;
}

CString SECToolBar::GetButtonText(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? m_buttons.StringOf(b.iString) : CString();
}

CSize SECToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A mere query for a state whose cached size is stale is turned into a committing layout, so
    // the answer fits the present buttons. A clean state falls through to the base class.
    if (!(nMode & LM_COMMIT)) {
        if ((nMode & LM_HORZDOCK) && m_bDirtyHorz)
            return CalcLayout(nMode | LM_COMMIT, 0x7FFF);
        if ((nMode & LM_VERTDOCK) && m_bDirtyVert)
            return CalcLayout(nMode | LM_COMMIT, 0);
        if ((nMode & LM_MRUWIDTH) && m_bDirtyFloat)
            return CalcLayout(nMode | LM_COMMIT, 0x7FFF);
    }
    // The base also answers when the given length runs across the docked bar: a height for a
    // horizontal bar, or a width for a vertical one.
    if (!(nMode & LM_COMMIT) || ((nMode & LM_HORZDOCK) && (nMode & LM_LENGTHY)) ||
        ((nMode & LM_VERTDOCK) && !(nMode & LM_LENGTHY)))
        return SECControlBar::CalcDynamicLayout(nLength, nMode);
    return CalcLayout(nMode, nLength);
}

CSize SECToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    // The wrapping below works on this copy; the control's buttons stay untouched until
    // CommitButtons.
    Buttons buttons = GetButtons();
    const bool gaps = !NarrowSeparators();
    if (dwMode & LM_STRETCH)
        nLength = static_cast<int>(nLength * GetShare());
    const bool horzDock = (dwMode & LM_HORZDOCK) != 0, vertDock = (dwMode & LM_VERTDOCK) != 0;
    // Starting from an empty rectangle, this yields the insets, with right and bottom negative.
    // Borders of 6 on the left and right give a width of -12, which is why widths are subtracted
    // below to add the borders.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    CSize size(0, 0);
    if (!buttons.empty() && (dwMode & LM_COMMIT)) {
        const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        // A fixed bar wraps itself only while no row count has been set; after TB_SETROWS the rows
        // chosen then are kept.
        if (m_dwStyle & CBRS_SIZE_FIXED) {
            if (m_nRows == 0)
                m_buttons.WrapToolBar(buttons, kWidest);
        } else if (dynamic && (dwMode & LM_MRUWIDTH)) {
            // The last floating width is already an inner width without borders, so it is used as
            // it is.
            m_buttons.SizeToolBar(buttons, static_cast<int>(m_nMRUWidth), FALSE, gaps);
        } else if (dynamic && nLength != -1) {
            const bool vert = (dwMode & LM_LENGTHY) != 0;
            m_buttons.SizeToolBar(buttons, nLength + (vert ? -inside.Height() : -inside.Width()), vert, gaps);
        } else if (dynamic && (m_dwStyle & CBRS_FLOATING)) {
            m_buttons.SizeToolBar(buttons, static_cast<int>(m_nMRUWidth), FALSE, gaps);
        } else {
            m_buttons.SizeToolBar(buttons, (dwMode & LM_HORZ) ? kWidest : 0, !(dwMode & LM_HORZ), gaps);
        }
        size = m_buttons.CalcSize(buttons, gaps);
        // Writing goes through SetButton, so buttons whose wrapping did not change cost nothing in
        // the control.
        m_buttons.CommitButtons(
            buttons, [this](int nIndex, LPRECT lpRect) { GetItemRect(nIndex, lpRect); },
            [this](int nIndex, const TBBUTTON& button) { SetButton(nIndex, button); });
        size.cx -= inside.Width();
        size.cy -= inside.Height();
        if (horzDock) {
            m_szDockHorz = size;
            m_bDirtyHorz = FALSE;
        } else if (vertDock) {
            m_szDockVert = size;
            m_bDirtyVert = FALSE;
        } else {
            m_szFloat = size;
            // Takes the borders off again, since the remembered width is an inner one: buttons 100
            // wide with borders of 12 give a cached size of 112 and a remembered width of 100. It
            // never goes below zero.
            m_nMRUWidth = static_cast<UINT>(std::max(0L, static_cast<long>(size.cx + inside.Width())));
            m_bDirtyFloat = FALSE;
        }
        if (dwMode & LM_STRETCH) {
            if (dwMode & LM_LENGTHY)
                size.cy = nLength;
            else
                size.cx = nLength;
        }
    }
    // The answer comes from the cache, so without LM_COMMIT the size last stored for that state is
    // returned.
    CSize answer = horzDock ? m_szDockHorz : vertDock ? m_szDockVert : m_szFloat;
    // With no buttons the bar is as large as its borders alone.
    if (buttons.empty())
        answer = CSize(-inside.Width(), -inside.Height());
    if (!horzDock && !vertDock)
        answer.cy -= 2;
    return answer;
}

INT_PTR SECToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // Child windows on the bar come first; the buttons are tried only when the base finds nothing,
    // which it reports as -1.
    const INT_PTR hit = SECControlBar::OnToolHitTest(point, pTI);
    if (hit != -1)
        return hit;
    // Only a record large enough for the tool's rectangle and text is filled.
    return m_buttons.HitTest(point, pTI && pTI->cbSize > 39 ? pTI : nullptr);
}

void SECToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // The XOR leaves just the bits that changed, so the frame is recalculated only when a border
    // edge appears or goes away.
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bDelayedButtonLayout = TRUE;
}

void SECToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    // Floating, the bar's frame is the small one round it: its buttons stay the commands of the frame
    // it was made in, where its clicks go too.
    if (IsFloating() && m_pCreateParent != nullptr && m_pCreateParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        pTarget = static_cast<CFrameWnd*>(m_pCreateParent);
    SECToolCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    // One snapshot of the buttons serves the whole pass, so the indexes and the upper limit agree
    // with each other.
    const Buttons buttons = GetButtons();
    state.m_nIndexMax = static_cast<UINT>(buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const TBBUTTON& b = buttons[state.m_nIndex];
        if (b.fsStyle & BTNS_SEP)
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The bar's own handlers get the first chance; the target frame is asked only when none of
        // them took the command.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    // The loop reaches toolbar buttons only; this call updates controls placed on the bar as child
    // windows.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Every point counts as client area, so mouse input on the borders also arrives as client
// messages.
LRESULT SECToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void SECToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect inside(0, 0, 0, 0);
    // The insets for right and bottom are negative, so adding all four below shrinks the window
    // rectangle to the client area.
    SECControlBar::CalcInsideRect(inside, IsHorz() || IsFloating(), FALSE);
    if (SECGetComCtlVersion() < kVersion471)
        inside.top -= 2;
    RECT& client = lpncsp->rgrc[0];
    client.left += inside.left;
    client.top += inside.top;
    client.right += inside.right;
    client.bottom += inside.bottom;
}

void SECToolBar::OnPaint()
{
    m_bDelayedButtonLayout = FALSE;
    Default();
}

// Default hands the message to the control's own window procedure, bypassing the base bar's
// erasing.
BOOL SECToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void SECToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    // The border bits are hidden while the CControlBar handler runs, so it acts as if the bar had
    // no edges, and are put back afterwards. CControlBar is called directly, skipping the
    // SECControlBar level.
    const DWORD borders = m_dwStyle & CBRS_BORDER_ANY;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle |= borders;
    // A new size can wrap a dynamic bar's buttons differently, so the whole bar is repainted, not
    // just the uncovered part.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE))
        Invalidate();
}

void SECToolBar::OnSysColorChange()
{
    // Only a bitmap loaded from a resource can be made again in the new system colours.
    if (!m_hRsrcImageWell)
        return;
    HBITMAP bitmap = AfxLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell);
    if (bitmap && !AddReplaceBitmap(bitmap))
        ::DeleteObject(bitmap);
}

// Lets the control process the current message while it looks flat and transparent, then restores
// the style, so results it works out are those of a flat bar whatever the real style. Versions
// below 4.71 get the message unchanged.
LRESULT SECToolBar::FlatDefault()
{
    if (SECGetComCtlVersion() < kVersion471)
        return Default();
    const DWORD old = GetStyle();
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(old | TBSTYLE_TRANSPARENT | TBSTYLE_FLAT));
    const LRESULT r = Default();
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(old));
    return r;
}

LRESULT SECToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    const LRESULT r = FlatDefault();
    // Zero means that the control refused the size, and the cached value then stays.
    if (r)
        m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
    return r;
}

LRESULT SECToolBar::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    const LRESULT r = FlatDefault();
    if (r)
        m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    return r;
}

// Runs through FlatDefault like the size messages, so the control handles the change under the
// same temporary styles.
LRESULT SECToolBar::OnSettingChangeMsg(WPARAM, LPARAM) { return FlatDefault(); }

LRESULT SECToolBar::OnSetFontMsg(WPARAM, LPARAM) { return FlatDefault(); }

LRESULT SECToolBar::OnSetRows(WPARAM, LPARAM)
{
    const LRESULT r = Default();
    // The control may settle on another row count than the one asked for, so the actual one is
    // read back. Being at least 1, it also tells CalcLayout to stop wrapping a fixed bar.
    m_nRows = std::max(1, static_cast<int>(::SendMessage(m_hWnd, TB_GETROWS, 0, 0)));
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    return r;
}

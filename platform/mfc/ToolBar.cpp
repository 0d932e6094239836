/*
 * Runs a toolbar control as a dockable control bar. LoadToolBar takes button ids and sizes from
 * one resource and the picture from another, through a loader that swaps four standard colours for
 * system colours. A button is changed by reading its TBBUTTON, altering the copy and handing it to
 * SetButton. CalcLayout wraps a copy of the buttons to answer size queries and writes the rows to
 * the control only with LM_COMMIT, as OnSize asks once the control has its new size. The size
 * fields follow the control's own size messages.
 */
#include "platform/mfc/ToolBar.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/DC.h"
#include "platform/user/Controls.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_WM_NCHITTEST()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_SYSCOLORCHANGE()
    ON_MESSAGE(TB_SETBITMAPSIZE, OnSetBitmapSize)
    ON_MESSAGE(TB_SETBUTTONSIZE, OnSetButtonSize)
END_MESSAGE_MAP()

namespace {

constexpr int kWidest = CToolBarButtons::kWidest;

// A packed DIB as a resource holds it: checked against the record's size before any pixel is read.
struct PackedDib {
    // The header and table are copies, so the colours can be changed. The bits point into the
    // caller's data and are not owned, so that data must outlive this.
    BITMAPINFOHEADER header{};
    std::vector<RGBQUAD> table;
    const BYTE* bits = nullptr;
};

bool readPackedDib(const BYTE* data, DWORD size, PackedDib& dib)
{
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return false;
    std::memcpy(&dib.header, data, sizeof dib.header);
    const BITMAPINFOHEADER& h = dib.header;
    WORD bits = h.biBitCount;
    // A negative height means the rows run from the top down. The lower bound on it comes before
    // the sign is turned below, so that step cannot overflow.
    if (h.biSize != sizeof h || h.biWidth <= 0 || h.biHeight == 0 || h.biWidth > 0x8000 || h.biHeight > 0x8000 ||
        h.biHeight < -0x8000 || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
        return false;
    // A used count of 0 means the full table for the depth, 16 entries at 4 bits. A larger count
    // than the depth can index is refused next.
    size_t colours = bits <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t{1} << bits)) : 0;
    if (colours > (size_t{1} << (bits <= 8 ? bits : 0)) && bits <= 8)
        return false;
    // Each row is padded to a multiple of four bytes: 17 pixels at 4 bits are 68 bits, which take
    // 3 words or 12 bytes.
    size_t stride = ((static_cast<size_t>(h.biWidth) * bits + 31) / 32) * 4;
    size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    size_t need = sizeof h + colours * sizeof(RGBQUAD) + stride * rows;
    if (need > size)
        return false;
    dib.table.resize(colours);
    if (colours)  // a true-colour picture has no table: no copy from or to nothing
        std::memcpy(dib.table.data(), data + sizeof h, colours * sizeof(RGBQUAD));
    dib.bits = data + sizeof h + colours * sizeof(RGBQUAD);
    return true;
}

// Replaces only exact matches of the four colours and leaves other entries alone. The picture's
// pixels are indices, so changing the table recolours them; a true-colour picture has an empty
// table and keeps its colours.
void mapSysColours(std::vector<RGBQUAD>& table)
{
    struct Mapping {
        COLORREF from;
        int to;
    };
    const Mapping map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                           {RGB(128, 128, 128), COLOR_BTNSHADOW},
                           {RGB(192, 192, 192), COLOR_BTNFACE},
                           {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    for (RGBQUAD& q : table) {
        // Compared by this copy, so a system colour that happens to equal another entry of the map
        // is not mapped a second time.
        COLORREF c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        for (const Mapping& m : map) {
            if (c != m.from)
                continue;
            COLORREF to = ::GetSysColor(m.to);
            q = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
            break;
        }
    }
}

}  // namespace

// Returns a screen-compatible bitmap that the caller owns, or null when the resource is missing or
// its record is malformed. The picture is drawn from the resource's bits with the remapped table.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc)
{
    HGLOBAL global = hRsrc ? ::LoadResource(hInst, hRsrc) : nullptr;
    auto* data = static_cast<const BYTE*>(global ? ::LockResource(global) : nullptr);
    PackedDib dib;
    if (!readPackedDib(data, ::SizeofResource(hInst, hRsrc), dib))
        return nullptr;
    mapSysColours(dib.table);
    // The header and the changed table must lie next to each other for the drawing call. Room for
    // at least one entry is kept because BITMAPINFO declares one, even when the picture has no
    // table.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + std::max<size_t>(dib.table.size(), 1) * sizeof(RGBQUAD));
    std::memcpy(info.data(), &dib.header, sizeof dib.header);
    if (!dib.table.empty())
        std::memcpy(info.data() + sizeof dib.header, dib.table.data(), dib.table.size() * sizeof(RGBQUAD));
    auto* bmi = reinterpret_cast<const BITMAPINFO*>(info.data());
    int width = dib.header.biWidth;
    int height = dib.header.biHeight < 0 ? -dib.header.biHeight : dib.header.biHeight;
    HDC screen = ::GetDC(nullptr);
    // Made from the screen, since a new memory DC holds a monochrome bitmap and would yield a
    // picture of one colour depth only.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC mem = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
    if (!bitmap || !mem) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (mem)
            ::DeleteDC(mem);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::SetDIBitsToDevice(mem, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                        static_cast<UINT>(height), dib.bits, bmi, DIB_RGB_COLORS);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return bitmap;
}

CToolBar::CToolBar()
{
    m_cyTopBorder = 3;
    m_cyBottomBorder = 3;
}

CToolBar::~CToolBar()
{
    // The control may still draw from the image bitmap, so its window goes before the bitmap is
    // deleted.
    DestroyWindow();
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_nCount = 0;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The rectangle carries four border widths, not a position.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    user::RegisterControlClasses();
    // Borders and bar style are set before the window is made, because creating it already asks
    // for the client area, which depends on them.
    SetBorders(rcBorders.left, rcBorders.top, rcBorders.right, rcBorders.bottom);
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    DWORD style = (dwStyle & ~CBRS_ALL) | dwCtrlStyle | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    ::SendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // Commands and notifications go to the owner, wherever the bar is docked.
    if (CWnd* owner = GetOwner())
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner->m_hWnd), 0);
    // Sizes set before there was a window were only stored in the fields; this sends them to the
    // control.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::SetOwner(CWnd* pOwnerWnd)
{
    CWnd::SetOwner(pOwnerWnd);
    if (m_hWnd && pOwnerWnd)
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(pOwnerWnd->m_hWnd), 0);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    HRSRC res = ::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_TOOLBAR);
    if (!res)
        return FALSE;
    auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, res)));
    DWORD size = ::SizeofResource(nullptr, res);
    WORD head[4] = {};
    if (!data || size < sizeof head)
        return FALSE;
    std::memcpy(head, data, sizeof head);
    // {version 1, width, height, count, ids}: the count is checked against what the record holds.
    if (head[0] != 1 || head[1] == 0 || head[2] == 0 || sizeof head + head[3] * sizeof(WORD) > size)
        return FALSE;
    std::vector<UINT> ids(head[3]);
    for (size_t i = 0; i < ids.size(); ++i) {
        WORD id = 0;
        std::memcpy(&id, data + sizeof head + i * sizeof(WORD), sizeof id);
        ids[i] = id;
    }
    // Looked up before anything changes, so a missing picture leaves the present buttons as they
    // are.
    HRSRC bitmap = ::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
    if (!bitmap)
        return FALSE;
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    // Buttons are 7 pixels larger than their image each way: a 16 by 15 image gets a 23 by 22
    // button.
    SetSizes(CSize(head[1] + 7, head[2] + 7), CSize(head[1], head[2]));
    return LoadBitmap(nIDResource);
}

BOOL CToolBar::LoadBitmap(UINT nIDResource)
{
    HRSRC res = ::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP);
    HBITMAP bitmap = AfxLoadSysColorBitmap(nullptr, res);
    if (!bitmap)
        return FALSE;
    if (!AddReplaceBitmap(bitmap)) {
        ::DeleteObject(bitmap);
        return FALSE;
    }
    m_hInstImageWell = nullptr;
    // Kept so that OnSysColorChange can load the picture again in the new colours. It is set only
    // after the bitmap was taken over; until then a failed bitmap is deleted here.
    m_hRsrcImageWell = res;
    return TRUE;
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    m_hInstImageWell = nullptr;
    // A bitmap from the caller has no resource to reload, and an old handle left here would
    // replace it at the next colour change.
    m_hRsrcImageWell = nullptr;
    return AddReplaceBitmap(hbmImageWell);
}

BOOL CToolBar::AddReplaceBitmap(HBITMAP hbmImageWell)
{
    // On failure the new bitmap still belongs to the caller, which is why LoadBitmap and
    // OnSysColorChange delete it.
    if (!m_buttons.AddReplaceBitmap(m_hbmImageWell, m_sizeImage, hbmImageWell))
        return FALSE;
    Invalidate();
    return TRUE;
}

int CToolBar::SeparatorWidth() const { return (GetStyle() & TBSTYLE_FLAT) ? 6 : 8; }

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_buttons.SetButtons(lpIDArray, nIDCount, SeparatorWidth()))
        return FALSE;
    m_nCount = nIDCount;
    m_bDelayedButtonLayout = TRUE;
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    // Without a window the sizes wait in the fields. With one, the image size must go first,
    // because OnSetBitmapSize resets the button size from it and the second message then puts the
    // wanted one in place.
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

// Shares the height left over by the buttons between the top and bottom borders, counting 2 for
// each border line. With height 29, no lines and buttons of 22, 7 is left: 3 below and 4 above. At
// height 20 the top gets 0 and the bottom -2, so the borders still add up to the height asked for.
void CToolBar::SetHeight(int cyHeight)
{
    int lines = ((m_dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0);
    int space = cyHeight - lines - m_sizeButton.cy;
    if (space < 0) {
        m_cyTopBorder = 0;
        m_cyBottomBorder = space;
    } else {
        m_cyBottomBorder = space / 2;
        m_cyTopBorder = space - m_cyBottomBorder;
    }
    if (m_hWnd) {
        // Nothing moves; the frame change makes the window ask OnNcCalcSize for its client area
        // again with the new borders.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Invalidate();
    }
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0)) : -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? static_cast<UINT>(b.idCommand) : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    const_cast<CToolBar*>(this)->m_bDelayedButtonLayout = FALSE;
    *lpRect = RECT{};
    if (m_hWnd && nIndex >= 0)
        ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? CToolBarButtons::StyleOf(b) : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b;
    if (GetButton(nIndex, &b))
        SetButton(nIndex, CToolBarButtons::WithStyle(b, nStyle));
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b;
    // A bad index leaves the caller's variables untouched.
    if (!GetButton(nIndex, &b))
        return;
    nID = static_cast<UINT>(b.idCommand);
    nStyle = CToolBarButtons::StyleOf(b);
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTON changed = CToolBarButtons::WithStyle(b, nStyle);
    changed.idCommand = static_cast<int>(nID);
    changed.iBitmap = iImage;
    SetButton(nIndex, changed);
    // A separator's image is its width: the rows may change.
    if ((changed.fsStyle & BTNS_SEP) && changed.iBitmap != b.iBitmap) {
        m_bDelayedButtonLayout = TRUE;
        // The frame's layout is put off instead of run here, so several separators changed in a
        // row need not each cause one.
        if (CFrameWnd* frame = GetDockingFrame())
            frame->DelayRecalcLayout();
    }
}

void CToolBar::SetButton(int nIndex, const TBBUTTON& button)
{
    TBBUTTON old;
    // An unchanged button is left alone, which saves a repaint when the same state is set again. A
    // changed one is deleted and inserted at the same index, so the other buttons keep theirs.
    if (!GetButton(nIndex, &old) || std::memcmp(&old, &button, sizeof button) == 0)
        return;
    ::SendMessage(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessage(m_hWnd, TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    Invalidate();
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b) || !lpszText)
        return FALSE;
    // The control keeps texts in a list of its own, and a button refers to its text by the index
    // there. GetButtonText goes the other way.
    const INT_PTR index = m_buttons.AddString(lpszText);
    if (index < 0)
        return FALSE;
    TBBUTTON changed = b;
    changed.iString = index;
    SetButton(nIndex, changed);
    return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const
{
    TBBUTTON b;
    return GetButton(nIndex, &b) ? m_buttons.StringOf(b.iString) : CString();
}

CSize CToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    CSize size(0, 0);
    // This is a copy: the wrapping below changes only it, so asking for a size leaves the control
    // as it is.
    Buttons buttons = GetButtons();
    const bool gaps = SeparatorGaps();
    if (!buttons.empty()) {
        bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        // A bar of fixed size keeps the rows it has. For the rest the first matching case wins, so
        // a docking or last-used width mode takes precedence over nLength.
        if (!(m_dwStyle & CBRS_SIZE_FIXED)) {
            if (dynamic && (dwMode & LM_MRUWIDTH)) {
                m_buttons.SizeToolBar(buttons, static_cast<int>(m_nMRUWidth), FALSE, gaps);
            } else if (dynamic && (dwMode & LM_HORZDOCK)) {
                m_buttons.SizeToolBar(buttons, kWidest, FALSE, gaps);
            } else if (dynamic && (dwMode & LM_VERTDOCK)) {
                m_buttons.SizeToolBar(buttons, 0, FALSE, gaps);
            } else if (dynamic && nLength != -1) {
                CRect inside(0, 0, 0, 0);
                CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
                bool vert = (dwMode & LM_LENGTHY) != 0;
                // The length includes the borders, and inside is negative after starting from an
                // empty rectangle: a length of 200 with inside width -10 leaves 190 for the
                // buttons. The subtraction at the end adds the 10 back.
                m_buttons.SizeToolBar(buttons, nLength + (vert ? inside.Height() : inside.Width()), vert, gaps);
            } else if (dynamic && (m_dwStyle & CBRS_FLOATING)) {
                m_buttons.SizeToolBar(buttons, static_cast<int>(m_nMRUWidth), FALSE, gaps);
            } else {
                m_buttons.SizeToolBar(buttons, (dwMode & LM_HORZ) ? kWidest : 0, FALSE, gaps);
            }
        }
        size = m_buttons.CalcSize(buttons, gaps);
        if (dwMode & LM_COMMIT) {
            // Only a committed floating size is remembered, so trial sizes during a drag do not
            // replace the last used width.
            if ((m_dwStyle & CBRS_FLOATING) && dynamic)
                m_nMRUWidth = static_cast<UINT>(size.cx);
            m_buttons.CommitButtons(
                buttons, [this](int nIndex, LPRECT lpRect) { GetItemRect(nIndex, lpRect); },
                [this](int nIndex, const TBBUTTON& button) { SetButton(nIndex, button); });
        }
    }
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    size.cx -= inside.Width();
    size.cy -= inside.Height();
    CSize fixed = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    // The base size matters when stretching, where it can be larger than the buttons need.
    return CSize(std::max(size.cx, fixed.cx), std::max(size.cy, fixed.cy));
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0));
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // A plain docking query, with no length, commit or last-used width, is answered as a fixed
    // layout, and the docking side picks the direction.
    if (nLength == -1 && !(nMode & (LM_MRUWIDTH | LM_COMMIT)) && (nMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
    return CalcLayout(nMode, nLength);
}

void CToolBar::OnSize(UINT, int, int)
{
    Default();
    // The rows the bar was laid out with reach the control once it has its new size.
    if (m_bInCommit)
        return;
    m_bInCommit = TRUE;
    DWORD mode = LM_COMMIT;
    // A floating dynamic bar goes back to its last used width; other bars are wrapped for the side
    // they lie along.
    if (IsFloating() && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        mode |= LM_HORZ | LM_MRUWIDTH;
    else if (IsHorz())
        mode |= LM_HORZ | LM_HORZDOCK;
    else
        mode |= LM_VERTDOCK;
    CalcLayout(mode);
    m_bDelayedButtonLayout = FALSE;
    m_bInCommit = FALSE;
}

INT_PTR CToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const { return m_buttons.HitTest(point, pTI); }

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // Only border bits change the client area, so other style changes need no new frame.
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bDelayedButtonLayout = TRUE;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    // The loop reads a copy, so the reference to a button stays valid while update handlers change
    // buttons in the control.
    Buttons buttons = GetButtons();
    state.m_nIndexMax = static_cast<UINT>(buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const TBBUTTON& b = buttons[state.m_nIndex];
        if (b.fsStyle & BTNS_SEP)
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        // The bar's own update handlers come first, then the frame's.
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        // Unlike in the status bar, the caller's choice is passed on, so commands without a
        // handler can be greyed.
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// The whole window counts as client area, so clicks on the borders and gripper arrive as ordinary
// mouse messages.
LRESULT CToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void CToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    // Borders and the gripper lie outside the control's client area.
    CRect inside(0, 0, 0, 0);
    // From an empty rectangle this gives offsets for the four sides, with right and bottom
    // negative, so adding them shrinks the window rectangle to the client area.
    CalcInsideRect(inside, IsHorz() || IsFloating());
    RECT& client = lpncsp->rgrc[0];
    client.left += inside.left;
    client.top += inside.top;
    client.right += inside.right;
    client.bottom += inside.bottom;
}

void CToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // A window DC has its origin at the window's corner, so the screen rectangle is moved there.
    window.OffsetRect(-window.left, -window.top);
    CRect inside = window;
    CalcInsideRect(inside, IsHorz() || IsFloating());
    // Only the frame around the client area: the control paints the rest.
    HRGN outer = ::CreateRectRgnIndirect(&window);
    HRGN inner = ::CreateRectRgnIndirect(&inside);
    ::CombineRgn(outer, outer, inner, RGN_DIFF);
    ::FillRgn(dc.m_hDC, outer, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DeleteObject(inner);
    ::DeleteObject(outer);
    CRect r = window;
    DrawBorders(&dc, r);
    DrawGripper(&dc, r);
}

void CToolBar::OnPaint()
{
    m_bDelayedButtonLayout = FALSE;
    Default();
}

BOOL CToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void CToolBar::OnSysColorChange()
{
    // A bitmap from a resource is loaded again in the new colours.
    if (!m_hRsrcImageWell)
        return;
    // If loading fails, the old picture stays in use.
    HBITMAP bitmap = AfxLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell);
    if (bitmap && !AddReplaceBitmap(bitmap))
        ::DeleteObject(bitmap);
}

LRESULT CToolBar::OnSetBitmapSize(WPARAM, LPARAM lParam)
{
    LRESULT r = Default();
    // The fields change only when the control accepted the size, whoever sent the message, so
    // layout computes with what the control uses. The button size follows with the same margin of
    // 7 that LoadToolBar applies.
    if (r) {
        m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
        m_sizeButton = CSize(m_sizeImage.cx + 7, m_sizeImage.cy + 7);
    }
    return r;
}

LRESULT CToolBar::OnSetButtonSize(WPARAM, LPARAM lParam)
{
    LRESULT r = Default();
    if (r)
        m_sizeButton = CSize(LOWORD(lParam), HIWORD(lParam));
    return r;
}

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
END_MESSAGE_MAP()

namespace {

constexpr int kWidest = 32767;
constexpr DWORD kVersion471 = 4 << 16 | 71;

}  // namespace

SECToolBar::SECToolBar() { m_cyTopBorder = m_cyBottomBorder = 3; }

SECToolBar::~SECToolBar()
{
    DestroyWindow();
    if (m_hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_nCount = 0;
}

BOOL SECToolBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID, void*)
{
    user::RegisterControlClasses();
    m_dwStyle = dwStyle & CBRS_ALL;
    if (nID == AFX_IDW_TOOLBAR)
        m_dwStyle |= CBRS_HIDE_INPLACE;
    m_dwExStyle = dwExStyle | BAREX_FIXED_SIZE;
    if (dwExStyle & 0xF00)
        m_dwExStyle &= ~BAREX_FLAT_BORDERS;
    const DWORD style = (dwStyle & 0xFFBF004E) | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    if (!CWnd::Create(TOOLBARCLASSNAME, lpszWindowName, style, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    ::SendMessage(m_hWnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (CWnd* owner = GetOwner())
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner->m_hWnd), 0);
    if (dwExStyle & BAREX_KEEP_PROPORTIONS)
        RecordChildPositions();
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (lpszWindowName)
        SetWindowText(lpszWindowName);
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    m_szDockHorz = m_szDockVert = m_szFloat = kDefaultSize;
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
    SetSizes(m_sizeButton, m_sizeImage);
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    m_dwExStyle = BAREX_FIXED_SIZE;
    m_szDockHorz = m_szDockVert = m_szFloat = kDefaultSize;
    return TRUE;
}

void SECToolBar::SetOwner(CWnd* pOwnerWnd)
{
    CWnd::SetOwner(pOwnerWnd);
    if (m_hWnd && pOwnerWnd)
        ::SendMessage(m_hWnd, TB_SETPARENT, reinterpret_cast<WPARAM>(pOwnerWnd->m_hWnd), 0);
}

BOOL SECToolBar::LoadToolBar(UINT nIDResource)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    if (!SECReadToolBarResource(MAKEINTRESOURCE(nIDResource), ids, width, height, TRUE) || width <= 0 || height <= 0)
        return FALSE;
    if (!::FindResource(nullptr, MAKEINTRESOURCE(nIDResource), RT_BITMAP))
        return FALSE;
    if (!SetButtons(ids.data(), static_cast<int>(ids.size())))
        return FALSE;
    SetSizes(CSize(width + 7, height + 7), CSize(width, height));
    return LoadBitmap(nIDResource);
}

BOOL SECToolBar::LoadBitmap(UINT nIDResource)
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
    m_hRsrcImageWell = res;
    return TRUE;
}

BOOL SECToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    m_hInstImageWell = nullptr;
    m_hRsrcImageWell = nullptr;
    return AddReplaceBitmap(hbmImageWell);
}

BOOL SECToolBar::AddReplaceBitmap(HBITMAP hbmImageWell)
{
    BITMAP bm{};
    if (!m_hWnd || !hbmImageWell || !::GetObject(hbmImageWell, sizeof bm, &bm) || m_sizeImage.cx <= 0)
        return FALSE;
    const int count = bm.bmWidth / m_sizeImage.cx;
    BOOL ok = FALSE;
    if (m_hbmImageWell) {
        TBREPLACEBITMAP rep{nullptr, reinterpret_cast<UINT_PTR>(m_hbmImageWell), nullptr,
                            reinterpret_cast<UINT_PTR>(hbmImageWell), count};
        ok = ::SendMessage(m_hWnd, TB_REPLACEBITMAP, 0, reinterpret_cast<LPARAM>(&rep)) != 0;
    } else {
        TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(hbmImageWell)};
        ok = ::SendMessage(m_hWnd, TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)) != -1;
    }
    if (!ok)
        return FALSE;
    if (m_hbmImageWell && m_hbmImageWell != hbmImageWell)
        ::DeleteObject(m_hbmImageWell);
    m_hbmImageWell = hbmImageWell;
    Invalidate();
    return TRUE;
}

int SECToolBar::SeparatorWidth() const
{
    return ((GetStyle() & TBSTYLE_FLAT) || SECGetComCtlVersion() == kVersion471) ? 6 : 8;
}

BOOL SECToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (!m_hWnd || nIDCount < 0)
        return FALSE;
    while (::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0) > 0) {
        if (!::SendMessage(m_hWnd, TB_DELETEBUTTON, 0, 0))
            return FALSE;
    }
    Buttons buttons(static_cast<size_t>(nIDCount));
    int image = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        TBBUTTON& b = buttons[i];
        b.fsState = TBSTATE_ENABLED;
        b.iString = -1;
        b.idCommand = lpIDArray ? static_cast<int>(lpIDArray[i]) : 0;
        if (b.idCommand != 0) {
            b.fsStyle = BTNS_BUTTON;
            b.iBitmap = image++;
        } else {
            b.fsStyle = BTNS_SEP;
            b.iBitmap = SeparatorWidth();
        }
    }
    if (!buttons.empty() &&
        !::SendMessage(m_hWnd, TB_ADDBUTTONS, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    m_nCount = nIDCount;
    m_bDelayedButtonLayout = TRUE;
    m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
    return TRUE;
}

void SECToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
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
    const int space = cyHeight - lines - m_sizeButton.cy;
    if (space < 0) {
        m_cyTopBorder = 0;
        m_cyBottomBorder = space;
    } else {
        m_cyBottomBorder = space / 2;
        m_cyTopBorder = space - m_cyBottomBorder;
    }
    if (m_hWnd) {
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        Invalidate();
    }
}

int SECToolBar::CommandToIndex(UINT nIDFind) const
{
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, TB_COMMANDTOINDEX, nIDFind, 0)) : -1;
}

BOOL SECToolBar::GetButton(int nIndex, TBBUTTON* pButton) const
{
    *pButton = TBBUTTON{};
    return m_hWnd && nIndex >= 0 &&
           ::SendMessage(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton));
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
    if (m_hWnd && nIndex >= 0 &&
        !::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)))
        *lpRect = RECT{};
}

UINT SECToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return 0;
    return MAKELONG(b.fsStyle, b.fsState) ^ TBBS_DISABLED;
}

void SECToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTON changed = b;
    changed.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    changed.fsState = static_cast<BYTE>((HIWORD(nStyle ^ TBBS_DISABLED) & ~TBSTATE_WRAP) | (b.fsState & TBSTATE_WRAP));
    SetButton(nIndex, changed);
}

void SECToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    nID = static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, b.fsState) ^ TBBS_DISABLED;
    iImage = b.iBitmap;
}

void SECToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return;
    TBBUTTON changed = b;
    changed.idCommand = static_cast<int>(nID);
    changed.iBitmap = iImage;
    changed.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    changed.fsState = static_cast<BYTE>((HIWORD(nStyle ^ TBBS_DISABLED) & ~TBSTATE_WRAP) | (b.fsState & TBSTATE_WRAP));
    SetButton(nIndex, changed);
    if ((changed.fsStyle & BTNS_SEP) && changed.iBitmap != b.iBitmap) {
        m_bDelayedButtonLayout = TRUE;
        m_bDirtyFloat = m_bDirtyHorz = m_bDirtyVert = TRUE;
        Invalidate();
    }
}

void SECToolBar::SetButton(int nIndex, const TBBUTTON& button)
{
    TBBUTTON old;
    if (!GetButton(nIndex, &old) || std::memcmp(&old, &button, sizeof button) == 0)
        return;
    SetRedraw(FALSE);
    ::SendMessage(m_hWnd, TB_DELETEBUTTON, static_cast<WPARAM>(nIndex), 0);
    ::SendMessage(m_hWnd, TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    SetRedraw(TRUE);
    RECT r{};
    ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&r));
    InvalidateRect(&r);
}

BOOL SECToolBar::SetButtonText(int nIndex, LPCTSTR lpszText)
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b) || !lpszText)
        return FALSE;
    CString text = lpszText;
    auto it = m_strings.find(text);
    if (it == m_strings.end()) {
        std::vector<char> list(static_cast<size_t>(text.GetLength()) + 2, '\0');
        std::memcpy(list.data(), static_cast<LPCTSTR>(text), static_cast<size_t>(text.GetLength()));
        const LRESULT index = ::SendMessage(m_hWnd, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.data()));
        if (index < 0)
            return FALSE;
        it = m_strings.emplace(text, index).first;
    }
    TBBUTTON changed = b;
    changed.iString = it->second;
    SetButton(nIndex, changed);
    return TRUE;
}

CString SECToolBar::GetButtonText(int nIndex) const
{
    TBBUTTON b;
    if (!GetButton(nIndex, &b))
        return CString();
    for (const auto& [text, index] : m_strings) {
        if (index == b.iString)
            return text;
    }
    return CString();
}

SECToolBar::Buttons SECToolBar::GetButtons() const
{
    Buttons buttons(static_cast<size_t>(m_hWnd ? ::SendMessage(m_hWnd, TB_BUTTONCOUNT, 0, 0) : 0));
    for (size_t i = 0; i < buttons.size(); ++i)
        GetButton(static_cast<int>(i), &buttons[i]);
    return buttons;
}

int SECToolBar::ItemWidth(const TBBUTTON& button, int nIndex) const
{
    if (button.fsStyle & BTNS_SEP)
        return button.iBitmap;
    RECT r{};
    if (nIndex >= 0 && m_hWnd)
        ::SendMessage(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&r));
    return std::max(static_cast<int>(r.right - r.left), static_cast<int>(m_sizeButton.cx));
}

int SECToolBar::WrapToolBar(Buttons& buttons, int nWidth) const
{
    int rows = 1, x = 0, rowStart = 0;
    auto isPlaceholder = [](const TBBUTTON& b) { return (b.fsStyle & BTNS_SEP) && b.idCommand != 0; };
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b.fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        const int dx = ItemWidth(b, i);
        if (x + dx <= nWidth || i == rowStart) {
            x += dx;
            continue;
        }
        int breakAt = -1;
        for (int j = i; j >= rowStart && breakAt < 0; --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if ((c.fsStyle & BTNS_SEP) && c.idCommand == 0 && !(c.fsState & TBSTATE_HIDDEN))
                breakAt = j;
        }
        for (int j = i - 1; j >= rowStart && breakAt < 0; --j) {
            const TBBUTTON& c = buttons[static_cast<size_t>(j)];
            if (!(c.fsState & TBSTATE_HIDDEN) && !isPlaceholder(c))
                breakAt = j;
        }
        if (breakAt < 0) {
            x += dx;
            continue;
        }
        buttons[static_cast<size_t>(breakAt)].fsState |= TBSTATE_WRAP;
        ++rows;
        i = breakAt;
        rowStart = breakAt + 1;
        x = 0;
    }
    return rows;
}

CSize SECToolBar::CalcSize(const Buttons& buttons) const
{
    CPoint cur(0, 0);
    CSize size(0, 0);
    const bool flatOr471 = (GetStyle() & TBSTYLE_FLAT) || SECGetComCtlVersion() == kVersion471;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& b = buttons[i];
        if (b.fsState & TBSTATE_HIDDEN)
            continue;
        const int dx = ItemWidth(b, static_cast<int>(i));
        const bool sep = (b.fsStyle & BTNS_SEP) != 0;
        const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
        const int gap = sep && wrap && !flatOr471 ? b.iBitmap * 2 / 3 : 0;
        if (sep && wrap) {
            size.cy = std::max(size.cy, cur.y + m_sizeButton.cy + gap);
        } else {
            size.cx = std::max(size.cx, cur.x + dx);
            size.cy = std::max(size.cy, cur.y + m_sizeButton.cy);
        }
        cur.x += dx;
        if (wrap) {
            cur.x = 0;
            cur.y += m_sizeButton.cy + gap;
        }
    }
    return size;
}

void SECToolBar::SizeToolBar(Buttons& buttons, int nLength, BOOL bVert) const
{
    WrapToolBar(buttons, kWidest);
    const int widest = CalcSize(buttons).cx;
    int narrowest = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (!(buttons[i].fsState & TBSTATE_HIDDEN))
            narrowest = std::max(narrowest, ItemWidth(buttons[i], static_cast<int>(i)));
    }
    if (bVert) {
        int lo = narrowest, hi = widest;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            WrapToolBar(buttons, mid);
            if (CalcSize(buttons).cy <= nLength)
                hi = mid;
            else
                lo = mid + 1;
        }
        WrapToolBar(buttons, lo);
        return;
    }
    const int target = WrapToolBar(buttons, nLength);
    int lo = narrowest, hi = std::max(narrowest, std::min(nLength, widest));
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (WrapToolBar(buttons, mid) <= target)
            hi = mid;
        else
            lo = mid + 1;
    }
    WrapToolBar(buttons, lo);
}

CSize SECToolBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (!(nMode & LM_COMMIT)) {
        if ((nMode & LM_HORZDOCK) && m_bDirtyHorz)
            return CalcLayout(nMode | LM_COMMIT, 0x7FFF);
        if ((nMode & LM_VERTDOCK) && m_bDirtyVert)
            return CalcLayout(nMode | LM_COMMIT, 0);
        if ((nMode & LM_MRUWIDTH) && m_bDirtyFloat)
            return CalcLayout(nMode | LM_COMMIT, 0x7FFF);
    }
    if (!(nMode & LM_COMMIT) || ((nMode & LM_HORZDOCK) && (nMode & LM_LENGTHY)) ||
        ((nMode & LM_VERTDOCK) && !(nMode & LM_LENGTHY)))
        return SECControlBar::CalcDynamicLayout(nLength, nMode);
    return CalcLayout(nMode, nLength);
}

CSize SECToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    Buttons buttons = GetButtons();
    if (dwMode & LM_STRETCH)
        nLength = static_cast<int>(nLength * GetShare());
    const bool horzDock = (dwMode & LM_HORZDOCK) != 0, vertDock = (dwMode & LM_VERTDOCK) != 0;
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, (dwMode & LM_HORZ) != 0);
    CSize size(0, 0);
    if (!buttons.empty() && (dwMode & LM_COMMIT)) {
        const bool dynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        if (m_dwStyle & CBRS_SIZE_FIXED) {
            WrapToolBar(buttons, kWidest);
        } else if (dynamic && (dwMode & LM_MRUWIDTH)) {
            SizeToolBar(buttons, static_cast<int>(m_nMRUWidth));
        } else if (dynamic && nLength != -1) {
            const bool vert = (dwMode & LM_LENGTHY) != 0;
            SizeToolBar(buttons, nLength + (vert ? -inside.Height() : -inside.Width()), vert);
        } else if (dynamic && (m_dwStyle & CBRS_FLOATING)) {
            SizeToolBar(buttons, static_cast<int>(m_nMRUWidth));
        } else {
            SizeToolBar(buttons, (dwMode & LM_HORZ) ? kWidest : 0, !(dwMode & LM_HORZ));
        }
        size = CalcSize(buttons);
        CommitButtons(buttons);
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
    CSize answer = horzDock ? m_szDockHorz : vertDock ? m_szDockVert : m_szFloat;
    if (buttons.empty())
        answer = CSize(-inside.Width(), -inside.Height());
    if (!horzDock && !vertDock)
        answer.cy -= 2;
    return answer;
}

void SECToolBar::CommitButtons(const Buttons& buttons)
{
    std::vector<std::pair<int, CRect>> placeholders;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if ((buttons[i].fsStyle & BTNS_SEP) && buttons[i].idCommand != 0) {
            CRect r;
            GetItemRect(static_cast<int>(i), &r);
            placeholders.emplace_back(static_cast<int>(i), r);
        }
    }
    for (size_t i = 0; i < buttons.size(); ++i)
        SetButton(static_cast<int>(i), buttons[i]);
    for (const auto& [index, before] : placeholders) {
        CRect after;
        GetItemRect(index, &after);
        HWND child = ::GetDlgItem(m_hWnd, buttons[static_cast<size_t>(index)].idCommand);
        const CSize moved = after.TopLeft() - before.TopLeft();
        if (!child || (moved.cx == 0 && moved.cy == 0))
            continue;
        CRect r;
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        r.OffsetRect(moved);
        ::SetWindowPos(child, nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

INT_PTR SECToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    const INT_PTR hit = SECControlBar::OnToolHitTest(point, pTI);
    if (hit != -1)
        return hit;
    const Buttons buttons = GetButtons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TBBUTTON& b = buttons[i];
        if ((b.fsStyle & BTNS_SEP) || (b.fsState & TBSTATE_HIDDEN))
            continue;
        RECT r{};
        ::SendMessage(m_hWnd, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        if (!::PtInRect(&r, point))
            continue;
        if (pTI && pTI->cbSize > 39) {
            pTI->hwnd = m_hWnd;
            pTI->uId = static_cast<UINT_PTR>(b.idCommand);
            pTI->rect = r;
            pTI->lpszText = LPSTR_TEXTCALLBACK;
        }
        return b.idCommand;
    }
    return -1;
}

void SECToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY))
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_bDelayedButtonLayout = TRUE;
}

void SECToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    SECToolCmdUI state;
    state.m_pOther = this;
    state.m_pBar = this;
    const Buttons buttons = GetButtons();
    state.m_nIndexMax = static_cast<UINT>(buttons.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        const TBBUTTON& b = buttons[state.m_nIndex];
        if (b.fsStyle & BTNS_SEP)
            continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

LRESULT SECToolBar::OnNcHitTest(CPoint) { return HTCLIENT; }

void SECToolBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect inside(0, 0, 0, 0);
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

BOOL SECToolBar::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }

void SECToolBar::OnWindowPosChanging(WINDOWPOS* lpWndPos)
{
    const DWORD borders = m_dwStyle & CBRS_BORDER_ANY;
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle |= borders;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpWndPos->flags & SWP_NOSIZE))
        Invalidate();
}

void SECToolBar::OnSysColorChange()
{
    if (!m_hRsrcImageWell)
        return;
    HBITMAP bitmap = AfxLoadSysColorBitmap(m_hInstImageWell, m_hRsrcImageWell);
    if (bitmap && !AddReplaceBitmap(bitmap))
        ::DeleteObject(bitmap);
}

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

LRESULT SECToolBar::OnSettingChangeMsg(WPARAM, LPARAM) { return FlatDefault(); }

LRESULT SECToolBar::OnSetFontMsg(WPARAM, LPARAM) { return FlatDefault(); }

void SECToolCmdUI::Enable(BOOL bOn)
{
    m_bEnableChanged = TRUE;
    const UINT old = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
    UINT style = old & ~TBBS_DISABLED;
    if (!bOn)
        style = (style | TBBS_DISABLED) & ~TBBS_PRESSED;
    if (style != old)
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
}

void SECToolCmdUI::SetCheck(int nCheck)
{
    const UINT old = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex));
    UINT style = (old & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
    if (nCheck == 1)
        style |= TBBS_CHECKED;
    else if (nCheck == 2)
        style |= TBBS_INDETERMINATE;
    if (style != old)
        m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), style);
}

void SECToolCmdUI::SetText(LPCTSTR) {}

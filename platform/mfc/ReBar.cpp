/*
 * Stacks child windows in rows, one band to a row, with room at the left for a gripper and a
 * label. AddBar and SetBandInfo change the band list, move the children through PlaceBands and ask
 * the dock site for a new layout; CalcFixedLayout answers with the size the rows need. PlaceBands
 * and CalcFixedLayout use the same header width and gaps, so their sums must change together.
 */
#include "platform/mfc/ReBar.h"

#include <algorithm>

#include "platform/user/NonClient.h"

IMPLEMENT_DYNAMIC(CReBar, CControlBar)

BEGIN_MESSAGE_MAP(CReBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kGripperWidth = 10;
constexpr int kBandGap = 2;  // between bands, and around a band's child

}  // namespace

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits describe the control bar and are kept apart from the window style. The window
    // starts empty; OnSize places the bands once it gets a size.
    m_dwStyle = dwStyle & CBRS_ALL;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, nullptr, ::GetSysColorBrush(COLOR_BTNFACE));
    return CWnd::Create(cls, nullptr, (dwStyle & ~CBRS_ALL) | dwCtrlStyle | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                        pParentWnd, nID);
}

BOOL CReBar::AddBar(CWnd* pBar, LPCTSTR pszText, CBitmap*, DWORD dwStyle)
{
    if (!m_hWnd || !pBar || !pBar->m_hWnd)
        return FALSE;
    CRect r;
    pBar->GetWindowRect(&r);
    Band band;
    band.child = pBar->m_hWnd;
    band.text = pszText ? pszText : "";
    band.style = dwStyle;
    band.id = static_cast<UINT>(pBar->GetDlgCtrlID());
    // The window's present size becomes the band's minimum unless the child is a control bar.
    band.minChild = r.Size();
    // A control bar sizes itself: its band takes the bar's horizontal layout.
    if (auto* bar = dynamic_cast<CControlBar*>(pBar))
        band.minChild = bar->CalcFixedLayout(FALSE, TRUE);
    pBar->SetParent(this);
    m_bands.push_back(band);
    PlaceBands();
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

BOOL CReBar::GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const
{
    if (uBand >= m_bands.size() || !prbbi)
        return FALSE;
    const Band& band = m_bands[uBand];
    if (prbbi->fMask & RBBIM_STYLE)
        prbbi->fStyle = band.style;
    if (prbbi->fMask & RBBIM_CHILD)
        prbbi->hwndChild = band.child;
    if (prbbi->fMask & RBBIM_ID)
        prbbi->wID = band.id;
    if (prbbi->fMask & RBBIM_CHILDSIZE) {
        prbbi->cxMinChild = static_cast<UINT>(band.minChild.cx);
        prbbi->cyMinChild = static_cast<UINT>(band.minChild.cy);
    }
    if ((prbbi->fMask & RBBIM_TEXT) && prbbi->lpText && prbbi->cch > 0) {
        // One place is kept for the terminator: with cch 5, "Address" is cut to "Addr". The test
        // for cch above 0 keeps cch - 1 from wrapping around.
        UINT n = std::min(static_cast<UINT>(band.text.GetLength()), prbbi->cch - 1);
        std::copy(static_cast<LPCTSTR>(band.text), static_cast<LPCTSTR>(band.text) + n, prbbi->lpText);
        prbbi->lpText[n] = '\0';
    }
    return TRUE;
}

BOOL CReBar::SetBandInfo(UINT uBand, const REBARBANDINFO* prbbi)
{
    if (uBand >= m_bands.size() || !prbbi)
        return FALSE;
    Band& band = m_bands[uBand];
    if (prbbi->fMask & RBBIM_STYLE)
        band.style = prbbi->fStyle;
    if (prbbi->fMask & RBBIM_ID)
        band.id = prbbi->wID;
    if (prbbi->fMask & RBBIM_CHILDSIZE)
        band.minChild = CSize(static_cast<int>(prbbi->cxMinChild), static_cast<int>(prbbi->cyMinChild));
    if ((prbbi->fMask & RBBIM_TEXT) && prbbi->lpText)
        band.text = prbbi->lpText;
    // New text or a new size shifts this child and the rows below, and a change of RBBS_HIDDEN
    // takes effect here too.
    PlaceBands();
    if (m_pDockSite)
        m_pDockSite->DelayRecalcLayout();
    return TRUE;
}

int CReBar::HeaderWidth(const Band& band) const
{
    int width = (band.style & RBBS_NOGRIPPER) ? 0 : kGripperWidth;
    if (!band.text.IsEmpty()) {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, user::GuiFont());
        SIZE size{};
        ::GetTextExtentPoint32(dc, band.text, band.text.GetLength(), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        width += size.cx + kBandGap;
    }
    return width;
}

CSize CReBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    int length = 0, thickness = 0;
    for (const Band& band : m_bands) {
        if (band.style & RBBS_HIDDEN)
            continue;
        // A band with a gripper, no text and a child of 200 by 22 needs 10 + 200 + 4 = 214 by 26.
        // The bar is as long as its longest band, while the heights add up.
        length = std::max(length, HeaderWidth(band) + static_cast<int>(band.minChild.cx) + 2 * kBandGap);
        thickness += band.minChild.cy + 2 * kBandGap;
    }
    if (bStretch)
        length = 32767;
    return bHorz ? CSize(length, thickness) : CSize(thickness, length);
}

void CReBar::PlaceBands()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int y = 0;
    for (const Band& band : m_bands) {
        bool hidden = (band.style & RBBS_HIDDEN) != 0;
        ::ShowWindow(band.child, hidden ? SW_HIDE : SW_SHOWNA);
        if (hidden)
            continue;
        int x = HeaderWidth(band) + kBandGap;
        // The child fills the row but does not shrink below its minimum. In a client 400 wide, a
        // child with a gripper and no text starts at 12 and gets 386; in a narrow client it runs
        // past the edge.
        int width = std::max(static_cast<int>(band.minChild.cx), static_cast<int>(client.Width()) - x - kBandGap);
        ::SetWindowPos(band.child, nullptr, x, y + kBandGap, width, band.minChild.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        y += band.minChild.cy + 2 * kBandGap;
    }
}

void CReBar::OnSize(UINT, int, int) { PlaceBands(); }


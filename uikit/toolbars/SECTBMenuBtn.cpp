#include "uikit/toolbars/SECTBMenuBtn.h"

#include <cctype>
#include <cstdint>

#include "platform/user/Paint.h"
#include "platform/gdi/SysColors.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECCustomToolBar.h"

const SECBtnClass SECTBMenuBtn::classSECTBMenuBtn{&SECCreateButton<SECTBMenuBtn>};

int SECMnemonicOf(const CString& text)
{
    const int amp = text.Find('&');
    if (amp < 0 || amp + 1 >= text.GetLength())
        return 0;
    return std::toupper(static_cast<unsigned char>(text[amp + 1]));
}

void SECSetMenuBtnData(DWORD (&data)[5], UINT nMenu, int nParam, LPCTSTR lpszText, DWORD dwExtra)
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(lpszText));
    data[0] = nMenu;
    data[1] = static_cast<DWORD>(nParam);
    data[2] = static_cast<DWORD>(address & 0xFFFFFFFFu);
    data[3] = dwExtra;
    data[4] = static_cast<DWORD>(address >> 32);
}

LPCTSTR SECMenuBtnDataText(const DWORD* pData)
{
    const std::uint64_t address = (static_cast<std::uint64_t>(pData[4]) << 32) | pData[2];
    return reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(address));
}

void SECTBMenuBtn::Init(SECCustomToolBar* pToolBar, const DWORD* pData)
{
    m_pToolBar = pToolBar;
    if (pData) {
        m_hMenu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(pData[0]));
        m_nParam = static_cast<int>(pData[1]);
        m_nExtra = static_cast<int>(pData[3]);
        LPCTSTR text = SECMenuBtnDataText(pData);
        m_strText = text ? text : "";
        UpdateMnemonic();
    }
    AdjustSize();
}

void SECTBMenuBtn::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText ? lpszText : "";
    UpdateMnemonic();
    AdjustSize();
}

void SECTBMenuBtn::UpdateMnemonic() { m_nMnemonic = SECMnemonicOf(m_strText); }

void SECTBMenuBtn::AdjustSize()
{
    if (!m_pToolBar)
        return;
    HFONT font = m_pToolBar->GetMenuFont() ? m_pToolBar->GetMenuFont() : m_pToolBar->GetFont();
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    RECT r{0, 0, 0, 0};
    ::DrawText(dc, m_strText, m_strText.GetLength(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP);
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    m_cx = (r.right - r.left) + 10;
    m_cy = (r.bottom - r.top) + 6;
    m_pToolBar->m_cxLargest = std::max(m_pToolBar->m_cxLargest, m_cx);
    m_pToolBar->m_cyLargest = std::max(m_pToolBar->m_cyLargest, m_cy);
}

BOOL SECTBMenuBtn::OnLButtonDown(int, int)
{
    if (m_nStyle & SEC_TBBS_DISABLED)
        return FALSE;
    m_nStyle |= SEC_TBBS_PRESSED;
    Invalidate();
    DropMenu();
    return FALSE;
}

void SECTBMenuBtn::DropMenu()
{
    if (m_pToolBar)
        m_pToolBar->TrackButtonMenu(this, m_hMenu, m_nParam);
}

void SECTBMenuBtn::DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy, int)
{
    CDC& dc = ctx.m_dcButton;
    dc.FillSolidRect(x, y, cx, cy, ::GetSysColor(COLOR_BTNFACE));
    int imageX = 0, imageY = 0;
    const int left = x, top = y;
    DrawClassicFrame(ctx, bNoFrame, x, y, cx, cy, imageX, imageY);
    const int shift = (m_nStyle & (SEC_TBBS_PRESSED | SEC_TBBS_CHECKED)) ? 1 : 0;
    CRect text(left + 4 + shift, top + 3 + shift, x + cx, y + cy);
    HFONT font = m_pToolBar ? (m_pToolBar->GetMenuFont() ? m_pToolBar->GetMenuFont() : m_pToolBar->GetFont()) : nullptr;
    HGDIOBJ old = font ? dc.SelectObject(font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_MENUTEXT));
    dc.DrawText(m_strText, m_strText.GetLength(), &text, DT_SINGLELINE);
    if (old)
        dc.SelectObject(old);
}

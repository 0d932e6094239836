/*
 * Makes a toolbar button out of a menu title: its size comes from its text, its face shows that
 * text instead of an image, and a press hands its menu to the toolbar for tracking. Setup data
 * travels as the address of a record split over two class data words, which Init joins again and
 * reads. Text, mnemonic and size belong together, so Init and SetText refresh the other two after
 * the text changes.
 */
#include "uikit/toolbars/SECTBMenuBtn.h"

#include <cctype>

#include "platform/user/Paint.h"
#include "platform/gdi/SysColors.h"
#include "uikit/toolbars/SECBtnDrawContext.h"
#include "uikit/toolbars/SECCustomToolBar.h"

const SECBtnClass SECTBMenuBtn::classSECTBMenuBtn{&SECCreateButton<SECTBMenuBtn>};

// Stores only the address, so the record has to live until Init has read it. An address of
// 0x123456789 becomes the words 0x23456789 and 0x1.
void SECSetMenuBtnInfo(DWORD* classData, const SECTBMenuBtnInfo* info)
{
    const auto address = reinterpret_cast<ULONG_PTR>(info);
    classData[0] = static_cast<DWORD>(address & 0xFFFFFFFFu);
    // Widened first, because shifting a 32-bit ULONG_PTR by 32 is undefined.
    classData[1] = static_cast<DWORD>(static_cast<unsigned long long>(address) >> 32);
}

const SECTBMenuBtnInfo* SECGetMenuBtnInfo(const DWORD* classData)
{
    if (!classData)
        return nullptr;
    const unsigned long long address = classData[0] | static_cast<unsigned long long>(classData[1]) << 32;
    return reinterpret_cast<const SECTBMenuBtnInfo*>(static_cast<ULONG_PTR>(address));
}

int SECMnemonicOf(const CString& text)
{
    const int amp = text.Find('&');
    if (amp < 0 || amp + 1 >= text.GetLength())
        return 0;
    // The cast keeps characters above 127 from reaching toupper as negative values, which is
    // undefined. "&File" gives 'F'.
    return std::toupper(static_cast<unsigned char>(text[amp + 1]));
}

void SECTBMenuBtn::Init(SECCustomToolBar* pToolBar, const DWORD* pData)
{
    m_pToolBar = pToolBar;
    // Null class data or a null address skips this block and keeps the defaults; the button is
    // still measured below.
    if (const SECTBMenuBtnInfo* info = SECGetMenuBtnInfo(pData)) {
        m_hMenu = info->hMenu;
        m_nParam = info->nParam;
        m_nExtra = info->nExtra;
        m_strText = info->lpszText ? info->lpszText : "";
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
    // The font has to be out of the DC before the DC is released.
    if (old)
        ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    // The margins leave room for the frame and for the text offset of 4 and 3 in DrawFace: text of
    // 30 by 13 gives a button of 40 by 19.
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
    // The text is placed from the corner as it was before the frame moved it: at (4, 3) normally,
    // and one pixel further right and down when pressed or checked.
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

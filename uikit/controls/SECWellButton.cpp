/*
 * Keeps the button's colour as the single entry of a palette and draws it beside a drop arrow. A
 * click goes through OnClicked to ShowPopup, which hands the pop-up the current colour and names
 * this button as its owner. SECWM_COLORCHANGED brings a choice back, while SECWM_OTHERCOLOR opens
 * the colour dialog; both end in OnColorChanged, which stores the colour, repaints and tells the
 * parent. SetColor on its own does not tell the parent.
 */
#include "uikit/controls/SECWellButton.h"

#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/Dialog.h"

IMPLEMENT_DYNAMIC(SECWellButton, SECOwnerDrawButton)

BEGIN_MESSAGE_MAP(SECWellButton, SECOwnerDrawButton)
    ON_MESSAGE(SECWM_COLORCHANGED, OnColorChanged)
    ON_MESSAGE(SECWM_OTHERCOLOR, OnOtherColor)
END_MESSAGE_MAP()

SECWellButton::SECWellButton() : m_popup(std::make_unique<SECPopupColorWell>()) { CreateDefaultPalette(); }

SECWellButton::~SECWellButton()
{
    // The pop-up goes before the button it reports to.
    if (m_popup && m_popup->GetSafeHwnd())
        m_popup->DestroyWindow();
    m_popup.reset();
    m_palette.DeleteObject();
}

void SECWellButton::CreateDefaultPalette()
{
    LOGPALETTE logical{0x300, 1, {PALETTEENTRY{0, 0, 0, 0}}};
    // A CPalette must let go of its old handle before it can take a new one.
    m_palette.DeleteObject();
    m_palette.CreatePalette(&logical);
}

void SECWellButton::SetColor(COLORREF colour)
{
    // Palettes cannot be edited in place here: entry 0 is set in a new one.
    LOGPALETTE logical{0x300, 1, {PALETTEENTRY{GetRValue(colour), GetGValue(colour), GetBValue(colour), 0}}};
    m_palette.DeleteObject();
    m_palette.CreatePalette(&logical);
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

COLORREF SECWellButton::GetColor() const
{
    PALETTEENTRY entry{};
    if (!m_palette.GetSafeHandle() || !m_palette.GetPaletteEntries(0, 1, &entry))
        return RGB(0, 0, 0);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

// A null pop-up is allowed and makes clicks do nothing. Do not pass the one already held: reset
// would delete it and keep the dangling pointer.
void SECWellButton::SetPopupWell(SECPopupColorWell* popup)
{
    if (m_popup && m_popup->GetSafeHwnd())
        m_popup->DestroyWindow();
    m_popup.reset(popup);
}

void SECWellButton::OnClicked()
{
    if (!m_popup || m_popup->IsActive())
        return;
    m_hot = false;
    ShowPopup();
}

void SECWellButton::ShowPopup()
{
    CRect buttonRect;
    GetWindowRect(&buttonRect);
    m_popup->Reset();
    if (!m_popup->CreatePopup(WS_VISIBLE, buttonRect, GetParent(), m_popupOtherButton))
        return;
    m_popup->SetColor(GetColor());
    m_popup->SetUsePaletteIndices(m_usePalette);
    m_popup->SetOwnerButton(this);
}

void SECWellButton::PrepareDC(CDC* screenDC, CDC* drawDC)
{
    if (!m_usePalette)
        return;
    m_savedScreenPalette = screenDC->SelectPalette(&m_palette, FALSE);
    screenDC->RealizePalette();
    // When both arguments are the same DC the palette is selected once; a second pass would save
    // this button's own palette as the one to restore. RestoreDC repeats the test.
    if (drawDC != screenDC) {
        m_savedDrawPalette = drawDC->SelectPalette(&m_palette, FALSE);
        drawDC->RealizePalette();
    }
}

void SECWellButton::RestoreDC(CDC* screenDC, CDC* drawDC)
{
    if (!m_usePalette)
        return;
    if (m_savedScreenPalette)
        screenDC->SelectPalette(m_savedScreenPalette, FALSE);
    if (drawDC != screenDC && m_savedDrawPalette)
        drawDC->SelectPalette(m_savedDrawPalette, FALSE);
    m_savedScreenPalette = m_savedDrawPalette = nullptr;
}

void SECWellButton::DrawFocusRect(CDC* dc, CRect rect)
{
    rect.DeflateRect(1, 1);
    dc->DrawFocusRect(&rect);
}

void SECWellButton::DrawFace(CDC* dc, LPDRAWITEMSTRUCT item, CRect rect)
{
    if (!((item->itemState & ODS_FOCUS) && !m_flat))
        rect.DeflateRect(1, 1);
    // The drop arrow: five pixels wide, three high.
    const int arrowLeft = rect.right - 7, arrowTop = rect.top + (rect.Height() - 3) / 2;
    // The rows are 5, 3 and 1 pixels wide. With rect at (0, 0)-(60, 20) they start at x 53, 54 and
    // 55 on y 8, 9 and 10, and the divider below takes x 50 and 51.
    for (int row = 0; row < 3; ++row)
        dc->FillSolidRect(arrowLeft + row, arrowTop + row, 5 - 2 * row, 1, RGB(0, 0, 0));
    dc->FillSolidRect(rect.right - 10, rect.top + 2, 1, rect.Height() - 4, m_colours.shadow);
    dc->FillSolidRect(rect.right - 9, rect.top + 2, 1, rect.Height() - 4, m_colours.highlight);
    // A disabled button keeps its arrow and divider but shows no colour.
    if (item->itemState & ODS_DISABLED)
        return;
    CRect swatch(rect.left + 3, rect.top + 2, rect.right - 13, rect.bottom - 2);
    dc->Draw3dRect(&swatch, RGB(0, 0, 0), RGB(0, 0, 0));
    swatch.DeflateRect(1, 1);
    // Palette-relative colours resolve to the palette's one entry on our true-colour surfaces.
    dc->FillSolidRect(&swatch, GetColor());
}

LRESULT SECWellButton::OnColorChanged(WPARAM, LPARAM lParam)
{
    const auto colour = static_cast<COLORREF>(lParam);
    SetColor(colour);
    RepaintNow();
    // The parent gets the control id in wParam and the colour in lParam, and has handled them
    // before this returns.
    if (CWnd* parent = GetParent())
        parent->SendMessage(SECWM_COLORCHANGED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(colour));
    return 0;
}

LRESULT SECWellButton::OnOtherColor(WPARAM, LPARAM)
{
    CColorDialog dialog(GetColor(), m_dialogFlags, this);
    dialog.m_cc.Flags |= m_dialogFlags;
    // The dialog writes through this pointer, so the caller's array must hold 16 colours and stay
    // alive while the button may use it.
    if (m_customColors)
        dialog.m_cc.lpCustColors = m_customColors;
    if (dialog.DoModal() == IDOK)
        OnColorChanged(0, static_cast<LPARAM>(dialog.GetColor()));
    return 0;
}

void DDX_WellButton(CDataExchange* pDX, SECWellButton& button, COLORREF& colour)
{
    if (pDX->m_bSaveAndValidate)
        colour = button.GetColor();
    else
        button.SetColor(colour);
}

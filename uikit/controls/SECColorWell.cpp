/*
 * Shows a grid of colours to pick from by mouse or keyboard, with an optional button that opens
 * the colour dialog. Create fixes the grid size, margins and window size in that order, then
 * builds a palette holding the cell colours plus one custom entry. Clicks, mouse tracking and keys
 * end in SelectCell, which moves the selection and sends the parent SECWM_COLORCHANGED, while
 * SetColor moves it silently. A colour outside the grid goes into the custom entry, whose cell
 * then appears below the grid beside the button. Painting takes the cell colours from the same
 * palette.
 */
#include "uikit/controls/SECColorWell.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"
#include "uikit/controls/ControlResources.h"
#include "uikit/controls/Theme.h"

IMPLEMENT_DYNAMIC(SECColorWell, CWnd)

namespace {

// The grid the well shows, cell index = column + row x 4.
constexpr std::array<COLORREF, 20> kGridColours = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
    RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
    RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
};

// The high bit of GetKeyState tells that the key is down; the low bit is only its toggle state.
bool ShiftDown() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

}  // namespace

BEGIN_MESSAGE_MAP(SECColorWell, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(SECOtherButton::kId, OnOtherButton)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

SECColorWell::SECColorWell()
{
    // The colours come first because the brush is made from the face colour.
    ReadSysColors();
    m_backgroundBrush.CreateSolidBrush(m_colours.face);
    Reset();
}

SECColorWell::~SECColorWell()
{
    if (m_otherButton && m_otherButton->GetSafeHwnd())
        m_otherButton->DestroyWindow();
}

void SECColorWell::ReadSysColors()
{
    m_colours = {::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE),
                 ::GetSysColor(COLOR_3DDKSHADOW),   ::GetSysColor(COLOR_3DLIGHT),   ::GetSysColor(COLOR_BTNFACE),
                 ::GetSysColor(COLOR_WINDOWFRAME)};
}

void SECColorWell::Reset()
{
    m_selectedColumn = m_selectedRow = 0;
    m_marginX = m_marginY = 2;
    m_hasFocus = m_trackMouse = m_hasOtherButton = m_customShown = m_usePaletteIndices = false;
    // The window goes before the object that wraps it is freed by the reset below.
    if (m_otherButton && m_otherButton->GetSafeHwnd())
        m_otherButton->DestroyWindow();
    m_otherButton.reset();
    m_palette.DeleteObject();
}

void SECColorWell::SetGridSize()
{
    m_columns = 4;
    m_rows = 5;
}

void SECColorWell::SetMargins(DWORD style)
{
    // A raised border takes two pixels more and a focus frame one more, so a well with both has a
    // margin of 5.
    const int margin = ((style & kRaisedBorder) ? 4 : 2) + (HasFocusFrame() ? 1 : 0);
    m_marginX = m_marginY = margin;
}

void SECColorWell::CalcWindowRect(CRect& out, CWnd* parent, int x, int y, BOOL inDialogUnits)
{
    // Only the top left corner matters here; right and bottom are recomputed from the grid at the
    // end.
    out.SetRect(x, y, x, y);
    // Cells are 10 x 10 dialog units, so they grow with the parent's font. This happens even when
    // x and y are given in pixels.
    CRect cell(0, 0, 10, 10);
    HWND parentWindow = parent ? parent->GetSafeHwnd() : nullptr;
    if (parentWindow && ::MapDialogRect(parentWindow, &cell)) {
        m_cellWidth = cell.Width();
        m_cellHeight = cell.Height();
        if (inDialogUnits)
            ::MapDialogRect(parentWindow, &out);
    } else {
        // Without a dialog to map through, the system base units serve: a horizontal unit is a
        // quarter of the base width, a vertical one an eighth of the base height. Base units of 8
        // x 16 give cells of 20 x 20 pixels.
        const LONG units = ::GetDialogBaseUnits();
        m_cellWidth = LOWORD(units) * 10 / 4;
        m_cellHeight = HIWORD(units) * 10 / 8;
        if (inDialogUnits)
            out.SetRect(x * LOWORD(units) / 4, y * HIWORD(units) / 8, x * LOWORD(units) / 4, y * HIWORD(units) / 8);
    }
    // Cells lie two pixels apart and the last one needs no gap after it. Four columns of 20 pixels
    // with margins of 2 make 4 + 4 x 22 - 2 = 90; five rows make 112.
    out.right = out.left + 2 * m_marginX + m_columns * (m_cellWidth + 2) - 2;
    out.bottom = out.top + 2 * m_marginY + m_rows * (m_cellHeight + 2) - 2;
    m_otherRowPitch = m_cellHeight + 2;
    // Room for the separator line and the button row. With 20-pixel cells and margins of 2 the
    // height grows from 112 to 140: the line takes 112 to 114, the button 116 to 138 and the
    // custom cell 117 to 137.
    if (m_hasOtherButton)
        out.bottom += m_cellHeight + 8;
}

BOOL SECColorWell::CreateCellPalette()
{
    const int cells = m_rows * m_columns;
    // LOGPALETTE already contains one entry, so this block holds cells + 1 of them: the grid and
    // the custom colour.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + static_cast<size_t>(cells) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(cells + 1);
    const int filled = std::min<int>(cells, static_cast<int>(kGridColours.size()));
    // The loop runs one past the grid on purpose, so the custom entry starts out black like any
    // cell beyond the colour table.
    for (int i = 0; i <= cells; ++i) {
        const COLORREF c = i < filled ? kGridColours[static_cast<size_t>(i)] : RGB(0, 0, 0);
        logical->palPalEntry[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
    }
    // Called before the palette is created, so entries changed there end up in it.
    CustomizePalette(logical->palPalEntry, cells, filled);
    m_palette.DeleteObject();
    return m_palette.CreatePalette(logical);
}

BOOL SECColorWell::Create(DWORD style, int x, int y, CWnd* parent, UINT id, BOOL inDialogUnits, BOOL withOtherButton,
                          LPVOID createParam)
{
    SetGridSize();
    // The custom cell sits below the last column, at column 3, row 5 in a 4 x 5 grid. Its palette
    // index is 20, not the 23 that column + row x 4 would give, so it is kept separately.
    m_customColumn = m_columns - 1;
    m_customRow = m_rows;
    m_customIndex = m_rows * m_columns;
    m_hasOtherButton = withOtherButton != FALSE;
    m_customShown = false;
    // CalcWindowRect reads the margins, the grid size and m_hasOtherButton, so all of them must be
    // set by now.
    SetMargins(style);
    CRect rect;
    CalcWindowRect(rect, parent, x, y, inDialogUnits);
    // The result may be ignored because GetCellColor falls back to the fixed table when there is
    // no palette.
    CreateCellPalette();

    // A pop-up owned by the parent is top-level; everything else is a child of it.
    DWORD windowStyle = style | WS_CLIPCHILDREN;
    if (!(style & WS_POPUP))
        windowStyle |= WS_CHILD;
    // For a child window the menu argument carries the control id; a pop-up would take it for a
    // real menu handle, so it gets null.
    HMENU menuOrId = (windowStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    if (!CreateEx(0, AfxRegisterWndClass(GetClassStyle()), "", windowStyle, rect.left, rect.top, rect.Width(),
                  rect.Height(), parent ? parent->GetSafeHwnd() : nullptr, menuOrId, createParam)) {
        m_palette.DeleteObject();
        return FALSE;
    }
    if (!m_hasOtherButton)
        return TRUE;

    uikit::LoadControlResources();
    CString caption;
    caption.LoadString(uikit::kOtherButtonCaption);
    CRect client;
    GetClientRect(&client);
    CRect buttonRect(m_marginX, 0, client.Width() - m_marginX, client.Height() - m_marginY);
    // The button spans the full width for now; SetColor shortens it once a custom cell has to be
    // shown.
    buttonRect.top = buttonRect.bottom - m_otherRowPitch;
    m_otherButton = std::make_unique<SECOtherButton>();
    if (!m_otherButton->Create(caption, WS_CHILD | WS_VISIBLE, buttonRect, this, SECOtherButton::kId)) {
        m_otherButton.reset();
        m_palette.DeleteObject();
        // The well's own window already exists here, so it must go as well for the call to fail as
        // a whole.
        DestroyWindow();
        return FALSE;
    }
    if (parent && parent->GetSafeHwnd())
        m_otherButton->SendMessage(WM_SETFONT, parent->SendMessage(WM_GETFONT));
    return TRUE;
}

COLORREF SECColorWell::GetCellColor(int column, int row) const
{
    const int index = IsCustomCell(column, row) ? m_customIndex : column + row * m_columns;
    PALETTEENTRY entry{};
    if (!m_palette.GetSafeHandle() || !m_palette.GetPaletteEntries(static_cast<UINT>(index), 1, &entry)) {
        // Without a usable palette, grid cells still get their standard colour, while the custom
        // cell and cells beyond the table read as black.
        if (index >= 0 && index < static_cast<int>(kGridColours.size()) && !IsCustomCell(column, row))
            return kGridColours[static_cast<size_t>(index)];
        return RGB(0, 0, 0);
    }
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

CRect SECColorWell::GetGridRect() const
{
    CRect r;
    GetClientRect(&r);
    r.DeflateRect(m_marginX, m_marginY);
    return r;
}

CRect SECColorWell::GetCellRect(CPoint origin, int column, int row) const
{
    CRect r;
    r.left = origin.x + column * (m_cellWidth + 2);
    r.right = r.left + m_cellWidth;
    r.top = origin.y + row * (m_cellHeight + 2);
    r.bottom = r.top + m_cellHeight;
    // Five extra pixels carry the custom cell past the separator line drawn under the grid.
    if (m_hasOtherButton && IsCustomCell(column, row))
        r.OffsetRect(0, 5);
    return r;
}

BOOL SECColorWell::HitTest(int x, int y, int& column, int& row) const
{
    // Cells are tested with the same rectangles that are drawn, so the gaps between them hit
    // nothing and leave column and row untouched.
    const CPoint origin = GetGridRect().TopLeft();
    const CPoint point(x, y);
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0; r < m_rows; ++r)
            if (GetCellRect(origin, c, r).PtInRect(point)) {
                column = c;
                row = r;
                return TRUE;
            }
    // The custom cell lies in row m_rows, which the loops above never reach.
    if (CustomAvailable() && GetCellRect(origin, m_customColumn, m_customRow).PtInRect(point)) {
        column = m_customColumn;
        row = m_customRow;
        return TRUE;
    }
    return FALSE;
}

void SECColorWell::InvalidateCell(int column, int row)
{
    if (!GetSafeHwnd())
        return;
    CRect r = GetCellRect(GetGridRect().TopLeft(), column, row);
    // The selection ring reaches one pixel outside the cell, so that pixel has to be repainted
    // too.
    r.InflateRect(1, 1);
    InvalidateRect(&r, FALSE);
}

void SECColorWell::MoveSelection(int column, int row)
{
    // Both the old and the new cell need repainting, and the old one must be invalidated before
    // its position is overwritten.
    InvalidateCell(m_selectedColumn, m_selectedRow);
    m_selectedColumn = column;
    m_selectedRow = row;
    InvalidateCell(column, row);
}

void SECColorWell::SelectCell(int column, int row, int how)
{
    MoveSelection(column, row);
    NotifyColorChange();
}

void SECColorWell::NotifyColorChange()
{
    CWnd* parent = GetParent();
    // SendMessage returns only after the parent has handled the change; it gets the control id and
    // the new colour.
    if (parent)
        parent->SendMessage(SECWM_COLORCHANGED, static_cast<WPARAM>(GetDlgCtrlID()), static_cast<LPARAM>(GetColor()));
}

void SECColorWell::SetColor(COLORREF colour)
{
    // Drops the high byte, where a COLORREF carries its palette flags, so that the comparison sees
    // plain RGB.
    const COLORREF rgb = colour & 0xFFFFFF;
    // Searches down each column in turn, so of two cells with the same colour the one further left
    // wins, then the higher one.
    for (int c = 0; c < m_columns; ++c)
        for (int r = 0; r < m_rows; ++r)
            if (GetCellColor(c, r) == rgb) {
                MoveSelection(c, r);
                return;
            }
    // An unknown colour leaves the selection as it was when there is no custom cell to hold it.
    if (!m_hasOtherButton || !m_palette.GetSafeHandle())
        return;
    SetCustomEntry(rgb);
    // The guard makes the button shrink only once; later custom colours just replace the entry.
    if (!m_customShown) {
        m_customShown = true;
        // The button gives up room at its right for the custom cell.
        if (m_otherButton && m_otherButton->GetSafeHwnd()) {
            CRect r;
            m_otherButton->GetWindowRect(&r);
            ScreenToClient(&r);
            r.right -= m_cellWidth + 2;
            m_otherButton->MoveWindow(&r);
        }
    }
    MoveSelection(m_customColumn, m_customRow);
}

void SECColorWell::SetCustomEntry(COLORREF rgb)
{
    // Palettes here cannot be edited in place: the custom entry is changed in a rebuilt copy.
    const int count = m_palette.GetEntryCount();
    std::vector<BYTE> block(sizeof(LOGPALETTE) + static_cast<size_t>(count) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(count);
    m_palette.GetPaletteEntries(0, static_cast<UINT>(count), logical->palPalEntry);
    if (m_customIndex >= 0 && m_customIndex < count)
        logical->palPalEntry[m_customIndex] = PALETTEENTRY{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
    // The entries were copied out above, and the old handle must be released before this object
    // can take a new one.
    m_palette.DeleteObject();
    m_palette.CreatePalette(logical);
}

void SECColorWell::FillCell(CDC* dc, const CRect& inside, int column, int row)
{
    // Palette-relative fills resolve to the palette's entry on our true-colour surfaces.
    dc->FillSolidRect(&inside, GetCellColor(column, row));
}

void SECColorWell::DrawCell(CDC* dc, CDC* paintDC, CPoint origin, int column, int row)
{
    CRect r = GetCellRect(origin, column, row);
    // Visibility is asked of the paint DC, because the memory DC knows nothing of the window's
    // update region.
    if (!paintDC->RectVisible(&r))
        return;
    // The themed frame is one pixel wide and the classic sunken edge two, so a 20-pixel cell shows
    // 18 or 16 pixels of colour.
    if (SECThemeVisualStylesActive()) {
        dc->Draw3dRect(&r, m_colours.frame, m_colours.frame);
        r.DeflateRect(1, 1);
    } else {
        dc->Draw3dRect(&r, m_colours.shadow, m_colours.highlight);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, m_colours.darkShadow, m_colours.light);
        r.DeflateRect(1, 1);
    }
    FillCell(dc, r, column, row);
}

void SECColorWell::DrawSelectedCell(CDC* dc, CDC* paintDC, CPoint origin, int column, int row)
{
    CRect r = GetCellRect(origin, column, row);
    r.InflateRect(1, 1);
    if (!paintDC->RectVisible(&r))
        return;
    // Black, white and black rings stand out against any cell colour. Starting one pixel outside a
    // 20-pixel cell, they shrink 22 pixels to 16, the same colour area as a classic cell.
    for (COLORREF c : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0)}) {
        dc->Draw3dRect(&r, c, c);
        r.DeflateRect(1, 1);
    }
    FillCell(dc, r, column, row);
}

void SECColorWell::DrawFocusFrame()
{
    if (!HasFocusFrame() || !GetSafeHwnd())
        return;
    CDC* dc = GetWindowDC();
    if (!dc)
        return;
    CRect r;
    GetClientRect(&r);
    // Losing the focus paints the frame over in the face colour, so no full repaint is needed.
    const COLORREF c = m_hasFocus ? m_colours.frame : m_colours.face;
    dc->Draw3dRect(&r, c, c);
    ReleaseDC(dc);
}

void SECColorWell::Paint(CDC& dc, CDC& paintDC)
{
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, m_colours.face);
    if (HasFocusFrame()) {
        if (m_hasFocus)
            dc.Draw3dRect(&r, m_colours.frame, m_colours.frame);
        // The frame's pixel is left free even without focus, so the raised border does not shift
        // when the focus comes and goes.
        r.DeflateRect(1, 1);
    }
    if (GetStyle() & kRaisedBorder) {
        dc.Draw3dRect(&r, m_colours.light, m_colours.darkShadow);
        CRect inner = r;
        inner.DeflateRect(1, 1);
        dc.Draw3dRect(&inner, m_colours.highlight, m_colours.shadow);
    }
    const CPoint origin = GetGridRect().TopLeft();
    for (int c = 0; c < m_columns; ++c)
        for (int row = 0; row < m_rows; ++row) {
            if (c == m_selectedColumn && row == m_selectedRow)
                DrawSelectedCell(&dc, &paintDC, origin, c, row);
            else
                DrawCell(&dc, &paintDC, origin, c, row);
        }
    if (!m_hasOtherButton)
        return;
    // The line starts right after the two-pixel gap below the last row and ends where the last
    // column ends.
    const int lineTop = origin.y + m_rows * (m_cellHeight + 2);
    const int width = m_columns * (m_cellWidth + 2) - 2;
    dc.Draw3dRect(origin.x, lineTop, width, 2, m_colours.shadow, RGB(255, 255, 255));
    if (!m_customShown)
        return;
    if (IsCustomCell(m_selectedColumn, m_selectedRow))
        DrawSelectedCell(&dc, &paintDC, origin, m_customColumn, m_customRow);
    else
        DrawCell(&dc, &paintDC, origin, m_customColumn, m_customRow);
}

void SECColorWell::OnPaint()
{
    CPaintDC paintDC(this);
    CPalette* oldPaintPalette = nullptr;
    // TRUE selects the palette as a background one, so realizing it does not take over the system
    // palette.
    if (m_usePaletteIndices && m_palette.GetSafeHandle()) {
        oldPaintPalette = paintDC.SelectPalette(&m_palette, TRUE);
        paintDC.RealizePalette();
    }
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    // Drawing goes through an off-screen bitmap to avoid flicker; if that cannot be made, the well
    // paints straight to the window.
    if (memory.CreateCompatibleDC(&paintDC) && bitmap.CreateCompatibleBitmap(&paintDC, client.Width(), client.Height())) {
        CBitmap* oldBitmap = memory.SelectObject(&bitmap);
        CPalette* oldPalette = m_palette.GetSafeHandle() ? memory.SelectPalette(&m_palette, FALSE) : nullptr;
        Paint(memory, paintDC);
        CRect clip;
        paintDC.GetClipBox(&clip);
        // Both surfaces share client coordinates, so the clip box serves as source and target
        // alike.
        paintDC.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, SRCCOPY);
        if (oldPalette)
            memory.SelectPalette(oldPalette, FALSE);
        // The bitmap has to leave the DC before both are destroyed, since GDI does not delete a
        // selected bitmap.
        memory.SelectObject(oldBitmap);
    } else {
        Paint(paintDC, paintDC);
    }
    if (oldPaintPalette)
        paintDC.SelectPalette(oldPaintPalette, TRUE);
}

// Paint fills the whole client area itself, so erasing first would only add flicker.
BOOL SECColorWell::OnEraseBkgnd(CDC*) { return TRUE; }

void SECColorWell::OnSetFocus(CWnd* pOldWnd)
{
    CWnd* other = m_otherButton.get();
    // Shift+Tab into the well should reach the button first, as it is the last stop inside. When
    // the focus comes from the button itself it stays here, or the two would pass it back and
    // forth.
    if (other && other->GetSafeHwnd() && ShiftDown() && (!pOldWnd || pOldWnd->GetSafeHwnd() != other->GetSafeHwnd())) {
        other->SetFocus();
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
    // DrawFocusFrame picks its colour from this flag, so it is set first.
    m_hasFocus = true;
    DrawFocusFrame();
}

void SECColorWell::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    m_hasFocus = false;
    DrawFocusFrame();
}

UINT SECColorWell::OnGetDlgCode()
{
    UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // Tab is claimed only with a button, when it has a stop inside the well to go to; otherwise
    // the dialog handles it.
    if (m_hasOtherButton)
        code |= DLGC_WANTTAB;
    return code;
}

// Works out the target cell for an arrow key and selects it, wrapping at the edges and passing
// through the custom cell when there is one. Tab moves the focus and selects nothing. False means
// the key was not used.
bool SECColorWell::Navigate(UINT key)
{
    const int lastColumn = m_columns - 1, lastRow = m_rows - 1;
    int c = m_selectedColumn, r = m_selectedRow;
    const bool onCustom = IsCustomCell(c, r);
    switch (key) {
    // Steps back in reading order: from column 0, row 2 to column 3, row 1. The first cell leads
    // to the custom cell or, without one, to the last grid cell.
    case VK_LEFT:
        if (onCustom)
            c = lastColumn, r = lastRow;
        else if (c > 0)
            --c;
        else if (r > 0)
            c = lastColumn, --r;
        else if (CustomAvailable())
            c = m_customColumn, r = m_customRow;
        else
            c = lastColumn, r = lastRow;
        break;
    case VK_RIGHT:
        if (onCustom)
            c = 0, r = 0;
        else if (c < lastColumn)
            ++c;
        else if (r < lastRow)
            c = 0, ++r;
        else if (CustomAvailable())
            c = m_customColumn, r = m_customRow;
        else
            c = 0, r = 0;
        break;
    // The custom row is m_rows, so the plain decrement already leads from the custom cell to the
    // last grid row.
    case VK_UP:
        if (r > 0)
            --r;
        else if (CustomAvailable() && c == m_customColumn)
            r = m_customRow;
        else
            r = lastRow;
        break;
    // The custom cell is reached only from the bottom of its own column; from there, as from the
    // bottom of other columns, Down returns to row 0.
    case VK_DOWN:
        if (!onCustom && r < lastRow)
            ++r;
        else if (!onCustom && c == m_customColumn && CustomAvailable())
            r = m_customRow;
        else
            r = 0;
        break;
    case VK_TAB:
        if (ShiftDown()) {
            if (CWnd* parent = GetParent())
                if (CWnd* previous = parent->GetNextDlgTabItem(this, TRUE))
                    previous->SetFocus();
        } else if (m_otherButton && m_otherButton->GetSafeHwnd()) {
            m_otherButton->SetFocus();
        }
        return true;
    default:
        return false;
    }
    SelectCell(c, r, kByKeyboard);
    return true;
}

void SECColorWell::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!Navigate(nChar))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void SECColorWell::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    int c = 0, r = 0;
    if (HitTest(point.x, point.y, c, r))
        SelectCell(c, r, kByChoice);
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void SECColorWell::OnMouseMove(UINT nFlags, CPoint point)
{
    int c = 0, r = 0;
    // Requiring a different cell keeps the parent from being notified on every small movement
    // within one.
    if (m_trackMouse && HitTest(point.x, point.y, c, r) && (c != m_selectedColumn || r != m_selectedRow))
        SelectCell(c, r, kByTracking);
    else
        CWnd::OnMouseMove(nFlags, point);
}

void SECColorWell::OnOtherButton()
{
    CColorDialog dialog(GetColor(), m_dialogFlags, this);
    dialog.m_cc.Flags |= m_dialogFlags;
    // The dialog both reads and writes this array, so custom colours mixed there remain for its
    // next opening.
    if (m_customColors)
        dialog.m_cc.lpCustColors = m_customColors;
    if (dialog.DoModal() != IDOK)
        return;
    // SetColor does not notify, so the parent is told separately. A picked colour that matches a
    // grid cell selects that cell instead of filling the custom one.
    SetColor(dialog.GetColor());
    NotifyColorChange();
}

void SECColorWell::OnSysColorChange()
{
    ReadSysColors();
    // The old brush must be released before the object can hold a new one.
    m_backgroundBrush.DeleteObject();
    m_backgroundBrush.CreateSolidBrush(m_colours.face);
    Invalidate();
}

HBRUSH SECColorWell::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor != CTLCOLOR_BTN)
        return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    pDC->SetBkColor(m_colours.face);
    // The well keeps ownership of the brush; Windows only borrows it to paint behind the button.
    return static_cast<HBRUSH>(m_backgroundBrush.m_hObject);
}

void DDX_ColorWell(CDataExchange* pDX, SECColorWell& well, COLORREF& colour)
{
    if (pDX->m_bSaveAndValidate)
        colour = well.GetColor();
    else
        well.SetColor(colour);
}

IMPLEMENT_DYNAMIC(SECOtherButton, CButton)

BEGIN_MESSAGE_MAP(SECOtherButton, CButton)
    ON_WM_GETDLGCODE()
    ON_WM_KEYDOWN()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

SECColorWell* SECOtherButton::Well() const { return dynamic_cast<SECColorWell*>(GetParent()); }

// Asks for Tab, which the dialog would otherwise consume before OnKeyDown could see it.
UINT SECOtherButton::OnGetDlgCode() { return DLGC_BUTTON | DLGC_WANTTAB; }

void SECOtherButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    SECColorWell* well = Well();
    if (auto* popup = dynamic_cast<SECPopupColorWell*>(well)) {
        // In a pop-up, Tab and the arrows hand the focus back to the grid. OnKillFocus makes an
        // exception for this move, so the pop-up stays open.
        if (nChar == VK_TAB || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP || nChar == VK_DOWN)
            popup->SetFocus();
        CButton::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (well && nChar == VK_TAB) {
        if (::GetKeyState(VK_SHIFT) & 0x8000) {
            // Shift is still down here; the well keeps the focus because it sees that it came from
            // this button.
            well->SetFocus();
        } else if (CWnd* dialog = well->GetParent()) {
            // The search starts at the well, not at this button, because the dialog's tab order
            // runs through the well.
            if (CWnd* next = dialog->GetNextDlgTabItem(well))
                next->SetFocus();
        }
        return;
    }
    CButton::OnKeyDown(nChar, nRepCnt, nFlags);
}

void SECOtherButton::OnKillFocus(CWnd* pNewWnd)
{
    CButton::OnKillFocus(pNewWnd);
    auto* popup = dynamic_cast<SECPopupColorWell*>(Well());
    // A pop-up closes once the focus leaves it altogether. A null window, as when another
    // application takes the focus, counts as leaving.
    if (popup && (!pNewWnd || pNewWnd->GetSafeHwnd() != popup->GetSafeHwnd()))
        popup->Close();
}

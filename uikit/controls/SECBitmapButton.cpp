/*
 * Draws a push button with a bitmap beside, above or below its caption, or with the bitmap alone.
 * The bitmap is loaded from a resource with its standard greys, black and white replaced by the
 * current system colours, so its name is kept for reloading when those colours change. LayoutImage
 * computes the image and text rectangles in client coordinates, and DrawFace and DrawFocusRect use
 * them later. It therefore has to run again after a change of size, margins or bitmap, and it
 * needs an existing window.
 */
#include "uikit/controls/SECBitmapButton.h"

#include <cstring>
#include <vector>

#include "platform/user/ResourceData.h"
#include "uikit/controls/Theme.h"

IMPLEMENT_DYNAMIC(SECBitmapButton, SECOwnerDrawButton)

BEGIN_MESSAGE_MAP(SECBitmapButton, SECOwnerDrawButton)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The system colour a table entry of a button bitmap stands for, or the entry itself.
RGBQUAD FollowSystemColour(RGBQUAD q)
{
    // Only exact matches are replaced: (192, 192, 192) becomes the button face colour, while (191,
    // 191, 191) stays.
    struct Swap {
        COLORREF entry;
        int colour;
    };
    static constexpr Swap kSwaps[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                      {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                      {RGB(192, 192, 192), COLOR_BTNFACE},
                                      {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    const COLORREF rgb = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    for (const Swap& s : kSwaps)
        if (rgb == s.entry) {
            const COLORREF c = ::GetSysColor(s.colour);
            return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
    return q;
}

}  // namespace

// The target bitmap is replaced only at the very end, so after a failure it still holds its former
// picture.
bool SECLoadSysColorBitmap(CBitmap& bitmap, LPCTSTR resourceName)
{
    HRSRC resource = ::FindResource(nullptr, resourceName, RT_BITMAP);
    HGLOBAL loaded = resource ? ::LoadResource(nullptr, resource) : nullptr;
    const auto* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!bytes)
        return false;
    const size_t size = ::SizeofResource(nullptr, resource);
    // The header is copied out once the resource is known to be long enough, and the checks below
    // use the copy.
    BITMAPINFOHEADER header{};
    if (size < sizeof header)
        return false;
    std::memcpy(&header, bytes, sizeof header);
    const int bits = header.biBitCount;
    // A negative height marks rows stored from the top down. The positive value is used for sizes,
    // while the header keeps its sign for StretchDIBits.
    const int width = header.biWidth, height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // The limit of 0x4000 keeps stride times height at no more than 2^30 bytes, so the size check
    // below cannot overflow.
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000 || header.biSize < sizeof header ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return false;
    // A colour count of zero means a full table, for example 16 entries at 4 bits. From 16 bits
    // upwards no table is read.
    const size_t tableEntries = bits > 15 ? 0 : (header.biClrUsed ? header.biClrUsed : (size_t{1} << bits));
    // Also caps the table at 256 entries, the room reserved for it in info.
    if (tableEntries > (size_t{1} << (bits > 15 ? 0 : bits)))
        return false;
    // Rows are padded to 4 bytes: 10 pixels at 4 bits are 40 bits, which round up to 64 bits or 8
    // bytes.
    const size_t stride = ((static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    const size_t tableOffset = header.biSize;
    const size_t bitsOffset = tableOffset + tableEntries * sizeof(RGBQUAD);
    if (size < bitsOffset + stride * static_cast<size_t>(height))
        return false;

    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    std::memcpy(info.data(), &header, sizeof header);
    // The table is written directly after a header of the basic size, so biSize must say so even
    // if the resource has a longer header.
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biSize = sizeof header;
    for (size_t i = 0; i < tableEntries; ++i) {
        RGBQUAD q;
        std::memcpy(&q, bytes + tableOffset + i * sizeof q, sizeof q);
        q = FollowSystemColour(q);
        std::memcpy(info.data() + sizeof header + i * sizeof q, &q, sizeof q);
    }

    CDC screen;
    // The CDC only borrows the screen context. It is detached again for ReleaseDC, as the
    // destructor would otherwise delete it.
    screen.Attach(::GetDC(nullptr));
    CDC memory;
    CBitmap made;
    // The bitmap is made from the screen context because a new memory context holds a monochrome
    // bitmap and would yield another.
    const bool ok = memory.CreateCompatibleDC(&screen) && made.CreateCompatibleBitmap(&screen, width, height);
    if (ok) {
        CBitmap* old = memory.SelectObject(&made);
        ::StretchDIBits(memory.GetSafeHdc(), 0, 0, width, height, 0, 0, width, height, bytes + bitsOffset,
                        reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
        // The bitmap is deselected before it is handed over, since a bitmap can be selected into
        // only one device context at a time.
        memory.SelectObject(old);
    }
    ::ReleaseDC(nullptr, screen.Detach());
    if (!ok)
        return false;
    bitmap.DeleteObject();
    bitmap.Attach(made.Detach());
    return true;
}

SECBitmapButton::~SECBitmapButton() { m_bitmap.DeleteObject(); }

// A resource name is either a small number packed into the pointer or a real string. The string is
// copied, so the caller's buffer need not outlive the call.
void SECBitmapButton::KeepName(LPCTSTR name)
{
    m_nameIsId = IS_INTRESOURCE(name);
    m_nameId = m_nameIsId ? static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)) : 0;
    m_name = m_nameIsId ? CString() : CString(name);
}

bool SECBitmapButton::LoadImage() { return SECLoadSysColorBitmap(m_bitmap, Name()); }

BOOL SECBitmapButton::AttachBitmap(UINT id, int imageStyle, LPCTSTR bitmapName, CWnd* parent, DWORD defaultFlag)
{
    KeepName(bitmapName);
    m_imageStyle = imageStyle;
    // The image is loaded before the control is attached, so a missing bitmap leaves the control
    // untouched.
    if (!LoadImage())
        return FALSE;
    if (!AttachButton(id, parent, defaultFlag))
        return FALSE;
    ModifyStyle(0, BS_OWNERDRAW);
    LayoutImage();
    return TRUE;
}

BOOL SECBitmapButton::AttachBitmap(UINT id, int imageStyle, UINT bitmapId, CWnd* parent, DWORD defaultFlag)
{
    return AttachBitmap(id, imageStyle, MAKEINTRESOURCE(bitmapId), parent, defaultFlag);
}

BOOL SECBitmapButton::CreateWithBitmap(LPCTSTR caption, DWORD style, int imageStyle, LPCTSTR bitmapName,
                                       const RECT& rect, CWnd* parent, UINT id, DWORD defaultFlag)
{
    KeepName(bitmapName);
    m_imageStyle = imageStyle;
    if (!LoadImage())
        return FALSE;
    if (!Create(caption, style, rect, parent, id, defaultFlag))
        return FALSE;
    LayoutImage();
    return TRUE;
}

BOOL SECBitmapButton::CreateWithBitmap(LPCTSTR caption, DWORD style, int imageStyle, UINT bitmapId, const RECT& rect,
                                       CWnd* parent, UINT id, DWORD defaultFlag)
{
    return CreateWithBitmap(caption, style, imageStyle, MAKEINTRESOURCE(bitmapId), rect, parent, id, defaultFlag);
}

BOOL SECBitmapButton::SetBitmap(LPCTSTR bitmapName)
{
    // The old name is saved because LoadImage works from the stored one. After a failure it is put
    // back, so a later colour change reloads the picture still shown.
    const CString oldName = m_name;
    const UINT oldId = m_nameId;
    const bool oldIsId = m_nameIsId;
    KeepName(bitmapName);
    if (!LoadImage()) {
        m_name = oldName;
        m_nameId = oldId;
        m_nameIsId = oldIsId;
        LoadImage();
        return FALSE;
    }
    LayoutImage();
    if (GetSafeHwnd())
        Invalidate();
    return TRUE;
}

CSize SECBitmapButton::BitmapSize() const
{
    BITMAP bm{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&bm))
        return CSize(0, 0);
    return CSize(bm.bmWidth, bm.bmHeight);
}

void SECBitmapButton::LayoutImage()
{
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    const CSize image = BitmapSize();
    // Three pixels are held back at the right and bottom. With a client area of 100 by 40, a 16 by
    // 16 image on the left and a margin of 4, the image lies at (4, 10)-(20, 26) and the text runs
    // from 21 to 97.
    const int W = client.right - 3, H = client.bottom - 3;
    const int centreX = (W - image.cx) / 2, centreY = (H - image.cy) / 2;
    CRect imageRect(0, 0, image.cx, image.cy);
    CRect textRect(0, 0, W, H);
    switch (m_imageStyle) {
    case kImageLeft:
        imageRect.OffsetRect(m_marginX, centreY);
        textRect.left = imageRect.right + 1;
        break;
    case kImageRight:
        imageRect.OffsetRect(W - m_marginX - image.cx, centreY);
        textRect.right = imageRect.left - 1;
        break;
    case kImageAbove:
        imageRect.OffsetRect(centreX, m_marginY);
        textRect.top = imageRect.bottom + 1;
        break;
    case kImageBelow:
        imageRect.OffsetRect(centreX, H - m_marginY - image.cy);
        textRect.bottom = imageRect.top - 1;
        break;
    case kImageOnly:
        imageRect.OffsetRect(centreX, centreY);
        textRect.SetRectEmpty();
        break;
    default:
        // An unknown image style keeps the previous rectangles.
        return;
    }
    const CRect bounds(0, 0, W, H);
    // Parts beyond the usable area are cut off; a rectangle entirely outside becomes empty.
    m_imageRect.IntersectRect(&imageRect, &bounds);
    m_textRect.IntersectRect(&textRect, &bounds);
}

void SECBitmapButton::SetMargins(int x, int y)
{
    m_marginX = x;
    m_marginY = y;
    LayoutImage();
    if (GetSafeHwnd())
        Invalidate();
}

CFont* SECBitmapButton::CaptionFont() const
{
    if (CFont* font = GetFont())
        return font;
    // A window that was never given a font reports none, so the stock GUI font stands in. Stock
    // objects need no deleting.
    return CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
}

CSize SECBitmapButton::CaptionExtent(CDC* dc) const
{
    CString caption;
    GetWindowText(caption);
    CRect r(0, 0, 0, 0);
    CFont* old = dc->SelectObject(CaptionFont());
    // DT_CALCRECT only measures; nothing is drawn.
    dc->DrawText(caption, &r, DT_CALCRECT | DT_SINGLELINE);
    dc->SelectObject(old);
    return r.Size();
}

// Picture and caption share this answer, so they move together by one pixel up and left on a
// focused classic button.
bool SECBitmapButton::OffsetFace(LPDRAWITEMSTRUCT item) const
{
    return (item->itemState & ODS_FOCUS) && !m_flat && !SECThemeVisualStylesActive();
}

void SECBitmapButton::DrawFace(CDC* dc, LPDRAWITEMSTRUCT item, CRect rect)
{
    if (!m_bitmap.GetSafeHandle() || m_imageRect.right < m_imageRect.left || m_imageRect.bottom < m_imageRect.top)
        return;
    const CPoint shift = OffsetFace(item) ? CPoint(-1, -1) : CPoint(0, 0);
    const CPoint at = rect.TopLeft() + m_imageRect.TopLeft() + shift;
    const CSize image = BitmapSize();
    CDC memory;
    if (memory.CreateCompatibleDC(dc)) {
        CBitmap* old = memory.SelectObject(&m_bitmap);
        // With visual styles, pixels in the face colour are skipped so that the themed background
        // shows through. Otherwise the bitmap is copied whole.
        if (SECThemeVisualStylesActive())
            dc->TransparentBlt(at.x, at.y, image.cx, image.cy, &memory, 0, 0, image.cx, image.cy, m_colours.face);
        else
            dc->BitBlt(at.x, at.y, image.cx, image.cy, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    if (m_imageStyle == kImageOnly)
        return;
    CString caption;
    GetWindowText(caption);
    CRect text = m_textRect;
    text.OffsetRect(rect.TopLeft() + shift);
    CFont* old = dc->SelectObject(CaptionFont());
    dc->SetBkColor(m_colours.face);
    dc->SetBkMode(TRANSPARENT);
    // Grey text for a disabled button is chosen here only under visual styles.
    const bool greyed = SECThemeVisualStylesActive() && (item->itemState & ODS_DISABLED);
    dc->SetTextColor(greyed ? m_colours.shadow : ::GetSysColor(COLOR_BTNTEXT));
    dc->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SelectObject(old);
}

void SECBitmapButton::DrawFocusRect(CDC* dc, CRect rect)
{
    CRect focus;
    if (m_imageStyle == kImageOnly) {
        focus = m_imageRect;
        focus.OffsetRect(rect.TopLeft());
        focus.InflateRect(3, 3);
    } else {
        const CSize text = CaptionExtent(dc);
        CRect area = m_textRect;
        area.OffsetRect(rect.TopLeft());
        // In a text area 76 wide with a caption of 40, the rectangle runs from 17 to 61 relative
        // to the area, slightly wider than the text.
        focus.left = area.left + (area.Width() - text.cx) / 2 - 1;
        focus.right = focus.left + text.cx + 4;
        focus.top = area.top + (area.Height() - text.cy) / 2;
        focus.bottom = focus.top + text.cy;
    }
    CRect client;
    GetClientRect(&client);
    client.DeflateRect(4, 4);
    // Keeps the rectangle at least 4 pixels inside the client edge, even when the caption is
    // longer than the button.
    focus.IntersectRect(&focus, &client);
    // Windows draws this rectangle by XOR, so a second call with the same values erases it.
    dc->DrawFocusRect(&focus);
}

void SECBitmapButton::SizeToContent()
{
    const CSize image = BitmapSize();
    CSize text(0, 0);
    if (m_imageStyle != kImageOnly)
        if (CDC* dc = GetDC()) {
            text = CaptionExtent(dc);
            ReleaseDC(dc);
        }
    CSize content;
    if (m_imageStyle == kImageLeft || m_imageStyle == kImageRight)
        content = CSize(image.cx + text.cx + 5, std::max(image.cy, text.cy));
    else
        content = CSize(std::max(image.cx, text.cx), image.cy + text.cy + 5);
    // The added 3 matches the pixels LayoutImage holds back. A 16 by 16 image left of a 40 by 13
    // caption with margins of 4 gives 72 by 27. The resulting size message runs LayoutImage again.
    SetWindowPos(nullptr, 0, 0, content.cx + 2 * m_marginX + 3, content.cy + 2 * m_marginY + 3,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void SECBitmapButton::OnSysColorChange()
{
    // The system colours were written into the pixels at load time, so a repaint alone would show
    // the old ones.
    LoadImage();
    SECOwnerDrawButton::OnSysColorChange();
}

void SECBitmapButton::OnSize(UINT nType, int cx, int cy)
{
    SECOwnerDrawButton::OnSize(nType, cx, cy);
    LayoutImage();
}

void SECBitmapButton::OnDestroy()
{
    // The picture is released with the window; the destructor covers a button whose window never
    // existed, and a second deletion does nothing.
    m_bitmap.DeleteObject();
    SECOwnerDrawButton::OnDestroy();
}

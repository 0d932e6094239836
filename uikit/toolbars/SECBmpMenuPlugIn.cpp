/*
 * Turns popup menu items into owner-drawn ones with a small image beside the text. When a popup
 * opens, PreparePopup gives each plain item a record, owned by m_menus and referenced from the
 * item's data; measuring, drawing and mnemonic handling find it again through FromItemData and
 * leave items without one alone. Idle processing drops records whose menu or item is gone, and the
 * destructor turns remaining items back into strings. Each handler first marks its message
 * unhandled, so the frame sees it too unless measuring or a mnemonic match claims it.
 */
#include "uikit/toolbars/SECBmpMenuPlugIn.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/gdi/Gdi.h"
#include "platform/user/System.h"
#include "uikit/controls/BitmapDrawing.h"
#include "uikit/controls/Theme.h"
#include "uikit/docking/SECSystemData.h"
#include "uikit/toolbars/SECBmpMgr.h"

IMPLEMENT_DYNAMIC(SECBmpMenuPlugIn, SECWndPlugIn)

BEGIN_MESSAGE_MAP(SECBmpMenuPlugIn, SECWndPlugIn)
    ON_MESSAGE(WM_MEASUREITEM, OnMeasureItemMessage)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItemMessage)
    ON_MESSAGE(WM_MENUCHAR, OnMenuCharMessage)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupMessage)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_WININICHANGE, OnWinIniChange)
    ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
END_MESSAGE_MAP()

namespace {

constexpr UINT kCheckMarkBitmap = 20525;
// These have the values of the ODS_ flags and are tested against DRAWITEMSTRUCT::itemState.
constexpr UINT kSelected = 0x1, kDisabled = 0x4, kChecked = 0x8, kDefault = 0x20;
constexpr DWORD kRopEmboss = 0x00B8074A;  // paint the brush where the mask is black
constexpr DWORD kRopDither = 0x00E20746;  // paint the brush where the mask is white

// System commands such as SC_CLOSE (0xF060) lie in this range; PreparePopup leaves their items as
// the system draws them.
bool isSystemCommand(UINT id)
{
    return id >= 0xF000 && id <= 0xFEFF;
}

// "&Open" gives 'O' and "Cu&t" gives 'T'. The result is 0 when there is no ampersand or nothing
// follows it.
int mnemonicOf(const CString& text)
{
    const std::string s = static_cast<const char*>(text);
    const auto amp = s.find('&');
    if (amp == std::string::npos || amp + 1 >= s.size())
        return 0;
    return std::toupper(static_cast<unsigned char>(s[amp + 1]));
}

// The 16 x 15 radio dot: white, with a round dot of black in rows 4 to 8.
HBITMAP createRadioDot()
{
    // One word per row, all ones for white. Pixel x is bit 0x8000 >> x, so clearing x = 7 and 8
    // turns 0xFFFF into 0xFE7F.
    std::array<WORD, 15> rows{};
    rows.fill(0xFFFF);
    auto black = [&](int row, int from, int to) {
        for (int x = from; x <= to; ++x)
            rows[static_cast<size_t>(row)] &= static_cast<WORD>(~(0x8000 >> x));
    };
    black(4, 7, 8);
    black(8, 7, 8);
    for (int row = 5; row <= 7; ++row)
        black(row, 6, 9);
    // Monochrome rows are word-aligned and most significant bit first.
    std::array<BYTE, 30> bits{};
    // Splitting by shifts gives the same byte order on any machine: 0xFE7F is stored as FE, then
    // 7F.
    for (size_t r = 0; r < rows.size(); ++r) {
        bits[2 * r] = static_cast<BYTE>(rows[r] >> 8);
        bits[2 * r + 1] = static_cast<BYTE>(rows[r] & 0xFF);
    }
    return ::CreateBitmap(16, 15, 1, 1, bits.data());
}

// A memory DC with a bitmap selected, both released by scope.
class MemoryDC {
public:
    // m_dc is declared before m_old, so the DC exists when the bitmap is selected into it. The
    // bitmap stays the caller's; the destructor only deselects it, which must happen before the
    // caller deletes it.
    MemoryDC(HDC like, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(like)), m_old(::SelectObject(m_dc, bitmap)) {}
    ~MemoryDC()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    // A copy would delete the same DC twice.
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

CString itemText(HMENU menu, int position)
{
    // Asks twice: without a buffer the call only reports the length in cch, then the text is
    // fetched into cch + 1 characters to hold the terminating null. "Open" reports 4 and gets a
    // buffer of 5.
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_STRING;
    ::GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &mi);
    std::string text(mi.cch + 1u, '\0');
    mi.dwTypeData = text.data();
    mi.cch = static_cast<UINT>(text.size());
    ::GetMenuItemInfo(menu, static_cast<UINT>(position), TRUE, &mi);
    return text.c_str();
}

SIZE bitmapSize(HBITMAP bitmap)
{
    // Zeroed, so a handle that GetObject rejects yields a size of 0 by 0.
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

} // namespace

SECBmpMenuPlugIn::SECBmpMenuPlugIn(BOOL radioDot) : m_bRadioDot(radioDot)
{
    CacheColours();
    if (m_bRadioDot) {
        m_hRadioDot = createRadioDot();
        // Falls back to a system bitmap when the dot cannot be created.
        if (m_hRadioDot == nullptr)
            m_hRadioDot = GdiLoadBitmap(OBM_MNARROW, TRUE);
    }
    // Let go with Release rather than delete, because SetBmpMgr may put a shared manager in its
    // place.
    m_pBmpMgr = new SECBmpMgr;
    m_pBmpMgr->KeepSmallImages(TRUE);
}

SECBmpMenuPlugIn::~SECBmpMenuPlugIn()
{
    // Items of menus that still exist become plain strings again, so no item keeps a freed record.
    for (auto& [menu, info] : m_menus) {
        // The map may still name menus destroyed since the last clean-up.
        if (!::IsMenu(menu))
            continue;
        const int count = ::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFO mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID;
            if (!::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mi) || !(mi.fType & MFT_OWNERDRAW) ||
                IsForeign(mi.wID))
                continue;
            SECBmpMenuItemInfo* record = SECBmpMenuItemInfo::FromItemData(mi.dwItemData);
            if (record == nullptr)
                continue;
            // dwItemData stays 0 while MIIM_DATA is set, so the same call restores the text and
            // removes the pointer to the record.
            MENUITEMINFO plain{};
            plain.cbSize = sizeof plain;
            plain.fMask = MIIM_TYPE | MIIM_DATA;
            plain.fType = mi.fType & ~MFT_OWNERDRAW;
            plain.dwTypeData = const_cast<LPSTR>(static_cast<LPCSTR>(record->m_strText));
            ::SetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &plain);
        }
    }
    // Frees the records, so it has to follow the loop, which still reads their text.
    m_menus.clear();
    if (m_pBmpMgr != nullptr)
        m_pBmpMgr->Release();
    if (m_hDitherBrush != nullptr)
        ::DeleteObject(m_hDitherBrush);
    // The dot is this plug-in's own; no other menu code refers to it.
    if (m_hRadioDot != nullptr)
        ::DeleteObject(m_hRadioDot);
}

// Drawing uses these copies, so they must be refreshed when the system colours change;
// OnSysColorChange does that.
void SECBmpMenuPlugIn::CacheColours()
{
    m_face = ::GetSysColor(COLOR_BTNFACE);
    m_highlightButton = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    m_shadow = ::GetSysColor(COLOR_BTNSHADOW);
    m_highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    m_menu = ::GetSysColor(COLOR_MENU);
    m_grey = ::GetSysColor(COLOR_GRAYTEXT);
    m_highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_menuText = ::GetSysColor(COLOR_MENUTEXT);
}

void SECBmpMenuPlugIn::SetBmpMgr(SECBmpMgr* manager)
{
    // Ignoring null keeps m_pBmpMgr usable for the methods that call it without a test.
    if (manager == nullptr || manager == m_pBmpMgr)
        return;
    // The new manager is referenced before the old one is released. It must also be told to keep
    // small images, as the constructor did for the first one, since menus are drawn from those.
    manager->AddRef();
    if (m_pBmpMgr != nullptr)
        m_pBmpMgr->Release();
    m_pBmpMgr = manager;
    m_pBmpMgr->KeepSmallImages(TRUE);
}

BOOL SECBmpMenuPlugIn::LoadToolBarBitmap(LPCTSTR resource)
{
    return m_pBmpMgr->LoadToolBarResource(resource, nullptr, TRUE);
}

BOOL SECBmpMenuPlugIn::AddBitmap(LPCTSTR resource, const UINT* ids, int count)
{
    return m_pBmpMgr->AddBitmapResource(resource, nullptr, ids, count, TRUE);
}

BOOL SECBmpMenuPlugIn::AddBitmapHandle(HBITMAP bitmap, const UINT* ids, int count)
{
    return m_pBmpMgr->AddBitmap(bitmap, nullptr, ids, count);
}

// Null until the menu has been opened once as a popup. The result belongs to m_menus and is valid
// only until CleanUpMenus drops the entry.
const SECBmpMenuPlugIn::SECBmpMenuInfo* SECBmpMenuPlugIn::FindMenu(HMENU menu) const
{
    const auto found = m_menus.find(menu);
    return found == m_menus.end() ? nullptr : found->second.get();
}

void SECBmpMenuPlugIn::OnInitMenuPopup(HMENU menu, LPARAM lParam)
{
    OnInitMenuPopupMessage(reinterpret_cast<WPARAM>(menu), lParam);
}

LRESULT SECBmpMenuPlugIn::OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    auto menu = reinterpret_cast<HMENU>(wParam);
    // The high word of lParam is nonzero for the window menu, which is left alone.
    if (menu != nullptr && HIWORD(lParam) == 0)
        PreparePopup(menu);
    return 0;
}

// Runs at each opening but converts only items that are not yet owner-drawn, so earlier records
// stay in use and items added since then get their own.
void SECBmpMenuPlugIn::PreparePopup(HMENU menu)
{
    auto& slot = m_menus[menu];
    if (!slot) {
        slot = std::make_unique<SECBmpMenuInfo>();
        slot->hMenu = menu;
    }
    SECBmpMenuInfo& info = *slot;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
        if (!::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mi))
            continue;
        // An item that opens a submenu has no command of its own and counts as 0.
        const UINT id = mi.hSubMenu != nullptr ? 0 : mi.wID;
        if ((mi.fType & (MFT_BITMAP | MFT_OWNERDRAW)) || isSystemCommand(id) || IsForeign(id)) {
            // An owner-drawn item without a record of ours belongs to someone else for good.
            const bool ours = std::any_of(info.items.begin(), info.items.end(), [&](const auto& record) {
                // FromItemData gives null for data that is no record, and no stored record is
                // null, so such items never match.
                return record.get() == SECBmpMenuItemInfo::FromItemData(mi.dwItemData);
            });
            if ((mi.fType & MFT_OWNERDRAW) && !IsForeign(id) && !ours)
                m_foreign.insert(id);
            continue;
        }
        if (mi.fType & MFT_SEPARATOR)
            continue;
        // The record copies text, mnemonic and default state now, because the later handlers work
        // from the record and not from the menu string.
        auto record = std::make_unique<SECBmpMenuItemInfo>();
        record->m_nCmdID = static_cast<int>(id);
        record->m_strText = itemText(menu, i);
        record->m_nMnemonic = mnemonicOf(record->m_strText);
        record->m_bDefault = (mi.fState & MFS_DEFAULT) != 0;
        MENUITEMINFO owner{};
        owner.cbSize = sizeof owner;
        owner.fMask = MIIM_TYPE | MIIM_DATA;
        owner.fType = mi.fType | MFT_OWNERDRAW;
        // The vector holds unique_ptrs, so this address stays valid when items grows.
        owner.dwItemData = reinterpret_cast<ULONG_PTR>(record.get());
        // If the menu refuses the change, the record is freed at the end of this pass and the item
        // stays a plain string.
        if (::SetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &owner))
            info.items.push_back(std::move(record));
    }
}

BOOL SECBmpMenuPlugIn::CreateMenuFont()
{
    // Made on first use and kept. OnWinIniChange deletes the font, so the next call here reads the
    // new metrics.
    if (m_menuFont.GetSafeHandle() != nullptr)
        return TRUE;
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return FALSE;
    return m_menuFont.CreateFontIndirect(&metrics.lfMenuFont);
}

BOOL SECBmpMenuPlugIn::CreateBoldMenuFont()
{
    if (m_boldMenuFont.GetSafeHandle() != nullptr)
        return TRUE;
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof metrics;
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return FALSE;
    metrics.lfMenuFont.lfWeight = FW_BOLD;
    return m_boldMenuFont.CreateFontIndirect(&metrics.lfMenuFont);
}

LRESULT SECBmpMenuPlugIn::OnMeasureItemMessage(WPARAM, LPARAM lParam)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure == nullptr || measure->CtlType != ODT_MENU || IsForeign(measure->itemID))
        return 0;
    const SECBmpMenuItemInfo* record = SECBmpMenuItemInfo::FromItemData(measure->itemData);
    if (record == nullptr)
        return 0;
    const BOOL bold = record->m_bDefault;
    // Without a font nothing can be measured, so the message stays unhandled.
    if (bold ? !CreateBoldMenuFont() : !CreateMenuFont())
        return 0;
    // The message brings no DC, so the text is measured on the screen with the same font that
    // drawing will use.
    HDC screen = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(screen, bold ? static_cast<HFONT>(m_boldMenuFont) : static_cast<HFONT>(m_menuFont));
    RECT text{0, 0, 0, 0};
    ::DrawText(screen, record->m_strText, -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(screen, old);
    ::ReleaseDC(nullptr, screen);
    const SIZE image = m_pBmpMgr->GetSmallImageSize();
    // The 30 covers what drawing takes besides text and image: 4 around the image, 1 for the
    // column, 1 left of the text and 23 on the right make 29. Text 80 wide with a 16 wide image
    // gives 126.
    measure->itemWidth = static_cast<UINT>(text.right - text.left + image.cx + 30);
    // The image needs two pixels above and below, as in DrawImageCell; the highest of image,
    // system menu row and text decides.
    measure->itemHeight = static_cast<UINT>(
        std::max({static_cast<int>(image.cy + 4), ::GetSystemMetrics(SM_CYMENU), static_cast<int>(text.bottom - text.top)}));
    SetMessageHandled(TRUE);
    return TRUE;
}

// Picks the bitmap for an item without an image: its own unchecked or checked bitmap first, then
// the radio dot, then a loaded check mark. own is TRUE only for a mark loaded here, which the
// caller must delete; the others belong to the item or the plug-in. The result may be null.
HBITMAP SECBmpMenuPlugIn::CheckMarkFor(const DRAWITEMSTRUCT& item, BOOL& own)
{
    own = FALSE;
    // For menu items hwndItem holds the menu handle, and the item is looked up by command id, not
    // by position.
    MENUITEMINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_CHECKMARKS | MIIM_TYPE;
    ::GetMenuItemInfo(reinterpret_cast<HMENU>(item.hwndItem), item.itemID, FALSE, &mi);
    if (!(item.itemState & kChecked))
        return mi.hbmpUnchecked;
    if (mi.hbmpChecked != nullptr)
        return mi.hbmpChecked;
    if ((mi.fType & MFT_RADIOCHECK) && m_hRadioDot != nullptr)
        return m_hRadioDot;
    own = TRUE;
    if (m_bRadioDot) {
        if (HBITMAP mark = GdiLoadBitmap(kCheckMarkBitmap, FALSE))
            return mark;
    }
    return GdiLoadBitmap(OBM_CHECK, TRUE);
}

LRESULT SECBmpMenuPlugIn::OnDrawItemMessage(WPARAM, LPARAM lParam)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->CtlType != ODT_MENU || !::IsMenu(reinterpret_cast<HMENU>(item->hwndItem)) ||
        IsForeign(item->itemID))
        return 0;
    const SECBmpMenuItemInfo* record = SECBmpMenuItemInfo::FromItemData(item->itemData);
    if (record == nullptr)
        return 0;
    const std::string whole = static_cast<const char*>(record->m_strText);
    // "Open\tCtrl+O" splits into "Open" and "Ctrl+O". Without a tab, substr up to npos keeps the
    // whole text and the accelerator stays empty.
    const auto tab = whole.find('\t');
    const CString text = whole.substr(0, tab).c_str();
    const CString accelerator = tab == std::string::npos ? CString() : CString(whole.substr(tab + 1).c_str());

    HDC dc = item->hDC;
    const BOOL bold = (item->itemState & kDefault) || record->m_bDefault;
    if (bold)
        CreateBoldMenuFont();
    else
        CreateMenuFont();
    const CFont& font = bold ? m_boldMenuFont : m_menuFont;
    // If the font could not be made, the item is drawn with whatever font the DC already has.
    HGDIOBJ oldFont = font.GetSafeHandle() ? ::SelectObject(dc, font.GetSafeHandle()) : nullptr;

    // A copy whose left edge moves right as the parts are drawn: past the image cell, past the
    // column, then to the text.
    RECT rect = item->rcItem;
    HBITMAP bitmap = nullptr;
    int index = -1;
    const bool hasImage = m_pBmpMgr->GetBitmap(item->itemID, bitmap, index, TRUE) && bitmap != nullptr && index >= 0;
    if (hasImage) {
        const SIZE image = m_pBmpMgr->GetSmallImageSize();
        DrawImageCell(*item, dc, rect, bitmap, index, image.cx, image.cy);
    } else {
        BOOL own = FALSE;
        HBITMAP mark = CheckMarkFor(*item, own);
        const SIZE size = mark != nullptr ? bitmapSize(mark) : SIZE{0, 0};
        // A mark is treated as a strip of one image, index 0; -1 makes DrawImageCell only fill the
        // cell.
        DrawImageCell(*item, dc, rect, mark, mark != nullptr ? 0 : -1, size.cx, size.cy);
        // Deleted only after drawing, and only when CheckMarkFor handed over ownership.
        if (own && mark != nullptr)
            ::DeleteObject(mark);
    }
    // Without visual styles a one-pixel column separates cell and text. Beside an image it keeps
    // the menu colour even when selected, because the cell is not highlighted then either.
    if (!SECThemeVisualStylesActive()) {
        const bool lit = (item->itemState & kSelected) && !hasImage;
        HBRUSH column = ::CreateSolidBrush(lit ? m_highlight : m_menu);
        RECT line{rect.left, rect.top, rect.left + 1, rect.bottom};
        ::FillRect(dc, &line, column);
        ::DeleteObject(column);
        rect.left += 1;
    }
    DrawItemText(*item, dc, rect, text, accelerator);
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);
    return TRUE;
}

void SECBmpMenuPlugIn::DrawItemText(const DRAWITEMSTRUCT& item, HDC dc, RECT rect, const CString& text,
                                    const CString& accelerator)
{
    const bool selected = (item.itemState & kSelected) != 0;
    const bool disabled = (item.itemState & kDisabled) != 0;
    const COLORREF back = selected ? m_highlight : m_menu;
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
    ::SetBkColor(dc, back);
    // One pixel of space on the left, and 23 on the right that keep the accelerator away from the
    // edge; the background above was filled at full width first.
    rect.left += 1;
    rect.right -= 23;
    ::SetBkMode(dc, TRANSPARENT);
    auto draw = [&](RECT r, COLORREF colour) {
        ::SetTextColor(dc, colour);
        ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
        if (!accelerator.IsEmpty())
            ::DrawText(dc, accelerator, -1, &r, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    };
    // Etched look: a light copy one pixel down and right, then the shadow copy over it, so the
    // order matters. On the highlight a disabled item is drawn once in flat grey.
    if (disabled && !selected) {
        draw({rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1}, m_highlightButton);
        draw(rect, m_shadow);
    } else {
        draw(rect, disabled ? m_grey : selected ? m_highlightText : m_menuText);
    }
}

void SECBmpMenuPlugIn::DrawImageCell(const DRAWITEMSTRUCT& item, HDC dc, RECT& rect, HBITMAP bitmap, int index,
                                     int width, int height)
{
    const bool selected = (item.itemState & kSelected) != 0;
    const bool disabled = (item.itemState & kDisabled) != 0;
    const bool checked = (item.itemState & kChecked) != 0;
    const bool themed = SECThemeVisualStylesActive();
    // The width comes from the manager's small images, not from the bitmap passed in, so texts
    // line up whatever the size of a check mark. Images 16 wide give a cell of 20.
    RECT cell{rect.left, rect.top, rect.left + m_pBmpMgr->GetSmallImageSize().cx + 4, rect.bottom};
    // Set before the early return below, so the caller's rect has moved past the cell on every
    // path.
    rect.left = cell.right;
    auto fill = [&](const RECT& r, COLORREF colour) {
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    };
    if (index < 0 || bitmap == nullptr) {
        fill(cell, selected ? m_highlight : m_menu);
        return;
    }
    fill(cell, themed && selected ? m_highlight : m_menu);
    // Centres the image frame vertically: in a row 22 high, an image 16 high needs 20, leaving 2
    // spare, so the cell moves down by 1.
    const int spare = (cell.bottom - cell.top) - (height + 4);
    cell.top += spare / 2;
    cell.bottom = cell.top + height + 4;
    if (!themed) {
        // Checked wins over selected, so a checked item stays sunken under the highlight; a
        // disabled one is never raised.
        if (checked)
            ::DrawEdge(dc, &cell, BDR_SUNKENOUTER, BF_RECT);
        else if (selected && !disabled)
            ::DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
    }
    const int x = cell.left + 2;
    const int y = cell.top + 2;
    MemoryDC image(dc, bitmap);
    // Images lie side by side in the strip: index 2 at width 16 starts at 32.
    const int srcX = index * width;
    if (disabled) {
        DrawDisabledImage(dc, x, y, width, height, image, srcX);
        return;
    }
    // The top left pixel of the whole strip names the transparent colour for every image in it.
    SECDrawTransparentBitmap(dc, x, y, width, height, image, srcX, 0, width, height, ::GetPixel(image, 0, 0));
    if (checked && !selected)
        DrawCheckedImage(dc, x, y, width, height, image, srcX);
}

// Builds a monochrome mask that is white where the image has the button face or button highlight
// colour and black elsewhere. On success the mask bitmap is selected into mask, and the caller
// must select oldBitmap back and delete maskBitmap; on failure nothing is left to undo.
BOOL SECBmpMenuPlugIn::CreateImageMask(HDC source, HDC mask, HBITMAP& maskBitmap, HBITMAP& oldBitmap, int width,
                                       int height, int srcX)
{
    maskBitmap = ::CreateBitmap(width, height, 1, 1, nullptr);
    if (maskBitmap == nullptr)
        return FALSE;
    oldBitmap = static_cast<HBITMAP>(::SelectObject(mask, maskBitmap));
    ::PatBlt(mask, 0, 0, width, height, WHITENESS);
    // Copying colour to monochrome turns pixels of the source's background colour white and all
    // others black. The first pass finds the face colour; the second, with SRCPAINT, adds the
    // highlight colour by OR.
    const COLORREF oldBack = ::SetBkColor(source, m_face);
    ::BitBlt(mask, 0, 0, width, height, source, srcX, 0, SRCCOPY);
    ::SetBkColor(source, m_highlightButton);
    ::BitBlt(mask, 0, 0, width, height, source, srcX, 0, SRCPAINT);
    ::SetBkColor(source, oldBack);
    return TRUE;
}

void SECBmpMenuPlugIn::DrawDisabledImage(HDC dc, int x, int y, int width, int height, HDC image, int srcX)
{
    HDC mask = ::CreateCompatibleDC(dc);
    HBITMAP maskBitmap = nullptr, old = nullptr;
    if (CreateImageMask(image, mask, maskBitmap, old, width, height, srcX)) {
        // A monochrome source takes the target's text colour for 0 bits and its background colour
        // for 1 bits. Black and white here keep the mask exact, which the raster operation depends
        // on.
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        // The light copy goes down first, one pixel right and below, and the shadow copy then
        // covers it, as for disabled text.
        HBRUSH light = ::CreateSolidBrush(m_highlightButton);
        HGDIOBJ oldBrush = ::SelectObject(dc, light);
        ::BitBlt(dc, x + 1, y + 1, width, height, mask, 0, 0, kRopEmboss);
        HBRUSH dark = ::CreateSolidBrush(m_shadow);
        ::SelectObject(dc, dark);
        ::BitBlt(dc, x, y, width, height, mask, 0, 0, kRopEmboss);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(light);
        ::DeleteObject(dark);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
        ::SelectObject(mask, old);
        ::DeleteObject(maskBitmap);
    }
    ::DeleteDC(mask);
}

// Runs after the image is drawn and paints the dither pattern over its face and highlight pixels,
// leaving the shape itself untouched.
void SECBmpMenuPlugIn::DrawCheckedImage(HDC dc, int x, int y, int width, int height, HDC image, int srcX)
{
    if (SECThemeVisualStylesActive())
        return;
    // Made on first need and kept until the system colours change or the plug-in goes.
    if (m_hDitherBrush == nullptr)
        m_hDitherBrush = SECCreateDitherBrush();
    if (m_hDitherBrush == nullptr)
        return;
    HDC mask = ::CreateCompatibleDC(dc);
    HBITMAP maskBitmap = nullptr, old = nullptr;
    if (CreateImageMask(image, mask, maskBitmap, old, width, height, srcX)) {
        const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
        HGDIOBJ oldBrush = ::SelectObject(dc, m_hDitherBrush);
        ::BitBlt(dc, x, y, width, height, mask, 0, 0, kRopDither);
        ::SelectObject(dc, oldBrush);
        ::SetTextColor(dc, oldText);
        ::SetBkColor(dc, oldBack);
        ::SelectObject(mask, old);
        ::DeleteObject(maskBitmap);
    }
    ::DeleteDC(mask);
}

LRESULT SECBmpMenuPlugIn::OnMenuCharMessage(WPARAM wParam, LPARAM lParam)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    const int key = std::toupper(static_cast<unsigned char>(LOWORD(wParam)));
    auto menu = reinterpret_cast<HMENU>(lParam);
    std::vector<int> matches;
    // Staying at -1 when nothing is highlighted makes the search below start at the first match.
    int highlighted = -1;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFO mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_TYPE | MIIM_DATA | MIIM_STATE | MIIM_ID;
        if (!::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mi))
            continue;
        if (mi.fState & MFS_HILITE)
            highlighted = i;
        const SECBmpMenuItemInfo* record = SECBmpMenuItemInfo::FromItemData(mi.dwItemData);
        if ((mi.fType & MFT_OWNERDRAW) && record != nullptr && !IsForeign(mi.wID) && record->m_nMnemonic == key)
            matches.push_back(i);
    }
    // With no match the message stays unhandled, so the frame can deal with the key.
    if (matches.empty())
        return 0;
    SetMessageHandled(TRUE);
    // A unique mnemonic runs the item at once; shared ones only move the highlight, so the user
    // can choose.
    if (matches.size() == 1)
        return MAKELRESULT(matches.front(), MNC_EXECUTE);
    // Goes on to the next match below the highlight and wraps around: with matches 1, 4 and 6,
    // highlight 4 leads to 6 and highlight 6 back to 1.
    const auto next = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > highlighted; });
    return MAKELRESULT(next != matches.end() ? *next : matches.front(), MNC_SELECT);
}

void SECBmpMenuPlugIn::CleanUpMenus()
{
    for (auto it = m_menus.begin(); it != m_menus.end();) {
        if (!::IsMenu(it->first)) {
            // erase returns the next entry, so the loop must not advance again.
            it = m_menus.erase(it);
            continue;
        }
        // Collects the records that items still point to. A null from FromItemData may get in,
        // which is harmless because no stored record is null.
        std::set<const SECBmpMenuItemInfo*> current;
        const int count = ::GetMenuItemCount(it->first);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFO mi{};
            mi.cbSize = sizeof mi;
            mi.fMask = MIIM_TYPE | MIIM_DATA | MIIM_ID;
            if (::GetMenuItemInfo(it->first, static_cast<UINT>(i), TRUE, &mi) && (mi.fType & MFT_OWNERDRAW) &&
                !IsForeign(mi.wID))
                current.insert(SECBmpMenuItemInfo::FromItemData(mi.dwItemData));
        }
        // What no item refers to any longer, for instance after an item was removed or its data
        // replaced, is freed here.
        std::erase_if(it->second->items, [&](const auto& record) { return current.count(record.get()) == 0; });
        ++it;
    }
}

LRESULT SECBmpMenuPlugIn::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    CleanUpMenus();
    return 0;
}

LRESULT SECBmpMenuPlugIn::OnWinIniChange(WPARAM, LPARAM)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    // Deleting the fonts is enough: the next measuring or drawing makes them again from the new
    // metrics.
    m_menuFont.DeleteObject();
    m_boldMenuFont.DeleteObject();
    m_pBmpMgr->ReloadBitmaps(TRUE);
    // Done before the loop, so it visits only menus that still exist and records still in use.
    CleanUpMenus();
    // Setting each item plain and back makes the system measure it again.
    for (auto& [menu, info] : m_menus) {
        for (const auto& record : info->items) {
            const int count = ::GetMenuItemCount(menu);
            for (int i = 0; i < count; ++i) {
                MENUITEMINFO mi{};
                mi.cbSize = sizeof mi;
                mi.fMask = MIIM_TYPE | MIIM_DATA;
                // The item is found by its record's address, since positions may have changed
                // since the popup was prepared.
                if (!::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mi) ||
                    mi.dwItemData != reinterpret_cast<ULONG_PTR>(record.get()))
                    continue;
                MENUITEMINFO change{};
                change.cbSize = sizeof change;
                change.fMask = MIIM_TYPE;
                change.fType = mi.fType & ~MFT_OWNERDRAW;
                // The empty string is only a stopgap: the visible text lives in the record, and
                // the second call restores the owner-drawn type and the record's address.
                change.dwTypeData = const_cast<LPSTR>("");
                ::SetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &change);
                change.fMask = MIIM_TYPE | MIIM_DATA;
                change.fType = mi.fType;
                change.dwTypeData = nullptr;
                change.dwItemData = mi.dwItemData;
                ::SetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &change);
            }
        }
    }
    return 0;
}

LRESULT SECBmpMenuPlugIn::OnSysColorChange(WPARAM, LPARAM)
{
    SetMessageHandled(FALSE); // the frame goes on with its own processing
    CacheColours();
    // The next checked image makes the brush again; leaving the member null is what triggers that
    // in DrawCheckedImage.
    if (m_hDitherBrush != nullptr) {
        ::DeleteObject(m_hDitherBrush);
        m_hDitherBrush = nullptr;
    }
    m_pBmpMgr->ReloadBitmaps(TRUE);
    return 0;
}

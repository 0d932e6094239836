/*
 * Maps command ids to a cell in a toolbar strip and keeps each strip's small and large bitmaps in
 * step with the current mode. Strips come from resources or from the caller's handles; both ways
 * end in registerBitmap, which records the ids and lets RefreshBitmap load what the mode needs.
 * Mode changes and reloads go through RefreshBitmap too, so it alone decides which size is held.
 * The image sizes must be set before a large strip is stretched from a small one, because they
 * give the cell widths.
 */
#include "uikit/toolbars/SECBmpMgr.h"

#include <cstring>

#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/Paint.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"
#include "uikit/controls/SECBitmapButton.h"

IMPLEMENT_DYNAMIC(SECBmpMgr, CObject)

SECResourceName::SECResourceName(LPCTSTR name)
{
    if (!name)
        return;
    // Must come before the text copy: an integer id is a small number cast to a pointer, and
    // reading it as a string would fault.
    if (IS_INTRESOURCE(name)) {
        m_isId = true;
        m_id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return;
    }
    m_name = name;
}

LPCTSTR SECResourceName::Get() const
{
    if (m_isId)
        return MAKEINTRESOURCE(m_id);
    return m_name.empty() ? nullptr : m_name.c_str();
}

namespace {

// The index counts 16-bit words, low byte first: bytes 10 01 (hex) give 0x0110. Reading by bytes
// needs no alignment.
WORD wordAt(const BYTE* data, size_t index)
{
    return static_cast<WORD>(data[2 * index] | data[2 * index + 1] << 8);
}

// Clearing the handle matters as much as freeing it: RefreshBitmap takes null to mean that the
// strip must be loaded.
void deleteBitmap(HBITMAP& bitmap)
{
    if (bitmap)
        ::DeleteObject(bitmap);
    bitmap = nullptr;
}

}  // namespace

BOOL SECParseToolBarRecord(const BYTE* data, size_t size, std::vector<UINT>& ids, int& width, int& height,
                           BOOL keepSeparators)
{
    constexpr size_t kHeaderWords = 4;
    if (!data || size < kHeaderWords * 2)
        return FALSE;
    const size_t count = wordAt(data, 3);
    // The size check above keeps this subtraction from wrapping. Three ids need 14 bytes; with 13,
    // 13 / 2 - 4 = 2 is less than 3 and the record is refused before any output is changed.
    if (size / 2 - kHeaderWords < count)
        return FALSE;
    width = wordAt(data, 1);
    height = wordAt(data, 2);
    ids.clear();
    ids.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const UINT id = wordAt(data, kHeaderWords + i);
        // Separators have no cell in the strip, so dropping them makes the position in ids the
        // image index: 10, 0, 11 becomes 10, 11, and 11 gets image 1.
        if (id != 0 || keepSeparators)
            ids.push_back(id);
    }
    return TRUE;
}

BOOL SECReadToolBarResource(LPCTSTR resource, std::vector<UINT>& ids, int& width, int& height, BOOL keepSeparators)
{
    HRSRC found = ::FindResource(nullptr, resource, RT_TOOLBAR);
    HGLOBAL loaded = found ? ::LoadResource(nullptr, found) : nullptr;
    const auto* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!data)
        return FALSE;
    return SECParseToolBarRecord(data, ::SizeofResource(nullptr, found), ids, width, height, keepSeparators);
}

SECBmpMgr::~SECBmpMgr()
{
    // Handles passed to AddBitmap stay the caller's, so only the ones loaded or stretched here are
    // deleted.
    for (auto& info : m_bitmaps) {
        if (!info->smallSupplied)
            deleteBitmap(info->hSmall);
        if (!info->largeSupplied)
            deleteBitmap(info->hLarge);
    }
}

void SECBmpMgr::Release()
{
    // The count starts at 1 for the creator, so the object must come from new and must not be
    // touched by a caller that gave up its reference.
    if (--m_refCount == 0)
        delete this;
}

void SECBmpMgr::UseSmallImages(BOOL small)
{
    // Negating both sides compares truth values, so any nonzero BOOL counts as TRUE.
    if (!small == !m_smallMode)
        return;
    m_smallMode = small ? TRUE : FALSE;
    ReloadBitmaps(TRUE);
}

void SECBmpMgr::KeepSmallImages(BOOL keep)
{
    if (!keep == !m_keepSmall)
        return;
    m_keepSmall = keep ? TRUE : FALSE;
    // Without a forced reload, bitmaps still wanted stay as they are; in large mode this only
    // loads or drops the small strips.
    ReloadBitmaps(FALSE);
}

BOOL SECBmpMgr::ReloadBitmaps(BOOL reload)
{
    for (auto& info : m_bitmaps)
        RefreshBitmap(info.get(), reload);
    return TRUE;
}

BOOL SECBmpMgr::GetBitmap(UINT id, HBITMAP& bitmap, int& imageIndex, BOOL small) const
{
    auto it = m_items.find(id);
    if (it == m_items.end())
        return FALSE;
    const BmpInfo& info = *m_bitmaps[static_cast<size_t>(it->second.bitmapIndex)];
    // The handle can be null although the result is TRUE: in large mode the small strips from
    // resources are held only after KeepSmallImages(TRUE).
    bitmap = (small || m_smallMode) ? info.hSmall : info.hLarge;
    imageIndex = it->second.imageIndex;
    return TRUE;
}

const SECBmpMgr::BmpInfo* SECBmpMgr::GetBitmapInfo(int index) const
{
    if (index < 0 || index >= GetBitmapCount())
        return nullptr;
    return m_bitmaps[static_cast<size_t>(index)].get();
}

BOOL SECBmpMgr::LoadToolBarResource(LPCTSTR smallResource, LPCTSTR largeResource, BOOL mapColours)
{
    std::vector<UINT> ids;
    int width = 0, height = 0;
    if (!SECReadToolBarResource(smallResource, ids, width, height, FALSE))
        return FALSE;
    // Only the first toolbar sets the image sizes; later ones share them. The ids of the large
    // resource are read but not used, so both strips must follow the small one's order.
    const bool first = m_bitmaps.empty();
    if (first)
        SetSmallImageSize(width, height);
    if (largeResource && first) {
        std::vector<UINT> largeIds;
        int largeWidth = 0, largeHeight = 0;
        if (!SECReadToolBarResource(largeResource, largeIds, largeWidth, largeHeight, FALSE))
            return FALSE;
        SetLargeImageSize(largeWidth, largeHeight);
    }
    return AddBitmapResource(smallResource, largeResource, ids.data(), static_cast<int>(ids.size()), mapColours);
}

BOOL SECBmpMgr::AddBitmapResource(LPCTSTR smallResource, LPCTSTR largeResource, const UINT* ids, int count,
                                  BOOL mapColours)
{
    auto info = std::make_unique<BmpInfo>();
    info->smallResource = SECResourceName(smallResource);
    info->largeResource = SECResourceName(largeResource);
    info->mapColours = mapColours;
    return registerBitmap(std::move(info), ids, count);
}

BOOL SECBmpMgr::AddBitmap(HBITMAP smallBitmap, HBITMAP largeBitmap, const UINT* ids, int count)
{
    auto info = std::make_unique<BmpInfo>();
    info->hSmall = smallBitmap;
    info->hLarge = largeBitmap;
    info->smallSupplied = smallBitmap != nullptr;
    info->largeSupplied = largeBitmap != nullptr;
    info->mapColours = FALSE;
    return registerBitmap(std::move(info), ids, count);
}

BOOL SECBmpMgr::registerBitmap(std::unique_ptr<BmpInfo> info, const UINT* ids, int count)
{
    const int bitmapIndex = GetBitmapCount();
    info->imageCount = count > 0 ? count : 0;
    // try_emplace keeps an earlier entry, so a command found in two strips shows the image of the
    // one added first.
    for (int i = 0; ids && i < count; ++i)
        m_items.try_emplace(ids[i], BmpItem{bitmapIndex, i});
    // The pointer is taken before the move and stays good, since the vector holds pointers to the
    // records. If loading fails, the record and its ids remain, and a later ReloadBitmaps tries
    // again.
    BmpInfo* record = info.get();
    m_bitmaps.push_back(std::move(info));
    return RefreshBitmap(record, TRUE);
}

BOOL SECBmpMgr::RefreshBitmap(BmpInfo* info, BOOL reload)
{
    if (!info->smallSupplied && (m_smallMode || m_keepSmall)) {
        if (m_smallMode && !m_keepSmall && !info->largeSupplied)
            deleteBitmap(info->hLarge);
        if (reload)
            deleteBitmap(info->hSmall);
        if (!info->hSmall && !LoadSmallBitmap(info))
            return FALSE;
    }
    if (info->largeSupplied || m_smallMode)
        return TRUE;
    // The small strip goes before the large one is made; when stretching needs it, LoadLargeBitmap
    // loads it again for the moment.
    if (!m_keepSmall && !info->smallSupplied)
        deleteBitmap(info->hSmall);
    if (reload)
        deleteBitmap(info->hLarge);
    if (!info->hLarge)
        return LoadLargeBitmap(info);
    return TRUE;
}

HBITMAP SECBmpMgr::loadResource(const SECResourceName& name, BOOL mapColours) const
{
    if (!mapColours)
        return ::LoadBitmap(nullptr, name.Get());
    CBitmap bitmap;
    if (!SECLoadSysColorBitmap(bitmap, name.Get()))
        return nullptr;
    // Detach hands the handle to the caller; otherwise the CBitmap destructor would delete it on
    // return.
    return static_cast<HBITMAP>(bitmap.Detach());
}

BOOL SECBmpMgr::LoadSmallBitmap(BmpInfo* info)
{
    if (info->smallSupplied)
        return TRUE;
    info->hSmall = loadResource(info->smallResource, info->mapColours);
    return info->hSmall != nullptr;
}

BOOL SECBmpMgr::LoadLargeBitmap(BmpInfo* info)
{
    if (info->largeSupplied)
        return TRUE;
    if (!info->largeResource.IsEmpty()) {
        info->hLarge = loadResource(info->largeResource, info->mapColours);
        return info->hLarge != nullptr;
    }
    // A small strip loaded just for stretching is deleted again at the end, so the state
    // RefreshBitmap chose is kept.
    const bool borrowed = info->hSmall == nullptr;
    if (borrowed && !LoadSmallBitmap(info))
        return FALSE;
    BOOL ok = FALSE;
    HDC screen = ::GetDC(nullptr);
    HDC src = ::CreateCompatibleDC(screen);
    HDC dst = ::CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap and would give a
    // monochrome strip.
    HBITMAP large = (src && dst) ? ::CreateCompatibleBitmap(screen, m_largeSize.cx * info->imageCount, m_largeSize.cy)
                                 : nullptr;
    if (large) {
        HGDIOBJ oldSrc = ::SelectObject(src, info->hSmall);
        HGDIOBJ oldDst = ::SelectObject(dst, large);
        // Cells are stretched one by one to land on exact cell borders: with sizes 16 x 15 and 22
        // x 24, image 1 goes from x = 16 to x = 22.
        for (int i = 0; i < info->imageCount; ++i)
            ::StretchBlt(dst, i * m_largeSize.cx, 0, m_largeSize.cx, m_largeSize.cy, src, i * m_smallSize.cx, 0,
                         m_smallSize.cx, m_smallSize.cy, SRCCOPY);
        ::SelectObject(src, oldSrc);
        ::SelectObject(dst, oldDst);
        info->hLarge = large;
        ok = TRUE;
    }
    if (dst)
        ::DeleteDC(dst);
    if (src)
        ::DeleteDC(src);
    ::ReleaseDC(nullptr, screen);
    if (borrowed && !info->smallSupplied)
        deleteBitmap(info->hSmall);
    return ok;
}

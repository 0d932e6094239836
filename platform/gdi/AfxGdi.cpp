/*
 * Implements the out-of-line part of the drawing-object wrappers: ownership of the handle, the
 * per-thread cache of borrowed wrappers, bitmap loading with a built-in fallback, and the creation
 * calls that need a device context. Created handles go through Attach, which releases the old
 * handle and takes the new one, and the destructor releases what is left. The creating
 * constructors turn a failed creation into a thrown CResourceException, while the Create methods
 * report it as FALSE. Wrappers made by TempObject borrow their handle instead, so the cache clears
 * them before they are destroyed.
 */
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>

IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNCREATE(CPen, CGdiObject)
IMPLEMENT_DYNCREATE(CBrush, CGdiObject)
IMPLEMENT_DYNCREATE(CFont, CGdiObject)
IMPLEMENT_DYNCREATE(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CRgn, CGdiObject)
IMPLEMENT_DYNCREATE(CPalette, CGdiObject)

CString CResourceException::GetErrorText() const { return CString("A system resource could not be created."); }

void AfxThrowResourceException() { throw new CResourceException; }

namespace {

// Null until GdiSetBitmapLoader is called; GdiLoadBitmap tests it before each use.
GdiBitmapLoader gLoader = nullptr;

// Wrappers handed out by FromHandle: they only borrow the handle.
struct TempObjects {
    using Key = std::pair<HGDIOBJ, CRuntimeClass*>;
    // The class is part of the key because one handle may be asked for as a CGdiObject and as a
    // CPen, and each needs a wrapper of its own type.
    std::map<Key, std::unique_ptr<CGdiObject>> objects;
    // The last ones handed out, all searched: drawing selects the same few pens and brushes again
    // and again.
    static constexpr size_t kRecent = 8;
    // Unused slots hold a null handle. TempObject turns null handles away before searching, so
    // such a slot cannot match.
    Key recentKeys[kRecent] = {};
    CGdiObject* recent[kRecent] = {};
    size_t next = 0;

    CGdiObject* Recent(const Key& key) const
    {
        for (size_t i = 0; i < kRecent; ++i)
            if (recentKeys[i] == key)
                return recent[i];
        return nullptr;
    }
    // Fills the slots as a ring: after slot 7 next returns to 0, so a ninth entry replaces the
    // oldest one. The replaced wrapper still lives in objects.
    void Remember(const Key& key, CGdiObject* o)
    {
        recentKeys[next] = key;
        recent[next] = o;
        next = (next + 1) % kRecent;
    }
    // Clears the borrowed handles before the map destroys the wrappers; otherwise ~CGdiObject
    // would delete handles that belong to someone else.
    ~TempObjects()
    {
        for (auto& entry : objects)
            entry.second->m_hObject = nullptr;
    }
};

} // namespace

void GdiSetBitmapLoader(GdiBitmapLoader loader) { gLoader = loader; }

namespace {

// The system's menu check mark and menu arrow, drawn black on white when no loader supplies them.
HBITMAP builtInOemBitmap(UINT id)
{
    if (id != OBM_CHECK && id != OBM_MNARROW)
        return nullptr;
    const int size = GetSystemMetrics(SM_CXMENUCHECK);
    HBITMAP bm = CreateBitmap(size, size, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    PatBlt(dc, 0, 0, size, size, WHITENESS);
    // The negative height asks for a character height of size pixels rather than a cell height, so
    // the glyph matches the square bitmap.
    HFONT font = CreateFont(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, id == OBM_CHECK ? "a" : "8", 1);
    // The font is selected out before it is deleted, and the bitmap before its DC goes, so the
    // caller receives a bitmap no DC holds.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bm;
}

} // namespace

// The loader has the first say for both kinds; only a system bitmap it does not supply falls back
// to the built-in drawing. The result may be null.
HBITMAP GdiLoadBitmap(UINT id, BOOL oem)
{
    HBITMAP bm = gLoader ? gLoader(id, oem) : nullptr;
    if (!bm && oem)
        bm = builtInOemBitmap(id);
    return bm;
}

CGdiObject* CGdiObject::TempObject(HGDIOBJ h, CRuntimeClass* cls)
{
    if (!h)
        return nullptr;
    thread_local TempObjects temps;
    const TempObjects::Key key{h, cls};
    if (CGdiObject* known = temps.Recent(key))
        return known;
    // Indexing inserts an empty slot for a new key, which the next test fills. The wrapper is held
    // by pointer, so its address stays the same as the map grows and earlier results remain
    // usable.
    auto& slot = temps.objects[key];
    if (!slot) {
        slot.reset(static_cast<CGdiObject*>(cls->CreateObject()));
        slot->m_hObject = h;
    }
    temps.Remember(key, slot.get());
    return slot.get();
}

CGdiObject::~CGdiObject() { DeleteObject(); }

// A null handle returns FALSE and leaves the current object in place, so a failed Create call does
// not lose the old one. Otherwise the old object is deleted and h becomes owned.
BOOL CGdiObject::Attach(HGDIOBJ h)
{
    if (!h)
        return FALSE;
    DeleteObject();
    m_hObject = h;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // The member is cleared before the call, so a second DeleteObject, or the destructor, finds
    // nothing to delete.
    return ::DeleteObject(std::exchange(m_hObject, nullptr));
}

BOOL CGdiObject::CreateStockObject(int index) { return Attach(::GetStockObject(index)); }

CPen::CPen(int style, int width, COLORREF color)
{
    if (!CreatePen(style, width, color))
        AfxThrowResourceException();
}

CPen::CPen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    if (!CreatePen(style, width, brush, styleCount, styles))
        AfxThrowResourceException();
}

CBrush::CBrush(COLORREF color)
{
    if (!CreateSolidBrush(color))
        AfxThrowResourceException();
}

CBrush::CBrush(int hatch, COLORREF color)
{
    if (!CreateHatchBrush(hatch, color))
        AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* bitmap)
{
    if (!CreatePatternBrush(bitmap))
        AfxThrowResourceException();
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap)
{
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc)
{
    // Zero-filled, so the face name stays terminated after at most LF_FACESIZE - 1 copied
    // characters. lfHeight carries tenths of a point until CreatePointFontIndirect converts it.
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    if (face)
        for (int i = 0; i < LF_FACESIZE - 1 && face[i]; ++i)
            lf.lfFaceName[i] = face[i];
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lf, CDC* dc)
{
    if (!lf)
        return FALSE;
    HDC h = dc ? dc->m_hAttribDC : nullptr;
    const bool own = h == nullptr;
    if (own)
        h = ::CreateScreenIC();
    // Tenths of a point to device pixels, then to the DC's logical units; 64 bits keep any size from overflowing.
    LOGFONT copy = *lf;
    // A point is 1/72 inch and the height is in tenths, hence 720. For example, 120 (12 points) at
    // 96 pixels per inch gives 96 * 120 / 720 = 16 pixels.
    const int64_t pixels = int64_t{::GetDeviceCaps(h, LOGPIXELSY)} * lf->lfHeight / 720;
    POINT pt{0, static_cast<LONG>(pixels)};
    // Converting the origin as well and taking the difference removes any window or viewport
    // offset, leaving a pure length.
    POINT org{0, 0};
    ::DPtoLP(h, &pt, 1);
    ::DPtoLP(h, &org, 1);
    // The absolute value makes the result independent of which way the y axis runs, and the minus
    // sign asks for character height. The INT_MAX cap keeps the value within a LONG.
    copy.lfHeight = static_cast<LONG>(-std::min<int64_t>(std::abs(int64_t{pt.y} - org.y), INT_MAX));
    if (own)
        ::DeleteDC(h);
    return CreateFontIndirect(&copy);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (dc)
        return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
    // Without a DC the bitmap is matched to the screen, through an information context that is
    // released before returning.
    HDC screen = ::CreateScreenIC();
    const BOOL ok = Attach(::CreateCompatibleBitmap(screen, width, height));
    ::DeleteDC(screen);
    return ok;
}

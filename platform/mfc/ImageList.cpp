/*
 * Ties image-list handles to C++ objects and stores the images in archives. An object holds at
 * most one handle and destroys the list when it is destroyed itself, unless Detach has released
 * it. Handles met without an object get one from a shared map, which DeleteImageList keeps in
 * step. Creating, copying and reading all end in Attach, which needs an empty object.
 */
#include "platform/mfc/ImageList.h"

#include <map>
#include <memory>

#include "platform/mfc/Wnd.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

std::map<HIMAGELIST, std::unique_ptr<CImageList>>& imageListWrappers()
{
    static std::map<HIMAGELIST, std::unique_ptr<CImageList>> w;
    return w;
}

constexpr DWORD kMagic = 0x4C4D4951;  // "QIML"
// Read accepts exactly this number, so a change to the stored layout needs a new one.
constexpr DWORD kVersion = 1;

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

CImageList* CImageList::FromHandle(HIMAGELIST h)
{
    if (!h)
        return nullptr;
    // The lookup adds an empty entry for a new handle, which is filled at once. Later calls with
    // that handle return the same object, and the map owns it, so callers must not delete it.
    auto& w = imageListWrappers()[h];
    if (!w) {
        w = std::make_unique<CImageList>();
        w->m_hImageList = h;
    }
    return w.get();
}

BOOL CImageList::Attach(HIMAGELIST h)
{
    if (!h || m_hImageList)
        return FALSE;
    m_hImageList = h;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    m_hImageList = nullptr;
    return h;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    return pImageList ? Attach(ImageList_Duplicate(pImageList->m_hImageList)) : FALSE;
}

BOOL CImageList::DeleteImageList()
{
    // Detaching first leaves the object empty whatever happens next, so a second call just returns
    // FALSE.
    HIMAGELIST h = Detach();
    if (!h)
        return FALSE;
    auto it = imageListWrappers().find(h);
    // If this object is the map's own wrapper, erasing the entry would delete it during its own
    // call.
    if (it != imageListWrappers().end() && it->second.get() != this) {
        // Erasing runs the wrapper's destructor, which would destroy the same list too if it still
        // held the handle.
        it->second->m_hImageList = nullptr;
        imageListWrappers().erase(it);
    }
    return ImageList_Destroy(h);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, pbmImage ? static_cast<HBITMAP>(pbmImage->m_hObject) : nullptr,
                         pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, pbmImage ? static_cast<HBITMAP>(pbmImage->m_hObject) : nullptr, crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, pbmImage ? static_cast<HBITMAP>(pbmImage->m_hObject) : nullptr,
                             pbmMask ? static_cast<HBITMAP>(pbmMask->m_hObject) : nullptr);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return pDC ? ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle) : FALSE;
}

// Writes seven DWORDs, then the 32-bit pixels of each image without a length. Read derives the
// lengths from the width and height, so the order here and there must match.
BOOL CImageList::Write(CArchive* ar)
{
    user::ImageListData d;
    if (!ar || !user::GetImageListData(m_hImageList, &d))
        return FALSE;
    *ar << kMagic << kVersion << static_cast<DWORD>(d.cx) << static_cast<DWORD>(d.cy) << static_cast<DWORD>(d.flags)
        << static_cast<DWORD>(d.bk) << static_cast<DWORD>(d.images.size());
    for (const auto& img : d.images)
        ar->Write(img.data(), static_cast<UINT>(img.size() * sizeof(uint32_t)));
    return TRUE;
}

BOOL CImageList::Read(CArchive* ar)
{
    if (!ar)
        return FALSE;
    DWORD magic = 0, version = 0, cx = 0, cy = 0, flags = 0, bk = 0, count = 0;
    *ar >> magic >> version >> cx >> cy >> flags >> bk >> count;
    // All limits are checked before memory is taken. The product is computed in 64 bits because it
    // can pass 32. At 1024 by 1024, 64 images are exactly the permitted total and 65 are refused.
    if (magic != kMagic || version != kVersion || cx == 0 || cy == 0 || cx > 1024 || cy > 1024 || count > 65535 ||
        static_cast<unsigned long long>(cx) * cy * count > (64ull << 20))
        AfxThrowArchiveException(CArchiveException::badSchema);
    user::ImageListData d;
    d.cx = static_cast<int>(cx);
    d.cy = static_cast<int>(cy);
    d.flags = flags;
    d.bk = bk;
    d.images.resize(count);
    for (auto& img : d.images) {
        img.resize(static_cast<size_t>(cx) * cy);
        UINT bytes = static_cast<UINT>(img.size() * sizeof(uint32_t));
        if (ar->Read(img.data(), bytes) != bytes)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    // The present list is given up only after all pixels have arrived, so a short archive throws
    // and leaves it intact. Attach also needs the handle to be empty.
    DeleteImageList();
    return Attach(user::CreateImageListFromData(d));
}

BOOL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    return ImageList_DragEnter(pWndLock ? pWndLock->m_hWnd : nullptr, point.x, point.y);
}

BOOL CImageList::DragLeave(CWnd* pWndLock) { return ImageList_DragLeave(pWndLock ? pWndLock->m_hWnd : nullptr); }

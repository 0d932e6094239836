/*
 * Wraps one image-list handle and passes most calls straight to the ImageList functions. Lifetime
 * is what the class adds: the object destroys its list unless the handle is detached, and copying
 * is ruled out. Dragging works on a single image shared by the whole program, so most drag calls
 * are static and need no object.
 */
#pragma once
// CImageList: the class-library wrapper of an image list, with storing in archives and dragging.

#include "platform/core/Afx.h"
#include "platform/gdi/CDC.h"
#include "platform/user/ImageList.h"

class CWnd;

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    // Null while no list is held. Assigning it directly bypasses the check in Attach and loses the
    // old handle.
    HIMAGELIST m_hImageList = nullptr;

    CImageList() = default;
    ~CImageList() override;
    // Two copies would hold the same handle and both destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    // Gives null for a null handle, otherwise a wrapper that the class keeps.
    static CImageList* FromHandle(HIMAGELIST h);
    BOOL Attach(HIMAGELIST h);
    HIMAGELIST Detach();

    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL Create(CImageList* pImageList);
    BOOL DeleteImageList();
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // An index of -1 appends the icon instead of replacing one.
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const { return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo); }
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, 0); }

    // Stores the images (and reads them back, refusing damaged or oversized data).
    BOOL Write(CArchive* pArchive);
    BOOL Read(CArchive* pArchive);

    // Starts the drag sequence: DragEnter, DragMove and DragLeave follow, and EndDrag finishes it.
    BOOL BeginDrag(int nImage, CPoint ptHotSpot) { return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y); }
    static BOOL DragEnter(CWnd* pWndLock, CPoint point);
    static BOOL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
    static BOOL DragLeave(CWnd* pWndLock);
    static BOOL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
    static void EndDrag() { ImageList_EndDrag(); }
};

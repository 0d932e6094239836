#pragma once
// The class library's drag and drop: a data source that caches blocks per clipboard format and
// starts the drag, the data object a target reads, and a drop target bound to a window whose
// handlers receive client coordinates.

#include <map>

#include "platform/mfc/Wnd.h"
#include "platform/user/DragDrop.h"

// Ends the drag on release of the left button, cancels it on Escape or the right button.
class COleDropSource : public IDropSource {
public:
    HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) override;
    HRESULT GiveFeedback(DROPEFFECT effect) override;
};

class COleDataSource : public IDataObject {
public:
    COleDataSource() = default;
    ~COleDataSource() override;
    COleDataSource(const COleDataSource&) = delete;
    COleDataSource& operator=(const COleDataSource&) = delete;

    // Takes the block; a block already cached for the format is freed.
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL block, const FORMATETC* = nullptr);
    void Empty();
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT startRect = nullptr, COleDropSource* dropSource = nullptr);

    HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) override;
    HRESULT QueryGetData(const FORMATETC* format) override;

private:
    std::map<CLIPFORMAT, HGLOBAL> m_blocks;
};

class COleDataObject {
public:
    void Attach(IDataObject* data, BOOL = TRUE) { m_data = data; }
    void Release() { m_data = nullptr; }
    IDataObject* GetIDataObject(BOOL) const { return m_data; }
    BOOL IsDataAvailable(CLIPFORMAT format, const FORMATETC* = nullptr) const;
    // A copy the caller frees, or NULL when the format is not offered.
    HGLOBAL GetGlobalData(CLIPFORMAT format, const FORMATETC* = nullptr) const;

private:
    IDataObject* m_data = nullptr;
};

class COleDropTarget : public CCmdTarget, private IDropTarget {
public:
    COleDropTarget() = default;
    ~COleDropTarget() override;

    BOOL Register(CWnd* wnd);
    void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* wnd);
    virtual BOOL OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point);
    // -1 lets OnDrop handle the drop.
    virtual DROPEFFECT OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, DROPEFFECT list, CPoint point);

protected:
    HWND m_hWnd = nullptr;

private:
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) override;
    CPoint ClientPoint(POINTL pt) const;

    COleDataObject m_data;
};

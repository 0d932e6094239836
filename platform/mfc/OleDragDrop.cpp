/*
 * Carries memory blocks through OLE drag and drop, from a source that caches them by clipboard
 * format to a target bound to one window. The source gives out copies, so its cache stays valid
 * until it is emptied or destroyed. On the target side, the private OLE callbacks convert points
 * to client coordinates, keep the current data object and limit the handlers' answers to the
 * effects the source allows. A target must be registered before it gets these calls.
 */
#include "platform/mfc/OleDragDrop.h"

#include <cstring>

namespace {

// Returns an independent block, or null when allocation fails. An empty source block gives an
// empty copy, as nothing is then copied.
HGLOBAL CopyBlock(HGLOBAL block)
{
    SIZE_T size = GlobalSize(block);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    const void* from = GlobalLock(block);
    void* to = GlobalLock(copy);
    if (from && to && size)
        std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(block);
    return copy;
}

FORMATETC GlobalFormat(CLIPFORMAT format) { return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

} // namespace

HRESULT COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    // Cancelling is tested before release: if the right button is down when the left one goes up,
    // the drag is cancelled, not dropped.
    if (escapePressed || (keyState & MK_RBUTTON))
        return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

COleDataSource::~COleDataSource() { Empty(); }

void COleDataSource::CacheGlobalData(CLIPFORMAT format, HGLOBAL block, const FORMATETC*)
{
    if (!block)
        return;
    // emplace leaves an existing entry alone, so a replaced block must be freed here. Caching the
    // same handle again changes nothing; freeing it would leave the map with a dead handle.
    auto [it, added] = m_blocks.emplace(format, block);
    if (!added && it->second != block) {
        GlobalFree(it->second);
        it->second = block;
    }
}

void COleDataSource::Empty()
{
    for (auto& [format, block] : m_blocks)
        GlobalFree(block);
    m_blocks.clear();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD effects, LPCRECT, COleDropSource* dropSource)
{
    // May live on the stack because the drag call returns only when the drag is over.
    COleDropSource standard;
    DWORD effect = DROPEFFECT_NONE;
    ::DoDragDrop(this, dropSource ? dropSource : &standard, effects, &effect);
    return effect;
}

HRESULT COleDataSource::QueryGetData(const FORMATETC* format)
{
    // The requested media are a bit mask, so a request naming several passes if global memory is
    // among them.
    if (!format || !(format->tymed & TYMED_HGLOBAL))
        return DV_E_FORMATETC;
    return m_blocks.count(format->cfFormat) ? S_OK : DV_E_FORMATETC;
}

HRESULT COleDataSource::GetData(const FORMATETC* format, STGMEDIUM* medium)
{
    if (!medium)
        return E_INVALIDARG;
    // Must come before the lookup below: it rejects a null request, and operator[] would add a
    // null block for an unknown format.
    if (QueryGetData(format) != S_OK)
        return DV_E_FORMATETC;
    HGLOBAL copy = CopyBlock(m_blocks[format->cfFormat]);
    if (!copy)
        return E_OUTOFMEMORY;
    *medium = {TYMED_HGLOBAL, copy, nullptr};
    return S_OK;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, const FORMATETC*) const
{
    FORMATETC f = GlobalFormat(format);
    return m_data && m_data->QueryGetData(&f) == S_OK;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, const FORMATETC*) const
{
    FORMATETC f = GlobalFormat(format);
    STGMEDIUM medium{};
    if (!m_data || m_data->GetData(&f, &medium) != S_OK)
        return nullptr;
    // A medium other than the one requested is released here, since the caller can only take a
    // global block.
    if (medium.tymed != TYMED_HGLOBAL) {
        ReleaseStgMedium(&medium);
        return nullptr;
    }
    return medium.hGlobal;
}

COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* wnd)
{
    // One target serves one window at a time; registering again fails until Revoke. The handle is
    // stored only after success.
    if (!wnd || m_hWnd || RegisterDragDrop(wnd->GetSafeHwnd(), this) != S_OK)
        return FALSE;
    m_hWnd = wnd->GetSafeHwnd();
    return TRUE;
}

void COleDropTarget::Revoke()
{
    // The window may already be gone; the handle is cleared either way, so the target can be
    // registered again.
    if (m_hWnd && IsWindow(m_hWnd))
        RevokeDragDrop(m_hWnd);
    m_hWnd = nullptr;
}

// The default handlers refuse every drag; a derived class overrides them to accept one.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }

DROPEFFECT COleDropTarget::OnDropEx(CWnd*, COleDataObject*, DROPEFFECT, DROPEFFECT, CPoint)
{
    return static_cast<DROPEFFECT>(-1);
}

CPoint COleDropTarget::ClientPoint(POINTL pt) const
{
    POINT p{pt.x, pt.y};
    ScreenToClient(m_hWnd, &p);
    return CPoint(p.x, p.y);
}

// The effect arrives as what the source allows and is narrowed in place: copy and move (3) with an
// answer of move (2) leaves 2. The data object stays attached for DragOver until DragLeave or
// Drop.
HRESULT COleDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect)
{
    m_data.Attach(data);
    *effect &= OnDragEnter(CWnd::FromHandle(m_hWnd), &m_data, keyState, ClientPoint(pt)) | DROPEFFECT_SCROLL;
    return S_OK;
}

HRESULT COleDropTarget::DragOver(DWORD keyState, POINTL pt, DWORD* effect)
{
    *effect &= OnDragOver(CWnd::FromHandle(m_hWnd), &m_data, keyState, ClientPoint(pt)) | DROPEFFECT_SCROLL;
    return S_OK;
}

HRESULT COleDropTarget::DragLeave()
{
    OnDragLeave(CWnd::FromHandle(m_hWnd));
    m_data.Release();
    return S_OK;
}

// The target is asked once more where the drop lands, then takes it.
HRESULT COleDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect)
{
    CWnd* wnd = CWnd::FromHandle(m_hWnd);
    CPoint point = ClientPoint(pt);
    m_data.Attach(data);
    DROPEFFECT allowed = *effect;
    DROPEFFECT chosen = OnDragOver(wnd, &m_data, keyState, point) & allowed;
    DROPEFFECT done = OnDropEx(wnd, &m_data, chosen, allowed, point);
    // OnDrop is asked only when OnDropEx returned -1 and an effect was agreed. If it returns FALSE
    // the source is told that nothing was done.
    if (done == static_cast<DROPEFFECT>(-1))
        done = chosen != DROPEFFECT_NONE && OnDrop(wnd, &m_data, chosen, point) ? chosen : DROPEFFECT_NONE;
    *effect = done & allowed;
    m_data.Release();
    return S_OK;
}

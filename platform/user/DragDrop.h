#pragma once
// Drag and drop inside the process: a drag source offers a data object, DoDragDrop follows the
// mouse over the windows that registered a drop target, and the target under the pointer at the
// release takes the drop. Data travels as memory blocks in clipboard formats.

#include "platform/core/Paths.h"
#include "platform/user/Clipboard.h"
#include "platform/user/WinUser.h"

using CLIPFORMAT = WORD;
using DROPEFFECT = DWORD;

constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100u);
constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101u);
constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102u);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064u);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);

constexpr DWORD DVASPECT_CONTENT = 1;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD MK_ALT = 0x20;

struct POINTL {
    LONG x;
    LONG y;
};

struct FORMATETC {
    CLIPFORMAT cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};

struct STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    void* pUnkForRelease;
};
// Frees the block a GetData handed out.
void ReleaseStgMedium(STGMEDIUM* medium);

class IDataObject {
public:
    virtual ~IDataObject() = default;
    // S_OK with a block the caller frees; DV_E_FORMATETC when the format is not offered.
    virtual HRESULT GetData(const FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(const FORMATETC* format) = 0;
};

class IDropSource {
public:
    virtual ~IDropSource() = default;
    // S_OK to go on, DRAGDROP_S_DROP or DRAGDROP_S_CANCEL to end.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    // DRAGDROP_S_USEDEFAULTCURSORS lets the loop show the arrow or the "no" cursor.
    virtual HRESULT GiveFeedback(DROPEFFECT effect) = 0;
};

// Points are in screen coordinates; effect comes in as what the source allows and goes out as
// what the target would do.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
};

// The window keeps the target until RevokeDragDrop or its destruction; the target must outlive
// the registration.
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);

// Runs the drag loop until the source ends it. Mouse and key input go to the loop, other
// messages are dispatched. DRAGDROP_S_DROP with *effect what the target did, or DRAGDROP_S_CANCEL
// with DROPEFFECT_NONE.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);

namespace user {

// Copies a block of exactly size bytes; false for no block or a block of another size, so that a
// reader of a fixed record never reads past what was dragged.
bool CopyExactBlock(HGLOBAL block, void* out, SIZE_T size);

} // namespace user

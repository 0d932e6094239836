/*
 * Follows the mouse during a drag by taking over the message loop of the calling thread, and hands
 * the data to the drop target under the pointer at the end. Drop targets are kept as window
 * properties, so registering, revoking and finding one go through the same property name. Each
 * turn of the loop first asks the source whether to go on, then reads one message; mouse moves and
 * changed modifier keys make it ask the target again. The target's last answer decides whether a
 * release is a drop or a cancel.
 */
#include "platform/user/DragDrop.h"

#include <cstring>

#include "platform/user/Cursor.h"

namespace {

constexpr const char* kTargetProperty = "qvx.droptarget";
constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

IDropTarget* TargetOf(HWND hwnd) { return static_cast<IDropTarget*>(GetProp(hwnd, kTargetProperty)); }

DWORD ModifierKeys()
{
    DWORD keys = 0;
    // GetKeyState sets the high bit of a SHORT while the key is down, so a negative value means
    // pressed.
    if (GetKeyState(VK_SHIFT) < 0)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        keys |= MK_ALT;
    return keys;
}

DWORD ButtonKeys()
{
    DWORD keys = 0;
    if (GetKeyState(VK_LBUTTON) < 0)
        keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0)
        keys |= MK_MBUTTON;
    return keys;
}

// One drag: the target under the pointer and what it last said it would do.
class DragLoop {
public:
    DragLoop(IDataObject* data, IDropSource* source, DWORD okEffects)
        : mData(data), mSource(source), mOk(okEffects)
    {
    }

    ~DragLoop()
    {
        // Capture is given back only if it is still ours; another window may have taken it during
        // the drag.
        if (GetCapture() == mCapture)
            ReleaseCapture();
        if (mCapture)
            DestroyWindow(mCapture);
    }

    HRESULT Run(DWORD* effect)
    {
        // All mouse input comes to the loop while the drag lasts, over any window or none.
        mCapture = CaptureWindow();
        SetCapture(mCapture);
        GetCursorPos(&mPoint);
        mKeys = ButtonKeys() | ModifierKeys();
        Track();
        BOOL escape = FALSE;
        for (;;) {
            HRESULT q = mSource->QueryContinueDrag(escape, mKeys);
            if (q == DRAGDROP_S_DROP)
                return Drop(effect);
            // Only S_OK continues. A failure code from the source reaches the caller unchanged,
            // after the target has been left.
            if (q != S_OK)
                return Cancel(q == DRAGDROP_S_CANCEL ? DRAGDROP_S_CANCEL : q);
            MSG m;
            if (!GetMessage(&m, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(m.wParam)); // the outer loop ends too
                return Cancel(DRAGDROP_S_CANCEL);
            }
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
                mPoint = m.pt;
                mKeys = (static_cast<DWORD>(m.wParam) & kButtons) | ModifierKeys();
                if (m.message == WM_MOUSEMOVE)
                    Track();
            } else if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
                // Stays set for the rest of the drag; whether Escape ends it is up to
                // QueryContinueDrag.
                if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)
                    escape = TRUE;
                // Key messages carry no button state, so the buttons are kept from the last mouse
                // message.
                DWORD keys = (mKeys & kButtons) | ModifierKeys();
                // Shift and Ctrl change what a drop would do: the target is asked again.
                if (keys != mKeys) {
                    mKeys = keys;
                    Track();
                }
            } else {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
        }
    }

private:
    POINTL Point() const { return {mPoint.x, mPoint.y}; }

    static HWND CaptureWindow()
    {
        static const ATOM registered = [] {
            WNDCLASS wc{};
            wc.lpfnWndProc = DefWindowProc;
            wc.lpszClassName = "QvxDragLoop";
            return RegisterClass(&wc);
        }();
        if (!registered)
            return nullptr;
        return CreateWindowEx(WS_EX_TOOLWINDOW, "QvxDragLoop", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }

    IDropTarget* TargetUnderPointer() const
    {
        // A child window without a target of its own falls back to its nearest ancestor that has
        // one.
        for (HWND h = WindowFromPoint(mPoint); h; h = GetParent(h))
            if (IDropTarget* t = TargetOf(h))
                return t;
        return nullptr;
    }

    void Track()
    {
        IDropTarget* target = TargetUnderPointer();
        DWORD effect = mOk;
        // A target that failed DragEnter is not stored in mTarget, so the next Track offers it the
        // data again.
        if (target != mTarget) {
            Leave();
            if (target && target->DragEnter(mData, mKeys, Point(), &effect) >= 0)
                mTarget = target;
        } else if (mTarget) {
            mTarget->DragOver(mKeys, Point(), &effect);
        }
        // The answer is cut to what the source allows: with mOk 1 (copy), a target answering 3
        // (copy and move) leaves 1. The scroll flag passes in any case.
        mEffect = mTarget ? effect & (mOk | DROPEFFECT_SCROLL) : DROPEFFECT_NONE;
        if (mSource->GiveFeedback(mEffect) == DRAGDROP_S_USEDEFAULTCURSORS)
            SetCursor(LoadCursor(nullptr, (mEffect & ~DROPEFFECT_SCROLL) ? IDC_ARROW : IDC_NO));
    }

    void Leave()
    {
        if (mTarget)
            mTarget->DragLeave();
        mTarget = nullptr;
    }

    HRESULT Drop(DWORD* effect)
    {
        // A target that only reports scrolling takes no drop; it gets DragLeave through Cancel.
        if (!mTarget || (mEffect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE)
            return Cancel(DRAGDROP_S_CANCEL);
        DWORD done = mOk;
        IDropTarget* target = mTarget;
        // Cleared before the call, since a target that receives Drop must not get DragLeave as
        // well.
        mTarget = nullptr;
        if (target->Drop(mData, mKeys, Point(), &done) < 0)
            done = DROPEFFECT_NONE;
        *effect = done & mOk;
        return DRAGDROP_S_DROP;
    }

    HRESULT Cancel(HRESULT result)
    {
        Leave();
        return result;
    }

    IDataObject* mData;
    IDropSource* mSource;
    DWORD mOk;
    IDropTarget* mTarget = nullptr;
    DWORD mEffect = DROPEFFECT_NONE;
    DWORD mKeys = 0;
    POINT mPoint{};
    HWND mCapture = nullptr;
};

} // namespace

void ReleaseStgMedium(STGMEDIUM* medium)
{
    if (!medium)
        return;
    if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal)
        GlobalFree(medium->hGlobal);
    // Cleared so that releasing the same medium twice frees the block once.
    medium->hGlobal = nullptr;
    medium->tymed = 0;
}

HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target)
{
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    if (!target)
        return E_INVALIDARG;
    if (TargetOf(hwnd))
        return DRAGDROP_E_ALREADYREGISTERED;
    SetProp(hwnd, kTargetProperty, target);
    return S_OK;
}

HRESULT RevokeDragDrop(HWND hwnd)
{
    if (!IsWindow(hwnd))
        return DRAGDROP_E_INVALIDHWND;
    return RemoveProp(hwnd, kTargetProperty) ? S_OK : DRAGDROP_E_NOTREGISTERED;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect)
{
    if (!data || !source || !effect)
        return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    // The effect is already DROPEFFECT_NONE here, so the cancelling paths need not write it.
    return DragLoop(data, source, okEffects).Run(effect);
}

namespace user {

bool CopyExactBlock(HGLOBAL block, void* out, SIZE_T size)
{
    if (!block || !out || GlobalSize(block) != size)
        return false;
    const void* p = GlobalLock(block);
    if (!p)
        return false;
    std::memcpy(out, p, size);
    GlobalUnlock(block);
    return true;
}

} // namespace user

#include "platform/user/LabelEdit.h"

#include "platform/user/ControlImpl.h"

namespace user::detail {

namespace {

struct EditState {
    WNDPROC base = nullptr;
    LabelEditDone done;
    bool ending = false;
};

EditState* stateOf(HWND edit) { return static_cast<EditState*>(GetProp(edit, "qvx.labeledit")); }

LRESULT labelEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    EditState* st = stateOf(h);
    if (!st)
        return DefWindowProc(h, msg, wp, lp);
    WNDPROC base = st->base;
    switch (msg) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | CallWindowProc(base, h, msg, wp, lp);
    case WM_KEYDOWN:
        if (wp == VK_RETURN || wp == VK_ESCAPE) {
            endLabelEdit(h, wp == VK_RETURN);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wp == '\r' || wp == 27)
            return 0;
        break;
    case WM_KILLFOCUS: {
        LRESULT r = CallWindowProc(base, h, msg, wp, lp);
        endLabelEdit(h, true);
        return r;
    }
    case WM_NCDESTROY:
        RemoveProp(h, "qvx.labeledit");
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
        delete st;
        return CallWindowProc(base, h, msg, wp, lp);
    default:
        break;
    }
    return CallWindowProc(base, h, msg, wp, lp);
}

}  // namespace

HWND beginLabelEdit(HWND owner, RECT r, const std::string& text, HFONT font, LabelEditDone done)
{
    HWND edit = CreateWindowEx(0, WC_EDIT, text.c_str(), WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
    if (!edit)
        return nullptr;
    auto* st = new EditState;
    st->done = std::move(done);
    st->base = reinterpret_cast<WNDPROC>(GetWindowLongPtr(edit, GWLP_WNDPROC));
    SetProp(edit, "qvx.labeledit", st);
    SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&labelEditProc));
    SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessage(edit, EM_SETSEL, 0, -1);
    ShowWindow(edit, SW_SHOW);
    SetFocus(edit);
    return edit;
}

void endLabelEdit(HWND edit, bool accept)
{
    EditState* st = IsWindow(edit) ? stateOf(edit) : nullptr;
    if (!st || st->ending)
        return;
    st->ending = true;
    std::string text = windowText(edit);
    LabelEditDone done = std::move(st->done);
    HWND owner = GetParent(edit);
    if (GetFocus() == edit && owner)
        SetFocus(owner);
    DestroyWindow(edit);
    if (done)
        done(accept, text);
}

}  // namespace user::detail

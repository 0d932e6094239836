/*
 * Runs the MDI client window and supplies the default handling for its frame and its documents.
 * The client's state hangs on its window as a property made in WM_CREATE and deleted in
 * WM_NCDESTROY, and the helpers look it up from the client handle. User actions enter through the
 * child or frame procedure and become WM_MDI messages or direct calls to activate. That function
 * moves z-order, focus and activation, then rebuilds the Window menu and matches the frame's bar
 * and caption to the active document. The window class has to be registered before a client can be
 * created.
 */
#include "platform/user/Mdi.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/ControlImpl.h"
#include "platform/user/Menu.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// Owned by the client window's property. Handlers that call out to other windows fetch it again
// afterwards, because the client may be gone by then.
struct MdiState {
    HWND active = nullptr;
    // The mode for documents created later: set by WM_MDIMAXIMIZE and cleared by restore, cascade
    // and tile.
    bool maximized = false;
    HMENU windowMenu = nullptr;
    // Window menu entries count up from this id, and so do the child ids given in WM_MDICREATE.
    UINT idFirst = 0xFF00;
    int cascade = 0;
    std::vector<HWND> order;  // creation order: the Window menu's numbering
    HMENU augmented = nullptr;  // the frame menu that shows a maximised window's items
    // The document whose items are in that bar. Together with augmented it tells syncDocumentItems
    // whether anything has to change; both are null while no items are shown.
    HWND augmentedFor = nullptr;
    std::string frameTitle;  // the frame's own title, without a maximised window's name
};

// Gives null for a null handle and for a window without the property, so it also serves as the
// test for being an MDI client.
MdiState* mdiOf(HWND client)
{
    return client ? static_cast<MdiState*>(GetProp(client, "qvx.mdi")) : nullptr;
}

// Null when the parent carries no MDI state; DefMDIChildProc then skips its MDI work for that
// window.
HWND clientOfChild(HWND child)
{
    HWND parent = GetParent(child);
    return mdiOf(parent) ? parent : nullptr;
}

// Strips the old entries and their separator, then appends the visible documents again. Without a
// live Window menu it does nothing.
void refreshWindowMenu(HWND client)
{
    MdiState* st = mdiOf(client);
    if (!st || !IsMenu(st->windowMenu))
        return;
    HMENU m = st->windowMenu;
    // Our entries follow a separator at the end of the pop-up; they are rebuilt each time.
    for (int i = GetMenuItemCount(m) - 1; i >= 0; --i) {
        // Walking from the end keeps the positions still to be visited valid after a deletion.
        // With the default idFirst the range is 0xFF00 to 0xFFFF; a sub-menu reports 0xFFFFFFFF
        // and falls outside it.
        UINT id = GetMenuItemID(m, i);
        if (id >= st->idFirst && id < st->idFirst + 0x100)
            DeleteMenu(m, static_cast<UINT>(i), MF_BYPOSITION);
    }
    int n = GetMenuItemCount(m);
    // The property records that the separator was added here. Without that check, a menu whose own
    // last item is a separator would lose it.
    if (n > 0 && (GetMenuState(m, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR) &&
        GetProp(client, "qvx.mdisep"))
        DeleteMenu(m, static_cast<UINT>(n - 1), MF_BYPOSITION);
    RemoveProp(client, "qvx.mdisep");
    // An entry's position in this list is its offset from idFirst. DefFrameProc turns the id back
    // into a window by building the same list, so both must filter order alike.
    std::vector<HWND> shown;
    for (HWND h : st->order)
        if (IsWindow(h) && IsWindowVisible(h))
            shown.push_back(h);
    if (shown.empty())
        return;
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    SetProp(client, "qvx.mdisep", reinterpret_cast<HANDLE>(1));
    // Nine entries at most, so that the mnemonic stays a single digit and the ids stay within the
    // nine that DefFrameProc accepts.
    for (size_t i = 0; i < shown.size() && i < 9; ++i) {
        // The third visible document, titled Plan, becomes "&3 Plan".
        std::string text = "&" + std::to_string(i + 1) + " " + windowText(shown[i]);
        AppendMenu(m, MF_STRING | (shown[i] == st->active ? MF_CHECKED : 0), st->idFirst + static_cast<UINT>(i), text.c_str());
    }
}

// A maximised document window shows its system menu at the left of the frame's menu bar and its
// minimise, restore and close buttons at the right; they go when it is restored or leaves.
void removeDocumentItems(MdiState* st)
{
    // The fields are cleared before the check, so a bar that has been destroyed meanwhile is
    // forgotten too and the next sync starts afresh.
    HMENU bar = st->augmented;
    st->augmented = nullptr;
    st->augmentedFor = nullptr;
    if (!IsMenu(bar))
        return;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    if (GetMenuItemInfo(bar, 0, TRUE, &info) && info.hbmpItem == HBMMENU_SYSTEM)
        RemoveMenu(bar, 0, MF_BYPOSITION);  // the system menu stays its window's
    for (int i = GetMenuItemCount(bar) - 1; i >= 0; --i) {
        // Reset for each item, so that a failed query cannot leave the previous item's bitmap to
        // be matched again.
        info.hbmpItem = nullptr;
        GetMenuItemInfo(bar, static_cast<UINT>(i), TRUE, &info);
        if (info.hbmpItem == HBMMENU_MBAR_MINIMIZE || info.hbmpItem == HBMMENU_MBAR_RESTORE || info.hbmpItem == HBMMENU_MBAR_CLOSE)
            RemoveMenu(bar, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

// While a document window is maximised the frame's caption names it: "Frame - [Document]".
void syncFrameTitle(HWND client)
{
    // The text is built from the stored bare title each time, so names cannot pile up: "App" with
    // a maximised "Plan" reads "App - [Plan]", and after a restore "App" again.
    MdiState* st = mdiOf(client);
    HWND frame = GetParent(client);
    if (!st || !frame)
        return;
    std::string text = st->frameTitle;
    if (st->active && IsWindow(st->active) && IsZoomed(st->active))
        text += " - [" + windowText(st->active) + "]";
    // Set through DefWindowProc directly. Sent to the frame as a message, the composed text could
    // reach DefFrameProc, which would store it as the bare title.
    if (windowText(frame) != text)
        DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Makes the frame's bar match the active document: items are present just while that document is
// maximised. It is cheap to call after any change, since an unchanged pair of bar and document
// returns early.
void syncDocumentItems(HWND client)
{
    MdiState* st = mdiOf(client);
    if (!st)
        return;
    // Comes before the early return below, because a title can change while bar and document stay
    // the same.
    syncFrameTitle(client);
    HWND frame = GetParent(client);
    HWND want = st->active && IsWindow(st->active) && IsZoomed(st->active) ? st->active : nullptr;
    HMENU bar = frame ? GetMenu(frame) : nullptr;
    if (want == st->augmentedFor && bar == st->augmented)
        return;
    removeDocumentItems(st);
    if (want && IsMenu(bar)) {
        // Goes in at position 0, which shifts the frame's own items one place to the right.
        InsertMenu(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(GetSystemMenu(want, FALSE)),
                   reinterpret_cast<LPCSTR>(HBMMENU_SYSTEM));
        // For a bitmap item InsertMenu takes its last argument as the bitmap, so the document's
        // handle has to be stored separately. The bar's drawing code asks that window for its
        // icon.
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        info.dwItemData = reinterpret_cast<ULONG_PTR>(want);
        SetMenuItemInfo(bar, 0, TRUE, &info);
        // MF_HELP has the same value as MF_RIGHTJUSTIFY. The bar layout moves this item and those
        // after it to the right end, so the next two need no flag.
        AppendMenu(bar, MF_HELP | MF_BITMAP, SC_MINIMIZE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_MINIMIZE));
        AppendMenu(bar, MF_BITMAP, SC_RESTORE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_RESTORE));
        AppendMenu(bar, MF_BITMAP, SC_CLOSE, reinterpret_cast<LPCSTR>(HBMMENU_MBAR_CLOSE));
        st->augmented = bar;
        st->augmentedFor = want;
    }
    if (frame)
        DrawMenuBar(frame);
}

// Requests that name a window must name one of this client's documents.
bool isDocument(HWND client, HWND w) { return w && IsWindow(w) && GetParent(w) == client; }

// Makes child the active document, or none when it is null. The early return also ends the
// recursion when showing or focusing the child leads back here through DefMDIChildProc.
void activate(HWND client, HWND child)
{
    MdiState* st = mdiOf(client);
    if (!st || st->active == child)
        return;
    HWND old = st->active;
    // Read before anything changes, because the maximised state is handed from the old document to
    // the new one below.
    bool wasMax = old && IsZoomed(old);
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    // Must be set before the child is shown and focused; otherwise its WM_SETFOCUS would find
    // another active document and start a second activation.
    st->active = child;
    if (child && IsWindow(child)) {
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // The new document is maximised before the old one is restored.
        if (wasMax && !IsZoomed(child)) {
            ShowWindow(child, SW_SHOWMAXIMIZED);
            if (IsWindow(old))
                ShowWindow(old, SW_RESTORE);
        }
        SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        HWND top = GetAncestor(client, GA_ROOT);
        // Focus moves only when the client's top-level window is the active one, and a control
        // inside the child that already has the focus keeps it.
        if (GetActiveWindow() == top) {
            HWND focus = GetFocus();
            if (!focus || !(focus == child || IsChild(child, focus)))
                SetFocus(child);
        }
    }
    refreshWindowMenu(client);
    syncDocumentItems(client);
}

// Walks the visible, enabled documents from the top of the z-order down. With A, B, C and from A,
// next gives B and previous gives C. The last one, or a window not in the list, wraps to the
// front, so a lone document returns itself.
HWND nextChild(HWND client, HWND from, bool previous)
{
    std::vector<HWND> kids;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (IsWindowVisible(h) && IsWindowEnabled(h))
            kids.push_back(h);
    if (kids.empty())
        return nullptr;
    if (previous)
        return kids.back();
    auto it = std::find(kids.begin(), kids.end(), from);
    if (it == kids.end() || it + 1 == kids.end())
        return kids.front();
    return *(it + 1);
}

LRESULT CALLBACK clientProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    MdiState* st = mdiOf(h);
    switch (msg) {
    case WM_CREATE: {
        st = new MdiState;
        SetProp(h, "qvx.mdi", st);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
        if (cs && cs->lpCreateParams) {
            auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
            st->windowMenu = ccs->hWindowMenu;
            st->idFirst = ccs->idFirstChild;
        }
        // Taken at creation; later changes arrive through WM_SETTEXT in DefFrameProc.
        if (HWND frame = GetParent(h))
            st->frameTitle = windowText(frame);
        return 0;
    }
    case WM_NCDESTROY:
        // The frame's bar can outlive the client, so the document's items leave it while the state
        // still says where they are.
        if (st)
            removeDocumentItems(st);
        delete static_cast<MdiState*>(RemoveProp(h, "qvx.mdi"));
        RemoveProp(h, "qvx.mdisep");
        return DefWindowProc(h, msg, wp, lp);
    case WM_SETFOCUS:
        // The frame hands the focus here when it is activated again, e.g. after a modal dialog: it goes on to
        // the active document, else keys would reach nothing until the user clicked the plan.
        if (st && st->active && IsWindow(st->active) && !IsIconic(st->active))
            SetFocus(st->active);
        return 0;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(h, &r);
        FillRect(reinterpret_cast<HDC>(wp), &r, GetSysColorBrush(COLOR_APPWORKSPACE));
        return 1;
    }
    case WM_MDICREATE: {
        auto* mcs = reinterpret_cast<MDICREATESTRUCT*>(lp);
        if (!st || !mcs)
            return 0;
        int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
        RECT cr;
        GetClientRect(h, &cr);
        // A default x decides y as well. Positions step down diagonally and start over after
        // eight: the first is at 0, the second at one step, the ninth at 0 again.
        if (x == CW_USEDEFAULT) {
            int step = metricCaption + metricFrame;
            x = y = (st->cascade++ % 8) * step;
        }
        // A default width sets both sizes to three quarters: 800 by 600 gives 600 by 450.
        if (cx == CW_USEDEFAULT) {
            cx = cr.right * 3 / 4;
            cy = cr.bottom * 3 / 4;
        }
        DWORD style = (mcs->style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU) & ~WS_POPUP;
        // Hidden only if the caller asks for WS_DISABLED without WS_VISIBLE.
        bool show = (mcs->style & WS_VISIBLE) != 0 || !(mcs->style & WS_DISABLED);
        UINT id = st->idFirst + static_cast<UINT>(st->order.size());
        // Created without WS_VISIBLE, so that it appears only after it is in order and the choice
        // between normal and maximised is made.
        HWND child = CreateWindowEx(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy, h,
                                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, mcs);
        // Messages sent during the creation may have destroyed this client, so the state is looked
        // up again before use.
        if (!child || !(st = mdiOf(h)))
            return 0;
        st->order.push_back(child);
        if (show) {
            bool max = st->maximized || (mcs->style & WS_MAXIMIZE);
            ShowWindow(child, max ? SW_SHOWMAXIMIZED : SW_SHOW);
            activate(h, child);
            // Needed even after activate, which returns at once if showing the child has already
            // made it active.
            syncDocumentItems(h);
        }
        return reinterpret_cast<LRESULT>(child);
    }
    case WM_MDIDESTROY: {
        HWND child = reinterpret_cast<HWND>(wp);
        if (!st || !isDocument(h, child))
            return 0;
        // The successor is picked and activated while the closing document still has its place in
        // the z-order, since nextChild starts from that place.
        bool wasActive = st->active == child;
        HWND next = wasActive ? nextChild(h, child, false) : nullptr;
        // A lone document wraps to itself, which here means that none is left.
        if (next == child)
            next = nullptr;
        if (wasActive) {
            activate(h, next);
        }
        if (st->augmentedFor == child)
            removeDocumentItems(st);
        DestroyWindow(child);
        // Destroying the child runs its handlers, which may take the client with them.
        if ((st = mdiOf(h))) {
            st->order.erase(std::remove(st->order.begin(), st->order.end(), child), st->order.end());
            refreshWindowMenu(h);
            syncDocumentItems(h);
        }
        return 0;
    }
    case WM_MDIACTIVATE:
        // A null window asks for no active document.
        if (!wp || isDocument(h, reinterpret_cast<HWND>(wp)))
            activate(h, reinterpret_cast<HWND>(wp));
        return 0;
    case WM_MDIGETACTIVE:
        if (lp)
            *reinterpret_cast<BOOL*>(lp) = st && st->active && IsZoomed(st->active);
        return st ? reinterpret_cast<LRESULT>(st->active) : 0;
    case WM_MDINEXT: {
        if (!st)
            return 0;
        HWND from = wp ? reinterpret_cast<HWND>(wp) : st->active;
        HWND next = nextChild(h, from, lp != 0);
        if (next && next != from) {
            // Going forward sends the document being left to the bottom, so repeated steps visit
            // the whole set: A, B, C becomes B, C, A. Going back takes the bottom one, which
            // undoes such a step.
            if (!lp && from)
                SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            activate(h, next);
        }
        return 0;
    }
    case WM_SIZE:
        // A maximised document window keeps filling the client area as that changes size.
        if (st) {
            for (HWND child : st->order) {
                if (!IsWindow(child) || !IsZoomed(child))
                    continue;
                RECT r;
                GetClientRect(h, &r);
                // The rectangle is grown by the frame that this style implies, so the document's
                // client area fills the MDI client while caption and borders lie outside it.
                const DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE)) & ~(WS_MINIMIZE | WS_MAXIMIZE);
                AdjustWindowRectEx(&r, style, FALSE, static_cast<DWORD>(GetWindowLong(child, GWL_EXSTYLE)));
                SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        return DefWindowProc(h, msg, wp, lp);
    case WM_MDIMAXIMIZE:
    case WM_MDIRESTORE:
        if (!isDocument(h, reinterpret_cast<HWND>(wp)))
            return 0;
        ShowWindow(reinterpret_cast<HWND>(wp), msg == WM_MDIMAXIMIZE ? SW_SHOWMAXIMIZED : SW_RESTORE);
        if (st)
            st->maximized = msg == WM_MDIMAXIMIZE;
        syncDocumentItems(h);
        return 0;
    case WM_MDISETMENU: {
        HWND frame = GetParent(h);
        // The items leave the old bar before it is replaced, so the caller gets its menu back
        // without them; the sync below puts them into the new bar. A null menu in either parameter
        // keeps the present one.
        if (st)
            removeDocumentItems(st);
        HMENU old = frame ? GetMenu(frame) : nullptr;
        if (st && lp) {
            st->windowMenu = reinterpret_cast<HMENU>(lp);
        }
        if (wp && frame)
            SetMenu(frame, reinterpret_cast<HMENU>(wp));
        refreshWindowMenu(h);
        syncDocumentItems(h);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
        refreshWindowMenu(h);
        return reinterpret_cast<LRESULT>(GetMenu(GetParent(h)));
    case WM_MDICASCADE: {
        int i = 0;
        RECT cr;
        GetClientRect(h, &cr);
        int step = metricCaption + metricFrame;
        // Collected first, because restoring and moving windows may change the sibling order
        // during the walk.
        std::vector<HWND> kids;
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c) && !IsIconic(c))
                kids.push_back(c);
        // Starts with the bottom-most window, so the top-most ends furthest down and right, with
        // the captions below it showing. Of three windows the top one sits at two steps.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it, ++i) {
            if (IsZoomed(*it))
                ShowWindow(*it, SW_RESTORE);
            MoveWindow(*it, i * step, i * step, cr.right * 3 / 4, cr.bottom * 3 / 4, TRUE);
        }
        if (st)
            st->maximized = false;
        syncDocumentItems(h);
        return TRUE;
    }
    case WM_MDITILE: {
        RECT cr;
        GetClientRect(h, &cr);
        std::vector<HWND> kids;
        for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c) && !IsIconic(c))
                kids.push_back(c);
        int n = static_cast<int>(kids.size());
        for (int i = 0; i < n; ++i) {
            if (IsZoomed(kids[static_cast<size_t>(i)]))
                ShowWindow(kids[static_cast<size_t>(i)], SW_RESTORE);
            // Horizontal stacks full-width rows, otherwise columns stand side by side. Multiplying
            // before dividing spreads the remainder: 100 pixels for three rows gives tops at 0, 33
            // and 66.
            if (wp & MDITILE_HORIZONTAL)
                MoveWindow(kids[static_cast<size_t>(i)], 0, cr.bottom * i / n, cr.right, cr.bottom / n, TRUE);
            else
                MoveWindow(kids[static_cast<size_t>(i)], cr.right * i / n, 0, cr.right / n, cr.bottom, TRUE);
        }
        if (st)
            st->maximized = false;
        syncDocumentItems(h);
        return TRUE;
    }
    case WM_MDIICONARRANGE:
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

void registerClient()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.lpfnWndProc = clientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = MDICLIENT_CLASS;
    RegisterClass(&wc);
}

}  // namespace

namespace user::detail {

void registerMdiClient() { registerClient(); }

}  // namespace user::detail

// Default handling for a document window. Closing, maximising and cycling are passed to the
// client, which knows the other documents and keeps the shared state.
LRESULT DefMDIChildProc(HWND child, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND client = clientOfChild(child);
    MdiState* st = mdiOf(client);
    switch (msg) {
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
        if (st && st->active != child)
            activate(client, child);
        return msg == WM_SETFOCUS ? DefWindowProc(child, msg, wp, lp) : 0;
    case WM_MOUSEACTIVATE: {
        if (st && st->active != child)
            activate(client, child);
        // The frame is asked first and a non-zero answer stands; otherwise the click activates and
        // is still delivered.
        LRESULT r = client ? SendMessage(GetParent(client), WM_MOUSEACTIVATE, wp, lp) : 0;
        return r ? r : MA_ACTIVATE;
    }
    case WM_CLOSE:
        // The window does not destroy itself: the client first activates a successor and
        // afterwards drops it from order.
        if (client)
            SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off before
        // comparing.
        switch (static_cast<UINT>(wp) & 0xFFF0) {
        case SC_NEXTWINDOW:
        case SC_PREVWINDOW:
            if (client)
                SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), (wp & 0xFFF0) == SC_PREVWINDOW);
            return 0;
        case SC_MAXIMIZE:
            if (client)
                SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
            return 0;
        case SC_RESTORE:
            // A document that is not maximised, such as a minimised one, is restored directly,
            // which leaves the client's maximised mode alone.
            if (client && IsZoomed(child))
                SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
            else
                ShowWindow(child, SW_RESTORE);
            return 0;
        default: {
            LRESULT r = DefWindowProc(child, msg, wp, lp);
            // Commands such as minimise change whether the document is maximised. The client was
            // looked up beforehand, since after a close the child may be gone.
            if (client)
                syncDocumentItems(client);
            return r;
        }
        }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(child, msg, wp, lp);
        if (client) {
            refreshWindowMenu(client);
            syncFrameTitle(client);
        }
        return r;
    }
    default:
        return DefWindowProc(child, msg, wp, lp);
    }
}

// Default handling for the frame: Window menu choices, the maximised document's items, the
// client's size, focus and the caption.
LRESULT DefFrameProc(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp)
{
    MdiState* st = mdiOf(client);
    switch (msg) {
    case WM_COMMAND:
        // A zero high word and no control handle mean a menu choice; accelerators carry 1 there
        // and pass by.
        if (st && HIWORD(wp) == 0 && !lp) {
            UINT id = LOWORD(wp);
            // Tested before the system commands below, as the default idFirst also lies above
            // 0xF000. Id 0xFF02 then means the third visible document.
            if (id >= st->idFirst && id < st->idFirst + 9) {
                std::vector<HWND> shown;
                for (HWND h : st->order)
                    if (IsWindow(h) && IsWindowVisible(h))
                        shown.push_back(h);
                size_t i = id - st->idFirst;
                if (i < shown.size()) {
                    if (IsIconic(shown[i]))
                        ShowWindow(shown[i], SW_RESTORE);
                    activate(client, shown[i]);
                }
                // An id in this range without a matching document is swallowed.
                return 0;
            }
            // The maximised document window's buttons and system menu in the frame's bar.
            if (id >= 0xF000 && st->augmentedFor && IsWindow(st->augmentedFor)) {
                SendMessage(st->augmentedFor, WM_SYSCOMMAND, id, 0);
                return 0;
            }
        }
        return DefWindowProc(frame, msg, wp, lp);
    case WM_SIZE:
        if (client && IsWindow(client)) {
            RECT r;
            GetClientRect(frame, &r);
            MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
        }
        return 0;
    case WM_SETFOCUS:
        if (st && st->active && IsWindow(st->active))
            SetFocus(st->active);
        else if (client)
            SetFocus(client);
        return 0;
    case WM_SETTEXT:
        if (!st)
            return DefWindowProc(frame, msg, wp, lp);
        // Kept as the bare title; syncFrameTitle adds the document's name if one is maximised.
        st->frameTitle = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        syncFrameTitle(client);
        return TRUE;
    default:
        return DefWindowProc(frame, msg, wp, lp);
    }
}

// Called from the message loop; TRUE means the key was used and must not be processed further.
// Ctrl+F4 closes the active document, Ctrl+F6 and Ctrl+Tab cycle, with Shift backwards.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg)
{
    MdiState* st = mdiOf(client);
    if (!st || !msg || !st->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    // Alt must be up, so Alt+F4 and Alt+Tab are left to others.
    if (!(GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000))
        return FALSE;
    UINT cmd = 0;
    if (msg->wParam == VK_F4)
        cmd = SC_CLOSE;
    else if (msg->wParam == VK_F6 || msg->wParam == VK_TAB)
        cmd = (GetKeyState(VK_SHIFT) & 0x8000) ? SC_PREVWINDOW : SC_NEXTWINDOW;
    if (!cmd)
        return FALSE;
    SendMessage(st->active, WM_SYSCOMMAND, cmd, 0);
    return TRUE;
}

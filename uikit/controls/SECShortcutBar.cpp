/*
 * Manages a row or column of labelled buttons, each with a pane window, of which one at a time is
 * open. An entry's pane size doubles as its open flag: SelectBar makes it nonzero for the chosen
 * entry and zero for the others. RecalcLayout then shares out the space, computes the rectangles
 * and moves the pane windows, in that order. The entry list and the active index must change
 * together, because painting, hit testing and layout all read them. Panes created here from a
 * runtime class are owned by their entry; panes passed in by a caller are only attached to it.
 */
#include "uikit/controls/SECShortcutBar.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/CException.h"
#include "platform/core/Clock.h"
#include "platform/gdi/SysColors.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Cursor.h"
#include "platform/user/Menu.h"
#include "uikit/controls/ShortcutBarResources.h"
#include "uikit/controls/XPColors.h"

IMPLEMENT_DYNAMIC(SECShortcutBar, CWnd)

BEGIN_MESSAGE_MAP(SECShortcutBar, CWnd)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

LPCTSTR BarWindowClass()
{
    // The static makes registration happen once, on first use, and keeps the returned pointer
    // valid for later calls.
    static const CString name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW),
                                                    reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)));
    return name;
}

}  // namespace

SECShortcutBar::SECShortcutBar()
    : mBarClass(RUNTIME_CLASS(SECBar)),
      mListBarClass(RUNTIME_CLASS(SECListBar)),
      mListCtrlClass(RUNTIME_CLASS(SECShortcutListCtrl)),
      mBarTextColor(GetSysColor(COLOR_MENUTEXT)),
      mBarBackColor(GetSysColor(COLOR_BTNFACE)),
      mListBkColor(GetSysColor(COLOR_BTNSHADOW))
{
    uikit::LoadShortcutBarResources();
    // The string can only load after the resources above are in place; a failed load falls back to
    // a fixed face.
    if (!mFontFace.LoadString(uikit::kShortcutBarFontFace))
        mFontFace = "Arial";
}

SECShortcutBar::~SECShortcutBar()
{
    // Finds an empty list if OnDestroy has already run, so the entries are not destroyed twice.
    DestroyAllBars();
    DeleteGdiObjects();
}

BOOL SECShortcutBar::Create(CWnd* parent, DWORD style, UINT id)
{
    // One style word carries window bits, orientation and behaviour. The latter two are split off
    // here and masked out of what CreateEx receives, so Windows never interprets them as its own
    // styles.
    mOrientation = style & kOrientationBits;
    if (mOrientation == 0)
        mOrientation = BAR_VERTICAL;
    mBehaviour = style & kBarStyleBits & ~kOrientationBits;
    if (m_hWnd != nullptr)
        return TRUE;
    if (!CWnd::CreateEx(0, BarWindowClass(), "", style & ~kBarStyleBits, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    CreateFonts();
    return TRUE;
}

// Adapts the general CWnd signature: class name, title, rectangle and context are ignored, and the
// parent's layout is expected to size the window.
BOOL SECShortcutBar::Create(LPCTSTR, LPCTSTR, DWORD style, const RECT&, CWnd* parent, UINT id, void*)
{
    if ((style & kOrientationBits) == 0)
        style |= BAR_VERTICAL;
    return Create(parent, style, id);
}

void SECShortcutBar::CreateFonts()
{
    // The GDI wrappers must be empty before they can take a new handle, so the old objects go
    // first.
    DeleteGdiObjects();
    LOGFONT font{};
    font.lfHeight = mFontHeight;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = FF_SWISS;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", mFontFace.GetString());
    mFont.CreateFontIndirect(&font);
    // Escapement is in tenths of a degree: 900 turns the text by 90 degrees for the second font.
    font.lfEscapement = 900;
    mRotatedFont.CreateFontIndirect(&font);
    // The brush depends on the flat look, which is why SetFlatLook calls this method too.
    mBackground.CreateSolidBrush(mFlatLook ? SECGetXPColor(0) : GetSysColor(COLOR_WINDOW));
}

void SECShortcutBar::DeleteGdiObjects()
{
    mFont.DeleteObject();
    mRotatedFont.DeleteObject();
    mBackground.DeleteObject();
}

// Creates an object by runtime class and returns null for a null class, a failed creation, a
// CException or an object of the wrong kind. The kind check is what makes the callers'
// static_casts valid.
CObject* SECShortcutBar::CreateKind(CRuntimeClass* runtimeClass, CRuntimeClass* kind)
{
    try {
        CObject* object = runtimeClass != nullptr ? runtimeClass->CreateObject() : nullptr;
        if (object != nullptr && !object->IsKindOf(kind)) {
            delete object;
            return nullptr;
        }
        return object;
    } catch (CException* e) {
        e->Delete();
        return nullptr;
    }
}

SECBar* SECShortcutBar::CreateBarObject()
{
    return static_cast<SECBar*>(CreateKind(mBarClass, RUNTIME_CLASS(SECBar)));
}

SECBar* SECShortcutBar::CreateListBarObject()
{
    return static_cast<SECBar*>(CreateKind(mListBarClass, RUNTIME_CLASS(SECListBar)));
}

CWnd* SECShortcutBar::CreateClientWindow(CRuntimeClass* paneClass, CCreateContext* context, UINT id)
{
    auto* pane = static_cast<CWnd*>(CreateKind(paneClass, RUNTIME_CLASS(CWnd)));
    if (pane == nullptr)
        return nullptr;
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id, context)) {
        delete pane;
        return nullptr;
    }
    if (!OnCreateClient(pane)) {
        // The window exists from here on, so a refusal by the hook has to go through DiscardPane,
        // which destroys the window as well as the object.
        DiscardPane(pane);
        return nullptr;
    }
    return pane;
}

// Must run after any change of label set or font and before RecalcLayout, which relies on the
// button sizes found here. It needs the window for its DC.
void SECShortcutBar::MeasureBars()
{
    CClientDC dc(this);
    mButtonsTotal = 0;
    for (SECBar* bar : mBars) {
        bar->CalcSize(dc, IsVertical());
        mButtonsTotal += bar->GetButtonSize();
    }
}

// Common path for adding and inserting; an index equal to the count appends. On failure it returns
// null and leaves the pane to the caller, which is why AdoptPane exists.
SECBar* SECShortcutBar::PlaceBar(int index, CWnd* pane, LPCTSTR label, bool askHook, bool listBar)
{
    if (index < 0 || index > GetBarCount())
        return nullptr;
    SECBar* bar = listBar ? CreateListBarObject() : CreateBarObject();
    if (bar == nullptr)
        return nullptr;
    bar->CreateBrushes();
    // Asked before the entry joins the list, so a refusal leaves the list and active index
    // untouched.
    if (askHook && !OnAddBar(bar)) {
        delete bar;
        return nullptr;
    }
    mBars.insert(mBars.begin() + index, bar);
    // With entry 2 open, inserting at 1 makes it 3, while inserting at 3 leaves it at 2. With
    // nothing open the index is -1 and never shifts.
    if (mActiveIndex >= index)
        ++mActiveIndex;  // the same entry stays open
    bar->SetLabel(label);
    bar->SetEnabled(TRUE);
    bar->SetClient(pane);
    bar->SetFont(OrientationFont());
    MeasureBars();
    return bar;
}

SECBar* SECShortcutBar::AddBar(CWnd* pane, LPCTSTR label, BOOL redraw)
{
    SECBar* bar = PlaceBar(GetBarCount(), pane, label, true);
    if (bar == nullptr)
        return nullptr;
    bar->SetTextColor(mBarTextColor);
    bar->SetBackColor(mBarBackColor);
    if (redraw && RecalcLayout())
        Invalidate();
    return bar;
}

SECBar* SECShortcutBar::InsertBar(int index, CWnd* pane, LPCTSTR label, BOOL redraw)
{
    // An inserted entry keeps its own default colours.
    SECBar* bar = PlaceBar(index, pane, label, false);
    if (bar != nullptr && redraw && RecalcLayout())
        Invalidate();
    return bar;
}

// Final step for panes created here: a successful entry becomes the owner, and without an entry
// the pane is destroyed so that it does not leak.
SECBar* SECShortcutBar::AdoptPane(SECBar* bar, CWnd* pane)
{
    if (bar == nullptr) {
        DiscardPane(pane);
        return nullptr;
    }
    bar->SetOwnedClient(pane);
    return bar;
}

SECBar* SECShortcutBar::AddBar(CRuntimeClass* paneClass, LPCTSTR label, CCreateContext* context, BOOL redraw, int id)
{
    // An id of -1 picks one from the current count, so the third entry gets kFirstPaneId + 2.
    const UINT paneId = id == -1 ? kFirstPaneId + static_cast<UINT>(GetBarCount()) : static_cast<UINT>(id);
    CWnd* pane = CreateClientWindow(paneClass, context, paneId);
    return pane != nullptr ? AdoptPane(AddBar(pane, label, redraw), pane) : nullptr;
}

SECBar* SECShortcutBar::InsertBar(int index, CRuntimeClass* paneClass, LPCTSTR label, CCreateContext* context,
                                  BOOL redraw, int id)
{
    // Checked before the pane is created, so a bad index does not build a window only to destroy
    // it.
    if (index < 0 || index > GetBarCount())
        return nullptr;
    const UINT paneId = id == -1 ? kFirstPaneId + static_cast<UINT>(GetBarCount()) : static_cast<UINT>(id);
    CWnd* pane = CreateClientWindow(paneClass, context, paneId);
    return pane != nullptr ? AdoptPane(InsertBar(index, pane, label, redraw), pane) : nullptr;
}

SECShortcutListCtrl* SECShortcutBar::CreateListPane()
{
    auto* list = static_cast<SECShortcutListCtrl*>(CreateKind(mListCtrlClass, RUNTIME_CLASS(SECShortcutListCtrl)));
    if (list == nullptr)
        return nullptr;
    const UINT id = kFirstPaneId + static_cast<UINT>(GetBarCount());
    if (!list->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, id)) {
        delete list;
        return nullptr;
    }
    list->SetFlatLook(mFlatLook);
    list->SendMessage(WM_SYSCOLORCHANGE);
    return list;
}

SECBar* SECShortcutBar::AddListBar(LPCTSTR label, BOOL redraw)
{
    SECShortcutListCtrl* list = CreateListPane();
    if (list == nullptr)
        return nullptr;
    SECBar* bar = PlaceBar(GetBarCount(), list, label, true, true);
    if (bar != nullptr) {
        bar->SetTextColor(mBarTextColor);
        bar->SetBackColor(mBarBackColor);
        if (redraw && RecalcLayout())
            Invalidate();
    }
    // Ownership is handed over last. Layout before this point needs only the client pointer that
    // PlaceBar has set.
    return AdoptPane(bar, list);
}

SECBar* SECShortcutBar::InsertListBar(int index, LPCTSTR label, BOOL redraw)
{
    if (index < 0 || index > GetBarCount())
        return nullptr;
    SECShortcutListCtrl* list = CreateListPane();
    if (list == nullptr)
        return nullptr;
    SECBar* bar = PlaceBar(index, list, label, false, true);
    if (bar != nullptr && redraw && RecalcLayout())
        Invalidate();
    return AdoptPane(bar, list);
}

// Looks at the owned pane first and then at the attached one. Null means the entry has no pane or
// its pane is not a shortcut list.
SECShortcutListCtrl* SECShortcutBar::ListOf(const SECBar& bar)
{
    CWnd* pane = bar.GetOwnedClient() != nullptr ? bar.GetOwnedClient() : bar.GetClientWnd();
    return pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(SECShortcutListCtrl)) ? static_cast<SECShortcutListCtrl*>(pane)
                                                                                  : nullptr;
}

void SECShortcutBar::SetListBkColor(COLORREF colour, int index)
{
    // Also becomes the fallback that GetListBkColor returns for entries without a list, even when
    // index names a single entry.
    mListBkColor = colour;
    ForBars(index, [&](SECBar& bar) {
        if (SECShortcutListCtrl* list = ListOf(bar))
            list->SetBkColor(colour);
    });
}

COLORREF SECShortcutBar::GetListBkColor(int index) const
{
    const SECBar* bar = GetBar(index);
    const SECShortcutListCtrl* list = bar != nullptr ? ListOf(*bar) : nullptr;
    return list != nullptr ? list->GetBkColor() : mListBkColor;
}

void SECShortcutBar::DestroyBar(SECBar* bar)
{
    // Views and frames delete themselves when their window goes: the entry must not delete them again.
    CWnd* owned = bar->GetOwnedClient();
    // Ownership has to be dropped before DestroyClient runs, because afterwards the pointer to a
    // self-deleting window would dangle.
    if (owned != nullptr && (owned->IsKindOf(RUNTIME_CLASS(CView)) || owned->IsKindOf(RUNTIME_CLASS(CFrameWnd))))
        bar->SetOwnedClient(nullptr);
    bar->DestroyClient();
    bar->DeleteOwnedClient();
    // Entries on the stack, such as the holder in DiscardPane, turn auto-delete off.
    if (bar->IsAutoDelete())
        delete bar;
}

// Wraps the pane in a temporary entry so that DestroyBar applies the same rules for self-deleting
// windows to a pane that never got an entry.
void SECShortcutBar::DiscardPane(CWnd* pane)
{
    SECBar holder;
    holder.SetAutoDelete(FALSE);
    holder.SetClient(pane);
    holder.SetOwnedClient(pane);
    DestroyBar(&holder);
}

void SECShortcutBar::DestroyAllBars()
{
    std::vector<SECBar*> bars;
    // The member list is emptied first, so code that runs while the panes are being destroyed
    // finds no half-destroyed entries.
    bars.swap(mBars);
    for (SECBar* bar : bars)
        DestroyBar(bar);
    mActiveIndex = -1;
    mHasActive = FALSE;
    mButtonsTotal = 0;
}

// Keeps the same entry open where possible. With entry 2 of four open, removing 0 only lowers the
// index to 1. Removing the open entry opens the one that moves into its place, or the new last one
// if it was at the end.
BOOL SECShortcutBar::RemoveBar(int index)
{
    if (!IsValid(index) || !OnRemoveBar(index))
        return FALSE;
    SECBar* bar = mBars[static_cast<size_t>(index)];
    mBars.erase(mBars.begin() + index);
    DestroyBar(bar);
    MeasureBars();
    if (mActiveIndex >= 0) {
        const int open = mActiveIndex;
        if (mBars.empty()) {
            mActiveIndex = -1;
            mHasActive = FALSE;
        } else if (open >= GetBarCount()) {
            // Cleared before SelectBar, which would otherwise treat the old index as the entry
            // being left and might animate from it or alter its frame.
            mActiveIndex = -1;
            // Also reached when the last entry was open and an earlier one went: with 3 of four
            // open, removing 1 selects 2, which is the same entry as before.
            SelectBar(GetBarCount() - 1);
        } else if (open == index) {
            mActiveIndex = -1;
            SelectBar(index);
        } else if (index < open) {
            mActiveIndex = open - 1;
        }
    }
    if (RecalcLayout())
        Invalidate();
    return TRUE;
}

BOOL SECShortcutBar::RenameBar(int index, LPCTSTR label)
{
    if (!IsValid(index))
        return FALSE;
    mBars[static_cast<size_t>(index)]->SetLabel(label);
    InvalidateBar(index);
    return TRUE;
}

SECBar* SECShortcutBar::GetBar(int index) const
{
    return IsValid(index) ? mBars[static_cast<size_t>(index)] : nullptr;
}

CWnd* SECShortcutBar::GetBarWnd(int index) const
{
    SECBar* bar = GetBar(index);
    return bar != nullptr ? bar->GetClientWnd() : nullptr;
}

// Expects client coordinates and tests the button rectangles of the latest layout. Returns -1 when
// no button is hit, which GetBar turns into null.
int SECShortcutBar::BarFromPoint(CPoint point) const
{
    for (int i = 0; i < GetBarCount(); ++i) {
        if (mBars[static_cast<size_t>(i)]->PtInButton(point))
            return i;
    }
    return -1;
}

// Gives the space left over by the buttons to the open entry. With length 300 and three buttons of
// 20, its pane gets 240.
void SECShortcutBar::DistributeSpace(int length, int)
{
    int buttons = 0;
    for (SECBar* bar : mBars)
        buttons += bar->GetButtonSize();
    for (SECBar* bar : mBars) {
        if (bar->GetPaneSize() != 0)
            bar->SetPaneSize(length == buttons ? 1 : length - buttons);
    }
}

// Works backwards from the far end, with each pane following its own button. At height 300, with
// three buttons of 20 and entry 0 open at 240, entry 2 gets its button at 280, entry 1 at 260, and
// entry 0 its pane from 20 to 260 and its button at 0.
void SECShortcutBar::PositionBars(BOOL vertical, const CRect& client)
{
    int along = vertical ? client.Height() : client.Width();
    const int across = vertical ? client.Width() : client.Height();
    for (auto it = mBars.rbegin(); it != mBars.rend(); ++it) {
        SECBar& bar = **it;
        const int paneStart = along - bar.GetPaneSize();
        const int buttonStart = paneStart - bar.GetButtonSize();
        if (vertical) {
            bar.SetPaneRect(CRect(0, paneStart, across, along));
            bar.SetButtonRect(CRect(0, buttonStart, across, paneStart));
        } else {
            bar.SetPaneRect(CRect(paneStart, 0, along, across));
            bar.SetButtonRect(CRect(buttonStart, 0, paneStart, across));
        }
        along = buttonStart;
    }
}

void SECShortcutBar::MoveClientWindows()
{
    // Moves are made without redrawing, so callers must invalidate or redraw the window
    // themselves.
    constexpr UINT kFlags = SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER;
    HDWP deferred = ::BeginDeferWindowPos(GetBarCount());
    for (auto it = mBars.rbegin(); it != mBars.rend(); ++it) {
        SECBar& bar = **it;
        CWnd* pane = bar.GetClientWnd();
        if (pane == nullptr)
            continue;
        const CRect& to = bar.GetPaneRect();
        if (deferred == nullptr) {
            pane->MoveWindow(to.left - 1, to.top, to.Width() - 1, to.Height());
            continue;
        }
        CRect now;
        pane->GetWindowRect(&now);
        // The window rectangle is in screen coordinates and must be converted before it can be
        // compared with the target; panes already in place are left alone.
        ScreenToClient(&now);
        if (now != to)
            deferred = ::DeferWindowPos(deferred, pane->m_hWnd, nullptr, to.left, to.top, to.Width(), to.Height(), kFlags);
    }
    if (deferred != nullptr)
        ::EndDeferWindowPos(deferred);
}

// FALSE means there was no window or no area to lay out, and callers then skip the repaint.
// Entries added before the window has a size are laid out later by OnSize.
BOOL SECShortcutBar::RecalcLayout()
{
    if (m_hWnd == nullptr)
        return FALSE;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return FALSE;
    DistributeSpace(IsVertical() ? client.Height() : client.Width(), mStoredSize);
    PositionBars(IsVertical(), client);
    MoveClientWindows();
    return TRUE;
}

void SECShortcutBar::ActivatePane(SECBar& bar)
{
    CWnd* pane = bar.GetClientWnd();
    if (pane == nullptr || (bar.GetState() & SECBar::kNoActivate))
        return;
    if (pane->IsKindOf(RUNTIME_CLASS(CView))) {
        // The frame must know the view as its active one before it gets the focus, so that
        // commands are routed to it.
        if (CFrameWnd* frame = pane->GetParentFrame())
            frame->SetActiveView(static_cast<CView*>(pane), TRUE);
    }
    pane->SetFocus();
}

// Opens one entry and hides the panes of the others. It sets sizes only, so RecalcLayout has to
// follow before the windows are in place.
void SECShortcutBar::ShowBar(int index)
{
    for (int i = 0; i < GetBarCount(); ++i) {
        SECBar& bar = *mBars[static_cast<size_t>(i)];
        CWnd* pane = bar.GetClientWnd();
        if (i != index) {
            bar.SetPaneSize(0);
            if (pane != nullptr)
                pane->ShowWindow(SW_HIDE);
            continue;
        }
        // A placeholder that must be nonzero: DistributeSpace uses it to recognise the open entry
        // and then writes the real size.
        bar.SetPaneSize(mOpenMarker);
        if (pane != nullptr)
            pane->ShowWindow(SW_SHOW);
        ActivatePane(bar);
    }
}

void SECShortcutBar::WaitForAnimationStep(DWORD& lastStep)
{
    // Sleeps until the step is due rather than polling the clock.
    const DWORD since = GetTickCount() - lastStep;
    if (since < static_cast<DWORD>(mAnimationDelay))
        std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<DWORD>(mAnimationDelay) - since));
    lastStep = GetTickCount();
}

// Moves space from one pane to the other in equal steps. A pane of 240 with 10 steps shrinks by 24
// per pass; after nine passes 24 is left, the loop ends and the rest is settled below. If either
// index is invalid or both are the same, it just calls ShowBar.
void SECShortcutBar::AnimateBars(int from, int to)
{
    if (!IsValid(from) || !IsValid(to) || from == to) {
        ShowBar(to);
        return;
    }
    SECBar& leaving = *mBars[static_cast<size_t>(from)];
    SECBar& opening = *mBars[static_cast<size_t>(to)];
    const int steps = std::max(1, mAnimationSteps);
    // At least 1, because a pane smaller than the step count would give 0 and the loop would never
    // end.
    const int step = std::max(1, leaving.GetPaneSize() / steps);
    if (CWnd* pane = opening.GetClientWnd())
        pane->ShowWindow(SW_SHOW);
    CRect client;
    GetClientRect(&client);
    DWORD lastStep = GetTickCount();
    while (leaving.GetPaneSize() - step >= 1) {
        WaitForAnimationStep(lastStep);
        leaving.SetPaneSize(leaving.GetPaneSize() - step);
        // Grows by what the other pane loses, so the total stays constant and buttons outside the
        // two stay where they are.
        opening.SetPaneSize(opening.GetPaneSize() + step);
        PositionBars(IsVertical(), client);
        MoveClientWindows();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_FRAME);
        // Paints at once, since no messages are processed inside this loop.
        UpdateWindow();
    }
    leaving.SetPaneSize(0);
    opening.SetPaneSize(mOpenMarker);
    PositionBars(IsVertical(), client);
    MoveClientWindows();
    if (CWnd* pane = opening.GetClientWnd())
        pane->ShowWindow(SW_SHOW);
    if (CWnd* pane = leaving.GetClientWnd())
        pane->ShowWindow(SW_HIDE);
    ActivatePane(opening);
}

// Opens the given entry, or closes the open one for -1; other invalid indexes are ignored. The
// active index is updated only after the switch, because the animation and the frame change both
// need the entry being left.
void SECShortcutBar::SelectBar(int index)
{
    if (index != -1 && !IsValid(index))
        return;
    if (index == -1) {
        if (SECBar* open = GetBar(mActiveIndex)) {
            if (CWnd* pane = open->GetClientWnd())
                pane->ShowWindow(SW_HIDE);
            open->SetPaneSize(0);
            open->SetState(open->GetState() & ~SECBar::kFramed);
        }
        mActiveIndex = -1;
        mHasActive = FALSE;
    } else {
        if ((mBehaviour & BAR_ANIMATE) && IsValid(mActiveIndex) && mActiveIndex != index)
            AnimateBars(mActiveIndex, index);
        else
            ShowBar(index);
        if (mBehaviour & BAR_FRAME_ACTIVE) {
            // The old frame is removed before the new one is set, so selecting the entry that is
            // already open keeps its frame.
            if (SECBar* previous = GetBar(mActiveIndex))
                previous->SetState(previous->GetState() & ~SECBar::kFramed);
            mBars[static_cast<size_t>(index)]->SetState(mBars[static_cast<size_t>(index)]->GetState() | SECBar::kFramed);
        }
        mActiveIndex = index;
        mHasActive = TRUE;
    }
    if (RecalcLayout())
        Invalidate();
}

// Leaves index at the bar count when no enabled entry follows; its counterpart below ends at -1.
void SECShortcutBar::FindNextEnabled(int& index)
{
    while (index < GetBarCount() && !mBars[static_cast<size_t>(index)]->IsEnabled())
        ++index;
}

void SECShortcutBar::FindPrevEnabled(int& index)
{
    while (index >= 0 && !mBars[static_cast<size_t>(index)]->IsEnabled())
        --index;
}

BOOL SECShortcutBar::DisableBar(int index)
{
    if (!IsValid(index) || !OnDisableBar(index))
        return FALSE;
    SECBar& bar = *mBars[static_cast<size_t>(index)];
    bar.SetEnabled(FALSE);
    bar.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    // The entry is already disabled, so the search cannot pick it. It looks at later entries
    // first, then backwards from the end. If none is enabled it arrives at -1, and SelectBar
    // closes everything.
    int open = index + 1;
    FindNextEnabled(open);
    if (open >= GetBarCount()) {
        open = GetBarCount() - 1;
        FindPrevEnabled(open);
    }
    SelectBar(open);
    Invalidate();
    return TRUE;
}

BOOL SECShortcutBar::EnableBar(int index)
{
    if (!IsValid(index) || !OnEnableBar(index))
        return FALSE;
    SECBar& bar = *mBars[static_cast<size_t>(index)];
    bar.SetEnabled(TRUE);
    // Undoes the grey from DisableBar with the common text colour; a colour set for this entry
    // alone is not restored. The entry is not opened.
    bar.SetTextColor(mBarTextColor);
    Invalidate();
    return TRUE;
}

BOOL SECShortcutBar::IsBarEnabled(int index)
{
    return IsValid(index) && mBars[static_cast<size_t>(index)]->IsEnabled();
}

// Applies a changed frame bit to the open entry straight away, since SelectBar would only do so at
// the next switch. A bit that is both removed and added counts as added.
void SECShortcutBar::OnBarStyleChanged(DWORD removed, DWORD added)
{
    SECBar* open = GetBar(mActiveIndex);
    if (open == nullptr)
        return;
    if (added & BAR_FRAME_ACTIVE) {
        open->SetState(open->GetState() | SECBar::kFramed);
        InvalidateBar(open);
    } else if (removed & BAR_FRAME_ACTIVE) {
        open->SetState(open->GetState() & ~SECBar::kFramed);
        InvalidateBar(open);
    }
}

void SECShortcutBar::ModifyBarStyle(DWORD remove, DWORD add, BOOL redraw)
{
    // Own bits stay in this object and the remainder goes to the window style. Added bits win over
    // removed ones.
    mBehaviour = (mBehaviour & ~(remove & kBarStyleBits)) | (add & kBarStyleBits);
    if (m_hWnd != nullptr)
        ModifyStyle(remove & ~kBarStyleBits, add & ~kBarStyleBits);
    OnBarStyleChanged(remove & kBarStyleBits, add & kBarStyleBits);
    if (redraw && RecalcLayout())
        Invalidate();
}

void SECShortcutBar::SetOrientation(DWORD bits)
{
    mOrientation = bits & kOrientationBits;
    if (m_hWnd == nullptr)
        return;
    // The order matters: button sizes are measured with the new font, and the layout uses those
    // sizes.
    for (SECBar* bar : mBars)
        bar->SetFont(OrientationFont());
    MeasureBars();
    if (RecalcLayout())
        Invalidate();
}

void SECShortcutBar::SetFontHeight(int height)
{
    mFontHeight = height;
    SetFontFace(mFontFace);
}

void SECShortcutBar::SetFontFace(LPCTSTR face)
{
    mFontFace = face;
    // Without a window the face is only stored; Create builds the fonts later.
    if (m_hWnd == nullptr)
        return;
    CreateFonts();
    MeasureBars();
    if (RecalcLayout())
        Invalidate();
}

void SECShortcutBar::SetBarFont(CFont* font, int index)
{
    if (index != -1 && !IsValid(index))
        return;
    ForBars(index, [&](SECBar& bar) { bar.SetFont(font); });
    MeasureBars();
    if (RecalcLayout())
        Invalidate();
}

void SECShortcutBar::SetBarTextColor(COLORREF colour, int index)
{
    // Kept as the default for entries added or enabled later, even when index names just one.
    mBarTextColor = colour;
    ForBars(index, [&](SECBar& bar) { bar.SetTextColor(colour); });
    if (m_hWnd != nullptr)
        Invalidate();
}

COLORREF SECShortcutBar::GetBarTextColor(int index) const
{
    const SECBar* bar = GetBar(index);
    return bar != nullptr ? bar->GetTextColor() : mBarTextColor;
}

void SECShortcutBar::SetBarBackColor(COLORREF colour, int index)
{
    mBarBackColor = colour;
    ForBars(index, [&](SECBar& bar) { bar.SetBackColor(colour); });
    if (m_hWnd != nullptr)
        Invalidate();
}

COLORREF SECShortcutBar::GetBarBackColor(int index) const
{
    const SECBar* bar = GetBar(index);
    return bar != nullptr ? bar->GetBackColor() : mBarBackColor;
}

void SECShortcutBar::SetBarFrameColor(COLORREF colour, int index)
{
    ForBars(index, [&](SECBar& bar) { bar.SetFrameColor(colour); });
    if (m_hWnd != nullptr)
        Invalidate();
}

COLORREF SECShortcutBar::GetBarFrameColor(int index) const
{
    // No common frame colour is stored, so -1 reads the first entry, and red is returned when
    // there is no such entry.
    const SECBar* bar = GetBar(index == -1 ? 0 : index);
    return bar != nullptr ? bar->GetFrameColor() : RGB(255, 0, 0);
}

void SECShortcutBar::SetBarMenu(HMENU menu, int index)
{
    ForBars(index, [&](SECBar& bar) { bar.SetMenu(menu); });
}

void SECShortcutBar::SetBarMenu(CMenu* menu, int index, int subMenu)
{
    // A negative subMenu uses the menu itself; otherwise the popup at that position is taken. A
    // null result clears the menu.
    CMenu* shown = menu != nullptr && subMenu >= 0 ? menu->GetSubMenu(subMenu) : menu;
    SetBarMenu(shown != nullptr ? shown->GetSafeHmenu() : nullptr, index);
}

void SECShortcutBar::SetFlatLook(BOOL flat)
{
    if (flat == mFlatLook)
        return;
    mFlatLook = flat;
    if (m_hWnd == nullptr)
        return;
    // Rebuilds the background brush for the new look; the fonts are recreated along with it.
    CreateFonts();
    ForBars(-1, [&](SECBar& bar) {
        if (SECShortcutListCtrl* list = ListOf(bar)) {
            list->SetFlatLook(flat);
            list->SendMessage(WM_SYSCOLORCHANGE);
        }
    });
    Invalidate();
    UpdateWindow();
}

void SECShortcutBar::SetBackgroundBrush(CBrush* brush)
{
    // Only the brush's description is copied, so the caller keeps its own brush and may delete it.
    // Null or an unreadable brush falls back to a system colour.
    LOGBRUSH copy{};
    if (brush != nullptr && brush->GetLogBrush(&copy)) {
        mBackground.DeleteObject();
        mBackground.CreateBrushIndirect(&copy);
        return;
    }
    SetBackgroundColor(GetSysColor(mFlatLook ? COLOR_BTNFACE : COLOR_WINDOW));
}

void SECShortcutBar::SetBackgroundColor(COLORREF colour)
{
    mBackground.DeleteObject();
    mBackground.CreateSolidBrush(colour);
}

void SECShortcutBar::SetStoredSize(int size)
{
    mStoredSize = size;
    if (m_hWnd != nullptr && RecalcLayout())
        Invalidate();
}

void SECShortcutBar::InvalidateBar(const SECBar* bar)
{
    // Covers only the button, not the pane. Null is accepted, so results of GetBar can be passed
    // on unchecked.
    if (bar != nullptr && m_hWnd != nullptr)
        InvalidateRect(&bar->GetButtonRect());
}

void SECShortcutBar::InvalidateBar(int index)
{
    InvalidateBar(GetBar(index));
}

void SECShortcutBar::DrawBars(CDC& dc)
{
    const BOOL rotated = (mOrientation & BAR_HORIZONTAL) != 0;
    for (SECBar* bar : mBars)
        bar->Draw(dc, rotated);
}

void SECShortcutBar::OnPaint()
{
    CPaintDC dc(this);
    DrawBars(dc);
}

BOOL SECShortcutBar::OnEraseBkgnd(CDC* dc)
{
    // Erases only while nothing is open. Otherwise the buttons and the open pane fill the client
    // area and erasing would just flicker.
    if (mActiveIndex < 0) {
        CRect clip;
        dc->GetClipBox(&clip);
        dc->FillRect(&clip, &mBackground);
    }
    return TRUE;
}

void SECShortcutBar::OnSize(UINT type, int cx, int cy)
{
    Default();
    // Minimising or a zero extent would leave no room for a layout, so the previous one and the
    // last known size are kept.
    if (type == SIZE_MINIMIZED || cx == 0 || cy == 0)
        return;
    if (RecalcLayout())
        Invalidate();
    mLastWidth = cx;
    mLastHeight = cy;
}

// Without BAR_TRACK_PRESS the entry opens on the press itself. With it, the mouse is captured and
// the choice is made in OnLButtonUp, so the user can still move off the button to cancel.
void SECShortcutBar::OnLButtonDown(UINT, CPoint point)
{
    const int index = BarFromPoint(point);
    if (index < 0 || !IsBarEnabled(index))
        return;
    if (!(mBehaviour & BAR_TRACK_PRESS)) {
        if (index != mActiveIndex)
            SelectBar(index);
        return;
    }
    SetCapture();
    SECBar& bar = *mBars[static_cast<size_t>(index)];
    bar.SetState(bar.GetState() | SECBar::kPressed);
    InvalidateBar(index);
    mPressedIndex = index;
    mTracking = TRUE;
}

void SECShortcutBar::OnLButtonUp(UINT, CPoint point)
{
    if (CWnd::GetCapture() != this)
        return;
    SECBar* pressed = GetBar(mPressedIndex);
    // Opens the entry only if the button is released over the one that was pressed. mTracking is
    // already FALSE when Escape cancelled the press.
    if (mTracking && pressed != nullptr && pressed->PtInButton(point) && mPressedIndex != mActiveIndex)
        SelectBar(mPressedIndex);
    mTracking = FALSE;
    if (pressed != nullptr) {
        pressed->SetState(pressed->GetState() & ~SECBar::kPressed);
        InvalidateBar(pressed);
    }
    mPressedIndex = -1;
    ::ReleaseCapture();
}

BOOL SECShortcutBar::PreTranslateMessage(MSG* msg)
{
    if (mTracking && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        if (SECBar* pressed = GetBar(mPressedIndex)) {
            pressed->SetState(pressed->GetState() & ~SECBar::kPressed);
            InvalidateBar(pressed);
        }
        // The capture and pressed index stay set until the button goes up, where OnLButtonUp
        // clears them without selecting.
        mTracking = FALSE;
        return TRUE;
    }
    return CWnd::PreTranslateMessage(msg);
}

void SECShortcutBar::OnContextMenu(CWnd*, CPoint point)
{
    if (!(mBehaviour & BAR_CONTEXT_MENU))
        return;
    // The message gives screen coordinates. The hit test needs a client copy, while the popup menu
    // below takes the original point.
    CPoint inside = point;
    ScreenToClient(&inside);
    SECBar* bar = GetBar(BarFromPoint(inside));
    if (bar == nullptr || bar->GetMenu() == nullptr)
        return;
    ::TrackPopupMenu(bar->GetMenu(), TPM_VCENTERALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, bar->GetClientHwnd(),
                     nullptr);
}

void SECShortcutBar::OnDestroy()
{
    Default();
    // A parent receives WM_DESTROY before its children do, so the pane windows still exist and can
    // be torn down in order here.
    DestroyAllBars();
    DeleteGdiObjects();
}

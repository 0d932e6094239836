/*
 * Lets the user recolour a group in place: a tree ticks the members that take part, and the
 * colours of the ticked ones appear as swatches that can be clicked, hovered and replaced. Ticks,
 * boxes and recolouring all lead back to CollectSwatches, which rebuilds the list and lays the
 * window out again, and then to the owner's change callback. Edits go straight to the live
 * objects, so the colours and flips noted along the way are what Esc restores. Open must come
 * first; every way out passes through Close or the destructor, and both end in Abandon.
 */
#include "ui/animation/GroupEditorDlg.h"

#include "document/CDocInfo.h"
#include "document/CustomColors.h"
#include "objects/FaceInterfaces.h"
#include "objects/ObjectKinds.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "foundation/Locks.h"
#include "platform/user/System.h"
#include "platform/user/TreeView.h"
#include "render3d/OpenGLView.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>

namespace {

// The steps exceed the swatch size by 2 pixels each way, which leaves the gap between neighbouring
// swatches.
constexpr int kSwatchStepX = 24;
constexpr int kSwatchStepY = 22;
constexpr int kSwatchWidth = 22;
constexpr int kSwatchHeight = 20;
constexpr COLORREF kSelectedOutline = RGB(255, 255, 255);
constexpr COLORREF kHoveredOutline = RGB(0xC4, 0xC4, 0xC4);
constexpr COLORREF kOutline = RGB(0, 0, 0);
// The two display boxes use the 3D view's own switch byte and bits, so the dialog and the view
// read the same document switches.
constexpr int kSwitchByte = COpenGLView::kEditorSwitchByte;
constexpr int kOnlyShowBit = COpenGLView::kEditorOnlyShowBit;
constexpr int kShowCompleteBit = COpenGLView::kEditorShowCompleteBit;
// Posted by the tree's Space key: the tick box changes only after the key's notice.
constexpr UINT kMsgTickFollows = 0x8952;

} // namespace

void LoadGroupEditorResources()
{
    // The template is registered once per run, although each dialog's constructor asks for it.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    uikit::DialogTemplateBuilder dlg(CGroupEditorDlg::kTemplate, "Group Editor", 260, 150);
    dlg.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
        .AutoCheckBox("&Lines", CGroupEditorDlg::kLines, {4, 4, 36, 10}, WS_TABSTOP)
        .AutoCheckBox("&Fronts", CGroupEditorDlg::kFronts, {42, 4, 38, 10}, WS_TABSTOP)
        .AutoCheckBox("&Backs", CGroupEditorDlg::kBacks, {82, 4, 36, 10}, WS_TABSTOP)
        .AutoCheckBox("&Only show object", CGroupEditorDlg::kOnlyShowObject, {4, 124, 80, 10}, WS_TABSTOP)
        .AutoCheckBox("Show &complete object", CGroupEditorDlg::kShowCompleteObject, {4, 136, 90, 10}, WS_TABSTOP)
        .LText("Where used", CGroupEditorDlg::kWhereUsedLabel, {150, 24, 60, 8})
        .Control("", CGroupEditorDlg::kWhereUsed, WC_TREEVIEW,
                 WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT |
                     TVS_CHECKBOXES | TVS_SHOWSELALWAYS,
                 {150, 34, 106, 96})
        .DefPushButton("Done", IDOK, {206, 4, 50, 14}, WS_TABSTOP)
        .PushButton("Esc", IDCANCEL, {152, 4, 50, 14}, WS_TABSTOP)
        .Register();
}

namespace {

// The rectangle is in the dialog's client coordinates, the same ones MoveChild takes, so a result
// can be fed straight back into a move.
CRect ChildRect(const CWnd& dialog, int id)
{
    CRect rect;
    if (CWnd* child = dialog.GetDlgItem(id)) {
        child->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
    }
    return rect;
}

// Sizes are held to at least 1 pixel, because a small window can make the computed height
// negative. Nothing is repainted here; Layout invalidates the whole dialog once at the end.
void MoveChild(CWnd& dialog, int id, int x, int y, int width, int height)
{
    if (CWnd* child = dialog.GetDlgItem(id))
        child->MoveWindow(x, y, std::max(width, 1), std::max(height, 1), FALSE);
}

// Every object of the group and its inner groups, attached ones too.
template <class Visit>
void VisitAll(WZGroup& group, Visit visit)
{
    // Depth first, with a group visited before its own members. GetNext moves pos on before the
    // visit.
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        visit(*member);
        if (auto* inner = member->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(member) : nullptr)
            VisitAll(*inner, visit);
    }
}

} // namespace

namespace qvx::ui {

// Tree width and column count depend on each other, so the loop starts from 4 columns and repeats
// until the count stops changing, 32 passes at most. Example: 390 x 225 with 20 swatches gives 8
// rows and least = 7; the tree gets max(206, 234, 130) = 234, leaving a strip of 154 and (390 -
// 234 - 14) / 24 = 5 columns. The second pass gives 5 again and ends the loop.
GroupEditorLayout LayOutGroupEditor(int width, int height, int count)
{
    // A client under one swatch row high still divides by one.
    const int rows = std::max(height / 27, 1);
    // Room is reserved for at least 7 columns, however few colours there are.
    const int least = std::max(count / rows, 7);
    GroupEditorLayout out;
    int columns = 4;
    for (int pass = 0; pass < 32; ++pass) {
        // The extra step covers the margins: after the 8 and the 14 are taken off, the width asked
        // for still divides back to the same column count, so a wide window settles. At 1000
        // pixels, 7 columns need 192, the tree gets 816, and 170 / 24 is 7 again.
        const int needed = std::max(columns, least) * kSwatchStepX + kSwatchStepX;
        out.treeWidth = std::max({width - needed + 8, width * 3 / 5, std::min(180, width / 3)});
        out.swatchWidth = width - out.treeWidth - 2;
        int next = std::max((width - out.treeWidth - 14) / kSwatchStepX, 1);
        // A short window gets more columns than fit beside the tree rather than more rows than fit
        // above the bottom. The + 1 keeps the divisor above zero when the height is under 26.
        while (next < count / (height / 26 + 1))
            ++next;
        if (next == columns)
            break;
        columns = next;
    }
    out.columns = columns;
    return out;
}

// Swatches run left to right, then down. Index 7 with 5 columns and top 30 is column 2 of row 1: x
// = 2 * 24 + 4 = 52, y = 30 + 4 + 22 = 56, so the rectangle is 52, 56, 74, 76. A column count
// below 1 counts as 1.
RECT SwatchRect(int index, int columns, int top)
{
    const int k = std::max(columns, 1);
    const int x = (index % k) * kSwatchStepX + 4;
    const int y = top + 4 + (index / k) * kSwatchStepY;
    return RECT{x, y, x + kSwatchWidth, y + kSwatchHeight};
}

} // namespace qvx::ui

// The tree's notices are not in this map; OnNotify picks them out by control id.
BEGIN_MESSAGE_MAP(CGroupEditorDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_BN_CLICKED(kLines, OnBoxClicked)
    ON_BN_CLICKED(kFronts, OnBoxClicked)
    ON_BN_CLICKED(kBacks, OnBoxClicked)
    ON_BN_CLICKED(kOnlyShowObject, OnDisplayBoxClicked)
    ON_BN_CLICKED(kShowCompleteObject, OnDisplayBoxClicked)
    ON_MESSAGE(kMsgTickFollows, OnTickFollows)
    ON_MESSAGE(kMsgCloseEditor, OnCloseEditor)
END_MESSAGE_MAP()

CGroupEditorDlg::CGroupEditorDlg(CDocInfo& doc, WZGroup& group, std::function<void()> changed,
                                 std::function<void(bool)> closed)
    : mDoc(doc), mGroup(group), mChanged(std::move(changed)), mClosed(std::move(closed))
{
    // The template has to be registered before Open calls Create with its id.
    LoadGroupEditorResources();
}

CGroupEditorDlg::~CGroupEditorDlg()
{
    // Covers a dialog destroyed without Done or Esc: marks and the document's pointer are cleared,
    // but colours stay as edited and the closed callback is not called.
    Abandon();
}

// Returns false, with the document's pointer untouched, when the window can't be created. Create
// runs OnInitDialog, so the tree, ticks and swatches are filled before the window is placed.
bool CGroupEditorDlg::Open(CWnd* beside)
{
    // Owned by the main window, it stays in front of the view.
    if (!Create(kTemplate, AfxGetMainWnd()))
        return false;
    mDoc.mGroupEditor = this;
    CRect window;
    GetWindowRect(&window);
    CRect view;
    if (beside != nullptr && beside->m_hWnd != nullptr)
        beside->GetWindowRect(&view);
    CWinApp* app = AfxGetApp();
    int left = view.left + 8;
    int top = view.top + 8;
    int width = window.Width();
    int height = window.Height();
    if (app != nullptr) {
        // The last saved place and size win; the defaults are 8 pixels inside the view's corner
        // and the template's size. A stored size can't go under 120 x 80.
        left = static_cast<int>(app->GetProfileInt(kSection, "DlgLeft", left));
        top = static_cast<int>(app->GetProfileInt(kSection, "DlgTop", top));
        width = std::max(static_cast<int>(app->GetProfileInt(kSection, "DlgWidth", width)), 120);
        height = std::max(static_cast<int>(app->GetProfileInt(kSection, "DlgHeight", height)), 80);
    }
    // Stored off the desktop, the window comes back onto it.
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    // With a work area from 0 to 1920 and a width of 400, a stored left of 2500 becomes 1520. The
    // inner max keeps the upper bound from falling under the lower one when the window is wider
    // than the work area, which std::clamp doesn't allow.
    left = std::clamp(left, static_cast<int>(desktop.left), std::max<int>(desktop.left, desktop.right - width));
    top = std::clamp(top, static_cast<int>(desktop.top), std::max<int>(desktop.top, desktop.bottom - height));
    SetWindowPos(nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // Set after SetWindowPos, so the size and move messages it causes don't write to the profile.
    // OnSize skipped its layout for the same reason, hence the explicit call below.
    mInitialised = true;
    Layout();
    ShowWindow(SW_SHOW);
    return true;
}

BOOL CGroupEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mTree.SubclassDlgItem(kWhereUsed, this);
    CWinApp* app = AfxGetApp();
    // The three boxes start ticked unless the profile says otherwise. They must be set before
    // CollectSwatches, which reads them to decide what to list.
    for (const auto& [id, entry] : {std::pair{kLines, "Lines"}, {kFronts, "Fronts"}, {kBacks, "Backs"}}) {
        const UINT on = app != nullptr ? app->GetProfileInt(kSection, entry, 1) : 1;
        CheckDlgButton(id, on != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
    CheckDlgButton(kOnlyShowObject, mDoc.Switch(kSwitchByte, kOnlyShowBit) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kShowCompleteObject, mDoc.Switch(kSwitchByte, kShowCompleteBit) ? BST_CHECKED : BST_UNCHECKED);
    // Taken before the user can change anything; Esc returns to this state.
    KeepColours();
    FillTree(mGroup, TVI_ROOT);
    // Every member takes part until the user says otherwise.
    TickAll(true);
    // The selection notice this causes is ignored because mInitialised is still false. Otherwise
    // OnTreeSelected would untick everything but the first item's branch.
    if (const HTREEITEM first = mTree.GetRootItem())
        mTree.SelectItem(first);
    CollectSwatches();
    return TRUE;
}

// The tree mirrors the nesting of the groups. Each item carries a plain pointer to its object, so
// members must not be deleted while the dialog is open.
void CGroupEditorDlg::FillTree(WZGroup& group, HTREEITEM parent)
{
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        CString name;
        member->GetDisplayName(name);
        const HTREEITEM item = mTree.InsertItem(name.GetString(), parent);
        mTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(member));
        if (auto* inner = member->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(member) : nullptr)
            FillTree(*inner, item);
    }
}

WZObject* CGroupEditorDlg::ItemObject(HTREEITEM item) const
{
    return item != nullptr ? reinterpret_cast<WZObject*>(mTree.GetItemData(item)) : nullptr;
}

// The tick box and the object's selection mark change together; setting one alone would let the
// tree and the group disagree about who takes part.
void CGroupEditorDlg::Tick(HTREEITEM item, bool on)
{
    mTree.SetCheck(item, on ? TRUE : FALSE);
    if (WZObject* object = ItemObject(item))
        object->SetSelectionMark(on ? TRUE : FALSE, FALSE, FALSE);
}

void CGroupEditorDlg::TickSubtree(HTREEITEM item, bool on)
{
    Tick(item, on);
    for (HTREEITEM child = mTree.GetChildItem(item); child != nullptr; child = mTree.GetNextSiblingItem(child))
        TickSubtree(child, on);
}

void CGroupEditorDlg::TickAll(bool on)
{
    for (HTREEITEM item = mTree.GetRootItem(); item != nullptr; item = mTree.GetNextSiblingItem(item))
        TickSubtree(item, on);
}

// Reads the box's new state, so it must run after the box has changed. The state spreads down to
// the whole branch, and a tick also spreads up. With A holding B holding C, ticking C ticks B and
// A but not their other members; unticking C leaves A and B ticked, while unticking A clears all
// three.
void CGroupEditorDlg::ItemTickChanged(HTREEITEM item)
{
    if (item == nullptr)
        return;
    const bool on = mTree.GetCheck(item) != FALSE;
    TickSubtree(item, on);
    // A ticked member takes part only inside ticked groups.
    if (on) {
        for (HTREEITEM up = mTree.GetParentItem(item); up != nullptr; up = mTree.GetParentItem(up))
            Tick(up, true);
    }
    TicksChanged();
}

// The common end of every tick change made by the user: swatches first, then the stale display
// list, then the callback, so the owner redraws from the new state.
void CGroupEditorDlg::TicksChanged()
{
    CollectSwatches();
    mGroup.MarkDisplayListStale();
    if (mChanged)
        mChanged();
}

// Selecting an item narrows the work to it: everything is unticked, then its branch and the groups
// around it are ticked. Earlier ticks elsewhere are lost.
void CGroupEditorDlg::OnTreeSelected()
{
    const HTREEITEM item = mTree.GetSelectedItem();
    if (!mInitialised || mClosing || item == nullptr)
        return;
    TickAll(false);
    // Needed before ItemTickChanged, which takes the on or off state from the box.
    mTree.SetCheck(item, TRUE);
    ItemTickChanged(item);
}

void CGroupEditorDlg::OnTreeRightClick()
{
    CPoint screen;
    ::GetCursorPos(&screen);
    CPoint point = screen;
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    // The menu opens for a click on the item's text, not on its tick box or the empty space beside
    // it.
    const HTREEITEM item = mTree.HitTest(point, &flags);
    if (item == nullptr || (flags & TVHT_ONITEMLABEL) == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(kContextMenus))
        return;
    CMenu* popup = menu.GetSubMenu(kEditorSubMenu);
    if (popup == nullptr)
        return;
    // TPM_RETURNCMD hands back the chosen command instead of sending it, and 0 when the menu is
    // dismissed, which matches nothing below.
    const int chosen = static_cast<int>(popup->TrackPopupMenu(
        TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y - 8, this));
    if (chosen == static_cast<int>(kChangeFrontSurface))
        ChangeFrontSurface(item);
}

void CGroupEditorDlg::ChangeFrontSurface(HTREEITEM item)
{
    // Objects without the polygon face interface are passed over, so the command does nothing for
    // a group or another kind.
    auto* face = dynamic_cast<qvx::IPolygonFace*>(ItemObject(item));
    if (face == nullptr)
        return;
    {
        CInScopeLock lock(&mDoc.mDocumentMutex);
        face->FlipFace();
        mGroup.MarkDisplayListStale();
    }
    // One entry per flip, so a face flipped twice is listed twice and Esc undoes both. The mutex
    // is already released here, so the callback doesn't run under it.
    mFlipped.push_back(ItemObject(item));
    if (mChanged)
        mChanged();
}

BOOL CGroupEditorDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(kWhereUsed))
        return CDialog::OnNotify(wParam, lParam, result);
    switch (header->code) {
    case NM_CLICK: {
        // The tree has turned the tick box over already; the click goes no further.
        CPoint point;
        ::GetCursorPos(&point);
        mTree.ScreenToClient(&point);
        UINT flags = 0;
        // A click on the text or the expand button leaves the ticks alone; a change of selection
        // arrives separately as TVN_SELCHANGED.
        const HTREEITEM item = mTree.HitTest(point, &flags);
        if (item != nullptr && (flags & TVHT_ONITEMSTATEICON) != 0)
            ItemTickChanged(item);
        *result = 1;
        return TRUE;
    }
    case NM_RCLICK:
        OnTreeRightClick();
        *result = 1;
        return TRUE;
    // Unlike the clicks, this notice still goes on to the base class after it is handled.
    case TVN_SELCHANGED:
        OnTreeSelected();
        break;
    case TVN_KEYDOWN:
        if (reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_SPACE)
            PostMessage(kMsgTickFollows, 0, reinterpret_cast<LPARAM>(mTree.GetSelectedItem()));
        break;
    default:
        break;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

LRESULT CGroupEditorDlg::OnTickFollows(WPARAM, LPARAM item)
{
    // The message was posted, so the editor may have closed in between; the item is 0 when nothing
    // was selected.
    if (mInitialised && item != 0)
        ItemTickChanged(reinterpret_cast<HTREEITEM>(item));
    return 0;
}

BOOL CGroupEditorDlg::PreTranslateMessage(MSG* msg)
{
    // Tab goes back to the plan, as Done does.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB && m_hWnd != nullptr &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
        Close(false);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

// Shows in bold the items whose objects carry the edit highlight. Pass TVI_ROOT for the whole
// tree.
void CGroupEditorDlg::ShowWhereUsed(HTREEITEM parent)
{
    for (HTREEITEM item = mTree.GetChildItem(parent); item != nullptr; item = mTree.GetNextSiblingItem(item)) {
        // Collapsing must come before the recursion: a highlighted group further down opens its
        // parents again through EnsureVisible, and a later collapse would hide it.
        mTree.Expand(item, TVE_COLLAPSE);
        const WZObject* object = ItemObject(item);
        const bool used = object != nullptr && object->IsEditHighlighted();
        mTree.SetItemState(item, used ? TVIS_BOLD : 0, TVIS_BOLD);
        ShowWhereUsed(item);
        // Highlighted objects that aren't groups turn bold but don't open the branch they are in.
        if (used && object->GetKind() == qvx::kKindGroup)
            mTree.EnsureVisible(item);
    }
}

// Both switches are written whichever box was clicked. They live in the document, unlike the
// Lines, Fronts and Backs boxes, which are kept in the profile.
void CGroupEditorDlg::OnDisplayBoxClicked()
{
    mDoc.SetSwitch(kSwitchByte, kOnlyShowBit, Ticked(kOnlyShowObject));
    mDoc.SetSwitch(kSwitchByte, kShowCompleteBit, Ticked(kShowCompleteObject));
    mGroup.MarkDisplayListStale();
    if (mChanged)
        mChanged();
}

void CGroupEditorDlg::KeepColours()
{
    // Covers every object, ticked or not, since the ticks can change before the colours do.
    mKept.clear();
    VisitAll(mGroup, [this](WZObject& object) {
        mKept.push_back({&object, object.GetLineColor(), object.GetFillColor(), object.GetBackColor()});
    });
}

void CGroupEditorDlg::RestoreColours()
{
    CInScopeLock lock(&mDoc.mDocumentMutex);
    for (const KeptColours& kept : mKept) {
        kept.object->SetLineColor(kept.line);
        kept.object->SetFillColor(kept.fill);
        // A back colour was noted for each object, but it is put back just where the object has
        // one of its own.
        if (kept.object->HasBackColor())
            kept.object->SetBackColor(kept.back);
    }
    // Flips are undone newest first, each by flipping once more; clearing the list afterwards
    // keeps a second call from flipping the faces again.
    for (auto it = mFlipped.rbegin(); it != mFlipped.rend(); ++it) {
        if (auto* face = dynamic_cast<qvx::IPolygonFace*>(*it))
            face->FlipFace();
    }
    mFlipped.clear();
    mGroup.MarkDisplayListStale();
}

bool CGroupEditorDlg::Ticked(int id) const
{
    return m_hWnd != nullptr && IsDlgButtonChecked(id) == BST_CHECKED;
}

// The selected and hovered numbers are indexes into the old list, so they are dropped before it is
// rebuilt. Layout follows because the column count depends on the number of swatches.
void CGroupEditorDlg::CollectSwatches()
{
    mSelected = -1;
    mHovered = -1;
    mSwatches.clear();
    mGroup.CollectMarkedColors(mSwatches, Ticked(kLines), Ticked(kFronts), Ticked(kBacks));
    Layout();
    if (m_hWnd != nullptr)
        Invalidate();
}

int CGroupEditorDlg::SwatchTop() const
{
    // Taken from where the boxes stand now, so the swatches move down when Layout stacks the
    // boxes.
    return std::max(ChildRect(*this, kBacks).bottom, ChildRect(*this, kLines).bottom);
}

void CGroupEditorDlg::Layout()
{
    // Calls made while the dialog is being set up or taken down end here; Open makes the first one
    // that counts.
    if (m_hWnd == nullptr || !mInitialised)
        return;
    CRect client;
    GetClientRect(&client);
    const int count = static_cast<int>(mSwatches.size());
    const qvx::ui::GroupEditorLayout layout = qvx::ui::LayOutGroupEditor(client.Width(), client.Height(), count);
    mColumns = layout.columns;
    // s is the width of the swatch strip and also the x where the tree begins.
    const int s = layout.swatchWidth;
    // Narrow, the boxes stand one under the other.
    const CRect lines = ChildRect(*this, kLines);
    const CRect fronts = ChildRect(*this, kFronts);
    const CRect backs = ChildRect(*this, kBacks);
    // Example: with s = 100, Lines from 8 to 80 and Fronts 76 wide, 100 is less than 80 + 4 + 76,
    // so Fronts goes under Lines. Backs, 72 wide, would need 8 + 76 + 4 + 72 = 160 beside it and
    // goes one row lower still.
    const bool frontsUnder = s < lines.right + 4 + fronts.Width();
    const int frontsX = frontsUnder ? lines.left : lines.right + 4;
    const int frontsY = frontsUnder ? lines.bottom + 2 : lines.top;
    MoveChild(*this, kFronts, frontsX, frontsY, fronts.Width(), fronts.Height());
    const bool backsUnder = s < frontsX + fronts.Width() + 4 + backs.Width();
    MoveChild(*this, kBacks, backsUnder ? lines.left : frontsX + fronts.Width() + 4,
              backsUnder ? frontsY + fronts.Height() + 2 : lines.top, backs.Width(), backs.Height());
    const CRect done = ChildRect(*this, IDOK);
    const CRect esc = ChildRect(*this, IDCANCEL);
    MoveChild(*this, IDOK, client.right - 8 - done.Width(), 3, done.Width(), done.Height());
    MoveChild(*this, IDCANCEL, client.right - 8 - done.Width() - 6 - esc.Width(), 3, esc.Width(), esc.Height());
    const CRect complete = ChildRect(*this, kShowCompleteObject);
    const CRect only = ChildRect(*this, kOnlyShowObject);
    // The two display boxes are placed from the bottom edge upwards, so they stay there when the
    // height changes.
    const int completeTop = client.bottom - 2 - complete.Height();
    MoveChild(*this, kShowCompleteObject, 5, completeTop, complete.Width(), complete.Height());
    MoveChild(*this, kOnlyShowObject, 5, completeTop - 2 - only.Height(), only.Width(), only.Height());
    const CRect label = ChildRect(*this, kWhereUsedLabel);
    const int labelTop = std::max(7, done.Height() + 6);
    MoveChild(*this, kWhereUsedLabel, s + 4, labelTop, label.Width(), label.Height());
    const int treeTop = labelTop + label.Height() + 3;
    MoveChild(*this, kWhereUsed, s, treeTop, layout.treeWidth - 1, client.bottom - 5 - treeTop);
    Invalidate();
}

int CGroupEditorDlg::SwatchAt(CPoint point) const
{
    const int top = SwatchTop();
    for (int i = 0; i < static_cast<int>(mSwatches.size()); ++i) {
        // Uses the same rectangles as OnPaint, so hits match what is drawn. The gaps between
        // swatches belong to none and give -1.
        const CRect rect(qvx::ui::SwatchRect(i, mColumns, top));
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

void CGroupEditorDlg::OnPaint()
{
    CPaintDC dc(this);
    const int top = SwatchTop();
    for (int i = 0; i < static_cast<int>(mSwatches.size()); ++i) {
        const CRect rect(qvx::ui::SwatchRect(i, mColumns, top));
        dc.FillSolidRect(&rect, mSwatches[static_cast<size_t>(i)].colour);
        // The selected outline wins when the mouse is also over that swatch.
        const COLORREF outline = i == mSelected ? kSelectedOutline : i == mHovered ? kHoveredOutline : kOutline;
        CBrush frame(outline);
        dc.FrameRect(&rect, &frame);
    }
}

void CGroupEditorDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!mInitialised)
        return;
    Layout();
    CRect window;
    // The outer window size is stored, not cx and cy, which are the client's: Open passes the
    // value to SetWindowPos, and the client size would shrink the window at each opening.
    GetWindowRect(&window);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileInt(kSection, "DlgWidth", window.Width());
        app->WriteProfileInt(kSection, "DlgHeight", window.Height());
    }
}

void CGroupEditorDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    CWinApp* app = AfxGetApp();
    if (!mInitialised || app == nullptr)
        return;
    // Screen coordinates of the outer window, as Open needs them, rather than the client origin in
    // x and y.
    CRect window;
    GetWindowRect(&window);
    app->WriteProfileInt(kSection, "DlgLeft", window.left);
    app->WriteProfileInt(kSection, "DlgTop", window.top);
}

void CGroupEditorDlg::OnMouseMove(UINT flags, CPoint point)
{
    const int over = SwatchAt(point);
    // Repaints when the mouse enters or leaves a swatch, not at every movement.
    if (over != mHovered) {
        mHovered = over;
        Invalidate(FALSE);
    }
    CDialog::OnMouseMove(flags, point);
}

void CGroupEditorDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // A click beside the swatches gives -1, which clears the selection and all highlights.
    mSelected = SwatchAt(point);
    // The members that use the colour stand out in the plan and the 3D view.
    VisitAll(mGroup, [](WZObject& object) { object.SetEditHighlighted(FALSE); });
    if (mSelected >= 0) {
        for (WZObject* object : mSwatches[static_cast<size_t>(mSelected)].objects)
            object->SetEditHighlighted(TRUE);
    }
    // Must follow the highlighting above, since it reads those flags back from the objects.
    ShowWhereUsed(TVI_ROOT);
    Invalidate(FALSE);
    if (mChanged)
        mChanged();
    CDialog::OnLButtonDown(flags, point);
}

void CGroupEditorDlg::OnLButtonDblClk(UINT flags, CPoint point)
{
    const int index = SwatchAt(point);
    if (index < 0)
        return;
    CColorDialog dialog(mSwatches[static_cast<size_t>(index)].colour, CC_FULLOPEN, this);
    UseDocumentCustomColors(dialog, &mDoc);
    if (dialog.DoModal() != IDOK)
        return;
    // The index is checked again there, after the colour dialog has closed.
    ReplaceSwatchColour(index, dialog.GetColor());
}

void CGroupEditorDlg::ReplaceSwatchColour(int index, COLORREF colour)
{
    if (index < 0 || index >= static_cast<int>(mSwatches.size()))
        return;
    // Copied out first, because CollectSwatches replaces the list it comes from.
    const COLORREF old = mSwatches[static_cast<size_t>(index)].colour;
    {
        CInScopeLock lock(&mDoc.mDocumentMutex);
        // The old colour is replaced for the sides whose boxes are ticked, the same choice that
        // filled the swatches.
        mGroup.ReplaceColor(old, colour, Ticked(kLines), Ticked(kFronts), Ticked(kBacks));
        mGroup.MarkDisplayListStale();
    }
    CollectSwatches();
    if (mChanged)
        mChanged();
}

// The boxes are remembered for the next editor, and the swatches are listed anew for the sides now
// chosen.
void CGroupEditorDlg::OnBoxClicked()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        app->WriteProfileInt(kSection, "Lines", Ticked(kLines) ? 1 : 0);
        app->WriteProfileInt(kSection, "Fronts", Ticked(kFronts) ? 1 : 0);
        app->WriteProfileInt(kSection, "Backs", Ticked(kBacks) ? 1 : 0);
    }
    CollectSwatches();
    if (mChanged)
        mChanged();
}

// Ends the editor as Done does, keeping the changes. It does nothing before Open has finished or
// after the editor has closed.
LRESULT CGroupEditorDlg::OnCloseEditor(WPARAM, LPARAM)
{
    if (mInitialised)
        Close(false);
    return 0;
}

void CGroupEditorDlg::OnOK()
{
    Close(false);
}

void CGroupEditorDlg::OnCancel()
{
    // Restoring comes before Close, so the owner's callback already sees the group with its old
    // colours and faces.
    RestoreColours();
    Close(true);
}

void CGroupEditorDlg::Close(bool cancelled)
{
    // Closing can be asked for again while the window is being destroyed; the flag makes sure the
    // owner is told once.
    if (mClosing)
        return;
    mClosing = true;
    Abandon();
    // Last on purpose: nothing of the dialog is used after the callback.
    if (mClosed)
        mClosed(cancelled);
}

void CGroupEditorDlg::Abandon()
{
    // The document's pointer is cleared only if it still names this dialog, so another editor's
    // entry survives.
    if (mDoc.mGroupEditor == this)
        mDoc.mGroupEditor = nullptr;
    // Runs once; when the destructor calls again after Close, nothing is left to do. The flag
    // drops before the window goes, so messages sent during its destruction no longer lay out,
    // save the place or change ticks.
    if (mInitialised) {
        mInitialised = false;
        VisitAll(mGroup, [](WZObject& object) {
            object.SetSelectionMark(FALSE, FALSE, FALSE);
            object.SetEditHighlighted(FALSE);
        });
    }
    if (m_hWnd != nullptr)
        DestroyWindow();
}

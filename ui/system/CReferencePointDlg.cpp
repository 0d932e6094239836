/*
 * Keeps a table of distances from the document's reference points to the first selected object.
 * Rebuild makes the columns and rows and ties each row to its point; RefreshDistances only
 * rewrites the numbers, and messages about the selection or the points decide which of the two
 * runs. Size, position, column widths and the 3D choice are saved as they change or when the table
 * is torn down. The window owns itself: Open creates it on the heap, closing destroys the window,
 * and PostNcDestroy deletes the object.
 */
#include "ui/system/CReferencePointDlg.h"

#include "document/CDocInfo.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/WZPoint.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

enum : int { kPointList = 2738, kDistance3D = 2740 };
const char kPlacementSection[] = "Settings";
const char kLength3DValue[] = "ReferencePointLength3D";

} // namespace

void LoadReferencePointResources()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder dialog(CReferencePointDlg::kTemplate, "Reference point distances", 220, 150);
        dialog.Style(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_CENTER)
            .Font(8, "MS Sans Serif")
            .Control("", kPointList, "SysListView32",
                     WS_CHILD | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                         LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER,
                     {7, 7, 206, 110})
            .AutoCheckBox("Distance in 3 dimensions", kDistance3D, {7, 125, 110, 10}, WS_TABSTOP)
            .DefPushButton("Close", IDOK, {163, 123, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

namespace {

struct PointColumn {
    const char* title;
    int width;
    int align;
};
// The order matters: RefreshDistances writes the three results of ReferenceDistances into columns
// 1 to 3, so Start, End and Center must keep these places.
constexpr PointColumn kColumns[] = {
    {"Reference point", 100, LVCFMT_LEFT}, {"Start", 65, LVCFMT_CENTER}, {"End", 65, LVCFMT_CENTER}, {"Center", 65, LVCFMT_CENTER}};

// In plan the height difference counts as zero. From (0, 0, 0) to (3, 4, 12) the result is 5 in
// plan and 13 in 3D.
double Distance(const WZVector3& a, const WZVector3& b, bool in3D)
{
    const double dz = in3D ? a.z - b.z : 0.0;
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + dz * dz);
}

} // namespace

std::array<double, 3> ReferenceDistances(const WZVector3& point, const WZObject& object, bool in3D)
{
    WZVector3 centre;
    object.GetMidPoint(centre);
    return {Distance(point, object.GetStartPoint(), in3D), Distance(point, object.GetEndPoint(), in3D),
            Distance(point, centre, in3D)};
}

BEGIN_MESSAGE_MAP(CReferencePointDlg, CDialog)
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(kDistance3D, On3DSwitch)
    ON_MESSAGE(qvx::kMsgObjectSelected, OnSelectionChanged)
    ON_MESSAGE(qvx::kMsgObjectDeselected, OnSelectionChanged)
    ON_MESSAGE(qvx::kMsgAllDeselected, OnSelectionChanged)
    ON_MESSAGE(CReferencePointDlg::kMsgReferencePointsChanged, OnPointsChanged)
END_MESSAGE_MAP()

CReferencePointDlg::CReferencePointDlg(CDocInfo& doc, const CAppProfile* profile)
    : CDialog(kTemplate),
      mDoc(doc),
      mProfile(profile),
      mPlacement(profile, {"ReferencePointDlgWidth", "ReferencePointDlgHeight", "ReferencePointDlgLeft",
                           "ReferencePointDlgTop"})
{
    LoadReferencePointResources();
}

CReferencePointDlg* CReferencePointDlg::Open(CDocInfo& doc, const CAppProfile* profile, CWnd* parent,
                                             std::function<void()> closed)
{
    // Must be on the heap, because PostNcDestroy deletes it. A caller should drop the returned
    // pointer when closed is called.
    auto* dialog = new CReferencePointDlg(doc, profile);
    dialog->mClosed = std::move(closed);
    if (!dialog->Create(kTemplate, parent)) {
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

BOOL CReferencePointDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The list must be attached before Rebuild, Place and LayoutControls, which all work through
    // mList.
    mList.SubclassDlgItem(kPointList, this);
    // Without a stored choice the distances are in 3D.
    if (mProfile != nullptr)
        mIn3D = mProfile->GetProfileInt(kPlacementSection, kLength3DValue, 1) != 0;
    CheckDlgButton(kDistance3D, mIn3D ? BST_CHECKED : BST_UNCHECKED);
    Rebuild();
    // The margins are the part of the client area the list does not take; LayoutControls subtracts
    // them from each new size.
    mMargins = mPlacement.Place(*this, mList);
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
    // Set only now, so that moves and sizes arriving while the window is being built are neither
    // saved nor laid out with margins not yet known.
    mInitialised = true;
    mPlacement.MarkPlaced();
    return TRUE;
}

void CReferencePointDlg::Rebuild()
{
    // Widths are saved before the columns go and restored once new ones exist, so a rebuild keeps
    // what the user dragged.
    mList.SaveColumnWidths();
    mList.DeleteAllItems();
    // Removes the first column until none is left and the call fails.
    while (mList.DeleteColumn(0)) {
    }
    std::vector<WORD> formats;
    int index = 0;
    for (const PointColumn& column : kColumns) {
        mList.InsertColumn(index++, column.title, column.align, column.width);
        formats.push_back(column.align == LVCFMT_CENTER ? CExtListCtrl::kAlignCentre : 0);
    }
    mList.SetColumnFormats(formats);
    if (mProfile != nullptr && !mProfile->GetRegistryKey().IsEmpty())
        mList.RestoreColumnWidths("Software\\" + mProfile->GetRegistryKey() + "\\" + mProfile->GetProfileName() +
                                  "\\ReferencePointWidths");
    int row = 0;
    // Counts all objects, not just reference points: with 40 objects of which 3 are points, this
    // holds 40 and the table has 3 rows. OnSelectionChanged compares it with the current length.
    mListedCount = mDoc.mCurrentList->GetCount();
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        if (object->GetKind() != qvx::kKindReferencePoint)
            continue;
        const int item = mList.InsertItem(row++, static_cast<WZReferencePoint*>(object)->GetPointName());
        // The row borrows the pointer and does not own the object. RefreshDistances casts it back
        // to the same base type, WZObject.
        mList.SetItemData(item, reinterpret_cast<DWORD_PTR>(object));
    }
    RefreshDistances();
}

void CReferencePointDlg::RefreshDistances()
{
    // Only the head of the selection is measured, however many objects are selected. With none,
    // the distance cells are blanked.
    const WZObject* selected =
        mDoc.mSelection.IsEmpty() ? nullptr : static_cast<const WZObject*>(mDoc.mSelection.GetHead());
    for (int row = 0; row < mList.GetItemCount(); ++row) {
        const auto* point = reinterpret_cast<const WZObject*>(mList.GetItemData(row));
        std::array<double, 3> distances{};
        if (selected != nullptr)
            distances = ReferenceDistances(point->GetStartPoint(), *selected, mIn3D);
        for (int column = 1; column <= 3; ++column)
            mList.SetItemText(row, column, selected != nullptr ? mDoc.FormatLength(distances[column - 1]) : CString());
    }
    mList.Invalidate();
}

void CReferencePointDlg::On3DSwitch()
{
    mIn3D = IsDlgButtonChecked(kDistance3D) == BST_CHECKED;
    if (mProfile != nullptr)
        mProfile->WriteProfileInt(kPlacementSection, kLength3DValue, mIn3D ? 1 : 0);
    // Runs after mIn3D is set, as the new distances depend on it.
    Rebuild();
}

// Reference points are added and removed by the same edits that change the selection; a list of
// another length is listed anew.
LRESULT CReferencePointDlg::OnSelectionChanged(WPARAM, LPARAM)
{
    if (mDoc.mCurrentList->GetCount() != mListedCount)
        Rebuild();
    else
        RefreshDistances();
    return 0;
}

LRESULT CReferencePointDlg::OnPointsChanged(WPARAM, LPARAM)
{
    Rebuild();
    return 0;
}

// The list takes the room; the box and Close stay 8 pixels below it.
void CReferencePointDlg::LayoutControls(int cx, int cy)
{
    if (mList.GetSafeHwnd() == nullptr)
        return;
    CRect list;
    mList.GetWindowRect(&list);
    ScreenToClient(&list);
    // The list never gets smaller than 60 by 40. With a margin of 14, a client width of 300 gives
    // 286, and one of 50 gives 60.
    const int width = std::max(60, cx - mMargins.cx);
    const int height = std::max(40, cy - mMargins.cy);
    mList.MoveWindow(list.left, list.top, width, height);
    const int below = list.top + height + 8;
    if (CWnd* box = GetDlgItem(kDistance3D)) {
        CRect r;
        box->GetWindowRect(&r);
        box->MoveWindow(list.left + 8, below, r.Width(), r.Height());
    }
    if (CWnd* close = GetDlgItem(IDOK)) {
        CRect r;
        close->GetWindowRect(&r);
        // Lines up the button's right edge with the list's, keeping the button's size.
        close->MoveWindow(list.left + width - r.Width(), below, r.Width(), r.Height());
    }
    Invalidate();
}

void CReferencePointDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (mInitialised)
        mPlacement.SaveMove(x, y);
}

void CReferencePointDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // A minimised window has no useful client size; laying it out or saving it would lose the real
    // one.
    if (!mInitialised || type == SIZE_MINIMIZED)
        return;
    LayoutControls(cx, cy);
    CRect window;
    GetWindowRect(&window);
    mPlacement.SaveSize(window.Width(), window.Height());
}

void CReferencePointDlg::OnOK()
{
    // The base class's OnOK and OnCancel call EndDialog, which only hides a modeless dialog, so
    // both overrides destroy the window instead.
    Close();
}

void CReferencePointDlg::OnCancel()
{
    Close();
}

void CReferencePointDlg::Close()
{
    DestroyWindow();
}

void CReferencePointDlg::OnDestroy()
{
    // The child list still exists while its parent handles WM_DESTROY, so its widths can still be
    // read.
    mList.SaveColumnWidths();
    // The callback is taken out of the member before it is called, so it runs once at most, even
    // if it leads back here.
    if (mClosed)
        std::exchange(mClosed, nullptr)();
    CDialog::OnDestroy();
}

void CReferencePointDlg::PostNcDestroy()
{
    // Nothing may touch the object after this point.
    delete this;
}

/*
 * Shows a document's objects in a modeless table, with a row per object or a summary row for
 * objects that are alike, and keeps row selection and document selection in step. Rebuild passes
 * the current list through AddObject, which picks the kind of row; messages about added or changed
 * objects take the same path. Clicks on rows go the other way, through OnNotify and
 * OnRowSelection. mRebuilding and mFollowingDocument keep the dialog's own changes to the table
 * from being taken for clicks. Open makes the window on the heap, and it deletes itself after it
 * is destroyed.
 */
#include "ui/layers/CObjectListDlg.h"

#include "document/CDocInfo.h"
#include "document/SelectionProperties.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "platform/core/StringTable.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "preferences/CWZPreferences.h"
#include "track/turnout/WZTurnout.h"
#include "ui/layers/CsvExport.h"
#include "ui/layers/LayerDialogResources.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <utility>

using namespace qvx::ui;
namespace oid = qvx::ui::objectlistdlg;

namespace {

constexpr UINT kTitlePrefix = 5174;
constexpr UINT kRenameTitle = 5142;
constexpr UINT kRenamePrompt = 5141;
constexpr UINT kCostPrompt = 5455;
constexpr UINT kListFileExists = 5074;
constexpr UINT kListCannotOpen = 5075;
// The cost command comes back to this dialog's OnCommand from the popup menu; the delete command
// is sent to the main window instead.
constexpr UINT kChangeCostCommand = 34578;
constexpr UINT kDeleteCommand = 32789;
constexpr COLORREF kSelectionCircle = 0x54545455;
const char kSettings[] = "Settings";

// Runs its body once per process. A text already in the string table wins over the one given here,
// so these act as defaults.
void EnsureObjectListStrings()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const std::pair<UINT, const char*> texts[] = {
            {kTitlePrefix, "Object list for "},
            {kRenamePrompt, "New name for selected groups"},
            {kRenameTitle, "Rename all selected groups"},
            {kCostPrompt, "Enter the cost of the item"},
            {kListFileExists, "File %1 already exists.\nReplace the file?"},
            {kListCannotOpen, "Could not open file %1"},
        };
        for (const auto& [id, text] : texts) {
            if (!StringTable::Contains(id))
                StringTable::Set(id, CString(text));
        }
    });
}

CString LoadText(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// Two decimals and no currency sign, so 12.5 becomes "12.50". Summary rows read this text back
// with atof to add to it, so it must remain a plain number.
CString Money(double value)
{
    CString text;
    text.Format("%.2lf", value);
    return text;
}

// An object without a layer counts as visible.
bool OnVisibleLayer(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer == nullptr || layer->mVisible;
}

// Whether the object's plan extent meets the plan view's visible area.
bool InVisibleArea(const CDocInfo& doc, const WZObject& object)
{
    WZVector3 low;
    WZVector3 high;
    // GetCorners takes the high corner first. Height plays no part in the test, and touching an
    // edge is enough: with a view from x 0 to 100, an object from 100 to 120 still passes in x.
    object.GetCorners(high, low);
    return high.x >= doc.mVisibleMin.x && low.x <= doc.mVisibleMax.x && high.y >= doc.mVisibleMin.y &&
           low.y <= doc.mVisibleMax.y;
}

// The turnouts a group holds, at any depth.
void CollectTurnouts(WZObject& object, std::vector<WZObject*>& out)
{
    // A turnout ends the descent; anything that is neither a turnout nor a group adds nothing.
    // Pointers are gathered in member order and stay owned by their groups.
    if (object.GetKind() == qvx::kKindTurnout) {
        out.push_back(&object);
        return;
    }
    auto* group = dynamic_cast<WZGroup*>(&object);
    if (group == nullptr)
        return;
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
        CollectTurnouts(*static_cast<WZObject*>(group->Members().GetNext(pos)), out);
}

} // namespace

BEGIN_MESSAGE_MAP(CObjectListDlg, CDialog)
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(qvx::kMsgObjectSelected, OnObjectSelected)
    ON_MESSAGE(qvx::kMsgObjectDeselected, OnObjectDeselected)
    ON_MESSAGE(qvx::kMsgAllDeselected, OnAllDeselected)
    ON_MESSAGE(qvx::kMsgObjectListAdd, OnObjectAdded)
    ON_MESSAGE(qvx::kMsgObjectListRemove, OnObjectRemoved)
    ON_MESSAGE(qvx::kMsgObjectListUpdate, OnObjectChanged)
END_MESSAGE_MAP()

CObjectListDlg::CObjectListDlg(CDocInfo& doc, const CAppProfile* profile)
    : CDialog(kObjectListTemplate),
      mDoc(doc),
      mProfile(profile),
      mPlacement(profile, {"ObjectListDlgWidth", "ObjectListDlgHeight", "ObjectListDlgLeft", "ObjectListDlgTop"})
{
    LoadLayerDialogResources();
    EnsureObjectListStrings();
}

// Title and callback are set before Create because OnInitDialog runs inside it and already uses
// the title. The caller must not delete the returned dialog; the closed callback is its cue to
// drop the pointer.
CObjectListDlg* CObjectListDlg::Open(CDocInfo& doc, const CString& title, const CAppProfile* profile, CWnd* parent,
    std::function<void()> closed)
{
    auto* dialog = new CObjectListDlg(doc, profile);
    dialog->mTitle = title;
    dialog->mClosed = std::move(closed);
    if (!dialog->Create(kObjectListTemplate, parent)) {
        delete dialog;
        return nullptr;
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

BOOL CObjectListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadText(kTitlePrefix) + mTitle);
    mList.SubclassDlgItem(oid::kList, this);
    mTypes.SubclassDlgItem(oid::kType, this);
    // The selected index of this box is used directly as mType and as an index into
    // ObjectListTypes(), so the entries must stay in that order.
    for (const ObjectListType& type : ObjectListTypes())
        mTypes.AddString(type.item);
    // Without a profile the members keep their initial values. The type is saved as an object kind
    // and turned back into an index here.
    if (mProfile != nullptr) {
        mType = ObjectListTypeForKind(static_cast<int>(mProfile->GetProfileInt(kSettings, "ObjectListType", qvx::kKindGroup)));
        mRecursive = mProfile->GetProfileInt(kSettings, "ObjectListRecursive", 0) != 0;
        mSummarize = mProfile->GetProfileInt(kSettings, "ObjectListSummarizeGroups", 0) != 0;
    }
    mTypes.SetCurSel(mType);
    CheckDlgButton(oid::kRecursive, mRecursive ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(oid::kSummarize, mSummarize ? BST_CHECKED : BST_UNCHECKED);
    // Only visible layers are listed; the box stays out of sight.
    CheckDlgButton(oid::kVisibleOnly, BST_CHECKED);
    GetDlgItem(oid::kVisibleOnly)->ShowWindow(SW_HIDE);
    GetDlgItem(oid::kVisibleOnly)->EnableWindow(FALSE);
    Rebuild();
    PlaceWindow();
    // Set only after the first placing, so that the moves and sizes it causes are neither saved
    // nor laid out by OnMove and OnSize.
    mInitialised = true;
    mPlacement.MarkPlaced();
    GotoDlgCtrl(&mList);
    // FALSE tells the dialog manager to leave the focus on the list, where the line before put it.
    return FALSE;
}

// The Summarize choice can stay on while a type that has no summary is shown, so code must ask
// here and not read mSummarize alone.
bool CObjectListDlg::IsSummary() const
{
    return mSummarize && CanSummarize(mType);
}

// The name holds both type and summary state, so each such table has its own saved widths. No
// profile or no registry key gives an empty string.
CString CObjectListDlg::WidthsKey() const
{
    if (mProfile == nullptr || mProfile->GetRegistryKey().IsEmpty())
        return CString();
    return "Software\\" + mProfile->GetRegistryKey() + "\\" + mProfile->GetProfileName() + "\\ObjectList" +
           ObjectListWidthsName(mType, IsSummary()) + "Widths";
}

void CObjectListDlg::InsertColumns()
{
    // Removing column 0 shifts the others down, so the loop runs until there is no column left to
    // delete.
    while (mList.DeleteColumn(0)) {
    }
    // mColumns must match the columns in the control, since row texts, the cost lookup and the
    // export all go by its indexes.
    mColumns = ObjectListColumns(mType, IsSummary());
    std::vector<WORD> formats;
    int index = 0;
    for (const ObjectListColumn& column : mColumns) {
        mList.InsertColumn(index++, column.title, column.align, column.width);
        formats.push_back(column.flags);
    }
    mList.SetColumnFormats(formats);
    mList.RestoreColumnWidths(WidthsKey());
}

void CObjectListDlg::Rebuild()
{
    // Deleting and inserting rows can raise selection notifications; while this is set, OnNotify
    // does not pass them to the document.
    mRebuilding = true;
    // One repaint for the whole table, not one per row.
    mList.SetRedraw(FALSE);
    mList.DeleteAllItems();
    GetDlgItem(oid::kSummarize)->EnableWindow(CanSummarize(mType) ? TRUE : FALSE);
    InsertColumns();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The limit to the visible area needs the preference and the plan view; in 3D mode the area is
    // not consulted.
    const bool inView = prefs != nullptr && prefs->mRestrictObjectListToView != 0 && !mDoc.mIn3DMode;
    CObList& objects = *mDoc.mCurrentList;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(objects.GetNext(pos));
        if (!inView || InVisibleArea(mDoc, *object))
            AddObject(*object, false);
    }
    // The rows go in first and are sorted once. Wood listed piece by piece sorts on its second
    // column, every other table on its first.
    mList.SortByColumn(mType == kObjectListWood && !IsSummary() ? 1 : 0);
    mList.SetRedraw(TRUE);
    mList.Invalidate();
    mRebuilding = false;
    // A new cost is applied during one rebuild only. Left set, it would be written again to
    // objects whose rows are added later.
    mCostPending = false;
}

// An object on a hidden layer is dropped together with whatever it holds. A group that the current
// type does not list is only a container, and its members are tried instead. A group that is
// listed gets its own row first and, with Recursive on, its members follow. With rewrite set, an
// existing row is updated where there is one.
void CObjectListDlg::AddObject(WZObject& object, bool rewrite)
{
    const bool group = object.GetKind() == qvx::kKindGroup;
    if (!OnVisibleLayer(object))
        return;
    if (group && !ListsObject(mType, object)) {
        AddMembers(object, rewrite);
        return;
    }
    if (!ListsObject(mType, object))
        return;
    if (IsSummary())
        AddSummaryRow(object, rewrite);
    else
        AddObjectRow(object, rewrite);
    if (group && mRecursive)
        AddMembers(object, rewrite);
}

void CObjectListDlg::AddMembers(WZObject& object, bool rewrite)
{
    auto* group = dynamic_cast<WZGroup*>(&object);
    if (group == nullptr)
        return;
    // Turnouts held in groups have rows of their own; their summary counts top-level turnouts only.
    if (mType == kObjectListTurnouts && !IsSummary()) {
        std::vector<WZObject*> turnouts;
        CollectTurnouts(object, turnouts);
        for (WZObject* turnout : turnouts)
            AddObjectRow(*turnout, rewrite);
        return;
    }
    if (!mRecursive)
        return;
    for (POSITION pos = group->Members().GetHeadPosition(); pos != nullptr;)
        AddObject(*static_cast<WZObject*>(group->Members().GetNext(pos)), rewrite);
}

// Writes the new cost while the table is being refilled, before the caller reads the cost for its
// row, so the row shows the new value. The key must equal the text ChangeCost took from the first
// column: the name in a summary, the object number in an object row.
void CObjectListDlg::ApplyPendingCost(WZObject& object, const CString& key)
{
    if (!mCostPending || mCostKeys.count(key.str()) == 0)
        return;
    if (auto* group = dynamic_cast<WZGroup*>(&object))
        group->SetCost(static_cast<float>(mNewCost));
    else if (auto* turnout = dynamic_cast<WZTurnout*>(&object))
        turnout->SetCost(mNewCost);
}

void CObjectListDlg::AddSummaryRow(WZObject& object, bool rewrite)
{
    const CString name = SummaryName(object);
    ApplyPendingCost(object, name);
    if (mType == kObjectListWood) {
        // Wood rows add up length, not cost. The running total lives only in the cell text: it is
        // parsed, increased by this piece and formatted again in the document's units.
        int row = FindSummaryRow(name, CString());
        double total = object.Length3D();
        double before = 0.0;
        if (row >= 0 && mDoc.ParseLength(mList.GetItemText(row, 1), before))
            total += before;
        if (row < 0)
            row = mList.InsertItem(mList.GetItemCount(), name.GetString());
        mList.SetItemText(row, 1, mDoc.FormatLength(total).GetString());
        return;
    }
    const CString part = PartNumberOf(object);
    const int row = FindSummaryRow(name, part);
    // A group's cost comes from GetGroupCost, other objects' from GetCost.
    const double cost = object.GetKind() == qvx::kKindGroup ? static_cast<WZGroup&>(object).GetGroupCost()
                                                             : object.GetCost();
    if (row >= 0) {
        // A changed object already counted keeps the row as it is.
        if (rewrite)
            return;
        CString count;
        // Count and total are kept in the cells themselves. A row with "2" and "7.00" that meets
        // another object costing 3.50 becomes "3" and "10.50".
        count.Format("%d", std::atoi(mList.GetItemText(row, 2).GetString()) + 1);
        mList.SetItemText(row, 2, count.GetString());
        mList.SetItemText(row, 3, Money(std::atof(mList.GetItemText(row, 3).GetString()) + cost).GetString());
        return;
    }
    const int added = mList.InsertItem(mList.GetItemCount(), name.GetString());
    mList.SetItemText(added, 1, part.GetString());
    mList.SetItemText(added, 2, "1");
    mList.SetItemText(added, 3, Money(cost).GetString());
    if (object.IsSelected())
        SelectRowQuietly(added, true);
}

// With rewrite set, the object's row is looked up and overwritten; if it has none, one is inserted
// as for a new object. The object number stored as item data is what later ties the row to its
// object.
void CObjectListDlg::AddObjectRow(WZObject& object, bool rewrite)
{
    CString key;
    key.Format("%d", object.GetNumber());
    ApplyPendingCost(object, key);
    int row = rewrite ? FindRowOf(object.GetNumber()) : -1;
    const std::vector<CString> texts = ObjectRowTexts(mDoc, object, mColumns);
    size_t first = 0;
    if (row < 0) {
        // While the table is sorted by number the new row goes straight to its place, which keeps
        // the halving search in FindRowOf valid. In other sort orders it goes to the end.
        const int at = RowsInNumberOrder() ? NumberRowBound(object.GetNumber()) : mList.GetItemCount();
        row = mList.InsertItem(at, texts[0].GetString());
        mList.SetItemData(row, static_cast<DWORD_PTR>(object.GetNumber()));
        // InsertItem has already written the first column.
        first = 1;
    }
    for (size_t column = first; column < texts.size(); ++column)
        mList.SetItemText(row, static_cast<int>(column), texts[column].GetString());
    if (object.IsSelected())
        SelectRowQuietly(row, true);
}

// Tells whether item data rises from row to row, which NumberRowBound depends on. The first column
// must be the number, and the list must be sorted on it in ascending order.
bool CObjectListDlg::RowsInNumberOrder() const
{
    return !IsSummary() && !mColumns.empty() && mColumns[0].id == ObjectColumn::Number && mList.GetSortColumn() == 0 &&
           mList.IsAscending();
}

// The first row whose number is not below the given one, when the rows go by number.
int CObjectListDlg::NumberRowBound(int number) const
{
    int low = 0;
    int high = mList.GetItemCount();
    // The answer always lies between low and high. With rows 3, 5, 9 and number 6, the middle row
    // 1 holds 5, so low becomes 2; row 2 holds 9, so high becomes 2 and the result is 2. For 10
    // the result is 3, one past the last row, so callers must check it before reading.
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (static_cast<int>(mList.GetItemData(middle)) < number)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

int CObjectListDlg::FindRowOf(int number) const
{
    // A summary row stands for several objects and carries no number, so selection messages from
    // the document leave a summary untouched.
    if (IsSummary())
        return -1;
    // The document tells about every object it selects: a list in number order is searched by halves.
    if (RowsInNumberOrder()) {
        const int row = NumberRowBound(number);
        return row < mList.GetItemCount() && static_cast<int>(mList.GetItemData(row)) == number ? row : -1;
    }
    for (int row = 0; row < mList.GetItemCount(); ++row) {
        if (mList.GetItemData(row) == static_cast<DWORD_PTR>(number))
            return row;
    }
    return -1;
}

int CObjectListDlg::FindSummaryRow(const CString& name, const CString& part) const
{
    for (int row = 0; row < mList.GetItemCount(); ++row) {
        if (mList.GetItemText(row, 0) != name)
            continue;
        // Wood is matched by name alone, because its second column holds the length. Other types
        // need the same name and the same part number.
        if (mType == kObjectListWood || mList.GetItemText(row, 1) == part)
            return row;
    }
    return -1;
}

std::vector<CString> CObjectListDlg::RowTexts(int row) const
{
    std::vector<CString> texts;
    for (size_t column = 0; column < mColumns.size(); ++column)
        texts.push_back(mList.GetItemText(row, static_cast<int>(column)));
    return texts;
}

// Changes a row's selection on the document's behalf. Without the flag, the list's notification
// would reach OnRowSelection and be sent back to the document as if the user had clicked.
void CObjectListDlg::SelectRowQuietly(int row, bool select)
{
    // Lets callers pass on a failed row search.
    if (row < 0)
        return;
    const bool was = mFollowingDocument;
    mFollowingDocument = true;
    mList.SetItemState(row, select ? LVIS_SELECTED : 0, LVIS_SELECTED);
    if (select)
        mList.EnsureVisible(row, FALSE);
    // The earlier value is put back instead of false, so a call made while the flag is already set
    // does not clear it too soon.
    mFollowingDocument = was;
}

LRESULT CObjectListDlg::OnObjectSelected(WPARAM, LPARAM number)
{
    const int row = FindRowOf(static_cast<int>(number));
    // A row that is already selected is left alone, which also keeps the list from scrolling to
    // it.
    if (row >= 0 && (mList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
        SelectRowQuietly(row, true);
    return 0;
}

LRESULT CObjectListDlg::OnObjectDeselected(WPARAM, LPARAM number)
{
    const int row = FindRowOf(static_cast<int>(number));
    if (row >= 0 && (mList.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0)
        SelectRowQuietly(row, false);
    return 0;
}

LRESULT CObjectListDlg::OnAllDeselected(WPARAM, LPARAM)
{
    // Each search starts after the row just cleared, so clearing does not disturb the walk.
    for (int row = mList.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = mList.GetNextItem(row, LVNI_SELECTED))
        SelectRowQuietly(row, false);
    return 0;
}

// The message carries the object's address, whereas the selection messages carry its number.
LRESULT CObjectListDlg::OnObjectAdded(WPARAM, LPARAM object)
{
    if (auto* added = reinterpret_cast<WZObject*>(object))
        AddObject(*added, false);
    return 0;
}

LRESULT CObjectListDlg::OnObjectRemoved(WPARAM, LPARAM object)
{
    if (auto* removed = reinterpret_cast<WZObject*>(object))
        RemoveObject(*removed);
    return 0;
}

LRESULT CObjectListDlg::OnObjectChanged(WPARAM, LPARAM object)
{
    if (auto* changed = reinterpret_cast<WZObject*>(object))
        AddObject(*changed, true);
    return 0;
}

void CObjectListDlg::RemoveObject(WZObject& object)
{
    // In the turnout table a group has no row; the turnouts inside it do, so each of them is
    // removed in its stead.
    if (mType == kObjectListTurnouts && object.GetKind() == qvx::kKindGroup) {
        std::vector<WZObject*> turnouts;
        CollectTurnouts(object, turnouts);
        for (WZObject* turnout : turnouts)
            RemoveObject(*turnout);
        return;
    }
    if (!IsSummary()) {
        if (const int row = FindRowOf(object.GetNumber()); row >= 0)
            mList.DeleteItem(row);
        return;
    }
    if (mType != kObjectListTurnouts || object.GetKind() != qvx::kKindTurnout)
        return;
    const int row = FindSummaryRow(SummaryName(object), PartNumberOf(object));
    if (row < 0)
        return;
    const int count = std::atoi(mList.GetItemText(row, 2).GetString());
    // The row goes with its last object. Otherwise the count drops by one and the object's cost is
    // taken off: "3" and "10.50" less 3.50 leaves "2" and "7.00".
    if (count <= 1) {
        mList.DeleteItem(row);
        return;
    }
    CString text;
    text.Format("%d", count - 1);
    mList.SetItemText(row, 2, text.GetString());
    mList.SetItemText(row, 3, Money(std::atof(mList.GetItemText(row, 3).GetString()) - object.GetCost()).GetString());
    SelectRowQuietly(row, false);
}

// Finds the object behind a row by its stored number, searching the top level of the current list.
// For a row whose object sits inside a group the result is that outer group, so selecting the row
// or opening its properties acts on the whole group. Summary rows and rows out of range give null.
WZObject* CObjectListDlg::RowObject(int row) const
{
    if (row < 0 || row >= mList.GetItemCount() || IsSummary())
        return nullptr;
    const int number = static_cast<int>(mList.GetItemData(row));
    const int kind = ObjectListTypes()[static_cast<size_t>(mType)].kind;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        // The kind is compared along with the number, so an object of another type with the same
        // number is passed over.
        if (object->GetNumber() == number && object->GetKind() == kind)
            return object;
        // A turnout inside a group is selected through the group that holds it.
        if (mType == kObjectListTurnouts && object->GetKind() == qvx::kKindGroup && object->FindByNumber(number))
            return object;
        if (mRecursive && object->GetKind() == qvx::kKindGroup && object->FindByNumber(number))
            return object;
    }
    return nullptr;
}

// Applies a click on a summary row to the top-level objects of the current type with that name.
// Those on hidden layers are skipped, as they are not counted in the table either.
void CObjectListDlg::SelectSummaryObjects(const CString& name, bool select)
{
    const int kind = ObjectListTypes()[static_cast<size_t>(mType)].kind;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        if (object->GetKind() != kind || !OnVisibleLayer(*object) || SummaryName(*object) != name)
            continue;
        if (select && !object->IsSelected())
            mDoc.SelectObject(object, TRUE, FALSE, TRUE);
        else if (!select && object->IsSelected())
            mDoc.DeselectObject(object, TRUE);
    }
}

void CObjectListDlg::OnRowSelection(int row, bool selected)
{
    if (IsSummary()) {
        // Wood summary rows do not select anything in the document.
        if (mType != kObjectListWood)
            SelectSummaryObjects(mList.GetItemText(row, 0), selected);
        return;
    }
    WZObject* object = RowObject(row);
    if (object == nullptr)
        return;
    // Acting only on a real difference spares the document a repeated request when the object
    // already has the wanted state, as when a second row of the same group is clicked.
    if (selected && !object->IsSelected()) {
        mDoc.SelectObject(object, TRUE, FALSE, TRUE);
        WZVector3 centre;
        object->GetCenter(centre);
        mDoc.Services().ShowShrinkingCircle(centre, kSelectionCircle);
    } else if (!selected && object->IsSelected()) {
        mDoc.DeselectObject(object, TRUE);
    }
}

void CObjectListDlg::ShowRowProperties(int row)
{
    if (row < 0)
        return;
    // A summary row has no single object to edit; for groups, the rename prompt takes the place of
    // the property sheet.
    if (IsSummary()) {
        if (mType == kObjectListGroups)
            RenameGroups(row);
        return;
    }
    WZObject* object = RowObject(row);
    if (object == nullptr)
        return;
    // The sheet works on the document's selection, so that is first reduced to this one object.
    mDoc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    mDoc.SelectObject(object, TRUE, FALSE, TRUE);
    qvx::EditSelectedProperties(mDoc);
    const int again = FindRowOf(static_cast<int>(mList.GetItemData(row)));
    OnAllDeselected(0, 0);
    SelectRowQuietly(again, true);
    // The user goes on where the sheet was opened.
    SetActiveWindow();
    mList.SetFocus();
}

void CObjectListDlg::RenameGroups(int row)
{
    CString name = mList.GetItemText(row, 0);
    const CString old = name;
    // Cancelling or leaving the name as it was changes nothing.
    if (!mDoc.Services().PromptText(kRenameTitle, kRenamePrompt, name) || name == old)
        return;
    mDoc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    // The groups are gathered first so that the list is not walked while its objects are being
    // replaced.
    std::vector<WZObject*> groups;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        if (object->GetKind() == qvx::kKindGroup && SummaryName(*object) == old)
            groups.push_back(object);
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        // The name is set on a copy, which then takes the group's place; the original keeps its
        // old name and is passed to RecordChange with the copy.
        auto* copy = static_cast<WZGroup*>(groups[i]->CreateSame());
        if (copy == nullptr)
            continue;
        copy->SetName(name);
        mDoc.UpdateAllViews(1, groups[i]);
        // Any result other than the copy means the document did not take it, so it is still this
        // method's to delete.
        if (mDoc.ReplaceObject(copy, groups[i], TRUE) != copy) {
            delete copy;
            continue;
        }
        mDoc.RecordChange(groups[i], copy, i + 1 < groups.size() ? TRUE : FALSE);
        mDoc.UpdateAllViews(1, copy);
        mDoc.SelectObject(copy, TRUE, FALSE, TRUE);
    }
    Rebuild();
}

// Sets the same unit cost on the objects behind all selected rows. The row keys are collected
// first because Rebuild deletes the rows; the rebuild then writes the cost through
// ApplyPendingCost as it meets each matching object.
void CObjectListDlg::ChangeCost(double cost)
{
    mCostKeys.clear();
    for (int row = mList.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = mList.GetNextItem(row, LVNI_SELECTED))
        mCostKeys.insert(mList.GetItemText(row, 0).str());
    if (mCostKeys.empty())
        return;
    mNewCost = cost;
    mCostPending = true;
    Rebuild();
    mDoc.MarkModified();
}

void CObjectListDlg::AskCost()
{
    const int row = mList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    double cost = 0.0;
    if (IsSummary()) {
        // The summary cell holds a total, so the proposal is the cost of one item: 10.00 over a
        // count of 4 proposes 2.50. The lower bound of 1 prevents a division by zero.
        const int count = std::max(1, std::atoi(mList.GetItemText(row, 2).GetString()));
        cost = std::atof(mList.GetItemText(row, 3).GetString()) / count;
    } else {
        for (size_t column = 0; column < mColumns.size(); ++column) {
            if (mColumns[column].id == ObjectColumn::Cost)
                cost = std::atof(mList.GetItemText(row, static_cast<int>(column)).GetString());
        }
    }
    // The first selected row supplies the proposed value, but the answer goes to all selected
    // rows.
    if (mDoc.Services().PromptNumber(LoadText(kCostPrompt), nullptr, cost))
        ChangeCost(cost);
}

void CObjectListDlg::ShowCostMenu(CPoint screen)
{
    if (mType != kObjectListGroups && mType != kObjectListTurnouts)
        return;
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    menu.AppendMenu(MF_STRING, kChangeCostCommand, "&Change cost...");
    // The choice arrives as WM_COMMAND in this dialog, where OnCommand calls AskCost.
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// A right click on a row, or Shift+F10 and the menu key on the focused one.
void CObjectListDlg::OnContextMenu(CWnd* window, CPoint screen)
{
    if (window == nullptr || window->GetSafeHwnd() != mList.GetSafeHwnd())
        return;
    if (mList.ContextMenuRow(screen) >= 0)
        ShowCostMenu(screen);
}

BOOL CObjectListDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || header->idFrom != static_cast<UINT_PTR>(oid::kList))
        return CDialog::OnNotify(wParam, lParam, pResult);
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
        const bool was = (change->uOldState & LVIS_SELECTED) != 0;
        const bool is = (change->uNewState & LVIS_SELECTED) != 0;
        // Changes of focus or other state are ignored. An index of -1 is how the control reports a
        // change to all items at once, and it names no row to act on.
        if ((change->uChanged & LVIF_STATE) != 0 && was != is && !mRebuilding && !mFollowingDocument &&
            change->iItem >= 0)
            OnRowSelection(change->iItem, is);
        break;
    }
    case LVN_KEYDOWN:
        if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
            // Deleting is left to the main window's command. The table does not drop the row here;
            // it does so when the document reports the object as removed.
            if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr)
                main->SendMessage(WM_COMMAND, kDeleteCommand, 0);
            return TRUE;
        }
        break;
    case NM_DBLCLK:
        ShowRowProperties(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        return TRUE;
    default: break;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

BOOL CObjectListDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Checked before the test for BN_CLICKED below, which would send this notification on to the
    // base class.
    if (id == oid::kType && code == CBN_SELCHANGE) {
        OnTypeChanged();
        return TRUE;
    }
    // A zero lParam means the command comes from a menu and not from a control.
    if (id == static_cast<int>(kChangeCostCommand) && lParam == 0) {
        AskCost();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case oid::kSummarize:
        // Widths must be saved before Rebuild, which deletes the columns they belong to.
        mList.SaveColumnWidths();
        mSummarize = IsDlgButtonChecked(oid::kSummarize) == BST_CHECKED;
        StoreSetting("ObjectListSummarizeGroups", mSummarize ? 1 : 0);
        if (CanSummarize(mType))
            Rebuild();
        return TRUE;
    case oid::kRecursive:
        mRecursive = IsDlgButtonChecked(oid::kRecursive) == BST_CHECKED;
        StoreSetting("ObjectListRecursive", mRecursive ? 1 : 0);
        Rebuild();
        mList.SetFocus();
        return TRUE;
    case oid::kExport: OnExport(); return TRUE;
    // Enter, Escape and Close take this way to the base class, which calls OnOK or OnCancel.
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

void CObjectListDlg::OnTypeChanged()
{
    const int chosen = mTypes.GetCurSel();
    // No choice, or the same type chosen again, keeps the table and the document's selection as
    // they are.
    if (chosen < 0 || chosen == mType)
        return;
    mList.SaveColumnWidths();
    mType = chosen;
    // The kind is stored, not the index, to match what OnInitDialog reads back.
    StoreSetting("ObjectListType", ObjectListTypes()[static_cast<size_t>(mType)].kind);
    mDoc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    Rebuild();
    mList.SetFocus();
}

void CObjectListDlg::StoreSetting(const char* name, int value) const
{
    if (mProfile != nullptr)
        mProfile->WriteProfileInt(kSettings, name, value);
}

void CObjectListDlg::OnExport()
{
    // A preset path skips the file dialog, so the question about replacing a file must be asked
    // here; otherwise the dialog's own overwrite prompt does it.
    CString path = mExportPath;
    if (path.IsEmpty()) {
        CString proposed = mTitle.IsEmpty() ? CString("Objects") : mTitle;
        // The title is cut at its first dot, so "Yard.v2" proposes "Yard.csv".
        if (const int dot = proposed.Find('.'); dot >= 0)
            proposed = proposed.Left(dot);
        CFileDialog ask(FALSE, "csv", (proposed + ".csv").GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
            "Comma Separated Values files (*.csv)|*.csv|All files (*.*)|*.*||", this);
        ask.m_ofn.lpstrTitle = "Select output file";
        if (ask.DoModal() != IDOK)
            return;
        path = ask.GetPathName();
    } else if (std::filesystem::exists(path.str())) {
        CString question = LoadText(kListFileExists);
        question.Replace("%1", path.GetString());
        if (AfxMessageBox(question.GetString(), MB_OKCANCEL) != IDOK)
            return;
    }
    // The texts are taken from the cells, so the file gets the rows in the order now shown.
    std::vector<std::vector<CString>> rows;
    for (int row = 0; row < mList.GetItemCount(); ++row)
        rows.push_back(RowTexts(row));
    BeginWaitCursor();
    const bool written = WriteCsvFile(path.str(), ObjectListCsv(mDoc, mColumns, rows));
    EndWaitCursor();
    if (written)
        return;
    CString failed = LoadText(kListCannotOpen);
    failed.Replace("%1", path.GetString());
    AfxMessageBox(failed.GetString());
}

// OnSize does not lay out the controls until mInitialised is set, so the first layout is done
// here, once the margins are known.
void CObjectListDlg::PlaceWindow()
{
    mMargins = mPlacement.Place(*this, mList);
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
}

// The list takes the room; the boxes and Close stay 10 pixels below it.
void CObjectListDlg::LayoutControls(int cx, int cy)
{
    if (mList.GetSafeHwnd() == nullptr)
        return;
    CRect list;
    mList.GetWindowRect(&list);
    ScreenToClient(&list);
    // The margins are the part of the client area not given to the list. With a margin of 20, a
    // client width of 400 gives a list 380 wide, while a width of 50 gives the minimum of 60.
    const int width = std::max(60, cx - mMargins.cx);
    const int height = std::max(40, cy - mMargins.cy);
    mList.MoveWindow(list.left, list.top, width, height);
    const int below = list.top + height + 10;
    // Moves a control without changing its size and passes over one that the dialog lacks.
    const auto place = [this](int id, int left, int top) {
        CWnd* item = GetDlgItem(id);
        if (item == nullptr)
            return;
        CRect r;
        item->GetWindowRect(&r);
        item->MoveWindow(left, top, r.Width(), r.Height());
    };
    place(oid::kRecursive, list.left + 8, below);
    place(oid::kSummarize, list.left + 104, below);
    place(oid::kVisibleOnly, list.left + 240, below);
    if (CWnd* close = GetDlgItem(IDOK)) {
        CRect r;
        close->GetWindowRect(&r);
        // Close is aligned to the right: with the list at 10 and 380 wide, a button 75 wide starts
        // at 299, which leaves 16 pixels to the list's edge.
        close->MoveWindow(list.left + width - 16 - r.Width(), below, r.Width(), r.Height());
    }
    Invalidate();
}

void CObjectListDlg::OnMove(int x, int y)
{
    CDialog::OnMove(x, y);
    if (mInitialised)
        mPlacement.SaveMove(x, y);
}

void CObjectListDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    // Minimizing reports no usable client size; laying out or saving it would lose the real one.
    if (!mInitialised || type == SIZE_MINIMIZED)
        return;
    LayoutControls(cx, cy);
    CRect window;
    // The size saved is that of the whole window, whereas the layout uses the client size passed
    // in.
    GetWindowRect(&window);
    mPlacement.SaveSize(window.Width(), window.Height());
}

void CObjectListDlg::OnOK()
{
    // Enter in the list opens the row's sheet; elsewhere it closes as Close does.
    if (GetFocus() == &mList || (GetFocus() != nullptr && GetFocus()->m_hWnd == mList.m_hWnd)) {
        // With no focused row this passes -1, which ShowRowProperties ignores.
        ShowRowProperties(mList.GetNextItem(-1, LVNI_FOCUSED));
        return;
    }
    Close();
}

void CObjectListDlg::OnCancel()
{
    Close();
}

// A modeless dialog is ended with DestroyWindow, not EndDialog. The object is deleted before the
// call returns, so no member may be used after it.
void CObjectListDlg::Close()
{
    DestroyWindow();
}

void CObjectListDlg::OnDestroy()
{
    // The parent gets WM_DESTROY before its child windows are destroyed, so the list can still
    // report its widths.
    mList.SaveColumnWidths();
    if (mClosed)
        std::exchange(mClosed, nullptr)();
    CDialog::OnDestroy();
}

// The last call the window makes on this object, and the place where the memory from Open is
// released; the dialog must therefore be created with new.
void CObjectListDlg::PostNcDestroy()
{
    delete this;
}

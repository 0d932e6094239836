/*
 * Turns objects into caption and value rows for a data list and carries edits back. Reading asks
 * an object for its rows by index, or sums up a whole selection; DataRowCache compares new rows
 * with those last shown, to tell a full rebuild from a few changed rows. Edits are made on a copy
 * that then replaces the original in the document, so the original stays unchanged for Undo. A row
 * keeps the index it was read with, and that index is what an edit must pass back.
 */
#include "ui/bars/DataRows.h"

#include <algorithm>
#include <memory>

#include "document/CDocInfo.h"
#include "foundation/ErrorCodes.h"
#include "foundation/Locks.h"
#include "objects/GroupRows.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

namespace {

// No object has this many rows; the cut-off stops one that never reports its last row.
constexpr int kMaxObjectRows = 1000;
// Starting bounds turned inside out: the first object's corners replace them as long as its
// coordinates are smaller than this.
constexpr double kNoExtent = 999999999999.0;
constexpr int kIconName = 0;
constexpr int kIconLayer = 24;
constexpr int kIconCutAndFill = 29;
constexpr int kIconNoCutAndFill = 37;

DataRow SummaryRow(const char* caption, const CString& value, int icon)
{
    DataRow row;
    row.caption = caption;
    row.value = value;
    row.icon = icon;
    return row;
}

// Null for anything that is not a group, which sends the caller to the object's own row functions.
WZGroup* AsGroup(WZObject& object)
{
    return object.GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(&object) : nullptr;
}

// Groups answer through their own row functions, every other object through its own rows.
int FillRow(WZObject& object, int index, CString& caption, CString& value, int& icon, BOOL& readOnly)
{
    if (WZGroup* group = AsGroup(object))
        return qvx::FillGroupRow(*group, index, caption, value, icon, readOnly);
    return object.FillPropertyGrid(index, caption, value, icon, readOnly);
}

int ApplyRow(WZObject& object, int row, const CString& text)
{
    if (WZGroup* group = AsGroup(object))
        return qvx::ApplyGroupRowEdit(*group, row, text);
    return object.ApplyPropertyEdit(row, text);
}

CString LayerNameOf(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer ? layer->mName : CString();
}

// A template's rows are typed into as long as the class lets them; the mark its rows report is that
// of values it can keep fixed, which get a check box. Names, layers and records are never fixed.
void MarkTemplateRow(const WZObject& object, bool fixable, DataRow& row)
{
    // Overrides the read-only mark ReadObjectRows has just set, because for a template that mark
    // means the value can be kept fixed and not that typing is barred.
    row.readOnly = !object.IsPropertyEditable(row.row, 0);
    const bool kept = row.icon != kIconName && row.icon != kIconLayer && row.icon != kIconCutAndFill &&
                      row.icon != kIconNoCutAndFill;
    if (fixable && kept && !row.readOnly)
        row.check = object.GetPropertyFlag(row.row) != 0 ? DataRow::kCheckTicked : DataRow::kCheckClear;
}

} // namespace

// A row without a caption gives its bare value; otherwise the two are joined, as in "Layer:
// Track".
CString DataRow::Text() const
{
    if (caption.IsEmpty())
        return value;
    return caption + ": " + value;
}

// Asks for rows 0, 1, 2 and so on until the object reports that there is no such row. That last,
// unfilled row is dropped.
std::vector<DataRow> ReadObjectRows(WZObject& object)
{
    std::vector<DataRow> rows;
    for (int index = 0; index < kMaxObjectRows; ++index) {
        DataRow row;
        row.row = index;
        BOOL readOnly = FALSE;
        if (FillRow(object, index, row.caption, row.value, row.icon, readOnly) == qvx::kErrNotFound)
            break;
        row.readOnly = readOnly != FALSE;
        if (object.IsTemplate())
            MarkTemplateRow(object, readOnly != FALSE, row);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives no rows for a locked document or an empty selection. The text in multiple stands in for
// the layer name when the selected objects are on different layers.
std::vector<DataRow> SelectionSummaryRows(const CDocInfo& doc, const CString& multiple)
{
    if (doc.IsLocked() || doc.mSelection.IsEmpty())
        return {};
    WZVector3 low(kNoExtent, kNoExtent, kNoExtent);
    WZVector3 high(-kNoExtent, -kNoExtent, -kNoExtent);
    CString layerName;
    bool first = true;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(doc.mSelection.GetNext(pos));
        const CString name = LayerNameOf(*object);
        // A flag is needed because an empty name is a real answer, from an object without a layer,
        // and so cannot mean that no name has been taken yet.
        if (first)
            layerName = name;
        else if (name != layerName)
            layerName = multiple;
        first = false;
        WZVector3 a;
        WZVector3 b;
        object->GetMinCorner(a);
        object->GetMaxCorner(b);
        // Widens the box to take in this object. Objects from x 1 to 3 and from 5 to 9 give a low
        // of 1, a high of 9 and an extent of 8.
        low = WZVector3(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high = WZVector3(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
    }
    // Added to the corners but not to the extents, where it would cancel out. With an offset of
    // 10, corners at 1 and 9 read 11 and 19 and the extent stays 8.
    const WZVector3 offset = doc.mDisplayOffset;
    auto length = [&doc](double metres) { return doc.FormatLength(metres); };
    return {
        SummaryRow("Layer", layerName, 24),
        SummaryRow("X extent", length(high.x - low.x), 4),
        SummaryRow("Y extent", length(high.y - low.y), 5),
        SummaryRow("Z extent", length(high.z - low.z), 19),
        SummaryRow("Minimum X", length(low.x + offset.x), 8),
        SummaryRow("Minimum Y", length(low.y + offset.y), 9),
        SummaryRow("Minimum Z", length(low.z + offset.z), 10),
        SummaryRow("Maximum X", length(high.x + offset.x), 11),
        SummaryRow("Maximum Y", length(high.y + offset.y), 12),
        SummaryRow("Maximum Z", length(high.z + offset.z), 13),
    };
}

// Returns true if the list has to be rebuilt, in which case mChanged stays empty. On false,
// mChanged holds the indexes of the rows that differ: if just the third of five rows has a new
// value, it holds 2.
bool DataRowCache::Show(std::vector<DataRow> rows, int kind, bool force)
{
    mChanged.clear();
    // The size comparison also protects the loop below, which reads both lists with the same
    // index.
    const bool rebuild = force || kind != mKind || rows.size() != mRows.size();
    if (!rebuild) {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!(rows[i] == mRows[i]))
                mChanged.push_back(i);
        }
    }
    mRows = std::move(rows);
    mKind = kind;
    return rebuild;
}

// Forgets the rows but notes the kind, so a later Show with rows rebuilds because the count
// differs.
void DataRowCache::Clear(int kind)
{
    mRows.clear();
    mChanged.clear();
    mKind = kind;
}

// Returns the object that took the old one's place, or null if nothing was replaced. After success
// the caller should go on with the returned object, since the one it passed in is no longer in the
// document.
WZObject* ApplyDataEdit(CDocInfo& doc, WZObject& object, int row, const CString& text)
{
    if (!doc.ContainsObject(&object))
        return nullptr;
    CInScopeLock lock(&doc.mDocumentMutex);
    // Held by a unique_ptr so that a refused edit frees the copy on return.
    std::unique_ptr<WZObject> copy(object.CreateSame());
    if (!copy)
        return nullptr;
    copy->SetDocument(&doc, TRUE);
    // A result of 0 means the edit was not taken. The original is then selected again by itself
    // and the document's contents stay as they were.
    if (ApplyRow(*copy, row, text) == 0) {
        doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
        doc.SelectObject(&object, TRUE, FALSE, TRUE);
        return nullptr;
    }
    // The edit may have changed the shape, so the bounds are worked out again before the copy is
    // drawn or placed.
    copy->RefreshPlanBounds();
    copy->SetSelectionMark(FALSE, FALSE, FALSE);
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* added = copy.release();
    // The old object's place is drawn again too, or its picture stays where the copy no longer reaches.
    doc.UpdateAllViews(1, &object);
    doc.ReplaceObject(added, &object, TRUE);
    doc.RecordChange(&object, added, FALSE);
    // The cut-away view follows its line (it empties the selection, so before the copy is selected).
    if (added->IsSectionLine())
        doc.ShowCrossSection();
    doc.SelectObject(added, TRUE, FALSE, TRUE);
    doc.UpdateAllViews(1, added);
    doc.SetCurrentObject(added, 70);
    doc.UpdateLinkedTexts();
    return added;
}

// Applies change to a copy of each selected object and swaps all the copies in together. Objects
// on edit-locked layers, and those that give no copy, are passed over. Returns the copies, or an
// empty list if nothing could be changed.
std::vector<WZObject*> ChangeEditableSelection(CDocInfo& doc, const std::function<void(WZObject&)>& change, bool select)
{
    CInScopeLock lock(&doc.mDocumentMutex);
    std::vector<WZObject*> made;
    if (doc.IsLocked())
        return made;
    CObList originals;
    CObList copies;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mSelection.GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        if (layer != nullptr && layer->IsEditLocked())
            continue;
        WZObject* copy = object->CreateSame();
        if (copy == nullptr)
            continue;
        copy->SetDocument(&doc, TRUE);
        change(*copy);
        copy->RefreshPlanBounds();
        copy->SetSelectionMark(FALSE, FALSE, FALSE);
        // The two lists grow together, so each original and its copy stand at the same position
        // when ReplaceObjectList gets them.
        originals.AddTail(object);
        copies.AddTail(copy);
        made.push_back(copy);
        // TRUE keeps the Undo step open for the next object; the call with two nulls and FALSE
        // after the loop ends it.
        doc.RecordChange(object, copy, TRUE);
    }
    // Leaves before the selection is touched, so a selection wholly on locked layers stays
    // selected.
    if (made.empty())
        return made;
    // One Undo gives back every object.
    doc.RecordChange(nullptr, nullptr, FALSE);
    // The selection still holds the originals, so it is emptied before they are replaced. Without
    // select it stays empty afterwards.
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    doc.ReplaceObjectList(copies, originals, TRUE);
    if (select)
        doc.SelectObjectList(copies);
    doc.SetCurrentObject(nullptr, 70);
    doc.UpdateLinkedTexts();
    doc.UpdateAllViews(0, nullptr);
    return made;
}

/*
 * Shows a group's properties as numbered rows and applies the text typed into them. Both
 * directions read the row number as an index whose arithmetic yields the axis and the corner, so
 * the enum, the caption table and the two functions must change together. Filling adds the
 * document's display offset to corner positions and editing takes it off again. For a sectional
 * track group with a single track object, rows after the name go to that object first.
 */
#include "objects/GroupRows.h"

#include "foundation/ErrorCodes.h"
#include "objects/CutAndFillNames.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <cmath>

namespace {

// Rows 3, 6 and 9 are the Y rows and have no names because they are reached by arithmetic. Row 9
// gives (9 - 5) % 3 = 1, the Y axis, and being at least 8 it reads the high corner.
enum GroupRow : int {
    kGroupRowName = 0, kGroupRowLayer = 1, kGroupRowWidth = 2, kGroupRowHeight = 4, kGroupRowLowX = 5,
    kGroupRowLowZ = 7, kGroupRowHighX = 8, kGroupRowHighZ = 10, kGroupRowPartNumber = 11, kGroupRowCutAndFill = 12,
    kGroupRowCount = 13,
};

struct GroupRowInfo {
    const char* caption;
    int icon;
};

// Indexed by row number, so the entries must stay in the enum's order, unnamed Y rows included.
constexpr GroupRowInfo kGroupRowInfo[kGroupRowCount] = {
    {"Name", 0},       {"Layer", 24},     {"Width", 4},      {"Depth", 5},        {"Height", 19},
    {"Lowest X", 8},   {"Lowest Y", 9},   {"Lowest Z", 10},  {"Highest X", 11},   {"Highest Y", 12},
    {"Highest Z", 13}, {"Part number", 28}, {"Cut and fill", 29},
};

constexpr unsigned int kGroupNotValid = 5364;
constexpr double kSmallestExtent = 1e-6;

double Axis(const WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Reads a preference through a member pointer; the fallback answers while no preferences object
// exists.
bool GroupPreferenceOn(int CWZPreferences::*member, bool fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member != 0 : fallback;
}

} // namespace

int qvx::FillGroupRow(WZGroup& group, int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    IDocumentModel* doc = group.mDoc;
    readOnly = FALSE;
    if (row > kGroupRowName && group.IsSectionalTrack()) {
        if (WZObject* track = group.GetSingleTrackObject()) {
            if (track->FillPropertyGrid(row, text, value, rowKind, readOnly) != qvx::kErrNotFound)
                return 0;
            CString t, v;
            int k = 0;
            BOOL r = FALSE;
            // The track lacks this row, so it can only be the part number, which follows directly
            // after the track's last row. If the track ends at row 6, row 7 passes because row 6
            // exists, while row 8 fails because row 7 does not. Rows below 2 are refused, as row 0
            // is the group's name.
            if (row < 2 || track->FillPropertyGrid(row - 1, t, v, k, r) == qvx::kErrNotFound)
                return qvx::kErrNotFound;
            // From here the row is handled as the group's own part number, whatever index the data
            // bar asked for.
            row = kGroupRowPartNumber;
        }
    }
    // Bit 6 of the first flag word marks a group still being drawn by its tool.
    const bool creating = (group.mFlags & qvx::kFlagSectionLine) != 0;
    if (row < 0 || row >= kGroupRowCount || (row == kGroupRowCutAndFill && (!group.IsConformTarget() || creating)))
        return qvx::kErrNotFound;
    text = kGroupRowInfo[row].caption;
    rowKind = kGroupRowInfo[row].icon;
    // The layer and the record are chosen from lists, not typed.
    readOnly = row == kGroupRowLayer || row == kGroupRowCutAndFill;
    WZLayer* current = doc != nullptr ? doc->mCurrentLayer : nullptr;
    const auto length = [&](double metres) { return doc != nullptr ? doc->FormatLength(metres) : CString(); };
    WZVector3 low, high;
    group.GetMinCorner(low);
    group.GetMaxCorner(high);
    // A group still being drawn takes its elevation from the current layer, so its height reads as
    // zero and both Z corners agree.
    if (creating && current != nullptr)
        low.z = high.z = current->mDefaultElevation;
    // Added to corner positions only; in an extent the offset would cancel out.
    const WZVector3 shift = doc != nullptr ? doc->mDisplayOffset : WZVector3();
    switch (row) {
    case kGroupRowName: group.GetDisplayName(value); break;
    case kGroupRowLayer: {
        const WZLayer* layer = creating && current != nullptr ? current : group.GetLayer();
        value = layer != nullptr ? layer->mName : CString();
        break;
    }
    case kGroupRowPartNumber: value = group.GetTitle().IsEmpty() ? CString(" ") : group.GetTitle(); break;
    case kGroupRowCutAndFill: {
        value = qvx::CutAndFillNameOf(group.GetCutAndFill());
        if (value.IsEmpty())
            value = " ";
        break;
    }
    default:
        if (row <= kGroupRowHeight) {
            value = length(std::fabs(Axis(high, row - kGroupRowWidth) - Axis(low, row - kGroupRowWidth)));
        } else {
            const int axis = (row - kGroupRowLowX) % 3;
            value = length(Axis(row >= kGroupRowHighX ? high : low, axis) + Axis(shift, axis));
        }
        break;
    }
    return 0;
}

int qvx::ApplyGroupRowEdit(WZGroup& group, int row, const CString& text)
{
    IDocumentModel* doc = group.mDoc;
    double v = 0.0;
    const bool lengthRow = row >= kGroupRowWidth && row <= kGroupRowHighZ;
    // Checked before anything is changed. Passing it also guarantees a document for length rows,
    // which the offset lookup further down relies on.
    if (lengthRow && (doc == nullptr || !doc->ParseLength(text, v) || !std::isfinite(v))) {
        (doc != nullptr ? doc->Services() : NullServices()).MessageBoxOf(kGroupNotValid, MB_OK);
        return 0;
    }
    if (row > kGroupRowName && group.IsSectionalTrack()) {
        if (WZObject* track = group.GetSingleTrackObject())
            return track->ApplyPropertyEdit(row, text);
    }
    if (row == kGroupRowName) {
        group.SetName(text);
        return 1;
    }
    if (row == kGroupRowPartNumber) {
        group.SetPartNumber(text);
        return 1;
    }
    // Stops the layer and cut-and-fill rows, which are shown as read-only, and row numbers outside
    // the table.
    if (!lengthRow)
        return 0;
    WZVector3 low, high;
    group.GetMinCorner(low);
    group.GetMaxCorner(high);
    if (row <= kGroupRowHeight) {
        const int axis = row - kGroupRowWidth;
        const double extent = std::fabs(Axis(high, axis) - Axis(low, axis));
        // A flat group has no extent to scale: the factor would divide by zero or become enormous.
        if (extent < kSmallestExtent)
            return 0;
        // Typing 3 m for a width of 2 m gives a factor of 1.5.
        const double factor = v / extent;
        // The corner handed to the scaling as its anchor: the low one by default, the high one
        // when the fixed-start preference is off.
        const WZVector3 anchor = GroupPreferenceOn(&CWZPreferences::mFixedStart, true) ? low : high;
        // Unless non-proportional resizing is on, the one factor goes to the whole group, so a new
        // width changes depth and height too.
        if (!GroupPreferenceOn(&CWZPreferences::mNonproportionalResizing, false))
            group.ScaleAbout(factor, &anchor);
        else if (axis == 0)
            group.ScaleX(factor, &anchor);
        else if (axis == 1)
            group.ScaleY(factor, &anchor);
        else
            group.ScaleZ(factor, &anchor);
    } else {
        const int axis = (row - kGroupRowLowX) % 3;
        const double current = Axis(row >= kGroupRowHighX ? high : low, axis);
        // The typed position includes the display offset, so that comes off before comparing. With
        // an offset of 100 and a lowest X of 5, the row shows 105; typing 107 moves the group by
        // 107 - 100 - 5 = 2. The whole group shifts, so the opposite corner's row changes as well.
        const double by = v - Axis(doc->mDisplayOffset, axis) - current;
        if (axis == 0)
            group.Translate2D(by, 0.0);
        else if (axis == 1)
            group.Translate2D(0.0, by);
        else
            group.RaiseBy(by);
    }
    group.RefreshPlanBounds();
    return 1;
}

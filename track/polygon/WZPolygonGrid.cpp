// WZPolygon: the rows of the properties grid, typed edits and the locked values of new polygons.

#include "track/polygon/WZPolygon.h"

#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"

#include <cmath>
#include <cstdlib>

namespace {

// Turns a polygon into rows of the properties grid and turns typed text back into geometry. Row
// numbers index the row table directly, and the edit code also does arithmetic on them, so their
// order matters. FillPropertyGrid adds the document's display offset to coordinates and
// ApplyPropertyEdit subtracts it again, both reaching the end points through ReferencePoint. On a
// template an edit changes no geometry: it sets a flag and stores the text, and later fills show
// that value for rows the table marks as locked.
enum PolygonRow : int {
    kPolygonRowName = 0, kPolygonRowLayer = 1, kPolygonRowLength = 2, kPolygonRowWidth = 3, kPolygonRowDepth = 4, kPolygonRowHeight = 5, kPolygonRowFirstX = 6,
    kPolygonRowFirstY = 7, kPolygonRowFirstZ = 8, kPolygonRowSecondX = 9, kPolygonRowSecondY = 10, kPolygonRowSecondZ = 11, kPolygonRowCutAndFill = 12,
    kRows = 13
};

// The rows as data: caption, icon and whether the row shows a locked value of new polygons.
struct RowInfo {
    const char* caption;
    int icon;
    bool locked;
};

// Entries stand in the order of PolygonRow, because FillPropertyGrid indexes this table by row
// without a search. A new row needs its entry at the same position.
constexpr RowInfo kPolygonRowInfo[kRows] = {
    {"Name", 0, false},     {"Layer", 24, false},  {"Length", 1, true},   {"Width", 4, true},
    {"Depth", 5, true},     {"Height", 19, false}, {"Start X", 8, false}, {"Start Y", 9, false},
    {"Start Z", 10, true},  {"End X", 11, false},  {"End Y", 12, false},  {"End Z", 13, true},
    {"Cut and fill", 37, false},
};

// Guards the divisions in ApplyPropertyEdit: a smaller length or extent gives no usable scale
// factor.
constexpr double kLengthTolerance = 1e-9;

bool Pref(int CWZPreferences::*member, bool fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member != 0 : fallback;
}

} // namespace

// The pointer leads into the polygon itself, so writing through it moves the vertex or bound. A
// pointer into mVertices goes stale once that vector reallocates. Closed or empty polygons fall
// back to mStart and mEnd.
WZVector3* WZPolygon::ReferencePoint(int which)
{
    if (IsOpen() && !mVertices.empty())
        return which == 0 ? &mVertices.front().pos : &mVertices.back().pos;
    return which == 0 ? &mStart : &mEnd;
}

// An unknown row is refused before any output is written. Known rows return 0, even when the value
// is blank.
int WZPolygon::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kRows)
        return qvx::kErrNotFound;
    const RowInfo& info = kPolygonRowInfo[row];
    text = info.caption;
    rowKind = row == kPolygonRowCutAndFill && IsOpen() ? 29 : info.icon;
    readOnly = !IsPropertyEditable(row, 0);
    // Filling a row writes to the template itself, so its elevation follows the current layer each
    // time the grid is read.
    if (IsTemplate()) {
        mStart.y = mEnd.y = 0.0;
        if (mDoc != nullptr && mDoc->mCurrentLayer != nullptr)
            mStart.z = mEnd.z = mDoc->mCurrentLayer->mDefaultElevation;
    }
    // Three things must agree: the table allows it, the polygon is a template or still being
    // created, and the row's flag is set. Height, for example, is not marked in the table and so
    // continues to the switch.
    const bool lockedShown = info.locked && (IsTemplate() || IsBeingCreated()) && GetPropertyFlag(row) != 0;
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    // Coordinates and Height show blank rather than a misleading zero when there are no vertices
    // to measure.
    const bool empty = IsTemplate() || mVertices.empty();
    const WZVector3& first = *ReferencePoint(0);
    const WZVector3& second = *ReferencePoint(1);
    if (lockedShown) {
        value = length(GetKindPropertyValue(row));
        return 0;
    }
    switch (row) {
    case kPolygonRowName: GetDisplayName(value); break;
    case kPolygonRowLayer: {
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString();
        break;
    }
    case kPolygonRowLength: value = length(Length3D()); break;
    case kPolygonRowWidth: value = length(std::fabs(mEnd.x - mStart.x)); break;
    case kPolygonRowDepth: value = length(std::fabs(mEnd.y - mStart.y)); break;
    case kPolygonRowHeight: value = empty ? CString() : length(std::fabs(mEnd.z - mStart.z)); break;
    case kPolygonRowFirstX: value = empty ? CString() : length(first.x + offset.x); break;
    case kPolygonRowFirstY: value = empty ? CString() : length(first.y + offset.y); break;
    case kPolygonRowFirstZ: value = empty ? CString() : length(first.z + offset.z); break;
    case kPolygonRowSecondX: value = empty ? CString() : length(second.x + offset.x); break;
    case kPolygonRowSecondY: value = empty ? CString() : length(second.y + offset.y); break;
    case kPolygonRowSecondZ: value = empty ? CString() : length(second.z + offset.z); break;
    default: {
        // The polygon's own record wins over the document's first one. A closed polygon shows a
        // single space.
        const WZCutAndFill* record = mCutAndFill != nullptr ? mCutAndFill
                                                            : (mDoc != nullptr ? mDoc->FirstCutAndFill() : nullptr);
        value = IsOpen() ? qvx::track::CutAndFillName(record) : CString(" ");
        if (value.IsEmpty())
            value = " ";
        break;
    }
    }
    return 0;
}

BOOL WZPolygon::IsPropertyEditable(int row, int) const
{
    return row != kPolygonRowName && row != kPolygonRowLayer && row != kPolygonRowCutAndFill;
}

// A result of 0 means nothing was applied. A result of 1 means the edit was accepted, though a
// Length edit too small to scale also returns 1 without changing anything.
int WZPolygon::ApplyPropertyEdit(int row, const CString& text)
{
    if (text.IsEmpty())
        return 0;
    double v = 0.0;
    bool parsed = false;
    if (row == kPolygonRowName || row == kPolygonRowLayer) {
        char* end = nullptr;
        v = std::strtod(text.GetString(), &end);
        parsed = end != text.GetString() && std::isfinite(v);
    } else {
        parsed = mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    }
    if (!parsed) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(5364u, MB_OK);
        return 0;
    }
    // The raw text is passed on, not the parsed number; parsing above only served to reject bad
    // input.
    if (IsTemplate()) {
        SetPropertyFlag(row, 1);
        SetKindPropertyValue(row, text, mDoc);
        return 1;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const bool fixedStart = Pref(&CWZPreferences::mFixedStart, true);
    switch (row) {
    case kPolygonRowLength: {
        const double current = Length3D();
        if (std::fabs(v) < kLengthTolerance || current < kLengthTolerance || mVertices.size() < 2)
            return 1;
        // Copies are needed here, since ScaleAbout moves the vertices these references point at.
        const WZVector3 first = *ReferencePoint(0), second = *ReferencePoint(1);
        WZVector3 fixed = fixedStart ? first : second;
        // An end where another object is found stays put, overriding the preference. The first end
        // is tested first, so it wins when both match.
        if (qvx::track::FindObjectWithEndAt(mDoc, this, first) != nullptr)
            fixed = first;
        else if (qvx::track::FindObjectWithEndAt(mDoc, this, second) != nullptr)
            fixed = second;
        // A polygon 4 long with 10 typed is scaled by 2.5.
        ScaleAbout(v / current, &fixed);
        break;
    }
    case kPolygonRowWidth:
    case kPolygonRowDepth:
    case kPolygonRowHeight: {
        // Width, Depth and Height become 0, 1 and 2, which relies on the row order and on x, y and
        // z lying consecutively in the vector.
        const int axis = row - kPolygonRowWidth;
        const double extent = std::fabs((&mEnd.x)[axis] - (&mStart.x)[axis]);
        if (extent < kLengthTolerance)
            return 0;
        const WZVector3 fixed = fixedStart ? mStart : mEnd;
        const double factor = v / extent;
        if (Pref(&CWZPreferences::mNonproportionalResizing, false)) {
            if (axis == 0)
                ScaleX(factor, &fixed);
            else if (axis == 1)
                ScaleY(factor, &fixed);
            else
                ScaleZ(factor, &fixed);
        } else {
            ScaleAbout(factor, &fixed);
        }
        break;
    }
    case kPolygonRowFirstX:
    case kPolygonRowFirstY:
    case kPolygonRowSecondX:
    case kPolygonRowSecondY: {
        const WZVector3& p = *ReferencePoint(row >= kPolygonRowSecondX ? 1 : 0);
        const bool x = row == kPolygonRowFirstX || row == kPolygonRowSecondX;
        // The whole polygon moves by the difference. With an offset of 1000 and a point at 20,
        // typing 1025 gives a shift of 5.
        const double shift = x ? v - offset.x - p.x : v - offset.y - p.y;
        Translate2D(x ? shift : 0.0, x ? 0.0 : shift);
        break;
    }
    case kPolygonRowFirstZ:
    case kPolygonRowSecondZ: {
        WZVector3* p = ReferencePoint(row == kPolygonRowSecondZ ? 1 : 0);
        // A closed outline is raised as a whole. An open one has only the chosen end set, after
        // which EvenGrade works from the new end height.
        if (!IsOpen() || IsClosedNow()) {
            RaiseBy(v - offset.z - p->z);
        } else {
            p->z = v - offset.z;
            EvenGrade();
        }
        break;
    }
    default: return 0;
    }
    RefreshPlanBounds();
    return 1;
}

void WZPolygon::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    // Lets rows 2 to 10 and row 12 through to the base class; the others are dropped silently.
    if (row < kPolygonRowLength || row == kPolygonRowSecondZ || row >= kRows)
        return;
    WZObject::SetKindPropertyValue(row, text, doc);
}

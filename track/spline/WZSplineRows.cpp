// WZSpline: the data bar's rows, edits typed into them, and the property sheet.

#include "track/spline/WZSpline.h"

#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "platform/core/StringTable.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDataPage.h"
#include "track/TrackDocument.h"
#include "track/spline/CWZSplinePropertyPage.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The values index kIcons and kNames, so all three must keep the same order and length. The order
// also matters to IsLengthRow, which tests a range, and to ApplyPropertyEdit, which subtracts
// kSplineRowExtentX to get an axis number.
enum SplineRow : int {
    kSplineRowName = 0, kSplineRowLayer, kSplineRowRadius, kSplineRowLength, kSplineRowExtentX, kSplineRowExtentY, kSplineRowExtentZ,
    kSplineRowStartX, kSplineRowStartY, kSplineRowStartZ, kSplineRowEndX, kSplineRowEndY, kSplineRowEndZ, kSplineRowCutAndFill,
    kSplineRowOption, kSplineRowAmount, kSplineRowRadiusValue,
};

// Starting values only: the minimum radius, option, amount and radius rows replace theirs while
// being filled.
constexpr int kIcons[] = {0, 24, 51, 1, 4, 5, 19, 8, 9, 10, 11, 12, 13, 29, 52, 53, 0};
constexpr const char* kNames[] = {"Name", "Layer", "Minimum radius", "Length", "X extent", "Y extent", "Z extent",
    "Start X", "Start Y", "Start Z", "End X", "End Y", "End Z", "Cut and fill", "Option", "Amount", "Radius"};

CString Text(UINT id, const char* fallback)
{
    CString text;
    if (!StringTable::Lookup(id, text))
        text = fallback;
    return text;
}

using qvx::track::FixedStart;

// Without preferences the answer is false, so ApplyExtent scales all axes alike.
bool NonproportionalResizing()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mNonproportionalResizing != 0;
}

// Rows whose typed text is a length rather than a plain number.
bool IsLengthRow(int row, int type)
{
    // Covers rows 2 to 12 for every type. The last row holds a length for routes only.
    return (row >= kSplineRowRadius && row <= kSplineRowEndZ) || (row == kSplineRowRadiusValue && type == qvx::spline::kRoute);
}

} // namespace

// Returns 0 for a row it filled and kErrNotFound beyond the last one. Routes have 17 rows; other
// types stop at Amount, the sixteenth.
int WZSpline::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    const bool route = mSplineType == qvx::spline::kRoute;
    const int lastRow = route ? kSplineRowRadiusValue : kSplineRowAmount;
    if (row < 0 || row > lastRow)
        return qvx::kErrNotFound;
    readOnly = !IsPropertyEditable(row, 0);
    text = kNames[row];
    rowKind = kIcons[row];
    const bool preset = IsTemplate() || IsToolFeedback();
    const bool lockedRow = row == kSplineRowLength || row == kSplineRowExtentX || row == kSplineRowExtentY || row == kSplineRowStartZ ||
                           row == kSplineRowEndZ;
    // A locked row shows the number preset by the user in place of the measured one. This can
    // happen only in a template or tool feedback, and only for the five rows listed above.
    const bool locked = preset && lockedRow && GetPropertyFlag(row) != 0;
    if (locked && (row == kSplineRowStartZ || row == kSplineRowEndZ))
        readOnly = TRUE;
    // Without a document there is no way to format a length, so the text stays empty.
    auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const int count = GetVertexCount();
    // A template has no place in the plan, so its coordinates stay blank, as do those of a spline
    // without vertices.
    const bool positions = !IsTemplate() && count > 0;
    auto coordinate = [&](double v) { return positions ? length(v) : CString(); };
    const WZVector3 first = count > 0 ? ControlPoint(0) : mStart;
    const WZVector3 last = count > 0 ? ControlPoint(count - 1) : mEnd;
    switch (row) {
    case kSplineRowName: GetDisplayName(value); break;
    case kSplineRowLayer: {
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString("<Missing>");
        break;
    }
    case kSplineRowRadius: {
        if (!positions)
            break;
        const double radius = SmallestRadius();
        const double limit = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
        // The small tolerance keeps rounding from raising the warning icon: with a limit of 0.5, a
        // radius of 0.49995 still gets icon 51, while 0.4998 gets 42.
        rowKind = radius < limit - 0.0001 ? 42 : 51;
        // Curves this wide are shown as straight. SmallestRadius may also return kNoRadius here,
        // for a spline with no measurable bend.
        value = radius >= 999.0 ? Text(5249, "Tangent") : length(radius);
        break;
    }
    case kSplineRowLength: value = length(locked ? GetKindPropertyValue(row) : Length3D()); break;
    case kSplineRowExtentX: value = length(locked ? GetKindPropertyValue(row) : std::fabs(mEnd.x - mStart.x)); break;
    case kSplineRowExtentY: value = length(locked ? GetKindPropertyValue(row) : std::fabs(mEnd.y - mStart.y)); break;
    // Blank in a template because it goes through coordinate, whereas the X and Y extents are
    // formatted directly and do appear there.
    case kSplineRowExtentZ: value = coordinate(std::fabs(mEnd.z - mStart.z)); break;
    case kSplineRowStartX: value = coordinate(first.x + offset.x); break;
    case kSplineRowStartY: value = coordinate(first.y + offset.y); break;
    // The display offset is added to the measured height only, not to a locked one.
    case kSplineRowStartZ: value = coordinate(locked ? GetKindPropertyValue(row) : first.z + offset.z); break;
    case kSplineRowEndX: value = coordinate(last.x + offset.x); break;
    case kSplineRowEndY: value = coordinate(last.y + offset.y); break;
    case kSplineRowEndZ: value = coordinate(locked ? GetKindPropertyValue(row) : last.z + offset.z); break;
    case kSplineRowCutAndFill:
        // Showing this row can change the spline: one without a cut and fill is given the
        // document's first.
        if (GetCutAndFill() == nullptr && mDoc != nullptr)
            SetCutAndFill(mDoc->FirstCutAndFill());
        value = qvx::track::CutAndFillName(GetCutAndFill());
        break;
    case kSplineRowOption:
        if (route) {
            rowKind = 52;
            value = mNoEasements != 0 ? Text(5670, "No easements") : Text(5669, "Easements");
        } else if (mSplineType == qvx::spline::kStraightened) {
            rowKind = 52;
            value = mStraighten != 0 ? Text(5668, "Straighten") : Text(5660, "Not straightened");
        } else {
            rowKind = 0;
            value = " ";
        }
        break;
    case kSplineRowAmount:
        if (route) {
            rowKind = 53;
            value = mFixedRadiusOn != 0 ? Text(5055, "Fixed radius") : Text(5672, "Maximum radius");
        } else if (mSplineType == qvx::spline::kStraightened) {
            rowKind = 53;
            const int precision = qvx::track::SettingsOf(mDoc).precision;
            // Parentheses mark a percentage that is not in effect. With one decimal, a fraction of
            // 0.5 reads 50.0% when straightening is on and (50.0%) when it is off.
            value.Format(mStraighten != 0 ? "   %.*lf%%" : "   (%.*lf%%)", precision, mStraightenFraction * 100.0);
        } else {
            rowKind = 0;
            value = " ";
        }
        break;
    case kSplineRowRadiusValue: {
        rowKind = 0;
        const double radius = mFixedRadiusOn != 0 ? mFixedRadius : mMaxRadius;
        // Only a maximum radius can be unlimited; a fixed radius is shown as a number even when it
        // is 0.
        value = mFixedRadiusOn == 0 && radius < 1e-6 ? Text(5673, "Unlimited") : "   " + length(radius);
        break;
    }
    default: break;
    }
    return 0;
}

// Uses the minimum already held by the path when it has pieces, and falls back to the control
// curve otherwise.
double WZSpline::SmallestRadius() const
{
    if (mPath.mCount > 0)
        return mPath.mMinRadius;
    // The control curve keeps no running maximum of its curvature: it is sampled.
    constexpr int kSamples = 200;
    double largest = 0.0;
    // Takes 201 samples, both ends included. With fewer than two nodes the loop does not run and
    // the result is kNoRadius.
    for (int i = 0; i <= kSamples && mCurve.NodeCount() > 1; ++i) {
        double curvature = 0.0;
        WZVector3 point;
        mCurve.EvaluateAt(static_cast<double>(i) / kSamples, &curvature, nullptr, nullptr, point);
        // One infinite or NaN sample would otherwise spoil the maximum.
        if (std::isfinite(curvature))
            largest = std::max(largest, std::fabs(curvature));
    }
    // The threshold avoids a division by zero and treats anything flatter as straight. A largest
    // curvature of 0.004 gives a radius of 250.
    return largest > 1e-6 ? 1.0 / largest : WZTrackPath::kNoRadius;
}

// Returns 1 when the edit was dealt with, even if nothing changed, and 0 when it was refused.
// Typed text is parsed before any row is looked at, so bad input alters nothing in the spline.
int WZSpline::ApplyPropertyEdit(int row, const CString& text)
{
    if (mDoc != nullptr) {
        if (IDocWindows* windows = mDoc->Services().WindowsOf(*mDoc))
            windows->Send(DocWindow::PlanView, WM_SETFOCUS, 0, 0);
    }
    double v = 0.0;
    bool parsed = false;
    if (IsLengthRow(row, mSplineType)) {
        parsed = mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    } else {
        // Trailing text is tolerated, so "50%" gives 50. If no number was found, end stays at the
        // start of the text, and an overflow to infinity fails the finite test.
        char* end = nullptr;
        v = std::strtod(text.GetString(), &end);
        parsed = end != text.GetString() && std::isfinite(v);
    }
    if (!parsed) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(5364u, MB_OK);
        return 0;
    }
    // A template only stores the number and marks the row as set; FillPropertyGrid later shows it
    // as locked. No geometry is touched.
    if (IsTemplate()) {
        SetKindPropertyNumber(row, v);
        SetPropertyFlag(row, 1);
        return 1;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const int count = GetVertexCount();
    switch (row) {
    case kSplineRowLength: return ApplyLength(v);
    case kSplineRowExtentX:
    case kSplineRowExtentY:
    case kSplineRowExtentZ: return ApplyExtent(row - kSplineRowExtentX, v);
    // The typed coordinate includes the display offset, which must come off first. With an offset
    // of 100 and a start at 10, typing 112 moves the whole spline by 2.
    case kSplineRowStartX: Translate2D(v - offset.x - mStart.x, 0.0); break;
    case kSplineRowStartY: Translate2D(0.0, v - offset.y - mStart.y); break;
    case kSplineRowEndX: Translate2D(v - offset.x - mEnd.x, 0.0); break;
    case kSplineRowEndY: Translate2D(0.0, v - offset.y - mEnd.y); break;
    case kSplineRowStartZ:
    case kSplineRowEndZ: {
        if (count == 0)
            return 0;
        const bool start = row == kSplineRowStartZ;
        // Only the height of this one end changes, unlike the x and y rows, which move the whole
        // spline. The control point and the stored end must be set together so that they agree.
        WZVector3 p = start ? ControlPoint(0) : ControlPoint(count - 1);
        p.z = v - offset.z;
        (start ? mVertices.front() : mVertices.back()).pos = p;
        if (start)
            SetStartPoint(p);
        else
            SetEndPoint(p);
        break;
    }
    case kSplineRowCutAndFill:
    case kSplineRowOption: return 1;
    case kSplineRowAmount:
        // The text is a percentage: 35 gives 0.35, and 150 is held at 1. Typing an amount also
        // turns straightening on and optimizing off.
        mStraightenFraction = std::clamp(v * 0.01, 0.0, 1.0);
        mOptimize = 0;
        mStraighten = 1;
        break;
    case kSplineRowRadiusValue:
        if (mSplineType != qvx::spline::kRoute)
            return 0;
        (mFixedRadiusOn != 0 ? mFixedRadius : mMaxRadius) = v;
        break;
    default: return 0;
    }
    // Reached by the rows that changed the shape here. The length and extent rows return earlier,
    // because ApplyLength and ApplyExtent rebuild for themselves.
    Rebuild();
    RefreshPlanBounds();
    return 1;
}

int WZSpline::ApplyLength(double v)
{
    const double current = Length3D();
    // Near-zero lengths are ignored: a tiny target would collapse the spline, and a tiny current
    // length would make the factor explode.
    if (std::fabs(v) < 1e-7 || current < 1e-7 || GetVertexCount() < 2)
        return 1;
    const WZVector3 first = ControlPoint(0);
    const WZVector3 last = ControlPoint(GetVertexCount() - 1);
    // The preference picks the fixed end, but an end that meets another object takes precedence so
    // the joint stays put. If both do, the first point wins.
    WZVector3 anchor = FixedStart() ? mStart : mEnd;
    if (qvx::track::FindObjectWithEndAt(mDoc, this, first) != nullptr)
        anchor = first;
    else if (qvx::track::FindObjectWithEndAt(mDoc, this, last) != nullptr)
        anchor = last;
    // Going from length 2 to 3 scales by 1.5.
    ScaleAbout(v / current, &anchor);
    Rebuild();
    RefreshPlanBounds();
    return 1;
}

int WZSpline::ApplyExtent(int axis, double v)
{
    const double extent = std::fabs(axis == 0 ? mEnd.x - mStart.x : axis == 1 ? mEnd.y - mStart.y : mEnd.z - mStart.z);
    // A spline that is flat along this axis cannot be stretched to a given extent, as the factor
    // would divide by almost 0.
    if (extent < 1e-6)
        return 0;
    const WZVector3 anchor = FixedStart() ? mStart : mEnd;
    const double factor = v / extent;
    // By default the other axes follow: changing an extent of 2 to 3 enlarges the whole spline by
    // 1.5.
    if (!NonproportionalResizing())
        ScaleAbout(factor, &anchor);
    else if (axis == 0)
        ScaleX(factor, &anchor);
    else if (axis == 1)
        ScaleY(factor, &anchor);
    else
        ScaleZ(factor, &anchor);
    Rebuild();
    RefreshPlanBounds();
    return 1;
}

int WZSpline::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr)
        return IDCANCEL;
    // Declared before the scoped page entry, so it is destroyed after it and outlives the sheet's
    // use of it.
    CWZSplinePropertyPage page(*this, qvx::track::TrackDocumentOf(mDoc));
    const ScopedSheetPage shown(*sheet, page);
    return WZObject::ShowProperties(sheet);
}

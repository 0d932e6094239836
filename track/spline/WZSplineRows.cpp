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

enum SplineRow : int {
    kRowName = 0, kRowLayer, kRowRadius, kRowLength, kRowExtentX, kRowExtentY, kRowExtentZ,
    kRowStartX, kRowStartY, kRowStartZ, kRowEndX, kRowEndY, kRowEndZ, kRowCutAndFill,
    kRowOption, kRowAmount, kRowRadiusValue,
};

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

bool NonproportionalResizing()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mNonproportionalResizing != 0;
}

// Rows whose typed text is a length rather than a plain number.
bool IsLengthRow(int row, int type)
{
    return (row >= kRowRadius && row <= kRowEndZ) || (row == kRowRadiusValue && type == qvx::spline::kRoute);
}

} // namespace

int WZSpline::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    const bool route = mSplineType == qvx::spline::kRoute;
    const int lastRow = route ? kRowRadiusValue : kRowAmount;
    if (row < 0 || row > lastRow)
        return qvx::kErrNotFound;
    readOnly = !IsPropertyEditable(row, 0);
    text = kNames[row];
    rowKind = kIcons[row];
    const bool preset = IsTemplate() || IsToolFeedback();
    const bool lockedRow = row == kRowLength || row == kRowExtentX || row == kRowExtentY || row == kRowStartZ ||
                           row == kRowEndZ;
    const bool locked = preset && lockedRow && GetPropertyFlag(row) != 0;
    if (locked && (row == kRowStartZ || row == kRowEndZ))
        readOnly = TRUE;
    auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const int count = GetVertexCount();
    const bool positions = !IsTemplate() && count > 0;
    auto coordinate = [&](double v) { return positions ? length(v) : CString(); };
    const WZVector3 first = count > 0 ? ControlPoint(0) : mStart;
    const WZVector3 last = count > 0 ? ControlPoint(count - 1) : mEnd;
    switch (row) {
    case kRowName: GetDisplayName(value); break;
    case kRowLayer: {
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString("<Missing>");
        break;
    }
    case kRowRadius: {
        if (!positions)
            break;
        const double radius = SmallestRadius();
        const double limit = mLayer != nullptr ? mLayer->mMinRadius : 0.0;
        rowKind = radius < limit - 0.0001 ? 42 : 51;
        value = radius >= 999.0 ? Text(5249, "Tangent") : length(radius);
        break;
    }
    case kRowLength: value = length(locked ? GetKindPropertyValue(row) : Length3D()); break;
    case kRowExtentX: value = length(locked ? GetKindPropertyValue(row) : std::fabs(mEnd.x - mStart.x)); break;
    case kRowExtentY: value = length(locked ? GetKindPropertyValue(row) : std::fabs(mEnd.y - mStart.y)); break;
    case kRowExtentZ: value = coordinate(std::fabs(mEnd.z - mStart.z)); break;
    case kRowStartX: value = coordinate(first.x + offset.x); break;
    case kRowStartY: value = coordinate(first.y + offset.y); break;
    case kRowStartZ: value = coordinate(locked ? GetKindPropertyValue(row) : first.z + offset.z); break;
    case kRowEndX: value = coordinate(last.x + offset.x); break;
    case kRowEndY: value = coordinate(last.y + offset.y); break;
    case kRowEndZ: value = coordinate(locked ? GetKindPropertyValue(row) : last.z + offset.z); break;
    case kRowCutAndFill:
        if (GetCutAndFill() == nullptr && mDoc != nullptr)
            SetCutAndFill(mDoc->FirstCutAndFill());
        value = qvx::track::CutAndFillName(GetCutAndFill());
        break;
    case kRowOption:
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
    case kRowAmount:
        if (route) {
            rowKind = 53;
            value = mFixedRadiusOn != 0 ? Text(5055, "Fixed radius") : Text(5672, "Maximum radius");
        } else if (mSplineType == qvx::spline::kStraightened) {
            rowKind = 53;
            const int precision = qvx::track::SettingsOf(mDoc).precision;
            value.Format(mStraighten != 0 ? "   %.*lf%%" : "   (%.*lf%%)", precision, mStraightenFraction * 100.0);
        } else {
            rowKind = 0;
            value = " ";
        }
        break;
    case kRowRadiusValue: {
        rowKind = 0;
        const double radius = mFixedRadiusOn != 0 ? mFixedRadius : mMaxRadius;
        value = mFixedRadiusOn == 0 && radius < 1e-6 ? Text(5673, "Unlimited") : "   " + length(radius);
        break;
    }
    default: break;
    }
    return 0;
}

double WZSpline::SmallestRadius() const
{
    if (mPath.mCount > 0)
        return mPath.mMinRadius;
    // The control curve keeps no running maximum of its curvature: it is sampled.
    constexpr int kSamples = 200;
    double largest = 0.0;
    for (int i = 0; i <= kSamples && mCurve.NodeCount() > 1; ++i) {
        double curvature = 0.0;
        WZVector3 point;
        mCurve.EvaluateAt(static_cast<double>(i) / kSamples, &curvature, nullptr, nullptr, point);
        if (std::isfinite(curvature))
            largest = std::max(largest, std::fabs(curvature));
    }
    return largest > 1e-6 ? 1.0 / largest : WZTrackPath::kNoRadius;
}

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
        char* end = nullptr;
        v = std::strtod(text.GetString(), &end);
        parsed = end != text.GetString() && std::isfinite(v);
    }
    if (!parsed) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(5364u, MB_OK);
        return 0;
    }
    if (IsTemplate()) {
        SetKindPropertyNumber(row, v);
        SetPropertyFlag(row, 1);
        return 1;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const int count = GetVertexCount();
    switch (row) {
    case kRowLength: return ApplyLength(v);
    case kRowExtentX:
    case kRowExtentY:
    case kRowExtentZ: return ApplyExtent(row - kRowExtentX, v);
    case kRowStartX: Translate2D(v - offset.x - mStart.x, 0.0); break;
    case kRowStartY: Translate2D(0.0, v - offset.y - mStart.y); break;
    case kRowEndX: Translate2D(v - offset.x - mEnd.x, 0.0); break;
    case kRowEndY: Translate2D(0.0, v - offset.y - mEnd.y); break;
    case kRowStartZ:
    case kRowEndZ: {
        if (count == 0)
            return 0;
        const bool start = row == kRowStartZ;
        WZVector3 p = start ? ControlPoint(0) : ControlPoint(count - 1);
        p.z = v - offset.z;
        (start ? mVertices.front() : mVertices.back()).pos = p;
        if (start)
            SetStartPoint(p);
        else
            SetEndPoint(p);
        break;
    }
    case kRowCutAndFill:
    case kRowOption: return 1;
    case kRowAmount:
        mStraightenFraction = std::clamp(v * 0.01, 0.0, 1.0);
        mOptimize = 0;
        mStraighten = 1;
        break;
    case kRowRadiusValue:
        if (mSplineType != qvx::spline::kRoute)
            return 0;
        (mFixedRadiusOn != 0 ? mFixedRadius : mMaxRadius) = v;
        break;
    default: return 0;
    }
    Rebuild();
    RefreshPlanBounds();
    return 1;
}

int WZSpline::ApplyLength(double v)
{
    const double current = Length3D();
    if (std::fabs(v) < 1e-7 || current < 1e-7 || GetVertexCount() < 2)
        return 1;
    const WZVector3 first = ControlPoint(0);
    const WZVector3 last = ControlPoint(GetVertexCount() - 1);
    WZVector3 anchor = FixedStart() ? mStart : mEnd;
    if (qvx::track::FindObjectWithEndAt(mDoc, this, first) != nullptr)
        anchor = first;
    else if (qvx::track::FindObjectWithEndAt(mDoc, this, last) != nullptr)
        anchor = last;
    ScaleAbout(v / current, &anchor);
    Rebuild();
    RefreshPlanBounds();
    return 1;
}

int WZSpline::ApplyExtent(int axis, double v)
{
    const double extent = std::fabs(axis == 0 ? mEnd.x - mStart.x : axis == 1 ? mEnd.y - mStart.y : mEnd.z - mStart.z);
    if (extent < 1e-6)
        return 0;
    const WZVector3 anchor = FixedStart() ? mStart : mEnd;
    const double factor = v / extent;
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
    CWZSplinePropertyPage page(*this, qvx::track::TrackDocumentOf(mDoc));
    const ScopedSheetPage shown(*sheet, page);
    return WZObject::ShowProperties(sheet);
}

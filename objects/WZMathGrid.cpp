// WZMath: the rows of the data bar and the values typed into them.

#include "foundation/ErrorCodes.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZMath.h"
#include "preferences/CWZPreferences.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Start, End and Center each take three consecutive rows in the order x, y, z, so a row minus the
// first of its group is the coordinate's index. The numbers also index kMathRowInfo, so both must
// change together.
enum MathRow : int {
    kMathRowName = 0, kMathRowLayer = 1, kMathRowRadius = 2, kMathRowRadius2 = 3, kMathRowLength = 4,
    kMathRowEllipticityZ = 5, kMathRowEllipticityY = 6, kMathRowFacets = 7, kMathRowStartX = 8, kMathRowEndX = 11,
    kMathRowCentreX = 14, kMathRowCentreZ = 16, kMathRowAzimuth = 17, kMathRowElevation = 18, kMathRowCount = 19,
};

struct MathRowInfo {
    const char* caption;
    int code;
};

constexpr MathRowInfo kMathRowInfo[kMathRowCount] = {
    {"Name", 0},          {"Layer", 24},        {"Radius", 3},       {"Radius 2", 38},    {"Length", 1},
    {"Ellipticity Z", 31}, {"Ellipticity Y", 39}, {"Facets", 30},     {"Start X", 8},      {"Start Y", 9},
    {"Start Z", 10},      {"End X", 11},        {"End Y", 12},       {"End Z", 13},       {"Center X", 16},
    {"Center Y", 17},     {"Center Z", 18},     {"Azimuth", 40},     {"Elevation", 41},
};

constexpr unsigned int kMathNotValid = 5364;
constexpr double kSmallestRadius = 1e-6;
constexpr int kFewestFacets = 4;
constexpr int kMostFacets = 1000;

double Degrees(double radians)
{
    return radians * 180.0 / qvx::kPi;
}

// A plain number, all of the text.
bool PlainNumber(const CString& text, double& out)
{
    // errno is cleared first because strtod sets it on overflow but never resets it. Trailing
    // spaces are accepted, so "1.5 " passes, while "1.5m", "inf" and empty text are refused.
    const char* begin = text.GetString();
    char* end = nullptr;
    errno = 0;
    out = std::strtod(begin, &end);
    while (end != nullptr && *end == ' ')
        ++end;
    return end != begin && end != nullptr && *end == '\0' && errno == 0 && std::isfinite(out);
}

double Coordinate(const WZVector3& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

WZVector3 AlongAxis(int axis, double amount)
{
    return WZVector3(axis == 0 ? amount : 0.0, axis == 1 ? amount : 0.0, axis == 2 ? amount : 0.0);
}

} // namespace

// A sphere has no second radius and no length: its rows after the radius move up by two.
int WZMath::LogicalRow(int row) const
{
    // On a sphere row 3 becomes 5, Ellipticity Z, and its last row, 16, becomes 18, Elevation.
    // Every method taking a row from the grid must go through this before comparing with MathRow.
    return mBodyKind == kSphere && row >= kMathRowRadius2 ? row + 2 : row;
}

int WZMath::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    const int r = LogicalRow(row);
    // A negative row comes through LogicalRow unchanged, so testing row covers the lower end, and
    // r the upper end for both layouts.
    if (row < 0 || r >= kMathRowCount)
        return qvx::kErrNotFound;
    text = kMathRowInfo[r].caption;
    rowKind = kMathRowInfo[r].code;
    readOnly = r < kMathRowRadius;
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const auto angle = [&](double radians) { return mDoc != nullptr ? mDoc->FormatAngle(Degrees(radians)) : CString(); };
    // Coordinates are shown with the document's grid origin and display offset added, and
    // ApplyPropertyEdit takes the same sum off. With a shift of 5000, a stored 100 shows as 5100,
    // and typing 5101 stores 101.
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (r) {
    case kMathRowName: GetName(value); break;
    case kMathRowLayer: value = mLayer != nullptr ? mLayer->mName : CString(); break;
    case kMathRowRadius: value = length(mBodyRadius); break;
    case kMathRowRadius2: value = length(mRadius2); break;
    case kMathRowLength: value = length(WZVector3::Distance(mStart, mEnd)); break;
    case kMathRowEllipticityZ: value.Format("%lg", mEllipticityZ); break;
    case kMathRowEllipticityY: value.Format("%lg", mEllipticityY); break;
    case kMathRowFacets: value.Format("%d", mFacets); break;
    // The angles are worked out from the axis and not stored. A vertical axis has no direction in
    // plan, so (0, 0, 1) shows azimuth 0 and elevation 90.
    case kMathRowAzimuth: value = angle(std::atan2(mAxis.y, mAxis.x)); break;
    case kMathRowElevation: value = angle(std::atan2(mAxis.z, std::hypot(mAxis.x, mAxis.y))); break;
    default: {
        // Row 15, for instance, belongs to the group starting at 14, so its coordinate index is 1:
        // the centre's y.
        const int first = r >= kMathRowCentreX ? kMathRowCentreX : r >= kMathRowEndX ? kMathRowEndX : kMathRowStartX;
        const WZVector3& p = r >= kMathRowCentreX ? mBodyCentre : r >= kMathRowEndX ? mEnd : mStart;
        value = length(Coordinate(p, r - first) + Coordinate(shift, r - first));
        break;
    }
    }
    return 0;
}

BOOL WZMath::IsPropertyEditable(int row, int) const
{
    return row >= kMathRowRadius && LogicalRow(row) < kMathRowCount;
}

int WZMath::ApplyPropertyEdit(int row, const CString& text)
{
    // Refused edits return 0 before anything is changed; 1 means the value was taken and the
    // drawing data marked for renewal.
    if (!IsPropertyEditable(row, 0))
        return 0;
    const int r = LogicalRow(row);
    const bool asLength = r == kMathRowRadius || r == kMathRowFacets || (r >= kMathRowStartX && r < kMathRowCentreZ);
    double v = 0.0;
    // Lengths are read by the document, so without one they count as unreadable and the message
    // below appears.
    const bool parsed = asLength ? mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v)
                                 : PlainNumber(text, v);
    if (!parsed) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kMathNotValid, MB_OK);
        return 0;
    }
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (r) {
    case kMathRowRadius:
    case kMathRowRadius2:
        // A radius of almost nothing is refused: the row shows the radius again.
        if (std::abs(v) <= kSmallestRadius)
            return 0;
        (r == kMathRowRadius ? mBodyRadius : mRadius2) = v;
        break;
    case kMathRowLength: SetLength(v); break;
    case kMathRowEllipticityZ:
    case kMathRowEllipticityY:
        // At 1 the scale factor in OrientationMatrix, 1 minus this value, would reach zero and
        // flatten the body to nothing. The sign is dropped: -0.3 is stored as 0.3.
        if (std::abs(v) >= 1.0)
            return 0;
        (r == kMathRowEllipticityZ ? mEllipticityZ : mEllipticityY) = std::abs(v);
        break;
    case kMathRowFacets: {
        // Whole numbers only; the count stays within what the page offers.
        const double whole = std::round(std::clamp(v, double(kFewestFacets), double(kMostFacets)));
        // Clamping comes before the conversion, so a huge entry cannot overflow the int: 5000
        // gives 1000, 2 gives 4 and 12.6 gives 13.
        mFacets = static_cast<int>(whole);
        break;
    }
    case kMathRowAzimuth:
    case kMathRowElevation: {
        // Both angles are taken from the present axis and only the edited one is replaced. The
        // rebuilt axis has length 1: azimuth 90 with elevation 0 gives (0, 1, 0).
        double azimuth = std::atan2(mAxis.y, mAxis.x);
        double elevation = std::atan2(mAxis.z, std::hypot(mAxis.x, mAxis.y));
        (r == kMathRowAzimuth ? azimuth : elevation) = v * qvx::kPi / 180.0;
        mAxis = WZVector3(std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                          std::sin(elevation));
        break;
    }
    default: {
        const int first = r >= kMathRowCentreX ? kMathRowCentreX : r >= kMathRowEndX ? kMathRowEndX : kMathRowStartX;
        const int axis = r - first;
        const double wanted = v - Coordinate(shift, axis);
        // A cylinder's ends move one at a time, which changes its length and direction. Any other
        // coordinate edit shifts the whole body by the difference: a centre x going from 10 to 12
        // translates it by (2, 0, 0).
        if (mBodyKind == kCylinder && r < kMathRowCentreX) {
            WZVector3& end = r >= kMathRowEndX ? mEnd : mStart;
            (axis == 0 ? end.x : axis == 1 ? end.y : end.z) = wanted;
        } else {
            const WZVector3& p = r >= kMathRowCentreX ? mBodyCentre : r >= kMathRowEndX ? mEnd : mStart;
            Translate(AlongAxis(axis, wanted - Coordinate(p, axis)));
        }
        break;
    }
    }
    // The segment count, the display list and the plan rectangles all depend on the values just
    // changed, so each is renewed after any accepted edit.
    mListSegments = 0;
    MarkDisplayListStale();
    RefreshPlanBounds();
    return 1;
}

// The end moves along the axis (or the start, when the start is not the fixed end); a length of
// nothing puts the two ends together.
void WZMath::SetLength(double length)
{
    // Without preferences the start is the fixed end.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool fixedStart = prefs == nullptr || prefs->mFixedStart != 0;
    const double current = WZVector3::Distance(mStart, mEnd);
    // When the ends already coincide there is no direction to move along, so this case is taken
    // for any requested length.
    if (std::abs(length) < 1e-12 || current < 1e-12) {
        if (fixedStart)
            mEnd = mStart;
        else
            mStart = mEnd;
        return;
    }
    // From (0, 0, 0) to (10, 0, 0), a length of 4 moves the end to (4, 0, 0), or the start to (6,
    // 0, 0) if the end is fixed. A negative length puts the moving end on the other side of the
    // fixed one.
    const WZVector3 u = (mEnd - mStart) * (1.0 / current);
    if (fixedStart)
        mEnd = mStart + u * length;
    else
        mStart = mEnd - u * length;
}

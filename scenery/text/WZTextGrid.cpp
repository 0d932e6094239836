// WZText: the rows of the data bar and the values typed into them.

#include "scenery/text/WZText.h"

#include "foundation/ErrorCodes.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <cmath>

namespace {

// Shows a text's properties as rows and writes typed values back. FillPropertyGrid and
// ApplyPropertyEdit share the row numbers, and turn a row into an axis by subtracting the first
// row of its group. Coordinates are shown with the document's grid origin and display offset
// added, and the same shift is taken off when they are typed. An edit is parsed as a length before
// it reaches a field.
enum TextRow : int {
    kTextRowName = 0, kTextRowLayer = 1, kTextRowWidth = 2, kTextRowHeight = 3, kTextRowDepth = 4,
    kTextRowStartX = 5, kTextRowEndX = 8, kTextRowSize = 11, kTextRowThickness = 12,
};

struct TextRowInfo {
    const char* caption;
    int icon;
};

// Indexed by row number, so the order has to follow TextRow: entry 9 is End Y, one after
// kTextRowEndX.
constexpr TextRowInfo kTextRowInfo[] = {
    {"Name", 0},     {"Layer", 24},   {"Width", 4},    {"Height", 5},  {"Depth", 19},
    {"Start X", 8},  {"Start Y", 9},  {"Start Z", 10}, {"End X", 11},  {"End Y", 12},
    {"End Z", 13},   {"Size", 22},    {"Thickness", 32},
};

constexpr double kTextSmallestExtent = 1e-8;
constexpr unsigned int kTextNotValid = 5364;

bool TextPref(int CWZPreferences::*member, bool fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member != 0 : fallback;
}

double TextAxis(const WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

double& TextAxis(WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

int WZText::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    // The thickness row is last, so leaving it out for texts not shown in 3D moves no other row.
    const int rows = mShowIn3D ? kTextRowThickness + 1 : kTextRowThickness;
    if (row < 0 || row >= rows)
        return qvx::kErrNotFound;
    text = kTextRowInfo[row].caption;
    rowKind = kTextRowInfo[row].icon;
    readOnly = row == kTextRowName || row == kTextRowLayer;
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    const WZVector3 shift = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case kTextRowName: GetDisplayName(value); break;
    case kTextRowLayer: value = mLayer != nullptr ? mLayer->mName : CString(); break;
    case kTextRowWidth:
    case kTextRowHeight:
    case kTextRowDepth: {
        const int axis = row - kTextRowWidth;
        value = length(std::fabs(TextAxis(mEnd, axis) - TextAxis(mStart, axis)));
        break;
    }
    case kTextRowSize: value = length(GetSize()); break;
    case kTextRowThickness: value = length(mThickness); break;
    default: {
        // Row 9 is at or past kTextRowEndX = 8, so it reads the end point at axis 1, which is y.
        const bool atEnd = row >= kTextRowEndX;
        const int axis = row - (atEnd ? kTextRowEndX : kTextRowStartX);
        value = length(TextAxis(atEnd ? mEnd : mStart, axis) + TextAxis(shift, axis));
        break;
    }
    }
    return 0;
}

BOOL WZText::IsPropertyEditable(int row, int) const
{
    return row != kTextRowName && row != kTextRowLayer;
}

int WZText::ApplyPropertyEdit(int row, const CString& text)
{
    if (!IsPropertyEditable(row, 0) || text.IsEmpty())
        return 0;
    double v = 0.0;
    if (mDoc == nullptr || !mDoc->ParseLength(text, v) || !std::isfinite(v)) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kTextNotValid, MB_OK);
        return 0;
    }
    switch (row) {
    case kTextRowWidth:
    case kTextRowHeight:
    case kTextRowDepth: {
        const int axis = row - kTextRowWidth;
        const double old = std::fabs(TextAxis(mEnd, axis) - TextAxis(mStart, axis));
        // An extent of almost nothing, such as the depth of a text lying level, can't be stretched
        // by a factor and would make the division below blow up.
        if (old < kTextSmallestExtent)
            return 1;
        // Typing 3 for a width of 2 gives a factor of 1.5. With proportional resizing that factor
        // goes to ScaleAbout, otherwise only to the row's own axis.
        const double factor = v / old;
        // This is a copy, so the fixed point can't shift while the scaling changes mStart and
        // mEnd.
        const WZVector3 fixed = TextPref(&CWZPreferences::mFixedStart, true) ? mStart : mEnd;
        if (!TextPref(&CWZPreferences::mNonproportionalResizing, false))
            ScaleAbout(factor, &fixed);
        else if (axis == 0)
            ScaleX(factor, &fixed);
        else if (axis == 1)
            ScaleY(factor, &fixed);
        else
            ScaleZ(factor, &fixed);
        break;
    }
    case kTextRowSize:
        if (v <= 0.0)
            return 0;
        SetSize(v);
        if (CWZPreferences* prefs = CWZPreferences::Instance())
            prefs->SetLastFontSize(text.GetString());
        break;
    case kTextRowThickness: mThickness = static_cast<float>(std::fabs(v)); break;
    default: {
        const bool atEnd = row >= kTextRowEndX;
        const int axis = row - (atEnd ? kTextRowEndX : kTextRowStartX);
        const WZVector3 shift = mDoc->mGridOrigin + mDoc->mDisplayOffset;
        // With a shift of 100, typing 105 stores 5, which the row then shows as 105 again.
        TextAxis(atEnd ? mEnd : mStart, axis) = v - TextAxis(shift, axis);
        break;
    }
    }
    RefreshPlanBounds();
    return 1;
}

// The connection curve's twenty data-bar rows and their edits. A template or temporary curve shows
// and stores the class-wide shared values of its shareable rows instead of changing itself.

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/curve/CWZCurvePropertyPage.h"
#include "track/curve/WZCurve.h"
#include "track/TrackCodes.h"
#include "track/easement/EasementText.h"
#include "track/TrackPreferences.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using qvx::track::kInvalidValueMessage;
constexpr double kRadiansToDegrees = 180.0 / qvx::kPi;

using qvx::track::Prefs;
using qvx::track::LengthText;
using qvx::track::AngleText;

CString HeadingText(const IDocumentModel* doc, double radians)
{
    // Without loaded preferences the sense falls back to -1.0, so a heading can still be shown.
    const double sense = Prefs() != nullptr ? Prefs()->mRotationDirection : -1.0;
    return AngleText(doc, AngleToHeading(radians, sense));
}

using qvx::track::ParsePlain;

// Rows a template shows from the shared table.
bool IsShareable(int row)
{
    // Radius, length, arc angle, both headings and grade, then the two elevations.
    // FillPropertyGrid leaves the text of other rows as the curve's own.
    return (row >= 2 && row <= 7) || row == 10 || row == 13;
}

// Rows read as plain numbers; the others are lengths in the document's units.
bool IsPlainRow(int row)
{
    return row == 0 || row == 4 || row == 5 || row == 6 || row == 7 || row == 17 || row == 18;
}

} // namespace

// Builds the row from the curve's own geometry first; a template's shared value may then replace
// the text at the end. A row outside 0 to kRows - 1 returns the error with all outputs untouched.
int WZCurve::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kRows)
        return qvx::kErrNotFound;
    readOnly = !IsPropertyEditable(row, 0);
    const bool shared = IsTemplateCurve();
    // A template is shown against the document's current layer, so both the layer name and the
    // minimum radius it is tested against follow that layer.
    WZLayer* layer = shared && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
    // Added to stored coordinates for display and subtracted again by ApplyPropertyEdit; the two
    // must use the same sum or an unchanged value typed back would move the curve.
    const WZVector3 offset =
        mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    if (shared) {
        // This writes to the curve itself, not to a copy: merely showing a template's row sets
        // these three Y values to zero.
        mStart.y = mEnd.y = mCentre.y = 0.0;
    }
    const WZVector3& end = GetEndPoint();
    const WZVector3 a = mArcStart - mCentre, b = mArcEnd - mCentre;
    switch (row) {
    case 0: text = "Name", GetDisplayName(value), rowKind = 0; break;
    case 1: text = "Layer", value = layer != nullptr ? layer->mName : CString(), rowKind = 24; break;
    case 2: {
        const double r = GetMinRadius();
        const double minimum = layer != nullptr ? layer->mMinRadius : 0.0;
        // Kind 42 marks a radius more than 0.0001 under the layer's minimum. With a minimum of
        // 300, 299.9 gives 42 while 299.99995 still gives 51.
        text = "Radius", value = LengthText(mDoc, r), rowKind = r < minimum - 0.0001 ? 42 : 51;
        break;
    }
    case 3: text = "Length", value = LengthText(mDoc, Length3D()), rowKind = 2; break;
    case 4: {
        double angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
        // Measures counterclockwise from arc start to arc end. From 170 to -170 degrees the
        // difference is -340, and the full turn makes it 20. Coinciding directions read as a whole
        // circle.
        if (angle < 1e-6)
            angle += 2.0 * qvx::kPi;
        text = "Arc angle", value = AngleText(mDoc, angle * kRadiansToDegrees), rowKind = 21;
        break;
    }
    case 5: text = "Start heading", value = HeadingText(mDoc, std::atan2(a.y, a.x)), rowKind = 14; break;
    case 6: text = "End heading", value = HeadingText(mDoc, std::atan2(b.y, b.x)), rowKind = 15; break;
    case 7: text = "Grade", FormatGrade(value), rowKind = 7; break;
    case 8: text = "Start X", value = LengthText(mDoc, mStart.x + offset.x), rowKind = 8; break;
    case 9: text = "Start Y", value = LengthText(mDoc, mStart.y + offset.y), rowKind = 9; break;
    case 10: text = "Start elevation", value = LengthText(mDoc, mStart.z + offset.z), rowKind = 10; break;
    case 11: text = "End X", value = LengthText(mDoc, end.x + offset.x), rowKind = 11; break;
    case 12: text = "End Y", value = LengthText(mDoc, end.y + offset.y), rowKind = 12; break;
    case 13: text = "End elevation", value = LengthText(mDoc, end.z + offset.z), rowKind = 13; break;
    case 14: text = "Centre X", value = LengthText(mDoc, mCentre.x + offset.x), rowKind = 16; break;
    case 15: text = "Centre Y", value = LengthText(mDoc, mCentre.y + offset.y), rowKind = 17; break;
    case 16: {
        const bool track = IsTrack() || (shared && layer != nullptr && layer->mNewObjectsAsTrack);
        text = "Cut and fill", rowKind = track ? 29 : 37;
        // A curve without its own record shows the document's first one.
        WZCutAndFill* record = mCutAndFill != nullptr ? mCutAndFill : (mDoc != nullptr ? mDoc->FirstCutAndFill() : nullptr);
        value = qvx::track::CutAndFillName(record);
        // Keeps the value from ever being empty. The test is on the curve itself, so a template
        // counted as track only through its layer gets the space too.
        if (!IsTrack() || value.IsEmpty())
            value += " ";
        break;
    }
    case 17: text = "Easements", value = mNoEasements ? "No easements" : "Easements", rowKind = 52; break;
    case 18: text = "Radius mode", value = mFixedRadiusOn ? "Fixed radius" : "Maximum radius", rowKind = 53; break;
    default: {
        text = "Radius limit", rowKind = 0;
        // Only the maximum can be absent: near zero it means no limit, whereas a fixed radius is
        // always shown as a number.
        if (!mFixedRadiusOn && mMaxRadius < 1e-6)
            value = "Unlimited";
        else
            value = "   " + LengthText(mDoc, mFixedRadiusOn ? mFixedRadius : mMaxRadius);
        break;
    }
    }
    // Must follow the switch, since it overrides only the value; label and kind stay as chosen
    // above. A zero flag means no shared value has been set for the row.
    if (shared && IsShareable(row) && GetPropertyFlag(row) != 0) {
        const double v = GetKindPropertyValue(row);
        value = row == 4 || row == 7 ? AngleText(mDoc, v) : LengthText(mDoc, v);
    }
    return 0;
}

// Returns 1 when the edit is accepted and 0 when the row or the text is refused. Rows 0 and 1 are
// not handled here. Nothing in this method solves the curve again; the radius rows only store
// their number.
int WZCurve::ApplyPropertyEdit(int row, const CString& text)
{
    if (row < 2 || row >= kRows)
        return 0;
    double v = 0.0;
    // A length needs the document's units, so without a document those rows are refused like
    // unreadable text.
    const bool read = IsPlainRow(row) ? ParsePlain(text, v)
                                       : mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    if (!read) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kInvalidValueMessage, MB_OK);
        return 0;
    }
    // Stores the number class-wide and raises the flag that FillPropertyGrid tests; the template's
    // own geometry stays as it is.
    if (IsTemplateCurve()) {
        SetPropertyFlag(row, 1);
        SetKindPropertyNumber(row, v);
        return 1;
    }
    const WZVector3 offset = mDoc != nullptr ? mDoc->mGridOrigin + mDoc->mDisplayOffset : WZVector3();
    // The chain's far end belongs to the curve Last() returns, so end heights are written there,
    // matching what GetEndPoint reads.
    WZCurve& last = const_cast<WZCurve&>(Last());
    switch (row) {
    case 2:
        if (std::fabs(v) > 0.001)
            mArcRadius = v;
        break;
    case 7: {
        // The grade is a percentage of the plan length: 2 over a length of 150 gives a rise of 3.
        // Either the start or the end is held, and the other takes the rise.
        const double rise = v / 100.0 * Length2D();
        if (Prefs() == nullptr || Prefs()->mFixedStart)
            last.mEnd.z = mStart.z + rise;
        else
            mStart.z = last.mEnd.z - rise;
        break;
    }
    // A typed position moves the whole curve by the difference. With a stored X of 5 and an offset
    // of 100 the row shows 105, and typing 110 shifts by 110 - 100 - 5 = 5.
    case 8: Translate2D(v - offset.x - mStart.x, 0.0); break;
    case 9: Translate2D(0.0, v - offset.y - mStart.y); break;
    case 10:
        mStart.z = v - offset.z;
        qvx::track::OfferEndHeights(*this);
        break;
    case 11: Translate2D(v - offset.x - GetEndPoint().x, 0.0); break;
    case 12: Translate2D(0.0, v - offset.y - GetEndPoint().y); break;
    case 13:
        last.mEnd.z = v - offset.z;
        qvx::track::OfferEndHeights(*this);
        break;
    case 14: Translate2D(v - offset.x - mCentre.x, 0.0); break;
    case 15: Translate2D(0.0, v - offset.y - mCentre.y); break;
    case 19:
        // The mode picks the field here just as it does when the row is shown, so the number
        // edited is the one displayed.
        if (mFixedRadiusOn)
            mFixedRadius = v;
        else
            mMaxRadius = v;
        break;
    default: return 1;
    }
    RefreshPlanBounds();
    return 1;
}

int WZCurve::ShowProperties(CPropertySheet* sheet)
{
    if (sheet == nullptr)
        return IDCANCEL;
    CWZCurvePropertyPage data(this, qvx::track::TrackDocumentOf(mDoc));
    // Declared after the page so that it is destroyed first; the page is then still alive for as
    // long as the sheet may use it.
    const ScopedSheetPage shown(*sheet, data);
    return WZObject::ShowProperties(sheet);
}

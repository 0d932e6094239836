// The data bar's rows of circles and helices, their edits and the presets of new ones.

#include "foundation/Angles.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZHelix.h"
#include "track/TrackCodes.h"
#include "track/TrackDocument.h"
#include "track/easement/EasementText.h"
#include "track/TrackPreferences.h"
#include "track/PlanMath.h"

#include <cmath>
#include <cstdlib>

namespace {

using qvx::track::kDegrees;
// A typed radius must be greater than this before the circle and helix edits hand it to
// SetRadiusKeepingJoinedEnd, so the zero and negative values never reach the arc.
constexpr double kSmallestRadius = 1e-8;
constexpr const char* kBothEndsJoinedQuestion =
    "This curve is joined at both ends. A new radius keeps its start joined and moves its end away "
    "from the track joined there.\n\nChange the radius?";

// A typed radius: the start stays when a piece meets it, else the end when one meets that; a free
// arc keeps its centre. The azimuths stay either way, so the joint keeps its place and its tangent.
// No radius keeps two joints in place and tangent: with pieces at both ends the user is asked
// first, and false means the radius stays as it was.
bool SetRadiusKeepingJoinedEnd(WZCircle& arc, double radius)
{
    IDocumentModel* doc = arc.GetDocument();
    // Without a document no neighbour can be looked up, so the arc counts as free and only its
    // radius changes.
    const bool startJoined = doc != nullptr && qvx::track::FindObjectWithEndAt(doc, &arc, arc.mStart) != nullptr;
    const bool endJoined = doc != nullptr && qvx::track::FindObjectWithEndAt(doc, &arc, arc.mEnd) != nullptr;
    // The question comes before the first write to the arc, so any answer but Yes leaves it
    // untouched.
    if (startJoined && endJoined &&
        doc->Services().MessageBox(kBothEndsJoinedQuestion, MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return false;
    arc.mArcRadius = radius;
    if (!startJoined && !endJoined)
        return true;
    // When both ends are joined and the user agreed, the start wins.
    const WZVector3 kept = startJoined ? arc.mStart : arc.mEnd;
    const double angle = startJoined ? arc.mStartAngle : arc.mEndAngle;
    // The centre is put back from the kept point along its own angle. With the kept end at x =
    // 100, angle 0 and a new radius of 80, the centre goes to x = 20, and centre plus radius still
    // lands on 100.
    arc.mArcCenter.x = kept.x - radius * std::cos(angle);
    arc.mArcCenter.y = kept.y - radius * std::sin(angle);
    return true;
}

using qvx::track::kInvalidValueMessage;
using qvx::track::Prefs;
using qvx::track::FixedStart;
using qvx::track::RotationSense;
using qvx::track::HeadingToRadians;

double RadiansToHeading(double radians)
{
    return AngleToHeading(radians, RotationSense());
}

using qvx::track::AngleText;
using qvx::track::LengthText;

// Reads a row's text: plain numbers for the rows that hold them, lengths in the document's units
// for the others. False when the text is not a value.
bool ParseRow(const IDocumentModel* doc, const CString& text, bool plain, double& value)
{
    // strtod stops at the first character it can't use, so "12 deg" reads as 12, while text with
    // no leading number leaves end at the start and fails. It also accepts "inf" and "nan", and
    // overflow gives infinity; isfinite turns those away.
    if (plain) {
        char* end = nullptr;
        value = std::strtod(text.GetString(), &end);
        return end != text.GetString() && std::isfinite(value);
    }
    // Lengths need the document's units, so without a document they can't be read. The value may
    // have been written even when the result is false, so callers must test the result first.
    return doc != nullptr && doc->ParseLength(text, value) && std::isfinite(value);
}

void RefuseValue(const IDocumentModel* doc)
{
    (doc != nullptr ? doc->Services() : NullServices()).MessageBoxOf(kInvalidValueMessage, MB_OK);
}

bool CirclePlainRow(int row)
{
    return row == 0 || (row >= 4 && row <= 7);
}

// The helix has its own test because its row 8 holds a bare number of turns, while row 8 of a
// circle is a coordinate and so a length. Row 9, the rise per turn, is a length too.
bool HelixPlainRow(int row)
{
    return row == 0 || (row >= 4 && row <= 8);
}

} // namespace

// ------------------------------------------------------------------------------------------- circle

int WZCircle::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    const bool normal = IsNormalObject();
    const bool presetRow = (row >= 2 && row <= 7) || row == 10 || row == 13;
    readOnly = !normal && presetRow;
    // A preset replaces the object's own value only where the row's flag is set; presetValue below
    // is read for every row but means something only when this is true.
    const bool preset = !normal && presetRow && GetPropertyFlag(row) != 0;
    const double presetValue = GetKindPropertyValue(row);
    // A template shows the document's current layer instead of its own, and its default elevation
    // and minimum radius follow from that.
    WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
    if (IsTemplate()) {
        // Filling a row is not a pure read for a template: it zeroes the y values here, and an
        // elevation row also copies the layer's default elevation into both ends.
        mStart.y = mEnd.y = mArcCenter.y = 0.0;
        if ((row == 10 || row == 13) && layer != nullptr)
            mStart.z = mEnd.z = layer->mDefaultElevation;
    }
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    // A template has no place in the plan yet, so its coordinate rows stay blank.
    const auto coordinate = [&](double v, double o, double d) {
        return IsTemplate() ? CString() : LengthText(mDoc, v + o + d);
    };
    const auto length = [&](double own) { return LengthText(mDoc, preset ? presetValue : own); };
    switch (row) {
    case 0: text = "Name", GetDisplayName(value), rowKind = 0; break;
    case 1: text = "Layer", value = layer != nullptr ? layer->mName : CString(), rowKind = 24; break;
    case 2:
        text = "Radius", value = length(mArcRadius);
        // The small tolerance keeps a radius equal to the layer's minimum from being marked
        // through rounding. With a minimum of 300, a radius of 299.5 gets kind 42 and 300 gets
        // kind 3.
        rowKind = layer != nullptr && layer->mMinRadius - 1e-9 > mArcRadius ? 42 : 3;
        break;
    case 3: text = "Length", value = length(Length3D()), rowKind = 2; break;
    case 4: {
        // An arc that passes the zero direction has an end angle below its start angle. From 350
        // to 10 degrees the difference is -340, and one full turn added gives 20.
        double a = mEndAngle - mStartAngle;
        if (a < 0.0)
            a += 2.0 * M_PI;
        // Presets are kept in degrees as typed, the object's own angles in radians, so only the
        // latter are converted.
        text = "Arc angle", value = AngleText(mDoc, preset ? presetValue : a * kDegrees), rowKind = 21;
        break;
    }
    case 5:
    case 6:
        text = row == 5 ? "Start azimuth" : "End azimuth";
        value = AngleText(mDoc, preset ? presetValue : RadiansToHeading(row == 5 ? mStartAngle : mEndAngle));
        rowKind = row == 5 ? 14 : 15;
        break;
    case 7:
        text = "Grade", rowKind = 7;
        if (preset)
            value = mDoc != nullptr ? mDoc->FormatPercent(presetValue) : CString();
        else
            FormatGrade(value);
        break;
    case 8: text = "Start X", value = coordinate(mStart.x, origin.x, offset.x), rowKind = 8; break;
    case 9: text = "Start Y", value = coordinate(mStart.y, origin.y, offset.y), rowKind = 9; break;
    case 10: text = "Start elevation", value = length(mStart.z + origin.z + offset.z), rowKind = 10; break;
    case 11: text = "End X", value = coordinate(mEnd.x, origin.x, offset.x), rowKind = 11; break;
    case 12: text = "End Y", value = coordinate(mEnd.y, origin.y, offset.y), rowKind = 12; break;
    case 13: text = "End elevation", value = length(mEnd.z + origin.z + offset.z), rowKind = 13; break;
    case 14: text = "Center X", value = coordinate(mArcCenter.x, origin.x, 0.0), rowKind = 16; break;
    case 15: text = "Center Y", value = coordinate(mArcCenter.y, origin.y, 0.0), rowKind = 17; break;
    case 16: {
        const bool track = IsTrack() || (IsTemplate() && layer != nullptr && layer->mNewObjectsAsTrack);
        text = "Cut and fill", rowKind = track ? 29 : 37;
        // This is another write made while filling: an object without a cut and fill takes the
        // document's first one.
        if (mCutAndFill == nullptr && mDoc != nullptr)
            mCutAndFill = mDoc->FirstCutAndFill();
        const CString name = mCutAndFill != nullptr ? qvx::track::CutAndFillName(mCutAndFill) : CString();
        value = track && !name.IsEmpty() ? name : CString(" ");
        break;
    }
    default: return qvx::kErrNotFound;
    }
    return 0;
}

// Returns 1 when the edit was taken and 0 when the text was refused, the user declined, or the row
// has no edit. The text is parsed before anything changes. A template stores the value as a
// preset; other objects have their geometry changed.
int WZCircle::ApplyPropertyEdit(int row, const CString& text)
{
    double v = 0.0;
    if (!ParseRow(mDoc, text, CirclePlainRow(row), v)) {
        RefuseValue(mDoc);
        return 0;
    }
    if (IsTemplate()) {
        // The base setter is called directly so that conflicts are settled once, after both the
        // flag and the value are in place.
        WZObject::SetPropertyFlag(row, 1);
        SetKindPropertyValue(row, text, mDoc);
        ClearConflictingPropertyFlags(row);
        return 1;
    }
    const WZVector3 origin = mDoc != nullptr ? mDoc->mGridOrigin : WZVector3();
    const double dz = mEnd.z - mStart.z;
    switch (row) {
    case 2:
        // A radius of zero or below would make a circle of nothing: the edit is refused.
        if (v > kSmallestRadius && !SetRadiusKeepingJoinedEnd(*this, v))
            return 0;
        break;
    case 3: {
        // The path can't be shorter than its own rise: the square root below would get a negative
        // number. A radius near zero would spoil the division that follows.
        if (std::fabs(v) < std::fabs(dz) + 1e-8 || std::fabs(mArcRadius) < 1e-8)
            break;
        // The typed length is measured along the slope, so the rise is taken out first. A length
        // of 100 with a rise of 60 leaves 80 in plan, which at radius 40 is a sweep of 2 radians.
        const double plan = std::sqrt(v * v - dz * dz);
        const bool startJoined = mDoc != nullptr && qvx::track::FindObjectWithEndAt(mDoc, this, mStart) != nullptr;
        const bool endJoined = mDoc != nullptr && qvx::track::FindObjectWithEndAt(mDoc, this, mEnd) != nullptr;
        // A joined end stays and the other one moves. With neither joined FixedStart decides, and
        // with both joined the end moves.
        if (!startJoined && (endJoined || !FixedStart()))
            mStartAngle = mEndAngle - plan / mArcRadius;
        else
            mEndAngle = mStartAngle + plan / mArcRadius;
        break;
    }
    case 4:
        if (FixedStart())
            mEndAngle = mStartAngle + v / kDegrees;
        else
            mStartAngle = mEndAngle - v / kDegrees;
        break;
    case 5: mStartAngle = HeadingToRadians(v); break;
    case 6: mEndAngle = HeadingToRadians(v); break;
    case 7: {
        // Grade is rise over plan length: 2.5 percent over 400 gives a rise of 10, applied to
        // whichever end is not fixed.
        const double rise = v / 100.0 * Length2D();
        if (FixedStart())
            mEnd.z = mStart.z + rise;
        else
            mStart.z = mEnd.z - rise;
        break;
    }
    // Coordinate edits shift the whole arc, so its radius and angles stay. The shift is the typed
    // value less the grid origin and the present position: 1050 with origin 1000 and a start at 20
    // moves it by 30.
    case 8: Translate2D(v - origin.x - mStart.x, 0.0); break;
    case 9: Translate2D(0.0, v - origin.y - mStart.y); break;
    case 11: Translate2D(v - origin.x - mEnd.x, 0.0); break;
    case 12: Translate2D(0.0, v - origin.y - mEnd.y); break;
    case 14: Translate2D(v - origin.x - mArcCenter.x, 0.0); break;
    case 15: Translate2D(0.0, v - origin.y - mArcCenter.y); break;
    case 10:
    case 13:
        (row == 10 ? mStart : mEnd).z = v - origin.z;
        mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
        RefreshPlanBounds();
        // This comes last, when the centre height and bounds already match the new elevation. The
        // case returns by itself because it has done the closing steps below.
        qvx::track::OfferEndHeights(*this);
        return 1;
    default: return 0;
    }
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
    RefreshPlanBounds();
    return 1;
}

int WZCircle::SetPropertyFlag(int row, int value)
{
    const int result = WZObject::SetPropertyFlag(row, value);
    ClearConflictingPropertyFlags(row);
    return result;
}

void WZCircle::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    double v = 0.0;
    // Rows 0 and 1 are the name and the layer and hold no number. Text that can't be read leaves
    // the earlier preset as it was, with no message.
    if (row > 1 && ParseRow(doc != nullptr ? doc : mDoc, text, CirclePlainRow(row), v))
        qvx::track::SetPresetValue(mKind, row, v);
}

double WZCircle::GetKindPropertyValue(int row) const
{
    return qvx::track::PresetValue(mKind, row);
}

// Keeps the presets from over-determining a new object: when a newly set row and another flagged
// row already fix a third, the third one's flag is cleared. The flag of the row just set is left
// alone.
int WZCircle::ClearConflictingPropertyFlags(int row)
{
    const auto f = [this](int k) { return GetPropertyFlag(k) != 0; };
    // This must be the base setter. The override calls back into this function, so with a length
    // set, flagging row 5 would clear 6, which would in turn clear 5, the row just chosen.
    const auto clear = [this](int k) { WZObject::SetPropertyFlag(k, 0); };
    switch (row) {
    case 2:
    case 3:
    case 4: {
        // Radius, length and arc angle fix one another in pairs. For a new radius or length, a is
        // the other of those two and b is the angle, which gives way; for a new angle beside a set
        // radius, the length gives way.
        const int a = row == 2 ? 3 : 2;
        const int b = row == 4 ? 3 : 4;
        if (row != 4 && f(a))
            clear(b);
        if (row == 4 && f(2))
            clear(3);
        // Once the sweep is known, the start azimuth settles the end azimuth. A radius of 100 and
        // a length of 50 give half a radian from the start, so a separate end azimuth could
        // contradict it.
        if ((row == 4 || f(a) || f(b)) && f(5))
            clear(6);
        return 0;
    }
    // With a length or an angle set, only one azimuth can be free, and the one set last wins.
    case 5:
        if (f(3) || f(4))
            clear(6);
        return 0;
    case 6:
        if (f(3) || f(4))
            clear(5);
        return 0;
    // Grade and the two elevations are bound the same way. A new grade or start elevation drops
    // the end elevation when the other of the two is set; a new end elevation beside a grade drops
    // the start.
    case 7:
        if (f(10))
            clear(13);
        return 0;
    case 10:
        if (f(7))
            clear(13);
        return 0;
    case 13:
        if (f(7))
            clear(10);
        return 0;
    default: return row - 2;
    }
}

// ------------------------------------------------------------------------------------------- helix

int WZHelix::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    // Rows 8 and 9 (turns, rise per turn) sit between the circle's grade and start rows.
    const bool normal = IsNormalObject();
    // Rows 12 and 15 are the two elevations, which the circle numbers 10 and 13.
    const bool presetRow = (row >= 2 && row <= 7) || row == 12 || row == 15;
    const bool preset = !normal && (presetRow || row == 9) && GetPropertyFlag(row) != 0;
    if (row == 8 || row == 9) {
        readOnly = FALSE;
        if (IsTemplate()) {
            value.Empty();
        } else if (row == 8) {
            // Plan length over radius is the swept angle in radians: 628.32 at radius 50 is
            // 12.566, or 2 turns. A radius near zero can't be divided by, so a fixed 2 is shown.
            const double turns = std::fabs(mArcRadius) < 1e-7 ? 2.0 : Length2D() / mArcRadius / (2.0 * M_PI);
            // Texts are UTF-8: the degree sign is two bytes, and one left alone shows as a stray letter.
            value = AngleText(mDoc, turns);
            value.Replace("\xC2\xB0", "");
        } else {
            value = LengthText(mDoc, preset ? GetKindPropertyValue(9) : GetRisePerTurn());
        }
        text = row == 8 ? "Turns" : "Rise per turn";
        rowKind = row == 8 ? 20 : 22;
        return 0;
    }
    if (row > 17)
        return qvx::kErrNotFound;
    // Rows up to 7 share the circle's numbers and later ones lie two higher, so row 17 maps to the
    // circle's row 15, Center Y.
    const int circleRow = row <= 7 ? row : row - 2;
    const int result = WZCircle::FillPropertyGrid(circleRow, text, value, rowKind, readOnly);
    // The circle judged read-only state and presets by its own row number, but flags and presets
    // are stored under helix numbers. Row 12 was looked up as 10, so the answer is set again here,
    // and the preset text is replaced below.
    readOnly = !normal && presetRow;
    // The circle's text is only the difference of the end angles, while this row stands for the
    // whole turning of the path, in step with the edit that reads 900 as 2.5 turns.
    if (row == 4 && !preset)
        value = AngleText(mDoc, TotalAngle() * kDegrees);
    if (preset && row != circleRow)
        value = LengthText(mDoc, GetKindPropertyValue(row));
    return result;
}

int WZHelix::ApplyPropertyEdit(int row, const CString& text)
{
    double v = 0.0;
    if (!ParseRow(mDoc, text, HelixPlainRow(row), v)) {
        RefuseValue(mDoc);
        return 0;
    }
    // Templates must be dealt with before any row goes on to the circle, which would store the
    // preset under its own row number.
    if (IsTemplate()) {
        WZObject::SetPropertyFlag(row, 1);
        SetKindPropertyValue(row, text, mDoc);
        ClearConflictingPropertyFlags(row);
        return 1;
    }
    // Puts the end on the start, height included, with no sweep left. It serves lengths, turns and
    // radii too small to divide by or to describe a path.
    const auto collapse = [this] { mEnd = mStart, mEndAngle = mStartAngle; };
    switch (row) {
    case 2:
        if (v > kSmallestRadius && !SetRadiusKeepingJoinedEnd(*this, v))
            return 0;
        break;
    case 3: {
        if (std::fabs(v) < 1e-7 || std::fabs(mArcRadius) < 1e-7) {
            collapse();
            break;
        }
        const bool startJoined = mDoc != nullptr && qvx::track::FindObjectWithEndAt(mDoc, this, mStart) != nullptr;
        const bool endJoined = mDoc != nullptr && qvx::track::FindObjectWithEndAt(mDoc, this, mEnd) != nullptr;
        if (!startJoined && (endJoined || !FixedStart()))
            mStartAngle = mEndAngle - v / mArcRadius;
        else
            mEndAngle = mStartAngle + v / mArcRadius;
        break;
    }
    case 8: {
        if (std::fabs(v) < 1e-7 || std::fabs(mArcRadius) < 1e-7) {
            collapse();
            break;
        }
        SetTurns(v, FixedStart());
        break;
    }
    case 4:
        // The arc angle of a helix is the whole angle its path turns through.
        SetTurns(v / 360.0, FixedStart());
        break;
    case 9: {
        const double turns = GetTurns();
        // With practically no turns a rise per turn has nothing to act on, so the heights stay.
        if (turns < 0.00001)
            break;
        // The present direction is kept: at 2.5 turns a typed 4 gives 10 upwards, or 10 downwards
        // if the start is the higher end. A level helix counts as rising.
        const double h = turns * (mStart.z > mEnd.z ? -1.0 : 1.0) * v;
        if (FixedStart())
            mEnd.z = mStart.z + h;
        else
            mStart.z = mEnd.z - h;
        break;
    }
    default:
        // The circle parses the text again under its own row number, so the shifted row must be of
        // the same sort, plain or length, in both tables. It also does its own closing steps,
        // hence the direct return.
        if (row >= 10 && row <= 17)
            return WZCircle::ApplyPropertyEdit(row - 2, text);
        if (row >= 5 && row <= 7)
            return WZCircle::ApplyPropertyEdit(row, text);
        return 0;
    }
    mArcCenter.z = (mStart.z + mEnd.z) * 0.5;
    RefreshPlanBounds();
    return 1;
}

void WZHelix::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    double v = 0.0;
    // The parse needs the helix's row table: by the circle's, the turns in row 8 would be read as
    // a length.
    if (row > 1 && ParseRow(doc != nullptr ? doc : mDoc, text, HelixPlainRow(row), v))
        qvx::track::SetPresetValue(mKind, row, v);
}

int WZHelix::ClearConflictingPropertyFlags(int row)
{
    const auto f = [this](int k) { return GetPropertyFlag(k) != 0; };
    const auto clear = [this](int k) { WZObject::SetPropertyFlag(k, 0); };
    switch (row) {
    case 7:
        if (f(12))
            clear(15);
        return 0;
    case 12:
        if (f(7))
            clear(15);
        return 0;
    case 15:
        if (f(7))
            clear(12);
        return 0;
    // Rows 2 to 6 carry the same numbers in both classes, so the circle's rules apply as they are.
    // Grade is handled above because the elevations it conflicts with are renumbered.
    default: return row >= 2 && row <= 6 ? WZCircle::ClearConflictingPropertyFlags(row) : row - 2;
    }
}

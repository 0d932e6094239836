// WZLine: the properties grid rows, the class-wide creation options and creation with the mouse.

#include "track/line/WZLine.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/TrackDocument.h"
#include "track/KindChecks.h"
#include "track/easement/EasementText.h"
#include "track/TrackPreferences.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using qvx::track::kDegrees;
using qvx::track::RotationSense;
using qvx::track::FixedStart;

// Converts a compass bearing in degrees to a plan heading in radians, with m giving the turning
// sense. For m = -1, a bearing of 0 gives -270 degrees, which points along +y, and 90 gives -360,
// which points along +x. The result is not folded into one turn; the sines and cosines taken from
// it below do not mind, but a direct comparison of angles would.
double HeadingFromCompass(double compass)
{
    const double m = RotationSense();
    return -(qvx::kTwoPi - m * (compass + 90.0 * m) * 0.017453292519943295);
}

} // namespace

double WZLine::HeadingFromCompassDegrees(double compass)
{
    return HeadingFromCompass(compass);
}

// Inverse of HeadingFromCompass, folded by at most two turns either way. One turn is not always
// enough: with m = 1 a heading of 0 starts at -450 and needs two additions to reach 270, which
// HeadingFromCompass turns back into 0. Exactly 360 is left as it is.
double WZLine::CompassFromHeading(double heading)
{
    const double m = RotationSense();
    double a = -((qvx::kTwoPi - heading * m) * kDegrees + 90.0 * m);
    for (int i = 0; i < 2 && a < 0.0; ++i)
        a += 360.0;
    for (int i = 0; i < 2 && a > 360.0; ++i)
        a -= 360.0;
    return a;
}

// ------------------------------------------------------------------------------------------- options

void WZLine::ClearConflictingPropertyFlags(int row)
{
    // The options are class-wide, so a throwaway line can read and clear them. Clearing goes
    // straight to the base setter and does not pass through the override that calls this method.
    WZLine probe;
    auto on = [&](int r) { return probe.GetPropertyFlag(r) != 0; };
    auto off = [&](int r) { probe.WZObject::SetPropertyFlag(r, 0); };
    switch (row) {
    // Length and one plan extent already determine the other extent and the direction, so when X
    // is fixed both Y and the heading give way.
    case qvx::kRowLength:
        if (on(qvx::kRowExtentX)) {
            off(qvx::kRowHeading);
            off(qvx::kRowExtentY);
        } else if (on(qvx::kRowExtentZ)) {
            off(qvx::kRowExtentY);
            off(qvx::kRowExtentX);
        }
        break;
    case qvx::kRowExtentX:
    case qvx::kRowExtentY: {
        // An extent and a heading cannot both be imposed, so the heading goes. With a length fixed
        // too, only the extent just set may stay, because the other one follows from the two.
        const int otherAxis = row == qvx::kRowExtentX ? qvx::kRowExtentY : qvx::kRowExtentX;
        off(qvx::kRowHeading);
        if (on(qvx::kRowLength))
            off(otherAxis);
        else if (on(otherAxis))
            off(qvx::kRowLength);
        break;
    }
    case qvx::kRowHeading:
        off(qvx::kRowExtentX);
        off(qvx::kRowExtentY);
        break;
    // Grade, start height and end height hang together: any two give the third. Whichever of them
    // was set last is kept, and when grade and start height are both on, the end height is the one
    // released.
    case qvx::kRowGrade:
        if (on(qvx::kRowStartZ))
            off(qvx::kRowEndZ);
        break;
    case qvx::kRowStartZ:
        if (on(qvx::kRowGrade))
            off(qvx::kRowEndZ);
        break;
    case qvx::kRowEndZ:
        if (on(qvx::kRowGrade))
            off(qvx::kRowStartZ);
        break;
    default: break;
    }
}

// The newest choice wins: the flag is stored first, then the rows that contradict it are switched
// off. Switching a row off creates no conflict, so nothing else changes then.
int WZLine::SetPropertyFlag(int row, int value)
{
    const int answer = WZObject::SetPropertyFlag(row, value);
    if (value != 0)
        ClearConflictingPropertyFlags(row);
    return answer;
}

void WZLine::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    // The name and layer rows carry no creation value, so text for them is dropped.
    if (row <= qvx::kRowLayer)
        return;
    if (row != qvx::kRowHeading && row != qvx::kRowGrade) {
        WZObject::SetKindPropertyValue(row, text, doc);
        return;
    }
    // The base table takes lengths only; headings and grades are plain numbers.
    char* end = nullptr;
    // Reading stops at the first character that is no part of a number, so "2.5 %" yields 2.5.
    // Text without a leading number, or an infinite one, leaves the stored value untouched.
    const double value = std::strtod(text.GetString(), &end);
    if (end == text.GetString() || !std::isfinite(value))
        return;
    // Seventeen significant digits bring a double back unchanged. The default-made document model
    // keeps the user's document, and with it its length format, out of the base call.
    CString formatted;
    formatted.Format("%.17g", value);
    IDocumentModel plain;
    WZObject::SetKindPropertyValue(row, formatted, &plain);
}

// ------------------------------------------------------------------------------------------- grid

int WZLine::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= qvx::kLineRows)
        return qvx::kErrNotFound;
    readOnly = !IsPropertyEditable(row, 0);
    const bool optionMode = IsTemplate() || (mFlags2 & qvx::kLineCreating) != 0;
    auto fixed = [&](int r) { return optionMode && GetPropertyFlag(r) != 0; };
    auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    // Added to coordinates for display only; Reshape subtracts it again. With an offset of 100 a
    // stored x of 5 shows as 105, and typing 105 stores 5.
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    // This table and the names below are indexed by row number, so their order must follow the row
    // constants.
    static const int kIcons[qvx::kLineRows] = {0, 24, 1, 4, 5, 19, 6, 7, 8, 9, 10, 11, 12, 13, 29};
    static const char* const kNames[qvx::kLineRows] = {"Name", "Layer", "Length", "X extent", "Y extent",
        "Z extent", "Heading", "Grade", "Start X", "Start Y", "Start Z", "End X", "End Y", "End Z", "Cut and fill"};
    text = kNames[row];
    rowKind = kIcons[row];
    if (row == qvx::kRowCutAndFill && !IsTrack())
        rowKind = 37;
    const double option = GetKindPropertyValue(row);
    switch (row) {
    case qvx::kRowName: GetDisplayName(value); break;
    case qvx::kRowLayer: {
        // A template shows the document's current layer in place of its own.
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString("<Missing>");
        break;
    }
    case qvx::kRowLength: value = length(fixed(row) ? option : Length3D()); break;
    case qvx::kRowExtentX: value = length(fixed(row) ? option : std::fabs(mEnd.x - mStart.x)); break;
    case qvx::kRowExtentY: value = length(fixed(row) ? option : std::fabs(mEnd.y - mStart.y)); break;
    case qvx::kRowExtentZ: value = IsTemplate() ? CString() : length(std::fabs(mEnd.z - mStart.z)); break;
    case qvx::kRowHeading: value.Format("%.4f", fixed(row) ? option : CompassFromHeading(GetHeading())); break;
    case qvx::kRowGrade:
        // Percent formatting needs the document; without one even a fixed grade falls back to the
        // grade of the geometry.
        if (fixed(row) && mDoc != nullptr)
            value = mDoc->FormatPercent(option);
        else
            FormatGrade(value);
        break;
    case qvx::kRowStartX: value = IsTemplate() ? CString() : length(mStart.x + offset.x); break;
    case qvx::kRowStartY: value = IsTemplate() ? CString() : length(mStart.y + offset.y); break;
    case qvx::kRowEndX: value = IsTemplate() ? CString() : length(mEnd.x + offset.x); break;
    case qvx::kRowEndY: value = IsTemplate() ? CString() : length(mEnd.y + offset.y); break;
    case qvx::kRowStartZ: value = length(fixed(row) ? option : mStart.z + offset.z); break;
    case qvx::kRowEndZ: value = length(fixed(row) ? option : mEnd.z + offset.z); break;
    default: value = " "; break;
    }
    return 0;
}

// Takes text typed into a row and returns 1 when the edit was taken, 0 when it was refused.
// Parsing comes before any change, so unreadable text brings up a message and leaves line and
// options as they were.
int WZLine::ApplyPropertyEdit(int row, const CString& text)
{
    double v = 0.0;
    bool parsed = false;
    if (row == qvx::kRowName || row == qvx::kRowHeading || row == qvx::kRowGrade) {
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
    if (IsTemplate()) {
        // For a template the text becomes the creation value, and raising the flag afterwards
        // makes it count and releases the rows that conflict with it.
        SetKindPropertyValue(row, text, mDoc);
        SetPropertyFlag(row, 1);
        // The defaults' own line takes the value too: the rows that follow from it (the extents of a
        // length, the length of an extent) show it at once.
        Reshape(row, v);
        return 1;
    }
    if (!Reshape(row, v))
        return 0;
    // Reshape moves the end points without updating the bounds, so that is done here, before
    // OfferEndHeights gets the line.
    RefreshPlanBounds();
    if (row == qvx::kRowStartZ || row == qvx::kRowEndZ)
        qvx::track::OfferEndHeights(*this);
    return 1;
}

// Changes the end points so that the row takes the value v, and returns false where the row or the
// present shape does not allow it. Bounds are left to the caller.
bool WZLine::Reshape(int row, double v)
{
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case qvx::kRowLength: {
        const double current = Length3D();
        // A line without length has no direction to scale along and would make the factor below
        // divide by zero. Both zero cases end as a single point at the end that stays put.
        if (v < 1e-12 || current < 1e-12) {
            if (FixedStart())
                mEnd = mStart;
            else
                mStart = mEnd;
            break;
        }
        const bool startJoined = mStartLink != 0 || mStartObject != nullptr;
        const bool endJoined = mEndLink != 0 || mEndObject != nullptr;
        // An end joined to something holds its place, the start before the end if both are joined;
        // only a free line follows FixedStart. Going from length 20 to 30 scales by 1.5 about that
        // point.
        const WZVector3 anchor = startJoined ? mStart : endJoined ? mEnd : FixedStart() ? mStart : mEnd;
        ScaleAbout(v / current, &anchor);
        break;
    }
    case qvx::kRowExtentX:
    case qvx::kRowExtentY:
    case qvx::kRowExtentZ: {
        // Relies on the X, Y and Z extent rows being numbered consecutively.
        const int axis = row - qvx::kRowExtentX;
        const double e = std::fabs(axis == 0 ? mEnd.x - mStart.x : axis == 1 ? mEnd.y - mStart.y : mEnd.z - mStart.z);
        // An extent of zero cannot be scaled to another value, so the edit is refused.
        if (e < 1e-12)
            return false;
        const WZVector3 anchor = FixedStart() ? mStart : mEnd;
        const CWZPreferences* prefs = CWZPreferences::Instance();
        // With the preference on, only the edited axis is stretched. Otherwise the whole line is
        // scaled and keeps its direction: extents of 3 by 4 with X set to 6 become 6 by 8.
        if (prefs != nullptr && prefs->mNonproportionalResizing) {
            if (axis == 0)
                ScaleX(v / e, &anchor);
            else if (axis == 1)
                ScaleY(v / e, &anchor);
            else
                ScaleZ(v / e, &anchor);
        } else {
            ScaleAbout(v / e, &anchor);
        }
        break;
    }
    // The line turns about its start whatever FixedStart says. Plan length and both heights are
    // kept.
    case qvx::kRowHeading: {
        const double theta = HeadingFromCompass(v);
        const double l = Length2D();
        mEnd.x = mStart.x + l * std::cos(theta);
        mEnd.y = mStart.y + l * std::sin(theta);
        break;
    }
    // Grade is rise per hundred of plan length, counted from start to end: 2.5 over a plan length
    // of 200 puts the end 5 above the start. The end that is not fixed takes the new height.
    case qvx::kRowGrade:
        if (FixedStart())
            mEnd.z = mStart.z + Length2D() * v / 100.0;
        else
            mStart.z = mEnd.z - Length2D() * v / 100.0;
        break;
    case qvx::kRowStartX: mStart.x = v - offset.x; break;
    case qvx::kRowStartY: mStart.y = v - offset.y; break;
    case qvx::kRowStartZ: mStart.z = v - offset.z; break;
    case qvx::kRowEndX: mEnd.x = v - offset.x; break;
    case qvx::kRowEndY: mEnd.y = v - offset.y; break;
    case qvx::kRowEndZ: mEnd.z = v - offset.z; break;
    default: return false;
    }
    return true;
}

// ------------------------------------------------------------------------------------------- creation

void WZLine::ApplyCreationOptions(const WZVector3& m)
{
    WZLine model;
    auto fixed = [&](int r) { return model.GetPropertyFlag(r) != 0; };
    auto option = [&](int r) { return model.GetKindPropertyValue(r); };
    const bool fixedX = fixed(qvx::kRowExtentX), fixedY = fixed(qvx::kRowExtentY);
    if (fixedX)
        mEnd.x = mStart.x + option(qvx::kRowExtentX);
    if (fixedY)
        mEnd.y = mStart.y + option(qvx::kRowExtentY);
    if (fixed(qvx::kRowHeading)) {
        const double alpha = HeadingFromCompass(option(qvx::kRowHeading));
        // The line is first laid along the fixed heading at its present length, because
        // NearestPointOnObject works on the line itself; the point it finds for m then becomes the
        // end. The end is level with the start at this stage.
        const double l = Length3D();
        mEnd = mStart + WZVector3(l * std::cos(alpha), l * std::sin(alpha), 0.0);
        WZVector3 foot;
        NearestPointOnObject(foot, m);
        mEnd = foot;
    }
    if (fixed(qvx::kRowLength)) {
        const double l = option(qvx::kRowLength);
        if ((fixedX || fixedY) && std::fabs(l) >= 1e-12) {
            const double known = fixedX ? option(qvx::kRowExtentX) : option(qvx::kRowExtentY);
            // The missing leg of a right triangle: length 5 with extent 3 gives 4. The absolute
            // value keeps the root real when the extent exceeds the length.
            const double other = std::sqrt(std::fabs(l * l - known * known));
            WZVector3 plus = mEnd, minus = mEnd;
            if (fixedX) {
                plus.y = mStart.y + other;
                minus.y = mStart.y - other;
            } else {
                plus.x = mStart.x + other;
                minus.x = mStart.x - other;
            }
            // The leg can run to either side of the start, so the candidate nearer to m in plan is
            // taken; a tie goes to the minus side.
            mEnd = WZVector3::PlanDistanceSq(plus, m) < WZVector3::PlanDistanceSq(minus, m) ? plus : minus;
        } else {
            // Without a fixed extent the length is laid off along the fixed heading, or else the
            // current one. This replaces the end found from m above and sets it level with the
            // start, which is why the heights follow later.
            const double alpha = fixed(qvx::kRowHeading) ? HeadingFromCompass(option(qvx::kRowHeading)) : GetHeading();
            mEnd = mStart + WZVector3(l * std::cos(alpha), l * std::sin(alpha), 0.0);
        }
    }
    if (fixed(qvx::kRowStartZ))
        mStart.z = option(qvx::kRowStartZ);
    if (fixed(qvx::kRowEndZ))
        mEnd.z = option(qvx::kRowEndZ);
    if (fixed(qvx::kRowGrade)) {
        // A grade of 1.5 over a plan length of 200 gives a rise of 3. A fixed end height is
        // respected by moving the start instead.
        const double rise = std::sqrt((mEnd - mStart).PlanLengthSq()) * option(qvx::kRowGrade) / 100.0;
        if (fixed(qvx::kRowEndZ))
            mStart.z = mEnd.z - rise;
        else
            mEnd.z = mStart.z + rise;
    }
}

// ------------------------------------------------------------------------------------------- connections

namespace {

using qvx::track::IsArcKind;

// Tunnel openings count as lines here, and null is accepted and answers false.
bool IsLineKind(const WZObject* o)
{
    return o != nullptr && (o->GetKind() == qvx::kKindLine || o->GetKind() == qvx::kKindTunnelOpening);
}

// In radians, the unit of the headings it is compared with.
constexpr double kWithin60Degrees = 1.0471975511965976;

// No easement is cut more often: 0.9 to the 180th leaves less than a millionth of it.
constexpr int kMaxEasementCuts = 180;

// A picked arc that is itself a copy ends near the straight: its easement shortens by a tenth while
// the easement would start on the copy or the straight's end comes within half of it of the copy's
// end. from is the straight's end at the arc, toward its other end.
double ShortenAtCopiedArc(const WZCircle& copy, const WZVector3& from, const WZVector3& toward, double length)
{
    const WZVector3 along = WZVector3::PlanUnitDirection(from, toward);
    const double toCopyEnd = std::sqrt(std::min(WZVector3::PlanDistanceSq(from, copy.GetStartPoint()),
                                                WZVector3::PlanDistanceSq(from, copy.GetEndPoint())));
    WZVector3 foot;
    copy.NearestPointOnObject(foot, from);
    // If the straight's end already falls on the copy, shortening would not get it off, so the
    // length stays.
    if (copy.IsPointInside(foot))
        return length;
    for (int i = 0; i < kMaxEasementCuts; ++i) {
        copy.NearestPointOnObject(foot, from + along * length);
        // With the copy's end 20 away, a length of 60 is cut to 54, 48.6, 43.74 and 39.366, where
        // half of it is below 20, provided the start point is then off the copy. The distance to
        // the copy's end is measured once, as the straight's end does not move here.
        if (!copy.IsPointInside(foot) && !(toCopyEnd < length / 2.0))
            break;
        length *= 0.9;
    }
    return length;
}

// The straight piece a picked object offers: a line itself, or a turnout's part under the pick point
// when that part is a line. fromTurnout tells which.
WZObject* PickedStraight(WZObject* picked, const WZVector3& pick, bool& fromTurnout)
{
    fromTurnout = picked != nullptr && picked->GetKind() == qvx::kKindTurnout;
    if (!fromTurnout)
        return IsLineKind(picked) ? picked : nullptr;
    // The part may be missing or curved; both give null, which callers take as no straight to
    // join.
    WZObject* part = picked->HitTest(pick, nullptr, TRUE);
    return IsLineKind(part) ? part : nullptr;
}

} // namespace

// For one picked arc and one picked straight: lays this line on the straight, then fits the spiral
// to the arc. Returns 0 when done or when the other pick offers no straight, otherwise the refusal
// code that ConnectDrag reports. ConnectDrag has set the line tangent before, and that direction
// decides which way it runs here.
int WZLine::JoinPickedStraight(const LineConnection& c)
{
    const bool firstIsArc = IsArcKind(c.first);
    WZObject* arc = firstIsArc ? c.first : c.second;
    WZObject* other = firstIsArc ? c.second : c.first;
    bool fromTurnout = false;
    WZObject* straight = PickedStraight(other, firstIsArc ? c.secondPick : c.firstPick, fromTurnout);
    if (straight == nullptr)
        return 0;
    mFlags2 |= qvx::kLineJoinsStraight;
    if (mDoc != nullptr)
        mDoc->UpdateAllViews(1, this);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    // The start moves first, and the headings compared below are measured from this new start to
    // the end left by the tangent.
    straight->NearestPointOnObject(mStart, centre);
    const WZVector3 tStart = straight->GetStartPoint();
    const WZVector3 tEnd = straight->GetEndPoint();
    if (fromTurnout) {
        mEnd = straight->NearestVertex(mStart);
    } else if (DirectionsAgree(PlanAngle(mStart, tStart), GetHeading(), kWithin60Degrees)) {
        // If the straight's start lies ahead and its end lies ahead of the tangent end too, the
        // vertex farther from the new start is used, so the line covers more of the straight.
        const bool endAhead = DirectionsAgree(PlanAngle(mEnd, tEnd), GetHeading(), kWithin60Degrees);
        mEnd = endAhead ? straight->FarthestVertex(mStart) : tStart;
    } else {
        mEnd = tEnd;
    }
    RefreshPlanBounds();
    double length = 0.0;
    return FitSpiralToCircle(arc, length);
}

// The straight as the release will lay it: tangent to the arc pushed out by the easement's shift.
int WZLine::TangentAtPickedArc(const LineConnection& c, bool firstArc, BOOL farSide)
{
    auto* arc = static_cast<WZCircle*>(firstArc ? c.first : c.second);
    const auto tangent = [&](double shift) {
        return firstArc ? SetTangentFromEnd(arc, shift, farSide) : SetTangentFromStart(arc, shift);
    };
    if (!LineConnection::IsEasementFamily(c.family))
        return tangent(0.0);
    // The easement is held to the line's present length and to the radius times the largest
    // factor: radius 400 and factor 0.5 allow 200, so a line of 150 asks for 150.
    // LimitEasementLength may adjust that further.
    const double longest = arc->GetRadius() * qvx::track::ConnectionSettingsOf(mDoc).maxFactor;
    double length = arc->LimitEasementLength(std::min(Length3D(), longest));
    const int answer = tangent(arc->GetEasementShift(length));
    if (answer != 0 || !(firstArc ? c.firstIsCopy : c.secondIsCopy))
        return answer;
    // These refer to the ends as the first tangent just left them. A shorter easement has another
    // shift, so the tangent is set again.
    const WZVector3& atArc = firstArc ? mStart : mEnd;
    const WZVector3& other = firstArc ? mEnd : mStart;
    length = ShortenAtCopiedArc(*arc, atArc, other, length);
    return tangent(arc->GetEasementShift(length));
}

// Lays the line for the current mouse point m and returns 0, or the code of the step that failed.
// It runs repeatedly during a drag, so the joining flag from the previous call is cleared first.
int WZLine::ConnectDrag(const LineConnection& c, const WZVector3& m)
{
    mFlags2 &= static_cast<unsigned short>(~qvx::kLineJoinsStraight);
    if (c.family == LineConnection::kConnectEnds) {
        mEnd = c.second != nullptr ? c.second->SnapEnd(m) : m;
        return 0;
    }
    if (IsLineKind(c.first) && IsLineKind(c.second)) {
        WZVector3 firstMid, secondMid;
        c.first->GetMidPoint(firstMid);
        c.second->GetMidPoint(secondMid);
        // Two straights are bridged between facing ends, each found as the vertex nearest to the
        // middle of the other.
        mStart = c.first->NearestVertex(secondMid);
        mEnd = c.second->NearestVertex(firstMid);
        return 0;
    }
    // Kept for the refusal below, which has to undo both the tangent and the joining.
    const WZVector3 start = mStart, end = mEnd;
    mEnd = c.second != nullptr ? c.secondPick : m;
    const bool arcA = IsArcKind(c.first), arcB = IsArcKind(c.second);
    int answer = 0;
    if (arcA)
        answer = TangentAtPickedArc(c, true, c.farSide);
    if (arcB && answer == 0)
        answer = TangentAtPickedArc(c, false, FALSE);
    // Each tangent moves the end the other one starts from: once more with the final ends.
    if (arcA && arcB && answer == 0) {
        answer = TangentAtPickedArc(c, true, FALSE);
        if (answer == 0)
            answer = TangentAtPickedArc(c, false, FALSE);
    }
    // With two arcs there is no straight to lie on, so joining applies to a single arc only.
    const bool oneArc = arcA != arcB;
    if (answer != 0 || !oneArc || !LineConnection::IsEasementFamily(c.family))
        return answer;
    const int refused = JoinPickedStraight(c);
    if (refused == 0)
        return 0;
    // The tool drops the straight: it stays where the last good drag left it.
    mStart = start;
    mEnd = end;
    mFlags2 &= static_cast<unsigned short>(~qvx::kLineJoinsStraight);
    RefreshPlanBounds();
    mFlags4 |= qvx::kFlag4Degenerate;
    // A quiet connection skips the message but still returns the code.
    if (mDoc != nullptr && !c.quiet)
        mDoc->Services().MessageBox(FitRefusalText(refused), MB_OK, static_cast<UINT>(refused));
    return refused;
}

void WZLine::ConnectRelease(const LineConnection& c)
{
    // Once the creating flag is gone, the grid shows real geometry again in place of the fixed
    // options.
    mFlags2 &= static_cast<unsigned short>(~(qvx::kLineCreating | qvx::kLineRubberBand));
    RefreshPlanBounds();
    if (mDoc == nullptr)
        return;
    if (c.family != LineConnection::kConnectEnds) {
        WZObject* picked[2] = {c.first, c.second};
        // The easement path starts from the first pick, so it needs an arc there. If it fails, the
        // line is not added to the document.
        const bool eased = LineConnection::IsEasementFamily(c.family) && IsArcKind(c.first);
        if (eased && ConnectWithEasement(c) != 0)
            return;
        // The easement placed the arcs' copies already: a second arc is eased too.
        const int joinedEnds = !eased ? 0 : IsArcKind(c.second) ? 2 : 1;
        // Handles the ends the easement left over: none after two arcs, only the second after one,
        // both without easements. Arcs are exchanged for fitted copies, other objects are linked
        // as they are.
        for (int end = joinedEnds; end < 2; ++end) {
            if (IsArcKind(picked[end]))
                picked[end] = ReplaceByJoinedArc(static_cast<WZCircle*>(picked[end]), end);
            else if (picked[end] != nullptr)
                LinkEnds(picked[end]);
        }
    }
    mDoc->AddObject(this, c.family != LineConnection::kConnectEnds, TRUE);
    mDoc->RecordChange(nullptr, this, FALSE);
    mDoc->SetCurrentObject(this, 72);
}

// A copy of the picked arc with its end moved onto this line's end (0 start, 1 end) takes the arc's
// place in the document; that end of the line takes the copy's height there.
WZObject* WZLine::ReplaceByJoinedArc(WZCircle* arc, int end)
{
    // The pointer owns the copy until it is handed to the document below.
    std::unique_ptr<WZCircle> copy(static_cast<WZCircle*>(arc->CreateSame()));
    copy->JoinEndToObject(this, end);
    WZVector3& joined = end == 0 ? mStart : mEnd;
    WZVector3 onCopy;
    copy->ClosestPoint3D(onCopy, joined);
    joined.z = onCopy.z;
    RefreshPlanBounds();
    mDoc->UpdateAllViews(1, arc);
    mDoc->RemoveObject(arc, TRUE, TRUE);
    WZCircle* placed = copy.release();
    mDoc->AddObject(placed, FALSE, TRUE);
    // Recorded as one exchange of old for new, so the arc's pointer is still needed after its
    // removal.
    mDoc->RecordChange(arc, placed, TRUE);
    return placed;
}

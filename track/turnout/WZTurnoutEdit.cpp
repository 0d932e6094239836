// Editing a placed turnout: throwing its points by a click, and its rows in the property grid.

#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"
#include "track/PlanMath.h"
#include "track/TrackPreferences.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// The rows of the property grid.
enum TurnoutRow : int {
    // WZTurnoutPlace.cpp asks for the locks and values of Start Z and End Z by the bare numbers 7
    // and 10, so inserting or moving a row here must be matched there.
    kTurnoutRowName,
    kTurnoutRowLayer,
    kTurnoutRowLength,
    kTurnoutRowHeading,
    kTurnoutRowGrade,
    kTurnoutRowStartX,
    kTurnoutRowStartY,
    kTurnoutRowStartZ,
    kTurnoutRowEndX,
    kTurnoutRowEndY,
    kTurnoutRowEndZ,
    kTurnoutRowPart,
    kTurnoutRowCutAndFill,
    kRows
};

struct TurnoutRowInfo {
    const char* name;
    int icon;
    bool plainNumber; // read as a number, not as a length
};
// Indexed by row, so the entries must keep the enum's order. A forgotten last entry would still
// compile and leave that row with a null name.
constexpr TurnoutRowInfo kTurnoutRowInfo[kRows] = {{"Name", 0, false}, {"Layer", 24, true}, {"Length", 1, false},
    {"Heading", 6, true}, {"Grade", 7, true}, {"Start X", 8, false}, {"Start Y", 9, false}, {"Start Z", 10, false},
    {"End X", 11, false}, {"End Y", 12, false}, {"End Z", 13, false}, {"Part #", 28, true},
    {"Cut and fill", 29, false}};

using qvx::track::FixedStart;
using qvx::track::PlanDistance;

} // namespace

// True where a row may show a locked value held as a property rather than one measured from the
// geometry: on a template, or while the turnout is tool feedback.
bool WZTurnout::IsSharedValueTurnout() const
{
    return IsTemplate() || (mFlags2 & qvx::kFlag2ToolFeedback) != 0;
}

// Returns 0 for a row it filled and kNoSolution for a row number outside the table, in which case
// the output arguments are left untouched.
int WZTurnout::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kRows)
        return kNoSolution;
    text = kTurnoutRowInfo[row].name;
    rowKind = kTurnoutRowInfo[row].icon;
    readOnly = row == kTurnoutRowLayer || row == kTurnoutRowLength || row == kTurnoutRowCutAndFill;
    const bool shared = IsSharedValueTurnout();
    // Only the grade and the two elevations can show a locked value; the other rows ignore their
    // flag here.
    const bool locked = shared && (row == kTurnoutRowGrade || row == kTurnoutRowStartZ || row == kTurnoutRowEndZ) && GetPropertyFlag(row);
    // Added to coordinates for display only. ApplyPropertyEdit takes the same offset off again, so
    // the two must change together.
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const auto length = [&](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    // A template has no place in the plan, so its length and X and Y rows stay empty. The
    // elevation rows are still filled, because they can carry a lock.
    const bool blank = IsTemplate();
    switch (row) {
    case kTurnoutRowName: GetDisplayName(value); break;
    case kTurnoutRowLayer: {
        // A template shows the document's current layer instead of its own.
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString(" ");
        break;
    }
    case kTurnoutRowLength: value = blank ? CString() : length(GetMainLine() ? GetMainLine()->Length3D() : 0.0); break;
    case kTurnoutRowHeading: value.Format("%.4f", WZLine::CompassFromHeading(mRotation)); break;
    case kTurnoutRowGrade:
        if (locked && mDoc != nullptr)
            value = mDoc->FormatPercent(GetKindPropertyValue(row));
        else
            FormatGrade(value);
        break;
    case kTurnoutRowStartX: value = blank ? CString() : length(mStart.x + offset.x); break;
    case kTurnoutRowStartY: value = blank ? CString() : length(mStart.y + offset.y); break;
    case kTurnoutRowStartZ: value = length(locked ? GetKindPropertyValue(row) : mStart.z + offset.z); break;
    case kTurnoutRowEndX: value = blank ? CString() : length(mEnd.x + offset.x); break;
    case kTurnoutRowEndY: value = blank ? CString() : length(mEnd.y + offset.y); break;
    case kTurnoutRowEndZ: value = length(locked ? GetKindPropertyValue(row) : mEnd.z + offset.z); break;
    case kTurnoutRowPart: value = GetPartNumber().IsEmpty() ? CString(" ") : GetPartNumber(); break;
    default: {
        const CString name = qvx::track::CutAndFillName(mCutAndFill);
        value = name.IsEmpty() ? CString(" ") : name;
        break;
    }
    }
    return 0;
}

// Returns 1 when the edit was taken and 0 when it was refused or the row can't be edited. The text
// is checked before anything changes, so a refused value leaves the turnout as it was.
int WZTurnout::ApplyPropertyEdit(int row, const CString& text)
{
    if (row < 0 || row >= kRows)
        return 0;
    double v = 0.0;
    if (row != kTurnoutRowName) {
        bool parsed = false;
        if (kTurnoutRowInfo[row].plainNumber) {
            char* end = nullptr;
            v = std::strtod(text.GetString(), &end);
            parsed = std::isfinite(v);
            // Text that doesn't begin with a number counts as 0 instead of failing. The part
            // number passes through here too, so "AB-12" is accepted, and its row later stores the
            // text, not this value.
            if (end == text.GetString())
                v = 0.0;
        } else {
            // Lengths are read by the document, so without one every length row is refused.
            parsed = mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
        }
        if (!parsed) {
            (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(5364u, MB_OK);
            return 0;
        }
    }
    // A template isn't moved or rebuilt: the value is stored and its row locked. SetPropertyFlag
    // then releases whichever older lock contradicts the new one.
    if (IsTemplate()) {
        SetKindPropertyValue(row, text, mDoc);
        SetPropertyFlag(row, 1);
        return 1;
    }
    // Shown coordinates carry the display offset: take it off again so the turnout stays put.
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    switch (row) {
    case kTurnoutRowName: mData.name = text; return 1;
    case kTurnoutRowHeading:
        mRotation = WZLine::HeadingFromCompassDegrees(v);
        Rebuild();
        return 1;
    case kTurnoutRowGrade: {
        // The grade is a percentage of the plan length: 40 m at 2.5 gives a rise of 40 * 2.5 / 100
        // = 1 m. FixedStart decides which end keeps its height.
        const double rise = Part(kMainLine) != nullptr ? Part(kMainLine)->Length2D() * v / 100.0 : 0.0;
        if (FixedStart())
            mEnd.z = mStart.z + rise;
        else
            mStart.z = mEnd.z - rise;
        Rebuild();
        return 1;
    }
    // The X and Y rows shift the whole turnout, so editing an end moves the start as well. With an
    // offset of 1000 and a start at 200, typing 1250 moves it by 1250 - 1000 - 200 = 50.
    case kTurnoutRowStartX: Translate2D(v - offset.x - mStart.x, 0.0); return 1;
    case kTurnoutRowStartY: Translate2D(0.0, v - offset.y - mStart.y); return 1;
    case kTurnoutRowEndX: Translate2D(v - offset.x - mEnd.x, 0.0); return 1;
    case kTurnoutRowEndY: Translate2D(0.0, v - offset.y - mEnd.y); return 1;
    // Unlike X and Y, only the named end changes height, so the grade changes with it. The plane
    // is fitted after the rebuild, when the main line has the new height.
    case kTurnoutRowStartZ:
    case kTurnoutRowEndZ:
        (row == kTurnoutRowStartZ ? mStart : mEnd).z = v - offset.z;
        Rebuild();
        ConformToPlaneOf(Part(kMainLine), true);
        return 1;
    case kTurnoutRowPart: SetPartNumber(text); return 1;
    default: return 0;
    }
}

// Only setting a lock can create a conflict, so clearing one skips the check.
int WZTurnout::SetPropertyFlag(int row, int value)
{
    const int result = WZObject::SetPropertyFlag(row, value);
    if (value != 0)
        ClearConflictingPropertyFlags(row);
    return result;
}

void WZTurnout::ClearConflictingPropertyFlags(int row)
{
    // Of the grade and the two end elevations only two may be locked at once.
    const auto locked = [this](int r) { return GetPropertyFlag(r) != 0; };
    // The lock just set always survives. Locking grade or Start Z while the other is held releases
    // End Z, and locking End Z while the grade is held releases Start Z. Both elevations may stay
    // locked together while the grade is free.
    if ((row == kTurnoutRowGrade && locked(kTurnoutRowStartZ)) || (row == kTurnoutRowStartZ && locked(kTurnoutRowGrade)))
        WZObject::SetPropertyFlag(kTurnoutRowEndZ, 0);
    if (row == kTurnoutRowEndZ && locked(kTurnoutRowGrade))
        WZObject::SetPropertyFlag(kTurnoutRowStartZ, 0);
}

void WZTurnout::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    if (row == kTurnoutRowName || row == kTurnoutRowLayer || row == kTurnoutRowPart || row == kTurnoutRowCutAndFill)
        return;
    // The grade is a bare percentage, not a length, so it is parsed here. Unreadable text keeps
    // the previous value.
    if (row == kTurnoutRowGrade) {
        char* end = nullptr;
        const double v = std::strtod(text.GetString(), &end);
        if (end != text.GetString() && std::isfinite(v))
            SetKindPropertyNumber(row, v);
        return;
    }
    WZObject::SetKindPropertyValue(row, text, doc);
}

// OnPlanDrag runs this after placing the turnout, since placing sets the end heights anew.
void WZTurnout::ApplyGradeLock()
{
    if (!GetPropertyFlag(kTurnoutRowGrade))
        return;
    const double length = Part(kMainLine) != nullptr ? Part(kMainLine)->Length2D() : 0.0;
    // A main line with practically no plan length gets no rise, which leaves both ends level.
    const double rise = length > 1e-7 ? length * GetKindPropertyValue(kTurnoutRowGrade) / 100.0 : 0.0;
    // The end that isn't locked gives way. With 30 m at 2 percent the rise is 0.6, so an end
    // locked at 10 puts the start at 9.4. Without an End Z lock the end moves instead.
    if (GetPropertyFlag(kTurnoutRowEndZ)) {
        WZVector3 s = mStart;
        s.z = mEnd.z - rise;
        SetStartPoint(s);
    } else {
        WZVector3 e = mEnd;
        e.z = mStart.z + rise;
        SetEndPoint(e);
    }
}

// ------------------------------------------------------------------------------------------- routes

WZObject* WZTurnout::HitTest(const WZVector3& p, WZVector3* end, BOOL clamp)
{
    WZObject* part = PartUnder(p, clamp);
    // With no part found the caller's point is left unchanged.
    if (end != nullptr && part != nullptr)
        *end = part->NearestVertex(p);
    return part;
}

// Picks the nearest part in plan among those offered. There is no reach limit to speak of, and a
// far point still gets a part through the fallback at the end, so a result doesn't mean the point
// is on the turnout.
WZObject* WZTurnout::PartUnder(const WZVector3& p, BOOL clamp) const
{
    const int type = mData.type;
    const bool wye = type == WZTurnoutData::Wye;
    const bool a = mStandReversedA;
    const bool b = mStandReversedB;
    // While a point follows the track, only the route set counts.
    bool main = true;
    bool first = true;
    bool second = true;
    if (mDoc != nullptr && mDoc->mRouteFollowing) {
        // An Offset looks at switch A alone, and a wye has no main route: its second route is open
        // with A normal, its first with A reversed.
        main = type == WZTurnoutData::Offset ? !a : !a && !b && !wye;
        first = a;
        second = b || (wye && !a);
        // A crossing keeps both its tracks open whatever the switches say; a single slip does so
        // only until A is reversed.
        if (type == WZTurnoutData::Crossing || (type == WZTurnoutData::SingleSlip && !a))
            main = first = true;
        if (type == WZTurnoutData::DoubleSlip && a && b)
            first = false;
    }
    double best = 99999.9;
    // Negative, so that with nothing measured the near-miss test below fails.
    double last = -1.0;
    WZObject* taken = nullptr;
    // A part must beat the best so far by more than the margin, so on a tie the part offered first
    // wins and the order of the calls matters.
    const auto offer = [&](Slot slot, double margin, bool lengthTest, bool measured) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            return;
        const double d = part->Distance2D(p, clamp);
        // Records the latest measured part, whether or not it is taken.
        if (measured)
            last = d;
        if (d < best - margin && (!lengthTest || part->Length2D() > 1e-7)) {
            best = d;
            taken = part;
        }
    };
    const bool slipDouble = type == WZTurnoutData::DoubleSlip;
    // A double slip set for both crossings leaves the second route's outer parts out.
    const bool secondOuter = second && (!slipDouble || !a);
    if (main && !wye)
        offer(kMainLine, 0.0, true, true);
    if (first) {
        offer(kLeadLine, 0.0, true, true);
        offer(kClosureCurve, 0.0, true, true);
        offer(kSlipPiece, 0.0, true, true);
        // On a double slip both routes are open together only when no route is being followed, so
        // while following, this leg is not offered here.
        if (!slipDouble || second)
            offer(kDivergingLeg, 1e-9, true, true);
    }
    if (secondOuter)
        offer(kLeadLine2, 0.0, true, true);
    if (second && type != WZTurnoutData::SingleSlip && !slipDouble)
        offer(kDivergingLeg2, 1e-9, false, false);
    if (secondOuter) {
        offer(kClosureCurve2, 0.0, true, true);
        offer(kSlipPiece2, 0.0, true, true);
    }
    // Reverse traffic through the open side: the routes left out, when nothing was near or the
    // route taken lies a little off the point.
    const double gauge = RailGauge();
    // With a gauge of 1.435 the window runs from about 0.36 to 4.3.
    const bool nearMiss = last > 0.25 * gauge && last < 3.0 * gauge;
    // These offers compete with the best distance already found, so a closed route replaces the
    // one taken only if it is nearer.
    if (mAllowReverseTraffic && (taken == nullptr || nearMiss)) {
        if (!main && !wye)
            offer(kMainLine, 0.0, true, true);
        if (!first)
            offer(kLeadLine, 0.0, true, true);
        if (!secondOuter)
            offer(kLeadLine2, 0.0, true, true);
        if (!first) {
            offer(kDivergingLeg, 1e-13, true, true);
            offer(kClosureCurve, 0.0, true, true);
            offer(kSlipPiece, 0.0, true, true);
        }
        if (!second) {
            offer(kDivergingLeg2, 0.0, true, true);
            offer(kClosureCurve2, 0.0, true, true);
            offer(kSlipPiece2, 0.0, true, true);
        }
    }
    if (taken != nullptr)
        return taken;
    // A double slip with both switches reversed has nothing offered in the first pass while a
    // route is followed, so without reverse traffic its diverging leg comes from here.
    return wye || !main ? Part(kDivergingLeg) : Part(kMainLine);
}

int WZTurnout::SwitchOfPart(int partNumber) const
{
    const auto numbered = [&](std::initializer_list<Slot> slots) {
        for (Slot slot : slots) {
            const WZObject* part = Part(slot);
            if (part != nullptr && part->GetNumber() == partNumber)
                return true;
        }
        return false;
    };
    // The same parts a click in the plan throws each switch by.
    if (mData.type == WZTurnoutData::DoubleSlip && numbered({kDivergingLeg}))
        return 2;
    if (numbered({kClosureCurve2, kDivergingLeg2, kSlipPiece, kSlipPiece2}))
        return 2;
    // Must follow the double slip test above, where the diverging leg belongs to switch 2 instead.
    if (numbered({kDivergingLeg, kClosureCurve, kLeadLine2}))
        return 1;
    // The main line and the first lead line end here, as do numbers that belong to none of the
    // parts.
    return 0;
}

// Any number but 2 means switch A, including the 0 that SwitchOfPart returns. Display lists aren't
// touched; SwitchesChanged does that.
void WZTurnout::SetThrown(int which, bool thrown)
{
    (which == 2 ? mStandReversedB : mStandReversedA) = thrown;
}

// The parts keep the rails of the route set in their own lists.
void WZTurnout::SwitchesChanged()
{
    MarkDisplayListStale();
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->MarkDisplayListStale();
    }
}

void WZTurnout::ToggleRouteAt(const WZVector3& p)
{
    const int type = mData.type;
    // Starting from both normal, a click can leave at most one switch reversed, and a click on the
    // main line simply restores the straight route.
    if (type == WZTurnoutData::ThreeWay)
        mStandReversedA = mStandReversedB = false;
    if (type != WZTurnoutData::Crossing) {
        // The stand is hit within half the distance between its points 6 and 7, measured from
        // point 0. It is tested before the parts so that it wins over track lying beneath it.
        const double halfFlag = PlanDistance(mStandPointsA[6], mStandPointsA[7]) / 2.0;
        if (PlanDistance(p, mStandPointsA[0]) < halfFlag) {
            mStandReversedA = !mStandReversedA;
            return;
        }
    }
    const WZObject* part = PartUnder(p);
    if (type == WZTurnoutData::DoubleSlip && part == Part(kMainLine)) {
        // The main line passes both switches of a double slip, so the end nearer the click
        // chooses: A at the start, B at the end.
        bool& which = PlanDistance(p, mStart) < PlanDistance(p, mEnd) ? mStandReversedA : mStandReversedB;
        which = !which;
    } else if (part == Part(kClosureCurve) || part == Part(kLeadLine2)) {
        mStandReversedA = !mStandReversedA;
    } else if (part == Part(kDivergingLeg)) {
        bool& which = type == WZTurnoutData::DoubleSlip ? mStandReversedB : mStandReversedA;
        which = !which;
    } else if (part == Part(kClosureCurve2) || part == Part(kDivergingLeg2) || part == Part(kSlipPiece) ||
               part == Part(kSlipPiece2)) {
        mStandReversedB = !mStandReversedB;
    } else if (type != WZTurnoutData::ThreeWay) {
        // What remains, such as the main line or first lead line, throws A. A three-way is left
        // out, since its reset above was the whole effect.
        mStandReversedA = !mStandReversedA;
    }
    // These types work by switch A alone, so a throw that landed on B is carried over: A normal
    // and B reversed becomes A reversed and B normal.
    if (mStandReversedB && (type == WZTurnoutData::Wye || type == WZTurnoutData::SingleSlip)) {
        mStandReversedB = false;
        mStandReversedA = !mStandReversedA;
    }
}

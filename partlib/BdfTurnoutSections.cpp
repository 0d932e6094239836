// Turnouts drawn as track pieces (left and right hands, wyes, three-way turnouts), crossings and
// double slips given by their section line, and curved turnouts given by radii and angles.

#include "document/CDocInfo.h"
#include "foundation/PlanLines.h"
#include "foundation/TextHelpers.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "partlib/BdfMode.h"
#include "partlib/BdfReader.h"
#include "partlib/BdfSections.h"
#include "track/circle/WZCircle.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>
#include <cstring>

namespace qvx::partlib {

namespace {

// A record with every value the builders below do not name left at its default.
WZTurnoutData NewRecord(int type)
{
    WZTurnoutData record;
    record.type = type;
    record.frogIsNumber = 0;
    return record;
}

// Where the tangent of an arc at one of its ends crosses the x axis; half the end's x when the
// tangent runs along it.
double TangentCrossing(const WZCircle& arc, const WZVector3& end)
{
    const double heading = arc.AngleAtPoint(end);
    const WZVector3 ahead(end.x + std::cos(heading), end.y + std::sin(heading), end.z);
    // Parallel lines have no crossing and the result of the call is not looked at, so this preset
    // is what remains then. For an arc of radius 0.4 leaving the origin along +x and sweeping 30
    // degrees, the end is about (0.2, 0.054) and the tangent crosses at about 0.107.
    WZVector3 out(end.x / 2.0, 0.0, 0.0);
    qvx::IntersectLines2D(out, end, ahead, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    return out.x;
}

// An arc of a coordinate line, ending at the origin and coming from the right: it leaves the
// origin along +x when run backwards.
WZCircle* ArcEndingAtOrigin(BdfReader& reader, double radius, double degrees)
{
    // Radius 0.4 and 30 degrees give an arc from 60 to 90 degrees, whose start lands at about
    // (0.2, -0.054) once its end is moved to the origin, so it bends towards -y.
    WZCircle* arc = NewTrackArc(reader.Doc(), radius, 90.0 - degrees, 90.0);
    MovePointToOrigin(*arc, arc->GetEndPoint());
    return arc;
}

// A turnout of one hand, drawn as exactly one track line and one track arc. Unlike in the wye and
// three-way sections, a drawing that does not fit is reported as an error and dropped instead of
// staying a plain part.
class CTurnoutSideMode : public CMode {
public:
    CTurnoutSideMode(BdfReader& reader, const TokenLine& line, const std::string& name, bool left)
        : CMode(reader, line, name, true), mLeft(left)
    {
    }

    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        WZObject* straight = nullptr;
        WZCircle* arc = nullptr;
        for (POSITION pos = Group()->Members().GetHeadPosition(); pos != nullptr;) {
            auto* m = static_cast<WZObject*>(Group()->Members().GetNext(pos));
            if (IsTrackLine(m)) {
                // The walk has to end here, because Refuse drops the group whose member list is
                // being read.
                if (straight != nullptr)
                    return Refuse("Two lines defined: (%d) %s");
                straight = m;
            } else if (IsTrackArc(m)) {
                if (arc != nullptr)
                    return Refuse("Two curves defined: (%d) %s");
                arc = static_cast<WZCircle*>(m);
            }
        }
        if (arc == nullptr || straight == nullptr) {
            mReader.Messages().Error("Missing a %s: (%d) %s", straight != nullptr ? "curve" : "line",
                                     mReader.LineNumber(), GetName().c_str());
            DropGroup();
            return;
        }
        WZTurnoutData record = NewRecord(WZTurnoutData::Snap);
        record.frogValue = 0.0;
        record.entryLength = 0.01;
        record.normalLength = straight->Length2D();
        // In this record type the routing length holds the arc's sweep in radians, while the
        // normal length is a plan length: an arc of 15 degrees gives about 0.262.
        record.routingLength = SweepOf(*arc);
        record.closureRadius = arc->GetRadius();
        record.entryLength2 = record.routingLength2 = record.closureRadius2 = 0.0;
        record.frogValue2 = record.radiusN = record.radiusR = 0.0;
        PlaceTurnout(NewTurnout(), record, mLeft);
    }

private:
    void Refuse(const char* format)
    {
        mReader.Messages().Error(format, mReader.LineNumber(), GetName().c_str());
        DropGroup();
    }

    bool mLeft;
};

class CWyeMode : public CMode {
public:
    CWyeMode(BdfReader& reader, const TokenLine& line, const std::string& name) : CMode(reader, line, name, true) {}

    // A coordinate line holds a radius and an angle in degrees. The first arc runs into the origin
    // from the -y side, the second leaves the origin towards +y, so both touch the x axis there. A
    // third line replaces mLeftArc, although the arc before it stays in the drawing.
    void BuildFromLine(const TokenLine& line) override
    {
        const double radius = mReader.Length(line, 0);
        const double degrees = mReader.Value(line, 1);
        WZCircle* arc = nullptr;
        if (mLines++ == 0) {
            arc = ArcEndingAtOrigin(mReader, radius, degrees);
            mRight = arc;
        } else {
            arc = NewTrackArc(mReader.Doc(), radius, -90.0, degrees - 90.0);
            MovePointToOrigin(*arc, arc->GetStartPoint());
            mLeftArc = arc;
        }
        AddMember(arc);
    }

    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        // Fewer than two coordinate lines leave an arc missing: the drawing stays a plain part.
        if (mRight == nullptr || mLeftArc == nullptr) {
            CMode::Finish();
            return;
        }
        // The left arc fills the first set of values and the right arc the second. The free end of
        // the left arc is its end point, that of the right arc its start point, because
        // ArcEndingAtOrigin draws it towards the origin; swapping the two would measure at the
        // origin.
        const WZCircle& a = *mLeftArc;
        const WZCircle& b = *mRight;
        WZTurnoutData record = NewRecord(WZTurnoutData::Wye);
        record.frogValue = SweepOf(a) * kRadian;
        record.entryLength = TangentCrossing(a, a.GetEndPoint());
        record.normalLength = record.routingLength = a.GetEndPoint().x;
        record.closureRadius = 0.95 * a.GetRadius();
        record.entryLength2 = TangentCrossing(b, b.GetStartPoint());
        record.routingLength2 = b.GetStartPoint().x;
        record.closureRadius2 = 0.95 * b.GetRadius();
        record.frogValue2 = SweepOf(b) * kRadian;
        record.radiusN = record.radiusR = 0.0;
        PlaceTurnout(NewTurnout(), record, false);
    }

private:
    int mLines = 0;
    WZCircle* mRight = nullptr;
    WZCircle* mLeftArc = nullptr;
};

class CThreeWayTurnoutMode : public CMode {
public:
    using CMode::CMode;

    // Needs one track line and two track arcs; other members are ignored. A missing or surplus
    // piece leaves the drawing a plain part, without a message from here.
    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        WZObject* straight = nullptr;
        WZCircle* arcs[2] = {nullptr, nullptr};
        int arcCount = 0;
        bool surplus = false;
        for (POSITION pos = Group()->Members().GetHeadPosition(); pos != nullptr && !surplus;) {
            auto* m = static_cast<WZObject*>(Group()->Members().GetNext(pos));
            if (IsTrackLine(m)) {
                surplus = straight != nullptr;
                straight = m;
            } else if (IsTrackArc(m)) {
                surplus = arcCount == 2;
                if (!surplus)
                    arcs[arcCount++] = static_cast<WZCircle*>(m);
            }
        }
        if (surplus || straight == nullptr || arcCount < 2) {
            CMode::Finish();
            return;
        }
        // The arc that comes first in the drawing fills the first set of values. Both are measured
        // at their end points, so both are expected to run away from the shared entry.
        const WZCircle& a1 = *arcs[0];
        const WZCircle& a2 = *arcs[1];
        WZTurnoutData record = NewRecord(WZTurnoutData::ThreeWay);
        record.frogValue = SweepOf(a1) * kRadian;
        record.entryLength = TangentCrossing(a1, a1.GetEndPoint());
        const double straightLength = straight->Length2D();
        // A line with no length in plan gives no usable normal length, so the x of the first arc's
        // end is used instead.
        record.normalLength = straightLength < 1e-12 ? a1.GetEndPoint().x : straightLength;
        record.routingLength = a1.GetEndPoint().x;
        record.closureRadius = 0.95 * a1.GetRadius();
        record.entryLength2 = TangentCrossing(a2, a2.GetEndPoint());
        record.routingLength2 = a2.GetEndPoint().x;
        record.closureRadius2 = 0.95 * a2.GetRadius();
        record.frogValue2 = SweepOf(a2) * kRadian;
        record.radiusN = record.radiusR = 0.0;
        PlaceTurnout(NewTurnout(), record, false);
    }
};

// Decides which of the two lengths on the section line belongs to the normal route; a symmetric
// crossing has a single length for both.
enum class CrossingHand { kLeft, kRight, kSymmetric };

class CCrossingMode : public CMode {
public:
    // The dimensions all come from the section line: spacing, angle, then one or two lengths. With
    // 15, 200 and 180 after the spacing and the unit 0.001, a left crossing gets normal length 0.2
    // and routing length 0.18, a right one the reverse. The angle is not scaled by the unit, and
    // absent fields count as 0.
    CCrossingMode(BdfReader& reader, const TokenLine& line, CrossingHand hand, const char* slipName)
        : CMode(reader, line, slipName != nullptr ? slipName : Text(line, 0), true), mRecord(NewRecord(0))
    {
        mMinSpacing = reader.Length(line, 3);
        mTurnout = NewTurnout();
        mRecord.frogValue = reader.Value(line, 4);
        const double five = reader.Length(line, 5);
        const double six = hand == CrossingHand::kSymmetric ? five : reader.Length(line, 6);
        mRecord.normalLength = hand == CrossingHand::kRight ? six : five;
        mRecord.routingLength = hand == CrossingHand::kRight ? five : six;
        mRecord.entryLength = mRecord.normalLength / 2.0;
        // For a crossing this field takes half the routing length, not a radius.
        mRecord.closureRadius = mRecord.routingLength / 2.0;
        mRecord.entryLength2 = mRecord.routingLength2 = mRecord.closureRadius2 = 0.0;
        mRecord.frogValue2 = mRecord.radiusN = mRecord.radiusR = 0.0;
        mRecord.type = slipName != nullptr ? WZTurnoutData::DoubleSlip : WZTurnoutData::Crossing;
    }

    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        for (POSITION pos = Group()->Members().GetHeadPosition(); pos != nullptr;) {
            // One circle among the members is enough to make this a single slip, even when the
            // keyword gave a double slip.
            if (static_cast<WZObject*>(Group()->Members().GetNext(pos))->GetKind() == qvx::kKindCircle)
                mRecord.type = WZTurnoutData::SingleSlip;
        }
        // The turnout was made in the constructor and is handed over here. The hand is already
        // worked into the lengths, so the last argument is the same for left, right and symmetric.
        PlaceTurnout(std::move(mTurnout), mRecord, true);
    }

private:
    WZTurnoutData mRecord;
    std::unique_ptr<WZTurnout> mTurnout;
};

// Curved turnouts given by the first radius and angle and the second radius and angle.
class CCurvedTurnoutMode : public CMode {
public:
    CCurvedTurnoutMode(BdfReader& reader, const TokenLine& line, const std::string& name, bool left)
        : CMode(reader, line, name, true), mLeft(left)
    {
    }

    // Nothing is drawn: the lines only leave numbers for Finish. Lines of 400 30 and 440 24 with
    // the unit 0.001 give mRadius 0.4, mDifference 0.04 and angles of about 0.524 and 0.419
    // radians. A smaller second radius gives a negative difference.
    void BuildFromLine(const TokenLine& line) override
    {
        const double radius = mReader.Length(line, 0);
        const double angle = mReader.Value(line, 1) * kDegree;
        if (mLines++ == 0) {
            mRadius = radius;
            mAngle1 = angle;
        } else {
            mDifference = radius - mRadius;
            mAngle2 = angle;
        }
    }

    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        if (mLines < 2) {
            CMode::Finish();
            return;
        }
        // This type reuses the record's lengths: entryLength carries the difference of the radii,
        // normalLength and routingLength the two angles in radians, and both radius fields the
        // first radius.
        WZTurnoutData record = NewRecord(WZTurnoutData::Offset);
        record.frogValue = 6.0;
        record.entryLength = mDifference;
        record.normalLength = mAngle1;
        record.routingLength = mAngle2;
        record.entryLength2 = 0.01;
        record.frogValue2 = 6.0;
        record.radiusN = record.radiusR = mRadius;
        PlaceTurnout(NewTurnout(), record, mLeft);
    }

private:
    bool mLeft;
    int mLines = 0;
    double mRadius = 0.0;
    double mDifference = 0.0;
    double mAngle1 = 0.0;
    double mAngle2 = 0.0;
};

// Curved turnouts drawn as two arcs.
class CCurvedTurnout2Mode : public CMode {
public:
    CCurvedTurnout2Mode(BdfReader& reader, const TokenLine& line, const std::string& name, bool left)
        : CMode(reader, line, name, true), mLeft(left)
    {
    }

    // The first line fills mFirst and later ones mSecond, so with three lines the middle arc is
    // still drawn but does not count in the record.
    void BuildFromLine(const TokenLine& line) override
    {
        WZCircle* arc = ArcEndingAtOrigin(mReader, mReader.Length(line, 0), mReader.Value(line, 1));
        (mFirst == nullptr ? mFirst : mSecond) = arc;
        AddMember(arc);
    }

    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        if (mFirst == nullptr || mSecond == nullptr) {
            CMode::Finish();
            return;
        }
        // The two arcs may come in either order: the larger radius takes the normal side and the
        // smaller the routing side. On equal radii the first arc counts as the larger.
        const bool firstLarger = mFirst->GetRadius() >= mSecond->GetRadius();
        const WZCircle& large = firstLarger ? *mFirst : *mSecond;
        const WZCircle& small = firstLarger ? *mSecond : *mFirst;
        WZTurnoutData record = NewRecord(WZTurnoutData::Offset);
        record.frogValue = 0.0;
        record.entryLength = 1e-10;
        record.normalLength = SweepOf(large);
        record.routingLength = SweepOf(small);
        record.entryLength2 = 1e-10;
        record.frogValue2 = 0.0;
        // Here the two radii are stored apart, so entryLength carries no difference as it does in
        // CCurvedTurnoutMode.
        record.radiusN = large.GetRadius();
        record.radiusR = small.GetRadius();
        PlaceTurnout(NewTurnout(), record, mLeft);
    }

private:
    bool mLeft;
    WZCircle* mFirst = nullptr;
    WZCircle* mSecond = nullptr;
};

struct CrossingKeyword {
    const char* keyword;
    CrossingHand hand;
    const char* slipName; // null: a crossing named by its keyword
};

// Rows are matched by whole name without regard to case, so their order is free and a further
// spelling needs only a row of its own.
constexpr CrossingKeyword kCrossings[] = {
    {"Crossing_Left", CrossingHand::kLeft, nullptr},
    {"Kreuzung_links", CrossingHand::kLeft, nullptr},
    {"Crossing_Right", CrossingHand::kRight, nullptr},
    {"Kreuzung_Rechts", CrossingHand::kRight, nullptr},
    {"Crossing_Symmetric", CrossingHand::kSymmetric, nullptr},
    {"Crossing_Symetric", CrossingHand::kSymmetric, nullptr},
    {"Kreuzung_Symmetrisch", CrossingHand::kSymmetric, nullptr},
    {"DoubleSlip_Left", CrossingHand::kLeft, "Crossing"},
    {"DoubleSlip_Right", CrossingHand::kRight, "Crossing"},
    {"DoubleSlip_Symmetric", CrossingHand::kSymmetric, "Crossing"},
    {"DoubleSlip_Symetric", CrossingHand::kSymmetric, "Crossing"},
    {"DKW_Links", CrossingHand::kLeft, "Kreuzung"},
    {"DKW_Rechts", CrossingHand::kRight, "Kreuzung"},
    {"DKW_Symmetrisch", CrossingHand::kSymmetric, "Kreuzung"},
};

// name becomes the section's name, drawnAsArcs chooses between CCurvedTurnout2Mode and
// CCurvedTurnoutMode, and left is handed on to PlaceTurnout by either.
struct CurvedKeyword {
    const char* keyword;
    const char* name;
    bool drawnAsArcs;
    bool left;
};

constexpr CurvedKeyword kCurvedTurnouts[] = {
    {"Curvedturnout_Right", "Turnout", false, false}, {"Bogenweiche_Rechts", "Weiche", false, false},
    {"Curvedturnout_Left", "Turnout", false, true},   {"Bogenweiche_Links", "Weiche", false, true},
    {"Curvedturnout2_Right", "Turnout", true, false}, {"Bogenweiche2_Rechts", "Weiche", true, false},
    {"Curvedturnout2_Left", "Turnout", true, true},   {"Bogenweiche2_Links", "Weiche", true, true},
};

} // namespace

std::unique_ptr<CMode> MakeTurnoutSection(BdfReader& reader, const TokenLine& line)
{
    const char* keyword = line.GetField(0);
    if (FieldIs(keyword, {"Turnout_Left"}))
        return std::make_unique<CTurnoutSideMode>(reader, line, "Turnout", true);
    if (FieldIs(keyword, {"Weiche_Links"}))
        return std::make_unique<CTurnoutSideMode>(reader, line, "Weiche", true);
    if (FieldIs(keyword, {"Turnout_Right"}))
        return std::make_unique<CTurnoutSideMode>(reader, line, "Turnout", false);
    if (FieldIs(keyword, {"Weiche_Rechts"}))
        return std::make_unique<CTurnoutSideMode>(reader, line, "Weiche", false);
    if (FieldIs(keyword, {"Wye"}))
        return std::make_unique<CWyeMode>(reader, line, "Turnout");
    if (FieldIs(keyword, {"Yweiche"}))
        return std::make_unique<CWyeMode>(reader, line, "Weiche");
    // The constructor is CMode's own, inherited, so the last argument that the other classes here
    // fill in themselves has to be given.
    if (FieldIs(keyword, {"ThreeWayTurnout"}))
        return std::make_unique<CThreeWayTurnoutMode>(reader, line, "Turnout", true);
    if (FieldIs(keyword, {"DreiWegWeiche"}))
        return std::make_unique<CThreeWayTurnoutMode>(reader, line, "Weiche", true);
    for (const CrossingKeyword& c : kCrossings) {
        if (FieldIs(keyword, {c.keyword}))
            return std::make_unique<CCrossingMode>(reader, line, c.hand, c.slipName);
    }
    for (const CurvedKeyword& c : kCurvedTurnouts) {
        if (!FieldIs(keyword, {c.keyword}))
            continue;
        if (c.drawnAsArcs)
            return std::make_unique<CCurvedTurnout2Mode>(reader, line, c.name, c.left);
        return std::make_unique<CCurvedTurnoutMode>(reader, line, c.name, c.left);
    }
    return nullptr;
}

} // namespace qvx::partlib

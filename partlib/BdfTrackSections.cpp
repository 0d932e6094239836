// Track pieces, structures, kinds that are recognised but not built, and the track section; a
// straight or track section whose pieces make a turnout becomes one at its end.

#include "document/CDocInfo.h"
#include "foundation/Angles.h"
#include "foundation/TextHelpers.h"
#include "objects/WZGroup.h"
#include "partlib/BdfMode.h"
#include "partlib/BdfReader.h"
#include "partlib/BdfSections.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <cmath>
#include <vector>

namespace qvx::partlib {

namespace {

constexpr double kLevel = 1e-8;

// Level is meant in plan: the test compares y and ignores the height z. A line from (0, 0) to
// (0.2, 0.001) is not level, so the recognisers that use this test can only take it as diverging.
bool IsLevel(const WZObject* line)
{
    return std::fabs(line->GetStartPoint().y - line->GetEndPoint().y) < kLevel;
}

double PlanDistance(const WZVector3& a, const WZVector3& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

double DirectionOf(const WZObject* line)
{
    const WZVector3& s = line->GetStartPoint();
    const WZVector3& e = line->GetEndPoint();
    return std::atan2(e.y - s.y, e.x - s.x);
}

// The pieces a turnout is recognised from.
struct TurnoutPieces {
    // The pointers are borrowed from the group's members. After a successful Recognise, main,
    // secondMain and diverging are set, and secondMain equals main when the main route is a single
    // line; arc may still be null.
    WZObject* main = nullptr;
    WZObject* secondMain = nullptr;
    WZObject* diverging = nullptr;
    WZCircle* arc = nullptr;
    double angle = 0.0; // radians
    bool addSecondLength = false;
};

// The record of a type 0 turnout from its pieces; false when main and diverging do not meet.
bool StraightTurnoutRecord(const TurnoutPieces& p, WZTurnoutData& record)
{
    // The end of the main line farthest from the middle of the diverging line is taken as the
    // entry end p1, so it does not matter which way the main line was drawn.
    WZVector3 mid;
    p.diverging->GetMidPoint(mid);
    const WZVector3 p1 = p.main->FarthestVertex(mid);
    WZVector3 x;
    if (p.secondMain->Intersect(x, p.diverging, FALSE) != 0)
        return false;
    // The far end q of the diverging line is projected onto the second main line. The routing
    // length is the plan distance from p1 to that point r, not the length along the diverging
    // route.
    const WZVector3 q = p.diverging->FarthestVertex(p1);
    WZVector3 r;
    p.secondMain->NearestPointOnObject(r, q);
    record.frogValue = p.angle * kRadian;
    record.entryLength = PlanDistance(p1, x);
    // With a single main line secondMain is the same object, and adding it without the flag would
    // count its length twice.
    record.normalLength = p.main->Length2D() + (p.addSecondLength ? p.secondMain->Length2D() : 0.0);
    record.routingLength = PlanDistance(p1, r);
    record.closureRadius = p.arc->GetRadius();
    record.entryLength2 = record.routingLength2 = record.closureRadius2 = 0.0;
    record.frogValue2 = record.radiusN = record.radiusR = 0.0;
    record.type = WZTurnoutData::Straight;
    record.frogIsNumber = 0;
    return true;
}

std::vector<WZObject*> MembersOf(const WZGroup& group)
{
    std::vector<WZObject*> members;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        members.push_back(static_cast<WZObject*>(group.Members().GetNext(pos)));
    return members;
}

// A section that may become a type 0 turnout at its end.
class CTurnoutRecognisingMode : public CMode {
public:
    using CMode::CMode;

    // Nested sections and those without a group are left alone. The conditions must keep their
    // order: Recognise fills the pieces but may succeed without an arc, and StraightTurnoutRecord
    // reads the arc's radius. When one of them fails, the drawing goes through the plain
    // CMode::Finish instead.
    void Finish() override
    {
        if (!IsTopLevel() || Group() == nullptr)
            return;
        TurnoutPieces pieces;
        WZTurnoutData record;
        if (!Recognise(pieces) || pieces.arc == nullptr || !StraightTurnoutRecord(pieces, record)) {
            CMode::Finish();
            return;
        }
        PlaceTurnout(NewTurnout(), record, Option() != 0);
    }

protected:
    virtual bool Recognise(TurnoutPieces& pieces) const = 0;
};

class CStraightMode : public CTurnoutRecognisingMode {
public:
    // With the default unit of 0.001 a length field of 200 gives a line from (0, 0) to (0.2, 0) at
    // the height of the current layer. If the number check fails, neither line nor spacing is set
    // here.
    CStraightMode(BdfReader& reader, const TokenLine& line) : CTurnoutRecognisingMode(reader, line, Text(line, 0), true)
    {
        if (!CheckNumbers(line, 3, "length"))
            return;
        const double z = reader.ElevationOfCurrentLayer();
        auto* object = new WZLine(WZVector3(0, 0, z), WZVector3(reader.Length(line, 3), 0, z), &reader.Doc());
        object->SetTrack(TRUE, FALSE);
        AddMember(object);
        if (line.GetCount() > 4)
            mMinSpacing = reader.Length(line, 4);
    }

private:
    // One pass in member order: the longest level line becomes main, a track line that is not
    // level may become diverging, and a second arc ends the attempt. A later line of equal length
    // replaces the earlier main.
    bool Recognise(TurnoutPieces& p) const override
    {
        double mainLength = 0.0;
        for (WZObject* m : MembersOf(*Group())) {
            if (IsTrackArc(m)) {
                if (p.arc != nullptr)
                    return false;
                p.arc = static_cast<WZCircle*>(m);
            } else if (IsTrackLine(m) && IsLevel(m)) {
                if (p.main == nullptr || m->Length2D() >= mainLength) {
                    p.main = m;
                    mainLength = m->Length2D();
                }
            } else if (IsTrackLine(m)) {
                WZVector3 out;
                // Before a main line is known there is nothing to test against, so the line is
                // accepted here, and StraightTurnoutRecord tests the meeting again with the final
                // main line. The last line accepted wins.
                if (p.main == nullptr || m->Intersect(out, p.main, TRUE) == 0)
                    p.diverging = m;
            }
        }
        if (p.main == nullptr || p.diverging == nullptr || p.arc == nullptr)
            return false;
        p.secondMain = p.main;
        p.angle = SweepOf(*p.arc);
        return true;
    }
};

class CTrackMode : public CTurnoutRecognisingMode {
public:
    CTrackMode(BdfReader& reader, const TokenLine& line) : CTurnoutRecognisingMode(reader, line, Text(line, 0), true)
    {
        if (line.GetCount() > 3)
            mMinSpacing = reader.Length(line, 3);
    }

private:
    // The attempt by connecting points can fail with some pieces already filled in. They must be
    // cleared, because RecogniseByLines refuses a drawing when p.arc is set before it meets its
    // first arc.
    bool Recognise(TurnoutPieces& p) const override
    {
        const std::vector<WZObject*> members = MembersOf(*Group());
        if (ConnectingPoints() == 3 && members.size() > 4 && RecogniseByConnectingPoints(members, p))
            return true;
        p = TurnoutPieces();
        return RecogniseByLines(members, p);
    }

    // Copes with several lines and arcs. Of the level lines, the one whose end point has the
    // smallest x becomes main. With ends at x 0.2 and then 0.1, main is the second line and
    // secondMain the first, which it displaced.
    static bool RecogniseByConnectingPoints(const std::vector<WZObject*>& members, TurnoutPieces& p)
    {
        double highest = 0.0;
        for (WZObject* m : members) {
            if (IsTrackLine(m) && IsLevel(m)) {
                if (p.main == nullptr) {
                    p.main = m;
                } else if (m->GetEndPoint().x < p.main->GetEndPoint().x) {
                    p.secondMain = p.main;
                    p.main = m;
                } else {
                    p.secondMain = m;
                }
            } else if (IsTrackLine(m)) {
                WZVector3 out;
                const bool rising = m->GetStartPoint().y <= m->GetEndPoint().y;
                const bool meets = p.main == nullptr || m->Intersect(out, p.main, TRUE) == 0;
                if (rising && meets &&
                    (p.diverging == nullptr || m->GetEndPoint().x >= p.diverging->GetEndPoint().x))
                    p.diverging = m;
            } else if (IsTrackArc(m)) {
                WZVector3 top;
                m->GetMaxCorner(top);
                if (p.arc == nullptr || top.y >= highest) {
                    p.arc = static_cast<WZCircle*>(m);
                    highest = top.y;
                }
            }
        }
        if (p.main == nullptr || p.diverging == nullptr)
            return false;
        // Must be set before the fallback below, which makes secondMain non-null even when there
        // is only one main line.
        p.addSecondLength = p.secondMain != nullptr;
        if (p.secondMain == nullptr)
            p.secondMain = p.main;
        // The angle comes from the two lines, since the arc kept here may be one of several or
        // missing.
        p.angle = std::fabs(LineAngleDifference(DirectionOf(p.main), DirectionOf(p.diverging)));
        return true;
    }

    static bool RecogniseByLines(const std::vector<WZObject*>& members, TurnoutPieces& p)
    {
        std::vector<WZLine*> lines;
        for (WZObject* m : members) {
            if (IsTrackLine(m)) {
                if (lines.size() == 3)
                    return false;
                lines.push_back(static_cast<WZLine*>(m));
            } else if (IsTrackArc(m)) {
                if (p.arc != nullptr)
                    return false;
                p.arc = static_cast<WZCircle*>(m);
            }
        }
        if (p.arc == nullptr || lines.size() < 2)
            return false;
        if (lines.size() == 3 && !PickParallelPair(lines, p))
            return false;
        // With two lines the longer is main and serves as second main too; on equal lengths the
        // first in the list is main. addSecondLength stays false, so level lines of 0.2 and 0.08
        // give a normal length of 0.2.
        if (lines.size() == 2) {
            const bool firstLonger = lines[0]->Length3D() >= lines[1]->Length3D();
            p.main = p.secondMain = firstLonger ? lines[0] : lines[1];
            p.diverging = firstLonger ? lines[1] : lines[0];
        }
        p.angle = SweepOf(*p.arc);
        return true;
    }

    // Of three lines, the two parallel ones are main (the shorter) and second main; the third diverges.
    static bool PickParallelPair(const std::vector<WZLine*>& l, TurnoutPieces& p)
    {
        WZLine* first = nullptr;
        WZLine* second = nullptr;
        if (l[0]->IsParallel(*l[1]) && !l[0]->IsParallel(*l[2])) {
            first = l[0], second = l[1], p.diverging = l[2];
        } else if (l[0]->IsParallel(*l[2]) && !l[0]->IsParallel(*l[1])) {
            first = l[0], second = l[2], p.diverging = l[1];
        } else if (l[1]->IsParallel(*l[2]) && !l[0]->IsParallel(*l[1])) {
            first = l[1], second = l[2], p.diverging = l[0];
        } else {
            return false;
        }
        // Parallel lines of 0.1 and 0.15 make the 0.1 line main, and the record's normal length
        // becomes 0.25.
        const bool firstShorter = first->Length2D() < second->Length2D();
        p.main = firstShorter ? first : second;
        p.secondMain = firstShorter ? second : first;
        p.addSecondLength = true;
        return true;
    }
};

class CCurveMode : public CMode {
public:
    // The arc starts at the lowest point of its circle, where it heads along +x, and that point is
    // then moved to the origin. Radius 400 and angle 30 with the unit 0.001 give an arc from -90
    // to -60 degrees ending at about (0.2, 0.054).
    CCurveMode(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true)
    {
        if (!CheckNumbers(line, 3, "radius angle"))
            return;
        WZCircle* arc = NewTrackArc(reader.Doc(), reader.Length(line, 3), -90.0, reader.Value(line, 4) - 90.0);
        MovePointToOrigin(*arc, arc->GetStartPoint());
        AddMember(arc);
        if (line.GetCount() > 5)
            mMinSpacing = reader.Length(line, 5);
    }
};

// Adds only the warning: Finish is not overridden, so unlike CNotBuiltMode the group is not
// dropped here.
class CHaus : public CMode {
public:
    CHaus(BdfReader& reader, const TokenLine& line) : CMode(reader, line, Text(line, 0), true)
    {
        reader.NotImplementedOnce("Haus", Text(line, 0));
    }
};

// Masts, running wires, turntables and travelling platforms: read, warned about once, not placed.
class CNotBuiltMode : public CMode {
public:
    // key decides whether the warning has already been given, and the keyword as written is what
    // it shows. Turntable and Drehscheibe share a key, so only the first of them met is reported.
    CNotBuiltMode(BdfReader& reader, const TokenLine& line, const char* key, const std::string& name)
        : CMode(reader, line, name, true)
    {
        reader.NotImplementedOnce(key, Text(line, 0));
    }

    void Finish() override
    {
        if (IsTopLevel())
            DropGroup();
    }
};

} // namespace

std::unique_ptr<CMode> MakeTrackSection(BdfReader& reader, const TokenLine& line)
{
    const char* keyword = line.GetField(0);
    if (FieldIs(keyword, {"Straight", "Gerade"}))
        return std::make_unique<CStraightMode>(reader, line);
    if (FieldIs(keyword, {"Curve", "Bogen"}))
        return std::make_unique<CCurveMode>(reader, line);
    if (FieldIs(keyword, {"Structure"}))
        return std::make_unique<CMode>(reader, line, keyword, true);
    if (FieldIs(keyword, {"Haus"}))
        return std::make_unique<CHaus>(reader, line);
    if (FieldIs(keyword, {"Track", "Schiene"}))
        return std::make_unique<CTrackMode>(reader, line);
    if (FieldIs(keyword, {"Turntable", "Drehscheibe"}))
        return std::make_unique<CNotBuiltMode>(reader, line, "Turntable", keyword);
    if (FieldIs(keyword, {"RunningWire", "Fahrdraht"}))
        return std::make_unique<CNotBuiltMode>(reader, line, "RunningWire", keyword);
    if (FieldIs(keyword, {"RunningWireCrossing"}))
        return std::make_unique<CNotBuiltMode>(reader, line, "RunningWireCrossing", "RunningWire");
    if (FieldIs(keyword, {"Mast"}))
        return std::make_unique<CNotBuiltMode>(reader, line, "Mast", keyword);
    if (FieldIs(keyword, {"TravellingPlatform", "Schiebebuehne"}))
        return std::make_unique<CNotBuiltMode>(reader, line, "TravellingPlatform", keyword);
    return nullptr;
}

} // namespace qvx::partlib

/*
 * Builds turnouts of the various types and checks the lines and arcs that result, then how a
 * turnout answers queries, moves, copies and is stored. Rebuild turns a data record and the chosen
 * hand into parts held in named slots, and the tests read those slots back and compare end points,
 * arc centres and radii. In the local frame the main route runs along +x from the origin, and a
 * right-hand leg goes to negative y. Stored forms are tested by round trips, by cutting the bytes
 * short, and by records put together by hand for older file versions.
 */
#include "track/turnout/WZTurnout.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/WZLayer.h"
#include "objects/tests/RecordBytes.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/TurnoutGeometry.h"
#include "track/turnout/WZTurnoutPoint.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

// The type argument replaces the one in the record. The hand is set before Rebuild because the
// parts are laid out for the hand in force at that moment. A failed build is reported with EXPECT,
// since ASSERT cannot be used in a function that returns a value.
std::unique_ptr<WZTurnout> BuiltTurnout(int type, bool left = false, const WZTurnoutData* record = nullptr)
{
    auto t = std::make_unique<WZTurnout>();
    WZTurnoutData d = record != nullptr ? *record : WZTurnoutData();
    d.type = type;
    t->SetLeftHand(left);
    EXPECT_EQ(t->Rebuild(&d), 0);
    return t;
}

using qvx::test::ExpectAt;

std::string State(const WZTurnout& t)
{
    ByteBuffer buffer;
    EXPECT_TRUE(t.WriteState(buffer, 0, 0));
    return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetLength());
}

// WriteState puts a header in front that ReadState does not expect, so reading starts behind it.
// The length must therefore be at least the header size; a smaller one would put the end before
// the beginning.
const BYTE* ReadStateOf(WZTurnout& t, const std::string& bytes, size_t length)
{
    const auto* begin = reinterpret_cast<const BYTE*>(bytes.data());
    return t.ReadState(begin + WZObject::kStateHeaderSize, begin + length);
}

} // namespace

TEST(WZTurnout, StraightRoutesInTheLocalFrame)
{
    const WZTurnoutData d;
    const auto right = BuiltTurnout(WZTurnoutData::Straight);
    EXPECT_NEAR(right->GetFrogAngle(), 0.16628246, 1e-8);
    ExpectAt(right->Part(WZTurnout::kMainLine)->GetEndPoint(), d.normalLength, 0.0);
    // The leg leaves the main line at the entry length and ends at the routing length, so its
    // sideways reach is (0.219075 - 0.0920749) · tan(0.16628246) = 0.127 · 0.167832 = 0.0213147,
    // negative for the right hand.
    ExpectAt(right->Part(WZTurnout::kDivergingLeg)->GetEndPoint(), d.routingLength, -0.0213147, 1e-7);
    EXPECT_EQ(right->GetEndCount(), 3);
    // The closure curve joins the lead's end to the leg's start.
    const auto* curve = dynamic_cast<const WZCircle*>(right->Part(WZTurnout::kClosureCurve));
    ASSERT_NE(curve, nullptr);
    const WZVector3 leadEnd = right->Part(WZTurnout::kLeadLine)->GetEndPoint();
    const WZVector3 legStart = right->Part(WZTurnout::kDivergingLeg)->GetStartPoint();
    // Both joints must lie at the arc's radius from its centre. If either distance were off, the
    // rails would show a gap or a step between the straight pieces and the curve.
    EXPECT_NEAR(std::hypot(leadEnd.x - curve->GetCentre().x, leadEnd.y - curve->GetCentre().y), curve->GetRadius(), 1e-9);
    EXPECT_NEAR(std::hypot(legStart.x - curve->GetCentre().x, legStart.y - curve->GetCentre().y), curve->GetRadius(),
                1e-9);
    EXPECT_LT(curve->GetCentre().y, 0.0);
    EXPECT_GE(right->GetBuiltClosureRadius(), curve->GetRadius());

    const auto left = BuiltTurnout(WZTurnoutData::Straight, true);
    ExpectAt(left->Part(WZTurnout::kDivergingLeg)->GetEndPoint(), d.routingLength, 0.0213147, 1e-7);
    EXPECT_GT(dynamic_cast<const WZCircle*>(left->Part(WZTurnout::kClosureCurve))->GetCentre().y, 0.0);
}

TEST(WZTurnout, ClosureFitBisectsAndShrinks)
{
    const double alpha = 2.0 * std::atan(1.0 / 12.0);
    // With radius 0.05 the curve fits at once. Its centre lies on the bisector between the lead,
    // which points back from the frog at x = 0.1, and the leg: π/2 + alpha/2 = 1.5707963 +
    // 0.0831412 = 1.6539376. Its height equals the radius, so the arc touches the main line.
    const TurnoutGeometry::Fit fit = TurnoutGeometry::FitClosureCurve(0.05, 0.1, alpha, 1.0, 0.3, 0.0, true);
    EXPECT_EQ(fit.tries, 1);
    EXPECT_NEAR(std::atan2(fit.centre.y, fit.centre.x - 0.1), 1.6539376, 1e-7);
    EXPECT_NEAR(fit.centre.y, 0.05, 1e-12);
    // Far too large: 0.1 % less a try, and after 998 tries the last one stands.
    const TurnoutGeometry::Fit big = TurnoutGeometry::FitClosureCurve(1000.0, 0.1, alpha, 1.0, 0.3, 0.01, true);
    // The step is 0.1 % of the starting radius, not of the current one. From 1000 each step takes
    // off 1.0, and 998 tries contain 997 steps, which leaves 3.0.
    EXPECT_EQ(big.tries, 998);
    EXPECT_NEAR(big.radius, 3.0, 1e-9);
}

TEST(WZTurnout, SecondRoutesOfWyeAndThreeWay)
{
    WZTurnoutData d;
    // A value unlike the default normal length of 0.219075 shows which field sets the end of the
    // main part: the second routing length for a wye, the normal length for a three-way.
    d.routingLength2 = 0.2;
    const auto wye = BuiltTurnout(WZTurnoutData::Wye, false, &d);
    EXPECT_NEAR(wye->Part(WZTurnout::kMainLine)->GetEndPoint().x, 0.2, 1e-12);
    EXPECT_GT(wye->Part(WZTurnout::kDivergingLeg)->GetEndPoint().y, 0.0);
    EXPECT_LT(wye->Part(WZTurnout::kDivergingLeg2)->GetEndPoint().y, 0.0);
    EXPECT_EQ(wye->CountParts(), 7);
    const auto three = BuiltTurnout(WZTurnoutData::ThreeWay, false, &d);
    EXPECT_NEAR(three->Part(WZTurnout::kMainLine)->GetEndPoint().x, d.normalLength, 1e-12);
    // Ends 0, 2, 1, 3 and back.
    int end = 0;
    std::vector<int> visited;
    // Each step asks for the end that follows the one at the given point. Five steps pass the four
    // ends once and come back to 0, so a caller stepping through them misses none; the order is
    // not that of the indices.
    for (int i = 0; i < 5; ++i) {
        visited.push_back(end);
        end = three->NextEnd(three->GetRouteEndPoint(end));
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 2, 1, 3, 0}));
    EXPECT_EQ(three->GetEndCount(), 4);
}

TEST(WZTurnout, CrossingsAndSlips)
{
    WZTurnoutData d;
    d.entryLength = 0.15;
    d.normalLength = 0.3;
    d.routingLength = 0.3;
    d.closureRadius = 0.15;
    // The crossing line is 0.3 long and has its middle at the entry length, 0.15, so both routes
    // cut each other in half. It comes from negative y and needs no curve, hence two parts.
    const auto crossing = BuiltTurnout(WZTurnoutData::Crossing, false, &d);
    const WZObject* line = crossing->Part(WZTurnout::kDivergingLeg);
    const WZVector3 mid = (line->GetStartPoint() + line->GetEndPoint()) * 0.5;
    ExpectAt(mid, 0.15, 0.0);
    EXPECT_LT(line->GetStartPoint().y, 0.0);
    EXPECT_EQ(crossing->CountParts(), 2);

    d.normalLength = 0.45;
    const auto single = BuiltTurnout(WZTurnoutData::SingleSlip, false, &d);
    // The slip curve leaves the main route 0.1 before the crossing point at 0.15, which leaves a
    // lead of 0.05.
    ExpectAt(single->Part(WZTurnout::kLeadLine)->GetEndPoint(), 0.05, 0.0);
    const auto* slip = dynamic_cast<const WZCircle*>(single->Part(WZTurnout::kClosureCurve));
    ASSERT_NE(slip, nullptr);
    const WZVector3 trail = single->Part(WZTurnout::kSlipPiece)->GetStartPoint();
    // The slip must also end exactly on the other route, so the start of the trailing piece has to
    // lie on the arc.
    EXPECT_NEAR(std::hypot(trail.x - slip->GetCentre().x, trail.y - slip->GetCentre().y), slip->GetRadius(), 1e-9);

    d.entryLength = 0.15;
    d.normalLength = 0.3;
    d.closureRadius = 0.15;
    const auto twin = BuiltTurnout(WZTurnoutData::DoubleSlip, false, &d);
    EXPECT_EQ(twin->CountParts(), 8);
    const WZVector3 t1 = twin->Part(WZTurnout::kLeadLine)->GetEndPoint();
    const WZVector3 t2 = twin->Part(WZTurnout::kSlipPiece2)->GetStartPoint();
    // Both curves start the same distance from the crossing point: 2 · 0.15 / 3 = 0.1 to either
    // side, at x = 0.05 and x = 0.25.
    EXPECT_NEAR(0.15 - t1.x, 2.0 * 0.15 / 3.0, 1e-12);
    EXPECT_NEAR(t2.x - 0.15, 2.0 * 0.15 / 3.0, 1e-12);
    // With equal distances of 0.1 on both sides the two arcs mirror each other across the main
    // route, so the heights of their centres differ in sign only. The factor is the ratio of those
    // distances, here 1.
    EXPECT_NEAR(dynamic_cast<const WZCircle*>(twin->Part(WZTurnout::kClosureCurve2))->GetCentre().y,
                -slip->GetCentre().y * (0.1 / 0.1), 1e-9);
    // A double slip counts as a left route even though it was built with the hand set to right.
    EXPECT_TRUE(twin->IsLeftRoute());
}

TEST(WZTurnout, CurvedTurnoutsAndTheirFaults)
{
    const WZTurnoutData d;
    for (bool left : {false, true}) {
        const auto curved = BuiltTurnout(WZTurnoutData::Curved, left);
        // Rebuild also writes to the turnout's own record: for this type the closure radius
        // becomes 0.6666 of the normal length, about 0.146 with the defaults. Code that reads the
        // data afterwards sees this value, not the one passed in.
        EXPECT_NEAR(curved->GetData().closureRadius, 0.6666 * d.normalLength, 1e-15);
        const WZObject* leg = curved->Part(WZTurnout::kDivergingLeg);
        // The leg's start and end change places with the hand: a left leg starts at the entry
        // length, a right one ends there. Code that needs the frog side of a curved leg has to
        // look at the hand first.
        const WZVector3 a = left ? leg->GetStartPoint() : leg->GetEndPoint();
        const WZVector3 b = left ? leg->GetEndPoint() : leg->GetStartPoint();
        EXPECT_NEAR(a.x, d.entryLength, 1e-9);
        EXPECT_NEAR(b.x, d.routingLength, 1e-9);
        EXPECT_EQ(b.y > 0.0, left);
        EXPECT_EQ(curved->GetEndCount(), 3);
    }
    // A radius the frog cannot reach gives no geometry: the last good parts stay.
    auto curved = BuiltTurnout(WZTurnoutData::Curved, true);
    const WZVector3 before = curved->Part(WZTurnout::kDivergingLeg)->GetEndPoint();
    WZTurnoutData bad = curved->GetData();
    bad.radiusR = 0.001;
    // Callers must look at the result, since the turnout still has parts after a failure and looks
    // usable.
    EXPECT_EQ(curved->Rebuild(&bad), WZTurnout::kNoSolution);
    ExpectAt(curved->Part(WZTurnout::kDivergingLeg)->GetEndPoint(), before.x, before.y);
    // A new one stands as a straight turnout.
    WZTurnout fresh;
    bad.type = WZTurnoutData::Curved;
    // With no earlier parts to fall back on, the same failure still leaves something to draw and
    // select. The main part being a line shows the straight form.
    EXPECT_EQ(fresh.Rebuild(&bad), WZTurnout::kNoSolution);
    ASSERT_NE(fresh.Part(WZTurnout::kMainLine), nullptr);
    EXPECT_NE(dynamic_cast<WZLine*>(fresh.Part(WZTurnout::kMainLine)), nullptr);
}

TEST(WZTurnout, NeighboursAndCopies)
{
    auto t = BuiltTurnout(WZTurnoutData::Straight);
    WZLine other;
    // Neighbour index 7 is the far end of the diverging leg. One call sets both the turnout's
    // connection at end 2 and the join held by the leg itself, and the two have to agree.
    t->SetNeighbour(7, &other);
    EXPECT_EQ(t->GetConnection(2), &other);
    EXPECT_EQ(dynamic_cast<WZLine*>(t->Part(WZTurnout::kDivergingLeg))->GetJoined(1), &other);
    WZTurnout copy(*t);
    // A copy starts unconnected, since the neighbour is still joined to the original. Its parts
    // are new objects in the same slots, so changing one turnout leaves the other alone.
    EXPECT_EQ(copy.GetConnection(2), nullptr);
    for (int s = 0; s < WZTurnout::kSlots; ++s) {
        const auto slot = static_cast<WZTurnout::Slot>(s);
        EXPECT_EQ(copy.Part(slot) != nullptr, t->Part(slot) != nullptr);
        if (copy.Part(slot) != nullptr) {
            EXPECT_NE(copy.Part(slot), t->Part(slot));
        }
    }
    EXPECT_TRUE(copy.IsOrOwns(copy.Part(WZTurnout::kLeadLine)));
    EXPECT_FALSE(copy.IsOrOwns(t->Part(WZTurnout::kLeadLine)));
}

TEST(WZTurnout, StateRecordsWholeOrNothing)
{
    WZTurnoutData d;
    d.name = "Yard";
    auto t = BuiltTurnout(WZTurnoutData::ThreeWay, false, &d);
    // These two flags are not part of the data record, so comparing the records would not notice
    // if they were lost. Each is checked by itself below.
    t->SetReversedB(true);
    t->SetFrogOnOutsideRail(true);
    const std::string bytes = State(*t);
    WZTurnout back;
    ASSERT_NE(ReadStateOf(back, bytes, bytes.size()), nullptr);
    EXPECT_EQ(back.GetData(), t->GetData());
    EXPECT_TRUE(back.GetReversedB());
    EXPECT_TRUE(back.GetFrogOnOutsideRail());
    EXPECT_EQ(back.CountParts(), t->CountParts());
    // Writing the restored turnout again must give the same bytes, which also covers whatever the
    // separate checks above leave out.
    EXPECT_TRUE(State(back) == bytes);
    // Cut anywhere: an error and nothing changed.
    for (size_t cut = WZObject::kStateHeaderSize; cut < bytes.size(); cut += 37) {
        WZTurnout plain;
        ASSERT_EQ(ReadStateOf(plain, bytes, cut), nullptr) << cut;
        // No parts, and still the name a new turnout starts with: nothing read before the cut has
        // leaked into the object.
        EXPECT_EQ(plain.CountParts(), 0);
        EXPECT_EQ(plain.GetData().name, "NMRA #6");
    }
}

TEST(WZTurnout, FileFormRoundTripAndForeignParts)
{
    IDocumentModel doc;
    WZTurnoutData d;
    d.name = "Yard";
    auto t = BuiltTurnout(WZTurnoutData::DoubleSlip, false, &d);
    const std::string bytes = WriteBytes(doc, *t);
    WZTurnout back;
    // Starts at a value the test does not expect, so a count that was never filled in cannot pass
    // for zero.
    size_t unread = 99;
    ASSERT_EQ(ReadBytes(doc, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 0u);
    EXPECT_EQ(back.GetData(), t->GetData());
    EXPECT_EQ(back.CountParts(), 8);
    // Equal bytes on the second writing cover the parts as well, of which the checks above test
    // only the number.
    EXPECT_EQ(WriteBytes(doc, back), bytes);
    // Every cut is an archive error.
    for (size_t cut = 0; cut < bytes.size(); cut += 53) {
        WZTurnout part;
        EXPECT_NE(ReadBytes(doc, bytes.substr(0, cut), part), 0) << cut;
    }
}

// The label is lost both through the file and through CreateSame, while the position survives the
// file.
TEST(WZTurnoutPoint, KeepsItsPlaceButNotItsLabel)
{
    IDocumentModel doc;
    WZTurnoutPoint point;
    point.SetStartPoint(WZVector3(1.0, 2.0, 3.0));
    point.SetLabel("A");
    EXPECT_EQ(point.GetKind(), qvx::kKindTurnoutPoint);
    WZTurnoutPoint back;
    ASSERT_EQ(ReadBytes(doc, WriteBytes(doc, point), back), 0);
    EXPECT_EQ(back.GetStartPoint().y, 2.0);
    EXPECT_EQ(back.GetLabel(), "");
    std::unique_ptr<WZObject> copy(point.CreateSame());
    EXPECT_EQ(static_cast<WZTurnoutPoint*>(copy.get())->GetLabel(), "");
    CDrawContext view;
    view.mZoom = 100.0;
    // The screen rectangle is filled in by this call from the view's zoom, so it has to come
    // before the rectangle is read.
    back.GetBounds(view);
    EXPECT_EQ(back.mScreenRect.right - back.mScreenRect.left, 187);
    EXPECT_EQ(back.mScreenRect.bottom - back.mScreenRect.top, 187);
}

namespace {

// A turnout as an older file holds it, its parts all lines (a point in place of the first part
// when foreign is set).
struct OldTurnout {
    int version;
    int type = 0;
    std::string name = "old";
    double closureRadius = 0.5;
    bool leadLine = true;
    bool foreign = false;

    std::string Bytes() const
    {
        // Writes the fields in file order, each version test adding or leaving out what that
        // version held. The reader finds fields by position alone, so one wrong width here shifts
        // everything after it.
        qvx::test::Bytes b;
        // The object part: number, two flag words; before version 20 also the width and colour.
        const auto base = [&] {
            b.Put(0).Put(static_cast<unsigned short>(0));
            if (version < 20)
                b.Put(0.0);
            b.Put(static_cast<unsigned short>(0));
            if (version < 20)
                b.Put(0u);
        };
        base();
        b.Doubles({0.0, 0.0, 0.0});
        if (version >= 16)
            b.Doubles({0.2, 0.0, 0.0});
        // The oldest form stores no parts and keeps type and flag in one byte each. Its entry is
        // given as two lengths, 0.05 and 0.04, which the reader adds up to 0.09, and the turnout
        // has to be built from the data.
        if (version < 12) {
            b.Text(name).Doubles({0.0}).Put(static_cast<unsigned char>(0)).Put(static_cast<unsigned char>(0));
            b.Doubles({6.0, 0.05, 0.04, 0.2, 0.2, 0.9, 0.8, 0.0});
            b.Put(static_cast<unsigned char>(type)).Put(static_cast<unsigned char>(1));
            return b.data;
        }
        b.Doubles({0.0}).Put(static_cast<unsigned char>(0)).Put(static_cast<unsigned char>(0));
        b.Text(name).Doubles({6.0, 0.09, 0.2, 0.2, closureRadius, 0.9, 0.8, 0.0}).Put(type).Put(1);
        if (version >= 17)
            b.Put(6.0);
        if (version >= 16)
            b.Doubles({0.09, 0.2, 1.0});
        if (version >= 23)
            b.Text("").Text("");
        int index = 0;
        const auto line = [&] {
            // Follows the MFC archive scheme for objects. The first one announces its class with
            // 0xFFFF, a schema number, the name's length and the name. Later ones refer back to
            // that class by its index, 1, with the high bit set: 0x8001. That is why only the
            // first part can be made foreign.
            if (index == 0) {
                const std::string cls = foreign ? "WZPoint" : "WZLine";
                b.Put(static_cast<unsigned short>(0xFFFF)).Put(static_cast<unsigned short>(2));
                b.Put(static_cast<unsigned short>(cls.size()));
                b.data += cls;
                index = 1;
            } else {
                b.Put(static_cast<unsigned short>(0x8001));
            }
            base();
            b.Doubles({0.0, 0.0, 0.0, 0.1, 0.0, 0.0});
            // The line's turn: a word, then a double, then a float; the cut-and-fill word.
            if (version >= 59 && version <= 114)
                b.Put(static_cast<unsigned short>(0));
            else if (version >= 115 && version <= 137)
                b.Put(0.0);
            else if (version >= 138)
                b.Put(0.0f);
            if (version >= 97)
                b.Put(0);
        };
        line();
        line();
        // From version 33 a byte tells whether the lead line follows. Before that the reader has
        // to conclude it from the type, where 4 is the one without a lead line.
        if (version >= 33)
            b.Put(static_cast<unsigned char>(leadLine ? 1 : 0));
        if (version >= 33 ? leadLine : type != 4)
            line();
        // The optional parts are marked absent with a zero byte each: four in every version that
        // stores parts, and two more from version 30.
        for (int i = 0; i < 4; ++i)
            b.Put(static_cast<unsigned char>(0));
        if (version >= 30)
            b.Put(static_cast<unsigned char>(0)).Put(static_cast<unsigned char>(0));
        if (version >= 97)
            b.Put(0);
        return b.data;
    }
};

// Objects read keep the document: it outlives them.
IDocumentModel& OldDocument()
{
    static IDocumentModel doc;
    return doc;
}

int ReadOld(const OldTurnout& old, WZTurnout& t, size_t* unread, IDocumentModel& doc = OldDocument())
{
    qvx::TransferContext transfer(&doc);
    // The version has to be set before reading starts, as it decides which fields are expected.
    // The return value is 0 on success, and unread may be null when the count is of no interest.
    transfer.mFileVersion = old.version;
    return ReadBytes(transfer, old.Bytes(), t, unread);
}

} // namespace

TEST(WZTurnout, OlderFilesReadByVersion)
{
    // The checks after the loop pick rows by index (0, 5, 6, 7 and 8), so new rows belong at the
    // end. The radius rows differ from each other in one thing only, the version or the first
    // letter of the name.
    struct Case {
        OldTurnout old;
        const char* what;
    } cases[] = {
        {{11}, "oldest form"},
        {{32, 0}, "lead line without a presence byte"},
        {{32, 4}, "a crossing (4 in the numbering before Snap and Offset) has no lead line"},
        {{29, 0}, "no slip pieces"},
        {{33, 4, "old", 0.5, false}, "presence bytes"},
        {{123, 0, "Atlas #4 turnout", 0.4826}, "mended closure radius"},
        {{124, 0, "Atlas #4 turnout", 0.4826}, "kept closure radius"},
        {{123, 0, "atlas #4 turnout", 0.4826}, "another name"},
        {{120, 1}, "snap"},
    };
    for (const Case& c : cases) {
        WZTurnout t;
        size_t unread = 99;
        ASSERT_EQ(ReadOld(c.old, t, &unread), 0) << c.what;
        // A reader that expects too few bytes could still succeed, so nothing may be left over
        // either.
        EXPECT_EQ(unread, 0u) << c.what;
        EXPECT_NE(t.Part(WZTurnout::kMainLine), nullptr) << c.what;
    }
    WZTurnout oldest;
    ReadOld(cases[0].old, oldest, nullptr);
    EXPECT_NEAR(oldest.GetData().entryLength, 0.09, 1e-15);
    // The oldest record has no usable closure radius, so the default stands.
    EXPECT_EQ(oldest.GetData().closureRadius, WZTurnoutData().closureRadius);
    const auto radius = [](const OldTurnout& old) {
        WZTurnout t;
        ReadOld(old, t, nullptr);
        return t.GetData().closureRadius;
    };
    // The change from 0.4826 to 0.4572 needs both a version before 124 and that exact name,
    // capital letter included. The other two rows each miss one condition and keep 0.4826.
    EXPECT_EQ(radius(cases[5].old), 0.4572);
    EXPECT_EQ(radius(cases[6].old), 0.4826);
    EXPECT_EQ(radius(cases[7].old), 0.4826);
    WZTurnout snap;
    ReadOld(cases[8].old, snap, nullptr);
    // At version 120 the stored type 1 is taken as it is. A snap turnout has practically no entry,
    // so the 0.09 in the file gives way to a length of 1e-10 or less, and it still has three ends.
    EXPECT_LE(snap.GetData().entryLength, 1e-10);
    EXPECT_EQ(snap.GetEndCount(), 3);
}

TEST(WZTurnout, OnlyLinesAndArcsArePartsWhenRead)
{
    OldTurnout old{124};
    old.foreign = true;
    WZTurnout t;
    // One unsuitable part fails the whole read and no parts are kept, so later code can count on
    // the slots holding lines and arcs.
    EXPECT_NE(ReadOld(old, t, nullptr), 0);
    EXPECT_EQ(t.CountParts(), 0);
    // Cut anywhere, an old record is an error too.
    const std::string bytes = OldTurnout{124}.Bytes();
    // Each length is tried here, byte by byte, so cuts inside class names, tags and numbers are
    // covered too.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        WZTurnout part;
        qvx::TransferContext transfer(&OldDocument());
        transfer.mFileVersion = 124;
        EXPECT_NE(ReadBytes(transfer, bytes.substr(0, cut), part), 0) << cut;
    }
}

TEST(WZTurnout, QueriesAnswerByPartAndEnd)
{
    const WZTurnoutData d;
    const auto t = BuiltTurnout(WZTurnoutData::Straight);
    const WZVector3 legEnd = t->Part(WZTurnout::kDivergingLeg)->GetEndPoint();
    WZVector3 end;
    // Returns the part and, through the pointer, the exact end point. The query point is off by
    // 0.01 both ways, so the result has to be the leg's own end and not the point passed in.
    EXPECT_EQ(t->FindNearestRouteEnd(WZVector3(legEnd.x + 0.01, legEnd.y - 0.01, 0.0), &end),
              t->Part(WZTurnout::kDivergingLeg));
    ExpectAt(end, legEnd.x, legEnd.y);
    // Index 0 is the common start, 1 the end of the main route and 2 the end of the leg.
    EXPECT_EQ(t->NearerEndIndex(legEnd), 2);
    EXPECT_EQ(t->NearerEndIndex(WZVector3(-0.01, 0.0, 0.0)), 0);
    EXPECT_EQ(t->NearerEndIndex(WZVector3(0.3, 0.0, 0.0)), 1);
    EXPECT_NEAR(t->GetRouteOffset(), 0.0213147, 1e-7);
    // Far from every part the through route answers; a wye's first leg.
    EXPECT_EQ(t->HitTest(WZVector3(50.0, 50.0, 0.0), nullptr, TRUE), t->Part(WZTurnout::kMainLine));
    const auto wye = BuiltTurnout(WZTurnoutData::Wye);
    EXPECT_EQ(wye->HitTest(WZVector3(50.0, 50.0, 0.0), nullptr, TRUE), wye->Part(WZTurnout::kDivergingLeg));
    EXPECT_NEAR(t->Distance2D(WZVector3(0.1, 0.05, 0.0), TRUE), 0.05 - 0.0, 0.02);
    EXPECT_EQ(t->FarthestPieceFrom(WZVector3()), t->Part(WZTurnout::kMainLine));
    EXPECT_FALSE(wye->CanFlex());
    // Parts that meet are joined.
    const auto* lead = dynamic_cast<WZLine*>(t->Part(WZTurnout::kLeadLine));
    ASSERT_NE(lead, nullptr);
    // Joins among the parts are set by the build itself; index 1 is the lead line's far end, where
    // the curve begins.
    EXPECT_EQ(lead->GetJoined(1), t->Part(WZTurnout::kClosureCurve));
    WZVector3 high, low;
    t->GetCorners(high, low);
    EXPECT_NEAR(high.x, d.normalLength, 1e-9);
    EXPECT_NEAR(low.y, -0.0213147, 1e-7);
}

TEST(WZTurnout, TransformsKeepTheTurnoutWhole)
{
    auto t = BuiltTurnout(WZTurnoutData::Straight);
    // The height has to reach both ends of every part as well as the turnout's own start point. A
    // part left behind would break the joints inside the turnout.
    t->RaiseBy(0.1);
    for (int s = 0; s < WZTurnout::kSlots; ++s) {
        if (const WZObject* part = t->Part(static_cast<WZTurnout::Slot>(s))) {
            EXPECT_NEAR(part->GetStartPoint().z, 0.1, 1e-12) << s;
            EXPECT_NEAR(part->GetEndPoint().z, 0.1, 1e-12) << s;
        }
    }
    EXPECT_NEAR(t->GetMinElevation(), 0.1, 1e-12);
    EXPECT_NEAR(t->GetStartPoint().z, 0.1, 1e-12);
    // A mirrored right-hand turnout is left-handed, its leg on the other side.
    const double legY = t->Part(WZTurnout::kDivergingLeg)->GetEndPoint().y;
    // Mirroring about the origin turns y into -y, so the hand must flip with the parts. Otherwise
    // the next Rebuild would lay the leg back on the old side.
    t->MirrorY(WZVector3());
    EXPECT_TRUE(t->IsLeftRoute());
    EXPECT_NEAR(t->Part(WZTurnout::kDivergingLeg)->GetEndPoint().y, -legY, 1e-12);
    // Turned a quarter about its start, it heads along +y.
    t = BuiltTurnout(WZTurnoutData::Straight);
    t->RotateZ(WZRotation::FromAngle(3.141592653589793 / 2.0, WZVector3()));
    EXPECT_NEAR(t->GetRotation(), 3.141592653589793 / 2.0, 1e-12);
    ExpectAt(t->GetEndPoint(), 0.0, WZTurnoutData().normalLength, 1e-12);
    // Scaling leaves arc angles alone.
    t = BuiltTurnout(WZTurnoutData::Offset);
    // For this type the routing length is an arc angle: doubling the size doubles the radii but
    // leaves the angle swept as it was.
    const double angle = t->GetData().routingLength;
    t->ScaleAbout(2.0, nullptr);
    EXPECT_EQ(t->GetData().routingLength, angle);
    EXPECT_EQ(t->GetData().radiusN, 2.0 * WZTurnoutData().radiusN);
}

TEST(WZTurnout, OlderCurvedTurnoutsMoveTheirFrogOnce)
{
    // HO gauge: 16.5 mm between the rails, rails 1 mm wide.
    static CDocInfo doc;
    auto* layer = new WZLayer(&doc);
    doc.AddLayer(nullptr, layer, true);
    doc.SetCurrentLayer(layer);
    // Row 0 holds the gauge and row 1 the rail width. They are set before the read, which uses the
    // current layer's track dimensions to correct the frog.
    doc.mTrackDimensionsScaled[0][0] = 0.0165;
    doc.mTrackDimensionsScaled[1][0] = 0.001;
    OldTurnout old{188, WZTurnoutData::Curved};
    old.closureRadius = 0.13;
    WZTurnout before;
    ASSERT_EQ(ReadOld(old, before, nullptr, doc), 0);
    // Version 188 is the last one corrected. The exact amount is not tested, only that the radius
    // is finite, positive and no longer 0.13; the same record read as 189 keeps 0.13.
    const double corrected = before.GetData().closureRadius;
    EXPECT_TRUE(std::isfinite(corrected));
    EXPECT_GT(corrected, 0.0);
    EXPECT_NE(corrected, 0.13);
    old.version = 189;
    WZTurnout current;
    ASSERT_EQ(ReadOld(old, current, nullptr, doc), 0);
    EXPECT_EQ(current.GetData().closureRadius, 0.13);
    // Building again later keeps the corrected frog.
    before.Rebuild();
    EXPECT_EQ(before.GetData().closureRadius, corrected);
}

TEST(WZTurnout, TheSectionMarkReachesEveryPart)
{
    const auto t = BuiltTurnout(WZTurnoutData::Straight);
    // Set first, then cleared, so that a mark which reaches the parts but cannot be taken off them
    // is noticed.
    for (const BOOL on : {TRUE, FALSE}) {
        t->SetFlagBit6(on);
        EXPECT_EQ(t->IsSectionLine(), on);
        int parts = 0;
        for (const WZTurnout::Slot slot : WZTurnout::kVisitOrder) {
            const WZObject* part = t->Part(slot);
            if (part == nullptr)
                continue;
            ++parts;
            EXPECT_EQ(part->IsSectionLine(), on) << "part " << slot;
        }
        // Guards against an empty pass: with no parts present the loop above would check nothing
        // and still succeed.
        EXPECT_GE(parts, 3);
    }
}

// Base behaviours of drawing objects: construction and copying, spheres, ends and links, names,
// grid and constraints, colours, points, handles and groups.

#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/ObjectHelpers.h"
#include "objects/WZMath.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A plain two-ended object of any kind for the base behaviours.
class Piece : public WZObject {
public:
    // The kind is narrowed to a BYTE. Nothing here computes a midpoint, bounds or sphere, so a
    // test that needs a sphere calls ComputeBoundingSphere first.
    Piece(IDocumentModel* doc, int kind, WZVector3 a, WZVector3 b) : WZObject(doc)
    {
        mKind = static_cast<BYTE>(kind);
        mStart = a;
        mEnd = b;
    }
    // The copy is created without a document and CopyFrom fills in the rest from this object. The
    // caller owns the returned object.
    WZObject* CreateSame() const override
    {
        auto* p = new Piece(nullptr, mKind, mStart, mEnd);
        p->CopyFrom(this);
        return p;
    }
    // PlanDistanceSq gives a squared distance, hence the root; the 3D distance below needs none.
    double Length2D() const override { return std::sqrt(WZVector3::PlanDistanceSq(mStart, mEnd)); }
    double Length3D() const override { return WZVector3::Distance(mStart, mEnd); }
};

struct BaseLayerDoc : IDocumentModel {
    BaseLayerDoc()
    {
        layer.mName = "Base";
        mLayers.AddTail(&layer);
        mCurrentLayer = &layer;
    }
    // The list holds a pointer to the layer member, which is destroyed before the base destructor
    // runs. Emptying the list first keeps the base class from meeting a pointer to a layer that is
    // gone and was not allocated on the heap.
    ~BaseLayerDoc() override { mLayers.RemoveAll(); }
    WZLayer layer;
};

} // namespace

TEST(ObjectLifecycle, DefaultObjectHasNoSphereNoLayerAndNoNumber)
{
    WZPoint p;
    EXPECT_EQ(p.mRadius, 0.0);
    // A squared radius cannot be negative, so this value tells a sphere that was not computed from
    // one of zero size, which has a squared radius of exactly 0.
    EXPECT_EQ(p.mRadiusSq, -1e-9);
    // Each term is a sum of squares, so the total is zero only when all three vectors are zero.
    EXPECT_EQ(p.mStart.LengthSq() + p.mEnd.LengthSq() + p.mMid.LengthSq(), 0.0);
    EXPECT_EQ(p.GetLayer(), nullptr);
    EXPECT_EQ(p.GetNumber(), 0);
    EXPECT_TRUE(p.IsSimpleDrawing());
    EXPECT_FALSE(p.IsTrack());
}

TEST(ObjectLifecycle, CopyKeepsItsOwnDocumentAndNeverSharesLists)
{
    BaseLayerDoc a;
    BaseLayerDoc b;
    WZPoint source(&a);
    // The source gets a display list, strips, flags and a number before the copy, so that the
    // expectations below show which of them carry over and which are dropped.
    source.mDisplayList = 7;
    source.GetStrips();
    source.mFlags |= qvx::kFlagTrack | qvx::kFlagTunnel | qvx::kFlagPrepared3D;
    source.mFlags2 |= qvx::kFlag2Template;
    source.mNumber = 12;

    WZPoint withDoc(&b);
    withDoc.CopyFrom(&source);
    EXPECT_EQ(withDoc.GetDocument(), &b);
    EXPECT_EQ(withDoc.mDisplayList, 0u);
    EXPECT_EQ(withDoc.mStrips, nullptr);
    EXPECT_TRUE(withDoc.IsTunnel());
    EXPECT_FALSE(withDoc.IsTrack()) << "points clear the track bit";
    EXPECT_FALSE(withDoc.IsPreparedFor3D());
    EXPECT_FALSE(withDoc.IsTemplate());
    EXPECT_EQ(withDoc.GetNumber(), 12);

    // An object built without a document takes the source's document, and its layer with it,
    // whereas withDoc above stays with b.
    WZPoint withoutDoc;
    withoutDoc.CopyFrom(&source);
    EXPECT_EQ(withoutDoc.GetDocument(), &a);
    EXPECT_EQ(withoutDoc.GetLayer(), &a.layer);
}

TEST(ObjectLifecycle, DestroyingDeselectsAndLeavesSecondaryList)
{
    BaseLayerDoc doc;
    auto* p = new WZPoint(&doc);
    p->SetSelected(TRUE);
    p->SetSecondarySelected(TRUE, FALSE, TRUE);
    EXPECT_EQ(doc.mSelection.GetCount(), 1);
    EXPECT_EQ(doc.mSecondaryObjects.GetCount(), 1);
    // The object is deleted while doc is still alive, because its destructor has to take it out of
    // the document's two lists.
    delete p;
    EXPECT_TRUE(doc.mSelection.IsEmpty());
    EXPECT_TRUE(doc.mSecondaryObjects.IsEmpty());
}

TEST(ObjectLifecycle, ListedObjectWhoseMarkWasClearedStillLeavesTheList)
{
    // A state record read into a selected object clears its mark but not its place in the list.
    BaseLayerDoc doc;
    auto* p = new WZPoint(&doc);
    p->SetSelected(TRUE);
    p->SetSelectionMark(FALSE, FALSE, FALSE);
    // The mark is clear but the object is still listed, so selecting again must not add a second
    // entry; the count stays at 1.
    p->SetSelected(TRUE);
    EXPECT_EQ(doc.mSelection.GetCount(), 1);
    // With the mark cleared once more, the destructor cannot rely on it to decide whether the
    // object is in the list. Otherwise the selection would keep a pointer to a deleted object.
    p->SetSelectionMark(FALSE, FALSE, FALSE);
    delete p;
    EXPECT_TRUE(doc.mSelection.IsEmpty());
}

TEST(BoundingSphere, AccumulatesPointsAndMergesSpheres)
{
    BaseLayerDoc doc;
    Piece piece(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(2, 0, 0));
    WZSphere s;
    // The centre is the mean of the ends, (0 + 2) / 2 = 1. The expected radius is 2, twice the
    // distance of 1 from the centre to either end.
    piece.ComputeBoundingSphere(&s);
    EXPECT_NEAR(s.center.x, 1.0, 1e-12);
    EXPECT_NEAR(s.radius, 2.0, 1e-12);
    EXPECT_NEAR(s.radiusSq, 4.0, 1e-12);

    Piece zero(&doc, qvx::kKindLine, WZVector3(1, 1, 1), WZVector3(1, 1, 1));
    // With a null argument the result is read from the object's own mRadius and mRadiusSq. Two
    // equal ends give exactly 0, not a negative marker.
    zero.ComputeBoundingSphere(nullptr);
    EXPECT_EQ(zero.mRadius, 0.0);
    EXPECT_EQ(zero.mRadiusSq, 0.0);

    WZOrigin origin(&doc);
    origin.mStart = WZVector3(50, 50, 0);
    // The qualified call runs the base version even if WZOrigin overrides it. It leaves a negative
    // squared radius, and the merge below then skips the origin: at (50, 50) it lies far outside
    // s, yet the radius does not grow.
    origin.WZObject::ComputeBoundingSphere(nullptr);
    EXPECT_EQ(origin.mRadiusSq, -1e-7);
    WZSphere before = s;
    origin.MergeBoundingSphere(&s);
    EXPECT_EQ(s.radius, before.radius);

    // Both ends lie 0.1 from the centre at x = 1, well inside the radius of 2, so merging changes
    // nothing.
    Piece inner(&doc, qvx::kKindLine, WZVector3(0.9, 0, 0), WZVector3(1.1, 0, 0));
    inner.ComputeBoundingSphere(nullptr);
    inner.MergeBoundingSphere(&s);
    EXPECT_EQ(s.radius, before.radius);

    // The ends at -4 and 6 are each 5 away from the centre at x = 1, so the merged radius grows
    // from 2 to 5.
    Piece wide(&doc, qvx::kKindLine, WZVector3(-4, 0, 0), WZVector3(6, 0, 0));
    wide.ComputeBoundingSphere(nullptr);
    wide.MergeBoundingSphere(&s);
    EXPECT_NEAR(s.radius, 5.0, 1e-12);

    // Both ends are equal, as in zero above, but the light kind gets a fixed, huge squared radius
    // instead of 0.
    Piece light(&doc, qvx::kKindLight, WZVector3(), WZVector3());
    light.ComputeBoundingSphere(nullptr);
    EXPECT_EQ(light.mRadiusSq, 1e10);
}

TEST(Ends, HalfwayPointPicksTheEndBothWays)
{
    BaseLayerDoc doc;
    Piece piece(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(2, 0, 0));
    // The point is exactly 1 away from both ends. The tie goes to the end in the nearest and the
    // farthest query alike, so the two do not give opposite answers here.
    const WZVector3 half(1, 0, 0);
    EXPECT_EQ(piece.NearestVertex(half).x, 2.0);
    EXPECT_EQ(piece.FarthestVertex(half).x, 2.0);
    EXPECT_TRUE(piece.IsNearerEnd(half));
}

TEST(Links, EasementsJoinLinesAtTheStartAndCirclesAtTheEnd)
{
    BaseLayerDoc doc;
    Piece spiral(&doc, qvx::kKindSpiral, WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    // Links are stored as object numbers and 0 means no link, so each piece needs its own nonzero
    // number.
    spiral.mNumber = 1;
    Piece circle(&doc, qvx::kKindCircle, WZVector3(0, 0, 0), WZVector3(0, 5, 0));
    circle.mNumber = 2;
    Piece line(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(-3, 0, 0));
    line.mNumber = 3;

    // All three pieces start at the same point. The spiral's start refuses the circle, so neither
    // side stores a link.
    spiral.LinkEnds(&circle);
    EXPECT_EQ(spiral.GetStartLink(), 0);
    EXPECT_EQ(circle.GetStartLink(), 0);
    // A line is accepted at the spiral's start. Each side stores the other's number: 3 in the
    // spiral, 1 in the line. Unlink clears both sides again.
    spiral.LinkEnds(&line);
    EXPECT_EQ(spiral.GetStartLink(), 3);
    EXPECT_EQ(line.GetStartLink(), 1);
    spiral.Unlink(&line);
    EXPECT_EQ(spiral.GetStartLink(), 0);
    EXPECT_EQ(line.GetStartLink(), 0);
}

TEST(Names, DisplayNameAndName)
{
    BaseLayerDoc doc;
    WZGroup group(&doc);
    CString text;
    // A number of 0 shows as [new], and without a name of its own the group falls back to its type
    // name. GetName leaves out the bracketed part.
    EXPECT_EQ(group.GetDisplayName(text), "Group [new]");
    EXPECT_EQ(group.GetName(text), "Group");
    group.mNumber = 42;
    EXPECT_EQ(group.GetDisplayName(text), "Group [42]");
    group.mName = "Station";
    EXPECT_EQ(group.GetDisplayName(text), "Station [42]");
    EXPECT_EQ(group.GetName(text), "Station");
    WZReferencePoint mark(&doc);
    mark.SetName("A1");
    EXPECT_EQ(mark.GetDisplayName(text), "A1 [new]");
    WZPoint point(&doc);
    // For a template the bracket shows [defaults] in place of a number or [new].
    point.SetTemplate(TRUE);
    EXPECT_EQ(point.GetDisplayName(text), "Point [defaults]");
}

TEST(Grid, RoundsHalfAwayFromZeroAndConstrainsInThePlan)
{
    BaseLayerDoc doc;
    doc.mSnapToGrid = true;
    doc.mSnapDistance[0] = doc.mSnapDistance[1] = 0.5;
    doc.mSnapDistance[2] = 0.0;
    Piece piece(&doc, qvx::kKindLine, WZVector3(), WZVector3());
    WZVector3 p(1.26, -1.26, 0.4);
    // With a step of 0.5, 1.26 is 2.52 steps, which rounds to 3 steps or 1.5; the negative side
    // mirrors it. The z step is 0, and z becomes 0 instead of keeping 0.4.
    piece.RoundToGrid(p);
    EXPECT_DOUBLE_EQ(p.x, 1.5);
    EXPECT_DOUBLE_EQ(p.y, -1.5);
    EXPECT_DOUBLE_EQ(p.z, 0.0);

    Piece line(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(3, -1, 0));
    // The end is moved onto a diagonal: the larger offset, x = 3, stays, and y takes the same size
    // with its own sign, so -1 becomes -3.
    line.ConstrainEnd(TRUE);
    EXPECT_DOUBLE_EQ(line.mEnd.x, 3.0);
    EXPECT_DOUBLE_EQ(line.mEnd.y, -3.0);
    // In this view direction the end is left where it was, in all three coordinates.
    doc.mPlanContext.mViewDirection = 4;
    Piece side(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(3, -1, 2));
    side.ConstrainEnd(FALSE);
    EXPECT_EQ(side.mEnd.x, 3.0);
    EXPECT_EQ(side.mEnd.y, -1.0);
    EXPECT_EQ(side.mEnd.z, 2.0);
}

TEST(Grade, PercentAndVertical)
{
    BaseLayerDoc doc;
    // A rise of 0.2 over a plan length of 10 is 2 percent.
    Piece rising(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(10, 0, 0.2));
    EXPECT_NEAR(rising.GetGradePercent(), 2.0, 1e-12);
    // The plan length is 0, so no ratio exists. A huge number and a word stand for the grade
    // instead.
    Piece vertical(&doc, qvx::kKindLine, WZVector3(0, 0, 0), WZVector3(0, 0, 1));
    CString text;
    EXPECT_GT(vertical.FormatGrade(text), 1e300);
    EXPECT_EQ(text, "Vertical");
}

TEST(Colours, GreyModeAndStyleWidth)
{
    EXPECT_EQ(GreyOf(0x0000FF), 0x4D4D4Du); // round(76.5) = 77
    BaseLayerDoc doc;
    Piece piece(&doc, qvx::kKindLine, WZVector3(), WZVector3());
    CDrawContext view;
    // Mode 0 turns the colour grey, while mode 3 below returns it unchanged.
    view.mColorMode = 0;
    EXPECT_EQ(piece.AdjustColor(view, 0x0000FF), 0x4D4D4Du);
    view.mColorMode = 3;
    EXPECT_EQ(piece.AdjustColor(view, 0x0000FF), 0x0000FFu);
    EXPECT_EQ(LineStyleEntry(12).width, 0);
    EXPECT_EQ(LineStyleEntry(3).width, 4);
    // Choosing a style also sets the width from the style table, 4 for entry 3. SetWidth works the
    // other way and picks the style: a negative width gives 0, and 0.5 gives 1.
    piece.SetStyleIndex(3);
    EXPECT_FLOAT_EQ(piece.mWidth, 4.0f);
    piece.SetWidth(-1.0);
    EXPECT_EQ(piece.GetStyleIndex(), 0);
    piece.SetWidth(0.5);
    EXPECT_EQ(piece.GetStyleIndex(), 1);
}

TEST(Points, BoundsRepairFarCoordinatesAndKeepHeight)
{
    BaseLayerDoc doc;
    WZPoint p(&doc);
    // Only x is out of range, yet x and y are both replaced by 2.5. The height is kept, and the
    // end gets the repaired x too.
    p.mStart = WZVector3(1e11, 0.0, 5.0);
    p.RefreshPlanBounds();
    EXPECT_EQ(p.mStart.x, 2.5);
    EXPECT_EQ(p.mStart.y, 2.5);
    EXPECT_EQ(p.mStart.z, 5.0);
    EXPECT_EQ(p.mEnd.x, 2.5);
}

TEST(Points, PropertyRowsRefuseTextThatIsNotALength)
{
    BaseLayerDoc doc;
    std::vector<std::string> boxes;
    // The hook records the text and answers OK, so no box waits for a user. It captures the local
    // vector by reference, so the previous hook has to be put back before the test returns.
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return IDOK;
    });
    qvx::EnsureObjectStrings();
    WZPoint p(&doc);
    p.mStart = WZVector3(1, 2, 3);
    // A return of 0 means the text was refused, with one message box and the point unchanged; 1
    // means it was applied, as row 3 does for y.
    EXPECT_EQ(p.ApplyPropertyEdit(2, "oops"), 0);
    EXPECT_EQ(p.mStart.x, 1.0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "The value in the field is not valid.");
    EXPECT_EQ(p.ApplyPropertyEdit(3, "4.5"), 1);
    EXPECT_EQ(p.mStart.y, 4.5);
    qvx::SetMessageBoxHook(previous);
}

TEST(Points, OriginIsHitOnlyInsideTheMiddleOfItsBox)
{
    BaseLayerDoc doc;
    doc.mPlanContext.mZoom = 1000.0;
    WZOrigin origin(&doc);
    origin.RefreshPlanBounds();
    EXPECT_EQ(origin.Distance2D(WZVector3(0.003, 0.0, 0.0), FALSE), 0.0);
    // A miss returns the fixed value 999.99, not the real distance of 0.095.
    EXPECT_EQ(origin.Distance2D(WZVector3(0.095, 0.0, 0.0), FALSE), 999.99);
}

TEST(Handles, NumbersComeFromTheTableAndCopiesHoldNoEntry)
{
    BaseLayerDoc doc;
    // The table is shared by all handles in the process, so the test compares with the count at
    // its start rather than with 0.
    const int before = WZHandle::CountTableEntries();
    auto first = std::make_unique<WZHandle>(&doc);
    auto second = std::make_unique<WZHandle>(&doc);
    const int n1 = first->GetNumber();
    EXPECT_LT(n1, 0);
    // Numbers are negative and count downwards; the table entry is the number with its sign
    // changed.
    EXPECT_EQ(second->GetNumber(), n1 - 1);
    first.reset();
    // The entry freed by first is handed out again before a new one is used, so third gets the
    // same number.
    auto third = std::make_unique<WZHandle>(&doc);
    EXPECT_EQ(third->GetNumber(), n1);

    {
        // The copy carries the number without owning the entry. Its destruction at the end of this
        // block must leave the entry taken, because third still uses it.
        std::unique_ptr<WZObject> copy(third->CreateSame());
        EXPECT_EQ(copy->GetNumber(), n1);
    }
    EXPECT_TRUE(WZHandle::IsTableEntryTaken(-n1));
    // A handle without a document takes no entry.
    WZHandle unnumbered;
    EXPECT_FALSE(unnumbered.HoldsTableEntry());
    third.reset();
    second.reset();
    EXPECT_EQ(WZHandle::CountTableEntries(), before);
}

TEST(Handles, AFullTableGivesOrdinaryNumbers)
{
    struct Numbering : BaseLayerDoc {
        int AssignObjectNumber(WZObject* object, BOOL, std::map<int, int>*) override
        {
            // A fixed number makes it easy to see that extra was numbered by the document and not
            // by the table.
            object->SetNumber(500);
            return 500;
        }
    } doc;
    std::vector<std::unique_ptr<WZHandle>> handles;
    // The table counts as full at kTableSize - 1 entries. The handles stay alive in the vector,
    // since destroying one would free its entry.
    while (WZHandle::CountTableEntries() < WZHandle::kTableSize - 1)
        handles.push_back(std::make_unique<WZHandle>(&doc));
    WZHandle extra(&doc);
    EXPECT_EQ(extra.GetNumber(), 500);
    EXPECT_FALSE(extra.HoldsTableEntry());
}

TEST(Groups, MembershipNestingAndDeepCopies)
{
    BaseLayerDoc doc;
    WZGroup outer(&doc);
    auto* origin = new WZOrigin(&doc);
    // A group refuses an origin: the list stays empty and no parent is set, so the test still has
    // to delete it.
    outer.AddMember(origin);
    EXPECT_TRUE(outer.Members().IsEmpty());
    EXPECT_EQ(origin->GetParent(), nullptr);
    delete origin;

    auto* middle = new WZGroup(&doc);
    auto* inner = new WZGroup(&doc);
    auto* leaf = new WZPoint(&doc);
    inner->AddMember(leaf);
    middle->AddMember(inner);
    outer.AddMember(middle);
    outer.AddMember(new WZPoint(&doc));
    // Only groups add to the depth: outer, middle and inner make 3, and the point inside inner
    // adds nothing.
    EXPECT_EQ(outer.GetNestingDepth(0), 3);
    EXPECT_EQ(inner->GetNestingDepth(0), 1);
    EXPECT_EQ(leaf->GetTopParent(), &outer);
    // The count includes the groups and outer itself: three groups and two points.
    EXPECT_EQ(outer.CountObjects(), 5);

    std::unique_ptr<WZObject> copy(outer.CreateSame());
    auto* group = static_cast<WZGroup*>(copy.get());
    EXPECT_EQ(group->CountObjects(), 5);
    EXPECT_NE(group->Members().GetHead(), outer.Members().GetHead());
    // Destroying the copy must leave the source tree intact, which holds only if the members were
    // copied and not shared.
    copy.reset();
    EXPECT_EQ(leaf->GetParent(), inner);
}

TEST(Groups, SwitchesTouchOnlyTheirBits)
{
    WZGroup g;
    g.SetSectionalTrack(TRUE);
    EXPECT_TRUE(g.IsSectionalTrack());
    EXPECT_EQ(g.mGroupFlags, 0x0010);
    EXPECT_EQ(g.mGroupFlags2, 0);
    EXPECT_EQ(g.mGroupFlags3, 0);
    g.SetReflectsWater(TRUE);
    EXPECT_EQ(g.mGroupFlags3, 0x2000);
    // The return value is the 16-bit mask with bit 0x0002 cleared, not the flags that remain.
    EXPECT_EQ(g.ClearFlag1Bit0002(), 0xFFFD);
}

TEST(MathBodies, LengthsDirectionsOpacityAndDetail)
{
    BaseLayerDoc doc;
    WZMath body(&doc);
    body.SetSize(2.0);
    EXPECT_EQ(body.Length3D(), 2.0);
    EXPECT_EQ(body.Length2D(), 2.0);
    EXPECT_EQ(body.LengthSquared3D(), 4.0);
    EXPECT_TRUE(body.IsVertical());
    WZVector3 d;
    // A vertical body has no plan direction, and dividing by its zero length would give NaN. The
    // result is the x axis instead.
    body.GetDirection2D(d);
    EXPECT_EQ(d.x, 1.0);
    EXPECT_TRUE(std::isfinite(d.y));
    body.SetAxis(3.0, 4.0, 1.0);
    // The plan part (3, 4) has length 5, giving 0.6 and 0.8. The z argument of 1 does not enter
    // the direction.
    body.GetDirection3D(d);
    EXPECT_DOUBLE_EQ(d.x, 0.6);
    EXPECT_DOUBLE_EQ(d.y, 0.8);
    EXPECT_EQ(d.z, 0.0);

    body.SetFillStyle(4);
    body.SetOpacity(100);
    EXPECT_EQ(body.GetOpacity(), 100);
    EXPECT_TRUE(body.IsTransparent());

    // Close up the body gets 24 segments; far away it gets fewer.
    EXPECT_EQ(body.SegmentsForDistance(1.0), 24);
    EXPECT_LT(body.SegmentsForDistance(1e5), 24);

    body.UpdateLinks();
    EXPECT_EQ(body.mViewFromInside, 1);
    EXPECT_EQ(body.mLightFromInside, 1);
    EXPECT_TRUE(body.GetGroupSwitchD());
    EXPECT_TRUE(body.GetGroupSwitchB());
}

// A view with a window gets the paint rectangle in device pixels, normalised and widened by 10 pixels;
// a negative erase argument erases unless the view's no-erase switch is on.
TEST(Invalidate, ThePaintRectangleGoesToTheWindowOfTheViewThatAsks)
{
    struct WindowView : CDrawContext {
        bool HasWindow() const override { return true; }
        void LogicalToDevice(RECT& r) const override
        {
            // Flipping the sign of y swaps top and bottom, so the rectangle has to be normalised
            // after this conversion.
            r.top = -r.top;
            r.bottom = -r.bottom;
        }
        void InvalidateDeviceRect(const RECT& r, bool erase) const override
        {
            rects.push_back(r);
            erases.push_back(erase);
        }
        // InvalidateDeviceRect is const, so the recording vectors must be mutable.
        mutable std::vector<RECT> rects;
        mutable std::vector<bool> erases;
    } view;
    BaseLayerDoc doc;
    Piece piece(&doc, qvx::kKindLine, WZVector3(), WZVector3(1, 0, 0));
    // Left and right are swapped on purpose. Sorted and widened by 10, x runs from 0 to 40. In y,
    // 5 and 20 become -5 and -20, and then -30 to 5.
    piece.mPaintRect = RECT{30, 5, 10, 20};
    piece.Invalidate(view, nullptr, -1);
    view.mNoErase = true;
    piece.Invalidate(view, nullptr, -1);
    // An explicit 1 erases even though mNoErase is set; the switch affects only the negative
    // argument.
    piece.Invalidate(view, nullptr, 1);
    CDrawContext windowless;
    piece.Invalidate(windowless, nullptr, 1);
    doc.mLoading = true;
    piece.Invalidate(view, nullptr, 1);

    ASSERT_EQ(view.rects.size(), 3u) << "nothing without a window or while the document loads";
    EXPECT_EQ(view.rects[0].left, 0);
    EXPECT_EQ(view.rects[0].top, -30);
    EXPECT_EQ(view.rects[0].right, 40);
    EXPECT_EQ(view.rects[0].bottom, 5);
    EXPECT_EQ(view.erases, (std::vector<bool>{true, false, true}));
}

TEST(TransparentPass, AFullQueueTakesNoMore)
{
    BaseLayerDoc doc;
    CDrawContext view;
    WZPoint queued(&doc);
    // The same pointer is added again and again, as only the length of the queue matters.
    for (int i = 0; i < WZObject::kMaxTransparent; ++i)
        view.mTransparentList.AddTail(&queued);
    WZPoint p(&doc);
    EXPECT_FALSE(p.QueueTransparent(view));
    // The view outlives both points, so the queue is emptied before they are destroyed.
    view.mTransparentList.RemoveAll();
}

TEST(Helpers, FloatVectorsAndTheLineErrorBox)
{
    const WZVector3f n = qvx::PlaneNormalF({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(n.z, 1.0f);
    // The three points lie on one line, so the cross product is zero. A NaN from normalising it
    // would fail the comparison below.
    const WZVector3f degenerate = qvx::PlaneNormalF({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    EXPECT_EQ(degenerate.x + degenerate.y + degenerate.z, 0.0f);
    EXPECT_FLOAT_EQ(qvx::DotF({1, 2, 3}, {4, 5, 6}), 32.0f);
    const double r = qvx::RandomFraction(2.0);
    EXPECT_GE(r, 0.0);
    EXPECT_LE(r, 2.0);

    StringTable::Set(5002, "Bad turnout name field, line %1");
    std::vector<std::string> boxes;
    auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& req) {
        boxes.push_back(req.text);
        return IDOK;
    });
    // The number 17 replaces %1 in the text registered under 5002.
    qvx::ShowLineError(NullServices(), 5002, 17);
    qvx::SetMessageBoxHook(previous);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Bad turnout name field, line 17");
}

TEST(Colours, NearestPaletteEntryPrefersTheLowestIndex)
{
    BYTE palette[256][3] = {};
    for (int i = 0; i < 256; ++i)
        palette[i][0] = palette[i][1] = palette[i][2] = 128;
    palette[7][0] = 255;
    palette[7][1] = 0;
    palette[7][2] = 0;
    palette[9][0] = 250;
    EXPECT_EQ(NearestPaletteIndex(0x0000FF, palette), 7);
    // Entry 0 is the same grey but is passed over, so the lowest match is 1.
    EXPECT_EQ(NearestPaletteIndex(0x808080, palette), 1);
    // Entry 9 is closer in red, 10 against 15, but is off by 128 in green and blue, so entry 7
    // wins.
    EXPECT_EQ(NearestPaletteIndex(0x0000F0, palette), 7);
}

TEST(Pens, DrawPenWidthsByStyleZoomAndTrack)
{
    BaseLayerDoc doc;
    CDrawContext view;
    view.mColorMode = 1;
    doc.layer.mColor = 0x00FF00;
    Piece piece(&doc, qvx::kKindLine, WZVector3(), WZVector3(1, 0, 0));
    CPen pen;
    piece.mStyle = 3;
    // The width comes from style entry 3, and the colour read back below is the layer's.
    EXPECT_EQ(piece.GetDrawPen(view, 0, &pen), 4);
    LOGPEN lp{};
    pen.GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, 0x00FF00u);
    piece.mStyle = 12;
    EXPECT_EQ(piece.GetDrawPen(view, 0, &pen), 0) << "filled styles draw with style 0 pen";
    view.mZoom = 10.0;
    piece.mStyle = 0;
    piece.mWidth = 0.5f;
    piece.mFlags |= qvx::kFlagTrack;
    // With style 0 the width is mWidth times the zoom, 0.5 * 10 = 5.
    EXPECT_EQ(piece.GetDrawPen(view, 0, &pen), 5);
    view.mColorMode = 5;
    piece.GetDrawPen(view, 0, &pen);
    pen.GetLogPen(&lp);
    EXPECT_EQ(lp.lopnWidth.x, 0) << "a normal track object in status mode";
}

// Housekeeping services of the document state: relinking, replacing in place, the passes over
// meshes, texts and handles, display lists, list utilities, duplicate cut-and-fill records and the
// visible rectangle.

#include "DocFixture.h"
#include "HousekeepingObjects.h"

#include "document/ForgetEverywhere.h"
#include "document/Housekeeping.h"
#include "objects/ByteBuffer.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZHandle.h"
#include "objects/tests/WhiteSurface.h"

namespace {

// Runs the document's housekeeping passes over small drawings whose objects count the calls they
// receive, so a test can tell which objects a pass reached and which it left alone. Add places an
// object on the current layer, numbers it and lists it, after which it belongs to the drawing; an
// object later replaced or forgotten is deleted by the test. Groups are used throughout, because
// many passes must also reach members. The drawing tests at the end compare pixels on memory
// surfaces instead of counters.
class DocumentServicesTest : public DocTest {
protected:
    // Both flags are reached through references and outlive a test. They are cleared here and not
    // in the tests that set them, so a failed assertion cannot leave them set for the next test.
    void TearDown() override
    {
        qvx::PassStopRequested() = false;
        qvx::ThreeDClosing() = false;
        DocTest::TearDown();
    }
    // Returns the pointer in its own type, so a test can create, add and keep an object in one
    // expression. The number is assigned before AddObject, so that the object enters the list with
    // a fresh one.
    template <class T>
    T* Add(CDocInfo& doc, T* object)
    {
        object->SetLayer(doc.mCurrentLayer, TRUE);
        doc.AssignObjectNumber(object, TRUE, nullptr);
        doc.AddObject(object, FALSE, FALSE);
        return object;
    }
};

TEST_F(DocumentServicesTest, RelinkObjectsLinksMeetingEndsOnly)
{
    auto doc = NewDoc();
    CObList list;
    // The end of a and the start of b meet at (1, 0, 0), while c touches neither. Links hold
    // object numbers, with 0 meaning no link.
    auto* a = new TestSegment(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    auto* b = new TestSegment(doc.get(), WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    auto* c = new TestSegment(doc.get(), WZVector3(5, 5, 0), WZVector3(6, 5, 0));
    for (WZObject* o : {static_cast<WZObject*>(a), static_cast<WZObject*>(b), static_cast<WZObject*>(c)}) {
        Add(*doc, o);
        list.AddTail(o);
    }
    c->SetStartLink(a->GetNumber()); // a stale link, forgotten by relinking
    doc->RelinkObjects(&list);
    EXPECT_EQ(a->GetEndLink(), b->GetNumber());
    EXPECT_EQ(b->GetStartLink(), a->GetNumber());
    EXPECT_EQ(a->GetStartLink(), 0);
    EXPECT_EQ(c->GetStartLink(), 0);
    EXPECT_EQ(c->GetEndLink(), 0);

    // Without a list the unique list is used, its objects numbered first.
    auto* d = new TestSegment(doc.get(), WZVector3(2, 0, 0), WZVector3(3, 0, 0));
    auto* e = new TestSegment(doc.get(), WZVector3(3, 0, 0), WZVector3(4, 0, 0));
    // Neither segment has a number yet. Links are stored as numbers, so RelinkObjects must assign
    // them before it can join the two at (3, 0, 0).
    doc->mUniqueObjects.AddTail(d);
    doc->mUniqueObjects.AddTail(e);
    doc->RelinkObjects(nullptr);
    EXPECT_NE(d->GetNumber(), 0);
    EXPECT_NE(e->GetNumber(), d->GetNumber());
    EXPECT_EQ(d->GetEndLink(), e->GetNumber());
    EXPECT_EQ(doc->FindUniqueByNumber(e->GetNumber()), e);
    // The entries are taken out before the segments are deleted, so the document is not left with
    // dangling pointers.
    doc->mUniqueObjects.RemoveAll();
    delete d;
    delete e;
}

TEST_F(DocumentServicesTest, ReplaceObjectTakesTheOldPlace)
{
    auto doc = NewDoc();
    auto* first = Add(*doc, new TestSegment(doc.get(), WZVector3(0, 0, 0), WZVector3(1, 0, 0)));
    auto* second = Add(*doc, new TestSegment(doc.get(), WZVector3(1, 0, 0), WZVector3(2, 0, 0)));
    auto* copy = static_cast<WZObject*>(first->CreateSame());
    // Cleared so that the later check shows that ReplaceObject itself marked the document as
    // modified.
    doc->mModified = false;
    EXPECT_EQ(doc->ReplaceObject(copy, first, TRUE), copy);
    EXPECT_EQ(doc->mObjects.GetHead(), copy);
    EXPECT_EQ(doc->mObjects.GetTail(), second);
    EXPECT_TRUE(doc->mModified);
    // The replaced segment is off the list but not freed, so the caller has to delete it.
    delete first;

    EXPECT_EQ(doc->ReplaceObject(nullptr, second, TRUE), nullptr);
    EXPECT_EQ(doc->ReplaceObject(second, nullptr, TRUE), nullptr);
    TestSegment stranger(doc.get(), WZVector3(), WZVector3());
    // A refused replacement stays with the caller as well, hence the delete below.
    auto* other = new TestSegment(doc.get(), WZVector3(), WZVector3());
    EXPECT_EQ(doc->ReplaceObject(other, &stranger, TRUE), nullptr) << "the old object is not listed";
    delete other;

    // Track marks the connections for recomputing.
    doc->mConnectionsDirty = false;
    // Setting the track state comes after clearing mConnectionsDirty and before the copy is made,
    // so that both the old and the new object count as track during the replacement.
    second->SetTrack(TRUE, FALSE);
    auto* trackCopy = static_cast<WZObject*>(second->CreateSame());
    doc->ReplaceObject(trackCopy, second, FALSE);
    EXPECT_TRUE(doc->mConnectionsDirty);
    delete second;
}

TEST_F(DocumentServicesTest, AGroupReplacedElsewhereHasItsCouplersReset)
{
    // A car's record that counts the resets it is asked for.
    struct CountingCar : CObject, IGroupRecord {
        explicit CountingCar(int& resets) : resets(resets) {}
        void CopyRecord(const CObject&) override {}
        int WriteRecordState(ByteBuffer&) const override { return 1; }
        const BYTE* ReadRecordState(const BYTE* pos, const BYTE*) override { return pos; }
        void ResetCouplers(WZGroup&) override { ++resets; }
        int& resets;
    };
    int resets = 0;
    // Swaps the group's record for a counting one. Every copy made with CreateSame has to pass
    // through here as well, so that resets on it are counted too. Deleting a null record does
    // nothing, so a group without one is accepted.
    const auto makeCar = [&resets](WZGroup* group) {
        group->mGroupFlags |= 0x0004;
        delete group->mRollingStock;
        group->mRollingStock = new CountingCar(resets);
        return group;
    };
    auto doc = NewDoc();
    auto* group = Add(*doc, makeCar(new WZGroup(doc.get())));
    auto* same = makeCar(static_cast<WZGroup*>(group->CreateSame()));
    doc->ReplaceObject(same, group, FALSE);
    EXPECT_EQ(resets, 0) << "same number and same ends: the couplers stay";
    delete group;

    auto* moved = makeCar(static_cast<WZGroup*>(same->CreateSame()));
    // Only the end is shifted, by 1 in x, and the number stays the same. A changed end alone is
    // enough to have the couplers reset, exactly once.
    moved->mEnd = moved->mEnd + WZVector3(1, 0, 0);
    doc->ReplaceObject(moved, same, FALSE);
    EXPECT_EQ(resets, 1);
    delete same;

}

TEST_F(DocumentServicesTest, PassesReachMeshesAndTextsInsideGroupsOnShownLayers)
{
    auto doc = NewDoc();
    auto* mesh = Add(*doc, new CountingObject(doc.get(), qvx::kKindMesh));
    auto* group = new WZGroup(doc.get());
    auto* innerMesh = new CountingObject(doc.get(), qvx::kKindMesh);
    auto* innerText = new CountingObject(doc.get(), qvx::kKindText);
    group->AddMember(innerMesh);
    group->AddMember(innerText);
    Add(*doc, group);
    auto* hidden = new WZLayer(doc.get());
    hidden->mVisible = 0;
    doc->AddLayer(nullptr, hidden, true);
    auto* hiddenText = Add(*doc, new CountingObject(doc.get(), qvx::kKindText));
    // Add puts the text on the current layer, so the layer has to be overwritten afterwards to
    // hide it.
    hiddenText->mLayer = hidden;
    auto* point = Add(*doc, new CountingObject(doc.get(), qvx::kKindPoint));

    // Three distinct values are passed so that a wrong order would show up. The call must reach
    // the mesh inside the group and pass over the point, which is of another kind.
    doc->UpdateMeshLists(1, 2, 3);
    EXPECT_EQ(mesh->updates, 1);
    EXPECT_EQ(innerMesh->updates, 1);
    EXPECT_EQ(innerMesh->lastValues[0], 3) << "a mesh takes the values as (c, a, b)";
    EXPECT_EQ(innerMesh->lastValues[1], 1);
    EXPECT_EQ(point->updates, 0);

    doc->UpdateLinkedTexts();
    EXPECT_EQ(innerText->linkedUpdates, 1);
    EXPECT_EQ(hiddenText->linkedUpdates, 0);

    doc->RebuildMeshDisplays();
    EXPECT_EQ(mesh->shadings, 1);
    EXPECT_EQ(innerMesh->shadings, 1);
    // The flag is set before the pass begins, so not even the first mesh is handled and its count
    // stays at 1.
    qvx::PassStopRequested() = true;
    doc->RebuildMeshDisplays();
    EXPECT_EQ(mesh->shadings, 1) << "a stop request ends the pass";
}

TEST_F(DocumentServicesTest, DisplayListsAreTouchedOnlyWhileA3DViewIsInvolved)
{
    auto doc = NewDoc();
    auto* track = Add(*doc, new TestSegment(doc.get(), WZVector3(), WZVector3(1, 0, 0)));
    track->SetTrack(TRUE, FALSE);
    auto* plain = Add(*doc, new CountingObject(doc.get(), qvx::kKindPoint));
    // No 3D view is open or closing, so the call must leave both the object and the document's own
    // flags untouched.
    doc->InvalidateDisplayLists();
    EXPECT_FALSE(plain->IsDisplayListStale());
    EXPECT_FALSE(doc->mDisplayListsStale[0]);

    doc->mIn3DMode = true;
    // The narrower call marks only track objects, but it does set both of the document's flags.
    // The point stays current until the general call marks it too.
    doc->InvalidateTrackDisplayLists();
    EXPECT_TRUE(track->IsDisplayListStale());
    EXPECT_FALSE(plain->IsDisplayListStale());
    EXPECT_TRUE(doc->mDisplayListsStale[0] && doc->mDisplayListsStale[1]);
    doc->InvalidateDisplayLists();
    EXPECT_TRUE(plain->IsDisplayListStale());

    // The 3D mode is already off here; the closing flag alone must be enough for the lists to be
    // released. An id of 0 means that no list is held.
    doc->mIn3DMode = false;
    qvx::ThreeDClosing() = true;
    doc->FreeDisplayLists();
    EXPECT_EQ(doc->mGridDisplayList, 0u);
    EXPECT_EQ(doc->mGridDisplayList2, 0u);
}

// A handle that counts how often its bounds are asked for.
class CountingHandle : public WZHandle {
public:
    using WZHandle::WZHandle;
    // Counts the request instead of computing bounds, so no real drawing context is needed.
    void GetBounds(const CDrawContext&) override { ++bounds; }
    int bounds = 0;
};

TEST_F(DocumentServicesTest, HandlesRecomputeTheirBoundsOnRequest)
{
    auto doc = NewDoc();
    auto* point = Add(*doc, new CountingObject(doc.get(), qvx::kKindPoint));
    // The first pass runs with no handle in the drawing and shows that other objects are skipped;
    // the handle is added only afterwards.
    doc->RefreshHandleBounds();
    EXPECT_EQ(point->bounds, 0);
    auto* handle = Add(*doc, new CountingHandle(doc.get()));
    doc->RefreshHandleBounds();
    EXPECT_EQ(handle->bounds, 1);
    EXPECT_EQ(point->bounds, 0);
}

TEST_F(DocumentServicesTest, ListUtilities)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    auto* member = new CountingObject(doc.get(), qvx::kKindPoint);
    group->AddMember(member);
    Add(*doc, group);
    // Lives on the stack and is never added, so it serves purely for comparison.
    CountingObject outsider(doc.get(), qvx::kKindPoint);
    EXPECT_TRUE(doc->ContainsObject(group));
    EXPECT_TRUE(doc->ContainsObject(member));
    EXPECT_FALSE(doc->ContainsObject(&outsider));

    // Giving the outsider the member's number lets the secondary list find it, although it is a
    // different object.
    outsider.mNumber = member->GetNumber();
    EXPECT_FALSE(doc->IsInSecondaryList(&outsider));
    doc->AddSecondaryObject(member);
    EXPECT_TRUE(doc->IsInSecondaryList(&outsider)) << "secondary entries are matched by number";
    doc->ClearSecondaryObjects();

    CObList incoming;
    auto* p = NewPoint(*doc, 1.0);
    auto* q = NewPoint(*doc, 2.0);
    incoming.AddTail(p);
    incoming.AddTail(q);
    doc->AddObjectList(incoming);
    EXPECT_EQ(doc->mObjects.GetTail(), q);

    WZVector3 moved;
    // No point has been set yet, so the call reports false. SetMovedPoint hands over one point,
    // which can be taken once.
    EXPECT_FALSE(doc->TakeMovedPoint(moved));
    doc->SetMovedPoint(WZVector3(1, 2, 3));
    EXPECT_TRUE(doc->TakeMovedPoint(moved));
    EXPECT_EQ(moved.y, 2.0);
    EXPECT_FALSE(doc->TakeMovedPoint(moved)) << "taking the point clears the flag";

    // A zoom below 1 is raised to 1. For 300 the step becomes 3.0, one hundredth of the zoom.
    doc->SetZoom(0.25);
    EXPECT_EQ(doc->mZoom, 1.0);
    doc->SetZoom(300.0);
    EXPECT_DOUBLE_EQ(doc->mZoomStep, 3.0);
}

TEST_F(DocumentServicesTest, EqualCutAndFillRecordsAreMergedIntoTheLaterOne)
{
    auto doc = NewDoc();
    auto* first = static_cast<WZCutAndFill*>(doc->mCutAndFills.GetHead());
    // The twin copies the existing record's contents and gets a number of its own, so the merge
    // cannot be going by number. The third record differs only in mLevelWidth, which is enough to
    // keep it apart.
    auto* twin = new WZCutAndFill(doc.get());
    twin->CopyFrom(*first);
    doc->AddCutAndFill(twin, true);
    auto* different = new WZCutAndFill(doc.get());
    different->CopyFrom(*first);
    different->mLevelWidth = 0.5;
    doc->AddCutAndFill(different, true);
    auto* user = Add(*doc, new CountingObject(doc.get(), qvx::kKindPoint));
    user->cutAndFill = first;
    auto* group = new WZGroup(doc.get());
    auto* member = new CountingObject(doc.get(), qvx::kKindPoint);
    member->cutAndFill = first;
    auto* other = new CountingObject(doc.get(), qvx::kKindPoint);
    other->cutAndFill = different;
    group->AddMember(member);
    group->AddMember(other);
    Add(*doc, group);
    group->mCutAndFill = first;
    doc->SetCurrentCutAndFill(first);
    doc->mCurrentList = &group->Members(); // an open group does not hide the rest of the drawing

    // Three records become two. The first is removed in favour of its later twin, so every pointer
    // to it has to be moved: in single objects, group members, the group itself and the document's
    // current record.
    doc->RemoveDuplicateCutAndFills();
    EXPECT_EQ(doc->mCutAndFills.GetCount(), 2);
    EXPECT_EQ(doc->mCutAndFills.GetHead(), twin);
    EXPECT_EQ(user->cutAndFill, twin) << "objects follow the record that stays";
    EXPECT_EQ(member->cutAndFill, twin);
    EXPECT_EQ(group->mCutAndFill, twin);
    EXPECT_EQ(other->cutAndFill, different) << "a member with another record keeps it";
    EXPECT_EQ(doc->mCurrentCutAndFill, twin);

    // Forgetting clears the pointers to this record only; the member that uses the other record
    // keeps it.
    doc->ForgetCutAndFillEverywhere(twin);
    EXPECT_EQ(user->cutAndFill, nullptr);
    EXPECT_EQ(member->cutAndFill, nullptr);
    EXPECT_EQ(group->mCutAndFill, nullptr);
    EXPECT_EQ(other->cutAndFill, different);

    // Deleting a record (the Cut & Fill page's Delete) leaves no object pointing at it.
    EXPECT_EQ(doc->RemoveCutAndFill(different), 0);
    EXPECT_EQ(other->cutAndFill, nullptr);
    // The current list points into the group's members, so it is set back before the document and
    // its group are destroyed.
    doc->mCurrentList = &doc->mObjects;
}

// An object that goes away: the group holding it (also one held by an undo level) lets it go, and
// the undo level that owned it no longer frees it. The cut-and-fill form forgets the record.
TEST_F(DocumentServicesTest, ForgettingAnObjectEverywhere)
{
    auto doc = NewDoc();
    auto* outer = new WZGroup(doc.get());
    auto* inner = new WZGroup(doc.get());
    auto* goner = new CountingObject(doc.get(), qvx::kKindPoint);
    inner->AddMember(goner);
    inner->AddMember(new CountingObject(doc.get(), qvx::kKindPoint));
    outer->AddMember(inner);
    Add(*doc, outer);
    auto* held = new CountingObject(doc.get(), qvx::kKindPoint);
    Add(*doc, held);
    // Taking the object off the list and recording it with no successor leaves it held by the undo
    // level alone, which is the case tested further down.
    doc->RemoveObject(held, TRUE, TRUE);
    doc->RecordChange(held, nullptr, FALSE);
    doc->mCurrentList = &inner->Members(); // an open group does not hide the rest of the drawing

    // The object sits two groups deep, so the search has to descend through outer to inner. Its
    // sibling must remain a member.
    qvx::ForgetObjectEverywhere(*doc, goner);
    EXPECT_EQ(inner->Members().GetCount(), 1);
    EXPECT_EQ(inner->Members().Find(goner), nullptr);
    delete goner;
    qvx::ForgetObjectEverywhere(*doc, held);
    delete held; // ASan reports a double free if the ring still owned it
    doc->mCurrentList = &doc->mObjects;

    auto* record = static_cast<WZCutAndFill*>(doc->mCutAndFills.GetHead());
    auto* user = Add(*doc, new CountingObject(doc.get(), qvx::kKindPoint));
    user->cutAndFill = record;
    qvx::ForgetObjectEverywhere(*doc, record);
    EXPECT_EQ(user->cutAndFill, nullptr);
    // Null is accepted and does nothing. The cast is needed to choose the overload for objects
    // over the one for records.
    qvx::ForgetObjectEverywhere(*doc, static_cast<WZObject*>(nullptr));
}

TEST_F(DocumentServicesTest, TheVisibleRectangleFollowsTheViewDirection)
{
    auto doc = NewDoc();
    CDrawContext view;
    view.mZoom = 100.0;
    view.mScrollOrigin = POINT{100, 500};
    view.mViewDirection = 2;
    // At zoom 100, x runs from (0 + 100) / 100 = 1 to (400 + 100) / 100 = 5. Screen y grows
    // downwards, so y runs from (500 - 300) / 100 = 2 up to 500 / 100 = 5.
    doc->SetVisibleRect(view, RECT{0, 0, 400, 300});
    EXPECT_DOUBLE_EQ(doc->mVisibleMin.x, 1.0);
    EXPECT_DOUBLE_EQ(doc->mVisibleMax.x, 5.0);
    EXPECT_DOUBLE_EQ(doc->mVisibleMin.y, 2.0);
    EXPECT_DOUBLE_EQ(doc->mVisibleMax.y, 5.0);
    EXPECT_DOUBLE_EQ(doc->mVisibleCentre.x, 3.0);
    EXPECT_EQ(doc->mVisibleMax.z, 0.0);

    // From this side x is mirrored, so 1 to 5 becomes -5 to -1, and the two limits must change
    // places to keep the minimum below the maximum.
    view.mViewDirection = 1;
    doc->SetVisibleRect(view, RECT{0, 0, 400, 300});
    EXPECT_DOUBLE_EQ(doc->mVisibleMin.x, -5.0);
    EXPECT_DOUBLE_EQ(doc->mVisibleMax.x, -1.0);

    // This direction yields zeros here, and they must replace the values left from the previous
    // view.
    view.mViewDirection = 6;
    doc->SetVisibleRect(view, RECT{0, 0, 400, 300});
    EXPECT_EQ(doc->mVisibleMax.x, 0.0);
    EXPECT_EQ(doc->mVisibleCentre.y, 0.0);
}

// Fills are drawn with a black brush.
struct Surface : qvx::test::WhiteSurface {
    Surface() { dc.SelectStockObject(BLACK_BRUSH); }
};

TEST_F(DocumentServicesTest, QuadsAndSegmentsAreDrawnInTheViewDirection)
{
    auto doc = NewDoc();
    CDrawContext view;
    view.mZoom = 10.0;
    view.mViewDirection = 2;
    Surface s;
    // At zoom 10 the square covers pixels 10 to 50 both ways, so (30, 30) lies inside it and (70,
    // 70) outside.
    const WZVector3 square[4] = {WZVector3(1, 1, 0), WZVector3(5, 1, 0), WZVector3(5, 5, 0), WZVector3(1, 5, 0)};
    view.DrawQuad(&s.dc, square);
    EXPECT_TRUE(s.Dark(30, 30));
    EXPECT_FALSE(s.Dark(70, 70));

    // Far corners are kept within the range older graphics coordinates hold; the area still fills.
    Surface far;
    const WZVector3 huge[4] = {WZVector3(-1e7, -1e7, 0), WZVector3(1e7, -1e7, 0), WZVector3(1e7, 1e7, 0),
                               WZVector3(-1e7, 1e7, 0)};
    view.DrawQuad(&far.dc, huge);
    EXPECT_TRUE(far.Dark(50, 50));

    // Side view 0 shows (y, z); segments and quads share the plan mapping, logical y growing with
    // the second coordinate (this surface maps logical units to pixels one to one).
    Surface side;
    view.mViewDirection = 0;
    // With y from 1 to 5 and z at 3, the line runs from pixel 10 to 50 in row 30. Row 40 must
    // still be white, because the shifted line is expected there later.
    doc->DrawPlanSegment(view, WZVector3(0, 1, 3), WZVector3(0, 5, 3), &side.dc);
    EXPECT_TRUE(side.Dark(30, 30));
    EXPECT_FALSE(side.Dark(30, 40));
    // A thin band around height 7, which lands on rows 69 to 71. It is drawn before the pan offset
    // is set and so is not shifted.
    const WZVector3 band[4] = {WZVector3(0, 1, 6.9), WZVector3(0, 5, 6.9), WZVector3(0, 5, 7.1),
                               WZVector3(0, 1, 7.1)};
    view.DrawQuad(&side.dc, band);
    // The offset applies only while mPanOffsetSet is true. It moves the same segment down by 10
    // pixels, from row 30 to row 40.
    doc->mPanOffsetSet = true;
    doc->mPanOffset = POINT{0, 10};
    doc->DrawPlanSegment(view, WZVector3(0, 1, 3), WZVector3(0, 5, 3), &side.dc);
    EXPECT_TRUE(side.Dark(30, 40));
    EXPECT_TRUE(side.Dark(30, 70)) << "the quad lies where a segment at the same height lies";
    Surface top;
    view.mViewDirection = 2;
    doc->mPanOffsetSet = false;
    doc->DrawPlanSegment(view, WZVector3(1, 7, 0), WZVector3(5, 7, 0), &top.dc);
    EXPECT_TRUE(top.Dark(30, 70));
    EXPECT_FALSE(top.Dark(30, 30));
}

TEST_F(DocumentServicesTest, QuadsDrawTheFillAndBothOutlinesPixelForPixel)
{
    // A quad is its polygon and the open outline of the same corners, whatever the pen and mix.
    auto doc = NewDoc();
    CDrawContext view;
    view.mZoom = 10.0;
    view.mViewDirection = 2;
    const WZVector3 band[4] = {WZVector3(1.2, 1.1, 0), WZVector3(8.3, 4.6, 0), WZVector3(7.4, 6.2, 0),
                               WZVector3(0.7, 2.9, 0)};
    POINT corners[4];
    // The corners come from the same view mapping, so both surfaces work on identical integer
    // points and rounding cannot cause a difference.
    for (int i = 0; i < 4; ++i)
        corners[i] = view.WorldToPlan(band[i]);
    const LOGBRUSH lb{BS_SOLID, RGB(200, 40, 0), 0};
    const DWORD wide = PS_GEOMETRIC | PS_SOLID;
    struct Case {
        const char* name;
        HPEN pen;
    } cases[] = {
        {"round", ::CreatePen(PS_SOLID, 7, RGB(200, 40, 0))},
        {"thin dashed", ::CreatePen(PS_DASH, 1, RGB(200, 40, 0))},
        {"flat bevel", ::ExtCreatePen(wide | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, 9, &lb, 0, nullptr)},
        {"square miter", ::ExtCreatePen(wide | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 9, &lb, 0, nullptr)},
        {"round bevel", ::ExtCreatePen(wide | PS_ENDCAP_ROUND | PS_JOIN_BEVEL, 9, &lb, 0, nullptr)},
    };
    for (const Case& c : cases) {
        // XOR undoes a pixel that is painted twice, so it exposes how often each edge is drawn.
        // With the copy mode, repeated strokes would look the same as one.
        for (int rop : {R2_COPYPEN, R2_XORPEN}) {
            SCOPED_TRACE(std::string(c.name) + (rop == R2_XORPEN ? " xor" : ""));
            Surface quad, direct;
            for (CDC* dc : {&quad.dc, &direct.dc}) {
                dc->SelectObject(c.pen);
                dc->SetROP2(rop);
            }
            view.DrawQuad(&quad.dc, band);
            // Polygon fills the shape and outlines all four sides. Polyline then repeats the first
            // three without closing back to the start, so the last side is stroked only once.
            direct.dc.Polygon(corners, 4);
            direct.dc.Polyline(corners, 4);
            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 100; ++x)
                    ASSERT_EQ(quad.dc.GetPixel(x, y), direct.dc.GetPixel(x, y)) << x << "," << y;
            // A pen must not be deleted while it is selected into a device context, so the stock
            // pen is put back before the pen is released after the inner loop.
            for (CDC* dc : {&quad.dc, &direct.dc})
                dc->SelectStockObject(BLACK_PEN);
        }
        ::DeleteObject(c.pen);
    }
}

TEST_F(DocumentServicesTest, ExportedTexturesGoBesideTheDocument)
{
    auto doc = NewDoc();
    doc->SetDocumentPath((mFolder + "/yard.qvx").c_str());
    EXPECT_EQ(doc->GetDocumentPath(), CString((mFolder + "/yard.qvx").c_str()));
    doc->SetSwitch(1, 4, true);
    // The result lies in a folder named after the document without its extension. The texture's
    // own folder is dropped and its extension becomes .tga, so "textures/rock.bmp" ends up as
    // "yard/rock.tga".
    EXPECT_EQ(doc->GetExportFolder("textures/rock.bmp"), CString((mFolder + "/yard/rock.tga").c_str()));
    // The folder is remembered relative to the document, not as a full path.
    EXPECT_EQ(doc->mExportFolder, CString("yard"));
    doc->mExportFolder = "../elsewhere";
    EXPECT_EQ(doc->GetExportFolder("rock.bmp"), CString((mFolder + "/yard/rock.tga").c_str()))
        << "a folder leading outside is replaced by the document's name";
}

} // namespace

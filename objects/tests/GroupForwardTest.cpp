// How a group answers for its contents: forwarding order, walks that survive a member leaving,
// sums, minima and maxima, first/last and common answers, average colours, pairing and the
// group's own list operations.

#include "objects/FaceInterfaces.h"
#include "objects/GroupInterfaces.h"
#include "objects/MeshInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZGroup.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A member that records what reached it and answers what a test sets.
class Leaf : public WZObject, public qvx::ISmoothShading, public qvx::IMeshContents, public qvx::IPolygonFace {
public:
    explicit Leaf(int kind, std::vector<const Leaf*>* visits = nullptr) : mVisits(visits)
    {
        mKind = static_cast<BYTE>(kind);
    }
    // The new leaf gets the kind but no visit log, so copies do not write into the log of a test.
    WZObject* CreateSame() const override { return new Leaf(mKind); }

    int ExportToDwg(void*, void*, void*, void*, double) override
    {
        // The visit is noted before the leaf leaves its parent, so the log shows that the walk
        // came here even when the leaf is gone from the list afterwards.
        if (mVisits != nullptr)
            mVisits->push_back(this);
        // Removing the member from inside the call is the hard case for a walk: the list node that
        // led here disappears before the group goes on. The leaf then has no parent, and the test
        // has to delete it.
        if (mLeaveOnVisit && mParent != nullptr)
            mParent->RemoveMember(this);
        return 0;
    }
    int OffsetFrom(WZObject* other, double, int, const WZVector3*) override
    {
        mPartner = other;
        return 0;
    }
    double GetTrackLength() const override { return mTrackLength; }
    double Length3D() const override { return mLength; }
    BOOL IsLineLike() const override { return mLineLike; }
    BOOL CanBeTrack() const override { return TRUE; }
    BOOL CanTilt() const override { return mTiltable; }
    // The highest and the lowest answer are the same number, so a test sets one height per leaf
    // and sees how the group combines them.
    double GetHighestAt(const WZVector3&) const override { return mHeight; }
    double GetLowestAt(const WZVector3&) const override { return mHeight; }
    // A back colour of 0 counts as none, so black cannot be used as a back colour in these tests.
    BOOL HasBackColor() const override { return mBack != 0; }
    COLORREF GetBackColor() const override { return mBack; }
    int DeleteTrackDisplayList() override { return mTrackList; }
    // Both shading passes write into the same list. Tests tell them apart by the call they just
    // made and compare the flags received and the number of entries.
    void ComputeShading(int flag) override { mShading.push_back(flag); }
    void RefreshDerivedShape(void*, int flag) override { mShading.push_back(flag); }
    void ShareShadingWith(WZObject* other) override { mSharedWith.push_back(other); }
    BOOL IsLineOnly() const override { return mOpen; }
    void SetContourSheet(BOOL on) override { mContour = on; }
    void CollectPolygons(CObList& list, BOOL) override { list.AddTail(this); }
    BOOL ContainsPlanPoint(const WZVector3&) const override { return TRUE; }
    int GetFillStyle() const override { return mFillStyleValue; }
    BOOL UsesTexture(const WZTextureBase* texture) const override { return texture == mTexture; }
    void ReplaceTexture(WZTextureBase* from, WZTextureBase* to) override
    {
        if (mTexture == from)
            mTexture = to;
    }
    // Counts the call and leaves the sphere alone. The counters are mutable because the merges are
    // const.
    void MergeBoundingSphere(WZSphere*) const override { ++mShallowMerges; }
    void MergeBoundingSphereDeep(WZSphere*) const override { ++mDeepMerges; }

    std::vector<const Leaf*>* mVisits;
    bool mLeaveOnVisit = false;
    WZObject* mPartner = nullptr;
    double mTrackLength = 0.0;
    double mLength = 0.0;
    BOOL mLineLike = TRUE;
    BOOL mTiltable = TRUE;
    double mHeight = 0.0;
    COLORREF mBack = 0;
    int mTrackList = 0;
    std::vector<int> mShading;
    std::vector<const WZObject*> mSharedWith;
    BOOL mOpen = FALSE;
    BOOL mContour = FALSE;
    int mFillStyleValue = 0;
    WZTextureBase* mTexture = nullptr;
    mutable int mShallowMerges = 0;
    mutable int mDeepMerges = 0;
    double mPlane = 0.0;
    double GetPlaneHeightAt(const WZVector3&) const override { return mPlane; }
    // Packs both arguments into one number: (1, 0) gives 2, (0, 1) gives 1 and (1, 1) gives 3.
    void CollectForConform(BOOL flag, BOOL force, const WZObject*) override { mConform.push_back(flag * 2 + force); }
    BOOL IsPropertyEditable(int, int) const override { return mEditable; }
    void Retessellate(int value) override { mCalls.push_back("retessellate " + std::to_string(value)); }
    void CopyVertexData(WZObject*) override { mCalls.push_back("copy vertices"); }
    void UpdateLinkedValues() override { mCalls.push_back("linked values"); }
    void UpdateList(int c, int a, int b) override
    {
        // The digits are written in the order of this method's parameters. A group called with (1,
        // 2, 3) passes 3 first, which gives "list 312".
        mCalls.push_back("list " + std::to_string(c) + std::to_string(a) + std::to_string(b));
    }
    // The note goes to the object being placed, not to this surface. The cast requires that object
    // to be a Leaf.
    void PlaceOnSurface(WZObject* object) override { static_cast<Leaf*>(object)->mCalls.push_back("placed"); }
    void FlipFace() override { mCalls.push_back("flip"); }
    double GetPlanPerimeter() const override { return 1.5; }
    std::vector<std::string> mCalls;
    std::vector<int> mConform; // flag * 2 + force of each call
    BOOL mEditable = FALSE;
};

// G = { a, H = { b, c }, d } with e attached.
struct Tree {
    // Declared before the group, so it is destroyed after it and the leaves' pointers to it stay
    // valid as long as the leaves do.
    std::vector<const Leaf*> visits;
    WZGroup g;
    WZGroup* h = new WZGroup;
    Leaf* a = new Leaf(qvx::kKindLine, &visits);
    Leaf* b = new Leaf(qvx::kKindPolygon, &visits);
    Leaf* c = new Leaf(qvx::kKindPoint, &visits);
    Leaf* d = new Leaf(qvx::kKindLine, &visits);
    Leaf* e = new Leaf(qvx::kKindText, &visits);
    Tree()
    {
        g.AddMember(a);
        h->AddMember(b);
        h->AddMember(c);
        g.AddMember(h);
        g.AddMember(d);
        g.Attach(e);
    }
};

// An animation record or rolling-stock record stand-in.
struct Record : CObject {
};

// The cast relies on AddMember handing back the object it was given. The group keeps ownership;
// the pointer returned is for setting answers and reading records.
Leaf* AddLeaf(WZGroup& group, int kind)
{
    return static_cast<Leaf*>(group.AddMember(new Leaf(kind)));
}

} // namespace

TEST(GroupForward, EmptyGroupAnswersItsOwnPartOrTheSentinels)
{
    WZGroup g;
    const WZVector3 p(1.0, 2.0, 3.0);
    EXPECT_EQ(g.GetObjectSize(), static_cast<int>(sizeof(WZGroup)));
    EXPECT_EQ(g.CountObjects(), 1);
    EXPECT_EQ(g.CountPieces(), 0);
    EXPECT_FALSE(g.Coincides3D(p));
    EXPECT_FALSE(g.HasFill());
    EXPECT_FALSE(g.IsResizable());
    EXPECT_TRUE(g.CanTilt());
    EXPECT_TRUE(g.AcceptsConnection(nullptr));
    // The sentinels are the starting values of the searches. GetHighestAt looks for a minimum over
    // the members and GetLowestAt for a maximum, so without members each gives back the value it
    // started from.
    EXPECT_EQ(g.GetHighestAt(p), WZGroup::kMinimumSentinel);
    EXPECT_EQ(g.GetLowestAt(p), WZGroup::kMaximumSentinel);
    EXPECT_EQ(g.GetMinElevation(), WZGroup::kMinimumSentinel);
    EXPECT_EQ(g.GetMaxElevation(), WZGroup::kMaximumSentinel);
    EXPECT_EQ(g.GetFillColor(), WZGroup::kNoColour);
    EXPECT_EQ(g.GetBackColor(), WZGroup::kNoColour);
    EXPECT_EQ(g.DistanceSquared3D(p, FALSE), WZGroup::kNoHitDistance);
    EXPECT_DOUBLE_EQ(g.Distance3D(p, FALSE), std::sqrt(WZGroup::kNoHitDistance));
    EXPECT_EQ(g.GetStartMarker(), WZGroup::kNoStyle);
    EXPECT_EQ(g.HasStartMarkerZoom(), -1);
    EXPECT_EQ(g.GetFillStyle(), 1);
    EXPECT_EQ(g.FindFirstPoint(), nullptr);
    EXPECT_EQ(g.GetSingleTrackObject(), nullptr);
    WZVector3 crossing;
    EXPECT_EQ(g.Intersect(crossing, nullptr, FALSE), 3);
    CDrawContext view;
    EXPECT_EQ(g.BuildDisplayList(view, 0, TRUE), 0);
    g.mGroupCenter = WZVector3(4.0, 5.0, 6.0);
    WZVector3 projected;
    // Without members there is no line to project onto, and the result is the group's centre
    // whatever point was asked for.
    g.ProjectOntoLine(projected, p);
    EXPECT_EQ(WZVector3::DistanceSq(projected, g.mGroupCenter), 0.0);
}

TEST(GroupForward, ForwardVisitsMembersDepthFirstThenAttached)
{
    Tree t;
    t.g.ExportToDwg(nullptr, nullptr, nullptr, nullptr, 1.0);
    // The sub-group is walked where it stands, so b and c come between a and d. The attached text
    // comes last.
    EXPECT_EQ(t.visits, (std::vector<const Leaf*>{t.a, t.b, t.c, t.d, t.e}));

    CObList leaves;
    t.g.AppendToList(leaves); // members only, never the groups themselves
    ASSERT_EQ(leaves.GetCount(), 4);
    EXPECT_EQ(leaves.GetHead(), t.a);
    EXPECT_EQ(leaves.GetTail(), t.d);
}

TEST(GroupForward, WalkSurvivesAMemberLeavingTheList)
{
    Tree t;
    t.a->mLeaveOnVisit = true;
    t.b->mLeaveOnVisit = true;
    t.g.ExportToDwg(nullptr, nullptr, nullptr, nullptr, 1.0);
    // Both leaves that left were visited once and none after them was skipped, in the outer list
    // as well as in the nested one. The walk has to fetch the next position before it calls the
    // member.
    EXPECT_EQ(t.visits, (std::vector<const Leaf*>{t.a, t.b, t.c, t.d, t.e}));
    EXPECT_EQ(t.g.GetMemberCount(), 2);
    EXPECT_EQ(t.h->GetMemberCount(), 1);
    EXPECT_EQ(t.a->GetParent(), nullptr);
    // Both have left their groups, so no group deletes them any more.
    delete t.a;
    delete t.b;
}

TEST(GroupForward, ForgetReferenceOnANestedGroupLeavesTheWalkIntact)
{
    Tree t;
    // The call on the outer group finds c inside the sub-group and takes it out there. A later
    // walk passes b and goes straight on to d.
    EXPECT_TRUE(t.g.ForgetReference(t.c));
    EXPECT_EQ(t.h->GetMemberCount(), 1);
    t.g.ExportToDwg(nullptr, nullptr, nullptr, nullptr, 1.0);
    EXPECT_EQ(t.visits, (std::vector<const Leaf*>{t.a, t.b, t.d, t.e}));
    delete t.c;
}

TEST(GroupForward, CommonEndStyles)
{
    struct Case {
        std::vector<int> styles;
        int answer;
    };
    // 13 is "no style", -1 "members disagree".
    const Case cases[] = {{{}, 13}, {{3, 13}, 3}, {{13, 3, 3}, 3}, {{3, 4}, -1}, {{3, 3}, 3}};
    for (const Case& c : cases) {
        WZGroup g;
        AddLeaf(g, qvx::kKindPoint)->mLineLike = FALSE; // no end styles: never asked
        for (int style : c.styles)
            AddLeaf(g, qvx::kKindLine)->mEndMarker = static_cast<BYTE>(style);
        EXPECT_EQ(g.GetEndMarker(), c.answer) << testing::PrintToString(c.styles);
        EXPECT_EQ(g.CommonEndStyle(WZGroup::kNoStyle), c.answer);
    }
}

TEST(GroupForward, ThreeStateSwitches)
{
    struct Case {
        std::vector<int> states; // -1: a member group without end styles
        int answer;
    };
    // The answers are 1 for all on, 0 for all off, 2 for mixed and -1 when no member has a say. An
    // empty member group answers -1 itself and is passed over, so {1, -1} stays 1.
    const Case cases[] = {{{}, -1}, {{1, 1}, 1}, {{1, 0}, 2}, {{0, 0}, 0}, {{1, -1}, 1}, {{-1, 0}, 0}};
    for (const Case& c : cases) {
        WZGroup g;
        AddLeaf(g, qvx::kKindPoint)->mLineLike = FALSE;
        for (int state : c.states) {
            if (state < 0) {
                g.AddMember(new WZGroup);
                continue;
            }
            // The marker's zoom doubles as the switch: any test value other than 0 counts as on.
            AddLeaf(g, qvx::kKindLine)->mStartMarkerZoom = state ? 1.0f : 0.0f;
        }
        EXPECT_EQ(g.HasStartMarkerZoom(), c.answer) << testing::PrintToString(c.states);
    }
}

TEST(GroupForward, SectionalTrackCountsTrackOnlyInSubGroupsAndPartLengthOfItsPieces)
{
    WZGroup g;
    Leaf* piece = AddLeaf(g, qvx::kKindLine);
    piece->mTrackLength = 2.0;
    piece->mLength = 3.0;
    auto* sub = static_cast<WZGroup*>(g.AddMember(new WZGroup));
    Leaf* inner = AddLeaf(*sub, qvx::kKindLine);
    inner->mTrackLength = 5.0;
    inner->mLength = 7.0;

    // A plain group adds up everything: 2 of its own piece and 5 of the sub-group's. It has no
    // part length.
    EXPECT_DOUBLE_EQ(g.GetTrackLength(), 7.0);
    EXPECT_DOUBLE_EQ(g.GetPartLength(), 0.0);
    g.SetSectionalTrack(TRUE);
    // As sectional track the group no longer counts its own piece as track, which leaves the
    // sub-group's 5. The piece's 3D length, 3, becomes part length instead.
    EXPECT_DOUBLE_EQ(g.GetTrackLength(), 5.0);
    EXPECT_DOUBLE_EQ(g.GetPartLength(), 3.0);
    sub->SetSectionalTrack(TRUE);
    // With both groups sectional no track length is left, and the part length is 3 + 7 = 10.
    EXPECT_DOUBLE_EQ(g.GetTrackLength(), 0.0);
    EXPECT_DOUBLE_EQ(g.GetPartLength(), 10.0);
}

TEST(GroupForward, CountPolygonsSetsTheFewPolygonsBitFromOneToSeven)
{
    for (int count : {0, 1, 7, 8}) {
        WZGroup g;
        g.mGroupFlags3 = count == 0 ? 0x0008 : 0; // a stale bit is cleared too
        auto* sub = static_cast<WZGroup*>(g.AddMember(new WZGroup));
        AddLeaf(g, qvx::kKindLine);
        // Polygons go in turn to the sub-group and to the group, so a count of 7 puts four inside
        // and three outside. The line added above must not be counted.
        for (int i = 0; i < count; ++i)
            AddLeaf(i % 2 ? g : *sub, qvx::kKindPolygon);
        EXPECT_EQ(g.CountPolygons(), count);
        EXPECT_EQ(g.HasFewPolygons() != FALSE, count >= 1 && count <= 7) << count << " polygons";
    }
}

TEST(GroupForward, AverageColourRoundsEachByteOverContributingMembers)
{
    struct Case {
        std::vector<COLORREF> colours;
        COLORREF average;
    };
    // Each channel is averaged alone. In the third case the low bytes FE and FF give 254.5, which
    // rounds to FF, and nothing may carry over into the next channel.
    const Case cases[] = {
        {{0x000001, 0x000002}, 0x000002},             // 1.5 rounds up
        {{0x0A0B0C, 0x0B0B0B, 0x0B0B0B}, 0x0B0B0B},   // 10.67, 11, 11.33
        {{0xFF00FE, 0xFE00FF}, 0xFF00FF},             // 254.5 per channel
        {{0x123456}, 0x123456},
    };
    for (const Case& c : cases) {
        WZGroup g;
        // Its back colour is 0 as well, so it is left out of both averages. If it were counted,
        // the black would pull every result down.
        AddLeaf(g, qvx::kKindLine)->mFillColor = 0x000000; // no fill (style 0): not counted
        for (COLORREF colour : c.colours) {
            Leaf* leaf = AddLeaf(g, qvx::kKindPolygon);
            leaf->mStyle = 10;
            leaf->mFillColor = colour;
            leaf->mBack = colour;
        }
        EXPECT_EQ(g.GetFillColor(), c.average);
        EXPECT_EQ(g.GetBackColor(), c.average);
    }
}

TEST(GroupForward, OffsetFromPairsMembersThenAttachedWithThePartnersMembers)
{
    Leaf notAGroup(qvx::kKindLine);
    WZGroup g;
    Leaf* a = AddLeaf(g, qvx::kKindLine);
    Leaf* b = AddLeaf(g, qvx::kKindLine);
    auto* attached = new Leaf(qvx::kKindLine);
    g.Attach(attached);
    // A partner that is no group is refused with 5007 before any member is asked.
    EXPECT_EQ(g.OffsetFrom(&notAGroup, 1.0, 0, nullptr), 5007);
    EXPECT_EQ(a->mPartner, nullptr);

    WZGroup shortPartner;
    Leaf* p1 = AddLeaf(shortPartner, qvx::kKindLine);
    Leaf* p2 = AddLeaf(shortPartner, qvx::kKindLine);
    // Pairing goes by place in the list. The attached object is third in line after the two
    // members, so a partner with two members leaves it without one, and that is still a success.
    EXPECT_EQ(g.OffsetFrom(&shortPartner, 1.0, 0, nullptr), 0);
    EXPECT_EQ(a->mPartner, p1);
    EXPECT_EQ(b->mPartner, p2);
    EXPECT_EQ(attached->mPartner, nullptr); // the partner ran out

    Leaf* p3 = AddLeaf(shortPartner, qvx::kKindLine);
    EXPECT_EQ(g.OffsetFrom(&shortPartner, 1.0, 0, nullptr), 0);
    // The partner's third member now meets the attached object, and the answer for the two members
    // is set again as before.
    EXPECT_EQ(attached->mPartner, p3);
}

TEST(GroupForward, MinimumMaximumAndAllIncludeAttachedObjects)
{
    Tree t;
    t.a->mHeight = 2.0;
    t.b->mHeight = -1.0;
    t.e->mHeight = 9.0;
    t.c->mHeight = t.d->mHeight = 0.5;
    const WZVector3 p;
    // The minimum of 2, -1, 0.5, 0.5 and 9 comes from b inside the sub-group, and the maximum from
    // the attached text. Both must be reached for these results.
    EXPECT_EQ(t.g.GetHighestAt(p), -1.0);
    EXPECT_EQ(t.g.GetLowestAt(p), 9.0);
    EXPECT_TRUE(t.g.CanTilt());
    // One refusal is enough, and it may come from an attached object.
    t.e->mTiltable = FALSE;
    EXPECT_FALSE(t.g.CanTilt());
}

TEST(GroupForward, StoreThenForwardReachesMembersAndAttached)
{
    IDocumentModel doc; // outlives the objects, which leave its lists when deleted
    Tree t;
    t.g.SetColor(0x123456);
    for (const WZObject* o : std::vector<const WZObject*>{&t.g, t.h, t.a, t.c, t.e})
        EXPECT_EQ(o->GetColor(), 0x123456u);

    t.g.SetGroupSwitchB(TRUE);
    EXPECT_TRUE(t.g.GetGroupSwitchB());
    EXPECT_TRUE(t.h->GetGroupSwitchB());

    t.g.SetHighlighted(TRUE);
    EXPECT_TRUE(t.g.IsTemporarilyHighlighted());
    EXPECT_TRUE(t.c->IsDragging());
    EXPECT_TRUE(t.e->IsDragging());

    WZLayer first;
    WZLayer second;
    t.g.SetLayer(&first, TRUE);
    EXPECT_EQ(t.e->GetLayer(), &first);
    // With FALSE just the group itself changes layer, and the call returns the layer it was on
    // before. Members and attached objects stay on the first one.
    EXPECT_EQ(t.g.SetLayer(&second, FALSE), &first);
    EXPECT_EQ(t.b->GetLayer(), &first);
    EXPECT_FALSE(t.g.IsOnLayer(&first));
    t.g.SetLayer(&first, TRUE);
    EXPECT_TRUE(t.g.IsOnLayer(&first));
    t.e->SetLayer(&second, FALSE);
    // The group itself is on the layer, but one attached object elsewhere turns the answer to no.
    EXPECT_FALSE(t.g.IsOnLayer(&first));

    t.g.SetDocument(&doc, 0x100); // low byte clear: the group alone
    EXPECT_EQ(t.a->GetDocument(), nullptr);
    t.g.SetDocument(&doc, 1);
    EXPECT_EQ(t.b->GetDocument(), &doc);
    EXPECT_EQ(t.e->GetDocument(), nullptr); // attached objects are not members
}

TEST(GroupForward, SelectionMarkStoresListsAndForwardsOnlyWhenAsked)
{
    IDocumentModel doc;
    Tree t;
    t.g.SetDocument(&doc, 1);
    // The arguments are the mark, whether members take it too, and whether the document's
    // selection list is updated. Here the group is marked and listed and its members are left
    // alone.
    t.g.SetSelectionMark(TRUE, FALSE, TRUE);
    EXPECT_TRUE(t.g.IsSelected());
    EXPECT_EQ(doc.mSelection.GetCount(), 1);
    EXPECT_FALSE(t.a->IsSelected());
    // Clears the marks but leaves the list with its entry, so mark and list can disagree until a
    // call with the third argument brings them together.
    t.g.SetSelectionMark(FALSE, TRUE, FALSE);
    EXPECT_FALSE(t.a->IsSelected());
    EXPECT_EQ(doc.mSelection.GetCount(), 1); // the list is left alone without the third argument
    t.g.SetSelectionMark(FALSE, FALSE, TRUE);
    EXPECT_EQ(doc.mSelection.GetCount(), 0);

    t.c->SetSelectionMark(TRUE, FALSE, FALSE);
    // The mark travels upwards through every parent, from c to the sub-group and on to the outer
    // group.
    EXPECT_TRUE(t.h->IsSelected()); // a marked member marks its group
    EXPECT_TRUE(t.g.IsSelected());
}

TEST(GroupForward, ReplaceColorChangesMarkedObjectsWhoseColourMatches)
{
    Tree t;
    for (Leaf* leaf : {t.a, t.b, t.c, t.e})
        leaf->SetColor(0x0000FF);
    t.b->mStyle = 10;
    t.b->mFillColor = 0x0000FF;
    t.a->SetSelectionMark(TRUE, FALSE, FALSE);
    // The sub-group is marked as well as the leaf inside it. Its other leaf, c, has the matching
    // colour but no mark of its own and must keep it.
    t.h->SetSelectionMark(TRUE, FALSE, FALSE);
    t.b->SetSelectionMark(TRUE, FALSE, FALSE);
    t.g.ReplaceColor(0x0000FF, 0x00FF00, TRUE, TRUE, FALSE);
    EXPECT_EQ(t.a->GetColor(), 0x00FF00u);
    EXPECT_EQ(t.b->GetColor(), 0x00FF00u);
    EXPECT_EQ(t.b->GetFillColor(), 0x00FF00u);
    EXPECT_EQ(t.c->GetColor(), 0x0000FFu); // not marked
    EXPECT_EQ(t.e->GetColor(), 0x0000FFu);
}

TEST(GroupForward, FirstLastAndSingleAnswers)
{
    Tree t;
    EXPECT_EQ(t.g.FindFirstPoint(), nullptr); // the point is inside the sub-group
    EXPECT_EQ(t.h->FindFirstPoint(), t.c);
    EXPECT_EQ(t.g.FindFirstTrackObject(), nullptr);
    EXPECT_FALSE(t.g.UpdateContainsTrack());

    t.d->SetTrack(TRUE, FALSE);
    t.d->SetThirdRail(TRUE);
    t.b->SetTrack(TRUE, FALSE);
    // The search goes depth first, so b inside the sub-group is found before d, although d is a
    // direct member.
    EXPECT_EQ(t.g.FindFirstTrackObject(), t.b);
    EXPECT_EQ(t.g.CountTrackObjects(), 2);
    EXPECT_EQ(t.g.GetSingleTrackObject(), t.d); // the sub-group is no track object itself
    EXPECT_TRUE(t.g.HasThirdRail());
    EXPECT_TRUE(t.g.UpdateContainsTrack());
    // UpdateContainsTrack stores its answer, and ContainsTrack reads it back. The sub-group's own
    // answer is brought up to date by the same call.
    EXPECT_EQ(t.g.ContainsTrack(), 1);
    EXPECT_EQ(t.h->ContainsTrack(), 1);

    WZLayer layer;
    t.e->SetTrack(TRUE, FALSE);
    t.e->SetLayer(&layer, FALSE);
    // The members b and d are track objects too but are not on this layer. The match is the
    // attached object, so attached objects are searched as well.
    EXPECT_EQ(t.g.FindTrackObjectOnLayer(&layer), t.e);
}

TEST(GroupForward, ReleaseTrackDisplayListAnswersForMembersWhenTheGroupHasNoList)
{
    Tree t;
    EXPECT_EQ(t.g.DeleteTrackDisplayList(), 0);
    // The list is reported by a leaf inside the sub-group, so the answer has to come up through
    // both groups.
    t.c->mTrackList = 1;
    EXPECT_EQ(t.g.DeleteTrackDisplayList(), 1);
    Record record;
    t.g.mRollingStock = &record; // a rolling-stock car keeps its lists
    EXPECT_EQ(t.g.DeleteTrackDisplayList(), 0);
    // The record is a local declared after the tree and dies before it, so the pointer is cleared
    // before the group's destructor could meet it.
    t.g.mRollingStock = nullptr;
}

TEST(GroupForward, NumbersCollectMembersBeforeTheGroup)
{
    Tree t;
    t.g.mNumber = 1;
    t.a->mNumber = 2;
    t.c->mNumber = 3;
    // The count covers the three groups and leaves below: g, a, h, b, c and d make 6. The attached
    // text is not counted.
    std::vector<WZObject*> objects(t.g.CountObjects());
    std::vector<int> numbers(objects.size());
    WZObject** o = objects.data();
    int* n = numbers.data();
    // Both pointers are passed by reference and moved on past what was written. Objects whose
    // number is 0 take no place, so three entries are filled and the rest stay 0.
    t.g.CollectObjectNumbers(o, n);
    ASSERT_EQ(n - numbers.data(), 3);
    EXPECT_EQ(numbers, (std::vector<int>{2, 3, 1, 0, 0, 0}));
    EXPECT_EQ(objects[2], &t.g);
}

TEST(GroupForward, ListOperations)
{
    Tree t;
    // The origin lives on the stack, so a group that took it in would end up owning an object it
    // must not delete.
    WZPoint origin;
    origin.mKind = qvx::kKindOrigin;
    auto* extra = new Leaf(qvx::kKindLine);
    CObList list;
    list.AddTail(extra);
    list.AddTail(&origin);
    t.g.AddMembers(list);
    // Three members and the extra line make 4. The origin in the same list is passed over and gets
    // no parent.
    EXPECT_EQ(t.g.GetMemberCount(), 4);
    EXPECT_EQ(extra->GetParent(), &t.g);
    EXPECT_EQ(origin.GetParent(), nullptr);

    t.g.Attach(&origin); // origins are never attached
    EXPECT_FALSE(t.g.IsAttached(&origin));
    EXPECT_TRUE(t.g.IsAttached(t.e));

    t.g.RemoveMembers(list);
    EXPECT_EQ(t.g.GetMemberCount(), 3);
    EXPECT_EQ(extra->GetParent(), nullptr);
    // Removing an object that is not a member changes nothing and answers 0.
    EXPECT_EQ(t.g.RemoveMember(extra), 0);
    delete extra;

    std::vector<WZObject*> walked;
    POSITION pos = t.g.GetFirstMemberPosition();
    // The position moves on with each call, and the walk ends at the first null. The sub-group
    // comes back as one member and is not opened.
    while (WZObject* member = t.g.GetNextMember(pos))
        walked.push_back(member);
    EXPECT_EQ(walked, (std::vector<WZObject*>{t.a, t.h, t.d}));

    EXPECT_TRUE(t.g.HasSpecialMember()); // the attached text
    EXPECT_TRUE(t.g.ContainsPolygon());
    EXPECT_FALSE(t.g.ContainsMesh());
}

TEST(GroupForward, ContainsItemFindsAnimationRecordsOfSubGroups)
{
    Tree t;
    Record record;
    EXPECT_FALSE(t.g.ContainsItem(&record));
    t.h->mAnimations = new CObList(10);
    t.h->mAnimations->AddTail(new Record);
    t.h->mAnimations->AddTail(&record);
    EXPECT_TRUE(t.g.ContainsItem(&record));
    // This record is a local, while the one added before it was allocated and stays with the list.
    // The local one is taken out before the tree is destroyed.
    t.h->mAnimations->RemoveTail();

    CObList groups;
    // Collects the groups that hold animation records, so the sub-group is listed and the outer
    // group, which has none, is not.
    t.g.CollectGroupsWithAnimation(groups);
    ASSERT_EQ(groups.GetCount(), 1);
    EXPECT_EQ(groups.GetHead(), t.h);
}

TEST(GroupForward, ShadingPassesStopAtAGroupWhoseShadingIsComputed)
{
    Tree t;
    t.g.SetGroupSwitchB(TRUE); // smooth shading
    // Has to come second, because the call on the outer group passes its switch on to the
    // sub-group.
    t.h->SetGroupSwitchB(FALSE);
    t.g.RefreshDerivedShape(nullptr, 0);
    EXPECT_EQ(t.a->mShading, std::vector<int>{1}); // the group's smooth bit reaches its own members
    EXPECT_EQ(t.b->mShading, std::vector<int>{0}); // the sub-group got 0 unchanged and is not smooth
    EXPECT_EQ(t.e->mShading, std::vector<int>{1});

    t.a->mShading.clear();
    // The first computation marks the groups as computed. The two calls after it, of either pass,
    // then stop at the outer group, which is why the leaf still has a single entry.
    t.g.ComputeShading(0);
    EXPECT_EQ(t.a->mShading, std::vector<int>{1});
    EXPECT_TRUE(t.g.IsShadingComputed());
    EXPECT_TRUE(t.h->IsShadingComputed());
    t.g.ComputeShading(0);
    t.g.RefreshDerivedShape(nullptr, 1);
    EXPECT_EQ(t.a->mShading.size(), 1u);

    // Clearing the mark reaches the sub-group too; if it stayed computed there, the next pass
    // would stop at it. After this the computation runs once more and adds the second entry.
    t.g.SetShadingComputed(FALSE);
    EXPECT_FALSE(t.h->IsShadingComputed());
    t.g.ComputeShading(0);
    EXPECT_EQ(t.a->mShading.size(), 2u);
}

TEST(GroupForward, FacesShadeAcrossSubgroupsOnlyWithIncludeSubgroups)
{
    // G = { a, H = { b, c } }, all polygons; x lies outside.
    struct Case {
        bool includeSubgroups;
        const char* from;
        const char* reached; // the polygons but the giving one that took its normals
    };
    // Without the switch a giver reaches just the polygons directly in its own group: from b that
    // is c, and from a nothing. With the switch the whole tree takes part. A giver outside the
    // group reaches all three either way.
    const Case cases[] = {
        {false, "a", ""}, {true, "a", "bc"}, {false, "b", "c"}, {true, "b", "ac"}, {false, "x", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.includeSubgroups ? " with" : " without"));
        WZGroup g;
        auto* h = new WZGroup;
        Leaf* a = AddLeaf(g, qvx::kKindPolygon);
        Leaf* b = AddLeaf(*h, qvx::kKindPolygon);
        Leaf* d = AddLeaf(*h, qvx::kKindPolygon);
        g.AddMember(h);
        Leaf x(qvx::kKindPolygon);
        // Set after the sub-group was added, because the call hands the switch on to member
        // groups, as the next line checks.
        g.SetGroupSwitchC(c.includeSubgroups);
        EXPECT_EQ(h->GetGroupSwitchC(), c.includeSubgroups ? TRUE : FALSE);
        const std::pair<char, Leaf*> named[] = {{'a', a}, {'b', b}, {'c', d}, {'x', &x}};
        Leaf* giver = nullptr;
        for (const auto& [name, leaf] : named)
            giver = name == c.from[0] ? leaf : giver;
        g.ShareShadingWith(giver);
        std::string reached;
        for (const auto& [name, leaf] : named) {
            // The giver is left out of the result, so the strings name the other polygons in the
            // order of the table above.
            if (leaf != giver && !leaf->mSharedWith.empty())
                reached += name;
        }
        EXPECT_EQ(reached, c.reached);
    }
}

TEST(GroupForward, SelectiveWalksChooseByKind)
{
    Tree t;
    Leaf* open = AddLeaf(t.g, qvx::kKindPolygon);
    open->mOpen = TRUE;
    CObList polygons;
    t.g.CollectPolygons(polygons, FALSE);
    EXPECT_EQ(polygons.GetCount(), 1); // sub-groups only when asked
    // The list is not emptied in between. The second call adds the open polygon again together
    // with b from the sub-group, so 1 becomes 3.
    t.g.CollectPolygons(polygons, TRUE);
    EXPECT_EQ(polygons.GetCount(), 3);

    CObList flagged;
    t.g.CollectFlaggedPolygons(flagged);
    ASSERT_EQ(flagged.GetCount(), 1);
    EXPECT_EQ(flagged.GetHead(), open);

    const WZVector3 p;
    EXPECT_FALSE(t.g.CoversPoint(p));
    t.g.SetContourSheet(TRUE);
    EXPECT_TRUE(t.g.IsContourSheet());
    EXPECT_TRUE(t.h->IsContourSheet());
    EXPECT_TRUE(t.b->mContour);
    EXPECT_FALSE(open->mContour); // open polygons are no sheet
    EXPECT_FALSE(t.a->mContour);  // nor are lines
    // Leaves say yes to any point, so the answer depends on which of them are part of a contour
    // sheet. Here it comes from b, and before the switch was set there was none.
    EXPECT_TRUE(t.g.CoversPoint(p));

    auto* attachedGroup = new WZGroup;
    t.g.Attach(attachedGroup);
    t.g.SetOffsetPolygons(TRUE);
    EXPECT_TRUE(t.h->GetOffsetPolygons());
    EXPECT_TRUE(attachedGroup->GetOffsetPolygons());
}

TEST(GroupForward, LastAnswersComeFromTheLastQualifyingMember)
{
    WZGroup g;
    // Without a member that has a fill the answer is 1. After that the last filled member decides:
    // 3 from the first polygon, then 2 from the second.
    EXPECT_EQ(g.GetFillStyle(), 1);
    Leaf* first = AddLeaf(g, qvx::kKindPolygon);
    first->mStyle = 10;
    first->mFillStyleValue = 3;
    AddLeaf(g, qvx::kKindLine)->mFillStyleValue = 4; // no fill: not asked
    EXPECT_EQ(g.GetFillStyle(), 3);
    Leaf* second = AddLeaf(g, qvx::kKindPolygon);
    second->mStyle = 12;
    second->mFillStyleValue = 2;
    EXPECT_EQ(g.GetFillStyle(), 2);
}

TEST(GroupForward, TexturesOfTheGroupAndItsMembers)
{
    Tree t;
    // These are made-up addresses for two textures. They may be compared and stored but must not
    // be read through.
    auto* stone = reinterpret_cast<WZTextureBase*>(0x1000);
    auto* brick = reinterpret_cast<WZTextureBase*>(0x2000);
    EXPECT_FALSE(t.g.UsesTexture(stone));
    t.e->mTexture = stone;
    EXPECT_TRUE(t.g.UsesTexture(stone));
    t.g.SetGroupTexture(stone);
    // Both the group's own texture and that of the attached object are replaced, so after this
    // nothing uses the first one.
    t.g.ReplaceTexture(stone, brick);
    EXPECT_EQ(t.g.GetGroupTexture(), brick);
    EXPECT_EQ(t.e->mTexture, brick);
    EXPECT_FALSE(t.g.UsesTexture(stone));
}

// A document that answers the values groups read of it.
class GroupValuesDoc : public IDocumentModel {
public:
    WZGroup* GetAnimatingGroup() const override { return nullptr; }
    double GetPickTolerance(bool) const override { return 0.1; }
    bool AreTextsPickable() const override { return true; }
    double GetDocumentRadius() const override { return radius; }
    bool AreCirclesSpecial() const override { return circles; }
    double radius = 0.0;
    bool circles = false;
};

TEST(GroupForward, DeepSphereMergeDescendsOnlyIntoSmallSubGroups)
{
    Tree t;
    GroupValuesDoc doc;
    t.g.mDoc = &doc;
    WZSphere sphere;
    // With no sphere to merge into, the call returns before it reaches a member.
    t.g.MergeBoundingSphereDeep(nullptr);
    EXPECT_EQ(t.a->mShallowMerges + t.a->mDeepMerges, 0);

    t.h->mEnd = WZVector3(1.0, 0.0, 0.0); // squared size 1
    doc.radius = 8.0;
    t.g.MergeBoundingSphereDeep(&sphere);
    EXPECT_EQ(t.a->mShallowMerges, 1);
    EXPECT_EQ(t.b->mShallowMerges, 1); // reached through the small sub-group
    EXPECT_EQ(t.e->mDeepMerges, 1);    // attached objects always merge deep

    doc.radius = 4.0;
    // The sub-group's squared size is still 1, but at document radius 4 it no longer counts as
    // small. Its contents are not visited again, so the count of b stays at 1.
    t.g.MergeBoundingSphereDeep(&sphere);
    EXPECT_EQ(t.b->mShallowMerges, 1); // the sub-group merged its own sphere instead
    // The document was declared after the tree and is destroyed first, so the group must let go of
    // it here.
    t.g.mDoc = nullptr;
}

TEST(GroupForward, SpecialMembersIncludeCirclesOnlyWhileTheDocumentSwitchIsOn)
{
    GroupValuesDoc doc;
    WZGroup g;
    g.mDoc = &doc;
    auto* sub = static_cast<WZGroup*>(g.AddMember(new WZGroup));
    AddLeaf(*sub, qvx::kKindCircle);
    Leaf* line = AddLeaf(g, qvx::kKindLine);
    EXPECT_FALSE(g.HasSpecialMember());
    doc.circles = true;
    EXPECT_TRUE(g.HasSpecialMember()); // the switch of the asking group's document reaches sub-groups
    doc.circles = false;
    EXPECT_FALSE(g.HasSpecialMember());
    // A line that shows its length is special by itself, with the document's switch off.
    line->SetShowLength(TRUE);
    EXPECT_TRUE(g.HasSpecialMember());
    g.mDoc = nullptr;
}

TEST(GroupForward, PropertyLengthsSkipRowsWithoutALength)
{
    IDocumentModel doc;
    WZGroup g;
    for (int row : {0, 1, 11, 2, 12}) {
        const double before = g.GetKindPropertyValue(row);
        g.SetKindPropertyValue(row, "2.5", &doc);
        // Rows 0, 1 and 11 hold no length and must keep what they answered before. Rows 2 and 12
        // take the text and give it back as a number.
        const bool stored = row != 0 && row != 1 && row != 11;
        EXPECT_EQ(g.GetKindPropertyValue(row), stored ? 2.5 : before) << "row " << row;
    }
}

TEST(GroupForward, AssignmentCopiesMembers)
{
    Tree t;
    WZGroup copy;
    copy = t.g;
    EXPECT_EQ(copy.GetMemberCount(), 3);
    EXPECT_EQ(copy.CountObjects(), t.g.CountObjects());
    // The copy has objects of its own. Two groups sharing one member would both delete it.
    EXPECT_NE(copy.Members().GetHead(), t.g.Members().GetHead());
}

TEST(GroupForward, PlantsAndSpritesGoOntoTheSurfaceGroup)
{
    WZGroup surface;
    AddLeaf(surface, qvx::kKindPolygon)->mPlane = 2.0;

    WZGroup g;
    Leaf* plant = AddLeaf(g, qvx::kKindFractalPlant);
    auto* sub = static_cast<WZGroup*>(g.AddMember(new WZGroup));
    Leaf* sprite = AddLeaf(*sub, qvx::kKindSprite);
    Leaf* line = AddLeaf(g, qvx::kKindLine);
    // Plants and sprites are moved to the height that the surface's polygon gives, 2.0, also
    // inside sub-groups. The line is no plant and stays at 0.
    g.SetPlantsOnSurface(&surface);
    EXPECT_EQ(plant->GetMinElevation(), 2.0);
    EXPECT_EQ(sprite->GetMinElevation(), 2.0);
    EXPECT_EQ(line->GetMinElevation(), 0.0);
}

TEST(GroupForward, ConformCollectionPassesTheConnectedFlagOn)
{
    IDocumentModel doc;
    WZLayer layer;
    Tree t;
    t.g.SetDocument(&doc, 1);
    t.g.mStart = WZVector3(0.0, 0.0, 0.0);
    t.g.mEnd = WZVector3(1.0, 0.0, 0.0);
    t.g.SetTrack(TRUE, FALSE);

    t.g.CollectForConform(TRUE, FALSE, nullptr);
    EXPECT_EQ(t.a->mConform, std::vector<int>{2}); // not connected: members get (1, 0)
    EXPECT_EQ(t.e->mConform, std::vector<int>{2});
    t.g.CollectForConform(FALSE, TRUE, nullptr);
    EXPECT_EQ(t.a->mConform, (std::vector<int>{2, 1})); // forced: members only, unchanged
    EXPECT_EQ(t.e->mConform, std::vector<int>{2});

    // Sets the bit that marks the group as connected, which changes who registers: the group
    // itself goes into the document's list and the members are not asked.
    t.g.mGroupFlags |= 0x4000;
    t.g.CollectForConform(TRUE, FALSE, nullptr);
    EXPECT_EQ(t.a->mConform.size(), 2u); // connected: the group registers itself
    EXPECT_EQ(doc.mConformList.GetCount(), 1);
    t.g.SetSectionalTrack(TRUE);
    t.g.CollectForConform(TRUE, FALSE, nullptr);
    // The third entry is (1, 1): being connected no longer keeps the call from the members, and
    // they receive that state as the second argument.
    EXPECT_EQ(t.a->mConform.back(), 3); // sectional track: always the members, with the flag passed

    layer.mVisible = 0;
    t.g.SetLayer(&layer, FALSE);
    t.g.CollectForConform(TRUE, TRUE, nullptr);
    EXPECT_EQ(t.a->mConform.size(), 3u); // hidden top-level group: nothing
    // The list holds a pointer to the group, which is destroyed before the document, so it is
    // emptied while that pointer is still valid.
    doc.mConformList.RemoveAll();
}

TEST(GroupForward, SectionalTrackLetsItsOnlyTrackPieceAnswerEditability)
{
    WZGroup g;
    Leaf* piece = AddLeaf(g, qvx::kKindLine);
    piece->mEditable = TRUE;
    // A plain group decides by itself and allows just rows 1 and 12, although its piece would say
    // yes to every row.
    for (int row : {0, 1, 2, 11, 12})
        EXPECT_EQ(g.IsPropertyEditable(row, 0), row == 1 || row == 12) << "row " << row;
    g.SetSectionalTrack(TRUE);
    EXPECT_FALSE(g.IsPropertyEditable(2, 0)); // the piece is no track object yet
    piece->SetTrack(TRUE, FALSE);
    // Once the piece is a track object, the sectional group passes the question for row 2 on to
    // it. Row 0 stays closed even then.
    EXPECT_TRUE(g.IsPropertyEditable(2, 0));
    EXPECT_FALSE(g.IsPropertyEditable(0, 0));
}

TEST(GroupForward, CollectingAnimationsAndCars)
{
    Tree t;
    // The two lists are separate. CollectAnimations gathers the records in mAnimations, here the
    // sub-group's, while CollectAnimatedGroups looks at mAnimationData, which just the outer group
    // has.
    t.h->mAnimations = new CObList(10);
    t.h->mAnimations->AddTail(new Record);
    t.g.mAnimationData = new CObList(10);
    t.g.mAnimationData->AddTail(new Record);
    CObList animations;
    t.g.CollectAnimations(animations);
    ASSERT_EQ(animations.GetCount(), 1);
    EXPECT_EQ(animations.GetHead(), t.h->mAnimations->GetHead());
    CObList animated;
    t.g.CollectAnimatedGroups(animated);
    ASSERT_EQ(animated.GetCount(), 1);
    EXPECT_EQ(animated.GetHead(), &t.g);

    CObList cars;
    t.h->mGroupFlags |= 0x0004;
    t.h->mRollingStock = new Record;
    t.g.CollectRollingStock(cars);
    EXPECT_EQ(cars.GetCount(), 0); // members are not asked
    // The group answers for itself: it counts as a car through its flag and its rolling-stock
    // record. Asking the parent does not reach it.
    t.h->CollectRollingStock(cars);
    EXPECT_EQ(cars.GetCount(), 1);
    t.h->SetTruck(TRUE); // a truck is no car
    t.h->CollectRollingStock(cars);
    EXPECT_EQ(cars.GetCount(), 1);
}

TEST(GroupForward, KindSelectedWalksReachOnlyTheirKinds)
{
    WZGroup g;
    Leaf* polygon = AddLeaf(g, qvx::kKindPolygon);
    Leaf* mesh = AddLeaf(g, qvx::kKindMesh);
    Leaf* text = AddLeaf(g, qvx::kKindText);
    Leaf* plant = AddLeaf(g, qvx::kKindFractalPlant);
    Leaf* line = AddLeaf(g, qvx::kKindLine);
    auto* sub = static_cast<WZGroup*>(g.AddMember(new WZGroup));
    Leaf* innerPolygon = AddLeaf(*sub, qvx::kKindPolygon);

    g.RetessellatePolygons(4);
    g.MatchPolygonVertices(nullptr);
    g.UpdateLinkedTexts();
    g.UpdateMeshLists(1, 2, 3);
    // The mesh passed in does the placing and writes "placed" into each plant it gets, so the
    // mesh's own log shows nothing of this call.
    g.SetPlantsOnMesh(mesh);
    g.FlipFace();
    EXPECT_EQ(polygon->mCalls, (std::vector<std::string>{"retessellate 4", "copy vertices", "flip"}));
    EXPECT_EQ(innerPolygon->mCalls, polygon->mCalls);
    EXPECT_EQ(mesh->mCalls, (std::vector<std::string>{"list 312", "flip"}));
    EXPECT_EQ(text->mCalls, std::vector<std::string>{"linked values"});
    EXPECT_EQ(plant->mCalls, std::vector<std::string>{"placed"});
    EXPECT_TRUE(line->mCalls.empty());
    // The polygon in the group and the one in the sub-group add 1.5 each. The other kinds add
    // nothing.
    EXPECT_DOUBLE_EQ(g.TotalPolygonPerimeter(), 3.0);
}

namespace {

// An object of a kind that would answer, without the capability interfaces.
class Bare : public WZObject {
public:
    // Sets the kind and nothing else. A group that went by the kind alone and cast the object to
    // an interface would fail on it.
    explicit Bare(int kind) { mKind = static_cast<BYTE>(kind); }
};

} // namespace

TEST(GroupForward, MembersWithoutACapabilityTakeTheNeutralAnswer)
{
    WZGroup g;
    g.AddMember(new Bare(qvx::kKindPolygon));
    WZObject* mesh = g.AddMember(new Bare(qvx::kKindMesh));
    Leaf* polygon = AddLeaf(g, qvx::kKindPolygon);
    Leaf* plant = AddLeaf(g, qvx::kKindFractalPlant);
    g.SetGroupSwitchB(TRUE); // smooth shading

    g.RetessellatePolygons(4);
    g.UpdateMeshLists(1, 2, 3);
    g.SetPlantsOnMesh(mesh);
    g.FlipFace();
    g.ComputeShading(0);
    // The bare polygon stands before this one in the list, so it must be passed over without
    // ending the walk.
    EXPECT_EQ(polygon->mCalls, (std::vector<std::string>{"retessellate 4", "flip"})); // the walk goes on
    EXPECT_EQ(polygon->mShading, std::vector<int>{1});
    EXPECT_TRUE(plant->mCalls.empty()); // a mesh without a surface places nothing
    EXPECT_DOUBLE_EQ(g.TotalPolygonPerimeter(), 1.5);
    EXPECT_EQ(g.CountElements(), 0);
    EXPECT_EQ(g.FindMeshCovering(WZVector3()), nullptr);
    CObList found;
    g.CollectWater(found);
    g.CollectAnimations(found);
    g.CollectMeshes(found);
    EXPECT_EQ(found.GetCount(), 0);
}

namespace {

// A rolling-stock record with a car body; the body belongs to the test.
struct CarRecord : CObject, IGroupRecord {
    explicit CarRecord(WZGroup* body) : mBody(body) {}
    void CopyRecord(const CObject&) override {}
    int WriteRecordState(ByteBuffer&) const override { return 1; }
    // Gives the position back unmoved, so the record reads no bytes of its own.
    const BYTE* ReadRecordState(const BYTE* pos, const BYTE*) override { return pos; }
    WZGroup* CarBody() const override { return mBody; }
    WZGroup* mBody;
};

} // namespace

TEST(GroupForward, ACarsBodyTakesTheShadingPassesFirstOrAlone)
{
    // Declared before the tree, so the body outlives the car whose record points to it.
    WZGroup body;
    Leaf* panel = AddLeaf(body, qvx::kKindPolygon);
    Tree t;
    t.g.mRollingStock = new CarRecord(&body);

    t.g.ComputeShading(0);
    EXPECT_EQ(panel->mShading.size(), 1u);
    // The pass goes to the body first, and the car's own members still get it afterwards.
    EXPECT_EQ(t.a->mShading.size(), 1u); // and then the car itself
    EXPECT_TRUE(body.IsShadingComputed());
    t.g.SetShadingComputed(FALSE); // reaches members and attached objects, not the body
    t.g.RefreshDerivedShape(nullptr, 0);
    // The body is still marked as computed and stops the pass, while the car's members, whose mark
    // was cleared, take it a second time.
    EXPECT_EQ(panel->mShading.size(), 1u);
    EXPECT_EQ(t.a->mShading.size(), 2u);
    // The body keeps a mark of its own, so it has to be cleared separately before its panel is
    // shaded again.
    body.SetShadingComputed(FALSE);
    t.g.RefreshDerivedShape(nullptr, 0);
    EXPECT_EQ(panel->mShading.size(), 2u);
}

TEST(GroupForward, TheSectionMarkReachesEveryMemberButNotTheAttached)
{
    Tree t;
    t.g.SetFlagBit6(TRUE);
    for (const WZObject* o : std::vector<const WZObject*>{&t.g, t.a, t.h, t.b, t.c, t.d})
        EXPECT_TRUE(o->IsSectionLine());
    // The attached text is not part of the section, so a walk that also covered attached objects
    // would be wrong for this mark.
    EXPECT_FALSE(t.e->IsSectionLine());
    t.g.SetFlagBit6(FALSE);
    for (const WZObject* o : std::vector<const WZObject*>{&t.g, t.a, t.h, t.b, t.c, t.d})
        EXPECT_FALSE(o->IsSectionLine());
}

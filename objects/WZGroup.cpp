/*
 * Holds a tree of drawable objects and treats it as one object. A group owns its members, a second
 * list of attached objects and optional animation and rolling stock records, and DeleteContents
 * frees them together. AddMember gives each object it takes a parent link; WorldMatrix and
 * GetTopParent climb those links, while searches, cost and stale marks walk down the lists.
 * CopyGroup does the work for the copy constructor, CopyFrom and CreateSameWithout, and empties
 * the target before filling it. Serialising, transforms and most geometric queries pass the group
 * on to functions in qvx.
 */
#include "objects/WZGroup.h"

#include "objects/ObjectListSerial.h"
#include "objects/WZGroupFile.h"
#include "objects/WZGroupOps.h"
#include "objects/WZGroupRecord.h"
#include "objects/WZGroupWalk.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>

// MFC uses this to create a group by class name while loading, through the default constructor.
// CopyGroup also relies on the runtime class to tell a plain group from a derived one.
IMPLEMENT_SERIAL(WZGroup, CObject, 1)

namespace {

// Deletes the objects before the list, because a CObList does not own what it points to. The
// caller's pointer is reset, so a second call on the same list does nothing.
void DeleteList(CObList*& list)
{
    if (list == nullptr)
        return;
    while (!list->IsEmpty())
        delete list->RemoveHead();
    delete list;
    list = nullptr;
}

// One piece for the given list of pieces: none, the one, or a new group holding them.
WZObject* WrapPieces(CObList& pieces, IDocumentModel* doc)
{
    // The result belongs to the caller, and the list is empty afterwards, so a local list can
    // simply go out of scope. One piece comes back unwrapped; three pieces come back as one new
    // group with three members.
    if (pieces.IsEmpty())
        return nullptr;
    if (pieces.GetCount() == 1)
        return static_cast<WZObject*>(pieces.RemoveHead());
    WZGroup* group = new WZGroup(doc);
    // Taking from the head and adding at the tail keeps the pieces in their order.
    while (!pieces.IsEmpty())
        group->AddMember(static_cast<WZObject*>(pieces.RemoveHead()));
    // The bounds depend on the members, so they are refreshed once all are in.
    group->RefreshPlanBounds();
    return group;
}

} // namespace

void WZGroup::InitGroup()
{
    mKind = qvx::kKindGroup;
    mFlags |= qvx::kFlagBit14;
}

WZGroup::WZGroup(IDocumentModel* doc) : WZObject(doc)
{
    InitGroup();
    // Cleared after the base constructor has run, so the bit is off whatever the base put there.
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTunnel);
    TakeDocumentSymbol(doc);
}

WZGroup::WZGroup() : WZObject()
{
    InitGroup();
}

// Starts as an empty group, since CopyGroup deletes the target's contents before it copies. Within
// a constructor the CopyFrom call resolves to this class's version, even when a derived object is
// being built.
WZGroup::WZGroup(const WZGroup& source) : WZObject()
{
    InitGroup();
    CopyFrom(&source);
}

WZGroup::~WZGroup()
{
    // A car and its body point at each other: the one left must not keep a dangling link.
    if (mLinkedGroup != nullptr && mLinkedGroup->mLinkedGroup == this)
        mLinkedGroup->mLinkedGroup = nullptr;
    mLinkedGroup = nullptr;
    // DeleteContents also serves groups that live on, as in CopyGroup, so it leaves the fluid
    // surface and the texture reference alone; they are deleted here.
    DeleteContents();
    delete mFluidSurface;
    mFluidSurface = nullptr;
    delete mTexture;
    mTexture = nullptr;
}

WZTextureBase* WZGroup::GetGroupTexture() const
{
    return mTexture != nullptr ? mTexture->mTexture : nullptr;
}

// Clearing a texture that was never set allocates nothing. Once a reference exists it is kept, and
// setting null only empties it, so a non-null mTexture does not mean the group has a texture; ask
// GetGroupTexture.
void WZGroup::SetGroupTexture(WZTextureBase* texture)
{
    if (mTexture == nullptr && texture == nullptr)
        return;
    if (mTexture == nullptr)
        mTexture = new WZTextureRef;
    mTexture->mTexture = texture;
}

void WZGroup::DeleteContents()
{
    // Each member leaves the list before it is deleted, so the list never holds a dead pointer.
    while (!mMembers.IsEmpty())
        delete static_cast<WZObject*>(mMembers.RemoveHead());
    // Only the entries are dropped here; this list does not delete its objects.
    mLateDrawList.RemoveAll();
    DeleteList(mAnimations);
    DeleteList(mAnimationData);
    DeleteList(mAttachedObjects);
    delete mRollingStock;
    mRollingStock = nullptr;
    mTriangles = {};
    mTriangleCount = 0;
}

// Takes ownership of the object and makes this group its parent. Null, the group itself, an origin
// and a camera are not added, yet the argument is returned in those cases too, so the return value
// does not tell whether the object was taken.
WZObject* WZGroup::AddMember(WZObject* object)
{
    if (object == nullptr || object == this)
        return object;
    const int kind = object->GetKind();
    if (kind == qvx::kKindOrigin || kind == qvx::kKindCamera)
        return object;
    mMembers.AddTail(object); // first: when the list cannot grow, the object stays as it was
    object->SetParent(this);
    qvx::NoteObjectListChange();
    return object;
}

// Counts levels of groups, this one included: called with 0, a group without inner groups gives 1,
// and a group holding a group that holds another gives 3. Attached objects are not looked at.
int WZGroup::GetNestingDepth(int depth) const
{
    int result = depth + 1;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        const WZObject* member = static_cast<const WZObject*>(mMembers.GetNext(pos));
        if (member->GetKind() != qvx::kKindGroup)
            continue;
        result = std::max(result, static_cast<const WZGroup*>(member)->GetNestingDepth(depth + 1));
    }
    return result;
}

// Makes a plain WZGroup even when called on a derived class, which is why CopyGroup uses it only
// for members whose class is exactly WZGroup. The caller owns the result.
WZGroup* WZGroup::CreateSameWithout(bool (*leaveOut)(const WZObject&)) const
{
    auto* copy = new WZGroup();
    copy->CopyGroup(this, leaveOut);
    return copy;
}

void WZGroup::CopyFrom(const WZObject* source)
{
    CopyGroup(source, nullptr);
}

void WZGroup::CopyGroup(const WZObject* source, bool (*leaveOut)(const WZObject&))
{
    // The base part is copied before the type check, so a source that is not a group still passes
    // on its common data and leaves the contents here untouched.
    WZObject::CopyFrom(source);
    const WZGroup* s = dynamic_cast<const WZGroup*>(source);
    // Copying a group onto itself must stop here, because DeleteContents would destroy the very
    // members about to be copied.
    if (s == nullptr || s == this)
        return;
    DeleteContents();
    mAnimOffset = s->mAnimOffset;
    mAnimOffsetRate = s->mAnimOffsetRate;
    mAnimAngleZ = s->mAnimAngleZ, mAnimAngleZRate = s->mAnimAngleZRate;
    mAnimAngleY = s->mAnimAngleY, mAnimAngleYRate = s->mAnimAngleYRate;
    mAnimAngleX = s->mAnimAngleX, mAnimAngleXRate = s->mAnimAngleXRate;
    mMatrix = s->mMatrix;
    std::copy(std::begin(s->mMotionFloats), std::end(s->mMotionFloats), std::begin(mMotionFloats));
    mFloatA = s->mFloatA;
    mFloatB = s->mFloatB;
    mMotionVector[0] = s->mMotionVector[0];
    mMotionVector[1] = s->mMotionVector[1];
    mStoredMotionValue = s->mStoredMotionValue;
    mGroupCenter = s->mGroupCenter;
    mBoxMin = s->mBoxMin;
    mBoxMax = s->mBoxMax;
    mName = s->mName;
    mPartNumber = s->mPartNumber;
    mPhaseName = s->mPhaseName;
    mCurrentPhase = s->mCurrentPhase;
    mFirstName = s->mFirstName;
    mReferenceName = s->mReferenceName;
    mReferencePoint = s->mReferencePoint;
    mCost = s->mCost;
    mHeightAboveBase = s->mHeightAboveBase;
    // The new reference is built before the old one is deleted, so a failed allocation leaves the
    // group with its old one.
    WZTextureRef* texture = s->mTexture != nullptr ? new WZTextureRef(*s->mTexture) : nullptr;
    delete mTexture;
    mTexture = texture;
    mCutAndFill = s->mCutAndFill;
    mVisibilityDetail = s->mVisibilityDetail;
    mMaterialA = s->mMaterialA;
    mMaterialB = s->mMaterialB;

    // Switches a copy takes over; the run state (refresh, linked body, fluid, shading done) starts clear.
    constexpr unsigned short kCopied1 = 0x775F, kCleared1 = 0x8820;
    constexpr BYTE kCopied2 = 0xC5, kCleared2 = 0x18;
    constexpr unsigned short kCopied3 = 0x73CF, kCleared3 = 0x0C00;
    // Bits in the copied mask come from the source and bits in the cleared mask become 0. A bit in
    // neither mask keeps the target's value: for this word the two masks cover 0xFF7F, so only
    // 0x0080 stays as it was.
    mGroupFlags = static_cast<unsigned short>((mGroupFlags & ~(kCopied1 | kCleared1)) | (s->mGroupFlags & kCopied1));
    mGroupFlags2 = static_cast<BYTE>((mGroupFlags2 & ~(kCopied2 | kCleared2)) | (s->mGroupFlags2 & kCopied2));
    mGroupFlags3 = static_cast<unsigned short>((mGroupFlags3 & ~(kCopied3 | kCleared3)) | (s->mGroupFlags3 & kCopied3));
    mRefreshByte = 0;
    mLinkedGroup = nullptr;
    mRotatorChain = nullptr;
    delete mFluidSurface;
    mFluidSurface = nullptr;

    // Dropping the old symbol first means that a source without one leaves the copy without one
    // too. Otherwise EnsureSymbol supplies a record to copy into.
    mSymbol.reset();
    if (s->mSymbol != nullptr) {
        if (IGroupRecord* symbol = qvx::AsGroupRecord(EnsureSymbol()))
            symbol->CopyRecord(*s->mSymbol);
    }
    for (POSITION pos = s->mMembers.GetHeadPosition(); pos != nullptr;) {
        const WZObject* member = static_cast<const WZObject*>(s->mMembers.GetNext(pos));
        // A left-out member is skipped with everything below it.
        if (leaveOut != nullptr && leaveOut(*member))
            continue;
        // With a filter, plain groups are copied recursively so that it also reaches their
        // members. Derived groups go through CreateSame, which takes no filter but lets them keep
        // their own class.
        const bool plainGroup = leaveOut != nullptr && member->GetRuntimeClass() == RUNTIME_CLASS(WZGroup);
        WZObject* copy = plainGroup ? static_cast<const WZGroup*>(member)->CreateSameWithout(leaveOut)
                                    : member->CreateSame();
        if (copy != nullptr)
            AddMember(copy);
    }
    // Tests the target's bit, which by now equals the source's because 0x0004 is in the copied
    // mask. The record is made even when the source has the bit but no record; it then keeps its
    // defaults.
    if ((mGroupFlags & 0x0004) != 0) {
        mRollingStock = qvx::CreateGroupRecord(qvx::kRollingStockClass);
        if (IGroupRecord* car = qvx::AsGroupRecord(mRollingStock)) {
            car->SetRecordDefaults();
            if (s->mRollingStock != nullptr)
                car->CopyRecord(*s->mRollingStock);
        }
    }
    // The target lists are null at this point because DeleteContents has run, so assigning a new
    // list loses nothing. A null source list stays null instead of becoming an empty one, and
    // records that yield no copy are skipped.
    const auto copyRecords = [this](const CObList* from, CObList*& to, bool owned) {
        if (from == nullptr)
            return;
        to = new CObList(10);
        for (POSITION pos = from->GetHeadPosition(); pos != nullptr;) {
            CObject* copy = qvx::CopyGroupRecord(*from->GetNext(pos));
            if (copy == nullptr)
                continue;
            if (owned)
                qvx::AsGroupRecord(copy)->SetOwner(this, mDoc);
            to->AddTail(copy);
        }
    };
    // Animation records are given this group as owner, since the copies must not refer to the
    // source group; the animation data records get no owner.
    copyRecords(s->mAnimations, mAnimations, true);
    copyRecords(s->mAnimationData, mAnimationData, false);
    // Attached objects bypass both the filter and AddMember: all are copied, and no parent is set
    // here.
    if (s->mAttachedObjects != nullptr) {
        mAttachedObjects = new CObList(10);
        for (POSITION pos = s->mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            const WZObject* attached = static_cast<const WZObject*>(s->mAttachedObjects->GetNext(pos));
            if (WZObject* copy = attached->CreateSame())
                mAttachedObjects->AddTail(copy);
        }
    }
    // Left until last, so that the members and attached objects are already in place.
    if (mRollingStock != nullptr)
        FindCouplers(nullptr);
}

double WZGroup::Length2D() const
{
    return std::sqrt(WZVector3::PlanDistanceSq(mStart, mEnd));
}

BOOL WZGroup::ContainsObject(const WZObject* object) const
{
    return qvx::GroupContainsObject(*this, object) ? TRUE : FALSE;
}

BOOL WZGroup::ForgetReference(WZObject* object)
{
    return qvx::GroupForgetReference(*this, object) ? TRUE : FALSE;
}

// Starts with the group's own matrix and applies each enclosing group's matrix in turn, from the
// nearest parent to the outermost. The order matters because matrix products do not commute. The
// chain is walked anew on each call, so take the matrix once when converting many points.
WZMatrix WZGroup::WorldMatrix() const
{
    WZMatrix m = mMatrix;
    for (const WZGroup* outer = mParent; outer != nullptr; outer = outer->mParent)
        WZMatrix::PreMultiply(outer->mMatrix, m);
    return m;
}

// The stored start, end and centre are in the group's own frame; this method and the next three
// carry a point through all enclosing groups as well.
void WZGroup::WorldStart(WZVector3& out) const
{
    out = mStart;
    WZMatrix::TransformPoint(out, WorldMatrix());
}

void WZGroup::WorldEnd(WZVector3& out) const
{
    out = mEnd;
    WZMatrix::TransformPoint(out, WorldMatrix());
}

void WZGroup::WorldCenter(WZVector3& out) const
{
    out = mGroupCenter;
    WZMatrix::TransformPoint(out, WorldMatrix());
}

void WZGroup::ToWorld(WZVector3& p) const
{
    WZMatrix::TransformPoint(p, WorldMatrix());
}

// Searches depth first: the group itself, then its members, then its attached objects. If a number
// occurs twice, the first one met in that order wins; null means that none has it.
WZObject* WZGroup::FindByNumber(int number)
{
    if (mNumber == number)
        return this;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        if (WZObject* hit = static_cast<WZObject*>(mMembers.GetNext(pos))->FindByNumber(number))
            return hit;
    }
    if (mAttachedObjects != nullptr) {
        for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            if (WZObject* hit = static_cast<WZObject*>(mAttachedObjects->GetNext(pos))->FindByNumber(number))
                return hit;
        }
    }
    return nullptr;
}

// Marks the whole subtree, attached objects included, because a nested group handles the call by
// passing it on to its own lists.
void WZGroup::MarkDisplayListStale()
{
    mFlags3 |= qvx::kFlag3ListStale;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mMembers.GetNext(pos))->MarkDisplayListStale();
    if (mAttachedObjects != nullptr) {
        for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;)
            static_cast<WZObject*>(mAttachedObjects->GetNext(pos))->MarkDisplayListStale();
    }
}

void WZGroup::MarkTrackDisplayListStale()
{
    // A group without this bit ends the walk for everything below it, so an inner group that has
    // the bit is not reached through an outer one that lacks it.
    if (!(mGroupFlags2 & 0x80))
        return;
    mFlags3 |= qvx::kFlag3ListStale;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mMembers.GetNext(pos))->MarkTrackDisplayListStale();
    if (mAttachedObjects != nullptr) {
        for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;)
            static_cast<WZObject*>(mAttachedObjects->GetNext(pos))->MarkTrackDisplayListStale();
    }
}

// A group without a parent is its own top. The cast lets a const caller receive a group it can
// change.
WZGroup* WZGroup::GetTopParent() const
{
    const WZGroup* top = this;
    while (top->mParent != nullptr)
        top = top->mParent;
    return const_cast<WZGroup*>(top);
}

// Adds up the members, with inner groups summing theirs in turn. The group's own mCost and its
// attached objects add nothing.
double WZGroup::GetCost() const
{
    double sum = 0.0;
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;)
        sum += static_cast<const WZObject*>(mMembers.GetNext(pos))->GetCost();
    return sum;
}

void WZGroup::GetBounds(const CDrawContext& view)
{
    qvx::GroupGetBounds(view, *this);
}

void WZGroup::RotateCentreInPlan(const WZRotation& r)
{
    // Both offsets are taken before x is overwritten, as the new y needs the old x. With centre
    // (0,0), cosine 0 and sine 1, the point (2,0) moves to (0,2); z does not change.
    const double dx = mGroupCenter.x - r.center.x;
    const double dy = mGroupCenter.y - r.center.y;
    mGroupCenter.x = r.center.x + dx * r.cosine - dy * r.sine;
    mGroupCenter.y = r.center.y + dx * r.sine + dy * r.cosine;
}

// Replaces only x of the reference point and leaves y and z as they were; the other overload sets
// the whole point. Both raise bit 0x0800, and store the flag in bit 0x02 of the second flag byte.
void WZGroup::SetReference(const CString& name, double x, BOOL flag)
{
    mReferenceName = name;
    mReferencePoint.x = x;
    mGroupFlags |= 0x0800;
    SetBit(mGroupFlags2, 0x02, flag);
}

void WZGroup::SetReference(const CString& name, const WZVector3& point, BOOL flag)
{
    mReferenceName = name;
    mReferencePoint = point;
    mGroupFlags |= 0x0800;
    SetBit(mGroupFlags2, 0x02, flag);
}

// Appends one new group to the list, with at most one entry for each member and attached object.
// The originals are left in place, and the new group is appended even when no piece came out.
void WZGroup::CollectPiecesWith(CObList& list, BOOL polygonsWhole)
{
    WZGroup* g = new WZGroup(mDoc);
    auto pieceOf = [&](WZObject* p, bool polygonTest) -> WZObject* {
        const bool polygon = p->GetKind() == qvx::kKindPolygon ||
                             (p->GetKind() == qvx::kKindGroup && static_cast<WZGroup*>(p)->ContainsPolygon());
        // An object that cannot tilt is broken up through CollectPieces. When the polygon test is
        // on, so is a polygon or a group containing one; anything else is copied whole.
        if (!p->CanTilt() || (polygonTest && polygon)) {
            CObList pieces;
            p->CollectPieces(pieces);
            return WrapPieces(pieces, mDoc);
        }
        return p->CreateSame();
    };
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        if (WZObject* piece = pieceOf(static_cast<WZObject*>(mMembers.GetNext(pos)), polygonsWhole != FALSE))
            g->AddMember(piece);
    }
    if (mAttachedObjects != nullptr) {
        for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            // For attached objects the polygon test is on regardless of polygonsWhole.
            WZObject* piece = pieceOf(static_cast<WZObject*>(mAttachedObjects->GetNext(pos)), true);
            if (piece == nullptr)
                continue;
            // Created with the first piece, so a group with nothing attached keeps a null list.
            if (g->mAttachedObjects == nullptr)
                g->mAttachedObjects = new CObList(10);
            g->mAttachedObjects->AddTail(piece);
        }
    }
    g->RefreshPlanBounds();
    list.AddTail(g);
}

// Builds a parallel group of converted parts, leaving this one as it is. A part that converts to
// nothing drops out, with no plain copy in its place.
void WZGroup::ConvertToPolygons(CObList& list)
{
    WZGroup* g = new WZGroup(mDoc);
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        // A fresh list for each member keeps its polygons together: two members giving three
        // polygons and one polygon become an inner group of three and a single polygon.
        CObList converted;
        static_cast<WZObject*>(mMembers.GetNext(pos))->ConvertToPolygons(converted);
        if (WZObject* result = WrapPieces(converted, mDoc)) {
            // Needed for a single polygon, which WrapPieces returns without refreshing its bounds.
            result->RefreshPlanBounds();
            g->AddMember(result);
        }
    }
    if (mAttachedObjects != nullptr) {
        for (POSITION pos = mAttachedObjects->GetHeadPosition(); pos != nullptr;) {
            CObList converted;
            static_cast<WZObject*>(mAttachedObjects->GetNext(pos))->ConvertToPolygons(converted);
            WZObject* result = WrapPieces(converted, mDoc);
            if (result == nullptr)
                continue;
            result->RefreshPlanBounds();
            if (g->mAttachedObjects == nullptr)
                g->mAttachedObjects = new CObList(10);
            g->mAttachedObjects->AddTail(result);
        }
    }
    // Comes after the parts have their own bounds, which the outer group's depend on.
    g->RefreshPlanBounds();
    list.AddTail(g);
}

// ------------------------------------------------------------------------------------------- records

void WZGroup::Serialize(CArchive& ar)
{
    qvx::SerializeGroup(*this, ar);
}

int WZGroup::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    return qvx::WriteGroupState(*this, buffer, firstMarker, secondMarker);
}

const BYTE* WZGroup::ReadState(const BYTE* pos, const BYTE* end)
{
    return qvx::ReadGroupState(*this, pos, end);
}

// ------------------------------------------------------------------------------------------- transforms

void WZGroup::Translate(const WZVector3& v)
{
    qvx::GroupTranslate(*this, v);
}

void WZGroup::Translate2D(double dx, double dy)
{
    qvx::GroupTranslate2D(*this, dx, dy);
}

void WZGroup::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    qvx::GroupTranslatePixels(view, *this, dx, dy);
}

void WZGroup::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    qvx::GroupScaleByRectRatio(*this, newRect, oldRect, center);
}

void WZGroup::ScaleAbout(double factor, const WZVector3* center)
{
    qvx::GroupScaleAbout(*this, factor, center);
}

// The scale methods differ only in the axis index they pass: 0 for x, 1 for y, 2 for z. The mirror
// methods use the same numbering.
void WZGroup::ScaleX(double factor, const WZVector3* center)
{
    qvx::GroupScaleAxis(*this, 0, factor, center);
}

void WZGroup::ScaleY(double factor, const WZVector3* center)
{
    qvx::GroupScaleAxis(*this, 1, factor, center);
}

void WZGroup::ScaleZ(double factor, const WZVector3* center)
{
    qvx::GroupScaleAxis(*this, 2, factor, center);
}

void WZGroup::MirrorX(const WZVector3& p)
{
    qvx::GroupMirror(*this, 0, p);
}

void WZGroup::MirrorY(const WZVector3& p)
{
    qvx::GroupMirror(*this, 1, p);
}

void WZGroup::MirrorZ(const WZVector3& p)
{
    qvx::GroupMirror(*this, 2, p);
}

void WZGroup::RotateZ(const WZRotation& rotation)
{
    qvx::GroupRotateZ(*this, rotation);
}

void WZGroup::RotateX(const WZRotation& rotation)
{
    qvx::GroupRotateX(*this, rotation);
}

void WZGroup::RotateY(const WZRotation& rotation)
{
    qvx::GroupRotateY(*this, rotation);
}

void WZGroup::TransformByMatrix(const WZMatrix& m)
{
    qvx::GroupTransformByMatrix(*this, m);
}

void WZGroup::RaiseBy(double dz)
{
    qvx::GroupRaise(*this, dz);
}

// ------------------------------------------------------------------------------------------- queries

double WZGroup::PickTolerance() const
{
    return qvx::GroupPickTolerance(*this);
}

void WZGroup::ComputeBoundingSphere(WZSphere* accumulate)
{
    qvx::GroupComputeBoundingSphere(*this, accumulate);
}

WZObject* WZGroup::HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck)
{
    return qvx::GroupHitTest(*this, p, end, insideCheck);
}

void WZGroup::GetMinCorner(WZVector3& out) const
{
    out = qvx::GroupMinCorner(*this);
}

void WZGroup::GetMaxCorner(WZVector3& out) const
{
    out = qvx::GroupMaxCorner(*this);
}

WZVector3 WZGroup::FarthestVertex(const WZVector3& p) const
{
    return qvx::GroupFarthestVertex(*this, p);
}

// This query, AngleAtPoint and GetEndAngle all pass the group's own PickTolerance, so a change to
// that value affects all three.
WZVector3 WZGroup::NearestVertex(const WZVector3& p) const
{
    return qvx::GroupNearestVertex(*this, p, PickTolerance());
}

double WZGroup::AngleAtPoint(const WZVector3& p) const
{
    return qvx::GroupAngleAtPoint(*this, p, PickTolerance());
}

double WZGroup::GetEndAngle(BOOL atEnd) const
{
    // A BOOL may hold any non-zero value, so it is reduced to exactly 1 or 0 here.
    return qvx::GroupEndAngle(*this, atEnd ? 1 : 0, PickTolerance());
}

void WZGroup::FarthestPoint(WZVector3& out, const WZVector3& p) const
{
    out = qvx::GroupFarthestPoint(*this, p);
}

// Shares one helper with DistanceSquared3D; the last argument, true here and false there, is the
// only difference between the two calls.
double WZGroup::DistanceSquared2D(const WZVector3& p, BOOL clamp) const
{
    return qvx::GroupDistanceSquared(*this, p, clamp, true);
}

double WZGroup::DistanceSquared3D(const WZVector3& p, BOOL clamp) const
{
    return qvx::GroupDistanceSquared(*this, p, clamp, false);
}

double WZGroup::GetMinElevation() const
{
    return qvx::GroupLowestElevation(*this);
}

double WZGroup::GetMaxElevation() const
{
    return qvx::GroupHighestElevation(*this);
}

double WZGroup::GetTrackLength() const
{
    return qvx::GroupTrackLength(*this);
}

double WZGroup::GetPartLength() const
{
    return qvx::GroupPartLength(*this);
}

// How a group answers the object operations that stand for its contents: passing them on to the
// members (and attached objects), combining the members' answers, or answering with a constant.
// Each family has one walk helper below, so each operation is a line or two.

#include "objects/AnimationInterfaces.h"
#include "objects/EditInterfaces.h"
#include "objects/FaceInterfaces.h"
#include "objects/GroupAnimationOperations.h"
#include "objects/GroupInterfaces.h"
#include "objects/MeshInterfaces.h"
#include "objects/ObjectListSerial.h"
#include "objects/SceneryInterfaces.h"
#include "objects/ShadingInterfaces.h"
#include "objects/WZGroup.h"

#include "objects/WZGroupRecord.h"
#include "objects/WZLayer.h"
#include "objects/WZTextureRef.h"
#include "preferences/CWZPreferences.h"
#include "foundation/ZelThread.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>


namespace {

// A group's own texture covers its members while the textures are shown and it has pixels.
WZTextureRef* GroupTextureToBind(WZTextureRef* texture)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without a preferences instance the textures count as shown, so a texture is held back only
    // when the preference exists and is off.
    const bool texturesOn = prefs == nullptr || prefs->mShowTextures != 0;
    // The null answer covers three cases: textures off, no texture on the group, and a texture
    // whose pixels are not loaded. Draw3D tests only for null, so it binds and unbinds in matching
    // pairs in all of them.
    return texturesOn && texture != nullptr && texture->HasLoadedTexture() ? texture : nullptr;
}

// Members limits a walk to the member list. MembersThenAttached also visits mAttachedObjects
// afterwards, so an answer that depends on order meets the members first.
enum class Scope { Members, MembersThenAttached };

// Family 1: members in list order, then (for MembersThenAttached) the attached objects. The next
// position is read before each call, so the visited object may leave the list.
template <class Visit>
void Walk(const CObList* list, Visit&& visit)
{
    if (list == nullptr)
        return;
    // GetNext has already moved pos on when the visit runs. Removing the visited object is
    // therefore allowed, but a visit must not remove the object that follows it, because pos
    // refers to that one.
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;)
        visit(*static_cast<WZObject*>(list->GetNext(pos)));
}

// The visitor is handed to both walks as the same object, so counters and positions it captures
// carry on from the members into the attached objects. A group without an attached list needs no
// test here, because Walk accepts null.
template <class Visit>
void Forward(const WZGroup& group, Scope scope, Visit&& visit)
{
    Walk(&group.mMembers, visit);
    if (scope == Scope::MembersThenAttached)
        Walk(group.mAttachedObjects, visit);
}

// Family 1 for a capability: only the objects that have it hear the call.
template <class Capability, class Visit>
void ForwardTo(const WZGroup& group, Scope scope, Visit&& visit)
{
    Forward(group, scope, [&](WZObject& o) {
        // The cast goes across from the object to the capability interface. Objects without the
        // interface are passed over silently, so a new kind of object takes part in these
        // operations only once it implements the interface.
        if (auto* capable = dynamic_cast<Capability*>(&o))
            visit(*capable);
    });
}

// Family 4: stops at the first object whose answer is test; answers whether one did.
template <class Ask>
bool FindIn(const CObList* list, Ask&& ask)
{
    if (list == nullptr)
        return false;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        // The walk ends at the first true answer, and the objects after it are not asked. An
        // operation that has to reach every object must not be built on this helper;
        // SetElevationAtEnd uses SumOf for that reason.
        if (ask(*static_cast<WZObject*>(list->GetNext(pos))))
            return true;
    }
    return false;
}

template <class Ask>
bool AnyOf(const WZGroup& group, Scope scope, Ask&& ask)
{
    // The attached objects are asked only when no member answered yes. An empty group gives false.
    return FindIn(&group.mMembers, ask) || (scope == Scope::MembersThenAttached && FindIn(group.mAttachedObjects, ask));
}

template <class Ask>
bool AllOf(const WZGroup& group, Scope scope, Ask&& ask)
{
    // "All say yes" is computed as "none says no", so the walk stops at the first refusal. An
    // empty group has nothing to refuse and gives true, which makes CanTilt and AcceptsConnection
    // answer TRUE for it.
    return !AnyOf(group, scope, [&](WZObject& o) { return !ask(o); });
}

// Family 5: the group's own contribution plus every object's answer.
template <class T, class Ask>
T SumOf(const WZGroup& group, Scope scope, T own, Ask&& ask)
{
    // The type of the sum comes from the own argument: passing 0 adds up in int, passing 0.0 adds
    // up in double. A total of lengths must therefore start from 0.0, or the fractions would be
    // lost.
    Forward(group, scope, [&](WZObject& o) { own += ask(o); });
    return own;
}

// Family 6: the smaller (larger) of every answer and the sentinel.
template <class Ask>
double MinimumOf(const WZGroup& group, Ask&& ask)
{
    // The sentinel is both the start and the answer of an empty group. It also caps the result,
    // since an answer above it can never win.
    double best = WZGroup::kMinimumSentinel;
    Forward(group, Scope::MembersThenAttached, [&](WZObject& o) { best = std::min(best, ask(o)); });
    return best;
}

template <class Ask>
double MaximumOf(const WZGroup& group, Ask&& ask)
{
    // This mirrors MinimumOf: an empty group answers kMaximumSentinel, and answers below that
    // value are ignored.
    double best = WZGroup::kMaximumSentinel;
    Forward(group, Scope::MembersThenAttached, [&](WZObject& o) { best = std::max(best, ask(o)); });
    return best;
}

// Family 7: the first non-null answer, in walk order.
template <class T, class Ask>
T FirstOf(const CObList* list, Ask&& ask)
{
    if (list == nullptr)
        return T{};
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        // The answer doubles as the test, so T has to convert to bool, with the default T meaning
        // "not found". A nested group that answers null does not end the search; the walk goes on
        // to the next member.
        if (T answer = ask(*static_cast<WZObject*>(list->GetNext(pos))))
            return answer;
    }
    return T{};
}

// Family 8: the answer of the last member for which qualifies holds; start when none does.
template <class Qualifies, class Ask>
int LastOf(const WZGroup& group, int start, Qualifies&& qualifies, Ask&& ask)
{
    int answer = start;
    // Unlike FirstOf this visits the whole member list, since a later qualifying member replaces
    // the answer of an earlier one. Objects that do not qualify are never asked.
    Forward(group, Scope::Members, [&](WZObject& o) {
        if (qualifies(o))
            answer = ask(o);
    });
    return answer;
}

// Family 9: over the members with end styles, the first value that is not noValue becomes the
// answer; a later value that differs and is not noValue gives mixed.
template <class Ask>
int CommonOf(const WZGroup& group, int start, int noValue, int mixed, Ask&& ask)
{
    // For example, with start and noValue both -1 and member values 2, -1, 2, 3: the answer
    // becomes 2, the -1 is skipped, the second 2 agrees, and the 3 ends the walk with mixed. A
    // start that is already a real value is compared too, so the first member can disagree with
    // it.
    int answer = start;
    const bool disagree = FindIn(&group.mMembers, [&](WZObject& o) {
        if (!o.IsLineLike())
            return false;
        const int value = ask(o);
        // While nothing is known yet, the member's value is taken over whatever it is. If it is
        // noValue itself, the answer stays unset and the next member gets the same chance.
        if (answer == noValue) {
            answer = value;
            return false;
        }
        return value != answer && value != noValue;
    });
    return disagree ? mixed : answer;
}

// Family 10: per byte, the sum in single precision over the contributing members, divided by their
// count, plus 0.5, truncated, low byte kept.
template <class Qualifies, class Ask>
COLORREF AverageColour(const WZGroup& group, Qualifies&& qualifies, Ask&& ask)
{
    // For example, a byte that is 10 in one member and 13 in the other sums to 23; 23 / 2 + 0.5 is
    // 12.0, so the average is 12. Three members with 100, 101 and 101 give 302 / 3 + 0.5, about
    // 101.17, which truncates to 101.
    float sums[3] = {0.0f, 0.0f, 0.0f};
    int count = 0;
    Forward(group, Scope::Members, [&](WZObject& o) {
        if (!qualifies(o))
            return;
        const COLORREF colour = ask(o);
        // Index 0 is the low byte of the COLORREF, which holds red, then come green and blue. The
        // top byte is left out of the sums and is zero in the result.
        for (int i = 0; i < 3; ++i)
            sums[i] += static_cast<float>((colour >> (8 * i)) & 0xFF);
        ++count;
    });
    // This return also keeps the division below from running with a count of zero.
    if (count == 0)
        return WZGroup::kNoColour;
    COLORREF average = 0;
    for (int i = 0; i < 3; ++i) {
        const int channel = static_cast<int>(sums[i] / static_cast<float>(count) + 0.5f);
        average |= (static_cast<COLORREF>(channel) & 0xFF) << (8 * i);
    }
    return average;
}

bool IsKind(const WZObject& o, int kind)
{
    return o.GetKind() == kind;
}

WZGroup* AsGroup(WZObject& o)
{
    // The downcast rests on the kind alone, so any class that answers kKindGroup has to derive
    // from WZGroup. Null means "not a group", which lets callers test and convert in one step.
    return IsKind(o, qvx::kKindGroup) ? static_cast<WZGroup*>(&o) : nullptr;
}

bool SpheresOverlap(const WZObject& a, const WZObject& b)
{
    // Spheres that only touch count as overlapping, so two faces meeting at a single point of
    // their spheres are still considered.
    return WZVector3::Distance(a.mCenter, b.mCenter) <= a.mRadius + b.mRadius;
}

// The body a rolling-stock car draws in its own frame, or null.
WZGroup* CarBodyOf(const WZGroup& group)
{
    // A group without a rolling-stock record, or with a record that is not a group record, gives
    // null. The shading and display-list methods then work on the group's own contents alone.
    const IGroupRecord* record = qvx::AsGroupRecord(group.mRollingStock);
    return record != nullptr ? record->CarBody() : nullptr;
}

template <class T>
void StoreBit(T& field, unsigned mask, BOOL on)
{
    // Only the bits in mask change. Any non-zero BOOL sets them, not just TRUE, and the cast
    // brings the result back to the width of the field, which may be a single byte.
    field = static_cast<T>(on ? (field | mask) : (field & ~mask));
}

// The view keeps the state too: a translucent object queued now is drawn later with it.
void SetFaceCulling(CDrawContext& view, bool on)
{
    view.mCullFace = on;
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

// Filled faces pushed back a little in depth, so that lines lying on them stay in sight.
void SetPolygonOffset(bool on)
{
    if (!on) {
        glDisable(GL_POLYGON_OFFSET_FILL);
        return;
    }
    glPolygonOffset(1.0f, 1.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

} // namespace

// ------------------------------------------------------------------------------------------- sums and counts

int WZGroup::GetObjectSize() const
{
    // The group adds its own structure size once, and a nested group adds its size and that of its
    // members through the same call. Attached objects are left out.
    return SumOf(*this, Scope::Members, static_cast<int>(sizeof(WZGroup)),
                 [](WZObject& o) { return o.GetObjectSize(); });
}

int WZGroup::CountObjects() const
{
    // The group counts itself as one object. If two plain members answer 1 each, the group answers
    // 3, and an outer group holding only this one answers 4.
    return SumOf(*this, Scope::Members, 1, [](WZObject& o) { return o.CountObjects(); });
}

int WZGroup::CountPieces() const
{
    return SumOf(*this, Scope::MembersThenAttached, 0, [](WZObject& o) { return o.CountPieces(); });
}

int WZGroup::CountTrackPieces() const
{
    return SumOf(*this, Scope::MembersThenAttached, 0, [](WZObject& o) { return o.CountTrackPieces(); });
}

int WZGroup::CountElements() const
{
    return SumOf(*this, Scope::MembersThenAttached, 0, [](WZObject& o) {
        const auto* mesh = dynamic_cast<const qvx::IMeshContents*>(&o);
        return mesh != nullptr ? mesh->CountElements() : 0;
    });
}

int WZGroup::CountPolygons() const
{
    // Polygons are counted here, nested groups count their own, and other kinds add nothing. Each
    // nested group asked this way refreshes its own few-polygons bit as well.
    const int count = SumOf(*this, Scope::MembersThenAttached, 0, [](WZObject& o) {
        return IsKind(o, qvx::kKindPolygon) ? 1 : IsKind(o, qvx::kKindGroup) ? o.CountPolygons() : 0;
    });
    // The few-polygons bit caches this count for the drawing.
    WZGroup* self = const_cast<WZGroup*>(this);
    // The bit is set for 1 to 7 polygons and cleared for 0 and for 8 or more. It is only as fresh
    // as the last call, so the count has to be taken again after polygons are added or removed.
    // The const_cast is needed because the method is const for its callers.
    StoreBit(self->mGroupFlags3, 0x0008, count >= 1 && count <= 7);
    return count;
}

int WZGroup::CountTrackObjects() const
{
    return SumOf(*this, Scope::Members, 0, [](WZObject& o) {
        const WZGroup* inner = AsGroup(o);
        // A nested group is judged by its contents and its own CanCarryTrains is not asked, so a
        // group with three track objects adds 3 rather than 1.
        return inner != nullptr ? inner->CountTrackObjects() : (o.CanCarryTrains() ? 1 : 0);
    });
}

double WZGroup::TotalPolygonPerimeter() const
{
    return SumOf(*this, Scope::Members, 0.0, [](WZObject& o) {
        const WZGroup* inner = AsGroup(o);
        if (inner != nullptr)
            return inner->TotalPolygonPerimeter();
        const auto* face = dynamic_cast<const qvx::IPolygonFace*>(&o);
        // Both tests are needed: the cast gives access to the perimeter, and the kind keeps out
        // other objects that may offer the same interface.
        return face != nullptr && IsKind(o, qvx::kKindPolygon) ? face->GetPlanPerimeter() : 0.0;
    });
}

BOOL WZGroup::SetElevationAtEnd(const WZVector3& p)
{
    // The answers are summed instead of asked through AnyOf, because AnyOf would stop at the first
    // success and leave the ends of later objects at their old elevation. The result is TRUE when
    // at least one object accepted the point.
    return SumOf(*this, Scope::MembersThenAttached, 0, [&](WZObject& o) { return o.SetElevationAtEnd(p) ? 1 : 0; }) != 0;
}

void WZGroup::CollectNumbers(WZObject**& objects, int*& numbers)
{
    // Both pointers are passed by reference, so whatever one member does to them is seen by the
    // next. The members come before the group's own entry; changing that order would change the
    // sequence in which the entries are produced.
    Forward(*this, Scope::Members, [&](WZObject& o) { o.CollectNumbers(objects, numbers); });
    WZObject::CollectNumbers(objects, numbers);
}

// ------------------------------------------------------------------------------------------- any and all

int WZGroup::GetNestedGroupSwitch() const
{
    // The logical OR reduces the answer to 0 or 1, even when a nested object answers some other
    // non-zero number.
    return GetReflectsWater() || AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) { return o.GetNestedGroupSwitch() != 0; });
}

BOOL WZGroup::HasDerivedShape() const
{
    return AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) { return o.HasDerivedShape() != FALSE; });
}

BOOL WZGroup::IsSelected() const
{
    // A group also counts as selected when only something inside it is. ReplaceColor relies on
    // this to reach a selected object within a group that carries no mark itself.
    return WZObject::IsSelected() || AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) { return o.IsSelected() != FALSE; });
}

BOOL WZGroup::CanTilt() const
{
    return AllOf(*this, Scope::MembersThenAttached, [](WZObject& o) { return o.CanTilt() != FALSE; });
}

BOOL WZGroup::AcceptsConnection(const WZObject* object) const
{
    return AllOf(*this, Scope::MembersThenAttached, [&](WZObject& o) { return o.AcceptsConnection(object) != FALSE; });
}

BOOL WZGroup::IsResizable() const
{
    return AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) { return o.IsResizable() != FALSE; });
}

BOOL WZGroup::Coincides3D(const WZVector3& p) const
{
    return AnyOf(*this, Scope::MembersThenAttached, [&](WZObject& o) { return o.Coincides3D(p) != FALSE; });
}

BOOL WZGroup::Coincides2D(const WZVector3& p) const
{
    return AnyOf(*this, Scope::MembersThenAttached, [&](WZObject& o) { return o.Coincides2D(p) != FALSE; });
}

BOOL WZGroup::IsOnLayer(const WZLayer* layer) const
{
    // The group's own layer has to match as well as that of every object in it. A group whose
    // contents were moved to different layers is on none of them.
    return mLayer == layer && AllOf(*this, Scope::MembersThenAttached, [&](WZObject& o) { return o.IsOnLayer(layer) != FALSE; });
}

BOOL WZGroup::HasFill() const
{
    return AnyOf(*this, Scope::Members, [](WZObject& o) { return o.HasFill() != FALSE; });
}

BOOL WZGroup::HasBackColor() const
{
    return AnyOf(*this, Scope::Members, [](WZObject& o) { return o.HasBackColor() != FALSE; });
}

BOOL WZGroup::UsesTexture(const WZTextureBase* texture) const
{
    if (mTexture != nullptr && mTexture->RefersTo(texture))
        return TRUE;
    return AnyOf(*this, Scope::MembersThenAttached, [&](WZObject& o) { return o.UsesTexture(texture) != FALSE; });
}

BOOL WZGroup::ContainsPlanPoint(const WZVector3& p) const
{
    // Only a contour sheet can contain a plan point. Any other group answers FALSE without asking
    // its members.
    return IsContourSheet() && AnyOf(*this, Scope::Members, [&](WZObject& o) { return o.ContainsPlanPoint(p) != FALSE; });
}

BOOL WZGroup::ContainsPolygon() const
{
    return AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) {
        const WZGroup* inner = AsGroup(o);
        // The test covers the object's own kind first and then the inside of a nested group, so a
        // polygon is found at any depth and the search stops as soon as one turns up.
        return IsKind(o, qvx::kKindPolygon) || (inner != nullptr && inner->ContainsPolygon());
    });
}

BOOL WZGroup::ContainsMesh() const
{
    return AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) {
        const WZGroup* inner = AsGroup(o);
        return IsKind(o, qvx::kKindMesh) || (inner != nullptr && inner->ContainsMesh());
    });
}

BOOL WZGroup::UpdateContainsTrack()
{
    mGroupFlags2 &= static_cast<BYTE>(~0x80);
    const bool found = AnyOf(*this, Scope::MembersThenAttached, [](WZObject& o) {
        WZGroup* inner = AsGroup(o);
        return inner != nullptr ? inner->UpdateContainsTrack() != FALSE : o.CanCarryTrains() != FALSE;
    });
    StoreBit(mGroupFlags2, 0x80, found);
    return found ? TRUE : FALSE;
}

BOOL WZGroup::ContainsItem(const CObject* record) const
{
    // The record is looked up by its address, not by its contents. The const_cast is there because
    // CObList::Find takes a non-const pointer; the record is not changed.
    if (mAnimations != nullptr && mAnimations->Find(const_cast<CObject*>(record)) != nullptr)
        return TRUE;
    return AnyOf(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        const WZGroup* inner = AsGroup(o);
        return inner != nullptr && inner->ContainsItem(record);
    });
}

BOOL WZGroup::HasSpecialMember() const
{
    // Whether circles count is asked of the document once, at the top, and passed down. Nested
    // groups thus use the same answer as the outermost one, whatever their own document pointer
    // holds. Without a document, circles do not count.
    return HasSpecialMemberWith(mDoc != nullptr && mDoc->AreCirclesSpecial());
}

BOOL WZGroup::HasSpecialMemberWith(bool circles) const
{
    return AnyOf(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (const WZGroup* inner = AsGroup(o))
            return inner->HasSpecialMemberWith(circles) != FALSE;
        // Three kinds qualify: any text, a line that shows its length, and a circle when the
        // caller says circles count.
        return IsKind(o, qvx::kKindText) || (IsKind(o, qvx::kKindLine) && o.GetShowLength()) ||
               (IsKind(o, qvx::kKindCircle) && circles);
    });
}

// ------------------------------------------------------------------------------------------- minimum, maximum, OR

// The member slot that answers the lowest height at a point: nothing there answers high.
double WZGroup::GetHighestAt(const WZVector3& p) const
{
    return MinimumOf(*this, [&](WZObject& o) { return o.GetHighestAt(p); });
}

// The member slot that answers the highest height at a point: nothing there answers low.
double WZGroup::GetLowestAt(const WZVector3& p) const
{
    return MaximumOf(*this, [&](WZObject& o) { return o.GetLowestAt(p); });
}

// ------------------------------------------------------------------------------------------- first and last answers

WZObject* WZGroup::FindMeshCovering(const WZVector3& p)
{
    return FirstOf<WZObject*>(&mMembers, [&](WZObject& o) {
        auto* mesh = dynamic_cast<qvx::IMeshContents*>(&o);
        return mesh != nullptr ? mesh->FindMeshCovering(p) : nullptr;
    });
}

void WZGroup::CollectInside(const WZObject& mesh, CObList& list)
{
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;)
        static_cast<WZObject*>(mMembers.GetNext(pos))->CollectInside(mesh, list);
}

WZObject* WZGroup::FindFirstPoint() const
{
    // Only direct members are looked at; a point inside a nested group is not found.
    return FirstOf<WZObject*>(&mMembers, [](WZObject& o) { return IsKind(o, qvx::kKindPoint) ? &o : nullptr; });
}

WZObject* WZGroup::FindFirstTrackObject() const
{
    // The return type is spelled out because the branches yield different pointer types. A nested
    // group without track answers null and the search moves on to the next member.
    return FirstOf<WZObject*>(&mMembers, [](WZObject& o) -> WZObject* {
        if (const WZGroup* inner = AsGroup(o))
            return inner->FindFirstTrackObject();
        return o.CanCarryTrains() ? &o : nullptr;
    });
}

WZObject* WZGroup::FindTrackObjectOnLayer(const WZLayer* layer) const
{
    const auto ask = [&](WZObject& o) -> WZObject* {
        if (const WZGroup* inner = AsGroup(o))
            return inner->FindTrackObjectOnLayer(layer);
        return o.CanCarryTrains() && o.GetLayer() == layer ? &o : nullptr;
    };
    // All members, including what lies inside nested groups, are tried before the first attached
    // object. A match among the members therefore wins over an attached one.
    if (WZObject* found = FirstOf<WZObject*>(&mMembers, ask))
        return found;
    return FirstOf<WZObject*>(mAttachedObjects, ask);
}

WZObject* WZGroup::GetSingleTrackObject() const
{
    WZObject* single = nullptr;
    // The walk stops at the second track object, which is enough to know there is no single one.
    // No track object and two or more both answer null. A nested group is asked as one object
    // through CanCarryTrains and is not opened.
    const bool second = FindIn(&mMembers, [&](WZObject& o) {
        if (!o.CanCarryTrains())
            return false;
        if (single != nullptr)
            return true;
        single = &o;
        return false;
    });
    return second ? nullptr : single;
}

BOOL WZGroup::HasThirdRail() const
{
    // The last track member decides. A track with a third rail followed by one without makes the
    // group answer 0, and a group without track answers 0 too.
    return LastOf(*this, 0, [](WZObject& o) { return o.CanCarryTrains(); }, [](WZObject& o) { return o.HasThirdRail() ? 1 : 0; });
}

BOOL WZGroup::HasInvisibleLines() const
{
    return LastOf(*this, 0, [](WZObject& o) { return o.HasFill(); }, [](WZObject& o) { return o.HasInvisibleLines() ? 1 : 0; });
}

int WZGroup::GetFillStyle() const
{
    // A group without filled members answers 1 here, while GetFillPattern answers 0 in the same
    // situation.
    return LastOf(*this, 1, [](WZObject& o) { return o.HasFill(); }, [](WZObject& o) { return o.GetFillStyle(); });
}

int WZGroup::GetFillPattern() const
{
    return LastOf(*this, 0, [](WZObject& o) { return o.HasFill(); }, [](WZObject& o) { return o.GetFillPattern(); });
}

// ------------------------------------------------------------------------------------------- common values

int WZGroup::CommonStartStyle(int start) const
{
    // The start value lets a caller carry a value into the comparison. Passing kNoStyle asks about
    // this group alone, while any other value has to be matched by the members as well.
    return CommonOf(*this, start, kNoStyle, kMixedStyle, [](WZObject& o) { return o.GetStartMarker(); });
}

int WZGroup::CommonEndStyle(int start) const
{
    return CommonOf(*this, start, kNoStyle, kMixedStyle, [](WZObject& o) { return o.GetEndMarker(); });
}

BOOL WZGroup::HasStartMarkerZoom() const
{
    // Despite the BOOL return type there are more than two answers: -1 when no line-like member
    // gives a value, kMixedState when members differ, otherwise the common value. Since -1 is
    // non-zero, callers have to compare with the exact values instead of testing for true.
    return CommonOf(*this, -1, -1, kMixedState, [](WZObject& o) { return static_cast<int>(o.HasStartMarkerZoom()); });
}

BOOL WZGroup::HasEndMarkerZoom() const
{
    return CommonOf(*this, -1, -1, kMixedState, [](WZObject& o) { return static_cast<int>(o.HasEndMarkerZoom()); });
}

// ------------------------------------------------------------------------------------------- average colours

COLORREF WZGroup::GetFillColor() const
{
    // A nested group takes part as one member with its own average, however many filled objects it
    // holds. It is asked only when it has a filled member itself, so kNoColour from an unfilled
    // group does not enter the sum.
    return AverageColour(*this, [](WZObject& o) { return o.HasFill(); }, [](WZObject& o) { return o.GetFillColor(); });
}

COLORREF WZGroup::GetBackColor() const
{
    return AverageColour(*this, [](WZObject& o) { return o.HasBackColor(); }, [](WZObject& o) { return o.GetBackColor(); });
}

// ------------------------------------------------------------------------------------------- at a point

void WZGroup::ProjectOntoLine(WZVector3& out, const WZVector3& p) const
{
    // The const_cast is needed because HitTest is not const. When no object is found at the point,
    // the group's centre is the answer, so out is set on that path too.
    WZObject* hit = const_cast<WZGroup*>(this)->HitTest(p, nullptr, TRUE);
    if (hit == nullptr) {
        out = mGroupCenter;
        return;
    }
    hit->ProjectOntoLine(out, p);
}

// ------------------------------------------------------------------------------------------- forward

void WZGroup::CollectPoints(void* points)
{
    ForwardTo<qvx::IPolygonFace>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectPoints(points); });
}

int WZGroup::ExportToDwg(void* context, void* record, void* entity, void* common, double scale)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.ExportToDwg(context, record, entity, common, scale); });
    return 0;
}

void WZGroup::CollectIfTrack(CObList& list)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.CollectIfTrack(list); });
}

void WZGroup::SetElevation(double z)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetElevation(z); });
}

void WZGroup::RecomputeDerived()
{
    // Attached objects are not visited here, unlike in most of the setters nearby.
    Forward(*this, Scope::Members, [](WZObject& o) { o.RecomputeDerived(); });
}

void WZGroup::SetVisited(BOOL on)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetVisited(on); });
}

void WZGroup::SetOpacity(int value)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetOpacity(value); });
}

void WZGroup::SetBackColor(COLORREF colour)
{
    // The group stores no back colour of its own. GetBackColor averages the members, so it sees
    // the change through them.
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetBackColor(colour); });
}

void WZGroup::SetStartMarker(int kind)
{
    Forward(*this, Scope::Members, [&](WZObject& o) { o.SetStartMarker(kind); });
}

void WZGroup::SetEndMarker(int kind)
{
    Forward(*this, Scope::Members, [&](WZObject& o) { o.SetEndMarker(kind); });
}

void WZGroup::SetThirdRail(BOOL on)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetThirdRail(on); });
}

void WZGroup::SetInvisibleLines(BOOL on)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetInvisibleLines(on); });
}

void WZGroup::CollectLights(CObList& list, BOOL number)
{
    ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached,
                                      [&](auto& o) { o.CollectLights(list, number); });
}

void WZGroup::CollectWater(CObList& list)
{
    ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectWater(list); });
}

void WZGroup::AppendToList(CObList& list)
{
    Forward(*this, Scope::Members, [&](WZObject& o) { o.AppendToList(list); });
}

void WZGroup::CollectTurnouts(CObList& list)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.CollectTurnouts(list); });
}

void WZGroup::CollectSprites(CObList& list, BOOL recurse)
{
    // With recurse off the list stays as it is, because a group adds nothing for itself.
    // CollectTexts follows the same rule.
    if (recurse)
        ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached,
                                         [&](auto& o) { o.CollectSprites(list, recurse); });
}

void WZGroup::CollectTexts(CObList& list, BOOL recurse)
{
    if (recurse)
        ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached,
                                         [&](auto& o) { o.CollectTexts(list, recurse); });
}

void WZGroup::CollectViewPoints(CObList& list)
{
    ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectViewPoints(list); });
}

void WZGroup::CollectMeshes(CObList& list)
{
    ForwardTo<qvx::IMeshContents>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectMeshes(list); });
}


// State is set on the way in and put back on the way out, so what follows this group finds its
// parent's culling, offset, texture and matrix. An early return between the two halves would leave
// the matrix and texture stacks unbalanced. The colour argument is unnamed because each member is
// drawn in its own colour.
void WZGroup::Draw3D(CDrawContext& view, int mode, COLORREF)
{
    // The matrix is pushed only when it changes: the stack is shallow and groups nest deep.
    const bool transformed = HasAnimationTransform();
    if (transformed) {
        glPushMatrix();
        ApplyTransformGL(ContainsTrack() == 0);
    }
    // For example, a group that culls inside a parent that culls makes no GL call. One that does
    // not cull inside the same parent disables culling before its members and enables it again at
    // the end.
    const bool culls = GetGroupSwitchD() != FALSE;
    const WZGroup* parent = GetParent();
    const bool parentCulls = parent != nullptr && parent->GetGroupSwitchD() != FALSE;
    // Members cull back faces as the group says; a group that says what its parent says changes
    // nothing, and round a top group nothing is culled.
    if (culls != parentCulls)
        SetFaceCulling(view, culls);
    // The polygon offset follows the same scheme as the culling: a missing parent counts as off,
    // and GL is touched only where group and parent differ.
    const bool offsets = GetOffsetPolygons() != FALSE;
    const bool parentOffsets = parent != nullptr && parent->GetOffsetPolygons() != FALSE;
    if (offsets != parentOffsets)
        SetPolygonOffset(offsets);
    // A car leaves out its coupler lines, and its trucks while far off.
    qvx::IGroupAnimationOperations* ops = IsRollingStock() ? qvx::GroupAnimationOperations() : nullptr;
    // This is read only while isCar holds, that is after CarDetailFor has answered yes for this
    // group and view.
    qvx::CarDetail car;
    const bool isCar = ops != nullptr && ops->CarDetailFor(*this, view, car);
    WZTextureRef* texture = GroupTextureToBind(mTexture);
    if (texture != nullptr) {
        // The texture goes on the view's stack before the bind and stays there while the members
        // draw, so nested groups find it beneath their own.
        view.mTextureStack.push_back(texture);
        texture->Bind(view, true);
    }
    Forward(*this, Scope::Members, [&](WZObject& o) {
        // Car points are left out of every group, couplers and hidden trucks only out of a car.
        // The trucks are compared by address, so an empty hiddenTrucks slot matches no member.
        if (IsCarPoint(o) || (isCar && (o.IsCoupler() || &o == car.hiddenTrucks[0] || &o == car.hiddenTrucks[1])))
            return;
        o.Draw3D(view, mode, o.mColor);
    });
    if (texture != nullptr) {
        // The texture is taken off the stack first, so the stack already ends with the enclosing
        // group's texture when Unbind runs.
        view.mTextureStack.pop_back();
        texture->Unbind(view);
    }
    // The coupler lines and the label come after the texture is released but before culling,
    // offset and matrix are restored. They appear without the group's texture, yet move with the
    // group's animation.
    if (isCar && car.couplerLines)
        ops->DrawCouplerLines(*this, view);
    DrawLabel3D(view);
    if (offsets != parentOffsets)
        SetPolygonOffset(parentOffsets);
    if (culls != parentCulls)
        SetFaceCulling(view, parentCulls);
    if (transformed)
        glPopMatrix();
}

void WZGroup::CollectTriangles(std::vector<qvx::StlTriangle>& out)
{
    ForwardTo<qvx::IMeshContents>(*this, Scope::Members, [&](auto& o) { o.CollectTriangles(out); });
}

void WZGroup::CollectShownTexts(CObList& list)
{
    ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectShownTexts(list); });
}

void WZGroup::CollectPolygonsIf(CObList& list, BOOL include)
{
    // Once a group on the way down reflects water, everything below it receives TRUE. A nested
    // group can switch the flag on but cannot switch it off again.
    const BOOL passed = include || GetReflectsWater() ? TRUE : FALSE;
    Forward(*this, Scope::Members, [&](WZObject& o) { o.CollectPolygonsIf(list, passed); });
}

void WZGroup::ResetPointStyle()
{
    Forward(*this, Scope::MembersThenAttached, [](WZObject& o) { o.ResetPointStyle(); });
}

void WZGroup::SetFillStyle(int style)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetFillStyle(style); });
}

void WZGroup::SetFillPattern(int index)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetFillPattern(index); });
}

void WZGroup::FixEndMarkerZoom(BOOL on)
{
    Forward(*this, Scope::Members, [&](WZObject& o) { o.FixEndMarkerZoom(on); });
}

void WZGroup::FixStartMarkerZoom(BOOL on)
{
    Forward(*this, Scope::Members, [&](WZObject& o) { o.FixStartMarkerZoom(on); });
}


void WZGroup::SetFlagBit6(BOOL on)
{
    WZObject::SetFlagBit6(on);
    Forward(*this, Scope::Members, [&](WZObject& o) { o.SetFlagBit6(on); });
}

void WZGroup::SetNoConform(BOOL on)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetNoConform(on); });
}

void WZGroup::ApplyCutAndFill()
{
    Forward(*this, Scope::MembersThenAttached, [](WZObject& o) { o.ApplyCutAndFill(); });
}

void WZGroup::ForgetCutAndFill(WZCutAndFill* record)
{
    // A group kept in an undo ring would otherwise point at the freed record; null means "the first".
    if (mCutAndFill == record)
        mCutAndFill = nullptr;
    Forward(*this, Scope::Members, [&](WZObject& o) { o.ForgetCutAndFill(record); });
}

void WZGroup::CollectTunnelOpeningsIn(const WZObject* object, CObList& list)
{
    ForwardTo<qvx::ISceneryContents>(*this, Scope::MembersThenAttached,
                                     [&](auto& o) { o.CollectTunnelOpeningsIn(object, list); });
}

// ------------------------------------------------------------------------------------------- store, then forward

void WZGroup::SetShadingComputed(BOOL on)
{
    // This is the same bit that ComputeShading sets when it is done. Passing the value on keeps
    // the nested shading state in step with that of the group.
    StoreBit(mGroupFlags2, 0x08, on);
    ForwardTo<qvx::ISmoothShading>(*this, Scope::MembersThenAttached, [&](auto& o) { o.SetShadingComputed(on); });
}

void WZGroup::SetStyleIndex(int style)
{
    WZObject::SetStyleIndex(style);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetStyleIndex(style); });
}

WZLayer* WZGroup::SetLayer(WZLayer* layer, BOOL recurse)
{
    // The group's own previous layer is what the caller gets back. The previous layers of the
    // contents are not reported, so a caller that wants to restore them has to note them
    // beforehand.
    WZLayer* previous = WZObject::SetLayer(layer, recurse);
    if (recurse)
        Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetLayer(layer, TRUE); });
    return previous;
}

void WZGroup::SetSelectionMark(BOOL on, BOOL recurse, BOOL updateList)
{
    if (IsShuttingDown())
        return;
    // The mark is stored before the selection list is updated. Listing needs a document and is
    // skipped while everything is being closed; the mark itself is set in both cases.
    StoreBit(mFlags4, qvx::kFlag4Selected, on);
    if (updateList && mDoc != nullptr && !IsClosingAll())
        ListInSelection(on);
    // The objects inside receive the same updateList value and decide about listing for
    // themselves.
    if (recurse)
        Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetSelectionMark(on, recurse, updateList); });
}

void WZGroup::SetDocument(IDocumentModel* doc, BOOL recurse)
{
    mDoc = doc;
    // Only the low byte of recurse counts, so a value such as 0x100, although non-zero, sets the
    // document on this group alone.
    if ((recurse & 0xFF) == 0)
        return;
    Forward(*this, Scope::Members, [&](WZObject& o) {
        // A group that appears in its own member list would otherwise call itself without end.
        if (&o != this)
            o.SetDocument(doc, TRUE);
    });
}

void WZGroup::SetColor(COLORREF colour)
{
    WZObject::SetColor(colour);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetColor(colour); });
}

void WZGroup::SetFillColor(COLORREF colour)
{
    WZObject::SetFillColor(colour);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetFillColor(colour); });
}

void WZGroup::SetWidth(double width)
{
    WZObject::SetWidth(width);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetWidth(width); });
}

void WZGroup::ReplaceTexture(WZTextureBase* oldTexture, WZTextureBase* newTexture)
{
    // The reference object stays and only the texture it points to is exchanged. Neither texture
    // is released here, so the old one remains the caller's concern.
    if (mTexture != nullptr && mTexture->mTexture == oldTexture)
        mTexture->mTexture = newTexture;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.ReplaceTexture(oldTexture, newTexture); });
}

void WZGroup::SetTrack(BOOL on, BOOL recurse)
{
    StoreBit(mFlags, qvx::kFlagTrack, on);
    if (recurse)
        Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetTrack(on, recurse); });
}

void WZGroup::SetTunnel(BOOL on)
{
    StoreBit(mFlags, qvx::kFlagTunnel, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetTunnel(on); });
}

void WZGroup::SetConverging(BOOL on)
{
    StoreBit(mFlags, qvx::kFlagConverging, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetConverging(on); });
}

void WZGroup::SetGroupSwitchA(BOOL on)
{
    StoreBit(mGroupFlags, 0x2000, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupSwitchA(on); });
}

void WZGroup::SetGroupSwitchB(BOOL on)
{
    StoreBit(mGroupFlags, 0x1000, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupSwitchB(on); });
}

void WZGroup::SetGroupSwitchC(BOOL on)
{
    SetBit(mGroupFlags3, 0x0002, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupSwitchC(on); });
}

void WZGroup::SetGroupSwitchD(BOOL on)
{
    StoreBit(mGroupFlags2, 0x04, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupSwitchD(on); });
}

void WZGroup::SetGroupValueA(int value)
{
    // The group keeps the low eight bits only, so 300 is stored as 44, while the objects inside
    // are handed the full value. SetGroupValueB does the same.
    mMaterialA = static_cast<BYTE>(value);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupValueA(value); });
}

void WZGroup::SetGroupValueB(int value)
{
    mMaterialB = static_cast<BYTE>(value);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetGroupValueB(value); });
}

void WZGroup::SetFlagBit14(BOOL on)
{
    StoreBit(mFlags, qvx::kFlagBit14, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetFlagBit14(on); });
}

// The group keeps its own bit too: the temporary highlight, which shares the bit, marks the group itself.
void WZGroup::SetEditHighlighted(BOOL on)
{
    WZObject::SetEditHighlighted(on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetEditHighlighted(on); });
}

void WZGroup::SetCutAndFill(WZCutAndFill* record)
{
    mCutAndFill = record;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.SetCutAndFill(record); });
}

// ------------------------------------------------------------------------------------------- selective

void WZGroup::SetKinkAllowed(BOOL on)
{
    Forward(*this, Scope::Members, [&](WZObject& o) {
        // A nested group has to be let through, because turnouts deeper down are reached only
        // through it. Other kinds are not told.
        if (IsKind(o, qvx::kKindGroup) || IsKind(o, qvx::kKindTurnout))
            o.SetKinkAllowed(on);
    });
}

void WZGroup::TranslateAttached(const WZVector3& v)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        // Groups pass whether or not they can carry trains and repeat this test on their own
        // contents. Plain objects take part only if they can carry trains.
        if (o.CanCarryTrains() || IsKind(o, qvx::kKindGroup))
            o.TranslateAttached(v);
    });
}

void WZGroup::RotateAttached(const WZRotation& rotation)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (o.CanCarryTrains() || IsKind(o, qvx::kKindGroup))
            o.RotateAttached(rotation);
    });
}

void WZGroup::MergeBoundingSphereDeep(WZSphere* s) const
{
    if (s == nullptr)
        return;
    // Without a document the radius is 0, and since no squared distance is below 0, each member
    // then merges its ordinary sphere.
    const double viewRadius = mDoc != nullptr ? mDoc->GetDocumentRadius() : 0.0;
    Walk(&mMembers, [&](WZObject& o) {
        if (IsKind(o, qvx::kKindGroup) && WZVector3::DistanceSq(o.GetStartPoint(), o.GetEndPoint()) < viewRadius * 0.25)
            o.MergeBoundingSphereDeep(s);
        else
            o.MergeBoundingSphere(s);
    });
    // Attached objects take the deep variant without the distance test.
    Walk(mAttachedObjects, [&](WZObject& o) { o.MergeBoundingSphereDeep(s); });
}

void WZGroup::CollectPolygons(CObList& list, BOOL intoSubgroups)
{
    Forward(*this, Scope::Members, [&](WZObject& o) {
        // A polygon is always given FALSE, as it has no subgroups to enter; the caller's choice
        // only decides whether nested groups are opened, and it is passed on to them unchanged.
        if (IsKind(o, qvx::kKindPolygon))
            o.CollectPolygons(list, FALSE);
        else if (IsKind(o, qvx::kKindGroup) && intoSubgroups)
            o.CollectPolygons(list, intoSubgroups);
    });
}

void WZGroup::FlipFace()
{
    Forward(*this, Scope::MembersThenAttached, [](WZObject& o) {
        auto* face = dynamic_cast<qvx::IPolygonFace*>(&o);
        const bool flips = IsKind(o, qvx::kKindPolygon) || IsKind(o, qvx::kKindGroup) || IsKind(o, qvx::kKindMesh);
        // Both the interface and one of the three kinds are required, so another object that
        // offers IPolygonFace keeps its face as it is.
        if (face != nullptr && flips)
            face->FlipFace();
    });
    RefreshPlanBounds();
}

void WZGroup::RemoveCollinearVertices()
{
    ForwardTo<qvx::IVertexEdits>(*this, Scope::MembersThenAttached, [](qvx::IVertexEdits& o) { o.RemoveCollinearVertices(); });
    RefreshPlanBounds();
}

int WZGroup::InterpolateVertices(double distance)
{
    int added = 0;
    // The counts of all objects are added up, and the plan bounds are recomputed once after the
    // last of them instead of after each.
    ForwardTo<qvx::IVertexEdits>(*this, Scope::MembersThenAttached,
                                 [&](qvx::IVertexEdits& o) { added += o.InterpolateVertices(distance); });
    RefreshPlanBounds();
    return added;
}

void WZGroup::RandomizeHeights(double maximum, double minimum, double between)
{
    // Nested groups finish with their own RefreshPlanBounds, so their bounds are up to date before
    // this group refreshes its own at the end. Besides groups, only line-only objects with
    // editable vertices are changed.
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->RandomizeHeights(maximum, minimum, between);
        else if (auto* edits = dynamic_cast<qvx::IVertexEdits*>(&o); edits != nullptr && o.IsLineOnly())
            edits->RandomizeHeights(maximum, minimum, between);
    });
    RefreshPlanBounds();
}

void WZGroup::RetessellatePolygons(int value)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->RetessellatePolygons(value);
        else if (auto* face = dynamic_cast<qvx::IPolygonFace*>(&o); face != nullptr && IsKind(o, qvx::kKindPolygon))
            face->Retessellate(value);
    });
}

void WZGroup::MatchPolygonVertices(WZObject* polygon)
{
    Forward(*this, Scope::Members, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->MatchPolygonVertices(polygon);
        else if (auto* face = dynamic_cast<qvx::IPolygonFace*>(&o); face != nullptr && IsKind(o, qvx::kKindPolygon))
            face->CopyVertexData(polygon);
    });
}

void WZGroup::RebuildMeshDisplays()
{
    Forward(*this, Scope::Members, [](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->RebuildMeshDisplays();
        else if (auto* shading = dynamic_cast<qvx::ISmoothShading*>(&o); shading != nullptr && IsKind(o, qvx::kKindMesh))
            shading->ComputeShading(0);
    });
}

void WZGroup::CollectFlaggedPolygons(CObList& list)
{
    Forward(*this, Scope::Members, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->CollectFlaggedPolygons(list);
        else if (IsKind(o, qvx::kKindPolygon) && o.IsLineOnly())
            list.AddTail(&o);
    });
}

void WZGroup::ReplaceColor(COLORREF oldColour, COLORREF newColour, BOOL line, BOOL fill, BOOL back)
{
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        // The selection is tested again at each level. A nested group passes when anything in it
        // is selected, and then only its selected members are recoloured. The group's own colours
        // are not touched.
        if (!o.IsSelected())
            return;
        if (WZGroup* inner = AsGroup(o)) {
            inner->ReplaceColor(oldColour, newColour, line, fill, back);
            return;
        }
        if (line && o.GetLineColor() == oldColour)
            o.SetLineColor(newColour);
        // HasFill comes first so that an unfilled object whose stored fill colour happens to match
        // is left alone. The back colour below is guarded in the same way.
        if (fill && o.HasFill() && o.GetFillColor() == oldColour)
            o.SetFillColor(newColour);
        if (back && o.HasBackColor() && o.GetBackColor() == oldColour)
            o.SetBackColor(newColour);
    });
}

void WZGroup::UpdateLinkedTexts()
{
    Forward(*this, Scope::Members, [](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->UpdateLinkedTexts();
        else if (IsKind(o, qvx::kKindText))
            o.UpdateLinkedValues();
    });
}

void WZGroup::SetPlantsOnSurface(const WZGroup* surface)
{
    if (surface == nullptr)
        return;
    Forward(*this, Scope::Members, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->SetPlantsOnSurface(surface);
        else if (IsKind(o, qvx::kKindFractalPlant) || IsKind(o, qvx::kKindSprite))
            surface->SetOnSurface(&o); // recomputes the bounds too
    });
}

void WZGroup::SetPlantsOnMesh(WZObject* mesh)
{
    if (mesh == nullptr)
        return;
    Forward(*this, Scope::Members, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o)) {
            inner->SetPlantsOnMesh(mesh);
        } else if (IsKind(o, qvx::kKindFractalPlant) || IsKind(o, qvx::kKindSprite)) {
            // A mesh object without the IMeshContents interface places nothing, but the bounds of
            // the plants are refreshed all the same.
            if (auto* surface = dynamic_cast<qvx::IMeshContents*>(mesh))
                surface->PlaceOnSurface(&o);
            o.RefreshPlanBounds();
        }
    });
}

void WZGroup::UpdateMeshLists(int a, int b, int c)
{
    Forward(*this, Scope::Members, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->UpdateMeshLists(a, b, c);
        else if (auto* mesh = dynamic_cast<qvx::IMeshContents*>(&o); mesh != nullptr && IsKind(o, qvx::kKindMesh))
            mesh->UpdateList(c, a, b);
    });
}

void WZGroup::SetOffsetPolygons(BOOL on)
{
    StoreBit(mGroupFlags, 0x0001, on);
    // Only groups carry this switch, so other objects are not told. With the same value all the
    // way down, Draw3D changes the GL state at the outermost group and not again inside.
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->SetOffsetPolygons(on);
    });
}

void WZGroup::SetContourSheet(BOOL on)
{
    // For a group this state lives in the kFlagCopied bit of mFlags, so anything that sets or
    // clears that bit on a group also changes whether it was marked as a contour sheet.
    StoreBit(mFlags, qvx::kFlagCopied, on);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        auto* sheet = dynamic_cast<qvx::IMeshContents*>(&o);
        // Nested groups and filled polygons take the mark. Line-only polygons are excluded even
        // though they are of the polygon kind.
        if (sheet != nullptr && (IsKind(o, qvx::kKindGroup) || (IsKind(o, qvx::kKindPolygon) && !o.IsLineOnly())))
            sheet->SetContourSheet(on);
    });
}

void WZGroup::RefreshOwnFlag()
{
    // The bit keeps the answer of IsTranslucent at the time of the call, so this has to run again
    // when something that affects it changes. Nested groups refresh theirs after this one.
    StoreBit(mGroupFlags2, 0x01, IsTranslucent());
    Forward(*this, Scope::Members, [](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->RefreshOwnFlag();
    });
}

int WZGroup::CheckContourVertex()
{
    if (!IsContourSheet())
        return 0;
    // The group's start point has to lie on a polygon for the vertex to be accepted. A hit on
    // another kind, or no hit, answers 0, as does a group that is not a contour sheet.
    WZObject* polygon = HitTest(mStart, nullptr, FALSE);
    return polygon != nullptr && IsKind(*polygon, qvx::kKindPolygon) ? AcceptContourVertex() : 0;
}

// ------------------------------------------------------------------------------------------- shading

void WZGroup::RefreshDerivedShape(void* context, int flag)
{
    // The body is handled before the test below, so it is refreshed even when the group's own
    // shading is already computed.
    if (WZGroup* body = CarBodyOf(*this))
        body->RefreshDerivedShape(context, flag);
    if (IsShadingComputed())
        return;
    const int passed = flag != 0 || GetGroupSwitchB() ? 1 : 0;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        // Nested groups receive the caller's flag and combine it with their own switch. With flag
        // 0 and this group's switch on, its polygons get 1 while a nested group gets 0 and decides
        // for itself.
        if (auto* shading = dynamic_cast<qvx::ISmoothShading*>(&o))
            shading->RefreshDerivedShape(context, IsKind(o, qvx::kKindGroup) ? flag : passed);
    });
}

void WZGroup::ComputeShading(int flag)
{
    if (WZGroup* body = CarBodyOf(*this))
        body->ComputeShading(flag);
    if (IsShadingComputed())
        return;
    // The flag argument reaches only the car body. The group's own contents follow its switch B,
    // and a nested group in turn reads its own switch instead of the value it is handed.
    const int smooth = GetGroupSwitchB() ? 1 : 0;
    ForwardTo<qvx::ISmoothShading>(*this, Scope::MembersThenAttached, [&](auto& o) { o.ComputeShading(smooth); });
    // Set only after the contents are done. Later calls then return early, after serving the body,
    // until SetShadingComputed clears the bit.
    mGroupFlags2 |= 0x08;
}

void WZGroup::ResetShading(int flag)
{
    if (WZGroup* body = CarBodyOf(*this)) {
        // A car passes the request to its body and does nothing for its own contents.
        // ComputeShading differs: it serves the body and then goes on with the members.
        body->ResetShading(flag);
        return;
    }
    if (IsShadingComputed())
        return;
    ForwardTo<qvx::ISmoothShading>(*this, Scope::MembersThenAttached, [&](auto& o) { o.ResetShading(flag); });
}

void WZGroup::ShareShadingWith(WZObject* other)
{
    if (WZGroup* body = CarBodyOf(*this)) {
        body->ShareShadingWith(other);
        return;
    }
    if (IsShadingComputed() || other == nullptr)
        return;
    float otherNormal[3];
    // The normal of the other face is fetched once here, since it is compared with that of each
    // polygon below.
    qvx::FacingNormalOf(*other, otherNormal);
    const auto polygonTakesPart = [&](WZObject& o) {
        // The sphere test comes first, so normals are fetched only for faces that are close
        // enough.
        if (!SpheresOverlap(o, *other))
            return false;
        float normal[3];
        qvx::FacingNormalOf(o, normal);
        // The dot product lets faces take part up to a right angle: (0,0,1) with (1,0,0) gives 0
        // and passes, (0,0,1) with (0,0,-1) gives -1 and does not.
        return normal[0] * otherNormal[0] + normal[1] * otherNormal[1] + normal[2] * otherNormal[2] >= 0.0f;
    };
    // Inside this group, faces of different member groups, or of a member group and this group's own
    // polygons, shade together only with "Include subgroups"; faces of one group always do.
    const bool acrossGroups = GetGroupSwitchC() != FALSE;
    // With switch C off there are three cases. If the other face is this group's own polygon, only
    // the group's own polygons share. If it lies in a nested group, only the nested group that
    // contains it shares. If it lies outside, both flags are false and everything close enough
    // takes part.
    const bool inside = ContainsObject(other) != FALSE;
    bool otherInSubgroup = false;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        otherInSubgroup = otherInSubgroup || (IsKind(o, qvx::kKindGroup) && o.ContainsObject(other));
    });
    // In each list the polygons are served before the groups. The attached list may be null, which
    // Walk accepts.
    for (const CObList* list : {static_cast<const CObList*>(&mMembers), static_cast<const CObList*>(mAttachedObjects)}) {
        Walk(list, [&](WZObject& o) {
            auto* shading = dynamic_cast<qvx::ISmoothShading*>(&o);
            if (shading != nullptr && IsKind(o, qvx::kKindPolygon) && (acrossGroups || !otherInSubgroup) &&
                polygonTakesPart(o))
                shading->ShareShadingWith(other);
        });
        Walk(list, [&](WZObject& o) {
            auto* shading = dynamic_cast<qvx::ISmoothShading*>(&o);
            if (shading != nullptr && IsKind(o, qvx::kKindGroup) &&
                (acrossGroups || !inside || o.ContainsObject(other)) && SpheresOverlap(o, *other))
                shading->ShareShadingWith(other);
        });
    }
}

// ------------------------------------------------------------------------------------------- the group's own rules

int WZGroup::OffsetFrom(WZObject* other, double distance, int unused, const WZVector3* reference)
{
    if (other == nullptr || other->GetKind() != qvx::kKindGroup)
        return qvx::kErrInvalidArgument;
    // Pairs run down the partner's members; a partner with too few members ends the pairing there.
    const CObList& partners = static_cast<WZGroup*>(other)->mMembers;
    // The position is kept outside the visitor so that it runs on from the members into the
    // attached objects. With three members and one attached object against a partner of two
    // members, the first two are paired and the other two stay as they are.
    POSITION partner = partners.GetHeadPosition();
    const auto pair = [&](WZObject& o) {
        // GetNext must not be called with a null position, so the end of the partner list has to
        // be caught here.
        if (partner == nullptr)
            return;
        o.OffsetFrom(static_cast<WZObject*>(partners.GetNext(partner)), distance, unused, reference);
    };
    Forward(*this, Scope::MembersThenAttached, pair);
    return 0;
}

int WZGroup::DeleteTrackDisplayList()
{
    // Groups with a rolling-stock record keep their display lists here and report nothing to the
    // group above.
    if (mRollingStock != nullptr)
        return 0;
    if (IsTrack() && mDisplayList != 0)
        WZObject::DeleteDisplayList();
    int answer = 0;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        // A non-zero answer from below means a list further up may still hold the old drawing. A
        // group with a list of its own drops it; one without answers 1, so that the enclosing
        // group, running the same code, can react.
        if (o.DeleteTrackDisplayList() == 0)
            return;
        if (mDisplayList != 0)
            WZObject::DeleteDisplayList();
        else
            answer = 1;
    });
    return answer;
}

// The rolling-stock record's own two display lists go with the record's drawing.
void WZGroup::DeleteDisplayList()
{
    WZObject::DeleteDisplayList();
    if (WZGroup* body = CarBodyOf(*this))
        body->DeleteDisplayList();
    Forward(*this, Scope::MembersThenAttached, [](WZObject& o) { o.DeleteDisplayList(); });
}

int WZGroup::RemoveMember(WZObject* object)
{
    // Only the member list is searched, so an attached object is not found and the answer is 0, as
    // it is for null.
    POSITION at = object != nullptr ? mMembers.Find(object) : nullptr;
    if (at == nullptr)
        return 0;
    mMembers.RemoveAt(at);
    // The object is unlinked, not deleted: from here on it has no parent group and the caller has
    // to keep or free it.
    object->SetParentGroup(nullptr);
    qvx::NoteObjectListChange();
    return 1;
}

void WZGroup::RemoveMembers(const CObList& list)
{
    // Objects on the list that are not members are passed over, because RemoveMember returns 0 for
    // them and changes nothing.
    Walk(&list, [&](WZObject& o) { RemoveMember(&o); });
}

void WZGroup::AddMembers(const CObList& list)
{
    Walk(&list, [&](WZObject& o) { AddMember(&o); });
}

void WZGroup::Attach(WZObject* object)
{
    if (object == nullptr || object->GetKind() == qvx::kKindOrigin)
        return;
    // The list is made on first use, growing in blocks of ten nodes.
    if (mAttachedObjects == nullptr)
        mAttachedObjects = new CObList(10);
    // There is no check for duplicates: attaching an object twice lists it twice, and walks then
    // visit it twice. The object's parent group is not set here either.
    mAttachedObjects->AddTail(object);
    qvx::NoteObjectListChange();
}

BOOL WZGroup::IsAttached(const WZObject* object)
{
    // Asking creates the list when there is none, so a non-null mAttachedObjects does not prove
    // that anything is attached.
    if (mAttachedObjects == nullptr)
        mAttachedObjects = new CObList(10);
    return mAttachedObjects->Find(const_cast<WZObject*>(object)) != nullptr ? TRUE : FALSE;
}

// The working group of the group's polygons made into meshes joins this pass with the mesh conversions.
void WZGroup::MeshPassA(void* record)
{
    CObList meshes;
    // The meshes are gathered first, through nested groups and attached objects, and then called
    // one by one. The local list holds plain pointers, so its end frees no mesh. MeshPassB works
    // alike.
    CollectMeshes(meshes);
    Walk(&meshes, [&](WZObject& o) {
        if (auto* mesh = dynamic_cast<qvx::IMeshContents*>(&o))
            mesh->MeshPassA(record);
    });
}

void WZGroup::MeshPassB(void* record)
{
    CObList meshes;
    CollectMeshes(meshes);
    Walk(&meshes, [&](WZObject& o) {
        if (auto* mesh = dynamic_cast<qvx::IMeshContents*>(&o))
            mesh->MeshPassB(record);
    });
}

void WZGroup::CollectAnimations(CObList& list)
{
    if (mAnimations != nullptr) {
        // The group's own animations come before those of its contents. The list receives the
        // records themselves, not copies.
        for (POSITION pos = mAnimations->GetHeadPosition(); pos != nullptr;)
            list.AddTail(mAnimations->GetNext(pos));
    }
    ForwardTo<qvx::IAnimatedContents>(*this, Scope::MembersThenAttached, [&](auto& o) { o.CollectAnimations(list); });
}

void WZGroup::CollectAnimatedGroups(CObList& list)
{
    if (HasAnimationList2Entries())
        list.AddTail(this);
    ForwardTo<qvx::IAnimatedContents>(*this, Scope::MembersThenAttached,
                                      [&](auto& o) { o.CollectAnimatedGroups(list); });
}

void WZGroup::CollectRollingStock(CObList& list)
{
    // Three conditions have to hold: the flag bit, a rolling-stock record, and not being a truck.
    // The contents are not searched, so cars nested in an ordinary group are not found through it.
    if ((mGroupFlags & 0x0004) != 0 && mRollingStock != nullptr && !IsTruck())
        list.AddTail(this);
}

void WZGroup::CollectGroupsWithAnimation(CObList& list)
{
    if (HasAnimation())
        list.AddTail(this);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) {
        if (WZGroup* inner = AsGroup(o))
            inner->CollectGroupsWithAnimation(list);
    });
}

BOOL WZGroup::IsPropertyEditable(int row, int ignored) const
{
    // A piece of sectional track with exactly one track object behaves like that object for every
    // row above 0. Row 0, and groups without a single track object, fall through to the group's
    // own rule below.
    if (row > 0 && IsSectionalTrack()) {
        if (const WZObject* single = GetSingleTrackObject())
            return single->IsPropertyEditable(row, ignored);
    }
    // By the group's own rule row 1 and the rows from 12 up can be edited, rows 2 to 11 cannot.
    return row == 1 || row > 11 ? TRUE : FALSE;
}

void WZGroup::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    // Only a top-level group on a hidden layer is skipped. A nested group on such a layer still
    // takes part, as its parent has already been let through.
    if (mLayer != nullptr && !mLayer->mVisible && mParent == nullptr)
        return;
    const bool connected = IsConformTarget() != FALSE;
    if (!IsSectionalTrack()) {
        // A conform target that is asked for, by either argument, is handled as one object by the
        // base class and its members are not visited.
        if ((flag || force) && connected) {
            WZObject::CollectForConform(flag, force, object);
            return;
        }
        if (force) {
            // A forced group that is not a target itself hands the request to its members with
            // both arguments unchanged, leaving the attached objects out.
            Forward(*this, Scope::Members, [&](WZObject& o) { o.CollectForConform(flag, force, object); });
            return;
        }
    }
    // Only sectional track can arrive here with TRUE: any other group with flag set and connected
    // has already returned above. For the rest this passes FALSE as the force argument.
    const BOOL passed = flag && connected ? TRUE : FALSE;
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.CollectForConform(flag, passed, object); });
}

void WZGroup::RemoveFromList(CObList& list)
{
    // The group removes itself as well as its contents, so no part of it is left on the list as
    // far as the calls below reach.
    WZObject::RemoveFromList(list);
    Forward(*this, Scope::MembersThenAttached, [&](WZObject& o) { o.RemoveFromList(list); });
}

void WZGroup::SetKindPropertyValue(int row, const CString& text, IDocumentModel* doc)
{
    // Edits to rows 0, 1 and 11 are dropped without effect here; the remaining rows go to the base
    // class.
    if (row == 0 || row == 1 || row == 11)
        return;
    WZObject::SetKindPropertyValue(row, text, doc);
}

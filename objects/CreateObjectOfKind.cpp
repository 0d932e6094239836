/*
 * Turns state records back into objects. A record's header names a kind, the kind picks a factory
 * from a table under a lock, and the new object then reads the rest of the record itself. The
 * result goes straight to the caller or through the paste steps, where it joins a group or is
 * moved, numbered, added, selected and recorded for undo. A kind's factory must be registered
 * before its records are read. The circle maker is a separate slot that plays no part in this.
 */
#include "objects/CreateObjectOfKind.h"

#include "objects/ByteBuffer.h"
#include "objects/CircleMaker.h"
#include "objects/WZGroup.h"
#include "objects/WZHandle.h"
#include "objects/WZMath.h"
#include "objects/WZPoint.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {

constexpr int kKinds = qvx::kKindAny + 1;

// Built on the first call, so a registration made during static initialisation still finds the
// defaults in place and can replace them. Slots without a factory stay null, which reads as an
// unknown kind.
std::array<ObjectFactory, kKinds>& Factories()
{
    static std::array<ObjectFactory, kKinds> table = [] {
        std::array<ObjectFactory, kKinds> t{};
        t[qvx::kKindPoint] = [](IDocumentModel* d) -> WZObject* { return new WZPoint(d); };
        t[qvx::kKindGroup] = [](IDocumentModel* d) -> WZObject* { return new WZGroup(d); };
        t[qvx::kKindHandle] = [](IDocumentModel* d) -> WZObject* { return new WZHandle(d); };
        t[qvx::kKindOrigin] = [](IDocumentModel* d) -> WZObject* { return new WZOrigin(d); };
        t[qvx::kKindReferencePoint] = [](IDocumentModel* d) -> WZObject* { return new WZReferencePoint(d); };
        t[qvx::kKindMath] = [](IDocumentModel* d) -> WZObject* { return new WZMath(d); };
        return t;
    }();
    return table;
}

std::mutex& FactoryLock()
{
    static std::mutex lock;
    return lock;
}

bool SkipsPasteScale(WZObject* object)
{
    if (object->GetKind() == qvx::kKindSprite || object->GetKind() == qvx::kKindTurnout)
        return true;
    if (object->GetKind() != qvx::kKindGroup)
        return false;
    const auto* group = static_cast<WZGroup*>(object);
    return group->IsSectionalTrack() || group->IsRollingStock();
}

} // namespace

void RegisterObjectFactory(int kind, ObjectFactory factory)
{
    if (kind < 0 || kind >= kKinds)
        return;
    std::lock_guard<std::mutex> guard(FactoryLock());
    Factories()[static_cast<size_t>(kind)] = factory;
}

ObjectFactory FindObjectFactory(int kind)
{
    if (kind < 0 || kind >= kKinds)
        return nullptr;
    // The lock ends with this call, before the caller runs the factory, so a factory may itself
    // look up kinds without deadlocking on the non-recursive mutex.
    std::lock_guard<std::mutex> guard(FactoryLock());
    return Factories()[static_cast<size_t>(kind)];
}

namespace {

std::atomic<CircleMaker> gCircleMaker{nullptr};

} // namespace

void RegisterCircleMaker(CircleMaker maker)
{
    gCircleMaker = maker;
}

CircleMaker FindCircleMaker()
{
    return gCircleMaker;
}

const BYTE* ReadStateHeader(const BYTE* pos, const BYTE* end, int& kind, int& first, int& second)
{
    // A read that fails makes p null and the later reads pass null on, so the last answer covers
    // all three.
    const BYTE* p = ReadInt(pos, end, kind);
    p = ReadInt(p, end, first);
    return ReadInt(p, end, second);
}

// A null answer means either the last record or a failure, and only failed tells them apart.
// Records whose first markers are 1, 1, 0 take three calls, the last answering null with failed
// false. On failure result and lastMember stay unwritten.
const BYTE* CreateObjectOfKind(const BYTE* pos, const BYTE* end, const WZVector3& offset, IDocumentModel* doc,
                               WZObject** result, BOOL* lastMember, bool* failed)
{
    if (failed != nullptr)
        *failed = false;
    if (pos == nullptr)
        return nullptr;
    int kind = 0;
    int first = 0;
    int second = 0;
    const BYTE* p = ReadStateHeader(pos, end, kind, first, second);
    const ObjectFactory factory = p ? FindObjectFactory(kind) : nullptr;
    if (factory == nullptr) {
        if (failed != nullptr)
            *failed = true;
        return nullptr;
    }
    WZObject* object = factory(doc);
    if (object == nullptr) {
        if (failed != nullptr)
            *failed = true;
        return nullptr;
    }
    object->SetDocument(doc, TRUE);
    object->SetLayer(doc ? doc->mCurrentLayer : nullptr, TRUE);
    const BYTE* after = object->ReadState(p, end);
    if (after == nullptr) {
        delete object;
        if (failed != nullptr)
            *failed = true;
        return nullptr;
    }

    if (result != nullptr) {
        object->RefreshPlanBounds();
        object->Invalidate(object->PlanContext(), nullptr, -1);
        *result = object;
        if (lastMember != nullptr)
            *lastMember = second == 0;
        return first != 0 ? after : nullptr;
    }

    object->RefreshPlanBounds();
    object->SetLayer(doc ? doc->mCurrentLayer : nullptr, FALSE);
    // The centre is taken before scaling and serves as the fixed point, so the size changes but
    // not the place.
    WZVector3 center;
    object->GetCenter(center);
    if (doc != nullptr && !SkipsPasteScale(object) && !doc->mPasteInPlace)
        object->ScaleAbout(doc->PasteScale(), &center);
    // An object that joins a group returns from here without the offset, a new number, selection
    // or an undo record.
    if (doc != nullptr) {
        WZGroup* building = doc->mPasteTargetGroup;
        if (building == nullptr)
            building = doc->Services().SectionalBuilderGroup();
        if (building != nullptr) {
            // The group refuses some kinds; nothing else would own those.
            if (building->AddMember(object)->GetParent() != building)
                delete object;
            return first != 0 ? after : nullptr;
        }
    }
    object->SetDocument(doc, TRUE);
    object->RefreshPlanBounds();
    object->Translate2D(offset.x, offset.y);
    // Nothing takes the object over without a document, so it is freed, but the caller can still
    // go on to the next record.
    if (doc == nullptr) {
        delete object;
        return first != 0 ? after : nullptr;
    }
    // A pasted object is an ordinary one, not the cross-section cut or a group its tool is still
    // drawing: undo passes over those, and the paste must go again with one undo.
    object->SetFlagBit6(FALSE);
    doc->mPasteAnchor[0] = doc->mPasteAnchor[1] = object->GetMidPoint3();
    // Read before AssignObjectNumber can change it: a record numbered 12 that becomes 57 is kept
    // as mPastedNumbers[12] = 57, while 0 counts as unnumbered.
    const int copied = object->GetNumber();
    doc->AssignObjectNumber(object, TRUE, nullptr);
    if (copied != 0)
        doc->mPastedNumbers[copied] = object->GetNumber();
    doc->AddObject(object, TRUE, TRUE);
    object->RefreshPlanBounds();
    object->Invalidate(object->PlanContext(), nullptr, -1);
    WZVector3 mid;
    object->GetMidPoint(mid);
    object->SetMidPoint(mid);
    doc->SelectObject(object, TRUE, FALSE, TRUE);
    // Markers 1, 1, 0 pass true, true, false, which joins three pasted records into one undo
    // action.
    doc->RecordChange(nullptr, object, first != 0);
    return first != 0 ? after : nullptr;
}

/*
 * Creates and copies the records a group owns and passes the group's transforms, renumbering and
 * style changes on to them. Records are reached through AsGroupRecord, so a missing or unrelated
 * object is skipped instead of failing. Which records a transform reaches depends on the function:
 * the animation lists, the rolling-stock record, or both. The WZGroup methods collect coupler
 * lines from the members for the rolling-stock record and create the label symbol on first use.
 */
#include "objects/WZGroupRecord.h"

#include "objects/DocumentModel.h"
#include "objects/WZGroup.h"

#include <cmath>
#include <functional>
#include <memory>

namespace qvx {

namespace {

// A null list counts as empty, and entries that are no group records are passed over.
void ForEachRecord(CObList* list, const std::function<void(IGroupRecord&)>& visit)
{
    if (list == nullptr)
        return;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
        if (IGroupRecord* record = AsGroupRecord(list->GetNext(pos)))
            visit(*record);
    }
}

IGroupRecord* RollingStockOf(WZGroup& group)
{
    return AsGroupRecord(group.mRollingStock);
}

} // namespace

CObject* CreateGroupRecord(const char* className)
{
    // Held by unique_ptr until the cast succeeds, so an object of another class is deleted here.
    // On success the caller owns the result.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    if (AsGroupRecord(object.get()) == nullptr)
        return nullptr;
    return object.release();
}

CObject* CopyGroupRecord(const CObject& source)
{
    const IGroupRecord* from = AsGroupRecord(&source);
    if (from == nullptr)
        return nullptr;
    // Built from the source's runtime class, because CopyRecord expects a source of the record's
    // own class.
    std::unique_ptr<CObject> copy(source.GetRuntimeClass()->CreateObject());
    IGroupRecord* to = AsGroupRecord(copy.get());
    if (to == nullptr)
        return nullptr;
    to->CopyRecord(source);
    return copy.release();
}

void ScaleGroupRecords(WZGroup& group, double factor)
{
    ForEachRecord(group.mAnimations, [factor](IGroupRecord& r) { r.ScaleRecord(factor); });
    ForEachRecord(group.mAnimationData, [factor](IGroupRecord& r) { r.ScaleRecord(factor); });
    if (IGroupRecord* car = RollingStockOf(group)) {
        // Without a document, or with a rail height that is not finite, the car is scaled over a
        // rail height of 0.
        const double rail =
            group.mDoc != nullptr ? group.mDoc->TrackDimension(group.GetLayer(), IDocumentModel::kRailHeight) : 0.0;
        car->ScaleRecordOverRail(factor, std::isfinite(rail) ? rail : 0.0);
    }
}

void ScaleGroupRecordsAxis(WZGroup& group, int axis, double factor)
{
    ForEachRecord(group.mAnimationData, [axis, factor](IGroupRecord& r) { r.ScaleRecordAxis(axis, factor); });
}

void MirrorGroupRecords(WZGroup& group, int axis)
{
    ForEachRecord(group.mAnimationData, [axis](IGroupRecord& r) { r.MirrorRecord(axis); });
}

void RotateGroupRecordsZ(WZGroup& group, const WZRotation& rotation)
{
    const double angle = rotation.angle;
    // Only the angle is taken from rotation here; the rotation functions below pass on its stored
    // sine and cosine instead.
    const double s = std::sin(angle);
    const double c = std::cos(angle);
    ForEachRecord(group.mAnimationData, [&](IGroupRecord& r) { r.RotateRecord(2, angle, s, c); });
}

void RotateRollingStockUp(WZGroup& group, int axis, const WZRotation& rotation)
{
    if (IGroupRecord* car = RollingStockOf(group))
        car->RotateRecord(axis, rotation.angle, rotation.sine, rotation.cosine);
}

void RotateAnimationRecords(WZGroup& group, int axis, const WZRotation& rotation)
{
    const auto turn = [&](IGroupRecord& r) { r.RotateRecord(axis, rotation.angle, rotation.sine, rotation.cosine); };
    ForEachRecord(group.mAnimationData, turn);
    ForEachRecord(group.mAnimations, turn);
}

void TransformGroupRecords(WZGroup& group, const WZMatrix& directions)
{
    if (IGroupRecord* car = RollingStockOf(group))
        car->TransformRecord(directions);
}

void PlaceCarBody(WZGroup& group)
{
    const IGroupRecord* car = RollingStockOf(group);
    // Only the centre is copied. A group without a car, or a car without a body, is left as it is.
    if (WZGroup* body = car != nullptr ? car->CarBody() : nullptr)
        body->mCenter = group.mCenter;
}

} // namespace qvx

// ------------------------------------------------------------------------------------------- couplers

void WZGroup::FindCouplers(CObList* list)
{
    IGroupRecord* car = qvx::AsGroupRecord(mRollingStock);
    if (car == nullptr)
        return;
    // A null list asks for the whole job: collect into a local list, then store the result in the
    // record. The first line found becomes the front coupler, the second the rear, and further
    // ones are ignored. A single line of length 0.8 gives front 0.8, and a null rear with length
    // 0.0.
    if (list == nullptr) {
        CObList found;
        FindCouplers(&found);
        WZObject* front = found.IsEmpty() ? nullptr : static_cast<WZObject*>(found.GetHead());
        WZObject* rear = found.GetCount() > 1 ? static_cast<WZObject*>(found.GetAt(found.FindIndex(1))) : nullptr;
        car->SetCouplers(front, front != nullptr ? front->Length3D() : 0.0, rear, rear != nullptr ? rear->Length3D() : 0.0);
        return;
    }
    // Nested groups are searched at their place in the list, so member order decides which coupler
    // is front and which is rear.
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindLine && member->IsCoupler())
            list->AddTail(member);
        else if (member->GetKind() == qvx::kKindGroup)
            static_cast<WZGroup*>(member)->FindCouplers(list);
    }
}

void WZGroup::RemapReferences(const std::map<int, int>& numbers)
{
    if (IGroupRecord* car = qvx::AsGroupRecord(mRollingStock))
        car->RemapNumbers(numbers);
    // Only nested groups are called; each remaps its own record and goes on to its own nested
    // groups.
    for (POSITION pos = mMembers.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindGroup)
            member->RemapReferences(numbers);
    }
}

void WZGroup::ResetCouplers()
{
    if ((mGroupFlags & 0x0004) == 0)
        return;
    if (IGroupRecord* car = qvx::AsGroupRecord(mRollingStock))
        car->ResetCouplers(*this);
}

void WZGroup::TakeDocumentSymbol(IDocumentModel* doc)
{
    // Checked before EnsureSymbol, so a document without a default symbol does not cause one to be
    // created.
    const CObject* defaults = doc != nullptr ? doc->DefaultSymbol() : nullptr;
    if (defaults == nullptr)
        return;
    IGroupRecord* symbol = qvx::AsGroupRecord(EnsureSymbol());
    if (symbol == nullptr)
        return;
    // The look only: the label's own text, distance and hidden switch stay.
    symbol->TakeStyleFrom(*defaults);
    // Set after the style, whose look includes a size, so that the document's text size is the one
    // that remains.
    symbol->SetLabelHeight(doc->SymbolTextSize());
}

CObject* WZGroup::EnsureSymbol()
{
    // If creation fails, mSymbol stays null and the next call tries again, so callers must check
    // the result. The group keeps ownership.
    if (mSymbol == nullptr)
        mSymbol.reset(qvx::CreateGroupRecord(qvx::kSymbolClass));
    return mSymbol.get();
}

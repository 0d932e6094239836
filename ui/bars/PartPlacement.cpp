#include "ui/bars/PartPlacement.h"

#include "animation/CarPlacement.h"
#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "document/Library.h"
#include "document/TextureCopies.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "track/turnout/WZTurnout.h"
#include "ui/bars/BarResources.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

enum class Rescale { Yes, No, Cancel };

constexpr UINT kTextResizeQuestion = 5178;
constexpr BYTE kWarnWhenRescaling = 0x40;
constexpr BYTE kNoRescale = 0x80;

bool IsCar(const WZObject& part)
{
    return part.GetKind() == qvx::kKindGroup && static_cast<const WZGroup&>(part).IsRollingStock();
}

// Whether a part of the library comes in at the document's model scale. Sprites and fixed-size groups
// keep their size, and turnouts unless the library is the "NMRA" one; the library's or the plan's own
// switches may forbid rescaling or ask first. A car of another scale is always asked about: one that
// runs on other track would otherwise change size without a word.
Rescale RescaleChoice(CDocInfo& doc, CLibrary& library, const WZObject& part)
{
    const int kind = part.GetKind();
    if (kind == qvx::kKindSprite || (kind == qvx::kKindTurnout && library.Title() != "NMRA"))
        return Rescale::No;
    if (kind == qvx::kKindGroup && static_cast<const WZGroup&>(part).IsSectionalTrack())
        return Rescale::No;
    const CDocInfo& source = library.Doc();
    const BYTE switches = source.mOwnerFlags | doc.mOwnerFlags;
    if ((switches & kNoRescale) != 0 || std::fabs(source.mModelScale - doc.mModelScale) <= 1e-5)
        return Rescale::No;
    if ((switches & kWarnWhenRescaling) == 0 && !IsCar(part))
        return Rescale::Yes;
    qvx::bars::LoadBarResources();
    switch (doc.Services().MessageBoxOf(kTextResizeQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: return Rescale::Yes;
    case IDNO: return Rescale::No;
    default: return Rescale::Cancel;
    }
}

// A car of the library is placed by the one object selected, when there is one: a car or a piece of
// track. Trucks and other parts go to the placement point.
WZObject* CarPlacementTarget(CDocInfo& doc, const WZObject& part)
{
    const auto* car = part.GetKind() == qvx::kKindGroup ? static_cast<const WZGroup*>(&part) : nullptr;
    if (car == nullptr || !car->IsRollingStock() || car->IsTruck())
        return nullptr;
    WZObject* selected = doc.GetFirstSelected();
    if (selected == nullptr || doc.GetNextSelected() != nullptr)
        return nullptr;
    // A car is asked first: one whose coupler lines are marked as track would pass for track.
    const auto* group = selected->GetKind() == qvx::kKindGroup ? static_cast<const WZGroup*>(selected) : nullptr;
    if (group != nullptr && group->IsRollingStock())
        return group->IsTruck() ? nullptr : selected;
    return selected->CanCarryTrains() ? selected : nullptr;
}

// The track piece nearest the point, with the nearest point on it; null when the plan has none.
WZObject* NearestTrack(CDocInfo& doc, const WZVector3& p, WZVector3& onTrack)
{
    WZObject* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (!object->CanCarryTrains() || object->GetKind() == qvx::kKindGroup)
            continue;
        WZVector3 q;
        object->NearestPointOnObject(q, p);
        const double d = std::hypot(q.x - p.x, q.y - p.y);
        if (d < best) {
            best = d;
            nearest = object;
            onTrack = q;
        }
    }
    return nearest;
}

// The tip of the car's free coupler nearest the point; false when both ends are coupled or it has
// no couplers.
bool FreeCouplerTip(WZGroup& car, const WZVector3& near, WZVector3& tip)
{
    const auto* record = dynamic_cast<const WZRollingStockData*>(car.mRollingStock);
    CObList couplers;
    car.FindCouplers(&couplers);
    if (record == nullptr || couplers.IsEmpty())
        return false;
    const int neighbours[2] = {record->mFrontNeighbour, record->mRearNeighbour};
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    int side = 0;
    for (POSITION pos = couplers.GetHeadPosition(); pos != nullptr && side < 2; ++side) {
        const WZVector3 end = static_cast<WZObject*>(couplers.GetNext(pos))->GetEndPoint();
        const double d = std::hypot(end.x - near.x, end.y - near.y);
        if (neighbours[side] == 0 && d < best) {
            best = d;
            tip = end;
            found = true;
        }
    }
    return found;
}

double CarHalfLength(const WZGroup& car)
{
    WZVector3 upper, lower;
    car.GetExtents(upper, lower);
    return std::max(upper.x - lower.x, upper.y - lower.y) / 2.0;
}

// Where on the selected piece the car's middle goes: the point nearest the placement point, or the
// piece's middle when the car would reach past an end of it (onto the next piece, or off the track) or
// that point lies off the piece (a curve answers the nearest point of its whole circle).
WZVector3 PlaceOnPiece(const WZObject& piece, const WZVector3& at, double half)
{
    constexpr double kOnPiece = 1e-6;
    WZVector3 onTrack;
    piece.NearestPointOnObject(onTrack, at);
    const double toStart = std::hypot(onTrack.x - piece.GetStartPoint().x, onTrack.y - piece.GetStartPoint().y);
    const double toEnd = std::hypot(onTrack.x - piece.GetEndPoint().x, onTrack.y - piece.GetEndPoint().y);
    if (std::isfinite(toStart) && std::isfinite(toEnd) && toStart >= half && toEnd >= half &&
        piece.Distance2D(onTrack, TRUE) < kOnPiece)
        return onTrack;
    WZVector3 middle;
    piece.PointAtParameter(middle, 0.5);
    return middle;
}

// Sets the new car on the selected track, or on the track behind the selected car's free end, where
// it couples. The car stays at the placement point when that cannot be done.
void PlaceCarBy(CDocInfo& doc, WZGroup& car, WZObject& target, const WZVector3& at)
{
    WZVector3 middle;
    car.GetMidPoint(middle);
    if (target.GetKind() != qvx::kKindGroup || !static_cast<WZGroup&>(target).IsRollingStock()) {
        const WZVector3 onTrack = PlaceOnPiece(target, at, CarHalfLength(car));
        car.Translate(WZVector3(onTrack.x - middle.x, onTrack.y - middle.y, 0.0));
        qvx::PutCarOnTrack(doc, car, &target);
        return;
    }
    auto& other = static_cast<WZGroup&>(target);
    WZVector3 tip, otherMiddle;
    other.GetMidPoint(otherMiddle);
    if (!FreeCouplerTip(other, at, tip))
        return;
    // Half the new car's length beyond the tip, on the line from the other car's middle.
    const double half = CarHalfLength(car);
    const double dx = tip.x - otherMiddle.x, dy = tip.y - otherMiddle.y;
    const double length = std::hypot(dx, dy);
    if (!(length > 0.0))
        return;
    const WZVector3 place(tip.x + dx / length * half, tip.y + dy / length * half, 0.0);
    WZVector3 onTrack;
    WZObject* track = NearestTrack(doc, place, onTrack);
    if (track == nullptr)
        return;
    car.Translate(WZVector3(place.x - middle.x, place.y - middle.y, 0.0));
    qvx::PutCarOnTrack(doc, car, track);
}

// The copy of the part ready for the document, not yet in it; null when the part is missing, cannot be
// copied or the user cancelled the scale question.
std::unique_ptr<WZObject> CopyForDocument(CDocInfo& doc, CLibrary& library, const WZObject& part)
{
    const Rescale rescale = RescaleChoice(doc, library, part);
    if (rescale == Rescale::Cancel)
        return nullptr;
    std::unique_ptr<WZObject> copy(part.CreateSame());
    if (copy == nullptr)
        return nullptr;
    if (rescale == Rescale::Yes && doc.mModelScale > 0.0)
        copy->ScaleAbout(library.Doc().mModelScale / doc.mModelScale, nullptr);
    qvx::TakeTexturesOf(doc, *copy, library.Doc());
    copy->SetDocument(&doc, TRUE);
    if (WZLayer* layer = doc.GetCurrentLayer())
        copy->SetLayer(layer, TRUE);
    copy->SetCutAndFill(doc.CurrentCutAndFill());
    // A turnout's parts carry the library's numbers too: they take fresh ones with it, or they would
    // repeat numbers of the plan.
    if (auto* turnout = dynamic_cast<WZTurnout*>(copy.get()))
        turnout->TakeNewNumbers(doc);
    else
        doc.AssignObjectNumber(copy.get(), TRUE, nullptr);
    copy->RefreshPlanBounds();
    return copy;
}

} // namespace

std::unique_ptr<WZObject> PreparePartCopy(CDocInfo& doc, CLibrary& library, int objectNumber)
{
    const WZObject* part = library.FindObjectById(objectNumber);
    return part != nullptr ? CopyForDocument(doc, library, *part) : nullptr;
}

WZObject* AddPartToDocument(CDocInfo& doc, CLibrary& library, int objectNumber, const WZVector3& at)
{
    const WZObject* part = library.FindObjectById(objectNumber);
    if (part == nullptr)
        return nullptr;
    WZObject* carTarget = CarPlacementTarget(doc, *part);
    doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* copy = CopyForDocument(doc, library, *part).release();
    if (copy == nullptr)
        return nullptr;
    WZVector3 middle;
    copy->GetMidPoint(middle);
    copy->Translate(WZVector3(at.x - middle.x, at.y - middle.y, 0.0));
    copy->RefreshPlanBounds();
    doc.AddObject(copy, TRUE, TRUE);
    if (carTarget != nullptr) {
        PlaceCarBy(doc, static_cast<WZGroup&>(*copy), *carTarget, at);
        copy->RefreshPlanBounds();
    }
    doc.RecordChange(nullptr, copy, FALSE);
    doc.SelectObject(copy, TRUE, FALSE, TRUE);
    return copy;
}

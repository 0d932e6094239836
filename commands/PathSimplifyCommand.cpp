// Simplify objects in Path: straights of the path that continue one another are spliced into one.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kSameDirection = 0.05;
constexpr double kSamePointSq = 1e-16;

double PlanHeading(const WZObject& piece)
{
    const WZVector3 d = piece.GetEndPoint() - piece.GetStartPoint();
    return std::atan2(d.y, d.x);
}

// Only straights are spliced: moving the far end of a straight is all a splice needs, while a curve
// would need its arc recomputed.
bool Continues(const WZObject& p, const WZObject& t)
{
    if (p.GetKind() != qvx::kKindLine || t.GetKind() != qvx::kKindLine)
        return false;
    if (WZVector3::DistanceSq(p.GetEndPoint(), t.GetStartPoint()) >= kSamePointSq)
        return false;
    double turn = std::fabs(PlanHeading(t) - PlanHeading(p));
    if (turn > std::numbers::pi)
        turn = 2.0 * std::numbers::pi - turn;
    return turn < kSameDirection;
}

} // namespace

void DocCommands::OnSimplifyPath(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (info.mPath.IsEmpty() || !mDoc.MayEditSelection())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    std::vector<WZObject*> path;
    for (POSITION pos = info.mPath.GetHeadPosition(); pos != nullptr;)
        path.push_back(static_cast<WZObject*>(info.mPath.GetNext(pos)));
    std::vector<std::unique_ptr<WZObject>> chain;
    chain.emplace_back(path.front()->CreateSame());
    for (size_t i = 1; i < path.size(); ++i) {
        WZObject& p = *chain.back();
        if (Continues(p, *path[i])) {
            p.SetEndPoint(path[i]->GetEndPoint());
            continue;
        }
        chain.emplace_back(path[i]->CreateSame());
    }
    // Nothing continues another: the plan stays as it is, without an undo step.
    if (chain.size() == path.size())
        return;
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    for (WZObject* old : path) {
        info.ClearHoverIfSame(old);
        if (info.RemoveObject(old, TRUE, TRUE) != nullptr)
            info.RecordChange(old, nullptr, TRUE);
    }
    std::vector<WZObject*> added;
    for (std::unique_ptr<WZObject>& piece : chain) {
        piece->SetSelectionMark(FALSE, FALSE, FALSE);
        piece->RefreshPlanBounds();
        info.AssignObjectNumber(piece.get(), TRUE, nullptr);
        WZObject* object = piece.release();
        info.AddObject(object, TRUE, TRUE);
        info.RecordChange(nullptr, object, TRUE);
        added.push_back(object);
    }
    info.RecordChange(nullptr, nullptr, FALSE);
    for (WZObject* object : added)
        info.SelectObject(object, TRUE, object != added.back(), TRUE);
    info.SetCurrentObject(nullptr, 70);
    mDoc.SetModifiedFlag(TRUE);
    RepaintAfterEdit();
}

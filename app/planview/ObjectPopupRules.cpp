/*
 * Adapts the popup menu of the selected objects by greying, removing or rewording commands.
 * GatherPopupFacts reads the document once into PopupFacts, and ApplyObjectPopupRules then walks
 * the rule table from top to bottom, passing the commands of each rule that holds to Apply. The
 * rules see nothing but the facts, so a condition on something new needs a fact gathered first. No
 * rule enables or restores a command, so the menu passed in has to start out complete.
 */
#include "app/planview/ObjectPopupRules.h"

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "platform/mfc/Menu.h"

#include <array>

namespace planview {
namespace {

enum class Act { Grey, Remove, FlipText };

// One row of the table. The condition is a plain function pointer, so a lambda used here cannot
// capture anything. Shorter command lists are filled up with zeros; a list that takes all eleven
// places has no zero, and the loop in ApplyObjectPopupRules then ends with the array.
struct Rule {
    Act act;
    bool (*applies)(const PopupFacts&);
    // Zero-terminated.
    std::array<UINT, 11> commands;
};

// Looks only at the first selected object; in a larger selection the others may be of other kinds.
bool Is(const PopupFacts& f, int kind)
{
    return f.firstKind == kind;
}
// True when exactly one object is selected and it is of this kind.
bool OneOf(const PopupFacts& f, int kind)
{
    return f.count == 1 && f.firstKind == kind;
}
// A single selected object of any other kind has 34206 to 34209 greyed.
bool Sliceable(const PopupFacts& f)
{
    using namespace qvx;
    return Is(f, kKindLine) || Is(f, kKindSpiral) || Is(f, kKindClothoid) || Is(f, kKindPolygon) || Is(f, kKindCircle);
}
bool CoupledTrain(const PopupFacts& f)
{
    // The fact describes the first object only, so the count is checked as well.
    return OneOf(f, qvx::kKindGroup) && f.coupledTrain;
}
bool PlantSpriteOrMesh(const PopupFacts& f)
{
    return Is(f, qvx::kKindFractalPlant) || Is(f, qvx::kKindSprite) || Is(f, qvx::kKindMesh);
}

// In the order they are applied; a later rule may grey what an earlier one removed (no effect).
const Rule kRules[] = {
    {Act::Grey, [](const PopupFacts& f) { return !f.selectionTopLevel; }, {32790}},
    {Act::Grey, [](const PopupFacts& f) { return !f.selectionHasGroup; }, {32791}},
    {Act::Grey, [](const PopupFacts& f) { return f.secondaryEmpty; }, {34275, 34482, 34277, 34278, 34279}},
    // Wood lines of newer line versions are not told apart here: only groups qualify.
    {Act::Grey, [](const PopupFacts& f) { return !(f.count > 0 && Is(f, qvx::kKindGroup)); }, {34403}},
    {Act::Grey,
     [](const PopupFacts& f) {
         // Leaves the command usable for a single mesh or group, and for a pair of one group and
         // one mesh in either order. Two meshes grey it.
         return !((f.count == 1 && (Is(f, qvx::kKindMesh) || Is(f, qvx::kKindGroup))) || (f.count == 2 && f.groupAndMesh));
     },
     {34559}},
    {Act::Grey, [](const PopupFacts& f) { return f.count != 1; }, {34206, 34208}},
    {Act::Grey, [](const PopupFacts& f) { return f.count != 1 && !f.allPolygons; }, {34207}},
    {Act::Grey, [](const PopupFacts& f) { return f.count == 1 && (!Sliceable(f) || Is(f, qvx::kKindMesh)); },
     {34206, 34207, 34208, 34209}},
    {Act::FlipText, [](const PopupFacts& f) { return OneOf(f, qvx::kKindTurnout); }, {34213}},
    {Act::Grey, [](const PopupFacts& f) { return !OneOf(f, qvx::kKindGroup); }, {34544, 34722}},
    {Act::Grey, [](const PopupFacts& f) { return !(OneOf(f, qvx::kKindGroup) || OneOf(f, qvx::kKindPolygon)); },
     {34246, 34247, 34359}},
    {Act::Remove, [](const PopupFacts& f) { return !CoupledTrain(f); }, {34398}},
    {Act::Remove, [](const PopupFacts& f) { return !CoupledTrain(f) && !(Is(f, qvx::kKindGroup) && f.movingObject); },
     {34387}},
    {Act::Remove, PlantSpriteOrMesh, {34206, 34208, 34207, 34515, 35191}},
    {Act::Remove, [](const PopupFacts& f) { return !Is(f, qvx::kKindFractalPlant); }, {34481}},
    {Act::Remove, [](const PopupFacts& f) { return !Is(f, qvx::kKindTurnout); }, {35221}},
    {Act::Remove, [](const PopupFacts& f) { return !Is(f, qvx::kKindTrack); }, {35257}},
    {Act::Remove, [](const PopupFacts& f) { return Is(f, qvx::kKindPolygon) && f.firstClosed; }, {34514}},
    {Act::Remove, [](const PopupFacts& f) { return Is(f, qvx::kKindPolygon) && !f.firstClosed; }, {34513}},
    {Act::Remove, [](const PopupFacts& f) { return !Is(f, qvx::kKindPolygon); }, {34514, 34513, 34515}},
    {Act::Remove, [](const PopupFacts& f) { return !(f.count >= 2 && Is(f, qvx::kKindGroup)); }, {34502}},
    {Act::Remove,
     [](const PopupFacts& f) {
         // Any one of three things keeps the command: a polygon first in the selection, something
         // in the secondary list, or a group first that contains a mesh. A lone mesh with an empty
         // secondary list loses it.
         return !Is(f, qvx::kKindPolygon) && f.secondaryEmpty && !(Is(f, qvx::kKindGroup) && f.meshGroup);
     },
     {34517}},
    {Act::Grey, [](const PopupFacts& f) { return Is(f, qvx::kKindMesh) && !f.meshRevertible; }, {34519}},
    {Act::Grey, [](const PopupFacts& f) { return f.originalsFrozen; }, {34519, 34520}},
    {Act::Grey, [](const PopupFacts& f) { return !Is(f, qvx::kKindMesh); },
     {34534, 34512, 34516, 34522, 34523, 34528, 34532, 34519, 34520, 34561, 34742}},
    {Act::Grey, [](const PopupFacts& f) { return !Is(f, qvx::kKindTunnelOpening); }, {34531, 34533}},
    {Act::Remove, [](const PopupFacts& f) { return !Is(f, qvx::kKindPolygon); }, {34376}},
    {Act::Remove, [](const PopupFacts& f) { return f.secondaryEmpty; }, {34218, 34203, 34482}},
    {Act::Remove, [](const PopupFacts& f) { return f.count > 1 && !f.secondaryEmpty; }, {32792}},
    {Act::Grey, [](const PopupFacts& f) { return (f.count > 1 && f.secondaryEmpty) || f.count == 0; }, {32792}},
    {Act::Remove, [](const PopupFacts& f) { return f.count > 0 && !f.listHasSegments; }, {34209}},
};

constexpr UINT kFlipEntryExitText = 5162;

// Items are found by command id, so removing one does not disturb the search for the next, and a
// command the menu does not hold is passed over.
void Apply(CMenu& popup, Act act, UINT command)
{
    switch (act) {
    case Act::Grey: popup.EnableMenuItem(command, MF_BYCOMMAND | MF_GRAYED); break;
    case Act::Remove: popup.RemoveMenu(command, MF_BYCOMMAND); break;
    case Act::FlipText: {
        CString text;
        // The built-in text stands in when the string resource cannot be loaded. The tab sets the
        // key name apart in its own column.
        if (!text.LoadString(kFlipEntryExitText))
            text = "Flip entry/exit\tF11";
        // The command is given twice: first to find the item, then as the id it keeps.
        popup.ModifyMenu(command, MF_BYCOMMAND | MF_STRING, command, text);
        break;
    }
    }
}

// The group must be rolling stock itself and have at least two direct members that are rolling
// stock groups. A group with one such member does not count, and groups nested deeper are not
// looked at.
bool IsCoupledTrain(const WZObject* object)
{
    const auto* group = dynamic_cast<const WZGroup*>(object);
    if (group == nullptr || !group->IsRollingStock())
        return false;
    int cars = 0;
    for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;) {
        const auto* member = dynamic_cast<const WZGroup*>(static_cast<WZObject*>(group->Members().GetNext(pos)));
        cars += member != nullptr && member->IsRollingStock() ? 1 : 0;
    }
    return cars >= 2;
}

} // namespace

PopupFacts GatherPopupFacts(CDocInfo& doc)
{
    PopupFacts f;
    f.count = static_cast<int>(doc.mSelection.GetCount());
    f.secondaryEmpty = doc.mSecondaryObjects.IsEmpty();
    f.selectionTopLevel = doc.IsSelectionTopLevel();
    f.selectionHasGroup = doc.SelectionHasGroup();
    // Stops at the first polygon or line-like object, as one is enough. It searches the current
    // list and not the selection.
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr && !f.listHasSegments;) {
        const auto* o = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        f.listHasSegments = o->GetKind() == qvx::kKindPolygon || o->IsLineLike();
    }
    // The facts so far hold without a selection; the rest need a first object, so they keep their
    // defaults when nothing is selected.
    if (f.count == 0)
        return f;
    auto* first = static_cast<WZObject*>(doc.mSelection.GetHead());
    f.firstKind = first->GetKind();
    f.firstClosed = first->IsClosedOutline() != FALSE;
    // Starts true and is cleared by the first object of another kind, which is why it is set only
    // after the empty selection has returned.
    f.allPolygons = true;
    int groups = 0;
    int meshes = 0;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;) {
        const int kind = static_cast<WZObject*>(doc.mSelection.GetNext(pos))->GetKind();
        f.allPolygons = f.allPolygons && kind == qvx::kKindPolygon;
        groups += kind == qvx::kKindGroup ? 1 : 0;
        meshes += kind == qvx::kKindMesh ? 1 : 0;
    }
    f.groupAndMesh = f.count == 2 && groups == 1 && meshes == 1;
    // Null when the first object is not a group, which makes the group facts below false.
    const auto* group = dynamic_cast<const WZGroup*>(first);
    f.coupledTrain = IsCoupledTrain(first);
    f.movingObject = group != nullptr && (group->IsRollingStock() || group->HasAnimation());
    f.meshGroup = group != nullptr && group->ContainsMesh();
    // The saved mesh is looked up only when the first object is a mesh.
    f.meshRevertible = f.firstKind == qvx::kKindMesh && doc.FindSavedMesh(first) != nullptr;
    f.originalsFrozen = doc.SavedMeshesNotWritten();
    return f;
}

void ApplyObjectPopupRules(CMenu& popup, const PopupFacts& facts)
{
    // The facts stay fixed during the walk, so a rule is not affected by what earlier ones did to
    // the menu. With two polygons selected, the first closed, 34206 and 34208 are greyed, 34207
    // stays usable, and 34514 is removed while 34513 stays.
    for (const Rule& rule : kRules) {
        if (!rule.applies(facts))
            continue;
        for (UINT command : rule.commands) {
            // Zero marks the end of a shorter list and must not reach Apply, since separators in a
            // menu can carry the id 0.
            if (command == 0)
                break;
            Apply(popup, rule.act, command);
        }
    }
}

} // namespace planview

// The draw table: scripts make points, lines, circles, spirals, polygons and groups.

#include "scripting/lua/LuaScriptTable.h"

#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaObjects.h"
#include "scripting/lua/LuaScriptManager.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"

#include <lauxlib.h>
#include <lua.h>

#include <memory>

namespace {

// Answers of draw.group; the other draw functions return no value when their arguments do not fit.
constexpr int kNoObjectGiven = -1;
constexpr int kObjectNotFound = -2;

// The track switch is the argument after the geometry, when given.
void ApplyTrackSwitch(lua_State* thread, WZObject& object, int geometryArguments)
{
    // Without the argument the object keeps the track setting it was made with. An argument that
    // SwitchArgument cannot read counts as false. For a line the geometry takes 6 arguments, so
    // the switch is the seventh.
    if (lua_gettop(thread) <= geometryArguments)
        return;
    const std::optional<bool> track = SwitchArgument(thread, geometryArguments + 1);
    object.SetTrack(track.value_or(false), TRUE);
}

// Adds the made object, shows it and hands it back.
int Finish(lua_State* thread, std::unique_ptr<WZObject> made, bool light = false)
{
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    // Released before the call, so this function no longer owns the object, even when
    // AddMadeObject reports failure and the script gets no value.
    WZObject* object = made.release();
    if (!AddMadeObject(manager, object))
        return 0;
    ShowChange(manager.Owner(), object, light);
    PushObject(thread, object);
    return 1;
}

IDocumentModel* ModelOf(lua_State* thread)
{
    return &CLuaScriptManager::FromState(thread).Owner();
}

int DrawPoint(lua_State* thread)
{
    const std::optional<WZVector3> at = PointArguments(thread, 1);
    if (!at)
        return 0;
    auto point = std::make_unique<WZPoint>(ModelOf(thread));
    // A point is an object whose start and end coincide.
    point->SetStartPoint(*at);
    point->SetEndPoint(*at);
    return Finish(thread, std::move(point));
}

int DrawLine(lua_State* thread)
{
    // Arguments 1 to 3 are the start and 4 to 6 the end. Both are read before anything is made, so
    // a bad coordinate leaves the document untouched.
    const std::optional<WZVector3> start = PointArguments(thread, 1);
    const std::optional<WZVector3> end = PointArguments(thread, 4);
    if (!start || !end)
        return 0;
    auto line = std::make_unique<WZLine>(ModelOf(thread));
    line->SetStartPoint(*start);
    line->SetEndPoint(*end);
    ApplyTrackSwitch(thread, *line, 6);
    return Finish(thread, std::move(line));
}

int DrawCircle(lua_State* thread)
{
    const std::optional<WZVector3> centre = PointArguments(thread, 1);
    const std::optional<double> radius = FiniteArgument(thread, 4);
    if (!centre || !radius)
        return 0;
    auto circle = std::make_unique<WZCircle>(ModelOf(thread));
    // Start and end are set to the centre as well, so all three places agree before the radius is
    // given.
    circle->SetStartPoint(*centre);
    circle->SetEndPoint(*centre);
    circle->SetCentre(*centre);
    circle->SetRadius(*radius);
    ApplyTrackSwitch(thread, *circle, 4);
    return Finish(thread, std::move(circle));
}

int DrawSpiral(lua_State* thread)
{
    // Arguments 1 to 3 are the start, 4 the radius and 5 the length, which puts the track switch
    // at 6.
    const std::optional<WZVector3> start = PointArguments(thread, 1);
    const std::optional<double> radius = FiniteArgument(thread, 4);
    const std::optional<double> length = FiniteArgument(thread, 5);
    if (!start || !radius || !length)
        return 0;
    auto spiral = std::make_unique<WZSpiral>(ModelOf(thread));
    spiral->SetStartPoint(*start);
    spiral->SetRadius(*radius);
    spiral->SetLength(*length);
    ApplyTrackSwitch(thread, *spiral, 5);
    return Finish(thread, std::move(spiral));
}

int DrawPoly(lua_State* thread)
{
    const std::optional<WZVector3> at = PointArguments(thread, 1);
    if (!at)
        return 0;
    // The polygon starts with this single vertex; scripts add the others with obj.addVertex.
    auto polygon = std::make_unique<WZPolygon>(ModelOf(thread));
    polygon->AddPoint(*at, FALSE);
    // A polygon is never track, whatever the switch says.
    polygon->SetTrack(FALSE, TRUE);
    return Finish(thread, std::move(polygon), true);
}

int DrawGroup(lua_State* thread)
{
    if (lua_gettop(thread) < 1) {
        lua_pushnumber(thread, kNoObjectGiven);
        return 1;
    }
    WZObject* object = ResolveObject(thread, 1);
    if (object == nullptr) {
        lua_pushnumber(thread, kObjectNotFound);
        return 1;
    }
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    CDocInfo& doc = manager.Owner();
    // Only an object of the current list itself can leave it for the group.
    if (!IsTopLevel(doc, object))
        return 0;
    // A copy goes into the group while the original leaves the list, so the original stays whole
    // for the change record. Copying and counting come before the first edit of the document, so a
    // failure here changes nothing. A failed copy is not counted.
    std::unique_ptr<WZObject> member(object->CreateSame());
    if (member == nullptr || !manager.CountObjectMade())
        return 0;
    auto group = std::make_unique<WZGroup>(&doc);
    // The group needs its number before it is read into mLastNumber.
    doc.AssignObjectNumber(group.get(), TRUE, nullptr);
    manager.mLastNumber = group->GetNumber();
    doc.RemoveObject(object, TRUE, TRUE);
    // The manager has to drop the old pointer before the object may be deleted below.
    manager.Forget(object);
    group->AddMember(member.release());
    // Computed after the member is in, so that the bounds cover it.
    group->GetBounds(doc.PlanContext());
    WZGroup* made = group.release();
    doc.AddObject(made, TRUE, TRUE);
    // While stacking, the change record takes the original together with the group that replaced
    // it. Otherwise the original is deleted here, so nothing below may use it.
    if (manager.mStacking)
        manager.RecordChange(object, made);
    else
        delete object;
    ShowChange(doc, made);
    PushObject(thread, made);
    return 1;
}

const luaL_Reg kDrawFunctions[] = {
    {"point", DrawPoint},   {"line", DrawLine}, {"circle", DrawCircle}, {"spiral", DrawSpiral},
    {"poly", DrawPoly},     {"group", DrawGroup}, {nullptr, nullptr},
};

} // namespace

void RegisterDrawTable(lua_State* state)
{
    // Pops the table that luaL_register leaves on the stack.
    luaL_register(state, "draw", kDrawFunctions);
    lua_pop(state, 1);
}

// The obj table: scripts find objects, read their points, move, turn and recolour them, build
// polygons and groups, and drive trains.

#include "scripting/lua/LuaScriptTable.h"

#include "animation/WZRollingStockData.h"
#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaObjects.h"
#include "scripting/lua/LuaScriptManager.h"
#include "track/easement/EasementText.h"
#include "track/polygon/WZPolygon.h"

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kKmPerMile = 1.609344;
// Imperial unit modes are below this one.
constexpr int kFirstMetricUnitMode = 6;
// Speeds are kept in model length units per 1/60 second: scale x 60 x 3.6.
constexpr double kSpeedDivisor = 60.0 * 3.6;

CLuaScriptManager& ManagerOf(lua_State* thread)
{
    return CLuaScriptManager::FromState(thread);
}

// The kind is compared before callers cast the result to a concrete class, so a handle of another
// kind gives null and not a wrong cast.
WZObject* ObjectOfKind(lua_State* thread, int index, int kind)
{
    WZObject* object = ResolveObject(thread, index);
    return object != nullptr && object->GetKind() == kind ? object : nullptr;
}

WZGroup* GroupArgument(lua_State* thread, int index)
{
    return static_cast<WZGroup*>(ObjectOfKind(thread, index, qvx::kKindGroup));
}

// The direction of a line from start to end, with length 1: from (0, 0, 0) to (3, 4, 0) it is
// (0.6, 0.8, 0). Other kinds, and a line without length, give the x axis, which also avoids a
// division by zero.
WZVector3 UnitVectorOf(const WZObject& object)
{
    if (object.GetKind() != qvx::kKindLine)
        return WZVector3(1.0, 0.0, 0.0);
    const WZVector3 d = object.GetEndPoint() - object.GetStartPoint();
    const double length = std::sqrt(WZVector3::Dot(d, d));
    return length > 0.0 ? d * (1.0 / length) : WZVector3(1.0, 0.0, 0.0);
}

WZVector3 DirectionOf(const WZObject& object)
{
    WZVector3 direction;
    object.GetDirection3D(direction);
    return direction;
}

int PointerTo(lua_State* thread)
{
    // Without an argument, or when nothing resolves, the last number becomes 0 and PushObject gets
    // null, so an earlier number does not linger.
    WZObject* object = lua_gettop(thread) >= 1 ? ResolveObject(thread, 1) : nullptr;
    ManagerOf(thread).mLastNumber = object != nullptr ? object->GetNumber() : 0;
    PushObject(thread, object);
    return 1;
}

int ObjectNumber(lua_State* thread)
{
    WZObject* object = ResolveObject(thread, 1);
    // No value is returned, which a script sees as nil.
    if (object == nullptr)
        return 0;
    lua_pushnumber(thread, object->GetNumber());
    return 1;
}

int GetTrigger(lua_State* thread)
{
    PushObject(thread, ManagerOf(thread).Trigger());
    return 1;
}

// The point function of an object, (0, 0, 0) without one.
template <typename Read>
int PointOf(lua_State* thread, Read read)
{
    WZVector3 point;
    if (const WZObject* object = ResolveObject(thread, 1))
        point = read(*object);
    // Three numbers are pushed whether or not the object was found, so a script can assign x, y
    // and z without testing first.
    PushPoint(thread, point);
    return 3;
}

int GetStart(lua_State* thread)
{
    return PointOf(thread, [](const WZObject& o) { return o.GetStartPoint(); });
}

int GetEnd(lua_State* thread)
{
    return PointOf(thread, [](const WZObject& o) { return o.GetEndPoint(); });
}

int GetCenter(lua_State* thread)
{
    // The getter fills a reference, so the lambda wraps it into the returning form that PointOf
    // expects.
    return PointOf(thread, [](const WZObject& o) {
        WZVector3 p;
        o.GetMidPoint(p);
        return p;
    });
}

int GetStart3D(lua_State* thread)
{
    return PointOf(thread, [](const WZObject& o) {
        WZVector3 p;
        o.WorldStart(p);
        return p;
    });
}

int GetEnd3D(lua_State* thread)
{
    return PointOf(thread, [](const WZObject& o) {
        WZVector3 p;
        o.WorldEnd(p);
        return p;
    });
}

int GetCenter3D(lua_State* thread)
{
    return PointOf(thread, [](const WZObject& o) {
        WZVector3 p;
        o.WorldCenter(p);
        return p;
    });
}

int Apply3D(lua_State* thread)
{
    const WZObject* object = ResolveObject(thread, 1);
    std::optional<WZVector3> point = PointArguments(thread, 2);
    if (object == nullptr || !point)
        return 0;
    // ToWorld changes the point in place, which is why the optional is not const here.
    object->ToWorld(*point);
    PushPoint(thread, *point);
    return 3;
}

int Distance(lua_State* thread)
{
    const WZObject* object = ResolveObject(thread, 1);
    const std::optional<WZVector3> point = PointArguments(thread, 2);
    if (object == nullptr || !point)
        return 0;
    lua_pushnumber(thread, object->Distance3D(*point, TRUE));
    return 1;
}

int Distance2D(lua_State* thread)
{
    const WZObject* object = ResolveObject(thread, 1);
    const std::optional<double> x = FiniteArgument(thread, 2);
    const std::optional<double> y = FiniteArgument(thread, 3);
    if (object == nullptr || !x || !y)
        return 0;
    // The point is given as x and y alone; z is filled with 0 to make up the vector.
    lua_pushnumber(thread, object->Distance2D(WZVector3(*x, *y, 0.0), TRUE));
    return 1;
}

int UnitVector(lua_State* thread)
{
    const WZObject* object = ResolveObject(thread, 1);
    if (object == nullptr || lua_gettop(thread) < 2)
        return 0;
    PushPoint(thread, UnitVectorOf(*object));
    return 3;
}

int DotProduct(lua_State* thread)
{
    const WZObject* a = ResolveObject(thread, 1);
    const WZObject* b = ResolveObject(thread, 2);
    if (a == nullptr || b == nullptr)
        return 0;
    // Uses the objects' own 3D directions, unlike crossProduct, which works with UnitVectorOf.
    lua_pushnumber(thread, WZVector3::Dot(DirectionOf(*a), DirectionOf(*b)));
    return 1;
}

int CrossProduct(lua_State* thread)
{
    const WZObject* a = ResolveObject(thread, 1);
    const WZObject* b = ResolveObject(thread, 2);
    if (a == nullptr || b == nullptr)
        return 0;
    // Objects that are not lines count as the x axis here, so two of them give (0, 0, 0). Lines
    // along x and y, in that order, give (0, 0, 1).
    PushPoint(thread, WZVector3::Cross(UnitVectorOf(*a), UnitVectorOf(*b)));
    return 3;
}

// The selection is cleared before an object moves or turns (in 3D it stays).
void ClearSelectionForEdit(CDocInfo& doc)
{
    if (!doc.mIn3DMode)
        doc.DeselectAll(TRUE, nullptr, nullptr, TRUE);
}

int Move(lua_State* thread)
{
    WZObject* object = ResolveObject(thread, 1);
    const std::optional<WZVector3> delta = PointArguments(thread, 2);
    // Checked before the selection is cleared, so a call with bad arguments has no effect at all.
    if (object == nullptr || !delta)
        return 0;
    CLuaScriptManager& manager = ManagerOf(thread);
    ClearSelectionForEdit(manager.Owner());
    // From here on the edit works on the object ChangeableObject returns, which need not be the
    // one the handle named.
    WZObject* changed = ChangeableObject(manager, object);
    changed->Translate(*delta);
    // The bounds are recomputed after the move and before the object is shown, so the display does
    // not work with the old extent.
    changed->GetBounds(manager.Owner().PlanContext());
    ShowChange(manager.Owner(), changed);
    return 0;
}

enum class Axis { Z, X, Y };

// Shared by rotate, tilt and roll, which differ just in the axis. Argument 2 is the angle and 3 to
// 5 are the centre; when one of them is unusable, nothing is deselected or changed.
int Turn(lua_State* thread, Axis axis)
{
    WZObject* object = ResolveObject(thread, 1);
    const std::optional<double> angle = FiniteArgument(thread, 2);
    const std::optional<WZVector3> centre = PointArguments(thread, 3);
    if (object == nullptr || !angle || !centre)
        return 0;
    CLuaScriptManager& manager = ManagerOf(thread);
    ClearSelectionForEdit(manager.Owner());
    WZObject* changed = ChangeableObject(manager, object);
    // A script's angle turns the way the program's own Rotate does for the user's chosen direction.
    const double turn = *angle * qvx::track::RotationSense();
    if (axis == Axis::Z)
        changed->RotateZByAngle(turn, *centre);
    else if (axis == Axis::X)
        changed->RotateXByAngle(turn, *centre);
    else
        changed->RotateYByAngle(turn, *centre);
    changed->GetBounds(manager.Owner().PlanContext());
    ShowChange(manager.Owner(), changed);
    return 0;
}

int Rotate(lua_State* thread)
{
    return Turn(thread, Axis::Z);
}

int Tilt(lua_State* thread)
{
    return Turn(thread, Axis::X);
}

int Roll(lua_State* thread)
{
    return Turn(thread, Axis::Y);
}

int SetColor(lua_State* thread)
{
    WZObject* object = ResolveObject(thread, 1);
    if (object == nullptr || lua_gettop(thread) < 4)
        return 0;
    // Clamps to int, then keeps the low 8 bits, so values outside 0 to 255 wrap: 256 becomes 0 and
    // -1 becomes 255. A value that is no number reads as 0.
    const auto byte = [thread](int index) { return static_cast<unsigned>(LuaInteger(lua_tonumber(thread, index))) & 0xFFu; };
    // COLORREF holds red in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
    const COLORREF colour = byte(2) | (byte(3) << 8) | (byte(4) << 16);
    CLuaScriptManager& manager = ManagerOf(thread);
    // Clears the selection in 3D as well, unlike move and the turns.
    manager.Owner().DeselectAll(TRUE, nullptr, nullptr, TRUE);
    WZObject* changed = ChangeableObject(manager, object);
    changed->SetColor(colour);
    changed->GetBounds(manager.Owner().PlanContext());
    ShowChange(manager.Owner(), changed);
    return 0;
}

int AddObject(lua_State* thread)
{
    WZGroup* group = GroupArgument(thread, 1);
    WZObject* object = ResolveObject(thread, 2);
    CLuaScriptManager& manager = ManagerOf(thread);
    CDocInfo& doc = manager.Owner();
    // Both must be members of the current list itself, and not one and the same.
    if (group == nullptr || object == nullptr || object == group || !IsTopLevel(doc, group) || !IsTopLevel(doc, object))
        return 0;
    // Both copies are made before the document is touched, so a failure leaves everything as it
    // was. The originals stay unchanged, which lets the change record keep them as the state
    // before.
    std::unique_ptr<WZObject> member(object->CreateSame());
    std::unique_ptr<WZObject> groupCopy(group->CreateSame());
    if (member == nullptr || groupCopy == nullptr)
        return 0;
    // The cast holds because the copy comes from a WZGroup. The group takes over the member's
    // ownership.
    static_cast<WZGroup*>(groupCopy.get())->AddMember(member.release());
    groupCopy->GetBounds(doc.PlanContext());
    // The object leaves the list before the new group enters, so the document does not show it
    // twice, once alone and once as a member.
    doc.RemoveObject(object, TRUE, TRUE);
    manager.Forget(object);
    WZObject* madeGroup = groupCopy.release();
    doc.ReplaceObject(madeGroup, group, TRUE);
    // The manager drops both old pointers before they may be deleted below, and learns the new
    // group in their place.
    manager.Forget(group);
    manager.Know(madeGroup);
    // Two records describe the step: the object went away with nothing in its place, and the old
    // group became the new one. Without stacking no record keeps the originals, so they are
    // deleted here and must not be used afterwards.
    if (manager.mStacking) {
        doc.RecordChange(object, nullptr, TRUE);
        manager.RecordChange(group, madeGroup);
    } else {
        delete object;
        delete group;
    }
    ShowChange(doc, madeGroup);
    return 0;
}

int AddVertex(lua_State* thread)
{
    // Casting a null result is fine; the kind test inside ObjectOfKind makes the cast valid
    // otherwise.
    auto* polygon = static_cast<WZPolygon*>(ObjectOfKind(thread, 1, qvx::kKindPolygon));
    const std::optional<WZVector3> at = PointArguments(thread, 2);
    if (polygon == nullptr || !at)
        return 0;
    // The vertex goes straight into the polygon the handle names, so the same handle serves for a
    // whole series of calls.
    polygon->AddPoint(*at, FALSE);
    polygon->GetBounds(ManagerOf(thread).Owner().PlanContext());
    ShowChange(ManagerOf(thread).Owner(), polygon, true);
    return 0;
}

int SetPolyType(lua_State* thread)
{
    auto* polygon = static_cast<WZPolygon*>(ObjectOfKind(thread, 1, qvx::kKindPolygon));
    const std::optional<double> type = FiniteArgument(thread, 2);
    if (polygon == nullptr || !type)
        return 0;
    struct Switches {
        BOOL open;
        BOOL contourPlane;
        BOOL closed;
    };
    // 1 polygon, 2 polyline, 3 contour line, 4 contour plane.
    constexpr Switches kTypes[] = {{FALSE, FALSE, TRUE}, {TRUE, FALSE, FALSE}, {TRUE, FALSE, FALSE}, {FALSE, TRUE, TRUE}};
    // Types count from 1 and the table from 0: type 4 reads index 3, a closed contour plane. Types
    // 2 and 3 set the same switches.
    const int index = LuaInteger(*type) - 1;
    // A type outside 1 to 4 leaves the switches alone, though the polygon is still measured and
    // shown again.
    if (index >= 0 && index < 4) {
        polygon->SetOpen(kTypes[index].open);
        polygon->SetContourPlane(kTypes[index].contourPlane);
        polygon->SetClosed(kTypes[index].closed);
    }
    polygon->GetBounds(ManagerOf(thread).Owner().PlanContext());
    ShowChange(ManagerOf(thread).Owner(), polygon);
    return 0;
}

int Set3DType(lua_State* thread)
{
    auto* polygon = static_cast<WZPolygon*>(ObjectOfKind(thread, 1, qvx::kKindPolygon));
    const std::optional<double> type = FiniteArgument(thread, 2);
    if (polygon == nullptr || !type)
        return 0;
    // 0 plain, 1 triangle fan, 2 triangle strip, 3 quad strip, 4 line loop, 5 line strip.
    constexpr int kLast3DType = 5;
    // Fractions are cut off, so 2.9 selects 2; a value outside 0 to 5 keeps the present mode.
    const int value = LuaInteger(*type);
    if (value >= 0 && value <= kLast3DType)
        polygon->SetPrimitiveMode(value);
    polygon->GetBounds(ManagerOf(thread).Owner().PlanContext());
    ShowChange(ManagerOf(thread).Owner(), polygon);
    return 0;
}

// After a change of a group's animated place the group's transform is rebuilt at once, unless an
// animation's script action runs: its step applies it.
void GroupMoved(lua_State* thread, WZGroup& group)
{
    if (ManagerOf(thread).Action().animation == nullptr)
        group.UpdateTransformFromParents();
    ShowPlaceChange(ManagerOf(thread).Owner(), &group);
}

int SetTranslation(lua_State* thread)
{
    const int count = lua_gettop(thread);
    WZGroup* group = count >= 5 ? GroupArgument(thread, 1) : nullptr;
    // The offset is the last three arguments: with five of them it is 3 to 5, and argument 2 is
    // not read. Fewer than five change nothing.
    const std::optional<WZVector3> offset = count >= 5 ? PointArguments(thread, count - 2) : std::nullopt;
    if (group == nullptr || !offset)
        return 0;
    // Replaces the offset, while move3D adds to it.
    group->mAnimOffset = *offset;
    GroupMoved(thread, *group);
    return 0;
}

int GetTranslation(lua_State* thread)
{
    const WZGroup* group = lua_gettop(thread) >= 2 ? GroupArgument(thread, 1) : nullptr;
    if (group == nullptr)
        return 0;
    // Gives the animated offset alone, not the group's place in the plan.
    PushPoint(thread, group->mAnimOffset);
    return 3;
}

int Move3D(lua_State* thread)
{
    WZGroup* group = GroupArgument(thread, 1);
    const std::optional<WZVector3> delta = PointArguments(thread, 2);
    if (group == nullptr || !delta)
        return 0;
    // The step is scaled by the manager's frame factor before it is added: a delta of 2 with a
    // factor of 0.5 moves the group by 1.
    group->mAnimOffset = group->mAnimOffset + *delta * ManagerOf(thread).FrameFactor();
    GroupMoved(thread, *group);
    return 0;
}

// The angle member is a template argument, so one body serves rotate3D, tilt3D and roll3D, and
// each instance is a plain function that fits the Lua table.
template <double WZGroup::*Angle>
int TurnGroup(lua_State* thread)
{
    WZGroup* group = GroupArgument(thread, 1);
    const std::optional<double> angle = FiniteArgument(thread, 2);
    if (group == nullptr || !angle)
        return 0;
    // Scripts give radians and the group keeps degrees: 0.5 adds about 28.65. Repeated calls add
    // up.
    group->*Angle += *angle * kDegreesPerRadian;
    GroupMoved(thread, *group);
    return 0;
}

WZRollingStockData* TrainRecord(lua_State* thread)
{
    WZGroup* group = GroupArgument(thread, 1);
    // Null for a group without rolling stock data or with data of another type, so callers have
    // one test for all cases.
    return group != nullptr ? dynamic_cast<WZRollingStockData*>(group->GetRollingStockData()) : nullptr;
}

// A speed in miles or kilometres per hour (by the unit mode) in model units per 1/60 second.
std::optional<double> ModelSpeed(lua_State* thread, double value)
{
    const CDocInfo& doc = ManagerOf(thread).Owner();
    const double scale = doc.mModelScale;
    // Written as a negated comparison so that NaN fails too. Dividing by such a scale would put a
    // meaningless speed into the train.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return std::nullopt;
    const double perHour = doc.mUnitMode < kFirstMetricUnitMode ? value * kKmPerMile : value;
    // At scale 87, 100 km/h gives 100 / (87 x 216), about 0.0053 model units per 1/60 second.
    return perHour / (scale * kSpeedDivisor);
}

int SetSpeed(lua_State* thread)
{
    WZRollingStockData* record = TrainRecord(thread);
    const std::optional<double> value = FiniteArgument(thread, 2);
    if (record == nullptr || !value)
        return 0;
    const std::optional<double> speed = ModelSpeed(thread, *value);
    if (!speed)
        return 0;
    // The target too, so the train's own step keeps the speed rather than easing back.
    record->mSpeed = *speed;
    record->mTargetSpeed = *speed;
    // A speed of 0 needs no motion started, so nothing is posted for it.
    if (*speed != 0.0)
        ManagerOf(thread).Host().PostTrainSpeed(ManagerOf(thread).Owner());
    return 0;
}

int SetBrake(lua_State* thread)
{
    WZRollingStockData* record = TrainRecord(thread);
    const std::optional<double> value = FiniteArgument(thread, 2);
    if (record == nullptr || !value)
        return 0;
    // The brake value goes through the same conversion as a speed; with an unusable scale the old
    // factor stays.
    if (const std::optional<double> brake = ModelSpeed(thread, *value))
        record->mBrakingFactor = *brake;
    return 0;
}

// The work values are cleared with the speed and its target, so that none of the four keeps a
// remainder of the old motion.
void HaltRecord(WZRollingStockData& record)
{
    record.mSpeed = 0.0;
    record.mTargetSpeed = 0.0;
    record.mSpeedWork = 0.0;
    record.mSpeedWork2 = 0.0;
}

int SetStop(lua_State* thread)
{
    WZRollingStockData* record = TrainRecord(thread);
    const std::optional<double> value = FiniteArgument(thread, 2);
    // Acts just on a value that cuts to 0: 0.5 stops the train, while 1 does nothing.
    if (record == nullptr || !value || LuaInteger(*value) != 0)
        return 0;
    HaltRecord(*record);
    // Reaches the cars coupled directly in front and behind, not those further along. An end
    // without a car is null and is skipped.
    for (WZGroup* coupled : {record->mFrontCar, record->mRearCar}) {
        auto* other = coupled != nullptr ? dynamic_cast<WZRollingStockData*>(coupled->GetRollingStockData()) : nullptr;
        if (other != nullptr)
            HaltRecord(*other);
    }
    return 0;
}

int PhaseCall(lua_State* thread, bool begin)
{
    WZGroup* group = GroupArgument(thread, 1);
    // Tests the type itself, so a number is not taken as a phase name.
    if (group == nullptr || lua_type(thread, 2) != LUA_TSTRING)
        return 0;
    std::size_t length = 0;
    const char* text = lua_tolstring(thread, 2, &length);
    // Passed on as a C string, so the phase name ends at its first NUL byte.
    const CString phase(std::string(text, length).c_str());
    if (begin)
        group->StartPhase(phase, TRUE);
    else
        group->TogglePhase(phase, TRUE, TRUE);
    return 0;
}

int Begin(lua_State* thread)
{
    return PhaseCall(thread, true);
}

int End(lua_State* thread)
{
    return PhaseCall(thread, false);
}

// The keys are the names scripts call, so changing one breaks existing scripts. The null pair ends
// the list for luaL_register.
const luaL_Reg kObjFunctions[] = {
    {"pointerTo", PointerTo},
    {"objectNumber", ObjectNumber},
    {"getTrigger", GetTrigger},
    {"getStart", GetStart},
    {"getEnd", GetEnd},
    {"getCenter", GetCenter},
    {"getStart3D", GetStart3D},
    {"getEnd3D", GetEnd3D},
    {"getCenter3D", GetCenter3D},
    {"apply3D", Apply3D},
    {"distance", Distance},
    {"distance2D", Distance2D},
    {"unitVector", UnitVector},
    {"dotProduct", DotProduct},
    {"crossProduct", CrossProduct},
    {"move", Move},
    {"rotate", Rotate},
    {"tilt", Tilt},
    {"roll", Roll},
    {"setColor", SetColor},
    {"addObject", AddObject},
    {"addVertex", AddVertex},
    {"setPolyType", SetPolyType},
    {"set3DType", Set3DType},
    {"setTranslation", SetTranslation},
    {"getTranslation", GetTranslation},
    {"move3D", Move3D},
    {"rotate3D", TurnGroup<&WZGroup::mAnimAngleZ>},
    {"tilt3D", TurnGroup<&WZGroup::mAnimAngleX>},
    {"roll3D", TurnGroup<&WZGroup::mAnimAngleY>},
    {"setSpeed", SetSpeed},
    {"setBrake", SetBrake},
    {"setStop", SetStop},
    {"begin", Begin},
    {"end", End},
    {nullptr, nullptr},
};

} // namespace

void RegisterObjTable(lua_State* state)
{
    // The table stays reachable as the global "obj" after its stack entry is popped.
    luaL_register(state, "obj", kObjFunctions);
    lua_pop(state, 1);
}

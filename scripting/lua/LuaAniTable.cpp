// The ani table: scripts read and steer the animation records of groups, above all the one whose
// script action runs.

#include "scripting/lua/LuaScriptTable.h"

#include "animation/GroupPhases.h"
#include "animation/WZAnimation.h"
#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaObjects.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double kAniDegreesPerRadian = 57.29577951308232;
constexpr double kAniRadiansPerDegree = 0.017453292519943295;

CLuaScriptManager& AniManager(lua_State* thread)
{
    return CLuaScriptManager::FromState(thread);
}

// Visits the records of the group and of its member groups until visit answers true.
template <class Visit>
bool AnyAnimationIn(const WZGroup& group, Visit visit)
{
    // The walk over a group's own records has no early stop, so found keeps visit from being
    // called again after a hit. ResolveAnimation needs this: its visitors set their result back to
    // null on each record that does not match.
    bool found = false;
    qvx::ForEachAnimation(group, [&](WZAnimation& record) { found = found || visit(record); });
    if (found)
        return true;
    const CObList& members = group.Members();
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(members.GetNext(pos));
        // Depth first: a member group is searched whole before the next member, and the first hit
        // ends the search.
        if (member->GetKind() == qvx::kKindGroup && AnyAnimationIn(*static_cast<WZGroup*>(member), visit))
            return true;
    }
    return false;
}

template <class Visit>
bool AnyDocumentAnimation(const CDocInfo& doc, Visit visit)
{
    const CObList& list = doc.mObjects;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        if (object->GetKind() == qvx::kKindGroup && AnyAnimationIn(*static_cast<WZGroup*>(object), visit))
            return true;
    }
    return false;
}

// Turns an argument into a record of the document, or null. A light userdata is taken as a
// record's address and group is ignored; a string is taken as a record's name and needs the group.
WZAnimation* ResolveAnimation(lua_State* thread, int index, const WZGroup* group)
{
    const CDocInfo& doc = AniManager(thread).Owner();
    if (lua_type(thread, index) == LUA_TLIGHTUSERDATA) {
        const void* token = lua_touserdata(thread, index);
        WZAnimation* hit = nullptr;
        AnyDocumentAnimation(doc, [&](WZAnimation& record) {
            // The token is only compared with the addresses of records in the document and never
            // followed, so one kept from a deleted record gives null instead of a bad access.
            hit = &record == token ? &record : nullptr;
            return hit != nullptr;
        });
        return hit;
    }
    // The type is tested first because lua_tolstring would also accept a number and turn the stack
    // value into a string.
    if (lua_type(thread, index) != LUA_TSTRING || group == nullptr)
        return nullptr;
    std::size_t length = 0;
    const char* text = lua_tolstring(thread, index, &length);
    const CString name(std::string(text, length).c_str());
    WZAnimation* hit = nullptr;
    AnyDocumentAnimation(doc, [&](WZAnimation& record) {
        // Names may repeat across groups, so the record must also be an item of the given group.
        // The first match in document order wins.
        hit = record.mName == name && group->ContainsItem(&record) ? &record : nullptr;
        return hit != nullptr;
    });
    return hit;
}

// The animation the arguments choose, with k value arguments at the end.
WZAnimation* ChosenAnimation(lua_State* thread, int values)
{
    // The argument count alone decides. With one value, three arguments are group, record and
    // value; two are a record token and the value; one is the value for the running action's
    // record. Callers must check for null.
    const int count = lua_gettop(thread);
    if (count >= values + 2) {
        WZObject* object = ResolveObject(thread, 1);
        // A first argument that is no group gives null instead of falling back to the running
        // action's record, so a wrong call does not change that record.
        if (object == nullptr || object->GetKind() != qvx::kKindGroup)
            return nullptr;
        return ResolveAnimation(thread, 2, static_cast<WZGroup*>(object));
    }
    // No group is given here, so a name cannot be resolved; the record has to be a token from
    // pointerTo.
    if (count == values + 1)
        return ResolveAnimation(thread, 1, nullptr);
    return AniManager(thread).Action().animation;
}

std::optional<double> LastValue(lua_State* thread)
{
    return FiniteArgument(thread, lua_gettop(thread));
}

int AniPointerTo(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 0);
    if (animation == nullptr)
        lua_pushnil(thread);
    else
        lua_pushlightuserdata(thread, animation);
    return 1;
}

int IsRunning(lua_State* thread)
{
    // An unknown record answers 1, the same as a running one. The answer is a number, and 0 counts
    // as true in Lua, so scripts have to compare it.
    const WZAnimation* animation = ChosenAnimation(thread, 0);
    lua_pushnumber(thread, animation == nullptr || animation->mRunning ? 1 : 0);
    return 1;
}

int SetRunning(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 1);
    const std::optional<double> value = LastValue(thread);
    // Only the low byte counts: 256 stops the record, while -1 sets it running.
    if (animation != nullptr && value)
        animation->mRunning = (LuaInteger(*value) & 0xFF) != 0;
    return 0;
}

enum class Role { Reference, Alignment, Motion, Axis };

// A role is kept as an object number and a pointer to the same object. Both come back together so
// that SetRoleObject can write them as a pair.
void RoleOf(WZAnimation& animation, Role role, int*& number, WZObject**& object)
{
    switch (role) {
    case Role::Reference:
        number = &animation.mReferenceNumber;
        object = &animation.mReference;
        return;
    case Role::Alignment:
        number = &animation.mAlignmentNumber;
        object = &animation.mAlignment;
        return;
    case Role::Motion:
        number = &animation.mMotionNumber;
        object = &animation.mMotion;
        return;
    case Role::Axis:
        number = &animation.mAxisNumber;
        object = &animation.mAxis;
        return;
    }
}

template <Role R>
int SetRoleObject(lua_State* thread)
{
    // The object is always the last argument, and the record is chosen from those before it.
    // Unless both resolve, the role stays as it was, so a null object cannot clear it.
    WZAnimation* animation = ChosenAnimation(thread, 1);
    WZObject* object = lua_gettop(thread) >= 1 ? ResolveObject(thread, lua_gettop(thread)) : nullptr;
    if (animation == nullptr || object == nullptr)
        return 0;
    int* number = nullptr;
    WZObject** slot = nullptr;
    RoleOf(*animation, R, number, slot);
    *number = object->GetNumber();
    *slot = object;
    return 0;
}

template <Role R>
int GetRoleObject(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 0);
    // Without a record the function returns no value at all, unlike the case below, where the
    // record exists and PushObject gets a null object.
    if (animation == nullptr)
        return 0;
    int* number = nullptr;
    WZObject** slot = nullptr;
    RoleOf(*animation, R, number, slot);
    // The role's pointer is handed out only while its object is in the document.
    CLuaScriptManager& manager = AniManager(thread);
    WZObject* object = *slot != nullptr && manager.Owner().ContainsObject(*slot) ? *slot : nullptr;
    PushObject(thread, object);
    return 1;
}

int AniSetTranslation(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 3);
    // The vector is the last three arguments: with group, record and three coordinates the top is
    // 5 and the vector starts at index 3.
    const std::optional<WZVector3> vector = PointArguments(thread, lua_gettop(thread) - 2);
    if (animation != nullptr && lua_gettop(thread) >= 3 && vector)
        animation->mTranslation = *vector;
    return 0;
}

int AniGetTranslation(lua_State* thread)
{
    const WZAnimation* animation = ChosenAnimation(thread, 0);
    PushPoint(thread, animation != nullptr ? animation->mTranslation : WZVector3());
    return 3;
}

// The angle is in radians from 0 to pi and does not depend on the order of the two records. A
// missing axis, or one no longer in the document, gives 0, the same as parallel axes.
double AxisDirectionAngle(const CDocInfo& doc, const WZAnimation& a, const WZAnimation& b)
{
    if (a.mAxis == nullptr || b.mAxis == nullptr || !doc.ContainsObject(a.mAxis) || !doc.ContainsObject(b.mAxis))
        return 0.0;
    WZVector3 da;
    WZVector3 db;
    a.mAxis->GetDirection3D(da);
    b.mAxis->GetDirection3D(db);
    // Rounding can push the dot product of parallel directions slightly past 1, where acos would
    // give NaN.
    return std::acos(std::clamp(WZVector3::Dot(da, db), -1.0, 1.0));
}

int GetAngleBetween(lua_State* thread)
{
    // The running action's record is always one side. With no arguments ChosenAnimation gives that
    // record too, and it is compared with itself.
    const WZAnimation* current = AniManager(thread).Action().animation;
    const WZAnimation* chosen = ChosenAnimation(thread, 0);
    const double angle =
        current != nullptr && chosen != nullptr ? AxisDirectionAngle(AniManager(thread).Owner(), *current, *chosen) : 0.0;
    lua_pushnumber(thread, angle);
    return 1;
}

// Values of a rotating record are kept in degrees and exchanged in radians.
double ToScript(const WZAnimation& animation, double value)
{
    return animation.mKind == WZAnimation::kRotate ? value * kAniRadiansPerDegree : value;
}

double FromScript(const WZAnimation& animation, double value)
{
    return animation.mKind == WZAnimation::kRotate ? value * kAniDegreesPerRadian : value;
}

enum class Value { CurDelta, Delta, User, Rotation, TotalRotation };

// Gives a reference, so SetValue and GetValue share one mapping from value to field.
double& ValueOf(WZAnimation& animation, Value which)
{
    switch (which) {
    case Value::CurDelta:
        return animation.mCurDelta;
    case Value::Delta:
        return animation.mDelta;
    case Value::User:
        return animation.mUserValue;
    case Value::Rotation:
        return animation.mAngle;
    case Value::TotalRotation:
        return animation.mTotalRotation;
    }
    return animation.mUserValue;
}

// Deltas follow the record's kind; rotations are always degrees; the user value is as it is.
double ScriptValue(const WZAnimation& animation, Value which, double stored)
{
    // A stored total rotation of 180 reaches the script as 3.14159 whatever the record's kind,
    // while a stored delta of 180 does so only for a rotating record and otherwise stays 180.
    if (which == Value::User)
        return stored;
    if (which == Value::Rotation || which == Value::TotalRotation)
        return stored * kAniRadiansPerDegree;
    return ToScript(animation, stored);
}

// The inverse of ScriptValue. Both need the same branches, or a script that writes back what it
// has read would change the record.
double StoredValue(const WZAnimation& animation, Value which, double given)
{
    if (which == Value::User)
        return given;
    if (which == Value::Rotation || which == Value::TotalRotation)
        return given * kAniDegreesPerRadian;
    return FromScript(animation, given);
}

template <Value V>
int SetValue(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 1);
    const std::optional<double> value = LastValue(thread);
    // A missing record or a value that is not finite leaves the field unchanged, and the script
    // gets no error.
    if (animation != nullptr && lua_gettop(thread) >= 1 && value)
        ValueOf(*animation, V) = StoredValue(*animation, V, *value);
    return 0;
}

template <Value V>
int GetValue(lua_State* thread)
{
    WZAnimation* animation = ChosenAnimation(thread, 0);
    // Without a record the answer is 0, which a script cannot tell from a stored 0.
    lua_pushnumber(thread, animation != nullptr ? ScriptValue(*animation, V, ValueOf(*animation, V)) : 0.0);
    return 1;
}

int SetStep(lua_State* thread)
{
    const std::optional<double> value = lua_gettop(thread) >= 1 ? LastValue(thread) : std::nullopt;
    if (!value)
        return 0;
    CLuaScriptManager::ActionContext& action = AniManager(thread).Action();
    // The step belongs to the running action, not to a record, so no record can be chosen. It is
    // converted as an angle without regard to the record's kind: 1 is stored as about 57.3.
    action.step = *value * kAniDegreesPerRadian;
    // Raised for a step of 0 as well, so a given 0 differs from no step given.
    action.stepSet = true;
    return 0;
}

int GetStep(lua_State* thread)
{
    lua_pushnumber(thread, AniManager(thread).Action().step * kAniRadiansPerDegree);
    return 1;
}

int FrameFactor(lua_State* thread)
{
    lua_pushnumber(thread, AniManager(thread).AnimationTimeFactor());
    return 1;
}

// The group a group-data function names: below 0 the group the running action is applied to; 0 or
// more the action's own group raised that many levels, held at the top-most group.
WZGroup* GroupDataGroup(lua_State* thread)
{
    const std::optional<double> level = FiniteArgument(thread, 1);
    if (!level)
        return nullptr;
    const CLuaScriptManager::ActionContext& action = AniManager(thread).Action();
    if (*level < 0.0)
        return action.group;
    if (action.animation == nullptr)
        return nullptr;
    WZGroup* group = action.animation->mGroup;
    // Stops at a group without a parent, so a level of 5 in a group nested once ends at its parent
    // after one turn, and a huge level costs no more.
    for (int n = LuaInteger(*level); n > 0 && group != nullptr && group->GetParent() != nullptr; --n)
        group = group->GetParent();
    return group;
}

// A group's two values for scripts: the first lives while the program runs, the second (the
// animation page's value) is kept in the file.
double& GroupValue(WZGroup& group, int which)
{
    // Just 1 selects the first value; the templates below are registered with 1 and 2.
    return which == 1 ? group.mMotionVector[0] : group.mStoredMotionValue;
}

template <int Which>
int SetGroupData(lua_State* thread)
{
    // The count must be exactly level and value; with any other count nothing is stored.
    if (lua_gettop(thread) != 2)
        return 0;
    WZGroup* group = GroupDataGroup(thread);
    const std::optional<double> value = FiniteArgument(thread, 2);
    if (group == nullptr || !value)
        return 0;
    GroupValue(*group, Which) = *value;
    return 0;
}

template <int Which>
int GetGroupData(lua_State* thread)
{
    if (lua_gettop(thread) != 1)
        return 0;
    WZGroup* group = GroupDataGroup(thread);
    // Here a missing group gives no value, so an assignment in the script receives nil, where
    // getDelta and its like answer 0.
    if (group == nullptr)
        return 0;
    lua_pushnumber(thread, GroupValue(*group, Which));
    return 1;
}

// Scripts call these names, so renaming one breaks them. The null pair at the end stops
// luaL_register.
const luaL_Reg kAniFunctions[] = {
    {"pointerTo", AniPointerTo},
    {"isRunning", IsRunning},
    {"setRunning", SetRunning},
    {"setReferenceObj", SetRoleObject<Role::Reference>},
    {"setAlignmentObj", SetRoleObject<Role::Alignment>},
    {"setMotionObj", SetRoleObject<Role::Motion>},
    {"setAxisObj", SetRoleObject<Role::Axis>},
    {"getReferenceObj", GetRoleObject<Role::Reference>},
    {"getAlignmentObj", GetRoleObject<Role::Alignment>},
    {"getMotionObj", GetRoleObject<Role::Motion>},
    {"getAxisObj", GetRoleObject<Role::Axis>},
    {"setTranslation", AniSetTranslation},
    {"getTranslation", AniGetTranslation},
    {"getAngleBetween", GetAngleBetween},
    {"setCurDelta", SetValue<Value::CurDelta>},
    {"getCurDelta", GetValue<Value::CurDelta>},
    {"setDelta", SetValue<Value::Delta>},
    {"getDelta", GetValue<Value::Delta>},
    {"setUserData", SetValue<Value::User>},
    {"getUserData", GetValue<Value::User>},
    {"setRotation", SetValue<Value::Rotation>},
    {"getRotation", GetValue<Value::Rotation>},
    {"setTotalRotation", SetValue<Value::TotalRotation>},
    {"getTotalRotation", GetValue<Value::TotalRotation>},
    {"setStep", SetStep},
    {"getStep", GetStep},
    {"frameFactor", FrameFactor},
    {"setGroupData", SetGroupData<1>},
    {"setGroupData2", SetGroupData<2>},
    {"getGroupData", GetGroupData<1>},
    {"getGroupData2", GetGroupData<2>},
    {nullptr, nullptr},
};

} // namespace

void RegisterAniTable(lua_State* state)
{
    luaL_register(state, "ani", kAniFunctions);
    // luaL_register leaves the table on the stack; the pop restores the height the caller had.
    lua_pop(state, 1);
}

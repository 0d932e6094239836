/*
 * Turns script arguments into document objects and carries a script's changes back into the
 * document. Arguments pass through ResolveObject, which handles tokens, numbers and names by
 * separate routes that all end at a pointer or null. The manager's set of known objects links the
 * parts: whatever is handed out, added or swapped in is entered there, so its token resolves later
 * without a search. With stacking on, a change must go through ChangeableObject first, and the
 * caller must work on the object it returns.
 */
#include "scripting/lua/LuaObjects.h"

#include "document/CDocInfo.h"
#include "foundation/WZVector3.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lua.h>

#include <cmath>
#include <string>

namespace {

constexpr int kFollowedObject = -2;
constexpr int kAnimatedOrTrigger = -1;

// Tests each member of the current list before its contents, so the first hit in list order wins.
// Only groups and turnouts are searched inside; other kinds are compared by their own number
// alone.
WZObject* ObjectByNumber(CDocInfo& doc, int number)
{
    const CObList& list = *doc.mCurrentList;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(list.GetNext(pos));
        if (object->GetNumber() == number)
            return object;
        const int kind = object->GetKind();
        if (kind != qvx::kKindGroup && kind != qvx::kKindTurnout)
            continue;
        if (WZObject* hit = CDocInfo::FindObjectInContainer(object, number, qvx::kKindAny, nullptr, nullptr))
            return hit;
    }
    return nullptr;
}

WZObject* ResolveNumber(CLuaScriptManager& manager, double value)
{
    int number = LuaInteger(value);
    if (number == kFollowedObject)
        return manager.Followed();
    // While an animation is set, -1 means its group, otherwise the trigger object. Both this and
    // -2 may give null.
    if (number == kAnimatedOrTrigger)
        return manager.Action().animation != nullptr ? manager.Action().group : manager.Trigger();
    if (number < 0)
        return nullptr;
    // Number 0 stands for the object made last: after AddMadeObject stored 57, a script's 0 looks
    // up 57.
    if (number == 0)
        number = manager.mLastNumber;
    return ObjectByNumber(manager.Owner(), number);
}

// A known token is accepted at once. Another one costs a document search and is then remembered,
// so the search is paid once per object.
WZObject* ResolveToken(CLuaScriptManager& manager, void* token)
{
    auto* object = static_cast<WZObject*>(token);
    if (manager.IsKnown(object))
        return object;
    // The pointer is compared with the document's objects, never followed.
    if (!manager.Owner().ContainsObject(object))
        return nullptr;
    manager.Know(object);
    return object;
}

} // namespace

WZObject* ResolveObject(lua_State* thread, int index)
{
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    switch (lua_type(thread, index)) {
    case LUA_TLIGHTUSERDATA:
        return ResolveToken(manager, lua_touserdata(thread, index));
    case LUA_TNUMBER:
        return ResolveNumber(manager, lua_tonumber(thread, index));
    case LUA_TSTRING: {
        // A string that reads as a number is taken as one, so "12" finds object 12 and not a group
        // named "12".
        if (lua_isnumber(thread, index))
            return ResolveNumber(manager, lua_tonumber(thread, index));
        std::size_t length = 0;
        const char* text = lua_tolstring(thread, index, &length);
        return manager.Owner().FindGroupByName(CString(std::string(text, length).c_str()));
    }
    default:
        return nullptr;
    }
}

void PushObject(lua_State* thread, WZObject* object)
{
    if (object == nullptr) {
        lua_pushnil(thread);
        return;
    }
    // Entering the object first lets the token come back through ResolveToken without a document
    // search.
    CLuaScriptManager::FromState(thread).Know(object);
    lua_pushlightuserdata(thread, object);
}

std::optional<double> FiniteArgument(lua_State* thread, int index)
{
    // lua_isnumber also accepts numeric strings, so "2.5" gives 2.5.
    if (!lua_isnumber(thread, index))
        return std::nullopt;
    const double value = lua_tonumber(thread, index);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> SwitchArgument(lua_State* thread, int index)
{
    // Booleans are tested first because lua_isnumber rejects them.
    if (lua_isboolean(thread, index))
        return lua_toboolean(thread, index) != 0;
    const std::optional<double> value = FiniteArgument(thread, index);
    if (!value)
        return std::nullopt;
    return LuaInteger(*value) != 0;
}

std::optional<WZVector3> PointArguments(lua_State* thread, int index)
{
    const std::optional<double> x = FiniteArgument(thread, index);
    const std::optional<double> y = FiniteArgument(thread, index + 1);
    const std::optional<double> z = FiniteArgument(thread, index + 2);
    if (!x || !y || !z)
        return std::nullopt;
    return WZVector3(*x, *y, *z);
}

// Leaves three values on the stack with z on top, so a calling Lua function has to count three
// results.
void PushPoint(lua_State* thread, const WZVector3& point)
{
    lua_pushnumber(thread, point.x);
    lua_pushnumber(thread, point.y);
    lua_pushnumber(thread, point.z);
}

void ShowChange(CDocInfo& doc, WZObject* object, bool light)
{
    // The document is marked in both modes and in the light form too; only the redraw differs.
    doc.MarkModified();
    if (!doc.mIn3DMode) {
        doc.UpdateAllViews(1, object);
        return;
    }
    if (!light)
        doc.m3DViewNeedsUpdate = true;
}

void ShowPlaceChange(CDocInfo& doc, WZObject* group)
{
    if (doc.mIn3DMode)
        doc.m3DViewNeedsUpdate = true;
    else
        doc.UpdateAllViews(1, group);
}

bool IsTopLevel(const CDocInfo& doc, const WZObject* object)
{
    // CObList::Find wants a non-const pointer, and the cast serves that comparison only.
    return object != nullptr && doc.mCurrentList->Find(const_cast<WZObject*>(object)) != nullptr;
}

WZObject* ChangeableObject(CLuaScriptManager& manager, WZObject* object)
{
    CDocInfo& doc = manager.Owner();
    if (!manager.mStacking || !IsTopLevel(doc, object))
        return object;
    WZObject* copy = object->CreateSame();
    if (copy == nullptr)
        return object;
    // The copy is not in the document if the replacement fails, so it is freed and the change
    // falls on the original, with no undo record.
    if (doc.ReplaceObject(copy, object, TRUE) == nullptr) {
        delete copy;
        return object;
    }
    // The old token must leave the known set as the copy enters it. The replaced object is not
    // deleted here but passed to RecordChange along with its copy.
    manager.Forget(object);
    manager.Know(copy);
    manager.RecordChange(object, copy);
    return copy;
}

// Takes ownership of the object in either case, so after false the caller must not touch the
// pointer.
bool AddMadeObject(CLuaScriptManager& manager, WZObject* object)
{
    if (!manager.CountObjectMade()) {
        delete object;
        return false;
    }
    CDocInfo& doc = manager.Owner();
    // The number must be assigned before it is read into mLastNumber, or a later 0 would look up
    // the wrong object.
    doc.AssignObjectNumber(object, TRUE, nullptr);
    manager.mLastNumber = object->GetNumber();
    object->GetBounds(doc.PlanContext());
    doc.AddObject(object, TRUE, TRUE);
    manager.Know(object);
    // A null old object records an addition instead of a replacement.
    if (manager.mStacking)
        manager.RecordChange(nullptr, object);
    return true;
}

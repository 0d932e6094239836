#pragma once
// What the obj, draw and ani tables share: object arguments resolved to objects of the document,
// objects handed back as tokens, changes shown in the views and, with stacking, kept for undo.

#include <optional>

struct lua_State;
class CDocInfo;
class CLuaScriptManager;
class WZObject;
struct WZVector3;

// The object an argument names (a token, a number, a group name), or null.
WZObject* ResolveObject(lua_State* thread, int index);
// Hands the object to the script as a token (nil for null).
void PushObject(lua_State* thread, WZObject* object);
// The argument as a finite number; nothing for NaN, infinities or a value that is no number.
std::optional<double> FiniteArgument(lua_State* thread, int index);
// A switch given as a Lua boolean or a number (any value but 0 is on); nothing for other values.
std::optional<bool> SwitchArgument(lua_State* thread, int index);
// Three finite arguments from index on.
std::optional<WZVector3> PointArguments(lua_State* thread, int index);
void PushPoint(lua_State* thread, const WZVector3& point);

// Marks the document changed and tells the views; the light form leaves the 3D scene as it is.
void ShowChange(CDocInfo& doc, WZObject* object, bool light = false);
// Tells the views of a group's animated place, which is not part of the document's contents.
void ShowPlaceChange(CDocInfo& doc, WZObject* group);
// The object a change is made on: with stacking a copy that takes the object's place in the
// document and in the undo level (when the object is not at the top of the current list, the object
// itself); without stacking the object itself.
WZObject* ChangeableObject(CLuaScriptManager& manager, WZObject* object);
// A new object joins the document: its number, bounds, the list, the views and, with stacking, the
// undo level. False (the object freed) once the scripts made as many objects as they may.
bool AddMadeObject(CLuaScriptManager& manager, WZObject* object);
// True when the object is a member of the current list itself, not inside one.
bool IsTopLevel(const CDocInfo& doc, const WZObject* object);

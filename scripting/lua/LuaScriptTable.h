#pragma once
// The function tables scripts call, one registration each.

struct lua_State;

void RegisterScriptTable(lua_State* state);

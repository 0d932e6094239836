#pragma once
// The function tables scripts call, one registration each.

struct lua_State;

void RegisterScriptTable(lua_State* state);
void RegisterProgramTables(lua_State* state);
void RegisterSkyTables(lua_State* state);
void RegisterCsvTable(lua_State* state);
void RegisterObjTable(lua_State* state);
void RegisterDrawTable(lua_State* state);
void RegisterAniTable(lua_State* state);

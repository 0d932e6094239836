/*
 * Fills a Lua state: the sandboxed libraries open first, then the program's own tables are
 * registered one by one.
 */
#include "scripting/lua/LuaSandbox.h"
#include "scripting/lua/LuaScriptTable.h"

void RegisterLuaLibraries(lua_State* state)
{
    OpenSandboxedLibraries(state);
    RegisterScriptTable(state);
    RegisterSkyTables(state);
    RegisterProgramTables(state);
    RegisterCsvTable(state);
    RegisterObjTable(state);
    RegisterDrawTable(state);
    RegisterAniTable(state);
}

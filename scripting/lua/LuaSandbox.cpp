#include "scripting/lua/LuaSandbox.h"

#include "scripting/lua/LuaPatterns.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The first byte of a precompiled chunk.
constexpr char kBinaryChunkMark = '\x1b';

void OpenLibrary(lua_State* state, lua_CFunction open, const char* name)
{
    lua_pushcfunction(state, open);
    lua_pushstring(state, name);
    lua_call(state, 1, 0);
}

void ClearField(lua_State* state, const char* table, const char* field)
{
    lua_getglobal(state, table);
    lua_pushnil(state);
    lua_setfield(state, -2, field);
    lua_pop(state, 1);
}

// loadstring(text [, name]) that takes script text only.
int SandboxLoadString(lua_State* thread)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(thread, 1, &length);
    const char* name = luaL_optstring(thread, 2, text);
    if (LoadScriptText(thread, text, length, name) == 0)
        return 1;
    lua_pushnil(thread);
    lua_insert(thread, -2);
    return 2;
}

// load(function [, name]): the pieces are joined first, so a binary chunk cannot come in parts.
int SandboxLoad(lua_State* thread)
{
    luaL_checktype(thread, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(thread, 2, "=(load)");
    const std::size_t limit = CLuaScriptManager::FromState(thread).Limits().stateBytes;
    std::string text;
    for (;;) {
        lua_pushvalue(thread, 1);
        lua_call(thread, 0, 1);
        if (lua_isnil(thread, -1))
            break;
        if (!lua_isstring(thread, -1))
            return luaL_error(thread, "reader function must return a string");
        std::size_t length = 0;
        const char* piece = lua_tolstring(thread, -1, &length);
        if (length == 0)
            break;
        if (text.size() + length > limit)
            return luaL_error(thread, "chunk too large");
        text.append(piece, length);
        lua_pop(thread, 1);
    }
    lua_pop(thread, 1);
    if (LoadScriptText(thread, text.data(), text.size(), name) == 0)
        return 1;
    lua_pushnil(thread);
    lua_insert(thread, -2);
    return 2;
}

// print writes to the program log, one line per call.
int SandboxPrint(lua_State* thread)
{
    std::string line;
    const int count = lua_gettop(thread);
    for (int index = 1; index <= count; ++index) {
        lua_getglobal(thread, "tostring");
        lua_pushvalue(thread, index);
        lua_call(thread, 1, 1);
        const char* text = lua_tostring(thread, -1);
        if (text == nullptr)
            return luaL_error(thread, "'tostring' must return a string to 'print'");
        if (index > 1)
            line += '\t';
        line += text;
        lua_pop(thread, 1);
    }
    CLuaScriptManager::FromState(thread).Log("Lua print: %s\n", line.c_str());
    return 0;
}

// The parts of the standard libraries left out. A script reaching for one is told why, in place of
// Lua's "attempt to index global 'io' (a nil value)".
constexpr const char* kRefusedGlobals[] = {"io", "debug", "package", "dofile", "loadfile", "require", "module"};
constexpr const char* kRefusedOsFields[] = {"execute", "exit", "getenv", "remove", "rename", "tmpname", "setlocale"};

bool IsRefused(const char* name, const char* const* first, const char* const* last)
{
    return std::any_of(first, last, [name](const char* refused) { return std::strcmp(name, refused) == 0; });
}

int RefusedAccess(lua_State* thread, const char* prefix)
{
    return luaL_error(thread,
                      "%s%s is not available: scripts cannot reach files or the system (csv.open reads CSV files in "
                      "the plan's folder and the documents folder)",
                      prefix, lua_tostring(thread, 2));
}

// __index of the globals: reached only for a name that is not set.
int RefuseGlobal(lua_State* thread)
{
    if (lua_type(thread, 2) == LUA_TSTRING &&
        IsRefused(lua_tostring(thread, 2), std::begin(kRefusedGlobals), std::end(kRefusedGlobals)))
        return RefusedAccess(thread, "");
    return 0;
}

int RefuseOsField(lua_State* thread)
{
    if (lua_type(thread, 2) == LUA_TSTRING &&
        IsRefused(lua_tostring(thread, 2), std::begin(kRefusedOsFields), std::end(kRefusedOsFields)))
        return RefusedAccess(thread, "os.");
    return 0;
}

// Sets a metatable whose __index is the function on the table at the top of the stack.
void SetRefusingIndex(lua_State* state, lua_CFunction refuse)
{
    lua_newtable(state);
    lua_pushcfunction(state, refuse);
    lua_setfield(state, -2, "__index");
    lua_setmetatable(state, -2);
}

// Of os only the clock and dates: nothing that runs programs, touches files or ends the process.
void KeepClockOfOs(lua_State* state)
{
    static const char* const kKept[] = {"clock", "time", "date", "difftime"};
    lua_getglobal(state, "os");
    lua_newtable(state);
    for (const char* name : kKept) {
        lua_getfield(state, -2, name);
        lua_setfield(state, -2, name);
    }
    SetRefusingIndex(state, RefuseOsField);
    lua_setglobal(state, "os");
    lua_pop(state, 1);
}

} // namespace

int LoadScriptText(lua_State* thread, const char* text, std::size_t length, const char* chunkName)
{
    if (length > 0 && text[0] == kBinaryChunkMark) {
        lua_pushstring(thread, "precompiled chunks are not run");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(thread, text, length, chunkName);
}

void OpenSandboxedLibraries(lua_State* state)
{
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    OpenLibrary(state, luaopen_os, LUA_OSLIBNAME);
    KeepClockOfOs(state);
    for (const char* name : {"dofile", "loadfile", "require", "module"}) {
        lua_pushnil(state);
        lua_setglobal(state, name);
    }
    ClearField(state, LUA_STRLIBNAME, "dump");
    ReplacePatternFunctions(state);
    lua_register(state, "loadstring", SandboxLoadString);
    lua_register(state, "load", SandboxLoad);
    lua_register(state, "print", SandboxPrint);
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    SetRefusingIndex(state, RefuseGlobal);
    lua_pop(state, 1);
}

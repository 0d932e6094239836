#pragma once
// The libraries every document script gets: base, table, string, math, coroutine and a part of os.
// Nothing reaches files, processes, other modules or the debug interface, and no load takes a
// precompiled (binary) chunk, whose loader trusts its bytes.

#include <cstddef>

struct lua_State;

void OpenSandboxedLibraries(lua_State* state);
// luaL_loadbuffer for script text only: a binary chunk is refused with a message on the stack (as a
// load error). Returns the Lua status code.
int LoadScriptText(lua_State* thread, const char* text, std::size_t length, const char* chunkName);
// The program's function tables and the sandboxed libraries.
void RegisterLuaLibraries(lua_State* state);

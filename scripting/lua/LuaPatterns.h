#pragma once
// string.find, match, gmatch and gsub with a step budget and a bounded pattern length.

struct lua_State;

void ReplacePatternFunctions(lua_State* state);

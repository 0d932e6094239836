// The csv table: reading comma-separated files line by line. Only files inside the folders scripts
// may read open, and a handle is good only while the document's list holds it.

#include "scripting/lua/LuaScriptTable.h"

#include "document/CDocInfo.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaPaths.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <string>

namespace {

// Negative, so a script can tell these codes from a field count.
constexpr int kNotAHandle = -1;
constexpr int kNotANumber = -2;
constexpr int kNotOpen = -3;

LuaCsvFiles& FilesOf(lua_State* thread)
{
    return CLuaScriptManager::FromState(thread).CsvFiles();
}

// The file of the handle argument; sets `answer` to the code when there is none.
LuaCsvFiles::File* FileArgument(lua_State* thread, int& answer)
{
    if (!lua_islightuserdata(thread, 1)) {
        answer = kNotAHandle;
        return nullptr;
    }
    // A failed open hands out a null handle. It is light userdata too, so it passes the check
    // above, matches no file in the list and ends as kNotOpen.
    LuaCsvFiles::File* file = FilesOf(thread).Find(lua_touserdata(thread, 1));
    if (file == nullptr)
        answer = kNotOpen;
    return file;
}

int Open(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    std::size_t length = 0;
    const char* name = luaL_checklstring(thread, 1, &length);
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    // Built with the length, so the check sees the whole name even when it holds a NUL byte.
    const ScriptFile file = CheckScriptFile(std::string(name, length), manager.Host().ReadableFolders(manager.Owner()));
    // Refused at once and said so: a handle that only fails on its first read tells the user nothing.
    if (file.kind == ScriptFileKind::kRefused)
        return luaL_error(thread,
                          "csv.open: \"%s\" is refused: scripts read CSV files only inside the plan's folder and the "
                          "documents folder",
                          name);
    // A readable file that does not open, or one beyond the limit of open files, gives null light
    // userdata and not nil. In Lua that value counts as true, so a script notices the failure by
    // the -3 of its first read.
    lua_pushlightuserdata(thread,
                          file.kind == ScriptFileKind::kReadable ? manager.CsvFiles().Open(file.path) : nullptr);
    return 1;
}

int Read(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    int answer = 0;
    LuaCsvFiles::File* file = FileArgument(thread, answer);
    lua_pushnumber(thread, file != nullptr ? file->reader.ReadLine() : answer);
    return 1;
}

int Fields(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    int answer = 0;
    LuaCsvFiles::File* file = FileArgument(thread, answer);
    lua_pushnumber(thread, file != nullptr ? file->reader.Line().GetCount() : answer);
    return 1;
}

int Field(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    if (!lua_islightuserdata(thread, 1)) {
        lua_pushnumber(thread, kNotAHandle);
        return 1;
    }
    // Tests the type itself, so a numeric string such as "2" is refused as well.
    if (lua_type(thread, 2) != LUA_TNUMBER) {
        lua_pushnumber(thread, kNotANumber);
        return 1;
    }
    LuaCsvFiles::File* file = FilesOf(thread).Find(lua_touserdata(thread, 1));
    const int count = file != nullptr ? file->reader.Line().GetCount() : 0;
    // Covers both a handle that is not open and a line without fields. It must come before the
    // clamp, which needs an upper bound of at least 1.
    if (count == 0) {
        lua_pushstring(thread, "");
        return 1;
    }
    // Scripts count fields from 1 and the reader from 0. With three fields, 0 gives the first and
    // 9 gives the third.
    const int index = std::clamp(LuaInteger(lua_tonumber(thread, 2)), 1, count);
    const char* text = file->reader.Line().GetField(index - 1);
    lua_pushstring(thread, text != nullptr ? text : "");
    return 1;
}

int Close(lua_State* thread)
{
    // Other values are ignored, and closing the same handle twice erases nothing the second time.
    if (lua_islightuserdata(thread, 1))
        FilesOf(thread).Close(lua_touserdata(thread, 1));
    return 0;
}

const luaL_Reg kCsvFunctions[] = {
    {"open", Open},
    {"read", Read},
    {"fields", Fields},
    {"field", Field},
    {"close", Close},
    {nullptr, nullptr},
};

} // namespace

void RegisterCsvTable(lua_State* state)
{
    // luaL_register leaves the table on the stack, so it is popped to keep the stack balanced.
    luaL_register(state, "csv", kCsvFunctions);
    lua_pop(state, 1);
}

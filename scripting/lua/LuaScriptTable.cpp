// The script table: a script's own services (waits, log, flags).

#include "scripting/lua/LuaScriptTable.h"

#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaLogFormat.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaPaths.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Gives scripts their waits, flags, log lines, message boxes and sounds. Functions read their
// arguments from the Lua stack and hand the work to the calling script or to the manager found
// from the Lua state. A wait first records its condition on the script and then yields, so the
// chunk stops there until it is resumed. RegisterScriptTable publishes the functions under the
// global name "script".
constexpr double kSecondsPerMs = 0.001;
constexpr std::size_t kLongestMessage = 255;

// The calling script, or a Lua error: waits are for scripts, not for hooks or the main chunk of a hook.
CLuaScript& WaitingScript(lua_State* thread)
{
    CLuaScript* script = CLuaScriptManager::ScriptOf(thread);
    // luaL_error does not return, so the dereference below is never reached with a null script.
    if (script == nullptr)
        luaL_error(thread, "only a script can wait");
    return *script;
}

int WaitFrame(lua_State* thread)
{
    // The argument is checked first: a value that is no number raises a Lua error before any wait
    // is recorded on the script.
    const int count = LuaInteger(luaL_checknumber(thread, 1));
    WaitingScript(thread).WaitUpdates(count);
    // The yield has to be the return expression of a C function; with 0 it passes no values to
    // whoever resumes the thread.
    return lua_yield(thread, 0);
}

int WaitTime(lua_State* thread)
{
    const double time = luaL_checknumber(thread, 1);
    WaitingScript(thread).WaitUntil(time);
    return lua_yield(thread, 0);
}

int WaitSec(lua_State* thread)
{
    const double seconds = luaL_checknumber(thread, 1);
    WaitingScript(thread).WaitFor(seconds);
    return lua_yield(thread, 0);
}

int WaitMS(lua_State* thread)
{
    const double ms = luaL_checknumber(thread, 1);
    // WaitFor takes seconds: 1500 ms is handed over as 1.5.
    WaitingScript(thread).WaitFor(ms * kSecondsPerMs);
    return lua_yield(thread, 0);
}

int SetOnFrame(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    // The low byte decides: 1 and 257 switch it on, 0 and 256 switch it off. A call without
    // arguments has already returned and leaves the flag as it was.
    CLuaScriptManager::FromState(thread).mCallOnFrame = (LuaInteger(luaL_checknumber(thread, 1)) & 0xFF) != 0;
    return 0;
}

int SetStacking(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    CLuaScriptManager::FromState(thread).SetStacking((LuaInteger(luaL_checknumber(thread, 1)) & 0xFF) != 0);
    return 0;
}

int Abort(lua_State*)
{
    return 0;
}

int Log(lua_State* thread)
{
    if (lua_gettop(thread) < 2)
        return 0;
    std::size_t formatLength = 0;
    const char* format = luaL_checklstring(thread, 1, &formatLength);
    std::string line;
    // The exact type is tested because lua_isnumber also accepts strings such as "12"; those
    // belong to the text branch. A boolean, table or nil writes no line.
    if (lua_type(thread, 2) == LUA_TNUMBER) {
        line = FormatLogNumber({format, formatLength}, lua_tonumber(thread, 2));
    } else if (lua_type(thread, 2) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* text = lua_tolstring(thread, 2, &length);
        line = FormatLogText({format, formatLength}, {text, length});
    } else {
        return 0;
    }
    // The finished line is passed as data to "%s", so a percent sign still in it is not read as a
    // conversion.
    CLuaScriptManager::FromState(thread).Log("%s\n", line.c_str());
    return 0;
}

int MessageBox(lua_State* thread)
{
    if (lua_gettop(thread) != 1)
        return 0;
    std::size_t length = 0;
    const char* text = luaL_checklstring(thread, 1, &length);
    // The text is cut to 255 bytes before it is posted; a call with no argument or with several
    // posts nothing.
    CLuaScriptManager::FromState(thread).Host().PostMessageBox(std::string(text, std::min(length, kLongestMessage)));
    return 0;
}

// A name with a "." is a file: as given, else in the sounds folder; without one, a program sound.
int Play(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    std::size_t length = 0;
    const char* text = luaL_checklstring(thread, 1, &length);
    const std::string name(text, length);
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    ILuaHost& host = manager.Host();
    if (name.find('.') == std::string::npos) {
        host.PlaySoundResource(name);
        return 0;
    }
    // Without preferences the folder stays empty, and both uses of the sounds folder below are
    // skipped.
    CWZPreferences* prefs = CWZPreferences::Instance();
    const std::string soundFolder = prefs != nullptr ? std::string(prefs->mSoundPath) : std::string();
    std::vector<std::string> folders = host.ReadableFolders(manager.Owner());
    if (!soundFolder.empty())
        folders.push_back(soundFolder);
    // The sounds folder is already among the folders of the first search; the second search names
    // it alone and runs when the first found nothing. A file found by neither is silently not
    // played.
    std::optional<std::string> path = ReadableScriptFile(name, folders);
    if (!path && !soundFolder.empty())
        path = ReadableScriptFile(name, {soundFolder});
    if (path)
        host.PlaySoundFile(*path);
    return 0;
}

// The null pair ends the list; luaL_register reads entries until it meets it.
const luaL_Reg kScriptFunctions[] = {
    {"waitFrame", WaitFrame},
    {"waitTime", WaitTime},
    {"waitSec", WaitSec},
    {"waitMS", WaitMS},
    {"setOnFrame", SetOnFrame},
    {"setStacking", SetStacking},
    {"abort", Abort},
    {"log", Log},
    {"messageBox", MessageBox},
    {"play", Play},
    {nullptr, nullptr},
};

} // namespace

void RegisterScriptTable(lua_State* state)
{
    // luaL_register leaves the table on the stack, so it is popped to hand the stack back as it
    // came.
    luaL_register(state, "script", kScriptFunctions);
    lua_pop(state, 1);
}

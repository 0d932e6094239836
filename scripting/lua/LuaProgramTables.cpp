// The prefs, doc, wnd and camera tables: the program's preferences, the document's views and the
// main window. Window effects are posted through the host.

#include "scripting/lua/LuaScriptTable.h"

#include "document/CDocInfo.h"
#include "foundation/FrameTiming.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaNumbers.h"
#include "scripting/lua/LuaObjects.h"
#include "scripting/lua/LuaScriptManager.h"

#include <lauxlib.h>
#include <lua.h>

#include <cmath>
#include <string>

namespace {

// Limits for both sides of a size given to setSize, ends included: 16 and 10000 are taken, 15 and
// 10001 are not.
constexpr int kSmallestWindow = 16;
constexpr int kLargestWindow = 10000;
constexpr int kShowMsDefault = 2000;

// Works from any thread of the state, a script's own or one made by coroutine.create, because
// FromState finds the manager through the allocator they share.
CDocInfo& DocumentOf(lua_State* thread)
{
    return CLuaScriptManager::FromState(thread).Owner();
}

ILuaHost& HostOf(lua_State* thread)
{
    return CLuaScriptManager::FromState(thread).Host();
}

// Rates are shown cut to two decimals.
double CutToHundredths(double value)
{
    // trunc cuts toward zero and does not round: 59.996 becomes 5999.6, then 5999, then 59.99 and
    // not 60.
    return std::trunc(value * 100.0) * 0.01;
}

int LocoSoundsOn(lua_State* thread)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the script reads 0, the same as switched off.
    lua_pushnumber(thread, prefs != nullptr ? prefs->mLocomotiveSoundsOn : 0);
    return 1;
}

int SetLocoSoundsOn(lua_State* thread)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    // Anything but exactly one argument leaves the setting alone without an error, and so does a
    // value that SwitchArgument does not take.
    if (lua_gettop(thread) != 1 || prefs == nullptr)
        return 0;
    const std::optional<bool> on = SwitchArgument(thread, 1);
    if (!on)
        return 0;
    const int value = *on ? 1 : 0;
    // A script setting it every frame must not write the registry every frame.
    if (prefs->mLocomotiveSoundsOn != value)
        prefs->SetLocomotiveSoundsOn(value);
    return 0;
}

const WZFrameTiming& TimingOf(lua_State* thread)
{
    return DocumentOf(thread).mFrameTiming;
}

int GetFrame(lua_State* thread)
{
    // The cast keeps the pushed number from being negative.
    lua_pushnumber(thread, static_cast<unsigned>(TimingOf(thread).GetTotalFrames()));
    return 1;
}

int GetFps(lua_State* thread)
{
    lua_pushnumber(thread, CutToHundredths(TimingOf(thread).GetFps()));
    return 1;
}

int GetAvgFps(lua_State* thread)
{
    lua_pushnumber(thread, CutToHundredths(TimingOf(thread).GetMeanFpsShort()));
    return 1;
}

int GetTotalAvgFps(lua_State* thread)
{
    const WZFrameTiming& timing = TimingOf(thread);
    const int frames = timing.GetFramesSinceReset();
    // Before the first counted frame there is nothing to divide by, so the script gets 0.
    lua_pushnumber(thread, frames > 0 ? CutToHundredths(timing.GetFpsSum() / frames) : 0.0);
    return 1;
}

// Usages are percentages of a frame's time spent drawing.
int GetAvgUsage(lua_State* thread)
{
    // Pushed uncut, unlike the rates: a mean of 0.256 gives about 25.6.
    lua_pushnumber(thread, TimingOf(thread).GetMeanUsage() * 100.0);
    return 1;
}

int GetTotalAvgUsage(lua_State* thread)
{
    lua_pushnumber(thread, TimingOf(thread).GetTotalMeanUsage() * 100.0);
    return 1;
}

int ResetFps(lua_State* thread)
{
    // Taken from the document directly, because TimingOf hands the timing out as const. The
    // scripts of a document share this timing, so a reset by one shows in the others.
    CDocInfo& doc = DocumentOf(thread);
    doc.mFrameTiming.ResetStatistics();
    return 0;
}

int GetClientSize(lua_State* thread)
{
    // Start values for a host that leaves the size alone: the script then gets 0, 0.
    int width = 0;
    int height = 0;
    HostOf(thread).PlanViewSize(DocumentOf(thread), width, height);
    lua_pushnumber(thread, width);
    lua_pushnumber(thread, height);
    return 2;
}

int View3D(lua_State* thread)
{
    CDocInfo& doc = DocumentOf(thread);
    if (!doc.mIn3DMode)
        HostOf(thread).PostViewSwitch(doc, ILuaHost::ViewSwitch::To3D);
    return 0;
}

int View2D(lua_State* thread)
{
    CDocInfo& doc = DocumentOf(thread);
    if (doc.mIn3DMode)
        HostOf(thread).PostViewSwitch(doc, ILuaHost::ViewSwitch::To2D);
    return 0;
}

int SwapView(lua_State* thread)
{
    // The current mode is not looked at here, unlike in View3D and View2D: two calls post two
    // requests.
    HostOf(thread).PostViewSwitch(DocumentOf(thread), ILuaHost::ViewSwitch::Swap);
    return 0;
}

int UpdateWindow(lua_State* thread)
{
    HostOf(thread).UpdateActiveView();
    return 0;
}

int Show(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    std::size_t length = 0;
    const char* text = luaL_checklstring(thread, 1, &length);
    // The count of arguments decides, so show(text, nil) does not get the default: the nil reaches
    // luaL_checknumber and raises an error.
    const int ms = lua_gettop(thread) >= 2 ? LuaInteger(luaL_checknumber(thread, 2)) : kShowMsDefault;
    // The std::string is built only after the last argument check, because a Lua error may leave
    // by longjmp and skip its destructor. The explicit length keeps zero bytes inside the text.
    HostOf(thread).PostStatusText(std::string(text, length), ms);
    return 0;
}

int SetSize(lua_State* thread)
{
    if (lua_gettop(thread) < 2)
        return 0;
    const int width = LuaInteger(luaL_checknumber(thread, 1));
    const int height = LuaInteger(luaL_checknumber(thread, 2));
    const auto fits = [](int value) { return value >= kSmallestWindow && value <= kLargestWindow; };
    // Both sides must fit or the call does nothing; sizes are not clamped, so 800 by 15 is dropped
    // whole.
    if (fits(width) && fits(height))
        HostOf(thread).PostPlanViewSize(width, height);
    return 0;
}

int GetFov(lua_State* thread)
{
    lua_pushnumber(thread, DocumentOf(thread).mFieldOfView);
    return 1;
}

int UseViewpoints(lua_State* thread)
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    if (lua_gettop(thread) < 1 || prefs == nullptr)
        return 0;
    // lua_tonumber raises no error: a value that cannot be read as a number counts as 0.
    const int value = LuaInteger(lua_tonumber(thread, 1));
    if (prefs->mUseViewPoints != value)
        prefs->SetUseViewPoints(value);
    return 0;
}

// The 3D view follows the object; objects that do not resolve are passed on as null.
int Follow(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    CLuaScriptManager& manager = CLuaScriptManager::FromState(thread);
    CDocInfo& doc = manager.Owner();
    // Outside 3D the call is ignored and the object followed so far stays as it was.
    if (!doc.mIn3DMode)
        return 0;
    WZObject* object = ResolveObject(thread, 1);
    // Manager and host get the same pointer, null included, so an argument that does not resolve
    // clears what Followed returns.
    manager.SetFollowed(object);
    manager.Host().FollowObject(doc, object);
    return 0;
}

const luaL_Reg kPrefsFunctions[] = {
    {"locoSoundsOn", LocoSoundsOn},
    {"setLocoSoundsOn", SetLocoSoundsOn},
    {nullptr, nullptr},
};

const luaL_Reg kDocFunctions[] = {
    {"getFrame", GetFrame},
    {"getFPS", GetFps},
    {"getAvgFPS", GetAvgFps},
    {"getTotalAvgFPS", GetTotalAvgFps},
    {"getAvgUsage", GetAvgUsage},
    {"getTotalAvgUsage", GetTotalAvgUsage},
    {"resetFPS", ResetFps},
    {"getClientSize", GetClientSize},
    {"view3D", View3D},
    {"view2D", View2D},
    {"swapView", SwapView},
    {nullptr, nullptr},
};

const luaL_Reg kWndFunctions[] = {
    {"update", UpdateWindow},
    {"show", Show},
    {"setSize", SetSize},
    {nullptr, nullptr},
};

const luaL_Reg kCameraFunctions[] = {
    {"getFOV", GetFov},
    {"useViewpoints", UseViewpoints},
    {"follow", Follow},
    {nullptr, nullptr},
};

void Register(lua_State* state, const char* name, const luaL_Reg* functions)
{
    // luaL_register leaves the table on the stack; the pop keeps the stack level from one table to
    // the next.
    luaL_register(state, name, functions);
    lua_pop(state, 1);
}

} // namespace

void RegisterProgramTables(lua_State* state)
{
    Register(state, "prefs", kPrefsFunctions);
    Register(state, "doc", kDocFunctions);
    Register(state, "wnd", kWndFunctions);
    Register(state, "camera", kCameraFunctions);
}

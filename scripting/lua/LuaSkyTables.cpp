// The planet and datetime tables: the sky's bodies and the calendar.

#include "scripting/lua/LuaScriptTable.h"

#include "foundation/DateTime.h"
#include "foundation/Planets.h"
#include "scripting/lua/LuaNumbers.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace {

// Answers scripts' questions about planets and dates. The planet functions map a number from 1 to
// 8 to a diameter or an orbit record and push a radius or x, y, z. The datetime functions gather
// their arguments into a DateTime, or take a Julian day, and push a number or text. Numbers out of
// range are clamped or replaced, while an argument that is no number raises a Lua error. Nothing
// is kept between calls.
constexpr int kPlanets = 8;
// Diameters in km, Mercury to Neptune; scripts get radii in astronomical units.
constexpr double kDiametersKm[kPlanets] = {4880, 12100, 12800, 6790, 143000, 120000, 51800, 49500};
constexpr double kKmPerAu = 149600000.0;
// The hour is bounded by the signed byte that stores it, 127, and not by the length of a day: 30
// is passed on as 30.
constexpr int kLargestHour = std::numeric_limits<std::int8_t>::max();
constexpr int kLastMinute = 59;
// Days the calendar's years can hold, about 10,000 years either side of the epoch.
constexpr double kFarthestJulianDay = 1e7;

// 1..8, anything else is Mercury.
int PlanetIndex(lua_State* thread, int argument)
{
    const int index = LuaInteger(luaL_checknumber(thread, argument));
    // Scripts count from 1 and the tables from 0: 3 gives index 2, while 0 and 9 both give index
    // 0.
    return index >= 1 && index <= kPlanets ? index - 1 : 0;
}

int GetRadius(lua_State* thread)
{
    // The factor 0.5 turns the diameter into a radius: 12800 km gives about 0.0000428.
    lua_pushnumber(thread, kDiametersKm[PlanetIndex(thread, 1)] / kKmPerAu * 0.5);
    return 1;
}

int GetPosition(lua_State* thread)
{
    if (lua_gettop(thread) < 2)
        return 0;
    const int index = PlanetIndex(thread, 1);
    const double julianDay = luaL_checknumber(thread, 2);
    // NaN or infinity ends the call with no results, before a position is computed from it.
    if (!std::isfinite(julianDay))
        return 0;
    const PlanetPosition position = StarPosition(PlanetRecordAt(index), julianDay);
    // The angle is measured from the z axis. Latitude 0 gives pi / 2, so the point lies in the xy
    // plane; with longitude 0 as well it is (radius, 0, 0) up to rounding.
    const double polar = std::numbers::pi / 2.0 - position.latitude;
    lua_pushnumber(thread, position.radius * std::sin(polar) * std::cos(position.longitude));
    lua_pushnumber(thread, position.radius * std::sin(polar) * std::sin(position.longitude));
    lua_pushnumber(thread, position.radius * std::cos(polar));
    return 3;
}

int Clamped(lua_State* thread, int argument, int lowest, int highest)
{
    // The number becomes an int before it is clamped, so month 13 gives 12 and month 0 gives 1.
    return std::clamp(LuaInteger(luaL_checknumber(thread, argument)), lowest, highest);
}

// The date of the arguments (month, day, year, hour, minute, second), or now without any. The day is
// clamped once the year is known, so 31 February 2023 is the 28th, not the 29th of year 0.
DateTime DateOfArguments(lua_State* thread)
{
    const int count = lua_gettop(thread);
    if (count == 0)
        return DateTime::Now();
    DateTime date;
    // Year 0 holds for calls with fewer than three arguments: a lone 5 means the first of May in
    // year 0.
    date.year = 0;
    date.month = static_cast<std::uint8_t>(Clamped(thread, 1, 1, 12));
    if (count >= 3)
        date.year = static_cast<std::int16_t>(Clamped(thread, 3, std::numeric_limits<std::int16_t>::min(),
                                                      std::numeric_limits<std::int16_t>::max()));
    date.ClampDay(count >= 2 ? Clamped(thread, 2, 1, 31) : 1);
    // Clamping comes before the narrowing cast, so 200 is stored as 127 and cannot wrap to a
    // negative hour.
    if (count >= 4)
        date.hour = static_cast<std::int8_t>(Clamped(thread, 4, 0, kLargestHour));
    if (count >= 5)
        date.minute = static_cast<std::int8_t>(Clamped(thread, 5, 0, kLastMinute));
    if (count >= 6)
        date.second = static_cast<std::int8_t>(Clamped(thread, 6, 0, kLastMinute));
    return date;
}

int GetJulian(lua_State* thread)
{
    lua_pushnumber(thread, JulianDay(DateOfArguments(thread)));
    return 1;
}

int GetStr(lua_State* thread)
{
    const std::string text = DateOfArguments(thread).Format(0);
    // Lua copies the bytes, so the local string may end with this function.
    lua_pushlstring(thread, text.data(), text.size());
    return 1;
}

int GetStrFromJulian(lua_State* thread)
{
    if (lua_gettop(thread) < 1)
        return 0;
    const double julianDay = luaL_checknumber(thread, 1);
    if (!std::isfinite(julianDay))
        return 0;
    // A finite day beyond the range is formatted as the nearest limit: 2e7 gives the text of 1e7.
    const std::string text = DateTime::FormatFromJulian(std::clamp(julianDay, -kFarthestJulianDay, kFarthestJulianDay));
    lua_pushlstring(thread, text.data(), text.size());
    return 1;
}

const luaL_Reg kPlanetFunctions[] = {
    {"getRadius", GetRadius},
    {"getPosition", GetPosition},
    {nullptr, nullptr},
};

const luaL_Reg kDateTimeFunctions[] = {
    {"getJulian", GetJulian},
    {"getStr", GetStr},
    {"getStrFromJulian", GetStrFromJulian},
    {nullptr, nullptr},
};

} // namespace

void RegisterSkyTables(lua_State* state)
{
    luaL_register(state, "planet", kPlanetFunctions);
    // Each registration leaves its table on the stack; both are popped so the stack stays
    // balanced.
    lua_pop(state, 1);
    luaL_register(state, "datetime", kDateTimeFunctions);
    lua_pop(state, 1);
}

// The runner against independent programs: the plain Lua 5.1 interpreter prints what the sandboxed
// runner prints for pure-Lua scripts, and python's calendar gives the Julian days the datetime table
// gives.

#include "document/CDocInfo.h"
#include "foundation/LogFile.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the same work through the sandboxed runner and through an outside program, then compares
// the results. For the print test one Lua text goes through the manager, whose print output is
// read back from the program log, and through the plain interpreter, whose output is caught in a
// file; the two lists must agree line by line. For the calendar test the runner's Julian days and
// their dates go into a text file that a python script checks, answering by its exit code. Files
// are closed before a child process reads them.
const char* const kPlainLua = "/usr/bin/lua5.1";
const char* const kSystemPython = "/usr/bin/python3";
// PrintedLines finds the runner's print output by this prefix and cuts it off by its length, so it
// must equal, trailing space included, what the runner writes before the printed text.
const char* const kPrintMark = "Lua print: ";

// Number formatting, the bounded patterns, sorting, coroutines, error messages and metatables.
const char* const kPureLua = R"LUA(
print(1, 1.5, -0.25, 1/3, 2^53, 2^63, 1e15, 1e16, 1e-300, 123456789012345678, math.huge, -math.huge)
print(100 / 3, 7 % 3, -7 % 3, 7.5 % 2, 2^0.5, -0.0 == 0)
print(string.format("%5.2f|%-6d|%x|%X|%o|%e|%g|%g|%q|%s|%%|%c", 3.14159, 42, 255, 255, 8, 12345.678, 1e20, 0.0001,
  'a "quoted"\0 line', "text", 65))
print(tonumber("0x1F"), tonumber("  12  "), tonumber("1e2"), tonumber("z", 36), tonumber("12a"), tonumber("") )
print(tostring(nil), tostring(true), #"hello", ("x"):rep(3, nil), ("abc"):upper(), ("ABC"):lower(), ("abc"):reverse())
print(("hello"):sub(2), ("hello"):sub(-3, -2), ("hello"):sub(0), ("hello"):byte(1, -1))
print(string.char(72, 105), math.floor(-2.5), math.ceil(-2.5), math.fmod(-7, 3), math.modf(-3.75))
print(math.max(3, 9, 1), math.min(3, 9, 1), math.abs(-0), math.sqrt(16), math.pi)
print(select("#", nil, nil), select(2, "a", "b", "c"), unpack({1, 2, nil, 4}, 1, 4))

print(string.find("hello world", "o w"), string.find("hello", "l+"), string.find("a.b", ".", 1, true))
print(string.find("  key = value", "^%s*(%w+)%s*=%s*(%w+)$"), string.find("abc", "", 10), string.find("abc", "b", -1))
print(string.match("2026-12-15", "(%d+)-(%d+)-(%d+)"), string.match("hello", "()ll()"), string.match("f(a(b)c)d", "%b()"))
print(string.match("THE (quick) fox", "%((%a+)%)"), string.match("THE quick", "%f[%a]%a+", 4), string.match("abcabc", "(abc)%1"))
print(string.match("a-b_c", "[%w_-]+"), string.match("abc", "[^b]+"), string.match("aaa", "a-b"), string.match(" x ", "^%s*(.-)%s*$"))
print(string.gsub("hello world", "o", "0"), string.gsub("hello world", "(%w+)", "<%1>"), string.gsub("abc", "%w", "%0%0", 2))
print(string.gsub("$name is $age", "%$(%w+)", {name = "Ann", age = 7}), string.gsub("abc", ".", function(c) return c:byte() end))
print(string.gsub("abc", "", "-"), string.gsub("one two", "(%w+) (%w+)", "%2 %1"), string.gsub("x", "x", "%%"))
local words = {}
for k, v in string.gmatch("a=1, b=22, c=333", "(%w+)=(%w+)") do words[#words + 1] = k .. ":" .. v end
print(table.concat(words, ";"))
local joined = ""
for w in string.gmatch("one two  three", "%a+") do joined = joined .. w .. "." end
print(joined)
local function why(f, ...) local ok, message = pcall(f, ...) return message end
print(why(string.find, "a", "[a"), why(string.find, "a", "%"), why(string.gsub, "a", "(", "x"), why(string.find, "a", "(()"))
print(why(string.match, "a", "%1"), why(string.gsub, "abc", "b", "%2"), why(string.match, "a", "%f"), why(string.rep))
print(why(string.gsub, "a", "a", true), why(string.gmatch, 1), why(string.find, "a", "%b"), why(string.match, "a", "a)"))

local t = {5, 2, 8, 1, 9, 3, 7, 3}
table.sort(t)
print(table.concat(t, ","))
table.sort(t, function(a, b) return a > b end)
print(table.concat(t, ","))
local names = {"pear", "Apple", "fig", "banana", "apple"}
table.sort(names)
print(table.concat(names, " "))
table.insert(names, 1, "kiwi") table.insert(names, "plum")
print(table.remove(names), table.remove(names, 1), #names, table.concat(names, "|", 2, 3), table.maxn({1, 2, [10] = 3}))
print(pcall(table.sort, {3, 1, 2}, function(a, b) return true end) and "sorted" or "refused")

local gen = coroutine.wrap(function(a, b)
  local c = coroutine.yield(a + b)
  local d, e = coroutine.yield(c * 2)
  return d + e, "done"
end)
print(gen(1, 2), gen(10), gen(3, 4))
local co = coroutine.create(function(x) coroutine.yield(x) error("inside") end)
print(coroutine.resume(co, "first"))
print(coroutine.status(co), coroutine.resume(co))
print(coroutine.status(co), coroutine.resume(co))
local ok, thrown = pcall(coroutine.wrap(function() error({code = 3}) end))
print(ok, type(thrown), thrown.code)

print(pcall(error, "plain"))
print(pcall(error, "no position", 0))
print(pcall(function() error("with position") end))
print(pcall(function() local x = nil; return x.field end))
print(pcall(function() return undefinedGlobal + 1 end))
print(pcall(function() return {} .. "x" end))
print(pcall(function() return #5 end))
print(pcall(function() return {} < {} end))
print(pcall(function() undefinedFunction() end))
print(pcall(function() local s = "x"; s:nomethod() end))
print(pcall(string.rep, "x", "many"))
print(select(2, pcall(error)) == nil, select("#", pcall(error, nil)))
print(loadstring("return 1 +"))
print(loadstring("x = ", "=named"))
print(pcall(setmetatable, 1, {}))

local Vector = {}
Vector.__index = Vector
Vector.__add = function(a, b) return setmetatable({x = a.x + b.x, y = a.y + b.y}, Vector) end
Vector.__eq = function(a, b) return a.x == b.x and a.y == b.y end
Vector.__lt = function(a, b) return a.x < b.x end
Vector.__le = function(a, b) return a.x <= b.x end
Vector.__concat = function(a, b) return tostring(a) .. "&" .. tostring(b) end
Vector.__tostring = function(v) return "(" .. v.x .. ", " .. v.y .. ")" end
Vector.__call = function(v, k) return v.x * k end
Vector.__unm = function(v) return setmetatable({x = -v.x, y = -v.y}, Vector) end
function Vector.length(v) return math.sqrt(v.x * v.x + v.y * v.y) end
local a = setmetatable({x = 3, y = 4}, Vector)
local b = setmetatable({x = 1, y = 2}, Vector)
print(tostring(a + b), a == b, a == setmetatable({x = 3, y = 4}, Vector), b < a, a <= b, a .. b, a(10), tostring(-a), a:length())
local defaults = setmetatable({}, {__index = function(_, k) return k .. "?" end, __newindex = function(t, k, v) rawset(t, k, v * 2) end})
defaults.n = 5
print(defaults.n, defaults.missing, rawget(defaults, "missing"))
local locked = setmetatable({}, {__metatable = "locked"})
print(getmetatable(locked), pcall(setmetatable, locked, {}))
print(getmetatable("").__index == string, rawequal(a, a), rawequal(a, b))
local weak = setmetatable({}, {__mode = "k"})
print(getmetatable(weak).__mode)
local keys = {}
for k in pairs({alpha = 1, beta = 2, gamma = 3, [1] = 4, [2] = 5}) do keys[#keys + 1] = tostring(k) end
table.sort(keys)
print(table.concat(keys, ","))
for i, v in ipairs({"a", "b", nil, "d"}) do joined = i .. v end
print(joined, next({}), type(next), type(nil), type(2), type("s"), type({}), type(print))
print(string.format("%s %s", 1, 2.5), 1 == 1.0, "10" + 5, "3" * "4", 10 .. 20, 0.1 + 0.2 == 0.3, 0.1 + 0.2)
)LUA";

// Runs the file with the plain interpreter under the chunk name "Console"; its output lines.
std::vector<std::string> PlainLuaLines(const qvx::test::TempFolder& folder, const std::string& script)
{
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so the
    // text is on disk before the interpreter starts.
    std::ofstream(folder.File("script.lua")) << script;
    // The driver loads the text by hand to give it the chunk name Console. Run directly, the
    // script would carry its file name in error positions, and the lines that print caught errors
    // would differ from the runner's.
    std::ofstream(folder.File("driver.lua"))
        << "local f = assert(io.open(arg[1])) local text = f:read('*a') f:close() assert(loadstring(text, 'Console'))()";
    // The redirection of the error stream comes after that of the output, so both land in
    // plain.txt. An uncaught error then shows up among the compared lines.
    const std::string command = std::string(kPlainLua) + " " + folder.File("driver.lua") + " " +
                                folder.File("script.lua") + " >" + folder.File("plain.txt") + " 2>&1";
    // The interpreter exits with a non-zero code when the driver fails. The check does not end the
    // function, so whatever was printed up to then is still returned and compared.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> lines;
    std::ifstream in(folder.File("plain.txt"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Builds a fresh set of program objects in a temporary folder for each test. The members are
// destroyed in reverse order of declaration: the manager goes before the document it was given,
// and the folder goes last.
class LuaOutsideChecksTest : public ::testing::Test {
protected:
    // The environment is set before the objects are built, so one that reads it while it is
    // constructed already finds the temporary paths. The last argument 1 replaces a value left by
    // an earlier test in the same process.
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", folder.File("documents").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        // The log is made before the manager and stays open for the whole test; PrintedLines asks
        // it for the path to read.
        log = std::make_unique<CLogFile>("scripts", true);
        doc = std::make_unique<CDocInfo>();
        manager = std::make_unique<CLuaScriptManager>(*doc, LuaLimits{});
    }
    // What the runner's print wrote to the program log, one entry per line.
    std::vector<std::string> PrintedLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log->GetPath());
        // Calling rfind with position 0 tests for a prefix, so lines that the program logged for
        // other reasons are skipped, even if they hold the mark further on. The log is still open
        // here, so a line counts only once it has reached the file.
        for (std::string line; std::getline(in, line);)
            if (line.rfind(kPrintMark, 0) == 0)
                lines.push_back(line.substr(std::char_traits<char>::length(kPrintMark)));
        return lines;
    }

    qvx::test::TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CLogFile> log;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<CLuaScriptManager> manager;
};

// Both sides get the identical text under the identical chunk name, which makes even the positions
// inside error messages comparable.
TEST_F(LuaOutsideChecksTest, PrintLinesEqualThoseOfThePlainInterpreter)
{
    // A machine without the interpreter skips the test here, before the script is run at all.
    if (!std::filesystem::exists(kPlainLua))
        GTEST_SKIP() << "lua5.1 is not installed (scripts/install-deps)";
    // A script that stops halfway would leave a short list, so the test ends here with the
    // runner's own error text instead of a run of line mismatches.
    ASSERT_EQ(manager->RunText(manager->CreateScript(), kPureLua, "Console"), 0) << manager->LastError();
    const std::vector<std::string> ours = PrintedLines();
    const std::vector<std::string> plain = PlainLuaLines(folder, kPureLua);
    // Two empty lists would compare as equal. This bound proves that the interpreter really ran a
    // good part of the script.
    ASSERT_GT(plain.size(), 50u);
    // The loop below indexes both lists by the size of one, so a difference in length has to end
    // the test first.
    ASSERT_EQ(ours.size(), plain.size());
    for (std::size_t line = 0; line < plain.size(); ++line)
        EXPECT_EQ(ours[line], plain[line]) << "line " << line + 1;
}

// The dates are written twice, once as arguments of Lua calls and once as plain numbers, and
// python works out the days from the numbers alone.
TEST_F(LuaOutsideChecksTest, JulianDaysAgreeWithPythonsCalendar)
{
    // The fields stand in the order in which getJulian takes its arguments, month first. The text
    // file for python puts the year first, as its datetime constructor does.
    struct Date {
        int month, day, year, hour, minute, second;
    };
    // The dates cover leap and common century years (2000 and 2400 against 1900 and 2100) and
    // times on both sides of noon, where the Julian day number changes. Python's datetime extends
    // the Gregorian calendar backwards and ends with the year 9999, so the last second of that
    // year is the latest date it can check.
    const Date dates[] = {
        {1, 1, 2000, 12, 0, 0},   {1, 1, 2000, 0, 0, 0},   {2, 29, 2000, 23, 59, 59}, {3, 1, 1900, 6, 30, 0},
        {12, 31, 1999, 18, 0, 1}, {10, 15, 1582, 0, 0, 0}, {7, 4, 1776, 12, 0, 0},    {2, 28, 2023, 8, 15, 30},
        {6, 30, 2100, 1, 2, 3},   {1, 1, 1970, 0, 0, 0},   {12, 31, 9999, 23, 59, 59}, {3, 1, 2400, 0, 0, 0},
        {1, 17, 1601, 3, 4, 5},   {11, 5, 2026, 21, 45, 0}};
    // The calls are joined into one Lua expression that yields a single string, with the days
    // separated by spaces.
    std::string calls = "return ";
    std::ofstream table(folder.File("dates.txt"));
    for (const Date& d : dates) {
        // The longest call, with its separator and four-digit year, takes 79 characters and the
        // terminator. A longer format needs a larger buffer, since snprintf would cut the text and
        // the chunk would no longer load.
        char call[96];
        // The doubled percent sign leaves a single one for Lua's own string.format. The loop
        // variable is a reference into the array, so comparing its address with the array's start
        // finds the first date, which gets no separator before it.
        std::snprintf(call, sizeof call, "%sstring.format('%%.10f', datetime.getJulian(%d, %d, %d, %d, %d, %d))",
                      &d == dates ? "" : " .. ' ' .. ", d.month, d.day, d.year, d.hour, d.minute, d.second);
        calls += call;
        table << d.year << ' ' << d.month << ' ' << d.day << ' ' << d.hour << ' ' << d.minute << ' ' << d.second << ' ';
    }
    // A return statement cannot stand on the right of an assignment, so the expression is wrapped
    // in a function that is called on the spot and its string goes to the global days.
    calls = "days = (function() " + calls + " end)()";
    ASSERT_EQ(manager->RunText(manager->CreateScript(), calls.c_str(), "Console"), 0) << manager->LastError();
    lua_State* state = manager->MainState();
    lua_getglobal(state, "days");
    // The pointer from lua_tostring is valid while the value is on the stack, so it is written out
    // before the pop. The leading newline puts the days on the second line, where the python
    // script looks for them.
    table << '\n' << lua_tostring(state, -1) << '\n';
    lua_pop(state, 1);
    // This stream has a name and would live to the end of the test, so it is closed by hand to get
    // its buffer to disk before python opens the file.
    table.close();
    // Python counts seconds from noon of 1 January 2000, which is day 2451545. Midnight of that
    // date is 43200 seconds earlier, half a day, and gives 2451544.5. The tolerance of 1e-9 days
    // is just above the spacing of doubles near the year 9999, about 9.3e-10. The exit code is
    // also 1 when there are not six date numbers for each day, so a shortened list cannot pass.
    const char* const check = R"PY(import sys, datetime
numbers, days = open(sys.argv[1]).read().split('\n')[:2]
numbers = [int(n) for n in numbers.split()]
days = [float(d) for d in days.split()]
noon = datetime.datetime(2000, 1, 1, 12)
bad = 0
for i, ours in enumerate(days):
    y, mo, d, h, mi, s = numbers[6 * i:6 * i + 6]
    theirs = 2451545.0 + (datetime.datetime(y, mo, d, h, mi, s) - noon).total_seconds() / 86400.0
    if abs(theirs - ours) > 1e-9:
        print("%04d-%02d-%02d %02d:%02d:%02d: ours %.10f, python %.10f" % (y, mo, d, h, mi, s, ours, theirs))
        bad += 1
sys.exit(1 if bad or len(days) * 6 != len(numbers) else 0)
)PY";
    std::ofstream(folder.File("check.py")) << check;
    const std::string command = std::string(kSystemPython) + " " + folder.File("check.py") + " " + folder.File("dates.txt");
    // A mismatch and a python that cannot be started both give a non-zero result. The script
    // prints the differing dates itself.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace

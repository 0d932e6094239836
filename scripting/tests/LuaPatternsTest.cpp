// The bounded pattern functions against the library's own, which serve as the oracle, and the
// patterns that would run for ages.

#include "document/CDocInfo.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Evaluates small Lua expressions in the manager's state and compares them as text with the same
// expressions in a state that has the standard libraries. Evaluate wraps an expression in a helper
// that puts the number of results first and the results after it, or returns the error message
// without its position. One test expects equal answers from both states, failures included; the
// other lowers the step limit and expects costly patterns to end in an error while the state stays
// usable.
const char* const kPack = "local function pack(...) local t = {tostring(select('#', ...))} "
                          "for i = 1, select('#', ...) do t[#t + 1] = tostring((select(i, ...))) end "
                          "return table.concat(t, '|') end ";

// The result of `expression` in a state, as text, or the error.
std::string Evaluate(lua_State* state, const std::string& expression)
{
    // For string.find('hello world', 'o w') the text is 2|5|7: two results, then the start and the
    // end. The leading count tells no result from a single nil, which would otherwise be easy to
    // confuse.
    const std::string chunk = std::string(kPack) + "return pack(" + expression + ")";
    // A failed load and a failed run both leave one message on top of the stack, so one branch
    // handles the two. The load comes first, and the call is skipped when it fails.
    if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0) {
        // The message is copied before the pop, because Lua may free the string once it is off the
        // stack.
        std::string error = lua_tostring(state, -1);
        lua_pop(state, 1);
        // The chunk name and line number end at the first colon followed by a space. Cutting there
        // leaves the bare message, and the new prefix marks the result as a failure for the second
        // test.
        return "error: " + error.substr(error.find(": ") + 2);
    }
    std::string result = lua_tostring(state, -1);
    lua_pop(state, 1);
    return result;
}

// Holds the settings and the document. The managers are locals of the tests, since the limits
// differ, and so they are destroyed before the document they refer to.
class LuaPatternsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        doc = std::make_unique<CDocInfo>();
    }

    qvx::test::TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
};

TEST_F(LuaPatternsTest, MatchesAsTheLibraryDoes)
{
    // The last seven expressions are malformed or misused and raise errors, so the wording of the
    // messages is compared as well. In the %z case the doubled backslash passes an escape on to
    // Lua, which puts a zero byte inside the subject.
    const char* const expressions[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'l+')",
        "string.find('hello', 'l', -2)",
        "string.find('a.b', '.', 1, true)",
        "string.find('abc', '', 10)",
        "string.find('  key = value', '^%s*(%w+)%s*=%s*(%w+)$')",
        "string.match('2026-12-14', '(%d+)-(%d+)-(%d+)')",
        "string.match('hello', '()ll()')",
        "string.match('THE (quick) fox', '%((%a+)%)')",
        "string.match('f(a(b)c)d', '%b()')",
        "string.match('THE quick', '%f[%a]%a+', 4)",
        "string.match('abcabc', '(abc)%1')",
        "string.match('x = [[long]]', '%[%[(.-)%]%]')",
        "string.match('a-b_c', '[%w_-]+')",
        "string.match('abc', '[^b]+')",
        "string.match('abc', 'a?b?c?d?$')",
        "string.match('aaa', 'a-b')",
        "string.match('a\\0b', '%z')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('abc', '%w', '%0%0', 2)",
        "string.gsub('abc', '', '-')",
        "string.gsub('$name is $age', '%$(%w+)', {name = 'Ann', age = 7})",
        "string.gsub('a b', '%w', function(c) return c:upper() end)",
        "string.gsub('a b', '%w', function(c) return nil end)",
        "string.gsub('abc', '^a', 'x')",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end"
        " return table.concat(t, ';') end)()",
        "(function() local n = 0 for w in string.gmatch('one two  three', '%a*') do n = n + 1 end return n end)()",
        "string.find('abc', '[a')",
        "string.find('abc', '%')",
        "string.match('abc', '(()')",
        "string.gsub('abc', '(b)', '%2')",
        "string.gsub('abc', 'b', true)",
        "string.find('abc', '%f')",
        "string.find('abc', '%b')",
    };
    // The oracle is a bare state with the stock string library. The test created it, so the test
    // closes it.
    lua_State* oracle = luaL_newstate();
    luaL_openlibs(oracle);
    CLuaScriptManager manager(*doc);
    for (const char* expression : expressions)
        EXPECT_EQ(Evaluate(manager.MainState(), expression), Evaluate(oracle, expression)) << expression;
    lua_close(oracle);
}

TEST_F(LuaPatternsTest, PatternsThatWouldRunForAgesStopAndTheScriptEnds)
{
    LuaLimits limits;
    // The limit is lowered so that the runaway cases end quickly; the last check of the test shows
    // that ordinary work still fits in it.
    limits.patternSteps = 100000;
    CLuaScriptManager manager(*doc, limits);
    // The first pattern has forty optional items to backtrack over, and the second tries ever new
    // ways to split 5000 letters among thirty stars before a b that is not there. In the third,
    // each of 20000 open brackets starts a scan to the end, about 200 million steps in all. The
    // last two must fail although their subject is a single character; the first of them opens 40
    // captures, more than the 32 that stock Lua 5.1 allows.
    const char* const runaway[] = {
        "string.find(('a'):rep(40), ('a?'):rep(40) .. ('a'):rep(40))",
        "string.match(('a'):rep(5000), ('a*'):rep(30) .. 'b')",
        "string.gsub(('('):rep(20000), '%b()', '')",
        "string.find('x', ('('):rep(40) .. ('.'):rep(40) .. (')'):rep(40))",
        "string.find('x', ('a'):rep(5000))",
    };
    for (const char* expression : runaway) {
        const std::string result = Evaluate(manager.MainState(), expression);
        // Just the prefix is checked, so it does not matter which limit ended the pattern.
        EXPECT_EQ(result.rfind("error: ", 0), 0u) << expression << " gave " << result;
    }
    // The same state answers normally after five failures: one hundred letters and the b match
    // from 1 to 101.
    EXPECT_EQ(Evaluate(manager.MainState(), "string.find(('a'):rep(100) .. 'b', 'a*b')"), "2|1|101");
}

} // namespace

// The program's tables as scripts see them: what they answer, what they post to the window side and
// which files they may open.

#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "preferences/CWZPreferences.h"
#include "scripting/lua/LuaScript.h"
#include "scripting/lua/LuaScriptManager.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <lua.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Stands in for the window side: calls that would show, play or switch something are written down
// as short texts in the order they arrive. The fixture hands this host to the manager and
// evaluates Lua expressions through one script, so a test can compare both the values that come
// back and the effects that were posted. The same host also names the folders from which scripts
// may read CSV files. Globals and open CSV handles carry over from one evaluation to the next
// within a test.
class RecordingHost : public ILuaHost {
public:
    void PostMessageBox(const std::string& text) override { posts.push_back("box " + text); }
    void PostStatusText(const std::string& text, int ms) override
    {
        posts.push_back("status " + text + " " + std::to_string(ms));
    }
    void PostPlanViewSize(int width, int height) override
    {
        posts.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    // Whatever is neither To3D nor To2D is recorded as a swap.
    void PostViewSwitch(CDocInfo&, ViewSwitch which) override
    {
        posts.push_back(which == ViewSwitch::To3D ? "3D" : which == ViewSwitch::To2D ? "2D" : "swap");
    }
    void PlaySoundFile(const std::string& path) override { posts.push_back("play " + path); }
    void PlaySoundResource(const std::string& name) override { posts.push_back("sound " + name); }
    std::vector<std::string> ReadableFolders(CDocInfo&) override { return folders; }
    void FollowObject(CDocInfo&, WZObject* object) override
    {
        // A null object is a valid call here and is recorded as none.
        posts.push_back("follow " + (object != nullptr ? std::to_string(object->GetNumber()) : std::string("none")));
    }

    std::vector<std::string> posts;
    std::vector<std::string> folders;
};

// Provides a manager with default limits, the recording host and a single script. The host is
// declared before the manager, which keeps a pointer to it, and is therefore destroyed after it.
class LuaTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QVX_REGISTRY", folder.File("registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        doc = std::make_unique<CDocInfo>();
        // The folder is created before its path is given to the host, and Write relies on it,
        // because opening a file for writing creates no folders.
        std::filesystem::create_directories(folder / "plans");
        host.folders = {folder.File("plans")};
        manager = std::make_unique<CLuaScriptManager>(*doc, LuaLimits{}, &host);
        script = manager->CreateScript();
    }
    // The values of `expression` as text, "|"-separated.
    std::string Eval(const std::string& expression)
    {
        // The expression becomes a table constructor, so the last call in it contributes all its
        // results and the earlier ones just their first. The text is left in the global result,
        // since a chunk run this way returns no values to the test.
        const std::string text = "local t = {" + expression + "} local out = {} for i = 1, #t do out[i] = "
                                 "tostring(t[i]) end result = table.concat(out, '|')";
        // If the chunk fails, result still holds the text of the previous evaluation, so a second
        // mismatch may be a mere consequence of this one.
        EXPECT_EQ(manager->RunText(script, text.c_str(), "Console"), 0) << expression;
        lua_State* state = manager->MainState();
        lua_getglobal(state, "result");
        std::string result = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(none)";
        lua_pop(state, 1);
        return result;
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }

    qvx::test::TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    std::unique_ptr<CDocInfo> doc;
    RecordingHost host;
    std::unique_ptr<CLuaScriptManager> manager;
    CLuaScript* script = nullptr;
};

TEST_F(LuaTablesTest, DatesAndPlanetsAnswerAsTheCalendarAndTheCatalogueSay)
{
    struct Case {
        const char* expression;
        const char* expected;
    };
    // Values out of range are pulled to the nearest valid one. Day 31 of February 2023 becomes the
    // 28th, which starts at 2460003.5; month 13 counts as 12, hour -5 as 0 and minute 99 as 59.
    // Infinity ends at the upper limit, and a day that is not a number becomes 1. For a position,
    // a time that is not a number gives no results at all.
    const Case cases[] = {
        {"datetime.getJulian(1, 1, 2000, 12)", "2451545"},
        {"datetime.getJulian(2, 31, 2023)", "2460003.5"},
        {"datetime.getJulian(13, 1, 2000) == datetime.getJulian(12, 1, 2000)", "true"},
        {"datetime.getJulian(0, 1, 2000) == datetime.getJulian(1, 1, 2000)", "true"},
        {"datetime.getJulian(1, 1, 2000, -5, 99, 99) == datetime.getJulian(1, 1, 2000, 0, 59, 59)", "true"},
        {"datetime.getJulian(1 / 0, 0 / 0, 1e300) == datetime.getJulian(12, 1, 32767)", "true"},
        {"planet.getRadius(9) == planet.getRadius(1)", "true"},
        {"planet.getRadius(3) * 149600000", "6400"},
        {"select('#', planet.getPosition(3, 0 / 0))", "0"},
        {"type(datetime.getStrFromJulian(1e300))", "string"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    const std::string earth = Eval("planet.getPosition(3, 2451545)");
    // The first coordinate ends at the first separator; the others are not checked.
    const double x = std::stod(earth.substr(0, earth.find('|')));
    EXPECT_NEAR(x, -0.177, 0.01) << earth;
}

TEST_F(LuaTablesTest, WindowEffectsArePostedOnlyWithinTheirRules)
{
    // The limits 16 and 10000 are themselves allowed. Width 15 and height 10001 fall just outside
    // and post nothing.
    Eval("wnd.setSize(15, 500), wnd.setSize(500, 10001), wnd.setSize(16, 10000)");
    // Without a duration the text stays for 2000 milliseconds, and a fraction is cut off, so 500.7
    // becomes 500.
    Eval("wnd.show('hello'), wnd.show('later', 500.7)");
    // The call with two arguments posts nothing, and 300 letters are shortened to 255.
    Eval("script.messageBox('one', 'two'), script.messageBox(('x'):rep(300))");
    Eval("doc.view2D(), doc.view3D(), doc.swapView()");
    // A bare name goes to the host as a sound resource. The two names with a path in them leave no
    // post.
    Eval("script.play('beep'), script.play('../secret.wav'), script.play('/etc/passwd.x')");
    const std::vector<std::string> expected = {
        "size 16x10000", "status hello 2000", "status later 500", "box " + std::string(255, 'x'), "3D", "swap",
        "sound beep"};
    // The whole list is compared, so a post that should not have happened fails the test just as a
    // lacking one does. That view2D left nothing on this document is checked here too.
    EXPECT_EQ(host.posts, expected);
    EXPECT_EQ(Eval("select('#', wnd.setSize(16))"), "0");
}

TEST_F(LuaTablesTest, PreferencesAreWrittenOnlyWhenAScriptChangesThem)
{
    const std::string registry = folder.File("registry");
    const int before = prefs->mLocomotiveSoundsOn;
    // With the settings file gone, its return is the sign that something was written.
    std::filesystem::remove(registry);
    // A script setting the value it has on every frame leaves the stored settings alone.
    EXPECT_EQ(Eval("(function() prefs.setLocoSoundsOn(" + std::to_string(before) + ") prefs.setLocoSoundsOn('x') "
                   "prefs.setLocoSoundsOn() return prefs.locoSoundsOn() end)()"),
              std::to_string(before));
    EXPECT_FALSE(std::filesystem::exists(registry));
    // The setting is 0 or 1, so subtracting it from 1 gives the other value, a real change that
    // has to be stored.
    EXPECT_EQ(Eval("(function() prefs.setLocoSoundsOn(" + std::to_string(1 - before) + ") "
                   "return prefs.locoSoundsOn() end)()"),
              std::to_string(1 - before));
    EXPECT_TRUE(std::filesystem::exists(registry));
}

TEST_F(LuaTablesTest, CsvFilesOpenOnlyInsideTheReadableFoldersAndStaleHandlesReadNothing)
{
    Write("plans/cars.csv", "name,length\nboxcar,40\n");
    Write("outside.csv", "a,b\n");
    // The link lies inside the readable folder but leads out of it, so judging the name alone
    // would let it through.
    std::filesystem::create_symlink(folder / "outside.csv", folder / "plans/link.csv");
    // The three codes tell the failures apart: a file that could not be opened, a handle that is
    // not a number and a field index that is not a number.
    EXPECT_EQ(Eval("csv.fields(csv.open('missing.csv')), csv.read('x'), csv.field(csv.open('cars.csv'), 'a')"),
              "-3|-1|-2");
    // A name that leads out of the folders is refused at the open, with a message.
    for (const std::string& name : {std::string("../outside.csv"), std::string("link.csv"), folder.File("outside.csv"),
                                    std::string("/etc/passwd"), std::string("/nowhere/x.csv")}) {
        // Dropping the first result of pcall leaves the message. The test compares it with the
        // name exactly as the script gave it.
        const std::string refused = Eval("select(2, pcall(csv.open, '" + name + "'))");
        EXPECT_NE(refused.find("csv.open: \"" + name + "\" is refused: scripts read CSV files only inside the plan's "
                               "folder and the documents folder"),
                  std::string::npos)
            << refused;
    }
    // Two reads reach the boxcar row, which has 2 fields. Index 9 ends at the last field and index
    // -4 at the first, giving 40 and boxcar. A third read finds no more rows and answers 5049, and
    // after the close the old handle answers -3.
    EXPECT_EQ(Eval("(function() local h = csv.open('cars.csv') csv.read(h) csv.read(h) "
                   "local r = {csv.fields(h), csv.field(h, 1), csv.field(h, 9), csv.field(h, -4), csv.read(h)} "
                   "csv.close(h) r[#r + 1] = csv.read(h) return unpack(r) end)()"),
              "2|boxcar|40|boxcar|5049|-3");
    // One file is still open from the first line: sixteen at once in all.
    EXPECT_EQ(Eval("(function() local n = 0 for i = 1, 20 do if csv.fields(csv.open('cars.csv')) == 0 then "
                   "n = n + 1 end end return n end)()"),
              "15");
}

TEST_F(LuaTablesTest, FrameRatesComeFromTheDocumentsTimingAndTheResetClearsTheRates)
{
    // Before the first frame the rates are 0, with no division by an empty count showing through.
    EXPECT_EQ(Eval("doc.getFrame(), doc.getFPS(), doc.getTotalAvgFPS()"), "0|0|0");
    // Frames 20, 25 and 40 ms apart on a stepped clock: 50, 40 and 25 frames a second.
    doc->mFrameTiming.Restart(true, 1000.0);
    for (double at : {1020.0, 1045.0, 1085.0})
        doc->mFrameTiming.Tick(at, true);
    for (double usage : {0.25, 0.5, 0.75, 2.0})
        doc->mFrameTiming.AddUsage(usage);
    // The last frame took 40 ms, hence 25. The average is that of the three rates, (50 + 40 + 25)
    // / 3 = 38.33, not three frames over 85 ms, which would give 35.29.
    EXPECT_EQ(Eval("doc.getFrame(), doc.getFPS(), doc.getAvgFPS(), doc.getTotalAvgFPS()"), "3|25|38.33|38.33");
    // The samples 0.25, 0.5 and 0.75 average to 50 percent; counting the 2.0 would have raised it.
    EXPECT_EQ(Eval("doc.getAvgUsage(), doc.getTotalAvgUsage()"), "50|50") << "a fraction above 1 is no sample";
    Eval("doc.resetFPS()");
    EXPECT_EQ(Eval("doc.getFrame(), doc.getFPS(), doc.getTotalAvgFPS(), doc.getTotalAvgUsage()"), "3|0|0|0")
        << "the frame count stays";
}

TEST_F(LuaTablesTest, CameraFollowReachesThe3DViewOnlyIn3D)
{
    // The group is handed to the document and not deleted by the test. Its number 40 is what the
    // script uses to find it.
    auto* group = new WZGroup(doc.get());
    group->SetNumber(40);
    doc->AddObject(group, TRUE, TRUE);
    Eval("camera.follow(40)");
    EXPECT_TRUE(host.posts.empty()) << "outside 3D nothing is followed";
    doc->mIn3DMode = true;
    // No object has the number 999, so the host is called with null, which it records as none.
    Eval("camera.follow(40), camera.follow(999)");
    EXPECT_EQ(host.posts, (std::vector<std::string>{"follow 40", "follow none"}));
}

} // namespace

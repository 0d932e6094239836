/*
 * Runs CWZPreferences against a store file through first start, change and restart. A test plants
 * values or leaves the store empty, loads one object, calls setters, and checks the member and the
 * file separately; often a second object then loads what the next start would see. Two tests
 * expand the option tables with local macros, so a new row is covered without a new line here. The
 * others spell out keys and numbers, which catches mistakes that a check built from the table
 * would repeat.
 */
#include "preferences/CWZPreferences.h"
#include "PreferencesFixture.h"

#include <climits>
#include <cstdlib>

namespace {

constexpr const char* kPrefs = "Preferences";

// The table keeps the defaults of doubles as text, so they need converting before they can be
// compared.
double LeadingNumber(const char* text)
{
    return std::strtod(text, nullptr);
}

} // namespace

TEST_F(PreferencesTest, EmptyRegistryGivesEveryDefault)
{
    CWZPreferences prefs;
    prefs.Load();

// Each table hands its rows to the macro for their kind, and the name is pasted onto the member:
// UndoLevels becomes prefs.mUndoLevels. The dots swallow columns not needed here, such as the
// range and the setter kind.
#define CHECK_INT(Name, Key, Def, ...) EXPECT_EQ(prefs.m##Name, Def) << Key;
#define CHECK_FLAG(Name, Key, Def, Setter) CHECK_INT(Name, Key, Def)
// The cast keeps both sides unsigned, as a plain table number may be a signed int.
#define CHECK_COLOUR(Name, Key, Def, Setter) EXPECT_EQ(prefs.m##Name, static_cast<COLORREF>(Def)) << Key;
#define CHECK_DOUBLE(Name, Key, Def, ...) EXPECT_DOUBLE_EQ(prefs.m##Name, LeadingNumber(Def)) << Key;
#define CHECK_TEXT(Name, Key, Def, Setter) EXPECT_EQ(prefs.m##Name, Def) << Key;
    QVX_PREFERENCE_OPTIONS(CHECK_FLAG, CHECK_INT, CHECK_DOUBLE, CHECK_TEXT, CHECK_COLOUR)
    QVX_SETTINGS_OPTIONS(CHECK_INT, CHECK_TEXT)
#undef CHECK_INT
#undef CHECK_FLAG
#undef CHECK_COLOUR
#undef CHECK_DOUBLE
#undef CHECK_TEXT

    // A few defaults spelled out, so that a slip in the table itself shows.
    EXPECT_EQ(prefs.mUndoLevels, 50);
    EXPECT_EQ(prefs.mUndoSize, 20480000);
    EXPECT_EQ(prefs.mProfileFrames, 800);
    EXPECT_EQ(prefs.mRailColor, 0x1D1E29u);
    EXPECT_EQ(prefs.mEyedropperColor, 857903u);
    EXPECT_EQ(prefs.mEditCommand, "Notepad %1");
    EXPECT_EQ(prefs.mAspectRatioCorrection, "1.0");
    EXPECT_DOUBLE_EQ(prefs.mTargetDistance, 91.44);
    EXPECT_DOUBLE_EQ(prefs.mRotationDirection, -1.0);
    EXPECT_EQ(prefs.mDiagFlag5, 1);
    EXPECT_EQ(prefs.mVisibility, 3);

    // -1 is what a slot holds with nothing stored, and also what a menu bar reset writes back.
    for (int bar = 0; bar < CWZPreferences::kMenuBars; ++bar)
        for (int slot = 0; slot < CWZPreferences::kMenuSlots; ++slot)
            EXPECT_EQ(prefs.mMenuButtonId[bar][slot], -1);
    for (const auto& size : prefs.mWindowSize) {
        EXPECT_EQ(size.width, 0);
        EXPECT_EQ(size.height, 0);
    }
    EXPECT_EQ(prefs.mObjectTypeColor[2], 0x0B00DDu);
    EXPECT_EQ(prefs.mObjectTypeColor[48], 0xF7D782u);
    // Kind 33 has a registry value, yet its default is 0 like that of kind 70, so a 0 here does
    // not tell whether a kind is stored.
    EXPECT_EQ(prefs.mObjectTypeColor[33], 0u);
    EXPECT_EQ(prefs.mObjectTypeColor[70], 0u);
    // Both counters get their start value from the single stored HintCount.
    EXPECT_EQ(prefs.mCountConnect, 3);
    EXPECT_EQ(prefs.mCountAutoAlign, 3);

    // Loading only reads.
    EXPECT_FALSE(StoredValueExists(kPrefs, "UndoLevels"));
}

TEST_F(PreferencesTest, EverySetterIsOnDiskBeforeItReturnsAndComesBack)
{
    {
        // The writing object lives in its own scope and is gone before the second one loads, so
        // the values compared later can only have come from the store.
        CWZPreferences prefs;
        prefs.Load();
// The setter column of a row selects one of these four. Std and Deferred rows call their setter,
// while MemOnly and Own rows expand to nothing and so stay out of this round trip. A new setter
// kind needs a macro here and another for the second expansion.
#define SET_Std(Name, Value) prefs.Set##Name(Value);
#define SET_Deferred(Name, Value) prefs.Set##Name(Value);
#define SET_MemOnly(Name, Value)
#define SET_Own(Name, Value)
// Swaps 0 and 1, so the value written differs from the default and a value lost on the way shows
// up after the reload.
#define SET_FLAG(Name, Key, Def, Setter) SET_##Setter(Name, 1 - Def)
// One above the default, or the minimum if the default is already the maximum. This stays in
// range, since Load would put the default in place of a value outside it. UndoLevels goes from 50
// to 51.
#define SET_INT(Name, Key, Def, Min, Max, Setter) SET_##Setter(Name, Def == Max ? Min : Def + 1)
#define SET_COLOUR(Name, Key, Def, Setter) SET_##Setter(Name, 0x010203u)
// 0.5 and 0.25 are exact in binary and survive the six stored decimals, so the reloaded member can
// be compared with plain equality. The second is for rows whose default is 0.5 already.
#define SET_DOUBLE(Name, Key, Def, Min, Max, Setter) SET_##Setter(Name, LeadingNumber(Def) == 0.5 ? 0.25 : 0.5)
// The blanks at both ends show that texts are stored and loaded untrimmed.
#define SET_TEXT(Name, Key, Def, Setter) SET_##Setter(Name, " changed text ")
        QVX_PREFERENCE_OPTIONS(SET_FLAG, SET_INT, SET_DOUBLE, SET_TEXT, SET_COLOUR)
        QVX_SETTINGS_OPTIONS(SET_INT, SET_TEXT)
    }

    // The file alone, read afresh, holds the values.
    EXPECT_EQ(StoredInt(kPrefs, "UndoLevels"), 51);
    EXPECT_EQ(StoredInt(kPrefs, "RailColor2"), 0x010203);
    EXPECT_EQ(StoredText(kPrefs, "TargetDistance"), "0.500000");
    EXPECT_EQ(StoredText(kPrefs, "EditCommand"), " changed text ");
    EXPECT_EQ(StoredInt("Settings", "StartupMode"), 1);

    CWZPreferences prefs;
    prefs.Load();
#define CHECK_Std(Name, Value) EXPECT_EQ(prefs.m##Name, Value) << #Name;
// A deferred row compares like a standard one here, because a fresh Load takes the stored value
// into the member.
#define CHECK_Deferred(Name, Value) CHECK_Std(Name, Value)
#define CHECK_MemOnly(Name, Value)
#define CHECK_Own(Name, Value)
#undef SET_Std
#undef SET_Deferred
#undef SET_MemOnly
#undef SET_Own
// Macros expand where they are used, so SET_FLAG, SET_INT and the others now paste onto these
// names and end in a comparison, with the same value expressions as before. The old definitions
// have to be removed first, as a macro may not be redefined with a different body.
#define SET_Std CHECK_Std
#define SET_Deferred CHECK_Deferred
#define SET_MemOnly CHECK_MemOnly
#define SET_Own CHECK_Own
    // Second expansion: the same values, now compared after the reload.
    QVX_PREFERENCE_OPTIONS(SET_FLAG, SET_INT, SET_DOUBLE, SET_TEXT, SET_COLOUR)
    QVX_SETTINGS_OPTIONS(SET_INT, SET_TEXT)
#undef SET_Std
#undef SET_Deferred
#undef SET_MemOnly
#undef SET_Own
#undef SET_FLAG
#undef SET_INT
#undef SET_COLOUR
#undef SET_DOUBLE
#undef SET_TEXT
#undef CHECK_Std
#undef CHECK_Deferred
#undef CHECK_MemOnly
#undef CHECK_Own
}

// Uses setters whose key differs from the member name, such as RailColor2 for mRailColor or
// HintWindow for mMessageWindow. Renaming a key to match its member would lose the values users
// have already stored.
TEST_F(PreferencesTest, SettersWriteTheKeysAsListed)
{
    CWZPreferences prefs;
    prefs.Load();
    prefs.SetRailColor(0x112233);
    prefs.SetDiagFlag1(1);
    prefs.SetNearClipDistance(0.05);
    prefs.SetMessageWindow(1);
    prefs.SetFastLibraryUpdate(0);
    prefs.SetObjectLibraryPath("/lib/parts/");
    prefs.SetConnectDirection(1);

    EXPECT_EQ(StoredInt(kPrefs, "RailColor2"), 0x112233);
    EXPECT_EQ(StoredInt(kPrefs, "DiagFlag1a"), 1);
    EXPECT_EQ(StoredText(kPrefs, "MinClipDistance"), "0.050000");
    EXPECT_EQ(StoredInt(kPrefs, "HintWindow"), 1);
    EXPECT_EQ(StoredInt(kPrefs, "FastLibraryUpdate9"), 0);
    EXPECT_EQ(StoredText(kPrefs, "ObjectLibraryPath2"), "/lib/parts/");
    EXPECT_EQ(StoredInt(kPrefs, "ConnectDirection"), 1);
}

TEST_F(PreferencesTest, SettersWithTheirOwnRules)
{
    CWZPreferences prefs;
    prefs.Load();

    // The rate is given as a double but kept and stored as an int, with the fraction cut off and
    // not rounded: 59.94 becomes 59.
    prefs.SetRefreshRate(59.94);
    EXPECT_EQ(prefs.mRefreshRate, 59);
    EXPECT_EQ(StoredInt(kPrefs, "RefreshRate"), 59);

    prefs.SetAVIFramesPerSecond(29.97);
    EXPECT_EQ(prefs.mAVIFramesPerSecond, 29);
    EXPECT_EQ(StoredInt(kPrefs, "AVIFramesPerSecond"), 29);

    // Kept as text in its shortest form, so setting 1.0 gives 1, although the default text is 1.0.
    prefs.SetAspectRatioCorrection(1.25);
    EXPECT_EQ(prefs.mAspectRatioCorrection, "1.25");
    EXPECT_EQ(StoredText(kPrefs, "AspectRatioCorrection"), "1.25");
    prefs.SetAspectRatioCorrection(1.0);
    EXPECT_EQ(prefs.mAspectRatioCorrection, "1");

    // The second argument chooses the limit: 1 the ortho one, 0 the other. A limit of 0 is raised
    // to 2, and the limit not chosen keeps its 50.
    prefs.SetMovingObjectLimit(0, 1);
    EXPECT_EQ(prefs.mMovingOrthoObjectLimit, 2);
    EXPECT_EQ(prefs.mMovingObjectLimit, 50);
    EXPECT_EQ(StoredInt(kPrefs, "MovingOrthoObjectLimit"), 2);
    prefs.SetMovingObjectLimit(70, 0);
    EXPECT_EQ(StoredInt(kPrefs, "MovingObjectLimit"), 70);

    // One call sets a whole group of hint counters, but this one is not in the group and must keep
    // its 9.
    prefs.mCountConnectLadder = 9;
    prefs.SetHintCount(7);
    EXPECT_EQ(prefs.mCountSliceIntersection, 7);
    EXPECT_EQ(prefs.mCountConnect, 7);
    EXPECT_EQ(prefs.mCountAutoAlign, 7);
    EXPECT_EQ(prefs.mCountConnectLadder, 9);
    EXPECT_EQ(StoredInt(kPrefs, "HintCount"), 7);

    prefs.SetHadArrowDirectionNotice();
    prefs.SetHadTurnoutFlopNotice();
    EXPECT_EQ(prefs.mHadArrowDirectionNotice, 1);
    EXPECT_EQ(StoredInt(kPrefs, "HadArrowDirectionNotice"), 1);
    EXPECT_EQ(StoredInt(kPrefs, "HadTurnoutFlopNotice"), 1);

    // Takes effect at the next start only.
    prefs.SetMultiThreaded(1);
    // The member keeps the value this session started with while the file already has the new one;
    // the object loaded at the end of the test reads 1.
    EXPECT_EQ(prefs.mMultiThreaded, 0);
    EXPECT_EQ(StoredInt(kPrefs, "MultiThreaded"), 1);

    // In memory only.
    prefs.SetSnapCameraToTrack(1);
    prefs.SetCurrent3DHint(4);
    EXPECT_EQ(prefs.mSnapCameraToTrack, 1);
    EXPECT_EQ(prefs.mCurrent3DHint, 4);
    EXPECT_FALSE(StoredValueExists(kPrefs, "SnapCameraToTrack"));
    EXPECT_FALSE(StoredValueExists(kPrefs, "Current3DHint"));

    // A flag keeps 0 or 1, so the next start reads back what was set.
    prefs.SetShowRulers(5);
    EXPECT_EQ(prefs.mShowRulers, 1);

    // Stores a text first, so that the null below has something to remove. Null empties the member
    // and deletes the value instead of storing an empty text, which is why the next Load returns
    // the default command.
    prefs.SetEditCommand("gedit %1");
    prefs.SetEditCommand(nullptr);
    EXPECT_TRUE(prefs.mEditCommand.IsEmpty());
    EXPECT_FALSE(StoredValueExists(kPrefs, "EditCommand"));

    CWZPreferences next;
    next.Load();
    EXPECT_EQ(next.mEditCommand, "Notepad %1");
    EXPECT_EQ(next.mMultiThreaded, 1);
    EXPECT_EQ(next.mAspectRatioCorrection, "1");
}

TEST_F(PreferencesTest, IndexedListsClampAndNameTheirValues)
{
    CWZPreferences prefs;
    prefs.Load();

    // Indexes out of range move to the nearest valid one: bar 5 to 1, slot -3 to 0, and below slot
    // 60 to 47. The getter clamps the same way, so 9 and -1 reach the same button.
    prefs.SetMenuButtonId(5, -3, 34577);
    EXPECT_EQ(prefs.mMenuButtonId[1][0], 34577);
    EXPECT_EQ(prefs.GetMenuButtonId(9, -1), 34577);
    EXPECT_EQ(StoredInt("Menu buttons", "MenuBtnID-1-00"), 34577);
    prefs.SetMenuButtonId(0, 60, 33001);
    EXPECT_EQ(StoredInt("Menu buttons", "MenuBtnID-0-47"), 33001);

    // The setter clamps window 250 to 99, the last one, and stores width and height as two values
    // ending in 0 and 1.
    prefs.SetWindowSize(250, 800, 600);
    EXPECT_EQ(StoredInt(kPrefs, "WindowSize-99-0"), 800);
    EXPECT_EQ(StoredInt(kPrefs, "WindowSize-99-1"), 600);
    // An unlikely size, so the checks can tell outputs that were filled from outputs left alone.
    int width = -7;
    int height = -7;
    EXPECT_EQ(prefs.GetWindowSize(99, width, height), 0);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    width = height = -7;
    // Unlike the setter, the getter refuses an index outside 0 to 99: it returns 5001 instead of 0
    // and does not touch the outputs.
    EXPECT_EQ(prefs.GetWindowSize(100, width, height), 5001);
    EXPECT_EQ(prefs.GetWindowSize(-1, width, height), 5001);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);

    // With nothing stored the default depends on the index: 1 for the first, 0 for the second. The
    // values written next are the reverse, so a read that ignored the store would be noticed.
    EXPECT_EQ(prefs.ReadSettingInt("Layer Bar", 0), 1);
    EXPECT_EQ(prefs.ReadSettingInt("Layer Bar", 1), 0);
    prefs.WriteSettingInt("Layer Bar", 0, 0);
    prefs.WriteSettingInt("Layer Bar", 1, 1);
    EXPECT_EQ(StoredInt("Settings", "Layer Bar-0"), 0);
    EXPECT_EQ(prefs.ReadSettingInt("Layer Bar", 0), 0);
    EXPECT_EQ(prefs.ReadSettingInt("Layer Bar", 1), 1);

    CWZPreferences next;
    next.Load();
    EXPECT_EQ(next.mMenuButtonId[1][0], 34577);
    EXPECT_EQ(next.mMenuButtonId[0][47], 33001);
    EXPECT_EQ(next.mWindowSize[99].width, 800);
    EXPECT_EQ(next.mWindowSize[99].height, 600);
}

TEST_F(PreferencesTest, ObjectTypeColoursOfEveryKindSurviveARestart)
{
    CWZPreferences prefs;
    prefs.Load();
    prefs.SetObjectTypeColor(33, 0x00ABCDEF);
    prefs.SetObjectTypeColor(1, 0x00102030);
    prefs.SetObjectTypeColor(65, 0x00445566); // a kind without a registry value: this session only
    EXPECT_EQ(prefs.GetObjectTypeColor(65), 0x00445566u);

    // Kinds outside the table change nothing and write nothing.
    COLORREF before[CWZPreferences::kObjectKinds];
    // The whole table is copied and compared, so a bad kind that landed on some other entry would
    // show too.
    std::copy(std::begin(prefs.mObjectTypeColor), std::end(prefs.mObjectTypeColor), before);
    // -1 and 71 lie just outside the valid kinds 0 to 70; the other two are far off on either
    // side.
    for (int kind : {-1, 71, 1000, INT_MIN})
        prefs.SetObjectTypeColor(kind, 0x00FFFFFF);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(prefs.mObjectTypeColor)));
    EXPECT_EQ(prefs.GetObjectTypeColor(-1), 0u);
    EXPECT_EQ(prefs.GetObjectTypeColor(71), 0u);

    EXPECT_EQ(StoredInt(kPrefs, "ObjectTypeColorTurnout"), 0x00ABCDEF);

    CWZPreferences next;
    next.Load();
    EXPECT_EQ(next.mObjectTypeColor[33], 0x00ABCDEFu);
    EXPECT_EQ(next.mObjectTypeColor[1], 0x00102030u);
    // The colour set for kind 65 was never stored, so a new object starts again from 0.
    EXPECT_EQ(next.mObjectTypeColor[65], 0u);
    EXPECT_EQ(next.mObjectTypeColor[2], 0x0B00DDu);
}

TEST_F(PreferencesTest, StoredValuesAreNotTrustedBlindly)
{
    // A number out of range is replaced by the default and not moved to the nearest bound: -5 undo
    // levels load as 50. One bad value does not stop the others from loading.
    PlantInt(kPrefs, "UndoLevels", -5);
    PlantInt(kPrefs, "RefreshRate", 0);
    PlantInt(kPrefs, "Visibility5", 9);
    // Flags have no range to fail: any non-zero number loads as 1.
    PlantInt(kPrefs, "ShowRulers", 7);
    // Has bits set above the 24 colour bits, so the whole value is dropped and the default colour
    // is used. The -1 on the next line fails in the same way.
    PlantInt(kPrefs, "RailColor2", static_cast<int>(0xFF000000u));
    PlantInt(kPrefs, "ObjectTypeColorTurnout", -1);
    // Width and height are checked one by one, so a bad width costs only itself and a height
    // stored alone, as for window 4, is still taken.
    PlantInt(kPrefs, "WindowSize-03-0", -40);
    PlantInt(kPrefs, "WindowSize-04-1", 640);
    PlantInt("Menu buttons", "MenuBtnID-0-00", 99999);
    PlantInt("Menu buttons", "MenuBtnID-0-01", 33012);
    PlantText(kPrefs, "PolygonSides", "12"); // a text where a number belongs
    PlantInt(kPrefs, "EditCommand", 3);      // a number where a text belongs
    PlantText(kPrefs, "ConformSpacing", "1,5");
    PlantText(kPrefs, "MoveDistance", "   2.5");
    // Unreadable text parses as 0. This distance may be 0 and keeps it, while the far clip
    // distance below may not and falls back to 12.7.
    PlantText(kPrefs, "TargetDistance", "abc");
    PlantText(kPrefs, "MaxClipDistance", "abc"); // a far plane at 0 would hide everything
    PlantText(kPrefs, "ResizeFactor", "nan");
    PlantText(kPrefs, "AltMoveDistance", "-3");
    PlantText(kPrefs, "RecordFilePrefix", "  Take ");
    // 0 is inside the range of this setting, so it is kept and does not become the default
    // 20480000.
    PlantInt(kPrefs, "UndoSize", 0);
    PlantInt(kPrefs, "CurrentTip", INT_MAX); // the tip after it would be past INT_MAX

    CWZPreferences prefs;
    prefs.Load();
    EXPECT_EQ(prefs.mUndoLevels, 50);
    EXPECT_EQ(prefs.mRefreshRate, 60);
    EXPECT_EQ(prefs.mVisibility, 3);
    EXPECT_EQ(prefs.mShowRulers, 1);
    EXPECT_EQ(prefs.mRailColor, 0x1D1E29u);
    EXPECT_EQ(prefs.mObjectTypeColor[33], 0u);
    EXPECT_EQ(prefs.mWindowSize[3].width, 0);
    EXPECT_EQ(prefs.mWindowSize[4].height, 640);
    EXPECT_EQ(prefs.mMenuButtonId[0][0], -1);
    EXPECT_EQ(prefs.mMenuButtonId[0][1], 33012);
    EXPECT_EQ(prefs.mPolygonSides, 24);
    EXPECT_EQ(prefs.mEditCommand, "Notepad %1");
    EXPECT_DOUBLE_EQ(prefs.mConformSpacing, 1.0);
    EXPECT_DOUBLE_EQ(prefs.mMoveDistance, 2.5);
    EXPECT_DOUBLE_EQ(prefs.mTargetDistance, 0.0);
    EXPECT_DOUBLE_EQ(prefs.mFarClipDistance, 12.7);
    EXPECT_DOUBLE_EQ(prefs.mResizeFactor, 1.0);
    EXPECT_DOUBLE_EQ(prefs.mAltMoveDistance, 0.0254);
    EXPECT_EQ(prefs.mRecordFilePrefix, "  Take ");
    EXPECT_EQ(prefs.mUndoSize, 0);
    EXPECT_EQ(prefs.mCurrentTip, 0);
}

TEST_F(PreferencesTest, LoadingAgainRereadsEverything)
{
    PlantInt(kPrefs, "HintCount", 5);
    CWZPreferences prefs;
    prefs.Load();
    // A second Load must discard changes made directly to members, whether the value comes from
    // the store, as the hint count of 5 does, or from a default, as the 50 undo levels do.
    prefs.mUndoLevels = 3; // changed without its setter
    prefs.mCountConnect = 0;
    prefs.mObjectTypeColor[66] = 0x123456;
    prefs.mInstallPath = "/opt/qvx/";
    prefs.Load();
    EXPECT_EQ(prefs.mUndoLevels, 50);
    EXPECT_EQ(prefs.mCountConnect, 5);
    EXPECT_EQ(prefs.mObjectTypeColor[66], 0u);
    // The install path is the exception: Load leaves it as it was set.
    EXPECT_EQ(prefs.mInstallPath, "/opt/qvx/");
}

TEST_F(PreferencesTest, FolderMigrationRunsOnceAndLeavesTheRegistry)
{
    PlantText(kPrefs, "FilePath", "C:\\Old\\Plans\\");
    PlantText(kPrefs, "RecordPath", "C:\\Old\\Frames\\");
    {
        CWZPreferences prefs;
        prefs.Load();
        prefs.mInstallPath = "/opt/qvx/";
        // Empties the three folders in memory and stores a marker that it has run. The stored
        // paths themselves stay as they are.
        prefs.MigratePaths();
        EXPECT_TRUE(prefs.mFilePath.IsEmpty());
        EXPECT_TRUE(prefs.mRecordPath.IsEmpty());
        EXPECT_TRUE(prefs.mInstallPath.IsEmpty());
        EXPECT_EQ(prefs.mRecordFilePrefix, "Frame");
        EXPECT_EQ(StoredInt(kPrefs, "UpgradeToWindows7"), 1);
        EXPECT_EQ(StoredText(kPrefs, "FilePath"), "C:\\Old\\Plans\\");
    }
    CWZPreferences prefs;
    prefs.Load();
    // The marker stored by the first run makes this call do nothing, so the old folder just loaded
    // from the registry stays in use.
    prefs.MigratePaths();
    EXPECT_EQ(prefs.mFilePath, "C:\\Old\\Plans\\");
}

TEST_F(PreferencesTest, ResetMenuBarsMarkerIsActedOnAndCleared)
{
    struct Case {
        const char* marker;
        bool dropped;
        bool workspace;
        bool macroFile;
    };
    // The marker decides how much is reset: 1401 drops the menu bars only, 360/50 the workspace as
    // well, and 370 the macro file too. An unknown marker such as 999 resets nothing but is still
    // cleared.
    const Case cases[] = {
        {"1401", true, false, false},
        {"360/50", true, true, false},
        {"370", true, true, true},
        {"999", false, false, false},
    };
    for (const Case& c : cases) {
        // Planted anew in each round, because a round that drops the menu bars leaves -1 in the
        // store for the next one.
        PlantInt("Menu buttons", "MenuBtnID-0-00", 33001);
        PlantInt("Menu buttons", "MenuBtnID-1-00", 33002);
        PlantText(kPrefs, "ResetMenuBars", c.marker);
        CWZPreferences prefs;
        prefs.Load();
        const CWZPreferences::MenuBarReset reset = prefs.ApplyResetMenuBars();
        EXPECT_EQ(reset.menuBarsDropped, c.dropped) << c.marker;
        EXPECT_EQ(reset.dropWorkspace, c.workspace) << c.marker;
        EXPECT_EQ(reset.deleteMacroFile, c.macroFile) << c.marker;
        EXPECT_EQ(prefs.mMenuButtonId[0][0], c.dropped ? -1 : 33001) << c.marker;
        // Dropped buttons are overwritten with -1 in the store and not deleted, so the next start
        // finds them empty as well.
        EXPECT_EQ(StoredInt("Menu buttons", "MenuBtnID-1-00"), c.dropped ? -1 : 33002) << c.marker;
        EXPECT_TRUE(prefs.mResetMenuBars.IsEmpty());
        EXPECT_FALSE(StoredValueExists(kPrefs, "ResetMenuBars")) << c.marker;
    }

    // Clearing an empty marker changes nothing.
    CWZPreferences prefs;
    prefs.Load();
    prefs.ClearResetMenuBars();
    EXPECT_TRUE(prefs.mResetMenuBars.IsEmpty());
    EXPECT_FALSE(prefs.ApplyResetMenuBars().menuBarsDropped);
}

TEST_F(PreferencesTest, TheApplicationsProfileChoosesTheBranch)
{
    CAppProfile profile("Quorvantis");
    profile.SetRegistryKey("Brakfield"); // as the command-line switch reg would
    {
        CWZPreferences prefs(profile);
        // Instance points to the living object and goes back to null when it is destroyed, as
        // checked after the scope.
        EXPECT_EQ(CWZPreferences::Instance(), &prefs);
        prefs.Load();
        prefs.SetUndoLevels(7);
        prefs.SetMenuButtonId(0, 3, 33010);
    }
    EXPECT_EQ(CWZPreferences::Instance(), nullptr);

    CWZPreferences other(profile);
    other.Load();
    // Finding the 7 through a second object with the same profile shows that Load and the setters
    // use the same branch. The fixture looks under the default company, so it must not see the
    // value.
    EXPECT_EQ(other.mUndoLevels, 7);
    EXPECT_EQ(other.mMenuButtonId[0][3], 33010);
    EXPECT_FALSE(StoredValueExists(kPrefs, "UndoLevels")); // nothing under the default company
}

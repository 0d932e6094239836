#pragma once
// The process-wide preferences object. Every option is a public member read directly by the rest of
// the program; every change goes through a setter, which writes the registry value before it returns.
// The options themselves are listed once, in PreferenceTable.h.

#include "platform/core/CString.h"
#include "platform/core/Profile.h"
#include "platform/core/Types.h"
#include "preferences/PreferenceTable.h"
#include "preferences/Singleton.h"

#include <memory>

class CWZPreferences : public Singleton<CWZPreferences> {
public:
    static constexpr int kMenuBars = 2;
    static constexpr int kMenuSlots = 48;
    static constexpr int kWindowSizes = 100;
    static constexpr int kObjectKinds = 71;
    static constexpr int kNamedObjectKinds = 62; // kinds 0..61 have a registry value
    static constexpr int kDataFileLines = 282;

    // Registry value name of each object kind's colour; the colours options page uses it too.
    static const char* const ObjectTypeColorNames[kNamedObjectKinds];
    // Colour of a kind when the registry holds none.
    static COLORREF DefaultObjectTypeColor(int kind);

    static constexpr const char* kPreferencesSection = "Preferences";
    static constexpr const char* kMenuButtonsSection = "Menu buttons";
    static constexpr const char* kSettingsSection = "Settings";
    static constexpr const char* kDataFileName = "RegData.txt";

    static constexpr const char* kDefaultCompany = "Zeltor";
    static constexpr const char* kDefaultApplication = "Quorvantis";

    // Reads and writes through the application's profile, so the branch follows its registry key;
    // the profile must outlive the object. Without one, the default branch Software\Zeltor\Quorvantis.
    explicit CWZPreferences(const CAppProfile& profile);
    CWZPreferences();
    ~CWZPreferences() override;

    // Fills every registry-backed member, the default where the registry has no usable value.
    void Load();

    // Registry-backed options: members, getters and (for most) setters.
#define QVX_PREF_MEMBER_INT(Name, Key, Def, ...)                                                      \
    int m##Name = 0;                                                                                 \
    int Get##Name() const { return m##Name; }
#define QVX_PREF_MEMBER_FLAG(Name, Key, Def, Setter) QVX_PREF_MEMBER_INT(Name, Key, Def)
#define QVX_PREF_MEMBER_COLOUR(Name, Key, Def, Setter)                                                \
    COLORREF m##Name = 0;                                                                            \
    COLORREF Get##Name() const { return m##Name; }
#define QVX_PREF_MEMBER_DOUBLE(Name, Key, Def, ...)                                                   \
    double m##Name = 0.0;                                                                            \
    double Get##Name() const { return m##Name; }
#define QVX_PREF_MEMBER_TEXT(Name, Key, Def, Setter)                                                  \
    CString m##Name;                                                                                 \
    const CString& Get##Name() const { return m##Name; }
    QVX_PREFERENCE_OPTIONS(QVX_PREF_MEMBER_FLAG, QVX_PREF_MEMBER_INT, QVX_PREF_MEMBER_DOUBLE, QVX_PREF_MEMBER_TEXT,
                           QVX_PREF_MEMBER_COLOUR)
    QVX_SETTINGS_OPTIONS(QVX_PREF_MEMBER_INT, QVX_PREF_MEMBER_TEXT)
#undef QVX_PREF_MEMBER_INT
#undef QVX_PREF_MEMBER_FLAG
#undef QVX_PREF_MEMBER_COLOUR
#undef QVX_PREF_MEMBER_DOUBLE
#undef QVX_PREF_MEMBER_TEXT

#define QVX_PREF_SETTER_Std(Type, Name) void Set##Name(Type value);
#define QVX_PREF_SETTER_Deferred(Type, Name) void Set##Name(Type value);
#define QVX_PREF_SETTER_MemOnly(Type, Name) void Set##Name(Type value);
#define QVX_PREF_SETTER_Own(Type, Name)
#define QVX_PREF_SETTER_INT(Name, Key, Def, Min, Max, Setter) QVX_PREF_SETTER_##Setter(int, Name)
#define QVX_PREF_SETTER_FLAG(Name, Key, Def, Setter) QVX_PREF_SETTER_##Setter(int, Name)
#define QVX_PREF_SETTER_COLOUR(Name, Key, Def, Setter) QVX_PREF_SETTER_##Setter(COLORREF, Name)
#define QVX_PREF_SETTER_DOUBLE(Name, Key, Def, Min, Max, Setter) QVX_PREF_SETTER_##Setter(double, Name)
#define QVX_PREF_SETTER_TEXT(Name, Key, Def, Setter) QVX_PREF_SETTER_##Setter(LPCTSTR, Name)
    QVX_PREFERENCE_OPTIONS(QVX_PREF_SETTER_FLAG, QVX_PREF_SETTER_INT, QVX_PREF_SETTER_DOUBLE, QVX_PREF_SETTER_TEXT,
                           QVX_PREF_SETTER_COLOUR)
    QVX_SETTINGS_OPTIONS(QVX_PREF_SETTER_INT, QVX_PREF_SETTER_TEXT)
#undef QVX_PREF_SETTER_Std
#undef QVX_PREF_SETTER_Deferred
#undef QVX_PREF_SETTER_MemOnly
#undef QVX_PREF_SETTER_Own
#undef QVX_PREF_SETTER_INT
#undef QVX_PREF_SETTER_FLAG
#undef QVX_PREF_SETTER_COLOUR
#undef QVX_PREF_SETTER_DOUBLE
#undef QVX_PREF_SETTER_TEXT

    // Setters that differ from the plain rule.
    void SetRefreshRate(double hertz);          // truncated toward zero
    void SetAVIFramesPerSecond(double rate);    // truncated toward zero
    void SetAspectRatioCorrection(double ratio); // kept and written as "%lg" text
    void SetHintCount(int count);               // also resets the eight hint counters
    void SetMovingObjectLimit(int limit, int ortho);
    void SetHadArrowDirectionNotice();
    void SetHadTurnoutFlopNotice();

    // Int lists of other windows under the section Settings, named "%s-%d".
    void WriteSettingInt(LPCTSTR name, int index, int value);
    int ReadSettingInt(LPCTSTR name, int index) const;

    // Command ids of the two configurable menu bars; bar and slot are clamped.
    void SetMenuButtonId(int bar, int slot, int id);
    int GetMenuButtonId(int bar, int slot) const;

    // The user's custom window sizes; (0, 0) is a free entry.
    void SetWindowSize(int index, int width, int height);
    int GetWindowSize(int index, int& width, int& height) const; // 0, or 5001 for a bad index

    // Colours by object or tool kind; kinds outside the table are ignored (setter) or black (getter).
    void SetObjectTypeColor(int kind, COLORREF colour);
    COLORREF GetObjectTypeColor(int kind) const;

    // Start-up adjustments.
    void MigratePaths();
    void ClearResetMenuBars();
    struct MenuBarReset {
        bool menuBarsDropped = false;
        bool dropWorkspace = false;   // the caller deletes the stored workspace layout
        bool deleteMacroFile = false; // the caller deletes its macro file
    };
    // Acts on a ResetMenuBars marker the way start-up does, then clears it.
    MenuBarReset ApplyResetMenuBars();

    // Diagnostic dump of every member into RegData.txt in the per-user config folder.
    void WriteDataFile();
    CString FormatDataFile() const;
    CString DataFilePath() const;

    // Names of recorded frame pictures. The fixed parts are escaped, so the result is a safe printf
    // format whose only directive is the frame digit or number.
    CString MakeFrameFileMask(LPCTSTR text) const;
    CString MakeFrameFileFormat() const;

    // Facts of the running program, filled by the application at start-up; never stored.
    int mIsWinNT = 0;
    int mIsWin2K = 0;
    int mIsWinXP = 0;
    CString mModuleName;
    CString mInstallPath;
    CString mDocumentFolder;

    // Per-session state, never stored.
    int mMenuButtonId[kMenuBars][kMenuSlots] = {};
    struct WindowSize {
        int width = 0;
        int height = 0;
    };
    WindowSize mWindowSize[kWindowSizes] = {};
    COLORREF mObjectTypeColor[kObjectKinds] = {};

    int mCountSliceIntersection = 0;
    int mCountSliceEnd = 0;
    int mCountOrigin = 0;
    int mCountTraveler = 0;
    int mCountConnectEnds = 0;
    int mCountConnectTurnout = 0;
    int mCountConnectLadder = 0;
    int mCountConnect = 0;
    int mCountAutoAlign = 0;
    int mCountAutoHide3DCursor = 0;

private:
    std::unique_ptr<CAppProfile> mOwnProfile;
    const CAppProfile* mProfile = nullptr;

    void ResetHintCounters();
    CString FrameFileBase() const;
};

/*
 * Keeps the program's options in members that mirror the registry. The option lists are expanded
 * twice: once into the table kOptions, from which Load fills the members, and once into the
 * setters, so both work with the same key, section and member. The constructors choose the profile
 * and read nothing, so Load has to run before the members reflect what is stored. Setters mostly
 * change the member and write the registry at once; there is no separate save. Menu buttons,
 * window sizes and object colours are indexed tables and have their own code.
 */
#include "preferences/CWZPreferences.h"

#include "preferences/PreferenceRegistry.h"
#include "preferences/PreferenceValues.h"

#include <algorithm>

namespace reg = preferences_registry;

namespace {

// Registry name that records that MigratePaths has run. Under a new name the paths would be
// emptied once more for everybody.
constexpr const char* kUpgradeMarker = "UpgradeToWindows7";
// Returned by GetWindowSize for an index outside the table; 0 is success.
constexpr int kBadIndex = 5001;

// Decides which member pointer of an Option is set and how LoadOption reads the value. Flag and
// Int share intMember.
enum class Kind { Flag, Int, Double, Text, Colour };

// One registry-backed option: where it lives, its default and valid range, and its member.
struct Option {
    // Load tells the sections apart by comparing this pointer with kSettings, not by the text, so
    // it has to be one of the two constants below.
    const char* section;
    const char* key;
    Kind kind;
    // Also the default of flags and colours. The limits are inclusive.
    int intDefault;
    int intMin;
    int intMax;
    // Default of text options and of doubles, which are stored as text and parsed from it.
    const char* textDefault;
    double doubleMin;
    double doubleMax;
    // One of these four pointers is set, the one that fits kind; the others are null and must not
    // be used.
    int CWZPreferences::*intMember;
    COLORREF CWZPreferences::*colourMember;
    double CWZPreferences::*doubleMember;
    CString CWZPreferences::*textMember;
};

constexpr const char* kPrefs = CWZPreferences::kPreferencesSection;
constexpr const char* kSettings = CWZPreferences::kSettingsSection;

// The Setter argument is not used in the table. It is accepted so that the same list entry can
// also generate the setter further down.
#define QVX_OPTION_FLAG_IN(Section, Name, Key, Def, Setter)                                           \
    Option{Section, Key, Kind::Flag, Def, 0, 1, nullptr, 0, 0, &CWZPreferences::m##Name, nullptr, nullptr, nullptr},
#define QVX_OPTION_INT_IN(Section, Name, Key, Def, Min, Max, Setter)                                  \
    Option{Section, Key, Kind::Int, Def, Min, Max, nullptr, 0, 0, &CWZPreferences::m##Name, nullptr, nullptr, nullptr},
#define QVX_OPTION_DOUBLE_IN(Section, Name, Key, Def, Min, Max, Setter)                               \
    Option{Section, Key, Kind::Double, 0, 0, 0, Def, Min, Max, nullptr, nullptr, &CWZPreferences::m##Name, nullptr},
#define QVX_OPTION_TEXT_IN(Section, Name, Key, Def, Setter)                                           \
    Option{Section, Key, Kind::Text, 0, 0, 0, Def, 0, 0, nullptr, nullptr, nullptr, &CWZPreferences::m##Name},
// The upper limit is a full 24-bit colour, so a stored value with anything in the top byte is
// refused.
#define QVX_OPTION_COLOUR_IN(Section, Name, Key, Def, Setter)                                         \
    Option{Section, Key, Kind::Colour, Def, 0, 0xFFFFFF, nullptr, 0, 0, nullptr, &CWZPreferences::m##Name, nullptr,   \
           nullptr},
// The list entries do not name a section; these wrappers put it in front.
#define QVX_OPTION_FLAG(...) QVX_OPTION_FLAG_IN(kPrefs, __VA_ARGS__)
#define QVX_OPTION_INT(...) QVX_OPTION_INT_IN(kPrefs, __VA_ARGS__)
#define QVX_OPTION_DOUBLE(...) QVX_OPTION_DOUBLE_IN(kPrefs, __VA_ARGS__)
#define QVX_OPTION_TEXT(...) QVX_OPTION_TEXT_IN(kPrefs, __VA_ARGS__)
#define QVX_OPTION_COLOUR(...) QVX_OPTION_COLOUR_IN(kPrefs, __VA_ARGS__)
#define QVX_SETTING_INT(...) QVX_OPTION_INT_IN(kSettings, __VA_ARGS__)
#define QVX_SETTING_TEXT(...) QVX_OPTION_TEXT_IN(kSettings, __VA_ARGS__)

// Each entry's macro ends in its own comma, which is why nothing stands between the two lists.
const Option kOptions[] = {
    QVX_PREFERENCE_OPTIONS(QVX_OPTION_FLAG, QVX_OPTION_INT, QVX_OPTION_DOUBLE, QVX_OPTION_TEXT, QVX_OPTION_COLOUR)
        QVX_SETTINGS_OPTIONS(QVX_SETTING_INT, QVX_SETTING_TEXT)};

// The kinds whose colour has a default other than black.
struct KindColour {
    int kind;
    COLORREF colour;
};
// Indexed like ObjectTypeColorNames. A kind that is not listed is black, the same as an entry of
// 0. The values are COLORREFs with red in the lowest byte: 0x0B00DD is red 0xDD, green 0 and blue
// 0x0B.
constexpr KindColour kKindColourDefaults[] = {
    {1, 0x000000},  {2, 0x0B00DD},  {3, 0x5AB042},  {4, 0x000000},  {5, 0xFF00FF},  {6, 0x000000},
    {7, 0xFF0050},  {8, 0x871E99},  {9, 0xFF8080},  {10, 0x728F50}, {11, 0x550000}, {12, 0x0064FF},
    {13, 0x404040}, {43, 0x247706}, {48, 0xF7D782}, {54, 0xA0327A},
};

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// Fills one member. A number that is missing or out of range is replaced by the default and not
// moved to the nearest limit: a flag stored as 2 becomes its default, not 1.
void LoadOption(CWZPreferences& prefs, const Option& option, const reg::SectionReader& reader)
{
    switch (option.kind) {
    case Kind::Flag:
    case Kind::Int:
    case Kind::Colour: {
        int value = option.intDefault;
        // The default is set again because a value that was read but is out of range has already
        // replaced it.
        if (!reader.ReadInt(option.key, value) || !InRange(value, option.intMin, option.intMax))
            value = option.intDefault;
        if (option.kind == Kind::Colour)
            prefs.*option.colourMember = static_cast<COLORREF>(value);
        else
            prefs.*option.intMember = value;
        break;
    }
    case Kind::Double: {
        CString text;
        if (!reader.ReadText(option.key, text))
            text = option.textDefault;
        // Without a stored value the default text goes through the same parser. The last argument
        // is the number to fall back on.
        prefs.*option.doubleMember = preference_values::ParseStoredDouble(
            text, option.doubleMin, option.doubleMax, preference_values::ParseLeadingDouble(option.textDefault));
        break;
    }
    case Kind::Text: {
        CString text;
        // Text has no range to check; whatever is stored is taken.
        if (!reader.ReadText(option.key, text))
            text = option.textDefault;
        prefs.*option.textMember = text;
        break;
    }
    }
}

// Always writes to the preferences section, as the settings list has integers and texts but no
// doubles.
void WriteDouble(const CAppProfile& profile, const char* key, double value)
{
    reg::WriteText(profile, kPrefs, key, preference_values::FormatStoredDouble(value));
}

} // namespace

// The place in the table is the kind number, and the default colours use the same numbers: kind 3
// is ObjectTypeColorSpiral8 with 0x5AB042. Moving an entry would give stored colours to other
// kinds, and leaving one out would put a null name at the end.
const char* const CWZPreferences::ObjectTypeColorNames[kNamedObjectKinds] = {
    "ObjectTypeColorPrevious4",
    "ObjectTypeColorLine4",
    "ObjectTypeColorCircle5",
    "ObjectTypeColorSpiral8",
    "ObjectTypeColorPoint4",
    "ObjectTypeColorGroup4",
    "ObjectTypeColorText4",
    "ObjectTypeColorHandle4",
    "ObjectTypeColorOrigin4",
    "ObjectTypeColorHelix4",
    "ObjectTypeColorReferencePoint4",
    "ObjectTypeColorPolygon5",
    "ObjectTypeColorLight4",
    "ObjectTypeColorCamera4",
    "ObjectTypeColorSelector",
    "ObjectTypeColorCopier",
    "ObjectTypeColorParallel",
    "ObjectTypeColorAligner",
    "ObjectTypeColorTraveler",
    "ObjectTypeColorTravelerCrooked",
    "ObjectTypeColorZoomIn",
    "ObjectTypeColorZoomBack",
    "ObjectTypeColorZoomForward",
    "ObjectTypeColorZoomOut",
    "ObjectTypeColorZoomToMin",
    "ObjectTypeColorZoomToFavorite",
    "ObjectTypeColorZoomSetFavorite",
    "ObjectTypeColorConnectDirect",
    "ObjectTypeColorConnectEasement",
    "ObjectTypeColorConnectDirectFixed",
    "ObjectTypeColorConnectEasementFixed",
    "ObjectTypeColorConnectEnds",
    "ObjectTypeColorConnectSetRadius",
    "ObjectTypeColorTurnout",
    "ObjectTypeColorConnectTurnout",
    "ObjectTypeColorConnectLadder",
    "ObjectTypeColorZoomFullPage",
    "ObjectTypeColorConnectPolygons",
    "ObjectTypeColorConnectTerrain",
    "ObjectTypeColorRuleFractal",
    "ObjectTypeColorImage",
    "ObjectTypeColorMesh",
    "ObjectTypeColorTunnelOpening",
    "ObjectTypeColorSprite",
    "ObjectTypeColorTurnoutPoint",
    "ObjectTypeColorConnectSCurve",
    "ObjectTypeColorConnectSCurveFixed",
    "ObjectTypeColorViewPoint",
    "ObjectTypeColorClothoid4",
    "ObjectTypeColorEyedropper",
    "ObjectTypeColorPaintbucket",
    "ObjectTypeColorPaintbucketFill",
    "ObjectTypeColorPaintbucketBack",
    "ObjectTypeColorMath",
    "ObjectTypeColorSpline",
    "ObjectTypeColorTrack",
    "ObjectTypeColorWater",
    "ObjectTypeColorCurve",
    "ObjectTypeColorConnectVindral",
    "ObjectTypeColorConnectVindralFixed",
    "ObjectTypeColorObj",
    "ObjectTypeColorGrid",
};

COLORREF CWZPreferences::DefaultObjectTypeColor(int kind)
{
    // A search is enough, as the table is short and sparse. Any number may be asked for, also one
    // outside the table of names.
    for (const KindColour& entry : kKindColourDefaults) {
        if (entry.kind == kind)
            return entry.colour;
    }
    return 0;
}

CWZPreferences::CWZPreferences() : mOwnProfile(std::make_unique<CAppProfile>(kDefaultApplication))
{
    RegisterInstance(this);
    // Has to be done before anything is read or written through mProfile, as it decides where in
    // the registry the values live.
    mOwnProfile->SetRegistryKey(kDefaultCompany);
    mProfile = mOwnProfile.get();
}

// Borrows the caller's profile, which must live as long as this object; mOwnProfile stays empty.
CWZPreferences::CWZPreferences(const CAppProfile& profile) : mProfile(&profile)
{
    RegisterInstance(this);
}

CWZPreferences::~CWZPreferences() = default;

void CWZPreferences::Load()
{
    {
        reg::SectionReader menuButtons(*mProfile, kMenuButtonsSection);
        for (int bar = 0; bar < kMenuBars; ++bar) {
            for (int slot = 0; slot < kMenuSlots; ++slot) {
                // Negative ids are kept as stored, so -5 stays -5, while 70000 is above 0xFFFF and
                // becomes -1.
                int id = -1;
                // Any negative id ends a bar's list; ids beyond the command range are not trusted.
                if (!menuButtons.ReadInt(preference_values::MenuButtonValueName(bar, slot), id) ||
                    !InRange(id, INT_MIN, 0xFFFF))
                    id = -1;
                mMenuButtonId[bar][slot] = id;
            }
        }
    }

    // Serves the window sizes, the options of its section and the object colours, so it lives to
    // the end of the method.
    reg::SectionReader preferences(*mProfile, kPreferencesSection);
    for (int index = 0; index < kWindowSizes; ++index) {
        // Width and height are checked one by one: a bad width becomes 0 while a good height
        // beside it is kept.
        int size[2] = {0, 0};
        for (int j = 0; j < 2; ++j) {
            if (!preferences.ReadInt(preference_values::WindowSizeValueName(index, j), size[j]) ||
                !InRange(size[j], 0, preference_values::kMaxWindowExtent))
                size[j] = 0;
        }
        mWindowSize[index] = {size[0], size[1]};
    }

    {
        reg::SectionReader settings(*mProfile, kSettingsSection);
        for (const Option& option : kOptions)
            LoadOption(*this, option, option.section == kSettings ? settings : preferences);
    }

    // The counters copy mHintCount, so this has to come after the loop that brings the stored
    // options into the members.
    ResetHintCounters();
    // These two are not part of ResetHintCounters: a later SetHintCount leaves them as they are.
    mCountConnectLadder = mHintCount;
    mCountAutoHide3DCursor = mHintCount;

    // Every named kind is read back, so a colour the user set for any kind survives a restart.
    std::fill(std::begin(mObjectTypeColor), std::end(mObjectTypeColor), 0);
    // Kinds from kNamedObjectKinds up have no stored value and keep the 0 from the fill.
    for (int kind = 0; kind < kNamedObjectKinds; ++kind) {
        int colour = 0;
        if (!preferences.ReadInt(ObjectTypeColorNames[kind], colour) || !InRange(colour, 0, 0xFFFFFF))
            colour = static_cast<int>(DefaultObjectTypeColor(kind));
        mObjectTypeColor[kind] = static_cast<COLORREF>(colour);
    }
}

void CWZPreferences::ResetHintCounters()
{
    mCountSliceIntersection = mHintCount;
    mCountSliceEnd = mHintCount;
    mCountOrigin = mHintCount;
    mCountTraveler = mHintCount;
    mCountConnectEnds = mHintCount;
    mCountConnectTurnout = mHintCount;
    mCountConnect = mHintCount;
    mCountAutoAlign = mHintCount;
}

// Generated setters: Std stores and writes, Deferred only writes (read at the next start), MemOnly
// only stores. Flags are kept as 0 or 1 so that the next start reads back what was set.
#define QVX_SET_INT_Std(Name, Key, Section, Value)                                                    \
    m##Name = Value;                                                                                 \
    reg::WriteInt(*mProfile, Section, Key, Value);
// The member keeps its old value, so the running program does not see the change.
#define QVX_SET_INT_Deferred(Name, Key, Section, Value) reg::WriteInt(*mProfile, Section, Key, Value);
#define QVX_SET_INT_MemOnly(Name, Key, Section, Value) m##Name = Value;

#define QVX_DEFINE_SETTER_Own(...)
// Pastes the Setter word of the list entry onto the macro name: Std leads to
// QVX_DEFINE_FLAG_SETTER_Std, and so on.
#define QVX_DEFINE_FLAG_SETTER(Name, Key, Def, Setter) QVX_DEFINE_FLAG_SETTER_##Setter(Name, Key)
// Own generates nothing, which leaves the setter to be written by hand.
#define QVX_DEFINE_FLAG_SETTER_Own(Name, Key)
// Load accepts 0 and 1 alone for a flag. A 5 written as it came would be refused at the next start
// and turned into the default, so it is made 1 first.
#define QVX_DEFINE_FLAG_SETTER_COMMON(Name, Key, Setter)                                              \
    void CWZPreferences::Set##Name(int value)                                                        \
    {                                                                                                \
        const int flag = value != 0 ? 1 : 0;                                                         \
        QVX_SET_INT_##Setter(Name, Key, kPrefs, flag)                                                \
    }
#define QVX_DEFINE_FLAG_SETTER_Std(Name, Key) QVX_DEFINE_FLAG_SETTER_COMMON(Name, Key, Std)
#define QVX_DEFINE_FLAG_SETTER_Deferred(Name, Key) QVX_DEFINE_FLAG_SETTER_COMMON(Name, Key, Deferred)
#define QVX_DEFINE_FLAG_SETTER_MemOnly(Name, Key) QVX_DEFINE_FLAG_SETTER_COMMON(Name, Key, MemOnly)

// The limits are dropped here: the setter keeps and writes what it is given, and Load is where a
// value outside them gives way to the default.
#define QVX_DEFINE_INT_SETTER_IN(Section, Name, Key, Def, Min, Max, Setter)                           \
    QVX_DEFINE_INT_SETTER_##Setter(Section, Name, Key)
#define QVX_DEFINE_INT_SETTER_Own(Section, Name, Key)
#define QVX_DEFINE_INT_SETTER_COMMON(Section, Name, Key, Setter)                                      \
    void CWZPreferences::Set##Name(int value) { QVX_SET_INT_##Setter(Name, Key, Section, value) }
// Integers have no Deferred form; an entry asking for one does not compile.
#define QVX_DEFINE_INT_SETTER_Std(Section, Name, Key) QVX_DEFINE_INT_SETTER_COMMON(Section, Name, Key, Std)
#define QVX_DEFINE_INT_SETTER_MemOnly(Section, Name, Key) QVX_DEFINE_INT_SETTER_COMMON(Section, Name, Key, MemOnly)
#define QVX_DEFINE_INT_SETTER(...) QVX_DEFINE_INT_SETTER_IN(kPrefs, __VA_ARGS__)
#define QVX_DEFINE_SETTING_INT_SETTER(...) QVX_DEFINE_INT_SETTER_IN(kSettings, __VA_ARGS__)

// The Setter word is ignored for colours and for doubles: both are always stored and written.
#define QVX_DEFINE_COLOUR_SETTER(Name, Key, Def, Setter)                                              \
    void CWZPreferences::Set##Name(COLORREF value)                                                   \
    {                                                                                                \
        m##Name = value;                                                                             \
        reg::WriteInt(*mProfile, kPrefs, Key, static_cast<int>(value));                                         \
    }

#define QVX_DEFINE_DOUBLE_SETTER(Name, Key, Def, Min, Max, Setter)                                    \
    void CWZPreferences::Set##Name(double value)                                                     \
    {                                                                                                \
        m##Name = value;                                                                             \
        WriteDouble(*mProfile, Key, value);                                                                     \
    }

// Texts know Own and Std alone.
#define QVX_DEFINE_TEXT_SETTER_IN(Section, Name, Key, Def, Setter) QVX_DEFINE_TEXT_SETTER_##Setter(Section, Name, Key)
#define QVX_DEFINE_TEXT_SETTER_Own(Section, Name, Key)
#define QVX_DEFINE_TEXT_SETTER_Std(Section, Name, Key)                                                \
    void CWZPreferences::Set##Name(LPCTSTR value)                                                    \
    {                                                                                                \
        m##Name = value;                                                                             \
        reg::WriteText(*mProfile, Section, Key, value);                                                         \
    }
#define QVX_DEFINE_TEXT_SETTER(...) QVX_DEFINE_TEXT_SETTER_IN(kPrefs, __VA_ARGS__)
#define QVX_DEFINE_SETTING_TEXT_SETTER(...) QVX_DEFINE_TEXT_SETTER_IN(kSettings, __VA_ARGS__)

// The second use of the lists: here each entry becomes the definition of its setter, or nothing
// for Own.
QVX_PREFERENCE_OPTIONS(QVX_DEFINE_FLAG_SETTER, QVX_DEFINE_INT_SETTER, QVX_DEFINE_DOUBLE_SETTER,
                       QVX_DEFINE_TEXT_SETTER, QVX_DEFINE_COLOUR_SETTER)
QVX_SETTINGS_OPTIONS(QVX_DEFINE_SETTING_INT_SETTER, QVX_DEFINE_SETTING_TEXT_SETTER)

void CWZPreferences::SetRefreshRate(double hertz)
{
    // The option is a whole number though the caller passes a double. The converted value is both
    // kept and written, so the next start finds what is in use now.
    mRefreshRate = preference_values::TruncateToInt(hertz);
    reg::WriteInt(*mProfile, kPrefs, "RefreshRate", mRefreshRate);
}

void CWZPreferences::SetAVIFramesPerSecond(double rate)
{
    mAVIFramesPerSecond = preference_values::TruncateToInt(rate);
    reg::WriteInt(*mProfile, kPrefs, "AVIFramesPerSecond", mAVIFramesPerSecond);
}

void CWZPreferences::SetAspectRatioCorrection(double ratio)
{
    // Kept as text with six significant digits: 1.3333333 becomes 1.33333. The same text goes to
    // the registry.
    mAspectRatioCorrection.Format("%lg", ratio);
    reg::WriteText(*mProfile, kPrefs, "AspectRatioCorrection", mAspectRatioCorrection);
}

void CWZPreferences::SetHintCount(int count)
{
    // Set before the reset, which copies it into the counters.
    mHintCount = count;
    ResetHintCounters();
    reg::WriteInt(*mProfile, kPrefs, "HintCount", count);
}

void CWZPreferences::SetMovingObjectLimit(int limit, int ortho)
{
    // Less than 2 is never kept: 1, 0 and negative numbers all become 2. The raised limit is also
    // what gets written.
    limit = std::max(limit, 2);
    if (ortho) {
        mMovingOrthoObjectLimit = limit;
        reg::WriteInt(*mProfile, kPrefs, "MovingOrthoObjectLimit", limit);
    } else {
        mMovingObjectLimit = limit;
        reg::WriteInt(*mProfile, kPrefs, "MovingObjectLimit", limit);
    }
}

void CWZPreferences::SetHadArrowDirectionNotice()
{
    mHadArrowDirectionNotice = 1;
    reg::WriteInt(*mProfile, kPrefs, "HadArrowDirectionNotice", 1);
}

void CWZPreferences::SetHadTurnoutFlopNotice()
{
    mHadTurnoutFlopNotice = 1;
    reg::WriteInt(*mProfile, kPrefs, "HadTurnoutFlopNotice", 1);
}

void CWZPreferences::WriteSettingInt(LPCTSTR name, int index, int value)
{
    // Goes straight to the registry; no member holds these values, so ReadSettingInt reads them
    // afresh at each call.
    reg::WriteInt(*mProfile, kSettings, preference_values::SettingValueName(name, index), value);
}

int CWZPreferences::ReadSettingInt(LPCTSTR name, int index) const
{
    // What a missing value counts as: 1 for index 0 and 0 for the others. The result of ReadInt is
    // not looked at, so this stands when the read leaves value alone.
    int value = index == 0 ? 1 : 0;
    reg::ReadInt(*mProfile, kSettings, preference_values::SettingValueName(name, index), value);
    return value;
}

void CWZPreferences::SetMenuButtonId(int bar, int slot, int id)
{
    // An index outside the table lands on the nearest edge: bar -1 is bar 0. GetMenuButtonId does
    // the same, so both reach the same slot. The registry name is built from the corrected
    // numbers.
    bar = std::clamp(bar, 0, kMenuBars - 1);
    slot = std::clamp(slot, 0, kMenuSlots - 1);
    mMenuButtonId[bar][slot] = id;
    reg::WriteInt(*mProfile, kMenuButtonsSection, preference_values::MenuButtonValueName(bar, slot), id);
}

int CWZPreferences::GetMenuButtonId(int bar, int slot) const
{
    return mMenuButtonId[std::clamp(bar, 0, kMenuBars - 1)][std::clamp(slot, 0, kMenuSlots - 1)];
}

void CWZPreferences::SetWindowSize(int index, int width, int height)
{
    // Writing moves a bad index to the nearest entry, whereas GetWindowSize refuses it.
    index = std::clamp(index, 0, kWindowSizes - 1);
    mWindowSize[index] = {width, height};
    reg::WriteInt(*mProfile, kPrefs, preference_values::WindowSizeValueName(index, 0), width);
    reg::WriteInt(*mProfile, kPrefs, preference_values::WindowSizeValueName(index, 1), height);
}

int CWZPreferences::GetWindowSize(int index, int& width, int& height) const
{
    // On a bad index width and height are left untouched, so the caller has to look at the result
    // before using them.
    if (index < 0 || index >= kWindowSizes)
        return kBadIndex;
    width = mWindowSize[index].width;
    height = mWindowSize[index].height;
    return 0;
}

void CWZPreferences::SetObjectTypeColor(int kind, COLORREF colour)
{
    // Kinds past the named ones have no registry value; anything outside the table is ignored.
    if (kind < 0 || kind >= kObjectKinds)
        return;
    // A kind past the named ones is held in memory alone, and the next Load sets it back to 0.
    mObjectTypeColor[kind] = colour;
    if (kind < kNamedObjectKinds)
        reg::WriteInt(*mProfile, kPrefs, ObjectTypeColorNames[kind], static_cast<int>(colour));
}

COLORREF CWZPreferences::GetObjectTypeColor(int kind) const
{
    // The result for a bad kind cannot be told from black.
    if (kind < 0 || kind >= kObjectKinds)
        return 0;
    return mObjectTypeColor[kind];
}

// Empties the stored-path members once per profile; the marker in the registry keeps later calls
// from doing it again. It works on the members, so a Load after it would fill them anew.
void CWZPreferences::MigratePaths()
{
    int migrated = 0;
    reg::ReadInt(*mProfile, kPrefs, kUpgradeMarker, migrated);
    if (migrated != 0)
        return;
    // A list of pointers, so that the loop empties the members themselves and not copies.
    for (CString* path : {&mSectionalLibraryPath, &mTextureLibraryPath, &mDocumentationPath, &mObjectLibraryPath,
                          &mIncludePath, &mRecordPath, &mBmpPath, &mGifPath, &mFontPath, &mFilePath, &mAVIPath,
                          &mWinrailPath, &mSoundPath, &mInstallPath, &mPaintColorPath})
        path->Empty();
    reg::WriteInt(*mProfile, kPrefs, kUpgradeMarker, 1);
}

void CWZPreferences::ClearResetMenuBars()
{
    mResetMenuBars.Empty();
    reg::WriteText(*mProfile, kPrefs, "ResetMenuBars", nullptr);
}

// Turns the reset text into actions and reports to the caller those it does not do itself. "370"
// drops menu bars, workspace and macro file, "360/50" the first two, and "1401" the menu bars
// alone. Another text causes none of these but is cleared as well, so a request is handled once.
CWZPreferences::MenuBarReset CWZPreferences::ApplyResetMenuBars()
{
    MenuBarReset reset;
    if (mResetMenuBars.IsEmpty())
        return reset;
    const bool release370 = mResetMenuBars == "370";
    const bool release360 = mResetMenuBars == "360/50";
    if (release370 || release360 || mResetMenuBars == "1401") {
        // A negative id ends a bar's list, so writing -1 to the first slot empties the bar and the
        // later slots can stay as they are.
        SetMenuButtonId(0, 0, -1);
        SetMenuButtonId(1, 0, -1);
        reset.menuBarsDropped = true;
    }
    reset.dropWorkspace = release370 || release360;
    reset.deleteMacroFile = release370;
    ClearResetMenuBars();
    return reset;
}

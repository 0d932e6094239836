/*
 * Loads UXTHEME.DLL and USER32.DLL at run time and calls them through a table of function
 * pointers, so a missing library or function gives a fallback result instead of a failed start.
 * One ThemeLibrary, built on the first call of Library(), holds the table, the flag that allows
 * themes and the band colours. SECThemeStandIn swaps five table entries for its lifetime, and the
 * wrappers then use those. SECInitThemeColors fills the band colours through the same wrappers;
 * until it runs, SECGetThemeBandColor returns the fixed ones.
 */
#include "uikit/controls/Theme.h"

#include "platform/user/System.h"
#include "uikit/controls/ColorMath.h"

#include <array>

namespace {

constexpr DWORD kVisualStylesVersion = 0x60000;
constexpr DWORD kFallbackVersion = 0x50000;

using BandColors = std::array<COLORREF, SEC_THEME_BAND_COLOR_COUNT>;

constexpr BandColors kFixedBandColors{RGB(66, 138, 239), RGB(231, 231, 222), RGB(148, 182, 231), RGB(255, 190, 182),
    RGB(247, 154, 8), RGB(255, 240, 189), RGB(49, 105, 198), RGB(0, 0, 0)};

struct Entries {
#define SEC_THEME_FIELD(entry, wrapper, result, fallback, params, args) result(*entry) params = nullptr;
    SEC_THEME_ENTRIES(SEC_THEME_FIELD)
#undef SEC_THEME_FIELD
    BOOL (*IsThemeActive)() = nullptr;
    // Comes from USER32.DLL, so it stays out of the list, whose entries are bound from
    // UXTHEME.DLL.
    BOOL (*TrackMouseEvent)(TRACKMOUSEEVENT*) = nullptr;
};

template <typename Proc>
void Bind(HMODULE library, const char* name, Proc& proc)
{
    proc = reinterpret_cast<Proc>(GetProcAddress(library, name));
}

DWORD CommonControlsVersion()
{
    HMODULE library = LoadLibrary("COMCTL32.DLL");
    if (library == nullptr)
        return kFallbackVersion;
    DWORD version = kFallbackVersion;
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(library, "DllGetVersion"));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof(info);
    // The major number goes in the high word: 5.82 gives 0x50052, below 0x60000, so themes stay
    // off, while 6.0 gives exactly 0x60000 and allows them. The fallback also falls below the
    // limit.
    if (getVersion != nullptr && getVersion(&info) >= 0)
        version = (info.dwMajorVersion & 0xFFFF) << 16 | (info.dwMinorVersion & 0xFFFF);
    FreeLibrary(library);
    return version;
}

// Library-wide by design: bound once at start-up, released at exit.
class ThemeLibrary {
public:
    ThemeLibrary()
    {
        CheckVersion();
        BindAll();
    }
    ~ThemeLibrary() { UnbindAll(); }
    ThemeLibrary(const ThemeLibrary&) = delete;
    ThemeLibrary& operator=(const ThemeLibrary&) = delete;

    void CheckVersion() { themesAllowed = CommonControlsVersion() >= kVisualStylesVersion; }

    bool BindAll()
    {
        if (theme != nullptr && user != nullptr)
            return true;
        // Only a library not yet held is loaded, so a call after a partial failure retries just
        // that one; the result is true only when both are held.
        bool loaded = theme != nullptr;
        if (!loaded) {
            theme = LoadLibrary("UXTHEME.DLL");
            loaded = theme != nullptr;
            if (loaded) {
#define SEC_THEME_BIND(entry, wrapper, result, fallback, params, args) Bind(theme, #entry, entries.entry);
                SEC_THEME_ENTRIES(SEC_THEME_BIND)
#undef SEC_THEME_BIND
                Bind(theme, "IsThemeActive", entries.IsThemeActive);
            }
        }
        // A second bind keeps the user library it already holds rather than loading it again.
        if (user == nullptr)
            user = LoadLibrary("USER32.DLL");
        if (user == nullptr)
            return false;
        Bind(user, "TrackMouseEvent", entries.TrackMouseEvent);
        return loaded;
    }

    void UnbindAll()
    {
        // The table is emptied before the libraries are freed, so no wrapper can call into
        // unloaded code. The allowed flag and the band colours are kept.
        entries = Entries{};
        if (theme != nullptr)
            FreeLibrary(theme);
        if (user != nullptr)
            FreeLibrary(user);
        theme = nullptr;
        user = nullptr;
    }

    Entries entries;
    bool themesAllowed = false;
    BandColors bandColors = kFixedBandColors;

private:
    HMODULE theme = nullptr;
    HMODULE user = nullptr;
};

ThemeLibrary& Library()
{
    static ThemeLibrary library;
    return library;
}

// On failure the entry keeps what it held, from the fixed table or an earlier call.
void ReadBandColor(HTHEME theme, int property, COLORREF& entry)
{
    COLORREF value = 0;
    if (SECThemeGetColor(theme, 2, 0, property, &value) >= 0)
        entry = value;
}

} // namespace

#define SEC_THEME_DEFINE(entry, wrapper, result, fallback, params, args)                                               \
    result wrapper params                                                                                              \
    {                                                                                                                  \
        auto proc = Library().entries.entry;                                                                           \
        return proc != nullptr ? proc args : fallback;                                                                 \
    }
SEC_THEME_ENTRIES(SEC_THEME_DEFINE)
#undef SEC_THEME_DEFINE

BOOL SECTrackMouseEvent(TRACKMOUSEEVENT* track)
{
    auto proc = Library().entries.TrackMouseEvent;
    return proc != nullptr ? proc(track) : FALSE;
}

BOOL SECThemeIsActive()
{
    ThemeLibrary& library = Library();
    if (!library.themesAllowed || library.entries.IsThemeActive == nullptr)
        return FALSE;
    return library.entries.IsThemeActive();
}

bool SECThemeVisualStylesActive() { return SECThemeIsAppThemed() && SECThemeIsActive(); }

// Overwrites any value set through SECSetThemesAllowed.
void SECCheckCommonControlsVersion() { Library().CheckVersion(); }

bool SECThemeBind() { return Library().BindAll(); }

bool SECThemeUnbind()
{
    Library().UnbindAll();
    return true;
}

bool SECSetThemesAllowed(bool allowed)
{
    const bool old = Library().themesAllowed;
    Library().themesAllowed = allowed;
    return old;
}

namespace {

SECThemeStandIn::Procs Exchange(const SECThemeStandIn::Procs& procs)
{
    Entries& entries = Library().entries;
    // Filled by position, so the order must match the fields of Procs.
    SECThemeStandIn::Procs old{entries.IsAppThemed, entries.IsThemeActive, entries.OpenThemeData,
        entries.CloseThemeData, entries.DrawThemeBackground};
    entries.IsAppThemed = procs.isAppThemed;
    entries.IsThemeActive = procs.isThemeActive;
    entries.OpenThemeData = procs.open;
    entries.CloseThemeData = procs.close;
    entries.DrawThemeBackground = procs.drawBackground;
    return old;
}

} // namespace

SECThemeStandIn::SECThemeStandIn(const Procs& procs) : m_saved(Exchange(procs)), m_savedAllowed(SECSetThemesAllowed(true))
{
}

SECThemeStandIn::~SECThemeStandIn()
{
    Exchange(m_saved);
    SECSetThemesAllowed(m_savedAllowed);
}

void SECInitThemeColors(HWND window)
{
    BandColors& colors = Library().bandColors;
    HTHEME theme = SECThemeVisualStylesActive() ? SECThemeOpen(window, L"TASKBAND") : nullptr;
    // The whole set is replaced, so no colour from an earlier theme is left among the fixed ones.
    if (theme == nullptr) {
        colors = kFixedBandColors;
        return;
    }
    ReadBandColor(theme, 3821, colors[0]);
    ReadBandColor(theme, 3808, colors[1]);
    // The channel averages need entries 0 and 1 read first. With the fixed values they are (66 +
    // 231) / 2 = 148, (138 + 231) / 2 = 184 and (239 + 222) / 2 = 230.
    colors[2] = RGB((GetRValue(colors[0]) + GetRValue(colors[1])) / 2,
        (GetGValue(colors[0]) + GetGValue(colors[1])) / 2, (GetBValue(colors[0]) + GetBValue(colors[1])) / 2);
    ReadBandColor(theme, 3823, colors[3]);
    // Derived from entry 3, so it must follow that read.
    colors[4] = SECShiftColorForContrast(colors[3], colors[3], -0.45);
    colors[5] = RGB(255, 240, 189);
    ReadBandColor(theme, 3808, colors[6]);
    ReadBandColor(theme, 3807, colors[7]);
    SECThemeClose(theme);
}

COLORREF SECGetThemeBandColor(int index)
{
    if (index < 0 || index >= SEC_THEME_BAND_COLOR_COUNT)
        return kColorWhite;
    return Library().bandColors[static_cast<std::size_t>(index)];
}

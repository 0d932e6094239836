/*
 * Lets controls draw with visual styles through wrappers that give a fixed answer when the
 * visual-style library is not bound. One macro table lists the entry points but one, and this
 * header expands it into wrapper declarations. SECThemeBind and SECThemeUnbind bracket the time in
 * which the wrappers reach the library. A caller opens a theme for a window, draws or measures
 * with the handle and closes it again. SECInitThemeColors fills the band colours and
 * SECGetThemeBandColor reads them by index. SECThemeStandIn puts chosen functions in place of the
 * library for the length of a scope.
 */
#pragma once
// Visual-style binding: wrappers that call the visual-style library when it is bound and answer a
// fixed fall-back otherwise, and the colour table of the bars and tabs.

#include "platform/core/Paths.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/ImageList.h"
#include "platform/user/WinUser.h"

// Declared without a body, so HTHEME is a pointer type of its own: the compiler refuses a window
// or device-context handle where a theme handle is due, and callers can only pass the handle on or
// compare it with null.
struct HTHEME__;
using HTHEME = HTHEME__*;

// The library fills this through SECThemeGetMargins, so the order and size of the fields must stay
// as they are. The order is not that of a RECT: both widths come first, then both heights. {4, 4,
// 2, 1} means 4 left, 4 right, 2 top and 1 bottom, while a RECT would take the second number as
// its top.
struct MARGINS {
    int cxLeftWidth;
    int cxRightWidth;
    int cyTopHeight;
    int cyBottomHeight;
};
// Filled by the library through SECThemeGetIntList; the caller supplies the whole structure, as
// there is no separate size argument.
struct INTLIST {
    // How many elements of iValues hold a value; with 3 here, only iValues[0] to iValues[2] may be
    // read.
    int iValueCount;
    // The length is part of the layout shared with the library, which gets no other limit. A
    // shorter array would let a long list run past the end of the caller's variable.
    int iValues[402];
};
// Passed to the library as a number, so the order counts: 0 asks for the smallest size of a part,
// 1 for its size without stretching, 2 for the size it would be drawn at in the given rectangle.
enum THEMESIZE { TS_MIN, TS_TRUE, TS_DRAW };
// Tells at which level a property was found, from the most specific (the state, 0) to the most
// general (the whole theme, 3). PO_NOTFOUND is 4, so a test for nonzero does not mean that the
// property exists.
enum PROPERTYORIGIN { PO_STATE, PO_PART, PO_CLASS, PO_GLOBAL, PO_NOTFOUND };

// Every wrapper but SECThemeIsActive (gated, below) once: entry point, wrapper, result type, fall-back, parameters,
// arguments.
#define SEC_THEME_ENTRIES(X)                                                                                           \
    X(OpenThemeData, SECThemeOpen, HTHEME, nullptr, (HWND w, const wchar_t* classes), (w, classes))                    \
    X(CloseThemeData, SECThemeClose, HRESULT, E_FAIL, (HTHEME t), (t))                                                 \
    X(DrawThemeBackground, SECThemeDrawBackground, HRESULT, E_FAIL,                                                    \
        (HTHEME t, HDC dc, int part, int state, const RECT* r, const RECT* clip), (t, dc, part, state, r, clip))       \
    X(DrawThemeText, SECThemeDrawText, HRESULT, E_FAIL,                                                                \
        (HTHEME t, HDC dc, int part, int state, const wchar_t* text, int n, DWORD flags, DWORD flags2, const RECT* r), \
        (t, dc, part, state, text, n, flags, flags2, r))                                                               \
    X(GetThemeBackgroundContentRect, SECThemeGetBackgroundContentRect, HRESULT, E_FAIL,                                \
        (HTHEME t, HDC dc, int part, int state, const RECT* bounds, RECT* out), (t, dc, part, state, bounds, out))     \
    X(GetThemeBackgroundExtent, SECThemeGetBackgroundExtent, HRESULT, E_FAIL,                                          \
        (HTHEME t, HDC dc, int part, int state, const RECT* content, RECT* out), (t, dc, part, state, content, out))   \
    X(GetThemePartSize, SECThemeGetPartSize, HRESULT, E_FAIL,                                                          \
        (HTHEME t, HDC dc, int part, int state, const RECT* r, THEMESIZE kind, SIZE* out),                             \
        (t, dc, part, state, r, kind, out))                                                                            \
    X(GetThemeTextExtent, SECThemeGetTextExtent, HRESULT, E_FAIL,                                                      \
        (HTHEME t, HDC dc, int part, int state, const wchar_t* text, int n, DWORD flags, const RECT* bounds,           \
            RECT* out),                                                                                                \
        (t, dc, part, state, text, n, flags, bounds, out))                                                             \
    X(GetThemeTextMetrics, SECThemeGetTextMetrics, HRESULT, E_FAIL,                                                    \
        (HTHEME t, HDC dc, int part, int state, TEXTMETRIC* out), (t, dc, part, state, out))                           \
    X(GetThemeBackgroundRegion, SECThemeGetBackgroundRegion, HRESULT, E_FAIL,                                          \
        (HTHEME t, HDC dc, int part, int state, const RECT* r, HRGN* out), (t, dc, part, state, r, out))               \
    X(HitTestThemeBackground, SECThemeHitTestBackground, HRESULT, E_FAIL,                                              \
        (HTHEME t, HDC dc, int part, int state, DWORD options, const RECT* r, HRGN rgn, POINT pt, WORD* out),          \
        (t, dc, part, state, options, r, rgn, pt, out))                                                                \
    X(DrawThemeEdge, SECThemeDrawEdge, HRESULT, E_FAIL,                                                                \
        (HTHEME t, HDC dc, int part, int state, const RECT* r, UINT edge, UINT flags, RECT* content),                  \
        (t, dc, part, state, r, edge, flags, content))                                                                 \
    X(DrawThemeIcon, SECThemeDrawIcon, HRESULT, E_FAIL,                                                                \
        (HTHEME t, HDC dc, int part, int state, const RECT* r, HIMAGELIST list, int image),                            \
        (t, dc, part, state, r, list, image))                                                                          \
    X(IsThemePartDefined, SECThemeIsPartDefined, BOOL, FALSE, (HTHEME t, int part, int state), (t, part, state))       \
    X(IsThemeBackgroundPartiallyTransparent, SECThemeIsBackgroundPartiallyTransparent, BOOL, FALSE,                    \
        (HTHEME t, int part, int state), (t, part, state))                                                             \
    X(GetThemeColor, SECThemeGetColor, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, COLORREF* out),      \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemeMetric, SECThemeGetMetric, HRESULT, E_FAIL, (HTHEME t, HDC dc, int part, int state, int prop, int* out), \
        (t, dc, part, state, prop, out))                                                                               \
    X(GetThemeString, SECThemeGetString, HRESULT, E_FAIL,                                                              \
        (HTHEME t, int part, int state, int prop, wchar_t* out, int n), (t, part, state, prop, out, n))                \
    X(GetThemeBool, SECThemeGetBool, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, BOOL* out),            \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemeInt, SECThemeGetInt, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, int* out),               \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemeEnumValue, SECThemeGetEnumValue, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, int* out),   \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemePosition, SECThemeGetPosition, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, POINT* out),   \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemeFont, SECThemeGetFont, HRESULT, E_FAIL, (HTHEME t, HDC dc, int part, int state, int prop, LOGFONT* out), \
        (t, dc, part, state, prop, out))                                                                               \
    X(GetThemeRect, SECThemeGetRect, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, RECT* out),            \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemeMargins, SECThemeGetMargins, HRESULT, E_FAIL,                                                            \
        (HTHEME t, HDC dc, int part, int state, int prop, const RECT* r, MARGINS* out),                                \
        (t, dc, part, state, prop, r, out))                                                                            \
    X(GetThemeIntList, SECThemeGetIntList, HRESULT, E_FAIL, (HTHEME t, int part, int state, int prop, INTLIST* out),   \
        (t, part, state, prop, out))                                                                                   \
    X(GetThemePropertyOrigin, SECThemeGetPropertyOrigin, HRESULT, E_FAIL,                                              \
        (HTHEME t, int part, int state, int prop, PROPERTYORIGIN* out), (t, part, state, prop, out))                   \
    X(SetWindowTheme, SECThemeSetWindow, HRESULT, E_FAIL, (HWND w, const wchar_t* app, const wchar_t* ids),            \
        (w, app, ids))                                                                                                 \
    X(GetThemeFilename, SECThemeGetFilename, HRESULT, E_FAIL,                                                          \
        (HTHEME t, int part, int state, int prop, wchar_t* out, int n), (t, part, state, prop, out, n))                \
    X(GetThemeSysColor, SECThemeGetSysColor, COLORREF, 0, (HTHEME t, int id), (t, id))                                 \
    X(GetThemeSysColorBrush, SECThemeGetSysColorBrush, HBRUSH, nullptr, (HTHEME t, int id), (t, id))                   \
    X(GetThemeSysBool, SECThemeGetSysBool, BOOL, FALSE, (HTHEME t, int id), (t, id))                                   \
    X(GetThemeSysSize, SECThemeGetSysSize, int, -1, (HTHEME t, int id), (t, id))                                       \
    X(GetThemeSysFont, SECThemeGetSysFont, HRESULT, E_FAIL, (HTHEME t, int id, LOGFONT* out), (t, id, out))            \
    X(GetThemeSysString, SECThemeGetSysString, HRESULT, E_FAIL, (HTHEME t, int id, wchar_t* out, int n),               \
        (t, id, out, n))                                                                                               \
    X(GetThemeSysInt, SECThemeGetSysInt, HRESULT, E_FAIL, (HTHEME t, int id, int* out), (t, id, out))                  \
    X(IsAppThemed, SECThemeIsAppThemed, BOOL, FALSE, (), ())                                                           \
    X(GetWindowTheme, SECThemeGetWindow, HTHEME, nullptr, (HWND w), (w))                                               \
    X(EnableThemeDialogTexture, SECThemeEnableDialogTexture, HRESULT, E_FAIL, (HWND w, DWORD flags), (w, flags))       \
    X(IsThemeDialogTextureEnabled, SECThemeIsDialogTextureEnabled, BOOL, FALSE, (HWND w), (w))                         \
    X(GetThemeAppProperties, SECThemeGetAppProperties, DWORD, 0, (), ())                                               \
    X(SetThemeAppProperties, SECThemeSetAppProperties, void, void(), (DWORD flags), (flags))                           \
    X(GetCurrentThemeName, SECThemeGetCurrentName, HRESULT, E_FAIL,                                                    \
        (wchar_t * file, int fileN, wchar_t* colour, int colourN, wchar_t* size, int sizeN),                           \
        (file, fileN, colour, colourN, size, sizeN))                                                                   \
    X(GetThemeDocumentationProperty, SECThemeGetDocumentationProperty, HRESULT, E_FAIL,                                \
        (const wchar_t* name, const wchar_t* prop, wchar_t* out, int n), (name, prop, out, n))                         \
    X(DrawThemeParentBackground, SECThemeDrawParentBackground, HRESULT, E_FAIL, (HWND w, HDC dc, RECT * r),            \
        (w, dc, r))                                                                                                    \
    X(EnableTheming, SECThemeEnableTheming, HRESULT, E_FAIL, (BOOL enable), (enable))

// Uses three of the six columns; the others are there for other expansions of the same table. The
// GetThemeSysSize row becomes "int SECThemeGetSysSize(HTHEME t, int id);". Parameters and
// arguments stand in parentheses in the table so that their commas do not split them into further
// macro arguments.
#define SEC_THEME_DECLARE(entry, wrapper, result, fallback, params, args) result wrapper params;
// A new row here declares its wrapper at once. The table holds a fall-back for the return value
// but none for output parameters, so callers must check the HRESULT before they read an output.
// Some fall-backs are also valid answers: SECThemeGetSysColor gives 0, which is black.
SEC_THEME_ENTRIES(SEC_THEME_DECLARE)
#undef SEC_THEME_DECLARE

BOOL SECTrackMouseEvent(TRACKMOUSEEVENT* track);

// 0 unless the common controls allow visual styles; then what the visual-style library says.
BOOL SECThemeIsActive();
// Both the application and the system themed.
bool SECThemeVisualStylesActive();

// Visual styles need common controls 6.0 or later.
void SECCheckCommonControlsVersion();
// True when the visual-style library was loaded.
bool SECThemeBind();
// Clears every entry point and frees both libraries.
bool SECThemeUnbind();
// Returns the previous value.
bool SECSetThemesAllowed(bool allowed);

// Stands in for the visual-style library while it lives, for drawing checks: the given entry points
// answer (the others keep their fall-backs) and visual styles count as allowed.
class SECThemeStandIn {
public:
    // Each signature must match its entry point in parameters and result. A member left null
    // leaves its wrapper on the fall-back, so a check sets only the functions it needs.
    struct Procs {
        // Answers SECThemeIsAppThemed, which otherwise gives FALSE. SECThemeVisualStylesActive
        // needs this and isThemeActive to say yes, so a check of themed drawing has to set both.
        BOOL (*isAppThemed)() = nullptr;
        // The one member without a row in SEC_THEME_ENTRIES, because its wrapper SECThemeIsActive
        // also asks whether visual styles are allowed.
        BOOL (*isThemeActive)() = nullptr;
        HTHEME (*open)(HWND, const wchar_t*) = nullptr;
        // Receives the handle that the caller got from open, which lets a check match each opening
        // with a closing.
        HRESULT (*close)(HTHEME) = nullptr;
        // After the handle and device context come part, state, the rectangle to fill and the clip
        // rectangle, which may be null for no clipping.
        HRESULT (*drawBackground)(HTHEME, HDC, int, int, const RECT*, const RECT*) = nullptr;
    };
    explicit SECThemeStandIn(const Procs& procs);
    ~SECThemeStandIn();
    SECThemeStandIn(const SECThemeStandIn&) = delete;
    SECThemeStandIn& operator=(const SECThemeStandIn&) = delete;

private:
    // Held by value, so it does not depend on the constructor's argument, which may be a
    // temporary.
    Procs m_saved;
    // The allowed switch is not one of the entry points, so it needs a field beside m_saved.
    bool m_savedAllowed;
};

// Valid indexes run from 0 to 7; SECGetThemeBandColor(8) already gives white.
inline constexpr int SEC_THEME_BAND_COLOR_COUNT = 8;
// From the "TASKBAND" theme class when visual styles are active, else fixed colours.
void SECInitThemeColors(HWND window);
// White outside 0..7.
COLORREF SECGetThemeBandColor(int index);

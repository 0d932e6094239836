/*
 * Derives one table of 33 colours from eight system colours and hands out entries by index, next
 * to a flat-look switch. Both live in a single state object built on first use; SECInitXPColors
 * derives the table again after the system colours change.
 */
#include "uikit/controls/XPColors.h"

#include "platform/gdi/SysColors.h"
#include "uikit/controls/ColorMath.h"

#include <array>

namespace {

using XPTable = std::array<COLORREF, SEC_XP_COLOR_COUNT>;

XPTable Derive()
{
    const COLORREF w = GetSysColor(COLOR_WINDOW);
    const COLORREF wt = GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF f = GetSysColor(COLOR_BTNFACE);
    const COLORREF s = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF bt = GetSysColor(COLOR_BTNTEXT);
    const COLORREF h = GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF g = GetSysColor(COLOR_GRAYTEXT);
    const COLORREF mt = GetSysColor(COLOR_MENUTEXT);

    const auto blend = SECBlendColors;
    const auto contrast = SECEnsureContrast;
    // The base background: most line and text colours below are adjusted for contrast against it,
    // so it has to come first.
    const COLORREF b0 = blend(w, f, 165);
    const COLORREF b15 = blend(f, w, 143);
    const COLORREF c5 = contrast(blend(h, w, 30), b0, 50);
    const COLORREF c6 = contrast(h, b0, 100);
    const COLORREF c7 = blend(h, w, 50);
    const COLORREF c13 = contrast(c7, b0, 30);
    const COLORREF v = blend(g, w, 70);
    const COLORREF e1 = contrast(blend(s, w, 70), b0, 50);
    const COLORREF e2 = contrast(bt, b0, 180);

    // Position is the index callers pass: entry 3 is b0 and entry 30 the blend of black with c5.
    // Inserting a colour in the middle would shift every later one.
    return {b0, e1, e2, b0, b0, c5, c6, c7, h, b0, b0, contrast(blend(h, blend(f, w, 48), 7), b0, 5), h, c13,
        contrast(h, c13, 100), b15, contrast(wt, b15, 180), b15, contrast(v, b15, 80), c5, c6, contrast(mt, c5, 180),
        b15, v, c6, b0, contrast(blend(bt, s, 20), b0, 100), e1, f, e2, blend(kColorBlack, c5, 25), blend(s, w, 90),
        contrast(blend(s, w, 75), b0, 85)};
}

// Library-wide by design: every control of the library paints from the one table.
struct XPState {
    XPTable table = Derive();
    BOOL xpLook = FALSE;
};

XPState& State()
{
    // Built on the first call, so colours can be read before SECInitXPColors has run.
    static XPState state;
    return state;
}

} // namespace

// Replaces only the table; the flat-look switch keeps its value.
void SECInitXPColors() { State().table = Derive(); }

COLORREF SECGetXPColor(int index)
{
    if (index < 0 || index >= SEC_XP_COLOR_COUNT)
        return kColorWhite;
    return State().table[static_cast<std::size_t>(index)];
}

BOOL SECIsXPLookEnabled() { return State().xpLook; }

BOOL SECSetXPLookEnabled(BOOL enabled)
{
    const BOOL old = State().xpLook;
    State().xpLook = enabled;
    return old;
}

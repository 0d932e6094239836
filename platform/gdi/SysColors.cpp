/*
 * Keeps the current system colours, one solid brush per colour, and the screen size from which
 * some system metrics are derived. Colours and brushes are two parallel tables with the same
 * index, both built on first use; GdiSetSysColor writes both, so a brush handle given out earlier
 * shows the new colour. GdiResetSysColors goes through the same setter for each index.
 * GetSystemMetrics answers from constants, except for the entries computed from the size that
 * GdiSetScreenSize stores.
 */
#include "platform/gdi/SysColors.h"
#include "platform/gdi/internal/Objects.h"

#include <array>
#include <atomic>

namespace {

// The classic scheme: grey faces, navy captions.
constexpr int kColorCount = 31;
// The position in this table is the COLOR_ index, so the order matters. The unused slot at 25
// keeps hot light at 26; removing it would shift the entries after it.
constexpr COLORREF kDefaultColors[kColorCount] = {
    RGB(212, 208, 200), // scroll bar
    RGB(58, 110, 165),  // background
    RGB(10, 36, 106),   // active caption
    RGB(128, 128, 128), // inactive caption
    RGB(212, 208, 200), // menu
    RGB(255, 255, 255), // window
    RGB(0, 0, 0),       // window frame
    RGB(0, 0, 0),       // menu text
    RGB(0, 0, 0),       // window text
    RGB(255, 255, 255), // caption text
    RGB(212, 208, 200), // active border
    RGB(212, 208, 200), // inactive border
    RGB(128, 128, 128), // application workspace
    RGB(10, 36, 106),   // highlight
    RGB(255, 255, 255), // highlight text
    RGB(212, 208, 200), // button face
    RGB(128, 128, 128), // button shadow
    RGB(128, 128, 128), // grey text
    RGB(0, 0, 0),       // button text
    RGB(212, 208, 200), // inactive caption text
    RGB(255, 255, 255), // button highlight
    RGB(64, 64, 64),    // 3D dark shadow
    RGB(212, 208, 200), // 3D light
    RGB(0, 0, 0),       // info text
    RGB(255, 255, 225), // info background
    RGB(181, 181, 181), // unused slot
    RGB(0, 0, 128),     // hot light
    RGB(166, 202, 240), // gradient of the active caption
    RGB(192, 192, 192), // gradient of the inactive caption
    RGB(10, 36, 106),   // menu highlight
    RGB(212, 208, 200), // menu bar
};

// SetSysColors changes these; drawing on other threads may read them meanwhile.
struct ColorTable {
    // Atomics cannot be copied, so the entries are assigned one by one.
    ColorTable()
    {
        for (int i = 0; i < kColorCount; ++i)
            entries[static_cast<size_t>(i)] = kDefaultColors[i];
    }
    std::array<std::atomic<COLORREF>, kColorCount> entries;
};

// A local static is built on the first call, so code that runs during static initialisation can
// already use it.
std::array<std::atomic<COLORREF>, kColorCount>& colors()
{
    static ColorTable table;
    return table.entries;
}

// Stock brushes that follow their colour.
HBRUSH* brushes()
{
    // The lambda runs once and takes the colours as they are at that moment; later changes reach
    // the brushes through GdiSetSysColor. The array is not freed, so the pointer stays valid until
    // the process ends.
    static HBRUSH* made = [] {
        auto* b = new HBRUSH[kColorCount];
        for (int i = 0; i < kColorCount; ++i)
            b[i] = gdi::makeStockSolidBrush(colors()[static_cast<size_t>(i)]);
        return b;
    }();
    return made;
}

std::atomic<int> gScreenWidth{1920};
std::atomic<int> gScreenHeight{1080};

} // namespace

DWORD GetSysColor(int index)
{
    if (index < 0 || index >= kColorCount)
        return 0;
    return colors()[static_cast<size_t>(index)];
}

HBRUSH GetSysColorBrush(int index)
{
    if (index < 0 || index >= kColorCount)
        return nullptr;
    return brushes()[index];
}

bool GdiSetSysColor(int index, COLORREF color)
{
    if (index < 0 || index >= kColorCount)
        return false;
    // The mask keeps the three colour bytes and drops the top one: 0x02112233 is stored as
    // 0x112233.
    colors()[static_cast<size_t>(index)] = color & 0xFFFFFF;
    // The brush object is changed in place instead of being replaced, so handles from
    // GetSysColorBrush keep working.
    brushes()[index]->color = color & 0xFFFFFF;
    return true;
}

void GdiResetSysColors()
{
    for (int i = 0; i < kColorCount; ++i)
        GdiSetSysColor(i, kDefaultColors[i]);
}

void GdiSetScreenSize(int width, int height)
{
    // A size with a zero or negative side is ignored as a whole, and the previous one stays.
    if (width > 0 && height > 0) {
        gScreenWidth = width;
        gScreenHeight = height;
    }
}

int GetSystemMetrics(int index)
{
    const int w = gScreenWidth;
    const int h = gScreenHeight;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXTRACK: return w;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXTRACK: return h;
    case SM_CXFULLSCREEN: return w;
    // At the default height of 1080 this gives 1032, and SM_CYMAXIMIZED below gives 1058.
    case SM_CYFULLSCREEN: return h - 18 - 30;
    case SM_CXMAXIMIZED: return w + 8;
    case SM_CYMAXIMIZED: return h - 30 + 8;
    // The virtual screen is the one screen: origin 0, 0 and the same size as SM_CXSCREEN and
    // SM_CYSCREEN.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 19;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return 18;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return 12;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
    case SM_NETWORK: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_ARRANGE: return 8;
    // Indexes without a case, such as SM_DEBUG, SM_SWAPBUTTON or SM_REMOTESESSION, end here too.
    default: return 0;
    }
}

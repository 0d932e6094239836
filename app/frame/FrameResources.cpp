#include "app/frame/FrameResources.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame/ButtonPictures.h"
#include "app/frame/CommandPrompts.h"
#include "platform/gdi/SysColors.h"
#include "platform/user/Resources.h"

namespace frameres {
namespace {

// Colour keys of the frame's picture strip, one per picture in turn.
constexpr char kInks[] = "rgbnmcy#";

struct BarPictures {
    UINT id;
    std::vector<UINT> buttons;
};

// The line styles 0..9, then the sheet materials: the commands that pass style 0..34.
std::vector<UINT> LineStyleButtons()
{
    std::vector<UINT> buttons;
    for (UINT id = 32800; id <= 32834; ++id)
        buttons.push_back(id);
    return buttons;
}

// The toolbar resources: their buttons in order, 0 a separator of the resource only.
std::vector<BarPictures> Bars()
{
    return {
        {kFileBar, {57600, 57601, 57603, 57607, 57635, 57634, 57637, 32789, 57643, 57644}},
        {kDocumentBar, {34263, 34221, 34249, 34456, 35084, 34402, 34388, 35291, 32795, 34621, 34572, 34250, 34210,
                        34203, 34884, 34398}},
        {kPropertiesBar, {34287, 34268, 34215, 34497, 34498, 34524, 34232, 34218, 32792}},
        {kViewBar, {34219, 34766, 34211, 34386, 34455, 35249, 34556, 34381, 34200, 34244, 34245, 34217, 34227, 34904,
                    34586, 34811}},
        // The four tool families first; then every entry and method, whose buttons come and go with the tools.
        {kToolKit, ToolKitButtons()},
        {kLineStyles, LineStyleButtons()},
        {kSpiralLengths, {34269, 34270, 34271, 34484, 34272}},
        {kSpiralLengthLabels, {34269, 34270, 34271, 34484, 34272}},
        {kSpiralLengthShown, {34886, 34887, 34888, 34889, 34891, 34892, 34893, 34894}},
    };
}

// A toolbar resource of square cells: the button list only; its picture strip comes from AddStrip.
std::string Toolbar(UINT id, const std::vector<UINT>& buttons, int cell)
{
    std::string script = std::to_string(id) + " TOOLBAR " + std::to_string(cell) + ", " + std::to_string(cell) +
                         "\nBEGIN\n";
    for (UINT button : buttons)
        script += button == 0 ? "    SEPARATOR\n" : "    BUTTON " + std::to_string(button) + "\n";
    return script + "END\n";
}

bool AddStrip(UINT id, const std::vector<UINT>& buttons, bool large)
{
    const int cell = large ? kLargePicture : kSmallPicture;
    int count = 0;
    for (UINT button : buttons)
        count += button != 0 ? 1 : 0;
    const uint32_t face = static_cast<uint32_t>(::GetSysColor(COLOR_BTNFACE));
    // COLORREF keeps red in the low byte; the strip wants 0xRRGGBB.
    const uint32_t rgb = (face & 0xFFu) << 16 | (face & 0xFF00u) | (face >> 16 & 0xFFu);
    return count > 0 && user::AddBitmapResource(id, count * cell, cell, PictureStrip(buttons, large, rgb));
}

// A status-bar picture of 16 x 15: a frame with a letter-like bar pattern given by bits.
std::string Picture(UINT id, unsigned pattern, char ink)
{
    std::string script = std::to_string(id) + " BITMAP 16, 15\nBEGIN\n";
    for (int y = 0; y < 15; ++y) {
        std::string row;
        for (int x = 0; x < 16; ++x) {
            const bool edge = x == 0 || x == 15 || y == 0 || y == 14;
            const bool on = ((pattern >> ((y / 3) * 4 + (x / 4))) & 1) != 0;
            row += edge ? '+' : on ? ink : '-';
        }
        script += "    \"" + row + "\"\n";
    }
    return script + "END\n";
}

// The frame's picture strip: each picture a diamond in its own ink on the mask colour (key 'k').
std::string ImageStrip()
{
    constexpr int kWidth = 16, kHeight = 17;
    std::string script = std::to_string(kFrameImages) + " BITMAP " + std::to_string(kFrameImageCount * kWidth) + ", " +
                         std::to_string(kHeight) + "\nBEGIN\n    COLOR \"k\", 0xC8FEFE\n";
    for (int y = 0; y < kHeight; ++y) {
        std::string row;
        for (int i = 0; i < kFrameImageCount; ++i) {
            const char ink = kInks[i % (sizeof(kInks) - 1)];
            for (int x = 0; x < kWidth; ++x) {
                const int reach = std::abs(x - 7) + std::abs(y - 8);
                row += reach <= 2 + i % 5 ? ink : 'k';
            }
        }
        script += "    \"" + row + "\"\n";
    }
    return script + "END\n";
}

std::string Script()
{
    std::string s;
    for (const BarPictures& bar : Bars()) {
        s += Toolbar(bar.id, bar.buttons, kSmallPicture);
        s += Toolbar(LargeOf(bar.id), bar.buttons, kLargePicture);
    }
    s += Picture(kIndicator2D, 0x0F99F, 'b');
    s += Picture(kIndicator3D, 0x0F6F6, 'r');
    for (UINT i = 0; i < 6; ++i)
        s += Picture(kFirstOrientation + i, 0x01111u << i, i % 3 == 2 ? 'g' : 'n');
    s += ImageStrip();
    s += R"(
STRINGTABLE
BEGIN
    201 "Commands"
    3601 "File"
    3602 "Properties"
    3603 "Document"
    3613 "Diagnostics"
    5176 "Tool Kit"
    5179 "Spiral length"
    5182 "Snapshots"
    5183 "Animations"
    5184 "Library Bar"
    5185 "Data"
    5186 "Line styles"
    5588 "&Customize"
    5247 "<Multiple>"
    5248 "objects"
    5585 "View"
    5601 "User tools"
    5677 "Info Bar"
    35197 "Orientation"
END
)";
    return s;
}

} // namespace

bool LoadFrameResources()
{
    static const bool loaded = [] {
        RegisterCommandPrompts();
        bool ok = user::LoadResourceScript(Script());
        for (const BarPictures& bar : Bars())
            ok = AddStrip(bar.id, bar.buttons, false) && AddStrip(LargeOf(bar.id), bar.buttons, true) && ok;
        return ok;
    }();
    return loaded;
}

std::vector<UINT> BarButtons(UINT toolbar)
{
    for (BarPictures& bar : Bars()) {
        if (bar.id == toolbar)
            return std::move(bar.buttons);
    }
    return {};
}

std::vector<UINT> ToolKitButtons()
{
    std::vector<UINT> buttons;
    for (size_t i = 0; i < kButtonPictureCount; ++i) {
        const UINT id = kButtonPictures[i].commandId;
        if (id >= kFirstToolCommand && id <= kLastToolCommand)
            buttons.push_back(id);
    }
    return buttons;
}

} // namespace frameres

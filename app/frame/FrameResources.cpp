#include "app/frame/FrameResources.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/user/Resources.h"

namespace frameres {
namespace {

constexpr int kCell = 16;
constexpr int kCellHeight = 15;
// Picture colour keys of the resource script, one per button in turn.
constexpr char kInks[] = "rgbnmcy#";

// A toolbar resource and its button strip: each button gets a framed square in its own colour with
// a mark at a place of its own, so that neighbouring buttons never look alike.
std::string Toolbar(UINT id, const std::vector<UINT>& buttons)
{
    std::string script = std::to_string(id) + " TOOLBAR " + std::to_string(kCell) + ", " + std::to_string(kCellHeight) +
                         "\nBEGIN\n";
    int images = 0;
    for (UINT button : buttons) {
        script += button == 0 ? "    SEPARATOR\n" : "    BUTTON " + std::to_string(button) + "\n";
        images += button != 0 ? 1 : 0;
    }
    script += "END\n" + std::to_string(id) + " BITMAP " + std::to_string(images * kCell) + ", " +
              std::to_string(kCellHeight) + "\nBEGIN\n";
    for (int y = 0; y < kCellHeight; ++y) {
        std::string row;
        for (int i = 0; i < images; ++i) {
            const char ink = kInks[i % (sizeof(kInks) - 1)];
            const int mark = 4 + (i * 3) % 7;
            for (int x = 0; x < kCell; ++x) {
                const bool frame = x == 1 || x == kCell - 2 || y == 1 || y == kCellHeight - 2;
                const bool inside = x > 1 && x < kCell - 2 && y > 1 && y < kCellHeight - 2;
                const bool dot = inside && (x == mark || y == mark);
                row += frame ? ink : dot ? '#' : inside ? 'o' : '-';
            }
        }
        script += "    \"" + row + "\"\n";
    }
    return script + "END\n";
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
    s += Toolbar(kFileBar, {57600, 57601, 57603, 57607, 57635, 57634, 57637, 32789, 57643, 57644});
    s += Toolbar(kDocumentBar, {34263, 34221, 34249, 34456, 35084, 34402, 34388, 35291, 32795, 34621, 34572, 34250,
                                34210, 34203, 34884, 34398});
    s += Toolbar(kPropertiesBar, {34287, 34268, 34215, 34497, 34498, 34524, 34232, 34218, 32792});
    s += Toolbar(kViewBar, {34219, 34766, 34211, 34386, 34455, 35249, 34556, 34381, 34200, 34244, 34245, 34217, 34227,
                            34904, 34586, 34811});
    // The four tool families first; the methods' buttons follow.
    s += Toolbar(kToolKit, {33000, 33001, 33002, 33003, 34000, 33013, 33020, 33021, 33022, 33023});
    s += Toolbar(kLineStyles, {34600, 34601, 34602, 34603, 34604, 34605});
    s += Toolbar(kSpiralLengths, {34610, 34611, 34612, 34613});
    s += Toolbar(kSpiralLengthLabels, {34610, 34611, 34612, 34613});
    s += Picture(kIndicator2D, 0x0F99F, 'b');
    s += Picture(kIndicator3D, 0x0F6F6, 'r');
    for (UINT i = 0; i < 6; ++i)
        s += Picture(kFirstOrientation + i, 0x01111u << i, i % 3 == 2 ? 'g' : 'n');
    s += ImageStrip();
    s += R"(
STRINGTABLE
BEGIN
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
    static const bool loaded = user::LoadResourceScript(Script());
    return loaded;
}

} // namespace frameres

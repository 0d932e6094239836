// Arbitrary bytes as a water, fractal plant, tunnel opening, text, light, image, grid or sprite record
// (file records at the version byte 1 picks, or state records), as a plant's rule grown a few levels
// deep, or as a text laid out in 3D lines: a failure must be the archive's or a refused state, and growth and layout
// must end within their limits.

#include "scenery/fuzz/RecordReading.h"
#include "scenery/grid/WZGrid.h"
#include "scenery/image/WZImage.h"
#include "scenery/light/WZLight.h"
#include "scenery/plant/WZRuleFractal.h"
#include "scenery/sprite/WZSprite.h"
#include "scenery/text/TextLayout.h"
#include "scenery/text/WZText.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "scenery/water/WZWater.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using qvx::fuzz::ReadRecord;

constexpr int kVersions[] = {70, 78, 79, 86, 87, 119, 191, 200, 210, 211, 214, 215, 225, 229, 231, 231};
// Lights changed their settings' form at 136.
constexpr int kLightVersions[] = {36, 119, 135, 136, 191, 231};

// The rule is the bytes themselves; small limits keep each run short.
void GrowRule(const std::uint8_t* data, std::size_t size, int depth)
{
    WZRuleFractal plant;
    plant.mStart = WZVector3(-1.0, 1.0, 0.0);
    plant.mEnd = WZVector3(1.0, -1.0, 0.0);
    plant.mRule = CString(std::string(reinterpret_cast<const char*>(data), size).c_str());
    plant.Grow(depth, PlantGrowthLimits{20000, 200000, 4096});
    plant.RegrowAndFit();
}

// The first bytes pick the box width and one glyph's width; the rest is the text.
void LayOut(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    double advances[256];
    for (double& a : advances)
        a = 0.01;
    advances[data[1]] = 0.5;
    const double box = data[0] / 64.0;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto lines = qvx::text::LayoutLines(text, advances, box, 0.0254);
    std::size_t laidOut = 0;
    for (const std::string& line : lines)
        laidOut += line.size();
    if (laidOut > qvx::text::kMaxLayoutBytes)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Bit 6 of the first byte picks the text's record and layout; the others stay as they were.
    if ((data[0] & 0x40) != 0) {
        const int version = kVersions[data[1] % 16];
        if ((data[0] & 0x01) != 0)
            LayOut(data + 2, size - 2);
        else
            ReadRecord<WZText>(data + 2, size - 2, (data[0] & 0x80) != 0, version);
        return 0;
    }
    // Bit 5 picks a light, an image, a grid or a sprite by the two lowest bits.
    if ((data[0] & 0x20) != 0) {
        const bool state = (data[0] & 0x80) != 0;
        const int version = kVersions[data[1] % 16];
        switch (data[0] & 0x03) {
        case 1: ReadRecord<WZImage>(data + 2, size - 2, state, version); break;
        case 2: ReadRecord<WZGrid>(data + 2, size - 2, state, version); break;
        case 3: ReadRecord<WZSprite>(data + 2, size - 2, state, version); break;
        default: ReadRecord<WZLight>(data + 2, size - 2, state, kLightVersions[data[1] % 6]); break;
        }
        return 0;
    }
    const int what = data[0] % 7;
    const int version = kVersions[data[1] % 16];
    const bool state = (data[0] & 0x80) != 0;
    data += 2;
    size -= 2;
    switch (what) {
    case 0: ReadRecord<WZWater>(data, size, state, version); break;
    case 1: ReadRecord<WZRuleFractal>(data, size, state, version); break;
    case 2: ReadRecord<WZTunnelOpening>(data, size, state, version); break;
    default: GrowRule(data, size, what - 3); break;
    }
    return 0;
}

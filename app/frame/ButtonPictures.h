#pragma once
// The pictures of the toolbar and Tool Kit buttons, drawn for this program: icons/*.svg, rendered by
// the build in a small and a large size. Pixels are 0xAARRGGBB, top row first.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Types.h"

namespace frameres {

constexpr int kSmallPicture = 16;
constexpr int kLargePicture = 24;

struct ButtonPicture {
    UINT commandId;
    const uint32_t* small;
    const uint32_t* large;
};

extern const ButtonPicture kButtonPictures[];
extern const size_t kButtonPictureCount;

// The picture of a command; null when it has none.
const ButtonPicture* FindButtonPicture(UINT commandId);
// The pictures of the buttons (0, a separator, takes no room) side by side in the small or the large size,
// laid on the face colour (0xRRGGBB); a button without a picture shows the bare face.
std::vector<uint32_t> PictureStrip(const std::vector<UINT>& buttons, bool large, uint32_t face);

} // namespace frameres

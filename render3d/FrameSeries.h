#pragma once
// Numbered frame pictures of a 3D recording: folder and prefix, five digits, the picture's extension.

#include <string>

namespace qvx::view3d {

// The number the next frame of a series takes: one past the highest frame file already there,
// found digit by digit from the left; 0 when there is none. Folders are not frames.
int NextFrameNumber(const std::string& folderAndPrefix, const std::string& extension);

} // namespace qvx::view3d

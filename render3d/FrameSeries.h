#pragma once
// Numbered frame pictures of a 3D recording: folder and prefix, five digits, the picture's extension.

#include <string>

namespace qvx::view3d {

// The number the next frame of a series takes: one past the highest frame file already there,
// found digit by digit from the left; 0 when there is none. Folders are not frames.
int NextFrameNumber(const std::string& folderAndPrefix, const std::string& extension);

// Clears the frames of a series before it is recorded anew: the regular files of the folder named
// prefix + five digits + ".bmp" or ".jpg", and nothing else (no link, no other name, no subfolder).
// The number of files deleted.
int DeleteFrameFiles(const std::string& folderAndPrefix);

} // namespace qvx::view3d

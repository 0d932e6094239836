#pragma once
// Helpers for the picture tests: temporary folders, ImageMagick as the outside reader and
// writer, and pictures turned into plain top-down RGB bytes.

#include "testsupport/TempFolder.h"
#include "uikit/images/SECImage.h"

#include <string>
#include <vector>

using TempDir = qvx::test::TempFolder;

// Runs a program with an argument vector (no shell); its standard output goes to `stdoutPath`
// when given. Returns the exit status.
int RunProgram(const std::vector<std::string>& argv, const std::string& stdoutPath = {});

bool HaveImageMagick();

// ImageMagick's reading of a file: size and top-down RGB bytes.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
};
bool ReadWithImageMagick(const std::string& path, RgbPicture& out);

// Our picture as top-down RGB bytes.
RgbPicture ToRgb(const SECImage& image);

std::vector<BYTE> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<BYTE>& data);

// Largest difference of any component (pictures of different size give 256).
int MaxDifference(const RgbPicture& a, const RgbPicture& b);

// The image written to memory; a failed write fails the test.
std::vector<BYTE> SaveAs(SECImage& image);

// An 8-bit picture of `colours` entries filled with a pattern, or a 24-bit one for colours 0.
void MakePattern(SECImage& image, int width, int height, int bitCount);

#pragma once
// Windows bitmap files (".bmp", ".dib"): the picture's own layout, moved between a file and memory.

#include "uikit/images/SECImage.h"

class SECDib : public SECImage {
    DECLARE_SERIAL(SECDib)
public:
    BOOL ReadImageData(const BYTE* data, std::size_t size) override;
    BOOL WriteImageData(std::vector<BYTE>& out) override;
    // The rows go to the file as they are held, without a second copy of the picture in memory.
    BOOL WriteImageFile(qvx::AtomicFile& file) override;
};

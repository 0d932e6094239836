#pragma once
// JPEG pictures through libjpeg. Pixels are exchanged blue-green-red, the picture's own order.

#include "uikit/images/SECImage.h"

class SECJpeg : public SECImage {
    DECLARE_SERIAL(SECJpeg)
public:
    SECJpeg();
    BOOL ReadImageData(const BYTE* data, std::size_t size) override;
    BOOL WriteImageData(std::vector<BYTE>& out) override;

    std::size_t mBitsSize = 0;
    // Set when the screen is a palette device: the reader asks the codec for 256 colours.
    BOOL mQuantize = FALSE;
};

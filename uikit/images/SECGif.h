#pragma once
// GIF pictures: the first image of a file is read into an 8-bit picture; 1-, 4- and 8-bit
// pictures are written as single-image GIF89a files.

#include "uikit/images/SECImage.h"

class SECGif : public SECImage {
    DECLARE_SERIAL(SECGif)
public:
    BOOL ReadImageData(const BYTE* data, std::size_t size) override;
    BOOL WriteImageData(std::vector<BYTE>& out) override;

    BOOL mInterlace = FALSE;
    BYTE mSignature[6] = {};
    WORD mScreenWidth = 0;
    WORD mScreenHeight = 0;
    BYTE mScreenFlags = 0;
    BYTE mBackground = 0;
    BYTE mAspect = 0;
    WORD mImageLeft = 0;
    WORD mImageTop = 0;
    WORD mImageWidth = 0;
    WORD mImageHeight = 0;
    BYTE mImageFlags = 0;
    BOOL mUseTransparency = FALSE;
    BOOL mHasTransparency = FALSE;
    BYTE mTransparentIndex = 0;
    BYTE mTransparentColour[3] = {255, 255, 255};

private:
    BOOL ReadExtension(dib::ByteReader& in);
};

#pragma once
// PCX pictures: run-length encoded files of 1 bit in one to four planes or 8 bits in one plane
// are read into 8-bit pictures; 1-, 4- and 8-bit pictures are written as 8-bit files with a
// 256-colour palette at the end.

#include "uikit/images/SECImage.h"

class SECPcx : public SECImage {
    DECLARE_SERIAL(SECPcx)
public:
    BOOL ReadImageData(const BYTE* data, std::size_t size) override;
    BOOL WriteImageData(std::vector<BYTE>& out) override;

    // The 128-byte file header, field by field.
    BYTE mManufacturer = 0;
    BYTE mVersion = 0;
    BYTE mEncoding = 0;
    BYTE mBitsPerPixel = 0;
    WORD mXMin = 0, mYMin = 0, mXMax = 0, mYMax = 0;
    WORD mHRes = 0, mVRes = 0;
    BYTE mEgaPalette[48] = {};
    BYTE mReserved = 0;
    BYTE mPlanes = 0;
    WORD mBytesPerLine = 0;
    WORD mPaletteInfo = 0;
    WORD mHScreenSize = 0, mVScreenSize = 0;

private:
    // The colours of a 1-bit single-plane picture.
    void SetMonochromeColours();
};

/*
 * Takes a font's face name, weight and slant; its lists stay unbuilt.
 */
#include "render3d/CFontData.h"

CFontData::CFontData(const CString& faceName, BYTE bold, BYTE italic)
    : mFaceName(faceName), mBold(bold), mItalic(italic)
{
}

/*
 * Reads and writes one polygon vertex in an archive, with fields that depend on the file version;
 * the normal is not stored.
 */
#include "track/polygon/WZVertex.h"

#include "objects/TransferContext.h"

#include <cmath>

IMPLEMENT_SERIAL(WZVertex, CObject, 1)

namespace {

constexpr double kHeightLimit = 999999999.9;
constexpr int kColourVersion = 37;
constexpr int kNoLegacyVersion = 109;

} // namespace

WZVertex::WZVertex(const WZColorVertex& v) : mPos(v.pos), mColor(v.colour)
{
    for (int i = 0; i < 3; ++i)
        mNormal[i] = v.normal[i];
}

void WZVertex::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << mPos.x << mPos.y << mPos.z << static_cast<int>(mColor);
        return;
    }
    ar >> mPos.x >> mPos.y >> mPos.z;
    // The negated test also catches NaN, for which <= is false.
    if (!(std::fabs(mPos.z) <= kHeightLimit))
        mPos.z = 0.0;
    const int version = qvx::FileVersionOf(ar);
    if (version < kColourVersion)
        return;
    int colour = 0;
    ar >> colour;
    mColor = static_cast<COLORREF>(colour);
    // Versions 37 to 108 carry this extra short after the colour.
    if (version < kNoLegacyVersion)
        ar >> mLegacy;
}

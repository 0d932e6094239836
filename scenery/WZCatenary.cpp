#include "scenery/WZCatenary.h"

#include "platform/core/CArchive.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(WZCatenary, CObject, 1)

void WZCatenary::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (double v : mValues)
            ar << v;
        for (int n : mCounts)
            ar << n;
        return;
    }
    WZCatenary read;
    for (double& v : read.mValues)
        ar >> v;
    for (int& n : read.mCounts)
        ar >> n;
    std::copy(std::begin(read.mValues), std::end(read.mValues), mValues);
    std::copy(std::begin(read.mCounts), std::end(read.mCounts), mCounts);
}

// Bit for bit, so that a NaN read from a file still counts as kept.
bool WZCatenary::operator==(const WZCatenary& other) const
{
    return std::memcmp(mValues, other.mValues, sizeof mValues) == 0 &&
           std::memcmp(mCounts, other.mCounts, sizeof mCounts) == 0;
}

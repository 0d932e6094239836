/*
 * Gives a terrain height a colour by blending between colour stops. A height is scaled to a
 * position from -1 to 1 around the base height, and the two stops on either side of it are mixed.
 * The lookup walks the stops once from the front, so it relies on their values being ascending and
 * distinct, which the editing methods maintain.
 */
#include "terrain/mesh/MeshColouring.h"

#include <algorithm>
#include <cmath>

namespace {

int MixChannel(COLORREF low, COLORREF high, int shift, double f)
{
    const double a = ((low >> shift) & 0xFF) / 255.0;
    const double b = ((high >> shift) & 0xFF) / 255.0;
    return static_cast<int>(std::lround((a + (b - a) * f) * 255.0));
}

COLORREF Mix(const WZColorPt& low, const WZColorPt& high, double t)
{
    const double span = high.value - low.value;
    // Halfway between the default stops at 0 and 1, f is 0.5: red becomes 144 and blue 103.
    const double f = span > 0.0 ? (t - low.value) / span : 0.0;
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        result |= static_cast<COLORREF>(std::clamp(MixChannel(low.colour, high.colour, shift, f), 0, 255)) << shift;
    return result;
}

}  // namespace

MeshColouring::MeshColouring()
    : mStops{{RGB(29, 88, 22), -1.0}, {RGB(47, 140, 36), 0.0}, {RGB(241, 219, 170), 1.0}}
{
}

COLORREF MeshColouring::ColorForElevation(double z) const
{
    if (mStops.empty())
        return 0;
    const COLORREF first = mStops.front().colour & 0xFFFFFF;
    const COLORREF last = mStops.back().colour & 0xFFFFFF;
    if (z < mBaseHeight - mColorRange)
        return first;
    if (z > mBaseHeight + mColorRange)
        return last;
    // A range of 0 (or one that is no number) leaves only the base height itself: its stop value is 0.
    const double t = mColorRange > 0.0 ? (z - mBaseHeight) / mColorRange : 0.0;
    // A height that is no number passes both comparisons above and ends here with the first
    // colour.
    if (!std::isfinite(t) || t < mStops.front().value)
        return first;
    for (std::size_t i = 0; i < mStops.size(); ++i) {
        if (mStops[i].value == t)
            return mStops[i].colour & 0xFFFFFF;
        // Here t is above stop i, since smaller values have already returned, so the two stops
        // enclose it.
        if (i + 1 < mStops.size() && t < mStops[i + 1].value)
            return Mix(mStops[i], mStops[i + 1], t);
    }
    return last;
}

WZColorPt* MeshColouring::AddColorStop(COLORREF colour, double value)
{
    if (mStops.empty() && !(value >= -1.0 && value <= 1.0))
        return nullptr;
    // Beyond either end no stop is added and the colour is ignored; the caller gets the existing
    // end stop.
    if (value < -1.0 || std::isnan(value))
        return mStops.empty() ? nullptr : &mStops.front();
    if (value > 1.0)
        return &mStops.back();
    const auto at = std::find_if(mStops.begin(), mStops.end(), [value](const WZColorPt& s) { return s.value >= value; });
    if (at != mStops.end() && at->value == value) {
        at->colour = colour;
        return &*at;
    }
    // Inserting before the first larger value keeps the order. The returned pointer holds only
    // until the stops next change.
    return &*mStops.insert(at, WZColorPt{colour, value});
}

void MeshColouring::SetStops(const std::vector<WZColorPt>& stops)
{
    mStops.clear();
    for (const WZColorPt& s : stops) {
        // NaN has no place in an ordering, so it must go before the sort. The stable sort then
        // lets the first given of equal values survive.
        if (std::isfinite(s.value))
            mStops.push_back(s);
    }
    std::stable_sort(mStops.begin(), mStops.end(), [](const WZColorPt& a, const WZColorPt& b) { return a.value < b.value; });
    mStops.erase(std::unique(mStops.begin(), mStops.end(),
                             [](const WZColorPt& a, const WZColorPt& b) { return a.value == b.value; }),
                 mStops.end());
}

bool MeshColouring::SetStop(std::size_t i, const WZColorPt& stop)
{
    if (i >= mStops.size())
        return false;
    const bool end = i == 0 || i + 1 == mStops.size();
    if (end) {
        // End stops keep their value, and the call still succeeds.
        mStops[i].colour = stop.colour;
        return true;
    }
    if (!(stop.value > mStops[i - 1].value && stop.value < mStops[i + 1].value))
        return false;
    mStops[i] = stop;
    return true;
}

bool MeshColouring::RemoveStop(std::size_t i)
{
    if (i == 0 || i + 1 >= mStops.size())
        return false;
    mStops.erase(mStops.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

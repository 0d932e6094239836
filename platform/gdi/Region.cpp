/*
 * Represents a pixel area as horizontal bands ordered from top to bottom, each holding a flat,
 * sorted list of x edges taken in left/right pairs. Rectangles, bands and spans are half-open, so
 * right and bottom edges lie outside. Boolean combination cuts both operands into slabs at every
 * band edge, merges the x lists of each slab and hands the result to pushBand, which keeps the
 * band list compact. Queries walk the same bands and depend on their order.
 */
#include "platform/gdi/internal/Region.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace gdi {

namespace {

// Combines two interval lists by a boolean rule on (inside a, inside b).
std::vector<int> combineIntervals(const std::vector<int>& a, const std::vector<int>& b, int mode)
{
    // Sweeps both sorted edge lists left to right, flipping an inside flag at each edge and
    // emitting x only when the combined result changes. With a = {0,10} and b = {5,15}, RGN_AND
    // gives {5,10} and RGN_DIFF gives {0,5}.
    std::vector<int> out;
    size_t i = 0;
    size_t j = 0;
    bool inA = false;
    bool inB = false;
    bool inOut = false;
    while (i < a.size() || j < b.size()) {
        int x;
        if (j >= b.size() || (i < a.size() && a[i] <= b[j]))
            x = a[i];
        else
            x = b[j];
        // Consume every edge at x from both lists before evaluating the rule, so coincident edges
        // act as one step: RGN_OR of {0,5} and {5,9} yields {0,9} with no break at 5.
        while (i < a.size() && a[i] == x) {
            inA = !inA;
            ++i;
        }
        while (j < b.size() && b[j] == x) {
            inB = !inB;
            ++j;
        }
        bool now = false;
        switch (mode) {
        case RGN_AND: now = inA && inB; break;
        case RGN_OR: now = inA || inB; break;
        case RGN_XOR: now = inA != inB; break;
        case RGN_DIFF: now = inA && !inB; break;
        default: now = inA; break;
        }
        if (now != inOut) {
            if (!out.empty() && out.back() == x)
                out.pop_back();
            else
                out.push_back(x);
            inOut = now;
        }
    }
    return out;
}

} // namespace

namespace {

constexpr int64_t kLimit = int64_t(1) << 30;

// Takes 64-bit input so that callers can add two ints first and saturate the sum without int
// overflow.
int clampToLimit(int64_t v) { return static_cast<int>(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v)); }

} // namespace

Region Region::fromRect(int left, int top, int right, int bottom)
{
    left = clampToLimit(left);
    top = clampToLimit(top);
    right = clampToLimit(right);
    bottom = clampToLimit(bottom);
    Region r;
    // Reversed corners are accepted and reordered; a rectangle with zero width or height yields a
    // region with no bands.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (left < right && top < bottom)
        r.bands_.push_back(Band{top, bottom, {left, right}});
    return r;
}

void Region::pushBand(int y0, int y1, std::vector<int> xs)
{
    if (xs.empty() || y0 >= y1)
        return;
    // A band that touches the previous one and has identical edges extends it instead of adding
    // another. Rows 5 and 6 with the same xs become one band 5..7. Callers must add bands from top
    // to bottom.
    if (!bands_.empty() && bands_.back().y1 == y0 && bands_.back().xs == xs) {
        bands_.back().y1 = y1;
        return;
    }
    bands_.push_back(Band{y0, y1, std::move(xs)});
}

void Region::appendRow(int y, const std::vector<int>& xs) { pushBand(y, y + 1, xs); }

Region Region::combine(const Region& a, const Region& b, int mode)
{
    if (mode == RGN_COPY)
        return a;
    std::vector<int> ys;
    ys.reserve((a.bands_.size() + b.bands_.size()) * 2);
    for (const Band& band : a.bands_) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    for (const Band& band : b.bands_) {
        ys.push_back(band.y0);
        ys.push_back(band.y1);
    }
    // Sorted unique edges delimit slabs in which neither operand changes vertically. Bands 0..10
    // and 5..15 give slabs 0..5, 5..10 and 10..15.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    Region out;
    size_t ia = 0;
    size_t ib = 0;
    static const std::vector<int> none;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        const int y0 = ys[k];
        const int y1 = ys[k + 1];
        // Slabs only move downward, so each index advances and never rewinds. If the band reached
        // starts below y0, the slab falls in a gap and that operand contributes no edges.
        while (ia < a.bands_.size() && a.bands_[ia].y1 <= y0)
            ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].y1 <= y0)
            ++ib;
        const std::vector<int>& xa = (ia < a.bands_.size() && a.bands_[ia].y0 <= y0) ? a.bands_[ia].xs : none;
        const std::vector<int>& xb = (ib < b.bands_.size() && b.bands_[ib].y0 <= y0) ? b.bands_[ib].xs : none;
        out.pushBand(y0, y1, combineIntervals(xa, xb, mode));
    }
    return out;
}

RECT Region::bounds() const
{
    if (bands_.empty())
        return RECT{0, 0, 0, 0};
    // Band order gives top and bottom directly, but left and right need a scan. Taking front and
    // back relies on stored edge lists never being empty.
    RECT r{INT_MAX, bands_.front().y0, INT_MIN, bands_.back().y1};
    for (const Band& b : bands_) {
        r.left = std::min(r.left, b.xs.front());
        r.right = std::max(r.right, b.xs.back());
    }
    return r;
}

int Region::kind() const
{
    if (bands_.empty())
        return NULLREGION;
    return isRect() ? SIMPLEREGION : COMPLEXREGION;
}

const Region::Band* Region::bandAt(int y, size_t* hint) const
{
    if (bands_.empty() || y < bands_.front().y0 || y >= bands_.back().y1)
        return nullptr;
    size_t i = hint ? *hint : 0;
    // A hint at or above y's band is followed forward, which is cheap for increasing y; one that
    // is past the end or starts below y triggers a binary search for the first band ending after
    // y.
    if (i >= bands_.size() || bands_[i].y0 > y) {
        auto it = std::upper_bound(bands_.begin(), bands_.end(), y,
                                   [](int v, const Band& b) { return v < b.y1; });
        i = static_cast<size_t>(it - bands_.begin());
    } else {
        while (i < bands_.size() && bands_[i].y1 <= y)
            ++i;
    }
    if (hint)
        *hint = i;
    // The index may name the next band below a gap, so y can still be uncovered.
    if (i >= bands_.size() || bands_[i].y0 > y)
        return nullptr;
    return &bands_[i];
}

bool Region::contains(int x, int y) const
{
    const Band* b = bandAt(y);
    if (!b)
        return false;
    for (size_t k = 0; k + 1 < b->xs.size(); k += 2) {
        // Spans are sorted, so an x left of this span lies in a gap. With {0,10,20,30}, x = 10
        // fails the first span and returns false here on the second.
        if (x < b->xs[k])
            return false;
        if (x < b->xs[k + 1])
            return true;
    }
    return false;
}

bool Region::intersects(const RECT& r) const
{
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    for (const Band& b : bands_) {
        if (b.y1 <= r.top || b.y0 >= r.bottom)
            continue;
        // Strict comparisons mean that merely touching edges do not count as overlap.
        for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
            if (b.xs[k] < r.right && b.xs[k + 1] > r.left)
                return true;
    }
    return false;
}

void Region::offset(int dx, int dy)
{
    for (Band& b : bands_) {
        b.y0 = clampToLimit(int64_t(b.y0) + dy);
        b.y1 = clampToLimit(int64_t(b.y1) + dy);
        for (int& x : b.xs)
            x = clampToLimit(int64_t(x) + dx);
    }
}

bool Region::operator==(const Region& o) const
{
    // Compares the stored bands directly, relying on pushBand's merging so that the same area
    // built in different steps has the same band list.
    if (bands_.size() != o.bands_.size())
        return false;
    for (size_t i = 0; i < bands_.size(); ++i)
        if (bands_[i].y0 != o.bands_[i].y0 || bands_[i].y1 != o.bands_[i].y1 || bands_[i].xs != o.bands_[i].xs)
            return false;
    return true;
}

std::vector<RECT> Region::rects() const
{
    std::vector<RECT> out;
    // Emits one rectangle per span, ordered top to bottom and then left to right.
    for (const Band& b : bands_)
        for (size_t k = 0; k + 1 < b.xs.size(); k += 2)
            out.push_back(RECT{b.xs[k], b.y0, b.xs[k + 1], b.y1});
    return out;
}

} // namespace gdi

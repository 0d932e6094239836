#pragma once
// Regions as y-x bands of half-open intervals, the form clipping and hit tests need.

#include "platform/gdi/GdiTypes.h"

#include <vector>

namespace gdi {

class Region {
public:
    struct Band {
        int y0;
        int y1;
        std::vector<int> xs; // sorted pairs [x0, x1)
    };

    Region() = default;
    static Region fromRect(int left, int top, int right, int bottom);
    static Region fromRect(const RECT& r) { return fromRect(r.left, r.top, r.right, r.bottom); }

    // Appends one scanline of spans; rows must come in increasing y.
    void appendRow(int y, const std::vector<int>& xs);

    static Region combine(const Region& a, const Region& b, int mode);

    bool empty() const { return bands_.empty(); }
    bool isRect() const { return bands_.size() == 1 && bands_[0].xs.size() == 2; }
    RECT bounds() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    bool contains(int x, int y) const;
    bool intersects(const RECT& r) const;
    void offset(int dx, int dy);
    bool operator==(const Region& o) const;
    const std::vector<Band>& bands() const { return bands_; }
    // The band holding row y, or null; hint speeds up walks in increasing y.
    const Band* bandAt(int y, size_t* hint = nullptr) const;
    std::vector<RECT> rects() const;

private:
    void pushBand(int y0, int y1, std::vector<int> xs);
    std::vector<Band> bands_;
};

} // namespace gdi

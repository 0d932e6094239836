// The handles a DWG file is written with. DWG readers hold handles up to kDwgKitHandleLimit; a drawing
// whose handles in use lie above it (a writer jumped its handle seed) goes out with those handles
// renumbered after the highest one below, in their order, and with the handles the save makes (from
// the drawing's seed on) after them. Every handle written passes through Map, so references stay
// consistent; the drawing keeps its own handles.
#pragma once

#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>
#include <vector>

struct DwgKitDrawing;

class DwgKitHandleRenumbering {
public:
    // Looks at the handles the drawing uses; false when they cannot be brought below the limit.
    bool Build(const DwgKitDrawing* d);
    bool Active() const { return active_; }
    // The handle written for h: h itself when nothing is renumbered or h lies below the renumbered
    // ones; null for a reference above them to nothing the drawing holds.
    DwgKitHandle Map(const DwgKitHandle& h) const;
    uint64_t MapValue(uint64_t value) const;

private:
    bool active_ = false;
    // Handles up to keep_ are written as they are; high_[i] is written as keep_ + 1 + i; from seed_ on,
    // handles are written from seedTo_ on.
    uint64_t keep_ = 0, seed_ = 0, seedTo_ = 0;
    std::vector<uint64_t> high_;
};

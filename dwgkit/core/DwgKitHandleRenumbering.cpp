/*
 * Build splits the handles a drawing uses into those low enough to stay and those that must move,
 * and Map then gives the handle to write for each. Build has to run first: Map works from the
 * ranges it stores and returns handles unchanged while they are inactive.
 */
#include "dwgkit/core/DwgKitHandleRenumbering.h"

#include "dwgkit/core/DwgKitDrawing.h"

#include <algorithm>

bool DwgKitHandleRenumbering::Build(const DwgKitDrawing* d)
{
    constexpr uint64_t kKeep = kDwgKitHandleLimit - kDwgKitHandleRoom;
    uint64_t lowTop = 0;
    high_.clear();
    auto note = [&](uint64_t v) {
        if (v > kKeep)
            high_.push_back(v);
        else
            lowTop = std::max(lowTop, v);
    };
    d->index.ForEachKey(note);
    // Records the file holds that the drawing keeps no node for.
    for (const DwgKitHandle& h : d->tableControl)
        note(h.Value());
    for (const DwgKitHandle* h : {&d->mlineStyleDict, &d->groupDict, &d->namedObjectDict, &d->modelSpaceBlock,
                                  &d->paperSpaceBlock, &d->byblockLinetype, &d->bylayerLinetype, &d->modelBlockEntity,
                                  &d->modelEndblkEntity, &d->paperBlockEntity, &d->paperEndblkEntity})
        note(h->Value());
    std::sort(high_.begin(), high_.end());
    high_.erase(std::unique(high_.begin(), high_.end()), high_.end());
    const uint64_t seed = d->nextHandle.Value();
    active_ = !high_.empty() || seed > kKeep;
    if (!active_)
        return true;
    keep_ = lowTop;
    seed_ = std::max(seed, keep_ + 1);
    // With keep_ at 100 and two high handles, those are written as 101 and 102, and handles from
    // the seed on start at 103.
    seedTo_ = keep_ + 1 + high_.size();
    return seedTo_ <= kKeep;
}

uint64_t DwgKitHandleRenumbering::MapValue(uint64_t value) const
{
    if (!active_ || value <= keep_)
        return value;
    const auto it = std::lower_bound(high_.begin(), high_.end(), value);
    if (it != high_.end() && *it == value)
        return keep_ + 1 + static_cast<uint64_t>(it - high_.begin());
    // Testing the distance from the seed, not the sum, keeps the result within the limit and free
    // of overflow.
    if (value >= seed_ && value - seed_ <= kDwgKitHandleLimit - seedTo_)
        return seedTo_ + (value - seed_);
    return 0;
}

DwgKitHandle DwgKitHandleRenumbering::Map(const DwgKitHandle& h) const
{
    return active_ ? DwgKitHandle::FromValue(MapValue(h.Value())) : h;
}

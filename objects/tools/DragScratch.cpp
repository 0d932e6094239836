/*
 * Keeps one release function per kind in a function-local map, built on first use; a null
 * registration stays in it and is skipped.
 */
#include "objects/tools/DragScratch.h"

#include <map>

namespace qvx {

namespace {

std::map<int, ScratchRelease>& Releases()
{
    static std::map<int, ScratchRelease> releases;
    return releases;
}

} // namespace

void RegisterDragScratch(int kind, ScratchRelease release)
{
    Releases()[kind] = release;
}

void FreeDragScratchObjects()
{
    for (const auto& [kind, release] : Releases())
        if (release != nullptr)
            release();
}

} // namespace qvx

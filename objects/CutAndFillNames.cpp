/*
 * Keeps one namer in an atomic slot and asks it for names; without a namer or record the name is
 * empty.
 */
#include "objects/CutAndFillNames.h"

#include <atomic>

namespace {

std::atomic<qvx::CutAndFillNamer> sNamer{nullptr};

} // namespace

void qvx::RegisterCutAndFillNamer(CutAndFillNamer namer)
{
    sNamer.store(namer);
}

CString qvx::CutAndFillNameOf(const WZCutAndFill* record)
{
    const CutAndFillNamer namer = sNamer.load();
    return namer != nullptr && record != nullptr ? namer(record) : CString();
}

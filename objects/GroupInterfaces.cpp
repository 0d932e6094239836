/*
 * Holds one process-wide transform chain hook in an atomic, null until set, so threads may swap or
 * read it.
 */
#include "objects/GroupInterfaces.h"

#include <atomic>

namespace qvx {

namespace {
std::atomic<TransformChainHook> sTransformChainHook{nullptr};
}

void SetTransformChainHook(TransformChainHook hook)
{
    sTransformChainHook = hook;
}

TransformChainHook GetTransformChainHook()
{
    return sTransformChainHook;
}

} // namespace qvx

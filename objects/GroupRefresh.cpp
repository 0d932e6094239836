#include "objects/GroupRefresh.h"

#include <algorithm>
#include <atomic>

namespace qvx {

namespace {

constexpr int kDefaultStackDepth = 32;
constexpr int kMostNesting = 64;

std::atomic<int> stackDepth{kDefaultStackDepth};
std::atomic<bool> depthWarningShown{false};
// A nesting count belongs to the call stack that refreshes: the main thread and a calculation
// thread refresh different documents at once.
thread_local int refreshDepth = 0;

} // namespace

void SetMatrixStackDepth(int depth)
{
    stackDepth = depth > 0 ? depth : kDefaultStackDepth;
    depthWarningShown = false;
}

int RefreshDepthLimit() { return std::min(stackDepth.load(), kMostNesting); }

bool TakeDepthWarning() { return !depthWarningShown.exchange(true); }

RefreshDepthScope::RefreshDepthScope() { ++refreshDepth; }

RefreshDepthScope::~RefreshDepthScope() { --refreshDepth; }

int RefreshDepthScope::Depth() const { return refreshDepth; }

} // namespace qvx

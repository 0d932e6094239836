/*
 * Replaces the global operator new and delete so that a test can make a chosen allocation fail or
 * learn the size of the largest request. The forms of new end in Allocate, which consults
 * thread-local state that FailNthAllocation and WatchLargestAllocation set when built and switch
 * off when destroyed. The state exists once per thread, so two live objects of the same kind on
 * one thread share it, and the end of either switches off both.
 */
#include "testsupport/AllocationFailure.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define QVX_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define QVX_LEAK_CHECKS 1
#endif
#endif

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Plain values only: these are read inside operator new, before and after anything else exists.
thread_local long tTarget = 0;
thread_local long tCount = 0;
thread_local bool tFailed = false;
thread_local bool tWatching = false;
thread_local std::size_t tLargest = 0;

bool FailThisOne()
{
    // Once the failure has happened counting stops, so allocations made while the code under test
    // handles it succeed again.
    if (tTarget == 0 || tFailed)
        return false;
    // With a target of 3 the count goes to 1 and 2, which pass, and the third call reaches 3 and
    // fails.
    if (++tCount != tTarget)
        return false;
    tFailed = true;
    return true;
}

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (FailThisOne())
        return nullptr;
    // Noted before memory is asked for, so a huge request counts even when malloc then refuses it;
    // one failed on purpose has already returned and does not.
    if (tWatching && size > tLargest)
        tLargest = size;
    // malloc(0) may return null, which the callers would take for running out of memory.
    if (size == 0)
        size = 1;
    // posix_memalign requires a power of two that is a multiple of the pointer size, which small
    // alignments may not be; malloc already satisfies those.
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* p = nullptr;
    return ::posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace qvx::test {

FailNthAllocation::FailNthAllocation(long n)
{
    tCount = 0;
    // Without this reset, a failure from an earlier object would keep FailThisOne from counting
    // for this one.
    tFailed = false;
    tTarget = n;
}

// A target of 0 means disarmed; an n of 0 therefore fails nothing.
FailNthAllocation::~FailNthAllocation() { tTarget = 0; }

bool FailNthAllocation::Failed() const { return tFailed; }

WatchLargestAllocation::WatchLargestAllocation()
{
    tLargest = 0;
    tWatching = true;
}

WatchLargestAllocation::~WatchLargestAllocation() { tWatching = false; }

unsigned long WatchLargestAllocation::Largest() const { return tLargest; }

bool LeaksFound()
{
#if defined(QVX_LEAK_CHECKS)
    // The recoverable check returns to the caller instead of ending the process, and it can be
    // repeated.
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

} // namespace qvx::test

constexpr std::size_t kPlain = alignof(std::max_align_t);

void* operator new(std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, kPlain); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, std::size_t(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, std::size_t(a));
}

// Memory from malloc and from posix_memalign is both released with free, so the aligned and sized
// forms need no special handling.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

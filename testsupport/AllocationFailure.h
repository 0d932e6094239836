#pragma once
// Running out of memory on purpose: linked into a test program, operator new fails the n-th allocation
// that the arming thread makes (std::bad_alloc, or nullptr from the nothrow forms). Other threads and a
// disarmed thread allocate as usual.

namespace qvx::test {

// While it lives, the n-th allocation of this thread (1 = the next one) fails.
class FailNthAllocation {
public:
    explicit FailNthAllocation(long n);
    ~FailNthAllocation();
    FailNthAllocation(const FailNthAllocation&) = delete;
    FailNthAllocation& operator=(const FailNthAllocation&) = delete;

    // Whether the n-th allocation came, and so failed.
    bool Failed() const;
};

} // namespace qvx::test

namespace qvx::test {

// While it lives, the largest single allocation this thread makes, for readers that must take no
// more than their input justifies.
class WatchLargestAllocation {
public:
    WatchLargestAllocation();
    ~WatchLargestAllocation();
    WatchLargestAllocation(const WatchLargestAllocation&) = delete;
    WatchLargestAllocation& operator=(const WatchLargestAllocation&) = delete;

    unsigned long Largest() const;
};

// Under LeakSanitizer: whether memory is unreachable now (the report goes to stderr). Otherwise false.
bool LeaksFound();

} // namespace qvx::test

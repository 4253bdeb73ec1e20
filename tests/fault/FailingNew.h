// The test program's allocator, which can be told to run out of memory: after a given number of
// further allocations every one fails with std::bad_alloc until it is told to stop.
#pragma once

namespace k802::test {

// Allocations from now on: n succeed, then all fail. A negative n never fails.
void FailAllocationsAfter(long n);
void StopFailingAllocations();
// Whether an allocation has failed since the last FailAllocationsAfter.
bool AllocationFailed();

// Fails allocations after n for as long as it lives.
class TOutOfMemoryAfter {
public:
    explicit TOutOfMemoryAfter(long n) { FailAllocationsAfter(n); }
    ~TOutOfMemoryAfter() { StopFailingAllocations(); }
    TOutOfMemoryAfter(const TOutOfMemoryAfter&) = delete;
    TOutOfMemoryAfter& operator=(const TOutOfMemoryAfter&) = delete;
};

} // namespace k802::test

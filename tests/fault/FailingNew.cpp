/*
 * Replaces the program's global operator new and delete with malloc-based ones that share one
 * counter. FailAllocationsAfter sets the counter, and each allocation takes one unit through Take.
 * Once none are left, every allocation throws std::bad_alloc, or returns null in the nothrow
 * forms, and records the failure until StopFailingAllocations makes the counter negative.
 */
#include "FailingNew.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic: the reader and the writer of a large file allocate on several threads at once.
std::atomic<long> left{-1}; // allocations still to succeed; negative: no limit
std::atomic<bool> failed{false};

// Takes one of the allocations left; false when none is.
bool Take() {
    // With left at 2, two calls bring it to 0 and succeed, and the third sees 0 and fails. A
    // negative count skips the loop and is never decremented.
    long n = left.load();
    // On failure, compare_exchange_weak reloads n, so threads taking at once never drive the count
    // below zero.
    while (n > 0 && !left.compare_exchange_weak(n, n - 1)) {}
    if (n != 0) return true;
    failed = true;
    return false;
}

void* Allocate(std::size_t size) {
    if (!Take()) throw std::bad_alloc();
    // malloc may return null for zero bytes, which would read as running out, so at least one byte
    // is asked for.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (!Take()) throw std::bad_alloc();
    const auto a = static_cast<std::size_t>(align);
    // aligned_alloc is given a size rounded up to a multiple of the alignment: 10 bytes at
    // alignment 16 becomes 16.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

} // namespace

namespace k802::test {

void FailAllocationsAfter(long n) {
    left = n;
    failed = false;
}

void StopFailingAllocations() {
    left = -1;
}

bool AllocationFailed() {
    return failed;
}

} // namespace k802::test

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
// Every form here allocates with malloc or aligned_alloc, so free releases memory from any of
// them.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

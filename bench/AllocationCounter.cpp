/*
 * Replaces the C allocator and the global operator new with versions that add to three shared
 * counters and then call glibc's own functions. AllocationCount::now() reads those counters, so a
 * caller takes one reading before and one after the code it measures and subtracts them. Frees are
 * not counted; heapBytesInUse() asks glibc instead for what is still held.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// glibc lets a program replace malloc, calloc and realloc by defining them;
// they hand on to glibc's own.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace {
// Atomics with constant initial values, so allocations made by static constructors before main, or
// on several threads at once, are counted too.
std::atomic<long long> newCallCount{0};
std::atomic<long long> mallocCallCount{0};
std::atomic<long long> byteCount{0};

// Calls __libc_malloc rather than malloc, which would count each new as a malloc call as well. A
// request for 0 bytes adds 0 to byteCount but asks glibc for 1.
void* counted(std::size_t size) noexcept
{
    newCallCount.fetch_add(1, std::memory_order_relaxed);
    byteCount.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return __libc_malloc(size ? size : 1);
}
} // namespace

AllocationCount AllocationCount::now()
{
    return {newCallCount.load(), mallocCallCount.load(), byteCount.load()};
}

long long heapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

extern "C" void* malloc(std::size_t size)
{
    mallocCallCount.fetch_add(1, std::memory_order_relaxed);
    byteCount.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t count, std::size_t size)
{
    mallocCallCount.fetch_add(1, std::memory_order_relaxed);
    byteCount.fetch_add(static_cast<long long>(count * size), std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
    mallocCallCount.fetch_add(1, std::memory_order_relaxed);
    // Adds the whole new size, not the growth: a block grown from 100 to 150 bytes adds 150.
    byteCount.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return __libc_realloc(p, size);
}

void* operator new(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

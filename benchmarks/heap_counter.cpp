// The program's own allocator entry points, forwarding to glibc's. glibc's internal calls
// (printf, strtod) and libstdc++'s operator new go through these symbols too, so an
// allocation anywhere in a solve is counted, not only the ones in our own code.
#include "benchmarks/heap_counter.h"

#include <errno.h>
#include <stdlib.h>

#include <atomic>
#include <new>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *p, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *p);
}

namespace {

// Constant-initialised, so it is ready before the first allocation of start-up.
std::atomic<long> allocations{0};

void Count()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}

void *NewBlock(size_t size)
{
    Count();
    void *p = __libc_malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

long HeapAllocationCount()
{
    return allocations.load(std::memory_order_relaxed);
}

extern "C" {

void *malloc(size_t size) noexcept
{
    Count();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept
{
    Count();
    return __libc_calloc(count, size);
}

void *realloc(void *p, size_t size) noexcept
{
    Count();
    return __libc_realloc(p, size);
}

void free(void *p) noexcept
{
    __libc_free(p);
}

void *aligned_alloc(size_t alignment, size_t size) noexcept
{
    Count();
    return __libc_memalign(alignment, size);
}

void *memalign(size_t alignment, size_t size) noexcept
{
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, size_t alignment, size_t size) noexcept
{
    // The alignment must be a power of two and a multiple of sizeof(void *).
    if (alignment % sizeof(void *) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    Count();
    void *p = __libc_memalign(alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *result = p;
    return 0;
}

}  // extern "C"

void *operator new(size_t size)
{
    return NewBlock(size);
}

void *operator new[](size_t size)
{
    return NewBlock(size);
}

void *operator new(size_t size, const std::nothrow_t &) noexcept
{
    Count();
    return __libc_malloc(size != 0 ? size : 1);
}

void *operator new[](size_t size, const std::nothrow_t &) noexcept
{
    Count();
    return __libc_malloc(size != 0 ? size : 1);
}

void operator delete(void *p) noexcept
{
    __libc_free(p);
}

void operator delete[](void *p) noexcept
{
    __libc_free(p);
}

void operator delete(void *p, size_t) noexcept
{
    __libc_free(p);
}

void operator delete[](void *p, size_t) noexcept
{
    __libc_free(p);
}

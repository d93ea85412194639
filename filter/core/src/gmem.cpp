// The filter's allocation functions.
#include "filter/core/gmem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Wraps the C allocator with size checks that turn bad requests into null. The counted forms pass
// through bogusCount before they multiply, and size is tested first there because it is the
// divisor. For size 8 the limit is 268435455, so the largest accepted count, 268435454, asks for
// 2147483632 bytes.
bool bogusCount(long count, long size)
{
    return size < 1 || count < 0 || count >= INT32_MAX / size;
}

}  // namespace

void* gmalloc(long size)
{
    if (size <= 0)
        return nullptr;
    return std::malloc(static_cast<size_t>(size));
}

void* gmallocn(long count, long size)
{
    if (count == 0 || bogusCount(count, size))
        return nullptr;
    return gmalloc(count * size);
}

void* grealloc(void* p, long size)
{
    // Freed explicitly, because what realloc does with size 0 depends on the implementation.
    if (size <= 0) {
        std::free(p);
        return nullptr;
    }
    // When realloc fails, p is still allocated and still belongs to the caller, so the result must
    // not overwrite the only pointer to it unchecked.
    return p ? std::realloc(p, static_cast<size_t>(size)) : std::malloc(static_cast<size_t>(size));
}

void* greallocn(void* p, long count, long size)
{
    // Tested before the bogus check, so a count of 0 frees p whatever the size is.
    if (count == 0) {
        std::free(p);
        return nullptr;
    }
    if (bogusCount(count, size))
        return nullptr;
    return grealloc(p, count * size);
}

void* gcmalloc(long size)
{
    if (size <= 0)
        return nullptr;
    return std::calloc(1, static_cast<size_t>(size));
}

void gfree(void* p)
{
    if (p)
        std::free(p);
}

char* copyString(const char* s)
{
    size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(gmalloc(static_cast<long>(n)));
    if (copy)
        std::memcpy(copy, s, n);
    return copy;
}

void* allocMem(long size)
{
    // A negative size would become a huge size_t, so it skips malloc and is reported like
    // exhaustion.
    void* p = size >= 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
    if (!p)
        std::fprintf(stderr, "%s: %s\n", "ERROR", "Out of memory");
    return p;
}

void freeMem(void* p)
{
    if (p)
        std::free(p);
}

void zeroMemory(void* p, long n)
{
    if (n > 0)
        std::memset(p, 0, static_cast<size_t>(n));
}

#pragma once
// The filter's allocation functions: they return null on exhaustion and never stop the job.

#include <cstddef>

// null for size 0 or when the allocator fails; the caller frees with gfree.
void* gmalloc(long size);
// null for count 0, a size below 1, a negative count or count >= INT32_MAX / size.
void* gmallocn(long count, long size);
// size 0 frees p and gives null; else realloc (malloc for null p); null on failure.
void* grealloc(void* p, long size);
// count 0 frees p and gives null; a bogus count or size gives null and keeps p.
void* greallocn(void* p, long count, long size);
// Like gmalloc, zero-filled.
void* gcmalloc(long size);
// Frees p when it is not null.
void gfree(void* p);
// A gmalloc'ed copy of s (the caller frees it with gfree); null when out of memory.
char* copyString(const char* s);

// malloc; on failure writes "ERROR: Out of memory" to standard error and gives null.
void* allocMem(long size);
// Frees a non-null p from allocMem.
void freeMem(void* p);
// Zeroes n bytes of p when n is positive.
void zeroMemory(void* p, long n);

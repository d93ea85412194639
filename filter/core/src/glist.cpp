// GList: growable pointer list over a gmalloc'ed array.
#include "filter/core/glist.h"

#include <cstring>

#include "filter/core/gmem.h"

// Keeps pointers in one contiguous array that append and insert enlarge through expand, and del
// may reduce through shrink. A failed reallocation leaves data and size as they were, so callers
// compare length with size again after expand and drop the new element without a report if there
// is still no room.
GList::GList() : GList(8)
{}

GList::GList(int capacity) : size(capacity)
{
    data = static_cast<void**>(gmallocn(size, sizeof(void*)));
}

GList::~GList()
{
    gfree(data);
}

void GList::expand()
{
    // An increment of 0 doubles, and a list of capacity 0 starts at 8, since doubling 0 would
    // never grow.
    int newSize = inc > 0 ? size + inc : (size > 0 ? size * 2 : 8);
    void** grown = static_cast<void**>(greallocn(data, newSize, sizeof(void*)));
    if (!grown)
        return;
    data = grown;
    size = newSize;
}

void GList::shrink()
{
    int newSize = inc > 0 ? size - inc : size / 2;
    // Asking greallocn for 0 entries would free the array while data still pointed to it.
    if (newSize < 1)
        return;
    void** shrunk = static_cast<void**>(greallocn(data, newSize, sizeof(void*)));
    if (!shrunk)
        return;
    data = shrunk;
    size = newSize;
}

void GList::append(void* p)
{
    if (length >= size)
        expand();
    if (length >= size)
        return;
    data[length++] = p;
}

void GList::append(GList* list)
{
    // One step may not be enough: with size 8, length 6 and 20 new elements, doubling goes to 16
    // and then 32. An unchanged size means that expand failed, and nothing is appended.
    while (length + list->length > size) {
        int before = size;
        expand();
        if (size == before)
            return;
    }
    for (int i = 0; i < list->length; ++i)
        data[length++] = list->data[i];
}

void GList::insert(int i, void* p)
{
    if (length >= size)
        expand();
    if (length >= size)
        return;
    // i may equal length, which appends; otherwise the tail moves up one slot, and memmove copes
    // with the overlap.
    if (i < length)
        std::memmove(data + i + 1, data + i, (length - i) * sizeof(void*));
    data[i] = p;
    ++length;
}

void* GList::del(int i)
{
    void* p = data[i];
    if (i < length - 1)
        std::memmove(data + i, data + i + 1, (length - i - 1) * sizeof(void*));
    --length;
    if (size - length >= (inc > 0 ? inc : size / 2))
        shrink();
    return p;
}

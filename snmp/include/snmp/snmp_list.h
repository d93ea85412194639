#pragma once
// A growable array of element pointers in insertion order. Created with an
// element size, the list keeps its own copies of fixed-size records and
// frees them; created without, it stores its callers' pointers and owns
// nothing. Capacity doubles when full and halves as elements are removed.

#include <cstdint>
#include <memory>
#include <vector>

#include "netquery2_core_export.h"

class NETQUERY2_EXPORT SNMPList {
public:
    SNMPList();
    explicit SNMPList(int elementSize);
    ~SNMPList();
    SNMPList(const SNMPList&) = delete;
    SNMPList& operator=(const SNMPList&) = delete;

    // Frees owned elements and starts again with 8 slots; the element size stays.
    void clear();
    // Adds at the end; an owning list copies ElementSize bytes of element.
    void append(void* element);
    // Adds at index (0 to getLength()); ignored for any other index.
    void insert(int index, void* element);
    // Removes the element at index and shrinks when half the slots or more
    // are free. Returns the removed pointer for a list that does not own
    // its elements, else null (the copy is already freed); null for a bad index.
    void* del(int index);
    // Adds every element of other in order (copies when this list owns).
    void append(SNMPList* other);
    // Doubles the capacity; takes half of it away (rounding the half down).
    void expand();
    void shrink();

    int getLength() const { return Length; }
    int getCapacity() const { return Capacity; }
    // The element at index, or null for a bad index.
    void* get(int index) const;

private:
    struct Slot {
        void* element = nullptr;
        std::unique_ptr<uint8_t[]> owned;
    };

    void reset();
    // Makes room for count more elements; false when memory ran out.
    bool reserve(int count);
    bool resize(int capacity);
    // The slot content for element: a copy when the list owns its elements.
    bool makeSlot(void* element, Slot& slot) const;

    std::vector<Slot> Items;
    int Capacity = 0;
    int Length = 0;
    int ElementSize = 0;
};

/*
 * Keeps an ordered list of elements in a growing array of slots. With a positive element size each
 * slot owns a copy of that many bytes; with size 0 it holds the caller's pointer and frees
 * nothing. Insertions build the slot first, then make room by doubling, and deletions give room
 * back. The void methods drop an element silently on failure, so Length is what tells.
 */
#include "snmp/snmp_list.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
constexpr int kInitialCapacity = 8;
}

SNMPList::SNMPList() : SNMPList(0)
{}

SNMPList::SNMPList(int elementSize) : ElementSize(std::max(elementSize, 0))
{
    reset();
}

SNMPList::~SNMPList() = default;

void SNMPList::reset()
{
    Items.clear();
    Length = 0;
    Capacity = 0;
    resize(kInitialCapacity);
}

void SNMPList::clear()
{
    reset();
}

// If memory runs out, the items and Capacity stay as they were.
bool SNMPList::resize(int capacity)
{
    try {
        Items.resize(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return false;
    }
    Capacity = capacity;
    return true;
}

void SNMPList::expand()
{
    // Doubling from 0 would stay at 0.
    resize(std::max(Capacity * 2, 1));
}

void SNMPList::shrink()
{
    // Takes half away, rounding down, so that it never reaches 0; never
    // below the elements held.
    resize(std::max(Capacity - Capacity / 2, Length));
}

// expand reports nothing, so an unchanged Capacity is the sign of failure. From 8, a need for 17
// goes through 16 to 32.
bool SNMPList::reserve(int count)
{
    while (Capacity < Length + count) {
        const int before = Capacity;
        expand();
        if (Capacity == before) {
            return false;
        }
    }
    return true;
}

bool SNMPList::makeSlot(void* element, Slot& slot) const
{
    if (ElementSize == 0) {
        slot.element = element;
        return true;
    }
    slot.owned.reset(new (std::nothrow) uint8_t[static_cast<size_t>(ElementSize)]);
    if (!slot.owned || element == nullptr) {
        return false;
    }
    std::memcpy(slot.owned.get(), element, static_cast<size_t>(ElementSize));
    slot.element = slot.owned.get();
    return true;
}

void SNMPList::append(void* element)
{
    insert(Length, element);
}

void SNMPList::insert(int index, void* element)
{
    Slot slot;
    if (index < 0 || index > Length || !makeSlot(element, slot) || !reserve(1)) {
        return;
    }
    // Moves from the back, so no slot is overwritten before it has moved.
    std::move_backward(Items.begin() + index, Items.begin() + Length, Items.begin() + Length + 1);
    Items[static_cast<size_t>(index)] = std::move(slot);
    ++Length;
}

// Returns the pointer only for size 0; a copy is freed here, so null is returned.
void* SNMPList::del(int index)
{
    if (index < 0 || index >= Length) {
        return nullptr;
    }
    void* removed = ElementSize == 0 ? Items[static_cast<size_t>(index)].element : nullptr;
    std::move(Items.begin() + index + 1, Items.begin() + Length, Items.begin() + index);
    --Length;
    Items[static_cast<size_t>(Length)] = Slot{};
    // At Capacity 8 this holds from Length 4 down, and 4 slots remain.
    if (Capacity / 2 <= Capacity - Length) {
        shrink();
    }
    return removed;
}

void SNMPList::append(SNMPList* other)
{
    if (other == nullptr) {
        return;
    }
    // Taken first, so that appending a list to itself copies it once.
    const int count = other->Length;
    if (!reserve(count)) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        Slot slot;
        // With size 0 the slots share other's pointers, so other's copies must outlive this list.
        if (!makeSlot(other->Items[static_cast<size_t>(i)].element, slot)) {
            return;
        }
        Items[static_cast<size_t>(Length++)] = std::move(slot);
    }
}

void* SNMPList::get(int index) const
{
    return index >= 0 && index < Length ? Items[static_cast<size_t>(index)].element : nullptr;
}

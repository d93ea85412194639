// The palette registry: colour tables of index images registered by number
// in blocks of twenty-five, found again by their colours.

#include <algorithm>
#include <cstring>

#include "render/core/caches.h"
#include "render/core/memory.h"

namespace render {

// Palettes are found by content with CheckIndexTable, added with SetIndexTable and fetched by
// number with GetIndexTable. Numbers follow the order of registration and blocks fill one after
// another, so a number alone gives block and slot. The chain owns its blocks, a block its tables
// and a table its private copy of the colours, and the destructors pass the release down that
// line.
CIndexTable::~CIndexTable()
{
    VORAMem_Free(colors_);
}

CIndexTableBlock::~CIndexTableBlock()
{
    for (uint16_t slot = 0; slot < registNum; ++slot) {
        deleteObject(tables[slot]);
    }
}

CIndexTableControl::~CIndexTableControl()
{
    while (firstBlock != nullptr) {
        CIndexTableBlock* next = firstBlock->nextBlock;
        deleteObject(firstBlock);
        firstBlock = next;
    }
}

// The counts must agree as well as the colours: 16 colours do not match a 256-entry palette that
// begins with them. The padding is not compared.
uint16_t CIndexTableControl::CheckIndexTable(uint16_t colours, const vora::VORAColor* colors) const
{
    const size_t bytes = sizeof(vora::VORAColor) * colours;
    for (const CIndexTableBlock* block = firstBlock; block != nullptr; block = block->nextBlock) {
        for (uint16_t slot = 0; slot < block->registNum; ++slot) {
            const CIndexTable* table = block->tables[slot];
            if (table->GetIndexNumber() == colours && std::memcmp(table->GetIndexTable(), colors, bytes) == 0) {
                return table->GetNumber();
            }
        }
    }
    return kPaletteNotFound;
}

// Adds without looking for a duplicate, so equal colours registered twice get two numbers.
uint16_t CIndexTableControl::SetIndexTable(uint16_t colours, const vora::VORAColor* colors)
{
    if (count >= kPaletteCapacity) {
        return kBadArg;
    }
    // lastBlock is read only once a first block exists. A block linked here stays in the chain,
    // empty, if a later allocation fails, and the next call fills it.
    if (firstBlock == nullptr || lastBlock->registNum >= kTablesPerBlock) {
        auto* block = newObject<CIndexTableBlock>();
        if (block == nullptr) {
            return kMemFull;
        }
        if (firstBlock == nullptr) {
            firstBlock = block;
        } else {
            lastBlock->nextBlock = block;
        }
        lastBlock = block;
    }
    // Padded with black: an index image may name any of the 256 entries.
    const auto entries = static_cast<uint32_t>(std::max<int32_t>(colours, kPaletteEntries));
    auto* copy = static_cast<vora::VORAColor*>(VORAMem_Alloc(sizeof(vora::VORAColor) * entries, 1));
    if (copy == nullptr) {
        return kMemFull;
    }
    std::copy(colors, colors + colours, copy);
    auto* table = newObject<CIndexTable>(colours, copy);
    if (table == nullptr) {
        // The copy has no owner until the table exists, so it is released by hand.
        VORAMem_Free(copy);
        return kMemFull;
    }
    table->SetNumber(count++);
    lastBlock->tables[lastBlock->registNum++] = table;
    return table->GetNumber();
}

const CIndexTable* CIndexTableControl::GetIndexTable(uint16_t number) const
{
    if (number >= count) {
        return nullptr;
    }
    const CIndexTableBlock* block = firstBlock;
    // With twenty-five tables to a block, number 60 skips two blocks and lands on slot 10.
    for (int32_t skip = number / kTablesPerBlock; skip > 0 && block != nullptr; --skip) {
        block = block->nextBlock;
    }
    const int32_t slot = number % kTablesPerBlock;
    return block == nullptr || slot >= block->registNum ? nullptr : block->tables[slot];
}

int64_t CIndexTableControl::GetTotalSize() const
{
    int64_t total = 0;
    for (const CIndexTableBlock* block = firstBlock; block != nullptr; block = block->nextBlock) {
        uint16_t colours = 0;  // summed in 16 bits, as the registry always has
        for (uint16_t slot = 0; slot < block->registNum; ++slot) {
            colours = static_cast<uint16_t>(colours + block->tables[slot]->GetIndexNumber());
        }
        // Palettes of 16 and 256 colours in one block add 4 * 272 + 4 * 2 = 1096.
        total += 4 * static_cast<int64_t>(colours) + 4 * static_cast<int64_t>(block->registNum);
    }
    return total;
}

}  // namespace render

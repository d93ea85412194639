#pragma once
// Chains of fixed-size storage blocks (edges, crossings, end points), newest
// first: records never move and one block can survive between paints. A
// block has slots[], current (the next free slot), older and count.

#include <cstdint>

#include "render/core/memory.h"

namespace render::chains {

// The next slot of the newest block, a new block when it is full; null
// when no block can be had (the chain unchanged).
template <class Block>
inline auto* handOut(Block** chain, int32_t perBlock)
{
    if (*chain == nullptr || (*chain)->count >= perBlock) {
        auto* block = static_cast<Block*>(VORAMem_Alloc(sizeof(Block), 0));
        if (block == nullptr) {
            return static_cast<decltype(block->current)>(nullptr);
        }
        block->older = *chain;
        block->current = block->slots;
        block->count = 0;
        *chain = block;
    }
    Block* block = *chain;
    auto* slot = block->current;
    ++block->current;
    ++block->count;
    return slot;
}

template <class Block>
void empty(Block* block)
{
    block->older = nullptr;
    block->current = block->slots;
    block->count = 0;
}

// Frees every block but the oldest, which is emptied and becomes the chain.
template <class Block>
void keepOldest(Block** chain)
{
    Block* block = *chain;
    if (block == nullptr) {
        return;
    }
    while (block->older != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    empty(block);
    *chain = block;
}

// Frees every block but the newest, which is emptied.
template <class Block>
void keepNewest(Block** chain)
{
    Block* newest = *chain;
    if (newest == nullptr) {
        return;
    }
    Block* block = newest->older;
    while (block != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    empty(newest);
}

// Frees every block; the chain is empty.
template <class Block>
void freeAll(Block** chain)
{
    Block* block = *chain;
    while (block != nullptr) {
        Block* older = block->older;
        VORAMem_Free(block);
        block = older;
    }
    *chain = nullptr;
}

// Frees a chain of single records linked by next.
template <class Link>
void freeLinks(Link* link)
{
    while (link != nullptr) {
        Link* next = link->next;
        VORAMem_Free(link);
        link = next;
    }
}

}  // namespace render::chains

// The path's cell pool: cells cut from 548-byte blocks in call order and
// released from a mark like a stack.

#include <cstdint>
#include <functional>

#include "render/core/device.h"
#include "render/core/memory.h"
#include "render/geometry/path.h"

namespace render {

namespace {

// Cells of varying size are cut from a chain of equal blocks and given back in stack order.
// GetPathCell advances the used count of the current block and chains a new block when the room
// runs out, FreePathCell rewinds to a given cell, and EndPathCell frees the blocks and the pool.
// The current block is the newest, next leads to older ones, and first is the oldest.
PathBlock* newBlock(PathBlock* older)
{
    // Blocks come uncleared; only the header is set.
    auto* block = static_cast<PathBlock*>(VORAMem_Alloc(sizeof(PathBlock), 0));
    if (block != nullptr) {
        block->next = older;
        block->used = 0;
    }
    return block;
}

bool inRoom(const PathBlock* block, const void* p)
{
    // The blocks are separate allocations, and a plain < between pointers into different ones is
    // unspecified. The std::less family gives a total order.
    const std::less_equal<const void*> le;
    const std::less<const void*> lt;
    return le(block->room, p) && lt(p, block->room + kPathBlockRoom);
}

}  // namespace

pathstack* InitPathCell()
{
    auto* pool = static_cast<pathstack*>(VORAMem_Alloc(sizeof(pathstack), 0));
    if (pool != nullptr) {
        *pool = pathstack{nullptr, nullptr, 0};
    }
    return pool;
}

void* GetPathCell(uint32_t size, pathstack* pool)
{
    // Keep every cell 8-aligned inside the room.
    size = (size + 7u) & ~7u;
    // A cell never spans two blocks, so one larger than a block's room cannot be served.
    if (size > kPathBlockRoom) {
        return nullptr;
    }
    if (pool->current == nullptr) {
        PathBlock* block = newBlock(nullptr);
        if (block == nullptr) {
            return nullptr;
        }
        pool->first = block;
        pool->current = block;
    }
    // The rest of the old block stays unused. If the new block cannot be had, the pool is left as
    // it was.
    if (kPathBlockRoom - pool->current->used < size) {
        PathBlock* block = newBlock(pool->current);
        if (block == nullptr) {
            return nullptr;
        }
        pool->current = block;
    }
    void* cell = pool->current->room + pool->current->used;
    pool->current->used += size;
    ++pool->count;
    return cell;
}

void FreePathCell(const void* cell, pathstack* pool)
{
    PathBlock* block = pool->current;
    if (block == nullptr) {
        return;
    }
    // Blocks newer than the one holding the cell are freed. The walk stops at the first block at
    // the latest, so that one is kept for reuse.
    while (block != pool->first && !inRoom(block, cell)) {
        PathBlock* older = block->next;
        VORAMem_Free(block);
        block = older;
    }
    // A cell at the very start of a later block leaves that block empty, so it is freed too, and
    // the older one goes on from its own used count.
    if (block != pool->first && cell == block->room) {
        PathBlock* older = block->next;
        VORAMem_Free(block);
        pool->current = older;
        return;
    }
    pool->current = block;
    // A cell found in no block empties the first block completely.
    block->used =
        inRoom(block, cell) ? static_cast<uint32_t>(static_cast<const unsigned char*>(cell) - block->room) : 0;
    pool->count = 0;
}

void EndPathCell(pathstack* pool)
{
    if (pool == nullptr) {
        return;
    }
    PathBlock* block = pool->current;
    while (block != nullptr) {
        PathBlock* older = block->next;
        VORAMem_Free(block);
        block = older;
    }
    VORAMem_Free(pool);
}

int32_t PathRegistType(const pathstack* pool)
{
    return pool->count >= kBucketedCells ? 2 : 1;
}

void SetRegistType(pageres* page)
{
    const int32_t type = PathRegistType(page->path->pool);
    page->dev->edges.registType = type;
    page->dev->crosses.registType = type;
}

}  // namespace render

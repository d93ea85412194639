// The XOR span lists of a stroke: spans gathered per row and merged so that
// every pixel is painted once, then turned into line-set records band by band.

#include <algorithm>
#include <new>

#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/memory.h"

namespace render {

struct XorPool::Chunk {
    static constexpr int kNodes = 256;
    Chunk* next;
    Node nodes[kNodes];
};

void* XorPool::allocate()
{
    if (freeList == nullptr) {
        auto* chunk = static_cast<Chunk*>(rawAllocate(sizeof(Chunk)));
        if (chunk == nullptr) {
            return nullptr;
        }
        chunk->next = chunks;
        chunks = chunk;
        for (Node& node : chunk->nodes) {
            node.nextFree = freeList;
            freeList = &node;
        }
    }
    Node* node = freeList;
    freeList = node->nextFree;
    return node;
}

void XorPool::free(void* node)
{
    auto* n = static_cast<Node*>(node);
    n->nextFree = freeList;
    freeList = n;
}

void XorPool::release()
{
    while (chunks != nullptr) {
        Chunk* next = chunks->next;
        rawFree(chunks);
        chunks = next;
    }
    freeList = nullptr;
}

namespace {

_xorspan* newSpan(XorPool* pool, _xorspan* next, uint16_t a, uint16_t b)
{
    void* memory = pool->allocate();
    return memory != nullptr ? new (memory) _xorspan{next, a, b} : nullptr;
}

void freeRow(_xorlset* row)
{
    XorPool* pool = row->pool;
    while (row->spans != nullptr) {
        _xorspan* next = row->spans->next;
        pool->free(row->spans);
        row->spans = next;
    }
    pool->free(row);
}

}  // namespace

Result PutXORLSet(_xorlset* row, uint16_t a, uint16_t b)
{
    // Joined: every span that overlaps a..b or ends right before a.
    _xorspan** link = &row->spans;
    while (*link != nullptr && (*link)->right + 1 < a) {
        link = &(*link)->next;
    }
    _xorspan* first = *link;
    if (first == nullptr || first->left > b) {
        _xorspan* span = newSpan(row->pool, first, a, b);
        if (span == nullptr) {
            return kMemFull;
        }
        *link = span;
        ++row->count;
        return kOK;
    }
    first->left = std::min(first->left, a);
    first->right = std::max(first->right, b);
    while (first->next != nullptr && first->next->left <= b) {
        _xorspan* gone = first->next;
        first->right = std::max(first->right, gone->right);
        first->next = gone->next;
        row->pool->free(gone);
        --row->count;
    }
    return kOK;
}

Result SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    if (y < 0 || y / dev->bandHeight >= dev->pcodeGlobal->GetBandCount()) {
        return kBadArg;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dRasterWidth(dev) - 1);
    if (x0 > x1) {
        return kOK;
    }
    const auto a = static_cast<uint16_t>(x0);
    const auto b = static_cast<uint16_t>(x1);
    // A stroke's rows come mostly in order: start from the row last touched.
    _xorlset* prev = nullptr;
    _xorlset* row = dev->xorLines;
    if (dev->xorCursor != nullptr && dev->xorCursor->y <= y) {
        prev = dev->xorCursor;
        row = prev->next;
        if (prev->y == y) {
            return PutXORLSet(prev, a, b);
        }
    }
    while (row != nullptr && row->y < y) {
        prev = row;
        row = row->next;
    }
    if (row != nullptr && row->y == y) {
        dev->xorCursor = row;
        return PutXORLSet(row, a, b);
    }
    if (dev->xorPool == nullptr) {
        dev->xorPool = newObject<XorPool>();
        if (dev->xorPool == nullptr) {
            return kMemFull;
        }
    }
    XorPool* pool = dev->xorPool;
    _xorspan* span = newSpan(pool, nullptr, a, b);
    void* memory = span != nullptr ? pool->allocate() : nullptr;
    if (memory == nullptr) {
        if (span != nullptr) {
            pool->free(span);
        }
        return kMemFull;
    }
    auto* fresh = new (memory) _xorlset{row, span, y, 1, pool};
    (prev == nullptr ? dev->xorLines : prev->next) = fresh;
    dev->xorCursor = fresh;
    return kOK;
}

Result SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    Result result = kOK;
    for (int32_t y = y0; y <= y1 && result == kOK; ++y) {
        result = SetPCodeXORLset(x0, x1, y, dev);
    }
    return result;
}

void dFreeXORLset(device* dev)
{
    // Rows and spans all live in the pool.
    dev->xorLines = nullptr;
    dev->xorCursor = nullptr;
    deleteObject(dev->xorPool);
    dev->xorPool = nullptr;
}

Result dFlushXORLset(device* dev)
{
    Result result = kOK;
    while (dev->xorLines != nullptr && result == kOK) {
        const int32_t band = dev->xorLines->y / dev->bandHeight;
        int32_t total = 0;
        for (const _xorlset* r = dev->xorLines; r != nullptr && r->y / dev->bandHeight == band; r = r->next) {
            total += r->count;
        }
        CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
        result = table->NewPcodeManager(static_cast<uint16_t>(band), dev);
        if (result == kOK) {
            result = table->PcodeControl(dev);
            table->CheckPSEUDO(dev);
        }
        LsetBuffer* buffer = nullptr;
        while (result == kOK && dev->xorLines != nullptr && dev->xorLines->y / dev->bandHeight == band) {
            _xorlset* row = dev->xorLines;
            while (result == kOK && row->spans != nullptr) {
                if (buffer == nullptr) {
                    const int32_t count = std::min(total, kLsetEntries);
                    total -= kLsetEntries;
                    buffer = static_cast<LsetBuffer*>(VORAMem_Alloc(
                        sizeof(PcodeSetHeader) + sizeof(PcodeLsetData) * static_cast<uint32_t>(count), 1));
                    if (buffer == nullptr) {
                        // Dropping the spans would leave a hole in the stroke.
                        result = kMemFull;
                        break;
                    }
                }
                _xorspan* span = row->spans;
                buffer->entries()[buffer->head.count++] =
                    PcodeLsetData{static_cast<uint8_t>(row->y % dev->bandHeight), span->left,
                                  static_cast<uint16_t>(span->right - span->left + 1)};
                row->spans = span->next;
                row->pool->free(span);
                if (buffer->head.count == kLsetEntries) {
                    result = table->GetPcode()->MakePcodeLset(kLsetEntries, buffer);
                    if (result != kOK) {
                        VORAMem_Free(buffer);
                    }
                    buffer = nullptr;
                }
            }
            if (result != kOK) {
                break;
            }
            dev->xorLines = row->next;
            freeRow(row);
        }
        if (result == kOK && buffer != nullptr) {
            result = table->GetPcode()->MakePcodeLset(static_cast<uint16_t>(buffer->head.count), buffer);
            if (result != kOK) {
                VORAMem_Free(buffer);
            }
        } else if (buffer != nullptr) {
            VORAMem_Free(buffer);
        }
    }
    dFreeXORLset(dev);
    return result;
}

}  // namespace render

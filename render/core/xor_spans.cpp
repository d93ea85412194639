// The XOR span lists of a stroke: spans gathered per row and merged so that
// every pixel is painted once, then turned into line-set records band by band.

#include <algorithm>
#include <cstddef>
#include <new>

#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/memory.h"

namespace render {

// A chunk's nodes follow its header in the same block.
struct XorPool::Store::Chunk {
    Chunk* next;
    size_t bytes;
    unsigned char* nodes() { return reinterpret_cast<unsigned char*>(this + 1); }
};
static_assert(sizeof(void*) == 8 && sizeof(_xorspan) % 8 == 0 && sizeof(_xorlset) % 8 == 0);

namespace {

// Chunks double from 4 KB to 64 KB: a long stroke asks the heap a few dozen
// times instead of thousands, and each chunk stays below the size the C heap
// would map and unmap on its own.
constexpr size_t kFirstChunkBytes = 4096;
constexpr size_t kMaxChunkBytes = 65536;

}  // namespace

void* XorPool::Store::allocate()
{
    if (freeList_ != nullptr) {
        FreeNode* node = freeList_;
        freeList_ = node->next;
        return node;
    }
    if (fresh_ == nullptr || freshEnd_ - fresh_ < static_cast<ptrdiff_t>(nodeBytes_)) {
        Chunk* chunk = current_ != nullptr ? current_->next : chunks_;
        if (chunk == nullptr) {
            const size_t bytes = chunkBytes_ == 0 ? kFirstChunkBytes : std::min(chunkBytes_ * 2, kMaxChunkBytes);
            chunk = static_cast<Chunk*>(rawAllocate(sizeof(Chunk) + bytes));
            if (chunk == nullptr) {
                return nullptr;
            }
            chunkBytes_ = bytes;
            *chunk = Chunk{nullptr, bytes};
            (current_ != nullptr ? current_->next : chunks_) = chunk;
        }
        current_ = chunk;
        fresh_ = chunk->nodes();
        freshEnd_ = fresh_ + chunk->bytes;
    }
    void* node = fresh_;
    fresh_ += nodeBytes_;
    return node;
}

void XorPool::Store::free(void* node)
{
    auto* n = static_cast<FreeNode*>(node);
    n->next = freeList_;
    freeList_ = n;
}

void XorPool::Store::reset()
{
    freeList_ = nullptr;
    current_ = nullptr;
    fresh_ = freshEnd_ = nullptr;
}

void XorPool::Store::release()
{
    while (chunks_ != nullptr) {
        Chunk* next = chunks_->next;
        rawFree(chunks_);
        chunks_ = next;
    }
    reset();
    chunkBytes_ = 0;
}

void XorPool::release()
{
    spans.release();
    rowNodes.release();
    rawFree(rows);
    rows = nullptr;
    indexRows = 0;
    lowRow = INT32_MAX;
    highRow = -1;
}

namespace {

_xorspan* newSpan(XorPool* pool, _xorspan* next, uint16_t a, uint16_t b)
{
    void* memory = pool->spans.allocate();
    return memory != nullptr ? new (memory) _xorspan{next, a, b} : nullptr;
}

// The pool with its index of rows by y over the page, made on the page's
// first XOR span; null when memory is exhausted.
XorPool* poolOf(XorRows& rows)
{
    if (*rows.pool == nullptr) {
        Owned<XorPool> pool = makeOwned<XorPool>();
        const int32_t height = rows.pageRows;
        void* memory = pool ? rawAllocate(sizeof(_xorlset*) * static_cast<size_t>(height)) : nullptr;
        if (memory == nullptr) {
            return nullptr;
        }
        pool->rows = static_cast<_xorlset**>(memory);
        pool->indexRows = height;
        std::fill_n(pool->rows, height, nullptr);
        *rows.pool = pool.release();
    }
    return *rows.pool;
}

// The row before y (which has no row yet), null when y would come first.
_xorlset* rowBefore(const XorRows& list, int32_t y)
{
    _xorlset* head = *list.lines;
    if (head == nullptr || head->y > y) {
        return nullptr;
    }
    // The scan ends at the head at the latest, or at the row last touched
    // when that lies above y; a stroke's rows are mostly neighbours.
    _xorlset* const* rows = (*list.pool)->rows;
    const _xorlset* cursor = *list.cursor;
    const int32_t floor = cursor != nullptr && cursor->y < y ? cursor->y : head->y;
    for (int32_t k = y - 1; k > floor; --k) {
        if (rows[k] != nullptr) {
            return rows[k];
        }
    }
    return rows[floor];
}

XorRows xorRowsOf(device* dev)
{
    return XorRows{&dev->xorLines, &dev->xorCursor, &dev->xorPool, dev->pcodeGlobal->GetBandCount() * dev->bandHeight};
}

}  // namespace

void freeXorRow(_xorlset* row)
{
    XorPool* pool = row->pool;
    while (row->spans != nullptr) {
        _xorspan* next = row->spans->next;
        pool->spans.free(row->spans);
        row->spans = next;
    }
    pool->rows[row->y] = nullptr;
    pool->rowNodes.free(row);
}

Result PutXORLSet(_xorlset* row, uint16_t a, uint16_t b)
{
    // Joined: every span that overlaps a..b or ends right before a. The
    // spans ascend without touching, so every span up to one that ends
    // before a - 1 can be stepped over: the last merge left such a span.
    _xorspan* before = row->below;
    if (before == nullptr || before->right + 1 >= a) {
        before = nullptr;
    }
    _xorspan** link = before != nullptr ? &before->next : &row->spans;
    while (*link != nullptr && (*link)->right + 1 < a) {
        before = *link;
        link = &(*link)->next;
    }
    row->below = before;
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
        row->pool->spans.free(gone);
        --row->count;
    }
    return kOK;
}

Result addXorSpan(XorRows list, int32_t x0, int32_t x1, int32_t y)
{
    const auto a = static_cast<uint16_t>(x0);
    const auto b = static_cast<uint16_t>(x1);
    _xorlset*& cursor = *list.cursor;
    if (cursor != nullptr && cursor->y == y) {
        return PutXORLSet(cursor, a, b);
    }
    XorPool* pool = poolOf(list);
    if (pool == nullptr) {
        return kMemFull;
    }
    // Every row lies below indexRows: the callers refuse rows beyond the page.
    _xorlset* row = pool->rows[y];
    if (row != nullptr) {
        cursor = row;
        return PutXORLSet(row, a, b);
    }
    _xorlset* prev = rowBefore(list, y);
    _xorspan* span = newSpan(pool, nullptr, a, b);
    void* memory = span != nullptr ? pool->rowNodes.allocate() : nullptr;
    if (memory == nullptr) {
        if (span != nullptr) {
            pool->spans.free(span);
        }
        return kMemFull;
    }
    _xorlset*& link = prev == nullptr ? *list.lines : prev->next;
    auto* fresh = new (memory) _xorlset{link, span, y, 1, pool, nullptr};
    link = fresh;
    pool->rows[y] = fresh;
    pool->lowRow = std::min(pool->lowRow, y);
    pool->highRow = std::max(pool->highRow, y);
    cursor = fresh;
    return kOK;
}

void freeXorRows(XorRows list)
{
    // A stroke leaves thousands of nodes: the stores start over instead of
    // taking them back one by one, and the index is cleared where it was set.
    if (XorPool* pool = *list.pool; pool != nullptr) {
        if (pool->lowRow <= pool->highRow) {
            std::fill(pool->rows + pool->lowRow, pool->rows + pool->highRow + 1, nullptr);
        }
        pool->lowRow = INT32_MAX;
        pool->highRow = -1;
        pool->spans.reset();
        pool->rowNodes.reset();
    }
    *list.lines = nullptr;
    *list.cursor = nullptr;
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
    return addXorSpan(xorRowsOf(dev), x0, x1, y);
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
    freeXorRows(xorRowsOf(dev));
}

void dReleaseXORLset(device* dev)
{
    dFreeXORLset(dev);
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
        result = table != nullptr ? table->NewPcodeManager(static_cast<uint16_t>(band), dev) : kBadArg;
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
                row->pool->spans.free(span);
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
            freeXorRow(row);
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

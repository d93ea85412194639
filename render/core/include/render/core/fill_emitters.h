#pragma once
// The fill emitters: spans, vertical runs, rectangles, rectangle sets and
// compressed line sets cut at band boundaries into the bands' set buffers and
// lists; the flushes at the end of a paint; and the XOR span lists of strokes
// that must paint every pixel once.

#include <cstdint>

#include "render/core/device.h"

namespace render {

struct _xorspan {
    _xorspan* next;
    uint16_t left;
    uint16_t right;  // inclusive
};

struct XorPool;

// One row of the XOR span lists; rows ascend, spans ascend without overlap.
struct _xorlset {
    _xorlset* next;
    _xorspan* spans;
    int32_t y;
    int32_t count;
    XorPool* pool;    // where the row's spans come from and go back to
    _xorspan* below;  // a span wholly left of the last one merged, where the next merge may start
};

// The rows and spans of a page's XOR lists, carved from chunks: a stroke
// makes and frees them by the thousand, so the chunks stay with the page for
// the next stroke. Rows are also found by y through an index over the page.
struct XorPool {
    // Nodes of one size: freed ones first, then the unused rest of the
    // chunks in the order they were made, then a new chunk.
    class Store {
    public:
        explicit Store(size_t nodeBytes) : nodeBytes_(nodeBytes) {}
        // Null when memory is exhausted.
        void* allocate();
        void free(void* node);
        // Every node free at once; the chunks stay.
        void reset();
        void release();

    private:
        struct Chunk;
        struct FreeNode {
            FreeNode* next;
        };
        size_t nodeBytes_;
        Chunk* chunks_ = nullptr;   // oldest first
        Chunk* current_ = nullptr;  // the chunk fresh_ lies in
        FreeNode* freeList_ = nullptr;
        unsigned char* fresh_ = nullptr;
        unsigned char* freshEnd_ = nullptr;
        size_t chunkBytes_ = 0;
    };

    XorPool() = default;
    ~XorPool() { release(); }
    XorPool(const XorPool&) = delete;
    XorPool& operator=(const XorPool&) = delete;

    // Gives every chunk and the index back.
    void release();

    Store spans{sizeof(_xorspan)};
    Store rowNodes{sizeof(_xorlset)};
    _xorlset** rows = nullptr;  // row y's list entry or null, for y below indexRows
    int32_t indexRows = 0;
    // Rows lowRow..highRow hold every index entry set since the index was
    // last cleared (empty: lowRow above highRow).
    int32_t lowRow = INT32_MAX;
    int32_t highRow = -1;
};

// One device's XOR span lists: its rows, the row last touched and the
// pool, with the rows of the page (the index's size).
struct XorRows {
    _xorlset** lines;
    _xorlset** cursor;
    XorPool** pool;
    int32_t pageRows;
};
// Merges x0..x1 (on the page, x0 <= x1) into row y (0 <= y < pageRows),
// making the row and the pool when missing; kMemFull when memory runs out.
Result addXorSpan(XorRows list, int32_t x0, int32_t x1, int32_t y);
// Frees every row and span at once into the pool, which stays.
void freeXorRows(XorRows list);
// Frees one row unlinked from its list, and its spans.
void freeXorRow(_xorlset* row);

Result SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev);

// The span of one row, x1 inclusive; x1 < x0 leaves the row empty.
Result SetPCodeVset(int32_t x, int32_t y0, int32_t y1, device* dev);
Result SetPCodeRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result SetPCodeRectset(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeRectsetBlock(int32_t x0, int32_t x1, int32_t top, int32_t bottom, uint16_t band, device* dev);
// On success the record owns the entries; on failure the caller frees them.
Result SetPCodeCMPLset(int32_t band, uint8_t row, PcodeCMPLsetData* entries, int16_t count, device* dev);
// A zero-filled area of one entry per band row (at least 64).
Result CMPLsetInitArea(device* dev);
// Entries in the areas of CMPLsetInitArea.
int32_t CMPLsetAreaEntries(const device* dev);

Result dEncodeRemainedLset(device* dev);
Result dEncodeRemainedVset(device* dev);
Result dEncodeRemainedRectset(device* dev);
void dClearPCodeRect(device* dev);

Result SetPCodeXORLset(int32_t x0, int32_t x1, int32_t y, device* dev);
Result SetPCodeXORRectangle(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev);
Result PutXORLSet(_xorlset* row, uint16_t a, uint16_t b);
Result dFlushXORLset(device* dev);
// Frees the XOR span lists without making records; their memory stays for
// the page's next stroke.
void dFreeXORLset(device* dev);
// Gives the memory of the XOR lists back, at the end of the page.
void dReleaseXORLset(device* dev);

// Pixels of a band raster row: the page width, one less in the band-window modes.
int32_t dRasterWidth(const device* dev);

}  // namespace render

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
    XorPool* pool;  // where the row's spans come from and go back to
};

// The rows and spans of a page's XOR lists, carved from chunks: a stroke
// makes and frees them by the thousand, and all go at once after its flush.
struct XorPool {
    union Node {
        _xorspan span;
        _xorlset row;
        Node* nextFree;
    };
    struct Chunk;

    XorPool() = default;
    ~XorPool() { release(); }
    XorPool(const XorPool&) = delete;
    XorPool& operator=(const XorPool&) = delete;

    // Null when memory is exhausted.
    void* allocate();
    void free(void* node);
    // Gives every chunk back.
    void release();

    Chunk* chunks = nullptr;
    Node* freeList = nullptr;
};

Result SetPCodeLset(int32_t x0, int32_t x1, int32_t y, device* dev);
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
// Frees the XOR span lists without making records.
void dFreeXORLset(device* dev);

// Pixels of a band raster row: the page width, one less in the band-window modes.
int32_t dRasterWidth(const device* dev);

}  // namespace render

#pragma once
// What every image encoder shares: the walk over the bands a call touches,
// the cleared scan buffer, the clamped nearest sampling of a row, and the
// record made from a filled buffer (compressed where the page mode allows,
// handed to its band first).

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/image_walk.h"
#include "render/core/memory.h"

namespace render::pcode::encode {

// One band's share of a call: the band's entry (its list made), the record
// position (row inside the band, first column), first device row, rows.
struct BandChunk {
    CColorBandTbl* table;
    PcodeSetsBBA pos;
    int32_t top;
    int32_t rows;
};

// The entry of band with its list made: kOK, kBadArg for a band past the
// page's tables, or the list's failure.
Result openBand(device* dev, int32_t band, CColorBandTbl*& table);

// Calls each(chunk) for the bands rows y0..y1 touch, in order; the first
// failure ends the walk and is answered, earlier bands keep their records.
template <typename Each>
Result forEachBand(device* dev, int32_t x0, int32_t y0, int32_t y1, Each&& each)
{
    // The record's row and row count are bytes and its column 16 bits; the
    // job's limits keep band heights and pages inside them.
    assert(dev->bandHeight > 0 && dev->bandHeight <= 255);
    assert(x0 >= 0 && x0 < 65536);
    int32_t band = y0 / dev->bandHeight;
    int32_t row = y0 % dev->bandHeight;
    int32_t top = y0;
    int32_t left = y1 - y0 + 1;
    while (left > 0) {
        const int32_t rows = std::min(dev->bandHeight - row, left);
        BandChunk chunk{nullptr, {}, top, rows};
        Result result = openBand(dev, band, chunk.table);
        if (result != kOK) {
            return result;
        }
        chunk.pos.row = static_cast<uint8_t>(row);
        chunk.pos.x = static_cast<uint16_t>(x0);
        result = each(chunk);
        if (result != kOK) {
            return result;
        }
        left -= rows;
        top += rows;
        row = 0;
        ++band;
    }
    return kOK;
}

// A cleared buffer of bytes (at least one), null when memory is short.
OwnedBlock<uint8_t> scanBuffer(size_t bytes);

// Makes a record of data (its buffer, or rows in the image) coded by cmpType.
using MakeRecord = std::function<Result(const void* data, uint8_t cmpType)>;

// The record of width x rows pixels, either owned (a buffer) or inPlace
// (the image's own rows, when owned is null): in page modes 0 and 1 the
// coder's form of cmpType when it gives one. A buffer goes to the band's
// list before make refers to it, so the band frees it on every road and no
// record outlives its data; a plain in-place record sets imageDataState
// to 2. kOK, kMemFull or make's failure.
Result recordData(device* dev, CColorBandTbl* table, int32_t width, int32_t rows, OwnedBlock<uint8_t> owned,
                  const uint8_t* inPlace, int32_t cmpType, const MakeRecord& make);

// The record of a filled scan buffer of width x chunk.rows pixels: in page
// modes 0 and 1 the coder's form of cmpType when it gives one, else plain
// data (type 0). The buffer the record refers to goes to the band before
// the record is made, so the band frees it on every road and no record
// outlives its data; the other is freed here. kOK, kMemFull or the
// record's failure.
Result makeImageRecord(device* dev, const BandChunk& chunk, int32_t width, OwnedBlock<uint8_t> plain, uint8_t dataType,
                       int32_t cmpType);

// Records rows y0..y1, columns x0..x1 as one image record per band: a
// cleared buffer of bytes a pixel, filled by scan(buffer, chunk), then
// control(table) for the band's state, then the record.
template <typename Scan, typename Control>
Result recordImage(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int bytes, uint8_t dataType,
                   int32_t cmpType, Scan scan, Control control)
{
    const int32_t width = x1 - x0 + 1;
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        OwnedBlock<uint8_t> buffer =
            scanBuffer(static_cast<size_t>(width) * static_cast<size_t>(chunk.rows) * static_cast<size_t>(bytes));
        if (buffer == nullptr) {
            return kMemFull;
        }
        scan(buffer.get(), chunk);
        const Result result = control(chunk.table);
        if (result != kOK) {
            return result;
        }
        return makeImageRecord(dev, chunk, width, std::move(buffer), dataType, cmpType);
    });
}

// The state of colour, gray and exceptive image records.
inline auto imageControl(device* dev)
{
    return [dev](CColorBandTbl* table) { return table->PcodeControlImage(0, dev); };
}

// Each device pixel steps at least half an image pixel along both axes
// (the records' not-enlarged flag).
bool notEnlarged(const GDMatrix& m);

// The record of chunk.rows whole rows of the device image lying at rows,
// not copied: compressed as makeImageRecord does (the coder's buffer goes to
// the band), else pointing into the image, which sets the device's
// imageDataState to 2 so that the painter hands the image to the bands.
Result makeInPlaceRecord(device* dev, const BandChunk& chunk, int32_t width, const uint8_t* rows, uint8_t dataType,
                         int32_t cmpType);

// The index at column x of an index image's row: a byte, or with nibbles
// the high nibble for even columns and the low one for odd.
inline uint8_t indexAt(const uint8_t* row, int32_t x, bool nibbles)
{
    if (!nibbles) {
        return row[x];
    }
    const uint8_t pair = row[x / 2];
    return (x & 1) == 0 ? static_cast<uint8_t>(pair >> 4) : static_cast<uint8_t>(pair & 0x0F);
}

// Rows of an image as the samplers read them.
struct ScanSource {
    const uint8_t* base;
    ptrdiff_t stride;  // bytes from one row to the next
    int32_t width;
    int32_t height;
};

// Samples n device pixels from the walk's point (u, v) by clamped nearest
// sampling, put(out, row pointer, column) writing one output pixel of
// Bytes bytes; answers out past them. A fixed row (b = 0) is found once and
// its pixels inside the image are taken without clamping; with Whole (an
// output pixel is the source pixel's Bytes bytes) a unit step copies them.
// The steps i in [first, second) of 0 .. n - 1 at which start + i step
// lies in 0 .. limit - 1.
inline std::pair<int64_t, int64_t> stepsInside(int64_t start, int64_t step, int64_t limit, int32_t n)
{
    int64_t lo = 0;
    int64_t hi = n;
    if (step == 0) {
        hi = start >= 0 && start < limit ? n : 0;
    } else if (step > 0) {
        lo = start >= 0 ? 0 : (-start + step - 1) / step;
        hi = start >= limit ? 0 : (limit - start + step - 1) / step;
    } else {
        hi = start < 0 ? 0 : start / -step + 1;
        lo = start < limit ? 0 : (start - limit) / -step + 1;
    }
    return {std::clamp<int64_t>(lo, 0, n), std::clamp<int64_t>(hi, 0, n)};
}

template <int Bytes, bool Whole = false, typename Put>
uint8_t* scanRow(uint8_t* out, int32_t n, const ScanSource& src, int64_t u, int64_t v, const ImageWalk& w, Put put)
{
    const int64_t lastColumn = src.width - 1;
    const int64_t lastRow = src.height - 1;
    if (w.stepV != 0) {
        // Clamped before and after the run of pixels inside the image.
        const auto [uFirst, uEnd] = stepsInside(u, w.stepU, (lastColumn + 1) << w.shift, n);
        const auto [vFirst, vEnd] = stepsInside(v, w.stepV, (lastRow + 1) << w.shift, n);
        const int64_t first = std::max(uFirst, vFirst);
        const int64_t end = std::max(first, std::min(uEnd, vEnd));
        const auto clamped = [&](int32_t count) {
            for (int32_t i = 0; i < count; ++i, u += w.stepU, v += w.stepV, out += Bytes) {
                const auto row = static_cast<ptrdiff_t>(std::clamp<int64_t>(v >> w.shift, 0, lastRow));
                put(out, src.base + row * src.stride,
                    static_cast<int32_t>(std::clamp<int64_t>(u >> w.shift, 0, lastColumn)));
            }
        };
        clamped(static_cast<int32_t>(first));
        for (int64_t i = first; i < end; ++i, u += w.stepU, v += w.stepV, out += Bytes) {
            put(out, src.base + static_cast<ptrdiff_t>(v >> w.shift) * src.stride, static_cast<int32_t>(u >> w.shift));
        }
        clamped(static_cast<int32_t>(n - end));
        return out;
    }
    const uint8_t* row = src.base + static_cast<ptrdiff_t>(std::clamp<int64_t>(v >> w.shift, 0, lastRow)) * src.stride;
    const auto clamped = [&](int64_t at) {
        return static_cast<int32_t>(std::clamp<int64_t>(at >> w.shift, 0, lastColumn));
    };
    int32_t i = 0;
    // Before the image (or, stepping left, past its right edge).
    for (; i < n && clamped(u) != (u >> w.shift); ++i, u += w.stepU, out += Bytes) {
        put(out, row, clamped(u));
    }
    // Inside it: as many pixels as stay in columns 0 .. last.
    int64_t inside = n - i;
    if (w.stepU > 0) {
        inside = std::min(inside, (((lastColumn + 1) << w.shift) - u + w.stepU - 1) / w.stepU);
    } else if (w.stepU < 0) {
        inside = std::min(inside, u / -w.stepU + 1);
    }
    if (Whole && w.stepU == (int64_t{1} << w.shift) && inside > 0) {
        const size_t bytes = static_cast<size_t>(inside) * Bytes;
        std::memcpy(out, row + static_cast<ptrdiff_t>(u >> w.shift) * Bytes, bytes);
        out += bytes;
        u += inside * w.stepU;
        i += static_cast<int32_t>(inside);
        inside = 0;
    }
    const auto end = static_cast<int32_t>(i + inside);
    for (; i < end; ++i, u += w.stepU, out += Bytes) {
        put(out, row, static_cast<int32_t>(u >> w.shift));
    }
    for (; i < n; ++i, u += w.stepU, out += Bytes) {
        put(out, row, clamped(u));
    }
    return out;
}

// Fills the chunk's rows of width pixels, Bytes each, into out: the walk
// under m from origin to (x0, chunk.top) in form, stepped by the row steps
// after each row. With rowRepeat a row whose first pixel lands on the same
// image pixel as the row above copies that row.
template <int Bytes, bool Whole = false, typename Put>
void scanChunk(uint8_t* out, int32_t x0, int32_t width, const BandChunk& chunk, const ScanSource& src,
               const GDMatrix& m, const GDImageOrigin& origin, ImageCoordForm form, bool rowRepeat, Put put)
{
    const ImageWalk w = GDImageWalk(m, origin, x0, chunk.top, form);
    const size_t rowSize = static_cast<size_t>(width) * Bytes;
    int64_t lastColumn = -1;
    int64_t lastRow = -1;
    int64_t u = w.u;
    int64_t v = w.v;
    for (int32_t r = 0; r < chunk.rows; ++r, u += w.rowU, v += w.rowV) {
        if (rowRepeat) {
            const int64_t column = std::clamp<int64_t>(u >> w.shift, 0, src.width - 1);
            const int64_t row = std::clamp<int64_t>(v >> w.shift, 0, src.height - 1);
            if (column == lastColumn && row == lastRow) {
                std::memcpy(out, out - rowSize, rowSize);
                out += rowSize;
                continue;
            }
            lastColumn = column;
            lastRow = row;
        }
        out = scanRow<Bytes, Whole>(out, width, src, u, v, w, put);
    }
}

}  // namespace render::pcode::encode

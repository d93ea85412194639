#pragma once
// Inside the mono spread: a span's bytes and edge masks, the tile cursors
// that hand out one operand byte per raster byte, the realignment of source
// rows to the raster, the row painter over realigned planes, and the block
// routines under them.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <utility>

#include "render/mono/spread_masks.h"
#include "render/mono/spread_mode.h"

namespace render::mono::spread_detail {

inline uint8_t* rasterRow(const SpreadMode& mode, int32_t y)
{
    return mode.raster + static_cast<int64_t>(y) * mode.rowBytes;
}

inline uint8_t merge(uint8_t d, uint8_t n, uint8_t keep)
{
    return static_cast<uint8_t>((d & keep) | (n & ~keep));
}

// The raster bytes of columns x0..x1: the first byte's index, the last's
// offset from it, and the bits the first and last byte keep (for a span in
// one byte, keepFirst holds both sides).
struct SpanBytes {
    int32_t first;
    int32_t last;
    uint8_t keepFirst;
    uint8_t keepLast;
};

inline SpanBytes spanBytes(int32_t x0, int32_t x1)
{
    const int32_t s = x0 & 7;
    const int32_t e = (x1 + 1) & 7;
    SpanBytes span{x0 >> 3, (x1 >> 3) - (x0 >> 3), 0, 0};
    if (span.last == 0) {
        span.keepFirst = s != 0 && e != 0 ? BYTELeftMask[static_cast<size_t>(s * 8 + e)]
                         : s != 0         ? LeftMask[static_cast<size_t>(s)]
                         : e != 0         ? NotLeftMask[static_cast<size_t>(e)]
                                          : uint8_t{0};
    } else {
        span.keepFirst = s != 0 ? LeftMask[static_cast<size_t>(s)] : uint8_t{0};
        span.keepLast = e != 0 ? NotLeftMask[static_cast<size_t>(e)] : uint8_t{0};
    }
    return span;
}

// Gives every byte of the span newByte(D), called once a byte from the first
// to the last, under the edge masks.
template <class NewByte>
inline void paintSpan(uint8_t* row, const SpanBytes& span, NewByte&& newByte)
{
    uint8_t* p = row + span.first;
    p[0] = merge(p[0], newByte(p[0]), span.keepFirst);
    if (span.last == 0) {
        return;
    }
    for (int32_t k = 1; k < span.last; ++k) {
        p[k] = newByte(p[k]);
    }
    p[span.last] = merge(p[span.last], newByte(p[span.last]), span.keepLast);
}

// A tile's bytes along one raster row, from raster byte `firstByte` on: the
// tile repeats from raster byte 0 across and from the phase's row down.
class TileBytes {
public:
    TileBytes(const IMSrcColor& slot, int32_t y, int32_t firstByte)
        : row_(slot.tile + static_cast<size_t>((slot.phase + y) % slot.height) * slot.rowBytes),
          rowBytes_(slot.rowBytes), at_(firstByte % slot.rowBytes)
    {}
    uint8_t next()
    {
        const uint8_t v = row_[at_];
        if (++at_ == rowBytes_) {
            at_ = 0;
        }
        return v;
    }
    const uint8_t* row() const { return row_; }
    int32_t rowBytes() const { return rowBytes_; }
    int32_t at() const { return at_; }

private:
    const uint8_t* row_;
    int32_t rowBytes_;
    int32_t at_;
};

// A tile's byte over one raster column, row after row.
class TileColumn {
public:
    TileColumn(const IMSrcColor& slot, int32_t y, int32_t byte)
        : tile_(slot.tile + byte % slot.rowBytes), rowBytes_(slot.rowBytes), height_(slot.height),
          row_((slot.phase + y) % slot.height)
    {}
    uint8_t next()
    {
        const uint8_t v = tile_[static_cast<size_t>(row_) * rowBytes_];
        if (++row_ == height_) {
            row_ = 0;
        }
        return v;
    }

private:
    const uint8_t* tile_;
    int32_t rowBytes_;
    int32_t height_;
    int32_t row_;
};

// How a source's rows meet the raster: where the first row's bits start,
// the row stride, the bytes a row holds from that start on, and the shift
// d = (column offset mod 8) - (x0 mod 8).
struct SourceLayout {
    const uint8_t* start;
    int32_t rowBytes;
    int32_t readable;
    int32_t shift;

    const uint8_t* row(int32_t i) const { return start + static_cast<int64_t>(i) * rowBytes; }
};

inline SourceLayout sourceLayout(const SpreadMode& mode, const uint8_t* data, int32_t rowBytes, int32_t x0)
{
    const int32_t offset = mode.srcColumnOffset;
    return SourceLayout{data + static_cast<int64_t>(mode.srcRowOffset) * rowBytes + offset / 8, rowBytes,
                        rowBytes - offset / 8, (offset & 7) - (x0 & 7)};
}

// The source bits for the k-th raster byte of the span, from a row b of the
// layout: b[k] shifted by d with the bits of its neighbour. A byte past the
// row's end is not read and gives zero bits.
inline uint8_t alignedByte(const uint8_t* b, const SourceLayout& layout, int32_t k)
{
    const int32_t d = layout.shift;
    if (d == 0) {
        return b[k];
    }
    if (d > 0) {
        uint32_t v = static_cast<uint32_t>(b[k]) << d;
        if (k + 1 < layout.readable) {
            v |= static_cast<uint32_t>(b[k + 1]) >> (8 - d);
        }
        return static_cast<uint8_t>(v);
    }
    uint32_t v = k < layout.readable ? static_cast<uint32_t>(b[k]) >> -d : 0u;
    if (k > 0) {
        v |= static_cast<uint32_t>(b[k - 1]) << (8 + d);
    }
    return static_cast<uint8_t>(v);
}

// out[j] = alignedByte(b, layout, k0 + j) for j < n, where the span's bytes
// run 0..last: the bytes strictly inside it by a block routine (their
// source bytes are always in the row), the first and last one by one.
void alignedBytes(uint8_t* out, const uint8_t* b, const SourceLayout& layout, int32_t k0, int32_t n, int32_t last);

// The span's bytes a chunk at a time, so the operands of a chunk sit in
// small buffers on the stack.
constexpr int32_t kChunk = 256;

template <class NewByte, class Rows, size_t... I>
void paintPlanesOf(uint8_t* p, const SpanBytes& span, const SourceLayout& layout, NewByte& newByte, const Rows& rows,
                   std::index_sequence<I...>)
{
    uint8_t planes[sizeof...(I)][kChunk];
    for (int32_t k0 = 0; k0 <= span.last; k0 += kChunk) {
        const int32_t n = std::min(kChunk, span.last + 1 - k0);
        (alignedBytes(planes[I], std::get<I>(rows), layout, k0, n, span.last), ...);
        uint8_t* q = p + k0;
        int32_t j = 0;
        if (k0 == 0) {
            q[0] = merge(q[0], newByte(q[0], planes[I][0]...), span.keepFirst);
            j = 1;
        }
        const int32_t inner = std::min(n, span.last - k0);
        for (; j < inner; ++j) {
            q[j] = newByte(q[j], planes[I][j]...);
        }
        if (j < n) {
            q[j] = merge(q[j], newByte(q[j], planes[I][j]...), span.keepLast);
        }
    }
}

// Paints one row of a bitmap record over the span at p (its first raster
// byte): for each chunk the aligned bytes of every plane row are made first,
// then each raster byte becomes newByte(D, plane bytes...), kept to the span
// by the edge masks. newByte is called once a byte, in order.
template <class NewByte, class... Rows>
void paintPlanes(uint8_t* p, const SpanBytes& span, const SourceLayout& layout, NewByte&& newByte, const Rows*... rows)
{
    paintPlanesOf(p, span, layout, newByte, std::tuple(rows...), std::index_sequence_for<Rows...>{});
}

// out[0..n - 1] = p[0..n - 1]; the blocks may not overlap. (A memcpy of a
// size the compiler can bound becomes a slow string move.)
void copyBytes(uint8_t* out, const uint8_t* p, int32_t n);

// out[j] = (p[j] << shift) | (p[j + 1] >> (8 - shift)) for j < n, shift
// 1..7: reads p[0..n].
void funnelBytes(uint8_t* out, const uint8_t* p, int32_t n, int32_t shift);

// out[j] = NOT (out[j] XOR p[j]) for j < n.
void xnorBytes(uint8_t* out, const uint8_t* p, int32_t n);

}  // namespace render::mono::spread_detail

// The 1-bit X-plane packer and the raster byte-size table builders.

#include <algorithm>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "line_coder.h"

namespace codec::band {
namespace {

int32_t packXMbit(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity, uint8_t* table,
                  uint8_t bits, bool reverse)
{
    const size_t count = static_cast<size_t>(W) * H;
    // A zero count covers an empty width or height. W must be a multiple of 8 so that each line
    // fills whole bytes, and 1 is the only depth accepted.
    if (count == 0 || W % 8 != 0 || plane == nullptr || out == nullptr || table == nullptr || bits != 1) {
        return kCodecFailed;
    }
    const size_t groups = W / 8;
    // Lines start at multiples of 8 bytes: W = 72 packs into 9 bytes but takes up 16.
    const size_t lineRoom = detail::roundUp8(groups);
    const size_t total = lineRoom * H;
    // The whole size is known in advance, so this one check covers every write to out below and
    // keeps the result within int32_t.
    if (total > std::min<size_t>(capacity, 0x7FFFFFF8u)) {
        return kCodecFailed;
    }
    for (size_t line = 0; line < H; ++line) {
        uint8_t* to = out + line * lineRoom;
        for (size_t g = 0; g < groups; ++g) {
            unsigned byte = 0;
            for (size_t k = 0; k < 8; ++k) {
                const size_t index = line * W + g * 8 + k;
                // Reverse mirrors the index over the whole plane, not within a line: with 16
                // samples, index 0 reads sample 15.
                const uint8_t sample = plane[reverse ? count - 1 - index : index];
                // Only the lowest bit of a sample counts, and the first sample lands in the
                // highest bit: 1, 0, 0, 0, 0, 0, 0, 1 packs to 0x81.
                byte |= static_cast<unsigned>(sample & 1) << (7 - k);
            }
            to[g] = static_cast<uint8_t>(byte);
        }
        std::fill(to + groups, to + lineRoom, uint8_t{0});
    }
    // The entries give the W / 8 packed bytes, without the padding: 9 for W = 72. table needs 2 *
    // H bytes.
    RasterByteSizeTableCreateXMbit(W, H, table);
    return static_cast<int32_t>(total);
}

}  // namespace

int32_t CompressXMbit(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                      uint8_t* byteSizeTable, uint8_t bits)
{
    return packXMbit(plane, W, H, out, capacity, byteSizeTable, bits, false);
}

int32_t CompressXMbitRev(const uint8_t* plane, uint32_t W, uint32_t H, uint8_t* out, size_t capacity,
                         uint8_t* byteSizeTable, uint8_t bits)
{
    return packXMbit(plane, W, H, out, capacity, byteSizeTable, bits, true);
}

int32_t RasterByteSizeTableCreate(uint32_t value, uint32_t lines, uint8_t* table)
{
    for (size_t i = 0; i < lines; ++i) {
        // Every line gets the same entry, and only the low 16 bits of value are kept: 70000 is
        // stored as 4464.
        detail::putBigEndian16(table + 2 * i, value & 0xFFFFu);
    }
    // Returns the table's size in bytes, doubled in 64 bits so that the product itself cannot
    // wrap.
    return static_cast<int32_t>(2 * static_cast<uint64_t>(lines));
}

int32_t RasterByteSizeTableCreateXMbit(uint32_t W, uint32_t lines, uint8_t* table)
{
    return RasterByteSizeTableCreate(W / 8, lines, table);
}

}  // namespace codec::band

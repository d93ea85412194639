// Layout (big-endian): checksum at 0 over the bytes from 4 to the end,
// entry count at 20, a 256-byte header, 64-byte entries, then the entry
// data addressed from the end of the entry table.

#include "tint_block_container.h"

#include <cstddef>

namespace kernova {
namespace {

constexpr size_t kHeaderSize = 256;
constexpr size_t kEntrySize = 64;
constexpr size_t kCountOffset = 20;

// Each byte is widened to 32 bits before shifting; as a signed int, a first byte of 0x80 or more
// would overflow when shifted by 24.
uint32_t be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint16_t be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Reads the first 36 of an entry's 64 bytes, so the caller must have checked that the entry lies
// inside the container. dataStart stays 0 until the search fills it in.
TintBlockEntry readEntry(const uint8_t* p)
{
    TintBlockEntry e;
    e.dataOffset = be32(p + 0);
    e.decompressedSize = be32(p + 4);
    e.compressedSize = be32(p + 8);
    e.width = be32(p + 12);
    e.height = be32(p + 16);
    e.format = be16(p + 20);
    e.colour = be16(p + 22);
    e.resolution = be16(p + 24);
    e.depth = be16(p + 26);
    e.variant = be16(p + 28);
    e.compression = be16(p + 30);
    e.paletteLength = be32(p + 32);
    return e;
}

}  // namespace

std::variant<TintBlockEntry, int32_t> findTintBlockEntry(std::span<const uint8_t> container,
                                                         const TintBlockSelectors& selectors)
{
    if (container.size() < 4) {
        return int32_t{-2};
    }
    uint32_t sum = 0;
    for (size_t i = 4; i < container.size(); ++i) {
        // The sum wraps modulo 2^32, which unsigned arithmetic defines.
        sum += container[i];
    }
    if (sum != be32(container.data())) {
        return int32_t{-2};
    }
    if (container.size() < kHeaderSize) {
        return int32_t{-3};
    }
    const uint32_t count = be32(container.data() + kCountOffset);
    // A count whose table runs past the end is as good as no entries.
    if (count == 0 || count > (container.size() - kHeaderSize) / kEntrySize) {
        return int32_t{-3};
    }
    for (uint32_t i = 0; i < count; ++i) {
        TintBlockEntry e = readEntry(container.data() + kHeaderSize + size_t{i} * kEntrySize);
        // The 16-bit fields are compared as ints, so a selector that is negative or above 65535
        // matches nothing.
        if (e.format == selectors.format && e.colour == selectors.colour && e.resolution == selectors.resolution &&
            e.variant == selectors.variant) {
            // Summed in 64 bits, so a large offset ends up past the container instead of wrapping
            // back into it.
            e.dataStart = kHeaderSize + uint64_t{count} * kEntrySize + e.dataOffset;
            return e;
        }
    }
    return int32_t{-3};
}

std::optional<TintBlockEntryData> tintBlockEntryData(std::span<const uint8_t> container, const TintBlockEntry& entry)
{
    const uint64_t start = entry.dataStart;
    // Also in 64 bits, as start is; two lengths near 2^32 cannot wrap.
    const uint64_t end = start + entry.paletteLength + entry.compressedSize;
    if (end > container.size()) {
        return std::nullopt;
    }
    TintBlockEntryData data;
    // The check above puts start and both lengths within the container, so the casts lose nothing.
    // A palette length of 0 gives an empty span.
    data.palette = container.subspan(static_cast<size_t>(start), entry.paletteLength);
    data.image = container.subspan(static_cast<size_t>(start) + entry.paletteLength, entry.compressedSize);
    return data;
}

}  // namespace kernova

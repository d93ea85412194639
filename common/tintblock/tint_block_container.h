#pragma once
// The container's header, entry table and entry data, read with bounds.

#include <cstdint>
#include <optional>
#include <span>
#include <variant>

namespace kernova {

struct TintBlockEntry {
    uint32_t dataOffset = 0;
    uint32_t decompressedSize = 0;
    uint32_t compressedSize = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t format = 0;
    uint16_t colour = 0;
    uint16_t resolution = 0;
    uint16_t depth = 0;
    uint16_t variant = 0;
    uint16_t compression = 0;
    uint32_t paletteLength = 0;
    uint64_t dataStart = 0;  // the data offset counted from the container's start
};

struct TintBlockSelectors {
    int32_t format;
    int32_t colour;
    int32_t resolution;
    int32_t variant;
};

// An entry's bytes within the container: the palette, then the image.
struct TintBlockEntryData {
    std::span<const uint8_t> palette;
    std::span<const uint8_t> image;  // compressed size bytes behind the palette
};

// Checks the checksum and the entry table against the container's length,
// then finds the first entry with the four selectors. Returns the entry or
// a lookup result code (-2 checksum, -3 no entries or no match).
std::variant<TintBlockEntry, int32_t> findTintBlockEntry(std::span<const uint8_t> container,
                                                         const TintBlockSelectors& selectors);

// The entry's palette and compressed bytes (of an entry found above);
// nullopt when they do not lie within the container.
std::optional<TintBlockEntryData> tintBlockEntryData(std::span<const uint8_t> container, const TintBlockEntry& entry);

}  // namespace kernova

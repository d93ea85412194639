#pragma once
// Test-side writers for the tint-block container: an LSB-first bit writer,
// encoders for codings 5 and 30 that pick at random (from a seed) among
// the codes that fit, and a container builder.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tintblock_test {

using Bytes = std::vector<uint8_t>;

// Appends bits to bytes, each byte filled from its least significant bit.
class BitWriter {
public:
    // count bits of value, the first one least significant.
    void put(uint32_t value, unsigned count);
    // Bits in stream order as text ("0110"); blanks are skipped.
    void code(std::string_view bits);
    void alignToByte();
    size_t bitCount() const { return bits_; }
    // The bytes written, the last one padded with zeros.
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    size_t bits_ = 0;
};

// "01 10101011" -> bytes, for hand-made streams.
Bytes bitsToBytes(std::string_view bits);

// Coding 5 of rows of rowBytes bytes.
Bytes encode5(const Bytes& image, uint32_t rowBytes, uint32_t rows, uint32_t seed);

// Coding 30 of height rows of width pixels with 1, 3 or 4 interleaved
// channels.
Bytes encode30(const Bytes& image, uint32_t width, uint32_t height, unsigned channels, uint32_t seed);

// Random bytes from a seed; with smooth set, long runs and gentle slopes
// that both codings like.
Bytes randomImage(size_t size, uint32_t seed, bool smooth);

struct EntrySpec {
    uint16_t format = 8;
    uint16_t colour = 0;
    uint16_t resolution = 600;
    uint16_t depth = 1;
    uint16_t variant = 1;
    uint16_t compression = 5;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t decompressedSize = 0;
    Bytes palette;
    Bytes compressed;
    // Values written instead of the true ones, for damaged containers.
    std::optional<uint32_t> dataOffset;
    std::optional<uint32_t> compressedSize;
    std::optional<uint32_t> paletteLength;
};

// An entry with its image coded by the entry's compression.
EntrySpec codedEntry(uint16_t compression, uint16_t format, uint16_t depth, uint32_t width, uint32_t height,
                     const Bytes& image, uint32_t seed = 1);

class ContainerBuilder {
public:
    ContainerBuilder& add(EntrySpec entry);
    // Writes this count instead of the number of entries.
    ContainerBuilder& count(uint32_t value);
    Bytes build() const;

private:
    std::vector<EntrySpec> entries_;
    std::optional<uint32_t> count_;
};

// Sets the checksum field to the sum of the bytes behind it.
void fixChecksum(Bytes& container);

// Big-endian 32-bit value at an offset.
void putBE32(Bytes& bytes, size_t offset, uint32_t value);

}  // namespace tintblock_test

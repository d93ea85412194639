#pragma once
// The raster coders of the page language: the canonical-code gray and
// colour coders, the 4x4 transform coder, the 1-bit row coder, the rephuf
// pixel coders, the form dispatch and the glyph run coder. Every coder takes
// its destination's capacity and fails rather than write past it; on failure
// the destination holds nothing the caller may send.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec {
struct HuffmanTable;
}

namespace klxpage {

// Code and length of every byte symbol in a canonical table; codes are
// stored with the bit sent first in bit 0.
struct CanonicalCode {
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> length{};
};
// counts[L - 1] codes of length L (1 to 12), 256 in all, given to the
// symbols 0, 1, 255, 2, 254, ... in rank order.
CanonicalCode makeCanonicalCode(const std::array<uint8_t, 12>& counts);
const CanonicalCode& hufCode();
const CanonicalCode& hufclCode();

// Largest widths the block headers of the colour coder can carry.
constexpr int32_t kHufclMaxWidth = 32768;

// Worst cases of the formats, in 64 bits; UINT64_MAX when the product
// overflows. Callers size destinations with them.
uint64_t hufRoom(int64_t width, int64_t lines);
uint64_t hufclRoom(int64_t width, int64_t lines);
uint64_t repRoom(int64_t widthPixels, int64_t lines);
uint64_t dst2Room(int64_t width, int64_t lines);

// 8-bit gray rows (width bytes each, 0 = white ink) as differences of the
// inverted values. End of the written data; nullptr when the capacity is
// short. Fewer than 1 line writes nothing.
uint8_t* compressHUF(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines);

// RGB rows (3 bytes a pixel, rows padded to 4 bytes) as blocks of up to
// four rows per plane, each coded or raw, whichever is shorter. End of the
// written data; nullptr for a width above kHufclMaxWidth, a short capacity
// or short memory.
uint8_t* compressHUFCL(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines);

// 8-bit gray rows in 4x4 blocks through a quantised transform; level 1 or
// any other value (coarser). Lossy. End of the written data; nullptr when
// the capacity is short or the rows cannot be allocated.
uint8_t* compressDST2(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t width, int32_t lines,
                      int16_t level);

// 1-bit rows of widthPixels / 8 bytes against the row before. End of the
// written data; nullptr for a width below 8 pixels (nothing written) or a
// short capacity. A negative line count counts as 0.
uint8_t* compressREP(const uint8_t* source, uint8_t* destination, size_t capacity, int32_t widthPixels, int32_t lines);

// Results of the rephuf coders.
constexpr int32_t kRephufFailed = 1;

// RGB (rephuf_compress) or RGBA (rephuf_compressRGBA) pixels; work holds two
// rows of 6 or 8 bytes a pixel; table is the code table of
// PageCommand::MakeHufmanTable30 and must be given. Bytes written, or
// kRephufFailed.
int32_t rephuf_compress(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                        int32_t destinationSize, uint8_t* work, const codec::HuffmanTable* table);
int32_t rephuf_compressRGBA(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                            int32_t destinationSize, uint8_t* work, const codec::HuffmanTable* table);

// Compression forms of compressData.
constexpr int16_t kFormREP3 = 5;
constexpr int16_t kFormHUFCL = 20;
constexpr int16_t kFormRephuf = 30;
constexpr int16_t kFormRephufRGBA = 31;

// Codes in the given form. End of the written data (the destination itself
// for an unknown form), or nullptr on failure. Form 5 takes rows of width
// bytes and hands out its 16-bit units low byte first.
uint8_t* compressData(const uint8_t* source, int16_t form, int32_t width, int32_t height, int32_t unused,
                      uint8_t* destination, int32_t destinationSize, const codec::HuffmanTable* table);

// The room form 5 may need for rows of rowBytes bytes: the coder keeps a
// row's worst case free before every row. 0 beyond a block's 2^31 - 1 bytes.
uint64_t form5Room(uint64_t rowBytes, uint64_t rows);
// Rows of rowBytes bytes in form 5, coded into that room; empty when the
// sizes are 0 or beyond a block, or no memory is had.
std::vector<uint8_t> codeRowsForm5(const uint8_t* rows, uint64_t rowBytes, uint64_t height);

// Glyph bitmaps: rows x rowBytes bytes, rows stride bytes apart, the bits
// past widthBits in each row's last byte taken as 0 (the source is not
// changed). A byte stands for itself; two equal bytes are followed by a
// count of 2 to 255. False with *length 0 for no rows, bad sizes or a short
// capacity.
bool compressKlxpageData(int16_t rows, int16_t rowBytes, int16_t widthBits, int16_t stride, const uint8_t* source,
                         uint8_t* destination, size_t capacity, int* length);
// Worst case of compressKlxpageData for n source bytes.
uint64_t klxpageDataRoom(uint64_t n);

}  // namespace klxpage

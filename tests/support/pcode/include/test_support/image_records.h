#pragma once
// Compressed image data read back to the plain samples it was made from:
// the coded forms of the rendering library's image records, and the data
// of a p-code stream's image records. Every read stays inside the code it
// is given; the targets link the image and codec objects themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/pcode_replay.h"

namespace test_support {

// The plain samples of width x rows pixels coded in form (the compressed
// image forms): 1 and 6 a byte a pixel, 2 and 4 four bytes (the fourth 0,
// which those forms drop), 9 four bytes, 10 two, 3 1-bit rows of
// (width + 7) / 8 bytes. Nothing for an unknown form, an empty or huge
// image, or code its decoder refuses.
std::optional<std::vector<uint8_t>> decodeImageCode(int32_t form, std::span<const uint8_t> code, size_t width,
                                                    size_t rows);

// The plain data of an Image (82), Bitmap (83) or ScaledImage (92) record
// of the stream: its own data, or its compressed data decoded by the form
// in its type byte's low nibble (3 for a Bitmap's 0x0F). Nothing as
// decodeImageCode.
std::optional<std::vector<uint8_t>> plainImageData(const PcodeRecord& record);

// A colour p-code printer stream's page as its printer reads it: the
// records of every block (replayRecords in page mode `mode`), the image
// records' compressed data decoded into plain samples (their type's form
// nibble cleared; glyph cells keep their code, read where they are
// placed), and the page's width (its PageWidth record's last x plus one)
// and bands. Nothing, with the reason, for a record that does not decode
// or a page without a width or a band.
struct ColourPcodePage {
    std::vector<PcodeRecord> records;
    int32_t width = 0;
    int32_t bands = 0;
};
std::optional<ColourPcodePage> readColourPcodePage(std::string_view stream, int32_t mode, std::string* error);

}  // namespace test_support

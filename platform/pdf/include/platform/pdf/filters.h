#pragma once
// Stream filters that the PDF parser leaves to us: CCITT fax data through
// libtiff's codec.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform::pdf {

// The CCITTFaxDecode parameters, with the PDF defaults.
struct CcittParams {
    int k = 0;  // < 0: two-dimensional (G4); 0: one-dimensional; > 0: mixed (G3 2D)
    bool endOfLine = false;
    bool encodedByteAlign = false;
    int columns = 1728;
    int rows = 0;  // 0: as many as the data holds
    bool endOfBlock = true;
    bool blackIs1 = false;
};

// Largest row count decoded when the parameters give none.
constexpr int kMaxCcittRows = 65535;

// Rows of (columns + 7) / 8 bytes, most significant bit first, 0 for black
// unless blackIs1. Data that breaks off gives the rows before the break;
// nullopt when no row decodes or the parameters are out of range.
std::optional<std::vector<uint8_t>> decodeCcittFax(std::span<const uint8_t> data, const CcittParams& params);

}  // namespace platform::pdf

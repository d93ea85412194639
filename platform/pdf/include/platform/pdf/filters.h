#pragma once
// Stream filters that the PDF parser leaves to us: CCITT fax data through
// libtiff's codec.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pdf/value.h"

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

// The row buffers a filter's predictor keeps while it decodes: the row
// before and the row at hand. 0 without a predictor (below 2); entries out
// of range count as their nearest sensible value.
uint64_t predictorRowBytes(int64_t predictor, int64_t columns, int64_t colors, int64_t bitsPerComponent);

// One filter of an inline image: its name (full or abbreviated) and the
// integer and boolean entries of its decode parameters.
struct InlineFilter {
    std::string name;
    std::vector<std::pair<std::string, int>> integers;
    std::vector<std::pair<std::string, bool>> booleans;
};

// Inline image data through its filters as a stream's data would go:
// general filters applied, a last DCT filter left encoded (format JPEG),
// CCITT through decodeCcittFax with height bounding the rows. Not ok for an
// unknown filter, JPX, JBIG2 or a specialised filter before the last place,
// nor for data past the budget, when one is given (the data hold their
// bytes on it while they live).
StreamData decodeInlineData(std::span<const uint8_t> raw, const std::vector<InlineFilter>& filters, int height,
                            MemoryBudget* budget = nullptr);

}  // namespace platform::pdf

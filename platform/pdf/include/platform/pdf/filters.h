#pragma once
// Stream filters that the PDF parser leaves to us: CCITT fax data through
// libtiff's codec, JBIG2 through jbig2dec, JPEG 2000 through OpenJPEG.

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

// JBIG2 data embedded in a stream, with the segments of its JBIG2Globals
// stream (empty without one), decoded to rows of (columns + 7) / 8 bytes,
// most significant bit first, 0 for black as an image's samples are; the
// page's width when columns is 0 or less, and white where the page is
// narrower than columns. Data that break off give the regions placed
// before the break; data the decoder refuses, or that leave the page white
// with complaints (regions of missing symbols), give nothing. The
// decoder's memory is taken from hold's budget as it goes, the rows are
// held on hold. nullopt when no page comes out or memory runs out (then
// *overBudget, when given, is set if the budget refused it).
std::optional<std::vector<uint8_t>> decodeJbig2(std::span<const uint8_t> data, std::span<const uint8_t> globals,
                                                int columns, MemoryHold& hold, bool* overBudget = nullptr);

// How a JPEG 2000 image's samples come out.
enum class JpxSamples {
    Components,  // its colour components (alpha channels left out), 8 bits each
    Indices,     // its first component's values unscaled, its palette not applied
    RGBX,        // R, G, B, 255 per pixel: gray repeated, YCC and CMYK converted
};

struct DecodedJpx {
    int width = 0;
    int height = 0;
    int components = 0;
    // Rows of width x components bytes without padding, top row first.
    std::vector<uint8_t> samples;
};

// Largest side decodeJpx accepts.
constexpr uint32_t kMaxJpxSide = 32767;

// A JP2 file or a bare JPEG 2000 codestream decoded; rows of columns
// pixels (the image's width when columns is 0 or less), white past the
// image's own. Samples of other depths are scaled to 8 bits; CMYK becomes
// R = (255 - C)(255 - K) / 255, likewise G and B. Data that break off give
// what decoded. The decoder's working memory is held on hold's budget while
// it decodes, the samples on hold. nullopt for data that are neither form,
// that do not decode, sides over kMaxJpxSide, or memory past the budget
// (then *overBudget, when given, is set).
std::optional<DecodedJpx> decodeJpx(std::span<const uint8_t> data, JpxSamples form, int columns, MemoryHold& hold,
                                    bool* overBudget = nullptr);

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
// unknown filter, JPX, JBIG2 (neither may stand inline) or a specialised
// filter before the last place,
// nor for data past the budget, when one is given (the data hold their
// bytes on it while they live).
StreamData decodeInlineData(std::span<const uint8_t> raw, const std::vector<InlineFilter>& filters, int height,
                            MemoryBudget* budget = nullptr);

}  // namespace platform::pdf

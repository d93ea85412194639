#pragma once
// A p-code stream read back as its printer would: the records of every
// block, by band, as the stream checker (pcode_dump.py) reads them, and the
// page pixels that the fill records and the image records paint.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render_standin/reference_raster.h"
#include "test_support/pcode_capture.h"

namespace test_support {

struct PcodeRecord {
    int32_t band;  // the announced band; -1 in a block without announcement
    uint8_t opcode;
    std::string name;                           // "Rectangle", "Lset short", ...
    std::map<std::string, std::string> fields;  // key=value as printed
    std::vector<std::string> entries;           // a set record's entries as printed
    std::vector<uint8_t> data;                  // the record's variable data

    // A decimal field; fails the test and answers 0 when it is missing.
    int64_t number(const std::string& key) const;
    // A hexadecimal field (a type byte), likewise.
    int64_t hexNumber(const std::string& key) const;
    // An "AxB" or "A,B" field; fails the test and answers 0, 0 when it is
    // missing or unreadable.
    std::pair<int64_t, int64_t> numberPair(const std::string& key) const;
};

// The records of the capture in stream order; the checker must accept the
// stream (page mode and space as pcode_dump.py takes them). Blocks of page
// modes 2 to 7 name no band: with bandsInOrder the blocks that hold band
// records are taken as bands 0, 1, 2, ... (for a page that draws into every
// band), download blocks keeping -1.
std::vector<PcodeRecord> replayRecords(const PcodeCapture& capture, int32_t mode, bool gray = false,
                                       bool bandsInOrder = false);

// The pixels of a width x height page with bands of bandHeight rows that
// the fill records (rectangles and their short form, rectangle, vertical,
// line and run sets, line forms included) paint, cut to the page. With
// stray set, it counts the pixels records name outside the page or outside
// their own band's rows (a printer would write them past its buffer).
render_standin::reference::PixelSet replayFills(const std::vector<PcodeRecord>& records, int32_t width, int32_t height,
                                                int32_t bandHeight, int64_t* stray = nullptr);

// What the image records of a page paint, pixel by pixel.
struct ReplayedImage {
    static constexpr int64_t kUnpainted = -1;

    ReplayedImage(int32_t w, int32_t h) : width(w), height(h), values(static_cast<size_t>(w) * h, kUnpainted) {}
    int64_t at(int32_t x, int32_t y) const { return values[static_cast<size_t>(y) * width + x]; }

    int32_t width;
    int32_t height;
    // An image record's pixel as its bytes, the first the highest; 1 where a
    // bitmap, mask image or placed cell has a set bit (clear bits paint
    // nothing); kUnpainted elsewhere.
    std::vector<int64_t> values;
};

// Rows of (width + 7) / 8 bytes from a downloaded cell's run-length code
// (the bytes behind its length word); nullopt for a code it cannot read.
using RunLengthDecoder =
    std::function<std::optional<std::vector<uint8_t>>(const std::vector<uint8_t>& code, int32_t width, int32_t height)>;

// The pixels of a width x height page with bands of bandHeight rows that
// its image records paint: Image (82) and ScaledImage (92, its source
// block enlarged by its scales from the band's phases, Mask2) with plain data,
// Bitmap (83), and PutImage (C1) of the cells the stream downloaded (C0),
// run-length cells through decode. Records of band -1, compressed image
// data and unknown cells fail the test.
ReplayedImage replayImages(const std::vector<PcodeRecord>& records, int32_t width, int32_t height, int32_t bandHeight,
                           const RunLengthDecoder& decode = {});

}  // namespace test_support

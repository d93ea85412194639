#pragma once
// A p-code stream read back as its printer would: the records of every
// block, by band, as the stream checker (pcode_dump.py) reads them, and the
// page pixels that the fill records paint.

#include <cstdint>
#include <map>
#include <string>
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
};

// The records of the capture in stream order; the checker must accept the
// stream (page mode and space as pcode_dump.py takes them).
std::vector<PcodeRecord> replayRecords(const PcodeCapture& capture, int32_t mode, bool gray = false);

// The pixels of a width x height page with bands of bandHeight rows that
// the fill records (rectangles and their short form, rectangle, vertical,
// line and run sets, line forms included) paint, cut to the page.
render_standin::reference::PixelSet replayFills(const std::vector<PcodeRecord>& records, int32_t width, int32_t height,
                                                int32_t bandHeight);

}  // namespace test_support

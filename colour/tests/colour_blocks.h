#pragma once
// Colour data blocks for the tests and benchmarks: small blocks built field
// by field with known offsets, and the staged sample models' blocks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace colour_test {

using Bytes = std::vector<uint8_t>;

// Node levels of an n-point grid as the interpolation places them: 0, then
// every 256/(n−1) less one (0, 31, 63, ... 255 for 9; 0, 15, 31, ... 255 for 17).
std::vector<uint8_t> gridLevels(uint8_t n);

// A 19672-byte LUT record: 4 planes on an n-point grid, entry of plane p at
// node (i, j, k) from `value`.
using NodeValue = std::function<uint8_t(int plane, int i, int j, int k)>;
Bytes lutRecord(uint8_t n, const NodeValue& value, uint8_t attribute = 0);

// Offsets of a built block, for tests that corrupt single fields.
struct BlockLayout {
    uint32_t cmdt = 0;
    uint32_t lutDirectory = 0;
    uint32_t defaultDirectory = 0;
    uint32_t curves = 0;   // the CMYK default tables, 1024 bytes each
    uint32_t records = 0;  // the LUT records, 19672 bytes each
};

struct BlockSpec {
    uint8_t media = 2;
    uint8_t halftones = 2;
    uint8_t intents = 2;
    uint8_t defaultMedia = 0;
    uint8_t defaultHalftone = 0;
    uint8_t defaultIntent = 0;
    uint32_t dataVersion = 0x0210;
    std::vector<Bytes> records;  // at least one
    std::vector<Bytes> curves;   // 1024 bytes each; identity when empty
    // Record of each LUT directory entry; entry 0 for all when empty.
    std::function<std::size_t(uint8_t intent, uint8_t media, uint8_t halftone)> recordFor;
    // Curve set of each default entry; set 0 for all when empty.
    std::function<std::size_t(uint8_t media, uint8_t halftone)> curvesFor;
};

struct Block {
    Bytes bytes;
    BlockLayout layout;
};

// The block in the machine's byte order, directories as the module indexes them.
Block makeBlock(const BlockSpec& shape);

// Writes a 32-bit field at any offset.
void put32(Bytes& bytes, std::size_t at, uint32_t value);
uint32_t get32(const Bytes& bytes, std::size_t at);

// The sample models that carry colour data.
const std::vector<int32_t>& colourSampleModels();

// A staged sample model's colour data as the model tables load it (from
// $VORNA_STAGE_DIR); empty when it cannot be loaded.
Bytes sampleColourBlock(int32_t printerID);

}  // namespace colour_test

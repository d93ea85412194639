#pragma once
// Generation-3 status-table blocks written from rows, big-endian field by
// field, and the model files that name them, for the tests of the readers
// of a model's status tables.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "platform/cf/value.h"
#include "test_support/temp_root.h"

namespace test_support {

// A status entry: status code, picture, sound, preference class, icon,
// consumable and order codes, and the unused last field.
struct StatusRow {
    uint16_t statusCode = 0;
    int16_t pictCode = 0;
    int16_t soundCode = 0;
    int16_t prefErrCode = 0;
    int16_t iconCode = 0;
    int16_t tonerErrCode = 0;
    int16_t orderErrCode = 0;
    int16_t temp3 = 0;
};

struct BitRow {
    int16_t btNum = 0;
    int16_t strnNo = 0;
    StatusRow bitMonitor{};
};

// A bit record: entries by their index (0 to 40); the others are zero.
struct BitRecordRows {
    int16_t statusCode = 0;
    int16_t count = 0;
    std::map<int, BitRow> entries{};
};

struct StatusBlockRows {
    std::vector<StatusRow> statuses{};
    // Picture entries (code and up to eight pictures), then an end entry
    // when there are any.
    std::vector<std::pair<int16_t, std::vector<int16_t>>> pictures{};
    std::vector<BitRecordRows> warningBits{};
    std::vector<BitRecordRows> printStatusBits{};
    // Section 6, written when withParts is set: (code, value) pairs.
    bool withParts = false;
    std::vector<std::pair<int16_t, int16_t>> parts{};
    // Bytes of a bit record in the file: 824, or fewer (the record's start).
    size_t bitRecordSize = 824;
    // End entries written after the rows.
    bool statusEnd = true;
    bool bitEnd = true;
};

// The block: sections 1 to 5 (and 6), each with its payload size and its
// record count (end records included); options left empty.
std::vector<uint8_t> statusBlockV3(const StatusBlockRows& rows);

// Where section k (counted from 0) of a well-formed block begins: its
// payload size, then its record count, then the payload.
size_t sectionOffset(std::span<const uint8_t> block, int k);

void putBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);

// The model keys that choose the width N of the warning bits.
enum class StatusWidth { Bits16, Bits24, Bits40 };

struct StatusModel {
    StatusWidth width = StatusWidth::Bits16;
    bool replacementParts = false;
    int tableGeneration = 2;  // "VPWNewTableSupport"
};

// Writes the model file "Printer<ID>.xml" into its bundle below the root,
// with these keys and "MajorVersion" 1 unless they give one.
void writeModelFile(const TempRoot& root, int16_t id, platform::cf::Dict keys);

// Writes a model file with the status keys of the model, naming its block,
// and the block as "VPW<ID>.tbl" in the shared status-table folder. Further
// keys are added, and replace the keys the model chooses.
void writeStatusModel(const TempRoot& root, int16_t id, const StatusModel& model, std::span<const uint8_t> block,
                      platform::cf::Dict keys = {});

}  // namespace test_support

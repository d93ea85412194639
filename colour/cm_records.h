#pragma once
// Layout of the colour data block: header, decision table, directories and
// LUT records, with the reads that take multi-byte fields at any alignment.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace colour {

// Block header: both fields in the machine's byte order.
constexpr std::size_t kDataVersionAt = 8;
constexpr std::size_t kCMDTOffsetAt = 16;
constexpr std::size_t kHeaderSize = kCMDTOffsetAt + 4;

// The decision table (CMDT) as it lies in the block.
struct CMDecisionTable {
    uint8_t defaultMedia;
    uint8_t mediaCount;
    uint8_t defaultHalftone;
    uint8_t reserved3;
    uint8_t halftoneCount;
    uint8_t defaultIntent;
    uint8_t intentCount;
    uint8_t reserved7;
    uint32_t lutDirectoryOffset;
    uint32_t defaultDirectoryOffset;
};
static_assert(sizeof(CMDecisionTable) == 16);
static_assert(offsetof(CMDecisionTable, mediaCount) == 1);
static_assert(offsetof(CMDecisionTable, halftoneCount) == 4);
static_assert(offsetof(CMDecisionTable, intentCount) == 6);
static_assert(offsetof(CMDecisionTable, lutDirectoryOffset) == 8);
static_assert(offsetof(CMDecisionTable, defaultDirectoryOffset) == 12);

constexpr uint8_t kLutPlanes = 4;
constexpr uint8_t kSmallGrid = 9;
constexpr uint8_t kLargeGrid = 17;
constexpr std::size_t kLargeGridNodes = std::size_t{kLargeGrid} * kLargeGrid * kLargeGrid;

// One LUT record, copied whole into a handle. The four planes of n³ entries
// follow each other from `nodes`, node (i, j, k) at i·n² + j·n + k.
struct LutRecord {
    uint8_t planes;
    uint8_t gridSize;
    uint8_t attribute;
    uint8_t levels[kLargeGrid];
    uint8_t nodes[kLutPlanes * kLargeGridNodes];
};
static_assert(sizeof(LutRecord) == 19672);
static_assert(offsetof(LutRecord, gridSize) == 1);
static_assert(offsetof(LutRecord, attribute) == 2);
static_assert(offsetof(LutRecord, levels) == 3);
static_assert(offsetof(LutRecord, nodes) == 20);

constexpr std::size_t kLutRecordSize = sizeof(LutRecord);
constexpr std::size_t kCurveSize = 256;
constexpr std::size_t kCMYKDefaultSize = kLutPlanes * kCurveSize;

inline uint32_t readU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

inline CMDecisionTable readDecisionTable(const uint8_t* cmdt)
{
    CMDecisionTable table;
    std::memcpy(&table, cmdt, sizeof table);
    return table;
}

// Directory entry of the LUT for an intent's low 7 bits, a media and a halftone.
inline std::size_t lutEntry(const CMDecisionTable& t, uint8_t intent, uint8_t media, uint8_t halftone)
{
    return (std::size_t{static_cast<uint8_t>(intent & 0x7F)} + std::size_t{media} * t.intentCount) * t.halftoneCount +
           halftone;
}

inline std::size_t defaultEntry(const CMDecisionTable& t, uint8_t media, uint8_t halftone)
{
    return std::size_t{media} * t.halftoneCount + halftone;
}

// True when the 19672 bytes at `record` hold 4 planes on a 9- or 17-point
// grid whose node levels rise strictly from 0 to 255: only then do the
// interpolation and the gray diagonal stay inside the record.
bool lutRecordWellFormed(const uint8_t* record);

// True when the decision table's counts are not 0 and its defaults lie below them.
bool decisionTableUsable(const CMDecisionTable& t);

}  // namespace colour

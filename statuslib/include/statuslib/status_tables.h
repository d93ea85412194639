#pragma once
// The status tables of a model's VPW data block: the records they hold and
// the one reader that walks a block. The block is outside input (a file of
// the model's data), so every section and record is checked against the
// block's size, and the tables are copied out of it: the block itself is
// never changed.
//
// A block is a run of sections, each a big-endian 32-bit payload size S, a
// big-endian 32-bit second word and S bytes of payload. In generation-3
// blocks the second word is the section's record count K, and the sections
// are: 1 status table, 2 picture table, 3 option table, 4 warning-bit
// table, 5 print-status-bit table and, for models that show replacement
// parts, 6 the replacement-parts table.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A status-table entry. A table ends at status code 0; 0xFFEC (-20) is the
// unknown-status entry and 0xFFFF (-1) the communication-error entry.
struct _StatusTabbardInfo {
    uint16_t statusCode;
    int16_t pictCode;
    int16_t soundCode;
    int16_t prefErrCode;
    int16_t iconCode;
    int16_t tonerErrCode;
    int16_t orderErrCode;
    int16_t temp3;
};

// One bit of a bit-table record and the status that bit describes.
struct _StsBt {
    int16_t btNum;
    int16_t strnNo;
    _StatusTabbardInfo bitMonitor;
};

// A generation-3 bit-table record: `count` bit entries in use, and after
// the model's N bit entries the entry used when several bits disagree.
// A record with status code 0 ends a table.
struct _StatusTabbardBitInfo3 {
    int16_t statusCode;
    int16_t count;
    _StsBt bitEntries[41];
};

// A replacement part: its code and whether a service technician changes it.
struct _replacementPartsInfo {
    int16_t code;
    int16_t value;
};

static_assert(sizeof(_StatusTabbardInfo) == 16);
static_assert(sizeof(_StsBt) == 20);
static_assert(offsetof(_StsBt, bitMonitor) == 4);
static_assert(sizeof(_StatusTabbardBitInfo3) == 824);
static_assert(offsetof(_StatusTabbardBitInfo3, bitEntries) == 4);
static_assert(sizeof(_replacementPartsInfo) == 4);

namespace statuslib {

// Entries a generation-3 record has room for: N bit entries and the summary
// entry, so N is at most 40.
inline constexpr int16_t kBitRecordEntries = 41;
inline constexpr int16_t kMaxBitCount = kBitRecordEntries - 1;

// A short-record table may declare at most one record per 16-bit status
// code; the copy is budgeted by that before anything is allocated.
inline constexpr int32_t kMaxShortRecords = 65536;

struct StatusSection {
    std::span<const uint8_t> payload;
    int32_t count = 0;  // the header's second word
};

// The first `count` sections of the block; nullopt when a header or a
// payload does not lie wholly inside it.
std::optional<std::vector<StatusSection>> readStatusSections(std::span<const uint8_t> block, size_t count);

// How a model's generation-3 block is laid out.
struct StatusTablesV3Layout {
    int16_t bitCount = 16;          // N: 16, 24 or 40
    bool wholeRecords = false;      // the file holds 824-byte bit records (widths 24 and 40)
    bool replacementParts = false;  // section 6 is there and read
};

// Owned copies of a generation-3 block's tables. Each table stops before its
// end entry or at its section's end, whichever comes first.
struct StatusTablesV3 {
    std::vector<_StatusTabbardInfo> statusTable;
    std::vector<_StatusTabbardBitInfo3> warningBitTable;      // section 4
    std::vector<_StatusTabbardBitInfo3> printStatusBitTable;  // section 5
    std::vector<_replacementPartsInfo> replacementParts;      // at most N entries; empty when not read
};

// Copies the tables, still in the file's byte order. Whole bit records are
// taken as they stand (a record cut by the section's end is left out);
// short records (S / K bytes each) go to the start of zero-filled 824-byte
// records. nullopt, with nothing copied, when a section does not lie inside
// the block, N is outside 1 to 40, or a short-record section has K <= 0,
// K above kMaxShortRecords or records longer than 824 bytes.
std::optional<StatusTablesV3> copyStatusTablesV3(std::span<const uint8_t> block, const StatusTablesV3Layout& layout);

// Converts a copy to host byte order: every status entry; the header and
// entries 0 to N of every bit record; the code of every replacement part,
// and its value when the converted code is not 0.
void swapStatusTablesV3(StatusTablesV3& tables, int16_t bitCount);

}  // namespace statuslib

#pragma once
// The status tables of a model's VPW data block: the records they hold and
// the one reader that walks a block. The block is outside input (a file of
// the model's data), so every section and record is checked against the
// block's size, and the tables are copied out of it: the block itself is
// never changed.
//
// A block is a run of sections, each a big-endian 32-bit payload size S, a
// big-endian 32-bit second word and S bytes of payload. Every generation
// opens with 1 status table, 2 picture table, 3 option table. Generations 1
// and 2 go on with 4 multi-warning table (old layout in generation 1), 5
// print-status table, 6 trouble table and in generation 2 the warning-bit
// and print-status-bit tables; printers 43, 44 and 51 add a trouble-number
// table 8 bytes past the last section. In generation-3 blocks the second
// word is the section's record count K, and sections 4 and 5 are the
// warning-bit and print-status-bit tables, followed, for models that show
// replacement parts, by 6 the replacement-parts table.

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

// A picture entry: its code and up to eight pictures (0 ends them). A table
// ends at an entry whose first picture is 0.
struct _pictInfo {
    int16_t pictCode;
    int16_t pictures[8];
};

// Generations 1 and 2. A status-table entry; a table ends at status code 0.
struct _StatusVPWInfo {
    uint16_t statusCode;
    int16_t troubleCode;
    int16_t pictCode;
    int16_t soundCode;
    int16_t prefErrCode;
    int16_t tonerErrCode;
    int16_t iconCode;
};

struct _bitMonitorInfo {
    int16_t viewNo;
    int16_t bits;
    int16_t troubleCode;
    int16_t prefErrCode;
    int16_t icon;
    int16_t soundCode;
    int16_t pictCode;
    int16_t dummy3;
};

// A multi-warning entry (generation 2); a table ends at first status code 0.
struct _someComsumeInfo {
    int16_t tableNo;
    uint16_t statusCodes[40];
    _bitMonitorInfo bitMonitor[16];
    int16_t troubleStrnNo;
};

struct _bitMonitorInfoOld {
    int16_t viewNo;
    int16_t bits;
    int16_t troubleCode;
    int16_t prefErrCode;
    int16_t icon;
};

// A multi-warning entry of generation 1.
struct _someComsumeInfoOld {
    int16_t tableNo;
    int16_t statusCodes[40];
    _bitMonitorInfoOld bitMonitor[16];
    int16_t troubleStrnNo;
};

struct _bitMonitorInfo2 {
    int16_t viewNo;
    int16_t bits;
    int16_t sCode;
};

// A print-status entry; a table ends at first status code 0.
struct _printStatusInfo {
    int16_t tableNo;
    uint16_t statusCodes[40];
    int16_t spare;
    _bitMonitorInfo2 bitMonitor[16];
    int16_t strnNo;
};

struct _StsVPWBt {
    int16_t btNum;
    int16_t stsTblNo;
    int16_t strnNo;
};

// A generation-2 bit-table record: 16 bit entries and, at index 16, the
// entry used when set bits disagree. A table ends at first status code 0.
struct _StatusVPWBitInfo {
    int16_t statusCodes[30];
    _StsVPWBt bitInfo[17];
};

struct _TroubleItem {
    int16_t page;
    int16_t pictId;
    int16_t strCount;
    int16_t strID[6];
};

// A trouble entry; a table ends at an entry whose second word is 0.
struct _TroubleInfo {
    int16_t troubleCode;
    int16_t word1;
    _TroubleItem items[20];
};

// A trouble-number entry; a table ends at first word 0xFFFF.
struct _TroubleNumber {
    int16_t troubleCode;
    int16_t numbers[8];
};

static_assert(sizeof(_pictInfo) == 18);
static_assert(sizeof(_StatusVPWInfo) == 14);
static_assert(sizeof(_bitMonitorInfo) == 16);
static_assert(sizeof(_someComsumeInfo) == 340);
static_assert(offsetof(_someComsumeInfo, bitMonitor) == 82);
static_assert(offsetof(_someComsumeInfo, troubleStrnNo) == 338);
static_assert(sizeof(_bitMonitorInfoOld) == 10);
static_assert(sizeof(_someComsumeInfoOld) == 244);
static_assert(offsetof(_someComsumeInfoOld, troubleStrnNo) == 242);
static_assert(sizeof(_printStatusInfo) == 182);
static_assert(offsetof(_printStatusInfo, bitMonitor) == 84);
static_assert(offsetof(_printStatusInfo, strnNo) == 180);
static_assert(sizeof(_StsVPWBt) == 6);
static_assert(sizeof(_StatusVPWBitInfo) == 162);
static_assert(sizeof(_TroubleItem) == 18);
static_assert(sizeof(_TroubleInfo) == 364);
static_assert(sizeof(_TroubleNumber) == 18);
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
    // Whole records must be exactly the section's K records.
    bool countedWholeRecords = false;
};

// Owned copies of a generation-3 block's tables. Each table stops before its
// end entry or at its section's end, whichever comes first.
struct StatusTablesV3 {
    std::vector<_StatusTabbardInfo> statusTable;
    std::vector<_pictInfo> pictTable;
    std::vector<int16_t> optionTable;                         // the first N entries
    std::vector<_StatusTabbardBitInfo3> warningBitTable;      // section 4
    std::vector<_StatusTabbardBitInfo3> printStatusBitTable;  // section 5
    std::vector<_replacementPartsInfo> replacementParts;      // at most N entries; empty when not read
};

// Copies the tables, still in the file's byte order. Whole bit records are
// taken as they stand (a record cut by the section's end is left out);
// short records (S / K bytes each) go to the start of zero-filled 824-byte
// records. nullopt, with nothing copied, when a section does not lie inside
// the block, N is outside 1 to 40, or a short-record section has K <= 0,
// K above kMaxShortRecords or records longer than 824 bytes, or, with
// countedWholeRecords, a whole-record section that is not K records.
std::optional<StatusTablesV3> copyStatusTablesV3(std::span<const uint8_t> block, const StatusTablesV3Layout& layout);

// Converts a copy to host byte order: every status entry; the header and
// entries 0 to N of every bit record; the code of every replacement part,
// and its value when the converted code is not 0.
void swapStatusTablesV3(StatusTablesV3& tables, int16_t bitCount);

// Generations 1 and 2 (and any other flag but 2, read as generation 1
// without a multi-warning table).
struct StatusTablesV12Layout {
    uint8_t tableGeneration = 0;  // the model's flag: 0 generation 1, 1 generation 2
    int16_t bitCount = 16;        // N: the option entries read
    bool troubleNumbers = false;  // printers 43, 44 and 51
};

// Owned copies of a generation-1 or -2 block's tables, each ending before
// its end entry or at its section's end.
struct StatusTablesV12 {
    std::vector<_StatusVPWInfo> statusTable;
    std::vector<_pictInfo> pictTable;
    std::vector<int16_t> optionTable;                       // the first N entries
    std::vector<_someComsumeInfoOld> multiWarningTableOld;  // flag 0
    std::vector<_someComsumeInfo> multiWarningTable;        // flag 1
    std::vector<_printStatusInfo> printStatusTable;
    std::vector<_TroubleInfo> troubleTable;
    std::vector<_StatusVPWBitInfo> warningBitTable;      // flag 1
    std::vector<_StatusVPWBitInfo> printStatusBitTable;  // flag 1
    // Empty when not asked for or when it does not start inside the block.
    std::vector<_TroubleNumber> troubleNumberTable;
};

// Copies the tables in the file's byte order; nullopt, with nothing copied,
// when a section does not lie inside the block.
std::optional<StatusTablesV12> copyStatusTablesV12(std::span<const uint8_t> block, const StatusTablesV12Layout& layout);

// Converts a copy to host order: every field but the multi-warning entries'
// dummy3, which is not read and stays as stored.
void swapStatusTablesV12(StatusTablesV12& tables);

// Lookups the monitors share on the copied tables.

// Whether a poll's bit list has the bit, by its number; an out-of-range
// number is not set.
inline bool bitIsSet(std::span<const int16_t> bits, int32_t bit)
{
    return bit >= 0 && static_cast<size_t>(bit) < bits.size() && bits[static_cast<size_t>(bit)] != 0;
}

// Whether a record's status-code list, up to its first 0, holds the code
// (compared as the 16 bits stored).
template <typename Code, size_t N>
bool listHolds(const Code (&codes)[N], int32_t code)
{
    for (const Code c : codes) {
        if (c == 0) {
            return false;
        }
        if (static_cast<int16_t>(c) == static_cast<int16_t>(code)) {
            return true;
        }
    }
    return false;
}

// Puts the value at `at` and moves on; a full list takes no more.
inline void appendAt(std::vector<int16_t>& list, size_t& at, int16_t value)
{
    if (at < list.size()) {
        list[at++] = value;
    }
}

// The first record whose status-code list holds the code, or null.
template <typename Record>
const Record* recordHolding(const std::vector<Record>& table, int32_t code)
{
    for (const Record& record : table) {
        if (listHolds(record.statusCodes, code)) {
            return &record;
        }
    }
    return nullptr;
}

// Index of the first record whose list holds the code, or -1.
template <typename Record>
int16_t recordIndexHolding(const std::vector<Record>& table, int32_t code)
{
    const Record* record = recordHolding(table, code);
    return record != nullptr ? static_cast<int16_t>(record - table.data()) : int16_t{-1};
}

// The distinct codes of a print-status record's set bits, in the record's
// order, at most `most` of them.
std::vector<int16_t> setStatusCodes(const _printStatusInfo& record, std::span<const int16_t> bits,
                                    size_t most = SIZE_MAX);

// The status code a print-status record's set bits stand for: the one set
// bit's code, or with more bits set `several` (the last set bit's code where
// there is none); nullopt where no bit is set.
std::optional<int32_t> printStatusCodeOfBits(const _printStatusInfo& record, std::span<const int16_t> bits,
                                             std::optional<int32_t> several);

// The string a generation-2 bit record names for the set bits among its
// first `entries` entries: the first set bit's, or the record's summary
// entry (index 16) where the set bits name different ones. The set bits'
// numbers go into `order` from its start; nullopt where no bit is set.
struct BitsString {
    int16_t strnNo;
    int16_t stringCode;
};
std::optional<BitsString> bitsStringOf(const _StatusVPWBitInfo& record, std::span<const int16_t> bits, size_t entries,
                                       std::vector<int16_t>& order);

// The entry of a consumable record's one set bit; null where none or
// several are set.
const _bitMonitorInfo* soleSetBit(const _someComsumeInfo& record, std::span<const int16_t> bits);

// Copies a picture code's pictures, up to the first 0, to the start of
// `out` and gives their count; nullopt where the table lacks the code.
std::optional<int16_t> picturesOf(std::span<const _pictInfo> table, int16_t pictCode, std::span<int16_t> out);

// The code of the replacement part at an index, 0 past the table.
int16_t replacementPartCode(std::span<const _replacementPartsInfo> parts, int16_t index);

// The value of a replacement part by its code: the end entry's (code 99)
// where the part comes after it or is missing, 0 in a table without one.
int16_t replacementPartValue(std::span<const _replacementPartsInfo> parts, int16_t partCode);

}  // namespace statuslib

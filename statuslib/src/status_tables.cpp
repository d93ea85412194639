// The status-table block reader: sections checked against the block, the
// generation-3 tables copied out of it and converted in the copy.

#include "statuslib/status_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

namespace statuslib {

namespace {

// Splits a status-table block into length-prefixed sections and copies their tables into vectors
// that no longer refer to the block. The copy functions leave 16-bit fields in the file's
// big-endian order; the matching swap function converts the copy in place and must run once,
// before the lookups at the end compare codes or test bits. A section that overruns the block
// fails the whole copy, as does a generation-3 bit table whose size and count do not fit its
// layout, while other short tables just yield fewer entries.
constexpr size_t kSectionHeaderSize = 8;
constexpr size_t kBitRecordSize = sizeof(_StatusTabbardBitInfo3);

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Takes 16-bit fields of either signedness. On a little-endian host a second call on the same
// field would undo the first; on a big-endian host nothing changes.
template <typename T>
void fromBigEndian(T& field)
{
    static_assert(sizeof(T) == 2);
    if constexpr (std::endian::native == std::endian::little) {
        uint16_t v;
        std::memcpy(&v, &field, 2);
        v = __builtin_bswap16(v);
        std::memcpy(&field, &v, 2);
    }
}

// Converts the named 16-bit fields (or arrays of them) of a record.
template <typename F>
void swapField(F& field)
{
    if constexpr (std::is_array_v<F>) {
        for (auto& value : field) {
            fromBigEndian(value);
        }
    } else {
        fromBigEndian(field);
    }
}

// Converts just the fields the caller names, so a 16-bit field left out of a list stays in file
// order without any compile error.
template <typename T, typename... Fields>
void swapFields(T& record, Fields... fields)
{
    (swapField(record.*fields), ...);
}

void swapEntry(_StatusTabbardInfo& e)
{
    using E = _StatusTabbardInfo;
    swapFields(e, &E::statusCode, &E::pictCode, &E::soundCode, &E::prefErrCode, &E::iconCode, &E::tonerErrCode,
               &E::orderErrCode, &E::temp3);
}

// The first two bytes of a record: its status code, 0 only in an end record
// (whatever the byte order).
bool isEndRecord(std::span<const uint8_t> record)
{
    // A record too short for a code also counts as the end, which covers the zero-length records
    // that arise when a section has fewer bytes than its record count.
    return record.size() < 2 || (record[0] == 0 && record[1] == 0);
}

// A 16-bit word of an entry in file order, 0 or 0xFFFF alike in either
// byte order.
bool wordIs(std::span<const uint8_t> entry, size_t at, uint16_t value)
{
    return entry[at] == (value >> 8) && entry[at + 1] == (value & 0xFF);
}

// Entries of T up to the one isEnd accepts or the payload's end.
template <typename T, typename IsEnd>
std::vector<T> copyEntries(std::span<const uint8_t> payload, IsEnd isEnd)
{
    std::vector<T> entries;
    // Only whole entries are taken: with 20-byte entries, a 50-byte payload gives at most two and
    // the last 10 bytes are ignored.
    for (size_t at = 0; at + sizeof(T) <= payload.size(); at += sizeof(T)) {
        const std::span<const uint8_t> entry = payload.subspan(at, sizeof(T));
        if (isEnd(entry)) {
            break;
        }
        // Copied as bytes because the payload can start at any offset in the block and need not be
        // aligned for T.
        std::memcpy(&entries.emplace_back(), entry.data(), entry.size());
    }
    return entries;
}

template <typename T>
std::vector<T> copyUpToEndRecord(std::span<const uint8_t> payload)
{
    return copyEntries<T>(payload, isEndRecord);
}

// The end mark is a zero second word; an entry whose first word is 0 is still copied.
std::vector<_pictInfo> copyPictures(std::span<const uint8_t> payload)
{
    return copyEntries<_pictInfo>(payload, [](std::span<const uint8_t> e) { return wordIs(e, 2, 0); });
}

// Options have no end mark, so the smaller of the bit count and the payload decides: 32 bits with
// a 40-byte payload give 20 options. A negative count is raised to 0 before the cast would make it
// huge.
std::vector<int16_t> copyOptions(std::span<const uint8_t> payload, int16_t bitCount)
{
    std::vector<int16_t> options(
        std::min<size_t>(static_cast<size_t>(std::max<int16_t>(bitCount, 0)), payload.size() / sizeof(int16_t)));
    if (!options.empty()) {
        std::memcpy(options.data(), payload.data(), options.size() * sizeof(int16_t));
    }
    return options;
}

void swapPictures(std::vector<_pictInfo>& pictures, std::vector<int16_t>& options)
{
    for (_pictInfo& p : pictures) {
        swapFields(p, &_pictInfo::pictCode, &_pictInfo::pictures);
    }
    for (int16_t& option : options) {
        fromBigEndian(option);
    }
}

// Records of recordSize bytes (at most 824), each at the start of a zeroed
// 824-byte record, up to the end record or the payload's end.
std::vector<_StatusTabbardBitInfo3> copyBitRecords(std::span<const uint8_t> payload, size_t recordSize, size_t records)
{
    std::vector<_StatusTabbardBitInfo3> table;
    for (size_t k = 0; k < records; ++k) {
        const std::span<const uint8_t> record = payload.subspan(k * recordSize, recordSize);
        if (isEndRecord(record)) {
            break;
        }
        _StatusTabbardBitInfo3& copy = table.emplace_back();
        // Zeroing first makes the fields behind a short record read as 0: a 200-byte record leaves
        // 624 zero bytes in the copy.
        std::memset(&copy, 0, sizeof copy);
        std::memcpy(&copy, record.data(), record.size());
    }
    return table;
}

// With wholeRecords the payload size gives the number of 824-byte records; otherwise the section's
// count gives the number and the record size follows by division. A mismatch returns nothing.
std::optional<std::vector<_StatusTabbardBitInfo3>> copyBitTable(const StatusSection& section,
                                                                const StatusTablesV3Layout& layout)
{
    const size_t size = section.payload.size();
    if (layout.wholeRecords) {
        // With countedWholeRecords the size must be an exact multiple that agrees with the count,
        // so 1648 bytes need a count of 2. Without it the count is ignored and a trailing partial
        // record is dropped.
        if (layout.countedWholeRecords && (section.count <= 0 || size % kBitRecordSize != 0 ||
                                           size / kBitRecordSize != static_cast<size_t>(section.count))) {
            return std::nullopt;
        }
        return copyBitRecords(section.payload, kBitRecordSize, size / kBitRecordSize);
    }
    const int32_t records = section.count;
    if (records <= 0 || records > kMaxShortRecords) {
        return std::nullopt;
    }
    // 1000 bytes with a count of 5 give 200-byte records. Rounding down ignores leftover bytes and
    // keeps the records within the payload.
    const size_t recordSize = size / static_cast<size_t>(records);
    if (recordSize > kBitRecordSize) {
        return std::nullopt;
    }
    return copyBitRecords(section.payload, recordSize, static_cast<size_t>(records));
}

}  // namespace

// A section is an 8-byte header, holding the payload size and a second word, followed directly by
// the payload. The returned payloads are views, so the block must outlive them. Bytes after the
// last section are not looked at.
std::optional<std::vector<StatusSection>> readStatusSections(std::span<const uint8_t> block, size_t count)
{
    std::vector<StatusSection> sections;
    sections.reserve(count);
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
        // The offset never passes the block's end, so the subtractions cannot wrap, and comparing
        // with the bytes left avoids overflow for a large size. In a 30-byte block, a first
        // payload of 12 bytes ends at 20, leaving room for one header and 2 bytes.
        if (block.size() - at < kSectionHeaderSize) {
            return std::nullopt;
        }
        const uint32_t size = bigEndian32(block.data() + at);
        const auto second = static_cast<int32_t>(bigEndian32(block.data() + at + 4));
        at += kSectionHeaderSize;
        if (size > block.size() - at) {
            return std::nullopt;
        }
        sections.push_back({block.subspan(at, size), second});
        at += size;
    }
    return sections;
}

// The section order is fixed: status, pictures, options, warning bits, print status bits, then
// replacement parts if the layout has them. The result still needs swapStatusTablesV3 with the
// layout's bit count.
std::optional<StatusTablesV3> copyStatusTablesV3(std::span<const uint8_t> block, const StatusTablesV3Layout& layout)
{
    if (layout.bitCount < 1 || layout.bitCount > kMaxBitCount) {
        return std::nullopt;
    }
    const std::optional<std::vector<StatusSection>> sections =
        readStatusSections(block, layout.replacementParts ? 6 : 5);
    if (!sections) {
        return std::nullopt;
    }
    StatusTablesV3 tables;
    tables.statusTable = copyUpToEndRecord<_StatusTabbardInfo>((*sections)[0].payload);
    tables.pictTable = copyPictures((*sections)[1].payload);
    tables.optionTable = copyOptions((*sections)[2].payload, layout.bitCount);
    auto warningBits = copyBitTable((*sections)[3], layout);
    auto printStatusBits = copyBitTable((*sections)[4], layout);
    if (!warningBits || !printStatusBits) {
        return std::nullopt;
    }
    tables.warningBitTable = std::move(*warningBits);
    tables.printStatusBitTable = std::move(*printStatusBits);
    if (layout.replacementParts) {
        const std::span<const uint8_t> parts = (*sections)[5].payload;
        // Replacement parts have no end mark: a bit count of 32 and a 100-byte section give 25
        // entries.
        const size_t count = std::min<size_t>(static_cast<size_t>(layout.bitCount), parts.size() / 4);
        tables.replacementParts.resize(count);
        if (count > 0) {
            std::memcpy(tables.replacementParts.data(), parts.data(), count * sizeof(_replacementPartsInfo));
        }
    }
    return tables;
}

void swapStatusTablesV3(StatusTablesV3& tables, int16_t bitCount)
{
    for (_StatusTabbardInfo& entry : tables.statusTable) {
        swapEntry(entry);
    }
    swapPictures(tables.pictTable, tables.optionTable);
    // One entry more than there are bits is converted, up to the array's size: 16 bits give 17
    // entries, if the array holds them. Entries beyond that stay in file order.
    const int entries = std::clamp<int>(bitCount + 1, 0, kBitRecordEntries);
    for (auto* table : {&tables.warningBitTable, &tables.printStatusBitTable}) {
        for (_StatusTabbardBitInfo3& record : *table) {
            fromBigEndian(record.statusCode);
            fromBigEndian(record.count);
            for (int j = 0; j < entries; ++j) {
                fromBigEndian(record.bitEntries[j].btNum);
                fromBigEndian(record.bitEntries[j].strnNo);
                swapEntry(record.bitEntries[j].bitMonitor);
            }
        }
    }
    for (_replacementPartsInfo& part : tables.replacementParts) {
        fromBigEndian(part.code);
        if (part.code != 0) {
            fromBigEndian(part.value);
        }
    }
}

namespace {

// Sections 4 to 6 of generations 1 and 2 (4 skipped for other flags), then
// the two bit tables of generation 2.
constexpr size_t kSectionsV1 = 6;
constexpr size_t kSectionsV2 = 8;
constexpr uint8_t kFirstGeneration = 0;
constexpr uint8_t kSecondGeneration = 1;

}  // namespace

// Unlike the generation-3 copy, this fails only when a section overruns the block; a bit count
// below 1 just gives no options.
std::optional<StatusTablesV12> copyStatusTablesV12(std::span<const uint8_t> block, const StatusTablesV12Layout& layout)
{
    const bool second = layout.tableGeneration == kSecondGeneration;
    const std::optional<std::vector<StatusSection>> sections =
        readStatusSections(block, second ? kSectionsV2 : kSectionsV1);
    if (!sections) {
        return std::nullopt;
    }
    const auto& s = *sections;
    StatusTablesV12 tables;
    tables.statusTable = copyUpToEndRecord<_StatusVPWInfo>(s[0].payload);
    tables.pictTable = copyPictures(s[1].payload);
    tables.optionTable = copyOptions(s[2].payload, layout.bitCount);
    if (layout.tableGeneration == kFirstGeneration) {
        tables.multiWarningTableOld =
            copyEntries<_someComsumeInfoOld>(s[3].payload, [](std::span<const uint8_t> e) { return wordIs(e, 2, 0); });
    } else if (second) {
        tables.multiWarningTable =
            copyEntries<_someComsumeInfo>(s[3].payload, [](std::span<const uint8_t> e) { return wordIs(e, 2, 0); });
    }
    tables.printStatusTable =
        copyEntries<_printStatusInfo>(s[4].payload, [](std::span<const uint8_t> e) { return wordIs(e, 2, 0); });
    tables.troubleTable =
        copyEntries<_TroubleInfo>(s[5].payload, [](std::span<const uint8_t> e) { return wordIs(e, 2, 0); });
    if (second) {
        tables.warningBitTable = copyUpToEndRecord<_StatusVPWBitInfo>(s[6].payload);
        tables.printStatusBitTable = copyUpToEndRecord<_StatusVPWBitInfo>(s[7].payload);
    }
    // The trouble numbers follow the last section and run to an entry starting with 0xFFFF or to
    // the block's end. Their 8-byte header is skipped without using its size; with fewer than 8
    // bytes left the table stays empty and the copy still succeeds.
    if (layout.troubleNumbers) {
        const std::span<const uint8_t> last = s.back().payload;
        const size_t end = static_cast<size_t>(last.data() + last.size() - block.data());
        if (block.size() - end >= kSectionHeaderSize) {
            tables.troubleNumberTable =
                copyEntries<_TroubleNumber>(block.subspan(end + kSectionHeaderSize),
                                            [](std::span<const uint8_t> e) { return wordIs(e, 0, 0xFFFF); });
        }
    }
    return tables;
}

// Nested arrays are converted to their full length, even behind an end mark, so no bit count is
// needed here.
void swapStatusTablesV12(StatusTablesV12& tables)
{
    for (_StatusVPWInfo& e : tables.statusTable) {
        using E = _StatusVPWInfo;
        swapFields(e, &E::statusCode, &E::troubleCode, &E::pictCode, &E::soundCode, &E::prefErrCode, &E::tonerErrCode,
                   &E::iconCode);
    }
    swapPictures(tables.pictTable, tables.optionTable);
    for (_someComsumeInfoOld& e : tables.multiWarningTableOld) {
        using E = _someComsumeInfoOld;
        using B = _bitMonitorInfoOld;
        swapFields(e, &E::tableNo, &E::statusCodes, &E::troubleStrnNo);
        for (B& b : e.bitMonitor) {
            swapFields(b, &B::viewNo, &B::bits, &B::troubleCode, &B::prefErrCode, &B::icon);
        }
    }
    for (_someComsumeInfo& e : tables.multiWarningTable) {
        using E = _someComsumeInfo;
        using B = _bitMonitorInfo;
        swapFields(e, &E::tableNo, &E::statusCodes, &E::troubleStrnNo);
        for (B& b : e.bitMonitor) {
            swapFields(b, &B::viewNo, &B::bits, &B::troubleCode, &B::prefErrCode, &B::icon, &B::soundCode,
                       &B::pictCode);
        }
    }
    for (_printStatusInfo& e : tables.printStatusTable) {
        using E = _printStatusInfo;
        using B = _bitMonitorInfo2;
        swapFields(e, &E::tableNo, &E::statusCodes, &E::spare, &E::strnNo);
        for (B& b : e.bitMonitor) {
            swapFields(b, &B::viewNo, &B::bits, &B::sCode);
        }
    }
    for (auto* table : {&tables.warningBitTable, &tables.printStatusBitTable}) {
        for (_StatusVPWBitInfo& r : *table) {
            swapField(r.statusCodes);
            for (_StsVPWBt& b : r.bitInfo) {
                swapFields(b, &_StsVPWBt::btNum, &_StsVPWBt::stsTblNo, &_StsVPWBt::strnNo);
            }
        }
    }
    for (_TroubleInfo& e : tables.troubleTable) {
        swapFields(e, &_TroubleInfo::troubleCode, &_TroubleInfo::word1);
        for (_TroubleItem& item : e.items) {
            swapFields(item, &_TroubleItem::page, &_TroubleItem::pictId, &_TroubleItem::strCount, &_TroubleItem::strID);
        }
    }
    for (_TroubleNumber& e : tables.troubleNumberTable) {
        swapFields(e, &_TroubleNumber::troubleCode, &_TroubleNumber::numbers);
    }
}

// Keeps each code once, in record order up to the first zero code: 5, 7, 5 with all bits set give
// 5, 7. When the limit is reached, the earlier codes win.
std::vector<int16_t> setStatusCodes(const _printStatusInfo& record, std::span<const int16_t> bits, size_t most)
{
    std::vector<int16_t> codes;
    for (const _bitMonitorInfo2& b : record.bitMonitor) {
        if (b.sCode == 0 || codes.size() >= most) {
            break;
        }
        if (bitIsSet(bits, b.bits) && std::ranges::find(codes, b.sCode) == codes.end()) {
            codes.push_back(b.sCode);
        }
    }
    return codes;
}

// No set bit gives nothing, and one gives its own code. With more, the several value is returned
// if given, else the last set bit's code: codes 10 and 20 give 99 with several 99, and 20 without
// it.
std::optional<int32_t> printStatusCodeOfBits(const _printStatusInfo& record, std::span<const int16_t> bits,
                                             std::optional<int32_t> several)
{
    std::optional<int32_t> code;
    int set = 0;
    for (const _bitMonitorInfo2& b : record.bitMonitor) {
        if (b.sCode == 0) {
            break;
        }
        if (bitIsSet(bits, b.bits)) {
            code = ++set == 1 || !several ? b.sCode : *several;
        }
    }
    return code;
}

// Collects the numbers of the set bits in order and picks one string for them. While they share
// one stsTblNo the first one's string stands; once one differs, entry 16 is used for good. Codes 4
// and 4 keep the first string, 4 and 6 give entry 16.
std::optional<BitsString> bitsStringOf(const _StatusVPWBitInfo& record, std::span<const int16_t> bits, size_t entries,
                                       std::vector<int16_t>& order)
{
    constexpr size_t kSummary = 16;
    std::optional<BitsString> named;
    size_t n = 0;
    for (const _StsVPWBt& b : std::span(record.bitInfo).first(std::min(entries, std::size(record.bitInfo)))) {
        if (b.stsTblNo == 0) {
            break;
        }
        if (!bitIsSet(bits, b.btNum)) {
            continue;
        }
        appendAt(order, n, b.btNum);
        if (!named) {
            named = BitsString{b.strnNo, b.stsTblNo};
        } else if (b.stsTblNo != named->stringCode) {
            named = BitsString{record.bitInfo[kSummary].strnNo, record.bitInfo[kSummary].stsTblNo};
        }
    }
    return named;
}

// NULL stands for no set bit as well as for several. A result points into the record, which must
// outlive it.
const _bitMonitorInfo* soleSetBit(const _someComsumeInfo& record, std::span<const int16_t> bits)
{
    const _bitMonitorInfo* only = nullptr;
    int set = 0;
    for (const _bitMonitorInfo& b : record.bitMonitor) {
        if (b.viewNo == 0) {
            break;
        }
        if (bitIsSet(bits, b.bits)) {
            only = &b;
            ++set;
        }
    }
    return set == 1 ? only : nullptr;
}

// An unknown code gives nothing, while a known entry without pictures gives 0. Elements of out
// behind the count are not written.
std::optional<int16_t> picturesOf(std::span<const _pictInfo> table, int16_t pictCode, std::span<int16_t> out)
{
    const auto entry = std::ranges::find(table, pictCode, &_pictInfo::pictCode);
    if (entry == table.end()) {
        return std::nullopt;
    }
    size_t count = 0;
    for (const int16_t picture : entry->pictures) {
        if (picture == 0 || count == out.size()) {
            break;
        }
        out[count++] = picture;
    }
    return static_cast<int16_t>(count);
}

int16_t replacementPartCode(std::span<const _replacementPartsInfo> parts, int16_t index)
{
    return index >= 0 && static_cast<size_t>(index) < parts.size() ? parts[static_cast<size_t>(index)].code : 0;
}

// An entry with code 99 ends the search and its value serves as the default, so entries after it
// are not reached. With 3 giving 10 and 99 giving 1, part 7 gives 1; without the 99 entry it gives
// 0.
int16_t replacementPartValue(std::span<const _replacementPartsInfo> parts, int16_t partCode)
{
    constexpr int16_t kPartsEnd = 99;
    for (const _replacementPartsInfo& part : parts) {
        if (part.code == partCode || part.code == kPartsEnd) {
            return part.value;
        }
    }
    return 0;
}

}  // namespace statuslib

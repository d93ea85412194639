// The status-table block reader: sections checked against the block, the
// generation-3 tables copied out of it and converted in the copy.

#include "statuslib/status_tables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace statuslib {

namespace {

constexpr size_t kSectionHeaderSize = 8;
constexpr size_t kBitRecordSize = sizeof(_StatusTabbardBitInfo3);

uint32_t bigEndian32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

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

void swapEntry(_StatusTabbardInfo& e)
{
    fromBigEndian(e.statusCode);
    fromBigEndian(e.pictCode);
    fromBigEndian(e.soundCode);
    fromBigEndian(e.prefErrCode);
    fromBigEndian(e.iconCode);
    fromBigEndian(e.tonerErrCode);
    fromBigEndian(e.orderErrCode);
    fromBigEndian(e.temp3);
}

// The first two bytes of a record: its status code, 0 only in an end record
// (whatever the byte order).
bool isEndRecord(std::span<const uint8_t> record)
{
    return record.size() < 2 || (record[0] == 0 && record[1] == 0);
}

std::vector<_StatusTabbardInfo> copyStatusEntries(std::span<const uint8_t> payload)
{
    std::vector<_StatusTabbardInfo> entries;
    for (size_t at = 0; at + sizeof(_StatusTabbardInfo) <= payload.size(); at += sizeof(_StatusTabbardInfo)) {
        const std::span<const uint8_t> entry = payload.subspan(at, sizeof(_StatusTabbardInfo));
        if (isEndRecord(entry)) {
            break;
        }
        std::memcpy(&entries.emplace_back(), entry.data(), entry.size());
    }
    return entries;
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
        std::memset(&copy, 0, sizeof copy);
        std::memcpy(&copy, record.data(), record.size());
    }
    return table;
}

std::optional<std::vector<_StatusTabbardBitInfo3>> copyBitTable(const StatusSection& section, bool wholeRecords)
{
    const size_t size = section.payload.size();
    if (wholeRecords) {
        return copyBitRecords(section.payload, kBitRecordSize, size / kBitRecordSize);
    }
    const int32_t records = section.count;
    if (records <= 0 || records > kMaxShortRecords) {
        return std::nullopt;
    }
    const size_t recordSize = size / static_cast<size_t>(records);
    if (recordSize > kBitRecordSize) {
        return std::nullopt;
    }
    return copyBitRecords(section.payload, recordSize, static_cast<size_t>(records));
}

}  // namespace

std::optional<std::vector<StatusSection>> readStatusSections(std::span<const uint8_t> block, size_t count)
{
    std::vector<StatusSection> sections;
    sections.reserve(count);
    size_t at = 0;
    for (size_t k = 0; k < count; ++k) {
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
    tables.statusTable = copyStatusEntries((*sections)[0].payload);
    auto warningBits = copyBitTable((*sections)[3], layout.wholeRecords);
    auto printStatusBits = copyBitTable((*sections)[4], layout.wholeRecords);
    if (!warningBits || !printStatusBits) {
        return std::nullopt;
    }
    tables.warningBitTable = std::move(*warningBits);
    tables.printStatusBitTable = std::move(*printStatusBits);
    if (layout.replacementParts) {
        const std::span<const uint8_t> parts = (*sections)[5].payload;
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

}  // namespace statuslib

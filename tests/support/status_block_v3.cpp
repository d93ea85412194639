// Generation-3 status-table blocks from rows, and the model files that
// name them.

#include "test_support/status_block_v3.h"

#include <algorithm>
#include <string>

#include "platform/cf/plist.h"

namespace test_support {

namespace {

// Encodes rows into a binary status table and writes it, with the model file that names it, below
// a test root. statusBlockV3() builds each section's payload separately, and putSection() appends
// it behind a byte count and a record count, all big-endian. sectionOffset() walks those headers
// to find a section in a finished block, and putBigEndian32() overwrites a number in place.
// writeStatusModel() derives the table's name from the id and uses it both in the model's keys and
// as the file name.
constexpr const char* kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

// Two 16-bit numbers and the eight of a StatusRow: 4 + 16 bytes.
constexpr size_t kEntrySize = 20;
// A 4-byte head and 41 entries: 4 + 41 * 20 = 824.
constexpr size_t kRecordSize = 824;

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v >> 16));
    put16(out, static_cast<uint16_t>(v));
}

// Appends 16 bytes, the record size statusBlockV3() divides by to count statuses.
void putStatus(std::vector<uint8_t>& out, const StatusRow& r)
{
    for (const int v : {int(r.statusCode), int(r.pictCode), int(r.soundCode), int(r.prefErrCode), int(r.iconCode),
                        int(r.tonerErrCode), int(r.orderErrCode), int(r.temp3)}) {
        put16(out, static_cast<uint16_t>(v));
    }
}

// The byte count leaves out the 8-byte header itself, which sectionOffset() adds back.
void putSection(std::vector<uint8_t>& out, const std::vector<uint8_t>& payload, size_t records)
{
    put32(out, static_cast<uint32_t>(payload.size()));
    put32(out, static_cast<uint32_t>(records));
    out.insert(out.end(), payload.begin(), payload.end());
}

// An entry's index picks its slot, so gaps stay zero: index 2 starts at 4 + 40 = 44. The index
// must not exceed 40, as the copy does not check the record's end. The count is written as given,
// not taken from the entries.
std::vector<uint8_t> bitRecord(const BitRecordRows& rows, size_t size)
{
    std::vector<uint8_t> record;
    put16(record, static_cast<uint16_t>(rows.statusCode));
    put16(record, static_cast<uint16_t>(rows.count));
    record.resize(kRecordSize, 0);
    for (const auto& [index, bit] : rows.entries) {
        std::vector<uint8_t> entry;
        put16(entry, static_cast<uint16_t>(bit.btNum));
        put16(entry, static_cast<uint16_t>(bit.strnNo));
        putStatus(entry, bit.bitMonitor);
        std::copy(entry.begin(), entry.end(), record.begin() + 4 + static_cast<ptrdiff_t>(kEntrySize * index));
    }
    // Done after the entries are placed, so a size below 824 cuts off the last slots and a larger
    // one adds zeros.
    record.resize(size);
    return record;
}

void putBitSection(std::vector<uint8_t>& out, const std::vector<BitRecordRows>& records, const StatusBlockRows& rows)
{
    std::vector<uint8_t> payload;
    for (const BitRecordRows& record : records) {
        const std::vector<uint8_t> bytes = bitRecord(record, rows.bitRecordSize);
        payload.insert(payload.end(), bytes.begin(), bytes.end());
    }
    // The end record is all zeros and is included in the section's record count.
    if (rows.bitEnd) {
        payload.resize(payload.size() + rows.bitRecordSize, 0);
    }
    putSection(out, payload, records.size() + (rows.bitEnd ? 1 : 0));
}

}  // namespace

std::vector<uint8_t> statusBlockV3(const StatusBlockRows& rows)
{
    std::vector<uint8_t> block;
    std::vector<uint8_t> statuses;
    for (const StatusRow& row : rows.statuses) {
        putStatus(statuses, row);
    }
    if (rows.statusEnd) {
        statuses.resize(statuses.size() + 16, 0);
    }
    putSection(block, statuses, statuses.size() / 16);
    std::vector<uint8_t> pictures;
    for (const auto& [code, numbers] : rows.pictures) {
        put16(pictures, static_cast<uint16_t>(code));
        // A picture record is 18 bytes, the code and eight numbers; missing numbers are written as
        // 0 and further ones are dropped.
        for (size_t k = 0; k < 8; ++k) {
            put16(pictures, static_cast<uint16_t>(k < numbers.size() ? numbers[k] : 0));
        }
    }
    // Without pictures the section stays empty and gets no end record.
    if (!rows.pictures.empty()) {
        pictures.resize(pictures.size() + 18, 0);
    }
    putSection(block, pictures, pictures.size() / 18);
    // An empty section still takes its place, so the warning bits are section 3, the print status
    // bits 4 and the parts 5.
    putSection(block, {}, 0);
    putBitSection(block, rows.warningBits, rows);
    putBitSection(block, rows.printStatusBits, rows);
    if (rows.withParts) {
        std::vector<uint8_t> parts;
        for (const auto& [code, value] : rows.parts) {
            put16(parts, static_cast<uint16_t>(code));
            put16(parts, static_cast<uint16_t>(value));
        }
        putSection(block, parts, rows.parts.size());
    }
    return block;
}

// Counts sections from 0. If the first payload has 32 bytes, section 1 starts at 8 + 32 = 40. The
// headers before section k must be whole, as they are read without a bounds check.
size_t sectionOffset(std::span<const uint8_t> block, int k)
{
    size_t at = 0;
    for (int i = 0; i < k; ++i) {
        const uint32_t size =
            uint32_t{block[at]} << 24 | uint32_t{block[at + 1]} << 16 | uint32_t{block[at + 2]} << 8 | block[at + 3];
        at += 8 + size;
    }
    return at;
}

void putBigEndian32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

void writeModelFile(const TempRoot& root, int16_t id, platform::cf::Dict keys)
{
    // try_emplace keeps a key the caller has already given, so a test can replace this default;
    // writeStatusModel() does the same.
    keys.try_emplace("MajorVersion", platform::cf::Value(1));
    const std::string name = "Printer" + std::to_string(id);
    root.writeFile(std::string(kPageLibraries) + "/Resources/" + name + ".bundle/Contents/Resources/" + name + ".xml",
                   platform::cf::writeXmlPlist(platform::cf::Value(std::move(keys))));
}

void writeStatusModel(const TempRoot& root, int16_t id, const StatusModel& model, std::span<const uint8_t> block,
                      platform::cf::Dict keys)
{
    using platform::cf::Value;
    const std::string table = "VPW" + std::to_string(id) + ".tbl";
    // The bits add up: replacement parts with the 24-bit width give 0x48. The 40-bit width has a
    // key of its own below.
    int attribute = model.replacementParts ? 0x40 : 0;
    if (model.width == StatusWidth::Bits24) {
        attribute |= 0x08;
    }
    keys.try_emplace("VPPEname", Value(table));
    keys.try_emplace("VPWNewTableSupport", Value(model.tableGeneration));
    keys.try_emplace("VPWVersion", Value(4));
    keys.try_emplace("STMAttribute", Value(attribute));
    keys.try_emplace("STMIsWarning40bit", Value(model.width == StatusWidth::Bits40 ? 1 : 0));
    writeModelFile(root, id, std::move(keys));
    root.writeFile(std::string(kPageLibraries) + "/VPWTable/" + table,
                   std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

}  // namespace test_support

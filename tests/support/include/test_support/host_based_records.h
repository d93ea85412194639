#pragma once
// A reader of host-based command streams for tests: records, their length
// frames and GS headers, field readers, and band payloads kept raw. Every
// frame length is checked against the record it frames.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct HBRecord {
    size_t offset = 0;          // of the record (its frame, when framed) in the stream
    uint32_t frame = 0;         // the length word before it; 0 when unframed
    size_t headerBytes = 0;     // GS, digits, "vrn{I"; 0 for a bare record
    uint32_t declared = 0;      // the length the header states
    std::vector<uint8_t> body;  // from the function (or kind) byte to the end

    uint8_t function() const { return body.empty() ? 0 : body[0]; }
    uint8_t at(size_t i) const { return i < body.size() ? body[i] : 0; }
    // Big-endian fields at an offset from the function byte (0 past the end).
    uint32_t be16(size_t i) const;
    uint32_t be32(size_t i) const;
    int32_t signed16(size_t i) const { return static_cast<int16_t>(be16(i)); }
    // The bytes from offset i to the end (band data, tables).
    std::vector<uint8_t> tail(size_t i) const;
};

enum class HBStreamKind {
    Framed,      // 4-byte length (least significant first), then a GS record
    FramedBare,  // 4-byte length, then a bare record (set 00)
    Unframed,    // GS records back to back
    Bare,        // bare records back to back, measured by a layout (set 00 on the wire)
};

// How bare records without frames are measured: each function byte has a
// fixed head, and some carry a big-endian count of the bytes after it.
struct HBBareRule {
    uint8_t function = 0;
    size_t head = 0;        // bytes of the record before any counted data
    size_t countAt = 0;     // where the count sits
    size_t countBytes = 0;  // 0: the record is its head alone
};
using HBBareLayout = std::vector<HBBareRule>;

enum class HBReadStatus {
    Whole,       // a whole record; length bytes of the stream taken
    Incomplete,  // the bytes end inside a record that may still come whole
    Broken,      // the bytes at this point are no record
};

struct HBRead {
    HBReadStatus status = HBReadStatus::Broken;
    size_t length = 0;  // the record's bytes in the stream, its frame included
    HBRecord record;
    std::string error;  // why the record is not whole
};

// Reads the one record at offset at, as a stream arriving piece by piece
// is read. Bare streams need their layout.
HBRead readHostBasedRecord(std::string_view bytes, size_t at, HBStreamKind kind, const HBBareLayout* layout = nullptr);

struct HBParse {
    bool ok = false;
    std::string error;
    size_t errorOffset = 0;
    std::vector<HBRecord> records;  // the whole records read before any error
};

// Reads a whole stream. A frame whose length differs from its record's
// header and body, a cut record, or bytes that are no record fail.
HBParse parseHostBasedRecords(std::string_view bytes, HBStreamKind kind, const HBBareLayout* layout = nullptr);

// The function bytes of the records, in order.
std::vector<uint8_t> functionsOf(const HBParse& parse);

}  // namespace test_support

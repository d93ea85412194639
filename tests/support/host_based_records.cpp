// A reader of host-based command streams for tests.

#include "test_support/host_based_records.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace test_support {

namespace {

// Turns a byte stream into host-based records, each with a copy of its body and the sizes it was
// framed with. parseHostBasedRecords walks the stream by calling readHostBasedRecord at each
// offset and stepping on by the length it returns. That reader finds the record's end from a
// length frame, a GS header read by readHeader, or, for bare streams, the caller's layout through
// readBare. Failures come back as a status and a text: Incomplete means more bytes could still
// complete the record, Broken means they could not.
constexpr std::string_view kIntroducer = "vrn{I";
// More digits than any length a writer can state.
constexpr size_t kMaxDigits = 10;

// Starts as Broken, so an early return in readHeader need only set the error. bytes is filled only
// for a Whole header; length may hold a partial value otherwise.
struct Header {
    HBReadStatus status = HBReadStatus::Broken;
    size_t bytes = 0;
    uint64_t length = 0;
    std::string error;
};

// The GS header at offset at; bytes ends where the record must end (the
// stream's end, or its frame's).
Header readHeader(std::string_view bytes, size_t at)
{
    Header header;
    if (at >= bytes.size() || static_cast<uint8_t>(bytes[at]) != 0x1D) {
        header.error = "no GS at the record's start";
        return header;
    }
    size_t p = at + 1;
    size_t digits = 0;
    // Ten digits cannot overflow 64 bits. An eleventh is left unread and then fails the introducer
    // comparison.
    while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && digits < kMaxDigits) {
        header.length = header.length * 10 + static_cast<uint64_t>(bytes[p] - '0');
        ++p;
        ++digits;
    }
    // "05" is refused here but a lone "0" passes; readHostBasedRecord turns that one down for
    // lacking a function byte.
    if (digits > 1 && bytes[at + 1] == '0') {
        header.error = "length with a leading zero";
        return header;
    }
    const std::string_view introducer = bytes.substr(p, kIntroducer.size());
    // After GS, "12vr" could still grow into a header and is Incomplete, while "12vx" falls
    // through to Broken.
    if (p == bytes.size() || (digits > 0 && introducer.size() < kIntroducer.size() &&
                              kIntroducer.substr(0, introducer.size()) == introducer)) {
        header.status = HBReadStatus::Incomplete;
        header.error = "a record header cut short";
        return header;
    }
    if (digits == 0) {
        header.error = "no length digits";
        return header;
    }
    if (introducer != kIntroducer) {
        header.error = "no \"vrn{I\" after the length";
        return header;
    }
    // For GS, "12" and the introducer this is 1 + 2 + 5 = 8.
    header.bytes = p + kIntroducer.size() - at;
    header.status = HBReadStatus::Whole;
    return header;
}

void keep(HBRecord& record, std::string_view bytes, size_t from, size_t to)
{
    record.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                       bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// Serves Incomplete as well as Broken. The length stays 0, so a caller must not advance by it.
HBRead broken(HBReadStatus status, std::string error)
{
    HBRead read;
    read.status = status;
    read.error = std::move(error);
    return read;
}

// A bare record measured by its function's rule.
HBRead readBare(std::string_view bytes, size_t at, const HBBareLayout* layout)
{
    const auto function = static_cast<uint8_t>(bytes[at]);
    const HBBareRule* rule = nullptr;
    if (layout != nullptr) {
        const auto found = std::find_if(layout->begin(), layout->end(),
                                        [function](const HBBareRule& r) { return r.function == function; });
        rule = found != layout->end() ? &*found : nullptr;
    }
    if (rule == nullptr) {
        return broken(HBReadStatus::Broken, "no bare record begins with " + std::to_string(function));
    }
    const size_t left = bytes.size() - at;
    uint64_t length = rule->head;
    if (rule->countBytes > 0) {
        // The count must have arrived in full before it is read; countAt is relative to the
        // function byte.
        if (left < rule->countAt + rule->countBytes) {
            return broken(HBReadStatus::Incomplete, "a bare record's count cut short");
        }
        uint64_t count = 0;
        for (size_t i = 0; i < rule->countBytes; ++i) {
            count = (count << 8) | static_cast<uint8_t>(bytes[at + rule->countAt + i]);
        }
        // With a head of 4 and count bytes 01 2C, the record is 4 + 300 = 304 bytes long.
        length += count;
    }
    if (length > left) {
        return broken(HBReadStatus::Incomplete, "bare record of " + std::to_string(length) + " bytes cut short");
    }
    HBRead read;
    read.status = HBReadStatus::Whole;
    read.length = static_cast<size_t>(length);
    read.record.offset = at;
    keep(read.record, bytes, at, at + read.length);
    return read;
}

}  // namespace

// A byte past the end counts as zero by itself: at the last body byte 02 this gives 0x0200.
uint32_t HBRecord::be16(size_t i) const
{
    return (static_cast<uint32_t>(at(i)) << 8) | at(i + 1);
}

uint32_t HBRecord::be32(size_t i) const
{
    return (be16(i) << 16) | be16(i + 2);
}

std::vector<uint8_t> HBRecord::tail(size_t i) const
{
    return i < body.size() ? std::vector<uint8_t>(body.begin() + static_cast<std::ptrdiff_t>(i), body.end())
                           : std::vector<uint8_t>{};
}

HBRead readHostBasedRecord(std::string_view bytes, size_t at, HBStreamKind kind, const HBBareLayout* layout)
{
    if (at >= bytes.size()) {
        return broken(HBReadStatus::Incomplete, "no bytes left");
    }
    if (kind == HBStreamKind::Bare) {
        return readBare(bytes, at, layout);
    }
    HBRecord record;
    record.offset = at;
    size_t from = at;
    size_t end = bytes.size();
    if (kind != HBStreamKind::Unframed) {
        if (bytes.size() - at < 4) {
            return broken(HBReadStatus::Incomplete, "a length frame cut short");
        }
        // Goes from the last byte to the first because the least significant comes first: 2C 01 00
        // 00 is 300.
        for (int i = 3; i >= 0; --i) {
            record.frame = (record.frame << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        }
        from += 4;
        // Without this, a FramedBare record could come back Whole with an empty body.
        if (record.frame == 0) {
            return broken(HBReadStatus::Broken, "a frame of length 0");
        }
        if (record.frame > bytes.size() - from) {
            return broken(HBReadStatus::Incomplete, "frame length " + std::to_string(record.frame) + " with " +
                                                        std::to_string(bytes.size() - from) + " bytes left");
        }
        end = from + record.frame;
    }
    HBRead read;
    // The frame alone measures this kind, so layout is not consulted and headerBytes and declared
    // stay 0.
    if (kind == HBStreamKind::FramedBare) {
        keep(record, bytes, from, end);
        read.status = HBReadStatus::Whole;
        read.length = end - at;
        read.record = std::move(record);
        return read;
    }
    // Cutting the view at end keeps offsets counted from the stream's start, yet stops the header
    // from running into the next record.
    const Header header = readHeader(bytes.substr(0, end), from);
    if (header.status != HBReadStatus::Whole) {
        // Inside a whole frame nothing more can come.
        return broken(kind == HBStreamKind::Framed ? HBReadStatus::Broken : header.status, header.error);
    }
    record.headerBytes = header.bytes;
    const size_t bodyAt = from + header.bytes;
    // A Whole header ends at or before end, so the subtraction cannot wrap.
    if (header.length > end - bodyAt) {
        return broken(kind == HBStreamKind::Framed ? HBReadStatus::Broken : HBReadStatus::Incomplete,
                      "record of " + std::to_string(header.length) + " bytes cut short");
    }
    record.declared = static_cast<uint32_t>(header.length);
    // Longer records were refused above, so this catches spare bytes in the frame: 8 + 10 in a
    // frame of 20.
    if (kind == HBStreamKind::Framed && header.bytes + header.length != record.frame) {
        return broken(HBReadStatus::Broken, "frame length " + std::to_string(record.frame) + " but the record holds " +
                                                std::to_string(header.bytes + header.length));
    }
    if (header.length == 0) {
        return broken(HBReadStatus::Broken, "record without a function byte");
    }
    keep(record, bytes, bodyAt, bodyAt + static_cast<size_t>(header.length));
    read.status = HBReadStatus::Whole;
    // Measured from at, so the four frame bytes count too: a frame of 18 gives 22.
    read.length = bodyAt + static_cast<size_t>(header.length) - at;
    read.record = std::move(record);
    return read;
}

HBParse parseHostBasedRecords(std::string_view bytes, HBStreamKind kind, const HBBareLayout* layout)
{
    HBParse parse;
    size_t at = 0;
    while (at < bytes.size()) {
        HBRead read = readHostBasedRecord(bytes, at, kind, layout);
        // Incomplete is an error here too, since the whole stream is already present. Records read
        // earlier stay in the result, and an empty stream is ok.
        if (read.status != HBReadStatus::Whole) {
            parse.error = std::move(read.error);
            parse.errorOffset = at;
            return parse;
        }
        at += read.length;
        parse.records.push_back(std::move(read.record));
    }
    parse.ok = true;
    return parse;
}

// Also works on a failed parse, listing the records kept before the error.
std::vector<uint8_t> functionsOf(const HBParse& parse)
{
    std::vector<uint8_t> functions;
    for (const HBRecord& record : parse.records) {
        functions.push_back(record.function());
    }
    return functions;
}

}  // namespace test_support

// A reader of host-based command streams for tests.

#include "test_support/host_based_records.h"

#include <cstdio>

namespace test_support {

namespace {

constexpr std::string_view kIntroducer = "vrn{I";
// More digits than any length a writer can state.
constexpr size_t kMaxDigits = 10;

struct Header {
    bool ok = false;
    size_t bytes = 0;
    uint64_t length = 0;
    std::string error;
};

Header readHeader(std::string_view bytes, size_t at)
{
    Header header;
    if (at >= bytes.size() || static_cast<uint8_t>(bytes[at]) != 0x1D) {
        header.error = "no GS at the record's start";
        return header;
    }
    size_t p = at + 1;
    size_t digits = 0;
    while (p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9' && digits < kMaxDigits) {
        header.length = header.length * 10 + static_cast<uint64_t>(bytes[p] - '0');
        ++p;
        ++digits;
    }
    if (digits == 0) {
        header.error = "no length digits";
        return header;
    }
    if (digits > 1 && bytes[at + 1] == '0') {
        header.error = "length with a leading zero";
        return header;
    }
    if (bytes.substr(p, kIntroducer.size()) != kIntroducer) {
        header.error = "no \"vrn{I\" after the length";
        return header;
    }
    header.bytes = p + kIntroducer.size() - at;
    header.ok = true;
    return header;
}

}  // namespace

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

HBParse parseHostBasedRecords(std::string_view bytes, HBStreamKind kind)
{
    HBParse parse;
    size_t at = 0;
    const auto fail = [&](size_t where, std::string what) {
        parse.error = std::move(what);
        parse.errorOffset = where;
        return parse;
    };
    while (at < bytes.size()) {
        HBRecord record;
        record.offset = at;
        size_t end = bytes.size();
        if (kind != HBStreamKind::Unframed) {
            if (bytes.size() - at < 4) {
                return fail(at, "a length frame cut short");
            }
            for (int i = 3; i >= 0; --i) {
                record.frame = (record.frame << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
            }
            at += 4;
            if (record.frame == 0 || record.frame > bytes.size() - at) {
                return fail(record.offset, "frame length " + std::to_string(record.frame) + " with " +
                                               std::to_string(bytes.size() - at) + " bytes left");
            }
            end = at + record.frame;
        }
        if (kind == HBStreamKind::FramedBare) {
            record.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                               bytes.begin() + static_cast<std::ptrdiff_t>(end));
            at = end;
            parse.records.push_back(std::move(record));
            continue;
        }
        const Header header = readHeader(bytes.substr(0, end), at);
        if (!header.ok) {
            return fail(at, header.error);
        }
        record.headerBytes = header.bytes;
        const size_t bodyAt = at + header.bytes;
        if (header.length > end - bodyAt) {
            return fail(at, "record of " + std::to_string(header.length) + " bytes cut short");
        }
        record.declared = static_cast<uint32_t>(header.length);
        if (kind == HBStreamKind::Framed && header.bytes + header.length != record.frame) {
            return fail(record.offset, "frame length " + std::to_string(record.frame) + " but the record holds " +
                                           std::to_string(header.bytes + header.length));
        }
        if (header.length == 0) {
            return fail(at, "record without a function byte");
        }
        record.body.assign(bytes.begin() + static_cast<std::ptrdiff_t>(bodyAt),
                           bytes.begin() + static_cast<std::ptrdiff_t>(bodyAt + header.length));
        at = bodyAt + header.length;
        parse.records.push_back(std::move(record));
    }
    parse.ok = true;
    return parse;
}

std::vector<uint8_t> functionsOf(const HBParse& parse)
{
    std::vector<uint8_t> functions;
    for (const HBRecord& record : parse.records) {
        functions.push_back(record.function());
    }
    return functions;
}

}  // namespace test_support

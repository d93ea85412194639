// The mono p-code stream reader, written from the stream's framing rules.

#include "mono_stream/mono_stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "mono_ref/mono_ref.h"
#include "test_codecs/rep2_decoder.h"
#include "test_codecs/rep3_decoder.h"
#include "test_codecs/run_length_decoder.h"

namespace mono_stream {
namespace {

// A data call that does not end its block may carry this much; the last one may carry kChecksum
// bytes more, and a block sent whole in one call is exempt from both limits.
constexpr uint32_t kChunk = 2048;
constexpr uint32_t kChecksum = 4;

// Settles a block once no more bytes will be added to it. The size is judged first, because in a
// block of the wrong length the last four bytes need not be the checksum; such a block keeps
// checksumOk false and gets one error here.
void closeBlock(Block& block, std::vector<std::string>& errors, const std::string& where)
{
    block.complete = block.bytes.size() == block.length;
    if (!block.complete) {
        errors.push_back(where + "block of band " + std::to_string(block.band) + " announced " +
                         std::to_string(block.length) + " bytes, got " + std::to_string(block.bytes.size()));
        return;
    }
    uint32_t sum = 0;
    // Adding on the left, rather than subtracting from the size, keeps the unsigned comparison
    // from wrapping for blocks shorter than the checksum.
    for (size_t i = 0; i + kChecksum < block.bytes.size(); ++i) {
        sum += block.bytes[i];
    }
    uint32_t stored = 0;
    for (size_t i = block.bytes.size() - kChecksum; i < block.bytes.size(); ++i) {
        stored = stored << 8 | block.bytes[i];
    }
    block.checksumOk = stored == sum;
    if (!block.checksumOk) {
        errors.push_back(where + "block of band " + std::to_string(block.band) + ": checksum " +
                         std::to_string(stored) + ", byte sum " + std::to_string(sum));
    }
}

}  // namespace

Reading readStream(const std::vector<test_support::PcodeCall>& calls)
{
    Reading out;
    bool open = false;
    // The data calls of the open block, kept until the block ends so that the
    // size rule can tell its last call and a block sent whole.
    std::vector<uint32_t> sizes;
    // Runs parallel to sizes and holds each data call's position in the input, so that a size
    // error found at the block's end can still name the call that caused it.
    std::vector<size_t> indexes;
    // Closes the newest block, then applies the size rule, which needs the complete list of calls
    // to know the last one. Sizes 2048 and 2052 pass; 2052 followed by 100 reports the first call,
    // since its limit is 2048.
    const auto finish = [&](const std::string& where) {
        Block& block = out.blocks.back();
        closeBlock(block, out.errors, where);
        const bool whole = sizes.size() == 1 && sizes[0] == block.length;
        for (size_t k = 0; k < sizes.size() && !whole; ++k) {
            const bool last = k + 1 == sizes.size();
            const uint32_t limit = last ? kChunk + kChecksum : kChunk;
            if (sizes[k] > limit) {
                out.errors.push_back("call " + std::to_string(indexes[k]) + ": " + std::to_string(sizes[k]) +
                                     " bytes in a chunk call (at most " + std::to_string(limit) + ")");
            }
        }
        // The lists belong to one block, so they must be emptied here or the next block would be
        // judged with these calls too.
        sizes.clear();
        indexes.clear();
        open = false;
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        const test_support::PcodeCall& call = calls[i];
        const std::string where = "call " + std::to_string(i) + ": ";
        if (call.kind != 0) {
            out.errors.push_back(where + "kind " + std::to_string(call.kind) + ", not 0");
        }
        if (!call.hasData) {
            // A block that reached its length has already been closed below, so one still open at
            // an announcement has normally come up short, and closing it here reports that.
            if (open) {
                finish(where);
            }
            // A failed announcement still opens a block, so that the data calls after it are
            // matched to a band and length and not each reported as stray.
            if (call.failed) {
                out.errors.push_back(where + "announcement failed");
            }
            if (call.length < kChecksum) {
                out.errors.push_back(where + "announced " + std::to_string(call.length) +
                                     " bytes, no room for the checksum");
            }
            Block block;
            block.band = call.band;
            block.length = call.length;
            out.blocks.push_back(std::move(block));
            open = true;
            continue;
        }
        // Lost bytes are dropped before they reach the block or the size lists, so the block
        // usually gets a second error for its length when it closes.
        if (call.failed) {
            out.errors.push_back(where + "failed: " + std::to_string(call.length) + " bytes lost");
            continue;
        }
        if (!open) {
            out.errors.push_back(where + std::to_string(call.length) + " bytes outside any block");
            continue;
        }
        Block& block = out.blocks.back();
        if (call.band != block.band) {
            out.errors.push_back(where + "band " + std::to_string(call.band) + " inside the block of band " +
                                 std::to_string(block.band));
        }
        if (call.length == 0) {
            out.errors.push_back(where + "empty data call");
        }
        // The surplus is reported but still appended, so the length check in closeBlock sees the
        // real total and fails the block as well.
        if (block.bytes.size() + call.data.size() > block.length) {
            out.errors.push_back(where + "passes the block's announced " + std::to_string(block.length) + " bytes");
        }
        block.bytes.insert(block.bytes.end(), call.data.begin(), call.data.end());
        ++block.calls;
        sizes.push_back(call.length);
        indexes.push_back(i);
        // The block closes as soon as its length is reached, without waiting for the next
        // announcement. Data that follows directly is then reported as outside any block.
        if (block.bytes.size() >= block.length) {
            finish(where);
        }
    }
    // Input that stops in the middle of a block has no further call to trigger the close, so it is
    // done here with its own prefix.
    if (open) {
        finish("end: ");
    }
    return out;
}

namespace {

// A bounded reader of big-endian values.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> code) : code_(code) {}
    // The reads below do not check bounds, so callers must ask here first. Subtracting is sound
    // because at_ does not pass the size as long as they do.
    bool has(size_t n) const { return code_.size() - at_ >= n; }
    size_t at() const { return at_; }
    uint8_t u8() { return code_[at_++]; }
    uint16_t u16()
    {
        const auto v = static_cast<uint16_t>(code_[at_] << 8 | code_[at_ + 1]);
        at_ += 2;
        return v;
    }
    uint32_t u32()
    {
        // The two halves are read in separate statements because the operands of | have no fixed
        // evaluation order, and the high half must be consumed first.
        const uint32_t v = uint32_t{u16()} << 16;
        return v | u16();
    }
    // The result is a view into the caller's bytes, not a copy, and lasts only as long as they do.
    std::span<const uint8_t> take(size_t n)
    {
        const auto part = code_.subspan(at_, n);
        at_ += n;
        return part;
    }

private:
    std::span<const uint8_t> code_;
    size_t at_ = 0;
};

// Rounds up to a multiple of four, the alignment of the stream's data parts: 5 becomes 8, while 8
// stays 8.
size_t r4(size_t n)
{
    return (n + 3) & ~size_t{3};
}

// A plane's data part: REP3 (its rounded length word first) or raw rows.
// An empty result with error set when it cannot be read.
std::vector<uint8_t> readPlane(Reader& in, uint8_t compression, size_t rows, size_t rowBytes, std::string& error)
{
    if (compression == 8) {
        if (!in.has(4)) {
            error = "REP3 length word cut";
            return {};
        }
        // The length word counts itself, so 4 means no data and 20 means 16 bytes after it.
        // Testing for values under 4 first keeps word - 4 from wrapping.
        const uint32_t word = in.u32();
        if (word < 4 || word % 4 != 0 || !in.has(word - 4)) {
            error = "REP3 length " + std::to_string(word) + " does not fit";
            return {};
        }
        auto stream = in.take(word - 4);
        // Zero padding after the coder's last unit is not code.
        while (stream.size() >= 2 && stream[stream.size() - 1] == 0 && stream[stream.size() - 2] == 0) {
            // The longest candidate is tried first, and two zero bytes are dropped after each
            // failure. Code that really ends in zeros is thus accepted at full length before any
            // of them is taken for padding.
            auto rowsOut = test_codecs::decodeRep3(stream, rowBytes, rows);
            if (rowsOut) {
                return *rowsOut;
            }
            stream = stream.first(stream.size() - 2);
        }
        // Reached when the tail no longer ends in two zeros, whether at once or after trimming.
        // With four trailing zeros the loop tries the full length and two bytes less, and this
        // call tries four less.
        auto rowsOut = test_codecs::decodeRep3(stream, rowBytes, rows);
        if (!rowsOut) {
            error = "REP3 data does not decode";
            return {};
        }
        return *rowsOut;
    }
    if (compression != 0) {
        error = "compression " + std::to_string(compression);
        return {};
    }
    const size_t bytes = rows * rowBytes;
    // The padded size is checked, so both takes below stay in bounds. Three rows of three bytes
    // hold 9 bytes of data but consume 12.
    if (!in.has(r4(bytes))) {
        error = "raw rows cut";
        return {};
    }
    auto raw = in.take(bytes);
    in.take(r4(bytes) - bytes);
    return {raw.begin(), raw.end()};
}

}  // namespace

std::vector<test_support::PcodeCall> callsOfPrinterStream(std::string_view out, size_t* skipped)
{
    // The literal is split because a hex escape swallows every hex digit after it; joined, the 0
    // would become part of the escape.
    constexpr std::string_view kOpen = "\x1d"
                                       "0;";
    // The second command's escape byte is part of this ending, so the length digits start right
    // after it.
    constexpr std::string_view kBandEnd = ";1;1lbaI\x1d";
    constexpr std::string_view kLengthEnd = ";0;0cdb{I";
    std::vector<test_support::PcodeCall> calls;
    *skipped = 0;
    // A decimal number at `at` followed by `end`; the position after it.
    const auto number = [&](size_t at, std::string_view end, uint32_t* value) -> size_t {
        uint64_t v = 0;
        size_t i = at;
        // At most ten digits are taken, which 64 bits hold easily, and the range is checked
        // afterwards. An eleventh digit fails the comparison with the ending, because neither
        // ending starts with a digit.
        for (; i < out.size() && i - at < 10 && out[i] >= '0' && out[i] <= '9'; ++i) {
            v = v * 10 + uint64_t(out[i] - '0');
        }
        if (i == at || v > UINT32_MAX || out.substr(i, end.size()) != end) {
            return std::string_view::npos;
        }
        *value = static_cast<uint32_t>(v);
        return i + end.size();
    };
    size_t at = 0;
    while (at < out.size()) {
        uint32_t band = 0;
        uint32_t length = 0;
        size_t next =
            out.substr(at, kOpen.size()) == kOpen ? number(at + kOpen.size(), kBandEnd, &band) : std::string_view::npos;
        if (next != std::string_view::npos) {
            next = number(next, kLengthEnd, &length);
        }
        // Anything that is not a full pair of commands costs one byte and the search resumes at
        // the next, so a block is found at any position. Band numbers that do not fit 16 bits are
        // treated the same way.
        if (next == std::string_view::npos || band > UINT16_MAX) {
            ++*skipped;
            ++at;
            continue;
        }
        // Bytes before this point were counted one by one, so adding the rest from the opening
        // escape makes the skipped count complete.
        if (out.size() - next < length) {
            *skipped += out.size() - at;
            break;
        }
        const auto bytes = reinterpret_cast<const uint8_t*>(out.data() + next);
        calls.push_back({0, static_cast<uint16_t>(band), length, false, false, {}});
        // The block goes out as one data call of exactly the announced length, which readStream
        // accepts as sent whole, whatever its size.
        calls.push_back({0, static_cast<uint16_t>(band), length, true, false, {bytes, bytes + length}});
        // Jumping past the payload matters: block bytes that happen to look like an opening
        // command are not scanned.
        at = next + length;
    }
    return calls;
}

std::vector<std::string> takeDownloads(const Reading& reading, PrinterState& printer)
{
    std::vector<std::string> errors;
    for (size_t n = 0; n < reading.blocks.size(); ++n) {
        const std::vector<uint8_t>& b = reading.blocks[n].bytes;
        // The first byte decides for the whole block. Blocks with nothing besides a checksum, or
        // that start with another code, are passed over without an error.
        if (b.size() <= kChecksum || (b[0] != 0xAB && b[0] != 0xAC && b[0] != 0xAD)) {
            continue;
        }
        Reader in(std::span<const uint8_t>(b).first(b.size() - kChecksum));
        const std::string where = "block " + std::to_string(n) + ": ";
        // A block can hold several downloads back to back. Each kind has an 8-byte header, so this
        // one test covers the fixed fields of both; a tail shorter than that is ignored.
        while (in.has(8)) {
            const size_t start = in.at();
            const uint8_t kind = in.u8();
            if (kind == 0xAB) {
                const uint8_t width = in.u8();
                const uint8_t height = in.u8();
                const uint8_t compression = in.u8();
                const uint16_t number = in.u16();
                in.u16();
                // Image rows are packed to whole bytes: a width of 13 takes 2 bytes. The 0xC7 case
                // in replay computes the same stride and must stay in step.
                const size_t rowBytes = (size_t{width} + 7) / 8;
                PrinterState::Cell cell{width, height, {}};
                if (compression == 0x0F) {
                    // This length includes its own four bytes. A missing word becomes 0, so it
                    // falls into the same error as a length that is too small.
                    const uint32_t length = in.has(4) ? in.u32() : 0;
                    if (length < 4 || !in.has(r4(length) - 4)) {
                        errors.push_back(where + "image " + std::to_string(number) + " run-length cut");
                        break;
                    }
                    std::vector<uint8_t> record(4);
                    // The decoder is given a record that starts with the length, rebuilt here in
                    // the host's byte order because u32 has already converted it from big-endian.
                    std::memcpy(record.data(), &length, 4);
                    const auto payload = in.take(length - 4);
                    record.insert(record.end(), payload.begin(), payload.end());
                    // Skips the padding so the next header is read from a word boundary: length 10
                    // gives 6 payload bytes and 2 skipped.
                    in.take(r4(length) - length);
                    auto rows = test_codecs::decodeMonoRunLength(record, width, height, uint32_t(rowBytes));
                    if (!rows) {
                        errors.push_back(where + "image " + std::to_string(number) + " does not decode");
                        break;
                    }
                    cell.rows = *rows;
                } else {
                    std::string error;
                    // Raw reading is used whatever the compression byte says; a nonzero value is
                    // then rejected just below, before the cell can be stored.
                    cell.rows = readPlane(in, 0, height, rowBytes, error);
                    if (!error.empty() || compression != 0) {
                        errors.push_back(where + "image " + std::to_string(number) + ": " +
                                         (error.empty() ? "compression " + std::to_string(compression) : error));
                        break;
                    }
                }
                // Reached only when the image was read in full, so a bad download leaves an
                // earlier image of the same number in place.
                printer.cells[number] = std::move(cell);
            } else if (kind == 0xAC || kind == 0xAD) {
                PrinterState::Pattern p;
                // Width is sent in units of 32 pixels: 2 means 64 pixels, or 8 bytes a row.
                // Pattern rows therefore need no padding of their own.
                p.width = in.u8() * 32;
                p.height = in.u16();
                const uint16_t number = in.u16();
                in.u16();
                const size_t bytes = size_t(p.width) / 8 * size_t(p.height);
                // A 0xAD pattern carries two planes of equal size, one after the other, so both
                // must be present before either is taken.
                if (!in.has(bytes * (kind == 0xAD ? 2 : 1))) {
                    errors.push_back(where + "pattern " + std::to_string(number) + " cut");
                    break;
                }
                const auto rows = in.take(bytes);
                p.rows.assign(rows.begin(), rows.end());
                if (kind == 0xAD) {
                    const auto rows2 = in.take(bytes);
                    p.rows2.assign(rows2.begin(), rows2.end());
                }
                (kind == 0xAC ? printer.patterns : printer.pgiPatterns)[number] = std::move(p);
            } else {
                errors.push_back(where + "unknown download " + std::to_string(kind) + " at " + std::to_string(start));
                // Without a known kind the size of the download is unknown too, so the rest of
                // this block is given up; the outer loop goes on with the next block.
                break;
            }
        }
    }
    return errors;
}

std::vector<uint8_t> bandCode(const Reading& reading, uint16_t band)
{
    std::vector<uint8_t> code;
    for (const Block& block : reading.blocks) {
        if (block.band == band && block.bytes.size() >= kChecksum) {
            // Payloads are joined with nothing between them, so a record may start in one block
            // and end in the next. Incomplete blocks take part too; their faults are reported by
            // readStream.
            code.insert(code.end(), block.bytes.begin(), block.bytes.end() - kChecksum);
        }
    }
    return code;
}

// Each turn reads one record, starting with a 4-byte word of opcode, byte and 16-bit number. A
// record that fails is not stored, but those before it stay in the result, so the caller gets the
// readable part together with the error.
BandCode decodeRecords(std::span<const uint8_t> code)
{
    BandCode out;
    Reader in(code);
    while (in.has(1)) {
        Record r;
        r.offset = in.at();
        const auto fail = [&](const std::string& what) {
            out.errors.push_back("offset " + std::to_string(r.offset) + ": " + what);
        };
        if (!in.has(4)) {
            fail("record cut");
            break;
        }
        r.opcode = in.u8();
        r.b1 = in.u8();
        r.number = in.u16();
        // A break inside the switch leaves only the switch, so the cases report failure through
        // this string, which is tested once after it.
        std::string error;
        switch (r.opcode) {
        case 0xA0:
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xA6:
        case 0xA7:
        case 0xA8:
        case 0xA9:
        case 0xAA:
        case 0xD2:
            // These are one word long; b1 and number already hold what they carry, and replay
            // interprets them.
            break;
        case 0xA1:
        case 0xB2:
        case 0xB4:
        case 0xB5:
        case 0xB6:
        case 0xB7:
            if (!in.has(4)) {
                error = "second word cut";
                break;
            }
            r.word = in.u32();
            break;
        case 0xC0:
        case 0xC1:
        case 0xC3:
        case 0xC6:
        case 0xC7: {
            // The first word doubles as the top left corner here: byte 1 is the first row and the
            // 16-bit number the first column.
            r.y0 = r.b1;
            r.x0 = r.number;
            if (!in.has(4)) {
                error = "second word cut";
                break;
            }
            if (r.opcode == 0xC6 || r.opcode == 0xC7) {
                r.x1 = in.u16();
                r.y1 = in.u8();
                r.srcRow = in.u8();
                if (r.opcode == 0xC7) {
                    if (!in.has(4)) {
                        error = "third word cut";
                        break;
                    }
                    r.srcColumn = in.u16();
                    // The image number replaces the column that number held until now; x0 was
                    // copied from it above, and that order must be kept.
                    r.number = in.u16();
                }
                break;
            }
            r.compression = in.u8();
            r.y1 = in.u8();
            r.x1 = in.u16();
            // Both corners are inclusive, so equal values mean one row or column. Rejecting
            // reversed ones keeps the row and width sums below positive.
            if (r.y1 < r.y0 || r.x1 < r.x0) {
                error = "empty bitmap";
                break;
            }
            const size_t rows = size_t{r.y1} - r.y0 + 1;
            if (r.opcode == 0xC0) {
                if (!in.has(4)) {
                    error = "third word cut";
                    break;
                }
                // 0xC0 states its row stride in a third word, whose other half is skipped. The
                // stride may exceed the columns painted, which leaves room for a source column
                // offset.
                r.rowBytes = in.u16();
                in.u16();
                if (r.compression == 3) {
                    if (!in.has(4)) {
                        error = "run-length word cut";
                        break;
                    }
                    const uint32_t length = in.u32();
                    // As in the image downloads, the length counts its own word. Only the payload
                    // is rounded here, which comes to the same number of bytes because the word
                    // itself is four.
                    if (length < 4 || !in.has(r4(length - 4))) {
                        error = "run-length length " + std::to_string(length) + " does not fit";
                        break;
                    }
                    std::vector<uint8_t> record(4);
                    std::memcpy(record.data(), &length, 4);
                    const auto payload = in.take(length - 4);
                    record.insert(record.end(), payload.begin(), payload.end());
                    in.take(r4(length - 4) - (length - 4));
                    auto rowsOut = test_codecs::decodeMonoRunLength(record, uint32_t{r.x1} - r.x0 + 1,
                                                                    static_cast<uint32_t>(rows), r.rowBytes);
                    if (!rowsOut) {
                        error = "run-length data does not decode";
                        break;
                    }
                    r.rows = *rowsOut;
                } else {
                    // readPlane takes 0 for raw and 8 for REP3 and turns any other value into an
                    // error.
                    r.rows = readPlane(in, r.compression, rows, r.rowBytes, error);
                }
                break;
            }
            // Bitmaps carry no row bytes: the rows are as wide as the columns.
            r.rowBytes = static_cast<uint16_t>((r.x1 - r.x0 + 8) / 8);
            if (r.opcode == 0xC1) {
                r.rows = readPlane(in, r.compression, rows, r.rowBytes, error);
                break;
            }
            // One byte holds both planes' compression, the first plane's in the high nibble: 0x80
            // means a REP3 first plane and a raw second.
            r.rows = readPlane(in, r.compression >> 4, rows, r.rowBytes, error);
            // The second plane starts where the first one ends, and that position is known only if
            // the first could be read.
            if (error.empty()) {
                r.rows2 = readPlane(in, r.compression & 0x0F, rows, r.rowBytes, error);
            }
            break;
        }
        case 0xC5:
        case 0xCC: {
            r.count = r.number;
            const size_t bytes = size_t{6} * r.count;
            // Elements take six bytes, so an odd count ends off a word boundary: three elements
            // are 18 bytes and occupy 20.
            if (!in.has(r4(bytes))) {
                error = "set cut";
                break;
            }
            for (uint16_t i = 0; i < r.count; ++i) {
                if (r.opcode == 0xC5) {
                    const uint16_t x0 = in.u16();
                    const uint8_t row = in.u8();
                    // A byte between the row and the end column is skipped; 0xCC has no such gap
                    // and sends both columns before both rows.
                    in.u8();
                    const uint16_t x1 = in.u16();
                    r.elements.push_back({x0, x1, row, 0});
                } else {
                    const uint16_t x0 = in.u16();
                    const uint16_t x1 = in.u16();
                    const uint8_t y0 = in.u8();
                    const uint8_t y1 = in.u8();
                    r.elements.push_back({x0, x1, y0, y1});
                }
            }
            in.take(r4(bytes) - bytes);
            break;
        }
        case 0xC8:
        case 0xC9:
            r.count = r.number;
            if (!in.has(size_t{4} * r.count)) {
                error = "set cut";
                break;
            }
            for (uint16_t i = 0; i < r.count; ++i) {
                if (r.opcode == 0xC8) {
                    const uint8_t row = in.u8();
                    const uint8_t height = in.u8();
                    // Braced lists are evaluated left to right, so reading inside one is well
                    // ordered; row and height are already consumed when the column is read.
                    r.elements.push_back({row, height, in.u16(), 0});
                } else {
                    const uint16_t x0 = in.u16();
                    // Rows are implied by position and count up from b1: with b1 at 10, the third
                    // element lies on row 12.
                    r.elements.push_back({x0, in.u16(), static_cast<uint16_t>(r.b1 + i), 0});
                }
            }
            break;
        case 0xCD:
            break;
        default:
            // The length of an unknown record cannot be told, so there is no way to find the next
            // one and decoding ends.
            error = "unknown opcode " + std::to_string(r.opcode);
            break;
        }
        if (!error.empty()) {
            fail(error);
            break;
        }
        out.records.push_back(std::move(r));
        // The band end is stored before the loop stops, so callers can see it; bytes after it are
        // not looked at.
        if (out.records.back().opcode == 0xD2) {
            break;
        }
    }
    return out;
}

namespace {

// A band's state as the printer keeps it: tiles rolled to the band's
// phase, so that the painter's row 0 is the tile row the record names.
struct Plane {
    std::vector<uint8_t> bytes;
    // The tiles in here are pointers into the vectors below. Whenever such a vector is refilled
    // its tile must be set again, which setTile does in one go.
    mono_ref::Paint paint{};
    std::vector<uint8_t> tiles[3];  // pattern, mask, source colour
};

void setTile(Plane& plane, int slot, const std::vector<uint8_t>& rows, int height, int rowBytes, uint32_t phase)
{
    std::vector<uint8_t>& tile = plane.tiles[slot];
    tile.assign(rows.size(), 0);
    for (int y = 0; y < height; ++y) {
        // Row y of the copy comes from row (phase + y) modulo height: with height 8 and phase 6,
        // rows 0, 1 and 2 come from 6, 7 and 0. A height of 0 skips the loop and with it the
        // division.
        const size_t from = ((phase + static_cast<uint32_t>(y)) % static_cast<uint32_t>(height)) * size_t(rowBytes);
        std::copy_n(rows.begin() + static_cast<ptrdiff_t>(from), rowBytes, tile.begin() + ptrdiff_t(y) * rowBytes);
    }
    const mono_ref::Tile t{tile.data(), height, rowBytes};
    (slot == 0 ? plane.paint.pattern : slot == 1 ? plane.paint.mask : plane.paint.srcColor) = t;
}

// Bit i of the dual is the complement of bit 7 - i.
uint8_t undual(uint8_t code)
{
    uint8_t rop = 0;
    // Worked through for 0x88, where bits 7 and 3 are set: result bits 0 and 4 stay clear and the
    // others are set, giving 0xEE. Applying the function twice returns the original value.
    for (int i = 0; i < 8; ++i) {
        if (((code >> (7 - i)) & 1) == 0) {
            rop = static_cast<uint8_t>(rop | 1 << i);
        }
    }
    return rop;
}

}  // namespace

// Walks the records in order, some changing the paint state and others painting with it. A missing
// pattern or image, or a placement outside its image, stops the walk with an error; a shape that
// does not fit the band is skipped without one. What was painted before a stop is still returned.
Painted replay(const BandCode& code, const PrinterState& printer)
{
    Painted out;
    const size_t size = size_t(printer.bandHeight) * size_t(printer.rowBytes);
    // Painting starts with a single plane; the second comes into being with the first PGI record,
    // so its presence tells whether the band had one.
    std::vector<Plane> planes(1);
    planes[0].bytes.assign(size, 0);
    planes[0].paint.code = 0xEE;
    planes[0].paint.code2 = 0xEE;
    planes[0].paint.patternOpaque = true;
    planes[0].paint.srcOpaque = true;
    const auto raster = [&](Plane& plane) {
        // The top is 0 because setTile has already rolled the tiles to the band's phase; a real
        // page row here would apply the shift twice.
        return mono_ref::Raster{plane.bytes.data(), printer.bandHeight, printer.rowBytes, 0};
    };
    const auto second = [&]() -> Plane& {
        if (planes.size() == 1) {
            // The copy takes over the dots and paint state so far. Its tile pointers still refer
            // to planes[0]'s buffers, which works because each later tile change sets that slot in
            // both planes before anything more is painted. Growing the vector also invalidates
            // references to its elements, so none may be held across this call.
            planes.push_back(planes[0]);
        }
        return planes[1];
    };
    const int lastColumn = printer.rowBytes * 8 - 1;
    const auto inside = [&](int x0, int x1, int y0, int y1) {
        // Both ends are inclusive. Lower bounds need no test, because the values passed in come
        // from unsigned fields.
        return x0 <= x1 && x1 <= lastColumn && y0 <= y1 && y1 < printer.bandHeight;
    };
    // A bitmap's rows must hold its columns after the source offset.
    const auto sourceHolds = [&](const Record& r) {
        // Compares the last source column used with the bits in a row. With 4 row bytes and offset
        // 3, 29 columns end at bit 31 and fit, while 30 would need bit 32. Looking at planes[0] is
        // enough, since 0xA1 sets the same offset in each plane.
        return int64_t{planes[0].paint.srcColumnOffset} + (r.x1 - r.x0) < int64_t{r.rowBytes} * 8;
    };
    for (const Record& r : code.records) {
        const std::string where = "offset " + std::to_string(r.offset) + ": ";
        // Bit 0x10 tells the long pattern forms from the short: 0xB4 takes its phase from the
        // second word, 0xA4 from byte 1.
        const uint32_t phase = (r.opcode & 0x10) != 0 ? r.word : r.b1;
        const auto pattern = [&](const std::map<uint16_t, PrinterState::Pattern>& reg, int slot, bool pgi) {
            const auto found = reg.find(r.number);
            if (found == reg.end()) {
                out.errors.push_back(where + "pattern " + std::to_string(r.number) + " not registered");
                return false;
            }
            const PrinterState::Pattern& p = found->second;
            if (pgi) {
                // This tile is set before second() runs, so a plane created there copies a
                // finished state and then only has its own rows put in.
                setTile(planes[0], slot, p.rows, p.height, p.width / 8, phase);
                setTile(second(), slot, p.rows2, p.height, p.width / 8, phase);
            } else {
                // An ordinary pattern has one set of rows, which goes to both planes if a second
                // exists.
                for (Plane& plane : planes) {
                    setTile(plane, slot, p.rows, p.height, p.width / 8, phase);
                }
            }
            return true;
        };
        bool stop = false;
        switch (r.opcode) {
        case 0xA0:
            for (Plane& plane : planes) {
                // The stream carries the dual of the operation, while ropBit expects the plain
                // code.
                plane.paint.code = undual(r.b1);
            }
            break;
        case 0xA1:
            for (Plane& plane : planes) {
                // The offset has 24 bits, with byte 1 on top: b1 = 1 and number = 2 give 65538.
                plane.paint.srcColumnOffset = static_cast<int>(r.number | uint32_t{r.b1} << 16);
            }
            break;
        case 0xA2:
        case 0xB2:
            // The helper returns false for an unregistered number, and going on would paint with a
            // stale tile, so the replay ends there.
            stop = !pattern(printer.patterns, 1, false);
            break;
        case 0xA3:
            // Byte 1 picks the flag, 1 for the pattern and any other value for the source; a
            // nonzero number makes it opaque.
            for (Plane& plane : planes) {
                (r.b1 == 1 ? plane.paint.patternOpaque : plane.paint.srcOpaque) = r.number != 0;
            }
            break;
        case 0xA4:
        case 0xB4:
            stop = !pattern(printer.patterns, 0, false);
            break;
        case 0xA5:
        case 0xB5:
            stop = !pattern(printer.patterns, 2, false);
            break;
        case 0xA6:
        case 0xB6:
            stop = !pattern(printer.pgiPatterns, 0, true);
            break;
        case 0xA7:
        case 0xB7:
            stop = !pattern(printer.pgiPatterns, 2, true);
            break;
        case 0xC0:
        case 0xC1:
            if (!inside(r.x0, r.x1, r.y0, r.y1) || !sourceHolds(r)) {
                break;
            }
            for (Plane& plane : planes) {
                auto ras = raster(plane);
                // The last argument marks 0xC0 as a glyph, which makes its source transparent even
                // when the state says opaque; 0xC1 follows the state.
                mono_ref::bitmap(ras, plane.paint, r.rows.data(), r.rowBytes, r.y0, r.y1, r.x0, r.x1, r.opcode == 0xC0);
            }
            break;
        case 0xC3: {
            // Fetched before the checks, so a PGI bitmap yields a second plane even if it is
            // skipped, and before planes[0] is used, because creating the plane may move the
            // vector's elements.
            Plane& two = second();
            if (!inside(r.x0, r.x1, r.y0, r.y1) || !sourceHolds(r)) {
                break;
            }
            auto first = raster(planes[0]);
            mono_ref::bitmap(first, planes[0].paint, r.rows.data(), r.rowBytes, r.y0, r.y1, r.x0, r.x1, false);
            auto ras2 = raster(two);
            mono_ref::bitmap(ras2, two.paint, r.rows2.data(), r.rowBytes, r.y0, r.y1, r.x0, r.x1, false);
            break;
        }
        case 0xC7: {
            const auto found = printer.cells.find(r.number);
            if (found == printer.cells.end()) {
                out.errors.push_back(where + "image " + std::to_string(r.number) + " not registered");
                stop = true;
                break;
            }
            const PrinterState::Cell& cell = found->second;
            const int rows = r.y1 - r.y0 + 1;
            const int width = r.x1 - r.x0 + 1;
            // Sums are done in int, so they do not wrap. A source row of 5 with 4 rows needs an
            // image at least 9 rows high.
            if (rows < 1 || width < 1 || r.srcRow + rows > cell.height || r.srcColumn + width > cell.width) {
                out.errors.push_back(where + "placement outside image " + std::to_string(r.number));
                stop = true;
                break;
            }
            if (!inside(r.x0, r.x1, r.y0, r.y1)) {
                break;
            }
            const int cellRowBytes = (cell.width + 7) / 8;
            for (Plane& plane : planes) {
                auto ras = raster(plane);
                // A copy is changed, so the offset set by 0xA1 is still there for the bitmaps
                // after this image.
                mono_ref::Paint paint = plane.paint;
                paint.srcColumnOffset = r.srcColumn;
                mono_ref::bitmap(ras, paint, cell.rows.data() + size_t(r.srcRow) * size_t(cellRowBytes), cellRowBytes,
                                 r.y0, r.y1, r.x0, r.x1, true);
            }
            break;
        }
        case 0xC5:
        case 0xC9:
            for (const auto& e : r.elements) {
                // A line has one row, passed as both limits. Elements are tested one by one, so a
                // line outside the band does not hold back the others in its set.
                if (inside(e[0], e[1], e[2], e[2])) {
                    for (Plane& plane : planes) {
                        auto ras = raster(plane);
                        mono_ref::span(ras, plane.paint, e[2], e[0], e[1]);
                    }
                }
            }
            break;
        case 0xC8:
            for (const auto& e : r.elements) {
                // A height of 0 is dropped before the last row, start + height - 1, is worked out
                // from it.
                if (e[1] >= 1 && inside(e[2], e[2], e[0], e[0] + e[1] - 1)) {
                    for (Plane& plane : planes) {
                        auto ras = raster(plane);
                        mono_ref::verticalLine(ras, plane.paint, e[2], e[0], e[1]);
                    }
                }
            }
            break;
        case 0xCC:
        case 0xC6:
        case 0xCD: {
            // Three record kinds are reduced to one list of inclusive boxes and share the loop
            // below: a 0xCC set as it stands, a 0xC6 single rectangle, and a 0xCD strip over the
            // full band height. For 0xCD, number 100 and b1 4 cover columns 100 to 103.
            std::vector<std::array<uint16_t, 4>> boxes = r.elements;
            if (r.opcode == 0xC6) {
                boxes = {{r.x0, r.x1, r.y0, r.y1}};
            } else if (r.opcode == 0xCD) {
                boxes = {{r.number, static_cast<uint16_t>(r.number + r.b1 - 1), 0,
                          static_cast<uint16_t>(printer.bandHeight - 1)}};
            }
            for (const auto& e : boxes) {
                if (!inside(e[0], e[1], e[2], e[3])) {
                    continue;
                }
                for (Plane& plane : planes) {
                    auto ras = raster(plane);
                    for (int y = e[2]; y <= e[3]; ++y) {
                        mono_ref::span(ras, plane.paint, y, e[0], e[1]);
                    }
                }
            }
            break;
        }
        case 0xD2:
            stop = true;
            break;
        default:
            break;
        }
        if (stop) {
            break;
        }
    }
    out.plane = std::move(planes[0].bytes);
    if (planes.size() > 1) {
        out.plane2 = std::move(planes[1].bytes);
    }
    return out;
}

namespace {

// Blocks that are not a band's p-code: the page width, registrations, the
// clear-all block, band rasters, and the clearing blocks after a page's
// last band (clear records only).
bool isBandCode(const Block& block)
{
    const std::vector<uint8_t>& b = block.bytes;
    // Four bytes or fewer leave no payload once the checksum is taken off.
    if (b.size() <= 4) {
        return false;
    }
    switch (b[0]) {
    case 0xF0:
    case 0xAB:
    case 0xAC:
    case 0xAD:
    case 0xAE:
    case 0xD0:
    case 0xD1:
    case 0xE0:
        return false;
    default:
        break;
    }
    for (size_t at = 0; at + 4 < b.size(); at += 4) {
        // Clear records may also occur within ordinary code, so a single word that starts with
        // anything else is enough to make the block band code.
        if (b[at] != 0xA8 && b[at] != 0xA9 && b[at] != 0xAA) {
            return true;
        }
    }
    // What remains starts each word with a clear opcode. Whole words make a clearing block; a
    // broken last word counts as band code, so that decodeRecords reports it as cut.
    return (b.size() - 4) % 4 != 0;
}

}  // namespace

std::vector<uint8_t> bandCodeOnly(const Reading& reading, uint16_t band)
{
    // Blocks are filtered into a temporary reading in their old order, so bandCode can do the band
    // matching and joining for both functions.
    Reading code;
    for (const Block& block : reading.blocks) {
        if (isBandCode(block)) {
            code.blocks.push_back(block);
        }
    }
    return bandCode(code, band);
}

namespace {

// The caller must have checked that four bytes exist at this position.
uint32_t be32At(std::span<const uint8_t> bytes, size_t at)
{
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// One part: 0xFFFFFFFF and size raw bytes, or a REP2 part with its 20-byte
// header. Moves at past it; false (with an error) when it does not read.
bool readPart(std::span<const uint8_t> body, size_t& at, size_t size, uint32_t bitsPerRow, uint32_t rows,
              bool rawAllowed, std::vector<uint8_t>& out, std::vector<std::string>& errors)
{
    if (at + 4 > body.size()) {
        errors.push_back("part cut short");
        return false;
    }
    // The marker is honoured only where the caller allows raw parts; for 0xD1 the same bytes are
    // read as a header and fail, as 0xFFFFFFFF is not a multiple of 4.
    if (rawAllowed && be32At(body, at) == 0xFFFFFFFFu) {
        if (at + 4 + size > body.size()) {
            errors.push_back("raw part cut short");
            return false;
        }
        out.assign(body.begin() + long(at + 4), body.begin() + long(at + 4 + size));
        at += 4 + size;
        return true;
    }
    if (at + 20 > body.size()) {
        errors.push_back("part header cut short");
        return false;
    }
    const uint32_t n = be32At(body, at);
    // The header is five words: the length, a zero, the bits per row, the rows and the length
    // again. Comparing them all catches a wrong starting position before any data is decoded.
    if (n % 4 != 0 || be32At(body, at + 4) != 0 || be32At(body, at + 8) != bitsPerRow ||
        be32At(body, at + 12) != rows || be32At(body, at + 16) != n || at + 20 + n > body.size()) {
        errors.push_back("part header does not match");
        return false;
    }
    // The code is padded with up to three zero bytes to R(n).
    std::optional<std::vector<uint8_t>> decoded;
    // Longer candidates come first, and a byte is given up as padding only if it is zero. For n =
    // 12 the lengths tried are 12, 11, 10 and 9, ending at the first that decodes or the first
    // nonzero byte.
    for (uint32_t pad = 0; pad < 4 && pad <= n && !decoded; ++pad) {
        if (pad > 0 && body[at + 20 + n - pad] != 0) {
            break;
        }
        decoded = test_codecs::decodeRep2(body.subspan(at + 20, n - pad), bitsPerRow / 32, rows);
    }
    if (!decoded || decoded->size() != size) {
        errors.push_back("part does not decode");
        return false;
    }
    out = *decoded;
    // The position moves by the padded length, whatever number of bytes the decoder was given, so
    // the next part starts in the right place.
    at += 20 + n;
    return true;
}

}  // namespace

BandRaster decodeBandRaster(std::span<const uint8_t> record, int rowBytes, int bandHeight)
{
    BandRaster r;
    // Size of one plane. A half of a 0xE0 record has the same size, as it holds half the rows at
    // two bits a pixel.
    const size_t S = size_t(rowBytes) * size_t(bandHeight);
    // Eight bytes are the 4-byte head plus the checksum. Row bytes must be a multiple of four
    // because the head states them in words.
    if (record.size() < 8 || rowBytes % 4 != 0) {
        r.errors.push_back("record cut short");
        return r;
    }
    uint32_t sum = 0;
    for (size_t i = 0; i + 4 < record.size(); ++i) {
        sum += record[i];
    }
    if (sum != be32At(record, record.size() - 4)) {
        // Neither a wrong sum nor a wrong head ends the decoding, so the result can hold both
        // errors and a full plane.
        r.errors.push_back("checksum");
    }
    r.kind = record[0];
    // The head has one byte for the height, so just the low eight bits are compared: a band of 256
    // rows is stored as 0.
    if (record[1] != uint8_t(bandHeight) || (uint32_t{record[2]} << 8 | record[3]) != uint32_t(rowBytes / 4)) {
        r.errors.push_back("head does not match the band");
    }
    const std::span<const uint8_t> body = record.first(record.size() - 4);
    size_t at = 4;
    if (r.kind == 0xD0) {
        if (body.size() != 4 + S) {
            r.errors.push_back("raw record of the wrong length");
            return r;
        }
        r.plane.assign(body.begin() + 4, body.end());
        return r;
    }
    if (r.kind == 0xD1) {
        // Trailing bytes are looked for only after the part was read; on failure the position was
        // not moved and would add a misleading second error.
        if (readPart(body, at, S, uint32_t(rowBytes) * 8, uint32_t(bandHeight), false, r.plane, r.errors) &&
            at != body.size()) {
            r.errors.push_back("bytes after the part");
        }
        return r;
    }
    if (r.kind != 0xE0) {
        r.errors.push_back("not a band raster record");
        return r;
    }
    std::vector<uint8_t> halves[2];
    for (auto& half : halves) {
        // The position carries over from the first half to the second. Rows are twice as wide in
        // bits and half as many, and each half may be raw or REP2 independently.
        if (!readPart(body, at, S, uint32_t(rowBytes) * 16, uint32_t(bandHeight / 2), true, half, r.errors)) {
            return r;
        }
    }
    if (at != body.size()) {
        r.errors.push_back("bytes after the parts");
    }
    r.plane.assign(S, 0);
    r.plane2.assign(S, 0);
    for (size_t i = 0; i < S; ++i) {
        const std::vector<uint8_t>& half = halves[i < S / 2 ? 0 : 1];
        // Two input bytes make one byte in each plane. With S = 8, output byte 5 comes from the
        // second half, input bytes 2 and 3.
        const size_t j = 2 * (i % (S / 2));
        const unsigned word = unsigned(half[j]) << 8 | half[j + 1];
        for (unsigned bit = 0; bit < 8; ++bit) {
            // Pulls the odd bits of the word into plane and the even ones into plane2, keeping the
            // dot order. The word 0x8000 gives 0x80 and 0x00; 0x4001 gives 0x00 and 0x81.
            r.plane[i] = static_cast<uint8_t>(r.plane[i] | ((word >> (2 * bit + 1)) & 1u) << bit);
            r.plane2[i] = static_cast<uint8_t>(r.plane2[i] | ((word >> (2 * bit)) & 1u) << bit);
        }
    }
    return r;
}

Page printPage(const Reading& reading, const PrinterState& printer, int bands)
{
    // Negative sizes are raised to 0 first, since converting them to size_t would ask for an
    // enormous page.
    const size_t bandBytes = size_t(std::max(printer.rowBytes, 0)) * size_t(std::max(printer.bandHeight, 0));
    Page page;
    page.plane.assign(bandBytes * size_t(std::max(bands, 0)), 0);
    const auto secondPlane = [&](const std::vector<uint8_t>& band2, int band) {
        // An empty second plane is the usual case and leaves the page's own untouched. The first
        // full one resizes it to the whole page, with zeros for the bands that have none.
        if (band2.size() != bandBytes) {
            return;
        }
        page.plane2.resize(page.plane.size());
        std::copy(band2.begin(), band2.end(), page.plane2.begin() + long(size_t(band) * bandBytes));
    };
    for (int band = 0; band < bands; ++band) {
        const std::string where = "band " + std::to_string(band) + ": ";
        const auto at = page.plane.begin() + long(size_t(band) * bandBytes);
        const std::vector<uint8_t> code = bandCodeOnly(reading, static_cast<uint16_t>(band));
        // P-code takes precedence: a band that has some does not reach the raster loop below, even
        // if a raster block came for it as well.
        if (!code.empty()) {
            const BandCode records = decodeRecords(code);
            for (const std::string& e : records.errors) {
                page.errors.push_back(where + e);
            }
            const Painted painted = replay(records, printer);
            for (const std::string& e : painted.errors) {
                page.errors.push_back(where + e);
            }
            // Copying at any other size would run into the neighbouring band or past the page; a
            // band that does not match stays white.
            if (painted.plane.size() == bandBytes) {
                std::copy(painted.plane.begin(), painted.plane.end(), at);
            }
            secondPlane(painted.plane2, band);
            continue;
        }
        for (const Block& block : reading.blocks) {
            const uint8_t kind = block.bytes.empty() ? 0 : block.bytes[0];
            if (block.band != band || (kind != 0xD0 && kind != 0xD1 && kind != 0xE0)) {
                continue;
            }
            const BandRaster raster = decodeBandRaster(block.bytes, printer.rowBytes, printer.bandHeight);
            for (const std::string& e : raster.errors) {
                page.errors.push_back(where + e);
            }
            // A raster with errors is still copied if its plane has the full size. Should a band
            // have several raster blocks, the later one overwrites the earlier.
            if (raster.plane.size() == bandBytes) {
                std::copy(raster.plane.begin(), raster.plane.end(), at);
            }
            secondPlane(raster.plane2, band);
        }
    }
    return page;
}

// Chains the steps above: split the stream into calls, read the blocks, find the page width, load
// the downloads, print the bands and unpack the dots. Errors from the steps gather in one list,
// and most do not stop the work; a missing page width does, since no row size can be set without
// it.
PrintedStream printStream(std::string_view out, int bandHeight)
{
    PrintedStream printed;
    size_t skipped = 0;
    const Reading reading = readStream(callsOfPrinterStream(out, &skipped));
    printed.errors = reading.errors;
    int bands = 0;
    int lastColumn = -1;
    for (const Block& block : reading.blocks) {
        // A cut block was already reported by readStream under its call number; this entry names
        // the band, so such a fault appears twice.
        if (!block.complete || !block.checksumOk) {
            printed.errors.push_back("band " + std::to_string(block.band) + ": block cut or its sum wrong");
        }
        // The page reaches to the highest band number seen: blocks for bands 0 and 3 make four
        // bands, with 1 and 2 left white.
        bands = std::max(bands, block.band + 1);
        // The width block is one word plus its checksum, with the last column in bytes 2 and 3. If
        // several come, the last one counts.
        if (block.bytes.size() == 8 && block.bytes[0] == 0xF0) {
            lastColumn = block.bytes[2] << 8 | block.bytes[3];
        }
        printed.rasterBands += !block.bytes.empty() && (block.bytes[0] == 0xD0 || block.bytes[0] == 0xD1) ? 1 : 0;
    }
    if (lastColumn <= 0) {
        printed.errors.push_back("no page width");
        return printed;
    }
    printed.printer.bandHeight = bandHeight;
    // Rows are padded to 32 dots: a last column of 99 means 100 dots, and 131 / 32 * 4 gives 16
    // bytes.
    printed.printer.rowBytes = (lastColumn + 1 + 31) / 32 * 4;
    // Downloads are taken from the whole stream before any band is painted, so if a number is
    // loaded twice, the later content also serves bands sent before it.
    for (std::string& e : takeDownloads(reading, printed.printer)) {
        printed.errors.push_back(std::move(e));
    }
    const Page page = printPage(reading, printed.printer, bands);
    printed.errors.insert(printed.errors.end(), page.errors.begin(), page.errors.end());
    printed.width = lastColumn + 1;
    printed.height = bands * bandHeight;
    printed.ink.resize(size_t(printed.width) * size_t(printed.height));
    for (int y = 0; y < printed.height; ++y) {
        for (int x = 0; x < printed.width; ++x) {
            // The page is indexed by its padded row bytes and the ink by the true width, which
            // leaves the padding dots out. Only the first plane is unpacked.
            const uint8_t byte = page.plane[size_t(y) * size_t(printed.printer.rowBytes) + size_t(x / 8)];
            printed.ink[size_t(y) * size_t(printed.width) + size_t(x)] = (byte >> (7 - x % 8)) & 1;
        }
    }
    return printed;
}

}  // namespace mono_stream

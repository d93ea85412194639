// Reference decoders of the band plane layouts.

#include <algorithm>

#include "test_codecs/band_plane_decoders.h"
#include "test_codecs/line_decoder.h"

namespace test_codecs {
namespace {

// Rebuilds sample planes from coded bytes and returns an empty optional when a stream breaks its
// layout. The line-coded decoders share one loop: a big-endian table entry gives the coded length,
// the gap up to the padded end must be zero, decodeLine or codeOrRaw expands the bytes into their
// place in the plane, and the position moves to the padded end. They accept a stream when that
// position lands exactly on the end of the input. The fixed-length layouts instead use tableHolds
// to check that each entry has the one expected value.
size_t roundUp8(size_t n)
{
    return (n + 7) / 8 * 8;
}

size_t entry16(std::span<const uint8_t> table, size_t i)
{
    return static_cast<size_t>(table[2 * i]) << 8 | table[2 * i + 1];
}

// Checks the half-open range from..to and does no bounds check of its own, so callers compare the
// padded end with the buffer size first. An empty range counts as zeros.
bool zeros(std::span<const uint8_t> bytes, size_t from, size_t to)
{
    return std::all_of(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.begin() + static_cast<ptrdiff_t>(to),
                       [](uint8_t b) { return b == 0; });
}

// One line or lane of the gray and RGBX forms: a code, or 0x7F and raw bytes.
bool codeOrRaw(std::span<const uint8_t> data, size_t count, uint8_t* samples)
{
    // The marker decides the form before decodeLine sees the data. A raw line must be exactly one
    // byte longer than its sample count; empty data goes to decodeLine.
    if (!data.empty() && data[0] == 0x7F) {
        if (data.size() != count + 1) {
            return false;
        }
        std::copy(data.begin() + 1, data.end(), samples);
        return true;
    }
    LineState st;
    return decodeLine(data, count, LineKind::Vip2Rhv2, {}, st, samples);
}

}  // namespace

std::optional<Samples> decodeVip2Rhv2Plane(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W,
                                           uint32_t H)
{
    if (table.size() < 2 * static_cast<size_t>(H) || W == 0) {
        return std::nullopt;
    }
    Samples samples(static_cast<size_t>(W) * H);
    size_t pos = 0;
    for (size_t i = 0; i < H; ++i) {
        const size_t length = entry16(table, i);
        // The position is a multiple of 8 at the top of each pass, so a 13-byte line at 16 ends at
        // 29 and the next one starts at 32.
        const size_t padded = roundUp8(pos + length);
        if (padded > out.size() || !zeros(out, pos + length, padded)) {
            return std::nullopt;
        }
        // A fresh state for each line keeps lines independent of each other, unlike in decodeRep.
        LineState st;
        if (!decodeLine(out.subspan(pos, length), W, LineKind::Vip2Rhv2, {}, st, samples.data() + i * W)) {
            return std::nullopt;
        }
        pos = padded;
    }
    if (pos != out.size()) {
        return std::nullopt;
    }
    return samples;
}

std::optional<Samples> decodeVip2Rhv2Gray(std::span<const uint8_t> out, uint32_t W, uint32_t H)
{
    // Here the table sits at the head of the same buffer, rounded up like a line: H = 5 takes 10
    // bytes and the first line starts at 16.
    const size_t tableArea = roundUp8(2 * static_cast<size_t>(H));
    if (out.size() < tableArea || W == 0) {
        return std::nullopt;
    }
    Samples samples(static_cast<size_t>(W) * H);
    size_t pos = tableArea;
    for (size_t i = 0; i < H; ++i) {
        const size_t length = entry16(out, i);
        const size_t padded = tableArea + roundUp8(pos + length - tableArea);
        if (padded > out.size() || !zeros(out, pos + length, padded)) {
            return std::nullopt;
        }
        if (!codeOrRaw(out.subspan(pos, length), W, samples.data() + i * W)) {
            return std::nullopt;
        }
        pos = padded;
    }
    if (pos != out.size()) {
        return std::nullopt;
    }
    return samples;
}

std::optional<std::array<Samples, 4>> decodeRgbxVip2Rhv2(std::span<const uint8_t> out, uint32_t W, uint32_t H)
{
    const size_t count = static_cast<size_t>(W) * H;
    if (out.size() < 16 || count == 0) {
        return std::nullopt;
    }
    std::array<Samples, 4> lanes;
    size_t pos = 16;
    for (size_t k = 0; k < 4; ++k) {
        // Four big-endian 32-bit lengths fill the first 16 bytes, one for each lane. A lane is
        // coded as a single run of W * H samples, not line by line.
        const size_t length = static_cast<size_t>(out[4 * k]) << 24 | static_cast<size_t>(out[4 * k + 1]) << 16 |
                              static_cast<size_t>(out[4 * k + 2]) << 8 | out[4 * k + 3];
        // Comparing with the bytes that remain avoids adding an unchecked length to pos; pos never
        // exceeds out.size() here.
        if (length > out.size() - pos) {
            return std::nullopt;
        }
        const size_t padded = 16 + roundUp8(pos + length - 16);
        if (padded > out.size() || !zeros(out, pos + length, padded)) {
            return std::nullopt;
        }
        lanes[k].resize(count);
        if (!codeOrRaw(out.subspan(pos, length), count, lanes[k].data())) {
            return std::nullopt;
        }
        pos = padded;
    }
    if (pos != out.size()) {
        return std::nullopt;
    }
    return lanes;
}

std::optional<Samples> decodeRep(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W, uint32_t H,
                                 std::optional<size_t> grayCapacity)
{
    if (table.size() < 2 * static_cast<size_t>(H) || W == 0) {
        return std::nullopt;
    }
    // The multiplication comes before the truncating division: W = 100 gives 14 * 101 / 8 = 176.
    const size_t margin = 14 * (static_cast<size_t>(W) + 1) / 8;
    Samples samples(static_cast<size_t>(W) * H);
    // Declared outside the loop because modes and runs carry over from one line to the next; lines
    // must therefore be decoded in order.
    LineState st;
    size_t pos = 0;
    for (size_t i = 0; i < H; ++i) {
        const size_t length = entry16(table, i);
        if (length > out.size() - pos) {
            return std::nullopt;
        }
        size_t padded = roundUp8(pos + length);
        if (grayCapacity) {
            // Padding stops at the space-check position.
            const size_t check = *grayCapacity >= margin ? *grayCapacity - margin : 0;
            // With W = 100 and a capacity of 1003 the check position is 827. A line ending at 825
            // is padded to 827 rather than 832, and one ending at 830 gets no padding.
            padded = pos + length >= check ? pos + length : std::min(padded, check);
        }
        if (padded > out.size() || !zeros(out, pos + length, padded)) {
            return std::nullopt;
        }
        const LineKind kind = i == 0 ? LineKind::RepFirst : LineKind::RepLater;
        std::span<const uint8_t> above;
        if (i > 0) {
            // Points into the plane at the line just decoded. The plane has its full size from the
            // start, so the span stays valid while the current line is written.
            above = std::span<const uint8_t>(samples.data() + (i - 1) * W, W);
        }
        if (!decodeLine(out.subspan(pos, length), W, kind, above, st, samples.data() + i * W)) {
            return std::nullopt;
        }
        pos = padded;
    }
    if (pos != out.size()) {
        return std::nullopt;
    }
    return samples;
}

std::optional<Samples> decodeXMbit(std::span<const uint8_t> out, std::span<const uint8_t> table, uint32_t W, uint32_t H)
{
    if (W % 8 != 0 || table.size() < 2 * static_cast<size_t>(H) || !tableHolds(table, H, W / 8)) {
        return std::nullopt;
    }
    const size_t groups = W / 8;
    // Lines occupy a fixed room: W = 72 gives 9 group bytes in a room of 16, and the 7 bytes left
    // over must be zero.
    const size_t lineRoom = roundUp8(groups);
    if (out.size() != lineRoom * H) {
        return std::nullopt;
    }
    Samples samples(static_cast<size_t>(W) * H);
    for (size_t line = 0; line < H; ++line) {
        if (!zeros(out, line * lineRoom + groups, (line + 1) * lineRoom)) {
            return std::nullopt;
        }
        for (size_t k = 0; k < W; ++k) {
            // The leftmost sample is the top bit: k = 10 reads byte 1 shifted right by 5.
            samples[line * W + k] = (out[line * lineRoom + k / 8] >> (7 - k % 8)) & 1;
        }
    }
    return samples;
}

std::optional<Samples> decodeGrayRaw(std::span<const uint8_t> out, uint32_t W, uint32_t H)
{
    const size_t count = static_cast<size_t>(W) * H;
    if (out.size() != 2 * static_cast<size_t>(H) + count || !tableHolds(out, H, W)) {
        return std::nullopt;
    }
    return Samples(out.begin() + 2 * H, out.end());
}

std::optional<Samples> decodePlaneCopy(std::span<const uint8_t> out, uint32_t W, uint32_t H)
{
    const size_t tableArea = roundUp8(2 * static_cast<size_t>(H));
    const size_t stride = roundUp8(W);
    // The table entries hold the padded stride, not the width: W = 100 needs entries of 104. The
    // samples copied out below are still W to a line.
    if (out.size() != tableArea + stride * H || !tableHolds(out, H, static_cast<uint32_t>(stride)) ||
        !zeros(out, 2 * static_cast<size_t>(H), tableArea)) {
        return std::nullopt;
    }
    Samples samples;
    for (size_t i = 0; i < H; ++i) {
        const size_t from = tableArea + i * stride;
        if (!zeros(out, from + W, from + stride)) {
            return std::nullopt;
        }
        samples.insert(samples.end(), out.begin() + static_cast<ptrdiff_t>(from),
                       out.begin() + static_cast<ptrdiff_t>(from + W));
    }
    return samples;
}

bool tableHolds(std::span<const uint8_t> table, uint32_t H, uint32_t value)
{
    if (table.size() < 2 * static_cast<size_t>(H)) {
        return false;
    }
    for (size_t i = 0; i < H; ++i) {
        // Entries have 16 bits, so larger values are compared by their low half: 70000 matches an
        // entry of 4464.
        if (entry16(table, i) != (value & 0xFFFFu)) {
            return false;
        }
    }
    return true;
}

}  // namespace test_codecs

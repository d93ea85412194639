// The Vip2Rhv2 gray plane form and RGBX band form: byte lanes of 4-byte
// pixels, each line or lane either coded or stored raw behind 0x7F.

#include <algorithm>
#include <limits>

#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "line_coder.h"

namespace codec::band {
namespace {

constexpr uint8_t kRawMark = 0x7F;

// Codes count samples of line at [start, end) or, when the code is longer
// than count bytes, stores 0x7F and the raw samples. Returns the bytes
// written, or nothing when they do not fit.
bool codeOrRaw(const detail::StridedLine& line, size_t count, uint8_t* out, size_t start, size_t end, size_t* written)
{
    // A code longer than count bytes is replaced anyway: stop there.
    const size_t codeEnd = count < end - start ? start + count + 1 : end;
    LsbBitWriter w(out, start, codeEnd);
    detail::CoderState st;
    detail::codeLine<false, detail::Prediction::Left>(w, st, line, detail::ZeroLine{}, count);
    w.flush();
    if (!w.failed() && w.position() - start <= count) {
        *written = w.position() - start;
        return true;
    }
    if (end - start < count + 1) {
        return false;
    }
    out[start] = kRawMark;
    for (size_t i = 0; i < count; ++i) {
        out[start + 1 + i] = line[i];
    }
    *written = count + 1;
    return true;
}

int32_t codeGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag, uint32_t W, uint32_t H,
                 size_t* size, bool reverse)
{
    if (size == nullptr) {
        return kCodecFailed;
    }
    if (out == nullptr) {
        *size = vip2Rhv2GrayCapacity(W, H);
        return kCodecOk;
    }
    *size = 0;
    if (H == 0) {
        return kCodecOk;
    }
    if (pixels == nullptr || W == 0) {
        return kCodecFailed;
    }
    const size_t tableArea = detail::roundUp8(2 * static_cast<size_t>(H));
    const size_t end = std::min(capacity, vip2Rhv2GrayCapacity(W, H));
    if (end < tableArea) {
        return kCodecFailed;
    }
    const size_t lane = laneFlag != 0 ? 3 : 0;
    const size_t width = W;
    const size_t pixelCount = width * H;
    // The area's tail past the last entry is cleared so that no stale byte goes out.
    std::fill(out + 2 * static_cast<size_t>(H), out + tableArea, uint8_t{0});
    size_t pos = tableArea;
    for (uint32_t i = 0; i < H; ++i) {
        const detail::StridedLine line =
            reverse ? detail::StridedLine{pixels + 4 * (pixelCount - 1 - i * width) + lane, -4, 0}
                    : detail::StridedLine{pixels + 4 * (i * width) + lane, 4, 0};
        size_t written = 0;
        if (!codeOrRaw(line, width, out, pos, end, &written)) {
            return kCodecFailed;
        }
        detail::putBigEndian16(out + 2 * static_cast<size_t>(i), written);
        pos += written;
        const size_t padded = tableArea + detail::roundUp8(pos - tableArea);
        if (padded > end) {
            return kCodecFailed;
        }
        std::fill(out + pos, out + padded, uint8_t{0});
        pos = padded;
    }
    *size = pos;
    return kCodecOk;
}

void putBigEndian32(uint8_t* at, size_t value)
{
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

}  // namespace

size_t vip2Rhv2GrayCapacity(uint32_t W, uint32_t H)
{
    return detail::roundUp8(2 * static_cast<size_t>(H)) + static_cast<size_t>(W) * H;
}

int32_t Vip2Rhv2CompressGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag, uint32_t W,
                             uint32_t H, size_t* size)
{
    return codeGray(pixels, out, capacity, laneFlag, W, H, size, false);
}

int32_t Vip2Rhv2CompressReverseGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag, uint32_t W,
                                    uint32_t H, size_t* size)
{
    return codeGray(pixels, out, capacity, laneFlag, W, H, size, true);
}

size_t rgbxVip2Rhv2Capacity(uint32_t W, uint32_t H)
{
    return 16 + 4 * static_cast<size_t>(W) * H;
}

int32_t RGBXVip2Rhv2Compress(const uint8_t* pixels, uint8_t* out, size_t capacity, uint32_t W, uint32_t H, size_t* size)
{
    if (size == nullptr) {
        return kCodecFailed;
    }
    if (out == nullptr) {
        *size = rgbxVip2Rhv2Capacity(W, H);
        return kCodecOk;
    }
    *size = 0;
    const size_t count = static_cast<size_t>(W) * H;
    // The header carries each lane's size in 32 bits.
    if (pixels == nullptr || count == 0 || count >= std::numeric_limits<uint32_t>::max()) {
        return kCodecFailed;
    }
    constexpr size_t kHeader = 16;
    const size_t end = std::min(capacity, rgbxVip2Rhv2Capacity(W, H));
    if (end < kHeader) {
        return kCodecFailed;
    }
    size_t pos = kHeader;
    for (size_t lane = 0; lane < 4; ++lane) {
        size_t written = 0;
        if (!codeOrRaw(detail::StridedLine{pixels + lane, 4, 0}, count, out, pos, end, &written)) {
            return kCodecFailed;
        }
        putBigEndian32(out + 4 * lane, written);
        pos += written;
        const size_t padded = kHeader + detail::roundUp8(pos - kHeader);
        if (padded > end) {
            return kCodecFailed;
        }
        std::fill(out + pos, out + padded, uint8_t{0});
        pos = padded;
    }
    *size = pos;
    return kCodecOk;
}

}  // namespace codec::band

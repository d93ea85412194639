// The gray wrapper with its raw layout, and the plane-buffer form with its
// raw copy.

#include <algorithm>

#include "codec/plane_wrappers.h"
#include "codec/results.h"
#include "codec/vip2rhv2.h"
#include "line_coder.h"

namespace codec::band {
namespace {

// Leads a line that is stored raw, so such a line takes W + 1 bytes. Coded lines are held to at
// most W bytes, so a table entry of W + 1 marks a raw line too.
constexpr uint8_t kRawMark = 0x7F;

// Mode 1 keeps the low two bits of a byte; with other modes the byte passes unchanged.
uint8_t keepSample(uint8_t byte, uint8_t mode)
{
    return mode == 1 ? static_cast<uint8_t>(byte & 3) : byte;
}

}  // namespace

// When the coder fails, out receives the raw layout but the return stays kCodecFailed, so callers
// must not take that value to mean that out was left alone. The raw layout's byte count is not
// passed back.
int32_t PlaneVip2Rhv2CompressGray(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t laneFlag,
                                  int16_t reverse, uint32_t W, uint32_t H, size_t* size)
{
    const int32_t result = reverse != 0 ? Vip2Rhv2CompressReverseGray(pixels, out, capacity, laneFlag, W, H, size)
                                        : Vip2Rhv2CompressGray(pixels, out, capacity, laneFlag, W, H, size);
    if (result != kCodecFailed) {
        return result;
    }
    RGBX2PLANE(pixels, out, capacity, reverse, W, H, laneFlag);
    return kCodecFailed;
}

// The layout is a table of 2 bytes a line, then W x H samples without padding. W = 4 and H = 2
// give 4 + 8 = 12 bytes, which is also the return value.
int32_t RGBX2PLANE(const uint8_t* pixels, uint8_t* out, size_t capacity, int16_t reverse, uint32_t W, uint32_t H,
                   int16_t laneFlag)
{
    if (pixels == nullptr || out == nullptr || H == 0) {
        return 0;
    }
    const size_t count = static_cast<size_t>(W) * H;
    const size_t tableBytes = 2 * static_cast<size_t>(H);
    // Tested before the first write, so a failure leaves out untouched. The cap also keeps the
    // returned count within int32_t.
    if (H > 0xFFFF || tableBytes + count > std::min<size_t>(capacity, 0x7FFFFFF8u)) {
        return kCodecFailed;
    }
    const size_t lane = laneFlag != 0 ? 3 : 0;
    uint8_t* data = out + tableBytes;
    for (size_t i = 0; i < count; ++i) {
        // Reversing the whole sample order turns the picture by 180 degrees: of 6 samples, output
        // 0 comes from sample 5.
        const size_t from = reverse != 0 ? count - 1 - i : i;
        data[i] = pixels[4 * from + lane];
    }
    RasterByteSizeTableCreate(W, H, out);
    return static_cast<int32_t>(tableBytes + count);
}

// W = 10 and H = 3 give a table area of 8 bytes and three lines of 16, together 56.
size_t planeBufferCapacity(uint32_t W, uint32_t H)
{
    return detail::roundUp8(2 * static_cast<size_t>(H)) + detail::roundUp8(W) * H;
}

// A null out asks for the capacity, which comes back in size. Otherwise work must hold W bytes,
// and size stays 0 unless the whole plane was coded.
int32_t PlaneVip2Rhv2Compress(const uint8_t* plane, uint8_t* out, size_t capacity, uint8_t* work, size_t workBytes,
                              uint8_t mode, uint32_t W, uint32_t H, size_t* size)
{
    if (size == nullptr) {
        return kCodecFailed;
    }
    if (out == nullptr) {
        *size = planeBufferCapacity(W, H);
        return kCodecOk;
    }
    *size = 0;
    if (work == nullptr || workBytes < W || plane == nullptr) {
        return kCodecFailed;
    }
    std::fill(work, work + W, uint8_t{0});
    if (H == 0) {
        return kCodecOk;
    }
    const size_t width = W;
    const size_t stride = detail::roundUp8(width);
    const size_t tableArea = detail::roundUp8(2 * static_cast<size_t>(H));
    // The code must also end within the table area plus the unpadded samples, or the raw copy
    // replaces it. For W = 10 and H = 3 that is byte 8 + 30 = 38.
    const size_t end = std::min({capacity, tableArea + width * H, size_t{0x7FFFFFF8u}});
    bool fits = width > 0 && end >= tableArea;
    size_t pos = tableArea;
    if (fits) {
        std::fill(out + 2 * static_cast<size_t>(H), out + tableArea, uint8_t{0});
    }
    for (uint32_t i = 0; fits && i < H; ++i) {
        const uint8_t* line = plane + i * stride;
        for (size_t k = 0; k < width; ++k) {
            work[k] = keepSample(line[k], mode);
        }
        const size_t start = pos;
        // One byte more than width is allowed, so a slightly long code shows up in written; the
        // raw form of the line needs that same width + 1.
        const size_t codeEnd = width < end - start ? start + width + 1 : end;
        LsbBitWriter w(out, start, codeEnd);
        // A fresh state for each line keeps lines independent of one another.
        detail::CoderState st;
        detail::codeLine<false, detail::Prediction::Left>(w, st, detail::ContiguousLine{work}, detail::ZeroLine{},
                                                          width);
        w.flush();
        size_t written = w.position() - start;
        if (w.failed() || written > width) {
            if (end - start < width + 1) {
                fits = false;
                break;
            }
            out[start] = kRawMark;
            std::copy(work, work + width, out + start + 1);
            written = width + 1;
        }
        // The entry holds the length before padding. An entry of 11 means the next line starts 16
        // bytes further on.
        detail::putBigEndian16(out + 2 * static_cast<size_t>(i), written);
        pos = start + written;
        const size_t padded = tableArea + detail::roundUp8(pos - tableArea);
        if (padded > end) {
            fits = false;
            break;
        }
        std::fill(out + pos, out + padded, uint8_t{0});
        pos = padded;
    }
    if (!fits) {
        // Overwrites the partly coded lines and table entries with the raw form; the return still
        // says failed.
        PlaneCopy(plane, out, capacity, mode, W, H);
        return kCodecFailed;
    }
    *size = pos;
    return kCodecOk;
}

int32_t PlaneCopy(const uint8_t* plane, uint8_t* out, size_t capacity, uint8_t mode, uint32_t W, uint32_t H)
{
    if (plane == nullptr || out == nullptr) {
        return kCodecFailed;
    }
    const size_t width = W;
    const size_t stride = detail::roundUp8(width);
    const size_t tableArea = detail::roundUp8(2 * static_cast<size_t>(H));
    const size_t total = planeBufferCapacity(W, H);
    if (total > std::min<size_t>(capacity, 0x7FFFFFF8u)) {
        return kCodecFailed;
    }
    // The table is built from the padded stride, so here an entry counts the padding as well.
    RasterByteSizeTableCreate(static_cast<uint32_t>(stride), H, out);
    std::fill(out + 2 * static_cast<size_t>(H), out + tableArea, uint8_t{0});
    for (size_t i = 0; i < H; ++i) {
        const uint8_t* line = plane + i * stride;
        uint8_t* to = out + tableArea + i * stride;
        for (size_t k = 0; k < width; ++k) {
            to[k] = keepSample(line[k], mode);
        }
        // The source's own padding bytes are not carried over; zeros take their place.
        std::fill(to + width, to + stride, uint8_t{0});
    }
    return static_cast<int32_t>(total);
}

}  // namespace codec::band

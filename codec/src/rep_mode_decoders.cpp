// The bounded decoders of the REP mode forms.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "codec/rep_mode.h"
#include "rep_mode_decoder.h"

namespace codec::image {
namespace {

using detail::CoderState;
using detail::LineForm;
using detail::LsbBitReader;

// A plane of the row above, recomputed from its decoded pixels.
struct PlaneAbove {
    const uint8_t* pixels;  // null above the first row
    unsigned plane;
    // Planes 0 and 2 are byte 0 and byte 2 taken relative to byte 1 and centred on 128; planes 1
    // and 3 are plain bytes. This must stay the exact inverse of the pixel rebuild in
    // decodePlanes, or the line above would differ from the plane values decoded for it.
    uint8_t operator[](size_t i) const
    {
        if (pixels == nullptr) {
            return 0;
        }
        const uint8_t* px = pixels + 4 * i;
        switch (plane) {
        case 0:
            // The cast wraps modulo 256: px[0] = 10 and px[1] = 200 give 10 - 200 + 128 = -62,
            // stored as 194.
            return static_cast<uint8_t>(px[0] - px[1] + 128);
        case 1:
            return px[1];
        case 2:
            return static_cast<uint8_t>(px[2] - px[1] + 128);
        default:
            return px[3];
        }
    }
};

struct RowAbove {
    const uint8_t* row;  // null above the first row
    uint8_t operator[](size_t i) const { return row == nullptr ? 0 : row[i]; }
};

// Decodes each row plane by plane into work, then merges the planes into 4-byte pixels. work needs
// planes * width bytes and out needs 4 * width * rows bytes. With rows at 0 it succeeds without
// writing a pixel.
bool decodePlanes(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work, size_t codeLength,
                  unsigned planes)
{
    if (code == nullptr || out == nullptr || work == nullptr || width == 0) {
        return false;
    }
    const size_t w = width;
    LsbBitReader in(code, codeLength);
    // One state per plane lives across all rows, so rows and planes have to be decoded strictly in
    // stream order.
    CoderState states[4];
    for (size_t r = 0; r < rows; ++r) {
        // The reference row is read back from finished output, which is why the pixels of row r -
        // 1 must be complete before row r starts.
        const uint8_t* abovePixels = r == 0 ? nullptr : out + 4 * w * (r - 1);
        for (unsigned k = 0; k < planes; ++k) {
            const LineForm form{true, false, true, false, r == 0};
            if (!detail::decodeLine(in, states[k], work + k * w, PlaneAbove{abovePixels, k}, w, form)) {
                return false;
            }
            // The alignment follows every plane of every row, not just the end of a row.
            in.align(1);
        }
        uint8_t* px = out + 4 * w * r;
        for (size_t i = 0; i < w; ++i) {
            const uint8_t g = work[w + i];
            // Undoes the difference modulo 256: a stored 194 with g = 200 gives 194 + 200 - 128 =
            // 266, which wraps to 10.
            px[4 * i] = static_cast<uint8_t>(work[i] + g - 128);
            px[4 * i + 1] = g;
            px[4 * i + 2] = static_cast<uint8_t>(work[2 * w + i] + g - 128);
            // With three planes work has no fourth line to read, so byte 3 of the pixel is set to
            // 0.
            px[4 * i + 3] = planes == 4 ? work[3 * w + i] : uint8_t{0};
        }
    }
    return true;
}

}  // namespace

// Each row is decoded straight into out, one byte per pixel, so the previous row there serves as
// the line above. A single state runs through all rows, and no alignment happens between them.
int32_t rephuf_Index_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                                size_t codeLength)
{
    if (code == nullptr || out == nullptr || work == nullptr || width == 0) {
        return kIndexDecodeBad;
    }
    const size_t w = width;
    LsbBitReader in(code, codeLength);
    CoderState state;
    for (size_t r = 0; r < rows; ++r) {
        const RowAbove above{r == 0 ? nullptr : out + w * (r - 1)};
        if (!detail::decodeLine(in, state, out + w * r, above, w, LineForm{true, false, true, true, r == 0})) {
            return kIndexDecodeBad;
        }
    }
    // The last row above stays in work, as the coder's does.
    if (rows > 0) {
        std::copy_n(out + w * (rows - 1), w, work);
    }
    return kIndexDecodeOk;
}

// Only three planes are read from the code, yet out still takes four bytes per pixel.
int32_t rephuf_rgb_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                              size_t codeLength)
{
    return decodePlanes(code, width, rows, out, work, codeLength, 3) ? kRgbDecodeOk : kRgbDecodeBad;
}

int32_t rephuf_decompress(const uint8_t* code, uint32_t width, uint32_t rows, uint8_t* out, uint8_t* work,
                          size_t codeLength)
{
    return decodePlanes(code, width, rows, out, work, codeLength, 4) ? kPlanesDecodeOk : kPlanesDecodeBad;
}

// Decodes rows of interleaved bytes, one lane at a time. Zero width or rows is accepted, while
// code has to start at an address divisible by 8. A failure leaves the lanes decoded so far in
// out.
int32_t CS_RGBDecompress(int32_t width, int32_t rows, const void* code, void* out, int32_t bytesPerPixel,
                         size_t codeLength)
{
    if (code == nullptr || out == nullptr || width < 0 || rows < 0 || bytesPerPixel <= 0 ||
        reinterpret_cast<uintptr_t>(code) % 8 != 0) {
        return kLaneDecodeBad;
    }
    const size_t w = static_cast<size_t>(width);
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    auto* dst = static_cast<uint8_t*>(out);
    LsbBitReader in(static_cast<const uint8_t*>(code), codeLength);
    std::vector<uint8_t> lane(w);
    for (size_t r = 0; r < static_cast<size_t>(rows); ++r) {
        for (size_t k = 0; k < bpp; ++k) {
            uint8_t* base = dst + w * bpp * r + k;
            for (size_t i = 0; i < w; ++i) {
                // The lane is loaded with what out already holds, so a sample that decodeLine
                // leaves unwritten keeps its old value when the lane is copied back.
                lane[i] = base[i * bpp];
            }
            // The state is new for each lane of each row and the row above is null, so nothing
            // learnt in one lane reaches the next.
            CoderState state;
            const LineForm form{false, true, false, false, true};
            if (!detail::decodeLine(in, state, lane.data(), RowAbove{nullptr}, w, form)) {
                return kLaneDecodeBad;
            }
            in.align(8);
            for (size_t i = 0; i < w; ++i) {
                base[i * bpp] = lane[i];
            }
        }
    }
    return kLaneDecodeOk;
}

}  // namespace codec::image

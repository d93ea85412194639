// In-place nearest resampling of images to their destination size.

#include "render/image/quantize.h"

#include <cmath>
#include <cstring>

#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "rotate_map.h"

namespace render::image {

namespace {

// Positions are fixed point with 16 fraction bits, so the shift takes the whole part. The clamp
// keeps a step that was rounded up from reading past the last pixel; negative positions are not
// caught.
inline int32_t indexOf(int64_t position, int32_t size)
{
    const int64_t at = position >> 16;
    return at < size ? static_cast<int32_t>(at) : size - 1;
}

// Runs copy(targetRow, sourceRow, i, sourceColumn) for every pixel of the
// first target row, recording the columns of the first row in columns; the
// other rows reuse them through row(targetRow, sourceRow). A row that samples
// the same source row as the one above is a copy of it.
template <class Copy, class Row>
void resample(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, int32_t* columns,
              size_t sourceRow, uint8_t* target, size_t targetRow, Copy&& copy, Row&& row)
{
    // The first row is written through copy while the columns are worked out, so every later row
    // can reuse columns without repeating the arithmetic.
    int64_t position = 0;
    for (int32_t i = 0; i < w; ++i, position += stepX) {
        columns[i] = indexOf(position, source->width);
        copy(target, source->baseAddr, i, columns[i]);
    }
    // Row 0 was sampled from source row 0, since positions start at 0; the comparison below relies
    // on that.
    int32_t previous = 0;
    int64_t rowPosition = stepY;
    for (int32_t j = 1; j < h; ++j, rowPosition += stepY) {
        const int32_t sy = indexOf(rowPosition, source->height);
        uint8_t* out = target + static_cast<size_t>(j) * targetRow;
        // Common when enlarging: 2 rows to 4 gives a step of 32768 and source rows 0, 0, 1, 1, so
        // target rows 1 and 3 are plain copies of the row above, which is already complete.
        if (sy == previous) {
            std::memcpy(out, out - targetRow, targetRow);
            continue;
        }
        previous = sy;
        row(out, source->baseAddr + static_cast<size_t>(sy) * sourceRow);
    }
}

// The row step of the packed depths: pixel by pixel through copy.
template <class Copy>
auto pixelRows(int32_t w, const int32_t* columns, Copy copy)
{
    // The lambda holds the columns pointer, not the values: it is built before resample fills the
    // array and first called after. The array must outlive it.
    return [=](uint8_t* out, const uint8_t* in) {
        for (int32_t i = 0; i < w; ++i) {
            copy(out, in, i, columns[i]);
        }
    };
}

// The row step of whole-byte pixels: one gather.
template <class Word>
auto gatherRows(int32_t w, const int32_t* columns)
{
    // Word sets the pixel size, and columns is likewise read only when a row is gathered, after
    // the first row has filled it.
    return [=](uint8_t* out, const uint8_t* in) { detail::gatherRow(in, columns, w, reinterpret_cast<Word*>(out)); };
}

// Bytes of a target row with no padding, or 0 for a depth that is not handled, which
// Quantize_Image takes as nothing to do.
size_t targetRowBytes(uint8_t depth, int32_t w)
{
    const auto width = static_cast<size_t>(w);
    switch (depth) {
    case 1:
        return (width + 7) / 8;
    case 4:
    case 104:
        return (width + 1) / 2;
    case 8:
    case 108:
    case 255:
        return width;
    case 24:
    case 124:
        return 4 * width;
    case 254:
        return 2 * width;
    default:
        return 0;
    }
}

}  // namespace

// Only one bits are written, so target must arrive zero-filled.
void dQuantize_Image1(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns)
{
    const auto copy = [](uint8_t* out, const uint8_t* in, int32_t i, int32_t x) {
        // The leftmost pixel is the top bit: x = 10 tests bit 5 of byte 1, and target pixel i = 3
        // sets 0x10 in byte 0.
        if (((in[x >> 3] >> (7 - (x & 7))) & 1) != 0) {
            out[i >> 3] = static_cast<uint8_t>(out[i >> 3] | (0x80 >> (i & 7)));
        }
    };
    resample(source, w, h, stepX, stepY, columns, static_cast<size_t>(source->rowBytes), target,
             (static_cast<size_t>(w) + 7) / 8, copy, pixelRows(w, columns, copy));
}

void dQuantize_Image4(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns)
{
    const auto copy = [](uint8_t* out, const uint8_t* in, int32_t i, int32_t x) {
        const uint8_t byte = in[x >> 1];
        const uint8_t v = (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
        // ORs the value into its half of the byte, high for even i, so the other pixel survives;
        // this too needs a zero-filled target.
        out[i >> 1] = static_cast<uint8_t>(out[i >> 1] | ((i & 1) == 0 ? v << 4 : v));
    };
    resample(source, w, h, stepX, stepY, columns, static_cast<size_t>(source->rowBytes), target,
             (static_cast<size_t>(w) + 1) / 2, copy, pixelRows(w, columns, copy));
}

// Every target byte is stored outright, so the block need not be cleared first.
void dQuantize_Image8(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns)
{
    resample(
        source, w, h, stepX, stepY, columns, static_cast<size_t>(source->rowBytes), target, static_cast<size_t>(w),
        [](uint8_t* out, const uint8_t* in, int32_t i, int32_t x) { out[i] = in[x]; }, gatherRows<uint8_t>(w, columns));
}

void dQuantize_Image2(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, uint8_t* target,
                      int32_t* columns)
{
    resample(
        source, w, h, stepX, stepY, columns, static_cast<size_t>(source->rowBytes), target, 2 * static_cast<size_t>(w),
        [](uint8_t* out, const uint8_t* in, int32_t i, int32_t x) {
            // memcpy moves the two bytes as they lie, with no alignment needed and no byte order
            // assumed.
            std::memcpy(out + 2 * static_cast<size_t>(i), in + 2 * static_cast<size_t>(x), 2);
        },
        gatherRows<uint16_t>(w, columns));
}

void dQuantize_Image32(const VORAImage* source, int32_t w, int32_t h, int64_t stepX, int64_t stepY, VORAColor* target,
                       int32_t* columns)
{
    // Rows are width words apart whatever rowBytes says.
    resample(
        source, w, h, stepX, stepY, columns, 4 * static_cast<size_t>(source->width), reinterpret_cast<uint8_t*>(target),
        4 * static_cast<size_t>(w),
        [](uint8_t* out, const uint8_t* in, int32_t i, int32_t x) {
            std::memcpy(out + 4 * static_cast<size_t>(i), in + 4 * static_cast<size_t>(x), 4);
        },
        gatherRows<uint32_t>(w, columns));
}

Result Quantize_Image(VORAImage* image, int32_t w, int32_t h)
{
    // Width 1 stands in for a nonpositive w so that the depth alone decides whether the row size
    // is 0. An unhandled depth therefore returns kOK with the image unchanged, even when the sizes
    // are bad.
    const size_t row = targetRowBytes(image->depth, w > 0 ? w : 1);
    if (row == 0) {
        return kOK;
    }
    // The sizes must be positive: the step divides by them, and the clamp in indexOf needs at
    // least one source pixel.
    if (w <= 0 || h <= 0 || image->width <= 0 || image->height <= 0) {
        return kMemFull;
    }
    // Source pixels per target pixel, in 16-bit fixed point. From 5 to 3 the ratio is 1.6667 and
    // the step 109226, which samples columns 0, 1 and 3.
    const auto step = [](int32_t from, int32_t to) {
        const float ratio = static_cast<float>(from) / static_cast<float>(to);
        return static_cast<int64_t>(std::trunc(static_cast<double>(ratio * 65536.0F)));
    };
    const int64_t stepX = step(image->width, w);
    const int64_t stepY = step(image->height, h);
    // Packed depths OR their pixels in; the others write every byte.
    const bool packed = image->depth == 1 || image->depth == 4 || image->depth == 104;
    uint8_t* target = allocImageBlock(row, static_cast<uint64_t>(h), packed);
    if (target == nullptr) {
        return kMemFull;
    }
    // One source column index per target column, shared by all rows and freed before returning.
    auto* columns = reinterpret_cast<int32_t*>(allocImageBlock(4, static_cast<uint64_t>(w), true));
    if (columns == nullptr) {
        VORAMem_Free(target);
        return kMemFull;
    }
    switch (image->depth) {
    case 1:
        dQuantize_Image1(image, w, h, stepX, stepY, target, columns);
        break;
    case 4:
    case 104:
        dQuantize_Image4(image, w, h, stepX, stepY, target, columns);
        break;
    case 24:
    case 124:
        dQuantize_Image32(image, w, h, stepX, stepY, reinterpret_cast<VORAColor*>(target), columns);
        break;
    case 254:
        dQuantize_Image2(image, w, h, stepX, stepY, target, columns);
        break;
    // Only depths 8, 108 and 255 get here, as targetRowBytes gave 0 for the unknown ones.
    default:
        dQuantize_Image8(image, w, h, stepX, stepY, target, columns);
        break;
    }
    VORAMem_Free(columns);
    // The old pixels are freed only after the last read from them. Each failure above returns
    // before this point, so the image is then still whole.
    VORAMem_Free(image->baseAddr);
    image->baseAddr = target;
    image->width = w;
    image->height = h;
    // The new rows are packed, so the stride must change along with the width.
    image->rowBytes = static_cast<int32_t>(row);
    return kOK;
}

}  // namespace render::image

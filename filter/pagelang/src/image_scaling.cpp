// Host-side image scaling: the magnification split and the edge-aware
// bilinear and nearest-neighbour interpolators.

#include "filter/pagelang/image_scaling.h"

#include "bilinear_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace klxpage {
namespace {

using bilinear::colourOffset;
using bilinear::fillOffset;
using bilinear::pixelBytes;

// The tests run left to right, so a null source is caught before a field of it is read. A width,
// height or row length below 1 counts as unusable, just like missing data.
bool sourceUsable(const _ScaleImage* s)
{
    return s != nullptr && s->width >= 1 && s->height >= 1 && s->rowBytes >= 1 && s->data != nullptr;
}

// The common checks; kScaleDone when the scaling is to go ahead.
int checkScale(const _ScaleImage* source, _ScaleImage* destination, const uint8_t* buffer, int32_t rowBytes,
               int32_t targetWidth, int32_t targetHeight)
{
    if (!sourceUsable(source) || destination == nullptr) {
        return kScaleRefused;
    }
    // This test comes before the one on the buffer: a request for the size the source already has
    // gives kScaleNothing even with a null buffer. Nothing is copied in that case and the
    // destination stays as it was.
    if (targetWidth < 1 || targetHeight < 1 || (targetWidth == source->width && targetHeight == source->height)) {
        return kScaleNothing;
    }
    if (rowBytes < 1 || buffer == nullptr) {
        return kScaleRefused;
    }
    // A target row must fit the destination's rows, and every source row
    // the source's.
    const int64_t bpp = pixelBytes(source->format);
    // The products are taken in 64 bits: 600,000,000 pixels of 4 bytes make 2,400,000,000, more
    // than an int32_t holds. A format with a pixel size of 0 passes here, so the callers test for
    // it themselves.
    if (static_cast<int64_t>(targetWidth) * bpp > rowBytes ||
        static_cast<int64_t>(source->width) * bpp > source->rowBytes) {
        return kScaleRefused;
    }
    return kScaleDone;
}

}  // namespace

// All arguments are tested before the first field is written, so a refused call leaves the image
// unchanged. Only the pointer to the data is stored: the buffer stays the caller's and must
// outlive the image's use of it.
int setDimensions(_ScaleImage* image, int32_t width, int32_t height, uint32_t format, int32_t rowBytes, uint8_t* data)
{
    if (image == nullptr || width < 1 || height < 1 || rowBytes < 1 || data == nullptr) {
        return kDimensionsRefused;
    }
    image->width = width;
    image->height = height;
    image->rowBytes = rowBytes;
    image->format = format;
    image->data = data;
    return kDimensionsSet;
}

// Source and destination must be different objects, because the destination's fields are filled in
// before the source is read for the rows.
int biLinearInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                        int32_t targetWidth, int32_t targetHeight)
{
    const int check = checkScale(source, destination, buffer, rowBytes, targetWidth, targetHeight);
    if (check != kScaleDone) {
        return check;
    }
    const int32_t w = source->width;
    const int32_t h = source->height;
    // Either direction alone is enough to refuse. Exactly 16 times still passes: 100 pixels may
    // become 1600, but not 1601.
    if (static_cast<double>(targetWidth) / w > 16.0 || static_cast<double>(targetHeight) / h > 16.0) {
        return kScaleRefused;
    }
    // The interpolator's step is the reduction in 14.18 fixed point: from
    // 8191:1 on it no longer fits 32 bits. A target pixel then stands for
    // thousands of source pixels, where the nearest one serves as well as
    // a blend of two.
    constexpr int64_t kLongestReduction = 8191;
    // The constant is 64 bits wide, so the products cannot overflow. For a target width of 10, a
    // source of 81910 pixels goes to the nearest-neighbour code and one of 81909 does not,
    // provided the height allows it too.
    if (w >= targetWidth * kLongestReduction || h >= targetHeight * kLongestReduction) {
        return nearestNeighborInterpolate(source, destination, buffer, rowBytes, targetWidth, targetHeight);
    }
    // The result needs no test, since checkScale has already ruled out each case setDimensions
    // refuses. A format without a pixel size still gets its dimensions set, and the buffer is left
    // unwritten.
    setDimensions(destination, targetWidth, targetHeight, source->format, rowBytes, buffer);
    const unsigned bpp = pixelBytes(source->format);
    if (bpp == 0) {
        return kScaleDone;
    }
    // The packed rows need working memory; without it the plain ones give
    // the same bytes.
    if (!bilinear::scaleRows(bilinear::RowsPath::kPacked, *source, buffer, rowBytes, targetWidth, targetHeight)) {
        bilinear::scaleRows(bilinear::RowsPath::kPlain, *source, buffer, rowBytes, targetWidth, targetHeight);
    }
    return kScaleDone;
}

// Walks the source in steps of source size over target size and cuts each position down to a whole
// index. From 4 pixels to 2 the step is 2.0 and picks 0 and 2; from 2 to 4 it is 0.5 and picks 0,
// 0, 1, 1. There is no limit on the ratio here.
int nearestNeighborInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                               int32_t targetWidth, int32_t targetHeight)
{
    const int check = checkScale(source, destination, buffer, rowBytes, targetWidth, targetHeight);
    if (check != kScaleDone) {
        return check;
    }
    setDimensions(destination, targetWidth, targetHeight, source->format, rowBytes, buffer);
    const unsigned bpp = pixelBytes(source->format);
    if (bpp == 0) {
        return kScaleDone;
    }
    const int32_t w = source->width;
    const int32_t h = source->height;
    const unsigned colour = colourOffset(source->format);
    // The fill byte is read once, from the source's first pixel, and given to every target pixel;
    // the fill bytes of the other source pixels are not looked at.
    const uint8_t fill = bpp == 4 ? source->data[fillOffset(source->format)] : 0;
    const float sx = static_cast<float>(w) / static_cast<float>(targetWidth);
    const float sy = static_cast<float>(h) / static_cast<float>(targetHeight);
    float ay = 0.0F;
    for (int32_t j = 0; j < targetHeight; ++j, ay += sy) {
        int32_t y = static_cast<int32_t>(ay);
        // The position is a running sum of floats, so rounding errors add up and it can reach h.
        // The clamp keeps the read within the last row; x is treated the same way below.
        y = y < h - 1 ? y : h - 1;
        const uint8_t* row = source->data + static_cast<size_t>(y) * static_cast<size_t>(source->rowBytes);
        uint8_t* out = buffer + static_cast<size_t>(j) * static_cast<size_t>(rowBytes);
        float ax = 0.0F;
        for (int32_t i = 0; i < targetWidth; ++i, ax += sx) {
            int32_t x = static_cast<int32_t>(ax);
            x = x < w - 1 ? x : w - 1;
            uint8_t* px = out + static_cast<size_t>(i) * bpp;
            std::memcpy(px + colour, row + static_cast<size_t>(x) * bpp + colour, 3);
            if (bpp == 4) {
                px[fillOffset(source->format)] = fill;
            }
        }
    }
    return kScaleDone;
}

// Reads the target size from the balance and writes the sizes of up to two scaling passes back
// into it. A pass with 0 for both sizes is not needed.
int divideMagnification(const _ScaleImage* source, _MagnificationBalance* balance)
{
    if (source == nullptr || balance == nullptr || source->width < 1 || source->height < 1 ||
        balance->targetWidth < 1 || balance->targetHeight < 1) {
        return kScaleRefused;
    }
    balance->firstWidth = balance->firstHeight = balance->secondWidth = balance->secondHeight = 0;
    // Handles one direction. A reduction, or a growth below 2.5, goes to the first pass, and an
    // unchanged size to the second. From 2.5 to below 5 the first pass makes half the target: 100
    // to 300 goes by way of 150.
    auto split = [](int32_t s, int32_t t, int32_t& first, int32_t& second) {
        const double r = static_cast<double>(t) / s;
        if (r < 1.0 || (r > 1.0 && r < 2.5)) {
            first = t;
        } else if (r == 1.0) {
            second = t;
        } else if (r < 5.0) {
            second = t;
            first = static_cast<int32_t>(t * 0.5);
        } else {
            second = t;
            // k is half the ratio, rounded, and is left for the second pass. For 100 to 1000 the
            // ratio is 10, k is 5 and the first pass makes 200. For 100 to 500 k is 3 and the
            // first pass makes 166.
            const auto k = static_cast<int32_t>(r * 0.5 + 0.5);
            first = static_cast<int32_t>(s * (r / k));
        }
    };
    _MagnificationBalance& b = *balance;
    split(source->width, b.targetWidth, b.firstWidth, b.secondWidth);
    split(source->height, b.targetHeight, b.firstHeight, b.secondHeight);
    // A pass with a size in one direction only would have a zero side, so the other side is set to
    // the full target.
    auto complete = [&](int32_t& width, int32_t& height) {
        if (width != 0 && height == 0) {
            height = b.targetHeight;
        } else if (height != 0 && width == 0) {
            width = b.targetWidth;
        }
    };
    complete(b.firstWidth, b.firstHeight);
    complete(b.secondWidth, b.secondHeight);
    // Two equal passes mean the second has nothing to do. For 100x100 to 100x200 the width lands
    // in the second pass and the height in the first; both are completed to 100x200, and the
    // second is dropped.
    if (b.firstWidth == b.secondWidth && b.firstHeight == b.secondHeight) {
        b.secondWidth = 0;
        b.secondHeight = 0;
    }
    return kMagnificationSplit;
}

}  // namespace klxpage

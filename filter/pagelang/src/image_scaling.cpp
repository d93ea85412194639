// Host-side image scaling: the magnification split and the edge-aware
// bilinear and nearest-neighbour interpolators.

#include "filter/pagelang/image_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace klxpage {
namespace {

constexpr int32_t kOne = 262144;  // 1.0 in the interpolator's fixed point
constexpr int32_t kHalf = 131072;
constexpr int kEdgeDifference = 32;
constexpr int kStrongDifference = 85;

// Bytes a pixel; 0 for a format that produces no pixels.
unsigned pixelBytes(uint32_t format)
{
    switch (format) {
    case 1:
    case 2:
        return 3;
    case 3:
    case 4:
    case 5:
        return 4;
    default:
        return 0;
    }
}

// Offset of the colour bytes in a pixel.
unsigned colourOffset(uint32_t format)
{
    return format == 3 ? 1 : 0;
}

// Offset of the extra byte; only for 4-byte formats.
unsigned fillOffset(uint32_t format)
{
    return format == 3 ? 0 : 3;
}

// A position as an index and a fraction in (0, kOne]; at or below 0 it
// stays with index 0.
struct Position {
    int32_t index = 0;
    int32_t fraction = 0;
    void normalise()
    {
        while (fraction > kOne) {
            fraction -= kOne;
            ++index;
        }
    }
};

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
    if (targetWidth < 1 || targetHeight < 1 || (targetWidth == source->width && targetHeight == source->height)) {
        return kScaleNothing;
    }
    if (rowBytes < 1 || buffer == nullptr) {
        return kScaleRefused;
    }
    // A target row must fit the destination's rows, and every source row
    // the source's.
    const int64_t bpp = pixelBytes(source->format);
    if (static_cast<int64_t>(targetWidth) * bpp > rowBytes ||
        static_cast<int64_t>(source->width) * bpp > source->rowBytes) {
        return kScaleRefused;
    }
    return kScaleDone;
}

struct EdgeState {
    bool edge = false;
    bool strongHorizontal = false;
    bool strongVertical = false;
};

constexpr uint8_t kDecided = 0x80;
constexpr uint8_t kEdge = 1;
constexpr uint8_t kStrongHorizontal = 2;
constexpr uint8_t kStrongVertical = 4;

EdgeState unpack(uint8_t packed)
{
    EdgeState e;
    e.edge = (packed & kEdge) != 0;
    e.strongHorizontal = (packed & kStrongHorizontal) != 0;
    e.strongVertical = (packed & kStrongVertical) != 0;
    return e;
}

// The edge state of a pixel's four source pixels, packed with kDecided set.
[[gnu::always_inline]] inline uint8_t edgeState(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                                                const uint8_t* p11)
{
    const int a00 = p00[0] + p00[1];
    const int b00 = p00[1] + p00[2];
    const int a10 = p10[0] + p10[1];
    const int b10 = p10[1] + p10[2];
    const int a01 = p01[0] + p01[1];
    const int b01 = p01[1] + p01[2];
    const int a11 = p11[0] + p11[1];
    const int b11 = p11[1] + p11[2];
    const int h0 = std::abs(a00 - a10);
    const int h1 = std::abs(b00 - b10);
    const int h2 = std::abs(a11 - a01);
    const int h3 = std::abs(b11 - b01);
    const int v0 = std::abs(a00 - a01);
    const int v1 = std::abs(b00 - b01);
    const int v2 = std::abs(a11 - a10);
    const int v3 = std::abs(b11 - b10);
    // Bitwise ors, not logical ones: on noisy images every branch here
    // would be a guess.
    const unsigned edge = (h0 > kEdgeDifference) | (h1 > kEdgeDifference) | (h2 > kEdgeDifference) |
                          (h3 > kEdgeDifference) | (v0 > kEdgeDifference) | (v1 > kEdgeDifference) |
                          (v2 > kEdgeDifference) | (v3 > kEdgeDifference);
    const unsigned strongH =
        (h0 >= kStrongDifference) | (h1 >= kStrongDifference) | (h2 >= kStrongDifference) | (h3 >= kStrongDifference);
    const unsigned strongV =
        (v0 >= kStrongDifference) | (v1 >= kStrongDifference) | (v2 >= kStrongDifference) | (v3 >= kStrongDifference);
    return static_cast<uint8_t>(kDecided | edge * kEdge | strongH * kStrongHorizontal | strongV * kStrongVertical);
}

const WeightTable& tableFor(int32_t first, int32_t second, int32_t size)
{
    if (first == 0) {
        return connect_weight_top_left;
    }
    if (second == size - 1) {
        return connect_weight_bottom_right;
    }
    return correct_Curve_weight_expansion;
}

// The interpolation of every target row; Bpp bytes a pixel, the colour
// bytes at the source format's offset.
template <unsigned Bpp>
void scaleRows(const _ScaleImage& source, uint8_t* buffer, int32_t rowBytes, int32_t targetWidth, int32_t targetHeight,
               int32_t stepX, int32_t stepY)
{
    const int32_t w = source.width;
    const int32_t h = source.height;
    const unsigned colour = colourOffset(source.format);
    const unsigned fillAt = fillOffset(source.format);
    const uint8_t fill = Bpp == 4 ? source.data[fillAt] : 0;
    // Edge states of the current row pair by source column, decided once:
    // the target rows of an enlargement that share a pair reuse them.
    // Without the memory every pixel decides afresh, with the same result.
    std::unique_ptr<uint8_t[]> decided(new (std::nothrow) uint8_t[static_cast<size_t>(w)]);
    int32_t decidedRow = -1;
    Position fy{0, stepY / 2 - kHalf};
    fy.normalise();
    for (int32_t j = 0; j < targetHeight; ++j) {
        const int32_t y0 = fy.index < h - 1 ? fy.index : h - 1;
        if (decided && y0 != decidedRow) {
            std::memset(decided.get(), 0, static_cast<size_t>(w));
            decidedRow = y0;
        }
        const int32_t y1 = y0 + 1 < h - 1 ? y0 + 1 : h - 1;
        const WeightTable& vertical = tableFor(y0, y1, h);
        const int32_t fy8 = fy.fraction <= 0 ? 0 : fy.fraction >> 10;
        const bool nearTop = fy.fraction <= kHalf;
        const uint8_t* row0 = source.data + static_cast<size_t>(y0) * static_cast<size_t>(source.rowBytes) + colour;
        const uint8_t* row1 = source.data + static_cast<size_t>(y1) * static_cast<size_t>(source.rowBytes) + colour;
        Position fx{0, stepX / 2 - kHalf};
        fx.normalise();
        uint8_t* px = buffer + static_cast<size_t>(j) * static_cast<size_t>(rowBytes);
        EdgeState edge;
        int32_t lastColumn = -1;
        const uint8_t* p00 = row0;
        const uint8_t* p10 = row0;
        const uint8_t* p01 = row1;
        const uint8_t* p11 = row1;
        const WeightTable* horizontal = &connect_weight_top_left;
        for (int32_t i = 0; i < targetWidth; ++i, px += Bpp) {
            if (fx.index != lastColumn) {
                const int32_t x0 = fx.index < w - 1 ? fx.index : w - 1;
                const int32_t x1 = x0 + 1 < w - 1 ? x0 + 1 : w - 1;
                p00 = row0 + static_cast<size_t>(x0) * Bpp;
                p10 = row0 + static_cast<size_t>(x1) * Bpp;
                p01 = row1 + static_cast<size_t>(x0) * Bpp;
                p11 = row1 + static_cast<size_t>(x1) * Bpp;
                horizontal = &tableFor(x0, x1, w);
                uint8_t packed = decided ? decided[x0] : 0;
                if (packed == 0) {
                    packed = edgeState(p00, p10, p01, p11);
                    if (decided) {
                        decided[x0] = packed;
                    }
                }
                edge = unpack(packed);
                lastColumn = fx.index;
            }
            // Off an edge the nearest pixel is the blend with whole weights,
            // so one branch-free blend serves both: noisy images would
            // otherwise mispredict on every pixel.
            const int32_t wxFraction = fx.fraction <= 0 ? 0 : fx.fraction >> 10;
            const int32_t wxEdge = edge.strongHorizontal ? (*horizontal)[static_cast<size_t>(wxFraction)] : wxFraction;
            const int32_t wyEdge = edge.strongVertical ? vertical[static_cast<size_t>(fy8)] : fy8;
            const int32_t wx = edge.edge ? wxEdge : (fx.fraction <= kHalf ? 0 : 256);
            const int32_t wy = edge.edge ? wyEdge : (nearTop ? 0 : 256);
            // The four-tap blend, factored by rows (the same integers): at
            // most 255 x 65536 in all, so 32 bits suffice and the result
            // never passes 255.
            const int32_t left = 256 - wx;
            const int32_t up = 256 - wy;
            uint8_t* colourOut = px + colour;
            for (int c = 0; c < 3; ++c) {
                const int32_t top = p00[c] * left + p10[c] * wx;
                const int32_t bottom = p01[c] * left + p11[c] * wx;
                const int32_t v = (top * up + bottom * wy + 32768) >> 16;
                colourOut[c] = static_cast<uint8_t>(std::min(v, 255));
            }
            if constexpr (Bpp == 4) {
                px[fillAt] = fill;
            }
            fx.fraction += stepX;
            fx.normalise();
        }
        fy.fraction += stepY;
        fy.normalise();
    }
}

}  // namespace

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

int biLinearInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                        int32_t targetWidth, int32_t targetHeight)
{
    const int check = checkScale(source, destination, buffer, rowBytes, targetWidth, targetHeight);
    if (check != kScaleDone) {
        return check;
    }
    const int32_t w = source->width;
    const int32_t h = source->height;
    if (static_cast<double>(targetWidth) / w > 16.0 || static_cast<double>(targetHeight) / h > 16.0) {
        return kScaleRefused;
    }
    setDimensions(destination, targetWidth, targetHeight, source->format, rowBytes, buffer);
    const unsigned bpp = pixelBytes(source->format);
    if (bpp == 0) {
        return kScaleDone;
    }
    const auto stepX = static_cast<int32_t>(static_cast<float>(w) / static_cast<float>(targetWidth) * kOne);
    const auto stepY = static_cast<int32_t>(static_cast<float>(h) / static_cast<float>(targetHeight) * kOne);
    if (bpp == 3) {
        scaleRows<3>(*source, buffer, rowBytes, targetWidth, targetHeight, stepX, stepY);
    } else {
        scaleRows<4>(*source, buffer, rowBytes, targetWidth, targetHeight, stepX, stepY);
    }
    return kScaleDone;
}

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
    const uint8_t fill = bpp == 4 ? source->data[fillOffset(source->format)] : 0;
    const float sx = static_cast<float>(w) / static_cast<float>(targetWidth);
    const float sy = static_cast<float>(h) / static_cast<float>(targetHeight);
    float ay = 0.0F;
    for (int32_t j = 0; j < targetHeight; ++j, ay += sy) {
        int32_t y = static_cast<int32_t>(ay);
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

int divideMagnification(const _ScaleImage* source, _MagnificationBalance* balance)
{
    if (source == nullptr || balance == nullptr || source->width < 1 || source->height < 1 ||
        balance->targetWidth < 1 || balance->targetHeight < 1) {
        return kScaleRefused;
    }
    balance->firstWidth = balance->firstHeight = balance->secondWidth = balance->secondHeight = 0;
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
            const auto k = static_cast<int32_t>(r * 0.5 + 0.5);
            first = static_cast<int32_t>(s * (r / k));
        }
    };
    _MagnificationBalance& b = *balance;
    split(source->width, b.targetWidth, b.firstWidth, b.secondWidth);
    split(source->height, b.targetHeight, b.firstHeight, b.secondHeight);
    auto complete = [&](int32_t& width, int32_t& height) {
        if (width != 0 && height == 0) {
            height = b.targetHeight;
        } else if (height != 0 && width == 0) {
            width = b.targetWidth;
        }
    };
    complete(b.firstWidth, b.firstHeight);
    complete(b.secondWidth, b.secondHeight);
    if (b.firstWidth == b.secondWidth && b.firstHeight == b.secondHeight) {
        b.secondWidth = 0;
        b.secondHeight = 0;
    }
    return kMagnificationSplit;
}

}  // namespace klxpage

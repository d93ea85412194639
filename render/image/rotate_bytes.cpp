// The byte families of the image turns: 32-bit, 8-bit, 2-byte and 4-bit
// pixels, with their nearest scaling.

#include <cmath>
#include <cstring>
#include <limits>

#include "render/image/rotate.h"
#include "rotate_map.h"

namespace render::image {

using detail::releaseSource;

uint8_t* allocImageBlock(uint64_t rowBytes, uint64_t rows, bool clear)
{
    if (rowBytes != 0 && rows > kMaxImageBytes / rowBytes) {
        return nullptr;
    }
    const uint64_t bytes = rowBytes * rows;
    if (bytes > kMaxImageBytes) {
        return nullptr;
    }
    return static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), clear ? 1 : 0));
}

Member chooseMember(const GMatrix& m)
{
    switch (m.type) {
    case GMat_RevsUnit:
        return Member::kRotate90;
    case GMat_Unit180:
        return Member::kRotate180;
    case GMat_RevsUnit270:
        return Member::kRotate270;
    case GMat_Unit:
        return Member::kRotate0;
    default:
        break;
    }
    if (m.a == 0 && m.b == -1 && m.c == -1 && m.d == 0) {
        return Member::kReflective90;
    }
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == -1) {
        return Member::kReflective180;
    }
    if (m.a == 0 && m.b == 1 && m.c == 1 && m.d == 0) {
        return Member::kReflective270;
    }
    if (m.a == -1 && m.b == 0 && m.c == 0 && m.d == 1) {
        return Member::kReflective0;
    }
    return Member::kScaling;
}

std::optional<ScaleGrid> scaleGrid(int32_t width, int32_t height, float s, bool scale)
{
    if (!scale) {
        return ScaleGrid{width, height, 65536};
    }
    if (!(s > 0.0F) || !std::isfinite(s)) {
        return std::nullopt;
    }
    const double ws = std::ceil(static_cast<double>(static_cast<float>(width) * s));
    const double hs = std::ceil(static_cast<double>(static_cast<float>(height) * s));
    const double step = std::trunc(static_cast<double>((1.0F / s) * 65536.0F));
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (!(ws >= 1 && ws <= kMax && hs >= 1 && hs <= kMax && step >= 0 && step < 9.0e15)) {
        return std::nullopt;
    }
    return ScaleGrid{static_cast<int32_t>(ws), static_cast<int32_t>(hs), static_cast<int64_t>(step)};
}

namespace {

// Source index of result position i: never past the last source pixel,
// whatever rounding the float size took.
inline int32_t sampleOf(int64_t i, int64_t step, int32_t size)
{
    const int64_t at = (i * step) >> 16;
    return at < size ? static_cast<int32_t>(at) : size - 1;
}

Rotated fail(VORAImage* image, Consume consume)
{
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    return std::nullopt;
}

}  // namespace

Rotated rotateBytes(Member member, int pixelBytes, VORAImage* image, Consume consume, uint8_t depth)
{
    const int32_t w = image->width;
    const int32_t h = image->height;
    if (member == Member::kRotate0) {
        VORAImage result = *image;
        result.depth = depth;
        if (consume == Consume::kTake) {
            image->baseAddr = nullptr;
            return result;
        }
        result.baseAddr = allocImageBlock(static_cast<uint64_t>(image->rowBytes), static_cast<uint64_t>(h), false);
        if (result.baseAddr == nullptr) {
            return std::nullopt;
        }
        std::memcpy(result.baseAddr, image->baseAddr, static_cast<size_t>(image->rowBytes) * static_cast<size_t>(h));
        return result;
    }
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? h : w;
    const int32_t rh = swap ? w : h;
    const size_t p = static_cast<size_t>(pixelBytes);
    const size_t sourceRow = static_cast<size_t>(w) * p;
    const size_t resultRow = static_cast<size_t>(rw) * p;
    uint8_t* block = allocImageBlock(resultRow, static_cast<uint64_t>(rh), false);
    if (block == nullptr) {
        return fail(image, consume);
    }
    const uint8_t* source = image->baseAddr;
    auto copy = [&](auto bytes) {
        using Word = decltype(bytes);
        detail::visit(member, w, h, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
            Word v;
            std::memcpy(&v, source + static_cast<size_t>(sy) * sourceRow + static_cast<size_t>(sx) * p, sizeof v);
            std::memcpy(block + static_cast<size_t>(y) * resultRow + static_cast<size_t>(x) * p, &v, sizeof v);
        });
    };
    if (pixelBytes == 4) {
        copy(uint32_t{});
    } else if (pixelBytes == 2) {
        copy(uint16_t{});
    } else {
        copy(uint8_t{});
    }
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    return VORAImage{block, rw, rh, static_cast<int32_t>(resultRow), depth};
}

Rotated scaleBytes(int pixelBytes, VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth)
{
    const float s = m->scale;
    const auto grid = scaleGrid(image->width, image->height, s, consume == Consume::kTake);
    if (!grid) {
        return fail(image, consume);
    }
    const size_t p = static_cast<size_t>(pixelBytes);
    const size_t resultRow = static_cast<size_t>(grid->width) * p;
    uint8_t* block = allocImageBlock(resultRow, static_cast<uint64_t>(grid->height), true);
    if (block == nullptr) {
        return fail(image, consume);
    }
    // 32-bit and 8-bit sources are packed; 2-byte ones keep their rowBytes.
    const size_t sourceRow =
        pixelBytes == 2 ? static_cast<size_t>(image->rowBytes) : static_cast<size_t>(image->width) * p;
    for (int32_t j = 0; j < grid->height; ++j) {
        const uint8_t* row = image->baseAddr + static_cast<size_t>(sampleOf(j, grid->step, image->height)) * sourceRow;
        uint8_t* out = block + static_cast<size_t>(j) * resultRow;
        for (int32_t i = 0; i < grid->width; ++i) {
            std::memcpy(out + static_cast<size_t>(i) * p,
                        row + static_cast<size_t>(sampleOf(i, grid->step, image->width)) * p, p);
        }
    }
    if (consume == Consume::kTake) {
        releaseSource(image);
    }
    VORAImage scaled{block, grid->width, grid->height, static_cast<int32_t>(resultRow), depth};
    const Member turn = detail::scaledTurn(*m, s);
    if (turn == Member::kRotate0) {
        return scaled;
    }
    return rotateBytes(turn, pixelBytes, &scaled, Consume::kTake, depth);
}

namespace {

Rotated rotateFamily(int pixelBytes, VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth)
{
    const Member member = chooseMember(*m);
    if (member == Member::kScaling) {
        return scaleBytes(pixelBytes, image, m, consume, depth);
    }
    return rotateBytes(member, pixelBytes, image, consume, depth);
}

inline uint8_t nibbleAt(const uint8_t* data, size_t rowBytes, int32_t x, int32_t y)
{
    const uint8_t byte = data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 2];
    return (x & 1) == 0 ? static_cast<uint8_t>(byte >> 4) : static_cast<uint8_t>(byte & 0x0F);
}

// One byte a pixel from packed nibbles, under member (kRotate0 expands
// unturned). The source stays as it is.
Rotated expandNibbles(Member member, const VORAImage& source, uint8_t depth)
{
    const bool swap = detail::transposes(member);
    const int32_t rw = swap ? source.height : source.width;
    const int32_t rh = swap ? source.width : source.height;
    uint8_t* block = allocImageBlock(static_cast<uint64_t>(rw), static_cast<uint64_t>(rh), false);
    if (block == nullptr) {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(source.rowBytes);
    detail::visit(member, source.width, source.height, [&](int32_t x, int32_t y, int32_t sx, int32_t sy) {
        block[static_cast<size_t>(y) * static_cast<size_t>(rw) + static_cast<size_t>(x)] =
            nibbleAt(source.baseAddr, rowBytes, sx, sy);
    });
    return VORAImage{block, rw, rh, rw, depth};
}

// Nearest scaling of packed nibbles into a new packed block.
Rotated ScalefourbitImage(const VORAImage& source, float s, bool scale)
{
    const auto grid = scaleGrid(source.width, source.height, s, scale);
    if (!grid) {
        return std::nullopt;
    }
    const uint64_t row = (static_cast<uint64_t>(grid->width) + 1) / 2;
    uint8_t* block = allocImageBlock(row, static_cast<uint64_t>(grid->height), true);
    if (block == nullptr) {
        return std::nullopt;
    }
    const size_t rowBytes = static_cast<size_t>(source.rowBytes);
    for (int32_t j = 0; j < grid->height; ++j) {
        const int32_t sy = sampleOf(j, grid->step, source.height);
        uint8_t* out = block + static_cast<size_t>(j) * row;
        for (int32_t i = 0; i < grid->width; ++i) {
            const uint8_t v = nibbleAt(source.baseAddr, rowBytes, sampleOf(i, grid->step, source.width), sy);
            out[i / 2] |= (i & 1) == 0 ? static_cast<uint8_t>(v << 4) : v;
        }
    }
    return VORAImage{block, grid->width, grid->height, static_cast<int32_t>(row), source.depth};
}

}  // namespace

Rotated RotateRGBImage(VORAImage* image, const GMatrix* m, Consume consume, int32_t /*ignored*/)
{
    return rotateFamily(4, image, m, consume, image->depth);
}

Rotated Rotate8bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t /*ignored*/)
{
    return rotateFamily(1, image, m, consume, depth);
}

Rotated RotateGrayImage(VORAImage* image, const GMatrix* m, Consume consume)
{
    return Rotate8bitImage(image, m, consume, image->depth, 0);
}

Rotated Rotate2bitImage(VORAImage* image, const GMatrix* m, Consume consume, uint8_t depth, int32_t /*ignored*/)
{
    return rotateFamily(2, image, m, consume, depth);
}

Rotated RotateGrayplusImage(VORAImage* image, const GMatrix* m, Consume consume)
{
    return Rotate2bitImage(image, m, consume, image->depth, 0);
}

Rotated Rotate4bitImage(VORAImage* image, const GMatrix* m, FourBitTake take, int32_t /*ignored*/)
{
    const uint8_t depth = image->depth <= 100 ? 8 : 108;
    const Member member = chooseMember(*m);
    Rotated result;
    if (member != Member::kScaling) {
        result = expandNibbles(member, *image, depth);
    } else {
        Rotated scaled = ScalefourbitImage(*image, m->scale, take == FourBitTake::kScaled);
        if (scaled) {
            result = expandNibbles(detail::scaledTurn(*m, m->scale), *scaled, depth);
            VORAMem_Free(scaled->baseAddr);
        }
    }
    releaseSource(image);
    return result;
}

}  // namespace render::image

// Screens: rotation into device orientation, widening of 1-bit screens to a
// period of whole 32-bit words, the page-anchored roll, the black/white
// test, and registration in the job's pattern cache.

#include "render/core/screens.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/core/band.h"
#include "render/core/font_cache.h"
#include "render/core/memory.h"

namespace render {

namespace {

// Job flag: the screen's tiling starts at the page origin.
constexpr uint32_t kFlagScreenOrigin = 0x4000;
// 16384 pixels, which keeps both sides within the int16_t range that LCM32 and the rotation
// services are called with.
constexpr int32_t kMaxScreenSide = 0x4000;

// Bytes of one pixel; 0 for 1-bit screens.
int pixelBytes(uint8_t depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 254:
        return 2;
    case 24:
    case 124:
        return 4;
    default:
        return 0;
    }
}

// Bytes a row of the depth needs at least.
int64_t rowOf(const vora::VORAImage& image)
{
    const int bytes = pixelBytes(image.depth);
    return bytes == 0 ? (static_cast<int64_t>(image.width) + 7) / 8 : static_cast<int64_t>(image.width) * bytes;
}

// Bytes of the widened form of a cell w pixels wide and h rows high.
int64_t widenedBytes(int32_t w, int32_t h)
{
    return static_cast<int64_t>(32) * LCM32(static_cast<int16_t>(w)) / 8 * h;
}

// True for quarter turns, mirrored or not, where the width of the source becomes the height of the
// result.
bool axesSwapped(const GMatrix& m)
{
    return m.a == 0.0F && m.d == 0.0F && m.b != 0.0F && m.c != 0.0F;
}

// The eight turns and mirrorings without scaling. Only for these does checkScreen work out the
// rotated size beforehand; under other matrices widen applies the tile rules after the rotation.
bool unitOrientation(const GMatrix& m)
{
    auto unit = [](float v) { return v == 1.0F || v == -1.0F; };
    return (m.b == 0.0F && m.c == 0.0F && unit(m.a) && unit(m.d)) || (axesSwapped(m) && unit(m.b) && unit(m.c));
}

// Width of the widened tile of a cell w pixels wide: lcm(w, 32).
int32_t tileWidth(int32_t w)
{
    return 32 * LCM32(static_cast<int16_t>(w));
}

// A tile the form's rules allow: within the byte cap and, where the form
// asks for it, no wider than 255 pixels without job flag 0x4.
bool tileAllowed(int32_t w, int32_t h, const ScreenRules& rules, uint32_t flags)
{
    if (widenedBytes(w, h) > rules.maxTileBytes) {
        return false;
    }
    return !rules.wideTilesNeedFlag || (flags & kFlagNarrow) != 0 || tileWidth(w) <= 255;
}

// Each row of the cell's w bits repeated end to end over W bits.
vora::VORAImage* widen(vora::VORAImage* cell, const ScreenRules& rules, uint32_t flags, Result& result)
{
    const int32_t w = cell->width;
    const int32_t h = cell->height;
    // The int16_t bound has to come before tileAllowed, because tileAllowed narrows w to int16_t.
    if (w <= 0 || h <= 0 || w > std::numeric_limits<int16_t>::max() || !tileAllowed(w, h, rules, flags)) {
        result = kBadArg;
        return nullptr;
    }
    // The width is a multiple of both w and 32, so the pattern meets itself at the row's end. A
    // cell 3 pixels wide gives 96 bits, 12 bytes a row, holding 32 copies.
    const int32_t width = tileWidth(w);
    const int32_t rowBytes = width / 8;
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(h), 1));
    auto* record = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 1));
    if (data == nullptr || record == nullptr) {
        VORAMem_Free(data);
        VORAMem_Free(record);
        result = kMemFull;
        return nullptr;
    }
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* in = cell->baseAddr + static_cast<int64_t>(cell->rowBytes) * r;
        uint8_t* out = data + static_cast<int64_t>(rowBytes) * r;
        // The source index s wraps at w while i runs over the whole tile. Bits are only ORed in,
        // so the buffer has to start out zeroed.
        for (int32_t i = 0, s = 0; i < width; ++i, s = s + 1 == w ? 0 : s + 1) {
            if (((in[s / 8] >> (7 - s % 8)) & 1) != 0) {
                out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
            }
        }
    }
    *record = vora::VORAImage{data, width, h, rowBytes, 1};
    result = kOK;
    return record;
}

// Returns a record the caller must free, or null with the reason in result. On success result is
// meaningful only for 1-bit screens, so callers test the pointer first.
vora::VORAImage* rotate(const vora::VORAImage* image, const GMatrix* matrix, const gglobal& job, Result& result)
{
    const RenderServices& services = *job.services;
    // Set in advance because the gray and colour services report failure only by returning null,
    // which is then passed on as kMemFull.
    result = kMemFull;
    switch (image->depth) {
    case 1: {
        // The cell's rows are (width + 7) / 8 bytes, as the glyph cells'.
        CImageCell* cell = services.RotateImageCache(static_cast<int16_t>(image->width),
                                                     static_cast<int16_t>(image->height), image->baseAddr, matrix, 0);
        if (cell == nullptr) {
            return nullptr;
        }
        vora::VORAImage bits{cell->GetImage(), cell->GetWidth(), cell->GetHeight(), (cell->GetWidth() + 7) / 8, 1};
        vora::VORAImage* widened =
            bits.baseAddr == nullptr ? nullptr : widen(&bits, job.form->screens, job.jobFlags, result);
        if (bits.baseAddr == nullptr) {
            result = kBadArg;  // a cell of no pixels
        }
        // bits borrows the cell's pixels, so the cell can go only after widen has made its own
        // copy.
        deleteObject(cell);
        return widened;
    }
    case 8:
        return services.RotateGrayImage(image, matrix, 0);
    case 24:
    case 124:
        return services.RotateRGBImage(image, matrix, 0, 0);
    case 254:
        return services.RotateGrayplusImage(image, matrix, 0);
    default:
        result = kBadArg;
        return nullptr;
    }
}

// Runs before anything is allocated or any state is changed, which is how a refused screen leaves
// the current one in force.
Result checkScreen(const vora::VORAImage& image, const device* dev, const GMatrix& matrix)
{
    const ScreenRules& rules = dev->job->form->screens;
    if (image.height < 1 || image.height > kMaxScreenSide || image.width < 1 || image.width > kMaxScreenSide ||
        image.rowBytes < 1) {
        return kBadArg;
    }
    // Gray screens are refused on colour pages, and depths 254 and 124 are accepted only while
    // alpha blending is on.
    if ((image.depth == 8 && dev->pageSpace == kPageSpaceColour) ||
        ((image.depth == 254 || image.depth == 124) && dev->alphaBlend == 0)) {
        return kBadArg;
    }
    const uint8_t d = image.depth;
    if ((d != 1 && d != 8 && d != 24 && d != 124 && d != 254) || image.baseAddr == nullptr ||
        image.rowBytes < rowOf(image) || (rules.packedRowsOnly && image.rowBytes != rowOf(image))) {
        return kBadArg;
    }
    // A widened screen the rules refuse is refused before anything is made.
    if (d == 1 && unitOrientation(matrix)) {
        // The tile is as wide as the rotated cell. A cell of 100 x 20 needs an 800-pixel tile
        // upright but, quarter-turned, only 32 * 5 = 160, which fits the 255-pixel rule.
        const bool swapped = axesSwapped(matrix);
        const int32_t w = swapped ? image.height : image.width;
        const int32_t h = swapped ? image.width : image.height;
        if (!tileAllowed(w, h, rules, dev->flags)) {
            return kBadArg;
        }
    }
    return kOK;
}

// Brings x into 0..m-1 for a positive m. The % operator keeps the sign of x, so -100 by 32 gives
// -4 first and then 28.
int32_t modulo(int64_t x, int32_t m)
{
    int64_t r = x % m;
    while (r < 0) {
        r += m;
    }
    return static_cast<int32_t>(r);
}

// Rolls a screen of packed pixels of `bytes` bytes.
void rollPixels(vora::VORAImage* screen, int32_t dx, int32_t dy, int bytes)
{
    const int32_t w = screen->width;
    const int32_t h = screen->height;
    const int64_t row = static_cast<int64_t>(w) * bytes;
    const int64_t size = row * h;
    if (w <= 0 || h <= 0 || size > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    auto* work = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 0));
    if (work == nullptr) {
        return;  // left unshifted
    }
    dx = modulo(dx, w);
    dy = modulo(dy, h);
    // The part of a row that moves right without wrapping. With w = 8, dx = 3 and 4-byte pixels,
    // the first 20 bytes go to offset 12 and the last 12 wrap to offset 0.
    const int64_t head = static_cast<int64_t>(w - dx) * bytes;
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* in = screen->baseAddr + row * r;
        uint8_t* out = work + row * ((r + dy) % h);
        std::memcpy(out + static_cast<int64_t>(dx) * bytes, in, static_cast<size_t>(head));
        std::memcpy(out, in + head, static_cast<size_t>(row - head));
    }
    std::memcpy(screen->baseAddr, work, static_cast<size_t>(size));
    VORAMem_Free(work);
}

}  // namespace

// The odd part left over makes 32 * LCM32(w) the least common multiple of w and 32: 48 is halved
// four times to 3, giving 96, while 64 stops after five halvings at 2, giving 64.
int16_t LCM32(int16_t w)
{
    for (int i = 0; i < 5 && w != 0 && w % 2 == 0; ++i) {
        w = static_cast<int16_t>(w / 2);
    }
    return w;
}

int16_t LCM8(int16_t w)
{
    for (int i = 0; i < 3 && w != 0 && w % 2 == 0; ++i) {
        w = static_cast<int16_t>(w / 2);
    }
    return w;
}

// Rolls over all 8 * rowBytes bits of a row, not over width, so the width must fill its bytes
// exactly, as a widened tile's does. Otherwise the padding bits would be rolled into the picture.
void MakeScreenOrigin(vora::VORAImage* screen, int32_t dx, int32_t dy)
{
    const int32_t rowBytes = screen->rowBytes;
    const int32_t h = screen->height;
    const int64_t size = static_cast<int64_t>(rowBytes) * h;
    if (rowBytes <= 0 || h <= 0 || size > std::numeric_limits<uint32_t>::max()) {
        return;
    }
    // A second buffer is needed because rows land on rows not yet read. It must start zeroed since
    // the loop only sets bits, whereas rollPixels overwrites every byte of its own.
    auto* work = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(size), 1));
    if (work == nullptr) {
        return;  // left unshifted
    }
    const int32_t bits = 8 * rowBytes;
    dx = modulo(dx, bits);
    dy = modulo(dy, h);
    for (int32_t r = 0; r < h; ++r) {
        const uint8_t* in = screen->baseAddr + static_cast<int64_t>(rowBytes) * r;
        uint8_t* out = work + static_cast<int64_t>(rowBytes) * ((r + dy) % h);
        for (int32_t x = 0, to = dx; x < bits; ++x, to = to + 1 == bits ? 0 : to + 1) {
            if (((in[x / 8] >> (7 - x % 8)) & 1) != 0) {
                out[to / 8] = static_cast<uint8_t>(out[to / 8] | (0x80 >> (to % 8)));
            }
        }
    }
    std::memcpy(screen->baseAddr, work, static_cast<size_t>(size));
    VORAMem_Free(work);
}

void MakeRGBScreenOrigin(vora::VORAImage* screen, int32_t dx, int32_t dy)
{
    rollPixels(screen, dx, dy, 4);
}

// Converts the page origin into a roll of less than one tile each way. Rows must be packed, since
// both roll routines rely on it.
void FixedScreenOrigin(vora::VORAImage* screen, const GMatrix* matrix, int32_t offset, device* dev)
{
    const int32_t w = screen->width;
    const int32_t h = screen->height;
    if (w <= 0 || h <= 0) {
        return;
    }
    const int64_t fromRight = static_cast<int64_t>(dev->pageWidth) + offset;
    const int64_t fromBottom = static_cast<int64_t>(dev->pageHeight) + offset;
    const int64_t fromOrigin = -static_cast<int64_t>(offset);
    struct Row {
        float a, b, c, d;
        bool right, bottom;
    };
    // An x coefficient (a or c) of -1 puts the origin at the right edge, and a y coefficient (b or
    // d) of -1 puts it at the bottom. A matrix that matches no row is anchored at the left and
    // top.
    static constexpr Row kRows[] = {
        {0, 1, -1, 0, true, false}, {-1, 0, 0, -1, true, true}, {0, -1, 1, 0, false, true}, {1, 0, 0, 1, false, false},
        {0, -1, -1, 0, true, true}, {1, 0, 0, -1, false, true}, {0, 1, 1, 0, false, false}, {-1, 0, 0, 1, true, false},
    };
    bool right = false;
    bool bottom = false;
    for (const Row& row : kRows) {
        if (matrix->a == row.a && matrix->b == row.b && matrix->c == row.c && matrix->d == row.d) {
            right = row.right;
            bottom = row.bottom;
            break;
        }
    }
    // With a page 1000 pixels wide, offset 100 and a tile of 32, the right edge gives 1100 mod 32
    // = 12 and the left edge gives -100 mod 32 = 28.
    const int32_t dx = modulo(right ? fromRight : fromOrigin, w);
    const int32_t dy = modulo(bottom ? fromBottom : fromOrigin, h);
    if (dx == 0 && dy == 0) {
        return;
    }
    const int bytes = pixelBytes(screen->depth);
    if (bytes == 0) {
        MakeScreenOrigin(screen, dx, dy);
    } else {
        rollPixels(screen, dx, dy, bytes);
    }
}

// Answers 2 for every 1-bit screen, as well as for an empty one. The scan steps from pixel to
// pixel without looking at rowBytes, so the rows must be packed.
int32_t SearchPatternType(const vora::VORAImage* screen)
{
    const int bytes = pixelBytes(screen->depth);
    const int64_t count = static_cast<int64_t>(std::max(screen->width, 0)) * std::max(screen->height, 0);
    if (bytes == 0 || count == 0 || screen->baseAddr == nullptr) {
        return 2;
    }
    const uint8_t* p = screen->baseAddr;
    const uint8_t value = p[0];
    // The first byte settles which constant is possible; the loop then only has to find one pixel
    // that differs.
    if (value != 0 && value != 255) {
        return 2;
    }
    for (int64_t i = 0; i < count; ++i, p += bytes) {
        // Colour bytes only: the fourth byte of RGB pixels and the alpha of gray ones do not count.
        if (p[0] != value || (bytes == 4 && (p[1] != value || p[2] != value))) {
            return 2;
        }
    }
    return value == 0 ? 0 : 1;
}

// Checks, rotates, rolls, registers and only then writes to the state and device, so each failure
// return comes before the first change to the current screen.
Result VORASetScreenPage(const vora::VORAImage* image, uint8_t mode, pageres* page)
{
    if (page == nullptr || page->state == nullptr) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    if (image == nullptr) {
        state->screen = vora::VORAImage{};
        state->patternType = 2;
        state->patBgMode = mode;
        dev->patternNo = 0;
        return kOK;
    }
    Result result = checkScreen(*image, dev, state->matrix);
    if (result != kOK) {
        return result;
    }
    gglobal* job = dev->job;
    vora::VORAImage* rotated = rotate(image, &state->matrix, *job, result);
    if (rotated == nullptr) {
        return result;
    }
    const uint8_t depth = image->depth;
    // The roll has to precede SearchPattern, since it changes the pixels being registered. At a
    // resolution of 600 the offset is 100 pixels.
    if ((dev->flags & kFlagScreenOrigin) != 0) {
        FixedScreenOrigin(rotated, &state->matrix, job->resolution / 6, dev);
    }
    const uint16_t number = job->patternCache ? job->patternCache->SearchPattern(rotated) : 0;
    // Zero means no pattern number. Once SearchPattern has been called, the pixels are not freed
    // here even on failure; without a cache they are, and the record is freed either way.
    if (number == 0) {
        if (!job->patternCache) {
            VORAMem_Free(rotated->baseAddr);
        }
        VORAMem_Free(rotated);
        return kMemFull;
    }
    // patternType is left alone for 1-bit screens because GDSetDevicePattern derives their kind
    // from the colours at paint time. Alpha blending forces background mode 1 whatever the caller
    // asked for.
    if (depth == 1) {
        state->patBgMode = dev->alphaBlend != 0 ? 1 : mode;
    } else {
        state->patBgMode = 1;
        state->patternType = dev->alphaBlend != 0 ? 2 : SearchPatternType(rotated);
    }
    // The record is copied by value, so the state keeps the pixel address and only the record
    // itself is freed below.
    state->screen = *rotated;
    dev->patternNo = number;
    VORAMem_Free(rotated);
    return kOK;
}

}  // namespace render

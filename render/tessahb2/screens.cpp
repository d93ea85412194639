// TessaHB2's screens. The turns are the image library's, the one-bit roll
// and the bit doubling of PGI pages the shared ones; the tiles go to the
// page's pattern cache, which owns their data.

#include "render/tessahb2/screens.h"

#include <cstring>
#include <vector>

#include "render/core/memory.h"
#include "render/core/screens.h"
#include "render/image/pcode_turns.h"
#include "render/mono/bit_doubling.h"
#include "render/mono/halftone.h"
#include "render/mono/screen_tiles.h"
#include "render/tessahb2/image_cache.h"
#include "render/tessahb2/paint_setup.h"

namespace render::tessahb2 {

namespace {

constexpr int32_t kPgiPrintType = 1;
constexpr int32_t kMaxScreenSide = 4096;
// Keeps a tile's width in bits within 16 bits: 8191 bytes are 65528.
constexpr int64_t kMaxTileRowBytes = 0xFFFF / 8;
constexpr int64_t kMaxTileBytes = int64_t(16) << 20;

// Forgets the screen without freeing its data, which belongs to the pattern cache.
void clearScreen(gstate* state)
{
    state->screen = vora::VORAImage{};
}

// Header and data are separate allocations. The data is cleared because the callers only OR bits
// into it. The sizes arrive as 64-bit values, so their product is checked before it is cut to 32
// bits. The width stored is the row's length in bits, 8 * rowBytes, even for a tile of depth 8.
vora::VORAImage* newTile(int64_t rowBytes, int64_t height, uint8_t depth)
{
    if (rowBytes <= 0 || height <= 0 || rowBytes > kMaxTileRowBytes || rowBytes * height > kMaxTileBytes) {
        return nullptr;
    }
    auto* tile = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 0));
    if (tile == nullptr) {
        return nullptr;
    }
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes * height), 1));
    if (data == nullptr) {
        VORAMem_Free(tile);
        return nullptr;
    }
    *tile = vora::VORAImage{data, static_cast<int32_t>(8 * rowBytes), static_cast<int32_t>(height),
                            static_cast<int32_t>(rowBytes), depth};
    return tile;
}

// The halftone's level of gray g at a dither position: one bit, or two
// counting three thresholds.
uint32_t levelAt(uint8_t g, const uint8_t* t, bool pgi)
{
    // White never marks; without this test a threshold of 255 would mark it, since 255 >= 255.
    if (g == 255) {
        return 0;
    }
    if (!pgi) {
        return t[0] >= g ? 1 : 0;
    }
    if (g == 0) {
        return 3;
    }
    // Gray 100 against thresholds 50, 120 and 200 passes the last two and gives level 2. Darker
    // grays pass more thresholds, up to 3.
    return (t[0] >= g ? 1U : 0U) + (t[1] >= g ? 1U : 0U) + (t[2] >= g ? 1U : 0U);
}

// The tile as the state's screen with the cache's data (the cache owns it);
// null data: the cache refused it, so the state is left without a screen.
Result keepTile(vora::VORAImage* tile, uint8_t* data, gstate* state)
{
    if (data == nullptr) {
        // A refused tile is still ours, header and data, so both go.
        mono::freeHalftone(tile);
        clearScreen(state);
        return kMemFull;
    }
    state->screen = *tile;
    state->screen.baseAddr = data;
    // Only the header is freed: from here on the pixels are the cache's business. The fields were
    // copied out of the header just above, so it is no longer needed.
    VORAMem_Free(tile);
    return kOK;
}

// The one-bit cell's rows repeated without gaps across lcm(w, 32) dots.
vora::VORAImage* repeatedTile(const _IMGCell& cell)
{
    const int32_t w = cell.width;
    const int32_t h = cell.height;
    // LCM32 counts 32-bit words, hence the factor 4: a cell 24 dots wide repeats after 96 dots,
    // which is 3 words or 12 bytes, four copies side by side. The height needs no such rounding.
    vora::VORAImage* tile = w > 0 && h > 0 ? newTile(int64_t{4} * mono::LCM32(w), h, 1) : nullptr;
    if (tile == nullptr) {
        return nullptr;
    }
    const int32_t cellRow = cellRowBytes(w);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* in = cellBits(&cell) + static_cast<size_t>(y) * cellRow;
        uint8_t* out = tile->baseAddr + static_cast<size_t>(y) * tile->rowBytes;
        // s follows x through the cell and wraps at w. The tile's width is a multiple of w, so the
        // last copy ends exactly at the row's end and the tile can be laid next to itself.
        for (int32_t x = 0, s = 0; x < tile->width; ++x, s = s + 1 == w ? 0 : s + 1) {
            if (((in[s / 8] >> (7 - s % 8)) & 1) != 0) {
                out[x / 8] = static_cast<uint8_t>(out[x / 8] | (0x80 >> (x % 8)));
            }
        }
    }
    return tile;
}

// The screen is packed, turned, repeated to whole words, shifted to its origin, doubled for PGI
// and then handed to the cache. The order matters: the shift works on single dots, so it comes
// before the doubling.
Result oneBitScreen(const vora::VORAImage& screen, uint8_t mode, gstate* state, device* dev)
{
    _pcachehead* cache = &dev->job->patternCache;
    // The cell turn reads packed rows.
    const int32_t packed = (screen.width + 7) / 8;
    std::vector<uint8_t> rows(static_cast<size_t>(packed) * screen.height);
    for (int32_t y = 0; y < screen.height; ++y) {
        std::memcpy(rows.data() + static_cast<size_t>(y) * packed,
                    screen.baseAddr + static_cast<size_t>(y) * screen.rowBytes, static_cast<size_t>(packed));
    }
    // The casts to 16 bits hold because SetScreen limits both sides to 4096.
    _IMGCell* cell = RotateImageCache(static_cast<int16_t>(screen.width), static_cast<int16_t>(screen.height),
                                      rows.data(), state->matrix);
    vora::VORAImage* tile = cell != nullptr ? repeatedTile(*cell) : nullptr;
    // The tile is a copy of the cell's dots, so the cell can go whether or not the tile was made.
    VORAMem_Free(cell);
    if (tile == nullptr) {
        return kMemFull;
    }
    FixedScreenOrigin(tile, &state->matrix, dev->job->resolution / 6, dev);
    if (dev->printType == kPgiPrintType) {
        vora::VORAImage* doubled = mono::bitmap2pgi(tile);
        mono::freeHalftone(tile);
        if (doubled == nullptr) {
            clearScreen(state);
            return kMemFull;
        }
        // Each dot now takes two bits, so the header's row measures are brought up to that before
        // the cache searches by them.
        doubled->width *= 2;
        doubled->rowBytes *= 2;
        tile = doubled;
    }
    const Result kept = keepTile(tile, SearchPatternWithMask(tile, cache), state);
    // The mode is stored only once the screen is in place.
    if (kept == kOK) {
        state->screenOpaque = mode;
    }
    return kept;
}

// Turning and shifting work on grays, halftoning comes last. The shift therefore moves the picture
// alone, while the dither pattern still starts at the tile's first dot.
Result grayScreen(const vora::VORAImage& screen, gstate* state, device* dev)
{
    vora::VORAImage* turned = RotateGrayImage(&screen, &state->matrix);
    if (turned == nullptr) {
        return kMemFull;
    }
    FixedScreenOrigin(turned, &state->matrix, dev->job->resolution / 6, dev);
    vora::VORAImage* tile = MakeHalftoneFromImage(turned, state->dither, state->correction.table, dev->printType);
    // The tile holds its own bits, so the turned grays are freed before looking at whether it was
    // made.
    mono::freeHalftone(turned);
    if (tile == nullptr) {
        return kMemFull;
    }
    const Result kept = keepTile(tile, SearchPatternWithImage(tile, &dev->job->patternCache), state);
    if (kept == kOK) {
        state->screenOpaque = 1;
        // Looks at the finished screen, so it must follow keepTile, which fills it in.
        state->screenType = SearchPatternType(&state->screen);
    }
    return kept;
}

}  // namespace

Result SetScreen(const vora::VORAImage* screen, uint8_t mode, gstate* state, device* dev)
{
    // No screen is a valid request: the state is reset and the mode still recorded.
    if (screen == nullptr) {
        clearScreen(state);
        state->screenType = mono::kMixedScreen;
        state->screenOpaque = mode;
        return kOK;
    }
    const vora::VORAImage& s = *screen;
    // Widened to 64 bits before the range check, so that adding 7 to a huge width cannot overflow.
    // 20 dots need 3 bytes at depth 1 and 20 at depth 8.
    const int64_t rowNeeded = s.depth == 1 ? (int64_t{s.width} + 7) / 8 : s.width;
    if (s.height < 1 || s.height > kMaxScreenSide || s.width < 1 || s.width > kMaxScreenSide || s.rowBytes < 1 ||
        (s.depth != 1 && s.depth != 8) || s.baseAddr == nullptr || s.rowBytes < rowNeeded) {
        return kBadArg;
    }
    // Checked up front because MakeHalftoneFromImage would answer with null, which grayScreen
    // reports as kMemFull rather than a bad argument.
    if (s.depth == 8 && !ditherMakesTiles(state->dither, dev->printType)) {
        return kBadArg;
    }
    return s.depth == 1 ? oneBitScreen(s, mode, state, dev) : grayScreen(s, state, dev);
}

vora::VORAImage* GrayRotate90(const vora::VORAImage* image)
{
    return image::pc2::GrayRotate90(image);
}

vora::VORAImage* GrayRotate270(const vora::VORAImage* image)
{
    return image::pc2::GrayRotate270(image);
}

// Changes the tile in place, and leaves it alone when FixedScreenShift reports that no shift
// applies.
void FixedScreenOrigin(vora::VORAImage* tile, const GMatrix* matrix, int32_t offset, const device* dev)
{
    int32_t dx = 0;
    int32_t dy = 0;
    if (!mono::FixedScreenShift(*tile, *matrix, offset, dev->pageWidth, dev->pageHeight, &dx, &dy)) {
        return;
    }
    if (tile->depth == 1) {
        MakeScreenOrigin(tile, dx, dy);
    } else {
        MakeGrayScreenOrigin(tile, dx, dy);
    }
}

// Builds a tile in which both the screen and the dither repeat a whole number of times, so it can
// be laid edge to edge. The caller owns the result; null stands for bad input as well as for a
// failed allocation.
vora::VORAImage* MakeHalftoneFromImage(const vora::VORAImage* screen, const Dither* dither, const uint8_t* table,
                                       int32_t printType)
{
    if (screen == nullptr || screen->baseAddr == nullptr || screen->width <= 0 || screen->height <= 0 ||
        screen->rowBytes < screen->width || !ditherMakesTiles(dither, printType)) {
        return nullptr;
    }
    const bool pgi = printType == kPgiPrintType;
    const int32_t perDot = pgi ? 3 : 1;
    // PGI spends three thresholds on a dot of two bits, so a dither 12 wide covers 4 dots, or 8
    // bits of output.
    const int32_t ditherDots = pgi ? dither->width / 3 * 2 : dither->width;
    // Both periods are measured in output bits and rounded to words. For PGI, a screen 10 wide has
    // 20 bits and repeats after 160, 5 words; a dither 12 wide repeats within 1 word. Their LCM is
    // 5 words, 80 dots, which is 8 screens. With one bit a dot, twice the width is still a whole
    // number of screens.
    const int32_t words = mono::LCM(mono::LCM32(2 * screen->width), mono::LCM32(ditherDots));
    const int32_t height = mono::LCM(screen->height, dither->height);
    vora::VORAImage* tile = words > 0 && height > 0 ? newTile(int64_t{4} * words, height, 8) : nullptr;
    if (tile == nullptr) {
        return nullptr;
    }
    const int32_t bits = pgi ? 2 : 1;
    const int32_t dots = tile->rowBytes * 8 / bits;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* grays = screen->baseAddr + static_cast<size_t>(r % screen->height) * screen->rowBytes;
        const uint8_t* thresholds = dither->thresholds + static_cast<size_t>(r % dither->height) * dither->width;
        uint8_t* out = tile->baseAddr + static_cast<size_t>(r) * tile->rowBytes;
        for (int32_t p = 0, t = 0; p < dots; ++p) {
            uint8_t g = grays[p % screen->width];
            // The correction table acts on the gray before it meets a threshold.
            g = table != nullptr ? table[g] : g;
            const uint32_t level = levelAt(g, thresholds + t, pgi);
            const int32_t at = p * bits;
            // Dots fill a byte from its high end: with two bits, dot 5 is at bit 10, so its level
            // goes into byte 1 shifted left by 4.
            out[at / 8] = static_cast<uint8_t>(out[at / 8] | level << (8 - bits - at % 8));
            // The wrap tests for equality, so the dither's width must be a multiple of perDot: 12
            // by threes runs 0, 3, 6, 9 and back to 0.
            t = t + perDot == dither->width ? 0 : t + perDot;
        }
    }
    return tile;
}

}  // namespace render::tessahb2

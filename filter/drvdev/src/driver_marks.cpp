// DriverPageOutputDev: the security marks of its pages. The page pass's clip,
// mark bitmaps and transfer into the rendering library, and the trust
// patterns as the library's screen or tint block, index tiles and image
// tiles.

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "driver_vora_job.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagelang/trust_commands.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/security/trust_roads.h"

namespace filter::drvdev {
namespace {

using filter::pagedev::kMarkFunction;
using filter::pagedev::kRopDefault;
using filter::pagedev::kRopMark;
using filter::pagedev::kRopPattern;
using filter::pagedev::kRopPatternAnd;
using filter::pagedev::kRopSource;
using filter::pagedev::kRopSourceAnd;
using filter::pagedev::kThresholdMonoMode;
using filter::pagedev::markSide;
using filter::security::MarkPixels;
using filter::security::TrustRoad;

constexpr uint16_t kRuleNonZero = 1;
constexpr uint16_t kClipReplace = 0;
constexpr uint16_t kForeground = 0;
constexpr uint16_t kBackground = 1;
constexpr uint8_t kScreenFlag = 1;
constexpr int32_t kLibraryPrinterModeGray = 1;

// A library buffer holding the bytes of data, or null.
LibraryBuffer copyForLibrary(const uint8_t* data, uint64_t bytes)
{
    LibraryBuffer out = allocLibraryBuffer(bytes);
    if (out) {
        std::memcpy(out.get(), data, bytes);
    }
    return out;
}

}  // namespace

filter::pagedev::MarkPassPage DriverPageOutputDev::markPage() const
{
    filter::pagedev::MarkPassPage page;
    page.pageRect = pageFrame;
    page.headerFrame = headerFrame_;
    page.pageRotate = firstPageRotate;
    page.pageWidth = printableWidth;
    page.pageHeight = printableHeight;
    return page;
}

void DriverPageOutputDev::doSecurityFunctions(GfxState* state, int16_t mode, int16_t position)
{
    if (ok && markPass_) {
        markPass_->run(markPage(), state, mode, position);
    }
}

// Unlike doSecurityFunctions this does not test ok: the end-of-page step runs for a failed page
// too, but the marks it asks for come back through the callback to doSecurityFunctions and are
// dropped there. markPage() copies headerFrame_ anew, so a frame stored through the pointer before
// the callback is the one used.
void DriverPageOutputDev::pageEndMarks(GfxState* state)
{
    if (markPass_) {
        markPass_->endOfPage(getPageController(), pageNumber, true, &headerFrame_,
                             [&](int16_t mode, int16_t position) { doSecurityFunctions(state, mode, position); });
    }
}

// Saves the clip before the page frame's clip is set, so that popSecurityClip can bring the old
// one back. The two calls must pair up, or the library's clip stack goes out of step.
int DriverPageOutputDev::doSecurityClip()
{
    renderer->VORA_PushClip(jobHandle());
    setPageClip(pageFrame.origin.x, pageFrame.origin.y, pageFrame.size.width, pageFrame.size.height);
    return 1;
}

void DriverPageOutputDev::popSecurityClip()
{
    renderer->VORA_PopClip(jobHandle());
}

// Both roads take the same mark and target box. With alphaBlend the mark's strength travels as
// alpha beside the pixels; without it the strength is worked into the pixel values, as the record
// then has no alpha.
void DriverPageOutputDev::transferMark(GfxState* state, const MarkPixels& mark, int w, int h, int x, int y,
                                       int16_t kind)
{
    if (alphaBlend != 0) {
        doSecurityDrvPageAlpha(state, mark, w, h, x, y, kind);
    } else {
        doSecurityDrvPageUnSupportAlpha(state, mark, w, h, x, y, kind);
    }
}

// Turns the mark into four-byte pixels and sends it with alpha, as gray pairs on a mono page
// without isDependKLXPAGES04() and as colour otherwise. A missing bitmap or cache, or a size that
// gets no buffer, ends it before any library state is changed.
void DriverPageOutputDev::doSecurityDrvPageAlpha(GfxState* state, const MarkPixels& mark, int w, int h, int x, int y,
                                                 int16_t kind)
{
    filter::job::GlobalVPParams& g = params_;
    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    const std::optional<size_t> bytes = filter::pagedev::imageBufferBytes(mark.width, mark.height, 4);
    if (mark.data == nullptr || cache == nullptr || !bytes) {
        return;
    }
    LibraryBuffer pixels = allocLibraryBuffer(*bytes);
    if (!pixels) {
        return;
    }
    const bool s04 = g.isDependKLXPAGES04() != 0;
    const bool colourPage = g.iscurPageColor() != 0;
    const bool gray = (colourPage && grayConversion != 0) || (s04 && g.isDependColor() == 0);
    const int alpha = filter::security::markAlpha(kind, g.getPDEstampDensity(), g.getDependStampMarkDensityMax());
    filter::security::toAlphaPixels(mark, pixels.get(), alpha, gray);
    cache->WriteFunction(state, kMarkFunction, 0, kRopSource);
    // Opacity is set to 1.0 because the strength is already in the alpha given to toAlphaPixels; a
    // lower value would weaken the mark twice. ResetOpacity below ends this setting.
    cache->Opacity(1.0, kMarkFunction);
    if (!colourPage && !s04) {
        // Gray and alpha pairs, made in place over the pixels they come from.
        filter::security::toGrayAlphaPairs(pixels.get(), mark.width, mark.height, pixels.get());
        // Pairs need half the room: a 10 x 10 mark has 400 bytes allocated and 200 in use. The
        // last argument, 1, makes put() describe rows of 2 x width.
        images().doImageVORAMonoCommand(std::move(pixels), mark.width, mark.height, w, h, x, y, 1);
    } else {
        images().doImageVORACommand(std::move(pixels), mark.width, mark.height, w, h, x, y, 1);
    }
    cache->ResetOpacity();
}

// Sends one gray byte a pixel on a mono page and four bytes a pixel on a colour page. An
// impossible size and a failed allocation end alike, with nothing sent.
void DriverPageOutputDev::doSecurityDrvPageUnSupportAlpha(GfxState* state, const MarkPixels& mark, int w, int h, int x,
                                                          int y, int16_t kind)
{
    filter::job::GlobalVPParams& g = params_;
    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    if (mark.data == nullptr || cache == nullptr) {
        return;
    }
    const float strength =
        filter::security::markStrength(kind, g.getPDEstampDensity(), g.getDependStampMarkDensityMax());
    const uint64_t job = jobHandle();
    if (g.iscurPageColor() == 0) {
        const std::optional<size_t> bytes = filter::pagedev::imageBufferBytes(mark.width, mark.height, 1);
        LibraryBuffer grays = bytes ? allocLibraryBuffer(*bytes) : nullptr;
        if (!grays) {
            return;
        }
        filter::security::toGrayBytes(mark, grays.get(), strength, g.getPDEprintModeMono() == kThresholdMonoMode);
        cache->WriteFunction(state, kMarkFunction, 0, kRopMark);
        renderer->VORA_SetScreen(static_cast<vora::VORAImage*>(nullptr), kScreenFlag, job);
        const bool s04 = g.isDependKLXPAGES04() != 0;
        // Black goes out as a four-part colour or as a single gray 0, and the argument's type
        // picks the overload. The colour form is for host-based jobs with isDependColor() or
        // isDependKLXPAGES04(), and for a library in gray printer mode.
        if ((hostBased() && (g.isDependColor() != 0 || s04)) || libraryJob->printerMode() == kLibraryPrinterModeGray) {
            vora::VORAColor black{0, 0, 0, 255};
            renderer->VORA_SetColor(&black, kForeground, job);
        } else {
            renderer->VORA_SetColor(uint8_t{0}, kForeground, job);
        }
        // Alpha 0 gives kDepthGray, a depth that put() refuses on colour pages; this branch runs
        // for mono pages alone.
        images().doImageVORAMonoCommand(std::move(grays), mark.width, mark.height, w, h, x, y, 0);
        cache->Reset();
        return;
    }
    const std::optional<size_t> bytes = filter::pagedev::imageBufferBytes(mark.width, mark.height, 4);
    LibraryBuffer pixels = bytes ? allocLibraryBuffer(*bytes) : nullptr;
    if (!pixels) {
        return;
    }
    filter::security::toStrengthPixels(mark, pixels.get(), strength, 4);
    cache->WriteFunction(state, kMarkFunction, 0, kind == filter::security::kStampMarkKind ? kRopMark : kRopSource);
    images().doImageVORACommand(std::move(pixels), mark.width, mark.height, w, h, x, y, 0);
}

// Picks the road by which the pattern reaches the page. Image tiles hold their own pixel values
// and leave before a palette is built; the other two roads are handed one. A road other than these
// three draws nothing. The area starts at 0, 0 and has the printable size.
void DriverPageOutputDev::drawTrustPattern(GfxState* /*state*/)
{
    const TintBlockDataImage* pattern = security_ ? security_->trustPattern() : nullptr;
    if (pattern == nullptr) {
        return;
    }
    const uint8_t* data = filter::security::trustPatternData(*pattern);
    const auto bits = static_cast<int>(pattern->depth);
    const CGRect tile{{0, 0}, {static_cast<double>(pattern->width), static_cast<double>(pattern->height)}};
    const CGRect area{{0, 0}, {static_cast<double>(printableWidth), static_cast<double>(printableHeight)}};
    const TrustRoad road = security_->trustRoad();
    if (road == TrustRoad::ImageTiles) {
        doTrustTilingPattern(data, tile, area, bits, 0);
        return;
    }
    // The library's palettes hold blue first.
    const std::vector<uint8_t> palette = filter::security::trustPalette(*pattern, bits, true);
    if (road == TrustRoad::IndexTiles) {
        doTrustTilingPatternIndex(palette.data(), data, tile, area, bits);
    } else if (road == TrustRoad::FillPattern) {
        doTrustPatternIndex(palette.data(), data, tile, area, bits);
    }
}

// Sets the clip to a rectangle at the origin. It pushes nothing and passes kClipReplace, so a
// caller that needs the former clip must save it first.
void DriverPageOutputDev::trustAlignmentClip(int32_t width, int32_t height)
{
    const uint64_t job = jobHandle();
    renderer->VORA_NewPath(job);
    renderer->VORA_MoveTo(0, 0, job);
    renderer->VORA_RectPath(0, 0, width, height, job);
    renderer->VORA_Clip(kRuleNonZero, kClipReplace, job);
}

// Draws the pattern with one fill of the area instead of tile by tile. The 1-bit pattern becomes
// the screen or tint block, then come the write function and the colours; the fill uses this
// state, so these steps must stay ahead of VORA_Fill. palette, tile and bits are not used: the
// colours come from the job's settings.
void DriverPageOutputDev::doTrustPatternIndex(const uint8_t* /*palette*/, const uint8_t* data, const CGRect& /*tile*/,
                                              const CGRect& area, int /*bits*/)
{
    filter::job::GlobalVPParams& g = params_;
    const TintBlockDataImage* pattern = security_ ? security_->trustPattern() : nullptr;
    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    if (pattern == nullptr || data == nullptr || cache == nullptr) {
        return;
    }
    const uint64_t job = jobHandle();
    // The record points at the pattern's own bytes; no copy is handed over, so the pattern stays
    // their owner and must outlive the fill. Rows are whole bytes: 30 pixels take 4.
    vora::VORAImage image{const_cast<uint8_t*>(data), static_cast<int32_t>(pattern->width),
                          static_cast<int32_t>(pattern->height), static_cast<int32_t>((pattern->width + 7) / 8),
                          kDepthBit};
    if ((g.getDependTrustMarkSupportMode() & filter::security::kTrustTintBlock) == 0) {
        renderer->VORA_SetScreen(&image, kScreenFlag, job);
    } else {
        renderer->VORA_SetTintBlock(&image, 0, 0, kScreenFlag, job);
    }
    const int32_t w = markSide(area.size.width);
    const int32_t h = markSide(area.size.height);
    if (static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) != 0) {
        trustAlignmentClip(w, h);
        cache->SetWriteFunction(kMarkFunction, kRopPatternAnd);
    } else {
        cache->SetWriteFunction(kMarkFunction, kRopPattern);
    }
    if (g.isPDEcolor() != 0) {
        const klxpage::TrustColour c = klxpage::trustPatternColour(g.getPDEtrustMarkColor());
        vora::VORAColor colour{c.red, c.green, c.blue, 255};
        renderer->VORA_SetColor(&colour, kForeground, job);
    } else {
        vora::VORAColor black{0, 0, 0, 255};
        vora::VORAColor white{255, 255, 255, 255};
        renderer->VORA_SetColor(&black, kForeground, job);
        renderer->VORA_SetColor(&white, kBackground, job);
    }
    renderer->VORA_NewPath(job);
    renderer->VORA_MoveTo(0, 0, job);
    renderer->VORA_RectPath(0, 0, w, h, job);
    renderer->VORA_ClosePath(job);
    renderer->VORA_Fill(0, job);
    // Takes the screen away again, so that later fills do not pick up the pattern.
    renderer->VORA_SetScreen(static_cast<vora::VORAImage*>(nullptr), kScreenFlag, job);
    cache->SetWriteFunction(kMarkFunction, kRopDefault);
}

// Sends the palette once, then one index image for each grid position. The records hold bare
// indexes, so the palette and the write function must be in place before the first tile.
void DriverPageOutputDev::doTrustTilingPatternIndex(const uint8_t* palette, const uint8_t* data, const CGRect& tile,
                                                    const CGRect& area, int bits)
{
    filter::job::GlobalVPParams& g = params_;
    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    if (data == nullptr || cache == nullptr) {
        return;
    }
    const bool aligned = static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) != 0;
    if (aligned) {
        trustAlignmentClip(markSide(area.size.width), markSide(area.size.height));
        cache->SetWriteFunction(kMarkFunction, kRopSourceAnd);
    } else {
        cache->SetWriteFunction(kMarkFunction, kRopSource);
    }
    images().ImmdsendPalette(palette, bits);
    const filter::security::TileGrid grid =
        filter::security::tileGrid(tile.size.width, tile.size.height, area.size.width, area.size.height);
    // Rows are padded to whole bytes: a 30 x 20 tile at 4 bits has (120 + 7) / 8 = 15 bytes a row
    // and 300 in total. max() keeps a negative bits from wrapping to a huge unsigned count; the 0
    // bytes that result make copyForLibrary return null.
    const uint64_t bytes =
        (uint64_t{grid.tileWidth} * static_cast<uint64_t>(std::max(bits, 0)) + 7) / 8 * grid.tileHeight;
    const auto tw = static_cast<int>(grid.tileWidth);
    const auto th = static_cast<int>(grid.tileHeight);
    // The callback cannot end forEach, so after a failed copy this flag turns the remaining
    // positions into quick returns.
    bool stopped = false;
    grid.forEach([&](int32_t x, int32_t y) {
        if (stopped) {
            return;
        }
        // The library takes each buffer it is given.
        LibraryBuffer copy = copyForLibrary(data, bytes);
        if (!copy) {
            stopped = true;
            return;
        }
        images().doImageVORAIndexColorCommand(std::move(copy), tw, th, tw, th, x, y, bits);
    });
    if (!aligned) {
        cache->SetWriteFunction(kMarkFunction, kRopDefault);
    }
}

// Sends the pattern as plain pixels at its own size, with no palette. Colour jobs read data as
// three bytes a pixel, the others as one gray byte.
void DriverPageOutputDev::doTrustTilingPattern(const uint8_t* data, const CGRect& tile, const CGRect& area, int bits,
                                               int /*flag*/)
{
    filter::job::GlobalVPParams& g = params_;
    const filter::security::TileGrid grid =
        filter::security::tileGrid(tile.size.width, tile.size.height, area.size.width, area.size.height);
    if (data == nullptr || grid.count() == 0) {
        return;
    }
    const auto tw = static_cast<int>(grid.tileWidth);
    const auto th = static_cast<int>(grid.tileHeight);
    const uint64_t pixels = uint64_t{grid.tileWidth} * grid.tileHeight;
    if (g.isPDEcolor() != 0) {
        // RGB as stored becomes the library's R, G, B, X words once.
        std::vector<uint8_t> words;
        // A failed allocation drops the pattern and lets the page go on, instead of throwing out
        // of the page's drawing.
        try {
            words.resize(static_cast<size_t>(pixels * 4));
        } catch (const std::bad_alloc&) {
            return;
        }
        // Done once, outside the loop: a 64 x 64 tile turns 12288 bytes into 16384, and the tiles
        // then need just a plain copy.
        toLibraryPixels(data, static_cast<size_t>(pixels), 3, words.data(), 4, false, false);
        bool stopped = false;
        grid.forEach([&](int32_t x, int32_t y) {
            LibraryBuffer copy = stopped ? nullptr : copyForLibrary(words.data(), words.size());
            if (!copy) {
                stopped = true;
                return;
            }
            images().doImageVORACommand(std::move(copy), tw, th, tw, th, x, y, 0);
        });
        return;
    }
    // The copy below takes one byte a pixel, so data of another depth would be read with the wrong
    // length.
    if (bits != 8) {
        return;
    }
    bool stopped = false;
    grid.forEach([&](int32_t x, int32_t y) {
        LibraryBuffer copy = stopped ? nullptr : copyForLibrary(data, pixels);
        if (!copy) {
            stopped = true;
            return;
        }
        images().doImageVORAMonoCommand(std::move(copy), tw, th, tw, th, x, y, 0);
    });
}

}  // namespace filter::drvdev

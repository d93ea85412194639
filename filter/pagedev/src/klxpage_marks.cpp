// KLXPageOutputDev: the security marks of its pages. The page pass's clip,
// mark bitmaps and transfer, and the trust patterns as fill pattern, index
// tiles and image tiles.

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "filter/job/global_vp_params.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/trust_commands.h"
#include "filter/security/trust_roads.h"
#include "platform/base/saturate.h"

namespace filter::pagedev {
namespace {

using filter::security::MarkPixels;
using filter::security::TrustRoad;
using platform::base::truncSaturated;

// First values of the cmE command. The area mode comes right before a caE of four values, and the
// host mode then follows it; the printer mode goes with a caE of five values.
constexpr int32_t kClipModeArea = 1;
constexpr int32_t kClipModeHost = 2;
constexpr int32_t kClipModePrinter = 3;
// The trust fill pattern sets its raster operation under this function number, while marks and
// tiles use kMarkFunction.
constexpr long kFillFunction = 2;

// A buffer of n bytes, empty when it cannot be had.
std::vector<uint8_t> buffer(std::optional<size_t> n)
{
    std::vector<uint8_t> out;
    if (n && *n > 0) {
        try {
            out.resize(*n);
        } catch (const std::bad_alloc&) {
            out.clear();
        }
    }
    return out;
}

// A copy of rows x rowBytes bytes of data: exactly that many, empty beyond
// the device's image cap or without memory.
std::vector<uint8_t> copyOf(const uint8_t* data, uint64_t rowBytes, uint64_t rows)
{
    // Clamping to INT64_MAX keeps a huge unsigned value from turning negative in the cast. The
    // product below is formed only once this check has passed.
    if (!imageBufferBytes(static_cast<int64_t>(std::min<uint64_t>(rowBytes, INT64_MAX)),
                          static_cast<int64_t>(std::min<uint64_t>(rows, INT64_MAX)), 1)) {
        return {};
    }
    std::vector<uint8_t> out = buffer(static_cast<size_t>(rowBytes * rows));
    if (!out.empty()) {
        std::memcpy(out.data(), data, out.size());
    }
    return out;
}

}  // namespace

// Built afresh for each run of the mark pass, so the pass works with the frame and rotation that
// hold at that moment.
MarkPassPage KLXPageOutputDev::markPage() const
{
    MarkPassPage page;
    page.pageRect = pageFrame;
    page.headerFrame = headerFrame;
    page.pageRotate = firstPageRotate;
    page.pageWidth = printableWidth;
    page.pageHeight = printableHeight;
    return page;
}

// The Huffman table is lent, not copied: the device keeps it, and the formats must not be used
// after huffmanTable is gone.
klxpage::ImageFormats KLXPageOutputDev::imageFormats() const
{
    klxpage::ImageFormats formats;
    formats.colorFormat = params_.getColorFormat();
    formats.monoFormat = params_.getMonoFormat();
    formats.pgiQuality = params_.getPDEPGIQuality();
    formats.huffman = huffmanTable.get();
    return formats;
}

// Does nothing unless the constructor reached its end and marks were asked for, since settleMarks
// creates markPass_ only then.
void KLXPageOutputDev::doSecurityFunctions(GfxState* state, int16_t mode, int16_t position)
{
    if (ok && markPass_) {
        markPass_->run(markPage(), state, mode, position);
    }
}

// Returns 1 when it pushed the graphics state with pushPopMode(1), which popSecurityClip answers
// with pushPopMode(2). Returns 0 when nothing was pushed, both after a successful host clip and
// after a failure, so 0 says nothing about success.
int KLXPageOutputDev::doSecurityClip()
{
    const auto x = static_cast<float>(pageFrame.origin.x);
    const auto y = static_cast<float>(pageFrame.origin.y);
    const auto w = static_cast<float>(pageFrame.size.width);
    const auto h = static_cast<float>(pageFrame.size.height);
    if (printerIntersect != 0) {
        gstate_->pushPopMode(1);
        gstate_->setPageClip(x, y, w, h);
        return 1;
    }
    // The printer gets the page rectangle within the current clip; the
    // device's own clip stays as it was.
    _PolyStorage* rect = filter::clip::newPolyNode(5);
    if (rect == nullptr) {
        return 0;
    }
    // The far corner is truncated from the sum, not from its parts: an x of 10.6 and a width of
    // 100.7 give 10 and 111, where truncating first would give 110. The fifth point repeats the
    // first to close the outline.
    const double x0 = truncSaturated(x);
    const double y0 = truncSaturated(y);
    const double x1 = truncSaturated(x + w);
    const double y1 = truncSaturated(y + h);
    const _CoordinatePoint corners[5] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    std::copy(std::begin(corners), std::end(corners), rect->points);
    rect->count = 5;
    int32_t count = 0;
    _PolyStorage* region = nullptr;
    const int32_t status =
        clipEngine->GetClipRegion(1, rect, gstate_->clipCount, gstate_->clipPolygons, &count, &region);
    Clip::freePolyStorage(rect);
    // A result without area is not a failure: the path is still made from the count and region
    // that came back.
    if (status != filter::clip::kClipDone && status != filter::clip::kClipNoArea) {
        return 0;
    }
    // The region stands in for the device's clip only while the path is made. The saved polygons
    // must be back in place before the region is freed, or gstate_ would keep a pointer to freed
    // memory.
    _PolyStorage* saved = gstate_->clipPolygons;
    const int32_t savedCount = gstate_->clipCount;
    gstate_->clipPolygons = region;
    gstate_->clipCount = count;
    gstate_->makePathFromPolygon(1, count, region);
    gstate_->clipPolygons = saved;
    gstate_->clipCount = savedCount;
    Clip::freePolyStorage(region);
    return 0;
}

void KLXPageOutputDev::popSecurityClip()
{
    gstate_->pushPopMode(2);
}

// alphaBlend is nonzero only in a colour job on a printer that supports blending, so the toner
// form is reached through the second branch.
void KLXPageOutputDev::transferMark(GfxState* state, const MarkPixels& mark, int w, int h, int x, int y, int16_t kind)
{
    if (alphaBlend != 0) {
        doSecurityKLXPageAlpha(state, mark, w, h, x, y, kind);
    } else {
        doSecurityKLXPageUnSupportAlpha(state, mark, w, h, x, y, kind);
    }
}

// Puts the density into the alpha byte of each pixel, so the mark goes out with the plain source
// operation and full opacity. If coding fails it returns before any printer state has changed.
void KLXPageOutputDev::doSecurityKLXPageAlpha(GfxState* state, const MarkPixels& mark, int w, int h, int x, int y,
                                              int16_t kind)
{
    filter::job::GlobalVPParams& g = params_;
    // A monochrome job has no alpha image: it takes the toner form.
    if (g.isPDEcolor() == 0) {
        doSecurityKLXPageUnSupportAlpha(state, mark, w, h, x, y, kind);
        return;
    }
    MarkForm form;
    form.pixels = MarkForm::RGBA;
    form.alpha = filter::security::markAlpha(kind, g.getPDEstampDensity(), g.getDependStampMarkDensityMax());
    form.flag = grayConversion != 0;
    form.formats = imageFormats();
    // The callback reads alpha and flag from form, so the form has to be complete before this
    // call.
    const CodedMark* coded = markCodes_.code(*command, form, mark, [&](uint8_t* rows) {
        filter::security::toAlphaPixels(mark, rows, form.alpha, form.flag);
    });
    if (coded == nullptr) {
        return;
    }
    // The write function and opacity must reach the printer ahead of the image. The opacity is
    // reset afterwards so that it does not carry over to later drawing.
    stateCache->WriteFunction(state, kMarkFunction, 0, kRopSource);
    stateCache->Opacity(1.0, kMarkFunction);
    coded->send(*command, w, h, x, y);
    stateCache->ResetOpacity();
}

// Without alpha the density is worked into the pixel values themselves as a strength: three-byte
// pixels for a colour job, toner bytes for a monochrome one. In both cases a failed coding leaves
// before any state is written.
void KLXPageOutputDev::doSecurityKLXPageUnSupportAlpha(GfxState* state, const MarkPixels& mark, int w, int h, int x,
                                                       int y, int16_t kind)
{
    filter::job::GlobalVPParams& g = params_;
    MarkForm form;
    form.strength = filter::security::markStrength(kind, g.getPDEstampDensity(), g.getDependStampMarkDensityMax());
    form.formats = imageFormats();
    if (g.isPDEcolor() != 0) {
        form.pixels = MarkForm::RGB;
        const CodedMark* coded = markCodes_.code(*command, form, mark, [&](uint8_t* rows) {
            filter::security::toStrengthPixels(mark, rows, form.strength, 3);
        });
        if (coded == nullptr) {
            return;
        }
        // In colour only the stamp kind uses the mark operation; the others replace what lies
        // beneath them. The toner form below uses the mark operation for each kind.
        stateCache->WriteFunction(state, kMarkFunction, 0,
                                  kind == filter::security::kStampMarkKind ? kRopMark : kRopSource);
        coded->send(*command, w, h, x, y);
        return;
    }
    form.pixels = MarkForm::Toner;
    // flag has another sense here than in the alpha form: it tells threshold printing, not gray
    // conversion.
    form.flag = g.getPDEprintModeMono() == kThresholdMonoMode;
    const CodedMark* coded = markCodes_.code(*command, form, mark, [&](uint8_t* rows) {
        filter::security::toTonerBytes(mark, rows, form.strength, form.flag);
    });
    if (coded == nullptr) {
        return;
    }
    // These commands go straight to the writer, past the state cache, so the cache is told the
    // gray value to keep its record in step with the printer.
    writeCommand("ccE", {1, 1, 0});
    stateCache->SetLastGrayColor(0);
    writeCommand("spE", {1, 0, 100});
    stateCache->WriteFunction(state, kMarkFunction, 0, kRopMark);
    coded->send(*command, w, h, x, y);
}

// Draws the pattern by the road that security_ has chosen, over an area of the whole printable
// page. Roads without a case here draw nothing at this point; the watermark road, for one, is
// handed over in writePreCommands. Without security_ or a pattern it returns at once.
void KLXPageOutputDev::drawTrustPattern(GfxState* state)
{
    const TintBlockDataImage* pattern = security_ ? security_->trustPattern() : nullptr;
    if (pattern == nullptr) {
        return;
    }
    const uint8_t* data = filter::security::trustPatternData(*pattern);
    const auto bits = static_cast<int>(pattern->depth);
    const CGRect tile{{0, 0}, {static_cast<double>(pattern->width), static_cast<double>(pattern->height)}};
    const CGRect area{{0, 0}, {static_cast<double>(printableWidth), static_cast<double>(printableHeight)}};
    switch (security_->trustRoad()) {
    case TrustRoad::IndexTiles: {
        const std::vector<uint8_t> palette = filter::security::trustPalette(*pattern, bits, false);
        doTrustTilingPatternIndex(state, palette.data(), data, tile, area, bits);
        break;
    }
    case TrustRoad::ImageTiles:
        doTrustTilingPattern(data, tile, area, bits, 0);
        break;
    case TrustRoad::FillPattern:
        doTrustPatternIndex(nullptr, nullptr, data, tile, area, bits);
        break;
    default:
        break;
    }
}

// Restricts drawing to width x height from the origin. It does not touch gstate_->lastClipMode, so
// a caller that goes on drawing has to record the mode itself, as doTrustPatternIndex does.
void KLXPageOutputDev::trustAlignmentClip(int32_t width, int32_t height)
{
    if (printerIntersect == 0) {
        writeCommand("cmE", {kClipModeArea});
        writeCommand("caE", {0, 0, width, height});
    } else {
        writeCommand("cmE", {kClipModePrinter});
        writeCommand("caE", {0, 0, width, height, 0});
    }
}

// Defines the pattern on the printer, fills one page-sized rectangle with it and removes it again.
// The tile size and depth passed in are not used: width, height and length come from the pattern
// that security_ holds.
void KLXPageOutputDev::doTrustPatternIndex(GfxState* /*state*/, const uint8_t* /*palette*/, const uint8_t* data,
                                           const CGRect& /*tile*/, const CGRect& area, int /*bits*/)
{
    filter::job::GlobalVPParams& g = params_;
    const TintBlockDataImage* pattern = security_ ? security_->trustPattern() : nullptr;
    if (pattern == nullptr || data == nullptr) {
        return;
    }
    const bool colour = g.isPDEcolor() != 0;
    const klxpage::OneBitPattern one{data, pattern->dataLength, pattern->width, pattern->height};
    // A pattern that cannot be defined ends the work before colour, clip or write function have
    // been changed.
    if (!klxpage::definePattern(*command, one, security_->trustPatternForm(), colour)) {
        return;
    }
    if (colour) {
        const klxpage::TrustColour c = klxpage::trustPatternColour(g.getPDEtrustMarkColor());
        writeCommand("fpE", {1, 2, 3, c.red, c.green, c.blue});
        writeCommand("cpE", {3, 2, 2, 0, 2});
    } else {
        // The gray colour is written directly, so the cache has to be told of it, as in the toner
        // form of the marks.
        writeCommand("ccE", {1, 0, 0});
        stateCache->SetLastGrayColor(0);
        writeCommand("bcE", {1, 0, 255});
        writeCommand("spE", {0, 1, 0});
    }
    const int32_t w = markSide(area.size.width);
    const int32_t h = markSide(area.size.height);
    long rop = kRopPattern;
    // Only the low byte of the setting counts, so 256 would read as 0. A nonzero value clips to
    // the page area and picks the AND form of the raster operation.
    if (static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) != 0) {
        trustAlignmentClip(w, h);
        // The area mode serves only to set the rectangle; the host mode has to be in force again
        // before the path is drawn. The printer mode simply stays.
        if (printerIntersect == 0) {
            writeCommand("cmE", {kClipModeHost});
        }
        gstate_->lastClipMode = printerIntersect == 0 ? kClipModeHost : kClipModePrinter;
        rop = kRopPatternAnd;
    }
    if (colour) {
        // The colour branch writes the function itself and then has the cache forget its record,
        // so a later request is not mistaken for one already sent. The monochrome branch goes
        // through the cache and needs no such step.
        writeCommand("wfE", {kFillFunction, static_cast<int32_t>(rop)});
        stateCache->forgetWriteFunction(kFillFunction);
    } else {
        stateCache->SetWriteFunction(kFillFunction, rop);
    }
    writeCommand("bgpG", {0});
    writeCommand("mvpG", {0, 0, 0});
    // After the leading 0 and the point count 4 come the corners as x, y pairs: (0, 0), (0, h),
    // (w, h) and (w, 0). The path must be closed and ended before drpG draws it.
    writeCommand("lnpG", {0, 4, 0, 0, 0, h, w, h, w, 0});
    writeCommand("clpG", {});
    writeCommand("enpG", {});
    if ((g.getDependTrustMarkSupportMode() & filter::security::kTrustTintBlock) != 0) {
        writeCommand("drpG", {0, 1, 1, 0, 0});
    } else {
        writeCommand("drpG", {0, 1});
    }
    // The pattern has to stay defined until drpG has used it. The write function then goes back to
    // its default so that later fills do not keep the pattern's operation.
    klxpage::undefinePattern(*command, colour);
    stateCache->SetWriteFunction(kFillFunction, kRopDefault);
}

// Sends the palette once, then the same indexed pixels in full for each place of the grid. The
// palette must come first, since the tiles carry only indices into it.
void KLXPageOutputDev::doTrustTilingPatternIndex(GfxState* /*state*/, const uint8_t* palette, const uint8_t* data,
                                                 const CGRect& tile, const CGRect& area, int bits)
{
    const filter::job::GlobalVPParams& g = params_;
    long rop = kRopSource;
    if (static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) != 0) {
        trustAlignmentClip(markSide(area.size.width), markSide(area.size.height));
        rop = kRopSourceAnd;
    }
    // Written past the cache, so the cache's record of this function is dropped on the next line.
    writeCommand("wfE", {kMarkFunction, static_cast<int32_t>(rop)});
    stateCache->forgetWriteFunction(kMarkFunction);
    klxpage::sendPalette(*command, palette, bits);
    const filter::security::TileGrid grid =
        filter::security::tileGrid(tile.size.width, tile.size.height, area.size.width, area.size.height);
    const auto tw = static_cast<int>(grid.tileWidth);
    const auto th = static_cast<int>(grid.tileHeight);
    grid.forEach(
        [&](int x, int y) { klxpage::doImageKLXPageIndexColorCommand(*command, data, tw, th, tw, th, x, y, bits); });
}

// Repeats the pattern as an image over the area. Colour jobs take one coded colour image,
// monochrome jobs go by depth: 8 bits as a coded gray image, 1 bit as a bitmap, any other depth
// draws nothing. The invert flag matters only for 8-bit monochrome.
void KLXPageOutputDev::doTrustTilingPattern(const uint8_t* data, const CGRect& tile, const CGRect& area, int bits,
                                            int invert)
{
    const filter::job::GlobalVPParams& g = params_;
    const filter::security::TileGrid grid =
        filter::security::tileGrid(tile.size.width, tile.size.height, area.size.width, area.size.height);
    const auto tw = static_cast<int>(grid.tileWidth);
    const auto th = static_cast<int>(grid.tileHeight);
    if (data == nullptr || grid.count() == 0) {
        return;
    }
    if (g.isPDEcolor() != 0) {
        // Coded once and sent at each grid position. Both this branch and the 8-bit one return
        // before the alignment setting is read, so that setting acts only on one-bit tiles.
        const klxpage::CodedColourImage coded(*command, imageFormats(), data, tw, th, 0);
        grid.forEach([&](int x, int y) { coded.send(*command, tw, th, x, y); });
        return;
    }
    if (bits == 8) {
        std::vector<uint8_t> inverted;
        const uint8_t* source = data;
        if (invert != 0) {
            // The pattern's data is const and is read again for later drawing, so the inversion
            // works on a copy. An empty copy means the size was refused or memory ran out, and
            // nothing is drawn.
            inverted = copyOf(data, grid.tileWidth, grid.tileHeight);
            if (inverted.empty()) {
                return;
            }
            std::transform(inverted.begin(), inverted.end(), inverted.begin(), [](uint8_t v) { return uint8_t(~v); });
            source = inverted.data();
        }
        // Every tile sends the same bytes: code them once.
        const klxpage::CodedMonoImage coded(*command, imageFormats(), source, tw, th);
        grid.forEach([&](int x, int y) { coded.send(*command, tw, th, x, y); });
        return;
    }
    if (bits != 1) {
        return;
    }
    long rop = kRopSource;
    if (static_cast<uint8_t>(g.getPDEtrustMarkAlignment()) != 0) {
        trustAlignmentClip(markSide(area.size.width), markSide(area.size.height));
        rop = kRopSourceAnd;
    }
    writeCommand("wfE", {kMarkFunction, static_cast<int32_t>(rop)});
    stateCache->forgetWriteFunction(kMarkFunction);
    // Set bits of the printer's one-bit images are white.
    std::vector<uint8_t> white = copyOf(data, (uint64_t{grid.tileWidth} + 7) / 8, grid.tileHeight);
    if (white.empty()) {
        return;
    }
    // Flips whole bytes, so 0xF0 becomes 0x0F, and the unused bits at a row's end flip too. A tile
    // 100 pixels wide takes 13 bytes a row, the last of them half used.
    std::transform(white.begin(), white.end(), white.begin(), [](uint8_t v) { return uint8_t(~v); });
    grid.forEach([&](int x, int y) { klxpage::doImageKLXPageMono1BPP(*command, white.data(), tw, th, tw, th, x, y); });
}

}  // namespace filter::pagedev

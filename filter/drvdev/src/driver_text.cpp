// DriverTextOutput: shown strings as glyphs stored in and placed from the library's image cache, or as masks.

#include "filter/drvdev/driver_text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"

namespace filter::drvdev {

namespace {

using filter::pagedev::OutlineOrigin;
using filter::pagedev::ShownGlyph;

// Text colour and its kind in the state cache.
constexpr long kTextKind = 1;
constexpr long kStrokeOpacityKind = 2;
constexpr long kFillOpacityKind = 3;
// The state cache's form of the text's raster operation (the page-language device asks for 3).
constexpr long kTextFunctionForm = 1;
// Render modes above this draw no glyph: clip only, or pattern text.
constexpr int kLastDrawingRender = 6;
constexpr int kRenderStroke = 1;
// Compression type of a stored glyph: plain rows.
constexpr uint16_t kPlainGlyph = 0;
constexpr uint16_t kLibraryOk = 0;
// Storage mode of a mask: painted through the clip at once.
constexpr uint16_t kMaskStoredAtOnce = 1;
constexpr uint8_t kMaskDepth = 1;

// Sixth argument of a glyph's registration, which the registration does not read.
constexpr int16_t kRegistrationUnused = 3;

static_assert(kImageCacheIdentifiers == kGlyphCountLimit, "the library's image cache holds the device's glyphs");

// The glyph's bytes: rows of its byte width, frame height rows.
size_t glyphBytes(const DrawTextImage& glyph)
{
    const int byteWidth = glyph.GetByteWidth();
    const int height = glyph.GetFrameHeight();
    return byteWidth > 0 && height > 0 ? static_cast<size_t>(byteWidth) * static_cast<size_t>(height) : 0;
}

}  // namespace

DriverTextOutput::DriverTextOutput(filter::renderdev::VORA& renderer, DriverGraphics& graphics,
                                   filter::job::GlobalVPParams& params, const std::unique_ptr<FontCache>& glyphCache,
                                   EmbeddedFont* embeddedFonts, GlyphMaskSender mask)
    : renderer_(renderer), graphics_(graphics), params_(params), glyphCache_(glyphCache), embeddedFonts_(embeddedFonts),
      mask_(std::move(mask)), textClip_(&params.memory()), characterClear_(CharacterClear::fromJob(params)),
      resolution_(params.getResolution())
{}

void DriverTextOutput::endTextObject(GfxState* state)
{
    if (textClip_.take(state)) {
        graphics_.clip(state);
        state->clearPath();
    }
}

void DriverTextOutput::drawString(GfxState* state, GString* s)
{
    graphics_.sendCurrentGState(state);
    filter::renderdev::IMMDCStatus* cache = graphics_.stateCache();
    if (!filter::pagedev::shownStringIsDrawn(state, s) || cache == nullptr) {
        return;
    }
    const int render = state->getRender();
    GfxFont* font = state->getFont();
    cache->WriteFunction(state, kTextKind, kTextFunctionForm, kTextWriteFunction);
    DrawTextImage glyph(state, font, s, nullptr, embeddedFonts_, glyphCache_.get(), s->getLength(),
                        static_cast<unsigned long>(pageNumber_));
    if (!glyph.IsOk()) {
        return;
    }
    glyph.SetCharacterClear(characterClear_);
    glyph.SetWarnings(&warnings_);
    glyph.SetResolution(static_cast<short>(resolution_));

    const double fillOpacity = state->getFillOpacity();
    const double strokeOpacity = state->getStrokeOpacity();
    const auto colour = [cache](const unsigned short* rgb) {
        cache->SetColor(RGBColor{rgb[0], rgb[1], rgb[2]}, kTextKind, 0, 0);
    };
    // The library blends by itself: opacity is sent whether or not the device blends.
    const auto drawGlyph = [&](DrawTextImage& g, ShownGlyph& c) {
        colour(g.GetRGBColor());
        if (render == kRenderStroke && strokeOpacity != 1.0) {
            cache->Opacity(strokeOpacity, kStrokeOpacityKind);
        } else if (render != kRenderStroke && fillOpacity != 1.0) {
            cache->Opacity(fillOpacity, kFillOpacityKind);
        }
        g.SetData(c.code, c.unicode, c.unicodeCount, c.bytes, c.dx, c.dy);
        g.MakeFontImageData(render);
        if (render > kLastDrawingRender) {
            return true;
        }
        if (!outputGlyph(g, c.x, c.y)) {
            return false;
        }
        if (!g.IsStrokeAndFill()) {
            return true;
        }
        g.MakeFontImageData(kRenderStroke);
        colour(g.GetStrokeRGB());
        if (strokeOpacity != 1.0) {
            cache->Opacity(strokeOpacity, kStrokeOpacityKind);
        }
        return outputGlyph(g, c.x, c.y);
    };
    filter::pagedev::walkShownString(
        state, font, s->getCString(), s->getLength(), glyph, filter::pagedev::outlineOriginFor(render),
        [this] { return params_.isCancelJob() != 0; }, drawGlyph);

    if ((render & 8) != 0) {
        graphics_.clip(state);
    } else if (render >= 4 && render <= 7) {
        textClip_.add(state);
    }
    if (fillOpacity != 1.0 || strokeOpacity != 1.0) {
        cache->ResetOpacity();
    }
}

bool DriverTextOutput::outputGlyph(DrawTextImage& glyph, double x, double y)
{
    const int32_t px = glyph.GetXPosition(x, y);
    const int32_t py = glyph.GetYPosition(x, y);
    // A runaway position is skipped as the page-language device skips it; a glyph just added to the cache is
    // still stored, so that the library's cache matches the device's.
    const bool placed = filter::pagedev::glyphWithinReach(px, py, resolution_);
    const auto id = static_cast<uint16_t>(glyph.GetID());
    if (glyph.isNeedCache()) {
        std::vector<uint8_t> buffer;
        try {
            buffer.resize(glyphBytes(glyph) + kGlyphBufferSlack);
        } catch (const std::bad_alloc&) {
            return false;
        }
        const unsigned char* bits = glyph.GetBasePtr();
        if (bits != nullptr) {
            std::memcpy(buffer.data(), bits, glyphBytes(glyph));
        }
        // The library copies the glyph: the buffer is ours again after the call.
        const uint16_t stored =
            VoraSetImageCashe(reinterpret_cast<char*>(buffer.data()), static_cast<int16_t>(glyph.GetWidth()),
                              static_cast<int16_t>(glyph.GetFrameHeight()), static_cast<uint16_t>(glyphBytes(glyph)),
                              id, kRegistrationUnused);
        if (!placed) {
            return true;
        }
        if (stored == kLibraryOk && VoraPutmageCashe(px, py, id) == kLibraryOk) {
            return true;
        }
        return drawMask(glyph, px, py);
    }
    if (!placed) {
        return true;
    }
    if (glyph.isCache() && VoraPutmageCashe(px, py, id) == kLibraryOk) {
        return true;
    }
    return drawMask(glyph, px, py);
}

bool DriverTextOutput::drawMask(DrawTextImage& glyph, int32_t x, int32_t y)
{
    const size_t bytes = glyphBytes(glyph);
    // The library frees the mask with free(), whatever its result.
    auto* buffer = static_cast<uint8_t*>(std::malloc(bytes + kGlyphBufferSlack));
    if (buffer == nullptr) {
        return false;
    }
    const unsigned char* bits = glyph.GetBasePtr();
    if (bits != nullptr) {
        std::memcpy(buffer, bits, bytes);
    } else {
        std::memset(buffer, 0, bytes);
    }
    std::memset(buffer + bytes, 0, kGlyphBufferSlack);
    mask_(buffer, static_cast<int16_t>(glyph.GetWidth()), static_cast<int16_t>(glyph.GetFrameHeight()),
          static_cast<int16_t>(glyph.GetByteWidth()), x, y, kGlyphMaskMode);
    return true;
}

uint16_t DriverTextOutput::VoraSetImageCashe(char* bytes, int16_t width, int16_t height, uint16_t byteCount,
                                             uint16_t identifier, int16_t /*unused*/)
{
    return renderer_.VORA_SetImageCache(kPlainGlyph, width, height, byteCount, reinterpret_cast<uint8_t*>(bytes),
                                        identifier, graphics_.jobHandle());
}

uint16_t DriverTextOutput::VoraPutmageCashe(int32_t x, int32_t y, uint16_t identifier)
{
    return renderer_.VORA_PutImageCache(x, y, identifier, graphics_.jobHandle());
}

void DriverTextOutput::updateRender(GfxState* state)
{
    type3_.updateRender(state->getRender());
}

// The device's mask call; the text is its caller.
uint16_t DriverPageOutputDev::VoraPutImageMask(uint8_t* data, int16_t w, int16_t h, int16_t rowBytes, int32_t x,
                                               int32_t y, int16_t /*mode*/)
{
    const uint64_t job = jobHandle();
    filter::job::GlobalVPParams& g = params_;
    // The older host-based mono libraries take their own record.
    const bool oldLibrary =
        hostBased() && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0 && !renderer->isUnified();
    uint16_t result = 0;
    if (oldLibrary) {
        vora::DSMImage image{data, w, h, rowBytes, kMaskDepth};
        result = renderer->VORA_PutImageMask(&image, x, y, kMaskStoredAtOnce, job);
    } else {
        vora::VORAImage image{data, w, h, rowBytes, kMaskDepth};
        result = renderer->VORA_PutImageMask(&image, x, y, kMaskStoredAtOnce, job);
    }
    if (filter::renderdev::voraLeftWithCaller(result)) {
        std::free(data);
    }
    return result;
}

}  // namespace filter::drvdev

// KLXTextOutput: shown strings as registered, placed and sent glyph bitmaps.

#include "filter/pagedev/text_output.h"

#include <new>
#include <optional>
#include <vector>

#include "filter/clip/device_gstate.h"
#include "filter/core/gstring.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/text_glyph_walk.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/raster_coders.h"

namespace filter::pagedev {

namespace {

// Writes one command with integer parameters. The array takes at most eight values; the longest
// list passed in this file has five.
void writeInts(KLXPageCommand& writer, const char* mnemonic, std::initializer_list<int32_t> values)
{
    _KLXPAGEParams params[8];
    int count = 0;
    for (int32_t v : values) {
        params[count].kind = 0;
        params[count++].value.i = v;
    }
    writer.writeKLXPAGE(mnemonic, params, count);
}

}  // namespace

// The first two arguments are a quarter of the resolution in whole numbers, so 600 gives 150 for
// both.
std::unique_ptr<FontCache> KLXTextOutput::makeGlyphCache(int resolution)
{
    auto cache = std::make_unique<FontCache>(resolution / 4, resolution / 4, kGlyphCacheCount, kGlyphCacheBytes);
    cache->Enable();
    return cache;
}

KLXTextOutput::KLXTextOutput(KLXPageCommand& writer, filter::clip::DeviceGState& gstate, PrinterCStatus& stateCache,
                             filter::job::GlobalVPParams& params, FontCache& glyphCache, EmbeddedFont* embeddedFonts,
                             bool alphaBlend)
    : writer_(writer), gstate_(gstate), params_(params), stateCache_(stateCache), glyphCache_(glyphCache),
      embeddedFonts_(embeddedFonts), textClip_(&params.memory()), characterClear_(CharacterClear::fromJob(params)),
      resolution_(params.getResolution()), colour_(params.isPDEcolor() != 0), alphaBlend_(alphaBlend)
{}

// Room for one compressed glyph: twice its uncompressed frame, so 16 bytes by 100 rows needs 3200.
// An empty frame needs none. The factors are widened before they are multiplied, which keeps the
// product out of int range limits.
uint64_t KLXTextOutput::scratchBytes(const DrawTextImage& glyph)
{
    const int byteWidth = glyph.GetByteWidth();
    const int height = glyph.GetFrameHeight();
    if (byteWidth <= 0 || height <= 0) {
        return 0;
    }
    return 2 * static_cast<uint64_t>(byteWidth) * static_cast<uint64_t>(height);
}

void KLXTextOutput::setTextColour(const unsigned short* rgb)
{
    stateCache_.SetColor(RGBColor{rgb[0], rgb[1], rgb[2]}, 1, 0, 0);
}

// Draws one string glyph by glyph through walkShownString, then deals with the clipping its render
// mode asks for. The graphics state goes out first, even for a string that turns out to draw
// nothing.
void KLXTextOutput::drawString(GfxState* state, GString* s)
{
    gstate_.sendCurrentGState(state);
    if (!shownStringIsDrawn(state, s)) {
        return;
    }
    const int render = state->getRender();
    GfxFont* font = state->getFont();
    DrawTextImage glyph(state, font, s, nullptr, embeddedFonts_, &glyphCache_, s->getLength(),
                        static_cast<unsigned long>(pageNumber_));
    if (!glyph.IsOk()) {
        return;
    }
    // The job's scratch, grown to the largest ordinary frame met; a display
    // size frame gets its own for the string.
    const uint64_t scratchNeed = scratchBytes(glyph);
    // Declared at this level because buffer may refer to it until the walk has finished.
    std::vector<uint8_t> ownScratch;
    std::vector<uint8_t>& buffer = scratchNeed <= kKeptScratchBytes ? scratch_ : ownScratch;
    try {
        if (buffer.size() < scratchNeed) {
            buffer.resize(scratchNeed);
        }
    } catch (const std::bad_alloc&) {
        return;
    }
    // Taken after the resize, which can move the bytes. It spans what this string needs, even when
    // an earlier string left the kept buffer larger.
    const std::span<uint8_t> scratch(buffer.data(), scratchNeed);
    glyph.SetCharacterClear(characterClear_);
    glyph.SetWarnings(&warnings_);
    stateCache_.WriteFunction(state, 1, 3, kTextWriteFunction);
    glyph.SetResolution(static_cast<short>(resolution_));

    // The bit of value 8 marks pattern text, whatever mode the lower bits hold.
    const bool patternText = (render & 8) != 0;
    const double fillOpacity = state->getFillOpacity();
    const double strokeOpacity = state->getStrokeOpacity();
    walkShownString(
        state, font, s->getCString(), s->getLength(), glyph, outlineOriginFor(render),
        [this] { return params_.isCancelJob() != 0; },
        [&](DrawTextImage& g, ShownGlyph& c) {
            if (alphaBlend_) {
                // Mode 1 only strokes, so it takes the stroke opacity; the other modes start with
                // the fill. In mode 2 the stroke's own opacity follows further down, before the
                // second image.
                if (render == 1 && strokeOpacity != 1.0) {
                    stateCache_.Opacity(strokeOpacity, 2);
                } else if (render != 1 && fillOpacity != 1.0) {
                    stateCache_.Opacity(fillOpacity, 3);
                }
            }
            // Set for each glyph, since the stroke pass below leaves the stroke colour behind.
            setTextColour(g.GetRGBColor());
            g.SetData(c.code, c.unicode, c.unicodeCount, c.bytes, c.dx, c.dy);
            g.MakeFontImageData(render);
            // Mode 7 and pattern text send no bitmap. Their glyphs still go through
            // MakeFontImageData before the clipping after the walk.
            if (render > 6) {
                return true;
            }
            outputGlyph(g, c.x, c.y, scratch);
            // The stroke is a second image, made in mode 1 and sent after the fill so that it lies
            // on top. It can reuse the scratch because the fill's bytes have been written by then.
            if (g.IsStrokeAndFill()) {
                if (alphaBlend_ && strokeOpacity != 1.0) {
                    stateCache_.Opacity(strokeOpacity, 2);
                }
                setTextColour(g.GetStrokeRGB());
                g.MakeFontImageData(1);
                outputGlyph(g, c.x, c.y, scratch);
            }
            return true;
        });

    // Pattern text clips at once, while modes 4 to 7 gather their outlines until endTextObject.
    // The pattern test comes first, so a mode with the 8 bit never reaches textClip_.
    if (patternText) {
        gstate_.clip(state);
    } else if (render >= 4 && render <= 7) {
        textClip_.add(state);
    }
    // Puts the opacity back so that what is drawn next does not inherit this string's.
    if (alphaBlend_ && (fillOpacity != 1.0 || strokeOpacity != 1.0)) {
        stateCache_.ResetOpacity();
    }
}

// Clips once to the outlines of all the strings gathered in the object. The path is cleared
// afterwards so that it does not become part of the next path built. Without gathered strings the
// state is left alone.
void KLXTextOutput::endTextObject(GfxState* state)
{
    if (textClip_.take(state)) {
        gstate_.clip(state);
        state->clearPath();
    }
}

// A glyph new to the cache is registered and then placed, a cached one is only placed, and any
// other is sent as a bitmap at its position.
void KLXTextOutput::outputGlyph(DrawTextImage& glyph, double x, double y, std::span<uint8_t> scratch)
{
    if (glyph.isNeedCache()) {
        DrawStringSetCache(&glyph, scratch);
        DrawStringDrawCache(&glyph, x, y);
    } else if (glyph.isCache()) {
        DrawStringDrawCache(&glyph, x, y);
    } else {
        DrawStringSendChar(&glyph, x, y, scratch);
    }
}

// Leaves the coded bytes at the start of scratch and returns their count. They last only until the
// next call with the same scratch, so callers write them out straight away. A glyph without bits,
// or one the coder refuses, gives no value.
std::optional<int> KLXTextOutput::compress(DrawTextImage& glyph, std::span<uint8_t> scratch)
{
    const unsigned char* bits = glyph.GetBasePtr();
    int length = 0;
    const auto byteWidth = static_cast<int16_t>(glyph.GetByteWidth());
    if (bits == nullptr || !klxpage::compressKlxpageData(static_cast<int16_t>(glyph.GetFrameHeight()), byteWidth,
                                                         static_cast<int16_t>(glyph.GetWidth()), byteWidth, bits,
                                                         scratch.data(), scratch.size(), &length)) {
        return std::nullopt;
    }
    return length;
}

// Moves the printer's position to the glyph. The reach is checked on the 64-bit values, before
// they are narrowed for the commands; out of reach, nothing is written and false tells the caller
// to skip the glyph.
bool KLXTextOutput::placeAt(DrawTextImage& glyph, double x, double y)
{
    const int64_t px = glyph.GetXPosition(x, y);
    const int64_t py = glyph.GetYPosition(x, y);
    if (!glyphWithinReach(px, py, resolution_)) {
        return false;
    }
    writeInts(writer_, "X", {static_cast<int32_t>(px)});
    writeInts(writer_, "Y", {static_cast<int32_t>(py)});
    return true;
}

void KLXTextOutput::DrawStringSetCache(DrawTextImage* glyph, std::span<uint8_t> scratch)
{
    const std::optional<int> length = compress(*glyph, scratch);
    if (!length) {
        return;
    }
    // The length comes first and the data must follow directly. The identifier is the one
    // DrawStringDrawCache names later.
    writeInts(writer_, colour_ ? "db{F" : "db{I",
              {*length, static_cast<int32_t>(glyph->GetID()), glyph->GetWidth(), glyph->GetFrameHeight(), 0});
    writer_.writeKLXPAGEData(reinterpret_cast<char*>(scratch.data()), *length);
}

void KLXTextOutput::DrawStringDrawCache(DrawTextImage* glyph, double x, double y)
{
    if (placeAt(*glyph, x, y)) {
        writeInts(writer_, colour_ ? "dbF" : "dbI", {static_cast<int32_t>(glyph->GetID())});
    }
}

void KLXTextOutput::DrawStringSendChar(DrawTextImage* glyph, double x, double y, std::span<uint8_t> scratch)
{
    // Compressed first, so that a glyph that cannot be sent leaves no
    // position behind.
    const std::optional<int> length = compress(*glyph, scratch);
    if (!length || !placeAt(*glyph, x, y)) {
        return;
    }
    writeInts(writer_, colour_ ? "bi{F" : "bi{I", {*length, glyph->GetWidth(), glyph->GetFrameHeight(), 0});
    writer_.writeKLXPAGEData(reinterpret_cast<char*>(scratch.data()), *length);
}

void KLXTextOutput::updateRender(GfxState* state)
{
    type3_.updateRender(state->getRender());
}

}  // namespace filter::pagedev

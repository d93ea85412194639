#pragma once
// KLXTextOutput: the text of the page-language device. Each shown string is
// drawn glyph by glyph through DrawTextImage; a glyph the printer glyph
// cache admits is registered in the printer once ("db{I") and then placed
// by identifier ("dbI"), any other is sent as a bitmap ("bi{I") each time.
// The device owns one and forwards its text calls to it.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "filter/glyphs/draw_text_image.h"
#include "filter/glyphs/font_cache.h"
#include "filter/pagedev/text_object_clip.h"

class GfxState;
class GString;
class EmbeddedFont;
class KLXPageCommand;
class PrinterCStatus;

namespace filter::clip {
class DeviceGState;
}
namespace filter::job {
class GlobalVPParams;
}

namespace filter::pagedev {

// The last Type 3 "d1" metrics.
struct Type3Metrics {
    double wx = 0;
    double wy = 0;
    double llx = 0;
    double lly = 0;
    double urx = 0;
    double ury = 0;
};

// The Type 3 state both vector devices keep: the last "d1" metrics, and
// whether the glyph being run is a shape only (no colour of its own), which
// the image-mask drawing reads.
class Type3TextState {
public:
    void d1(double wx, double wy, double llx, double lly, double urx, double ury)
    {
        metrics_ = {wx, wy, llx, lly, urx, ury};
        shapeOnly_ = 1;
    }
    // A stroking render mode (1, or 2 fill and stroke) paints the glyph in
    // its own colours.
    void updateRender(int render)
    {
        const int low = render & 3;
        if (low == 1 || low == 2) {
            shapeOnly_ = 0;
        }
    }
    void clearShapeOnly() { shapeOnly_ = 0; }
    int32_t shapeOnly() const { return shapeOnly_; }
    const Type3Metrics& metrics() const { return metrics_; }

private:
    Type3Metrics metrics_;
    int32_t shapeOnly_ = 0;
};

class KLXTextOutput {
public:
    // Glyphs kept in the printer at most, and their bytes.
    static constexpr unsigned long kGlyphCacheCount = 5000;
    static constexpr unsigned long kGlyphCacheBytes = 4194304;
    // The printer's raster operation for glyphs: the source over the page.
    static constexpr long kTextWriteFunction = 168;

    // The device's glyph cache for the resolution: glyphs up to a quarter
    // inch on each side, enabled. The caller owns it.
    static std::unique_ptr<FontCache> makeGlyphCache(int resolution);

    // Everything is the device's and outlives this object. alphaBlend is the
    // device's answer to isSupportAlphaBlend; embeddedFonts may be null.
    KLXTextOutput(KLXPageCommand& writer, filter::clip::DeviceGState& gstate, PrinterCStatus& stateCache,
                  filter::job::GlobalVPParams& params, FontCache& glyphCache, EmbeddedFont* embeddedFonts,
                  bool alphaBlend);
    KLXTextOutput(const KLXTextOutput&) = delete;
    KLXTextOutput& operator=(const KLXTextOutput&) = delete;

    // The logical page number the glyph renderer is told; the device's
    // startPage sets it.
    void setPageNumber(int page)
    {
        pageNumber_ = page;
        textClip_.clear();
    }
    int resolution() const { return resolution_; }

    // ---- The device's text calls ----
    // Strings in the clipping render modes gather their outlines; the text
    // object's end makes them the clip.
    void drawString(GfxState* state, GString* s);
    void endTextObject(GfxState* state);
    bool clipsAtTextEnd() const { return textClip_.pending(); }
    void type3D0(GfxState*, double, double) {}
    void type3D1(GfxState*, double wx, double wy, double llx, double lly, double urx, double ury)
    {
        type3_.d1(wx, wy, llx, lly, urx, ury);
    }
    void updateRender(GfxState* state);
    // The text state is read from the graphics state at each string.
    void updateFont(GfxState*) {}
    void updateTextMat(GfxState*) {}
    void updateCharSpace(GfxState*) {}
    void updateRise(GfxState*) {}
    void updateWordSpace(GfxState*) {}
    void updateHorizScaling(GfxState*) {}
    void updateTextPos(GfxState*) {}
    void updateTextShift(GfxState*, double) {}

    // The image drawing clears the flag too.
    void clearType3ShapeOnly() { type3_.clearShapeOnly(); }
    int32_t type3ShapeOnly() const { return type3_.shapeOnly(); }
    const Type3Metrics& type3Metrics() const { return type3_.metrics(); }

    // ---- One glyph (the current one of the renderer) ----
    // Compresses the glyph into scratch and registers it under its
    // identifier; nothing is written when it does not compress.
    void DrawStringSetCache(DrawTextImage* glyph, std::span<uint8_t> scratch);
    // Places the registered glyph at the string offset (x, y).
    void DrawStringDrawCache(DrawTextImage* glyph, double x, double y);
    // Places the glyph and sends its bitmap.
    void DrawStringSendChar(DrawTextImage* glyph, double x, double y, std::span<uint8_t> scratch);

    // The scratch bytes of a string for the renderer's frame: twice the
    // frame's bytes, more than the coder's worst case.
    static uint64_t scratchBytes(const DrawTextImage& glyph);

private:
    void outputGlyph(DrawTextImage& glyph, double x, double y, std::span<uint8_t> scratch);
    // The compressed size; none when the glyph does not compress.
    std::optional<int> compress(DrawTextImage& glyph, std::span<uint8_t> scratch);
    bool placeAt(DrawTextImage& glyph, double x, double y);
    void setTextColour(const unsigned short* rgb);

    KLXPageCommand& writer_;
    filter::clip::DeviceGState& gstate_;
    filter::job::GlobalVPParams& params_;
    PrinterCStatus& stateCache_;
    FontCache& glyphCache_;
    EmbeddedFont* embeddedFonts_;
    TextObjectClip textClip_;
    CharacterClear characterClear_;
    GlyphWarnings warnings_;
    int resolution_;
    bool colour_;
    bool alphaBlend_;
    int pageNumber_ = 0;
    Type3TextState type3_;
    // The strings' scratch, kept while it is no larger than this.
    static constexpr uint64_t kKeptScratchBytes = uint64_t{1} << 20;
    std::vector<uint8_t> scratch_;
};

}  // namespace filter::pagedev

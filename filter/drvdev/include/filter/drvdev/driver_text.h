#pragma once
// DriverTextOutput: the text of the rendering-library device. Each shown string is drawn glyph by glyph through
// DrawTextImage; a glyph the device's glyph cache admits is stored once in the library's image cache under its
// identifier and then placed by identifier, any other is drawn as a 1-bit image mask each time. The device owns one
// and forwards its text calls to it.

#include <cstdint>
#include <functional>
#include <memory>

#include "filter/glyphs/draw_text_image.h"
#include "filter/glyphs/font_cache.h"
#include "filter/pagedev/text_output.h"

class GfxState;
class GString;
class EmbeddedFont;

namespace filter::job {
class GlobalVPParams;
}
namespace filter::renderdev {
class VORA;
}

namespace filter::drvdev {

class DriverGraphics;

// The raster operation of text in the library: the source over the page.
inline constexpr long kTextWriteFunction = 168;
// Identifiers the library's image cache is sized to when the library job starts.
inline constexpr uint16_t kImageCacheIdentifiers = 1000;
// Bytes after a glyph's own in every buffer handed to the library.
inline constexpr size_t kGlyphBufferSlack = 256;
// Mode argument of a glyph drawn as a mask (the mask call does not read it).
inline constexpr int16_t kGlyphMaskMode = 4;

// Draws a 1-bit mask (data, width, height, row bytes) at (x, y); the data become the library's. The library's result.
using GlyphMaskSender = std::function<uint16_t(uint8_t* data, int16_t width, int16_t height, int16_t rowBytes,
                                               int32_t x, int32_t y, int16_t mode)>;

class DriverTextOutput {
public:
    // Everything is the device's and outlives this object. glyphCache is the device's owner, read at each string, as
    // the device replaces its cache between manual-duplex passes. alphaBlend is the device's answer to
    // isSupportAlphaBlend; embeddedFonts may be null.
    DriverTextOutput(filter::renderdev::VORA& renderer, DriverGraphics& graphics, filter::job::GlobalVPParams& params,
                     const std::unique_ptr<FontCache>& glyphCache, EmbeddedFont* embeddedFonts, GlyphMaskSender mask);
    DriverTextOutput(const DriverTextOutput&) = delete;
    DriverTextOutput& operator=(const DriverTextOutput&) = delete;

    // The logical page number the glyph renderer is told; the device's startPage sets it.
    void setPageNumber(int page)
    {
        pageNumber_ = page;
        textClip_.clear();
    }

    // ---- The device's text calls ----
    // Strings in the clipping render modes gather their outlines; the text object's end makes them the clip.
    void drawString(GfxState* state, GString* s);
    void endTextObject(GfxState* state);
    void type3D0(GfxState*, double, double) {}
    void type3D1(GfxState*, double wx, double wy, double llx, double lly, double urx, double ury)
    {
        type3_.d1(wx, wy, llx, lly, urx, ury);
    }
    void updateRender(GfxState* state);

    // The image drawing clears the flag too.
    void clearType3ShapeOnly() { type3_.clearShapeOnly(); }
    int32_t type3ShapeOnly() const { return type3_.shapeOnly(); }
    const filter::pagedev::Type3Metrics& type3Metrics() const { return type3_.metrics(); }

    // ---- One glyph in the library's image cache ----
    // Stores byteCount bytes of a width x height glyph under identifier; the library only reads them. 0 on success.
    uint16_t VoraSetImageCashe(char* bytes, int16_t width, int16_t height, uint16_t byteCount, uint16_t identifier,
                               int16_t unused);
    // Draws the stored glyph at (x, y) in dots; 0 on success.
    uint16_t VoraPutmageCashe(int32_t x, int32_t y, uint16_t identifier);

private:
    // False when a glyph buffer could not be had: the rest of the string is not drawn.
    bool outputGlyph(DrawTextImage& glyph, double x, double y);
    bool registerGlyph(DrawTextImage& glyph);
    bool drawMask(DrawTextImage& glyph, int32_t x, int32_t y);

    filter::renderdev::VORA& renderer_;
    DriverGraphics& graphics_;
    filter::job::GlobalVPParams& params_;
    const std::unique_ptr<FontCache>& glyphCache_;
    EmbeddedFont* embeddedFonts_;
    GlyphMaskSender mask_;
    filter::pagedev::TextObjectClip textClip_;
    CharacterClear characterClear_;
    GlyphWarnings warnings_;
    int resolution_;
    int pageNumber_ = 0;
    filter::pagedev::Type3TextState type3_;
};

}  // namespace filter::drvdev

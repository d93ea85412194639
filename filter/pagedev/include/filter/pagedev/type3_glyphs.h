#pragma once
// Type3Glyphs: Type 3 glyphs of the page-language device kept in the printer
// glyph cache. A glyph whose procedure draws one stencil mask as a shape
// ("d1") and nothing else is drawn once for each font, code and glyph matrix,
// registered like a text glyph ("db{I"/"db{F") and afterwards placed by
// identifier ("X", "Y", "dbI"/"dbF") without running its procedure again.
// Bitmap fonts (as TeX writes them) thus cost what text costs.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class FontCache;
class GfxState;
class KLXPageCommand;
class PrinterCStatus;

namespace filter::clip {
class DeviceGState;
}

namespace filter::pagedev {

// A stencil mask drawn at the device's resolution: rows of (width + 7) / 8
// bytes, a set bit painted, its top-left corner at (x, y) in dots.
struct DrawnMask {
    std::vector<uint8_t> bits;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

class Type3Glyphs {
public:
    // Sends a mask as the device sends any stencil mask.
    using SendMask = std::function<void(GfxState*, const DrawnMask&)>;

    // Everything is the device's and outlives this object; resolution in
    // dots an inch.
    Type3Glyphs(KLXPageCommand& writer, PrinterCStatus& stateCache, filter::clip::DeviceGState& gstate,
                FontCache& cache, bool colour, int resolution, SendMask sendMask);
    Type3Glyphs(const Type3Glyphs&) = delete;
    Type3Glyphs& operator=(const Type3Glyphs&) = delete;

    // Dots from the page's top to its bottom edge, for glyph origins; the
    // device sets it at each page.
    void setPageHeight(double height) { pageHeight_ = height; }

    // The interpreter's beginType3Char, in the glyph's state (its CTM is the
    // glyph matrix at the glyph's origin): 1 when the glyph was placed from
    // the cache and its procedure is not to be run; else 0, and what the
    // procedure draws is watched until end.
    int begin(GfxState* state, unsigned code);
    void end(GfxState* state);

    // "d1" inside the watched glyph: it is a shape, painted in the colour
    // it is shown in.
    void d1() { shapeOnly_ = watching_; }
    // Whether a stencil mask of that box drawn now would become the watched
    // glyph's bitmap.
    bool wantsMask(int boxWidth, int boxHeight) const;
    // The watched glyph's bitmap; it is sent or registered at end.
    void takeMask(DrawnMask mask);
    // Anything else drawn inside the watched glyph: the glyph is not cached,
    // and a mask already taken is sent now, before what comes.
    void interrupt(GfxState* state);

private:
    // A glyph met before: in the printer under id, or drawn by its
    // procedure every time.
    struct Placed {
        bool cached = false;
        bool blank = false;  // kept, but draws nothing
        unsigned long id = 0;
        int dx = 0;  // the bitmap's corner from the origin, in dots
        int dy = 0;
    };
    // The glyph's key into keyScratch_: font identity, code and the glyph
    // matrix; false when the glyph may not be kept (another render mode, an
    // opacity, a font without an identity of its own).
    bool makeKey(GfxState* state, unsigned code);
    int originX(GfxState* state) const;
    int originY(GfxState* state) const;
    void place(GfxState* state, const Placed& glyph);
    // Registers the held mask in the printer; false when the cache, the
    // coder or the page's bound refuses it.
    bool registerMask(GfxState* state, Placed* placed);

    KLXPageCommand& writer_;
    PrinterCStatus& stateCache_;
    filter::clip::DeviceGState& gstate_;
    FontCache& cache_;
    bool colour_;
    int resolution_;
    SendMask sendMask_;
    double pageHeight_ = 0;

    std::unordered_map<std::string, Placed> glyphs_;
    // The glyph being watched.
    int depth_ = 0;
    bool watching_ = false;
    bool held_ = false;
    bool shapeOnly_ = false;
    std::string key_;
    std::string keyScratch_;
    unsigned code_ = 0;
    DrawnMask mask_;
};

}  // namespace filter::pagedev

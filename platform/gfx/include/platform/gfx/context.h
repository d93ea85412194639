#pragma once
// 2D drawing contexts: bitmaps over caller memory, PDF documents, and a
// recording context that logs every draw call. User space is y-up with the
// origin at the bottom left. The text matrix (whose translation is the text
// position) lives outside the saved graphics state, as on the platform the
// system was written for: restoreGState leaves it alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/unique_fd.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/graphics_state.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"

namespace platform::gfx {

// A font face as the drawing library knows it; made by platform/text.
class FontFace;

struct Glyph {
    uint32_t id = 0;
    Point position;  // glyph origin in text space
    friend bool operator==(const Glyph&, const Glyph&) = default;
};

// Glyphs of one font drawn at the text matrix in one colour.
struct GlyphRun {
    std::shared_ptr<const FontFace> face;
    std::string fontName;  // PostScript name, for logs
    double fontSize = 0;
    Color color;
    std::vector<Glyph> glyphs;
};

enum class FillRule { NonZero, EvenOdd };

// A paint other than the flat fill or stroke colour: a linear gradient from
// p0 to p1, a radial one from the circle (p0, r0) to (p1, r1), both from c0
// to c1 and extended beyond their ends; or an image repeated as tiles, one
// tile filling tileRect and the next ones beside it.
struct Paint {
    enum class Kind { Linear, Radial, Tiles };
    Kind kind = Kind::Linear;
    Point p0;
    Point p1;
    double r0 = 0;
    double r1 = 0;
    Color c0;
    Color c1;
    std::shared_ptr<const Image> tile;
    Rect tileRect;
};

// One drawing operation, as the recording context logs it.
struct DrawOp {
    enum class Kind { FillRect, StrokeRect, ClearRect, FillPath, StrokePath, DrawImage, ShowGlyphs };
    Kind kind = Kind::FillRect;
    Rect rect;  // rectangle operations and the image's destination
    Path path;
    FillRule fillRule = FillRule::NonZero;
    std::shared_ptr<const Image> image;
    GlyphRun glyphs;
    std::shared_ptr<const Paint> paint;  // none: the state's colour
};

struct DrawCall {
    DrawOp op;
    GState state;
    AffineTransform textMatrix;
};

class Backend;

class Context {
public:
    // A bitmap over caller memory (kept by the caller, rows bytesPerRow
    // apart, top row first). nullptr for a bad size or no memory.
    static std::unique_ptr<Context> createBitmap(void* pixels, int width, int height, size_t bytesPerRow,
                                                 PixelLayout layout);
    // A PDF document written to path; pages are begun with beginPage.
    // nullptr when the file cannot be created.
    static std::unique_ptr<Context> createPDF(const std::string& path, const Rect& mediaBox);
    // The same on a file the caller opened for writing (made safely in a
    // shared folder); the context owns and closes it. nullptr for an
    // invalid descriptor or a bad box.
    static std::unique_ptr<Context> createPDF(platform::base::UniqueFd file, const Rect& mediaBox);
    // A context that draws nothing and logs every draw call.
    static std::unique_ptr<Context> createRecording();

    // Contexts are made by the functions above.
    explicit Context(std::unique_ptr<Backend> backend);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Graphics state. A restore without a matching save is ignored.
    void saveGState();
    void restoreGState();
    size_t savedStateDepth() const { return stack_.size(); }
    const GState& state() const { return state_; }

    const AffineTransform& ctm() const { return state_.ctm; }
    // m is applied before the current transformation.
    void concatCTM(const AffineTransform& m);
    void translateCTM(double tx, double ty);
    void rotateCTM(double radians);
    void scaleCTM(double sx, double sy);

    void setFillColor(const Color& c) { state_.fillColor = c; }
    void setStrokeColor(const Color& c) { state_.strokeColor = c; }
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode) { state_.blendMode = mode; }
    void clearSoftMask() { state_.softMask.reset(); }

    // Transparency layers. Until the matching end, drawing goes into a fresh
    // transparent layer with alpha 1, the Normal blend mode and no soft mask;
    // the end puts the state of the begin back and composites the layer
    // under its clip, alpha, blend mode and soft mask. A restore inside a
    // layer never reaches past its begin; an end without a begin is ignored.
    // In a knockout layer each drawing replaces what the layer holds where
    // it paints (GState::knockout).
    void beginTransparencyLayer(bool knockout = false);
    void endTransparencyLayer();
    // A layer whose drawing becomes a soft mask instead: endSoftMask puts the
    // state of the begin back and sets, as its soft mask, the layer's alpha
    // or the luminosity of the layer over the opaque backdrop colour, each
    // value mapped through transfer when one is given.
    void beginSoftMask();
    void endSoftMask(SoftMaskKind kind, const Color& backdrop, const MaskTransfer* transfer = nullptr);
    // Layers and soft masks begun and not yet ended.
    size_t openLayers() const { return layers_.size(); }
    void setLineWidth(double width) { state_.lineWidth = width; }
    // Dashes for later strokes; lengths that are negative or not finite, or
    // that add up to nothing, give a solid line.
    void setLineDash(const double* lengths, size_t count, double phase);
    void setLineCap(LineCap cap) { state_.lineCap = cap; }
    void setLineJoin(LineJoin join) { state_.lineJoin = join; }
    // Limits that are not finite or below 1 are ignored.
    void setMiterLimit(double limit);
    void clipToRect(const Rect& r);
    // Intersects the clip with the inside of a path; an empty path clips
    // everything away. A saved state shares the path instead of copying it.
    void clipToPath(const Path& p, FillRule rule = FillRule::NonZero);
    // The same with a path the caller made shared, whose memory it may
    // keep with the path for as long as a state holds the clip.
    void clipToPath(std::shared_ptr<const Path> p, FillRule rule = FillRule::NonZero);
    void setShouldAntialias(bool on) { state_.shouldAntialias = on; }
    void setAllowsAntialiasing(bool on) { state_.allowsAntialiasing = on; }
    void setShouldSmoothFonts(bool on) { state_.shouldSmoothFonts = on; }
    void setAllowsFontSmoothing(bool on) { state_.allowsFontSmoothing = on; }
    void setInterpolationQuality(InterpolationQuality q) { state_.interpolation = q; }

    // Text matrix and position (the matrix's translation).
    const AffineTransform& textMatrix() const { return textMatrix_; }
    void setTextMatrix(const AffineTransform& m) { textMatrix_ = m; }
    Point textPosition() const { return {textMatrix_.tx, textMatrix_.ty}; }
    void setTextPosition(double x, double y);

    // Drawing with the current state.
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void clearRect(const Rect& r);
    void fillPath(const Path& p, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& p);
    // The same with a gradient or tiles instead of the state's colour.
    void fillPath(const Path& p, const Paint& paint, FillRule rule = FillRule::NonZero);
    void strokePath(const Path& p, const Paint& paint);
    // The image scaled into r, its top row at the top of r.
    void drawImage(const Rect& r, std::shared_ptr<const Image> image);
    // Glyph positions are in text space, mapped by the text matrix, then the CTM.
    void showGlyphs(const GlyphRun& run);

    // Pages of a PDF context (a bitmap context ignores them). beginPage
    // starts a page of the given media box, or of the document's box, with a
    // fresh graphics state; drawing outside a page is ignored.
    void beginPage(const Rect* mediaBox = nullptr);
    void endPage();
    // Finishes a PDF document; 0, or -1 when it could not be written.
    int close();

    // Bitmap contexts: from now on every drawing operation sets the flags of
    // the rows it may change (a bound, never short), for owners that clear
    // or convert only what was drawn on. Other contexts ignore it.
    void trackDrawnRows();
    // One flag a row, top row first, non-zero for a row drawn on since
    // tracking began; the owner resets the flags it has dealt with. Empty
    // without tracking.
    std::span<uint8_t> drawnRows();

    // The draw calls of a recording context; nullptr for the others.
    const std::vector<DrawCall>* recordedCalls() const;

private:
    void draw(DrawOp op);
    void beginLayer(bool mask);
    // Pops the state saved by the innermost layer; false without one of this kind.
    bool endLayer(bool mask);
    // Pages begin and end outside every layer.
    void endOpenLayers();

    struct Layer {
        size_t depth;  // stack_ size just after its save
        bool mask;
    };
    // A saved state keeps its clips' count only: until its restore the
    // current clips only grow, so the first ones are its own.
    struct Saved {
        GState state;  // without clips
        size_t clips = 0;
    };
    void pushState();
    void popState();

    std::unique_ptr<Backend> backend_;
    GState state_;
    std::vector<Saved> stack_;
    AffineTransform textMatrix_;
    std::vector<Layer> layers_;
};

}  // namespace platform::gfx

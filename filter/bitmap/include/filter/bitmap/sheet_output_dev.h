#pragma once
// SheetOutputDev: the output device that draws interpreted pages into a
// sheet bitmap through a platform/gfx context (print mode 4), with
// anti-aliasing off for every operation.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "filter/interp/gfx_color.h"
#include "filter/interp/output_dev.h"
#include "filter/job/job_memory.h"

class DrawTextImage;
class EmbeddedFont;
class GfxFont;
struct GlyphWarnings;

namespace platform::gfx {
class Context;
class Path;
enum class FillRule;
}  // namespace platform::gfx

namespace filter::bitmap {

class SheetOutputDev final : public OutputDev {
public:
    // ctx is borrowed and outlives the device; the caller sets its
    // transformation (page space at 72 units an inch, y up) and clip before
    // a page starts. shouldStop, when given, is asked between operations
    // (the job's cancel and the relay's error state); once it answers true
    // nothing more is drawn on this device. embeddedFonts, borrowed, holds
    // the document's font programs; without it text is drawn with installed
    // fonts of the same names (or their aliases) only. memory, borrowed,
    // is the job's budget that image buffers are held against; without it
    // they are held against none.
    explicit SheetOutputDev(platform::gfx::Context& ctx, std::function<bool()> shouldStop = {},
                            EmbeddedFont* embeddedFonts = nullptr, filter::job::JobMemory* memory = nullptr);
    ~SheetOutputDev() override;

    int upsideDown() override { return 0; }
    int useDrawChar() override { return 0; }
    int interpretType3Chars() override { return 1; }
    // Forms and soft-mask groups draw within their BBox, as a renderer
    // draws them.
    int useFormBBoxClip() override { return 1; }
    // Soft-masked images come as the mask, then the image it masks.
    int isSupportAlphaBlend() override { return 1; }

    // startPage saves the context's state; endPage restores every state
    // saved since, so the caller's state is balanced whatever the content did.
    void startPage(int pageNum, GfxState* state) override;
    void endPage(GfxState* state) override;
    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;

    // Blend modes map onto the drawing library's. A transparency group is
    // drawn into a layer of its own (isolated) and composited with the fill
    // opacity, blend mode and soft mask in force where it is painted; inside
    // it these start afresh. In a knockout group's layer each object
    // replaces what it paints over.
    void updateBlendMode(GfxState* state) override;
    void beginTransparencyGroup(GfxState* state) override;
    void beginKnockoutGroup(GfxState* state) override;
    void endTransparencyGroup(GfxState* state) override;
    int beginSoftMask(GfxState* state) override;
    void endSoftMask(GfxState* state, int alpha, const GfxRGB& backdrop, const unsigned char* transfer) override;
    void clearSoftMask(GfxState* state) override;

    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    void clipToStrokePath(GfxState* state) override;

    // Glyph outlines of the glyph layer, filled, stroked or collected as a
    // clip by the text rendering mode.
    void drawString(GfxState* state, GString* s) override;

    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                       int inlineImg) override;
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind) override;

    // True once shouldStop answered true.
    bool stopped() const { return stopped_; }
    // States saved on the context by this device and not yet restored,
    // layers included.
    size_t openSaves() const { return frames_.size(); }

private:
    // Polls shouldStop; false when drawing must not go on.
    bool mayDraw();
    // Polls shouldStop; true once it answered true.
    bool askStop();
    // Whether an image's buffers of bytes fit in the job's budget now; the
    // hold keeps them there while the image is drawn.
    bool holdImage(uint64_t bytes, filter::job::JobMemory::Hold* hold);
    // Whether a layer as large as the page's clip on the sheet fits in the
    // job's budget now; its hold is kept with the layer's frame.
    bool holdLayer(const char* what);
    void beginGroup(GfxState* state, bool knockout);
    void fillPath(GfxState* state, bool evenOdd);
    void clipPath(GfxState* state, bool evenOdd);
    // Clips to a path whose memory is held on the job's budget for as long
    // as a state keeps the clip; past the budget, clips everything away.
    void clipTo(platform::gfx::Path path, platform::gfx::FillRule rule);
    // Keeps the soft mask's samples as alpha for the image that follows.
    void readSoftMask(PDFStream* str, int width, int height, GfxImageColorMap* colorMap);
    // Multiplies the kept mask into the image's premultiplied pixels and
    // drops it.
    void applySoftMask(std::vector<uint8_t>& rgba, int width, int height);
    // Fills the string's glyphs as glyph runs; false when a glyph's font
    // cannot be drawn that way (nothing is drawn then).
    bool fillGlyphRuns(GfxState* state, GfxFont* font, GString* s, DrawTextImage& glyph);
    // The outlines of the clipping text shown so far, as one clip.
    void applyTextClip();

    platform::gfx::Context& ctx_;
    std::function<bool()> shouldStop_;
    bool stopped_ = false;
    bool inPage_ = false;
    // What the device opened on the context, innermost last: a saved state,
    // a group's layer (with the state saved around it), a group drawn
    // without its layer (the layer did not fit: only the state is saved) or
    // a soft mask's layer.
    enum class Frame { Save, Group, FlatGroup, Mask };
    std::vector<Frame> frames_;
    // The memory held for each open Group and Mask frame, innermost last.
    std::vector<filter::job::JobMemory::Hold> layerHolds_;
    // Opacities and blend mode of the state where each open group is painted.
    struct GroupState {
        double fillOpacity;
        double strokeOpacity;
        GfxBlendMode blendMode;
    };
    std::vector<GroupState> groups_;
    int page_ = 0;
    // The page's box in the interpreter's device space, as the page began:
    // x and y least, then greatest.
    std::array<double, 4> pageBox_{};
    // The sheet pixels a layer of this page may take, as the page began.
    double layerPixels_ = 0;
    EmbeddedFont* embeddedFonts_;
    filter::job::JobMemory* memory_;
    std::unique_ptr<GlyphWarnings> warnings_;
    // Outlines of clipping text not yet applied (page space), or none.
    std::unique_ptr<platform::gfx::Path> textClip_;
    bool textWalk_ = false;
    std::vector<uint8_t> softMask_;
    int softMaskWidth_ = 0;
    int softMaskHeight_ = 0;
};

}  // namespace filter::bitmap

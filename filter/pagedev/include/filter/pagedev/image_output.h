#pragma once
// KLXImageOutput: the images of the page-language device. The device owns
// one and forwards drawImage and drawImageMask to it; it decides for each
// image whether the printer scales the samples or they are first drawn into
// a bitmap of their box, converts them to what the printer takes, sets the
// raster operation and colour keys through the state cache, clips rotated
// images to their outline and sends them with the image commands.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "filter/pagedev/image_geometry.h"
#include "filter/pagedev/image_support.h"
#include "platform/gfx/color_match.h"

class Clip;
namespace codec {
struct HuffmanTable;
}
class GfxImageColorMap;
class GfxState;
class KLXPageCommand;
class Object;
class PDFStream;
class PrinterCStatus;
namespace filter::clip {
class DeviceGState;
}
namespace filter::job {
class GlobalVPParams;
}

namespace filter::pagedev {

struct DrawnMask;
class Type3Glyphs;

// What the device knows of the current page.
struct ImagePage {
    double pageWidth = 0;  // dots
    double pageHeight = 0;
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    double defaultInverseCTM[6] = {1, 0, 0, 1, 0, 0};
    bool grayConversion = false;  // colour samples go as gray
};

class KLXImageOutput {
public:
    // Every reference is the device's and outlives this object, as does
    // huffman, its code table of colour images.
    KLXImageOutput(KLXPageCommand& command, filter::clip::DeviceGState& gstate, Clip& clip, PrinterCStatus& stateCache,
                   filter::job::GlobalVPParams& params, const codec::HuffmanTable* huffman);
    KLXImageOutput(const KLXImageOutput&) = delete;
    KLXImageOutput& operator=(const KLXImageOutput&) = delete;

    void setPage(const ImagePage& page) { page_ = page; }
    const ImagePage& page() const { return page_; }
    void setPhotoCorrection(const PhotoCorrection& hooks) { photo_ = hooks; }
    // The space image samples are drawn from (the device's colorSpace);
    // nullopt, or a space that is not RGB, draws them as device RGB.
    void setColorSpace(const std::optional<platform::gfx::ColorSpace>& space);

    // The interpreter's calls, as the device receives them. The CTM of
    // state is the same when they return, whatever happened. The device
    // clears its type3ShapeOnly after each drawImage.
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind);
    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert, int inlineImg);
    // Reads a 1-bit mask of byteCount bytes and sends it at (x, y) with
    // destination size (dw, dh), its box's top-left corner. Upright masks go
    // as their own samples, which the printer scales, when that is no more
    // than the part of the box on the page costs as a raster (an inline one
    // when it is less); any other mask is drawn at the job's resolution, only
    // its part on the page, and sent coded when that is shorter. A mask off
    // the page sends nothing. Inside a Type 3 glyph the device watches, the
    // drawn mask goes to the glyph instead.
    void doImageMaskKLXPage(GfxState* state, int invert, int inlineImg, PDFStream* str, int width, int height,
                            long byteCount, int dw, int dh, int x, int y);
    // Sends 1-bit rows of (width + 7) / 8 bytes (a set bit painted) at (x, y)
    // with destination size (dw, dh), in the stencil's raster operation and
    // the fill colour; nothing when the page's output bound refuses it.
    void sendStencil(GfxState* state, const uint8_t* bits, int width, int height, int dw, int dh, int x, int y);
    // A mask drawn at the job's resolution, at its own size.
    void sendDrawnMask(GfxState* state, const DrawnMask& mask);
    // The device's Type 3 glyphs, which take the mask of a glyph they watch;
    // none by default.
    void setType3Glyphs(Type3Glyphs* glyphs) { type3_ = glyphs; }
    // Fills the state's path as the device fills paths; with it, a mask
    // enlarged many times goes as the outline of its painted samples.
    void setOutlineFill(std::function<void(GfxState*)> fill) { fillOutline_ = std::move(fill); }
    // Clips a rotated image to its corners; 1 when a clip was pushed in the
    // printer (the caller pops it after the image), else 0.
    int32_t rotateImageClip(GfxState* state, int width, int height, const PagePoint corners[4]);

    // The image being drawn.
    int32_t imageKind = 0;
    int32_t directImage = 0;
    int32_t reducedImage = 0;
    int32_t userSpaceImage = 0;
    int32_t rotatedImage = 0;
    double imageX = 0;
    double imageY = 0;
    // The last kind-5 soft mask, one byte a sample; freed by the next kind 6.
    std::vector<uint8_t> softMask;

private:
    struct Samples;
    void chooseRasterOperation(GfxState* state, GfxImageColorMap* colorMap, const int* maskColors, int kind);
    bool readSamples(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, const int* maskColors, int kind,
                     Samples& out);
    void smooth(Samples& samples, const _ctmInfo& info, int kind);
    void correctPhoto(Samples& samples, int kind);
    static void widenOrNarrow(Samples& samples, int bytes);

    KLXPageCommand& command_;
    filter::clip::DeviceGState& gstate_;
    Clip& clip_;
    PrinterCStatus& stateCache_;
    filter::job::GlobalVPParams& params_;
    const codec::HuffmanTable* huffman_;
    ImagePage page_;
    PhotoCorrection photo_;
    std::optional<platform::gfx::RGBMatcher> matcher_;
    Type3Glyphs* type3_ = nullptr;
    std::function<void(GfxState*)> fillOutline_;
};

}  // namespace filter::pagedev

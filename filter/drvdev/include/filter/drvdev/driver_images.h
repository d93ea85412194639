#pragma once
// DriverImages: the images of the rendering-library device. Samples are placed, converted and rendered with the
// page-language device's geometry and drawing, then handed to the library as image records whose buffers it takes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "filter/pagedev/image_geometry.h"
#include "filter/pagedev/image_support.h"

class GfxImageColorMap;
class GfxState;
class Object;
class PageCommand;
class PDFStream;

namespace filter::job {
class GlobalVPParams;
}
namespace filter::renderdev {
class VORA;
class IMMDCStatus;
}  // namespace filter::renderdev

namespace filter::drvdev {

class DriverGraphics;

// The library's pixel formats of an image record.
inline constexpr uint8_t kDepthBit = 1;
inline constexpr uint8_t kDepthIndex4 = 4;
inline constexpr uint8_t kDepthIndex8 = 8;
inline constexpr uint8_t kDepthRGB = 24;         // R, G, B, X words
inline constexpr uint8_t kDepthRGBAlpha = 124;   // R, G, B, alpha words
inline constexpr uint8_t kDepthGrayAlpha = 254;  // gray, alpha
inline constexpr uint8_t kDepthGray = 255;       // gray bytes, 0 black

// The library's alpha tables: 0 the fill table, any other value the image table.
inline constexpr uint16_t kAlphaTableFill = 0;
inline constexpr uint16_t kAlphaTableImage = 1;

// The angle's pi of this device (the page-language device's is finer).
inline constexpr double kDriverRotatePi = 3.14159;

// Who builds an image record; each has its own row layout and depth code.
enum class ImageSender {
    Colour,       // VoraDoImage
    Gray,         // VoraDoImageMono
    MarkColour,   // doImageVORACommand
    MarkGray,     // doImageVORAMonoCommand
    IndexColour,  // doImageVORAIndexColorCommand
    Mask,         // VoraDoImageMask
    PutMask       // VoraPutImageMask
};

struct ImageRecordShape {
    int32_t rowBytes = 0;
    uint8_t depth = 0;
    // Bytes of the whole buffer, rowBytes x height.
    uint64_t bytes = 0;
};

// Row bytes and depth code of a w x h record. alpha: a soft mask is held (or the mark's alpha argument is not 0).
// bits: sample bits of an index image. rowBytes: what VoraPutImageMask was given. nullopt for sizes not above 0 or
// a buffer over the image cap.
std::optional<ImageRecordShape> imageRecordShape(ImageSender sender, int64_t w, int64_t h, bool alpha = false,
                                                 int bits = 1, int64_t rowBytes = 0);

// A buffer from allocMem that becomes the library's when handed over (the library frees it with free).
struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using LibraryBuffer = std::unique_ptr<uint8_t, FreeDeleter>;
// null (after allocMem's "ERROR:" line) when it cannot be had; zero-filled.
LibraryBuffer allocLibraryBuffer(uint64_t bytes);

// Samples of srcBytes a pixel (3: R, G, B; 4: R, G, B, alpha) in the library's layout of outBytes a pixel: 4 gives
// R, G, B, X words (g, g, g when gray), 2 gray and alpha, 1 gray. The alpha byte is the sample's when keepAlpha, else
// 255.
void toLibraryPixels(const uint8_t* src, size_t pixels, int srcBytes, uint8_t* out, int outBytes, bool gray,
                     bool keepAlpha);

class DriverImages {
public:
    // Every reference is the device's and outlives this object.
    DriverImages(filter::renderdev::VORA& renderer, PageCommand& writer, filter::job::GlobalVPParams& params,
                 DriverGraphics& graphics);
    DriverImages(const DriverImages&) = delete;
    DriverImages& operator=(const DriverImages&) = delete;

    // The interpreter's calls; the CTM of state is the same when they return.
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind);
    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert, int inlineImg);

    // ---- Senders: data (from allocLibraryBuffer) is the library's from the call on, whatever happens ----
    uint16_t VoraDoImage(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y);
    uint16_t VoraDoImageMono(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y);
    uint16_t doImageVORACommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, int alpha);
    uint16_t doImageVORAMonoCommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, int alpha);
    uint16_t doImageVORAIndexColorCommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, int bits);
    // palette: n entries of R, G, B, X with n = 2 (1 bit), 16 (2 or 4 bits) or 256 (8 bits); other depths send
    // nothing.
    void ImmdsendPalette(const uint8_t* palette, int bits);
    // Rows of rowBytes bytes; rows shorter than (w + 7) / 8 are widened so the library never reads past them.
    uint16_t VoraPutImageMask(LibraryBuffer data, int16_t w, int16_t h, int16_t rowBytes, int x, int y, int16_t mode);
    void VoraDoImageMask(GfxState* state, int invert, int inlineImg, PDFStream* str, int width, int height,
                         long byteCount, int dw, int dh, int x, int y);
    // 0 when the kept two-colour table equals the chosen one, else copies it and gives 1.
    int VoraCheckIndexTable(int invert);
    // White, then the fill colour as R, G, B, 0xFF.
    void VoraSetColorTable(GfxState* state, uint8_t table[8]);
    // 1 when a clip was pushed in the library (the caller pops it after the image), else 0.
    int32_t rotateImageClip(GfxState* state, int width, int height, const filter::pagedev::PagePoint corners[4]);
    float getRotateAngle(GfxState* state) const;

    // ---- The image being drawn ----
    int32_t imageKind = 0;
    int32_t directImage = 0;
    int32_t reducedImage = 0;
    int32_t userSpaceImage = 0;
    int32_t rotatedImage = 0;
    double imageX = 0;
    double imageY = 0;
    int32_t type3ShapeOnly = 0;
    // The device's settings.
    int32_t printerIntersect = 1;
    int32_t grayConversion = 0;
    double defaultInverseCTM[6] = {1, 0, 0, 1, 0, 0};
    filter::pagedev::PhotoCorrection photo;
    // The last kind-5 soft mask, one byte a sample; freed by the next kind 6.
    std::vector<uint8_t> softMask;
    uint8_t indexTable[8] = {};

private:
    struct Samples;
    // Three-byte samples as R, G, B, 255.
    static void widenSamples(Samples& samples);
    bool colourPage() const;
    bool s04() const;
    bool oldLibrary() const;
    bool grayMode() const;
    uint64_t job() const;
    filter::renderdev::IMMDCStatus* cache() const;
    // Raster operation and colour key; true when the image is keyed.
    bool chooseRasterOperation(GfxState* state, GfxImageColorMap* colorMap, const int* mc, int kind);
    bool readSamples(PDFStream* str, int width, int height, GfxImageColorMap* colorMap, const int* mc, int kind,
                     Samples& out);
    uint16_t put(ImageSender sender, LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, bool alpha,
                 int bits = 1);
    void screenKind1(uint8_t* data, int w, int h, int bytes, double opacity, int x0, int y0);

    filter::renderdev::VORA& renderer_;
    PageCommand& writer_;
    filter::job::GlobalVPParams& params_;
    DriverGraphics& graphics_;
};

}  // namespace filter::drvdev

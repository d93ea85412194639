// The rendering-library device's image records and senders, stencil masks, palettes and the clip of rotated images.

#include "filter/drvdev/driver_images.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "filter/core/gmem.h"
#include "filter/drvdev/driver_graphics.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/image_render.h"
#include "filter/pagedev/image_support.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_results.h"
#include "platform/base/saturate.h"

namespace filter::drvdev {

using filter::pagedev::kImageByteCap;
using platform::base::truncSaturated;

namespace {

// The two-colour tables of an index image: white on black, and black on white.
constexpr uint8_t COLOR_TABLE_NORMAL[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF};
constexpr uint8_t COLOR_TABLE_INVERT[8] = {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

constexpr uint16_t kStorageOnce = 1;

// The answer of a call that handed data over; the data come back here to be
// freed when the library did not keep them.
uint16_t keptUnlessRefused(uint8_t* data, uint16_t result)
{
    if (filter::renderdev::voraLeftWithCaller(result)) {
        std::free(data);
    }
    return result;
}

// Gives nothing when the product leaves the int64 range. imageRecordShape needs this: a colour row
// of 4 x INT32_MAX bytes times INT32_MAX rows comes close to 2^64 and would overflow before the
// cap could be tested.
std::optional<int64_t> checkedMul(int64_t a, int64_t b)
{
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) {
        return std::nullopt;
    }
    return r;
}

}  // namespace

// Gives depth, row length and total size for a sender, so that the code allocating a buffer and
// the code describing it to the library reckon alike. A mask of 13 x 10 pixels has rows of (13 +
// 7) / 8 = 2 bytes and 20 bytes in total. An empty side or a size beyond the limits gives nothing.
std::optional<ImageRecordShape> imageRecordShape(ImageSender sender, int64_t w, int64_t h, bool alpha, int bits,
                                                 int64_t rowBytes)
{
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) {
        return std::nullopt;
    }
    ImageRecordShape shape;
    int64_t row = 0;
    switch (sender) {
    case ImageSender::Colour:
    case ImageSender::MarkColour:
        // R, G, B, X words: the library reads 4 x width bytes a row.
        row = 4 * w;
        shape.depth = alpha ? kDepthRGBAlpha : kDepthRGB;
        break;
    case ImageSender::Gray:
    case ImageSender::MarkGray:
        row = alpha ? 2 * w : w;
        shape.depth = alpha ? kDepthGrayAlpha : kDepthGray;
        break;
    case ImageSender::IndexColour:
        shape.depth = bits == 1 ? kDepthBit : bits == 8 ? kDepthIndex8 : kDepthIndex4;
        // Rows hold every index at the depth's own width.
        row = (w * (shape.depth == kDepthBit ? 1 : shape.depth) + 7) / 8;
        break;
    case ImageSender::Mask:
        row = (w + 7) / 8;
        shape.depth = kDepthBit;
        break;
    case ImageSender::PutMask:
        // The caller's row length is kept when it is long enough, else the least one is used: for
        // w = 20 the least is 3 bytes, so rowBytes 4 gives 4 and rowBytes 2 gives 3.
        row = std::max<int64_t>(rowBytes, (w + 7) / 8);
        shape.depth = kDepthBit;
        break;
    }
    const auto bytes = checkedMul(row, h);
    // Both limits matter: the row must fit the int32 field it is cast to below, and the total must
    // stay under the cap that allocLibraryBuffer applies too.
    if (row > INT32_MAX || !bytes || uint64_t(*bytes) > kImageByteCap) {
        return std::nullopt;
    }
    shape.rowBytes = static_cast<int32_t>(row);
    shape.bytes = uint64_t(*bytes);
    return shape;
}

// Returns a zeroed buffer, or null for zero bytes, a size over the cap or a failed allocation. The
// zeroes count: a mask whose stream ends early and a widened mask row leave their last bytes
// unwritten.
LibraryBuffer allocLibraryBuffer(uint64_t bytes)
{
    if (bytes == 0 || bytes > kImageByteCap) {
        return nullptr;
    }
    LibraryBuffer buffer(static_cast<uint8_t*>(allocMem(static_cast<long>(bytes))));
    if (buffer) {
        std::memset(buffer.get(), 0, bytes);
    }
    return buffer;
}

DriverImages::DriverImages(filter::renderdev::VORA& renderer, PageCommand& writer, filter::job::GlobalVPParams& params,
                           DriverGraphics& graphics)
    : renderer_(renderer), writer_(writer), params_(params), graphics_(graphics)
{
    std::copy_n(COLOR_TABLE_NORMAL, 8, indexTable);
}

bool DriverImages::colourPage() const
{
    return params_.iscurPageColor() != 0;
}

bool DriverImages::s04() const
{
    return params_.isDependKLXPAGES04() != 0;
}

// Chooses the record type: when this holds, gray images and masks go out as DSMImage, whose row
// length is cast to int16, and otherwise as VORAImage. One failing condition is enough for the
// VORAImage form.
bool DriverImages::oldLibrary() const
{
    return params_.isDependHostbase() != 0 && params_.isDependColor() == 0 && !s04() && !renderer_.isUnified();
}

bool DriverImages::grayMode() const
{
    return graphics_.deviceGState().IsSupportMonoGrayMode();
}

uint64_t DriverImages::job() const
{
    return graphics_.jobHandle();
}

filter::renderdev::IMMDCStatus* DriverImages::cache() const
{
    return graphics_.stateCache();
}

float DriverImages::getRotateAngle(GfxState* state) const
{
    return filter::pagedev::getRotateAngle(state->getCTM(), kDriverRotatePi);
}

// The common end of the image senders. It takes the buffer over, checks the record, then gives the
// raw pointer to the library; keptUnlessRefused frees it if the answer says it was left with the
// caller. The buffer must hold the bytes imageRecordShape gives for the same arguments, since its
// real length is not known here.
uint16_t DriverImages::put(ImageSender sender, LibraryBuffer data, int w, int h, int dw, int dh, int x, int y,
                           bool alpha, int bits)
{
    const auto shape = imageRecordShape(sender, w, h, alpha, bits);
    const bool blending = graphics_.deviceGState().alphaBlend != 0;
    // A record the library would refuse is not sent, and its buffer is freed here.
    if (!data || !shape || ((shape->depth == kDepthRGBAlpha || shape->depth == kDepthGrayAlpha) && !blending) ||
        (shape->depth == kDepthGray && colourPage())) {
        return vora::kVoraBadArgument;
    }
    const bool gray = sender == ImageSender::Gray || sender == ImageSender::MarkGray;
    if (gray && oldLibrary()) {
        // A DSMImage row must fit int16: 20000 gray and alpha pairs make 40000 bytes, which the
        // cast would turn into -25536.
        if (shape->rowBytes > INT16_MAX) {
            return vora::kVoraBadArgument;
        }
        vora::DSMImage record{data.release(), w, h, static_cast<int16_t>(shape->rowBytes), shape->depth};
        return keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImage(&record, x, y, dw, dh, job()));
    }
    vora::VORAImage record{data.release(), w, h, shape->rowBytes, shape->depth};
    return keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImage(&record, x, y, dw, dh, job()));
}

uint16_t DriverImages::VoraDoImage(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y)
{
    return put(ImageSender::Colour, std::move(data), w, h, dw, dh, x, y, !softMask.empty());
}

uint16_t DriverImages::VoraDoImageMono(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y)
{
    return put(ImageSender::Gray, std::move(data), w, h, dw, dh, x, y, !softMask.empty());
}

uint16_t DriverImages::doImageVORACommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, int alpha)
{
    return put(ImageSender::MarkColour, std::move(data), w, h, dw, dh, x, y, alpha != 0);
}

uint16_t DriverImages::doImageVORAMonoCommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y, int alpha)
{
    return put(ImageSender::MarkGray, std::move(data), w, h, dw, dh, x, y, alpha != 0);
}

uint16_t DriverImages::doImageVORAIndexColorCommand(LibraryBuffer data, int w, int h, int dw, int dh, int x, int y,
                                                    int bits)
{
    return put(ImageSender::IndexColour, std::move(data), w, h, dw, dh, x, y, false, bits);
}

// Sends the palette that index records rely on, so it goes before them. The caller's palette must
// hold the full count of entries for its bits, 2, 16 or 256, because that many are copied whatever
// the image uses; 2-bit data therefore needs 16. Other bit counts send nothing.
void DriverImages::ImmdsendPalette(const uint8_t* palette, int bits)
{
    int16_t n = 0;
    switch (bits) {
    case 1:
        n = 2;
        break;
    case 2:
    case 4:
        n = 16;
        break;
    case 8:
        n = 256;
        break;
    default:
        return;
    }
    std::vector<vora::VORAColor> table(static_cast<size_t>(n));
    std::memcpy(table.data(), palette, table.size() * sizeof(vora::VORAColor));
    uint32_t key = 0;
    renderer_.VORA_SetImageTable(n, table.data(), &key, job());
}

// Sends a mask that is already in memory, without scaling. With w = 20 and rowBytes = 2 the shape
// asks for 3 bytes a row, so the rows move to a wider buffer and pixels 16 to 19 stay clear.
uint16_t DriverImages::VoraPutImageMask(LibraryBuffer data, int16_t w, int16_t h, int16_t rowBytes, int x, int y,
                                        int16_t /*mode*/)
{
    const auto shape = imageRecordShape(ImageSender::PutMask, w, h, false, 1, rowBytes);
    if (!data || !shape || rowBytes <= 0) {
        return vora::kVoraBadArgument;
    }
    if (shape->rowBytes > rowBytes) {
        // The library reads (w + 7) / 8 bytes a row: short rows are widened, their last bits clear.
        LibraryBuffer wide = allocLibraryBuffer(shape->bytes);
        if (!wide) {
            return vora::kVoraBadArgument;
        }
        for (int row = 0; row < h; ++row) {
            std::memcpy(wide.get() + size_t(row) * size_t(shape->rowBytes), data.get() + size_t(row) * size_t(rowBytes),
                        size_t(rowBytes));
        }
        data = std::move(wide);
    }
    if (oldLibrary()) {
        vora::DSMImage record{data.release(), w, h, static_cast<int16_t>(shape->rowBytes), kDepthBit};
        return keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImageMask(&record, x, y, kStorageOnce, job()));
    }
    vora::VORAImage record{data.release(), w, h, shape->rowBytes, kDepthBit};
    return keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImageMask(&record, x, y, kStorageOnce, job()));
}

// Finds where the current matrix puts the mask and leaves reading and sending to VoraDoImageMask.
// The matrix has y running up and the library has it running down, hence the subtractions from the
// page height.
void DriverImages::drawImageMask(GfxState* state, Object* /*ref*/, PDFStream* str, int width, int height, int invert,
                                 int inlineImg)
{
    graphics_.sendCurrentGState(state);
    if (auto* c = cache()) {
        c->WriteFunction(state, 5, 4, 0xB8);
    }
    _ctmInfo info;
    filter::pagedev::getCTMInfo(state->getCTM(), &info);
    const float angle = getRotateAngle(state);
    int32_t x = 0;
    int32_t y = 0;
    // A rotated mask is placed by the left and top of its bounding box. With pageHeight 800,
    // boxHeight 100 and minY 50, y is 800 - 100 - 50 = 650.
    if (angle != 0) {
        x = info.minX;
        y = truncSaturated(graphics_.pageHeight - info.boxHeight - info.minY);
    } else {
        const double* m = state->getCTM();
        // The upper edge is m[3] + m[5], or m[5] when the image is flipped. The matrix [200 0 0
        // 100 30 50] on a page 800 high gives top = 150, x = 30 and y = 800 - 150 = 650.
        const double top = m[3] >= 0 ? m[3] + m[5] : m[5];
        x = truncSaturated(m[2] + m[4] + 0.5);
        y = truncSaturated(double(truncSaturated(graphics_.pageHeight)) - truncSaturated(top + 0.5));
    }
    const auto shape = imageRecordShape(ImageSender::Mask, width, height);
    const long bytes = shape ? long(shape->bytes) : 0;
    VoraDoImageMask(state, invert, inlineImg, str, width, height, bytes, info.pixelWidth, info.pixelHeight, x, y);
}

// Reads a 1-bit mask from the stream, then either sends it as read or first draws it through the
// matrix into the part of its box that meets the sheet. A mask drawn here has its position and
// both its sizes replaced by those of that window.
void DriverImages::VoraDoImageMask(GfxState* state, int invert, int inlineImg, PDFStream* str, int width, int height,
                                   long byteCount, int dw, int dh, int x, int y)
{
    using namespace filter::pagedev;
    _ctmInfo info;
    getCTMInfo(state->getCTM(), &info);
    float angle = getRotateAngle(state);
    // VORA_PutImageMask, used for mono pages, takes no target size, so the mask must reach its
    // final size first. The 1 serves just as a non-zero value for the render test; the drawing
    // follows the matrix and not this angle.
    if (!colourPage() && angle == 0) {
        // Masks on mono pages are always drawn on the host.
        angle = 1;
    }
    const bool render = angle != 0 || inlineImg != 0;
    // A mask drawn here is drawn only where its box meets the sheet: a glyph
    // at display size lies mostly off it.
    const std::optional<MaskWindow> shown =
        sheetWindow(x, y, info.boxWidth, info.boxHeight,
                    std::max<int64_t>(graphics_.printableWidth, truncSaturated(graphics_.pageWidth)),
                    std::max<int64_t>(graphics_.printableHeight, truncSaturated(graphics_.pageHeight)));
    if (render && !shown) {
        if (inlineImg != 0) {
            image_detail::skipInline(str, byteCount);
        }
        return;
    }
    const auto maskShape = imageRecordShape(ImageSender::Mask, width, height);
    const auto boxShape = render ? imageRecordShape(ImageSender::Mask, shown->width, shown->height) : std::nullopt;
    if (!maskShape || (render && !boxShape)) {
        if (width > 0 && height > 0) {
            image_detail::droppedOverCap("mask", width, height);
        }
        if (inlineImg != 0) {
            image_detail::skipInline(str, byteCount);
        }
        return;
    }
    // The interpreter hands an inline image over as its own decoded stream,
    // which is read from its start like any other.
    str->reset();
    LibraryBuffer mask = allocLibraryBuffer(maskShape->bytes);
    LibraryBuffer rendered = render ? allocLibraryBuffer(boxShape->bytes) : nullptr;
    if (!mask || (render && !rendered)) {
        str->close();
        return;
    }
    // A negative count reads nothing, and a count above the shape is cut to the buffer's size, so
    // the loop cannot write past the end.
    const size_t count = std::min<size_t>(size_t(std::max<long>(byteCount, 0)), maskShape->bytes);
    for (size_t i = 0; i < count; ++i) {
        const int c = str->getChar();
        if (c == EOF) {
            break;
        }
        // An invert of 0 flips the bits: 0xF0 read becomes 0x0F. Bytes after an early end of the
        // stream stay 0 whatever invert is.
        mask.get()[i] = invert == 0 ? uint8_t(255 - c) : uint8_t(c);
    }
    str->close();

    LibraryBuffer sent = std::move(mask);
    if (render) {
        // The window's width is rounded up to whole bytes: 13 pixels become 16, in rows of 2
        // bytes. boxShape has the same 2 bytes for 13, so the buffer still matches the shape
        // worked out again below from the new width.
        const int drawnWidth = int((uint64_t{shown->width} + 7) / 8 * 8);
        // A failed drawing leaves the window blank.
        if (!renderMaskWindow(state->getCTM(), sent.get(), width, height, 1, uint32_t(info.boxHeight), *shown,
                              rendered.get(), size_t(drawnWidth / 8))) {
            std::memset(rendered.get(), 0, size_t(boxShape->bytes));
        }
        dw = width = drawnWidth;
        dh = height = int(shown->height);
        x = truncSaturated(double(x) + double(shown->x0));
        y = truncSaturated(double(y) + double(shown->y0));
        sent = std::move(rendered);
    }
    if (auto* c = cache()) {
        c->Color(state, 3, 0);
    }
    const auto shape = imageRecordShape(ImageSender::Mask, width, height);
    if (!shape) {
        return;
    }
    if (oldLibrary()) {
        if (shape->rowBytes > INT16_MAX) {
            return;
        }
        vora::DSMImage record{sent.release(), width, height, static_cast<int16_t>(shape->rowBytes), kDepthBit};
        keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImageMask(&record, x, y, kStorageOnce, job()));
        return;
    }
    vora::VORAImage record{nullptr, width, height, shape->rowBytes, kDepthBit};
    if (!colourPage()) {
        record.baseAddr = sent.release();
        keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImageMask(&record, x, y, kStorageOnce, job()));
        return;
    }
    static constexpr uint8_t kWhiteBlack[8] = {255, 255, 255, 255, 0, 0, 0, 255};
    // A 1-bit image sent with VORA_PutImage takes its colours from the palette, so this goes
    // first: index 0 is white, index 1 black. This road also hands over dw and dh, which the mask
    // calls above cannot.
    ImmdsendPalette(kWhiteBlack, 1);
    record.baseAddr = sent.release();
    keptUnlessRefused(record.baseAddr, renderer_.VORA_PutImage(&record, x, y, dw, dh, job()));
}

// Returns 1 when the wanted table differs from the one remembered, and then remembers it. After
// the constructor, calls with 0, 1, 1 and 0 return 0, 1, 0 and 1.
int DriverImages::VoraCheckIndexTable(int invert)
{
    const uint8_t* chosen = invert != 0 ? COLOR_TABLE_INVERT : COLOR_TABLE_NORMAL;
    if (std::equal(chosen, chosen + 8, indexTable)) {
        return 0;
    }
    std::copy_n(chosen, 8, indexTable);
    return 1;
}

// Builds a table of two entries: the first four bytes stay white, the last four get the fill
// colour with a closing 0xFF. Without a colour space the mode is -1 and the last branch asks the
// state for its RGB.
void DriverImages::VoraSetColorTable(GfxState* state, uint8_t table[8])
{
    std::fill_n(table, 8, 0xFF);
    GfxColorSpace* space = state->getFillColorSpace();
    const GfxColor* colour = state->getFillColor();
    const int mode = space != nullptr ? int(space->getMode()) : -1;
    auto byteOf = [](double v) { return static_cast<uint8_t>(truncSaturated(std::clamp(v, 0.0, 1.0) * 255.0)); };
    if (mode == csDeviceCMYK) {
        const double k = colToDbl(colour->c[3]);
        for (int i = 0; i < 3; ++i) {
            // Ink and black add up and are held at 1: an ink of 0.25 with k = 0.25 leaves 0.5,
            // which byteOf cuts from 127.5 to 127.
            table[4 + i] = byteOf(1.0 - std::min(1.0, colToDbl(colour->c[i]) + k));
        }
    } else if (mode == csDeviceGray) {
        std::fill_n(table + 4, 3, byteOf(colToDbl(colour->c[0])));
    } else if (mode == 10) {
        for (int i = 0; i < 3; ++i) {
            table[4 + i] = byteOf(colToDbl(colour->c[i]));
        }
    } else {
        GfxRGB rgb;
        state->getFillRGB(&rgb);
        table[4] = colToByte(rgb.r);
        table[5] = colToByte(rgb.g);
        table[6] = colToByte(rgb.b);
    }
}

// Clips to the outline of the turned image. A return of 1 means that a clip was pushed here and is
// still in place for the caller to pop; 0 means that none was pushed.
int32_t DriverImages::rotateImageClip(GfxState* state, int /*width*/, int /*height*/,
                                      const filter::pagedev::PagePoint corners[4])
{
    const float angle = getRotateAngle(state);
    if (printerIntersect == 0 || angle == 0) {
        // The library holds the clip: without its intersection the image is clipped by the page's clip alone.
        if (printerIntersect == 0) {
            graphics_.sendCurrentGState(state);
        }
        return 0;
    }
    vora::VORAPoint p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = {truncSaturated(corners[i].x), truncSaturated(corners[i].y)};
    }
    renderer_.VORA_PushClip(job());
    renderer_.VORA_NewPath(job());
    // The corners must come in order round the outline, since straight lines join them as given.
    renderer_.VORA_MoveTo(p[0].x, p[0].y, job());
    for (int i = 1; i < 4; ++i) {
        renderer_.VORA_LinesTo(&p[i], 1, job());
    }
    renderer_.VORA_ClosePath(job());
    renderer_.VORA_Clip(graphics_.deviceGState().clipRule == 1 ? 1 : 0, 1, job());
    return 1;
}

}  // namespace filter::drvdev

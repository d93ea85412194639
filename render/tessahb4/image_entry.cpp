// The image and bitmap entry points: checks, pre-reduction, pre-rotation,
// the white-image shortcut and the painting of the image's parallelogram.

#include "image_entry.h"

#include <cmath>
#include <limits>

#include "render/core/memory.h"
#include "render/core/paint_prep.h"
#include "render/core/white_image.h"
#include "render/geometry/fill.h"
#include "render/geometry/parallelogram.h"
#include "render/image/quantize.h"
#include "render/image/rotate.h"

namespace tessahb4::image {

using render::DRMatrix;
using render::DRPoint;
using render::GBox;
using render::GMatrix;
using render::kBadArg;
using render::kMemFull;
using render::kOK;
using render::kUnsupported;
using vora::VORAImage;

namespace {

// Ternary raster codes: 0xCC copies the source, 0xAA leaves the destination as it is. VORAPutImage
// takes its white shortcut only under the first; PaintImage stops before painting under the
// second.
constexpr int32_t kRopCopy = 0xCC;
constexpr int32_t kRopLeave = 0xAA;

// Works on the descriptor it is given, usually a local copy; clearing the address there does not
// reach the caller's own descriptor.
void release(VORAImage* image)
{
    render::VORAMem_Free(image->baseAddr);
    image->baseAddr = nullptr;
}

// The answer of a call that has taken its data: a record the emitters then
// refuse is dropped, never answered kBadArg, which tells the caller the data
// are still its own to free.
Result taken(Result result)
{
    return result == kBadArg ? kOK : result;
}

// A null active region stands for an empty clip, so nothing can be painted through it.
bool clipEmpty(const render::gstate* state)
{
    return state->clip.activeRegion == nullptr;
}

// The eight unit forms, by exact comparison.
enum class Form { kUnit, kUnit180, kRevsUnit, kRevsUnit270, kReflect90, kReflect180, kReflect270, kReflect0, kOther };

Form formOf(const GMatrix& g)
{
    // The matrix type settles the four pure turns; the mirrored forms have to be told by their
    // entries below.
    switch (g.type) {
    case render::GMat_Unit:
        return Form::kUnit;
    case render::GMat_Unit180:
        return Form::kUnit180;
    case render::GMat_RevsUnit:
        return Form::kRevsUnit;
    case render::GMat_RevsUnit270:
        return Form::kRevsUnit270;
    default:
        break;
    }
    // Translation plays no part, and the comparison is exact: an entry of 0.9999 instead of 1
    // gives kOther.
    const auto is = [&](float a, float b, float c, float d) { return g.a == a && g.b == b && g.c == c && g.d == d; };
    if (is(0, -1, -1, 0)) {
        return Form::kReflect90;
    }
    if (is(1, 0, 0, -1)) {
        return Form::kReflect180;
    }
    if (is(0, 1, 1, 0)) {
        return Form::kReflect270;
    }
    if (is(-1, 0, 0, 1)) {
        return Form::kReflect0;
    }
    return Form::kOther;
}

// The form of a right-angle turn times the scale factor as well: the
// pre-rotation has already scaled and turned such an image's pixels.
Form turnFormOf(const GMatrix& g)
{
    const Form form = formOf(g);
    // A scale of 1 would change nothing, and dividing by 0 or a non-finite scale would spoil the
    // entries.
    if (form != Form::kOther || g.scale == 1 || g.scale == 0 || !std::isfinite(g.scale)) {
        return form;
    }
    // For example {0, 2, 2, 0} with scale 2 becomes {0, 1, 1, 0}, which is kReflect270. The type
    // is worked out again because formOf looks at it before the entries.
    GMatrix unit = g;
    unit.a /= g.scale;
    unit.b /= g.scale;
    unit.c /= g.scale;
    unit.d /= g.scale;
    unit.type = render::Check_Mat_Type(&unit);
    return formOf(unit);
}

// Rule 0 keeps the box corner, rule 1 moves only x by one, rule 3 only y, and other rules both. A
// box starting at (10, 20) gives (11, 20) under rule 1.
void setImageOrigin(const GBox& box, render::device* dev)
{
    const bool plainX = dev->gdiRule == 0 || dev->gdiRule == 3;
    const bool plainY = dev->gdiRule == 0 || dev->gdiRule == 1;
    dev->imageX = static_cast<int32_t>(plainX ? box.xmin : box.xmin + 1);
    dev->imageY = static_cast<int32_t>(plainY ? box.ymin : box.ymin + 1);
}

// True when every pixel of a depth-24 or depth-255 image is white.
bool isWhite(const VORAImage& image)
{
    // A pixel takes four bytes here, and the fourth is not compared.
    if (image.depth == 24) {
        const size_t words = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        for (size_t i = 0; i < words; ++i) {
            const uint8_t* p = image.baseAddr + 4 * i;
            if (p[0] != 0xFF || p[1] != 0xFF || p[2] != 0xFF) {
                return false;
            }
        }
        return true;
    }
    // Whole rows are compared, padding included, so a padding byte other than 0xFF makes the image
    // count as not white. That only loses the shortcut; the image is then painted in the usual
    // way.
    const size_t bytes = static_cast<size_t>(image.rowBytes) * static_cast<size_t>(image.height);
    for (size_t i = 0; i < bytes; ++i) {
        if (image.baseAddr[i] != 0xFF) {
            return false;
        }
    }
    return true;
}

// The image-to-device matrix of ImageProcess for the forms; false for any
// other current matrix.
bool formMatrix(Form form, const DRMatrix& m, const GMatrix& g, DRMatrix* out)
{
    // Only the scales and the translation of m are read, so the image matrix must carry no
    // rotation or shear. Example for kRevsUnit: scales 2 and 3, origin (10, 20) and a page
    // translation of (100, 200) give {0, 2, -3, 0, 80, 210}.
    const float sx = m.a;
    const float sy = m.d;
    const float x = m.tx;
    const float y = m.ty;
    const float gx = g.tx;
    const float gy = g.ty;
    switch (form) {
    case Form::kUnit:
        *out = {sx, 0, 0, sy, gx + x, gy + y};
        return true;
    case Form::kUnit180:
        *out = {-sx, 0, 0, -sy, gx - x, gy - y};
        return true;
    case Form::kRevsUnit:
        *out = {0, sx, -sy, 0, gx - y, gy + x};
        return true;
    case Form::kRevsUnit270:
        *out = {0, -sx, sy, 0, gx + y, gy - x};
        return true;
    case Form::kReflect90:
        *out = {0, -sx, -sy, 0, gx - y, gy - x};
        return true;
    case Form::kReflect180:
        *out = {sx, 0, 0, -sy, gx + x, gy - y};
        return true;
    case Form::kReflect270:
        *out = {0, sx, sy, 0, gx + y, gy + x};
        return true;
    case Form::kReflect0:
        *out = {-sx, 0, 0, sy, gx - x, gy + y};
        return true;
    // out stays unwritten, so the caller has to work out the matrix itself.
    case Form::kOther:
        return false;
    }
    return false;
}

// Takes over the image's data whether it succeeds or not: callers must not release it after an
// empty answer, and on success go on with the returned image alone.
render::image::Rotated preRotate(VORAImage* image, const GMatrix* g)
{
    using render::image::Consume;
    switch (image->depth) {
    case 1:
        return render::image::Rotate1bitImage(image, g, Consume::kTake);
    case 4:
    case 104:
        return render::image::Rotate4bitImage(image, g, render::image::FourBitTake::kScaled);
    case 8:
    case 108:
    case 255:
        return render::image::Rotate8bitImage(image, g, Consume::kTake, image->depth);
    case 24:
    case 124:
        return render::image::RotateRGBImage(image, g, Consume::kTake);
    case 254:
        return render::image::Rotate2bitImage(image, g, Consume::kTake, 254);
    default:
        // An unknown depth reaches no rotator, so the data is released here to keep the rule that
        // an empty answer leaves nothing to free.
        release(image);
        return std::nullopt;
    }
}

}  // namespace

// Takes the right-angle turn or mirror out of the matrix, since preRotate has already put it into
// the pixels; what remains is a diagonal scale. For kRevsUnit, {0, 2, -3, 0} becomes {3, 0, 0, 2}:
// the scales swap axes because the image's rows have become columns. The translation is kept, and
// kUnit and kOther pass unchanged.
void FixedMatrix(DRMatrix* m, int32_t /*width*/, int32_t /*height*/, const GMatrix* g)
{
    const DRMatrix in = *m;
    switch (turnFormOf(*g)) {
    case Form::kUnit180:
        *m = {-in.a, 0, 0, -in.d, in.tx, in.ty};
        break;
    case Form::kRevsUnit:
        *m = {-in.c, 0, 0, in.b, in.tx, in.ty};
        break;
    case Form::kRevsUnit270:
        *m = {in.c, 0, 0, -in.b, in.tx, in.ty};
        break;
    case Form::kReflect90:
        *m = {-in.c, 0, 0, -in.b, in.tx, in.ty};
        break;
    case Form::kReflect180:
        *m = {in.a, 0, 0, -in.d, in.tx, in.ty};
        break;
    case Form::kReflect270:
        *m = {in.c, 0, 0, in.b, in.tx, in.ty};
        break;
    case Form::kReflect0:
        *m = {-in.a, 0, 0, in.d, in.tx, in.ty};
        break;
    default:
        break;
    }
}

Result DtoImat(const DRMatrix* m, render::GDMatrix* inverse, render::GDMatrix* forward)
{
    // forward is filled before the determinant is tested, so it can be read even after kBadArg,
    // when inverse has not been written.
    if (!render::matrixToFixed(*m, forward)) {
        return kMemFull;
    }
    const float det = m->a * m->d - m->b * m->c;
    if (det == 0) {
        return kBadArg;
    }
    DRMatrix inv{};
    render::gInverse(m, det, render::GMat_General, &inv);
    return render::matrixToFixed(inv, inverse) ? kOK : kMemFull;
}

// Owns the image's data from entry. Each failure up to and including preparation releases it; a
// successful preparation takes it over.
Result PaintImage(VORAImage* image, const DRPoint corners[4], const GBox& box, DRMatrix* m, int32_t /*visibility*/,
                  render::gstate* state, render::device* dev)
{
    FixedMatrix(m, image->width, image->height, &state->matrix);
    render::GDMatrix inverse{};
    render::GDMatrix forward{};
    // The emitters divide by the axis scales: zero or negative ones (a
    // mirror the turns could not take out) are refused here, while the data
    // is still this function's to release.
    if (DtoImat(m, &inverse, &forward) == kMemFull || forward.a <= 0 || forward.d <= 0) {
        release(image);
        return kMemFull;
    }
    // Tested after FixedMatrix, so a turned image drawn at one dot per pixel also takes the
    // unscaled path. A 100-pixel row drawn 100 dots wide has a scale of 1.
    const bool unit = (m->a == 1 && m->d == 1) || (m->b == 1 && m->c == 1);
    const Result prepared = unit ? render::GDPreparePaintImage(image, state, dev, state->rop)
                                 : render::GDPreparePaintScaleimage(image, &forward, state, dev, state->rop);
    if (prepared != kOK) {
        // Preparation leaves the data with its caller on failure.
        release(image);
        return prepared;
    }
    // There is nothing to paint, which is still a success. The data went to the preparation, so it
    // must not be released here.
    if (dev->rop == kRopLeave || dev->gdiRule == -1 || clipEmpty(state)) {
        return kOK;
    }
    return render::GDPaintCorners(corners, box, &state->clip, dev);
}

// Owns the image's data: it is released when nothing shows, otherwise handed to preRotate and
// then, as the turned image, to PaintImage.
Result ImageProcess(VORAImage* image, DRMatrix* imageMatrix, float dw, float dh, render::gstate* state,
                    render::device* dev)
{
    const GMatrix& g = state->matrix;
    DRMatrix m{};
    // The eight forms keep lengths, so dw and dh stay as they are; any other matrix stretches them
    // by its scale, for example 100 to 200 at scale 2.
    if (!formMatrix(formOf(g), *imageMatrix, g, &m)) {
        render::gConcatMatrix(imageMatrix, &g, &m);
        dw *= g.scale;
        dh *= g.scale;
    }
    const render::ImageCorners p = render::gImageCorners(m, dw, dh, image->width, image->height, dev->pageMode != 3);
    // Visibility is decided from the corners alone, before the costly turn, so a hidden image is
    // never rotated.
    const int32_t visibility = render::gIsVisible(p.box, state->clip.fbox);
    if (visibility == 1 || clipEmpty(state)) {
        release(image);
        return kOK;
    }
    render::image::Rotated turned = preRotate(image, &g);
    if (!turned) {
        return kMemFull;
    }
    setImageOrigin(p.box, dev);
    // The corners in p were computed from the undivided m, so the painted area keeps its full
    // size. With an image scale of 2 and a page scale of 3, m.a is 6 and goes back to 2, while the
    // pixels already carry the 3.
    if (formOf(g) == Form::kOther && g.scale != 1 && std::isfinite(g.scale) && g.scale != 0) {
        // The turn has already scaled the pixels by the scale factor that m
        // carries too: the emitters scale by the rest only.
        m.a /= g.scale;
        m.b /= g.scale;
        m.c /= g.scale;
        m.d /= g.scale;
    }
    return PaintImage(&*turned, p.corners, p.box, &m, visibility, state, dev);
}

// kBadArg means the data still belongs to the caller; after any other answer the library has taken
// it. Checks that answer kBadArg must therefore stay ahead of the first release.
Result VORAPutImage(VORAImage* caller, int32_t x, int32_t y, int32_t dw, int32_t dh, render::pageres* page)
{
    if (page == nullptr || page->state == nullptr || caller == nullptr || caller->baseAddr == nullptr ||
        caller->width <= 0 || caller->height <= 0 || caller->rowBytes <= 0 ||
        static_cast<uint64_t>(caller->rowBytes) < render::image::packedRowBytes(caller->depth, caller->width)) {
        return kBadArg;
    }
    render::gstate* state = page->state;
    render::device* dev = page->dev;
    const uint8_t depth = caller->depth;
    // Depth 255 is accepted only on a gray page, and the depths in the next test only while alpha
    // blending is on.
    if (depth == 255 && dev->pageSpace != render::kPageSpaceGray) {
        return kBadArg;
    }
    if ((depth == 254 || depth == 104 || depth == 108 || depth == 124) && dev->alphaBlend == 0) {
        return kBadArg;
    }
    // From here on the data is the library's; the caller's descriptor stays as it was.
    VORAImage image = *caller;
    const uint64_t rowBytes =
        std::max<uint64_t>(static_cast<uint64_t>(image.rowBytes), render::image::packedRowBytes(depth, image.width));
    // The product is formed in 64 bits: rows of 160,000 bytes times 30,000 rows make
    // 4,800,000,000, more than 32 bits hold.
    if (rowBytes * static_cast<uint64_t>(image.height) > render::image::kMaxImageBytes) {
        release(&image);
        return kMemFull;
    }
    if (clipEmpty(state) || dw <= 0 || dh <= 0) {
        release(&image);
        return kOK;
    }
    // Only a plain copy of white amounts to a white fill; other raster codes need the real pixels.
    // The fill uses just the position and size, so the data can go first.
    if ((depth == 24 || depth == 255) && state->rop == kRopCopy && isWhite(image)) {
        release(&image);
        if (render::GDCheckPcode(dev) != 0) {
            render::fillWhiteImage(x, y, dw, dh, page);
        }
        return kOK;
    }
    const uint64_t pixels = static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height);
    const uint64_t area = static_cast<uint64_t>(dw) * static_cast<uint64_t>(dh);
    // Reduces only if a side shrinks and the pixel count drops as well: 1000 x 1000 into 500 x 500
    // qualifies, 2000 x 100 into 1000 x 300 does not, as 200,000 pixels are fewer than 300,000
    // dots.
    if ((image.width > dw || image.height > dh) && pixels > area) {
        render::image::Quantize_Image(&image, dw, dh);  // on failure the full-size image is drawn
    }
    // Built after the reduction so that the scales fit the pixels now held: for dw 500, an image
    // reduced to 500 wide gets 1, and one left at 1000 gets 0.5.
    DRMatrix m{static_cast<float>(dw) / static_cast<float>(image.width),
               0,
               0,
               static_cast<float>(dh) / static_cast<float>(image.height),
               static_cast<float>(x),
               static_cast<float>(y)};
    return taken(ImageProcess(&image, &m, static_cast<float>(dw), static_cast<float>(dh), state, dev));
}

Result PaintBitmap(VORAImage* image, const DRPoint corners[4], const GBox& box, render::gstate* state,
                   render::device* dev)
{
    const Result prepared = render::GDPreparePaintBitmap(image, state, dev);
    if (prepared != kOK) {
        // Released whatever the storage mode, so the raster passed in must be this function's to
        // free, never one the caller keeps.
        release(image);
        return prepared;
    }
    return render::GDPaintCorners(corners, box, &state->clip, dev);
}

Result BitmapProcess(VORAImage* mask, int32_t x, int32_t y, render::gstate* state, render::device* dev)
{
    const GMatrix& g = state->matrix;
    // Read from the device, where _VORAPutImageMaskMain stores the mode just before this call.
    const bool owned = dev->maskStorageMode == 1;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    DRMatrix origin{};
    // A unit image matrix is passed because only the resulting origin is used. Otherwise the point
    // is transformed directly: (5, 7) under {2, 0, 0, 2, 10, 20} lands on (20, 34).
    if (!formMatrix(formOf(g), DRMatrix{1, 0, 0, 1, fx, fy}, g, &origin)) {
        origin.tx = g.tx + g.a * fx + g.c * fy;
        origin.ty = g.ty + g.b * fx + g.d * fy;
    }
    // One device dot per mask pixel under a unit matrix: the corners use G's own entries.
    DRMatrix m{g.a, g.b, g.c, g.d, origin.tx, origin.ty};
    // Under a quarter turn g.a is 0 and the width runs along g.b instead. A 32-pixel mask under
    // {0, -2, 2, 0} gives -64, and fabs makes it 64 for the corners.
    const float w = g.a != 0 ? g.a * static_cast<float>(mask->width) : g.b * static_cast<float>(mask->width);
    const float h = g.d != 0 ? g.d * static_cast<float>(mask->height) : g.c * static_cast<float>(mask->height);
    const render::ImageCorners p =
        render::gImageCorners(m, std::fabs(w), std::fabs(h), mask->width, mask->height, dev->pageMode != 3);
    if (render::gIsVisible(p.box, state->clip.fbox) == 1 || dev->gdiRule == -1 || clipEmpty(state)) {
        if (owned) {
            release(mask);
        }
        return kOK;
    }
    using render::image::Consume;
    // An owned mask is consumed by the rotator, so the failure below has nothing to release; a
    // kept one stays with the caller.
    render::image::Rotated turned = render::image::Rotate1bitImage(mask, &g, owned ? Consume::kTake : Consume::kKeep);
    if (!turned) {
        return kMemFull;
    }
    setImageOrigin(p.box, dev);
    return PaintBitmap(&*turned, p.corners, p.box, state, dev);
}

Result _VORAPutImageMaskMain(VORAImage* caller, int32_t x, int32_t y, uint16_t storageMode, render::pageres* page)
{
    if (page == nullptr || page->state == nullptr || caller == nullptr || caller->baseAddr == nullptr ||
        caller->width <= 0 || caller->height <= 0 || caller->rowBytes <= 0 || caller->depth != 1 ||
        static_cast<uint64_t>(caller->rowBytes) < render::image::packedRowBytes(1, caller->width)) {
        return kBadArg;
    }
    VORAImage mask = *caller;
    // Mode 1 hands the mask's data to the library; in other modes the caller keeps it and no path
    // here may free it.
    const bool owned = storageMode == 1;
    if (static_cast<uint64_t>(mask.rowBytes) * static_cast<uint64_t>(mask.height) > render::image::kMaxImageBytes) {
        if (owned) {
            release(&mask);
        }
        return kMemFull;
    }
    // A mask that is not owned passes on to BitmapProcess, whose own clip test answers kOK without
    // a release.
    if (clipEmpty(page->state) && owned) {
        release(&mask);
        return kOK;
    }
    page->dev->maskStorageMode = storageMode;
    const Result result = BitmapProcess(&mask, x, y, page->state, page->dev);
    // kBadArg is hidden only for an owned mask, whose data is gone; otherwise the caller frees it
    // in any case and can be given the true answer.
    return owned ? taken(result) : result;
}

Result VORAPutImageMask(VORAImage* mask, int32_t x, int32_t y, uint16_t storageMode, render::pageres* page)
{
    return _VORAPutImageMaskMain(mask, x, y, storageMode, page);
}

Result VORAPutImageWithMask(VORAImage* srcImage, VORAImage* maskImage, int32_t, int32_t, int32_t, int32_t,
                            render::pageres*)
{
    for (VORAImage* image : {srcImage, maskImage}) {
        if (image != nullptr) {
            // Released through a copy, so the caller's descriptor is not written to. A null image
            // is skipped.
            VORAImage taken = *image;
            release(&taken);
        }
    }
    return kOK;
}

Result VORASetImageTable(int16_t num, const vora::VORAColor* ctable, const uint32_t* /*tablekey*/,
                         render::pageres* page, render::CIndexTableControl* palettes)
{
    if (page == nullptr || page->state == nullptr || ctable == nullptr) {
        return kBadArg;
    }
    // Two colours go straight into the state, entry 1 as foreground and entry 0 as background, so
    // this case works without a palette control.
    if (num == 2) {
        page->state->srcForeColor = ctable[1];
        page->state->srcBackColor = ctable[0];
        return kOK;
    }
    if (num != 16 && num != 256) {
        return kBadArg;
    }
    if (palettes == nullptr) {
        return kBadArg;
    }
    const auto count = static_cast<uint16_t>(num);
    // An equal table already stored is used again under its number; only a new one takes another
    // entry.
    uint16_t number = palettes->CheckIndexTable(count, ctable);
    if (number == render::kPaletteNotFound) {
        number = palettes->SetIndexTable(count, ctable);
        // Bit 15 marks a failed store: the value is then the error answer, and the device keeps
        // its previous palette number.
        if ((number & 0x8000) != 0) {
            return number;
        }
    }
    page->dev->indexColorNo = number;
    return kOK;
}

// Refuses without touching the image, so its data is not released here.
Result VORAPutFontEdge(VORAImage*, int32_t, int32_t, uint16_t, render::pageres*)
{
    return kUnsupported;
}

}  // namespace tessahb4::image

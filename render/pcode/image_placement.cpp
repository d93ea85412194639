// Image and bitmap placement of the colour p-code library: the image's
// corners under the current matrix, its route to the paint preparation and
// the fill of its parallelogram through the prepared encoders.

#include "render/pcode/image_placement.h"

#include <cmath>
#include <cstring>

#include "render/core/memory.h"
#include "render/core/white_image.h"
#include "render/geometry/fill.h"
#include "render/geometry/parallelogram.h"
#include "render/geometry/path.h"
#include "render/geometry/trapezoids.h"
#include "render/image/pcode_turns.h"
#include "render/image/rotate.h"
#include "render/pcode/encoders.h"
#include "render/pcode/page_values.h"
#include "render/pcode/paint_prep.h"

namespace render::pcode {

using vora::VORAImage;

namespace {

constexpr int32_t kRopCopy = 0xCC;
constexpr int32_t kRopLeave = 0xAA;
// The encoders read an image at a device dot's top left corner.
constexpr double kDotCorner = 0.0;

void release(VORAImage& image)
{
    VORAMem_Free(image.baseAddr);
    image.baseAddr = nullptr;
}

bool hasClipRegion(const gstate* state)
{
    return state->clip.activeRegion != nullptr;
}

// The image matrix followed by the current matrix; W and H become the
// destination extents on the page. The four unit types use only the image
// matrix's diagonal. Any other diagonal or axis-swapping matrix widens the
// extents by its own entries, so that they agree with the placement matrix
// whatever share of the matrix came from the scale factor.
DRMatrix placementMatrix(const DRMatrix& m, const GMatrix& g, float* w, float* h)
{
    switch (g.type) {
    case GMat_Unit:
        return {m.a, 0, 0, m.d, m.tx + g.tx, m.ty + g.ty};
    case GMat_Unit180:
        return {-m.a, 0, 0, -m.d, g.tx - m.tx, g.ty - m.ty};
    case GMat_RevsUnit:
        return {0, m.a, -m.d, 0, g.tx - m.ty, m.tx + g.ty};
    case GMat_RevsUnit270:
        return {0, -m.a, m.d, 0, m.ty + g.tx, g.ty - m.tx};
    case GMat_Diag:
        *w *= std::fabs(g.a);
        *h *= std::fabs(g.d);
        break;
    case GMat_Revs:
        *w *= std::fabs(g.b);
        *h *= std::fabs(g.c);
        break;
    default:
        break;
    }
    DRMatrix out{};
    gConcatMatrix(&m, &g, &out);
    return out;
}

struct ImagePlacement {
    DRMatrix matrix;
    ImageCorners where;
};

ImagePlacement placeImage(const DRMatrix& m, int32_t w, int32_t h, const GMatrix& g, const VORAImage& image)
{
    auto fw = static_cast<float>(w);
    auto fh = static_cast<float>(h);
    const DRMatrix placement = placementMatrix(m, g, &fw, &fh);
    return {placement, gImageCorners(placement, fw, fh, image.width, image.height, true)};
}

// With job flag 0x20: the image matrix magnifies by whole numbers, not both 1.
uint8_t integerMagnified(const DRMatrix& m, const device* dev)
{
    if ((dev->flags & kFlagIntegerImages) == 0) {
        return 0;
    }
    float wholeA = 0;
    float wholeD = 0;
    const bool whole = std::modf(m.a, &wholeA) == 0 && std::modf(m.d, &wholeD) == 0;
    return whole && !(wholeA == 1 && wholeD == 1) ? 1 : 0;
}

struct Factors {
    bool served;
    int32_t x;
    int32_t y;
};

// The whole-number factors along the device's axes for the device's matrix
// type; not served for a type or sign combination the route has no walk for.
Factors integerFactors(const DRMatrix& m, int32_t type)
{
    const auto f = [](float x, float y) { return Factors{true, truncToInt32(x), truncToInt32(y)}; };
    switch (type) {
    case GMat_Unit:
        return f(m.a, m.d);
    case GMat_Unit180:
        return f(-m.a, -m.d);
    case GMat_RevsUnit:
        return f(m.b, -m.c);
    case GMat_RevsUnit270:
        return f(-m.b, m.c);
    case GMat_Diag:
        if (m.a < 0 && m.d >= 0) {
            return f(-m.a, m.d);
        }
        if (m.a >= 0 && m.d < 0) {
            return f(m.a, -m.d);
        }
        break;
    case GMat_Revs:
        if (m.b >= 0 && m.c >= 0) {
            return f(m.b, m.c);
        }
        if (m.b < 0 && m.c < 0) {
            return f(-m.b, -m.c);
        }
        break;
    default:
        break;
    }
    return Factors{false, 0, 0};
}

// Every pixel white: depth 24 exactly 0x00FFFFFF (alpha byte 0), depth 255
// every byte 0xFF.
bool isWhite(const VORAImage& image)
{
    const uint64_t rows = static_cast<uint64_t>(image.height);
    if (image.depth == 24) {
        static constexpr uint8_t kWhite[4] = {0xFF, 0xFF, 0xFF, 0x00};
        const uint64_t pixels = static_cast<uint64_t>(image.width) * rows;
        for (uint64_t i = 0; i < pixels; ++i) {
            if (std::memcmp(image.baseAddr + 4 * i, kWhite, 4) != 0) {
                return false;
            }
        }
        return true;
    }
    const uint64_t bytes = static_cast<uint64_t>(image.rowBytes) * rows;
    for (uint64_t i = 0; i < bytes; ++i) {
        if (image.baseAddr[i] != 0xFF) {
            return false;
        }
    }
    return true;
}

bool depthListed(uint8_t depth)
{
    return image::packedRowBytes(depth, 1) != 0;
}

// Page modes 0, 1 and 9 in the colour space, a unit-type current matrix and
// an enlargement past 1.1 both ways.
bool preTurned(const DRMatrix& m, const GMatrix& g, const device* dev)
{
    const bool mode = dev->pageMode == 0 || dev->pageMode == 1 || dev->pageMode == 9;
    const bool enlarged =
        (std::fabs(m.a) > 1.1F && std::fabs(m.d) > 1.1F) || (std::fabs(m.b) > 1.1F && std::fabs(m.c) > 1.1F);
    return mode && isUnitType(g.type) && enlarged && dev->pageSpace == kPageSpaceColour;
}

// Takes the turned descriptor's values and frees the descriptor.
void adopt(VORAImage* turned, VORAImage& held)
{
    held = *turned;
    VORAMem_Free(turned);
}

// The encoders' inverse of placement for the held image, its start kept
// whole (cut to 1/16 pixel, an image drawn tens of dots a pixel lands whole
// dots off); false, the image released, when there is none.
bool inverseOf(const DRMatrix& placement, VORAImage& held, GDMatrix* fixed, GDImageOrigin* origin)
{
    if (GDImageInverse(placement, held.width, held.height, kDotCorner, fixed, origin)) {
        return true;
    }
    release(held);
    return false;
}

// The fill of the prepared image; the data the device holds is then handed
// to a band when a record refers into it, else freed.
Result fillImage(VORAImage& held, const DRPoint corners[4], const GBox& box, gstate* state, device* dev)
{
    if (dev->rop == kRopLeave || dev->gdiRule == -1 || !hasClipRegion(state)) {
        release(held);
        return kOK;
    }
    dev->imageDataState = 0;
    const Result result = GDPaintCorners(corners, box, &state->clip, dev);
    if (dev->imageDataState == 2) {
        return dConstructBand(held.baseAddr, dev);
    }
    release(held);
    return result;
}

}  // namespace

VORAImage* RotateImage(VORAImage* image, const GMatrix* matrix)
{
    switch (image->depth) {
    case 4:
    case 104:
        return image::pc2::RotateIndex4Image(image, matrix);
    case 8:
    case 108:
        return image::pc2::RotateIndex8Image(image, matrix);
    case 1:
        break;
    default:
        return nullptr;
    }
    // The glyph turn takes 16-bit sides.
    if (image->width > INT16_MAX || image->height > INT16_MAX || !isUnitType(matrix->type)) {
        return nullptr;
    }
    Owned<CImageCell> cell(image::pc2::RotateImageCache(
        static_cast<int16_t>(image->width), static_cast<int16_t>(image->height), image->baseAddr, matrix, 1));
    if (!cell || cell->GetImage() == nullptr) {
        return nullptr;
    }
    const bool upright = matrix->a != 0 && matrix->d != 0;
    const int32_t width = upright ? image->width : image->height;
    const int32_t height = upright ? image->height : image->width;
    const int32_t rowBytes = (width + 7) / 8;
    if (cell->GetWidth() != width || cell->GetHeight() < height) {
        return nullptr;
    }
    OwnedBlock<VORAImage> turned(static_cast<VORAImage*>(VORAMem_Alloc(sizeof(VORAImage), 1)));
    const uint64_t bytes = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
    auto* data = turned ? static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), 0)) : nullptr;
    if (data == nullptr) {
        return nullptr;
    }
    std::memcpy(data, cell->GetImage(), bytes);
    *turned = VORAImage{data, width, height, rowBytes, 1};
    release(*image);
    return turned.release();
}

Result PaintImage(VORAImage* image, const DRPoint corners[4], const GBox& box, DRMatrix* placement, gstate* state,
                  device* dev, uint8_t integerMagnified)
{
    const GMatrix& g = state->matrix;
    const int32_t rop = state->rop;
    const int32_t width = image->width;
    const int32_t height = image->height;
    VORAImage held = *image;
    GDMatrix fixed{};
    GDImageOrigin origin{};
    // A mirror placed on a page of another pixel rule (a caller's mirror
    // matrix on an unmirrored page) has no whole-number walk: it takes the
    // general road. A page of rule -1 paints no image on either road.
    const bool walked = dev->gdiRule == -1 || wholeNumberWalks(dev->matType, dev->gdiRule);
    if ((dev->flags & kFlagIntegerImages) != 0 && integerMagnified != 0 && walked) {
        const Factors f = integerFactors(*placement, dev->matType);
        // The encoders divide by the factors.
        if (!f.served || f.x <= 0 || f.y <= 0) {
            release(held);
            return kMemFull;
        }
        fixed = GDMatrix{f.x, f.y, dev->matType, 0, truncToInt32(box.xmin), truncToInt32(box.ymin)};
        GDPreparePaintScaleimage_I(&held, &fixed, state, dev, rop);
        return fillImage(held, corners, box, state, dev);
    }
    // The scaled records' whole-width phase wraps from column 32768: such
    // colour images take the ordinary pair.
    const bool rgb = held.depth == 24 || held.depth == 124;
    if (preTurned(*placement, g, dev) && !(rgb && (held.width >= 32768 || held.height >= 32768))) {
        if (rgb) {
            if (VORAImage* turned = image::pc2::RotateRGBImage(&held, &g, 1)) {
                if (turned->baseAddr != held.baseAddr) {
                    release(held);
                }
                adopt(turned, held);
                FixedMatrix(placement, width, height, static_cast<GMat_Type>(g.type));
                if (!inverseOf(*placement, held, &fixed, &origin)) {
                    return kMemFull;
                }
                GDPreparePaintScaleimage(&held, &fixed, state, dev, rop);
                dev->scaleOrigin = origin;
                return fillImage(held, corners, box, state, dev);
            }
        } else if (VORAImage* turned = RotateImage(&held, &g)) {
            adopt(turned, held);
            FixedMatrix(placement, width, height, static_cast<GMat_Type>(g.type));
            if (!inverseOf(*placement, held, &fixed, &origin)) {
                return kMemFull;
            }
            GDPreparePaintImage(&held, &fixed, state, dev, rop);
            dev->scaleOrigin = origin;
            return fillImage(held, corners, box, state, dev);
        }
    }
    if (!inverseOf(*placement, held, &fixed, &origin)) {
        return kMemFull;
    }
    GDPreparePaintImage(&held, &fixed, state, dev, rop);
    dev->scaleOrigin = origin;
    return fillImage(held, corners, box, state, dev);
}

Result ImageProcess(VORAImage* image, const DRMatrix* imageMatrix, int32_t w, int32_t h, gstate* state, device* dev)
{
    ImagePlacement p = placeImage(*imageMatrix, w, h, state->matrix, *image);
    Result result = kOK;
    if (gIsVisible(p.where.box, state->clip.fbox) == GDVisibleNone || !hasClipRegion(state)) {
        release(*image);
    } else {
        result =
            PaintImage(image, p.where.corners, p.where.box, &p.matrix, state, dev, integerMagnified(*imageMatrix, dev));
    }
    if (dev->pageSpace == kPageSpaceGray) {
        VORAMem_Free(dev->grayPalette);
        dev->grayPalette = nullptr;
        dev->paletteEntries = 0;
    }
    return result;
}

Result VORAPutImage(VORAImage* caller, int32_t x, int32_t y, int32_t dw, int32_t dh, pageres* page)
{
    if (page == nullptr || page->state == nullptr || caller == nullptr || caller->baseAddr == nullptr ||
        caller->width < 1 || caller->height < 1 || caller->rowBytes < 1) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    const uint8_t depth = caller->depth;
    if ((depth == 255 && dev->pageSpace != kPageSpaceGray) ||
        ((depth == 254 || depth == 104 || depth == 108 || depth == 124) && dev->alphaBlend == 0)) {
        return kBadArg;
    }
    // The encoders look every index up: an index image needs a palette of
    // its size (in the gray page space the copy set for it).
    if ((depth == 4 || depth == 104 || depth == 8 || depth == 108) &&
        dev->paletteEntries < (depth == 8 || depth == 108 ? 256 : 16)) {
        return kBadArg;
    }
    // The turns and the encoders read packed rows of a listed depth.
    if (!depthListed(depth) || static_cast<uint64_t>(caller->rowBytes) != image::packedRowBytes(depth, caller->width)) {
        return kBadArg;
    }
    const DRMatrix m{static_cast<float>(dw) / static_cast<float>(caller->width),
                     0,
                     0,
                     static_cast<float>(dh) / static_cast<float>(caller->height),
                     static_cast<float>(x),
                     static_cast<float>(y)};
    if (integerMagnified(m, dev) != 0 &&
        !integerFactors(placeImage(m, dw, dh, state->matrix, *caller).matrix, dev->matType).served) {
        return kBadArg;
    }
    VORAImage image = *caller;
    if ((depth == 24 || depth == 255) && state->rop == kRopCopy && isWhite(image)) {
        release(image);
        if (GDCheckPcode(dev) != 0) {
            fillWhiteImage(x, y, dw, dh, page);
        }
        return kOK;
    }
    SetRegistType(page);
    return ImageProcess(&image, &m, dw, dh, state, dev);
}

Result PaintBitmap(VORAImage* bitmap, const DRPoint corners[4], const GBox& box, const DRMatrix* placement,
                   gstate* state, device* dev)
{
    const DRMatrix& m = *placement;
    const float det = m.a * m.d - m.c * m.b;
    DRMatrix inverse{};
    GDMatrix fixed{};
    if (det == 0 || !std::isfinite(det)) {
        return kMemFull;
    }
    gInverse(placement, det, state->matrix.type, &inverse);
    if (!matrixToFixed(inverse, &fixed)) {
        return kMemFull;
    }
    GDPreparePaintBitmap(bitmap, &fixed, state, dev);
    return GDPaintCorners(corners, box, &state->clip, dev);
}

Result BitmapProcess(VORAImage* bitmap, int32_t x, int32_t y, gstate* state, device* dev)
{
    const GMatrix& g = state->matrix;
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    DRPoint o{};
    switch (g.type) {
    case GMat_Unit:
        o = {g.tx + fx, g.ty + fy};
        break;
    case GMat_Unit180:
        o = {g.tx - fx, g.ty - fy};
        break;
    case GMat_RevsUnit:
        o = {g.tx - fy, g.ty + fx};
        break;
    case GMat_RevsUnit270:
        o = {g.tx + fy, g.ty - fx};
        break;
    default:
        o = {g.tx + g.a * fx + g.c * fy, g.ty + g.b * fx + g.d * fy};
        break;
    }
    const DRMatrix m{g.a, g.b, g.c, g.d, o.x, o.y};
    const bool swapped = m.a == 0 && m.d == 0;
    const float w = std::fabs(swapped ? m.b : m.a) * static_cast<float>(bitmap->width);
    const float h = std::fabs(swapped ? m.c : m.d) * static_cast<float>(bitmap->height);
    const ImageCorners p = gImageCorners(m, w, h, bitmap->width, bitmap->height, dev->pageMode != 3);
    if (gIsVisible(p.box, state->clip.fbox) == GDVisibleNone || dev->gdiRule == -1 || !hasClipRegion(state)) {
        return kOK;
    }
    return PaintBitmap(bitmap, p.corners, p.box, &m, state, dev);
}

Result VORAPutImageMask(VORAImage* caller, int32_t x, int32_t y, uint16_t storageMode, pageres* page)
{
    if (page == nullptr || page->state == nullptr || caller == nullptr || caller->baseAddr == nullptr ||
        caller->width < 1 || caller->height < 1 || caller->rowBytes < 1 || caller->depth != 1 ||
        static_cast<uint64_t>(caller->rowBytes) < image::packedRowBytes(1, caller->width) || storageMode > 2) {
        return kBadArg;
    }
    VORAImage mask = *caller;
    device* dev = page->dev;
    dev->imageDataState = storageMode;
    SetRegistType(page);
    const Result result = BitmapProcess(&mask, x, y, page->state, dev);
    if (dev->imageDataState == 2) {
        return dConstructBand(mask.baseAddr, dev);
    }
    if (storageMode == 1) {
        release(mask);
    }
    return result;
}

Result VORAPutImageWithMask(VORAImage* image, VORAImage* mask)
{
    for (VORAImage* one : {image, mask}) {
        if (one != nullptr) {
            VORAMem_Free(one->baseAddr);
        }
    }
    return kOK;
}

Result VORASetImageTable(int16_t type, const vora::VORAColor* colours, pageres* page, CIndexTableControl* palettes)
{
    if (page == nullptr || page->state == nullptr || colours == nullptr || (type != 2 && type != 16 && type != 256)) {
        return kBadArg;
    }
    if (type == 2) {
        page->state->srcForeColor = colours[1];
        page->state->srcBackColor = colours[0];
        return kOK;
    }
    device* dev = page->dev;
    const auto count = static_cast<uint16_t>(type);
    if (dev->pageSpace == kPageSpaceGray) {
        auto* copy =
            static_cast<vora::VORAColor*>(VORAMem_Alloc(static_cast<uint32_t>(count * sizeof(vora::VORAColor)), 0));
        if (copy == nullptr) {
            return kMemFull;
        }
        std::memcpy(copy, colours, count * sizeof(vora::VORAColor));
        VORAMem_Free(dev->grayPalette);
        dev->grayPalette = copy;
        dev->paletteEntries = count;
        return kOK;
    }
    if (palettes == nullptr) {
        return kBadArg;
    }
    uint16_t number = palettes->CheckIndexTable(count, colours);
    if (number == kPaletteNotFound) {
        number = palettes->SetIndexTable(count, colours);
        if ((number & 0x8000) != 0) {
            return number;
        }
    }
    dev->indexColorNo = number;
    dev->paletteEntries = count;
    return kOK;
}

}  // namespace render::pcode

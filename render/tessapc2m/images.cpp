// TessaPC2m's images and glyph cache: placing an image by the current
// matrix into the band emitters, the index palette, the glyph slots with
// their printer registrations, and cached glyphs placed by number or, off
// the page's left edge, painted as 1-bit images.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/core/font_cache.h"
#include "render/geometry/fill.h"
#include "render/geometry/region.h"
#include "render/geometry/trapezoids.h"
#include "render/mono/band_table.h"
#include "render/mono/emitters.h"
#include "render/mono/page_device.h"
#include "render/mono/paint_setup.h"
#include "render/tessapc2m/entries.h"
#include "render/tessapc2m/job.h"
#include "render/tessapc2m/page_geometry.h"

namespace render::tessapc2m {

namespace {

// The longest side, in pixels, that VORASetImageCache takes; a larger glyph is refused before the
// slot's old glyph is touched.
constexpr int16_t kMaxGlyphSide = 248;
// The emitters read an image at a device dot's top left corner.
constexpr double kDotCorner = 0.0;

// These two depths read their pixels through dev->imageTable. The argument check of VORAPutImage
// and the clean-up in release share this test, so a depth added here is both accepted and has its
// palette freed.
bool indexDepth(uint8_t depth)
{
    return depth == 4 || depth == 8;
}

// Frees what an accepted image leaves behind: its data and, for an index
// image, the palette that served it.
void release(vora::VORAImage* image, mono::device* dev)
{
    // A palette serves one index image: after this, the next 4 or 8 bit image needs its own
    // VORASetImageTable call. The pointer is nulled because that call frees whatever
    // dev->imageTable still holds.
    if (indexDepth(image->depth)) {
        VORAMem_Free(dev->imageTable);
        dev->imageTable = nullptr;
        dev->imageTableEntries = 0;
    }
    VORAMem_Free(image->baseAddr);
    image->baseAddr = nullptr;
}

// Columns or rows whose centres lie in [from, to), as the first and last index.
bool centres(double from, double to, int32_t limit, int32_t* first, int32_t* last)
{
    // Pixel i has its centre at i + 0.5, so the first index is ceil(from - 0.5) and the last is
    // one below ceil(to - 0.5). From 2.5 to 5.5 gives 2 and 4: centre 2.5 is in, centre 5.5 is
    // out.
    const double a = std::ceil(from - 0.5);
    const double b = std::ceil(to - 0.5) - 1;
    const double lo = std::max(a, 0.0);
    const double hi = std::min(b, double(limit) - 1);
    // Written as a negation so that a NaN coordinate also counts as an empty range; first and last
    // are then left unset.
    if (!(lo <= hi)) {
        return false;
    }
    *first = static_cast<int32_t>(lo);
    *last = static_cast<int32_t>(hi);
    return true;
}

// Paints the parallelogram p[0..3] through the installed emitters as the
// geometry engine's region under the state's clip.
Result paintQuad(const DRPoint (&p)[4], const GClip& clip, mono::device* dev)
{
    if (clip.region == nullptr) {
        return kOK;
    }
    Result result = kOK;
    // The modulo joins p[3] back to p[0], giving four edges that close the outline. The loop stops
    // at the first edge that fails.
    for (int i = 0; i < 4 && result == kOK; ++i) {
        result = mono::gPreClip(p[i], p[(i + 1) % 4], dev);
    }
    // The edges are closed after success and failure alike; a failed outline is then disposed of
    // instead of painted, and its error is returned.
    mono::GDCloseEdge(dev);
    if (result != kOK) {
        mono::GDDisposeEdge(dev);
        return result;
    }
    return mono::GDPaint(VORARuleEvenOdd, &clip, GDFillPaint, dev);
}

// GBox lists both x bounds before the y bounds: xmin, xmax, ymin, ymax.
GBox pageBox(const mono::device* dev)
{
    return GBox{0.0f, static_cast<float>(dev->pageWidth), 0.0f, static_cast<float>(dev->pageHeight)};
}

// Takes over the image: the data, and the palette of an index image, are gone on return whatever
// the result. The matrix is inverted because the emitters go from a device dot back to an image
// pixel, while the corners only outline the area to cover.
Result PaintImage(vora::VORAImage* image, const DRPoint (&corners)[4], const DRMatrix* m, gstate* gs, mono::device* dev)
{
    GDMatrix inverse{};
    GDImageOrigin origin{};
    // The image is released below whatever the answer, so a placement
    // without an inverse is no refusal the caller would free after.
    Result result = GDImageInverse(*m, image->width, image->height, kDotCorner, &inverse, &origin) ? kOK : kMemFull;
    if (result == kOK) {
        result =
            mono::GDPreparePaintImage(image, &inverse, &gs->paint, dev, static_cast<uint32_t>(gs->paint.logicalFunc));
        // Belongs to the same placement as the inverse, so it must be on the device before
        // paintQuad drives the emitters.
        dev->imageOrigin = origin;
    }
    // Either of these two device settings skips the painting while the result stays kOK, so the
    // caller sees success and the image is still released.
    if (result == kOK && dev->effectiveRop != 0xAA && dev->gdiRule != DGDIRuleNone) {
        result = paintQuad(corners, gs->clip, dev);
        // Flushed even when paintQuad failed; the flush's own error is reported only if the
        // painting had none.
        const Result flushed = mono::dEncodeRemainedSets(dev);
        result = result != kOK ? result : flushed;
    }
    release(image, dev);
    return result;
}

// Joins the image's placement m to the state's matrix, works out the four device corners, drops an
// image that is off the page and hands the rest to PaintImage. Both ways out release the image.
Result ImageProcess(vora::VORAImage* image, const DRMatrix* m, int32_t w, int32_t h, gstate* gs, mono::device* dev)
{
    const GMatrix& t = gs->matrix;
    DRMatrix placed{};
    // The four unit cases read only the scale and translation of m, so they hold only while m->b
    // and m->c are zero, as VORAPutImage builds it. Any other type takes the full matrix product.
    switch (t.type) {
    case GMat_Unit:
        placed = DRMatrix{m->a, 0, 0, m->d, m->tx + t.tx, m->ty + t.ty};
        break;
    case GMat_Unit180:
        placed = DRMatrix{-m->a, 0, 0, -m->d, t.tx - m->tx, t.ty - m->ty};
        break;
    case GMat_RevsUnit:
        // A quarter turn: x comes from the old y negated, and y from the old x. With t.tx = 600
        // and t.ty = 0, an image at (10, 20) starts at (580, 10).
        placed = DRMatrix{0, m->a, -m->d, 0, t.tx - m->ty, t.ty + m->tx};
        break;
    case GMat_RevsUnit270:
        placed = DRMatrix{0, -m->a, m->d, 0, t.tx + m->ty, t.ty - m->tx};
        break;
    default:
        gConcatMatrix(m, &t, &placed);
        break;
    }
    const auto sign = [](float v) { return v < 0 ? -1.0f : 1.0f; };
    const DRPoint p0{placed.tx, placed.ty};
    DRPoint p[4] = {p0, p0, p0, p0};
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    if (placed.a != 0 && placed.d != 0 && placed.b == 0 && placed.c == 0) {
        p[1] = DRPoint{p0.x + sign(placed.a) * fw, p0.y};
        p[2] = DRPoint{p0.x + sign(placed.a) * fw, p0.y + sign(placed.d) * fh};
        p[3] = DRPoint{p0.x, p0.y + sign(placed.d) * fh};
    } else if (placed.a == 0 && placed.d == 0 && placed.b != 0 && placed.c != 0) {
        p[1] = DRPoint{p0.x, p0.y + sign(placed.b) * fw};
        p[2] = DRPoint{p0.x + sign(placed.c) * fh, p0.y + sign(placed.b) * fw};
        p[3] = DRPoint{p0.x + sign(placed.c) * fh, p0.y};
    } else {
        // For a slanted placement the image's own size goes through the whole matrix, and p[2]
        // completes the parallelogram. With p0 (10, 10), p[1] (14, 12) and p[3] (8, 16), p[2] is
        // (12, 18).
        const auto iw = static_cast<float>(image->width);
        const auto ih = static_cast<float>(image->height);
        p[1] = DRPoint{p0.x + iw * placed.a, p0.y + iw * placed.b};
        p[3] = DRPoint{p0.x + ih * placed.c, p0.y + ih * placed.d};
        p[2] = DRPoint{p[1].x + p[3].x - p0.x, p[1].y + p[3].y - p0.y};
    }
    // Under a turn or mirror p0 need not be the smallest corner, so the bounds are gathered from
    // all four points.
    GBox box{p0.x, p0.x, p0.y, p0.y};
    for (const DRPoint& q : p) {
        box.xmin = std::min(box.xmin, q.x);
        box.xmax = std::max(box.xmax, q.x);
        box.ymin = std::min(box.ymin, q.y);
        box.ymax = std::max(box.ymax, q.y);
    }
    // An answer of 1 is taken as nothing to paint. The image is released here too, so who owns the
    // data does not depend on where it lands.
    if (gIsVisible(box, pageBox(dev)) == 1) {
        release(image, dev);
        return kOK;
    }
    return PaintImage(image, p, &placed, gs, dev);
}

// The clear-image record for a glyph number, to the last band with p-code
// (band 0 when there is none yet).
Result ClearImageBand(uint16_t number, mono::device* dev)
{
    const bool none = dev->pcodeBandMax == kNoBandMax;
    const auto band = static_cast<uint16_t>(none ? 0 : dev->pcodeBandMax);
    mono::CMonoBandTbl* table = dev->pageWriter->GetBandTbl(band);
    if (table == nullptr) {
        return kBadArg;
    }
    // The band's p-code is used only once NewPcodeManager has succeeded; otherwise its error is
    // returned and no clear record is made.
    const Result r = table->NewPcodeManager(band, dev);
    return r != kOK ? r : table->GetPcode()->MakePcodeClearImage(number);
}

// True while the printer holds the glyph of that number (registered, not
// yet cleared).
bool registered(const mono::CMonoPcodeGlobal& writer, uint16_t number)
{
    const mono::ImageCacheCell* cell = mono::SearchImageCache(writer.GetJobCache(), writer.GetPageCache(), number);
    return cell != nullptr && cell->state == 0;
}

// Forgets the slot's glyph: the printer is told when it still holds it, and
// the cell's rows are freed (an empty cell has none).
Result dropGlyph(mono::CImageCell* cell, gglobal* job)
{
    if (cell == nullptr || cell->GetImage() == nullptr) {
        return kOK;
    }
    // The printer is told before the rows are freed. If the record cannot be made, the cell stays
    // as it was and the call can be repeated.
    if (registered(*job->pcodeGlobal, cell->GetNumber())) {
        const Result r = ClearImageBand(cell->GetNumber(), job->page->dev);
        if (r != kOK) {
            return r;
        }
    }
    VORAMem_Free(cell->GetImage());
    // Null rows are what marks a cell empty. The cell and its number stay, and VORASetImageCache
    // derives the slot's next number from them.
    cell->SetImage(nullptr);
    return kOK;
}

}  // namespace

// A 1-bit bitmap painted with its top-left at the device point q, rounded
// to the nearest pixel, under the state's clip; the state's matrix is not
// touched.
Result paintBitmap(const vora::VORAImage& bitmap, const DRPoint& q, pagerec* page)
{
    mono::device* dev = page->dev;
    // Halves round upwards, also below zero: 10.5 becomes 11 and -2.5 becomes -2.
    const double x = std::floor(double(q.x) + 0.5);
    const double y = std::floor(double(q.y) + 0.5);
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    // Only the yes or no matters here: a bitmap that covers no pixel centre of the page is a
    // success with nothing emitted.
    if (!centres(x, x + bitmap.width, dev->pageWidth, &x0, &x1) ||
        !centres(y, y + bitmap.height, dev->pageHeight, &y0, &y1)) {
        return kOK;
    }
    // The placement leads from the page back to the bitmap, hence the minus signs, with the shift
    // in sixteenths of a pixel: x = 100 gives -1600.
    const GDMatrix placement{65536, 0, 0, 65536, static_cast<int32_t>(-x * 16), static_cast<int32_t>(-y * 16)};
    Result r = mono::GDPreparePaintBitmap(&bitmap, &placement, &page->state->paint, dev);
    if (r == kOK) {
        const auto fx = static_cast<float>(x);
        const auto fy = static_cast<float>(y);
        const auto fw = static_cast<float>(bitmap.width);
        const auto fh = static_cast<float>(bitmap.height);
        const DRPoint corners[4] = {{fx, fy}, {fx + fw, fy}, {fx + fw, fy + fh}, {fx, fy + fh}};
        r = paintQuad(corners, page->state->clip, dev);
    }
    const Result flushed = mono::dEncodeRemainedSets(dev);
    return r != kOK ? r : flushed;
}

// The bitmap only borrows the cell's rows, padded to whole bytes (a width of 9 takes 2), so the
// glyph stays cached afterwards. The handle must already have been checked, since its page is used
// without a null test.
Result ImageCache_to_Data(const DRPoint* q, const mono::CImageCell* cell, uint64_t handle)
{
    const int32_t w = cell->GetWidth();
    const vora::VORAImage bitmap{cell->GetImage(), w, cell->GetHeight(), (w + 7) / 8, 1};
    return paintBitmap(bitmap, *q, pageOf(handle));
}

namespace images {

uint16_t VORAPutImage(vora::VORAImage* image, int32_t x, int32_t y, int32_t w, int32_t h, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    // Refusals leave the data with the caller.
    if (page == nullptr || image == nullptr || image->baseAddr == nullptr || image->width < 1 || image->height < 1 ||
        image->rowBytes <= 0 || !(image->depth == 1 || indexDepth(image->depth) || image->depth == 255)) {
        return vora::kVoraBadArgument;
    }
    // Scales image pixels to the requested size: 50 columns at w = 100 give a factor of 2.
    const DRMatrix m{static_cast<float>(w) / static_cast<float>(image->width),
                     0,
                     0,
                     static_cast<float>(h) / static_cast<float>(image->height),
                     static_cast<float>(x),
                     static_cast<float>(y)};
    return ImageProcess(image, &m, w, h, page->state, page->dev);
}

uint16_t VORAPutImageMask(vora::VORAImage* bitmap, int32_t x, int32_t y, uint16_t storage, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    // The row length is computed in 64 bits because width + 7 would overflow for widths close to
    // the int32_t limit.
    if (page == nullptr || bitmap == nullptr || bitmap->baseAddr == nullptr || bitmap->width < 1 ||
        bitmap->height < 1 || bitmap->rowBytes < (int64_t{bitmap->width} + 7) / 8 || bitmap->depth != 1) {
        return vora::kVoraBadArgument;
    }
    // Turned and scaled placements go through the geometry engine.
    if (page->state->matrix.type != GMat_Unit) {
        return vora::kVoraUnsupported;
    }
    DRPoint q{static_cast<float>(x), static_cast<float>(y)};
    page->state->matrix.trans(&q, &q, &page->state->matrix);
    const Result r = paintBitmap(*bitmap, q, page);
    if (storage == 2) {
        return mono::dConstructBand(bitmap->baseAddr, page->dev);
    }
    // Storage 1 gives the data up to be freed here, but only after a successful paint; on failure
    // the caller still owns it.
    if (storage == 1 && r == kOK) {
        VORAMem_Free(bitmap->baseAddr);
    }
    return r;
}

uint16_t VORASetImageTable(int16_t type, vora::VORAColor* colours, uint32_t* out, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || colours == nullptr || (type != 2 && type != 16 && type != 256)) {
        return vora::kVoraBadArgument;
    }
    const auto first = [&](int i) { return reinterpret_cast<const uint8_t*>(&colours[i])[0]; };
    // Type 2 allocates nothing: the first bytes of the two colours become the grays for one and
    // zero bits in the state's paint. It leaves both the device's palette and out untouched.
    if (type == 2) {
        page->state->paint.maskOneGray = first(1);
        page->state->paint.maskZeroGray = first(0);
        return vora::kVoraOk;
    }
    // The new palette is filled before the old one is freed, so running out of memory leaves the
    // earlier palette in force.
    auto* palette = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(type), 0));
    if (palette == nullptr) {
        return vora::kVoraNoMemory;
    }
    for (int i = 0; i < type; ++i) {
        palette[i] = first(i);
    }
    mono::device* dev = page->dev;
    VORAMem_Free(dev->imageTable);
    dev->imageTable = palette;
    dev->imageTableEntries = type;
    if (out != nullptr) {
        *out = 0;
    }
    return vora::kVoraOk;
}

uint16_t VORASetImageCacheInfo(uint16_t count, uint64_t handle)
{
    return handle == 0 ? vora::kVoraBadArgument : jobOf(handle)->glyphCache->SetMaxnum(count);
}

// Replaces a slot's glyph in a fixed order: drop the old one, choose a number, store the new rows,
// then register them with the printer. After a failure past the drop, the old glyph is already
// gone.
uint16_t VORASetImageCache(uint16_t type, int16_t width, int16_t height, uint16_t /*rowBytes*/, uint8_t* data,
                           uint16_t slot, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr || data == nullptr || width < 1 || height < 1 || width > kMaxGlyphSide ||
        height > kMaxGlyphSide) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    mono::CFontCache& cache = *job->glyphCache;
    if (slot >= cache.GetMaxnum()) {
        return vora::kVoraBadArgument;
    }
    mono::CImageCell* old = cache.GetImageCache(slot);
    const Result cleared = dropGlyph(old, job);
    if (cleared != kOK) {
        return cleared;
    }
    // Each refill moves the number on by the slot count, so a new glyph does not reuse the number
    // just cleared. With 100 slots, slot 5 uses 5, 105, 205 up to 65505; the next would pass 16
    // bits, so it starts again at 5. While the slot count is unchanged, two slots cannot share a
    // number.
    uint32_t number = slot;
    if (old != nullptr) {
        number = uint32_t{old->GetNumber()} + cache.GetMaxnum();
        if (number >= 65536) {
            number = slot;
        }
    }
    const Result stored = cache.SetImageCache(width, height, data, slot, &page->state->matrix, type);
    if (stored != kOK) {
        return stored;
    }
    // Fetched again because old is null when the slot had no cell before the store.
    mono::CImageCell* cell = cache.GetImageCache(slot);
    // Must precede the registration, which is handed nothing but the cell.
    cell->SetNumber(static_cast<uint16_t>(number));
    // The rows are dropped if registration fails, so VORAPutImageCache refuses the slot instead of
    // placing a glyph the printer was never given. Any such failure is reported as out of memory.
    if (job->pcodeGlobal->VORAPcodeImageCache(cell) != kOK) {
        // The slot is left empty.
        VORAMem_Free(cell->GetImage());
        cell->SetImage(nullptr);
        return vora::kVoraNoMemory;
    }
    return vora::kVoraOk;
}

uint16_t VORAPutImageCache(int32_t x, int32_t y, uint16_t slot, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    const mono::CImageCell* cell = jobOf(handle)->glyphCache->GetImageCache(slot);
    // A cleared cell has no rows and counts as empty.
    if (cell == nullptr || cell->GetImage() == nullptr) {
        return vora::kVoraBadArgument;
    }
    // A single blank pixel marks nothing, so it succeeds without a record.
    if (cell->GetWidth() == 1 && cell->GetHeight() == 1 && cell->GetImage()[0] == 0) {
        return vora::kVoraOk;
    }
    const GMatrix& m = page->state->matrix;
    DRPoint q{static_cast<float>(x), static_cast<float>(y)};
    m.trans(&q, &q, &m);
    // Subtracted after the matrix, so the offsets count in device pixels and are not turned or
    // scaled here.
    const DRPoint offset = cell->GetOffsets();
    q.x -= offset.x;
    q.y -= offset.y;
    // Clamped while still a double, because converting an out-of-range value to int32_t is
    // undefined. Fractions are cut towards zero: 12.3 gives 196, and -0.03 gives 0, which does not
    // count as left of the page.
    const auto sixteenths = [](double v) {
        return static_cast<int32_t>(std::clamp(std::trunc(v * 16), double(INT32_MIN), double(INT32_MAX)));
    };
    const GDBox box{sixteenths(q.x), sixteenths(double(q.x) + cell->GetWidth()), sixteenths(q.y),
                    sixteenths(double(q.y) + cell->GetHeight())};
    mono::device* dev = page->dev;
    const GClip& clip = page->state->clip;
    const int32_t visibility = dIsVisible(box, clip.box, 1);
    if (clip.region == nullptr || visibility == GDVisibleNone) {
        return vora::kVoraOk;
    }
    // A glyph wholly inside the clip's box keeps its own box; otherwise the box is cut to the
    // clip's.
    GDBox clipped = box;
    if (visibility != GDVisibleInside) {
        RectClipOut(&box, &clip.box, &clipped);
    }
    // A placement record is cut by a box: other clips take the cell as data.
    if (box.xmin < 0 || clip.isRect != 1) {
        // The uncut position is passed on, since paintBitmap rounds it and applies the state's
        // clip itself.
        return ImageCache_to_Data(&q, cell, handle);
    }
    const Result r = mono::GDPrepareImageCache(&page->state->paint, dev);
    // The glyph is placed by its uncut corner, with the cut box passed beside it to limit what
    // shows.
    return r != kOK ? r : mono::SetPCodeImageCache(box.xmin, box.ymin, &clipped, cell, dev);
}

uint16_t VORAClearImageCache(uint16_t slot, uint64_t handle)
{
    if (pageOf(handle) == nullptr) {
        return vora::kVoraBadArgument;
    }
    gglobal* job = jobOf(handle);
    if (slot >= job->glyphCache->GetMaxnum()) {
        return vora::kVoraBadArgument;
    }
    // An empty or never used slot is a success, so clearing the same slot twice does no harm.
    return dropGlyph(job->glyphCache->GetImageCache(slot), job);
}

uint16_t VORAClearImageCacheAll(uint64_t handle)
{
    if (handle == 0) {
        return vora::kVoraBadArgument;
    }
    // Only a flag is raised: no clear record is made and no cell is emptied here, so the slots
    // still hold their glyphs when this returns.
    jobOf(handle)->deviceJob.clearImageCache = 1;
    return vora::kVoraOk;
}

}  // namespace images

}  // namespace render::tessapc2m

// TessaHB2's image emitters: one walk over the bands for the eight forms.
#include "render/tessahb2/image_emitters.h"

#include <algorithm>

#include "band_walk.h"
#include "render/core/memory.h"
#include "render/mono/image_scan.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/image_scan.h"
#include "render/tessahb2/job.h"
#include "render/tessahb2/pcode_writer.h"

namespace render::tessahb2 {

namespace {

// Opaque: a one-bit image halftoned as two grays; Mask: its bits as they are.
enum class Kind { kGray, kIndex, kOpaque, kMask };

// Without b and c the diagonal walk, without a and d the anti-diagonal one.
IndexScan indexWalk(const GDMatrix& m)
{
    // With a and d alone, a device row reads one source row; with b and c alone, it reads one
    // source column. Anything else takes the general walk.
    if (m.a != 0 && m.b == 0 && m.c == 0 && m.d != 0) {
        return &dScanIndexImageDiagonal;
    }
    if (m.a == 0 && m.b != 0 && m.c != 0 && m.d == 0) {
        return &dScanIndexImageREVDiagonal;
    }
    return &dScanIndexImage;
}

// Paints device columns x0 to x1 and rows y0 to y1, both ends included, band by band. K picks the
// row scanner, Masked adds a second plane read from dev->maskImage, and block only decides whether
// a row cache is worth having. The image, its inverse matrix and its origin must already be set on
// the device.
template <Kind K, bool Masked>
uint16_t emit(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev, bool block)
{
    const bool pgi = dev->printType == 1;
    const Dither* dither = dev->dither;
    // A PGI pixel covers two columns, so pixel x1 ends at 2 * x1 + 1. Columns go out in 16 bits,
    // which limits x1 to 32767 there.
    const int32_t lastColumn = pgi ? 2 * x1 + 1 : x1;
    const bool dithered = K != Kind::kMask;
    if (x0 < 0 || x0 > x1 || lastColumn > UINT16_MAX ||
        (dithered && (dither == nullptr || dither->width <= 0 || dither->height <= 0)) ||
        (K == Kind::kIndex && dev->palette == nullptr)) {
        return vora::kVoraBadArgument;
    }
    const int32_t w = x1 - x0 + 1;
    // Whole bytes per row: 10 pixels give (9 + 8) / 8 = 2 bytes. PGI doubles the rounded figure to
    // 4, so its rows have an even byte count.
    const int32_t rowBytes = pgi ? (x1 - x0 + 8) / 8 * 2 : (x1 - x0 + 8) / 8;
    // Sized for the fullest band and reused for each one; a call shorter than a band needs only
    // its own rows.
    const int32_t rows = std::min(y1 - y0 + 1, dev->bandHeight);
    const size_t planeBytes = static_cast<size_t>(rowBytes) * static_cast<size_t>(rows);
    OwnedBlock<uint8_t> bits(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(planeBytes), 1)));
    OwnedBlock<uint8_t> mask(Masked ? static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(planeBytes), 1))
                                    : nullptr);
    // Checked before any band gets a block, so running out of memory here leaves the bands
    // untouched.
    if (bits == nullptr || (Masked && mask == nullptr)) {
        return vora::kVoraNoMemory;
    }
    // Only the plain index block keeps a row cache; without one every row is scanned.
    const bool cached = K == Kind::kIndex && !Masked && block && !pgi;
    // One toned gray per pixel. A failed allocation is no error: the walks accept a null cache and
    // only lose the reuse.
    OwnedBlock<uint8_t> cache(cached ? static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(w), 1)) : nullptr);
    const IndexScan walk = cached ? indexWalk(dev->imageMatrix) : &dScanIndexImage;
    const GDMatrix& m = dev->imageMatrix;
    const int32_t width = dithered ? dither->width : 1;
    // The pattern is anchored to the page's columns, not the image's left side, so neighbouring
    // pieces line up. PGI uses three thresholds a pixel: with x0 = 10 and a pattern 24 wide it
    // starts at 30 % 24 = 6, the plain form at 10.
    const int32_t firstThreshold = pgi ? (3 * x0) % width : x0 % width;
    const auto toned = [&](uint8_t g) { return dev->gammaTable != nullptr ? dev->gammaTable[g] : g; };
    // Toned once here because the opaque scanners take finished grays and no gamma table.
    const uint8_t setGray = toned(dev->setBitGray);
    const uint8_t clearGray = toned(dev->clearBitGray);

    return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) -> uint16_t {
        DBandTbl* tbl = &dev->bands[band];
        // The band's block has to be ready before the control code and the bitmap are written to
        // it.
        const uint16_t made = newPCodeBlock(tbl, band, dev);
        if (made != 0) {
            return made;
        }
        const int32_t count = last - first + 1;
        // Scanners OR their dots into the row, so bits left from the previous band would show
        // through.
        std::fill_n(bits.get(), static_cast<size_t>(count * rowBytes), uint8_t{0});
        if (Masked) {
            std::fill_n(mask.get(), static_cast<size_t>(count * rowBytes), uint8_t{0});
        }
        const int32_t bandTop = band * dev->bandHeight;
        // In 64 bits: a shrunk image's products overflow 32.
        const ImageWalk start = GDImageWalk(m, dev->imageOrigin, x0, bandTop + first, ImageCoordForm::kWide);
        int64_t sx = start.u;
        int64_t sy = start.v;
        // No source column or row is ever -1, so the first row of each band is scanned and fills
        // the cache before anything can reuse it.
        int32_t lastCol = -1;
        int32_t lastRow = -1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t y = bandTop + first + i;
            // The threshold row follows the page row, not the row within the band, so the pattern
            // runs on across band borders.
            const uint8_t* ditherRow =
                dithered ? dither->thresholds + static_cast<ptrdiff_t>(y % dither->height) * width : nullptr;
            const uint8_t* ditherPos = ditherRow + firstThreshold;
            const uint8_t* ditherEnd = ditherRow + width;
            uint8_t* out = bits.get() + static_cast<ptrdiff_t>(i) * rowBytes;
            if constexpr (K == Kind::kGray) {
                if (pgi) {
                    dScanImagePGI(out, w, rowBytes, &dev->image, sx, sy, &m, ditherRow, ditherPos, ditherEnd,
                                  dev->gammaTable);
                } else {
                    dScanImage(out, w, rowBytes, &dev->image, sx, sy, &m, ditherRow, ditherPos, ditherEnd,
                               dev->gammaTable, &lastCol, &lastRow, nullptr);
                }
            } else if constexpr (K == Kind::kOpaque) {
                if (pgi) {
                    dScanOpaqueMaskPGI(out, w, rowBytes, &dev->image, sx, sy, &m, ditherRow, ditherPos, ditherEnd,
                                       setGray, clearGray);
                } else {
                    dScanOpaqueMask(out, w, rowBytes, &dev->image, sx, sy, &m, ditherRow, ditherPos, ditherEnd, setGray,
                                    clearGray, &lastCol, &lastRow, nullptr);
                }
            } else if constexpr (K == Kind::kMask) {
                if (pgi) {
                    mono::dScanMaskImagePGI(out, w, rowBytes, &dev->image, sx, sy, &m);
                } else {
                    dScanMaskImage(out, w, rowBytes, &dev->image, sx, sy, &m);
                }
            } else if (pgi) {
                dScanIndexImagePGI(out, w, rowBytes, &dev->image, dev->palette, sx, sy, &m, ditherRow, ditherPos,
                                   ditherEnd, dev->gammaTable);
            } else {
                walk(out, w, rowBytes, &dev->image, dev->palette, sx, sy, &m, ditherRow, ditherPos, ditherEnd,
                     dev->gammaTable, &lastCol, &lastRow, cache.get());
            }
            if constexpr (Masked) {
                uint8_t* plane = mask.get() + static_cast<ptrdiff_t>(i) * rowBytes;
                if (pgi) {
                    // The mask is read at the same source position and with the same steps as the
                    // image, which is why both must have the same width and height.
                    mono::dScanMaskImagePGI(plane, w, rowBytes, &dev->maskImage, sx, sy, &m);
                } else {
                    dScanMaskImage(plane, w, rowBytes, &dev->maskImage, sx, sy, &m);
                }
            }
            // The scanners step by a and b along a row; c and d lead to the next row. For an
            // upright image at half size d is 131072, two source rows in 16.16.
            sx += m.c;
            sy += m.d;
        }
        // PGI pixels 10 to 19 become columns 20 to 39.
        const auto left = static_cast<uint16_t>(pgi ? 2 * x0 : x0);
        const auto right = static_cast<uint16_t>(lastColumn);
        if constexpr (Masked) {
            // Both one-bit kinds take the mask form of the control code; gray and index images
            // take the image form.
            if constexpr (K == Kind::kOpaque || K == Kind::kMask) {
                PcodeControlRop4MaskImage(tbl, bandTop, 0, dev);
            } else {
                PcodeControlRop4Image(tbl, bandTop, 0, dev);
            }
            return static_cast<uint16_t>(VORAPcodeBitmapWithMask(tbl->block, left, right, first, last, bits.get(),
                                                                 mask.get(), static_cast<uint16_t>(rowBytes),
                                                                 dev->pcodeGlobal));
        } else {
            if constexpr (K == Kind::kMask) {
                PcodeControlMaskImage(tbl, bandTop, 0, dev);
            } else {
                PcodeControlImage(tbl, bandTop, 0, dev);
            }
            return static_cast<uint16_t>(VORAPcodeBitmap(tbl->block, left, right, first, last, bits.get(),
                                                         static_cast<uint16_t>(rowBytes), dev->pcodeGlobal));
        }
    });
}

}  // namespace

// A raster call is a block of one row, and block is false since a single row has nothing to reuse.
uint16_t SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kGray, false>(x0, x1, y, y, dev, false);
}

uint16_t SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kGray, false>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kIndex, false>(x0, x1, y, y, dev, false);
}

// The one entry that can turn on the row cache, and then only outside PGI. It needs dev->palette,
// or it returns kVoraBadArgument.
uint16_t SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kIndex, false>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeRop4ImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kGray, true>(x0, x1, y, y, dev, false);
}

// Needs dev->maskImage as well as dev->image; the two planes go out together in one bitmap call
// per band.
uint16_t SetPCodeRop4ImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kGray, true>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeRop4IndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kIndex, true>(x0, x1, y, y, dev, false);
}

// The mask plane rules out the row cache, so each row is scanned afresh even in block form.
uint16_t SetPCodeRop4IndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kIndex, true>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeOpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kOpaque, false>(x0, x1, y, y, dev, false);
}

// Needs the device's dither but no palette: set and clear bits stand for setBitGray and
// clearBitGray.
uint16_t SetPCodeOpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kOpaque, false>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kMask, false>(x0, x1, y, y, dev, false);
}

// Works without a dither, since the source bits are sampled as they are.
uint16_t SetPCodeMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kMask, false>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeRop4OpaqueMaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kOpaque, true>(x0, x1, y, y, dev, false);
}

// The image's bits are halftoned as two grays, while the mask's bits are copied undithered.
uint16_t SetPCodeRop4OpaqueMaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kOpaque, true>(x0, x1, y0, y1, dev, true);
}

uint16_t SetPCodeRop4MaskRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return emit<Kind::kMask, true>(x0, x1, y, y, dev, false);
}

// Neither plane is dithered, so this form also works without a dither.
uint16_t SetPCodeRop4MaskBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return emit<Kind::kMask, true>(x0, x1, y0, y1, dev, true);
}

}  // namespace render::tessahb2

// Colour images: 32-bit words sampled whole, or as gray bytes (with their
// alpha for depth 124) in the gray page space.

#include <cstring>

#include "frame.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// The record form of a colour image in the device's page space.
struct ColourForm {
    int bytes;          // per output pixel
    uint8_t dataType;   // of the raster records
    int32_t rasterCmp;  // the raster records' coder
};

// Alpha is taken to exist just at depth 124. Gray pages get one gray byte, or two with alpha;
// other pages keep the 4-byte word either way, and the type and coder tell the two apart.
ColourForm colourForm(const device* dev)
{
    const bool alpha = dev->image.depth == 124;
    if (dev->pageSpace == kPageSpaceGray) {
        return alpha ? ColourForm{2, 0xD0, 10} : ColourForm{1, 0x20, 1};
    }
    return alpha ? ColourForm{4, 0xB0, 9} : ColourForm{4, 0x40, 2};
}

void scanColour(uint8_t* out, int32_t x0, int32_t width, const BandChunk& chunk, const device* dev, int bytes,
                ImageCoordForm form)
{
    // Rows lie 4 x width apart whatever the row bytes say.
    const ScanSource src{dev->image.baseAddr, static_cast<ptrdiff_t>(dev->image.width) * 4, dev->image.width,
                         dev->image.height};
    // The byte count picks the sampler and has to match the one given to recordImage, or the rows
    // would be filled at the wrong size.
    switch (bytes) {
    case 4:
        scanChunk<4, true>(
            out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, false,
            [](uint8_t* o, const uint8_t* row, int32_t x) { std::memcpy(o, row + ptrdiff_t{x} * 4, 4); });
        return;
    case 2:
        scanChunk<2>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, false,
                     [](uint8_t* o, const uint8_t* row, int32_t x) {
                         // Gray is the word's first byte as it stands, with no mixing of the
                         // others, and alpha is its fourth: x = 5 reads bytes 20 and 23.
                         o[0] = row[ptrdiff_t{x} * 4];
                         o[1] = row[ptrdiff_t{x} * 4 + 3];
                     });
        return;
    default:
        scanChunk<1>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, false,
                     [](uint8_t* o, const uint8_t* row, int32_t x) { o[0] = row[ptrdiff_t{x} * 4]; });
        return;
    }
}

Result encodeColour(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block, bool wide)
{
    const ColourForm form = colourForm(dev);
    uint8_t dataType = form.dataType;
    // Blocks follow the device's coder setting, while rasters use the one fixed by colourForm.
    const int32_t cmpType = block ? dev->compressType : form.rasterCmp;
    // Marks narrow blocks without alpha that are not enlarged: 0x40 becomes 0x50 and 0x20 becomes
    // 0x30. Rasters, wide blocks and the alpha types keep the type from colourForm.
    if (block && !wide && (dataType == 0x40 || dataType == 0x20) && notEnlarged(dev->scaleMatrix)) {
        dataType |= 0x10;
    }
    const ImageCoordForm coords = wide ? ImageCoordForm::kWide : GDImageCoordForm(dev->image.width, dev->image.height);
    const int32_t width = x1 - x0 + 1;
    // The sampler captures locals by reference, so it has to run before encodeColour returns.
    return recordImage(
        dev, x0, x1, y0, y1, form.bytes, dataType, cmpType,
        [&](uint8_t* out, const BandChunk& chunk) { scanColour(out, x0, width, chunk, dev, form.bytes, coords); },
        imageControl(dev));
}

}  // namespace

Result SetPCodeImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeColour(dev, x0, x1, y, y, false, false);
}

Result SetPCodeImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeColour(dev, x0, x1, y0, y1, true, false);
}

Result SetPCodeImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeColour(dev, x0, x1, y, y, false, true);
}

// Wide blocks sample in kWide form whatever the image size and do not get the 0x10 type bit.
Result SetPCodeImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeColour(dev, x0, x1, y0, y1, true, true);
}

}  // namespace render::pcode::encode

// Index images (depth 4, 8, and 104, 108 with alpha in their palette): the
// indexes themselves in the colour page space, the palette's gray byte
// (and alpha byte) in the gray one. Rows are row bytes apart; a row whose
// first pixel lands where the row above began copies that row.

#include "frame.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// raster64 records stay plain whatever the mode and flags.
Result encodeIndex(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool wide, bool raster64)
{
    const uint8_t depth = dev->image.depth;
    const bool nibbles = depth == 4 || depth == 104;
    const bool alpha = depth == 104 || depth == 108;
    const bool gray = dev->pageSpace == kPageSpaceGray;
    const int bytes = gray && alpha ? 2 : 1;
    const uint8_t dataType = gray ? (alpha ? 0xD0 : 0x20) : (alpha ? 0x90 : 0x80);
    const bool compress = (dev->flags & 0x2) != 0 && !raster64;
    const int32_t cmpType = !compress ? 0 : (gray ? (alpha ? 10 : 1) : 6);
    const ImageCoordForm form = wide ? ImageCoordForm::kWide : GDImageCoordForm(dev->image.width, dev->image.height);
    const ScanSource src{dev->image.baseAddr, dev->image.rowBytes, dev->image.width, dev->image.height};
    const vora::VORAColor* palette = dev->grayPalette;
    if (gray && palette == nullptr) {
        return kBadArg;  // the image entry refuses such images first
    }
    const int32_t width = x1 - x0 + 1;
    const auto scan = [&](uint8_t* out, const BandChunk& chunk) {
        if (!gray) {
            scanChunk<1>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, !wide,
                         [nibbles](uint8_t* o, const uint8_t* row, int32_t x) { o[0] = indexAt(row, x, nibbles); });
        } else if (!alpha) {
            scanChunk<1>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, !wide,
                         [nibbles, palette](uint8_t* o, const uint8_t* row, int32_t x) {
                             o[0] = palette[indexAt(row, x, nibbles)].red;
                         });
        } else {
            scanChunk<2>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, !wide,
                         [nibbles, palette](uint8_t* o, const uint8_t* row, int32_t x) {
                             const vora::VORAColor& entry = palette[indexAt(row, x, nibbles)];
                             o[0] = entry.red;
                             o[1] = entry.pad;
                         });
        }
    };
    const auto control = [dev](CColorBandTbl* table) {
        return table->PcodeControlIndexImage(0, static_cast<uint16_t>(dev->indexColorNo), dev);
    };
    return recordImage(dev, x0, x1, y0, y1, bytes, dataType, cmpType, scan, control);
}

}  // namespace

Result SetPCodeIndexImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeIndex(dev, x0, x1, y, y, false, false);
}

Result SetPCodeIndexImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeIndex(dev, x0, x1, y0, y1, false, false);
}

Result SetPCodeIndexImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeIndex(dev, x0, x1, y, y, true, true);
}

Result SetPCodeIndexImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeIndex(dev, x0, x1, y0, y1, true, false);
}

}  // namespace render::pcode::encode

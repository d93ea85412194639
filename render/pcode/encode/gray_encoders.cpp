// Gray images: one gray byte a pixel (depth 255), or a gray byte and an
// alpha byte moved as one two-byte unit (depth 254). A row whose first
// pixel lands where the row above began copies that row, within a buffer.

#include <cstring>

#include "frame.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

Result encodeGray(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block, bool wide)
{
    const bool plus = dev->image.depth == 254;
    const int bytes = plus ? 2 : 1;
    uint8_t dataType = plus ? 0xD0 : 0x20;
    if (block && !plus && notEnlarged(dev->scaleMatrix)) {
        dataType = 0x30;
    }
    // Gray-plus images of 32768 pixels and more walk in 28.4 as the 8-bit
    // ones do: in 16.16 their far columns would wrap.
    const ImageCoordForm form = wide ? ImageCoordForm::kWide : GDImageCoordForm(dev->image.width, dev->image.height);
    const ScanSource src{dev->image.baseAddr, dev->image.rowBytes, dev->image.width, dev->image.height};
    const int32_t width = x1 - x0 + 1;
    const auto scan = [&](uint8_t* out, const BandChunk& chunk) {
        if (plus) {
            scanChunk<2, true>(
                out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, !wide,
                [](uint8_t* o, const uint8_t* row, int32_t x) { std::memcpy(o, row + ptrdiff_t{x} * 2, 2); });
        } else {
            scanChunk<1, true>(out, x0, width, chunk, src, dev->scaleMatrix, dev->scaleOrigin, form, !wide,
                               [](uint8_t* o, const uint8_t* row, int32_t x) { o[0] = row[x]; });
        }
    };
    return recordImage(dev, x0, x1, y0, y1, bytes, dataType, plus ? 10 : 1, scan, imageControl(dev));
}

}  // namespace

Result SetPCodeGrayImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeGray(dev, x0, x1, y, y, false, false);
}

Result SetPCodeGrayImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGray(dev, x0, x1, y0, y1, true, false);
}

Result SetPCodeGrayImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeGray(dev, x0, x1, y, y, false, true);
}

Result SetPCodeGrayImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGray(dev, x0, x1, y0, y1, true, true);
}

Result SetPCodeGrayImage2Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeGray(dev, x0, x1, y, y, false, false);
}

Result SetPCodeGrayImage2Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGray(dev, x0, x1, y0, y1, true, false);
}

Result SetPCodeGrayImage2Raster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeGray(dev, x0, x1, y, y, false, true);
}

Result SetPCodeGrayImage2Block64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGray(dev, x0, x1, y0, y1, true, true);
}

}  // namespace render::pcode::encode

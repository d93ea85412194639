// Colour images at the unit mapping (depth 24, 124 in the colour page
// space): spans are cut straight out of the image rows, and spans of whole
// rows are recorded in place, the image's own rows travelling to the bands.

#include <cstring>

#include "frame.h"
#include "render/core/image_emitters.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// The image pixel under a device pixel: only the 28.4 translation counts,
// and a place before the image counts as its first pixel.
int64_t imagePlace(int32_t device, int32_t translation)
{
    return std::max<int64_t>((int64_t{device} * 16 + translation) >> 4, 0);
}

// A copy of n pixels from column of the image's last row, rows times.
OwnedBlock<uint8_t> lastRowRepeated(const vora::VORAImage& image, int32_t column, int32_t n, int32_t rows)
{
    OwnedBlock<uint8_t> out = scanBuffer(static_cast<size_t>(n) * static_cast<size_t>(rows) * 4);
    if (out == nullptr) {
        return nullptr;
    }
    const size_t rowSize = static_cast<size_t>(n) * 4;
    const uint8_t* last = image.baseAddr + (static_cast<ptrdiff_t>(image.height - 1) * image.width + column) * 4;
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(out.get() + rowSize * static_cast<size_t>(r), last, rowSize);
    }
    return out;
}

Result encodeExceptive(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block)
{
    const vora::VORAImage& image = dev->image;
    const bool alpha = image.depth == 124;
    const uint8_t dataType = alpha ? 0xB0 : 0x40;
    const int32_t cmpType = block ? dev->compressType : (alpha ? 0 : 2);
    const int64_t column = imagePlace(x0, dev->scaleMatrix.tx);
    const int64_t n = std::min<int64_t>(int64_t{x1} - x0 + 1, image.width - column);
    if (n <= 0) {
        return kOK;  // the span starts right of the image: nothing of it to record
    }
    const bool wholeRows = n == image.width;
    const auto width = static_cast<int32_t>(n);
    const auto first = static_cast<int32_t>(column);
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        const int64_t row = imagePlace(chunk.top, dev->scaleMatrix.ty);
        // Rows on the image, then rows below it, which repeat its last row.
        const auto onImage = static_cast<int32_t>(std::clamp<int64_t>(image.height - row, 0, chunk.rows));
        if (onImage > 0) {
            BandChunk part = chunk;
            part.rows = onImage;
            Result result = kOK;
            if (wholeRows) {
                result = chunk.table->PcodeControlImage(0, dev);
                if (result == kOK) {
                    result = makeInPlaceRecord(dev, part, width,
                                               image.baseAddr + static_cast<ptrdiff_t>(row) * image.width * 4, dataType,
                                               cmpType);
                }
            } else {
                OwnedBlock<uint8_t> copy(
                    extractRGBBlock(&image, first, width, static_cast<int32_t>(row), static_cast<uint8_t>(onImage)));
                if (copy == nullptr) {
                    return kMemFull;
                }
                result = chunk.table->PcodeControlImage(0, dev);
                if (result == kOK) {
                    result = makeImageRecord(dev, part, width, std::move(copy), dataType, cmpType);
                }
            }
            if (result != kOK || onImage == chunk.rows) {
                return result;
            }
        }
        BandChunk below = chunk;
        below.pos.row = static_cast<uint8_t>(chunk.pos.row + onImage);
        below.top = chunk.top + onImage;
        below.rows = chunk.rows - onImage;
        OwnedBlock<uint8_t> copy = lastRowRepeated(image, first, width, below.rows);
        if (copy == nullptr) {
            return kMemFull;
        }
        const Result result = chunk.table->PcodeControlImage(0, dev);
        return result != kOK ? result : makeImageRecord(dev, below, width, std::move(copy), dataType, cmpType);
    });
}

}  // namespace

Result SetPCodeExceptiveImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeExceptive(dev, x0, x1, y, y, false);
}

Result SetPCodeExceptiveImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeExceptive(dev, x0, x1, y0, y1, true);
}

}  // namespace render::pcode::encode

// Colour images turned upright and enlarged: each span or rectangle records
// the block of source pixels its device pixels fall on, with the scales and
// the phase of its first pixel, and the printer enlarges the block.

#include "frame.h"
#include "render/core/image_emitters.h"
#include "render/core/pcode_manager.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// The source columns of a call and the phase of its first pixel.
struct Columns {
    int32_t first;
    int32_t count;
    int32_t phase;  // 16.16
};

// From the walk's start at full precision.
Columns columnsOf(const device* dev, int32_t x0, int32_t x1)
{
    const int64_t a = dev->scaleMatrix.a;
    const int64_t u = dev->scaleOrigin.u;
    const int64_t last = dev->image.width - 1;
    const int64_t start = std::max<int64_t>(a * x0 + u, 0);
    const int64_t first = std::min(start >> 16, last);
    const int64_t fraction = start - first * 65536;
    const int64_t end = std::clamp<int64_t>((a * x1 + u + 32768) >> 16, first, last);
    if (end - first + 1 < dev->image.width) {
        return {static_cast<int32_t>(first), x0 == x1 ? 1 : static_cast<int32_t>(end - first + 1),
                static_cast<int32_t>(fraction)};
    }
    // The whole width; the painter keeps images of 32768 columns and more
    // off this road, so the start position fits its 32 bits.
    return {0, dev->image.width, static_cast<int32_t>(start)};
}

// The source rows of a record of rows device rows from device row top; a
// phase past the first row's only on rows below the image, which show none
// of it.
struct Rows {
    int32_t first;
    int32_t count;
    int64_t phase;  // in 1/65536 of a source row
};

Rows rowsOf(const device* dev, int32_t top, int32_t rows)
{
    const int64_t d = dev->scaleMatrix.d;
    const int64_t height = dev->image.height;
    const int64_t v = std::max<int64_t>(d * top + dev->scaleOrigin.v, 0);
    const int64_t first = std::min(v >> 16, height - 1);
    const int64_t phase = v - first * 65536;
    const int64_t count = std::clamp<int64_t>((d * rows + phase + 65535) >> 16, 1, height - first);
    // The enlargement this road serves keeps a band's source rows in a byte.
    assert(count <= 255);
    return {static_cast<int32_t>(first), static_cast<int32_t>(count), phase};
}

// The device pixels, of at most wanted, that a record of the given source
// pixels shows from phase at scale (16.16): the printer shows source pixel
// (phase + i x scale) / 65536 for output pixel i and must not read past the
// block. Spans reaching a fraction past the image's edge end at it.
int32_t shownPixels(int32_t wanted, int32_t count, int64_t phase, int32_t scale)
{
    if (scale <= 0) {
        return wanted;
    }
    const int64_t shown = (int64_t{count} * 65536 - phase + scale - 1) / scale;
    return static_cast<int32_t>(std::clamp<int64_t>(shown, 0, wanted));
}

Result encodeScaled(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const vora::VORAImage& image = dev->image;
    const uint8_t dataType = image.depth == 124 ? 0xB0 : 0x40;
    const Columns columns = columnsOf(dev, x0, x1);
    const bool wholeRows = columns.count == image.width;
    const int32_t outWidth = shownPixels(x1 - x0 + 1, columns.count, columns.phase, dev->scaleMatrix.a);
    if (outWidth == 0) {
        return kOK;
    }
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        const Rows rows = rowsOf(dev, chunk.top, chunk.rows);
        const int32_t outRows = shownPixels(chunk.rows, rows.count, rows.phase, dev->scaleMatrix.d);
        if (outRows == 0) {
            return kOK;
        }
        OwnedBlock<uint8_t> copy;
        const uint8_t* inPlace = nullptr;
        if (wholeRows) {
            inPlace = image.baseAddr + static_cast<ptrdiff_t>(rows.first) * image.width * 4;
        } else {
            copy.reset(
                extractRGBBlock(&image, columns.first, columns.count, rows.first, static_cast<uint8_t>(rows.count)));
            if (copy == nullptr) {
                return kMemFull;
            }
        }
        const Result result =
            chunk.table->PcodeControlScaleImage(columns.phase, static_cast<uint16_t>(rows.phase), dev);
        if (result != kOK) {
            return result;
        }
        const auto make = [&](const void* data, uint8_t cmpType) {
            return chunk.table->GetPcode()->MakePcodeScaledImage(
                &chunk.pos, static_cast<uint16_t>(outWidth), static_cast<uint8_t>(outRows),
                static_cast<uint16_t>(columns.count), static_cast<uint8_t>(rows.count), dataType, cmpType,
                dev->scaleMatrix.a, dev->scaleMatrix.d, data, dev->alphaBlend, dev->pageSpace);
        };
        return recordData(dev, chunk.table, columns.count, rows.count, std::move(copy), inPlace, dev->compressType,
                          make);
    });
}

}  // namespace

Result SetPCodeScaleImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeScaled(dev, x0, x1, y, y);
}

Result SetPCodeScaleImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeScaled(dev, x0, x1, y0, y1);
}

Result SetPCodeScaleImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeScaled(dev, x0, x1, y, y);
}

Result SetPCodeScaleImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeScaled(dev, x0, x1, y0, y1);
}

}  // namespace render::pcode::encode

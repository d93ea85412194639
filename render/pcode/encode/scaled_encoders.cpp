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

Columns columnsOf(const device* dev, int32_t x0, int32_t x1, bool wide)
{
    const GDMatrix& m = dev->scaleMatrix;
    const int64_t last = dev->image.width - 1;
    int64_t end = 0;
    int64_t start = 0;
    int64_t first = 0;
    int64_t fraction = 0;
    if (wide) {
        end = (int64_t{m.a} * x1 + int64_t{m.tx} * 4096 + 32768) >> 16;
        start = std::max<int64_t>(int64_t{m.a} * x0 + int64_t{m.tx} * 4096, 0);
        first = std::min(start >> 16, last);
        fraction = start - first * 65536;
    } else {
        end = (((int64_t{m.a} * x1) >> 12) + m.tx + 8) >> 4;
        start = std::max<int64_t>(((int64_t{m.a} * x0) >> 12) + m.tx, 0);
        first = std::min(start >> 4, last);
        fraction = (start & 15) * 4096;
        start *= 4096;
    }
    end = std::clamp<int64_t>(end, first, last);
    if (end - first + 1 < dev->image.width) {
        if (x0 == x1) {
            end = first;
        }
        return {static_cast<int32_t>(first), static_cast<int32_t>(end - first + 1), static_cast<int32_t>(fraction)};
    }
    // The whole width; the painter keeps images of 32768 columns and more
    // off this road, so the start position fits its 32 bits.
    return {0, dev->image.width, static_cast<int32_t>(start)};
}

// The source rows of a record of rows device rows from device row top.
struct Rows {
    int32_t first;
    int32_t count;
    uint16_t phase;  // in 1/65536 of a source row
};

Rows rowsOf(const device* dev, int32_t top, int32_t rows, bool wide)
{
    const GDMatrix& m = dev->scaleMatrix;
    const int64_t height = dev->image.height;
    int64_t first = 0;
    int64_t phase = 0;
    if (wide) {
        const int64_t v = std::max<int64_t>(int64_t{m.d} * top + int64_t{m.ty} * 4096, 0);
        first = std::min(v >> 16, height - 1);
        phase = v - first * 65536;
    } else {
        const int64_t v = std::max<int64_t>(((int64_t{m.d} * top) >> 12) + m.ty, 0);
        first = std::min(v >> 4, height - 1);
        phase = (v & 15) * 4096;
    }
    int64_t count = (int64_t{m.d} * rows + phase + 65535) >> 16;
    count = std::clamp<int64_t>(count, 1, height - first);
    // The enlargement this road serves keeps a band's source rows in a byte.
    assert(count <= 255);
    return {static_cast<int32_t>(first), static_cast<int32_t>(count), static_cast<uint16_t>(phase)};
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

Result encodeScaled(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool wide)
{
    const vora::VORAImage& image = dev->image;
    const uint8_t dataType = image.depth == 124 ? 0xB0 : 0x40;
    const Columns columns = columnsOf(dev, x0, x1, wide);
    const bool wholeRows = columns.count == image.width;
    const int32_t outWidth = shownPixels(x1 - x0 + 1, columns.count, columns.phase, dev->scaleMatrix.a);
    if (outWidth == 0) {
        return kOK;
    }
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        const Rows rows = rowsOf(dev, chunk.top, chunk.rows, wide);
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
        const Result result = chunk.table->PcodeControlScaleImage(columns.phase, rows.phase, dev);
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
    return encodeScaled(dev, x0, x1, y, y, false);
}

Result SetPCodeScaleImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeScaled(dev, x0, x1, y0, y1, false);
}

Result SetPCodeScaleImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeScaled(dev, x0, x1, y, y, true);
}

Result SetPCodeScaleImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeScaled(dev, x0, x1, y0, y1, true);
}

}  // namespace render::pcode::encode

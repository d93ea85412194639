// TessaHB2's emitters of upright bitmaps and cached glyphs, and the image
// cache's cell work.

#include "render/tessahb2/bitmap_emitters.h"

#include <algorithm>
#include <cstring>

#include "band_walk.h"
#include "render/core/image_emitters.h"
#include "render/core/memory.h"
#include "render/mono/bit_doubling.h"

namespace render::tessahb2 {

namespace {

bool pgi(const device* dev)
{
    return dev->printType == 1;
}

// Bytes between the bitmap's rows: PGI rows were widened, rowBytes was not.
int32_t rowLength(const device* dev)
{
    return pgi(dev) ? 2 * dev->image.rowBytes : dev->image.rowBytes;
}

int32_t sourceColumn(int32_t x, const device* dev)
{
    return std::clamp((16 * x + dev->imageMatrix.tx) >> 4, 0, std::max(dev->image.width - 1, 0));
}

int32_t sourceRow(int32_t y, const device* dev)
{
    return std::clamp((16 * y + dev->imageMatrix.ty) >> 4, 0, std::max(dev->image.height - 1, 0));
}

// One band's glyph record after the bitmap state.
uint16_t paintBand(int32_t band, uint8_t first, uint8_t last, int32_t x0, int32_t x1, const uint8_t* data, int32_t mask,
                   int32_t rowBytes, device* dev)
{
    DBandTbl* tbl = &dev->bands[band];
    const uint16_t result = newPCodeBlock(tbl, band, dev);
    if (result != 0) {
        return result;
    }
    PcodeControlBitmap(tbl, band * dev->bandHeight, mask, dev);
    VORAPcodeChar(tbl->block, static_cast<uint16_t>(x0), static_cast<uint16_t>(x1), first, last, data,
                  static_cast<uint16_t>(rowBytes), dev->pcodeGlobal);
    return 0;
}

bool columnsFit(int32_t x0, int32_t x1)
{
    return 0 <= x0 && x0 <= x1 && x1 <= UINT16_MAX;
}

}  // namespace

uint16_t SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    int32_t sx = sourceColumn(x0, dev);
    const int32_t sy = sourceRow(y, dev);
    if (pgi(dev)) {
        sx *= 2;
        x0 *= 2;
        x1 = 2 * x1 + 1;
    }
    if (!pageRow(dev, y) || !columnsFit(x0, x1)) {
        return vora::kVoraBadArgument;
    }
    const int32_t length = rowLength(dev);
    const uint8_t* data = dev->image.baseAddr + static_cast<ptrdiff_t>(sy) * length + sx / 8;
    const int32_t band = y / dev->bandHeight;
    const auto row = static_cast<uint8_t>(y - band * dev->bandHeight);
    return paintBand(band, row, row, x0, x1, data, sx % 8, length - sx / 8, dev);
}

uint16_t SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    int32_t sx = sourceColumn(x0, dev);
    const int32_t sy = sourceRow(y0, dev);
    // Rows past the bitmap's last would be read from outside it.
    y1 = std::min(y1, y0 + dev->image.height - 1 - sy);
    if (pgi(dev)) {
        sx *= 2;
        x0 *= 2;
        x1 = 2 * x1 + 1;
    }
    if (!columnsFit(x0, x1) || y1 < y0) {
        return y1 < y0 ? 0 : vora::kVoraBadArgument;
    }
    vora::VORAImage source = dev->image;
    source.rowBytes = rowLength(dev);
    if (sx <= 7 && x0 >= sx) {
        // Painted in place, the common glyph case.
        const uint8_t* data = source.baseAddr + static_cast<ptrdiff_t>(sy) * source.rowBytes;
        return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) {
            const uint16_t result = paintBand(band, first, last, x0, x1, data, sx, source.rowBytes, dev);
            data += static_cast<ptrdiff_t>(last - first + 1) * source.rowBytes;
            return result;
        });
    }
    const int32_t bytes = (x1 - x0 + 8) / 8;
    OwnedBlock<uint8_t> extract(
        static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes * dev->bandHeight), 1)));
    if (extract == nullptr) {
        return vora::kVoraNoMemory;
    }
    int32_t row = sy;
    return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) {
        vora::VORAImage out{extract.get(), x1 - x0 + 1, last - first + 1, bytes, 1};
        extractBlock(&source, &out, sx, 0, row, row + (last - first));
        row += last - first + 1;
        return paintBand(band, first, last, x0, x1, extract.get(), 0, bytes, dev);
    });
}

uint16_t SetPCodeImageCache(int32_t x, int32_t y, const GDBox* box, _IMGCell* cell, device* dev)
{
    x >>= 4;
    y >>= 4;
    // The visible part, cut to the glyph.
    const int32_t left = std::max(box->xmin >> 4, x);
    const int32_t right = std::min(box->xmax >> 4, x + cell->width);
    const int32_t top = std::max(box->ymin >> 4, y);
    const int32_t bottom = std::min(box->ymax >> 4, y + cell->height);
    if (left >= right || top >= bottom) {
        return 0;
    }
    int32_t x0 = left;
    int32_t x1 = right - 1;
    int32_t s = left - x;
    if (pgi(dev)) {
        x0 *= 2;
        x1 = 2 * x1 + 1;
        s *= 2;
    }
    if (!columnsFit(x0, x1)) {
        return vora::kVoraBadArgument;
    }
    const int32_t rowBytes = dev->image.rowBytes;
    const uint8_t* data = dev->image.baseAddr + static_cast<ptrdiff_t>(top - y) * rowBytes + s / 8;
    const int32_t rows = static_cast<uint8_t>(bottom - top);
    return forEachBand(top, top + rows - 1, dev, [&](int32_t band, uint8_t first, uint8_t last) {
        const uint16_t result = paintBand(band, first, last, x0, x1, data, s % 8, rowBytes, dev);
        data += static_cast<ptrdiff_t>(last - first + 1) * rowBytes;
        return result;
    });
}

_IMGCell* charactor2pgi(const _IMGCell* cell)
{
    const size_t bytes = static_cast<size_t>((std::max<int32_t>(cell->width, 0) + 7) / 8) *
                         static_cast<size_t>(std::max<int32_t>(cell->height, 0));
    auto* widened = static_cast<_IMGCell*>(VORAMem_Alloc(static_cast<uint32_t>(sizeof(_IMGCell) + 2 * bytes), 0));
    if (widened == nullptr) {
        return nullptr;
    }
    *widened = _IMGCell{};
    widened->width = cell->width;
    widened->height = cell->height;
    widened->originX = cell->originX;
    widened->originY = cell->originY;
    mono::doubleBits(cellBits(cell), bytes, cellBits(widened));
    return widened;
}

uint16_t dClearImageCache(IMGhead* head)
{
    const auto freeChain = [](_IMGCell* cell) {
        while (cell != nullptr) {
            _IMGCell* next = cell->next;
            VORAMem_Free(cell);
            cell = next;
        }
    };
    if (head->slots != nullptr) {
        for (uint16_t i = 0; i < head->slotCount; ++i) {
            IMGSlot& slot = head->slots[i];
            if (slot.inUse != 0 && slot.cell != nullptr) {
                freeChain(slot.cell->next);
                slot.cell->next = nullptr;
            } else if (slot.inUse == 0) {
                freeChain(slot.cell);
                slot.cell = nullptr;
            }
        }
    }
    head->enable = 1;
    return 0;
}

}  // namespace render::tessahb2

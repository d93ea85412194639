// TessaHB2's emitters of upright bitmaps and cached glyphs, and the image
// cache's cell work.

#include "render/tessahb2/bitmap_emitters.h"

#include <algorithm>
#include <cstring>

#include "band_walk.h"
#include "render/core/image_emitters.h"
#include "render/core/memory.h"
#include "render/image/rotate.h"
#include "render/mono/bit_doubling.h"

namespace render::tessahb2 {

namespace {

// Paints bitmaps into the bands as character records, upright or turned by a multiple of 90
// degrees, and prepares and clears cached glyph cells. An upright bitmap is handed over in place
// where its start allows it and is otherwise copied out band by band; a turned one is cut to the
// dots it covers and built row by row in a buffer. These paths end in paintBand, which sends the
// bitmap state ahead of the record. With printType 1 a dot is two raster columns: coordinates are
// doubled here, but source rows must already be widened.
bool pgi(const device* dev)
{
    return dev->printType == 1;
}

// Bytes between the bitmap's rows: PGI rows were widened, rowBytes was not.
int32_t rowLength(const device* dev)
{
    return pgi(dev) ? 2 * dev->image.rowBytes : dev->image.rowBytes;
}

// The offset is in sixteenths of a dot: x = 13 with tx = -160 gives (208 - 160) >> 4 = 3. A result
// outside the bitmap is moved to its nearest column, and an empty bitmap gives 0.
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
    // The state records need the band's block, so it is made first. x0 and x1 are raster columns,
    // already doubled for PGI, and mask counts the bits of the first data byte that lie before x0.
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

enum class Turn { by90, by180, by270 };

struct SourceDot {
    int32_t column;
    int32_t row;
};

// Maps a device dot back to the source dot that paints it. At 90 degrees with tx = 160, device row
// 3 reads column (160 - 48) >> 4 = 7. Nothing is clamped here, and the shift rounds down, so a dot
// just before the bitmap gives -1 and not 0; the tests below rely on that.
SourceDot sourceOf(Turn turn, int32_t x, int32_t y, const device* dev)
{
    const int32_t tx = dev->imageMatrix.tx;
    const int32_t ty = dev->imageMatrix.ty;
    switch (turn) {
    case Turn::by90:
        return {(tx - 16 * y) >> 4, (16 * x + ty) >> 4};
    case Turn::by180:
        return {(tx - 16 * x) >> 4, (ty - 16 * y) >> 4};
    case Turn::by270:
        return {(16 * y + tx) >> 4, (ty - 16 * x) >> 4};
    }
    return {};
}

// The mapping is separable: a device column picks a source row (a source
// column at 180 degrees), a device row the other.
bool columnOnBitmap(Turn turn, int32_t x, const device* dev)
{
    // The row passed is 0 because the part of the answer used here does not depend on it.
    const SourceDot dot = sourceOf(turn, x, 0, dev);
    return turn == Turn::by180 ? dot.column >= 0 && dot.column < dev->image.width
                               : dot.row >= 0 && dot.row < dev->image.height;
}

bool rowOnBitmap(Turn turn, int32_t y, const device* dev)
{
    const SourceDot dot = sourceOf(turn, 0, y, dev);
    return turn == Turn::by180 ? dot.row >= 0 && dot.row < dev->image.height
                               : dot.column >= 0 && dot.column < dev->image.width;
}

// Cuts the columns and rows to those whose dots lie on the bitmap.
bool cutToBitmap(Turn turn, int32_t& x0, int32_t& x1, int32_t& y0, int32_t& y1, const device* dev)
{
    // Source positions only rise or only fall along an edge, so trimming from both ends finds the
    // whole covered part. The comparison of x0 with x1 ends the loops when no column is on the
    // bitmap.
    while (x0 <= x1 && !columnOnBitmap(turn, x0, dev)) {
        ++x0;
    }
    while (x1 >= x0 && !columnOnBitmap(turn, x1, dev)) {
        --x1;
    }
    while (y0 <= y1 && !rowOnBitmap(turn, y0, dev)) {
        ++y0;
    }
    while (y1 >= y0 && !rowOnBitmap(turn, y1, dev)) {
        --y1;
    }
    return x0 <= x1 && y0 <= y1;
}

// Device row y of columns x0..x1 of a turned bitmap into out, bit 7 of
// out[0] column x0; PGI rows come out widened. Bytes: turnedRowBytes.
int32_t turnedRowBytes(int32_t x0, int32_t x1, const device* dev)
{
    // Rounds the columns up to whole bytes: columns 5..14 are ten dots, (9 + 8) / 8 = 2 bytes, or
    // 4 in PGI.
    const int32_t bytes = (x1 - x0 + 8) / 8;
    return pgi(dev) ? 2 * bytes : bytes;
}

// Fetches the source dots for both ends of the device row and lets the rotation routine fill what
// lies between. The columns must have been cut to the bitmap before, since nothing is checked
// here.
void turnedRow(Turn turn, int32_t x0, int32_t x1, int32_t y, const device* dev, uint8_t* out)
{
    const SourceDot first = sourceOf(turn, x0, y, dev);
    const SourceDot last = sourceOf(turn, x1, y, dev);
    // PGI rows were widened: dot c is column 2c of rows 2 x rowBytes apart.
    vora::VORAImage source = dev->image;
    source.rowBytes = rowLength(dev);
    const int32_t scale = pgi(dev) ? 2 : 1;
    if (turn == Turn::by180) {
        // Read right to left over the widened columns, a PGI row is widened already.
        image::RotateRaster180(&source, first.row, scale * last.column, scale * first.column + scale - 1, out);
        return;
    }
    const int32_t bytes = (x1 - x0 + 8) / 8;
    // PGI builds the narrow row in the back half of out, so that the widening can run forward.
    // With 3 bytes, the last step reads out[5] before it writes out[4] and out[5].
    uint8_t* column = pgi(dev) ? out + bytes : out;
    if (turn == Turn::by90) {
        image::RotateRaster90(&source, scale * first.column, first.row, last.row, column);
    } else {
        // At 270 degrees the source row falls as x rises, so the ends are passed in the opposite
        // order to the 90 degree case.
        image::RotateRaster270(&source, scale * first.column, last.row, first.row, column);
    }
    if (pgi(dev)) {
        // Widen from the back half into the whole row (each byte read before it is overwritten).
        for (int32_t j = 0; j < bytes; ++j) {
            const uint8_t b = column[j];
            out[2 * j] = mono::Byte2Short[b][0];
            out[2 * j + 1] = mono::Byte2Short[b][1];
        }
    }
}

uint16_t turnedBlock(Turn turn, int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    // A bitmap that lies wholly outside the requested area paints nothing and counts as success.
    if (!cutToBitmap(turn, x0, x1, y0, y1, dev)) {
        return 0;
    }
    const int32_t rx0 = pgi(dev) ? 2 * x0 : x0;
    const int32_t rx1 = pgi(dev) ? 2 * x1 + 1 : x1;
    if (!columnsFit(rx0, rx1)) {
        return vora::kVoraBadArgument;
    }
    // Takes the device columns, not rx0 and rx1, because turnedRowBytes doubles for PGI itself.
    const int32_t rowBytes = turnedRowBytes(x0, x1, dev);
    return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) -> uint16_t {
        const int32_t rows = last - first + 1;
        OwnedBlock<uint8_t> bitmap(static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes * rows), 1)));
        if (bitmap == nullptr) {
            return vora::kVoraNoMemory;
        }
        // forEachBand gives rows within the band; the source mapping needs page rows, so the
        // band's top is added back.
        const int32_t top = band * dev->bandHeight + first;
        for (int32_t i = 0; i < rows; ++i) {
            turnedRow(turn, x0, x1, top + i, dev, bitmap.get() + static_cast<ptrdiff_t>(i) * rowBytes);
        }
        return paintBand(band, first, last, rx0, rx1, bitmap.get(), 0, rowBytes, dev);
    });
}

}  // namespace

uint16_t SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock(Turn::by90, x0, x1, y, y, dev);
}

uint16_t SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock(Turn::by90, x0, x1, y0, y1, dev);
}

uint16_t SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock(Turn::by180, x0, x1, y, y, dev);
}

uint16_t SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock(Turn::by180, x0, x1, y0, y1, dev);
}

uint16_t SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return turnedBlock(Turn::by270, x0, x1, y, y, dev);
}

uint16_t SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return turnedBlock(Turn::by270, x0, x1, y0, y1, dev);
}

uint16_t SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    // The source column is looked up while x0 is still a device column; the doubling follows for
    // both.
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
    // The pointer goes to the byte that holds the first dot, and the remaining offset is passed as
    // the mask: sx = 19 gives byte 2 and mask 3.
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
    // A block with no rows left is not an error, and this holds even if its columns would not fit.
    if (!columnsFit(x0, x1) || y1 < y0) {
        return y1 < y0 ? 0 : vora::kVoraBadArgument;
    }
    vora::VORAImage source = dev->image;
    source.rowBytes = rowLength(dev);
    // In place works only if the first dot lies in the first byte of the row and x0 leaves room
    // for the bits ahead of it. Other starts are copied so that x0 falls on bit 7 of a byte and
    // the mask is 0.
    if (sx <= 7 && x0 >= sx) {
        // Painted in place, the common glyph case.
        const uint8_t* data = source.baseAddr + static_cast<ptrdiff_t>(sy) * source.rowBytes;
        return forEachBand(y0, y1, dev, [&](int32_t band, uint8_t first, uint8_t last) {
            const uint16_t result = paintBand(band, first, last, x0, x1, data, sx, source.rowBytes, dev);
            // The next band goes on in the source where this one stopped, which relies on the
            // bands being visited from top to bottom.
            data += static_cast<ptrdiff_t>(last - first + 1) * source.rowBytes;
            return result;
        });
    }
    const int32_t bytes = (x1 - x0 + 8) / 8;
    // One buffer of a full band's height serves all bands in turn, and each band's rows overwrite
    // those of the one before.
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
    // The visible part, cut to the glyph's dots: a glyph leaves white
    // source dots as they are.
    const int32_t left = std::max(box->xmin >> 4, x + cell->blankLeft);
    // Right and bottom are exclusive. For x = 100, width 24, blankLeft 3 and blankRight 2, the
    // glyph covers 103 up to but not including 122, so the last column painted is 121.
    const int32_t right = std::min(box->xmax >> 4, x + cell->width - cell->blankRight);
    const int32_t top = std::max(box->ymin >> 4, y + cell->blankTop);
    const int32_t bottom = std::min(box->ymax >> 4, y + cell->height - cell->blankBottom);
    if (left >= right || top >= bottom) {
        return 0;
    }
    int32_t x0 = left;
    int32_t x1 = right - 1;
    // Offset of the first visible dot within the cell, so a box that cuts the glyph on the left
    // also skips those dots in the data.
    int32_t s = left - x;
    if (pgi(dev)) {
        x0 *= 2;
        x1 = 2 * x1 + 1;
        s *= 2;
    }
    if (!columnsFit(x0, x1)) {
        return vora::kVoraBadArgument;
    }
    // Unlike rowLength, this takes rowBytes as the real distance between rows even for PGI, so
    // dev->image has to describe the cell's bits as they are stored.
    const int32_t rowBytes = dev->image.rowBytes;
    const uint8_t* data = dev->image.baseAddr + static_cast<ptrdiff_t>(top - y) * rowBytes + s / 8;
    const int32_t rows = static_cast<uint8_t>(bottom - top);
    return forEachBand(top, top + rows - 1, dev, [&](int32_t band, uint8_t first, uint8_t last) {
        const uint16_t result = paintBand(band, first, last, x0, x1, data, s % 8, rowBytes, dev);
        data += static_cast<ptrdiff_t>(last - first + 1) * rowBytes;
        return result;
    });
}

// Makes a new cell with doubled bits and leaves the given one untouched; the caller owns the
// result, which is null when memory runs out. Width, origin and blanks stay in device dots, since
// SetPCodeImageCache does its own doubling. A cell of 20 x 30 dots has 3 * 30 = 90 bytes of bits,
// and its copy 180.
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
    widened->blankLeft = cell->blankLeft;
    widened->blankTop = cell->blankTop;
    widened->blankRight = cell->blankRight;
    widened->blankBottom = cell->blankBottom;
    mono::doubleBits(cellBits(cell), bytes, cellBits(widened));
    return widened;
}

// Trims the cache instead of emptying it: a slot in use keeps its first cell and loses those
// chained behind it, while an unused slot loses its whole chain. Pointers to chained cells are no
// longer valid afterwards.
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
                // The kept cell must not go on pointing at the chain just freed, or the next
                // clearing would free it again.
                slot.cell->next = nullptr;
            } else if (slot.inUse == 0) {
                freeChain(slot.cell);
                slot.cell = nullptr;
            }
        }
    }
    // The cache is enabled again even if it has no slots.
    head->enable = 1;
    return 0;
}

}  // namespace render::tessahb2

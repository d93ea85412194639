// 1-bit sources. Bitmaps as bitmap records: the unit kind cuts pieces out
// of the bitmap rows (or points into them), the turned kinds gather columns
// or reversed rows, the arbitrary kind samples through the image matrix;
// every row and column they name is held inside the bitmap. Mask images as
// plain 1-bit image records sampled through the image matrix.

#include <algorithm>
#include <cstring>

#include "frame.h"
#include "placement.h"
#include "render/core/image_emitters.h"
#include "render/image/rotate.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

constexpr int32_t kRunLength = 3;

// Rounds up to whole bytes: 10 pixels take (10 + 7) / 8 = 2 bytes, 17 take 3. The buffers built
// here pack their rows this tightly.
int32_t rowBytesOf(int32_t width)
{
    return (width + 7) / 8;
}

// The shift rounds toward minus infinity where a division would round toward zero: -1 gives -1,
// not 0. A position just left of or above the bitmap so stays outside until it is tested or
// clamped.
int64_t floor16(int64_t v)
{
    return v >> 4;
}

// Clamps in 64 bits before narrowing, so a far-off position cannot wrap into the valid range. The
// size must be at least 1, because std::clamp needs an upper bound no lower than the lower one.
int32_t clampTo(int64_t v, int32_t size)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, size - 1));
}

// Pixels are packed from the high bit down: column 10 is in byte 1 at shift 7 - 2 = 5. Nothing is
// range-checked here, so the caller clamps first.
bool bitAt(const vora::VORAImage& image, int32_t column, int32_t row)
{
    const uint8_t byte = image.baseAddr[static_cast<ptrdiff_t>(row) * image.rowBytes + column / 8];
    return ((byte >> (7 - column % 8)) & 1) != 0;
}

// Can set a bit but not clear one, so a row built with it must start out as zeros.
void setBit(uint8_t* row, int32_t i)
{
    row[i / 8] = static_cast<uint8_t>(row[i / 8] | (0x80 >> (i % 8)));
}

// Block records are run-length coded in page modes 0 and 1 under job flag
// 0x2; Raster records never are.
int32_t bitmapCoder(const device* dev, bool block)
{
    return block && (dev->flags & 0x2) != 0 ? kRunLength : 0;
}

// The returned callable keeps a reference to the chunk, so it has to run while that chunk is
// alive. The record takes the width as 16 bits and the row count as 8, so a chunk has to stay
// within 255 rows.
MakeRecord bitmapRecord(const BandChunk& chunk, int32_t width)
{
    return [&chunk, width](const void* data, uint8_t cmpType) {
        return chunk.table->GetPcode()->MakePcodeBitmap(&chunk.pos, static_cast<uint16_t>(width),
                                                        static_cast<uint8_t>(chunk.rows), cmpType, data);
    };
}

// Copies bits c0 .. c0 + width - 1 of the rows rowOf(0 .. rows - 1)
// left-aligned, the spare low bits of each row's last byte zero.
template <typename RowOf>
OwnedBlock<uint8_t> copyBits(const vora::VORAImage& image, int32_t c0, int32_t width, int32_t rows, RowOf rowOf)
{
    const int32_t rowSize = rowBytesOf(width);
    OwnedBlock<uint8_t> out = scanBuffer(static_cast<size_t>(rowSize) * static_cast<size_t>(rows));
    if (out == nullptr) {
        return nullptr;
    }
    // Mask of the used bits in the last byte: width 10 shifts by 6 and leaves 0xC0, two pixels.
    // The outer % 8 makes width 16 shift by 0, so that a full last byte is kept whole.
    const auto spare = static_cast<uint8_t>(0xFF << ((8 - width % 8) % 8));
    for (int32_t j = 0; j < rows; ++j) {
        uint8_t* row = out.get() + static_cast<ptrdiff_t>(j) * rowSize;
        const int32_t r = rowOf(j);
        if (c0 % 8 == 0) {
            // Whole bytes: the piece's bytes lie inside the stored row.
            std::memcpy(row, image.baseAddr + static_cast<ptrdiff_t>(r) * image.rowBytes + c0 / 8,
                        static_cast<size_t>(rowSize));
        } else {
            // An unaligned start needs its bits shifted, so the output row is dressed as a one-row
            // image for extractBlock to write into.
            vora::VORAImage piece{row, width, 1, rowSize, 1};
            extractBlock(&image, &piece, c0, 0, r, r);
        }
        // A whole-byte copy brings along the stored pixels that follow the piece; clearing them
        // keeps the row's tail independent of its neighbours.
        row[rowSize - 1] &= spare;
    }
    return out;
}

// Maps the device span to the bitmap by the matrix translation alone, one bitmap pixel per device
// pixel. The translation counts sixteenths: x0 = 5 with tx = -40 gives 80 - 40 = 40, column 2.
// Each chunk then either points into the stored rows or gets a copy from copyBits.
Result encodeUnit(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block)
{
    const vora::VORAImage& image = dev->image;
    const GDMatrix& m = dev->scaleMatrix;
    const int32_t c0 = clampTo(floor16(int64_t{16} * x0 + m.tx), image.width);
    const int32_t c1 = clampTo(floor16(int64_t{16} * x1 + m.tx), image.width);
    // Counted between the clamped columns, so a span running off the right edge gives a narrower
    // record: columns 90 to 120 of a 100-pixel bitmap give width 10.
    const int32_t width = c1 - c0 + 1;
    // A record spanning the stored row may use the caller's rows when the
    // caller lets the library keep them.
    const bool spansRow = image.rowBytes <= rowBytesOf(width) && dev->imageDataState != 0;
    const int32_t cmpType = bitmapCoder(dev, block);
    const int64_t first = floor16(int64_t{16} * y0 + m.ty);
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        const int64_t r = first + (chunk.top - y0);
        // Pointing into the bitmap needs stored rows and record rows of the same size, as the
        // record has no stride of its own. For a 16-pixel bitmap with 2-byte rows, columns 7 to 15
        // pass (9 pixels, 2 bytes) and columns 8 to 15 do not (1 byte). The chunk's rows must also
        // all exist, since repeating an edge row takes a copy.
        if (spansRow && r >= 0 && r + chunk.rows <= image.height) {
            // The stored rows are not shifted, so the control gets the first column c0; the
            // copying path passes 0 because copyBits has already left-aligned the piece.
            const Result result = chunk.table->PcodeControlBitmap(static_cast<uint16_t>(c0), dev);
            if (result != kOK) {
                return result;
            }
            const uint8_t* rows = image.baseAddr + static_cast<ptrdiff_t>(r) * image.rowBytes + c0 / 8;
            return recordData(dev, chunk.table, width, chunk.rows, nullptr, rows, cmpType, bitmapRecord(chunk, width));
        }
        // Rows above or below the bitmap take its nearest row.
        OwnedBlock<uint8_t> copy =
            copyBits(image, c0, width, chunk.rows, [&](int32_t j) { return clampTo(r + j, image.height); });
        if (copy == nullptr) {
            return kMemFull;
        }
        const Result result = chunk.table->PcodeControlBitmap(0, dev);
        if (result != kOK) {
            return result;
        }
        return recordData(dev, chunk.table, width, chunk.rows, std::move(copy), nullptr, cmpType,
                          bitmapRecord(chunk, width));
    });
}

// The bitmap pixel under device pixel (x, y) for each right-angle turn.
enum class Turn { k90, k180, k270 };

struct Source {
    int64_t column;
    int64_t row;
};

// Reads only the translation, so the matrix has to be a unit-scale turn of the given kind. The
// offset is added before rounding, which keeps its fraction: for k90 with tx = 1608 and y = 3,
// 1608 - 48 = 1560 gives column 97.
Source turnedSource(Turn turn, const GDMatrix& m, int64_t x, int64_t y)
{
    switch (turn) {
    case Turn::k90:
        return {floor16(m.tx - 16 * y), floor16(16 * x + m.ty)};
    case Turn::k180:
        return {floor16(m.tx - 16 * x), floor16(m.ty - 16 * y)};
    case Turn::k270:
        break;
    }
    return {floor16(16 * y + m.tx), floor16(m.ty - 16 * x)};
}

// The source block of a chunk of a quarter turn: columns c0 .. c0 + rows - 1
// of bitmap rows r0 .. r0 + width - 1.
struct TurnBlock {
    int64_t c0;
    int64_t r0;
};

// Finds the block's lowest column and row, which sit at different device corners for each turn.
// For k90 columns fall as y grows, so the lowest comes from the last row: tx = 1600, top 10 and 4
// rows give column 100 - 13 = 87, and the block covers 87 to 90. For k270 columns grow with y and
// rows fall as x grows, hence top and x1.
TurnBlock quarterBlock(Turn turn, const GDMatrix& m, int32_t x0, int32_t x1, const BandChunk& chunk)
{
    const int64_t last = chunk.top + chunk.rows - 1;
    if (turn == Turn::k90) {
        return {turnedSource(turn, m, x0, last).column, turnedSource(turn, m, x0, chunk.top).row};
    }
    return {turnedSource(turn, m, x0, chunk.top).column, turnedSource(turn, m, x1, chunk.top).row};
}

// A chunk whose source lies inside the bitmap, turned straight from the
// bitmap's rows: a quarter turn as a block of columns, a half turn row by
// reversed row. False (nothing written) when it reaches past the bitmap.
bool turnInside(Turn turn, const vora::VORAImage& image, const GDMatrix& m, int32_t x0, int32_t x1,
                const BandChunk& chunk, uint8_t* out)
{
    const int32_t width = x1 - x0 + 1;
    const int32_t rowSize = rowBytesOf(width);
    // Testing two opposite corners is enough, because a right-angle turn maps the chunk to an
    // upright rectangle.
    const auto inside = [&](int64_t column, int64_t row) {
        return column >= 0 && column < image.width && row >= 0 && row < image.height;
    };
    if (turn == Turn::k180) {
        const Source first = turnedSource(turn, m, x0, chunk.top);
        const Source last = turnedSource(turn, m, x1, chunk.top + chunk.rows - 1);
        if (!inside(first.column, first.row) || !inside(last.column, last.row)) {
            return false;
        }
        for (int32_t j = 0; j < chunk.rows; ++j) {
            // Columns are passed in rising order, from last to first, and the call reverses them;
            // the bitmap row climbs by one for each device row down.
            image::RotateRaster180(&image, static_cast<int32_t>(first.row - j), static_cast<int32_t>(last.column),
                                   static_cast<int32_t>(first.column), out + static_cast<ptrdiff_t>(j) * rowSize);
        }
        return true;
    }
    const TurnBlock b = quarterBlock(turn, m, x0, x1, chunk);
    if (!inside(b.c0, b.r0) || !inside(b.c0 + chunk.rows - 1, b.r0 + width - 1)) {
        return false;
    }
    // Device rows run along the bitmap's columns: leftward for 90, rightward for 270.
    const auto c0 = static_cast<int32_t>(b.c0);
    const auto r0 = static_cast<int32_t>(b.r0);
    const auto turnBlock = turn == Turn::k90 ? image::RotateBlock90 : image::RotateBlock270;
    turnBlock(&image, c0, c0 + chunk.rows - 1, r0, r0 + width - 1, out, static_cast<size_t>(rowSize));
    return true;
}

// Fills one buffer per chunk over the whole device width. Unlike encodeUnit it does not narrow the
// record: positions past the bitmap repeat its edge pixels.
Result encodeTurned(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block, Turn turn)
{
    const vora::VORAImage& image = dev->image;
    const int32_t width = x1 - x0 + 1;
    const int32_t rowSize = rowBytesOf(width);
    const int32_t cmpType = bitmapCoder(dev, block);
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        OwnedBlock<uint8_t> buffer = scanBuffer(static_cast<size_t>(rowSize) * static_cast<size_t>(chunk.rows));
        if (buffer == nullptr) {
            return kMemFull;
        }
        // A refusal must leave the buffer untouched, since the loop below can add set bits but not
        // remove them.
        if (!turnInside(turn, image, dev->scaleMatrix, x0, x1, chunk, buffer.get())) {
            // Pixel by pixel, every position held inside the bitmap.
            for (int32_t j = 0; j < chunk.rows; ++j) {
                uint8_t* out = buffer.get() + static_cast<ptrdiff_t>(j) * rowSize;
                for (int32_t i = 0; i < width; ++i) {
                    const Source s = turnedSource(turn, dev->scaleMatrix, x0 + i, chunk.top + j);
                    if (bitAt(image, clampTo(s.column, image.width), clampTo(s.row, image.height))) {
                        setBit(out, i);
                    }
                }
            }
        }
        const Result result = chunk.table->PcodeControlBitmap(0, dev);
        if (result != kOK) {
            return result;
        }
        return recordData(dev, chunk.table, width, chunk.rows, std::move(buffer), nullptr, cmpType,
                          bitmapRecord(chunk, width));
    });
}

}  // namespace

namespace {

// Samples one row of n bits from source position (u, v) and returns the address just past it, so
// callers can chain rows. n must be at least 1.
uint8_t* scanBits(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m,
                  ImageCoordForm form)
{
    // Taken at (0, 0) because just the steps and the shift are used; the start is the caller's u
    // and v, which must be in the same form.
    const ImageWalk w = GDImageWalk(*m, 0, 0, form);
    // A step of exactly one pixel with no vertical drift keeps the fraction constant, so pixel i
    // is column (u >> shift) + i of one stored row.
    if (w.stepV == 0 && w.stepU == (int64_t{1} << w.shift)) {
        // Unit steps along a row inside the image: its bits by bytes.
        const int64_t column = u >> w.shift;
        const int64_t row = v >> w.shift;
        if (column >= 0 && column + n <= image->width && row >= 0 && row < image->height) {
            const int32_t bytes = rowBytesOf(n);
            vora::VORAImage piece{out, n, 1, bytes, 1};
            extractBlock(image, &piece, static_cast<int32_t>(column), 0, static_cast<int32_t>(row),
                         static_cast<int32_t>(row));
            out[bytes - 1] &= static_cast<uint8_t>(0xFF << ((8 - n % 8) % 8));
            return out + bytes;
        }
    }
    const ScanSource src{image->baseAddr, image->rowBytes, image->width, image->height};
    int32_t i = 0;
    // The output pointer is ignored, as a bit has no address of its own. The counter i replaces it
    // and relies on one call per pixel, left to right.
    scanRow<0>(out, n, src, u, v, w, [&](uint8_t*, const uint8_t* row, int32_t x) {
        if (((row[x / 8] >> (7 - x % 8)) & 1) != 0) {
            setBit(out, i);
        }
        ++i;
    });
    return out + rowBytesOf(n);
}

}  // namespace

uint8_t* dScanBitmap(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m)
{
    return scanBits(out, n, image, u, v, m, ImageCoordForm::kPlain);
}

uint8_t* dScanBitmapFX4(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m)
{
    return scanBits(out, n, image, u, v, m, ImageCoordForm::kFX4);
}

uint8_t* dScanBitmap64(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m)
{
    return scanBits(out, n, image, u, v, m, ImageCoordForm::kWide);
}

namespace {

// The mask samplers' row repeat: a row starting on the clamped pixel the
// row above started on copies that row.
uint8_t* scanMaskRow(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v, const GDMatrix* m,
                     ImageCoordForm form, int32_t* lastColumn, int32_t* lastRow)
{
    // Has to agree with the shift scanBits gets from its walk: position 2.5 is 40 with shift 4 and
    // 163840 with shift 16.
    const int32_t shift = form == ImageCoordForm::kFX4 ? 4 : 16;
    const int32_t column = clampTo(u >> shift, image->width);
    const int32_t row = clampTo(v >> shift, image->height);
    // Just the whole start pixel is compared, so rows starting at 2.25 and 2.75 count as the same.
    // The remembered pair must begin at -1, which no clamped position equals; otherwise the first
    // row would be copied from before the buffer.
    if (column == *lastColumn && row == *lastRow) {
        const int32_t bytes = rowBytesOf(n);
        // The row above ends where out begins, which holds as long as rows are packed and share
        // one n.
        std::memcpy(out, out - bytes, static_cast<size_t>(bytes));
        return out + bytes;
    }
    *lastColumn = column;
    *lastRow = row;
    return scanBits(out, n, image, u, v, m, form);
}

}  // namespace

uint8_t* dScanMaskImage(uint8_t* out, int32_t n, const vora::VORAImage* image, int32_t u, int32_t v, const GDMatrix* m,
                        int32_t* lastColumn, int32_t* lastRow)
{
    return scanMaskRow(out, n, image, u, v, m, ImageCoordForm::kPlain, lastColumn, lastRow);
}

uint8_t* dScanMaskImageFX4(uint8_t* out, int32_t n, const vora::VORAImage* image, int32_t u, int32_t v,
                           const GDMatrix* m, int32_t* lastColumn, int32_t* lastRow)
{
    return scanMaskRow(out, n, image, u, v, m, ImageCoordForm::kFX4, lastColumn, lastRow);
}

// Takes no repeat state: each row is sampled, as sampleBits also does for wide coordinates.
uint8_t* dScanMaskImage64(uint8_t* out, int32_t n, const vora::VORAImage* image, int64_t u, int64_t v,
                          const GDMatrix* m)
{
    return scanBits(out, n, image, u, v, m, ImageCoordForm::kWide);
}

namespace {

// Rows y0..y1 sampled through the image matrix, one 1-bit record per band
// made by make after control; with rowRepeat a row starting on the pixel
// the row above started on copies it.
template <typename Control, typename Make>
Result sampleBits(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool wide, bool rowRepeat,
                  Control control, Make make)
{
    const vora::VORAImage& image = dev->image;
    const ImageCoordForm form = wide ? ImageCoordForm::kWide : GDImageCoordForm(image.width, image.height);
    const int32_t width = x1 - x0 + 1;
    const int32_t rowSize = rowBytesOf(width);
    return forEachBand(dev, x0, y0, y1, [&](const BandChunk& chunk) {
        OwnedBlock<uint8_t> buffer = scanBuffer(static_cast<size_t>(rowSize) * static_cast<size_t>(chunk.rows));
        if (buffer == nullptr) {
            return kMemFull;
        }
        const ImageWalk w = GDImageWalk(dev->scaleMatrix, dev->scaleOrigin, x0, chunk.top, form);
        uint8_t* out = buffer.get();
        // Reset for each chunk, because its buffer is new and has no row above the first.
        int32_t lastColumn = -1;
        int32_t lastRow = -1;
        int64_t u = w.u;
        int64_t v = w.v;
        for (int32_t j = 0; j < chunk.rows; ++j, u += w.rowU, v += w.rowV) {
            out = rowRepeat ? scanMaskRow(out, width, &image, u, v, &dev->scaleMatrix, form, &lastColumn, &lastRow)
                            : scanBits(out, width, &image, u, v, &dev->scaleMatrix, form);
        }
        const Result result = control(chunk.table);
        if (result != kOK) {
            return result;
        }
        // Coder 0 whatever job flag 0x2 says, so sampled bitmaps are not run-length coded, unlike
        // unit and turned blocks.
        return recordData(dev, chunk.table, width, chunk.rows, std::move(buffer), nullptr, 0, make(chunk, width));
    });
}

// Ignores the coder it is handed and writes 0. alphaBlend is read when the record is made, so dev
// and chunk must both still be alive then.
MakeRecord maskRecord(device* dev, const BandChunk& chunk, int32_t width)
{
    return [dev, &chunk, width](const void* data, uint8_t) {
        return chunk.table->GetPcode()->MakePcodeImage(
            &chunk.pos, static_cast<uint16_t>(width), static_cast<uint8_t>(chunk.rows), 0x00, 0, data, dev->alphaBlend);
    };
}

Result encodeArbitrary(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool wide)
{
    return sampleBits(
        dev, x0, x1, y0, y1, wide, false, [dev](CColorBandTbl* table) { return table->PcodeControlBitmap(0, dev); },
        bitmapRecord);
}

// Mask records are 1-bit image records (type 0x00), never compressed.
Result encodeMask(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool wide)
{
    // Row repeat is on just for the narrow forms; scanMaskRow has no shift of its own for kWide.
    return sampleBits(
        dev, x0, x1, y0, y1, wide, !wide, [dev](CColorBandTbl* table) { return table->PcodeControlMaskImage(0, dev); },
        [dev](const BandChunk& chunk, int32_t width) { return maskRecord(dev, chunk, width); });
}

// Splits the walk into an x and a y axis, then has walkRows call back with runs of output pixels
// that share one source pixel. Changes to runs reach the caller, which lets a later call continue.
void makeMaskRows(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage& image, const Walk& walk,
                  RunState& runs, int32_t xRep, int32_t yRep)
{
    // A column walk going right is held at the row's last bit, so the
    // padding bits past the image's width show as they stand.
    Axis xAxis{};
    Axis yAxis{};
    walkAxes(walk, image.width, image.height, 8 * image.rowBytes - 1, xAxis, yAxis);
    walkRows(out, static_cast<size_t>(rowBytesOf(width)), width, rows, xAxis, yAxis, walk.xAlongColumns, runs, xRep,
             yRep, [&](uint8_t* row, int32_t from, int32_t n, int32_t column, int32_t r) {
                 // One test decides the whole run of n pixels; a zero bit writes nothing and
                 // leaves the row as it was.
                 if (((image.baseAddr[static_cast<ptrdiff_t>(r) * image.rowBytes + column / 8] >> (7 - column % 8)) &
                      1) != 0) {
                     for (int32_t i = from; i < from + n; ++i) {
                         setBit(row, i);
                     }
                 }
             });
}

Result encodeMaskPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const int32_t width = x1 - x0 + 1;
    return placedRows(
        dev, x0, y0, y1, static_cast<size_t>(rowBytesOf(width)),
        [&](uint8_t* out, int32_t rows, Road& road) {
            makeMaskRows(out, width, rows, dev->image, road.walk, road.runs, road.xRep, road.yRep);
        },
        [dev](CColorBandTbl* table) { return table->PcodeControlMaskImage(0, dev); },
        [&](const BandChunk& chunk, OwnedBlock<uint8_t> buffer) {
            return recordData(dev, chunk.table, width, chunk.rows, std::move(buffer), nullptr, 0,
                              maskRecord(dev, chunk, width));
        });
}

// Packs the caller's separate run values into a RunState and writes back just the vertical pair.
// The horizontal pair is read-only, so each call begins from the same x state, while yRun and
// yPhase let the next call go on where this one stopped.
void makeMask(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image, const int32_t* xRun,
              int32_t* yRun, const int32_t* xPhase, int32_t* yPhase, int32_t xRep, int32_t yRep, const Walk& walk)
{
    RunState runs{*xRun, *yRun, *xPhase, *yPhase};
    makeMaskRows(out, width, rows, *image, walk, runs, xRep, yRep);
    *yRun = runs.yRun;
    *yPhase = runs.yPhase;
}

}  // namespace

Result SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeUnit(dev, x0, x1, y, y, false);
}

Result SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeUnit(dev, x0, x1, y0, y1, true);
}

Result SetPCode90BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeTurned(dev, x0, x1, y, y, false, Turn::k90);
}

Result SetPCode90BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeTurned(dev, x0, x1, y0, y1, true, Turn::k90);
}

Result SetPCode180BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeTurned(dev, x0, x1, y, y, false, Turn::k180);
}

Result SetPCode180BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeTurned(dev, x0, x1, y0, y1, true, Turn::k180);
}

Result SetPCode270BitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeTurned(dev, x0, x1, y, y, false, Turn::k270);
}

Result SetPCode270BitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeTurned(dev, x0, x1, y0, y1, true, Turn::k270);
}

// No block flag is passed on: arbitrary rasters and blocks differ just in their row count.
Result SetPCodeArbitraryBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeArbitrary(dev, x0, x1, y, y, false);
}

Result SetPCodeArbitraryBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeArbitrary(dev, x0, x1, y0, y1, false);
}

Result SetPCodeArbitraryBitmapRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeArbitrary(dev, x0, x1, y, y, true);
}

Result SetPCodeArbitraryBitmapBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeArbitrary(dev, x0, x1, y0, y1, true);
}

Result SetPCodeMaskImageRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeMask(dev, x0, x1, y, y, false);
}

Result SetPCodeMaskImageBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeMask(dev, x0, x1, y0, y1, false);
}

Result SetPCodeMaskImageRaster64(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeMask(dev, x0, x1, y, y, true);
}

Result SetPCodeMaskImageBlock64(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeMask(dev, x0, x1, y0, y1, true);
}

// The walk name is pasted into both the function's name and its kWalk constant, so each name in
// the list needs a constant with that suffix.
#define RENDER_MASK_MAKER(walk)                                                                                        \
    void dMakeMaskImage##walk(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,                 \
                              const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,              \
                              int32_t xRep, int32_t yRep)                                                              \
    {                                                                                                                  \
        makeMask(out, width, rows, image, xRun, yRun, xPhase, yPhase, xRep, yRep, kWalk##walk);                        \
    }
RENDER_PLACED_WALKS(RENDER_MASK_MAKER)
#undef RENDER_MASK_MAKER

Result SetPCodeMaskImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeMaskPlaced(dev, x0, x1, y, y);
}

Result SetPCodeMaskImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeMaskPlaced(dev, x0, x1, y0, y1);
}

}  // namespace render::pcode::encode

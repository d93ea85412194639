// The image and bitmap emitters: blocks and spans of an image cut at band
// boundaries, each band piece recorded with the source pixels under it; and
// the two block extractions.

#include "render/core/image_emitters.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/core/band_table.h"
#include "render/core/fill_emitters.h"
#include "render/core/memory.h"

namespace render {

namespace {

// Cuts image and bitmap blocks into band pieces and records each with its source pixels. The
// public emitters only choose a Form and pass on to unscaledBlock, unscaledRaster or scaled, which
// read the image, its page position and its scale from the device, so these must be set first. The
// shared walkers check the image and the rows, clamp the columns, then go down the bands, making a
// missing manager and recording one piece in each. The two extract functions stand apart and copy
// part of an image into another buffer.
constexpr int32_t kMaxField = std::numeric_limits<uint16_t>::max();

enum class Form {
    Bitmap,     // 1-bit, painted with the source colours; columns not clamped
    Mask,       // 1-bit image
    TwoBytes,   // gray with alpha
    FourBytes,  // RGB, rows packed at 4 x width
    OneByte,    // palette index or gray
};

// Gives the type byte that the image records carry for a depth; a depth not listed gives 0.
uint8_t dataTypeOf(uint8_t depth)
{
    switch (depth) {
    case 24:
        return 0x40;
    case 124:
        return 0xB0;
    case 8:
        return 0x80;
    case 108:
        return 0x90;
    case 255:
        return 0x20;
    case 254:
        return 0xD0;
    default:
        return 0;
    }
}

// The pitch the records carry: pixels for the 2- and 4-byte forms, bytes otherwise.
int32_t pitchOf(Form form, const vora::VORAImage& image)
{
    return form == Form::TwoBytes || form == Form::FourBytes ? image.width : image.rowBytes;
}

// An image the records can describe: sizes above 0, width and pitch inside
// the 16-bit fields, data present.
bool recordable(Form form, const vora::VORAImage& image)
{
    return image.baseAddr != nullptr && image.width > 0 && image.height > 0 && image.rowBytes > 0 &&
           image.width <= kMaxField && image.rowBytes <= kMaxField && pitchOf(form, image) <= kMaxField;
}

bool rowsInPage(const device* dev, int32_t y0, int32_t y1)
{
    // The product is taken in 64 bits so that it cannot overflow. Testing y1 against it is enough
    // for both rows, as y0 is not above y1.
    const int64_t rows = static_cast<int64_t>(dev->pcodeGlobal->GetBandCount()) * dev->bandHeight;
    return y0 >= 0 && y0 <= y1 && y1 < rows;
}

// Keeps x0..x1 inside the band raster; false when nothing is left.
bool clampColumns(const device* dev, int32_t& x0, int32_t& x1)
{
    x0 = std::max(x0, 0);
    x1 = std::min(x1, dRasterWidth(dev) - 1);
    return x0 <= x1;
}

// Makes a missing manager whatever dev->createBands says, unlike the fill emitters, which may drop
// the piece.
Result ensureManager(CColorBandTbl* table, int32_t band, device* dev)
{
    if (table == nullptr) {
        return kBadArg;  // a band past the page's tables
    }
    return table->IsExisted() != 0 ? kOK : table->NewPcodeManager(static_cast<uint16_t>(band), dev);
}

// The address of source pixel (sx, sy).
const uint8_t* sourceAt(Form form, const vora::VORAImage& image, int32_t sx, int32_t sy)
{
    const uint8_t* data = image.baseAddr;
    switch (form) {
    case Form::FourBytes:
        // This form ignores rowBytes and takes rows as packed: in an image 100 pixels wide, pixel
        // (3, 2) is at 12 + 800 = 812.
        return data + 4 * static_cast<int64_t>(sx) + 4 * static_cast<int64_t>(image.width) * sy;
    case Form::TwoBytes:
        return data + static_cast<int64_t>(image.rowBytes) * sy + 2 * static_cast<int64_t>(sx);
    case Form::OneByte:
        return data + static_cast<int64_t>(image.rowBytes) * sy + sx;
    case Form::Bitmap:
    case Form::Mask:
        break;
    }
    // For 1-bit forms this is the byte holding the pixel; recordPiece passes the bit within it
    // separately. Pixel 13 is in byte 1, at bit offset 5.
    return data + static_cast<int64_t>(image.rowBytes) * sy + sx / 8;
}

// Records one band's piece; the band's manager must exist already. The source columns and rows are
// inclusive ranges and may be smaller than the painted size when the image ends early.
Result recordPiece(Form form, CColorBandTbl* table, PcodeSetsBBA* pos, int32_t w, int32_t n, int32_t sx0, int32_t sx1,
                   int32_t sy0, int32_t sy1, device* dev)
{
    const vora::VORAImage& image = dev->image;
    auto* source = const_cast<uint8_t*>(sourceAt(form, image, sx0, sy0));
    const auto width = static_cast<uint16_t>(w);
    const auto rows = static_cast<uint8_t>(n);
    const auto srcWidth = static_cast<uint16_t>(sx1 - sx0 + 1);
    const auto srcRows = static_cast<uint8_t>(sy1 - sy0 + 1);
    const auto pitch = static_cast<uint16_t>(pitchOf(form, image));
    switch (form) {
    case Form::Bitmap:
        return table->PcodeControlBitmap(static_cast<uint16_t>(sx0 % 8), pos, source, width, rows, srcWidth, srcRows,
                                         pitch, dev);
    case Form::Mask:
        return table->PcodeControlMaskImage(sx0 % 8, pos, source, width, rows, srcWidth, srcRows, pitch, dev);
    case Form::TwoBytes:
    case Form::FourBytes:
    case Form::OneByte:
        break;
    }
    // This has to succeed before the record is made. The 1-bit forms skip it because they go
    // through table calls of their own.
    const Result result = table->PcodeControlImage(dev);
    if (result != kOK) {
        return result;
    }
    return table->GetPcode()->MakePcodeImage(pos, width, rows, srcWidth, srcRows, pitch, dataTypeOf(image.depth), 0,
                                             source);
}

// Walks a block down the bands, keeping the painted rows and the source rows in step. Refuses an
// image that does not fit the record fields or rows off the page; a block with nothing to paint or
// read returns kOK.
Result unscaledBlock(Form form, int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    const vora::VORAImage& image = dev->image;
    if (!recordable(form, image) || !rowsInPage(dev, y0, y1)) {
        return kBadArg;
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    const int32_t w = x1 - x0 + 1;
    // With the image at column 100, page column 130 reads source column 30, and a column left of
    // the image reads column 0.
    int32_t sx0 = x0 > dev->imageX ? x0 - dev->imageX : 0;
    if (form == Form::Bitmap) {
        // Bitmaps keep their column, but a piece right of the bitmap has nothing to read.
        if (sx0 >= image.width) {
            return kOK;
        }
    } else {
        // The other forms stay on the image's last column when the block starts right of it.
        sx0 = std::min(sx0, image.width - 1);
    }
    // The source range ends with the image: 50 columns from source column 30 of an image 60 wide
    // read 30..59, not 30..79.
    const int32_t sx1 = x0 == x1 ? sx0 : std::min(sx0 + w - 1, image.width - 1);
    const int32_t bandHeight = dev->bandHeight;
    int32_t band = y0 / bandHeight;
    int32_t row = y0 % bandHeight;
    int32_t left = y1 - y0 + 1;
    // With bands of 64 rows and an image whose top is at row 50, rows 50..99 make two pieces: 14
    // rows from source rows 0..13, then 36 rows from 14..49.
    int32_t n = std::min(left, bandHeight - row);
    int32_t sy0 = y0 > dev->imageY ? y0 - dev->imageY : 0;
    if (sy0 >= image.height) {
        return kOK;  // wholly below the image: nothing to read
    }
    int32_t sy1 = y0 == y1 ? sy0 : std::min(sy0 + n - 1, image.height - 1);
    Result result = kOK;
    while (result == kOK && left > 0) {
        CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
        result = ensureManager(table, band, dev);
        if (result != kOK) {
            break;
        }
        PcodeSetsBBA pos{static_cast<uint8_t>(row), static_cast<uint16_t>(x0), {}};
        result = recordPiece(form, table, &pos, w, n, sx0, sx1, sy0, sy1, dev);
        row = 0;
        left -= n;
        n = std::min(bandHeight, left);
        ++band;
        // Carries on after the rows just used, held to the last row, so a block taller than the
        // image never reads past its data.
        sy0 = std::min(sy1 + 1, image.height - 1);
        sy1 = n == 1 ? sy0 : std::min(sy0 + n - 1, image.height - 1);
    }
    return result;
}

Result unscaledRaster(Form form, int32_t x0, int32_t x1, int32_t y, device* dev)
{
    const vora::VORAImage& image = dev->image;
    if (!recordable(form, image) || !rowsInPage(dev, y, y)) {
        return kBadArg;
    }
    const int32_t sy = y > dev->imageY ? y - dev->imageY : 0;
    if (sy >= image.height) {
        return kOK;  // callers stay on the image; a row below it has nothing to read
    }
    return unscaledBlock(form, x0, x1, y, y, dev);
}

// The source pixel under page offset d and how far into its magnified size d lies.
void scaledPhase(int32_t d, int32_t m, int32_t& s, int32_t& f)
{
    if (d <= 0) {
        s = 0;
        f = 0;
        return;
    }
    // The scale is 16.16 fixed point. At 2.0, offset 5 gives source pixel 2, which starts at
    // offset 4, so f is 1. The 64-bit type keeps the shifted offset from overflowing.
    const int64_t source = (static_cast<int64_t>(d) << 16) / m;
    s = static_cast<int32_t>(source);
    f = static_cast<int32_t>(d - ((source * m) >> 16));
}

// Walks a magnified block down the bands. It needs positive scales on both axes, since scaledPhase
// divides by them.
Result scaled(Form form, int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    const vora::VORAImage& image = dev->image;
    const int32_t mx = dev->scaleMatrix.a;
    const int32_t my = dev->scaleMatrix.d;
    if (mx <= 0 || my <= 0 || !recordable(form, image)) {
        return kBadArg;
    }
    // Anything left of or above the image is cut off first, so the source offsets start at 0 or
    // more.
    x0 = std::max(x0, dev->imageX);
    y0 = std::max(y0, dev->imageY);
    // A block wholly above the image ends here with kOK; rowsInPage would refuse it as a reversed
    // range.
    if (y0 > y1) {
        return kOK;
    }
    if (!rowsInPage(dev, y0, y1)) {
        return kBadArg;
    }
    if (mx == 0x10000 && my == 0x10000) {
        // A scaled record at 1.0 would reach the plain painters with the
        // whole image's first pixel instead of the piece's.
        return unscaledBlock(form, x0, x1, y0, y1, dev);
    }
    if (!clampColumns(dev, x0, x1)) {
        return kOK;
    }
    const int32_t w = x1 - x0 + 1;
    const int32_t bandHeight = dev->bandHeight;
    int32_t band = y0 / bandHeight;
    int32_t row = y0 % bandHeight;
    int32_t left = y1 - y0 + 1;
    int32_t n = std::min(left, bandHeight - row);
    int32_t sx = 0;
    int32_t fx = 0;
    // One horizontal phase serves the whole block, as each band piece starts at the same column.
    scaledPhase(x0 - dev->imageX, mx, sx, fx);
    const int32_t pitch = pitchOf(form, image);
    const uint8_t dataType = dataTypeOf(image.depth);
    Result result = kOK;
    while (result == kOK && left > 0) {
        int32_t sy = 0;
        int32_t fy = 0;
        // The vertical phase is worked out afresh for each band from the page row, so no rounding
        // builds up. At 1.5, offset 64 gives source row 42, which starts at offset 63, so fy is 1.
        scaledPhase(y0 - dev->imageY, my, sy, fy);
        CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
        result = ensureManager(table, band, dev);
        if (result != kOK) {
            break;
        }
        // Scaled records get the address of the whole image, not of the piece, so the position
        // also carries the image's origin and the piece's corner.
        PcodeSetsBBA pos{static_cast<uint8_t>(row),
                         static_cast<uint16_t>(x0),
                         {static_cast<uint32_t>(dev->imageX), static_cast<uint32_t>(dev->imageY),
                          static_cast<uint32_t>(x0), static_cast<uint32_t>(y0)}};
        if (form == Form::Mask) {
            // The mask form also gets the bit offset of its first source column, as its pixels do
            // not start on byte boundaries.
            result = table->PcodeControlScaleMaskImage(fx, fy, sx % 8, &pos, sx, sy, w, n, image.baseAddr,
                                                       image.rowBytes, image.width, image.height, mx, my, dev);
        } else {
            result = table->PcodeControlScaleImage(fx, fy, dev);
            if (result == kOK) {
                result = table->GetPcode()->MakePcodeScaledImage(&pos, sx, sy, w, n, image.width, image.height, pitch,
                                                                 dataType, 0, mx, my, image.baseAddr);
            }
        }
        row = 0;
        left -= n;
        // y0 has to move with the band, since both the next phase and the next position are taken
        // from it.
        y0 += n;
        n = std::min(bandHeight, left);
        ++band;
    }
    return result;
}

}  // namespace

Result SetPCodeBitmapBlock(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return unscaledBlock(Form::Bitmap, x0, x1, y0, y1, dev);
}
Result SetPCodeBitmapRaster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return unscaledRaster(Form::Bitmap, x0, x1, y, dev);
}
Result SetPCodeImage1Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return unscaledBlock(Form::Mask, x0, x1, y0, y1, dev);
}
Result SetPCodeImage1Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return unscaledRaster(Form::Mask, x0, x1, y, dev);
}
// Pixels are 2 bytes here, but rows are stepped by rowBytes, so padded rows are read correctly.
Result SetPCodeImage2Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return unscaledBlock(Form::TwoBytes, x0, x1, y0, y1, dev);
}
Result SetPCodeImage2Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return unscaledRaster(Form::TwoBytes, x0, x1, y, dev);
}
// Despite the 24 in the name, the source is read at 4 bytes a pixel with no padding between rows.
Result SetPCodeImage24Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return unscaledBlock(Form::FourBytes, x0, x1, y0, y1, dev);
}
Result SetPCodeImage24Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return unscaledRaster(Form::FourBytes, x0, x1, y, dev);
}
Result SetPCodeImage8Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return unscaledBlock(Form::OneByte, x0, x1, y0, y1, dev);
}
Result SetPCodeImage8Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return unscaledRaster(Form::OneByte, x0, x1, y, dev);
}
Result SetPCodeScaledImage1Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return scaled(Form::Mask, x0, x1, y0, y1, dev);
}
// A raster is a block of one row, so it takes the same path with y as both first and last row.
Result SetPCodeScaledImage1Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return scaled(Form::Mask, x0, x1, y, y, dev);
}
Result SetPCodeScaledImage2Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return scaled(Form::TwoBytes, x0, x1, y0, y1, dev);
}
Result SetPCodeScaledImage2Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return scaled(Form::TwoBytes, x0, x1, y, y, dev);
}
Result SetPCodeScaledImage24Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return scaled(Form::FourBytes, x0, x1, y0, y1, dev);
}
Result SetPCodeScaledImage24Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return scaled(Form::FourBytes, x0, x1, y, y, dev);
}
Result SetPCodeScaledImage8Block(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return scaled(Form::OneByte, x0, x1, y0, y1, dev);
}
Result SetPCodeScaledImage8Raster(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return scaled(Form::OneByte, x0, x1, y, y, dev);
}

// Copies 1-bit rows y0..y1 so that column x lands on the first bit of each output row. The width
// comes from dst->rowBytes alone, and dst must have room for y1 - y0 + 1 rows, as its height is
// not checked.
void extractBlock(const vora::VORAImage* src, vora::VORAImage* dst, int32_t x, int32_t /*ignored*/, int32_t y0,
                  int32_t y1)
{
    if (src == nullptr || dst == nullptr || src->baseAddr == nullptr || dst->baseAddr == nullptr || x < 0 ||
        dst->rowBytes <= 0 || src->rowBytes <= 0) {
        return;
    }
    const int32_t shift = x % 8;
    const int32_t first = x / 8;
    const int32_t rowBytes = src->rowBytes;
    uint8_t* out = dst->baseAddr;
    for (int32_t y = y0; y <= y1; ++y, out += dst->rowBytes) {
        // Rows off the source are cleared, and the output still moves on, so the rows after them
        // keep their places.
        if (y < 0 || y >= src->height) {
            std::memset(out, 0, static_cast<size_t>(dst->rowBytes));
            continue;
        }
        const uint8_t* row = src->baseAddr + static_cast<int64_t>(rowBytes) * y;
        for (int32_t i = 0; i < dst->rowBytes; ++i) {
            const int32_t at = first + i;
            if (at >= rowBytes) {
                out[i] = 0;  // past the source row
                continue;
            }
            // Each output byte joins two source bytes. For x = 11, shift is 3 and first is 1, so
            // byte 0 is row[1] << 3 with the top 3 bits of row[2] below it.
            uint8_t byte = static_cast<uint8_t>(row[at] << shift);
            // With no shift the byte is already whole, and at the end of the row there is no next
            // byte to read, so the low bits stay 0.
            if (shift != 0 && at + 1 < rowBytes) {
                byte = static_cast<uint8_t>(byte | (row[at + 1] >> (8 - shift)));
            }
            out[i] = byte;
        }
    }
}

// Returns a new buffer of count by rows pixels at 4 bytes each, which the caller must free. Null
// means an empty request, one too large for a 32-bit size, or no memory.
uint8_t* extractRGBBlock(const vora::VORAImage* src, int32_t x, int32_t count, int32_t y, uint8_t rows)
{
    if (src == nullptr || count <= 0 || rows == 0) {
        return nullptr;
    }
    const uint64_t bytes = static_cast<uint64_t>(count) * rows * 4;
    if (bytes > std::numeric_limits<uint32_t>::max()) {
        return nullptr;
    }
    auto* out = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(bytes), 1));
    // An image without data still yields the buffer, with nothing copied into it.
    if (out == nullptr || src->baseAddr == nullptr) {
        return out;
    }
    // Only the columns and rows that lie on the image are copied; the rest stay zero.
    const int32_t from = std::max(x, 0);
    // For x = -2, count = 10 and an image 5 wide, from is 0 and to is 5: five pixels are copied,
    // starting at output pixel 2.
    const int64_t to = std::min<int64_t>(static_cast<int64_t>(x) + count, src->width);
    if (to <= from) {
        return out;
    }
    const auto stride = 4 * static_cast<int64_t>(src->width);
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t sy = static_cast<int64_t>(y) + r;
        if (sy < 0 || sy >= src->height) {
            continue;
        }
        // Output rows are count pixels apart while source rows are a full image width apart; from
        // - x skips the columns left of the image.
        std::memcpy(out + (static_cast<int64_t>(r) * count + (from - x)) * 4, src->baseAddr + sy * stride + 4 * from,
                    static_cast<size_t>((to - from) * 4));
    }
    return out;
}

}  // namespace render

// Stand-in band encoders: plain records by nearest sampling, one per band a
// block or run touches.

#include "pcode_standin/encoders.h"

#include <algorithm>
#include <cstring>

#include "render/core/band_table.h"
#include "render/core/memory.h"
#include "render/core/pcode_global.h"

namespace pcode_standin {

namespace {

using render::device;
using render::Result;

// Samples the device's image into plain, uncompressed band records. A block or a single raster
// line ends up in record(), which cuts its rows at band borders. For each band it makes sure a
// p-code manager exists, emits the control for the kind of image, samples the pixels into a new
// buffer, hands that buffer to the band's table and only then makes the record. encoders()
// publishes the block and raster functions as one table of pairs. Sampling itself keeps nothing
// between calls; the device carries the image, the matrix and the bands.
enum class Kind { kBitmap, kMask, kImage, kScaled };

// C++ division truncates toward zero, so one is taken off when there is a remainder and the signs
// differ: -1 / 65536 gives -1 here instead of 0. Without this, pixels just left of the origin
// would fall into column 0's cell. b must not be zero.
int64_t floorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

struct Source {
    int32_t column;
    int32_t row;
};

// The source pixel of a device pixel, held inside the image.
struct Sampler {
    const device* dev;
    // Selects how scaleMatrix is read: false as fractional coefficients over 65536, true as whole
    // factors with an orientation code in c.
    bool whole;

    Source at(int32_t x, int32_t y) const
    {
        const vora::VORAImage& image = dev->image;
        const render::GDMatrix& m = dev->scaleMatrix;
        if (!whole) {
            // The products are widened to 64 bits before they are summed. With a = 32768, c = 0
            // and tx = 0, device column 5 gives 163840 / 65536, so source column 2.
            const int64_t u = floorDiv(int64_t{m.a} * x + int64_t{m.c} * y + int64_t{m.tx} * 4096, 65536);
            const int64_t v = floorDiv(int64_t{m.b} * x + int64_t{m.d} * y + int64_t{m.ty} * 4096, 65536);
            // The clamp needs an image of at least one pixel each way, which record() checks
            // before any sampling.
            return {static_cast<int32_t>(std::clamp<int64_t>(u, 0, image.width - 1)),
                    static_cast<int32_t>(std::clamp<int64_t>(v, 0, image.height - 1))};
        }
        // Whole-number placement: the walk of the orientation (and, for the
        // mirror orientations, the pixel rule) over runs of the factors.
        const int32_t w = image.width;
        const int32_t h = image.height;
        // The negative orientations exchange the axes: device x then walks source rows, so its
        // factor comes from b and its limit from the height.
        const bool swapped = m.c < 0;
        // A factor below 1 counts as 1, which also keeps the divisor from being zero.
        const int64_t repX = std::max(swapped ? m.b : m.a, 1);
        const int64_t repY = std::max(swapped ? m.a : m.b, 1);
        // Each source pixel covers repX device columns. With factor 3 and tx = 10, column 17 gives
        // 7 / 3, run 2; columns left of tx clamp to run 0.
        const auto runX =
            static_cast<int32_t>(std::clamp<int64_t>(floorDiv(x - int64_t{m.tx}, repX), 0, (swapped ? h : w) - 1));
        const auto runY =
            static_cast<int32_t>(std::clamp<int64_t>(floorDiv(y - int64_t{m.ty}, repY), 0, (swapped ? w : h) - 1));
        // The runs become source coordinates, counted back from the far edge wherever a direction
        // is reversed. In a 4 x 3 image, orientation 2 takes run (0, 0) to pixel (3, 2), a half
        // turn.
        switch (m.c) {
        case -3:
            return {runY, h - 1 - runX};
        case 2:
            return {w - 1 - runX, h - 1 - runY};
        case -2:
            return {w - 1 - runY, runX};
        case 1:
            // Rule 1 reverses the columns; every other value reverses the rows.
            return dev->gdiRule == 1 ? Source{w - 1 - runX, runY} : Source{runX, h - 1 - runY};
        case -1:
            // Rule 0 swaps columns and rows; every other value also reverses both.
            return dev->gdiRule == 0 ? Source{runY, runX} : Source{w - 1 - runY, h - 1 - runX};
        default:
            return {runX, runY};
        }
    }
};

// Bytes a sampled pixel takes in the record; 0 for bits.
int pixelBytes(Kind kind, const device* dev)
{
    if (kind == Kind::kBitmap || kind == Kind::kMask) {
        return 0;
    }
    // For scaled records the page space sets the pixel size, whatever the image depth.
    if (kind == Kind::kScaled) {
        return dev->pageSpace == render::kPageSpaceGray ? 1 : 4;
    }
    switch (dev->image.depth) {
    case 24:
    case 124:
        return 4;
    case 254:
        return 2;
    default:
        return 1;
    }
}

// For image records this code and pixelBytes() must agree on the depth: 0x40 goes with four bytes,
// 0xD0 with two, 0x20 and 0x80 with one. Change both together.
uint8_t dataType(Kind kind, const device* dev)
{
    switch (kind) {
    case Kind::kBitmap:
    case Kind::kMask:
        return 0x00;
    case Kind::kScaled:
        return dev->image.depth == 124 ? 0xB0 : 0x40;
    case Kind::kImage:
        break;
    }
    switch (dev->image.depth) {
    case 24:
    case 124:
        return 0x40;
    case 254:
        return 0xD0;
    case 255:
        return 0x20;
    default:
        return 0x80;
    }
}

// Copies source pixel (sx, sy) into out (bytes of it, or one bit at column i).
void copyPixel(const vora::VORAImage& image, int32_t sx, int32_t sy, int bytes, uint8_t* out, int32_t i)
{
    const uint8_t* row = image.baseAddr + static_cast<ptrdiff_t>(sy) * image.rowBytes;
    switch (image.depth) {
    case 1:
        // The leftmost pixel is the highest bit: column 10 is bit 5 of byte 1. Bits are only ever
        // set here, so clear pixels rely on the output starting at zero.
        if (((row[sx / 8] >> (7 - sx % 8)) & 1) != 0) {
            out[i / 8] = static_cast<uint8_t>(out[i / 8] | (0x80 >> (i % 8)));
        }
        return;
    case 4:
    case 104:
        // Two pixels share a source byte, the even column in the high half. Each gets a byte of
        // its own in the record, so column 5 comes from the low half of byte 2.
        out[i] = (sx & 1) == 0 ? static_cast<uint8_t>(row[sx / 2] >> 4) : static_cast<uint8_t>(row[sx / 2] & 0x0F);
        return;
    case 24:
    case 124:
        // Rows lie 4 x width apart; a gray record takes the first byte.
        std::memcpy(out + static_cast<ptrdiff_t>(i) * bytes,
                    image.baseAddr + (static_cast<ptrdiff_t>(sy) * image.width + sx) * 4, static_cast<size_t>(bytes));
        return;
    default:
        // Source and record pixels have the same size here, so bytes also serves as the step along
        // the source row.
        std::memcpy(out + static_cast<ptrdiff_t>(i) * bytes, row + static_cast<ptrdiff_t>(sx) * bytes,
                    static_cast<size_t>(bytes));
        return;
    }
}

// The sampled rows top..top + rows - 1, columns x1..x2, in a new buffer.
uint8_t* sample(const device* dev, Kind kind, bool whole, int32_t x1, int32_t x2, int32_t top, int32_t rows,
                size_t& size)
{
    const int bytes = pixelBytes(kind, dev);
    const int32_t width = x2 - x1 + 1;
    // Bit rows are rounded up to whole bytes, so 10 columns take 2 bytes.
    const size_t rowSize =
        bytes == 0 ? static_cast<size_t>(width + 7) / 8 : static_cast<size_t>(width) * static_cast<size_t>(bytes);
    size = rowSize * static_cast<size_t>(rows);
    // The caller owns the returned buffer until it hands it on.
    auto* data = static_cast<uint8_t*>(render::VORAMem_Alloc(static_cast<uint32_t>(std::max<size_t>(size, 1)), 1));
    if (data == nullptr) {
        return nullptr;
    }
    const Sampler at{dev, whole};
    for (int32_t r = 0; r < rows; ++r) {
        uint8_t* out = data + rowSize * static_cast<size_t>(r);
        for (int32_t i = 0; i < width; ++i) {
            const Source source = at.at(x1 + i, top + r);
            copyPixel(dev->image, source.column, source.row, bytes, out, i);
        }
    }
    return data;
}

Result control(render::CColorBandTbl* table, Kind kind, device* dev)
{
    switch (kind) {
    case Kind::kBitmap:
        return table->PcodeControlBitmap(0, dev);
    case Kind::kMask:
        return table->PcodeControlMaskImage(0, dev);
    case Kind::kScaled:
        return table->PcodeControlScaleImage(0, 0, dev);
    case Kind::kImage:
        break;
    }
    const uint8_t depth = dev->image.depth;
    // These depths take the index control, which also needs the device's indexColorNo; the
    // remaining depths take the plain image control.
    if (depth == 4 || depth == 8 || depth == 104 || depth == 108) {
        return table->PcodeControlIndexImage(0, static_cast<uint16_t>(dev->indexColorNo), dev);
    }
    return table->PcodeControlImage(0, dev);
}

uint8_t alphaOf(const device* dev)
{
    const uint8_t depth = dev->image.depth;
    // Both conditions are needed: depth 24 gives 0 even with alphaBlend on.
    return dev->alphaBlend != 0 && (depth == 124 || depth == 104 || depth == 108 || depth == 254) ? 1 : 0;
}

// One record in every band the rows y1..y2 touch.
Result record(device* dev, Kind kind, bool whole, int32_t x1, int32_t x2, int32_t y1, int32_t y2)
{
    // Both ranges include their ends, so x1 == x2 is one column.
    if (x1 < 0 || x2 < x1 || y1 < 0 || y2 < y1 || dev->image.baseAddr == nullptr || dev->image.width <= 0 ||
        dev->image.height <= 0) {
        return render::kBadArg;
    }
    // Each turn covers the part of the rows inside one band. With a bandHeight of 100, rows 150 to
    // 320 become 150-199, 200-299 and 300-320.
    for (int32_t top = y1; top <= y2;) {
        const int32_t band = top / dev->bandHeight;
        const int32_t bandTop = band * dev->bandHeight;
        const int32_t end = std::min(y2, bandTop + dev->bandHeight - 1);
        render::CColorBandTbl* table = dev->pcodeGlobal->GetBandTbl(static_cast<uint16_t>(band));
        if (table == nullptr) {
            return render::kBadArg;
        }
        // A manager is made only for a band that has none yet, so further blocks can go into the
        // same band.
        Result result =
            table->IsExisted() != 0 ? render::kOK : table->NewPcodeManager(static_cast<uint16_t>(band), dev);
        if (result == render::kOK) {
            result = control(table, kind, dev);
        }
        // A failure stops at this band; records already made in earlier bands stay.
        if (result != render::kOK) {
            return result;
        }
        size_t size = 0;
        const int32_t rows = end - top + 1;
        uint8_t* data = sample(dev, kind, whole, x1, x2, top, rows, size);
        if (data == nullptr) {
            return render::kMemFull;
        }
        result = table->ConstructList(data, nullptr);
        // Until ConstructList accepts the buffer it still belongs to this function, so it is freed
        // here.
        if (result != render::kOK) {
            render::VORAMem_Free(data);
            return result;
        }
        render::PcodeSetsBBA pos{};
        // The row counts from the top of the band. Row and height must fit in a byte, x and width
        // in 16 bits, or the casts cut them off.
        pos.row = static_cast<uint8_t>(top - bandTop);
        pos.x = static_cast<uint16_t>(x1);
        const auto width = static_cast<uint16_t>(x2 - x1 + 1);
        const auto height = static_cast<uint8_t>(rows);
        render::CPcodeManager* list = table->GetPcode();
        switch (kind) {
        case Kind::kBitmap:
            result = list->MakePcodeBitmap(&pos, width, height, 0, data);
            break;
        case Kind::kScaled:
            // The same width and height are passed twice because sample() has already done the
            // scaling.
            result = list->MakePcodeScaledImage(&pos, width, height, width, height, dataType(kind, dev), 0, 0x10000,
                                                0x10000, data, alphaOf(dev), dev->pageSpace);
            break;
        default:
            result = list->MakePcodeImage(&pos, width, height, dataType(kind, dev), 0, data, alphaOf(dev));
            break;
        }
        // The buffer now belongs to the band, so freeing it here would free it twice.
        if (result != render::kOK) {
            return result;
        }
        top = end + 1;
    }
    return render::kOK;
}

// Row tells the table's rows apart: each pair is its own functions, so a
// test sees which one a preparation installed.
template <int Row, Kind K, bool Whole>
Result block(int32_t x1, int32_t x2, int32_t y1, int32_t y2, device* dev)
{
    return record(dev, K, Whole, x1, x2, y1, y2);
}

// A raster line is a block one row high, so y is both first and last row.
template <int Row, Kind K, bool Whole>
Result raster(int32_t x1, int32_t x2, int32_t y, device* dev)
{
    return record(dev, K, Whole, x1, x2, y, y);
}

// Whole is false unless given; the _I entries pass true to read the matrix as whole factors.
template <int Row, Kind K, bool Whole = false>
constexpr render::PcodeEmitters pair()
{
    return render::PcodeEmitters{block<Row, K, Whole>, raster<Row, K, Whole>};
}

int32_t rgbx(const device*)
{
    return 2;
}

}  // namespace

const render::PcodeEncoders& encoders()
{
    // Built once, on the first call, and alive until the program ends, so callers may keep the
    // reference. Give a new entry an unused Row number, or it shares its functions with another
    // entry of the same kind.
    static const render::PcodeEncoders kEncoders = {
        .bitmap = pair<0, Kind::kBitmap>(),
        .bitmap90 = pair<1, Kind::kBitmap>(),
        .bitmap180 = pair<2, Kind::kBitmap>(),
        .bitmap270 = pair<3, Kind::kBitmap>(),
        .arbitraryBitmap = pair<4, Kind::kBitmap>(),
        .arbitraryBitmap64 = pair<5, Kind::kBitmap>(),
        .image = pair<6, Kind::kImage>(),
        .image64 = pair<7, Kind::kImage>(),
        .indexImage = pair<8, Kind::kImage>(),
        .indexImage64 = pair<9, Kind::kImage>(),
        .maskImage = pair<10, Kind::kMask>(),
        .maskImage64 = pair<11, Kind::kMask>(),
        .grayImage = pair<12, Kind::kImage>(),
        .grayImage64 = pair<13, Kind::kImage>(),
        .grayImage2 = pair<14, Kind::kImage>(),
        .grayImage2_64 = pair<15, Kind::kImage>(),
        .image_I = pair<16, Kind::kImage, true>(),
        .indexImage_I = pair<17, Kind::kImage, true>(),
        .maskImage_I = pair<18, Kind::kMask, true>(),
        .grayImage_I = pair<19, Kind::kImage, true>(),
        .grayImage2_I = pair<20, Kind::kImage, true>(),
        .scaleImage = pair<21, Kind::kScaled>(),
        .scaleImage64 = pair<22, Kind::kScaled>(),
        .exceptiveImage = pair<23, Kind::kImage>(),
        .decideCompressType = rgbx,
    };
    return kEncoders;
}

}  // namespace pcode_standin

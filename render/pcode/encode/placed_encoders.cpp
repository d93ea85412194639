// Colour, gray and index images on the pre-rotated road: each source pixel
// repeated as a solid block of device pixels, in the output form.

#include <cstring>

#include "frame.h"
#include "placement.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// The output forms: the whole word, byte 0, or byte 0 then byte 3.
struct Word {
    static constexpr int kBytes = 4;
    // The four bytes go out in the order they have in memory, with no swap or blend, so an alpha
    // byte travels with its colour.
    static void put(uint8_t* o, const uint8_t* p) { std::memcpy(o, p, 4); }
};
struct Gray {
    static constexpr int kBytes = 1;
    // For a colour source this takes byte 0 of the four as the gray value and computes nothing
    // from the other three.
    static void put(uint8_t* o, const uint8_t* p) { o[0] = p[0]; }
};
struct GrayAlpha {
    static constexpr int kBytes = 2;
    // Reads up to p[3], so it needs a four-byte source pixel; a gray-plus pixel, whose alpha is
    // its second byte, goes through Pair instead.
    static void put(uint8_t* o, const uint8_t* p)
    {
        o[0] = p[0];
        o[1] = p[3];
    }
};
// A gray-plus pixel's two bytes as one unit.
struct Pair {
    static constexpr int kBytes = 2;
    static void put(uint8_t* o, const uint8_t* p) { std::memcpy(o, p, 2); }
};

// Where the makers find a source pixel: colour rows step by 4 x width
// bytes whatever rowBytes says, gray rows by rowBytes.
struct PixelSource {
    const uint8_t* base;
    // Held as ptrdiff_t, like the row products below, so that row x stride is worked out in
    // pointer width and not in 32 bits.
    ptrdiff_t stride;
    int32_t pixelBytes;
};

PixelSource colourSource(const vora::VORAImage& image)
{
    // A width of 100 gives a stride of 400. The width is widened before the multiplication for the
    // same reason.
    return {image.baseAddr, ptrdiff_t{image.width} * 4, 4};
}

PixelSource graySource(const vora::VORAImage& image)
{
    // Depth 254 is the gray-plus form with two bytes a pixel; other depths reaching here are read
    // as one byte a pixel.
    return {image.baseAddr, image.rowBytes, image.depth == 254 ? 2 : 1};
}

// Rows by the walk, each output pixel of Bytes bytes written by
// pick(out, column, row) once per run and copied along it.
template <int Bytes, typename Pick>
void makePixels(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage& image, const Walk& walk,
                RunState& runs, int32_t xRep, int32_t yRep, Pick pick)
{
    Axis xAxis{};
    Axis yAxis{};
    // Passing width - 1 as the last column makes runs past the right edge repeat the final source
    // column. The axes hold every index inside the image, so pick needs no bounds check of its
    // own.
    walkAxes(walk, image.width, image.height, image.width - 1, xAxis, yAxis);
    // Runs are cut at the buffer's edges: with xRep 3, xPhase 1 and width 7 the calls cover 2, 3
    // and 2 pixels. Only the first row of each run of rows comes through here; walkRows copies the
    // rest and moves runs.yRun and runs.yPhase on.
    walkRows(out, static_cast<size_t>(width) * Bytes, width, rows, xAxis, yAxis, walk.xAlongColumns, runs, xRep, yRep,
             [&](uint8_t* row, int32_t from, int32_t n, int32_t column, int32_t r) {
                 // from counts output pixels, so it is scaled by Bytes to reach the run's first
                 // byte.
                 uint8_t* o = row + static_cast<ptrdiff_t>(from) * Bytes;
                 pick(o, column, r);
                 // Starts at 1 because pick has written pixel 0. With Bytes 2 and n 3, bytes 0-1
                 // are copied to 2-3 and then 4-5.
                 for (int32_t i = 1; i < n; ++i) {
                     std::memcpy(o + static_cast<ptrdiff_t>(i) * Bytes, o, Bytes);
                 }
             });
}

template <typename Form>
void makeRows(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage& image, const PixelSource& src,
              const Walk& walk, RunState& runs, int32_t xRep, int32_t yRep)
{
    makePixels<Form::kBytes>(out, width, rows, image, walk, runs, xRep, yRep, [&](uint8_t* o, int32_t c, int32_t r) {
        // With a stride of 40 and four-byte pixels, column 5 of row 2 is read at offset 2 x 40 + 5
        // x 4 = 100.
        Form::put(o, src.base + static_cast<ptrdiff_t>(r) * src.stride + ptrdiff_t{c} * src.pixelBytes);
    });
}

// Index outputs: the index, the palette entry's gray byte, or its gray and
// alpha bytes.
enum class IndexOut { kIndex, kGray, kGrayAlpha };

template <IndexOut Out>
void makeIndexRows(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage& image, const Walk& walk,
                   RunState& runs, int32_t xRep, int32_t yRep, const vora::VORAColor* palette)
{
    const bool nibbles = image.depth == 4 || image.depth == 104;
    // A compile-time constant because it is makePixels' template argument; it must match the
    // number of bytes the branches below write.
    constexpr int kBytes = Out == IndexOut::kGrayAlpha ? 2 : 1;
    makePixels<kBytes>(out, width, rows, image, walk, runs, xRep, yRep, [&](uint8_t* o, int32_t c, int32_t r) {
        // The row start and the column are handed over separately because in the nibble depths a
        // column is not a byte offset.
        const uint8_t index = indexAt(image.baseAddr + static_cast<ptrdiff_t>(r) * image.rowBytes, c, nibbles);
        // Chosen at compile time, so the kIndex form holds no palette access and can run with a
        // null palette; the other two forms need a real one.
        if constexpr (Out == IndexOut::kIndex) {
            o[0] = index;
        } else if constexpr (Out == IndexOut::kGray) {
            o[0] = palette[index].red;
        } else {
            o[0] = palette[index].red;
            o[1] = palette[index].pad;
        }
    });
}

template <IndexOut Out>
void makeIndex(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image, const int32_t* xRun,
               int32_t* yRun, const int32_t* xPhase, int32_t* yPhase, int32_t xRep, int32_t yRep,
               const vora::VORAColor* palette, const Walk& walk)
{
    // The caller keeps the run state between calls. The x values are only read, since each row
    // starts at the same column, while the y values are written back. With yRep 4, yPhase 0 and 6
    // rows, yRun normally goes up by one and yPhase comes back as 2, so the next call first
    // finishes that run's other 2 rows.
    RunState runs{*xRun, *yRun, *xPhase, *yPhase};
    makeIndexRows<Out>(out, width, rows, *image, walk, runs, xRep, yRep, palette);
    *yRun = runs.yRun;
    *yPhase = runs.yPhase;
}

template <IndexOut Out>
Result encodeIndexPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t dataType, int32_t cmpType)
{
    // x1 is inclusive: x0 10 and x1 19 make 10 pixels.
    const int32_t width = x1 - x0 + 1;
    constexpr size_t kBytes = Out == IndexOut::kGrayAlpha ? 2 : 1;
    return placedRows(
        dev, x0, y0, y1, static_cast<size_t>(width) * kBytes,
        [&](uint8_t* out, int32_t rows, Road& road) {
            // road.runs is passed by reference, so a run of rows cut by a band's end goes on in
            // the next band at the right phase.
            makeIndexRows<Out>(out, width, rows, dev->image, road.walk, road.runs, road.xRep, road.yRep,
                               dev->grayPalette);
        },
        [dev](CColorBandTbl* table) {
            return table->PcodeControlIndexImage(0, static_cast<uint16_t>(dev->indexColorNo), dev);
        },
        [&](const BandChunk& chunk, OwnedBlock<uint8_t> buffer) {
            // Ownership of the filled buffer passes on with the move; it must not be used here
            // afterwards.
            return makeImageRecord(dev, chunk, width, std::move(buffer), dataType, cmpType);
        });
}

// Offered to the coder in page modes 0 and 1 whatever the job flags say.
Result encodeIndexPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    const bool alpha = dev->image.depth == 104 || dev->image.depth == 108;
    // A colour page gets the bare indexes, so the palette check comes after this branch and a null
    // grayPalette is no error here.
    if (dev->pageSpace != kPageSpaceGray) {
        return encodeIndexPlaced<IndexOut::kIndex>(dev, x0, x1, y0, y1, alpha ? 0x90 : 0x80, 6);
    }
    if (dev->grayPalette == nullptr) {
        return kBadArg;  // the image entry refuses such images first
    }
    // Output form, data type and coder change together: two bytes a pixel go with 0xD0 and coder
    // 10, one byte with 0x20 and coder 1.
    return alpha ? encodeIndexPlaced<IndexOut::kGrayAlpha>(dev, x0, x1, y0, y1, 0xD0, 10)
                 : encodeIndexPlaced<IndexOut::kGray>(dev, x0, x1, y0, y1, 0x20, 1);
}

template <typename Form>
void makeWith(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,
              PixelSource (*source)(const vora::VORAImage&), const int32_t* xRun, int32_t* yRun, const int32_t* xPhase,
              int32_t* yPhase, int32_t xRep, int32_t yRep, const Walk& walk)
{
    // Same contract as makeIndex: yRun and yPhase are both input and output, xRun and xPhase input
    // only. Form must not read more bytes than a pixel of source holds, so Pair belongs with depth
    // 254 images.
    RunState runs{*xRun, *yRun, *xPhase, *yPhase};
    makeRows<Form>(out, width, rows, *image, source(*image), walk, runs, xRep, yRep);
    *yRun = runs.yRun;
    *yPhase = runs.yPhase;
}

template <typename Form>
Result encodePlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, const PixelSource& src,
                    uint8_t dataType, int32_t cmpType)
{
    const int32_t width = x1 - x0 + 1;
    return placedRows(
        dev, x0, y0, y1, static_cast<size_t>(width) * Form::kBytes,
        [&](uint8_t* out, int32_t rows, Road& road) {
            // Form sets both the bytes stored per pixel and the rowSize given above, so the buffer
            // and the writes agree; src stays the same for all bands.
            makeRows<Form>(out, width, rows, dev->image, src, road.walk, road.runs, road.xRep, road.yRep);
        },
        imageControl(dev),
        [&](const BandChunk& chunk, OwnedBlock<uint8_t> buffer) {
            return makeImageRecord(dev, chunk, width, std::move(buffer), dataType, cmpType);
        });
}

// Blocks of a pure turn or mirror carry the not-enlarged flag.
uint8_t unitFlag(const device* dev, bool block)
{
    // Both scales must be 1: a block with scales 1 and 2 gets no flag, and neither does a single
    // raster at any scale.
    const ImagePlacement p = placementOf(dev);
    return block && p.xScale == 1 && p.yScale == 1 ? 0x10 : 0;
}

Result encodeColourPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block)
{
    // Depth 124 is the colour form whose fourth byte is alpha. Its records take no unit flag; the
    // flag is merged only into the plain types, making 0x40 into 0x50 and 0x20 into 0x30.
    const bool alpha = dev->image.depth == 124;
    const PixelSource src = colourSource(dev->image);
    const auto unit = static_cast<uint8_t>(unitFlag(dev, block));
    if (dev->pageSpace != kPageSpaceGray) {
        // Blocks use the coder held in compressType, while single rasters use a fixed one for
        // their data type: 9 or 2 here, 10 or 1 on a gray page.
        return alpha ? encodePlaced<Word>(dev, x0, x1, y0, y1, src, 0xB0, block ? dev->compressType : 9)
                     : encodePlaced<Word>(dev, x0, x1, y0, y1, src, static_cast<uint8_t>(0x40 | unit),
                                          block ? dev->compressType : 2);
    }
    return alpha ? encodePlaced<GrayAlpha>(dev, x0, x1, y0, y1, src, 0xD0, block ? dev->compressType : 10)
                 : encodePlaced<Gray>(dev, x0, x1, y0, y1, src, static_cast<uint8_t>(0x20 | unit),
                                      block ? dev->compressType : 1);
}

// Gray records keep their fixed coders whatever compressType holds.
Result encodeGrayPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block)
{
    const PixelSource src = graySource(dev->image);
    // Gray-plus images keep gray and alpha together and ignore block. For the other depths block
    // decides nothing but the unit flag.
    if (dev->image.depth == 254) {
        return encodePlaced<Pair>(dev, x0, x1, y0, y1, src, 0xD0, 10);
    }
    return encodePlaced<Gray>(dev, x0, x1, y0, y1, src, static_cast<uint8_t>(0x20 | unitFlag(dev, block)), 1);
}

}  // namespace

// Pastes name, walk and suffix into the function's name and picks the matching kWalk constant:
// Image, 90 and _8 define dMakeImage90_8 using kWalk90.
#define RENDER_PLACED_MAKER(name, walk, suffix, form, source)                                                          \
    void dMake##name##walk##suffix(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,            \
                                   const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,         \
                                   int32_t xRep, int32_t yRep)                                                         \
    {                                                                                                                  \
        makeWith<form>(out, width, rows, image, source, xRun, yRun, xPhase, yPhase, xRep, yRep, kWalk##walk);          \
    }
// An empty suffix argument gives the plain name, such as dMakeImage0. Each form is paired here
// with a source whose pixels are wide enough for it.
#define RENDER_PLACED_MAKERS(walk)                                                                                     \
    RENDER_PLACED_MAKER(Image, walk, , Word, colourSource)                                                             \
    RENDER_PLACED_MAKER(Image, walk, _8, Gray, colourSource)                                                           \
    RENDER_PLACED_MAKER(Image, walk, _16, GrayAlpha, colourSource)                                                     \
    RENDER_PLACED_MAKER(GrayImage, walk, , Gray, graySource)                                                           \
    RENDER_PLACED_MAKER(GrayImage, walk, _a, Pair, graySource)
// Expands to five makers for each of the eight walks, 40 functions in all; a walk added to the
// list also needs its kWalk constant.
RENDER_PLACED_WALKS(RENDER_PLACED_MAKERS)
#undef RENDER_PLACED_MAKERS
#undef RENDER_PLACED_MAKER

#define RENDER_INDEX_MAKER(walk, suffix, output)                                                                       \
    void dMakeIndexImage##walk##suffix(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,        \
                                       const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,     \
                                       int32_t xRep, int32_t yRep, const vora::VORAColor* palette)                     \
    {                                                                                                                  \
        makeIndex<IndexOut::output>(out, width, rows, image, xRun, yRun, xPhase, yPhase, xRep, yRep, palette,          \
                                    kWalk##walk);                                                                      \
    }
#define RENDER_INDEX_MAKERS(walk)                                                                                      \
    RENDER_INDEX_MAKER(walk, , kIndex)                                                                                 \
    RENDER_INDEX_MAKER(walk, _8, kGray)                                                                                \
    RENDER_INDEX_MAKER(walk, _16, kGrayAlpha)
RENDER_PLACED_WALKS(RENDER_INDEX_MAKERS)
#undef RENDER_INDEX_MAKERS
#undef RENDER_INDEX_MAKER

Result SetPCodeImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    // A raster is a block of one row, y serving as both inclusive ends; false selects the fixed
    // coders and leaves the unit flag off.
    return encodeColourPlaced(dev, x0, x1, y, y, false);
}

Result SetPCodeImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeColourPlaced(dev, x0, x1, y0, y1, true);
}

Result SetPCodeIndexImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    // No block argument is needed, as index records have the same type and coder for rasters and
    // blocks.
    return encodeIndexPlaced(dev, x0, x1, y, y);
}

Result SetPCodeIndexImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeIndexPlaced(dev, x0, x1, y0, y1);
}

Result SetPCodeGrayImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeGrayPlaced(dev, x0, x1, y, y, false);
}

Result SetPCodeGrayImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGrayPlaced(dev, x0, x1, y0, y1, true);
}

Result SetPCodeGrayImage2Raster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    // Same call as the SetPCodeGrayImage entry; the image's depth, not the entry used, decides
    // between one and two bytes a pixel.
    return encodeGrayPlaced(dev, x0, x1, y, y, false);
}

Result SetPCodeGrayImage2Block_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeGrayPlaced(dev, x0, x1, y0, y1, true);
}

}  // namespace render::pcode::encode

// Colour images on the pre-rotated road: each source word repeated as a
// solid block of device pixels, in the page space's output form.

#include <cstring>

#include "frame.h"
#include "placement.h"
#include "render/pcode/encode/image_encoders.h"

namespace render::pcode::encode {

namespace {

// The output forms: the whole word, byte 0, or byte 0 then byte 3.
struct Word {
    static constexpr int kBytes = 4;
    static void put(uint8_t* o, const uint8_t* p) { std::memcpy(o, p, 4); }
};
struct Gray {
    static constexpr int kBytes = 1;
    static void put(uint8_t* o, const uint8_t* p) { o[0] = p[0]; }
};
struct GrayAlpha {
    static constexpr int kBytes = 2;
    static void put(uint8_t* o, const uint8_t* p)
    {
        o[0] = p[0];
        o[1] = p[3];
    }
};

// Colour rows step by 4 x width bytes, whatever rowBytes says.
template <typename Form>
void makeColourRows(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage& image, const Walk& walk,
                    RunState& runs, int32_t xRep, int32_t yRep)
{
    Axis xAxis{};
    Axis yAxis{};
    walkAxes(walk, image.width, image.height, image.width - 1, xAxis, yAxis);
    walkRows(out, static_cast<size_t>(width) * Form::kBytes, width, rows, xAxis, yAxis, walk.xAlongColumns, runs, xRep,
             yRep, [&](uint8_t* row, int32_t from, int32_t n, int32_t column, int32_t r) {
                 const uint8_t* word = image.baseAddr + (static_cast<ptrdiff_t>(r) * image.width + column) * 4;
                 uint8_t* o = row + static_cast<ptrdiff_t>(from) * Form::kBytes;
                 Form::put(o, word);
                 for (int32_t i = 1; i < n; ++i) {
                     std::memcpy(o + static_cast<ptrdiff_t>(i) * Form::kBytes, o, Form::kBytes);
                 }
             });
}

template <typename Form>
void makeColour(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image, const int32_t* xRun,
                int32_t* yRun, const int32_t* xPhase, int32_t* yPhase, int32_t xRep, int32_t yRep, const Walk& walk)
{
    RunState runs{*xRun, *yRun, *xPhase, *yPhase};
    makeColourRows<Form>(out, width, rows, *image, walk, runs, xRep, yRep);
    *yRun = runs.yRun;
    *yPhase = runs.yPhase;
}

template <typename Form>
Result encodeColourPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint8_t dataType,
                          int32_t cmpType)
{
    const int32_t width = x1 - x0 + 1;
    return placedRows(
        dev, x0, y0, y1, static_cast<size_t>(width) * Form::kBytes,
        [&](uint8_t* out, int32_t rows, Road& road) {
            makeColourRows<Form>(out, width, rows, dev->image, road.walk, road.runs, road.xRep, road.yRep);
        },
        imageControl(dev),
        [&](const BandChunk& chunk, OwnedBlock<uint8_t> buffer) {
            return makeImageRecord(dev, chunk, width, std::move(buffer), dataType, cmpType);
        });
}

Result encodeColourPlaced(device* dev, int32_t x0, int32_t x1, int32_t y0, int32_t y1, bool block)
{
    const bool alpha = dev->image.depth == 124;
    const bool gray = dev->pageSpace == kPageSpaceGray;
    // Blocks of a pure turn or mirror carry the not-enlarged flag.
    const ImagePlacement p = placementOf(dev);
    const uint8_t unit = block && p.xScale == 1 && p.yScale == 1 ? 0x10 : 0;
    if (!gray) {
        return alpha ? encodeColourPlaced<Word>(dev, x0, x1, y0, y1, 0xB0, block ? dev->compressType : 9)
                     : encodeColourPlaced<Word>(dev, x0, x1, y0, y1, static_cast<uint8_t>(0x40 | unit),
                                                block ? dev->compressType : 2);
    }
    return alpha ? encodeColourPlaced<GrayAlpha>(dev, x0, x1, y0, y1, 0xD0, block ? dev->compressType : 10)
                 : encodeColourPlaced<Gray>(dev, x0, x1, y0, y1, static_cast<uint8_t>(0x20 | unit),
                                            block ? dev->compressType : 1);
}

}  // namespace

#define RENDER_COLOUR_MAKER(walk, suffix, form)                                                                        \
    void dMakeImage##walk##suffix(uint8_t* out, int32_t width, int32_t rows, const vora::VORAImage* image,             \
                                  const int32_t* xRun, int32_t* yRun, const int32_t* xPhase, int32_t* yPhase,          \
                                  int32_t xRep, int32_t yRep)                                                          \
    {                                                                                                                  \
        makeColour<form>(out, width, rows, image, xRun, yRun, xPhase, yPhase, xRep, yRep, kWalk##walk);                \
    }
#define RENDER_COLOUR_MAKERS(walk)                                                                                     \
    RENDER_COLOUR_MAKER(walk, , Word)                                                                                  \
    RENDER_COLOUR_MAKER(walk, _8, Gray)                                                                                \
    RENDER_COLOUR_MAKER(walk, _16, GrayAlpha)
RENDER_PLACED_WALKS(RENDER_COLOUR_MAKERS)
#undef RENDER_COLOUR_MAKERS
#undef RENDER_COLOUR_MAKER

Result SetPCodeImageRaster_I(int32_t x0, int32_t x1, int32_t y, device* dev)
{
    return encodeColourPlaced(dev, x0, x1, y, y, false);
}

Result SetPCodeImageBlock_I(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return encodeColourPlaced(dev, x0, x1, y0, y1, true);
}

}  // namespace render::pcode::encode

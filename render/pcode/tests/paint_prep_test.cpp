// The colour p-code library's paint preparations: the encoder pair and the
// compression type each picks by depth, placement, page space, page mode,
// page size and job flags, the plain fill for source-free raster operations,
// and the records the stand-in encoders then make; with the page values
// (band row bytes, the matrix of a turned image) and the below-edge list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/pcode/page_values.h"
#include "render/pcode/paint_prep.h"
#include "stream_page.h"

namespace render::pcode::testing {
namespace {

const PcodeEncoders& standin()
{
    return pcode_standin::encoders();
}

// The stand-ins with a trial that picks the colour planes, so that a test
// sees whether an image was tried.
const PcodeEncoders& planesTried()
{
    static const PcodeEncoders kEncoders = [] {
        PcodeEncoders e = standin();
        // No untried case below expects 4, so a compression type of 4 shows that the trial ran.
        e.decideCompressType = [](const device*) { return 4; };
        return e;
    }();
    return kEncoders;
}

// One in 16.16 fixed point, the form of the matrix factors: kUnit / 2 is a scale of one half.
constexpr int32_t kUnit = 0x10000;

// A pair counts as installed when both halves match, the block function for rectangles and the
// raster function for single rows. A mix of two pairs fails.
bool installed(const device* dev, const PcodeEmitters& pair)
{
    return dev->rectEmitter == pair.block && dev->lineEmitter == pair.raster;
}

TEST(PaintPrep, BitmapsTakeTheirTurnsPairOutsideModeTwoAndTheArbitraryPairElsewhere)
{
    // The pair is held by reference into the encoder table, which must outlive the cases.
    struct Case {
        uint16_t mode;
        GDMatrix matrix;
        const PcodeEmitters& pair;
    };
    const PcodeEncoders& e = standin();
    const Case cases[] = {
        {0, {kUnit, 0, 0, kUnit, 0, 0}, e.bitmap},
        {0, {0, kUnit, -kUnit, 0, 0, 0}, e.bitmap90},
        {9, {-kUnit, 0, 0, -kUnit, 0, 0}, e.bitmap180},
        {1, {0, -kUnit, kUnit, 0, 0, 0}, e.bitmap270},
        {2, {0, kUnit, -kUnit, 0, 0, 0}, e.arbitraryBitmap},
        {2, {kUnit, 0, 0, kUnit, 0, 0}, e.arbitraryBitmap},
        {0, {2 * kUnit, 0, 0, kUnit, 0, 0}, e.arbitraryBitmap},
    };
    for (const Case& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index. A copy in its place would break this.
        SCOPED_TRACE(&c - cases);
        StreamPage page(100, 100, 20);
        page.open(c.mode);
        uint8_t bits[2] = {0xF0, 0x0F};
        const vora::VORAImage bitmap{bits, 8, 2, 1, 1};
        GDPreparePaintBitmap(&bitmap, &c.matrix, page.state(), page.dev());
        EXPECT_TRUE(installed(page.dev(), c.pair));
        EXPECT_EQ(page.dev()->rop, 0xCC);
        // The device keeps the caller's address and does not copy the bits, so they have to live
        // until drawing is done.
        EXPECT_EQ(page.dev()->image.baseAddr, bits);
    }
    // A page past 32767 pixels takes the 64 form.
    StreamPage tall(100, 40000, 200);
    tall.open(0);
    uint8_t bits[1] = {0x80};
    const vora::VORAImage bitmap{bits, 1, 1, 1, 1};
    // The slant is neither a plain placement nor a quarter turn, so the arbitrary pair is needed,
    // here in its form for tall pages.
    const GDMatrix slanted{kUnit, kUnit / 2, 0, kUnit, 0, 0};
    GDPreparePaintBitmap(&bitmap, &slanted, tall.state(), tall.dev());
    EXPECT_TRUE(installed(tall.dev(), e.arbitraryBitmap64));
}

TEST(PaintPrep, AnImageUnderARopWithoutSourceIsAPlainFill)
{
    StreamPage page(100, 100, 20);
    page.open(0);
    std::vector<uint32_t> pixels(4, 0x00112233);
    const vora::VORAImage image{reinterpret_cast<uint8_t*>(pixels.data()), 2, 2, 8, 24};
    const GDMatrix unit{kUnit, 0, 0, kUnit, 0, 0};
    // In a ternary raster code, 0xAA leaves the destination as it is: its result bits are the same
    // for source 0 and source 1. The image's pixels are therefore not needed. 0xCC copies the
    // source and does need them.
    GDPreparePaintImage(&image, &unit, page.state(), page.dev(), 0xAA);
    EXPECT_EQ(page.dev()->rectEmitter, SetPCodeRectangle);
    EXPECT_EQ(page.dev()->lineEmitter, SetPCodeLset);
    // The same image copied takes the exceptive pair.
    GDPreparePaintImage(&image, &unit, page.state(), page.dev(), 0xCC);
    EXPECT_TRUE(installed(page.dev(), standin().exceptiveImage));
}

// One image preparation and its expected outcome. The flags are added to kFlagSpaceAndVset, and
// the pair is a member pointer, so that a case names an encoder without being tied to one table.
struct ImageCase {
    const char* name;
    uint8_t depth;
    uint32_t flags;
    uint16_t mode;
    bool gray;
    int32_t compression;  // -1: left as it was
    const PcodeEmitters PcodeEncoders::*pair;
};

// Opens a page for the case, runs the given preparation under ROP 0xCC and checks the encoder
// pair, the compression type and the stored matrix. A height past 32767, such as 40000, is how
// callers ask for the 64 forms.
void expectPrepared(const ImageCase& c,
                    void (*prepare)(const vora::VORAImage*, const GDMatrix*, const gstate*, device*, int32_t),
                    const GDMatrix& matrix, int32_t height = 100)
{
    SCOPED_TRACE(c.name);
    StreamPage page(100, height, 20, c.flags | kFlagSpaceAndVset, planesTried());
    page.open(c.mode);
    if (c.gray) {
        // The space is selected after the page is opened and before the preparation, which reads
        // it to choose the compression type.
        ASSERT_EQ(entries::VORASelectSpace(kPageSpaceGray, page.handle), kOK);
    }
    std::vector<uint32_t> pixels(64, 0x00808080);
    const vora::VORAImage image{reinterpret_cast<uint8_t*>(pixels.data()), 4, 4, 16, c.depth};
    // 77 is expected by no case, so finding it afterwards proves that the preparation left the
    // type alone. A compression of -1 asks for exactly that.
    page.dev()->compressType = 77;
    prepare(&image, &matrix, page.state(), page.dev(), 0xCC);
    EXPECT_TRUE(installed(page.dev(), planesTried().*c.pair));
    EXPECT_EQ(page.dev()->compressType, c.compression < 0 ? 77 : c.compression);
    EXPECT_EQ(page.dev()->scaleMatrix.a, matrix.a);
}

TEST(PaintPrep, ImagesTakeTheirDepthsPairAndCompression)
{
    using E = PcodeEncoders;
    const GDMatrix scaled{kUnit / 2, 0, 0, kUnit / 2, 0, 0};
    const GDMatrix unit{kUnit, 0, 0, kUnit, 0, 0};
    // Without a trial, colour gives type 2 and gray space 1; with alpha they become 9 and 10. Flag
    // 0x20 asks for the trial, which page mode 9 suppresses. The index, mask and gray depths leave
    // the type alone.
    const ImageCase cases[] = {
        {"index 8", 8, 0, 0, false, -1, &E::indexImage},
        {"index 4", 4, 0, 0, false, -1, &E::indexImage},
        {"index 108", 108, 0, 0, false, -1, &E::indexImage},
        {"mask", 1, 0, 0, false, -1, &E::maskImage},
        {"colour", 24, 0, 0, false, 2, &E::image},
        {"colour, gray space", 24, 0, 0, true, 1, &E::image},
        {"colour, tried", 24, 0x20, 0, false, 4, &E::image},
        {"colour, mode 9: no trial", 24, 0x20, 9, false, 2, &E::image},
        {"alpha colour", 124, 0, 0, false, 9, &E::image},
        {"alpha colour, gray space", 124, 0, 0, true, 10, &E::image},
        {"gray-plus", 254, 0, 0, true, -1, &E::grayImage2},
        {"gray", 255, 0, 0, true, -1, &E::grayImage},
    };
    for (const ImageCase& c : cases) {
        // The half scale matters: under an identity matrix the plain colour cases would take the
        // exceptive pair instead.
        expectPrepared(c, GDPreparePaintImage, scaled);
    }
    // Identity matrices of colour images in the colour space: the exceptive pair.
    expectPrepared({"identity", 24, 0, 0, false, 2, &E::exceptiveImage}, GDPreparePaintImage, unit);
    expectPrepared({"identity, gray space", 24, 0, 0, true, 1, &E::image}, GDPreparePaintImage, unit);
    // Pages past 32767 pixels: the 64 forms, and no exceptive pair.
    const ImageCase tall[] = {
        {"tall index", 8, 0, 0, false, -1, &E::indexImage64},
        {"tall mask", 1, 0, 0, false, -1, &E::maskImage64},
        {"tall colour", 24, 0, 0, false, 2, &E::image64},
        {"tall gray-plus", 254, 0, 0, true, -1, &E::grayImage2_64},
        {"tall gray", 255, 0, 0, true, -1, &E::grayImage64},
    };
    for (const ImageCase& c : tall) {
        // The identity matrix is used on purpose. The tall colour case gets image64 where a page
        // of 100 rows gets the exceptive pair.
        expectPrepared(c, GDPreparePaintImage, unit, 40000);
    }
}

TEST(PaintPrep, WholeNumberAndTurnedImagesTakeTheirPairsAndCompression)
{
    using E = PcodeEncoders;
    // These factors are plain whole numbers, not 16.16 values.
    const GDMatrix factors{2, 3, 3, 0, 0, 0};
    const ImageCase whole[] = {
        {"index", 8, 0, 0, false, -1, &E::indexImage_I},
        {"mask", 1, 0, 0, false, -1, &E::maskImage_I},
        {"colour", 24, 0, 0, false, 2, &E::image_I},
        {"colour, flag 0x20", 24, 0x20, 0, false, 4, &E::image_I},
        {"colour, flag 0x20, mode 9", 24, 0x20, 9, false, 2, &E::image_I},
        {"colour, gray space", 24, 0x20, 0, true, 1, &E::image_I},
        {"alpha colour", 124, 0, 0, false, 9, &E::image_I},
        {"gray-plus", 254, 0, 0, true, -1, &E::grayImage2_I},
        {"gray", 255, 0, 0, true, -1, &E::grayImage_I},
    };
    for (const ImageCase& c : whole) {
        expectPrepared(c, GDPreparePaintScaleimage_I, factors);
    }
    const GDMatrix scaled{kUnit / 3, 0, 0, kUnit / 3, 0, 0};
    // Here the pair is the same whatever the depth, and the compression type alone tells the cases
    // apart.
    const ImageCase turned[] = {
        {"turned colour", 24, 0x20, 0, false, 4, &E::scaleImage},
        {"turned alpha", 124, 0, 0, false, 9, &E::scaleImage},
        {"turned alpha, gray space", 124, 0, 0, true, 10, &E::scaleImage},
        // The trial reads 32-bit pixels: an 8-bit image is not tried.
        {"turned index, tried", 8, 0x20, 0, false, 2, &E::scaleImage},
        {"turned colour, gray space", 24, 0, 0, true, 1, &E::scaleImage},
    };
    for (const ImageCase& c : turned) {
        expectPrepared(c, GDPreparePaintScaleimage, scaled);
    }
    expectPrepared({"turned, tall", 24, 0, 0, false, 2, &E::scaleImage64}, GDPreparePaintScaleimage, scaled, 40000);
}

// The glyph and bitmap preparations take the state's colours and make the
// pattern general, so that ROP 0xCC is not reduced.
TEST(PaintPrep, GlyphsAndBitmapsTakeTheStatesColoursUnderCopy)
{
    StreamPage page(100, 100, 20);
    page.open(0);
    vora::VORAColor red{200, 10, 20, 0};
    ASSERT_EQ(entries::VORASetColor(&red, 0, page.handle), kOK);
    GDPrepareImageCache(page.state(), page.dev());
    EXPECT_EQ(page.dev()->rop, 0xCC);
    EXPECT_EQ(page.dev()->patternKind, kPatternOther);
    EXPECT_EQ(page.dev()->srcForeColor.red, 200);
    // The test sets the foreground alone, so the background still has its 255.
    EXPECT_EQ(page.dev()->srcBackColor.red, 255);
}

// The stand-in encoders make plain records that the checker reads.
TEST(PaintPrep, TheStandInEncodersRecordPlainImagesBitmapsAndScaledImages)
{
    StreamPage page(64, 40, 20);
    page.open(0);
    std::vector<uint32_t> pixels(16);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Pixel i has the value i in each colour byte, so pixel 7 is 0x070707 and the expected
        // data shows the order of the pixels.
        pixels[i] = static_cast<uint32_t>(i * 0x010101);
    }
    const vora::VORAImage image{reinterpret_cast<uint8_t*>(pixels.data()), 4, 4, 16, 24};
    // Each device pixel is one image pixel, the image at (8, 16).
    const GDMatrix placed{kUnit, 0, 0, kUnit, -8 * 16, -16 * 16};
    GDPreparePaintImage(&image, &placed, page.state(), page.dev(), 0xCC);
    // Both ends are included: columns 8 to 11 and rows 16 to 19 make 4 by 4 pixels, at 4 bytes
    // each the 64 bytes expected.
    ASSERT_EQ(page.dev()->rectEmitter(8, 11, 16, 19, page.dev()), kOK);
    uint8_t bits[4] = {0x80, 0x40, 0x20, 0x10};
    const vora::VORAImage bitmap{bits, 4, 4, 1, 1};
    GDPreparePaintBitmap(&bitmap, &placed, page.state(), page.dev());
    // Device row 17 is image row 1, whose byte is 0x40, the data expected below.
    ASSERT_EQ(page.dev()->lineEmitter(8, 11, 17, page.dev()), kOK);
    GDPreparePaintScaleimage(&image, &placed, page.state(), page.dev(), 0xCC);
    ASSERT_EQ(page.dev()->lineEmitter(9, 10, 18, page.dev()), kOK);
    // The page must be closed before the dump, since closing writes out the band with the three
    // records.
    page.close();
    const std::string text = page.dump(true);
    EXPECT_NE(text.find("82 Image row=16 x=8 width=4 height=4 type=40 bytes=64 data="
                        "0000000001010100020202000303030004040400050505000606060007070700"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("83 Bitmap row=17 x=8 width=4 height=1 flags=00 bytes=1 data=40"), std::string::npos);
    EXPECT_NE(text.find("92 ScaledImage row=18 x=9 out=2x1 in=2x1 type=00"), std::string::npos);
}

TEST(PageValues, BandRowBytesByPageSpace)
{
    // Colour takes 4 bytes a pixel and gray 1, rounded up to a multiple of 8: 1001 pixels need
    // 4004 bytes, which become 4008, and in gray 1001 becomes 1008.
    EXPECT_EQ(CalcBandWidth(0, kPageSpaceColour, 1001), 4008);
    EXPECT_EQ(CalcBandWidth(0, kPageSpaceGray, 1001), 1008);
    EXPECT_EQ(CalcBandWidth(0xFFFFFFFF, kPageSpaceColour, 1001), 4008);
    // Widths past 16 bits wrap.
    EXPECT_EQ(CalcBandWidth(0, kPageSpaceColour, 65536 + 2), 8);
    // 65536 + 9 wraps to 9, which rounds up to 16.
    EXPECT_EQ(CalcBandWidth(0, kPageSpaceGray, 65536 + 9), 16);
}

TEST(PageValues, TheMatrixOfATurnedImagePlacesItsTurnedSides)
{
    struct Case {
        GMat_Type type;
        DRMatrix in;
        DRMatrix out;
    };
    // An image of 10 x 4 pixels.
    const Case cases[] = {
        {GMat_RevsUnit, {0, 2, -3, 0, 100, 50}, {3, 0, 0, 2, 100 - 4 * 3, 50}},
        {GMat_RevsUnit270, {0, -2, 3, 0, 100, 50}, {3, 0, 0, 2, 100, 50 - 10 * 2}},
        {GMat_Unit180, {-2, 0, 0, -3, 100, 50}, {2, 0, 0, 3, 100 - 10 * 2, 50 - 4 * 3}},
        {GMat_Diag, {2, 0, 0, 3, 100, 50}, {2, 0, 0, 3, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // FixedMatrix changes the matrix in place, so the case's input is copied first.
        DRMatrix m = c.in;
        // The sides are 10 wide and 4 high. For GMat_RevsUnit the height lies along x, so tx moves
        // back by 4 * 3, from 100 to 88, and the factors end up on the diagonal as 3 and 2.
        FixedMatrix(&m, 10, 4, c.type);
        EXPECT_EQ(m.a, c.out.a);
        EXPECT_EQ(m.b, c.out.b);
        EXPECT_EQ(m.c, c.out.c);
        EXPECT_EQ(m.d, c.out.d);
        EXPECT_EQ(m.tx, c.out.tx);
        EXPECT_EQ(m.ty, c.out.ty);
    }
}

TEST(PageDevice, TheBelowEdgeListOrdersByStartRowColumnAndSlopeKeepingTies)
{
    edge edges[5]{};
    // Each entry is start row, start column and slope, the sort keys in that order.
    const int32_t starts[5][3] = {{5, 3, 10}, {2, 9, 0}, {5, 3, -4}, {2, 1, 7}, {5, 3, 10}};
    for (int i = 0; i < 5; ++i) {
        edges[i].yTop = starts[i][0];
        edges[i].xTop = starts[i][1];
        edges[i].slope = starts[i][2];
        // The input is chained through next and the result is read through below, so the two links
        // must not be confused.
        edges[i].next = i + 1 < 5 ? &edges[i + 1] : nullptr;
    }
    std::vector<edge*> order;
    for (edge* e = UpdateBelowEdgeList(&edges[0]); e != nullptr; e = e->below) {
        order.push_back(e);
    }
    // Edges 3 and 1 start at row 2 and go by column, 1 before 9. Edge 2 leads the rest with slope
    // -4, and edges 0 and 4 are equal in all keys, so they keep their input order.
    EXPECT_EQ(order, (std::vector<edge*>{&edges[3], &edges[1], &edges[2], &edges[0], &edges[4]}));
    EXPECT_EQ(UpdateBelowEdgeList(nullptr), nullptr);
}

}  // namespace
}  // namespace render::pcode::testing

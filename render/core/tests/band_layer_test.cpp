// Band layers: where the tint area falls in each band, which pixels each
// position changes, and which layer images the job takes.

#include <gtest/gtest.h>

#include <vector>

#include "page_fixture.h"
#include "render/core/band_layer.h"
#include "render/core/state_entries.h"
#include "render/geometry/matrix.h"
#include "render_standin/render_standin.h"

namespace render::testing {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// Packs a pixel with red in the lowest byte and the attribute in the highest: (10, 20, 30, 1) is
// 0x011E140A.
uint32_t rgbx(uint8_t r, uint8_t g, uint8_t b, uint8_t attribute)
{
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
           static_cast<uint32_t>(attribute) << 24;
}

// A layer image of one byte per row, taken over by the layer.
vora::VORAImage layerImage(std::vector<uint8_t> rows, int32_t width = 8)
{
    // Taken from the core's allocator because the data changes hands: installLayer gives it to
    // VORAMem_Free when no layer can be made.
    auto* bits = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rows.size()), 0));
    std::copy(rows.begin(), rows.end(), bits);
    return vora::VORAImage{bits, width, static_cast<int32_t>(rows.size()), 1, 1};
}

// Entry 0 colours the clear bits of a layer, entry 1 the set ones.
const vora::VORAColor kColours[2] = {{200, 200, 200, 0}, {10, 20, 30, 0}};

// The default row 0xFF has every bit set, so a white pixel the layer covers takes the foreground.
// A tint size of 0 stands for the full width or height.
Owned<CBandLayerEx> layer(uint16_t position, int32_t tintWidth, int32_t tintHeight, std::vector<uint8_t> rows = {0xFF},
                          const vora::VORAColor* colours = kColours)
{
    const vora::VORAImage image = layerImage(std::move(rows));
    return makeOwned<CBandLayerEx>(&render_standin::services(), &image, colours, position, tintWidth, tintHeight,
                                   uint8_t{15});
}

struct Laid {
    uint32_t answer;
    int32_t lx, rx, ty, dy;
};

Laid lay(CBandLayer& l, int32_t bandWidth, int32_t bandRows, uint16_t band)
{
    std::vector<uint32_t> raster(static_cast<size_t>(bandWidth) * bandRows, kWhite);
    CBoundingBox box;
    const uint32_t answer = l.Insert(bandWidth, bandRows, bandWidth, raster.data(), band, &box);
    return Laid{answer, box.GetLx(), box.GetRx(), box.GetTy(), box.GetDy()};
}

TEST(BandLayer, TheTintAreaIsCentredInTheBand)
{
    auto l = layer(kLayerBehindAll, 2001, 0);
    // Ten bands of 128 rows make the 1280 rows of the page; the second argument is the reverse
    // side and the null one the matrix.
    l->SetParam(10, 0, 1280, nullptr, 128);
    const Laid laid = lay(*l, 4961, 128, 0);
    EXPECT_EQ(laid.answer, 1u);
    // Columns 1479 to 3479 are 2001 pixels, with 1479 free on the left and 1481 on the right.
    EXPECT_EQ(laid.lx, 1479);
    EXPECT_EQ(laid.rx, 3479);
}

TEST(BandLayer, ATintAreaOfPartOfThePageTouchesOnlyItsBands)
{
    struct Case {
        uint16_t band;
        uint32_t answer;
        int32_t ty, dy;
    };
    auto l = layer(kLayerBehindAll, 0, 1000);
    l->SetParam(55, 0, 7016, nullptr, 128);  // top 3007, end 4007
    // The area covers page rows 3007 to 4006. Band 23 starts at row 2944, so it is touched from
    // its row 63 on; band 31 starts at 3968, so its last row is 4006 - 3968 = 38. Bands 22 and 32
    // lie outside the area and answer 0.
    for (const Case& c :
         {Case{22, 0, 0, 0}, Case{23, 1, 63, 127}, Case{24, 1, 0, 127}, Case{31, 1, 0, 38}, Case{32, 0, 0, 0}}) {
        SCOPED_TRACE(c.band);
        const Laid laid = lay(*l, 64, 128, c.band);
        EXPECT_EQ(laid.answer, c.answer);
        if (c.answer != 0) {
            EXPECT_EQ(laid.ty, c.ty);
            EXPECT_EQ(laid.dy, c.dy);
        }
    }
}

TEST(BandLayer, TheLastBandIsLaidOnlyToThePageEndAndTheReverseSideCountsFromTheBottom)
{
    auto l = layer(kLayerBehindAll, 0, 0);
    l->SetParam(55, 0, 7016, nullptr, 128);
    EXPECT_EQ(lay(*l, 64, 128, 0).dy, 127);
    // Band 54 starts at row 6912, which leaves 104 rows of the page, 0 to 103.
    EXPECT_EQ(lay(*l, 64, 128, 54).dy, 7016 % 128 - 1);
    l->SetParam(55, 1, 7016, nullptr, 128);
    EXPECT_EQ(lay(*l, 64, 128, 0).dy, 7016 % 128 - 1);  // band 0 is the page's band 54
    EXPECT_EQ(lay(*l, 64, 128, 54).dy, 127);
}

TEST(BandLayer, BehindDrawingOnlyNearWhitePixelsOutsideImagesChange)
{
    auto l = layer(kLayerBehind, 0, 0);
    // Here 3 marks image pixels and 1 is the attribute a laid pixel gets, in place of the 0 in the
    // layer colour.
    l->SetAttribute(3, 1, 2);
    l->SetParam(1, 0, 1, nullptr, 1);
    const uint32_t foreground = rgbx(10, 20, 30, 1);
    struct Case {
        uint32_t pixel;
        uint32_t after;
    };
    // The distances of the three channels from 255 are added up and held against the threshold of
    // 15: 5 + 5 + 5 passes, 15 + 5 + 5 = 25 does not.
    for (const Case& c : {Case{rgbx(250, 250, 250, 3), rgbx(250, 250, 250, 3)},     // an image pixel
                          Case{rgbx(250, 250, 250, 1), foreground},                 // sum 15
                          Case{rgbx(240, 250, 250, 1), rgbx(240, 250, 250, 1)}}) {  // sum 25
        SCOPED_TRACE(c.pixel);
        uint32_t pixel = c.pixel;
        CBoundingBox box;
        // The answer is 1 even when no pixel changes; it tells that the tint area meets the band.
        ASSERT_EQ(l->Insert(1, 1, 1, &pixel, 0, &box), 1u);
        EXPECT_EQ(pixel, c.after);
    }
}

// Blank paper carries the graphics attribute. A colour module that gives
// images the same one (the sample colour data gives every class 0) leaves
// nothing to tell them apart by: behind drawing, the layer then goes on
// every near-white pixel, as behind all drawing, rather than on none.
TEST(BandLayer, BehindDrawingLaysOnBlankPaperWhenImagesShareItsAttribute)
{
    for (const uint8_t attribute : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(attribute));
        auto l = layer(kLayerBehind, 0, 0);
        l->SetAttribute(attribute, attribute, 2);
        l->SetParam(1, 0, 1, nullptr, 1);
        // Both pixels have the shared attribute, so only the distance from white decides: 0 for
        // the first, 25 for the second.
        uint32_t row[2] = {rgbx(255, 255, 255, attribute), rgbx(240, 250, 250, attribute)};
        CBoundingBox box;
        ASSERT_EQ(l->Insert(2, 1, 2, row, 0, &box), 1u);
        EXPECT_EQ(row[0], rgbx(10, 20, 30, attribute));
        EXPECT_EQ(row[1], rgbx(240, 250, 250, attribute));
        EXPECT_EQ(l->isFullyWhite(rgbx(255, 255, 255, attribute)), 1);
    }
}

TEST(BandLayer, BehindAllDrawingWhitePixelsOfAnyAttributeChange)
{
    auto l = layer(kLayerBehindAll, 0, 0);
    l->SetAttribute(3, 1, 2);
    l->SetParam(1, 0, 1, nullptr, 1);
    // The first pixel has the image attribute and still changes, and it comes out with attribute
    // 1.
    uint32_t row[2] = {rgbx(250, 250, 250, 3), rgbx(240, 250, 250, 3)};
    CBoundingBox box;
    ASSERT_EQ(l->Insert(2, 1, 2, row, 0, &box), 1u);
    EXPECT_EQ(row[0], rgbx(10, 20, 30, 1));
    EXPECT_EQ(row[1], rgbx(240, 250, 250, 3));
}

TEST(BandLayer, FullyWhiteIsAllColourBytesAtMaximumOutsideImagesBehindDrawing)
{
    auto behind = layer(kLayerBehind, 0, 0);
    behind->SetAttribute(3, 1, 2);
    auto all = layer(kLayerBehindAll, 0, 0);
    all->SetAttribute(3, 1, 2);
    EXPECT_EQ(behind->isFullyWhite(rgbx(255, 255, 255, 1)), 1);
    // The threshold plays no part here: a distance of 1 is within 15, yet the pixel is not fully
    // white.
    EXPECT_EQ(behind->isFullyWhite(rgbx(255, 255, 254, 1)), 0);
    EXPECT_EQ(behind->isFullyWhite(rgbx(255, 255, 255, 3)), 0);  // an image pixel
    EXPECT_EQ(all->isFullyWhite(rgbx(255, 255, 255, 3)), 1);
}

TEST(BandLayer, OverDrawingSetBitsDarkenColouredPixelsAndClearBitsOnlyWhiteOnes)
{
    const vora::VORAColor colours[2] = {{200, 200, 200, 0}, {0x80, 0xFF, 0xFF, 7}};
    auto l = layer(kLayerOver, 0, 0, {0x80}, colours);  // column 0 set, the rest clear
    l->SetParam(1, 0, 1, nullptr, 1);
    uint32_t row[3] = {rgbx(0x3C, 0x3C, 0xC8, 1), rgbx(0x3C, 0x3C, 0xC8, 1), kWhite};
    CBoundingBox box;
    ASSERT_EQ(l->Insert(3, 1, 3, row, 0, &box), 1u);
    // A set bit combines pixel and colour bit by bit: 0x3C & 0x80 is 0, while & 0xFF keeps the
    // other two channels. The attribute 7 comes from the colour, as none was set on the layer. A
    // clear bit leaves the coloured pixel alone and gives white paper the background.
    EXPECT_EQ(row[0], rgbx(0x00, 0x3C, 0xC8, 7));
    EXPECT_EQ(row[1], rgbx(0x3C, 0x3C, 0xC8, 1));
    EXPECT_EQ(row[2], rgbx(200, 200, 200, 0));
}

TEST(BandLayer, GrayBandsUseAThirdOfTheThreshold)
{
    auto l = layer(kLayerBehind, 0, 0, {0x00});
    l->SetParam(1, 0, 1, nullptr, 1);
    uint8_t row[2] = {250, 249};
    CBoundingBox box;
    // The limit is 15 / 3 = 5, so 250 just passes and 249, at distance 6, does not.
    ASSERT_EQ(l->InsertGray(2, 1, 2, row, 0, &box), 1u);
    EXPECT_EQ(row[0], 200);  // white: takes the background
    EXPECT_EQ(row[1], 249);
}

TEST(BandLayer, ATintWiderThanTheBandIsCutToTheBand)
{
    auto l = layer(kLayerBehindAll, 300, 0);
    // Centring 300 columns on 100 would start left of the band, so both ends must be held to it.
    // The row stride is 104, and a run that went too far right would hit the guard words.
    l->SetParam(1, 0, 2, nullptr, 2);
    // Rows of 100 pixels with 4 guard words each.
    std::vector<uint32_t> raster(104 * 2, kWhite);
    CBoundingBox box;
    ASSERT_EQ(l->Insert(100, 2, 104, raster.data(), 0, &box), 1u);
    EXPECT_EQ(box.GetLx(), 0);
    EXPECT_EQ(box.GetRx(), 99);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < 104; ++x) {
            EXPECT_EQ(raster[static_cast<size_t>(y * 104 + x)], x < 100 ? rgbx(10, 20, 30, 0) : kWhite)
                << x << "," << y;
        }
    }
}

TEST(BandLayer, ALayerWithoutPageValuesIsSkipped)
{
    auto l = layer(kLayerOver, 0, 0);
    // SetParam was not called, so Insert has no page to place the tint on and answers 0.
    EXPECT_EQ(lay(*l, 8, 4, 0).answer, 0u);
}

TEST(BandLayer, TheTilingRepeatsTheLayerAcrossAndDown)
{
    // A 2 x 2 layer: row 0 "10", row 1 "01".
    const vora::VORAImage image = layerImage({0x80, 0x40}, 2);
    CBandLayerEx l(&render_standin::services(), &image, kColours, kLayerBehindAll, 0, 0, 15);
    l.SetParam(2, 0, 6, nullptr, 3);
    std::vector<uint32_t> raster(5 * 3, kWhite);
    CBoundingBox box;
    // Page row 3 is odd, so the band opens with layer row 1, "01". Tiling counted from the band's
    // own top would open with row 0 instead.
    ASSERT_EQ(l.Insert(5, 3, 5, raster.data(), 1, &box), 1u);  // page rows 3..5
    const uint32_t f = rgbx(10, 20, 30, 0);
    const uint32_t b = rgbx(200, 200, 200, 0);
    EXPECT_EQ(raster, (std::vector<uint32_t>{b, f, b, f, b, f, b, f, b, f, b, f, b, f, b}));
}

TEST(BandLayer, TurnedPagesAnchorTheTilingAtTheFarEdge)
{
    struct Case {
        float a, d;
        int32_t type;
        std::vector<bool> set;  // the pixels of the row
    };
    // A 3 x 1 layer "100": unturned it starts at the left; turned half round
    // it is "001" and ends at the right edge of the tint area, also when the
    // area holds a whole number of tiles.
    for (const Case& c : {Case{1.0f, 1.0f, GMat_Unit, {true, false, false, true, false}},
                          Case{-1.0f, -1.0f, GMat_Unit180, {false, true, false, false, true}},
                          Case{-1.0f, -1.0f, GMat_Unit180, {false, false, true, false, false, true}}}) {
        SCOPED_TRACE(c.type);
        const vora::VORAImage image = layerImage({0x80}, 3);
        CBandLayerEx l(&render_standin::services(), &image, kColours, kLayerBehindAll, 0, 0, 15);
        GMatrix m{};
        m.a = c.a;
        m.d = c.d;
        m.type = c.type;
        l.SetParam(1, 0, 1, &m, 1);
        const auto width = static_cast<int32_t>(c.set.size());
        std::vector<uint32_t> row(c.set.size(), kWhite);
        CBoundingBox box;
        ASSERT_EQ(l.Insert(width, 1, width, row.data(), 0, &box), 1u);
        for (size_t x = 0; x < c.set.size(); ++x) {
            EXPECT_EQ(row[x], c.set[x] ? rgbx(10, 20, 30, 0) : rgbx(200, 200, 200, 0)) << x;
        }
    }
}

TEST(BandLayer, TheJobTakesOnlyNonEmptyOneBitLayersAndKeepsTheEarlierOne)
{
    Page p(7, 7, 8);
    CGBand* band = p.job->pcodeGlobal->GetBand();
    vora::VORAImage good = layerImage({0xFF});
    ASSERT_EQ(VORASetBandLayerExJob(p.job, &good, kColours, kLayerBehindAll, 15, 0, 0), kOK);
    // A layer without page values is skipped, so the last check needs them. A bad call that
    // replaced this layer would put one without them in its place.
    VORAPcodeSetBandLayerParam(p.job->pcodeGlobal, 1, 0, 8, nullptr, 8);
    struct Case {
        const char* what;
        vora::VORAImage image;
    };
    uint8_t bytes[4] = {};
    // The data here is a stack array, which a refused call must leave alone.
    for (const Case& c :
         {Case{"empty", {bytes, 0, 1, 1, 1}}, Case{"no rows", {bytes, 8, 0, 1, 1}}, Case{"8-bit", {bytes, 4, 1, 4, 8}},
          Case{"no data", {nullptr, 8, 1, 1, 1}}, Case{"short rows", {bytes, 9, 1, 1, 1}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VORASetBandLayerJob(p.job, &c.image, kColours, 0, 15), kBadArg);
        EXPECT_EQ(VORASetBandLayerExJob(p.job, &c.image, kColours, 0, 15, 0, 0), kBadArg);
    }
    // The first layer holds this data by now, so the call must turn back before touching it.
    EXPECT_EQ(VORASetBandLayerJob(p.job, &good, nullptr, 0, 15), kBadArg);
    CBoundingBox box;
    EXPECT_EQ(band->LayImageOnTheBand(&box), 1);  // the earlier layer is still there
}

TEST(BandLayer, ALayerThatCannotBeMadeFreesItsDataAndKeepsTheEarlierOne)
{
    Page p(7, 7, 8);
    vora::VORAImage first = layerImage({0xFF});
    ASSERT_EQ(VORASetBandLayerJob(p.job, &first, kColours, 1, 15), kOK);
    VORAPcodeSetBandLayerParam(p.job->pcodeGlobal, 1, 0, 8, nullptr, 8);
    vora::VORAImage second = layerImage({0x00});
    // Armed only after both images are allocated, so that it is the making of the layer that
    // fails. The job frees the data of second, and the test must not free it again.
    render_standin::failAllocation(1);
    EXPECT_EQ(VORASetBandLayerJob(p.job, &second, kColours, 1, 15), kMemFull);
    render_standin::failAllocation(0);
    CBoundingBox box;
    EXPECT_EQ(p.job->pcodeGlobal->GetBand()->LayImageOnTheBand(&box), 1);
}

}  // namespace
}  // namespace render::testing

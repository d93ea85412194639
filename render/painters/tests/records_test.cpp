// Bad records are refused and counted without painting, the magnified walk
// gives the worked source positions, and the installed table stays
// incomplete while the other painters are missing.

#include "painter_fixture.h"
#include "render/core/services.h"

namespace render::painters::testing {
namespace {

// Hands the painters records that do not fit their band and checks that each refusal is counted
// once and leaves the pixels alone. Band 0 is never painted and serves as the untouched copy that
// band 1 is compared with. The other tests pin the reference's magnified source positions to
// worked numbers and look at the table that installPainters fills.
TEST(Records, BadRecordsPaintNothingAndAreCounted)
{
    std::mt19937 random(5103);
    const PainterContext context{&sse2Routines(), false};
    Bands bands(2, 40, 16, true, random);
    State state = randomState(random, true, PatternState::None, 0xF0);
    bands.apply(state);
    CGBand& band = bands[1];
    CRGBXEnvironment* env = band.GetColourEnv();

    // The band is 40 by 16 and edges are inclusive, so right 40 and bottom 16 are each just one
    // too far.
    IMCRectangle pastRight{0, 0, 10, 0, 3, 40};
    IMCRectangle pastBottom{0, 0, 0, 0, 16, 3};
    IMCRectangle bottomAboveTop{0, 5, 0, 0, 4, 3};
    IMCRectangle rightBeforeLeft{0, 0, 9, 0, 1, 8};
    for (IMCRectangle* r : {&pastRight, &pastBottom, &bottomAboveTop, &rightBeforeLeft}) {
        imRectangleSpread(context, &band, env, r);
    }
    // The first entry is good and the second ends at row 20. The list counts as one refused
    // record, and even the good entry must not be painted, so all entries have to be checked
    // before painting starts.
    const PcodeRectsetData entries[] = {{0, 3, 0, 1}, {0, 3, 2, 20}};
    IMCPolyRectangle poly{0, 2, entries};
    imPolyRectangleSpread(context, &band, env, &poly);
    PcodeCMPLsetData spans[] = {{0, 4}, {0, 4}};
    // Two spans from row 15 would need row 16, one past the last.
    IMCCMPPolyRaster cmp{0, 15, 2, spans};
    imCmpPolyRasterSpread(context, &band, env, &cmp);

    const uint8_t bits[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    SPImage zeroSource{};
    zeroSource.data = bits;
    zeroSource.width = 4;
    zeroSource.height = 2;
    zeroSource.srcPitch = 1;
    zeroSource.srcWidth = 0;
    zeroSource.srcHeight = 2;
    SPImage noHeight = zeroSource;
    noHeight.srcWidth = 4;
    noHeight.srcHeight = 0;
    SPImage pastBand = noHeight;
    pastBand.srcHeight = 2;
    // 38 + 4 = 42 passes the band's 40 columns; the source size is valid again, so only the
    // position is at fault.
    pastBand.x = 38;
    for (SPImage* p : {&zeroSource, &noHeight, &pastBand}) {
        imBitmapSpread(context, &band, env, p);
        imFontSpread(context, &band, env, p);
    }
    // A pattern with no rows.
    IMImage empty{bits, 32, 0, 1, 1, 0, 0};
    env->SetPattern(&empty);
    // This rectangle fits the band, so its refusal can come only from the pattern.
    IMCRectangle good{0, 0, 0, 0, 1, 1};
    imRectangleSpread(context, &band, env, &good);

    // Four rectangles, one rectangle list, one span list, three images through two painters each,
    // and the empty pattern: 13 in all.
    EXPECT_EQ(band.GetRejectedRecords(), 4u + 1u + 1u + 6u + 1u);
    EXPECT_EQ(bands[0].GetRejectedRecords(), 0u);
    bands.expectSame(1);
}

TEST(Records, MagnifiedWalkGivesTheWorkedPositions)
{
    namespace ref = render_standin::reference;
    struct Case {
        int32_t magnification;
        std::vector<int32_t> sources;
    };
    // The numbers fit floor(n / m + 1 / c), with c the whole part of m plus one and at least 2. At
    // 2.5, c is 3: offset 4 gives 1.6 + 0.33, so column 1, and offset 5 gives 2.33, so column 2.
    const Case cases[] = {{0x10000, {0, 1, 2, 3}},
                          {0x20000, {0, 0, 1, 1, 2, 2}},
                          {0x28000, {0, 0, 1, 1, 1, 2, 2, 3}},
                          {0x18000, {0, 1, 1, 2, 3, 3}},
                          {0x8000, {0, 2, 4, 6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnification);
        for (size_t n = 0; n < c.sources.size(); ++n) {
            EXPECT_EQ(ref::magnifiedSource(static_cast<int64_t>(n), c.magnification, 100), c.sources[n]);
        }
    }
    // Far offsets clamp into the source instead of wrapping.
    EXPECT_EQ(ref::magnifiedSource(int64_t{1} << 40, 0x10000, 50), 49);
    EXPECT_EQ(ref::magnifiedSource(-(int64_t{1} << 40), 0x10000, 50), 0);
}

TEST(Records, InstalledTableHoldsThePaintersAndStaysIncomplete)
{
    // Starts with every entry null, so a non-null entry below was set by installPainters.
    RenderServices s{};
    installPainters(s);
    EXPECT_NE(s.imRectangleSpread, nullptr);
    EXPECT_NE(s.logicalFuncTable, nullptr);
    EXPECT_NE(s.imImageSpread, nullptr);
    EXPECT_NE(s.imIndexImageSpreadGray, nullptr);
    EXPECT_NE(s.imImageSpread_A, nullptr);
    EXPECT_FALSE(servicesComplete(s));
}

}  // namespace
}  // namespace render::painters::testing

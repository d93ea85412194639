// TessaHB2's job entries: the dither choice, the refusals of VORAInit, the
// page information, matrices, gamma tables and the state stack, on the
// tests' heap.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "job_fixture.h"
#include "render/tessahb2/entries.h"
#include "render/tessahb2/job.h"
#include "render/vora_entries.h"
#include "render_standin/render_standin.h"

namespace {

using namespace render::tessahb2;
using hb2test::Job;

// The same screen can lead to another matrix when the resolution or the print type changes, so
// each row fixes all three inputs.
TEST(TessaHB2Job, DecideDitherPicksTheMatrixOfTheScreenClass)
{
    struct Case {
        int16_t screen;
        int16_t dpi;
        int32_t printType;
        int width, height, size;
    };
    // In these rows size is half of width times height, as in 36 by 12 with 432 cells and size
    // 216. The 18 by 6 matrix differs: its 108 is the full product. Size therefore cannot serve as
    // a cell count. All rows of print type 1 have a width that divides by three.
    const Case cases[] = {
        {151, 300, 0, 8, 8, 32},   {121, 300, 0, 8, 8, 32},    {141, 300, 0, 8, 8, 32},   {151, 300, 1, 24, 8, 96},
        {141, 600, 0, 12, 12, 72}, {141, 600, 1, 36, 12, 216}, {53, 300, 0, 16, 16, 128}, {53, 300, 1, 48, 16, 384},
        {54, 300, 0, 12, 12, 72},  {54, 300, 1, 18, 6, 108},   {141, 1200, 0, 8, 8, 32},  {54, 1200, 1, 18, 6, 108},
        {54, 600, 0, 24, 24, 288}, {100, 600, 0, 16, 16, 128}, {53, 600, 1, 48, 16, 384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " at " << c.dpi << " type " << c.printType);
        const Dither* d = DecideDither(c.screen, c.dpi, c.printType);
        EXPECT_EQ(d->width, c.width);
        EXPECT_EQ(d->height, c.height);
        EXPECT_EQ(d->size, c.size);
        EXPECT_NE(d->thresholds, nullptr);
    }
    // Index 6 repeats index 0; index 4 is a matrix of its own.
    EXPECT_EQ(DecideDither(100, 600, 0)->thresholds, THmAt[0].thresholds);
    // Thresholds are compared by address, so this tells separate tables apart, not tables with
    // different contents.
    EXPECT_NE(THmAt[4].thresholds, THmAt[0].thresholds);
    EXPECT_NE(THmAtPGI[7].thresholds, THmAtPGI[5].thresholds);
}

TEST(TessaHB2Job, EveryBuiltInMatrixKeepsTheHalftoneRule)
{
    for (const Dither* table : {THmAt, THmAtPGI}) {
        for (int i = 0; i < 8; ++i) {
            const Dither& d = table[i];
            // A table may have entries without thresholds; they are skipped, as there is nothing
            // to read.
            if (d.thresholds == nullptr) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << (table == THmAt ? "THmAt " : "THmAtPGI ") << i);
            // Black where threshold >= gray: 0 all black, 255 all white,
            // and a darker gray never loses a dot.
            std::vector<uint8_t> previous(static_cast<size_t>(d.width * d.height), 0);
            // Gray runs from light to dark, so previous holds the dots of the next lighter level.
            // A cell with threshold 100 is white from 255 down to 101 and black from 100 on. The
            // check at 255 means that no threshold may be 255. The cells are counted as width
            // times height, not by size.
            for (int gray = 255; gray >= 0; --gray) {
                for (size_t k = 0; k < previous.size(); ++k) {
                    const uint8_t black = d.thresholds[k] >= gray ? 1 : 0;
                    ASSERT_GE(black, previous[k]) << "gray " << gray;
                    previous[k] = black;
                    if (gray == 255) {
                        ASSERT_EQ(black, 0);
                    }
                    if (gray == 0) {
                        ASSERT_EQ(black, 1);
                    }
                }
            }
        }
    }
}

TEST(TessaHB2Job, InitReadsThePageAndRefusesWhatTheBandsCannotHold)
{
    // The page fields are the last column, the last row and the band height, so a page of width W
    // is given as W - 1.
    struct Case {
        const char* what;
        vora::PageInfo page;
        uint16_t pgi;
        uint32_t scaleMode;
        bool accepted;
    };
    // A last column of 262111 gives 262112 dots, or 32764 bytes, which is accepted; 262143 gives
    // 32768 bytes, which is not. Doubling the first gives 65528 bytes, so scale mode 2 and PGI
    // refuse a page that passes without them. The INT32_MAX rows cover values where adding one or
    // doubling no longer fits an int32.
    const Case cases[] = {
        {"zero width", {0, 99, 64}, 0, 0, false},
        {"negative height", {99, -1, 64}, 0, 0, false},
        {"zero band", {99, 99, 0}, 0, 0, false},
        {"band of 255", {99, 99, 255}, 0, 0, true},
        {"band of 256", {99, 99, 256}, 0, 0, false},
        {"row of 32764 bytes", {262111, 99, 64}, 0, 0, true},
        {"row of 32768 bytes", {262143, 99, 64}, 0, 0, false},
        {"doubled in scale mode 2", {262111, 99, 64}, 0, 2, false},
        {"doubled in PGI", {262111, 99, 64}, 1, 0, false},
        {"last x near the int32 limit", {INT32_MAX, 99, 64}, 1, 0, false},
        {"last y at the int32 limit", {99, INT32_MAX, 64}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job j;
        j.pageInfo = c.page;
        j.info.pgiType = c.pgi;
        j.info.Fake_Band_Flag = c.scaleMode;
        EXPECT_EQ(j.init() != 0, c.accepted);
        // A refused job must leave the caller's width as it was, also in the rows where an
        // accepted job would have doubled it.
        if (!c.accepted) {
            EXPECT_EQ(j.pageInfo.w, c.page.w);
        }
    }
}

TEST(TessaHB2Job, PgiDoublesTheCallersLastColumn)
{
    Job j;
    j.pageInfo = {4959, 7015, 64};
    j.info.pgiType = 1;
    j.info.lpi = 141;
    j.info.dpi = 600;
    ASSERT_NE(j.init(), 0u);
    // Init writes the doubled last column back into the caller's page information. It doubles the
    // coordinate, not the width: 4959 becomes 9918 and the page is 9919 dots wide, not 9920.
    EXPECT_EQ(j.pageInfo.w, 9918);
    EXPECT_EQ(j.job()->pageWidth, 9919);
    EXPECT_EQ(j.job()->pageHeight, 7016);
    // 7016 rows in bands of 64 make 109.6, rounded up so that the last partial band is counted.
    EXPECT_EQ(j.job()->bandCount, 110);
    EXPECT_EQ(j.job()->dither, &THmAtPGI[7]);
}

TEST(TessaHB2Job, PageInfoDoublesInScaleModeTwo)
{
    for (uint32_t scaleMode : {0u, 2u}) {
        SCOPED_TRACE(scaleMode);
        Job j;
        j.pageInfo = {4799, 6399, 64};
        j.info.Fake_Band_Flag = scaleMode;
        ASSERT_NE(j.init(), 0u);
        vora::VORAReturnPageInfo info{};
        // A marker value: the call must leave leftSkip alone, so 7 is expected again after it
        // succeeds.
        info.leftSkip = 7;
        EXPECT_EQ(VORAGetPageInfo(&info, j.handle), vora::kVoraBadArgument);
        ASSERT_EQ(VORANewPage(0, j.handle), 0);
        ASSERT_EQ(VORAGetPageInfo(&info, j.handle), 0);
        // Without doubling, 4800 dots are 600 bytes and 6400 rows are 100 bands of 64. Mode 2
        // doubles both directions, giving 1200 bytes and 200 bands.
        const uint16_t f = scaleMode == 2 ? 2 : 1;
        EXPECT_EQ(info.bandByte, 600 * f);
        EXPECT_EQ(info.bandNum, 100 * f);
        EXPECT_EQ(info.bandDotWidth, 4800 * f);
        EXPECT_EQ(info.bandDotHeight, 6400 * f);
        EXPECT_EQ(info.topSkip, 0);
        EXPECT_EQ(info.leftSkip, 7);
        EXPECT_EQ(VORAClosePage(j.handle), 0);
        // Once closed, the page can be neither closed again nor disposed.
        EXPECT_EQ(VORAClosePage(j.handle), vora::kVoraBadArgument);
        EXPECT_EQ(VORADisposePage(j.handle), vora::kVoraBadArgument);
    }
}

TEST(TessaHB2Job, ClosingSendsEveryBandAndDisposingNone)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    // A second page is refused while one is open, and the refusal leaves the open page usable.
    EXPECT_EQ(VORANewPage(0, j.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORAClosePage(j.handle), 0);
    EXPECT_EQ(j.bands, 2u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    ASSERT_EQ(VORADisposePage(j.handle), 0);
    // The count still stands at the 2 bands of the closed page, so disposing added none.
    EXPECT_EQ(j.bands, 2u);
    // The job ends with a page open: the page is disposed.
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
}

TEST(TessaHB2Job, SetMatrixTypesAndTheWrappedDeterminant)
{
    struct Case {
        vora::VORAMatrix m;
        uint16_t result;
        int32_t type;
    };
    // The determinant is taken in 32 bits: 65536 times 65536 is 2 to the 32nd, which wraps to 0
    // and is refused like the truly singular 1, 2, 2, 4. Refused matrices leave the unit type the
    // page starts with. Note that the equal scale 2, 2 is typed General, while 2, 3 is Diag.
    const Case cases[] = {
        {{1, 0, 0, 1, 0, 0}, 0, render::GMat_Unit},
        {{-1, 0, 0, -1, 0, 0}, 0, render::GMat_Unit180},
        {{2, 0, 0, 2, 0, 0}, 0, render::GMat_General},
        {{2, 0, 0, 3, 0, 0}, 0, render::GMat_Diag},
        {{0, 1, -1, 0, 0, 0}, 0, render::GMat_RevsUnit},
        {{0, -1, 1, 0, 0, 0}, 0, render::GMat_RevsUnit270},
        {{0, 2, 3, 0, 0, 0}, 0, render::GMat_Revs},
        {{65536, 0, 0, 65536, 0, 0}, vora::kVoraBadArgument, render::GMat_Unit},
        {{1, 2, 2, 4, 0, 0}, vora::kVoraBadArgument, render::GMat_Unit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m.a << " " << c.m.b << " " << c.m.c << " " << c.m.d);
        Job j;
        ASSERT_NE(j.init(), 0u);
        vora::VORAMatrix m = c.m;
        // The same matrix is refused before a page is open, whatever its values.
        EXPECT_EQ(VORASetMatrix(&m, j.handle), vora::kVoraBadArgument);
        ASSERT_EQ(VORANewPage(0, j.handle), 0);
        EXPECT_EQ(VORASetMatrix(&m, j.handle), c.result);
        EXPECT_EQ(j.state()->matrix.type, c.type);
        // The device keeps its own copy of the type, which has to follow the state.
        EXPECT_EQ(j.job()->page->dev->matrixType, c.type);
        EXPECT_EQ(VORASetScale(2.0f, j.handle), vora::kVoraUnsupported);
        EXPECT_EQ(j.state()->matrix.type, c.type);
        EXPECT_EQ(VORAClosePage(j.handle), 0);
    }
}

TEST(TessaHB2Job, AUnitMatrixSetsTheRuleAndThePageClip)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    vora::VORAMatrix scale{2, 0, 0, 2, 0, 0};
    ASSERT_EQ(VORASetMatrix(&scale, j.handle), 0);
    // A scaling matrix sets no rule and leaves the state without a clip region; the page clip
    // appears only with the turn below.
    EXPECT_EQ(j.job()->page->dev->gdiRule, render::DGDIRuleNone);
    EXPECT_EQ(j.state()->clip.region, nullptr);
    vora::VORAMatrix turn{0, 1, -1, 0, 0, 0};
    ASSERT_EQ(VORASetMatrix(&turn, j.handle), 0);
    EXPECT_EQ(j.job()->page->dev->gdiRule, render::DGDIRuleRevsUnit);
    EXPECT_NE(j.state()->clip.region, nullptr);
    ASSERT_EQ(VORASetTranslation(10, -4, j.handle), 0);
    EXPECT_EQ(j.state()->matrix.tx, 10.0f);
    EXPECT_EQ(j.state()->matrix.ty, -4.0f);
    // The turn maps x, y to 10 - y, x - 4. Solved for y this gives 10 - x', so the inverse has 10
    // as its ty, although the matrix has -4.
    EXPECT_EQ(j.state()->matrix.inverse.ty, 10.0f);
    EXPECT_EQ(j.state()->matrix.type, render::GMat_RevsUnit);
    EXPECT_EQ(VORADisposePage(j.handle), 0);
}

TEST(TessaHB2Job, PushCopiesAndPopStopsAtTheBase)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    EXPECT_EQ(VORAPopGState(j.handle), vora::kVoraBaseGState);
    gstate* base = j.state();
    EXPECT_EQ(base->rop, 0xEA);
    EXPECT_EQ(base->lineJoin, 2);
    // 0xFFFF means that no level owns a tone curve, so the state uses the table of the job.
    EXPECT_EQ(base->correction.ownerLevel, 0xFFFF);
    ASSERT_EQ(VORAPushGState(j.handle), 0);
    EXPECT_EQ(j.state()->level, 1);
    vora::VORAMatrix m{2, 0, 0, 3, 0, 0};
    ASSERT_EQ(VORASetMatrix(&m, j.handle), 0);
    ASSERT_EQ(VORAPopGState(j.handle), 0);
    // The pop returns to the same record, not a copy, and the matrix set one level up has not
    // reached it.
    EXPECT_EQ(j.state(), base);
    EXPECT_EQ(base->matrix.type, render::GMat_Unit);
    EXPECT_EQ(VORAPopGState(j.handle), vora::kVoraBaseGState);
    EXPECT_EQ(VORAPushGState(0), vora::kVoraBadArgument);
}

TEST(TessaHB2Job, GammaWithAndWithoutATable)
{
    std::array<uint8_t, 256> table{};
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<uint8_t>(255 - i);
    }
    Job j;
    j.info.cor = table.data();
    ASSERT_NE(j.init(), 0u);
    uint8_t* own = j.job()->gammaTable;
    ASSERT_NE(own, nullptr);
    // The job works on a copy, so the caller may change its array later without effect on the job.
    EXPECT_NE(own, table.data());
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    EXPECT_EQ(j.state()->correction.table, own);
    // Passing null drops the table from the job, the current state and the device alike, even with
    // a page open.
    ASSERT_EQ(hb2SetGammaCorrection(nullptr, j.handle), 0);
    EXPECT_EQ(j.job()->gammaTable, nullptr);
    EXPECT_EQ(j.state()->correction.table, nullptr);
    EXPECT_EQ(j.job()->page->dev->gammaTable, nullptr);
    // The dropped table stays alive for the open page's other states.
    ASSERT_EQ(VORAPushGState(j.handle), 0);
    ASSERT_EQ(VORAPopGState(j.handle), 0);
    ASSERT_EQ(VORAClosePage(j.handle), 0);
    // The first entry was 255. Reading 7 back shows that the call copied the array anew.
    table[0] = 7;
    ASSERT_EQ(hb2SetGammaCorrection(table.data(), j.handle), 0);
    ASSERT_NE(j.job()->gammaTable, nullptr);
    EXPECT_EQ(j.job()->gammaTable[0], 7);
}

TEST(TessaHB2Job, GammaRebuildsTheCorrectionOfTheStateWithPoints)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    // A reference into the state, so the checks below see what the gamma call changes. The owner
    // level and points are filled in by hand, as if the state at level 0 had set a curve.
    GCorrection& c = j.state()->correction;
    // A straight line from (0, 255) to (255, 0): the levels invert.
    c.ownerLevel = 0;
    c.points[0] = {0, 255};
    c.points[1] = {85, 170};
    c.points[2] = {170, 85};
    c.points[3] = {255, 0};
    std::array<uint8_t, 256> identity{};
    for (size_t i = 0; i < identity.size(); ++i) {
        identity[i] = static_cast<uint8_t>(i);
    }
    // With an identity table the result is the curve alone, so level 100 should come out near 255
    // - 100 = 155.
    ASSERT_EQ(hb2SetGammaCorrection(identity.data(), j.handle), 0);
    ASSERT_NE(c.table, nullptr);
    // A state with points gets a table of its own; the job's table must not be overwritten by the
    // curve.
    EXPECT_NE(c.table, j.job()->gammaTable);
    EXPECT_EQ(c.table[0], 255);
    EXPECT_EQ(c.table[255], 0);
    EXPECT_NEAR(c.table[100], 155, 1);
    EXPECT_EQ(j.job()->page->dev->gammaTable, c.table);
    EXPECT_EQ(VORAClosePage(j.handle), 0);
}

TEST(TessaHB2Job, ColorCorrectionBuildsTheToneCurveOfTheState)
{
    Job j;
    // The job is initialized inside the argument, so this also provides the handle used from here
    // on.
    EXPECT_EQ(VORASetColorCorrection(nullptr, j.init()), vora::kVoraBadArgument);  // no page
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    device* dev = j.job()->page->dev;
    vora::VORAPoint straight[4] = {{0, 0}, {85, 85}, {170, 170}, {255, 255}};
    ASSERT_EQ(VORASetColorCorrection(straight, j.handle), 0);
    const GCorrection& c = j.state()->correction;
    EXPECT_EQ(c.ownerLevel, 0);
    ASSERT_NE(c.table, nullptr);
    EXPECT_EQ(dev->gammaTable, c.table);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(c.table[i], i) << i;
    }
    vora::VORAPoint lighter[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
    ASSERT_EQ(VORASetColorCorrection(lighter, j.handle), 0);
    EXPECT_EQ(c.table[0], 20);
    EXPECT_EQ(c.table[255], 255);
    EXPECT_GT(c.table[128], 128);
    // The points are kept with the state, because a later gamma call needs them to rebuild the
    // curve.
    EXPECT_EQ(c.points[1].y, 100);
    // Points that make no curve change nothing.
    const uint8_t* kept = c.table;
    using Curve = std::array<vora::VORAPoint, 4>;
    // In order: an x beyond 255, an x that runs backwards from 90 to 85, and four points with the
    // same x. Each must be refused before the existing table is touched.
    for (Curve bad :
         {Curve{{{0, 0}, {85, 85}, {170, 170}, {256, 255}}}, Curve{{{90, 0}, {85, 85}, {170, 170}, {255, 255}}},
          Curve{{{7, 0}, {7, 85}, {7, 170}, {7, 255}}}}) {
        EXPECT_EQ(VORASetColorCorrection(bad.data(), j.handle), vora::kVoraBadArgument);
    }
    EXPECT_EQ(c.table, kept);
    // The gamma entry rebuilds the state's curve over the job's new table.
    std::array<uint8_t, 256> inverted{};
    for (size_t i = 0; i < inverted.size(); ++i) {
        inverted[i] = static_cast<uint8_t>(255 - i);
    }
    ASSERT_EQ(hb2SetGammaCorrection(inverted.data(), j.handle), 0);
    // The job's table is applied first and the curve second: level 0 becomes 255, which the curve
    // keeps, and level 255 becomes 0, which the curve lifts to 20. The other order would give 235
    // for level 0.
    EXPECT_EQ(c.table[0], 255);
    EXPECT_EQ(c.table[255], 20);
    EXPECT_EQ(dev->gammaTable, c.table);
    // Without points the state reads the job's table again.
    ASSERT_EQ(VORASetColorCorrection(nullptr, j.handle), 0);
    EXPECT_EQ(c.ownerLevel, 0xFFFF);
    EXPECT_EQ(c.table, j.job()->gammaTable);
    EXPECT_EQ(dev->gammaTable, j.job()->gammaTable);
    ASSERT_EQ(VORAClosePage(j.handle), 0);
}

TEST(TessaHB2Job, APoppedCurveLeavesTheDeviceTheCurveBelow)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    vora::VORAPoint lighter[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
    vora::VORAPoint darker[4] = {{0, 0}, {85, 40}, {170, 120}, {255, 235}};
    ASSERT_EQ(VORASetColorCorrection(lighter, j.handle), 0);
    // Kept as an address, to show later that the pop brings back this very table.
    const uint8_t* outer = j.state()->correction.table;
    ASSERT_EQ(VORAPushGState(j.handle), 0);
    EXPECT_EQ(j.state()->correction.table, outer);
    ASSERT_EQ(VORASetColorCorrection(darker, j.handle), 0);
    // The pushed state shares the table until it sets a curve. Then it must build its own and
    // record level 1 as owner, or the curve below would be overwritten.
    EXPECT_EQ(j.state()->correction.ownerLevel, 1);
    EXPECT_NE(j.state()->correction.table, outer);
    ASSERT_EQ(VORAPopGState(j.handle), 0);
    // The device points at one table at a time, so the pop has to set it back, not just the state.
    EXPECT_EQ(j.job()->page->dev->gammaTable, outer);
    EXPECT_EQ(outer[0], 20);
    ASSERT_EQ(VORAClosePage(j.handle), 0);
}

TEST(TessaHB2Job, SetDitherChecksSizesAndRetiresMidPage)
{
    Job j;
    ASSERT_NE(j.init(), 0u);
    // Twelve thresholds suit each accepted shape used here: 4 by 3, 3 by 4 and 6 by 2.
    std::array<uint8_t, 12> thresholds{};
    EXPECT_EQ(VORASetDither(0, 2, thresholds.data(), j.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetDither(4, -3, thresholds.data(), j.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetDither(4, 3, nullptr, j.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORASetDither(4, 3, thresholds.data(), j.handle), 0);
    // For a matrix set by the caller, size holds this marker instead of a byte count.
    EXPECT_EQ(j.job()->dither->size, kOwnedDither);
    ASSERT_EQ(VORANewPage(0, j.handle), 0);
    const Dither* pageDither = j.state()->dither;
    ASSERT_EQ(VORASetDither(3, 4, thresholds.data(), j.handle), 0);
    // The page keeps the record it started with until it ends.
    EXPECT_EQ(j.state()->dither, pageDither);
    EXPECT_EQ(pageDither->width, 4);
    ASSERT_EQ(VORAPushGState(j.handle), 0);
    // Height 3 belongs to the 4 by 3 matrix: the pushed state takes over the page's record, not
    // the job's new 3 by 4 one. That one is seen in the job after the page closes.
    EXPECT_EQ(j.state()->dither->height, 3);
    ASSERT_EQ(VORAPopGState(j.handle), 0);
    ASSERT_EQ(VORAClosePage(j.handle), 0);
    EXPECT_EQ(j.job()->dither->width, 3);

    Job pgi;
    pgi.info.pgiType = 1;
    ASSERT_NE(pgi.init(), 0u);
    // In PGI a width of 4 is refused and 6 is accepted, though both shapes hold twelve cells.
    EXPECT_EQ(VORASetDither(4, 3, thresholds.data(), pgi.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORASetDither(6, 2, thresholds.data(), pgi.handle), 0);
}

TEST(TessaHB2Job, EveryAllocationFailureLeavesNothingBehind)
{
    std::array<uint8_t, 256> table{};
    std::array<uint8_t, 9> thresholds{};
    // The job is created inside the lambda, so each round starts from nothing and ends with its
    // destructor. The results of the inner calls are ignored, since any of them may be the one
    // that fails and the rest must still cope. The order covers curves at two levels, dithers
    // replaced in mid-page and a gamma table dropped while states exist.
    hb2test::eachAllocationFailing([&] {
        Job j;
        j.info.cor = table.data();
        if (j.init() != 0 && VORANewPage(0, j.handle) == 0) {
            vora::VORAPoint curve[4] = {{0, 20}, {85, 100}, {170, 190}, {255, 255}};
            VORASetColorCorrection(curve, j.handle);
            VORAPushGState(j.handle);
            VORASetColorCorrection(curve, j.handle);
            VORASetDither(3, 3, thresholds.data(), j.handle);
            hb2SetGammaCorrection(nullptr, j.handle);
            VORASetDither(3, 3, thresholds.data(), j.handle);
            vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
            VORASetMatrix(&unit, j.handle);
            VORAPopGState(j.handle);
            VORAClosePage(j.handle);
        }
    });
}

}  // namespace

TEST(TessaHB2Job, PushingTheSameClipCountsUpOneEntry)
{
    Job j;
    ASSERT_TRUE(j.openUnitPage());
    render::_CClip* stack = j.job()->page->clipStack;
    const render::GClip page = j.state()->clip;
    ASSERT_NE(page.region, nullptr);
    // Popping an empty clip stack is no error and leaves the clip in force.
    EXPECT_EQ(VORAPopClip(j.handle), 0);
    EXPECT_EQ(j.state()->clip.region, page.region);
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(VORAPushClip(j.handle), 0);
    }
    // Three pushes of one clip make a single entry; the first creates it and the other two raise
    // pushCount to 2.
    ASSERT_EQ(stack->count, 1);
    EXPECT_EQ(stack->entries[0].pushCount, 2);
    // The first two pops only use up pushCount, so the entry stays; the third removes it.
    for (int left : {1, 1, 0}) {
        SCOPED_TRACE(left);
        EXPECT_EQ(VORAPopClip(j.handle), 0);
        EXPECT_EQ(stack->count, left);
        EXPECT_EQ(j.state()->clip.region, page.region);
    }
    // Also accepted on an empty stack, where the count stays at 0.
    EXPECT_EQ(VORAVoidPushClip(j.handle), 0);
    EXPECT_EQ(stack->count, 0);
    EXPECT_EQ(VORAPushClip(0), vora::kVoraBadArgument);
    EXPECT_EQ(VORAPopClip(0), vora::kVoraBadArgument);
    EXPECT_EQ(VORAClosePage(j.handle), 0);
}

// Entries 2..10 with regions of their own (placeholders, never painted or
// freed): the eleventh push is refused.
TEST(TessaHB2Job, AFullClipStackRefusesThePushAndChangesNothing)
{
    Job j;
    ASSERT_TRUE(j.openUnitPage());
    render::_CClip* stack = j.job()->page->clipStack;
    const render::trapezoid* pageRegion = j.state()->clip.region;
    std::array<render::trapezoid, render::kClipStackCapacity> regions{};
    for (size_t i = 0; i < regions.size(); ++i) {
        ASSERT_EQ(VORAPushClip(j.handle), 0);
        // Each push saves the clip in force, and the new region set afterwards keeps the next push
        // from counting as a repeat. The first entry is therefore the page's clip, and the last
        // placeholder is in force when the extra push is refused.
        j.state()->clip.region = &regions[i];
        j.state()->clip.activeRegion = &regions[i];
    }
    ASSERT_EQ(stack->count, render::kClipStackCapacity);
    EXPECT_EQ(VORAPushClip(j.handle), vora::kVoraBadArgument);
    EXPECT_EQ(stack->count, render::kClipStackCapacity);
    // Each pop finds the state holding the top entry's region and only pops.
    while (stack->count > 0) {
        // The final round copies the first entry, so the state ends with the page's own clip, as
        // the check after the loop confirms, and the page closes without a placeholder in force.
        j.state()->clip = stack->entries[stack->count - 1];
        ASSERT_EQ(VORAPopClip(j.handle), 0);
    }
    EXPECT_EQ(j.state()->clip.region, pageRegion);
    EXPECT_EQ(VORAClosePage(j.handle), 0);
}

TEST(TessaHB2Job, ClearingADefaultClipLeavesTheDefaultRegion)
{
    Job j;
    ASSERT_TRUE(j.openUnitPage());
    const render::GClip own = j.state()->clip;  // the page rectangle made by the first matrix
    // The state now shares its region with the job. Clearing may drop the state's pointers, but
    // the region itself belongs to the job and must remain.
    j.state()->clip = j.job()->defaultClip;
    gClearClip(j.state(), j.job()->page->dev);
    EXPECT_EQ(j.state()->clip.region, nullptr);
    EXPECT_EQ(j.state()->clip.activeRegion, nullptr);
    EXPECT_NE(j.job()->defaultClip.region, nullptr);
    // Puts back the page rectangle set aside above, so that the page closes with the clip it had.
    j.state()->clip = own;
    EXPECT_EQ(VORAClosePage(j.handle), 0);
}

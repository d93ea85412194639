// The page-language state cache: what reaches the printer for each change
// of colour, pattern, write function, opacity, line and dash, and what an
// unchanged state leaves out.

#include <bit>
#include <memory>

#include <gtest/gtest.h>

#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagelang/printer_c_status.h"
#include "setup_fixture.h"

namespace pagelang_test {
namespace {

using Lines = std::vector<std::string>;

// Puts a cache over the fixture's writer and a graphics state to feed it. lines() hands back what
// was written since its last call, so an expectation covers only the calls just before it, while
// the cache itself carries over from step to step.
class CacheTest : public SetupTest {
protected:
    // With the identity matrix, user units are device units; a test that needs scaling sets its
    // own matrix.
    void SetUp() override { state_.setCTM(1, 0, 0, 1, 0, 0); }
    // The cache is built before a test switches the page, so the switch shows only because the
    // cache looks at the job again when it is called.
    void colourPage() { job().setcurPageColor(1); }
    void setDash(std::initializer_list<double> lengths, double phase)
    {
        auto dash = std::make_unique<double[]>(lengths.size());
        std::copy(lengths.begin(), lengths.end(), dash.get());
        // release() hands the array over to the state, so it must not be freed here. An empty list
        // still gives a valid array of length 0.
        state_.setLineDash(dash.release(), static_cast<int>(lengths.size()), phase);
    }
    void line(double width, int cap, int join)
    {
        state_.setLineWidth(width);
        state_.setLineCap(cap);
        state_.setLineJoin(join);
        cache_.LineStatus(&state_);
    }

    GfxState state_{72.0, 72.0, 0, 0, 612, 792, 0, 0};
    // The last argument selects screen tiles for opacity; AlphaBlendModeSendsOpacityAsAlpha builds
    // its cache with 1 instead.
    PrinterCStatus cache_{&writer_, *job_, 0};
};

TEST_F(CacheTest, MonoFillWritesItsGrayOnceAndAStrokeSelectsItsPattern)
{
    // The gray is 0.30 x 10 + 0.59 x 20 + 0.11 x 30 = 18.1. The printer gets 18, while
    // GetLastGrayColor keeps the fraction.
    cache_.SetColor({10, 20, 30}, 3, 0, 0);
    EXPECT_EQ(lines(), Lines{"ccE 1;0;18"});
    cache_.SetColor({10, 20, 30}, 3, 0, 0);
    EXPECT_EQ(lines(), Lines{});
    // The colour is unchanged, but kind 2 sends it again with its own second parameter and adds a
    // pattern selection. The next call changes only the pattern, so only spE goes out.
    cache_.SetColor({10, 20, 30}, 2, 0, 0);
    EXPECT_EQ(lines(), (Lines{"ccE 1;1;18", "spE 1;0;100"}));
    cache_.SetColor({10, 20, 30}, 2, 1, 1);
    EXPECT_EQ(lines(), Lines{"spE 1;2;0"});
    EXPECT_FLOAT_EQ(cache_.GetLastGrayColor(), 18.1f);
}

TEST_F(CacheTest, MonoPrintModeSendsOnlyBlackOrWhite)
{
    user().printCommon.printModeMono = 1;
    struct Case {
        RGBColor colour;
        long kind;
        const char* expected;
    };
    // The near-white (255, 254, 255) comes out white for kind 2 but black for kind 3, so the kind
    // takes part in the choice and the cases must keep theirs.
    for (const Case& c : {Case{{255, 255, 255}, 3, "ccE 1;0;255"}, Case{{255, 254, 255}, 2, "ccE 1;1;255"},
                          Case{{255, 254, 255}, 3, "ccE 1;0;0"}, Case{{128, 128, 128}, 1, "ccE 1;1;0"}}) {
        SCOPED_TRACE(c.expected);
        cache_.SetColor(c.colour, c.kind, 0, 0);
        const Lines written = lines();
        ASSERT_FALSE(written.empty());
        // Only the first line is compared, because a pattern selection can follow the colour.
        EXPECT_EQ(written[0], c.expected);
    }
}

TEST_F(CacheTest, ColourPageWritesAColourAgainOnlyWhenColourOrKindChanged)
{
    colourPage();
    cache_.SetColor({1, 2, 3}, 3, 0, 0);
    cache_.SetColor({1, 2, 3}, 3, 0, 0);
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;1;2;3", "cpE 3;2;1"}));
    cache_.SetColor({1, 2, 3}, 2, 0, 0);
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;1;2;3", "cpE 2;2;1"}));
    // The first colour and kind come back and are written again: the cache remembers the last pair
    // sent, not one colour for each kind.
    cache_.SetColor({1, 2, 3}, 3, 0, 0);
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;1;2;3", "cpE 3;2;1"}));
    // A pattern colour is selected on every call; in an image mask with
    // the mask selection.
    cache_.SetColor({1, 2, 3}, 3, 1, 0);
    cache_.SetColor({1, 2, 3}, 3, 1, 0);
    // The mask selection, 3;2;2;0;2, has the same parameters setWaterMarkCommand sends to select
    // its pattern.
    cache_.SetMaskPattern(1);
    cache_.SetColor({1, 2, 3}, 3, 1, 0);
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;1;2;3", "cpE 3;2;3;0", "fpE 1;2;3;1;2;3", "cpE 3;2;3;0", "fpE 1;2;3;1;2;3",
                              "cpE 3;2;2;0;2"}));
}

TEST_F(CacheTest, ColourComesFromTheSideAndSpaceOfTheKind)
{
    colourPage();
    state_.setFillColorSpace(new GfxDeviceCMYKColorSpace());
    GfxColor cmyk{};
    cmyk.c[0] = dblToCol(0.2);
    cmyk.c[3] = dblToCol(0.1);
    state_.setFillColor(&cmyk);
    cache_.Color(&state_, 3, 0);
    // Red is 1 - (0.2 + 0.1) = 0.7, and 0.7 x 255 = 178.5 goes out as 178. Green and blue have
    // only the black part: 0.9 x 255 = 229.5 goes out as 229.
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;178;229;229", "cpE 3;2;1"}));

    // On a mono page a stroke in a Pattern space takes the stroke colour's
    // own components.
    job().setcurPageColor(0);
    state_.setStrokeColorSpace(new GfxPatternColorSpace(nullptr));
    GfxColor stroke{};
    stroke.c[0] = stroke.c[1] = stroke.c[2] = dblToCol(1.0);
    state_.setStrokeColor(&stroke);
    cache_.Color(&state_, 2, 0);
    EXPECT_EQ(lines(), (Lines{"ccE 1;1;255", "spE 1;0;100"}));

    // A pattern stroke draws in the colour the device stored.
    GfxRGB stored{dblToCol(1.0), 0, 0};
    // The stored red differs from the white stroke colour still in the state, so the output tells
    // which of the two was used.
    cache_.SetStrokeColor(&stored);
    state_.setGSPatternState(1);
    colourPage();
    cache_.Color(&state_, 2, 0);
    EXPECT_EQ(lines(), (Lines{"fpE 1;2;3;255;0;0", "cpE 2;2;3;0"}));
}

TEST_F(CacheTest, WriteFunctionsAreComparedAsTheyAreSent)
{
    colourPage();
    cache_.SetWriteFunction(1, 7);
    cache_.SetWriteFunction(1, 7);
    // Three calls, one line: neither the repeat nor function 4 with the same value may write
    // again.
    cache_.SetWriteFunction(4, 7);
    EXPECT_EQ(lines(), Lines{"wfE 1;7"});

    // A mono page models the printer's function 3, which functions 1, 3
    // and 5 all set.
    job().setcurPageColor(0);
    struct Step {
        long function;
        long value;
        Lines expected;
    };
    // The steps build on each other and must keep their order. Function 1 goes out as 3;184
    // whatever its value, so the change from 9 to 5 writes nothing; functions 3 and 5 both go out
    // as 3;9, so the second of them is silent until function 1 has come between.
    for (const Step& s :
         {Step{1, 9, {"wfE 3;184"}}, Step{1, 5, {}}, Step{3, 9, {"wfE 3;9"}}, Step{5, 9, {}}, Step{1, 9, {"wfE 3;184"}},
          Step{5, 9, {"wfE 3;9"}}, Step{2, 4, {"wfE 1;4"}}, Step{20, 6, {"wfE 2;6"}}, Step{20, 6, {}}}) {
        SCOPED_TRACE(testing::Message() << s.function << "," << s.value);
        cache_.WriteFunction(&state_, s.function, 0, s.value);
        EXPECT_EQ(lines(), s.expected);
    }
}

TEST_F(CacheTest, LineWidthsRoundUpAndResetLeavesWidthOneCapZeroJoinZero)
{
    struct Case {
        double width;
        const char* expected;
    };
    // The size of the width is rounded up and the sign dropped, so -3.2 gives 4. Zero still gives
    // 1, and 32767 is the upper limit. Join 0 goes out as 3. Each case differs from the one
    // before, or nothing would be written.
    for (const Case& c : {Case{0.2, "lwG 1;0;3"}, Case{2.5, "lwG 3;0;3"}, Case{-3.2, "lwG 4;0;3"},
                          Case{1e12, "lwG 32767;0;3"}, Case{0.0, "lwG 1;0;3"}}) {
        SCOPED_TRACE(c.width);
        line(c.width, 0, 0);
        EXPECT_EQ(lines(), Lines{c.expected});
    }
    line(1.0, 1, 2);
    EXPECT_EQ(lines(), Lines{"lwG 1;1;2"});
    cache_.Reset();
    EXPECT_EQ(lines(), Lines{"lwG 1;0;3"});
    // What Reset left in the printer is not written again; the stroke's
    // own cap and join are.
    line(1.0, 0, 0);
    EXPECT_EQ(lines(), Lines{});
    line(1.0, 1, 2);
    EXPECT_EQ(lines(), Lines{"lwG 1;1;2"});
}

TEST_F(CacheTest, DashesAtSixHundredDotsPerInch)
{
    // The matrix doubles every length: the dash of 3 and 1.5 goes out as 6 and 3, and a phase of 2
    // as 4.
    state_.setCTM(2, 0, 0, 2, 0, 0);
    setDash({3, 1.5}, 0);
    EXPECT_EQ(cache_.LineDash(&state_), 1);
    EXPECT_EQ(lines(), (Lines{"dlG 1;6;3", "lpG 1;1"}));
    cache_.LineDash(&state_);
    EXPECT_EQ(lines(), Lines{});
    setDash({3, 1.5}, 2);
    cache_.LineDash(&state_);
    EXPECT_EQ(lines(), (Lines{"dlG 1;6;3", "lpG 1;1;4"}));
    // A single length stands for both dash and gap, so 3 goes out as 6;6.
    setDash({3}, 0);
    cache_.LineDash(&state_);
    EXPECT_EQ(lines(), (Lines{"dlG 1;6;6", "lpG 1;1"}));
    // 100000 x 2 exceeds the limit and is cut to 30000, while the gap of 1 becomes 2.
    setDash({100000, 1}, 0);
    cache_.LineDash(&state_);
    EXPECT_EQ(lines(), (Lines{"dlG 1;30000;2", "lpG 1;1"}));

    // A width change while a dash is held restarts the dash.
    line(1.0, 0, 0);
    EXPECT_EQ(lines(), (Lines{"lwG 2;0;3", "dlG 1;0;0"}));

    // Called without a state, LineDash turns the dash off; the second call finds none held and
    // writes nothing.
    cache_.LineDash();
    cache_.LineDash();
    EXPECT_EQ(lines(), Lines{"lpG 0;0"});
    // An empty dash after a dash turns it off once and lets it go.
    setDash({3}, 0);
    cache_.LineDash(&state_);
    setDash({}, 0);
    cache_.LineDash(&state_);
    cache_.LineDash(&state_);
    EXPECT_EQ(lines(), (Lines{"dlG 1;6;6", "lpG 1;1", "lpG 0;0"}));
    // The missing dlG line shows that the cache holds no dash any more; compare the width change
    // above.
    line(5.0, 0, 0);
    EXPECT_EQ(lines(), Lines{"lwG 10;0;3"});
}

TEST_F(CacheTest, MiterLimitIsSentOnChangeAndFractionsEveryTime)
{
    struct Step {
        double limit;
        Lines expected;
    };
    // 10.4 goes out as 10 although the printer already has 10, and again when repeated; only a
    // whole limit is recognised as unchanged. 1e9 is cut to 32767.
    for (const Step& s : {Step{10.0, {"mlG 1;10"}}, Step{10.0, {}}, Step{10.4, {"mlG 1;10"}}, Step{10.4, {"mlG 1;10"}},
                          Step{1e9, {"mlG 1;32767"}}}) {
        SCOPED_TRACE(s.limit);
        state_.setMiterLimit(s.limit);
        cache_.MiterLimit(&state_);
        EXPECT_EQ(lines(), s.expected);
    }
}

TEST_F(CacheTest, OpacityRegistersItsScreenTileOncePerLevel)
{
    std::vector<uint8_t> tile;
    // Opacity 0.5 is level 32 of 64. The 16 x 16 tile repeats the 8 x 8 screen twice each way, so
    // a row is the same byte twice and the tile has 32 bytes.
    for (int row = 0; row < 16; ++row) {
        tile.push_back(pattern2_600(32)[row % 8]);
        tile.push_back(pattern2_600(32)[row % 8]);
    }
    cache_.Opacity(0.5, 2);
    EXPECT_EQ(lines(), (Lines{"sp{E 32;1;16;16" + block(tile), "spE 1;1;1"}));
    // The level is the same as before, so the tile is not sent again; only the selection for kind
    // 3 is.
    cache_.Opacity(0.5, 3);
    EXPECT_EQ(lines(), Lines{"spE 0;1;1"});
    cache_.ResetOpacity();
    EXPECT_EQ(lines(), Lines{"spE 0;0;100"});

    colourPage();
    cache_.Opacity(0.25, 3);
    const Lines written = lines();
    ASSERT_EQ(written.size(), 2u);
    // The colour form of sp{E has one more 0 than the mono form above. Only the start is compared.
    EXPECT_TRUE(written[0].starts_with("sp{E 32;1;0;16;16 [32 bytes")) << written[0];
    EXPECT_EQ(written[1], "cpE 3;2;2;1;1");
    cache_.ResetOpacity();
    EXPECT_EQ(lines(), Lines{"cpE 3;2;1"});
}

TEST_F(CacheTest, AlphaBlendModeSendsOpacityAsAlpha)
{
    // A second cache over the same writer: its commands appear in the same lines(), but it keeps
    // its own picture of the printer's state.
    PrinterCStatus blending(&writer_, job(), 1);
    colourPage();
    blending.SetColor({9, 9, 9}, 3, 0, 0);
    // Drops the colour commands, so that the next expectation sees the opacity alone.
    lines();
    blending.Opacity(0.5, 3);
    // 0.5 x 255 = 127.5 goes out as 127.
    EXPECT_EQ(lines(), (Lines{"csE 2;1", "opE 0;127"}));
    blending.ResetOpacity();
    EXPECT_EQ(lines(), (Lines{"csE 2;0", "cpE 3;2;1"}));
    // Opacities outside 0 to 1 take the nearest alpha and screen tile.
    blending.Opacity(7.5, 3);
    EXPECT_EQ(lines(), (Lines{"csE 2;1", "opE 0;255"}));
    // This is the cache without alpha blending again: -3 counts as 0, whose tile has no bit set.
    cache_.Opacity(-3.0, 3);
    const Lines clear = lines();
    ASSERT_EQ(clear.size(), 2u);
    EXPECT_EQ(clear[0], "sp{E 32;1;0;16;16" + block(std::vector<uint8_t>(32, 0)));
}

TEST_F(CacheTest, ScreenTilesGrowOneCellALevel)
{
    using Table = const ScreenPattern& (*)(int);
    for (Table table : {Table(&pattern2_300), Table(&pattern2_600)}) {
        for (int level = 0; level <= 64; ++level) {
            SCOPED_TRACE(level);
            int bits = 0;
            for (int row = 0; row < 8; ++row) {
                bits += std::popcount((*table)(level)[row]);
                if (level > 0) {
                    // Every bit of the level below must still be set. Together with the count of
                    // exactly level bits, this means that each step adds one cell, from none at 0
                    // to all 64.
                    EXPECT_EQ((*table)(level)[row] & (*table)(level - 1)[row], (*table)(level - 1)[row]);
                }
            }
            EXPECT_EQ(bits, level);
        }
    }
    // The two tables start with different cells: row 0, column 0 at 300 dpi, and row 1, column 1
    // at 600.
    EXPECT_EQ(pattern2_300(1)[0], 0x80);
    EXPECT_EQ(pattern2_600(1)[1], 0x40);
    EXPECT_EQ(cache_.GetBit(255, 0, 0), 255);
    EXPECT_EQ(cache_.GetBit(0, 0, 0), 0);
    // 13 and 21 lie outside the 8 x 8 screen, which repeats across the page.
    EXPECT_EQ(cache_.GetBit(0, 13, 21), 0);
    // Level 251 is tile 1 of the 600 dpi table: only cell (1, 1).
    EXPECT_EQ(cache_.GetBit(251, 9, 9), 0);
    EXPECT_EQ(cache_.GetBit(251, 0, 0), 255);
}

}  // namespace
}  // namespace pagelang_test

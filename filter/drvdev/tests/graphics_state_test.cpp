// The rendering-library device's graphics state: save and restore with the library's clip stack, clip paths
// intersected in the library, the page clip, the page matrix, colour correction, logical function and colour
// attributes.

#include <cmath>

#include "filter/interp/gfx_path.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/cm_proc_table.h"
#include "filter/renderdev/vora_job.h"
#include "graphics_fixture.h"

namespace drvdev_test {
namespace {

// Every save and restore reaches the library, while the host's own depth count stops at zero.
// calls() hands back what was logged since it was last asked, which is why the later check on
// flatness can expect an empty list.
TEST_F(GraphicsTest, NestedSavesPushAndPopTheLibraryClipInPairsAndFlatnessStaysOnTheHost)
{
    build();
    graphics_->saveState(&state_);
    graphics_->saveState(&state_);
    EXPECT_EQ(graphics_->deviceGState().gstateDepth, 2);
    graphics_->restoreState(&state_);
    graphics_->restoreState(&state_);
    // One restore more than saves: nothing to pop here, the library is still told.
    graphics_->restoreState(&state_);
    EXPECT_EQ(calls(), (Lines{"PushClip", "PushClip", "PopClip", "PopClip", "PopClip"}));
    // The third restore finds depth 0 and must leave it there; a count of -1 would put the next
    // save's depth out by one.
    EXPECT_EQ(graphics_->deviceGState().gstateDepth, 0);

    // The value is recorded in the device's state as sent, yet no library call goes out for it.
    state_.setFlatness(7);
    graphics_->updateFlatness(&state_);
    EXPECT_EQ(graphics_->deviceGState().sentFlatness, 7);
    EXPECT_EQ(calls(), Lines{});
}

TEST_F(GraphicsTest, AClipPathIsIntersectedInTheLibraryWithoutClosingOrKeepingPolygons)
{
    build();
    path()->moveTo(10, 20);
    path()->lineTo(110, 20);
    path()->curveTo(120, 30, 120, 40, 110, 50);
    // Three equal points make no curve.
    path()->curveTo(110, 50, 110, 50, 110, 50);
    // Closing shows up as a plain line back to the subpath's start, LinesTo(10,20). The second
    // subpath is left open, so no line returns to (300,300).
    path()->close();
    path()->moveTo(300, 300);
    path()->lineTo(310, 300);
    graphics_->clip(&state_);
    EXPECT_EQ(calls(), (Lines{"NewPath", "MoveTo(10,20)", "LinesTo(110,20)", "Bezier3To(120,30,120,40,110,50)",
                              "LinesTo(10,20)", "MoveTo(300,300)", "LinesTo(310,300)", "Clip(1,1)"}));
    // The device's own rule numbers differ from the library's first Clip argument: 1 here goes
    // with Clip(1,1), and 2 for even-odd goes with Clip(0,1).
    EXPECT_EQ(graphics_->deviceGState().clipRule, 1);
    EXPECT_EQ(graphics_->deviceGState().clipPolygons, nullptr);

    graphics_->eoClip(&state_);
    const Lines eo = calls();
    // Stops the test before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(eo.empty());
    EXPECT_EQ(eo.back(), "Clip(0,1)");
    EXPECT_EQ(graphics_->deviceGState().clipRule, 2);
    EXPECT_EQ(graphics_->deviceGState().eoClipUsed, 1);
}

TEST_F(GraphicsTest, ThePageClipTruncatesAndReplacesAndStopsAtTheFirstFailure)
{
    build();
    EXPECT_EQ(graphics_->setPageClip(10.7, 20.2, 100.9, 50.5), 0);
    // Fractions are cut, not rounded: 10.7 becomes 10 and 100.9 becomes 100. The second Clip
    // argument is 0 to replace the clip, where a path clip passes 1 to intersect.
    EXPECT_EQ(calls(), (Lines{"NewPath", "MoveTo(10,20)", "RectPath(10,20,100,50)", "Clip(1,0)"}));

    // The failing call is still logged, so the list ends with MoveTo(1,2): neither RectPath nor
    // Clip may follow, and the library's code comes back to the caller.
    facade_->failing = "MoveTo";
    facade_->failure = 0xFF02;
    EXPECT_EQ(graphics_->setPageClip(1, 2, 3, 4), filter::renderdev::VoraError(0xFF02));
    EXPECT_EQ(calls(), (Lines{"NewPath", "MoveTo(1,2)"}));
}

TEST_F(GraphicsTest, ThePrintableClipReplacesTheLibraryClip)
{
    build();
    graphics_->printableWidth = 4760;
    graphics_->printableHeight = 6800;
    EXPECT_EQ(graphics_->VoraClip(), 0);
    EXPECT_EQ(calls(), (Lines{"NewPath", "MoveTo(0,0)", "RectPath(0,0,4760,6800)", "Clip(1,0)"}));
}

TEST_F(GraphicsTest, TheMatrixFollowsRotationAndDrawingMode)
{
    build();
    // p the paper's length, q its width (the job object answers the width
    // first).
    int p = 0;
    int q = 0;
    job_->getPaperSize(&q, &p);
    // The expected offsets below take q across and p down, which holds only for a portrait job.
    ASSERT_FALSE(job_->isLandScape());
    struct Case {
        int16_t rotation;
        int16_t drawingMode;
        Lines expected;
    };
    const auto m = [](int a, int b, int c, int d, int tx, int ty) {
        return Lines{"SetMatrix(" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
                     std::to_string(d) + "," + std::to_string(tx) + "," + std::to_string(ty) + ")"};
    };
    // The near offset follows the drawing mode: 10, 20 and 40 for modes 1, 2 and 3. The amount
    // taken from the paper size grows in step: 110, 220 and 440. A rotation that is not a quarter
    // turn, such as 45, gives the same matrix as 0.
    const Case cases[] = {
        {0, 2, m(1, 0, 0, 1, 20, 20)},
        {45, 2, m(1, 0, 0, 1, 20, 20)},
        {0, 1, m(1, 0, 0, 1, 10, 10)},
        {0, 3, m(1, 0, 0, 1, 40, 40)},
        {90, 2, m(0, -1, 1, 0, 20, q - 220)},
        {180, 1, m(-1, 0, 0, -1, q - 110, p - 110)},
        {180, 3, m(-1, 0, 0, -1, q - 440, p - 440)},
        {270, 2, m(0, 1, -1, 0, p - 220, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rotation) + " at drawing mode " + std::to_string(c.drawingMode));
        user().printCommon.drawingMode = c.drawingMode;
        EXPECT_EQ(graphics_->VoraSetMatrix(c.rotation), 0);
        EXPECT_EQ(calls(), c.expected);
    }
}

TEST_F(GraphicsTest, ColourCorrectionTakesTheBrightnessRowAndTheNeutralRowOutsideTheTable)
{
    build();
    const float* table = job_->getGammaTable();
    // Builds the expected call from the table itself. Rows count from 1, so adjust 1 starts at the
    // table's first float. The first four values alternate with the next four (f[0], f[4], f[1],
    // f[5] and so on), each scaled by 255 and truncated: 0.5 gives 127.
    const auto row = [table](int adjust) {
        const float* f = table + (adjust - 1) * filter::drvdev::kGammaRowLength;
        std::string line = "SetColorCorrection(";
        for (int i = 0; i < 4; ++i) {
            line += (i == 0 ? "" : ",") + std::to_string(static_cast<int>(std::trunc(f[i] * 255.0))) + "," +
                    std::to_string(static_cast<int>(std::trunc(f[i + 4] * 255.0)));
        }
        return Lines{line + ")"};
    };
    // The rows differ, so that a wrong row shows.
    ASSERT_NE(row(1), row(3));
    struct Case {
        int16_t monoMode;
        int16_t pgi;
        int16_t halftone;
        int expectedRow;
    };
    // Mono mode 1 reads the halftone brightness and mode 3 the PGI one. Rows 1 and 5 are accepted,
    // while 0, 6 and -2 fall back to row 3. The field that should be ignored always holds a value
    // leading to another row, so reading the wrong one fails.
    const Case cases[] = {
        {1, 5, 1, 1}, {3, 5, 1, 5}, {1, 1, 0, 3}, {1, 1, 6, 3}, {3, -2, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mono mode " + std::to_string(c.monoMode) + ", PGI " + std::to_string(c.pgi) + ", halftone " +
                     std::to_string(c.halftone));
        user().printCommon.printModeMono = c.monoMode;
        user().pgiParam.PGIBrightnessAdjust = c.pgi;
        user().halftoneParam.HTBrightnessAdjust = c.halftone;
        EXPECT_EQ(graphics_->VoraSetColorCorrection(), 0);
        EXPECT_EQ(calls(), row(c.expectedRow));
    }
}

TEST_F(GraphicsTest, TheLogicalFunctionIsSetOnlyWhenItChanges)
{
    build();
    // A fresh device already counts 0xA8 as set, so asking for it sends nothing.
    EXPECT_EQ(graphics_->VoraSetLogicalFunc(0xA8), 0);
    EXPECT_EQ(calls(), Lines{});
    graphics_->VoraSetLogicalFunc(0xF0);
    graphics_->VoraSetLogicalFunc(0xF0);
    EXPECT_EQ(calls(), Lines{"LogicalFunc(240)"});
    EXPECT_EQ(graphics_->lastLogicalFunc, 0xF0);
}

// A plain function pointer cannot capture, so the count lives at namespace scope and is set back
// to 0 before each use.
int attributeCalls = 0;
int32_t fakeAttribute(CMControl*, uint8_t* out)
{
    // 0x0D, 0x0E, 0x0F, 0x10 for the controls in turn.
    *out = static_cast<uint8_t>(0x0D + attributeCalls++);
    return 0;
}

TEST_F(GraphicsTest, ColourAttributesComeFromTheModuleAndMonoPagesKeepTheirLowBits)
{
    build();
    // Without a colour module the attributes are 0.
    graphics_->VoraColorAttribute();
    EXPECT_EQ(calls(), Lines{"ColorAttribute(0,0,0)"});

    // The device looks the entry up in the writer's table at each call, so filling it after
    // build() is enough.
    writer_->cmProcTable().CMGetAttributeX___ = fakeAttribute;
    attributeCalls = 0;
    graphics_->VoraColorAttribute();
    EXPECT_EQ(calls(), Lines{"ColorAttribute(13,14,15)"});

    job_->setcurPageColor(1);
    attributeCalls = 0;
    graphics_->VoraColorAttributeEx();
    EXPECT_EQ(calls(), Lines{"ColorAttributeEx(13,14,15,16)"});

    job_->setcurPageColor(0);
    attributeCalls = 0;
    graphics_->VoraColorAttributeEx();
    // Only the low two bits remain: 13, 14, 15 and 16 become 1, 2, 3 and 0.
    EXPECT_EQ(calls(), Lines{"ColorAttributeEx(1,2,3,0)"});
    writer_->cmProcTable().CMGetAttributeX___ = nullptr;
}

}  // namespace
}  // namespace drvdev_test

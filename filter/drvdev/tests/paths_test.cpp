// The rendering-library device's fill and stroke: filled rectangles raised to the model's minimum size, thin fills
// as outlines, the general path closed only when stroked, and the state-cache calls around each drawing.

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_path.h"
#include "filter/job/global_vp_params.h"
#include "graphics_fixture.h"

namespace drvdev_test {
namespace {

// Fixture for comparing the library calls recorded for a fill or stroke with exact lists.
// lastPath() cuts away the state calls made before the path, so a test can check the drawing
// alone; the colour and opacity test reads calls() directly.
class Paths : public GraphicsTest {
protected:
    // The calls from the last NewPath on.
    Lines lastPath()
    {
        // A later NewPath overwrites an earlier index, so the last one wins. With none recorded,
        // at stays at the size and the result is empty rather than the whole log.
        Lines lines = calls();
        size_t at = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "NewPath") {
                at = i;
            }
        }
        return Lines(lines.begin() + static_cast<long>(at), lines.end());
    }
    void setGray(double gray)
    {
        GfxColor colour{};
        colour.c[0] = dblToCol(gray);
        state_.setFillColor(&colour);
    }
};

TEST_F(Paths, AZeroWidthRectangleIsRaisedToTheModelsMinimumWidth)
{
    struct Case {
        const char* name;
        int mode;
        int dotAdjust;
        int16_t drawingMode;
        int expectedWidth;
    };
    // The expected width depends on both settings: at drawingMode 2 a width of 0 becomes 3 with
    // dotAdjust 1 and 2 with dotAdjust 0, and at drawingMode 1 it becomes 1.
    const Case cases[] = {
        {"mode 1, correction on, 600 dpi", 1, 1, 2, 3},
        {"mode 1, correction off, 600 dpi", 1, 0, 2, 2},
        {"mode 1, correction off, 300 dpi", 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build([&c](_TabrixEnvironment&, _TabrixEnvironmentNext& next) {
            next.mDotCorrectionDrvSupport = static_cast<uint8_t>(c.mode);
        });
        user().printCommon.drawingMode = c.drawingMode;
        user().printSetting.dotAdjust = static_cast<uint8_t>(c.dotAdjust);
        // No clearPath() runs between cases, so the single RectPath expected below holds only when
        // build() leaves an empty path.
        rect(path(), 100, 200, 0, 50);
        graphics_->fill(&state_);
        EXPECT_EQ(lastPath(),
                  (Lines{"NewPath", "MoveTo(100,200)", "RectPath(100,200," + std::to_string(c.expectedWidth) + ",50)",
                         "ClosePath", "Fill(1)"}));
    }
}

TEST_F(Paths, AListEntryRaisesAShortRectangleAndLeavesALongerOne)
{
    build([](_TabrixEnvironment&, _TabrixEnvironmentNext& next) {
        next.mDotCorrectionDrvSupport = 2;
        auto* list = reinterpret_cast<int16_t*>(&next.mDotCorrectionList);
        // The indices count int16_t units from the list's start. With 5 and 8 here, a height of 5
        // becomes 8 while a height of 6 stays 6, though 6 is below 8: the 8 replaces short sides
        // and is not a general minimum.
        list[2] = 5;
        list[5] = 8;
    });
    user().printCommon.drawingMode = 3;
    user().printSetting.dotAdjust = 1;
    rect(path(), 10, 10, 40, 5);
    graphics_->eoFill(&state_);
    EXPECT_EQ(lastPath(), (Lines{"NewPath", "MoveTo(10,10)", "RectPath(10,10,40,8)", "ClosePath", "Fill(0)"}));
    state_.clearPath();
    rect(path(), 10, 10, 40, 6);
    graphics_->eoFill(&state_);
    EXPECT_EQ(lastPath(), (Lines{"NewPath", "MoveTo(10,10)", "RectPath(10,10,40,6)", "ClosePath", "Fill(0)"}));
}

TEST_F(Paths, FillsLeaveSubpathsOpenAndStrokesCloseThem)
{
    build();
    path()->moveTo(10, 10);
    path()->lineTo(200, 30);
    path()->curveTo(250, 80, 220, 150, 150, 200);
    path()->close();
    // The closing LinesTo(10,10) comes from close(), as the curve ends at (150,200), away from the
    // start; fill and stroke both show it, and only the stroke adds ClosePath.
    const Lines body{"NewPath", "MoveTo(10,10)", "LinesTo(200,30)", "Bezier3To(250,80,220,150,150,200)",
                     "LinesTo(10,10)"};
    graphics_->fill(&state_);
    Lines filled = body;
    filled.push_back("Fill(1)");
    EXPECT_EQ(lastPath(), filled);

    graphics_->stroke(&state_);
    Lines stroked = body;
    stroked.push_back("ClosePath");
    stroked.push_back("Stroke");
    EXPECT_EQ(lastPath(), stroked);
}

TEST_F(Paths, AThinEvenOddFillThatIsALineIsStroked)
{
    build();
    // There and back along one line.
    path()->moveTo(10, 100);
    path()->lineTo(300, 100);
    path()->lineTo(11, 100);
    ASSERT_EQ(graphics_->checkLineFill(&state_), 1);
    graphics_->eoFill(&state_);
    const Lines drawn = lastPath();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), "Stroke");
    for (const std::string& line : drawn) {
        EXPECT_NE(line, "ClosePath");
    }
}

TEST_F(Paths, TheStateCacheSetsColourBeforeOpacityAndTheOpacityBracketsThePath)
{
    build();
    // After the reset the cache has nothing to skip, and the calls made so far are dropped, so
    // lines[0] is the first call of the fill.
    cache_->Reset();
    calls();
    path()->moveTo(10, 10);
    path()->lineTo(200, 30);
    path()->lineTo(20, 300);
    path()->close();
    setGray(0.5);
    graphics_->fill(&state_);
    Lines lines = calls();
    ASSERT_GE(lines.size(), 2u);
    // The logical function and colour come first, then the path and its paint.
    EXPECT_EQ(lines[0], "LogicalFunc(240)");
    EXPECT_EQ(lines[1].rfind("Gray(", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "NewPath");
    EXPECT_EQ(lines.back(), "Fill(1)");

    // A gray other than 0.5 makes the cache send the colour again; the logical function is
    // unchanged and is not repeated, so Gray now stands at lines[0].
    setGray(0.2);
    state_.setFillOpacity(0.5);
    graphics_->fill(&state_);
    lines = calls();
    size_t newPath = 0;
    size_t fill = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        newPath = lines[i] == "NewPath" ? i : newPath;
        fill = lines[i] == "Fill(1)" ? i : fill;
    }
    // Index 0 stands for not found as well, so this also fails when no NewPath was recorded.
    ASSERT_GT(newPath, 0u);
    EXPECT_EQ(lines[0].rfind("Gray(", 0), 0u) << lines[0];
    // Opacity set before the path and reset after its paint.
    EXPECT_TRUE(lines[1].rfind("ConstAlpha", 0) == 0 || lines[1].rfind("Screen", 0) == 0) << lines[1];
    EXPECT_GT(lines.size(), fill + 1);
}

}  // namespace
}  // namespace drvdev_test

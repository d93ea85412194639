// Stamp and header/footer placement of the bitmap-to-library path through a
// recording mark drawer: the one-page stamp, the header rectangle, the
// host-based mono placements, and the cases that draw nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "filter/bitmap/cmx_drv_marks.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "model_job.h"
#include "platform/gfx/context.h"
#include "security_standin/recording_security.h"

namespace filter::bitmap {
namespace {

using platform::gfx::Rect;
using renderdev_test::ModelEdit;
using Lines = std::vector<std::string>;

class CmxDrvMarksTest : public testing::Test {
protected:
    void SetUp() override { build(nullptr); }
    void TearDown() override { filter::job::test::setFakeModels({}); }
    void build(const ModelEdit& edit)
    {
        params_ = renderdev_test::makeModelJob(edit);
        ASSERT_EQ(params_->getResolution(), 600);
        ASSERT_EQ(SheetBitmap::create(8, 8, SheetBitmap::Kind::RGB, &sheet_), 0);
        user().layout.layoutPage = 1;
        frame_ = Rect::make(120, 120, 1000, 1400);
        place_ = {1000, 1400, 60, 60, 10, 20, 600, 1.0, &frame_, nullptr};
    }
    _VP4Param& user() { return params_->userParams().record(); }
    Lines run(int page, const Rect& rect = Rect::make(0, 0, 1240, 1640))
    {
        security_.lines.clear();
        cmxDrvSecurityFunctions(sheet_->context(), security_, *params_, place_, page, rect, 4);
        return security_.lines;
    }
    void orient(bool landscape, bool rotate180, bool sideways)
    {
        params_->setIsLandScape(landscape ? 1 : 0);
        user().pageSetup.rotate180 = rotate180 ? 1 : 0;
        params_->setSideTransport(sideways ? 1 : 0);
    }
    double oX() const { return sheet_->context().ctm().tx; }
    double oY() const { return sheet_->context().ctm().ty; }
    // A watermark stamp of type t at (72, 72) points, 144 x 72.
    void watermark(int16_t t)
    {
        user().layout.stampMark = 1;
        user().layout.stampType = t;
        security_.stamp.stampType = static_cast<uint32_t>(t);
        security_.stamp.markRect = Rect::make(72, 72, 144, 72);
    }

    std::unique_ptr<filter::job::GlobalVPParams> params_;
    std::unique_ptr<SheetBitmap> sheet_;
    security_standin::RecordingSecurity security_;
    Rect frame_;
    CmxMarkPlace place_;
};

std::string rect(double x, double y, double w, double h)
{
    char text[96];
    std::snprintf(text, sizeof text, "%g,%g %gx%g", x, y, w, h);
    return text;
}

TEST_F(CmxDrvMarksTest, AOnePageStampOnAnEvenPageSetGoesOnPageTwoOnly)
{
    watermark(4);
    user().layout.stampOnlyOne = 1;
    user().layout.pageSelection = 2;
    EXPECT_EQ(run(1), (Lines{"mode 4", "stamp info"}));
    // 600 dpi: (600 + M, 600) dots, 1200 x 600; the frame is the whole sheet.
    const double Y = 20 + (1400 - 600 - oY()) - 600;
    EXPECT_EQ(run(2), (Lines{"mode 4", "stamp info",
                             "watermark " + rect(720, Y, 1200, 600) + " in " + rect(0, 0, 1120, 1520)}));
    user().layout.pageSelection = 0;
    EXPECT_EQ(run(1).size(), 3u);
    EXPECT_EQ(run(2).size(), 2u);
}

TEST_F(CmxDrvMarksTest, TheHeaderRectangleAtHalfScaleIsWidenedAndMovedOut)
{
    user().layout.printHeader = 1;
    EXPECT_EQ(run(1), (Lines{"mode 4", "header " + rect(120, 120, 1000, 1400)}));
    place_.cellScale = 0.5;
    // 2 x 12 / 0.5 wider, max(0, 0 / 2 - 32) + 12 / 0.5 further out.
    EXPECT_EQ(run(1), (Lines{"mode 4", "header " + rect(96, 96, 1048, 1448)}));
}

TEST_F(CmxDrvMarksTest, AZeroScaleDrawsNoMarkAndWarnsOnce)
{
    user().layout.printHeader = 1;
    watermark(4);
    place_.cellScale = 0;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(run(1).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("WARNING: ", 0), 0u);
    EXPECT_EQ(err.find('\n'), err.size() - 1);
}

TEST_F(CmxDrvMarksTest, StampTypeZeroDrawsNoStampButKeepsTheHeader)
{
    user().layout.printHeader = 1;
    watermark(0);
    EXPECT_EQ(run(1), (Lines{"mode 4", "header " + rect(120, 120, 1000, 1400)}));
    user().layout.stampMark = 0;
    EXPECT_EQ(run(1).size(), 2u);
    // A record of another type ends the marks the same way.
    watermark(4);
    security_.stamp.stampType = 5;
    EXPECT_EQ(run(1), (Lines{"mode 4", "stamp info"}));
}

TEST_F(CmxDrvMarksTest, ATextStampTurnsItsAngleAndSitsByItsBounds)
{
    watermark(3);
    security_.stamp.angle = 90;
    security_.stamp.fontSize = 12;
    const Lines lines = run(1);
    ASSERT_EQ(lines.size(), 3u);
    // Bounds (0, -2, 40, 10): dy = 12; x = 600 + M + m; y measured from H.
    const double Y = std::trunc(20 + (1400 - 600 - oY()) - 12 - 60);
    EXPECT_EQ(lines[2], "text at " + std::to_string(780) + "," + std::to_string(static_cast<int>(Y)) + " angle 270");
    security_.stamp.angle = 0;
    EXPECT_NE(run(1)[2].find("angle 0"), std::string::npos);
    security_.measureResult = 1;
    EXPECT_EQ(run(1), (Lines{"mode 4", "stamp info"}));
}

// The host-based mono offsets by orientation: a sheet turned a quarter turn
// takes each offset from the context's other axis, so that every row
// measures from the upright sheet's offsets (W 1000, H 1400).
struct MonoRow {
    const char* name;
    bool landscape, rotate180, sideways;
    double oX, oY;
};
std::vector<MonoRow> monoRows(double x, double y)
{
    return {
        {"portrait", false, false, false, x, y},
        {"portrait 180", false, true, false, 1000 - x, 1400 - y},
        {"portrait sideways", false, false, true, 1000 - y, x},
        {"portrait 180 sideways", false, true, true, y, 1400 - x},
        {"landscape", true, false, false, y, 1400 - x},
        {"landscape 180", true, true, false, 1000 - y, x},
        {"landscape sideways", true, false, true, x, y},
        {"landscape 180 sideways", true, true, true, 1000 - x, 1400 - y},
    };
}

TEST_F(CmxDrvMarksTest, HostMonoTwoUpPlacementsArePinned)
{
    build([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; });
    watermark(4);
    user().layout.layoutPage = 2;
    for (const MonoRow& row : monoRows(oX(), oY())) {
        SCOPED_TRACE(row.name);
        orient(row.landscape, row.rotate180, row.sideways);
        const Lines lines = run(1);
        ASSERT_EQ(lines.size(), 3u);
        // y = 600 - M; B = 1640 - 2M; X stays x.
        const double Y = static_cast<float>(20 + (1400.0f - 480.0f - static_cast<float>(row.oY)) - 600);
        EXPECT_EQ(lines[2], "watermark " + rect(600, Y, 1200, 600) + " in " + rect(0, 0, 1240, 1640));
    }
}

TEST_F(CmxDrvMarksTest, HostMonoTwoUpTextStampsTakeTheStandardForm)
{
    build([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; });
    watermark(3);
    security_.stamp.fontSize = 12;
    user().layout.layoutPage = 2;
    for (const MonoRow& row : monoRows(oX(), oY())) {
        SCOPED_TRACE(row.name);
        orient(row.landscape, row.rotate180, row.sideways);
        const Lines lines = run(1);
        ASSERT_EQ(lines.size(), 3u);
        // Bounds (0, -2, 40, 10): dy = 12; y = 600 - M, B = 1640 - 2M.
        const auto X = static_cast<int>(static_cast<float>(600 + 10 + 0 - row.oX));
        const auto Y = static_cast<int>(std::trunc(20 + (1400.0 - 480.0 - row.oY) - 12 - 60));
        EXPECT_EQ(lines[2], "text at " + std::to_string(X) + "," + std::to_string(Y) + " angle 0");
    }
}

// Worked placements on a 600 dpi page of 4960 x 7016 dots, the slice at
// the context's origin.
TEST_F(CmxDrvMarksTest, WorkedPlacementsOnAFullPage)
{
    const auto& m = sheet_->context().ctm();
    ASSERT_EQ(m.b, 0);
    ASSERT_EQ(m.c, 0);
    sheet_->context().translateCTM(-m.tx / m.a, -m.ty / m.d);
    ASSERT_EQ(oX(), 0);
    ASSERT_EQ(oY(), 0);
    security_.textBounds = Rect::make(0, 20, 500, 100);
    struct Row {
        const char* name;
        int16_t type;
        int margin;  // M1 = M2
        bool border;
        Rect frame;
        std::string drawn;
    };
    const Row rows[] = {
        {"picture stamp", 5, 0, false, Rect::make(0, 0, 1, 1),
         "watermark " + rect(600, 5816, 1200, 600) + " in " + rect(0, 0, 4960, 7016)},
        // x: + M, then + M1 for the border; y: + M1.
        {"picture stamp with a border", 5, 10, true, Rect::make(5, 5, 100, 100),
         "watermark " + rect(630, 5826, 1200, 600) + " in " + rect(5, 5, 100, 100)},
        {"user text", 3, 0, false, Rect::make(0, 0, 1, 1), "text at 600,6336 angle 0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        watermark(row.type);
        user().layout.printFrame = row.border ? 1 : 0;
        frame_ = row.frame;
        place_ = {4960, 7016, row.margin, row.margin, 0, 0, 600, 1.0, &frame_, nullptr};
        const Lines lines = run(1);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], row.drawn);
    }
    // The preset text is centred in the page rectangle by its frame.
    watermark(2);
    security_.textBounds = Rect::make(0, 10, 800, 120);
    user().layout.printFrame = 0;
    place_ = {2480, 3508, 0, 0, 0, 0, 600, 1.0, &frame_, nullptr};
    const Lines lines = run(1);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "text at 840,1704 angle 0"), lines.end()) << lines.back();

    // Host-based mono, landscape, neither sideways nor turned, 4-up: the
    // sheet is turned a quarter turn, so the text's x offset is the
    // context's y (200) and its y offset H less the context's x (7016 - 100).
    build([](_TabrixEnvironment& env, _TabrixEnvironmentNext&) { env.mHostbasedPrinter = 1; });
    sheet_->context().translateCTM(100 - sheet_->context().ctm().tx / sheet_->context().ctm().a,
                                   200 - sheet_->context().ctm().ty / sheet_->context().ctm().d);
    params_->setIsLandScape(1);
    security_.textBounds = Rect::make(0, 20, 500, 100);
    watermark(3);
    user().layout.layoutPage = 4;
    place_ = {4960, 7016, 0, 0, 0, 0, 600, 1.0, &frame_, nullptr};
    // x = 600 - 200; y = (7016 - 600 - 6916) - 80.
    EXPECT_EQ(run(1).back(), "text at 400,-580 angle 0");
}

// A half-resolution slice of a 1200 dpi job: sizes, margins and the
// conversions at 600 dpi; the text rectangle at 1200; the header area
// halved once.
TEST_F(CmxDrvMarksTest, AHalfResolutionSliceHalvesOnce)
{
    params_ = renderdev_test::makeModelJob(
        [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
            env.mResolutionList[0] = 3;
            env.mResolutionDefault = 3;
        },
        "KlxpageResolution=3");
    ASSERT_EQ(params_->getResolution(), 1200);
    user().layout.layoutPage = 1;
    place_.halfResolution = true;
    watermark(5);
    // (72, 72, 144, 72) pt at 600 dpi; M = 30 + 30 moves x; W + M, H + M.
    const double Y = 20 + (700 - 600 - oY()) - 600;
    EXPECT_EQ(run(1),
              (Lines{"mode 4", "stamp info", "watermark " + rect(660, Y, 1200, 600) + " in " + rect(0, 0, 560, 760)}));
    watermark(8);
    params_->userParams().securityInfo().stampTextRect = {5, 6, 72, 36};
    const Lines lines = run(1);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "adjust text " + rect(5, 6, 1200, 600));

    user().layout.stampMark = 0;
    user().layout.printHeader = 1;
    EXPECT_EQ(run(1), (Lines{"mode 4", "header " + rect(60, 60, 500, 700)}));
    place_.cellScale = 0.5;
    // 1200 dpi gap 24 / 0.5, halved once: 24 further out, 48 wider.
    EXPECT_EQ(run(1), (Lines{"mode 4", "header " + rect(36, 36, 548, 748)}));
    EXPECT_EQ(place_.pageWidth, 1000);
    EXPECT_EQ(place_.bottomMargin, 60);
}

}  // namespace
}  // namespace filter::bitmap

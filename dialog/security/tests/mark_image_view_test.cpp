// The first-generation picture stamp view: presses, the three gestures,
// re-layout on paper changes, the kept pictures and their colours, the
// card's picture, and the print action's copy of a user picture.

#include "dialog/security/mark_image_view.h"

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "common/os_version.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_canvas.h"
#include "dialog/security/mark_files.h"
#include "mark_view_fixture.h"
#include "platform/cf/url.h"
#include "test_support/recording_views.h"

namespace mark_view_test {
namespace {

using dialog::preview::PDEStampMarkInfo;
using dialog::security::MarkCursor;
using dialog::security::MarkPictureHolder;
using dialog::security::MarkPointerEvent;
using dialog::security::PDEMarkImageView;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::Point;

// A 40 x 20 picture: a gray left half and a red right half, opaque.
void writePicture(const std::filesystem::path& file)
{
    // 40 x 20 pixels of 4 bytes make 3200 bytes, with 160 to a row, which is the stride handed to
    // the writer. All the rows are alike, so the picture looks the same whichever way up it is
    // read.
    std::vector<uint8_t> px(40 * 20 * 4);
    for (int i = 0; i < 40 * 20; ++i) {
        // i % 40 is the column: columns 0 to 19 are gray and 20 to 39 red. The tests below look at
        // column 0 for the gray and at column 30 for the red.
        const bool left = i % 40 < 20;
        px[i * 4 + 0] = left ? 128 : 255;
        px[i * 4 + 1] = left ? 128 : 0;
        px[i * 4 + 2] = left ? 128 : 0;
        // Full alpha makes the premultiplied values equal to the plain ones, so 128 and 255 can be
        // compared directly after reading.
        px[i * 4 + 3] = 255;
    }
    // A fatal assertion leaves this helper but not its caller: the fixture's constructor goes on,
    // and the test body would still run without a usable picture.
    ASSERT_TRUE(platform::gfx::writePNGFile(file.string(), px.data(), 40, 20, 160,
                                            platform::gfx::PixelLayout::RGBAPremultipliedLast));
}

// User stamp 31, a PNG picture, on a paper of 200 x 300 at (10, 20) in a
// 220 x 340 view, stamp switch on and the stamp page shown.
class ImageView : public ::testing::Test {
protected:
    ImageView()
    {
        version("10.15.7");
        picture = root.path("/Users/tester/Library/Preferences/VORNALaser/Stampmarks/mine.png");
        std::filesystem::create_directories(picture.parent_path());
        writePicture(picture);
        info = std::make_unique<PDEStampMarkInfo>("Model179", nullptr);
        info->setOverseasFlag(false);
        info->setPaperRect(paper);
        info->setEncoding(4);
        info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
        // Mark 31 has to exist and be the current one before the setters below, which all act on
        // the current stamp mark.
        info->createStampInfo({"31"}, nullptr, true);
        info->setCurrentStampmarkNo("31");
        info->setCurrentStampmarkforStampType("5");
        info->setCurrentStampmarkforFileName(platform::cf::fileURLFromPath(picture.string()));
        info->setCurrentStampmarkforAngle("0");
        info->setCurrentStampmarkforColor("6");
        info->setCurrentStampmarkforDensity("6");
        info->setCurrentStampmarkforStyleCircle("0");
        info->setCurrentStampmarkforStampRect(mark);
        // The paper and its size code as seen before.
        info->setCurrentStampmarkforPaperRect(paper);
        // The remembered size code and the ticket's code are both 9 and the remembered paper is
        // the present one. The first update therefore sees no change of paper and leaves the mark
        // at (60, 100) instead of laying it out anew.
        info->setCurrentPaperSize(false, 9);
        settings.ticket["KlxpagePaperSizeCode"] = "9";
        settings.choices["KlxpageStampMarkNo"] = "31";
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        settings.choices["KlxpageMenuSelect"] = "144";
        view.setUIManager(&settings, info.get());
        view.setPictureHolder(&holder);
    }
    // The cached version outlives a fixture, so it is dropped here. The body runs before the
    // members are destroyed, while the temporary root is still there.
    ~ImageView() override { kernova::resetOSVersionCache(); }

    // Both steps are needed. Tests call this again after the constructor has set 10.15.7, and
    // without the reset a version that had already been read would go on being answered from the
    // cache.
    void version(std::string_view v)
    {
        root.setOSVersion(v);
        kernova::resetOSVersionCache();
    }
    Rect stampRect() const { return info->getCurrentStampmarkforStampRect(); }
    // Draws for the screen into a recording context (which places the
    // rotation knob) and answers its calls.
    std::unique_ptr<Context> drawn()
    {
        auto c = Context::createRecording();
        view.drawRect(*c);
        return c;
    }
    void press(Point p, bool shift = false) { view.mouseDownSub({p, shift}); }
    void drag(Point p, bool shift = false) { view.mouseDragged({p, shift}); }
    void release(Point p) { view.mouseUp({p, false}); }

    test_support::TempRoot root;
    // The console user matches the home folder in the picture's path, /Users/tester.
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    std::filesystem::path picture;
    Rect paper = Rect::make(10, 20, 200, 300);
    // The centre is (60 + 40, 100 + 20) = (100, 120) and the top-right corner (140, 140). The
    // presses, drags and expected rectangles in the tests are worked out from these two points.
    Rect mark = Rect::make(60, 100, 80, 40);
    FakeSettings settings;
    std::unique_ptr<PDEStampMarkInfo> info;
    Holder holder;
    // Declared last and so destroyed first: the view was given the addresses of the settings, the
    // info and the holder, and they must outlive it.
    PDEMarkImageView view{Rect::make(0, 0, 220, 340)};
};

TEST_F(ImageView, APressThatMissesStillSelectsAndTheCardPictureHidesTheKnobs)
{
    // (215, 5) is inside the 220 x 340 view but right of the paper's edge at 210 and below its
    // bottom at 20, so no part of the mark is hit. Other tests use the same press to select
    // without starting a gesture.
    press({215, 5});
    EXPECT_TRUE(view.isSelected());
    EXPECT_FALSE(view.isTracking());
    EXPECT_EQ(stampRect(), mark);
    // The update that makes the card's picture also ends the selection. The picture is as wide as
    // the whole view, 220, and not as the mark.
    view.update();
    EXPECT_FALSE(view.isSelected());
    ASSERT_NE(holder.stamp, nullptr);
    EXPECT_EQ(holder.stamp->width(), 220);
}

TEST_F(ImageView, TheRotationKnobTurnsTheMarkClockwiseWithShiftInFifteenDegreeSteps)
{
    FakeControl& text = settings.add(MarkControl::WaterMarkRotateAngleText);
    FakeControl& stepper = settings.add(MarkControl::WaterMarkRotateAngleStep);
    const Point c{100, 120};
    // Half the mark's diagonal, sqrt(40 * 40 + 20 * 20) = 44.72, is the distance from the centre
    // to the knob at any angle.
    const double r = std::hypot(40.0, 20.0);
    // Angles count clockwise from straight up and the left side is negative, so a pull to the left
    // gives -90 and not 270. (50, 38) from the centre is 52.8 degrees, shown as 53. With shift the
    // angle drops to the step below, not to the nearest one: 52.8 lies closer to 60 but gives 45,
    // and 61.6 gives 60.
    const struct {
        Point to;
        bool shift;
        const char* angle;
    } cases[] = {
        {{c.x + 50, c.y}, false, "90"},     {{c.x, c.y - 50}, false, "180"},     {{c.x - 50, c.y}, false, "-90"},
        {{c.x, c.y + 50}, false, "0"},      {{c.x + 50, c.y + 38}, false, "53"}, {{c.x + 50, c.y + 38}, true, "45"},
        {{c.x + 50, c.y + 27}, true, "60"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.angle);
        // Back to 0 for each case, so that the drawing below puts the knob above the centre, where
        // the press at (c.x, c.y + r) expects it. Otherwise the knob would stand where the case
        // before had turned it.
        info->setCurrentStampmarkforAngle("0");
        press({215, 5});  // selects: the knobs are drawn
        drawn();
        // The rectangle starts 4 left of and 4 below the knob's centre: for a centre at (100,
        // 164.72) its origin is (96, 160.72).
        EXPECT_NEAR(view.circleKnobRect().origin.x, c.x - 4, 1e-3);
        EXPECT_NEAR(view.circleKnobRect().origin.y, c.y + r - 4, 1e-3);
        press({c.x, c.y + r});
        EXPECT_EQ(view.cursor(), MarkCursor::PointingHand);
        drag(k.to, k.shift);
        release(k.to);
        // One whole-degree text goes to four places: the mark, the job's keyword, the text field
        // and the stepper. A change that updates fewer of them lets the dialog and the job
        // disagree.
        EXPECT_EQ(info->getCurrentStampmarkforAngle(), k.angle);
        EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], k.angle);
        EXPECT_EQ(text.text, k.angle);
        EXPECT_EQ(stepper.text, k.angle);
        EXPECT_EQ(view.cursor(), MarkCursor::Arrow);
    }
    // Turned by 90, the knob sits to the right of the centre.
    info->setCurrentStampmarkforAngle("90");
    drawn();
    // The knob's centre is now (144.72, 120), so its rectangle starts at (140.72, 116).
    EXPECT_NEAR(view.circleKnobRect().origin.x, c.x + r - 4, 1e-3);
    EXPECT_NEAR(view.circleKnobRect().origin.y, c.y - 4, 1e-3);
}

TEST_F(ImageView, AMoveStopsAtThePapersEdgeAndPicksUpAtOnce)
{
    // The middle of the mark is away from its corners and the knob, so this press starts a move
    // and not a resize or a turn.
    press({100, 120});
    EXPECT_EQ(view.cursor(), MarkCursor::ClosedHand);
    drag({500, 120});
    // The centre stops on the paper's right edge.
    EXPECT_EQ(stampRect(), Rect::make(210 - 40, 100, 80, 40));
    // The mark follows the pointer's place and not a sum of steps. The drag before asked for 400
    // points and got 110; the 290 cut off need not be pulled back first, and one point right of
    // the press gives x = 61 at once.
    drag({101, 119});
    EXPECT_EQ(stampRect(), Rect::make(61, 99, 80, 40));
    drag({100, -500});
    // The centre stops on the paper's bottom edge at y = 20, so the origin is half the mark's
    // height lower, at 0. Half of the mark may hang over the edge.
    EXPECT_EQ(stampRect().origin.y, 20 - 20);
    release({100, -500});
    EXPECT_TRUE(view.takeNeedsDisplay());
    // The keywords carry the page rectangle of the last position.
    const Rect o = info->getStampRectToStampOrgRect(stampRect());
    // The expected text goes through the same narrowing to float and the same formatter as the
    // keyword, since the two are compared as strings.
    EXPECT_EQ(settings.choices["KlxpageStampOriginX"], dialog::model::PDEUtil::strFloatToNS(float(o.origin.x)));
    EXPECT_EQ(settings.choices["KlxpageStampSizeWidth"], dialog::model::PDEUtil::strFloatToNS(float(o.size.width)));
}

TEST_F(ImageView, OnItsCanvasADragMovesTheMarkAndItsKeywordsWithTheScreensYDownward)
{
    test_support::RecordingViews views;
    dialog::security::MarkCanvas canvas(views, view, "MarkImageView");
    view.update();
    canvas.refresh();
    // The canvas is flipped, the view is not: (100, 120) in the view is
    // 340 - 120 from the canvas's top.
    views.press("MarkImageView", {100, 220});
    EXPECT_TRUE(view.isTracking());
    // The canvas point (110, 215) is (110, 125) in the view. From the press at (100, 120) that is
    // 10 right and 5 up, so the origin goes from (60, 100) to (70, 105).
    views.drag("MarkImageView", {110, 215});
    EXPECT_EQ(stampRect(), Rect::make(70, 105, 80, 40));
    views.release("MarkImageView", {110, 215});
    EXPECT_FALSE(view.isTracking());
    const Rect o = info->getStampRectToStampOrgRect(stampRect());
    EXPECT_EQ(settings.choices["KlxpageStampOriginX"], dialog::model::PDEUtil::strFloatToNS(float(o.origin.x)));
    EXPECT_EQ(settings.choices["KlxpageStampOriginY"], dialog::model::PDEUtil::strFloatToNS(float(o.origin.y)));
    const std::string log = views.text();
    // Each search covers the whole log, so these checks prove that the entries exist, not the
    // order they came in. The log is printed when one fails.
    EXPECT_NE(log.find("canvas MarkImageView: cursor closed hand"), std::string::npos) << log;
    EXPECT_NE(log.find("canvas MarkImageView: needs display"), std::string::npos) << log;
    EXPECT_NE(log.find("canvas MarkImageView: cursor arrow"), std::string::npos) << log;
}

TEST_F(ImageView, EveryDrawingOutsideAGestureAsksForTheCardsUpdate)
{
    test_support::RecordingViews views;
    dialog::security::MarkCanvas canvas(views, view, "MarkImageView");
    view.update();
    canvas.refresh();
    views.paint("MarkImageView");
    // The update and the refresh add nothing to the count; the single paint accounts for the 1.
    EXPECT_EQ(holder.cardUpdates, 1);
    // Also with the stamp switched off: only the paper is drawn then.
    settings.choices["KlxpageStampMarkSwitch"] = "0";
    drawn();
    EXPECT_EQ(holder.cardUpdates, 2);
    settings.choices["KlxpageStampMarkSwitch"] = "1";
    // Not while a move is under way.
    press({100, 120});
    drag({105, 120});
    // This drawing falls between press and release, so the count stays at 2. The first drawing
    // after the release raises it again, which brings the card up to date with the moved mark.
    drawn();
    EXPECT_EQ(holder.cardUpdates, 2);
    release({105, 120});
    drawn();
    EXPECT_EQ(holder.cardUpdates, 3);
}

TEST_F(ImageView, AResizeKeepsTheProportionsBetweenTheFloorAndTheLimit)
{
    // The top-right corner at angle 0.
    press({140, 140});
    EXPECT_EQ(view.cursor(), MarkCursor::Crosshair);
    // The size follows the pointer's distance from the centre. (180, 160) is (80, 40) away, twice
    // the corner's (40, 20), and gives 160 x 80. (100.5, 120.2) would shrink the mark to about one
    // point, so the height is held at 4 and the width at 8. The far point is held at 220 x 110.
    const struct {
        Point to;
        double width;
    } cases[] = {
        {{180, 160}, 160},    // twice as far from the centre
        {{100.5, 120.2}, 8},  // the shorter side stops at 4
        {{2000, 1000}, 220},  // the longer side stops at the view's width
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.width);
        // The drags form one gesture with no release between them, so shrinking to 8 x 4 must not
        // spoil the proportions or the centre for the larger size that follows.
        drag(k.to);
        const Rect r = stampRect();
        EXPECT_NEAR(r.size.width, k.width, 1e-3);
        EXPECT_NEAR(r.size.height, k.width / 2, 1e-3);
        EXPECT_NEAR(r.origin.x + r.size.width / 2, 100, 1e-3);
        EXPECT_NEAR(r.origin.y + r.size.height / 2, 120, 1e-3);
    }
    release({0, 0});
    EXPECT_EQ(view.cursor(), MarkCursor::Arrow);
}

TEST_F(ImageView, OnlyAPaperWhoseWholePartsChangeReLaysTheMark)
{
    // Cut to whole numbers this is still (10, 20, 200, 300), so the mark stays. Rounding would
    // turn 20.7 into 21 and 300.9 into 301 and lay the mark out again.
    info->setPaperRect(Rect::make(10.4, 20.7, 200.2, 300.9));
    view.update();
    EXPECT_EQ(stampRect(), mark);
    info->setPaperRect(Rect::make(10, 20, 180, 300));
    view.update();
    // The picture at 75 % of the paper's width, centred in the view.
    EXPECT_EQ(stampRect(), Rect::make((220 - 135) / 2.0, (340 - 67.5) / 2, 135, 67.5));
}

TEST_F(ImageView, ScreenDrawingsKeepThePictureReadForTheCard)
{
    view.update();
    const auto kept = view.stampImage3();
    ASSERT_NE(kept, nullptr);
    // With the file gone the picture cannot be read again, so a drawing that shows it must use the
    // kept one. The pointer comparison below also rules out a replacement with equal pixels.
    std::filesystem::remove(picture);
    std::vector<uint8_t> px(220 * 340 * 4);
    auto bitmap =
        Context::createBitmap(px.data(), 220, 340, 220 * 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
    view.drawRect(*bitmap);
    EXPECT_EQ(view.stampImage3(), kept);
    // The mark's right half is the picture's red (row 340 - 120 from the top).
    const uint8_t* p = &px[((340 - 120) * 220 + 120) * 4];
    EXPECT_GT(p[0], 200);
    EXPECT_LT(p[1], 50);
}

TEST_F(ImageView, APresetsGraysTakeTheColourAUserPictureKeepsItsOwn)
{
    // Both types use the same file, so a difference in the pixels can come from the type alone.
    for (const char* type : {"1", "5"}) {
        SCOPED_TRACE(type);
        info->setCurrentStampmarkforStampType(type);
        view.update();
        ASSERT_NE(view.stampImage3(), nullptr);
        const auto& rgba = view.stampImage3()->rgba();
        const bool preset = std::string(type) == "1";
        // The gray half becomes red (colour code 6) only for the preset.
        EXPECT_EQ(rgba[0], preset ? 255 : 128);
        EXPECT_EQ(rgba[1], preset ? 0 : 128);
        EXPECT_EQ(rgba[3], 255);
        // The red half stays.
        EXPECT_EQ(rgba[30 * 4], 255);
    }
    // Transparent and coloured pixels stay; a half-covered gray keeps its coverage.
    uint8_t px[] = {0, 0, 0, 0, 10, 20, 30, 255, 64, 64, 64, 128};
    // One row of three pixels, so the stride is the whole array of 12 bytes. The last pixel has
    // alpha 128, and blue in premultiplied form is then 128 as well. The second pixel has unequal
    // channels and so counts as coloured.
    PDEMarkImageView::setStampmarkColor(px, 3, 1, sizeof px, {0, 0, 1, 1});
    EXPECT_EQ(std::vector<uint8_t>(px, px + 12), (std::vector<uint8_t>{0, 0, 0, 0, 10, 20, 30, 255, 0, 0, 128, 128}));
}

TEST_F(ImageView, APictureOfUnknownSizeIsNotPlaced)
{
    // Both sources of a size are taken away, the file and the remembered rectangle. An empty
    // rectangle must then stay empty and must not reach the job as an origin keyword.
    std::filesystem::remove(picture);
    info->setCurrentStampmarkforStampRect({});
    EXPECT_EQ(view.getMarkDefRect(), Rect{});
    view.update();
    EXPECT_EQ(stampRect(), Rect{});
    EXPECT_FALSE(settings.choices.contains("KlxpageStampOriginX"));
}

TEST_F(ImageView, ShownForPicturesOrWithoutSecurityMarks)
{
    // Types 2 and 3 are hidden while the security mode is 1, and types 1 and 4 stay shown. With
    // mode 0 the text type 3 is shown too, but its card picture is still cleared.
    const struct {
        const char* type;
        int securityMode;
        bool hidden;
    } cases[] = {{"1", 1, false}, {"4", 1, false}, {"3", 1, true}, {"2", 1, true}, {"3", 0, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.type) + " " + std::to_string(k.securityMode));
        info->setCurrentStampmarkforStampType(k.type);
        settings.securityMode = k.securityMode;
        // A fresh one-pixel picture before each update, so that a null afterwards is the work of
        // this update and not left from the case before.
        holder.stamp = Image::fromPixels("\0\0\0\0", 1, 1, 4, platform::gfx::PixelLayout::RGBAPremultipliedLast);
        view.update();
        EXPECT_EQ(view.isHidden(), k.hidden);
        // A text mark's card picture is the text view's: cleared here.
        EXPECT_EQ(holder.stamp == nullptr, k.hidden || std::string(k.type) == "3");
    }
}

TEST_F(ImageView, TheRotationCircleStartsAtFortyFiveDegreesOnTenSix)
{
    for (const char* os : {"10.6.8", "10.15.7"}) {
        SCOPED_TRACE(os);
        version(os);
        press({215, 5});
        // The context is kept in a variable because the list of calls belongs to it and is read
        // until the end of the loop body.
        const auto c = drawn();
        const auto* calls = c->recordedCalls();
        ASSERT_NE(calls, nullptr);
        // The circle is the first stroked path whose second element is a curve; a path of straight
        // lines has a line there. The size is tested before e[1] is read.
        const auto circle = std::find_if(calls->begin(), calls->end(), [](const auto& call) {
            const auto& e = call.op.path.elements();
            return call.op.kind == platform::gfx::DrawOp::Kind::StrokePath && e.size() > 1 &&
                   e[1].op == platform::gfx::Path::Op::CurveTo;
        });
        ASSERT_NE(circle, calls->end());
        const Point start = circle->op.path.elements()[0].points[0];
        // The direction from the mark's centre (100, 120) to the path's first point, in degrees
        // counter-clockwise from the right.
        const double angle = std::atan2(start.y - 120, start.x - 100) * 180 / std::numbers::pi;
        EXPECT_NEAR(angle, std::string(os) == "10.6.8" ? 45 : 0, 1e-6);
        EXPECT_EQ(circle->state.lineWidth, std::string(os) == "10.6.8" ? 1.1 : 1.0);
    }
}

TEST_F(ImageView, BelowTenSevenAUserPictureIsCopiedBesideTheBase)
{
    version("10.6.8");
    std::filesystem::create_directories(root.path(dialog::security::kMarkFileFolder));
    // The base has no extension; the view adds the one that fits the picture, here .png.
    const std::string base = std::string(dialog::security::kMarkFileFolder) + "/Q1w2E3";
    ASSERT_TRUE(view.makeUserImageStampMarkPDFFile(base));
    const auto copy = root.path(base + ".png");
    ASSERT_TRUE(std::filesystem::exists(copy));
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(picture));
    struct stat st {};
    // lstat looks at the entry itself and does not follow a link, so the mode is that of the copy.
    // The mask keeps the permission and special bits and drops the file type.
    ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644U);
    const std::string url = platform::cf::fileURLFromPath(copy.string());
    EXPECT_EQ(settings.choices["KlxpageStampMarkFile"], url);
    EXPECT_EQ(info->getCurrentStampmarkforFileName(), url);
    // A second print finds the copy's name taken: it fails and names nothing new.
    settings.choices.erase("KlxpageStampMarkFile");
    EXPECT_FALSE(view.makeUserImageStampMarkPDFFile(base));
    EXPECT_FALSE(settings.choices.contains("KlxpageStampMarkFile"));
}

TEST_F(ImageView, FromTenSevenTheCopyTakesANameOfOurOwn)
{
    ASSERT_TRUE(view.makeUserImageStampMarkPDFFile(std::nullopt));
    const auto path = platform::cf::pathFromFileURL(settings.choices["KlxpageStampMarkFile"]);
    ASSERT_TRUE(path);
    // The view chooses the file name itself when no base is given, so the test can check just the
    // folder, the extension and the size.
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), root.path(dialog::security::kCachedMarkFileFolder));
    EXPECT_TRUE(path->ends_with(".png"));
    EXPECT_EQ(std::filesystem::file_size(*path), std::filesystem::file_size(picture));
}

TEST_F(ImageView, AMissingPictureIsNotCopied)
{
    version("10.6.8");
    std::filesystem::remove(picture);
    // The target folder is made here so that the absent source is what makes the copy fail. The
    // failure must leave neither an empty file nor a keyword behind.
    std::filesystem::create_directories(root.path(dialog::security::kMarkFileFolder));
    const std::string base = std::string(dialog::security::kMarkFileFolder) + "/Z9y8X7";
    EXPECT_FALSE(view.makeUserImageStampMarkPDFFile(base));
    EXPECT_FALSE(std::filesystem::exists(root.path(base + ".png")));
    EXPECT_FALSE(settings.choices.contains("KlxpageStampMarkFile"));
}

}  // namespace
}  // namespace mark_view_test

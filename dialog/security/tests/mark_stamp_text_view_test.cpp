// The first-generation text stamp view: who may edit, the font fit behind
// every edit, the flipped view's gestures, the card's picture, and the
// print action's PDF of a user text stamp under emulated OS versions.

#include "dialog/security/mark_stamp_text_view.h"

#include <cmath>
#include <filesystem>

#include "common/os_version.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/mark_files.h"
#include "dialog/security/mark_image_view.h"
#include "mark_view_fixture.h"
#include "pdf_files.h"
#include "platform/cf/url.h"
#include "test_support/run_command.h"

namespace mark_view_test {
namespace {

using dialog::model::PDEUtil;
using dialog::preview::PDEStampMarkInfo;
using dialog::security::MarkCursor;
using dialog::security::MarkPictureHolder;
using dialog::security::PDEMarkImageView;
using dialog::security::PDEMarkTextView;
using platform::gfx::Context;
using platform::gfx::Image;
using platform::gfx::Point;

// User text stamp 31 "HELLO" in Helvetica on a paper of 200 x 300 at
// (10, 20) of a 220 x 340 view; the preview paper is the sheet's width
// (scale 1).
class TextView : public ::testing::Test {
protected:
    // The paper, encoding and sheet size go into the model before createStampInfo builds the
    // marks, and setCurrentStampmarkNo("31") comes before the other current-mark setters because
    // they write to the mark selected at that moment.
    TextView()
    {
        // The members are already built when this body runs, so the staged tree exists and the
        // version is in place before any model or view code can ask for it.
        version("10.15.7");
        info = std::make_unique<PDEStampMarkInfo>("Model179", nullptr);
        info->setOverseasFlag(false);
        info->setPaperRect(paper);
        info->setEncoding(4);
        info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
        info->createStampInfo({"23", "31"}, nullptr, true);
        info->setCurrentStampmarkNo("31");
        info->setCurrentStampmarkforStampType("3");
        info->setCurrentStampmarkforStampName("Mine");
        info->setCurrentStampmarkforTextStamp("HELLO");
        info->setCurrentStampmarkforFontName("Helvetica");
        info->setCurrentStampmarkforFontSize("24");
        info->setCurrentStampmarkforAngle("0");
        info->setCurrentStampmarkforColor("6");
        info->setCurrentStampmarkforDensity("6");
        info->setCurrentStampmarkforStampRect(mark);
        info->setCurrentStampmarkforPaperRect(paper);
        settings.choices["KlxpageStampMarkNo"] = "31";
        settings.choices["KlxpageStampMarkSwitch"] = "1";
        // The scale is the sheet's width over this value, so 595 / 595 gives 1. A test that wants
        // another scale has to change this choice and then call setPaperRectScale.
        settings.choices["PaperViewWRect"] = "595";
        view.setUIManager(&settings, info.get());
        view.setPictureHolder(&holder);
    }
    // Drops the version read from this test's tree, so that the next test does not start with a
    // cached answer from it.
    ~TextView() override { kernova::resetOSVersionCache(); }

    // Both steps are needed: the first changes the version in the staged tree, the second makes
    // the code read it again instead of answering from its cache.
    void version(std::string_view v)
    {
        root.setOSVersion(v);
        kernova::resetOSVersionCache();
    }
    // Reads the rectangle from the model, not from the view, because the model is where the view's
    // gestures and fits leave their result.
    Rect stampRect() const { return info->getCurrentStampmarkforStampRect(); }
    // The model keeps the size as a string. A missing size reads as 0, while a string that is not
    // a number would make std::stof throw and fail the test.
    float fontSize() const { return std::stof(info->getCurrentStampmarkforFontSize().value_or("0")); }
    // Runs one draw and throws the recording away. The tests that press a corner or the rotation
    // knob call it first, so that the handles belong to the current rectangle.
    void drawn()
    {
        auto c = Context::createRecording();
        view.drawRect(*c);
    }
    // Creates the mark folder inside the staged tree but returns the path without the tree's
    // prefix, which is the form the view takes. The view appends ".pdf", so the file is later
    // found at root.path(base + ".pdf").
    std::string base(const char* name)
    {
        std::filesystem::create_directories(root.path(dialog::security::kMarkFileFolder));
        return std::string(dialog::security::kMarkFileFolder) + "/" + name;
    }

    // Declared first and therefore destroyed last, so the staged files outlive the model and the
    // view that read them.
    test_support::TempRoot root;  // the font alias table of the staged tree
    test_support::ScopedEnv user{"VORNA_CONSOLE_USER", "tester"};
    // Covers x 10 to 210 and y 20 to 320 in the view; the edges used in the tests below come from
    // these numbers.
    Rect paper = Rect::make(10, 20, 200, 300);
    // Covers x 60 to 140 and y 100 to 140, so its centre is (100, 120).
    Rect mark = Rect::make(60, 100, 80, 40);
    FakeSettings settings;
    std::unique_ptr<PDEStampMarkInfo> info;
    Holder holder;
    // The view is given plain pointers to settings, info and holder. As the last member it is
    // destroyed first, so those pointers stay valid for its whole life.
    PDEMarkTextView view{Rect::make(0, 0, 220, 340)};
};

// Runs the same press and drag on a name stamp (23) and on a user stamp (31). Selection, tracking
// and movement must all follow the kind of stamp, so each expectation compares with the same flag.
TEST_F(TextView, NameStampsAreShownButNotEdited)
{
    for (const char* number : {"23", "31"}) {
        SCOPED_TRACE(number);
        info->setCurrentStampmarkNo(number);
        // Placed again after the number changes, since the rectangle belongs to the selected stamp
        // and both passes must start from the same place.
        info->setCurrentStampmarkforStampRect(mark);
        const bool user = std::string(number) == "31";
        // (100, 120) is the middle of the mark, clear of its corners, so the press is a move and
        // not a resize.
        view.mouseDownSub({{100, 120}, false});
        EXPECT_EQ(view.isSelected(), user);
        EXPECT_EQ(view.isTracking(), user);
        view.mouseDragged({{110, 120}, false});
        view.mouseUp({{110, 120}, false});
        // The ten-point drag to the right must change the x of stamp 31 and leave that of stamp 23
        // as it was.
        EXPECT_EQ(stampRect().origin.x != mark.origin.x, user);
    }
}

// Shows where the search for a font size stops when the rectangle sets no limit: at 1599 for two
// characters and at 399 for five. The stored size is the one after the last measured probe, so the
// frame belongs to a size three points smaller, for example 396 for HELLO.
TEST_F(TextView, TheFitStepsBySizeOfTextAndEndsBelowTheLargestProbe)
{
    const struct {
        const char* text;
        float size;
    } cases[] = {{"AB", 1599}, {"HELLO", 399}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        info->setCurrentStampmarkforTextStamp(k.text);
        // Far larger than the text at any size tried, so the search ends at its own upper limit
        // and not because the text fills the rectangle.
        const Rect target = Rect::make(0, 0, 1e7, 1e7);
        const Rect fitted = view.getMarkRect(target);
        // An exact comparison is fine here, because these whole numbers have exact float values.
        EXPECT_EQ(fontSize(), k.size);
        EXPECT_EQ(settings.choices["KlxpageStampTextFontSize"], PDEUtil::strFloatToNS(k.size));
        // The frame of the last probe, three points below.
        Rect probe;
        // A result of 0 means the text could be measured. The assertion stops the test otherwise,
        // as probe would hold no frame to compare with.
        ASSERT_EQ(view.getFrameRect(&probe, k.size - 3), 0);
        EXPECT_NEAR(fitted.size.width, probe.size.width, 1e-3);
        // The fitted rectangle is centred in the target: what the text leaves of the width is
        // split evenly between left and right.
        EXPECT_NEAR(fitted.origin.x, (1e7 - probe.size.width) / 2, 1e-3);
    }
}

// Drags a corner to twice its distance from the centre and checks that font size, centre, frame
// and print keyword agree afterwards.
TEST_F(TextView, AResizeRefitsTheTextWhereTheRectangleWas)
{
    // Set through the view and not the model, so that the starting rectangle is already fitted to
    // the text and the later ratio compares two fitted sizes.
    view.setCurrentStampMarkRect(mark);
    const Rect before = stampRect();
    const float sizeBefore = fontSize();
    // The top-right corner on screen is the corner of least y.
    drawn();
    const Point corner{before.origin.x + before.size.width, before.origin.y};
    view.mouseDownSub({corner, false});
    // The crosshair proves that the press took hold of a corner. Without this check a missed
    // corner would turn the drag into a move and the failures below would be hard to read.
    ASSERT_EQ(view.cursor(), MarkCursor::Crosshair);
    const Point centre{before.origin.x + before.size.width / 2, before.origin.y + before.size.height / 2};
    // Puts the pointer at the centre plus twice the way to the corner. For a rectangle of 80 x 40
    // at (60, 100), with centre (100, 120) and corner (140, 100), that is (180, 80).
    view.mouseDragged({{centre.x + 2 * (corner.x - centre.x), centre.y + 2 * (corner.y - centre.y)}, false});
    // The release point lies far from the last drag point on purpose: the mark keeps what the drag
    // gave it, and the release does not resize it again.
    view.mouseUp({{0, 0}, false});
    const Rect after = stampRect();
    // Twice the size, the text fitted to the rectangle and centred where it was.
    EXPECT_NEAR(fontSize() / sizeBefore, 2, 0.1);
    EXPECT_NEAR(after.origin.x + after.size.width / 2, centre.x, 0.5);
    EXPECT_NEAR(after.origin.y + after.size.height / 2, centre.y, 0.5);
    Rect frame;
    // Measures the text at the stored size, which lets the next check prove that rectangle and
    // font size were stored as a matching pair.
    ASSERT_EQ(view.getFrameRect(&frame, fontSize()), 0);
    EXPECT_NEAR(after.size.width, frame.size.width, 1e-3);
    EXPECT_EQ(settings.choices["KlxpageStampTextFontSize"], PDEUtil::strFloatToNS(fontSize()));
}

// Checks that the distance the pointer travels beyond the edge is not saved up. Each drag counts
// from the previous pointer position, even when the mark could not follow it.
TEST_F(TextView, AMoveHeldAtAnEdgeComesBackAsSoonAsThePointerTurns)
{
    view.setCurrentStampMarkRect(mark);
    const Rect r = stampRect();
    // Grabbing the mark at its centre makes the pointer's position and the mark's centre the same
    // point at the start, which keeps the expected numbers simple.
    const Point start{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    view.mouseDownSub({start, false});
    ASSERT_EQ(view.cursor(), MarkCursor::ClosedHand);
    view.mouseDragged({{start.x + 500, start.y}, false});
    // 210 is the right edge of the paper (10 + 200). The mark is held when its centre reaches the
    // edge, so half of it may stand outside.
    EXPECT_NEAR(stampRect().origin.x, 210 - r.size.width / 2, 0.01);
    // Back by ten points: the mark follows at once, not after 500 - (edge distance).
    view.mouseDragged({{start.x + 490, start.y + 5}, false});
    // The pointer went from 500 to 490, a step of -10, so the centre goes from 210 to 200 although
    // the pointer itself is still far off the paper.
    EXPECT_NEAR(stampRect().origin.x, 200 - r.size.width / 2, 0.01);
    // Downward on screen is downward in the flipped view.
    EXPECT_NEAR(stampRect().origin.y, r.origin.y + 5, 0.01);
}

// The angle is measured from straight up, positive clockwise on screen: right of the centre is 90,
// left is -90, and straight below is 180 and not -180.
TEST_F(TextView, TurningBelowTheCentreGivesOneHundredEightyAsInThePictureView)
{
    view.setCurrentStampMarkRect(mark);
    // (215, 5) lies off the paper, whose right edge is x 210 and whose top is y 20. This press
    // comes before the draw, after which the rotation knob is expected in its place.
    view.mouseDownSub({{215, 5}, false});
    drawn();
    const Rect r = stampRect();
    const Point c{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    // The knob runs on the circle through the mark's corners, so the radius is half the diagonal.
    const double radius = std::hypot(r.size.width / 2, r.size.height / 2);
    // The knob sits above the centre on screen: at less y in the flipped view.
    EXPECT_NEAR(view.circleKnobRect().origin.y, c.y - radius - 4, 1e-3);
    const struct {
        Point to;
        const char* angle;
    } cases[] = {{{c.x, c.y + 50}, "180"}, {{c.x + 50, c.y}, "90"}, {{c.x - 50, c.y}, "-90"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.angle);
        // The knob is pressed at its place for angle 0, so every case has to go back to that angle
        // before it draws and presses.
        info->setCurrentStampmarkforAngle("0");
        view.mouseDownSub({{215, 5}, false});
        drawn();
        view.mouseDownSub({{c.x, c.y - radius}, false});
        // Proves that the press hit the rotation knob; a miss would leave the angle at 0 and blame
        // the wrong step.
        ASSERT_EQ(view.cursor(), MarkCursor::PointingHand);
        view.mouseDragged({k.to, false});
        view.mouseUp({k.to, false});
        EXPECT_EQ(info->getCurrentStampmarkforAngle(), k.angle);
    }
}

// A font that cannot be found makes the fit fail. The failure must come back as an empty rectangle
// and must not reach the model or the print settings.
TEST_F(TextView, ATextThatCannotBeLaidOutKeepsItsRectangle)
{
    info->setCurrentStampmarkforFontName("NoSuchFontAnywhere");
    EXPECT_EQ(view.getMarkRect(mark), Rect{});
    // This differs from the stored mark in all four numbers, so a rectangle stored in spite of the
    // failed fit would show.
    view.setCurrentStampMarkRect(Rect::make(20, 30, 100, 50));
    EXPECT_EQ(stampRect(), mark);
    EXPECT_FALSE(settings.choices.contains("KlxpageStampTextFontSize"));
}

// update paints the text into the picture holder for a text stamp. For another kind of mark it
// hides the view and must not replace what the holder already shows.
TEST_F(TextView, TheCardShowsTheUsersTextAndLeavesOtherMarksAlone)
{
    view.update();
    EXPECT_FALSE(view.isHidden());
    ASSERT_NE(holder.stamp, nullptr);
    // The picture has the width of the view (220), not that of the paper (200).
    EXPECT_EQ(holder.stamp->width(), 220);
    // Some red was drawn (colour code 6).
    const auto& px = holder.stamp->rgba();
    bool red = false;
    // Walks over four bytes per pixel and wants one strongly red, nearly opaque pixel. The bound
    // on i + 3 keeps the alpha read inside the buffer.
    for (size_t i = 0; i + 3 < px.size(); i += 4) {
        red = red || (px[i] > 200 && px[i + 1] < 60 && px[i + 3] > 200);
    }
    EXPECT_TRUE(red);
    // A picture mark: hidden here, the card's picture untouched.
    const auto kept = holder.stamp;
    info->setCurrentStampmarkforStampType("5");
    view.update();
    EXPECT_TRUE(view.isHidden());
    // Compares the picture objects and not their pixels, so even an identical repaint would count
    // as a change.
    EXPECT_EQ(holder.stamp, kept);
}

// Prints the same turned stamp under two old versions. Both must give a square page and the same
// keywords, but 10.6.8 keeps the text as text while 10.5.8 puts an image of it on the page.
TEST_F(TextView, BeforeTenSevenTheTextBecomesASquarePageOffTheOrigin)
{
    settings.choices["PaperViewWRect"] = "200";
    // The scale was taken from the old choice in the constructor, so it has to be computed again:
    // 595 / 200 = 2.975.
    view.setPaperRectScale();
    for (const char* os : {"10.6.8", "10.5.8"}) {
        SCOPED_TRACE(os);
        version(os);
        // A successful print turns the mark's type into "7" and its angle into "0", so the second
        // pass needs both restored to start like the first.
        info->setCurrentStampmarkforStampType("3");
        info->setCurrentStampmarkforAngle("30");
        info->setCurrentStampmarkforStampRect(mark);
        settings.choices.erase("KlxpageStampMarkFile");
        // Each version gets a name of its own, because a name that already has a file is refused.
        const std::string b = base(std::string(os) == "10.6.8" ? "Six123" : "Fiv123");
        ASSERT_TRUE(view.makeUserTextStampMarkPDFFile(b));
        const auto file = root.path(b + ".pdf");
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(file, &report)) << report;
        auto json = test_support::runCommand({"qpdf", "--json", "--json-key=qpdf", file.string()}).out;
        // With the white space gone, the search for "/Subtype":"/Image" does not depend on how
        // qpdf lays out its JSON. The cast matters because std::isspace is undefined for negative
        // char values.
        std::erase_if(json, [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
        // Text on 10.6, one picture of it before.
        EXPECT_EQ(json.find("/Font") != std::string::npos, std::string(os) == "10.6.8");
        // The square's side: the diagonal of the mark grown by the underline
        // allowance (1) and 1.1, in page points of the sheet less its margins.
        const double s = (842 - 2 * 14.4) / 300;
        // The sides 80 and 40 each grow by 2 x 2.1 to 84.2 and 44.2. Their diagonal is about 95.1,
        // which makes a side of about 257.8 page points. A square of that side holds the mark at
        // any angle, so the 30 degrees do not enter the sum.
        const double side = std::hypot(80 + 2 * 2.1, 40 + 2 * 2.1) * s;
        const std::optional<pdf_files::Box> box = pdf_files::firstMediaBox(file);
        ASSERT_TRUE(box);
        EXPECT_NEAR(box->width, side, 1e-3);
        EXPECT_NEAR(box->height, side, 1e-3);
        EXPECT_NEAR(std::stod(settings.choices["KlxpageStampSizeWidth"]), side, 1e-3);
        EXPECT_NEAR(std::stod(settings.choices["KlxpageStampSizeHeight"]), side, 1e-3);
        // The keyword and the model both drop the angle together with the change to type "7", so
        // that the finished page is not turned again.
        EXPECT_EQ(settings.choices["KlxpageStampRotateAngle"], "0");
        EXPECT_EQ(settings.choices["KlxpageStampType"], "7");
        EXPECT_EQ(info->getCurrentStampmarkforStampType(), "7");
        EXPECT_EQ(info->getCurrentStampmarkforAngle(), "0");
        EXPECT_EQ(settings.choices["KlxpageStampMarkFile"], platform::cf::fileURLFromPath(file.string()));
        EXPECT_EQ(info->getCurrentStampmarkforFileName(), platform::cf::fileURLFromPath(file.string()));
        // Written in page points, the preview keeps its own scale (a refused
        // print leaves the dialog open).
        EXPECT_FLOAT_EQ(view.scale(), 595.0F / 200);
        EXPECT_EQ(json.find("\"/Subtype\":\"/Image\"") != std::string::npos, std::string(os) == "10.5.8");
    }
}

// Runs under the constructor's 10.15.7, where no base name is needed: the view picks a file in the
// cached mark folder itself. The four text rectangle keywords are written as well.
TEST_F(TextView, FromTenSevenThePlacementKeywordsComeFirstThenAFileOfOurOwn)
{
    ASSERT_TRUE(view.makeUserTextStampMarkPDFFile(std::nullopt));
    for (const char* keyword : {"KlxpageStampUserTextRectX", "KlxpageStampUserTextRectY", "KlxpageStampUserTextRectW",
                                "KlxpageStampUserTextRectH"}) {
        EXPECT_TRUE(settings.choices.contains(keyword)) << keyword;
    }
    const auto path = platform::cf::pathFromFileURL(settings.choices["KlxpageStampMarkFile"]);
    ASSERT_TRUE(path);
    // Checks the folder alone, since the file's name is the view's own choice.
    EXPECT_EQ(std::filesystem::path(*path).parent_path(), root.path(dialog::security::kCachedMarkFileFolder));
    EXPECT_TRUE(pdf_files::qpdfCheck(*path));
    EXPECT_EQ(settings.choices["KlxpageStampType"], "7");
}

// The variants ending in 2 write the placement keywords and stop there. No file is made, so type
// and angle must stay as they are for the mark to remain an editable text.
TEST_F(TextView, TheKeywordWritersOnTheirOwnWriteNoFileAndKeepTheMarksKind)
{
    info->setCurrentStampmarkforAngle("30");
    view.makeUserTextStampMarkPDFFile2();
    for (const char* keyword : {"KlxpageStampOriginX", "KlxpageStampOriginY", "KlxpageStampSizeWidth",
                                "KlxpageStampSizeHeight", "KlxpageStampUserTextRectW", "KlxpageStampUserTextRectH"}) {
        EXPECT_TRUE(settings.choices.contains(keyword)) << keyword;
    }
    EXPECT_FALSE(settings.choices.contains("KlxpageStampMarkFile"));
    EXPECT_FALSE(settings.choices.contains("KlxpageStampType"));
    EXPECT_EQ(info->getCurrentStampmarkforAngle(), "30");
    EXPECT_EQ(info->getCurrentStampmarkforStampType(), "3");
    // Not even the folder may appear, which also catches a file that was made and then removed.
    EXPECT_FALSE(std::filesystem::exists(root.path(dialog::security::kCachedMarkFileFolder)));
    // The picture view's names the stamp's own file.
    PDEMarkImageView image(Rect::make(0, 0, 220, 340));
    image.setUIManager(&settings, info.get());
    info->setCurrentStampmarkforFileName("file://localhost/Users/tester/Pictures/mine.png");
    image.makeUserImageStampMarkPDFFile2();
    EXPECT_EQ(settings.choices["KlxpageStampMarkFile"], "file://localhost/Users/tester/Pictures/mine.png");
}

// Tries three bases that must fail on 10.6.8: one whose file exists, one outside the mark folders,
// and none at all. A refusal must leave both the keyword and the mark's type alone.
TEST_F(TextView, AFileThatCannotBeMadeNamesNothing)
{
    version("10.6.8");
    const std::string b = base("Tkn456");
    // This first call has to succeed, because it creates the file that makes the second call with
    // the same base fail.
    ASSERT_TRUE(view.makeUserTextStampMarkPDFFile(b));
    // The successful call named its file and set the type to "7"; both traces are removed here so
    // that whatever is found at the end comes from the refused calls.
    settings.choices.clear();
    info->setCurrentStampmarkforStampType("3");
    // The name is taken now; a base outside the mark folders is refused too.
    EXPECT_FALSE(view.makeUserTextStampMarkPDFFile(b));
    EXPECT_FALSE(view.makeUserTextStampMarkPDFFile("/etc/passwd"));
    EXPECT_FALSE(view.makeUserTextStampMarkPDFFile(std::nullopt));
    EXPECT_FALSE(settings.choices.contains("KlxpageStampMarkFile"));
    EXPECT_EQ(info->getCurrentStampmarkforStampType(), "3");
}

// Neither view was given settings or a model. Every entry point has to return quietly, with empty
// rectangles and no tracking.
TEST(StampViewsWithoutModels, DrawNothingAndStoreNothing)
{
    dialog::security::PDEMarkImageView image(Rect::make(0, 0, 100, 100));
    PDEMarkTextView text(Rect::make(0, 0, 100, 100));
    auto c = Context::createRecording();
    // The casts give both pointers the common base type, which the braced list needs for its
    // element type to be deduced.
    for (dialog::security::StampMarkView* view : {static_cast<dialog::security::StampMarkView*>(&image),
                                                  static_cast<dialog::security::StampMarkView*>(&text)}) {
        view->mouseDownSub({{50, 50}, false});
        view->mouseDragged({{60, 60}, false});
        view->mouseUp({{60, 60}, false});
        EXPECT_FALSE(view->isTracking());
        EXPECT_EQ(view->getDrawRect(), Rect{});
        EXPECT_EQ(view->getMarkDefRect(), Rect{});
        view->setCurrentStampMarkRect(Rect::make(1, 2, 3, 4));
        view->resetAllStampMarkRect();
        view->drawResizeFrameAndKnob(*c);
        view->drawAngleFrameAndKnob(*c);
    }
    image.drawRect(*c);
    image.update();
    image.checkPaperSizeCode();
    EXPECT_EQ(image.drawStampMark(*c, PDEMarkImageView::kCard), 0);
    // With no model there is nothing to print, and that counts as success; a false here would mean
    // a refused file. The text view follows the same rule below.
    EXPECT_TRUE(image.makeUserImageStampMarkPDFFile("/tmp/VORNALaser/Stampmarks/x"));
    text.drawRect(*c);
    text.update();
    // Unlike the picture view, which returns 0 here, the text view reports an error when it has no
    // text to draw.
    EXPECT_NE(text.drawStampMark(*c, PDEMarkTextView::kCard), 0);
    EXPECT_EQ(text.getMarkRect(Rect::make(0, 0, 10, 10)), Rect{});
    EXPECT_TRUE(text.makeUserTextStampMarkPDFFile("/tmp/VORNALaser/Stampmarks/x"));
    // Only the gray of the views was drawn.
    EXPECT_EQ(c->recordedCalls()->size(), 2U);
}

}  // namespace
}  // namespace mark_view_test

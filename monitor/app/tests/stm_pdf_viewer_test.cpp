// The guide viewer on the recording views over a small generated PDF, with
// a drawer that marks each page's lower-left corner and keeps the pages
// asked for.

#include "monitor/app/stm_pdf_viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/pdf_page_drawer.h"
#include "test_support/recording_views.h"
#include "test_support/temp_root.h"

namespace {

using statora::STM_PDFViewer;
using statora::STM_PDFViewerArguments;

// Opens a generated three-page PDF in the viewer, drives it through recorded views and checks what
// it draws, logs and reports. The fixture installs markCorner as the page drawer, resets the two
// globals below and writes the manual before each test. The drawer is a plain function pointer
// without access to the fixture, so it shares state with the tests through these globals: it notes
// each page in pagesDrawn and refuses the page named by failingPage. Tests then call open() and
// show(), choose menu items or close the window, and read the view log and the closed_ count.
std::vector<int> pagesDrawn;
// Page numbers start at 1, so 0 makes no page fail.
int failingPage = 0;

// A 10-point black square at the page's own origin.
int markCorner(platform::gfx::Context& ctx, const std::string&, int page, bool (*)(void*), void*)
{
    // The page is noted before the failure check, so a refused attempt is listed too.
    pagesDrawn.push_back(page);
    if (page == failingPage) {
        return platform::gfx::kPDFPageNotOpened;
    }
    ctx.setFillColor({0, 0, 0, 1});
    ctx.fillRect(platform::gfx::Rect::make(0, 0, 10, 10));
    return platform::gfx::kPDFPageDrawn;
}

// Three pages: a portrait page, a landscape page whose media box does not
// start at 0, and one more portrait page.
void writeManual(const std::filesystem::path& path)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The MediaBox here is inherited by objects 3 and 5, which have none of their own: both are
    // 200 by 300 points.
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 200 300] >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R >>");
    // From (-10, -20) to (290, 180) this page is 300 points wide and 200 high, the box that the
    // drawing test passes as origin and size.
    b.object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [-10 -20 290 180] >>");
    b.object(5, "<< /Type /Page /Parent 2 0 R >>");
    b.write(path);
}

class PDFViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::gfx::setPDFPageDrawer(&markCorner);
        pagesDrawn.clear();
        failingPage = 0;
        writeManual(manual_);
    }
    // The drawer is set through a free function and not held by the fixture, so it is taken out
    // again before another test can meet it.
    void TearDown() override { platform::gfx::setPDFPageDrawer(nullptr); }

    // An empty path stands for the generated manual. The callback captures this fixture, so a
    // viewer must not outlive it.
    std::unique_ptr<STM_PDFViewer> open(int32_t page, const std::string& path = {})
    {
        STM_PDFViewerArguments arguments{.path = path.empty() ? manual_.string() : path,
                                         .modelName = "Printer 197",
                                         .title = "Clearing paper jams",
                                         .page = page};
        return std::make_unique<STM_PDFViewer>(views_, strings_, arguments, [this] { ++closed_; });
    }
    // The lines of the page picture and the page number logged since the
    // last call.
    std::vector<std::string> pageLines()
    {
        std::vector<std::string> kept;
        for (const std::string& line : views_.takeLines()) {
            if (line.starts_with("image page: image") || line.starts_with("label pageNumber: text") || line == "beep") {
                // Cuts the line at " #" so that expectations don't depend on what follows; without
                // that mark find() gives npos and the whole line is kept.
                kept.push_back(line.substr(0, line.find(" #")));
            }
        }
        return kept;
    }

    test_support::TempRoot root_;
    // Built from root_, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    std::filesystem::path manual_ = root_.dir() / "manual.pdf";
    test_support::RecordingViews views_;
    platform::locale::LocalizedStrings strings_;
    int closed_ = 0;
};

TEST(PDFViewerArgumentsTest, FourArgumentsAndThePageAsDecimalText)
{
    // Text that is not wholly a positive number fitting int32_t falls back to page 1: "2x" has a
    // trailing letter, "99999999999" is too large, and 0 and -2 lie below the first page.
    const struct {
        const char* page;
        int32_t expected;
    } cases[] = {{"3", 3}, {"1", 1}, {"0", 1}, {"-2", 1}, {"x", 1}, {"2x", 1}, {"", 1}, {"99999999999", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const char* argv[] = {"VORNAPDFViewer", "/g/manual.pdf", "Printer 197", "Jams", c.page};
        const auto arguments = statora::stm_viewerArguments(5, argv);
        ASSERT_TRUE(arguments);
        EXPECT_EQ(arguments->path, "/g/manual.pdf");
        EXPECT_EQ(arguments->modelName, "Printer 197");
        EXPECT_EQ(arguments->title, "Jams");
        EXPECT_EQ(arguments->page, c.expected);
    }
    // The count must be exactly 5, the program name plus four arguments. A count of 4 leaves out
    // the page and 6 takes in "extra"; both give no arguments at all.
    const char* argv[] = {"VORNAPDFViewer", "a", "b", "c", "1", "extra"};
    EXPECT_FALSE(statora::stm_viewerArguments(4, argv));
    EXPECT_FALSE(statora::stm_viewerArguments(6, argv));
}

TEST_F(PDFViewerTest, APageIsDrawnOnWhiteOverItsOwnBox)
{
    // A box of 300 by 200 points at scale 2.0 gives a picture of 600 by 400 pixels.
    const auto picture =
        statora::stm_renderPDFPage(manual_.string(), 2, platform::gfx::Rect::make(-10, -20, 300, 200), 2.0);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 600);
    ASSERT_EQ(picture->height(), 400);
    const auto pixel = [&](int x, int y) {
        // Pixels are four bytes each in rows of 600, so pixel (x, y) starts at byte (y * 600 + x)
        // * 4.
        const uint8_t* p = picture->rgba().data() + (static_cast<size_t>(y) * 600 + x) * 4;
        return std::vector<uint8_t>(p, p + 4);
    };
    const std::vector<uint8_t> black{0, 0, 0, 255};
    const std::vector<uint8_t> white{255, 255, 255, 255};
    // The page's origin is 10 points in and 20 points up from the box's
    // lower-left corner; rows run top down.
    EXPECT_EQ(pixel(25, 400 - 45), black);
    // At scale 2 the 10-point square covers columns 20 to 40 and 40 to 60 pixels up from the
    // bottom. Column 15 lies left of it, and 35 pixels up lies below it.
    EXPECT_EQ(pixel(15, 400 - 45), white);
    EXPECT_EQ(pixel(25, 400 - 35), white);
    EXPECT_EQ(pixel(599, 0), white);
    EXPECT_EQ(pagesDrawn, (std::vector<int>{2}));

    // Empty, oversized and undrawable pages give no picture.
    EXPECT_EQ(statora::stm_renderPDFPage(manual_.string(), 1, platform::gfx::Rect::make(0, 0, 0, 300), 1.0), nullptr);
    EXPECT_EQ(statora::stm_renderPDFPage(manual_.string(), 1, platform::gfx::Rect::make(0, 0, 1e6, 300), 1.0), nullptr);
    failingPage = 1;
    EXPECT_EQ(statora::stm_renderPDFPage(manual_.string(), 1, platform::gfx::Rect::make(0, 0, 200, 300), 1.0), nullptr);
}

TEST_F(PDFViewerTest, TheWindowShowsTheAskedPageUnderTheTitle)
{
    auto viewer = open(2);
    ASSERT_TRUE(viewer->show());
    // The log is copied before pageLines() takes the lines out of the views.
    const std::string log = views_.text();
    EXPECT_NE(log.find("window viewer: title Clearing paper jams\n"), std::string::npos) << log;
    EXPECT_NE(log.find("window viewer: show\n"), std::string::npos) << log;
    // Page 2 is 300 by 200 points, so a picture of 450 by 300 means the window draws at 1.5 pixels
    // a point.
    EXPECT_EQ(pageLines(),
              (std::vector<std::string>{"image page: image <450x300", "label pageNumber: text Page 2 of 3"}));
    EXPECT_EQ(viewer->page(), 2);
    EXPECT_EQ(viewer->pageCount(), 3);
    EXPECT_EQ(closed_, 0);

    // A page past the last shows the last.
    auto pastTheEnd = open(9);
    ASSERT_TRUE(pastTheEnd->show());
    EXPECT_EQ(pastTheEnd->page(), 3);
}

TEST_F(PDFViewerTest, PageKeysMoveThroughThePagesAndBeepAtTheEnds)
{
    auto viewer = open(1);
    ASSERT_TRUE(viewer->show());
    // Drops the lines logged by show(), so the first row counts just its own.
    views_.clear();
    // The rows run in order on one viewer, each starting from the page the row before it left.
    // "first" moves from page 3 to 1 without a beep, and the same key again beeps because nothing
    // is left to move.
    const struct {
        const char* key;
        int32_t page;
        bool beeps;
    } cases[] = {{"previous", 1, true}, {"next", 2, false}, {"next", 3, false}, {"next", 3, true},
                 {"first", 1, false},   {"first", 1, true}, {"last", 3, false}, {"previous", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        views_.chooseMenu("menus", c.key);
        EXPECT_EQ(viewer->page(), c.page);
        const std::vector<std::string> lines = pageLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "beep"), c.beeps ? 1 : 0);
        // A move logs two lines, the new picture and the page number; a refused move logs the beep
        // alone and redraws nothing.
        EXPECT_EQ(lines.size(), c.beeps ? 1U : 2U);
    }
    // A page the drawer fails on keeps the page shown.
    failingPage = 1;
    // The last row left the viewer on page 2. The failed draw of page 1 must change neither the
    // page number nor the picture.
    views_.chooseMenu("menus", "first");
    EXPECT_EQ(viewer->page(), 2);
    EXPECT_EQ(pageLines(), (std::vector<std::string>{"beep"}));
}

TEST_F(PDFViewerTest, ClosingTheWindowEndsTheViewer)
{
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu);
        // The counter belongs to the fixture and would otherwise carry the first round's close
        // into the second.
        closed_ = 0;
        auto viewer = open(1);
        ASSERT_TRUE(viewer->show());
        if (byMenu) {
            views_.chooseMenu("menus", "close");
        } else {
            views_.close("viewer");
        }
        // Exactly one callback is expected, whether the close comes from the window or from the
        // menu.
        EXPECT_EQ(closed_, 1);
        EXPECT_FALSE(views_.find<platform::ui::Window>("viewer")->isVisible());
    }
}

TEST_F(PDFViewerTest, AFileWithoutPagesOrWithoutADrawerAlertsAndEnds)
{
    root_.writeFile("/notes.pdf", "not a PDF");
    // The first two rows fail on the file itself. The third has a good file but no drawer, so it
    // fails later, at the page, and gets the other alert.
    const struct {
        std::string path;
        bool drawer;
        const char* alert;
    } cases[] = {{(root_.dir() / "notes.pdf").string(), true, "The manual cannot be opened."},
                 {(root_.dir() / "missing.pdf").string(), true, "The manual cannot be opened."},
                 {manual_.string(), false, "The manual's page cannot be shown."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::gfx::setPDFPageDrawer(c.drawer ? &markCorner : nullptr);
        closed_ = 0;
        views_.clear();
        // The answer has to be in place before show(), which raises the alert.
        views_.answerAlert("failed", 0);
        auto viewer = open(1, c.path);
        // A failed show() returns false and also runs the close callback once, without the window
        // having been shown.
        EXPECT_FALSE(viewer->show());
        EXPECT_EQ(closed_, 1);
        const std::string log = views_.text();
        EXPECT_NE(log.find(c.alert), std::string::npos) << log;
        EXPECT_EQ(log.find("window viewer: show"), std::string::npos) << log;
    }
}

}  // namespace

// The page loop over a recording device: sides in the page controller's
// order, the cancel check once per side, the pre-scan's early end, pages
// the tree lacks, and the drawing box of each rotation.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/drawing_box.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "page_tree_fixtures.h"
#include "pdf_files.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace {

using test_support::RecordingOutputDev;

class PageLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        job_ = filter::job::testing::makeOfflineJob();
        globalVPParams = job_.get();
        const auto path = root_.dir() / "five.pdf";
        page_tree_fixtures::flat(5).write(path);
        name_ = std::make_unique<GString>(path.c_str());
        doc_ = std::make_unique<PDFReference>(name_.get(), nullptr, nullptr, nullptr);
        ASSERT_TRUE(doc_->isOk());
    }
    void TearDown() override { globalVPParams = nullptr; }

    // The page loop's own calls: the page starts and ends, without what
    // the interpreter drew in between.
    static std::string sides(const RecordingOutputDev& dev)
    {
        std::string out;
        for (const std::string& l : dev.lines()) {
            if (l.rfind("startPage ", 0) == 0 || l.rfind("endPage ", 0) == 0 || l == "writePreCommands") {
                out += l + "\n";
            }
        }
        return out;
    }

    // The pages the device started, in order.
    static std::string started(const RecordingOutputDev& dev)
    {
        std::string out;
        for (const std::string& l : dev.lines()) {
            if (l.rfind("startPage ", 0) == 0) {
                out += l.substr(10, l.find(' ', 10) - 10) + " ";
            }
        }
        return out;
    }

    test_support::TempRoot root_;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<GString> name_;
    std::unique_ptr<PDFReference> doc_;
};

TEST_F(PageLoop, EachSideIsStartedAndEndedInPageOrder)
{
    RecordingOutputDev dev;
    doc_->ProcessingPages(&dev, 1, 5, 600, 0);
    EXPECT_EQ(sides(dev), "writePreCommands\n"
                          "startPage 1 state\nendPage state\nstartPage 2 state\nendPage state\n"
                          "startPage 3 state\nendPage state\nstartPage 4 state\nendPage state\n"
                          "startPage 5 state\nendPage state\n");
    EXPECT_EQ(dev.getPageController(), nullptr);
}

TEST_F(PageLoop, APageIsInterpretedBetweenItsStartAndEnd)
{
    RecordingOutputDev dev;
    doc_->ProcessingPages(&dev, 2, 2, 600, 0);
    // Page 2 ("q 0 0 1 rg 72 72 12 20 re f Q" and a line of text) within
    // the page loop's own save and restore: 12 x 20 points become 100 x
    // 166.7 dots at 600 dpi, placed by the layout, and the text goes whole
    // to the device at its position.
    EXPECT_EQ(dev.text(), "writePreCommands\n"
                          "startPage 2 state\n"
                          "updateLineDash [] 0\nupdateFlatness 1\nupdateLineJoin 0\nupdateLineCap 0\n"
                          "updateMiterLimit 10\nupdateLineWidth 1\n"
                          "updateFillColor [DeviceGray 0 rgb 0 0 0]\nupdateStrokeColor [DeviceGray 0 rgb 0 0 0]\n"
                          "updateFillOpacity 1\nupdateStrokeOpacity 1\nupdateBlendMode 0\n"
                          "saveState\nsaveState\n"
                          "updateFillColor [DeviceRGB 0 0 1 rgb 0 0 1]\n"
                          "fill [DeviceRGB 0 0 1 rgb 0 0 1] M 540 660 L 640 660 L 640 826.7 L 540 826.7 L 540 660 h\n"
                          "restoreState\n"
                          "updateTextMat [1 0 0 1 0 0]\nupdateTextPos at -60 60\nupdateTextPos at 540 6060\n"
                          "updateFont F1 12\ndrawString <70616765> F1 12 mode 0 at 540 6060\n"
                          "restoreState\n"
                          "endPage state\n");
}

TEST_F(PageLoop, ReverseOrderAndRangeComeFromTheController)
{
    job_->userParams().record().printCommon.reverseMode = 1;
    RecordingOutputDev dev;
    doc_->ProcessingPages(&dev, 2, 4, 600, 0);
    EXPECT_EQ(started(dev), "4 3 2 ");
}

// A content stream past the job's memory budget ends the job with one
// "ERROR:" line naming the page: the page starts and ends with nothing
// drawn, and the bytes come back.
TEST_F(PageLoop, AContentStreamPastTheJobsMemoryEndsTheJob)
{
    job_->memory().setBudget(8);
    RecordingOutputDev dev;
    testing::internal::CaptureStderr();
    doc_->ProcessingPages(&dev, 2, 2, 600, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("DEBUG: a stream's encoded data of "), 0u) << err;
    EXPECT_NE(err.find("\nERROR: Page 2 cannot be printed: a stream's decoding buffers pass the memory budget; the job "
                       "is stopped\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_TRUE(job_->isJobFailed());
    EXPECT_EQ(dev.text().find("fill"), std::string::npos);
    EXPECT_EQ(sides(dev), "writePreCommands\nstartPage 2 state\nendPage state\n");
    EXPECT_EQ(job_->memory().held(), 0u);
}

// An inline image whose data inflate past the job's memory ends the job on
// its page: what came before it is drawn, nothing after it.
TEST_F(PageLoop, AnInlineImagePastTheJobsMemoryEndsTheJob)
{
    pdf_files::PdfBuilder b =
        pdf_files::onePage("q 10 0 0 10 0 0 cm BI /W 100 /H 100 /CS /G /BPC 8 /F /Fl ID " +
                           pdf_files::deflate(std::string(10000, '\0')) + " EI Q 0 0 1 rg 0 0 5 5 re f");
    const auto path = root_.dir() / "inline.pdf";
    b.write(path);
    GString name(path.c_str());
    auto doc = std::make_unique<PDFReference>(&name, nullptr, nullptr, nullptr);
    ASSERT_TRUE(doc->isOk());
    // The content stream's first piece fits, the image's data do not.
    job_->memory().setBudget(8000);
    RecordingOutputDev dev;
    testing::internal::CaptureStderr();
    doc->ProcessingPages(&dev, 1, 1, 600, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("DEBUG: more inline image data of "), 0u) << err;
    EXPECT_NE(err.find("\nERROR: Page 1 cannot be printed: an inline image's decoded data pass the memory budget; the "
                       "job is stopped\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_EQ(dev.text().find("drawImage"), std::string::npos) << dev.text();
    EXPECT_EQ(dev.text().find("fill [DeviceRGB 0 0 1"), std::string::npos) << dev.text();
    // The content stream's bytes stay held while the document keeps them.
    doc.reset();
    EXPECT_EQ(job_->memory().held(), 0u);
}

// Cancels the job when a given page starts, as SIGTERM would.
class CancellingDev : public RecordingOutputDev {
public:
    explicit CancellingDev(int32_t at) : at_(at) {}
    void startPage(int n, GfxState* s) override
    {
        RecordingOutputDev::startPage(n, s);
        if (n == at_) {
            globalVPParams->setCancelJob();
        }
    }

private:
    int32_t at_;
};

TEST_F(PageLoop, ACancelDuringAPageEndsTheLoopAfterThatSide)
{
    CancellingDev dev(3);
    doc_->ProcessingPages(&dev, 1, 5, 600, 0);
    EXPECT_EQ(started(dev), "1 2 3 ");
    // The interpreter stops after the operator in hand (the page's q), so
    // page 3 draws nothing, and its states are still given back.
    const std::string log = dev.text();
    const std::string page3 = log.substr(log.find("startPage 3"));
    EXPECT_EQ(page3.find("fill"), std::string::npos) << page3;
    EXPECT_EQ(dev.count("saveState"), dev.count("restoreState"));
    EXPECT_EQ(dev.lines().back(), "endPage state");
}

// A pre-scan that has learnt all it needs after its first page.
class FinishingTwoPass : public filter::job::TwoPass {
public:
    FinishingTwoPass() : TwoPass(1, 5) {}
    int32_t getTwoPassStatus() override { return pages_ > 0 ? filter::job::kTwoPassStatusDone : 0; }
    void setTwoPassBlankPage(int32_t) override { ++pages_; }

private:
    int pages_ = 0;
};

TEST_F(PageLoop, APreScanThatIsDoneEndsThePass)
{
    FinishingTwoPass twoPass;
    RecordingOutputDev dev(&twoPass);
    doc_->ProcessingPages(&dev, 1, 5, 600, 0);
    EXPECT_EQ(started(dev), "1 ");
}

TEST_F(PageLoop, APageTheTreeLacksIsSkipped)
{
    RecordingOutputDev dev;
    EXPECT_EQ(doc_->ProcessingPage(&dev, 6, 600, 0), 0);
    EXPECT_EQ(doc_->ProcessingPage(&dev, 70000, 600, 0), 0);
    EXPECT_EQ(dev.calls(), 0u);
    doc_->ProcessingPages(&dev, 1, 7, 600, 0);
    EXPECT_EQ(started(dev), "1 2 3 4 5 ");
}

TEST(DrawingBox, RotationsAreBroughtIntoRangeByOneStep)
{
    for (const auto& [in, out] : {std::pair<int64_t, int32_t>{450, 90}, {-90, 270}, {720, 360}, {0, 0}, {359, 359}}) {
        SCOPED_TRACE(in);
        EXPECT_EQ(normalizedRotation(in), out);
    }
}

TEST(DrawingBox, EachRotationAndOrientationPlacesTheLayoutPart)
{
    const PDFRectangle b{10, 20, 610, 820};
    // 300 dpi: s = 0.24; x = 100, y = 200, w = 1000, h = 2000 dots.
    struct Case {
        int32_t rotate;
        bool upsideDown;
        PDFRectangle want;
    };
    for (const Case& c : {
             Case{90, false, {610 - 528, 20 + 24, 610 - 48, 20 + 264}},
             Case{90, true, {10 + 48, 20 + 24, 10 + 528, 20 + 264}},
             Case{180, false, {610 - 264, 820 - 528, 610 - 24, 820 - 48}},
             Case{180, true, {610 - 264, 20 + 48, 610 - 24, 20 + 528}},
             Case{270, false, {10 + 48, 820 - 264, 10 + 528, 820 - 24}},
             Case{270, true, {610 - 528, 820 - 264, 610 - 48, 820 - 24}},
             Case{0, false, {10 + 24, 20 + 48, 10 + 264, 20 + 528}},
             Case{360, true, {10 + 24, 820 - 528, 10 + 264, 820 - 48}},
         }) {
        SCOPED_TRACE(std::to_string(c.rotate) + (c.upsideDown ? " upside down" : ""));
        const PDFRectangle got = drawingBox(b, c.rotate, c.upsideDown, 100, 200, 1000, 2000, 300);
        EXPECT_NEAR(got.x1, c.want.x1, 1e-9);
        EXPECT_NEAR(got.y1, c.want.y1, 1e-9);
        EXPECT_NEAR(got.x2, c.want.x2, 1e-9);
        EXPECT_NEAR(got.y2, c.want.y2, 1e-9);
    }
    EXPECT_EQ(drawingBox(b, 0, false, 0, 0, -1, 10, 300), b);
}

}  // namespace

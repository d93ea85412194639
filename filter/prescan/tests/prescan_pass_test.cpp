// The pre-scan through the page loop: per-page colour of a cairo-made
// document, images and stencil masks drawn on several pages, the early
// break seen by a recording device, blank pages left out of the output pass
// of a host-based model, and a cancel in the first pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fake_models.h"
#include "filter/core/gstring.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_image_color_map.h"
#include "filter/interp/gfx_image_limits.h"
#include "filter/job/testing/offline_job.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pdf/pdf_stream.h"
#include "filter/prescan/image_information_03.h"
#include "filter/prescan/results.h"
#include "filter/prescan/two_pass.h"
#include "filter/prescan/two_pass_output_dev.h"
#include "pdf_files.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "platform/gfx/path.h"
#include "platform/pdf/document.h"
#include "strip_document.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

namespace filter::prescan {
namespace {

namespace fs = std::filesystem;
using namespace filter::job;

constexpr int16_t kHostModel = 4343;

// Page 1 black, page 2 a red rule, page 3 a colour image, page 4 a gray
// image in an RGB space, page 5 black again.
fs::path colourDocument(const fs::path& folder)
{
    using namespace platform::gfx;
    const fs::path path = folder / "colours.pdf";
    auto ctx = Context::createPDF(path.string(), Rect::make(0, 0, 100, 100));
    std::vector<uint8_t> colour;
    std::vector<uint8_t> gray;
    for (int i = 0; i < 16; ++i) {
        const auto v = static_cast<uint8_t>(i * 16);
        colour.insert(colour.end(), {v, 40, static_cast<uint8_t>(255 - v), 0});
        gray.insert(gray.end(), {v, v, v, 0});
    }
    ctx->beginPage();
    ctx->fillRect(Rect::make(10, 10, 50, 5));
    ctx->endPage();
    ctx->beginPage();
    ctx->setStrokeColor({1, 0, 0, 1});
    Path rule;
    rule.moveTo({10, 50});
    rule.lineTo({90, 50});
    ctx->strokePath(rule);
    ctx->endPage();
    ctx->beginPage();
    ctx->drawImage(Rect::make(10, 10, 40, 40), Image::fromPixels(colour.data(), 4, 4, 16, PixelLayout::RGBX, false));
    ctx->endPage();
    ctx->beginPage();
    ctx->drawImage(Rect::make(10, 10, 40, 40), Image::fromPixels(gray.data(), 4, 4, 16, PixelLayout::RGBX, false));
    ctx->endPage();
    ctx->beginPage();
    ctx->fillRect(Rect::make(10, 10, 50, 5));
    ctx->endPage();
    EXPECT_EQ(ctx->close(), 0);
    return path;
}

// Pages with the given contents, 100 x 100 points each.
fs::path handWritten(const fs::path& path, const std::vector<std::string>& contents)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < contents.size(); ++i) {
        const int page = 3 + static_cast<int>(i) * 2;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string(page + 1) +
                           " 0 R >>");
        b.stream(page + 1, "", contents[i]);
    }
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(contents.size()) + " >>");
    b.write(path);
    return path;
}

class PrescanPass : public ::testing::Test {
protected:
    void SetUp() override { job_ = filter::job::testing::makeOfflineJob(); }

    void useHostModel()
    {
        filter::job::test::setFakeModels(
            {{.id = kHostModel, .hostbased = 1, .edit = [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
                  e.mSkipBlankPage = 1;
                  e.m2PassSupportLevel = 0x1004;
              }}});
        JobServices services = filter::job::testing::offlineServices(filter::job::testing::samplePpd(kHostModel));
        services.modelTables = &filter::job::test::fakeModelCalls();
        job_ = filter::job::testing::makeOfflineJob({}, std::move(services));
    }

    void TearDown() override
    {
        globalVPParams = nullptr;
        filter::job::test::setFakeModels({});
    }

    std::unique_ptr<PDFReference> open(const fs::path& path, int32_t* pages)
    {
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        GString name(path.c_str());
        auto doc = std::make_unique<PDFReference>(&name, nullptr, nullptr, nullptr);
        EXPECT_NE(doc->isOk(), 0);
        *pages = doc->GetNumPages();
        job_->setTotalPages(*pages);
        globalVPParams = job_.get();
        return doc;
    }

    TwoPassSettings colourOnly()
    {
        TwoPassSettings s = TwoPassSettings::fromJob(*job_);
        s.color = 1;
        s.printMode = 2;
        s.autoDiscrim = 1;
        s.supportLevel = 0x1004;
        return s;
    }

    // A colour-only pre-scan of every page into t, then t's colour table.
    std::vector<int32_t> scanColours(PDFReference& doc, TwoPass& t, int32_t pages)
    {
        {
            TwoPassOutputDev scan(&t, job_.get());
            doc.ProcessingPages(&scan, 1, pages, 72, 0);
        }
        t.execPostprocess();
        std::vector<int32_t> modes;
        for (int32_t page = 1; page <= pages; ++page) {
            modes.push_back(t.getTwoPassColorMode(page));
        }
        return modes;
    }

    test_support::TempRoot root_;
    std::unique_ptr<GlobalVPParams> job_;
};

TEST_F(PrescanPass, ColourPagesOfACairoDocument)
{
    int32_t pages = 0;
    auto doc = open(colourDocument(root_.dir()), &pages);
    ASSERT_EQ(pages, 5);
    TwoPass t(1, pages, colourOnly(), job_.get());
    ASSERT_EQ(t.getTwoPassProc(), kTwoPassScanPass);
    EXPECT_EQ(scanColours(*doc, t, pages), (std::vector<int32_t>{0, 1, 1, 0, 0}));
}

TEST_F(PrescanPass, GrayImagesAreMonoAndInlineSamplesAreSteppedPast)
{
    // Page 1: a gray image; page 2: a gray inline image whose samples read
    // like a red fill; page 3: an RGB image.
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>");
    const std::string resources = " /Resources << /XObject << /G 9 0 R /C 10 0 R >> >> >>";
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R" + resources);
    b.stream(4, "", "q 40 0 0 40 10 10 cm /G Do Q\n");
    b.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 6 0 R" + resources);
    b.stream(6, "", "q 40 0 0 40 10 10 cm BI /W 21 /H 1 /BPC 8 /CS /G ID 1 0 0 rg 0 0 5 5 re f EI Q\n");
    b.object(7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 8 0 R" + resources);
    b.stream(8, "", "q 40 0 0 40 10 10 cm /C Do Q\n");
    b.stream(9, "/Type /XObject /Subtype /Image /Width 2 /Height 2 /BitsPerComponent 8 /ColorSpace /DeviceGray",
             std::string("\x10\x80\xc0\xff", 4));
    b.stream(10, "/Type /XObject /Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceRGB",
             std::string("\x10\x10\x10\x20\x80\x20", 6));
    const fs::path path = root_.dir() / "gray-images.pdf";
    b.write(path);
    int32_t pages = 0;
    auto doc = open(path, &pages);
    TwoPass t(1, pages, colourOnly(), job_.get());
    EXPECT_EQ(scanColours(*doc, t, pages), (std::vector<int32_t>{0, 0, 1}));
}

// Pages drawing XObjects through their own resources, and 2 x 1 images.
struct DrawnPage {
    std::string resources;
    std::string content;
};

struct SmallImage {
    int num;
    std::string entries;
    std::string samples;
};

fs::path imagePages(const fs::path& path, const std::vector<DrawnPage>& pages, const std::vector<SmallImage>& images)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        const int page = 3 + static_cast<int>(i) * 2;
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " + std::to_string(page + 1) +
                           " 0 R /Resources " + pages[i].resources + " >>");
        b.stream(page + 1, "", "q 40 0 0 40 10 10 cm " + pages[i].content + " Q\n");
    }
    b.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    for (const SmallImage& image : images) {
        b.stream(image.num, "/Type /XObject /Subtype /Image /Width 2 /Height 1 " + image.entries, image.samples);
    }
    b.write(path);
    return path;
}

TEST_F(PrescanPass, AnImageObjectOnManyPagesGetsTheAnswerOfAFreshCheck)
{
    // An RGB image with a green pixel, one in RGB grays, and one whose
    // space comes from the resources: red or white at index 1.
    const std::string rgb = "/BitsPerComponent 8 /ColorSpace /DeviceRGB";
    const std::vector<SmallImage> images = {{21, rgb, std::string("\x10\x10\x10\x20\x80\x20", 6)},
                                            {22, rgb, std::string("\x10\x10\x10\x20\x20\x20", 6)},
                                            {23, "/BitsPerComponent 8 /ColorSpace /CS0", std::string("\x00\x01", 2)}};
    const std::string plain = "<< /XObject << /C 21 0 R /G 22 0 R >> >>";
    const std::string red =
        "<< /XObject << /N 23 0 R >> /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000ff0000>] >> >>";
    const std::string white =
        "<< /XObject << /N 23 0 R >> /ColorSpace << /CS0 [/Indexed /DeviceRGB 1 <000000ffffff>] >> >>";
    const std::vector<DrawnPage> drawn = {{plain, "/C Do"}, {plain, "/G Do"}, {plain, "/C Do"}, {plain, "/G Do"},
                                          {red, "/N Do"},   {white, "/N Do"}, {red, "/N Do"},   {white, "/N Do"}};
    const fs::path path = imagePages(root_.dir() / "repeated.pdf", drawn, images);
    const std::vector<int32_t> expected = {1, 0, 1, 0, 1, 0, 1, 0};
    int32_t pages = 0;
    auto doc = open(path, &pages);
    ASSERT_EQ(pages, 8);
    // Twice over one document, as a job may scan it more than once: the
    // second pass has every answer the first one kept.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        TwoPass t(1, pages, colourOnly(), job_.get());
        EXPECT_EQ(scanColours(*doc, t, pages), expected);
    }
}

TEST_F(PrescanPass, AStencilMaskIsJudgedByTheFillColourOfEachDrawing)
{
    const std::string resources = "<< /XObject << /M 21 0 R >> >>";
    const std::vector<DrawnPage> drawn = {{resources, "1 0 0 rg /M Do"},
                                          {resources, "0 g /M Do"},
                                          {resources, "0 0 1 rg /M Do"},
                                          {resources, "0.5 g /M Do"}};
    const fs::path path = imagePages(root_.dir() / "stencil.pdf", drawn,
                                     {{21, "/ImageMask true /BitsPerComponent 1", std::string("\x40", 1)}});
    int32_t pages = 0;
    auto doc = open(path, &pages);
    TwoPass t(1, pages, colourOnly(), job_.get());
    EXPECT_EQ(scanColours(*doc, t, pages), (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(PrescanPass, TheFirstPassLaysOutNoTextButFindsColourInPatternText)
{
    // Page 1: black text; page 2: black text, then text filled with a red
    // tiling pattern; page 3: black text, then text in a red stroke, which
    // the colour setting alone decides.
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>");
    const std::string resources = " /Resources << /Font << /F1 11 0 R >> /Pattern << /P 12 0 R >> >> >>";
    // A page without a colour setting keeps the job's colour: "0 g" makes
    // the black explicit.
    const std::string black = "0 g BT /F1 12 Tf 10 80 Td (black text) Tj ET\n";
    const std::string contents[] = {
        black,
        black + "BT /Pattern cs /P scn /F1 12 Tf 10 40 Td (pattern text) Tj ET\n",
        black + "BT 1 0 0 RG 1 Tr /F1 12 Tf 10 40 Td (red outline) Tj ET\n",
    };
    for (int i = 0; i < 3; ++i) {
        b.object(3 + 2 * i, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                                std::to_string(4 + 2 * i) + " 0 R" + resources);
        b.stream(4 + 2 * i, "", contents[i]);
    }
    b.object(11, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    b.stream(12,
             "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 10 /YStep 10 "
             "/Resources << >>",
             "1 0 0 rg 0 0 5 5 re f\n");
    const fs::path path = root_.dir() / "pattern-text.pdf";
    b.write(path);
    int32_t pages = 0;
    auto doc = open(path, &pages);
    const auto strings = [](const test_support::RecordingOutputDev& dev) {
        return std::count_if(dev.lines().begin(), dev.lines().end(),
                             [](const std::string& l) { return l.rfind("drawString", 0) == 0; });
    };
    {
        // Only the pattern text reaches the device, as the clip of its cells.
        TwoPass counted(1, pages, colourOnly(), job_.get());
        test_support::RecordingOutputDev scan(&counted);
        doc->ProcessingPages(&scan, 1, pages, 72, 0);
        EXPECT_EQ(strings(scan), 1);
    }
    TwoPass t(1, pages, colourOnly(), job_.get());
    EXPECT_EQ(scanColours(*doc, t, pages), (std::vector<int32_t>{0, 1, 1}));
    test_support::RecordingOutputDev out(&t);
    doc->ProcessingPages(&out, 1, pages, 72, 0);
    EXPECT_EQ(strings(out), 5);  // the pattern text twice: its cells' clip and its outline
}

TEST_F(PrescanPass, AColourPageStopsAtItsFirstColour)
{
    int32_t pages = 0;
    const std::string content = "0 g 0 0 5 5 re f 1 0 0 rg 0 0 10 10 re f 0 0 1 rg 0 0 20 20 re f\n";
    auto doc = open(handWritten(root_.dir() / "break.pdf", {content}), &pages);
    const auto fills = [](const test_support::RecordingOutputDev& dev) {
        return std::count_if(dev.lines().begin(), dev.lines().end(),
                             [](const std::string& l) { return l.rfind("fill ", 0) == 0; });
    };
    TwoPass t(1, pages, colourOnly(), job_.get());
    {
        test_support::RecordingOutputDev scan(&t);
        doc->ProcessingPages(&scan, 1, pages, 72, 0);
        EXPECT_EQ(fills(scan), 1);  // the gray fill before the colour
    }
    EXPECT_EQ(t.getTwoPassColorMode(1), 1);
    t.execPostprocess();
    test_support::RecordingOutputDev out(&t);
    doc->ProcessingPages(&out, 1, pages, 72, 0);
    EXPECT_EQ(fills(out), 3);
}

TEST_F(PrescanPass, TheImageColourCheckDecodesNoFurtherThanItReads)
{
    // 512 x 256 RGB images, gray but for one red pixel (or none).
    constexpr int kWidth = 512;
    constexpr int kHeight = 256;
    const auto image = [](long redPixel) {
        // Grain that does not compress, so that the Flate data is large too.
        std::string px;
        uint32_t seed = 30;
        for (long i = 0; i < long{kWidth} * kHeight; ++i) {
            seed = seed * 1103515245u + 12345u;
            const char v = static_cast<char>(seed >> 24);
            px += i == redPixel ? std::string("\xff\0\0", 3) : std::string(3, v);
        }
        return px;
    };
    const long last = long{kWidth} * kHeight - 1;
    const struct {
        const char* what;
        bool flate;
        long redPixel;
        bool colour;
        bool stopsEarly;
    } cases[] = {{"red first, no filter", false, 0, true, true},        {"red first, Flate", true, 0, true, true},
                 {"red in row 2, Flate", true, kWidth + 3, true, true}, {"red last, Flate", true, last, true, false},
                 {"no colour, no filter", false, -1, false, false},     {"no colour, Flate", true, -1, false, false}};
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    std::string refs;
    int num = 5;
    for (const auto& c : cases) {
        const std::string px = image(c.redPixel);
        b.stream(num,
                 "/Type /XObject /Subtype /Image /Width 512 /Height 256 /BitsPerComponent 8 "
                 "/ColorSpace /DeviceRGB" +
                     std::string(c.flate ? " /Filter /FlateDecode" : ""),
                 c.flate ? pdf_files::deflate(px) : px);
        refs += std::to_string(num++) + " 0 R ";
    }
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Probe [" + refs + "] >>");
    const fs::path path = root_.dir() / "early.pdf";
    b.write(path);
    const auto doc = platform::pdf::Document::open(path.string());
    ASSERT_TRUE(doc.ok());
    const platform::pdf::Value probe = doc.pages().at(0).get("Probe");
    const size_t whole = size_t{kWidth} * kHeight * 3;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        PDFStream str(probe.at(i));
        GfxImageColorMap map(8, nullptr, new GfxDeviceRGBColorSpace());
        EXPECT_EQ(gfx_image::hasColor(&str, kWidth, kHeight, &map), cases[i].colour);
        // How much the stream decoded to answer.
        if (cases[i].stopsEarly) {
            EXPECT_LT(str.decodedLength(), whole / 4);
        } else {
            EXPECT_EQ(str.decodedLength(), whole);
        }
    }
}

TEST_F(PrescanPass, BlankPagesOfAHostBasedJobAreLeftOut)
{
    useHostModel();
    job_->userParams().record().printSetting.skipBlankPage = 1;
    int32_t pages = 0;
    const std::string ink = "0 g 0 0 5 5 re f\n";
    auto doc = open(handWritten(root_.dir() / "blank.pdf", {ink, "", ink, "q Q\n", ink}), &pages);
    TwoPass t(1, pages, TwoPassSettings::fromJob(*job_), job_.get());
    ASSERT_EQ(t.getTwoPassMode(), kTwoPassBlankDetection);
    {
        TwoPassOutputDev scan(&t, job_.get());
        doc->ProcessingPages(&scan, 1, pages, 72, 0);
    }
    t.execPostprocess();
    test_support::RecordingOutputDev out(&t);
    doc->ProcessingPages(&out, 1, pages, 72, 0);
    std::string started;
    for (const std::string& l : out.lines()) {
        if (l.rfind("startPage ", 0) == 0) {
            started += l.substr(10, 1);
        }
    }
    EXPECT_EQ(started, "135");
}

TEST_F(PrescanPass, ACancelEndsTheFirstPassAfterThePageInHand)
{
    int32_t pages = 0;
    const std::string ink = "0 g 0 0 5 5 re f\n";
    auto doc = open(handWritten(root_.dir() / "cancel.pdf", {ink, ink, ink}), &pages);
    TwoPass t(1, pages, colourOnly(), job_.get());
    job_->setCancelJob();
    test_support::RecordingOutputDev scan(&t);
    doc->ProcessingPages(&scan, 1, pages, 72, 0);
    const auto started = std::count_if(scan.lines().begin(), scan.lines().end(),
                                       [](const std::string& l) { return l.rfind("startPage ", 0) == 0; });
    EXPECT_EQ(started, 1);
    EXPECT_EQ(t.getPageController(), nullptr);
}

// A pre-scan whose photo library opens.
class PhotoTwoPass : public TwoPass {
public:
    PhotoTwoPass(int32_t last, const TwoPassSettings& s, GlobalVPParams* job) : TwoPass(1, last, s, job)
    {
        choosePhotoDuty();
    }

protected:
    int32_t openPhotoLibrary(int32_t) override { return 0; }
};

TEST_F(PrescanPass, StripsOfOnePictureFormGroups)
{
    const std::string rgb = strips::pixels();
    const fs::path path = strips::document(root_.dir() / "strips.pdf");
    int32_t pages = 0;
    auto doc = open(path, &pages);
    TwoPassSettings s = colourOnly();
    s.autoDiscrim = 0;
    s.webSmoothing = 1;
    s.qwdVersion = 1;
    ::testing::internal::CaptureStderr();
    PhotoTwoPass t(pages, s, job_.get());
    EXPECT_EQ(t.getTwoPassMode(), kTwoPassPhotoCorrection);
    EXPECT_EQ(t.getTwoPassProc(), kTwoPassScanPass);
    {
        TwoPassOutputDev scan(&t, job_.get());
        doc->ProcessingPages(&scan, 1, pages, 72, 0);
    }
    // No photo library answers here: the photos stay uncorrected, with one
    // warning for the job.
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "WARNING: photo correction is not available; photos print uncorrected\n");
    ASSERT_EQ(t.groups().size(), 2u);
    const QWDParameter& first = *t.groups()[0];
    ASSERT_EQ(first.getSUnitLength(), 2);
    EXPECT_EQ(first.getSUnit(0)->getIndexNo(), 1);
    EXPECT_EQ(first.getSUnit(1)->getIndexNo(), 2);
    EXPECT_EQ(first.getPageNum(), 1);
    const QWDParameter& second = *t.groups()[1];
    ASSERT_EQ(second.getSUnitLength(), 1);
    EXPECT_EQ(second.getSUnit(0)->getIndexNo(), 3);
    // The unit's samples are the image's RGB values.
    const auto* unit = dynamic_cast<const ImageInformation03*>(first.getSUnit(0));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(std::string(unit->samples().begin(), unit->samples().begin() + 24), rgb);
    long w = 0, h = 0;
    unit->getDUnitWH(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);

    // The output pass counts every image: images 1 to 3 were recorded, 4
    // and 5 were not. Without a library no image is converted and the
    // band is left as it was.
    unsigned long scale = 0;
    EXPECT_EQ(t.goPreQWDConvertImage(4, 2, &scale), kPhotoUnavailable);
    EXPECT_EQ(scale, 1u);
    char band[4 * 2 * 4] = {7};
    char out[4 * 2 * 4] = {9};
    EXPECT_EQ(t.goQWDConvertImage(5, 4, 2, 4, 2, band, out), kPhotoUnavailable);
    EXPECT_EQ(out[0], 9);
    TwoPass plain(1, 1, colourOnly(), job_.get());
    EXPECT_EQ(plain.goPreQWDConvertImage(4, 2, &scale), kPhotoUnavailable);
}

}  // namespace
}  // namespace filter::prescan

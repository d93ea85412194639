// Pages through the rendering-library device bound to the installed TessaHB4, no stand-in: paths, a clip, images,
// text, patterns and the fixture page that holds them all print at 300 dpi in print mode 2 on a colour and a mono
// host-based model, their bands taken from the library's output callback and compared with the interpreter's cairo
// rendering of the same page. The band pages and cairo's go to the build tree for review.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "documents.h"
#include "filter/renderdev/cimmd_library.h"
#include "font_fixture.h"
#include "installed_fixture.h"
#include "pdf_files.h"
#include "render/core/band.h"
#include "render/core/device.h"
#include "render/core/pcode_global.h"

namespace drvdev_test {
namespace {

namespace fs = std::filesystem;
using filter::drvdev::DriverDeviceSetup;
using filter::drvdev::DriverPageOutputDev;

constexpr int kDpi = 300;

// The fonts' own root is made before any test's, so that each test's root is set over it.
[[maybe_unused]] const auto& kFontEnvironment = pdffonts_test::env();

// A square page of 312 pt (1300 dots) showing content, with a font, two images, a 1-bit pattern and a half-opaque
// graphics state. Coordinates that are multiples of 0.24 pt fall on dot boundaries.
pdf_files::PdfBuilder resourcePage(const std::string& content)
{
    // Kept 12 pt in from the printable area's left and bottom edges.
    pdf_files::PdfBuilder b = pdf_files::onePage("1 0 0 1 12 12 cm\n" + content);
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 312 312] /Contents 4 0 R /Resources << "
                "/Font << /F1 5 0 R >> /XObject << /Im1 6 0 R /Im2 7 0 R >> /Pattern << /P1 8 0 R >> "
                "/ColorSpace << /CSP [/Pattern /DeviceRGB] >> /ExtGState << /Half << /ca 0.5 >> >> >> >>");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    // 16 x 16 RGB: red across, green down, blue fixed.
    std::string rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            rgb += static_cast<char>(x * 17);
            rgb += static_cast<char>(y * 17);
            rgb += static_cast<char>(96);
        }
    }
    b.stream(6, "/Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB /BitsPerComponent 8", rgb);
    // 4 x 4 index image over a four-entry palette.
    b.stream(7,
             "/Type /XObject /Subtype /Image /Width 4 /Height 4 /BitsPerComponent 8 "
             "/ColorSpace [/Indexed /DeviceRGB 3 <FF0000 00A000 0000FF FFC000>]",
             std::string("\x00\x01\x02\x03\x01\x02\x03\x00\x02\x03\x00\x01\x03\x00\x01\x02", 16));
    // An 8 x 8 stencil on an 8-unit cell: an uncoloured pattern reaches the library as a 1-bit screen. The
    // interpreter sizes such a cell at 4 dots a unit (32 dots at 300 dpi) whatever the pattern matrix; the matrix
    // gives cairo the same 32 dots. The library anchors screens to its page, the printable area 50 dots in from the
    // sheet's top left; the matrix moves cairo's cells there too (18 dots right, 2 up: 1300 - 50 is 2 past a
    // multiple of 32).
    b.stream(8,
             "/PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] /XStep 8 /YStep 8 "
             "/Matrix [0.96 0 0 0.96 4.32 0.48] /Resources << /XObject << /M 9 0 R >> >>",
             "q 8 0 0 8 0 0 cm /M Do Q");
    b.stream(9, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1",
             std::string("\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F", 8));
    return b;
}

struct PageCase {
    const char* name;
    const char* content;
};

const PageCase kPages[] = {
    {"paths", "0.8 0.1 0.1 rg 12 132 48 48 re f\n"
              "0 0 0.7 RG 4.8 w 84 132 m 132 180 l 156 132 l h S\n"
              "0.2 0.2 0.2 RG 0.96 w 12 24 m 276 96 l S\n"},
    {"clip", "q 180 132 m 228 180 l 276 132 l h W n 0.1 0.6 0.2 rg 168 120 120 72 re f Q\n"
             "q 24 24 96 96 re W n 0 0 0 rg 48 48 m 144 48 l 48 144 l f Q\n"},
    {"images", "q 3.84 0 0 3.84 12 72 cm /Im1 Do Q\n"
               "q 46.08 0 0 46.08 36 72 cm /Im1 Do Q\n"
               "q 46.08 0 0 46.08 96 72 cm /Im2 Do Q\n"},
    {"text", "BT /F1 7 Tf 12 264 Td (Seven point text) Tj ET\n"
             "BT /F1 14 Tf 12 240 Td (Fourteen point) Tj ET\n"
             "BT /F1 30 Tf 0 0 0.6 rg 12 204 Td (Thirty) Tj ET\n"},
    {"patterns", "/CSP cs 0.6 0 0.6 /P1 scn 156 12 100 48 re f\n"},
    {"fixture", "BT /F1 7 Tf 12 264 Td (Seven point text) Tj ET\n"
                "BT /F1 14 Tf 12 240 Td (Fourteen point) Tj ET\n"
                "BT /F1 30 Tf 0 0 0.6 rg 12 204 Td (Thirty) Tj ET\n"
                "0.8 0.1 0.1 rg 12 132 48 48 re f\n"
                "0 0 0.7 RG 4.8 w 84 132 m 132 180 l 156 132 l h S\n"
                "q 180 132 m 228 180 l 276 132 l h W n 0.1 0.6 0.2 rg 168 120 120 72 re f Q\n"
                "q 3.84 0 0 3.84 12 72 cm /Im1 Do Q\n"
                "q 46.08 0 0 46.08 36 72 cm /Im1 Do Q\n"
                "q 46.08 0 0 46.08 96 72 cm /Im2 Do Q\n"
                "/CSP cs 0.6 0 0.6 /P1 scn 156 12 100 48 re f\n"
                "q /Half gs 0 0.4 0.9 rg 192 36 72 72 re f Q\n"},
};

// A colour host-based model (set 03) at 300 dpi with alpha blending.
void colourModel(_TabrixEnvironment& env, _TabrixEnvironmentNext&)
{
    {
        env.mResolutionCount = 1;
        env.mResolutionList[0] = 1;
        env.mResolutionDefault = 1;
        env.mPaperRecord.ivDPI = kDpi;
        env.mPaperRecord.ihDPI = kDpi;
        env.mHostbasedPrinter = 1;
        env.mColorPrinter = 1;
        env.mKLXPAGES03Support = 1;
        env.mBrightnessConversionSupport = 1;
        // Type flags 0x2FF: alpha blending allowed (0x200); without the smoothing variant of scaled images (0x100),
        // which blends across large luminance steps where cairo's nearest filter does not.
        env.mDriverPageSupportLevel = 0x2FF;
    }
}

class InstalledPagesTest : public testing::Test {
protected:
    void TearDown() override
    {
        device_.reset();
        controller_.reset();
        filter::job::test::setFakeModels({});
    }

    // The job prints colour pages, or gray pages when colour is false, on the media of options.
    void build(bool colour, int pages = 1, const char* options = "media=Custom.312x312 KlxpageResolution=1")
    {
        device_.reset();
        controller_.reset();
        job_ = renderdev_test::makeModelJob(colourModel, options);
        job_->printParams().setCurrentPrintMode(2);
        job_->userParams().record().layout.layoutPage = 1;
        job_->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        DriverDeviceSetup setup;
        setup.params = job_.get();
        setup.makeRenderer = [this](uint8_t c, uint8_t hostBased, uint8_t s4,
                                    const filter::renderdev::VoraInfoParam& info) {
            return std::make_unique<BandTappingVora>(c, hostBased, s4, &info, filter::renderdev::voraJobSettings(*job_),
                                                     &page_);
        };
        setup.makeWriter = [this]() -> std::unique_ptr<PageCommand> {
            return std::make_unique<test_support::RecordingHostBaseWriter>(job_.get());
        };
        testing::internal::CaptureStderr();
        device_ = std::make_unique<DriverPageOutputDev>(setup);
        stderr_ = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(device_->isOk()) << stderr_;
        filter::job::PageControlParam param;
        param.endUnit = 1;
        param.firstPage = 1;
        param.lastPage = pages;
        param.layoutPage = 1;
        param.effectivePages = pages;
        param.params = job_.get();
        controller_ = std::make_unique<filter::job::PageController>(param);
        device_->setPageController(controller_.get());
    }

    // Prints pages 1 to pages of pdf through the device; page_ holds the last page's bands. Every page sends bands
    // and the painters refuse no record.
    void print(const fs::path& pdf, int pages = 1)
    {
        globalVPParams = job_.get();
        GString name(pdf.c_str());
        PDFReference doc(&name, nullptr, nullptr, &pdffonts_test::env().params);
        ASSERT_TRUE(doc.isOk());
        device_->writePreCommands();
        for (int n = 1; n <= pages; ++n) {
            SCOPED_TRACE(testing::Message() << "page " << n);
            testing::internal::CaptureStderr();
            doc.ProcessingPage(device_.get(), n, kDpi, 0);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err.find("ERROR:"), std::string::npos) << err;
            EXPECT_GT(page_.bands, 0);
            EXPECT_EQ(refusedRecords(), 0u);
        }
        globalVPParams = nullptr;
    }

    // The painters' count of refused records on the job's band buffer, read through the job handle (the job
    // record's address).
    uint64_t refusedRecords() const
    {
        const auto* job = reinterpret_cast<const render::gglobal*>(static_cast<uintptr_t>(device_->jobHandle()));
        return job == nullptr || job->pcodeGlobal == nullptr || job->pcodeGlobal->GetBand() == nullptr
                   ? 0
                   : job->pcodeGlobal->GetBand()->GetRejectedRecords();
    }

    static fs::path reviewDir()
    {
        const fs::path dir = VORNA_DRVDEV_REVIEW_DIR;
        fs::create_directories(dir);
        return dir;
    }

    test_support::TempRoot root_;
    TappedPage page_;
    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::job::PageController> controller_;
    std::unique_ptr<DriverPageOutputDev> device_;
    std::string stderr_;
};

TEST_F(InstalledPagesTest, PagesMatchCairoOnAColourAndAMonoModel)
{
    for (const bool colour : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(build(colour));
        for (const PageCase& c : kPages) {
            SCOPED_TRACE(testing::Message() << c.name << (colour ? " colour" : " mono"));
            const fs::path pdf = root_.dir() / (std::string(c.name) + ".pdf");
            resourcePage(c.content).write(pdf);
            std::string report;
            ASSERT_TRUE(pdf_files::qpdfCheck(pdf, &report)) << report;
            print(pdf);
            const std::string stem = std::string(c.name) + (colour ? "_colour" : "_mono");
            sheet_render::writePNG(page_.raster, reviewDir() / (stem + "_bands.png"));
            sheet_render::RenderOptions options;
            options.params = &pdffonts_test::env().params;
            const auto sheet = sheet_render::renderPage(pdf, 1, kDpi, options);
            ASSERT_TRUE(sheet.has_value());
            sheet_render::writePNG(*sheet, reviewDir() / (std::string(c.name) + "_cairo.png"));
            // The library's page is the printable area, centred on the sheet.
            const int dx = (sheet->width - page_.raster.width + 1) / 2;
            const int dy = (sheet->height - page_.raster.height + 1) / 2;
            const Difference d =
                compareWithSheet(page_.raster, *sheet, dx, dy, !colour, reviewDir() / (stem + "_difference.png"));
            EXPECT_LE(d.fraction(), 0.005) << d.pixels << " of " << d.total;
            EXPECT_EQ(d.offEdge, 0u);
        }
    }
}

// The generated manual and colour document, A4, through the library under the sanitizers: every page sends bands
// and no painter refuses a record.
TEST_F(InstalledPagesTest, TheManualAndTheColourDocumentPrintWithNoRefusedRecord)
{
    constexpr int kPages = 30;  // the whole-job tests' long documents
    const std::pair<const char*, pdf_files::PdfBuilder> documents[] = {
        {"manual", pagedev_documents::manual(kPages)},
        {"colour", pagedev_documents::colourDocument(kPages)},
    };
    for (const auto& [name, builder] : documents) {
        SCOPED_TRACE(name);
        const fs::path pdf = root_.dir() / (std::string(name) + ".pdf");
        builder.write(pdf);
        ASSERT_NO_FATAL_FAILURE(build(true, kPages, "media=Custom.595x842 KlxpageResolution=1"));
        print(pdf, kPages);
        sheet_render::writePNG(page_.raster, reviewDir() / (std::string("document_") + name + "_last_page.png"));
    }
}

}  // namespace
}  // namespace drvdev_test

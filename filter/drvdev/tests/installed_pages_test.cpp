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

// The fonts' own root is made before any test's, so that each test's root is set over it.
[[maybe_unused]] const auto& kFontEnvironment = pdffonts_test::env();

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
    {"fixture", kFixturePage},
};

class InstalledPagesTest : public testing::Test {
protected:
    void TearDown() override
    {
        installed_.close();
        filter::job::test::setFakeModels({});
    }

    // The job prints colour pages, or gray pages when colour is false, on the media of options.
    void build(bool colour, int pages = 1, const char* options = kFixtureMedia)
    {
        ASSERT_TRUE(installed_.open(colour, pages, options)) << installed_.stderrText;
    }

    // Prints pages 1 to pages of pdf through the device; the tapped page holds the last page's bands. Every page sends
    // bands and the painters refuse no record.
    void print(const fs::path& pdf, int pages = 1)
    {
        globalVPParams = installed_.job.get();
        GString name(pdf.c_str());
        PDFReference doc(&name, nullptr, nullptr, &pdffonts_test::env().params);
        ASSERT_TRUE(doc.isOk());
        installed_.device->writePreCommands();
        for (int n = 1; n <= pages; ++n) {
            SCOPED_TRACE(testing::Message() << "page " << n);
            testing::internal::CaptureStderr();
            doc.ProcessingPage(installed_.device.get(), n, kDpi, 0);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err.find("ERROR:"), std::string::npos) << err;
            EXPECT_GT(installed_.page.bands, 0);
            EXPECT_EQ(refusedRecords(), 0u);
        }
        globalVPParams = nullptr;
    }

    // The painters' count of refused records on the job's band buffer, read through the job handle (the job
    // record's address).
    uint64_t refusedRecords() const
    {
        const auto* job =
            reinterpret_cast<const render::gglobal*>(static_cast<uintptr_t>(installed_.device->jobHandle()));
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

    const sheet_render::Raster& bands() const { return installed_.page.raster; }

    test_support::TempRoot root_;
    InstalledDevice installed_;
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
            sheet_render::writePNG(bands(), reviewDir() / (stem + "_bands.png"));
            sheet_render::RenderOptions options;
            options.params = &pdffonts_test::env().params;
            const auto sheet = sheet_render::renderPage(pdf, 1, kDpi, options);
            ASSERT_TRUE(sheet.has_value());
            sheet_render::writePNG(*sheet, reviewDir() / (std::string(c.name) + "_cairo.png"));
            // The library's page is the printable area, centred on the sheet.
            const int dx = (sheet->width - bands().width + 1) / 2;
            const int dy = (sheet->height - bands().height + 1) / 2;
            const Difference d =
                compareWithSheet(bands(), *sheet, dx, dy, !colour, reviewDir() / (stem + "_difference.png"));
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
        sheet_render::writePNG(bands(), reviewDir() / (std::string("document_") + name + "_last_page.png"));
    }
}

}  // namespace
}  // namespace drvdev_test

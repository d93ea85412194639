// The 30-page generated manual and colour document drawn through the sheet
// device at 150 dpi in RGB and gray, every page against its pinned checksum
// and a few pages against reviewed PNGs; each gray page is the luminance of
// its RGB drawing. VORNA_UPDATE_GOLDEN=1 rewrites the checksums and the PNGs
// (review the PNGs before committing them).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "documents.h"
#include "filter/params/print_parameter.h"
#include "golden_pages.h"
#include "sheet_render.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;

constexpr double kDpi = 150;
constexpr int kPages = 30;
const char* const kChecksums = "documents_150dpi.txt";

struct Document {
    const char* name;
    pdf_files::PdfBuilder (*make)(int pages);
};

const Document kDocuments[] = {{"manual", pagedev_documents::manual}, {"colour", pagedev_documents::colourDocument}};

// Pages kept as reviewed PNGs besides their checksums: the manual's first
// page in gray, the colour document's first two pages (an RGB and an
// indexed image) in RGB and its first in gray.
struct PinnedPage {
    const char* document;
    bool gray;
    int page;
};
const PinnedPage kPinned[] = {{"manual", true, 1}, {"colour", false, 1}, {"colour", false, 2}, {"colour", true, 1}};

fs::path goldenDir()
{
    return fs::path(VORNA_SHEET_GOLDEN_DIR);
}

class DocumentsTest : public ::testing::TestWithParam<Document> {};

TEST_P(DocumentsTest, EveryPageMatchesItsPinnedDrawingInRGBAndGray)
{
    const Document& d = GetParam();
    const fs::path pdf = sheet_render::stagedRoot().root.dir() / (std::string(d.name) + ".pdf");
    d.make(kPages).write(pdf);
    golden_pages::ChecksumFile sums(goldenDir() / kChecksums);
    for (int page = 1; page <= kPages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        sheet_render::RenderOptions options;
        options.params = &sheet_render::stagedRoot().params;
        const auto rgb = sheet_render::renderPage(pdf, page, kDpi, options);
        options.gray = true;
        const auto gray = sheet_render::renderPage(pdf, page, kDpi, options);
        ASSERT_TRUE(rgb);
        ASSERT_TRUE(gray);
        EXPECT_GT(golden_pages::inkFraction(*rgb), 0.01);
        // The gray sheet is the RGB drawing through the luminance rule.
        EXPECT_EQ(golden_pages::grayPixelsOffLuminance(*rgb, *gray), 0u);
        // Converting once at the hand-over equals converting after every
        // operation (checked on the first pages only: it draws them again).
        if (page <= 2) {
            options.flushEveryOperation = true;
            const auto every = sheet_render::renderPage(pdf, page, kDpi, options);
            ASSERT_TRUE(every);
            EXPECT_EQ(every->pixels, gray->pixels);
        }

        for (const auto* r : {&*rgb, &*gray}) {
            const bool isGray = r == &*gray;
            sums.check(golden_pages::pageKey(d.name, isGray, page), *r);
            for (const PinnedPage& p : kPinned) {
                if (p.document == std::string(d.name) && p.gray == isGray && p.page == page) {
                    golden_pages::checkReviewedPNG(*r, goldenDir() /
                                                           (std::string(d.name) + (isGray ? "_gray_p" : "_rgb_p") +
                                                            std::to_string(page) + "_150dpi.png"));
                }
            }
        }
    }
    sums.save(d.name);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentsTest, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<Document>& info) { return std::string(info.param.name); });

}  // namespace

// Page boxes: inheritance through the page tree, the defaults of the crop
// and art boxes, and boxes cut to the media box.

#include <gtest/gtest.h>

#include <string>

#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "platform/pdf/page_boxes.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

using Box = std::optional<PageBox>;

// One page under a Pages node that holds the inherited entries.
Document openPage(const test_support::TempRoot& root, const std::string& parent, const std::string& page)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The parent text lands on the Pages node and the page text on the page itself, so a test row
    // decides at which level an entry stands.
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 " + parent + " >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + page + " >>");
    b.stream(4, "", "");
    // The name is the same on each call, so a later call with the same root replaces the earlier
    // file.
    const auto path = root.dir() / "boxes.pdf";
    b.write(path);
    return Document::open(path.string());
}

// The boxes build on one another: the crop box falls back to the media box, and the art box to the
// crop box.
TEST(PageBoxes, TakeInheritedEntriesAndTheirDefaults)
{
    struct Row {
        const char* name;
        const char* parent;
        const char* page;
        // An empty optional means that the page has no such box at all, as opposed to a default
        // one.
        Box media, crop, art;
    };
    const PageBox letter{0, 0, 612, 792};
    // Cutting keeps the overlap: a crop box of -10 -10 700 400 in a 612 by 792 page becomes 0 0
    // 612 400. With no overlap, as for 700 800 900 900, the box counts as absent and its default
    // applies. A damaged art box does the same. Without a usable media box there is nothing to cut
    // to, so all three are empty, even where a crop box is given.
    const Row rows[] = {
        {"own media box", "", "/MediaBox [0 0 612 792]", letter, letter, letter},
        {"inherited media box", "/MediaBox [0 0 612 792]", "", letter, letter, letter},
        {"corners in any order", "", "/MediaBox [612 792 0 0]", letter, letter, letter},
        {"inherited crop box", "/MediaBox [0 0 612 792] /CropBox [10 20 300 400]", "", letter,
         PageBox{10, 20, 300, 400}, PageBox{10, 20, 300, 400}},
        {"art box of the page", "/MediaBox [0 0 612 792]", "/CropBox [10 20 300 400] /ArtBox [50 60 100 120]", letter,
         PageBox{10, 20, 300, 400}, PageBox{50, 60, 100, 120}},
        {"an art box is never inherited", "/MediaBox [0 0 612 792] /ArtBox [50 60 100 120]", "", letter, letter,
         letter},
        {"boxes cut to the media box", "", "/MediaBox [0 0 612 792] /CropBox [-10 -10 700 400] /ArtBox [600 0 900 10]",
         letter, PageBox{0, 0, 612, 400}, PageBox{600, 0, 612, 10}},
        {"a crop box outside the media box", "", "/MediaBox [0 0 612 792] /CropBox [700 800 900 900]", letter, letter,
         letter},
        {"a damaged art box", "", "/MediaBox [0 0 612 792] /ArtBox [0 0 (x) 4]", letter, letter, letter},
        {"no media box", "", "/CropBox [0 0 10 10]", std::nullopt, std::nullopt, std::nullopt},
        {"a damaged media box", "", "/MediaBox [0 0 612]", std::nullopt, std::nullopt, std::nullopt},
    };
    test_support::TempRoot root;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Document doc = openPage(root, row.parent, row.page);
        // Asserted because the next line takes the first page.
        ASSERT_EQ(doc.pages().size(), 1u);
        const Value page = doc.pages()[0];
        EXPECT_EQ(mediaBox(page), row.media);
        EXPECT_EQ(cropBox(page), row.crop);
        EXPECT_EQ(artBox(page), row.art);
    }
}

// Nodes 2 and 5 name each other as parent, and no node has a /MediaBox. The search for the
// inherited entry therefore finds nothing to stop at and has to notice the loop itself.
TEST(PageBoxes, AParentChainThatLoopsEnds)
{
    pdf_files::PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // The /Parent on the root of the tree is what lets the search leave the normal chain; the walk
    // down through /Kids is not affected and still finds the one page.
    b.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 5 0 R >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 4 0 R >>");
    b.stream(4, "", "");
    b.object(5, "<< /Type /Pages /Parent 2 0 R >>");
    test_support::TempRoot root;
    const auto path = root.dir() / "loop.pdf";
    b.write(path);
    const Document doc = Document::open(path.string());
    ASSERT_EQ(doc.pages().size(), 1u);
    EXPECT_EQ(mediaBox(doc.pages()[0]), std::nullopt);
}

}  // namespace
}  // namespace platform::pdf

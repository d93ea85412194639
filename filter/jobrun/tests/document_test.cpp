// The document, catalog and pages: boxes, rotation and page count equal
// what qpdf reports, inherited through the whole tree; the crop-box margin
// rule; loops, deep trees and page numbers beyond 16 bits.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "filter/interp/gfx_resources.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pdf/dict.h"
#include "page_tree_fixtures.h"
#include "pdf_files.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace {

using page_tree_fixtures::Fixture;

// %g keeps six significant digits and drops trailing zeros, so 612.0 reads "612" and 0.5 stays
// "0.5". The text is compared as a string with the peer script's output, so both sides must format
// numbers alike.
std::string fmt(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string boxText(const PDFRectangle& r)
{
    return fmt(r.x1) + " " + fmt(r.y1) + " " + fmt(r.x2) + " " + fmt(r.y2);
}

// The same line qpdf_pages.py prints for a page.
std::string pageLine(PDFPage& p)
{
    return "media " + boxText(*p.GetMediaBox()) + " crop " + (p.IsCropBox() ? boxText(*p.GetCropBox()) : "none") +
           " rotate " + std::to_string(p.GetRotate()) + "\n";
}

// Members are destroyed in reverse order, so doc goes before the name it was opened with; swapping
// them would end the name first.
struct Opened {
    std::unique_ptr<GString> name;
    std::unique_ptr<PDFReference> doc;
};

Opened open(const std::filesystem::path& path)
{
    Opened o;
    o.name = std::make_unique<GString>(path.c_str());
    // The null parameters mean no passwords and no print parameters: the pages' boxes, rotation
    // and resources are read without any printer configuration.
    o.doc = std::make_unique<PDFReference>(o.name.get(), nullptr, nullptr, nullptr);
    return o;
}

TEST(Document, EveryFixturePassesQpdfAndReadsAsQpdfInheritsIt)
{
    test_support::TempRoot root;
    for (const Fixture& f : page_tree_fixtures::handWritten()) {
        // A file that qpdf itself rejects gives no peer output to compare with.
        // PagesTakeResourcesFromAnyNodeAbove still reads those fixtures.
        if (!f.passesQpdfCheck) {
            continue;
        }
        SCOPED_TRACE(f.name);
        const auto path = page_tree_fixtures::write(f, root.dir());
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;
        const auto peer = test_support::runCommand({VORNA_QPDF_PAGES, path.string()});
        ASSERT_EQ(peer.exitCode, 0) << peer.err;

        Opened o = open(path);
        ASSERT_TRUE(o.doc->isOk());
        std::string ours;
        // Page numbers start at 1, so the loop includes GetNumPages(). With one line per page, a
        // missing or extra page also breaks the comparison below.
        for (int32_t n = 1; n <= o.doc->GetNumPages(); ++n) {
            ours += pageLine(*o.doc->GetCatalog()->GetPage(n));
        }
        EXPECT_EQ(ours, peer.out);
    }
}

TEST(Document, DebianDocumentationReadsAsQpdfReadsIt)
{
    test_support::TempRoot root;
    const auto docs = page_tree_fixtures::debianDocuments(root.dir());
    if (docs.size() != 2) {
        VORNA_SKIP_OR_FAIL("the documentation packages of scripts/bootstrap are not installed");
    }
    for (const auto& d : docs) {
        SCOPED_TRACE(d.name);
        std::string report;
        EXPECT_TRUE(pdf_files::qpdfCheck(d.path, &report)) << report;
        const auto peer = test_support::runCommand({VORNA_QPDF_PAGES, d.path.string()});
        ASSERT_EQ(peer.exitCode, 0) << peer.err;
        Opened o = open(d.path);
        ASSERT_TRUE(o.doc->isOk());
        // Without a lower bound, two empty reports would compare equal and the test would pass
        // without reading a page.
        EXPECT_GE(o.doc->GetNumPages(), 30);
        std::string ours;
        for (int32_t n = 1; n <= o.doc->GetNumPages(); ++n) {
            ours += pageLine(*o.doc->GetCatalog()->GetPage(n));
        }
        EXPECT_EQ(ours, peer.out);
    }
}

// ReadPageTree overlays each node's Resources on its own copy of the inherited set, and PDFPage
// prefers the page's own entry. Every page must therefore end up with a dictionary, whichever
// level holds it.
TEST(Document, PagesTakeResourcesFromAnyNodeAbove)
{
    test_support::TempRoot root;
    for (const Fixture& f : page_tree_fixtures::handWritten()) {
        SCOPED_TRACE(f.name);
        Opened o = open(page_tree_fixtures::write(f, root.dir()));
        // An empty page list would skip the loop and pass unnoticed.
        ASSERT_GT(o.doc->GetNumPages(), 0);
        for (int32_t n = 1; n <= o.doc->GetNumPages(); ++n) {
            Dict* res = o.doc->GetCatalog()->GetPage(n)->resourceDict();
            ASSERT_NE(res, nullptr) << n;
            EXPECT_NE(res->find("Font"), nullptr);
        }
    }
}

// The margins of both sides are added and compared with a quarter of the crop size, not of the
// media size. On a width of 400, a crop of 318 leaves 82, above 79.5, and is used; a crop of 320
// leaves exactly 80, which is not above 80, so the media box stays. One direction over the limit
// is enough to use the crop box for both.
TEST(Document, CropBoxIsThePageBoxOnlyWhenItTrimsMoreThanAQuarter)
{
    test_support::TempRoot root;
    const auto fixtures = page_tree_fixtures::handWritten();
    const auto it =
        std::find_if(fixtures.begin(), fixtures.end(), [](const Fixture& f) { return f.name == "cropbox.pdf"; });
    Opened o = open(page_tree_fixtures::write(*it, root.dir()));
    struct Case {
        int page;
        double width, height;
    };
    for (const Case& c : {Case{1, 400, 800}, Case{2, 318, 800}, Case{3, 400, 800}, Case{4, 400, 638}, Case{5, 400, 800},
                          Case{6, 842, 595}}) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(o.doc->getPageWidth(c.page), c.width);
        EXPECT_EQ(o.doc->getPageHeight(c.page), c.height);
    }
}

// setupAttributes stores the integer without reducing it to 0..359, so negative values and full
// turns come back unchanged and callers must normalise them themselves.
TEST(Document, RotationIsKeptAsStored)
{
    test_support::TempRoot root;
    const auto fixtures = page_tree_fixtures::handWritten();
    const auto it =
        std::find_if(fixtures.begin(), fixtures.end(), [](const Fixture& f) { return f.name == "rotate.pdf"; });
    Opened o = open(page_tree_fixtures::write(*it, root.dir()));
    EXPECT_EQ(o.doc->getPageRotate(1), -90);
    EXPECT_EQ(o.doc->getPageRotate(2), 450);
    EXPECT_EQ(o.doc->getPageRotate(3), 720);
    EXPECT_EQ(o.doc->getPageRotate(4), 270);
}

// ReadPageTree records the object id of each indirect node and returns when it meets one again.
// Without that, a loop would add its pages again at every level until the depth cap ended it. Only
// tree nodes are recorded, not the pages.
TEST(Document, ALoopingTreeListsEachPageOnce)
{
    test_support::TempRoot root;
    const auto fixtures = page_tree_fixtures::handWritten();
    const auto it =
        std::find_if(fixtures.begin(), fixtures.end(), [](const Fixture& f) { return f.name == "cyclic.pdf"; });
    Opened o = open(page_tree_fixtures::write(*it, root.dir()));
    ASSERT_TRUE(o.doc->isOk());
    EXPECT_EQ(o.doc->GetNumPages(), 2);
}

// The root is at depth 0 and only a node deeper than kMaxTreeDepth is dropped, so the node at the
// cap is still read. Cutting a branch off is no failure to open: isOk() holds in both cases, with
// an empty page list in the second.
TEST(Document, TreesDeeperThanTheCapStopThereAndWithinItAreRead)
{
    test_support::TempRoot root;
    for (const auto& [depth, pages] :
         {std::pair{PDFCatalog::kMaxTreeDepth, 1}, std::pair{PDFCatalog::kMaxTreeDepth + 2, 0}}) {
        SCOPED_TRACE(depth);
        const auto path = root.dir() / "chain.pdf";
        page_tree_fixtures::chain(depth).write(path);
        Opened o = open(path);
        ASSERT_TRUE(o.doc->isOk());
        EXPECT_EQ(o.doc->GetNumPages(), pages);
    }
}

TEST(Document, PageNumbersBeyondSixteenBitsReachTheirPage)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "many.pdf";
    // 33000 is above 32767, so a signed 16-bit page number would wrap to -32536 and miss its page.
    page_tree_fixtures::flat(33000).write(path);
    Opened o = open(path);
    ASSERT_EQ(o.doc->GetNumPages(), 33000);
    PDFPage* last = o.doc->GetCatalog()->GetPage(33000);
    ASSERT_NE(last, nullptr);
    // The object number, 66001, shows that the right page came back and not merely some page; it
    // is itself beyond unsigned 16 bits.
    EXPECT_EQ(last->pageDict().id().num, 2 * 33000 + 1);
    EXPECT_EQ(o.doc->GetCatalog()->GetPage(33001), nullptr);
    // GetPage tests n < 1 before it subtracts: 0 would pass the upper bound and then index in
    // front of the list.
    EXPECT_EQ(o.doc->GetCatalog()->GetPage(0), nullptr);
    EXPECT_EQ(o.doc->GetCatalog()->GetPage(-1), nullptr);
    // One Resources object shared by every page is converted once.
    EXPECT_EQ(o.doc->GetCatalog()->GetPage(1)->resourceDict(), last->resourceDict());
}

// The catalog hands one font store to all its pages, so the font object 6 0 R named by both must
// give the same pointer, not just an equal font.
TEST(Document, PagesNamingOneFontObjectDrawWithOneFont)
{
    test_support::TempRoot root;
    pdf_files::PdfBuilder b = pdf_files::onePage("");
    b.object(2, "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /Font << /F1 6 0 R >> >> >>");
    // F2 is written inline and so has no object number to be shared by; it must still be found
    // beside the shared F1.
    b.object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                "/Resources << /Font << /F1 6 0 R /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> >> >> >>");
    b.object(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    const auto path = root.dir() / "shared_font.pdf";
    b.write(path);
    Opened o = open(path);
    ASSERT_EQ(o.doc->GetNumPages(), 2);
    GfxResources* first = o.doc->GetCatalog()->GetPage(1)->GetResources();
    GfxResources* second = o.doc->GetCatalog()->GetPage(2)->GetResources();
    ASSERT_NE(first->lookupFont("F1"), nullptr);
    EXPECT_EQ(second->lookupFont("F1"), first->lookupFont("F1"));
    EXPECT_NE(second->lookupFont("F2"), nullptr);
}

// The list grows only by pages met in the walk. The declared count is kept apart, so nothing may
// size or index the list by it. The value still fits a signed 32-bit integer.
TEST(Document, ACountThatDisagreesWithTheTreeDoesNotMakePages)
{
    test_support::TempRoot root;
    page_tree_fixtures::TreeBuilder t;
    const int r = t.pagesNode();
    t.kids(r, {t.page(), t.page()}, 2000000000);
    const auto path = root.dir() / "count.pdf";
    t.build(r).write(path);
    Opened o = open(path);
    ASSERT_TRUE(o.doc->isOk());
    EXPECT_EQ(o.doc->GetNumPages(), 2);
    EXPECT_EQ(o.doc->GetCatalog()->declaredCount(), 2000000000);
}

// A catalog object exists even when its tree cannot be read, so isOk() is true with zero pages;
// only a file that does not open has no catalog. Callers need both checks before printing.
TEST(Document, UnreadableTreesGiveNoPagesAndBrokenFilesAreNotOk)
{
    test_support::TempRoot root;
    struct Case {
        const char* name;
        std::string catalog;
        std::string pages;
    };
    // Each case leaves the PDFCatalog constructor early: the first because Pages is no dictionary,
    // the others because Count yields no integer. 1.5 is not rounded.
    for (const Case& c :
         {Case{"no Pages", "<< /Type /Catalog >>", "<< >>"},
          Case{"no Count", "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] >>"},
          Case{"real Count", "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1.5 >>"}}) {
        SCOPED_TRACE(c.name);
        pdf_files::PdfBuilder b = pdf_files::onePage("");
        b.object(1, c.catalog);
        b.object(2, c.pages);
        const auto path = root.dir() / "tree.pdf";
        b.write(path);
        Opened o = open(path);
        EXPECT_TRUE(o.doc->isOk());
        EXPECT_EQ(o.doc->GetNumPages(), 0);
        // With no page 1, the width falls back to 0 instead of reaching through a null page.
        EXPECT_EQ(o.doc->getPageWidth(1), 0);
    }
    root.writeFile("/text.pdf", "not a PDF at all\n");
    Opened o = open(root.path("/text.pdf"));
    EXPECT_FALSE(o.doc->isOk());
    EXPECT_EQ(o.doc->GetNumPages(), 0);
    EXPECT_EQ(o.doc->GetCatalog(), nullptr);
}

TEST(Document, AFileThatNeedsAPasswordIsNotOk)
{
    test_support::TempRoot root;
    const auto plain = root.dir() / "plain.pdf";
    const auto locked = root.dir() / "locked.pdf";
    pdf_files::onePage("0 0 m 10 10 l S").write(plain);
    // qpdf takes the user password, the owner password and the key length in that order, ended by
    // "--".
    const auto r =
        test_support::runCommand({"qpdf", "--encrypt", "user", "owner", "256", "--", plain.string(), locked.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Opened o = open(locked);
    EXPECT_FALSE(o.doc->isOk());
    // openResult() tells a locked file from a damaged one, which isOk() alone cannot.
    EXPECT_EQ(o.doc->openResult(), platform::pdf::OpenResult::NeedsPassword);
}

}  // namespace

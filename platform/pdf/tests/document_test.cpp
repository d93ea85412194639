// Opening documents: catalog, identity, the page tree walk, unreadable and
// password-protected files.

#include <gtest/gtest.h>

#include <string>

#include "pdf_files.h"
#include "platform/pdf/document.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace platform::pdf {
namespace {

using pdf_files::PdfBuilder;

// Pages node 2 holds page 3 and the node 4, which holds pages 5 and 6;
// page 7 follows at the top.
PdfBuilder nestedTree()
{
    PdfBuilder b;
    b.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    // /Count is the number of pages below the node, not of its kids: 3, 5, 6 and 7 make 4, while
    // /Kids has three entries.
    b.object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 7 0 R] /Count 4 /MediaBox [0 0 612 792] >>");
    b.object(3, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>");
    // Only this inner node carries /Rotate, so a page sees it just by going up through /Parent.
    b.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 6 0 R] /Count 2 /Rotate 90 >>");
    b.object(5, "<< /Type /Page /Parent 4 0 R /Contents 8 0 R /Tag (five) >>");
    b.object(6, "<< /Type /Page /Parent 4 0 R /Contents 8 0 R /Tag (six) >>");
    b.object(7, "<< /Type /Page /Parent 2 0 R /Contents 8 0 R >>");
    // All four pages share this one content stream.
    b.stream(8, "", "");
    return b;
}

TEST(Document, OpensAFileAndWalksItsPagesInTreeOrder)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "nested.pdf";
    nestedTree().write(path);
    std::string report;
    ASSERT_TRUE(pdf_files::qpdfCheck(path, &report)) << report;

    const Document doc = Document::open(path.string());
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc.result(), OpenResult::Ok);
    EXPECT_EQ(doc.catalog().get("Type").name(), "Catalog");
    const auto pages = doc.pages();
    // qpdf gives an independent page count, printed with a line end, hence the "\n" added to the
    // number. A mismatch stops the test before the loop indexes the expected list.
    const auto npages = test_support::runCommand({"qpdf", "--show-npages", path.string()});
    ASSERT_EQ(std::to_string(pages.size()) + "\n", npages.out);
    // The walk goes depth first: the kids of node 4, pages 5 and 6, come before page 7, although 7
    // is a direct kid of the root.
    const int expected[] = {3, 5, 6, 7};
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages[i].id(), (ObjectId{expected[i], 0}));
        // A page reached by the walk and the same object fetched by number must count as one
        // object.
        EXPECT_TRUE(pages[i].sameObject(doc.object({expected[i], 0})));
    }
    // Inherited attributes stay reachable through Parent.
    EXPECT_EQ(pages[1].get("Parent").get("Rotate").integer(), 90);
    // pages[1] is page 5, so its parent is node 4 and the next one up is the root node 2.
    EXPECT_EQ(pages[1].get("Parent").get("Parent").id(), (ObjectId{2, 0}));
}

// A walk that followed each kid blindly would go from node 4 back to 2 or 4 forever.
TEST(Document, APageTreeThatLoopsEndsAndKeepsEachPageOnce)
{
    test_support::TempRoot root;
    PdfBuilder b = nestedTree();
    // Node 4 also lists the root and itself among its kids.
    b.object(4, "<< /Type /Pages /Parent 2 0 R /Kids [5 0 R 2 0 R 4 0 R 6 0 R] /Count 2 >>");
    const auto path = root.dir() / "loop.pdf";
    b.write(path);
    const auto pages = Document::open(path.string()).pages();
    ASSERT_EQ(pages.size(), 4u);
    // Page 6 stands after both looping entries in /Kids. Finding it at index 2 shows that the walk
    // skips those entries and carries on, rather than giving up at the first one.
    EXPECT_EQ(pages[2].id(), (ObjectId{6, 0}));
}

// A document that failed to open can still be queried: the catalog and objects come back null and
// the page list empty, so callers get no exception or stale data.
TEST(Document, FilesThatAreNotPdfOrMissingAreNotOk)
{
    test_support::TempRoot root;
    root.writeFile("/text.pdf", "just some text\n");
    for (const auto& path : {root.path("/text.pdf"), root.path("/missing.pdf")}) {
        SCOPED_TRACE(path.string());
        const Document doc = Document::open(path.string());
        EXPECT_FALSE(doc.ok());
        EXPECT_EQ(doc.result(), OpenResult::Unreadable);
        EXPECT_TRUE(doc.catalog().isNull());
        EXPECT_TRUE(doc.pages().empty());
        EXPECT_TRUE(doc.object({1, 0}).isNull());
    }
}

TEST(Document, AUserPasswordMakesItNotOkAnOwnerPasswordAloneDoesNot)
{
    test_support::TempRoot root;
    const auto plain = root.dir() / "plain.pdf";
    pdf_files::onePage("0 0 m 10 10 l S").write(plain);
    const auto locked = root.dir() / "locked.pdf";
    const auto ownerOnly = root.dir() / "owner.pdf";
    // qpdf takes the user password first, then the owner password, then the key length in bits.
    // The exit code is asserted because the later checks need the encrypted file to exist.
    ASSERT_EQ(
        test_support::runCommand({"qpdf", "--encrypt", "secret", "owner", "256", "--", plain.string(), locked.string()})
            .exitCode,
        0);
    ASSERT_EQ(
        test_support::runCommand({"qpdf", "--encrypt", "", "owner", "256", "--", plain.string(), ownerOnly.string()})
            .exitCode,
        0);

    // No password is given to open(), and the result differs from Unreadable, so a caller can tell
    // a locked file from a broken one.
    const Document doc = Document::open(locked.string());
    EXPECT_FALSE(doc.ok());
    EXPECT_EQ(doc.result(), OpenResult::NeedsPassword);

    // Readable without a password: the data comes back decrypted.
    const Document open = Document::open(ownerOnly.string());
    ASSERT_TRUE(open.ok());
    const auto pages = open.pages();
    ASSERT_EQ(pages.size(), 1u);
    const StreamData data = pages[0].get("Contents").streamData();
    EXPECT_TRUE(data.ok);
    // The bytes equal the content given to onePage() before encryption, so decryption happened on
    // the way to streamData().
    EXPECT_EQ(std::string(data.bytes.begin(), data.bytes.end()), "0 0 m 10 10 l S");
}

}  // namespace
}  // namespace platform::pdf

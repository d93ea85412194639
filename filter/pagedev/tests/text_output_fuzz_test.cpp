// Fixed-seed mutations of text content over simple, composite and
// undrawable fonts through the page-language text: nothing crashes or
// leaks, the stream decodes, every glyph is placed only after it was
// registered, and every glyph block unpacks to its frame.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "test_support/fuzz_run.h"
#include "text_page_run.h"

namespace {

using namespace text_page_test;

// Runs each mutated content string as a one-page document and checks the decoded glyph commands
// against their data blocks. The fuzz run hands every input to check, which walks the commands in
// stream order, remembering registered ids and moving one cursor forward through the blocks.
// Colour stays off, so only the "I" mnemonics are examined.
const char* const kCid =
    "<< /Type /Font /Subtype /Type0 /BaseFont /NoSuchGothic /Encoding /Identity-H /DescendantFonts [<< /Type "
    "/Font /Subtype /CIDFontType2 /BaseFont /NoSuchGothic /CIDSystemInfo << /Registry (Adobe) /Ordering "
    "(Identity) /Supplement 0 >> /DW 1000 /FontDescriptor << /Type /FontDescriptor /FontName /NoSuchGothic "
    "/Flags 4 /FontBBox [0 -120 1000 880] /Ascent 880 /Descent -120 /ItalicAngle 0 /StemV 80 /CapHeight 700 >> "
    ">>] >>";

test_support::MutatorOptions textOptions()
{
    test_support::MutatorOptions o;
    o.maxEdits = 6;
    o.tokens = {" BT ", " ET ", " Tf ",   " Tj ", " TJ ",        " Td ",    " Tm ", " Tc ", " Tw ", " Tz ",
                " Tr ", " Ts ", " q ",    " Q ",  " cm ",        "/F1",     "/F2",  "/F3",  "(",    ")",
                "<",    ">",    "<0020>", "(AB)", "99999999999", "-0.0001", "7 Tr", "2 Tr", "3 Tr"};
    return o;
}

// The font order fixes the names the seeds and tokens use: Helvetica is F1, the two-byte font F2,
// the one with an unnamed code F3.
void check(const std::string& content)
{
    Options opt;
    opt.qpdfCheck = false;
    const PageRun run = runPage({kHelvetica, kCid, kNoUnicodeB}, content, "text-fuzz.pdf", opt);
    // Starts empty for each page because runPage makes a new glyph cache, so ids never carry over
    // between inputs.
    std::set<long long> registered;
    size_t block = 0;
    for (const GlyphOp& o : run.ops) {
        if (o.mnemonic == "db{I") {
            registered.insert(o.params.at(1));
        } else if (o.mnemonic == "dbI") {
            EXPECT_EQ(registered.count(o.params.at(0)), 1u);
        }
        if (o.mnemonic == "db{I" || o.mnemonic == "bi{I") {
            // Blocks of other commands are skipped; the cursor never goes back, so commands and
            // blocks must come in the same order.
            while (block < run.blocks.size() && run.blocks[block].mnemonic != o.mnemonic)
                ++block;
            ASSERT_LT(block, run.blocks.size());
            // A registration has its id at index 1, which shifts width and height one place along.
            const size_t width = static_cast<size_t>(o.params.at(o.mnemonic == "db{I" ? 2 : 1));
            const size_t height = static_cast<size_t>(o.params.at(o.mnemonic == "db{I" ? 3 : 2));
            EXPECT_TRUE(run.blocks[block].decoded);
            // Rows are padded to whole bytes: 10 by 12 dots gives 17 / 8 = 2 bytes a row, 24 in
            // all.
            EXPECT_EQ(run.blocks[block].data.size(), (width + 7) / 8 * height);
            ++block;
        }
    }
}

TEST(KLXTextOutputFuzz, MutatedTextStaysWellFormed)
{
    const std::vector<std::string> seeds = {
        "BT /F1 12 Tf 72 700 Td (Hello World) Tj 0 -20 Td 2 Tc 6 Tw 80 Tz (Hello World) Tj ET",
        "BT 20 Tw /F2 12 Tf 100 300 Td <004100200041> Tj /F3 12 Tf (ABA) Tj ET",
        "BT /F1 24 Tf 100 300 Td 2 Tr 1 0 0 rg 0 0 1 RG (WW) Tj 7 Tr (IW) Tj 0 Tr /F1 90 Tf (H) Tj ET",
    };
    test_support::FuzzRun fuzz("pagedev_text", 35, textOptions());
    fuzz.run(300, seeds, [](const std::string& input) { check(input); });
}

}  // namespace

// Mutated font dictionaries through makeFont, decoding, Type 3 procedures
// and TrueType glyph maps never crash or read outside memory.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "filter/fonts/truetype_font_file.h"
#include "font_fixture.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace pdffonts_test;

// Every kind of font dictionary, with the entries the constructors read.
std::string seed()
{
    // Each of the six fonts takes another way through the constructors, so a single seed lets the
    // mutations reach all of them. Objects 11 to 14 are the streams they refer to.
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R /F5 9 0 R /F6 10 0 R");
    // Already awkward before any mutation: codes 30 to 40 ask for eleven widths but four are
    // given, and /Differences has a negative code and runs past 255, where /z would be code 256.
    b.object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /ArialMT /FirstChar 30 /LastChar 40 /Widths [1 2 3 4.5] "
                "/Encoding << /BaseEncoding /MacRomanEncoding /Differences [32 /g03 /B7 65 /A /uni0410 -2 /x 255 /y "
                "/z] >> /ToUnicode 11 0 R /FontDescriptor << /Flags 262178 /MissingWidth 300 /Ascent 900 /Descent 300 "
                "/FontBBox [0 -200 1000 900] >> >>");
    // The encoding names /b, but /CharProcs has only /a, so code 98 has no procedure.
    b.object(6, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] /CharProcs << "
                "/a 12 0 R >> /Encoding << /Differences [97 /a /b] >> /FirstChar 97 /LastChar 98 /Widths [10 5] "
                "/Resources << >> >>");
    b.object(7, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Some-Font /Encoding /Identity-H /DescendantFonts "
                "[<< /Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> /DW 900 "
                "/W [1 [500 600] 10 20 1000] /DW2 [880 -1000] /W2 [5 [1000 500 880] 8 9 -500 300 200] /CIDToGIDMap "
                "13 0 R >>] /ToUnicode 11 0 R >>");
    // This font has no /CIDToGIDMap, so its glyphs come from the platform font, here under a
    // vertical CMap.
    b.object(8, "<< /Type /Font /Subtype /Type0 /BaseFont /IPAGothic /Encoding /90ms-RKSJ-V /DescendantFonts [<< "
                "/Subtype /CIDFontType2 /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> /W [1 2 3] >>] >>");
    b.object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Tiny /FontDescriptor << /FontFile3 14 0 R >> >>");
    b.object(10, "<< /Type /Font /Subtype /Type0 /Encoding /H /DescendantFonts [<< /Subtype /CIDFontType0 "
                 "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> >>] >>");
    // The code space is one byte wide while the range uses two-byte codes. Objects 5 and 7 share
    // this map, so it is read for a simple font and a composite one.
    b.stream(11, "",
             "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <41> <0042> endbfchar "
             "1 beginbfrange <0001> <0003> <0041> endbfrange");
    b.stream(12, "", "10 0 0 0 10 10 d1 0 0 10 10 re f");
    b.stream(13, "", std::string("\x00\x05\x00\x07\x01\x00\xFF", 7));
    // The subtype announces compact font data, but the bytes are the text of a Type 1 font, so the
    // declared and the actual format disagree.
    b.stream(14, "/Subtype /Type1C",
             "%!PS-AdobeFont-1.0: Tiny\n/FontName /Tiny def\n/Encoding 256 array\ndup 65 /B put\nreadonly def\n");
    return b.bytes();
}

std::vector<char> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GfxFontFuzz, MutatedFontDictionariesNeverCrashTheFontObjects)
{
    const auto path = env().root.dir() / "mutant.pdf";
    // The TrueType file is never mutated; only the PDF is. ff is given a pointer into ttf, so ttf
    // is declared first and outlives it.
    const std::vector<char> ttf = readFile("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");
    TrueTypeFontFile ff(ttf.data(), static_cast<int>(ttf.size()));
    ASSERT_TRUE(ff.isOK());
    // The tokens are pieces of font dictionary syntax and numbers at the edge: 1e999 is beyond a
    // double, and the two long integers are the lowest signed and the highest unsigned 32-bit
    // values.
    test_support::FuzzRun fuzz("pdffonts", 2027,
                               {.maxEdits = 6,
                                .tokens = {"/Widths",
                                           "/W ",
                                           "/W2 ",
                                           "/DW2 ",
                                           "/Differences",
                                           "/FirstChar 255",
                                           "/LastChar -1",
                                           "[",
                                           "]",
                                           "<<",
                                           ">>",
                                           "1e999",
                                           "-2147483648",
                                           "4294967295",
                                           "/CIDFontType0",
                                           "/CIDFontType2",
                                           "/Type0",
                                           "/TrueType",
                                           "/Identity-V",
                                           "/FontFile3",
                                           "/Subtype /Type1C",
                                           "/ToUnicode 11 0 R",
                                           "%!"}});
    testing::internal::CaptureStderr();
    const int ran = fuzz.run(400, {seed()}, [&](const std::string& bytes) {
        // The temporary stream is closed at the end of this statement, so the whole mutant is on
        // disk before it is opened. Each round overwrites the same file.
        std::ofstream(path, std::ios::binary) << bytes;
        auto page = openFontPage(path.string(), false);
        // A mutant may be too damaged to yield any fonts, which simply ends the round.
        if (page->fonts == nullptr)
            return;
        // Both strings have an odd length, so a font with two-byte codes meets half a code at the
        // end. The first also holds zero bytes and a Shift JIS pair, 82 A0.
        const std::string strings[] = {std::string("AB\x00\x01\x82\xA0\xFF", 7), fuzz.mutator().bytes(9)};
        for (int i = 0; i < page->fonts->getNumFonts(); ++i) {
            GfxFont* font = page->fonts->getFont(i);
            // A font that could not be built leaves a null slot, which is an expected result for a
            // mutant.
            if (font == nullptr)
                continue;
            for (const std::string& s : strings)
                decode(font, s);
            // The cast below is valid only for simple fonts, so composite ones must be kept out.
            // The character procedure is asked for on every simple font, not just Type 3, and may
            // not exist.
            if (!font->isCIDFont() || font->getType() == fontTrueType) {
                auto* f8 = static_cast<Gfx8BitFont*>(font);
                Object proc;
                f8->getCharProc('a', &proc)->free();
                if (font->getType() == fontTrueType)
                    f8->getCodeToGIDMap(&ff);
            }
        }
    });
    // Broken files can produce many warnings. They are dropped, as the test is about surviving the
    // input and compares no output.
    testing::internal::GetCapturedStderr();
    // The number of rounds can be scaled, so the count is compared with the scaled value and not
    // with 400 itself.
    EXPECT_EQ(ran, test_support::scaledRounds(400));
}

}  // namespace

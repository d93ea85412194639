// Composite fonts from hand-written PDFs: CMaps, width exceptions, the
// CID-to-glyph map, the fixed substitution, platform glyphs and the CMap
// encodings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "filter/fonts/char_code_to_unicode.h"
#include "filter/pdf/object_cache.h"
#include "font_fixture.h"
#include "platform/core/encoding.h"
#include "platform/text/font_program.h"
#include "text_test/pinned_fonts.h"

namespace {

using namespace pdffonts_test;

// A Type 0 font (object 5) over a descendant (object 6) with the given
// entries.
pdf_files::PdfBuilder type0(const std::string& baseFont, const std::string& encoding, const std::string& subtype,
                            const std::string& ordering, const std::string& descendantEntries)
{
    // The page's resources name object 5 as F1, which is why the tests look the font up under that
    // name. A test that needs /ToUnicode defines object 5 again on the returned builder and relies
    // on the later definition being the one written.
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
    b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseFont + " /Encoding /" + encoding +
                    " /DescendantFonts [6 0 R] >>");
    // The ordering goes into a PDF string and the names follow a bare slash, so an argument must
    // not contain parentheses or spaces that would end the token early. The entries of the
    // descendant are pasted as they are.
    b.object(6, "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + baseFont +
                    " /CIDSystemInfo << /Registry (Adobe) /Ordering (" + ordering + ") /Supplement 0 >> " +
                    descendantEntries + " >>");
    return b;
}

std::string cp932(const char* utf8)
{
    // The source text is UTF-8 while the fonts read Windows Japanese bytes. value() throws if the
    // conversion yields nothing, so a character without a form in that code page stops the test.
    return platform::core::convertText(utf8, platform::core::kEncodingUTF8, platform::core::kEncodingWindowsJapanese)
        .value();
}

TEST(CIDFonts, Japanese90msRksjDecodesToTheSourceText)
{
    // Only CID 231 has its own width, 500; every other CID falls back to /DW 1000. Widths come out
    // divided by 1000, hence 0.5 for the space and 1.0 for the kanji below.
    auto page = openFontPage(type0("MS-Mincho", "90ms-RKSJ-H", "CIDFontType0", "Japan1", "/DW 1000 /W [231 [500]]"),
                             "rksj.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), fontCIDType0);
    EXPECT_TRUE(font->isCIDFont());
    EXPECT_STREQ(font->getEncodingName()->getCString(), "90ms-RKSJ-H");
    // The circled digit is in the Windows code page but not in plain Shift JIS, so it tells the
    // two apart.
    const std::string s = cp932("日本語の文字①");
    const auto chars = decode(font, s);
    EXPECT_EQ(textOf(chars), U"日本語の文字①");
    ASSERT_EQ(chars.size(), 7u);
    EXPECT_EQ(chars[0].bytes, 2);
    EXPECT_DOUBLE_EQ(chars[0].dx, 1.0);
    // Single bytes are the half-width Roman CIDs from 231 on.
    const auto space = decode(font, " A");
    EXPECT_EQ(space[0].bytes, 1);
    // 0x20 is CID 231, and 'A' is 0x41, 33 places further on: 231 + 33 = 264.
    EXPECT_EQ(space[0].code, 231u);
    EXPECT_EQ(space[1].code, 264u);
    EXPECT_DOUBLE_EQ(space[0].dx, 0.5);
}

TEST(CIDFonts, AsciiIn90msRksjDecodesToItsUnicode)
{
    auto page = openFontPage(type0("MS-Mincho", "90ms-RKSJ-H", "CIDFontType0", "Japan1", ""), "ascii.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    const std::string ascii = "Invoice No. 42: 3 items, total [USD] 19.99 (paid) ~ok?";
    const std::string text = ascii.substr(0, ascii.find('~'));  // 0x7E is no Roman CID in 90ms-RKSJ-H
    const auto chars = decode(font, text);
    ASSERT_EQ(chars.size(), text.size());
    // Widening char by char is enough here because the text is pure ASCII, where each byte equals
    // its code point.
    EXPECT_EQ(textOf(chars), std::u32string(text.begin(), text.end()));
    // Mixed with double-byte text, each part keeps its own Unicode.
    EXPECT_EQ(textOf(decode(font, "No." + cp932("日本") + "1")), U"No.日本1");
}

TEST(CIDFonts, IdentityHWithToUnicodeAndWidthExceptions)
{
    // The /W array mixes both forms. "1 [500 600]" gives CIDs 1 and 2 their widths, and "10 20
    // 1000" covers the whole range 10 to 20. In "30 [/x 700]" the name is no number but still
    // takes up CID 30, so 700 belongs to CID 31.
    pdf_files::PdfBuilder b = type0("ABCDEF+Some-Font", "Identity-H", "CIDFontType2", "Identity",
                                    "/DW 900 /W [1 [500 600] 10 20 1000 30 [/x 700] 50 [250]] /CIDToGIDMap /Identity");
    b.object(5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+Some-Font /Encoding /Identity-H /DescendantFonts [6 0 "
             "R] /ToUnicode 7 0 R >>");
    b.stream(7, "",
             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /X def "
             "1 begincodespacerange <0000> <FFFF> endcodespacerange "
             "2 beginbfrange <0001> <0002> <0048> <000A> <0014> <0061> endbfrange endcmap end end");
    auto page = openFontPage(b, "identity.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), fontCIDType2);
    // The length is given because the codes contain zero bytes, at which a plain C string would
    // end. The 14 bytes are the CIDs 1, 2, 10, 20, 31, 3 and 50.
    const std::string s("\x00\x01\x00\x02\x00\x0A\x00\x14\x00\x1F\x00\x03\x00\x32", 14);
    const auto chars = decode(font, s);
    ASSERT_EQ(chars.size(), 7u);
    // Type 2 glyph codes carry no Unicode; the CIDs are the codes.
    EXPECT_EQ(chars[0].code, 1u);
    EXPECT_EQ(chars[3].code, 20u);
    // In string order: 1 and 2 from their list, 10 and 20 as both ends of the range, 31 after the
    // skipped name, 3 from /DW 900 since no entry covers it, and 50 from its own list.
    const double expected[] = {0.5, 0.6, 1.0, 1.0, 0.7, 0.9, 0.25};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(chars[i].dx, expected[i]);
        EXPECT_EQ(chars[i].bytes, 2);
    }
    // The Unicode map is reached through the font, not through the decoded characters. It is
    // reference counted, and the test gives up its reference once it has read the value.
    CharCodeToUnicode* ctu = static_cast<GfxCIDFont*>(font)->getToUnicode();
    ASSERT_NE(ctu, nullptr);
    Unicode u = 0;
    // The last argument is the room in u. Code 2 is the second of the range that starts at 0x48,
    // so it maps to 0x48 + 1 = 0x49.
    EXPECT_EQ(ctu->mapToUnicode(2, &u, 1), 1);
    EXPECT_EQ(u, 0x49u);
    ctu->decRefCnt();
}

TEST(CIDFonts, CidType0WithToUnicodeGivesUnicodeByCid)
{
    pdf_files::PdfBuilder b = type0("Some-Font", "Identity-H", "CIDFontType0", "Identity", "");
    b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /Some-Font /Encoding /Identity-H /DescendantFonts [6 0 R] "
                "/ToUnicode 7 0 R >>");
    // Codes 1 to 3 map to 0x41 to 0x43, so CIDs 1 and 3 must come out as A and C. With the
    // Identity ordering there is no character collection to take Unicode from, only this map.
    b.stream(7, "",
             "1 begincodespacerange <0000> <FFFF> endcodespacerange "
             "1 beginbfrange <0001> <0003> <0041> endbfrange");
    auto page = openFontPage(b, "cid0tounicode.pdf");
    EXPECT_EQ(textOf(decode(page->fonts->lookup("F1"), std::string("\x00\x01\x00\x03", 4))), U"AC");
}

TEST(CIDFonts, VerticalMetricsComeFromW2AndDW2)
{
    // /DW2 gives the default origin height 800 and advance -900. /W2 lists triples of advance,
    // origin x and origin y: one each for CIDs 5 and 6 in the bracketed form, and one shared by
    // CIDs 8 to 9 in the range form.
    auto page = openFontPage(type0("Some-Font", "Identity-V", "CIDFontType0", "Identity",
                                   "/DW 1000 /DW2 [800 -900] /W2 [5 [1000 500 880 -1000 400 870] 8 9 -500 300 200]"),
                             "vertical.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getWMode(), 1);
    const auto chars = decode(font, std::string("\x00\x05\x00\x06\x00\x09\x00\x07", 8));
    struct V {
        double dy, ox, oy;
    };
    // The rows follow the string: CIDs 5, 6, 9 and 7. CID 7 has no entry, so it takes the /DW2
    // values, and its origin x is half its horizontal width: 1000 / 2 gives 0.5.
    const V expected[] = {{1.0, 0.5, 0.88}, {-1.0, 0.4, 0.87}, {-0.5, 0.3, 0.2}, {-0.9, 0.5, 0.8}};
    ASSERT_EQ(chars.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // In vertical writing the pen moves only along y, so the horizontal advance stays zero
        // even though /DW is set.
        EXPECT_DOUBLE_EQ(chars[i].dx, 0);
        EXPECT_DOUBLE_EQ(chars[i].dy, expected[i].dy);
        EXPECT_DOUBLE_EQ(chars[i].ox, expected[i].ox);
        EXPECT_DOUBLE_EQ(chars[i].oy, expected[i].oy);
    }
    EXPECT_DOUBLE_EQ(font->GetOriginY(), 0.8);
}

TEST(CIDFonts, WidthArraysSkipNonFiniteWidthsAndRunOverNothing)
{
    // A W array that ends inside a triple, and widths that are not finite.
    auto page = openFontPage(
        type0("Some-Font", "Identity-H", "CIDFontType0", "Identity", "/W [1 2 1e999 3 [1e999 700] 7 8] /W2 [1 2 3 4]"),
        "badw.pdf", false);
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    const auto& w = static_cast<GfxCIDFont*>(font)->getWidths();
    // The range 1 to 2 is dropped for its infinite width. In "3 [1e999 700]" CID 3 is dropped but
    // still counted, so 700 lands on CID 4. The trailing "7 8" has no width and adds nothing.
    ASSERT_EQ(w.exceps.size(), 1u);
    EXPECT_EQ(w.exceps[0].first, 4u);
    EXPECT_DOUBLE_EQ(w.exceps[0].width, 0.7);
    // A /W2 range needs five numbers: first, last, advance and the two origin values. Four are too
    // few, so no vertical exception is stored.
    EXPECT_TRUE(w.excepsV.empty());
}

TEST(CIDFonts, CidToGidMapGivesGlyphZeroPastItsEndAndIsCutAt65536Entries)
{
    pdf_files::PdfBuilder b = type0("ABCDEF+Some-Font", "Identity-H", "CIDFontType2", "Identity", "/CIDToGIDMap 7 0 R");
    // The map holds one big-endian 16-bit glyph number per CID: 5, 7 and 256. The seventh byte is
    // half an entry and does not count, which leaves a length of 3.
    b.stream(7, "", std::string("\x00\x05\x00\x07\x01\x00\xFF", 7));
    auto page = openFontPage(b, "cidtogid.pdf");
    auto* font = static_cast<GfxCIDFont*>(page->fonts->lookup("F1"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCIDToGIDLen(), 3);
    // CIDs 0 and 2 lie inside the map. CID 3 is the first one past its end and 0xFFFF the highest
    // a two-byte code can give; both must yield glyph 0.
    const auto chars = decode(font, std::string("\x00\x00\x00\x02\x00\x03\xFF\xFF", 8));
    ASSERT_EQ(chars.size(), 4u);
    EXPECT_EQ(chars[0].code, 5u);
    EXPECT_EQ(chars[1].code, 256u);
    EXPECT_EQ(chars[2].code, 0u);
    EXPECT_EQ(chars[3].code, 0u);

    pdf_files::PdfBuilder big =
        type0("ABCDEF+Some-Font", "Identity-H", "CIDFontType2", "Identity", "/CIDToGIDMap 7 0 R");
    // 70000 entries of 0x0101 are more than two-byte CIDs can address, so only the first 65536 are
    // kept.
    std::string map(2 * 70000, '\x01');
    big.stream(7, "/Filter /FlateDecode", pdf_files::deflate(map));
    // Assigning page destroys the first page and its fonts, so font has to be looked up again
    // before it is used.
    page = openFontPage(big, "cidtogid-long.pdf");
    font = static_cast<GfxCIDFont*>(page->fonts->lookup("F1"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getCIDToGIDLen(), 65536);
    // CID 65535 is the last entry kept, so reading it shows that the cut is not one entry short.
    EXPECT_EQ(decode(font, "\xFF\xFF")[0].code, 0x0101u);
}

TEST(CIDFonts, TheFixedSubstitutionNamesNeedASubsetTag)
{
    struct Case {
        const char* name;
        GfxFontType type;
    };
    // The name after the tag must match in full: without a tag, or with one more letter at the
    // end, the font keeps its ordinary type.
    for (const Case& c :
         {Case{"ABCDEF+Ryumin-Light-83pv-RKSJ-H", fontCIDType2Subst},
          Case{"ABCDEF+GothicBBB-Medium-83pv-RKSJ-H", fontCIDType2Subst},
          Case{"Ryumin-Light-83pv-RKSJ-H", fontCIDType2}, Case{"ABCDEF+Ryumin-Light-83pv-RKSJ-HX", fontCIDType2}}) {
        SCOPED_TRACE(c.name);
        auto page = openFontPage(type0(c.name, "83pv-RKSJ-H", "CIDFontType2", "Japan1", ""), "subst255.pdf");
        GfxFont* font = page->fonts->lookup("F1");
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getType(), c.type);
    }
}

TEST(CIDFonts, Type2WithoutAMapTakesTheGlyphOfThePlatformFont)
{
    auto page = openFontPage(type0("IPAGothic", "90ms-RKSJ-H", "CIDFontType2", "Japan1", ""), "platform.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    // The glyph numbers are checked against the font file itself, read by a separate loader. The
    // path must be the file that the platform finds for IPAGothic, or the numbers would not be
    // comparable.
    std::ifstream in("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto peer = platform::text::FontProgram::load(bytes);
    ASSERT_NE(peer, nullptr);
    // The string is read only as far as its length: no terminator follows.
    const std::string text = cp932("漢字かなA");
    const std::vector<char> exact(text.begin(), text.end());
    const auto chars = decode(font, std::string_view(exact.data(), exact.size()));
    const char32_t expected[] = {U'漢', U'字', U'か', U'な', U'A'};
    ASSERT_EQ(chars.size(), std::size(expected));
    for (size_t i = 0; i < chars.size(); ++i) {
        SCOPED_TRACE(i);
        // Without this check two failed lookups would agree on glyph 0 and the comparison below
        // would pass.
        EXPECT_NE(chars[i].code, 0u);
        EXPECT_EQ(chars[i].code, peer->charIndex(expected[i]));
    }
    // A lead byte cut off by the string's end: no glyph read past it.
    const std::vector<char> cut{'\x8A'};
    EXPECT_EQ(decode(font, std::string_view(cut.data(), 1)).size(), 1u);

    // An unknown platform font, or a CMap without an encoding, keeps the CID.
    page = openFontPage(type0("No-Such-Font", "90ms-RKSJ-H", "CIDFontType2", "Japan1", ""), "platform2.pdf");
    const auto cids = decode(page->fonts->lookup("F1"), cp932("A"));
    // 264 is the CID of 'A' in this CMap, not a glyph number, since there is no platform font to
    // ask.
    EXPECT_EQ(cids[0].code, 264u);
}

TEST(CIDFonts, ThePlatformFontIsLookedUpOncePerFontObject)
{
    const char* aliases = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/FontAliases.plist";
    // Each call rewrites the whole alias file, so the test font's name leads to one target at a
    // time.
    auto writeAlias = [&](const char* target) {
        env().root.writeFile(aliases, std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
                                                  "version=\"1.0\"><dict><key>Cache-Test-Font</key><string>") +
                                          target + "</string></dict></plist>\n");
    };
    // The alias must be in place before the page is opened, as the font's name means nothing to
    // the platform without it.
    writeAlias("IPAGothic");
    auto page = openFontPage(type0("Cache-Test-Font", "90ms-RKSJ-H", "CIDFontType2", "Japan1", ""), "cached.pdf");
    GfxFont* font = page->fonts->lookup("F1");
    ASSERT_NE(font, nullptr);
    const std::string ka = cp932("か");
    const CharCode first = decode(font, ka)[0].code;
    EXPECT_NE(first, 0u);
    // A font looked up again would now be one without kana.
    writeAlias("LiberationSans");
    // The alias now points elsewhere, so an equal glyph number shows that the font object kept the
    // platform font from its first decoding.
    EXPECT_EQ(decode(font, ka)[0].code, first);
    // The staged root is shared with the other tests, which must not find this alias.
    std::filesystem::remove(env().root.path(aliases));
}

TEST(CIDFonts, ACMapThatIsNotShippedLeavesTheFontOutWithOneWarning)
{
    env();  // the staged root, for the configuration's paths
    // The font dictionary is built by hand here, not through openFontPage, so that the capture of
    // stderr can be closed around its constructor alone.
    filter::params::PrintParameter params(kRc3);
    pdf_files::PdfBuilder b = fontPage("/K1 5 0 R /K2 7 0 R");
    const char* body =
        "<< /Type /Font /Subtype /Type0 /BaseFont /Batang /Encoding /KSCms-UHC-H /DescendantFonts [6 0 R] >>";
    // Two font objects use the same CMap and descendant. Both must be left out, yet the comparison
    // with the whole captured text allows the warning only once.
    b.object(5, body);
    b.object(7, body);
    b.object(6, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Batang /CIDSystemInfo << /Registry (Adobe) /Ordering "
                "(Korea1) /Supplement 1 >> >>");
    const auto path = env().root.dir() / "korean.pdf";
    b.write(path);
    ASSERT_TRUE(pdf_files::qpdfCheck(path));
    const auto doc = platform::pdf::Document::open(path.string());
    ObjectCache cache;
    Object fonts;
    fonts.initDict(doc.pages()[0].get("Resources").get("Font"), &cache);
    testing::internal::CaptureStderr();
    GfxFontDict dict(nullptr, fonts.getDict(), &params);
    const std::string err = testing::internal::GetCapturedStderr();
    fonts.free();
    EXPECT_EQ(dict.lookup("K1"), nullptr);
    EXPECT_EQ(dict.lookup("K2"), nullptr);
    EXPECT_EQ(err, "WARNING: CMap KSCms-UHC-H of Adobe-Korea1 is not installed; its text is not printed\n");
}

TEST(CIDFonts, BrokenType0DictionariesAreNotOk)
{
    // In order: no descendant at all, a number in place of the descendant dictionary, a descendant
    // that is no CID font, one without /CIDSystemInfo, and an /Encoding that is a string where a
    // name is expected.
    const char* cases[] = {
        "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H >>",
        "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [5] >>",
        "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /Type1 >>] >>",
        "<< /Type /Font /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [<< /Subtype /CIDFontType0 >>] >>",
        "<< /Type /Font /Subtype /Type0 /Encoding (Identity-H) /DescendantFonts [<< /Subtype /CIDFontType0 "
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) >> >>] >>",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, body);
        auto page = openFontPage(b, "broken0.pdf");
        // The dictionary object itself is still built; the broken font only leaves its slot null,
        // so callers have to check each slot.
        EXPECT_EQ(page->fonts->getFont(0), nullptr);
    }
}

TEST(CIDFonts, CMapNamesChooseTheirPlatformEncoding)
{
    using namespace platform::core;
    struct Case {
        const char* cmap;
        uint32_t encoding;
    };
    // Zero means that the CMap has no platform encoding. The horizontal and vertical forms of H
    // share one encoding. Letter case does not matter in "90msp-rksj-v", but the lone "h" is not
    // taken for "H".
    const Case cases[] = {
        {"83pv-RKSJ-H", 0},
        {"90ms-RKSJ-H", kEncodingWindowsJapanese},
        {"90msp-rksj-v", kEncodingWindowsJapanese},
        {"90pv-RKSJ-H", 0},
        {"Add-RKSJ-H", kEncodingShiftJIS},
        {"EUC-H", kEncodingEUCJP},
        {"Ext-RKSJ-V", kEncodingShiftJIS},
        {"UniJIS-UCS2-H", kEncodingUTF16},
        {"H", kEncodingISO2022JP},
        {"V", kEncodingISO2022JP},
        {"KSC-EUC-H", kEncodingEUCKR},
        {"KSCpc-EUC-H", kEncodingEUCKR},
        {"KSCms-UHC-H", kEncodingWindowsKorean},
        {"GB-EUC-H", kEncodingGBK},
        {"GBpc-EUC-H", kEncodingGBK},
        {"GBK-EUC-H", kEncodingGBK},
        {"B5pc-H", kEncodingBig5},
        {"ETen-B5-H", kEncodingBig5},
        {"ETenms-B5-V", kEncodingBig5},
        {"CNS-EUC-H", kEncodingEUCTW},
        {"UniKS-UCS2-H", kEncodingUTF16},
        {"UniGB-UCS2-H", kEncodingUTF16},
        {"UniCNS-UCS2-H", kEncodingUTF16},
        {"Identity-H", 0},
        {"h", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmap);
        EXPECT_EQ(GfxCIDFont::getCFStringEncording(c.cmap), c.encoding);
        // Zero stands for no encoding, so only the other values are checked against the encodings
        // that the platform layer knows.
        if (c.encoding != 0) {
            EXPECT_TRUE(isKnownEncoding(c.encoding));
        }
    }
}

}  // namespace

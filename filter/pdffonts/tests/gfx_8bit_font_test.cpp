// Simple fonts from hand-written PDFs: the standard 14 against Adobe's AFM
// files, the alias table, encodings, Differences, widths, Type 3, and the
// document's font store.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "filter/fonts/builtin_fonts.h"
#include "filter/fonts/font_encodings.h"
#include "filter/pdffonts/gfx_font_store.h"
#include "font_aliases.h"
#include "font_fixture.h"

namespace {

using namespace pdffonts_test;

// Glyph widths by name from an AFM file of Debian's enscript package.
std::map<std::string, int> afmWidths(const std::string& file)
{
    std::map<std::string, int> widths;
    std::ifstream in("/usr/share/enscript/afm/" + file);
    EXPECT_TRUE(in.good()) << file;
    for (std::string line; std::getline(in, line);) {
        // Character metrics in an AFM file look like "C 72 ; WX 722 ; N H ; B ...", which stores
        // 722 under H. The space after C keeps header lines such as Comment out.
        if (!line.starts_with("C "))
            continue;
        std::istringstream fields(line);
        std::string tok, name;
        int wx = -1;
        // Tokens are split at white space, so semicolons and unused keys simply pass by. Glyphs
        // without a code (C -1) are stored too, since a font's encoding may still name them.
        while (fields >> tok) {
            if (tok == "WX")
                fields >> wx;
            else if (tok == "N")
                fields >> name;
        }
        widths[name] = wx;
    }
    return widths;
}

struct StandardFont {
    const char* name;
    const char* afm;
};

// The position in this table becomes the tag number in the first test, which relies on F4 being
// Helvetica and F8 being Symbol. Add or reorder rows with that in mind.
constexpr StandardFont kStandardFonts[] = {
    {"Courier", "com.afm"},
    {"Courier-Bold", "cob.afm"},
    {"Courier-BoldOblique", "cobo.afm"},
    {"Courier-Oblique", "coo.afm"},
    {"Helvetica", "hv.afm"},
    {"Helvetica-Bold", "hvb.afm"},
    {"Helvetica-BoldOblique", "hvbo.afm"},
    {"Helvetica-Oblique", "hvo.afm"},
    {"Symbol", "sy.afm"},
    {"Times-Bold", "tib.afm"},
    {"Times-BoldItalic", "tibi.afm"},
    {"Times-Italic", "tii.afm"},
    {"Times-Roman", "tir.afm"},
    {"ZapfDingbats", "zd.afm"},
};

// Gives null for a name outside the table, so callers pass only standard names, not aliases.
const char* afmOf(const char* standardName)
{
    for (const auto& f : kStandardFonts)
        if (std::strcmp(f.name, standardName) == 0)
            return f.afm;
    return nullptr;
}

// Every code 32..126 of the font's own encoding: widths from the AFM file.
void expectAfmWidths(GfxFont* font, const char* afm)
{
    // The cast is unchecked: callers must pass a simple font, whose codes are one byte each. That
    // is also why 95 characters have to come out for the 95 bytes put in.
    auto* f8 = static_cast<Gfx8BitFont*>(font);
    const auto widths = afmWidths(afm);
    std::string s;
    for (int c = 32; c < 127; ++c)
        s.push_back(static_cast<char>(c));
    const auto chars = decode(font, s);
    ASSERT_EQ(chars.size(), s.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        // The comparison goes from code to glyph name by the font's own encoding, then from name
        // to AFM width. This lets Symbol and ZapfDingbats use the same check as the text fonts.
        // Codes without a name have no width to compare.
        const char* glyph = f8->getEncoding()[chars[i].code];
        if (glyph == nullptr)
            continue;
        SCOPED_TRACE(glyph);
        auto it = widths.find(glyph);
        ASSERT_NE(it, widths.end());
        // AFM widths are thousandths of an em: 722 has to come back as 0.722.
        EXPECT_DOUBLE_EQ(chars[i].dx, it->second * 0.001);
    }
}

TEST(StandardFonts, WithoutEmbeddingDecodeToTheirTextAndAfmWidths)
{
    // The fonts are written directly in the Font dictionary and carry neither Widths nor a
    // descriptor, so their metrics can only come from the built-in data.
    std::string entries;
    for (size_t i = 0; i < std::size(kStandardFonts); ++i)
        entries +=
            "/F" + std::to_string(i) + " << /Type /Font /Subtype /Type1 /BaseFont /" + kStandardFonts[i].name + " >> ";
    auto page = openFontPage(fontPage(entries, "BT /F4 12 Tf (Hello, World) Tj ET"), "standard14.pdf");
    ASSERT_NE(page->fonts, nullptr);
    for (size_t i = 0; i < std::size(kStandardFonts); ++i) {
        SCOPED_TRACE(kStandardFonts[i].name);
        GfxFont* font = page->fonts->lookup(("F" + std::to_string(i)).c_str());
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getType(), fontType1);
        EXPECT_STREQ(font->getName()->getCString(), kStandardFonts[i].name);
        EXPECT_FALSE(font->isCIDFont());
        expectAfmWidths(font, kStandardFonts[i].afm);
    }
    const auto chars = decode(page->fonts->lookup("F4"), "Hello, World");
    EXPECT_EQ(textOf(chars), U"Hello, World");
    EXPECT_DOUBLE_EQ(chars[0].dx, 0.722);  // Helvetica H
    // Symbol's own encoding: "a" is alpha.
    EXPECT_EQ(textOf(decode(page->fonts->lookup("F8"), "a")), U"\u03B1");
}

TEST(StandardFonts, EveryAliasTakesTheStandardMetricsAndKeepsItsName)
{
    const auto aliases = fontAliases();
    ASSERT_EQ(aliases.size(), 51u);
    std::string entries;
    for (size_t i = 0; i < aliases.size(); ++i)
        entries +=
            "/A" + std::to_string(i) + " << /Type /Font /Subtype /TrueType /BaseFont /" + aliases[i].alias + " >> ";
    auto page = openFontPage(fontPage(entries), "aliases.pdf");
    ASSERT_NE(page->fonts, nullptr);
    for (size_t i = 0; i < aliases.size(); ++i) {
        SCOPED_TRACE(aliases[i].alias);
        // Each alias must sort strictly after the one before it in strcmp order, which also rules
        // out duplicates. The first has no predecessor to compare with.
        if (i > 0) {
            EXPECT_LT(std::strcmp(aliases[i - 1].alias, aliases[i].alias), 0);
        }
        GfxFont* font = page->fonts->lookup(("A" + std::to_string(i)).c_str());
        ASSERT_NE(font, nullptr);
        // The two names part here: getName gives the standard font the alias stands for,
        // getOrigName the BaseFont as the document wrote it.
        EXPECT_STREQ(font->getName()->getCString(), aliases[i].name);
        EXPECT_STREQ(font->getOrigName()->getCString(), aliases[i].alias);
        const BuiltinFontRec* rec = static_cast<Gfx8BitFont*>(font)->getBuiltinFont();
        ASSERT_NE(rec, nullptr);
        // Without a descriptor, ascent and box come from the built-in record, whose thousandths
        // are scaled to ems.
        EXPECT_DOUBLE_EQ(font->getAscent(), rec->ascent * 0.001);
        EXPECT_DOUBLE_EQ(font->getFontBBox()[2], rec->bbox[2] * 0.001);
        expectAfmWidths(font, afmOf(aliases[i].name));
    }
    // Neither an unknown style suffix nor an all-lower-case spelling is matched loosely; both give
    // null.
    EXPECT_EQ(lookupFontAlias("Arial,Black"), nullptr);
    EXPECT_EQ(lookupFontAlias("arialmt"), nullptr);
}

TEST(SimpleFonts, DifferencesReplaceCodesAndSkipCodesOutsideTheByteRange)
{
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R", "BT /F1 12 Tf <4142c9> Tj ET");
    // A number sets the next code and each name takes one and moves on: 65 gets Alpha and 66 Beta.
    // The names after -3 and 300 fall outside 0..255 and are dropped, yet the later 201 is still
    // honoured for eacute.
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Type /Encoding /BaseEncoding "
                "/WinAnsiEncoding /Differences [65 /Alpha /Beta -3 /space 300 /A /B 201 /eacute] >> >>");
    auto page = openFontPage(b, "differences.pdf");
    auto* font = static_cast<Gfx8BitFont*>(page->fonts->lookup("F1"));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->getHasDifferences());
    EXPECT_STREQ(font->getEncoding()[65], "Alpha");
    EXPECT_STREQ(font->getEncoding()[66], "Beta");
    EXPECT_STREQ(font->getEncoding()[67], "C");  // WinAnsi below the Differences
    EXPECT_STREQ(font->getEncoding()[32], "space");
    const auto chars = decode(font, "AB\xC9");
    EXPECT_EQ(textOf(chars), U"\u0391\u0392\u00E9");
    // Times-Roman has no Alpha: the width stays missingWidth.
    EXPECT_DOUBLE_EQ(chars[0].dx, 0);
    // 0xC9 is code 201, so this is the width of eacute in Times-Roman, 444 thousandths.
    EXPECT_DOUBLE_EQ(chars[2].dx, 0.444);
}

TEST(SimpleFonts, WidthsArraysFollowFirstCharAndLastChar)
{
    struct Case {
        const char* entries;
        int code;
        double width;
        double maxWidth;
        bool fixed;
    };
    // Widths count from FirstChar: with 65 first, code 67 reads the third entry, 700. In the row
    // starting at 300 the result 0.45 for code 1 shows that counting began at 0. Unusable entries
    // such as 1e999 and /x leave MissingWidth, 250. Fixed pitch is expected where the range covers
    // several codes and the usable widths agree, so a single code does not count.
    const Case cases[] = {
        {"/FirstChar 65 /LastChar 65 /Widths [500]", 65, 0.5, 0.5, false},
        {"/FirstChar 65 /LastChar 70 /Widths [500 500]", 66, 0.5, 0.5, true},
        {"/FirstChar 65 /LastChar 70 /Widths [500 500]", 67, 0.25, 0.5, true},  // past the array: MissingWidth
        {"/FirstChar 65 /LastChar 67 /Widths [500 600 700]", 67, 0.7, 0.7, false},
        {"/FirstChar 300 /LastChar 1 /Widths [400 450]", 1, 0.45, 0.45, false},
        {"/FirstChar 65 /LastChar 67 /Widths [500 1e999 /x]", 66, 0.25, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /SomeFont ") + c.entries +
                        " /FontDescriptor 6 0 R >>");
        b.object(6, "<< /Type /FontDescriptor /FontName /SomeFont /Flags 32 /FontBBox [0 -200 1000 800] /ItalicAngle 0 "
                    "/Ascent 800 /Descent 200 /CapHeight 700 /StemV 80 /MissingWidth 250 >>");
        // The row with 1e999 skips the qpdf check, since its number is out of range on purpose.
        auto page = openFontPage(b, "widths.pdf", std::strstr(c.entries, "1e999") == nullptr);
        auto* font = static_cast<Gfx8BitFont*>(page->fonts->lookup("F1"));
        ASSERT_NE(font, nullptr);
        EXPECT_DOUBLE_EQ(font->getWidth(c.code), c.width);
        EXPECT_DOUBLE_EQ(font->getMaxWidth(), c.maxWidth);
        EXPECT_EQ(font->isFixedWidth(), c.fixed);
        // The descriptor gives Descent as a positive 200, and the font turns it into a depth below
        // the baseline.
        EXPECT_DOUBLE_EQ(font->getDescent(), -0.2);
        EXPECT_DOUBLE_EQ(font->getCapHeight(), 0.7);
    }
}

TEST(SimpleFonts, WithoutWidthsAFontTakesItsSubstituteStandardFont)
{
    struct Case {
        int flags;
        const char* afm;
    };
    // The flags are those of a PDF font descriptor: 1 fixed pitch, 2 serif, 32 nonsymbolic, 0x40
    // italic, 0x40000 force bold. Serif with italic and bold thus leads to Times-BoldItalic, and
    // 32 alone to Helvetica.
    for (const Case& c : {Case{1, "com.afm"}, Case{2, "tir.afm"}, Case{0x40000 | 0x40 | 2, "tibi.afm"},
                          Case{32, "hv.afm"}, Case{32 | 0x40000, "hvb.afm"}}) {
        SCOPED_TRACE(c.afm);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        // The name is neither a standard font nor meant to be an alias, and there is no Widths
        // array, so only the descriptor's flags are left to choose the metrics.
        b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Unknown-Face /FontDescriptor 6 0 R >>");
        b.object(6, "<< /Type /FontDescriptor /FontName /Unknown-Face /Flags " + std::to_string(c.flags) +
                        " /FontBBox [0 0 0 0] /ItalicAngle 0 /Ascent 0 /Descent 0 /CapHeight 0 /StemV 0 >>");
        auto page = openFontPage(b, "subst.pdf");
        GfxFont* font = page->fonts->lookup("F1");
        ASSERT_NE(font, nullptr);
        // The descriptor's zero Ascent and Descent are not taken as they are: the same defaults
        // come out whichever substitute is chosen.
        EXPECT_DOUBLE_EQ(font->getAscent(), 0.95);
        EXPECT_DOUBLE_EQ(font->getDescent(), -0.35);
        expectAfmWidths(font, c.afm);
    }
}

TEST(SimpleFonts, TrueTypeWithDifferencesIsDrawnAsCidUnlessANameGivesNoNumber)
{
    struct Case {
        const char* differences;
        const char* name;
        bool drawAsCID;
        std::u32string text;
    };
    // A name gives a number by its hexadecimal digits: g03 is 3, a04 is 4, B7 is 0xB7 and Cd is
    // 0xCD. One name without a number, foo, makes the whole font an ordinary one; g03 still
    // decodes to U+0003 and foo adds no text. Times-Roman with /A and /B keeps its letters.
    const Case cases[] = {
        {"[65 /g03 /a04]", "SomeFont", true, U"\u0003\u0004"},
        {"[65 /g03 /foo]", "SomeFont", false, U"\u0003"},
        {"[65 /A /B]", "Times-Roman", false, U"AB"},
        {"[65 /B7 /Cd]", "SomeFont", true, U"\u00B7\u00CD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.differences);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + c.name +
                        " /Encoding << /Differences " + c.differences + " >> >>");
        auto page = openFontPage(b, "ttdiff.pdf");
        GfxFont* font = page->fonts->lookup("F1");
        ASSERT_NE(font, nullptr);
        // The class is the same in every row; only the answer of isCIDFont changes. Code that
        // looks at the class alone would therefore take the ordinary cases for CID fonts.
        ASSERT_NE(dynamic_cast<Gfx8BitFontCID*>(font), nullptr);
        EXPECT_EQ(font->isCIDFont(), c.drawAsCID);
        EXPECT_EQ(textOf(decode(font, "AB")), c.text);
    }
}

TEST(SimpleFonts, Type3FontsKeepTheirProceduresAndScaleWidthsByTheirMatrix)
{
    pdf_files::PdfBuilder b = fontPage("/T3 5 0 R", "BT /T3 1 Tf (ab) Tj ET");
    // The matrix scale is 0.002 instead of the usual 0.001, so a width scaled by a fixed
    // thousandth would show up: 750 must give 1.5 and 250 must give 0.5. The font box stays in
    // glyph units.
    b.object(5, "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 750 750] /FontMatrix [0.002 0 0 0.002 0 0] "
                "/CharProcs << /square 6 0 R /dot 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /square /dot] "
                ">> /FirstChar 97 /LastChar 98 /Widths [750 250] /Resources << >> >>");
    b.stream(6, "", "750 0 0 0 750 750 d1 0 0 750 750 re f");
    b.stream(7, "", "250 0 0 0 250 250 d1 0 0 250 250 re f");
    auto page = openFontPage(b, "type3.pdf");
    auto* font = static_cast<Gfx8BitFont*>(page->fonts->lookup("T3"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), fontType3);
    EXPECT_DOUBLE_EQ(font->getFontBBox()[2], 750);
    // Reals are single precision.
    EXPECT_NEAR(font->getFontMatrix()[0], 0.002, 1e-9);
    ASSERT_NE(font->getCharProcs(), nullptr);
    ASSERT_NE(font->getResources(), nullptr);
    const auto chars = decode(font, "ab");
    EXPECT_NEAR(chars[0].dx, 1.5, 1e-6);
    EXPECT_NEAR(chars[1].dx, 0.5, 1e-6);
    // getCharProc fills the caller's object, which is freed before it is used again. Code 'c' has
    // no entry in Differences and gives a null object.
    Object proc;
    EXPECT_TRUE(font->getCharProc('a', &proc)->isStream());
    proc.free();
    EXPECT_TRUE(font->getCharProc('c', &proc)->isNull());
    proc.free();
}

TEST(SimpleFonts, AToUnicodeStreamOverridesGlyphNames)
{
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>");
    // Code 41 maps to two characters, f and l, and 42 to U+263A. Code 43 is inside the codespace
    // but has no mapping, so C comes from the glyph name: three codes give four characters.
    b.stream(6, "",
             "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /X def "
             "1 begincodespacerange <00> <FF> endcodespacerange "
             "2 beginbfchar <41> <0066006C> <42> <263A> endbfchar endcmap end end");
    auto page = openFontPage(b, "tounicode.pdf");
    EXPECT_EQ(textOf(decode(page->fonts->lookup("F1"), "ABC")), U"fl\u263AC");
}

TEST(SimpleFonts, EmbeddedProgramsGiveTheirNameAndBuiltInEncoding)
{
    // The program's encoding puts B at 65 and eacute at 66, unlike any standard encoding, so
    // decoding "AB" tells which encoding was used. The text ends at eexec because name and
    // encoding both stand in the clear part.
    const std::string type1Text =
        "%!PS-AdobeFont-1.0: Tiny-Font 001.000\n/FontName /Tiny-Font def\n/Encoding 256 array\n"
        "0 1 255 {1 index exch /.notdef put} for\ndup 65 /B put\ndup 66 /eacute put\nreadonly def\n"
        "currentfile eexec\n";
    struct Case {
        const char* label;
        std::string program;
        const char* encoding;
        GfxFontType type;
        int exists;
        const char* embeddedName;
        std::u32string text;
    };
    const Case cases[] = {
        // A compact program that is really Type 1 text is read as Type 1.
        {"type1 text as type1c", type1Text, "", fontType1, 1, "Tiny-Font", U"B\u00E9"},
        // A named encoding wins over the program's own.
        {"named encoding", type1Text, "/Encoding /WinAnsiEncoding", fontType1, 1, "Tiny-Font", U"AB"},
        // An unreadable compact program only loses its encoding.
        {"unreadable cff", "\x01\x00\x04\x04garbage", "", fontType1C, 1, "Desc-Name", U"AB"},
        {"empty program", "", "", fontType1C, 0, "Desc-Name", U"AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+Tiny /FontDescriptor 6 0 R ") +
                        c.encoding + " >>");
        // BaseFont, FontName and the program's own FontName all differ, so the embedded name shows
        // its source: the program when it can be read, otherwise the descriptor.
        b.object(6, "<< /Type /FontDescriptor /FontName /Desc-Name /Flags 4 /FontBBox [0 0 500 500] /ItalicAngle 0 "
                    "/Ascent 500 /Descent 0 /CapHeight 500 /StemV 50 /FontFile3 7 0 R >>");
        // The stream claims to be Type1C in every case, so a result of fontType1 can only come
        // from looking at the bytes.
        b.stream(7, "/Subtype /Type1C", c.program);
        auto page = openFontPage(b, "embedded.pdf");
        GfxFont* font = page->fonts->lookup("F1");
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getType(), c.type);
        EXPECT_EQ(font->IsExistFontFile(), c.exists);
        EXPECT_STREQ(font->getEmbeddedFontName()->getCString(), c.embeddedName);
        // Even the empty program has a stream object. Callers that need to know whether there is
        // any data must ask IsExistFontFile, which gives 0 there.
        EXPECT_TRUE(font->GetFontStream()->isStream());
        EXPECT_EQ(textOf(decode(font, "AB")), c.text);
    }
}

TEST(FontDict, DirectFontsGetIdsOfTheirOwnAndBadEntriesLeaveEmptySlots)
{
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> /F3 7 "
                                       "/F4 << /Type /Font /Subtype /Type0 /BaseFont /X >>");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    auto page = openFontPage(b, "fontdict.pdf");
    // Entries that give no font keep their slot, so an index here still matches the position in
    // the Font dictionary, and getFont can return null.
    ASSERT_EQ(page->fonts->getNumFonts(), 4);
    GfxFont* f1 = page->fonts->lookup("F1");
    GfxFont* f2 = page->fonts->lookup("F2");
    ASSERT_NE(f1, nullptr);
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f1->getID()->num, 5);
    EXPECT_EQ(f1->getID()->gen, 0);
    // A direct font has no object number, so its position in the dictionary, 1 for F2, takes that
    // place, and the special generation keeps it apart from real objects.
    EXPECT_EQ(f2->getID()->num, 1);
    EXPECT_EQ(f2->getID()->gen, GfxFontDict::kDirectFontGen);
    EXPECT_EQ(page->fonts->getFont(2), nullptr);  // not a dictionary
    EXPECT_EQ(page->fonts->getFont(3), nullptr);  // Type 0 without descendants
    EXPECT_EQ(page->fonts->lookup("F9"), nullptr);

    Ref own{12, 0};
    // With the Font dictionary's own reference known, its number 12 goes into the generation.
    // Direct fonts at the same position in two such dictionaries then get different ids.
    GfxFontDict withRef(&own, page->fontDict.getDict(), &env().params);
    EXPECT_EQ(withRef.lookup("F2")->getID()->gen, GfxFontDict::kDirectFontGenBase + 12);
}

TEST(FontStore, AFontObjectIsMadeOncePerTagAndSharedByEveryDictionary)
{
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R /G1 5 0 R /F2 << /Type /Font /Subtype /Type1 /BaseFont /Courier >> "
                                       "/F3 6 0 R");
    b.object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    b.object(6, "<< /Type /Font /Subtype /Type0 /BaseFont /X >>");
    auto page = openFontPage(b, "fontstore.pdf");
    GfxFontStore store;
    // Held by pointer so that it can be destroyed before second. The fonts already in page were
    // made without the store and do not count in its size.
    auto first = std::make_unique<GfxFontDict>(nullptr, page->fontDict.getDict(), &env().params, &store);
    GfxFontDict second(nullptr, page->fontDict.getDict(), &env().params, &store);

    GfxFont* f1 = first->lookup("F1");
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(second.lookup("F1"), f1);
    // The same object under another tag is a font of its own: a font
    // answers to the tag it was named by.
    ASSERT_NE(second.lookup("G1"), nullptr);
    EXPECT_NE(second.lookup("G1"), f1);
    EXPECT_EQ(second.lookup("G1")->getID()->num, 5);
    // Direct entries have no object to share by.
    EXPECT_NE(second.lookup("F2"), first->lookup("F2"));
    // A font that is not ok is made once too and still leaves an empty slot.
    EXPECT_EQ(first->lookup("F3"), nullptr);
    EXPECT_EQ(second.lookup("F3"), nullptr);
    // Three entries: object 5 as F1, object 5 as G1 and object 6 as F3. F2 is direct and passes
    // the store by, and the second dictionary adds nothing.
    EXPECT_EQ(store.size(), 3u);

    // The store's fonts outlive the dictionary that met them first.
    first.reset();
    // Ownership is shared, so dropping one dictionary only gives up its share; second and the
    // store still hold the font.
    EXPECT_EQ(second.lookup("F1")->getName()->cmp("Helvetica"), 0);
}

}  // namespace

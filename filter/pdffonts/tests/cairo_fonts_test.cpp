// Fonts that cairo's PDF surface embeds (Type 1, Type 1C, CIDFontType0C,
// TrueType, CIDFontType2): each kind confirmed with qpdf, then the shown
// strings decoded back to the source text and FreeType's advances.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "filter/fonts/char_code_to_unicode.h"
#include "filter/pdf/pdf_stream.h"
#include "font_fixture.h"
#include "platform/gfx/context.h"
#include "platform/text/font.h"
#include "platform/text/font_program.h"
#include "test_support/run_command.h"

namespace {

using namespace pdffonts_test;

// One row of the test: which font file to draw, the text to show, and the kind of embedding
// expected for it. unitsPerEm must match the file, since advances are divided by it.
struct Fixture {
    const char* label;
    const char* file;
    double unitsPerEm;
    std::u32string text;
    GfxFontType type;
    const char* subtype;       // of the font dictionary, as qpdf shows it
    const char* programEntry;  // of the descriptor, as qpdf shows it
};

// The OpenType file and the TrueType file each serve two rows. Only the text differs: the Latin
// strings are expected as simple fonts, the others as composite ones.
const Fixture kFixtures[] = {
    {"type1", "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", 1000, U"Hello, World", fontType1, "/Type1",
     "/FontFile"},
    {"type1c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 1000, U"Hello, W\u00F6rld",
     fontType1C, "/Type1", "/FontFile3"},
    {"cidtype0c", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", 1000,
     U"\u0141\u017A\u0126\u0136\u0143", fontCIDType0C, "/Type0", "/FontFile3"},
    {"truetype", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 2048, U"Hello, W\u00F6rld", fontTrueType,
     "/TrueType", "/FontFile2"},
    {"cidtype2", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 2048, U"\u03A9\u03BC\u03AD\u03B3\u03B1\u0416",
     fontCIDType2, "/Type0", "/FontFile2"},
};

// A file that cannot be opened gives an empty byte vector here, so the caller has to check the
// returned program before using it.
std::unique_ptr<platform::text::FontProgram> loadProgram(const char* file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::text::FontProgram::load(bytes);
}

// One page showing the text's glyphs in the font, written by cairo.
std::string writeFixture(const Fixture& f, const platform::text::FontProgram& program)
{
    // The label names the file, so labels must differ between rows or one PDF would replace
    // another.
    const std::string path = (env().root.dir() / (std::string(f.label) + ".pdf")).string();
    auto context = platform::gfx::Context::createPDF(path, platform::gfx::Rect::make(0, 0, 400, 100));
    EXPECT_NE(context, nullptr);
    context->beginPage();
    platform::gfx::GlyphRun run;
    run.face = platform::text::loadDrawingFace(f.file);
    EXPECT_NE(run.face, nullptr);
    run.fontName = f.label;
    run.fontSize = 20;
    double x = 0;
    for (char32_t c : f.text) {
        const unsigned glyph = program.charIndex(c);
        EXPECT_NE(glyph, 0u) << static_cast<uint32_t>(c);
        run.glyphs.push_back({glyph, {x, 0}});
        // Advances are in font units: at size 20, an advance of 1024 in a 2048-unit font moves x
        // by 10. The 20 has to stay equal to run.fontSize.
        x += 20.0 * static_cast<double>(program.outline(glyph)->advance) / f.unitsPerEm;
    }
    context->setTextPosition(10, 40);
    context->showGlyphs(run);
    context->endPage();
    EXPECT_EQ(context->close(), 0);
    return path;
}

std::string qpdfShow(const std::string& path, int num)
{
    return test_support::runCommand({"qpdf", "--show-object=" + std::to_string(num), path}).out;
}

// The object number that follows key in qpdf's text of an object.
int refAfter(const std::string& text, const std::string& key)
{
    // The added space ends the key, so that /FontFile does not match inside /FontFile2 or
    // /FontFile3.
    const size_t at = text.find(key + " ");
    // atoi stops at the space after the number, so "/FontDescriptor 7 0 R" gives 7. Zero can stand
    // for an absent key because no PDF object in use is numbered 0.
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size() + 1);
}

// The font dictionary, its descendant, descriptor and program as qpdf
// shows them.
void confirmKind(const std::string& path, const Object& fontDict, const Fixture& f)
{
    Object entry;
    fontDict.dictGetVal(0, &entry);
    ASSERT_TRUE(entry.isDict());
    const int num = entry.getDict()->objectId().num;
    entry.free();
    const std::string font = qpdfShow(path, num);
    EXPECT_NE(font.find("/Subtype " + std::string(f.subtype)), std::string::npos) << font;
    std::string described = font;
    // A composite font keeps its descriptor on the descendant, so the search for /FontDescriptor
    // has to go on from that object instead of the Type 0 dictionary.
    if (f.type == fontCIDType0C || f.type == fontCIDType2) {
        const size_t at = font.find("/DescendantFonts [ ");
        ASSERT_NE(at, std::string::npos) << font;
        // 19 is the length of the searched key with its bracket and both spaces, which puts atoi
        // on the descendant's object number.
        described = qpdfShow(path, std::atoi(font.c_str() + at + 19));
        EXPECT_NE(described.find(f.type == fontCIDType2 ? "/Subtype /CIDFontType2" : "/Subtype /CIDFontType0"),
                  std::string::npos)
            << described;
    }
    const std::string descriptor = qpdfShow(path, refAfter(described, "/FontDescriptor"));
    const int program = refAfter(descriptor, f.programEntry);
    ASSERT_NE(program, 0) << descriptor;
    // /FontFile3 is used for more than one program format; only the stream's own Subtype tells
    // Type1C from CIDFontType0C.
    if (std::string(f.programEntry) == "/FontFile3") {
        const std::string stream = qpdfShow(path, program);
        EXPECT_NE(stream.find(f.type == fontType1C ? "/Subtype /Type1C" : "/Subtype /CIDFontType0C"), std::string::npos)
            << stream;
    }
}

TEST(CairoFonts, EachEmbeddedKindDecodesToTheSourceTextAndAdvances)
{
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.label);
        auto program = loadProgram(f.file);
        ASSERT_NE(program, nullptr);
        const std::string path = writeFixture(f, *program);
        auto page = openFontPage(path);
        ASSERT_NE(page->fonts, nullptr);
        ASSERT_EQ(page->fonts->getNumFonts(), 1);
        GfxFont* font = page->fonts->getFont(0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->getType(), f.type);
        ASSERT_TRUE(font->GetFontStream()->isStream());
        EXPECT_EQ(font->IsExistFontFile(), 1);

        // A failed ASSERT inside confirmKind returns from that helper only, so the decoding checks
        // below still run for the fixture.
        confirmKind(path, page->fontDict, f);

        const auto chars = decode(font, shownBytes(page->doc));
        ASSERT_EQ(chars.size(), f.text.size());
        // The map is requested once per font and given back with decRefCnt after the loop. An
        // early exit added in between would have to release it too.
        CharCodeToUnicode* cidToUnicode = font->isCIDFont() ? static_cast<GfxCIDFont*>(font)->getToUnicode() : nullptr;
        for (size_t i = 0; i < chars.size(); ++i) {
            SCOPED_TRACE(i);
            std::u32string text = chars[i].text;
            if (cidToUnicode != nullptr) {
                // Glyph-code kinds give no Unicode themselves: their codes are CIDs.
                EXPECT_TRUE(text.empty());
                Unicode u[4];
                const int n = cidToUnicode->mapToUnicode(chars[i].code, u, 4);
                text.assign(u, u + n);
            }
            EXPECT_EQ(text, std::u32string(1, f.text[i]));
            const unsigned glyph = program->charIndex(f.text[i]);
            // dx is in ems, while PDF widths are in thousandths of an em. An advance of 1401 in
            // 2048 units is 0.68408 and a stored width of 684 reads as 0.684, so the tolerance
            // allows about one thousandth.
            EXPECT_NEAR(chars[i].dx, static_cast<double>(program->outline(glyph)->advance) / f.unitsPerEm, 0.0011);
        }
        if (cidToUnicode != nullptr)
            cidToUnicode->decRefCnt();
    }
}

}  // namespace

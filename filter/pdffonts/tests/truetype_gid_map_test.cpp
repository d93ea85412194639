// TrueType code-to-glyph maps of simple fonts against FreeType's own
// character maps and glyph names.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "filter/fonts/cfont.h"
#include "filter/fonts/truetype_font_file.h"
#include "font_fixture.h"
#include "platform/text/font_program.h"

namespace {

using namespace pdffonts_test;

// The tests need a font that has a Unicode map, a Mac map and glyph names, since each way of
// finding a glyph is checked.
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<char> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Holds the same font bytes twice over: ff is the reader that the maps are built from, and peer is
// the independent reader that supplies the expected glyphs.
class CodeToGIDMap : public testing::Test {
protected:
    void SetUp() override
    {
        bytes = readFile(kDejaVu);
        // ff gets a pointer into bytes, so bytes must be filled first and not changed afterwards.
        ff = std::make_unique<TrueTypeFontFile>(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(ff->isOK());
        peer =
            platform::text::FontProgram::load(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_NE(peer, nullptr);
    }
    // The font belongs to page, so a second call destroys the font returned by the first. The
    // result can be null, which the tests check.
    Gfx8BitFont* font(const std::string& entries)
    {
        pdf_files::PdfBuilder b = fontPage("/F1 5 0 R");
        b.object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans " + entries + " >>");
        page = openFontPage(b, "ttmap.pdf");
        return static_cast<Gfx8BitFont*>(page->fonts->lookup("F1"));
    }

    std::vector<char> bytes;
    std::unique_ptr<TrueTypeFontFile> ff;
    std::unique_ptr<platform::text::FontProgram> peer;
    std::unique_ptr<FontPage> page;
};

TEST_F(CodeToGIDMap, NamedEncodingsGoThroughTheUnicodeMap)
{
    Gfx8BitFont* f = font("/Encoding /WinAnsiEncoding");
    ASSERT_NE(f, nullptr);
    const auto map = f->getCodeToGIDMap(ff.get());
    CFont* cfont = env().params.GetFont();
    int mapped = 0;
    for (int code = 32; code < 256; ++code) {
        const char* name = f->getEncoding()[code];
        if (name == nullptr)
            continue;
        SCOPED_TRACE(name);
        // The expected glyph is found in two steps, from name to Unicode and from Unicode to
        // glyph.
        EXPECT_EQ(map[code], peer->charIndex(cfont->mapNameToUnicode(name)));
        mapped += map[code] != 0;
    }
    // Of the 224 codes tried more than 200 must have a glyph; otherwise two readers that both find
    // nothing would pass.
    EXPECT_GT(mapped, 200);
}

TEST_F(CodeToGIDMap, MacRomanEncodingGoesThroughTheMacMapByName)
{
    Gfx8BitFont* f = font("/Encoding /MacRomanEncoding");
    ASSERT_NE(f, nullptr);
    const auto map = f->getCodeToGIDMap(ff.get());
    CFont* cfont = env().params.GetFont();
    for (int code = 32; code < 256; ++code) {
        const char* name = f->getEncoding()[code];
        if (name == nullptr)
            continue;
        SCOPED_TRACE(name);
        // Platform 1, encoding 0 is the Mac Roman character map. It is indexed by the Mac code of
        // the name, not by Unicode.
        EXPECT_EQ(map[code], peer->charIndexIn(1, 0, cfont->getMacRomanCharCode(name)));
    }
    EXPECT_NE(map[0x8A], 0);  // adieresis
}

TEST_F(CodeToGIDMap, WithoutAnEncodingCodesIndexTheMacMapDirectly)
{
    Gfx8BitFont* f = font("");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->getHasEncoding());
    const auto map = f->getCodeToGIDMap(ff.get());
    int byName = 0;
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        const unsigned direct = peer->charIndexIn(1, 0, static_cast<uint32_t>(code));
        const char* name = f->getEncoding()[code];
        if (direct == 0 && name != nullptr) {
            // Codes the map leaves out take the glyph of their name.
            EXPECT_EQ(map[code], peer->nameIndex(name));
            ++byName;
        } else {
            EXPECT_EQ(map[code], direct);
        }
    }
    // Makes sure that the branch for missing codes really ran with this font.
    EXPECT_GT(byName, 0);
}

TEST_F(CodeToGIDMap, NamesWithoutUnicodeFallBackToThePostTable)
{
    // The names take codes 65, 66 and 67 in turn: one found through its glyph name, one that
    // exists nowhere and gives glyph 0, and one found through Unicode.
    Gfx8BitFont* f = font("/Encoding << /Differences [65 /uni0410 /no.such.glyph /A] >>");
    ASSERT_NE(f, nullptr);
    const auto map = f->getCodeToGIDMap(ff.get());
    EXPECT_NE(map[65], 0);
    EXPECT_EQ(map[65], peer->nameIndex("uni0410"));
    EXPECT_EQ(map[66], 0);
    EXPECT_EQ(map[67], peer->charIndex(U'A'));
}

}  // namespace

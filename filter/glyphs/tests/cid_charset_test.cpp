// An embedded CID-keyed CFF whose charset is not the identity: every shown
// CID must draw, and outline, the glyph its charset gives it, never the
// glyph at the position equal to the CID.

#include <cmath>
#include <fstream>
#include <iterator>

#include "filter/interp/gfx.h"
#include "glyph_fixture.h"
#include "test_support/recording_output_dev.h"

namespace {

using namespace glyphs_test;
using namespace pdffonts_test;

// Made by fixtures/make_cid_charset_font.py from these glyphs of the source:
// charset formats 0, 1 and 2, the last without FDSelect or FontName.
const std::string kSource = "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf";
// The first entry is also the default of cidCharsetPage and the program the string and clip tests
// use; only the first test runs through all three.
const char* const kPrograms[] = {"cid_charset.cff", "cid_charset_ranges.cff", "cid_charset_repair.cff"};

// A shown letter, the CID that selects it, and the wrong letter that would appear if the CID were
// taken as a glyph position. CID 3 must give A, while position 3 holds g.
struct Letter {
    char32_t c;
    int cid;
    char32_t atPositionCid;  // the letter at glyph position cid
};
// Positions 1 to 4 hold A, K, g, x with CIDs 3, 4, 1, 2.
const Letter kLetters[] = {{U'A', 3, U'g'}, {U'K', 4, U'x'}, {U'g', 1, U'A'}, {U'x', 2, U'K'}};

// A file that cannot be opened gives an empty string rather than an error, so the first test
// checks for that before it builds a page.
std::string readProgram(const char* name)
{
    std::ifstream in(std::string(VORNA_GLYPHS_FIXTURES_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The letters as two-byte codes, high byte first, as Identity-H reads them: 00 03 00 04 00 01 00
// 02. The zero bytes are part of the text, so callers must carry the length and not rely on a
// terminator.
std::string shownCids()
{
    std::string s;
    for (const Letter& l : kLetters) {
        s.push_back(static_cast<char>(l.cid >> 8));
        s.push_back(static_cast<char>(l.cid & 0xFF));
    }
    return s;
}

// The objects form a chain: the Type 0 font 5 names its descendant 6, which names the descriptor
// 7, which names the font program 8.
pdf_files::PdfBuilder cidCharsetPage(const char* program = kPrograms[0], std::string_view content = "")
{
    pdf_files::PdfBuilder b = fontPage("/F1 5 0 R", content);
    b.object(5, "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+VornaCIDCharset /Encoding /Identity-H "
                "/DescendantFonts [6 0 R] >>");
    // There is no /W array, so every CID has the default width of 700, whatever its glyph's own
    // advance is.
    b.object(6, "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /ABCDEF+VornaCIDCharset "
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                "/FontDescriptor 7 0 R /DW 700 >>");
    b.object(7, "<< /Type /FontDescriptor /FontName /ABCDEF+VornaCIDCharset /Flags 34 "
                "/FontBBox [-430 -290 1417 1127] /Ascent 1127 /Descent -290 /ItalicAngle 0 /StemV 80 "
                "/CapHeight 683 /FontFile3 8 0 R >>");
    b.stream(8, "/Subtype /CIDFontType0C", readProgram(program));
    return b;
}

// A failed ASSERT leaves only this function, so the calling loop still goes on to the next
// program.
void expectCharsetGlyphs(const Doc& doc)
{
    GfxFont* font = doc.font();
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->getType(), fontCIDType0C);
    auto state = stateFor(font);
    DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
    ASSERT_TRUE(d.IsOk());
    ASSERT_NE(d.getUnit(), nullptr);
    EXPECT_FALSE(d.getUnit()->isInternalFont());
    // The charset table is reached through the concrete CID-keyed CFF unit, so the cast also
    // checks which kind of unit was built.
    const auto* cff = dynamic_cast<const EmbeddedFontUnitCIDType0C*>(d.getUnit());
    ASSERT_NE(cff, nullptr);
    std::vector<uint16_t> charset;
    for (const Letter& l : kLetters)
        charset.push_back(static_cast<uint16_t>(l.cid));
    // The table is compared in glyph order from position 1, giving {3, 4, 1, 2}; reordering
    // kLetters would break this check.
    EXPECT_EQ(cff->tables().charset, charset);
    const auto shown = show(d, font, shownCids());
    ASSERT_EQ(shown.size(), std::size(kLetters));
    for (size_t i = 0; i < shown.size(); ++i) {
        const Letter& l = kLetters[i];
        SCOPED_TRACE(static_cast<char>(l.c));
        expectMatches(shown[i], kSource, text_test::freeTypeCharIndex(kSource, l.c));
        // Far from the glyph that sits at the position equal to the CID.
        const auto [differ, ink] =
            compareWithFreeType(shown[i], kSource, text_test::freeTypeCharIndex(kSource, l.atPositionCid), 10);
        // More than a fifth of the ink must differ: with 500 inked dots, 100 differing ones fail
        // and 101 pass.
        EXPECT_GT(differ * 5, ink) << differ << " of " << ink;
    }
}

TEST(CIDCharset, ShownCIDsDrawTheirCharsetsGlyphs)
{
    for (const char* program : kPrograms) {
        SCOPED_TRACE(program);
        ASSERT_FALSE(readProgram(program).empty());
        Doc doc(openFontPage(cidCharsetPage(program), std::string(program) + ".pdf"));
        expectCharsetGlyphs(doc);
    }
}

// A device that builds a DrawTextImage for every string the interpreter
// hands it, as the vector devices do.
class MaskDevice : public test_support::RecordingOutputDev {
public:
    // The pointer is borrowed, so the Doc that owns the embedded font has to outlive the device.
    explicit MaskDevice(EmbeddedFont* embedded) : embedded_(embedded) {}
    void drawString(GfxState* state, GString* s) override
    {
        // Here the constructor receives the string and its length, where the other tests of this
        // file pass null and 0.
        DrawTextImage d(state, state->getFont(), s, nullptr, embedded_, nullptr, s->getLength(), 1);
        // A failure returns from this call only; the string's masks are then absent and the test's
        // count check fails as well.
        ASSERT_TRUE(d.IsOk());
        EXPECT_NE(d.getUnit(), nullptr);
        // The length is given because the first byte is already zero, and a plain C string would
        // end there.
        const auto masks = show(d, state->getFont(), std::string(s->getCString(), static_cast<size_t>(s->getLength())));
        shown.insert(shown.end(), masks.begin(), masks.end());
    }
    // Grows over all drawString calls, in the order the interpreter makes them.
    std::vector<Shown> shown;

private:
    EmbeddedFont* embedded_;
};

TEST(CIDCharset, TheInterpretersStringsDrawTheirCharsetsGlyphs)
{
    std::string content = "BT /F1 10 Tf 100 500 Td <";
    // Spells the codes as a PDF hex string, <0003000400010002>.
    for (const char c : shownCids()) {
        char hex[3];
        // Without the cast, a byte of 0x80 or more could be sign-extended and print as eight
        // digits, of which the buffer keeps the first two.
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        content += hex;
    }
    content += "> Tj ET";
    Doc doc(openFontPage(cidCharsetPage(kPrograms[0], content), "cid-charset-page.pdf"));
    MaskDevice dev(doc.embedded.get());
    {
        PDFStream contents(doc.page->doc.pages()[0], "Contents");
        const GfxBox box{0, 0, 612, 792};
        // Gfx draws into dev, which is declared outside this block and so outlives it; the
        // collected masks are read after the block ends.
        Gfx gfx(&dev, 1, doc.resources.getDict(), 600, box, 0, box, 0, &env().params);
        gfx.display(&contents, 1);
    }
    ASSERT_EQ(dev.shown.size(), std::size(kLetters));
    for (size_t i = 0; i < dev.shown.size(); ++i) {
        SCOPED_TRACE(static_cast<char>(kLetters[i].c));
        expectMatches(dev.shown[i], kSource, text_test::freeTypeCharIndex(kSource, kLetters[i].c));
    }
}

// The clip outline of each CID is the source glyph's, point for point.
TEST(CIDCharset, ClipOutlinesFollowTheCharset)
{
    Doc doc(openFontPage(cidCharsetPage(), "cid-charset-clip.pdf"));
    GfxFont* font = doc.font();
    ASSERT_NE(font, nullptr);
    const std::string cids = shownCids();
    for (size_t i = 0; i < std::size(kLetters); ++i) {
        const Letter& l = kLetters[i];
        SCOPED_TRACE(static_cast<char>(l.c));
        // A new state for each letter, so that its path holds the contours of one glyph alone.
        auto state = stateFor(font);
        // Text render mode 7 adds the glyphs to the clip and paints nothing, which is what makes
        // the outlines gather in the state's path.
        state->setRender(7);
        DrawTextImage d(state.get(), font, nullptr, nullptr, doc.embedded.get(), nullptr, 0, 1);
        ASSERT_TRUE(d.IsOk());
        // Each CID takes two bytes, so i = 2 cuts out bytes 4 and 5, CID 1, the letter g. The
        // returned masks are not needed; the path is the result.
        show(d, font, cids.substr(2 * i, 2), 7);
        const auto expected = text_test::freeTypeOutline(kSource, text_test::freeTypeCharIndex(kSource, l.c));
        std::vector<platform::gfx::Point> want;
        int contours = 0;
        for (const OutlineElement& el : expected) {
            contours += el.kind == OutlineElement::Kind::MoveTo;
            // The count below gives one point to anything that is neither a cubic nor a close,
            // which would be wrong for a quadratic with its two points.
            ASSERT_NE(el.kind, OutlineElement::Kind::QuadTo);
            const int n = el.kind == OutlineElement::Kind::CubicTo ? 3 : el.kind == OutlineElement::Kind::Close ? 0 : 1;
            // Scales the outline by 0.01 and moves it to the glyph origin (100, 500), so an x of
            // 500 becomes 105.
            for (int k = 0; k < n; ++k)
                want.push_back({100 + el.p[k].x * 0.01, 500 + el.p[k].y * 0.01});
        }
        GfxPath* path = state->getPath();
        ASSERT_EQ(path->getNumSubpaths(), contours);
        std::vector<platform::gfx::Point> got;
        for (int s = 0; s < path->getNumSubpaths(); ++s)
            for (int j = 0; j < path->getSubpath(s)->getNumPoints(); ++j)
                got.push_back({path->getSubpath(s)->getX(j), path->getSubpath(s)->getY(j)});
        ASSERT_GE(got.size(), want.size());
        ASSERT_FALSE(want.empty());
        // Closing a contour may repeat its first point; the rest is exact.
        size_t g = 0;
        for (size_t w = 0; w < want.size(); ++w, ++g) {
            // Skips a path point only while more points are left than are still wanted. With 13
            // points for 12 wanted, one may be skipped; after that a mismatch stays and fails the
            // checks below.
            while (g < got.size() && std::hypot(got[g].x - want[w].x, got[g].y - want[w].y) > 1e-6 &&
                   got.size() - g > want.size() - w)
                ++g;
            ASSERT_LT(g, got.size());
            EXPECT_NEAR(got[g].x, want[w].x, 1e-6) << w;
            EXPECT_NEAR(got[g].y, want[w].y, 1e-6) << w;
        }
    }
}

}  // namespace

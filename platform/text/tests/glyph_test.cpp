// Single glyphs: masks against FreeType's own mono rendering of the same
// outline, the three paints, and outlines against FreeType's decomposition.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/glyph.h"
#include "text_test/freetype_peer.h"
#include "text_test/pinned_fonts.h"

namespace platform::text {
namespace {

constexpr int kW = 160;
constexpr int kH = 160;
// One byte a pixel and no padding, so index i of two masks is the same pixel and they can be
// compared element by element.
constexpr size_t kRow = kW;

// Reads the bytes unchanged; a file that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Draws one glyph into a fresh zeroed mask, with (ox, oy) in pixels as freeTypeMonoMask takes
// them. The position is divided by the scale because the scaling matrix multiplies it again: at
// 600/72, 30.25 pixels go in as 3.63 points and come out as 30.25.
std::vector<uint8_t> ourMask(const Font& font, uint32_t glyph, double scale, double ox, double oy,
                             GlyphPaint paint = GlyphPaint::Fill, const LineAttributes& line = {})
{
    std::vector<uint8_t> out(kRow * kH, 0);
    const GrayFrame frame{out.data(), kW, kH, kRow};
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // vector cannot do.
    EXPECT_TRUE(drawGlyph(frame, font, glyph, gfx::AffineTransform::scaling(scale, scale), gfx::AffineTransform{},
                          {ox / scale, oy / scale}, paint, line));
    return out;
}

size_t count(const std::vector<uint8_t>& m)
{
    size_t n = 0;
    for (uint8_t v : m)
        n += v != 0;
    return n;
}

struct Kind {
    const char* label;
    // The peer reads this file even where our font is found by name, so the name has to resolve to
    // the same file for the two sides to be comparable.
    const char* file;
    bool program;  // loaded from memory rather than by name
    // Null exactly where program is true; those fonts are built from the file's bytes.
    const char* name;
    std::u32string text;
};

const Kind kKinds[] = {
    {"truetype", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false, "DejaVuSans", U"Ag&W@"},
    {"truetype-cjk", "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf", false, "IPAGothic", U"\u6F22\u5B57\u3042"},
    {"type1", "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", true, nullptr, U"Ag&W"},
    {"cff", "/usr/share/texmf/fonts/opentype/public/lm/lmroman10-regular.otf", true, nullptr, U"Ag&W"},
};

// Compares pixel by pixel but allows for edge pixels that two rasterizers decide differently. Both
// sides use 10 points, the same scale and the same origin.
TEST(Glyph, FilledMasksMatchFreeTypeMonoRendering)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.label);
        std::shared_ptr<const Font> font =
            k.program ? Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(readFile(k.file)), 10)
                      : Font::create(k.name, 10);
        ASSERT_NE(font, nullptr);
        for (char32_t c : k.text) {
            // The index comes from FreeType and is used for both sides, so this test compares
            // shapes and does not depend on our own character mapping.
            const unsigned index = text_test::freeTypeCharIndex(k.file, c);
            // Index 0 means the font has no glyph for the character, and comparing two
            // missing-glyph boxes would prove nothing.
            ASSERT_NE(index, 0u);
            SCOPED_TRACE(index);
            // 600 dpi, the origin off the pixel grid.
            const auto ours = ourMask(*font, index, 600.0 / 72, 30.25, 40.6);
            const auto theirs = text_test::freeTypeMonoMask(k.file, index, 10, 600.0 / 72, 30.25, 40.6, kW, kH);
            size_t ink = 0;
            size_t differ = 0;
            for (size_t i = 0; i < ours.size(); ++i) {
                // Counts the union of both masks, while differ counts pixels inked in just one of
                // them.
                ink += ours[i] != 0 || theirs[i] != 0;
                differ += (ours[i] != 0) != (theirs[i] != 0);
            }
            // Two blank masks would agree perfectly, so the peer must have drawn something
            // substantial first.
            EXPECT_GT(count(theirs), 200u);
            // One percent of the frame: at most 256 of 25600 pixels.
            EXPECT_LE(differ * 100, ours.size()) << differ << " of " << ink << " inked pixels differ";
            // Five percent of the union, the tighter limit for glyphs under 5120 inked pixels:
            // with 1000 inked, 50 may differ.
            EXPECT_LE(differ * 20, ink) << differ << " of " << ink;
        }
    }
}

// Draws the same "O" with each paint at one position, so the three masks can be related pixel by
// pixel.
TEST(Glyph, StrokeAndFillStrokeCoverTheirParts)
{
    auto font = Font::create("DejaVuSans", 10);
    ASSERT_NE(font, nullptr);
    const uint32_t o = font->glyphForCharacter(U'O');
    LineAttributes line;
    line.width = 0.6;  // points: five pixels at 600 dpi
    const auto fill = ourMask(*font, o, 600.0 / 72, 30, 40, GlyphPaint::Fill);
    const auto stroke = ourMask(*font, o, 600.0 / 72, 30, 40, GlyphPaint::Stroke, line);
    const auto both = ourMask(*font, o, 600.0 / 72, 30, 40, GlyphPaint::FillStroke, line);
    size_t strokeOutside = 0;
    size_t fillOnly = 0;
    for (size_t i = 0; i < fill.size(); ++i) {
        // FillStroke must be exactly the union of the other two, with no tolerance, as all three
        // come from our own rasterizer.
        EXPECT_EQ(both[i] != 0, fill[i] != 0 || stroke[i] != 0) << i;
        strokeOutside += stroke[i] != 0 && fill[i] == 0;
        fillOnly += fill[i] != 0 && stroke[i] == 0;
    }
    EXPECT_GT(strokeOutside, 100u);  // the stroke straddles the edge
    EXPECT_GT(fillOnly, 100u);       // and leaves the ring's middle to the fill

    // Dashes and gaps of half a point, about 4.2 pixels each, leave roughly half of the stroke;
    // the limit of three quarters leaves room for how the dashes fall.
    line.dashes = {0.5, 0.5};
    const auto dashed = ourMask(*font, o, 600.0 / 72, 30, 40, GlyphPaint::Stroke, line);
    EXPECT_LT(count(dashed), count(stroke) * 3 / 4);
}

// A refused call must return false and also leave the frame as it was, which the count at the end
// checks for all four calls together.
TEST(Glyph, RefusesBadFramesAndSingularMatrices)
{
    auto font = Font::create("DejaVuSans", 10);
    ASSERT_NE(font, nullptr);
    std::vector<uint8_t> px(16 * 16, 0);
    const uint32_t a = font->glyphForCharacter(U'A');
    // A row of 15 bytes cannot hold 16 one-byte pixels.
    EXPECT_FALSE(drawGlyph({px.data(), 16, 16, 15}, *font, a, {}, {}, {}, GlyphPaint::Fill, {}));
    EXPECT_FALSE(drawGlyph({nullptr, 16, 16, 16}, *font, a, {}, {}, {}, GlyphPaint::Fill, {}));
    // Scaling by 0 flattens one axis, so the matrix has no inverse. The next call does the same
    // through the other matrix, as either one alone must be enough to refuse.
    EXPECT_FALSE(drawGlyph({px.data(), 16, 16, 16}, *font, a, gfx::AffineTransform::scaling(0, 1), {}, {},
                           GlyphPaint::Fill, {}));
    EXPECT_FALSE(drawGlyph({px.data(), 16, 16, 16}, *font, a, {}, gfx::AffineTransform::scaling(1, 0), {},
                           GlyphPaint::Fill, {}));
    EXPECT_EQ(count(px), 0u);
}

// The same path without segments of no length, which one reader closes
// with an explicit line and the other implicitly.
std::vector<OutlineElement> withoutNullLines(const std::vector<OutlineElement>& in)
{
    std::vector<OutlineElement> out;
    // The current point, kept up to date so that a line ending where it begins can be recognised;
    // start is where Close returns to.
    gfx::Point at;
    gfx::Point start;
    for (const OutlineElement& e : in) {
        if (e.kind == OutlineElement::Kind::LineTo && e.p[0].x == at.x && e.p[0].y == at.y)
            continue;
        // Drops an explicit line back to the start when Close follows, since Close draws that edge
        // itself: move (0,0), line (10,0), line (0,10), line (0,0), close loses its last line. The
        // test against in.back() must come before the look at the next element, which would
        // otherwise lie past the end.
        if (e.kind == OutlineElement::Kind::LineTo && e.p[0].x == start.x && e.p[0].y == start.y && &e != &in.back() &&
            (&e + 1)->kind == OutlineElement::Kind::Close)
            continue;
        out.push_back(e);
        switch (e.kind) {
        case OutlineElement::Kind::MoveTo:
            start = at = e.p[0];
            break;
        case OutlineElement::Kind::LineTo:
            at = e.p[0];
            break;
        case OutlineElement::Kind::QuadTo:
            // The end point follows the control points, so it is p[1] here and p[2] for a cubic.
            at = e.p[1];
            break;
        case OutlineElement::Kind::CubicTo:
            at = e.p[2];
            break;
        case OutlineElement::Kind::Close:
            at = start;
            break;
        }
    }
    return out;
}

// Creates each font at a size equal to its units per em, so one point is one font unit and both
// outlines share a scale without conversion.
TEST(Glyph, OutlinesMatchFreeTypesDecompositionWithQuadraticsKept)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.label);
        const int upem = text_test::freeTypeUnitsPerEm(k.file);
        ASSERT_GT(upem, 0);
        std::shared_ptr<const Font> font =
            k.program ? Font::createFromProgram(std::make_shared<const std::vector<uint8_t>>(readFile(k.file)), upem)
                      : Font::create(k.name, upem);
        ASSERT_NE(font, nullptr);
        bool sawQuad = false;
        for (char32_t c : k.text) {
            const unsigned index = text_test::freeTypeCharIndex(k.file, c);
            SCOPED_TRACE(index);
            const auto ours = glyphOutline(*font, index);
            ASSERT_TRUE(ours.has_value());
            const auto a = withoutNullLines(*ours);
            const auto b = withoutNullLines(text_test::freeTypeOutline(k.file, index));
            // Fatal, because the loop below indexes both outlines with the same i.
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(a[i].kind, b[i].kind);
                sawQuad |= a[i].kind == OutlineElement::Kind::QuadTo;
                // In font units: FreeType rounds the implied on-curve
                // midpoints of TrueType contours down to whole units.
                for (int p = 0; p < 3; ++p) {
                    // All three points are compared whatever the kind, so entries a kind does not
                    // use must agree on both sides as well.
                    EXPECT_NEAR(a[i].p[p].x, b[i].p[p].x, 0.5);
                    EXPECT_NEAR(a[i].p[p].y, b[i].p[p].y, 0.5);
                }
            }
        }
        // TrueType contours are quadratic, while Type 1 and CFF ones are cubic; a reader that
        // turned quadratics into cubics would fail here.
        EXPECT_EQ(sawQuad, std::string(k.label).starts_with("truetype"));
    }
    auto font = Font::create("DejaVuSans", 10);
    // 1048576 lies far beyond the 16-bit glyph indices a TrueType font can have, so there is no
    // outline to return.
    EXPECT_FALSE(glyphOutline(*font, 1u << 20).has_value());
}

}  // namespace
}  // namespace platform::text

#pragma once
// Single glyphs by index: drawn white into an 8-bit gray frame with
// anti-aliasing off (filled, stroked, or both), and their outlines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/text/font.h"

namespace platform::text {

enum class GlyphPaint { Fill, Stroke, FillStroke };

// Stroke settings in user space; join and cap take PDF's numbers
// (0 miter / butt, 1 round, 2 bevel / square).
struct LineAttributes {
    double width = 1;
    int join = 0;
    int cap = 0;
    double miterLimit = 10;
    std::vector<double> dashes;  // empty: solid
    double dashPhase = 0;
};

// An 8-bit gray frame over caller memory: top row first, rowBytes apart;
// rowBytes must be a multiple of 4 and at least width.
struct GrayFrame {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    size_t rowBytes = 0;
};

// Draws one glyph of the font, value 255 over whatever the frame holds.
// User space is y-up from the frame's bottom left and reaches the frame's
// pixels through ctm; textMatrix maps text space to user space, and the
// glyph's origin lies at position in text space. Glyph coordinates are
// scaled by the font's size. glyph is the font's glyph index (for a
// CID-keyed program the position in its charset). False when nothing
// could be drawn: a bad frame, a singular matrix or a drawing error.
bool drawGlyph(const GrayFrame& frame, const Font& font, uint32_t glyph, const gfx::AffineTransform& ctm,
               const gfx::AffineTransform& textMatrix, gfx::Point position, GlyphPaint paint,
               const LineAttributes& line);

// One element of a glyph outline, in text space (y up) at the font's size.
struct OutlineElement {
    enum class Kind { MoveTo, LineTo, QuadTo, CubicTo, Close };
    Kind kind = Kind::MoveTo;
    // MoveTo, LineTo: p[0]; QuadTo: control p[0], end p[1]; CubicTo: p[0],
    // p[1] controls, p[2] end.
    gfx::Point p[3];
};

// The glyph's unhinted outline as the font stores it: quadratic segments of
// TrueType glyphs stay quadratic. nullopt when the glyph does not exist;
// an empty list for a glyph without contours.
std::optional<std::vector<OutlineElement>> glyphOutline(const Font& font, uint32_t glyph);

}  // namespace platform::text

// Drawing one glyph into a gray frame through cairo's FreeType faces, with
// anti-aliasing and hinting off so that the pixels follow the outline.

#include <cairo-ft.h>

#include <cmath>
#include <memory>

#include "face_data.h"
#include "platform/gfx/cairo_font_face.h"

namespace platform::text {
namespace {

// The three holders here release cairo objects on every return path. Cairo's create calls report
// failure through an object in an error state and not through null, so the destructors need no
// test.
struct SurfaceRef {
    cairo_surface_t* s;
    ~SurfaceRef() { cairo_surface_destroy(s); }
};

struct ContextRef {
    cairo_t* cr;
    ~ContextRef() { cairo_destroy(cr); }
};

struct OptionsRef {
    cairo_font_options_t* o;
    ~OptionsRef() { cairo_font_options_destroy(o); }
};

// One NaN or infinity would spread through the matrix products, so drawGlyph refuses such matrices
// at the start.
bool finite(const gfx::AffineTransform& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

// Values other than 1 and 2 fall back to a miter join, as unknown caps do to butt in capOf.
cairo_line_join_t joinOf(int join)
{
    return join == 1 ? CAIRO_LINE_JOIN_ROUND : join == 2 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
}

cairo_line_cap_t capOf(int cap)
{
    return cap == 1 ? CAIRO_LINE_CAP_ROUND : cap == 2 ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT;
}

// The width and dashes are in user space, so the matrix set on the context scales them along with
// the glyph. Without dashes nothing is set, and a new context draws solid lines.
void setLine(cairo_t* cr, const LineAttributes& line)
{
    cairo_set_line_width(cr, line.width);
    cairo_set_line_join(cr, joinOf(line.join));
    cairo_set_line_cap(cr, capOf(line.cap));
    cairo_set_miter_limit(cr, line.miterLimit);
    if (!line.dashes.empty())
        cairo_set_dash(cr, line.dashes.data(), static_cast<int>(line.dashes.size()), line.dashPhase);
}

}  // namespace

// Paints over what the frame already holds and does not clear it. Invalid input and matrices that
// cannot be inverted return false before any pixel changes. The matrices must be set before the
// path is built, because cairo transforms path points as they are added.
bool drawGlyph(const GrayFrame& frame, const Font& font, uint32_t glyph, const gfx::AffineTransform& ctm,
               const gfx::AffineTransform& textMatrix, gfx::Point position, GlyphPaint paint,
               const LineAttributes& line)
{
    // Cairo wants rows of an A8 surface aligned to 4 bytes: a frame 5 pixels wide passes with
    // rowBytes of 8 and fails with 5 or 6.
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.rowBytes % 4 != 0 ||
        frame.rowBytes < static_cast<size_t>(frame.width) || !finite(ctm) || !finite(textMatrix) ||
        !std::isfinite(position.x) || !std::isfinite(position.y))
        return false;
    const auto& face = font.face().drawingFace();
    if (!face)
        return false;
    SurfaceRef surface{cairo_image_surface_create_for_data(frame.pixels, CAIRO_FORMAT_A8, frame.width, frame.height,
                                                           static_cast<int>(frame.rowBytes))};
    if (cairo_surface_status(surface.s) != CAIRO_STATUS_SUCCESS)
        return false;
    ContextRef context{cairo_create(surface.s)};
    cairo_t* cr = context.cr;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);

    // y-up user space onto the frame's rows, top first.
    cairo_matrix_t user{ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx, ctm.ty};
    cairo_matrix_t flip;
    // Maps y to height - y: in a frame 100 rows high, y = 0 lands on the bottom edge at 100 and y
    // = 100 on the top edge at 0.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, frame.height);
    cairo_matrix_t toFrame;
    // Cairo applies the first factor first, so a point goes through ctm and then the flip.
    // Swapping them would flip before scaling and misplace the glyph.
    cairo_matrix_multiply(&toFrame, &user, &flip);
    // Inverting works in place, so the test runs on a copy. Setting a singular matrix would put
    // the whole context into an error state.
    cairo_matrix_t inverse = toFrame;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_set_matrix(cr, &toFrame);

    // cairo's glyph space runs y-down; text space runs y-up.
    const double size = font.size();
    // With an identity text matrix and size 10, a point 0.7 above the baseline is -0.7 in glyph
    // space and comes out at +7, upright in y-up space. The translation stays 0 because the
    // glyph's position below carries it.
    cairo_matrix_t fontMatrix{
        textMatrix.a * size, textMatrix.b * size, -textMatrix.c * size, -textMatrix.d * size, 0, 0};
    cairo_matrix_t check = fontMatrix;
    if (cairo_matrix_invert(&check) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_set_font_face(cr, face->cairoFace());
    cairo_set_font_matrix(cr, &fontMatrix);
    OptionsRef options{cairo_font_options_create()};
    cairo_font_options_set_antialias(options.o, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options.o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options.o);

    // The position goes through the full text matrix: with a = 2, tx = 10 and c = 0, an x of 3
    // lands at 16. drawingGlyph turns the glyph into the index that the face expects.
    const cairo_glyph_t g{font.drawingGlyph(glyph),
                          textMatrix.a * position.x + textMatrix.c * position.y + textMatrix.tx,
                          textMatrix.b * position.x + textMatrix.d * position.y + textMatrix.ty};
    // Taking the outline as a path lets the same shape be filled, stroked or both.
    cairo_glyph_path(cr, &g, 1);
    // An A8 surface stores alpha alone, so with full opacity and no anti-aliasing the covered
    // pixels become 255.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    switch (paint) {
    case GlyphPaint::Fill:
        cairo_fill(cr);
        break;
    case GlyphPaint::Stroke:
        setLine(cr, line);
        cairo_stroke(cr);
        break;
    case GlyphPaint::FillStroke:
        setLine(cr, line);
        // A plain fill would clear the path and leave the stroke with nothing to draw.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
        break;
    }
    // A cairo context keeps its first error and ignores later calls, so one check here covers all
    // the drawing steps.
    const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    // Finishes pending writes to frame.pixels before the caller reads them.
    cairo_surface_flush(surface.s);
    return ok;
}

}  // namespace platform::text

// Matrix product and inverse through cairo.

#include "platform/gfx/cairo_matrix.h"

#include <cairo.h>

namespace platform::gfx {

namespace {

// cairo's xx, yx, xy, yy order matches a, b, c, d. fromCairo must list the fields alike, or a
// round trip would swap b and c.
cairo_matrix_t toCairo(const AffineTransform& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

AffineTransform fromCairo(const cairo_matrix_t& c)
{
    return {c.xx, c.yx, c.xy, c.yy, c.x0, c.y0};
}

}  // namespace

AffineTransform drawingMultiply(const AffineTransform& first, const AffineTransform& then)
{
    const cairo_matrix_t a = toCairo(first);
    const cairo_matrix_t b = toCairo(then);
    cairo_matrix_t out;
    cairo_matrix_multiply(&out, &a, &b);
    return fromCairo(out);
}

// Works on a copy, so a singular matrix, such as a scale by 0, returns false and leaves m as it
// was.
bool drawingInvert(AffineTransform& m)
{
    cairo_matrix_t c = toCairo(m);
    if (cairo_matrix_invert(&c) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    m = fromCairo(c);
    return true;
}

}  // namespace platform::gfx

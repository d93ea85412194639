// Drawing through cairo for the bitmap and PDF contexts.

#include "cairo_backend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/gfx/cairo_font_face.h"

namespace platform::gfx {
namespace {

// Draws one operation at a time onto a cairo context, after translating enums, images, paints and
// paths into cairo's terms. draw() is the entry point: it saves the state, applies the clips,
// calls paintShape, paintImage or paintGlyphs, restores, and then reports which pixels may have
// changed. An operation under a soft mask, or in a blend mode that needs true channel order, is
// first painted into a temporary group. The paint methods leave their results in box_ and reach_,
// which draw() reads afterwards. attach() has to succeed before any of this runs, because the
// methods use cr_ without a null check.
bool usable(const AffineTransform& m)
{
    // The finite test is needed beside the zero test, because NaN != 0 is true. A flip and scale
    // such as a=2, d=-2, b=c=0 gives -4 and passes; a zero x scale gives 0 and fails. cairo would
    // answer a singular matrix with an error that stays on the context.
    const double det = m.a * m.d - m.b * m.c;
    return det != 0 && std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

cairo_antialias_t antialiasOf(bool on)
{
    return on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

cairo_filter_t filterOf(const Image& image, InterpolationQuality q)
{
    // The image's own flag wins over the requested quality.
    if (!image.shouldInterpolate()) {
        return CAIRO_FILTER_NEAREST;
    }
    switch (q) {
    case InterpolationQuality::None:
        return CAIRO_FILTER_NEAREST;
    case InterpolationQuality::Low:
        return CAIRO_FILTER_FAST;
    case InterpolationQuality::High:
        return CAIRO_FILTER_BEST;
    case InterpolationQuality::Default:
    case InterpolationQuality::Medium:
        break;
    }
    return CAIRO_FILTER_GOOD;
}

cairo_line_cap_t capOf(LineCap cap)
{
    switch (cap) {
    case LineCap::Round:
        return CAIRO_LINE_CAP_ROUND;
    case LineCap::Square:
        return CAIRO_LINE_CAP_SQUARE;
    case LineCap::Butt:
        break;
    }
    return CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t joinOf(LineJoin join)
{
    switch (join) {
    case LineJoin::Round:
        return CAIRO_LINE_JOIN_ROUND;
    case LineJoin::Bevel:
        return CAIRO_LINE_JOIN_BEVEL;
    case LineJoin::Miter:
        break;
    }
    return CAIRO_LINE_JOIN_MITER;
}

// An image surface of the image's pixels. Where the destination's memory is
// R,G,B,A, the image's own R,G,B,A bytes are what cairo must see; elsewhere
// cairo needs them in its native B,G,R,A order. An opaque image goes without
// alpha, which lets pixman copy it where it covers.
cairo_surface_t* imageSurface(const Image& image, bool swapped)
{
    const int w = image.width();
    const int h = image.height();
    // Source rows are taken as tightly packed, four bytes a pixel with no padding.
    const int stride = w * 4;
    const cairo_format_t format = image.opaque() ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    if (swapped) {
        // cairo only reads from a source surface.
        auto* data = const_cast<uint8_t*>(image.rgba().data());
        // The surface borrows the image's bytes instead of copying them, so the image must outlive
        // each use of the surface.
        return cairo_image_surface_create_for_data(data, format, w, h, stride);
    }
    cairo_surface_t* s = cairo_image_surface_create(format, w, h);
    // The error surface goes back as it is, for the caller to test its status and destroy. It has
    // no pixel memory to write to.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        return s;
    }
    // Direct access to the pixels has to sit between this flush and the mark_dirty below, or cairo
    // may work from stale contents.
    cairo_surface_flush(s);
    uint8_t* dst = cairo_image_surface_get_data(s);
    // cairo picks its own row length, so source and destination rows are stepped separately.
    const int dstStride = cairo_image_surface_get_stride(s);
    const uint8_t* src = image.rgba().data();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * static_cast<size_t>(dstStride));
        const uint8_t* p = src + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < w; ++x, p += 4) {
            // Bytes 11 22 33 FF (hex) become the word 0xFF112233. Nothing is multiplied by alpha
            // here, while ARGB32 is a premultiplied format, so the image's bytes have to be
            // premultiplied already.
            row[x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
        }
    }
    cairo_surface_mark_dirty(s);
    return s;
}

// A cairo source for a paint; colours are given in the order the
// destination's memory needs.
cairo_pattern_t* paintPattern(const Paint& paint, bool swapped)
{
    auto stop = [swapped](cairo_pattern_t* p, double offset, const Color& c) {
        cairo_pattern_add_color_stop_rgba(p, offset, swapped ? c.blue : c.red, c.green, swapped ? c.red : c.blue,
                                          c.alpha);
    };
    cairo_pattern_t* p = nullptr;
    switch (paint.kind) {
    case Paint::Kind::Linear:
        p = cairo_pattern_create_linear(paint.p0.x, paint.p0.y, paint.p1.x, paint.p1.y);
        break;
    case Paint::Kind::Radial:
        p = cairo_pattern_create_radial(paint.p0.x, paint.p0.y, paint.r0, paint.p1.x, paint.p1.y, paint.r1);
        break;
    case Paint::Kind::Tiles: {
        // Keeps the tile scale below from dividing by zero. The caller takes nullptr as nothing to
        // paint.
        if (!paint.tile || paint.tileRect.size.width <= 0 || paint.tileRect.size.height <= 0) {
            return nullptr;
        }
        SurfaceRef tile{imageSurface(*paint.tile, swapped)};
        if (cairo_surface_status(tile.s) != CAIRO_STATUS_SUCCESS) {
            return nullptr;
        }
        // The pattern takes its own reference to the surface, so tile can drop its own on return.
        p = cairo_pattern_create_for_surface(tile.s);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(p, paint.tile->shouldInterpolate() ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        // User space to tile pixels (top row first).
        const Rect& r = paint.tileRect;
        cairo_matrix_t m;
        // A pattern matrix runs from user space to the pattern, and the translation applies before
        // the scale. A 16x8 tile over a rectangle at (10, 20) sized 32x16 gets scales 0.5 and -0.5
        // and a shift of (-10, -36): user point (10, 36) lands on pixel row 0 and (10, 20) on row
        // 8, the bottom edge.
        cairo_matrix_init_scale(&m, paint.tile->width() / r.size.width, -paint.tile->height() / r.size.height);
        cairo_matrix_translate(&m, -r.origin.x, -(r.origin.y + r.size.height));
        cairo_pattern_set_matrix(p, &m);
        return p;
    }
    }
    stop(p, 0, paint.c0);
    stop(p, 1, paint.c1);
    // Beyond the gradient's ends the first and last colours carry on. The caller owns the returned
    // pattern and has to destroy it.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    return p;
}

// Appends to the context's current path. cairo transforms points as they arrive, so the matrix has
// to be set before this call.
void addPath(cairo_t* cr, const Path& path)
{
    for (const Path::Element& e : path.elements()) {
        const Point* p = e.points;
        switch (e.op) {
        case Path::Op::MoveTo:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case Path::Op::LineTo:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        // cairo has only cubic curves, so the quadratic is raised by moving each end two thirds of
        // the way to the control point. From (0, 0) with control (3, 3) and end (6, 0), the cubic
        // controls are (2, 2) and (4, 2).
        case Path::Op::QuadTo: {
            double cx = 0, cy = 0;
            cairo_get_current_point(cr, &cx, &cy);
            cairo_curve_to(cr, cx + 2.0 / 3.0 * (p[0].x - cx), cy + 2.0 / 3.0 * (p[0].y - cy),
                           p[1].x + 2.0 / 3.0 * (p[0].x - p[1].x), p[1].y + 2.0 / 3.0 * (p[0].y - p[1].y), p[1].x,
                           p[1].y);
            break;
        }
        case Path::Op::CurveTo:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case Path::Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

}  // namespace

DeviceBox outwardBox(double x0, double y0, double x1, double y1, double pad)
{
    static constexpr double kLimit = 1 << 30;
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(pad)) {
        // Nothing known: everything may be reached.
        return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
    }
    // Converting a double outside int's range is undefined, so the value is clamped before the
    // cast.
    auto clampToInt = [](double v) { return static_cast<int>(std::clamp(v, -kLimit, kLimit)); };
    // The low sides round down and the high sides up: 1.2 to 3.5 with a pad of 1 becomes 0 to 5.
    return {clampToInt(std::floor(x0 - pad)), clampToInt(std::floor(y0 - pad)), clampToInt(std::ceil(x1 + pad)),
            clampToInt(std::ceil(y1 + pad))};
}

// Boxes that do not meet give an inverted box, which empty() recognises: [0, 2) and [5, 9) give x0
// = 5 and x1 = 2.
DeviceBox intersectBoxes(const DeviceBox& a, const DeviceBox& b)
{
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// An empty box is left out because its coordinates mean nothing. Taking the minimum with a default
// box would pull a union with {50, 50, 60, 60} back to the origin.
DeviceBox uniteBoxes(const DeviceBox& a, const DeviceBox& b)
{
    if (a.empty()) {
        return b;
    }
    if (b.empty()) {
        return a;
    }
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

CairoBackend::~CairoBackend()
{
    // cr_ stays null when attach() stopped at a surface in error.
    if (cr_ != nullptr) {
        cairo_destroy(cr_);
    }
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
}

// The surface is stored before its status is tested, so the destructor releases it on failure too.
// Earlier handles are not released here: call this once per object.
bool CairoBackend::attach(cairo_surface_t* surface)
{
    surface_ = surface;
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cr_ = cairo_create(surface_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
}

// The entries of groups_ are set to false, not removed, so the end calls still to come find one
// entry each. With two layers open, {true, true} becomes {false, false}, and both later ends pop
// an entry and get no pattern.
void CairoBackend::recoverFromError()
{
    // An error sticks to the drawing state; start a fresh one on the surface.
    cairo_destroy(cr_);
    cr_ = cairo_create(surface_);
    // The groups went with the old state: later drawing goes to the target.
    groups_.assign(groups_.size(), false);
    openGroups_ = 0;
}

// Applies userToBase first and base_ second. The result replaces the context's matrix, so
// successive calls do not pile up. On false the old matrix is still in force.
bool CairoBackend::setMatrix(const AffineTransform& userToBase)
{
    const AffineTransform m = userToBase.concat(base_);
    if (!usable(m)) {
        return false;
    }
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr_, &cm);
    return true;
}

// Narrows the clip by each rectangle or path in turn, each under the matrix stored with it.
// cairo_clip can only shrink the clip, so the caller must save the state before and restore it
// after. The matrix, antialiasing and fill rule are left as the last clip set them.
bool CairoBackend::applyClip(const GState& state)
{
    for (const ClipRect& clip : state.clips) {
        if (!setMatrix(clip.ctm)) {
            return false;  // a clip through a degenerate transform holds nothing
        }
        cairo_set_antialias(cr_, antialiasOf(clip.antialias));
        if (clip.path == nullptr) {
            cairo_rectangle(cr_, clip.rect.origin.x, clip.rect.origin.y, clip.rect.size.width, clip.rect.size.height);
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        } else {
            addPath(cr_, *clip.path);
            cairo_set_fill_rule(cr_, clip.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        }
        // This also consumes the path, so the next clip starts from an empty one.
        cairo_clip(cr_);
    }
    return true;
}

void CairoBackend::setColor(const Color& c, double alpha)
{
    const double r = swap_ ? c.blue : c.red;
    const double b = swap_ ? c.red : c.blue;
    cairo_set_source_rgba(cr_, r, c.green, b, c.alpha * alpha);
}

// Bounds the current path in device pixels without painting or consuming it. The path, the matrix
// and, for a stroke, the pen have to be set first.
DeviceBox CairoBackend::extents(bool stroke)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (stroke) {
        cairo_stroke_extents(cr_, &x0, &y0, &x1, &y1);
    } else {
        cairo_fill_extents(cr_, &x0, &y0, &x1, &y1);
    }
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    // cairo reports these in user space, like the path's extents, so the two boxes can be
    // intersected before going to device space.
    cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
    x0 = std::max(x0, cx0);
    y0 = std::max(y0, cy0);
    x1 = std::min(x1, cx1);
    y1 = std::min(y1, cy1);
    // A box of no width or height passes this test and still gets the margin, so a hairline is not
    // lost.
    if (x1 < x0 || y1 < y0) {
        return {};
    }
    // All four corners are transformed because a rotation can make any of them the outermost; two
    // opposite ones would be enough only without rotation or skew.
    double xs[4] = {x0, x1, x1, x0};
    double ys[4] = {y0, y0, y1, y1};
    double dx0 = 0, dy0 = 0, dx1 = 0, dy1 = 0;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr_, &xs[i], &ys[i]);
        dx0 = i == 0 ? xs[i] : std::min(dx0, xs[i]);
        dx1 = i == 0 ? xs[i] : std::max(dx1, xs[i]);
        dy0 = i == 0 ? ys[i] : std::min(dy0, ys[i]);
        dy1 = i == 0 ? ys[i] : std::max(dy1, ys[i]);
    }
    // One pixel of margin for antialiased edges; the bitmap clamps the box.
    return outwardBox(dx0, dy0, dx1, dy1, 1);
}

namespace {

// Whether a stroke of the path has a join: a sub-path of two segments or
// more, or a closed one.
bool hasJoins(const Path& path)
{
    // Counts within one sub-path. Move, line, move, line has no join, whereas move, line, line has
    // one.
    int segments = 0;
    for (const Path::Element& e : path.elements()) {
        switch (e.op) {
        case Path::Op::MoveTo:
            segments = 0;
            break;
        case Path::Op::Close:
            return true;
        // Lines and curves count as one segment each.
        default:
            if (++segments > 1) {
                return true;
            }
            break;
        }
    }
    return false;
}

}  // namespace

// Two pixels of margin: edges, glyph masks and images are placed on whole
// pixels, which may move them by up to one.
constexpr double kReachPad = 2;

DeviceBox CairoBackend::reachOf(const DrawOp& op, const GState& state) const
{
    const AffineTransform m = state.ctm.concat(base_);
    const bool path = op.kind == DrawOp::Kind::FillPath || op.kind == DrawOp::Kind::StrokePath;
    // Control points included: a curve stays inside their hull.
    const Rect device = m.apply(path ? op.path.boundingBox() : op.rect);
    // Fills, clears and images need this margin alone; strokes add to it.
    double pad = kReachPad;
    if (op.kind == DrawOp::Kind::StrokeRect || op.kind == DrawOp::Kind::StrokePath) {
        // The pen reaches half the width from the path, further at square
        // caps and mitred joins; the matrix stretches it at most by its
        // Frobenius norm.
        double factor = state.lineCap == LineCap::Square ? std::numbers::sqrt2 : 1.0;
        // Round and bevel joins stay within half the width, so they keep the factor found so far.
        // At square corners a mitre reaches sqrt(2) half widths, and a limit below that cuts it
        // off, hence the smaller of the two for a rectangle.
        if (state.lineJoin == LineJoin::Miter) {
            // A rectangle's joins are square; lines of one segment have none.
            const double miter = op.kind == DrawOp::Kind::StrokeRect ? std::min(std::numbers::sqrt2, state.miterLimit)
                                 : hasJoins(op.path)                 ? state.miterLimit
                                                                     : 1.0;
            factor = std::max(factor, miter);
        }
        // The pad is added in device space, so the pen has to be scaled into it. With width 4, a
        // mitre limit of 10 and a uniform scale of 2, the stretch is about 2.83 and the pad 2 + 2
        // * 10 * 2.83, about 58.6.
        const double stretch = std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
        pad += std::fabs(state.lineWidth) / 2 * factor * stretch;
    }
    return outwardBox(device.minX(), device.minY(), device.maxX(), device.maxY(), pad);
}

DeviceBox CairoBackend::clipBox()
{
    cairo_matrix_t saved;
    cairo_get_matrix(cr_, &saved);
    // Under the identity matrix cairo reports the clip in device pixels. The clip itself does not
    // move when the matrix changes.
    cairo_identity_matrix(cr_);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr_, &x0, &y0, &x1, &y1);
    cairo_set_matrix(cr_, &saved);
    return outwardBox(x0, y0, x1, y1, 0);
}

void CairoBackend::touched(const DeviceBox& box)
{
    if (box.empty()) {
        return;
    }
    // Searches from the innermost layer outwards and skips those without a cairo group, since
    // drawing in them went further out. With groups_ {true, false} the box is added to entry 0.
    for (size_t i = groups_.size(); i-- > 0;) {
        if (groups_[i]) {
            groupReach_[i] = uniteBoxes(groupReach_[i], box);
            return;
        }
    }
    drawnOn(box);
}

// Sets matrix, path, source and pen in that order, then measures, runs the hook and paints.
// Returns false when nothing was painted, which also keeps draw() from reporting a change.
bool CairoBackend::paintShape(const DrawOp& op, const GState& state)
{
    if (!setMatrix(state.ctm)) {
        return false;
    }
    const bool stroke = op.kind == DrawOp::Kind::StrokeRect || op.kind == DrawOp::Kind::StrokePath;
    if (op.kind == DrawOp::Kind::FillPath || op.kind == DrawOp::Kind::StrokePath) {
        addPath(cr_, op.path);
    } else {
        cairo_rectangle(cr_, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
    }
    cairo_set_fill_rule(cr_, op.fillRule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (op.kind == DrawOp::Kind::ClearRect) {
        // Replaces the operator draw() chose; the source colour plays no part in clearing.
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    } else if (op.paint) {
        cairo_pattern_t* source = paintPattern(*op.paint, swap_);
        if (source == nullptr) {
            // cairo_restore does not bring back the old path, so a leftover one would join the
            // next operation's.
            cairo_new_path(cr_);
            return false;
        }
        // cairo fixes the pattern to the user space in force at this call, so the matrix has to be
        // set already. It also takes its own reference, which is why ours is released next.
        cairo_set_source(cr_, source);
        cairo_pattern_destroy(source);
    } else {
        setColor(stroke ? state.strokeColor : state.fillColor, state.alpha);
    }
    if (stroke) {
        cairo_set_line_width(cr_, state.lineWidth);
        cairo_set_line_cap(cr_, capOf(state.lineCap));
        cairo_set_line_join(cr_, joinOf(state.lineJoin));
        cairo_set_miter_limit(cr_, state.miterLimit);
        // An empty dash list has a count of 0, which turns dashing off.
        cairo_set_dash(cr_, state.lineDash.data(), static_cast<int>(state.lineDash.size()), state.lineDashPhase);
    }
    // Measured before painting, as cairo_stroke and cairo_fill consume the path.
    box_ = wantsExtents() ? extents(stroke) : DeviceBox{};
    before(box_);
    if (stroke) {
        cairo_stroke(cr_);
    } else {
        cairo_fill(cr_);
    }
    return true;
}

bool CairoBackend::paintImage(const DrawOp& op, const GState& state)
{
    const Image& image = *op.image;
    const Rect& r = op.rect;
    const double w = image.width();
    const double h = image.height();
    // Image pixels (top row first) onto the destination rectangle.
    const AffineTransform place{r.size.width / w, 0, 0, -r.size.height / h, r.origin.x, r.origin.y + r.size.height};
    // Image pixels become the user space. A 100x50 image on a rectangle at (10, 20) sized 200x100
    // gets scales 2 and -2 and an offset of (10, 120), so pixel corner (0, 0) lands at (10, 120)
    // and (100, 50) at (210, 20).
    if (!setMatrix(place.concat(state.ctm))) {
        return false;
    }
    SurfaceRef source{imageSurface(image, swap_)};
    if (cairo_surface_status(source.s) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    cairo_set_source_surface(cr_, source.s, 0, 0);
    // The pattern belongs to the context and is not destroyed here. cairo_set_source_surface makes
    // a new one, so filter and extend have to follow it.
    cairo_pattern_t* pattern = cairo_get_source(cr_);
    cairo_pattern_set_filter(pattern, filterOf(image, state.interpolation));
    // Without this, filtering at the border would mix in transparent pixels from outside the
    // image.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_rectangle(cr_, 0, 0, w, h);
    box_ = wantsExtents() ? extents(false) : DeviceBox{};
    before(box_);
    // Clipping and then painting lets one constant alpha apply to the whole image. The clip
    // consumes the path, so the extents come first; draw()'s restore removes the clip.
    cairo_clip(cr_);
    cairo_paint_with_alpha(cr_, state.alpha);
    return true;
}

bool CairoBackend::paintGlyphs(const DrawOp& op, const GState& state, const AffineTransform& textMatrix)
{
    const GlyphRun& run = op.glyphs;
    // A zero or non-finite size would make the font matrix unusable and put the context in error.
    if (!run.face || run.fontSize == 0 || !std::isfinite(run.fontSize)) {
        return false;
    }
    if (!setMatrix(textMatrix.concat(state.ctm))) {
        return false;
    }
    cairo_set_font_face(cr_, run.face->cairoFace());
    // Glyph outlines are y-down for cairo; text space is y-up.
    cairo_matrix_t fontMatrix;
    cairo_matrix_init_scale(&fontMatrix, run.fontSize, -run.fontSize);
    cairo_set_font_matrix(cr_, &fontMatrix);
    cairo_font_options_t* options = cairo_font_options_create();
    // Without hinting, glyph shapes are not fitted to the pixel grid and scale evenly with the
    // matrix.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, state.antialias() ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr_, options);
    cairo_font_options_destroy(options);

    std::vector<cairo_glyph_t> glyphs;
    glyphs.reserve(run.glyphs.size());
    for (const Glyph& g : run.glyphs) {
        glyphs.push_back({g.id, g.position.x, g.position.y});
    }
    const int count = static_cast<int>(glyphs.size());
    setColor(run.color, state.alpha);
    // Glyphs get their reach here, not from reachOf(). An empty run leaves reach_ at the empty box
    // draw() set, so no change is reported.
    if (tracksDrawing() && count > 0) {
        // The glyphs' ink box, from the font's cached glyph metrics.
        cairo_text_extents_t ink;
        cairo_glyph_extents(cr_, glyphs.data(), count, &ink);
        // The bearings count from the first glyph's origin, so its position is added back: a first
        // glyph at x = 100 with a bearing of 1.5 starts its ink at 101.5.
        const Rect user = Rect::make(glyphs[0].x + ink.x_bearing, glyphs[0].y + ink.y_bearing, ink.width, ink.height);
        const Rect device = textMatrix.concat(state.ctm).concat(base_).apply(user);
        reach_ = outwardBox(device.minX(), device.minY(), device.maxX(), device.maxY(), kReachPad);
    }
    if (wantsExtents()) {
        // The outlines serve only for measuring, and are dropped again because cairo_show_glyphs
        // does not use the path.
        cairo_glyph_path(cr_, glyphs.data(), count);
        box_ = extents(false);
        cairo_new_path(cr_);
    } else {
        box_ = {};
    }
    before(box_);
    cairo_show_glyphs(cr_, glyphs.data(), count);
    return true;
}

void CairoBackend::before(const DeviceBox& box)
{
    // The temporary group draw() pushes is not counted in openGroups_, so the hook still runs for
    // a masked operation outside layers.
    if (openGroups_ == 0) {
        beforeDraw(box);
    }
}

void CairoBackend::after(const DeviceBox& box)
{
    if (openGroups_ == 0) {
        afterDraw(box);
    }
}

void CairoBackend::clipToOperation(const DrawOp& op, const GState& state)
{
    bool known = true;
    switch (op.kind) {
    case DrawOp::Kind::FillRect:
    case DrawOp::Kind::StrokeRect:
    case DrawOp::Kind::ClearRect:
    case DrawOp::Kind::FillPath:
    case DrawOp::Kind::StrokePath:
    case DrawOp::Kind::DrawImage:
        // On failure the path is still added, and is then discarded below with the clip left
        // alone.
        known = setMatrix(state.ctm);
        if (op.kind == DrawOp::Kind::FillPath || op.kind == DrawOp::Kind::StrokePath) {
            addPath(cr_, op.path);
        } else {
            // An image fills its destination rectangle.
            cairo_rectangle(cr_, op.rect.origin.x, op.rect.origin.y, op.rect.size.width, op.rect.size.height);
        }
        break;
    case DrawOp::Kind::ShowGlyphs:
        known = false;
        break;
    }
    if (!known) {
        cairo_new_path(cr_);
        return;
    }
    const bool stroke = op.kind == DrawOp::Kind::StrokeRect || op.kind == DrawOp::Kind::StrokePath;
    if (stroke) {
        cairo_set_line_width(cr_, state.lineWidth);
        cairo_set_line_cap(cr_, capOf(state.lineCap));
        cairo_set_line_join(cr_, joinOf(state.lineJoin));
        cairo_set_miter_limit(cr_, state.miterLimit);
    }
    const DeviceBox box = extents(stroke);
    // The path was built under the user matrix; it has to go before the device rectangle is added
    // under the identity.
    cairo_new_path(cr_);
    cairo_identity_matrix(cr_);
    // The box lies on whole pixels, so the clip's edges cut no pixel partly. An empty box clips
    // everything away.
    cairo_rectangle(cr_, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr_);
}

void CairoBackend::draw(const DrawOp& op, const GState& state, const AffineTransform& textMatrix)
{
    if (!canDraw()) {
        return;
    }
    // Clips, matrix, operator and pen set from here on end with the restore, so operations do not
    // affect one another.
    cairo_save(cr_);
    bool drew = false;
    const bool tracking = tracksDrawing();
    DeviceBox clip;
    bool wholeClip = false;
    // paintGlyphs may return without setting it, and an old reach must not be reported.
    reach_ = {};
    if (applyClip(state)) {
        // applyClip() left the antialiasing of the last clip in place.
        cairo_set_antialias(cr_, antialiasOf(state.antialias()));
        // Under a soft mask, or a mode that needs true channel order, the
        // drawing goes into a group composited onto the target after.
        const bool masked = state.softMask != nullptr || (swap_ && state.blendMode >= BlendMode::Hue);
        // The comparison with Hue relies on the order of BlendMode: the modes that need true
        // channel order have to come from Hue onwards, and the others before it.
        if (masked) {
            // The group holds what the operation can touch, not the whole clip.
            clipToOperation(op, state);
            wholeClip = changesWholeClip(state);
        }
        if (tracking) {
            // Taken after clipToOperation(), so for a masked operation it is already narrowed.
            clip = clipBox();
            if (op.kind != DrawOp::Kind::ShowGlyphs) {
                reach_ = reachOf(op, state);
            }
        }
        if (masked) {
            // The operator is set only in the other branch, so drawing inside the group starts
            // from cairo's default, OVER; the blend mode waits for composite().
            cairo_push_group(cr_);
        } else {
            cairo_set_operator(cr_, state.knockout ? CAIRO_OPERATOR_SOURCE : operatorOf(state.blendMode));
        }
        switch (op.kind) {
        case DrawOp::Kind::FillRect:
        case DrawOp::Kind::StrokeRect:
        case DrawOp::Kind::ClearRect:
        case DrawOp::Kind::FillPath:
        case DrawOp::Kind::StrokePath:
            drew = paintShape(op, state);
            break;
        case DrawOp::Kind::DrawImage:
            drew = paintImage(op, state);
            break;
        case DrawOp::Kind::ShowGlyphs:
            drew = paintGlyphs(op, state, textMatrix);
            break;
        }
        if (masked) {
            // Popped even when nothing was drawn, to match the push before the restore below.
            cairo_pop_group_to_source(cr_);
            if (drew) {
                // The alpha is 1 because setColor() and paintImage() have already applied
                // state.alpha inside the group.
                composite(state.blendMode, 1, state.softMask.get(), state.knockout);
            }
        }
    }
    cairo_restore(cr_);
    if (drew) {
        after(box_);
        if (tracking) {
            touched(wholeClip ? clip : intersectBoxes(reach_, clip));
        }
    }
    // Tested after each operation, since a context in error would ignore the following ones as
    // well.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        recoverFromError();
    }
}

}  // namespace platform::gfx

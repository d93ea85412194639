// Glyph outlines through HarfBuzz's drawing callbacks: its own readers for
// TrueType and CFF files, FreeType's for programs in memory.

#include <hb.h>

#include <algorithm>

#include "face_data.h"

namespace platform::text {
namespace {

// Collects the outline while HarfBuzz walks a glyph. It travels through the callbacks as their
// untyped data pointer, so the hb_font_get_glyph_shape calls must pass a Sink and nothing else.
struct Sink {
    std::vector<OutlineElement> elements;
    double unit = 1;  // font units per HarfBuzz coordinate
    gfx::Point at(float x, float y) const { return {x * unit, y * unit}; }
};

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    auto* s = static_cast<Sink*>(data);
    s->elements.push_back({OutlineElement::Kind::MoveTo, {s->at(x, y)}});
}

void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*)
{
    auto* s = static_cast<Sink*>(data);
    s->elements.push_back({OutlineElement::Kind::LineTo, {s->at(x, y)}});
}

// Curves stay quadratic, with the control point first and the end point last. The start is the end
// of the element before, so the order of elements matters.
void quadTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x, float y, void*)
{
    auto* s = static_cast<Sink*>(data);
    s->elements.push_back({OutlineElement::Kind::QuadTo, {s->at(cx, cy), s->at(x, y)}});
}

void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x, float c2y, float x,
             float y, void*)
{
    auto* s = static_cast<Sink*>(data);
    s->elements.push_back({OutlineElement::Kind::CubicTo, {s->at(c1x, c1y), s->at(c2x, c2y), s->at(x, y)}});
}

void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*)
{
    static_cast<Sink*>(data)->elements.push_back({OutlineElement::Kind::Close, {}});
}

// Builds the callback table at the first call and keeps it for the life of the process. Making it
// immutable lets all callers share it.
hb_draw_funcs_t* drawFuncs()
{
    static hb_draw_funcs_t* funcs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, moveTo, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, lineTo, nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(f, quadTo, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, cubicTo, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, closePath, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

}  // namespace

// Returns the outline in font units. A glyph without contours, such as a space, gives an empty
// vector, while nullopt means an index out of range or a font without a scale.
std::optional<std::vector<OutlineElement>> FaceData::outline(uint32_t index) const
{
    // Bare CFF and Type 1 programs have no maxp table for HarfBuzz to count.
    const unsigned glyphs = ftFace_ != nullptr ? static_cast<unsigned>(std::max<FT_Long>(0, ftFace_->num_glyphs))
                                               : hb_face_get_glyph_count(hb_font_get_face(font_));
    // A CID-keyed face takes CIDs, which can exceed the number of glyphs: CID 8000 may be valid in
    // a font of 200 glyphs. The range test would wrongly refuse it.
    if (index >= glyphs && !cidKeyed_)
        return std::nullopt;
    int xScale = 0;
    int yScale = 0;
    hb_font_get_scale(font_, &xScale, &yScale);
    // A scale of 0 would make the division below meaningless.
    if (xScale == 0)
        return std::nullopt;
    Sink sink;
    // Undoes the scale set on the HarfBuzz font: with 2048 units per em and a scale of 1024 the
    // unit is 2, so a coordinate of 250 becomes 500.
    sink.unit = upem_ / xScale;
    if (ftFace_ != nullptr) {
        // FreeType's glyph slot is shared by every user of the face.
        std::lock_guard lock(ftMutex_);
        hb_font_get_glyph_shape(font_, index, drawFuncs(), &sink);
    } else {
        hb_font_get_glyph_shape(font_, index, drawFuncs(), &sink);
    }
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself and the vector would be copied.
    return std::move(sink.elements);
}

// Checks the glyph, maps it to the face's index, takes the outline in font units and scales it to
// points.
std::optional<std::vector<OutlineElement>> glyphOutline(const Font& font, uint32_t glyph)
{
    const FaceData& face = font.face();
    // The check must come before loadIndex, because a CID can no longer be compared with the glyph
    // count. Where glyphCount is 0 it is skipped, and the range test in FaceData::outline decides.
    if (face.glyphCount() > 0 && glyph >= static_cast<uint32_t>(face.glyphCount()))
        return std::nullopt;
    auto elements = face.outline(face.loadIndex(glyph));
    if (!elements)
        return std::nullopt;
    const double scale = font.scale();
    for (OutlineElement& e : *elements) {
        for (gfx::Point& p : e.p) {
            // With a scale of 0.012, for size 12 and 1000 units per em, an x of 500 units becomes
            // 6 points.
            p.x *= scale;
            p.y *= scale;
        }
    }
    return elements;
}

}  // namespace platform::text

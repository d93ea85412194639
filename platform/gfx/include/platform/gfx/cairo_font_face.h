#pragma once
// The drawing library's font face behind gfx::FontFace. Only platform/text
// includes this header: it builds faces from its font files.

#include <cairo.h>

namespace platform::gfx {

class FontFace {
public:
    // Takes over one reference to face.
    explicit FontFace(cairo_font_face_t* face) : face_(face) {}
    ~FontFace() { cairo_font_face_destroy(face_); }
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    cairo_font_face_t* cairoFace() const { return face_; }

private:
    cairo_font_face_t* face_;
};

}  // namespace platform::gfx

#pragma once
// Hidden texts for the tint block's tests and benchmark: a one-page PDF of a
// text written with cairo, and the same text drawn by cairo into an A8
// surface with anti-aliasing off (the peer of the job's own drawing).

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tint_block_test {

using Bytes = std::vector<uint8_t>;

// Text in the PDF and in the peer's drawing.
struct HiddenText {
    double width = 600;
    double height = 400;
    const char* text = "COPY";
    double size = 160;
    double x = 40;
    double y = 260;  // baseline, from the top
};

// The text's face, from its file (no font configuration in between); one
// for the process, since cairo keeps faces in its caches.
class TextFace {
public:
    TextFace()
    {
        if (FT_Init_FreeType(&library_) != 0 ||
            FT_New_Face(library_, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face_) != 0) {
            std::fprintf(stderr, "DejaVuSans-Bold.ttf does not load (see scripts/bootstrap)\n");
            return;
        }
        font_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    }
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    // The text one character at a time, each at a whole point: a PDF
    // places a run's later glyphs by widths in thousandths of the size,
    // which would move them by a fraction of a dot against the peer.
    void draw(cairo_t* cr, const HiddenText& t) const
    {
        cairo_set_font_face(cr, font_);
        cairo_set_font_size(cr, t.size);
        double x = t.x;
        for (const char* c = t.text; *c != '\0'; ++c) {
            const char one[2] = {*c, '\0'};
            cairo_move_to(cr, x, t.y);
            cairo_show_text(cr, one);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, one, &extents);
            x += std::round(extents.x_advance);
        }
    }

    static const TextFace& get()
    {
        static const TextFace face;
        return face;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* font_ = nullptr;
};

inline cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A one-page PDF of the text in black on a page of width x height points.
inline std::string hiddenTextPdf(const HiddenText& t = {})
{
    std::string bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, t.width, t.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    TextFace::get().draw(cr, t);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

// The peer: the text drawn by cairo into an A8 surface, anti-aliasing off;
// rows from the top, 255 where the text inks.
inline Bytes cairoText(const HiddenText& t = {})
{
    const int w = static_cast<int>(t.width);
    const int h = static_cast<int>(t.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    TextFace::get().draw(cr, t);
    cairo_surface_flush(surface);
    Bytes out(static_cast<size_t>(w) * h);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < h; ++y) {
        std::memcpy(out.data() + static_cast<size_t>(y) * w, data + static_cast<size_t>(y) * stride, w);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return out;
}

}  // namespace tint_block_test

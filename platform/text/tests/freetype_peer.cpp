// FreeType's own rendering and outlines of font files, for comparison.

#include "text_test/freetype_peer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fstream>
#include <iterator>

namespace text_test {
namespace {

using platform::text::OutlineElement;

struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // FreeType reads the face from this buffer in place, so it has to live as long as face does.
    std::vector<uint8_t> bytes;
    explicit Face(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An unreadable file or a refused font leaves face null, which each caller tests.
        if (FT_Init_FreeType(&lib) == 0)
            FT_New_Memory_Face(lib, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face);
    }
    ~Face()
    {
        // The face goes before its library, because FT_Done_FreeType would free it as well and
        // leave a dangling handle.
        if (face != nullptr)
            FT_Done_Face(face);
        if (lib != nullptr)
            FT_Done_FreeType(lib);
    }
};

platform::gfx::Point pt(const FT_Vector* v)
{
    return {static_cast<double>(v->x), static_cast<double>(v->y)};
}

struct Walk {
    std::vector<OutlineElement> out;
    bool open = false;
};

}  // namespace

unsigned freeTypeCharIndex(const std::string& file, char32_t c)
{
    Face f(file);
    return f.face != nullptr ? FT_Get_Char_Index(f.face, c) : 0;
}

int freeTypeUnitsPerEm(const std::string& file)
{
    Face f(file);
    return f.face != nullptr ? f.face->units_per_EM : 0;
}

std::vector<uint8_t> freeTypeMonoMask(const std::string& file, unsigned index, double size, double scale, double ox,
                                      double oy, int width, int height)
{
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    Face f(file);
    if (f.face == nullptr)
        return out;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel: 12 becomes 768.
    FT_Set_Char_Size(f.face, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72);
    FT_Matrix m{static_cast<FT_Fixed>(scale * 65536), 0, 0, static_cast<FT_Fixed>(scale * 65536)};
    // The shift is in 64ths of a pixel and follows the matrix, so scale does not affect it: ox 2.5
    // becomes 160.
    FT_Vector delta{static_cast<FT_Pos>(ox * 64), static_cast<FT_Pos>(oy * 64)};
    FT_Set_Transform(f.face, &m, &delta);
    // The transform is applied during loading, so it must be set by now. Failure returns an
    // all-zero mask, as a blank glyph does.
    if (FT_Load_Glyph(f.face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0 ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_MONO) != 0)
        return out;
    const FT_Bitmap& b = f.face->glyph->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
        for (unsigned c = 0; c < b.width; ++c) {
            const int x = f.face->glyph->bitmap_left + static_cast<int>(c);
            // bitmap_top counts up from the baseline while mask rows count down from the top:
            // height 20 and top 15 put the first row at 5.
            const int y = height - f.face->glyph->bitmap_top + static_cast<int>(r);
            // One bit per pixel, highest bit first: column 10 is byte 1, mask 0x20. Pixels outside
            // the frame are dropped.
            if (x >= 0 && x < width && y >= 0 && y < height && (b.buffer[r * b.pitch + c / 8] & (0x80 >> (c % 8))) != 0)
                out[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 255;
        }
    }
    return out;
}

std::vector<OutlineElement> freeTypeOutline(const std::string& file, unsigned index)
{
    Walk walk;
    Face f(file);
    if (f.face == nullptr || FT_Load_Glyph(f.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return {};
    FT_Outline_Funcs funcs{};
    // FreeType reports no end of a contour, so each new start closes the one before and the last
    // is closed after the walk. Returning 0 lets the walk go on.
    funcs.move_to = [](const FT_Vector* to, void* u) {
        auto* w = static_cast<Walk*>(u);
        if (w->open)
            w->out.push_back({OutlineElement::Kind::Close, {}});
        w->open = true;
        w->out.push_back({OutlineElement::Kind::MoveTo, {pt(to)}});
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
        static_cast<Walk*>(u)->out.push_back({OutlineElement::Kind::LineTo, {pt(to)}});
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* k, const FT_Vector* to, void* u) {
        static_cast<Walk*>(u)->out.push_back({OutlineElement::Kind::QuadTo, {pt(k), pt(to)}});
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* k1, const FT_Vector* k2, const FT_Vector* to, void* u) {
        static_cast<Walk*>(u)->out.push_back({OutlineElement::Kind::CubicTo, {pt(k1), pt(k2), pt(to)}});
        return 0;
    };
    // A glyph without contours makes no callbacks, so its list is empty, just as when loading
    // fails.
    FT_Outline_Decompose(&f.face->glyph->outline, &funcs, &walk);
    if (walk.open)
        walk.out.push_back({OutlineElement::Kind::Close, {}});
    return walk.out;
}

}  // namespace text_test

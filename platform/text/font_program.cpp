// FreeType over a font program in memory: lookups, names and outlines.

#include "platform/text/font_program.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_OUTLINE_H

namespace platform::text {

// Owns the FreeType objects of one program. The destructor frees the face before the library it
// belongs to, and tests both because load can fail with either still null.
struct FontProgram::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // FreeType reads from this buffer for as long as the face is open and takes no copy, so it
    // must not be resized or freed earlier. Members are destroyed after the destructor's body, so
    // it outlives the face.
    std::vector<uint8_t> bytes;
    ~Impl()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Copies the bytes, then opens the first face in them. On failure the half-built program is
// destroyed on return and Impl releases what was opened, so the other methods can rely on a
// non-null face.
std::unique_ptr<FontProgram> FontProgram::load(std::span<const uint8_t> bytes)
{
    std::unique_ptr<FontProgram> program(new FontProgram());
    program->impl_ = std::make_unique<Impl>();
    Impl& impl = *program->impl_;
    impl.bytes.assign(bytes.begin(), bytes.end());
    if (FT_Init_FreeType(&impl.library) != 0)
        return nullptr;
    if (FT_New_Memory_Face(impl.library, impl.bytes.data(), static_cast<FT_Long>(impl.bytes.size()), 0, &impl.face) !=
        0) {
        // Keeps the destructor from closing a face that was not opened.
        impl.face = nullptr;
        return nullptr;
    }
    return program;
}

// Defined below Impl because deleting it through a unique_ptr needs the complete type.
FontProgram::~FontProgram() = default;

std::string FontProgram::format() const
{
    const char* f = FT_Get_Font_Format(impl_->face);
    return f ? f : "";
}

std::string FontProgram::postScriptName() const
{
    const char* n = FT_Get_Postscript_Name(impl_->face);
    return n ? n : "";
}

int FontProgram::glyphCount() const
{
    return static_cast<int>(impl_->face->num_glyphs);
}

// Selects the Unicode map at every call, since charIndexIn may have left another one active on the
// shared face. A result of 0 means either no Unicode map or no glyph for the code.
unsigned FontProgram::charIndex(uint32_t code) const
{
    if (FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE) != 0)
        return 0;
    return FT_Get_Char_Index(impl_->face, code);
}

// Takes the first map with that pair of ids and leaves it selected. Asked for (3, 0) in a face
// whose maps are (1, 0) and (3, 1), it finds no match and returns 0.
unsigned FontProgram::charIndexIn(int platform, int encoding, uint32_t code) const
{
    for (int i = 0; i < impl_->face->num_charmaps; ++i) {
        FT_CharMap map = impl_->face->charmaps[i];
        if (map->platform_id == platform && map->encoding_id == encoding) {
            if (FT_Set_Charmap(impl_->face, map) != 0)
                return 0;
            return FT_Get_Char_Index(impl_->face, code);
        }
    }
    return 0;
}

std::string FontProgram::glyphName(unsigned glyph) const
{
    if (!FT_HAS_GLYPH_NAMES(impl_->face))
        return {};
    // FreeType cuts a longer name to fit and still ends it with a NUL, so at most 255 characters
    // come back.
    char buf[256];
    if (FT_Get_Glyph_Name(impl_->face, glyph, buf, sizeof(buf)) != 0)
        return {};
    return buf;
}

// Returns 0 for an unknown name, which is also the index of the first glyph, so 0 alone does not
// prove that the name exists.
unsigned FontProgram::nameIndex(const std::string& name) const
{
    return FT_Get_Name_Index(impl_->face, name.c_str());
}

std::optional<GlyphOutline> FontProgram::outline(unsigned glyph) const
{
    // FT_LOAD_NO_SCALE gives coordinates and advance in font units, so no size has to be set on
    // the face first.
    if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return std::nullopt;
    // The slot belongs to the face and the next load overwrites it, so everything is copied into
    // out before returning.
    FT_GlyphSlot slot = impl_->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    GlyphOutline out;
    const FT_Outline& o = slot->outline;
    // Each entry is the index of a contour's last point, not a count: a square followed by a
    // triangle gives 3 and 6 for 7 points.
    for (int c = 0; c < o.n_contours; ++c)
        out.contourEnds.push_back(o.contours[c]);
    for (int p = 0; p < o.n_points; ++p) {
        out.x.push_back(o.points[p].x);
        out.y.push_back(o.points[p].y);
    }
    FT_BBox box;
    // This is the control box: it encloses off-curve points as well, so it can be larger than the
    // visible shape.
    FT_Outline_Get_CBox(&o, &box);
    out.xMin = box.xMin;
    out.yMin = box.yMin;
    out.xMax = box.xMax;
    out.yMax = box.yMax;
    out.advance = slot->metrics.horiAdvance;
    return out;
}

}  // namespace platform::text

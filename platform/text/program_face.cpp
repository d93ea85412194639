// Faces over font programs in memory: FreeType reads the program, cairo
// draws from the same FreeType face and HarfBuzz shapes through it.

#include <cairo-ft.h>
#include <hb-ft.h>

#include <array>
#include FT_CID_H
#include FT_OUTLINE_H

#include "face_data.h"
#include "platform/gfx/cairo_font_face.h"

namespace platform::text {
namespace {

// FreeType's library may make and free faces from one thread at a time.
std::mutex& libraryMutex()
{
    static std::mutex m;
    return m;
}

FT_Library library()
{
    // A failed start is kept as null and not tried again; loadProgram then refuses every program.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return lib;
}

// cairo's hold on a program face: one FreeType reference and the bytes.
struct CairoHold {
    FT_Face face;
    // FreeType reads a memory face from these bytes in place, so they must outlive the reference
    // above.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
};

void releaseCairoHold(void* data)
{
    auto* hold = static_cast<CairoHold*>(data);
    {
        std::lock_guard lock(libraryMutex());
        FT_Done_Face(hold->face);
    }
    delete hold;  // NOLINT: owned through cairo's user data
}

// cairo tells user data apart by the key's address; its contents do not matter.
const cairo_user_data_key_t kHoldKey{};

}  // namespace

std::shared_ptr<const FaceData> FaceData::loadProgram(std::shared_ptr<const std::vector<uint8_t>> bytes, int* error)
{
    int ignored = 0;
    int& err = error != nullptr ? *error : ignored;
    err = 0;
    if (!bytes || bytes->empty() || library() == nullptr) {
        err = FT_Err_Invalid_Argument;
        return nullptr;
    }
    FT_Face face = nullptr;
    {
        std::lock_guard lock(libraryMutex());
        err = FT_New_Memory_Face(library(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face);
    }
    if (err != 0)
        return nullptr;
    auto data = std::make_shared<FaceData>();
    data->ftFace_ = face;
    data->bytes_ = bytes;
    const char* name = FT_Get_Postscript_Name(face);
    data->postScriptName_ = name != nullptr ? name : "";
    data->family_ = face->family_name != nullptr ? face->family_name : "";
    FT_Bool cid = 0;
    data->cidKeyed_ = FT_Get_CID_Is_Internally_CID_Keyed(face, &cid) == 0 && cid != 0;
    data->upem_ = face->units_per_EM != 0 ? face->units_per_EM : 1000;
    data->ascender_ = face->ascender;
    data->descender_ = -static_cast<double>(face->descender);
    // The descender is still negative here: height 1200, ascender 800 and descender -200 leave a
    // gap of 200. A height below ascender plus depth gives 0.
    data->lineGap_ = std::max(0, face->height - face->ascender + face->descender);
    data->underlinePosition_ = face->underline_position;
    data->underlineThickness_ = face->underline_thickness;

    // HarfBuzz reads the program through FreeType, at one pixel per font unit.
    if (FT_IS_SCALABLE(face))
        FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(data->upem_) * 64, 72, 72);
    // HarfBuzz takes its scale from the face when its font is made, so the size had to be set
    // first. At 72 dpi a point is a pixel: 1000 units per em are passed as 64000 64ths of a point,
    // which is 1000 pixels.
    data->font_ = hb_ft_font_create_referenced(face);
    hb_ft_font_set_load_flags(data->font_, FT_LOAD_NO_HINTING);
    data->face_ = hb_face_reference(hb_font_get_face(data->font_));

    auto* hold = new CairoHold{face, bytes};  // NOLINT: handed to cairo below
    // cairo does not count its use of the face. This extra reference, tied to cairo's font face
    // through the user data, keeps program and bytes alive for drawing even after the FaceData is
    // gone.
    FT_Reference_Face(face);
    cairo_font_face_t* drawing = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
    if (cairo_font_face_set_user_data(drawing, &kHoldKey, hold, releaseCairoHold) != CAIRO_STATUS_SUCCESS) {
        // cairo did not take the hold, so its reference is given back by hand; the one in
        // data->ftFace_ is separate.
        releaseCairoHold(hold);
        cairo_font_face_destroy(drawing);
        err = FT_Err_Out_Of_Memory;
        return nullptr;
    }
    data->drawingFace_ = std::make_shared<const gfx::FontFace>(drawing);
    return data;
}

int FaceData::glyphCount() const
{
    return ftFace_ != nullptr ? static_cast<int>(ftFace_->num_glyphs) : 0;
}

gfx::Rect FaceData::boundingBox() const
{
    if (ftFace_ == nullptr)
        return {};
    const FT_BBox& b = ftFace_->bbox;
    return gfx::Rect::make(static_cast<double>(b.xMin), static_cast<double>(b.yMin),
                           static_cast<double>(b.xMax - b.xMin), static_cast<double>(b.yMax - b.yMin));
}

std::string FaceData::glyphName(uint32_t glyph) const
{
    if (ftFace_ == nullptr || !FT_HAS_GLYPH_NAMES(ftFace_))
        return {};
    std::array<char, 256> buf{};
    std::lock_guard lock(ftMutex_);
    if (FT_Get_Glyph_Name(ftFace_, glyph, buf.data(), static_cast<FT_UInt>(buf.size())) != 0)
        return {};
    return buf.data();
}

bool FaceData::hasGlyphName(std::string_view name) const
{
    if (ftFace_ == nullptr || !FT_HAS_GLYPH_NAMES(ftFace_))
        return false;
    // A string_view need not end in a null, which FT_Get_Name_Index needs.
    const std::string n(name);
    std::lock_guard lock(ftMutex_);
    // Glyph 0 is ".notdef" by rule, and FreeType answers 0 for a miss.
    if (n == ".notdef")
        return ftFace_->num_glyphs > 0;
    return FT_Get_Name_Index(ftFace_, n.c_str()) != 0;
}

uint32_t FaceData::loadIndex(uint32_t glyph) const
{
    if (!cidKeyed_)
        return glyph;
    FT_UInt cid = 0;
    std::lock_guard lock(ftMutex_);
    // The given index is a position in the charset, while the load is asked for a CID: with
    // charset 0, 5, 9 position 2 becomes 9. A failed lookup gives 0, the missing glyph.
    return FT_Get_CID_From_Glyph_Index(ftFace_, glyph, &cid) == 0 ? cid : 0;
}

void FaceData::releaseProgramFace(FT_Face face)
{
    std::lock_guard lock(libraryMutex());
    // Frees the face only when HarfBuzz and cairo have dropped their references too.
    FT_Done_Face(face);
}

std::optional<gfx::Rect> FaceData::programGlyphInk(uint32_t glyph) const
{
    // loadIndex locks ftMutex_ itself, so it has to finish before the lock below is taken.
    const uint32_t index = loadIndex(glyph);
    std::lock_guard lock(ftMutex_);
    // Loading fills the face's glyph slot, so the lock must last until the box is read. Without
    // scaling the box is in font units whatever size is set.
    if (FT_Load_Glyph(ftFace_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        ftFace_->glyph->format != FT_GLYPH_FORMAT_OUTLINE || ftFace_->glyph->outline.n_points == 0)
        return std::nullopt;
    FT_BBox box;
    // The control box takes in off-curve points, so it can exceed the ink: a quadratic arc from y
    // 0 back to 0 with its control at 800 peaks at 400, but the box reaches 800.
    FT_Outline_Get_CBox(&ftFace_->glyph->outline, &box);
    return gfx::Rect::make(static_cast<double>(box.xMin), static_cast<double>(box.yMin),
                           static_cast<double>(box.xMax - box.xMin), static_cast<double>(box.yMax - box.yMin));
}

}  // namespace platform::text

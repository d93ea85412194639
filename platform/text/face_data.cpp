// Font files loaded for shaping, metrics and drawing.

#include "face_data.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <hb-ot.h>

#include "platform/gfx/cairo_font_face.h"

namespace platform::text {

// Opens a font file twice over: in HarfBuzz for metrics, coverage and glyph boxes, and through a
// fontconfig pattern in cairo for drawing. load() returns nullptr if either side fails; otherwise
// the query methods work on the HarfBuzz font it stored. loadDrawingFace() makes the cairo face
// alone. A FaceData may instead hold a FreeType face, which glyphInk() then turns to and the
// destructor releases.
std::shared_ptr<const FaceData> FaceData::load(const std::string& file, int index, std::string postScriptName,
                                               std::string family)
{
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.c_str());
    if (blob == nullptr) {
        return nullptr;
    }
    hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
    // The face keeps its own reference to the blob, so only the local one ends here.
    hb_blob_destroy(blob);
    // hb_face_create() gives an empty face rather than null for unusable data, so the glyph count
    // reveals the failure. No FaceData owns the face yet, hence the destroy by hand.
    if (hb_face_get_glyph_count(face) == 0 || hb_face_get_upem(face) == 0) {
        hb_face_destroy(face);
        return nullptr;
    }
    auto data = std::make_shared<FaceData>();
    data->file_ = file;
    data->postScriptName_ = std::move(postScriptName);
    data->family_ = std::move(family);
    data->face_ = face;
    data->font_ = hb_font_create(face);
    data->upem_ = hb_face_get_upem(face);
    // Everything is worked in font units and scaled by the point size.
    hb_font_set_scale(data->font_, static_cast<int>(data->upem_), static_cast<int>(data->upem_));
    // The font is handed out from const, shared objects; a later change to its scale would alter
    // the measures for each holder.
    hb_font_make_immutable(data->font_);

    hb_font_extents_t extents{};
    hb_font_get_h_extents(data->font_, &extents);
    data->ascender_ = extents.ascender;
    // HarfBuzz counts y upward, so a descent of -200 is stored as 200.
    data->descender_ = -static_cast<double>(extents.descender);
    data->lineGap_ = extents.line_gap;
    hb_position_t position = 0;
    // A font without this metric leaves the member at its default of 0.
    if (hb_ot_metrics_get_position(data->font_, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &position)) {
        data->underlinePosition_ = position;
    }
    if (hb_ot_metrics_get_position(data->font_, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &position)) {
        data->underlineThickness_ = position;
    }

    // cairo opens its own FreeType face of the file and guards it itself;
    // outlines are drawn unhinted, matching the unhinted measures.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, index);
    FcPatternAddBool(pattern, FC_HINTING, FcFalse);
    cairo_font_face_t* drawing = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    // On this return the destructor of data frees the HarfBuzz objects; the cairo face has no
    // owner yet and is destroyed here.
    if (cairo_font_face_status(drawing) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(drawing);
        return nullptr;
    }
    data->drawingFace_ = std::make_shared<const gfx::FontFace>(drawing);
    return data;
}

std::shared_ptr<const gfx::FontFace> loadDrawingFace(const std::string& file)
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    FcPatternAddBool(pattern, FC_HINTING, FcFalse);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    auto drawing = std::make_shared<const gfx::FontFace>(face);
    // The file is opened when a size of the face is made.
    cairo_matrix_t unit;
    cairo_matrix_init_identity(&unit);
    cairo_font_options_t* options = cairo_font_options_create();
    // This scaled font is made only for its status and then dropped; without it a missing file
    // would still yield a face.
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &unit, &unit, options);
    const bool loaded = cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS;
    cairo_scaled_font_destroy(scaled);
    cairo_font_options_destroy(options);
    return loaded ? drawing : nullptr;
}

FaceData::~FaceData()
{
    // Both calls accept null, so an object that load() never filled can be destroyed too.
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    if (ftFace_ != nullptr)
        releaseProgramFace(ftFace_);
}

bool FaceData::hasCharacter(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font_, c, &glyph) != 0;
}

// 0 is also the index of the missing-glyph shape, so a caller who needs a plain yes or no asks
// hasCharacter().
uint32_t FaceData::glyphForCharacter(char32_t c) const
{
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(font_, c, &glyph) != 0 ? glyph : 0;
}

std::optional<gfx::Rect> FaceData::glyphInk(uint32_t glyph) const
{
    if (ftFace_ != nullptr)
        return programGlyphInk(glyph);
    hb_glyph_extents_t e{};
    // With a y_bearing of 700 and a height of -710, the box starts at y = 700 - 710 = -10 and is
    // 710 high.
    if (!hb_font_get_glyph_extents(font_, glyph, &e) || e.width == 0 || e.height == 0) {
        return std::nullopt;
    }
    // y_bearing is the top edge; height runs downward (negative).
    return gfx::Rect::make(e.x_bearing, e.y_bearing + e.height, e.width, -static_cast<double>(e.height));
}

}  // namespace platform::text

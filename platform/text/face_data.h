#pragma once
// An installed font file as the text layer uses it: HarfBuzz for shaping,
// coverage, metrics and glyph extents (all in font units), and a cairo font
// face for drawing.

#include <hb.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/text/font.h"

namespace platform::text {

class FaceData {
public:
    // nullptr when the file cannot be read as a font.
    static std::shared_ptr<const FaceData> load(const std::string& file, int index, std::string postScriptName,
                                                std::string family);
    FaceData() = default;  // filled by load
    ~FaceData();
    FaceData(const FaceData&) = delete;
    FaceData& operator=(const FaceData&) = delete;

    const std::string& file() const { return file_; }
    const std::string& postScriptName() const { return postScriptName_; }
    const std::string& family() const { return family_; }
    hb_font_t* hbFont() const { return font_; }
    const std::shared_ptr<const gfx::FontFace>& drawingFace() const { return drawingFace_; }

    double unitsPerEm() const { return upem_; }
    double ascender() const { return ascender_; }
    double descender() const { return descender_; }  // positive below the baseline
    double lineGap() const { return lineGap_; }
    double underlinePosition() const { return underlinePosition_; }
    double underlineThickness() const { return underlineThickness_; }

    bool hasCharacter(char32_t c) const;
    uint32_t glyphForCharacter(char32_t c) const;
    // Ink box of a glyph in font units (y up); nullopt for a glyph without ink.
    std::optional<gfx::Rect> glyphInk(uint32_t glyph) const;

private:
    std::string file_;
    std::string postScriptName_;
    std::string family_;
    hb_face_t* face_ = nullptr;
    hb_font_t* font_ = nullptr;
    std::shared_ptr<const gfx::FontFace> drawingFace_;
    double upem_ = 1000;
    double ascender_ = 0;
    double descender_ = 0;
    double lineGap_ = 0;
    double underlinePosition_ = 0;
    double underlineThickness_ = 0;
};

}  // namespace platform::text

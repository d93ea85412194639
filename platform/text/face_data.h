#pragma once
// An installed font file as the text layer uses it: HarfBuzz for shaping,
// coverage, metrics and glyph extents (all in font units), and a cairo font
// face for drawing.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/geometry.h"
#include "platform/text/font.h"
#include "platform/text/glyph.h"

namespace platform::text {

class FaceData {
public:
    // nullptr when the file cannot be read as a font.
    static std::shared_ptr<const FaceData> load(const std::string& file, int index, std::string postScriptName,
                                                std::string family);
    // A face over a font program in memory (TrueType, OpenType, bare CFF,
    // Type 1 as PFA or PFB); the face keeps the bytes alive. nullptr when
    // FreeType refuses them; its error code goes to *error.
    static std::shared_ptr<const FaceData> loadProgram(std::shared_ptr<const std::vector<uint8_t>> bytes, int* error);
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

    // Program faces only (file faces answer 0, empty, false).
    int glyphCount() const;
    // FontBBox in font units; the zero rectangle when there is none.
    gfx::Rect boundingBox() const;
    std::string glyphName(uint32_t glyph) const;
    bool hasGlyphName(std::string_view name) const;
    // The index FreeType loads for a glyph of the program: the glyph's CID
    // in a CID-keyed CFF program, the index itself otherwise.
    uint32_t loadIndex(uint32_t glyph) const;
    bool isCIDKeyed() const { return cidKeyed_; }
    // Unhinted outline of a glyph index (after loadIndex) in font units;
    // nullopt when the face has no such glyph.
    std::optional<std::vector<OutlineElement>> outline(uint32_t index) const;

private:
    std::optional<gfx::Rect> programGlyphInk(uint32_t glyph) const;
    static void releaseProgramFace(FT_Face face);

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
    // Program faces: FreeType's face over bytes_ (cairo and HarfBuzz hold
    // references of their own).
    FT_Face ftFace_ = nullptr;
    std::shared_ptr<const std::vector<uint8_t>> bytes_;
    bool cidKeyed_ = false;
    mutable std::mutex ftMutex_;  // FreeType's glyph slot is per face
};

}  // namespace platform::text

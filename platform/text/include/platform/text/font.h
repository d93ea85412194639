#pragma once
// Fonts by PostScript name. A name that no installed font carries is looked
// up in the alias table of the root, which maps the names the system uses
// (such as "HiraKakuPro-W3" or "Helvetica") to installed fonts.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/geometry.h"

namespace platform::gfx {
class FontFace;
}

namespace platform::text {

// An installed font file; shared by every size of the font.
class FaceData;

class Font {
public:
    // The font of that exact PostScript name, else the first installed font
    // that the alias table lists for the name. A size of 0 means 12 points.
    // nullptr when no font is found or the size is negative or not finite.
    static std::shared_ptr<const Font> create(std::string_view postScriptName, double size);

    // A font over a program held in memory (TrueType, OpenType, bare CFF
    // including CID-keyed, Type 1 as PFA or PFB); it keeps the bytes alive.
    // nullptr when the program is larger than kMaxProgramBytes or FreeType
    // refuses it; FreeType's error code then goes to *error.
    static std::shared_ptr<const Font> createFromProgram(std::shared_ptr<const std::vector<uint8_t>> program,
                                                         double size, int* error = nullptr);
    static constexpr size_t kMaxProgramBytes = size_t{64} << 20;

    Font(std::shared_ptr<const FaceData> face, double size) : face_(std::move(face)), size_(size) {}

    // The installed font's own PostScript name.
    const std::string& postScriptName() const;
    double size() const { return size_; }

    // Typographic metrics in points; ascent and descent are both positive.
    double ascent() const;
    double descent() const;
    double leading() const;
    // Underline position (its top; negative below the baseline) and thickness.
    double underlinePosition() const;
    double underlineThickness() const;

    bool hasCharacter(char32_t c) const;
    // The glyph index of the character in the font's character map; 0 when
    // the font has no glyph for it.
    uint32_t glyphForCharacter(char32_t c) const;

    // Of a font made from a program (installed fonts: 0, zero, empty, false).
    int glyphCount() const;
    // The program's FontBBox in font units.
    gfx::Rect boundingBox() const;
    // The names of glyphs 0 to count - 1 (fewer when the font has fewer);
    // a glyph without a name gives an empty string.
    std::vector<std::string> glyphNames(size_t count) const;
    bool hasGlyphName(std::string_view name) const;
    // The index that drawing and outlines take for a glyph of the program:
    // a CID-keyed CFF face is indexed by CID, not by glyph position.
    uint32_t drawingGlyph(uint32_t glyph) const;
    // The face that draws this font's glyphs through a context (glyph runs
    // take drawingGlyph indexes); nullptr when the face has none.
    std::shared_ptr<const gfx::FontFace> drawingFace() const;
    // Ink box of a glyph in font units (y up); nullopt without ink.
    std::optional<gfx::Rect> glyphInk(uint32_t glyph) const;

    const FaceData& face() const { return *face_; }
    const std::shared_ptr<const FaceData>& faceData() const { return face_; }
    // Points per font unit.
    double scale() const;

private:
    std::shared_ptr<const FaceData> face_;
    double size_;
};

// A job's hold on fonts by name: while one lives, Font::create reads the
// alias table once and keeps the answer for every name, misses too, so a
// job that asks for a missing font at every string costs one lookup.
// Without one, the table is read again when its file changes.
class FontLookupsHeld {
public:
    FontLookupsHeld();
    ~FontLookupsHeld();
    FontLookupsHeld(const FontLookupsHeld&) = delete;
    FontLookupsHeld& operator=(const FontLookupsHeld&) = delete;
};

// The PostScript name of the installed font that the font configuration
// chooses for a family name such as "sans-serif"; nullopt when it chooses
// none.
std::optional<std::string> fontNameForFamily(std::string_view family);

// The family names of the installed fonts, sorted, each once; empty when
// the font configuration cannot be read.
std::vector<std::string> availableFontFamilies();

// One installed face of a family: its style ("Bold Italic") and PostScript
// name.
struct FontFamilyMember {
    std::string style;
    std::string postScriptName;
};
// The installed faces of the family, sorted by style, each PostScript name
// once; empty for an unknown family.
std::vector<FontFamilyMember> fontFamilyMembers(std::string_view family);

// The PostScript name of an installed font that has every character of the
// UTF-8 text and supports the language (a tag such as "ja"), the font
// configuration's preferred one first; nullopt when none does or the text is
// not UTF-8.
std::optional<std::string> fontNameForText(std::string_view utf8, std::string_view language);

// A drawing face made straight from a font file of any format FreeType
// reads (Type 1 included), without shaping data: for writing documents that
// show given glyphs. nullptr when the file does not load.
std::shared_ptr<const gfx::FontFace> loadDrawingFace(const std::string& file);

}  // namespace platform::text

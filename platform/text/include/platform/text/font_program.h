#pragma once
// A font program read from memory by FreeType, for checking what the font
// readers and converters make: glyph lookup, glyph names and unscaled outlines.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::text {

struct GlyphOutline {
    std::vector<int> contourEnds;                 // last point index of each contour
    std::vector<long> x, y;                       // points in font units
    long xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // control box
    long advance = 0;
};

class FontProgram {
public:
    // nullptr when FreeType cannot load the bytes (face index 0). The bytes
    // are copied.
    static std::unique_ptr<FontProgram> load(std::span<const uint8_t> bytes);
    ~FontProgram();
    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

    // FreeType's format name: "TrueType", "Type 1", "CFF", "CID Type 1", ...
    std::string format() const;
    std::string postScriptName() const;
    int glyphCount() const;
    // Glyph index of a Unicode code in the font's Unicode map, 0 when none.
    unsigned charIndex(uint32_t code) const;
    // Glyph index of a code in the map with that platform and encoding, 0 when none.
    unsigned charIndexIn(int platform, int encoding, uint32_t code) const;
    // The glyph's name, empty when the font has none.
    std::string glyphName(unsigned glyph) const;
    // Glyph index of a glyph name, 0 when none.
    unsigned nameIndex(const std::string& name) const;
    // Unscaled, unhinted outline; nullopt when the glyph cannot be loaded.
    std::optional<GlyphOutline> outline(unsigned glyph) const;

private:
    FontProgram() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::text

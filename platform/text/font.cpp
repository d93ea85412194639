// Fonts by PostScript name at a size, with metrics scaled from font units.

#include "platform/text/font.h"

#include <algorithm>
#include <cmath>

#include "face_data.h"
#include "font_registry.h"
#include "platform/base/utf8_text.h"

namespace platform::text {
namespace {

// The size that the original platform takes for a size of 0.
constexpr double kDefaultSize = 12.0;
// The error reported for a program refused before FreeType sees it
// (FreeType's "invalid argument").
constexpr int kProgramRefused = 6;

}  // namespace

// Asks the registry for fontconfig's best match and turns its empty string, which stands for no
// match or no configuration, into nullopt.
std::optional<std::string> fontNameForFamily(std::string_view family)
{
    std::string name = FontRegistry::instance().matchFamily(family);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::vector<std::string> availableFontFamilies()
{
    return FontRegistry::instance().families();
}

std::vector<FontFamilyMember> fontFamilyMembers(std::string_view family)
{
    std::vector<FontFamilyMember> members;
    // The registry returns its list by value, so the strings can be moved out of the pairs without
    // touching registry state.
    for (auto& [style, postScriptName] : FontRegistry::instance().familyMembers(family)) {
        members.push_back({std::move(style), std::move(postScriptName)});
    }
    return members;
}

// Decodes the whole text before asking the registry, so one malformed sequence anywhere gives
// nullopt, even after valid characters. Empty text decodes to no characters, which leaves the
// language as the only demand on the font.
std::optional<std::string> fontNameForText(std::string_view utf8, std::string_view language)
{
    std::u32string characters;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const std::optional<char32_t> c = base::nextUtf8CodePoint(utf8, pos);
        if (!c) {
            return std::nullopt;
        }
        characters += *c;
    }
    std::string name = FontRegistry::instance().fontWithCharacters(characters, language);
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

// Adds one to the registry's count of holds. Holds may overlap, and the kept answers go when the
// last one is destroyed.
FontLookupsHeld::FontLookupsHeld()
{
    FontRegistry::instance().holdLookups();
}

FontLookupsHeld::~FontLookupsHeld()
{
    FontRegistry::instance().releaseLookups();
}

std::shared_ptr<const Font> Font::create(std::string_view postScriptName, double size)
{
    // The isfinite test is needed beside the comparison, because NaN < 0 is false and NaN would
    // pass.
    if (!std::isfinite(size) || size < 0) {
        return nullptr;
    }
    auto face = FontRegistry::instance().find(postScriptName);
    if (!face) {
        return nullptr;
    }
    // Negative zero passes the test above and compares equal to 0, so it takes the default size
    // too.
    return std::make_shared<const Font>(std::move(face), size == 0 ? kDefaultSize : size);
}

std::shared_ptr<const Font> Font::createFromProgram(std::shared_ptr<const std::vector<uint8_t>> program, double size,
                                                    int* error)
{
    // Cleared before any test, so the caller's variable holds no stale code when this function
    // returns.
    if (error != nullptr)
        *error = 0;
    // A program of exactly kMaxProgramBytes, 67108864 bytes, is still accepted. The null test
    // stands before the size test, which dereferences the pointer.
    if (!std::isfinite(size) || size < 0 || !program || program->size() > kMaxProgramBytes) {
        if (error != nullptr)
            *error = kProgramRefused;
        return nullptr;
    }
    // The pointer is moved away here, so program must not be read below this line.
    auto face = FaceData::loadProgram(std::move(program), error);
    if (!face)
        return nullptr;
    return std::make_shared<const Font>(std::move(face), size == 0 ? kDefaultSize : size);
}

int Font::glyphCount() const
{
    return face_->glyphCount();
}

gfx::Rect Font::boundingBox() const
{
    return face_->boundingBox();
}

std::vector<std::string> Font::glyphNames(size_t count) const
{
    std::vector<std::string> names;
    // The glyph count is raised to at least 0 before the cast, since a negative int would become a
    // huge size_t. A count of 10 on a face with 4 glyphs gives 4 names, and a large count cannot
    // make reserve ask for more than the face has.
    const size_t n = std::min(count, static_cast<size_t>(std::max(0, face_->glyphCount())));
    names.reserve(n);
    for (size_t i = 0; i < n; ++i)
        names.push_back(face_->glyphName(static_cast<uint32_t>(i)));
    return names;
}

bool Font::hasGlyphName(std::string_view name) const
{
    return face_->hasGlyphName(name);
}

uint32_t Font::drawingGlyph(uint32_t glyph) const
{
    return face_->loadIndex(glyph);
}

std::shared_ptr<const gfx::FontFace> Font::drawingFace() const
{
    return face_->drawingFace();
}

std::optional<gfx::Rect> Font::glyphInk(uint32_t glyph) const
{
    return face_->glyphInk(glyph);
}

const std::string& Font::postScriptName() const
{
    return face_->postScriptName();
}

double Font::scale() const
{
    return size_ / face_->unitsPerEm();
}

double Font::ascent() const
{
    return face_->ascender() * scale();
}

// Applies no change of sign, so the positive result depends on the face storing its descender as a
// positive number.
double Font::descent() const
{
    return face_->descender() * scale();
}

// A negative line gap counts as none: -50 units at a scale of 0.012 would be -0.6 and gives 0.
double Font::leading() const
{
    return std::max(0.0, face_->lineGap() * scale());
}

double Font::underlinePosition() const
{
    return face_->underlinePosition() * scale();
}

double Font::underlineThickness() const
{
    return face_->underlineThickness() * scale();
}

bool Font::hasCharacter(char32_t c) const
{
    return face_->hasCharacter(c);
}

uint32_t Font::glyphForCharacter(char32_t c) const
{
    return face_->glyphForCharacter(c);
}

}  // namespace platform::text

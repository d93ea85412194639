// Fonts by PostScript name at a size, with metrics scaled from font units.

#include "platform/text/font.h"

#include <cmath>

#include "face_data.h"
#include "font_registry.h"

namespace platform::text {
namespace {

// The size that the original platform takes for a size of 0.
constexpr double kDefaultSize = 12.0;

}  // namespace

std::shared_ptr<const Font> Font::create(std::string_view postScriptName, double size)
{
    if (!std::isfinite(size) || size < 0) {
        return nullptr;
    }
    auto face = FontRegistry::instance().find(postScriptName);
    if (!face) {
        return nullptr;
    }
    return std::make_shared<const Font>(std::move(face), size == 0 ? kDefaultSize : size);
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

double Font::descent() const
{
    return face_->descender() * scale();
}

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

// Glyph outlines appended to the current path, for text that clips, and
// the font and glyph they come from.

#include <cmath>
#include <cstring>

#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"

using platform::text::OutlineElement;

bool DrawTextImage::outlineGlyph(std::shared_ptr<const platform::text::Font>* fontOut, uint32_t* glyphOut)
{
    if (!ok)
        return false;
    const GfxFontType type = font->getType();
    // The font does not depend on the character: chosen once a string.
    if (!outlineChosen) {
        outlineChosen = true;
        const double size = std::fabs(state->getFontSize());
        if (unit != nullptr) {
            const bool hasFace = static_cast<bool>(unit->getCGFontRef());
            if (type == fontCIDType2 && hasFace) {
                outlineFont = std::make_shared<const platform::text::Font>(unit->getCGFontRef()->faceData(), size);
            } else {
                const char* name = (!isEmbedded || hasFace)     ? unit->GetCFStringRef().c_str()
                                   : font->getName() != nullptr ? font->getName()->getCString()
                                                                : "";
                outlineFont = platform::text::Font::create(name, size);
            }
            // A program that no installed font shares its name with is
            // outlined from the program itself.
            if (!outlineFont && hasFace)
                outlineFont = std::make_shared<const platform::text::Font>(unit->getCGFontRef()->faceData(), size);
        } else {
            GString* named = embFontName != nullptr ? embFontName : font->getName();
            if (named != nullptr) {
                const char* name = named->getCString();
                const char* plus = isEmbedded ? std::strrchr(name, '+') : nullptr;
                outlineFont = platform::text::Font::create(plus != nullptr ? plus + 1 : name, size);
            }
        }
    }
    const std::shared_ptr<const platform::text::Font>& chosen = outlineFont ? outlineFont : drawFont;
    if (!chosen)
        return false;

    uint32_t glyph = 0;
    if (unit != nullptr && isEmbedded &&
        (uLen == 0 || type >= fontCIDType0C || (type == fontTrueType && font->isCIDFont())))
        glyph = code;
    else if (uLen > 0)
        glyph = chosen->glyphForCharacter(unicode[0]);
    // The code of a CID-keyed CFF is a CID, while the program's face takes
    // glyph positions: outline the position the unit maps it to, the glyph
    // that the fill draws.
    if (unit != nullptr && isEmbedded && type == fontCIDType0C && !unit->isInternalFont() && unit->getCGFontRef() &&
        chosen->faceData() == unit->getCGFontRef()->faceData())
        glyph = static_cast<uint32_t>(unit->GetIndex(static_cast<int>(code), unicode));
    *fontOut = chosen;
    *glyphOut = glyph;
    return true;
}

void DrawTextImage::AcquisitionGrifOutLine()
{
    std::shared_ptr<const platform::text::Font> from;
    uint32_t glyph = 0;
    if (!outlineGlyph(&from, &glyph))
        return;
    const auto outline = platform::text::glyphOutline(*from, glyph);
    if (!outline)
        return;

    // Text space to user space by the text matrix's linear part, then into
    // the walker's y-down convention.
    const double* tm = state->getTextMat();
    const double sign = state->getFontSize() < 0 ? -1 : 1;
    const double across = outlinesScaled ? state->getHorizScaling() : 1;
    for (OutlineElement e : *outline) {
        for (platform::gfx::Point& p : e.p) {
            const double x = sign * (tm[0] * across * p.x + tm[2] * p.y);
            const double y = sign * (tm[1] * across * p.x + tm[3] * p.y);
            p = {x, -y};
        }
        MyCGPathApplierFunc(this, &e);
    }
}

// Points arrive relative to the glyph origin with y downward; the origin is
// the state's current point when each contour starts.
void DrawTextImage::MyCGPathApplierFunc(void* info, const OutlineElement* element)
{
    auto* self = static_cast<DrawTextImage*>(info);
    if (self == nullptr || element == nullptr)
        return;
    GfxState* state = self->state;
    auto mapX = [self](const platform::gfx::Point& p) { return self->walkX + p.x; };
    auto mapY = [self](const platform::gfx::Point& p) { return self->walkY - p.y; };
    const platform::gfx::Point* p = element->p;
    switch (element->kind) {
    case OutlineElement::Kind::MoveTo:
        self->walkX = state->getCurX();
        self->walkY = state->getCurY();
        self->lastX = mapX(p[0]);
        self->lastY = mapY(p[0]);
        state->moveTo(self->lastX, self->lastY);
        break;
    case OutlineElement::Kind::LineTo:
        self->lastX = mapX(p[0]);
        self->lastY = mapY(p[0]);
        state->lineTo(self->lastX, self->lastY);
        break;
    case OutlineElement::Kind::QuadTo: {
        // The exact cubic of a quadratic: controls two thirds of the way
        // from each end to the quadratic's control point.
        const double cx = mapX(p[0]);
        const double cy = mapY(p[0]);
        const double ex = mapX(p[1]);
        const double ey = mapY(p[1]);
        state->curveTo(self->lastX + 2.0 / 3.0 * (cx - self->lastX), self->lastY + 2.0 / 3.0 * (cy - self->lastY),
                       ex + 2.0 / 3.0 * (cx - ex), ey + 2.0 / 3.0 * (cy - ey), ex, ey);
        self->lastX = ex;
        self->lastY = ey;
        break;
    }
    case OutlineElement::Kind::CubicTo:
        state->curveTo(mapX(p[0]), mapY(p[0]), mapX(p[1]), mapY(p[1]), mapX(p[2]), mapY(p[2]));
        self->lastX = mapX(p[2]);
        self->lastY = mapY(p[2]);
        break;
    case OutlineElement::Kind::Close:
        state->closePath();
        state->setCurX(self->walkX);
        state->setCurY(self->walkY);
        break;
    }
}

#pragma once
// The walk over the characters of one shown string that both vector devices
// share: which characters are drawn, each glyph's text-space offset within
// the string, and the current point of the glyph outlines. The device's sink
// is a template parameter, so nothing is called through a table per glyph.

#include <cstdint>

#include "filter/core/gstring.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"
#include "filter/pdffonts/gfx_font.h"

namespace filter::pagedev {

// Unicode values taken per character.
inline constexpr int kGlyphUnicodeMax = 8;

// One character of the string as the sink receives it.
struct ShownGlyph {
    CharCode code = 0;
    Unicode unicode[kGlyphUnicodeMax] = {};
    int unicodeCount = 0;
    char* bytes = nullptr;  // the character's bytes within the string
    int byteCount = 0;
    double dx = 0;  // advance, text space, without the spacings
    double dy = 0;
    double x = 0;  // offset of the glyph origin within the string, in the
    double y = 0;  // units DrawTextImage::GetXPosition takes
};

// Whether the character's glyph is drawn: always in composite fonts; in
// simple fonts when it maps to Unicode or its code is 0, or else when the
// font program itself can draw the code (Type 1C, or an embedded Type 1).
inline bool glyphIsDrawn(const GfxFont& font, const DrawTextImage& glyph, CharCode code, int unicodeCount)
{
    if (font.isCIDFont() || unicodeCount > 0 || code == 0) {
        return true;
    }
    return font.getType() == fontType1C || (font.getType() == fontType1 && glyph.isEmbeddedFont() != 0);
}

// The outline walk of the glyph renderer starts each glyph at the state's
// current point.
enum class OutlineOrigin {
    Fixed,             // the current point stays where the string starts
    FollowAndRestore,  // moves with each glyph, back at the start afterwards
    FollowAndKeep,     // moves with each glyph and stays after the last
};

// Whether a shown string can put anything on the page: it has bytes, the
// state a font that is not Type 3 (those glyphs come as paths and images),
// and the render mode is not invisible.
inline bool shownStringIsDrawn(GfxState* state, GString* s)
{
    const int render = state->getRender();
    const GfxFont* font = state->getFont();
    return s != nullptr && s->getLength() > 0 && font != nullptr && render >= 0 && render != 3 &&
           font->getType() != fontType3;
}

// Render modes 4 to 7 and pattern text (bit 3) collect the glyph outlines as
// a clip; the interpreter moves the current point itself after a plain
// string, and reads where the glyphs ended after pattern text.
inline OutlineOrigin outlineOriginFor(int render)
{
    if ((render & 8) != 0) {
        return OutlineOrigin::FollowAndKeep;
    }
    return render > 3 ? OutlineOrigin::FollowAndRestore : OutlineOrigin::Fixed;
}

// A glyph placed farther than this many inches from the page origin is not
// drawn: no page is that large, and the positions of a runaway text matrix
// stay out of the output.
inline constexpr int kGlyphReachInches = 50;

// Whether the glyph's position (x, y) in dots lies within reach of the page.
inline bool glyphWithinReach(int64_t x, int64_t y, int resolution)
{
    const int64_t limit = static_cast<int64_t>(kGlyphReachInches) * resolution;
    return x >= -limit && x <= limit && y >= -limit && y <= limit;
}

// Walks the string: sink(glyph, shown) for every character that is drawn,
// in order; a false answer ends the walk. Characters that are not drawn
// still advance, so the following ones keep their places. Spacing follows
// the interpreter: character spacing on every character, word spacing on
// the single-byte code 32, both in unscaled text space. stopped() is asked
// every kWalkStopEvery characters: a true answer (the job is cancelled)
// ends a string of millions of characters early.
inline constexpr int kWalkStopEvery = 4096;

template <class Stop, class Sink>
void walkShownString(GfxState* state, GfxFont* font, const char* string, int length, DrawTextImage& glyph,
                     OutlineOrigin origin, Stop&& stopped, Sink&& sink)
{
    const double fontSize = state->getFontSize();
    const double horizontal = state->getHorizScaling();
    const bool vertical = font->getWMode() != 0;
    const double startX = state->getCurX();
    const double startY = state->getCurY();
    ShownGlyph shown;
    const char* p = string;
    int left = length;
    for (int walked = 1; left > 0; ++walked) {
        if (walked % kWalkStopEvery == 0 && stopped()) {
            break;
        }
        double originX = 0;
        double originY = 0;
        shown.unicodeCount = 0;
        const int n = font->getNextChar(p, left, &shown.code, shown.unicode, kGlyphUnicodeMax, &shown.unicodeCount,
                                        &shown.dx, &shown.dy, &originX, &originY);
        // A font that takes no bytes, or more than remain, ends the string.
        if (n <= 0 || n > left) {
            break;
        }
        shown.bytes = const_cast<char*>(p);
        shown.byteCount = n;
        if (glyphIsDrawn(*font, glyph, shown.code, shown.unicodeCount) && !sink(glyph, shown)) {
            break;
        }
        const double spacing =
            state->getCharSpace() + (n == 1 && static_cast<unsigned char>(*p) == 32 ? state->getWordSpace() : 0.0);
        // Spacing in units of the font size, as GetXPosition scales the offset.
        const double spacingOffset = fontSize != 0 ? spacing / fontSize : 0.0;
        double tdx = 0;
        double tdy = 0;
        if (vertical) {
            shown.x += shown.dx;
            shown.y += shown.dy + spacingOffset;
            tdx = shown.dx * fontSize;
            tdy = shown.dy * fontSize + spacing;
        } else {
            shown.x += shown.dx + spacingOffset;
            shown.y += shown.dy;
            tdx = (shown.dx * fontSize + spacing) * horizontal;
            tdy = shown.dy * fontSize;
        }
        if (origin != OutlineOrigin::Fixed) {
            double ux = 0;
            double uy = 0;
            state->textTransformDelta(tdx, tdy, &ux, &uy);
            state->setCurX(state->getCurX() + ux);
            state->setCurY(state->getCurY() + uy);
        }
        p += n;
        left -= n;
    }
    if (origin == OutlineOrigin::FollowAndRestore) {
        state->setCurX(startX);
        state->setCurY(startY);
    }
}

}  // namespace filter::pagedev

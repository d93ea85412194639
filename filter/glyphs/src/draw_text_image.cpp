// DrawTextImage set-up: the glyph frame, the drawing font and the device
// position of the glyph origin.

#include "filter/glyphs/draw_text_image.h"
#include "font_name_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filter/embfonts/embedded_font.h"
#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/params/log_message.h"
#include "platform/base/saturate.h"

namespace {

// Skips seven characters, the length of a subset prefix: "ABCDEF+Ryumin-Light" gives
// "Ryumin-Light". It goes by position alone and does not look for the "+". A name of seven
// characters or fewer gives null, so a non-null result is never empty.
const char* fromEighth(GString* name)
{
    return name != nullptr && name->getLength() > 7 ? name->getCString() + 7 : nullptr;
}

// SetupFontAndCG returns at once for these names, which leaves the object not ok. The comparison
// starts at the eighth character, so the same name without a prefix is not refused.
bool isRefusedTrueTypeName(GString* name)
{
    const char* rest = fromEighth(name);
    return rest != nullptr && (std::strcmp(rest, "Ryumin-Light-83pv-RKSJ-H") == 0 ||
                               std::strcmp(rest, "GothicBBB-Medium-83pv-RKSJ-H") == 0);
}

bool allZero(const double box[4])
{
    return box[0] == 0 && box[1] == 0 && box[2] == 0 && box[3] == 0;
}

double largestWidth(GfxFont* font)
{
    // A simple font's Widths maximum, else the descriptor's MaxWidth.
    if (auto* simple = dynamic_cast<Gfx8BitFont*>(font))
        return simple->getMaxWidth();
    return font->getMaxWidth();
}

// The part after the last "+"; the whole name when there is none.
const char* trueNameOf(const char* name)
{
    // The result points into name, so it lives only as long as that storage and changes with it.
    const char* plus = std::strrchr(name, '+');
    return plus != nullptr ? plus + 1 : name;
}

// The font is created at size 0 only to see whether the name resolves and is dropped again;
// SelectCTFont creates it anew at the real size.
bool fontExists(const char* name)
{
    return platform::text::Font::create(name, 0) != nullptr;
}

}  // namespace

CharacterClear CharacterClear::fromJob(const filter::job::GlobalVPParams& params)
{
    CharacterClear c;
    c.resolution = params.getResolution();
    c.level = params.getPDECharacterClear();
    const int count = std::max(0, params.getDependCharacterClearCount());
    const int32_t* list = params.getDependCharacterClearList();
    // Position 0 is copied too, which keeps the level usable as the index: a count of 3 copies
    // four entries. The cap holds the copy to kListPlaces entries, and a null list leaves c.list
    // empty, so that modeAt gives 0 for every level.
    if (list != nullptr)
        c.list.assign(list, list + std::min(count, filter::params::kListPlaces - 1) + 1);
    return c;
}

int CharacterClear::modeAt(int levelA) const
{
    return levelA >= 1 && static_cast<size_t>(levelA) < list.size() ? list[static_cast<size_t>(levelA)] : 0;
}

bool GlyphWarnings::report(const std::string& font, const char* what)
{
    // insert tells whether the font was new. The key is the font alone, so a second, different
    // reason for the same font is not logged.
    if (!reported.insert(font).second)
        return false;
    filter::params::LogMessageWithCFString("WARNING", "font %s: %s; its glyphs are not printed", font.c_str(), what);
    return true;
}

// The clamp to kMaxFrameSide is what lets computeFrame store the frame sides in shorts. ok starts
// at 0 and only the end of SetupFontAndCG sets it, so callers must ask IsOk after construction.
DrawTextImage::DrawTextImage(GfxState* stateA, GfxFont* fontA, GString* s, UnicodeMap* uMapA,
                             EmbeddedFont* embeddedFontsA, FontCache* cacheA, int stringLengthA, unsigned long pageA,
                             int maxFrameSideA)
    : state(stateA), font(fontA), uMap(uMapA), embeddedFonts(embeddedFontsA), stringLength(stringLengthA),
      cache(cacheA), page(pageA), maxFrameSide(std::clamp(maxFrameSideA, 0, kMaxFrameSide)),
      drawGlyphs(&platform::text::drawGlyph)
{
    if (state == nullptr || font == nullptr)
        return;
    tag = font->getTag();
    wMode = font->getWMode();
    origName = font->getOrigName();
    embFontName = font->getEmbeddedFontName();
    if (!font->isCIDFont() && s != nullptr)
        codeBytes.assign(s->getCString(), static_cast<size_t>(s->getLength()));
    // A fontCIDType2Subst font counts as not embedded even when it has a font file, so chooseFont
    // takes an installed font for it. This must be set before SetupFontAndCG, which reads it.
    isEmbedded = font->GetFontStream()->isStream() && font->IsExistFontFile() && font->getType() != fontCIDType2Subst;

    SetupFontAndCG();

    render = state->getRender();
    // Depends on unit, so it has to follow SetupFontAndCG. With render forced to 0, the colour
    // below is the fill colour whatever the state's text rendering mode is.
    if ((unit != nullptr && unit->isBitMap()) || font->getType() == fontCIDType2Subst)
        render = 0;
    GfxRGB fill{};
    GfxRGB stroke{};
    state->getFillRGB(&fill);
    state->getStrokeRGB(&stroke);
    // Mode 1 only strokes, so its glyphs take the stroke colour; every other mode starts from the
    // fill colour.
    const GfxRGB& use = render == 1 ? stroke : fill;
    colour[0] = colToByte(use.r);
    colour[1] = colToByte(use.g);
    colour[2] = colToByte(use.b);
    if (render == 2)
        strokeEqualsFill = fill.r == stroke.r && fill.g == stroke.g && fill.b == stroke.b;
    if (font->getType() == fontType1C)
        if (auto* c = dynamic_cast<EmbeddedFontUnitType1C*>(unit))
            c->setEncoding(font);
}

DrawTextImage::~DrawTextImage() = default;

// Works in a fixed order: the embedded unit, the font box (which may come from that unit), the
// matrix, the frame (from box and matrix), the drawing font and last the device position. Each
// early return leaves ok at 0.
void DrawTextImage::SetupFontAndCG()
{
    const GfxFontType type = font->getType();
    if (type == fontTrueType && isRefusedTrueTypeName(font->getName()))
        return;
    if (isEmbedded && embeddedFonts != nullptr)
        unit = embeddedFonts->lookupEmbeddedFont(tag, page);

    double box[4];
    // A copy, so that the replacements below never touch the font's own box. The order is xMin,
    // yMin, xMax, yMax.
    std::copy_n(font->getFontBBox(), 4, box);
    if (type == fontCIDType0C && allZero(box))
        if (auto* c = dynamic_cast<EmbeddedFontUnitCIDType0C*>(unit))
            std::copy_n(c->tables().fontBBox, 4, box);
    if (type == fontType1C && isEmbedded)
        if (auto* c = dynamic_cast<EmbeddedFontUnitType1C*>(unit)) {
            const double* own = c->getFontBBox();
            const double* desc = font->getFontBBox();
            // A symbolic font whose program box is smaller than its
            // descriptor's keeps the descriptor's.
            const bool smaller = own[2] - own[0] < desc[2] - desc[0] || own[3] - own[1] < desc[3] - desc[1];
            // Being smaller in either width or height is enough for a symbolic font to keep the
            // descriptor's box; a font that is not symbolic takes the program's box in any case.
            if (!(font->isSymbolic() && smaller))
                std::copy_n(own, 4, box);
        }

    state->getFontTransMat(&m11, &m12, &m21, &m22);
    // Upright means equal, non-negative scales and nothing off the diagonal: (12, 0, 0, 12) gives
    // 0, while (14, 0, 0, 12), (-12, 0, 0, -12) and any turn give 1. The comparison is exact, so
    // even a tiny difference between the scales counts as transformed.
    transformed = (m11 >= 0 && m11 == m22 && m12 == 0 && m21 == 0) ? 0 : 1;
    glyphMatrix = {m11, m12, m21, m22};

    // Neither the descriptor nor the font program gave a box, so one is built from the widest
    // glyph and the vertical metrics; an all-zero box would give an empty frame.
    if (allZero(box)) {
        box[0] = 0;
        box[1] = font->getDescent();
        box[2] = largestWidth(font);
        box[3] = font->getAscent();
    } else if (type == fontCIDType2 && (box[2] - box[0] <= 1.0 || box[3] - box[1] <= 1.0) && font->getStemV() == 0) {
        box[0] = 0;
        box[1] = font->getDescent();
        box[2] = font->getMaxWidth();
        box[3] = font->getAscent();
    }

    // Comes before chooseFont, so a frame that is refused costs no font look-up and leaves
    // drawFont null.
    if (!computeFrame(box))
        return;
    chooseFont();

    // The glyph origin on the page, y counted from the top.
    double x = state->getCurX();
    double y = state->getCurY();
    // In vertical writing the glyph hangs from its vertical origin. That vector is scaled by the
    // font size and turned by the text matrix before it is subtracted: (0.5, 0.9) at size 10 is a
    // shift of (5, 9) before the matrix.
    if (wMode != 0 && (font->GetOriginX() != 0 || font->GetOriginY() != 0)) {
        double ox = 0;
        double oy = 0;
        state->textTransformDelta(font->GetOriginX() * state->getFontSize(), font->GetOriginY() * state->getFontSize(),
                                  &ox, &oy);
        x -= ox;
        y -= oy;
    }
    double tx = 0;
    double ty = 0;
    state->transform(x, y, &tx, &ty);
    deviceX = tx;
    // Flips the axis: on a page 800 high, a ty of 700 becomes 100 from the top.
    deviceY = state->getPageHeight() - ty;

    // Not tied to drawFont, which may still be null here: a fontCIDType0 font that is not embedded
    // gets its font per glyph later.
    ok = 1;
}

// Frame sizes in double: a frame beyond the device's largest, or not finite,
// leaves the object not ok rather than wrapping a 16-bit size.
bool DrawTextImage::computeFrame(double box[4])
{
    const GfxFontType type = font->getType();
    const double xMin = box[0];
    const double yMin = box[1];
    const double xMax = box[2];
    const double yMax = box[3];
    const double descent = font->getDescent();
    auto mapX = [&](double x, double y) { return m11 * x + m21 * y; };
    auto mapY = [&](double x, double y) { return m12 * x + m22 * y; };
    // Holds for matrices such as (0, 12, -12, 0), and only if the box has no negative lower
    // corner; other turned glyphs go through the general branch.
    const bool quarterTurn =
        transformed == 1 && std::fabs(m12) == std::fabs(m21) && m11 == 0 && m22 == 0 && xMin >= 0 && yMin >= 0;
    double minX = 0;
    double minY = 0;
    double width = 0;
    double height = 0;
    if (quarterTurn) {
        double w = largestWidth(font);
        if (w == 0)
            w = std::fabs(xMax - xMin);
        const double h = font->getAscent() - font->getDescent();
        // The margins move only the origin: they are added to both ends, so they cancel in width
        // and height. With matrix (0, 12, -12, 0), w 0.5, h 1 and a box starting at 0, cx and cy
        // are 2, minX is -12 + 2 = -10 and minY is 2. The sides are 12 * 1.2 = 14.4, cut to 14,
        // and 6 * 1.2 = 7.2, cut to 7.
        const double cx = std::ceil(std::fabs(m21 * xMin)) + 2;
        const double cy = std::ceil(std::fabs(m12 * yMin)) + 2;
        const double xs[4] = {mapX(0, 0), mapX(w, 0), mapX(0, h), mapX(w, h)};
        const double ys[4] = {mapY(0, 0), mapY(w, 0), mapY(0, h), mapY(w, h)};
        minX = *std::min_element(xs, xs + 4) + cx;
        minY = *std::min_element(ys, ys + 4) + cy;
        width = std::trunc(std::fabs(*std::max_element(xs, xs + 4) + cx - minX) * 1.2);
        height = std::trunc(std::fabs(*std::max_element(ys, ys + 4) + cy - minY) * 1.2);
    } else {
        // The descent is added to the box's bottom, so with both at -0.2 the frame reaches down to
        // -0.4. At scale 10 and a box from (0, -0.2) to (1, 0.8), y runs from -4 to 8 and the
        // frame is 10 wide and 12 high.
        const double lowY = yMin + descent;
        const double xs[4] = {mapX(xMin, lowY), mapX(xMax, lowY), mapX(xMin, yMax), mapX(xMax, yMax)};
        const double ys[4] = {mapY(xMin, lowY), mapY(xMax, lowY), mapY(xMin, yMax), mapY(xMax, yMax)};
        minX = *std::min_element(xs, xs + 4);
        minY = *std::min_element(ys, ys + 4);
        width = std::trunc(std::fabs(*std::max_element(xs, xs + 4) - minX));
        height = std::trunc(std::fabs(*std::max_element(ys, ys + 4) - minY));
    }

    if (type == fontType1C || type == fontTrueType) {
        auto* simple = dynamic_cast<Gfx8BitFont*>(font);
        const double maxW = simple != nullptr ? simple->getMaxWidth() : 0;
        // A proportional font can only gain width here, a symbolic fixed-width one both sides, and
        // other fixed-width fonts keep the size from the box. The maxima ensure that a metric
        // never shrinks the frame.
        if (!font->isFixedWidth()) {
            width = std::max(width, std::ceil(std::fabs(maxW * (quarterTurn ? m21 : m11))));
        } else if (font->isSymbolic()) {
            const double h = font->getAscent() - font->getDescent();
            const double w = quarterTurn ? std::ceil(std::fabs(h * m21)) : std::ceil(std::fabs(maxW * m11));
            const double hh = quarterTurn ? std::ceil(std::fabs(maxW * m12)) : std::ceil(std::fabs(h * m22));
            width = std::max(width, w);
            height = std::max(height, hh);
        }
    } else if (type == fontCIDType0C) {
        auto* cid = dynamic_cast<GfxCIDFont*>(font);
        const double dw = cid != nullptr ? cid->getDW() : 0;
        const double w = quarterTurn
                             ? std::ceil(std::fabs((font->getStemV() + font->getAscent() - font->getDescent()) * m21))
                             : std::ceil(std::fabs((dw + font->getStemV()) * m11));
        width = std::max(width, w);
    }

    width = std::fabs(width);
    height = std::fabs(height);
    // The finiteness tests are needed beside the limits, because every comparison with NaN is
    // false and would let it through to the casts below.
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(minX) || !std::isfinite(minY) ||
        width > maxFrameSide || height > maxFrameSide || width < 1 || height < 1) {
        frameWidth = frameHeight = frameByteWidth = 0;
        return false;
    }
    frameWidth = static_cast<short>(width);
    frameHeight = static_cast<short>(height);
    // Rounded up to whole bytes: a width of 10 takes 2 mask bytes, and the gray row becomes 16, so
    // that eight gray pixels always match one mask byte. Even at 32767 by 32767 grayBytes fits its
    // 32 bits.
    frameByteWidth = static_cast<short>((frameWidth + 7) / 8);
    bitmapBox = GlyphBox{0, 0, frameWidth, frameHeight};
    grayRowBytes = static_cast<uint32_t>(frameByteWidth) * 8;
    grayBytes = grayRowBytes * static_cast<uint32_t>(frameHeight);
    originOffsetX = std::fabs(minX);
    // The height of the origin above the frame's bottom edge: a minY of -4 gives 4. The test for 0
    // avoids a negative zero.
    originOffsetY = minY != 0 ? -minY : 0;
    return true;
}

void DrawTextImage::chooseFont()
{
    const GfxFontType type = font->getType();
    if (isEmbedded) {
        // An embedded font is used only when its unit loaded and offers a font. Otherwise unit is
        // cleared, so nothing later relies on it, and the choice goes on by name, past the type
        // cases below, which apply only to fonts that are not embedded.
        if (unit != nullptr && unit->isOK() && unit->getCGFontRef()) {
            SetCTFont(unit->getCGFontRef());
            return;
        }
        unit = nullptr;
    } else if (type == fontCIDType0) {
        return;  // the Unicode path picks a font per glyph
    } else if (type == fontCIDType2Subst) {
        const char* rest = fromEighth(font->getName());
        SelectCTFont(rest != nullptr && std::strcmp(rest, "GothicBBB-Medium-83pv-RKSJ-H") == 0 ? "HiraKakuPro-W3"
                                                                                               : "HiraMinPro-W3");
        return;
    }
    GString* name = font->getName();
    if (name == nullptr)
        return;  // no name: nothing to select
    char buffer[kNameBufferBytes];
    glyphs_detail::copyFontName(buffer, name->getCString());
    // Tries the full name, then the part after the last "+", then a substitute. "ABCDEF+Foo" is
    // thus drawn with an installed "Foo" if there is one.
    if (!fontExists(buffer)) {
        char trueName[kNameBufferBytes];
        // Copied out first, because trueNameOf points into buffer, which the next copy overwrites.
        glyphs_detail::copyFontName(trueName, trueNameOf(buffer));
        if (fontExists(trueName))
            glyphs_detail::copyFontName(buffer, trueName);
        else
            GetSubstitutionFontName(font, buffer);
    }
    SelectCTFont(buffer);
}

void DrawTextImage::SelectCTFont(const char* name)
{
    // PDF allows a negative font size, so the font is created with its magnitude.
    drawFont = platform::text::Font::create(name, std::fabs(state->getFontSize()));
    if (!drawFont)
        warn("no installed font stands in for it");
}

void DrawTextImage::SetCTFont(const std::shared_ptr<const platform::text::Font>& cgFont)
{
    // Makes a second font over the same face data at the state's size; the unit's own font object
    // stays as it is.
    drawFont = std::make_shared<const platform::text::Font>(cgFont->faceData(), std::fabs(state->getFontSize()));
}

void DrawTextImage::warn(const char* what)
{
    if (warnings == nullptr)
        return;
    // A font without a name is reported under its tag; fonts with neither share the empty key and
    // so a single report.
    GString* name = font->getName() != nullptr ? font->getName() : tag;
    warnings->report(name != nullptr ? std::string(name->getCString(), static_cast<size_t>(name->getLength())) : "",
                     what);
}

const unsigned short* DrawTextImage::GetStrokeRGB()
{
    // Read from the state at the time of the call, unlike colour, which the constructor fixed. The
    // returned array is a member that the next call overwrites.
    GfxRGB rgb{};
    state->getStrokeRGB(&rgb);
    strokeColour[0] = colToByte(rgb.r);
    strokeColour[1] = colToByte(rgb.g);
    strokeColour[2] = colToByte(rgb.b);
    return strokeColour;
}

bool DrawTextImage::IsStrokeAndFill() const
{
    // False also for mode 2 with equal colours, and whenever the constructor forced render to 0.
    return render == 2 && strokeEqualsFill == 0;
}

// The offset is in text space before the font size, which the font matrix
// m11..m22 already holds; the horizontal scaling stretches the advance
// along the line only.
int DrawTextImage::GetXPosition(double x, double y) const
{
    const double hs = state->getHorizScaling();
    // Adding 0.5 before truncating rounds positive positions to the nearest dot. With m11 10, no
    // scaling or offset and deviceX 100, an x of 0.52 gives 105.2 + 0.5, cut to 105.
    // bitmapBox.left moves the result when the bitmap is cropped to its ink.
    return platform::base::truncSaturated(x * hs * m11 + y * m21 - originOffsetX + deviceX + bitmapBox.left + 0.5);
}

int DrawTextImage::GetYPosition(double x, double y) const
{
    const double hs = state->getHorizScaling();
    // Text y grows upwards and device y downwards, so the frame's top lies frameHeight -
    // originOffsetY above the origin. A frame 12 high with offset 4 and deviceY 100 starts at 100
    // - 8 + 0.5, cut to 92.
    return platform::base::truncSaturated(deviceY - (frameHeight + x * hs * m12 + y * m22 - originOffsetY) +
                                          bitmapBox.top + 0.5);
}

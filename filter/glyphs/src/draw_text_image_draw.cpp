// DrawTextImage per character: the cache, the three drawing paths, the
// character clear and the conversion of the gray frame to a 1-bit mask.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filter/embfonts/embedded_font.h"
#include "filter/fonts/char_code_to_unicode.h"
#include "filter/fonts/unicode_map.h"
#include "filter/glyphs/draw_text_image.h"
#include "filter/interp/gfx_state.h"
#include "platform/text/line.h"

namespace {

// The route Draw takes from a character to its glyph: straight from the code, through text layout
// of the Unicode value, or through a font opened by name. MakeFontImageData picks one from the
// font's type and embedding. Each route clears the gray frame, draws into it, thickens the glyph
// if asked and folds the result into the 1-bit mask.
enum Path { kCodePath = 0, kUnicodeLayoutPath = 1, kUnicodeNamePath = 2 };

}  // namespace

// Keeps the pointers without copying what they point to, so both arrays must stay valid until
// MakeFontImageData has run.
void DrawTextImage::SetData(unsigned codeA, unsigned* unicodeA, int uLenA, char* bytesA, double dxA, double dyA)
{
    code = codeA;
    unicode = unicodeA;
    // A null Unicode array forces the count to 0, so the later tests of uLen > 0 also guard the
    // reads of unicode[0].
    uLen = unicodeA != nullptr ? std::max(0, uLenA) : 0;
    bytes = bytesA;
    dx = dxA;
    dy = dyA;
}

// Makes the character last given to SetData. The cache result and the box are reset first, so that
// nothing from the previous character shows if this one ends early.
void DrawTextImage::MakeFontImageData(int renderA)
{
    cacheUnit = nullptr;
    newlyCached = 0;
    useWholeFrame();
    charBytes.clear();
    if (!ok)
        return;
    const GfxFontType type = font->getType();
    if (!font->isCIDFont()) {
        const unsigned char byte = bytes != nullptr ? static_cast<unsigned char>(bytes[0]) : code & 0xFF;
        // Fonts drawn by code get a zero byte in front, because DrawTextImageCIDFont reads two
        // bytes as one number: byte 0x41 is stored as 00 41 and read back as 65.
        if (type == fontType1C || (isEmbedded && (type == fontType1 || type == fontTrueType))) {
            charBytes.push_back('\0');
            charBytes.push_back(static_cast<char>(byte));
            Draw(renderA, kCodePath, byte);
        } else {
            charBytes.push_back(static_cast<char>(byte));
            Draw(renderA, kUnicodeNamePath, byte);
        }
        return;
    }

    unicodeBytes.clear();
    codeBytes.clear();
    charBytes.push_back(static_cast<char>((code >> 8) & 0xFF));
    charBytes.push_back(static_cast<char>(code & 0xFF));
    // Only the first Unicode value is stored, high byte first, the order in which
    // DrawTextImageCIDType0Font joins the pairs again.
    if (uLen > 0) {
        unicodeBytes.push_back(static_cast<char>((unicode[0] >> 8) & 0xFF));
        unicodeBytes.push_back(static_cast<char>(unicode[0] & 0xFF));
    }
    if (uMap != nullptr) {
        for (int i = 0; i < uLen; ++i) {
            char buf[8];
            const int n = uMap->mapUnicode(unicode[i], buf, static_cast<int>(sizeof buf));
            // The count is held between 0 and 8, so that a negative or too large result cannot
            // make append read outside buf.
            codeBytes.append(buf, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf))));
        }
    }
    if (type == fontCIDType0 && !isEmbedded) {
        // Drawn by its Unicode value: without one there is nothing to draw.
        if (unicodeBytes.empty()) {
            // The mask may still hold the last glyph drawn, so it is blanked before leaving.
            std::fill(mask.begin(), mask.end(), 0);
            return;
        }
        // On this path the glyph is cached under its Unicode value, while the code path of a CID
        // font caches under the character code.
        Draw(renderA, kUnicodeLayoutPath, static_cast<int>(unicode[0]));
        return;
    }
    // Glyph-code fonts draw by the code, whether or not it has a Unicode value.
    Draw(renderA, kCodePath, static_cast<int>(code));
}

// Draws only on a cache miss and then offers the result to the cache. After a hit cacheUnit is set
// and the mask has not been redrawn, so the mask does not hold this glyph.
void DrawTextImage::Draw(int renderA, int path, int cacheCode)
{
    newlyCached = 0;
    const Ref id = *font->getID();
    const short cacheKey = static_cast<short>(cacheCode);
    // The clip modes take the outline first and then draw as their painting
    // mode does, so a filled glyph that also clips is the filled glyph the
    // cache holds: looked up after the outline, it is not sent again.
    if (renderA > 3) {
        AcquisitionGrifOutLine();
        // Mode 7 and modes with the 8 bit set need the outline alone, so no bitmap is made. Modes
        // 4, 5 and 6 go on as 0, 1 and 2.
        if (renderA == 7 || (renderA & 8) != 0)
            return;
        renderA -= 4;
    }
    if (cache != nullptr) {
        cacheUnit = cache->Lookup(tag, origName, id, cacheKey, frameWidth, frameHeight, static_cast<short>(renderA),
                                  transformed, &glyphMatrix);
        if (cacheUnit != nullptr) {
            // The box is taken from the unit because the glyph may have been cropped when it was
            // added: the key holds the frame's size, not the size of the stored bitmap.
            bitmapBox = cacheUnit->bitmapBox();
            cropped = bitmapBox.width != frameWidth || bitmapBox.height != frameHeight;
            return;
        }
    }
    switch (path) {
    case kCodePath:
        DrawTextImageCIDFont(renderA);
        break;
    case kUnicodeLayoutPath:
        DrawTextImageCIDType0Font(renderA);
        break;
    default:
        DrawTextImage1ByteUnicodeFont(renderA);
        break;
    }
    // A frame is as large as the font's box, which in fonts with a few wide
    // glyphs is far larger than any ordinary glyph: the glyph is judged, and
    // sent, by its own ink.
    if (cache != nullptr && !cache->fits(frameWidth, frameHeight))
        cropToInk();
    if (cache != nullptr) {
        const uint32_t bytes = static_cast<uint32_t>(GetByteWidth()) * 8 * static_cast<uint32_t>(GetFrameHeight());
        cacheUnit = cache->Add(tag, origName, id, cacheKey, frameWidth, frameHeight, static_cast<short>(renderA),
                               transformed, bitmapBox, bytes, reinterpret_cast<char*>(GetBasePtr()), &glyphMatrix);
        // Set only for a glyph the cache has just accepted. It stays 0 after a hit and when the
        // cache refuses the glyph.
        newlyCached = cacheUnit != nullptr;
    }
}

void DrawTextImage::useWholeFrame()
{
    bitmapBox = GlyphBox{0, 0, frameWidth, frameHeight};
    cropped = false;
}

// Finds the smallest box around the set bits and copies it to boxMask. Rows with a set bit give
// top and bottom; all rows ORed into one give left and right. The mask itself is unchanged, and
// bitmapBox records where in the frame the ink was.
void DrawTextImage::cropToInk()
{
    if (mask.empty())
        return;
    const size_t rowBytes = static_cast<size_t>(frameByteWidth);
    int top = frameHeight;
    int bottom = -1;
    std::vector<unsigned char> columns(rowBytes, 0);
    for (int row = 0; row < frameHeight; ++row) {
        const unsigned char* m = mask.data() + static_cast<size_t>(row) * rowBytes;
        unsigned char any = 0;
        for (size_t col = 0; col < rowBytes; ++col) {
            columns[col] |= m[col];
            any |= m[col];
        }
        if (any != 0) {
            top = std::min(top, row);
            bottom = row;
        }
    }
    // A glyph without ink becomes one clear pixel instead of an empty box, since FontCache::Check
    // refuses a width or height of 0.
    if (bottom < 0) {
        bitmapBox = GlyphBox{0, 0, 1, 1};
        boxMask.assign(1, 0);
        cropped = true;
        return;
    }
    int left = frameWidth;
    int right = -1;
    for (int x = 0; x < frameWidth; ++x)
        if ((columns[static_cast<size_t>(x / 8)] & (0x80 >> (x % 8))) != 0) {
            left = std::min(left, x);
            right = x;
        }
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    const size_t outBytes = static_cast<size_t>((width + 7) / 8);
    boxMask.assign(outBytes * static_cast<size_t>(height), 0);
    const int shift = left % 8;
    // Clears the padding right of the ink in each row's last byte. A width of 10 uses two bits
    // there, so 0xFF is shifted by 6 to 0xC0; a width of 16 shifts by 0 and keeps the whole byte.
    const unsigned char lastMask = static_cast<unsigned char>(0xFF << ((8 - width % 8) % 8));
    for (int row = 0; row < height; ++row) {
        const unsigned char* m = mask.data() + static_cast<size_t>(top + row) * rowBytes;
        unsigned char* out = boxMask.data() + static_cast<size_t>(row) * outBytes;
        for (size_t k = 0; k < outBytes; ++k) {
            const size_t at = static_cast<size_t>(left / 8) + k;
            const unsigned hi = m[at];
            // The last byte of a source row has no right neighbour, so zero stands in for it and
            // the next row's first byte is not drawn in.
            const unsigned lo = at + 1 < rowBytes ? m[at + 1] : 0;
            // Moves the ink's left column to the top bit. With left = 11 the copy starts at byte 1
            // with shift 3, and moving the byte pair right by 5 drops the three columns before the
            // ink.
            out[k] = static_cast<unsigned char>(((hi << 8 | lo) >> (8 - shift)) & 0xFF);
        }
        out[outBytes - 1] &= lastMask;
    }
    bitmapBox = GlyphBox{static_cast<short>(left), static_cast<short>(top), static_cast<short>(width),
                         static_cast<short>(height)};
    cropped = true;
}

// Readies an empty gray frame for one glyph. On false the drawing methods return at once, before
// they touch the frame.
bool DrawTextImage::beginFrame()
{
    if (!ok || grayBytes == 0)
        return false;
    // Made on the first glyph drawn: a string whose glyphs all come from the
    // cache needs neither frame.
    if (gray.empty()) {
        try {
            gray.resize(grayBytes);
            mask.assign(static_cast<size_t>(frameHeight) * static_cast<size_t>(frameByteWidth) + 256, 0);
        } catch (const std::bad_alloc&) {
            // Both buffers are emptied even if only the second allocation failed: an empty gray
            // makes the next glyph try again, and cropToInk and ConvertGrayToBit return on an
            // empty mask.
            gray.clear();
            mask.clear();
            return false;
        }
    }
    // Only the gray frame needs clearing, because ConvertGrayToBit writes every mask byte of the
    // frame again.
    std::fill(gray.begin(), gray.end(), 0);
    return true;
}

// The mask has one bit per pixel and cannot keep fill and stroke apart, so mode 2 paints both only
// when strokeEqualsFill is set and otherwise fills alone.
platform::text::GlyphPaint DrawTextImage::paintFor(int renderA) const
{
    if (renderA == 1)
        return platform::text::GlyphPaint::Stroke;
    if (renderA == 2 && strokeEqualsFill)
        return platform::text::GlyphPaint::FillStroke;
    return platform::text::GlyphPaint::Fill;
}

// Adds one glyph to the gray frame without clearing it, so the thickening copies build up on the
// first drawing. The glyph and font are remembered even when drawing then fails.
bool DrawTextImage::drawOne(const std::shared_ptr<const platform::text::Font>& fontA, uint32_t glyph,
                            platform::gfx::Point at, int renderA)
{
    if (drawGlyphs == nullptr)
        return false;
    lastGlyph = glyph;
    lastFont = fontA;
    const double* ctm = state->getCTM();
    const double* tm = state->getTextMat();
    // The font is made at the size's magnitude; a negative size mirrors.
    const double sign = state->getFontSize() < 0 ? -1 : 1;
    // The page translation is left out: the CTM gives only its linear part, and the frame's own
    // origin offset takes the place of its last two terms. The text matrix likewise loses its
    // translation.
    const platform::gfx::AffineTransform toFrame{ctm[0], ctm[1], ctm[2], ctm[3], originOffsetX, originOffsetY};
    const platform::gfx::AffineTransform text{sign * tm[0], sign * tm[1], sign * tm[2], sign * tm[3], 0, 0};
    platform::text::LineAttributes line;
    const platform::text::GlyphPaint paint = paintFor(renderA);
    if (paint != platform::text::GlyphPaint::Fill) {
        line.width = state->getLineWidth();
        line.join = state->getLineJoin();
        line.cap = state->getLineCap();
        line.miterLimit = state->getMiterLimit();
        double* dash = nullptr;
        int length = 0;
        double phase = 0;
        state->getLineDash(&dash, &length, &phase);
        // With no dash array, or one of length 0, the line keeps its default dashes.
        if (dash != nullptr && length > 0) {
            line.dashes.assign(dash, dash + length);
            line.dashPhase = phase;
        }
    }
    const platform::text::GrayFrame frame{gray.data(), frameWidth, frameHeight, grayRowBytes};
    if (!drawGlyphs(frame, *fontA, glyph, toFrame, text, at, paint, line)) {
        warn("the text layer cannot draw it");
        return false;
    }
    return true;
}

// Draws by glyph number, which starts as the two-byte code and is replaced where the embedded
// unit, the Unicode value or the CID map gives another.
void DrawTextImage::DrawTextImageCIDFont(int renderA)
{
    if (!beginFrame())
        return;
    // The casts to unsigned char stop bytes of 0x80 and above from counting as negative: 0x81 0x40
    // gives 129 * 256 + 64 = 33088.
    const int code2 = static_cast<unsigned char>(charBytes[0]) * 256 + static_cast<unsigned char>(charBytes[1]);
    int glyph = code2;
    if (unit != nullptr && !unit->isInternalFont()) {
        glyph = unit->GetIndex(code2, unicode);
    } else if (unit == nullptr && drawFont &&
               (font->getType() == fontCIDType2Subst || font->getIsCIDSubstitutionFont()) &&
               substituteGlyphByUnicode(&glyph)) {
        // drawn by the CID's Unicode value in the substitute
    } else if (unit == nullptr && font->getIsCIDSubstitutionFont()) {
        if (auto* cid = dynamic_cast<GfxCIDFont*>(font); cid != nullptr && cid->getCIDToGID() != nullptr) {
            const unsigned short* map = cid->getCIDToGID();
            // Reads the CID-to-GID map backwards, from a glyph number to a CID. The search runs
            // down from the end, so of several matches the highest wins: in {0, 5, 9, 5} the value
            // 5 gives 3. Without a match the glyph stays code2.
            for (int i = cid->getCIDToGIDLen() - 1; i >= 0; --i)
                if (map[i] == code2) {
                    glyph = i;
                    break;
                }
        }
    }
    // A space that ends up at glyph 0 is left blank, since glyph 0 is by convention the
    // missing-glyph shape and would print as a mark.
    const bool blankSpace = uLen > 0 && unicode[0] == 32 && glyph == 0 && code2 != 0;
    if (!blankSpace && drawFont && glyph >= 0 && drawOne(drawFont, static_cast<uint32_t>(glyph), {0, 0}, renderA))
        ConvertToTickCharactor(drawFont, static_cast<uint32_t>(glyph), renderA);
    else if (!drawFont)
        warn("no font could be chosen for it");
    // Runs even when nothing was drawn, so that the mask becomes blank instead of keeping the
    // previous glyph.
    ConvertGrayToBit();
}

// Installed substitutes do not share a CID collection's glyph order, so a
// CID is drawn by its Unicode value there. False when it has none.
bool DrawTextImage::substituteGlyphByUnicode(int* glyph) const
{
    // The caller tests drawFont before calling, as it is dereferenced below. On false the glyph
    // number is untouched and the caller can go on to the CID map.
    auto* cid = dynamic_cast<GfxCIDFont*>(font);
    CharCodeToUnicode* map = cid != nullptr ? cid->getToUnicode() : nullptr;
    if (map == nullptr)
        return false;
    Unicode u[4];
    const int n = map->mapToUnicode(code, u, 4);
    // Gives back the reference that getToUnicode took, before either of the returns below.
    map->decRefCnt();
    if (n <= 0)
        return false;
    *glyph = static_cast<int>(drawFont->glyphForCharacter(u[0]));
    return true;
}

void DrawTextImage::DrawTextImageCIDType0Font(int renderA)
{
    if (!beginFrame())
        return;
    GString* named = embFontName != nullptr ? embFontName : font->getName();
    std::shared_ptr<const platform::text::Font> base;
    if (named != nullptr) {
        const char* name = named->getCString();
        // A subset font's name carries a prefix, so "ABCDEF+Name" is looked up as "Name".
        const char* plus = std::strchr(name, '+');
        base = platform::text::Font::create(plus != nullptr ? plus + 1 : name, std::fabs(state->getFontSize()));
    }
    if (!base) {
        // Never whatever font happens to answer: the substitute for its CMap.
        char buffer[kNameBufferBytes];
        GetSubstitutionFontName(font, buffer);
        base = platform::text::Font::create(buffer, std::fabs(state->getFontSize()));
    }
    std::u16string text;
    for (size_t i = 0; i + 1 < unicodeBytes.size(); i += 2)
        text.push_back(static_cast<char16_t>((static_cast<unsigned char>(unicodeBytes[i]) << 8) |
                                             static_cast<unsigned char>(unicodeBytes[i + 1])));
    std::optional<platform::text::Line> layout;
    if (base)
        layout = platform::text::Line::create(text, {base, {}, false});
    if (!layout || layout->runs().empty() || layout->runs()[0].glyphs.empty()) {
        if (!base)
            warn("no font could be chosen for it");
        ConvertGrayToBit();
        return;
    }
    const auto& run = layout->runs()[0];
    const platform::gfx::Glyph first = run.glyphs[0];
    // Draws with the run's own font and not base: layout may choose another font for the
    // character, and a glyph number only has meaning in the font it came from.
    if (drawOne(run.font, first.id, first.position, renderA))
        ConvertToTickCharactorAtPositions(run.font, first.id, first.position, renderA);
    ConvertGrayToBit();
}

// Prefers a font opened by the PDF font's name and falls back to drawFont. The glyph is found by
// the first Unicode value; without one, glyph 0 is drawn.
void DrawTextImage::DrawTextImage1ByteUnicodeFont(int renderA)
{
    if (!beginFrame())
        return;
    std::shared_ptr<const platform::text::Font> byName;
    if (font->getName() != nullptr)
        byName = platform::text::Font::create(font->getName()->getCString(), std::fabs(state->getFontSize()));
    const std::shared_ptr<const platform::text::Font>& use = byName ? byName : drawFont;
    if (use) {
        const uint32_t glyph = uLen > 0 ? use->glyphForCharacter(unicode[0]) : 0;
        if (drawOne(use, glyph, {0, 0}, renderA))
            ConvertToTickCharactor(use, glyph, renderA);
    } else {
        warn("no font could be chosen for it");
    }
    ConvertGrayToBit();
}

void DrawTextImage::ConvertToTickCharactor(const std::shared_ptr<const platform::text::Font>& fontA, uint32_t glyph,
                                           int renderA)
{
    ConvertToTickCharactorAtPositions(fontA, glyph, {0, 0}, renderA);
}

// Thickening: the glyph drawn again a few device pixels to the left and
// down, as the model's list asks for the user's level.
void DrawTextImage::ConvertToTickCharactorAtPositions(const std::shared_ptr<const platform::text::Font>& fontA,
                                                      uint32_t glyph, platform::gfx::Point at, int renderA)
{
    // Levels 0 and 1 and a list of at most one entry mean no thickening.
    const int level = characterClear.level;
    if (level == 0 || level == 1 || characterClear.list.size() <= 1)
        return;
    // The shift grows with the resolution, 1 pixel at 300 and 4 at 1200, so that the added
    // thickness keeps about the same size on paper.
    const int px = characterClear.resolution == 300 ? 1 : characterClear.resolution == 1200 ? 4 : 2;
    double vx = 0;
    double vy = 0;
    state->transformDelta(1, 0, &vx, &vy);
    const double length = std::hypot(vx, vy);
    if (length == 0 || !std::isfinite(length))
        return;
    // Turns pixels into user units through the device length of one unit along x. If a unit spans
    // 8 pixels, a shift of 2 pixels is 0.25.
    const double d = static_cast<float>(px / length);
    // The copies are offset in user space: shift the glyph's text-space
    // position by the inverse of the text matrix's linear part.
    const double* tm = state->getTextMat();
    const double sign = state->getFontSize() < 0 ? -1 : 1;
    const double a = sign * tm[0], b = sign * tm[1], c = sign * tm[2], e = sign * tm[3];
    const double det = a * e - b * c;
    if (det == 0 || !std::isfinite(det))
        return;
    auto drawAt = [&](double ux, double uy) {
        // For a text matrix that only scales by 2, det is 4 and a user shift of -0.25 becomes 2 *
        // -0.25 / 4 = -0.125 in text space, which the matrix doubles back to -0.25.
        const platform::gfx::Point shifted{at.x + (e * ux - c * uy) / det, at.y + (-b * ux + a * uy) / det};
        drawOne(fontA, glyph, shifted, renderA);
    };
    // Mode 2 adds one copy to the left. Mode 3 adds left, lower left and below, which thickens
    // both upright and level strokes.
    switch (characterClear.modeAt(level)) {
    case 2:
        drawAt(-d, 0);
        break;
    case 3:
        drawAt(-d, 0);
        drawAt(-d, -d);
        drawAt(0, -d);
        break;
    default:
        break;
    }
}

// Sets a mask bit for every gray pixel that is not 0, however faint, so thin strokes survive. Each
// mask byte reads eight gray bytes, so a gray row must hold at least eight times frameByteWidth.
void DrawTextImage::ConvertGrayToBit()
{
    if (mask.empty() || gray.empty())
        return;
    for (int row = 0; row < frameHeight; ++row) {
        const uint8_t* g = gray.data() + static_cast<size_t>(row) * grayRowBytes;
        unsigned char* m = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(frameByteWidth);
        for (int col = 0; col < frameByteWidth; ++col, g += 8) {
            // Eight gray bytes at once: each byte's any-bit-set folded into
            // its low bit, then the eight low bits gathered, first byte
            // highest.
            uint64_t v;
            // Copying into v allows the eight bytes to be tested together whatever the alignment
            // of g. Most of a frame is usually blank, and this skips the loop there.
            std::memcpy(&v, g, sizeof v);
            if (v == 0) {
                m[col] = 0;
                continue;
            }
            unsigned char bits = 0;
            // The leftmost pixel goes to the top bit: gray bytes 0 5 0 0 0 0 0 255 give 0x41.
            for (int i = 0; i < 8; ++i)
                bits |= static_cast<unsigned char>((g[i] != 0) << (7 - i));
            m[col] = bits;
        }
    }
}

/*
 * Turns UTF-16 text into glyph runs, then measures and draws from them. Layout cuts the text
 * wherever the face that holds the characters changes, has HarfBuzz shape each stretch, and
 * carries one pen position through the runs. A line leaves create only after layout has succeeded,
 * so the other methods can rely on runs with a font. Glyph origins already contain the pen, so ink
 * boxes and drawing add no run offset to them.
 */
#include "platform/text/line.h"

#include <hb.h>

#include "face_data.h"
#include "font_registry.h"

namespace platform::text {
namespace {

struct CodePoint {
    char32_t c;
    size_t at;  // first UTF-16 unit
};

// Unpaired surrogates read as U+FFFD and keep their own unit.
std::vector<CodePoint> decode(std::u16string_view text)
{
    std::vector<CodePoint> out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, recorded at the
            // offset of its first unit.
            out.push_back({0x10000 + ((char32_t{u} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00), i});
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            out.push_back({0xFFFD, i});
        } else {
            out.push_back({u, i});
        }
    }
    return out;
}

bool isWhitespace(char16_t u)
{
    return u == 0x09 || u == 0x20 || u == 0xA0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200A) || u == 0x202F ||
           u == 0x205F || u == 0x3000;
}

bool isInherited(char32_t c)
{
    return hb_unicode_script(hb_unicode_funcs_get_default(), c) == HB_SCRIPT_INHERITED;
}

}  // namespace

std::optional<Line> Line::create(std::u16string_view text, TextAttributes attributes)
{
    if (!attributes.font) {
        return std::nullopt;
    }
    Line line(text, std::move(attributes));
    if (!line.layOut()) {
        return std::nullopt;
    }
    return line;
}

bool Line::layOut()
{
    if (text_.empty()) {
        // The shaping at the end needs a current face, which an empty text would leave null.
        return true;
    }
    const std::shared_ptr<const FaceData>& primary = attributes_.font->faceData();
    std::vector<uint16_t> units(text_.begin(), text_.end());
    double pen = 0;
    bool ok = true;

    auto shape = [&](const std::shared_ptr<const FaceData>& face, size_t start, size_t end) {
        Run run;
        run.font = face == primary ? attributes_.font : std::make_shared<const Font>(face, attributes_.font->size());
        run.start = start;
        run.length = end - start;
        run.x = pen;
        hb_buffer_t* buffer = hb_buffer_create();
        // Passing the whole text with a range lets the shaper see the neighbours of the stretch,
        // and makes clusters count from the start of the text: a run starting at unit 5 has
        // clusters from 5 up.
        hb_buffer_add_utf16(buffer, units.data(), static_cast<int>(units.size()), static_cast<unsigned>(start),
                            static_cast<int>(end - start));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(face->hbFont(), buffer, nullptr, 0);
        // A failed run is still stored; create discards the whole line when ok is false.
        if (!hb_buffer_allocation_successful(buffer)) {
            ok = false;
        }
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        const double s = run.font->scale();
        for (unsigned i = 0; i < count; ++i) {
            // Offsets move one glyph, advances move the pen: at pen 20 and s = 0.01, an x offset
            // of -300 with advance 0 puts the glyph at 17 and leaves the next one at 20.
            run.glyphs.push_back({info[i].codepoint, {pen + pos[i].x_offset * s, pos[i].y_offset * s}});
            run.advances.push_back(pos[i].x_advance * s);
            run.clusters.push_back(info[i].cluster);
            pen += pos[i].x_advance * s;
        }
        hb_buffer_destroy(buffer);
        run.width = pen - run.x;
        runs_.push_back(std::move(run));
    };

    // Each character takes the font that holds it: marks stay with their
    // base, then the line's own font, then the run's fallback, then a new one.
    std::shared_ptr<const FaceData> current;
    size_t runStart = 0;
    for (const CodePoint& cp : decode(text_)) {
        std::shared_ptr<const FaceData> face;
        // A mark in another run could not be positioned on its base, so it stays even when the
        // primary face has it too.
        if (current && isInherited(cp.c) && current->hasCharacter(cp.c)) {
            face = current;
        } else if (primary->hasCharacter(cp.c)) {
            // Asked before the current fallback, so the line goes back to its own font as soon as
            // it can: with a font that lacks kanji, the letter A, a kanji and the letter B become
            // three runs.
            face = primary;
        } else if (current && current->hasCharacter(cp.c)) {
            face = current;
        } else {
            face = FontRegistry::instance().fallbackFor(cp.c, *primary);
            if (!face) {
                face = primary;  // drawn with the font's missing-glyph shape
            }
        }
        // Faces are compared by pointer, so the same font loaded twice would still split a run.
        if (face != current) {
            if (current) {
                shape(current, runStart, cp.at);
            }
            current = face;
            runStart = cp.at;
        }
    }
    shape(current, runStart, text_.size());
    return ok;
}

TypographicBounds Line::typographicBounds() const
{
    TypographicBounds b;
    for (const Run& run : runs_) {
        b.width += run.width;
        b.ascent = std::max(b.ascent, run.font->ascent());
        b.descent = std::max(b.descent, run.font->descent());
        b.leading = std::max(b.leading, run.font->leading());
    }
    return b;
}

double Line::trailingWhitespaceWidth() const
{
    double width = 0;
    for (auto run = runs_.rbegin(); run != runs_.rend(); ++run) {
        for (size_t i = run->glyphs.size(); i-- > 0;) {
            const size_t cluster = run->clusters[i];
            // The first glyph that is not white space ends the count, even in an earlier run; a
            // line of spaces gives its full width.
            if (cluster >= text_.size() || !isWhitespace(text_[cluster])) {
                return width;
            }
            width += run->advances[i];
        }
    }
    return width;
}

double Line::penOffsetForFlush(double flushFactor, double flushWidth) const
{
    const double factor = std::clamp(flushFactor, 0.0, 1.0);
    const double width = typographicBounds().width - trailingWhitespaceWidth();
    // With 100 of text, 5 of it trailing space, a flush width of 200 and factor 0.5 this gives
    // (200 - 95) * 0.5 = 52.5. A line wider than flushWidth gets a negative offset at factors
    // above 0.
    return (flushWidth - width) * factor;
}

std::optional<gfx::Rect> Line::runInk(const Run& run) const
{
    std::optional<gfx::Rect> ink;
    const double s = run.font->scale();
    for (const gfx::Glyph& g : run.glyphs) {
        const std::optional<gfx::Rect> box = run.font->face().glyphInk(g.id);
        // Glyphs without ink are passed over, so they do not stretch the box to their origin.
        if (!box) {
            continue;
        }
        const gfx::Rect r = gfx::Rect::make(g.position.x + box->origin.x * s, g.position.y + box->origin.y * s,
                                            box->size.width * s, box->size.height * s);
        ink = ink ? ink->unionWith(r) : r;
    }
    return ink;
}

gfx::Rect Line::runImageBounds(size_t run, const gfx::AffineTransform& textMatrix) const
{
    if (run >= runs_.size()) {
        return {};
    }
    if (const auto ink = runInk(runs_[run])) {
        return textMatrix.apply(*ink);
    }
    return {textMatrix.apply(gfx::Point{runs_[run].x, 0}), {}};
}

gfx::Rect Line::imageBounds(const gfx::AffineTransform& textMatrix) const
{
    if (runs_.empty()) {
        return {};
    }
    std::optional<gfx::Rect> ink;
    for (const Run& run : runs_) {
        if (const auto r = runInk(run)) {
            ink = ink ? ink->unionWith(*r) : *r;
        }
    }
    if (ink) {
        return textMatrix.apply(*ink);
    }
    return {textMatrix.apply(gfx::Point{0, 0}), {}};
}

void Line::draw(gfx::Context& context) const
{
    for (const Run& run : runs_) {
        gfx::GlyphRun glyphs;
        glyphs.face = run.font->face().drawingFace();
        glyphs.fontName = run.font->postScriptName();
        glyphs.fontSize = run.font->size();
        glyphs.color = attributes_.color;
        glyphs.glyphs = run.glyphs;
        context.showGlyphs(glyphs);
        if (attributes_.underline) {
            // The underline lies in text space like the glyphs.
            const double top = run.font->underlinePosition();
            const double thickness = run.font->underlineThickness();
            context.saveGState();
            // The rectangle below is in text space, so the text matrix joins the CTM for this one
            // fill; the restore takes back both matrix and colour.
            context.concatCTM(context.textMatrix());
            context.setFillColor(attributes_.color);
            // The position is the top edge, so the rectangle starts a thickness lower: -67 and 150
            // give a bottom of -217.
            context.fillRect(gfx::Rect::make(run.x, top - thickness, run.width, thickness));
            context.restoreGState();
        }
    }
}

}  // namespace platform::text

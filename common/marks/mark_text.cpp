// Drawing and measuring one line of mark text.

#include "common/mark_text.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "common/results.h"
#include "common/text_units.h"
#include "platform/core/encoding.h"

namespace kernova::marks {
namespace {

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::text::Font;
using platform::text::Line;

// Builds one laid-out line from a text and a drawing record, then draws it turned about its
// position or measures its frame. CTFont_CreateAttributedStringRef turns font, colour, alpha and
// underline into attributes, and lineOf makes the line from them for drawing and measuring alike,
// so both report failures in the same way. The two measuring functions that take a drawing record
// share measureFrame and differ only in how they get the bounds. getCTFontStringFrameRect stands
// apart: it measures a user stamp from its own record and reads name and text as UTF-8.
void report(const char* message)
{
    std::fputs(message, stderr);
}

// The record's font name as a font can be looked up by; nullopt when the
// bytes are not text in the system encoding.
std::optional<std::string> fontNameOf(const PDEDrawFontInfo& info)
{
    return platform::core::convertText(fieldText(info.fontName, sizeof info.fontName), platform::core::kSystemEncoding,
                                       platform::core::kEncodingUTF8);
}

// The line of a text; reports the failures of the drawing and measuring
// functions and gives nullopt for them.
std::optional<Line> lineOf(const std::u16string* text, const PDEDrawFontInfo& info)
{
    if (text == nullptr) {
        report("ERROR: Draw String is NULL.\n");
        return std::nullopt;
    }
    // This call reports its own reason for failing, so a bad font name prints two messages.
    const auto attributed = CTFont_CreateAttributedStringRef(text, info);
    if (!attributed) {
        report("ERROR: Couldn't make CFAttributedStringRef.\n");
        return std::nullopt;
    }
    auto line = Line::create(*attributed);
    if (!line) {
        report("ERROR: CTLineCreateWithAttributedString() is NULL\n");
    }
    return line;
}

// Room below the frame for an underline of the record's font, whether or
// not the text is underlined.
double underlineRoom(const PDEDrawFontInfo& info)
{
    const auto name = fontNameOf(info);
    const auto font = name ? Font::create(*name, info.fontSize_float) : nullptr;
    if (!font) {
        return 0;
    }
    // The position can be negative, below the baseline, so its size counts: -1.5 with a thickness
    // of 1 needs 2.5.
    return std::fabs(font->underlinePosition()) + font->underlineThickness();
}

// Rounds each value to single precision, so measured frames carry no more than float accuracy.
Rect toSingle(const Rect& r)
{
    return Rect::make(static_cast<float>(r.origin.x), static_cast<float>(r.origin.y), static_cast<float>(r.size.width),
                      static_cast<float>(r.size.height));
}

// Measures with the record's text position set on the context (the text
// position stays set afterwards, as drawing leaves it); a missing context
// measures as a fresh one.
template <typename Measure>
int measureFrame(Context* context, const std::u16string* text, Rect* frame, Point* origin, const PDEDrawFontInfo& info,
                 Measure measure)
{
    const auto line = lineOf(text, info);
    if (!line) {
        return kernova::kNotDrawn;
    }
    // Owns the replacement until the return, because context points into it from here on.
    std::unique_ptr<Context> scratch;
    if (context == nullptr) {
        scratch = Context::createRecording();
        context = scratch.get();
    }
    // Must come before textMatrix() is read, so that the bounds are taken at the record's
    // position.
    context->setTextPosition(info.xPos_float, info.yPos_float);
    Rect r = toSingle(measure(*line, context->textMatrix()));
    // Only the height takes the underline's room; the origin stays as measured.
    r.size.height = static_cast<float>(r.size.height + underlineRoom(info));
    if (origin != nullptr) {
        *origin = r.origin;
    }
    if (frame != nullptr) {
        *frame = r;
    }
    return 0;
}

}  // namespace

Rect lineRunFrame(const Line& line, const platform::gfx::AffineTransform& textMatrix)
{
    const size_t runs = line.runs().size();
    if (runs == 0) {
        return {};
    }
    const Rect first = line.runImageBounds(0, textMatrix);
    double top = first.maxY();
    double bottom = first.minY();
    for (size_t i = 1; i < runs; ++i) {
        const Rect r = line.runImageBounds(i, textMatrix);
        top = std::max(top, r.maxY());
        bottom = std::min(bottom, r.minY());
    }
    const double left = first.minX();
    const double right = line.runImageBounds(runs - 1, textMatrix).maxX();
    const double width = line.typographicBounds().width;
    return Rect::make(left, bottom, std::max(right - left, width), top - bottom);
}

}  // namespace kernova::marks

using namespace kernova::marks;

extern "C" {

std::unique_ptr<platform::text::AttributedString> CTFont_CreateAttributedStringRef(const std::u16string* text,
                                                                                   PDEDrawFontInfo info)
{
    if (text == nullptr) {
        report("ERROR:Draw string is NULL..\n");
        return nullptr;
    }
    const auto name = fontNameOf(info);
    if (!name) {
        // fieldText gives a view with a length; the copy adds the closing zero that %s needs.
        const std::string shown(fieldText(info.fontName, sizeof info.fontName));
        std::fprintf(stderr, "ERROR:Font name error..(%s)\n", shown.c_str());
        return nullptr;
    }
    auto font = Font::create(*name, info.fontSize_float);
    if (!font) {
        report("ERROR:CTFontCreateWithName() is NULL\n");
        return nullptr;
    }
    auto string = std::make_unique<platform::text::AttributedString>();
    string->text = *text;
    string->attributes.font = std::move(font);
    // The alpha travels in the text colour, so the context's own alpha isn't touched here.
    string->attributes.color = {info.redColor_float, info.greenColor_float, info.blueColor_float, info.alpha_float};
    string->attributes.underline = info.isUnder_BOOL == 1;
    return string;
}

// The line is made before the context is checked, so a missing text is reported and gives
// kNotDrawn even when the context is missing too.
int CTFont_DrawString(Context* context, const std::u16string* text, PDEDrawFontInfo info)
{
    const auto line = lineOf(text, info);
    if (!line) {
        return kernova::kNotDrawn;
    }
    if (context == nullptr) {
        return kernova::kUnusableArgument;
    }
    double penX = info.xPos_float;
    if (info.isDrawCenter_BOOL == 1 && info.LineWidth_float != 0) {
        // Half of the free space goes in front of the text: a line width of 100 and a text 40 wide
        // move the pen by 30.
        penX += line->penOffsetForFlush(0.5, info.LineWidth_float);
    }
    context->saveGState();
    context->setTextPosition(penX, info.yPos_float);
    context->saveGState();
    if (info.angle_float != 0) {
        // The pivot is the unshifted position, also for a centred line.
        context->translateCTM(info.xPos_float, info.yPos_float);
        // The transforms act on points in reverse order: the position moves to the origin, the
        // text turns there and moves back, so the position itself stays fixed.
        context->rotateCTM(info.angle_float * std::numbers::pi / 180);
        context->translateCTM(-info.xPos_float, -info.yPos_float);
    }
    line->draw(*context);
    // Two restores match the two saves above; the first already undoes the turn.
    context->restoreGState();
    context->restoreGState();
    return 0;
}

// Returns kNotDrawn and leaves both outputs untouched when no line can be made, so a caller that
// needs zeros must set them beforehand.
int CTFont_GetStringFrameRect(Context* context, const std::u16string* text, Rect* frame, Point* origin,
                              PDEDrawFontInfo info)
{
    return measureFrame(context, text, frame, origin, info, lineRunFrame);
}

// Takes the ink alone, so spaces at either end add nothing and the width can be smaller than that
// of CTFont_GetStringFrameRect for the same text.
int CTFont_GetStringImageFrameRect(Context* context, const std::u16string* text, Rect* frame, Point* origin,
                                   PDEDrawFontInfo info)
{
    return measureFrame(context, text, frame, origin, info,
                        [](const Line& line, const platform::gfx::AffineTransform& m) { return line.imageBounds(m); });
}

// Every path returns 0; a stamp that can't be measured shows only as a zeroed frame.
int getCTFontStringFrameRect(const _UserStampInfo* info, Rect* frame, float scale)
{
    if (frame == nullptr) {
        return 0;
    }
    *frame = {};
    if (info == nullptr) {
        return 0;
    }
    const std::string_view name = fieldText(info->fontName, sizeof info->fontName);
    const std::string_view bytes = fieldText(info->stampText, sizeof info->stampText);
    using platform::core::kEncodingUTF8;
    const auto text = toUTF16(bytes, kEncodingUTF8);
    // Converting UTF-8 to itself serves as a check: malformed bytes give no name and so no font.
    const auto validName = platform::core::convertText(name, kEncodingUTF8, kEncodingUTF8);
    // The frame comes out in units divided by scale: size 24 at scale 2 is measured as 12.
    const auto font = validName ? Font::create(*validName, info->fontSize / scale) : nullptr;
    if (!text || !font) {
        return 0;
    }
    platform::text::TextAttributes attributes;
    attributes.font = font;
    attributes.underline = info->isUnder != 0;
    const auto line = Line::create(*text, attributes);
    if (!line || line->runs().empty()) {
        return 0;
    }
    // Ink of a fresh context: the identity text matrix.
    const platform::gfx::AffineTransform identity;
    const platform::text::TypographicBounds bounds = line->typographicBounds();
    const float left = static_cast<float>(line->runImageBounds(0, identity).minX());
    const float right = static_cast<float>(line->runImageBounds(line->runs().size() - 1, identity).maxX());
    const float width = static_cast<float>(bounds.width);
    const float ascent = static_cast<float>(bounds.ascent);
    const float descent = static_cast<float>(bounds.descent);
    // Text that check2ByteString accepts sits higher: a descent of 4 gives y 6 instead of 4.
    const float y = check2ByteString(info->stampText, sizeof info->stampText) ? descent * 1.5f : descent;
    *frame = Rect::make(0, y, std::max({right - left, right, width}), ascent + descent);
    return 0;
}
}

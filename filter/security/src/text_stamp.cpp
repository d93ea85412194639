// Second-generation text stamps: one line in a font that has all its
// characters, fitted to the adjust width, centred and turned in the mark,
// and the small text layer that measures and draws it.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/mark_text.h"
#include "common/results.h"
#include "common/text_units.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"
#include "mark_drawing.h"
#include "platform/base/saturate.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"
#include "stamp_fitting.h"

namespace filter::security {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

// The fonts tried after the record's, in order; the last is taken without
// a test.
constexpr const char* kFallbackFonts[] = {"HiraKakuPro-W3", "AppleGothic"};
constexpr const char* kLastFallbackFont = "LiGothicMed";

// Shared by measuring and drawing, so both lay out the same line. The font is handed back on
// request because the measurement needs its underline metrics.
std::optional<platform::text::Line> lineOf(const std::u16string* text, const DrawFontInfo* info, uint32_t encoding,
                                           std::shared_ptr<const platform::text::Font>* font = nullptr)
{
    const auto string = Security::getAttributedStringRefAtCTFont(text, info, encoding);
    if (!string) {
        return std::nullopt;
    }
    if (font != nullptr) {
        *font = string->attributes.font;
    }
    return platform::text::Line::create(*string);
}

// The characters of UTF-16 text; nullopt for a lone surrogate.
std::optional<std::u32string> charactersOf(const std::u16string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        // The index test comes before the look at the next unit, so a high surrogate at the very
        // end falls through to the lone case.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is
            // 0x1F600.
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            // The low half is used up; without this step it would be met again and taken for a
            // lone surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return std::nullopt;
        } else {
            out += u;
        }
    }
    return out;
}

}  // namespace

bool Security::isStringMemberWithFont(const std::u16string& text, std::string_view fontName, float size)
{
    const auto font = platform::text::Font::create(fontName, size);
    if (!font || text.empty()) {
        // A font that cannot be made counts as having the characters, so textStampFont keeps that
        // name and does not go on to the next one.
        return true;
    }
    const std::optional<std::u32string> characters = charactersOf(text);
    if (!characters) {
        // Broken UTF-16 fails for every font that can be made, which leads textStampFont on down
        // its list.
        return false;
    }
    return std::all_of(characters->begin(), characters->end(), [&](char32_t c) { return font->hasCharacter(c); });
}

// Joins the text with the font, colour and underline from info. The encoding concerns the font
// name alone, as the text is UTF-16 already. A null text, a name that cannot be converted or a
// font that cannot be made gives nullptr, which lineOf turns into nullopt.
std::unique_ptr<platform::text::AttributedString>
Security::getAttributedStringRefAtCTFont(const std::u16string* text, const DrawFontInfo* info, uint32_t encoding)
{
    if (text == nullptr) {
        return nullptr;
    }
    const auto name = platform::core::convertText(kernova::marks::fieldText(info->fontName, sizeof info->fontName),
                                                  encoding, platform::core::kEncodingUTF8);
    const auto font = name ? markFont(*name, info->fontSize_float) : nullptr;
    if (!font) {
        return nullptr;
    }
    auto string = std::make_unique<platform::text::AttributedString>();
    string->text = *text;
    string->attributes.font = font;
    string->attributes.color = {info->redColor_float, info->greenColor_float, info->blueColor_float, info->alpha_float};
    string->attributes.underline = info->isUnder_BOOL == 1;
    return string;
}

// Measures the line as if it were drawn at the position in info, without drawing it. On failure
// frame and offset keep their old values; either may be null when the caller has no use for it.
int Security::getStringFrameRectAtCTFont(Context& ctx, const std::u16string* text, const DrawFontInfo* info,
                                         uint32_t encoding, Rect* frame, Point* offset)
{
    std::shared_ptr<const platform::text::Font> font;
    const std::optional<platform::text::Line> line = lineOf(text, info, encoding, &font);
    if (!line) {
        return kernova::kNotDrawn;
    }
    // Scale and slant come from the context and just the position from info, so what the context's
    // text matrix holds beforehand affects the result.
    AffineTransform textMatrix = ctx.textMatrix();
    textMatrix.tx = info->xPos_float;
    textMatrix.ty = info->yPos_float;
    Rect r = kernova::marks::lineRunFrame(*line, textMatrix);
    // Room for an underline is added whether or not the text has one, so the flag does not change
    // the height.
    r.size.height += std::fabs(font->underlinePosition()) + font->underlineThickness();
    if (offset != nullptr) {
        // The vertical offset is half the difference between the frame's height and ascent plus
        // descent, made negative: 30 against 24 gives -3.
        const platform::text::TypographicBounds bounds = line->typographicBounds();
        *offset = {r.origin.x, -std::fabs(r.size.height - (bounds.ascent + bounds.descent)) / 2};
    }
    if (frame != nullptr) {
        *frame = r;
    }
    return 0;
}

int Security::drawStringAtCTFont(Context& ctx, const std::u16string* text, const DrawFontInfo* info, uint32_t encoding)
{
    const std::optional<platform::text::Line> line = lineOf(text, info, encoding);
    if (!line) {
        return kernova::kNotDrawn;
    }
    double x = info->xPos_float;
    // A line width of 0 means there is nothing to centre in, and the text starts at xPos_float.
    // Otherwise half the spare room goes before it: a line of 80 in a width of 100 starts 10
    // further on.
    if (info->isDrawCenter_BOOL == 1 && info->LineWidth_float != 0) {
        x += line->penOffsetForFlush(0.5, info->LineWidth_float);
    }
    ctx.saveGState();
    ctx.setTextPosition(x, info->yPos_float);
    line->draw(ctx);
    ctx.restoreGState();
    return 0;
}

std::optional<std::string> Security::createCTFontName(const std::u16string& text, float)
{
    // The units are passed on as raw bytes under the name UTF-16LE, which matches on a
    // little-endian machine. The length is in bytes, two for each unit.
    const auto utf8 = platform::core::convertText(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)),
        platform::core::kEncodingUTF16LE, platform::core::kEncodingUTF8);
    return utf8 ? platform::text::fontNameForText(*utf8, "ja") : std::nullopt;
}

// Picks one font for the whole line: a single character the record's font lacks moves all of the
// text to the next candidate.
std::string Security::textStampFont(const std::u16string& text, std::string_view recordFont, float size)
{
    if (isStringMemberWithFont(text, recordFont, size)) {
        return std::string(recordFont);
    }
    for (const char* name : kFallbackFonts) {
        if (isStringMemberWithFont(text, name, size)) {
            return name;
        }
    }
    return kLastFallbackFont;
}

// Finds the size at which the text fills the width without passing it. It tries whole steps up or
// down from the wanted size, so 10.5 leads to 11.5 or 9.5 and not to 11. info is taken by value
// because each trial writes its size into it. nullopt means that no tried size fits or that the
// last measurement failed.
std::optional<float> Security::fitStampTextSize(Context& ctx, const std::u16string& text, DrawFontInfo info,
                                                double width, Rect* frame, Point* offset)
{
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(width > 0)) {
        return std::nullopt;
    }
    // clamp would let a NaN through, so that case is settled first.
    const float start = std::isnan(info.fontSize_float)
                            ? kSmallestFittedSize
                            : std::clamp(info.fontSize_float, kSmallestFittedSize, kLargestFittedSize);
    // The width at a size; a failed measurement counts as too wide.
    const auto measure = [&](float size, Rect* f, Point* o) {
        info.fontSize_float = size;
        return getStringFrameRectAtCTFont(ctx, &text, &info, platform::core::kEncodingUTF8, f, o);
    };
    const auto fitsAt = [&](float size) {
        Rect f;
        return measure(size, &f, nullptr) == 0 && f.size.width <= width;
    };
    std::optional<float> size;
    if (fitsAt(start)) {
        // Growing until one more step is too wide; 2000 itself closes the grid.
        const auto last = static_cast<int64_t>(std::floor(kLargestFittedSize - start));
        const FitStep found = firstStepWhere(last, [&](int64_t k) {
            return FitProbe{0, !fitsAt(start + static_cast<float>(k))};
        });
        // The step found is the first that is too wide, so the one before it is the answer: from
        // 10, with 15 the first size too wide, step 5 gives 14.
        size = start + static_cast<float>(found.result == 0 ? found.step - 1 : found.step);
        // Whole steps can miss the limit: from 10.5 they end at 1999.5, so the largest size gets a
        // trial of its own.
        if (found.result != 0 && *size < kLargestFittedSize && fitsAt(kLargestFittedSize)) {
            size = kLargestFittedSize;
        }
    } else {
        // Shrinking until a size fits; 1 itself closes the grid.
        const auto last = static_cast<int64_t>(std::floor(start - kSmallestFittedSize));
        const FitStep found = firstStepWhere(last, [&](int64_t k) {
            return FitProbe{0, fitsAt(start - static_cast<float>(k))};
        });
        if (found.result == 0) {
            // Here the step found is itself the first that fits, so nothing is taken off. From
            // 10.5 the steps end at 1.5, and the smallest size is then tried separately.
            size = start - static_cast<float>(found.step);
        } else if (start - static_cast<float>(last) > kSmallestFittedSize && fitsAt(kSmallestFittedSize)) {
            size = kSmallestFittedSize;
        }
    }
    // The trials measured into a local rectangle; this last call fills the caller's frame and
    // offset for the chosen size.
    if (!size || measure(*size, frame, offset) != 0) {
        return std::nullopt;
    }
    return size;
}

// Draws the first text of the list in the middle of the mark, then the square and circle around it
// if asked for. The font is chosen first, then the size is fitted, and the place follows from the
// fitted frame.
void Security::drawTextStampmark(Context& ctx, _TilingSecurityInfo* rec, _Info* info)
{
    const filter::job::GlobalVPParams& g = params_;
    const _SecurityStringInfo* first = rec->stringList;
    if (first == nullptr) {
        return;
    }
    const auto text = kernova::marks::toUTF16(kernova::marks::fieldText(first->drawString, sizeof first->drawString),
                                              rec->fontInfo.systemEncoding);
    if (!text || text->empty()) {
        return;
    }
    const _SecurityFontInfo& font = rec->fontInfo;
    DrawFontInfo dfi{};
    dfi.fontSize_float = font.fontSize;
    const std::string name =
        textStampFont(*text, kernova::marks::fieldText(font.fontName, sizeof font.fontName), font.fontSize);
    name.copy(dfi.fontName, sizeof dfi.fontName - 1);
    dfi.angle_float = rec->angle;
    dfi.isDrawCenter_BOOL = 1;
    dfi.isUnder_BOOL = font.isUnderLine != 0 ? 1 : 0;
    dfi.isBold_BOOL = font.isBold != 0 ? 1 : 0;
    dfi.isItalic_BOOL = font.isItalic != 0 ? 1 : 0;
    StampColour colour;
    colorSelect(&colour);
    dfi.redColor_float = colour.red;
    dfi.greenColor_float = colour.green;
    dfi.blueColor_float = colour.blue;
    dfi.alpha_float = 1;
    const int resolution = g.getResolution();
    // Scales the size from the job's resolution to the output's: 48 at 300 becomes 96 at 600. A
    // resolution of 0 is replaced by 1 to keep the division defined.
    dfi.fontSize_float = static_cast<float>(g.getOutDpi() * font.fontSize / (resolution != 0 ? resolution : 1));

    SavedDrawing saved(ctx);
    // The measurement keeps the scale of the context's text matrix, so one left by earlier drawing
    // would distort the fit.
    ctx.setTextMatrix({});
    Rect frame;
    Point offset;
    const std::optional<float> size =
        fitStampTextSize(ctx, *text, dfi, adjustStampTextRect.size.width, &frame, &offset);
    if (!size) {
        return;
    }
    dfi.fontSize_float = *size;
    // Must be taken before the frame's origin is overwritten below. It is subtracted later to get
    // from the frame's lower edge to the baseline: origin -6 and offset -3 give -9, so a frame
    // placed at 35 has its baseline at 44.
    const double b = frame.origin.y + offset.y;
    const double markWidth = info->markRect.size.width;
    const double markHeight = info->markRect.size.height;
    frame.origin.x = (markWidth - frame.size.width) / 2;
    frame.origin.y = (markHeight - frame.size.height) / 2;
    dfi.xPos_float = static_cast<float>(frame.origin.x);
    dfi.yPos_float = static_cast<float>(frame.origin.y - b);
    const double lw = platform::base::truncSaturated(resolution / 72.0);
    const Rect grown =
        Rect::make(frame.origin.x - lw, frame.origin.y - lw, frame.size.width + 2 * lw, frame.size.height + 2 * lw);

    if (rec->angle != 0) {
        const Point centre{markWidth / 2, markHeight / 2};
        const double theta = rec->angle * std::numbers::pi / 180;
        const Point turned = getRotatePoint(static_cast<float>(theta), centre);
        // Keeps the mark's centre fixed under the turn that follows: at 90 degrees (50, 20) turns
        // to (-20, 50), and the shift of (70, -30) brings it back. Text, square and circle are all
        // drawn after this and turn together.
        ctx.translateCTM(centre.x - turned.x, centre.y - turned.y);
        ctx.rotateCTM(theta);
    }
    dfi.LineWidth_float = static_cast<float>(grown.size.width);
    drawStringAtCTFont(ctx, &*text, &dfi, platform::core::kEncodingUTF8);

    const platform::gfx::Color stroke{colour.red, colour.green, colour.blue, 1};
    if (font.isSquare != 0) {
        ctx.saveGState();
        ctx.setLineWidth(lw);
        ctx.setStrokeColor(stroke);
        ctx.strokeRect(grown);
        ctx.restoreGState();
    }
    if (font.isCircle != 0) {
        ctx.saveGState();
        ctx.setLineWidth(lw);
        ctx.setStrokeColor(stroke);
        const double w = grown.size.width;
        const double h = grown.size.height;
        // The diagonal of the grown box, so the circle touches its corners: 80 by 60 gives 100,
        // starting 10 left of the box and 20 below it.
        const double d = 2 * std::sqrt(w / 2 * (w / 2) + h / 2 * (h / 2));
        platform::gfx::Path circle;
        circle.addEllipseInRect(Rect::make(grown.minX() + (w - d) / 2, grown.minY() + (h - d) / 2, d, d));
        ctx.strokePath(circle);
        ctx.restoreGState();
    }
}

}  // namespace filter::security

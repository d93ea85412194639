#pragma once
// Drawing and measuring one line of mark text. Texts are UTF-16 strings
// (nullptr stands for a missing text); contexts are platform/gfx contexts.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "common/mark_records.h"
#include "kernova_common_export.h"
#include "platform/gfx/context.h"
#include "platform/text/line.h"

extern "C" {

// The text with the record's font, colour and (when isUnder_BOOL is exactly
// 1) underline; nullptr, after a message on standard error, when the text is
// missing or the font cannot be made.
KERNOVA_EXPORT std::unique_ptr<platform::text::AttributedString>
CTFont_CreateAttributedStringRef(const std::u16string* text, PDEDrawFontInfo info);

// Draws the line at (xPos_float, yPos_float), turned by angle_float about
// that point, centred in LineWidth_float when isDrawCenter_BOOL is 1.
// 0, or -1 with a message on standard error (-1 alone without a context).
KERNOVA_EXPORT int CTFont_DrawString(platform::gfx::Context* context, const std::u16string* text, PDEDrawFontInfo info);

// Ink frame of the line at the record's position, with room for an
// underline; origin (optional) receives the frame's origin. A null context
// measures as a fresh one. 0, or -1 with a message.
KERNOVA_EXPORT int CTFont_GetStringFrameRect(platform::gfx::Context* context, const std::u16string* text,
                                             platform::gfx::Rect* frame, platform::gfx::Point* origin,
                                             PDEDrawFontInfo info);

// Image bounds of the whole line instead of the run-by-run frame.
KERNOVA_EXPORT int CTFont_GetStringImageFrameRect(platform::gfx::Context* context, const std::u16string* text,
                                                  platform::gfx::Rect* frame, platform::gfx::Point* origin,
                                                  PDEDrawFontInfo info);

// The frame by which the job filter fits a stamp text: (0, descent, width,
// ascent + descent) of stampText in fontName at fontSize / scale. Always 0;
// a text or font that cannot be used measures as a zero frame.
KERNOVA_EXPORT int getCTFontStringFrameRect(const _UserStampInfo* info, platform::gfx::Rect* frame, float scale);

// Converts a terminated byte string of the given encoding to UTF-16 units in
// out, which holds outCapacity units; count receives the number of units. A
// text that does not convert or does not fit gives a count of 0.
KERNOVA_EXPORT void SJISToUnicode(const char* text, uint16_t* out, size_t outCapacity, uint32_t encoding,
                                  int32_t* count);

// Whether the UTF-8 text (read up to its terminator, at most textSize
// bytes) holds a character of more than one byte. A text that is not UTF-8
// counts as multi-byte unless empty.
KERNOVA_EXPORT bool check2ByteString(const char* text, size_t textSize);
}

namespace kernova::marks {

// The frame of a line run by run under a text matrix: the first run's left
// edge, the last run's right edge, the extremes of every run's top and
// bottom, and a width of at least the line's typographic width (counted
// once for the whole line). The zero rectangle for a line without runs.
platform::gfx::Rect lineRunFrame(const platform::text::Line& line, const platform::gfx::AffineTransform& textMatrix);

}  // namespace kernova::marks

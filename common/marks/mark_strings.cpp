// Text helpers that read font, size, angle, colour and encoding from a mark
// record.

#include <cmath>
#include <cstring>

#include "common/mark_helpers.h"
#include "common/mark_text.h"
#include "common/text_units.h"
#include "mark_kind.h"
#include "mark_math.h"
#include "mark_record_text.h"

namespace {

using kernova::marks::fieldText;
using kernova::marks::fontInfoOf;
using kernova::marks::prepareContext;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

// Turns the strings and settings of a mark record into calls of the CTFont functions, which
// measure or draw one line. Measuring and drawing both start from a fresh record made by
// fontInfoOf and add what the task needs, such as angle, position, colour or alpha. Byte strings
// are first converted to UTF-16 in the record's own encoding. getStrCount shortens a text by
// measuring it again and again, and drawString passes the flagged kind on to drawStringFor.
std::optional<std::u16string> recordText(const _TilingSecurityInfo& info, const char* text)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    return kernova::marks::toUTF16(text, info.fontInfo.systemEncoding);
}

}  // namespace

extern "C" {

// The buffer must hold kSecurityStringSize bytes. A missing record or list leaves an empty string;
// with three strings, n = 5 stops at position 3.
void getDrawString(const _TilingSecurityInfo* info, char* text, int n)
{
    if (text == nullptr) {
        return;
    }
    text[0] = '\0';
    if (info == nullptr || info->stringList == nullptr) {
        return;
    }
    // Positions count from 1; the walk stops at the last node and at the
    // record's own count, so n below 1 gives the first string and n past
    // the end the last.
    const _SecurityStringInfo* node = info->stringList;
    for (int position = 1; position < n && position < info->stringCount && node->next != nullptr; ++position) {
        node = node->next;
    }
    const std::string_view s = fieldText(node->drawString, sizeof node->drawString);
    const size_t length = std::min(s.size(), kSecurityStringSize - 1);
    std::memcpy(text, s.data(), length);
    text[length] = '\0';
}

// Measures the ink of the whole text for rect, then the first character alone for point->x. Both
// outputs are zeroed first, so an early return or a failed measurement leaves zeros and not old
// values.
void getStringRect(Context* context, const _TilingSecurityInfo* info, const char* text, Rect* rect, Point* point)
{
    if (rect != nullptr) {
        *rect = {};
    }
    if (point != nullptr) {
        *point = {};
    }
    if (info == nullptr || rect == nullptr || point == nullptr) {
        return;
    }
    PDEDrawFontInfo d = fontInfoOf(*info);
    d.angle_float = info->angle;
    prepareContext(context);
    const auto units = recordText(*info, text);
    if (!units) {
        return;
    }
    if (CTFont_GetStringImageFrameRect(context, &*units, rect, point, d) != 0) {
        return;
    }
    // The left edge of the first character once the text is turned.
    const std::u16string first = units->substr(0, kernova::marks::firstCharacterLength(*units));
    Rect firstRect;
    Point firstPoint;
    if (CTFont_GetStringImageFrameRect(context, &first, &firstRect, &firstPoint, d) == 0 && info->angle > 0) {
        const float a = kernova::marks::radiansOf(info->angle);
        const float x = static_cast<float>(firstRect.origin.x);
        const float h = static_cast<float>(firstRect.size.height);
        const float y = static_cast<float>(firstRect.origin.y);
        // This is where the top left corner of the first character's box lands after the turn.
        // With x 0, y 0, height 10 and 30 degrees it gives -5.
        point->x = std::cos(a) * x - std::sin(a) * (h + y);
    } else {
        // Replaces the x that the first measurement put into point; point->y keeps its measured
        // value.
        point->x = 0;
    }
}

// Measures the upright text, as no angle is set, and either output may be missing. Empty text
// leaves zeros.
void getCFStringRect(Context* context, const _TilingSecurityInfo* info, const std::u16string* text, Rect* rect,
                     Point* point)
{
    if (rect != nullptr) {
        *rect = {};
    }
    if (point != nullptr) {
        *point = {};
    }
    if (info == nullptr || text == nullptr || text->empty()) {
        return;
    }
    const PDEDrawFontInfo d = fontInfoOf(*info);
    prepareContext(context);
    CTFont_GetStringFrameRect(context, text, rect, point, d);
}

// Gives the number of UTF-16 units that fit into maxWidth. If each of five letters takes 10, a
// limit of 35 gives 3. One character stays even when it is too wide.
int getStrCount(Context* context, const _TilingSecurityInfo* info, const std::u16string* text, float maxWidth)
{
    if (text == nullptr) {
        return 0;
    }
    std::u16string copy = *text;
    Rect rect;
    Point point;
    getCFStringRect(context, info, &copy, &rect, &point);
    // Whole characters come off the end, never half a surrogate pair.
    while (rect.size.width > maxWidth && copy.size() > kernova::marks::firstCharacterLength(copy)) {
        copy.resize(copy.size() - kernova::marks::lastCharacterLength(copy));
        getCFStringRect(context, info, &copy, &rect, &point);
    }
    return static_cast<int>(copy.size());
}

void drawString(Context* context, const _TilingSecurityInfo* info, const char* text, double x, double y)
{
    kernova::marks::drawStringFor(kernova::marks::flaggedKind(), context, info, text, x, y);
}
}

void kernova::marks::drawStringFor(MarkKind kind, Context* context, const _TilingSecurityInfo* info, const char* text,
                                   double x, double y)
{
    if (info == nullptr) {
        return;
    }
    PDEDrawFontInfo d = fontInfoOf(*info);
    d.xPos_float = static_cast<float>(x);
    d.yPos_float = static_cast<float>(y);
    d.angle_float = info->angle;
    convertColourFor(kind, info->colorNo, &d);
    d.alpha_float = info->alpha;
    d.isUnder_BOOL = info->fontInfo.isUnderLine;
    const auto units = recordText(*info, text);
    prepareContext(context);
    // Text that can't be converted goes on as nullptr, which CTFont_DrawString reports without
    // drawing.
    CTFont_DrawString(context, units ? &*units : nullptr, d);
}

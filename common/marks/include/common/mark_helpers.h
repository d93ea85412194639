#pragma once
// The mark-kind flag, the parameter check of every mark drawer, colour
// palettes, density to alpha, and the text helpers that read font, size,
// angle, colour and encoding from a mark record.

#include <cstdint>
#include <string>

#include "common/mark_records.h"
#include "kernova_common_export.h"
#include "platform/gfx/context.h"

extern "C" {

// The kind of mark last drawn: 0 trust mark, 1 stamp mark. The mark drawers
// set it; checkParam, the palette and the text drawers read it as their
// kind when called by name. Drawers do not depend on it: each passes its own
// kind down, so marks on several threads draw as they would alone.
KERNOVA_EXPORT extern uint8_t securityTipe;

// 0, or the code of the last rule the record breaks (-10 angle, -13 no
// strings, -14 area, -15 tile, -16 picture size, -17 file name, -20 font
// name, -21 font size); -50 without a record.
KERNOVA_EXPORT int checkParam(const _TilingSecurityInfo* info);

// Sets the record's red, green and blue by the palette of the current mark kind.
KERNOVA_EXPORT void ConvertRGBColorForDrawFontInfo(int colorNo, PDEDrawFontInfo* info);

KERNOVA_EXPORT void getAlphaFromDensity(uint16_t densityMax, int16_t densityMin, int16_t density, float* alpha);

// Copies string n (counted from 1, held to the list) into text, which
// holds kSecurityStringSize bytes; empty when the record has no strings.
KERNOVA_EXPORT void getDrawString(const _TilingSecurityInfo* info, char* text, int n);

// Image bounds of a text of the record's encoding at the record's angle,
// and in point.x the left edge of its first character after the rotation.
KERNOVA_EXPORT void getStringRect(platform::gfx::Context* context, const _TilingSecurityInfo* info, const char* text,
                                  platform::gfx::Rect* rect, platform::gfx::Point* point);

// Typographic frame of a text, unrotated.
KERNOVA_EXPORT void getCFStringRect(platform::gfx::Context* context, const _TilingSecurityInfo* info,
                                    const std::u16string* text, platform::gfx::Rect* rect, platform::gfx::Point* point);

// Number of leading UTF-16 units (whole characters, at least one) whose
// frame fits maxWidth; 0 for an empty text.
KERNOVA_EXPORT int getStrCount(platform::gfx::Context* context, const _TilingSecurityInfo* info,
                               const std::u16string* text, float maxWidth);

// Draws a text of the record's encoding at (x, y) in the record's font,
// angle, colour, alpha and underline.
KERNOVA_EXPORT void drawString(platform::gfx::Context* context, const _TilingSecurityInfo* info, const char* text,
                               double x, double y);
}

#pragma once
// Stamp marks: a text repeated in rows at the mark's angle, or a picture
// tiled into a turned square, drawn over the record's area. The text rows
// are drawn for angles of 0 to 45 and 0 to -45 degrees; every other angle
// is brought into that range by turning the context a quarter or half turn.

#include "common/mark_records.h"
#include "kernova_common_export.h"
#include "platform/gfx/context.h"

extern "C" {

// Draws the stamp mark. 0; a code of checkParam (-50 also for a missing
// context), with the context untouched; or -100 when the picture file
// cannot be read, after a white veil has been drawn over the area. A
// picture stamp stores the pixels of its square (premultiplied R,G,B,A,
// side min(trunc(diagonal), 4096)) in tileBuffer; the caller frees them
// with free(). tileBuffer is null when no square could be made.
KERNOVA_EXPORT int drawTilingStampMark(platform::gfx::Context* context, _TilingSecurityInfo* info);

// Draws the record's strings over its area by the record's angle, choosing
// the row drawer or quarter-turn adapter below. The context's
// transformation is left as the drawer moved it.
KERNOVA_EXPORT void drawTilingTrustMarkToPage(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// Row drawers for angles of 0 to 45 (rows from the top down, rising) and
// 0 to -45 degrees (rows from the bottom up, falling).
KERNOVA_EXPORT void drawText0to45(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawText0toM45(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// Quarter- and half-turn adapters onto the row drawers.
KERNOVA_EXPORT void drawText45to90(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawText90to135(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawText135to180(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawTextM45toM90(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawTextM90toM135(platform::gfx::Context* context, const _TilingSecurityInfo* info);
KERNOVA_EXPORT void drawTextM135toM180(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// Whether a text of the given image rectangle, drawn at (x, y) at the
// record's angle, ends outside the area (only the area's size counts).
KERNOVA_EXPORT bool checkDrawPoint(double x, double y, const _TilingSecurityInfo* info, platform::gfx::Rect area,
                                   platform::gfx::Rect text);
}

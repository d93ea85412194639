#pragma once
// Trust marks (the copy-deterrent text pattern) drawn for printing and for
// the print dialog's preview, tile by tile or once over the whole area, and
// the camouflage background images of the tint-block data.

#include <string>

#include "common/mark_records.h"
#include "common/trust_mark_layout.h"
#include "kernova_common_export.h"
#include "platform/gfx/context.h"

extern "C" {

// The printed pattern: the text in black at full alpha, one tile
// (tilingType 2) or the whole area (1). 0, a code of checkParam (-50 also
// for a missing context), or -1 when a line cannot be drawn.
KERNOVA_EXPORT int drawTilingTrustMark(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// The preview: tiles tinted with the mark's colour under the text, or the
// text reversed out of a stronger tint when copyResult is 1. Results as
// drawTilingTrustMark; -1 also when the tile's bitmap cannot be made (a
// side below 1 or above 4096 pixels).
KERNOVA_EXPORT int drawTilingTrustMarkToPDE(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// One tile's text at the context's origin, the font size mapped to the tile.
// 0 or -1. A single string that needs more than three lines loses what does
// not fit the third.
KERNOVA_EXPORT int drawTilingTrustMarkToTile(platform::gfx::Context* context, const _TilingSecurityInfo* info);

// Draws a text as line 1 to 3 of a layout, centred in the line's length
// when centre is set. 0 (also for a missing or empty text) or -1.
KERNOVA_EXPORT int drawTrustMarkTileCFString(platform::gfx::Context* context, const _TilingSecurityInfo* info,
                                             const std::u16string* text, int line, bool centre,
                                             const TrustMarkTilingInfo* layout);

// Draws the camouflage image of a menu ID from the tint-block data, scaled
// into (0, 0, width, height). 0, or -1 on any failure.
KERNOVA_EXPORT int getCamouflageImage(platform::gfx::Context* context, int menuID, float width, float height);
}

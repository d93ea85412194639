#pragma once
// The kind of mark a drawer works for, passed down with every call, and the
// drawers' inner entry points that take it. The exported entry points
// without a kind of their own read it from the exported flag.

#include <cstdint>
#include <string>

#include "common/mark_draw_context.h"
#include "common/mark_records.h"
#include "platform/gfx/context.h"

namespace kernova::marks {

enum class MarkKind : uint8_t { Trust = 0, Stamp = 1 };

// The exported flag, read and set atomically: C callers may still set it
// before calling an entry point and read it after a drawer ran, while
// drawers on other threads set it too.
MarkKind flaggedKind();
void flagKind(MarkKind kind);

// The context of the exported drawers, which take none from their callers.
MarkDrawContext& entryPointContext();

// checkParam, ConvertRGBColorForDrawFontInfo and drawString for a kind.
int checkParamFor(MarkKind kind, const _TilingSecurityInfo* info);
void convertColourFor(MarkKind kind, int colorNo, PDEDrawFontInfo* info);
void drawStringFor(MarkKind kind, platform::gfx::Context* context, const _TilingSecurityInfo* info, const char* text,
                   double x, double y);

// drawTilingTrustMarkToPage for a kind.
void drawTextOnPage(MarkKind kind, platform::gfx::Context* context, const _TilingSecurityInfo* info);

// drawTilingTrustMarkToTile and drawTrustMarkTileCFString for a kind, the
// layout kept in the given cache.
int drawTrustMarkTile(MarkKind kind, TrustMarkLayoutCache& cache, platform::gfx::Context* context,
                      const _TilingSecurityInfo* info);
int drawTrustMarkLine(MarkKind kind, platform::gfx::Context* context, const _TilingSecurityInfo* info,
                      const std::u16string* text, int line, bool centre, const TrustMarkTilingInfo* layout);

}  // namespace kernova::marks

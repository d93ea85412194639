// Trust marks for printing and for the preview: the tile's text laid out by
// the line layout and drawn line by line, the preview's tinted tiles.

#include "common/trust_mark_draw.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/mark_draw_context.h"
#include "common/mark_helpers.h"
#include "common/mark_text.h"
#include "common/results.h"
#include "common/stamp_marks.h"
#include "common/text_units.h"
#include "mark_canvas.h"
#include "mark_kind.h"
#include "mark_math.h"
#include "mark_record_text.h"

namespace {

using kernova::marks::MarkDrawContext;
using kernova::marks::MarkKind;
using kernova::marks::truncToInt;
using kernova::marks::TrustMarkLayoutCache;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Rect;

// The tilingType values the entry points act on. With another value they draw no text and return
// 0.
constexpr uint16_t kOnce = 1;
constexpr uint16_t kTiled = 2;
// A colour number, not a tiling type: the preview sets it for text that stands reversed out of the
// tint.
constexpr uint16_t kWhite = 10;
// The preview's tint under text in the mark's colour.
constexpr double kTintAlpha = 0.16;

// The font size figure (40 to 200) as a size for the tile: a tenth of the
// tile's width up to half of it.
float mappedFontSize(float figure, float tileWidth)
{
    // For a tile 200 wide the range is 20 to 100: figure 40 gives 20, 120 gives 80 * 80 / 160 + 20
    // = 60, and 200 or more gives 100. Figures below 40 are raised to 20 by the final max.
    const float minF = tileWidth / 10;
    const float half = tileWidth / 2;
    const float v = figure > 200 ? 160 : figure - 40;
    return std::max(minF, v * (half - minF) / 160 + minF);
}

// Text that cannot be converted becomes an empty string, which drawTrustMarkLine skips with result
// 0, so it is left out without stopping the mark.
std::u16string recordUnits(const _TilingSecurityInfo& info, const char* text)
{
    return kernova::marks::toUTF16(text, info.fontInfo.systemEncoding).value_or(std::u16string());
}

// One string split over the layout's lines: what fits line 1, then what
// fits line 2 of the rest, then line 3; what is left over is not drawn.
int drawSplit(MarkKind kind, Context* context, const _TilingSecurityInfo& info, const std::u16string& text,
              const TrustMarkTilingInfo& layout)
{
    // The layout has room for three lines, and line numbers index its arrays. A layout with no
    // lines draws nothing and is not an error.
    if (layout.lineCount < 1 || layout.lineCount > 3) {
        return 0;
    }
    if (layout.lineCount == 1) {
        return kernova::marks::drawTrustMarkLine(kind, context, &info, &text, 1, true, &layout);
    }
    size_t used = 0;
    int result = 0;
    for (int line = 1; line <= layout.lineCount && result == 0; ++line) {
        std::u16string part = text.substr(used);
        // The last of two lines takes the whole rest; three lines stop at
        // what fits.
        if (line < layout.lineCount || layout.lineCount == 3) {
            // The record already carries the layout's font size here, set by drawTrustMarkTile, so
            // characters are counted at the size they are drawn in.
            const int fit = getStrCount(context, &info, &part, static_cast<float>(layout.size[line - 1].length));
            part.resize(static_cast<size_t>(fit));
        }
        used += part.size();
        result = kernova::marks::drawTrustMarkLine(kind, context, &info, &part, line, true, &layout);
    }
    return result;
}

// Strings 1 to count as lines 1 to count, each centred when its line is
// longer than its frame.
int drawStrings(MarkKind kind, Context* context, const _TilingSecurityInfo& info, const std::u16string* strings,
                int count, const TrustMarkTilingInfo& layout)
{
    int result = 0;
    for (int line = 1; line <= count && result == 0; ++line) {
        const std::u16string& text = strings[line - 1];
        platform::gfx::Rect frame;
        platform::gfx::Point origin;
        getCFStringRect(context, &info, &text, &frame, &origin);
        // A string as wide as its line or wider is drawn from the line's start, since centring it
        // would move its beginning out of the band.
        const bool centre = layout.size[line - 1].length > frame.size.width;
        result = kernova::marks::drawTrustMarkLine(kind, context, &info, &text, line, centre, &layout);
    }
    return result;
}

// The preview's tint: the mark's colour, full components.
Color tintOf(uint16_t colorNo, double alpha)
{
    // Numbers without a case of their own give red.
    switch (colorNo) {
    case 0:
        return {0, 0, 0, alpha};
    case 2:
        return {0, 0, 1, alpha};
    case kWhite:
        return {1, 1, 1, alpha};
    default:
        return {1, 0, 0, alpha};
    }
}

// The context moved to the area, the angle negated and the text matrix set
// to the transformation, as both entry points begin.
void beginMark(Context* context, const _TilingSecurityInfo& info, _TilingSecurityInfo& work)
{
    // Leaves one graphics state saved; the caller must restore it on every path after this call.
    context->saveGState();
    context->translateCTM(truncToInt(info.previewPaperRect.origin.x), truncToInt(-info.previewPaperRect.origin.y));
    // Only the copy gets the negated angle. A record angle of 30 becomes -30 here, and
    // drawTrustMarkTile later brings it to 330, the range the layout's angle cases work in.
    work.angle = -info.angle;
    // Must follow the translation, so that the text matrix includes the move to the area.
    context->setTextMatrix(context->ctm());
}

// The preview's tiles: one tile drawn into an opaque bitmap, then laid over
// the area row by row from the top.
int drawPreviewTiles(TrustMarkLayoutCache& cache, Context* context, const _TilingSecurityInfo& work, const Color& tint)
{
    // The tile is drawn in a context of its own with its origin at 0, so the translation made by
    // beginMark affects only the placing of the finished image.
    const kernova::marks::WhiteBitmap tile = kernova::marks::makeWhiteBitmap(
        truncToInt(work.trustMarkTileRect.size.width), truncToInt(work.trustMarkTileRect.size.height));
    if (!tile.context) {
        return kernova::kNotDrawn;
    }
    tile.context->setFillColor(tint);
    // The tint goes in before the text, which would otherwise be covered by it.
    tile.context->fillRect(Rect::make(0, 0, tile.width, tile.height));
    const int result = kernova::marks::drawTrustMarkTile(MarkKind::Trust, cache, tile.context.get(), &work);
    if (result != 0) {
        return result;
    }
    const auto image = kernova::marks::imageOf(tile, platform::gfx::PixelLayout::RGBX);
    if (image == nullptr) {
        return kernova::kNotDrawn;
    }
    const double areaWidth = work.previewPaperRect.size.width;
    const double areaHeight = work.previewPaperRect.size.height;
    // The extra 1 provides for a partly covered last column: an area of 500 with tiles of 200
    // gives 3.5, so 3 columns. The upper bound limits the work when tiles are tiny compared with
    // the area.
    const int columns =
        std::clamp(truncToInt(areaWidth / work.trustMarkTileRect.size.width + 1), 0, kernova::marks::kMaxTilesPerSide);
    const int rows = std::clamp(truncToInt(areaHeight / work.trustMarkTileRect.size.height + 1), 0,
                                kernova::marks::kMaxTilesPerSide);
    // The y axis points up, so the first row hangs from the top edge: with an area height of 500
    // and an image height of 200 the rows start at 300, 100 and -100, the last one running past
    // the lower edge.
    auto y = static_cast<float>(areaHeight - image->height());
    // Rows of a bitmap preview start on whole pixels.
    if (work.isBitmapTarget != 0 && y != std::trunc(y)) {
        // Rounding the first row is enough, because the image height subtracted for later rows is
        // a whole number.
        y = std::round(y);
    }
    for (int row = 0; row < rows; ++row, y -= static_cast<float>(image->height())) {
        double x = 0;
        for (int column = 0; column < columns; ++column, x += image->width()) {
            context->drawImage(Rect::make(x, y, image->width(), image->height()), image);
        }
    }
    return 0;
}

}  // namespace

extern "C" {

int drawTilingTrustMark(Context* context, const _TilingSecurityInfo* info)
{
    // Records the kind for drawTilingTrustMarkToTile and drawTrustMarkTileCFString, which have no
    // parameter for it. It is set before the checks, so a refused call changes it too.
    kernova::marks::flagKind(MarkKind::Trust);
    return kernova::marks::drawTrustMark(kernova::marks::entryPointContext(), context, info);
}

int drawTilingTrustMarkToPDE(Context* context, const _TilingSecurityInfo* info)
{
    kernova::marks::flagKind(MarkKind::Trust);
    return kernova::marks::drawTrustMarkPreview(kernova::marks::entryPointContext(), context, info);
}

int drawTilingTrustMarkToTile(Context* context, const _TilingSecurityInfo* info)
{
    // Uses the kind flagged last, so the result depends on which entry point ran before. The
    // internal callers avoid this by passing the kind directly.
    return kernova::marks::drawTrustMarkTile(kernova::marks::flaggedKind(), kernova::marks::entryPointContext().layouts,
                                             context, info);
}

int drawTrustMarkTileCFString(Context* context, const _TilingSecurityInfo* info, const std::u16string* text, int line,
                              bool centre, const TrustMarkTilingInfo* layout)
{
    return kernova::marks::drawTrustMarkLine(kernova::marks::flaggedKind(), context, info, text, line, centre, layout);
}
}

int kernova::marks::drawTrustMark(MarkDrawContext& state, Context* context, const _TilingSecurityInfo* info)
{
    // The record is checked before the context, so if both are unusable the record's code is the
    // one returned.
    const int code = checkParamFor(MarkKind::Trust, info);
    if (code != 0) {
        return code;
    }
    if (context == nullptr) {
        return platform::core::kParamErr;
    }
    // The drawers work on a copy, so that the record is the same afterwards.
    _TilingSecurityInfo work = *info;
    // Printing ignores the colour and strength in the record: the text is handed on with colour
    // number 0 at full alpha. The preview keeps the record's values unless the text is reversed.
    work.colorNo = 0;
    work.alpha = 1.0f;
    beginMark(context, *info, work);
    int result = 0;
    if (info->tilingType == kTiled) {
        result = drawTrustMarkTile(MarkKind::Trust, state.layouts, context, &work);
    } else if (info->tilingType == kOnce) {
        drawTextOnPage(MarkKind::Trust, context, &work);
    }
    // The early returns above come before beginMark saves the state, so save and restore stay
    // paired even when the tile drawer reports an error.
    context->restoreGState();
    return result;
}

int kernova::marks::drawTrustMarkPreview(MarkDrawContext& state, Context* context, const _TilingSecurityInfo* info)
{
    const int code = checkParamFor(MarkKind::Trust, info);
    if (code != 0) {
        return code;
    }
    if (context == nullptr) {
        return platform::core::kParamErr;
    }
    _TilingSecurityInfo work = *info;
    beginMark(context, *info, work);
    double tintAlpha = kTintAlpha;
    if (info->settingInfo.copyResult == 1) {
        // The text stands reversed out of a tint of the mark's strength.
        work.colorNo = kWhite;
        work.alpha = 1.0f;
        tintAlpha = info->alpha;
    }
    // Takes the colour from the caller's record, because the copy may already be set to white for
    // reversed text.
    const Color tint = tintOf(info->colorNo, tintAlpha);
    int result = 0;
    if (info->tilingType == kTiled) {
        result = drawPreviewTiles(state.layouts, context, work, tint);
    } else if (info->tilingType == kOnce) {
        context->setFillColor(tint);
        // The fill starts at 0, 0 because beginMark has moved the origin to the area. It must come
        // before the text, which is drawn over it.
        context->fillRect(Rect::make(0, 0, info->previewPaperRect.size.width, info->previewPaperRect.size.height));
        drawTextOnPage(MarkKind::Trust, context, &work);
    }
    context->restoreGState();
    return result;
}

// Maps the font size, measures the strings, has the layout chosen, then draws with the size the
// layout settled on. The order matters, since each step reads what the one before left in the
// copy.
int kernova::marks::drawTrustMarkTile(MarkKind kind, TrustMarkLayoutCache& cache, Context* context,
                                      const _TilingSecurityInfo* info)
{
    if (context == nullptr || info == nullptr) {
        return kernova::kUnusableArgument;
    }
    _TilingSecurityInfo work = *info;
    if (work.angle < 0) {
        work.angle += 360;
    }
    // Reads the figure from the caller's record and writes a real size into the copy. Mapping a
    // size that is already mapped would give a wrong result, so the record passed in must still
    // hold the figure.
    work.fontInfo.fontSize =
        mappedFontSize(info->fontInfo.fontSize, static_cast<float>(info->trustMarkTileRect.size.width));

    const int count = info->stringCount;
    // At least one string is measured even when the count is 0. Widths of strings beyond the count
    // stay 0.
    const int measured = std::clamp(count, 1, 3);
    std::string strings[3];
    float widths[3] = {0, 0, 0};
    for (int n = 1; n <= 3; ++n) {
        char text[kSecurityStringSize];
        getDrawString(&work, text, n);
        // Copied out because the buffer lives for one pass of the loop only.
        strings[n - 1] = text;
        if (n <= measured) {
            platform::gfx::Rect rect;
            platform::gfx::Point point;
            getStringRect(context, &work, text, &rect, &point);
            widths[n - 1] = static_cast<float>(rect.size.width);
        }
    }
    TrustMarkTilingInfo layout{};
    trustMarkTilingInfo(cache, context, &work, widths[0], widths[1], widths[2], &layout);
    // From here on, counting and centring measure at the size the layout chose. The first line's
    // height stands for the whole tile.
    work.fontInfo.fontSize = static_cast<float>(layout.size[0].height);

    // A single string may run over up to three lines; with two or more, each string keeps to its
    // own line.
    if (count == 1) {
        return drawSplit(kind, context, work, recordUnits(work, strings[0].c_str()), layout);
    }
    // Strings after the third are ignored. A count of 0 or less runs neither loop and returns 0.
    const int lines = std::min(count, 3);
    std::u16string units[3];
    for (int i = 0; i < lines; ++i) {
        units[i] = recordUnits(work, strings[i].c_str());
    }
    return drawStrings(kind, context, work, units, lines, layout);
}

// Line numbers start at 1 and index the layout at line - 1, so the range check must come before
// the arrays are read. The context is not checked here.
int kernova::marks::drawTrustMarkLine(MarkKind kind, Context* context, const _TilingSecurityInfo* info,
                                      const std::u16string* text, int line, bool centre,
                                      const TrustMarkTilingInfo* layout)
{
    if (info == nullptr || layout == nullptr || line < 1 || line > 3) {
        return kernova::kUnusableArgument;
    }
    // Having nothing to draw counts as success, which lets drawSplit and drawStrings go on past an
    // empty part.
    if (text == nullptr || text->empty()) {
        return 0;
    }
    PDEDrawFontInfo d = kernova::marks::fontInfoOf(*info);
    // The band's height is the font size, and it replaces the size taken from the record.
    d.fontSize_float = static_cast<float>(layout->size[line - 1].height);
    d.angle_float = info->angle;
    d.isUnder_BOOL = info->fontInfo.isUnderLine;
    convertColourFor(kind, info->colorNo, &d);
    d.alpha_float = info->alpha;
    d.isDrawCenter_BOOL = centre ? 1 : 0;
    // The length goes along with the centre flag and the start point, so the text drawer gets the
    // line it is to centre in.
    d.LineWidth_float = static_cast<float>(layout->size[line - 1].length);
    d.xPos_float = static_cast<float>(layout->start[line - 1].x);
    d.yPos_float = static_cast<float>(layout->start[line - 1].y);
    kernova::marks::prepareContext(context);
    return CTFont_DrawString(context, text, d);
}

// Line and paint attributes of the graphics state.

#include "render/geometry/attributes.h"

#include "render/geometry/gstate.h"
#include "render/geometry/line_rules.h"

namespace render {

// Sets line and paint attributes on the page's current graphics state. Width, miter limit, dash,
// cap and join go to the shared line rules, whose result is returned; the others are stored here
// after the checks they need. Page and state are used unchecked, so a caller must have both.
Result VORASetLineWidth(int32_t width, pageres* page)
{
    return lines::setLineWidth(*page->state, width);
}

Result VORASetThresholdAsLine(int32_t width, pageres* page)
{
    // Tested before the width, so a device without the flag answers kUnsupported even for a
    // negative width.
    if ((page->dev->flags & kThresholdAsLineFlag) == 0) {
        return kUnsupported;
    }
    if (width < 0) {
        return kBadArg;
    }
    // Half the width is kept: 5 is stored as 2.5.
    page->state->lineThreshold = static_cast<float>(width) / 2.0f;
    return kOK;
}

Result VORASetMiterLimit(int32_t limit, pageres* page)
{
    return lines::setMiterLimit(*page->state, limit);
}

Result VORASetLineDash(const int32_t* lengths, uint32_t count, uint32_t offset, pageres* page)
{
    return lines::setLineDash(*page->state, lengths, count, offset);
}

Result VORASetLineCap(uint16_t cap, pageres* page)
{
    return lines::setLineCap(*page->state, cap);
}

Result VORASetLineJoin(uint16_t join, pageres* page)
{
    return lines::setLineJoin(*page->state, join);
}

// which 0 sets the fore colour, any other value the back colour.
Result VORASetColor(const vora::VORAColor* color, uint16_t which, pageres* page)
{
    if (color == nullptr) {
        return kBadArg;
    }
    (which == 0 ? page->state->foreColor : page->state->backColor) = *color;
    return kOK;
}

Result VORASetLogicalFunc(uint16_t code, pageres* page)
{
    if (code > 255) {
        return kBadArg;
    }
    page->state->rop = code;
    return kOK;
}

Result VORASetLogicalFunc2(uint16_t code, pageres* page)
{
    if (code > 255) {
        return kBadArg;
    }
    page->state->rop2 = code;
    return kOK;
}

Result VORASetBackground(uint8_t mode, pageres* page)
{
    page->state->bkMode = mode;
    return kOK;
}

}  // namespace render

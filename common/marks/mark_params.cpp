// The mark-kind flag's reads and writes, the parameter check, colour
// palettes and density.

#include <atomic>

#include "common/mark_helpers.h"
#include "common/results.h"
#include "common/stamp_colours.h"
#include "mark_kind.h"

namespace {

using kernova::marks::MarkKind;
using kernova::marks::MarkRgb;

// The exported flag stays a plain byte for C callers; the atomic view is made anew for each access
// from this code.
std::atomic_ref<uint8_t> flag()
{
    return std::atomic_ref<uint8_t>(securityTipe);
}

bool positiveSize(const platform::gfx::Rect& r)
{
    // A NaN side compares false and so counts as not positive.
    return r.size.width > 0 && r.size.height > 0;
}

bool isPicture(uint32_t securityType)
{
    return securityType == 4 || securityType == 5 || securityType == 6;
}

// The rules shared by text stamps and trust marks, each overriding the last.
int checkText(const _TilingSecurityInfo& info, int code)
{
    // A count without a list would send the drawers walking a null list.
    if (info.stringCount == 0 || info.stringList == nullptr) {
        code = -13;
    }
    if (info.fontInfo.fontName[0] == '\0') {
        code = -20;
    }
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    // Coming last, it wins: a record with neither strings nor a font size gives -21, not -13.
    if (!(info.fontInfo.fontSize > 0)) {
        code = -21;
    }
    return code;
}

// Differs from the stamp palette: 0 is black here but red there, and 10 is white.
MarkRgb trustColour(int colorNo)
{
    switch (colorNo) {
    case 0:
        return {0, 0, 0};
    case 2:
        return {0, 0, 1};
    case 10:
        return {1, 1, 1};
    default:
        return {1, 0, 0};
    }
}

}  // namespace

namespace kernova::marks {

MarkKind flaggedKind()
{
    // Any value other than 1 counts as a trust mark, so a stray value set by a C caller still
    // gives a valid kind. Relaxed order is enough because the flag publishes no other data.
    return flag().load(std::memory_order_relaxed) == static_cast<uint8_t>(MarkKind::Stamp) ? MarkKind::Stamp
                                                                                           : MarkKind::Trust;
}

void flagKind(MarkKind kind)
{
    flag().store(static_cast<uint8_t>(kind), std::memory_order_relaxed);
}

// Later rules overwrite the code of earlier ones, so the result names the last broken rule, not
// the first. The angle is tested only when the area is good; 180 passes, while -180 and NaN give
// -10.
int checkParamFor(MarkKind kind, const _TilingSecurityInfo* info)
{
    if (info == nullptr) {
        return platform::core::kParamErr;
    }
    int code = 0;
    if (!positiveSize(info->previewPaperRect)) {
        code = -14;
    } else if (!(info->angle > -180 && info->angle <= 180)) {
        code = -10;
    }
    if (kind == MarkKind::Stamp) {
        if (isPicture(info->securityType)) {
            if (!positiveSize(info->markImageRect)) {
                code = -16;
            }
            if (info->fileName[0] == '\0') {
                code = -17;
            }
            // Pictures skip the text rules, so a picture stamp needs neither strings nor a font.
            return code;
        }
        return checkText(*info, code);
    }
    // The tile's size matters only to tiled marks; a mark drawn once over the area may leave it
    // empty.
    if (info->tilingType == 2 && !positiveSize(info->trustMarkTileRect)) {
        code = -15;
    }
    return checkText(*info, code);
}

void convertColourFor(MarkKind kind, int colorNo, PDEDrawFontInfo* info)
{
    if (info == nullptr) {
        return;
    }
    const MarkRgb c = kind == MarkKind::Stamp ? stampColour(colorNo) : trustColour(colorNo);
    info->redColor_float = c.red;
    info->greenColor_float = c.green;
    info->blueColor_float = c.blue;
}

}  // namespace kernova::marks

extern "C" {

int checkParam(const _TilingSecurityInfo* info)
{
    return kernova::marks::checkParamFor(kernova::marks::flaggedKind(), info);
}

void ConvertRGBColorForDrawFontInfo(int colorNo, PDEDrawFontInfo* info)
{
    kernova::marks::convertColourFor(kernova::marks::flaggedKind(), colorNo, info);
}

void getAlphaFromDensity(uint16_t densityMax, int16_t densityMin, int16_t density, float* alpha)
{
    if (alpha == nullptr) {
        return;
    }
    // The lowest density still gives one step of alpha instead of vanishing: with densityMax 10
    // and densityMin 0, density 0 gives 0.1, 5 gives 0.5 and 10 gives 1.
    if (densityMax == 0) {
        *alpha = 1.0f;  // no scale to divide by: full strength
    } else if (density == densityMin) {
        *alpha = 1.0f / densityMax;
    } else if (density == densityMax) {
        *alpha = 1.0f;
    } else {
        *alpha = static_cast<float>(density) / densityMax;
    }
}
}

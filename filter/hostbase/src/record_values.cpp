// Job values that several host-based records carry.

#include "record_values.h"

#include "common/system_queries.h"
#include "filter/job/global_vp_params.h"
#include "platform/base/saturate.h"

namespace filter::hostbase {

// Converts job settings into the scales, codes, offsets and sizes that the record builders write.
// The drawing mode picks the scale in four functions whose fallbacks differ, so they cannot stand
// in for each other. pageLines01 gives offsets in millimetres, which offsetDots01 turns into dots.
// AvoidMemoryMode changes the drawing mode in the shared parameters while it lives, which affects
// the mode-dependent values read during that time.
uint8_t resolutionCode(int16_t drawingMode)
{
    return drawingMode == 2 ? 1 : drawingMode == 1 ? 0 : 2;
}

int32_t recordDpi(int16_t drawingMode)
{
    return drawingMode == 3 ? 1200 : drawingMode == 2 ? 600 : 300;
}

int32_t offsetBase(int16_t drawingMode)
{
    return drawingMode == 3 ? 200 : drawingMode == 2 ? 100 : 50;
}

int32_t customDpi(int16_t drawingMode)
{
    // Agrees with recordDpi for modes 1 to 3, but any other mode gives 1200 here and 300 there.
    return drawingMode == 2 ? 600 : drawingMode == 1 ? 300 : 1200;
}

uint16_t timeCode(long seconds)
{
    const auto code = static_cast<uint16_t>(static_cast<unsigned long>(seconds) & 0xFFFFu);
    return code == 0 ? 1 : code == 0xFFFF ? 0xFFFE : code;
}

uint16_t currentTimeCode()
{
    return timeCode(getGMTTimer(nullptr));
}

bool avoidsMemory(const filter::job::GlobalVPParams& params)
{
    return params.isDependSuperLowMonoPrinter() != 0 && params.isPDEavoidMemory() == 1;
}

AvoidMemoryMode::AvoidMemoryMode(filter::job::GlobalVPParams& params) : params_(params), active_(avoidsMemory(params))
{
    if (active_) {
        params_.setPDEdrawingMode(2);
    }
}

AvoidMemoryMode::~AvoidMemoryMode()
{
    // Sets mode 1 as a constant; the mode found on entry is not kept.
    if (active_) {
        params_.setPDEdrawingMode(1);
    }
}

PageLines pageLines01(const filter::job::GlobalVPParams& params)
{
    // Integer division drops the fraction towards zero, so 57 becomes 5 and -57 becomes -5.
    const int32_t top = params.getPDEtopOffset() / 10;
    const int32_t left = params.getPDEleftOffset() / 10;
    const int32_t effective = params.getHBSPeffectiveLineOfPage();
    const int32_t multiple = params.iscurPageColor() != 0 ? 4 : 8;
    const bool sideways = params.isSideTransport() != 0;
    const bool landscape = params.isLandScape() != 0;
    PageLines page;
    page.lines = effective;
    if (!sideways && !landscape) {
        page.first = top;
        page.second = left;
    } else if (!sideways) {
        page.first = -left;
        page.second = top;
        page.lines = roundUp(effective, multiple);
        // Always 1 to 64 lines: a whole number of bands still gains one.
        page.pad = 64 - page.lines % 64;
    } else if (!landscape) {
        page.first = left;
        page.second = -top;
        page.lines = roundUp(effective, multiple);
    } else {
        page.first = top;
        page.second = left;
    }
    // Rounds up to whole bands and leaves the pad out: 104 lines give 2 bands.
    page.bands = (page.lines + 63) / 64;
    return page;
}

int32_t offsetDots01(int32_t millimetres, bool colourPage, int32_t k, int16_t drawingMode)
{
    const int32_t dpi = recordDpi(drawingMode);
    if (colourPage) {
        // Colour pages add the base and ignore k. In mode 2, 10 mm gives 100 + 236 = 336 dots,
        // against 236 on a mono page with k 0.
        return offsetBase(drawingMode) + platform::base::truncSaturated(static_cast<double>(dpi * millimetres) / 25.4);
    }
    return platform::base::truncSaturated(static_cast<double>(millimetres + k) * dpi / 25.4);
}

CustomSize customSize01(const filter::job::GlobalVPParams& params, int16_t paperCode)
{
    CustomSize size;
    if (paperCode != -1) {
        return size;
    }
    int width = 0, height = 0;
    params.getPaperSizeCalc(&height, &width);  // height first, then width
    const double dpi = customDpi(params.getPDEdrawingMode());
    // Truncates rather than rounds: 2480 dots at 300 dpi are 209.97 mm and give 209.
    size.width = platform::base::truncSaturated(width / dpi * 25.4);
    size.height = platform::base::truncSaturated(height / dpi * 25.4);
    return size;
}

}  // namespace filter::hostbase

// The values of set 02's job and page records.

#include "set02_values.h"

#include <algorithm>

#include "filter/job/global_vp_params.h"
#include "platform/base/saturate.h"
#include "record_values.h"

namespace filter::hostbase {

using platform::base::truncSaturated;

// Maps job settings to the values of job and page records. Offsets are chosen by side and
// orientation, turned and limited in offsetsMm, then converted to dots by offsets02. Custom sizes
// go through millimetres before the model's width limits apply. The functions only read the
// parameters, except pageDataByte02, which can also store the screen kind and so has to run before
// that kind is read.
uint8_t media02(int16_t paperType)
{
    switch (paperType) {
    case 9:
        return 4;
    case 11:
    case 15:
    case 16:
        return 2;
    case 12:
        return 3;
    case 13:
    case 14:
        return 1;
    case 17:
    case 18:
    case 23:
    case 24:
        return 5;
    default:
        return 0;
    }
}

uint8_t source02(int16_t feeder)
{
    switch (feeder) {
    case 1:
        return 0xFF;
    case 3:
        return 0x01;
    case 4:
        return 0x02;
    case 5:
        return 0x03;
    default:
        return 0x00;
    }
}

Offsets offsetsMm(const filter::job::GlobalVPParams& params, long bindX, long bindY)
{
    const bool back = params.isHBisBackSide() != 0;
    const int32_t top = (back ? params.getPDEtopbackTopOffset() : params.getPDEtopOffset()) / 10;
    const int32_t left = (back ? params.getPDEbackLeftOffset() : params.getPDEleftOffset()) / 10;
    const bool sideways = params.isSideTransport() != 0;
    const bool landscape = params.isLandScape() != 0;
    int32_t first = 0, second = 0;
    if (back && params.isHBisReverseTransfer() != 0) {
        // A back side sent bottom band first turns the offsets round.
        if (!sideways) {
            // In all four cases the reversed pair is the exact negation of the forward pair below,
            // so the two sets of branches have to change together. Top 5 and left 3 in portrait
            // with normal transport give (-5, -3) here and (5, 3) there.
            first = landscape ? left : -top;
            second = landscape ? -top : -left;
        } else {
            first = landscape ? -top : -left;
            second = landscape ? -left : top;
        }
    } else if (!sideways) {
        first = landscape ? -left : top;
        second = landscape ? top : left;
    } else {
        first = landscape ? top : left;
        second = landscape ? left : -top;
    }
    // Done before the binding shift is added, because getDuplexBindWidth has already turned its
    // own result for the rotation.
    if (params.isPDErotate180() != 0) {
        first = -first;
        second = -second;
    }
    const auto limited = [](long value) {
        return static_cast<int32_t>(std::clamp<long>(value, -kOffsetLimitMm, kOffsetLimitMm));
    };
    // The limit applies to the sum, so an offset of 25 with a shift of 10 gives 30.
    return {limited(first + bindX), limited(second + bindY)};
}

Offsets offsets02(const filter::job::GlobalVPParams& params, long bindX, long bindY)
{
    const auto [first, second] = offsetsMm(params, bindX, bindY);
    const int16_t drawingMode = params.getPDEdrawingMode();
    const int32_t k = params.getCurrentPrintMode() == 4 ? 1 : 0;
    const double dpi = recordDpi(drawingMode);
    const int32_t base = offsetBase(drawingMode);
    // The extra millimetre of print mode 4 comes after the limit, so 30 can become 31. In mode 3
    // with k 0, 10 mm gives 472 + 200 = 672 dots.
    return {truncSaturated((first + k) * dpi / 25.4) + base, truncSaturated((second + k) * dpi / 25.4) + base};
}

int32_t millimetres(const filter::job::GlobalVPParams& params, int dots, bool superLowCase)
{
    // While AvoidMemoryMode holds drawing mode 2, customDpi would answer 600 and halve a size
    // measured at 300 dpi.
    if (superLowCase && avoidsMemory(params)) {
        return truncSaturated(dots / 300.0 * 25.4);
    }
    const double dpi = customDpi(params.getPDEdrawingMode());
    const double extra = params.isDependRoundupMaxCustomPaperSize() != 0 ? 0.9 : 0.0;
    // With the extra 0.9, 2480 dots at 300 dpi give 210 instead of 209.
    return truncSaturated(dots / dpi * 25.4 + extra);
}

Size02 customSize02(const filter::job::GlobalVPParams& params, int16_t paperCode)
{
    Size02 size;
    if (paperCode == -1) {
        int width = 0, height = 0;
        params.getPaperSizeCalc(&height, &width);  // height first, then width
        size.width = millimetres(params, width, true);
        size.height = millimetres(params, height, true);
    }
    // The model's limits apply to standard papers too.
    const int32_t most = params.getDependCPSWidthMax();
    const int32_t least = params.getDependCPSWidthMin();
    // A limit of 0 means none. Standard papers arrive with width 0, so a minimum of 76 makes them
    // send 76. The height is not limited.
    if (most != 0 && size.width > most) {
        size.width = most;
    }
    if (least != 0 && size.width < least) {
        size.width = least;
    }
    return size;
}

uint8_t pageDataByte02(filter::job::GlobalVPParams& params, bool colourForm, bool colourPage)
{
    if (!colourForm) {
        params.setHBSPkindOfScreen(0);
        return 0;
    }
    if (!colourPage) {
        const int16_t nbit = params.getHBNbitCompress();
        params.setHBSPkindOfScreen(4);
        // An N-bit value of 8 would fall on bit 3, where the transmission mode starts, so it goes
        // out as 0. Transmission mode 1 with 4 bits gives 0x2C.
        return static_cast<uint8_t>(0x20 | (params.getHBtransmissionMode() << 3) | (nbit != 8 ? nbit : 0));
    }
    // The screen kind is left as it was for colour pages.
    return params.getHBSPpageDataMode();
}

int32_t copies02(const filter::job::GlobalVPParams& params)
{
    return params.isPDEstore() != 0 ? 1 : params.getPDEcopies();
}

uint8_t duplexFlags02(const filter::job::GlobalVPParams& params)
{
    if (params.isPDEbothside() == 0) {
        return 0;
    }
    return static_cast<uint8_t>((params.isHBisDummyPage() != 0 ? 1 : 0) | (params.isHBisBackSide() != 0 ? 2 : 0));
}

}  // namespace filter::hostbase

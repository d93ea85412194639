// ST_Utility: bit widths by flag.

#include "st_utility.h"

namespace statlet {

int16_t ST_Utility::stm_getBitCount(int16_t flag)
{
    switch (flag) {
    case kFlagWarning20bit:
        return 24;
    case kFlagWarning40bit:
        return 40;
    case kFlagPrintStatus32bit:
        return 32;
    default:
        return 16;
    }
}

}  // namespace statlet

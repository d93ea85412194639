// Every operation's name, read as reverse Polish notation, spells its code.

#include "render/painters/rop_names.h"
#include "render/painters/rops.h"

namespace render::painters {

namespace {

constexpr bool namesSpellTheirCodes()
{
    for (int code = 0; code < 256; ++code) {
        if (ropCodeOfName(kRopNames[code]) != code) {
            return false;
        }
    }
    return true;
}

static_assert(namesSpellTheirCodes());
static_assert(ropCodeOfName("DPSoon") == 0x01 && ropCodeOfName("DPSoa") == 0xA8 && ropCodeOfName("Dx") == kNotAName);

}  // namespace

}  // namespace render::painters

// TessaHB4's screen entry point: finds the open page and hands over.

#include "screen_entries.h"

#include "render/core/device.h"
#include "render/core/screens.h"

namespace tessahb4::built {

uint16_t VORASetScreen(vora::VORAImage* pattern, uint8_t background, uint64_t job)
{
    if (job == 0) {
        return render::kBadArg;
    }
    render::pageres* page = reinterpret_cast<render::gglobal*>(static_cast<uintptr_t>(job))->page;
    return page == nullptr ? render::kBadArg : render::VORASetScreenPage(pattern, background, page);
}

}  // namespace tessahb4::built

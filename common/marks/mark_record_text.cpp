// Font records and drawing-context set-up taken from a mark record.

#include "mark_record_text.h"

#include <algorithm>
#include <cstring>

#include "common/text_units.h"

namespace kernova::marks {

// Carries a mark's font name and size into a zeroed drawing record and sets a context's
// antialiasing, so measuring and drawing start alike.
PDEDrawFontInfo fontInfoOf(const _TilingSecurityInfo& info)
{
    PDEDrawFontInfo d{};
    const std::string_view name = fieldText(info.fontInfo.fontName, sizeof info.fontInfo.fontName);
    // One byte stays free, so the zero from the initialisation still ends the name.
    std::memcpy(d.fontName, name.data(), std::min(name.size(), sizeof d.fontName - 1));
    d.fontSize_float = info.fontInfo.fontSize;
    return d;
}

void prepareContext(platform::gfx::Context* context)
{
    if (context != nullptr) {
        context->setShouldSmoothFonts(false);
        context->setAllowsAntialiasing(true);
        context->setShouldAntialias(true);
    }
}

}  // namespace kernova::marks

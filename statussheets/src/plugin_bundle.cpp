// The plug-in's own bundle and the PDF pages it draws.

#include "plugin_bundle.h"

#include "sheet_model.h"

namespace statussheets {

std::string bundleIdentifier(int32_t printerID)
{
    return "com.vorna.printer.page.StatusSheet" + std::to_string(printerID);
}

std::optional<platform::bundle::Bundle> ownBundle()
{
    std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::ofAddress(reinterpret_cast<const void*>(&ownBundle));
    if (!bundle || bundle->identifier() != bundleIdentifier(thisSheet().printerID)) {
        return std::nullopt;
    }
    return bundle;
}

}  // namespace statussheets

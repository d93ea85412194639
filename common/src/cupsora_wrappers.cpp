// Calls into the CUPS helpers, loaded from the page-libraries folder for
// each call and unloaded again.

#include <optional>
#include <string>

#include "common/cupsora.h"
#include "platform/bundle/bundle.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"

namespace {

constexpr const char* kCupsoraFramework =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cupsora.framework";

// Loads the framework, binds the function and calls it with the arguments;
// the framework is unloaded when the call returns.
template <class Fn, class... Args>
int32_t callCupsora(const char* name, Args... args)
{
    std::optional<platform::bundle::Bundle> bundle =
        platform::bundle::Bundle::open(platform::core::path(kCupsoraFramework));
    if (!bundle || bundle->load() != 0) {
        return platform::core::kCFBundleLoadErr;
    }
    Fn* function = nullptr;
    if (bundle->function(name, &function) != 0 || function == nullptr) {
        return platform::core::kCfragNoSymbolErr;
    }
    function(args...);
    return 0;
}

}  // namespace

extern "C" int32_t c_CupsoraGetPrinterID(const char* queue, int16_t* printerID)
{
    // The helper's own result is not passed on: a failed lookup shows as -1.
    return callCupsora<int32_t(const char*, int16_t*)>("CupsoraGetPrinterID", queue, printerID);
}

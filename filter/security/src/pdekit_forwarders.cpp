// The Pdekit forwarders: load the framework, bind the forwarder, call it
// with the same arguments and unload.

#include "filter/security/pdekit_forwarders.h"

#include <optional>
#include <string>

#include "common/framework_bundles.h"
#include "platform/core/errors.h"
#include "platform/core/root.h"

namespace {

// The one release whose framework must not be called.
bool refusedRelease()
{
    // The match is exact, so "10.1.5" is not refused, and neither is a system whose version cannot
    // be read.
    const std::optional<std::string> version = platform::core::osVersionString();
    return version && (*version == "10.1" || *version == "10.1.0");
}

// The argument types deduced at the call also form the function pointer's type, so each wrapper's
// parameters must match the framework's function exactly. A failure yields a zero or null Result,
// which callers cannot tell from a real zero.
template <typename Result, typename... Args>
Result forward(const char* name, Args... args)
{
    FrameworkBundle* bundle = nullptr;
    if (LoadFrameworkBundle("Pdekit.framework", &bundle) != platform::core::kNoErr || bundle == nullptr) {
        return Result{};
    }
    Result result{};
    Result (*function)(Args...) = nullptr;
    // The refusal is tested before the name is bound. A refused release still falls through to the
    // unload, since the bundle is already open.
    if (!refusedRelease() && bundle->bundle.function(name, &function) == platform::core::kNoErr &&
        function != nullptr) {
        result = function(args...);
    }
    // The function pointer must not be used after this; the result is already held in a local.
    UnloadFrameworkBundle(bundle);
    return result;
}

}  // namespace

extern "C" {

// A null return means either that the forwarder could not be called or that it returned null
// itself.
void* LoadCGImageCreateWithPNGDataProvider(void* provider, const double* decode, bool shouldInterpolate, int32_t intent)
{
    return forward<void*>("Pdekit_CGImageCreateWithPNGDataProvider", provider, decode, shouldInterpolate, intent);
}

size_t LoadCGBitmapContextGetBitsPerPixel(void* context)
{
    return forward<size_t>("Pdekit_CGBitmapContextGetBitsPerPixel", context);
}

size_t LoadCGBitmapContextGetBitsPerComponent(void* context)
{
    return forward<size_t>("Pdekit_CGBitmapContextGetBitsPerComponent", context);
}

void* LoadCGBitmapContextGetData(void* context)
{
    return forward<void*>("Pdekit_CGBitmapContextGetData", context);
}

size_t LoadCGBitmapContextGetHeight(void* context)
{
    return forward<size_t>("Pdekit_CGBitmapContextGetHeight", context);
}

size_t LoadCGBitmapContextGetWidth(void* context)
{
    return forward<size_t>("Pdekit_CGBitmapContextGetWidth", context);
}
}

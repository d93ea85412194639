// The calls of the CUPS helpers, each loading the framework for itself.

#include "common/cupsora_calls.h"

#include <memory>

#include "common/cio_queries.h"
#include "common/framework_bundles.h"
#include "common/results.h"
#include "platform/core/errors.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"

namespace {

// Wraps calls into the CUPS helpers in a load, bind, call and unload cycle. The exported functions
// give withCupsora a signature, a symbol name and a lambda. Load and bind errors return before the
// lambda runs, so the caller's buffers are untouched in those cases. The lambda then decides
// whether the helper's result is returned or replaced by 0. The lookup by queue name takes another
// road: it creates an address for the queue and asks the I/O framework through GetPrinterInfoCIO.
constexpr const char* kCupsora = "Cupsora.framework";

// Lets a unique_ptr give the bundle back through UnloadFrameworkBundle, the counterpart of the
// load call, on every way out of the scope.
struct Unloader {
    void operator()(FrameworkBundle* bundle) const noexcept { UnloadFrameworkBundle(bundle); }
};

// Loads the helpers, binds the named function and returns what call makes
// of it; the helpers are unloaded again when it returns.
template <class Fn, class Call>
int32_t withCupsora(const char* name, Call&& call)
{
    FrameworkBundle* loaded = nullptr;
    if (const int32_t result = LoadFrameworkBundle(kCupsora, &loaded); result != platform::core::kNoErr) {
        return result;
    }
    // Takes ownership before the symbol is looked up, so the return for a missing function unloads
    // the bundle as well.
    const std::unique_ptr<FrameworkBundle, Unloader> bundle(loaded);
    // Fn is a plain function type such as int32_t(const char*, char*). The symbol is found by its
    // name at run time, so the compiler cannot check that Fn matches the helper's real signature.
    Fn* function = nullptr;
    if (bundle->bundle.function(name, &function) != platform::core::kNoErr) {
        return platform::core::kCfragNoSymbolErr;
    }
    // The bundle is still loaded here and is unloaded once call has returned. The function pointer
    // must not be kept beyond that.
    return call(function);
}

}  // namespace

extern "C" int32_t c_CupsoraGetPrinterID(const char* queue, int16_t* printerID)
{
    // The helper's own result is not passed on: a failed lookup shows as -1.
    return withCupsora<int32_t(const char*, int16_t*)>("CupsoraGetPrinterID", [&](auto* function) {
        function(queue, printerID);
        return platform::core::kNoErr;
    });
}

extern "C" int32_t c_CupsoraSeparateServerAddress(const char* queue, char* queuePart, char* serverPart)
{
    return withCupsora<void(const char*, char*, char*)>("CupsoraSeparateServerAddress", [&](auto* function) {
        function(queue, queuePart, serverPart);
        return platform::core::kNoErr;
    });
}

extern "C" int32_t c_CupsoraGetUri(const char* queue, char* uri)
{
    return withCupsora<int32_t(const char*, char*)>("CupsoraGetUri",
                                                    [&](auto* function) { return function(queue, uri); });
}

extern "C" int32_t c_CupsoraGetInterfaceTypeFromUri(const char* deviceURI, int16_t* interfaceType)
{
    return withCupsora<int32_t(const char*, int16_t*)>(
        "CupsoraGetInterfaceTypeFromUri", [&](auto* function) { return function(deviceURI, interfaceType); });
}

extern "C" int32_t c_CupsoraMakeXIOAddressFromUri(const char* deviceURI, CIOAddress** address)
{
    return withCupsora<int32_t(const char*, CIOAddress**)>(
        "CupsoraMakeXIOAddressFromUri", [&](auto* function) { return function(deviceURI, address); });
}

// The cast keeps the low 16 bits with their sign: a helper result of 65535 comes back as -1, while
// -4960 and -2802 fit and pass unchanged.
extern "C" int32_t c_CupsoraGetStatus(const char* queue, char* stateMessage)
{
    // A framework that does not load is a failure like any other here; the
    // status monitors then ask the printer itself.
    return static_cast<int16_t>(withCupsora<int32_t(const char*, char*)>(
        "CupsoraGetStatus", [&](auto* function) { return function(queue, stateMessage); }));
}

extern "C" int32_t c_CupsoraGetStatusRequest(const char* queue, char* stateMessage)
{
    return withCupsora<int32_t(const char*, char*)>("CupsoraGetStatusRequest",
                                                    [&](auto* function) { return function(queue, stateMessage); });
}

extern "C" int32_t c_CupsoraSeparateAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                            char* third)
{
    return withCupsora<void(const char*, int16_t, char*, char*, char*)>("CupsoraSeparateAddress", [&](auto* function) {
        function(deviceURI, interfaceType, first, second, third);
        return platform::core::kNoErr;
    });
}

extern "C" int32_t c_CupsoraGetModelName(const char* queue, char* modelName)
{
    // A queue without a model name shows as an empty name.
    return withCupsora<int32_t(const char*, char*)>("CupsoraGetModelName", [&](auto* function) {
        function(queue, modelName);
        return platform::core::kNoErr;
    });
}

extern "C" int32_t c_CupsoraGetInterfaceTypeFromQueueName(const char* queue, int16_t* interfaceType)
{
    if (queue == nullptr || interfaceType == nullptr) {
        return platform::core::kParamErr;
    }
    // Held by an owner because the address has to stay valid through the query below; it is given
    // back on return.
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        *interfaceType = 0;
        return kernova::kNotFound;
    }
    uint64_t information = 0;
    // GetPrinterInfoCIO leaves information at 0 when it fails, so the type becomes 0 while the
    // error is still returned. On success the low 16 bits are kept: 0x0002000E gives 0x000E, which
    // is 14.
    const int32_t result = GetPrinterInfoCIO(address.get(), &information, nullptr);
    *interfaceType = static_cast<int16_t>(information & 0xFFFF);
    return result;
}

// The exported calls of the I/O framework.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "device_uri.h"
#include "interfaces.h"
#include "platform/iolink/iolink.h"
#include "platform/printcore/printer.h"

namespace {

using platform::iolink::makeAddress;

// The C entry points create addresses, hand out plug-in instances and tell the type of an address.
// An instance carries only this function, which makes a new interface from a UUID text and ignores
// the instance passed to it. Interfaces therefore do not refer back to the instance, and each is
// released on its own. The plug-in pair of calls forwards to the Iopex pair, so both yield the
// same kind of instance.
void* getInterface(XIOInstance*, const char* uuid)
{
    return uuid != nullptr ? platform::iolink::makeInterface(uuid) : nullptr;
}

// Under CUPS the job's own queue names its device in the environment.
const char* deviceUriFromEnvironment(const char* queueName)
{
    const char* printer = std::getenv("PRINTER");
    const char* deviceUri = std::getenv("DEVICE_URI");
    // Both variables must be present and PRINTER must equal the queue name exactly; otherwise the
    // environment may describe some other queue's device.
    if (printer == nullptr || deviceUri == nullptr || *deviceUri == '\0' || std::strcmp(printer, queueName) != 0) {
        return nullptr;
    }
    return deviceUri;
}

}  // namespace

extern "C" CIOAddress* IolinkCreateCIOAddressFromDeviceURI(const char* deviceURI)
{
    return deviceURI != nullptr ? makeAddress(deviceURI) : nullptr;
}

extern "C" CIOAddress* IolinkCreateCIOAddressFromQName(const char* queueName)
{
    if (queueName == nullptr || *queueName == '\0') {
        return nullptr;
    }
    // The environment comes first, so the running job's queue is resolved without asking the print
    // system.
    if (const char* deviceUri = deviceUriFromEnvironment(queueName)) {
        return makeAddress(deviceUri);
    }
    const std::unique_ptr<platform::printcore::Printer> printer =
        platform::printcore::printCore().createPrinter(queueName);
    const std::optional<std::string> uri = printer ? printer->copyDeviceURI() : std::nullopt;
    return uri ? makeAddress(*uri) : nullptr;
}

extern "C" XIOInstance* IolinkIopexInstanceSetup(const char*, void*, void*)
{
    return std::make_unique<XIOInstance>(XIOInstance{getInterface}).release();
}

extern "C" void IolinkIopexInstanceRelease(XIOInstance* instance)
{
    // The owner deletes the instance on leaving the scope; a null pointer is accepted and does
    // nothing.
    std::unique_ptr<XIOInstance> owned(instance);
}

extern "C" XIOInstance* IolinkPluginInstanceSetup(const char* queueName, void* reserved1, void* reserved2)
{
    return IolinkIopexInstanceSetup(queueName, reserved1, reserved2);
}

extern "C" void IolinkPluginInstanceRelease(XIOInstance* instance)
{
    IolinkIopexInstanceRelease(instance);
}

extern "C" int32_t IolinkExtension(int32_t selector, void* record)
{
    auto* query = static_cast<XIOExtensionRecord*>(record);
    if (selector != kXIOExtensionAddressType || query == nullptr || query->query != kXIOQueryAddressType) {
        return kXIOParamErr;
    }
    const std::optional<platform::iolink::DeviceUri> device = platform::iolink::deviceOfAddress(query->address);
    // Only an address that yields no device at all is refused. One of kind Other still gets an
    // answer, unlike in the information query. On failure the record's answer stays as the caller
    // set it.
    if (!device) {
        return kXIOParamErr;
    }
    query->answer = platform::iolink::ioTypeOf(*device);
    return kXIONoErr;
}

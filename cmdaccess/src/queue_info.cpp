// Queue information from the PPD and the I/O framework.

#include "cmdaccess/queue_info.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "common/cio_queries.h"
#include "common/cupsora_calls.h"
#include "platform/core/errors.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "queue_info_ppd.h"
#include "results.h"

namespace {

using platform::core::kParamErr;
constexpr size_t kRemoteIdBytes = 263;

}  // namespace

// The model number is the PPD's cupsModelNumber. Without a PPD, or with a null printerID, the
// answer is kNotFound and nothing is written. A PPD that lacks the keyword, or whose value has no
// digits, still succeeds with 0, so a caller cannot tell that case from a stated 0.
extern "C" int32_t getPrinterIDFromQueueName(const char* queue, uint32_t* printerID)
{
    const std::optional<std::string> ppd = cmdaccess::queuePPD(queue);
    if (!ppd || printerID == nullptr) {
        return cmdaccess::kNotFound;
    }
    const std::optional<std::string> value = cmdaccess::ppdMainValue(*ppd, "cupsModelNumber");
    *printerID = static_cast<uint32_t>(value ? cmdaccess::ppdNumber(*value).value_or(0) : 0);
    return 0;
}

extern "C" int32_t getInterfaceIOTypeFromQueueName(const char* queue, int32_t* ioType)
{
    if (ioType == nullptr) {
        return kParamErr;
    }
    *ioType = 0;
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        return kParamErr;
    }
    // Starts at 0 so that a query that fills in nothing yields type 0. Only the low 32 bits are
    // the type: 0x0000000200000004 gives 4.
    uint64_t information = 0;
    const int32_t result = GetPrinterInfoCIO(address.get(), &information, nullptr);
    *ioType = static_cast<int32_t>(information & 0xFFFFFFFFu);
    return result;
}

extern "C" int32_t getAddressTypeFromIolink(const char* queue, int32_t* addressType)
{
    if (addressType == nullptr) {
        return kParamErr;
    }
    *addressType = 0;
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        return kParamErr;
    }
    XIOExtensionRecord record{address.get(), kXIOQueryAddressType, 0};
    // The answer is copied out whatever the result, so the caller must look at the returned code
    // before using it; it stays 0 if the extension wrote none.
    const int32_t result = IolinkExtension(kXIOExtensionAddressType, &record);
    *addressType = record.answer;
    return result;
}

// Gives 0 without a PPD, kNotFound when the PPD has no APRemoteQueueID line, 1 when its value
// starts with "VORNA" in exactly that case, and 4 for other values, an empty one included.
extern "C" int32_t isIOTypeForQueueName(const char* queue)
{
    const std::optional<std::string> ppd = cmdaccess::queuePPD(queue);
    if (!ppd) {
        return 0;
    }
    const std::optional<std::string> value = cmdaccess::ppdMainValue(*ppd, "APRemoteQueueID");
    if (!value) {
        return cmdaccess::kNotFound;
    }
    return value->substr(0, kRemoteIdBytes).starts_with("VORNA") ? 1 : 4;
}

extern "C" int32_t SeparateUriAddress(const char* deviceURI, int16_t interfaceType, char* first, char* second,
                                      char* third)
{
    return c_CupsoraSeparateAddress(deviceURI, interfaceType, first, second, third);
}

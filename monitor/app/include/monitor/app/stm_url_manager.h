#pragma once
// The web addresses the monitor opens: the supplies site, the toner
// collection guidance and the address the information service gives for a
// printer. The site hosts are kept scrambled; every address is https.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cf/value.h"

namespace statora {

class STM_URLManager {
public:
    static constexpr size_t kBufferSize = 100;
    // The information service's entry: a request dictionary in, a new
    // string value (the caller's) or null out.
    using InformationService = std::function<platform::cf::Value*(platform::cf::Value* request)>;

    explicit STM_URLManager(InformationService service = {}) : iService(std::move(service)) {}

    // The address of a site key ("OrderOnline", "TonerCollectGuidance",
    // "GoVorna"); none for another key. "GoVorna" takes the service's
    // address when it is https, else the supplies site.
    std::optional<std::string> makeURL(std::string_view key, std::string_view printerName) const;

    // The scrambled host of a key into a zeroed buffer (nothing for other keys).
    static void getURL(char (&buffer)[kBufferSize], std::string_view key);
    // Unscrambles up to the terminating zero or the buffer's end, whichever
    // comes first; the output keeps its terminating zero.
    static void encodeURL(const char (&scrambled)[kBufferSize], char (&out)[kBufferSize]);

    // Asks the service with "CTI" 51, "PRN" the printer's name and "WSI" 1;
    // none without a service or a text answer.
    std::optional<std::string> stm_getInformationServiceURLStrings(std::string_view printerName) const;

private:
    InformationService iService;
};

// One row of the order window: the order-item key and its part number.
struct STM_OrderItem {
    std::string key;
    std::string partNumber;
    friend bool operator==(const STM_OrderItem&, const STM_OrderItem&) = default;
};

// What the order rows depend on.
struct STM_OrderModel {
    bool colourPrinter = false;
    int16_t colourModel = 0;
    bool photoconductor = false;
    bool multiPhotoconductor = false;
    bool statusList = false;  // the model's status list gives the part numbers
};

// The order rows in display order; a part number of "none" drops its row.
// partNumber looks a part-number key up ("none" when it has none).
std::vector<STM_OrderItem> stm_OrderItems(const STM_OrderModel& model,
                                          const std::function<std::string(std::string_view key)>& partNumber);

// Whether an address may be opened: https with a host.
bool stm_IsOpenableAddress(std::string_view address);

}  // namespace statora

// Printer identification: the device ID over a direct connection, the
// model name from the PPD and the model ID from the support-printer lists.

#include "cmdaccess/device_id.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/cio_queries.h"
#include "common/io_handler.h"
#include "common/versions.h"
#include "platform/core/root.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "queue_info_ppd.h"
#include "results.h"

namespace {

using cmdaccess::kNoPPD;
constexpr char kSupportFolder[] = "/Library/Printers/VORNA/ZavadEduzero/Generic/SupportPrinters";
constexpr std::string_view kMakerPrefix = "VORNA ";

// As the deleter of a unique_ptr it runs only on a non-null directory, and it closes the folder on
// each way out of the scan.
struct DirClose {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

// Cuts text that is too long and terminates it in every case: "ABCDE" into 4 bytes becomes "ABC".
// The size must be at least 1, because size - 1 would wrap around at 0.
void copyTerminated(char* destination, size_t size, std::string_view text)
{
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(destination, text.data(), length);
    destination[length] = '\0';
}

// The ID of the model in one support list; nullopt when the list does not
// name it.
std::optional<int32_t> idInList(const platform::cf::Value& list, std::string_view model)
{
    const platform::cf::Value* entries = list.find("Support Printer List");
    const platform::cf::Array* array = entries != nullptr ? entries->asArray() : nullptr;
    if (array == nullptr) {
        return std::nullopt;
    }
    for (const platform::cf::Value& entry : *array) {
        const platform::cf::Value* name = entry.find("Support Printer Name");
        const std::string* text = name != nullptr ? name->asString() : nullptr;
        // The name from the list is cut to the length that getModelNameWithoutVORNA() can deliver.
        // Without this a longer name would not match its own shortened form.
        if (text == nullptr || std::string_view(*text).substr(0, MODEL_NAME_TEXT_BYTES - 1) != model) {
            continue;
        }
        const platform::cf::Value* id = entry.find("Support PrinterID");
        const std::optional<int64_t> number = id != nullptr ? id->asInteger() : std::nullopt;
        // The first entry with the right name decides. If its ID is absent or not an integer the
        // result is 0, which still counts as found and ends the search.
        return static_cast<int32_t>(number.value_or(0));
    }
    return std::nullopt;
}

}  // namespace

// Opens the device behind the queue and asks for its device ID with one control call. The output
// is written only on success and must have room for DEVICE_ID_TEXT_BYTES.
extern "C" int32_t getDeviceIDfromPrinter(const char* queue, char* deviceID)
{
    if (queue == nullptr || deviceID == nullptr) {
        return cmdaccess::kUnusableArgument;
    }
    // Declared before the handler, and therefore released after it, because the handler works with
    // the raw pointers of both.
    const platform::iolink::OwnedAddress address(IolinkCreateCIOAddressFromQName(queue));
    const platform::iolink::OwnedInstance instance(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr));
    if (!address || !instance) {
        return cmdaccess::kNoAddress;
    }
    uint64_t information = 0;
    GetPrinterInfoCIO(address.get(), &information, nullptr);
    CIOHandler handler(address.get(), instance.get());
    if (handler.Open() != 0) {
        return cmdaccess::kDeviceFailed;
    }
    char buffer[DEVICE_ID_TEXT_BYTES] = {};
    XIODeviceIDRecord record{buffer, sizeof buffer};
    const int32_t result = handler.IOCTL(kXIOControlDeviceID, &record);
    // Closed before the result is looked at, so that a failed call also leaves the device closed.
    handler.Close();
    // Fewer than two bytes cannot hold the length prefix, and the subtraction below would wrap
    // around.
    if (result != 0 || record.size < 2) {
        return cmdaccess::kDeviceFailed;
    }
    // The text after the two length bytes, no further than the device says.
    const size_t delivered = std::min<uint64_t>(record.size, sizeof buffer) - 2;
    // The text ends at the first zero byte or at the delivered length, whichever comes first.
    copyTerminated(deviceID, DEVICE_ID_TEXT_BYTES, std::string_view(buffer + 2, strnlen(buffer + 2, delivered)));
    return 0;
}

// Takes the model name from the PPD of the queue. The output is emptied first, so a queue without
// a PPD leaves an empty string; a PPD without a ModelName gives the same but returns 0.
extern "C" int32_t getModelNameWithoutVORNA(const char* queue, char* modelName)
{
    if (modelName == nullptr) {
        return kNoPPD;
    }
    modelName[0] = '\0';
    const std::optional<std::string> ppd = cmdaccess::queuePPD(queue);
    if (!ppd) {
        return kNoPPD;
    }
    const std::string name = cmdaccess::ppdMainValue(*ppd, "ModelName").value_or("");
    // The prefix is searched anywhere in the name, and everything up to its end is dropped: "VORNA
    // X1" becomes "X1". A name without it is copied whole.
    const size_t maker = name.find(kMakerPrefix);
    copyTerminated(modelName, MODEL_NAME_TEXT_BYTES,
                   maker == std::string::npos ? std::string_view(name)
                                              : std::string_view(name).substr(maker + kMakerPrefix.size()));
    return 0;
}

// Looks through the support lists in the folder until one names the model. The return value is 0
// in every case; the outcome is in *printerID, where 0 also stands for not found.
extern "C" int32_t getPrinterIDFromModelName(const char* modelName, int32_t* printerID)
{
    if (printerID == nullptr) {
        return 0;
    }
    *printerID = 0;
    if (modelName == nullptr) {
        return 0;
    }
    const std::string folder = platform::core::path(kSupportFolder);
    const std::unique_ptr<DIR, DirClose> dir(::opendir(folder.c_str()));
    if (!dir) {
        return 0;
    }
    // readdir() promises no order, so when two lists name the same model, the one delivered first
    // decides.
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view file = entry->d_name;
        if (file == "." || file == ".." || file == ".DS_Store") {
            continue;
        }
        const std::optional<platform::cf::Value> list =
            CreateDictionaryFromSupportPrinters(folder.c_str(), entry->d_name);
        // A file that gives no dictionary is passed over, and the search goes on with the next
        // one.
        if (!list) {
            continue;
        }
        if (const std::optional<int32_t> id = idInList(*list, modelName)) {
            *printerID = *id;
            return 0;
        }
    }
    return 0;
}

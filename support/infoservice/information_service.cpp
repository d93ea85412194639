// The information service's address, read from the administrator's settings.

#include "infoservice/information_service.h"

#include <memory>

#include "platform/cf/plist.h"
#include "platform/core/root.h"

namespace {

namespace cf = platform::cf;

// The address is looked up after the request has proved whole, and each check that fails on the
// way ends in NULL.
bool holdsText(const cf::Value& request, std::string_view key)
{
    const cf::Value* value = request.find(key);
    return value != nullptr && value->asString() != nullptr;
}

}  // namespace

extern "C" cf::Value* VORNAInformationService_getGoVornaURL(cf::Value* request)
{
    if (request == nullptr || !holdsText(*request, "CTI") || !holdsText(*request, "PRN") ||
        !holdsText(*request, "WSI")) {
        return nullptr;
    }
    const cf::ReadResult settings = cf::readSettingsPlistFile(platform::core::path(infoservice::kSettingsPath));
    if (!settings.ok()) {
        return nullptr;
    }
    const cf::Value* address = settings.value.find(infoservice::kKeyAddress);
    // An empty address counts as none, so an answer in the caller's hands is not an empty text.
    if (address == nullptr || address->asString() == nullptr || address->asString()->empty()) {
        return nullptr;
    }
    // The address found above lies inside the local settings, so it is copied into a new value.
    return std::make_unique<cf::Value>(*address->asString()).release();
}

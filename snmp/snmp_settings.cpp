// Reading the SNMP site settings from their property list under the root.

#include "snmp/snmp_settings.h"

#include <optional>

#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "snmp/snmp_records.h"

namespace snmp {
namespace {

// A missing key, a value that is not an integer and a number outside low..high (both ends
// included) all come back as nullopt, so the caller need not tell them apart.
std::optional<int64_t> integerIn(const platform::cf::Value& dict, const char* key, int64_t low, int64_t high)
{
    const platform::cf::Value* value = dict.find(key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::optional<int64_t> number = value->asInteger();
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

// Starts from the defaults of Settings and replaces them key by key, so one bad entry costs only
// its own field; an unreadable file leaves them all as they were.
Settings readSettings()
{
    Settings settings;
    const platform::cf::ReadResult file = platform::cf::readSettingsPlistFile(platform::core::path(kSettingsPath));
    if (!file.ok()) {
        return settings;
    }
    const platform::cf::Value& dict = file.value;
    if (auto n = integerIn(dict, kKeyEnterpriseNumber, 1, kArcLimit - 1)) {
        settings.enterpriseNumber = static_cast<uint32_t>(*n);
    }
    // The range is checked on the 64-bit number, so the cast loses nothing: 0xFFFFFFFF is taken,
    // 0x100000000 leaves the default.
    if (auto n = integerIn(dict, kKeyCommandWord, 0, 0xFFFFFFFF)) {
        settings.commandWord = static_cast<uint32_t>(*n);
    }
    settings.agentPort = platform::iolink::agentPortIn(dict);
    // A community must fit the packet's 256-byte zero-terminated field.
    if (const platform::cf::Value* value = dict.find(kKeyWriteCommunity)) {
        const std::string* community = value->asString();
        // With room for the zero, 255 characters is the longest accepted; an inner zero would end
        // the community early.
        if (community != nullptr && !community->empty() && community->size() < 256 &&
            community->find('\0') == std::string::npos) {
            settings.writeCommunity = *community;
        }
    }
    return settings;
}

std::array<uint32_t, 7> privateEnterpriseArc(const Settings& settings)
{
    return {1, 3, 6, 1, 4, 1, settings.enterpriseNumber};
}

}  // namespace snmp

// Plug-in bundles loaded by path and their interfaces.

#include "common/xplugin.h"

#include <cstring>

#include "fixed_paths.h"
#include "platform/core/root.h"

XPlugin::XPlugin(const char* bundlePath, const char* typeUUID)
{
    // After any early return the object stays without an instance, and GetInterface then answers
    // null. Callers learn of a failed load only that way.
    if (bundlePath == nullptr || typeUUID == nullptr || *typeUUID == '\0' || !kernova::isFixedSystemPath(bundlePath)) {
        return;
    }
    plugin_ = platform::bundle::Bundle::open(platform::core::path(bundlePath));
    if (!plugin_) {
        return;
    }
    void* instance = nullptr;
    if (platform::bundle::createPluginInstance(*plugin_, typeUUID, &instance) == 0) {
        instance_.reset(instance);
    }
}

XPlugin::~XPlugin() = default;

void* XPlugin::GetInterface(const char* uuidText)
{
    void* instance = instance_.get();
    // The instance's first word is its function table, and the calls below go through it, so a
    // null table is refused as well.
    if (!plugin_ || instance == nullptr || *static_cast<void**>(instance) == nullptr || uuidText == nullptr) {
        return nullptr;
    }
    const std::optional<PluginUUID> uuid = platform::bundle::pluginUUID(uuidText);
    if (!uuid) {
        return nullptr;
    }
    const PluginUUID unknown = PLUGIN_IUNKNOWN_UUID_INIT;
    // A query for IUnknown gives the instance itself with a new reference, which the release below
    // drops. Other interfaces get that reference beforehand, because their query may not count on
    // the instance.
    if (std::memcmp(uuid->bytes, unknown.bytes, sizeof unknown.bytes) != 0) {
        platform::bundle::addRef(instance);
    }
    void* found = nullptr;
    const PluginResult result = platform::bundle::queryInterface(instance, *uuid, &found);
    // The release runs whether or not the query succeeded, which undoes the addRef after a
    // failure.
    platform::bundle::release(instance);
    return result == PLUGIN_S_OK ? found : nullptr;
}

// The six host steps of a status sheet.

#include "statussheets/sheet_host.h"

#include <cstdio>
#include <mutex>
#include <optional>

#include "platform/bundle/bundle.h"
#include "platform/core/root.h"
#include "statussheets/status_sheet_plugin.h"

namespace statussheets {

std::string statusSheetPluginPath(int32_t printerID)
{
    char name[64];
    std::snprintf(name, sizeof name, SS_PLUGIN_NAME_FORMAT, static_cast<int>(printerID));
    return platform::core::path(std::string(SS_PLUGIN_FOLDER) + name);
}

int32_t printStatusSheet(const _LaunchParam3& params, const _ZRKStatus* status)
{
    // One sheet at a time in the process: the plug-ins keep their job in
    // process-wide state.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);

    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(statusSheetPluginPath(params.ID));
    if (!bundle) {
        return kStatusSheetNoPlugin;
    }
    void* made = nullptr;
    if (platform::bundle::createPluginInstance(*bundle, SS_PLUGIN_TYPE_TEXT, &made) != 0) {
        return kStatusSheetNoPlugin;
    }
    // Released before the bundle goes.
    const platform::bundle::PluginRef instance(made);
    void* found = nullptr;
    if (platform::bundle::queryInterface(instance.get(), SS_INTERFACE_INIT, &found) != PLUGIN_S_OK ||
        found == nullptr) {
        return kStatusSheetNoPlugin;
    }
    const auto* sheet = *static_cast<const SSPlugInInterface* const*>(found);
    return sheet->PrintStatusSheet(&params, status);
}

}  // namespace statussheets

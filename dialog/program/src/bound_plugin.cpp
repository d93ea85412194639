// Loading the print dialog's plug-in bundle and binding its entry.

#include "dialog/program/bound_plugin.h"

#include <optional>
#include <utility>

namespace dialog::program {

// Brings the plug-in up in steps: open the bundle, create an instance, query the program's
// interface, then start the entry through it. Each step that fails fills error with its own
// message and returns null, and what was made so far goes with the local objects. A loaded plug-in
// then serves openPanel, which asks the entry for a panel over a host and refuses one that lacks
// option keys or a view.
std::unique_ptr<BoundPlugIn> BoundPlugIn::load(std::string_view path, platform::ui::ViewFactory& views,
                                               platform::ui::MainLoop& loop, std::string& error)
{
    const std::string where(path);
    std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(path);
    if (!bundle) {
        error = "The print dialog's plug-in \"" + where + "\" cannot be opened.";
        return nullptr;
    }
    std::unique_ptr<BoundPlugIn> bound(new BoundPlugIn(std::move(*bundle)));
    void* instance = nullptr;
    if (platform::bundle::createPluginInstance(bound->bundle_, shell::kQuorbelPlugInType, &instance) != 0) {
        error = "The print dialog's plug-in \"" + where + "\" cannot be loaded.";
        return nullptr;
    }
    // Owned from here on, so the failure returns below give the instance up together with bound.
    bound->instance_.reset(instance);
    void* found = nullptr;
    if (platform::bundle::queryInterface(instance, QUORBEL_PLUGIN_INTERFACE_UUID_INIT, &found) != PLUGIN_S_OK) {
        error = "The print dialog's plug-in \"" + where + "\" is not the one this program needs.";
        return nullptr;
    }
    // Holds the queried reference until the function ends; found must stay valid through
    // initWithBundle.
    const platform::bundle::PluginRef held(found);
    // The interface pointer leads to a pointer to the function table, hence the double
    // indirection, and is itself the call's first argument.
    auto** table = static_cast<QuorbelPlugInInterface**>(found);
    bound->entry_ = (*table)->initWithBundle(found, where.c_str(), &views, &loop);
    if (bound->entry_ == nullptr) {
        error = "The print dialog's plug-in \"" + where + "\" cannot be started.";
        return nullptr;
    }
    return bound;
}

shell::PanelProtocol* BoundPlugIn::openPanel(std::shared_ptr<QueueHost> host, std::string& error)
{
    const model::HostPrinter* printer = host->printer();
    // Copied before the host is moved into the call below, since the error message still needs it.
    const std::string queue = printer != nullptr ? printer->queueID : std::string();
    shell::PanelProtocol* panel = entry_->PDEPanelsForType(shell::kQuorbelPlugInType, std::move(host));
    if (panel == nullptr || !panel->supportedPPDOptionKeys() || panel->panelView() == nullptr) {
        error = "The queue \"" + queue + "\" is not a printer of this driver, or its model's data is not installed.";
        return nullptr;
    }
    return panel;
}

}  // namespace dialog::program

#pragma once
// The print dialog's plug-in bundle, loaded by path and bound through its
// factory: its entry over the program's views and main loop.

#include <memory>
#include <string>
#include <string_view>

#include "dialog/program/queue_host.h"
#include "dialog/shell/panel_protocol.h"
#include "platform/bundle/bundle.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace dialog::program {

class BoundPlugIn {
public:
    // The bundle at the path (a Quorbel.plugin folder) with its entry over
    // the views and the UI thread's main loop, which must outlive it. Null
    // with a message naming the path in error when the bundle cannot be
    // opened or loaded, makes no instance of the plug-in type, or hands out
    // no entry.
    static std::unique_ptr<BoundPlugIn> load(std::string_view path, platform::ui::ViewFactory& views,
                                             platform::ui::MainLoop& loop, std::string& error);
    // The entry and its panel end with the instance, before the bundle.
    ~BoundPlugIn() = default;
    BoundPlugIn(const BoundPlugIn&) = delete;
    BoundPlugIn& operator=(const BoundPlugIn&) = delete;

    shell::PanelPlugIn& entry() { return *entry_; }
    const platform::bundle::Bundle& bundle() const { return bundle_; }

    // The panel over the host's queue, through first contact and its view:
    // ready to show. Null with a message naming the queue in error when the
    // queue is not one of our printers or lacks its model's data (the
    // panel cannot be made or set up); the previous panel is gone then.
    shell::PanelProtocol* openPanel(std::shared_ptr<QueueHost> host, std::string& error);

private:
    explicit BoundPlugIn(platform::bundle::Bundle bundle) : bundle_(std::move(bundle)) {}

    platform::bundle::Bundle bundle_;
    platform::bundle::PluginRef instance_;  // after the bundle: released first
    shell::PanelPlugIn* entry_ = nullptr;   // the instance's
};

}  // namespace dialog::program

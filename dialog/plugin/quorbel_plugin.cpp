// The plug-in bundle's instance: a COM-style object of the plug-in type
// whose interface makes the entry (QuorbelPlugIn) over the host's views.

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "dialog/markpanes/mark_pane_registry.h"
#include "dialog/preview/preview_container.h"
#include "dialog/security/container_mark_views.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/panel_protocol.h"
#include "dialog/shell/quorbel.h"
#include "filter/jobrun/sheet_page_drawer.h"
#include "platform/bundle/bundle.h"
#include "quorbel_export.h"

namespace {

using dialog::shell::QuorbelPlugIn;

// Makes the plug-in object that a host binds through the bundle's factory function. The factory
// checks the type UUID and hands out an instance with one reference, which the host then uses
// through the function table pointed to by the object's first member. The table's functions turn
// self back into the instance. Its initWithBundle builds the QuorbelPlugIn, which the instance
// keeps and the host only borrows.
bool sameUUID(const PluginUUID& a, const PluginUUID& b)
{
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

class QuorbelInstance {
public:
    static QuorbelInstance* of(void* self) { return static_cast<QuorbelInstance*>(self); }

    PluginResult queryInterface(PluginUUID iid, void** out)
    {
        const PluginUUID unknown = PLUGIN_IUNKNOWN_UUID_INIT;
        const PluginUUID quorbel = QUORBEL_PLUGIN_INTERFACE_UUID_INIT;
        if (!sameUUID(iid, unknown) && !sameUUID(iid, quorbel)) {
            *out = nullptr;
            return PLUGIN_E_NOINTERFACE;
        }
        // The reference belongs to the caller, who gives it back through release.
        addRef();
        *out = this;
        return PLUGIN_S_OK;
    }

    uint32_t addRef() { return ++references_; }

    // Static because the last call destroys the object: the new count is copied to a local first,
    // and nothing touches the instance after the block that deletes it.
    static uint32_t release(void* self)
    {
        const uint32_t left = --of(self)->references_;
        if (left == 0) {
            std::unique_ptr<QuorbelInstance> owned(of(self));
        }
        return left;
    }

    dialog::shell::PanelPlugIn* initWithBundle(const char* bundlePath, platform::ui::ViewFactory* views,
                                               platform::ui::MainLoop* loop)
    {
        // The earlier entry goes before the arguments are checked, so even a refused call
        // invalidates the pointer returned by the previous one.
        plugIn_.reset();
        if (bundlePath == nullptr || views == nullptr || loop == nullptr) {
            return nullptr;
        }
        std::optional<platform::bundle::Bundle> bundle = platform::bundle::Bundle::open(bundlePath);
        if (!bundle) {
            return nullptr;
        }
        platform::ui::ViewFactory& factory = *views;
        // The animated page preview with the mark views of the printer's
        // generation beneath it.
        plugIn_ = std::make_unique<QuorbelPlugIn>(
            std::make_shared<const platform::bundle::Bundle>(std::move(*bundle)), factory,
            dialog::markpanes::markTabViews(
                factory, dialog::preview::animatedPreviews(*loop, dialog::security::containerMarkViews())),
            dialog::security::markModels());
        return plugIn_.get();
    }

    static const QuorbelPlugInInterface kTable;

private:
    const QuorbelPlugInInterface* table_ = &kTable;  // first: callers reach the table through it
    // Starts at one for the reference that the factory hands out.
    std::atomic<uint32_t> references_{1};
    std::unique_ptr<QuorbelPlugIn> plugIn_;
};

// Standard layout makes the object's address that of its first member, so a host can read the
// instance pointer as a pointer to the table pointer. A virtual function would break that, and
// stops the build here.
static_assert(std::is_standard_layout_v<QuorbelInstance>);

const QuorbelPlugInInterface QuorbelInstance::kTable = {
    nullptr,
    [](void* self, PluginUUID iid, void** out) { return QuorbelInstance::of(self)->queryInterface(iid, out); },
    [](void* self) { return QuorbelInstance::of(self)->addRef(); },
    &QuorbelInstance::release,
    [](void* self, const char* bundlePath, platform::ui::ViewFactory* views, platform::ui::MainLoop* loop) {
        return QuorbelInstance::of(self)->initWithBundle(bundlePath, views, loop);
    },
};

}  // namespace

// The factory that the bundle's Info.plist names for the plug-in type.
extern "C" QUORBEL_PLUGIN_EXPORT void* QuorbelPlugInFactory(void*, const PluginUUID* typeID)
{
    const std::optional<PluginUUID> type = platform::bundle::pluginUUID(dialog::shell::kQuorbelPlugInType);
    if (typeID == nullptr || !type || !sameUUID(*typeID, *type)) {
        return nullptr;
    }
    // PDF pictures of marks and pages are drawn by the suite's own
    // interpreter into this bundle's drawing layer.
    static std::once_flag registered;
    // Runs on the first request for the right type and only once, however many instances are made
    // or threads call in.
    std::call_once(registered, [] { filter::jobrun::registerSheetPageDrawer(); });
    // This release is the unique_ptr's: it gives up ownership without deleting, and the caller
    // ends the object's life through the table's release.
    return std::make_unique<QuorbelInstance>().release();
}

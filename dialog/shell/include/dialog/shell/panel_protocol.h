#pragma once
// What a print-dialog host binds from the plug-in bundle Quorbel.plugin.
//
// The host loads the bundle by path and makes an instance of the plug-in
// type kQuorbelPlugInType (platform::bundle::createPluginInstance, which
// calls the factory "QuorbelPlugInFactory" that the bundle's Info.plist
// registers). The instance answers IUnknown and the interface
// QUORBEL_PLUGIN_INTERFACE_UUID_INIT with the same table; its slot 4
// (initWithBundle) hands out the plug-in's entry over the host's views and
// main loop.
// Everything behind the entry lives in the bundle and is reached through
// the virtual functions below: release the instance (which ends the entry
// and its panel) before the bundle unloads.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/print_host.h"
#include "platform/bundle/plugin_abi.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace dialog::shell {

// The plug-in's type identifier and the panel's kind.
inline constexpr std::string_view kQuorbelPlugInType = "BDB091F4-E57F-11D3-B5CC-0050E4603277";
inline constexpr std::string_view kQuorbelPanelKind = "com.vorna.printer.page.Quorbel";

// The print dialog's panel protocol.
class PanelProtocol {
public:
    // Null after a lazy failure; the panel is then of no further use.
    virtual platform::ui::View* panelView() = 0;
    virtual const std::string& panelName() = 0;
    virtual std::string_view panelKind() const = 0;
    virtual void panelViewDidResize() = 0;
    // The host's window that shows the panel's view, or null once it no
    // longer does; the panel's window-modal sheets attach to it. The window
    // must outlive its place here.
    virtual void setHostWindow(platform::ui::Window* window) = 0;
    // The PPD option keys the panel handles; null after a lazy failure.
    virtual std::optional<std::vector<std::string>> supportedPPDOptionKeys() = 0;
    virtual void willShow() = 0;
    virtual bool shouldHide() = 0;
    virtual bool saveValuesAndReturnError() = 0;
    virtual bool restoreValuesAndReturnError() = 0;
    // Title -> text of the summary rows, or none.
    virtual std::optional<std::map<std::string, std::string>> summaryInfo() = 0;
    virtual void PPDOptionKeyValueDidChange(std::string_view keyword, std::string_view choice) = 0;
    // The host's print-information change ("NSPrintInfoDidChange"); the
    // host delivers it only while the panel listens.
    virtual void printInfoDidChange() = 0;
    virtual bool isListeningForDestination() const = 0;
    // The user pressed Print: whether to print.
    virtual bool shouldPrint() = 0;
    // False when an accepted print cannot go out after all (its mark files
    // could not be written; the panel said why): the host submits nothing
    // and the settings stay.
    virtual bool printWindowWillClose(bool cancelled) = 0;
    // The user pressed Help: the panel opens its own page; false (the host
    // shows no help of its own).
    virtual bool shouldShowHelp() = 0;

protected:
    ~PanelProtocol() = default;  // the plug-in owns its panels
};

// The plug-in's principal object.
class PanelPlugIn {
public:
    // The panel for the type, made anew (the previous one ends); null for
    // another type or when it cannot be made. The plug-in owns the panel.
    virtual PanelProtocol* PDEPanelsForType(std::string_view type, std::shared_ptr<model::PrintHost> hostInfo) = 0;

protected:
    ~PanelPlugIn() = default;  // the instance owns it
};

}  // namespace dialog::shell

// The interface of an instance of the plug-in type.
#define QUORBEL_PLUGIN_INTERFACE_UUID_INIT                                                                             \
    {                                                                                                                  \
        {                                                                                                              \
            0x23, 0xC9, 0xBF, 0xAE, 0x89, 0x5D, 0x48, 0x72, 0xAF, 0xBE, 0xFA, 0xD1, 0x43, 0x01, 0xA6, 0x20             \
        }                                                                                                              \
    }

extern "C" {

struct QuorbelPlugInInterface {
    PLUGIN_IUNKNOWN_SLOTS;
    // The plug-in's entry over its bundle (the folder Quorbel.plugin), the
    // host's view factory and the main loop of its UI thread (the page
    // preview's timers and repaints run on it), both of which must outlive
    // the instance; null when the bundle cannot be opened or either is
    // missing. A second call ends the first entry.
    dialog::shell::PanelPlugIn* (*initWithBundle)(void* self, const char* bundlePath, platform::ui::ViewFactory* views,
                                                  platform::ui::MainLoop* loop);
};
}

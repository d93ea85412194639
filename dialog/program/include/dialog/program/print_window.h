#pragma once
// The print-settings program's window: a chooser of the driver's queues,
// Copies & Pages, the dialog's panel, its summary, Help, Cancel and Print.
// Toolkit-free: its views come from the factory.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/program/bound_plugin.h"
#include "dialog/program/command_line.h"
#include "dialog/program/preset_store.h"
#include "dialog/program/printer_id_store.h"
#include "dialog/program/queue_host.h"
#include "platform/locale/localized_strings.h"
#include "platform/printcore/printer.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"
#include "platform/ui/worker.h"

namespace dialog::program {

// The queues of the print core that this driver serves (their printer
// description names a model), in the print core's order.
std::vector<std::string> driverQueues(platform::printcore::PrintCore& core);

class PrintWindow final : platform::ui::Window::Listener,
                          platform::ui::Button::Listener,
                          platform::ui::Popup::Listener,
                          platform::ui::CheckBox::Listener,
                          platform::ui::RadioGroup::Listener,
                          platform::ui::TextField::Listener {
public:
    // The window over the command line's queue (else the default queue when
    // it is ours, else the first of ours) with the command line's options
    // marked, not yet shown. Null with a message in error when no queue of
    // the driver exists or the queue asked for is not one of ours. With a
    // store, each queue starts from the printer ID kept for it, and Print
    // keeps the one it prints with. With a preset store, the Presets popup
    // lists the user's presets, puts one back when chosen and keeps the
    // current settings under a typed name. Print and Save as Defaults reach the
    // print core on a worker of the loop, behind a progress sheet when they
    // take long; the print core must outlive the window.
    static std::unique_ptr<PrintWindow> open(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop,
                                             platform::printcore::PrintCore& core, BoundPlugIn& plugIn,
                                             CommandLine command, std::string& error,
                                             std::optional<PrinterIDStore> ids = std::nullopt,
                                             std::optional<PresetStore> presets = std::nullopt);
    ~PrintWindow() override;
    PrintWindow(const PrintWindow&) = delete;
    PrintWindow& operator=(const PrintWindow&) = delete;

    platform::ui::Window& window() { return *window_; }
    // Shows the window inside the screen's area for windows: a window taller
    // or wider than the area is made to fit, its panes scrolling.
    void show();
    const std::string& queue() const { return queue_; }
    // The program's exit status once the window is done (Print went out: 0,
    // Cancel: 0, a job the scheduler refused: 1); none while it is open.
    std::optional<int> result() const { return result_; }
    // Whether Print or Save as Defaults still waits for the print core.
    bool isBusy() const { return worker_.isBusy(); }
    // Runs with the exit status when the window is done.
    void setDoneHandler(std::function<void(int)> done) { done_ = std::move(done); }

    // The job's options as Print would send them: the panel's, then the
    // window's own.
    std::vector<platform::printcore::JobOption> jobOptions() const;

private:
    // The print settings' layout from the pages-per-sheet popup.
    void setLayout();
    // The window's own texts, from the plug-in's strings table in the
    // user's language.
    std::string text(std::string_view key) const;
    PrintWindow(platform::ui::ViewFactory& views, platform::ui::MainLoop& loop, platform::printcore::PrintCore& core,
                BoundPlugIn& plugIn, CommandLine command);
    bool choose(const std::string& queue, std::string& error);
    bool switchQueue(const std::string& queue, std::string& error);
    void markStartingOptions();
    void build(const std::vector<std::string>& queues);
    void fillPapers();
    void refreshSummary();
    void print();
    void saveAsDefaults();
    void restoreDefaults();
    // Marks the options: the window's own in its fields, the others in the
    // printer description (the scheduler's own attributes stay out).
    void applyOptions(const std::vector<platform::printcore::JobOption>& options);
    void fillPresets(const std::string& selected);
    void choosePreset();
    void savePreset();
    void deletePreset();
    void finish(int status);
    void alert(const std::string& title, const std::string& message);

    void windowShouldClose(platform::ui::Window& sender) override;
    void buttonPressed(platform::ui::Button& sender, platform::ui::Modifiers modifiers) override;
    void popupChose(platform::ui::Popup& sender) override;
    void checkBoxToggled(platform::ui::CheckBox& sender) override;
    void radioChose(platform::ui::RadioGroup& sender) override;
    void textCommitted(platform::ui::TextField& sender) override;

    platform::ui::ViewFactory& views_;
    platform::printcore::PrintCore& core_;
    BoundPlugIn& plugIn_;
    platform::locale::LocalizedStrings strings_;
    CommandLine command_;
    std::string queue_;
    std::shared_ptr<QueueHost> host_;
    shell::PanelProtocol* panel_ = nullptr;  // the plug-in's
    std::optional<int> result_;
    std::function<void(int)> done_;
    std::optional<PrinterIDStore> idStore_;
    std::optional<PresetStore> presets_;

    std::unique_ptr<platform::ui::Window> window_;
    std::unique_ptr<platform::ui::Popup> printer_;
    std::unique_ptr<platform::ui::Label> presetsLabel_;
    std::unique_ptr<platform::ui::Popup> presetsPopup_;
    std::unique_ptr<platform::ui::TextField> presetName_;
    std::unique_ptr<platform::ui::Button> savePreset_;
    std::unique_ptr<platform::ui::Button> deletePreset_;
    std::unique_ptr<platform::ui::Box> copiesAndPages_;
    std::unique_ptr<platform::ui::TextField> copies_;
    std::unique_ptr<platform::ui::CheckBox> collated_;
    std::unique_ptr<platform::ui::RadioGroup> pages_;
    std::unique_ptr<platform::ui::TextField> from_;
    std::unique_ptr<platform::ui::TextField> to_;
    std::unique_ptr<platform::ui::Popup> orientation_;
    std::unique_ptr<platform::ui::Popup> pagesPerSheet_;
    std::unique_ptr<platform::ui::Popup> paper_;
    std::unique_ptr<platform::ui::TextField> scaling_;
    std::unique_ptr<platform::ui::Box> panelArea_;
    std::unique_ptr<platform::ui::Label> summary_;
    std::unique_ptr<platform::ui::Button> saveDefaults_;
    std::unique_ptr<platform::ui::Button> help_;
    std::unique_ptr<platform::ui::Button> cancel_;
    std::unique_ptr<platform::ui::Button> printButton_;
    std::unique_ptr<platform::ui::Label> labels_[7];
    std::unique_ptr<platform::ui::Alert> alert_;
    // Last: a task still running when the window goes is cancelled first.
    platform::ui::Worker worker_;
};

}  // namespace dialog::program

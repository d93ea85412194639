#pragma once
// PanelixLiteDialog: the presenter of the lite panel's one window, for
// printers without the full remote panel: a printer popup (or the name of
// a queue a launch event handed over), the status-sheet button with its
// spinner, and close, which quits. The sheet takes the remote panel's route
// without the choice sheet.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cmdaccess/launch_pref.h"
#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/status_sheet_controller.h"
#include "platform/events/events.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/main_loop.h"
#include "platform/ui/view_factory.h"

namespace panel {

namespace ui = platform::ui;

// updateUI's answer when no printer is chosen or its model cannot be read.
inline constexpr int32_t kNoLitePrinter = -1;

// A queue of the printing system, filled by getQueueNameToLaunchPrefInfo
// with its queue and display names put in.
struct LiteQueue {
    _LaunchPrefInfo record{};
    bool isDefault = false;  // the printing system's current printer
};

struct LiteServices {
    std::function<std::vector<LiteQueue>()> queues;
    std::function<bool(int32_t printerID, _TabrixEnvironment& env)> model;
    std::function<bool(int32_t printerID, _TabrixEnvironmentNext& next)> modelNext;
    uint32_t osVersion = 0;
    SheetServices sheets;
};
LiteServices systemLiteServices();

class PanelixLiteDialog : private ui::Window::Listener, private ui::Button::Listener, private ui::Popup::Listener {
public:
    // quit ends the application (the window closed).
    PanelixLiteDialog(ui::ViewFactory& views, ui::MainLoop& loop, const platform::locale::LocalizedStrings& strings,
                      LiteServices services, std::function<void()> quit);
    ~PanelixLiteDialog() override;

    // Lists the printers, fills the popup and shows the window.
    void awakeFromNib();
    // Shows the window for the chosen printer; nothing when its model
    // cannot be read.
    void showDialog();
    // A launch event: taken only as a 792-byte 'fmsc' record of type
    // 'appa'; true when taken.
    bool myEventHandler(const platform::events::Event& event);
    // Chooses the listed queue of that name and shows its name instead of
    // the popup; a queue not listed keeps the previous choice and the popup.
    void setDefaultPrinter(const std::string& queue, int32_t printerID);

    int selectedIndex() const { return iSelectPrinterIndex; }

private:
    std::string text(std::string_view key) const { return strings_.lookup(key); }
    void setupPSUList();
    void setPrinterPopupBtn();
    int32_t updateUI();
    void aStatusSheet();

    void windowShouldClose(ui::Window& sender) override;
    void buttonPressed(ui::Button& sender, ui::Modifiers modifiers) override;
    void popupChose(ui::Popup& sender) override;

    ui::ViewFactory& views_;
    const platform::locale::LocalizedStrings& strings_;
    LiteServices services_;
    std::function<void()> quit_;

    std::vector<_LaunchPrefInfo> iPrinterList;
    int iSelectPrinterIndex = -1;
    bool iPrintQueueLaunch = false;
    _TabrixEnvironment env_{};
    _TabrixEnvironmentNext next_{};

    std::unique_ptr<ui::Window> iWindow;
    std::unique_ptr<ui::Label> iPrinterTitle, iPrinterNameTextField;
    std::unique_ptr<ui::Popup> iPrinterPopupBtn;
    std::unique_ptr<ui::Button> iStatusSheet, iStatusEnd;
    std::unique_ptr<ui::ProgressIndicator> iProgressSpin;
    // What became of the last status sheet.
    std::unique_ptr<ui::Label> iSheetState;
    std::unique_ptr<StatusSheetController> iStatsSheet;
};

}  // namespace panel

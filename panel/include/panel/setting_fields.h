#pragma once
// What both settings windows (the older window and the newer window's
// page-language page) do alike: make the interface popups, lay out the
// buffer rows, and carry the popups and on/off matrices that both keep
// under the same support flags between the plist and the views. How a
// value sits in a popup differs: the older window keeps list positions,
// the newer page the values themselves; each passes its own way in.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "modeltables/capability_record.h"
#include "modeltables/extended_record.h"
#include "panel/rcp_plist.h"
#include "platform/locale/localized_strings.h"
#include "platform/ui/layout.h"
#include "platform/ui/view_factory.h"

namespace panel {

namespace ui = platform::ui;

// A popup bound to a plist setting, shown and taken when supported.
struct PopupField {
    ui::Popup* popup;
    bool supported;
    int16_t (RCP_Plist::*value)() const;
    void (RCP_Plist::*set)(int16_t);
};

// An on/off matrix (first cell on) bound to a plist setting: shown on when
// supported and 1, taken back when supported.
struct MatrixField {
    ui::RadioGroup* group;
    bool supported;
    int16_t (RCP_Plist::*value)() const;
    void (RCP_Plist::*set)(uint8_t);
};

// Shows a stored value in a popup; reads the chosen one back (nullopt
// leaves the setting as it was).
using ShowInPopup = std::function<void(ui::Popup&, int16_t)>;
using ChosenInPopup = std::function<std::optional<int16_t>(const ui::Popup&)>;

void showFields(std::span<const PopupField> fields, const RCP_Plist& settings, const ShowInPopup& show);
void takeFields(std::span<const PopupField> fields, RCP_Plist& settings, const ChosenInPopup& chosen);
void showMatrices(std::span<const MatrixField> fields, const RCP_Plist& settings);
void takeMatrices(std::span<const MatrixField> fields, RCP_Plist& settings);

// The interface popups both windows make, in this order, and the USB
// speed's title.
struct InterfacePopups {
    std::unique_ptr<ui::Popup>& timeOut;
    std::unique_ptr<ui::Popup>& parallelBuffer;
    std::unique_ptr<ui::Popup>& usbBuffer;
    std::unique_ptr<ui::Popup>& ifcardBuffer;
    std::unique_ptr<ui::Popup>& paperSourcePriority;
    std::unique_ptr<ui::Popup>& usbSpeed;
    std::unique_ptr<ui::Label>& usbSpeedText;
};
void makeInterfacePopups(ui::ViewFactory& views, ui::Popup::Listener& listener,
                         const platform::locale::LocalizedStrings& strings, const InterfacePopups& popups);

// The three buffer rows of a window's grid: each title and its popup.
std::vector<ui::LayoutItem> bufferRows(const std::function<ui::Label&(const char*)>& label,
                                       const InterfacePopups& popups);

// The popups both windows keep alike: the MP tray's size and type, the
// timeout, the three buffers, the USB speed and, where it is a popup, the
// paper-source priority.
std::vector<PopupField> sharedPopupFields(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                                          ui::Popup& traySize, ui::Popup& trayType, const InterfacePopups& popups,
                                          bool priorityPopup);
// The on/off settings both windows keep alike: toner-out error, auto
// continue, avoid-page-error (under auto continue) and dot correction.
std::vector<MatrixField> sharedMatrixFields(const _TabrixEnvironment& env, ui::RadioGroup& tonerOutError,
                                            ui::RadioGroup& autoContinue, ui::RadioGroup& avoidPageError,
                                            ui::RadioGroup& dotCorrection);

}  // namespace panel

// The maintenance window's presenter.

#include "panel/meintenance_controller.h"

#include <cmath>

#include "common/launch_event.h"
#include "platform/base/utf8_text.h"

namespace panel {

namespace {

constexpr const char* kWindowName = "Meintenance";
// The sliders count steps of kOffsetStep.
constexpr int kSliderSteps = static_cast<int>(kOffsetLimit / kOffsetStep + 0.5);

// The title is what the user reads, while represented keeps the raw value. With a prefix, "2" is
// looked up as "PaperTypeAdjustment_2" but still selected and parsed as "2", whatever the
// language. A null prefix shows the value itself.
std::vector<ui::MenuItem> itemsOf(const std::vector<std::string>& values, const char* titleKeyPrefix,
                                  const platform::locale::LocalizedStrings& strings)
{
    std::vector<ui::MenuItem> items;
    for (const std::string& value : values) {
        ui::MenuItem item;
        item.title = titleKeyPrefix != nullptr ? strings.lookup(titleKeyPrefix + value) : value;
        item.represented = value;
        items.push_back(std::move(item));
    }
    return items;
}

// Text that does not start with a number, including empty text, gives 0.
int32_t parsedInt(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

// No views are made here; they wait for the first showMeintenanceWindow. The closed callback is
// kept in iCenter2 and called by CloseMeintenanceWindow.
MeintenanceController::MeintenanceController(ui::ViewFactory& views, ui::MainLoop& loop,
                                             const platform::locale::LocalizedStrings& strings, LinkMaker link,
                                             MonoSheetPrinter monoSheet, std::function<void(std::string_view)> closed)
    : views_(views), strings_(strings), link_(std::move(link)), monoSheet_(std::move(monoSheet)),
      iCenter2(std::move(closed)), worker_(loop, views, "MeintenanceBusy")
{}

MeintenanceController::~MeintenanceController() = default;

// Runs once, on the first show. It makes the controls and their fixed texts only; whatever depends
// on the printer is left to setMeintenanceItem, because the same views serve later printers too.
void MeintenanceController::buildViews()
{
    window_ = views_.window(kWindowName, ui::WindowKind::Normal, *this);
    window_->setTitle(text("TITLE_Meintenance"));
    const auto label = [this](const char* name, const char* key) {
        std::unique_ptr<ui::Label> made = views_.label(name);
        made->setText(text(key));
        return made;
    };
    const auto button = [this](const char* name, const char* key) {
        std::unique_ptr<ui::Button> made = views_.button(name, *this);
        made->setTitle(text(key));
        return made;
    };
    // Positions are whole steps on either side of 0, so a slider cannot rest between two grid
    // values. Code that needs the offset multiplies the position by kOffsetStep.
    const auto slider = [this](const char* name) {
        std::unique_ptr<ui::Slider> made = views_.slider(name, *this);
        made->setRange(-kSliderSteps, kSliderSteps);
        made->setTicks(kSliderSteps / 5, false);
        return made;
    };
    const auto field = [this](const char* name) {
        std::unique_ptr<ui::TextField> made = views_.textField(name, *this);
        // Read-only, because the text merely mirrors the slider. Typed input would have no way
        // back into values(), which reads the sliders.
        made->setEditable(false);
        return made;
    };
    iHumidityBox = label("iHumidityBox", "TITLE_Humidity");
    iHumidityPopup = views_.popup("iHumidityPopup", *this);
    iHumidityExe = button("iHumidityExe", "execute");
    iHideStandbyBox = label("iHideStandbyBox", "TITLE_Standby");
    iHideStandbyPopup = views_.popup("iHideStandbyPopup", *this);
    iHideStandbyExe = button("iHideStandbyExe", "execute");
    iFrontTopText = label("iFrontTopText", "TITLE_TopOffset");
    iFrontLeftText = label("iFrontLeftText", "TITLE_LeftOffset");
    iFrontTopSlider = slider("iFrontTopSlider");
    iFrontLeftSlider = slider("iFrontLeftSlider");
    iFrontTopOffset = field("iFrontTopOffset");
    iFrontLeftOffset = field("iFrontLeftOffset");
    iBackTopText = label("iBackTopText", "TITLE_TopOffset");
    iBackLeftText = label("iBackLeftText", "TITLE_LeftOffset");
    iBackTopSlider = slider("iBackTopSlider");
    iBackLeftSlider = slider("iBackLeftSlider");
    iBackTopOffset = field("iBackTopOffset");
    iBackLeftOffset = field("iBackLeftOffset");
    iOffsetExe = button("iOffsetExe", "execute");
    iOffsetBox = views_.box("iOffsetBox", ui::BoxStyle::Titled);
    iOffsetBox->setTitle(text("TITLE_FrontOffset"));
    // The grid takes controls that already exist, so this has to stay below the lines that create
    // them.
    iOffsetBox->setContent(ui::grid(
        3, {iFrontTopText, iFrontTopSlider, iFrontTopOffset, iFrontLeftText, iFrontLeftSlider, iFrontLeftOffset}));
    iBackOffsetBox = views_.box("iBackOffsetBox", ui::BoxStyle::Titled);
    iBackOffsetBox->setTitle(text("TITLE_BackOffset"));
    iBackOffsetBox->setContent(
        ui::grid(3, {iBackTopText, iBackTopSlider, iBackTopOffset, iBackLeftText, iBackLeftSlider, iBackLeftOffset}));
    iPaperTypeBox = label("iPaperTypeBox", "TITLE_PaperTypeAdjustment");
    iPaperTypePopup = views_.popup("iPaperTypePopup", *this);
    iPaperTypeValPopup = views_.popup("iPaperTypeValPopup", *this);
    iPaperTypeDefButton = button("iPaperTypeDefButton", "BUTTON_Default");
    iPaperTypeExeButton = button("iPaperTypeExeButton", "execute");
    iFogDensityTitle = label("iFogDensityTitle", "TITLE_FogDensity");
    iFogDensityPopup = views_.popup("iFogDensityPopup", *this);
    iFogDensityButton = button("iFogDensityButton", "execute");
    iEnginStatusSheet = button("iEnginStatusSheet", "BUTTON_EnginStatusSheet");
    iMonoDiagnosisSheetButton = button("iMonoDiagnosisSheetButton", "BUTTON_MonoDiagnosisSheet");
    iProgressSpin = views_.progressIndicator("iProgressSpin");
    iCloseButton = button("iCloseButton", "BUTTON_Close");
    alert_ = views_.alert("MeintenanceAlert");
    window_->setContent(ui::column({
        ui::row({iHumidityBox, iHumidityPopup, iHumidityExe}),
        ui::row({iHideStandbyBox, iHideStandbyPopup, iHideStandbyExe}),
        iOffsetBox,
        iBackOffsetBox,
        ui::row({ui::stretch(), iOffsetExe}),
        ui::row({iPaperTypeBox, iPaperTypePopup, iPaperTypeValPopup, iPaperTypeDefButton, iPaperTypeExeButton}),
        ui::row({iFogDensityTitle, iFogDensityPopup, iFogDensityButton}),
        ui::row({iEnginStatusSheet, iMonoDiagnosisSheetButton, ui::stretch()}),
        ui::row({iProgressSpin, ui::stretch(), iCloseButton}),
    }));
    window_->setCancelButton(iCloseButton.get());
}

// May be called again for another printer while the views are kept, so every control that depends
// on the printer or on user input is reset on each call.
void MeintenanceController::showMeintenanceWindow(const MaintenancePrinter& printer, const _TabrixEnvironmentNext* next)
{
    // Both structures are copied because button presses read them long after this call returns. A
    // null next becomes a value-initialized structure, which spares the rest of the class a null
    // test. The copies must be in place before setMeintenanceItem reads them.
    printer_ = printer;
    mDependEnvNextMeintenance = next != nullptr ? *next : _TabrixEnvironmentNext{};
    if (window_ == nullptr) {
        buildViews();
    }
    iProgressSpin->setDisplayedWhenStopped(false);
    setMeintenanceItem();
    for (ui::Slider* slider :
         {iFrontTopSlider.get(), iFrontLeftSlider.get(), iBackTopSlider.get(), iBackLeftSlider.get()}) {
        // The sliders start at 0 and not at offsets read from the printer. Pressing execute
        // without moving them therefore sends zero offsets.
        slider->setValue(0);
    }
    for (ui::TextField* field :
         {iFrontTopOffset.get(), iFrontLeftOffset.get(), iBackTopOffset.get(), iBackLeftOffset.get()}) {
        // The fields are set directly so that they agree with the sliders without depending on a
        // sliderMoved call.
        field->setText(offsetText(0));
    }
    window_->center();
    window_->show();
}

// Shows, fills or hides each group from the stored environment. Unsupported popups are emptied as
// well as hidden, so no entries remain from a printer shown earlier.
void MeintenanceController::setMeintenanceItem()
{
    const _TabrixEnvironment& env = printer_.env;
    const _TabrixEnvironmentNext& next = mDependEnvNextMeintenance;
    const bool hostBased = maintenanceHostBased(env);
    const auto showGroup = [](std::initializer_list<ui::View*> group, bool shown) {
        for (ui::View* view : group) {
            view->setHidden(!shown);
        }
    };

    const bool humidity = env.mHighHumiditySupport == 1;
    // The order of the entries is part of the command: values() passes on the index, and
    // maintenanceItem turns 0 into NORMAL and anything else into HIGH. Reordering them would swap
    // the settings.
    iHumidityPopup->setItems(humidity ? std::vector<ui::MenuItem>{{text("HumidityNormal"), "HumidityNormal"},
                                                                  {text("HumidityHigh"), "HumidityHigh"}}
                                      : std::vector<ui::MenuItem>{});
    showGroup({iHumidityBox.get(), iHumidityPopup.get(), iHumidityExe.get()}, humidity);

    // Host-based models have no standby or engine-sheet command.
    const bool standby = env.mHideOperationStandby == 1 && !hostBased;
    // Order matters here as well: index 0, Standby_8, is sent as DI and index 1, Standby_100, as
    // EN.
    iHideStandbyPopup->setItems(
        standby ? std::vector<ui::MenuItem>{{text("Standby_8"), "Standby_8"}, {text("Standby_100"), "Standby_100"}}
                : std::vector<ui::MenuItem>{});
    showGroup({iHideStandbyBox.get(), iHideStandbyPopup.get(), iHideStandbyExe.get()}, standby);

    iOffsetBox->setHidden(env.mFrontSidePhysicalOffsetSupport == 0);
    iBackOffsetBox->setHidden(env.mBackSidePhysicalOffsetSupport == 0);
    // One button serves both offset boxes and follows the front flag. The text command it sends
    // carries the front and back values together.
    iOffsetExe->setHidden(env.mFrontSidePhysicalOffsetSupport == 0);

    iEnginStatusSheet->setHidden(env.mEnginStatusSheetSupport == 0 || hostBased);
    if (env.mEnginStatusSheetSupport == 1) {
        iEnginStatusSheet->setTitle(text("STRING_EnginStatusSheet"));
    }
    iMonoDiagnosisSheetButton->setHidden(next.mRCPMonoDiagnosisSheetSupport != 1);

    // Cleared first so that a printer without adjustment records does not inherit the selection
    // made for the previous one.
    iSelectPaperType = 0;
    iSelectPaperTypeValue = 0;
    const std::vector<std::string> types = PaperTypeAdjustmentSetting::getPaperTypeArray(next);
    const bool adjustment = !types.empty();
    iPaperTypePopup->setItems(itemsOf(types, "PaperTypeAdjustment_", strings_));
    if (adjustment) {
        // The type has to be settled before the value, because the default value is looked up by
        // type.
        iSelectPaperType = PaperTypeAdjustmentSetting::getDefaultPaperType(next);
        iPaperTypePopup->selectRepresented(std::to_string(iSelectPaperType));
        iSelectPaperTypeValue = PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(iSelectPaperType, next);
    }
    // Needed even without records: the value list is then emptied, and the execute button is
    // disabled because type 0 has no keyword.
    fillPaperTypeValues();
    showGroup({iPaperTypeBox.get(), iPaperTypePopup.get(), iPaperTypeValPopup.get(), iPaperTypeDefButton.get(),
               iPaperTypeExeButton.get()},
              adjustment);

    std::vector<std::string> fog;
    for (const int32_t density : fogDensities(next)) {
        fog.push_back(std::to_string(density));
    }
    iFogDensityPopup->setItems(itemsOf(fog, nullptr, strings_));
    // The index fits because the popup was filled from the same fogDensities order, duplicates
    // included.
    iFogDensityPopup->selectIndex(fogDefaultIndex(next));
    showGroup({iFogDensityTitle.get(), iFogDensityPopup.get(), iFogDensityButton.get()}, !fog.empty());
}

// Rebuilds the value popup from iSelectPaperType and then selects iSelectPaperTypeValue, so both
// members must be up to date before the call.
void MeintenanceController::fillPaperTypeValues()
{
    iPaperTypeValPopup->setItems(
        itemsOf(PaperTypeAdjustmentSetting::getPaperTypeValueArray(iSelectPaperType, mDependEnvNextMeintenance),
                nullptr, strings_));
    iPaperTypeValPopup->selectRepresented(std::to_string(iSelectPaperTypeValue));
    // Only two paper types have a keyword; nothing malformed is sent.
    iPaperTypeExeButton->setEnabled(paperTypeAdjustable(iSelectPaperType));
}

// Takes a snapshot of the controls at the moment of the press. Both command builders work from it
// and never touch the views.
MaintenanceValues MeintenanceController::values() const
{
    MaintenanceValues values;
    // With a step of 0.05, position 3 gives about 0.15; offsetHundredths later rounds away the
    // inexact part.
    values.frontLeft = iFrontLeftSlider->value() * kOffsetStep;
    values.frontTop = iFrontTopSlider->value() * kOffsetStep;
    values.backLeft = iBackLeftSlider->value() * kOffsetStep;
    values.backTop = iBackTopSlider->value() * kOffsetStep;
    // A negative index is raised to 0, so it counts as the first entry.
    values.humidityIndex = std::max(iHumidityPopup->selectedIndex(), 0);
    values.standbyIndex = std::max(iHideStandbyPopup->selectedIndex(), 0);
    values.coverageSheet = mDependEnvNextMeintenance.mRCPCoverageSheetSupport == 1;
    // Paper type and value come from the members, which popupChose and the default button keep
    // current, and not from the popups.
    values.paperType = iSelectPaperType;
    values.paperTypeValue = iSelectPaperTypeValue;
    values.fogDensity = parsedInt(iFogDensityPopup->selectedRepresented());
    return values;
}

// Common way out for text and binary commands. The link is opened and used inside the worker job,
// while the spinner and the alert are handled in the completion callback.
void MeintenanceController::send(std::vector<uint8_t> bytes)
{
    // The builders return nothing for a request they cannot express. Leaving here, before the
    // spinner starts, makes such a press a silent no-op.
    if (bytes.empty()) {
        return;
    }
    iProgressSpin->start();
    // The job captures its own copies of the printer data and does not read printer_, which a
    // later showMeintenanceWindow may overwrite. The bytes are moved in, so the parameter must not
    // be used after this point.
    const bool started = worker_.run<int32_t>(
        [bytes = std::move(bytes), link = link_, env = printer_.env, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType)](const ui::CancelFlag&) mutable {
            const std::unique_ptr<PanelLink> printer = link(env, status, queue.c_str(), ioType);
            // Only the low 16 bits count as the result. A return of -1 becomes 65535, which is
            // still nonzero and raises the alert.
            return printer->sendCommand(bytes) & 0xFFFF;
        },
        [this](int32_t result) {
            iProgressSpin->stop();
            if (result != 0) {
                showErrConnectionAlert();
            }
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
    // The spinner was started before the job, so it has to be stopped here when run reports that
    // no job began.
    if (!started) {
        iProgressSpin->stop();
    }
}

void MeintenanceController::meintenanceExeButtonInt(int32_t item)
{
    const std::string line = maintenanceItem(item, values());
    // The bytes are copied by length, so no terminating zero is sent.
    send(std::vector<uint8_t>(line.begin(), line.end()));
}

// Binary counterpart of meintenanceExeButtonInt, used for host-based models. It reaches the
// printer through the same send.
void MeintenanceController::meintenanceExeButtonHB02(int32_t code)
{
    send(maintenanceRecord(code, values()));
}

// Used by both worker completions for any nonzero result. It needs alert_ and window_, so
// buildViews must have run.
void MeintenanceController::showErrConnectionAlert()
{
    alert_->run({.style = ui::AlertStyle::Warning,
                 .title = "       ",
                 .message = text(kAlertConnection),
                 .buttons = {text("ok")}},
                window_.get());
}

_LaunchParam3 MeintenanceController::monoSheetLaunch(const MaintenancePrinter& printer)
{
    // The braces value-initialize the structure, so a field not assigned below does not hold an
    // indeterminate value.
    _LaunchParam3 launch{};
    launch.Mode = 0;
    launch.ID = printer.printerID;
    // The queue name fills both PrinterName and PrinterQueueName; only nameIOType has a source of
    // its own.
    platform::base::copyToField(launch.PrinterName, printer.queue);
    platform::base::copyToField(launch.PrinterQueueName, printer.queue);
    platform::base::copyToField(launch.PrinterNameIOType, printer.nameIOType);
    platform::base::copyToField(launch.EntityName, printer.entity);
    launch.PIOXType = static_cast<int16_t>(printer.ioType);
    launch.Signature = kernova::launch::kStatusSheetSignature;
    return launch;
}

// Shared by the close button and the window's own close request. The window is hidden and not
// destroyed, so the next show reuses its views.
void MeintenanceController::CloseMeintenanceWindow()
{
    worker_.cancel();
    // Calling an empty std::function would throw, so a controller made without a callback skips
    // the notification.
    if (iCenter2) {
        iCenter2(RCP_CLOSE_SETTING_WINDOW_NOTIFY);
    }
    window_->hide();
}

void MeintenanceController::windowShouldClose(ui::Window&)
{
    CloseMeintenanceWindow();
}

void MeintenanceController::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // Handled ahead of the busy test so that the window can be closed, and its job cancelled,
    // while a command is still running.
    if (&sender == iCloseButton.get()) {
        CloseMeintenanceWindow();
        return;
    }
    // There is one worker for all commands, so other presses are dropped, not queued, until it is
    // free.
    if (worker_.isBusy()) {
        return;
    }
    const _TabrixEnvironment& env = printer_.env;
    const bool hostBased = maintenanceHostBased(env);
    // The support flags are tested again here, so sending does not rest only on the button having
    // been hidden.
    if (&sender == iOffsetExe.get() && env.mFrontSidePhysicalOffsetSupport == 1) {
        // Host-based models get the binary record and the others the text command. Standby and
        // engine sheet have no record code, hence the !hostBased tests below.
        hostBased ? meintenanceExeButtonHB02(kCodeFrontOffsets) : meintenanceExeButtonInt(kItemOffsets);
    } else if (&sender == iHumidityExe.get() && env.mHighHumiditySupport == 1) {
        hostBased ? meintenanceExeButtonHB02(kCodeHumidity) : meintenanceExeButtonInt(kItemHumidity);
    } else if (&sender == iHideStandbyExe.get() && env.mHideOperationStandby == 1 && !hostBased) {
        meintenanceExeButtonInt(kItemStandby);
    } else if (&sender == iEnginStatusSheet.get() && env.mEnginStatusSheetSupport == 1 && !hostBased) {
        meintenanceExeButtonInt(kItemEngineSheet);
    } else if (&sender == iPaperTypeExeButton.get()) {
        // No support test is needed: a type without a keyword yields an empty command, which send
        // drops.
        meintenanceExeButtonInt(kItemPaperType);
    } else if (&sender == iFogDensityButton.get()) {
        meintenanceExeButtonInt(kItemFogDensity);
    } else if (&sender == iPaperTypeDefButton.get()) {
        // Only the selection goes back to the default for the current type. Nothing reaches the
        // printer until execute is pressed.
        iSelectPaperTypeValue =
            PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(iSelectPaperType, mDependEnvNextMeintenance);
        iPaperTypeValPopup->selectRepresented(std::to_string(iSelectPaperTypeValue));
    } else if (&sender == iMonoDiagnosisSheetButton.get() && monoSheet_) {
        iProgressSpin->start();
        // This sheet goes through the supplied printing callback and not through send. The job
        // holds copies of the callback, launch data and status, so it reads no controller members
        // while it runs.
        worker_.run<int32_t>([print = monoSheet_, launch = monoSheetLaunch(printer_),
                              status = printer_.status](const ui::CancelFlag&) { return print(launch, status); },
                             [this](int32_t result) {
                                 iProgressSpin->stop();
                                 if (result != 0) {
                                     showErrConnectionAlert();
                                 }
                             },
                             {text("STRING_Printing"), text("cancel"), window_.get()});
    }
}

// Keeps the two selection members in step with the popups. Choosing an entry sends nothing.
void MeintenanceController::popupChose(ui::Popup& sender)
{
    if (&sender == iPaperTypePopup.get()) {
        const int32_t type = parsedInt(iPaperTypePopup->selectedRepresented());
        // Choosing the same type again leaves the chosen value and its list alone.
        if (type == iSelectPaperType) {
            return;
        }
        iSelectPaperType = type;
        const std::vector<std::string> values =
            PaperTypeAdjustmentSetting::getPaperTypeValueArray(type, mDependEnvNextMeintenance);
        // The value survives a change of type if the new type offers it too. With 3 selected, a
        // type listing 1, 2, 3 keeps 3, while one listing 0, 1 falls back to its own default.
        if (std::find(values.begin(), values.end(), std::to_string(iSelectPaperTypeValue)) == values.end()) {
            iSelectPaperTypeValue =
                PaperTypeAdjustmentSetting::getDefaultPaperTypeValue(type, mDependEnvNextMeintenance);
        }
        // Comes last because it reads both members set above and also decides whether execute is
        // enabled.
        fillPaperTypeValues();
    } else if (&sender == iPaperTypeValPopup.get()) {
        iSelectPaperTypeValue = parsedInt(iPaperTypeValPopup->selectedRepresented());
    }
}

// Refreshes the text beside the slider that moved and stores nothing; values() reads the positions
// again when a command is built.
void MeintenanceController::sliderMoved(ui::Slider& sender)
{
    const std::pair<ui::Slider*, ui::TextField*> pairs[] = {{iFrontTopSlider.get(), iFrontTopOffset.get()},
                                                            {iFrontLeftSlider.get(), iFrontLeftOffset.get()},
                                                            {iBackTopSlider.get(), iBackTopOffset.get()},
                                                            {iBackLeftSlider.get(), iBackLeftOffset.get()}};
    for (const auto& [slider, field] : pairs) {
        if (slider == &sender) {
            // The same offsetText formats the text commands, so the field shows the number they
            // would carry: position -3 with a step of 0.05 reads -0.15.
            field->setText(offsetText(slider->value() * kOffsetStep));
        }
    }
}

}  // namespace panel

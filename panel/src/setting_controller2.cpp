// The newer settings window's presenter.

#include "panel/setting_controller2.h"

#include "panel/pdl_commands.h"
#include "panel/printer_settings.h"
#include "panel/settings_commands.h"

namespace panel {

namespace {

constexpr const char* kWindowName = "Setting_2";
// These three are the ioType values readPrinterSettings tells apart: 1 reads the defaults replies,
// 3 and 4 read the MIB items. With any other value the settings come from the total status alone.
constexpr int32_t kUSB = 1;
constexpr int32_t kAppleTalk = 3;
constexpr int32_t kTCPIP = 4;

// Holds references only, so the SettingPrinter and the extended record must outlive it. In
// showSettingWindow they are the worker lambda's own copies, which live as long as the job that
// makes the road.
class PrinterRoad final : public PrinterSettingsRoad {
public:
    PrinterRoad(SettingPrinter& printer, const _TabrixEnvironmentNext& next) : printer_(printer), next_(next) {}
    int16_t totalStatus() override
    {
        // Both buffers are scratch space dropped on return. What can outlast the call is whatever
        // is written through the pointers to printer_.status and printer_.env.
        char address[RCP_ADDRESS_BYTES] = {};
        char text[RCP_TOTAL_STATUS_BYTES] = {};
        return readTotalStatus(
            {printer_.queue.c_str(), printer_.entity.c_str(), &printer_.status, &printer_.env, &next_}, address, text);
    }
    int32_t defaults(std::string& replies) override
    {
        return rcpGETDEFAULT(printer_.queue.c_str(), static_cast<int16_t>(printer_.ioType), &printer_.env, &next_,
                             replies, printer_.status);
    }
    int32_t mib(MibItems& items) override
    {
        return rcpMibInfo(printer_.queue.c_str(), printer_.entity.c_str(), printer_.ioType, &printer_.env, &next_,
                          items);
    }

private:
    SettingPrinter& printer_;
    const _TabrixEnvironmentNext& next_;
};

}  // namespace

std::unique_ptr<PrinterSettingsRoad> printerSettingsRoad(SettingPrinter& printer, const _TabrixEnvironmentNext& next)
{
    return std::make_unique<PrinterRoad>(printer, next);
}

// The printer passed here must be the object the road was made with. It is const in this function,
// but PrinterRoad holds it by plain reference, so changes made during totalStatus() are what the
// parsing below sees in printer.status and printer.env.
void readPrinterSettings(RCP_Plist& settings, PrinterSettingsRoad& road, const SettingPrinter& printer,
                         const _TabrixEnvironmentNext& next)
{
    // Must come first, since each later step takes printer.env or printer.status. The result is
    // not looked at, so a failed reading still lets the parse and the other reads be tried.
    road.totalStatus();
    rcpParseZRKStatus(settings, printer.status, printer.env);
    if (printer.ioType == kUSB) {
        std::string replies;
        replies.reserve(512);
        // A nonzero result skips the parse, and the settings keep what they held after the status
        // step.
        if (road.defaults(replies) == 0) {
            rcpParseCommandStr(settings, replies, printer.env, next, printer.status);
        }
    } else if (printer.ioType == kAppleTalk || printer.ioType == kTCPIP) {
        MibItems items;
        // An empty item list is treated like a failed read: nothing is merged into the settings.
        if (road.mib(items) == 0 && !items.empty()) {
            rcpParseMibStr(settings, items, printer.env, next);
        }
    }
    // Runs last and on every path, so it works on the merged settings whichever reads succeeded.
    standbyFixUp(settings, printer.env, printer.sleepOffFlag);
}

SettingController2::SettingController2(ui::ViewFactory& views, ui::MainLoop& loop,
                                       const platform::locale::LocalizedStrings& strings, std::string firstLanguage,
                                       LinkMaker link, SettingsRoadMaker road,
                                       std::function<void(std::string_view)> closed)
    : views_(views), strings_(strings), firstLanguage_(std::move(firstLanguage)), link_(std::move(link)),
      road_(std::move(road)), iCenter2(std::move(closed)), worker_(loop, views, "Setting2Busy")
{
    // Only RCP_EEPROM_CLEAR_NOTIFY is matched by name. Any other notification brings the
    // Transmission button back.
    iSettingWindow2.setNotification([this](std::string_view name, const RCP_SettingWindw*) {
        if (name == RCP_EEPROM_CLEAR_NOTIFY) {
            rcp_EEPROMClear();
        } else {
            rcp_Transmission();
        }
    });
}

SettingController2::~SettingController2() = default;

// Runs at every opening and replaces the window, buttons, spinner and alert. The raw pointers
// handed to the window therefore belong to this opening only, and the methods that touch the views
// need this to have run first.
void SettingController2::buildViews()
{
    window_ = views_.window(kWindowName, ui::WindowKind::Normal, *this);
    window_->setTitle(text("TITLE_Setting"));
    const auto button = [this](const char* name, const char* key) {
        std::unique_ptr<ui::Button> made = views_.button(name, *this);
        made->setTitle(text(key));
        return made;
    };
    iDefault = button("iDefault", "BUTTON_Default");
    iCancel = button("iCancel", "cancel");
    iTransmission = button("iTransmission", "BUTTON_Transmission");
    iEEPROMClear = button("iEEPROMClear", "BUTTON_EEPROMClear");
    iProgressSpin = views_.progressIndicator("iProgressSpin");
    alert_ = views_.alert("Setting2Alert");
    // Stays null for a host-based model, so the column then gets a null first item and only the
    // button row has content.
    ui::View* page = nullptr;
    if (!hostBased()) {
        // The page is made once and kept for later openings.
        if (iSettingPDL == nullptr) {
            iSettingPDL = std::make_unique<Setting2_PDL>(
                views_, strings_, firstLanguage_, [this](int32_t kind, int32_t value) { pageReset(kind, value); });
        }
        page = &iSettingPDL->getView();
    }
    window_->setContent(ui::column({
        page,
        ui::row({iProgressSpin, iDefault, ui::stretch(), iCancel, iTransmission, iEEPROMClear}),
    }));
    window_->setDefaultButton(iTransmission.get());
    window_->setCancelButton(iCancel.get());
}

void SettingController2::showSettingWindow(const SettingPrinter& printer, const _TabrixEnvironmentNext* next)
{
    if (next == nullptr) {
        // Without its extended record the model's settings are unknown.
        if (iCenter2) {
            iCenter2(RCP_CLOSE_SETTING_WINDOW_NOTIFY);
        }
        return;
    }
    // The printer and both records are copied, so the caller's objects are not needed by jobs or
    // button presses later on.
    printer_ = printer;
    mDependEnv = printer.env;
    mDependEnvNext = *next;
    EEPROMClearfFlag = false;
    buildViews();
    iProgressSpin->setDisplayedWhenStopped(false);
    iEEPROMClear->setHidden(true);
    if (!hostBased()) {
        iSettingPDL->setSettingPopupMenu(mDependEnv, mDependEnvNext, printer_.queue, printer_.status,
                                         printer_.sleepOffFlag, printer_.ioType, iRCPPlistClass);
        const char* queue = printer_.queue.c_str();
        // A queue without an entry gets the model's defaults before its stored values are read.
        if (!hasDefaultsEntry(queue)) {
            rcpSetPlistDefaultData(iRCPPlistClass, mDependEnv, mDependEnvNext);
        }
        iRCPPlistClass.rcp_readPlistData(queue, mDependEnv, &mDependEnvNext);
        // Only the value 1 leads to asking the printer. Otherwise the page shows the stored values
        // at once.
        if (mDependEnvNext.mRCPPrinterInformationReflect == 1) {
            setWaiting(true);
            // The job works on copies of the settings, printer and extended record, and captures
            // no this, so the window can go on using its members meanwhile. The lambda is mutable
            // because the reads change those copies.
            const bool started = worker_.run<std::optional<RCP_Plist>>(
                [settings = iRCPPlistClass, printer = printer_, next = mDependEnvNext,
                 road = road_](const ui::CancelFlag& cancel) mutable -> std::optional<RCP_Plist> {
                    const std::unique_ptr<PrinterSettingsRoad> reads = road(printer, next);
                    readPrinterSettings(settings, *reads, printer, next);
                    // The flag is checked once, after all the reads. A cancelled job so returns
                    // nothing rather than half-merged settings, but it does not cut a read short.
                    if (cancel != 0) {
                        return std::nullopt;
                    }
                    return settings;
                },
                [this](std::optional<RCP_Plist> read) {
                    // Waiting ends on success and on cancel alike. Without a result iRCPPlistClass
                    // stays as it was, and the page shows those values.
                    setWaiting(false);
                    if (read) {
                        // What the printer reports is the queue's setting now.
                        iRCPPlistClass = *read;
                        iRCPPlistClass.rcp_writePlistData(printer_.queue.c_str());
                    }
                    iSettingPDL->rcpSetUIValueFromPlist();
                },
                {text("STRING_Communicating"), text("cancel"), window_.get()});
            // A job that did not start cannot be relied on to call its completion, so the waiting
            // state is undone and the page filled here.
            if (!started) {
                setWaiting(false);
                iSettingPDL->rcpSetUIValueFromPlist();
            }
        } else {
            iSettingPDL->rcpSetUIValueFromPlist();
        }
    }
    window_->center();
    window_->runModal();
    // close() has already hidden the window when it ended the run. This call also covers a run
    // that ended another way.
    window_->hide();
}

bool SettingController2::openSettingWindow() const
{
    // window_ is null until the first opening has built the views.
    return window_ != nullptr && window_->isVisible();
}

// Cancel is left enabled on purpose of the flow: buttonPressed accepts it while a job runs, so the
// user can leave during a read.
void SettingController2::setWaiting(bool waiting)
{
    if (waiting) {
        iProgressSpin->start();
    } else {
        iProgressSpin->stop();
    }
    iTransmission->setEnabled(!waiting);
    iDefault->setEnabled(!waiting);
}

bool SettingController2::ask(const char* key, bool withCancel)
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = text(key);
    content.buttons = {text("ok")};
    if (withCancel) {
        content.buttons.push_back(text("cancel"));
        content.cancelButton = 1;
    }
    // The result is the index of the pressed button. "ok" is pushed first and so is 0, "cancel" is
    // 1: pressing cancel gives 1 == 0, hence false.
    return alert_->run(content, window_.get()).button == 0;
}

// Sending takes two jobs: this one refreshes the status, and only a result of 0 goes on to send().
// The spinner keeps turning between them, so each way out has to stop it, either directly or
// through close().
void SettingController2::doTransmission()
{
    iProgressSpin->start();
    worker_.run<int32_t>(
        [link = link_, env = mDependEnv, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType)](const ui::CancelFlag&) mutable {
            return link(env, status, queue.c_str(), ioType)->refreshStatus();
        },
        [this](int32_t result) {
            if (result != 0) {
                iProgressSpin->stop();
                // Two results have their own alert. Any other nonzero result ends the attempt with
                // the window open and no message.
                if (result == RCP_STATUS_PRINTER_IN_USE) {
                    ask(kAlertInUse, false);
                } else if (result == RCP_STATUS_NO_ANSWER) {
                    ask(kAlertGetStatus, false);
                }
                return;
            }
            // A host-based model shows no settings page, so there is nothing for send() to collect
            // and a good status closes the window.
            if (hostBased()) {
                close();
                return;
            }
            send();
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
}

void SettingController2::send()
{
    // The page's choices must be taken over before the command is built from them. Both happen
    // before the job starts, so the worker gets a finished string and never touches the views.
    iSettingPDL->rcpParseUIValue();
    const std::string command = iSettingPDL->rcpSettingsCommand();
    worker_.run<int32_t>(
        [link = link_, env = mDependEnv, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType), command](const ui::CancelFlag&) mutable {
            // The link is a temporary that lives until the end of the full expression, so the
            // reference stays valid for the whole of sendJobText.
            return sendJobText(*link(env, status, queue.c_str(), ioType), command);
        },
        [this](int32_t result) {
            if (result != 0) {
                ask(kAlertConnection, false);
                iProgressSpin->stop();
                return;
            }
            // The preferences are written only after the job text went out with result 0. On
            // failure they are left alone and the window stays open for another try.
            iSettingPDL->rcpWritePrefData();
            close();
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
}

// Changes the settings and the page but starts no job. The defaults reach the printer only if
// Transmission is pressed afterwards.
void SettingController2::doDefaultSetting()
{
    if (hostBased()) {
        return;
    }
    rcpSetPlistDefaultData(iRCPPlistClass, mDependEnv, mDependEnvNext);
    iSettingPDL->rcpSetUIValueFromPlist();
}

// The owner is told before the modal run ends and the window is hidden, so openSettingWindow() can
// still return true inside that callback.
void SettingController2::close()
{
    if (iCenter2) {
        iCenter2(RCP_CLOSE_SETTING_WINDOW_NOTIFY);
    }
    window_->endModal(0);
    window_->hide();
    iProgressSpin->stop();
}

void SettingController2::doCancel()
{
    // Of the jobs started here, only the settings read looks at its cancel flag. The others ignore
    // the one they are given.
    worker_.cancel();
    close();
}

void SettingController2::rcp_EEPROMClear()
{
    // HB01 has no EEPROM clear: the button never shows there.
    if (!hostBased() || window_ == nullptr || commandSetOf(mDependEnv) == CommandSet::HB01) {
        return;
    }
    showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, true);
    EEPROMClearfFlag = true;
}

void SettingController2::rcp_Transmission()
{
    if (!hostBased() || window_ == nullptr) {
        return;
    }
    showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, false);
    EEPROMClearfFlag = false;
}

void SettingController2::doEEPROMClear()
{
    // Shared by the refusal path and the job's completion, so the Transmission button returns
    // whether the clear was declined, failed or done.
    const auto restore = [this] { showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, false); };
    if (!ask(kAlertEEPROM, true)) {
        restore();
        return;
    }
    iProgressSpin->start();
    worker_.run<int32_t>(
        [link = link_, env = mDependEnv, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType), settings = iRCPPlistClass](const ui::CancelFlag&) mutable {
            const std::unique_ptr<PanelLink> printer = link(env, status, queue.c_str(), ioType);
            return sendHostCommand(*printer, hostSettingCommand(env, settings, true));
        },
        [this, restore](int32_t result) {
            iProgressSpin->stop();
            EEPROMClearfFlag = false;
            if (result != 0) {
                ask(kAlertConnection, false);
            }
            restore();
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
}

// Reached through the callback given to the page in buildViews. It marks the page busy instead of
// using the window's spinner, and the completion lifts that before an alert is shown.
void SettingController2::pageReset(int32_t kind, int32_t tonerValue)
{
    iSettingPDL->setBusy(true);
    worker_.run<int32_t>(
        [link = link_, env = mDependEnv, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType), kind, tonerValue](const ui::CancelFlag&) mutable {
            return pdlResetStatus(*link(env, status, queue.c_str(), ioType), env, kind, tonerValue);
        },
        [this](int32_t result) {
            iSettingPDL->setBusy(false);
            if (result != 0) {
                ask(kAlertConnection, false);
            }
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
}

void SettingController2::windowShouldClose(ui::Window&)
{
    doCancel();
}

void SettingController2::windowModifiersChanged(ui::Window&, ui::Modifiers held)
{
    iSettingWindow2.flagsChanged(held);
}

void SettingController2::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // Cancel is handled ahead of the busy check so that it works during a job. The other buttons
    // are ignored then, which keeps a second press from starting another job.
    if (&sender == iCancel.get()) {
        doCancel();
        return;
    }
    if (worker_.isBusy()) {
        return;
    }
    if (&sender == iTransmission.get()) {
        doTransmission();
    } else if (&sender == iDefault.get()) {
        doDefaultSetting();
    } else if (&sender == iEEPROMClear.get()) {
        doEEPROMClear();
    }
}

}  // namespace panel

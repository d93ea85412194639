// The settings window's presenter.

#include "panel/setting_controller.h"

#include <algorithm>
#include <iterator>

#include "panel/settings_commands.h"

namespace panel {

namespace {

constexpr const char* kWindowName = "Setting_1";

// A menu entry before it becomes a ui::MenuItem. The key is stored as the represented value and,
// when localised is true, is also looked up for the title. The timeout entries set localised to
// false, so their numbers appear as they are.
struct Item {
    std::string key;
    bool localised = true;
};

// The format is a plain prefix, not a printf pattern: keyOf("Standby", 8) gives "Standby_8".
std::string keyOf(const char* format, int32_t value)
{
    return std::string(format) + "_" + std::to_string(value);
}

// Reads the list from position 1, so slot 0 is skipped, and keeps the list's order. If list[1] is
// 5 and the format is "PaperSize", the first item is "PaperSize_5". An array of 32 slots makes 31
// the highest position that may be read.
std::vector<Item> listItems(const char* format, const int32_t (&list)[32], int32_t count)
{
    std::vector<Item> items;
    for (int position = 1; position <= listCount(count); ++position) {
        items.push_back({keyOf(format, list[position])});
    }
    return items;
}

// Turns the popup's index, counted from 0, into the position from 1 that the settings store: index
// 2 gives 3. An index of -1 would give 0. It is the inverse of show in rcpSetUIValueFromPlist.
int16_t selectedPosition(const ui::Popup& popup)
{
    return static_cast<int16_t>(popup.selectedIndex() + 1);
}

}  // namespace

// Swaps the two buttons so that exactly one of them is visible. Transmission becomes the default
// button again when it comes back; in the other direction the default button is left as it was.
void showEEPROMClear(ui::Window& window, ui::Button& transmission, ui::Button& eepromClear, bool shown)
{
    transmission.setHidden(shown);
    eepromClear.setHidden(!shown);
    if (!shown) {
        window.setDefaultButton(&transmission);
    }
}

// Carries the result of a task back to its done callback. A task fills in the results and flags,
// while runTask copies the status in after the task returns, so tasks need not set it.
struct SettingController::Outcome {
    int32_t statusResult = 0;
    bool inUse = false;
    int32_t sendResult = 0;
    bool sent = false;
    _ZRKStatus status{};
};

// Takes its arguments in the order in which runTask calls link_, so it can serve as the LinkMaker.
// The env, status and queue passed by runTask live in the task's closure and outlast the link.
std::unique_ptr<PanelLink> printerCommandLink(_TabrixEnvironment& env, _ZRKStatus& status, const char* queue,
                                              int16_t ioType)
{
    return std::make_unique<PrinterCommandLink>(env, status, queue, ioType);
}

SettingController::SettingController(ui::ViewFactory& views, ui::MainLoop& loop,
                                     const platform::locale::LocalizedStrings& strings, LinkMaker link,
                                     std::function<void(std::string_view)> closed)
    : views_(views), strings_(strings), link_(std::move(link)), iCenter2(std::move(closed)),
      worker_(loop, views, "SettingBusy")
{
    // The handler is installed before any window exists, which is why rcp_EEPROMClear and
    // rcp_Transmission test window_ for null. A name other than RCP_EEPROM_CLEAR_NOTIFY counts as
    // a return to Transmission.
    iSettingWindow.setNotification([this](std::string_view name, const RCP_SettingWindw*) {
        if (name == RCP_EEPROM_CLEAR_NOTIFY) {
            rcp_EEPROMClear();
        } else {
            rcp_Transmission();
        }
    });
}

SettingController::~SettingController() = default;

// Makes the controls afresh at each showing, with this controller as their delegate. Popups get
// their items later, in setSettingPopupMenu, so nothing may be selected in them yet.
void SettingController::buildViews()
{
    window_ = views_.window(kWindowName, ui::WindowKind::Normal, *this);
    window_->setTitle(text("TITLE_Setting"));
    // Stores the label in labels_ so that it outlives the call, then returns the label itself
    // rather than the vector's slot, so the reference stays good when the vector grows. The key
    // "TITLE_Standby" gives the view name "Label_TITLE_Standby".
    const auto label = [this](const char* key) -> ui::Label& {
        labels_.push_back(views_.label(std::string("Label_") + key));
        labels_.back()->setText(text(key));
        return *labels_.back();
    };
    const auto popup = [this](const char* name) { return views_.popup(name, *this); };
    // ON is item 0 and OFF is item 1, side by side in two columns. Code that reads these groups by
    // index depends on that order.
    const auto matrix = [this](const char* name) {
        std::unique_ptr<ui::RadioGroup> group = views_.radioGroup(name, *this);
        group->setItems({ui::MenuItem::plain(text("ON")), ui::MenuItem::plain(text("OFF"))});
        group->setColumns(2);
        return group;
    };
    // The view name and the text key are separate because iTonerChangeExe and iTonerTypeExe share
    // the text "execute" but need names of their own.
    const auto button = [this](const char* name, const char* key) {
        std::unique_ptr<ui::Button> made = views_.button(name, *this);
        made->setTitle(text(key));
        return made;
    };
    iSleepMode = popup("iSleepMode");
    iTraySize = popup("iTraySize");
    iTrayType = popup("iTrayType");
    const char* cassetteNames[] = {"iCassette1Type", "iCassette2Type", "iCassette3Type", "iCassette4Type"};
    for (int n = 0; n < 4; ++n) {
        iCassetteType[n] = popup(cassetteNames[n]);
    }
    iLowerCassetteSize = popup("iLowerCassetteSize");
    // Creates the interface popups through the references that interfacePopups() hands over, so
    // the members are set on return. It must run before the grid below, which places iTimeOut and
    // the others.
    makeInterfacePopups(views_, *this, strings_, interfacePopups());
    iTonerOutError = matrix("iTonerOutError");
    iAutoContinue = matrix("iAutoContinue");
    iAvoidPageError = matrix("iAvoidPageError");
    iDotCorrection = matrix("iDotCorrection");
    iOpcLevelClear = button("iOpcLevelClear", "BUTTON_OPCLevelClear");
    iTonerLevelCrear = popup("iTonerLevelCrear");
    iTonerResetButton = button("iTonerResetButton", "BUTTON_TonerLevelClear");
    iTonerChangeText = views_.label("iTonerChangeText");
    iTonerChangeText->setText(text("TITLE_TonerChange"));
    iTonerChange = popup("iTonerChange");
    iTonerChangeExe = button("iTonerChangeExe", "execute");
    iTonerChangeColorText = views_.label("iTonerChangeColorText");
    iTonerChangeColorText->setText(text("TITLE_TonerColor"));
    iTonerChangeColor = popup("iTonerChangeColor");
    iTonerChangeTypeText = views_.label("iTonerChangeTypeText");
    iTonerChangeTypeText->setText(text("TITLE_TonerType"));
    iTonerType = popup("iTonerType");
    iTonerTypeExe = button("iTonerTypeExe", "execute");
    iProgressSpin = views_.progressIndicator("iProgressSpin");
    iDefault = button("iDefault", "BUTTON_Default");
    iReset = button("iReset", "BUTTON_Reset");
    iCancel = button("iCancel", "cancel");
    iTransmission = button("iTransmission", "BUTTON_Transmission");
    iEEPROMClear = button("iEEPROMClear", "BUTTON_EEPROMClear");
    alert_ = views_.alert("SettingAlert");

    // The grid has two columns and fills in order, so every label must be followed by exactly one
    // control. An extra or missing cell would shift all the rows after it.
    std::vector<ui::LayoutItem> cells{label("TITLE_Standby"),
                                      iSleepMode,
                                      label("TITLE_MPTraySize"),
                                      iTraySize,
                                      label("TITLE_MPTrayType"),
                                      iTrayType,
                                      label("TITLE_LC1Type"),
                                      iCassetteType[0],
                                      label("TITLE_LC2Type"),
                                      iCassetteType[1],
                                      label("TITLE_LC3Type"),
                                      iCassetteType[2],
                                      label("TITLE_LC4Type"),
                                      iCassetteType[3],
                                      label("TITLE_LowerCassetteSize"),
                                      iLowerCassetteSize,
                                      label("TITLE_TimeOut"),
                                      iTimeOut};
    // Adds the buffer rows between the timeout and the paper source priority. Passing label along
    // lets labels_ own their captions like the rest.
    std::ranges::copy(bufferRows(label, interfacePopups()), std::back_inserter(cells));
    // The USB speed row uses the member iUSBSpeedText instead of label(), because
    // setSettingPopupMenu has to hide the caption together with its popup.
    cells.insert(cells.end(), {label("TITLE_PaperSourcePriority"), iPaperSourcePriority, label("TITLE_TonerError"),
                               iTonerOutError, label("TITLE_AutoContinue"), iAutoContinue,
                               label("TITLE_AvoidPageError"), iAvoidPageError, label("TITLE_DotCorrection"),
                               iDotCorrection, iUSBSpeedText, iUSBSpeed});

    window_->setContent(ui::column({
        ui::Layout(ui::Layout::Kind::Grid, std::move(cells), 2),
        ui::row({iOpcLevelClear, ui::stretch()}),
        ui::row({iTonerLevelCrear, iTonerResetButton, ui::stretch()}),
        ui::row({iTonerChangeText, iTonerChange, iTonerChangeExe, ui::stretch()}),
        ui::row(
            {iTonerChangeColorText, iTonerChangeColor, iTonerChangeTypeText, iTonerType, iTonerTypeExe, ui::stretch()}),
        ui::row({iProgressSpin, iDefault, iReset, ui::stretch(), iCancel, iTransmission, iEEPROMClear}),
    }));
    window_->setDefaultButton(iTransmission.get());
    window_->setCancelButton(iCancel.get());
}

// Runs one whole session of the window. The order matters: the views must exist before the menus
// are filled, and the menus must be filled before stored positions can be selected in them.
// runModal holds the call until close() ends the modal state. A null next leaves a
// value-initialised record, so later code reads mDependEnvNext without a null check.
void SettingController::showSettingWindow(const SettingPrinter& printer, const _TabrixEnvironmentNext* next)
{
    printer_ = printer;
    mDependEnv = printer.env;
    mDependEnvNext = next != nullptr ? *next : _TabrixEnvironmentNext{};
    // Each showing starts with the Transmission button in place, so a flag left over from an
    // earlier session must not make doTransmission ask for an EEPROM clear.
    EEPROMClearfFlag = false;
    buildViews();
    iProgressSpin->setDisplayedWhenStopped(false);
    setSettingPopupMenu();
    rcpReadPrefData();
    rcpSetUIValueFromPlist();
    window_->center();
    window_->runModal();
    window_->hide();
}

// Despite its name this opens nothing; it reports whether the window is on screen. Before the
// first showing window_ is null and the answer is false.
bool SettingController::openSettingWindow() const
{
    return window_ != nullptr && window_->isVisible();
}

// Fills the menus from the printer's environment and enables what it supports. The selections made
// here are defaults: rcpSetUIValueFromPlist replaces them with stored values, but leaves them
// alone when mRCPSupport is 0.
void SettingController::setSettingPopupMenu()
{
    const _TabrixEnvironment& env = mDependEnv;
    const bool hostBased = env.mHostbasedPrinter == 1;
    // Fills a popup; an offered one is enabled and selects the item of the
    // key, one not offered is disabled and holds the fallback alone.
    const auto fill = [this](ui::Popup& popup, bool offered, const std::vector<Item>& items,
                             const std::string& selected, const Item& fallback) {
        std::vector<ui::MenuItem> menu;
        // Both branches yield a vector by value, and the range-for keeps that temporary alive for
        // the whole loop. The fallback is therefore handled by the same code as a full list.
        for (const Item& item : offered ? items : std::vector<Item>{fallback}) {
            ui::MenuItem entry;
            entry.title = item.localised ? text(item.key) : item.key;
            // Selection goes by this key and not by the title, so it works the same in every
            // language.
            entry.represented = item.key;
            menu.push_back(std::move(entry));
        }
        popup.setItems(std::move(menu));
        popup.setEnabled(offered);
        // Selecting has to follow setItems, since it looks for the key among the items just set. A
        // popup that is not offered needs no key, as it holds a single item.
        if (offered) {
            popup.selectRepresented(selected);
        }
    };

    std::vector<Item> standby;
    // mStandByDefault is the value in the key, not a position in the list: a default of 3 selects
    // "Standby_3", wherever it stands.
    std::string standbySelected = keyOf("Standby", env.mStandByDefault);
    // This case ignores mStandByList and offers two fixed entries. Standby_102 comes first, yet
    // Standby_101 is the one selected.
    if (env.misOverseas == 1 && env.mStandbyDetailedIndicate == 0) {
        standby = {{"Standby_102"}, {"Standby_101"}};
        standbySelected = "Standby_101";
    } else {
        // Standby_8 is taken out of its place and added at the end, and then just when
        // sleepOffFlag is set. A list of 1, 8, 3 becomes 1, 3, 8 with the flag and 1, 3 without
        // it.
        bool hasOff = false;
        for (const Item& item : listItems("Standby", env.mStandByList, env.mStandByCount)) {
            if (item.key == "Standby_8") {
                hasOff = true;
            } else {
                standby.push_back(item);
            }
        }
        if (hasOff && printer_.sleepOffFlag) {
            standby.push_back({"Standby_8"});
        }
    }
    fill(*iSleepMode, env.mStandBySupport == 1, standby, standbySelected, {"Standby_2"});

    std::vector<Item> sizes;
    // The automatic entry goes ahead of the list, so the list's first size then sits in the second
    // row.
    if (env.mMPTrayAutoDetectSupport == 1) {
        sizes.push_back({"PaperSize_3"});
    }
    for (const Item& item : listItems("PaperSize", env.mPaperSizeList, env.mPaperSizeCount)) {
        sizes.push_back(item);
    }
    const std::string defaultSize = keyOf("PaperSize", env.mDefaultPaperSize);
    // When the size menu is not supported, the disabled popup still shows the printer's default
    // size, because that key is also the fallback.
    fill(*iTraySize, env.mMPTrayPaperSizeMenuSupport == 1, sizes, defaultSize, {defaultSize});

    fill(*iTrayType, env.mRCPTrayPaperTypeCount != 0,
         listItems("PaperType", env.mRCPTrayPaperTypeList, env.mRCPTrayPaperTypeCount), "PaperType_2", {"PaperType_2"});
    // Cassette n is looked up in slot n + 2 of mPaperSourceList, so cassettes 1 to 4 use slots 3
    // to 6. A zero there, or a host-based printer, disables the popup.
    for (int n = 1; n <= 4; ++n) {
        fill(*iCassetteType[n - 1], !hostBased && env.mPaperSourceList[n + 2] != 0,
             listItems("PaperType", env.mRCPCassettePaperTypeList, env.mRCPCassettePaperTypeCount), "PaperType_2",
             {"PaperType_2"});
    }

    std::vector<Item> timeouts;
    // The timeout has no list in the environment; its values are computed step by step. The number
    // itself is the key, so a default of 60 is selected only if one of the steps gives "60".
    for (int position = 1; position <= timeoutStepCount(env); ++position) {
        timeouts.push_back({std::to_string(timeoutStepValue(env, position)), false});
    }
    fill(*iTimeOut, env.mIFTimeoutSupport == 1 && !hostBased, timeouts, std::to_string(env.mIFTimeoutDefault),
         {"0", false});

    fill(*iParallelBuffer, env.mParallelBufferSupport == 1 && !hostBased,
         listItems("Buffer", env.mParallelBufferList, env.mParallelBufferCount),
         keyOf("Buffer", env.mParallelBufferDefault), {"Buffer_2"});
    fill(*iUSBBuffer, env.mUSBBufferSupport == 1 && !hostBased,
         listItems("Buffer", env.mUSBBufferList, env.mUSBBufferCount), keyOf("Buffer", env.mUSBBufferDefault),
         {"Buffer_2"});
    fill(*iIfcardBuffer, env.mIFCardBufferSupport == 1 && !hostBased,
         listItems("Buffer", env.mIFCardBufferList, env.mIFCardBufferCount), keyOf("Buffer", env.mIFCardBufferDefault),
         {"Buffer_2"});
    fill(*iPaperSourcePriority, env.mPaperSourcePrioritySupport == 1,
         listItems("PaperSource", env.mPaperSourcePriorityList, env.mPaperSourcePriorityCount),
         keyOf("PaperSource", env.mPaperSourcePriorityDefault), {"PaperSource_1"});
    // The row order is what gets stored: PaperSize_8 is position 1 and PaperSize_11 is position 2.
    fill(*iLowerCassetteSize, env.mCassettePaperSizeMenuSupport == 1, {{"PaperSize_8"}, {"PaperSize_11"}},
         "PaperSize_8", {"CassetteSize_1"});
    const bool usbSpeed = mDependEnvNext.mRCPUSBSpeedSupport == 1;
    fill(*iUSBSpeed, usbSpeed, {{"USBSpeed_1"}, {"USBSpeed_2"}}, "USBSpeed_1", {"USBSpeed_1"});
    iUSBSpeed->setHidden(!usbSpeed);
    iUSBSpeedText->setHidden(!usbSpeed);

    iTonerOutError->setEnabled(env.mTonerOutErrorSupport == 1);
    iAutoContinue->setEnabled(env.mAutoContinueSupport == 1 && !hostBased);
    iAvoidPageError->setEnabled(env.mRCPAvoidPageErrorSupport == 1 && !hostBased);
    iDotCorrection->setEnabled(env.mDotCorrectionSupport == 1);

    iOpcLevelClear->setEnabled(env.mOPCLevelClearSupport == 1);
    const bool levelClear = env.mTonerLevelClearSupport == 1;
    iTonerResetButton->setHidden(!levelClear);
    // The popup needs model numbers as well as level clear support, while the button beside it
    // depends on the support alone. An unsupported popup stays visible but disabled, with
    // TonerLevelCrear_0 in it.
    fill(*iTonerLevelCrear, levelClear && env.mTonerModelNumberCount != 0,
         listItems("TonerLevelCrear", env.mTonerModelNumberList, env.mTonerModelNumberCount), "TonerLevelCrear_1",
         {"TonerLevelCrear_0"});

    const bool change = env.mTonerChangeColorCount != 0;
    fill(*iTonerChange, change, {{"TonerChange_K"}, {"TonerChange_C"}, {"TonerChange_M"}, {"TonerChange_Y"}},
         "TonerChange_K", {"TonerChange_K"});
    if (!change) {
        // Removes the fallback item that fill has just put in, so the hidden popup holds no
        // colour.
        iTonerChange->setItems({});
    }
    iTonerChange->setHidden(!change);
    iTonerChangeExe->setHidden(!change);
    iTonerChangeText->setHidden(!change);

    const bool capacity = env.mTonerCapacityColorCount != 0;
    // Both popups are emptied first, so a printer without capacity colours ends up with no items
    // in them.
    iTonerChangeColor->setItems({});
    iTonerType->setItems({});
    if (capacity) {
        // The empty fallback is not used, because offered is true here. doTonerTypeMenu must come
        // after this call, since it reads the colour selected by it.
        fill(*iTonerChangeColor, true, {{"TonerChange_C"}, {"TonerChange_M"}, {"TonerChange_Y"}}, "TonerChange_C", {});
        doTonerTypeMenu();
    }
    for (ui::View* view :
         std::initializer_list<ui::View*>{iTonerChangeColorText.get(), iTonerChangeTypeText.get(),
                                          iTonerChangeColor.get(), iTonerType.get(), iTonerTypeExe.get()}) {
        view->setHidden(!capacity);
    }
    // The session starts with Transmission showing. rcp_EEPROMClear is what brings this button up
    // in its place.
    iEEPROMClear->setHidden(true);
}

// Rebuilds the type menu for the colour now selected, for example "TonerChange_C". The key goes
// into represented because maintenanceChoice passes on the key and not the row, whose meaning
// changes with the colour.
void SettingController::doTonerTypeMenu()
{
    std::vector<ui::MenuItem> items;
    for (const std::string& key : tonerTypeKeys(mDependEnv.mPrinterID, iTonerChangeColor->selectedRepresented())) {
        ui::MenuItem item;
        item.title = text(key);
        item.represented = key;
        items.push_back(std::move(item));
    }
    iTonerType->setItems(std::move(items));
}

void SettingController::rcpReadPrefData()
{
    const char* queue = printer_.queue.c_str();
    // A queue without an entry gets the printer's defaults loaded first. The read below runs in
    // both cases, so it starts from those defaults when there is nothing stored.
    if (!hasDefaultsEntry(queue)) {
        iRCPPlistClass.rcp_setPlistDefaultData(mDependEnv, &mDependEnvNext);
    }
    iRCPPlistClass.rcp_readPlistData(queue, mDependEnv, &mDependEnvNext);
    if (mDependEnv.mHideOperationStandby == 1 && !printer_.sleepOffFlag && iRCPPlistClass.rcp_SleepMode() == 8) {
        iRCPPlistClass.rcp_setSleepMode(static_cast<int16_t>(mDependEnv.mStandByDefault));
    }
}

// Shows the settings held in iRCPPlistClass. Its conditions match those of rcpParseUIValue, so the
// fields shown are the ones read back; a condition changed in one must be changed in the other.
void SettingController::rcpSetUIValueFromPlist()
{
    const _TabrixEnvironment& env = mDependEnv;
    if (env.mRCPSupport == 0) {
        return;
    }
    const RCP_Plist& s = iRCPPlistClass;
    // This window keeps list positions, from 1.
    const auto show = [](ui::Popup& popup, int16_t position) { popup.selectIndex(position - 1); };
    if (env.mStandBySupport == 1) {
        const int16_t p = s.rcp_SleepMode();
        // Catches a stored position whose entry, 8, was left out of the menu. With five list
        // entries and 8 at position 5, the popup has four rows, so 4 < 5 and the first row is
        // shown. If 8 was offered, both counts are 5 and the position is used as it is.
        const bool offHidden = listEntry(env.mStandByList, p) == 8 &&
                               static_cast<int>(iSleepMode->items().size()) < listCount(env.mStandByCount);
        show(*iSleepMode, offHidden ? int16_t{1} : p);
    }
    showFields(sharedPopupFields(env, mDependEnvNext, *iTraySize, *iTrayType, interfacePopups(), true), s, show);
    showMatrices(sharedMatrixFields(env, *iTonerOutError, *iAutoContinue, *iAvoidPageError, *iDotCorrection), s);
    if (env.mCassettePaperSizeMenuSupport == 1) {
        show(*iLowerCassetteSize, s.rcp_LC1Size());
    }
    if (env.mRCPCassettePaperTypeCount != 0) {
        const int16_t types[] = {s.rcp_LC1Type(), s.rcp_LC2Type(), s.rcp_LC3Type(), s.rcp_LC4Type()};
        for (int n = 1; n <= 4 && env.mRCPCassettePaperTypeList[n + 2] != 0; ++n) {
            show(*iCassetteType[n - 1], types[n - 1]);
        }
    }
}

// Copies the window's choices into iRCPPlistClass, in memory only; saving is left to
// rcpWritePrefData once a send has succeeded. When mRCPSupport is 0 the settings stay as they were
// read.
void SettingController::rcpParseUIValue()
{
    const _TabrixEnvironment& env = mDependEnv;
    if (env.mRCPSupport == 0) {
        return;
    }
    RCP_Plist& s = iRCPPlistClass;
    if (env.mStandBySupport == 1) {
        s.rcp_setSleepMode(selectedPosition(*iSleepMode));
    }
    // The reader returns an optional, but this window fills it for every popup, so each field
    // listed is overwritten.
    takeFields(sharedPopupFields(env, mDependEnvNext, *iTraySize, *iTrayType, interfacePopups(), true), s,
               [](const ui::Popup& popup) { return std::optional<int16_t>(selectedPosition(popup)); });
    takeMatrices(sharedMatrixFields(env, *iTonerOutError, *iAutoContinue, *iAvoidPageError, *iDotCorrection), s);
    if (env.mCassettePaperSizeMenuSupport == 1) {
        s.rcp_setLC1Size(selectedPosition(*iLowerCassetteSize));
    }
    if (env.mRCPCassettePaperTypeCount != 0) {
        // The setters stand in cassette order and are picked with n - 1, matching the types array
        // in rcpSetUIValueFromPlist.
        void (RCP_Plist::*setters[])(int16_t) = {&RCP_Plist::rcp_setLC1Type, &RCP_Plist::rcp_setLC2Type,
                                                 &RCP_Plist::rcp_setLC3Type, &RCP_Plist::rcp_setLC4Type};
        for (int n = 1; n <= 4 && env.mRCPCassettePaperTypeList[n + 2] != 0; ++n) {
            (s.*setters[n - 1])(selectedPosition(*iCassetteType[n - 1]));
        }
    }
}

// Gives the shared helpers access to the members themselves, so makeInterfacePopups can assign
// them. The initialisers go by position and must follow the order of the fields in
// InterfacePopups.
InterfacePopups SettingController::interfacePopups()
{
    return {iTimeOut, iParallelBuffer, iUSBBuffer, iIfcardBuffer, iPaperSourcePriority, iUSBSpeed, iUSBSpeedText};
}

// Takes the choices out of the views before a task starts, so the task works on plain values. A
// negative index becomes 0, the first item.
MaintenanceChoice SettingController::maintenanceChoice() const
{
    MaintenanceChoice choice;
    choice.tonerLevelItem = std::max(iTonerLevelCrear->selectedIndex(), 0);
    choice.tonerChangeItem = std::max(iTonerChange->selectedIndex(), 0);
    choice.tonerColorItem = std::max(iTonerChangeColor->selectedIndex(), 0);
    choice.tonerTypeKey = iTonerType->selectedRepresented();
    return choice;
}

// The common path for all printer traffic. The task receives copies of the environment, status and
// queue and is not given this controller; members and views are changed in done. The link is built
// for this one task and destroyed when it ends.
void SettingController::runTask(std::function<Outcome(PanelLink&, _ZRKStatus&)> task,
                                std::function<void(const Outcome&)> done)
{
    iProgressSpin->start();
    const bool started = worker_.run<Outcome>(
        [task = std::move(task), link = link_, env = mDependEnv, status = printer_.status, queue = printer_.queue,
         ioType = static_cast<int16_t>(printer_.ioType)](const ui::CancelFlag&) mutable {
            const std::unique_ptr<PanelLink> printer = link(env, status, queue.c_str(), ioType);
            Outcome outcome = task(*printer, status);
            outcome.status = status;
            return outcome;
        },
        [this, done = std::move(done)](Outcome outcome) {
            // The status is stored and the spinner stopped before done runs, because done may
            // start another task, as doReset does. That task then begins with the fresh status,
            // and its spinner is not stopped by this one.
            printer_.status = outcome.status;
            iProgressSpin->stop();
            done(outcome);
        },
        {text("STRING_Communicating"), text("cancel"), window_.get()});
    // Undoes the start above when the worker does not take the task.
    if (!started) {
        iProgressSpin->stop();
    }
}

// Returns true when the first button was pressed. Cancel, if present, is button 1 and gives false.
// Plain notices pass false for withCancel and ignore the result.
bool SettingController::ask(const char* key, bool withCancel, const char* first)
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = text(key);
    content.buttons = {text(first)};
    if (withCancel) {
        content.buttons.push_back(text("cancel"));
        content.cancelButton = 1;
    }
    return alert_->run(content, window_.get()).button == 0;
}

namespace {

// Refreshes the status: 0 when the printer can be sent to.
int32_t refresh(PanelLink& link, _ZRKStatus& status, bool& inUse)
{
    const int32_t result = link.refreshStatus();
    // A printer in use is not an error at this point. The result can be 0 while inUse is true, so
    // callers have to test both before sending.
    if (result != RCP_STATUS_OK && result != RCP_STATUS_PRINTER_IN_USE) {
        return result;
    }
    inUse = status.isPMRunning != 0;
    return 0;
}

}  // namespace

// Sends the window's settings and, if that succeeds, saves them and closes. After an alert the
// window stays open, so the user can try again.
void SettingController::doTransmission()
{
    rcpParseUIValue();
    // The task gets its own copies of the settings, the second environment and the flag, so it
    // does not depend on members while it runs.
    const RCP_Plist settings = iRCPPlistClass;
    const _TabrixEnvironmentNext next = mDependEnvNext;
    const bool eeprom = EEPROMClearfFlag;
    runTask(
        [settings, next, eeprom, env = mDependEnv](PanelLink& link, _ZRKStatus& status) {
            Outcome outcome;
            outcome.statusResult = refresh(link, status, outcome.inUse);
            if (outcome.statusResult != 0 || outcome.inUse) {
                return outcome;
            }
            outcome.sent = true;
            // A host-based printer takes one command, which also carries the EEPROM flag; other
            // printers get job text, where the flag plays no part.
            if (env.mHostbasedPrinter == 1) {
                outcome.sendResult = sendHostCommand(link, hostSettingCommand(env, settings, eeprom));
            } else {
                outcome.sendResult = sendJobText(link, settingsCommand(env, &next, settings));
            }
            return outcome;
        },
        [this](const Outcome& outcome) {
            if (outcome.statusResult != 0) {
                ask(kAlertGetStatus, false);
            } else if (outcome.inUse) {
                ask(kAlertInUse, false);
            } else if (outcome.sendResult != 0) {
                ask(kAlertConnection, false);
            } else {
                rcpWritePrefData();
                close();
            }
        });
}

// Works in two sends. The current settings go out first, after a status check, and the user is
// asked about the defaults only if that worked. Agreeing sends the defaults in a second task.
void SettingController::doReset()
{
    rcpParseUIValue();
    const RCP_Plist current = iRCPPlistClass;
    const _TabrixEnvironmentNext next = mDependEnvNext;
    runTask(
        [current, next, env = mDependEnv](PanelLink& link, _ZRKStatus& status) {
            Outcome outcome;
            outcome.statusResult = refresh(link, status, outcome.inUse);
            if (outcome.statusResult == 0 && !outcome.inUse) {
                outcome.sent = true;
                outcome.sendResult = sendJobText(link, settingsCommand(env, &next, current));
            }
            return outcome;
        },
        [this](const Outcome& first) {
            if (first.statusResult != 0) {
                ask(kAlertGetStatus, false);
                return;
            }
            if (first.inUse) {
                ask(kAlertInUse, false);
                return;
            }
            if (first.sendResult != 0) {
                ask(kAlertConnection, false);
                return;
            }
            // Used on both ways out, so it shows and saves whatever iRCPPlistClass holds then: the
            // settings just sent if the user declines, or the defaults after the second send. It
            // is captured by copy below because this scope has ended by the time that task
            // finishes.
            const auto finish = [this] {
                rcpSetUIValueFromPlist();
                rcpWritePrefData();
            };
            if (!ask(kAlertReset, true, "execute")) {
                finish();
                return;
            }
            iRCPPlistClass.rcp_setPlistDefaultData(mDependEnv, &mDependEnvNext);
            const RCP_Plist defaults = iRCPPlistClass;
            const _TabrixEnvironmentNext next = mDependEnvNext;
            // This task goes straight to sending, since the first one has already checked the
            // status.
            runTask(
                [defaults, next, env = mDependEnv](PanelLink& link, _ZRKStatus&) {
                    Outcome outcome;
                    outcome.sent = true;
                    outcome.sendResult = sendJobText(link, settingsCommand(env, &next, defaults));
                    return outcome;
                },
                [this, finish](const Outcome& second) {
                    if (second.sendResult != 0) {
                        ask(kAlertConnection, false);
                        return;
                    }
                    finish();
                });
        });
}

// Puts the defaults into memory and the window only. Nothing is sent or saved until Transmission
// or Reset is used.
void SettingController::doDefaultSetting()
{
    iRCPPlistClass.rcp_setPlistDefaultData(mDependEnv, &mDependEnvNext);
    rcpSetUIValueFromPlist();
}

// The owner is told first, then the modal state ends, which lets runModal in showSettingWindow
// return. The test is needed because calling an empty std::function throws.
void SettingController::close()
{
    if (iCenter2) {
        iCenter2(RCP_CLOSE_SETTING_WINDOW_NOTIFY);
    }
    window_->endModal(0);
    window_->hide();
}

// The worker is cancelled before the window goes away. This matters when the window is closed
// during a task, a route that does not pass the busy test in buttonPressed.
void SettingController::doCancel()
{
    worker_.cancel();
    close();
}

void SettingController::rcp_EEPROMClear()
{
    if (mDependEnv.mHostbasedPrinter != 1 || window_ == nullptr) {
        return;
    }
    // HB01 has no EEPROM clear: the button stays hidden there.
    if (commandSetOf(mDependEnv) == CommandSet::HB01) {
        return;
    }
    showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, true);
    EEPROMClearfFlag = true;
}

// Needs no command set test, unlike rcp_EEPROMClear, because it just returns to the state the
// window starts in.
void SettingController::rcp_Transmission()
{
    if (mDependEnv.mHostbasedPrinter != 1 || window_ == nullptr) {
        return;
    }
    showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, false);
    EEPROMClearfFlag = false;
}

void SettingController::doEEPROMClear()
{
    const auto restore = [this] { showEEPROMClear(*window_, *iTransmission, *iEEPROMClear, false); };
    if (!ask(kAlertEEPROM, true)) {
        restore();
        return;
    }
    const RCP_Plist settings = iRCPPlistClass;
    runTask(
        [settings, env = mDependEnv](PanelLink& link, _ZRKStatus&) {
            Outcome outcome;
            outcome.sent = true;
            // The flag is passed as true outright, since this task is the clear itself and does
            // not depend on EEPROMClearfFlag.
            outcome.sendResult = sendHostCommand(link, hostSettingCommand(env, settings, true));
            return outcome;
        },
        [this, restore](const Outcome&) {
            EEPROMClearfFlag = false;
            restore();
        });
}

void SettingController::doResetAction(int32_t kind)
{
    const char* confirmations[] = {"ALERT_photoReset", "ALERT_tonerReset", "ALERT_TonerChangeEXE"};
    const char* confirmation = kind == kResetOPCCounter     ? confirmations[0]
                               : kind == kResetTonerCounter ? confirmations[1]
                               : kind == kResetTonerChange  ? confirmations[2]
                                                            : nullptr;
    // A kind without a confirmation text, such as kResetTonerType, goes ahead without asking.
    if (confirmation != nullptr && !ask(confirmation, true)) {
        return;
    }
    const MaintenanceChoice choice = maintenanceChoice();
    const bool startMonitor = kind == kResetTonerChange;
    const _LaunchParam record =
        monitorLaunchRecord(printer_.printerID, printer_.queue.c_str(), printer_.entity.c_str(), printer_.ioType);
    runTask(
        [kind, choice, startMonitor, record, env = mDependEnv](PanelLink& link, _ZRKStatus&) {
            Outcome outcome;
            // The monitor's failure rides in statusResult.
            if (startMonitor) {
                // The monitor is launched before the reset is sent, and a failed launch does not
                // stop the send. Both results are kept, so the callback can show two alerts in a
                // row.
                outcome.statusResult = link.launchMonitor(record);
            }
            outcome.sent = true;
            if (env.mHostbasedPrinter == 1) {
                const HostCommand command = hostResetCommand(env, kind, choice);
                const int32_t result = sendHostCommand(link, command);
                // Only the HB02 send reports its failure.
                outcome.sendResult = command.set == CommandSet::HB02 ? result : 0;
                return outcome;
            }
            outcome.sendResult = sendPageReset(link, resetCounterWord(env, kind, choice));
            return outcome;
        },
        [this](const Outcome& outcome) {
            if (outcome.statusResult != 0) {
                ask(kAlertMonitor, false);
            }
            if (outcome.sendResult != 0) {
                ask(kAlertConnection, false);
            }
        });
}

void SettingController::windowShouldClose(ui::Window&)
{
    doCancel();
}

// Passes the held keys to iSettingWindow, whose notifications reach the handler set in the
// constructor and switch between the Transmission and EEPROM clear buttons.
void SettingController::windowModifiersChanged(ui::Window&, ui::Modifiers held)
{
    iSettingWindow.flagsChanged(held);
}

// All buttons report here and are told apart by address. Presses during a running task are
// dropped, Cancel included, so two tasks cannot be started on top of each other from the buttons.
void SettingController::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    if (worker_.isBusy()) {
        return;
    }
    if (&sender == iTransmission.get()) {
        doTransmission();
    } else if (&sender == iCancel.get()) {
        doCancel();
    } else if (&sender == iDefault.get()) {
        doDefaultSetting();
    } else if (&sender == iReset.get()) {
        doReset();
    } else if (&sender == iEEPROMClear.get()) {
        doEEPROMClear();
    } else if (&sender == iOpcLevelClear.get()) {
        doResetAction(kResetOPCCounter);
    } else if (&sender == iTonerResetButton.get()) {
        doResetAction(kResetTonerCounter);
    } else if (&sender == iTonerChangeExe.get()) {
        doResetAction(kResetTonerChange);
    } else if (&sender == iTonerTypeExe.get()) {
        doResetAction(kResetTonerType);
    }
}

// The colour is the one choice that changes another menu. The other popups are read when an action
// needs them.
void SettingController::popupChose(ui::Popup& sender)
{
    if (&sender == iTonerChangeColor.get()) {
        doTonerTypeMenu();
    }
}

}  // namespace panel

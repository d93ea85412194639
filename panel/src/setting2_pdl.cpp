// The page-language settings page of the newer settings window.

#include "panel/setting2_pdl.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "panel/host_commands.h"
#include "panel/pdl_commands.h"
#include "panel/setting_fields.h"
#include "panel/settings_commands.h"

namespace panel {

namespace {

// Shows one printer's settings as popups and two-cell radio groups and reads the choices back.
// setSettingPopupMenu comes first: it keeps the model's records and a pointer to the settings
// object, then fills the popups from pagePopupPlans. rcpSetUIValueFromPlist selects the current
// values, and rcpParseUIValue writes the choices into the same object and notes whether a printer
// reset is needed. rcpSettingsCommand and rcpWritePrefData work from that object, so they see new
// choices only after the parse. The counter clears stand apart: they ask for confirmation and then
// call reset_.
constexpr int kOn = 0;  // a matrix's first cell
constexpr int kOff = 1;

// Reads positions 1 to count; element 0 is never used, and listCount keeps a count above 31 inside
// the array.
std::vector<int16_t> entries(const int32_t (&list)[32], int32_t count)
{
    std::vector<int16_t> values;
    for (int position = 1; position <= listCount(count); ++position) {
        values.push_back(static_cast<int16_t>(list[position]));
    }
    return values;
}

bool notHostBased(const _TabrixEnvironment& env)
{
    return env.mHostbasedPrinter == 0;
}

// Returns the array by reference with its size, as entries needs it. n runs from 1 to 4; the
// default branch serves 4.
const int32_t (&cassetteSizes(const _TabrixEnvironmentNext& next, int n))[32]
{
    switch (n) {
    case 1:
        return next.mRCPPaperSizeList1;
    case 2:
        return next.mRCPPaperSizeList2;
    case 3:
        return next.mRCPPaperSizeList3;
    default:
        return next.mRCPPaperSizeList4;
    }
}

int32_t cassetteSizeCount(const _TabrixEnvironmentNext& next, int n)
{
    const int32_t counts[] = {next.mRCPPaperSizeList1Count, next.mRCPPaperSizeList2Count, next.mRCPPaperSizeList3Count,
                              next.mRCPPaperSizeList4Count};
    return counts[n - 1];
}

// The cassettes whose type is shown and read: from 1 on, up to the first
// without a list entry.
int typedCassettes(const _TabrixEnvironment& env)
{
    if (env.mRCPCassettePaperTypeCount == 0) {
        return 0;
    }
    int n = 0;
    // The entries looked at are positions 3 to 6. With nonzero values at 3 and 4 and a zero at 5
    // the result is 2, even if 6 is nonzero.
    while (n < 4 && env.mRCPCassettePaperTypeList[n + 3] != 0) {
        ++n;
    }
    return n;
}

// Each cassette has its own setter, so the number, 1 to 4, is turned into a call here.
void setCassetteSize(RCP_Plist& s, int n, int16_t v)
{
    switch (n) {
    case 1:
        return s.rcp_setLC1Size(v);
    case 2:
        return s.rcp_setLC2Size(v);
    case 3:
        return s.rcp_setLC3Size(v);
    default:
        return s.rcp_setLC4Size(v);
    }
}

void setCassetteType(RCP_Plist& s, int n, int16_t v)
{
    switch (n) {
    case 1:
        return s.rcp_setLC1Type(v);
    case 2:
        return s.rcp_setLC2Type(v);
    case 3:
        return s.rcp_setLC3Type(v);
    default:
        return s.rcp_setLC4Type(v);
    }
}

// A popup that isn't offered still gets the one item given as otherwise, so it has a value to show
// while disabled. An offered popup gets its list as it is, even an empty one.
PopupPlan plan(std::string name, std::string prefix, bool offered, std::vector<int16_t> values,
               std::optional<int16_t> otherwise)
{
    PopupPlan p{std::move(name), std::move(prefix), {}, offered};
    if (offered) {
        p.values = std::move(values);
    } else if (otherwise) {
        p.values = {*otherwise};
    }
    return p;
}

}  // namespace

// The first item is the minimum; the rest are multiples of the step, not steps counted from the
// minimum as in timeoutStepValue. With minimum 5, step 15 and maximum 60 the items are 5, 15, 30,
// 45, 60. If the minimum equals the step, that number comes twice, and setPopupMenuItem keeps one
// of them.
std::vector<int16_t> timeoutItems(const _TabrixEnvironment& env)
{
    std::vector<int16_t> values{static_cast<int16_t>(env.mIFTimeoutMin)};
    // A zero or negative step would never bring before up to a positive maximum, so only the
    // minimum is offered.
    if (env.mIFTimeoutStep <= 0) {
        return values;
    }
    int64_t before = 0;
    // k and before are 64-bit, so the product can't overflow, and kMaxTimeoutSteps bounds the list
    // when the maximum is large.
    for (int64_t k = 1; before < env.mIFTimeoutMax && values.size() < static_cast<size_t>(kMaxTimeoutSteps); ++k) {
        before = k * env.mIFTimeoutStep;
        values.push_back(static_cast<int16_t>(before));
    }
    return values;
}

// Decides each popup's items and state from the model's records and touches no view. The names
// must be ones popupNamed knows, since setSettingPopupMenu uses the popup it returns without a
// test.
std::vector<PopupPlan> pagePopupPlans(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& next,
                                      bool sleepOffFlag, bool japanese)
{
    const auto defaultSize = static_cast<int16_t>(env.mDefaultPaperSize);
    std::vector<PopupPlan> plans;
    std::vector<int16_t> trays;
    if (env.mMPTrayAutoDetectSupport == 1) {
        // 100 goes ahead of the model's own sizes. rcpSetPlistDefaultData sets the same code for
        // these models, so that default has an item to select.
        trays.push_back(100);
    }
    for (const int16_t v : entries(env.mPaperSizeList, env.mPaperSizeCount)) {
        // Only the tray leaves out 40; the cassette lists below are passed on unchanged.
        if (v != 40) {
            trays.push_back(v);
        }
    }
    plans.push_back(plan("iTraySize", "PaperSize_", env.mMPTrayPaperSizeMenuSupport == 1, trays, defaultSize));
    for (int n = 1; n <= 4; ++n) {
        const int32_t count = cassetteSizeCount(next, n);
        // The show and parse methods use the same count > 0 test, so a cassette without a size
        // list is neither selected nor read back.
        plans.push_back(plan("iCassette" + std::to_string(n) + "Size", "PaperSize_", count > 0,
                             entries(cassetteSizes(next, n), count), defaultSize));
    }
    plans.push_back(plan("iTrayType", "PaperType_", env.mRCPTrayPaperTypeCount != 0,
                         entries(env.mRCPTrayPaperTypeList, env.mRCPTrayPaperTypeCount), 2));
    for (int n = 1; n <= 4; ++n) {
        // Cassettes 1 to 4 are looked up at positions 3 to 6 of the paper source list; a zero
        // there, or a host-based model, leaves the single item 2.
        plans.push_back(plan("iCassette" + std::to_string(n) + "Type", "PaperType_",
                             notHostBased(env) && env.mPaperSourceList[n + 2] != 0,
                             entries(env.mRCPCassettePaperTypeList, env.mRCPCassettePaperTypeCount), 2));
    }
    plans.push_back(plan("iDensity", "", next.mRCPThicknessSupport == 1, {1, 2, 3, 4, 5}, 3));
    plans.push_back(plan("iLanguage", "Language_", next.mRCPDisplayLanguageListCount > 0,
                         entries(next.mRCPDisplayLanguageList, next.mRCPDisplayLanguageListCount),
                         static_cast<int16_t>(env.misOverseas == 1 ? 1 : 0)));
    std::vector<int16_t> standby;
    // Overseas models without the detailed display get 102 and 101 in place of their own list.
    if (env.misOverseas == 1 && env.mStandbyDetailedIndicate == 0) {
        standby = {102, 101};
    } else {
        const std::vector<int16_t> list = entries(env.mStandByList, env.mStandByCount);
        // 8 is taken out first and put back at the end only if the flag is set: 2, 8, 3 becomes 2,
        // 3, 8 with the flag and 2, 3 without it.
        std::copy_if(list.begin(), list.end(), std::back_inserter(standby), [](int16_t v) { return v != 8; });
        if (sleepOffFlag && std::find(list.begin(), list.end(), 8) != list.end()) {
            standby.push_back(8);
        }
    }
    plans.push_back(plan("iSleepMode", "Standby_", env.mStandBySupport == 1, standby, 3));
    plans.push_back(plan("iTimeOut", "", env.mIFTimeoutSupport == 1 && notHostBased(env), timeoutItems(env), 0));
    plans.push_back(plan("iPaperSource", "PaperUnit_", next.mRCPPaperSourceSupport == 1,
                         entries(env.mPaperSourceList, env.mPaperSourceCount), 1));
    // In Japanese the radio group iPaperSourcePriority_J asks for this setting, so the popup gets
    // no plan and stays unfilled.
    if (!japanese) {
        PopupPlan priority = plan("iPaperSourcePriority", "PaperSource_", env.mPaperSourcePrioritySupport == 1,
                                  entries(env.mPaperSourcePriorityList, env.mPaperSourcePriorityCount), 1);
        priority.keepsEnabledState = true;
        plans.push_back(std::move(priority));
    }
    plans.push_back(plan("iParallelBuffer", "Buffer_", env.mParallelBufferSupport == 1 && notHostBased(env),
                         entries(env.mParallelBufferList, env.mParallelBufferCount), 2));
    plans.push_back(plan("iUSBBuffer", "Buffer_", env.mUSBBufferSupport == 1 && notHostBased(env),
                         entries(env.mUSBBufferList, env.mUSBBufferCount), 2));
    plans.push_back(plan("iIfcardBuffer", "Buffer_", env.mIFCardBufferSupport == 1 && notHostBased(env),
                         entries(env.mIFCardBufferList, env.mIFCardBufferCount), 2));
    plans.push_back(plan("iUSBSpeed", "USBSpeed_", next.mRCPUSBSpeedSupport == 1, {1, 2}, 1));
    PopupPlan toner = plan("iTonerLevelCrear", "TonerLevelCrear_", env.mTonerLevelClearSupport == 1,
                           entries(env.mTonerModelNumberList, env.mTonerModelNumberCount), 0);
    // plan uses its replacement item only for a popup that isn't offered, so a supported model
    // with an empty list is handled here: the popup gets the item 0 and is disabled.
    if (toner.enabled && toner.values.empty()) {
        toner.values = {0};
        toner.enabled = false;
    }
    plans.push_back(std::move(toner));
    return plans;
}

Setting2_PDL::Setting2_PDL(ui::ViewFactory& views, const platform::locale::LocalizedStrings& strings,
                           std::string firstLanguage, ResetRequest reset)
    : views_(views), strings_(strings), firstLanguage_(std::move(firstLanguage)), reset_(std::move(reset))
{
    buildViews();
}

Setting2_PDL::~Setting2_PDL() = default;

// Creates the controls before the layout refers to them. The name given to a popup is also its
// lookup key, so it must match the one in pagePopupPlans.
void Setting2_PDL::buildViews()
{
    iView = views_.box("Setting2_PDL", ui::BoxStyle::Plain);
    const auto label = [this](const char* key) -> ui::Label& {
        // labels_ holds the label; the returned reference is to the label itself, not to the
        // vector's slot, so it stays valid when the vector grows.
        labels_.push_back(views_.label(std::string("Label_") + key));
        labels_.back()->setText(strings_.lookup(key));
        return *labels_.back();
    };
    const auto popup = [this](std::string name) { return views_.popup(std::move(name), *this); };
    const auto matrix = [this](const char* name, const char* first, const char* second) {
        std::unique_ptr<ui::RadioGroup> group = views_.radioGroup(name, *this);
        // The first text lands in cell kOn and the second in kOff, so the order of the arguments
        // carries the meaning: for the paper source priority, PaperSource_1 is the kOn cell.
        group->setItems({ui::MenuItem::plain(strings_.lookup(first)), ui::MenuItem::plain(strings_.lookup(second))});
        group->setColumns(2);
        return group;
    };
    iSleepMode = popup("iSleepMode");
    iTraySize = popup("iTraySize");
    iTrayType = popup("iTrayType");
    for (int n = 0; n < 4; ++n) {
        iCassetteSize[n] = popup("iCassette" + std::to_string(n + 1) + "Size");
        iCassetteType[n] = popup("iCassette" + std::to_string(n + 1) + "Type");
    }
    // Has to come before the lines below that use iPaperSourcePriority, iTimeOut and the other
    // controls listed in interfacePopups.
    makeInterfacePopups(views_, *this, strings_, interfacePopups());
    iDensity = popup("iDensity");
    iLanguage = popup("iLanguage");
    iPaperSource = popup("iPaperSource");
    iTonerLevelCrear = popup("iTonerLevelCrear");
    iPaperSourcePriority_J = matrix("iPaperSourcePriority_J", "PaperSource_1", "PaperSource_2");
    iTonerOutError = matrix("iTonerOutError", "ON", "OFF");
    iAutoContinue = matrix("iAutoContinue", "ON", "OFF");
    iPageProtect = matrix("iPageProtect", "ON", "OFF");
    iDotCorrection = matrix("iDotCorrection", "ON", "OFF");
    iWideA4 = matrix("iWideA4", "ON", "OFF");
    iAutoEject = matrix("iAutoEject", "ON", "OFF");
    iSizeIgnore = matrix("iSizeIgnore", "ON", "OFF");
    iOpcLevelClear = views_.button("iOpcLevelClear", *this);
    iOpcLevelClear->setTitle(strings_.lookup("BUTTON_OPCLevelClear"));
    iTonerResetButton = views_.button("iTonerResetButton", *this);
    iTonerResetButton->setTitle(strings_.lookup("BUTTON_TonerLevelClear"));
    iProgressSpin = views_.progressIndicator("iPDLProgressSpin");
    alert_ = views_.alert("PageAlert");
    // The Japanese interface asks the priority as two choices.
    iPaperSourcePriority->setHidden(japanese());
    iPaperSourcePriority_J->setHidden(!japanese());

    // Labels and controls alternate and the grid is 4 wide, so a row holds two settings. An item
    // added without its partner would shift the cells after it.
    std::vector<ui::LayoutItem> cells{label("TITLE_Standby"),
                                      iSleepMode,
                                      label("TITLE_TimeOut"),
                                      iTimeOut,
                                      label("TITLE_MPTraySize"),
                                      iTraySize,
                                      label("TITLE_MPTrayType"),
                                      iTrayType,
                                      label("TITLE_LC1Size"),
                                      iCassetteSize[0],
                                      label("TITLE_LC1Type"),
                                      iCassetteType[0],
                                      label("TITLE_LC2Size"),
                                      iCassetteSize[1],
                                      label("TITLE_LC2Type"),
                                      iCassetteType[1],
                                      label("TITLE_LC3Size"),
                                      iCassetteSize[2],
                                      label("TITLE_LC3Type"),
                                      iCassetteType[2],
                                      label("TITLE_LC4Size"),
                                      iCassetteSize[3],
                                      label("TITLE_LC4Type"),
                                      iCassetteType[3],
                                      label("TITLE_PaperSource"),
                                      iPaperSource,
                                      label("TITLE_PaperSourcePriority"),
                                      japanese() ? static_cast<ui::View*>(iPaperSourcePriority_J.get()) : iPaperSourcePriority.get(),
                                      label("TITLE_Density"),
                                      iDensity,
                                      label("TITLE_Language"),
                                      iLanguage};
    std::ranges::copy(bufferRows(label, interfacePopups()), std::back_inserter(cells));
    // Ends with two null items, which take the place of one more label and control.
    cells.insert(cells.end(), {iUSBSpeedText,
                               iUSBSpeed,
                               label("TITLE_TonerError"),
                               iTonerOutError,
                               label("TITLE_AutoContinue"),
                               iAutoContinue,
                               label("TITLE_AvoidPageError"),
                               iPageProtect,
                               label("TITLE_DotCorrection"),
                               iDotCorrection,
                               label("TITLE_WideA4"),
                               iWideA4,
                               label("TITLE_AutoEject"),
                               iAutoEject,
                               label("TITLE_SizeIgnore"),
                               iSizeIgnore,
                               nullptr,
                               nullptr});

    iView->setContent(ui::column({
        ui::Layout(ui::Layout::Kind::Grid, std::move(cells), 4),
        ui::row({iOpcLevelClear, iTonerLevelCrear, iTonerResetButton, iProgressSpin, ui::stretch()}),
    }));
    // Once placed: the spinner shows only while a clear runs.
    iProgressSpin->setDisplayedWhenStopped(false);
}

ui::Popup* Setting2_PDL::popupNamed(std::string_view name)
{
    // Compares the names the controls report; an unknown name gives nullptr.
    for (ui::Popup* popup :
         {iSleepMode.get(),       iTraySize.get(),        iTrayType.get(),        iTimeOut.get(),
          iParallelBuffer.get(),  iUSBBuffer.get(),       iIfcardBuffer.get(),    iPaperSourcePriority.get(),
          iUSBSpeed.get(),        iDensity.get(),         iLanguage.get(),        iPaperSource.get(),
          iTonerLevelCrear.get(), iCassetteSize[0].get(), iCassetteSize[1].get(), iCassetteSize[2].get(),
          iCassetteSize[3].get(), iCassetteType[0].get(), iCassetteType[1].get(), iCassetteType[2].get(),
          iCassetteType[3].get()}) {
        if (popup->name() == name) {
            return popup;
        }
    }
    return nullptr;
}

// Value 2 with the prefix "Buffer_" looks up the title "Buffer_2" and keeps "2" as the item's
// represented text. Selecting and reading go by that text, so they don't depend on the language of
// the titles.
void Setting2_PDL::setPopupMenuItem(ui::Popup& popup, int16_t value, std::string_view prefix) const
{
    ui::MenuItem item;
    item.represented = std::to_string(value);
    item.title = strings_.lookup(std::string(prefix) + item.represented);
    std::vector<ui::MenuItem> items = popup.items();
    // A popup holds each title once: the newer item replaces the older.
    std::erase_if(items, [&](const ui::MenuItem& held) { return held.title == item.title; });
    items.push_back(std::move(item));
    popup.setItems(std::move(items));
}

// Reads the number back from the selected item's represented text. An empty or non-numeric text
// gives nullopt, so a caller can tell it from a real 0.
std::optional<int16_t> Setting2_PDL::getPopupMenuItemValue(const ui::Popup& popup)
{
    const std::string represented = popup.selectedRepresented();
    int value = 0;
    const auto [end, error] = std::from_chars(represented.data(), represented.data() + represented.size(), value);
    if (represented.empty() || error != std::errc()) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

void Setting2_PDL::setPopupMenuItemValue(ui::Popup& popup, int16_t value)
{
    popup.selectRepresented(std::to_string(value));
}

// Must run before the show and parse methods do anything. The records are copied, but plist is
// kept as a pointer, so it has to live as long as the page uses it.
void Setting2_PDL::setSettingPopupMenu(const _TabrixEnvironment& env, const _TabrixEnvironmentNext& envNext,
                                       std::string queueName, const _ZRKStatus& zrk, bool flag, int32_t ioType,
                                       RCP_Plist& plist)
{
    mDependEnv = env;
    mDependEnvNext = envNext;
    iPrinterName = std::move(queueName);
    iZRKStatus = zrk;
    SleepOffFlag = flag;
    iPIOXType = ioType;
    iRCPPlistClass = &plist;
    for (const PopupPlan& p : pagePopupPlans(env, envNext, flag, japanese())) {
        ui::Popup* popup = popupNamed(p.name);
        // Drops the items of an earlier printer, which setPopupMenuItem would otherwise add to.
        popup->setItems({});
        for (const int16_t v : p.values) {
            setPopupMenuItem(*popup, v, p.prefix);
        }
        if (!p.keepsEnabledState) {
            popup->setEnabled(p.enabled);
        }
    }
    // A host-based model disables auto continue and page protect even when their support flags are
    // set.
    const bool hostBased = env.mHostbasedPrinter != 0;
    iWideA4->setEnabled(envNext.mRCPA4WideSupport == 1);
    iDotCorrection->setEnabled(env.mDotCorrectionSupport == 1);
    iPaperSourcePriority_J->setEnabled(env.mPaperSourcePrioritySupport == 1);
    iAutoEject->setEnabled(envNext.mRCPAutoEjectSupport == 1);
    iSizeIgnore->setEnabled(envNext.mRCPPaperSizeFreeSupport == 1);
    iAutoContinue->setEnabled(env.mAutoContinueSupport == 1 && !hostBased);
    iPageProtect->setEnabled(env.mRCPAvoidPageErrorSupport == 1 && !hostBased);
    iTonerOutError->setEnabled(env.mTonerOutErrorSupport == 1);
    // The USB speed shows only where the model has it.
    iUSBSpeed->setHidden(envNext.mRCPUSBSpeedSupport != 1);
    iUSBSpeedText->setHidden(envNext.mRCPUSBSpeedSupport != 1);
    iOpcLevelClear->setEnabled(env.mOPCLevelClearSupport == 1);
    // The reset button is hidden on a model without the feature, while the popup beside it is only
    // disabled through its plan.
    iTonerResetButton->setHidden(env.mTonerLevelClearSupport != 1);
}

void Setting2_PDL::rcpSetUIValueFromPlist()
{
    // Before setSettingPopupMenu has run, or for a model without these settings, the controls stay
    // as they are.
    if (mDependEnv.mRCPSupport == 0 || iRCPPlistClass == nullptr) {
        return;
    }
    const _TabrixEnvironment& env = mDependEnv;
    const _TabrixEnvironmentNext& next = mDependEnvNext;
    const RCP_Plist& s = *iRCPPlistClass;
    // This page keeps the values themselves.
    showFields(sharedPopupFields(env, next, *iTraySize, *iTrayType, interfacePopups(), !japanese()), s,
               setPopupMenuItemValue);
    const int16_t sizes[] = {s.rcp_LC1Size(), s.rcp_LC2Size(), s.rcp_LC3Size(), s.rcp_LC4Size()};
    for (int n = 1; n <= 4; ++n) {
        if (cassetteSizeCount(next, n) > 0) {
            setPopupMenuItemValue(*iCassetteSize[n - 1], sizes[n - 1]);
        }
    }
    const int16_t types[] = {s.rcp_LC1Type(), s.rcp_LC2Type(), s.rcp_LC3Type(), s.rcp_LC4Type()};
    for (int n = 0; n < typedCassettes(env); ++n) {
        setPopupMenuItemValue(*iCassetteType[n], types[n]);
    }
    if (next.mRCPThicknessSupport != 0) {
        setPopupMenuItemValue(*iDensity, s.rcp_Density());
    }
    if (next.mRCPDisplayLanguageListCount > 0) {
        setPopupMenuItemValue(*iLanguage, s.rcp_Language());
    }
    if (env.mStandBySupport == 1) {
        int16_t standby = s.rcp_SleepMode();
        if (standby == 1 || standby == 8) {
            // 1 and 8 are shown as one state: if the last entry of the model's list is 8 the popup
            // selects 8, otherwise 1. A stored 1 can therefore show as 8, and a stored 8 as 1.
            standby = listEntry(env.mStandByList, listCount(env.mStandByCount)) == 8 ? 8 : 1;
        }
        setPopupMenuItemValue(*iSleepMode, standby);
    }
    if (next.mRCPPaperSourceSupport == 1) {
        setPopupMenuItemValue(*iPaperSource, s.rcp_PaperSource());
        // A stored 2 is shown as the first of 18, 20 or 22 in the model's list; with none of them
        // the selection made above stands. For a list of 1, 20, 22 it is 20.
        if (s.rcp_PaperSource() == 2) {
            for (int position = 1; position <= listCount(env.mPaperSourceCount); ++position) {
                const int32_t v = env.mPaperSourceList[position];
                if (v == 18 || v == 20 || v == 22) {
                    setPopupMenuItemValue(*iPaperSource, static_cast<int16_t>(v));
                    break;
                }
            }
        }
    }
    if (japanese()) {
        iPaperSourcePriority_J->select(env.mPaperSourcePrioritySupport == 1 && s.rcp_PaperSourcePriority() == 1 ? kOn
                                                                                                                : kOff);
    }
    showMatrices(matrixFields(), s);
    // These stored values are the baseline rcpParseUIValue compares with, so showing has to come
    // before parsing.
    shownBuffers_[0] = s.rcp_ParallelBufferSize();
    shownBuffers_[1] = s.rcp_USBBufferSize();
    shownBuffers_[2] = s.rcp_AUXBufferSize();
    shownSpeed_ = s.rcp_USBSpeed();
}

void Setting2_PDL::rcpParseUIValue()
{
    if (mDependEnv.mRCPSupport == 0 || iRCPPlistClass == nullptr) {
        return;
    }
    const _TabrixEnvironment& env = mDependEnv;
    const _TabrixEnvironmentNext& next = mDependEnvNext;
    RCP_Plist& s = *iRCPPlistClass;
    // A popup without a chosen item leaves its setting as it was.
    const auto take = [](const ui::Popup& popup, auto set) {
        if (const std::optional<int16_t> v = getPopupMenuItemValue(popup)) {
            set(*v);
        }
    };
    takeFields(sharedPopupFields(env, next, *iTraySize, *iTrayType, interfacePopups(), !japanese()), s,
               getPopupMenuItemValue);
    for (int n = 1; n <= 4; ++n) {
        // Without this test the single item of a disabled popup, the model's default size, could
        // replace the stored size.
        if (cassetteSizeCount(next, n) > 0) {
            take(*iCassetteSize[n - 1], [&](int16_t v) { setCassetteSize(s, n, v); });
        }
    }
    for (int n = 0; n < typedCassettes(env); ++n) {
        take(*iCassetteType[n], [&](int16_t v) { setCassetteType(s, n + 1, v); });
    }
    if (next.mRCPThicknessSupport == 1) {
        take(*iDensity, [&](int16_t v) { s.rcp_setDensity(v); });
    }
    if (next.mRCPDisplayLanguageListCount > 0) {
        take(*iLanguage, [&](int16_t v) { s.rcp_setLanguage(v); });
    }
    if (env.mStandBySupport == 1) {
        take(*iSleepMode, [&](int16_t v) { s.rcp_setSleepMode(v); });
    }
    if (next.mRCPPaperSourceSupport == 1) {
        take(*iPaperSource, [&](int16_t v) { s.rcp_setPaperSource(v); });
    }
    if (japanese()) {
        // The radio group has no missing value here: anything but the kOn cell is stored as 2.
        s.rcp_setPaperSourcePriority(iPaperSourcePriority_J->selectedIndex() == kOn ? 1 : 2);
    }
    takeMatrices(matrixFields(), s);
    // A changed buffer size or USB speed takes a printer reset to apply.
    if (next.mRCPPrinterInformationReflect == 1) {
        // s has to hold the new choices by now, so this follows the takes above. If the USB buffer
        // was 2 when shown and is now 3, changed is true on a model that supports the setting.
        const bool changed = (env.mParallelBufferSupport == 1 && s.rcp_ParallelBufferSize() != shownBuffers_[0]) ||
                             (env.mUSBBufferSupport == 1 && s.rcp_USBBufferSize() != shownBuffers_[1]) ||
                             (env.mIFCardBufferSupport == 1 && s.rcp_AUXBufferSize() != shownBuffers_[2]) ||
                             (next.mRCPUSBSpeedSupport == 1 && s.rcp_USBSpeed() != shownSpeed_);
        if (changed) {
            // Only raised here: choosing the old value again in a later call does not lower it.
            PrinterRebootFlag = true;
        }
    }
}

// Groups these controls for the helpers that create, lay out, show and read them. The list is
// positional, so its order must match the members of InterfacePopups.
InterfacePopups Setting2_PDL::interfacePopups()
{
    return {iTimeOut, iParallelBuffer, iUSBBuffer, iIfcardBuffer, iPaperSourcePriority, iUSBSpeed, iUSBSpeedText};
}

// Each field joins a radio group with its support test, getter and setter, so showMatrices and
// takeMatrices work from one list. It is built anew at each call and so follows the model set
// last.
std::vector<MatrixField> Setting2_PDL::matrixFields()
{
    const _TabrixEnvironmentNext& next = mDependEnvNext;
    std::vector<MatrixField> fields =
        sharedMatrixFields(mDependEnv, *iTonerOutError, *iAutoContinue, *iPageProtect, *iDotCorrection);
    fields.push_back({iWideA4.get(), next.mRCPA4WideSupport == 1, &RCP_Plist::rcp_WideA4, &RCP_Plist::rcp_setWideA4});
    fields.push_back(
        {iAutoEject.get(), next.mRCPAutoEjectSupport == 1, &RCP_Plist::rcp_AutoEjectPage, &RCP_Plist::rcp_setAutoEjectPage});
    fields.push_back(
        {iSizeIgnore.get(), next.mRCPPaperSizeFreeSupport == 1, &RCP_Plist::rcp_SizeIgnore, &RCP_Plist::rcp_setSizeIgnore});
    return fields;
}

void Setting2_PDL::rcpWritePrefData() const
{
    // Stores under the queue name given to setSettingPopupMenu; without a settings object there is
    // nothing to write.
    if (iRCPPlistClass != nullptr) {
        iRCPPlistClass->rcp_writePlistData(iPrinterName.c_str());
    }
}

std::string Setting2_PDL::rcpSettingsCommand()
{
    // Used when no settings object has been set, so the command is then built from a default
    // RCP_Plist.
    const RCP_Plist none;
    return pdlSettingsCommand(mDependEnv, mDependEnvNext, iRCPPlistClass != nullptr ? *iRCPPlistClass : none,
                              PrinterRebootFlag);
}

void Setting2_PDL::setBusy(bool busy)
{
    if (busy) {
        iProgressSpin->start();
    } else {
        iProgressSpin->stop();
    }
}

void Setting2_PDL::doTonerLevelClear()
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = strings_.lookup("ALERT_tonerReset");
    content.buttons = {strings_.lookup("ok"), strings_.lookup("cancel")};
    content.cancelButton = 1;
    // Button 0 is ok and 1 is cancel, in the order of the buttons list. Only ok calls reset_, with
    // the value chosen in the popup, or 0 if it yields none.
    if (alert_->run(content).button == 0) {
        reset_(kResetTonerCounter, getPopupMenuItemValue(*iTonerLevelCrear).value_or(0));
    }
}

void Setting2_PDL::doOPCLevelClear()
{
    ui::AlertContent content;
    content.title = "       ";
    content.message = strings_.lookup("ALERT_photoReset");
    content.buttons = {strings_.lookup("ok"), strings_.lookup("cancel")};
    content.cancelButton = 1;
    // Same confirmation as for the toner, but there is no popup to read, so the value passed is 0.
    if (alert_->run(content).button == 0) {
        reset_(kResetOPCCounter, 0);
    }
}

void Setting2_PDL::buttonPressed(ui::Button& sender, ui::Modifiers)
{
    // Buttons are told apart by address; another sender is ignored.
    if (&sender == iTonerResetButton.get()) {
        doTonerLevelClear();
    } else if (&sender == iOpcLevelClear.get()) {
        doOPCLevelClear();
    }
}

}  // namespace panel

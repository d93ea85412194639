// The basic settings pane: building with its sub-panes, set-up and refresh
// of its controls, and the rules of paper source, paper type, paper size
// and output tray.

#include "dialog/panes/pde_basic_setting.h"

#include <algorithm>
#include <cstdio>

#include "basic_setting_keywords.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "lexwrin/dialog_strings.h"
#include "pane_util.h"
#include "platform/ui/layout.h"

namespace dialog::panes {

using namespace basic;

namespace {

// Trust-mark support mode: long sizes clash with the trust mark.
constexpr int32_t kLongSizeTrustMarkMode = 0x02;

// A length of the 72-dpi paper rectangle in tenths of a millimetre.
double tenths(double points)
{
    // 72 points are one inch, or 254 tenths of a millimetre. A height of 842 points gives 842 / 72
    // * 254, about 2970, which is 297 mm.
    return points / 72.0 * 25.4 * 10.0;
}

}  // namespace

PDEBasicSetting::PDEBasicSetting(PDETabView& tabView, const SubPaneRegistry& subPanes)
    : PDEUIManager(tabView.choices()), iTabView(tabView), depend_(tabView.dataManager().dependAccess())
{
    // awakeFromNib() uses depend_ and the outlets, so it runs only when the access object exists
    // and the layout was loaded.
    if (depend_ != nullptr && loadNib(tabView.views(), tabView.layouts())) {
        awakeFromNib(subPanes);
    }
}

PDEBasicSetting::~PDEBasicSetting()
{
    // The inner tab view lets go of the sub-panes' views before they go.
    if (o_.iSubItemTab) {
        o_.iSubItemTab->setTabs({});
    }
}

std::string PDEBasicSetting::pdeName() const
{
    return iTabView.choices().localizedString("basicSetting");
}

void PDEBasicSetting::awakeFromNib(const SubPaneRegistry& subPanes)
{
    const auto add = [&](const PaneMaker& maker) {
        if (maker) {
            // Both an empty maker and a maker that returns nothing are skipped, so
            // iTabViewItemControl holds no null entries and the loops over it need no test.
            if (std::unique_ptr<PDEUIManager> made = maker(iTabView)) {
                iTabViewItemControl.push_back(std::move(made));
            }
        }
    };
    add(subPanes.advanced);
    // The order of these calls is the order of the inner tabs, with the advanced sheet first.
    // Duplex gets a sub-pane only when its support value is exactly 1.
    if (depend_->getDuplexSupport() == 1) {
        add(subPanes.duplex);
    }
    if (o_.iSubItemTab) {
        std::vector<ui::TabView::Tab> tabs;
        for (const auto& sub : iTabViewItemControl) {
            ui::View* content = sub->getView();
            // A sub-pane whose layout did not load still gets its tab, with an empty box. The box
            // is kept in blankSubItems_ because the tab holds a plain pointer to it.
            if (content == nullptr) {
                blankSubItems_.push_back(iTabView.views().box(sub->getNibName(), ui::BoxStyle::Plain));
                content = blankSubItems_.back().get();
            }
            tabs.push_back({sub->pdeName(), content});
        }
        // Without sub-panes the inner tab view takes no room.
        o_.iSubItemTab->setHidden(tabs.empty());
        o_.iSubItemTab->setTabs(std::move(tabs));
    }
    // Comes after the sub-panes are made, since it sets them up too. The long-paper check then
    // runs on the stored source, so settings that clash from the start are corrected before the
    // first choice.
    setupControlRange();
    longPaperCheck(stored(kPaperSource));
}

void PDEBasicSetting::cleanUP()
{
    for (const auto& sub : iTabViewItemControl) {
        sub->cleanUP();
    }
}

// Set-up and refresh.

int32_t PDEBasicSetting::setupControlRange()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    model::PDEDataManager& m = settings();
    if (o_.iPaperSource) {
        setupPopupButtonRange(*o_.iPaperSource, kPaperSource);
    }
    if (o_.iPaperType) {
        setupPopupButtonRange(*o_.iPaperType, kPaperType);
    }
    if (o_.iOutputTray) {
        setupPopupButtonRange(*o_.iOutputTray, kStacker);
    }
    if (depend_->getOutputTrayCount() < 2) {
        settingControl(o_.iOutputTrayText.get(), model::kControlHide);
    }
    // Without short-edge feeding the output direction has no meaning, so its popup and label go
    // and its icons are not loaded.
    if (depend_->isShortEdgeFeedSupport() != 1) {
        settingControl(o_.iOutputDirection.get(), model::kControlHide);
        settingControl(o_.iOutputDirectionText.get(), model::kControlHide);
    } else if (o_.iOutputDirection) {
        setupIconPopupButtonRange(*o_.iOutputDirection, kOutputDirection, getOutputDirectionImages());
    }
    for (auto [box, keyword] :
         {std::pair{o_.iManualFeedMode.get(), kManualFeed}, std::pair{o_.iEachPageMode.get(), kContinuous},
          std::pair{o_.iTrayShiftMode.get(), kShift}}) {
        if (box != nullptr) {
            setupCheckBoxRange(*box, keyword);
        }
    }
    if (o_.iResolution) {
        setupPopupButtonRange(*o_.iResolution, kResolution);
    }
    if (o_.iResolutionTitle) {
        setupTitleString(*o_.iResolutionTitle, kResolution, true);
    }
    // On S04 printers presets are offered only while printing mode and the MXTech setting are both
    // at their defaults. Other printers skip the comparison and have presets in any case.
    const bool presets =
        depend_->getS04Printer() != 1 ||
        (m.choiceFromKeyword("KlxpagePrintingMode") == m.defaultChoiceFromKeyword("KlxpagePrintingMode") &&
         m.choiceFromKeyword("KlxpageMXTech") == m.defaultChoiceFromKeyword("KlxpageMXTech"));
    if (presets) {
        if (o_.iPresetMenu) {
            setupPopupButtonRange(*o_.iPresetMenu, kPresetColor);
        }
    } else {
        settingControl(o_.iPresetMenu.get(), model::kControlHide);
        settingControl(o_.iPresetMenuTitle.get(), model::kControlHide);
    }
    if (o_.iDuplexMode) {
        setupCheckBoxRange(*o_.iDuplexMode, kDuplex);
    }
    if (o_.iBindPos) {
        setupPopupButtonRange(*o_.iBindPos, kDuplicateLocation);
    }
    // With manual duplex the check box takes a title from the settings; without such a string the
    // usual title stays.
    if (m.isManualDuplexMode() && o_.iDuplexMode) {
        if (const auto title = m.getDependParamTitleString(kDuplex)) {
            o_.iDuplexMode->setTitle(*title);
        }
    }
    if (depend_->getContinuousSupport() == 1 && o_.iEachPageMode) {
        if (const auto title = m.getDependParamTitleString(kContinuous)) {
            o_.iEachPageMode->setTitle(*title);
        }
    }
    if (o_.iPaperTypeText) {
        // The label depends on the printer's name for paper types. When no word is found, the
        // label is just ":".
        const model::FrameworkText word(getPaperTypeString(depend_->isChangePaperTypeName() ? 1 : 0, 0));
        o_.iPaperTypeText->setText(std::string(word ? word.get() : "") + ":");
    }
    int32_t result = 0;
    for (const auto& sub : iTabViewItemControl) {
        // Every sub-pane is set up, and the value returned is that of the last one, or 0 without
        // sub-panes.
        result = sub->setupControlRange();
    }
    if (!m.isSharePrinterMode() && depend_->getSupportOfToolTip() == 1 && o_.iPaperSource) {
        const model::FrameworkText tip(getTipPaperSourceStr());
        const std::string text = tip ? tip.get() : "";
        o_.iPaperSource->setToolTip(text);
        // The items are edited in a copy, so the tips reach the menu only through setItems()
        // below. Each item gets the same text as the popup itself.
        std::vector<ui::MenuItem> items = o_.iPaperSource->items();
        for (ui::MenuItem& item : items) {
            item.toolTip = text;
        }
        o_.iPaperSource->setItems(std::move(items));
    }
    return result;
}

int32_t PDEBasicSetting::updateUI()
{
    if (depend_ == nullptr || getView() == nullptr) {
        return 0;
    }
    model::PDEDataManager& m = settings();
    const bool shortEdgeFeed = depend_->isShortEdgeFeedSupport() == 1;
    // Runs before the direction popup is touched, so that a direction that no longer fits can be
    // dealt with first.
    checkOutputDirectionMenu(stored(kOutputDirection), false);
    if (o_.iPaperSource) {
        constraintPaperSourcePopupButton(*o_.iPaperSource, kPaperSource, kInstallableCassettes);
        setUIValueToPopupButton(*o_.iPaperSource, stored(kPaperSource));
    }
    if (o_.iPaperType) {
        // Filled anew at each refresh, because updatePaperType() takes items out of it and they
        // must be able to return.
        setupPopupButtonRange(*o_.iPaperType, kPaperType);
        constraintPopupButton(*o_.iPaperType, kPaperType);
        setUIValueToPopupButton(*o_.iPaperType, stored(kPaperType));
    }
    if (o_.iOutputTray) {
        constraintPopupButton(*o_.iOutputTray, kStacker);
        // Tray "3" alone does not say which bin was picked. aOutputTray() stored the popup's index
        // for that, and it is used here to select the same item again.
        if (m.isSelectAllMailbin() && stored(kStacker) == "3") {
            o_.iOutputTray->selectIndex(static_cast<int>(numberOf(stored(kMailBinNo))));
        } else {
            setUIValueToPopupButton(*o_.iOutputTray, stored(kStacker));
        }
    }
    if (shortEdgeFeed && o_.iOutputDirection) {
        constraintPopupButton(*o_.iOutputDirection, kOutputDirection);
        const Choice direction = stored(kOutputDirection);
        // When the default direction is changed, the popup shows 1 and 2 swapped: a stored "1"
        // selects "2" and the reverse. Another value leaves the selection as it was.
        if (!m.getChangeDefaultOutputDirection()) {
            setUIValueToPopupButton(*o_.iOutputDirection, direction);
        } else if (direction == "1" || direction == "2") {
            setUIValueToPopupButton(*o_.iOutputDirection, direction == "1" ? "2" : "1");
        }
    }
    for (auto [box, keyword] :
         {std::pair{o_.iManualFeedMode.get(), kManualFeed}, std::pair{o_.iEachPageMode.get(), kContinuous},
          std::pair{o_.iTrayShiftMode.get(), kShift}}) {
        if (box != nullptr) {
            constraintCheckBox(*box, keyword);
            setUIValueToCheckBox(*box, stored(keyword));
        }
    }
    updateResolution();
    if (o_.iResolution) {
        constraintPopupButton(*o_.iResolution, kResolution);
        setUIValueToPopupButton(*o_.iResolution, stored(kResolution));
    }
    if (o_.iPresetMenu) {
        setupPopupButtonRange(*o_.iPresetMenu, kPresetColor);
        constraintPopupButton(*o_.iPresetMenu, kPresetColor);
        // The preset is brought in line with the current settings before it is read for the popup
        // on the next line.
        m.presetSettingReflection(std::nullopt);
        setUIValueToPopupButton(*o_.iPresetMenu, stored(kPresetColor));
        updatePresetMenu();
    }
    if (o_.iDuplexMode) {
        constraintCheckBox(*o_.iDuplexMode, kDuplex);
        // An installed duplex unit matters only to printers without manual duplex; with manual
        // duplex the box does not depend on that option.
        if (depend_->getManualDuplexMode() == 0) {
            InstallableOptionsCheckBox(*o_.iDuplexMode, "InstallableDuplex");
        }
        setUIValueToCheckBox(*o_.iDuplexMode, stored(kDuplex));
    }
    // The binding position is checked before its popup shows it, so the popup displays the value
    // left by the check.
    checkDuplicateLocation();
    if (o_.iBindPos) {
        constraintPopupButton(*o_.iBindPos, kDuplicateLocation);
        setUIValueToPopupButton(*o_.iBindPos, stored(kDuplicateLocation));
    }
    // These steps come after the popups have been filled and selected, since several of them
    // disable, rename or remove items that filling would bring back.
    if (shortEdgeFeed) {
        updateOutputDirection();
    }
    updateManualFeedMode();
    updateOutputTray();
    updateManualFeedAllPage();
    updateShift();
    updatePaperType();
    updateDuplexSetting();
    // The sub-panes refresh last, on settings the steps above may have changed. The first one with
    // a result other than 0 stops the loop, and that result is passed on.
    for (const auto& sub : iTabViewItemControl) {
        if (const int32_t result = sub->updateUI(); result != 0) {
            return result;
        }
    }
    return 0;
}

void PDEBasicSetting::myAction(const Choice& choice, std::string_view keyword)
{
    settings().requestNewChoice(choice, keyword);
    // Passes on the value stored after the request and not the one asked for, so the tab view
    // hears what the setting really is.
    iTabView.myAction(stored(keyword), keyword);
}

// Small helpers.

void PDEBasicSetting::set(std::string_view choice, std::string_view keyword)
{
    // The usual way to change another setting from a rule: it goes through the model's request.
    // store() below writes the value directly instead.
    settings().requestNewChoice(choice, keyword);
}

void PDEBasicSetting::store(std::string_view choice, std::string_view keyword)
{
    settings().setObjectForDataDict(choice, keyword);
}

void PDEBasicSetting::alert(int32_t code, std::optional<std::string_view> str1, std::optional<std::string_view> str2)
{
    iTabView.pdeBase().okAlertPanel(code, str1, str2, std::nullopt, std::nullopt);
}

bool PDEBasicSetting::ask(int32_t code, std::string_view str1, std::string_view str2)
{
    // Only answer 1 counts as consent; any other result is a no, and callers then leave their
    // change undone.
    return iTabView.pdeBase().openAlertPanel(code, 2, str1, str2, std::nullopt, std::nullopt) == 1;
}

std::string PDEBasicSetting::feeder() const
{
    // The feeder's tray number as text, in the form the paper-source setting is stored, so it can
    // be compared and set directly.
    return std::to_string(depend_->getFeederTrayNo());
}

std::string PDEBasicSetting::getTryName()
{
    // The feeder's display name, used to fill in the alerts. It is empty when the source has no
    // name for that number.
    return settings().dataStringFromKeyword(kPaperSource, feeder()).value_or(std::string());
}

std::string PDEBasicSetting::getResolutionName(std::string_view resolution)
{
    return settings().dataStringFromKeyword(kResolution, resolution).value_or(std::string());
}

bool PDEBasicSetting::isChangePaperSourceAlert() const
{
    // True when every type in the popup is one that cassettes cannot take. A missing or empty
    // popup also gives true. The answer only picks which alert checkPaperSource() shows.
    const std::vector<std::string> notCassette = depend_->getNotCassettePaperTypeList();
    if (!o_.iPaperType) {
        return true;
    }
    const auto& items = o_.iPaperType->items();
    return std::all_of(items.begin(), items.end(),
                       [&](const ui::MenuItem& item) { return contains(notCassette, item.represented); });
}

// Paper source, paper type and paper size.

void PDEBasicSetting::aPaperSource(const std::string& source)
{
    // Picking the stored source again does nothing, which avoids repeating alerts and requests.
    if (stored(kPaperSource) == source) {
        return;
    }
    // The type rules run first and may already change settings. The size check is reached only
    // when they accept, and a failure of either ends in refuse().
    if (checkPaperSource(source) && !settings().checkPaperSizeList2(std::nullopt, source)) {
        myAction(source, kPaperSource);
    } else {
        refuse();
    }
}

// Returns true when the source may be used, after setting the paper type that goes with it. On
// false the caller must not store the source; the alert, where there is one, has been shown.
bool PDEBasicSetting::checkPaperSource(const Choice& source)
{
    if (!source || depend_->getAmericanSpecification() == 1) {
        return false;
    }
    // With such a size the paper type plays no part, so the source is accepted and the type is
    // left alone.
    if (contains(depend_->getInactivePaperSizeList(), stored(kPaperSize))) {
        return true;
    }
    const std::string type = stored(kPaperType).value_or(std::string());
    const std::string f = feeder();
    const int64_t s = numberOf(source);
    const std::vector<std::string> notControlled = depend_->getFeedingIsNotControlledList();
    std::string typeFor;
    // The order of the branches counts: a type that is in several lists follows the first rule
    // that fits. Type "1" becomes "2" when source "1" is chosen and stays "1" for the others.
    if (type == "1" && !contains(notControlled, type)) {
        typeFor = *source == "1" ? "2" : type;
    } else if (contains(notControlled, type)) {
        typeFor = type;
    } else if (contains(depend_->getNotCassettePaperTypeList(), type)) {
        // These types do not go into a cassette. If the chosen source cannot take the type, the
        // type wins: the source goes to the feeder and the choice is refused.
        if (!checkControllPaperTypeFromFeeder(source)) {
            typeFor = type;
        } else {
            alert(isChangePaperSourceAlert() ? 8116 : 8068, getTryName());
            set(f, kPaperSource);
            set(type, kPaperType);
            return false;
        }
    } else if (contains(depend_->getNotCassette2PaperTypeList(), type)) {
        // This group may also use sources 1 and 3 besides the feeder. Source 4, unless it is the
        // feeder, brings the alert that names both trays.
        if (*source == f || s == 3 || s == 1) {
            typeFor = type;
        } else {
            alert(8137, getTryName(), settings().dataStringFromKeyword(kPaperSource, "3").value_or(std::string()));
            set(f, kPaperSource);
            set(type, kPaperType);
            return false;
        }
    } else if (contains(depend_->getFeedingIsControlledList(), type)) {
        // Source 1 would let the printer pick a tray, which these types do not allow. Only the
        // type is set again here; the source keeps its stored value.
        if (s == 1) {
            alert(8136, getTryName());
            set(type, kPaperType);
            return false;
        }
        typeFor = type;
    } else {
        // The remaining types survive a change to source 1 or 17 only. With source 3, for example,
        // the type falls back to "1".
        typeFor = s == 1 || s == 17 ? type : "1";
    }
    // longPaperCheck() may have replaced the type by its fallback, so the type from before is put
    // back on refusal. typeFor is set only once this check has passed too.
    if (longPaperCheck(source)) {
        set(type, kPaperType);
        return false;
    }
    set(typeFor, kPaperType);
    return true;
}

bool PDEBasicSetting::checkControllPaperTypeFromFeeder(const Choice& source)
{
    // True means that the source cannot feed a not-cassette type, so the caller raises the alert.
    // Source 22 can in every case.
    const int64_t s = numberOf(source);
    if (s == 22) {
        return false;
    }
    // Under these two flags only 17 and 20 remain besides 22. Source 18 is therefore blocked here,
    // but it is allowed further down when the optional multi-purpose tray exists.
    if (depend_->isFeedingIsNotControlledToFeederAuto() && !depend_->isFeederManualExclusion()) {
        return s != 17 && s != 20;
    }
    if (!depend_->isFeederOptMPTray()) {
        return true;
    }
    return s != 17 && s != 18 && s != 20;
}

void PDEBasicSetting::aPaperType(const std::string& type)
{
    if (stored(kPaperType) == type) {
        return;
    }
    // May move the source or tray to suit the type. A false result means that the user declined or
    // that long paper got in the way, and the new type is then not stored.
    if (!checkPaperType(type)) {
        refuse();
        return;
    }
    // Direction 3 does not work with such a type, so it goes back to the printer's default after
    // an alert.
    if (checkPaperTypeAndSeparateMode(type) && numberOf(stored(kOutputDirection)) == 3) {
        alert(8118);
        set(std::to_string(depend_->getOutputDirectionMenuDefault()), kOutputDirection);
    }
    // The checks get the new type as an argument because the stored one is still the old one. It
    // is requested only at the end, when the dependent settings already fit.
    checkDuplexPaperType(type);
    checkResolutionPaperType(type);
    checkOutputTrayForPaperType(type);
    myAction(type, kPaperType);
}

bool PDEBasicSetting::checkPaperType(const Choice& type)
{
    int32_t k = settings().checkPaperType(type);
    // For these types the printer's own rules replace the model's code: a compulsory tray gives 1,
    // feeding by automatic choice gives 5. When neither applies, the model's code stands.
    if (contains(depend_->getFeedingIsNotControlledList(), type) && !depend_->isFeedingIsControlledList()) {
        if (depend_->getCompulsorilyTray() == 1) {
            k = 1;
        } else if (depend_->isFeedingIsNotControlledToFeederAuto()) {
            k = 5;
        }
    }
    const std::string f = feeder();
    const std::string tray = getTryName();
    // The questions: OK takes the feeder (and with some codes a tray).
    const auto askForFeeder = [&](int32_t code, std::optional<std::string_view> tray2) {
        // Nothing is changed unless the user agrees, and the answer is handed back so that the
        // whole choice can be refused.
        const bool ok = ask(code, tray, tray);
        if (ok) {
            set(f, kPaperSource);
            if (tray2) {
                set(*tray2, kStacker);
            }
        }
        return ok;
    };
    bool answer = true;
    // Code 1 takes the feeder without a word and 8 does so after an alert. Codes 2, 3, 6 and 7 ask
    // first, 3 and 6 also moving the output to tray 2 or 1. Code 5 goes to source 1.
    switch (k) {
    case 1:
        set(f, kPaperSource);
        break;
    case 2:
    case 7:
        answer = askForFeeder(8067, std::nullopt);
        break;
    case 3:
        answer = askForFeeder(8069, "2");
        break;
    case 5:
        set("1", kPaperSource);
        // The type stored so far may not suit source 1. It becomes "1" unless it is one that
        // cassettes cannot take.
        if (!contains(depend_->getNotCassettePaperTypeList(), stored(kPaperType))) {
            set("1", kPaperType);
        }
        break;
    case 6:
        answer = askForFeeder(8119, "1");
        break;
    case 8:
        alert(8137, tray, settings().dataStringFromKeyword(kPaperSource, "3").value_or(std::string()));
        set(f, kPaperSource);
        break;
    default:
        break;
    }
    if (!answer) {
        return false;
    }
    // Reads the source again, since the switch may have moved it. A long-paper clash refuses the
    // type even when the user agreed to the feeder.
    return !longPaperCheck(stored(kPaperSource));
}

// Returns true when it has shown an alert and corrected the settings because of long paper.
// Callers treat that as a refusal of the choice they were handling.
bool PDEBasicSetting::longPaperCheck(const Choice& source)
{
    model::PDEDataManager& m = settings();
    const Choice size = stored(kPaperSize);
    const int64_t res = numberOf(stored(kResolution));
    const std::string f = feeder();
    const std::string type = stored(kPaperType).value_or(std::string());
    // The correction keeps the type only if it is "1" or belongs to one of two lists; any other
    // type falls back to "1".
    const bool keepType = type == "1" || contains(depend_->getFeedingIsNotControlledList(), type) ||
                          contains(depend_->getNotCassettePaperTypeList(), type);
    const std::string fallback = keepType ? type : "1";
    const bool fromFeeder = source == f;

    if (depend_->getLongPaperSupport() == 1) {
        const double length = tenths(m.get72dpiPaperRect().size.height);
        // The limit is in tenths of a millimetre. With a limit of 4300, a custom height of 1300
        // points comes to about 4586 and is too long, unless resolution 1 and the feeder are
        // already chosen. Otherwise all three settings are corrected together.
        if (size == kCustomSize && length > depend_->getLongPaperChangeSize() && !(res == 1 && fromFeeder)) {
            alert(8064, getTryName(), getResolutionName("1"));
            set(f, kPaperSource);
            set(fallback, kPaperType);
            set("1", kResolution);
            return true;
        }
        // Printers with this support follow the length rule alone; the rules for named long sizes
        // below are not reached.
        return false;
    }
    if (model::PDEDataManager::isLongPaperSize(size)) {
        const bool superFine = depend_->getSuperFineSupport() == 1;
        if ((depend_->getTrustMarkSupportMode() & kLongSizeTrustMarkMode) != 0) {
            const int64_t preset = numberOf(stored(kPresetColor));
            // A long size needs the feeder and no trust mark. With super-fine support, resolution
            // 3 and presets 13, 17 and 20 clash too. From the feeder at resolution 2 with none of
            // these, nothing is changed.
            if (!fromFeeder || numberOf(stored(kTrustMarkSwitch)) == 1 || (superFine && res == 3) ||
                (superFine && (preset == 13 || preset == 17 || preset == 20))) {
                alert(8109, getTryName());
                set("0", kTrustMarkSwitch);
                set(f, kPaperSource);
                set(fallback, kPaperType);
                // Only resolution 3 has to give way; other resolutions are kept while the source,
                // type and trust mark are corrected.
                if (res == 3) {
                    set("2", kResolution);
                }
                return true;
            }
            return false;
        }
        // Without super-fine support the one demand is the feeder, and the type goes back to "1"
        // whatever it was.
        if (!superFine && !fromFeeder) {
            const std::string tray = getTryName();
            alert(8115, tray, tray);
            set(f, kPaperSource);
            set("1", kPaperType);
            return true;
        }
        return false;
    }
    if (size == kCustomSize && depend_->getCustomPaperFeedCassette() == 1 && source == "1") {
        alert(8129, m.dataStringFromKeyword(kPaperSource, f).value_or(std::string()));
        set(f, kPaperSource);
    }
    return false;
}

void PDEBasicSetting::updatePaperType()
{
    if (depend_->getAdditionPaperType() != 1) {
        if (contains(depend_->getInactivePaperSizeList(), stored(kPaperSize))) {
            if (const Choice source = stored(kPaperSource)) {
                store(*source, kPaperSource);
            }
        }
        return;
    }
    const bool coated = numberOf(stored(kAddCoatMode)) != 0;
    for (const std::string& type : depend_->getAdditionPaperTypeList()) {
        if (!o_.iPaperType) {
            break;
        }
        // The chosen type is about to leave the list. Type "2" takes its place, and its check runs
        // first so that the source and tray can follow; the check's result does not stop the
        // change.
        if (!coated && o_.iPaperType->selectedRepresented() == type) {
            checkPaperType("2");
            store("2", kPaperType);
            setUIValueToPopupButton(*o_.iPaperType, "2");
        }
        // The popup has no hidden items: with the coating option off the
        // type's item leaves the list, which every refresh fills anew.
        if (!coated) {
            std::vector<ui::MenuItem> items = o_.iPaperType->items();
            const std::string chosen = o_.iPaperType->selectedRepresented();
            if (std::erase_if(items, [&](const ui::MenuItem& item) { return item.represented == type; }) > 0) {
                o_.iPaperType->setItems(std::move(items));
                // Selected again by value, because positions shift once an item has gone.
                o_.iPaperType->selectRepresented(chosen);
            }
        }
    }
}

void PDEBasicSetting::InstallableOptionsForPaperSource()
{
    model::PDEDataManager& m = settings();
    const Choice installed = m.choiceFromKeyword(kInstallableCassettes);
    // Without a stored cassette option there is nothing to compare with, and the items keep their
    // state.
    if (!installed || !o_.iPaperSource) {
        return;
    }
    std::vector<std::string> values;
    std::optional<int64_t> previous;
    for (const std::string& value : m.dataRangeArrayFromKeyword(kInstallableCassettes)) {
        const int64_t v = numberOf(value);
        // Fills a gap in the option's range so that the skipped cassette is disabled too. A range
        // of 4 and 6 becomes 4, 5, 6.
        if (previous && *previous >= 4 && *previous <= 7 && v >= 3 && v <= 7 && *previous + 1 < v) {
            values.push_back(std::to_string(*previous + 1));
        }
        values.push_back(value);
        if (v >= 3 && v <= 7) {
            previous = v;
        } else {
            previous.reset();
        }
    }
    const auto upTo = std::find(values.begin(), values.end(), *installed);
    if (upTo != values.end()) {
        // The options up to the installed one count as present, so only the rest stays in the
        // list. With 4, 5, 6 and option 5 installed, 6 is left and its source is disabled.
        values.erase(values.begin(), upTo + 1);
    }
    if (m.getInstallableOptMPTray() == 0) {
        values.emplace_back("18");
    }
    std::vector<ui::MenuItem> items = o_.iPaperSource->items();
    const int chosen = o_.iPaperSource->selectedIndex();
    for (ui::MenuItem& item : items) {
        // Sets both states, so a source disabled earlier is enabled again once its cassette is
        // installed.
        item.enabled = !contains(values, item.represented);
    }
    o_.iPaperSource->setItems(std::move(items));
    if (chosen >= 0) {
        o_.iPaperSource->selectIndex(chosen);
    }
}

// Output tray.

void PDEBasicSetting::aOutputTray(const std::string& chosen)
{
    // A copy, since the rules below may send the output to another tray than the one chosen.
    std::string tray = chosen;
    if (checkManualDplexOutputTray(tray)) {
        refuse();
        return;
    }
    // True means that another tray has already been set, so the stored one is read back and the
    // staple test and the request use it.
    if (checkOutputTray(tray, true)) {
        tray = stored(kStacker).value_or(tray);
    }
    // Stapling works in tray "4" only. Leaving that tray turns off both the switch and the
    // position, which have to agree.
    if (tray != "4" && stored(kStapleSwitch) == "1") {
        alert(8051);
        store("0", kStapleSwitch);
        store("0", kStaplePos);
    }
    if (settings().isSelectAllMailbin() && o_.iOutputTray) {
        // The tray value does not tell the bins apart, so the popup's index is kept as well. It
        // must be read now, before the request below leads to a refresh.
        store(std::to_string(o_.iOutputTray->selectedIndex()), kMailBinNo);
    }
    myAction(tray, kStacker);
}

bool PDEBasicSetting::checkManualDplexOutputTray(const Choice& tray)
{
    // Manual duplex needs tray "1". A missing tray also differs from "1" and is refused.
    if (tray != "1" && numberOf(stored(kDuplex)) == 1 && settings().isManualDuplexMode()) {
        alert(8094);
        return true;
    }
    return false;
}

// Returns true when the tray did not suit the paper and another one was set. alertFlag silences
// most of the alerts, but not the one for the device mode, 8076.
bool PDEBasicSetting::checkOutputTray(const Choice& tray, bool alertFlag)
{
    model::PDEDataManager& m = settings();
    const Choice size = stored(kPaperSize);
    const Choice type = stored(kPaperType);
    const platform::gfx::Size paper = m.get72dpiPaperRect().size;
    const double w = tenths(paper.width);
    const double h = tenths(paper.height);
    const auto setTray = [&](int32_t code, bool shown, std::string_view to) {
        if (shown) {
            alert(code);
        }
        set(to, kStacker);
        return true;
    };

    if (m.isFaceUPTray()) {
        bool notFaceDown = false;
        if (size == kCustomSize) {
            const int32_t width = depend_->getCustomNotFaceDownWidth();
            const int32_t height = depend_->getCustomNotFaceDownHeight();
            // A limit of 0 switches the rule off. Otherwise one side at or below its limit is
            // enough: with limits of 900 and 1500, paper of 1000 by 1480 must go to tray "2".
            if (width != 0 && height != 0 && tray != "2" && (w <= width || h <= height)) {
                return setTray(8075, alertFlag, "2");
            }
        } else if (contains(depend_->getNotFaceDownPaperSizeList(), size)) {
            notFaceDown = true;
            if (tray != "2") {
                return setTray(8075, alertFlag, "2");
            }
        }
        if ((m.getVariousDevicesMode(type) & 0x02) != 0 && tray != "2") {
            return setTray(8076, true, "2");
        }
        // The size demands tray "2" and has it. Leaving now keeps the face-up rules below from
        // sending the paper to tray "1".
        if (notFaceDown) {
            return false;
        }
    }
    const bool notFaceUp = contains(depend_->getNotFaceUpPaperSizeList(), size);
    if (notFaceUp && tray != "1") {
        return setTray(8072, alertFlag, "1");
    }
    const int32_t width = depend_->getCustomNotFaceUpWidth();
    const int32_t height = depend_->getCustomNotFaceUpHeight();
    // The opposite of the rule for small paper: a side that reaches its limit needs tray "1". Here
    // too both limits must be set for the rule to apply.
    if (width != 0 && height != 0 && tray != "1" && (w >= width || h >= height)) {
        return setTray(8072, alertFlag, "1");
    }
    if (notFaceUp) {
        return false;
    }
    if (contains(depend_->getNotFaceUpPaperTypeList(), type) && tray != "1") {
        return setTray(8073, alertFlag, "1");
    }
    return false;
}

void PDEBasicSetting::checkOutputTrayForPaperType(const Choice& type)
{
    // The same rule as the last one in checkOutputTray(), but for a type that is not stored yet,
    // hence the argument.
    if (contains(depend_->getNotFaceUpPaperTypeList(), type) && stored(kStacker) != "1") {
        alert(8073);
        set("1", kStacker);
    }
}

void PDEBasicSetting::retitle(int index, const std::string& number)
{
    // Uses the popup without a null test; updateOutputTray() makes that test before it leads here.
    std::vector<ui::MenuItem> items = o_.iOutputTray->items();
    // Only items the popup holds get a title.
    if (index < 0 || static_cast<size_t>(index) >= items.size()) {
        return;
    }
    std::string title = settings().getLocalizedString("Stacker Item_3");
    const size_t at = title.find("%@");
    // The localized text holds one placeholder. "Bin %@" with number 2 becomes "Bin 2", and a text
    // without a placeholder is used as it is.
    if (at != std::string::npos) {
        title.replace(at, 2, number);
    }
    items[static_cast<size_t>(index)].title = title;
    // The index is kept across setItems(), which is enough because only a title changes and no
    // item moves.
    const int chosen = o_.iOutputTray->selectedIndex();
    o_.iOutputTray->setItems(std::move(items));
    o_.iOutputTray->selectIndex(chosen);
}

void PDEBasicSetting::updateMailbinNo(int index)
{
    retitle(index, std::to_string(settings().getInstallableMailbin()));
}

void PDEBasicSetting::updateMailbinNo2(int count)
{
    const int64_t installed = settings().getInstallableMailbin();
    for (int k = 1; k <= count; ++k) {
        // Starts at item 1 and leaves the first item alone. With no installed number the items are
        // counted 1, 2, 3; otherwise they all carry the installed number.
        retitle(k, std::to_string(installed == 0 ? k : installed));
    }
}

void PDEBasicSetting::updateOutputTray()
{
    model::PDEDataManager& m = settings();
    if (!o_.iOutputTray || m.allDataRangeArrayFromKeyword(kStacker).size() < 2) {
        return;
    }
    const int64_t multiBin = m.getInstallableMultiBinMode();
    const int64_t finisher = m.getInstallableFinisherMode();
    const bool faceUp = m.getInstallableFaceUPAttach();
    // A working copy: enable() changes only this, and nothing reaches the popup until apply()
    // writes it back.
    std::vector<ui::MenuItem> items = o_.iOutputTray->items();
    const auto indexOf = [&](std::string_view value) -> std::optional<size_t> {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].represented == value) {
                return i;
            }
        }
        return std::nullopt;
    };
    const auto enable = [&](std::string_view value, bool enabled) {
        if (const auto i = indexOf(value)) {
            items[*i].enabled = enabled;
        }
    };
    const auto apply = [&] {
        const int chosen = o_.iOutputTray->selectedIndex();
        o_.iOutputTray->setItems(items);
        o_.iOutputTray->selectIndex(chosen);
    };

    // Without a finisher only tray "1" remains, plus "2" if the face-up tray is attached. The
    // first item is never changed.
    if (finisher == 0) {
        for (size_t i = 1; i < items.size(); ++i) {
            items[i].enabled = items[i].represented == "1" || (faceUp && items[i].represented == "2");
        }
        apply();
        return;
    }
    if (!faceUp) {
        enable("2", false);
    }
    if (finisher == 3 && multiBin == -1) {
        // Must come before the retitling, which reads the items from the popup again; applying
        // afterwards would overwrite the new titles.
        apply();
        if (m.getInstallableMailbin() != 0) {
            updateMailbinNo(1);
        } else {
            updateMailbinNo2(depend_->getMultibinCount());
        }
        return;
    }
    std::optional<int> retitled;
    for (int value = 3; value <= 7; ++value) {
        const std::string text = std::to_string(value);
        if (!indexOf(text)) {
            continue;
        }
        // With finisher 4, trays 3 to 6 are disabled and 7 keeps its state. Values the popup does
        // not hold were skipped above.
        if (finisher == 4) {
            if (value == 7) {
                break;
            }
            enable(text, false);
        } else if (finisher == 1 || finisher == 3) {
            // One tray belongs to each multi-bin mode: mode 1 keeps tray 3 and mode 2 keeps tray
            // 4. A mode outside 1 to 4 disables them all.
            const bool kept = multiBin >= 1 && multiBin <= 4 && value == 3 + (multiBin - 1);
            enable(text, kept);
            if (kept && multiBin == 1) {
                // Only the position is noted here. The title is set after apply(), or the working
                // copy would replace it with the old one.
                retitled = static_cast<int>(*indexOf(text));
            }
        } else {
            // For the other finishers, such as 2, tray "4" is the only one of these that stays
            // enabled.
            enable(text, value == 4);
        }
    }
    apply();
    if (retitled) {
        updateMailbinNo(*retitled);
    }
}

void PDEBasicSetting::updateShift()
{
    if (!o_.iTrayShiftMode) {
        return;
    }
    // Shifting needs printer support and at least two trays; otherwise the box is hidden without
    // looking at the tray.
    const bool supported = depend_->getShiftPrintSupport() == 1 && depend_->getOutputTrayCount() >= 2;
    bool shown = false;
    if (supported) {
        const Choice tray = stored(kStacker);
        const int64_t finisher = settings().getInstallableFinisherMode();
        // The tray that can shift depends on the printer. IDs 13 and 19 need tray "1", 14 needs
        // finisher 3 as well, and the rest also accept tray "4" with finisher 2.
        switch (depend_->getPrinterID()) {
        case 13:
        case 19:
            shown = tray == "1";
            break;
        case 14:
            shown = tray == "1" && finisher == 3;
            break;
        default:
            shown = tray == "1" || (finisher == 2 && tray == "4");
            break;
        }
    }
    settingControl(o_.iTrayShiftMode.get(), shown ? model::kControlShow : model::kControlHide);
}

// Actions.

void PDEBasicSetting::popupChose(ui::Popup& sender)
{
    // Each popup is known by its address and has its own rules to pass before anything is stored.
    // The binding position has none and is requested directly.
    const std::string value = uiValueFromPopupButton(sender);
    if (&sender == o_.iPaperSource.get()) {
        aPaperSource(value);
    } else if (&sender == o_.iPaperType.get()) {
        aPaperType(value);
    } else if (&sender == o_.iOutputTray.get()) {
        aOutputTray(value);
    } else if (&sender == o_.iOutputDirection.get()) {
        aOutputDirection(value);
    } else if (&sender == o_.iResolution.get()) {
        aResolution(value);
    } else if (&sender == o_.iPresetMenu.get()) {
        aPresetMenu(value);
    } else if (&sender == o_.iBindPos.get()) {
        myAction(value, kDuplicateLocation);
    }
}

void PDEBasicSetting::checkBoxToggled(ui::CheckBox& sender)
{
    // Shift and continuous printing are requested as they are, while duplex and manual feed go
    // through their own checks. A box that is not listed is ignored.
    const std::string value = uiValueFromCheckBox(sender);
    if (&sender == o_.iTrayShiftMode.get()) {
        myAction(value, kShift);
    } else if (&sender == o_.iDuplexMode.get()) {
        aDuplexMode(value);
    } else if (&sender == o_.iManualFeedMode.get()) {
        aManualFeedMode(value);
    } else if (&sender == o_.iEachPageMode.get()) {
        myAction(value, kContinuous);
    }
}

// The interface.

LayoutFunction basicSettingLayout()
{
    return [](ui::ViewFactory& views, PDENibControl& owner) -> std::unique_ptr<ui::Box> {
        // An owner of another type has no outlets to fill and gets no view, so its loading yields
        // nothing.
        auto* pane = dynamic_cast<PDEBasicSetting*>(&owner);
        if (pane == nullptr) {
            return nullptr;
        }
        PDEBasicSetting::Outlets& o = pane->outlets();
        PaneChoices& choices = pane->dataManager();
        const auto label = [&](const char* name, std::string_view keyword) {
            auto made = views.label(name);
            // A keyword without a title gives a bare ":" here, where titledLabel() would show the
            // keyword itself.
            std::string text = choices.keywordTitle(keyword).value_or(std::string());
            made->setText(text + ":");
            return made;
        };
        const auto popup = [&](const char* name) { return views.popup(name, pane->popupListener()); };
        const auto checkBox = [&](const char* name, std::string_view keyword) {
            auto box = views.checkBox(name, pane->checkBoxListener());
            box->setTitle(choices.keywordTitle(keyword).value_or(std::string()));
            return box;
        };
        o.iPaperSourceText = label("PaperSourceText", kPaperSource);
        o.iPaperSource = popup("PaperSource");
        o.iPaperTypeText = label("PaperTypeText", kPaperType);
        o.iPaperType = popup("PaperType");
        o.iOutputTrayText = label("OutputTrayText", kStacker);
        o.iOutputTray = popup("OutputTray");
        o.iOutputDirectionText = label("OutputDirectionText", kOutputDirection);
        o.iOutputDirection = popup("OutputDirection");
        o.iResolutionTitle = label("ResolutionTitle", kResolution);
        o.iResolution = popup("Resolution");
        o.iPresetMenuTitle = label("PresetMenuTitle", kPresetColor);
        o.iPresetMenu = popup("PresetMenu");
        o.iBindTitle = label("BindTitle", kDuplicateLocation);
        o.iBindPos = popup("BindPos");
        o.iManualFeedMode = checkBox("ManualFeedMode", kManualFeed);
        o.iEachPageMode = checkBox("EachPageMode", kContinuous);
        o.iTrayShiftMode = checkBox("TrayShiftMode", kShift);
        o.iDuplexMode = checkBox("DuplexMode", kDuplex);
        o.iSeparator = views.box("Separator", ui::BoxStyle::Plain);
        // Created empty; awakeFromNib() fills it after loading, or hides it when there are no
        // sub-panes.
        o.iSubItemTab = views.tabView("SubItemTab", pane->tabListener());

        auto view = views.box("PDEBasicSetting", ui::BoxStyle::Plain);
        view->setContent(ui::column({
            ui::grid(2, {o.iPaperSourceText, o.iPaperSource, o.iPaperTypeText, o.iPaperType, o.iOutputTrayText,
                         o.iOutputTray, o.iOutputDirectionText, o.iOutputDirection}),
            ui::column({o.iManualFeedMode, o.iEachPageMode, o.iTrayShiftMode}),
            o.iSeparator,
            ui::grid(2, {o.iResolutionTitle, o.iResolution, o.iPresetMenuTitle, o.iPresetMenu}),
            ui::row({o.iDuplexMode, o.iBindTitle, o.iBindPos}),
            o.iSubItemTab,
            ui::stretch(),
        }));
        return view;
    };
}

}  // namespace dialog::panes

// The basic settings pane's rules of output direction, duplex with
// booklet and binding position, manual feed, resolution and preset colour
// mode.

#include <algorithm>
#include <filesystem>

#include "basic_setting_keywords.h"
#include "dialog/model/bundle_access.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/panes/pde_basic_setting.h"
#include "pane_util.h"
#include "platform/bundle/bundle.h"
#include "platform/gfx/image.h"

namespace dialog::panes {

using namespace basic;

// Output direction.

void PDEBasicSetting::aOutputDirection(const std::string& direction)
{
    // Choosing a direction ends either in myAction, once checkOutputDirectionMenu accepts it, or
    // in refuse().
    const Choice current = stored(kOutputDirection);
    if (settings().getChangeDefaultOutputDirection()) {
        std::string shown = direction;
        // In this mode, picking the direction already stored flips 1 and 2: with "1" stored,
        // choosing "1" checks and applies "2". Direction 3 has no partner and stays 3. Without the
        // mode, picking the stored direction again does nothing.
        if (current == direction) {
            shown = direction == "1" ? "2" : direction == "2" ? "1" : direction;
        }
        if (checkOutputDirectionMenu(shown, true)) {
            myAction(shown, kOutputDirection);
        } else {
            refuse();
        }
        return;
    }
    if (current == direction) {
        return;
    }
    if (checkOutputDirectionMenu(direction, true)) {
        myAction(direction, kOutputDirection);
    } else {
        refuse();
    }
}

bool PDEBasicSetting::checkOutputDirectionMenu(const Choice& direction, bool alertMode)
{
    // Returns true when the direction may stand. The refusals by paper size also overwrite the
    // stored direction, so a caller that gets false must not assume the old value is still there.
    const Choice size = stored(kPaperSize);
    const Choice type = stored(kPaperType);
    const std::vector<std::string> sizes = depend_->getOutputPaperDirectionSizeList();
    const int64_t d = numberOf(direction);
    // The refresh's check (alerts off) corrects silently; only 8124 speaks
    // up whatever the mode.
    const auto sizeAlert = [&] {
        // The alert depends on alertMode, but the fallback to the default direction is stored
        // either way.
        if (alertMode) {
            alertOutputDirectionForPaperSize(direction);
        }
        store(std::to_string(depend_->getOutputDirectionMenuDefault()), kOutputDirection);
        return false;
    };
    bool result = true;
    if (depend_->getCollateSeparateMode() != 0) {
        // Direction 3 enters this branch for a listed size; direction 2 does so only when the
        // paper direction mode is not 1.
        if (checkOutputDirectionMode2(direction) && contains(sizes, size)) {
            if (d == 3 && checkPaperTypeAndSeparateMode(type)) {
                result = false;
                if (alertMode) {
                    alert(8118);
                }
            } else {
                // These directions need paper source 1. Any other source is switched to 1 if
                // checkPaperSource accepts it, and a refusal there refuses the direction too.
                // Direction 2 skips the switch when the paper type has the separate mode bit.
                if (numberOf(stored(kPaperSource)) != 1 && !(d == 2 && checkPaperTypeAndSeparateMode(type))) {
                    result = checkPaperSource("1");
                    if (result) {
                        store("1", kPaperSource);
                    }
                }
                if (result) {
                    // Runs only if the source is settled. A size on the not-separate list falls
                    // back to the default direction; otherwise updateOutputDirectionMenu gives the
                    // last word.
                    result = checkOutputDirectionSeparateModeByPaperSize(direction, size)
                                 ? sizeAlert()
                                 : updateOutputDirectionMenu(direction, alertMode);
                }
            }
        } else if (checkOutputDirectionMode(direction) && !contains(sizes, size)) {
            // Directions 2 and 3 are tied to the listed sizes, so an unlisted size sends them back
            // to the default.
            result = sizeAlert();
        }
    }
    if (!result) {
        return false;
    }
    // This check also applies when the separate mode is 0. It reads the paper source afresh,
    // because the block above may have just changed it to 1, which is outside the range tested
    // here.
    if (checkOutputDirectionLEFCassette2PaperSize(direction, size, numberOf(stored(kPaperSource))) &&
        contains(sizes, size)) {
        if (alertMode) {
            alertOutputDirectionLEFForPaperSize(direction);
        }
        const int64_t first = depend_->getOutputDirectionMenuDefault();
        // The fallback must differ from the direction just refused. If 1 is refused and the menu
        // default is 1, the menu's second choice is stored; if 3 is refused, the default 1 is
        // stored.
        store(std::to_string(d == first ? depend_->getOutputDirectionMenuSecond() : first), kOutputDirection);
        return false;
    }
    return true;
}

bool PDEBasicSetting::uncollatedCopies()
{
    // The settings model keeps the print ticket's values under these keys.
    return numberOf(stored("collated")) == 0 && numberOf(stored("copies")) >= 2;
}

bool PDEBasicSetting::updateOutputDirectionMenu(const Choice& direction, bool alertMode)
{
    // Only direction 3 on a listed size is restricted here; everything else passes.
    if (numberOf(direction) != 3 || !contains(depend_->getOutputPaperDirectionSizeList(), stored(kPaperSize))) {
        return true;
    }
    if (uncollatedCopies()) {
        alert(8124);
        return false;
    }
    // Alert 8123 is only a notice: the direction is still accepted.
    if (alertMode) {
        alert(8123);
    }
    return true;
}

bool PDEBasicSetting::checkOutputDirectionMode(const Choice& direction)
{
    const int64_t d = numberOf(direction);
    return d == 2 || d == 3;
}

bool PDEBasicSetting::checkOutputDirectionMode2(const Choice& direction)
{
    const int64_t d = numberOf(direction);
    return d == 3 || (d == 2 && depend_->getOutputPaperDirectionMode() != 1);
}

bool PDEBasicSetting::checkOutputDirectionSeparateModeByPaperSize(const Choice& direction, const Choice& size)
{
    return numberOf(direction) == 3 && contains(depend_->getNotSeparateModePaperSizeList(), size);
}

bool PDEBasicSetting::checkOutputDirectionLEFCassette2PaperSize(const Choice& direction, const Choice& size,
                                                                int64_t source)
{
    const int64_t d = numberOf(direction);
    // The source range is inclusive: 4 and 7 both count, 3 and 8 do not.
    return (d == 1 || d == 3) && source >= 4 && source <= 7 &&
           contains(depend_->getNotLEFCassette2PaperSizeList(), size);
}

bool PDEBasicSetting::checkPaperTypeAndSeparateMode(const Choice& type)
{
    // All three conditions must hold, and the last tests a single bit: a device mode of 6 has 0x02
    // set, while 4 does not.
    return depend_->getCollateSeparateMode() != 0 &&
           contains(depend_->getOutputPaperDirectionSizeList(), stored(kPaperSize)) &&
           (settings().getVariousDevicesMode(type) & 0x02) != 0;
}

void PDEBasicSetting::alertOutputDirectionForPaperSize(const Choice& direction)
{
    const int64_t d = numberOf(direction);
    // Direction 1 gets no message from this method.
    if (d == 3) {
        alert(8125);
    } else if (d == 2) {
        const int32_t n = depend_->getOutputPaperDirection();
        alert(n == 3 || n == 4 || n == 13 || n == 14 ? 8131 : 8127);
    }
}

void PDEBasicSetting::alertOutputDirectionLEFForPaperSize(const Choice& direction)
{
    if (numberOf(direction) == 1) {
        alert(8131);
    }
}

void PDEBasicSetting::updateOutputDirection()
{
    // The control and its label are switched together, so they cannot show different states.
    const bool listed = contains(depend_->getOutputPaperDirectionSizeList(), stored(kPaperSize));
    const int32_t mode = listed ? model::kControlEnable : model::kControlDisable;
    settingControl(o_.iOutputDirection.get(), mode);
    settingControl(o_.iOutputDirectionText.get(), mode);
}

std::vector<std::string> PDEBasicSetting::getOutputDirectionImageFiles()
{
    const int32_t n = depend_->getOutputPaperDirection();
    // Image names exist for 1 to 4 only. A value of 2 gives L_2.tif, P_2.tif and S_2.tif; values
    // such as 13 or 14, which the alerts do know, give an empty list.
    if (n < 1 || n > 4) {
        return {};
    }
    const std::string suffix = "_" + std::to_string(n) + ".tif";
    return {"L" + suffix, "P" + suffix, "S" + suffix};
}

Icons PDEBasicSetting::getOutputDirectionImages()
{
    Icons images;
    const auto& bundle = settings().getBundleAccess().pluginBundle();
    for (const std::string& name : getOutputDirectionImageFiles()) {
        std::shared_ptr<const platform::gfx::Image> image;
        if (bundle) {
            image =
                platform::gfx::Image::fromTIFFFile((std::filesystem::path(bundle->resourcesPath()) / name).string());
        }
        // A null entry is kept when there is no bundle, so the result stays the same length and
        // order as the file names.
        images.push_back(std::move(image));
    }
    return images;
}

// Duplex, booklet, binding position and manual feed.

void PDEBasicSetting::aDuplexMode(const std::string& value)
{
    // The order matters because the checks act as well as test: the booklet question comes first,
    // and a paper check that hits clears duplex and booklet. The first hit skips the rest.
    if (checkBookletCheck(value) || checkDuplexPaperSize(stored(kPaperSize)) ||
        checkDuplexPaperType(stored(kPaperType))) {
        refuse();
        return;
    }
    const bool stacker = checkDuplexStacker();
    // Called for its effect only. It may alert and lower the resolution to 2, but it does not stop
    // the duplex change.
    checkResolutionPaperType(stored(kPaperType));
    myAction(stacker ? "0" : value, kDuplex);
}

bool PDEBasicSetting::checkBookletCheck(const Choice& value)
{
    // Turning duplex off would break a booklet, so the user is asked first. Answer 1 clears the
    // booklet and lets the change go on; any other answer returns true, which makes aDuplexMode
    // refuse.
    if (numberOf(value) == 0 && numberOf(stored(kBookletSwitch)) == 1) {
        if (iTabView.pdeBase().openAlertPanel(8043, 2) == 1) {
            set("0", kBookletSwitch);
            return false;
        }
        return true;
    }
    return false;
}

bool PDEBasicSetting::checkDuplexPaperSize(const Choice& size)
{
    // The test reads the check box, not the stored duplex value, so an unchecked box or a missing
    // size never raises the alert.
    if (!checked(o_.iDuplexMode) || !size) {
        return false;
    }
    const int64_t direction = numberOf(stored(kOutputDirection));
    // A size fails in one of three ways: it is a custom size without duplex support, it is on the
    // general list, or it is on the second list while the output direction is 1 or 3.
    const bool hit = (size == kCustomSize && depend_->getIsSupportCustomPaperDuplex() != 1) ||
                     contains(depend_->getNotDuplexPaperSizeList(), size) ||
                     ((direction == 1 || direction == 3) && contains(depend_->getNotLEFDuplexPaperSizeList(), size));
    if (!hit) {
        return false;
    }
    alert(8081);
    set("0", kDuplex);
    set("0", kBookletSwitch);
    return true;
}

bool PDEBasicSetting::checkDuplexPaperType(const Choice& type)
{
    if (!settings().checkDuplexPaperType(type)) {
        return false;
    }
    alert(8087);
    set("0", kDuplex);
    set("0", kBookletSwitch);
    return true;
}

bool PDEBasicSetting::checkDuplexStacker()
{
    if (!settings().isManualDuplexMode() || !checked(o_.iDuplexMode)) {
        return false;
    }
    // With fewer than two trays, or with stacker 1, manual duplex conflicts only with manual feed.
    // With two or more trays and another stacker value, it is turned down outright. True makes
    // aDuplexMode store "0".
    if (depend_->getOutputTrayCount() < 2 || numberOf(stored(kStacker)) == 1) {
        if (checked(o_.iManualFeedMode)) {
            alert(8097);
            return true;
        }
        return false;
    }
    alert(8095);
    return true;
}

bool PDEBasicSetting::checkManualFeedManualDplex()
{
    // The counterpart of the manual feed test in checkDuplexStacker, from the other side: it reads
    // the stored duplex value, and aManualFeedMode then applies "0" in place of the requested
    // value.
    if (checked(o_.iManualFeedMode) && settings().isManualDuplexMode() && numberOf(stored(kDuplex)) != 0) {
        alert(8096);
        return true;
    }
    return false;
}

void PDEBasicSetting::updateDuplexSetting()
{
    // Without duplex support the binding controls go too, and the later checks are skipped.
    if (depend_->getDuplexSupport() == 0) {
        settingControl(o_.iDuplexMode.get(), model::kControlHide);
        settingControl(o_.iBindTitle.get(), model::kControlHide);
        settingControl(o_.iBindPos.get(), model::kControlHide);
        return;
    }
    bool booklet = numberOf(stored(kBookletSwitch)) == 1;
    if (checkDuplexPaperSize(stored(kPaperSize)) || checkDuplexPaperType(stored(kPaperType))) {
        set("0", kDuplex);
        // The checks look at this box, so it is cleared only after they have run. The binding test
        // below then sees it unchecked and disables the binding controls.
        if (o_.iDuplexMode) {
            o_.iDuplexMode->setChecked(false);
        }
        set("0", kBookletSwitch);
        // The local was read before the checks and has to follow the stored switch.
        booklet = false;
    }
    bool bindingEnabled = true;
    if (!checked(o_.iDuplexMode)) {
        bindingEnabled = false;
    } else if (booklet) {
        // Booklet cannot be combined with two or more uncollated copies. The booklet is dropped
        // and the binding position stays available; a booklet that is kept disables it.
        if (uncollatedCopies()) {
            alert(8040);
            set("0", kBookletSwitch);
        } else {
            bindingEnabled = false;
        }
    }
    const int32_t mode = bindingEnabled ? model::kControlEnable : model::kControlDisable;
    settingControl(o_.iBindTitle.get(), mode);
    settingControl(o_.iBindPos.get(), mode);
}

void PDEBasicSetting::checkDuplicateLocation()
{
    // The location is derived only while duplex and booklet are both on; otherwise the stored
    // value is left alone.
    if (depend_->getDuplexSupport() == 0 || !checked(o_.iDuplexMode) || numberOf(stored(kBookletSwitch)) != 1) {
        return;
    }
    model::PDEDataManager& m = settings();
    // Landscape gives 1. Portrait depends on the open form: "0" gives 0 and anything else gives 2.
    if (!m.isPortrait()) {
        store("1", kDuplicateLocation);
    } else {
        store(stored(kBookletOpenForm) == "0" ? "0" : "2", kDuplicateLocation);
    }
}

void PDEBasicSetting::aManualFeedMode(const std::string& value)
{
    myAction(checkManualFeedManualDplex() ? "0" : value, kManualFeed);
}

void PDEBasicSetting::updateManualFeedMode()
{
    if (depend_->getManualFeedSupport() != 0) {
        // The each-page control is usable only while manual feed is checked.
        settingControl(o_.iEachPageMode.get(),
                       checked(o_.iManualFeedMode) ? model::kControlEnable : model::kControlDisable);
    } else {
        settingControl(o_.iManualFeedMode.get(), model::kControlHide);
    }
}

void PDEBasicSetting::updateManualFeedAllPage()
{
    if (depend_->getManualFeedAllPage() == 0) {
        settingControl(o_.iEachPageMode.get(), model::kControlHide);
    }
}

// Resolution and preset colour mode.

void PDEBasicSetting::aResolution(const std::string& resolution)
{
    // The previous resolution must be saved before the new one is stored, since resolutionModeMono
    // compares the two. The new value is stored early because the checks read it from the
    // settings, not from an argument.
    iLastResolution = stored(kResolution);
    store(resolution, kResolution);
    if (checkResolutionMode()) {
        refuse();
    } else {
        myAction(resolution, kResolution);
    }
}

bool PDEBasicSetting::checkResolutionMode()
{
    // True means the resolution was turned down. The long paper check comes first and ends the
    // method without the preset reflection done below.
    if (longPaperCheck(stored(kPaperSource))) {
        return true;
    }
    model::PDEDataManager& m = settings();
    if (m.isColorModeSetting() ? resolutionModeColor() : resolutionModeMono()) {
        m.presetSettingReflection(kResolution);
        return true;
    }
    return false;
}

bool PDEBasicSetting::checkResolutionPaperType(const Choice& type)
{
    if (!settings().checkResolutionPaperType(type)) {
        return false;
    }
    alert(8107);
    set("2", kResolution);
    return true;
}

bool PDEBasicSetting::resolutionModeColor()
{
    if (numberOf(stored(kResolution)) != 3) {
        return false;
    }
    if (checkResolutionModeFromPaperSize()) {
        set("2", kResolution);
        return true;
    }
    if (checkResolutionModeFromPaperType()) {
        return true;
    }
    // The result is ignored on purpose of flow: alert 8113 may appear, but resolution 3 stands.
    checkMoreFineSupportFromColorOverseas();
    return false;
}

bool PDEBasicSetting::checkResolutionModeFromPaperSize()
{
    if (numberOf(stored(kResolution)) == 3 && depend_->getColorPrinter() &&
        contains(depend_->getCantSuperFineSizeList(), stored(kPaperSize))) {
        alert(8108);
        store("2", kResolution);
        return true;
    }
    return false;
}

bool PDEBasicSetting::checkResolutionModeFromPaperType()
{
    if (numberOf(stored(kResolution)) == 3 && depend_->getColorPrinter() &&
        contains(depend_->getCantSuperFineTypeList(), stored(kPaperType))) {
        alert(8107);
        store("2", kResolution);
        return true;
    }
    return false;
}

bool PDEBasicSetting::checkMoreFineSupportFromColorOverseas()
{
    if (depend_->getPrinerPlace() == 3 && numberOf(stored(kResolution)) == 3) {
        alert(8113);
        return true;
    }
    return false;
}

bool PDEBasicSetting::resolutionModeMono()
{
    model::PDEDataManager& m = settings();
    const int64_t r = numberOf(stored(kResolution));
    const int64_t last = numberOf(iLastResolution);
    switch (r) {
    case 1:
    case 2:
        // Applies when leaving 4 or 5 for 1 or 2. The mono mode is stored first because
        // getImageAdjustValue reads it: with two adjustment steps, a correction of 4 then becomes
        // 2.
        if (depend_->getPrinerPlace() == 4 && (last == 4 || last == 5)) {
            store("2", kModeMono);
            store(getImageAdjustValue(), kImageCorrection);
        }
        if (depend_->getSuperFineSupport() == 1 && depend_->getAdjustPictureStep() == 4 && last == 3) {
            store(getImageAdjustValue(), kImageCorrection);
        }
        return false;
    case 3:
        if (checkResolutionModeFromPaperSize()) {
            return true;
        }
        if (checkResolutionModeFromPaperType()) {
            set("2", kResolution);
            return true;
        }
        checkMoreFineSupportFromColorOverseas();
        return false;
    case 4:
    case 5: {
        // Resolutions 4 and 5 are stored as a combination: 4 becomes resolution 1 and 5 becomes
        // resolution 2, each with kMXTech 1 and mono mode 3. updateResolution turns the
        // combination back into 4 or 5.
        m.presetSettingChoice(r == 4 ? "15" : "16");
        if (const Choice printing = m.defaultChoiceFromKeyword(kPrintingMode); printing == "4") {
            store(*printing, kPrintingMode);
        }
        store("1", kMXTech);
        store(r == 4 ? "1" : "2", kResolution);
        store("3", kModeMono);
        // Must follow the stores above, since getImageAdjustValue reads the resolution and mono
        // mode they set.
        store(depend_->getAdjustPictureStep() == 2 ? getImageAdjustValue() : "2", kImageCorrection);
        return false;
    }
    default:
        return false;
    }
}

void PDEBasicSetting::updateResolution()
{
    if (depend_->getPrinerPlace() != 4) {
        return;
    }
    const int64_t r = numberOf(stored(kResolution));
    const int64_t x = numberOf(stored(kMXTech));
    const int64_t mono = numberOf(stored(kModeMono));
    // Values 4 and 5 are valid only with a nonzero kMXTech and mono mode 3. Without that, 5 falls
    // back to 2 and 4 to 1.
    if (!(x != 0 && mono == 3)) {
        if (r == 5) {
            store("2", kResolution);
        } else if (r == 4) {
            store("1", kResolution);
        }
    }
    // The reverse mapping. Its condition excludes the one above, so a single call never undoes its
    // own change. With kMXTech 2 and mono mode 3, neither block applies.
    if (x == 1 && mono == 3) {
        const int64_t now = numberOf(stored(kResolution));
        if (now == 2) {
            store("5", kResolution);
        } else if (now == 1) {
            store("4", kResolution);
        }
    }
}

std::string PDEBasicSetting::getImageAdjustValue()
{
    const Choice correction = stored(kImageCorrection);
    const int64_t c = numberOf(correction);
    // At resolution 3 only a correction of 2 survives; everything else becomes 1.
    if (numberOf(stored(kResolution)) == 3) {
        return c == 2 ? *correction : "1";
    }
    const int64_t mono = numberOf(stored(kModeMono));
    // With two steps, the result is confined to 1 or 2: those are kept, 4 maps to 2, and a value
    // such as 3 maps to 1.
    if (depend_->getAdjustPictureStep() == 2 && (mono == 2 || mono == 3)) {
        if (c == 1 || c == 2) {
            return *correction;
        }
        return c == 4 ? "2" : "1";
    }
    return correction.value_or(std::string());
}

void PDEBasicSetting::aPresetMenu(const std::string& preset)
{
    const int64_t p = numberOf(preset);
    // These presets are not applied on long paper. The resolution is set to 2 and the pane is
    // refreshed, while the preset itself is not passed to myAction.
    if ((p == 13 || p == 17 || p == 20) && model::PDEDataManager::isLongPaperSize(stored(kPaperSize))) {
        alert(8109, getTryName());
        store("2", kResolution);
        updateUI();
        return;
    }
    myAction(preset, kPresetColor);
}

void PDEBasicSetting::updatePresetMenu()
{
    // The early return also protects items[0] below from an empty list.
    if (!o_.iPresetMenu || o_.iPresetMenu->items().empty()) {
        return;
    }
    model::PDEDataManager& m = settings();
    // The changes are made on a copy and handed back with setItems, so the selection is read
    // beforehand and restored afterwards.
    std::vector<ui::MenuItem> items = o_.iPresetMenu->items();
    const int chosen = o_.iPresetMenu->selectedIndex();
    // The first item can be chosen only while the stored preset is 1. The branches below may still
    // disable it.
    items[0].enabled = numberOf(stored(kPresetColor)) == 1;
    // Only one branch runs: vendor colour mode disables the item with value 7, the tuning reset
    // mode disables every item and resets the tuning, and otherwise a fixed set of values is
    // disabled.
    if (m.getVendorColorMode()) {
        const auto seven = std::find_if(items.begin(), items.end(),
                                        [](const ui::MenuItem& item) { return numberOf(item.represented) == 7; });
        if (seven != items.end()) {
            seven->enabled = false;
        }
    } else if (depend_->getIsColorSyncTuningResetMode() && m.isColorModeSetting()) {
        for (ui::MenuItem& item : items) {
            item.enabled = false;
        }
        m.resetColorSyncTuning();
    } else {
        for (ui::MenuItem& item : items) {
            const int64_t value = numberOf(item.represented);
            if (value == 3 || value == 4 || value == 5 || value == 6 || value == 9 || value == 10 || value == 11) {
                item.enabled = false;
            }
        }
    }
    o_.iPresetMenu->setItems(std::move(items));
    // A negative index is not passed back to the menu.
    if (chosen >= 0) {
        o_.iPresetMenu->selectIndex(chosen);
    }
}

}  // namespace dialog::panes

// The panel: mark and printer-information set-up at first contact, the
// checks and alerts of a print request, and the steps of an accepted print.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

#include "common/launch_params.h"
#include "common/mark_records.h"
#include "common/system_queries.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/ticket_info_era.h"
#include "dialog/shell/quorbel.h"
#include "lexwrin/dialog_strings.h"
#include "platform/core/root.h"
#include "platform/locale/string_format.h"
#include "shell_util.h"

namespace dialog::shell {

namespace {

// Compared as a plain integer with getOSVersion, so the mirror check runs on this version and each
// later one. It has the same packed form as kLeopard in the panel's own source.
constexpr uint32_t kMirrorCheckVersion = 0x100600;

// The alerts of a print request.
enum PrintAlert : int32_t {
    kAlertReserveJobIncomplete = 7968,
    kAlertReservePassword = 7969,
    kAlertPostcardSize = 8048,
    kAlertPostcardType = 8049,
    kAlertManualDuplex181 = 8098,
    kAlertManualDuplex = 8100,
    kAlertTrustColour = 8104,
    kAlertPasswordPrint = 8105,
    kAlertManualDuplex188 = 8106,
    kAlertTrustMono = 8110,
    kAlertPasswordPrintChangedCode = 8111,
    kAlertTrustHostBased = 8112,
    kAlertTrustType1 = 8114,
    kAlertTrustType2 = 8132,
    kAlertMirror = 8133,
    kAlertTrustType3Colour = 8134,
    kAlertTrustType3Mono = 8135,
    // Ours: a mark file could not be written.
    kAlertMarkFile = 8190,
};

// The mirror check in shouldPrintAction asks for the colour mode setting only from printers of
// this kind.
constexpr int16_t kPrinterKindColour = 1;
// The security type of a tiling text mark.
constexpr uint32_t kTilingTextMark = 7;
// Written as the system sees it, without the root. getCopySourceFile maps it through
// platform::core::path for its own file calls but hands out names with this prefix.
constexpr std::string_view kMarkFolder = "/tmp/VORNALaser/Stampmarks";

// Lowest and highest value of a choice list in any order. For "3", "1", "5" both ends start at 3
// and finish as 1 and 5. An empty list gives 0 and 0.
std::pair<int64_t, int64_t> rangeOf(const std::vector<std::string>& choices)
{
    if (choices.empty()) {
        return {0, 0};
    }
    // Both ends start from the first choice, not from 0, or a list of 5 to 9 would report 0 as its
    // low end.
    int64_t low = model::choiceInteger(choices.front());
    int64_t high = low;
    for (const std::string& c : choices) {
        low = std::min(low, model::choiceInteger(c));
        high = std::max(high, model::choiceInteger(c));
    }
    return {low, high};
}

// Whether the job's stamp is a user's text stamp without a text, which
// would print nothing. A tiling mark keeps its texts in its record, and its
// pictures over the page go out as type 7 like text stamps: the record
// decides for it (tiled: the tiling model in tiling mode, else none).
bool isUserTextStampWithoutText(const model::PDEDataManager& m, model::PDETilingSecurityInfo* tiled)
{
    // A stamp that is switched off, or whose number is below 31, is never treated as a user stamp,
    // so its switch stays as it is.
    if (numberOf(m, "KlxpageStampMarkSwitch") != 1 || numberOf(m, "KlxpageStampMarkNo") < 31) {
        return false;
    }
    // Without the tiling model the choices alone decide: type 7 with an empty text. A missing text
    // choice counts as empty.
    if (tiled == nullptr) {
        return numberOf(m, "KlxpageStampType") == 7 &&
               m.choiceFromKeyword("KlxpageStampTextString").value_or("").empty();
    }
    // The model serves two targets, so the stamp side is named before the record is looked up by
    // its number. The scope object lives until the strings have been read.
    const TargetScope scope(*tiled, "StampMark");
    const _TilingSecurityInfo* record =
        tiled->getTilingSecurityInfo(m.choiceFromKeyword("KlxpageStampMarkNo").value_or(""));
    // An unknown record or one of another security type answers false, which leaves the stamp on.
    if (record == nullptr || record->securityType != kTilingTextMark) {
        return false;
    }
    const std::vector<const _SecurityStringInfo*> strings = drawStrings(*record);
    // A string counts as text once its first character is not the terminator, so a lone space is
    // text. A record with no strings at all also answers true, since none_of holds for an empty
    // list.
    return std::none_of(strings.begin(), strings.end(),
                        [](const _SecurityStringInfo* s) { return s->drawString[0] != '\0'; });
}

}  // namespace

// Fills the first-generation stamp model from the queue's choices. supportedPPDOptionKeys calls it
// only after iPDEBase exists, which the last line relies on without a check. Without the model or
// the printer data it changes nothing.
void Quorbel::initStampMarkInfo()
{
    model::PDEStampMarkInfo* stamp = iPrefAccess ? iPrefAccess->getStampMarkInfo() : nullptr;
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    if (stamp == nullptr || depend == nullptr) {
        return;
    }
    const bool color = depend->getColorPrinter();
    stamp->setOverseasFlag(depend->getIsOverseas() != 0);
    stamp->setPaperRect({});
    stamp->set72dpiPaperRect(iDataManager->get72dpiPaperRect());
    stamp->setEncoding(platform::core::kStringEncodingUTF8);
    // A non-zero status means the model already holds stamps, which are refreshed. At zero they
    // are built from the queue's numbers and names.
    if (stamp->getStatus() != 0) {
        stamp->updateStampInfo(color);
    } else {
        const std::vector<std::string> names = iDataManager->allDataStringsFromKeyword("KlxpageStampMarkNo");
        stamp->createStampInfo(iDataManager->allDataRangeArrayFromKeyword("KlxpageStampMarkNo"), &names, color);
    }
    const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
    // Must come before the rectangle step below, whose calls all work on the current stamp and
    // take no number.
    stamp->setCurrentStampmarkNo(number.value_or(""));
    const int64_t n = model::choiceInteger(number);
    // Only stamps 2 to 22 with an empty original rectangle get one here. A rectangle that is
    // already filled is kept, so a user's placement is not overwritten.
    if (n >= 2 && n <= 22 && isEmptyRect(stamp->getCurrentStampmarkforStampOrgRect())) {
        stamp->setCurrentStampmarkforStampRect({});
        stamp->setCurrentStampmarkforStampOrgRect(stamp->getStampRectToStampOrgRect({}));
    }
    // Set-up passes 0, while shouldPrintActionSub passes 1 for an accepted print.
    iPDEBase->setStampmarkInfoChoiceDict(0);
}

// Prepares one target of the tiling model and leaves that target current when it returns. Any name
// other than "StampMark" takes the trust mark keywords. With both targets set up in turn, the one
// from the last call stays current.
void Quorbel::initTilingSecurityInfo(std::string_view target)
{
    model::PDETilingSecurityInfo* tiling = iPrefAccess ? iPrefAccess->getTilingSecurityInfo() : nullptr;
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    if (tiling == nullptr || depend == nullptr) {
        return;
    }
    const bool stampTarget = target == "StampMark";
    const bool color = depend->getColorPrinter();
    // The calls that follow name no target of their own, so it is chosen before them.
    tiling->setCurrentTarget(target);
    std::optional<std::string> jobName = iDataManager->getJobName();
    // A job without a name, or with an empty one, takes the localized default title.
    if (!jobName || jobName->empty()) {
        jobName = iDataManager->getLocalizedString("Document Name");
    }
    tiling->setJobName(jobName);

    const std::string_view densityKey = stampTarget ? "KlxpageStampDensity" : "KlxpageTrustMarkDensity";
    const auto [densityLow, densityHigh] = rangeOf(iDataManager->allDataRangeArrayFromKeyword(densityKey));
    const int64_t densityDefault = model::choiceInteger(iDataManager->defaultChoiceFromKeyword(densityKey));
    tiling->setDensity(static_cast<int32_t>(densityLow), static_cast<int32_t>(densityHigh),
                       static_cast<int32_t>(densityDefault));
    const std::vector<std::string> sizes = iDataManager->allDataRangeArrayFromKeyword(
        stampTarget ? "KlxpageStampTextFontSize" : "KlxpageTrustMarkTextFontSize");
    // A queue that lists no font sizes borrows the density range. With densities 1 to 5 and no
    // sizes, the mark size also runs from 1 to 5.
    const auto [sizeLow, sizeHigh] = sizes.empty() ? std::pair(densityLow, densityHigh) : rangeOf(sizes);
    tiling->setMarkSize(static_cast<int32_t>(sizeLow), static_cast<int32_t>(sizeHigh));
    tiling->setOverseasFlag(depend->getIsOverseas() != 0);
    tiling->setPaperRect({});
    tiling->set72dpiPageRect(iDataManager->get72dpiPageRect());
    tiling->setEncoding(platform::core::kStringEncodingUTF8);

    const std::string_view numberKey = stampTarget ? "KlxpageStampMarkNo" : "KlxpageTrustMarkString";
    // Records are built from the defaults only while the status is 0. Otherwise the existing ones
    // stay, and only the settings above are renewed.
    if (tiling->getStatus() == 0) {
        model::SecurityInfoDefaults d;
        d.numbers = iDataManager->allDataRangeArrayFromKeyword(numberKey);
        d.names = iDataManager->allDataStringsFromKeyword(numberKey);
        d.type = "7";
        d.isColor = color;
        if (stampTarget) {
            d.betweenLine = iDataManager->defaultChoiceFromKeyword("KlxpageStampBetweenLine");
            d.deisity = iDataManager->defaultChoiceFromKeyword("KlxpageStampDensity");
            // One angle is added for each number, and a missing angle becomes an empty string.
            // Skipping it would shift the later angles onto the wrong marks.
            for (const std::string& number : d.numbers) {
                const model::FrameworkText angle(
                    PDEWPgetStampMarkDefaultAngle(static_cast<int32_t>(model::choiceInteger(number))));
                d.angles.emplace_back(angle ? angle.get() : "");
            }
        } else {
            d.betweenLine = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkBetweenLine");
            d.copyResult = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkCopyResult");
            d.deisity = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkDensity");
            d.pattern = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkBackPatternName");
            // Trust marks share a single default angle, repeated so that this list is as long as
            // the numbers, as it is for stamps.
            d.angles.assign(d.numbers.size(),
                            iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkRotateAngle").value_or(""));
            d.size = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkTileSize");
            d.position = iDataManager->defaultChoiceFromKeyword("KlxpageTrustMarkPosition");
        }
        tiling->createSecurityInfo(d);
    }

    const std::optional<std::string> number = iDataManager->choiceFromKeyword(numberKey);
    const int64_t n = model::choiceInteger(number);
    tiling->setCurrentMarkNo(number);
    // The upper limit depends on the target: number 25 gets a rectangle as a stamp but not as a
    // trust mark. As with the older stamps, only an empty original rectangle is filled.
    if (n >= 2 && n <= (stampTarget ? 29 : 22)) {
        if (_TilingSecurityInfo* record = tiling->getTilingSecurityInfo(number.value_or(""));
            record != nullptr && isEmptyRect(record->settingInfo.orgRect)) {
            record->markImageRect = {};
            record->settingInfo.orgRect = tiling->getMarkRectToMarkOrgRect({});
        }
    }

    // The extra text of the model's own mark, when the plug-in has one.
    const std::array<std::string_view, 1> ninetyNine = {"99"};
    // Gives "Stamp Mark_99" or "Trust Mark_99". The lookup hands back the key itself when there is
    // no text for it, which is why the result is compared with the key below.
    const std::string key = platform::locale::formatString(stampTarget ? "Stamp Mark_%@" : "Trust Mark_%@", ninetyNine);
    const std::string text = iDataManager->getLocalizedString(key);
    if (text != key) {
        // Adding a text works on the current mark, so the number is changed for the addition and
        // put back afterwards. Otherwise the user's chosen mark would be lost here.
        const std::optional<std::string> remembered = tiling->getCurrentMarkNo();
        if (stampTarget) {
            tiling->setCurrentMarkNo("13");
            tiling->addCurrentStampmarkforTextStamp(text, "13", 0);
        } else {
            tiling->setCurrentMarkNo("2");
            // The trust mark gets two texts in order, its own name at index 0 and the extra text
            // at index 1. The stamp above gets just the extra text, at index 0.
            tiling->addCurrentStampmarkforTextStamp(tiling->getCurrentStampmarkforMarkName().value_or(""), "2", 0);
            tiling->addCurrentStampmarkforTextStamp(text, "2", 1);
        }
        tiling->setCurrentMarkNo(remembered);
    }
    if (stampTarget) {
        iPDEBase->setStampTilingSecurityInfoChoiceDict(0);
    } else {
        iPDEBase->setTintTilingSecurityInfoChoiceDict(0);
    }
}

// Creates the printer information and its defaults on first use, and reads the stored values back
// later. The record has to be created before the defaults are set. Uses iPDEBase unchecked, so the
// base must exist.
void Quorbel::initPrinterInfo()
{
    model::PDEPrinterInfo* info = iPrefAccess ? iPrefAccess->getPrinterInfo() : nullptr;
    if (info == nullptr) {
        return;
    }
    if (!info->getStatus()) {
        info->createPrinterInfo();
        iPDEBase->setPrintInfoDefaultParam();
    } else {
        iPDEBase->getPrintInfoParam();
    }
}

// Before 10.7 the print steps have already run inside shouldPrintAction when this gets its answer,
// so the view is hidden and the print marked as started here. From 10.7 on the answer is only
// remembered in isPrint, and printWindowWillClose does the rest.
bool Quorbel::shouldPrint()
{
    isPrint = false;
    if (!iPDEBase) {
        return false;
    }
    const bool answer = shouldPrintAction();
    if (!model::ticketInfoEra() && answer) {
        if (iTabView) {
            iTabView->setShouldHide(true);
        }
        // While this is "1", Quorbel::updateUI leaves the controls alone. willShow sets it back to
        // "0".
        iDataManager->setObjectForDataDict("1", "_PrintStart");
    }
    isPrint = answer;
    return answer;
}

// From 10.7 on, the print steps run here, and only if the window was not cancelled and shouldPrint
// accepted. The result is false only when those steps failed, so a cancelled window still returns
// true.
bool Quorbel::printWindowWillClose(bool cancelled)
{
    bool accepted = model::ticketInfoEra() && !cancelled && isPrint;
    bool written = true;
    if (accepted) {
        written = shouldPrintActionSub();
        accepted = written;
        // A failed step also withdraws the acceptance, so a second close does not run the steps
        // again without a new shouldPrint.
        isPrint = written;
    }
    if (iTabView) {
        iTabView->setShouldHide(true);
    }
    if (accepted) {
        iDataManager->setObjectForDataDict("1", "_PrintStart");
    }
    return written;
}

// Asks the questions of a print request in a fixed order and gathers the answers in verdict. A
// Cancel does not end the questions, but nothing later turns verdict back to true.
bool Quorbel::shouldPrintAction()
{
    model::PDEDataManager& m = *iDataManager;
    const model::TabrixAccess* depend = m.dependAccess();
    bool verdict = true;
    // 1. Postcards.
    if (depend != nullptr && depend->getPostcardAlertNecessity() == 1) {
        // The size is tested before the type, so at most one postcard question appears. The manual
        // duplex notice comes only when neither was asked.
        if (m.isPostcardAlertPaperSize()) {
            verdict = iPDEBase->openAlertPanel(kAlertPostcardSize, model::kAlertOKCancel) == model::kAlertButtonOK;
        } else if (m.isPostcardAlertPaperType()) {
            verdict = iPDEBase->openAlertPanel(kAlertPostcardType, model::kAlertOKCancel) == model::kAlertButtonOK;
        } else {
            // The notice offers nothing but OK, so its result does not touch the verdict.
            alertManualDplexMode();
        }
    } else {
        alertManualDplexMode();
    }
    // 2. Mirror printing; a Cancel before stands whatever is answered here.
    bool mirrorAsked = false;
    if (getOSVersion(nullptr) >= kMirrorCheckVersion && depend != nullptr) {
        const int64_t mode = numberOf(m, "KlxpagePrintingMode");
        // Mirror printing fits when the printer supports it, mode 2 is chosen and, on a colour
        // printer, the colour mode setting holds. A colour printer in mode 2 without that setting
        // does not fit and may be asked about.
        const bool mirrorFits = depend->getMirrorSupport() != 0 && mode == 2 &&
                                (depend->getPrinerKind() != kPrinterKindColour || m.isColorModeSetting());
        // Mode 4 is exempt only while the trust mark is off. With mode 4 and the trust mark switch
        // at 1, the question is still asked.
        if (!mirrorFits && m.getPPDMirrorMode() && !(mode == 4 && numberOf(m, "KlxpageTrustMarkSwitch") != 1)) {
            mirrorAsked = true;
            const bool ok =
                iPDEBase->openAlertPanelOfTrust(kAlertMirror, model::kAlertOKCancel) == model::kAlertButtonOK;
            verdict = verdict && ok;
        }
    }
    // 3. Trust marks.
    if (!mirrorAsked && numberOf(m, "KlxpageTrustMarkSwitch") == 1 && alertTrustMarkMode()) {
        verdict = false;
    }
    // 4. Confidential print and reserved jobs.
    if ((numberOf(m, "KlxpagePasswordPrint") == 1 || numberOf(m, "KlxpageReserveJobSwitch") == 1) &&
        alertPasswordPrint()) {
        verdict = false;
    }
    // 5. Before 10.7 an accepted print ends here.
    if (!model::ticketInfoEra() && verdict && !shouldPrintActionSub()) {
        verdict = false;
        updateUI();
    } else if (!model::ticketInfoEra() && verdict) {
        model::PDEPrinterInfo* info = iPrefAccess ? iPrefAccess->getPrinterInfo() : nullptr;
        if (depend != nullptr && depend->getVPWUnsupport() == 0 && info != nullptr) {
            const std::string flag = info->getPrintMonitorFlag();
            // An empty flag counts as on, and only a value that reads as 0 keeps the monitor from
            // being launched.
            if (flag.empty() || model::choiceInteger(flag) != 0) {
                LaunchLanzer();
            }
        }
    } else {
        // Reached from 10.7 on with either verdict, and before that after a refusal. An alert may
        // have changed choices, such as the trust mark switch, and the controls have to show it.
        updateUI();
    }
    return verdict;
}

// Shows the manual duplex notice when it applies and tells whether it did. Printer 188 gets alert
// 8106, 181 gets 8098 and other printers get 8100.
bool Quorbel::alertManualDplexMode()
{
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    if (depend == nullptr || !iDataManager->isManualDuplexMode() || numberOf(*iDataManager, "KlxpageDuplex") != 1) {
        return false;
    }
    const int32_t id = depend->getPrinterID();
    iPDEBase->okAlertPanel(id == 188 ? kAlertManualDuplex188 : id == 181 ? kAlertManualDuplex181 : kAlertManualDuplex);
    return true;
}

// Returns true when the user cancels, so true means stop. Without printer data there is nothing to
// ask and the print goes on.
bool Quorbel::alertTrustMarkMode()
{
    const model::TabrixAccess* depend = iDataManager->dependAccess();
    if (depend == nullptr) {
        return false;
    }
    int32_t alert = 0;
    switch (depend->getTrustMarkMessageTypee()) {
    case 1:
        alert = kAlertTrustType1;
        break;
    case 2:
        alert = kAlertTrustType2;
        break;
    case 3:
        alert = iDataManager->isColorModeSetting() ? kAlertTrustType3Colour : kAlertTrustType3Mono;
        break;
    default:
        // Mono is tested first, so the host-based alert is reached only by colour printers.
        alert = !depend->getColorPrinter()           ? kAlertTrustMono
                : depend->getHostbasedPrinter() == 1 ? kAlertTrustHostBased
                                                     : kAlertTrustColour;
        break;
    }
    if (iPDEBase->openAlertPanelOfTrust(alert, model::kAlertOKCancel) == model::kAlertButtonOK) {
        return false;
    }
    // Cancel stops this print and also turns the trust mark off in the panel's data.
    iDataManager->setObjectForDataDict("0", "KlxpageTrustMarkSwitch");
    return true;
}

// Returns true after any alert, since missing data has to be filled in before printing. One alert
// is shown per request, and missing password print data comes before a reserved job's.
bool Quorbel::alertPasswordPrint()
{
    model::PDEDataManager& m = *iDataManager;
    std::optional<int32_t> reserveAlert;
    if (!m.isReserveJobInfo()) {
        reserveAlert = kAlertReserveJobIncomplete;
        const std::optional<std::string> password = m.choiceFromKeyword("KlxpageReserveJobJobPass");
        // Mode 4 needs a password of exactly four characters: "123" changes the alert to 7969,
        // while "1234" leaves it at 7968.
        if (numberOf(m, "KlxpageReserveJobMode") == 4 && model::PDEUtil::getStringLength(password.value_or("")) != 4) {
            reserveAlert = kAlertReservePassword;
        }
    }
    if (m.isPasswordPrintInfo()) {
        if (!reserveAlert) {
            return false;
        }
        iPDEBase->okAlertPanel(*reserveAlert);
        return true;
    }
    iPDEBase->okPasswordAlertPanel(m.isChangeCodeFilter() ? kAlertPasswordPrintChangedCode : kAlertPasswordPrint,
                                   "KlxpagePasswordUserName");
    return true;
}

// Carries out an accepted print: preferences first, then the mark files, then the ticket. A failed
// mark file returns before the ticket is written.
bool Quorbel::shouldPrintActionSub()
{
    model::PDEDataManager& m = *iDataManager;
    if (iTabView) {
        iTabView->checkPaperSizeCode();
    }
    if (iPrefAccess) {
        iPrefAccess->saveAllPrefInfo();
    }
    if (m.dependAccess() != nullptr) {
        const bool era = model::ticketInfoEra();
        const bool tiling = m.isTilingMode();
        model::PDETilingSecurityInfo* tiled = iPrefAccess ? iPrefAccess->getTilingSecurityInfo() : nullptr;
        // The model is passed only in tiling mode, because the helper takes its absence as the
        // sign to judge by the choices. Switching the stamp off here comes before the test below,
        // so no file is made for it.
        if (isUserTextStampWithoutText(m, tiling ? tiled : nullptr)) {
            m.setObjectForDataDict("0", "KlxpageStampMarkSwitch");
        }
        if (m.getSecurityMode() > 0 && numberOf(m, "KlxpageStampMarkSwitch") == 1) {
            if (tiling && tiled != nullptr) {
                tiled->setCurrentTarget("StampMark");
                tiled->setCurrentMarkNo(m.choiceFromKeyword("KlxpageStampMarkNo"));
                if (era) {
                    iPDEBase->setStampTilingSecurityInfoChoiceDict(1);
                }
            } else if (!tiling && era) {
                iPDEBase->setStampmarkInfoChoiceDict(1);
            }
            if (!copyStampmarkImageFile()) {
                return markFileFailed();
            }
        }
        if (tiling && tiled != nullptr && m.getSecurityMode() > 0 && numberOf(m, "KlxpageTrustMarkSwitch") == 1) {
            // The stamp step above may have left its own target current, so target and number are
            // set again for the trust mark.
            tiled->setCurrentTarget("TintBlock");
            tiled->setCurrentMarkNo(m.choiceFromKeyword("KlxpageTrustMarkString"));
            if (era) {
                iPDEBase->setTintTilingSecurityInfoChoiceDict(1);
                // The filter's tint block reads the trust file on every OS version.
                if (iTabView && !iTabView->makeUserTextStampMarkPDFFile(std::nullopt)) {
                    return markFileFailed();
                }
            } else if (!copyTrustMarkImageFile()) {
                return markFileFailed();
            }
        }
    }
    // Comes last so that the ticket also takes the changes made above, such as a stamp that was
    // switched off.
    setDataToPPDKeyword();
    return true;
}

// Tells the user and always returns false, so a caller can return its result directly.
bool Quorbel::markFileFailed()
{
    iDataManager->alertPanelWithMessage(kAlertMarkFile, model::kAlertOK,
                                        iDataManager->getLocalizedString("Mark File Alert"));
    return false;
}

// Writes the stamp's file by type: 3 and 7 are text, 4 to 6 are images. True also means that no
// file was needed.
bool Quorbel::copyStampmarkImageFile()
{
    if (!iTabView) {
        return true;
    }
    const int64_t type = numberOf(*iDataManager, "KlxpageStampType");
    const bool era = model::ticketInfoEra();
    const bool text = type == 3 || type == 7;
    const bool image = type >= 4 && type <= 6;
    if (era) {
        // From 10.7 on, type 8 takes the text path too, and no source path is passed. Before that,
        // type 8 needs no file.
        if (text || type == 8) {
            return iTabView->makeUserTextStampMarkPDFFile(std::nullopt);
        }
        return !image || iTabView->makeUserImageStampMarkPDFFile(std::nullopt);
    }
    if (!text && !image) {
        return true;
    }
    // Without a file the filter would print the job without its mark.
    const std::optional<std::string> path = getCopySourceFile();
    if (!path) {
        return false;
    }
    return text ? iTabView->makeUserTextStampMarkPDFFile(path) : iTabView->makeUserImageStampMarkPDFFile(path);
}

// Trust marks have no type to choose by, so they use the text writer each time. A missing source
// file counts as failure.
bool Quorbel::copyTrustMarkImageFile()
{
    if (!iTabView) {
        return true;
    }
    const std::optional<std::string> path = getCopySourceFile();
    return path && iTabView->makeUserTextStampMarkPDFFile(path);
}

// A new, empty file for a mark, named as the system names it (below the
// root); none when the folder or the file cannot be made.
std::optional<std::string> Quorbel::getCopySourceFile()
{
    // A fresh name made with the file itself in the shared folder, so no
    // one else's file or link can stand at it.
    const std::string folder = platform::core::path(kMarkFolder);
    if (!model::PDEUtil::checkDirectoryCreate(folder)) {
        return std::nullopt;
    }
    std::string path = folder + "/XXXXXX";
    // mkstemp replaces the six X's inside the string's own buffer, so path holds the real name
    // afterwards. The X's must stay at the end of the template.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        return std::nullopt;
    }
    // Only the name is needed from here on. The empty file stays behind and keeps the name taken
    // until the mark is written.
    close(fd);
    // The system's own name for it; readers find it below the root.
    return std::string(kMarkFolder) + path.substr(folder.size());
}

}  // namespace dialog::shell

// PDEDataManager: the settings read from the PPD and the model defaults,
// the customize-driver reset, the job's copy of every choice with the text
// coding, and the destination update.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "common/hex_text.h"
#include "common/versions.h"
#include "data_manager_keywords.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/job_text.h"
#include "platform/base/utf8_text.h"
#include "platform/core/root.h"
#include "platform/printcore/job_options.h"

namespace dialog::model {

using namespace keyword;

namespace {

// Values that are never read back from the job, only their flag forms.
constexpr std::array<std::string_view, 4> kUnreadKeywords = {
    kPasswordPass, "KlxpageStampMarkFile", "KlxpageStampTextFontFile", "KlxpageTrustMarkLocalizeName"};

// Keywords that S04-family models take from an installable option.
struct InstallableSetting {
    std::string_view keyword;
    std::string_view installable;
};
// Each row maps a setting to the option whose PPD default supplies it. The array size is fixed in
// the type, so it must be raised along with a new row.
constexpr std::array<InstallableSetting, 13> kInstallableSettings = {{
    {"KlxpagePrintingMode", "InstallablePrintingMode"},
    {"KlxpageMXTech", "InstallableMXTech"},
    {"KlxpageFTopOffset", "InstallableFTopOffset"},
    {"KlxpageFLeftOffset", "InstallableFLeftOffset"},
    {"KlxpageBTopOffset", "InstallableBTopOffset"},
    {"KlxpageBLeftOffset", "InstallableBLeftOffset"},
    {"KlxpageAutoDiscrim", "InstallableAutoDiscrim"},
    {"KlxpageDensityLevel", "InstallableDensityLevel"},
    {"KlxpagePaperSizeFree", "InstallablePaperSizeFree"},
    {"KlxpageSkipBlankPage", "InstallableSkipBlankPage"},
    {"KlxpageAddCoatMode", "InstallableAddCoatMode"},
    {"KlxpageDataComressForm", "InstallableDataComressForm"},
    {"KlxpageMonoPriority", "InstallableMonoPriority"},
}};

// The marker bundle whose presence makes every queue of another model start
// from the model defaults.
constexpr const char* kCustomizeDriverBundle =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer10001.bundle";

constexpr int32_t kAlertResolutionForPaper = 8108;
// The same number is defined again in data_manager_validate.cpp for the stacker check; change both
// together.
constexpr int32_t kAlertFaceUpForPaperSize = 8075;
constexpr int32_t kAlertFaceDownForPaperSize = 8072;

template <size_t N>
bool holds(const std::array<std::string_view, N>& list, std::string_view keyword)
{
    return std::find(list.begin(), list.end(), keyword) != list.end();
}

// Settings taken from the print settings and the page format, not the PPD.
bool fromPrintSettings(std::string_view keyword)
{
    return keyword == kOrientation || keyword == kCopies || keyword == kCollated || keyword == kPaperSizeCode;
}

// Packs text into bytes through CharToHex, which works in place on a terminated buffer. The text
// is therefore cut at its first NUL and given a terminator, and the returned count becomes the new
// size, which drops the terminator and the leftover digits.
std::string nibbleBytes(std::string_view text)
{
    std::string buffer(text.substr(0, std::min(text.find('\0'), text.size())));
    buffer.push_back('\0');
    buffer.resize(static_cast<size_t>(CharToHex(buffer.data())));
    return buffer;
}

// The result holds a value in all cases, which setInstallableData relies on when it dereferences
// it. The match is exact, so "true" in lower case is not a flag: it is kept or turned into an
// empty string, depending on keepOthers.
std::optional<std::string> flagForm(std::string_view value, bool keepOthers)
{
    if (value == "True") {
        return std::string("1");
    }
    if (value == "False") {
        return std::string("0");
    }
    return keepOthers ? std::string(value) : std::string();
}

}  // namespace

std::optional<std::string> PDEDataManager::convertDataHexToChar(std::optional<std::string_view> choice,
                                                                std::string_view keyword) const
{
    return jobFormOfChoice(choice, keyword);
}

// Turns a PPD value into the form held in the settings. An absent or empty value gives nothing,
// and so does a UTF-8 keyword whose bytes do not decode, so bad text does not reach the
// dictionary.
std::optional<std::string> PDEDataManager::convertDataCharToHex(std::optional<std::string_view> value,
                                                                std::string_view keyword) const
{
    if (!value || value->empty()) {
        return std::nullopt;
    }
    if (isUtf8TextKeyword(keyword)) {
        std::string bytes = nibbleBytes(*value);
        if (bytes.empty() || !platform::base::isUtf8(bytes)) {
            return std::nullopt;
        }
        return bytes;
    }
    // For these keywords any text other than "True" or "False" becomes an empty string, which
    // differs from no value: the caller still stores it.
    const bool unread = isShiftJisTextKeyword(keyword) || holds(kUnreadKeywords, keyword);
    return flagForm(*value, !unread);
}

// Writes one choice to the PPD data. Keywords with a leading underscore, the orientation, the page
// region and the page size are left out, and a choice without a job form is skipped without an
// error.
void PDEDataManager::setDataToTicketKeyword(std::string_view keyword, std::optional<std::string_view> choice)
{
    if (!choice || keyword.starts_with('_') || keyword == kOrientation || keyword == kPageRegion ||
        keyword == kPageSize) {
        return;
    }
    const std::optional<std::string> value = convertDataHexToChar(choice, keyword);
    if (!value) {
        return;
    }
    if (iDependAccess && iDependAccess->isSaveValuesInformationMode()) {
        logLine("setPPDData: keyword=[%@] data=[%@]", {keyword, platform::printcore::loggableValue(keyword, *value)});
    }
    iPPDAccess->setPPDData(*value, keyword);
}

// Reads one setting and validates it. Validation can change other settings, so this call is more
// than a lookup. A value that fails conversion is still validated, as an absent choice, and may
// come back as the default.
std::optional<std::string> PDEDataManager::getDataToTicketKeyword(std::string_view keyword)
{
    if (keyword.starts_with('_') || checkDisregardKeyword(keyword)) {
        return std::nullopt;
    }
    const std::optional<std::string> value =
        fromPrintSettings(keyword) ? getDefaultData(keyword) : iPPDAccess->getPPDData(keyword);
    if (!value) {
        return std::nullopt;
    }
    const std::optional<std::string> settings = convertDataCharToHex(*value, keyword);
    if (iDependAccess && iDependAccess->isSaveValuesInformationMode()) {
        logLine("getPPDData keyword=[%@] data=[%@]",
                {keyword, platform::printcore::loggableValue(keyword, settings.value_or("(null)"))});
    }
    return dataValidateCheck(settings, keyword);
}

// Fills the settings in two passes. Many rules look at other keywords, for example continuous feed
// at manual feed, so all values are stored unchecked first and validated once they are in place.
// Nothing happens when the PPD version check fails.
void PDEDataManager::ppdDataSynchronize()
{
    if (!iPPDAccess->isPPDVersionCheck()) {
        return;
    }
    const uint16_t kind = iDependAccess->getPrinerKind();
    const bool s04 = kind == kKindColorS04 || kind == kKindMonochromeS04;
    for (const std::string& k : iOrderArray) {
        if (k.starts_with('_') || checkDisregardKeyword(k)) {
            continue;
        }
        std::optional<std::string> value;
        if (fromPrintSettings(k)) {
            value = getDefaultData(k);
        } else {
            // On S04 models an installable option with a default wins, and the PPD value is not
            // read. Without one, the ordinary lookup follows: the current PPD value, then its
            // default choice.
            if (s04 && setInstallableData(k)) {
                continue;
            }
            value = iPPDAccess->getPPDData(k);
            if (!value) {
                value = iPPDAccess->getPPDDefaultChoice(k);
            }
        }
        if (value) {
            if (std::optional<std::string> settings = convertDataCharToHex(*value, k)) {
                storeDirect(k, std::move(*settings));
            }
        }
    }
    for (const std::string& k : iOrderArray) {
        const std::optional<std::string> choice = choiceFromKeyword(k);
        if (!choice) {
            continue;
        }
        // Without a validated value the stored choice stays, and an unchanged one is not written
        // again. Each choice is read just before its check, so it includes corrections made while
        // earlier keywords were validated.
        std::optional<std::string> valid = dataValidateCheck(*choice, k);
        if (valid && *valid != *choice) {
            storeDirect(k, std::move(*valid));
        }
    }
}

// True means the setting was stored from the installable option. False means that the keyword has
// no row or the option has no default, and the caller then reads the PPD itself.
bool PDEDataManager::setInstallableData(std::string_view keyword)
{
    const auto row = std::find_if(kInstallableSettings.begin(), kInstallableSettings.end(),
                                  [&](const InstallableSetting& s) { return s.keyword == keyword; });
    if (row == kInstallableSettings.end()) {
        return false;
    }
    const std::optional<std::string> installed = iPPDAccess->getPPDDefaultChoice(row->installable);
    // This comes before the test for a missing option, so kLuminosityConv is set whether or not
    // the option has a default.
    if (keyword == kDataComressForm) {
        dataCompressForm(installed);
    }
    if (!installed) {
        return false;
    }
    storeDirect(keyword, *flagForm(*installed, true));
    return true;
}

void PDEDataManager::dataCompressForm(std::optional<std::string_view> choice)
{
    setObjectForDataDict(choiceInteger(choice) == 1 ? "0" : "25", kLuminosityConv);
}

// Gives a value to the keywords that have none. The missing ones are listed before anything is
// written, and the list is walked twice: first with the known choice or the default, then with the
// result of validating an absent choice for those still empty.
void PDEDataManager::tabrixDataSynchronize()
{
    std::vector<std::string> missing;
    for (const std::string& k : iOrderArray) {
        if (!iDataDict.contains(k)) {
            missing.push_back(k);
        }
    }
    for (const std::string& k : missing) {
        std::optional<std::string> choice = choiceFromKeyword(k);
        if (!choice) {
            choice = getDefaultData(k);
        }
        setObjectForDataDict(choice, k);
    }
    for (const std::string& k : missing) {
        if (!iDataDict.contains(k)) {
            setObjectForDataDict(dataValidateCheck(std::nullopt, k), k);
        }
    }
}

// Puts the keywords in iOrderArray back to the model defaults when the marker bundle has a version
// and the printer differs from the last one. On the same printer the settings are kept.
void PDEDataManager::reset2DefaultDataForCustomizeDriver()
{
    int32_t major = 0;
    int32_t minor = 0;
    const std::string bundle = platform::core::path(kCustomizeDriverBundle);
    std::string version(kNoVersion);
    if (getPluginVersion(bundle.c_str(), &major, &minor) == 0) {
        char text[32];
        // The minor number is padded to two digits, so 2 and 5 give "2.05". Two ints of full width
        // with the dot and terminator need 24 bytes, which fits the buffer.
        std::snprintf(text, sizeof text, "%d.%02d", major, minor);
        version = text;
    }
    if (version == kNoVersion || iPPDAccess->getPrinterID() == iLastPrinterID) {
        return;
    }
    for (const std::string& k : iOrderArray) {
        setObjectForDataDict(getDefaultData(k), k);
    }
}

// Refreshes the settings that follow the destination, returning 0 when done. The callback is
// handed over before the early return, so it is replaced even when the printer differs or an
// update is already running.
int32_t PDEDataManager::updateDestinationSheet(std::shared_ptr<PrintHost> callback)
{
    const int32_t printerID = iPPDAccess->setPdeCallback(std::move(callback));
    if (printerID != iDependAccess->getPrinterID() || isUpdate) {
        return kDestinationNotUpdated;
    }
    // Guards against a nested call while the choices below are being stored. An early return added
    // after this point must clear it, or later updates would be refused.
    isUpdate = true;
    const auto storeValidDefault = [this](std::string_view k) {
        if (const std::optional<std::string> d = getDefaultData(k)) {
            setObjectForDataDict(dataValidateCheck(*d, k), k);
        }
    };
    storeValidDefault(kFitPage);
    storeValidDefault(kPageSize);
    if (const std::optional<std::string> size = getDefaultData(kPaperSizeCode)) {
        // One conflict at most is handled, with resolution first, then face-up and face-down
        // output. These run before the size is validated because validatePaperSize makes the same
        // resolution and stacker corrections without these alerts.
        if (checkResolutionPaperSize(*size)) {
            if (iDependAccess->getIsOverseas() != 0) {
                alertPanel(kAlertResolutionForPaper, kAlertOK);
                requestNewChoice("2", kResolution);
            } else {
                longPaperCheck(*size, choiceFromKeyword(kPaperSource));
            }
        } else if (checkStackerFaceUpFromPaperSize(*size)) {
            alertPanel(kAlertFaceUpForPaperSize, kAlertOK);
            setObjectForDataDict("2", kStacker);
        } else if (checkStackerFaceDownFromPaperSize(*size)) {
            alertPanel(kAlertFaceDownForPaperSize, kAlertOK);
            setObjectForDataDict("1", kStacker);
        }
        setObjectForDataDict(dataValidateCheck(*size, kPaperSizeCode), kPaperSizeCode);
    }
    for (const std::string_view k : {kOrientation, kCopies, kCollated, kLayoutPage}) {
        storeValidDefault(k);
    }
    isUpdate = false;
    return 0;
}

}  // namespace dialog::model

// PPDAccess: the host's handles, the PPD's options and texts, and the
// marking of choices.

#include "dialog/model/ppd_access.h"

#include <charconv>

#include "dialog/model/pde_log.h"
#include "platform/printcore/job_ppd.h"
#include "ppd_texts.h"

namespace dialog::model {
namespace {

using platform::printcore::JobPpd;
using platform::printcore::PpdOption;

// The minimum "*FileVersion" whose options the dialog reads.
constexpr double kLeastFileVersion = 1.4;

}  // namespace

PPDAccess::PPDAccess(std::shared_ptr<PrintHost> callback) : callback_(std::move(callback))
{
    // Fixed here from the first host. The flag gates getPPDFile, and through it the PPD queries,
    // as well as getPPDData and setPPDData. Without a host it is false and they come back empty or
    // refused.
    useConstraintHandling_ = callback_ && callback_->canMarkPPDOptions();
}

// The new host must be stored before getPrinterID runs, since that asks the host for its PPD. The
// result is therefore the new host's model number, or -1 without a PPD. The constraint flag is
// left as it was.
int32_t PPDAccess::setPdeCallback(std::shared_ptr<PrintHost> callback)
{
    callback_ = std::move(callback);
    return getPrinterID();
}

const HostPrinter* PPDAccess::getPMPrinter() const
{
    // Asked of the host on each call and not kept, as in the three getters below. Callers have to
    // expect null, which is the answer without a host.
    return callback_ ? callback_->printer() : nullptr;
}

PrintSession* PPDAccess::getPMPrintSession() const
{
    return callback_ ? callback_->printSession() : nullptr;
}

PrintSettings* PPDAccess::getPMPrintSettings() const
{
    return callback_ ? callback_->printSettings() : nullptr;
}

PageFormat* PPDAccess::getPMPageFormat() const
{
    return callback_ ? callback_->pageFormat() : nullptr;
}

JobPpd* PPDAccess::getPPDFile()
{
    // Fetched again on each call, so a PPD changed by the host is picked up. Methods here go
    // through this call instead of reading ppdFile_, which could still hold an earlier pointer.
    ppdFile_ = useConstraintHandling_ && callback_ ? callback_->ppdFile() : nullptr;
    return ppdFile_;
}

std::string PPDAccess::description() const
{
    return objectDescription("PPDAccess", this);
}

void PPDAccess::logError(std::string_view format, std::initializer_list<std::string_view> arguments) const
{
    pdeLog(description(), format, arguments);
}

int32_t PPDAccess::getPrinterID()
{
    const JobPpd* ppd = getPPDFile();
    // -1 marks a missing PPD.
    return ppd != nullptr ? ppd->modelNumber() : -1;
}

// Common path of the three name getters, which differ in the JobPpd member they pass and in the
// line they log.
std::optional<std::string> PPDAccess::ppdName(std::string (JobPpd::*name)() const, std::string_view errorLine)
{
    const JobPpd* ppd = getPPDFile();
    // A missing PPD is an ordinary state and is not logged. A name that is empty or that ascii
    // refuses is logged below.
    if (ppd == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> text = ascii((ppd->*name)());
    if (!text || text->empty()) {
        logError(errorLine);
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> PPDAccess::getModelName()
{
    return ppdName(&JobPpd::modelName, "getModelName error!!");
}

std::optional<std::string> PPDAccess::getNickName()
{
    return ppdName(&JobPpd::nickName, "getNickName error!!");
}

std::optional<std::string> PPDAccess::getShortNickName()
{
    return ppdName(&JobPpd::shortNickName, "getShortNickName error!!");
}

bool PPDAccess::isPPDVersionCheck()
{
    const JobPpd* ppd = getPPDFile();
    const std::optional<std::string> version = ppd != nullptr ? ppd->attribute("FileVersion") : std::nullopt;
    // Without a PPD or without the attribute the version counts as too old.
    if (!version) {
        return false;
    }
    // Read as a decimal number from its start, whatever the locale.
    const std::string_view text = *version;
    // from_chars does not skip blanks by itself, so they are passed over here. An attribute made
    // of blanks alone fails the check.
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Text after the number is ignored. "1.4" passes because the bound is included, and "1.3" does
    // not.
    return error == std::errc() && value >= kLeastFileVersion;
}

uint32_t PPDAccess::getEncodingFromPPD(const JobPpd* ppd)
{
    // Without a PPD or without the attribute the optional is empty and equals none of the names
    // below, so the result is Mac OS Roman. The names are compared exactly, including case.
    const std::optional<std::string> encoding = ppd != nullptr ? ppd->attribute("LanguageEncoding") : std::nullopt;
    if (encoding == "ISOLatin1") {
        return platform::core::kStringEncodingISOLatin1;
    }
    if (encoding == "WindowsANSI") {
        return platform::core::kStringEncodingWindowsCP1252;
    }
    if (encoding == "JIS83-RKSJ") {
        return platform::core::kStringEncodingShiftJIS;
    }
    if (encoding == "UTF-8" || encoding == "UTF8") {
        return platform::core::kStringEncodingUTF8;
    }
    return platform::core::kStringEncodingMacOSRoman;
}

std::optional<std::string> PPDAccess::getPPDDefaultChoice(std::string_view keyword)
{
    const JobPpd* ppd = getPPDFile();
    // The view need not end in a NUL, so it is copied into a string for the C-style parameter.
    // That copy lives until the end of this statement, which covers the call.
    const std::optional<PpdOption> option = ppd != nullptr ? ppd->option(std::string(keyword).c_str()) : std::nullopt;
    if (!option) {
        return std::nullopt;
    }
    std::optional<std::string> choice = ascii(option->defaultChoice);
    if (!choice) {
        logError("getPPDDefaultChoice error!!: %@", {keyword});
    }
    return choice;
}

std::optional<std::string> PPDAccess::getPPDString(std::string_view keyword)
{
    const JobPpd* ppd = getPPDFile();
    const std::optional<PpdOption> option = ppd != nullptr ? ppd->option(std::string(keyword).c_str()) : std::nullopt;
    if (!option) {
        return std::nullopt;
    }
    // Texts for display go through ppdText, while keywords and choice names go through ascii.
    // Failure of either is logged with the keyword and ends in nullopt.
    std::optional<std::string> text = ppdText(option->text);
    if (!text) {
        logError("getPPDString error!!: %@", {keyword});
    }
    return text;
}

// Shared by getPPDAllDataChoices and getPPDAllDataStrings, where texts selects the display texts
// instead of the choice names. An unknown keyword or a missing PPD gives an empty list and no log
// line.
std::vector<std::string> PPDAccess::choiceList(std::string_view keyword, bool texts, std::string_view errorLine)
{
    std::vector<std::string> list;
    const JobPpd* ppd = getPPDFile();
    const std::optional<PpdOption> option = ppd != nullptr ? ppd->option(std::string(keyword).c_str()) : std::nullopt;
    if (!option) {
        return list;
    }
    for (const auto& choice : option->choices) {
        std::optional<std::string> item = texts ? ppdText(choice.text) : ascii(choice.choice);
        if (!item) {
            // What was read so far stands.
            logError(errorLine, {keyword});
            // Stopping instead of skipping keeps positions intact: entry i of either list belongs
            // to choice i of the option, as far as both lists reach.
            break;
        }
        list.push_back(std::move(*item));
    }
    return list;
}

std::vector<std::string> PPDAccess::getPPDAllDataChoices(std::string_view keyword)
{
    return choiceList(keyword, false, "getPPDAllDataChoices error!!: %@");
}

std::vector<std::string> PPDAccess::getPPDAllDataStrings(std::string_view keyword)
{
    return choiceList(keyword, true, "getPPDAllDataStrings error!!: %@");
}

std::optional<std::string> PPDAccess::getPPDDataString(std::string_view keyword, std::string_view choice)
{
    const JobPpd* ppd = getPPDFile();
    if (ppd == nullptr || keyword.empty()) {
        return std::nullopt;
    }
    const std::optional<PpdOption> option = ppd->option(std::string(keyword).c_str());
    if (!option) {
        return std::nullopt;
    }
    for (const auto& c : option->choices) {
        // The choice name must match exactly, including case, and the first match decides. A
        // choice that is not found gives nullopt without a log line.
        if (c.choice == choice) {
            std::optional<std::string> text = ppdText(c.text);
            if (!text) {
                logError("getPPDDataString error!!: %@ %@", {keyword, choice});
            }
            return text;
        }
    }
    return std::nullopt;
}

std::vector<std::string> PPDAccess::getPPDOrderArray()
{
    std::vector<std::string> keywords;
    const JobPpd* ppd = getPPDFile();
    if (ppd == nullptr) {
        return keywords;
    }
    // The keywords come out group by group, in the order the PPD holds them.
    for (const auto& group : ppd->groups()) {
        for (const auto& option : group.options) {
            std::optional<std::string> keyword = ascii(option.keyword);
            if (!keyword) {
                logError("getPPDOrderArray error!!");
                // Leaves both loops at once. The keywords collected so far are returned, so a
                // short list does not by itself show that something failed.
                return keywords;
            }
            keywords.push_back(std::move(*keyword));
        }
    }
    return keywords;
}

// Returns the choice currently marked in the PPD, where getPPDDefaultChoice returns the one the
// PPD declares as its default.
std::optional<std::string> PPDAccess::indexOfMarkedOption(std::string_view keyword)
{
    const JobPpd* ppd = getPPDFile();
    const std::optional<std::string> marked =
        ppd != nullptr ? ppd->markedChoice(std::string(keyword).c_str()) : std::nullopt;
    if (!marked) {
        return std::nullopt;
    }
    std::optional<std::string> choice = ascii(*marked);
    if (!choice) {
        logError("indexOfMarkedOption error!!: %@", {keyword});
    }
    return choice;
}

std::optional<std::string> PPDAccess::getPPDData(std::optional<std::string_view> keyword)
{
    // An absent keyword is refused here because it is dereferenced below.
    if (!useConstraintHandling_ || !keyword) {
        return std::nullopt;
    }
    return indexOfMarkedOption(*keyword);
}

bool PPDAccess::setPPDData(std::optional<std::string_view> choice, std::optional<std::string_view> keyword)
{
    if (!useConstraintHandling_ || !callback_ || !choice || !keyword) {
        return false;
    }
    // The arguments change places: this method takes the choice first, the host takes the keyword
    // first. The marking is left to the host, and its answer is returned as it is.
    return callback_->willChangePPDOptionKeyValue(*keyword, *choice);
}

}  // namespace dialog::model

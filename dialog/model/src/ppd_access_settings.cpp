// PPDAccess: the job's page size, the print settings the dialog reads, and
// the session's printer and queue.

#include <array>
#include <cmath>
#include <strings.h>

#include "dialog/model/ppd_access.h"
#include "platform/core/errors.h"
#include "platform/printcore/job_ppd.h"
#include "ppd_texts.h"

namespace dialog::model {
namespace {

using platform::printcore::JobPpd;
using platform::printcore::PpdOption;
using platform::printcore::PpdPageSize;

constexpr std::string_view kMappingTypeKey = "com.apple.print.PageToPaperMappingType";
constexpr std::string_view kLayoutRowsKey = "com.apple.print.PrintSettings.PMLayoutRows";
constexpr std::string_view kLayoutColumnsKey = "com.apple.print.PrintSettings.PMLayoutColumns";
constexpr std::string_view kCustomDrvPrinterIDKey = "KlxpageCustomDrvPrinterID";
constexpr std::string_view kColorMatchingKey = "AP_ColorMatchingMode";
constexpr std::string_view kApplicationColorMatching = "AP_ApplicationColorMatching";
constexpr std::string_view kMirrorKey = "mirror";
constexpr int64_t kScaleToPaperSize = 2;
constexpr int32_t kNameBufferSize = 256;

// A number's value as an integer, truncated; nullopt for anything else.
std::optional<int64_t> integerOf(const platform::cf::Value* value)
{
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::optional<double> number = value->asNumber();
    // Casting NaN or an infinity to an integer is undefined, so such numbers count as no number.
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    return static_cast<int64_t>(*number);
}

// A value read as a flag: a boolean, a non-zero number, or a text that
// starts (after blanks and a sign) with Y, y, T, t or a digit 1 to 9.
bool flagOf(const platform::cf::Value* value)
{
    if (value == nullptr) {
        return false;
    }
    // The kinds are tried from boolean to number to text, and the first that fits decides. A value
    // of another kind is false.
    if (const std::optional<bool> flag = value->asBool()) {
        return *flag;
    }
    if (const std::optional<double> number = value->asNumber()) {
        return *number != 0;
    }
    if (const std::string* text = value->asString()) {
        // For a text without other characters than blanks i is npos, the largest size_t. The
        // bounds tests below then fail and the result is false.
        size_t i = text->find_first_not_of(" \t\n");
        if (i != std::string::npos && ((*text)[i] == '+' || (*text)[i] == '-')) {
            ++i;
        }
        // Leading zeros are skipped so that the first significant character decides: "+007" is
        // true through its 7, while "0" and "000" run off the end and are false.
        while (i < text->size() && (*text)[i] == '0') {
            ++i;
        }
        if (i < text->size()) {
            const char c = (*text)[i];
            return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
        }
    }
    return false;
}

// The result points into the option passed in and is valid just as long as that option is.
const platform::printcore::PpdChoice* findChoice(const std::optional<PpdOption>& option, std::string_view choice)
{
    if (!option) {
        return nullptr;
    }
    // As the PPD's own lookup does, regardless of case.
    for (const auto& c : option->choices) {
        // Equal sizes are required first, because strncasecmp with a length would otherwise accept
        // a mere prefix. The length is also needed since the view need not end in a NUL.
        if (c.choice.size() == choice.size() && ::strncasecmp(c.choice.c_str(), choice.data(), choice.size()) == 0) {
            return &c;
        }
    }
    return nullptr;
}

}  // namespace

// The size the job names, or the PPD's default one.
struct PPDAccess::ChosenSize {
    // The choice name under which the size was found. After the fallback in choosePageSize this is
    // the default choice and no longer the name from the job.
    std::string candidate;
    PpdPageSize size;
    // Kept so that getPPDPageSizeName can look up the display text. It may be empty even though a
    // size was found.
    std::optional<PpdOption> option;
};

std::optional<PPDAccess::ChosenSize> PPDAccess::choosePageSize()
{
    std::optional<std::string> candidate;
    const PrintSettings* settings = getPMPrintSettings();
    const platform::cf::Value* media = settings != nullptr ? settings->value(kPageToPaperMediaNameKey) : nullptr;
    // A media name counts if it is stored as a text. Otherwise the default choice of the PPD's
    // "PageSize" option takes its place.
    if (media != nullptr && media->asString() != nullptr) {
        candidate = *media->asString();
    } else {
        const JobPpd* ppd = getPPDFile();
        if (ppd == nullptr) {
            return std::nullopt;
        }
        const std::optional<PpdOption> option = ppd->option("PageSize");
        if (!option) {
            return std::nullopt;
        }
        candidate = option->defaultChoice;
    }
    candidate = ascii(*candidate);
    // Needed again here, because the PPD has not been fetched yet when the name came from the
    // print settings.
    const JobPpd* ppd = getPPDFile();
    if (!candidate || ppd == nullptr) {
        return std::nullopt;
    }
    ChosenSize chosen{*candidate, {}, ppd->option("PageSize")};
    std::optional<PpdPageSize> size = ppd->pageSize(chosen.candidate.c_str());
    // A job may name a size this PPD does not have. The default choice is then tried once, and if
    // that has no size either the result is nullopt.
    if (!size && chosen.option) {
        chosen.candidate = chosen.option->defaultChoice;
        size = ppd->pageSize(chosen.candidate.c_str());
    }
    if (!size) {
        return std::nullopt;
    }
    chosen.size = std::move(*size);
    return chosen;
}

std::optional<std::string> PPDAccess::getPPDPageSizeName()
{
    // The name needs print settings even though choosePageSize could do without them. Without
    // settings the two rectangle getters can still answer from the PPD's default, while this
    // returns nullopt.
    if (getPMPrintSettings() == nullptr) {
        return std::nullopt;
    }
    const std::optional<ChosenSize> chosen = choosePageSize();
    if (!chosen) {
        return std::nullopt;
    }
    // The choice's display text is preferred. If no choice matches or its text is not UTF-8, the
    // name of the size itself is used.
    if (const auto* choice = findChoice(chosen->option, chosen->candidate)) {
        if (platform::base::isUtf8(choice->text)) {
            return choice->text;
        }
    }
    return ascii(chosen->size.name);
}

platform::gfx::Rect PPDAccess::getPPDPaperSizeRect()
{
    const std::optional<ChosenSize> chosen = choosePageSize();
    if (!chosen) {
        return {};
    }
    // The whole sheet, where getPPDPageSizeRect gives the area inside the margins.
    return platform::gfx::Rect::make(0, 0, chosen->size.width, chosen->size.length);
}

platform::gfx::Rect PPDAccess::getPPDPageSizeRect()
{
    const std::optional<ChosenSize> chosen = choosePageSize();
    if (!chosen) {
        return {};
    }
    const PpdPageSize& s = chosen->size;
    // The size is the distance between the margins, and the origin stays at zero, so the margins
    // themselves are lost. With left 18, right 594, bottom 18 and top 824 the result is 576 by
    // 806.
    return platform::gfx::Rect::make(0, 0, s.right - s.left, s.top - s.bottom);
}

bool PPDAccess::isCustomPaper()
{
    if (callback_) {
        // The custom flag is considered just when the page format also carries a paper name. A
        // flag that is not set does not settle the matter, and the name test below still runs.
        if (const PageFormat* format = callback_->pageFormat(); format != nullptr && format->paperName) {
            if (format->customPaper) {
                return true;
            }
        }
    }
    const std::optional<std::string> name = getPPDPageSizeName();
    // An unknown name means not custom, whereas a name that is known but empty means custom.
    return name && (name->empty() || *name == "Custom");
}

int32_t PPDAccess::getLayoutPage()
{
    const PrintSettings* settings = getPMPrintSettings();
    if (settings == nullptr) {
        return 0;
    }
    const std::optional<int64_t> columns = integerOf(settings->value(kLayoutColumnsKey));
    if (!columns) {
        return 0;
    }
    // Pages per sheet are rows times columns, so 2 rows and 3 columns give 6. If either is missing
    // or not a number, the result is 0.
    const int64_t rows = integerOf(settings->value(kLayoutRowsKey)).value_or(0);
    return static_cast<int32_t>(rows * *columns);
}

int32_t PPDAccess::getCustomDrvPrinterID()
{
    const PrintSettings* settings = getPMPrintSettings();
    return static_cast<int32_t>(
        integerOf(settings != nullptr ? settings->value(kCustomDrvPrinterIDKey) : nullptr).value_or(0));
}

int32_t PPDAccess::setCustomDrvPrinterID(int32_t printerID)
{
    PrintSettings* settings = getPMPrintSettings();
    if (settings == nullptr) {
        return platform::core::kParamErr;
    }
    // Stored under the key that getCustomDrvPrinterID reads, as a 64-bit integer value.
    settings->setValue(std::string(kCustomDrvPrinterIDKey), platform::cf::Value(int64_t{printerID}));
    return platform::core::kNoErr;
}

std::optional<std::string> PPDAccess::getPageOrientation()
{
    const PageFormat* format = getPMPageFormat();
    if (format == nullptr) {
        return std::nullopt;
    }
    // A missing page format is passed over silently, but one without an orientation is logged.
    // Both give nullopt, and the orientation is returned as its number in decimal.
    if (!format->orientation) {
        logError("getPageOrientation error!!");
        return std::nullopt;
    }
    return std::to_string(*format->orientation);
}

std::optional<std::string> PPDAccess::getCopies()
{
    const PrintSettings* settings = getPMPrintSettings();
    if (settings == nullptr) {
        return std::nullopt;
    }
    // Missing settings are not logged, settings without a copy count are. getCollated follows the
    // same rule.
    if (!settings->copies()) {
        logError("getCopies error!!");
        return std::nullopt;
    }
    return std::to_string(*settings->copies());
}

std::optional<std::string> PPDAccess::getCollated()
{
    const PrintSettings* settings = getPMPrintSettings();
    if (settings == nullptr) {
        return std::nullopt;
    }
    if (!settings->collate()) {
        logError("getCollated error!!");
        return std::nullopt;
    }
    // The flag is returned as text, "1" for collated and "0" for not.
    return *settings->collate() ? "1" : "0";
}

bool PPDAccess::getPPDPageToPaperMappingTypes()
{
    const PrintSettings* settings = getPMPrintSettings();
    // A missing or non-numeric entry gives an empty optional, which does not equal the constant,
    // so the result is false.
    return settings != nullptr && integerOf(settings->value(kMappingTypeKey)) == kScaleToPaperSize;
}

bool PPDAccess::getPPDVendorColorMode()
{
    const PrintSettings* settings = getPMPrintSettings();
    const platform::cf::Value* mode = settings != nullptr ? settings->value(kColorMatchingKey) : nullptr;
    const std::string* text = mode != nullptr ? mode->asString() : nullptr;
    // True is the default: missing settings, a missing entry and an entry that is not a text all
    // give it. Just the exact application matching name turns it off.
    return text == nullptr || *text != kApplicationColorMatching;
}

bool PPDAccess::getPPDMirrorMode()
{
    const PrintSettings* settings = getPMPrintSettings();
    return settings != nullptr && flagOf(settings->value(kMirrorKey));
}

std::optional<std::string> PPDAccess::getJobName()
{
    const PrintSettings* settings = getPMPrintSettings();
    if (settings == nullptr) {
        return std::nullopt;
    }
    // The missing name is logged, and the same empty optional is then returned below.
    if (!settings->jobName()) {
        logError("getJobName error!!");
    }
    return settings->jobName();
}

bool PPDAccess::isSharePrinterCheck()
{
    const HostPrinter* printer = getPMPrinter();
    // Without a printer the answer is false, the same as for a local one.
    return printer != nullptr && printer->remote;
}

std::optional<std::string> PPDAccess::getQueueName()
{
    // A name once read is kept and returned without asking the session again.
    if (queueName_ || !callback_) {
        return queueName_;
    }
    std::array<char, kNameBufferSize> buffer{};
    // On failure queueName_ stays empty, so the next call tries again.
    if (getCurrentQueueName(callback_->printSession(), buffer.data(), kNameBufferSize) == platform::core::kNoErr) {
        queueName_ = ascii(buffer.data());
    }
    return queueName_;
}

std::optional<std::string> PPDAccess::getQueueName2()
{
    std::array<char, kNameBufferSize> buffer{};
    // The host is tested first, since the call after it dereferences the pointer. Unlike
    // getQueueName, this asks the session on each call and keeps nothing.
    if (!callback_ ||
        getCurrentQueueName(callback_->printSession(), buffer.data(), kNameBufferSize) != platform::core::kNoErr) {
        return std::nullopt;
    }
    const std::string name(buffer.data());
    // The name has to be UTF-8 here, where getQueueName passes it through ascii. The two may
    // therefore differ for the same queue.
    return platform::base::isUtf8(name) ? std::optional<std::string>(name) : std::nullopt;
}

std::optional<std::string> PPDAccess::getCurrentPrinterNameIOType()
{
    // Kept after the first success in the same way as the queue name.
    if (printerNameIOType_ || !callback_) {
        return printerNameIOType_;
    }
    std::array<char, kNameBufferSize> buffer{};
    // The leading colons are needed: inside this method the plain name finds the member function,
    // which takes no arguments and hides the free one.
    if (::getCurrentPrinterNameIOType(callback_->printSession(), buffer.data(), kNameBufferSize) ==
        platform::core::kNoErr) {
        printerNameIOType_ = ascii(buffer.data());
    }
    return printerNameIOType_;
}

}  // namespace dialog::model

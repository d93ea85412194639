// The job's options over the queue PPD's defaults, with the standard job
// attributes the scheduler passes turned into the model's own options.

#include "filter/job/job_option_layers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "filter/params/option_keywords.h"

namespace filter::job {

namespace {

using platform::printcore::JobOptions;
using platform::printcore::JobPpd;
using platform::printcore::PpdOption;

constexpr const char* kColorMode = "KlxpageColorMode";
constexpr const char* kStacker = "KlxpageStacker";
constexpr const char* kPrintColorMode = "print-color-mode";
constexpr const char* kPrintQuality = "print-quality";
constexpr const char* kOutputBin = "output-bin";

bool offers(const PpdOption& option, std::string_view choice)
{
    return std::any_of(option.choices.begin(), option.choices.end(),
                       [&](const platform::printcore::PpdChoice& c) { return c.choice == choice; });
}

// A free-text option's default stands for "no text": the job reads the
// option only when it is given.
bool isTextOption(const JobPpd& ppd, const PpdOption& option)
{
    return option.keyword != filter::params::option::kPageSize &&
           ppd.attribute(("Custom" + option.keyword).c_str()).has_value();
}

// The model's choice for a standard attribute's value, or nothing.
std::optional<std::string> colorModeChoice(std::string_view value)
{
    // The scheduler adds the queue's default "color" to every job, so only
    // a request for one colour says what the user chose.
    if (value == "monochrome" || value == "process-monochrome" || value == "bi-level" || value == "auto-monochrome") {
        return "0";
    }
    return std::nullopt;
}

// Draft, normal and high quality: the model's three drawing modes.
std::optional<std::string> resolutionChoice(std::string_view value)
{
    if (value == "3") {
        return "1";
    }
    if (value == "4") {
        return "2";
    }
    if (value == "5") {
        return "3";
    }
    return std::nullopt;
}

std::optional<std::string> stackerChoice(std::string_view value)
{
    if (value == "face-down" || value == "top") {
        return "1";
    }
    if (value == "face-up" || value == "rear") {
        return "2";
    }
    return std::nullopt;
}

struct AttributeRule {
    const char* attribute;
    const char* keyword;
    std::optional<std::string> (*choice)(std::string_view value);
};

constexpr AttributeRule kAttributeRules[] = {
    {kPrintColorMode, kColorMode, colorModeChoice},
    {kPrintQuality, filter::params::option::kResolution, resolutionChoice},
    {kOutputBin, kStacker, stackerChoice},
};

}  // namespace

std::unique_ptr<JobOptions> layeredJobOptions(const char* options, const JobPpd* ppd)
{
    auto given = std::make_unique<JobOptions>(options);
    if (ppd == nullptr) {
        return given;
    }
    auto layered = std::make_unique<JobOptions>(nullptr);
    for (const platform::printcore::PpdGroup& group : ppd->groups()) {
        for (const PpdOption& option : group.options) {
            if (!option.defaultChoice.empty() && !isTextOption(*ppd, option)) {
                layered->set(option.keyword.c_str(), option.defaultChoice.c_str());
            }
        }
    }
    const auto givenValue = [&](const char* name) {
        return platform::printcore::findOption(name, given->count(), given->options());
    };
    for (const AttributeRule& rule : kAttributeRules) {
        const char* value = givenValue(rule.attribute);
        const std::optional<PpdOption> option = ppd->option(rule.keyword);
        if (value == nullptr || !option) {
            continue;
        }
        if (const std::optional<std::string> choice = rule.choice(value); choice && offers(*option, *choice)) {
            layered->set(rule.keyword, choice->c_str());
        }
    }
    // "sides" is the model's own reading when no duplex option is given,
    // binding edge and all: the PPD's default must not hide it.
    if (givenValue(filter::params::option::kSides) != nullptr) {
        layered->remove(filter::params::option::kDuplex);
    }
    // A media name the PPD does not know (a PWG size name) yields to the
    // PPD size the scheduler matched it with.
    const char* media = givenValue(filter::params::option::kMedia);
    if (media != nullptr && givenValue(filter::params::option::kPageSize) != nullptr &&
        !std::string_view(media).starts_with("Custom.") && !ppd->pageSize(media)) {
        given->remove(filter::params::option::kMedia);
    }
    for (int i = 0; i < given->count(); ++i) {
        layered->set(given->nameAt(i), given->valueAt(i));
    }
    return layered;
}

}  // namespace filter::job

// The recording print host: marks into its PPD and the job's option list.

#include "test_support/recording_print_host.h"

#include "platform/printcore/job_options.h"

namespace test_support {

// Plays the dialog model's print host over an in-memory PPD: choices are marked in the PPD and
// also kept in marks_, from which jobOptions builds the list.
RecordingPrintHost::RecordingPrintHost(std::string_view ppdText, bool canMark) : canMark_(canMark)
{
    if (!ppdText.empty()) {
        ppd_ = platform::printcore::JobPpd::fromText(ppdText);
        if (ppd_) {
            ppd_->markDefaults();
        }
    }
}

bool RecordingPrintHost::willChangePPDOptionKeyValue(std::string_view option, std::string_view choice)
{
    // Recorded before the PPD answers, so a conflicting choice reaches jobOptions too.
    marks_.emplace_back(option, choice);
    const int conflicts = ppd_ ? ppd_->mark(std::string(option).c_str(), std::string(choice).c_str()) : 0;
    // A set answer replaces only the result; the PPD is marked all the same. Without a PPD there
    // are no conflicts.
    return answer_.value_or(conflicts == 0);
}

std::vector<std::pair<std::string, std::string>> RecordingPrintHost::jobOptions() const
{
    platform::printcore::OptionList options;
    for (const auto& [option, choice] : marks_) {
        options.set(option, choice);
    }
    std::vector<std::pair<std::string, std::string>> list;
    for (const platform::printcore::JobOption& option : options.entries()) {
        list.emplace_back(option.name, option.value);
    }
    return list;
}

}  // namespace test_support

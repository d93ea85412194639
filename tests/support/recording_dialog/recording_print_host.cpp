// The recording print host: marks into its PPD and the job's option list.

#include "test_support/recording_print_host.h"

#include <algorithm>

namespace test_support {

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
    marks_.emplace_back(option, choice);
    const int conflicts = ppd_ ? ppd_->mark(std::string(option).c_str(), std::string(choice).c_str()) : 0;
    return answer_.value_or(conflicts == 0);
}

std::vector<std::pair<std::string, std::string>> RecordingPrintHost::jobOptions() const
{
    std::vector<std::pair<std::string, std::string>> options;
    for (const auto& [option, choice] : marks_) {
        const auto same = std::find_if(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
        if (same != options.end()) {
            same->second = choice;
        } else {
            options.emplace_back(option, choice);
        }
    }
    return options;
}

}  // namespace test_support

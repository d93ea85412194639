// The recording alert panel: records, answers from the script.

#include "test_support/recording_alert.h"

namespace test_support {

// Plays the alert panel for tests: a call is stored in the shared record, runs the test's hook and
// returns the next scripted answer, or OK once the script is used up.
std::vector<int32_t> AlertRecord::numbers() const
{
    std::vector<int32_t> out;
    for (const ShownAlert& alert : shown) {
        out.push_back(alert.number);
    }
    return out;
}

int64_t RecordingAlert::alertPanel(int32_t alertNumber, int32_t mode, std::string_view title, std::string_view message)
{
    record_->shown.push_back({alertNumber, mode, std::string(title), std::string(message)});
    open_ = true;
    // The alert is already recorded and open_ is still true while the hook runs.
    if (record_->whileOpen) {
        record_->whileOpen();
    }
    open_ = false;
    if (record_->answers.empty()) {
        return dialog::model::kAlertButtonOK;
    }
    const int64_t answer = record_->answers.front();
    record_->answers.pop_front();
    return answer;
}

}  // namespace test_support

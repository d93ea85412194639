#pragma once
// An alert panel for tests of the settings model: it records every alert
// the model shows (number, mode, title, message) and answers from a script,
// OK once the script runs out. The record outlives the panel, which the
// model owns.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialog/model/alert_panel.h"

namespace test_support {

struct ShownAlert {
    int32_t number = 0;
    int32_t mode = 0;
    std::string title;
    std::string message;
};

struct AlertRecord {
    std::vector<ShownAlert> shown;
    // Answers in turn; OK when empty.
    std::deque<int64_t> answers;
    // Runs while an alert is open, as a notification arriving then would.
    std::function<void()> whileOpen;

    std::vector<int32_t> numbers() const;
};

class RecordingAlert final : public dialog::model::AlertPanel {
public:
    explicit RecordingAlert(std::shared_ptr<AlertRecord> record) : record_(std::move(record)) {}

    int64_t alertPanel(int32_t alertNumber, int32_t mode, std::string_view title, std::string_view message) override;
    bool isRunAlert() const override { return open_; }

private:
    std::shared_ptr<AlertRecord> record_;
    bool open_ = false;
};

}  // namespace test_support

#pragma once
// The dialog's trace lines collected for a test while the object lives.

#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/pde_log.h"

namespace test_support {

class RecordingLogSink final : public dialog::model::LogSink {
public:
    RecordingLogSink() : scoped_(*this) {}
    void write(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
    dialog::model::ScopedLogSink scoped_;
};

}  // namespace test_support

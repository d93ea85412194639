#pragma once
// A control for tests of the dialog's utilities: it keeps its hidden and
// enabled state and records one line per call that reaches it
// ("hidden 1", "enabled 0", "menu menu: [A=a, -, B=]").

#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/pde_util.h"

namespace test_support {

class RecordingControl final : public dialog::model::UtilControl, public dialog::model::UtilPopup {
public:
    RecordingControl(bool hidden = false, bool enabled = true) : hidden_(hidden), enabled_(enabled) {}

    bool isHidden() const override { return hidden_; }
    void setHidden(bool hidden) override;
    bool isEnabled() const override { return enabled_; }
    void setEnabled(bool enabled) override;
    // Items as "title=represented", separators as "-".
    void setMenu(std::string_view title, std::vector<platform::ui::MenuItem> items) override;

    const std::vector<std::string>& calls() const { return calls_; }

private:
    bool hidden_;
    bool enabled_;
    std::vector<std::string> calls_;
};

}  // namespace test_support

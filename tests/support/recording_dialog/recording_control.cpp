// The recording control's log lines.

#include "test_support/recording_control.h"

namespace test_support {

// Keeps the last hidden and enabled state and adds a text line to calls_ for each setter call,
// repeats included, so the order of calls can be compared.
void RecordingControl::setHidden(bool hidden)
{
    hidden_ = hidden;
    calls_.push_back(std::string("hidden ") + (hidden ? "1" : "0"));
}

void RecordingControl::setEnabled(bool enabled)
{
    enabled_ = enabled;
    calls_.push_back(std::string("enabled ") + (enabled ? "1" : "0"));
}

void RecordingControl::setMenu(std::string_view title, std::vector<platform::ui::MenuItem> items)
{
    std::string line = "menu " + std::string(title) + ": [";
    for (size_t i = 0; i < items.size(); ++i) {
        line += i == 0 ? "" : ", ";
        // A separator is a bare dash: item A with value 1, then a separator, gives [A=1, -].
        line += items[i].separator ? std::string("-") : items[i].title + "=" + items[i].represented;
    }
    calls_.push_back(line + "]");
}

}  // namespace test_support

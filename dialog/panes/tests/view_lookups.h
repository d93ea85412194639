#pragma once
// Looking things up in the recording views for the panes' tests: a popup's
// item by its choice, and whether a line was logged.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "test_support/recording_views.h"

namespace dialog::panes {

// The item whose choice is the value; null when there is none.
inline const platform::ui::MenuItem* popupItem(test_support::RecordingViews& views, std::string_view popup,
                                               std::string_view value)
{
    for (const auto& item : views.find<platform::ui::Popup>(popup)->items()) {
        if (item.represented == value) {
            return &item;
        }
    }
    return nullptr;
}

// Its title, as the user picks it; a test failure when there is none.
inline std::string itemTitle(test_support::RecordingViews& views, std::string_view popup, std::string_view value)
{
    if (const platform::ui::MenuItem* item = popupItem(views, popup, value)) {
        return item->title;
    }
    ADD_FAILURE() << "no item " << value << " in " << popup;
    return {};
}

// Whether the views logged the line.
inline bool logged(const test_support::RecordingViews& views, const std::string& line)
{
    const auto& lines = views.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace dialog::panes

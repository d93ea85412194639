#pragma once
// What the program's tests over the recording views share about marks:
// the panel's panes, a text stamp of the user's own, and what the filter's
// user finds at a mark file.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/pdf/document.h"
#include "platform/ui/radio_group.h"
#include "test_support/recording_views.h"

namespace program_test {

// Shows the panel's pane of the title (its menu button is numbered by the
// model's panes); false without one.
inline bool showPane(test_support::RecordingViews& views, std::string_view title)
{
    const std::string suffix = ": title " + std::string(title);
    for (const std::string& line : views.lines()) {
        if (line.starts_with("button MenuButton") && line.ends_with(suffix)) {
            views.click(line.substr(std::string("button ").size(), line.find(':') - std::string("button ").size()));
            return true;
        }
    }
    return false;
}

// Adds a text stamp of the user's own on the Security pane and switches
// the stamp on: Print then writes the stamp's file.
inline bool addTextStamp(test_support::RecordingViews& views)
{
    if (!showPane(views, "Security")) {
        return false;
    }
    views.choose("SecurityItemTab", "Stamp Mark");
    views.click("StampMarkMode");
    const auto* kinds = views.find<platform::ui::RadioGroup>("AddModeRadioButton");
    if (kinds == nullptr || kinds->items().empty()) {
        return false;
    }
    views.choose("AddModeRadioButton", kinds->items().front().title);
    views.click("AddButton");
    return true;
}

// What keeps the filter, running as another user, from reading the mark
// file whole; empty when nothing does. The file is the writer's own, 0644,
// in a sticky folder anyone can enter, and a PDF with its pages.
inline std::string markFileFault(const std::filesystem::path& file)
{
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    if ((info.st_mode & 07777) != 0644) {
        return "mode " + std::to_string(info.st_mode & 07777);
    }
    struct stat folder {};
    if (::lstat(file.parent_path().c_str(), &folder) != 0 || (folder.st_mode & 07777) != 01777) {
        return "its folder is not shared and sticky";
    }
    const platform::pdf::Document document = platform::pdf::Document::open(file.string());
    if (!document.ok() || document.pages().empty()) {
        return "not a whole PDF";
    }
    return {};
}

}  // namespace program_test

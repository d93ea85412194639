#pragma once
// What the program's tests over the recording views share about marks:
// the panel's panes, stamps of the user's own, and what the filter's
// user finds at a mark file.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/pdf/document.h"
#include "platform/ui/popup.h"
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

// Chooses the text kind ("1") for the mark the Security pane adds next;
// false without it.
inline bool chooseTextKind(test_support::RecordingViews& views)
{
    const auto* kinds = views.find<platform::ui::RadioGroup>("AddModeRadioButton");
    if (kinds == nullptr) {
        return false;
    }
    const auto& items = kinds->items();
    const auto kind = std::find_if(items.begin(), items.end(), [](const auto& i) { return i.represented == "1"; });
    if (kind == items.end()) {
        return false;
    }
    views.choose("AddModeRadioButton", kind->title);
    return true;
}

// Chooses the popup's item of the value; false without one.
inline bool chooseValue(test_support::RecordingViews& views, std::string_view popup, std::string_view value)
{
    const auto* found = views.find<platform::ui::Popup>(popup);
    if (found == nullptr) {
        return false;
    }
    for (const platform::ui::MenuItem& item : found->items()) {
        if (item.represented == value) {
            views.choose(popup, item.title);
            return true;
        }
    }
    return false;
}

// Shows the Security pane's stamp tab and switches the stamp on.
inline bool showStampTab(test_support::RecordingViews& views)
{
    if (!showPane(views, "Security")) {
        return false;
    }
    views.choose("SecurityItemTab", "Stamp Mark");
    views.click("StampMarkMode");
    return true;
}

// Adds a text stamp of the user's own on the Security pane of a
// first-generation model and switches the stamp on: Print then writes the
// stamp's file.
inline bool addUserStamp(test_support::RecordingViews& views)
{
    if (!showStampTab(views) || !chooseTextKind(views)) {
        return false;
    }
    views.click("AddButton");
    return true;
}

// Adds a text mark of the user's own on the Security pane of a tiling
// model and switches the stamp on: over the whole page when asked, else
// placed once.
inline bool addTilingTextStamp(test_support::RecordingViews& views, bool wholePage)
{
    if (!showStampTab(views) || !chooseTextKind(views) || !chooseValue(views, "StampMarkName", "900")) {
        return false;
    }
    if (wholePage) {
        views.click("StampPosition");
    }
    return true;
}

// What keeps the filter, running as another user, from reading the mark
// file whole; empty when nothing does. The file is the writer's own, 0644,
// in a sticky folder anyone can enter, and a PDF with its pages (a copied
// picture: a PNG).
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
    if (file.extension() == ".png") {
        std::ifstream in(file, std::ios::binary);
        char signature[8] = {};
        const bool png = in.read(signature, sizeof signature) && std::string_view(signature + 1, 3) == "PNG";
        return png ? std::string() : "not a PNG picture";
    }
    const platform::pdf::Document document = platform::pdf::Document::open(file.string());
    if (!document.ok() || document.pages().empty()) {
        return "not a whole PDF";
    }
    return {};
}

}  // namespace program_test

#pragma once
// What the program's tests share: the staged plug-in's path, a sample
// model's PPD, a job option's value, the panel's panes and a text stamp,
// and what the filter's user finds at a mark file.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pdf/document.h"
#include "platform/printcore/printer.h"
#include "platform/ui/radio_group.h"
#include "test_support/recording_views.h"

namespace program_test {

inline constexpr const char* kPlugin = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

// The PPD of the sample model as the build writes it.
inline std::string samplePpd(int id)
{
    std::ifstream in(std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(id) + ".ppd", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of the job option, "(none)" without it.
inline std::string choice(const std::vector<platform::printcore::JobOption>& options, const std::string& name)
{
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const auto& option) { return option.name == name; });
    return found != options.end() ? found->value : std::string("(none)");
}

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

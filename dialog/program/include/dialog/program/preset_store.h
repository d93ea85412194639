#pragma once
// The user's presets: named sets of job options the print window can put
// back, kept in a property list in the user's preferences folder.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printcore/printer.h"

namespace dialog::program {

class PresetStore {
public:
    // Longest name a preset takes, in bytes.
    static constexpr size_t kMostNameBytes = 255;

    // The store in the file at the path.
    explicit PresetStore(std::string path) : path_(std::move(path)) {}
    // The user's store, "vornaprintPresets.plist" in the user's preferences
    // folder; none when no user is known.
    static std::optional<PresetStore> forUser();

    // The presets' names in order; none for a missing, unreadable or
    // foreign file.
    std::vector<std::string> names() const;
    // The preset's options; none when there is no such preset.
    std::optional<std::vector<platform::printcore::JobOption>> options(std::string_view name) const;
    // Keeps the options under the name, replacing a preset of that name.
    // False for an empty or overlong name or when the file cannot be
    // written.
    bool save(std::string_view name, const std::vector<platform::printcore::JobOption>& options) const;
    // Removes the preset; false when the file cannot be written.
    bool remove(std::string_view name) const;

private:
    std::string path_;
};

}  // namespace dialog::program

// The per-user store of the print window's presets.

#include "dialog/program/preset_store.h"

#include "user_plist.h"

namespace dialog::program {
namespace {

namespace cf = platform::cf;

// Keeps presets as one dictionary in a property list, preset name to a dictionary of option names
// and string values. Reads load the file anew on each call, so they see what was last written;
// changes go through changeDictFile, which is handed an edit of the whole dictionary.
constexpr const char* kFileName = "vornaprintPresets.plist";

}  // namespace

std::optional<PresetStore> PresetStore::forUser()
{
    const std::optional<std::string> path = userPreferenceFile(kFileName);
    return path ? std::optional<PresetStore>(PresetStore(*path)) : std::nullopt;
}

std::vector<std::string> PresetStore::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, preset] : readDictFile(path_)) {
        if (preset.asDict() != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::vector<platform::printcore::JobOption>> PresetStore::options(std::string_view name) const
{
    const cf::Dict presets = readDictFile(path_);
    const auto preset = presets.find(std::string(name));
    // Points into presets, which therefore has to live until the options are copied out.
    const cf::Dict* values = preset != presets.end() ? preset->second.asDict() : nullptr;
    if (values == nullptr) {
        return std::nullopt;
    }
    std::vector<platform::printcore::JobOption> options;
    for (const auto& [option, value] : *values) {
        // A value that is not a string is passed over; the preset's other options still load.
        if (const std::string* text = value.asString()) {
            options.push_back({option, *text});
        }
    }
    return options;
}

bool PresetStore::save(std::string_view name, const std::vector<platform::printcore::JobOption>& options) const
{
    if (name.empty() || name.size() > kMostNameBytes) {
        return false;
    }
    cf::Dict values;
    for (const platform::printcore::JobOption& option : options) {
        values[option.name] = cf::Value(option.value);
    }
    // Replaces a preset of the same name whole, so no option of the old one lingers among the new.
    return changeDictFile(path_,
                          [&](cf::Dict& presets) { presets.insert_or_assign(std::string(name), std::move(values)); });
}

bool PresetStore::remove(std::string_view name) const
{
    return changeDictFile(path_, [&](cf::Dict& presets) { presets.erase(std::string(name)); });
}

}  // namespace dialog::program

// The per-user store of the print window's presets.

#include "dialog/program/preset_store.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "common/preference_files.h"
#include "platform/cf/plist.h"

namespace dialog::program {
namespace {

namespace cf = platform::cf;

constexpr const char* kFileName = "vornaprintPresets.plist";

// The file's dictionary of presets; empty for anything else.
cf::Dict readPresets(const std::string& path)
{
    cf::ReadResult read = cf::readPlistFile(path);
    const cf::Dict* presets = read.ok() ? read.value.asDict() : nullptr;
    return presets != nullptr ? *presets : cf::Dict{};
}

bool writePresets(const std::string& path, cf::Dict presets)
{
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    return cf::writePlistFile(path, cf::Value(std::move(presets))) == 0;
}

}  // namespace

std::optional<PresetStore> PresetStore::forUser()
{
    std::array<char, 1024> folder{};
    if (getUserPrefFolderName(folder.data(), static_cast<int32_t>(folder.size())) != 0 || folder[0] == '\0') {
        return std::nullopt;
    }
    return PresetStore(std::string(folder.data()) + "/" + kFileName);
}

std::vector<std::string> PresetStore::names() const
{
    std::vector<std::string> names;
    for (const auto& [name, preset] : readPresets(path_)) {
        if (preset.asDict() != nullptr) {
            names.push_back(name);
        }
    }
    return names;
}

std::optional<std::vector<platform::printcore::JobOption>> PresetStore::options(std::string_view name) const
{
    const cf::Dict presets = readPresets(path_);
    const auto preset = presets.find(std::string(name));
    const cf::Dict* values = preset != presets.end() ? preset->second.asDict() : nullptr;
    if (values == nullptr) {
        return std::nullopt;
    }
    std::vector<platform::printcore::JobOption> options;
    for (const auto& [option, value] : *values) {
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
    cf::Dict presets = readPresets(path_);
    presets[std::string(name)] = cf::Value(std::move(values));
    return writePresets(path_, std::move(presets));
}

bool PresetStore::remove(std::string_view name) const
{
    cf::Dict presets = readPresets(path_);
    presets.erase(std::string(name));
    return writePresets(path_, std::move(presets));
}

}  // namespace dialog::program

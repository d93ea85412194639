// The preset table of the plug-in bundle, in memory.

#include "dialog/model/preset_access.h"

#include "platform/cf/plist.h"
#include "platform/locale/localization.h"

namespace dialog::model {
namespace {

// Loads the localized preset list of the plug-in bundle into a table and serves lookups and edits
// on it. A successful loadPresetPlugin() has to come first: until then the table is absent, reads
// return nullopt and edits do nothing. Edits stay in memory, and the next load discards them.
constexpr std::string_view kPresetResource = "PresetInfo.plist";

// A preset's choices as texts: numbers in decimal, flags as "1" and "0";
// values of any other kind are no choices and are left out.
PresetDict presetOf(const platform::cf::Dict& entry)
{
    PresetDict preset;
    for (const auto& [keyword, value] : entry) {
        if (const std::string* text = value.asString()) {
            preset.emplace(keyword, *text);
        } else if (const std::optional<int64_t> number = value.asInteger()) {
            preset.emplace(keyword, std::to_string(*number));
        } else if (const std::optional<bool> flag = value.asBool()) {
            preset.emplace(keyword, *flag ? "1" : "0");
        }
    }
    return preset;
}

}  // namespace

PDEPresetManager::PDEPresetManager(std::shared_ptr<const PDEBundleAccess> bundleAccess)
    : bundleAccess_(std::move(bundleAccess))
{}

std::optional<platform::cf::Value> PDEPresetManager::presetInfoDict(const std::string& path)
{
    platform::cf::ReadResult read = platform::cf::readPlistFile(path);
    if (!read.ok()) {
        return std::nullopt;
    }
    return std::move(read.value);
}

bool PDEPresetManager::loadPresetPlugin(int16_t printerKind)
{
    // The kind is stored and the old table dropped before anything can fail, so a failed load
    // leaves no presets of an earlier printer behind.
    printerKind_ = printerKind;
    table_.reset();
    const platform::bundle::Bundle* bundle = bundleAccess_ ? bundleAccess_->pluginBundle().get() : nullptr;
    if (bundle == nullptr) {
        return false;
    }
    const std::optional<std::string> path = platform::locale::localizedResourcePath(*bundle, kPresetResource);
    const std::optional<platform::cf::Value> file = path ? presetInfoDict(*path) : std::nullopt;
    const platform::cf::Dict* entries = file ? file->asDict() : nullptr;
    if (entries == nullptr) {
        return false;
    }
    // From here the table exists even if it stays empty: a dictionary without usable presets still
    // loads, and getPresetAllKeyword() then returns an empty list, not nullopt.
    table_.emplace();
    for (const auto& [name, value] : *entries) {
        // An entry that is no dictionary is skipped and does not fail the load.
        if (const platform::cf::Dict* entry = value.asDict()) {
            table_->emplace(name, presetOf(*entry));
        }
    }
    return true;
}

std::optional<std::vector<std::string>> PDEPresetManager::getPresetAllKeyword() const
{
    if (!table_) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    names.reserve(table_->size());
    for (const auto& entry : *table_) {
        names.push_back(entry.first);
    }
    return names;
}

std::optional<PresetDict> PDEPresetManager::getPresetDataFromKeyword(std::string_view name) const
{
    if (!table_) {
        return std::nullopt;
    }
    const auto found = table_->find(name);
    // An unknown name gives an empty preset, while nullopt is kept for a table that was not
    // loaded.
    return found != table_->end() ? found->second : PresetDict{};
}

void PDEPresetManager::setPresetDataFromKeyword(const std::optional<PresetDict>& data,
                                                std::optional<std::string_view> name)
{
    if (!data || !name || !table_) {
        return;
    }
    // Replaces a preset of the same name as a whole; choices missing from the new data are not
    // carried over from the old.
    table_->insert_or_assign(std::string(*name), *data);
}

void PDEPresetManager::removePresetDataForKey(std::optional<std::string_view> name)
{
    if (!name || !table_) {
        return;
    }
    // An unknown name is ignored, so removing a preset twice does no harm.
    if (const auto found = table_->find(*name); found != table_->end()) {
        table_->erase(found);
    }
}

void PDEPresetAccess::setPresetData(const std::optional<PresetDict>& data, std::optional<std::string_view> name)
{
    // setPresetDataFromKeyword() repeats these two checks and adds the one for a loaded table.
    if (data && name) {
        setPresetDataFromKeyword(data, name);
    }
}

}  // namespace dialog::model

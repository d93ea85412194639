#pragma once
// The preset table: named sets of keyword -> choice that the preset colour
// setting ("KlxpagePresetColor") stands for, read from the plug-in's
// "PresetInfo.plist". The settings model trims the table in memory; the
// file is never written.
//
// Entries are kept by name in byte order, which is the order every walk
// over the table takes.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialog/model/bundle_access.h"

namespace dialog::model {

// One preset: keyword -> choice, keywords in byte order.
using PresetDict = std::map<std::string, std::string, std::less<>>;

class PDEPresetManager {
public:
    // initWidtBundleAccess: the table starts as none.
    explicit PDEPresetManager(std::shared_ptr<const PDEBundleAccess> bundleAccess);
    virtual ~PDEPresetManager() = default;
    PDEPresetManager(const PDEPresetManager&) = delete;
    PDEPresetManager& operator=(const PDEPresetManager&) = delete;

    // Reads the plug-in's "PresetInfo.plist" and keeps it as the table; false
    // (and the table none) when there is no such resource or it is no
    // property list whose top level is a dictionary.
    bool loadPresetPlugin(int16_t printerKind);
    int16_t printerKind() const { return printerKind_; }

    // The parsed property list of the file; none when it cannot be read or
    // parsed.
    static std::optional<platform::cf::Value> presetInfoDict(const std::string& path);

    // All entry names; none without a table.
    std::optional<std::vector<std::string>> getPresetAllKeyword() const;
    // A copy of the entry; empty for a name the table lacks; none without a
    // table.
    std::optional<PresetDict> getPresetDataFromKeyword(std::string_view name) const;
    // Stores a copy under the name (replacing the entry); nothing for a
    // missing argument or without a table.
    void setPresetDataFromKeyword(const std::optional<PresetDict>& data, std::optional<std::string_view> name);
    void removePresetDataForKey(std::optional<std::string_view> name);

private:
    std::shared_ptr<const PDEBundleAccess> bundleAccess_;
    std::optional<std::map<std::string, PresetDict, std::less<>>> table_;
    int16_t printerKind_ = 0;
};

class PDEPresetAccess final : public PDEPresetManager {
public:
    using PDEPresetManager::PDEPresetManager;
    // setPresetDataFromKeyword when both are present.
    void setPresetData(const std::optional<PresetDict>& data, std::optional<std::string_view> name);
};

}  // namespace dialog::model

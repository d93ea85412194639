// Models with status tables and preferred languages for the tests.

#include "status_models.h"

#include <filesystem>
#include <set>

#include "platform/cf/plist.h"

namespace statlet_test {

using platform::cf::Value;

namespace {

constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

}  // namespace

void writeModelKeys(const test_support::TempRoot& root, int16_t id, platform::cf::Dict keys)
{
    keys.try_emplace("MajorVersion", Value(1));
    const std::string name = "Printer" + std::to_string(id);
    root.writeFile(std::string(kResources) + "/" + name + ".bundle/Contents/Resources/" + name + ".xml",
                   platform::cf::writeXmlPlist(Value(std::move(keys))));
}

void writeStatusModel(const test_support::TempRoot& root, int16_t id, const StatusModel& model,
                      const std::vector<uint8_t>& block)
{
    const std::string table = "VPW" + std::to_string(id) + ".tbl";
    int attribute = model.replacementParts ? 0x40 : 0;
    if (model.width == Width::Bits24) {
        attribute |= 0x08;
    }
    platform::cf::Dict keys{
        {"VPPEname", Value(table)},
        {"VPWNewTableSupport", Value(model.tableGeneration)},
        {"VPWVersion", Value(4)},
        {"STMAttribute", Value(attribute)},
        {"STMIsWarning40bit", Value(model.width == Width::Bits40 ? 1 : 0)},
    };
    writeModelKeys(root, id, std::move(keys));
    root.writeFile(std::string(kPageLibraries) + "/VPWTable/" + table,
                   std::string_view(reinterpret_cast<const char*>(block.data()), block.size()));
}

std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root)
{
    std::set<int16_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(kResources))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            ids.insert(static_cast<int16_t>(std::stoi(name.substr(7))));
        }
    }
    return {ids.begin(), ids.end()};
}

void StatusRootTest::setLanguages(const std::vector<std::string>& languages)
{
    platform::cf::Value preferences;
    preferences.set("AppleLanguages", platform::cf::Array(languages.begin(), languages.end()));
    root.writeFile("/Users/tester/Library/Preferences/.GlobalPreferences.plist",
                   platform::cf::writeXmlPlist(preferences));
}

}  // namespace statlet_test

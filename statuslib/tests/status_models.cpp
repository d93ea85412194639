// The staged sample models and preferred languages for the tests.

#include "status_models.h"

#include <filesystem>
#include <set>

namespace statlet_test {

namespace {

// Collects the IDs of the staged data bundles from their folder names, through a set that drops
// duplicates and gives ascending order.
constexpr const char* kResources = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources";

}  // namespace

std::vector<int16_t> sampleModelIDs(const test_support::TempRoot& root)
{
    std::set<int16_t> ids;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(kResources))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            // The name from its eighth character on: "Printer197Data.bundle" gives 197, as stoi
            // stops at the first non-digit. It throws when no digit follows.
            ids.insert(static_cast<int16_t>(std::stoi(name.substr(7))));
        }
    }
    return {ids.begin(), ids.end()};
}

}  // namespace statlet_test

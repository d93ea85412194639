// The model's own status monitor from its model data.

#include "launchers/application_paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// Checks modelMonitorPath on records that are zero except for the monitor name. One test runs a
// table of taken and refused names through withMonitorName, which writes the length byte and the
// text after it; the other sets a length larger than the field.
_TabrixEnvironment withMonitorName(std::string_view name)
{
    _TabrixEnvironment env;
    std::memset(&env, 0, sizeof env);
    env.mSTMName[0] = static_cast<uint8_t>(name.size());
    // The name must be shorter than the field, as its full size is copied behind the length byte.
    std::memcpy(env.mSTMName + 1, name.data(), name.size());
    return env;
}

TEST(ApplicationPaths, TheModelsMonitorLiesInTheUtilitiesFolder)
{
    // "..app" has the right ending but is refused for its two dots. The name with a NUL gives its
    // length, 9, because a plain literal would end at the NUL.
    const struct {
        std::string_view name;
        std::optional<std::string> path;
    } cases[] = {
        {"Statora.app", "/Library/Printers/VORNA/ZavadEduzero/Utilities/Statora.app"},
        {"My Monitor.app", "/Library/Printers/VORNA/ZavadEduzero/Utilities/My Monitor.app"},
        {"", std::nullopt},
        {".app", std::nullopt},
        {"Statora", std::nullopt},
        {"../x.app", std::nullopt},
        {"..app", std::nullopt},
        {"sub/Statora.app", std::nullopt},
        {"/etc/x.app", std::nullopt},
        {std::string_view("St\0ra.app", 9), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(launchers::modelMonitorPath(withMonitorName(c.name)), c.path);
    }
}

TEST(ApplicationPaths, ALengthByteBeyondTheFieldReadsToItsEnd)
{
    _TabrixEnvironment env = withMonitorName("");
    env.mSTMName[0] = 200;
    std::memset(env.mSTMName + 1, 'a', sizeof env.mSTMName - 1);
    // The ending sits in the field's last 4 bytes, so the name passes only if the text is read
    // exactly to the field's end.
    std::memcpy(env.mSTMName + sizeof env.mSTMName - 4, ".app", 4);
    const std::optional<std::string> path = launchers::modelMonitorPath(env);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->size(), std::string(launchers::kUtilitiesFolder).size() + sizeof env.mSTMName - 1);
}

}  // namespace

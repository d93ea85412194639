#pragma once
// A stand-in module laid out as a framework below a test root, as the
// bundle loader finds one.

#include <filesystem>
#include <optional>
#include <string_view>

#include "test_support/temp_root.h"

namespace test_support {

// Writes "<frameworkDir>/<executable>" (a link to module, replacing what was
// there) and "<frameworkDir>/Resources/Info.plist" naming the executable,
// with "CFBundleVersion" when a version is given.
void stageStandinFramework(const TempRoot& root, std::string_view frameworkDir, std::string_view executable,
                           const std::filesystem::path& module, std::optional<std::string_view> version = std::nullopt);

}  // namespace test_support

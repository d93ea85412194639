#pragma once
// Application bundles for tests: a program placed where an application of
// the system is looked for.

#include <filesystem>
#include <string>

namespace test_support {

// Makes <appPath>/Contents/Info.plist (executable name, signature,
// version) and copies program to Contents/MacOS/<executable>. A copy, not a
// link: a program that finds its bundle from its own path sees this one.
// Throws when the bundle cannot be made.
void installApplication(const std::filesystem::path& appPath, const std::string& executable,
                        const std::string& signature, const std::filesystem::path& program);

}  // namespace test_support

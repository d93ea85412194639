// Application bundles for tests.

#include "test_support/app_bundle.h"

#include <stdexcept>

#include "platform/cf/plist.h"

namespace fs = std::filesystem;

namespace test_support {

void installApplication(const fs::path& appPath, const std::string& executable, const std::string& signature,
                        const fs::path& program)
{
    const fs::path macos = appPath / "Contents" / "MacOS";
    fs::create_directories(macos);
    platform::cf::Dict info;
    info["CFBundleExecutable"] = executable;
    info["CFBundleSignature"] = signature;
    info["CFBundleVersion"] = "1.0";
    if (platform::cf::writePlistFile((appPath / "Contents" / "Info.plist").string(), platform::cf::Value(info)) != 0) {
        throw std::runtime_error("cannot write the Info.plist of " + appPath.string());
    }
    // Replace whatever is there: in a test root the staged program is a link
    // to the staged tree, which must not be written through.
    std::error_code ignored;
    fs::remove(macos / executable, ignored);
    fs::copy_file(program, macos / executable);
    fs::permissions(macos / executable, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

}  // namespace test_support

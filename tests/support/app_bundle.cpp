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
    fs::copy_file(program, macos / executable, fs::copy_options::overwrite_existing);
    fs::permissions(macos / executable, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
}

}  // namespace test_support

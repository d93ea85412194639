// Stand-in modules laid out as frameworks below a test root.

#include "test_support/standin_framework.h"

#include <string>

namespace test_support {

// Writes a framework's Info.plist below the test root and links the executable's name to an
// existing module; without a version the CFBundleVersion key is left out.
void stageStandinFramework(const TempRoot& root, std::string_view frameworkDir, std::string_view executable,
                           const std::filesystem::path& module, std::optional<std::string_view> version)
{
    const std::string dir(frameworkDir);
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "\t<key>CFBundleExecutable</key>\n\t<string>" +
                        std::string(executable) + "</string>\n";
    if (version) {
        plist += "\t<key>CFBundleVersion</key>\n\t<string>" + std::string(*version) + "</string>\n";
    }
    root.writeFile(dir + "/Resources/Info.plist", plist + "</dict>\n</plist>\n");
    const std::filesystem::path linked = root.path(dir + "/" + std::string(executable));
    // create_symlink fails on an existing path, so a link from an earlier staging goes first. A
    // missing one is no error for remove().
    std::filesystem::remove(linked);
    std::filesystem::create_symlink(module, linked);
}

}  // namespace test_support

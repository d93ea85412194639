// Lays a stand-in rendering library out as a framework below a test root.

#include "vora_standin/stage_standin.h"

#include <filesystem>
#include <string>

namespace vora_standin {

void stageStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view frameworkName,
                  std::string_view version)
{
    const std::string name(frameworkName.substr(0, frameworkName.find('.')));
    const std::string dir = std::string(VORA_PAGELIBS_DIR) + "/" + std::string(frameworkName);
    root.writeFile(dir + "/Resources/Info.plist", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                  "<plist version=\"1.0\">\n<dict>\n"
                                                  "\t<key>CFBundleExecutable</key>\n\t<string>" +
                                                      name +
                                                      "</string>\n"
                                                      "\t<key>CFBundleVersion</key>\n\t<string>" +
                                                      std::string(version) + "</string>\n</dict>\n</plist>\n");
    const std::filesystem::path executable = root.path(dir + "/" + name);
    std::filesystem::remove(executable);
    std::filesystem::create_symlink(std::filesystem::path(VORA_STANDIN_DIR) / (std::string(variant) + ".so"),
                                    executable);
}

}  // namespace vora_standin

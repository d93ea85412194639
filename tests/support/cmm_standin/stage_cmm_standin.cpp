// Lays a stand-in colour-matching module out below a test root.

#include "cmm_standin/stage_cmm_standin.h"

#include <filesystem>
#include <string>

namespace cmm_standin {

void stageCMMStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view name,
                     std::optional<std::string_view> version)
{
    const std::string framework(name);
    const std::string dir = std::string(CMM_PAGELIBS_DIR) + "/CMMs/" + framework + ".framework";
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "\t<key>CFBundleExecutable</key>\n\t<string>" +
                        framework + "</string>\n";
    if (version) {
        plist += "\t<key>CFBundleVersion</key>\n\t<string>" + std::string(*version) + "</string>\n";
    }
    root.writeFile(dir + "/Resources/Info.plist", plist + "</dict>\n</plist>\n");
    const std::filesystem::path executable = root.path(dir + "/" + framework);
    std::filesystem::remove(executable);
    std::filesystem::create_symlink(std::filesystem::path(CMM_STANDIN_DIR) / (std::string(variant) + ".so"),
                                    executable);
}

}  // namespace cmm_standin

// Lays a stand-in tint-block generator out below a test root.

#include "tindrel_stub/stage_tindrel_stub.h"

#include <filesystem>
#include <string>

namespace tindrel_stub {

void stageTindrelStub(const test_support::TempRoot& root, std::string_view variant)
{
    const std::string dir = std::string(TINDREL_PAGELIBS_DIR) + "/Tindrel.framework";
    root.writeFile(dir + "/Resources/Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>CFBundleExecutable</key>\n\t<string>Tindrel</string>\n</dict>\n</plist>\n");
    const std::filesystem::path executable = root.path(dir + "/Tindrel");
    std::filesystem::remove(executable);
    std::filesystem::create_symlink(std::filesystem::path(TINDREL_STUB_DIR) / (std::string(variant) + ".so"),
                                    executable);
}

}  // namespace tindrel_stub

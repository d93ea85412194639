// Lays the stand-in dialog support framework out below a test root.

#include "pdekit_stub/stage_pdekit_stub.h"

#include <filesystem>
#include <string>

namespace pdekit_stub {

void stagePdekitStub(const test_support::TempRoot& root, std::string_view variant)
{
    const std::string dir = std::string(PDEKIT_PAGELIBS_DIR) + "/Pdekit.framework";
    root.writeFile(dir + "/Resources/Info.plist",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                   "\t<key>CFBundleExecutable</key>\n\t<string>Pdekit</string>\n</dict>\n</plist>\n");
    const std::filesystem::path executable = root.path(dir + "/Pdekit");
    std::filesystem::remove(executable);
    std::filesystem::create_symlink(std::filesystem::path(PDEKIT_STUB_DIR) / (std::string(variant) + ".so"),
                                    executable);
}

}  // namespace pdekit_stub

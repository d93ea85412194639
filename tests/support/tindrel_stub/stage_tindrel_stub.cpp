// Lays a stand-in tint-block generator out below a test root.

#include "tindrel_stub/stage_tindrel_stub.h"

#include <filesystem>
#include <string>

#include "test_support/standin_framework.h"

namespace tindrel_stub {

void stageTindrelStub(const test_support::TempRoot& root, std::string_view variant)
{
    test_support::stageStandinFramework(root, std::string(TINDREL_PAGELIBS_DIR) + "/Tindrel.framework", "Tindrel",
                                        std::filesystem::path(TINDREL_STUB_DIR) / (std::string(variant) + ".so"));
}

}  // namespace tindrel_stub

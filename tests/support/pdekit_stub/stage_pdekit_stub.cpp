// Lays the stand-in dialog support framework out below a test root.

#include "pdekit_stub/stage_pdekit_stub.h"

#include <filesystem>
#include <string>

#include "test_support/standin_framework.h"

namespace pdekit_stub {

void stagePdekitStub(const test_support::TempRoot& root, std::string_view variant)
{
    test_support::stageStandinFramework(root, std::string(PDEKIT_PAGELIBS_DIR) + "/Pdekit.framework", "Pdekit",
                                        std::filesystem::path(PDEKIT_STUB_DIR) / (std::string(variant) + ".so"));
}

}  // namespace pdekit_stub

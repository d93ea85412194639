// Lays a stand-in colour-matching module out below a test root.

#include "cmm_standin/stage_cmm_standin.h"

#include <filesystem>
#include <string>

#include "test_support/standin_framework.h"

namespace cmm_standin {

void stageCMMStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view name,
                     std::optional<std::string_view> version)
{
    test_support::stageStandinFramework(
        root, std::string(CMM_PAGELIBS_DIR) + "/CMMs/" + std::string(name) + ".framework", name,
        std::filesystem::path(CMM_STANDIN_DIR) / (std::string(variant) + ".so"), version);
}

}  // namespace cmm_standin

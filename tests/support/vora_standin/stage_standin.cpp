// Lays a stand-in rendering library out as a framework below a test root.

#include "vora_standin/stage_standin.h"

#include <filesystem>
#include <string>

#include "test_support/standin_framework.h"

namespace vora_standin {

void stageStandin(const test_support::TempRoot& root, std::string_view variant, std::string_view frameworkName,
                  std::string_view version)
{
    const std::string_view name = frameworkName.substr(0, frameworkName.find('.'));
    test_support::stageStandinFramework(root, std::string(VORA_PAGELIBS_DIR) + "/" + std::string(frameworkName), name,
                                        std::filesystem::path(VORA_STANDIN_DIR) / (std::string(variant) + ".so"),
                                        version);
}

}  // namespace vora_standin

#pragma once
// What the program's tests share: the staged plug-in's path, a sample
// model's PPD and a job option's value.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/printcore/printer.h"

namespace program_test {

inline constexpr const char* kPlugin = "/Library/Printers/VORNA/ZavadEduzero/RI2/PDE/Quorbel.plugin";

// The PPD of the sample model as the build writes it.
inline std::string samplePpd(int id)
{
    std::ifstream in(std::string(VORNA_PPD_BUILD_DIR) + "/Printer" + std::to_string(id) + ".ppd", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The value of the job option, "(none)" without it.
inline std::string choice(const std::vector<platform::printcore::JobOption>& options, const std::string& name)
{
    const auto found =
        std::find_if(options.begin(), options.end(), [&](const auto& option) { return option.name == name; });
    return found != options.end() ? found->value : std::string("(none)");
}

}  // namespace program_test

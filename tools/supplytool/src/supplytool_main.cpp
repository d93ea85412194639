// klxpageSupplyTool: the supplies of one queue as a property list on
// standard output, or nothing. Always exits with 0.

#include <cstdio>
#include <string_view>
#include <vector>

#include "supply_tool.h"

int main(int argc, char** argv)
{
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    if (const std::optional<std::string> list = supplytool::supplyToolOutput(arguments)) {
        std::fwrite(list->data(), 1, list->size(), stdout);
    }
    return 0;
}

#pragma once
// The supplies list as an outside reader (Python's plistlib) sees it.

#include <gtest/gtest.h>

#include <string>

#include "test_support/run_command.h"

namespace supplytool_test {

// One line per dictionary of the list:
// "type class level max unit r,g,b description".
inline std::string plistLines(const std::string& list)
{
    static constexpr const char* kReader = R"(
import plistlib, sys
for d in plistlib.loads(sys.stdin.buffer.read())["prtMarkerSuppliesTable"]:
    rgb = ",".join("%g" % c for c in d["prtMarkerSRGBRepresentation"])
    print(d["prtMarkerSuppliesType"], d["prtMarkerSuppliesClass"], d["prtMarkerSuppliesLevel"],
          d["prtMarkerSuppliesMaxCapacity"], d["prtMarkerSuppliesSupplyUnit"], rgb,
          d["prtMarkerSuppliesDescription"])
)";
    const test_support::CommandResult result = test_support::runCommand({"python3", "-c", kReader}, list);
    EXPECT_EQ(result.exitCode, 0) << result.err << list;
    return result.out;
}

}  // namespace supplytool_test

// The total-status read's choice of road on OS 10.6 and later. The version
// is read once a process, so these tests have a program of their own.

#include <cstring>

#include <gtest/gtest.h>

#include "panel/printer_reads.h"
#include "test_support/temp_root.h"

namespace {

TEST(PrinterReadsNewer, TotalStatusHasNoRoadForFireWire)
{
    const test_support::TempRoot root;
    root.setOSVersion("10.6.8");
    _TabrixEnvironment env{};
    for (const int16_t type : {2, 10, 11}) {
        SCOPED_TRACE(type);
        _ZRKStatus status{};
        status.pIOXType = type;
        char address[RCP_ADDRESS_BYTES] = "untouched";
        char text[RCP_TOTAL_STATUS_BYTES] = {};
        const panel::TotalStatusTarget target{"Office", "", &status, &env, nullptr};
        EXPECT_EQ(panel::readTotalStatus(target, address, text), RCP_NO_TOTAL_STATUS_ROAD);
        EXPECT_STREQ(address, "untouched");
    }
}

}  // namespace

// Queue lookups of the common library against a private scheduler, through
// the staged CUPS helpers and our I/O framework.

#include <gtest/gtest.h>

#include "common/cupsora_calls.h"
#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/temp_root.h"

namespace {

constexpr size_t kCupsoraTextBytes = 1024;

TEST(QueueIO, InterfaceTypeAndDeviceUriOfQueues)
{
    test_support::Cupsd cupsd;
    if (!cupsd.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
    }
    ASSERT_TRUE(cupsd.addQueue("Capture", "file:///dev/null")) << cupsd.error();
    test_support::TempRoot root;

    int16_t type = -9;
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromQueueName("Capture", &type), 0);
    EXPECT_EQ(type, kXIOTypeFile);
    // A queue that the framework does not know.
    type = -9;
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromQueueName("NoSuchQueue", &type), -1);
    EXPECT_EQ(type, 0);

    char uri[kCupsoraTextBytes] = "";
    EXPECT_EQ(c_CupsoraGetUri("Capture", uri), 0);
    EXPECT_STREQ(uri, "///dev/null");
    char message[kCupsoraTextBytes] = "";
    EXPECT_EQ(c_CupsoraGetStatus("Capture", message), 3);
    EXPECT_EQ(c_CupsoraGetStatus("NoSuchQueue", message), -1);
}

}  // namespace

// Addresses of queues of a private scheduler.

#include <gtest/gtest.h>

#include "test_support/cupsd.h"
#include "test_support/harness_rule.h"
#include "test_support/scoped_env.h"
#include "xio_client.h"

namespace {

using iolink_test::Address;

// Gives the address type of a queue, or 0 when no address could be made for it. The record's
// answer also starts at 0.
int32_t typeOfQueue(const char* queue)
{
    const Address address(IolinkCreateCIOAddressFromQName(queue));
    if (!address) {
        return 0;
    }
    XIOExtensionRecord record{address.get(), kXIOQueryAddressType, 0};
    EXPECT_EQ(IolinkExtension(kXIOExtensionAddressType, &record), kXIONoErr);
    return record.answer;
}

TEST(IolinkQueueAddresses, DeviceUriOfTheQueueFromTheScheduler)
{
    test_support::Cupsd cupsd;
    if (!cupsd.running()) {
        VORNA_SKIP_OR_FAIL("cupsd cannot run here: " << cupsd.error());
    }
    ASSERT_TRUE(cupsd.addQueue("Capture", "file:///dev/null")) << cupsd.error();
    ASSERT_TRUE(cupsd.addQueue("Shared", "ipp://127.0.0.1:1/printers/x")) << cupsd.error();
    // The environment speaks only for the queue that PRINTER names.
    const test_support::ScopedEnv printer("PRINTER", "Other");
    const test_support::ScopedEnv device("DEVICE_URI", "socket://127.0.0.1:9100");

    // DEVICE_URI would give a TCP/IP type, so the file type here must have come from the
    // scheduler. "Other" is the reverse case: it was never added to the scheduler, and its TCP/IP
    // type can come only from the environment, because PRINTER names it.
    EXPECT_EQ(typeOfQueue("Capture"), kXIOTypeFile);
    EXPECT_EQ(typeOfQueue("Shared"), kXIOTypeNotXIODevice);
    EXPECT_EQ(typeOfQueue("Other"), kXIOTypeTCPIP);
    EXPECT_EQ(typeOfQueue("NoSuchQueue"), 0);
}

}  // namespace

// Network names of a printer from its address or queue.

#include "cmdaccess/printer_address.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using cmdaccess_test::Address;

// Members are built in declaration order, so the staged root and the environment are in place
// before address_ is created, and they are torn down after it. The environment ties queue "Office"
// to the same URI as address_, which lets tests compare lookups by queue with lookups by address.
class PrinterAddressTest : public ::testing::Test {
protected:
    test_support::TempRoot root_;
    const test_support::ScopedEnv queue_{"PRINTER", "Office"};
    const test_support::ScopedEnv device_{"DEVICE_URI", "socket://192.168.1.2:9100"};
    const Address address_{IolinkCreateCIOAddressFromDeviceURI("socket://192.168.1.2:9100")};
};

TEST_F(PrinterAddressTest, AddressTextOverEitherRoad)
{
    for (const int32_t kind : {kPrinterIOPlugin, kPrinterIOFramework}) {
        uint32_t ipv4 = 0;
        char text[PRINTER_IP_TEXT_BYTES] = "old";
        EXPECT_EQ(printerGetIPAddress(address_.get(), &ipv4, text, kind), 0) << kind;
        EXPECT_EQ(ipv4, 0xC0A80102u);
        EXPECT_STREQ(text, "192.168.1.2");

        // Resets the text so that the lookup by queue cannot pass on what the lookup by address
        // left behind.
        std::strcpy(text, "old");
        EXPECT_EQ(printerGetIPAddressFromQueueName("Office", &ipv4, text, kind), 0) << kind;
        EXPECT_STREQ(text, "192.168.1.2");
    }
}

TEST_F(PrinterAddressTest, UnknownKindsAndMissingAddressesLeaveClearedOutputs)
{
    uint32_t ipv4 = 5;
    char text[PRINTER_IP_TEXT_BYTES] = "old";
    // Kind 3 is neither of the two known roads. The outputs are cleared although no query can run,
    // so callers never read stale text.
    EXPECT_EQ(printerGetIPAddress(address_.get(), &ipv4, text, 3), -1);
    EXPECT_EQ(ipv4, 0u);
    EXPECT_STREQ(text, "");

    ipv4 = 5;
    std::strcpy(text, "old");
    // By queue name the same unknown kind gives -2 instead of -1, and so does an empty queue name
    // with a valid kind.
    EXPECT_EQ(printerGetIPAddressFromQueueName("Office", &ipv4, text, 3), -2);
    EXPECT_EQ(ipv4, 0u);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(printerGetIPAddressFromQueueName("", &ipv4, text, kPrinterIOPlugin), -2);

    char entity[XIO_ENTITY_NAME_BYTES] = "old";
    char name[XIO_ENTITY_NAME_BYTES] = "old";
    // Here the codes are the other way round from the IP lookup: an unknown kind gives -1, while
    // an empty queue name gives -2.
    EXPECT_EQ(printerGetAppleTalkEntityFromQueueName("Office", entity, name, 3), -1);
    EXPECT_STREQ(entity, "");
    EXPECT_STREQ(name, "");
    EXPECT_EQ(printerGetAppleTalkEntityFromQueueName("", entity, name, kPrinterIOPlugin), -2);
    // A network printer of ours has no entity.
    EXPECT_EQ(printerGetAppleTalkEntity(address_.get(), entity, name, kPrinterIOFramework), kXIOUnimpErr);
    // A null output is reported as -1 even for an address that would otherwise yield kXIOUnimpErr.
    EXPECT_EQ(printerGetAppleTalkEntity(address_.get(), nullptr, name, kPrinterIOFramework), -1);
}

// A colon in first place does not count as a separator: ":abc:def" keeps its leading colon and
// gives ":abc". Without a later colon the whole text is the name.
TEST(EntityNamePart, CutAtTheFirstColonAfterTheFirstCharacter)
{
    struct Case {
        const char* entity;
        const char* name;
    };
    for (const Case& c : {Case{"Laser:LaserWriter", "Laser"}, Case{":abc:def", ":abc"}, Case{"plain", "plain"},
                          Case{"", ""}, Case{"a:b@zone", "a"}}) {
        char name[XIO_ENTITY_NAME_BYTES] = "old";
        cmdaccess::entityNamePart(c.entity, name);
        EXPECT_STREQ(name, c.name) << c.entity;
    }
}

// Only the last opening bracket counts, and the space before it stays: "Office (2) (3)" becomes
// "Office (2) " and then takes the mark for type 4. Types 3 and 4 are marked; 1 and 1000 are cut
// but not marked.
TEST(LongPrinterName, CutAtTheLastBracketAndMarkedForNetworkTypes)
{
    struct Case {
        int16_t type;
        const char* name;
        const char* converted;
    };
    for (const Case& c : {Case{4, "Office (2) (3)", "Office (2) #"}, Case{3, "Laser", "Laser#"},
                          Case{1000, "File (x)", "File "}, Case{1, "Usb", "Usb"}}) {
        char name[256];
        std::strcpy(name, c.name);
        longPrinterNameConvert(c.type, name);
        EXPECT_STREQ(name, c.converted) << c.name;
    }
    // A null name must simply return; the test passes this point if nothing crashes.
    longPrinterNameConvert(4, nullptr);

    // A full buffer takes no mark.
    char full[256];
    // 255 characters and the terminator fill all 256 bytes, so a '#' would push the terminator out
    // of the buffer.
    std::memset(full, 'n', 255);
    full[255] = '\0';
    longPrinterNameConvert(4, full);
    EXPECT_EQ(std::strlen(full), 255u);
}

// Type 4 gives the IP text with the network mark, while type 3 ends with the same code that the
// AppleTalk query gives for this address.
TEST_F(PrinterAddressTest, LongNameByAddressType)
{
    char name[256] = "old";
    EXPECT_EQ(getLongPrinterNameFromPrinterAddress(address_.get(), kPrinterIOPlugin, 4, name), 0);
    EXPECT_STREQ(name, "192.168.1.2#");
    EXPECT_EQ(getLongPrinterNameFromPrinterAddress(address_.get(), kPrinterIOFramework, 3, name), kXIOUnimpErr);

    struct Case {
        const CIOAddress* address;
        int32_t kind;
        int16_t type;
        int32_t result;
    };
    // Each kind of refusal has its own code: -1 for a null address, -2 for a kind outside the
    // known ones, -3 for types 1, 2 and 1000, and -4 for the unknown type 5.
    for (const Case& c : {Case{nullptr, 1, 4, -1}, Case{address_.get(), 0, 4, -2}, Case{address_.get(), -1, 4, -2},
                          Case{address_.get(), 1, 1, -3}, Case{address_.get(), 1, 2, -3},
                          Case{address_.get(), 1, 1000, -3}, Case{address_.get(), 1, 5, -4}}) {
        EXPECT_EQ(getLongPrinterNameFromPrinterAddress(c.address, c.kind, c.type, name), c.result)
            << c.kind << " " << c.type;
    }
}

TEST_F(PrinterAddressTest, AddressesFromQueuesAndURIs)
{
    const Address fromQueue(getIolinkCreateCIOAddressFromQName("Office"));
    const Address fromURI(getIolinkCreateCIOAddressFromDeviceURI("socket://192.168.1.2:9100"));
    ASSERT_TRUE(fromQueue && fromURI);
    EXPECT_EQ(fromQueue->length, fromURI->length);
    // Both ways to the same device must agree byte for byte, not just in the text they print.
    EXPECT_EQ(std::memcmp(fromQueue->bytes, fromURI->bytes, fromURI->length), 0);
    EXPECT_FALSE(getIolinkCreateCIOAddressFromQName(""));
}

TEST_F(PrinterAddressTest, RecordCachesTheQueuesAddress)
{
    // A zeroed record has addressSize 0, which means nothing is cached yet, so the first call has
    // to ask the queue and store the result.
    _ZRKStatus status{};
    const Address first(cmdaccess::cachedPrinterAddress(status, "Office"));
    ASSERT_TRUE(first);
    EXPECT_EQ(status.addressSize, first->length);

    // The cached copy is used, whatever the queue says now.
    const test_support::ScopedEnv moved("DEVICE_URI", "socket://10.0.0.1:9100");
    const Address second(cmdaccess::cachedPrinterAddress(status, "Office"));
    ASSERT_TRUE(second);
    EXPECT_EQ(std::memcmp(second->bytes, first->bytes, first->length), 0);

    // One byte over the capacity must be refused, or a damaged record would cause a read past the
    // end of printerAddress. Zero is refused as well, because it marks an empty cache.
    status.addressSize = sizeof status.printerAddress + 1;
    EXPECT_FALSE(cmdaccess::addressFromRecord(status));
    status.addressSize = 0;
    EXPECT_FALSE(cmdaccess::addressFromRecord(status));
}

}  // namespace

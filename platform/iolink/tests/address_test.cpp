// Addresses from device URIs and queue names, the address-type query and
// the information interface.

#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "test_support/scoped_env.h"
#include "xio_client.h"

namespace {

using iolink_test::Address;
using iolink_test::addressOf;
using iolink_test::ConnectionCheck;
using iolink_test::Information;
using iolink_test::Instance;
using test_support::ScopedEnv;

// Tests addresses from the outside, through the exported calls and the interface tables. One table
// of URIs drives the main test: each becomes an address, which is asked for its type, copied and
// asked again, then passed to the information query. Further tests cover refused arguments, the
// IPv4 and connection checks, and the queue name taken from the environment. The last one feeds
// randomly damaged URIs and bytes to the same calls. This helper wraps the address-type query that
// most of them share.
int32_t addressType(const CIOAddress* address, int32_t* answer)
{
    // The start value -7 must be replaced by a successful query; after a failed one it comes back
    // unchanged.
    XIOExtensionRecord record{address, kXIOQueryAddressType, -7};
    const int32_t result = IolinkExtension(kXIOExtensionAddressType, &record);
    *answer = record.answer;
    return result;
}

// One URI with its expected results. There are three outcomes: no address at all, an address of a
// device that is not driven (a type but no name), and a driven device with both.
struct UriCase {
    const char* uri;
    int32_t type;      // address type; 0: no address at all
    const char* name;  // device name of the information query, nullptr when it fails
};

TEST(IolinkAddresses, TypesAndDeviceNamesByScheme)
{
    // 9 characters of scheme and 1100 of host make 1109, a length for which no address may be
    // created.
    const std::string longUri = "socket://" + std::string(1100, 'h');
    // The rows pair accepted forms with near misses: ports 0 and 65536 lie just outside the valid
    // range, 9x is no number, and a bracketed host must be closed. The long host name has 36
    // characters and is expected back as its first 31. An iotype parameter changes the reported
    // type but not the name.
    const UriCase cases[] = {
        {"socket://127.0.0.1:9100", kXIOTypeTCPIP, "127.0.0.1"},
        {"socket://printer.example", kXIOTypeTCPIP, "printer.example"},
        {"SOCKET://[::1]:9101/x?y", kXIOTypeTCPIP, "::1"},
        {"socket://a-very-long-printer-name.example.org", kXIOTypeTCPIP, "a-very-long-printer-name.exampl"},
        {"socket://host:0", kXIOTypeNotXIODevice, nullptr},
        {"socket://host:65536", kXIOTypeNotXIODevice, nullptr},
        {"socket://host:9x", kXIOTypeNotXIODevice, nullptr},
        {"socket://", kXIOTypeNotXIODevice, nullptr},
        {"socket://[::1", kXIOTypeNotXIODevice, nullptr},
        {"tcpipvorna://127.0.0.1:9100", kXIOTypeTCPIP, "127.0.0.1"},
        {"socket://127.0.0.1:9100?iotype=1", kXIOTypeUSB, "127.0.0.1"},
        {"tcpipvorna://127.0.0.1:9100?x=y&iotype=2", 2, "127.0.0.1"},
        {"socket://h:9100?iotype=9", kXIOTypeNotXIODevice, nullptr},
        {"tcpipvorna://h?iotype=1x", kXIOTypeNotXIODevice, nullptr},
        {"usbvorna:/dev/usb/lp3", kXIOTypeUSB, ""},
        {"usbvorna:/dev/sda", kXIOTypeNotXIODevice, nullptr},
        {"usbvorna:/dev/usb/lp", kXIOTypeNotXIODevice, nullptr},
        {"usbvorna:/dev/usb/lp1/../x", kXIOTypeNotXIODevice, nullptr},
        {"file:///var/spool/job.prn", kXIOTypeFile, "job.prn"},
        {"file:/var/spool/job%20two.prn", kXIOTypeFile, "job two.prn"},
        {"file://localhost/job.prn", kXIOTypeFile, "job.prn"},
        {"file://otherhost/job.prn", kXIOTypeNotXIODevice, nullptr},
        {"file:relative", kXIOTypeNotXIODevice, nullptr},
        {"file:///bad%00escape", kXIOTypeNotXIODevice, nullptr},
        {"usb://ZE/C7900?serial=AB12&interface=1", kXIOTypeUSB, "C7900"},
        {"usb://ZE%20Co/C%207900", kXIOTypeUSB, "C 7900"},
        {"usb://ZE", kXIOTypeNotXIODevice, nullptr},
        {"usb://ZE/C79%2", kXIOTypeNotXIODevice, nullptr},
        {"ipp://printer.example/ipp/print", kXIOTypeNotXIODevice, nullptr},
        {"ipps://printer.example/ipp/print", kXIOTypeNotXIODevice, nullptr},
        {"lpd://printer.example/queue", kXIOTypeNotXIODevice, nullptr},
        {"no uri", 0, nullptr},
        {":no-scheme", 0, nullptr},
        {"1x://scheme-starts-with-a-digit", 0, nullptr},
        {"", 0, nullptr},
        {longUri.c_str(), 0, nullptr},
    };
    const Instance instance(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr));
    ASSERT_TRUE(instance);
    for (const UriCase& c : cases) {
        SCOPED_TRACE(c.uri);
        const Address address = addressOf(c.uri);
        // Stops the test when an address exists for a row of type 0, or is missing for any other
        // row.
        ASSERT_EQ(address != nullptr, c.type != 0);
        if (!address) {
            continue;
        }
        int32_t type = 0;
        // This query succeeds for devices that are not driven too; their type is then the answer,
        // not an error.
        EXPECT_EQ(addressType(address.get(), &type), kXIONoErr);
        EXPECT_EQ(type, c.type);

        // A copy of the bytes is an equal address.
        const Address copy(CIOAddressCreate(address->bytes, address->length));
        EXPECT_EQ(addressType(copy.get(), &type), kXIONoErr);
        EXPECT_EQ(type, c.type);

        const Information info(instance->GetInterface(instance.get(), XIO_INFORMATION_INTERFACE_UUID));
        ASSERT_TRUE(info);
        XIOPrinterInfoRecord record{address.get(), 0, {}};
        const int32_t result = info.table().Query(info.get(), kXIOInfoPrinter, &record);
        if (c.name == nullptr) {
            // The same address that had a type above is refused here, because the information
            // query accepts only driven devices.
            EXPECT_EQ(result, kXIOErr);
            continue;
        }
        EXPECT_EQ(result, kXIONoErr);
        // Both ways of asking must agree on the type.
        EXPECT_EQ(record.information, static_cast<uint64_t>(c.type));
        EXPECT_STREQ(record.deviceName, c.name);
    }
}

TEST(IolinkAddresses, ExtensionRefusesOtherQueriesAndForeignAddresses)
{
    const Address address = addressOf("socket://127.0.0.1");
    XIOExtensionRecord record{address.get(), kXIOQueryAddressType, 0};
    // Each of these three calls has one thing wrong: the selector, then the query code, then the
    // missing record.
    EXPECT_EQ(IolinkExtension(6, &record), kXIOParamErr);
    record.query = 1;
    EXPECT_EQ(IolinkExtension(kXIOExtensionAddressType, &record), kXIOParamErr);
    EXPECT_EQ(IolinkExtension(kXIOExtensionAddressType, nullptr), kXIOParamErr);

    // The 18 bytes are the bare URI text. An address can be created from them, but it does not
    // count as one the framework made, so its type is refused.
    const Address foreign(CIOAddressCreate("socket://127.0.0.1", 18));
    int32_t type = 0;
    EXPECT_EQ(addressType(foreign.get(), &type), kXIOParamErr);
    EXPECT_EQ(addressType(nullptr, &type), kXIOParamErr);
    // The length is one over the limit while the source is a one-letter string, so the call has to
    // refuse before it copies anything.
    EXPECT_EQ(CIOAddressCreate("x", XIO_ADDRESS_MAX_BYTES + 1), nullptr);
}

TEST(IolinkAddresses, IPv4AddressEntityAndConnectionCheck)
{
    const Instance instance(IolinkPluginInstanceSetup("Office", nullptr, nullptr));
    ASSERT_TRUE(instance);
    // The UUID is written in lower case on purpose, to show that the lookup ignores case.
    const Information info(instance->GetInterface(instance.get(), "aa40fa4a-54f3-11d6-b856-003065f95c1e"));
    ASSERT_TRUE(info);

    const Address tcp = addressOf("socket://127.0.0.1:9100");
    XIOIPAddressRecord ip{tcp.get(), 0};
    EXPECT_EQ(info.table().Query(info.get(), kXIOInfoIPAddress, &ip), kXIONoErr);
    // 127 sits in the highest byte, which shows that the value is in host order on any machine.
    EXPECT_EQ(ip.ipv4, 0x7F000001u);
    const Address file = addressOf("file:///x");
    XIOIPAddressRecord noIp{file.get(), 5};
    EXPECT_EQ(info.table().Query(info.get(), kXIOInfoIPAddress, &noIp), kXIOErr);

    XIOEntityRecord entity{tcp.get(), {}};
    // The entity selector is known but not implemented, while selector 2 below is unknown; the two
    // errors keep these cases apart.
    EXPECT_EQ(info.table().Query(info.get(), kXIOInfoEntity, &entity), kXIOUnimpErr);
    EXPECT_EQ(info.table().Query(info.get(), 2, &entity), kXIOParamErr);
    EXPECT_EQ(info.table().Query(info.get(), kXIOInfoPrinter, nullptr), kXIOParamErr);

    const ConnectionCheck check(instance->GetInterface(instance.get(), XIO_CONNECTION_CHECK_INTERFACE_UUID));
    ASSERT_TRUE(check);
    EXPECT_EQ(check.table().Check(check.get(), "socket://127.0.0.1", nullptr, nullptr, nullptr), kXIONoErr);
    // The ipp URI is readable, but its device is not one the framework drives, so the check fails
    // just as it does for a null URI.
    EXPECT_EQ(check.table().Check(check.get(), "ipp://127.0.0.1/ipp", nullptr, nullptr, nullptr), kXIOErr);
    EXPECT_EQ(check.table().Check(check.get(), nullptr, nullptr, nullptr, nullptr), kXIOErr);

    // This is the COM UUID of IUnknown. It belongs to the plug-in object's QueryInterface and is
    // not among the interfaces that GetInterface makes.
    EXPECT_EQ(instance->GetInterface(instance.get(), "00000000-0000-0000-C000-000000000046"), nullptr);
    EXPECT_EQ(instance->GetInterface(instance.get(), nullptr), nullptr);
}

TEST(IolinkAddresses, QueueOfTheRunningJobTakesDeviceUriFromTheEnvironment)
{
    // PRINTER matches the queue name asked for below, so DEVICE_URI is used and no queue called
    // Office has to exist.
    const ScopedEnv printer("PRINTER", "Office");
    const ScopedEnv device("DEVICE_URI", "socket://127.0.0.1:9101");
    const Address address(IolinkCreateCIOAddressFromQName("Office"));
    ASSERT_TRUE(address);
    int32_t type = 0;
    EXPECT_EQ(addressType(address.get(), &type), kXIONoErr);
    EXPECT_EQ(type, kXIOTypeTCPIP);
    // Missing and empty names are refused before the environment is looked at, even though both
    // variables are set here.
    EXPECT_EQ(IolinkCreateCIOAddressFromQName(nullptr), nullptr);
    EXPECT_EQ(IolinkCreateCIOAddressFromQName(""), nullptr);
}

// Addresses made of mangled URIs, and mangled address bytes, are read
// within their bounds.
TEST(IolinkAddresses, MangledUrisAndBytesStayInBounds)
{
    // The fixed seed gives the same sequence on every run, so a failing round can be repeated.
    std::mt19937 random(4242);
    // The seeds cover a bracketed host with a port, a percent escape and a query string, the parts
    // where a damaged character can mislead a parser.
    const std::string seeds[] = {"socket://[::1]:9100/x", "file://localhost/a%20b", "usb://ZE/C7900?serial=1&x=2"};
    const Instance instance(IolinkIopexInstanceSetup(nullptr, nullptr, nullptr));
    const Information info(instance->GetInterface(instance.get(), XIO_INFORMATION_INTERFACE_UUID));
    for (int round = 0; round < 3000; ++round) {
        std::string uri = seeds[round % 3];
        // A round makes one to five edits to a fresh copy of its seed: round 4 makes five, round 5
        // one again. Over 15 rounds each seed meets each number of edits.
        for (int edit = 0; edit < 1 + round % 5; ++edit) {
            // The position may equal the size. Inserting there appends, but overwriting needs an
            // existing character, hence the check in the other branch.
            const size_t at = random() % (uri.size() + 1);
            if (random() % 2 == 0) {
                uri.insert(at, 1, "/:%[]?&=@0"[random() % 10]);
            } else if (at < uri.size()) {
                // Any byte value can appear, including zero and values above 127.
                uri[at] = static_cast<char>(random() % 256);
            }
        }
        const Address address = addressOf(uri);
        // The same bytes also go in unparsed as a raw address, so the reader meets data that no
        // URI check has filtered.
        Address raw(CIOAddressCreate(uri.data(), uri.size()));
        for (const CIOAddress* candidate : {address.get(), raw.get()}) {
            int32_t type = 0;
            // The result is ignored, since either outcome is acceptable; what counts is that the
            // call returns without reading out of bounds. A candidate may also be null here.
            addressType(candidate, &type);
            XIOPrinterInfoRecord record{candidate, 0, {}};
            if (info.table().Query(info.get(), kXIOInfoPrinter, &record) == kXIONoErr) {
                // Whenever a name is reported, its terminator must lie inside the field.
                ASSERT_NE(std::memchr(record.deviceName, '\0', sizeof record.deviceName), nullptr);
            }
        }
    }
}

}  // namespace

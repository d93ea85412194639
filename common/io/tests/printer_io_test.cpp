// The handler and the queries through our I/O framework, with the loopback
// printer and a capture file.

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "common/cio_queries.h"
#include "common/cupsora_calls.h"
#include "common/io_handler.h"
#include "platform/iolink/iolink.h"
#include "platform/iolink/owned.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using test_support::PrinterSim;

using Address = platform::iolink::OwnedAddress;

struct InstanceDeleter {
    // unique_ptr calls this only for a pointer that is not null.
    void operator()(XIOInstance* instance) const noexcept { IolinkPluginInstanceRelease(instance); }
};
using Instance = std::unique_ptr<XIOInstance, InstanceDeleter>;

const std::string kStatusRequest(test_support::StatusRequestHandler::kRequest);

// The fixed seed gives the same bytes on every call, so a failing run can be repeated and a
// shorter job is the beginning of a longer one.
std::string jobBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

// Writes all of data, retrying while the device is busy; the number of
// busy answers, or -1 on a failure.
int writeAll(CIOHandler& handler, std::string_view data)
{
    int busy = 0;
    while (!data.empty()) {
        // The length goes in as the bytes offered and comes back as the bytes accepted, so it is
        // set again for every attempt.
        long length = static_cast<long>(data.size());
        const int32_t result = handler.Write(const_cast<char*>(data.data()), &length);
        // A busy answer accepts nothing, so the same data is offered again. The loop has no limit
        // and relies on the device reading again at some time.
        if (result == kXIOBusy) {
            ++busy;
            continue;
        }
        if (result != kXIONoErr) {
            return -1;
        }
        // A write may be partial: if 100 of 250 bytes are accepted, the next round offers the
        // remaining 150.
        data.remove_prefix(static_cast<size_t>(length));
    }
    return busy;
}

TEST(PrinterIO, SocketHandlerWritesReadsStatusAndReportsBusy)
{
    // The small receive buffer lets a stalled printer fill up after little data, so the busy case
    // below is reached soon.
    PrinterSim printer(PrinterSim::Options{.receiveBufferBytes = 4096});
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.setStatusReplies({"@ZRK INFO STATUS=ST:0102030405\r\n"});
    const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
    ASSERT_TRUE(address);
    const Instance instance(IolinkPluginInstanceSetup("Laser", nullptr, nullptr));

    CIOHandler handler(address.get(), instance.get());
    // These two controls come before Open, since a handler that is set up but not open already
    // accepts them.
    EXPECT_EQ(handler.IOCTL(kXIOControlPrepare, nullptr), 0);
    EXPECT_EQ(handler.IOCTL(kXIOControlJobStart, nullptr), 0);
    ASSERT_EQ(handler.Open(), 0);
    XIOXInfo info{};
    EXPECT_EQ(handler.GetInfo(&info), 0);
    EXPECT_EQ(info.channelKind, kXIOChannelNetwork);

    const std::string job = jobBytes(256 * 1024);
    EXPECT_EQ(writeAll(handler, job), 0);
    EXPECT_EQ(handler.Flush(0), 0);
    // An accepted write may still be on its way, so the test waits for the full count before it
    // compares.
    ASSERT_TRUE(printer.waitForBytes(job.size()));
    EXPECT_TRUE(printer.received() == job) << "the job's bytes arrived changed";

    // Busy answers are allowed here; only the -1 of a failed write counts as an error.
    EXPECT_GE(writeAll(handler, kStatusRequest), 0);
    char status[264];
    ASSERT_EQ(handler.Status(status), 0);
    EXPECT_STREQ(status, "@ZRK INFO STATUS=ST:0102030405\r\n");

    // A printer that stops reading makes writes busy; nothing is lost.
    printer.setStalled(true);
    const std::string block = jobBytes(64 * 1024);
    std::string pending;
    int32_t result = kXIONoErr;
    // The limit ends the test even if the device never turns busy: 4096 rounds of at most 64 KiB
    // offer 256 MiB.
    for (int round = 0; round < 4096 && result == kXIONoErr; ++round) {
        long length = static_cast<long>(block.size());
        result = handler.Write(const_cast<char*>(block.data()), &length);
        // Only the accepted part is recorded. Each round starts again at the beginning of the
        // block, so after a partial write pending holds exactly what was sent, not whole blocks.
        pending.append(block, 0, static_cast<size_t>(length));
        if (result == kXIOBusy) {
            EXPECT_EQ(length, 0);
        }
    }
    EXPECT_EQ(result, kXIOBusy);
    printer.setStalled(false);
    // The printer keeps everything from the start of the connection, so the job and the status
    // request come before the bytes accepted during the stall.
    const std::string expected = job + kStatusRequest + pending;
    ASSERT_TRUE(printer.waitForBytes(expected.size()));
    EXPECT_TRUE(printer.received() == expected);
    EXPECT_EQ(handler.Close(), 0);
}

TEST(PrinterIO, QueriesOfATcpAddress)
{
    const Address address(IolinkCreateCIOAddressFromDeviceURI("socket://127.0.0.1:9100"));
    uint64_t information = 99;
    char name[XIO_DEVICE_NAME_BYTES];
    EXPECT_EQ(GetPrinterInfoCIO(address.get(), &information, name), 0);
    // With a name buffer, only the low 16 bits are compared with the type. Without one, as in the
    // next query, the whole value equals the type.
    EXPECT_EQ(information & 0xFFFF, static_cast<uint64_t>(kXIOTypeTCPIP));
    EXPECT_STREQ(name, "127.0.0.1");
    information = 0;
    EXPECT_EQ(GetPrinterInfoCIO(address.get(), &information, nullptr), 0);
    EXPECT_EQ(information, static_cast<uint64_t>(kXIOTypeTCPIP));

    uint32_t ip = 0;
    EXPECT_EQ(GetIPAddressCIO(address.get(), &ip), 0);
    // The first part of the address is in the highest byte: 127 is 0x7F and the final 1 is the
    // lowest byte.
    EXPECT_EQ(ip, 0x7F000001u);

    char entity[XIO_ENTITY_NAME_BYTES];
    // Filling the buffer first shows that the query itself writes the empty string, even though it
    // reports an error.
    std::memset(entity, 'x', sizeof entity);
    EXPECT_EQ(GetAppleTalkEntityCIO(address.get(), entity), kXIOUnimpErr);
    EXPECT_EQ(entity[0], '\0');

    EXPECT_EQ(GetPrinterInfoCIO(nullptr, &information, name), -1);
    EXPECT_EQ(GetPrinterInfoCIO(address.get(), nullptr, name), -1);
    EXPECT_EQ(GetIPAddressCIO(address.get(), nullptr), -1);
    EXPECT_EQ(GetAppleTalkEntityCIO(nullptr, entity), -1);

    // A failed query leaves the outputs cleared.
    const Address ipp(IolinkCreateCIOAddressFromDeviceURI("ipp://127.0.0.1/ipp/print"));
    information = 5;
    std::strcpy(name, "old");
    EXPECT_EQ(GetPrinterInfoCIO(ipp.get(), &information, name), -1);
    EXPECT_EQ(information, 0u);
    EXPECT_STREQ(name, "");

    char copy[8];
    // The result points at the copied terminator, three characters on for "abc", so another copy
    // could continue from there.
    EXPECT_EQ(CIOHandlerStrCopy(copy, "abc"), copy + 3);
    EXPECT_STREQ(copy, "abc");
    EXPECT_EQ(CIOHandlerStrCopy(nullptr, "abc"), nullptr);
}

TEST(PrinterIO, DeviceOutsideTheFrameworkGetsNoHandler)
{
    const Address ipp(IolinkCreateCIOAddressFromDeviceURI("ipp://127.0.0.1/ipp/print"));
    XIOExtensionRecord query{ipp.get(), kXIOQueryAddressType, 0};
    // The query itself succeeds; that the device lies outside the framework is told by the answer,
    // not by an error.
    EXPECT_EQ(IolinkExtension(kXIOExtensionAddressType, &query), 0);
    EXPECT_EQ(query.answer, kXIOTypeNotXIODevice);

    const Instance instance(IolinkPluginInstanceSetup(nullptr, nullptr, nullptr));
    // The instance is real here, so the refusal to open comes from the address.
    CIOHandler handler(ipp.get(), instance.get());
    EXPECT_EQ(handler.Open(), -1);
    EXPECT_EQ(handler.Close(), 0);
}

TEST(PrinterIO, FileAddressCapturesAJob)
{
    test_support::TempRoot root;
    const std::filesystem::path capture = root.dir() / "capture.prn";
    const std::string uri = "file://" + capture.string();
    const Address address(IolinkCreateCIOAddressFromDeviceURI(uri.c_str()));
    const Instance instance(IolinkPluginInstanceSetup(nullptr, nullptr, nullptr));
    const std::string job = jobBytes(100000);
    {
        // The block destroys the handler, and so closes it, before the capture is read back.
        CIOHandler handler(address.get(), instance.get());
        ASSERT_EQ(handler.Open(), 0);
        EXPECT_EQ(writeAll(handler, job), 0);
        // The starting text shows that Status really stores an empty reply for a file.
        char status[264] = "x";
        EXPECT_EQ(handler.Status(status), 0);
        EXPECT_STREQ(status, "");
    }
    // readFile takes a path relative to the root, so the root's own prefix is cut off the capture
    // path.
    EXPECT_TRUE(root.readFile(capture.string().substr(root.dir().string().size())) == job);
    uint64_t information = 0;
    EXPECT_EQ(GetPrinterInfoCIO(address.get(), &information, nullptr), 0);
    EXPECT_EQ(information, static_cast<uint64_t>(kXIOTypeFile));
}

TEST(PrinterIO, InterfaceTypeOfTheRunningJobsQueue)
{
    // The queue asked for below has the name in PRINTER, and the type returned is that of the
    // address in DEVICE_URI.
    const test_support::ScopedEnv printer("PRINTER", "Laser");
    const test_support::ScopedEnv device("DEVICE_URI", "socket://127.0.0.1:9100");
    int16_t type = -9;
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromQueueName("Laser", &type), 0);
    EXPECT_EQ(type, kXIOTypeTCPIP);
    // The value is set back so that the refused call can be seen to leave it alone.
    type = -9;
    EXPECT_EQ(c_CupsoraGetInterfaceTypeFromQueueName(nullptr, &type), -50);
    EXPECT_EQ(type, -9);
}

}  // namespace

// Free commands, encoded command lists and resets against the loopback
// printer, through the I/O plug-in that the library loads itself.

#include "cmdaccess/hb_exchange.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/io_handler.h"
#include "cmdaccess/request_packets.h"
#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using cmdaxa_test::Address;
using cmdaxa_test::DeviceWaitHandler;
using test_support::PrinterKind;
using test_support::PrinterState;

constexpr uint64_t kStart = 1'000'000;
constexpr uint64_t kDeviceWaitMillis = 1000;

std::string bytesOf(std::span<const unsigned char> packet)
{
    return {packet.begin(), packet.end()};
}

// The toner level 42 and the status 3000 are marks: a zeroed record can hold them only after a
// reply was decoded into it.
PrinterState printerOf(PrinterKind kind)
{
    PrinterState printer;
    printer.kind = kind;
    printer.status.statusCode = 3000;
    printer.status.restOfToner = 42;
    return printer;
}

// The printer must be declared before the address, which is made from its URI. The record receives
// a copy of that address, so the forms without a handler can find the simulator by themselves.
class HbSendSimTest : public ::testing::Test {
protected:
    HbSendSimTest() { EXPECT_TRUE(printer_.running()) << printer_.error(); }

    // The record is cleared before the address is copied in, so an address that a test sets
    // earlier is lost. It always points to the fixture's own printer; a test with a second
    // simulator has to replace it after this call.
    void useModel(int32_t model, PrinterKind kind)
    {
        env_ = {};
        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, &env_), 0) << model;
        status_ = {};
        status_.addressSize = address_->length;
        std::memcpy(status_.printerAddress, address_->bytes, address_->length);
        printer_.setPrinter(printerOf(kind));
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_{clock_};
    test_support::PrinterSim printer_;
    const Address address_{IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str())};
    _TabrixEnvironment env_{};
    _ZRKStatus status_{};
};

TEST_F(HbSendSimTest, CommandReachesThePrinterFramedForItsGenerationAndItsReplyIsDecoded)
{
    struct Case {
        const char* name;
        int32_t model;
        PrinterKind kind;
        std::string payload;
        std::string sent;
        int16_t statusCode;  // the printer's, or derived from its flags
    };
    for (const Case& c : {Case{"generation 02", 167, PrinterKind::HostBased02, "P\x01",
                               bytesOf(cmdaccess::packetOf(kREQSTATUS02)), 3000},
                          Case{"generation 01", 170, PrinterKind::HostBased01, "\x11\x01",
                               bytesOf(cmdaccess::packetOf(kREQSETTINGINFO01)), 1000},
                          Case{"generation 00", 160, PrinterKind::HostBased00, "\x07\x01",
                               bytesOf(cmdaccess::packetOf(kREQMAINTEINFO00)), 1000}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new simulator, so the received bytes belong to this case alone. The
        // handler below is opened on its address, not on the one that useModel puts into the
        // record.
        test_support::PrinterSim printer;
        printer.setPrinter(printerOf(c.kind));
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        useModel(c.model, c.kind);
        // The case is const, and the copy provides a payload that can be passed as a writable
        // pointer. Its length is given as 2, without the frame that the expected packet includes.
        std::string payload = c.payload;
        {
            IOHandler handler(address.get(), nullptr, nullptr);
            DeviceWaitHandler waiting(handler, clock_, kDeviceWaitMillis);
            EXPECT_EQ(execHBPrinterCommandUSBSub(&waiting, &env_, payload.data(), 2, &status_), 0);
        }
        EXPECT_EQ(printer.received(), c.sent);
        EXPECT_EQ(status_.restOfToner, 42);
        EXPECT_EQ(status_.statusCode, c.statusCode);
    }
}

TEST_F(HbSendSimTest, CommandOnTheRecordsCachedAddress)
{
    useModel(170, PrinterKind::HostBased01);
    char payload[] = {0x11, 0x01};
    // No handler is passed: the device is found through the address that useModel copied into the
    // record.
    EXPECT_EQ(execHBPrinterCommandUSB(&env_, payload, 2, &status_), 0);
    EXPECT_EQ(printer_.received(), bytesOf(cmdaccess::packetOf(kREQSETTINGINFO01)));
    EXPECT_EQ(status_.restOfToner, 42);
}

TEST_F(HbSendSimTest, ResetsReachThePrinterByteExact)
{
    struct Case {
        const char* name;
        int32_t model;
        PrinterKind kind;
        // The three resets share one signature, so one loop can call each of them through this
        // pointer.
        int32_t (*reset)(_ZRKStatus*);
        std::string sent;
    };
    for (const Case& c : {Case{"generation 00", 160, PrinterKind::HostBased00, sendResetPrinterForWendle,
                               std::string("\x0E\x01\x01", 3)},
                          Case{"generation 01", 170, PrinterKind::HostBased01, sendResetPrinterForBrennet,
                               std::string("\x1D"
                                           "3vrn{I\x25\x01\x01",
                                           10)},
                          Case{"generation 02", 167, PrinterKind::HostBased02, resetPrinterToPrinter,
                               bytesOf(cmdaccess::packetOf(kRESETPRINTER02))}}) {
        SCOPED_TRACE(c.name);
        test_support::PrinterSim printer;
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        useModel(c.model, c.kind);
        printer.setPrinter(printerOf(c.kind));
        // This replaces the address of the fixture's printer. It has to follow useModel, which
        // would otherwise clear it and send the reset to the wrong simulator.
        status_.addressSize = address->length;
        std::memcpy(status_.printerAddress, address->bytes, address->length);
        EXPECT_EQ(c.reset(&status_), 0);
        // The bytes arrive over a connection, so the test waits for the full packet before it
        // compares.
        ASSERT_TRUE(printer.waitForBytes(c.sent.size()));
        EXPECT_EQ(printer.received(), c.sent);
        EXPECT_EQ(printer.model().resets, 1u);
    }
}

TEST_F(HbSendSimTest, ResetAnsweredOtherwiseIsSentAgain)
{
    useModel(160, PrinterKind::HostBased00);
    // One reply of the wrong kind is enough for a second packet. The printer counts both as
    // resets, so it is reset twice although the call succeeds once.
    printer_.change([](test_support::PrinterModel& model) { model.wrongReplies = 1; });
    IOHandler handler(address_.get(), nullptr, nullptr);
    DeviceWaitHandler waiting(handler, clock_, kDeviceWaitMillis);
    EXPECT_EQ(sendResetPrinterForWendleSub(&waiting, &status_), 0);
    EXPECT_EQ(printer_.received(), std::string("\x0E\x01\x01\x0E\x01\x01", 6));
    EXPECT_EQ(printer_.model().resets, 2u);
}

TEST_F(HbSendSimTest, EncodedCommandListIsSentCommandByCommand)
{
    useModel(170, PrinterKind::HostBased01);
    // The first byte of a slot is the length of the command after it: {2, 0x11, 0x01} holds the
    // two bytes 0x11 and 0x01. The rest of each slot is zero.
    unsigned char slots[2][256] = {{2, 0x11, 0x01}, {2, 0x10, 0x01}};
    char text[256] = {};
    ASSERT_EQ(makeEncodeCommandData(&env_, slots, 2, text, sizeof text), 0);
    std::istringstream groups(text);
    // The encoded list is text with blanks between the groups. Each group holds one command and is
    // sent by its own call, so the packets reach the printer in slot order.
    for (std::string group; groups >> group;) {
        EXPECT_EQ(sendEncodeCommandData(&env_, "Office", &status_, group.c_str(), kModuleTypeCommandFilter), 0)
            << group;
    }
    EXPECT_EQ(printer_.received(),
              bytesOf(cmdaccess::packetOf(kREQSETTINGINFO01)) + bytesOf(cmdaccess::packetOf(kREQCONFIGINFO01)));
    // One copy of the model serves both checks, so the two counts come from the same moment.
    const test_support::PrinterModel model = printer_.model();
    EXPECT_EQ(model.packets.at(0x11), 1u);
    EXPECT_EQ(model.packets.at(0x10), 1u);
}

TEST_F(HbSendSimTest, EncodedCommandRefusals)
{
    useModel(179, PrinterKind::PageLanguage);
    // The model is refused with -2 even though the record holds a usable address.
    EXPECT_EQ(sendEncodeCommandData(&env_, "Office", &status_, "HTJ2cm57SREB", kModuleTypeCommandFilter), -2);

    useModel(170, PrinterKind::HostBased01);
    // 344 Base64 characters decode to 258 bytes, more than a command holds.
    const std::string tooLong(344, 'A');
    EXPECT_EQ(sendEncodeCommandData(&env_, "Office", &status_, tooLong.c_str(), kModuleTypeCommandFilter), -50);
    // One more than the address array can hold. Such a size must be refused before it is used to
    // copy the address.
    status_.addressSize = sizeof status_.printerAddress + 1;
    EXPECT_EQ(sendEncodeCommandData(&env_, "Office", &status_, "HTJ2cm57SREB", kModuleTypeCommandFilter), -1);
    // None of the three refusals gets as far as a connection, so a bad argument has no effect on
    // the printer.
    EXPECT_EQ(printer_.connections(), 0u);
}

TEST_F(HbSendSimTest, SilentPrinterGivesMinusOneAfterTheReadLimit)
{
    useModel(167, PrinterKind::HostBased02);
    printer_.setSilent(true);
    char payload[] = {'Q', 0x01};
    {
        // Both handlers live only inside this block and are gone before the record, the clock and
        // the received bytes are checked.
        IOHandler handler(address_.get(), nullptr, nullptr);
        DeviceWaitHandler waiting(handler, clock_, kDeviceWaitMillis);
        EXPECT_EQ(execHBPrinterCommandUSBSub(&waiting, &env_, payload, 2, &status_), -1);
    }
    EXPECT_EQ(status_.statusCode, -1);
    // The read gives up after ten simulated seconds, and the window leaves one device wait of 1000
    // ms for the overrun. The request was received once, so silence does not cause a second one.
    EXPECT_GT(clock_.nowMillis() - kStart, 10'000u);
    EXPECT_LE(clock_.nowMillis() - kStart, 11'000u);
    EXPECT_EQ(printer_.received(), bytesOf(cmdaccess::packetOf(kREQCONFIG02)));
}

}  // namespace

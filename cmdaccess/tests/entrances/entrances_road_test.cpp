// Which peer sees an entrance's request, by OS version and module type: the
// spy command-access framework in the test root (command filter's road) or
// the loopback printer (direct road).

#include "cmdaccess/entrances.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/inquiry.h"
#include "cmdaccess/request_packets.h"
#include "common/os_version.h"
#include "direct_test_support.h"
#include "platform/core/clock.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

using cmdaccess_test::Address;

// Calls the entrances and establishes which of two peers got the request. The command filter's
// road ends in a spy framework copied into the temporary root, which adds a line to spy.log per
// call; the direct road ends in a loopback PrinterSim, which keeps the bytes, inquiries and
// connections it received. A typical test sets the OS version, installs the spy, calls an entrance
// with a record that caches the simulator's address, then looks at both peers, since a request on
// one road must leave no trace on the other. The log outlives a call, so table-driven tests remove
// it between cases.
constexpr const char* kQueue = "Office";
// A page-language model on the network and a host-based model of
// generation 01.
constexpr int32_t kNetworkModel = 178;
constexpr int32_t kHostBasedModel = 170;

// The peer a table row expects to see the request.
enum class Road { CommandFilter, Direct };

// One slot of a command list: its length byte, then the command bytes.
using Slot = std::array<unsigned char, 256>;

// The length must fit the first byte, so a command has at most 255 bytes. For {0x11, 0x01} the
// slot starts 02 11 01, and the rest stays zero.
Slot slotOf(std::initializer_list<unsigned char> command)
{
    Slot slot{};
    slot[0] = static_cast<unsigned char>(command.size());
    std::copy(command.begin(), command.end(), slot.begin() + 1);
    return slot;
}

// Copies by range and not as a C string, so zero bytes inside a packet are kept.
std::string bytesOf(std::span<const unsigned char> packet)
{
    return {packet.begin(), packet.end()};
}

// Sets the major version before asking for the model's environment. A failure is recorded with the
// model number, but the environment is returned all the same.
_TabrixEnvironment environmentOf(int32_t model)
{
    _TabrixEnvironment env{};
    env.mMajorVersion = 1;
    EXPECT_EQ(PPGetDependEnvironment(model, &env), 0) << model;
    return env;
}

// A record of the model, caching the address when one is given.
_ZRKStatus recordOf(int32_t model, const CIOAddress* cached = nullptr)
{
    _ZRKStatus status{};
    status.printerID = static_cast<int16_t>(model);
    std::strcpy(status.statusFileName, kQueue);
    // Without a cached address addressSize stays 0, and the entrance has to find the printer by
    // other means.
    if (cached != nullptr) {
        status.addressSize = cached->length;
        std::memcpy(status.printerAddress, cached->bytes, cached->length);
    }
    return status;
}

// Lengths are compared first, so an address that is merely the beginning of another does not
// match.
bool holdsAddress(const _ZRKStatus& status, const CIOAddress& address)
{
    return status.addressSize == address.length &&
           std::memcmp(status.printerAddress, address.bytes, address.length) == 0;
}

// The network model, which reports its status as each connection opens.
void reportOnConnect(test_support::PrinterSim& printer, int16_t toner)
{
    test_support::PrinterState state;
    state.status.printerID = kNetworkModel;
    state.status.statusCode = 3000;
    // Tests with two simulators tell by this value which one answered, for example 17 for the
    // queue's device and 42 for the cached one.
    state.status.restOfToner = toner;
    printer.reportStatus(state);
}

// Gives each test its own root and a running loopback printer with its address. The OS version
// cache is not part of the root, so the destructor clears it for whatever test runs next.
class EntrancesRoadTest : public ::testing::Test {
protected:
    EntrancesRoadTest()
    {
        EXPECT_TRUE(printer_.running()) << printer_.error();
        test_support::PrinterState state;
        // The value comes back inside the inquiry's answer line, as " ANSWER TOTALSTATUS=01" with
        // a line end.
        state.answers["TOTALSTATUS"] = "01";
        // The inquiry takes the status line a printer reports before it asks.
        printer_.reportStatus(state);
    }
    ~EntrancesRoadTest() override { kernova::resetOSVersionCache(); }

    // The cache has to be reset after the new version is written; otherwise the road would still
    // be chosen by the version read earlier.
    void useOS(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    // Replaces the whole framework folder, so it can be called again for each case and leaves
    // nothing but the spy to load.
    void installSpy()
    {
        const auto folder = root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(CMDAXA_SPY_PATH, folder / "Cmdaxa");
    }

    // The spy's senders that heed it fail this many calls from now on.
    void failNext(int count) const { std::ofstream(root_.dir() / "spy.failures") << count; }

    // A missing log reads as an empty string, which the tests take to mean that no sender of the
    // spy was called.
    std::string spyLog() const
    {
        std::ifstream in(root_.dir() / "spy.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // A record that caches the loopback printer's address.
    _ZRKStatus cachedRecord() const
    {
        // Unlike recordOf, this leaves the printer ID and the queue name zero; the address is all
        // it carries.
        _ZRKStatus status{};
        status.addressSize = address_->length;
        std::memcpy(status.printerAddress, address_->bytes, address_->length);
        return status;
    }

    test_support::TempRoot root_;
    test_support::PrinterSim printer_;
    // Must follow printer_: members are initialised in the order of their declaration, and the
    // address is derived from the running printer's URI.
    const Address address_{IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str())};
};

// One row of the routing table: for an OS version and a module type, the expected road of the
// status request and that of the inquiry, which can differ.
struct Case {
    const char* os;
    _ModuleType type;
    Road status;   // getPrinterStatusForModuleType
    Road inquiry;  // hostBaseInquireCommandForModuleType
};

TEST_F(EntrancesRoadTest, RequestsReachThePeerOfTheirRoad)
{
    constexpr Road C = Road::CommandFilter;
    constexpr Road D = Road::Direct;
    // On 10.5 the listed types all go to the device. On 10.15 type 1 is split, with its status
    // read directly and its inquiry sent to the command filter, while type 8 keeps to the device
    // for both.
    for (const Case& c :
         {Case{"10.5", 1, D, D}, Case{"10.5", 3, D, D}, Case{"10.5", 8, D, D}, Case{"10.5", 9, D, D},
          Case{"10.15", 1, D, C}, Case{"10.15", 3, C, C}, Case{"10.15", 5, C, C}, Case{"10.15", 6, C, C},
          Case{"10.15", 7, C, C}, Case{"10.15", 8, D, D}, Case{"10.15", 9, C, C}}) {
        SCOPED_TRACE(std::string(c.os) + " type " + std::to_string(c.type));
        useOS(c.os);
        installSpy();
        std::filesystem::remove(root_.dir() / "spy.log");
        // A new printer per row starts its inquiry and connection counts at zero, so the checks
        // need not allow for earlier rows.
        test_support::PrinterSim printer;
        printer.reportStatus(printer_.model().state ? *printer_.model().state : test_support::PrinterState{});
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));

        _ZRKStatus status{};
        status.addressSize = address->length;
        std::memcpy(status.printerAddress, address->bytes, address->length);
        char question[] = "TOTALSTATUS";
        char answer[INQUIRY_ANSWER_BYTES] = {};
        // The result is left unchecked here; the road is read from the spy's log, the answer text
        // and the printer's inquiries.
        hostBaseInquireCommandForModuleType(&status, question, answer, kQueue, 2, c.type);
        if (c.inquiry == C) {
            EXPECT_EQ(spyLog(), "inquiry\n");
            EXPECT_STREQ(answer, "spy");
            EXPECT_TRUE(printer.model().inquiries.empty());
        } else {
            EXPECT_EQ(spyLog(), "");
            EXPECT_EQ(printer.model().inquiries, std::vector<std::string>{"TOTALSTATUS"});
        }

        std::filesystem::remove(root_.dir() / "spy.log");
        // The inquiry before may have connected already, so the status check compares with this
        // count and not with zero.
        const size_t connections = printer.connections();
        // Without a model record the direct road stops at the device's status
        // request (-50), after the road was chosen.
        const int32_t result = getPrinterStatusForModuleType(nullptr, &status, kQueue, 2, c.type);
        if (c.status == C) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(spyLog(), "status\n");
            EXPECT_EQ(printer.connections(), connections);
        } else {
            EXPECT_EQ(result, -50);
            EXPECT_EQ(spyLog(), "");
        }
    }
}

TEST_F(EntrancesRoadTest, ByNameWrappersDoNothingBefore106)
{
    useOS("10.5");
    installSpy();
    EXPECT_EQ(isPrinterWorking(kQueue), 0);
    // This wrapper reports 0 on both systems, so only the log shows that nothing was sent here.
    EXPECT_EQ(sendStatusSheetCmdToCommandFiler(kQueue, 1), 0);
    EXPECT_EQ(spyLog(), "");

    useOS("10.15");
    // The 3 is the spy's own answer, passed through unchanged.
    EXPECT_EQ(isPrinterWorking(kQueue), 3);
    // Both submissions fail; the sheet request still reports 0.
    EXPECT_EQ(sendStatusSheetCmdToCommandFiler(kQueue, 1), 0);
    // One working call and one sheet call were made on 10.15. The spy's sheet sender always
    // answers -1, so the second "sheet" line is the wrapper's repeat after the first failure.
    EXPECT_EQ(spyLog(), "working\nsheet\nsheet\n");
}

// Without the framework, or without the sender, there is no command filter
// to ask: the call fails with no connection, leaves the record as it was
// and does not turn to the device.
TEST_F(EntrancesRoadTest, MissingFrameworkOrSenderIsAFailure)
{
    useOS("10.15");
    std::filesystem::remove_all(
        root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework"));
    _ZRKStatus status = cachedRecord();
    // A marker value. A status call that reached the spy would also have put 'S' in orgData[0], so
    // the two checks below cover both ways the record could have changed.
    status.statusCode = 1234;
    _TabrixEnvironment env{};
    EXPECT_EQ(getPrinterStatusForModuleType(&env, &status, kQueue, 2, kModuleTypeStatusMonitor), -1);
    EXPECT_EQ(status.statusCode, 1234);
    EXPECT_EQ(status.orgData[0], 0);
    EXPECT_EQ(isPrinterWorking(kQueue), -1);
    const char bytes[] = "\x1b";
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes, 1, kModuleTypeStatusMonitor), -1);
    // From here on the framework loads, and the failure comes from the missing sender instead; the
    // result is the same -1.
    installSpy();
    char answer[INQUIRY_ANSWER_BYTES] = {};
    // The spy has no default-value sender.
    EXPECT_EQ(getDefaultStatusFromCommandFilter(kQueue, "GD", answer, nullptr), -1);
    EXPECT_EQ(spyLog(), "");
    // The record caches a reachable address, so a fallback to the device would have shown up as a
    // connection.
    EXPECT_EQ(printer_.connections(), 0u);
}

TEST_F(EntrancesRoadTest, InquiryEntranceAlwaysTakesTheDevice)
{
    useOS("10.15");
    installSpy();
    _ZRKStatus status = cachedRecord();
    char question[] = "TOTALSTATUS";
    char answer[INQUIRY_ANSWER_BYTES] = {};
    // This entrance takes no module type, so even on 10.15, with a working spy installed, it asks
    // the printer at the cached address.
    EXPECT_EQ(hostBaseInquireCommandEntrance(&status, question, answer, kQueue), 0);
    EXPECT_STREQ(answer, " ANSWER TOTALSTATUS=01\r\n");
    EXPECT_EQ(spyLog(), "");
}

TEST_F(EntrancesRoadTest, CommandBytesTakeTheRoadOfTheirRequester)
{
    // The pauses around a direct command write pass on the simulated clock, not in real time.
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock clockGuard(clock);
    // The length is given because the literal holds a zero: six bytes, the zero and the four of
    // TAIL make 11. Built from the literal alone, the string would end after six.
    const std::string bytes("\x1B%-ZRK\0TAIL", 11);
    const auto size = static_cast<int32_t>(bytes.size());
    installSpy();

    // The command filter gets text: no byte beyond the length given, and
    // bytes holding a zero, which the text would cut, are refused unsent.
    useOS("10.15");
    _ZRKStatus status = cachedRecord();
    // All 11 bytes include the zero, hence -50. The next call passes the same buffer with length
    // 6, which stops just before the zero, and gets the spy's 7.
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes.data(), size, kModuleTypeFilter), -50);
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes.data(), 6, kModuleTypeFilter), 7);
    // The text behind the pointer is longer than the length given; the log must show AB and not
    // ABCD.
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, "ABCD", 2, kModuleTypeStatusMonitor), 7);
    EXPECT_EQ(spyLog(), "command \x1B%-ZRK\ncommand AB\n");
    EXPECT_EQ(printer_.connections(), 0u);

    // The command filter itself, the older system and the entrance write
    // every byte to the device.
    std::filesystem::remove(root_.dir() / "spy.log");
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes.data(), size, kModuleTypeCommandFilter), 0);
    EXPECT_EQ(sendCommandToPrinterEntrance(&status, kQueue, 2, bytes.data(), size), 0);
    useOS("10.5");
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes.data(), size, kModuleTypeFilter), 0);
    // Three direct writes of 11 bytes make 33. The wait comes before the comparison because the
    // printer may take in the bytes after the call has returned.
    ASSERT_TRUE(printer_.waitForBytes(3 * bytes.size()));
    EXPECT_EQ(printer_.received(), bytes + bytes + bytes);
    EXPECT_EQ(spyLog(), "");
}

TEST_F(EntrancesRoadTest, ResetEntranceSendsTheResetPacket)
{
    useOS("10.15");
    installSpy();
    test_support::PrinterState state;
    // The simulated kind has to match the reset packet expected below, as the record itself names
    // no model.
    state.kind = test_support::PrinterKind::HostBased02;
    printer_.setPrinter(state);
    _ZRKStatus status = cachedRecord();
    EXPECT_EQ(resetPrinterToPrinterEntrance(&status, kQueue), 0);
    const auto packet = cmdaccess::packetOf(kRESETPRINTER02);
    ASSERT_TRUE(printer_.waitForBytes(packet.size()));
    EXPECT_EQ(printer_.received(), std::string(packet.begin(), packet.end()));
    EXPECT_EQ(spyLog(), "");
}

TEST_F(EntrancesRoadTest, DeviceURIEntranceCachesTheAddressAndAsksThePrinter)
{
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock clockGuard(clock);
    cmdaccess_test::SegmentSweeper sweeper;
    sweeper.watch(makeKey(kNetworkModel, kXIOTypeTCPIP));
    reportOnConnect(printer_, 42);
    _TabrixEnvironment env = environmentOf(kNetworkModel);

    // Starts without an address, so the address and connection type checked below were filled in
    // by the entrance.
    _ZRKStatus status = recordOf(kNetworkModel);
    EXPECT_EQ(getStatusByDeviceURIFromPrinterEntrance(&env, &status, printer_.deviceUri().c_str()), 0);
    EXPECT_TRUE(holdsAddress(status, *address_));
    EXPECT_EQ(status.pIOXType, kXIOTypeTCPIP);
    EXPECT_EQ(status.statusCode, 3000);
    EXPECT_EQ(status.restOfToner, 42);
    EXPECT_EQ(printer_.connections(), 1u);

    // Texts that are no URI give no address: nothing is cached or asked.
    for (const char* uri : {"", "no address here", "9p://127.0.0.1"}) {
        // The third text has a scheme that begins with a digit, which URI syntax does not allow.
        // Each text gets a new record, so a size of 0 cannot be left over from another.
        _ZRKStatus empty = recordOf(kNetworkModel);
        EXPECT_EQ(getStatusByDeviceURIFromPrinterEntrance(&env, &empty, uri), -10) << uri;
        EXPECT_EQ(empty.addressSize, 0u) << uri;
    }
    // Still the one connection of the successful call above.
    EXPECT_EQ(printer_.connections(), 1u);
}

TEST_F(EntrancesRoadTest, RecordThatHoldsAnAddressKeepsToIt)
{
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock clockGuard(clock);
    cmdaccess_test::SegmentSweeper sweeper;
    sweeper.watch(makeKey(kNetworkModel, kXIOTypeTCPIP));
    useOS("10.15");
    // The queue's own device is another printer, told apart by its toner.
    test_support::PrinterSim queuePrinter;
    reportOnConnect(queuePrinter, 17);
    reportOnConnect(printer_, 42);
    // CUPS hands a filter its queue name and device in these two variables. They point to
    // queuePrinter, so a request that relies on the queue reaches that one.
    const test_support::ScopedEnv printerName("PRINTER", std::string(kQueue));
    const test_support::ScopedEnv deviceURI("DEVICE_URI", queuePrinter.deviceUri());
    const Address queueAddress(IolinkCreateCIOAddressFromDeviceURI(queuePrinter.deviceUri().c_str()));
    _TabrixEnvironment env = environmentOf(kNetworkModel);

    // Holds no address, so the device is found through the queue, and its address is then cached
    // in the record.
    _ZRKStatus first = recordOf(kNetworkModel);
    EXPECT_EQ(getPrinterStatusForModuleType(&env, &first, kQueue, 2, kModuleTypeFilter), 0);
    EXPECT_EQ(first.restOfToner, 17);
    EXPECT_TRUE(holdsAddress(first, *queueAddress));

    // Same queue and same variables, but the record already caches the other printer's address,
    // and that takes precedence.
    _ZRKStatus second = recordOf(kNetworkModel, address_.get());
    EXPECT_EQ(getPrinterStatusForModuleType(&env, &second, kQueue, 2, kModuleTypeFilter), 0);
    EXPECT_EQ(second.restOfToner, 42);
    EXPECT_TRUE(holdsAddress(second, *address_));
    // One connection each: the second request did not touch the queue's device on its way.
    EXPECT_EQ(queuePrinter.connections(), 1u);
    EXPECT_EQ(printer_.connections(), 1u);
}

TEST_F(EntrancesRoadTest, CommandListOnTheDirectRoadRunsEveryEntryInTurn)
{
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock clockGuard(clock);
    installSpy();
    const Slot setting = slotOf({0x11, 0x01});
    const Slot config = slotOf({0x10, 0x01});
    const Slot usb = slotOf({0x14, 0x01});
    // With the command header in front, 255 command bytes overflow the
    // command buffer: that exchange fails with -50 before it writes.
    Slot tooLong{};
    // Filling comes first, as it also overwrites the length byte; the next line then sets that to
    // 255.
    tooLong.fill('X');
    tooLong[0] = 255;
    const std::string S = bytesOf(cmdaccess::packetOf(kREQSETTINGINFO01));
    const std::string C = bytesOf(cmdaccess::packetOf(kREQCONFIGINFO01));
    const std::string U = bytesOf(cmdaccess::packetOf(kREQUSB01));

    struct ListCase {
        const char* name;
        const char* os;
        _ModuleType type;
        std::array<Slot, 3> slots;
        int32_t count;
        int32_t result;
        std::string sent;
    };
    // A failing entry does not stop the list, and the result is that of the last entry. With the
    // third too long, S and C are sent and -50 is returned; with the first too long, C and U are
    // still sent and the result is 0. An empty list returns 0 without opening the device. The last
    // row shows the command filter's own type writing directly on 10.15 too.
    for (const ListCase& c :
         {ListCase{"three exchanges", "10.5", kModuleTypeStatusMonitor, {setting, config, usb}, 3, 0, S + C + U},
          ListCase{"the third fails", "10.5", kModuleTypeFilter, {setting, config, tooLong}, 3, -50, S + C},
          ListCase{"the first fails", "10.5", kModuleTypeOther, {tooLong, config, usb}, 3, 0, C + U},
          ListCase{"empty list", "10.5", kModuleTypeStatusMonitor, {setting, config, usb}, 0, 0, ""},
          ListCase{"command filter", "10.15", kModuleTypeCommandFilter, {setting, config, usb}, 3, 0, S + C + U}}) {
        SCOPED_TRACE(c.name);
        useOS(c.os);
        std::filesystem::remove(root_.dir() / "spy.log");
        test_support::PrinterSim printer;
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::HostBased01;
        printer.setPrinter(state);
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        _ZRKStatus status = recordOf(kHostBasedModel, address.get());
        _TabrixEnvironment env = environmentOf(kHostBasedModel);

        EXPECT_EQ(execHBPrinterCommandUSBDivergence(&env, c.slots.data(), c.count, &status, kQueue, 2, c.type),
                  c.result);
        EXPECT_EQ(printer.received(), c.sent);
        // Every entry opens the device, the failing one too.
        const auto opened = static_cast<size_t>(c.count);
        // Waits until the expected number has arrived; the equality after it rules out additional
        // connections.
        EXPECT_TRUE(printer.waitForConnections(opened));
        EXPECT_EQ(printer.connections(), opened);
        EXPECT_EQ(spyLog(), "");
    }
}

TEST_F(EntrancesRoadTest, CommandListGoesToTheCommandFilterAsItsEncodedText)
{
    useOS("10.15");
    installSpy();
    _TabrixEnvironment env = environmentOf(kHostBasedModel);
    const std::array<Slot, 3> slots{slotOf({0x11, 0x01}), slotOf({0x10, 0x01}), slotOf({0x14, 0x01})};
    char text[256] = {};
    ASSERT_EQ(makeEncodeCommandData(&env, slots.data(), 3, text, sizeof text), 0);
    // The expected text comes from the encoder itself, so an empty one would make the log
    // comparison below prove nothing.
    ASSERT_NE(text[0], '\0');
    _ZRKStatus status = cachedRecord();
    // kModuleTypeCommandFilter is left out of the list, since its commands go to the device even
    // on 10.15.
    for (const _ModuleType type : {kModuleTypeFilter, kModuleTypeStatusMonitor, kModuleTypeSupplyTool,
                                   kModuleTypeRemotePanel, kModuleTypeStatusReader, kModuleTypeOther}) {
        SCOPED_TRACE(type);
        std::filesystem::remove(root_.dir() / "spy.log");
        EXPECT_EQ(execHBPrinterCommandUSBDivergence(&env, slots.data(), 3, &status, kQueue, 2, type), 0);
        EXPECT_EQ(spyLog(), std::string("hblist ") + text + "\n");
    }
    EXPECT_EQ(printer_.connections(), 0u);
}

TEST_F(EntrancesRoadTest, FailedCommandFilterCallIsRepeatedWhereTheEntranceAsksTwice)
{
    useOS("10.15");
    installSpy();
    _TabrixEnvironment env = environmentOf(kHostBasedModel);
    _ZRKStatus status = cachedRecord();
    char question[] = "TOTALSTATUS";
    char answer[INQUIRY_ANSWER_BYTES] = {};
    int32_t printerState = 0;
    // Passed with a count of 0, so the encoded text is empty and the spy logs just "hblist " with
    // its trailing space, as in the table.
    const Slot slots[1] = {};

    struct Outcome {
        // The number of lines expected in the spy's log, and with it the number of attempts; the
        // result is what the entrance hands back.
        int calls;
        int32_t result;
    };
    struct Sender {
        const char* line;
        std::function<int32_t()> call;
        // With 0, 1 and 2 failing calls; a failing call answers -100 less
        // the failures due before it.
        std::array<Outcome, 3> outcomes;
    };
    // A failed first call is followed by a second, whose result counts.
    const std::array<Outcome, 3> askedTwice{Outcome{1, 0}, Outcome{2, 0}, Outcome{2, -101}};
    // Senders asked twice return the second answer: with two failures due, the first call answers
    // -102 and the second -101, and -101 is returned; with one due, -101 is followed by 0. The
    // command and working senders are asked once and return the first failure, -101 or -102.
    const Sender senders[] = {
        {"inquiry",
         [&] {
             return hostBaseInquireCommandForModuleType(&status, question, answer, kQueue, 2, kModuleTypeStatusMonitor);
         },
         askedTwice},
        {"mib", [&] { return getMibInfoFromCommandFilter(kQueue, nullptr, nullptr, "1.3.6.1", answer, &printerState); },
         askedTwice},
        {"status", [&] { return getPrinterStatusForModuleType(&env, &status, kQueue, 2, kModuleTypeStatusMonitor); },
         askedTwice},
        {"hblist ",
         [&] {
             return execHBPrinterCommandUSBDivergence(&env, slots, 0, &status, kQueue, 2, kModuleTypeStatusMonitor);
         },
         askedTwice},
        {"command AB",
         [&] { return sendCommandToPrinterForModuleType(&status, kQueue, 2, "AB", 2, kModuleTypeStatusMonitor); },
         {Outcome{1, 7}, Outcome{1, -101}, Outcome{1, -102}}},
        {"working", [] { return isPrinterWorking(kQueue); }, {Outcome{1, 3}, Outcome{1, -101}, Outcome{1, -102}}},
    };
    for (const Sender& sender : senders) {
        for (int failures = 0; failures < 3; ++failures) {
            SCOPED_TRACE(std::string(sender.line) + " failing " + std::to_string(failures));
            std::filesystem::remove(root_.dir() / "spy.log");
            // Written for a count of 0 as well: a sender asked once uses up one of two failures,
            // and the one left over would otherwise hit the next sender's first case.
            failNext(failures);
            const Outcome& expected = sender.outcomes[static_cast<size_t>(failures)];
            EXPECT_EQ(sender.call(), expected.result);
            std::string log;
            for (int i = 0; i < expected.calls; ++i) {
                log += std::string(sender.line) + "\n";
            }
            EXPECT_EQ(spyLog(), log);
        }
    }
    // However often the command filter failed, no request was diverted to the printer.
    EXPECT_EQ(printer_.connections(), 0u);
}

}  // namespace

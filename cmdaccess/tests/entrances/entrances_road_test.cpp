// Which peer sees an entrance's request, by OS version and module type: the
// spy command-access framework in the test root (command filter's road) or
// the loopback printer (direct road).

#include "cmdaccess/entrances.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/inquiry.h"
#include "cmdaccess/request_packets.h"
#include "direct_test_support.h"
#include "os_version.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using cmdaxa_test::Address;

constexpr const char* kQueue = "Office";

enum class Road { CommandFilter, Direct };

class EntrancesRoadTest : public ::testing::Test {
protected:
    EntrancesRoadTest()
    {
        EXPECT_TRUE(printer_.running()) << printer_.error();
        test_support::PrinterState state;
        state.answers["TOTALSTATUS"] = "01";
        printer_.setPrinter(state);
    }
    ~EntrancesRoadTest() override { kernova::resetOSVersionCache(); }

    void useOS(const char* version)
    {
        root_.setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    void installSpy()
    {
        const auto folder = root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(CMDAXA_SPY_PATH, folder / "Cmdaxa");
    }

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
        _ZRKStatus status{};
        status.addressSize = address_->length;
        std::memcpy(status.printerAddress, address_->bytes, address_->length);
        return status;
    }

    test_support::TempRoot root_;
    test_support::PrinterSim printer_;
    const Address address_{IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str())};
};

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
    for (const Case& c : {Case{"10.5", 1, D, D}, Case{"10.5", 3, D, D}, Case{"10.5", 8, D, D}, Case{"10.5", 9, D, D},
                          Case{"10.15", 1, D, C}, Case{"10.15", 3, C, C}, Case{"10.15", 5, C, C},
                          Case{"10.15", 6, C, C}, Case{"10.15", 7, C, C}, Case{"10.15", 8, D, D},
                          Case{"10.15", 9, C, C}}) {
        SCOPED_TRACE(std::string(c.os) + " type " + std::to_string(c.type));
        useOS(c.os);
        installSpy();
        std::filesystem::remove(root_.dir() / "spy.log");
        test_support::PrinterSim printer;
        printer.setPrinter(printer_.model().state ? *printer_.model().state : test_support::PrinterState{});
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));

        _ZRKStatus status{};
        status.addressSize = address->length;
        std::memcpy(status.printerAddress, address->bytes, address->length);
        char question[] = "TOTALSTATUS";
        char answer[INQUIRY_ANSWER_BYTES] = {};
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
    EXPECT_EQ(sendStatusSheetCmdToCommandFiler(kQueue, 1), 0);
    EXPECT_EQ(spyLog(), "");

    useOS("10.15");
    EXPECT_EQ(isPrinterWorking(kQueue), 3);
    // Both submissions fail; the sheet request still reports 0.
    EXPECT_EQ(sendStatusSheetCmdToCommandFiler(kQueue, 1), 0);
    EXPECT_EQ(spyLog(), "working\nsheet\nsheet\n");
}

TEST_F(EntrancesRoadTest, MissingFrameworkOrSenderIsAFailure)
{
    useOS("10.15");
    std::filesystem::remove_all(root_.path("/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Cmdaxa.framework"));
    _ZRKStatus status = cachedRecord();
    _TabrixEnvironment env{};
    EXPECT_EQ(getPrinterStatusForModuleType(&env, &status, kQueue, 2, kModuleTypeStatusMonitor), -1);
    EXPECT_EQ(isPrinterWorking(kQueue), -1);
    installSpy();
    char answer[INQUIRY_ANSWER_BYTES] = {};
    // The spy has no default-value sender.
    EXPECT_EQ(getDefaultStatusFromCommandFilter(kQueue, "GD", answer, nullptr), -1);
    EXPECT_EQ(printer_.connections(), 0u);
}

TEST_F(EntrancesRoadTest, InquiryEntranceAlwaysTakesTheDevice)
{
    useOS("10.15");
    installSpy();
    _ZRKStatus status = cachedRecord();
    char question[] = "TOTALSTATUS";
    char answer[INQUIRY_ANSWER_BYTES] = {};
    EXPECT_EQ(hostBaseInquireCommandEntrance(&status, question, answer, kQueue), 0);
    EXPECT_STREQ(answer, " ANSWER TOTALSTATUS=01\r\n");
    EXPECT_EQ(spyLog(), "");
}

TEST_F(EntrancesRoadTest, CommandBytesTakeTheRoadOfTheirRequester)
{
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock clockGuard(clock);
    const std::string bytes("\x1B%-ZRK\0TAIL", 11);
    const auto size = static_cast<int32_t>(bytes.size());
    installSpy();

    // The command filter gets text: the bytes up to the first zero, and no
    // byte beyond the length given.
    useOS("10.15");
    _ZRKStatus status = cachedRecord();
    EXPECT_EQ(sendCommandToPrinterForModuleType(&status, kQueue, 2, bytes.data(), size, kModuleTypeFilter), 7);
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
    ASSERT_TRUE(printer_.waitForBytes(3 * bytes.size()));
    EXPECT_EQ(printer_.received(), bytes + bytes + bytes);
    EXPECT_EQ(spyLog(), "");
}

TEST_F(EntrancesRoadTest, ResetEntranceSendsTheResetPacket)
{
    useOS("10.15");
    installSpy();
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::HostBased02;
    printer_.setPrinter(state);
    _ZRKStatus status = cachedRecord();
    EXPECT_EQ(resetPrinterToPrinterEntrance(&status, kQueue), 0);
    const auto packet = cmdaccess::packetOf(kRESETPRINTER02);
    ASSERT_TRUE(printer_.waitForBytes(packet.size()));
    EXPECT_EQ(printer_.received(), std::string(packet.begin(), packet.end()));
    EXPECT_EQ(spyLog(), "");
}

}  // namespace

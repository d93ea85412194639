// The direct status request against the loopback printer, through the I/O
// plug-in that the library loads itself.

#include "cmdaccess/direct_status.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "cmdaccess/busy_flag.h"
#include "cmdaccess/io_handler.h"
#include "cmdaccess/request_packets.h"
#include "direct_test_support.h"
#include "platform/iolink/iolink.h"
#include "test_support/printer_sim.h"
#include "test_support/other_user.h"
#include "test_support/printer_state.h"
#include "test_support/temp_root.h"

namespace {

using cmdaccess_test::Address;
using cmdaccess_test::DeviceWaitHandler;
using test_support::PrinterKind;
using test_support::PrinterSim;
using test_support::PrinterState;

constexpr uint64_t kStart = 1'000'000;
// A device that delivers nothing makes its caller wait this long.
constexpr uint64_t kDeviceWaitMillis = 1000;

class DirectStatusSimTest : public ::testing::Test {
protected:
    DirectStatusSimTest() { EXPECT_TRUE(printer_.running()) << printer_.error(); }

    void useModel(int32_t model, int16_t ioType)
    {
        env_ = {};
        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, &env_), 0) << model;
        status_ = {};
        status_.printerID = static_cast<int16_t>(model);
        status_.pIOXType = ioType;
        std::strcpy(status_.statusFileName, "Office");
        sweeper_.watch(makeKey(model, ioType));
    }

    // Asks through a handler of the library's own plug-in; a device that
    // stays silent spends simulated time.
    int32_t ask(_ModuleType type = kModuleTypeOther)
    {
        IOHandler handler(address_.get(), nullptr, nullptr);
        DeviceWaitHandler waiting(handler, clock_, kDeviceWaitMillis);
        return getStatusFromPrinterSub(&waiting, &env_, &status_, type);
    }

    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_{clock_};
    cmdaccess_test::SegmentSweeper sweeper_;
    PrinterSim printer_;
    const Address address_{IolinkCreateCIOAddressFromDeviceURI(printer_.deviceUri().c_str())};
    _TabrixEnvironment env_{};
    _ZRKStatus status_{};
};

// A printer of each kind reporting toner 42 and the status code 3000.
PrinterState printerOf(PrinterKind kind, int32_t model)
{
    PrinterState printer;
    printer.kind = kind;
    printer.status.printerID = static_cast<int16_t>(model);
    printer.status.statusCode = 3000;
    printer.status.restOfToner = 42;
    std::strcpy(printer.status.usbID, "ZE-SAMPLE-0001");
    return printer;
}

TEST_F(DirectStatusSimTest, SampleModelOfEachKindReportsItsStatus)
{
    struct Sample {
        const char* name;
        int32_t model;
        PrinterKind kind;
        int16_t ioType;
    };
    for (const Sample& sample : {Sample{"page language over USB", 179, PrinterKind::PageLanguage, 1},
                                 Sample{"page language on the network", 178, PrinterKind::PageLanguage, 4},
                                 Sample{"generation 00", 160, PrinterKind::HostBased00, 1},
                                 Sample{"generation 01", 170, PrinterKind::HostBased01, 1},
                                 Sample{"generation 02 over USB", 167, PrinterKind::HostBased02, 1},
                                 Sample{"generation 02 on the network", 167, PrinterKind::HostBased02, 4},
                                 Sample{"generation 03", 169, PrinterKind::PageLanguage, 1},
                                 Sample{"S04", 384, PrinterKind::PageLanguage, 1}}) {
        SCOPED_TRACE(sample.name);
        PrinterSim printer;
        printer.setPrinter(printerOf(sample.kind, sample.model));
        // Network printers report their status as a connection opens.
        printer.change([&](test_support::PrinterModel& model) { model.announceStatus = sample.ioType == 4; });
        const Address address(IolinkCreateCIOAddressFromDeviceURI(printer.deviceUri().c_str()));
        useModel(sample.model, sample.ioType);
        status_.statusCode = -5;
        {
            IOHandler handler(address.get(), nullptr, nullptr);
            DeviceWaitHandler waiting(handler, clock_, kDeviceWaitMillis);
            EXPECT_EQ(getStatusFromPrinterSub(&waiting, &env_, &status_, kModuleTypeOther), 0);
        }
        EXPECT_EQ(status_.restOfToner, 42);
        if (sample.kind == PrinterKind::HostBased00 || sample.kind == PrinterKind::HostBased01) {
            // The older generations derive the code from their flags.
            EXPECT_EQ(status_.statusCode, 1000);
            EXPECT_EQ(status_.printerID, sample.model);
        } else {
            EXPECT_EQ(status_.statusCode, 3000);
        }
        if (sample.kind == PrinterKind::HostBased01) {
            EXPECT_STREQ(status_.usbID, "ZE-SAMPLE-0001");
        }
        EXPECT_EQ(shm_check(makeKey(sample.model, sample.ioType)), -1);
    }
}

// A flag another local user keeps under the printer's key, which this user
// may not remove, keeps neither the answer nor the printer away.
TEST_F(DirectStatusSimTest, AFlagAnotherUserKeepsDoesNotKeepTheStatusAway)
{
    const std::optional<test_support::LocalUser> other = test_support::otherUser("nobody");
    const std::optional<test_support::LocalUser> asker = test_support::otherUser("daemon");
    if (!other || !asker) {
        GTEST_SKIP() << "making segments as other users needs root and the accounts nobody and daemon";
    }
    root_.openToScheduler();
    printer_.setPrinter(printerOf(PrinterKind::PageLanguage, 179));
    useModel(179, 1);
    cmdaccess_test::LiveHolder holder(makeKey(179, 1), other);
    ASSERT_TRUE(holder.holding());
    EXPECT_EQ(test_support::runInChild(asker, [&] { return ask() == 0 && status_.statusCode == 3000; }),
              test_support::ChildEnd::Passed);
    EXPECT_GT(printer_.connections(), 0u);
}

TEST_F(DirectStatusSimTest, WrongFirstConfigurationReplyIsAskedAgain)
{
    printer_.setPrinter(printerOf(PrinterKind::HostBased01, 170));
    printer_.change([](test_support::PrinterModel& model) { model.wrongReplies = 1; });
    useModel(170, 1);
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(status_.restOfToner, 42);
    EXPECT_EQ(status_.statusCode, 1000);
    EXPECT_EQ(printer_.model().packets[0x10], 2u);
}

TEST_F(DirectStatusSimTest, SilentPrinterGivesMinusOneAfterTheModuleTypesLimit)
{
    printer_.setSilent(true);
    for (const auto& [type, readSeconds] :
         {std::pair{kModuleTypeOther, 10u}, std::pair{kModuleTypeCommandFilter, 5u}}) {
        useModel(170, 1);
        const uint64_t before = clock_.nowMillis();
        EXPECT_EQ(ask(type), 0);
        EXPECT_EQ(status_.statusCode, -1) << type;
        // The 2 s a host-based printer is given to settle, then the
        // configuration reply's read step.
        const uint64_t spent = clock_.nowMillis() - before - 2000;
        EXPECT_GT(spent, readSeconds * 1000u) << type;
        EXPECT_LE(spent, (readSeconds + 1) * 1000u) << type;
    }
    const auto packet = cmdaccess::packetOf(kREQCONFIGINFO01);
    const std::string request(packet.begin(), packet.end());
    EXPECT_EQ(printer_.received(), request + request);
}

// A printer that takes the connection and closes it at once ends the road
// at its first read or poll. The handler spends no simulated time, so a road
// that kept polling a closed connection would never see its limit pass.
TEST_F(DirectStatusSimTest, PrinterThatClosesTheConnectionEndsTheRoadAtOnce)
{
    struct Sample {
        const char* name;
        int32_t model;
        int16_t ioType;
        uint64_t settleMillis;
    };
    printer_.setDropping(true);
    for (const Sample& sample :
         {Sample{"page language over USB", 179, 1, 0}, Sample{"page language on the network", 178, 4, 0},
          Sample{"generation 00", 160, 1, 2000}, Sample{"generation 01", 170, 1, 2000},
          Sample{"generation 02 over USB", 167, 1, 2000}, Sample{"generation 02 on the network", 167, 4, 2000}}) {
        SCOPED_TRACE(sample.name);
        useModel(sample.model, sample.ioType);
        const uint64_t before = clock_.nowMillis();
        IOHandler handler(address_.get(), nullptr, nullptr);
        DeviceWaitHandler counting(handler, clock_, 0);
        EXPECT_EQ(getStatusFromPrinterSub(&counting, &env_, &status_, kModuleTypeCommandFilter), 0);
        EXPECT_EQ(status_.statusCode, -1);
        EXPECT_LE(counting.tries, 2);
        EXPECT_LT(clock_.nowMillis() - before, sample.settleMillis + 1000);
    }
}

TEST_F(DirectStatusSimTest, FlagHeldByAnotherProcessGivesBusy)
{
    useModel(179, 1);
    const key_t key = makeKey(179, 1);
    std::optional<cmdaccess_test::LiveHolder> holder(std::in_place, key);
    ASSERT_TRUE(holder->holding());

    EXPECT_EQ(ask(), -10);
    EXPECT_EQ(printer_.connections(), 0u);
    holder.reset();
    ASSERT_EQ(shm_free(::shmget(key, 0, 0)), 0);
    // Its line reported as the connection opens, the read takes it at once.
    printer_.reportStatus(printerOf(PrinterKind::PageLanguage, 179));
    EXPECT_EQ(ask(), 0) << "free again once released";
    EXPECT_EQ(status_.statusCode, 3000);
}

TEST_F(DirectStatusSimTest, RequestOnTheRecordsCachedAddress)
{
    // A generation-02 model on an I/O type without a road of its own: the
    // device is opened and nothing is asked.
    useModel(167, 5);
    status_.statusCode = 77;
    status_.addressSize = address_->length;
    std::memcpy(status_.printerAddress, address_->bytes, address_->length);
    EXPECT_EQ(getStatusFromPrinter(&env_, &status_), 0);
    EXPECT_TRUE(printer_.waitForConnections(1));
    EXPECT_EQ(status_.statusCode, 77);
}

}  // namespace

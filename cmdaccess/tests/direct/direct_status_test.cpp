// The direct status request on a scripted handler: roads by model, time
// limits by module type on the simulated clock, and the busy flag.

#include "cmdaccess/direct_status.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/busy_flag.h"
#include "cmdaccess/request_packets.h"
#include "common/os_version.h"
#include "direct_status_roads.h"
#include "direct_test_support.h"
#include "results.h"
#include "scripted_printer.h"
#include "test_support/temp_root.h"

namespace {

namespace fs = std::filesystem;
using cmdaccess_test::replyOf;
using cmdaccess_test::ScriptedPrinter;

// First reading of the simulated clock. elapsed() subtracts it, so a test that asks several times
// measures from a reading of its own instead.
constexpr uint64_t kStart = 1'000'000;
constexpr int32_t kPageLanguage = 179;  // with the ultra-sleep feature
constexpr int32_t kGeneration00 = 160;
constexpr int32_t kGeneration01 = 170;
constexpr int32_t kGeneration02 = 167;
constexpr int32_t kGeneration03 = 169;
constexpr int32_t kS04 = 384;
// The last four hex digits carry the status code: 0x0BB8 is 3000, the value the tests expect after
// this line has been read.
const std::string kLine = "@ZRK STATUS CODE=912A0BB8\r\n";

// Gives a request as a string that can key the scripted replies and be compared with what was
// written. The explicit length keeps zero bytes inside the request.
template <size_t N>
std::string packet(const unsigned char (&entry)[N])
{
    const auto bytes = cmdaccess::packetOf(entry);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A test prepares the record with useModel(), scripts printer_ with lines, replies or hooks, and
// calls ask(). It then checks four traces: the fields of status_, the calls and bytes logged by
// printer_, the busy flag under keyOf(), and the status file seen by stored(). Time passes on
// clock_ alone, so the limits can be measured exactly without real waiting.
class DirectStatusTest : public ::testing::Test {
protected:
    DirectStatusTest()
    {
        // The old OS keeps status files, so that the stored record shows.
        root_.setOSVersion("10.5.8");
        // The version is cached for the process; without the reset a value read before this root
        // was set up would stay in force.
        kernova::resetOSVersionCache();
    }
    // Runs while root_ still exists, and leaves the cache empty so that this test's old version
    // does not reach the next one.
    ~DirectStatusTest() override { kernova::resetOSVersionCache(); }

    // Starts a fresh record for a model. The status code 77 and the open mark 1 are values to
    // recognise: 77 still there means that no status was written, and a mark of 0 means that the
    // request cleared it. A failed ASSERT leaves only this function, and the calling test goes on.
    void useModel(int32_t model, int16_t ioType)
    {
        env_ = {};
        env_.mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, &env_), 0) << model;
        status_ = {};
        status_.printerID = static_cast<int16_t>(model);
        status_.pIOXType = ioType;
        status_.statusCode = 77;
        status_.isVPWOpen = 1;
        std::strcpy(status_.statusFileName, "Office");
        // More than the model's own type is watched, because a type such as 13 takes the flag of
        // type 3.
        for (int type = 1; type <= 5; ++type) {
            sweeper_.watch(makeKey(model, type));
        }
    }

    int32_t ask(_ModuleType type = kModuleTypeOther)
    {
        return getStatusFromPrinterSub(&printer_, &env_, &status_, type);
    }

    // Takes the model from the record, so useModel() has to come first.
    key_t keyOf(int32_t ioType) const { return makeKey(status_.printerID, ioType); }
    uint64_t elapsed() { return clock_.nowMillis() - kStart; }
    // Looks for the status file named after the record's full I/O type, padded to four digits:
    // type 13 gives "Office_0013_VP4ZRK", although its busy flag is that of type 3.
    bool stored(int16_t ioType) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "Office_%04d_VP4ZRK", ioType);
        return fs::exists(root_.path("/tmp/VORNALaser") / name);
    }
    // The call has to match a log entry as a whole, arguments included.
    bool holds(const std::string& call) const
    {
        return std::find(printer_.calls.begin(), printer_.calls.end(), call) != printer_.calls.end();
    }

    // The order of the members matters: the guard and the printer refer to clock_, so it is built
    // before them and destroyed after them, and root_ outlives the rest.
    test_support::TempRoot root_;
    platform::core::SimulatedClock clock_{kStart};
    platform::core::ScopedClock clockGuard_{clock_};
    cmdaccess_test::SegmentSweeper sweeper_;
    ScriptedPrinter printer_{clock_};
    _TabrixEnvironment env_{};
    _ZRKStatus status_{};
};

TEST_F(DirectStatusTest, PageLanguageLineAlreadyThereIsTakenWithoutARequest)
{
    useModel(kPageLanguage, 1);
    printer_.statusLines = {kLine};
    // The flag is held while the printer is asked.
    bool heldDuringExchange = false;
    // shm_check() gives -1 when there is no segment under the key, so a result of 0 or more during
    // the exchange means that the flag is up.
    printer_.atExchange = [&] { heldDuringExchange = shm_check(keyOf(1)) >= 0; };

    EXPECT_EQ(ask(), 0);
    EXPECT_TRUE(heldDuringExchange);
    EXPECT_EQ(shm_check(keyOf(1)), -1) << "removed at the end";
    EXPECT_TRUE(printer_.written.empty());
    EXPECT_EQ(status_.statusCode, 3000);
    // The raw line is kept whole, line end included.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(status_.orgData)), kLine);
    EXPECT_EQ(status_.isVPWOpen, 0);
    EXPECT_FALSE(printer_.isOpen);
    EXPECT_TRUE(stored(1));
    EXPECT_EQ(printer_.calls.front(), "ioctl 108 10") << "ultra sleep, before opening";
    EXPECT_EQ(elapsed(), 0u) << "a page-language model is asked at once";
}

TEST_F(DirectStatusTest, PageLanguageOnUSBAsksWhenNoLineWaits)
{
    useModel(kPageLanguage, 2);
    printer_.statusLines = {};
    printer_.atExchange = [&] {
        // The line turns up only once the 20 bytes of the request are written and the third poll
        // is reached. A status of 3000 therefore shows that the road asked first and then went on
        // polling.
        if (printer_.written.size() == 20 && printer_.statusLines.empty() && printer_.polls == 3) {
            printer_.statusLines.push_back(kLine);
        }
    };
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(printer_.written, packet(kZRKSTATUSREQUESTCMD));
    EXPECT_EQ(printer_.flushModes, std::vector<int>{0});
    EXPECT_EQ(status_.statusCode, 3000);
}

// A network printer is never sent a request: only its status is polled,
// for the module type's limit.
TEST_F(DirectStatusTest, SilentNetworkPrinterTimesOutByModuleType)
{
    struct Case {
        _ModuleType type;
        int16_t ioType;
        uint64_t limitSeconds;
    };
    for (const Case& c :
         {Case{kModuleTypeOther, 3, 10}, Case{kModuleTypeStatusMonitor, 4, 10}, Case{kModuleTypeCommandFilter, 4, 5}}) {
        useModel(kPageLanguage, c.ioType);
        // The printer and the clock are shared by the cases, so the written bytes are cleared and
        // the time is measured from each case's own start.
        printer_.written.clear();
        const uint64_t before = clock_.nowMillis();
        EXPECT_EQ(ask(c.type), 0);
        const uint64_t spent = clock_.nowMillis() - before;
        // The limit has to be passed, not just reached, and the last wait may run over it: a 10 s
        // limit ends after more than 10,000 and at most 11,000 ms.
        EXPECT_GT(spent, c.limitSeconds * 1000) << c.type;
        EXPECT_LE(spent, (c.limitSeconds + 1) * 1000) << c.type;
        EXPECT_EQ(status_.statusCode, -1);
        EXPECT_TRUE(printer_.written.empty());
        EXPECT_TRUE(stored(c.ioType));
    }
}

// A device without a back channel (a file) cannot answer: it is not polled,
// and the record says no status at once.
TEST_F(DirectStatusTest, DeviceWithoutABackChannelIsNotPolled)
{
    useModel(kPageLanguage, 3);
    printer_.channelKind = kXIOChannelOneWay;
    const uint64_t before = clock_.nowMillis();
    EXPECT_EQ(ask(), 0);
    EXPECT_LT(clock_.nowMillis() - before, uint64_t{1000});
    EXPECT_EQ(printer_.polls + printer_.reads, 0);
    EXPECT_TRUE(printer_.written.empty());
    EXPECT_EQ(status_.statusCode, -1);
    EXPECT_TRUE(stored(3));
}

// A device whose calls come back at once with nothing is asked again only
// after a pause, so a step costs a bounded number of calls over its limit.
TEST_F(DirectStatusTest, DeviceThatNeverWaitsIsPolledWithPauses)
{
    struct Case {
        const char* name;
        int32_t model;
        int16_t ioType;
        uint64_t limitSeconds;
    };
    // With no time spent in the device calls, the simulated clock moves only through the pauses of
    // the request itself. Without them the limit would never pass and the test would hang.
    printer_.waitMillis = 0;
    for (const Case& c :
         {Case{"page language on the network", kPageLanguage, 3, 10}, Case{"generation 00", kGeneration00, 1, 10},
          Case{"generation 01", kGeneration01, 1, 10}, Case{"generation 02 over USB", kGeneration02, 1, 5},
          Case{"generation 02 on the network", kGeneration02, 4, 10}}) {
        SCOPED_TRACE(c.name);
        useModel(c.model, c.ioType);
        printer_.polls = 0;
        printer_.reads = 0;
        EXPECT_EQ(ask(), 0);
        EXPECT_EQ(status_.statusCode, -1);
        const int tries = printer_.polls + printer_.reads;
        // At least 20 ms between the tries of one step.
        const int mostTries = static_cast<int>((c.limitSeconds + 1) * 1000 / 20) + 1;
        EXPECT_GT(tries, 0);
        EXPECT_LE(tries, mostTries);
    }
}

// Only a line with a marker and a readable header is a status; any other
// reply leaves the record marked as not answered.
TEST_F(DirectStatusTest, ReplyWithoutAStatusLineLeavesMinusOne)
{
    // In turn: no marker, a marker with nothing after it, letters that are not hex digits, four
    // digits where eight are needed, and eight good digits without a marker.
    const std::vector<std::string> lines = {"garbage\r\n", "@ZRK STATUS CODE=\r\n", "@ZRK STATUS CODE=91zz0BB8\r\n",
                                            "@ZRK ST:912A\r\n", "\x01\x02=912A0BB8"};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        useModel(kPageLanguage, 3);
        printer_.statusLines = {line};
        EXPECT_EQ(ask(), 0);
        EXPECT_EQ(status_.statusCode, -1);
        EXPECT_TRUE(stored(3));
    }
    // The counterpart to the lines above: the short marker with exactly eight digits is accepted,
    // which fixes the lower bound from both sides.
    useModel(kPageLanguage, 3);
    printer_.statusLines = {"@ZRK ST:912A0BB8\r\n"};
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(status_.statusCode, 3000) << "the shortest line that is a status";
}

TEST_F(DirectStatusTest, IOTypesAboveTenCountAsTheirUnits)
{
    useModel(kPageLanguage, 13);
    printer_.statusLines = {kLine};
    bool heldAsThree = false;
    // Type 13 is looked up under its last digit, 3, so both share one busy flag.
    printer_.atExchange = [&] { heldAsThree = shm_check(keyOf(3)) >= 0; };
    EXPECT_EQ(ask(), 0);
    EXPECT_TRUE(heldAsThree);
    EXPECT_TRUE(printer_.written.empty()) << "network road";
    EXPECT_TRUE(stored(13));
    EXPECT_FALSE(stored(3));
}

TEST_F(DirectStatusTest, IOTypeZeroIsRefused)
{
    useModel(kPageLanguage, 0);
    EXPECT_EQ(ask(), -50);
    // useModel() set the mark to 1, so even a refused request clears it.
    EXPECT_EQ(status_.isVPWOpen, 0);
    EXPECT_FALSE(holds("open"));
    // A missing handler or environment gives the same result as the bad I/O type.
    EXPECT_EQ(getStatusFromPrinterSub(nullptr, &env_, &status_, kModuleTypeOther), -50);
    EXPECT_EQ(getStatusFromPrinterSub(&printer_, nullptr, &status_, kModuleTypeOther), -50);
}

TEST_F(DirectStatusTest, HeldFlagGivesBusyAndLeavesTheRecord)
{
    useModel(kPageLanguage, 1);
    // The test takes the flag itself, in the place of another asker.
    ASSERT_GE(shm_alloc(keyOf(1)), 0);
    const _ZRKStatus before = status_;
    EXPECT_EQ(ask(), -10);
    // Comparing the whole record also covers the open mark: a busy answer leaves it at 1, whereas
    // a refused or failed request sets it to 0.
    EXPECT_EQ(std::memcmp(&status_, &before, sizeof before), 0);
    EXPECT_FALSE(holds("open"));
    EXPECT_FALSE(stored(1));
}

TEST_F(DirectStatusTest, FlagAppearingWhileOpeningGivesBusy)
{
    useModel(kPageLanguage, 1);
    // An open that gives 1 is tried again, which leaves a gap between two attempts in which the
    // flag can appear.
    printer_.openResults = {1};
    printer_.atOpen = [&](int attempt) {
        if (attempt == 1) {
            shm_alloc(keyOf(1));
        }
    };
    const _ZRKStatus before = status_;
    EXPECT_EQ(ask(), -10);
    // The flag is looked for again between the attempts, so the request stops after two opens
    // instead of running to its time limit.
    EXPECT_EQ(std::count(printer_.calls.begin(), printer_.calls.end(), "open"), 2);
    EXPECT_EQ(std::memcmp(&status_, &before, sizeof before), 0);
}

// Another asker creating the flag between the check and the creation makes
// the printer busy; the old record does not pass for a fresh answer.
TEST_F(DirectStatusTest, FlagTakenAtTheLastMomentGivesBusy)
{
    useModel(kPageLanguage, 1);
    // The open succeeds here, so the flag comes up after the last check and the request's own
    // attempt to create it is what fails.
    printer_.atOpen = [&](int) { shm_alloc(keyOf(1)); };
    const _ZRKStatus before = status_;
    EXPECT_EQ(ask(), -10);
    // The device is already open at this point and has to be closed on the busy way out too.
    EXPECT_EQ(printer_.calls.back(), "close");
    EXPECT_EQ(std::memcmp(&status_, &before, sizeof before), 0);
    EXPECT_FALSE(stored(1));
}

TEST_F(DirectStatusTest, DeviceThatNeverOpensIsGivenUpByModuleType)
{
    for (const auto& [type, limit] : {std::pair{kModuleTypeOther, 15u}, std::pair{kModuleTypeCommandFilter, 5u}}) {
        useModel(kPageLanguage, 1);
        printer_.openResults = {-36};
        const uint64_t before = clock_.nowMillis();
        // The caller gets the device's own error, not a general one.
        EXPECT_EQ(ask(type), -36);
        const uint64_t spent = clock_.nowMillis() - before;
        EXPECT_GT(spent, limit * 1000u) << type;
        // In steps of 1.5 s the first try past 5 s comes at 6 s and the first past 15 s at 16.5 s,
        // both inside the 2 s margin.
        EXPECT_LE(spent, limit * 1000u + 2000u) << "tried every 1.5 s";
        EXPECT_EQ(status_.statusCode, 77) << "not changed";
        EXPECT_EQ(status_.isVPWOpen, 0);
        // The record is stored even though the device never opened and its status code is still
        // the old one.
        EXPECT_TRUE(stored(1));
        EXPECT_EQ(shm_check(keyOf(1)), -1);
    }
}

TEST_F(DirectStatusTest, NewestHostBasedModelsTakeTheJobLanguage)
{
    for (const int32_t model : {kGeneration03, kS04}) {
        useModel(model, 1);
        printer_.statusLines = {kLine};
        printer_.written.clear();
        const uint64_t before = clock_.nowMillis();
        EXPECT_EQ(ask(), 0) << model;
        EXPECT_EQ(status_.statusCode, 3000) << model;
        // Generations 00 to 02 would have moved the clock by 2 s before their first request.
        EXPECT_EQ(clock_.nowMillis(), before) << "no settling pause";
    }
}

TEST_F(DirectStatusTest, Generation02OverUSBReadsPastOtherReplies)
{
    useModel(kGeneration02, 1);
    // The first reply carries the wrong code and is read past without asking again, so the request
    // appears once in the written bytes. In the second, bytes 18 and 19 form 0x0100, the memory
    // size 256.
    printer_.replies[packet(kREQCONFIG02)] = {replyOf('P', {}), replyOf('Q', {{18, 0x01}, {19, 0x00}})};
    // Bytes 18 and 19 form 0x0BB8, status code 3000; byte 101 is the toner left.
    printer_.replies[packet(kREQSTATUS02)] = {replyOf('P', {{18, 0x0B}, {19, 0xB8}, {101, 40}})};
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(printer_.written, packet(kREQCONFIG02) + packet(kREQSTATUS02));
    // Two entries for each of the two requests.
    EXPECT_EQ(printer_.flushModes, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(status_.memorySize, 256);
    EXPECT_EQ(status_.statusCode, 3000);
    EXPECT_EQ(status_.restOfToner, 40);
    EXPECT_EQ(elapsed(), 2000u) << "a host-based model settles for 2 s first";
}

TEST_F(DirectStatusTest, Generation02OverTheNetworkPollsItsLine)
{
    useModel(kGeneration02, 3);
    // This line carries both markers; the digits are taken from behind the second one.
    printer_.statusLines = {"@ZRK STATUS CODE=ST:025A0BB8\r\n"};
    EXPECT_EQ(ask(), 0);
    EXPECT_TRUE(printer_.written.empty());
    EXPECT_EQ(status_.statusCode, 3000);
    EXPECT_EQ(status_.orgData[253], 3);
}

TEST_F(DirectStatusTest, Generation02OnAnotherIOTypeAsksNothing)
{
    useModel(kGeneration02, 5);
    EXPECT_EQ(ask(), 0);
    EXPECT_TRUE(printer_.written.empty());
    EXPECT_EQ(printer_.polls + printer_.reads, 0);
    // No road ran, so the old code stays. A road that got no answer would have left -1.
    EXPECT_EQ(status_.statusCode, 77);
    EXPECT_EQ(printer_.calls.back(), "close");
    EXPECT_TRUE(stored(5));
}

TEST_F(DirectStatusTest, Generation01ConfigurationStartsAgainAfterAnotherReply)
{
    useModel(kGeneration01, 1);
    // Reply 0x11 is not the configuration reply 0x10. This generation then sends the request again
    // rather than reading on, which is why it stands twice in the written bytes below.
    printer_.replies[packet(kREQCONFIGINFO01)] = {replyOf(0x11, {}), replyOf(0x10, {{28, 8}})};
    printer_.replies[packet(kREQSETTINGINFO01)] = {replyOf(0x11, {{27, 55}})};
    std::string usb = replyOf(0x14, {});
    // The serial is 18 characters long and replaces bytes 18 to 35, so the reply keeps its length
    // and the bytes behind it their places.
    usb.replace(18, 18, "ZE-M2000-SERIAL-01");
    printer_.replies[packet(kREQUSB01)] = {usb};
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(printer_.written,
              packet(kREQCONFIGINFO01) + packet(kREQCONFIGINFO01) + packet(kREQSETTINGINFO01) + packet(kREQUSB01));
    EXPECT_EQ(status_.memorySize, 8);
    EXPECT_EQ(status_.restOfToner, 55);
    EXPECT_STREQ(status_.usbID, "ZE-M2000-SERIAL-01");
    EXPECT_EQ(status_.printerID, kGeneration01);
    EXPECT_EQ(status_.version, 33);
    EXPECT_NE(status_.statusCode, -1);
}

TEST_F(DirectStatusTest, Generation01WithoutUSBAnswerKeepsWhatCameBefore)
{
    useModel(kGeneration01, 1);
    // Two of the three requests are answered; the USB request gets nothing and runs into its
    // limit.
    printer_.replies[packet(kREQCONFIGINFO01)] = {replyOf(0x10, {})};
    printer_.replies[packet(kREQSETTINGINFO01)] = {replyOf(0x11, {{27, 55}})};
    const uint64_t before = clock_.nowMillis();
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(status_.statusCode, -1);
    // Fields are filled as the replies arrive, so the toner from the settings reply survives the
    // later failure while the status code says that the request was not completed.
    EXPECT_EQ(status_.restOfToner, 55);
    // The clock has to go past 10 s before the step gives up, which it does one wait later, at 11
    // s.
    EXPECT_EQ(clock_.nowMillis() - before, 2000u + 11000u) << "settling, then the read step's 10 s";
    EXPECT_TRUE(stored(1));
}

TEST_F(DirectStatusTest, Generation01EndlessOtherRepliesEndTheRoad)
{
    useModel(kGeneration01, 1);
    // Each wrong reply comes at once and leads to a new request, so a road without a bound of its
    // own would go through all 100.
    printer_.replies[packet(kREQCONFIGINFO01)] = std::deque<std::string>(100, replyOf(0x11, {}));
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(status_.statusCode, -1);
    // Fewer than 100 requests written means that the road stopped before the replies ran out.
    EXPECT_LT(printer_.written.size(), 100 * packet(kREQCONFIGINFO01).size());
}

TEST_F(DirectStatusTest, Generation00AsksConfigurationMaintenanceAndSettings)
{
    useModel(kGeneration00, 1);
    printer_.replies[packet(kREQCONFIGINFO00)] = {
        replyOf(5, {{15, 0x00}, {16, 0x10}, {17, 0x00}, {18, 0x00}, {20, 0xFF}})};
    // Code 6 is not the maintenance reply and is read past; code 7 follows with the toner, 60, at
    // byte 24. For the settings request below, code 6 is the expected one.
    printer_.replies[packet(kREQMAINTEINFO00)] = {replyOf(6, {}), replyOf(7, {{24, 60}})};
    printer_.replies[packet(kREQSETTINGINFO00)] = {replyOf(6, {{15, 2}, {16, 30}})};
    EXPECT_EQ(ask(kModuleTypeCommandFilter), 0);
    EXPECT_EQ(printer_.written, packet(kREQCONFIGINFO00) + packet(kREQMAINTEINFO00) + packet(kREQSETTINGINFO00));
    EXPECT_EQ(status_.sizeOfInitBuff, 0x00100000);
    EXPECT_EQ(status_.sizeOfBandHead, -1);
    EXPECT_EQ(status_.restOfToner, 60);
    EXPECT_EQ(status_.modeOfInter, 2);
    EXPECT_EQ(status_.timeOfSleep, 30);
    EXPECT_EQ(status_.statusCode, 1000);
    EXPECT_EQ(status_.printerID, kGeneration00);
}

TEST_F(DirectStatusTest, RecordAddressGivesTheRequestItsOwnHandler)
{
    useModel(kPageLanguage, 1);
    EXPECT_EQ(getStatusFromPrinter(&env_, nullptr), -1);
    // useModel() zeroed the record, so its address size is 0 and there is no device to open a
    // handler on.
    EXPECT_EQ(getStatusFromPrinter(&env_, &status_), -1) << "no cached address";
}

// A signal handler raises the asker's cancel flag during the third device
// wait of a silent printer: the request ends at its next check.
TEST_F(DirectStatusTest, CancelDuringTheRequestEndsItAtTheNextCheckAndFreesThePrinter)
{
    constexpr int kCancelAtWait = 3;
    struct Sample {
        const char* name;
        int32_t model;
        int16_t ioType;
    };
    for (const Sample& sample :
         {Sample{"status line over USB", kPageLanguage, 1}, Sample{"status line on the network", kPageLanguage, 4},
          Sample{"generation 00 exchange", kGeneration00, 1}, Sample{"generation 01 exchange", kGeneration01, 1},
          Sample{"generation 02 exchange", kGeneration02, 1}}) {
        SCOPED_TRACE(sample.name);
        useModel(sample.model, sample.ioType);
        // Each sample gets its own printer, since the hook refers to variables of this round and
        // must not be called after them.
        ScriptedPrinter printer(clock_);
        std::atomic<int32_t> cancel{0};
        int waits = 0;
        bool heldWhenCancelled = false;
        printer.atExchange = [&] {
            if (++waits == kCancelAtWait) {
                // Taken at the moment of the cancel, so that the check for -1 below shows a flag
                // that was really released and not one that was never set.
                heldWhenCancelled = shm_check(keyOf(sample.ioType)) >= 0;
                cancel.store(1, std::memory_order_relaxed);
            }
        };
        const uint64_t before = clock_.nowMillis();
        EXPECT_EQ(
            cmdaccess::statusFromPrinter(&printer, &env_, &status_, kModuleTypeOther, cmdaccess::CancelCheck(&cancel)),
            cmdaccess::kCancelled);
        EXPECT_TRUE(heldWhenCancelled);
        // No further device wait began after the flag was raised.
        EXPECT_EQ(waits, kCancelAtWait);
        EXPECT_FALSE(printer.isOpen);
        EXPECT_EQ(shm_check(keyOf(sample.ioType)), -1);
        // The host-based settling, then three device waits: far from the
        // 10 s limits.
        EXPECT_LE(clock_.nowMillis() - before, 2000u + kCancelAtWait * printer.waitMillis);
    }
}

TEST_F(DirectStatusTest, RaisedCancelAsksNothing)
{
    useModel(kPageLanguage, 1);
    const std::atomic<int32_t> cancel{1};
    EXPECT_EQ(
        cmdaccess::statusFromPrinter(&printer_, &env_, &status_, kModuleTypeOther, cmdaccess::CancelCheck(&cancel)),
        cmdaccess::kCancelled);
    // The cancel flag is checked before anything else is done: even the ultra-sleep call that
    // precedes opening is missing from the log.
    EXPECT_TRUE(printer_.calls.empty());
    EXPECT_EQ(shm_check(keyOf(1)), -1);
}

}  // namespace

// The remote panel's printer reads at the printer simulator, on the direct
// road of an emulated OS 10.5 (the queue's device named by PRINTER and
// DEVICE_URI). The version is read once a process: every test here keeps it.

#include "panel/host_commands.h"
#include "panel/pdl_commands.h"
#include "panel/printer_reads.h"
#include "panel/settings_commands.h"
#include "panel/sheet_commands.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cmdaccess/busy_flag.h"
#include "common/status_files.h"
#include "direct_test_support.h"
#include "modeltables/tabrix.h"
#include "platform/core/clock.h"
#include "test_models.h"
#include "test_support/printer_sim.h"
#include "test_support/printer_state.h"
#include "test_support/scoped_env.h"
#include "test_support/silent_printer_clock.h"
#include "test_support/temp_root.h"
#include "test_support/total_status_text.h"

namespace {

using test_support::PrinterSim;

// Runs the panel's reads, settings and resets over the direct road into a PrinterSim, then checks
// the raw bytes it received, its model, or the record and text handed back. The fixture points
// PRINTER and DEVICE_URI at the simulator and gives it a fixed state, which the host-based tests
// replace before they send. Received bytes pile up over a test, so where several sends are
// compared, the test waits for the expected total and compares from an offset. Settings commands
// go out over a PrinterCommandLink, while the reads are given the queue and I/O type themselves.
constexpr char kQueue[] = "Office";
constexpr int16_t kTCPIP = 4;
// Status reporting is switched on before the default-value questions and off after them. Each
// switch is a whole job text with its own opening line.
const std::string kOn("\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n");
const std::string kOff("\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n");
// Left without a line end, because the item names follow: kAsk + " WA DC\r\n" is one complete
// question.
const std::string kAsk("\x1b\x01@ZRK \r\n@ZRK GD");

// The member order matters. The clock exists before the guard that installs it, and the printer
// before device_, which holds the printer's URI. Destruction runs the other way, so DEVICE_URI is
// put back while the simulator still exists.
class PrinterReads : public ::testing::Test {
protected:
    PrinterReads()
    {
        root_.setOSVersion("10.5.8");
        clock_.answering();
        test_support::PrinterState state;
        state.status.printerID = 388;
        state.status.statusCode = 3000;
        state.status.restOfToner = 42;
        // These values come back in the replies: a question for ST and TE is answered "ST=30
        // TE=STOP" until a test sends other settings.
        state.defaults = {{"WA", "ON"}, {"DC", "OFF"}, {"ST", "30"}, {"TE", "STOP"}, {"CM", "15"}};
        test_support::TotalStatusA total;
        total.model = 0x30;
        total.pages = 1234;
        state.totalStatus = total;
        printer_.reportStatus(state);
        // Filled here and not in the member list, and kept optional, so that a test can drop the
        // simulator's URI and set its own.
        device_.emplace("DEVICE_URI", printer_.deviceUri());
        // The records here name no printer: their busy flag is model 0's.
        sweeper_.watch(makeKey(0, kTCPIP));
        // I/O type 1 is the one the USB total-status test puts in its record.
        sweeper_.watch(makeKey(0, 1));
    }
    test_support::TempRoot root_;
    test_support::SilentPrinterClock clock_;
    platform::core::ScopedClock clockGuard_{clock_};
    PrinterSim printer_;
    const test_support::ScopedEnv queueEnv_{"PRINTER", kQueue};
    std::optional<test_support::ScopedEnv> device_;
    cmdaccess_test::SegmentSweeper sweeper_;
    _TabrixEnvironment env_{};
    _TabrixEnvironmentNext next_{};
};

// makeCommandStr builds the question for one group of items. It appends the opening and the line
// end even when the group has no item, so the returned flag, not the text, tells whether there is
// something to ask.
TEST_F(PrinterReads, QuestionsNameTheItemsTheModelHasInTheTablesOrder)
{
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
    env.mDotCorrectionSupport = 1;
    env.mIFCardBufferSupport = 1;
    next.mRCPA4WideSupport = 1;
    // This 2 is why group 1 comes out empty. With 1, as in the "all three" case of the next test,
    // the group asks for CM.
    env.mIFTimeoutSupport = 2;  // only 1 counts
    next.mRCPDisplayLanguageListCount = 3;
    // Unlike the time-out flag, this one also counts at 2: TE is in the expected items of group 2.
    env.mTonerOutErrorSupport = 2;
    env.mPaperSourcePriorityCount = 1;
    struct Case {
        int group;
        bool any;
        std::string items;
    };
    for (const Case& c : {Case{0, true, " WA DC AF"}, Case{1, false, ""}, Case{2, true, " DG MM TE"}}) {
        SCOPED_TRACE(c.group);
        // Starting with text in the string shows that the question is appended and does not
        // replace what the caller had.
        std::string question = "kept";
        EXPECT_EQ(panel::makeCommandStr(question, c.group, &env, &next), c.any);
        EXPECT_EQ(question, "kept" + kAsk + c.items + "\r\n");
    }
    std::string none;
    // WA depends on the next record. Without that record group 0 may still make a question from
    // the environment's own items, but WA must not be in it.
    EXPECT_FALSE(panel::makeCommandStr(none, 0, &env, nullptr) && none.find("WA") != std::string::npos);
}

// Each group with an item gets a question and a reply line of its own, in group order. With no
// item at all, reporting is still switched on and off again and the result is 0.
TEST_F(PrinterReads, DefaultValuesAskOnlyGroupsWithItemsBetweenReportingOffAndOn)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    struct Case {
        const char* name;
        void (*setUp)(_TabrixEnvironment&, _TabrixEnvironmentNext&);
        std::string sent;
        std::string replies;
    };
    const Case cases[] = {
        {"groups 0 and 2",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext& n) {
             n.mRCPA4WideSupport = 1;
             e.mDotCorrectionSupport = 1;
             e.mStandBySupport = 1;
             e.mTonerOutErrorSupport = 1;
         },
         kOn + kAsk + " WA DC\r\n" + kAsk + " ST TE\r\n" + kOff,
         "@ZRK DEFAULTVALUE WA=ON DC=OFF\r\n@ZRK DEFAULTVALUE ST=30 TE=STOP\r\n"},
        {"all three",
         [](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
             e.mDotCorrectionSupport = 1;
             e.mIFTimeoutSupport = 1;
             e.mStandBySupport = 1;
         },
         kOn + kAsk + " DC\r\n" + kAsk + " CM\r\n" + kAsk + " ST\r\n" + kOff,
         "@ZRK DEFAULTVALUE DC=OFF\r\n@ZRK DEFAULTVALUE CM=15\r\n@ZRK DEFAULTVALUE ST=30\r\n"},
        {"no item", [](_TabrixEnvironment&, _TabrixEnvironmentNext&) {}, kOn + kOff, ""},
    };
    // Counts the bytes of the cases already done, since the simulator's record is not cleared
    // between them. Each case is compared from this offset on.
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env{};
        _TabrixEnvironmentNext next{};
        c.setUp(env, next);
        // Old text in front shows that rcpGETDEFAULT adds the replies to the caller's string. A
        // caller that reuses a string has to clear it first.
        std::string replies = "old ";
        ASSERT_EQ(panel::rcpGETDEFAULT(kQueue, kTCPIP, &env, &next, replies, _ZRKStatus{}), 0);
        const std::string sent = c.sent;
        ASSERT_TRUE(printer_.waitForBytes(before + sent.size()));
        EXPECT_EQ(printer_.received().substr(before), sent);
        EXPECT_EQ(replies, "old " + c.replies);
        before += sent.size();
    }
}

TEST_F(PrinterReads, DefaultValuesSwitchReportingBackOnAfterAFailedRead)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    printer_.setSilent(true);
    clock_.silent();
    // Gives group 0 an item, so that a missing question below comes from the failed opening read
    // and not from an empty group.
    env_.mDotCorrectionSupport = 1;
    std::string replies;
    EXPECT_EQ(panel::rcpGETDEFAULT(kQueue, kTCPIP, &env_, &next_, replies, _ZRKStatus{}), RCP_DEFAULTS_OPENING_READ);
    // STATUS=0 has to arrive although the read failed, otherwise the printer would be left
    // reporting. It needs a second connection, because the first channel is cancelled.
    ASSERT_TRUE(printer_.waitForBytes(kOn.size() + kOff.size()));
    EXPECT_EQ(printer_.received(), kOn + kOff);
    EXPECT_EQ(printer_.connections(), 2u) << "the failed read cancelled the first channel";
    EXPECT_EQ(replies, "");
}

TEST_F(PrinterReads, DefaultValuesWithoutAChannel)
{
    // The simulator's URI is withdrawn before another takes its place, so the read finds no
    // printer to open a channel to.
    device_.reset();
    clock_.silent();
    const test_support::ScopedEnv nowhere("DEVICE_URI", "nowhere:/");
    std::string replies;
    EXPECT_EQ(panel::rcpGETDEFAULT(kQueue, kTCPIP, &env_, &next_, replies, _ZRKStatus{}), RCP_DEFAULTS_NO_CHANNEL);
}

TEST_F(PrinterReads, StatusFileKeptByAMonitorIsTakenWithoutAsking)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    struct Case {
        uint8_t isPMRunning;
        int32_t result;
    };
    // Both values make the read take the stored record. They differ in the result: 2 gives OK,
    // while 1 reports the printer in use.
    for (const Case c : {Case{2, RCP_STATUS_OK}, Case{1, RCP_STATUS_PRINTER_IN_USE}}) {
        SCOPED_TRACE(int{c.isPMRunning});
        _ZRKStatus kept{};
        kept.isPMRunning = c.isPMRunning;
        kept.restOfToner = 7;
        ASSERT_EQ(addZRKStatusDF(&kept, kQueue, kTCPIP), 0);
        _ZRKStatus status{};
        // 99 must be overwritten by the file's 7 in both cases. The record is filled in even when
        // the result is RCP_STATUS_PRINTER_IN_USE.
        status.restOfToner = 99;
        EXPECT_EQ(rcpGetPrinterStatus(&env_, &status, kQueue, kTCPIP), c.result);
        EXPECT_EQ(status.restOfToner, 7);
    }
    // No connection at all proves that the values came from the file.
    EXPECT_EQ(printer_.connections(), 0u);
}

TEST_F(PrinterReads, SilentPrinterGivesNoAnswerAndNoFile)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    printer_.change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    printer_.setSilent(true);
    clock_.silent();
    _ZRKStatus status{};
    EXPECT_EQ(rcpGetPrinterStatus(&env_, &status, kQueue, kTCPIP), RCP_STATUS_NO_ANSWER);
    _ZRKStatus file{};
    // A nonzero result means there is no record to read. If a failed ask stored its empty record,
    // the next reader would take zeros for the printer's state.
    EXPECT_NE(readZRKStatusFromDF(&file, kQueue, kTCPIP), 0);
}

TEST_F(PrinterReads, PrinterAnswerIsStored)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    env_.mMajorVersion = 1;
    // Fills the environment for model 388, the same printerID the fixture's simulated status
    // carries.
    ASSERT_EQ(PPGetDependEnvironment(388, &env_), 0);
    _ZRKStatus status{};
    EXPECT_EQ(rcpGetPrinterStatus(&env_, &status, kQueue, kTCPIP), RCP_STATUS_OK) << printer_.describe();
    EXPECT_EQ(status.restOfToner, 42);
    // The record started zeroed, so the I/O type was written by the read itself, from the argument
    // it was given.
    EXPECT_EQ(status.pIOXType, kTCPIP);
    _ZRKStatus file{};
    // The answer goes to two places, the caller's record and the queue's status file, and both
    // must hold the same values.
    ASSERT_EQ(readZRKStatusFromDF(&file, kQueue, kTCPIP), 0);
    EXPECT_EQ(file.restOfToner, 42);
    EXPECT_EQ(file.statusCode, 3000);
}

TEST_F(PrinterReads, TotalStatusOverUSBAsksTheInquiry)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    printer_.change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    _ZRKStatus status{};
    status.pIOXType = 1;
    status.printerID = 179;
    env_.mPrinterID = 179;
    char address[RCP_ADDRESS_BYTES] = "untouched";
    char text[RCP_TOTAL_STATUS_BYTES];
    // With the buffer full of 'x', a zero in its last byte can only have been written by the read.
    // The text is therefore terminated even if the answer fills the buffer.
    std::memset(text, 'x', sizeof text);
    const panel::TotalStatusTarget target{kQueue, "", &status, &env_, &next_};
    ASSERT_EQ(panel::readTotalStatus(target, address, text), 0);
    EXPECT_EQ(printer_.model().inquiries, std::vector<std::string>{"TOTALSTATUS"});
    const std::string expected = test_support::totalStatusText(*printer_.model().state->totalStatus);
    // Looks for the first 40 characters of the expected text anywhere in the answer, so bytes in
    // front of it do not matter.
    EXPECT_NE(std::string(text).find(expected.substr(0, 40)), std::string::npos) << text;
    EXPECT_EQ(text[RCP_TOTAL_STATUS_BYTES - 1], '\0');
    // The address buffer is not written for I/O type 1, so a caller must not expect an address in
    // it after a successful read.
    EXPECT_STREQ(address, "untouched");
}

TEST_F(PrinterReads, NetworkNamesOfOtherIOTypesLeaveTheBufferAlone)
{
    char out[RCP_ADDRESS_BYTES] = "kept";
    // Zero does not mean that a name was written. For I/O type 1 the buffer keeps its old content,
    // so the caller has to give it a valid string beforehand.
    EXPECT_EQ(rcpMakeStringFromQueueName(kQueue, "entity", 1, out), 0);
    EXPECT_STREQ(out, "kept");
}

TEST_F(PrinterReads, PrinterSheetsArriveAsTheirKindsLine)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    printer_.change([](test_support::PrinterModel& model) { model.announceStatus = false; });
    struct Case {
        int16_t kind;
        std::string line;
    };
    // Kinds 1 and 2 share one line, and kind 5 has none.
    const Case cases[] = {
        {1, "\x1b\x01@ZRK PRINT STATUSSHEET\r\n"},
        {2, "\x1b\x01@ZRK PRINT STATUSSHEET\r\n"},
        {3, "\x1b\x01@ZRK PRINT SUPPLYSTATUSSHEET\r\n"},
        {4, "\x1b\x01@ZRK PRINT COVERAGESHEET\r\n"},
        {5, ""},
    };
    size_t before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        _ZRKStatus status{};
        // The result is 0 for kind 5 too, although nothing is sent. It does not tell the caller
        // whether a sheet was asked for.
        EXPECT_EQ(panel::rcpPrintStatusSheet2(&status, kQueue, c.kind), 0);
        ASSERT_TRUE(printer_.waitForBytes(before + c.line.size()));
        EXPECT_EQ(printer_.received().substr(before), c.line);
        before += c.line.size();
    }
}

TEST_F(PrinterReads, SettingsSentToThePrinterAnswerItsDefaultQuestionsAfterwards)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    _TabrixEnvironment env{};
    env.mStandBySupport = env.mTonerOutErrorSupport = 1;
    panel_test::setList(env.mStandByList, env.mStandByCount, {2, 3, 4, 8});
    panel::RCP_Plist settings;
    // Sleep mode 2 becomes 900 here, where a standby list is set. The page command further down
    // has no list and turns the same 2 into 300.
    settings.rcp_setSleepMode(2);
    settings.rcp_setTonerError(1);
    const std::string command = panel::settingsCommand(env, nullptr, settings);
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    ASSERT_EQ(link.sendCommand(std::span(reinterpret_cast<const uint8_t*>(command.data()), command.size())), 0);
    // The settings must have arrived before the defaults are asked, or the reply could still hold
    // the old values.
    ASSERT_TRUE(printer_.waitForBytes(command.size()));
    std::string replies;
    ASSERT_EQ(panel::rcpGETDEFAULT(kQueue, kTCPIP, &env, nullptr, replies, _ZRKStatus{}), 0);
    // The fixture's state began with ST=30 and TE=STOP, so this reply shows that the settings took
    // effect. The next record is null here: ST and TE come from the environment alone.
    EXPECT_EQ(replies, "@ZRK DEFAULTVALUE ST=900 TE=ON\r\n");
}

TEST_F(PrinterReads, HostBasedSettingsAndClearsReachTheGeneration02Printer)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::HostBased02;
    // Replaces the state the fixture's constructor gave the simulator, so its defaults and total
    // status no longer apply in this test.
    printer_.setPrinter(state);
    _TabrixEnvironment env{};
    env.mHostbasedPrinter = env.mKLXPAGES02Support = 1;
    env.mStandBySupport = env.mTonerOutErrorSupport = 1;
    panel_test::setList(env.mStandByList, env.mStandByCount, {2, 3, 4, 8});
    panel_test::setList(env.mPaperSizeList, env.mPaperSizeCount, {6, 7, 8});
    panel::RCP_Plist settings;
    settings.rcp_setSleepMode(2);
    // Counts from one: 3 is the third entry of {6, 7, 8}, so 8, the code the page command names
    // A4. The printer receives its own number for that size, 14.
    settings.rcp_setMPTraySize(3);
    settings.rcp_setTonerError(1);
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    const std::vector<uint8_t> records = panel::hb02SettingRecords(env, settings, false);
    ASSERT_EQ(link.sendCommand(records), 0);
    const panel::HostCommand clear = panel::hostResetCommand(env, panel::kResetTonerCounter, {});
    ASSERT_EQ(panel::sendHostCommand(link, clear), 0);
    // Waits for the settings and the clear together. The model is copied once afterwards, so a
    // copy taken earlier could lack the clear.
    ASSERT_TRUE(printer_.waitForBytes(records.size() + clear.packet.size()));
    const test_support::PrinterModel model = printer_.model();
    // Standby entry 3 is 2, A4 is paper number 14, toner-out on; the clear
    // sets the toner item, then clears the counter.
    EXPECT_EQ(model.state->hostSettings, (std::map<int, int>{{0, 2}, {1, 14}, {3, 1}, {7, 0}}));
    EXPECT_EQ(model.state->resets, std::vector<std::string>{"TONERCOUNTER"});
}

TEST_F(PrinterReads, HB01PairsReachTheGeneration01Printer)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    test_support::PrinterState state;
    state.kind = test_support::PrinterKind::HostBased01;
    printer_.setPrinter(state);
    _TabrixEnvironment env{};
    // Host-based without mKLXPAGES02Support: the command is then a list of entries, where the
    // generation-02 test sends its clear as a packet.
    env.mHostbasedPrinter = 1;
    env.mStandBySupport = env.mTonerOutErrorSupport = 1;
    panel_test::setList(env.mStandByList, env.mStandByCount, {2, 3, 4, 8});
    panel::RCP_Plist settings;
    settings.rcp_setSleepMode(2);
    settings.rcp_setTonerError(1);
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    const panel::HostCommand pairs = panel::hostSettingCommand(env, settings, false);
    // One entry for each of the two settings made above; an item without support adds none.
    ASSERT_EQ(pairs.list.count(), 2);
    EXPECT_EQ(panel::sendHostCommand(link, pairs), 0);
    EXPECT_EQ(panel::sendHostCommand(link, panel::hostResetCommand(env, panel::kResetTonerCounter, {})), 0);
    EXPECT_EQ(panel::sendHostCommand(link, panel::hostResetCommand(env, panel::kResetOPCCounter, {})), 0);
    const test_support::PrinterModel model = printer_.model();
    // Standby entry 3 is 2, less one; toner-out on.
    EXPECT_EQ(model.state->hostSettings, (std::map<int, int>{{0x24, 2}, {0x2D, 1}}));
    // The resets are listed in the order sent. They leave the printer's settings alone, unlike the
    // generation-02 clear, which also writes item 7.
    EXPECT_EQ(model.state->resets, (std::vector<std::string>{"TONERCOUNTER", "OPCCOUNTER"}));
}

// The HBS texts at a generation-00 printer: what it holds after each, its
// sleep code read back with the panel's status read.
TEST_F(PrinterReads, HBSTextsReachTheGeneration00Printer)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    _TabrixEnvironment env{};
    // The second flag, mClassicHostbase, turns the same two builder calls from pairs into the HBS
    // texts.
    env.mHostbasedPrinter = env.mClassicHostbase = 1;
    env.mStandBySupport = 1;
    panel_test::setList(env.mStandByList, env.mStandByCount, {2, 3, 4, 8});
    panel::RCP_Plist settings;
    settings.rcp_setSleepMode(2);
    struct Case {
        const char* name;
        panel::HostCommand command;
        std::vector<std::string> resets;
        std::map<int, int> settings;
        int sleepCode;
    };
    // Every case starts with item 0x0D at 5. The setting changes it to 2, the counter resets leave
    // it at 5, and INIT EEPROM removes it, after which the sleep code reads 0. With true as its
    // last argument hostSettingCommand builds the initialisation instead of the sleep setting,
    // although the same settings are passed.
    const Case cases[] = {
        // Standby entry 2 is 3, less one.
        {"SET STANDBY", panel::hostSettingCommand(env, settings, false), {}, {{0x0D, 2}}, 2},
        {"RESET TNRC", panel::hostResetCommand(env, panel::kResetTonerCounter, {}), {"TONERCOUNTER"}, {{0x0D, 5}}, 5},
        {"RESET OPCC", panel::hostResetCommand(env, panel::kResetOPCCounter, {}), {"OPCCOUNTER"}, {{0x0D, 5}}, 5},
        {"INIT EEPROM", panel::hostSettingCommand(env, settings, true), {"EEPROM"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::PrinterState state;
        state.kind = test_support::PrinterKind::HostBased00;
        // The sleep code is given to the status and to the host settings alike, so both start at 5
        // and a reset that touched either would show.
        state.status.timeOfSleep = 5;
        state.hostSettings = {{0x0D, 5}};
        printer_.setPrinter(state);
        ASSERT_EQ(c.command.list.count(), 1);
        _ZRKStatus status{};
        panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
        EXPECT_EQ(panel::sendHostCommand(link, c.command), 0);
        const test_support::PrinterModel model = printer_.model();
        EXPECT_EQ(model.state->resets, c.resets);
        EXPECT_EQ(model.state->hostSettings, c.settings);
        // Sending does not fill the status record, which is still zeroed here. The sleep code has
        // to be asked from the printer.
        ASSERT_EQ(link.refreshStatus(), 0);
        EXPECT_EQ(status.timeOfSleep, c.sleepCode);
    }
}

// The newer page's command, byte for byte as the printer receives it.
TEST_F(PrinterReads, PageSettingsCommandsArriveByteForByte)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    using Env = _TabrixEnvironment;
    using Next = _TabrixEnvironmentNext;
    using Plist = panel::RCP_Plist;
    // The items column holds just what stands between "DEFAULT " and the line end. Each item
    // brings its own trailing blank, so the blanks in the strings count.
    struct Case {
        const char* name;
        std::function<void(Env&, Next&, Plist&)> set;
        std::string items;
    };
    const Case cases[] = {
        {"standby and density",
         [](Env& e, Next& n, Plist& s) {
             // Density goes out as DL when the thickness flag is set. Standby makes two items:
             // ST=EN switches it on, then ST=300 gives the time.
             e.mStandBySupport = n.mRCPThicknessSupport = 1;
             s.rcp_setSleepMode(2);
             s.rcp_setDensity(3);
         },
         "ST=EN ST=300 DL=3 "},
        {"time-out",
         [](Env& e, Next&, Plist& s) {
             // Both blanks after the number are part of the expected bytes.
             e.mIFTimeoutSupport = 1;
             s.rcp_setChTimeOut(60);
         },
         "CM=60  "},
        {"overseas standby 101",
         [](Env& e, Next&, Plist& s) {
             // Overseas, 101 and 102 switch standby on without sending a time, while 1 and 8
             // switch it off.
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(101);
         },
         "ST=EN "},
        {"overseas standby 102",
         [](Env& e, Next&, Plist& s) {
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(102);
         },
         "ST=EN "},
        {"overseas standby 1",
         [](Env& e, Next&, Plist& s) {
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(1);
         },
         "ST=DI "},
        {"overseas standby 8",
         [](Env& e, Next&, Plist& s) {
             e.mStandBySupport = e.misOverseas = 1;
             s.rcp_setSleepMode(8);
         },
         "ST=DI "},
        {"standby code without a time",
         [](Env& e, Next&, Plist& s) {
             // A code with no time is not left out: standby is switched off instead.
             e.mStandBySupport = 1;
             s.rcp_setSleepMode(-3);
         },
         "ST=DI "},
        {"page protection overseas",
         [](Env& e, Next&, Plist& s) {
             // Setting 0 means AUTO overseas but OFF elsewhere, as the next case shows.
             e.mRCPAvoidPageErrorSupport = e.misOverseas = 1;
             s.rcp_setAvoidPageError(0);
         },
         "SG=AUTO "},
        {"page protection",
         [](Env& e, Next&, Plist& s) {
             e.mRCPAvoidPageErrorSupport = 1;
             s.rcp_setAvoidPageError(0);
         },
         "SG=OFF "},
        {"paper source 18",
         [](Env&, Next& n, Plist& s) {
             n.mRCPPaperSourceSupport = 1;
             s.rcp_setPaperSource(18);
         },
         "PU=MP "},
        {"paper source 7",
         [](Env&, Next& n, Plist& s) {
             n.mRCPPaperSourceSupport = 1;
             s.rcp_setPaperSource(7);
         },
         "PU=AUTO "},
        {"MP tray A4",
         [](Env& e, Next&, Plist& s) {
             e.mMPTrayPaperSizeMenuSupport = 1;
             s.rcp_setMPTraySize(8);
         },
         "MS=A4 "},
        {"an empty size name, the next item behind it",
         [](Env& e, Next&, Plist& s) {
             // 37 lies in the nameless range 35 to 43. Its name is an empty string, not nullopt,
             // so "MS=" is still written, without even a blank, and TE=ON joins it directly.
             e.mMPTrayPaperSizeMenuSupport = e.mTonerOutErrorSupport = 1;
             s.rcp_setMPTraySize(37);
             s.rcp_setTonerError(1);
         },
         "MS=TE=ON "},
        {"the automatic MP-tray code has no name",
         [](Env& e, Next&, Plist& s) {
             // Here the whole item is dropped, "MS=" included, in contrast to the empty name of
             // 37.
             e.mMPTrayPaperSizeMenuSupport = 1;
             s.rcp_setMPTraySize(100);
         },
         ""},
        {"cassette 1 type, cassette 2 skipped, cassette 3 sent",
         [](Env& e, Next&, Plist& s) {
             // List entries 3 and 5 belong to cassettes 1 and 3. Entry 4 stays zero and cassette 2
             // gets no type, so there is no 2T item, yet cassette 3 is still reached.
             e.mRCPCassettePaperTypeCount = 3;
             e.mRCPCassettePaperTypeList[3] = 1;
             e.mRCPCassettePaperTypeList[5] = 1;
             s.rcp_setLC1Type(14);
             s.rcp_setLC3Type(26);
         },
         "1T=TH 3T=HQ "},
        {"cassette sizes and language",
         [](Env&, Next& n, Plist& s) {
             n.mRCPPaperSizeList2Count = 2;
             n.mRCPDisplayLanguageListCount = 2;
             s.rcp_setLC2Size(44);
             s.rcp_setLanguage(20);
         },
         "C2=A6 DG=CA "},
        {"a language without a name",
         [](Env&, Next& n, Plist& s) {
             // 13 falls in the gap of the language table. The item is dropped, but the command's
             // frame is still built around the empty list.
             n.mRCPDisplayLanguageListCount = 2;
             s.rcp_setLanguage(13);
         },
         ""},
        {"buffers, speed and switches",
         [](Env& e, Next& n, Plist& s) {
             // The buffer values 1, 3 and -1 become MIN, MAX and SD. WA=OFF is sent although no
             // setter gave it a value: its support flag is enough to bring the item in.
             e.mParallelBufferSupport = e.mUSBBufferSupport = e.mIFCardBufferSupport = 1;
             e.mPaperSourcePrioritySupport = 1;
             n.mRCPUSBSpeedSupport = n.mRCPAutoEjectSupport = n.mRCPA4WideSupport = 1;
             s.rcp_setParallelBufferSize(1);
             s.rcp_setUSBBufferSize(3);
             s.rcp_setAUXBufferSize(-1);
             s.rcp_setPaperSourcePriority(2);
             s.rcp_setUSBSpeed(2);
             s.rcp_setAutoEjectPage(1);
         },
         "PF=MIN UB=MAX AF=SD MM=LS US=FS AP=ON WA=OFF "},
    };
    // One send for the whole table: each send on this road waits out the
    // road's drain pause.
    std::string all;
    std::string expectedAll;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _TabrixEnvironment env{};
        _TabrixEnvironmentNext next{};
        panel::RCP_Plist settings;
        c.set(env, next, settings);
        // Passed by reference and false here, which keeps PRINTERRESET out of the expected text.
        bool reboot = false;
        const std::string command = panel::pdlSettingsCommand(env, next, settings, reboot);
        const std::string expected = "\x1b\x01@ZRK \r\n@ZRK DEFAULT " + c.items + "\r\n@ZRK \r\n";
        EXPECT_EQ(command, expected);
        all += command;
        expectedAll += expected;
    }
    const size_t before = printer_.received().size();
    _TabrixEnvironment env{};
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    ASSERT_EQ(panel::sendJobText(link, all), 0);
    ASSERT_TRUE(printer_.waitForBytes(before + expectedAll.size()));
    EXPECT_EQ(printer_.received().substr(before), expectedAll);
}

TEST_F(PrinterReads, APrinterResetRidesOnTheNextPageCommandOnly)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    _TabrixEnvironment env{};
    _TabrixEnvironmentNext next{};
    next.mRCPThicknessSupport = 1;
    panel::RCP_Plist settings;
    settings.rcp_setDensity(5);
    // The flag goes in and out: pdlSettingsCommand adds PRINTERRESET EXEC and clears it. That
    // happens when the text is built, not when it is sent, so a caller that drops the text has
    // lost the reset request.
    bool reboot = true;
    const std::string first = panel::pdlSettingsCommand(env, next, settings, reboot);
    EXPECT_FALSE(reboot);
    const std::string second = panel::pdlSettingsCommand(env, next, settings, reboot);
    EXPECT_EQ(first, "\x1b\x01@ZRK \r\n@ZRK DEFAULT DL=5 PRINTERRESET EXEC \r\n@ZRK \r\n");
    EXPECT_EQ(second, "\x1b\x01@ZRK \r\n@ZRK DEFAULT DL=5 \r\n@ZRK \r\n");
    _ZRKStatus status{};
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    const size_t before = printer_.received().size();
    ASSERT_EQ(panel::sendJobText(link, first), 0);
    ASSERT_TRUE(printer_.waitForBytes(before + first.size()));
    EXPECT_EQ(printer_.model().state->resets, std::vector<std::string>{"EXEC"});
}

// The other counter words are pinned against a recording link.
TEST_F(PrinterReads, ALargeTonerResetSendsTheOpeningLineAlone)
{
    ASSERT_TRUE(printer_.running()) << printer_.error();
    _TabrixEnvironment env{};
    // The toner list makes value 2 the large toner. With a count of 0 the same call would send
    // CLEARTONERCOUNTER.
    env.mTonerModelNumberCount = 2;
    _ZRKStatus status{};
    const size_t before = printer_.received().size();
    panel::PrinterCommandLink link(env, status, kQueue, kTCPIP);
    // The reset makes two sends, the opening line and then the command with its closing line. At
    // the printer they arrive as one run of bytes, which is what the comparison expects.
    ASSERT_EQ(panel::pdlResetStatus(link, env, panel::kResetTonerCounter, 2), 0);
    const std::string expected = "\x1b\x01@ZRK \r\n@ZRK PRINTERRESET CLEARLARGETONER\r\n@ZRK \r\n";
    ASSERT_TRUE(printer_.waitForBytes(before + expected.size()));
    EXPECT_EQ(printer_.received().substr(before), expected);
    EXPECT_EQ(printer_.model().state->resets, std::vector<std::string>{"CLEARLARGETONER"});
}

}  // namespace

// The printer's default values: asked in the job language of the printer
// simulator, and read by SNMP from net-snmp's agent over UDP and through
// the I/O framework.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cmdaccess/default_values.h"
#include "platform/cf/plist.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_sim.h"
#include "test_support/scoped_env.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using test_support::ScopedEnv;
using test_support::Snmpd;

// Both ways of reading default values are checked by the exact text they leave in the caller's
// buffer. The base fixture points the job environment at a printer simulator for the job-language
// question; the derived one adds an SNMP agent with known values and a settings file naming its
// port. Buffers are filled beforehand, since a return of 0 does not by itself mean that an answer
// was written.
const std::string kPrivate = ".1.3.6.1.4.1.32473.1.2.2.";
char kQueue[] = "defaults";

_ZRKStatus zeroStatus()
{
    _ZRKStatus status;
    std::memset(&status, 0, sizeof status);
    return status;
}

// The environment entries are optional so that they can be made in SetUp, once the simulator is
// known to run and can give its URI. Members are destroyed in reverse order, so these entries go
// before the simulator they name.
class DefaultValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.running()) << printer.error();
        // The queue's device, as a job's environment names it.
        printerEnv.emplace("PRINTER", std::string(kQueue));
        deviceEnv.emplace("DEVICE_URI", printer.deviceUri());
    }

    test_support::TempRoot root;
    test_support::PrinterSim printer;
    std::optional<ScopedEnv> printerEnv;
    std::optional<ScopedEnv> deviceEnv;
};

TEST_F(DefaultValues, JobLanguageQuestionIsAnsweredBetweenReportsOffAndOn)
{
    test_support::PrinterState state;
    state.defaults = {{"WA", "ON"}, {"SG", "OFF"}};
    printer.setPrinter(state);
    _ZRKStatus status = zeroStatus();
    char answer[DEFAULT_VALUE_ANSWER_BYTES];
    // With no zero byte in the buffer beforehand, the string comparison also shows that the call
    // wrote the terminator.
    std::memset(answer, 'x', sizeof answer);
    ASSERT_EQ(getDefaultStatus(kQueue, &status, "@ZRK GD WA SG", answer), 0);
    EXPECT_STREQ(answer, "@ZRK DEFAULTVALUE WA=ON SG=OFF\r\n");
    // The exchange is three requests, each behind the same escape line: STATUS=0, the question,
    // then STATUS=1. Comparing all received bytes catches a missing, extra or reordered request.
    const std::string expected = std::string("\x1b\x01@ZRK \r\n@ZRK RQ STATUS=0\r\n") +
                                 "\x1b\x01@ZRK \r\n@ZRK GD WA SG\r\n" + "\x1b\x01@ZRK \r\n@ZRK RQ STATUS=1\r\n";
    // The last lines get no answer: wait until the simulator has read them.
    printer.waitForBytes(expected.size());
    EXPECT_EQ(printer.received(), expected);
}

TEST_F(DefaultValues, ALongAnswerIsCutToTheBufferAndTerminated)
{
    test_support::PrinterState state;
    state.defaults = {{"WA", std::string(400, 'Z')}};
    printer.setPrinter(state);
    _ZRKStatus status = zeroStatus();
    // The eight spare bytes lie beyond the size the function may fill. The first of them must keep
    // its 'x', while the text itself takes one byte less than the limit to leave room for the
    // terminator.
    char answer[DEFAULT_VALUE_ANSWER_BYTES + 8];
    std::memset(answer, 'x', sizeof answer);
    ASSERT_EQ(getDefaultStatus(kQueue, &status, "@ZRK GD WA", answer), 0);
    EXPECT_EQ(std::strlen(answer), DEFAULT_VALUE_ANSWER_BYTES - 1u);
    EXPECT_EQ(answer[DEFAULT_VALUE_ANSWER_BYTES], 'x');
}

TEST(DefaultValuesNoDevice, WithoutDataChannelTheAnswerIsUntouched)
{
    test_support::TempRoot root;
    const ScopedEnv printerEnv("PRINTER", std::string(kQueue));
    const ScopedEnv deviceEnv("DEVICE_URI", std::string("x-unknown://nowhere"));
    _ZRKStatus status = zeroStatus();
    char answer[DEFAULT_VALUE_ANSWER_BYTES] = "untouched";
    // A device that cannot be opened still gives 0, so a caller can tell that no answer came only
    // by the unchanged buffer.
    EXPECT_EQ(getDefaultStatus(kQueue, &status, "@ZRK GD WA", answer), 0);
    EXPECT_STREQ(answer, "untouched");
}

// Runs the base setup first, then starts the agent and writes its port into the settings before a
// test asks anything. The record and both environments start zeroed, and tests change single
// fields in them to choose another path.
class MibDefaults : public DefaultValues {
protected:
    void SetUp() override
    {
        DefaultValues::SetUp();
        Snmpd::Options options;
        // The values are codes, not flags: wide A4 is on at 3, while page protect is off at 0 and
        // dot correction is off at 2. Density and the time-out are plain numbers that appear
        // unchanged in the answer.
        const std::pair<std::string, int> values[] = {
            {kPrivate + "5.1.1.4.1.1", 3},                                     // wide A4: on
            {kPrivate + "5.1.1.10.1.1", 5},                                    // density
            {kPrivate + "5.1.1.28.1.1", 2},                                    // dot correction: off
            {kPrivate + "4.2.1.4.1.1", 2},                                     // parallel buffer: min
            {kPrivate + "4.7.1.2.1.1", 1},                                     // USB buffer: max
            {kPrivate + "4.4.1.2.1.1", 7},                                     // aux buffer: standard
            {kPrivate + "3.1.1.2.1.1", 30},                                    // interface time-out
            {".1.3.6.1.2.1.43.5.1.1.6.1", 3}, {kPrivate + "5.1.1.27.1.1", 1},  // auto eject: off
            {kPrivate + "5.1.1.19.1.1", 0},                                    // page protect: off
        };
        for (const auto& [oid, value] : values) {
            options.objects.push_back({oid, "integer", std::to_string(value)});
        }
        agent = std::make_unique<Snmpd>(options);
        if (!agent->running()) {
            VORNA_SKIP_OR_FAIL(agent->error());
        }
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        env = std::make_unique<_TabrixEnvironment>();
        next = std::make_unique<_TabrixEnvironmentNext>();
        status = zeroStatus();
    }

    // Returns "untouched" when the call writes nothing, and expects 0 in that case too. The buffer
    // is new for each call, but the status and environments carry over, so changes made between
    // two calls in one test add up.
    std::string ask(const char* request)
    {
        char answer[DEFAULT_VALUE_ANSWER_BYTES] = "untouched";
        EXPECT_EQ(getMibInfoFromSNMP(kQueue, &status, env.get(), next.get(), request, answer), 0);
        return answer;
    }

    std::unique_ptr<Snmpd> agent;
    std::unique_ptr<_TabrixEnvironment> env;
    std::unique_ptr<_TabrixEnvironmentNext> next;
    _ZRKStatus status;
};

TEST_F(MibDefaults, RequestedItemsComeBackInTheFixedOrder)
{
    EXPECT_EQ(ask("@ZRK GD WA SG"), "@ZRK DEFAULTVALUE WA=ON SG=OFF");
    // SG is asked first and answered last, so the order of the request has no influence. The
    // request also shows that a line break separates items as a space does, and that the leading
    // "@ZRK" may be left out.
    EXPECT_EQ(ask("GD SG\r\nAP CM AF UB PF DC DL WA"),
              "@ZRK DEFAULTVALUE WA=ON DL=5 DC=OFF PF=MIN UB=MAX AF=STANDARD CM=30 AP=OFF SG=OFF");
}

TEST_F(MibDefaults, PaperSourceFollowsTheModelAndTheCassettes)
{
    EXPECT_EQ(ask("GD PU"), "@ZRK DEFAULTVALUE PU=3");
    // The changes build on each other: zeroed fields give 3, a second cassette value of -1 gives
    // 1, and misOverseas set on top of that gives 2.
    status.restOfCassette2 = -1;
    EXPECT_EQ(ask("GD PU"), "@ZRK DEFAULTVALUE PU=1");
    env->misOverseas = 1;
    EXPECT_EQ(ask("GD PU"), "@ZRK DEFAULTVALUE PU=2");
}

TEST_F(MibDefaults, ReadThroughTheFrameworkForModelsThatAskForIt)
{
    // This field selects the other transport. The agent and its values stay the same, so the
    // answers must match those read over UDP, again with WA before DL.
    next->mIPV6SupportModel = 1;
    EXPECT_EQ(ask("GD DL WA"), "@ZRK DEFAULTVALUE WA=ON DL=5");
}

TEST_F(MibDefaults, RequestsWithoutKnownItemsLeaveTheAnswer)
{
    // Known items without GD, GD with unknown items, and GD alone each have to leave the buffer as
    // it was, without even an empty DEFAULTVALUE line.
    EXPECT_EQ(ask("WA SG"), "untouched");
    EXPECT_EQ(ask("GD XX YY"), "untouched");
    EXPECT_EQ(ask("GD"), "untouched");
}

}  // namespace

// The total status by SNMP from net-snmp's agent, over UDP and through the
// I/O framework.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cmdaccess/total_status.h"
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

// Common start of both object names; startAgent appends 1 or 2 for the two parts of the total
// status.
const std::string kPart = ".1.3.6.1.4.1.32473.1.2.2.40.1.1.2.4.8.0.1.";
char kQueue[] = "totals";

// Runs an SNMP agent that serves the two given texts and writes its port into the settings file
// under the temporary root, so that the calls under test ask this agent. The printer simulator
// with PRINTER and DEVICE_URI serves the variants that go through the I/O framework. Tests begin
// with started and must return when it gives false.
class TotalStatus : public ::testing::Test {
protected:
    void startAgent(const std::string& first, const std::string& second)
    {
        Snmpd::Options options;
        options.objects.push_back({kPart + "1", "octet_str", "\"" + first + "\""});
        options.objects.push_back({kPart + "2", "octet_str", "\"" + second + "\""});
        agent = std::make_unique<Snmpd>(options);
        if (!agent->running()) {
            // Skipping or failing here leaves only this helper, not the test that called it, which
            // is why started looks at the outcome afterwards.
            VORNA_SKIP_OR_FAIL(agent->error());
        }
        platform::cf::Value settings;
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        ASSERT_TRUE(printer.running()) << printer.error();
        printerEnv.emplace("PRINTER", std::string(kQueue));
        deviceEnv.emplace("DEVICE_URI", printer.deviceUri());
    }
    // startAgent; false when the test was skipped or failed on the way, and
    // must end.
    bool started(const std::string& first, const std::string& second)
    {
        startAgent(first, second);
        return !IsSkipped() && !HasFatalFailure();
    }

    static std::string recordText(const std::vector<int32_t>& record)
    {
        // The first 32-bit number is the text's length in bytes, and the text itself starts right
        // behind it at byte 4.
        return std::string(reinterpret_cast<const char*>(record.data()) + 4, static_cast<size_t>(record[0]));
    }

    // Members are destroyed in reverse order, so the two environment settings go first and the
    // temporary root last.
    test_support::TempRoot root;
    test_support::PrinterSim printer;
    std::unique_ptr<Snmpd> agent;
    std::optional<ScopedEnv> printerEnv;
    std::optional<ScopedEnv> deviceEnv;
};

TEST_F(TotalStatus, BothPartsFormOneTextBehindItsLength)
{
    if (!started("abcdXYZ", "efghUV")) {
        return;
    }
    // Filled with -1 so that a length or terminator the call failed to write would show.
    std::vector<int32_t> record(sizeof(TotalStatusRecord) / 4, -1);
    ASSERT_EQ(GetTotalStatusMib2(record.data(), "127.0.0.1", 1), 0);
    // Each part loses its first four characters: "abcdXYZ" gives "XYZ", "efghUV" gives "UV",
    // together five characters. The terminator then stands at byte 4 + 5.
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(recordText(record), "XYZUV");
    EXPECT_EQ(reinterpret_cast<const char*>(record.data())[4 + 5], '\0');

    // Clears the first answer, so the second call cannot pass on what was left there.
    std::fill(record.begin(), record.end(), -1);
    ASSERT_EQ(GetTotalStatusMib2WithXIO(record.data(), kQueue, 1, 0), 0);
    EXPECT_EQ(recordText(record), "XYZUV");
}

TEST_F(TotalStatus, SinglePartComesAsItCame)
{
    if (!started("0130000000ABCDEF", "x")) {
        return;
    }
    char value[TOTAL_STATUS_VALUE_BYTES];
    // With no zero in the buffer beforehand, the string comparison holds only if the call writes
    // the terminator.
    std::memset(value, 'x', sizeof value);
    // The low byte of 0x101 is 1, so the agent is asked despite the higher bit.
    ASSERT_EQ(GetTotalStatusMib(value, "127.0.0.1", 0x101), 0);
    EXPECT_STREQ(value, "0130000000ABCDEF");
    std::memset(value, 'x', sizeof value);
    ASSERT_EQ(GetTotalStatusMibWithXIO(value, kQueue, 1, 0), 0);
    EXPECT_STREQ(value, "0130000000ABCDEF");
}

TEST_F(TotalStatus, WithoutTheAskFlagNothingIsAsked)
{
    if (!started("abcdXYZ", "efghUV")) {
        return;
    }
    char value[TOTAL_STATUS_VALUE_BYTES];
    std::memset(value, 'x', sizeof value);
    // Only the low byte counts.
    ASSERT_EQ(GetTotalStatusMib(value, "127.0.0.1", 0x100), 0);
    // Success without asking still clears the whole buffer, not only its first byte.
    EXPECT_EQ(std::string(value, sizeof value), std::string(sizeof value, '\0'));
    std::vector<int32_t> record(sizeof(TotalStatusRecord) / 4, -1);
    ASSERT_EQ(GetTotalStatusMib2(record.data(), "127.0.0.1", 0), 0);
    EXPECT_EQ(record[0], 0);
}

TEST(TotalStatusNoHost, NoSessionGivesMinusOne)
{
    char value[TOTAL_STATUS_VALUE_BYTES] = "untouched";
    // With no host the call fails and leaves the caller's buffer as it was, unlike the case
    // without the ask flag, which clears it.
    EXPECT_EQ(GetTotalStatusMib(value, nullptr, 1), -1);
    EXPECT_STREQ(value, "untouched");
    int32_t record[sizeof(TotalStatusRecord) / 4] = {};
    EXPECT_EQ(GetTotalStatusMib2(record, nullptr, 1), -1);
}

}  // namespace

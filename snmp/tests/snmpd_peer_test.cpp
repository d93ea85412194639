// The class library against a real agent: net-snmp's snmpd on a loopback
// port, serving the older private job MIB. net-snmp's own tools check the
// values that reach the agent.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/cf/plist.h"
#include "platform/core/root.h"
#include "snmp/snmp_control_mib1.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/run_command.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using test_support::Snmpd;

// Runs the SNMP control class over UDP against a live snmpd whose objects jobMib lays out. SetUp
// starts the agent, writes its port and write community into a settings plist, and only then
// constructs the Probe. The tests read job lists, counts, status text and sheet totals out of that
// table, compare the class's sets with the agent's log, and use snmpget and snmpset as an
// independent view of the same objects.
const std::string kPrivate = ".1.3.6.1.4.1.32473";
const std::string kJobTable = kPrivate + ".1.2.2.38";

std::string text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

// Three jobs (5, 7, 12) with their rows, details and counters.
Snmpd::Options jobMib()
{
    Snmpd::Options options;
    // SetUp's settings and the snmpset command both use this same community; all three must agree
    // for sets to be accepted.
    options.writeCommunity = "letmein";
    options.objects.push_back({kPrivate + ".1.2.2.1.1.1.4.1", "octet_str", "\"Ready to print\""});
    const struct {
        int number;
        int state;
        int impressions;
    } jobs[] = {{5, 3, 10}, {7, 4, 0}, {12, 5, 2}};
    for (const auto& job : jobs) {
        // The job number is the last arc of an object's OID: job 7's state is
        // kJobTable.2.1.10.1.7.
        const std::string n = std::to_string(job.number);
        options.objects.push_back({kJobTable + ".2.1.1.1." + n, "integer", n});
        options.objects.push_back({kJobTable + ".2.1.10.1." + n, "integer", std::to_string(job.state)});
        options.objects.push_back({kJobTable + ".2.1.16.1." + n, "integer", std::to_string(job.impressions)});
        // Only this column carries the extra true; it is the one the copies test sets from both
        // sides.
        options.objects.push_back({kJobTable + ".2.1.28.1." + n, "integer", "1", true});
        for (const int column : {1, 2, 3, 4, 5, 8, 12, 13, 14, 19, 22}) {
            // Each text names its own column and job, so column 14 of job 7 holds c14j7 and a
            // mixed-up column shows in the expectation.
            const std::string value = "c" + std::to_string(column) + "j" + n;
            options.objects.push_back(
                {kJobTable + ".6.1." + std::to_string(column) + ".1." + n, "octet_str", "\"" + value + "\""});
        }
    }
    // Job 5 counts sheets of kinds 3, 8 and 8.
    const std::pair<int, int> counters[] = {{3, 5}, {8, 7}, {8, 9}};
    // Row k is .1.5.k, with the kind in column 4 and the count in column 5. The other jobs get no
    // counter rows.
    for (int k = 1; k <= 3; ++k) {
        const std::string row = ".1.5." + std::to_string(k);
        options.objects.push_back({kJobTable + ".4.1.4" + row, "integer", std::to_string(counters[k - 1].first)});
        options.objects.push_back({kJobTable + ".4.1.5" + row, "integer", std::to_string(counters[k - 1].second)});
    }
    options.loggedSubtrees = {kJobTable + ".2.1.12"};
    return options;
}

class SnmpdPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        agent = std::make_unique<Snmpd>(jobMib());
        if (!agent->running()) {
            VORNA_SKIP_OR_FAIL(agent->error());
        }
        platform::cf::Value settings;
        settings.set(snmp::kKeyWriteCommunity, "letmein");
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        printer = std::make_unique<Probe>("127.0.0.1");
        ASSERT_TRUE(printer->IsOK());
    }

    // Opens up RequestCounter so that a test can start just below its wrap instead of sending tens
    // of thousands of requests.
    class Probe : public SNMPUDPControlMib1 {
    public:
        using SNMPUDPControlMib1::SNMPUDPControlMib1;
        void setRequestCounter(uint16_t value) { RequestCounter = value; }
    };

    // Members are destroyed in reverse order, so the printer goes before the agent it talks to,
    // and the root with the settings goes last.
    test_support::TempRoot root;
    std::unique_ptr<Snmpd> agent;
    std::unique_ptr<Probe> printer;
};

TEST_F(SnmpdPeerTest, ListsTheJobsWithTheirDetails)
{
    printer->SNMPEnableReserveJob(1);
    // get returns an untyped pointer, so the record size given here and the type in the later
    // casts must match.
    SNMPList list(sizeof(SNMPJobList));
    ASSERT_EQ(printer->SNMPGetJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    const auto& job = *static_cast<const SNMPJobList*>(list.get(1));
    EXPECT_EQ(job.JobNo, 7u);
    EXPECT_EQ(job.JobStatus, 4);
    EXPECT_EQ(text(job.JobID), "c1j7");
    EXPECT_EQ(text(job.JobHostName), "c3j7");
    EXPECT_EQ(text(job.JobOSName), "c19j7");
    EXPECT_EQ(text(job.JobTitle), "c14j7");
    EXPECT_EQ(text(job.JobUserID), "c22j7");
    EXPECT_EQ(static_cast<const SNMPJobList*>(list.get(0))->JobImpressions, 10u);

    uint32_t count = 0;
    EXPECT_EQ(printer->SNMPGetJobCount(&count), 0);
    EXPECT_EQ(count, 3u);

    char status[256];
    ASSERT_EQ(printer->SNMPGetStatus(status), 0);
    EXPECT_STREQ(status, "Ready to print");

    uint32_t total = 0;
    EXPECT_EQ(printer->SNMPGetTotalSheets(5, &total, nullptr), 0);
    // The two kind-8 rows give 7 + 9 = 16; the 5 sheets of kind 3 are not counted.
    EXPECT_EQ(total, 16u);
    EXPECT_EQ(printer->SNMPGetTotalSheets(7, &total, nullptr), 0);
    // Job 7 has no counter rows. The call still succeeds and replaces the earlier 16 with all
    // ones, which callers must not take for a count.
    EXPECT_EQ(total, 0xFFFFFFFFu);

    SNMPList states(sizeof(SNMPStatusJobList));
    EXPECT_EQ(printer->SNMPGetStatusJobList(&states, nullptr), 0);
    ASSERT_EQ(states.getLength(), 3);
    EXPECT_EQ(static_cast<const SNMPStatusJobList*>(states.get(2))->JobStatus, 5);
}

TEST_F(SnmpdPeerTest, CancelArrivesAsASetWithTheWriteCommunity)
{
    EXPECT_EQ(printer->SNMPJobCancel(12), 0);
    EXPECT_EQ(printer->SNMPJobControl(7, 200), 0);
    // In the first entry the earlier 12 is the column and the last 12 the job. Cancel writes 1,
    // while job control writes its argument unchanged.
    EXPECT_EQ(agent->loggedSets(),
              (std::vector<std::string>{kJobTable + ".2.1.12.1.12 integer 1", kJobTable + ".2.1.12.1.7 integer 200"}));
}

TEST_F(SnmpdPeerTest, NetSnmpReadsTheCopiesWeSetAndWeReadWhatItSets)
{
    uint32_t copies = 200;
    // A third argument of 1 sends the copies; the 0 used further down reads them back into the
    // variable.
    ASSERT_EQ(printer->SNMPJobCollationRequest(5, &copies, 1, 0), 0);
    const std::string oid = kJobTable + ".2.1.28.1.5";
    const auto get = test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", agent->peer(), oid});
    EXPECT_NE(get.out.find("INTEGER: 200"), std::string::npos) << get.out << get.err;

    // 40000 is above 32767, so a count squeezed through a signed 16-bit value would not come back
    // intact.
    const auto set =
        test_support::runCommand({"snmpset", "-v1", "-c", "letmein", "-On", agent->peer(), oid, "i", "40000"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    copies = 0;
    EXPECT_EQ(printer->SNMPJobCollationRequest(5, &copies, 0, 0), 0);
    EXPECT_EQ(copies, 40000u);
}

TEST_F(SnmpdPeerTest, RequestIdsAroundTheWrapMatchTheAgentsEcho)
{
    // 0xFF70 is 144 steps below the 16-bit wrap, so the 160 requests cross it and run 16 beyond.
    printer->setRequestCounter(0xFF70);
    char status[256];
    for (int i = 0; i < 0xA0; ++i) {
        ASSERT_EQ(printer->SNMPGetStatus(status), 0) << "request " << i;
    }
}

}  // namespace

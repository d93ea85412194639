// Both SNMP libraries against a real agent: net-snmp's snmpd on a loopback
// port serving three jobs of the job-monitoring MIB and a job control table
// that refuses its lock for a while. The test's simulated clock drives the
// pauses of the job-control exchange; the agent logs what was written.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "job_mib_snmpd.h"
#include "platform/cf/plist.h"
#include "platform/core/clock.h"
#include "snmp/netquery.h"
#include "snmp/snmp_control_mib2.h"
#include "snmp/snmp_settings.h"
#include "test_support/harness_rule.h"
#include "test_support/snmpd.h"
#include "test_support/temp_root.h"

namespace {

using namespace snmp_test;
using test_support::Snmpd;

constexpr uint32_t kHostJob = 321;
// The top bit is set, so the key reaches the agent as a negative int32_t. The expected octets 8a
// 0b 0c 0d below show that the bits survive the sign.
constexpr uint32_t kKey = 0x8A0B0C0D;
// Goes into the settings file and must come back as the octets 12 34 56 78 in the logged Sets.
constexpr uint32_t kCommandWord = 0x12345678;
// Real time a loopback agent gets to answer without the simulated clock moving.
constexpr uint64_t kAnswerGraceMillis = 5000;
// Written with a leading dot, as the agent logs it, because controlSets() cuts the prefix off by
// its length alone.
const std::string kControlEntry = ".1.3.6.1.4.1.32473.1.5.5.1.1";

std::string text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

// lockRefusals is how many times the control table turns down a Set of its lock before it accepts
// one. The write community must match the one that start() puts into the settings, or the Sets
// would be refused.
Snmpd::Options printerOptions(int lockRefusals)
{
    Snmpd::Options options;
    options.writeCommunity = "letmein";
    for (const MibObject& object :
         jobMibObjects({{.number = 5},
                        {.number = 7, .state = 4, .hostJob = kHostJob, .hold = 52},
                        {.number = 12, .state = 5, .hostJob = kHostJob, .wideFlags = true}})) {
        options.objects.push_back(agentObject(object));
    }
    // 600 characters are more than either library's status buffer holds (512 and 256), so both
    // have to cut the text.
    options.objects.push_back(
        {dotted(privateOid({1, 2, 2, 1, 1, 1, 4, 1})), "octet_str", "\"" + std::string(600, 'S') + "\""});
    // The job name "AB" as arcs 65 and 66, filled with zeros to 114 arcs, then one more arc. The
    // row thus sorts directly behind the 114-arc OID that the libraries ask from, and its value is
    // the job number.
    Oid row = privateOid({1, 5, 2, 1, 1, 3, 65, 66});
    row.resize(114, 0);
    row.push_back(1);
    options.objects.push_back({dotted(row), "integer", "7"});
    options.jobControl = Snmpd::JobControlTable{kControlEntry, lockRefusals, static_cast<int32_t>(kKey), 2, 1};
    return options;
}

struct CloseSession {
    void operator()(SNMPHandle* handle) const { VORNANetqueryClose(handle); }
};

class SnmpdJobMibTest : public ::testing::Test {
protected:
    // Starts the agent; false (the test is skipped) when snmpd cannot run here.
    bool start(int lockRefusals = 0)
    {
        // The order matters: the port is known only once the agent runs, and the settings file
        // that carries it is written before either library is opened.
        agent = std::make_unique<Snmpd>(printerOptions(lockRefusals));
        if (!agent->running()) {
            return false;
        }
        platform::cf::Value settings;
        settings.set(snmp::kKeyWriteCommunity, "letmein");
        settings.set(snmp::kKeyAgentPort, static_cast<int64_t>(agent->port()));
        settings.set(snmp::kKeyCommandWord, static_cast<int64_t>(kCommandWord));
        root.writeFile(snmp::kSettingsPath, platform::cf::writeXmlPlist(settings));
        printer = std::make_unique<SNMPUDPControlMib2>("127.0.0.1");
        session.reset(VORNANetqueryOpen("127.0.0.1"));
        return true;
    }
    void TearDown() override { VORNANetqueryEnableReserveJob(0); }

    // The Sets that reached the job control table, column and value.
    std::vector<std::string> controlSets() const
    {
        std::vector<std::string> out;
        for (const std::string& line : agent->loggedSets()) {
            // Cuts off the table's OID and the dot after it, so that "4.1.7 integer 2" remains:
            // column 4, row 1.7, then type and value.
            out.push_back(line.substr(kControlEntry.size() + 1));
        }
        return out;
    }

    // Members are destroyed from the last to the first, so both clients go before the agent, and
    // the temporary root with the settings goes last.
    test_support::TempRoot root;
    std::unique_ptr<Snmpd> agent;
    std::unique_ptr<SNMPUDPControlMib2> printer;
    std::unique_ptr<SNMPHandle, CloseSession> session;
};

TEST_F(SnmpdJobMibTest, BothLibrariesListTheSameJobs)
{
    if (!start()) {
        VORNA_SKIP_OR_FAIL(agent->error());
    }
    ASSERT_TRUE(printer->IsOK());
    ASSERT_NE(session, nullptr);
    // Each library has a reserve switch of its own. Both are turned on so that the job records can
    // be compared field by field.
    printer->SNMPEnableReserveJob(1);
    VORNANetqueryEnableReserveJob(1);
    SNMPList classJobs(sizeof(SNMPJobList));
    ASSERT_EQ(printer->SNMPGetJobList(&classJobs, nullptr), 0);
    SNMPJobRecord* functionJobs = nullptr;
    ASSERT_EQ(VORNANetqueryGetJobList(session.get(), &functionJobs, nullptr), 0);
    // The deleter gets the address of the list head, so the records are released at the end of the
    // test even when an ASSERT returns early.
    std::unique_ptr<SNMPJobRecord*, int (*)(SNMPJobRecord**)> dispose(&functionJobs, VORNANetqueryDisposeJobList);

    ASSERT_EQ(classJobs.getLength(), 3);
    const SNMPJobRecord* record = functionJobs;
    // Both lists are walked in step. The null check inside catches a function list that is too
    // short, and the check after the loop one that is too long.
    for (int i = 0; i < classJobs.getLength(); ++i, record = record->Next) {
        ASSERT_NE(record, nullptr);
        const auto& job = *static_cast<const SNMPJobList*>(classJobs.get(i));
        SCOPED_TRACE("job " + std::to_string(job.JobNo));
        EXPECT_EQ(record->JobNo, job.JobNo);
        EXPECT_EQ(record->JobStatus, job.JobStatus);
        EXPECT_EQ(record->JobStatusReasons1, job.JobStatusReasons1);
        EXPECT_EQ(record->JobImpressions, job.JobImpressions);
        EXPECT_EQ(record->JobAttr312, job.JobAttr312);
        EXPECT_EQ(record->JobAttr313, job.JobAttr313);
        EXPECT_EQ(record->JobRelationNo, job.JobRelationNo);
        // The nineteen texts they share, JobID to JobText18.
        EXPECT_EQ(std::memcmp(record->JobID, job.JobID, 19 * 256), 0);
        // Only the class library reads the maker's attribute 2.
        EXPECT_EQ(job.JobAttr2Value, 200 + job.JobNo);
    }
    EXPECT_EQ(record, nullptr);
    const auto& held = *static_cast<const SNMPJobList*>(classJobs.get(1));
    EXPECT_EQ(held.JobStatus, 4);
    EXPECT_EQ(text(held.JobHostName), "host7");
    EXPECT_EQ(text(held.JobDocumentName), "document7");
    EXPECT_EQ(text(held.JobTitle), "jobName7");
    EXPECT_EQ(text(held.JobHoldText), "52");
    EXPECT_EQ(held.JobRelationNo, kHostJob);

    // The name mode swaps name and title in the class library.
    printer->SetJobNameMibMode(1);
    // The same list is passed in again while it still holds three jobs. Index 1 must now be the
    // newly read job 7, so the call has to replace the old elements rather than add to them.
    ASSERT_EQ(printer->SNMPGetJobList(&classJobs, nullptr), 0);
    const auto& swapped = *static_cast<const SNMPJobList*>(classJobs.get(1));
    EXPECT_EQ(text(swapped.JobDocumentName), "jobName7");
    EXPECT_EQ(text(swapped.JobTitle), "title7");

    SNMPList states(sizeof(SNMPStatusJobList));
    ASSERT_EQ(printer->SNMPGetStatusJobList(&states, nullptr), 0);
    SNMPStatusJobRecord* functionStates = nullptr;
    ASSERT_EQ(VORNANetqueryGetStatusJobList(session.get(), &functionStates, nullptr), 0);
    int count = 0;
    for (const SNMPStatusJobRecord* state = functionStates; state != nullptr; state = state->Next, ++count) {
        // The element type here must match the size given to the constructor of states, because
        // get() returns an untyped pointer.
        const auto& job = *static_cast<const SNMPStatusJobList*>(states.get(count));
        EXPECT_EQ(state->JobNo, job.JobNo);
        EXPECT_EQ(state->JobStatus, job.JobStatus);
        EXPECT_EQ(state->JobStatusReasons1, job.JobStatusReasons1);
        EXPECT_EQ(state->JobImpressions, job.JobImpressions);
    }
    EXPECT_EQ(count, states.getLength());
    VORNANetqueryDisposeStatusJobList(&functionStates);

    uint32_t sheets = 0;
    int total = 0;
    EXPECT_EQ(printer->SNMPGetTotalSheets(12, &sheets, nullptr), 0);
    EXPECT_EQ(VORNANetqueryGetTotalSheets(session.get(), 12, &total), 0);
    EXPECT_EQ(sheets, 312u);
    EXPECT_EQ(total, 312);
}

TEST_F(SnmpdJobMibTest, HeldJobIsFoundByItsHostJobNumberAndJobsByName)
{
    if (!start()) {
        VORNA_SKIP_OR_FAIL(agent->error());
    }
    uint32_t job = 0;
    // Jobs 7 and 12 both carry this host job number; the answer must be job 7, the one in state 4.
    EXPECT_EQ(printer->SNMPGetRelationJobNo(kHostJob, &job, nullptr), 0);
    EXPECT_EQ(job, 7u);
    int found = 0;
    EXPECT_EQ(VORNANetqueryGetRelationJobNo(session.get(), static_cast<int>(kHostJob), &found, nullptr), 0);
    EXPECT_EQ(found, 7);

    // A GetNext of the 114-arc OID of "AB" finds its row.
    uint8_t name[] = "AB";
    job = 0;
    EXPECT_EQ(printer->SNMPGetJobNumber(name, &job), 0);
    EXPECT_EQ(job, 7u);
    found = 0;
    EXPECT_EQ(VORNANetqueryGetJobNumber(session.get(), "AB", &found), 0);
    EXPECT_EQ(found, 7);
    // "AC" sorts behind the only row, so whatever a GetNext finds next does not belong to that
    // name and must not be taken for a job number.
    EXPECT_EQ(VORNANetqueryGetJobNumber(session.get(), "AC", &found), -1);
}

TEST_F(SnmpdJobMibTest, StatusTextStaysWithinItsBuffers)
{
    if (!start()) {
        VORNA_SKIP_OR_FAIL(agent->error());
    }
    char status[512 + 16];
    // The 16 octets behind the nominal 512 are a guard area: 0x55 must still stand at index 512
    // after the call, with 511 characters and the terminator in front of it.
    std::memset(status, 0x55, sizeof status);
    ASSERT_EQ(VORNANetqueryGetZRKStatus(session.get(), status), 0);
    EXPECT_EQ(std::string(status), std::string(511, 'S'));
    EXPECT_EQ(status[512], 0x55);
    char shortStatus[256 + 16];
    std::memset(shortStatus, 0x55, sizeof shortStatus);
    ASSERT_EQ(printer->SNMPGetStatus(shortStatus), 0);
    EXPECT_EQ(std::string(shortStatus), std::string(255, 'S'));
    EXPECT_EQ(shortStatus[256], 0x55);
}

TEST_F(SnmpdJobMibTest, LockRefusedForTwoSecondsThenTheCommandGoesOut)
{
    // The clock is put in place before start(), so that the libraries are opened and used under
    // simulated time.
    platform::core::SimulatedClock clock(1'000'000'000);
    clock.setRealGraceMillis(kAnswerGraceMillis);
    platform::core::ScopedClock scoped(clock);
    if (!start(20)) {
        VORNA_SKIP_OR_FAIL(agent->error());
    }
    EXPECT_EQ(printer->SNMPJobCancel(7), 0);
    // Twenty refused attempts at the lock and the one that succeeds, 100 ms apart, which gives the
    // 2000 ms checked below.
    std::vector<std::string> expected(21, "4.1.7 integer 2");
    // Everything after the lock must come in exactly this order. The octets in column 7 are the
    // command word followed by the key; the last Set writes that column again with the command
    // word zeroed and the key kept.
    expected.insert(expected.end(), {"6.1.7 integer 2", "7.1.7 octet \"12 34 56 78 8a 0b 0c 0d\"",
                                     "8.1.7 octet \"12 34 56 78 8a 0b 0c 0d\"", "10.1.7 octet \"8a 0b 0c 0d\"",
                                     "3.1.7 integer 1", "7.1.7 octet \"00 00 00 00 8a 0b 0c 0d\""});
    EXPECT_EQ(controlSets(), expected);
    EXPECT_EQ(clock.nowMillis() - 1'000'000'000, 2000u + 2 * 100u);  // the lock, then two busy reads
}

TEST_F(SnmpdJobMibTest, LockRefusedForMoreThanFiveSecondsFails)
{
    platform::core::SimulatedClock clock(1'000'000'000);
    clock.setRealGraceMillis(kAnswerGraceMillis);
    platform::core::ScopedClock scoped(clock);
    // Far more refusals than the attempts that fit into the time limit, so the lock is never
    // granted.
    if (!start(1000)) {
        VORNA_SKIP_OR_FAIL(agent->error());
    }
    EXPECT_EQ(VORNANetqueryJobControl(session.get(), 7, 48), -1);
    // Fifty attempts at 100 ms each fill the 5000 ms. No other column appears in the log, so
    // nothing of the command is written without the lock.
    EXPECT_EQ(controlSets(), std::vector<std::string>(50, "4.1.7 integer 2"));
    EXPECT_EQ(clock.nowMillis() - 1'000'000'000, 5000u);
}

}  // namespace

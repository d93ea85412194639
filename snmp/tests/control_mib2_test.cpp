// Job operations over the job-monitoring MIB, against the fake agent on the
// simulated clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "job_mib_agent.h"
#include "platform/core/clock.h"
#include "snmp/snmp_control_mib2.h"

namespace {

using namespace snmp_test;

// Reads up to the first zero octet, so the field must hold one. A field left zeroed reads as "".
std::string text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

// The cast holds only for a list made with sizeof(SNMPJobList), and the result of get() is
// dereferenced unchecked, so the index has to be one the list holds.
const SNMPJobList& jobAt(SNMPList& list, int index)
{
    return *static_cast<const SNMPJobList*>(list.get(index));
}

class Probe : public SNMPUDPControlMib2 {
public:
    using SNMPUDPControlMib2::SNMPUDPControlMib2;
    // Shows the mode as stored, which can differ from the value passed in: setting 7 is expected
    // to leave 1 here.
    uint8_t jobNameMode() const { return JobNameMode; }
};

// Each test starts with three jobs served by the fake agent and an opened control object whose
// sockets come from that agent, so no request leaves the process. The simulated clock moves only
// when a receive finds nothing waiting, which lets tests of lost replies run without real delays.
class Mib2Test : public ::testing::Test {
protected:
    static constexpr uint64_t kStartMillis = 1'000'000'000;
    // Given to jobs 7 and 12 as host job and expected back as JobRelationNo. It differs from every
    // job number here, so a mix-up of the two would show.
    static constexpr uint32_t kHostJob = 321;

    void SetUp() override
    {
        // The numbers ascend with gaps, so the walk has to take each next number from the reply
        // instead of counting up. Job 5 keeps the defaults, while job 7 carries the values that
        // the detail checks compare.
        serve(agent, jobMibObjects({{.number = 5},
                                    {.number = 7, .state = 4, .hostJob = kHostJob, .hold = 0xFFFFFFFF},
                                    {.number = 12, .state = 5, .hostJob = kHostJob, .wideFlags = true}}));
        // Only job 7 is named here: ControlSupport expects an answer for 7 and a failure for 5.
        serveControlTable(agent, 7);
        printer = std::make_unique<Probe>("127.0.0.1", agent.factory());
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use printer
        // without checking it.
        ASSERT_TRUE(printer->IsOK());
    }

    uint64_t elapsedMillis() { return clock.nowMillis() - kStartMillis; }
    // The requests from the index on.
    std::vector<SeenRequest> requestsFrom(size_t first)
    {
        const auto all = agent.requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end()};
    }
    std::vector<std::string> controlRequests(size_t first = 0)
    {
        std::vector<std::string> out;
        for (const SeenRequest& request : requestsFrom(first)) {
            out.push_back(describeControl(request));
        }
        return out;
    }

    // The order of these members matters, as they are destroyed in reverse: the control object
    // goes first, then the agent its sockets refer to, and last the clock that a receive sleeps
    // on.
    platform::core::SimulatedClock clock{kStartMillis};
    platform::core::ScopedClock scoped{clock};
    FakeAgent agent;
    std::unique_ptr<Probe> printer;
};

TEST_F(Mib2Test, JobListReadsEveryDetail)
{
    // Turns on the extra requests per job for the stored job. Without it the hold text, user ID
    // and relation number below would stay empty or 0.
    printer->SNMPEnableReserveJob(1);
    SNMPList list(sizeof(SNMPJobList));
    ASSERT_EQ(printer->SNMPGetJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    EXPECT_EQ(jobAt(list, 0).JobNo, 5u);
    EXPECT_EQ(jobAt(list, 2).JobNo, 12u);
    const SNMPJobList& job = jobAt(list, 1);
    EXPECT_EQ(job.JobNo, 7u);
    EXPECT_EQ(job.JobStatus, 4);
    // The expected values carry the job number, so a value read from another row would not match:
    // 0x1007 is 0x1000 + 7, 70 is 10 * 7, 207 is 200 + 7 and 312007 is 312 * 1000 + 7.
    EXPECT_EQ(job.JobStatusReasons1, 0x1007u);
    EXPECT_EQ(job.JobImpressions, 70u);
    // This field, JobID and JobText8 are expected to stay blank even after a read that succeeds.
    EXPECT_EQ(job.JobSpare, 0u);
    EXPECT_EQ(job.JobAttr2Value, 207u);
    EXPECT_EQ(text(job.JobID), "");
    EXPECT_EQ(text(job.JobAttr3Text), "attr3job7");
    EXPECT_EQ(text(job.JobHostName), "host7");
    EXPECT_EQ(text(job.JobUserName), "owner7");
    EXPECT_EQ(text(job.JobAttr16Text), "attr16job7");
    EXPECT_EQ(text(job.JobOSName), "os7");
    EXPECT_EQ(text(job.JobHoldText), "-1");  // 0xFFFFFFFF taken as signed
    EXPECT_EQ(text(job.JobAttr303Text), "4");
    EXPECT_EQ(job.JobAttr312, 312007u);
    EXPECT_EQ(job.JobAttr313, 313007u);
    EXPECT_EQ(text(job.JobUserID), "userId7");
    EXPECT_EQ(job.JobRelationNo, kHostJob);
    EXPECT_EQ(text(job.JobText8), "");

    // The walk, then per job: first details, names, stored job, attribute 203.
    const auto seen = agent.requests();
    // One GetNext starts the walk. Each of the three jobs then costs four detail requests and the
    // GetNext that looks for its successor, which gives 16.
    ASSERT_EQ(seen.size(), 1 + 3 * 5u);
    EXPECT_EQ(seen[0].pdu, snmp::kGetNextRequest);
    EXPECT_EQ(seen[0].oids[0], jmOid({3, 1, 1, 2, 1}));
    // Requests 1 to 4 were job 5's details. The walk goes on from job 5's own row, so the job
    // number is the last part of the OID.
    EXPECT_EQ(seen[5].oids[0], jmOid({3, 1, 1, 2, 1, 5}));
    // Job 7's details are requests 6 to 9, right after the GetNext at 5 that found it.
    const SeenRequest& first = seen[6];
    // Two forms of OID are mixed in one request: a plain column ends in the job number, as in 3,
    // 1, 7, while an attribute ends in job, attribute and 1, as in 7, 29, 1.
    EXPECT_EQ(first.oids,
              (std::vector<Oid>{jmOid({3, 1, 1, 3, 1, 7}), jmOid({3, 1, 1, 8, 1, 7}),
                                privateOid({1, 5, 7, 1, 1, 4, 1, 7, 3, 1}), jmOid({4, 1, 1, 4, 1, 7, 29, 1}),
                                privateOid({1, 5, 7, 1, 1, 3, 1, 7, 2, 1})}));
    // Attribute 2 is asked for with an INTEGER 0, the others with NULL.
    EXPECT_EQ(first.types, (std::vector<int16_t>{5, 5, 5, 5, 2}));
    EXPECT_EQ(
        seen[8].oids,
        (std::vector<Oid>{jmOid({4, 1, 1, 4, 1, 7, 23, 1}), jmOid({4, 1, 1, 3, 1, 7, 52, 1}),
                          privateOid({1, 5, 7, 1, 1, 3, 1, 7, 303, 1}), privateOid({1, 5, 7, 1, 1, 3, 1, 7, 312, 1}),
                          privateOid({1, 5, 7, 1, 1, 3, 1, 7, 313, 1}), privateOid({1, 5, 7, 1, 1, 4, 1, 7, 15, 1})}));
    EXPECT_EQ(seen[9].oids, (std::vector<Oid>{privateOid({1, 5, 7, 1, 1, 3, 1, 7, 203, 1})}));
}

TEST_F(Mib2Test, NameModeChoosesTheNameAndTitleAttributes)
{
    // In mode 0 the job name is the title. In mode 1 it moves to the document field and the title
    // has a source of its own. The 7 shows that a value above 1 is stored as 1.
    const struct {
        uint8_t mode;
        uint8_t stored;
        const char* document;
        const char* title;
    } cases[] = {{0, 0, "document12", "jobName12"}, {7, 1, "jobName12", "title12"}};
    printer->SNMPEnableReserveJob(1);
    // Both cases use the same object, so the second also shows that a new mode takes effect on
    // requests made after an earlier list.
    for (const auto& c : cases) {
        printer->SetJobNameMibMode(c.mode);
        EXPECT_EQ(printer->jobNameMode(), c.stored);
        SNMPList list(sizeof(SNMPJobList));
        ASSERT_EQ(printer->SNMPGetJobList(&list, nullptr), 0);
        EXPECT_EQ(text(jobAt(list, 2).JobDocumentName), c.document);
        EXPECT_EQ(text(jobAt(list, 2).JobTitle), c.title);
        SNMPJobList info{};
        // The single-job call puts its requests together in another order than the list does, so
        // the choice of attributes is checked for it as well.
        ASSERT_EQ(printer->SNMPGetJobInfo(12, &info, nullptr), 0);
        EXPECT_EQ(text(info.JobDocumentName), c.document);
        EXPECT_EQ(text(info.JobTitle), c.title);
    }
}

TEST_F(Mib2Test, WithoutReserveJobTheStoredJobIsNotAskedFor)
{
    // SNMPEnableReserveJob is not called, so this also fixes the default: the stored job is off.
    SNMPList list(sizeof(SNMPJobList));
    ASSERT_EQ(printer->SNMPGetJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    // Job 7 has a hold value and a host job in the agent, so blanks here mean that nobody asked,
    // not that there was nothing to read.
    for (const uint8_t* field : {jobAt(list, 1).JobTitle, jobAt(list, 1).JobHoldText, jobAt(list, 1).JobAttr303Text,
                                 jobAt(list, 1).JobUserID}) {
        EXPECT_EQ(text(field), "");
    }
    EXPECT_EQ(jobAt(list, 1).JobRelationNo, 0u);
    // Per job only the first details, the names and the next GetNext remain: 1 + 3 * 3 = 10
    // requests, against 16 with the stored job.
    EXPECT_EQ(agent.requests().size(), 1 + 3 * 3u);
}

// The callback takes no argument, so its count has to live outside the test. A test that uses it
// resets it first.
int callbackCalls = 0;

// Returns 1, then 2, and the list below still reaches job 7, so a positive result does not stop
// the walk.
short countingCallback()
{
    return static_cast<short>(++callbackCalls);
}

TEST_F(Mib2Test, JobListFailures)
{
    SNMPList list(sizeof(SNMPJobList));
    // The walk's GetNext gets no reply: its error is the result.
    agent.script({kDrop});
    EXPECT_EQ(printer->SNMPGetJobList(&list, nullptr), EAGAIN);
    EXPECT_EQ(list.getLength(), 0);

    // Job 7's names get no reply: job 5 stays in the list.
    agent.script({kAnswer, kAnswer, kAnswer, kAnswer, kAnswer, kDrop});
    callbackCalls = 0;
    // A lost detail request gives -1, whereas the lost first GetNext above gave the round trip's
    // own error.
    EXPECT_EQ(printer->SNMPGetJobList(&list, countingCallback), -1);
    EXPECT_EQ(list.getLength(), 1);
    EXPECT_EQ(callbackCalls, 2);  // before every GetNext

    // Running past the end of the MIB ends the list.
    agent.script({kAnswer, kAnswer, kAnswer, kNoSuchName});
    EXPECT_EQ(printer->SNMPGetJobList(&list, nullptr), 0);
    // The list still held job 5 from the call before. A length of 1 and not 2 shows that each call
    // starts by emptying it.
    EXPECT_EQ(list.getLength(), 1);
}

TEST_F(Mib2Test, JobInfo)
{
    printer->SNMPEnableReserveJob(1);
    SNMPJobList other{};
    SNMPJobList info{};
    // The link belongs to the caller's list. Filling in the job must leave it alone, which is
    // checked below.
    info.Next = &other;
    ASSERT_EQ(printer->SNMPGetJobInfo(7, &info, nullptr), 0);
    EXPECT_EQ(info.JobNo, 7u);
    EXPECT_EQ(info.JobStatus, 4);
    EXPECT_EQ(info.JobStatusReasons1, 0x1007u);
    EXPECT_EQ(info.JobImpressions, 70u);
    EXPECT_EQ(info.JobAttr2Value, 207u);
    EXPECT_EQ(text(info.JobHostName), "host7");
    EXPECT_EQ(text(info.JobUserName), "owner7");
    EXPECT_EQ(text(info.JobOSName), "os7");
    EXPECT_EQ(text(info.JobUserID), "userId7");
    EXPECT_EQ(info.JobAttr313, 313007u);
    EXPECT_EQ(info.JobRelationNo, kHostJob);
    EXPECT_EQ(info.Next, &other);
    const auto seen = agent.requests();
    // The number is known, so there is no walk: only the four detail requests that the list also
    // makes per job.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].oids[0], jmOid({3, 1, 1, 2, 1, 7}));
    EXPECT_EQ(seen[1].oids[0], jmOid({4, 1, 1, 4, 1, 7, 29, 1}));
    // The stored job's request reads the user ID fourth here.
    EXPECT_EQ(seen[2].oids[3], privateOid({1, 5, 7, 1, 1, 4, 1, 7, 15, 1}));

    // A job the printer does not know: the names fail, and the later
    // attribute-203 request, which succeeds, does not hide that.
    EXPECT_EQ(printer->SNMPGetJobInfo(99, &info, nullptr), -1);
    // The fields are written although the call fails, and the relation number is then the job's
    // own. Callers have to go by the result, not by the contents.
    EXPECT_EQ(info.JobNo, 99u);
    EXPECT_EQ(info.JobRelationNo, 99u);
    // No reply at all: the round trip's error.
    agent.script({kDrop, kDrop, kDrop, kDrop});
    EXPECT_EQ(printer->SNMPGetJobInfo(7, &info, nullptr), EAGAIN);
}

TEST_F(Mib2Test, StatusJobListUsesTheThreadsTransport)
{
    // The element size has to match the type that this call fills in; it is not the one the other
    // job lists use.
    SNMPList list(sizeof(SNMPStatusJobList));
    ASSERT_EQ(printer->SNMPGetStatusJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    const auto* job = static_cast<const SNMPStatusJobList*>(list.get(2));
    EXPECT_EQ(job->JobNo, 12u);
    EXPECT_EQ(job->JobStatus, 5);
    EXPECT_EQ(job->JobStatusReasons1, 0x100Cu);
    EXPECT_EQ(job->JobImpressions, 120u);
    EXPECT_EQ(job->JobAttr2Value, 212u);
    EXPECT_EQ(job->StatusText[0], 0);
    // Sockets are numbered from 0 in the order the factory made them, so 1 is the second of the
    // two the object opens.
    for (const SeenRequest& request : agent.requests()) {
        EXPECT_EQ(request.socket, 1);
    }
    // Details that do not come end the list with the jobs before.
    agent.script({kAnswer, kAnswer, kAnswer, kDrop});
    EXPECT_EQ(printer->SNMPGetStatusJobList(&list, nullptr), 0);
    EXPECT_EQ(list.getLength(), 1);
}

// Jobs with flags: the table run through both libraries.
TEST_F(Mib2Test, TotalSheetsOfAJobWithoutFlagsAreNoCount)
{
    uint32_t total = 0;
    // The agent serves no job 99. That counts as success, with all bits set standing for "no
    // count".
    EXPECT_EQ(printer->SNMPGetTotalSheets(99, &total, nullptr), 0);
    EXPECT_EQ(total, 0xFFFFFFFF);
    // Cleared so that the check after the lost reply shows a fresh write and not the value left by
    // the call above.
    total = 0;
    agent.script({kDrop});
    EXPECT_EQ(printer->SNMPGetTotalSheets(5, &total, nullptr), -1);
    EXPECT_EQ(total, 0xFFFFFFFFu);
}

// Reading and setting copies: the table run through both libraries.
TEST_F(Mib2Test, CopiesOfAnUnreachablePrinterFail)
{
    agent.script({kDrop});
    uint32_t copies = 9;
    EXPECT_EQ(printer->SNMPJobCollationRequest(5, &copies, 0, 0), -1);
}

// Names that have rows and names that do not: the table run through both
// libraries.
TEST_F(Mib2Test, JobNumberByNameBesideALongerRow)
{
    // The row of "AB": the table, the name padded with zeros, then 1.
    Oid row = privateOid({1, 5, 2, 1, 1, 3, 65, 66});
    row.resize(114, 0);
    row.push_back(1);
    agent.setInteger(row, 7);
    // The neighbour "AC" has the same total length, 115 parts, but is filled with ones instead of
    // zeros. Its value 8 would give away a match on the wrong row.
    Oid other = privateOid({1, 5, 2, 1, 1, 3, 65, 67});
    other.resize(115, 1);
    agent.setInteger(other, 8);

    uint8_t name[] = "AB";
    uint32_t job = 0;
    EXPECT_EQ(printer->SNMPGetJobNumber(name, &job), 0);
    EXPECT_EQ(job, 7u);

    // Longer than the request can carry: refused without a request.
    std::string tooLong(102, 'x');
    // An unchanged count after both calls proves that the long name and the null name are turned
    // down before anything is sent.
    const size_t before = agent.requests().size();
    EXPECT_EQ(printer->SNMPGetJobNumber(reinterpret_cast<uint8_t*>(tooLong.data()), &job), -1);
    EXPECT_EQ(printer->SNMPGetJobNumber(nullptr, &job), -1);
    EXPECT_EQ(agent.requests().size(), before);
}

TEST_F(Mib2Test, ControlSupport)
{
    // Starts at a value that is neither result, so both the 1 on success and the 0 on failure are
    // seen to be written.
    uint32_t support = 9;
    EXPECT_EQ(printer->SNMPGetControlSupport(7, &support), 0);
    EXPECT_EQ(support, 1u);
    EXPECT_EQ(agent.requests().back().oids[0], controlOid(2, 7));
    EXPECT_EQ(printer->SNMPGetControlSupport(5, &support), -1);
    EXPECT_EQ(support, 0u);
}

TEST(Mib2Transports, OpenAndFailCleanly)
{
    platform::core::SimulatedClock clock;
    platform::core::ScopedClock scoped(clock);
    EXPECT_FALSE(SNMPUDPControlMib2("").IsOK());
    EXPECT_FALSE(SNMPUDPControlMib2(nullptr).IsOK());

    SNMPDDPControlMib2 ddp("ignored");
    EXPECT_FALSE(ddp.IsOK());
    SNMPList list(sizeof(SNMPJobList));
    // Although the transport is not OK, the call returns 0 with an empty list. A result of 0 alone
    // does not show that a printer answered.
    EXPECT_EQ(ddp.SNMPGetJobList(&list, nullptr), 0);
    EXPECT_EQ(list.getLength(), 0);

    SNMPXIOControlMib2 xio("queue", 4, 178);
    // The opposite case: this transport reports OK, yet both requests below fail with -1.
    EXPECT_TRUE(xio.IsOK());
    EXPECT_EQ(xio.SNMPJobCancel(1), -1);
    EXPECT_EQ(xio.SNMPGetJobList(&list, nullptr), -1);
}

}  // namespace

// Job operations over the older private job MIB, against the fake agent.

#include <cstring>
#include <string>

#include "control_probe.h"
#include "snmp/ber.h"

namespace {

using namespace snmp_test;

std::string text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

// The list hands its records back untyped: it has to hold SNMPJobList records, and index has to be
// below getLength, which the tests check first.
const SNMPJobList& jobAt(SNMPList& list, int index)
{
    return *static_cast<const SNMPJobList*>(list.get(index));
}

// Three jobs with different sheet counters, each a pair of kind and value: job 5 has two of kind
// 8, job 7 only one of kind 3, job 12 none. The object stored after the job tables lets a walk end
// by leaving its column; without it the last GetNext would run off the MIB, which counts as an
// error.
class Mib1Test : public ControlTest {
protected:
    void SetUp() override
    {
        addMib1Job(agent, 5, 3, 10, {{3, 5}, {8, 7}, {8, 9}});
        addMib1Job(agent, 7, 4, 0, {{3, 1}});
        addMib1Job(agent, 12, 5, 2);
        agent.setText(privateOid({1, 2, 2, 1, 1, 1, 4, 1}), "Ready to print");
        // Something after the job tables, as a real MIB has.
        agent.setInteger(privateOid({1, 3}), 1);
    }
};

TEST_F(Mib1Test, JobListWithDetails)
{
    Probe& p = open();
    ASSERT_TRUE(p.IsOK());
    p.SNMPEnableReserveJob(1);
    SNMPList list(sizeof(SNMPJobList));
    ASSERT_EQ(p.SNMPGetJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    // The fake agent's texts name their source: "c14j5" is detail column 14 of job 5. The checks
    // below therefore spell out which column fills which field, and the order of the columns is
    // not that of the fields.
    const SNMPJobList& job = jobAt(list, 0);
    EXPECT_EQ(job.JobNo, 5u);
    EXPECT_EQ(job.JobStatus, 3);
    EXPECT_EQ(job.JobImpressions, 10u);
    EXPECT_EQ(text(job.JobID), "c1j5");
    EXPECT_EQ(text(job.JobAttr3Text), "c2j5");
    EXPECT_EQ(text(job.JobHostName), "c3j5");
    EXPECT_EQ(text(job.JobUserName), "c4j5");
    EXPECT_EQ(text(job.JobDocumentName), "c5j5");
    EXPECT_EQ(text(job.JobAttr16Text), "c8j5");
    EXPECT_EQ(text(job.JobOSName), "c19j5");
    EXPECT_EQ(text(job.JobTitle), "c14j5");
    EXPECT_EQ(text(job.JobHoldText), "c12j5");
    EXPECT_EQ(text(job.JobAttr303Text), "c13j5");
    EXPECT_EQ(text(job.JobUserID), "c22j5");
    EXPECT_EQ(text(job.JobText5), "");
    EXPECT_EQ(jobAt(list, 1).JobNo, 7u);
    EXPECT_EQ(jobAt(list, 2).JobNo, 12u);
    EXPECT_EQ(jobAt(list, 2).JobStatus, 5);

    // The first details request: status, impressions, detail columns 1 and 2 of job 5.
    const SeenRequest details = agent.requests()[1];
    EXPECT_EQ(details.pdu, snmp::kGetRequest);
    ASSERT_EQ(details.oids.size(), 4u);
    EXPECT_EQ(details.oids[0], privateOid({1, 2, 2, 38, 2, 1, 10, 1, 5}));
    EXPECT_EQ(details.oids[3], privateOid({1, 2, 2, 38, 6, 1, 2, 1, 5}));
}

TEST_F(Mib1Test, WithoutReserveJobTheStoredJobFieldsStayEmpty)
{
    Probe& p = open();
    SNMPList list(sizeof(SNMPJobList));
    ASSERT_EQ(p.SNMPGetJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    // These four fields come from columns 14, 12, 13 and 22 and are filled only after
    // SNMPEnableReserveJob(1); the document name below does not depend on it.
    for (const uint8_t* field : {jobAt(list, 0).JobTitle, jobAt(list, 0).JobHoldText, jobAt(list, 0).JobAttr303Text,
                                 jobAt(list, 0).JobUserID}) {
        EXPECT_EQ(text(field), "");
    }
    EXPECT_EQ(text(jobAt(list, 0).JobDocumentName), "c5j5");
}

TEST_F(ControlTest, PrinterWithoutJobsGivesAnEmptyList)
{
    // The only object lies in another table, so the first reply is already outside the job column.
    // That is a normal end: the result is 0, and the count is set to 0 instead of keeping its 99.
    agent.setInteger(privateOid({1, 2, 2, 38, 6, 1, 1, 1, 1}), 1);  // not in column 1
    Probe& p = open();
    SNMPList list(sizeof(SNMPJobList));
    EXPECT_EQ(p.SNMPGetJobList(&list, nullptr), 0);
    EXPECT_EQ(list.getLength(), 0);
    uint32_t count = 99;
    EXPECT_EQ(p.SNMPGetJobCount(&count), 0);
    EXPECT_EQ(count, 0u);
}

int callbackCalls = 0;

// Returns a different nonzero number each time; the walk below still goes on, so the result does
// not stop it.
short countingCallback()
{
    return static_cast<short>(++callbackCalls);
}

TEST_F(ControlTest, WalkPastTheEndOfTheMibEndsTheListWithAnError)
{
    addMib1Job(agent, 5);
    addMib1Job(agent, 7);
    // Each job costs a GetNext and two detail requests; the third GetNext
    // runs past the end of the MIB.
    agent.script({kAnswer, kAnswer, kAnswer, kAnswer, kAnswer, kAnswer, kNoSuchName});
    Probe& p = open();
    SNMPList list(sizeof(SNMPJobList));
    // The callback is a plain function without a context, so its count lives in a global that has
    // to be reset here.
    callbackCalls = 0;
    // The error comes only at the third GetNext, so the two jobs read before it stay in the list.
    EXPECT_EQ(p.SNMPGetJobList(&list, countingCallback), -1);
    EXPECT_EQ(list.getLength(), 2);
    EXPECT_EQ(callbackCalls, 3);  // before every GetNext
}

TEST_F(Mib1Test, JobCountStatusTextAndCommandEntries)
{
    Probe& p = open();
    uint32_t count = 0;
    EXPECT_EQ(p.SNMPGetJobCount(&count), 0);
    EXPECT_EQ(count, 3u);

    char buffer[300];
    // The pattern shows both edges of the write: byte 255 must turn to 0 and byte 256 must keep
    // its 0x55.
    std::memset(buffer, 0x55, sizeof buffer);
    ASSERT_EQ(p.SNMPGetStatus(buffer), 0);
    EXPECT_STREQ(buffer, "Ready to print");
    EXPECT_EQ(buffer[255], 0);     // 256 bytes written
    EXPECT_EQ(buffer[256], 0x55);  // and no more

    // Command entry 30 exists on this printer, 29 does not.
    const snmp_test::Oid entry30 = privateOid({1, 1, 3, 1, 8, 1, 1, 2, 5, 7, 0, 2, 113, 0});
    agent.setInteger(entry30, 0);
    // The command goes out as a GetRequest for the entry's OID. An entry the agent does not hold
    // gives -1, and so do the numbers 37 and -1.
    EXPECT_EQ(p.SNMPDoBJCCommand(30), 0);
    EXPECT_EQ(agent.requests().back().pdu, snmp::kGetRequest);
    EXPECT_EQ(agent.requests().back().oids[0], entry30);
    EXPECT_EQ(p.SNMPDoBJCCommand(29), -1);
    EXPECT_EQ(p.SNMPDoBJCCommand(37), -1);
    EXPECT_EQ(p.SNMPDoBJCCommand(-1), -1);
}

TEST_F(Mib1Test, TotalSheetsAddsTheCountersOfKind8)
{
    Probe& p = open();
    uint32_t total = 0;
    // Job 5 gives 7 + 9 = 16; its counter of kind 3 is left out. A job without a counter of kind 8
    // gives 0xFFFFFFFF while the call still returns 0, so a caller has to look at the total as
    // well.
    EXPECT_EQ(p.SNMPGetTotalSheets(5, &total, nullptr), 0);
    EXPECT_EQ(total, 16u);
    EXPECT_EQ(p.SNMPGetTotalSheets(7, &total, nullptr), 0);
    EXPECT_EQ(total, 0xFFFFFFFFu);
    EXPECT_EQ(p.SNMPGetTotalSheets(12, &total, nullptr), 0);
    EXPECT_EQ(total, 0xFFFFFFFFu);

    // A counter that cannot be read stops the sum where it is.
    agent.script({kAnswer, kAnswer, kAnswer, kAnswer, kDrop, kDrop});
    // The 7 was added before the replies were dropped, the 9 is missing. The short sum is returned
    // with 0, like a full one.
    EXPECT_EQ(p.SNMPGetTotalSheets(5, &total, nullptr), 0);
    EXPECT_EQ(total, 7u);
}

TEST_F(Mib1Test, CancelAndControlSetTheControlColumn)
{
    Probe& p = open();
    // Cancelling writes 1 to column 12 of the job's row, whose last arc is the job number.
    // SNMPJobControl writes its second argument to the same column, so cancelling equals control
    // code 1.
    EXPECT_EQ(p.SNMPJobCancel(12), 0);
    // A copy, because the next call moves the end of the agent's request list.
    SeenRequest set = agent.requests().back();
    EXPECT_EQ(set.pdu, snmp::kSetRequest);
    EXPECT_EQ(set.community, "vorna");
    EXPECT_EQ(set.oids[0], privateOid({1, 2, 2, 38, 2, 1, 12, 1, 12}));
    EXPECT_EQ(set.integers[0], 1u);

    EXPECT_EQ(p.SNMPJobControl(7, 4), 0);
    set = agent.requests().back();
    EXPECT_EQ(set.oids[0], privateOid({1, 2, 2, 38, 2, 1, 12, 1, 7}));
    EXPECT_EQ(set.integers[0], 4u);

    // A job the printer does not know.
    EXPECT_EQ(p.SNMPJobCancel(99), -1);
}

TEST_F(Mib1Test, CopiesAreReadAndSet)
{
    Probe& p = open();
    uint32_t copies = 0;
    // The third argument picks the direction: 0 reads the number into copies, 1 writes copies to
    // the printer. The variable is set to 0 before the second read, so the 200 must come from the
    // agent.
    EXPECT_EQ(p.SNMPJobCollationRequest(5, &copies, 0, 0), 0);
    EXPECT_EQ(copies, 1u);
    copies = 200;
    EXPECT_EQ(p.SNMPJobCollationRequest(5, &copies, 1, 0), 0);
    EXPECT_EQ(agent.requests().back().integers[0], 200u);
    copies = 0;
    EXPECT_EQ(p.SNMPJobCollationRequest(5, &copies, 0, 0), 0);
    EXPECT_EQ(copies, 200u);
    EXPECT_EQ(p.SNMPJobCollationRequest(99, &copies, 0, 0), -1);
    // A failed read still changes the variable: it becomes 1, not the 200 it held.
    EXPECT_EQ(copies, 1u);
}

TEST_F(Mib1Test, JobInfo)
{
    Probe& p = open();
    SNMPJobList info{};
    SNMPJobList other{};
    // Next and JobText8 are filled beforehand to show what the call does to old contents: texts it
    // does not read are emptied, but the link to the next record is kept.
    info.Next = &other;
    std::memset(info.JobText8, 'x', sizeof info.JobText8);
    EXPECT_EQ(p.SNMPGetJobInfo(7, &info, nullptr), 0);
    EXPECT_EQ(info.JobNo, 7u);
    EXPECT_EQ(info.JobStatus, 4);
    EXPECT_EQ(text(info.JobUserName), "c4j7");
    EXPECT_EQ(text(info.JobText8), "");
    EXPECT_EQ(info.Next, &other);
    // The second request fails for a job the printer does not know.
    EXPECT_EQ(p.SNMPGetJobInfo(99, &info, nullptr), -1);
    // The job number is stored even when the call fails, so a record is no longer the old one
    // after -1.
    EXPECT_EQ(info.JobNo, 99u);
}

TEST_F(Mib1Test, StatusJobListUsesTheThreadsTransport)
{
    Probe& p = open();
    SNMPList list(sizeof(SNMPStatusJobList));
    EXPECT_EQ(p.SNMPGetStatusJobList(&list, nullptr), 0);
    ASSERT_EQ(list.getLength(), 3);
    const auto* first = static_cast<const SNMPStatusJobList*>(list.get(0));
    EXPECT_EQ(first->JobNo, 5u);
    EXPECT_EQ(first->JobStatus, 3);
    EXPECT_EQ(static_cast<const SNMPStatusJobList*>(list.get(2))->JobNo, 12u);
    // The walk starts at column 10, the status, and only GetNextRequests may appear, so no job is
    // asked for its details separately.
    for (const SeenRequest& request : agent.requests()) {
        EXPECT_EQ(request.socket, 1);
        EXPECT_EQ(request.pdu, snmp::kGetNextRequest);
    }
    EXPECT_EQ(agent.requests()[0].oids[0], privateOid({1, 2, 2, 38, 2, 1, 10, 1}));
}

TEST_F(ControlTest, AgentThatRepeatsAnOidEndsTheWalk)
{
    // Column 1 rows with more arcs than a job row: the next request (the
    // row cut to 16 arcs) would bring the same row back forever.
    agent.setInteger(privateOid({1, 2, 2, 38, 2, 1, 1, 1, 5, 9}), 5);
    Probe& p = open();
    uint32_t count = 0;
    EXPECT_EQ(p.SNMPGetJobCount(&count), 0);
    // The first reply counts as a row; the second brings the same OID, which does not sort after
    // the last one, and ends the walk without an error.
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(agent.requests().size(), 2u);
}

TEST_F(ControlTest, WalksHaveAnIterationCap)
{
    // 1100 rows are more than kWalkLimit. Reaching the limit ends a walk like the end of the
    // column, so the result is 0 and the count stops at 1024.
    for (uint32_t n = 1; n <= 1100; ++n) {
        agent.setInteger(privateOid({1, 2, 2, 38, 2, 1, 1, 1, n}), n);
    }
    Probe& p = open();
    uint32_t count = 0;
    EXPECT_EQ(p.SNMPGetJobCount(&count), 0);
    EXPECT_EQ(count, 1024u);
}

TEST_F(ControlTest, BaseClassAnswersJobOperationsWithoutData)
{
    // The base class answers each of these with 0 and leaves the list and value alone, so 0 by
    // itself does not mean that data arrived. IsOK is what tells the difference.
    SNMPControl base;
    EXPECT_FALSE(base.IsOK());
    SNMPList list(sizeof(SNMPJobList));
    uint32_t value = 42;
    SNMPJobList info{};
    EXPECT_EQ(base.SNMPGetJobList(&list, nullptr), 0);
    EXPECT_EQ(base.SNMPGetStatusJobList(&list, nullptr), 0);
    EXPECT_EQ(base.SNMPGetJobInfo(1, &info, nullptr), 0);
    EXPECT_EQ(base.SNMPGetTotalSheets(1, &value, nullptr), 0);
    EXPECT_EQ(base.SNMPJobCancel(1), 0);
    EXPECT_EQ(base.SNMPJobControl(1, 1), 0);
    EXPECT_EQ(base.SNMPJobCollationRequest(1, &value, 0, 0), 0);
    EXPECT_EQ(base.SNMPGetJobNumber(nullptr, &value), 0);
    EXPECT_EQ(base.SNMPGetRelationJobNo(1, &value, nullptr), 0);
    EXPECT_EQ(base.SNMPGetControlSupport(1, &value), 0);
    EXPECT_EQ(base.VORNAGetIPAddressFromEntity(nullptr, nullptr), 0);
    EXPECT_EQ(list.getLength(), 0);
    EXPECT_EQ(value, 42u);
}

TEST_F(ControlTest, AppleTalkAnswersWithAnEmptyList)
{
    SNMPDDPControlMib1 ddp("ignored");
    EXPECT_FALSE(ddp.IsOK());
    SNMPList list(sizeof(SNMPJobList));
    EXPECT_EQ(ddp.SNMPGetJobList(&list, nullptr), 0);
    EXPECT_EQ(list.getLength(), 0);
}

TEST_F(ControlTest, IoFrameworkWithoutThePassThroughFailsCleanly)
{
    SNMPXIOControlMib1 xio("queue", 4, 178);
    // IsOK is true although each request below fails with -1, so here it does not say that the
    // printer can be reached.
    EXPECT_TRUE(xio.IsOK());
    char status[256];
    EXPECT_EQ(xio.SNMPGetStatus(status), -1);
    EXPECT_EQ(xio.SNMPJobCancel(1), -1);
    SNMPList list(sizeof(SNMPJobList));
    EXPECT_EQ(xio.SNMPGetJobList(&list, nullptr), -1);
}

}  // namespace

namespace {

// The coder as members of the class, with the callers' raw buffers.
TEST(ControlCoder, MembersWorkOnCallersBuffers)
{
    // The coder members need no open connection, so a plain base object will do.
    SNMPControl control;
    uint8_t out[16] = {};
    uint32_t length = 0;
    control.SNMPEncodeInteger(&length, out, 200, 4);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xC8);
    uint32_t value = 0;
    control.SNMPDecodeInteger(2, out, &value);
    EXPECT_EQ(value, 200u);
    uint64_t wide = 0;
    const uint8_t octets[] = {1, 2, 3, 4, 5};
    // Five octets, most significant first, give a value above 32 bits.
    control.SNMPDecodeUnsigLongLong(5, octets, &wide);
    EXPECT_EQ(wide, 0x0102030405ull);
    control.SNMPDecodeUnsigLong(-3, octets, &value);  // a negative length reads nothing
    EXPECT_EQ(value, 0u);

    SNMPObject object{};
    object.ValueType = snmp::kTypeOctetString;
    std::memcpy(object.ValueString, "abc", 3);
    // Without an output buffer the call only reports the length, so a caller can size its buffer
    // first and then encode.
    EXPECT_EQ(control.SNMPEncodeOutData(snmp::kTypeOctetString, 3, nullptr, &length, &object), 0);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(control.SNMPEncodeOutData(snmp::kTypeOctetString, 3, out, &length, &object), 0);
    EXPECT_EQ(std::memcmp(out, "abc", 3), 0);
    // 300 is over the 256 octets of a string value. It has to be refused before anything is
    // copied, since out holds only 16.
    EXPECT_EQ(control.SNMPEncodeOutData(snmp::kTypeOctetString, 300, out, &length, &object), platform::core::kParamErr);

    uint32_t arcs[snmp::kMaxArcs] = {};
    uint16_t count = 0;
    // 2B holds the first two arcs, 1 and 3, and 95 0B is 21 * 128 + 11 = 2699, so five octets give
    // five arcs.
    const uint8_t oid[] = {0x2B, 0x06, 0x01, 0x95, 0x0B};
    EXPECT_EQ(control.SNMPDecodeObject(sizeof oid, oid, &count, arcs), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(arcs[4], 2699u);
    const uint8_t address[] = {10, 0, 0, 7};
    object.ValueType = snmp::kTypeIpAddress;
    EXPECT_EQ(control.SNMPDecodeObjectValue(&object, 4, address), 0);
    EXPECT_EQ(object.ValueIpAddr[3], 7);
    // An IpAddress value of three octets is refused instead of being filled up with zeros.
    EXPECT_EQ(control.SNMPDecodeObjectValue(&object, 3, address), snmp::kMalformed);

    uint8_t text[8] = {};
    control.SNMPDecodeString(3, reinterpret_cast<const uint8_t*>("xyz"), text);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "xyz");
    const uint16_t ip[4] = {192, 0, 2, 1};
    control.SNMPEncodeIpAddress(out, ip);
    EXPECT_EQ(out[0], 192);
    uint16_t back[4] = {};
    control.SNMPDecodeIpAddress(4, out, back);
    EXPECT_EQ(back[3], 1);
    // With 0 as the last argument the answer is false even though the first three arcs are equal.
    EXPECT_FALSE(control.CheckOID2(3, arcs, arcs, 0));
}

}  // namespace

// The function library against the fake agent on the simulated clock.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "job_mib_agent.h"
#include "netquery_session.h"
#include "platform/core/clock.h"
#include "snmp/netquery.h"

namespace {

using namespace snmp_test;

// Reads up to the first zero octet, so the field must be terminated.
std::string text(const uint8_t* field)
{
    return reinterpret_cast<const char*>(field);
}

struct CloseSession {
    void operator()(SNMPHandle* handle) const { VORNANetqueryClose(handle); }
};
using Session = std::unique_ptr<SNMPHandle, CloseSession>;

// Each test gets its own simulated clock, a fake agent serving three jobs, and a session whose
// traffic goes through the agent's factory. Timeouts therefore cost no real waiting, and the
// agent's record of requests shows exactly what the library sent.
class NetqueryTest : public ::testing::Test {
protected:
    static constexpr uint64_t kStartMillis = 1'000'000'000;
    static constexpr uint32_t kHostJob = 321;

    void SetUp() override
    {
        // Jobs 7 and 12 share one host job number while job 5 has none, so tests can tell a found
        // relation from a missing one. Job 7's hold value has all bits set to show how it is
        // printed.
        jobs = {{.number = 5},
                {.number = 7, .state = 4, .hostJob = kHostJob, .hold = 0xFFFFFFFF},
                {.number = 12, .state = 5, .hostJob = kHostJob, .wideFlags = true}};
        serve(agent, jobMibObjects(jobs));
        serveControlTable(agent, 7);
        agent.setText(privateOid({1, 2, 2, 1, 1, 1, 4, 1}), "Ready to print");
        session.reset(netquery::openSession("127.0.0.1", agent.factory()));
        ASSERT_NE(session, nullptr);
        // The switch takes no handle and so outlives the session. It is put back here and in
        // TearDown, or a test that turns it on would change the requests of the next one.
        VORNANetqueryEnableReserveJob(0);
    }
    void TearDown() override { VORNANetqueryEnableReserveJob(0); }

    uint64_t elapsedMillis() { return clock.nowMillis() - kStartMillis; }
    SNMPHandle* handle() { return session.get(); }
    // A GetRequest of the status text.
    int getStatus(netquery::SNMPPacket& reply)
    {
        SNMPInputArray input{};
        input.ObjectCount = 1;
        // Must equal the number of arcs copied below: the eight given here behind the privateOid
        // prefix make 15.
        input.Object[0].OIDLength = 15;
        const Oid oid = privateOid({1, 2, 2, 1, 1, 1, 4, 1});
        std::copy(oid.begin(), oid.end(), input.Object[0].Object);
        input.Object[0].ValueType = snmp::kTypeNull;
        return VORNANetqueryDoObject(handle(), &input, &reply, snmp::kGetRequest, nullptr);
    }

    // Declaration order matters: members are destroyed in reverse, so the session closes while the
    // agent and the clock it uses still exist.
    platform::core::SimulatedClock clock{kStartMillis};
    platform::core::ScopedClock scoped{clock};
    std::vector<JobSpec> jobs;
    FakeAgent agent;
    Session session;
};

TEST_F(NetqueryTest, OpeningSendsNothingAndIdsCountFromZero)
{
    EXPECT_TRUE(agent.requests().empty());
    auto reply = std::make_unique<netquery::SNMPPacket>();
    EXPECT_EQ(getStatus(*reply), 0);
    EXPECT_EQ(getStatus(*reply), 0);
    // The first request carries id 0 although the session was opened before it, so opening uses up
    // no id.
    EXPECT_EQ(agent.requests()[0].id, 0u);
    EXPECT_EQ(agent.requests()[1].id, 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply->Object[0].ValueString)), "Ready to print");

    EXPECT_EQ(VORNANetqueryOpen(nullptr), nullptr);
    EXPECT_EQ(VORNANetqueryOpen(""), nullptr);
    // This goes through the public entry point instead of the fake agent's factory. The test
    // starts no agent for it, and the open must succeed all the same.
    Session real(VORNANetqueryOpen("127.0.0.1"));
    EXPECT_NE(real, nullptr);
    VORNANetqueryClose(nullptr);
    EXPECT_EQ(VORNANetqueryDoObject(nullptr, nullptr, reply.get(), snmp::kGetRequest, nullptr),
              platform::core::kParamErr);
}

TEST_F(NetqueryTest, RoundTripTakesOnlyThePrintersReplyToThisRequest)
{
    auto reply = std::make_unique<netquery::SNMPPacket>();
    // Nothing for 5 s.
    agent.script({kDrop});
    EXPECT_EQ(getStatus(*reply), EAGAIN);
    // The one lost datagram uses up the whole 5 s wait, and the single receive shows that the
    // request is not tried again.
    EXPECT_EQ(elapsedMillis(), 5000u);
    EXPECT_EQ(reply->ObjectCount, 0);
    EXPECT_EQ(agent.receives(), 1);

    // A stranger, a late reply and a datagram that is no message come
    // first; the reply after them counts.
    agent.script({{Emit{Emit::Reply, Emit::OtherPort}, Emit{Emit::LateReply}, Emit{Emit::Garbage}, Emit{Emit::Reply}}});
    EXPECT_EQ(getStatus(*reply), 0);
    EXPECT_EQ(reply->ObjectCount, 1);
    // Still 5000: the valid reply was already queued behind the three others, so skipping those
    // took no simulated time.
    EXPECT_EQ(elapsedMillis(), 5000u);

    // Only a late reply: no reply to this request.
    agent.script({{Emit{Emit::LateReply}}});
    // The wait runs its full 5 s again, from 5000 to 10000, but the result differs from the plain
    // timeout above: EAGAIN means that nothing came at all, kNoValidReply that something came and
    // none of it matched.
    EXPECT_EQ(getStatus(*reply), snmp::kNoValidReply);
    EXPECT_EQ(reply->ObjectCount, 0);
    EXPECT_EQ(elapsedMillis(), 10000u);
}

TEST_F(NetqueryTest, StatusText)
{
    char status[512];
    // Filling the buffer first makes a missing terminator show up in the string comparison.
    std::memset(status, 'x', sizeof status);
    EXPECT_EQ(VORNANetqueryGetZRKStatus(handle(), status), 0);
    EXPECT_STREQ(status, "Ready to print");
    EXPECT_EQ(VORNANetqueryGetZRKStatus(handle(), nullptr), 0);
    agent.script({kNoSuchName});
    // An error reported by the agent becomes -1, while a timeout is passed through as EAGAIN, so
    // callers can tell the two apart.
    EXPECT_EQ(VORNANetqueryGetZRKStatus(handle(), status), -1);
    agent.script({kDrop});
    EXPECT_EQ(VORNANetqueryGetZRKStatus(handle(), status), EAGAIN);
}

TEST_F(NetqueryTest, JobListOfLinkedRecords)
{
    VORNANetqueryEnableReserveJob(1);
    SNMPJobRecord* list = nullptr;
    // The callback is a lambda without captures, so that it converts to a plain function pointer;
    // it can reach only a static counter. The counter is reset by hand because it keeps its value
    // when the test is repeated in one process.
    static int calls;
    calls = 0;
    ASSERT_EQ(VORNANetqueryGetJobList(handle(), &list, [] { ++calls; }), 0);
    // Three GetNexts find the three jobs and a fourth runs past the end of the column.
    EXPECT_EQ(calls, 4);  // before every GetNext
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->Next, nullptr);
    const SNMPJobRecord& job = *list->Next;
    ASSERT_NE(job.Next, nullptr);
    EXPECT_EQ(job.Next->Next, nullptr);
    EXPECT_EQ(list->JobNo, 5u);
    EXPECT_EQ(job.JobNo, 7u);
    EXPECT_EQ(job.JobStatus, 4);
    // The agent derives its values from the job number: 0x1000 + 7 here, 10 * 7 impressions and
    // 312000 + 7 below. A value taken from the wrong job would therefore be noticed.
    EXPECT_EQ(job.JobStatusReasons1, 0x1007u);
    EXPECT_EQ(job.JobImpressions, 70u);
    EXPECT_EQ(text(job.JobAttr3Text), "attr3job7");
    EXPECT_EQ(text(job.JobHostName), "host7");
    EXPECT_EQ(text(job.JobDocumentName), "document7");
    EXPECT_EQ(text(job.JobTitle), "jobName7");
    // The served value 0xFFFFFFFF is printed as a signed number.
    EXPECT_EQ(text(job.JobHoldText), "-1");
    EXPECT_EQ(text(job.JobUserID), "userId7");
    EXPECT_EQ(job.JobAttr312, 312007u);
    EXPECT_EQ(job.JobRelationNo, kHostJob);
    EXPECT_EQ(job.Next->JobRelationNo, kHostJob);
    EXPECT_EQ(list->JobRelationNo, 0u);

    // The first details carry no attribute 2; the stored job reads the user ID fourth.
    const auto seen = agent.requests();
    // Request 0 is the GetNext that finds job 5, so requests 1 and 3 both belong to that job, as
    // the 5 in their OIDs shows.
    EXPECT_EQ(seen[1].oids.size(), 4u);
    EXPECT_EQ(seen[1].oids[3], jmOid({4, 1, 1, 4, 1, 5, 29, 1}));
    EXPECT_EQ(seen[3].oids[3], privateOid({1, 5, 7, 1, 1, 4, 1, 5, 15, 1}));

    SNMPJobRecord* const kept = list;
    EXPECT_EQ(VORNANetqueryDisposeJobList(&list), 0);
    // Disposing leaves the caller's pointer as it was instead of setting it to null. Only the
    // address is compared here; the records must not be followed any more.
    EXPECT_EQ(list, kept);
    EXPECT_EQ(VORNANetqueryDisposeJobList(nullptr), 0);
}

TEST_F(NetqueryTest, FailedJobListIsFreed)
{
    SNMPJobRecord* list = nullptr;
    // Job 7's first details get no reply.
    agent.script({kAnswer, kAnswer, kAnswer, kAnswer, kDrop});
    EXPECT_EQ(VORNANetqueryGetJobList(handle(), &list, nullptr), -1);
    EXPECT_EQ(list, nullptr);
    // With the reserve switch off, the fourth request is the GetNext that would find job 7. Its
    // timeout comes back as EAGAIN, whereas the lost details above gave -1. In both cases job 5
    // had already been read, yet the caller gets no partial list.
    agent.script({kAnswer, kAnswer, kAnswer, kDrop});
    EXPECT_EQ(VORNANetqueryGetJobList(handle(), &list, nullptr), EAGAIN);
    EXPECT_EQ(list, nullptr);
}

TEST_F(NetqueryTest, StatusJobList)
{
    SNMPStatusJobRecord* list = nullptr;
    ASSERT_EQ(VORNANetqueryGetStatusJobList(handle(), &list, nullptr), 0);
    int count = 0;
    for (const SNMPStatusJobRecord* job = list; job != nullptr; job = job->Next) {
        // The list must keep the order of the table, because count serves as the index into the
        // served jobs.
        EXPECT_EQ(job->JobNo, jobs[static_cast<size_t>(count)].number);
        EXPECT_EQ(job->JobStatus, static_cast<int16_t>(jobs[static_cast<size_t>(count)].state));
        EXPECT_EQ(job->JobStatusReasons1, 0x1000 + job->JobNo);
        EXPECT_EQ(job->JobImpressions, 10 * job->JobNo);
        EXPECT_EQ(job->StatusText[0], 0);
        ++count;
    }
    EXPECT_EQ(count, 3);
    EXPECT_EQ(agent.requests()[1].oids.size(), 2u);
    VORNANetqueryDisposeStatusJobList(&list);

    // Request 1 is a detail request, so walk and details alternate and the dropped fourth request
    // is the details of job 7. Unlike in the full job list, that timeout is returned as EAGAIN.
    agent.script({kAnswer, kAnswer, kAnswer, kDrop});
    EXPECT_EQ(VORNANetqueryGetStatusJobList(handle(), &list, nullptr), EAGAIN);
    EXPECT_EQ(list, nullptr);
}

TEST_F(NetqueryTest, JobNumbersBeyond32767AreNotAskedForInDetail)
{
    // 40000 does not fit a signed 16-bit number, whose largest value is 32767. The walks can still
    // come across the row, but must then fail and hand out no list.
    serve(agent, jobMibObjects({{.number = 40000}}));
    SNMPJobRecord* list = nullptr;
    EXPECT_EQ(VORNANetqueryGetJobList(handle(), &list, nullptr), -1);
    EXPECT_EQ(list, nullptr);
    SNMPStatusJobRecord* states = nullptr;
    EXPECT_EQ(VORNANetqueryGetStatusJobList(handle(), &states, nullptr), -1);
    EXPECT_EQ(states, nullptr);
    int job = 0;
    EXPECT_EQ(VORNANetqueryGetRelationJobNo(handle(), 999, &job, nullptr), -1);
    SNMPJobRecord info{};
    EXPECT_EQ(VORNANetqueryGetJobInfo(handle(), 40000, &info, nullptr), -1);
    EXPECT_EQ(VORNANetqueryGetJobInfo(handle(), -3, &info, nullptr), -1);
    // Checks every request sent so far, GetNexts included. A walk that went on from this row would
    // have to name 40000 too, so it has to end there.
    for (const SeenRequest& request : agent.requests()) {
        for (const Oid& oid : request.oids) {
            EXPECT_EQ(std::count(oid.begin(), oid.end(), 40000u), 0) << "a request named job 40000";
        }
    }
}

TEST_F(NetqueryTest, JobInfo)
{
    VORNANetqueryEnableReserveJob(1);
    SNMPJobRecord info{};
    ASSERT_EQ(VORNANetqueryGetJobInfo(handle(), 12, &info, nullptr), 0);
    EXPECT_EQ(info.JobNo, 12u);
    EXPECT_EQ(info.JobStatus, 5);
    EXPECT_EQ(text(info.JobHostName), "host12");
    EXPECT_EQ(text(info.JobOSName), "os12");
    EXPECT_EQ(text(info.JobTitle), "jobName12");
    EXPECT_EQ(info.JobRelationNo, kHostJob);
    // The very first request is already the four-OID detail request: the job number is known, so
    // no walk comes before it.
    EXPECT_EQ(agent.requests()[0].oids.size(), 4u);
    EXPECT_EQ(VORNANetqueryGetJobInfo(handle(), 99, &info, nullptr), -1);
}

TEST_F(NetqueryTest, CountsWalkTheirTables)
{
    // Starts at -1, so a count that is never written cannot pass for a result.
    int count = -1;
    EXPECT_EQ(VORNANetqueryGetJobCount(handle(), &count), 0);
    EXPECT_EQ(count, 3);

    // Rows of the job-number table: one shorter than the 97 arcs that are
    // asked for, two of exactly 97.
    agent.setInteger(privateOid({1, 5, 2, 1, 1, 3, 65, 1}), 5);
    for (const uint32_t character : {66u, 67u}) {
        Oid row = privateOid({1, 5, 2, 1, 1, 3, character});
        // Zeros fill the row up to 96 arcs and the closing 1 makes it 97.
        row.resize(96, 0);
        row.push_back(1);
        agent.setInteger(row, character);
    }
    const size_t before = agent.requests().size();
    EXPECT_EQ(VORNANetqueryGetSubmissionID(handle(), &count), 0);
    EXPECT_EQ(count, 3);
    const auto seen = agent.requests();
    // The walk starts at the column OID filled with zeros up to 97 arcs. That sorts before all
    // three rows, since their next arc is 65 or more, so the first GetNext finds the row of 65.
    Oid first = privateOid({1, 5, 2, 1, 1, 3});
    first.resize(97, 0);
    EXPECT_EQ(seen[before].oids[0], first);
    // A found row that is shorter must be filled up again before the next request. The row ending
    // in 65, 1 gets zeros appended, which still sorts after the row itself and before 66, so no
    // row is skipped or met twice.
    for (size_t i = before; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].oids[0].size(), 97u);
    }

    agent.script({kAnswer, kDrop});
    EXPECT_EQ(VORNANetqueryGetJobCount(handle(), &count), EAGAIN);
    // The rows counted before the timeout stay in the caller's variable, so count means a full
    // total only when the call returns 0.
    EXPECT_EQ(count, 1);
}

// Reading and setting copies: the table run through both libraries.
TEST_F(NetqueryTest, CopiesAreOnlyReadThroughTheFirstCall)
{
    int copies = 0;
    // A set with 0 copies is refused before any request goes out.
    EXPECT_EQ(VORNANetqueryCollationRequest(handle(), 5, &copies, 1), -1);
    EXPECT_TRUE(agent.requests().empty());
    // Only the low 16 bits of set count.
    EXPECT_EQ(VORNANetqueryCollationRequest(handle(), 5, &copies, 0x10000), 0);
    // The low half of 0x10000 is 0, so the call is a read and replaces the 0 in copies.
    EXPECT_EQ(copies, 7);
}

// Jobs with flags: the table run through both libraries.
TEST_F(NetqueryTest, TotalSheetsOfAJobWithoutFlagsLeaveTheCountAlone)
{
    // A marker value: a failed call must not overwrite it with a total of zero.
    int total = 42;
    EXPECT_EQ(VORNANetqueryGetTotalSheets(handle(), 99, &total), -1);
    EXPECT_EQ(total, 42);
}

TEST(NetqueryHelpers, StrCopyAndTheCoder)
{
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    char* const end = SNMPManagerStrCopy(buffer, "abc");
    // The result points at the terminator, not at the start of the buffer, so the next text can be
    // appended there.
    EXPECT_EQ(end, buffer + 3);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(SNMPManagerStrCopy(buffer, nullptr), nullptr);
    EXPECT_EQ(SNMPManagerStrCopy(nullptr, "abc"), nullptr);
    EXPECT_STREQ(buffer, "abc");

    // hrDeviceDescr.1, request id 0: the 48 octets every SNMP v1 client sends.
    SNMPInputArray input{};
    input.ObjectCount = 1;
    const uint32_t arcs[] = {1, 3, 6, 1, 2, 1, 25, 3, 2, 1, 3, 1};
    input.Object[0].OIDLength = 12;
    std::copy(std::begin(arcs), std::end(arcs), input.Object[0].Object);
    input.Object[0].ValueType = snmp::kTypeNull;
    auto packet = std::make_unique<netquery::SNMPPacket>();
    SNMPSetpacketTable(packet.get(), 0, &input, snmp::kGetRequest);
    uint8_t out[snmp::kWorkBufferSize] = {};
    uint16_t length = 0;
    ASSERT_EQ(SNMPEncode(packet.get(), out, &length), 0);
    // Three octets of header (the tag and two of length) and 45 of content, the number that
    // SNMPDecode reports below.
    EXPECT_EQ(length, 48);
    EXPECT_EQ(out[0], 0x30);
    // The community text starts at octet 8: three octets of header, three for the version and two
    // for the community's own tag and length.
    EXPECT_EQ(std::memcmp(out + 8, "public", 6), 0);

    // Sets carry the write community of the settings.
    SNMPSetpacketTable(packet.get(), 7, &input, snmp::kSetRequest);
    EXPECT_STREQ(reinterpret_cast<const char*>(packet->Community), snmp::Settings{}.writeCommunity.c_str());
    EXPECT_EQ(packet->RequestID, 7u);

    auto decoded = std::make_unique<netquery::SNMPPacket>();
    uint16_t messageLength = 0;
    // Only the packet was rebuilt for the Set; out still holds the Get encoded earlier, and that
    // is what gets decoded.
    EXPECT_EQ(SNMPDecode(decoded.get(), out, &messageLength), 0);
    EXPECT_EQ(messageLength, 45);
    EXPECT_EQ(decoded->ObjectCount, 1);
    uint32_t a[snmp::kMaxArcs] = {1, 3, 6};
    uint32_t b[snmp::kMaxArcs] = {1, 3, 7};
    // The arrays differ only at index 2, 6 against 7. The same arrays give false once the length
    // is 0 or the first argument is 3, so a difference alone is not enough.
    EXPECT_TRUE(CheckOID(2, a, b, 3));
    EXPECT_FALSE(CheckOID(2, a, a, 3));
    EXPECT_FALSE(CheckOID(2, a, b, 0));
    EXPECT_FALSE(CheckOID(3, a, b, 3));

    // A buffer that holds no message is read no further than its 5000 octets.
    const uint8_t empty[snmp::kWorkBufferSize] = {};
    EXPECT_EQ(SNMPDecode(decoded.get(), empty, &messageLength), -1);

    uint8_t value[256];
    std::memset(value, 'v', sizeof value);
    uint8_t field[256];
    // The source has no zero octet at all. The copy takes 255 octets and ends the field itself, so
    // the destination must hold 256.
    CharCopy(field, value);
    EXPECT_EQ(field[254], 'v');
    EXPECT_EQ(field[255], 0);
}

TEST(NetqueryLibrary, ExportsItsFunctionsByName)
{
    const char* stage = std::getenv("VORNA_STAGE_DIR");
    // The test fails instead of skipping when the variable is not set: it needs the staged library
    // on disk, not the code linked into the test.
    ASSERT_NE(stage, nullptr);
    const std::filesystem::path library = std::filesystem::path(stage) /
                                          "Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries" /
                                          "Netquery.framework/Netquery";
    // RTLD_NOW resolves undefined functions at load time, so one that is missing fails here with a
    // message from dlerror. RTLD_LOCAL keeps the library's symbols out of the global scope, away
    // from the copies linked into this program.
    void* const loaded = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(loaded, nullptr) << ::dlerror();
    const char* const names[] = {"VORNANetqueryOpen",
                                 "VORNANetqueryClose",
                                 "VORNANetqueryDoObject",
                                 "VORNANetqueryGetZRKStatus",
                                 "VORNANetqueryGetJobCount",
                                 "VORNANetqueryGetSubmissionID",
                                 "VORNANetqueryGetJobList",
                                 "VORNANetqueryDisposeJobList",
                                 "VORNANetqueryGetStatusJobList",
                                 "VORNANetqueryDisposeStatusJobList",
                                 "VORNANetqueryGetJobInfo",
                                 "VORNANetqueryGetJobNumber",
                                 "VORNANetqueryJobCancel",
                                 "VORNANetqueryJobControl",
                                 "VORNANetqueryCollationRequest",
                                 "VORNANetqueryCollationRequest2",
                                 "VORNANetqueryGetTotalSheets",
                                 "VORNANetqueryGetRelationJobNo",
                                 "VORNANetqueryEnableReserveJob",
                                 "SNMPManagerStrCopy",
                                 "SNMPSetpacketTable",
                                 "SNMPEncode",
                                 "SNMPDecode",
                                 "CharCopy",
                                 "CheckOID"};
    // Guards the table itself: a name dropped from it by mistake would otherwise just go
    // unchecked.
    EXPECT_EQ(std::size(names), 25u);
    for (const char* name : names) {
        EXPECT_NE(::dlsym(loaded, name), nullptr) << name;
    }
    ::dlclose(loaded);
}

}  // namespace

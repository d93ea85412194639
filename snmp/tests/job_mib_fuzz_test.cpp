// Seeded mutation runs of the replies that the job operations of both
// libraries read. Under the sanitizers they must neither crash nor leave a
// text field without its terminator.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "job_mib_agent.h"
#include "netquery_session.h"
#include "platform/core/clock.h"
#include "snmp/netquery.h"
#include "snmp/snmp_control_mib2.h"
#include "test_support/fuzz_run.h"

namespace {

using namespace snmp_test;

// The request floor at the end of the test depends on this count: more than 5000 requests over 400
// rounds is over 12 a round, so lower both together.
constexpr int kRounds = 400;

// A template because the two libraries have separate record types with the same field names. It
// must return void for ASSERT_NE, and a failure leaves only this helper, so the caller goes on.
template <class Record>
void expectTerminated(const Record& record)
{
    // The arrays decay to pointers in this list, so sizeof cannot give their length and the search
    // bound of 256 is written out.
    for (const uint8_t* field : {record.JobID, record.JobAttr3Text, record.JobHostName, record.JobUserName,
                                 record.JobDocumentName, record.JobAttr16Text, record.JobUserID, record.JobHoldText,
                                 record.JobAttr303Text, record.JobOSName, record.JobTitle}) {
        ASSERT_NE(std::memchr(field, 0, 256), nullptr);
    }
}

TEST(JobMibFuzz, MutatedRepliesAreReadSafely)
{
    // Installed before the agent and the clients, so that the time-outs that garbled replies lead
    // to pass on this clock.
    platform::core::SimulatedClock clock(1'000'000'000);
    platform::core::ScopedClock scoped(clock);
    FakeAgent agent;
    // Job 7 is held (state 4) with host job 9, so the search for host job 9 below has something to
    // find.
    serve(agent, jobMibObjects({{.number = 5}, {.number = 7, .state = 4, .hostJob = 9}, {.number = 12}}));
    serveControlTable(agent, 7);
    agent.setText(privateOid({1, 2, 2, 1, 1, 1, 4, 1}), "Ready to print");
    Oid row = privateOid({1, 5, 2, 1, 1, 3, 65});
    row.resize(115, 1);
    agent.setInteger(row, 7);

    SNMPUDPControlMib2 printer("127.0.0.1", agent.factory());
    printer.SNMPEnableReserveJob(1);
    // Declared after the agent, so the session is closed while the agent behind its sockets still
    // exists.
    std::unique_ptr<SNMPHandle, void (*)(SNMPHandle*)> session(netquery::openSession("127.0.0.1", agent.factory()),
                                                               VORNANetqueryClose);
    ASSERT_NE(session, nullptr);
    VORNANetqueryEnableReserveJob(1);

    // A round's input is the seed of its reply mutations: a kept seed
    // replays the same replies to the same requests.
    test_support::FuzzRun fuzz("job_mib_replies", 0x5eed);
    uint8_t name[] = "A";
    const auto check = [&](const std::string& input) {
        agent.mutateReplies(static_cast<uint32_t>(std::stoul(input)));
        SNMPList list(sizeof(SNMPJobList));
        printer.SNMPGetJobList(&list, nullptr);
        for (int i = 0; i < list.getLength(); ++i) {
            expectTerminated(*static_cast<const SNMPJobList*>(list.get(i)));
        }
        // Zeroed first, so the check below also holds when the call fails without writing a field.
        SNMPJobList info{};
        printer.SNMPGetJobInfo(7, &info, nullptr);
        expectTerminated(info);
        uint32_t value = 0;
        printer.SNMPGetRelationJobNo(9, &value, nullptr);
        printer.SNMPGetJobNumber(name, &value);
        printer.SNMPGetTotalSheets(5, &value, nullptr);
        printer.SNMPJobControl(7, 1);

        SNMPJobRecord* jobs = nullptr;
        VORNANetqueryGetJobList(session.get(), &jobs, nullptr);
        for (const SNMPJobRecord* job = jobs; job != nullptr; job = job->Next) {
            expectTerminated(*job);
        }
        VORNANetqueryDisposeJobList(&jobs);
        SNMPStatusJobRecord* states = nullptr;
        VORNANetqueryGetStatusJobList(session.get(), &states, nullptr);
        VORNANetqueryDisposeStatusJobList(&states);
        // Eight guard octets follow the 512 of the answer. The non-zero fill keeps a missing
        // terminator from being hidden by zeros that were there already.
        char status[512 + 8];
        std::memset(status, 0x55, sizeof status);
        // The terminator is looked for only on success, as a failed call may leave the fill in
        // place. The guard octet is checked either way.
        if (VORNANetqueryGetZRKStatus(session.get(), status) == 0) {
            ASSERT_NE(std::memchr(status, 0, 512), nullptr);
        }
        EXPECT_EQ(status[512], 0x55);
        int count = 0;
        VORNANetqueryGetSubmissionID(session.get(), &count);
        VORNANetqueryJobControl(session.get(), 7, 1);
    };
    fuzz.replayCorpus(check);
    fuzz.rounds(
        kRounds, [&](int) { return std::to_string(fuzz.mutator().next()); }, check);
    // The switch takes no session, so closing this one would not undo it for later tests in the
    // same process.
    VORNANetqueryEnableReserveJob(0);
    // Enough exchanges went through to mean something.
    EXPECT_GT(agent.requests().size(), 5000u);
}

}  // namespace

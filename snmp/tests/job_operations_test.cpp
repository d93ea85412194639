// The job operations that both SNMP libraries build on the shared job-MIB
// code, as one case table run through an adapter per library, against the
// fake agent on the simulated clock.

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "job_mib_agent.h"
#include "netquery_session.h"
#include "platform/core/clock.h"
#include "snmp/netquery.h"
#include "snmp/snmp_control_mib2.h"

namespace {

using namespace snmp_test;

// The class library (Netquery2).
class ClassLibrary {
public:
    // The address is only nominal: the factory supplies sockets that lead to the fake agent.
    explicit ClassLibrary(FakeAgent& agent) : printer_("127.0.0.1", agent.factory()) {}
    bool opened() { return printer_.IsOK(); }

    int totalSheets(uint32_t job, uint32_t& total) { return printer_.SNMPGetTotalSheets(job, &total, nullptr); }
    int relationJobNo(uint32_t hostJob, uint32_t& job) { return printer_.SNMPGetRelationJobNo(hostJob, &job, nullptr); }
    int jobNumber(const std::string& name, uint32_t& job)
    {
        // The method takes a non-const pointer, so it gets a copy of the name.
        std::string text = name;
        return printer_.SNMPGetJobNumber(reinterpret_cast<uint8_t*>(text.data()), &job);
    }
    // One method both reads and sets: the third argument is 0 here and 1 in setCopies, where the
    // last one carries the index.
    int readCopies(uint32_t job, uint32_t& copies) { return printer_.SNMPJobCollationRequest(job, &copies, 0, 0); }
    int setCopies(uint32_t job, uint32_t copies, uint32_t index)
    {
        return printer_.SNMPJobCollationRequest(job, &copies, 1, index);
    }
    int cancel(uint32_t job) { return printer_.SNMPJobCancel(job); }
    int control(uint32_t job, uint32_t operation) { return printer_.SNMPJobControl(job, operation); }

private:
    SNMPUDPControlMib2 printer_;
};

// The function library (Netquery); its job numbers are ints.
class FunctionLibrary {
public:
    explicit FunctionLibrary(FakeAgent& agent) : session_(netquery::openSession("127.0.0.1", agent.factory())) {}
    bool opened() { return session_ != nullptr; }

    int totalSheets(uint32_t job, uint32_t& total)
    {
        // This library works with ints, so the call goes through withInt, which converts in both
        // directions.
        return withInt(total,
                       [&](int* out) { return VORNANetqueryGetTotalSheets(handle(), static_cast<int>(job), out); });
    }
    int relationJobNo(uint32_t hostJob, uint32_t& job)
    {
        return withInt(job, [&](int* out) {
            return VORNANetqueryGetRelationJobNo(handle(), static_cast<int>(hostJob), out, nullptr);
        });
    }
    int jobNumber(const std::string& name, uint32_t& job)
    {
        return withInt(job, [&](int* out) { return VORNANetqueryGetJobNumber(handle(), name.c_str(), out); });
    }
    int readCopies(uint32_t job, uint32_t& copies)
    {
        return withInt(
            copies, [&](int* out) { return VORNANetqueryCollationRequest(handle(), static_cast<int>(job), out, 0); });
    }
    int setCopies(uint32_t job, uint32_t copies, uint32_t index)
    {
        // The function wants a pointer to an int. Whatever it writes there is dropped, as the
        // caller passed the copies by value.
        int value = static_cast<int>(copies);
        return VORNANetqueryCollationRequest2(handle(), static_cast<int>(job), &value, static_cast<int>(index));
    }
    int cancel(uint32_t job) { return VORNANetqueryJobCancel(handle(), static_cast<int>(job)); }
    int control(uint32_t job, uint32_t operation)
    {
        return VORNANetqueryJobControl(handle(), static_cast<int>(job), static_cast<int>(operation));
    }

private:
    struct CloseSession {
        // unique_ptr does not call its deleter for null, so a session that failed to open is never
        // passed to the close function.
        void operator()(SNMPHandle* handle) const { VORNANetqueryClose(handle); }
    };

    SNMPHandle* handle() { return session_.get(); }
    // Calls with an int that starts as value and copies the answer back.
    template <typename Call>
    static int withInt(uint32_t& value, Call call)
    {
        // Starting from the caller's value keeps "left alone" visible: a job of 99 that the
        // library does not touch comes back as 99, as JobNumberByName expects.
        int out = static_cast<int>(value);
        const int result = call(&out);
        value = static_cast<uint32_t>(out);
        return result;
    }

    std::unique_ptr<SNMPHandle, CloseSession> session_;
};

template <typename Library>
class JobOperations : public ::testing::Test {
protected:
    static constexpr uint64_t kStartMillis = 1'000'000'000;
    // Shared by jobs 7 and 12, of which only job 7 is in the held state 4, so a search by this
    // number has to look at the state too.
    static constexpr uint32_t kHostJob = 321;

    void SetUp() override
    {
        serve(agent, jobMibObjects({{.number = 5},
                                    {.number = 7, .state = 4, .hostJob = kHostJob, .hold = 0xFFFFFFFF},
                                    {.number = 12, .state = 5, .hostJob = kHostJob, .wideFlags = true}}));
        // Only job 7 gets a control table. Jobs 5 and 12 have none, which the failing cancel of
        // job 5 relies on.
        serveControlTable(agent, 7);
        library = std::make_unique<Library>(agent);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the
        // library without checking it.
        ASSERT_TRUE(library->opened());
    }

    uint64_t elapsedMillis() { return clock.nowMillis() - kStartMillis; }
    // Pass the number of requests seen before a call as first to get only what that call sent.
    std::vector<std::string> controlRequests(size_t first = 0)
    {
        std::vector<std::string> out;
        const auto all = agent.requests();
        for (size_t i = first; i < all.size(); ++i) {
            out.push_back(describeControl(all[i]));
        }
        return out;
    }

    // The order of these members matters: they are destroyed in reverse, so the library goes while
    // its agent lives, and the agent while the simulated clock is still installed.
    platform::core::SimulatedClock clock{kStartMillis};
    platform::core::ScopedClock scoped{clock};
    FakeAgent agent;
    std::unique_ptr<Library> library;
};

using Libraries = ::testing::Types<ClassLibrary, FunctionLibrary>;

class LibraryNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        // Any type other than ClassLibrary is named FunctionLibrary, so a third adapter needs its
        // own branch here.
        return std::is_same_v<T, ClassLibrary> ? "ClassLibrary" : "FunctionLibrary";
    }
};

TYPED_TEST_SUITE(JobOperations, Libraries, LibraryNames);

TYPED_TEST(JobOperations, TotalSheetsFollowTheFlagsAttribute)
{
    // Job 5 has flags 01 01, top bit clear, and reads attribute 151, which is 100 + 5. Job 12 has
    // flags 80 01 and reads attribute 175, which is 300 + 12.
    const struct {
        uint32_t job;
        uint32_t total;
    } cases[] = {
        {5, 105},   // sheetsCompleted
        {12, 312},  // flags top bit: mediumSizeConsumed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        uint32_t total = 0;
        EXPECT_EQ(this->library->totalSheets(c.job, total), 0);
        EXPECT_EQ(total, c.total);
    }
    // The flags are asked for with an INTEGER.
    EXPECT_EQ(this->agent.requests()[0].oids[0], privateOid({1, 5, 7, 1, 1, 4, 1, 5, 401, 1}));
    // Index 0 is the first total's request because opening the library sends nothing to the agent.
    EXPECT_EQ(this->agent.requests()[0].types[0], snmp::kTypeInteger);
}

TYPED_TEST(JobOperations, CopiesAreReadAndSetInTheColumnTheIndexChooses)
{
    const struct {
        uint32_t job;
        int result;
        uint32_t copies;
    } reads[] = {{5, 0, 7}, {99, -1, 1}};
    // The fixture serves attribute 90 as 2 + n, so job 5 has 7 copies. Job 99 does not exist: the
    // call fails, yet it still changes copies from 0 to 1.
    for (const auto& c : reads) {
        SCOPED_TRACE(c.job);
        uint32_t copies = 0;
        EXPECT_EQ(this->library->readCopies(c.job, copies), c.result);
        EXPECT_EQ(copies, c.copies);
    }

    const struct {
        uint32_t index;
        int result;
        uint32_t column;  // 0: no column for the index
    } sets[] = {{12, 0, 402}, {7, 0, 403}, {5, 0, 403}, {99, -1, 0}};
    // Every Set is for job 5; the index changes only the column. Index 12 gives 402, 7 and 5 both
    // give 403, and 99 is refused.
    for (const auto& c : sets) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(this->library->setCopies(5, 3, c.index), c.result);
        // A refused index has no Set of its own to inspect, so the last request would belong to
        // something else.
        if (c.column == 0) {
            continue;
        }
        // Taken as a copy, because requests() returns a temporary vector and a reference into it
        // would dangle.
        const SeenRequest set = this->agent.requests().back();
        EXPECT_EQ(set.pdu, snmp::kSetRequest);
        EXPECT_EQ(set.oids[0], privateOid({1, 5, 7, 1, 1, 3, 1, 5, c.column, 1}));
        EXPECT_EQ(set.integers[0], 3u);
        EXPECT_EQ(set.community, "vorna");
    }
}

TYPED_TEST(JobOperations, JobNumberByName)
{
    // The row of "AB": the table, the name padded with zeros, then 1.
    Oid row = privateOid({1, 5, 2, 1, 1, 3, 65, 66});
    // 114 arcs and the final 1 make a row of 115. The request leaves out that 1, so it sorts just
    // before the row and a GetNext lands on it.
    row.resize(114, 0);
    row.push_back(1);
    this->agent.setInteger(row, 7);

    const struct {
        const char* name;
        int result;
        uint32_t job;  // 99: left alone
    } cases[] = {
        {"AB", 0, 7},
        {"AA", -1, 99},  // the next row is "AB"'s, which is not the answer
        {"AC", -1, 99},  // no row follows
    };
    Oid asked = privateOid({1, 5, 2, 1, 1, 3, 65, 66});
    asked.resize(114, 0);
    // For "AA" the GetNext succeeds but returns the row of "AB", so the library has to compare the
    // row it got with the name it asked for.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t job = 99;
        EXPECT_EQ(this->library->jobNumber(c.name, job), c.result);
        EXPECT_EQ(job, c.job);
        if (std::string(c.name) == "AB") {
            EXPECT_EQ(this->agent.requests().back().pdu, snmp::kGetNextRequest);
            EXPECT_EQ(this->agent.requests().back().oids[0], asked);
        }
    }
}

TYPED_TEST(JobOperations, HeldJobIsFoundByItsHostJobNumber)
{
    uint32_t job = 0;
    EXPECT_EQ(this->library->relationJobNo(this->kHostJob, job), 0);
    EXPECT_EQ(job, 7u);
    job = 0;
    // Finding no held job is not an error: the result is 0 and the job number is 0, so a caller
    // must look at the number as well.
    EXPECT_EQ(this->library->relationJobNo(999, job), 0);
    EXPECT_EQ(job, 0u);
    // Job 12 has the host number 321 too, but is not held.
    this->agent.setInteger(jmOid({3, 1, 1, 2, 1, 7}), 5);
    job = 0;
    EXPECT_EQ(this->library->relationJobNo(this->kHostJob, job), 0);
    EXPECT_EQ(job, 0u);
    // The script covers one request and later ones would be answered, so a single lost reply is
    // enough to end the search. It gives EAGAIN, where the control operations give -1.
    this->agent.script({kDrop});
    EXPECT_EQ(this->library->relationJobNo(this->kHostJob, job), EAGAIN);
}

TYPED_TEST(JobOperations, JobControlExchange)
{
    EXPECT_EQ(this->library->control(7, 40), 0);
    // The lock is a Set of column 4 to 2. The eight steps after it carry the agent's key 8A0B0C0D,
    // and operation 40 shows up as "set 3 =40".
    std::vector<std::string> expected = {"set 4 =2"};
    const auto rest = exchangeAfterLock(40);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(this->controlRequests(), expected);
    EXPECT_EQ(this->agent.requests()[0].community, "vorna");
    // With the lock free and column 9 already 0, the exchange makes no pause at all.
    EXPECT_EQ(this->elapsedMillis(), 0u);
}

TYPED_TEST(JobOperations, LockRefusedForTwoSecondsThenTaken)
{
    this->agent.holdSets(controlOid(4, 7), this->kStartMillis + 2000);
    EXPECT_EQ(this->library->cancel(7), 0);
    std::vector<uint32_t> lockTicks;
    for (const SeenRequest& request : this->agent.requests()) {
        if (describeControl(request) == "set 4 =2") {
            lockTicks.push_back(request.tick);
        }
    }
    // Asked again after pauses of 100 ms, not in a flood.
    ASSERT_EQ(lockTicks.size(), 21u);
    for (size_t i = 1; i < lockTicks.size(); ++i) {
        // A pause of 100 ms is held to at least 6 ticks, the same rate as the 300 ticks for five
        // seconds in the next test.
        EXPECT_GE(lockTicks[i] - lockTicks[i - 1], 6u);
    }
    EXPECT_EQ(this->agent.requests().size(), 21u + 8u);
    // A cancel is the same exchange as control with operation 1.
    EXPECT_EQ(this->controlRequests(lockTicks.size()), exchangeAfterLock(1));
    EXPECT_EQ(this->elapsedMillis(), 2000u);
}

TYPED_TEST(JobOperations, LockRefusedForMoreThanFiveSecondsFails)
{
    this->agent.holdSets(controlOid(4, 7), this->kStartMillis + 6000);
    EXPECT_EQ(this->library->control(7, 48), -1);
    const auto seen = this->agent.requests();
    // Nothing but the lock Set may appear: without the lock the library neither reads the key nor
    // writes another column.
    for (const SeenRequest& request : seen) {
        EXPECT_EQ(describeControl(request), "set 4 =2");
        EXPECT_LT(request.tick - seen.front().tick, 300u);
    }
    // Tries at 0, 100, up to 4900 ms make 50. The pause after the last one brings the clock to
    // 5000 ms, and no further try follows.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(this->elapsedMillis(), 5000u);
}

TYPED_TEST(JobOperations, LockHeldElsewhereAnswersOne)
{
    // Here the Set gets a normal answer, but with the value 1 instead of the 2 that was sent. The
    // library must compare the value and try again, not just see that a reply came.
    this->agent.holdSets(controlOid(4, 7), this->kStartMillis + 1000, true);
    EXPECT_EQ(this->library->control(7, 1), 0);
    EXPECT_EQ(this->elapsedMillis(), 1000u);

    // Still held when the time is up: no success.
    this->agent.holdSets(controlOid(4, 7), this->kStartMillis + 60000, true);
    const size_t before = this->agent.requests().size();
    EXPECT_EQ(this->library->control(7, 1), -1);
    EXPECT_EQ(this->controlRequests(before).back(), "set 4 =2");
}

TYPED_TEST(JobOperations, ExchangeWaitsForTheReadyColumn)
{
    this->agent.setInteger(controlOid(9, 7), 1);
    // Column 9 must read 0 before the exchange goes on. It is polled until the agent changes it at
    // 3000 ms, and the remaining steps then take no time.
    this->agent.changeAt(controlOid(9, 7), this->kStartMillis + 3000, 0);
    EXPECT_EQ(this->library->control(7, 1), 0);
    EXPECT_EQ(this->elapsedMillis(), 3000u);
    EXPECT_EQ(this->controlRequests().back(), "set 7 x000000008a0b0c0d");

    this->agent.setInteger(controlOid(9, 7), 1);
    this->agent.changeAt(controlOid(9, 7), this->kStartMillis + 60000, 0);
    const size_t before = this->agent.requests().size();
    EXPECT_EQ(this->library->control(7, 1), -1);
    // The exchange ends on the poll: neither the key in column 10 nor the operation in column 3 is
    // written when the printer never gets ready.
    EXPECT_EQ(this->controlRequests(before).back(), "get 9");
    // The clock runs on from the first exchange, so this is its 3000 ms plus the five-second limit
    // of the second wait.
    EXPECT_EQ(this->elapsedMillis(), 3000u + 5000u);
}

TYPED_TEST(JobOperations, ExchangeStopsAtTheFirstFailedStep)
{
    // A step whose round trip fails ends the exchange: nothing more is sent.
    const struct {
        // Scripts are used up one per request: in the first case the lock Set is answered and the
        // Get of column 5 is dropped.
        const char* name;
        std::vector<Script> script;
        std::vector<std::string> requests;
    } cases[] = {
        {"the key's Get", {kAnswer, kDrop}, {"set 4 =2", "get 5"}},
        {"the first Set after the key", {kAnswer, kAnswer, kDrop}, {"set 4 =2", "get 5", "set 6 =2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = this->agent.requests().size();
        // script() takes an initializer list, which a vector cannot become, so the steps are
        // queued one call at a time.
        for (const Script& step : c.script) {
            this->agent.script({step});
        }
        EXPECT_EQ(this->library->control(7, 48), -1);
        EXPECT_EQ(this->controlRequests(before), c.requests);
    }
    // A job without a control table.
    EXPECT_EQ(this->library->cancel(5), -1);
    // An unreachable printer.
    this->agent.script({kDrop});
    // A lost reply to the lock Set ends the cancel, although a second try would have been
    // answered. Only a refusal or a wrong value is tried again.
    EXPECT_EQ(this->library->cancel(7), -1);
}

}  // namespace

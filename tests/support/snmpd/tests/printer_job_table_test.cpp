// The simulated printer's job table at the agent: a job is processing on
// the engine while it comes in and while the printer holds it, then
// completed with its sheets, and the job-number table finds it by its
// submission name. A job the printer stores is held until a job control
// prints or cancels it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/unique_fd.h"
#include "test_support/harness_rule.h"
#include "test_support/printer_job_table.h"
#include "test_support/run_command.h"
#include "test_support/wait_until.h"

namespace {

using test_support::PrinterJobTable;
using test_support::Snmpd;

const std::string kJobs = ".1.3.6.1.4.1.2699.1.1.1";
// The maker's private texts of job 1.
const std::string kPrivateTexts = ".1.3.6.1.4.1.32473.1.5.7.1.1.4.1.1";
// The maker's private values of job 1, and the job-control table's entry.
const std::string kPrivateValues = ".1.3.6.1.4.1.32473.1.5.7.1.1.3.1.1";
const std::string kControl = ".1.3.6.1.4.1.32473.1.5.5.1.1";

platform::core::UniqueFd connectTo(int port)
{
    platform::core::UniqueFd fd(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return {};
    }
    return fd;
}

bool sendAll(const platform::core::UniqueFd& fd, std::string_view bytes)
{
    return ::send(fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The agent's value of an object, as snmpget prints it after the type.
std::string valueAt(const Snmpd& agent, const std::string& oid)
{
    const auto got = test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", "-Oqv", agent.peer(), oid});
    std::string value = got.out;
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) {
        value.pop_back();
    }
    return value;
}

TEST(PrinterJobTable, AJobPrintsWhileItComesAndWhileHeldThenCompletesWithItsSheets)
{
    Snmpd::Options options;
    options.liveSubtrees = PrinterJobTable::liveSubtrees();
    Snmpd agent(options);
    if (!agent.running()) {
        VORNA_SKIP_OR_FAIL(agent.error());
    }
    PrinterJobTable table(agent);
    test_support::PrinterSim printer;
    ASSERT_TRUE(printer.running()) << printer.error();
    printer.addHandler(table.handler());
    table.setHolding(true);

    const std::string head = "@ZRK SJ ID=\"31\"\r\n@ZRK JI SUBMISSION=\"0h u\"\r\n@ZRK JI MACHINE=\"h\"\r\n"
                             "@ZRK JI USER=\"u\"\r\n@ZRK JI OS=\"Mac OS X\"\r\n@ZRK JI DOCUMENT=\"doc\"\r\n\f";
    const std::string tail = "\f@ZRK EJ\r\n";
    {
        const platform::core::UniqueFd fd = connectTo(printer.port());
        ASSERT_TRUE(fd.valid());
        ASSERT_TRUE(sendAll(fd, head));
        ASSERT_TRUE(printer.waitForBytes(head.size()));
        EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.2.1.1"), "5");
        EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.3.1.1"), "4096");
        EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.9.1.1"), "\"u\"");
        // A monitor reads a job's names and the maker's texts in one request,
        // which one missing object fails whole.
        const auto names =
            test_support::runCommand({"snmpget", "-v1", "-c", "public", "-On", "-Oqv", agent.peer(),
                                      kJobs + ".4.1.1.4.1.1.29.1", kJobs + ".3.1.1.9.1.1", kJobs + ".4.1.1.4.1.1.35.1",
                                      kPrivateTexts + ".3.1", kPrivateTexts + ".16.1", kPrivateTexts + ".13.1"});
        EXPECT_EQ(names.exitCode, 0) << names.err;
        EXPECT_EQ(names.out, "\"h\"\n\"u\"\n\"doc\"\n\"\"\n\"\"\n\"Mac OS X\"\n");
        ASSERT_TRUE(sendAll(fd, tail));
    }
    ASSERT_TRUE(printer.waitForHangUps());
    const std::vector<PrinterJobTable::Job> jobs = table.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].received);
    EXPECT_EQ(jobs[0].pages, 2u);
    // Held: still on the engine, no sheets out yet.
    EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.2.1.1"), "5");
    EXPECT_EQ(valueAt(agent, kJobs + ".4.1.1.3.1.1.151.1"), "0");

    table.setHolding(false);
    EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.2.1.1"), "9");
    EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.3.1.1"), "0");
    EXPECT_EQ(valueAt(agent, kJobs + ".4.1.1.3.1.1.151.1"), "2");
    // The name row: "0h u" as arcs, zeros up to 114 arcs, then 1.
    std::string nameRow = ".1.3.6.1.4.1.32473.1.5.2.1.1.3.48.104.32.117";
    for (size_t arcs = 17; arcs < 114; ++arcs) {
        nameRow += ".0";
    }
    EXPECT_EQ(valueAt(agent, nameRow + ".1"), "1");
    EXPECT_TRUE(table.published());
}

// A stored job held at the printer, printed or cancelled by the operation
// Set in the job-control table.
TEST(PrinterJobTable, AStoredJobIsHeldUntilAJobControlPrintsOrCancelsIt)
{
    const struct {
        const char* operation;
        const char* state;
        const char* sheets;
    } cases[] = {{"4", "9", "1"}, {"1", "7", "0"}, {"2", "4", "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        Snmpd agent(PrinterJobTable::agentOptions());
        if (!agent.running()) {
            VORNA_SKIP_OR_FAIL(agent.error());
        }
        PrinterJobTable table(agent);
        test_support::PrinterSim printer;
        ASSERT_TRUE(printer.running()) << printer.error();
        printer.addHandler(table.handler());
        table.setStoring(true);
        {
            const platform::core::UniqueFd fd = connectTo(printer.port());
            ASSERT_TRUE(fd.valid());
            ASSERT_TRUE(sendAll(fd, "@ZRK SJ ID=\"7\"\r\n@ZRK JI USER=\"u\"\r\n\f@ZRK EJ\r\n"));
        }
        // The simulator's handler may read the last bytes after the hang-up.
        ASSERT_TRUE(test_support::waitUntil(
            test_support::WaitKind::Answer, "the job received whole",
            [&] {
                const std::vector<PrinterJobTable::Job> jobs = table.jobs();
                return jobs.size() == 1 && jobs[0].received;
            },
            [&] { return std::to_string(table.jobs().size()) + " jobs"; }));
        // Held, stored on the printer as its own host job.
        EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.2.1.1"), "4");
        EXPECT_EQ(valueAt(agent, kPrivateValues + ".313.1"), "4");
        EXPECT_EQ(valueAt(agent, kPrivateValues + ".203.1"), "1");

        const auto set = test_support::runCommand({"snmpset", "-v1", "-c", PrinterJobTable::kWriteCommunity,
                                                   agent.peer(), kControl + ".3.1.1", "i", c.operation});
        ASSERT_EQ(set.exitCode, 0) << set.err;
        table.followControl();
        EXPECT_EQ(valueAt(agent, kJobs + ".3.1.1.2.1.1"), c.state);
        EXPECT_EQ(valueAt(agent, kJobs + ".4.1.1.3.1.1.151.1"), c.sheets);
        EXPECT_TRUE(table.published());
    }
}

}  // namespace

#pragma once
// The simulated printer's jobs in a running agent: a protocol handler reads
// the job-language lines of every job the printer receives ("@ZRK SJ",
// "@ZRK JI <name>=...", "@ZRK EJ") and the pages between them, and rewrites
// the agent's live job-monitoring MIB, the maker's private job tables and
// the job-number table whenever a job starts, is received whole or printed.
// Jobs the printer stores are held until a job-control Set (that the table
// follows) prints or cancels them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "test_support/printer_sim.h"
#include "test_support/snmpd.h"

namespace test_support {

class PrinterJobTable {
public:
    struct Job {
        uint32_t number = 0;     // the printer's job number, from 1 in arrival order
        std::string submission;  // "@ZRK JI SUBMISSION", the job-number table's name
        std::string user, host, os, document;
        size_t pages = 0;  // form feeds received so far
        bool received = false;
        bool printed = false;
        bool stored = false;  // held at the printer until printed or cancelled
        bool cancelled = false;
        std::string startLine;  // "@ZRK SJ ...": the job as the sender names it

        bool operator==(const Job&) const = default;
    };

    // The subtrees the agent must serve live (Snmpd::Options::liveSubtrees).
    static std::vector<std::string> liveSubtrees();
    // The agent of a printer with these tables and its job-control table,
    // taking Sets with kWriteCommunity.
    static Snmpd::Options agentOptions();
    static constexpr const char* kWriteCommunity = "jobcontrol";

    // The table starts empty in the agent.
    explicit PrinterJobTable(Snmpd& agent);
    PrinterJobTable(const PrinterJobTable&) = delete;
    PrinterJobTable& operator=(const PrinterJobTable&) = delete;

    // The handler to install on the simulator (it refers to this table,
    // which must outlive the simulator).
    std::unique_ptr<ProtocolHandler> handler();

    // Holding, a job received whole stays processing (being printed) until
    // holding ends; then every held job is completed.
    void setHolding(bool holding);
    // Storing, a job received whole is held at the printer as a job stored
    // on it, until a job control prints or cancels it.
    void setStoring(bool storing);
    // Acts on the job-control Sets the agent logged since the last call:
    // operation 4 prints a stored job, operation 1 cancels a job.
    void followControl();

    std::vector<Job> jobs() const;
    // False once a rewrite of the agent's table failed.
    bool published() const;

private:
    class Handler;

    // A job's lines as far as they have come; ended when its EJ is there.
    void seen(std::string_view job, bool ended);
    void publishLocked();

    Snmpd& agent_;
    mutable std::mutex mutex_;
    std::vector<Job> jobs_;
    bool holding_ = false;
    bool storing_ = false;
    size_t setsFollowed_ = 0;
    bool published_ = true;
};

}  // namespace test_support

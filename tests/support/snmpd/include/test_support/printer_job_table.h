#pragma once
// The simulated printer's jobs in a running agent: a protocol handler reads
// the job-language lines of every job the printer receives ("@ZRK SJ",
// "@ZRK JI <name>=...", "@ZRK EJ") and the pages between them, and rewrites
// the agent's live job-monitoring MIB, the maker's private job tables and
// the job-number table whenever a job starts, is received whole or printed.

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
        std::string startLine;  // "@ZRK SJ ...": the job as the sender names it

        bool operator==(const Job&) const = default;
    };

    // The subtrees the agent must serve live (Snmpd::Options::liveSubtrees).
    static std::vector<std::string> liveSubtrees();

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
    bool published_ = true;
};

}  // namespace test_support

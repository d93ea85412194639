#pragma once
// A private CUPS scheduler for tests: Debian's cupsd in the foreground with
// its own configuration, spool, cache, state and log folders in a temporary
// folder, listening on a free loopback port. While it runs, CUPS clients of
// this process (CUPS_SERVER and the calling thread's cupsSetServer) talk to
// it. It is stopped by its pid when the object goes away.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_support/temp_root.h"
#include "test_support/wait_budget.h"

namespace test_support {

class Cupsd {
public:
    struct Options {
        std::string extraCupsdConf;  // lines appended to cupsd.conf
        std::string extraFilesConf;  // lines appended to cups-files.conf
        // Device-URI schemes the scheduler accepts through a backend that
        // swallows its job and succeeds, beside the installed backends (for
        // queues whose device only the libraries under test open).
        std::vector<std::string> stubBackends;
        // Programs installed in the scheduler's backend folder under the
        // given scheme names (mode 0555, so that they run as the
        // scheduler's user), beside the installed backends.
        std::vector<std::pair<std::string, std::filesystem::path>> backends = {};
        // A tree installed into a DESTDIR: the scheduler's program and data
        // folders take its CUPS backends, filters, PPDs and MIME files
        // beside the system's, at the places they have once installed in "/".
        std::filesystem::path installedTree = {};
    };

    // Options for queues whose backend (ours, as "tcpipvorna") and filters
    // run as the scheduler's user on a private root: the root is opened to
    // that user, the programs are made reachable, VORNA_ROOT and the
    // sanitizer's settings reach them, and "nowhere" is a device scheme no
    // library can ask.
    static Options forOurPrograms(const TempRoot& root, const std::filesystem::path& backend,
                                  const std::vector<std::filesystem::path>& filters);

    Cupsd() : Cupsd(Options{}) {}
    // Starts the scheduler and waits until its port accepts connections
    // (within the start budget).
    // When it cannot run here, running() is false and error() says why.
    explicit Cupsd(const Options& options);
    // Stops the scheduler (SIGTERM, then SIGKILL if it lingers), restores
    // the client settings and removes the folder.
    ~Cupsd();
    Cupsd(const Cupsd&) = delete;
    Cupsd& operator=(const Cupsd&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    // "127.0.0.1:<port>", as CUPS_SERVER holds it.
    std::string server() const;
    // The scheduler's own folder (conf/, spool/, log/, ...).
    const std::filesystem::path& dir() const { return dir_; }

    // Adds an enabled queue that accepts jobs, with lpadmin: a raw queue
    // without a PPD, else one made from the PPD file. False (with error()
    // set) when lpadmin fails.
    bool addQueue(const std::string& name, const std::string& deviceURI = "file:///dev/null",
                  const std::filesystem::path& ppd = {});

    // Submits the file with lp as a held job of the queue, with the title
    // and the "-o" options given; its id, else 0 (with error() set).
    int submitHeld(const std::string& queue, const std::string& title, const std::vector<std::string>& options,
                   const std::filesystem::path& file);

    // Filters run as the scheduler's own user: when we run as root, gives
    // others search permission on the folders above program, so that a
    // filter built in a private folder (a checkout under mktemp -d) can run.
    static void letFiltersReach(const std::filesystem::path& program);

    // The scheduler's driver and device helpers (for lpinfo and lpadmin -m)
    // and cupsfilter come with Debian's package cups, or bootstrap takes
    // them from it alone into a folder of its own; empty when neither has
    // the program.
    static std::filesystem::path cupsHelper(const std::string& name);

    // The scheduler's error log, for diagnosing failures.
    std::string errorLog() const;

    // How many jobs the queue has had, ended or not; -1 when the scheduler
    // does not answer.
    int jobCount(const std::string& queue) const;

    // One job as the scheduler shows it.
    struct JobStatus {
        int state = 0;        // job-state: 3 pending ... 5 processing, 7 canceled, 8 aborted, 9 completed
        int impressions = 0;  // job-impressions-completed, from the filter's "PAGE:" lines
        std::string reasons;  // job-state-reasons, comma-separated
    };
    // The job's status; nullopt when the scheduler does not answer or has
    // no such job.
    std::optional<JobStatus> jobStatus(int job) const;
    // Every attribute of the job's job group ("job-name", the job's options
    // ...) as the scheduler lists them, each value as its text form, several
    // values joined by ','; empty when the scheduler does not answer or has
    // no such job.
    std::map<std::string, std::string> jobAttributes(int job) const;
    // Polls jobStatus until the condition holds or the budget (a guard
    // against a hung test, not a timing) runs out. The failure names what
    // was awaited ("job N <what>"), how long, the job's last state and the
    // tail of its log. Each state seen on the way is appended to seen (when
    // given) once per change.
    ::testing::AssertionResult waitForJob(int job, const std::function<bool(const JobStatus&)>& condition,
                                          std::string_view what, std::vector<int>* seen = nullptr,
                                          const WaitBudget& budget = WaitBudget(WaitKind::Job)) const;
    // Waits (as waitForJob) for the job to end; a failure unless it ended
    // completed, with its state and the tail of its log.
    ::testing::AssertionResult waitForCompletion(int job) const;
    // "processing (5), reasons job-printing, 2 pages", or what stood in the
    // way of asking.
    std::string describeJob(int job) const;
    // Polls the queue until none of its jobs is pending or processing, within
    // the budget; the failure lists the jobs still active with their states.
    ::testing::AssertionResult waitForIdleQueue(const std::string& queue,
                                                const WaitBudget& budget = WaitBudget(WaitKind::Job)) const;

    // The error log's lines about the job ("[Job N]").
    std::string jobLog(int job) const;
    // The last lines of jobLog, for failure messages.
    std::string jobLogTail(int job, size_t lines = 20) const;
    // The pid the log gives for the job's process whose command's file name
    // is program (a filter or the backend); -1 when it has not started yet.
    pid_t jobProcess(int job, const std::string& program) const;
    // How the log says that process ended ("exited with no errors.",
    // "stopped with status 1." ...); empty while it runs.
    std::string processEnd(int job, const std::string& program) const;

    // A folder below the scheduler's own that its user may read, for the
    // PPDs and documents a test hands it; made on first use.
    std::filesystem::path printFolder() const;
    // Prints the file on the queue with lp and the "-o" options given; the
    // job's id, else 0 (with the failure in error()).
    int print(const std::string& queue, const std::filesystem::path& file,
              const std::vector<std::string>& options = {});

private:
    bool start(const Options& options);
    bool waitUntilReady();
    void stop();

    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
    std::optional<std::string> savedServer_;
    bool clientPointed_ = false;
};

}  // namespace test_support

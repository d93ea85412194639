#pragma once
// One connection to the print scheduler and the requests the suite sends
// over it: command files, job state, queue attributes and PPDs.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printcore/cups_owners.h"
#include "platform/printcore/printer.h"

namespace platform::printcore {

// PPDs larger than this are not ours and are not read.
constexpr size_t kMaxPPDBytes = 4 * 1024 * 1024;

// A queue's state attributes.
struct QueueStatus {
    int printerState = 0;                      // "printer-state"
    bool hasReasons = false;                   // "printer-state-reasons" was given
    std::vector<std::string> reasons;          // its values, "none" left out
    std::optional<std::string> stateMessage;   // "printer-state-message"; nullopt when absent or empty
    std::optional<std::string> markerMessage;  // "marker-message", values joined by ','
};

// The queue's supplies as filters report them ("ATTR: marker-..."), one
// entry per marker in each list; a list the scheduler does not have is empty.
struct QueueMarkers {
    std::vector<std::string> colors;  // "marker-colors"
    std::vector<int> levels;          // "marker-levels"
    std::vector<std::string> names;   // "marker-names"
    std::vector<std::string> types;   // "marker-types"
};

// What the scheduler says of a queue itself.
struct QueueFacts {
    std::string name;     // "printer-name" as the scheduler spells it; the asked name when absent
    std::string info;     // "printer-info"; empty when absent
    bool remote = false;  // shared from another computer
};

// One active job as the scheduler lists it.
struct ActiveJob {
    int id = 0;
    std::string queue;   // its destination
    std::string format;  // its document format
    int state = 0;       // its job-state: 3 pending, 4 held, 5 processing, 6 stopped
};

// One attribute of a job: its name and its first value as text (empty when
// it has none) and as a number (0 when it is not one).
struct JobAttribute {
    std::string name;
    std::string text;
    int integer = 0;
};

// A connection to one scheduler, closed when the object goes. Every query
// answers nullopt when the connection is not open, the queue name fails
// isQueueName, or the scheduler refuses the request; results are the
// caller's own copies.
class Scheduler {
public:
    // Connects to the host server (a name, an address or a local socket
    // path), or to the scheduler of the client settings (CUPS_SERVER,
    // client.conf, the local default) when it is empty, on the client's IPP
    // port and encryption. Check connected().
    explicit Scheduler(std::string_view server = {});

    bool connected() const { return http_ != nullptr; }

    // The open connection for code that makes CUPS calls of its own;
    // nullptr when not connected. The Scheduler keeps ownership.
    http_t* http() const { return http_.get(); }

    // Submits a command file ("#CUPS-COMMAND" and each of lines, every line
    // ended by LF) to the queue as a job of that name. The job's id.
    std::optional<int> submitCommandFile(std::string_view queue, const std::vector<std::string>& lines,
                                         std::string_view jobName);

    // Submits the file as one job of that name and document format, with the
    // options as job attributes; the file is sent before this returns. The
    // job's id.
    std::optional<int> submitFile(std::string_view queue, const std::string& path, std::string_view format,
                                  std::string_view jobName, const std::vector<JobOption>& options);

    // True once the job has ended (completed, cancelled or aborted) or the
    // scheduler no longer knows it; false while it has not, or when not
    // connected.
    bool jobEnded(int jobId);

    // The job's "job-sheets" values of the name type, as the scheduler
    // sends them; nullopt when not connected, the request fails or the
    // reply has no such attribute.
    std::optional<std::vector<std::string>> jobSheets(int jobId);

    // The state of the job among the scheduler's active jobs of every
    // queue and user; 0 when it is not listed or not connected.
    int activeJobState(int jobId);

    // The active jobs of every user, of the queue or, for an empty name, of
    // every queue, in the scheduler's order; nullopt when the listing fails
    // (lastError() tells why).
    std::optional<std::vector<ActiveJob>> activeJobs(std::string_view queue = {});

    // Every attribute of the job, in the scheduler's order; nullopt when the
    // request fails (lastError() tells why).
    std::optional<std::vector<JobAttribute>> jobAttributes(int jobId);

    // Cancels the job. 0, or the scheduler's IPP status (not-found for a job
    // it does not know); IPP_STATUS_ERROR_SERVICE_UNAVAILABLE when not
    // connected.
    int cancelJob(int jobId);
    // Cancels the job if it still runs and takes it out of the job history
    // (the scheduler's purge, allowed to the job's owner); the same results.
    int purgeJob(int jobId);

    // The IPP status of the last of the three requests above.
    int lastError() const { return lastError_; }

    // The queue's state attributes; nullopt also when it reports no state.
    std::optional<QueueStatus> queueStatus(std::string_view queue);

    // The names of the scheduler's queues in the order it lists them (an
    // empty list when it has none).
    std::optional<std::vector<std::string>> queueNames();

    // The queue's supply markers.
    std::optional<QueueMarkers> markers(std::string_view queue);

    // The queue's name, description and remote flag.
    std::optional<QueueFacts> queueFacts(std::string_view queue);

    // The scheduler's default queue; nullopt also when it has none.
    std::optional<std::string> defaultQueue();

    // The queue's device URI; nullopt when it has none or it is withheld.
    std::optional<std::string> deviceURI(std::string_view queue);

    // The contents of the queue's PPD; nullopt for a queue without one or a
    // PPD over kMaxPPDBytes.
    std::optional<std::string> ppd(std::string_view queue);

private:
    // Print-Job of the descriptor's bytes from its current position.
    std::optional<int> submitDescriptor(std::string_view queue, int fd, std::string_view format,
                                        std::string_view jobName, const std::vector<JobOption>& options);
    // Get-Printer-Attributes for the queue; nullptr on any failure.
    IppPtr printerAttributes(std::string_view queue, std::initializer_list<const char*> wanted);

    HttpPtr http_;
    int lastError_ = 0;
};

}  // namespace platform::printcore

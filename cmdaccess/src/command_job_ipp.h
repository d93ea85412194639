#pragma once
// The scheduler side of command jobs: one connection, the Print-Job request
// of a command file, the state of the job and of its queue.

#include <cups/cups.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cmdaxa::jobroad {

// What the readers look at in the queue's state.
struct QueueState {
    int printerState = 0;
    bool hasReasons = false;
    std::vector<std::string> reasons;
    std::optional<std::string> stateMessage;
    std::optional<std::string> markerMessage;  // values joined by ',' as set
};

class SchedulerConnection {
public:
    // Connects to the scheduler of the client settings; check connected().
    SchedulerConnection();
    bool connected() const { return http_ != nullptr; }

    // Submits the command file (lines "#CUPS-COMMAND" and the given ones,
    // each ended by LF) to the queue. The job's id, or nullopt when the
    // queue name is unusable or the scheduler rejects the job.
    std::optional<int> submit(std::string_view queue, const std::vector<std::string>& lines,
                              std::string_view jobName);
    // True once the job has ended (completed, cancelled or aborted) or is
    // no longer known.
    bool jobEnded(int jobId);
    std::optional<QueueState> queueState(std::string_view queue);
    std::optional<std::string> deviceURI(std::string_view queue);

private:
    struct Closer {
        void operator()(http_t* http) const noexcept { httpClose(http); }
    };
    std::unique_ptr<http_t, Closer> http_;
};

// The printer URI "ipp://localhost:<port>/printers/<queue>"; nullopt for a
// name that is empty or holds '/' or control characters.
std::optional<std::string> printerURI(std::string_view queue);

}  // namespace cmdaxa::jobroad

#pragma once
// The print core: the queues of the local print scheduler, reached through
// one replaceable PrintCore so that tests can stand in for the scheduler.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::printcore {

// A job option as the scheduler and the job's filters receive it (lp's
// "-o name=value").
struct JobOption {
    std::string name;
    std::string value;
    friend bool operator==(const JobOption&, const JobOption&) = default;
};

// Queue states as the scheduler reports them.
enum class PrinterState : int32_t { Idle = 3, Processing = 4, Stopped = 5 };

// One print queue. Name, display name and remote flag are fixed when the
// handle is made; the other queries ask the scheduler each time.
class Printer {
public:
    virtual ~Printer() = default;

    // The queue's name.
    virtual const std::string& name() const = 0;
    // The name users see: the queue's description ("printer-info"), or its
    // name when it has none.
    virtual const std::string& displayName() const = 0;
    // True when the queue is shared from another computer.
    virtual bool isRemote() const = 0;
    // The queue's current state; nullopt when the scheduler does not answer.
    virtual std::optional<PrinterState> copyState() const = 0;
    // The queue's device URI; nullopt when it has none or it is withheld.
    virtual std::optional<std::string> copyDeviceURI() const = 0;
    // The contents of the queue's PPD; nullopt for a queue without one.
    virtual std::optional<std::string> copyPPDData() const = 0;
    // Submits the file as one job of the queue, of that document format
    // ("application/pdf"), titled title, with the options as job
    // attributes. The file is read whole before this returns, so the caller
    // may remove it then. The job's id; nullopt when the scheduler refuses
    // the job or cannot be reached.
    virtual std::optional<int> printFile(const std::string& path, std::string_view format, std::string_view title,
                                         const std::vector<JobOption>& options) const = 0;
};

class PrintCore {
public:
    virtual ~PrintCore() = default;
    // The queue of that name; nullptr when the scheduler has no such queue
    // or cannot be reached.
    virtual std::unique_ptr<Printer> createPrinter(std::string_view queueName) = 0;
    // The queues' names in the scheduler's order; empty when it has none or
    // cannot be reached.
    virtual std::vector<std::string> queueNames() = 0;
    // The default queue; nullopt when there is none or the scheduler cannot
    // be reached.
    virtual std::optional<std::string> defaultQueueName() = 0;
    // The options the user keeps as the queue's defaults (lpoptions), in
    // the file's order; empty when there are none.
    virtual std::vector<JobOption> savedDefaultOptions(std::string_view queueName) = 0;
    // Keeps the options as the user's defaults for the queue, beside the
    // ones kept already (a name given again takes the new value). False
    // when the queue is unknown or the defaults cannot be written.
    virtual bool saveDefaultOptions(std::string_view queueName, const std::vector<JobOption>& options) = 0;
};

// The print core in use: the scheduler named by the CUPS client settings
// unless a test installed another.
PrintCore& printCore();

// Installs a print core (nullptr restores the real one). The caller keeps
// ownership.
void setPrintCore(PrintCore* replacement);

// Installs a print core for the lifetime of the guard.
class ScopedPrintCore {
public:
    explicit ScopedPrintCore(PrintCore& core) { setPrintCore(&core); }
    ~ScopedPrintCore() { setPrintCore(nullptr); }
    ScopedPrintCore(const ScopedPrintCore&) = delete;
    ScopedPrintCore& operator=(const ScopedPrintCore&) = delete;
};

}  // namespace platform::printcore

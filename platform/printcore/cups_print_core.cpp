// Queues of the scheduler, each question asked over its own connection.

#include "cups_print_core.h"

#include <cups/cups.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/printcore/queue_name.h"
#include "platform/printcore/scheduler.h"

namespace platform::printcore {
namespace {

// Opens a Scheduler for each query and drops it when the call ends, so no connection outlives a
// call. createPrinter looks the queue up once and copies its facts into a CupsPrinter, whose later
// queries carry only the stored name. The two saved-option methods instead go through withDests,
// which works on the user's destination list.
class CupsPrinter final : public Printer {
public:
    CupsPrinter(std::string name, std::string displayName, bool remote)
        : name_(std::move(name)), displayName_(std::move(displayName)), remote_(remote)
    {}

    const std::string& name() const override { return name_; }
    const std::string& displayName() const override { return displayName_; }
    bool isRemote() const override { return remote_; }

    std::optional<PrinterState> copyState() const override
    {
        const std::optional<QueueStatus> status = Scheduler().queueStatus(name_);
        // PrinterState covers 3 to 5 only, so a status of 0 (the field's initial value) or 6 gives
        // nullopt instead of a cast to a value with no enumerator.
        if (!status || status->printerState < static_cast<int>(PrinterState::Idle) ||
            status->printerState > static_cast<int>(PrinterState::Stopped)) {
            return std::nullopt;
        }
        return static_cast<PrinterState>(status->printerState);
    }

    std::optional<std::string> copyDeviceURI() const override { return Scheduler().deviceURI(name_); }

    std::optional<std::string> copyPPDData() const override { return Scheduler().ppd(name_); }

    std::optional<int> printFile(const std::string& path, std::string_view format, std::string_view title,
                                 const std::vector<JobOption>& options) const override
    {
        return Scheduler().submitFile(name_, path, format, title, options);
    }

private:
    std::string name_;
    std::string displayName_;
    bool remote_;
};

class CupsPrintCore final : public PrintCore {
public:
    std::unique_ptr<Printer> createPrinter(std::string_view queueName) override
    {
        if (!isQueueName(queueName)) {
            return nullptr;
        }
        std::optional<QueueFacts> facts = Scheduler().queueFacts(queueName);
        if (!facts) {
            return nullptr;
        }
        // Must come before the next line, which moves facts->name away. A queue "lab" with an
        // empty info gets "lab" for both names.
        std::string displayName = facts->info.empty() ? facts->name : facts->info;
        return std::make_unique<CupsPrinter>(std::move(facts->name), std::move(displayName), facts->remote);
    }

    std::vector<std::string> queueNames() override
    {
        return Scheduler().queueNames().value_or(std::vector<std::string>{});
    }

    std::optional<std::string> defaultQueueName() override { return Scheduler().defaultQueue(); }

    std::vector<JobOption> savedDefaultOptions(std::string_view queueName) override
    {
        std::vector<JobOption> options;
        withDests(
            [&](http_t*, cups_dest_t* dest, int, cups_dest_t*) {
                for (int i = 0; i < dest->num_options; ++i) {
                    // Copies both strings, since withDests frees the destinations before this
                    // method returns.
                    options.push_back({dest->options[i].name, dest->options[i].value});
                }
                return true;
            },
            queueName);
        return options;
    }

    bool saveDefaultOptions(std::string_view queueName, const std::vector<JobOption>& options) override
    {
        return withDests(
            [&](http_t* http, cups_dest_t* dest, int count, cups_dest_t* dests) {
                for (const JobOption& option : options) {
                    // cupsAddOption may move the array and returns the new count, so both go back
                    // into dest. As dest points into dests, the call below sees the change.
                    dest->num_options =
                        cupsAddOption(option.name.c_str(), option.value.c_str(), dest->num_options, &dest->options);
                }
                // Hands over the whole list, not just dest, because cupsSetDests2 saves the list
                // it is given.
                return cupsSetDests2(http, count, dests) == 0;
            },
            queueName);
    }

private:
    // Runs fn over the user's destinations and the queue's among them;
    // false when the scheduler cannot be reached or has no such queue.
    template <class Fn>
    bool withDests(Fn fn, std::string_view queueName)
    {
        const Scheduler scheduler;
        if (!isQueueName(queueName) || !scheduler.connected()) {
            return false;
        }
        cups_dest_t* dests = nullptr;
        const int count = cupsGetDests2(scheduler.http(), &dests);
        // A string_view need not end in a null byte, which cupsGetDest relies on.
        const std::string name(queueName);
        cups_dest_t* dest = cupsGetDest(name.c_str(), nullptr, count, dests);
        // dest is an entry of dests, not a copy, so cupsFreeDests releases it with the list and fn
        // must keep no pointer into it. An unknown queue skips fn but still reaches the free.
        const bool done = dest != nullptr && fn(scheduler.http(), dest, count, dests);
        cupsFreeDests(count, dests);
        return done;
    }
};

}  // namespace

PrintCore& cupsPrintCore()
{
    // Built on the first call and shared by all callers; it has no fields, so calls leave nothing
    // behind in it.
    static CupsPrintCore core;
    return core;
}

}  // namespace platform::printcore

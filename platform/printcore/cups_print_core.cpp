// Queues of the scheduler, each question asked over its own connection.

#include "cups_print_core.h"

#include <memory>
#include <string>

#include "platform/printcore/queue_name.h"
#include "platform/printcore/scheduler.h"

namespace platform::printcore {
namespace {

class CupsPrinter final : public Printer {
public:
    CupsPrinter(std::string name, bool remote) : name_(std::move(name)), remote_(remote) {}

    const std::string& name() const override { return name_; }
    bool isRemote() const override { return remote_; }

    std::optional<PrinterState> copyState() const override
    {
        const std::optional<QueueStatus> status = Scheduler().queueStatus(name_);
        if (!status || status->printerState < static_cast<int>(PrinterState::Idle) ||
            status->printerState > static_cast<int>(PrinterState::Stopped)) {
            return std::nullopt;
        }
        return static_cast<PrinterState>(status->printerState);
    }

    std::optional<std::string> copyDeviceURI() const override { return Scheduler().deviceURI(name_); }

    std::optional<std::string> copyPPDData() const override { return Scheduler().ppd(name_); }

private:
    std::string name_;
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
        return std::make_unique<CupsPrinter>(std::move(facts->name), facts->remote);
    }
};

}  // namespace

PrintCore& cupsPrintCore()
{
    static CupsPrintCore core;
    return core;
}

}  // namespace platform::printcore

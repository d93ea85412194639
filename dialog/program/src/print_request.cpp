// Print's checks and the job it submits.

#include "dialog/program/print_request.h"

namespace dialog::program {

// Lets the panel refuse twice, first on printing and then on the window's closing, and either
// refusal gives no job; the host's queue, name and marked options are read only after both.
std::optional<JobRequest> acceptPrint(shell::PanelProtocol& panel, QueueHost& host, std::vector<std::string> files)
{
    if (!panel.shouldPrint()) {
        return std::nullopt;
    }
    if (!panel.printWindowWillClose(false)) {
        return std::nullopt;
    }
    const model::HostPrinter* printer = host.printer();
    const std::optional<std::string>& name = host.printSettings()->jobName();
    return JobRequest{printer != nullptr ? printer->queueID : std::string(), std::move(files), name.value_or(""),
                      host.jobOptions().entries()};
}

}  // namespace dialog::program

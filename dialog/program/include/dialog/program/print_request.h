#pragma once
// What Print does before the job leaves: the panel's checks, the steps of
// an accepted print, and the job the scheduler is to print
// (Scheduler::submitFile).

#include <optional>
#include <string>
#include <vector>

#include "dialog/program/queue_host.h"
#include "dialog/shell/panel_protocol.h"

namespace dialog::program {

struct JobRequest {
    std::string queue;
    std::vector<std::string> files;
    std::string jobName;
    std::vector<platform::printcore::JobOption> options;
};

// The user pressed Print: the panel's checks and alerts; when it accepts,
// the window closes without a cancel (from OS 10.7 the panel's steps of an
// accepted print run then) and the job carries every option the dialog
// marked. None when the panel refuses, at Print or as the window closes:
// no job is submitted, the settings stay.
std::optional<JobRequest> acceptPrint(shell::PanelProtocol& panel, QueueHost& host, std::vector<std::string> files);

}  // namespace dialog::program

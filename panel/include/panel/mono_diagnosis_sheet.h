#pragma once
// The mono diagnosis sheet, which the panel draws on the host from its
// template "MonoDiagSeet.pdf" and prints through the printer's own queue.

#include <cstdint>
#include <string>

#include "common/launch_params.h"
#include "common/zrk_status.h"

namespace panel {

inline constexpr const char* kMonoSheetJobName = "Mono Diagnosis Sheet";
// The panel's own resources, where the template lives.
inline constexpr const char* kPanelResources =
    "/Library/Printers/VORNA/ZavadEduzero/Utilities/Panelix.app/Contents/Resources";

// Prints the sheet for the launch record's printer with the template of the
// resources folder (a system path below the root): 0; the model record's
// failure; -1 while a print job owns the printer; the status request's
// failure; SS_ERR_NO_QUEUE for an unknown queue; -1 without the resources
// folder, -2 without the template, -3 when it cannot be drawn;
// SS_ERR_PAGE or SS_ERR_SUBMIT when the job cannot be made or submitted.
// Blocks on the printer and the scheduler: call it from a worker.
int32_t printMonoDiagSheet(const _LaunchParam3& launch, const _ZRKStatus& status, const std::string& resources);

// The job alone (from the queue on), for the queue of a display name.
int32_t submitMonoDiagSheet(const std::string& queueName, const std::string& resources);

// printMonoDiagSheet with the panel's own resources.
int32_t PrintMonoDiagSeet(const _LaunchParam3& launch, const _ZRKStatus& status);

}  // namespace panel

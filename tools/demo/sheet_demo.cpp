// The seventeen status sheets' samples (launch mode 10) as PDF and PNG:
// each plug-in prints through the host library to a queue of a private
// scheduler that keeps the job's PDF, which is copied out and rendered
// through the sheet device. It borrows the tests' scheduler and renderer.
//
//   vorna-sheet-demo <folder>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sheet_capture.h"
#include "sheet_model.h"
#include "sheet_render.h"
#include "statussheets/sheet_host.h"
#include "statussheets/status_sheet_plugin.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorna-sheet-demo <folder>\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    sheet_capture::CaptureScheduler scheduler;
    if (!scheduler.running()) {
        std::fprintf(stderr, "no private scheduler: %s\n", scheduler.cupsd().error().c_str());
        return 1;
    }
    int failed = 0;
    int job = 0;
    for (const statussheets::SheetModel& model : statussheets::kSheetModels) {
        const std::string name = "Status" + std::to_string(model.printerID);
        const std::string queue = "sheet" + std::to_string(model.printerID);
        std::string error;
        if (!scheduler.addQueue(queue, scheduler.passThroughPPD(model.printerID), &error)) {
            std::fprintf(stderr, "%s: no queue: %s\n", name.c_str(), error.c_str());
            ++failed;
            continue;
        }
        const _LaunchParam3 launch = sheet_capture::launchFor(model.printerID, queue, SS_MODE_SAMPLE);
        if (const int32_t result = statussheets::printStatusSheet(launch, nullptr); result != 0) {
            std::fprintf(stderr, "%s: not printed (%d)\n", name.c_str(), result);
            ++failed;
            continue;
        }
        ++job;
        if (!scheduler.cupsd().waitForJob(
                job, [](const test_support::Cupsd::JobStatus& s) { return s.state == 9; }, "completed")) {
            std::fprintf(stderr, "%s: the job did not complete\n", name.c_str());
            ++failed;
            continue;
        }
        const fs::path pdf = out / (name + ".pdf");
        fs::copy_file(scheduler.capture(queue), pdf, fs::copy_options::overwrite_existing, ec);
        const std::optional<sheet_render::Raster> page = sheet_render::renderPage(pdf, 1, 72, {});
        if (ec || !page || !sheet_render::writePNG(*page, out / (name + ".png"))) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            ++failed;
            continue;
        }
        std::printf("%s\n", pdf.c_str());
    }
    return failed == 0 ? 0 : 1;
}

#pragma once
// The print job of a status sheet: the queue, its paper, the job's options,
// the one page drawn into a private PDF file and its submission.

#include <cstdint>
#include <memory>
#include <vector>

#include "common/zrk_status.h"
#include "platform/printcore/printer.h"
#include "platform/printcore/queue_paper.h"
#include "statussheets/sheet_print.h"

namespace platform::gfx {
class Context;
}

namespace statussheets {

// The sheet shift chosen for the paper, in sheet units.
struct PaperShift {
    int32_t xPos = 0;
    int32_t yPos = 0;
};
const PaperShift& paperShift();

// The queue of the launch record (by ChangeName) into *printer: 0;
// SS_ERR_NO_QUEUE when the scheduler has none, SS_ERR_QUEUE_STOPPED when
// it is stopped.
int32_t SetSpecificPrinter(std::unique_ptr<platform::printcore::Printer>* printer);
// 1 (A4) unless the paper is US Letter (0).
int32_t DecisionPaperSize(const platform::printcore::QueuePaper& paper);
void SetPaperInformation(int32_t isA4);
// The job's options, in order; 0.
int32_t SetPMPrintSettings(std::vector<platform::printcore::JobOption>* settings, const uint8_t* information);
// Draws the page into a private PDF file and submits it to the printer:
// 0; the template's -1, -2 or -3 (nothing submitted); SS_ERR_PAGE or
// SS_ERR_SUBMIT.
int32_t MakePageAndPrint(const platform::printcore::Printer& printer, const platform::printcore::QueuePaper& paper,
                         const std::vector<platform::printcore::JobOption>& settings, const uint8_t* information,
                         const _ZRKStatus& status);
// The template page and the items over it: 0; -1 without the plug-in's
// resource folder, -2 without "STATUS.pdf", -3 when it cannot be drawn.
int32_t DoPrintStatusSheet(const _ZRKStatus* status, const uint8_t* information, platform::gfx::Context& context,
                           int16_t offsetX, int16_t offsetY);

// Steps 5 to 8 of the print entry: queue, paper, options, page, job.
int32_t printSheet(const _ZRKStatus& status, const uint8_t* information);

}  // namespace statussheets

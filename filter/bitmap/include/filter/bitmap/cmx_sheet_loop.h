#pragma once
// The page loop of print mode 4 over the page controller, behind hooks so
// that both bitmap paths drive it: what each answer of the controller does
// to the sheet, and when the loop stops.

#include <cstdint>

namespace filter::job {
class PageController;
}

namespace filter::bitmap {

class SheetLoopHooks {
public:
    virtual ~SheetLoopHooks() = default;
    // Before each answer is acted on: the side's flags for host-based jobs.
    virtual void beforeSide(filter::job::PageController& pc, int32_t page) = 0;
    // A dummy side (answer 0).
    virtual void dummySide(filter::job::PageController& pc) = 0;
    // The whole sheet white.
    virtual void clearSheet() = 0;
    // Draws page into cell: clearing the sheet at a sheet's first cell,
    // placing the cell, drawing, the border. 0, or why the job must end.
    virtual int drawCell(filter::job::PageController& pc, int32_t page, int32_t cell) = 0;
    // Hands the sheet to its printer when it is complete: the printer's
    // result, or 0 when more cells follow. A negative result ends the job,
    // so the hook writes its reason first.
    virtual int handOver(filter::job::PageController& pc, int32_t cell) = 0;
    // The job is cancelled or the printer is gone: the loop ends.
    virtual bool stopRequested() = 0;
};

// Runs the loop until the controller ends the pass or a hook stops it; the
// result of the last sheet handed over (0 when none). A drawCell failure or
// a negative handOver result stops the page controller and ends the loop
// with that result.
int runSheetLoop(filter::job::PageController& pc, SheetLoopHooks& hooks);

}  // namespace filter::bitmap

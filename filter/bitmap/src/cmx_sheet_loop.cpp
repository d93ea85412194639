// The page loop of print mode 4.

#include "filter/bitmap/cmx_sheet_loop.h"

#include "filter/job/page_controller.h"

namespace filter::bitmap {

int runSheetLoop(filter::job::PageController& pc, SheetLoopHooks& hooks)
{
    int result = 0;
    int32_t cell = 0;
    for (;;) {
        const int32_t page = pc.getPageNumber();
        if (page == filter::job::kPageEndOfPass) {
            break;
        }
        hooks.beforeSide(pc, page);
        if (page == filter::job::kPageNone) {
            hooks.dummySide(pc);
        } else if (page == filter::job::kPageBookletBlank) {
            if (pc.getIsEndOfPrint() == 0 && pc.getIsNeedFormFeed() == 0) {
                hooks.clearSheet();
            } else {
                result = hooks.handOver(pc, cell);
            }
        } else {
            cell = pc.getIndexOfPaper();
            const int drawn = hooks.drawCell(pc, page, cell);
            if (drawn != 0) {
                pc.setJobCancel();
                return drawn;
            }
            result = hooks.handOver(pc, cell);
        }
        // A sheet its printer could not make (no memory, a coder that
        // failed) ends the job: the pages after it would print without it.
        if (result < 0) {
            pc.setJobCancel();
            return result;
        }
        // Cancel and a dead printer alike: nothing more is drawn.
        if (hooks.stopRequested()) {
            pc.setJobCancel();
            break;
        }
    }
    return result;
}

}  // namespace filter::bitmap

// The pre-scan's post-processing: the print mode an automatic job needs,
// the bitmap path's object-drawing mode and the colour of shared sheets.
#include <algorithm>

#include "common/system_queries.h"
#include "filter/job/global_vp_params.h"
#include "filter/prescan/two_pass.h"

namespace filter::prescan {

using namespace filter::job;

namespace {

// Turns what the scan pass gathered into settings for the output pass. execPostprocess first
// derives the print mode or the object-drawing mode from the object counts and the machine, then
// evens out the colour flags of pages that share a sheet, and last resets the controller's state.
// Colour groups are built from booklet positions or from consecutive pages, and settleColorGroup
// gives each group one answer.
constexpr int32_t kPrintModeAuto = 1;
constexpr int32_t kPrintModeVector = 2;
constexpr int32_t kPrintModeBitmap = 4;
constexpr int32_t kKindHostbase = 16;
constexpr int32_t kKindColor = 1;
// This is 134217728; a RAM size equal to it still counts as small.
constexpr int64_t kSmallMemory = 0x8000000;
constexpr int32_t kMaxGroupedPage = 9999;
// Booklet positions that are no page.
constexpr int32_t kBookletBlank = -4;

// 1 for the processor types that take the bitmap path, 2 otherwise (also
// when the type cannot be read).
int32_t cpuCheck()
{
    const int32_t type = getCPUType();
    if (type < 0) {
        return 2;
    }
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 257:
    case 259:
    case 260:
    case 262:
    case 263:
    case 264:
    case 265:
    case 266:
    case 268:
        return 1;
    default:
        return 2;
    }
}

}  // namespace

int32_t TwoPass::checkPrintingMode()
{
    if ((mode_ & kTwoPassObjectAnalysis) == 0) {
        return kTwoPassNoJudgement;
    }
    if (s_.printMode == kPrintModeBitmap) {
        // Any image gives 0, painted objects without an image give 1, and a job with neither gives
        // 2.
        const int16_t drawMode = counts_[kTwoPassImage] != 0 ? 0 : (counts_[kTwoPassPaintObject] != 0 ? 1 : 2);
        if (job_ != nullptr) {
            job_->setObjectDrawMode(drawMode);
        }
        return drawMode;
    }
    if (s_.printMode != kPrintModeAuto) {
        return kTwoPassNoJudgement;
    }
    // One opaque paint still allows the vector mode; the second one switches to bitmap.
    const auto monoAnalysis = [this] { return counts_[kTwoPassOpaquePaint] < 2 ? kPrintModeVector : kPrintModeBitmap; };
    int32_t mode = 0;
    const int32_t ram = getRAMSize();
    // A negative RAM size means that it could not be read, so it is not taken as small.
    if (cpuCheck() == 1 || (ram >= 0 && ram <= kSmallMemory)) {
        mode = kPrintModeBitmap;
    } else {
        const int32_t kind = (s_.hostbase != 0 ? kKindHostbase : 0) | (s_.colorModel != 0 ? kKindColor : 0);
        if (kind == (kKindHostbase | kKindColor)) {
            mode = kPrintModeVector;
        } else if (kind == kKindColor) {
            mode = s_.color != 0 ? kPrintModeVector : monoAnalysis();
        } else {
            mode = monoAnalysis();
        }
    }
    if (job_ != nullptr) {
        job_->setCurrentPrintMode(static_cast<short>(mode));
    }
    return mode;
}

void TwoPass::settleColorGroup(const std::vector<int32_t>& pages)
{
    bool color = false;
    for (int32_t p : pages) {
        // Blank pages cannot make the group colour, but the loop below still gives them the
        // group's flag.
        color =
            color || (getTwoPassBlankPage(p) == 0 && inTable(colorTbl_, p) && colorTbl_[static_cast<size_t>(p)] == 1);
    }
    for (int32_t p : pages) {
        setTwoPassColorMode(p, color ? 1 : 0);
    }
}

void TwoPass::setColorModeTbl()
{
    if ((mode_ & kTwoPassColorDiscrimination) == 0 || s_.printMode == kPrintModeBitmap) {
        return;
    }
    const int64_t pages = s_.totalPages;
    if (s_.bookletSupport != 0 && s_.booklet != 0) {
        const int64_t positions = (pages + 3) / 4 * 4;
        // Four positions share a group when both sides of a booklet sheet are printed, otherwise
        // two. Ten pages are padded to 12 positions, giving 3 groups of four or 6 of two.
        const int64_t step = (s_.hostbase != 0 && s_.duplexUnit != 0 && s_.bothSides != 0) ? 4 : 2;
        for (int64_t at = 1; at <= positions; at += step) {
            std::vector<int32_t> group;
            for (int64_t i = at; i < at + step && i <= positions; ++i) {
                const int32_t p = getTwoPassBookletPageNum(static_cast<int32_t>(i));
                // Besides blanks this drops 0, which setTwoPassColorMode would take as the current
                // page.
                if (p != kBookletBlank && p > 0) {
                    group.push_back(p);
                }
            }
            settleColorGroup(group);
        }
        return;
    }
    if ((s_.nup < 2 && s_.bothSides == 0) || pages < 2) {
        return;
    }
    const int64_t nup = std::max(1, s_.nup);
    const int64_t lastGrouped = std::min<int64_t>(pages, kMaxGroupedPage);
    const int64_t limit = (pages + 15) / 16 * 16;
    for (int64_t first = 1; first <= lastGrouped && first <= limit; first += nup) {
        std::vector<int32_t> group;
        // The last group may be short: 7 pages at 4 per side give 1 to 4 and 5 to 7.
        for (int64_t p = first; p < first + nup && p <= std::min(pages, limit); ++p) {
            group.push_back(static_cast<int32_t>(p));
        }
        settleColorGroup(group);
    }
}

int32_t TwoPass::execPostprocess()
{
    proc_ = kTwoPassPostprocess;
    const int32_t result = checkPrintingMode();
    setColorModeTbl();
    // The state is reset only after both steps are done, so the output pass does not inherit a
    // break or a done status from the scan.
    proc_ = kTwoPassOutputPass;
    status_ = 0;
    break_ = 0;
    return result;
}

}  // namespace filter::prescan

// KLXPageOutputDev: the start and end of pages and blank sides, N-up
// borders, the form feed, the page-accounting line and manual-duplex passes.

#include <algorithm>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/params/log_message.h"

namespace filter::pagedev {

namespace {

constexpr int32_t kSeparateByUnit = 3;
// Masks the collate-separate mode down to its low byte, so a mode of 0x0100 counts as off and
// 0x0001 as on.
constexpr int32_t kCollateSeparateLowByte = 0xFF;
constexpr int32_t kTwoPassColourLevelLimit = 4096;
constexpr int32_t kClipModeBorders = 0;
// This clip mode and kClipModePage share the value 3 but go to different fields, lastClipMode and
// clipRule, so a change to one must not be copied blindly to the other.
constexpr int32_t kClipModeFeedEdge = 3;
constexpr int32_t kClipModePage = 3;
constexpr char kFormFeed[] = "\f";

}  // namespace

// All three conditions must hold. startPage and endOfUnit both ask here, so the feed-edge command
// and the side transport are switched under the same rule.
bool separateByUnit(const filter::job::GlobalVPParams& g)
{
    return g.isDependShortEdgeFeedSupport() && (g.getDependCollateSeparateMode() & kCollateSeparateLowByte) != 0 &&
           g.getPDEseparateMode() == kSeparateByUnit;
}

// Negative sides count as 0, and the factors are widened to 64 bits before the multiplication so a
// large sheet cannot overflow. A 4960 by 7016 side gives 34,799,360 bytes in mono and 104,398,080
// in colour.
uint64_t sideRasterBytes(int32_t printableWidth, int32_t printableHeight, bool colour)
{
    // Colour images go as three bytes a pixel, mono ones as one ink byte.
    const uint64_t pixels = uint64_t(std::max(printableWidth, 0)) * uint64_t(std::max(printableHeight, 0));
    return pixels * (colour ? 3 : 1);
}

bool KLXPageOutputDev::opensSide() const
{
    return params_.isFirstPage(0) != 0;
}

bool KLXPageOutputDev::bookletBlankFirst() const
{
    // sidesInUnit counts the sides already finished, and bookletBlankSide looks at the one after
    // them. The cast lets this const method call getPageController; the controller is then read
    // through a pointer to const.
    return bookletBlankSide(params_, const_cast<KLXPageOutputDev*>(this)->getPageController(), sidesInUnit);
}

CGRect pageCellClip(const filter::job::GlobalVPParams& g, GfxState* state, int32_t pageWidth, int32_t pageHeight,
                    int32_t printableWidth, int32_t printableHeight, int32_t firstPageRotate, CGRect* cellOut)
{
    // The cell starts as the whole printable area, and 1-up jobs return it unchanged. For N-up, a
    // cell at (-10, 20) of 500 by 700 on a 480 by 1000 area is clipped to (0, 20) and 480 by 700,
    // while cellOut still receives the uncut cell.
    CGRect cell{};
    cell.size.width = printableWidth;
    cell.size.height = printableHeight;
    CGRect clipRect = cell;
    // A layout of 0 (no layout chosen) prints 1-up as well.
    if (g.getPDElayoutPage() > 1) {
        int rotation = 0;
        g.getRotation(&rotation);
        // A turned page takes its cell origin from the job's slice offset, an upright one from the
        // translation in the page matrix. Both negate y to match the direction used for the clip.
        if (rotation + firstPageRotate != 0) {
            int x = 0;
            int y = 0;
            g.getSliceOffset(&x, &y);
            cell.origin = {static_cast<double>(x), static_cast<double>(-y)};
        } else {
            const double* ctm = state->getCTM();
            cell.origin = {ctm[4], -ctm[5]};
        }
        cell.size = {static_cast<double>(pageWidth), static_cast<double>(pageHeight)};
        const double x0 = std::max(cell.origin.x, 0.0);
        const double y0 = std::max(cell.origin.y, 0.0);
        const double x1 = std::min(cell.origin.x + cell.size.width, static_cast<double>(printableWidth));
        const double y1 = std::min(cell.origin.y + cell.size.height, static_cast<double>(printableHeight));
        // An empty intersection falls back to the full cell, so the caller is not handed a
        // negative or zero-sized overlap.
        clipRect = x1 > x0 && y1 > y0 ? CGRect{{x0, y0}, {x1 - x0, y1 - y0}} : cell;
    }
    *cellOut = cell;
    return clipRect;
}

void KLXPageOutputDev::startPage(int pageNum, GfxState* state)
{
    // On an N-up side this method runs once for each cell, and firstCell holds back the steps
    // meant for the start of a side. A failed device or a null state leaves everything as it was.
    if (!ok || state == nullptr) {
        return;
    }
    filter::job::GlobalVPParams& g = params_;
    filter::job::PageController* ctl = getPageController();
    const bool firstCell = opensSide();

    // sidesInUnit is 0 until the unit's first side has ended, so this marks the start of a unit.
    // The feed edge alternates with the unit count: odd gives 1, even gives 0.
    if (separateByUnit(g) && sidesInUnit == 0 && ctl != nullptr) {
        command->setFeedEdgeCommand(ctl->getUnitCount() % 2 != 0 ? 1 : 0, printableWidth, printableHeight);
        gstate_->lastClipMode = kClipModeFeedEdge;
    }

    if (g.isPDEautoDiscrim() && g.isPDEcolor()) {
        if (firstCell) {
            // The per-page colour mode needs both a support level above 4096 and a two-pass
            // object; otherwise the side takes the colour setting of the whole job.
            if (g.getDepend2PassSupportLevel() <= kTwoPassColourLevelLimit || getTwoPass() == nullptr) {
                command->printColorSpase(g.isPDEcolor());
            } else {
                command->printColorSpase(getTwoPass()->getTwoPassColorMode(static_cast<int16_t>(pageNum)));
            }
        }
    } else if (grayConversion == 1) {
        if (firstCell || bookletBlankFirst()) {
            command->printColorSpase(g.isPDEcolor());
        }
    }

    pageNumber = pageNum;
    // The small addition absorbs rounding in the page size: 4959.995 becomes 4960.005, so dropping
    // the fraction still gives 4960.
    pageWidth = filter::clip::saturateToInt(state->getPageWidth() + 0.01);
    pageHeight = filter::clip::saturateToInt(state->getPageHeight() + 0.01);
    gstate_->pageHeight = pageHeight;
    text_->setPageNumber(pageNum);
    ImagePage imagePage;
    imagePage.pageWidth = pageWidth;
    imagePage.pageHeight = pageHeight;
    imagePage.printableWidth = printableWidth;
    imagePage.printableHeight = printableHeight;
    std::copy_n(getDefICTM(), 6, imagePage.defaultInverseCTM);
    imagePage.grayConversion = grayConversion == 1;
    images_->setPage(imagePage);
    type3Glyphs_->setPageHeight(pageHeight);
    // The trust pattern under the side's content, before the side's output
    // is counted.
    if (markPass_ && markPass_->trustUnderPage(firstCell || bookletBlankFirst())) {
        doSecurityFunctions(state, kMarkPassTrust, 0);
    }
    if (firstCell) {
        command->setPageOutputBound(sideRasterBytes(printableWidth, printableHeight, g.isPDEcolor() != 0), pageNum);
    }

    gstate_->eoClipUsed = 0;
    gstate_->clipFailed = false;

    // The page clip: the whole printable area, or the cell of an N-up page.
    CGRect cell{};
    const CGRect clipRect =
        pageCellClip(g, state, pageWidth, pageHeight, printableWidth, printableHeight, firstPageRotate, &cell);
    const auto fx = static_cast<float>(clipRect.origin.x);
    const auto fy = static_cast<float>(clipRect.origin.y);
    const auto fw = static_cast<float>(clipRect.size.width);
    const auto fh = static_cast<float>(clipRect.size.height);
    // The page clip is kept either as a plain rectangle in the graphics state or as polygons built
    // by the clip engine. Both routes take the same float values, after the old clip flags are
    // cleared.
    if (printerIntersect == 1) {
        gstate_->setPageClip(fx, fy, fw, fh);
    } else {
        clipEngine->initGClipPath(&gstate_->clipCount, gstate_->clipPolygons, fx, fy, fw, fh);
    }
    gstate_->clipRule = kClipModePage;
    // The frame keeps the uncut cell, not the clip rectangle. endPage replaces it when layout
    // borders are drawn.
    pageFrame = cell;

    if (!firstCell && g.getPDEprintFrame() != 0) {
        stateCache->Reset();
    }
}

void KLXPageOutputDev::endPage(GfxState* state)
{
    // A page that failed the job (its memory or work bounds) is neither
    // finished for the printer nor counted.
    if (!ok || params_.isJobFailed()) {
        return;
    }
    filter::job::GlobalVPParams& g = params_;
    filter::job::PageController* ctl = getPageController();

    filter::job::PMRect borders[2];
    double widths[2] = {0, 0};
    // The arrays have two slots, so a larger reported count is cut to 2.
    const int n = std::min(g.getLayoutBorder(borders, widths), 2);
    if (n > 0) {
        writeCommand("dmG", {0});
        writeCommand("cmE", {kClipModeBorders});
        gstate_->lastClipMode = kClipModeBorders;
        const RGBColor black{0, 0, 0};
        // When alphaBlend is set, the opacity is reset before black is chosen, so the borders do
        // not take over the opacity of the page content.
        if (alphaBlend == 0) {
            stateCache->SetColor(black, 2, 0, 0);
            stateCache->LineDash();
        } else {
            stateCache->LineDash();
            stateCache->ResetOpacity();
            stateCache->SetColor(black, 2, 0, 0);
        }
        for (int i = 0; i < n; ++i) {
            const filter::job::PMRect& r = borders[i];
            writeReals("lwG", {widths[i], 0, 3});
            writeReals("rG", {r.left, r.top, r.right, r.bottom});
            // After the loop the frame is that of the last border. Edges 10, 20, 110, 220 give an
            // origin of (10, 20) and a size of 100 by 200.
            pageFrame = CGRect{{r.left, r.top}, {r.right - r.left, r.bottom - r.top}};
        }
        setClipModeAfterMarks();
    }
    // Marks are drawn before the test for the end of the side, so each page of an N-up side gets
    // its own and not just the last one.
    pageEndMarks(state);

    // The controller can end a side in any job. The job's own form-feed test is left out for
    // booklets, so a booklet without a controller does not end a side here.
    const bool sideEnds = (ctl != nullptr && (ctl->getIsEndOfPrint() || ctl->getIsNeedFormFeed())) ||
                          (!(g.isDependBookletSupport() && g.isPDEBooklet()) && g.isNeedFormFeed(0));
    if (!sideEnds) {
        return;
    }
    // The trust pattern over the side's content.
    if (markPass_ && markPass_->trustOverSide()) {
        doSecurityFunctions(state, kMarkPassTrust, 0);
    }

    command->writeKLXPage("%s", kFormFeed);
    command->flushBuffer();
    // Both counters rise before the log line and endPageCommand read them, so the first side is
    // reported as 1. endOfUnit clears sidesInUnit but leaves sidesPrinted running.
    ++sidesInUnit;
    ++sidesPrinted;
    logPageLine(g, sidesInUnit, sidesPrinted);

    // Manual duplex sends its pass command at the end of a side and returns, skipping
    // endPageCommand and endOfUnit.
    if (g.getManualDuplexPages() != 0) {
        if (ctl != nullptr && ctl->getIsEndOfSide()) {
            command->manualDuplexPassCommand(0);
            setClipModeAfterMarks();
        }
        return;
    }
    const int unitEnds = ctl != nullptr ? ctl->getIsEndOfUnit() : 0;
    if (command->endPageCommand(sidesInUnit, unitEnds) != 0) {
        command->flushBuffer();
    }
    // The unit is closed after endPageCommand has received the side count, because endOfUnit sets
    // that count to 0.
    if (unitEnds) {
        endOfUnit();
    }
}

void KLXPageOutputDev::pageEndMarks(GfxState* state)
{
    // endOfPage decides which marks are due and calls back for each one. It fills headerFrame
    // before asking for headers, so the callback draws them with the current frame.
    if (markPass_) {
        markPass_->endOfPage(getPageController(), pageNumber, false, &headerFrame,
                             [&](int16_t mode, int16_t position) { doSecurityFunctions(state, mode, position); });
    }
}

void logPageLine(const filter::job::GlobalVPParams& g, int32_t sidesInUnit, int32_t sidesPrinted)
{
    // With driver collation, the fifth side printed logs "5 1". Otherwise the second side of a
    // unit in a three-copy job logs "2 3".
    if (g.isDriverCollate()) {
        filter::params::LogMessageWithCFString("PAGE", "%d 1", sidesPrinted);
    } else {
        filter::params::LogMessageWithCFString("PAGE", "%d %d", sidesInUnit, static_cast<int>(g.getPDEcopies()));
    }
}

void KLXPageOutputDev::endOfUnit()
{
    // A count of 0 is what tells the next startPage that a new unit begins. The controller and the
    // job get the same transport flag, on for an even unit count, so they stay in step.
    sidesInUnit = 0;
    filter::job::GlobalVPParams& g = params_;
    filter::job::PageController* ctl = getPageController();
    if (separateByUnit(g) && ctl != nullptr) {
        const bool on = ctl->getUnitCount() % 2 == 0;
        ctl->setSideTransport(on);
        g.setSideTransport(on ? 1 : 0);
    }
}

int KLXPageOutputDev::writeDummyPageCommand()
{
    if (!ok) {
        return 0;
    }
    writeCommand("dpsE", {3});
    // A dummy page takes a place in the unit but is neither added to sidesPrinted nor logged.
    ++sidesInUnit;
    return 0;
}

void KLXPageOutputDev::dummyEndPage()
{
    filter::job::PageController* ctl = getPageController();
    // writeDummyPageCommand does not look for the end of a unit, so a unit whose last side is a
    // dummy is closed here.
    if (ok && ctl != nullptr && ctl->getIsEndOfUnit()) {
        endOfUnit();
    }
}

int KLXPageOutputDev::writeMDuplexPassCommand()
{
    if (!ok) {
        return 0;
    }
    command->manualDuplexPassCommand(0);
    setClipModeAfterMarks();
    return 0;
}

}  // namespace filter::pagedev

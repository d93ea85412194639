// DriverPageOutputDev: the start and end of pages through the library's pages, N-up borders drawn in the library,
// blank sides, the page-accounting line, manual-duplex passes and the library restart of collate-separate units.

#include <cmath>
#include <cstdio>

#include "driver_host_band.h"
#include "driver_vora_job.h"
#include "filter/drvdev/driver_page_output_dev.h"
#include "filter/glyphs/font_cache.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/page_command.h"
#include "filter/params/log_message.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_job.h"

namespace filter::drvdev {

namespace {

constexpr int32_t kSeparateFeedShortEdge = 2;
constexpr int32_t kSeparateByUnit = 3;
// The limit itself is excluded: level 4096 still uses the job's colour setting, and per-page
// results from the first pass are used from 4097.
constexpr int32_t kTwoPassColourLevelLimit = 4096;
constexpr int32_t kClipModeFeedEdge = 2;
constexpr int16_t kClipRulePage = 3;
constexpr uint16_t kRuleNonZero = 1;
constexpr uint16_t kClipReplace = 0;
constexpr uint16_t kCapButt = 0;
constexpr uint16_t kJoinBevel = 2;
constexpr long kBorderLogicalFunction = 240;
constexpr char kFormFeed[] = "\f";

int32_t dot(double v)
{
    return filter::clip::saturateToInt(std::trunc(v));
}

}  // namespace

// startPage opens a library page when this is true; later cells of an N-up side draw on the page
// already open.
bool DriverPageOutputDev::opensSide() const
{
    return params_.isFirstPage(0) != 0;
}

// While bookletSideFlag is 0, a booklet page opens a library page even if opensSide says no.
bool DriverPageOutputDev::IsBookletFirstPage() const
{
    return params_.isPDEBooklet() != 0 && bookletSideFlag == 0;
}

// Settles feed edge and colour first, then the page size, then opens the library page if this page
// begins a side, and last sets the cell clip. With a null state or a device that is not ok it does
// nothing.
void DriverPageOutputDev::startPage(int pageNum, GfxState* state)
{
    if (!ok || state == nullptr) {
        return;
    }
    filter::job::GlobalVPParams& g = params_;
    filter::job::PageController* ctl = getPageController();
    libraryJob->setPageController(ctl);
    const bool firstCell = opensSide();
    const bool colourJob = g.isPDEcolor() != 0;

    if (hostBased()) {
        // When separating by unit, the edge alternates: an even unit count gives 1, an odd one 0.
        // It is set only while no side of the unit has been counted, so it cannot change in
        // mid-unit. The other modes give 1 only for short-edge feeding.
        if (g.isDependShortEdgeFeedSupport() && g.getDependCollateSeparateMode() != 0) {
            const int32_t separate = g.getPDEseparateMode();
            if (separate == kSeparateByUnit) {
                if (sidesInUnit == 0 && ctl != nullptr) {
                    g.setHBBisFeedEdgeShort(ctl->getUnitCount() % 2 == 0 ? 1 : 0);
                }
            } else {
                g.setHBBisFeedEdgeShort(separate == kSeparateFeedShortEdge ? 1 : 0);
            }
        }
        // The first pass's colour result for this page is used only when detection is on, the job
        // is in colour, the support level is high enough and a first pass exists. Otherwise the
        // job's own setting holds.
        if (g.isPDEautoDiscrim() && colourJob && g.getDepend2PassSupportLevel() > kTwoPassColourLevelLimit &&
            getTwoPass() != nullptr) {
            g.setcurPageColor(getTwoPass()->getTwoPassColorMode(pageNum));
        } else {
            g.setcurPageColor(g.isPDEcolor());
        }
    } else {
        // The unit's parity picks the feed edge: unit count 1 sends 1, unit count 2 sends 0. It
        // has to go out before the unit's first side is drawn, hence the test for 0 counted sides.
        if (filter::pagedev::separateByUnit(g) && sidesInUnit == 0 && ctl != nullptr) {
            command->setFeedEdgeCommand(ctl->getUnitCount() % 2 != 0 ? 1 : 0, 0, 0);
            graphics_->deviceGState().lastClipMode = kClipModeFeedEdge;
        }
        g.setcurPageColor(g.isPDEcolor());
        if (g.isPDEautoDiscrim() && colourJob) {
            // The colour command goes out only with a page that opens a side, so on an N-up side
            // the first cell's page decides the mode for the cells after it.
            if (firstCell || IsBookletFirstPage()) {
                if (g.getDepend2PassSupportLevel() <= kTwoPassColourLevelLimit || getTwoPass() == nullptr) {
                    command->printColorSpase(g.isPDEcolor());
                } else {
                    command->printColorSpase(getTwoPass()->getTwoPassColorMode(static_cast<int16_t>(pageNum)));
                }
            }
        } else if (grayConversion == 1 && firstCell) {
            command->printColorSpase(g.isPDEcolor());
        }
    }

    pageNumber = pageNum;
    text_->setPageNumber(pageNum);
    // The 0.01 keeps a size just under a whole number from losing a dot: 4959.995 becomes 4960.005
    // before the conversion.
    pageWidth = filter::clip::saturateToInt(state->getPageWidth() + 0.01);
    pageHeight = filter::clip::saturateToInt(state->getPageHeight() + 0.01);
    // The graphics keep their own copy of the size, and the path code converts with that height,
    // so it must be updated before anything is drawn on the page.
    graphics_->pageWidth = pageWidth;
    graphics_->pageHeight = pageHeight;
    graphics_->deviceGState().pageHeight = pageHeight;
    graphics_->deviceGState().eoClipUsed = 0;

    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    // The cache is reset after the new library page is opened, so that settings remembered from
    // the previous side are not taken as still in force.
    if (firstCell || IsBookletFirstPage()) {
        startLibraryPage();
        if (cache != nullptr) {
            cache->Reset();
        }
    } else if (g.getPDEprintFrame() != 0 && cache != nullptr) {
        // With frames on, drawBorders has left its black colour, solid line and write function in
        // the cache after the previous cell, so the next cell starts from a clean state.
        cache->Reset();
    }

    // The trust pattern under the side's content, on the library page.
    if (markPass_ && markPass_->trustUnderPage(firstCell || filter::pagedev::bookletBlankSide(g, ctl, sidesInUnit))) {
        doSecurityFunctions(state, filter::pagedev::kMarkPassTrust, 0);
    }

    // 1-up pages carry the printable clip of the library page; N-up cells are clipped to their rectangle.
    CGRect cell{};
    const CGRect clipRect = filter::pagedev::pageCellClip(g, state, pageWidth, pageHeight, printableWidth,
                                                          printableHeight, firstPageRotate, &cell);
    if (g.getPDElayoutPage() > 1) {
        setPageClip(clipRect.origin.x, clipRect.origin.y, clipRect.size.width, clipRect.size.height);
    }
    graphics_->deviceGState().clipRule = kClipRulePage;
    // Starts as the cell's rectangle; drawBorders replaces it when the cell has a border.
    pageFrame = cell;
}

// The size must be set before VoraNewPage, and the matrix and clip after it, since they apply to
// the page just opened. Host-based devices take the rotation from the library job, the others from
// the writer, which also needs the manual duplex pass.
void DriverPageOutputDev::startLibraryPage()
{
    filter::job::GlobalVPParams& g = params_;
    libraryJob->setPageSize(pageWidth, pageHeight);
    libraryJob->VoraNewPage();
    const bool s04 = g.isDependKLXPAGES04() != 0;
    if (hostBased()) {
        // Host-based devices decide on colour correction by what the device is, the others by
        // whether this job is in colour.
        if (!g.isDependColor() && !s04) {
            VoraSetColorCorrection();
        }
        VoraSetMatrix(static_cast<int16_t>(libraryJob->VoraRotation()));
    } else {
        if (!g.isPDEcolor()) {
            VoraSetColorCorrection();
        }
        VoraSetMatrix(static_cast<int16_t>(command->getRotate(manualDuplexPass)));
    }
    VoraClip();
}

void DriverPageOutputDev::drawBorders()
{
    filter::job::GlobalVPParams& g = params_;
    filter::job::PMRect borders[2];
    double widths[2] = {0, 0};
    // Capped at 2, the size of both arrays, so the loop below cannot run past them.
    const int n = std::min(g.getLayoutBorder(borders, widths), 2);
    filter::renderdev::IMMDCStatus* cache = libraryJob->stateCache();
    if (n <= 0 || cache == nullptr) {
        return;
    }
    const uint64_t job = libraryJob->jobHandle();
    // Colour, dash, opacity and write function go through the cache so that it stays in step with
    // the library; the path and line settings below go straight to the renderer.
    cache->SetColor(RGBColor{0, 0, 0}, 2, 0, 0);
    cache->LineDash();
    cache->ResetOpacity();
    cache->SetWriteFunction(0, kBorderLogicalFunction);
    // The borders may reach half a line beyond the cell.
    const float d = std::ceil(0.5f * static_cast<float>(widths[0]));
    const filter::job::PMRect& outer = borders[0];
    renderer->VORA_NewPath(job);
    // With a width of 3, d is 2, so an outer border from 100 to 500 is clipped from 98 over a
    // length of 404, that is up to 502.
    renderer->VORA_RectPath(dot(outer.left - d), dot(outer.top - d), dot(outer.right - outer.left + 2 * d),
                            dot(outer.bottom - outer.top + 2 * d), job);
    // Replaces the cell's clip, which would otherwise cut off the part of the line that lies
    // outside the cell.
    renderer->VORA_Clip(kRuleNonZero, kClipReplace, job);
    for (int i = 0; i < n; ++i) {
        const filter::job::PMRect& r = borders[i];
        renderer->VORA_SetLineWidth(dot(widths[i]), job);
        renderer->VORA_SetLineCap(kCapButt, job);
        renderer->VORA_SetLineJoin(kJoinBevel, job);
        renderer->VORA_NewPath(job);
        renderer->VORA_RectPath(dot(r.left), dot(r.top), dot(r.right - r.left), dot(r.bottom - r.top), job);
        renderer->VORA_Stroke(job);
        // The last border drawn wins: with two borders, pageFrame is borders[1] by the time
        // endPage calls pageEndMarks.
        pageFrame = CGRect{{r.left, r.top}, {r.right - r.left, r.bottom - r.top}};
    }
}

// Borders and page marks are drawn for each page, while closing, counting and sending happen only
// when the page ends a side.
void DriverPageOutputDev::endPage(GfxState* state)
{
    filter::job::GlobalVPParams& g = params_;
    if (!ok || g.isCancelJob()) {
        return;
    }
    filter::job::PageController* ctl = getPageController();
    drawBorders();
    pageEndMarks(state);

    // The controller can end a side for any job. The form feed test of the parameters is left out
    // for booklets on devices that support them, so there the controller alone decides.
    const bool sideEnds = (ctl != nullptr && (ctl->getIsEndOfPrint() || ctl->getIsNeedFormFeed())) ||
                          (!(g.isDependBookletSupport() && g.isPDEBooklet()) && g.isNeedFormFeed(0));
    if (!sideEnds) {
        // The library page stays open here for the next cell.
        return;
    }
    // The trust pattern over the side's content.
    if (markPass_ && markPass_->trustOverSide()) {
        doSecurityFunctions(state, filter::pagedev::kMarkPassTrust, 0);
    }
    libraryJob->VoraClosePage();
    if (const int32_t unmade = hostBand_ ? hostBand_->unmadeBandError() : 0; unmade != 0 && !g.isCancelJob()) {
        // The side would leave the printer without the page's ink: it is
        // not counted, and the job stops failed.
        std::fprintf(stderr,
                     "ERROR: The bands of a page could not be made for the printer (error %d); the job is stopped\n",
                     static_cast<int>(unmade));
        reportedError_ = true;
        sideFailed_ = true;
        return;
    }
    // sidesInUnit starts again in endOfUnit, while sidesPrinted keeps running across units.
    ++sidesInUnit;
    ++sidesPrinted;
    filter::pagedev::logPageLine(g, sidesInUnit, sidesPrinted);

    const bool manualDuplex = g.getManualDuplexPages() != 0;
    if (!hostBased()) {
        command->writeKLXPage("%s", kFormFeed);
        command->flushBuffer();
        // Manual duplex leaves before the end-of-unit work; it sends the pass command once the
        // controller reports the end of a side.
        if (manualDuplex) {
            if (ctl != nullptr && ctl->getIsEndOfSide()) {
                writeMDuplexPassCommand();
            }
            return;
        }
        const int unitEnds = ctl != nullptr ? ctl->getIsEndOfUnit() : 0;
        // Must come before endOfUnit, which sets sidesInUnit back to 0.
        if (command->endPageCommand(sidesInUnit, unitEnds) != 0) {
            command->flushBuffer();
        }
        if (unitEnds) {
            endOfUnit();
        }
        return;
    }
    command->flushBuffer();
    if (!manualDuplex && ctl != nullptr && ctl->getIsEndOfUnit()) {
        endOfUnit();
    }
}

// The side count restarts for every unit. Only jobs that separate by unit go on to turn the paper
// direction and restart the library job.
void DriverPageOutputDev::endOfUnit()
{
    sidesInUnit = 0;
    filter::job::GlobalVPParams& g = params_;
    filter::job::PageController* ctl = getPageController();
    if (!filter::pagedev::separateByUnit(g) || ctl == nullptr) {
        return;
    }
    // An even unit count turns side transport on, an odd one off. The controller, the parameters
    // and paperDirection each hold the setting and are changed together.
    const bool on = ctl->getUnitCount() % 2 == 0;
    ctl->setSideTransport(on);
    g.setSideTransport(on ? 1 : 0);
    paperDirection = on ? 1 : 0;
    // Clearing also switches the glyph cache off for the rest of the job.
    fontCache->Clear();
    // The old job must be ended before startLibraryJob opens the next one and binds the new handle
    // to the graphics.
    libraryJob->TerminateVora();
    if (startLibraryJob() != filter::renderdev::kVoraDeviceOk) {
        // From here on startPage and endPage do nothing, and the destructor writes no end lines.
        ok = 0;
    }
}

// Replaces the cache with a new, enabled one, which also undoes the switching off done by Clear in
// endOfUnit.
void DriverPageOutputDev::renewGlyphCache()
{
    fontCache = newGlyphCache(hostBased());
}

int DriverPageOutputDev::writeDummyPageCommand()
{
    if (!ok) {
        return 0;
    }
    _KLXPAGEParams blank{};
    blank.kind = 0;
    blank.value.i = 3;
    command->writeKLXPAGE("dpsE", &blank, 1);
    // A blank side counts towards the unit, so feed edge and unit end stay right, but not towards
    // sidesPrinted.
    ++sidesInUnit;
    return 0;
}

// A blank side can be the last of its unit, so the unit has to be ended here just as endPage does
// after a printed side.
void DriverPageOutputDev::dummyEndPage()
{
    filter::job::PageController* ctl = getPageController();
    if (ok && params_.getManualDuplexPages() == 0 && ctl != nullptr && ctl->getIsEndOfUnit()) {
        endOfUnit();
    }
}

int DriverPageOutputDev::writeMDuplexPassCommand()
{
    if (!ok) {
        return 0;
    }
    command->manualDuplexPassCommand(0);
    // When the writer reports reverse printing, the next pass starts with an empty glyph cache,
    // and getRotate is given 0 from then on.
    if (command->checkReversePrint() != 0) {
        renewGlyphCache();
        manualDuplexPass = 0;
    }
    return 0;
}

}  // namespace filter::drvdev

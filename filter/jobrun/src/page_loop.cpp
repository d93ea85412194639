// The page loop: one pass over the document in the page controller's order,
// with the device calls for sides without a page, and the cancel and relay
// checks after every side.

#include <algorithm>
#include <memory>

#include "filter/interp/gfx.h"
#include "filter/interp/output_dev.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "filter/jobrun/drawing_box.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/relay_services.h"

using filter::job::GlobalVPParams;
using filter::job::PageController;
using filter::job::PageControlParam;
using filter::job::TwoPass;

namespace {

constexpr int32_t kPageLanguageMode = 3;
constexpr int32_t kLibraryMode = 2;
constexpr int32_t kPortrait = 1;
constexpr int32_t kSeparateByPaper = 2;
constexpr int32_t kSeparateByUnit = 3;
constexpr int32_t kAlignmentOne = 1;
// Picks bits 8 to 10 out of the support mode, which the shift brings down to a value from 0 to 7:
// a mode of 0x0250 gives 0x0200, then 2, which equals kTrustMarkKeptOnBlank.
constexpr uint16_t kTrustMarkModeMask = 0x0700;
constexpr int kTrustMarkModeShift = 8;
constexpr uint16_t kTrustMarkKeptOnBlank = 2;

// Takes the job's settings once, before the pass starts, so a setting copied here does not follow
// later changes to g. The params and twoPass members are plain pointers, so both objects must
// outlive the controller built from the result.
PageControlParam controlParam(GlobalVPParams& g, TwoPass* twoPass, int32_t first, int32_t last)
{
    PageControlParam p;
    p.startUnit = g.getStartUnitCount();
    p.endUnit = g.getEndUnitCount();
    p.firstPage = first;
    p.lastPage = last;
    p.layoutPage = g.getPDElayoutPage();
    p.pageSet = g.getPDEpageSelection();
    p.isReverse = g.isPDEreverse() != 0;
    // On a KLXPAGES04 model print mode 3 turns this off even when the host-based flag is set.
    // ProcessingPages branches on the bare flag, so param.isHostbase and its local hostBased can
    // differ for such a model.
    const bool hostBased = g.isDependKLXPAGES04() ? g.isDependHostbase() && g.getCurrentPrintMode() != kPageLanguageMode
                                                  : g.isDependHostbase() != 0;
    p.isHostbase = hostBased;
    p.isLandscape = g.getPDEorientation() != kPortrait;
    p.isBindingFirstFace = g.isPDEbindingFirstFace() != 0;
    p.isBothSide = g.isPDEbothside() != 0;
    // Manual duplex needs all three: a model mode other than 0, no duplex unit fitted, and a job
    // that prints both sides. Mode 2 sets both manual flags, while another nonzero mode sets the
    // first alone.
    const bool manual = g.getDependManualDuplexMode() != 0 && g.gethasDuplexUnit() == 0 && g.isPDEbothside();
    p.isManualDuplex = manual;
    p.isManualDuplex2 = manual && g.getDependManualDuplexMode() == 2;
    p.isSideTransport = g.isDependShortEdgeFeedSupport() && g.getCurrentPrintMode() == kLibraryMode &&
                                g.getPDEseparateMode() == kSeparateByPaper
                            ? 0
                            : g.isSideTransport() != 0;
    p.bothSideBind = g.getPDEbothSideBind();
    // KLXPAGES00 decides on its own; without it, none of the 02, 03 and 04 flags may be set.
    const bool plainHostBased =
        g.isDependKLXPAGES00() || !(g.isDependKLXPAGES02() || g.isDependKLXPAGES03() || g.isDependKLXPAGES04());
    p.isNoCollate = g.isDependHostbase() && plainHostBased && !g.isPDEstore();
    p.isSkipBlank = g.isDependHostbase() && hostBased && g.isPDEskipBlankPage();
    // The range is inclusive, so pages 3 to 7 count as 7 - 3 + 1 = 5. With a two-pass object the
    // count comes from there instead.
    p.effectivePages = twoPass != nullptr ? twoPass->getTwoPassEffectivePages(first, last) : last - first + 1;
    p.params = &g;
    p.twoPass = twoPass;
    if (g.isDependBookletSupport()) {
        p.isBooklet = g.isPDEBooklet();
        p.bookletOpenForm = g.getPDEBookletOpenForm();
        p.bookletSheets = g.getPDEBookletSeparate() == 1 ? g.getPDEBookletSeparateSheet() : 0;
    }
    return p;
}

// A booklet side beyond the last page: ended without content, without the
// marks a blank side must not carry.
void endBlankBookletSide(GlobalVPParams& g, OutputDev* out, PageController& ctl)
{
    // The device gets no page in endPage, so the marks are switched off in the shared job
    // parameters for the length of that call. The old values are put back afterwards because the
    // following sides read the same object; an early return in between would lose the marks for
    // the rest of the job.
    const int32_t stamp = g.isPDEstampMark();
    const int32_t header = g.isPDEprintHeader();
    const int32_t frame = g.getPDEprintFrame();
    const int32_t trust = g.isPDEtrustMark();
    g.setPDEstampMark(0);
    g.setPDEprintHeader(0);
    g.setPDEprintFrame(0);
    // Alignment 1 keeps the trust mark on this side when it ends the print or needs a form feed.
    const bool keepTrustForAlignment =
        g.getPDEtrustMarkAlignment() == kAlignmentOne && (ctl.getIsEndOfPrint() || ctl.getIsNeedFormFeed());
    const bool keepTrustForModel =
        g.isDependHostbase() &&
        ((g.getDependTrustMarkSupportMode() & kTrustMarkModeMask) >> kTrustMarkModeShift) == kTrustMarkKeptOnBlank &&
        g.getPDEseparateMode() == kSeparateByUnit;
    const bool switchTrust = !keepTrustForAlignment && !keepTrustForModel;
    if (switchTrust) {
        g.setPDEtrustMark(0);
    }
    out->endPage(nullptr);
    g.setPDEstampMark(stamp);
    g.setPDEprintHeader(header);
    g.setPDEprintFrame(static_cast<short>(frame));
    if (switchTrust) {
        g.setPDEtrustMark(trust);
    }
}

}  // namespace

// Runs one pass, for the pre-scan device as well as for the output device. The controller decides
// what comes next: a positive number is a page to draw, and the other values handled here are the
// end of the pass, a booklet blank and a side without a page. Without a device or job parameters
// it returns having drawn nothing.
void PDFReference::ProcessingPages(OutputDev* out, int32_t first, int32_t last, int32_t resolution, int32_t rotation)
{
    GlobalVPParams* gp = globalVPParams;
    if (out == nullptr || gp == nullptr) {
        return;
    }
    GlobalVPParams& g = *gp;
    const filter::jobrun::RelayServices& relay = filter::jobrun::relayServices();
    TwoPass* twoPass = out->getTwoPass();
    const PageControlParam param = controlParam(g, twoPass, first, last);
    auto ctl = std::make_unique<PageController>(param);
    out->setPageController(ctl.get());
    // The setter takes a short, so the paper count is capped: 40000 papers are passed as 32767. A
    // job without manual duplex passes 0.
    g.setManualDuplexPages(
        param.isManualDuplex ? static_cast<short>(std::min(ctl->getLogicalAllPapers(), int32_t{INT16_MAX})) : 0);
    // The device already has its controller and the manual duplex count is set by now, so both are
    // there for whatever it writes first.
    out->writePreCommands();
    if (twoPass != nullptr) {
        twoPass->setPageController(ctl.get());
    }

    const bool hostBased = g.isDependHostbase() != 0;
    const bool booklet = param.isBooklet != 0;
    // No unit counted from 0 upwards equals -1, so the first one seen counts as a change.
    int32_t lastUnit = -1;
    for (;;) {
        // Asked for once a turn, ahead of the controller's other queries; the loop has no separate
        // step that moves the controller on.
        const int32_t page = ctl->getPageNumber();
        g.setLayoutPageCount(ctl->getIndexOfPaper());
        if (hostBased) {
            // On a booklet blank the host-based flags keep the values of the side before. In a
            // booklet job the dummy flag is not touched at all.
            if (!(booklet && page == filter::job::kPageBookletBlank)) {
                if (!booklet) {
                    g.setHBisDummyPage(ctl->getIsDummyPage());
                }
                g.setHBReverseTransfer(ctl->getIsReversePrint());
                g.setHBisBackSide(ctl->getIsBackSide());
            }
        }
        if (page == filter::job::kPageEndOfPass) {
            break;
        }
        if (page > 0) {
            ProcessingPage(out, page, resolution, rotation);
            // The pre-scan may have its answer before the last page; this leaves at once, without
            // the cancel and relay checks below.
            if (twoPass != nullptr && twoPass->getTwoPassStatus() == filter::job::kTwoPassStatusDone) {
                break;
            }
        } else if (page == filter::job::kPageBookletBlank) {
            // The side without a page gets no dummy output during the scan pass, which falls
            // through to the checks below.
            endBlankBookletSide(g, out, *ctl);
        } else if (page == filter::job::kPageNone &&
                   !(twoPass != nullptr && twoPass->getTwoPassProc() == filter::job::kTwoPassScanPass)) {
            if (booklet && !hostBased) {
                out->writeDummyPageCommand();
            } else if (booklet) {
                relay.printHBDummyPage(ctl->getIsEndOfPrint());
                out->dummyEndPage();
            } else if (!hostBased) {
                if (param.isManualDuplex) {
                    out->writeDummyPageCommand();
                    if (ctl->getIsEndOfSide()) {
                        out->writeMDuplexPassCommand();
                    }
                }
            } else {
                if (g.isDependShortEdgeFeedSupport() && g.getDependCollateSeparateMode()) {
                    const int32_t separate = g.getPDEseparateMode();
                    if (separate == kSeparateByPaper) {
                        g.setHBBisFeedEdgeShort(1);
                    } else if (separate == kSeparateByUnit) {
                        // The feed edge changes with the unit, not with the side: unit 0 sets 1,
                        // unit 1 sets 0, unit 2 sets 1 again. Further sides of the same unit leave
                        // it alone.
                        if (ctl->getUnitCount() != lastUnit) {
                            lastUnit = ctl->getUnitCount();
                            g.setHBBisFeedEdgeShort(lastUnit % 2 == 0 ? 1 : 0);
                        }
                    } else {
                        g.setHBBisFeedEdgeShort(0);
                    }
                }
                relay.printHBDummyPage(ctl->getIsEndOfPrint());
                out->dummyEndPage();
            }
        }
        // Checked once per side: a cancelled job, a dead printer or a side
        // the device could not print ends the pass after the side in hand.
        const bool relayFailed = g.isCreateThread() && (relay.ioOpenAndStatusError() & 0xFF) != 0;
        // The relay's status counts only once its thread exists, and only by its low byte: 0x0100
        // passes, 0x0001 stops the pass. All three causes mark the controller as cancelled, but
        // the relay itself is told to cancel only when the job was.
        if (relayFailed || g.isCancelJob() || out->jobFailed()) {
            if (g.isCancelJob() && g.isCreateThread()) {
                relay.cancelJob();
            }
            ctl->setJobCancel();
            break;
        }
    }
    if (g.isDependBookletSupport() && g.isPDEBooklet() && twoPass != nullptr) {
        twoPass->setTwoPassBookletPaperNum();
    }
    // The controller dies with this function, while the device and the two-pass object live on in
    // the caller; their pointers are cleared so that neither is left with a dangling one.
    if (twoPass != nullptr) {
        twoPass->setPageController(nullptr);
    }
    out->setPageController(nullptr);
}

// Draws one page through the interpreter. The result is the two-pass object's blank-page answer,
// or 0 when there is no such object or the page is skipped; the page loop ignores it.
int32_t PDFReference::ProcessingPage(OutputDev* out, int32_t n, double resolution, int32_t rotation)
{
    PDFPage* page = opened.catalog() != nullptr ? opened.catalog()->GetPage(n) : nullptr;
    GlobalVPParams* g = globalVPParams;
    if (out == nullptr || page == nullptr || g == nullptr) {
        return 0;  // a page the tree does not hold is skipped
    }
    TwoPass* twoPass = out->getTwoPass();
    int x = 0, y = 0, w = 0, h = 0;
    double dpi = resolution;
    filter::job::PMRect cell;
    // The page number is capped at 32767 for the 16-bit parameter. dpi goes in holding the plain
    // resolution and may come back changed by the layout; the drawing box and the interpreter both
    // use the value that comes back.
    g->calcLayoutParam(static_cast<int16_t>(std::min(n, int32_t{INT16_MAX})), resolution, &x, &y, &w, &h, &dpi, &cell);
    // The sum is made in 64 bits, so an extreme rotation in the document cannot overflow before it
    // is normalized.
    const int32_t rotate = normalizedRotation(int64_t{page->GetRotate()} + rotation);
    PDFRectangle box = drawingBox(*page->GetBox(), rotate, out->upsideDown() != 0, x, y, w, h, dpi);
    PDFRectangle* cropBox = page->GetCropBox();
    if (twoPass != nullptr) {
        twoPass->TwoPassParamInit(n);
        // The per-page state is set up before this question is asked. A 0 leaves before the
        // interpreter exists, so the device sees neither a start nor an end for this page.
        if (twoPass->checkTwoPassPrint(n) == 0) {
            return 0;
        }
    }
    {
        // The interpreter starts the page on the device and ends it when it
        // goes, also when the job is cancelled part-way through the page.
        Gfx gfx(out, n, page, dpi, &box, page->IsCropBox(), cropBox, rotate, param, g);
        gfx.saveState();
        gfx.display(page->GetContents(), 1);
        gfx.restoreState();
    }
    if (twoPass == nullptr) {
        return 0;
    }
    // Asked after the scope above has closed, when the interpreter is gone and the device has had
    // its end of page.
    twoPass->setTwoPassBlankPage(n);
    return twoPass->getTwoPassBlankPage(n);
}

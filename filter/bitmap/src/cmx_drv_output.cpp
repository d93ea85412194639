// CMXtoDrvPageOutput: the job's library side around the bitmap path's page
// loop, the sheet hand-over and the page end.

#include "filter/bitmap/cmx_drv_output.h"

#include <cstdio>

#include "filter/bitmap/results.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/vora_band_output.h"
#include "platform/core/errors.h"

namespace filter::bitmap {
namespace {

using filter::job::GlobalVPParams;

// Runs a rendering-library job beside the bitmap path's page loop. libraryJobStart loads the
// facade, publishes the writer and band globals and opens the job. handOver then takes one cell at
// a time through startPage and, when a side is complete, draws the sheet with doPrintPage and
// closes it with endPage, which sends the bands, reports the page and ends the unit. failed_ is
// the shared stop flag: once it is set, handOver drops the open library page instead of printing
// it. The job refers to the facade, so teardown releases the job first.
constexpr int kPrintModeLibraryFailed = kBitmapNoContext;
constexpr int kLibraryOutOfMemory = platform::core::kMemFullErr;

}  // namespace

CmxFacadeMaker standardCmxFacadeMaker(GlobalVPParams& params)
{
    // params is captured by reference, so it must outlive the returned maker. The job settings are
    // read when the maker is called, not when it is built, and so reflect changes made to params
    // in between.
    return [&params](uint8_t colour, uint8_t hostBased, uint8_t third, const filter::renderdev::VoraInfoParam& info) {
        return std::make_unique<filter::renderdev::VORA>(colour, hostBased, third, &info,
                                                         filter::renderdev::voraJobSettings(params));
    };
}

CMXtoDrvPageOutput::CMXtoDrvPageOutput(const char* outputName, void* writerContext, filter::job::TwoPass* twoPass,
                                       GlobalVPParams& params, std::unique_ptr<CmxDocument> document,
                                       CmxWriterMaker makeWriter, CmxRelayState relayGone, CmxFacadeMaker makeFacade,
                                       CmxSecurityMaker makeSecurity)
    : CMXOutput(CmxPath::Library, outputName, writerContext, twoPass, params, std::move(document),
                std::move(makeWriter), std::move(relayGone), std::move(makeSecurity)),
      makeFacade_(makeFacade ? std::move(makeFacade) : standardCmxFacadeMaker(params))
{
    // When the base constructor has already failed, its state is kept and no second message is
    // printed.
    if (!mIsOK) {
        return;
    }
    GlobalVPParams& g = params_;
    const bool host = g.isDependHostbase() != 0;
    const bool s04 = g.isDependKLXPAGES04() != 0;
    if (host && g.isDependColor() == 0 && !s04) {
        refuse("Host-based monochrome printers without command set 04 are not supported in this print mode");
        return;
    }
    // Starts at 0, so the job counts as unrotated if getRotation leaves the value alone.
    int rotation = 0;
    g.getRotation(&rotation);
    if (host && rotation != 0) {
        refuse("Rotated jobs are not supported for host-based printers in this print mode");
        return;
    }
}

CMXtoDrvPageOutput::~CMXtoDrvPageOutput()
{
    // Also works for a job that did not open: job_ is tested before use, and resetting an empty
    // pointer does nothing.
    libraryJobEnd();
}

bool CMXtoDrvPageOutput::refuse(const char* why)
{
    std::fprintf(stderr, "ERROR: %s\n", why);
    mIsOK = false;
    failed_ = true;
    return false;
}

// Answers true for the out-of-memory code even if the job had failed before, so callers can leave
// at once; failed_ merely keeps the message from being printed twice.
bool CMXtoDrvPageOutput::libraryOutOfMemory(int result)
{
    if (result != kLibraryOutOfMemory) {
        return false;
    }
    // A side the library cannot hold would print blank or cut: the job ends
    // here rather than report pages it did not print.
    if (!failed_) {
        std::fprintf(stderr, "ERROR: The rendering library ran out of memory; the job is stopped\n");
        failed_ = true;
    }
    return true;
}

bool CMXtoDrvPageOutput::openLibraryJob()
{
    // paperDirection_, the page size and mLayerFlag must be settled before this call, because they
    // are handed to the new job here. Assigning over a live job_ would build the new job before
    // destroying the old one, which is why endPage resets job_ first.
    job_ = std::make_unique<CmxDrvLibraryJob>(*mFacade, params_, writer_.get(), mLayerFlag);
    job_->setPageSize(mPageWidth, mPageHeight);
    job_->setSideTransport(paperDirection_);
    job_->setAllocationGate(allocationGate_);
    ++jobsOpened_;
    job_->InitializeVora();
    return job_->jobHandle() != 0;
}

int CMXtoDrvPageOutput::libraryJobStart()
{
    GlobalVPParams& g = params_;
    const bool host = g.isDependHostbase() != 0;
    const bool s04 = g.isDependKLXPAGES04() != 0;
    mResolution = g.getResolution();
    // The printable area as the sheet is oriented: the job object answers
    // width first, so the sides are taken from the placement's own sizes.
    mClipWidth = mPageWidth;
    mClipHeight = mPageHeight;
    mPagesInUnit = 0;
    // The layer flag has a different condition for each printer class: a page-language printer
    // needs a colour job and alpha blend support, a host-based colour printer needs brightness
    // conversion, and a host-based mono printer needs command set 04 as well.
    if (!host) {
        mLayerFlag = g.isPDEcolor() != 0 && g.isDependSupportAlphaBlend() != 0 ? 1 : 0;
    } else if (g.isDependColor() != 0) {
        mLayerFlag = g.isDependBrightnessConversionSupport() != 0 ? 1 : 0;
    } else {
        mLayerFlag = s04 && g.isDependBrightnessConversionSupport() != 0 ? 1 : 0;
    }
    mManualDuplex = !host && g.getDependManualDuplexMode() != 0 && g.gethasDuplexUnit() == 0 && g.isPDEbothside() != 0;

    filter::renderdev::VoraInfoParam info;
    info.alphaBlend = mLayerFlag;
    info.s04Model = static_cast<uint8_t>(g.isDependKLXPAGES04());
    const uint8_t brightness = static_cast<uint8_t>(g.isDependBrightnessConversionSupport());
    // A host-based printer is described by what the device can do, with the third argument fixed
    // at 1. Otherwise the job's own colour choice counts: a mono job on a colour page-language
    // printer passes 0, 0 and the brightness flag.
    if (host) {
        mFacade =
            makeFacade_(static_cast<uint8_t>(g.isDependColor()), static_cast<uint8_t>(g.isDependHostbase()), 1, info);
    } else {
        mFacade = makeFacade_(g.isPDEcolor() != 0 ? 1 : 0, 0, brightness, info);
    }
    // Without a library, or without a library job, no page can be made:
    // the job ends here instead of drawing sheets nobody takes.
    if (!mFacade || mFacade->isNeedVORA() == 0) {
        mFacade.reset();
        std::fprintf(stderr, "ERROR: The rendering library for this printer could not be loaded\n");
        failed_ = true;
        return kPrintModeLibraryFailed;
    }
    filter::renderdev::setVoraOutputState({writer_->getFilePtr(), writer_->getTransMode(), &g, writer_.get(), nullptr});
    // Clearing the globals drops a send error left by an earlier job. They are a member because
    // endPage reads isSendErr and errCode from them long after this method has returned.
    bandGlobals_ = {};
    bandGlobals_.pcmd = writer_.get();
    bandGlobals_.params = &g;
    bandScope_ = std::make_unique<filter::renderdev::ScopedBandGlobals>(bandGlobals_);
    g.setcurPageColor(g.isPDEcolor());
    paperDirection_ = g.getPaperDirection() != 0;
    // This combination overrides the direction just read. Both the member and the job parameters
    // are changed so that the two agree when openLibraryJob passes the direction on.
    if (g.isDependShortEdgeFeedSupport() != 0 && g.getPDEseparateMode() == 2) {
        paperDirection_ = false;
        g.setSideTransport(0);
    }
    if (!openLibraryJob()) {
        job_.reset();
        std::fprintf(stderr, "ERROR: The rendering library did not open a job for this printer\n");
        failed_ = true;
        return kPrintModeLibraryFailed;
    }
    // The pre-flight loaded and checked the pattern for this road.
    if (const TintBlockDataImage* pattern = mSecurity ? mSecurity->trustPattern() : nullptr; pattern != nullptr) {
        if (!job_->setTrustLayer(*pattern)) {
            failed_ = true;
            return kBitmapNoMemory;
        }
    }
    return 0;
}

void CMXtoDrvPageOutput::libraryJobEnd()
{
    // A cancelled job skips VoraEnd and is just destroyed. The order of the resets matters: the
    // job was built on *mFacade and sends through the band globals, so it goes before both.
    if (job_ && params_.isCancelJob() == 0) {
        job_->VoraEnd();
    }
    job_.reset();
    bandScope_.reset();
    mFacade.reset();
}

bool CMXtoDrvPageOutput::isBookletFirstPage() const
{
    // Lets a booklet open a side although isFirstPage(0) says no, as long as no library page is
    // open. Once VoraNewPage has opened one, later cells of the side get false.
    return params_.isPDEBooklet() != 0 && !(job_ && job_->pageOpen());
}

// Called for each cell. The colour state is updated even without a library job, but a new library
// page, with its matrix and clip, is made just for the cell that opens a side; later cells go on
// with the open page.
void CMXtoDrvPageOutput::startPage(filter::job::PageController& pc, int32_t cell)
{
    GlobalVPParams& g = params_;
    const bool host = g.isDependHostbase() != 0;
    const bool twoPassColour = g.isPDEautoDiscrim() != 0 && g.isPDEcolor() != 0;
    const bool opensSide = g.isFirstPage(0) != 0 || isBookletFirstPage();
    const bool levelTwoPass = g.getDepend2PassSupportLevel() > 0x1000 && mTwoPass != nullptr;
    if (!host) {
        // Sent before the first page of a unit, while mPagesInUnit is still 0. The edge alternates
        // with the unit count: unit 3 passes 1, unit 4 passes 0.
        if (g.isDependShortEdgeFeedSupport() != 0 && g.getDependCollateSeparateMode() != 0 &&
            g.getPDEseparateMode() == 3 && mPagesInUnit == 0) {
            writer_->setFeedEdgeCommand((pc.getUnitCount() & 1) != 0 ? 1 : 0, 0, 0);
        }
        g.setcurPageColor(g.isPDEcolor());
        if (twoPassColour && opensSide) {
            writer_->printColorSpase(levelTwoPass ? mTwoPass->getTwoPassColorMode(cell) : g.isPDEcolor());
        }
    } else {
        shortEdgeFlags(pc, true);
        g.setcurPageColor(twoPassColour && levelTwoPass ? mTwoPass->getTwoPassColorMode(cell) : g.isPDEcolor());
    }
    if (!job_) {
        return;
    }
    if (opensSide) {
        if (libraryOutOfMemory(job_->VoraNewPage())) {
            return;
        }
        const bool monoJob = g.isPDEcolor() == 0;
        if ((!host && monoJob) || (host && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0)) {
            job_->VoraSetColorCorrection();
        }
        const int rotation = host ? job_->VoraRotation() : writer_->getRotate(mManualDuplex ? 1 : 0);
        job_->VoraSetMatrix(static_cast<int16_t>(rotation));
        job_->VoraClip(mClipWidth, mClipHeight);
        // A new side starts with an empty state cache. A later cell on the same side clears it
        // only when frames are printed.
        if (auto* cache = job_->stateCache(); cache != nullptr) {
            cache->Reset();
        }
    } else if (g.getPDEprintFrame() != 0) {
        if (auto* cache = job_->stateCache(); cache != nullptr) {
            cache->Reset();
        }
    }
}

int CMXtoDrvPageOutput::handOver(filter::job::PageController& pc, int32_t cell)
{
    // Cells that do not complete a side return 0 here and leave the library page open. The value
    // returned for a complete side is doPrintPage's; a failure that endPage records is seen
    // through failed_.
    startPage(pc, cell);
    if (failed_ || params_.isJobFailed()) {
        dropPage();
        return 0;
    }
    if (pc.getIsEndOfPrint() != 0 || pc.getIsNeedFormFeed() != 0 || params_.isNeedFormFeed(cell) != 0) {
        const int result = doPrintPage(pc);
        if (failed_) {
            dropPage();
            return result;
        }
        endPage(pc);
        return result;
    }
    return 0;
}

void CMXtoDrvPageOutput::dropPage()
{
    // Nothing of a side that could not be made goes to the printer.
    if (job_ && job_->pageOpen()) {
        job_->VoraDisposePage();
    }
}

int CMXtoDrvPageOutput::doPrintPage(filter::job::PageController& pc)
{
    if (params_.isDependHostbase() != 0) {
        shortEdgeFlags(pc, false);
    }
    if (job_) {
        const bool rgb = sheet_->kind() == SheetBitmap::Kind::RGB;
        const auto [w, h] = bitmapSize();
        bool made = false;
        const uint16_t r =
            job_->drawImage({sheet_->data(), w, h, static_cast<size_t>(sheet_->bytesPerRow()), rgb}, &made);
        // Two failures are told apart: made stays false when the image could not be drawn, while
        // an image that was drawn may still carry the library's out-of-memory code in r.
        if (!made) {
            // The image's own "ERROR:" line has said why.
            failed_ = true;
        } else {
            libraryOutOfMemory(filter::renderdev::VoraError(r));
        }
    }
    return 0;
}

int CMXtoDrvPageOutput::endPage(filter::job::PageController& pc)
{
    GlobalVPParams& g = params_;
    // A cancelled page is neither closed nor counted.
    if (g.isCancelJob() != 0) {
        return 0;
    }
    // The side ends at the end of print or on the controller's form feed. The parameters' own form
    // feed counts too, but not for a booklet, whose side stays open until the controller ends it.
    if (pc.getIsEndOfPrint() == 0 && pc.getIsNeedFormFeed() == 0 &&
        (g.isPDEBooklet() != 0 || g.isNeedFormFeed(0) == 0)) {
        return 0;
    }
    const bool host = g.isDependHostbase() != 0;
    int result = 0;
    if (job_) {
        // Commands the writer still holds go out before the page's bands.
        writer_->flushBuffer();
        job_->setPageController(&pc);
        result = job_->VoraClosePage();
        if (job_->bandBuffersRefused()) {
            // The close stopped before the library had the page: it is
            // dropped there, and the side is not printed.
            job_->VoraDisposePage();
            if (!failed_) {
                std::fprintf(stderr, "ERROR: No memory for the bands of a page; the job is stopped\n");
                failed_ = true;
            }
            return result;
        }
        if (libraryOutOfMemory(result)) {
            return result;
        }
        // A band the writer's callback refused leaves the side short: it
        // must not be counted printed. (A printer gone, or a cancel, says so
        // itself.)
        if (bandGlobals_.isSendErr && !stopRequested()) {
            std::fprintf(stderr,
                         "ERROR: The rendering library's bands could not be sent to the printer (error %d); the job "
                         "is stopped\n",
                         static_cast<int>(bandGlobals_.errCode));
            failed_ = true;
            return result;
        }
    }
    // mPagesInUnit starts again with each unit, while mPagesPrinted runs through the job. With
    // driver collation the copies pass here as pages of their own, so the fifth page reads "PAGE:
    // 5 1"; otherwise the second page of a unit with three copies reads "PAGE: 2 3".
    ++mPagesInUnit;
    ++mPagesPrinted;
    if (g.isDriverCollate() != 0) {
        std::fprintf(stderr, "PAGE: %d 1\n", mPagesPrinted);
    } else {
        std::fprintf(stderr, "PAGE: %d %d\n", mPagesInUnit, static_cast<int>(g.getPDEcopies()));
    }
    if (!host) {
        writer_->writeKLXPage("%s", "\f");
        writer_->flushBuffer();
        // Manual duplex returns before the unit handling below, so mPagesInUnit is not reset on
        // this road. Once checkReversePrint answers non-zero at the end of a side, startPage asks
        // getRotate with 0 instead of 1.
        if (g.getManualDuplexPages() != 0) {
            if (pc.getIsEndOfSide() != 0) {
                writer_->manualDuplexPassCommand(0);
                if (writer_->checkReversePrint() != 0) {
                    mManualDuplex = false;
                }
            }
            return result;
        }
        if (writer_->endPageCommand(mPagesInUnit, pc.getIsEndOfUnit()) != 0) {
            writer_->flushBuffer();
        }
        if (pc.getIsEndOfUnit() != 0) {
            mPagesInUnit = 0;
        }
        return result;
    }
    writer_->flushBuffer();
    // For host-based printers the rest concerns the end of a unit alone.
    if (g.getManualDuplexPages() != 0 || pc.getIsEndOfUnit() == 0) {
        return result;
    }
    mPagesInUnit = 0;
    if (g.isDependShortEdgeFeedSupport() != 0 && g.getDependCollateSeparateMode() != 0 && g.getPDEseparateMode() == 3) {
        // After an odd unit the transport is cleared, after an even one it is set. The controller,
        // the parameters and paperDirection_ must change together, since openLibraryJob takes the
        // direction from the member.
        const bool odd = (pc.getUnitCount() & 1) != 0;
        pc.setSideTransport(!odd);
        g.setSideTransport(odd ? 0 : 1);
        // The next copy's pages go the other way: a new library job.
        paperDirection_ = !odd;
        if (job_) {
            job_->VoraEnd();
            job_.reset();
            openLibraryJob();
        }
    }
    return result;
}

}  // namespace filter::bitmap

// The job driver: document, page range, orientation, pre-scan and the
// output pass on the device of the job's print mode; and the cancel handler.

#include <cstdio>
#include <memory>

#include "filter/interp/output_dev.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/job_signals.h"
#include "filter/job/two_pass.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/job_run.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/jobrun/relay_services.h"
#include "filter/jobrun/results.h"
#include "filter/pagelang/page_command.h"
#include "filter/prescan/two_pass.h"
#include "filter/prescan/two_pass_output_dev.h"

using filter::job::GlobalVPParams;

namespace {

constexpr int32_t kOrientationPortrait = 1;
constexpr int32_t kOrientationLandscape = 2;
constexpr int32_t kNoPaper = -1;
constexpr int8_t kApplicationColorMatching = 0;

int32_t fail(const char* text)
{
    std::fprintf(stderr, "ERROR: %s\n", text);
    return filter::jobrun::kJobFailed;
}

// The relay thread ended with an I/O error. Under the scheduler that was
// standard output, which the relay has reported in its one "ERROR:" line.
int32_t relayFailed(const GlobalVPParams& g)
{
    return g.printDataToStandardOutput() ? filter::jobrun::kJobFailed : fail("the printer did not take the job");
}

void settlePageRange(GlobalVPParams& g, int32_t pages)
{
    firstPage = g.getFirstPage();
    lastPage = g.getLastPage();
    if (firstPage <= 0) {
        firstPage = 1;
    }
    if (lastPage <= 0 || lastPage > pages) {
        lastPage = pages;
    }
    if (firstPage > lastPage) {
        firstPage = lastPage;
    }
    g.setTotalPages(lastPage + 1 - firstPage);
    g.setPageInfoList();
}

// The job turns with the first page's shape when the page is turned, or
// when a 1-up job's unturned page has the other shape.
void settleOrientation(GlobalVPParams& g, PDFReference& doc)
{
    int32_t r = doc.getPageRotate(firstPage);
    if (r >= 360) {
        r -= 360;
    } else if (r < 0) {
        r += 360;
    }
    const double w = doc.getPageWidth(firstPage);
    const double h = doc.getPageHeight(firstPage);
    if (r == 90 || r == 270) {
        if (w > h && g.isLandScape()) {
            g.setIsLandScape(0);
            g.setPDEorientation(kOrientationPortrait);
        } else if (h > w && !g.isLandScape()) {
            g.setIsLandScape(1);
            g.setPDEorientation(kOrientationLandscape);
        }
    } else if (r == 0 && g.getPaper() != kNoPaper && g.getPDElayoutPage() == 1) {
        if (g.isLandScape() && h > w) {
            g.setIsLandScape(0);
            g.setIsPDErotate180(0);
            g.setPDEorientation(kOrientationPortrait);
        } else if (!g.isLandScape() && w > h) {
            g.setIsLandScape(1);
            g.setIsPDErotate180(1);
            g.setPDEorientation(kOrientationLandscape);
        }
    }
}

int32_t runOutputPass(GlobalVPParams& g, const filter::jobrun::DeviceFactory& devices,
                      const filter::jobrun::DeviceRequest& request)
{
    const int32_t mode = g.getCurrentPrintMode();
    char text[96];
    if (mode == filter::jobrun::kPrintModeBitmap) {
        const bool usesLibrary = g.isDependDumbModeUsesDriverPage() != 0;
        const filter::jobrun::PagePathMaker* maker = devices.pagePath(usesLibrary);
        if (maker == nullptr) {
            std::snprintf(text, sizeof text, "print mode %d (%s) is not available in this build", mode,
                          usesLibrary ? "bitmaps through the rendering library" : "bitmaps");
            return fail(text);
        }
        std::unique_ptr<filter::jobrun::PagePath> path = (*maker)(request);
        if (path && !path->isOK() && path->failed()) {
            // One "ERROR:" line a job: the path has written it (a refused
            // mark, model or writer).
            return filter::jobrun::kJobFailed;
        }
        if (!path || !path->isOK()) {
            std::snprintf(text, sizeof text, "the output of print mode %d could not be set up", mode);
            return fail(text);
        }
        path->doPrint();
        const bool failed = path->failed() || g.isJobFailed();
        // Ending the path joins its relay thread, which leaves its verdict.
        path.reset();
        if (failed) {
            return filter::jobrun::kJobFailed;
        }
        if (g.isCIOErr()) {
            return relayFailed(g);
        }
        return filter::jobrun::kJobDone;
    }
    const filter::jobrun::OutputDeviceMaker* maker = devices.outputDevice(mode);
    if (maker == nullptr) {
        std::snprintf(text, sizeof text, "print mode %d is not available in this build", mode);
        return fail(text);
    }
    filter::jobrun::MadeOutputDevice made = (*maker)(request);
    if (made.reported && !made.ok) {
        // One "ERROR:" line a job: the device has written it.
        return filter::jobrun::kJobFailed;
    }
    if (!made.device || !made.ok) {
        std::snprintf(text, sizeof text, "the output device of print mode %d could not be set up", mode);
        return fail(text);
    }
    filter::jobrun::setCurrentCommandWriter(made.writer);
    request.doc->ProcessingPages(made.device.get(), firstPage, lastPage, g.getResolution(), 0);
    filter::jobrun::setCurrentCommandWriter(nullptr);
    // The device has written the "ERROR:" line of a side it could not print.
    const bool deviceFailed = made.device->jobFailed();
    // A writer that refused the job (a password it cannot send) has said so.
    const bool refused = made.writer != nullptr && made.writer->failed();
    // Ending the device joins its relay thread, which leaves its verdict.
    made.device.reset();
    if (g.isJobFailed() || refused) {
        return filter::jobrun::kJobFailed;
    }
    if (g.isCIOErr()) {
        return relayFailed(g);
    }
    return deviceFailed ? filter::jobrun::kJobFailed : filter::jobrun::kJobDone;
}

}  // namespace

int32_t execOutputDev(GString* fileName, GString* outputName, void* stream, filter::params::PrintParameter* param,
                      const filter::jobrun::DeviceFactory& devices)
{
    GlobalVPParams* gp = globalVPParams;
    if (gp == nullptr) {
        return fail("the job has no parameters");
    }
    GlobalVPParams& g = *gp;
    // The model's dither records are checked once, before anything is
    // drawn: a bad one would stop the job at its first halftoned sheet. In
    // mono mode 3 the mono p-code library (a mono page printer in the
    // library print mode) screens with the job's record in its multi-level
    // form; one it cannot take would leave every page blank.
    const bool monoMode3 = g.getPDEprintModeMono() == 3;
    const bool multiLevelUsed = g.isDependHostbase() != 0 && monoMode3;
    const bool recordMultiLevel = monoMode3 && g.getCurrentPrintMode() == filter::jobrun::kPrintModeLibrary &&
                                  g.isDependHostbase() == 0 && g.isDependColor() == 0 && g.isDependKLXPAGES04() == 0;
    if (const char* kind = g.printParams().unusableDither(multiLevelUsed, recordMultiLevel); kind != nullptr) {
        const char* model = g.getDependModelNamePtr();
        std::fprintf(stderr, "ERROR: The printer model %s has an unusable %s dither record; the job is not printed\n",
                     model != nullptr && model[0] != '\0' ? model : "(unknown)", kind);
        return filter::jobrun::kJobFailed;
    }
    auto doc = std::make_unique<PDFReference>(fileName, nullptr, nullptr, param);
    if (!doc->isOk()) {
        return fail(doc->openResult() == platform::pdf::OpenResult::NeedsPassword
                        ? "the document needs a password and cannot be printed"
                        : "the document is not a readable PDF file");
    }
    if (doc->GetNumPages() == 0) {
        return fail("the document has no pages");
    }
    settlePageRange(g, doc->GetNumPages());
    settleOrientation(g, *doc);
    // With the application matching colours, the document's own output
    // profile is the RGB space the devices convert from.
    if (g.getPDEcolorCorrectionType() == kApplicationColorMatching) {
        g.getICCProfileFromOutputIntent(doc->GetPDFDocument()->catalog());
    }

    // The pre-scan object; its first pass runs only when it has a duty.
    auto twoPass = std::make_unique<filter::prescan::TwoPass>(firstPage, lastPage,
                                                              filter::prescan::TwoPassSettings::fromJob(g), &g);
    if (twoPass->getTwoPassProc() == filter::job::kTwoPassScanPass && !g.isCancelJob()) {
        {
            filter::prescan::TwoPassOutputDev scan(twoPass.get(), &g);
            doc->ProcessingPages(&scan, firstPage, lastPage, g.getResolution(), 0);
        }
        twoPass->execPostprocess();
    }

    int32_t result = filter::jobrun::kJobDone;
    if (!g.isCancelJob()) {
        filter::jobrun::DeviceRequest request;
        request.fileName = fileName;
        request.outputName = outputName;
        request.firstPage = firstPage;
        request.lastPage = lastPage;
        request.stream = stream;
        request.doc = doc.get();
        request.twoPass = twoPass.get();
        request.param = param;
        result = runOutputPass(g, devices, request);
    }
    doc.reset();
    twoPass.reset();
    return result;
}

void execOutputDev(GString* fileName, GString* outputName, void* stream, filter::params::PrintParameter* param)
{
    execOutputDev(fileName, outputName, stream, param, filter::jobrun::builtInDevices());
}

void JobCancel(int)
{
    // Before the job's parameters exist the process keeps the cancel for them.
    if (GlobalVPParams* g = globalVPParams; g != nullptr) {
        g->setCancelJob();
    } else {
        filter::job::processCancelFlag().store(1, std::memory_order_relaxed);
    }
}

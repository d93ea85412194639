// DriverPageOutputDev: construction, the library job, the job's start and end framing, and destruction.

#include "filter/drvdev/driver_page_output_dev.h"

#include "driver_host_band.h"
#include "driver_vora_job.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/font_cache.h"
#include "filter/hostbase/writer_factory.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagedev/klxpage_output_dev.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/page_command.h"
#include "filter/pagelang/zrk_job_settings.h"
#include "filter/params/log_message.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_band_output.h"
#include "filter/renderdev/vora_job.h"
#include "filter/security/security.h"

namespace filter::drvdev {

namespace {

// Gray conversion needs this support mode from the device together with an output rate of 0 from
// the job; the constructor tests both.
constexpr int32_t kLutOutRateConvertsGray = 2;
constexpr int32_t kSeparateFeedShortEdge = 2;
constexpr int32_t kClipModeHost = 2;

}  // namespace

// The cell and count limits are the same for all devices; only the byte limit depends on
// hostBased. The constructor and renewGlyphCache both build the cache here, so a renewed cache
// gets the same limits and starts enabled.
std::unique_ptr<FontCache> newGlyphCache(bool hostBased)
{
    auto cache = std::make_unique<FontCache>(kGlyphCellLimit, kGlyphCellLimit, kGlyphCountLimit,
                                             hostBased ? kHostGlyphByteLimit : kGlyphByteLimit);
    cache->Enable();
    return cache;
}

// Builds the device in stages, each relying on the one before: renderer, marks, output stream,
// writer, graphics and text, library job. ok is set to 1 as the very last step, so an early return
// skips it; startPage, endPage and writePreCommands test it before they touch members that may not
// have been created.
DriverPageOutputDev::DriverPageOutputDev(const DriverDeviceSetup& setup)
    : OutputDev(setup.twoPass), params_(*setup.params), printParameter(setup.printParameter)
{
    filter::job::GlobalVPParams& g = params_;
    lastPage = static_cast<int16_t>(setup.lastPage);
    resolution = static_cast<int16_t>(g.getResolution());
    g.getPageSize(&printableWidth, &printableHeight);
    // For landscape a printable area of 4000 by 6000 becomes 6000 by 4000. The swap comes first
    // because the mark check, the graphics and the page clips all use these two values.
    if (g.isLandScape()) {
        std::swap(printableWidth, printableHeight);
    }
    const bool s04 = g.isDependKLXPAGES04() != 0;
    // Settled before the renderer is made, because the same value goes into the renderer's info,
    // the device state and the library job, which must agree. Host-based devices look at what the
    // device supports, the others also at whether the job is in colour.
    if (hostBased()) {
        alphaBlend = (g.isDependColor() || s04) && g.isDependBrightnessConversionSupport() ? 1 : 0;
    } else {
        alphaBlend = g.isPDEcolor() && g.isDependSupportAlphaBlend() ? 1 : 0;
    }
    if (!s04) {
        grayConversion =
            g.getDependLUTOutRateSupportMode() == kLutOutRateConvertsGray && g.getPDELutOutRate() == 0 ? 1 : 0;
    }

    filter::renderdev::VoraInfoParam info;
    info.alphaBlend = static_cast<uint8_t>(alphaBlend);
    info.s04Model = static_cast<uint8_t>(s04 ? 1 : 0);
    uint8_t colour = 0;
    uint8_t hostBasedMode = 0;
    uint8_t s4 = 0;
    if (hostBased()) {
        colour = g.isDependColor() != 0 ? 1 : 0;
        hostBasedMode = 1;
        s4 = 1;
    } else {
        // Manual duplex counts only for a two-sided job on a device without a duplex unit.
        // startLibraryPage passes the value to getRotate until writeMDuplexPassCommand sets it
        // back to 0.
        manualDuplexPass = g.getDependManualDuplexMode() != 0 && g.gethasDuplexUnit() == 0 && g.isPDEbothside() ? 1 : 0;
        colour = g.isDependColor() != 0 && g.isPDEcolor() != 0 ? 1 : 0;
        s4 = g.isDependBrightnessConversionSupport() != 0 ? 1 : 0;
    }
    if (setup.makeRenderer) {
        renderer = setup.makeRenderer(colour, hostBasedMode, s4, info);
    } else {
        renderer = std::make_unique<filter::renderdev::VORA>(colour, hostBasedMode, s4, &info,
                                                             filter::renderdev::voraJobSettings(g));
    }
    // Tested before the output is opened, so a renderer that cannot be used ends the job with no
    // stream opened.
    if (renderer == nullptr || renderer->isNeedVORA() == 0) {
        filter::params::LogMessageWithCFString("ERROR", "%s", "VORA Library Constructor error");
        reportedError_ = true;
        return;
    }
    // Every chosen mark is settled, against the library it goes through,
    // before anything is sent.
    if (!settleMarks(setup.makeSecurity)) {
        // settleMarks has already set reportedError_, so nothing is added here.
        return;
    }
    // outputKind is kept because the destructor closes the stream only when it is a file.
    outputStream = filter::pagedev::openJobOutput(setup.outputName, &outputKind);
    if (outputStream == nullptr) {
        reportedError_ = true;
        return;
    }

    if (hostBased()) {
        hostBand_ = std::make_unique<DriverHostBand>(g);
    }
    // A writer maker in the setup wins, even on a host-based device. Without one only the host
    // band can supply a writer; otherwise the result is null and construction ends below.
    command = setup.makeWriter ? setup.makeWriter() : hostBand_ ? hostBand_->makeWriter() : nullptr;
    if (!command || command->failed()) {
        // The writer, or the host-based writer factory, has said why on its own "ERROR:" line.
        reportedError_ = command != nullptr || (hostBand_ != nullptr && !setup.makeWriter);
        command.reset();
        return;
    }
    if (auto* pageLanguage = dynamic_cast<KLXPageCommand*>(command.get())) {
        pageLanguage->setJobParams(&g);
    }
    command->setZRKJobSettings(zrkJobSettingsOf(g));
    // The library's output callbacks write through this writer.
    filter::renderdev::setVoraOutputState({command->getFilePtr(), command->getTransMode(), &g, command.get(), nullptr});
    // The band is attached to whichever writer was chosen, including one from the setup.
    if (hostBand_) {
        hostBand_->attach(*command);
    }
    // A host-based device gets the submission ID and document information only if it depends on
    // KLXPAGES03 or KLXPAGES04.
    if (!hostBased() || g.isDependKLXPAGES03() != 0 || s04) {
        command->setSubmissionID();
        command->writeDocInformation();
    }

    fontCache = newGlyphCache(hostBased());
    g.setcurPageColor(g.isPDEcolor());

    paperDirection = g.getPaperDirection();
    // Must follow getPaperDirection, since short-edge separate feeding overrides its result. The
    // shared side transport and paperDirection are cleared together so that they agree.
    if (g.isDependShortEdgeFeedSupport() && g.getPDEseparateMode() == kSeparateFeedShortEdge) {
        g.setSideTransport(0);
        paperDirection = 0;
    }

    graphics_ = std::make_unique<DriverGraphics>(*renderer, *command, g);
    graphics_->printableWidth = printableWidth;
    graphics_->printableHeight = printableHeight;
    graphics_->deviceGState().alphaBlend = alphaBlend;
    // Without page resources embeddedFonts stays null, and the text output is handed that null
    // pointer.
    if (setup.pageResources) {
        embeddedFonts = std::make_unique<EmbeddedFont>(setup.numPages, setup.pageResources, printParameter);
    }
    text_ = std::make_unique<DriverTextOutput>(
        *renderer, *graphics_, g, fontCache, embeddedFonts.get(),
        [this](uint8_t* data, int16_t w, int16_t h, int16_t rowBytes, int32_t x, int32_t y, int16_t mode) {
            return VoraPutImageMask(data, w, h, rowBytes, x, y, mode);
        });
    libraryJob =
        std::make_unique<DriverVoraJob>(*renderer, g, command.get(), static_cast<uint8_t>(alphaBlend), *graphics_);
    // Only a band-layer pattern goes into the library job; the page pass
    // draws the others.
    const bool bandLayer = security_ && security_->trustRoad() == filter::security::TrustRoad::BandLayer;
    libraryJob->setTintBlock(bandLayer ? security_->trustPattern() : nullptr);
    // markPass_ exists only when marks were asked for, so the page methods test it before each
    // use.
    if (security_) {
        markPass_ = std::make_unique<filter::pagedev::PageMarkPass>(*this, *security_, g);
    }
    // The tint block is set before the job opens. A failure here still leaves libraryJob in place,
    // and the destructor ends it without writing end lines.
    if (startLibraryJob() != filter::renderdev::kVoraDeviceOk) {
        // A library that opens no job for this page is no usable library: the job ends on the constructor's line.
        filter::params::LogMessageWithCFString("ERROR", "%s", "VORA Library Constructor error");
        reportedError_ = true;
        return;
    }
    firstPageRotate = setup.firstPageRotate;
    ok = 1;
}

// Opens the library job and binds its handle and state cache to the graphics, whatever the status.
// endOfUnit calls this again after ending the old job, and without the new binding the graphics
// would go on drawing with the old handle.
int DriverPageOutputDev::startLibraryJob()
{
    const int status = libraryJob->InitializeVora();
    graphics_->bindJob(libraryJob->jobHandle(), libraryJob->stateCache());
    return status;
}

// Gives 0 until the constructor has created the library job.
uint64_t DriverPageOutputDev::jobHandle() const
{
    return libraryJob ? libraryJob->jobHandle() : 0;
}

bool DriverPageOutputDev::hostBased() const
{
    return params_.isDependHostbase() != 0;
}

// Returns true with security_ still null when no marks are asked for. It returns false only when
// the preflight refuses, which happens before the output is opened, so a refused job sends
// nothing.
bool DriverPageOutputDev::settleMarks(const filter::pagedev::MarkDrawerMaker& makeSecurity)
{
    filter::job::GlobalVPParams& g = params_;
    if (!filter::security::marksAsked(g)) {
        return true;
    }
    security_ = makeSecurity ? makeSecurity(g) : std::make_unique<filter::security::Security>(g);
    // A band-layer pattern goes to the library job, the rest to the pass.
    filter::security::MarkRoads roads = filter::pagedev::pagePassRoads(g, false, printableWidth, printableHeight);
    // Whether a pattern can go in the band layer depends on the renderer, which is why the
    // renderer must exist before the marks are settled.
    roads.pagePass->bandLayer =
        filter::renderdev::takesBandLayer(*renderer, static_cast<uint32_t>(g.getDependTrustMarkSupportMode()));
    if (!security_->preflight(roads)) {
        reportedError_ = true;
        return false;
    }
    return true;
}

DriverPageOutputDev::~DriverPageOutputDev()
{
    filter::job::GlobalVPParams& g = params_;
    // endOfUnit clears ok when the library cannot restart; such a job takes the other branch and
    // gets no end lines, like a cancelled one.
    if (ok && !g.isCancelJob()) {
        if (outputStream != nullptr) {
            g.setPrintPages(sidesInUnit);
            // The end lines read the pages and the cancel flag as they are now.
            command->setZRKJobSettings(zrkJobSettingsOf(g));
            if (!hostBased()) {
                command->writeZRKJobEnd();
            } else {
                // The framing is asked for in the same way as in writePreCommands, so the start
                // and end lines of the job match.
                command->writeZRKJobEndHB(filter::hostbase::hostJobLinesFramed(g));
            }
            command->flushBuffer();
        }
        libraryJob->VoraEnd();
    } else if (libraryJob) {
        // A cancelled job writes nothing more, but the library job and its colour matching are still released.
        libraryJob->VoraEnd();
    }
    if (outputStream != nullptr && outputKind == filter::pagedev::kOutputFile) {
        std::fclose(outputStream);
    }
    // Text goes first because it was given the graphics and a raw pointer to the embedded fonts.
    // The writer and the renderer go last because the graphics and the library job were built on
    // them.
    text_.reset();
    embeddedFonts.reset();
    graphics_.reset();
    fontCache.reset();
    libraryJob.reset();
    // The output state holds the writer and its file pointer, so it is emptied before the writer
    // is destroyed.
    filter::renderdev::setVoraOutputState({});
    // The writer's end waits for the relay and closes the pipe.
    command.reset();
    renderer.reset();
}

// Returns 0 when the device is not ok and otherwise the writer's answer to the job start. A
// refusal also cancels the job, which makes endPage do nothing and the destructor skip the end
// lines.
int DriverPageOutputDev::writePreCommands()
{
    if (!ok) {
        return 0;
    }
    filter::job::GlobalVPParams& g = params_;
    if (hostBased()) {
        const int refused = command->writeZRKJobStartHB(filter::hostbase::hostJobLinesFramed(g));
        if (refused != zrk::kDone) {
            g.setCancelJob();
        }
        // Host-based jobs stop here with the writer's status; the print preparation and clip mode
        // commands below are for the other devices.
        return refused;
    }
    if (const int refused = command->writeZRKJobStart(); refused != zrk::kDone) {
        // A password the printer cannot take: nothing more of this job goes out.
        g.setCancelJob();
        return refused;
    }
    CGRect page{};
    page.size.width = printableWidth;
    page.size.height = printableHeight;
    command->preparePrintSub(g.isPDEcolor(), 0, nullptr, 0, page);
    _KLXPAGEParams mode{};
    mode.kind = 0;
    mode.value.i = kClipModeHost;
    command->writeKLXPAGE("cmE", &mode, 1);
    // Recorded so that the device state matches the mode just sent to the printer.
    graphics_->deviceGState().lastClipMode = kClipModeHost;
    return 0;
}

}  // namespace filter::drvdev

// KLXPageOutputDev: construction, the job's start, destruction and the
// command helpers the other parts of the device share.

#include "filter/pagedev/klxpage_output_dev.h"

#include <cerrno>
#include <cstring>
#include <iterator>

#include "codec/value_code.h"
#include "filter/embfonts/embedded_font.h"
#include "filter/glyphs/font_cache.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/pagelang/printer_c_status.h"
#include "filter/pagelang/zrk_job_settings.h"
#include "filter/security/security.h"

namespace filter::pagedev {

namespace {

// A mask, as is kTrustPatternCompressedBit: both are tested with a bitwise AND. The other support
// values here are compared whole.
constexpr int32_t kIntersectByPrinterBit = 0x02;
constexpr int32_t kLutOutRateConvertsGray = 2;
constexpr int32_t kTrustPatternCompressedBit = 0x100;
constexpr int32_t kTrustPatternCompressed = 5;
constexpr int32_t kSeparateFeedShortEdge = 2;
constexpr int32_t kClipModeJobStart = 1;
constexpr int32_t kClipModeHost = 2;
constexpr int32_t kClipModePrinter = 3;

}  // namespace

// Builds the device in the order its parts depend on each other. Each early return comes before ok
// is set to 1, and the destructor writes the job's end only with ok set, so a half-built device
// ends without one.
KLXPageOutputDev::KLXPageOutputDev(const KLXPageDeviceSetup& setup)
    : OutputDev(setup.twoPass), params_(*setup.params), printParameter(setup.printParameter)
{
    filter::job::GlobalVPParams& g = params_;
    // The page as it lies (this job object hands the width first).
    g.getPageSize(&printableWidth, &printableHeight);
    // The final page size has to be known here, because settleMarks, the graphics state and the
    // first clip area all take it.
    if (g.isLandScape()) {
        std::swap(printableWidth, printableHeight);
    }
    g.setcurPageColor(g.isPDEcolor());
    if (g.isDependShortEdgeFeedSupport() && g.getPDEseparateMode() == kSeparateFeedShortEdge) {
        g.setSideTransport(0);
    }
    // Must be set before settleMarks, which copies it into the roads that the preflight checks.
    trustPatternKind =
        (g.getDependTrustMarkSupportMode() & kTrustPatternCompressedBit) != 0 ? kTrustPatternCompressed : 0;
    // Every chosen mark is settled before anything is sent.
    if (!settleMarks(setup.makeSecurity)) {
        return;
    }

    outputStream = openJobOutput(setup.outputName, &outputKind);
    if (outputStream == nullptr) {
        reportedError_ = true;
        return;
    }

    clipEngine = std::make_unique<Clip>();
    // A hostile clip can take long: the job's cancel stops it between pieces.
    clipEngine->setCancelFlag(g.cancelFlag());
    resolution = static_cast<int16_t>(g.getResolution());
    // Kept as 0 or 1 for the whole job; it decides between the host and the printer clip mode
    // wherever this device writes one.
    printerIntersect = (g.getDependIntersectByPrinter() & kIntersectByPrinterBit) != 0 ? 1 : 0;
    // Needs both the support mode of 2 and an output rate of 0; either one alone leaves gray
    // conversion off.
    grayConversion = g.getDependLUTOutRateSupportMode() == kLutOutRateConvertsGray && g.getPDELutOutRate() == 0 ? 1 : 0;

    command = setup.makeWriter ? setup.makeWriter() : nullptr;
    if (!command || command->failed()) {
        // The writer has said why on its own "ERROR:" line.
        reportedError_ = command != nullptr;
        // With the writer gone, writePreCommands and the destructor find a null command and write
        // nothing.
        command.reset();
        return;
    }
    command->setJobParams(&g);
    command->setZRKJobSettings(zrkJobSettingsOf(g));
    huffmanTable = std::make_unique<codec::HuffmanTable>();
    PageCommand::MakeHufmanTable30(huffmanTable.get());
    command->setSubmissionID();
    command->writeDocInformation();

    // The graphics state takes plain pointers to the writer and the clip engine, so both must
    // exist before it and outlive it. The destructor frees them in that order.
    gstate_ = std::make_unique<filter::clip::DeviceGState>(command.get(), clipEngine.get(), printerIntersect != 0,
                                                           printableWidth, printableHeight);
    gstate_->setJobParams(&g);

    if (setup.pageResources) {
        embeddedFonts = std::make_unique<EmbeddedFont>(setup.numPages, setup.pageResources, printParameter);
    }
    fontCache = KLXTextOutput::makeGlyphCache(resolution);

    // Needs a colour job and at least one of the two support settings. The state cache and the
    // graphics state get the same value, so the three agree from the start.
    alphaBlend = g.isPDEcolor() && (g.isDependSupportAlphaBlend() || g.isDependAlphaBlendSupportPrinter()) ? 1 : 0;
    stateCache = std::make_unique<PrinterCStatus>(command.get(), g, static_cast<unsigned char>(alphaBlend));
    gstate_->alphaBlend = alphaBlend;
    gstate_->setStateCache(stateCache.get());

    // With colour correction on, the space comes from the page language at once. Otherwise the
    // job's ICC space is preferred, and the page language's serves only when the job has none.
    if (g.getPDEcolorCorrectionType() != 0) {
        colorSpace = PageCommand::GetColorSpaceRef(g);
    } else {
        colorSpace = g.getICCColorRef();
        if (!colorSpace) {
            colorSpace = PageCommand::GetColorSpaceRef(g);
        }
    }

    // The drawing parts take references to the writer, graphics state, cache and fonts, so they
    // can only be built once those exist.
    images_ = std::make_unique<KLXImageOutput>(*command, *gstate_, *clipEngine, *stateCache, g, huffmanTable.get());
    images_->setColorSpace(colorSpace);
    images_->setPhotoCorrection(setup.photoCorrection);
    text_ = std::make_unique<KLXTextOutput>(*command, *gstate_, *stateCache, g, *fontCache, embeddedFonts.get(),
                                            alphaBlend != 0);
    // The callback holds a plain pointer to images_, and images_ in turn receives type3Glyphs_
    // below. Each therefore relies on the other, and no glyph mask may be sent once images_ has
    // been destroyed.
    type3Glyphs_ = std::make_unique<Type3Glyphs>(
        *command, *stateCache, *gstate_, *fontCache, g.isPDEcolor() != 0, resolution,
        [images = images_.get()](GfxState* state, const DrawnMask& mask) { images->sendDrawnMask(state, mask); });
    images_->setType3Glyphs(type3Glyphs_.get());
    images_->setOutlineFill([this](GfxState* state) { fill(state); });

    firstPageRotate = setup.firstPageRotate;
    ok = 1;
}

// A null name or "-" means standard output. The kind is set before the file is opened and tells
// the destructor whether the stream is its own to close. An existing file is emptied, and a failed
// open returns null after its error line.
FILE* openJobOutput(const char* name, int32_t* kind)
{
    if (name == nullptr || std::strcmp(name, "-") == 0) {
        *kind = kOutputStandard;
        return stdout;
    }
    *kind = kOutputFile;
    FILE* file = std::fopen(name, "w");
    if (file == nullptr) {
        std::fprintf(stderr, "ERROR: The output file %s could not be opened (%s)\n", name, std::strerror(errno));
    }
    return file;
}

// Returns true also when no marks are asked for; security_ and markPass_ are then not created,
// which is why their users test them for null. False means the preflight refused the marks, and
// the constructor then stops before opening the output.
bool KLXPageOutputDev::settleMarks(const MarkDrawerMaker& makeSecurity)
{
    filter::job::GlobalVPParams& g = params_;
    if (!filter::security::marksAsked(g)) {
        return true;
    }
    security_ = makeSecurity ? makeSecurity(g) : std::make_unique<filter::security::Security>(g);
    filter::security::MarkRoads roads = pagePassRoads(g, true, printableWidth, printableHeight);
    roads.trustForm = trustPatternKind;
    // The roads are checked with the trust form already filled in, and the mark pass is made only
    // for marks that passed.
    if (!security_->preflight(roads)) {
        reportedError_ = true;
        return false;
    }
    markPass_ = std::make_unique<PageMarkPass>(*this, *security_, g);
    return true;
}

// Writes the job's end only for a device that was fully built and not cancelled. Standard output
// is left open, since the device did not open it.
KLXPageOutputDev::~KLXPageOutputDev()
{
    filter::job::GlobalVPParams& g = params_;
    if (command && ok && !g.isCancelJob() && outputStream != nullptr) {
        // The page count has to be stored first, because the settings for the end lines are read
        // from the job right after it.
        g.setPrintPages(sidesInUnit);
        // The end lines read the pages and the cancel flag as they are now.
        command->setZRKJobSettings(zrkJobSettingsOf(g));
        command->writeZRKJobEnd();
    }
    if (outputStream != nullptr && outputKind == kOutputFile) {
        std::fclose(outputStream);
    }
    // The components go first: they hold references to the rest.
    markPass_.reset();
    images_.reset();
    text_.reset();
    huffmanTable.reset();
    gstate_.reset();
    clipEngine.reset();
    colorSpace.reset();
    // The writer's end waits for the relay and closes the pipe.
    command.reset();
    embeddedFonts.reset();
    fontCache.reset();
    stateCache.reset();
}

// Starts the job, sends the page set-up and establishes the first clip. It returns 0 on success
// and also when there is no writer; any other value is the writer's reason for refusing the job
// start.
int KLXPageOutputDev::writePreCommands()
{
    if (!command) {
        return 0;
    }
    filter::job::GlobalVPParams& g = params_;
    // Setting the cancel flag also keeps the destructor from writing a job end for a job that
    // never started.
    if (const int refused = command->writeZRKJobStart(); refused != zrk::kDone) {
        // A password the printer cannot take: nothing more of this job goes out.
        g.setCancelJob();
        return refused;
    }
    CGRect page{};
    page.size.width = printableWidth;
    page.size.height = printableHeight;
    // A pattern the page set-up registers for every page goes with it.
    const bool watermark = security_ && security_->trustRoad() == filter::security::TrustRoad::Watermark;
    // The pattern is only lent to the writer as raw bytes and stays with security_. On any other
    // road a null pointer goes out, together with the general trustPatternKind instead of the
    // pattern's own form.
    auto* pattern = watermark
                        ? reinterpret_cast<unsigned char*>(const_cast<TintBlockDataImage*>(security_->trustPattern()))
                        : nullptr;
    command->preparePrintSub(g.isPDEcolor(), 0, pattern, watermark ? security_->trustPatternForm() : trustPatternKind,
                             page);
    // By host, the area is set in the job start mode and the host mode follows; by printer, one
    // mode with a five-value area does both. The commands go out directly, so lastClipMode is
    // recorded by hand.
    if (printerIntersect == 0) {
        writeCommand("cmE", {kClipModeJobStart});
        writeCommand("caE", {0, 0, printableWidth, printableHeight});
        writeCommand("cmE", {kClipModeHost});
        gstate_->lastClipMode = kClipModeHost;
    } else {
        writeCommand("cmE", {kClipModePrinter});
        writeCommand("caE", {0, 0, printableWidth, printableHeight, 0});
        gstate_->lastClipMode = kClipModePrinter;
    }
    return 0;
}

// Sends integer parameters, marked by kind 0. More than 16 values send no command at all rather
// than a shortened one, and an empty list passes a null pointer with a count of 0, as for clpG.
void KLXPageOutputDev::writeCommand(const char* mnemonic, std::initializer_list<int32_t> values)
{
    // The longest command of the device is a page-wide path of 10.
    _KLXPAGEParams list[16]{};
    if (values.size() > std::size(list)) {
        return;
    }
    int n = 0;
    for (int32_t v : values) {
        list[n].kind = 0;
        list[n].value.i = v;
        ++n;
    }
    command->writeKLXPAGE(mnemonic, n > 0 ? list : nullptr, n);
}

// The counterpart for real numbers, marked by kind 1, with room for 8 values; a longer list sends
// nothing.
void KLXPageOutputDev::writeReals(const char* mnemonic, std::initializer_list<double> values)
{
    _KLXPAGEParams list[8]{};
    if (values.size() > std::size(list)) {
        return;
    }
    int n = 0;
    for (double v : values) {
        list[n].kind = 1;
        list[n].value.d = v;
        ++n;
    }
    command->writeKLXPAGE(mnemonic, list, n);
}

// Writes the mode without comparing it to lastClipMode first, because trustAlignmentClip can
// change the printer's mode without recording it. Afterwards printer and record agree again.
void KLXPageOutputDev::setClipModeAfterMarks()
{
    const int32_t mode = printerIntersect != 0 ? kClipModePrinter : kClipModeHost;
    writeCommand("cmE", {mode});
    gstate_->lastClipMode = mode;
}

// The interrupt comes first, so that type3Glyphs_ is told while the old clip is still in force;
// eoClip keeps the same order.
void KLXPageOutputDev::clip(GfxState* state)
{
    type3Glyphs_->interrupt(state);
    gstate_->clip(state);
}

void KLXPageOutputDev::eoClip(GfxState* state)
{
    type3Glyphs_->interrupt(state);
    gstate_->eoClip(state);
}

// An image that the clip hides, or that the writer does not admit, goes to the base class with the
// same stream instead. The writer is asked only when the clip lets drawing through. The shape-only
// state of the text is cleared on both ways.
void KLXPageOutputDev::drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height,
                                 GfxImageColorMap* colorMap, int* maskColors, int inlineImg, int kind)
{
    type3Glyphs_->interrupt(state);
    if (!clipSkipsDrawing() && command->admitPageBytes(0, "image")) {
        images_->drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
    } else {
        OutputDev::drawImage(state, ref, str, width, height, colorMap, maskColors, inlineImg, kind);
    }
    text_->clearType3ShapeOnly();
}

// Unlike drawImage, this interrupts the Type 3 glyph only when the mask is not drawn here.
// Otherwise images_ gets the mask uninterrupted and can deal with type3Glyphs_ itself, which the
// constructor gave it.
void KLXPageOutputDev::drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                                     int inlineImg)
{
    if (!clipSkipsDrawing() && command->admitPageBytes(0, "image mask")) {
        images_->drawImageMask(state, ref, str, width, height, invert, inlineImg);
    } else {
        type3Glyphs_->interrupt(state);
        OutputDev::drawImageMask(state, ref, str, width, height, invert, inlineImg);
    }
}

// Text that is hidden or not admitted is dropped, but the glyph in progress has been interrupted
// by then in either case.
void KLXPageOutputDev::drawString(GfxState* state, GString* s)
{
    type3Glyphs_->interrupt(state);
    if (!clipSkipsDrawing() && command->admitPageBytes(0, "text")) {
        text_->drawString(state, s);
    }
}

// Only a text object that clips at its end interrupts the glyph; an ordinary one passes without
// effect.
void KLXPageOutputDev::endTextObject(GfxState* state)
{
    if (text_->clipsAtTextEnd()) {
        type3Glyphs_->interrupt(state);
        text_->endTextObject(state);
    }
}

int KLXPageOutputDev::beginType3Char(GfxState* state, unsigned int code, unsigned int* /*u*/, int /*uLen*/)
{
    return type3Glyphs_->begin(state, code);
}

void KLXPageOutputDev::endType3Char(GfxState* state)
{
    type3Glyphs_->end(state);
}

// Both parts need to hear of the operator: text_ receives the widths and the box, type3Glyphs_
// only the fact that it occurred.
void KLXPageOutputDev::type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury)
{
    text_->type3D1(state, wx, wy, llx, lly, urx, ury);
    type3Glyphs_->d1();
}

// The writer travels as a void pointer and is cast back in the callback, so the type there must
// match what command holds. The hook does not own the writer and is valid only as long as the
// device keeps it.
PointHook KLXPageOutputDev::pointHook()
{
    return PointHook{command.get(), [](void* writer, GfxState* state, double x, double y, int* dx, int* dy) {
                         static_cast<KLXPageCommand*>(writer)->cvtUserToKLXPage(state, x, y, dx, dy);
                     }};
}

}  // namespace filter::pagedev

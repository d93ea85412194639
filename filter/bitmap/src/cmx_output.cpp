// CMXOutput: construction, the job's start and end, the sheet and its
// cells, and the hand-over of complete sheets to the page printers.

#include "filter/bitmap/cmx_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "filter/bitmap/cmx_hb_printers.h"
#include "filter/bitmap/cmx_placement.h"
#include "filter/bitmap/halftone.h"
#include "filter/bitmap/results.h"
#include "filter/hostbase/cm_entries.h"
#include "filter/hostbase/host_base_command.h"
#include "filter/hostbase/writer_factory.h"
#include "filter/job/page_controller.h"
#include "filter/job/two_pass.h"
#include "filter/pagelang/klxpage_command.h"
#include "filter/renderdev/colour_matching.h"
#include "filter/security/mark_transfer.h"
#include "filter/security/security.h"
#include "filter/security/trust_roads.h"
#include "platform/gfx/context.h"
#include "platform/gfx/image.h"
#include "relay/ferlay.h"

namespace filter::bitmap {
namespace {

using filter::job::GlobalVPParams;
using platform::gfx::AffineTransform;

// Holds one start-of-job line. In writePreCommands, the framed road builds the reset line and the
// enter line one after the other in the same buffer, so both must fit together.
constexpr size_t kLineBuffer = 1024;
constexpr size_t kEndLineBuffer = 32;

// The job's flags as the writer's base asks and sets them.
class ParamsLink final : public PageCommandJobLink {
public:
    // Keeps a reference, not a copy, so the job's parameters must outlive the link and flag
    // changes reach the caller's object at once.
    explicit ParamsLink(GlobalVPParams& params) : params_(params) {}
    void setCreateThread(int value) override { params_.setCreateThread(value); }
    int isCreateThread() const override { return params_.isCreateThread(); }
    void setCIOErr() override { params_.setCIOErr(); }

private:
    GlobalVPParams& params_;
};

// The writer keeps the link for its life: one per process is enough, since
// a job has one writer.
ParamsLink& linkFor(GlobalVPParams& params)
{
    // The assignment frees the link made by an earlier call, so a writer built from that call must
    // no longer be using it when the next one is made.
    static std::unique_ptr<ParamsLink> link;
    link = std::make_unique<ParamsLink>(params);
    return *link;
}

// Turns a dither matrix into the byte record the page printers take. A null matrix gives an empty
// record, which printerSettings passes on as it is.
std::vector<uint8_t> recordOf(const filter::params::DitherMatrix* m)
{
    if (m == nullptr) {
        return {};
    }
    return filter::bitmap::ditherRecord(m->width, m->height, m->cells);
}

}  // namespace

// Corrects by one turn at most: 450 becomes 90 and -90 becomes 270. The result lies in 0 to 359
// for inputs from -360 to 719; 720 would come back as 360.
int normaliseRotation(int degrees)
{
    if (degrees > 359) {
        degrees -= 360;
    } else if (degrees < 0) {
        degrees += 360;
    }
    return degrees;
}

// Returns a maker that carries the path by value and reads the job's parameters when it is called,
// not when it is built. A host-based printer gets a writer limited to the command sets of its
// path; any other gets a KLXPageCommand. The context argument is ignored here.
CmxWriterMaker standardCmxWriterMaker(CmxPath path)
{
    return [path](GlobalVPParams& params, void*) -> std::unique_ptr<PageCommand> {
        const PageCommandJob job = pageCommandJobOf(params);
        ParamsLink& link = linkFor(params);
        if (params.isDependHostbase() != 0) {
            if (path == CmxPath::Library) {
                return filter::hostbase::makeHostBaseWriter(job, link, params, filter::hostbase::kLibraryPathSets,
                                                            "bitmap-to-library path");
            }
            return filter::hostbase::makeHostBaseWriter(job, link, params, filter::hostbase::kBitmapPathSets,
                                                        "bitmap path");
        }
        auto writer = std::make_unique<KLXPageCommand>(job, link);
        writer->setJobParams(&params);
        return writer;
    };
}

CMXOutput::CMXOutput(const char* outputName, void* writerContext, filter::job::TwoPass* twoPass, GlobalVPParams& params,
                     std::unique_ptr<CmxDocument> document, CmxWriterMaker makeWriter, CmxRelayState relayGone,
                     CmxSecurityMaker makeSecurity)
    : CMXOutput(CmxPath::Bitmap, outputName, writerContext, twoPass, params, std::move(document), std::move(makeWriter),
                std::move(relayGone), std::move(makeSecurity))
{}

// Sets the job up in stages and may stop at several of them. A refused mark or a missing writer
// sets failed_; an output that does not open, or a document without pages, just returns. mIsOK
// turns true only when every stage has passed, and the destructor goes by writer_ to tell how far
// this got.
CMXOutput::CMXOutput(CmxPath path, const char* outputName, void* writerContext, filter::job::TwoPass* twoPass,
                     GlobalVPParams& params, std::unique_ptr<CmxDocument> document, CmxWriterMaker makeWriter,
                     CmxRelayState relayGone, CmxSecurityMaker makeSecurity)
    : path_(path), params_(params), document_(std::move(document)), relayGone_(std::move(relayGone)), mTwoPass(twoPass)
{
    GlobalVPParams& g = params_;
    const bool library = path_ == CmxPath::Library;
    // Every chosen mark is settled before the output is opened: a job that
    // cannot have one is not printed at all.
    if (filter::security::marksAsked(g)) {
        // A caller's maker takes the place of the standard Security object; without one the
        // standard object is built from the job's parameters.
        mSecurity = makeSecurity ? makeSecurity(g) : std::make_unique<filter::security::Security>(g);
        filter::security::MarkRoads roads;
        // Both roads draw every stamp type and the headers into their
        // sheets; the library road lays the trust pattern into the
        // library's bands.
        roads.stampTypes = filter::security::kEveryStampType;
        roads.headers = true;
        if (library && (g.getDependTrustMarkSupportMode() & filter::security::kTrustBandLayer) != 0) {
            roads.trust = filter::security::TrustRoad::BandLayer;
        } else if (!library) {
            // The bitmap road tiles the sheet with the pattern's images at
            // the start of a side (under its pages) or at its end (over them).
            int width = 0;
            int height = 0;
            g.getPaperSize(&width, &height);
            filter::security::PagePassTrust sheet;
            sheet.colour = g.isPDEcolor() != 0;
            sheet.support = g.getDependTrustMarkSupportMode();
            // A negative paper size is taken as 0, so the preflight never sees a negative area.
            sheet.areaWidth = std::max(width, 0);
            sheet.areaHeight = std::max(height, 0);
            sheet.expandsIndex = true;
            roads.trust = filter::security::TrustRoad::ImageTiles;
            roads.pagePass = sheet;
        }
        // Returning here comes before fopen, so a refused job neither creates nor empties the
        // output file.
        if (!mSecurity->preflight(roads)) {
            failed_ = true;
            return;
        }
    }
    // With bit 0 of the filter function clear, even a monochrome job is drawn on an RGB sheet;
    // doPrint lets this flag win over the gray cases.
    mForceRGB = !((g.getDependFilterFunction() & 1) != 0);
    // The library road has no LUT output rate and no half resolution.
    mLutRateMode = !library && g.getDependLUTOutRateSupportMode() == 2 && g.getPDELutOutRate() == 0;
    int length = 0;
    int width = 0;
    g.getPaperSizeCalc(&length, &width);
    // Every condition must hold, the last being a length above 22800. The flag halves the bitmap,
    // the page rectangle, the clip, the drawing scale and the frame, and these must stay in step.
    // The cast lets a paper code held as -1 match 0xFFFF.
    mHalfResolution = !library && g.isDependDumbModeUsesKLXPAGE() != 0 && g.isDependColor() != 0 &&
                      g.isPDEcolor() != 0 && g.getPDEdrawingMode() == 3 &&
                      static_cast<uint16_t>(g.getPaperCode()) == 0xFFFF && length > 22800;
    // Kind 2 is standard output, which the destructor leaves open; kind 0 is a file opened here,
    // which this object has to close.
    if (outputName != nullptr && std::strcmp(outputName, "-") == 0) {
        mOutputKind = 2;
        mOutputFile = stdout;
    } else {
        mOutputKind = 0;
        mOutputFile = outputName != nullptr ? std::fopen(outputName, "w") : nullptr;
        if (mOutputFile == nullptr) {
            return;
        }
    }
    if (!document_ || document_->pageCount() < 1) {
        return;
    }
    const auto box1 = document_->mediaBox(1);
    // Fits the job's orientation to page 1. With quarter true it acts for pages turned by 90 or
    // 270, otherwise for the rest. A wide box clears landscape and a tall one sets it: a 612 by
    // 792 page turned by 90 in a two-sided job becomes landscape with orientation 2. A square box
    // changes nothing.
    const auto orientBy = [&](int rotation, bool quarter) {
        if ((rotation == 90 || rotation == 270) == quarter) {
            if (box1.size.width > box1.size.height && g.isLandScape()) {
                g.setIsLandScape(0);
            } else if (box1.size.height > box1.size.width && !g.isLandScape()) {
                g.setIsLandScape(1);
                g.setPDEorientation(2);
            }
        }
    };
    if (g.isPDEbothside() != 0) {
        mPageRotation = normaliseRotation(document_->pageRotate(1));
        orientBy(mPageRotation, true);
    }
    // Two and six pages per sheet use cells lying across the sheet, so here the unturned pages
    // decide. When the two-sided block above ran as well, just one of the two calls acts, since
    // both test the same rotation with opposite flags.
    const int nUp = g.getPDElayoutPage();
    if (g.isPDEfitToPage() != 0 && (nUp == 2 || nUp == 6)) {
        mPageRotation = normaliseRotation(document_->pageRotate(1));
        orientBy(mPageRotation, false);
    }
    int paperA = 0;
    int paperB = 0;
    int pageA = 0;
    int pageB = 0;
    // The job object answers width then height; the sizes here take the
    // length first.
    g.getPaperSize(&paperB, &paperA);
    g.getPageSize(&pageB, &pageA);
    // paperB and pageB hold the widths, paperA and pageA the lengths. Landscape exchanges them, so
    // from here on the members describe the sheet as it is read, not as it is fed.
    if (!g.isLandScape()) {
        mPaperWidth = paperB;
        mPaperHeight = paperA;
        mPageWidth = pageB;
        mPageHeight = pageA;
    } else {
        mPaperWidth = paperA;
        mPaperHeight = paperB;
        mPageWidth = pageA;
        mPageHeight = pageB;
    }
    int rotation = 0;
    g.getRotation(&rotation);
    // A turned job swaps its page size here on every road but host colour. bitmapSize relies on
    // this and swaps back, while the host colour road handles the turn in doPrint and drawPage
    // instead.
    if (rotation != 0 && !hostColour()) {
        std::swap(mPageWidth, mPageHeight);
    }
    g.setcurPageColor(g.isPDEcolor());
    short a = 0;
    short b = 0;
    short c = 0;
    short d = 0;
    // The first value is the top margin and the third the bottom one; the third also becomes the
    // band shift. The other two are not used here.
    g.getMargin(&a, &b, &c, &d);
    mBottomMargin = c;
    mTopMargin = a;
    mBandShiftX = mBandShiftY = c;

    writer_ = makeWriter ? makeWriter(g, writerContext) : nullptr;
    if (!writer_ || writer_->failed()) {
        // Dropping the writer matters as much as the flag: the destructor takes a null writer_ to
        // mean that no job end may be written.
        writer_.reset();
        failed_ = true;
        return;
    }
    // Both pointers are views into writer_, which owns the object, and must not be used once it is
    // reset. A null one tells the later code which road the job is not on.
    mKlxCommand = dynamic_cast<KLXPageCommand*>(writer_.get());
    hostWriter_ = dynamic_cast<HostBaseCommand*>(writer_.get());
    if (hostWriter_ != nullptr) {
        const auto set = hostWriter_->commandSet();
        const bool s04 = set == ferlay::HostBaseSet::S04;
        // The classic set 00 takes colour pages too: its bands are colour
        // matched like set 02's, or they would leave the printer blank.
        const bool needsColour = set == ferlay::HostBaseSet::S03 || s04 ||
                                 ((set == ferlay::HostBaseSet::S02 || set == ferlay::HostBaseSet::S00) &&
                                  g.isDependColor() != 0);
        // A result of 0 from GetCMMProc means the colour functions are there. colourOpen_ becomes
        // true only if the open call itself returned 0, so the destructor closes just what was
        // opened.
        if (needsColour && hostWriter_->GetCMMProc(g.getPrinterID()) == 0) {
            const auto cm = filter::hostbase::cmEntriesOf(hostWriter_->cmmProcs());
            colourOpen_ = (s04 ? filter::renderdev::DCMOpenForXNbit(cm, g, g.getDCMcmtdTable())
                               : filter::renderdev::DCMOpen(cm, g, g.getDCMcmtdTable())) == 0;
        }
        if (library) {
            g.setHBrasterByteTablePtr(nullptr);
        }
    }
    if (!library || mKlxCommand != nullptr) {
        writer_->gammaTableSet(g);
    }
    // Submission ID and document information go out here, ahead of the lines of writePreCommands,
    // which doPrintPages writes later.
    if (library || mKlxCommand != nullptr ||
        (hostWriter_ != nullptr && hostWriter_->commandSet() == ferlay::HostBaseSet::S03)) {
        writer_->setSubmissionID();
        writer_->writeDocInformation();
    }
    // The table is copied once, after gammaTableSet has had its chance to fill it. printerSettings
    // hands out this copy, so a later change to the writer's table does not reach the pages.
    std::memcpy(mGammaTable, writer_->getGammaTbl(), sizeof mGammaTable);
    writer_->flushBuffer();
    mIsOK = true;
    // With separation mode 2 the sheet is fed by its short edge, so side transport is cleared
    // before bitmapSize, displaySlice and doPrintPage read it for their sizes and turns.
    if (g.isDependShortEdgeFeedSupport() != 0 && g.getPDEseparateMode() == 2) {
        g.setSideTransport(0);
    }
}

// Ends the job in a fixed order: page count, end lines, flush, then colour matching and the
// writer. A cancelled job gets no end lines.
CMXOutput::~CMXOutput()
{
    // A construction that stopped early made no writer: no job end is
    // written, and only what was made is freed.
    if (writer_ && !params_.isCancelJob()) {
        // mTotalPages is filled in by doPrintPages, and it is handed to the parameters before the
        // end lines are written.
        params_.setPrintPages(mTotalPages);
        writeJobEnd();
        writer_->flushBuffer();
        if (mOutputKind == 0 && mOutputFile != nullptr) {
            std::fclose(mOutputFile);
            mOutputFile = nullptr;
        }
    } else if (!writer_ && mOutputKind == 0 && mOutputFile != nullptr) {
        std::fclose(mOutputFile);
        mOutputFile = nullptr;
    }
    // The colour close needs the functions that ReleaseCMMProc gives up, and both need the writer
    // behind hostWriter_. Changing the order of these three steps would use something already
    // released.
    if (colourOpen_ && hostWriter_ != nullptr) {
        filter::renderdev::DCMClose(filter::hostbase::cmEntriesOf(hostWriter_->cmmProcs()), params_);
    }
    if (hostWriter_ != nullptr) {
        hostWriter_->ReleaseCMMProc();
    }
    writer_.reset();
}

bool CMXOutput::hostBased() const
{
    return params_.isDependHostbase() != 0;
}

// Asks what the printer can do, not what the job wants: a monochrome job on a colour host-based
// printer counts as host colour too, and is sized, placed and sent that way.
bool CMXOutput::hostColour() const
{
    return params_.isDependHostbase() != 0 && params_.isDependColor() != 0;
}

// Returns the same negative-path code whatever the reason, so the message is what tells cases
// apart. Setting failed_ also makes stopRequested answer true from now on.
int CMXOutput::fail(const char* what)
{
    std::fprintf(stderr, "ERROR: %s\n", what);
    failed_ = true;
    return kBitmapNoMemory;
}

// Sends one line, with its length in front when framed. The length counts the text without its
// terminating null and goes out lowest byte first: a line of 300 bytes is preceded by 2C 01 00 00.
void CMXOutput::writeLine(const char* line, bool lengthFirst)
{
    if (lengthFirst) {
        const uint32_t n = static_cast<uint32_t>(std::strlen(line));
        char length[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                          static_cast<char>(n >> 24)};
        writer_->hostBaseWriteCommand(length, 4);
    }
    // The line is data, never a format: a title holding "%n" is text.
    writer_->writeKLXPage("%s", line);
}

// Writes the lines that open the job, in the form the writer's command set needs. The return value
// is 0 on every path; a refusal shows only in failed_, which doPrintPages tests right after the
// call.
int CMXOutput::writePreCommands()
{
    GlobalVPParams& g = params_;
    char buf[kLineBuffer] = {};
    if (hostWriter_ != nullptr) {
        const auto set = hostWriter_->commandSet();
        // Set 00 gets no opening lines at all, and on the bitmap road writeJobEnd leaves out the
        // closing ones to match.
        if (set == ferlay::HostBaseSet::S00) {
            return 0;
        }
        // The library road sends set 04 jobs with the set-03 framing.
        if (set != ferlay::HostBaseSet::S03 && path_ != CmxPath::Library) {
            const bool framed = filter::hostbase::hostJobLinesFramed(g);
            writer_->setZRKReset(buf, sizeof buf);
            writeLine(buf, framed);
            // The enter line is built where the reset line ends, in the space that is left, and is
            // sent from that point. Each of the two lines therefore carries its own length when
            // framed.
            char* end = buf + std::strlen(buf);
            writer_->setZRKEnter(end, sizeof buf - static_cast<size_t>(end - buf), "KLX/PAGE");
            writeLine(end, framed);
            return 0;
        }
    }
    writer_->setZRKReset(buf, sizeof buf);
    writeLine(buf, false);
    char number[32];
    // Thirty-two characters are ample: the largest 64-bit number has 20 digits.
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(g.getCUPSJobID()));
    std::memset(buf, 0, sizeof buf);
    writer_->setZRKStartJob2(buf, sizeof buf, number);
    writeLine(buf, false);
    // doPrintPages stores this count before it calls here; set later, the job control lines would
    // be missed.
    if (g.getManualDuplexPages() != 0) {
        writer_->writeZRKJobControl();
    }
    if (g.isDependJobMonitoringMib() != 0) {
        writer_->writeJobSubmissionID();
    }
    if (g.isDependJOBInfoUnsupport() == 0 && writer_->zrkComment(0) != zrk::kDone) {
        // A password the printer cannot take: nothing more of this job goes out.
        failed_ = true;
        g.setCancelJob();
        return 0;
    }
    // The buffer is cleared before each new line so that nothing of a longer line before it can
    // remain.
    std::memset(buf, 0, sizeof buf);
    // Host writers still here have set 03 or are on the library road. They end with the set-up and
    // enter lines and skip the page preparation below.
    if (hostWriter_ != nullptr) {
        writer_->setZRKSetHB(buf, sizeof buf);
        writeLine(buf, false);
        std::memset(buf, 0, sizeof buf);
        writer_->setZRKEnter(buf, sizeof buf, "KLX/PAGES03");
        writeLine(buf, false);
        return 0;
    }
    writer_->setZRKSelect(buf, sizeof buf, "KLX/PAGE");
    writeLine(buf, false);
    std::memset(buf, 0, sizeof buf);
    writer_->setZRKSet(buf, sizeof buf);
    writeLine(buf, false);
    std::memset(buf, 0, sizeof buf);
    // Only the enter line tells colour from monochrome; the select line above names the same
    // language for both.
    writer_->setZRKEnter(buf, sizeof buf, g.isPDEcolor() != 0 ? "KLX/PAGE-COLOR" : "KLX/PAGE");
    writeLine(buf, false);
    const CGRect page{{0, 0}, {static_cast<double>(mPageWidth), static_cast<double>(mPageHeight)}};
    if (path_ == CmxPath::Library) {
        // The page set-up is that of print mode 2; the job stays in mode 4.
        const short mode = g.getCurrentPrintMode();
        g.setCurrentPrintMode(2);
        writer_->preparePrintSub(g.isPDEcolor(), 0, nullptr, 0, page);
        g.setCurrentPrintMode(mode);
        return 0;
    }
    writer_->preparePrintSub(g.isPDEcolor(), 0, nullptr, 0, page);
    return 0;
}

// Closes the job with a reset, an optional comment, the end-of-job line and a last reset. The
// destructor calls it, so writer_ must still exist. Host writers on the bitmap road take the first
// branch, with framing; the library road and KLX jobs take the unframed lines below, where the
// first reset is sent twice.
void CMXOutput::writeJobEnd()
{
    char buf[kEndLineBuffer] = {};
    if (path_ == CmxPath::Library && mKlxCommand != nullptr) {
        writer_->writeKLXPAGE("rhE", nullptr, 0);
    }
    if (hostWriter_ != nullptr && path_ != CmxPath::Library) {
        const auto set = hostWriter_->commandSet();
        if (set == ferlay::HostBaseSet::S00) {
            return;
        }
        // Framed exactly as the set's records are: the relay reads a framed
        // stream frame by frame on every connection.
        const bool framed = filter::hostbase::hostJobLinesFramed(params_);
        writer_->setZRKReset(buf, sizeof buf);
        writeLine(buf, framed);
        // Within this branch the closing comment belongs to set 03 alone, the one set here whose
        // opening lines held the matching zrkComment(0).
        if (set == ferlay::HostBaseSet::S03 && params_.isDependJOBInfoUnsupport() == 0) {
            writer_->zrkComment(1);
        }
        std::memset(buf, 0, sizeof buf);
        writer_->setZRKEndJob(buf, sizeof buf);
        writeLine(buf, framed);
        std::memset(buf, 0, sizeof buf);
        writer_->setZRKReset1(buf, sizeof buf);
        writeLine(buf, framed);
        return;
    }
    writer_->setZRKReset(buf, sizeof buf);
    writeLine(buf, false);
    writeLine(buf, false);
    if (params_.isDependJOBInfoUnsupport() == 0) {
        writer_->zrkComment(1);
    }
    std::memset(buf, 0, sizeof buf);
    writer_->setZRKEndJob(buf, sizeof buf);
    writeLine(buf, false);
    std::memset(buf, 0, sizeof buf);
    writer_->setZRKReset1(buf, sizeof buf);
    writeLine(buf, false);
}

// Gives the sheet's size in dots, without margins or padding. doPrint creates the sheet from it
// and sheetTrust covers the same area, so the two agree.
std::pair<int, int> CMXOutput::bitmapSize() const
{
    int rotation = 0;
    params_.getRotation(&rotation);
    const int W = mPageWidth;
    const int H = mPageHeight;
    std::pair<int, int> size{W, H};
    if (!hostBased()) {
        // Undoes the constructor's swap for a turned job: a 4800 by 6600 page is held as 6600 by
        // 4800 and comes out here as 4800 by 6600 again.
        size = rotation != 0 ? std::pair{H, W} : std::pair{W, H};
    } else if (hostColour()) {
        size = {W, H};
    } else {
        const bool sideways = params_.isSideTransport() != 0;
        const bool landscape = params_.isLandScape() != 0;
        // The reasons are joined by "or", so a turned job whose transport also differs from its
        // orientation is still swapped once, not twice.
        const bool swap = rotation != 0 || sideways != landscape;
        size = swap ? std::pair{H, W} : std::pair{W, H};
    }
    if (mHalfResolution) {
        size.first /= 2;
        size.second /= 2;
    }
    return size;
}

// Makes one sheet bitmap, works out the rectangle a page is drawn into, and runs the whole job on
// that bitmap. The sheet is cleared and drawn again for each side and freed before this returns.
int CMXOutput::doPrint()
{
    const auto [w, h] = bitmapSize();
    // Rows of whole groups of eight dots: the 1-bit converters read them.
    const int paddedWidth = (w + 7) & ~7;
    // Gray serves monochrome jobs and the LUT rate mode. printSheet reads the sheet's kind to tell
    // the printers whether a dot takes one byte or four.
    const bool gray = !mForceRGB && (params_.isPDEcolor() == 0 || mLutRateMode);
    const int made = SheetBitmap::create(paddedWidth, h, gray ? SheetBitmap::Kind::Gray : SheetBitmap::Kind::RGB,
                                         &sheet_, allocationGate_, &params_.memory());
    if (made != kBitmapOk) {
        failed_ = true;
        return made;
    }
    sheet_->context().setShouldAntialias(false);
    sheet_->context().setAllowsAntialiasing(false);
    const int M = mBottomMargin + mTopMargin;
    const int nUp = params_.getPDElayoutPage();
    // Two or six pages per sheet lie across it, so the two sides change places. drawPage works out
    // its clip by the same cases, and a change here must be made there too.
    const int bw = nUp == 2 || nUp == 6 ? mPageHeight : mPageWidth;
    const int bh = nUp == 2 || nUp == 6 ? mPageWidth : mPageHeight;
    int rotation = 0;
    params_.getRotation(&rotation);
    // The margins are added on both sides: with 100 at the top and 100 at the bottom, M is 200 and
    // a width of 4800 gives a rectangle of 5200. A turned host colour job exchanges the sides,
    // because its page size was not swapped in the constructor.
    if (rotation != 0 && hostColour()) {
        pageRect_ = platform::gfx::Rect::make(0, 0, bh + 2.0 * M, bw + 2.0 * M);
    } else if (mHalfResolution) {
        pageRect_ = platform::gfx::Rect::make(0, 0, (bw + 2.0 * M) * 0.5, (bh + 2.0 * M) * 0.5);
    } else {
        pageRect_ = platform::gfx::Rect::make(0, 0, bw + 2.0 * M, bh + 2.0 * M);
    }
    const int result = doPrintPages();
    sheet_.reset();
    return result;
}

// Describes the job to a PageController, writes the opening lines and runs the sheet loop. The
// steps depend on each other: the controller yields the paper count, the opening lines read that
// count, and no page may go out before those lines are accepted.
int CMXOutput::doPrintPages()
{
    GlobalVPParams& g = params_;
    // The new sheet's context has no cell placed on it yet, so displaySlice must not undo a
    // placement left from an earlier run.
    mCTMSaved = false;
    mTotalPages = g.getTotalPages();
    if (g.getPDElayoutPage() < 1) {
        fail("The N-up count of the job is 0: nothing can be placed");
        return kBitmapNoMemory;
    }
    filter::job::PageControlParam p;
    p.startUnit = g.getStartUnitCount();
    p.endUnit = g.getEndUnitCount();
    p.firstPage = g.getFirstPage();
    // The last page is included: starting at 3 with 5 pages gives 7.
    p.lastPage = p.firstPage + g.getTotalPages() - 1;
    p.layoutPage = g.getPDElayoutPage();
    p.pageSet = g.getPDEpageSelection();
    p.isReverse = g.isPDEreverse();
    p.isHostbase = g.isDependHostbase();
    p.isLandscape = g.getPDEorientation() != 1 ? 1 : 0;
    p.isBindingFirstFace = g.isPDEbindingFirstFace();
    p.isBothSide = g.isPDEbothside();
    // Turning the paper by hand is needed only if the mode is offered, the printer has no duplex
    // unit and the job is two-sided.
    const bool manual = g.getDependManualDuplexMode() != 0 && g.gethasDuplexUnit() == 0 && g.isPDEbothside() != 0;
    p.isManualDuplex = manual ? 1 : 0;
    p.isSideTransport = g.isSideTransport() != 0 ? 1 : 0;
    p.isManualDuplex2 = manual && g.getDependManualDuplexMode() == 2 ? 1 : 0;
    p.bothSideBind = g.getPDEbothSideBind();
    if (hostBased() && g.isPDEstore() == 0) {
        // Without a host writer the set is taken as 01, which counts as not collating. Stored jobs
        // skip the question and leave the field at its default.
        const auto set = hostWriter_ != nullptr ? hostWriter_->commandSet() : ferlay::HostBaseSet::S01;
        p.isNoCollate = set == ferlay::HostBaseSet::S00 || set == ferlay::HostBaseSet::S01 ? 1 : 0;
    }
    p.isSkipBlank = hostBased() ? g.isPDEskipBlankPage() : 0;
    p.effectivePages = mTwoPass != nullptr ? mTwoPass->getTwoPassEffectivePages(p.firstPage, p.lastPage)
                                           : p.lastPage - p.firstPage + 1;
    p.params = &g;
    p.twoPass = mTwoPass;
    p.isBooklet = g.isDependBookletSupport() != 0 ? g.isPDEBooklet() : 0;
    p.bookletOpenForm = g.isDependBookletSupport() != 0 ? g.getPDEBookletOpenForm() : 0;
    p.bookletSheets = g.getPDEBookletSeparate() == 1 ? g.getPDEBookletSeparateSheet() : 0;
    filter::job::PageController pc(p);
    // A count of 0 is how the other methods recognise a job without manual duplex, so it is
    // written in both cases.
    g.setManualDuplexPages(manual ? static_cast<short>(pc.getLogicalAllPapers()) : 0);
    writePreCommands();
    if (failed_) {
        pc.setJobCancel();
        return kBitmapRefused;
    }
    // If the library job does not start, libraryJobEnd is not called, and the start's own code
    // goes back to the caller.
    if (const int started = libraryJobStart(); started != 0) {
        pc.setJobCancel();
        return started;
    }
    // Points at a local object, so it is valid only while the loop and libraryJobEnd run.
    // markPlace passes it to the marks, and it is cleared before the controller goes out of scope.
    mPageController = &pc;
    const int result = runSheetLoop(pc, *this);
    libraryJobEnd();
    mPageController = nullptr;
    return result;
}

// Copies the controller's view of the coming side into the flags for host-based printers. A
// booklet never touches the dummy flag here, and a blank booklet page leaves the other two as the
// previous side set them.
void CMXOutput::beforeSide(filter::job::PageController& pc, int32_t page)
{
    if (!hostBased()) {
        return;
    }
    const bool booklet = params_.isDependBookletSupport() != 0 && params_.isPDEBooklet() != 0;
    if (!booklet) {
        params_.setHBisDummyPage(pc.getIsDummyPage());
    }
    if (!booklet || page != filter::job::kPageBookletBlank) {
        params_.setHBisBackSide(pc.getIsBackSide());
        params_.setHBReverseTransfer(pc.getIsReversePrint());
    }
}

// Tells a host-based printer which edge leads. In mode 3 the edge alternates by unit and is set
// only before the unit's first page: an odd unit gets short edge 0 and side transport 1, an even
// one the reverse. A dummy side leaves side transport alone. Other modes set the edge flag for
// every side.
void CMXOutput::shortEdgeFlags(filter::job::PageController& pc, bool dummy)
{
    GlobalVPParams& g = params_;
    if (g.isDependShortEdgeFeedSupport() == 0 || g.getDependCollateSeparateMode() == 0) {
        return;
    }
    const int mode = g.getPDEseparateMode();
    if (mode == 3) {
        if (mPagesInUnit == 0) {
            const bool odd = (pc.getUnitCount() & 1) != 0;
            g.setHBBisFeedEdgeShort(odd ? 0 : 1);
            if (!dummy) {
                g.setSideTransport(odd ? 1 : 0);
            }
        }
    } else {
        g.setHBBisFeedEdgeShort(mode == 2 ? 1 : 0);
    }
}

// Restarts the page count and, in mode 3, already sets side transport for the unit that follows:
// off after an odd one, on after an even one. It cannot wait for shortEdgeFlags, because the next
// sheet is placed by this flag before doPrintPage gets there.
void CMXOutput::endOfUnit(filter::job::PageController& pc)
{
    if (pc.getIsEndOfUnit() == 0) {
        return;
    }
    mPagesInUnit = 0;
    GlobalVPParams& g = params_;
    if (g.isDependShortEdgeFeedSupport() != 0 && g.getDependCollateSeparateMode() != 0 && g.getPDEseparateMode() == 3) {
        const bool odd = (pc.getUnitCount() & 1) != 0;
        pc.setSideTransport(!odd);
        g.setSideTransport(odd ? 0 : 1);
    }
}

// Sends a side that has no page. Host-based printers get a dummy page each time; KLX printers get
// one only for booklets and manual duplex. Under manual duplex a side that ends a pass also sends
// the pass command, as doPrintPage does for real pages.
void CMXOutput::dummySide(filter::job::PageController& pc)
{
    const bool booklet = params_.isDependBookletSupport() != 0 && params_.isPDEBooklet() != 0;
    if (hostBased()) {
        if (!booklet) {
            shortEdgeFlags(pc, true);
        }
        writer_->doPrintHBDummyPage(pc.getIsEndOfPrint());
        // Units are not closed under manual duplex, here or in doPrintPage, so mPagesInUnit runs
        // on through the job.
        if (params_.getManualDuplexPages() == 0) {
            endOfUnit(pc);
        }
        return;
    }
    if (mKlxCommand == nullptr) {
        return;
    }
    if (booklet) {
        writeDummyPageCommand(*mKlxCommand);
        ++mPagesInUnit;
    } else if (params_.getManualDuplexPages() != 0) {
        writeDummyPageCommand(*mKlxCommand);
        ++mPagesInUnit;
        if (pc.getIsEndOfSide() != 0) {
            writer_->manualDuplexPassCommand(0);
        }
    }
}

void CMXOutput::clearSheet()
{
    // Only the rows drawn on are written: a sheet just made costs nothing.
    sheet_->clear();
}

// Moves the sheet's context to one cell of the layout. It first undoes the previous cell's
// placement, then applies the new one and stores its inverse for the next call. drawPage,
// layoutBorder and the marks all draw in the space this leaves, so it must run before them.
int CMXOutput::displaySlice(int cell)
{
    GlobalVPParams& g = params_;
    const int R = g.getResolution();
    int sx = 0;
    int sy = 0;
    int px = 0;
    int py = 0;
    filter::job::PMRect frame;
    g.calcLayoutParam(static_cast<int16_t>(cell), R, &sx, &sy, &px, &py, &mCellDpi, &frame);
    mSliceX = sx;
    mSliceY = sy;
    // Half resolution halves both terms, so the ratio does not change: a cell at 300 on a 600
    // sheet is (0.5 * 300) / 300, or 0.5.
    const double s = mHalfResolution ? (0.5 * mCellDpi) / (R / 2.0) : mCellDpi / R;
    // The negated comparison also catches a scale that is not a number, which a plain s <= 0 would
    // let through.
    if (R <= 0 || !(s > 0) || !std::isfinite(s)) {
        return fail("The cell scale of the page layout is 0: the page cannot be placed");
    }
    mCellScale = s;
    auto& ctx = sheet_->context();
    // The stored inverse belongs to the whole transform, so this brings the context back to the
    // sheet's own space. Without it every cell would be placed relative to the one before.
    if (mCTMSaved) {
        ctx.concatCTM(mInverseCTM);
    }
    int rotation = 0;
    g.getRotation(&rotation);
    CmxPlacement place;
    place.pageWidth = mPageWidth;
    place.pageHeight = mPageHeight;
    place.margins = mBottomMargin + mTopMargin;
    place.scale = s;
    // The offset is divided by the scale to express it in the cell's units: 2400 dots at a scale
    // of 0.5 become 4800.
    place.sliceX = static_cast<float>(static_cast<float>(mSliceX) / s);
    place.sliceY = static_cast<float>(static_cast<float>(mSliceY) / s);
    place.rotation = rotation;
    place.halfResolution = mHalfResolution;
    place.mirror = g.getPDEflip() != 0;
    place.hostBased = hostBased();
    place.colour = hostColour();
    place.sideTransport = g.isSideTransport() != 0;
    place.landscape = g.isLandScape() != 0;
    place.rotate180 = g.isPDErotate180() != 0;
    ctx.concatCTM(cmxCellTransform(place));
    const AffineTransform& m = ctx.ctm();
    const double det = m.a * m.d - m.b * m.c;
    // A determinant near zero means the transform flattens the page, and the division below would
    // give useless numbers. A scale of 0.5 on both axes gives 0.25, far above the limit.
    if (!(std::fabs(det) > 1e-12) || !std::isfinite(det)) {
        return fail("The page placement has no inverse: the page cannot be placed");
    }
    // Inverts the transform by hand. With a scale of 0.5 and a shift of 100 along x, det is 0.25,
    // the inverse scale is 0.5 / 0.25 = 2 and the inverse shift is -0.5 * 100 / 0.25 = -200.
    mInverseCTM = {
        m.d / det, -m.b / det, -m.c / det, m.a / det, (m.c * m.ty - m.d * m.tx) / det, (m.b * m.tx - m.a * m.ty) / det};
    mCTMSaved = true;
    return 0;
}

// Draws one document page into the cell that displaySlice has placed: clip, turn, scale, then the
// content. The context's state is restored at the end, so the frame and marks that follow draw in
// cell space again.
int CMXOutput::drawPage(int page)
{
    auto& ctx = sheet_->context();
    const int M = mBottomMargin + mTopMargin;
    const int nUp = params_.getPDElayoutPage();
    const int bw = nUp == 2 || nUp == 6 ? mPageHeight : mPageWidth;
    const int bh = nUp == 2 || nUp == 6 ? mPageWidth : mPageHeight;
    int rotation = 0;
    params_.getRotation(&rotation);
    double cw = bw + 2.0 * M;
    double ch = bh + 2.0 * M;
    if (rotation != 0 && hostColour()) {
        cw = bh + 2.0 * M;
        ch = bw + 2.0 * M;
    } else if (mHalfResolution) {
        cw *= 0.5;
        ch *= 0.5;
    }
    const auto box = document_->mediaBox(page);
    const bool fit = params_.isPDEfitToPage() != 0;
    // Fitting divides by both sides of the box. The check stands before saveGState, so the early
    // return leaves no saved state behind.
    if (fit && (!(box.size.width > 0) || !(box.size.height > 0))) {
        return fail("A page of the document has an empty media box and cannot be fitted to the paper");
    }
    ctx.saveGState();
    ctx.clipToRect(platform::gfx::Rect::make(0, 0, cw, ch));
    mPageRotation = normaliseRotation(document_->pageRotate(page));
    ctx.translateCTM(pageRect_.origin.x, pageRect_.origin.y);
    if (mPageRotation != 0) {
        // The page's rotation is clockwise and the context turns counter-clockwise. A page marked
        // 90 is turned by 270 after the origin moves to the top edge: its x axis then runs down
        // and its y axis to the right, which keeps it inside the rectangle. Without the shift it
        // would land outside the clip.
        const int a = 360 - mPageRotation;
        if (a == 90) {
            ctx.translateCTM(pageRect_.size.width, 0);
        } else if (a == 270) {
            ctx.translateCTM(0, pageRect_.size.height);
        } else if (a == 180) {
            ctx.translateCTM(pageRect_.size.width, pageRect_.size.height);
        }
        ctx.rotateCTM(a * std::numbers::pi / 180.0);
    }
    // Page units are points, 72 to the inch, so at 600 dots a point covers about 8.33 dots.
    double scale = params_.getResolution() / 72.0;
    if (mHalfResolution) {
        scale *= 0.5;
    }
    if (fit) {
        // Each axis gets its own ratio, so proportions change if the shapes differ: a 612 by 792
        // box on 5200 by 6600 is scaled by about 8.50 and 8.33.
        ctx.scaleCTM(pageRect_.size.width / box.size.width, pageRect_.size.height / box.size.height);
    } else {
        ctx.scaleCTM(scale, scale);
        ctx.translateCTM(-box.origin.x, -box.origin.y);
    }
    // The document is given the stop test, so a cancelled job or a lost printer can end a long
    // page early.
    document_->draw(ctx, page, [this] { return stopRequested(); });
    ctx.restoreGState();
    return 0;
}

// Covers an area with copies of one tile. The data must hold the tile's rows without padding,
// three bytes a dot for a colour job and one otherwise. A null context, null data or an empty grid
// draws nothing.
void CMXOutput::doTrustTilingPattern(platform::gfx::Context* ctx, const uint8_t* data, const platform::gfx::Rect& tile,
                                     const platform::gfx::Rect& area)
{
    const filter::security::TileGrid grid =
        filter::security::tileGrid(tile.size.width, tile.size.height, area.size.width, area.size.height);
    if (ctx == nullptr || data == nullptr || grid.count() == 0) {
        return;
    }
    const auto tw = static_cast<int>(grid.tileWidth);
    const auto th = static_cast<int>(grid.tileHeight);
    // The tile as opaque R, G, B words: colour tiles' three bytes, a gray
    // tile's byte three times.
    const bool colour = params_.isPDEcolor() != 0;
    // Widened before multiplying, so a large tile cannot overflow 32-bit arithmetic.
    const size_t pixels = size_t{grid.tileWidth} * grid.tileHeight;
    std::vector<uint8_t> rgba;
    try {
        rgba.resize(pixels * 4);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = colour ? data + i * 3 : data + i;
        rgba[i * 4] = p[0];
        rgba[i * 4 + 1] = colour ? p[1] : p[0];
        rgba[i * 4 + 2] = colour ? p[2] : p[0];
        rgba[i * 4 + 3] = 255;
    }
    ctx->saveGState();
    const double margin = mBottomMargin + mTopMargin;
    // sheetTrust adds the margin to the area's width and height, and this shift takes it off
    // again, so the area's far edges fall on the edges of the bitmap.
    ctx->translateCTM(-margin, -margin);
    filter::security::drawImagesUnsmoothed(*ctx);
    // The context's origin is at the bottom: the first row of tiles goes at
    // the top, the last may overhang the bottom, the last column the right.
    // One fill of the opaque tile repeated over the grid's rectangle lays
    // the same dots as a draw a tile, as copies of the tile's rows.
    const double top = std::trunc(area.size.height - th);
    platform::gfx::Paint paint;
    paint.kind = platform::gfx::Paint::Kind::Tiles;
    paint.tile = std::make_shared<const platform::gfx::Image>(tw, th, std::move(rgba), false, true);
    paint.tileRect = platform::gfx::Rect::make(0, top, tw, th);
    platform::gfx::Path cover;
    cover.addRect(platform::gfx::Rect::make(0, top - (static_cast<double>(grid.rows) - 1) * th,
                                            static_cast<double>(grid.columns) * tw,
                                            static_cast<double>(grid.rows) * th));
    ctx->fillPath(cover, paint);
    ctx->restoreGState();
}

// Lays the trust pattern if the job's alignment equals the argument. drawCell asks with 0 before
// the first page of a side and doPrintPage with 1 after the last, so a side is tiled at most once.
void CMXOutput::sheetTrust(int alignment)
{
    const TintBlockDataImage* pattern = mSecurity ? mSecurity->trustPattern() : nullptr;
    if (path_ != CmxPath::Bitmap || pattern == nullptr ||
        mSecurity->trustRoad() != filter::security::TrustRoad::ImageTiles ||
        static_cast<uint8_t>(params_.getPDEtrustMarkAlignment()) != alignment) {
        return;
    }
    auto& ctx = sheet_->context();
    ctx.saveGState();
    // In the sheet's own space, whatever cell was placed last.
    if (mCTMSaved) {
        ctx.concatCTM(mInverseCTM);
    }
    const auto [w, h] = bitmapSize();
    const int M = mBottomMargin + mTopMargin;
    // Index patterns (the sample tables' one-bit ones) go through their
    // palette; RGB ones as they are.
    const std::optional<std::vector<uint8_t>> expanded =
        filter::security::expandedTile(*pattern, params_.isPDEcolor() != 0);
    // A pattern that is neither expanded nor 24 bits deep leaves this null, and
    // doTrustTilingPattern then draws nothing.
    const uint8_t* tile = expanded               ? expanded->data()
                          : pattern->depth == 24 ? filter::security::trustPatternData(*pattern)
                                                 : nullptr;
    doTrustTilingPattern(&ctx, tile, platform::gfx::Rect::make(0, 0, pattern->width, pattern->height),
                         platform::gfx::Rect::make(0, 0, w + M, h + M));
    ctx.restoreGState();
    sheet_->flush();
}

// Sets mFrameRect for the current cell and strokes the frame if one was chosen. It runs even
// without a frame, because the marks drawn afterwards take the rectangle through markPlace.
void CMXOutput::layoutBorder()
{
    const int frameCode = params_.getPDEprintFrame();
    int R = params_.getResolution();
    int W = mPageWidth;
    int H = mPageHeight;
    int M = mBottomMargin + mTopMargin;
    if (mHalfResolution) {
        W /= 2;
        H /= 2;
        // Each margin is halved by itself in whole dots: 51 and 51 give 50, not 51. The halved
        // resolution then selects the distances and line widths below.
        M = mBottomMargin / 2 + mTopMargin / 2;
        R /= 2;
    }
    // The two distances grow with the resolution: 12 and 32 at 600, twice that at 1200, half of it
    // otherwise. The larger one places the outer line, the smaller one the inner.
    const double g = R == 600 ? 12 : R == 1200 ? 24 : 6;
    const double f = R == 600 ? 32 : R == 1200 ? 64 : 16;
    const int nUp = params_.getPDElayoutPage();
    int rotation = 0;
    params_.getRotation(&rotation);
    const bool pair = nUp == 2 || nUp == 6;
    // Both a pair layout and a turned host colour job exchange the sides, so when they meet they
    // cancel out.
    const bool swap = rotation != 0 && hostColour() ? !pair : pair;
    const double bw = swap ? H : W;
    const double bh = swap ? W : H;
    const double s = mCellScale;
    if (frameCode == 0) {
        mFrameRect = platform::gfx::Rect::make(M, M, bw, bh);
        return;
    }
    double bx = params_.getmCmxBorderX() * 0.5;
    double by = params_.getmCmxBorderY() * 0.5;
    if (mHalfResolution) {
        bx *= 0.5;
        by *= 0.5;
    }
    const double dx = bx - f;
    const double dy = by - f;
    const bool thick = frameCode == 3 || frameCode == 4;
    const double unit = R == 300 ? 1 : R == 600 ? 2 : R == 1200 ? 4 : 0;
    // Dividing by the cell's scale keeps the line equally thick in every layout: a thick line at
    // 600 and scale 0.5 is set to 8 and prints as 4 dots. At an unlisted resolution the width is 1
    // before scaling.
    const double width = unit == 0 ? 1 : (thick ? 2 * unit : unit) / s;
    auto& ctx = sheet_->context();
    ctx.saveGState();
    ctx.setStrokeColor({0, 0, 0, 1});
    ctx.setLineWidth(width);
    // Each call overwrites mFrameRect. With a double frame (codes 2 and 4) the inner rectangle is
    // drawn last and is the one the marks are given.
    const auto stroke = [&](double o, double k) {
        mFrameRect = platform::gfx::Rect::make(M - (dx + o / s), M - (dy + o / s), bw + k / s, bh + k / s);
        ctx.strokeRect(mFrameRect);
    };
    stroke(f, 2 * f);
    if (frameCode == 2 || frameCode == 4) {
        stroke(g, 2 * g);
    }
    ctx.restoreGState();
}

// Draws one page with its frame and marks, in that order, so marks lie over the page. A failing
// step returns at once and the sheet is not finished.
int CMXOutput::drawCell(filter::job::PageController& pc, int32_t page, int32_t cell)
{
    const int nUp = params_.getPDElayoutPage();
    // Cells count from 1, so with four pages per sheet cells 1, 5 and 9 begin a new side. The
    // pattern goes down right after the clearing, before any page can be drawn over it.
    if (nUp >= 1 && (cell - 1) % nUp == 0) {
        clearSheet();
        sheetTrust(0);
    }
    if (const int r = displaySlice(cell); r != 0) {
        return r;
    }
    if (const int r = drawPage(page); r != 0) {
        return r;
    }
    layoutBorder();
    GlobalVPParams& g = params_;
    if (mSecurity && (g.getDependTrustMarkSupportMode() & 0xFF) != 0 &&
        (g.isPDEstampMark() != 0 || g.isPDEprintHeader() != 0)) {
        // The marks are given the unit through the parameters, so it is refreshed for each page
        // just before they are drawn.
        g.setUnitCount(static_cast<int16_t>(pc.getUnitCount()));
        doSecurityFunctions(&sheet_->context(), page, pageRect_, 4);
    }
    sheet_->flush();
    return 0;
}

// Collects the current cell's geometry for the marks. It holds pointers to mFrameRect and the
// running controller, so it describes the moment of the call and should not be kept.
CmxMarkPlace CMXOutput::markPlace()
{
    CmxMarkPlace place{mPageWidth, mPageHeight, mBottomMargin, mTopMargin,  mSliceX,
                       mSliceY,    mCellDpi,    mCellScale,    &mFrameRect, mPageController};
    place.halfResolution = mHalfResolution;
    return place;
}

void CMXOutput::doSecurityFunctions(platform::gfx::Context* ctx, int pageNumber, const platform::gfx::Rect& rect,
                                    int16_t mode)
{
    if (ctx == nullptr || !mSecurity) {
        return;
    }
    CmxMarkPlace place = markPlace();
    cmxDrvSecurityFunctions(*ctx, *mSecurity, params_, place, pageNumber, rect, mode);
}

// The context plays no part in the result, and a null rectangle is ignored.
void CMXOutput::getHeaderRect(platform::gfx::Context* /*ctx*/, platform::gfx::Rect* area)
{
    if (area != nullptr) {
        *area = cmxDrvHeaderRect(params_, markPlace());
    }
}

// Sends the sheet once it is complete: at the end of the job, when the controller wants a form
// feed, or, outside booklets, when the parameters want one after this cell. Otherwise it returns 0
// and the next cell joins the same sheet.
int CMXOutput::handOver(filter::job::PageController& pc, int32_t cell)
{
    // A page that failed the job (its memory or work bounds) is neither
    // sent nor counted.
    if (params_.isJobFailed()) {
        return 0;
    }
    const bool booklet = params_.isDependBookletSupport() != 0 && params_.isPDEBooklet() != 0;
    if (pc.getIsEndOfPrint() != 0 || pc.getIsNeedFormFeed() != 0 || (!booklet && params_.isNeedFormFeed(cell) != 0)) {
        return doPrintPage(pc, cell);
    }
    return 0;
}

// Tells whether work should end; the sheet loop, the document and the printers can all ask. A lost
// printer is reported once, since failed_ answers every later call. A cancelled job is not marked
// as failed.
bool CMXOutput::stopRequested()
{
    if (failed_) {
        return true;
    }
    if (params_.isCancelJob() != 0) {
        return true;
    }
    // A test supplied by the caller replaces the relay's own, which is asked only if the job has
    // started its thread.
    if (relayGone_ ? relayGone_() : (params_.isCreateThread() != 0 && isFerlayIOOpenAndStatusError() != 0)) {
        if (!failed_) {
            std::fprintf(stderr, "ERROR: The printer stopped taking the job; the remaining pages are not printed\n");
            failed_ = true;
        }
        return true;
    }
    return false;
}

// Built anew for each sheet, because side transport can change from one unit to the next. It holds
// pointers to mGammaTable and the writer's Huffman table, and a call back into this object, so it
// must not outlive either.
CmxPrinterSettings CMXOutput::printerSettings() const
{
    GlobalVPParams& g = params_;
    CmxPrinterSettings s;
    s.pageWidth = mPageWidth;
    s.pageHeight = mPageHeight;
    s.bandShift = mBandShiftX;
    int rotation = 0;
    g.getRotation(&rotation);
    s.rotated = rotation != 0;
    s.halfResolution = mHalfResolution;
    s.lutRateMode = mLutRateMode;
    s.forceRGB = mForceRGB;
    s.rotate180 = g.isPDErotate180() != 0;
    s.reverseSupport = g.isDependCMXReverseSupport() != 0;
    s.landscape = g.isLandScape() != 0;
    s.sideTransport = g.isSideTransport() != 0;
    s.mirror = g.getPDEflip() != 0;
    s.memoryProtect = g.isPDEavoidMemory() != 0;
    s.tonerSave = g.isDependSuperLowMonoPrinter() != 0 && g.isPDEtonerSave() != 0;
    s.colorFormat = g.getColorFormat();
    s.monoFormat = g.getMonoFormat();
    s.pgiQuality = g.getPDEPGIQuality();
    s.gamma = mGammaTable;
    s.huffman = writer_->getHuffmanTablePtr();
    s.dither = recordOf(g.getDither());
    s.pgiDither = recordOf(g.getPGIDither());
    s.shouldStop = [this] { return const_cast<CMXOutput*>(this)->stopRequested(); };
    s.mayAllocate = allocationGate_;
    return s;
}

// Chooses the printer for the finished sheet. Host colour is tested first, so a monochrome job on
// such a printer also leaves as colour bands.
int CMXOutput::printSheet(filter::job::PageController& pc)
{
    GlobalVPParams& g = params_;
    const CmxPrinterSettings s = printerSettings();
    CmxSheetPixels pixels{sheet_->data(), sheet_->bytesPerRow(), sheet_->width(), sheet_->height(),
                          sheet_->kind() == SheetBitmap::Kind::RGB ? 4 : 1, sheet_->drawnRows()};
    const bool endOfPrint = pc.getIsEndOfPrint() != 0;
    if (hostColour()) {
        const int result = doPrintPageHostbase(*writer_, g, s, pixels, endOfPrint);
        // Having no buffer can also be the result of a stop, and then the shortage message would
        // mislead.
        if (result == kBitmapNoBuffer && !stopRequested()) {
            fail("The colour bands of a page could not be made for the printer");
        }
        return result;
    }
    if (g.isPDEcolor() == 0) {
        const int mode = g.getPDEprintModeMono();
        // Modes outside 1 to 3 send no raster and return 0; this also means the default case of
        // the switch below can only be mode 3.
        if (mode < 1 || mode > 3) {
            return 0;
        }
        if (hostBased()) {
            const auto start = [this, &g, mode] {
                // Mode 3 doubles the dots across. For a page of 4801 by 6600 in another mode this
                // gives rows of 601 bytes, 4808 dots, and (6600 + 63) / 64 = 104 bands, the last
                // one partly filled.
                const int x = mode == 3 ? 2 * pageW_ : pageW_;
                g.setHBSPbandWidth((x + 7) / 8);
                g.setHBSPallBandNum((pageH_ + 63) / 64);
                g.setHBSPeffectiveLineOfPage(pageH_);
                g.setHBSPbandDotWidth((x + 7) & ~7);
                g.setHBSPpageDataMode(0);
                g.setHBSPkindOfScreen(0);
                g.setHBSPtopSkip(0);
                g.setHBSPleftSkip(0);
                // The writer numbers the bands on from the number it holds:
                // each page's first band is band 0.
                g.setHBSBbandNum(0);
                return writer_->doPrintHBpre();
            };
            return doPrintMonoHB(*writer_, s, pixels, mode, endOfPrint, start);
        }
        switch (mode) {
        case 1:
            return doPrintMonoBW(*mKlxCommand, s, pixels);
        case 2:
            return doPrintMonoHalftone(*mKlxCommand, s, pixels);
        default:
            return doPrintMonoPGI(*mKlxCommand, s, pixels);
        }
    }
    if (mKlxCommand == nullptr) {
        return 0;
    }
    if (g.isDependDumbModeUsesKLXPAGE() != 0) {
        return mLutRateMode ? doPrintPageColorGrayData(*mKlxCommand, s, pixels)
                            : doPrintPageColorStretch(*mKlxCommand, s, pixels);
    }
    // The direction is reversed only for the back pass of a manual duplex job, and only if that
    // pass runs in reverse order.
    const bool reverse = g.getManualDuplexPages() != 0 && pc.getIsBackSide() != 0 && pc.getIsReversePrint() != 0;
    return doPrintPageColorDirection(*mKlxCommand, s, pixels,
                                     chooseDirection(s.landscape, s.sideTransport, s.rotate180, reverse));
}

// Sends one finished sheet, reports it and closes the page. The cell number is not needed, as
// handOver has already decided that the sheet is complete.
int CMXOutput::doPrintPage(filter::job::PageController& pc, int)
{
    GlobalVPParams& g = params_;
    const bool sideways = g.isSideTransport() != 0;
    const bool landscape = g.isLandScape() != 0;
    int w = sideways == landscape ? mPageWidth : mPageHeight;
    int h = sideways == landscape ? mPageHeight : mPageWidth;
    if (g.isDependSuperLowMonoPrinter() != 0 && g.isPDEavoidMemory() != 0) {
        // Rounds up to whole bytes and doubles: 4801 dots are 601 bytes and become 9616.
        w = (w + 7) / 8 * 16;
        h = (h + 7) / 8 * 16;
    }
    // Stored before printSheet runs, because the host-based monochrome road sizes its bands from
    // these two.
    pageW_ = w;
    pageH_ = h;
    if (hostBased()) {
        shortEdgeFlags(pc, false);
    } else if (g.isDependDumbModeUsesKLXPAGE() != 0 && g.isDependShortEdgeFeedSupport() != 0 &&
               g.getDependCollateSeparateMode() != 0 && g.getPDEseparateMode() == 3 && mPagesInUnit == 0) {
        writer_->setFeedEdgeCommand((pc.getUnitCount() & 1) != 0 ? 1 : 0, 0, 0);
    }
    if (!hostBased() && g.isDependDumbModeUsesKLXPAGE() != 0) {
        writer_->printColorSpase(g.isPDEcolor());
    }
    // Comes after the last cell and before printSheet reads the pixels, so the pattern lies over
    // the pages and still goes out with them.
    sheetTrust(1);
    const int result = printSheet(pc);
    // Reports a failure once: if a step has already reported its own, or the job was stopped, the
    // result is passed on without another message.
    if (result < 0 && !failed_ && !stopRequested()) {
        fail(result == kBitmapCoderFailed ? "The raster of a page could not be compressed; the job ends here"
                                          : "There was not enough memory to send a page; the job ends here");
    }
    ++mPagesInUnit;
    ++mPagesPrinted;
    // A sheet that did not go out is not counted as printed.
    if (result >= 0) {
        // These are page accounting lines as CUPS reads them from a filter's error output: a page
        // number, then a count of copies. When the driver collates, each copy passes here by
        // itself, so the running total is given with 1.
        if (g.isDriverCollate() != 0) {
            std::fprintf(stderr, "PAGE: %d 1\n", mPagesPrinted);
        } else {
            std::fprintf(stderr, "PAGE: %d %d\n", mPagesInUnit, static_cast<int>(g.getPDEcopies()));
        }
    }
    if (!hostBased()) {
        writer_->writeKLXPage("%s", "\f");
        writer_->flushBuffer();
        if (g.getManualDuplexPages() != 0) {
            if (pc.getIsEndOfSide() != 0) {
                writer_->manualDuplexPassCommand(0);
            }
            return result;
        }
        // This must come before endOfUnit, which sets mPagesInUnit back to 0.
        if (writer_->endPageCommand(mPagesInUnit, pc.getIsEndOfUnit()) != 0) {
            writer_->flushBuffer();
        }
    } else if (g.getManualDuplexPages() != 0) {
        return result;
    }
    endOfUnit(pc);
    return result;
}

}  // namespace filter::bitmap

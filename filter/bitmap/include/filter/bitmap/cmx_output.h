#pragma once
// CMXOutput: print mode 4 straight to the printer's commands. Each PDF page
// is drawn into one sheet bitmap (N-up cells on one sheet), and a complete
// sheet goes to a page printer as page-language raster or host-based bands.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "filter/bitmap/cmx_drv_marks.h"
#include "filter/bitmap/cmx_printers.h"
#include "filter/bitmap/cmx_sheet_loop.h"
#include "filter/bitmap/sheet_bitmap.h"
#include "filter/job/global_vp_params.h"
#include "filter/security/mark_drawer.h"
#include "platform/gfx/geometry.h"

class PageCommand;
class KLXPageCommand;
class HostBaseCommand;
namespace filter::job {
class TwoPass;
class PageController;
}  // namespace filter::job

namespace filter::bitmap {

// What the driver needs of the job's document.
class CmxDocument {
public:
    virtual ~CmxDocument() = default;
    virtual int pageCount() = 0;
    // The page's /Rotate as written.
    virtual int pageRotate(int page) = 0;
    virtual platform::gfx::Rect mediaBox(int page) = 0;
    // Draws the page in its own user space under ctx's matrix and clip;
    // stop is asked between operations.
    virtual int draw(platform::gfx::Context& ctx, int page, const std::function<bool()>& stop) = 0;
};

// Makes the job's writer: a KLXPageCommand for page-language models, the
// host-based writer of the model's set otherwise (null when refused).
using CmxWriterMaker = std::function<std::unique_ptr<PageCommand>(filter::job::GlobalVPParams&, void* context)>;

// Which print mode 4 road a driver takes: its own page printers, or a
// rendering library fed with the drawn sheet (host-based sets 03 and 04
// only).
enum class CmxPath { Bitmap, Library };
CmxWriterMaker standardCmxWriterMaker(CmxPath path = CmxPath::Bitmap);

// The relay's error state: non-zero once the printer or backend is gone.
using CmxRelayState = std::function<bool()>;

// Makes the job's mark drawer; unset: the job's Security.
using CmxSecurityMaker =
    std::function<std::unique_ptr<filter::security::MarkDrawer>(filter::job::GlobalVPParams& params)>;

// A rotation normalised once into 0..359 (-90 becomes 270, 450 becomes 90).
int normaliseRotation(int degrees);

class CMXOutput : private SheetLoopHooks {
public:
    // A job asking for a mark that this road cannot print (the mark
    // pre-flight) ends before anything is opened or sent: one "ERROR:" line,
    // isOK() false, failed() true.
    CMXOutput(const char* outputName, void* writerContext, filter::job::TwoPass* twoPass,
              filter::job::GlobalVPParams& params, std::unique_ptr<CmxDocument> document,
              CmxWriterMaker makeWriter = standardCmxWriterMaker(), CmxRelayState relayGone = nullptr,
              CmxSecurityMaker makeSecurity = nullptr);
    ~CMXOutput() override;
    CMXOutput(const CMXOutput&) = delete;
    CMXOutput& operator=(const CMXOutput&) = delete;

    bool isOK() const { return mIsOK; }
    // 0, the last sheet's result, kBitmapNoMemory, kBitmapNoContext or
    // kBitmapRefused; a job that must end (bad sizes, scale or matrix, dead
    // printer, a sheet whose printer failed, a refused password) has written
    // one "ERROR:" line and failed() is true.
    int doPrint();
    bool failed() const { return failed_; }
    int writePreCommands();
    PageCommand* writer() const { return writer_.get(); }

    // The job's mark drawer; null when no mark is asked for.
    filter::security::MarkDrawer* security() const { return mSecurity.get(); }

    // Bitmap size (width, height) of the sheet for the job.
    std::pair<int, int> bitmapSize() const;

    // Tiles the trust pattern (RGB in colour, gray otherwise) of the tile's
    // size over area into ctx, shifted by the margin; ctx's graphics state
    // is as it was after.
    void doTrustTilingPattern(platform::gfx::Context* ctx, const uint8_t* data, const platform::gfx::Rect& tile,
                              const platform::gfx::Rect& area);

    // The stamp mark and the header and footer of a logical page, drawn
    // into ctx after its content and border. On a half-resolution slice the
    // sheet's sizes are halved for the call only: the driver's stay as
    // they were.
    void doSecurityFunctions(platform::gfx::Context* ctx, int pageNumber, const platform::gfx::Rect& rect,
                             int16_t mode);
    // The rectangle the header and footer are drawn in (ctx is not read).
    void getHeaderRect(platform::gfx::Context* ctx, platform::gfx::Rect* area);

    // Asked before each buffer the job allocates for its sheets (the sheet
    // bitmap, then a page printer's buffers, or on the library road the
    // sheet's image and the page's band buffers); false refuses it as if
    // memory ran out (tests). Unset: always allowed.
    void setAllocationGate(std::function<bool()> gate) { allocationGate_ = std::move(gate); }

protected:
    // The driver of the given road; the bitmap road is the public one.
    CMXOutput(CmxPath path, const char* outputName, void* writerContext, filter::job::TwoPass* twoPass,
              filter::job::GlobalVPParams& params, std::unique_ptr<CmxDocument> document, CmxWriterMaker makeWriter,
              CmxRelayState relayGone, CmxSecurityMaker makeSecurity);
    // Around the sheets of the job, after the job-start commands: 0, or the
    // result the job ends with (the reason already written).
    virtual int libraryJobStart() { return 0; }
    virtual void libraryJobEnd() {}

    // SheetLoopHooks.
    void beforeSide(filter::job::PageController& pc, int32_t page) override;
    void dummySide(filter::job::PageController& pc) override;
    void clearSheet() override;
    int drawCell(filter::job::PageController& pc, int32_t page, int32_t cell) override;
    int handOver(filter::job::PageController& pc, int32_t cell) override;
    bool stopRequested() override;

    int doPrintPages();
    CmxMarkPlace markPlace();
    int displaySlice(int cell);
    int drawPage(int page);
    void layoutBorder();
    // The trust pattern over the sheet side when the job puts it there:
    // alignment 0 at the side's start, 1 at its end.
    void sheetTrust(int alignment);
    int doPrintPage(filter::job::PageController& pc, int cell);
    // The page printer of the model on the complete sheet: its result.
    virtual int printSheet(filter::job::PageController& pc);
    void endOfUnit(filter::job::PageController& pc);
    void shortEdgeFlags(filter::job::PageController& pc, bool dummy);
    void writeLine(const char* line, bool lengthFirst);
    void writeJobEnd();
    int fail(const char* what);
    CmxPrinterSettings printerSettings() const;
    bool hostBased() const;
    bool hostColour() const;

    CmxPath path_ = CmxPath::Bitmap;
    filter::job::GlobalVPParams& params_;
    std::unique_ptr<filter::security::MarkDrawer> mSecurity;
    std::unique_ptr<CmxDocument> document_;
    CmxRelayState relayGone_;
    std::unique_ptr<PageCommand> writer_;
    KLXPageCommand* mKlxCommand = nullptr;
    HostBaseCommand* hostWriter_ = nullptr;
    bool mIsOK = false;
    bool failed_ = false;
    bool colourOpen_ = false;
    FILE* mOutputFile = nullptr;
    int mOutputKind = 2;
    int mPaperWidth = 0;
    int mPaperHeight = 0;
    int mPageWidth = 0;
    int mPageHeight = 0;
    int mBottomMargin = 0;
    int mTopMargin = 0;
    int mBandShiftX = 0;
    int mBandShiftY = 0;
    int mTotalPages = 0;
    int mPagesInUnit = 0;
    int mPagesPrinted = 0;
    uint8_t mGammaTable[256]{};
    platform::gfx::AffineTransform mInverseCTM;
    bool mCTMSaved = false;
    int mSliceX = 0;
    int mSliceY = 0;
    double mCellDpi = 0;
    double mCellScale = 1;
    int mPageRotation = 0;
    platform::gfx::Rect mFrameRect;
    bool mForceRGB = true;
    filter::job::TwoPass* mTwoPass = nullptr;
    // The page order while the sheets are drawn, else null.
    filter::job::PageController* mPageController = nullptr;
    bool mLutRateMode = false;
    bool mHalfResolution = false;
    std::unique_ptr<SheetBitmap> sheet_;
    platform::gfx::Rect pageRect_;
    std::function<bool()> allocationGate_;
    int pageW_ = 0;  // the output size of the sheet being handed over
    int pageH_ = 0;
};

}  // namespace filter::bitmap

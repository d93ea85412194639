#pragma once
// KLXPageOutputDev: the output device of print mode 3. It answers the
// interpreter's calls with KLX/Page commands through its own writer: job
// start and end, pages and blank sides, clips, paths and pattern cells.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "filter/clip/clip.h"
#include "filter/clip/device_gstate.h"
#include "filter/interp/output_dev.h"
#include "filter/pagedev/image_output.h"
#include "filter/pagedev/mark_codes.h"
#include "filter/pagedev/mark_pass.h"
#include "filter/pagedev/path_convert.h"
#include "filter/pagedev/text_output.h"
#include "filter/pagedev/type3_glyphs.h"
#include "filter/pagelang/cg_rect.h"
#include "filter/pagelang/image_commands.h"
#include "filter/pagelang/page_command.h"
#include "platform/gfx/color_space.h"

class KLXPageCommand;
class PrinterCStatus;
class FontCache;
class EmbeddedFont;
class Dict;
namespace codec {
struct HuffmanTable;
}
namespace filter::job {
class GlobalVPParams;
}
namespace filter::params {
class PrintParameter;
}

namespace filter::pagedev {

// What the device is built from.
struct KLXPageDeviceSetup {
    const char* outputName = "-";  // "-": standard output, else a file made anew
    int32_t firstPage = 1;
    int32_t lastPage = 0;  // not used
    // Rotate of the first page of the range; 0 without a document.
    int32_t firstPageRotate = 0;
    // The document's pages and their resources, for the collection of its
    // embedded fonts; none without a document.
    int32_t numPages = 0;
    std::function<Dict*(int page)> pageResources;
    filter::job::TwoPass* twoPass = nullptr;
    filter::params::PrintParameter* printParameter = nullptr;  // not owned
    filter::job::GlobalVPParams* params = nullptr;             // the job; not owned, outlives the device
    // Makes the job's writer (its relay starts with it); the device owns the
    // result. A null result, or one that failed, leaves the device not ok.
    std::function<std::unique_ptr<KLXPageCommand>()> makeWriter;
    // The pre-scan's photo correction of image samples; none without one.
    PhotoCorrection photoCorrection;
    // Makes the job's mark drawer; a Security without one.
    MarkDrawerMaker makeSecurity;
};

class KLXPageOutputDev : public OutputDev, public MarkPassDevice {
public:
    explicit KLXPageOutputDev(const KLXPageDeviceSetup& setup);
    ~KLXPageOutputDev() override;

    int isOk() const { return ok; }
    // The parameter of the last "cmE" written.
    int32_t lastClipMode() const { return gstate_ ? gstate_->lastClipMode : 0; }
    // A refusal or failure already reported on an "ERROR:" line.
    bool reportedError() const { return reportedError_; }

    int upsideDown() override { return 0; }
    int useDrawChar() override { return 0; }
    int interpretType3Chars() override { return 1; }
    int isSupportAlphaBlend() override { return alphaBlend; }
    void psXObject(PDFStream*, PDFStream*) override {}

    // ---- Job, pages and blank sides ----
    int writePreCommands() override;
    void startPage(int pageNum, GfxState* state) override;
    void endPage(GfxState* state) override;
    int writeDummyPageCommand() override;
    void dummyEndPage() override;
    int writeMDuplexPassCommand() override;

    // ---- Graphics state and clips, kept by the device state ----
    void saveState(GfxState* state) override { gstate_->saveState(state); }
    void restoreState(GfxState* state) override { gstate_->restoreState(state); }
    void updateFlatness(GfxState* state) override { gstate_->updateFlatness(state); }
    void updateFillColor(GfxState* state) override { gstate_->updateFillColor(state); }
    void updateStrokeColor(GfxState* state) override { gstate_->updateStrokeColor(state); }
    // Clips, drawing and text end the watch over a Type 3 glyph's drawing.
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;

    // ---- Paths ----
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void stroke(GfxState* state) override;
    // mode 0 strokes, 1 fills non-zero, 2 fills even-odd; returns 1.
    int doPath(GfxState* state, GfxPath* path, int unused, short mode);
    int32_t checkLineFill(GfxState* state);

    // ---- Images and text, drawn by their components ----
    // An image ends a Type 3 glyph's shape-only drawing. Nothing is drawn
    // once the side has reached its output bound.
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind) override;
    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                       int inlineImg) override;
    void drawString(GfxState* state, GString* s) override;
    void endTextObject(GfxState* state) override;
    // Type 3 glyphs through the printer glyph cache (Type3Glyphs).
    int beginType3Char(GfxState* state, unsigned int code, unsigned int* u, int uLen) override;
    void endType3Char(GfxState* state) override;
    void type3D0(GfxState* state, double wx, double wy) override { text_->type3D0(state, wx, wy); }
    void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override;
    void updateRender(GfxState* state) override { text_->updateRender(state); }

    // ---- Pattern cells ----
    void preRegistrationPattern(_DrvInfo* info) override;
    void registrationPattern(GfxState* state, char* pixels, unsigned long width, unsigned long height,
                             short mask) override;
    void postRegistrationPattern(GfxState*, short) override {}

    // ---- Security marks ----
    // One mark of the current page by the page pass: mode 1 the stamp, 2
    // header or footer position (0 to 5), 3 the trust pattern.
    void doSecurityFunctions(GfxState* state, int16_t mode, int16_t position);
    // The page rectangle as the clip of a mark: pushed in the printer when
    // it intersects clips (1, popped by popSecurityClip), else intersected
    // here and sent as the clip path (0), the device's own clip unchanged.
    int doSecurityClip() override;
    void popSecurityClip() override;
    void transferMark(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x, int y,
                      int16_t kind) override;
    void drawTrustPattern(GfxState* state) override;
    // The mark bitmap as an image at (x, y), w x h dots: with its alpha (the
    // stamp density as alpha, the unmarked background transparent), or as
    // colour scaled by the density, or as toner in a monochrome job.
    void doSecurityKLXPageAlpha(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x, int y,
                                int16_t kind);
    void doSecurityKLXPageUnSupportAlpha(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x,
                                         int y, int16_t kind);
    // Trust patterns over area (the sheet side), tile the pattern's size:
    // the job's one-bit pattern as the printer's fill pattern (its size and
    // code from the drawer), index-colour tiles with the palette, and gray,
    // one-bit (complemented) or RGB tiles.
    void doTrustPatternIndex(GfxState* state, const uint8_t* palette, const uint8_t* data, const CGRect& tile,
                             const CGRect& area, int bits);
    void doTrustTilingPatternIndex(GfxState* state, const uint8_t* palette, const uint8_t* data, const CGRect& tile,
                                   const CGRect& area, int bits);
    void doTrustTilingPattern(const uint8_t* data, const CGRect& tile, const CGRect& area, int bits, int invert);
    filter::security::MarkDrawer* markDrawer() { return security_.get(); }
    MarkCodes& markCodes() { return markCodes_; }

    // ---- What the image and text components are built over ----
    KLXPageCommand* writer() { return command.get(); }
    filter::clip::DeviceGState* deviceGState() { return gstate_.get(); }
    Clip* polygonClip() { return clipEngine.get(); }
    PrinterCStatus* printerStateCache() { return stateCache.get(); }
    FontCache* glyphCache() { return fontCache.get(); }
    // The document's embedded fonts; null without a document.
    EmbeddedFont* embeddedFontCollection() { return embeddedFonts.get(); }
    const std::optional<platform::gfx::ColorSpace>& imageColorSpace() const { return colorSpace; }
    codec::HuffmanTable* huffman() { return huffmanTable.get(); }
    PointHook pointHook();

    // ---- State, for the components and tests ----
    int32_t printableWidth = 0;
    int32_t printableHeight = 0;
    int32_t outputKind = 0;
    int32_t ok = 0;
    int16_t resolution = 0;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t sidesInUnit = 0;
    int32_t sidesPrinted = 0;
    int32_t pageNumber = 0;
    CGRect pageFrame{};
    // The header frame of the logical page ending: left, top, right, bottom.
    platform::gfx::Rect headerFrame{};
    int32_t alphaBlend = 0;
    int32_t printerIntersect = 0;
    int32_t grayConversion = 0;
    int32_t trustPatternKind = 0;
    int32_t firstPageRotate = 0;
    int32_t grayPatternRegistered = 0;

private:
    // A clip that could not be built governs the drawing: painting without
    // it could mark outside what the page clips to.
    bool clipSkipsDrawing() const { return gstate_->clipFailed; }
    void writeCommand(const char* mnemonic, std::initializer_list<int32_t> values);
    void writeReals(const char* mnemonic, std::initializer_list<double> values);
    void setClipModeAfterMarks();
    void paintFill(GfxState* state, short mode);
    void endOfUnit();
    bool opensSide() const;
    bool bookletBlankFirst() const;
    // The mark pre-flight: false after its "ERROR:" line.
    bool settleMarks(const MarkDrawerMaker& makeSecurity);
    MarkPassPage markPage() const;
    // The stamp and the headers of the logical page ending.
    void pageEndMarks(GfxState* state);
    // The trust pattern's clip to the area when it is aligned with the
    // content; the device's clip-mode state is the caller's.
    void trustAlignmentClip(int32_t width, int32_t height);
    klxpage::ImageFormats imageFormats() const;

    filter::job::GlobalVPParams& params_;
    // The job's mark drawer, made when a mark is asked for, and its pass.
    std::unique_ptr<filter::security::MarkDrawer> security_;
    std::unique_ptr<PageMarkPass> markPass_;
    // The coded mark images sent so far, for marks that come again.
    MarkCodes markCodes_;
    filter::params::PrintParameter* printParameter = nullptr;
    FILE* outputStream = nullptr;
    std::unique_ptr<Clip> clipEngine;
    std::unique_ptr<KLXPageCommand> command;
    std::unique_ptr<codec::HuffmanTable> huffmanTable;
    std::unique_ptr<filter::clip::DeviceGState> gstate_;
    std::unique_ptr<EmbeddedFont> embeddedFonts;
    std::unique_ptr<FontCache> fontCache;
    std::unique_ptr<PrinterCStatus> stateCache;
    std::optional<platform::gfx::ColorSpace> colorSpace;
    std::unique_ptr<KLXImageOutput> images_;
    std::unique_ptr<KLXTextOutput> text_;
    std::unique_ptr<Type3Glyphs> type3Glyphs_;
    bool reportedError_ = false;
};

// The bytes of a side's uncompressed raster at the job's resolution and
// depth: the most a side's output may take.
uint64_t sideRasterBytes(int32_t printableWidth, int32_t printableHeight, bool colour);

// Collate-separate mode 3: the sheet's transport turns with every unit.
bool separateByUnit(const filter::job::GlobalVPParams& params);

// The page clip of a page: the printable area at 1-up; at N-up the page's
// cell (into cell) intersected with the printable area, or the cell itself
// when they do not meet.
CGRect pageCellClip(const filter::job::GlobalVPParams& params, GfxState* state, int32_t pageWidth, int32_t pageHeight,
                    int32_t printableWidth, int32_t printableHeight, int32_t firstPageRotate, CGRect* cell);

// Where a device's output goes.
inline constexpr int32_t kOutputFile = 0;
inline constexpr int32_t kOutputStandard = 2;

// Opens a job's output: standard output for "-" or no name, else the file
// made anew. Null, with one "ERROR:" line, when the file cannot be opened.
FILE* openJobOutput(const char* name, int32_t* kind);

// The "PAGE:" line of a printed side.
void logPageLine(const filter::job::GlobalVPParams& params, int32_t sidesInUnit, int32_t sidesPrinted);

// The writer of a real job: its relay starts at once and reports into the
// job object. Failure shows as failed() with an "ERROR:" line written.
std::unique_ptr<KLXPageCommand> makeJobWriter(filter::job::GlobalVPParams& params);
// The link a writer's relay reports into the job object through; it must outlive the writer given it.
std::unique_ptr<PageCommandJobLink> makeJobLink(filter::job::GlobalVPParams& params);

}  // namespace filter::pagedev

#pragma once
// DriverPageOutputDev: the output device of print mode 2. It hands each page to the run-time-bound rendering library
// and lets the library's output callbacks pass the rendered bands or p-code to the job's writer: construction, the
// job's start and end, pages, N-up borders, blank sides, graphics state, clips and paths.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

#include "filter/drvdev/driver_graphics.h"
#include "filter/drvdev/driver_images.h"
#include "filter/drvdev/driver_text.h"
#include "filter/interp/output_dev.h"
#include "filter/pagedev/mark_pass.h"
#include "filter/pagelang/cg_rect.h"
#include "filter/renderdev/cimmd_library.h"

class PageCommand;
class FontCache;
class Dict;
class EmbeddedFont;

namespace filter::job {
class GlobalVPParams;
}
namespace filter::params {
class PrintParameter;
}
namespace filter::renderdev {
class VORA;
}

namespace filter::drvdev {

class DriverVoraJob;
class DriverHostBand;

// The glyph cache of this device: cells up to 248 x 248 dots, 1000 glyphs,
// 4 MiB of gray frames (more on host-based models).
inline constexpr int kGlyphCellLimit = 248;
inline constexpr unsigned long kGlyphCountLimit = 1000;
inline constexpr unsigned long kGlyphByteLimit = 4194304;
// A host-based library keeps its glyph cells in host memory, as many as its
// image cache's identifiers: the cache counts a glyph by its gray frame (a
// byte a dot), so the printer's 4 MiB would turn every glyph after a few
// hundred away, to be drawn again at each occurrence.
inline constexpr unsigned long kHostGlyphByteLimit = kGlyphCountLimit * kGlyphCellLimit * kGlyphCellLimit;

// The device's glyph cache, enabled.
std::unique_ptr<FontCache> newGlyphCache(bool hostBased);

using RendererMaker = std::function<std::unique_ptr<filter::renderdev::VORA>(
    uint8_t colour, uint8_t hostBased, uint8_t s4, const filter::renderdev::VoraInfoParam& info)>;

// What the device is built from.
struct DriverDeviceSetup {
    const char* outputName = "-";  // "-": standard output, else a file made anew
    int32_t firstPage = 1;
    int32_t lastPage = 0;
    int32_t firstPageRotate = 0;
    filter::job::TwoPass* twoPass = nullptr;
    filter::params::PrintParameter* printParameter = nullptr;  // not owned
    filter::job::GlobalVPParams* params = nullptr;             // the job; not owned, outlives the device
    // Binds the rendering library; null: the library of the job's printer mode from the page-libraries folder.
    RendererMaker makeRenderer;
    // Makes the job's writer (its relay starts with it); the device owns the result. A null result, or one that
    // failed, leaves the device not ok.
    std::function<std::unique_ptr<PageCommand>()> makeWriter;
    // The document's pages and their resources, for the collection of its embedded fonts; none without a document.
    int32_t numPages = 0;
    std::function<Dict*(int page)> pageResources;
    // Makes the job's mark drawer; a Security without one.
    filter::pagedev::MarkDrawerMaker makeSecurity;
};

class DriverPageOutputDev : public OutputDev, public filter::pagedev::MarkPassDevice {
public:
    explicit DriverPageOutputDev(const DriverDeviceSetup& setup);
    ~DriverPageOutputDev() override;

    int isOk() const { return ok; }
    // A refusal or failure already reported on an "ERROR:" line.
    bool reportedError() const { return reportedError_; }
    bool jobFailed() const override { return sideFailed_; }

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
    bool IsBookletFirstPage() const;

    // ---- Graphics state, clips and library settings ----
    void saveState(GfxState* state) override { graphics_->saveState(state); }
    void restoreState(GfxState* state) override { graphics_->restoreState(state); }
    void updateFlatness(GfxState* state) override { graphics_->updateFlatness(state); }
    void updateFillColor(GfxState* state) override { graphics_->deviceGState().updateFillColor(state); }
    void updateStrokeColor(GfxState* state) override { graphics_->deviceGState().updateStrokeColor(state); }
    void clip(GfxState* state) override { graphics_->clip(state); }
    void eoClip(GfxState* state) override { graphics_->eoClip(state); }
    int setPageClip(double x, double y, double w, double h) { return graphics_->setPageClip(x, y, w, h); }
    int VoraClip() { return graphics_->VoraClip(); }
    int VoraSetMatrix(int16_t rotation) { return graphics_->VoraSetMatrix(rotation); }
    int VoraSetColorCorrection() { return graphics_->VoraSetColorCorrection(); }
    uint16_t VoraSetLogicalFunc(uint16_t rop) { return graphics_->VoraSetLogicalFunc(rop); }
    uint16_t VoraColorAttribute() { return graphics_->VoraColorAttribute(); }
    uint16_t VoraColorAttributeEx() { return graphics_->VoraColorAttributeEx(); }

    // ---- Paths ----
    void fill(GfxState* state) override { graphics_->fill(state); }
    void eoFill(GfxState* state) override { graphics_->eoFill(state); }
    void stroke(GfxState* state) override { graphics_->stroke(state); }

    // ---- Pattern cells, handed to the library as its screen ----
    void preRegistrationPattern(_DrvInfo* info) override;
    void registrationPattern(GfxState* state, char* pixels, unsigned long width, unsigned long height,
                             short mask) override;
    void postRegistrationPattern(GfxState* /*state*/, short /*id*/) override {}

    // ---- Images ----
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind) override;
    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                       int inlineImg) override;
    // Made on first use; bound to the current library job through the graphics.
    DriverImages& images();
    // The pre-scan's photo correction, when the job has one.
    filter::pagedev::PhotoCorrection photoCorrection;

    // ---- Text ----
    void drawString(GfxState* state, GString* s) override
    {
        if (ok) {
            text_->drawString(state, s);
        }
    }
    void endTextObject(GfxState* state) override
    {
        if (ok) {
            text_->endTextObject(state);
        }
    }
    void type3D0(GfxState*, double, double) override {}
    void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override
    {
        if (text_) {
            text_->type3D1(state, wx, wy, llx, lly, urx, ury);
        }
    }
    void updateRender(GfxState* state) override
    {
        if (text_) {
            text_->updateRender(state);
        }
    }
    // A 1-bit mask of (w + 7) / 8 or more bytes a row at (x, y), handed over to the library; its result.
    uint16_t VoraPutImageMask(uint8_t* data, int16_t w, int16_t h, int16_t rowBytes, int32_t x, int32_t y,
                              int16_t mode);
    DriverTextOutput* text() { return text_.get(); }

    // ---- Security marks ----
    // One mark of the current page by the page pass: mode 1 the stamp, 2
    // header or footer position (0 to 5), 3 the trust pattern.
    void doSecurityFunctions(GfxState* state, int16_t mode, int16_t position);
    // The page rectangle pushed as the library's clip: always 1.
    int doSecurityClip() override;
    void popSecurityClip() override;
    void transferMark(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x, int y,
                      int16_t kind) override;
    void drawTrustPattern(GfxState* state) override;
    // The mark bitmap as a library image at (x, y), w x h dots: with its
    // alpha (RGB, or gray on a monochrome page), or scaled by the density.
    void doSecurityDrvPageAlpha(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x, int y,
                                int16_t kind);
    void doSecurityDrvPageUnSupportAlpha(GfxState* state, const filter::security::MarkPixels& mark, int w, int h, int x,
                                         int y, int16_t kind);
    // Trust patterns over area, tile the pattern's size: the job's one-bit
    // pattern as the library's screen or tint block filled over the area,
    // index-colour tiles with the palette, and RGB (or gray) tiles.
    void doTrustPatternIndex(const uint8_t* palette, const uint8_t* data, const CGRect& tile, const CGRect& area,
                             int bits);
    void doTrustTilingPatternIndex(const uint8_t* palette, const uint8_t* data, const CGRect& tile, const CGRect& area,
                                   int bits);
    void doTrustTilingPattern(const uint8_t* data, const CGRect& tile, const CGRect& area, int bits, int flag);

    // ---- What the tests and later components reach ----
    PageCommand* writer() { return command.get(); }
    filter::renderdev::VORA* library() { return renderer.get(); }
    DriverGraphics* graphics() { return graphics_.get(); }
    FontCache* glyphCache() { return fontCache.get(); }
    uint64_t jobHandle() const;

    // ---- State ----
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
    int32_t alphaBlend = 0;
    int32_t printerIntersect = 1;
    int32_t grayConversion = 0;
    int32_t firstPageRotate = 0;
    int16_t lastPage = 0;
    int32_t manualDuplexPass = 0;
    int32_t bookletSideFlag = 0;
    int32_t paperDirection = 0;

private:
    bool hostBased() const;
    bool opensSide() const;
    // Starts (or restarts) the library job and binds the graphics to it; a device error code.
    int startLibraryJob();
    void startLibraryPage();
    void drawBorders();
    void endOfUnit();
    void renewGlyphCache();
    // The mark pre-flight: false after its "ERROR:" line.
    bool settleMarks(const filter::pagedev::MarkDrawerMaker& makeSecurity);
    filter::pagedev::MarkPassPage markPage() const;
    // The stamp and the headers of the logical page ending.
    void pageEndMarks(GfxState* state);
    // The library's clip to the area when the trust pattern is aligned with
    // the content.
    void trustAlignmentClip(int32_t width, int32_t height);

    filter::job::GlobalVPParams& params_;
    filter::params::PrintParameter* printParameter = nullptr;
    // The job's mark drawer, made when a mark is asked for (it keeps the
    // trust pattern), and its page pass.
    std::unique_ptr<filter::security::MarkDrawer> security_;
    std::unique_ptr<filter::pagedev::PageMarkPass> markPass_;
    // The header frame of the logical page ending: left, top, right, bottom.
    platform::gfx::Rect headerFrame_{};
    FILE* outputStream = nullptr;
    std::unique_ptr<filter::renderdev::VORA> renderer;
    std::unique_ptr<PageCommand> command;
    std::unique_ptr<FontCache> fontCache;
    std::unique_ptr<DriverVoraJob> libraryJob;
    std::unique_ptr<DriverGraphics> graphics_;
    std::unique_ptr<DriverImages> images_;
    std::unique_ptr<EmbeddedFont> embeddedFonts;
    std::unique_ptr<DriverTextOutput> text_;
    bool reportedError_ = false;
    // A side could not be printed; its "ERROR:" line is written.
    bool sideFailed_ = false;
    // Host-based models: the writer's link and band output; it outlives the writer.
    std::unique_ptr<DriverHostBand> hostBand_;
};

}  // namespace filter::drvdev

#pragma once
// RecordingOutputDev: an output device for tests and benchmarks that writes
// one normalised line per call it receives, or only counts the calls.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filter/interp/drv_info.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"

namespace test_support {

// The device's own pre-scan object, built before the device's base.
struct OwnTwoPass {
    std::unique_ptr<filter::job::TwoPass> ownTwoPass;
};

class RecordingOutputDev : private OwnTwoPass, public OutputDev {
public:
    enum class Mode {
        Log,    // keeps one line per call (and writes it to the sink, if any)
        Count,  // counts calls per operation, builds no text
    };

    // twoPass is borrowed; without one the device carries its own, which has
    // no duty.
    explicit RecordingOutputDev(filter::job::TwoPass* twoPass = nullptr, Mode mode = Mode::Log);
    ~RecordingOutputDev() override;

    // Each line is also written to sink as it is made (not owned).
    void setSink(std::FILE* sink) { sink_ = sink; }
    void setAlphaBlend(bool on) { alphaBlend_ = on; }
    // What preRegistrationPattern reports; by default print mode 3 at
    // 600 dpi on a colour page with extended colour patterns.
    void setDrvInfo(const _DrvInfo& info) { drvInfo_ = info; }

    // The last registration cell: its bytes as handed over (4 a pixel, or 1
    // for a mask cell), its size and kind; empty without pixel data.
    struct Cell {
        std::vector<unsigned char> bytes;
        unsigned long width = 0;
        unsigned long height = 0;
        short kind = 0;
    };
    const Cell& lastCell() const { return lastCell_; }
    // Whether the device takes text glyph by glyph (drawChar) rather than
    // whole strings, and whether it has Type 3 glyph procedures run.
    void setUseDrawChar(bool on) { useDrawChar_ = on; }
    void setInterpretType3Chars(bool on) { interpretType3_ = on; }

    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;
    // Calls of one operation, and of all.
    uint64_t count(std::string_view op) const;
    uint64_t calls() const { return calls_; }

    int isOk() { return 1; }

    int upsideDown() override { return 0; }
    int useDrawChar() override { return useDrawChar_ ? 1 : 0; }
    int interpretType3Chars() override { return interpretType3_ ? 1 : 0; }
    int isSupportAlphaBlend() override { return alphaBlend_ ? 1 : 0; }

    void startPage(int pageNum, GfxState* state) override;
    void endPage(GfxState* state) override;
    void dummyEndPage() override;
    void saveState(GfxState* state) override;
    void restoreState(GfxState* state) override;
    void updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31, double m32) override;
    void updateFillColor(GfxState* state) override;
    void updateStrokeColor(GfxState* state) override;
    void updateLineWidth(GfxState* state) override;
    void updateLineDash(GfxState* state) override;
    void updateFlatness(GfxState* state) override;
    void updateLineJoin(GfxState* state) override;
    void updateLineCap(GfxState* state) override;
    void updateMiterLimit(GfxState* state) override;
    void updateFillOpacity(GfxState* state) override;
    void updateStrokeOpacity(GfxState* state) override;
    void updateBlendMode(GfxState* state) override;
    void beginTransparencyGroup(GfxState* state) override;
    void endTransparencyGroup(GfxState* state) override;
    void psXObject(PDFStream* psStream, PDFStream* level1Stream) override;
    void preRegistrationPattern(_DrvInfo* info) override;
    void registrationPattern(GfxState* state, char* pixels, unsigned long width, unsigned long height,
                             short id) override;
    void postRegistrationPattern(GfxState* state, short id) override;
    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void clip(GfxState* state) override;
    void eoClip(GfxState* state) override;
    // Text lines carry the text position in device space; updateFont is
    // logged only once a font is set, so pages without text log as before.
    void updateFont(GfxState* state) override;
    void updateTextMat(GfxState* state) override;
    void updateCharSpace(GfxState* state) override;
    void updateRender(GfxState* state) override;
    void updateRise(GfxState* state) override;
    void updateWordSpace(GfxState* state) override;
    void updateHorizScaling(GfxState* state) override;
    void updateTextPos(GfxState* state) override;
    void updateTextShift(GfxState* state, double shift) override;
    void beginString(GfxState* state, GString* s) override;
    void endString(GfxState* state) override;
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  unsigned int code, unsigned int* u, int uLen) override;
    void drawString(GfxState* state, GString* s) override;
    int beginType3Char(GfxState* state, unsigned int code, unsigned int* u, int uLen) override;
    void endType3Char(GfxState* state) override;
    void type3D0(GfxState* state, double wx, double wy) override;
    void type3D1(GfxState* state, double wx, double wy, double llx, double lly, double urx, double ury) override;
    void drawImageMask(GfxState* state, Object* ref, PDFStream* str, int width, int height, int invert,
                       int inlineImg) override;
    void drawImage(GfxState* state, Object* ref, PDFStream* str, int width, int height, GfxImageColorMap* colorMap,
                   int* maskColors, int inlineImg, int kind) override;
    int writePreCommands() override;
    int writeDummyPageCommand() override;
    int writeMDuplexPassCommand() override;

private:
    static _DrvInfo defaultDrvInfo()
    {
        _DrvInfo info;
        info.printMode = 3;
        info.resolution = 600;
        info.colorPage = 1;
        info.extColorPattern = 1;
        info.colorModel = 1;
        info.extCommandLevel = 1;
        return info;
    }
    void record(std::string_view op, const std::string& args = {});
    bool logging() const { return mode_ == Mode::Log; }

    Mode mode_;
    std::FILE* sink_ = nullptr;
    bool alphaBlend_ = false;
    _DrvInfo drvInfo_ = defaultDrvInfo();
    Cell lastCell_;
    bool useDrawChar_ = false;
    bool interpretType3_ = true;
    std::vector<std::string> lines_;
    std::map<std::string, uint64_t, std::less<>> counts_;
    uint64_t calls_ = 0;
};

}  // namespace test_support

#pragma once
// KLXPageCommand: the command writer of the KLX/Page page language, with
// its byte-level writers, string literals, name filtering and the user to
// device coordinate conversions.

#include <cstddef>
#include <cstdint>

#include "filter/pagelang/cg_rect.h"
#include "filter/pagelang/klxpage_number.h"
#include "filter/pagelang/page_command.h"

namespace filter::job {
class GlobalVPParams;
}

// One command parameter: kind 0 is an integer, any other kind a real.
struct _KLXPAGEParams {
    int32_t kind;
    union {
        int32_t i;
        double d;
    } value;
};
static_assert(offsetof(_KLXPAGEParams, kind) == 0);
static_assert(offsetof(_KLXPAGEParams, value) == 8);
static_assert(sizeof(_KLXPAGEParams) == 16);

class KLXPageCommand : public PageCommand {
public:
    // A command is assembled in this many bytes and written out in pieces
    // once its text passes kCommandFlushLength; the wire bytes are those of
    // the unbroken command.
    static constexpr size_t kCommandBufferSize = 1024;
    static constexpr size_t kCommandFlushLength = 1004;

    KLXPageCommand(const PageCommandJob& job, PageCommandJobLink& link,
                   const PageCommandSystem& system = PageCommandSystem::standard());
    ~KLXPageCommand() override = default;

    // printf-style text, for fixed formats only: values that come from a
    // user are never passed as the format.
    int writeKLXPage(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The bytes unchanged; only the transmission mode is asked. The number
    // of bytes written.
    int writeKLXPAGEData(char* data, int length) override;
    void writeKLXPAGE(const char* mnemonic, _KLXPAGEParams* params, int count) override;
    void writeKLXPageChar(uint8_t byte);
    // "(", the bytes with ( ) \ escaped and the others outside 0x20..0x7F
    // as three octal digits, ")".
    void writeKLXPageString(const GString* text);
    // High byte, then low byte.
    void writeKLXPAGEShort(uint16_t value);

    // A new string (the caller deletes it) with bytes outside 0x21..0x7E and
    // the delimiters ( ) < > [ ] { } / % as "#" and two hex digits.
    virtual GString* filterPSName(const GString* name);
    // The same filtering for any writer.
    static GString* filteredPSName(const GString* name);

    void getScale(GfxState* state, double* xScale, double* yScale, long* x, long* y) override;
    void cvtUserToKLXPage(GfxState* state, double x, double y, int* dx, int* dy) override;
    void cvtUserToKLXPageForClip(GfxState* state, double x, double y, int* dx, int* dy) override;
    void cvtUserToKLXPageDouble(GfxState* state, double x, double y, double* dx, double* dy) override;

    // The job whose settings the set-up commands read (not owned; it
    // outlives the writer). Without one the set-up commands write nothing.
    void setJobParams(filter::job::GlobalVPParams* params) { jobParams_ = params; }
    filter::job::GlobalVPParams* jobParams() const { return jobParams_; }

    // The job's set-up block, once per job: reset (when reset is 0), memory
    // and colour mode, orientation, paper, copies, bin, resolution, origin,
    // two-sided set-up and the mono or colour rendering parameters.
    void preparePrintSub(int colour, short reset, unsigned char* pattern, long kind, const CGRect& page) override;
    void initMonoParams();
    void setPaperTypeCommand();
    void printColorSpase(int flag) override;
    void setFeedEdgeCommand(int feed, long width, long height) override;
    // 1 when it wrote a command.
    int endPageCommand(int page, int duplex) override;
    // Always 0.
    int manualDuplexPassCommand(int flag) override;
    // The offsets of a manual-duplex pass in dots (pass 0 front, 1 back).
    void getDuplexBindWidth(long* first, long* second, int pass);
    int checkReversePrint() override;
    // Degrees 0, 90, 180 or 270.
    int getRotate(int flag) override;
    // The colour block of preparePrintSub and its matching and screen part.
    void klxpageColorCommand(unsigned char* pattern, long kind, const CGRect& page);
    void colorSettingCommands(unsigned char* pattern, long kind, const CGRect& page);
    // Registers the trust mark's one-bit pattern (a trust-pattern record,
    // its data in form kind: 0 rows, 5 coded) for every page of a colour job
    // ("sp{E", "fpE", "cpE", "awmG" over page's size). Nothing without a
    // record, a chosen trust mark or colour, in print mode 4, or when the
    // rows cannot be coded.
    virtual void setWaterMarkCommand(unsigned char* pattern, long kind, const CGRect& page);

    static void doubleToStr(double value, char* out) { klxpage::doubleToStr(value, out); }
    static char* copyLong(char* out, int32_t value) { return klxpage::copyLong(out, value); }
    static char* copyDouble(char* out, double value) { return klxpage::copyDouble(out, value); }
    static int16_t getOffsetValue1200(int16_t length, int16_t resolutionClass)
    {
        return klxpage::getOffsetValue1200(length, resolutionClass);
    }
    static int16_t getOffsetMinusValue1200(int16_t length, int16_t resolutionClass)
    {
        return klxpage::getOffsetMinusValue1200(length, resolutionClass);
    }

    // Raster blocks: GS size;lines and the mnemonic, then the block.
    // A negative size, or a size without data, sends nothing.
    void sendImageData(const uint8_t* data, int size, int lines);
    void sendImageDataNoComp(const uint8_t* data, int size, int lines);
    // flag 0: uncoded 1-bit rows ("u{I"); else rows of compressREP ("r{I").
    void sendMonoImageData(const uint8_t* data, int size, int lines, int flag);
    // The raster coders (raster_coders.h), each bounded by its capacity.
    uint8_t* compressData(const uint8_t* source, int16_t form, int32_t width, int32_t height, int32_t unused,
                          uint8_t* destination, int32_t destinationSize, const HuffmanTable* table);
    uint8_t* compressHUF(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines, size_t capacity);
    uint8_t* compressHUFCL(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines, size_t capacity);
    uint8_t* compressREP(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines, size_t capacity);
    uint8_t* compressDST2(const uint8_t* source, uint8_t* destination, int32_t width, int32_t lines, int16_t level,
                          size_t capacity);
    int32_t rephuf_compress(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                            int32_t destinationSize, uint8_t* work, const HuffmanTable* table);
    int32_t rephuf_compressRGBA(const uint8_t* source, int32_t width, int32_t lines, uint8_t* destination,
                                int32_t destinationSize, uint8_t* work, const HuffmanTable* table);
    int32_t compressREP3(const uint8_t* source, uint32_t widthBits, uint32_t lines, uint8_t* destination,
                         size_t destinationSize, size_t* written);
    // Image scaling (image_scaling.h).
    int LppSetDimensions(_ScaleImage* image, int32_t width, int32_t height, uint32_t format, int32_t rowBytes,
                         uint8_t* data) override;
    int LppBiLinearInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer, int32_t rowBytes,
                               int32_t targetWidth, int32_t targetHeight) override;
    int LppNearestNeighborInterpolate(const _ScaleImage* source, _ScaleImage* destination, uint8_t* buffer,
                                      int32_t rowBytes, int32_t targetWidth, int32_t targetHeight) override;
    int LppDivideMagnification(const _ScaleImage* source, _MagnificationBalance* balance) override;

protected:
    // Filled by this writer's own set-up emitters before writeKLXPAGE.
    _KLXPAGEParams params_[64]{};

private:
    bool dataModeAllows() const;

    filter::job::GlobalVPParams* jobParams_ = nullptr;
};

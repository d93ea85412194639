/*
 * Traces calls into a rendering library by standing between the caller and the entry point. A
 * caller passes the bound function pointer first and then the arguments it would have given the
 * library, and gets the library's result type back. Where interfaces differ in their records,
 * overloads are picked by the type of that pointer, so the mono, colour, host-based and unified
 * forms can share one name. The private helpers turn arguments into padded labels and values for
 * the public line writers. The two log modes, one line buffer and a push/pop count are the state
 * that calls share.
 */
#pragma once
// CIMMDLog: the rendering-library call trace, one twin per facade operation that logs, calls the entry point and logs
// its result.

#include <cstdint>
#include <initializer_list>

#include "render/vora_entries.h"

namespace filter::renderdev {

// Keeps no entry point and no job handle: both come in with the call, so one object can serve
// whichever interface was bound. A new library operation needs a twin here with the exact pointer
// type of its slot, or overload choice fails at compile time.
class CIMMDLog {
public:
    CIMMDLog() = default;
    // Only the destructor and the two mode setters are virtual. A twin redeclared in a derived
    // class would not be reached through a CIMMDLog pointer.
    virtual ~CIMMDLog() = default;
    // The byte is stored as given, not reduced to 0 or 1. Both modes start at 0 and are set
    // independently of each other.
    virtual void setAccessLogMode(uint8_t mode) { accessLog_ = mode; }
    virtual void setReturnLogMode(uint8_t mode) { returnLog_ = mode; }

    // Line writers, each one DebugPrintf call; labels come padded (label()).
    void logFunctionName(const char* name, const void* entry);
    void logParameter(const char* label);
    // The value overloads differ only in sign, so a plain int or a float matches both equally well
    // and does not compile. Convert to long or unsigned long first, as num() does.
    void logParameter(const char* label, unsigned long value);
    void logParameter(const char* label, long value);
    void logParamBool(const char* label, uint8_t value);
    void logParamStr_(const char* label, const char* text);
    // Pass a typed pointer or an unsigned long: a literal 0 fits both hex overloads and is
    // ambiguous.
    void logParamHex_(const char* label, const void* pointer);
    void logParamHex_(const char* label, unsigned long value);
    // The wide form is for results that do not fit 16 bits. A uint32_t result needs a cast to
    // unsigned long, since it converts equally well to either overload.
    void logReturnValue(const char* name, const char* label, unsigned long value);
    void logReturnValue(const char* name, const char* label, uint16_t value);

    // The count is signed, so it can also go below zero.
    int16_t pushPopCount() const { return PushPopCount; }

    // Twins: the entry point, then the operation's own arguments.
    uint64_t VORALog_Init(vora::InitMonoProc entry, vora::JobInfoMono* info);
    // This form takes the page values one by one where the other three take records. Neighbouring
    // parameters have the same types, so swapped arguments compile without complaint.
    uint64_t VORALog_Init(vora::InitColorProc entry, int32_t w, int32_t h, int16_t dh, int16_t dpi, uint16_t pType);
    uint64_t VORALog_Init(vora::DSMInitProc entry, vora::JobInfoHB* info);
    // Init results are 64 bits wide, the same width as the job argument of the other twins, and
    // must not be narrowed on the way.
    uint64_t VORALog_Init(vora::VORAInitProc entry, vora::JobInfo* info, vora::PageInfo* pageInfo);
    uint16_t VORALog_End(vora::VORAEndProc entry, uint64_t job);
    uint16_t VORALog_NewPage(vora::NewPageMonoProc entry, vora::PageInfo* pageInfo, uint64_t job);
    uint16_t VORALog_NewPage(vora::VORANewPageProc entry, vora::VORAPageMode mode, uint64_t job);
    uint16_t VORALog_ClosePage(vora::VORAClosePageProc entry, uint64_t job);
    // ImgDataOut is the callback type of VoraImgDataOutHB, which receives finished bands. The
    // library may call it before this twin returns, so whatever lParam refers to must be valid
    // during the call.
    uint16_t VORALog_ClosePage(vora::ClosePageOutputProc entry, vora::VORAOutputProc ImgDataOut, uint64_t lParam,
                               uint64_t job);
    uint16_t VORALog_NextBand(vora::NextBandOutputProc entry, int16_t DBandNum, vora::VORAOutputProc ImgDataOut,
                              uint64_t lParam, uint64_t job);
    uint16_t VORALog_DisposePage(vora::VORADisposePageProc entry, uint64_t job);
    // Has no callback, unlike the NextBand above; the pointer type and the argument count tell the
    // two apart.
    uint16_t VORALog_NextBand(vora::VORANextBandProc entry, int16_t DBandNum, uint64_t job);
    uint16_t VORALog_SelectSpace(vora::VORASelectSpaceProc entry, uint16_t space, uint64_t job);
    uint16_t VORALog_GetPageInfo(vora::GetPageInfoColorProc entry, vora::VORAReturnColorPageInfo* info, uint64_t job);
    uint16_t VORALog_GetPageInfo(vora::DSMGetPageInfoProc entry, vora::DSMReturnPageInfo* info, uint64_t job);
    uint16_t VORALog_GetPageInfo(vora::VORAGetPageInfoProc entry, vora::VORAReturnPageInfo* info, uint64_t job);
    uint16_t VORALog_GetPageResource(vora::VORAGetPageResourceProc entry, int32_t* width, int32_t* height,
                                     uint64_t job);
    uint16_t VORALog_SetReverseSide(vora::VORASetReverseSideProc entry, uint64_t job);
    uint16_t VORALog_SetQuantization(vora::VORASetQuantizationProc entry, uint64_t job);
    uint16_t VORALog_NewPath(vora::VORANewPathProc entry, uint64_t job);
    uint16_t VORALog_MoveTo(vora::VORAMoveToProc entry, int32_t x, int32_t y, uint64_t job);
    // The 16-bit twins suit coordinates from -32768 to 32767. A larger int converts silently at
    // the call: 40000 arrives as 40000 - 65536 = -25536.
    uint16_t VORALog_MoveTo16(vora::VORAMoveTo16Proc entry, int16_t x, int16_t y, uint64_t job);
    // The array length travels separately in num, so pts must hold at least that many points.
    uint16_t VORALog_LinesTo(vora::VORALinesToProc entry, vora::VORAPoint* pts, uint32_t num, uint64_t job);
    uint16_t VORALog_LinesTo16(vora::VORALinesTo16Proc entry, vora::VORAPoint16* pts, uint32_t num, uint64_t job);
    // No count is passed here, nor for arcs, ellipses, fans and bows: the operation itself fixes
    // how many points are read, and the log must list that same number.
    uint16_t VORALog_Bezier3To(vora::VORABezier3ToProc entry, vora::VORAPoint* pts, uint64_t job);
    uint16_t VORALog_Bezier3To16(vora::VORABezier3To16Proc entry, vora::VORAPoint16* pts, uint64_t job);
    uint16_t VORALog_GroupBezier3To(vora::VORAGroupBezier3ToProc entry, vora::VORAPoint* pts, uint32_t num,
                                    uint64_t job);
    uint16_t VORALog_GroupBezier3To16(vora::VORAGroupBezier3To16Proc entry, vora::VORAPoint16* pts, uint32_t num,
                                      uint64_t job);
    uint16_t VORALog_ArcTo(vora::VORAArcToProc entry, vora::VORAPoint* pts, uint64_t job);
    uint16_t VORALog_ClosePath(vora::VORAClosePathProc entry, uint64_t job);
    uint16_t VORALog_RectPath(vora::VORARectPathProc entry, int32_t x, int32_t y, int32_t width, int32_t height,
                              uint64_t job);
    uint16_t VORALog_RoundRectPath(vora::VORARoundRectPathProc entry, int32_t x, int32_t y, int32_t width,
                                   int32_t height, int32_t rx, int32_t ry, uint64_t job);
    uint16_t VORALog_EllipsePath(vora::VORAEllipsePathProc entry, vora::VORAPoint* pts, uint64_t job);
    uint16_t VORALog_FanPath(vora::VORAFanPathProc entry, vora::VORAPoint* pts, uint64_t job);
    uint16_t VORALog_BowPath(vora::VORABowPathProc entry, vora::VORAPoint* pts, uint64_t job);
    // One call covers a single row: y is given once, and num counts the entries of x.
    uint16_t VORALog_ScanLines(vora::VORAScanLinesProc entry, vora::IMMDXPoint* x, int32_t y, uint32_t num,
                               uint64_t job);
    uint16_t VORALog_ScanLines16(vora::VORAScanLines16Proc entry, vora::IMMDXPoint16* x, int16_t y, uint32_t num,
                                 uint64_t job);
    uint16_t VORALog_SealedPath(vora::VORASealedPathProc entry, uint64_t job);
    uint16_t VORALog_SetLineWidth(vora::VORASetLineWidthProc entry, int32_t width, uint64_t job);
    uint16_t VORALog_SetLineDash(vora::VORASetLineDashProc entry, int32_t* segments, uint32_t num, uint32_t offset,
                                 uint64_t job);
    uint16_t VORALog_SetLineCap(vora::VORASetLineCapProc entry, uint16_t cap, uint64_t job);
    uint16_t VORALog_SetLineJoin(vora::VORASetLineJoinProc entry, uint16_t join, uint64_t job);
    uint16_t VORALog_SetMiterLimit(vora::VORASetMiterLimitProc entry, int32_t limit, uint64_t job);
    uint16_t VORALog_SetColor(vora::SetColorGrayProc entry, uint8_t gray, uint16_t position, uint64_t job);
    uint16_t VORALog_SetColor(vora::VORASetColorProc entry, vora::VORAColor* color, uint16_t position, uint64_t job);
    uint16_t VORALog_SetScreen(vora::DSMSetScreenProc entry, vora::DSMImage* pattern, uint8_t background, uint64_t job);
    uint16_t VORALog_SetScreen(vora::VORASetScreenProc entry, vora::VORAImage* pattern, uint8_t background,
                               uint64_t job);
    uint16_t VORALog_SetBackground(vora::VORASetBackgroundProc entry, uint8_t background, uint64_t job);
    // SetLogicalFunc and SetLogicalFunc2 take the same arguments, so only the name and the pointer
    // tell them apart; pairing one with the other's slot would call a different library function.
    uint16_t VORALog_SetLogicalFunc(vora::VORASetLogicalFuncProc entry, uint16_t type, uint64_t job);
    uint16_t VORALog_SetLogicalFunc2(vora::VORASetLogicalFunc2Proc entry, uint16_t type, uint64_t job);
    uint16_t VORALog_PushGState(vora::VORAPushGStateProc entry, uint64_t job);
    uint16_t VORALog_PopGState(vora::VORAPopGStateProc entry, uint64_t job);
    uint16_t VORALog_ColorAttribute(vora::VORAColorAttributeProc entry, int16_t photo, int16_t graph, int16_t font,
                                    uint64_t job);
    uint16_t VORALog_SetColorCorrection(vora::VORASetColorCorrectionProc entry, vora::VORAPoint* pts, uint64_t job);
    uint16_t VORALog_SetMatrix(vora::VORASetMatrixProc entry, vora::VORAMatrix* matrix, uint64_t job);
    uint16_t VORALog_SetTranslation(vora::VORASetTranslationProc entry, int32_t dtx, int32_t dty, uint64_t job);
    // None of the line writers takes a float, so the scale has to become an integer or text before
    // it can be logged.
    uint16_t VORALog_SetScale(vora::VORASetScaleProc entry, float scale, uint64_t job);
    uint16_t VORALog_Clip(vora::VORAClipProc entry, uint16_t rule, uint16_t combine, uint64_t job);
    // The form without a combine argument, for an interface whose clip call takes just the rule.
    uint16_t VORALog_Clip(vora::ClipRuleProc entry, uint16_t rule, uint64_t job);
    uint16_t VORALog_ClearClip(vora::VORAClearClipProc entry, uint64_t job);
    uint16_t VORALog_PushClip(vora::VORAPushClipProc entry, uint64_t job);
    uint16_t VORALog_PopClip(vora::VORAPopClipProc entry, uint64_t job);
    uint16_t VORALog_VoidPushClip(vora::VORAVoidPushClipProc entry, uint64_t job);
    uint16_t VORALog_Stroke(vora::VORAStrokeProc entry, uint64_t job);
    uint16_t VORALog_Fill(vora::VORAFillProc entry, uint16_t rule, uint64_t job);
    uint16_t VORALog_DotPaint(vora::VORADotPaintProc entry, int32_t x, int32_t y, uint64_t job);
    uint16_t VORALog_PutImage(vora::DSMPutImageProc entry, vora::DSMImage* image, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job);
    uint16_t VORALog_PutImage(vora::VORAPutImageProc entry, vora::VORAImage* image, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job);
    // The mask forms take a storageMode where PutImage takes dw and dh.
    uint16_t VORALog_PutImageMask(vora::DSMPutImageMaskProc entry, vora::DSMImage* image, int32_t x, int32_t y,
                                  uint16_t storageMode, uint64_t job);
    uint16_t VORALog_PutImageMask(vora::VORAPutImageMaskProc entry, vora::VORAImage* image, int32_t x, int32_t y,
                                  uint16_t storageMode, uint64_t job);
    // Table entries are single bytes here and VORAColor records in the overload below, so the same
    // num means a different number of bytes.
    uint16_t VORALog_SetImageTable(vora::SetImageTableGrayProc entry, int16_t num, uint8_t* table, uint32_t* tablekey,
                                   uint64_t job);
    uint16_t VORALog_SetImageTable(vora::VORASetImageTableProc entry, int16_t num, vora::VORAColor* table,
                                   uint32_t* tablekey, uint64_t job);
    uint16_t VORALog_PutImageWithMask(vora::VORAPutImageWithMaskProc entry, vora::VORAImage* srcImage,
                                      vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw, int32_t dh,
                                      uint64_t job);
    uint16_t VORALog_GradientFill(vora::VORAGradientFillProc entry, vora::VORAPoint* start, vora::VORAColor* cs,
                                  vora::VORAPoint* end, vora::VORAColor* ce, int32_t width, uint64_t job);
    uint16_t VORALog_FitImage(vora::VORAFitImageProc entry, vora::VORAImage* image, int32_t x, int32_t y, int32_t dw,
                              int32_t dh, uint64_t job);
    uint16_t VORALog_SetImageCacheInfo(vora::VORASetImageCacheInfoProc entry, uint16_t num, uint64_t job);
    uint16_t VORALog_SetImageCache(vora::VORASetImageCacheProc entry, uint16_t type, int16_t w, int16_t h,
                                   uint16_t size, uint8_t* src, uint16_t no, uint64_t job);
    uint16_t VORALog_PutImageCache(vora::VORAPutImageCacheProc entry, int32_t x, int32_t y, uint16_t no, uint64_t job);
    uint16_t VORALog_ClearImageCache(vora::VORAClearImageCacheProc entry, uint16_t no, uint64_t job);
    uint16_t VORALog_ClearImageCacheAll(vora::VORAClearImageCacheAllProc entry, uint64_t job);
    // The one twin with a 32-bit result. It cannot end in done(), which takes 16 bits: 0x10000
    // would come out as 0.
    uint32_t VORALog_AdditionalInfo(vora::VORAAdditionalInfoProc entry, vora::VORAAddInfo* info, uint64_t job);
    uint16_t VORALog_AlphaBlend(vora::VORAAlphaBlendProc entry, uint8_t on, uint64_t job);
    uint16_t VORALog_SetConstAlphaBlend(vora::VORASetConstAlphaBlendProc entry, int32_t constAlphaBlend, uint64_t job);
    uint16_t VORALog_SetAlphaBlendTable(vora::VORASetAlphaBlendTableProc entry, vora::VORAColorMask* cmTable,
                                        uint8_t alpha, uint16_t position, uint64_t job);
    uint16_t VORALog_SetGammaCorrection(vora::VORASetGammaCorrectionProc entry, uint8_t* table, uint64_t job);
    uint16_t VORALog_SetDither(vora::VORASetDitherProc entry, int16_t width, int16_t height, uint8_t* matrix,
                               uint64_t job);
    uint16_t VORALog_SetBandLayer(vora::VORASetBandLayerProc entry, vora::VORAImage* tintimage,
                                  vora::VORAColor* rgbTable, uint8_t bForeground, uint8_t threshold, uint64_t job);
    uint16_t VORALog_SetTintBlock(vora::VORASetTintBlockProc entry, vora::VORAImage* pattern, int32_t x, int32_t y,
                                  uint8_t background, uint64_t job);
    // The job comes before nWidth and nHeight here, not last as in the other twins that take one.
    // All three are integers, so a call in the usual order would still compile with the values
    // mixed up.
    uint16_t VORALog_SetBandLayerEx(vora::VORASetBandLayerExProc entry, vora::VORAImage* tintimage,
                                    vora::VORAColor* rgbTable, uint16_t usPosition, uint8_t threshold, uint64_t job,
                                    int32_t nWidth, int32_t nHeight);
    uint16_t VORALog_ColorAttributeEx(vora::VORAColorAttributeExProc entry, int16_t photo, int16_t graph, int16_t font,
                                      int16_t line, uint64_t job);

private:
    // "<name padded to 25>: " (names longer than the buffer are cut).
    struct Label {
        // The text lives inside the object. A temporary Label lasts until the end of the full
        // expression, long enough for the logging call it is passed to, but the pointer from
        // c_str() must not be kept.
        explicit Label(const char* name);
        // For numbered labels: format must hold exactly one int conversion, which index fills.
        Label(const char* format, int index);
        const char* c_str() const { return text; }
        char text[64];
    };

    // Taking long settles the choice between the signed and unsigned writers for smaller integer
    // types. A uint32_t keeps its full range where long has 64 bits, as on macOS.
    void num(const char* name, long value) { logParameter(Label(name).c_str(), value); }
    void hex(const char* name, const void* pointer) { logParamHex_(Label(name).c_str(), pointer); }
    // The cast keeps the whole handle where unsigned long has 64 bits; with a 32-bit long only the
    // lower half would be shown.
    void jobId(uint64_t job) { logParamHex_(Label("JobID").c_str(), static_cast<unsigned long>(job)); }
    void separator() { logParameter("------------------------"); }
    // One template serves both DSMImage and VORAImage, so it can use only fields that both records
    // have under the same name.
    template <class Image>
    void image(const char* param, const Image* image);
    void color(const char* param, const vora::VORAColor* color);
    // The count is the caller's duty: twins with a num argument have it at hand, the others must
    // supply their operation's fixed number.
    void points(const char* param, const vora::VORAPoint* pts, uint32_t count);
    void points(const char* param, const vora::VORAPoint16* pts, uint32_t count);
    void position(uint16_t value);
    template <class Info>
    void pageInfo(const Info* info);
    // Takes the library's result and returns a uint16_t, so a twin can log and return in one
    // statement.
    uint16_t done(const char* name, uint16_t result);

    uint8_t accessLog_ = 0;
    uint8_t returnLog_ = 0;
    char line_[256] = {};
    // Must stay equal to the length of line_. A larger value would let a bounded write run past
    // the array, and a smaller one would cut lines early.
    int32_t lineSize_ = 256;
    int16_t PushPopCount = 0;
};

}  // namespace filter::renderdev

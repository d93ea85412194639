/*
 * Guards each library call twice: a wrapper first checks that its function pointer in the
 * inherited slots_ is bound, then picks the direct call or the VORALog_ function of the same name
 * by the callLogging_ byte. A job starts with one of the VORA_Init forms, whose 64-bit result is
 * the handle that later calls hand back as job. Two result rules meet here: the macro-made
 * wrappers give 16-bit codes with kVoraUnboundResult for a missing entry, while the Init forms and
 * VORA_AdditionalInfo go through full() and give 0. A few wrappers written out by hand choose
 * another slot or another answer when their entry is missing. VORA, at the end, is the concrete
 * name that the state cache and the job class hold.
 */
#pragma once
// VORA, the rendering-library facade: one wrapper per entry-point form, calling the bound slot directly or through its
// trace twin.

#include <cstdint>
#include <type_traits>

#include "filter/renderdev/cimmd_library.h"
#include "filter/renderdev/cimmd_log.h"
#include "filter/renderdev/vora_results.h"

namespace filter::renderdev {

// Joins the two bases so that a wrapper can reach both the bound slots and the trace functions
// without passing objects around. The wrappers are virtual, so a derived class can replace a
// single library call and leave the others as they are.
class CIMMDAccess : public CIMMDLibrary, public CIMMDLog {
public:
    // VORA inherits this constructor through its using declaration, so a changed parameter list
    // reaches code that creates a VORA as well.
    CIMMDAccess(uint8_t colour, uint8_t hostBased, uint8_t S4, const VoraInfoParam* info,
                const VoraJobSettings& settings);
    // The override compiles only while a base class declares a virtual destructor; taking that
    // away in the base breaks this line.
    ~CIMMDAccess() override = default;

    // Bits 4 and 5 of the model's information flags.
    virtual uint8_t getAccessLogMode();
    virtual uint8_t getReturnLogMode();
    // Reads the same byte that the wrappers test, so a caller learns which way its calls go. Any
    // non-zero value counts as on.
    bool callLogging() const { return callLogging_ != 0; }

// A wrapper: unbound slots answer 0xFFFF; the result is cut to 16 bits.
#define VORA_WRAP(op, slot, params, args)                                                                              \
    virtual uint16_t VORA_##op params                                                                                  \
    {                                                                                                                  \
        if (slots_.slot == nullptr) {                                                                                  \
            return kVoraUnboundResult;                                                                                 \
        }                                                                                                              \
        if (callLogging_ != 0) {                                                                                       \
            return static_cast<uint16_t>(VORALog_##op(slots_.slot, VORA_WRAP_UNPACK args));                            \
        }                                                                                                              \
        return static_cast<uint16_t>(slots_.slot(VORA_WRAP_UNPACK args));                                              \
    }
// Strips the parentheses from an argument list: the list travels as one macro argument, (x, y,
// job), because its bare commas would otherwise split it, and becomes x, y, job at the call. It
// may stand after VORA_WRAP because macros are expanded where they are used, but it has to be
// defined before the first wrapper below.
#define VORA_WRAP_UNPACK(...) __VA_ARGS__

    // The Init forms and AdditionalInfo keep the full result.
    virtual uint64_t VORA_Init(vora::JobInfoMono* info)
    {
        // The overload follows from the record's pointer type. A bare nullptr would be ambiguous
        // with the JobInfoHB form, so a caller needs a typed pointer.
        return full(slots_.InitMono, info);
    }
    virtual uint64_t VORA_Init(int32_t w, int32_t h, int16_t dh, int16_t dpi, uint16_t pType)
    {
        // The one Init form without a record: five plain values go to the library in this order.
        // Width and height are 32-bit and the next three 16-bit, so larger values must be brought
        // into range before the call.
        return full(slots_.InitColor, w, h, dh, dpi, pType);
    }
    virtual uint64_t VORA_Init(vora::JobInfoHB* info)
    {
        // Takes the record that VoraJob::setupJobInfoHB builds. The pointer is handed on as it is,
        // so anything the library writes through it lands in the caller's record.
        return full(slots_.InitHB, info);
    }
    virtual uint64_t VORA_Init(vora::JobInfo* info, vora::PageInfo* pageInfo)
    {
        // Takes two records, the job's and the first argument's companion for the page, and
        // returns the handle at full width; cutting it to 16 bits like the wrappers below would
        // spoil it for later calls.
        return full(slots_.Init, info, pageInfo);
    }
    // The first macro argument names the method and its trace function, the second the slot, so
    // one method name can cover several entries: VORA_NewPage with a PageInfo pointer uses
    // NewPageMono, with a page mode NewPage. Where overloads differ by number against pointer, as
    // in SetColor, a literal 0 in first place is ambiguous and needs a cast. The job handle comes
    // last in every macro-made wrapper.
    VORA_WRAP(End, End, (uint64_t job), (job))
    VORA_WRAP(NewPage, NewPageMono, (vora::PageInfo * pageInfo, uint64_t job), (pageInfo, job))
    VORA_WRAP(NewPage, NewPage, (vora::VORAPageMode mode, uint64_t job), (mode, job))
    VORA_WRAP(ClosePage, ClosePage, (uint64_t job), (job))
    VORA_WRAP(ClosePage, ClosePageOutput, (vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job),
              (ImgDataOut, lParam, job))
    VORA_WRAP(NextBand, NextBandOutput,
              (int16_t DBandNum, vora::VORAOutputProc ImgDataOut, uint64_t lParam, uint64_t job),
              (DBandNum, ImgDataOut, lParam, job))
    VORA_WRAP(DisposePage, DisposePage, (uint64_t job), (job))
    VORA_WRAP(NextBand, NextBand, (int16_t DBandNum, uint64_t job), (DBandNum, job))
    VORA_WRAP(SelectSpace, SelectSpace, (uint16_t space, uint64_t job), (space, job))
    VORA_WRAP(GetPageInfo, GetPageInfoColor, (vora::VORAReturnColorPageInfo * info, uint64_t job), (info, job))
    VORA_WRAP(GetPageInfo, GetPageInfoDSM, (vora::DSMReturnPageInfo * info, uint64_t job), (info, job))
    VORA_WRAP(GetPageInfo, GetPageInfo, (vora::VORAReturnPageInfo * info, uint64_t job), (info, job))
    VORA_WRAP(GetPageResource, GetPageResource, (int32_t * width, int32_t* height, uint64_t job), (width, height, job))
    VORA_WRAP(SetReverseSide, SetReverseSide, (uint64_t job), (job))
    VORA_WRAP(SetQuantization, SetQuantization, (uint64_t job), (job))
    VORA_WRAP(NewPath, NewPath, (uint64_t job), (job))
    VORA_WRAP(MoveTo, MoveTo, (int32_t x, int32_t y, uint64_t job), (x, y, job))
    VORA_WRAP(MoveTo16, MoveTo16, (int16_t x, int16_t y, uint64_t job), (x, y, job))
    VORA_WRAP(LinesTo, LinesTo, (vora::VORAPoint * pts, uint32_t num, uint64_t job), (pts, num, job))
    VORA_WRAP(LinesTo16, LinesTo16, (vora::VORAPoint16 * pts, uint32_t num, uint64_t job), (pts, num, job))
    VORA_WRAP(Bezier3To, Bezier3To, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(Bezier3To16, Bezier3To16, (vora::VORAPoint16 * pts, uint64_t job), (pts, job))
    VORA_WRAP(GroupBezier3To, GroupBezier3To, (vora::VORAPoint * pts, uint32_t num, uint64_t job), (pts, num, job))
    VORA_WRAP(GroupBezier3To16, GroupBezier3To16, (vora::VORAPoint16 * pts, uint32_t num, uint64_t job),
              (pts, num, job))
    VORA_WRAP(ArcTo, ArcTo, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(ClosePath, ClosePath, (uint64_t job), (job))
    VORA_WRAP(RectPath, RectPath, (int32_t x, int32_t y, int32_t width, int32_t height, uint64_t job),
              (x, y, width, height, job))
    VORA_WRAP(RoundRectPath, RoundRectPath,
              (int32_t x, int32_t y, int32_t width, int32_t height, int32_t rx, int32_t ry, uint64_t job),
              (x, y, width, height, rx, ry, job))
    VORA_WRAP(EllipsePath, EllipsePath, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(FanPath, FanPath, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(BowPath, BowPath, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(ScanLines, ScanLines, (vora::IMMDXPoint * x, int32_t y, uint32_t num, uint64_t job), (x, y, num, job))
    VORA_WRAP(ScanLines16, ScanLines16, (vora::IMMDXPoint16 * x, int16_t y, uint32_t num, uint64_t job),
              (x, y, num, job))
    VORA_WRAP(SealedPath, SealedPath, (uint64_t job), (job))
    VORA_WRAP(SetLineWidth, SetLineWidth, (int32_t width, uint64_t job), (width, job))
    VORA_WRAP(SetLineDash, SetLineDash, (int32_t * segments, uint32_t num, uint32_t offset, uint64_t job),
              (segments, num, offset, job))
    VORA_WRAP(SetLineCap, SetLineCap, (uint16_t cap, uint64_t job), (cap, job))
    VORA_WRAP(SetLineJoin, SetLineJoin, (uint16_t join, uint64_t job), (join, job))
    VORA_WRAP(SetMiterLimit, SetMiterLimit, (int32_t limit, uint64_t job), (limit, job))
    VORA_WRAP(SetColor, SetColorGray, (uint8_t gray, uint16_t position, uint64_t job), (gray, position, job))
    VORA_WRAP(SetColor, SetColor, (vora::VORAColor * color, uint16_t position, uint64_t job), (color, position, job))
    VORA_WRAP(SetScreen, SetScreenDSM, (vora::DSMImage * pattern, uint8_t background, uint64_t job),
              (pattern, background, job))
    VORA_WRAP(SetScreen, SetScreen, (vora::VORAImage * pattern, uint8_t background, uint64_t job),
              (pattern, background, job))
    VORA_WRAP(SetBackground, SetBackground, (uint8_t background, uint64_t job), (background, job))
    VORA_WRAP(SetLogicalFunc, SetLogicalFunc, (uint16_t type, uint64_t job), (type, job))
    VORA_WRAP(SetLogicalFunc2, SetLogicalFunc2, (uint16_t type, uint64_t job), (type, job))
    VORA_WRAP(PushGState, PushGState, (uint64_t job), (job))
    VORA_WRAP(PopGState, PopGState, (uint64_t job), (job))
    VORA_WRAP(ColorAttribute, ColorAttribute, (int16_t photo, int16_t graph, int16_t font, uint64_t job),
              (photo, graph, font, job))
    VORA_WRAP(SetColorCorrection, SetColorCorrection, (vora::VORAPoint * pts, uint64_t job), (pts, job))
    VORA_WRAP(SetMatrix, SetMatrix, (vora::VORAMatrix * matrix, uint64_t job), (matrix, job))
    VORA_WRAP(SetTranslation, SetTranslation, (int32_t dtx, int32_t dty, uint64_t job), (dtx, dty, job))
    VORA_WRAP(SetScale, SetScale, (float scale, uint64_t job), (scale, job))
    // The unified clip slot on unified libraries; else the older one, without combine.
    virtual uint16_t VORA_Clip(uint16_t rule, uint16_t combine, uint64_t job);
    // Back to the macro: these have one slot each and the same arguments for any library, whereas
    // VORA_Clip has to choose between two slots with different argument lists.
    VORA_WRAP(ClearClip, ClearClip, (uint64_t job), (job))
    VORA_WRAP(PushClip, PushClip, (uint64_t job), (job))
    VORA_WRAP(PopClip, PopClip, (uint64_t job), (job))
    VORA_WRAP(VoidPushClip, VoidPushClip, (uint64_t job), (job))
    VORA_WRAP(Stroke, Stroke, (uint64_t job), (job))
    VORA_WRAP(Fill, Fill, (uint16_t rule, uint64_t job), (rule, job))
    VORA_WRAP(DotPaint, DotPaint, (int32_t x, int32_t y, uint64_t job), (x, y, job))
    VORA_WRAP(PutImage, PutImageDSM,
              (vora::DSMImage * image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job),
              (image, x, y, dw, dh, job))
    VORA_WRAP(PutImage, PutImage, (vora::VORAImage * image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job),
              (image, x, y, dw, dh, job))
    VORA_WRAP(PutImageMask, PutImageMaskDSM,
              (vora::DSMImage * image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job),
              (image, x, y, storageMode, job))
    VORA_WRAP(PutImageMask, PutImageMask,
              (vora::VORAImage * image, int32_t x, int32_t y, uint16_t storageMode, uint64_t job),
              (image, x, y, storageMode, job))
    VORA_WRAP(SetImageTable, SetImageTableGray, (int16_t num, uint8_t* table, uint32_t* tablekey, uint64_t job),
              (num, table, tablekey, job))
    VORA_WRAP(SetImageTable, SetImageTable, (int16_t num, vora::VORAColor* table, uint32_t* tablekey, uint64_t job),
              (num, table, tablekey, job))
    VORA_WRAP(PutImageWithMask, PutImageWithMask,
              (vora::VORAImage * srcImage, vora::VORAImage* maskImage, int32_t x, int32_t y, int32_t dw, int32_t dh,
               uint64_t job),
              (srcImage, maskImage, x, y, dw, dh, job))
    VORA_WRAP(GradientFill, GradientFill,
              (vora::VORAPoint * start, vora::VORAColor* cs, vora::VORAPoint* end, vora::VORAColor* ce, int32_t width,
               uint64_t job),
              (start, cs, end, ce, width, job))
    VORA_WRAP(FitImage, FitImage, (vora::VORAImage * image, int32_t x, int32_t y, int32_t dw, int32_t dh, uint64_t job),
              (image, x, y, dw, dh, job))
    VORA_WRAP(SetImageCacheInfo, SetImageCacheInfo, (uint16_t num, uint64_t job), (num, job))
    VORA_WRAP(SetImageCache, SetImageCache,
              (uint16_t type, int16_t w, int16_t h, uint16_t size, uint8_t* src, uint16_t no, uint64_t job),
              (type, w, h, size, src, no, job))
    VORA_WRAP(PutImageCache, PutImageCache, (int32_t x, int32_t y, uint16_t no, uint64_t job), (x, y, no, job))
    VORA_WRAP(ClearImageCache, ClearImageCache, (uint16_t no, uint64_t job), (no, job))
    VORA_WRAP(ClearImageCacheAll, ClearImageCacheAll, (uint64_t job), (job))
    virtual uint32_t VORA_AdditionalInfo(vora::VORAAddInfo* info, uint64_t job)
    {
        // Keeps the low 32 bits of full()'s 64-bit value. A result of 0x00012345 comes back whole
        // here, where a macro-made wrapper would return 0x2345. A missing entry reads as 0, not as
        // 0xFFFF.
        return static_cast<uint32_t>(full(slots_.AdditionalInfo, info, job));
    }
    // From here to VORA_SetDither a missing entry answers 0xFFFF and nothing reaches the library,
    // unlike the tint and band-layer calls that follow, which have their own fallbacks.
    VORA_WRAP(AlphaBlend, AlphaBlend, (uint8_t on, uint64_t job), (on, job))
    VORA_WRAP(SetConstAlphaBlend, SetConstAlphaBlend, (int32_t constAlphaBlend, uint64_t job), (constAlphaBlend, job))
    VORA_WRAP(SetAlphaBlendTable, SetAlphaBlendTable,
              (vora::VORAColorMask * cmTable, uint8_t alpha, uint16_t position, uint64_t job),
              (cmTable, alpha, position, job))
    VORA_WRAP(SetGammaCorrection, SetGammaCorrection, (uint8_t * table, uint64_t job), (table, job))
    VORA_WRAP(SetDither, SetDither, (int16_t width, int16_t height, uint8_t* matrix, uint64_t job),
              (width, height, matrix, job))
    // Unbound: 0 without a call.
    virtual uint16_t VORA_SetBandLayer(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint8_t bForeground,
                                       uint8_t threshold, uint64_t job);
    // Unbound: the pattern becomes the screen, x and y dropped.
    virtual uint16_t VORA_SetTintBlock(vora::VORAImage* pattern, int32_t x, int32_t y, uint8_t background,
                                       uint64_t job);
    // Unbound: 0 without a call.
    virtual uint16_t VORA_SetBandLayerEx(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint16_t usPosition,
                                         uint8_t threshold, uint64_t job, int32_t nWidth, int32_t nHeight);
    // Adds a line value to the three of VORA_ColorAttribute. There is no fallback to that older
    // call: without this entry the answer is 0xFFFF and no attribute is set. Further macro-made
    // wrappers must stand above the #undef lines.
    VORA_WRAP(ColorAttributeEx, ColorAttributeEx,
              (int16_t photo, int16_t graph, int16_t font, int16_t line, uint64_t job), (photo, graph, font, line, job))
#undef VORA_WRAP
#undef VORA_WRAP_UNPACK

private:
    // Unbound Init forms and AdditionalInfo answer 0 (no handle).
    template <class Fn, class... A>
    uint64_t full(Fn slot, A... args)
    {
        // Tested before the logging switch, so a null slot reaches neither the direct call nor a
        // trace function.
        if (slot == nullptr) {
            // 0 rather than 0xFFFF, because callers of the Init forms take a non-zero value for a
            // job handle.
            return 0;
        }
        // Read anew on each call, so a change of the byte takes effect from the next call on.
        if (callLogging_ != 0) {
            // The slot goes along as the first argument, since the trace function makes the
            // library call itself. Arguments are copied, but copied pointers still lead to the
            // caller's records.
            return fullLogged(slot, args...);
        }
        // Returned at 64 bits without a cast, which is why the forms that yield a handle use this
        // path instead of VORA_WRAP.
        return slot(args...);
    }
    // Serves both families of trace functions; the slot's type, deduced as Fn, tells them apart,
    // so full() needs no extra flag.
    template <class Fn, class... A>
    uint64_t fullLogged(Fn slot, A... args)
    {
        // Has to be decided at compile time: with a plain if, both branches would be compiled for
        // every slot type, and the Init trace functions would have to accept the AdditionalInfo
        // arguments too.
        if constexpr (std::is_same_v<Fn, vora::VORAAdditionalInfoProc>) {
            return VORALog_AdditionalInfo(slot, args...);
        } else {
            // Overload resolution on the slot and its arguments picks the matching Init trace
            // form, so a new Init form needs a fitting VORALog_Init as well.
            return VORALog_Init(slot, args...);
        }
    }

    // Starts at 0, meaning direct calls. It is private, so VORA and other derived classes see it
    // only through callLogging().
    uint8_t callLogging_ = 0;
};

// Adds no behaviour of its own. It has to stay a real class and not become an alias of
// CIMMDAccess, because other headers forward-declare it as class VORA.
class VORA : public CIMMDAccess {
public:
    using CIMMDAccess::CIMMDAccess;
    ~VORA() override = default;
};

}  // namespace filter::renderdev

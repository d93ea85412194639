// Rendering-library choice, version query, loading and the unified and custom bindings.

#include "filter/renderdev/cimmd_library.h"

#include <cstdio>

#include "common/framework_bundles.h"
#include "common/versions.h"
#include "filter/params/log_message.h"
#include "filter/renderdev/vora_results.h"
#include "platform/core/errors.h"

namespace filter::renderdev {

using filter::params::LogMessageWithCFString;

// Picks one of five rendering libraries from the job's colour and host-based settings, loads it
// and fills a table of typed function slots from its exported names. The constructor runs the
// whole sequence: clear the slots, derive the mode, ask the library's version, load, then bind.
// The mode chooses both the library name and the set of names to bind, while a major version above
// 1 chooses the unified binding over the custom one. Failures do not stop the sequence; they are
// left in status_. The loaded bundle belongs to the object, and this deleter unloads it.
void CIMMDLibrary::BundleCloser::operator()(FrameworkBundle* bundle) const
{
    UnloadFrameworkBundle(bundle);
}

// The steps depend on each other: the mode needs info_, the name needs the mode, and the binding
// needs unified_ and the bundle. Since each failure overwrites status_, a failed load ends as
// kVoraStatusBindFailed, because no name can be found without a bundle. Callers must check status_
// before using the slots.
CIMMDLibrary::CIMMDLibrary(uint8_t colour, uint8_t hostBased, uint8_t S4, const VoraInfoParam* info,
                           const VoraJobSettings& settings)
    : colour_(colour), hostBased_(hostBased), s4_(S4), settings_(settings)
{
    if (info != nullptr) {
        info_ = *info;
    }
    // Virtual calls from here reach this class's own versions, as intended:
    // the derived facade adds no binding of its own.
    initVORAFunction();
    printerMode_ = getPrinterMode();
    // A failed version query reads no major version; 0 then selects the
    // custom binding.
    int32_t major = 0;
    if (const std::string name = createVORALibraryName(); !name.empty()) {
        if (getVORALibraryVersion(name.c_str(), &major, nullptr) != 0) {
            std::fputs("ERROR:getVORALibraryVersion error\n", stderr);
            status_ = kVoraStatusVersionFailed;
            // Reset in case the query wrote a value before it failed, so that a half-read version
            // cannot select the unified binding.
            major = 0;
        }
    }
    // Major version 2 selects the unified binding; 1 and 0 stay with the custom one.
    if (major > 1) {
        unified_ = 1;
    }
    if (loadVORALibrary() != 0) {
        std::fputs("ERROR:loadVORALibrary error\n", stderr);
        status_ = kVoraStatusLoadFailed;
    }
    if (loadVORAFunction() != 0) {
        std::fputs("ERROR:loadVORAFunction error\n", stderr);
        status_ = kVoraStatusBindFailed;
    }
}

// The bundle is released through its deleter, so a procedure pointer fetched from this object
// should not be used after it is gone.
CIMMDLibrary::~CIMMDLibrary() = default;

// Packs two choices into 0 to 3: bit 1 for colour, bit 0 for host-based. With colour_ 0, s04Model
// 1 and hostBased_ 1 the result is 2 + 1 = 3. The two flags count only when exactly 1, while any
// nonzero s04Model counts as colour.
int32_t CIMMDLibrary::getPrinterMode()
{
    const bool colour = colour_ == 1 || info_.s04Model != 0;
    const bool hostBased = hostBased_ == 1;
    return (colour ? 2 : 0) + (hostBased ? 1 : 0);
}

// Reads printerMode_, so it is valid only once the constructor has set that. s4_ matters in mode 3
// alone. An empty name makes the constructor skip the version query and loadVORALibrary fail.
std::string CIMMDLibrary::createVORALibraryName()
{
    switch (printerMode_) {
    case 0:
        return "TessaPC2m.framework";
    case 1:
        return "TessaHB2.framework";
    case 2:
        return "TessaPC2.framework";
    case 3:
        return s4_ != 0 ? "TessaHB4.framework" : "TessaHB.framework";
    default:
        return {};
    }
}

// Untyped look-up by name for callers outside the slot table. The pointer starts as null, so a
// name that stores nothing yields null, as does a library that was not loaded.
void* CIMMDLibrary::getFunctionPointerForName(const char* name)
{
    if (!bundle_) {
        return nullptr;
    }
    void* entry = nullptr;
    bundle_->bundle.function(name, &entry);
    return entry;
}

int32_t CIMMDLibrary::getVORALibraryVersion(const char* name, int32_t* major, int32_t* minor)
{
    return getFrameworkVersion(name, major, minor);
}

// Turns a version code with bit 15 set into a mask of feature bits; a value without that bit is
// taken as a finished mask and returned unchanged, with no alpha bit added.
uint32_t CIMMDLibrary::getVORATypeFlag(OldVORAVersion type)
{
    if ((type & 0x8000) == 0) {
        return type;
    }
    uint32_t flags = 0;
    // Each listed code keeps all the bits of the one before it: 0x8006 gives 0x01F, 0x8007 gives
    // 0x03F. A new code should keep that nesting.
    switch (type) {
    case 0x8004:
        flags = 0x007;
        break;
    case 0x8005:
        flags = 0x00F;
        break;
    case 0x8006:
        flags = 0x01F;
        break;
    case 0x8007:
        flags = 0x03F;
        break;
    case 0x8008:
        flags = 0x0FF;
        break;
    case 0x8009:
        flags = 0x3FF;
        break;
    case 0x800A:
        flags = 0xBFF;
        break;
    default:
        flags = 0;
        break;
    }
    // Adds bit 0x200, which 0x8009 and 0x800A already hold. For 0x8006 the result grows from 0x01F
    // to 0x21F, and an unlisted code gives 0x200 instead of 0.
    if (info_.alphaBlend != 0) {
        flags |= 0x200;
    }
    return flags;
}

// Puts the whole table back to its default state, so a slot that the chosen binding does not look
// up keeps no earlier value. It must run before any binding.
void CIMMDLibrary::initVORAFunction()
{
    slots_ = VoraSlots{};
}

int32_t CIMMDLibrary::loadVORALibrary()
{
    // The name comes only from the table above; LoadFrameworkBundle looks it
    // up below the root's page-libraries folder and refuses any '/'.
    const std::string name = createVORALibraryName();
    if (name.empty()) {
        return kVoraNoLibraryName;
    }
    FrameworkBundle* bundle = nullptr;
    const int32_t result = LoadFrameworkBundle(name.c_str(), &bundle);
    if (result != 0) {
        LogMessageWithCFString("ERROR", "LoadFrameworkBundle(%.255s) err : %d", name.c_str(), result);
        return result;
    }
    // Ownership passes to bundle_ only after a successful load; the error returns above leave
    // bundle_ as it was.
    bundle_.reset(bundle);
    return 0;
}

// Both bindings fill the same slot table but not the same members, so code calling through the
// slots must know which binding ran.
int32_t CIMMDLibrary::loadVORAFunction()
{
    return unified_ == 1 ? loadVORAFunctionForUnified() : loadVORAFunctionForCustom();
}

// Finds one exported name and stores it in a slot of the caller's function type. Nothing checks
// that type against the library's function, so name and slot must be paired with care.
template <class Fn>
bool CIMMDLibrary::lookUp(const char* name, Fn*& slot)
{
    // Cleared first, so that a failed look-up leaves null and the return value can be read from
    // the slot itself.
    slot = nullptr;
    if (bundle_) {
        bundle_->bundle.function(name, &slot);
    }
    return slot != nullptr;
}

// Binds a library of major version 2 or more, with the required names first and the optional ones
// last. On failure the slots before the missing name stay filled, so the result decides whether
// the table may be used.
int32_t CIMMDLibrary::loadVORAFunctionForUnified()
{
    using platform::core::kCfragNoSymbolErr;
    const int32_t mode = printerMode_;
    bool ok = true;
    // Required look-ups stop at the first missing name.
    auto need = [&](const char* name, auto& slot) {
        // After one failure the later calls do nothing, so the log names the first missing entry
        // and no others.
        if (!ok) {
            return;
        }
        if (!lookUp(name, slot)) {
            LogMessageWithCFString("ERROR", "CFBundleGetFunctionPointerForName(%s) error", name);
            ok = false;
        }
    };
    // Optional names: the result is dropped and a missing one leaves its slot null, which users of
    // the slot must test.
    auto may = [&](const char* name, auto& slot) { lookUp(name, slot); };
    VoraSlots& s = slots_;
    need("VORAInit", s.Init);
    need("VORAEnd", s.End);
    need("VORANewPage", s.NewPage);
    need("VORAClosePage", s.ClosePage);
    need("VORADisposePage", s.DisposePage);
    need("VORANextBand", s.NextBand);
    need("VORASelectSpace", s.SelectSpace);
    // The mode tests in this list narrow what is required. A library lacking VORAGetPageInfo still
    // binds in mode 2 but fails in modes 0, 1 and 3.
    if (mode != 2) {
        need("VORAGetPageInfo", s.GetPageInfo);
    }
    need("VORAGetPageResource", s.GetPageResource);
    // Mode 3 is colour and host-based together; in other modes these two slots keep their cleared
    // state.
    if (mode == 3) {
        need("VORASetReverseSide", s.SetReverseSide);
        need("VORASetQuantization", s.SetQuantization);
    }
    need("VORANewPath", s.NewPath);
    need("VORAMoveTo", s.MoveTo);
    need("VORAMoveTo16", s.MoveTo16);
    need("VORALinesTo", s.LinesTo);
    need("VORALinesTo16", s.LinesTo16);
    need("VORABezier3To", s.Bezier3To);
    need("VORABezier3To16", s.Bezier3To16);
    need("VORAGroupBezier3To", s.GroupBezier3To);
    need("VORAGroupBezier3To16", s.GroupBezier3To16);
    need("VORAArcTo", s.ArcTo);
    need("VORAClosePath", s.ClosePath);
    need("VORARectPath", s.RectPath);
    need("VORARoundRectPath", s.RoundRectPath);
    need("VORAEllipsePath", s.EllipsePath);
    need("VORAFanPath", s.FanPath);
    need("VORABowPath", s.BowPath);
    need("VORAScanLines", s.ScanLines);
    need("VORAScanLines16", s.ScanLines16);
    need("VORASealedPath", s.SealedPath);
    need("VORASetLineWidth", s.SetLineWidth);
    need("VORASetLineDash", s.SetLineDash);
    need("VORASetLineCap", s.SetLineCap);
    need("VORASetLineJoin", s.SetLineJoin);
    need("VORASetMiterLimit", s.SetMiterLimit);
    need("VORASetColor", s.SetColor);
    need("VORASetScreen", s.SetScreen);
    need("VORASetBackground", s.SetBackground);
    need("VORASetLogicalFunc", s.SetLogicalFunc);
    need("VORASetLogicalFunc2", s.SetLogicalFunc2);
    need("VORAPushGState", s.PushGState);
    need("VORAPopGState", s.PopGState);
    need("VORAColorAttribute", s.ColorAttribute);
    // Modes 0 and 1 are the ones without colour.
    if (mode == 0 || mode == 1) {
        need("VORASetColorCorrection", s.SetColorCorrection);
    }
    need("VORASetMatrix", s.SetMatrix);
    need("VORASetTranslation", s.SetTranslation);
    need("VORASetScale", s.SetScale);
    need("VORAClip", s.Clip);
    need("VORAClearClip", s.ClearClip);
    need("VORAPushClip", s.PushClip);
    need("VORAPopClip", s.PopClip);
    need("VORAVoidPushClip", s.VoidPushClip);
    need("VORAStroke", s.Stroke);
    need("VORAFill", s.Fill);
    need("VORADotPaint", s.DotPaint);
    need("VORAPutImage", s.PutImage);
    need("VORAPutImageMask", s.PutImageMask);
    need("VORASetImageTable", s.SetImageTable);
    if (mode == 0) {
        need("VORAPutImageWithMask", s.PutImageWithMask);
    }
    need("VORAGradientFill", s.GradientFill);
    need("VORASetImageCacheInfo", s.SetImageCacheInfo);
    need("VORASetImageCache", s.SetImageCache);
    need("VORAPutImageCache", s.PutImageCache);
    need("VORAClearImageCache", s.ClearImageCache);
    need("VORAClearImageCacheAll", s.ClearImageCacheAll);
    if (mode == 0) {
        need("VORAAdditionalInfo", s.AdditionalInfo);
    }
    // Here the alpha entries follow the colour setting and model, whereas the custom binding
    // follows settings_.supportsAlphaBlend.
    if (colour_ == 1 || info_.s04Model == 1) {
        need("VORAAlphaBlend", s.AlphaBlend);
        need("VORASetConstAlphaBlend", s.SetConstAlphaBlend);
        need("VORASetAlphaBlendTable", s.SetAlphaBlendTable);
    }
    // Checked before the optional names, which are therefore not looked up once a required one is
    // missing.
    if (!ok) {
        return kCfragNoSymbolErr;
    }
    if (mode == 3) {
        may("VORASetBandLayer", s.SetBandLayer);
    }
    if (mode == 0) {
        may("VORASetTintBlock", s.SetTintBlock);
    }
    if (mode == 3) {
        may("VORASetBandLayerEx", s.SetBandLayerEx);
        may("VORAColorAttributeEx", s.ColorAttributeEx);
    }
    return 0;
}

int32_t CIMMDLibrary::loadVORAFunctionForCustom()
{
    const int32_t result = bindCustomHead();
    // Mode 1 is finished here: its library exports DSM names, all bound by the head, so the VORA
    // names of the common part would not apply.
    if (result != 0 || printerMode_ == 1) {
        return result;
    }
    return bindCustomCommon();
}

// Binds what differs between modes. One exported name can go to different slots, because the
// function's signature depends on the library: VORAInit fills InitMono in mode 0 and InitColor in
// modes 2 and 3.
int32_t CIMMDLibrary::bindCustomHead()
{
    using platform::core::kCfragNoSymbolErr;
    bool ok = true;
    // The && stops further look-ups after the first failure. Unlike the unified binding, this one
    // logs no name, so the constructor's message is the only trace.
    auto need = [&](const char* name, auto& slot) { ok = ok && lookUp(name, slot); };
    VoraSlots& s = slots_;
    switch (printerMode_) {
    case 0:
        need("VORAInit", s.InitMono);
        need("VORAAdditionalInfo", s.AdditionalInfo);
        need("VORANewPage", s.NewPageMono);
        need("VORAClosePage", s.ClosePage);
        need("VORASetColor", s.SetColorGray);
        need("VORASetImageTable", s.SetImageTableGray);
        need("VORASetColorCorrection", s.SetColorCorrection);
        need("VORAGetPageInfo", s.GetPageInfo);
        // Optional: its absence leaves ok as it is. The test merely avoids a look-up once the
        // binding has failed.
        if (ok) {
            lookUp("VORASetTintBlock", s.SetTintBlock);
        }
        break;
    // A complete list, since bindCustomCommon is skipped for this mode. An entry that all modes
    // need must be added both here and there.
    case 1:
        need("DSMInit", s.InitHB);
        need("DSMNewPage", s.NewPageMono);
        need("DSMClosePage", s.ClosePage);
        need("DSMSetColor", s.SetColorGray);
        need("DSMSetImageTable", s.SetImageTableGray);
        need("DSMSetColorCorrection", s.SetColorCorrection);
        need("DSMGetPageInfo", s.GetPageInfoDSM);
        need("DSMEnd", s.End);
        need("DSMDisposePage", s.DisposePage);
        need("DSMNewPath", s.NewPath);
        need("DSMMoveTo", s.MoveTo);
        need("DSMLinesTo", s.LinesTo);
        need("DSMArcTo", s.ArcTo);
        need("DSMBezier3To", s.Bezier3To);
        need("DSMClosePath", s.ClosePath);
        need("DSMRectPath", s.RectPath);
        need("DSMRoundRectPath", s.RoundRectPath);
        need("DSMEllipsePath", s.EllipsePath);
        need("DSMFanPath", s.FanPath);
        need("DSMBowPath", s.BowPath);
        need("DSMScanLines", s.ScanLines);
        need("DSMStroke", s.Stroke);
        need("DSMFill", s.Fill);
        need("DSMDotPaint", s.DotPaint);
        need("DSMSetLogicalFunc", s.SetLogicalFunc);
        need("DSMSetLogicalFunc2", s.SetLogicalFunc2);
        need("DSMSetLineWidth", s.SetLineWidth);
        need("DSMSetLineDash", s.SetLineDash);
        need("DSMSetLineCap", s.SetLineCap);
        need("DSMSetLineJoin", s.SetLineJoin);
        need("DSMSetMiterLimit", s.SetMiterLimit);
        need("DSMSetScreen", s.SetScreenDSM);
        need("DSMSetBackground", s.SetBackground);
        need("DSMSetMatrix", s.SetMatrix);
        need("DSMClip", s.ClipRule);
        need("DSMClearClip", s.ClearClip);
        need("DSMPushGState", s.PushGState);
        need("DSMPopGState", s.PopGState);
        need("DSMSealedPath", s.SealedPath);
        need("DSMPutImage", s.PutImageDSM);
        need("DSMPutImageMask", s.PutImageMaskDSM);
        need("DSMPutImageWithMask", s.PutImageWithMask);
        need("DSMSetImageCacheInfo", s.SetImageCacheInfo);
        need("DSMSetImageCache", s.SetImageCache);
        need("DSMPutImageCache", s.PutImageCache);
        need("DSMClearImageCache", s.ClearImageCache);
        need("DSMMoveTo16", s.MoveTo16);
        need("DSMLinesTo16", s.LinesTo16);
        need("DSMScanLines16", s.ScanLines16);
        need("DSMBezier3To16", s.Bezier3To16);
        need("DSMSetTranslation", s.SetTranslation);
        need("DSMSetGammaCorrection", s.SetGammaCorrection);
        need("DSMSetDither", s.SetDither);
        break;
    // Both colour modes share this list; mode 2 adds VORAFitImage, and mode 3 adds the reverse
    // side, page information, page resource and quantization entries.
    case 2:
    case 3:
        need("VORAInit", s.InitColor);
        need("VORANewPage", s.NewPage);
        need("VORAClosePage", s.ClosePageOutput);
        need("VORASetColor", s.SetColor);
        need("VORASetImageTable", s.SetImageTable);
        need("VORANextBand", s.NextBandOutput);
        need("VORASetScale", s.SetScale);
        if (printerMode_ == 2) {
            need("VORAFitImage", s.FitImage);
        }
        need("VORASelectSpace", s.SelectSpace);
        need("VORAGradientFill", s.GradientFill);
        need("VORAColorAttribute", s.ColorAttribute);
        if (printerMode_ == 3) {
            need("VORASetReverseSide", s.SetReverseSide);
            need("VORAGetPageInfo", s.GetPageInfoColor);
            need("VORAGetPageResource", s.GetPageResource);
            need("VORASetQuantization", s.SetQuantization);
        }
        if (settings_.supportsAlphaBlend) {
            need("VORAAlphaBlend", s.AlphaBlend);
            need("VORASetConstAlphaBlend", s.SetConstAlphaBlend);
            need("VORASetAlphaBlendTable", s.SetAlphaBlendTable);
        }
        break;
    // getPrinterMode yields 0 to 3, so this is reached only if printerMode_ was set some other
    // way; the binding then fails.
    default:
        ok = false;
        break;
    }
    return ok ? 0 : kCfragNoSymbolErr;
}

// The names shared by modes 0, 2 and 3, looked up only after the head has succeeded.
int32_t CIMMDLibrary::bindCustomCommon()
{
    bool ok = true;
    auto need = [&](const char* name, auto& slot) { ok = ok && lookUp(name, slot); };
    VoraSlots& s = slots_;
    need("VORAEnd", s.End);
    need("VORADisposePage", s.DisposePage);
    need("VORANewPath", s.NewPath);
    need("VORAMoveTo", s.MoveTo);
    need("VORALinesTo", s.LinesTo);
    need("VORAArcTo", s.ArcTo);
    need("VORABezier3To", s.Bezier3To);
    need("VORAClosePath", s.ClosePath);
    need("VORARectPath", s.RectPath);
    need("VORARoundRectPath", s.RoundRectPath);
    need("VORAEllipsePath", s.EllipsePath);
    need("VORAFanPath", s.FanPath);
    need("VORABowPath", s.BowPath);
    need("VORAScanLines", s.ScanLines);
    need("VORAStroke", s.Stroke);
    need("VORAFill", s.Fill);
    need("VORADotPaint", s.DotPaint);
    need("VORASetLogicalFunc", s.SetLogicalFunc);
    need("VORASetLogicalFunc2", s.SetLogicalFunc2);
    need("VORASetLineWidth", s.SetLineWidth);
    need("VORASetLineDash", s.SetLineDash);
    need("VORASetLineCap", s.SetLineCap);
    need("VORASetLineJoin", s.SetLineJoin);
    need("VORASetMiterLimit", s.SetMiterLimit);
    need("VORASetScreen", s.SetScreen);
    need("VORASetBackground", s.SetBackground);
    need("VORASetMatrix", s.SetMatrix);
    // The custom binding fills ClipRule and the unified one fills Clip from this same name, so a
    // caller must use the slot that matches the binding.
    need("VORAClip", s.ClipRule);
    need("VORAClearClip", s.ClearClip);
    need("VORAPushGState", s.PushGState);
    need("VORAPopGState", s.PopGState);
    need("VORASealedPath", s.SealedPath);
    need("VORAPutImage", s.PutImage);
    need("VORAPutImageMask", s.PutImageMask);
    need("VORASetImageCacheInfo", s.SetImageCacheInfo);
    need("VORASetImageCache", s.SetImageCache);
    need("VORAPutImageCache", s.PutImageCache);
    need("VORAClearImageCache", s.ClearImageCache);
    need("VORAMoveTo16", s.MoveTo16);
    need("VORALinesTo16", s.LinesTo16);
    need("VORAScanLines16", s.ScanLines16);
    need("VORABezier3To16", s.Bezier3To16);
    need("VORASetTranslation", s.SetTranslation);
    need("VORAPushClip", s.PushClip);
    need("VORAPopClip", s.PopClip);
    need("VORAVoidPushClip", s.VoidPushClip);
    need("VORAGroupBezier3To", s.GroupBezier3To);
    need("VORAGroupBezier3To16", s.GroupBezier3To16);
    return ok ? 0 : platform::core::kCfragNoSymbolErr;
}

// Filled only by the unified binding in mode 3, and null even there when the library lacks the
// entry, so callers must test the result before calling.
vora::VORASetBandLayerExProc CIMMDLibrary::getVORASetBandLayerExProc()
{
    return slots_.SetBandLayerEx;
}

}  // namespace filter::renderdev

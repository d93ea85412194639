/*
 * Keeps the entry points of the rendering library in one macro list and generates code from it, so
 * a slot is added or removed in a single place. Each row of VORA_SLOTS pairs a slot name with the
 * function-pointer type it is called through. Expanding the list with VORA_SLOT_FIELD gives the
 * members of VoraSlots, and expanding it with VORA_SLOT_COUNT gives kVoraSlotCount, which a
 * compile-time check ties to the expected total. A new VoraSlots holds null in every member until
 * something assigns it, so a slot has to be tested before it is called through.
 */
#pragma once
// The binding's table of entry-point slots, one per facade operation form, in the facade's order.

#include "render/vora_entries.h"

namespace filter::renderdev {

// X(slot, pointer type). Ninety slots: the clip has one per interface generation.
// clang-format off
#define VORA_SLOTS(X) \
    X(InitMono, vora::InitMonoProc) X(InitColor, vora::InitColorProc) X(InitHB, vora::DSMInitProc) \
    X(Init, vora::VORAInitProc) X(End, vora::VORAEndProc) X(NewPageMono, vora::NewPageMonoProc) \
    X(NewPage, vora::VORANewPageProc) X(ClosePage, vora::VORAClosePageProc) \
    X(ClosePageOutput, vora::ClosePageOutputProc) X(NextBandOutput, vora::NextBandOutputProc) \
    X(DisposePage, vora::VORADisposePageProc) X(NextBand, vora::VORANextBandProc) \
    X(SelectSpace, vora::VORASelectSpaceProc) X(GetPageInfoColor, vora::GetPageInfoColorProc) \
    X(GetPageInfoDSM, vora::DSMGetPageInfoProc) X(GetPageInfo, vora::VORAGetPageInfoProc) \
    X(GetPageResource, vora::VORAGetPageResourceProc) X(SetReverseSide, vora::VORASetReverseSideProc) \
    X(SetQuantization, vora::VORASetQuantizationProc) X(NewPath, vora::VORANewPathProc) \
    X(MoveTo, vora::VORAMoveToProc) X(MoveTo16, vora::VORAMoveTo16Proc) X(LinesTo, vora::VORALinesToProc) \
    X(LinesTo16, vora::VORALinesTo16Proc) X(Bezier3To, vora::VORABezier3ToProc) \
    X(Bezier3To16, vora::VORABezier3To16Proc) X(GroupBezier3To, vora::VORAGroupBezier3ToProc) \
    X(GroupBezier3To16, vora::VORAGroupBezier3To16Proc) X(ArcTo, vora::VORAArcToProc) \
    X(ClosePath, vora::VORAClosePathProc) X(RectPath, vora::VORARectPathProc) \
    X(RoundRectPath, vora::VORARoundRectPathProc) X(EllipsePath, vora::VORAEllipsePathProc) \
    X(FanPath, vora::VORAFanPathProc) X(BowPath, vora::VORABowPathProc) X(ScanLines, vora::VORAScanLinesProc) \
    X(ScanLines16, vora::VORAScanLines16Proc) X(SealedPath, vora::VORASealedPathProc) \
    X(SetLineWidth, vora::VORASetLineWidthProc) X(SetLineDash, vora::VORASetLineDashProc) \
    X(SetLineCap, vora::VORASetLineCapProc) X(SetLineJoin, vora::VORASetLineJoinProc) \
    X(SetMiterLimit, vora::VORASetMiterLimitProc) X(SetColorGray, vora::SetColorGrayProc) \
    X(SetColor, vora::VORASetColorProc) X(SetScreenDSM, vora::DSMSetScreenProc) \
    X(SetScreen, vora::VORASetScreenProc) X(SetBackground, vora::VORASetBackgroundProc) \
    X(SetLogicalFunc, vora::VORASetLogicalFuncProc) X(SetLogicalFunc2, vora::VORASetLogicalFunc2Proc) \
    X(PushGState, vora::VORAPushGStateProc) X(PopGState, vora::VORAPopGStateProc) \
    X(ColorAttribute, vora::VORAColorAttributeProc) X(SetColorCorrection, vora::VORASetColorCorrectionProc) \
    X(SetMatrix, vora::VORASetMatrixProc) X(SetTranslation, vora::VORASetTranslationProc) \
    X(SetScale, vora::VORASetScaleProc) X(Clip, vora::VORAClipProc) X(ClipRule, vora::ClipRuleProc) \
    X(ClearClip, vora::VORAClearClipProc) X(PushClip, vora::VORAPushClipProc) X(PopClip, vora::VORAPopClipProc) \
    X(VoidPushClip, vora::VORAVoidPushClipProc) X(Stroke, vora::VORAStrokeProc) X(Fill, vora::VORAFillProc) \
    X(DotPaint, vora::VORADotPaintProc) X(PutImageDSM, vora::DSMPutImageProc) X(PutImage, vora::VORAPutImageProc) \
    X(PutImageMaskDSM, vora::DSMPutImageMaskProc) X(PutImageMask, vora::VORAPutImageMaskProc) \
    X(SetImageTableGray, vora::SetImageTableGrayProc) X(SetImageTable, vora::VORASetImageTableProc) \
    X(PutImageWithMask, vora::VORAPutImageWithMaskProc) X(GradientFill, vora::VORAGradientFillProc) \
    X(FitImage, vora::VORAFitImageProc) X(SetImageCacheInfo, vora::VORASetImageCacheInfoProc) \
    X(SetImageCache, vora::VORASetImageCacheProc) X(PutImageCache, vora::VORAPutImageCacheProc) \
    X(ClearImageCache, vora::VORAClearImageCacheProc) X(ClearImageCacheAll, vora::VORAClearImageCacheAllProc) \
    X(AdditionalInfo, vora::VORAAdditionalInfoProc) X(AlphaBlend, vora::VORAAlphaBlendProc) \
    X(SetConstAlphaBlend, vora::VORASetConstAlphaBlendProc) X(SetAlphaBlendTable, vora::VORASetAlphaBlendTableProc) \
    X(SetGammaCorrection, vora::VORASetGammaCorrectionProc) X(SetDither, vora::VORASetDitherProc) \
    X(SetBandLayer, vora::VORASetBandLayerProc) X(SetTintBlock, vora::VORASetTintBlockProc) \
    X(SetBandLayerEx, vora::VORASetBandLayerExProc) X(ColorAttributeEx, vora::VORAColorAttributeExProc)
// clang-format on

struct VoraSlots {
// Turns one row into one member with a null default: X(End, vora::VORAEndProc) becomes
// vora::VORAEndProc End = nullptr. Calling through a null slot is undefined behaviour, which is
// why an unbound slot has an answer of its own, kVoraUnboundResult.
#define VORA_SLOT_FIELD(slot, type) type slot = nullptr;
    // Members are laid out in row order, so moving a row shifts the offsets of the slots after it;
    // code that shares this struct has to be rebuilt together.
    VORA_SLOTS(VORA_SLOT_FIELD)
#undef VORA_SLOT_FIELD
};

// Variadic because a row passes both a name and a type, and counting needs neither.
#define VORA_SLOT_COUNT(...) +1
// The rows expand to 0 +1 +1 and so on, one +1 for each, so a list of three rows would give 3.
inline constexpr int kVoraSlotCount = 0 VORA_SLOTS(VORA_SLOT_COUNT);
#undef VORA_SLOT_COUNT
// Stops the build when a row is added or lost without this number being changed with it.
static_assert(kVoraSlotCount == 90);

}  // namespace filter::renderdev

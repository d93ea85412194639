// The facade's constructor, trace switches and the wrappers with rules of their own.

#include "filter/renderdev/vora.h"

namespace filter::renderdev {

CIMMDAccess::CIMMDAccess(uint8_t colour, uint8_t hostBased, uint8_t S4, const VoraInfoParam* info,
                         const VoraJobSettings& settings)
    : CIMMDLibrary(colour, hostBased, S4, info, settings)
{
    // Either switch alone turns on callLogging_, which sends every wrapper here through its
    // logging form.
    const uint8_t access = getAccessLogMode();
    const uint8_t ret = getReturnLogMode();
    if (access == 1 || ret == 1) {
        setAccessLogMode(access);
        setReturnLogMode(ret);
        callLogging_ = 1;
    }
}

uint8_t CIMMDAccess::getAccessLogMode()
{
    // Bit 4 of the information flags is the access switch and bit 5, read below, the return
    // switch: 0x20 gives 0 here and 1 there.
    return (jobSettings().informationFlags >> 4) & 1;
}

uint8_t CIMMDAccess::getReturnLogMode()
{
    return (jobSettings().informationFlags >> 5) & 1;
}

// A unified library takes the rule and the combine mode together; the other form has no place for
// combine, which is then ignored. An unbound entry gives kVoraUnboundResult.
uint16_t CIMMDAccess::VORA_Clip(uint16_t rule, uint16_t combine, uint64_t job)
{
    if (unified_ != 0) {
        if (slots_.Clip == nullptr) {
            return kVoraUnboundResult;
        }
        return callLogging_ != 0 ? VORALog_Clip(slots_.Clip, rule, combine, job) : slots_.Clip(rule, combine, job);
    }
    if (slots_.ClipRule == nullptr) {
        return kVoraUnboundResult;
    }
    return callLogging_ != 0 ? VORALog_Clip(slots_.ClipRule, rule, job) : slots_.ClipRule(rule, job);
}

uint16_t CIMMDAccess::VORA_SetBandLayer(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint8_t bForeground,
                                        uint8_t threshold, uint64_t job)
{
    // A library without this entry yields 0 here, not the kVoraUnboundResult that VORA_Clip()
    // gives, so callers cannot tell the two cases apart by that code.
    if (slots_.SetBandLayer == nullptr) {
        return 0;
    }
    return callLogging_ != 0
               ? VORALog_SetBandLayer(slots_.SetBandLayer, tintimage, rgbTable, bForeground, threshold, job)
               : slots_.SetBandLayer(tintimage, rgbTable, bForeground, threshold, job);
}

uint16_t CIMMDAccess::VORA_SetTintBlock(vora::VORAImage* pattern, int32_t x, int32_t y, uint8_t background,
                                        uint64_t job)
{
    // Without a tint block entry the pattern is set as an ordinary screen, and the x and y offsets
    // are lost.
    if (slots_.SetTintBlock == nullptr) {
        return VORA_SetScreen(pattern, background, job);
    }
    return callLogging_ != 0 ? VORALog_SetTintBlock(slots_.SetTintBlock, pattern, x, y, background, job)
                             : slots_.SetTintBlock(pattern, x, y, background, job);
}

uint16_t CIMMDAccess::VORA_SetBandLayerEx(vora::VORAImage* tintimage, vora::VORAColor* rgbTable, uint16_t usPosition,
                                          uint8_t threshold, uint64_t job, int32_t nWidth, int32_t nHeight)
{
    // An unbound entry gives 0, as in VORA_SetBandLayer(); there is no fallback to that simpler
    // call.
    if (slots_.SetBandLayerEx == nullptr) {
        return 0;
    }
    return callLogging_ != 0 ? VORALog_SetBandLayerEx(slots_.SetBandLayerEx, tintimage, rgbTable, usPosition, threshold,
                                                      job, nWidth, nHeight)
                             : slots_.SetBandLayerEx(tintimage, rgbTable, usPosition, threshold, job, nWidth, nHeight);
}

}  // namespace filter::renderdev

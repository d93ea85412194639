// The state entry points: push and pop, page space, colour attributes,
// reverse side, page information, quantization and alpha blending.

#include <algorithm>

#include "render/core/band.h"
#include "render/core/gstate.h"
#include "render/core/memory.h"

namespace render {

namespace {

pageres* pageOf(gglobal* job)
{
    return job != nullptr ? job->page : nullptr;
}

void clearPseudo(CColorHBPcodeGlobal* global)
{
    for (int32_t i = 0; i < global->GetBandCount(); ++i) {
        global->GetBandTbl(static_cast<uint16_t>(i))->SetPSEUDO(0);
    }
}

}  // namespace

Result VORAPushGStateJob(gglobal* job)
{
    pageres* page = pageOf(job);
    if (page == nullptr || page->state == nullptr) {
        return kBadArg;
    }
    gstate* copy = CopyGState(page->state);
    if (copy == nullptr) {
        return kMemFull;
    }
    copy->next = page->state;
    page->state = copy;
    return kOK;
}

Result VORAPopGStateJob(gglobal* job)
{
    pageres* page = pageOf(job);
    if (page == nullptr || page->state == nullptr) {
        return kBadArg;
    }
    gstate* popped = page->state;
    if (popped->next == nullptr) {
        return kStackEmpty;
    }
    gstate* restored = popped->next;
    const GClip* top = page->clip != nullptr ? CClip_back(page->clip) : nullptr;
    if (top != nullptr) {
        restored->clip = *top;
    } else {
        // No stack entry to take the clip from: the popped state's region
        // stays in force rather than one that may already be gone.
        restored->clip = popped->clip;
    }
    page->state = restored;
    DisposeGState(popped, restored->clip.region);
    // A screen the cache does not know is no pattern, not pattern 0xFFFF.
    const uint16_t number =
        job->patternCache ? job->patternCache->SearchCacheNumber(&restored->screen) : kPatternNotFound;
    page->dev->patternNo = number == kPatternNotFound ? 0 : number;
    return kOK;
}

Result VORASelectSpaceJob(gglobal* job, uint16_t space)
{
    if ((space != kPageSpaceColour && space != kPageSpaceGray) || (job->jobFlags & kFlagSpaceAndVset) == 0) {
        return kOK;
    }
    pageres* page = pageOf(job);
    if (page == nullptr) {
        return kBadArg;
    }
    device* dev = page->dev;
    // The new cache exists before the old one goes: states still point into the old one.
    Owned<CPatternControl> cache = space == kPageSpaceGray ? Owned<CPatternControl>(newObject<CGrayPatternControl>())
                                                           : Owned<CPatternControl>(newObject<CColorPatternControl>());
    if (!cache) {
        return kMemFull;
    }
    if (job->pcodeGlobal->InitSpreadBand(dev->pageWidth - 1, dev->bandHeight, space, dev->pageMode) != kOK) {
        return kMemFull;
    }
    dev->pageSpace = space;
    if (space == kPageSpaceGray) {
        clearPseudo(job->pcodeGlobal);
    }
    job->patternCache = std::move(cache);
    for (gstate* s = page->state; s != nullptr; s = s->next) {
        s->screen = vora::VORAImage{};
    }
    dev->patternNo = 0;
    return kOK;
}

void VORAPcodeColorAttribute(CColorHBPcodeGlobal* global, uint32_t jobFlags, const uint8_t* bytes, int32_t count)
{
    count = std::min(count, 5);
    if ((jobFlags & kFlagFiveAttributes) == 0) {
        count = 3;
    }
    uint8_t table[5] = {0, 0, 0, 0, 0};
    if (count >= 3 && count <= 5) {
        std::copy(bytes, bytes + count, table);
    }
    CGBand* band = global->GetBand();
    if (band != nullptr && band->GetEnv() != nullptr && band->GetPageSpace() == kPageSpaceColour) {
        band->GetColourEnv()->SetParamEx(table, count);
    }
    std::copy(table, table + 5, global->GetAttributeTable());
}

Result VORAColorAttributeJob(gglobal* job, const uint8_t* bytes, int32_t count)
{
    VORAPcodeColorAttribute(job->pcodeGlobal, job->jobFlags, bytes, count);
    return kOK;
}

Result VORASetReverseSideJob(gglobal* job)
{
    pageres* page = pageOf(job);
    if (page == nullptr) {
        return kBadArg;
    }
    const int32_t mode = page->dev->pageMode;
    if (mode != 0 && mode != 3 && mode != 5 && mode != 7 && mode != 9) {
        return kBadArg;
    }
    page->dev->reverseSide = 1;
    return kOK;
}

Result VORAGetPageInfoJob(gglobal* job, vora::VORAReturnColorPageInfo* info)
{
    pageres* page = pageOf(job);
    if (page == nullptr || info == nullptr) {
        return kBadArg;
    }
    const device* dev = page->dev;
    info->bandByte = CalcBandWidth(job->jobFlags, dev->pageSpace, dev->pageWidth);
    info->bandNum = static_cast<uint16_t>(job->bandCount);
    info->bandDotWidth = static_cast<uint16_t>(dev->pageWidth);
    info->bandDotHeight = static_cast<uint16_t>(dev->pageHeight);
    info->topSkip = 0;
    info->leftSkip = 0;
    if (dev->reverseSide != 0) {
        const int32_t perPixel = dev->pageSpace == kPageSpaceGray ? 1 : 4;
        info->topSkip = static_cast<uint16_t>(job->bandCount * dev->bandHeight - dev->pageHeight + 1);
        info->leftSkip = static_cast<uint16_t>(info->bandByte / perPixel - dev->pageWidth + 1);
    }
    return kOK;
}

void VORAPcodeSetQuantization(CColorHBPcodeGlobal* global, int32_t type)
{
    if (global->GetBand() != nullptr && global->GetBand()->GetEnv() != nullptr) {
        global->GetBand()->GetEnv()->SetQuantType(type);
    }
    global->SetQuantType(type);
}

Result VORASetQuantizationJob(gglobal* job)
{
    const int32_t type = job->resolution == 300 || job->resolution == 600 ? job->resolution : 0;
    VORAPcodeSetQuantization(job->pcodeGlobal, type);
    return kOK;
}

void VORAPcodeAlphaBlendGB(CColorHBPcodeGlobal* global, uint8_t /*on*/, uint8_t keepPseudo)
{
    if (keepPseudo == 0) {
        clearPseudo(global);
    }
}

Result VORAAlphaBlendJob(gglobal* job, uint8_t on)
{
    pageres* page = pageOf(job);
    if (page == nullptr) {
        return kBadArg;
    }
    page->dev->alphaBlend = (job->jobFlags & kFlagAlphaAllowed) != 0 ? on : 0;
    uint8_t keepPseudo = 1;
    if (job->pageAlphaUsed == 0 && on == 1) {
        job->pageAlphaUsed = 1;
        if (page->dev->pageSpace == kPageSpaceColour) {
            keepPseudo = 0;
        }
    }
    VORAPcodeAlphaBlendGB(job->pcodeGlobal, on, keepPseudo);
    return kOK;
}

Result VORASetConstAlphaBlendJob(gglobal* job, int32_t alpha)
{
    pageres* page = pageOf(job);
    if (page == nullptr || alpha < 0 || alpha > 255) {
        return kBadArg;
    }
    page->dev->constAlpha = static_cast<uint8_t>(alpha);
    return kOK;
}

Result VORASetAlphaBlendTableJob(gglobal* job, const vora::VORAColorMask* masks, uint8_t alpha, uint16_t kind)
{
    pageres* page = pageOf(job);
    if (page == nullptr) {
        return kBadArg;
    }
    device* dev = page->dev;
    // Kind 0 is the fill (pattern) table, any other the image table.
    uint8_t& tableAlpha = kind == 0 ? dev->fillTableAlpha : dev->imageTableAlpha;
    ColorMask* tableMasks = kind == 0 ? dev->fillMasks : dev->imageMasks;
    if (masks == nullptr) {
        tableAlpha = 255;
        return kOK;
    }
    tableAlpha = alpha;
    for (int i = 0; i < 3; ++i) {
        tableMasks[i] = ColorMask{masks[i].low, masks[i].high};
    }
    return kOK;
}

}  // namespace render

// The state entry points of the job and the page device: colour
// attributes, reverse side, page information, quantization and alpha.

#include <algorithm>

#include "render/core/band.h"
#include "render/core/memory.h"
#include "render/core/state_entries.h"

namespace render {

namespace {

// Gives null both without a job and without an open page, so a caller tests once.
pageres* pageOf(gglobal* job)
{
    return job != nullptr ? job->page : nullptr;
}

}  // namespace

// Stores the colour attributes in the global table and, on a colour page whose band has its
// environment, hands them on to that too. Without the five-attribute flag the count is forced to
// 3, so bytes must hold at least 3 values even when count is smaller. With the flag, a count of 7
// becomes 5 and a count of 2 leaves the table all zero.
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
    // All five entries are written, so a shorter set clears what an earlier longer one left.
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
    // Only the reverse side gets skips. With 55 bands of 128 rows and a page height of 7016,
    // topSkip is 7040 - 7016 + 1 = 25. leftSkip is worked out in pixels, so the row bytes are
    // first divided by the bytes per pixel.
    if (dev->reverseSide != 0) {
        const int32_t perPixel = dev->pageSpace == kPageSpaceGray ? 1 : 4;
        info->topSkip = static_cast<uint16_t>(job->bandCount * dev->bandHeight - dev->pageHeight + 1);
        info->leftSkip = static_cast<uint16_t>(info->bandByte / perPixel - dev->pageWidth + 1);
    }
    return kOK;
}

void VORAPcodeSetQuantization(CColorHBPcodeGlobal* global, int32_t type)
{
    // The global keeps the type in any case; the band's environment takes it only if it already
    // exists.
    if (global->GetBand() != nullptr && global->GetBand()->GetEnv() != nullptr) {
        global->GetBand()->GetEnv()->SetQuantType(type);
    }
    global->SetQuantType(type);
}

Result VORASetQuantizationJob(gglobal* job)
{
    // Only 300 and 600 are passed on; 1200, for example, becomes type 0.
    const int32_t type = job->resolution == 300 || job->resolution == 600 ? job->resolution : 0;
    VORAPcodeSetQuantization(job->pcodeGlobal, type);
    return kOK;
}

void VORAPcodeSetBandLayerParam(CColorHBPcodeGlobal* global, int32_t bandCount, uint8_t reverseSide, int32_t pageHeight,
                                const GMatrix* matrix, int32_t bandHeight)
{
    if (global->GetBand() != nullptr) {
        global->GetBand()->SetBandLayerParam(bandCount, reverseSide, pageHeight, matrix, bandHeight);
    }
}

namespace {

// Takes over the image data: a made layer holds it, and when none could be made it is freed here,
// because the caller gives it up once the arguments are accepted. On that path SetBandLayer is not
// reached, so the earlier layer stays.
Result installLayer(gglobal* job, const vora::VORAImage* image, CBandLayer* layer)
{
    if (layer == nullptr) {
        VORAMem_Free(image->baseAddr);
        return kMemFull;
    }
    // The job's band buffer exists from VORAInit on.
    CGBand* band = job->pcodeGlobal->GetBand();
    const uint8_t* attributes = job->pcodeGlobal->GetAttributeTable();
    layer->SetAttribute(attributes[0], attributes[1], attributes[2]);
    band->SetBandLayer(layer);
    return kOK;
}

}  // namespace

Result VORASetBandLayerJob(gglobal* job, const vora::VORAImage* image, const vora::VORAColor* colors, uint8_t behindAll,
                           uint8_t threshold)
{
    // A refusal here comes before anything is taken over, so the image data still belongs to the
    // caller.
    if (job == nullptr || colors == nullptr || !isLayerImage(image)) {
        return kBadArg;
    }
    const RenderServices* services =
        job->pcodeGlobal->GetBand() != nullptr ? job->pcodeGlobal->GetBand()->GetServices() : nullptr;
    return installLayer(job, image, newObject<CBandLayer>(services, image, colors, behindAll, threshold));
}

Result VORASetBandLayerExJob(gglobal* job, const vora::VORAImage* image, const vora::VORAColor* colors,
                             uint16_t position, uint8_t threshold, int32_t tintWidth, int32_t tintHeight)
{
    if (job == nullptr || colors == nullptr || !isLayerImage(image)) {
        return kBadArg;
    }
    const RenderServices* services =
        job->pcodeGlobal->GetBand() != nullptr ? job->pcodeGlobal->GetBand()->GetServices() : nullptr;
    // The constructor wants the tint size before the threshold, the other way round from this
    // function's own parameters.
    return installLayer(job, image,
                        newObject<CBandLayerEx>(services, image, colors, position, tintWidth, tintHeight, threshold));
}

void VORAPcodeAlphaBlendGB(CColorHBPcodeGlobal* global, uint8_t /*on*/, uint8_t keepPseudo)
{
    if (keepPseudo == 0) {
        global->clearPseudoGray();
    }
}

Result VORAAlphaBlendJob(gglobal* job, uint8_t on)
{
    pageres* page = pageOf(job);
    if (page == nullptr) {
        return kBadArg;
    }
    // Without the flag the device value stays 0, but the steps below still go by the value passed
    // in.
    page->dev->alphaBlend = (job->jobFlags & kFlagAlphaAllowed) != 0 ? on : 0;
    uint8_t keepPseudo = 1;
    // Entered by a request with on equal to 1 while pageAlphaUsed is still 0. On a colour page it
    // clears the pseudo gray; the next request finds pageAlphaUsed set and keeps it.
    if (job->pageAlphaUsed == 0 && on == 1) {
        job->pageAlphaUsed = 1;
        if (page->dev->pageSpace == kPageSpaceColour) {
            keepPseudo = 0;
        }
    }
    if (job->streamGlobal != nullptr) {
        job->streamGlobal->VORAPcodeAlphaBlendGB(on, keepPseudo);
    } else {
        VORAPcodeAlphaBlendGB(job->pcodeGlobal, on, keepPseudo);
    }
    return kOK;
}

Result VORASetConstAlphaBlendJob(gglobal* job, int32_t alpha)
{
    pageres* page = pageOf(job);
    // Checked before the cast to 8 bits, where 256 would turn into 0.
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
    // Without masks the alpha goes to 255 and the stored ranges stay as they were; otherwise masks
    // must hold three entries.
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

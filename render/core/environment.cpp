// Rendering environments, extent boxes, alpha tables and the blender.

#include <algorithm>
#include <cstring>

#include "render/core/environment.h"

namespace render {

// Keeps the state that drawing into a band depends on, and mixes source pixels with band pixels.
// The colour and gray environments both reset the shared part through InitEnv, then set their own
// colours, alpha values and logical function from the services' tables. Extent boxes only widen as
// areas are added with Grow. The blender returns the mixed value and leaves its alpha in
// resultAlpha_, which the next call overwrites.
void CBoundingBox::Grow(int32_t x0, int32_t x1, int32_t y0, int32_t y1)
{
    ty_ = std::min(ty_, y0);
    dy_ = std::max(dy_, y1);
    lx_ = std::min(lx_, x0);
    rx_ = std::max(rx_, x1);
}

void CTableAlpha::InitTableAlpha()
{
    *this = CTableAlpha();
}

void CTableAlpha::SetTableAlpha(const CTableAlpha* other)
{
    if (other != nullptr) {
        *this = *other;
    }
}

void CTableAlpha::SetTableAlpha(const ColorMask* red, const ColorMask* green, const ColorMask* blue, uint8_t alpha)
{
    // A null mask keeps the channel's present one, while alpha is replaced on each call.
    if (red != nullptr) {
        red_ = *red;
    }
    if (green != nullptr) {
        green_ = *green;
    }
    if (blue != nullptr) {
        blue_ = *blue;
    }
    alpha_ = alpha;
}

int CTableAlpha::CompareTableAlpha(const CTableAlpha* other) const
{
    // A null table counts as different.
    if (other == nullptr) {
        return 0;
    }
    const auto same = [](ColorMask a, ColorMask b) { return a.low == b.low && a.high == b.high; };
    return same(red_, other->red_) && same(green_, other->green_) && same(blue_, other->blue_) &&
                   alpha_ == other->alpha_
               ? 1
               : 0;
}

// Copies the entries, so the caller's array need not outlive the call, and fills the remainder
// with black. With a count of 16, index 16 and above give black; a negative count gives an
// all-black palette. Null entries leave the current palette in place.
void CEnvironment::InstallPalette(const IMRgbColor* entries, int32_t count)
{
    if (entries == nullptr) {
        return;
    }
    const auto n = static_cast<size_t>(std::clamp<int32_t>(count, 0, 256));
    std::copy_n(entries, n, paddedPalette_.begin());
    std::fill(paddedPalette_.begin() + static_cast<std::ptrdiff_t>(n), paddedPalette_.end(), IMRgbColor{0, 0, 0, 0});
    palette_ = paddedPalette_.data();
}

void CEnvironment::InitEnv(int32_t width, int32_t height)
{
    pattern_ = IMImage{nullptr, 0, 0, 0, 0, 4, 0};
    patternOffset_ = 0;
    srcMode_ = 1;
    patMode_ = 1;
    xMagnify_ = 0x10000;
    yMagnify_ = 0x10000;
    leftMask_ = 0;
    topMask_ = 0;
    byteMask_ = 0;
    // The palette is dropped here, so InstallPalette has to come after initialisation.
    palette_ = nullptr;
    drawnBox_.InitBBox(width, height);
    imageBox_.InitBBox(width, height);
    alphaBlendOn_ = 0;
    constAlpha_ = 255;
}

CRGBXEnvironment::CRGBXEnvironment(const RenderServices* services, const uint8_t* table, int count)
    : CEnvironment(services)
{
    SetParamEx(table, count);
}

CRGBXEnvironment* CRGBXEnvironment::SetParamEx(const uint8_t* table, int count)
{
    // Each byte goes to the top of its word, leaving the low 24 bits for colour: 0x12 becomes
    // 0x12000000. With a count below five, the other words keep their values.
    for (int i = 0; i < std::min(count, 5); ++i) {
        attributes_[i] = static_cast<uint32_t>(table[i]) << 24;
    }
    // Derived from the graphics word, so it must follow the loop: 0x12000000 gives 0x12FFFFFF.
    // Selection starts at graphics until SelectAttribute changes it.
    attributes_[kAttrWhite] = attributes_[kAttrGraphics] | 0xFFFFFFu;
    attributes_[kAttrSelected] = attributes_[kAttrGraphics];
    return this;
}

void CRGBXEnvironment::InitEnvironment(int32_t width, int32_t height)
{
    InitEnv(width, height);
    logicalFunc_ = services_->logicalFuncTable[0xA8];
    screenTable_.InitTableAlpha();
    imageTable_.InitTableAlpha();
    srcFG_ = {0, 0, 0, 0};
    srcBG_ = {255, 255, 255, 0};
    patFG_ = {0, 0, 0, 0};
    patBG_ = {255, 255, 255, 0};
    srcFGA_ = {0, 0, 0, 0};
    srcBGA_ = {255, 255, 255, 0};
    patFGA_ = {0, 0, 0, 0};
    patBGA_ = {255, 255, 255, 0};
    quantThreshold_ = 0x400000;
}

uint32_t CRGBXEnvironment::GetAttribute(int index) const
{
    return index >= 0 && index < kAttrCount ? attributes_[index] : 0;
}

void CRGBXEnvironment::SelectAttribute(int index)
{
    // An index out of range keeps the current selection, whereas GetAttribute answers 0 for one.
    if (index >= 0 && index < kAttrCount) {
        attributes_[kAttrSelected] = attributes_[index];
    }
}

uint32_t CRGBXEnvironment::pack(const IMRgbColor& c)
{
    uint32_t word = 0;
    // Copying the bytes avoids reading the structure through a pointer of another type.
    std::memcpy(&word, &c, sizeof word);
    return word;
}

// Answers 1 when both pattern colours are pure black or pure white, as they are after
// InitEnvironment. A mid gray such as 128, 128, 128 in either gives 0. The mask leaves the top
// byte out of the test.
int CRGBXEnvironment::CheckPSEUDO() const
{
    const auto neutral = [](const IMRgbColor& c) {
        const uint32_t rgb = pack(c) & 0xFFFFFFu;
        return rgb == 0xFFFFFFu || rgb == 0;
    };
    return neutral(patFG_) && neutral(patBG_) ? 1 : 0;
}

void CGrayEnvironment::InitEnvironment(int32_t width, int32_t height)
{
    InitEnv(width, height);
    logicalFunc_ = services_->graylogicalFuncTable[0xA8];
    imageAlpha_ = 255;
    screenAlpha_ = 255;
    imageGrayMask_ = {0, 255};
    patternGrayMask_ = {0, 255};
    srcFG_ = 0;
    srcBG_ = 255;
    patFG_ = 0;
    patBG_ = 255;
    srcFGA_ = 0;
    srcBGA_ = 255;
    patFGA_ = 0;
    patBGA_ = 255;
    srcFGAlpha_ = srcBGAlpha_ = patFGAlpha_ = patBGAlpha_ = 0;
    quantThreshold_ = 64;
}

namespace {

// One channel of the blend; also gives the result alpha.
int32_t blendChannel(int32_t s, int32_t as, int32_t d, int32_t ad, int32_t& alpha)
{
    int32_t result = 0;
    if (ad == 255) {
        alpha = 255;
        // Multiplying by 257, adding 0x8000 and shifting by 16 divides by 255 with rounding. For s
        // 200, as 128 and d 100 the sum is 38300, giving 150.
        result = ((as * s + (255 - as) * d) * 257 + 0x8000) >> 16;
    } else {
        // Blender handles zero alphas itself, so both are at least 1 here. The smallest result is
        // 2, for 1 and 1, so the division below never meets zero.
        alpha = (((255 - as) * ad + 255 * as) * 257 + 0x8000) >> 16;
        result = ((((as * s + (255 - as) * d) * 257) / alpha) * 255 + 0x8000) >> 16;
    }
    // Dividing by an alpha below 255 can pass the byte range: s and d of 255 with both alphas 128
    // reach 339 before this limit.
    return std::min(result, 255);
}

}  // namespace

uint8_t CBlend::Blender(uint8_t source, uint8_t sourceAlpha, uint8_t band, uint8_t bandAlpha)
{
    // Tested first, so when both alphas are zero the band's value is returned, with alpha 0.
    if (sourceAlpha == 0) {
        resultAlpha_ = bandAlpha;
        return band;
    }
    if (bandAlpha == 0) {
        resultAlpha_ = sourceAlpha;
        return source;
    }
    int32_t alpha = 0;
    const int32_t result = blendChannel(source, sourceAlpha, band, bandAlpha, alpha);
    resultAlpha_ = static_cast<uint8_t>(alpha);
    return static_cast<uint8_t>(result);
}

uint32_t CBlend::Blender(const IMRgbColor* source, uint8_t sourceAlpha, const IMRgbColor* band, uint8_t bandAlpha,
                         const uint32_t* attributeWord)
{
    IMRgbColor out{};
    if (sourceAlpha == 0) {
        out = *band;
        resultAlpha_ = bandAlpha;
    } else if (bandAlpha == 0) {
        out = *source;
        resultAlpha_ = sourceAlpha;
    } else {
        // The alpha depends on the two input alphas alone, so the three calls give the same one
        // and the last may be stored.
        int32_t alpha = 0;
        out.red = static_cast<uint8_t>(blendChannel(source->red, sourceAlpha, band->red, bandAlpha, alpha));
        out.green = static_cast<uint8_t>(blendChannel(source->green, sourceAlpha, band->green, bandAlpha, alpha));
        out.blue = static_cast<uint8_t>(blendChannel(source->blue, sourceAlpha, band->blue, bandAlpha, alpha));
        resultAlpha_ = static_cast<uint8_t>(alpha);
    }
    // The attribute byte comes from the word's top byte in all three cases, replacing the extra
    // byte copied from source or band.
    out.extra = static_cast<uint8_t>(*attributeWord >> 24);
    uint32_t word = 0;
    std::memcpy(&word, &out, sizeof word);
    return word;
}

}  // namespace render

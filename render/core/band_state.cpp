// The state control of a band table: the state records by which the page
// device differs from what the band's list has already set, the pseudo-gray
// test, and the controls that precede image and bitmap records.

#include <cstring>

#include "render/core/band.h"
#include "render/core/band_table.h"
#include "render/core/device.h"
#include "render/core/spool_data.h"

namespace render {

namespace {

// Brings a band's record list up to the page device's state, as a rule by sending just what
// differs. The cur fields remember what the list has set: a step compares the device value with
// its field, makes the record and then updates the field. PcodeControl runs the steps shared by
// all drawing; the controls for bitmaps, masks and images surround it with offsets, source
// colours, index colours and alpha tables, so that the state stands in the list before the data.
// pseudo_ is cleared on the way when a colour or an image rules it out. At the end the list is
// terminated and written to the spool.
constexpr uint8_t kPatternBackground = 1;
constexpr uint8_t kSourceBackground = 0;

// The fourth byte is ignored here; where it counts, under alpha blending, the results of word are
// compared instead.
bool rgbDiffers(const IMRgbColor& a, const IMRgbColor& b)
{
    return a.red != b.red || a.green != b.green || a.blue != b.blue;
}

// Copies the bytes as they lie in memory, so the value depends on byte order; it is only compared
// with other such words or turned back by colourOf.
uint32_t word(const IMRgbColor& c)
{
    uint32_t w = 0;
    std::memcpy(&w, &c, sizeof w);
    return w;
}

IMRgbColor colourOf(uint32_t w)
{
    IMRgbColor c{};
    std::memcpy(&c, &w, sizeof c);
    return c;
}

bool blackOrWhite(const IMRgbColor& c)
{
    return c.red == c.green && c.green == c.blue && (c.red == 0 || c.red == 255);
}

// Either of the two top bits of the low 16 is enough, so 0x4000 is an image pattern and 0x3FFF is
// not.
bool imagePattern(int32_t number)
{
    return (number & 0xC000) != 0;
}

uint16_t patternOffset(const CBandTbl& table, const device* dev)
{
    if (dev->patternNo == 0 || dev->patternHeight <= 0) {
        return 0;  // a pattern without rows has no phase
    }
    // Row of the pattern on which the band begins: a band top of 256 and a pattern 24 rows high
    // give 256 % 24 = 16.
    const int32_t offset = table.GetBandTop() % dev->patternHeight;
    return static_cast<uint16_t>((dev->flags & kFlagNarrow) != 0 ? offset & 0xFFFF : offset & 0xFF);
}

}  // namespace

// Steps 3 and 4 of the state control; control selects its form (opaque is
// background 1 and alpha blending compares all four bytes), else the pattern
// form (opaque is any non-zero background, colours compared on R, G, B).
Result CColorBandTbl::patternSteps(device* dev, bool control)
{
    Result result = kOK;
    // Number and phase travel in one record, but only the number is compared, so the phase is sent
    // again just when the number changes.
    if (curPatternNo_ != static_cast<uint32_t>(dev->patternNo)) {
        result = pcodeManager_->MakePcodePutPattern(static_cast<uint16_t>(dev->patternNo), patternOffset(*this, dev));
        if (result != kOK) {
            return result;
        }
        curPatternNo_ = static_cast<uint32_t>(dev->patternNo);
    }
    const PcodeListRules& rules = pcodeManager_->GetRules();
    // An image pattern needs a non-zero background mode: if the list has 0, mode 1 is forced and
    // the colours are not looked at. With another mode the control form may end here, as the rules
    // decide, and otherwise goes on to the ordinary comparison.
    if (imagePattern(dev->patternNo)) {
        if (curBgMode_ == 0) {
            result = pcodeManager_->MakePcodeBackground(kPatternBackground, 1);
            if (result == kOK) {
                curBgMode_ = 1;
            }
            return result;
        }
        if (control && rules.kindPatternBackgroundOnly) {
            return kOK;
        }
    }
    if (curBgMode_ != dev->bgMode) {
        result = pcodeManager_->MakePcodeBackground(kPatternBackground, dev->bgMode);
        if (result != kOK) {
            return result;
        }
        curBgMode_ = dev->bgMode;
    }
    // A background mode of 2 shows the difference: it is opaque in the pattern form, and in the
    // control form only when the rules set anyModeOpaque.
    const bool opaque = control && !rules.anyModeOpaque ? curBgMode_ == 1 : curBgMode_ != 0;
    if (opaque && control && dev->alphaBlend != 0) {
        if (curPatForeColorA_ != word(dev->patForeColor)) {
            result = pcodeManager_->MakePcodePatternColor(&dev->patForeColor, 0, 1);
            if (result != kOK) {
                return result;
            }
        }
        curPatForeColorA_ = word(dev->patForeColor);
        if (curPatBackColorA_ != word(dev->patBackColor)) {
            result = pcodeManager_->MakePcodePatternColor(&dev->patBackColor, 1, 1);
            if (result != kOK) {
                return result;
            }
        }
        curPatBackColorA_ = word(dev->patBackColor);
        return kOK;
    }
    const uint8_t alphaFlag = control ? 0 : dev->alphaBlend;
    if (rgbDiffers(curPatForeColor_, dev->patForeColor)) {
        result = pcodeManager_->MakePcodePatternColor(&dev->patForeColor, 0, opaque ? alphaFlag : dev->alphaBlend);
        if (result != kOK) {
            return result;
        }
    }
    curPatForeColor_ = dev->patForeColor;
    // When the mode is not opaque no back colour is sent and its field stays, so a change made
    // meanwhile is still noticed once the mode is opaque.
    if (!opaque) {
        return kOK;
    }
    if (rgbDiffers(curPatBackColor_, dev->patBackColor)) {
        result = pcodeManager_->MakePcodePatternColor(&dev->patBackColor, 1, alphaFlag);
        if (result != kOK) {
            return result;
        }
    }
    curPatBackColor_ = dev->patBackColor;
    return kOK;
}

// The blend switch goes first, as the form of the colours depends on it, then the logical
// function, the pattern steps, and last the constant alpha and the fill table. The first failure
// ends the call, and the field of the failed step keeps its old value so that the next call sends
// it again.
Result CColorBandTbl::PcodeControl(device* dev)
{
    Result result = kOK;
    if (curAlphaBlend_ != dev->alphaBlend) {
        result = pcodeManager_->MakePcodeAlphaBlend(dev->alphaBlend);
        if (result != kOK) {
            return result;
        }
        curAlphaBlend_ = dev->alphaBlend;
        // Under this rule a switch repeats the colours from the fields, before the steps below
        // compare them with the device.
        if (pcodeManager_->GetRules().alphaSwitchRestatesColours) {
            result = restateColours(curAlphaBlend_);
            if (result != kOK) {
                return result;
            }
        }
    }
    result = SetPcodeFunc(dev);
    if (result != kOK) {
        return result;
    }
    result = patternSteps(dev, true);
    if (result != kOK || dev->alphaBlend != 1) {
        return result;
    }
    if (curConstAlpha_ != dev->constAlpha) {
        result = pcodeManager_->MakePcodeConstAlphaBlend(dev->constAlpha);
        if (result != kOK) {
            return result;
        }
    }
    curConstAlpha_ = dev->constAlpha;
    CTableAlpha table;
    table.SetTableAlpha(&dev->fillMasks[0], &dev->fillMasks[1], &dev->fillMasks[2], dev->fillTableAlpha);
    // A compare result of 0 is treated as a difference, the reverse of memcmp.
    if (table.CompareTableAlpha(&curFillAlphaTable_) == 0) {
        result = pcodeManager_->MakePcodeAlphaBlendTable(0, &table);
        if (result != kOK) {
            return result;
        }
        curFillAlphaTable_.SetTableAlpha(&table);
    }
    return kOK;
}

// The receiver keeps one set of colours per form: after a switch the band's
// colours are stated again in the form now in force.
Result CColorBandTbl::restateColours(uint8_t on)
{
    if (on != 0) {
        const IMRgbColor colours[4] = {colourOf(curSrcForeColorA_), colourOf(curSrcBackColorA_),
                                       colourOf(curPatForeColorA_), colourOf(curPatBackColorA_)};
        Result result = pcodeManager_->MakePcodeImageColor(&colours[0], 0, 1);
        if (result == kOK) {
            result = pcodeManager_->MakePcodeImageColor(&colours[1], 1, 1);
        }
        if (result == kOK) {
            result = pcodeManager_->MakePcodePatternColor(&colours[2], 0, 1);
        }
        return result == kOK ? pcodeManager_->MakePcodePatternColor(&colours[3], 1, 1) : result;
    }
    Result result = pcodeManager_->MakePcodeImageColor(&curSrcForeColor_, 0, 0);
    if (result == kOK) {
        result = pcodeManager_->MakePcodeImageColor(&curSrcBackColor_, 1, 0);
    }
    if (result == kOK) {
        result = pcodeManager_->MakePcodePatternColor(&curPatForeColor_, 0, 0);
    }
    return result == kOK ? pcodeManager_->MakePcodePatternColor(&curPatBackColor_, 1, 0) : result;
}

Result CColorBandTbl::SetPcodePattern(device* dev)
{
    return patternSteps(dev, false);
}

Result CBandTbl::SetPcodeFunc(device* dev)
{
    if (curRop_ == static_cast<uint32_t>(dev->rop)) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeLogicalFunc(static_cast<uint8_t>(dev->rop));
    if (result == kOK) {
        curRop_ = static_cast<uint32_t>(dev->rop);
    }
    return result;
}

// With blending on, the colours are compared as four-byte words against the A fields; with it off,
// on R, G and B against the plain ones. Drawing in one form therefore leaves what is remembered
// for the other unchanged.
Result CColorBandTbl::SetPcodeSrcColor(device* dev)
{
    Result result = kOK;
    if (dev->alphaBlend != 0) {
        if (curSrcForeColorA_ != word(dev->srcForeColor)) {
            result = pcodeManager_->MakePcodeImageColor(&dev->srcForeColor, 0, 1);
            if (result != kOK) {
                return result;
            }
        }
        curSrcForeColorA_ = word(dev->srcForeColor);
        if (curSrcBackColorA_ != word(dev->srcBackColor)) {
            result = pcodeManager_->MakePcodeImageColor(&dev->srcBackColor, 1, 1);
            if (result != kOK) {
                return result;
            }
        }
        curSrcBackColorA_ = word(dev->srcBackColor);
        return kOK;
    }
    if (rgbDiffers(curSrcForeColor_, dev->srcForeColor)) {
        result = pcodeManager_->MakePcodeImageColor(&dev->srcForeColor, 0, 0);
        if (result != kOK) {
            return result;
        }
    }
    curSrcForeColor_ = dev->srcForeColor;
    if (rgbDiffers(curSrcBackColor_, dev->srcBackColor)) {
        result = pcodeManager_->MakePcodeImageColor(&dev->srcBackColor, 1, 0);
        if (result != kOK) {
            return result;
        }
    }
    curSrcBackColor_ = dev->srcBackColor;
    return kOK;
}

Result CColorBandTbl::SetPcodeMaskControl(device* dev)
{
    if (curMaskControl_ != dev->maskControl) {
        const Result result = pcodeManager_->MakePcodeBackground(kSourceBackground, dev->maskControl);
        if (result != kOK) {
            return result;
        }
        curMaskControl_ = dev->maskControl;
    }
    // Both source colours go out without a comparison. The fields are still updated, so a
    // following SetPcodeSrcColor sends nothing if the colours are the same.
    Result result = pcodeManager_->MakePcodeImageColor(&dev->srcForeColor, 0, dev->alphaBlend);
    if (result != kOK) {
        return result;
    }
    result = pcodeManager_->MakePcodeImageColor(&dev->srcBackColor, 1, dev->alphaBlend);
    if (dev->alphaBlend != 0) {
        curSrcForeColorA_ = word(dev->srcForeColor);
        curSrcBackColorA_ = word(dev->srcBackColor);
    } else {
        curSrcForeColor_ = dev->srcForeColor;
        curSrcBackColor_ = dev->srcBackColor;
    }
    return result;
}

// Has to run after PcodeControl, because it judges the pattern colours remembered there. The test
// can only clear the flag: an image pattern does so, and so does a pattern colour other than pure
// black or white, such as a gray of 128.
void CColorBandTbl::CheckPSEUDO(device* dev)
{
    if (imagePattern(dev->patternNo)) {
        pseudo_ = 0;
    } else if (pseudo_ == 1 && (!blackOrWhite(curPatForeColor_) || !blackOrWhite(curPatBackColor_))) {
        pseudo_ = 0;
    }
}

Result CColorBandTbl::SetPcodeIndexColor(uint16_t number)
{
    if (curIndexColorNo_ == number) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodePutIndexColor(number);
    if (result == kOK) {
        curIndexColorNo_ = number;
    }
    return result;
}

// Only blend mode 1 uses the table. The first argument 1 marks it as the image table, where
// PcodeControl passes 0 for the fill table.
Result CColorBandTbl::imageAlphaTable(device* dev)
{
    if (dev->alphaBlend != 1) {
        return kOK;
    }
    CTableAlpha table;
    table.SetTableAlpha(&dev->imageMasks[0], &dev->imageMasks[1], &dev->imageMasks[2], dev->imageTableAlpha);
    if (table.CompareTableAlpha(&curImageAlphaTable_) != 0) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeAlphaBlendTable(1, &table);
    if (result == kOK) {
        curImageAlphaTable_.SetTableAlpha(&table);
    }
    return result;
}

Result CColorBandTbl::byteMask(uint32_t mask)
{
    if (mask == curByteMask_) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeByteMask(static_cast<uint16_t>(mask));
    if (result == kOK) {
        curByteMask_ = mask;
    }
    return result;
}

// One record carries both offsets, so a change in either sends the pair; the record takes them in
// the opposite order.
Result CColorBandTbl::offsetMask(int32_t offset1, int32_t offset2)
{
    if (offset1 == curOffsetMask1_ && offset2 == curOffsetMask2_) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeOffsetMask(offset2, offset1);
    if (result == kOK) {
        curOffsetMask1_ = offset1;
        curOffsetMask2_ = offset2;
    }
    return result;
}

// Mask, common state, source colours and alpha table are settled before the bitmap record is made;
// if one of them fails there is no bitmap record.
Result CColorBandTbl::PcodeControlBitmap(uint16_t mask, PcodeSetsBBA* pos, void* data, uint16_t width, uint8_t height,
                                         uint16_t srcWidth, uint8_t srcHeight, uint16_t srcPitch, device* dev)
{
    Result result = byteMask(mask);
    if (result != kOK) {
        return result;
    }
    result = PcodeControl(dev);
    if (result == kOK) {
        result = SetPcodeSrcColor(dev);
    }
    // Comes after SetPcodeSrcColor so that, with blending off, the field already holds this
    // bitmap's colour.
    if (pseudo_ == 1 && !blackOrWhite(curSrcForeColor_)) {
        pseudo_ = 0;
    }
    if (result == kOK) {
        result = imageAlphaTable(dev);
    }
    if (result != kOK) {
        return result;
    }
    return pcodeManager_->MakePcodeBitmap(pos, width, height, srcWidth, srcHeight, srcPitch, 0, data);
}

Result CColorBandTbl::PcodeControlMaskImage(int32_t mask, PcodeSetsBBA* pos, void* data, uint16_t width, uint8_t height,
                                            uint16_t srcWidth, uint8_t srcHeight, uint16_t srcPitch, device* dev)
{
    pseudo_ = 0;
    Result result = byteMask(static_cast<uint32_t>(mask));
    if (result == kOK) {
        result = PcodeControl(dev);
    }
    if (result == kOK) {
        result = SetPcodeMaskControl(dev);
    }
    if (result == kOK) {
        result = imageAlphaTable(dev);
    }
    if (result != kOK) {
        return result;
    }
    return pcodeManager_->MakePcodeImage(pos, width, height, srcWidth, srcHeight, srcPitch, 0, 0, data);
}

Result CColorBandTbl::PcodeControlScaleMaskImage(int32_t offset1, int32_t offset2, int32_t mask, PcodeSetsBBA* pos,
                                                 int32_t s1, int32_t s2, int32_t s3, int32_t s4, void* data, int32_t t1,
                                                 int32_t t2, int32_t t3, int32_t t4, int32_t t5, device* dev)
{
    pseudo_ = 0;
    Result result = offsetMask(offset1, offset2);
    if (result == kOK) {
        result = byteMask(static_cast<uint32_t>(mask));
    }
    if (result == kOK) {
        result = PcodeControl(dev);
    }
    if (result == kOK) {
        result = SetPcodeMaskControl(dev);
    }
    if (result == kOK) {
        result = imageAlphaTable(dev);
    }
    if (result != kOK) {
        return result;
    }
    // t1 moves behind t3 here, with two zeros between it and t4, so the arguments do not keep the
    // order they came in.
    return pcodeManager_->MakePcodeScaledImage(pos, s1, s2, s3, s4, t2, t3, t1, 0, 0, t4, t5, data);
}

Result CColorBandTbl::PcodeControlImage(device* dev)
{
    pseudo_ = 0;
    Result result = PcodeControl(dev);
    if (result == kOK && (dev->image.depth == 8 || dev->image.depth == 108)) {
        result = SetPcodeIndexColor(static_cast<uint16_t>(dev->indexColorNo));
    }
    return result == kOK ? imageAlphaTable(dev) : result;
}

Result CColorBandTbl::PcodeControlScaleImage(int32_t offset1, int32_t offset2, device* dev)
{
    pseudo_ = 0;
    // The stream rule changes two things: the offsets go out through startOffsets, with offset2
    // cut to 16 bits, and no index colour number is sent.
    const bool stream = pcodeManager_->GetRules().streamImageControls;
    Result result = stream ? startOffsets(offset1, static_cast<uint16_t>(offset2)) : offsetMask(offset1, offset2);
    if (result == kOK) {
        result = PcodeControl(dev);
    }
    if (result == kOK && !stream && (dev->image.depth == 8 || dev->image.depth == 108)) {
        result = SetPcodeIndexColor(static_cast<uint16_t>(dev->indexColorNo));
    }
    return result == kOK ? imageAlpha(dev) : result;
}

// The callers run PcodeControl first, which already sends the constant alpha under blend mode 1,
// so in that order the first comparison finds no change and only the table may add a record.
Result CColorBandTbl::imageAlpha(device* dev)
{
    if (dev->alphaBlend != 1) {
        return kOK;
    }
    if (curConstAlpha_ != dev->constAlpha) {
        const Result result = pcodeManager_->MakePcodeConstAlphaBlend(dev->constAlpha);
        if (result != kOK) {
            return result;
        }
        curConstAlpha_ = dev->constAlpha;
    }
    return imageAlphaTable(dev);
}

// Shares curOffsetMask1_ with offsetMask and startOffsets, so each sees what the others set;
// curOffsetMask2_ is left as it was.
Result CColorBandTbl::startOffset(uint16_t offset)
{
    if (curOffsetMask1_ == static_cast<int32_t>(offset)) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeMask1(offset);
    if (result == kOK) {
        curOffsetMask1_ = offset;
    }
    return result;
}

Result CColorBandTbl::startOffsets(int32_t left, uint16_t top)
{
    if (curOffsetMask1_ == left && curOffsetMask2_ == static_cast<int32_t>(top)) {
        return kOK;
    }
    const Result result = pcodeManager_->MakePcodeMask2(top, left);
    if (result == kOK) {
        curOffsetMask1_ = left;
        curOffsetMask2_ = top;
    }
    return result;
}

namespace {

// Steps of the stream controls that run while every one before succeeded.
template <class... Steps>
Result inTurn(Steps&&... steps)
{
    Result result = kOK;
    // The fold stops at the first step that does not return kOK, and since result is assigned
    // within it, that step's error is what is returned.
    static_cast<void>((((result = steps()) == kOK) && ...));
    return result;
}

}  // namespace

Result CColorBandTbl::PcodeControlImage(uint16_t offset, device* dev)
{
    pseudo_ = 0;
    return inTurn([&] { return startOffset(offset); }, [&] { return PcodeControl(dev); },
                  [&] { return imageAlpha(dev); });
}

Result CColorBandTbl::PcodeControlMaskImage(uint16_t offset, device* dev)
{
    pseudo_ = 0;
    return inTurn([&] { return startOffset(offset); }, [&] { return PcodeControl(dev); },
                  [&] { return SetPcodeMaskControl(dev); }, [&] { return imageAlpha(dev); });
}

// The flag is tested inside the last step, so it is judged only after SetPcodeSrcColor has
// succeeded; if an earlier step fails the flag stays as it was.
Result CColorBandTbl::PcodeControlBitmap(uint16_t offset, device* dev)
{
    return inTurn([&] { return startOffset(offset); }, [&] { return PcodeControl(dev); },
                  [&] { return SetPcodeSrcColor(dev); },
                  [&] {
                      if (pseudo_ == 1 && !blackOrWhite(curSrcForeColor_)) {
                          pseudo_ = 0;
                      }
                      return imageAlpha(dev);
                  });
}

// The palette number goes out only on a colour page; other page spaces pass the step with kOK.
Result CColorBandTbl::PcodeControlIndexImage(uint16_t offset, uint16_t palette, device* dev)
{
    pseudo_ = 0;
    return inTurn([&] { return startOffset(offset); }, [&] { return PcodeControl(dev); },
                  [&] { return dev->pageSpace == kPageSpaceColour ? SetPcodeIndexColor(palette) : kOK; },
                  [&] { return imageAlpha(dev); });
}

// The remembered offset becomes columnOffset shifted up 16 bits: 3 gives 196608, which no 16-bit
// value passed to startOffset can equal, so the next start offset is then sent.
Result CColorBandTbl::PcodeControlImageCache(const PcodeSetsBBA* pos, uint16_t cell, const PcodeSetsNro* offsets,
                                             uint8_t width, uint8_t rows, device* dev)
{
    // The PutImage record carries the offset itself.
    curOffsetMask1_ = static_cast<int32_t>(static_cast<uint32_t>(offsets->columnOffset) << 16);
    return inTurn([&] { return PcodeControl(dev); }, [&] { return SetPcodeSrcColor(dev); },
                  [&] {
                      if (pseudo_ == 1 && !blackOrWhite(curSrcForeColor_)) {
                          pseudo_ = 0;
                      }
                      return imageAlphaTable(dev);
                  },
                  [&] { return pcodeManager_->MakePcodePutImage(pos, width, rows, offsets, cell); });
}

// Does nothing without a manager. In modes 0 and 1 the sub sizes are reset after the end record,
// if the manager has them.
void CColorBandTbl::VORAPcodeTermination(int32_t mode)
{
    if (pcodeManager_ == nullptr) {
        return;
    }
    // A list that cannot take its end still ends where its records do.
    static_cast<void>(pcodeManager_->MakePcodeTermination());
    if (pcodeManager_->GetSubSize() != nullptr && (mode == 0 || mode == 1)) {
        pcodeManager_->InitSubSize();
    }
}

// The block end is printed even when BlockCode fails, and then the earlier error is returned; if
// only the end fails, its error counts. Without a manager nothing is written and the result is
// kOK.
Result CColorBandTbl::PcodeWriteCode(CSpoolData* spool)
{
    if (pcodeManager_ == nullptr) {
        return kOK;
    }
    spool->SetFirstSeparator(1);
    const Result result = pcodeManager_->BlockCode(spool);
    // A band whose last bytes and checksum were lost was not sent either.
    const Result ended = spool->PrintCodeBlock(CSpoolData::kBlockEnd);
    return result != kOK ? result : ended;
}

}  // namespace render

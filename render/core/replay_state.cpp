// Replay of the state records: they set the band's environment.

#include "render/core/band.h"
#include "render/core/caches.h"
#include "replay_forms.h"

namespace render::replay {

namespace {

// The result is used unchecked, so the colour functions must run only on a band that has a colour
// environment; the gray and pseudo ones need the gray environment in the same way.
CRGBXEnvironment* colourEnv(CGBand* band)
{
    return band->GetColourEnv();
}
CGrayEnvironment* grayEnv(CGBand* band)
{
    return band->GetGrayEnv();
}

}  // namespace

Result logicalFuncColour(CPcode* r, CGBand* band)
{
    colourEnv(band)->SetLogicalFunc(static_cast<CPcodeLogicalFunc*>(r)->rop);
    return kOK;
}

Result logicalFuncGray(CPcode* r, CGBand* band)
{
    grayEnv(band)->SetLogicalFunc(static_cast<CPcodeLogicalFunc*>(r)->rop);
    return kOK;
}

// The multiplication puts leftMask in the upper 16 bits: a leftMask of 3 is passed on as 196608.
Result mask1(CPcode* r, CGBand* band)
{
    band->GetEnv()->SetMask1(static_cast<int32_t>(static_cast<CPcodeMask1*>(r)->leftMask) * 65536);
    return kOK;
}

Result mask2(CPcode* r, CGBand* band)
{
    const auto* m = static_cast<CPcodeMask2*>(r);
    band->GetEnv()->SetMask2(m->topMask, m->leftMask);
    return kOK;
}

// Ends in the same SetMask2 call as mask2; only the record type it reads from differs.
Result offsetMask(CPcode* r, CGBand* band)
{
    const auto* m = static_cast<CPcodeOffsetMask*>(r);
    band->GetEnv()->SetMask2(m->topMask, m->leftMask);
    return kOK;
}

Result byteMask(CPcode* r, CGBand* band)
{
    band->GetEnv()->SetByteMask(static_cast<CPcodeByteMask*>(r)->byteMask);
    return kOK;
}

namespace {

// Shared body of the three putPattern functions. Number 0 takes the pattern away by installing an
// empty image with offset 0.
Result putPattern(CPcode* r, CGBand* band, int form)
{
    const auto* p = static_cast<CPcodePutPattern*>(r);
    CEnvironment* env = band->GetEnv();
    if (p->patternNumber == 0) {
        const IMImage none{nullptr, 0, 0, 0, 0, 4, 0};
        env->SetPattern(&none);
        env->SetPatternOffset(0);
        return kOK;
    }
    CPatternControl* cache = band->GetPatternCache();
    const CColorPattern* pattern = cache != nullptr ? cache->GetPattern(p->patternNumber) : nullptr;
    // A number the cache does not know, or a band with no cache, leaves the earlier pattern and
    // offset in force and still reports kOK, so replay can go on.
    if (pattern == nullptr) {
        return kOK;
    }
    // The row length starts as 0 and is filled in below, because it depends on the form, the depth
    // and the pattern number.
    IMImage image{pattern->GetImageSrc(), pattern->GetWidth(), pattern->GetHeight(), 0, pattern->GetDepth(), 4, 0};
    // For a width of 64, a colour band gets 64 if either of the number's top two bits is set and 2
    // otherwise. On the other forms depth 1 gives 8, depth 254 gives 128 on a gray band, and
    // whatever is left gives 64.
    if (form == kColour) {
        image.rowLength = (p->patternNumber & 0xC000) != 0 ? image.width : image.width >> 5;
    } else if (image.depth == 1) {
        image.rowLength = image.width / 8;
    } else if (image.depth == 254 && form == kGray) {
        image.rowLength = image.width * 2;
    } else {
        image.rowLength = image.width;
    }
    env->SetPatternOffset(p->patternOffset);
    env->SetPattern(&image);
    return kOK;
}

}  // namespace

Result putPatternColour(CPcode* r, CGBand* band)
{
    return putPattern(r, band, kColour);
}
Result putPatternGray(CPcode* r, CGBand* band)
{
    return putPattern(r, band, kGray);
}
Result putPatternPseudo(CPcode* r, CGBand* band)
{
    return putPattern(r, band, kPseudo);
}

// A bgType of 0xFF sets the pattern mode and any other value the source mode. Any nonzero opaque
// is reduced to 1 first.
Result background(CPcode* r, CGBand* band)
{
    const auto* b = static_cast<CPcodeBackground*>(r);
    const int32_t mode = b->opaque != 0 ? 1 : 0;
    if (b->bgType == 0xFF) {
        band->GetEnv()->SetPatMode(mode);
    } else {
        band->GetEnv()->SetSrcMode(mode);
    }
    return kOK;
}

// The opcode picks foreground or background, and plain or alpha. The alpha setters take the whole
// colour, fourth byte included. The default branch treats every opcode not listed as the alpha
// background, so only the source colour opcodes may be sent here.
Result imageColorColour(CPcode* r, CGBand* band)
{
    const auto* c = static_cast<CPcodeColour*>(r);
    CRGBXEnvironment* env = colourEnv(band);
    const IMRgbColor& k = c->color;
    switch (c->opcode) {
    // A plain colour carries no fourth byte: it is set to 0.
    case 0xA6:
        env->SetSrcFGColor(k.red, k.green, k.blue, 0);
        break;
    case 0xA7:
        env->SetSrcBGColor(k.red, k.green, k.blue, 0);
        break;
    case 0xB7:
        env->SetSrcFGColorA(&k);
        break;
    default:
        env->SetSrcBGColorA(&k);
        break;
    }
    return kOK;
}

// Works as imageColorColour does, but for the pattern colours: 0xA8 and 0xA9 are plain, 0xB9 is
// the alpha foreground and anything else the alpha background.
Result patternColorColour(CPcode* r, CGBand* band)
{
    const auto* c = static_cast<CPcodeColour*>(r);
    CRGBXEnvironment* env = colourEnv(band);
    const IMRgbColor& k = c->color;
    switch (c->opcode) {
    case 0xA8:
        env->SetPatFGColor(k.red, k.green, k.blue, 0);
        break;
    case 0xA9:
        env->SetPatBGColor(k.red, k.green, k.blue, 0);
        break;
    case 0xB9:
        env->SetPatFGColorA(&k);
        break;
    default:
        env->SetPatBGColorA(&k);
        break;
    }
    return kOK;
}

namespace {

// Serves both gray and pseudo bands. The gray level travels in the record's red field; green and
// blue are not read.
Result grayColour(const CPcodeColour* c, CGrayEnvironment* env, bool pseudo)
{
    const uint8_t gray = c->color.red;
    switch (c->opcode) {
    case 0xA6:
        env->SetSrcFGColor(gray);
        break;
    case 0xA7:
        env->SetSrcBGColor(gray);
        break;
    case 0xA8:
        env->SetPatFGColor(gray);
        break;
    case 0xA9:
        env->SetPatBGColor(gray);
        break;
    default:
        // The pseudo form accepts only the four plain opcodes above. Others are refused here,
        // before the environment has been changed.
        if (pseudo) {
            return kBadArg;
        }
        // Colour and alpha are set by separate calls. Foregrounds get a fixed alpha of 255, while
        // backgrounds take theirs from the record's extra field.
        switch (c->opcode) {
        case 0xB7:
            env->SetSrcFGColorA(gray);
            env->SetSrcFGColorAlpha(255);
            break;
        case 0xB8:
            env->SetSrcBGColorA(gray);
            env->SetSrcBGColorAlpha(c->color.extra);
            break;
        case 0xB9:
            env->SetPatFGColorA(gray);
            env->SetPatFGColorAlpha(255);
            break;
        default:
            env->SetPatBGColorA(gray);
            env->SetPatBGColorAlpha(c->color.extra);
            break;
        }
    }
    return kOK;
}

}  // namespace

Result colourGray(CPcode* r, CGBand* band)
{
    return grayColour(static_cast<CPcodeColour*>(r), grayEnv(band), false);
}

Result colourPseudo(CPcode* r, CGBand* band)
{
    return grayColour(static_cast<CPcodeColour*>(r), grayEnv(band), true);
}

// Without a palette cache, or with a number it does not hold, the installed palette stays as it
// was and the result is still kOK.
Result putIndexColor(CPcode* r, CGBand* band)
{
    CIndexTableControl* palettes = band->GetTableCache();
    const CIndexTable* table =
        palettes != nullptr ? palettes->GetIndexTable(static_cast<CPcodePalette*>(r)->paletteNumber) : nullptr;
    if (table != nullptr) {
        // The table is handed over through a cast, not converted, so both colour types must have
        // the same size or every entry after the first would be read from the wrong place.
        static_assert(sizeof(IMRgbColor) == sizeof(vora::VORAColor));
        band->GetEnv()->InstallPalette(reinterpret_cast<const IMRgbColor*>(table->GetIndexTable()),
                                       table->GetIndexNumber());
    }
    return kOK;
}

Result alphaBlend(CPcode* r, CGBand* band)
{
    band->GetEnv()->SetExecuteAlphaBlend(static_cast<CPcodeAlphaBlend*>(r)->enable);
    return kOK;
}

Result constAlphaBlend(CPcode* r, CGBand* band)
{
    band->GetEnv()->SetConstAlphaBlend(static_cast<CPcodeConstAlphaBlend*>(r)->alpha);
    return kOK;
}

// Opcode 0xBD sets the screen table and any other opcode the image table.
Result alphaTableColour(CPcode* r, CGBand* band)
{
    const auto* t = static_cast<CPcodeAlphaBlendTable*>(r);
    if (t->opcode == 0xBD) {
        colourEnv(band)->SetScreenTable(&t->redMask, &t->greenMask, &t->blueMask, t->alpha);
    } else {
        colourEnv(band)->SetImageTable(&t->redMask, &t->greenMask, &t->blueMask, t->alpha);
    }
    return kOK;
}

// Splits on the opcode as alphaTableColour does, but a gray environment has a single mask, which
// is taken from redMask; the green and blue masks are ignored.
Result alphaTableGray(CPcode* r, CGBand* band)
{
    const auto* t = static_cast<CPcodeAlphaBlendTable*>(r);
    if (t->opcode == 0xBD) {
        grayEnv(band)->SetScreenAlpha(t->alpha);
        grayEnv(band)->SetPGrayMask(&t->redMask);
    } else {
        grayEnv(band)->SetImageAlpha(t->alpha);
        grayEnv(band)->SetIGrayMask(&t->redMask);
    }
    return kOK;
}

// Accepts a record without touching the band, so it counts as replayed.
Result nothing(CPcode*, CGBand*)
{
    return kOK;
}

// Fails with kBadArg whatever the record holds, and leaves the band as it was.
Result refuse(CPcode*, CGBand*)
{
    return kBadArg;
}

// Returns a result of its own instead of kOK, so that a caller can tell the end of the list from a
// replayed record.
Result termination(CPcode*, CGBand*)
{
    return kEndOfList;
}

}  // namespace render::replay

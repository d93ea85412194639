// GfxImageColorMap: decode ranges, per-component lookup tables (Indexed
// palettes and Separation tints folded in) and pixel conversion.

#include "filter/interp/gfx_image_color_map.h"

#include <algorithm>
#include <cstddef>

#include "filter/interp/function.h"

// Samples become colours in two stages: a linear Decode mapping into the image's colour space,
// then that space's own gray, RGB or CMYK conversion. The constructor settles the ranges and
// clears ok when the colour space or Decode entry cannot be used, so ok has to be checked before
// pixels are converted. Tables are filled lazily, which means conversion calls change the object:
// lookUp counts its direct conversions before building component tables, and the Slow methods add
// whole-result tables where the space allows them. The line methods reuse those tables for runs of
// pixels.
GfxImageColorMap::GfxImageColorMap(int bitsIn, Object* decode, GfxColorSpace* colorSpaceIn)
    : colorSpace(colorSpaceIn), bits(bitsIn), maxPixel(bitsIn >= 1 && bitsIn <= 8 ? (1 << bitsIn) - 1 : 255)
{
    if (colorSpace == nullptr) {
        ok = 0;
        return;
    }
    // The clamp bounds every later loop over components, since a GfxColor and the range arrays are
    // indexed up to this count.
    const int spaceComps = std::min(colorSpace->getNComps(), gfxColorMaxComps);
    if (decode == nullptr || decode->isNull()) {
        nComps = spaceComps;
        colorSpace->getDefaultRanges(decodeLow, decodeRange, maxPixel);
    } else if (decode->isArray()) {
        // Integer division drops an odd trailing entry: seven numbers count as three pairs and
        // still suit a three-component space.
        nComps = decode->arrayGetLength() / 2;
        if (nComps != spaceComps) {
            ok = 0;
            return;
        }
        for (int i = 0; i < nComps; ++i) {
            Object lo;
            Object hi;
            decode->arrayGet(2 * i, &lo);
            decode->arrayGet(2 * i + 1, &hi);
            const bool numbers = lo.isNum() && hi.isNum();
            if (numbers) {
                // The range is stored as a signed width, so an inverted pair works unchanged: [1
                // 0] gives low 1 and range -1.
                decodeLow[i] = lo.getNum();
                decodeRange[i] = hi.getNum() - lo.getNum();
            }
            // Both objects are freed before the type check below, so the failing return leaks
            // neither.
            lo.free();
            hi.free();
            if (!numbers) {
                ok = 0;
                return;
            }
        }
    } else {
        ok = 0;
        return;
    }
    // Pixels of these two spaces are looked up as colours of the base or alternate space. For
    // other spaces colorSpace2 stays null, which is how lookUp tells the cases apart.
    if (colorSpace->getMode() == csIndexed) {
        colorSpace2 = static_cast<GfxIndexedColorSpace*>(colorSpace.get())->getBase();
    } else if (colorSpace->getMode() == csSeparation) {
        colorSpace2 = static_cast<GfxSeparationColorSpace*>(colorSpace.get())->getAlt();
    }
    if (colorSpace2 != nullptr) {
        nComps2 = std::min(colorSpace2->getNComps(), gfxColorMaxComps);
    }
}

// Maps sample 0 to the low end and maxPixel to low plus range. With low 1, range -1 and maxPixel
// 255, sample 51 gives 1 - 51/255 = 0.8.
GfxColorComp GfxImageColorMap::decoded(int k, int sample) const
{
    const double largest = maxPixel;
    return dblToCol(decodeLow[k] + static_cast<double>(sample) * decodeRange[k] / largest);
}

// Makes one table per output component, indexed by sample value. Indexed and Separation tables
// hold colours of colorSpace2, so their number follows nComps2; other spaces get nComps tables of
// decoded values.
void GfxImageColorMap::buildTables()
{
    tablesBuilt = true;
    // One entry for each value a sample can take: 16 for 4-bit images, 256 for 8-bit ones.
    const auto entries = static_cast<size_t>(maxPixel) + 1;
    const double largest = maxPixel;
    if (colorSpace->getMode() == csIndexed) {
        auto* indexed = static_cast<GfxIndexedColorSpace*>(colorSpace.get());
        const int high = indexed->getIndexHigh();
        const unsigned char* palette = indexed->getLookup();
        double low[gfxColorMaxComps] = {};
        double range[gfxColorMaxComps] = {};
        colorSpace2->getDefaultRanges(low, range, high);
        for (int k = 0; k < nComps2; ++k) {
            lookup[k].resize(entries);
            for (size_t i = 0; i < entries; ++i) {
                // Adding 0.5 makes the later truncation round to the nearest index. With Decode
                // [15 0] and maxPixel 15, sample 3 gives 3 * -15 / 15 + 15 + 0.5 = 12.5, hence
                // index 12.
                const double v = static_cast<double>(i) * decodeRange[0] / largest + decodeLow[0] + 0.5;
                // A NaN or out-of-range decode value lands on the nearest index.
                const int j = !(v >= 0) ? 0 : (v >= high ? high : static_cast<int>(v));
                // The palette keeps nComps2 bytes per entry, so component 1 of entry 2 in a
                // three-component base is byte 7. Bytes 0 to 255 are spread over the base space's
                // default range for that component.
                lookup[k][i] = dblToCol(low[k] + palette[static_cast<size_t>(j) * nComps2 + k] / 255.0 * range[k]);
            }
        }
    } else if (colorSpace->getMode() == csSeparation) {
        auto* sep = static_cast<GfxSeparationColorSpace*>(colorSpace.get());
        for (int k = 0; k < nComps2; ++k) {
            lookup[k].resize(entries);
        }
        // Samples form the outer loop because one toAlt call yields all the alternate components;
        // the tables are therefore sized beforehand.
        for (size_t i = 0; i < entries; ++i) {
            GfxColor tint{};
            GfxColor alt{};
            tint.c[0] = dblToCol(static_cast<double>(i) * decodeRange[0] / largest + decodeLow[0]);
            sep->toAlt(&tint, &alt);
            for (int k = 0; k < nComps2; ++k) {
                lookup[k][i] = alt.c[k];
            }
        }
    } else {
        for (int k = 0; k < nComps; ++k) {
            lookup[k].resize(entries);
            for (size_t i = 0; i < entries; ++i) {
                lookup[k][i] = decoded(k, static_cast<int>(i));
            }
        }
    }
}

// Copies the decoded component tables but not the gray, RGB and CMYK ones: their pointers refer to
// the other map's own vectors, so this map builds its own when needed. The other map must have a
// colour space, as copy() is called on it without a check.
GfxImageColorMap::GfxImageColorMap(GfxImageColorMap* other)
    : colorSpace(other->colorSpace->copy()), bits(other->bits), nComps(other->nComps), nComps2(other->nComps2),
      maxPixel(other->maxPixel), lookup(other->lookup), tablesBuilt(other->tablesBuilt)
{
    std::copy(std::begin(other->decodeLow), std::end(other->decodeLow), decodeLow);
    std::copy(std::begin(other->decodeRange), std::end(other->decodeRange), decodeRange);
    // Taken from this map's colour space and not from other->colorSpace2, so the pointer does not
    // depend on how long the other map lives.
    if (colorSpace->getMode() == csIndexed) {
        colorSpace2 = static_cast<GfxIndexedColorSpace*>(colorSpace.get())->getBase();
    } else if (colorSpace->getMode() == csSeparation) {
        colorSpace2 = static_cast<GfxSeparationColorSpace*>(colorSpace.get())->getAlt();
    }
}

GfxImageColorMap::~GfxImageColorMap() = default;

// Besides the components, hands back the space they belong to; callers must convert with that one,
// since an Indexed pixel comes out as a colour of its base.
void GfxImageColorMap::lookUp(const unsigned char* x, GfxColor* color, GfxColorSpace** space)
{
    if (!tablesBuilt) {
        // A reader that stops after a few pixels (the pre-scan's colour
        // check) does not pay for the tables; the values are the same.
        if (colorSpace2 == nullptr && lookupsDirect < kPixelsBeforeTables) {
            ++lookupsDirect;
            for (int k = 0; k < nComps; ++k) {
                color->c[k] = decoded(k, std::min<int>(x[k], maxPixel));
            }
            *space = colorSpace.get();
            return;
        }
        // Indexed and Separation images get here on the first pixel; other spaces only after
        // kPixelsBeforeTables direct conversions.
        buildTables();
    }
    if (colorSpace2 != nullptr) {
        // These spaces use one sample per pixel. The clamp keeps a byte above maxPixel inside a
        // table of maxPixel + 1 entries.
        const int s = std::min<int>(x[0], maxPixel);
        for (int k = 0; k < nComps2; ++k) {
            color->c[k] = lookup[k][s];
        }
        *space = colorSpace2;
        return;
    }
    for (int k = 0; k < nComps; ++k) {
        color->c[k] = lookup[k][std::min<int>(x[k], maxPixel)];
    }
    *space = colorSpace.get();
}

namespace {

// Covers every value of a byte, not just those up to maxPixel, so that readers can index with a
// raw sample and skip the clamp.
constexpr int kSampleValues = 256;

}  // namespace

void GfxImageColorMap::getGraySlow(const unsigned char* x, int* gray)
{
    if (!grayTried && ok != 0) {
        // Set before the table is filled, because the loop calls this same method: the nested
        // calls must fall through to lookUp instead of starting another build.
        grayTried = true;
        if (bySample()) {
            grayTable.resize(kSampleValues);
            for (int s = 0; s < kSampleValues; ++s) {
                const auto sample = static_cast<unsigned char>(s);
                getGraySlow(&sample, &grayTable[static_cast<size_t>(s)]);
            }
            // Published only once every entry is written; from here on the table answers.
            grayBySample = grayTable.data();
            getGray(x, gray);
            return;
        }
    }
    // lookUp fills every component the space reads; clearing all 32 first
    // would cost more than the lookup.
    GfxColor color;
    GfxColorSpace* space = nullptr;
    lookUp(x, &color, &space);
    space->getGray(&color, gray);
}

void GfxImageColorMap::getRGBSlow(const unsigned char* x, GfxRGB* rgb)
{
    // Out of line: callers with one-byte pixels must not see x[1] read.
    if (rgbByComp != nullptr) {
        // The three component tables lie end to end, 256 entries each, so green for sample 10 is
        // at 266.
        rgb->r = rgbByComp[x[0]];
        rgb->g = rgbByComp[256 + x[1]];
        rgb->b = rgbByComp[512 + x[2]];
        return;
    }
    // The first pixels are converted one by one: a reader that stops after a
    // few (the pre-scan's colour check) does not pay for the tables, which
    // give the same values.
    if (!rgbTried && ok != 0 && ++rgbDirect > kPixelsBeforeTables && buildRGBTables()) {
        getRGB(x, rgb);
        return;
    }
    GfxColor color;
    GfxColorSpace* space = nullptr;
    lookUp(x, &color, &space);
    space->getRGB(&color, rgb);
}

// Tries once to make a table, by whole sample or by component, and sets at most one of rgbBySample
// and rgbByComp. On false rgbTried stays set, so pixels keep going through lookUp without another
// attempt. Callers check ok first.
bool GfxImageColorMap::buildRGBTables()
{
    rgbTried = true;
    if (bySample()) {
        rgbTable.resize(kSampleValues);
        for (int s = 0; s < kSampleValues; ++s) {
            const auto sample = static_cast<unsigned char>(s);
            getRGBSlow(&sample, &rgbTable[static_cast<size_t>(s)]);
        }
        rgbBySample = rgbTable.data();
        return true;
    }
    if (colorSpace->getMode() == csDeviceRGB && nComps >= 3) {
        // lookUp may already have built them, or still be within its direct conversions.
        if (!tablesBuilt) {
            buildTables();
        }
        // DeviceRGB's conversion clips each component on its own; the
        // fourth of decoded JPEG samples (R, G, B, X) is not read.
        rgbCompTable.resize(3 * kSampleValues);
        // Past maxPixel the last entry repeats: with 4-bit samples, entries 16 to 255 equal entry
        // 15, the same result as lookUp's clamp.
        for (int k = 0; k < 3; ++k) {
            for (int s = 0; s < kSampleValues; ++s) {
                rgbCompTable[static_cast<size_t>(k * kSampleValues + s)] =
                    clip01(lookup[static_cast<size_t>(k)][static_cast<size_t>(std::min(s, maxPixel))]);
            }
        }
        rgbByComp = rgbCompTable.data();
        return true;
    }
    return false;
}

// Follows getGraySlow: the table is attempted on the first call, without the delay that getRGBSlow
// applies.
void GfxImageColorMap::getCMYKSlow(const unsigned char* x, GfxCMYK* cmyk)
{
    if (!cmykTried && ok != 0) {
        cmykTried = true;
        if (bySample()) {
            cmykTable.resize(kSampleValues);
            for (int s = 0; s < kSampleValues; ++s) {
                const auto sample = static_cast<unsigned char>(s);
                getCMYKSlow(&sample, &cmykTable[static_cast<size_t>(s)]);
            }
            cmykBySample = cmykTable.data();
            getCMYK(x, cmyk);
            return;
        }
    }
    GfxColor color;
    GfxColorSpace* space = nullptr;
    lookUp(x, &color, &space);
    space->getCMYK(&color, cmyk);
}

void GfxImageColorMap::getRGBLine(const unsigned char* x, GfxRGB* rgb, int n)
{
    if (n <= 0) {
        return;
    }
    // A line is long enough to pay for the tables the rest are read from.
    if (n > 1 && !rgbTried && ok != 0) {
        buildRGBTables();
    }
    // The first pixel takes the ordinary path, so a one-pixel line does not force a table build
    // and still counts towards it.
    getRGB(x, rgb);
    if (rgbBySample != nullptr) {
        for (int i = 1; i < n; ++i) {
            rgb[i] = rgbBySample[x[i]];
        }
        return;
    }
    if (rgbByComp != nullptr) {
        for (int i = 1; i < n; ++i) {
            // The step is nComps and not 3, so a fourth sample is passed over. Widening before the
            // multiplication keeps the offset from overflowing an int.
            const unsigned char* p = x + static_cast<ptrdiff_t>(i) * nComps;
            rgb[i] = {rgbByComp[p[0]], rgbByComp[256 + p[1]], rgbByComp[512 + p[2]]};
        }
        return;
    }
    for (int i = 1; i < n; ++i) {
        getRGB(x + static_cast<ptrdiff_t>(i) * nComps, &rgb[i]);
    }
}

// Writes three bytes per pixel. Returns false with rgb untouched when the space allows no table,
// and the caller must then convert another way.
bool GfxImageColorMap::getRGBBytesLine(const unsigned char* x, unsigned char* rgb, int n)
{
    if (!rgbTried && ok != 0) {
        buildRGBTables();
    }
    if (rgbByComp == nullptr && rgbBySample == nullptr) {
        return false;
    }
    // Built once and kept. Its layout depends on which source table is set, and that does not
    // change after buildRGBTables has run. Green for sample 10 is at 256 + 10 = 266 by component,
    // but at 3 * 10 + 1 = 31 by sample.
    if (rgbByteTable.empty()) {
        rgbByteTable.resize(3 * kSampleValues);
        for (int v = 0; v < kSampleValues; ++v) {
            for (int k = 0; k < 3; ++k) {
                const GfxColorComp c = rgbByComp != nullptr ? rgbByComp[k * kSampleValues + v]
                                       : k == 0             ? rgbBySample[v].r
                                       : k == 1             ? rgbBySample[v].g
                                                            : rgbBySample[v].b;
                // By component: R, G, B tables one after the other; by
                // sample: R, G, B of each sample together.
                rgbByteTable[static_cast<size_t>(rgbByComp != nullptr ? k * kSampleValues + v : 3 * v + k)] =
                    colToByte(c);
            }
        }
    }
    const unsigned char* t = rgbByteTable.data();
    if (rgbByComp != nullptr) {
        for (int i = 0; i < n; ++i, x += nComps, rgb += 3) {
            rgb[0] = t[x[0]];
            rgb[1] = t[kSampleValues + x[1]];
            rgb[2] = t[2 * kSampleValues + x[2]];
        }
    } else {
        for (int i = 0; i < n; ++i, x += nComps, rgb += 3) {
            const unsigned char* e = t + 3 * x[0];
            rgb[0] = e[0];
            rgb[1] = e[1];
            rgb[2] = e[2];
        }
    }
    return true;
}

void GfxImageColorMap::getGrayLine(const unsigned char* x, int* gray, int n)
{
    if (n <= 0) {
        return;
    }
    // Converting the first pixel gives the gray table its chance to be built, so the pointer is
    // tested only afterwards.
    getGray(x, gray);
    if (grayBySample != nullptr) {
        for (int i = 1; i < n; ++i) {
            gray[i] = grayBySample[x[i]];
        }
        return;
    }
    for (int i = 1; i < n; ++i) {
        getGray(x + static_cast<ptrdiff_t>(i) * nComps, &gray[i]);
    }
}

// Gives the decoded components in the image's own space, without tables: an Indexed pixel yields
// its index, not a palette colour. Samples are not clamped to maxPixel here, unlike in lookUp.
void GfxImageColorMap::getColor(const unsigned char* x, GfxColor* color)
{
    for (int k = 0; k < nComps; ++k) {
        color->c[k] = dblToCol(decodeLow[k] + x[k] * decodeRange[k] / maxPixel);
    }
}

// TessaHB2's gray tiles, pattern cache and paint set-up. One-bit gray
// tiles, the two-gray composite and the raster-operation reduction are the
// mono library's; the PGI tile packs two bits a dot in one plane here.

#include "render/tessahb2/paint_setup.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "render/core/memory.h"
#include "render/mono/halftone.h"
#include "render/mono/paint_setup.h"
#include "render/tessahb2/band_table.h"
#include "render/tessahb2/bitmap_emitters.h"
#include "render/tessahb2/image_emitters.h"

namespace render::tessahb2 {

namespace {

constexpr int32_t kPgiPrintType = 1;
// Keeps a tile's width in bits, 8 * rowBytes, within 0xFFFF: 8191 bytes make 65528 bits.
constexpr int32_t kMaxTileRowBytes = 0xFFFF / 8;
// Splits the low key range: masks are numbered from 0 to 0x3FFF and images from 0xC000 to 0xFFFF,
// while composites always carry the 0x4000 bit, which no mask number has.
constexpr uint32_t kKeysPerDepth = 16384;
constexpr uint32_t kImageKeyBase = 0xC000;
constexpr uint32_t kCompositeKeyBit = 0x4000;
constexpr uint8_t kOneBitDepth = 1;
constexpr uint8_t kHalftoneDepth = 8;
constexpr uint32_t kPatternBlack = 0;
constexpr uint32_t kPatternWhite = 1;
constexpr uint32_t kPatternTile = 2;
constexpr int32_t kSourceCopy = 0xCC;

mono::VORADither monoDither(const Dither& d)
{
    return mono::VORADither{static_cast<uint16_t>(d.width), static_cast<uint16_t>(d.height),
                            const_cast<uint8_t*>(d.thresholds)};
}

// Dots a PGI dither row yields: three thresholds a dot, two bits each.
int32_t pgiBits(const Dither& d)
{
    return d.width / 3 * 2;
}

vora::VORAImage* pgiGrayTile(uint8_t level, const Dither& d)
{
    // Rows are whole 32-bit words. The dither row is repeated across them, so the tile may be
    // wider than one pass of the thresholds.
    const int32_t rowBytes = 4 * mono::LCM32(pgiBits(d));
    auto* tile = static_cast<vora::VORAImage*>(VORAMem_Alloc(sizeof(vora::VORAImage), 0));
    if (tile == nullptr) {
        return nullptr;
    }
    const auto bytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(d.height);
    // Asked for with 1, unlike the header: the loop below ORs into the rows and level 255 writes
    // nothing at all, so both count on a cleared buffer.
    tile->baseAddr = static_cast<uint8_t*>(VORAMem_Alloc(bytes, 1));
    if (tile->baseAddr == nullptr) {
        VORAMem_Free(tile);
        return nullptr;
    }
    *tile = vora::VORAImage{tile->baseAddr, 8 * rowBytes, d.height, rowBytes, kGrayTileDepth};
    // Every threshold is at least 0, so level 0 would give three marks in each dot, binary 11
    // throughout, which is 0xFF. Level 255 is kept blank even where a threshold is itself 255.
    if (level == 0) {
        std::memset(tile->baseAddr, 0xFF, bytes);
    } else if (level != 255) {
        for (int32_t y = 0; y < d.height; ++y) {
            const uint8_t* thresholds = d.thresholds + static_cast<size_t>(y) * static_cast<size_t>(d.width);
            uint8_t* row = tile->baseAddr + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
            for (int32_t dot = 0, t = 0; dot < 4 * rowBytes; ++dot) {
                // A dot's value is how many of its three thresholds reach the level, 0 to 3. With
                // level 128, thresholds 200, 128 and 50 give 2; as dot 1 of a byte it is shifted
                // by 4 and adds 0x20.
                const uint32_t marks = (thresholds[t] >= level ? 1U : 0U) + (thresholds[t + 1] >= level ? 1U : 0U) +
                                       (thresholds[t + 2] >= level ? 1U : 0U);
                row[dot / 4] = static_cast<uint8_t>(row[dot / 4] | marks << (6 - 2 * (dot % 4)));
                // The wrap tests for equality, so it works only for a width divisible by 3, which
                // ditherMakesTiles ensures before a tile is made.
                t = t + 3 == d.width ? 0 : t + 3;
            }
        }
    }
    return tile;
}

bool sameTile(const vora::VORAImage& a, const vora::VORAImage& b)
{
    // The shape is compared first, so the dots are read only when both tiles have the same size. A
    // negative row length counts as 0 instead of turning into a huge size_t.
    return a.depth == b.depth && a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes &&
           std::memcmp(a.baseAddr, b.baseAddr,
                       static_cast<size_t>(a.height) * static_cast<size_t>(std::max(a.rowBytes, 0))) == 0;
}

bool append(_pcachehead* cache, const vora::VORAImage& tile, uint32_t key)
{
    auto* entry = static_cast<PatternEntry*>(VORAMem_Alloc(sizeof(PatternEntry), 0));
    if (entry == nullptr) {
        return false;
    }
    *entry = PatternEntry{nullptr, tile, key};
    // Entries go to the tail, never the head, because searchScreen takes the last entry of a depth
    // to find the next free number.
    PatternEntry** link = &cache->first;
    while (*link != nullptr) {
        link = &(*link)->next;
    }
    *link = entry;
    return true;
}

uint8_t* searchScreen(vora::VORAImage* tile, _pcachehead* cache, uint32_t base)
{
    // Looks for equal dots and keeps the tile if there are none. On a hit the caller's dots are
    // freed and the cached address is returned, so the caller must go on with the returned
    // address. On null nothing was freed and the dots still belong to the caller.
    const PatternEntry* last = nullptr;
    for (PatternEntry* e = cache->first; e != nullptr; e = e->next) {
        if (e->tile.depth != tile->depth) {
            continue;
        }
        if (sameTile(e->tile, *tile)) {
            VORAMem_Free(tile->baseAddr);
            return e->tile.baseAddr;
        }
        last = e;
    }
    // Numbering continues from the last entry of the same depth: with base 0xC000 and last key
    // 0xC004, n is 5 and the new key 0xC005. The first entry gets the base itself.
    const uint32_t n = last == nullptr ? 0 : (last->key - base) + 1;
    if (n >= kKeysPerDepth || !append(cache, *tile, base + n)) {
        return nullptr;
    }
    return tile->baseAddr;
}

uint8_t corrected(const gstate* state, uint8_t gray)
{
    return state->correction.table != nullptr ? state->correction.table[gray] : gray;
}

// The gray's tile from the table, else made and kept; made tells which.
Result grayTile(uint8_t gray, const gstate* state, const device* dev, _pcachehead* cache, vora::VORAImage** out,
                bool* made = nullptr)
{
    *out = SearchPatternWithGray(gray, cache);
    if (made != nullptr) {
        *made = *out == nullptr;
    }
    if (*out != nullptr) {
        return kOK;
    }
    // Tested ahead of the making because MakeHalftoneFromGray answers null both for an unusable
    // dither and for lack of memory; this way the two give different results.
    if (!ditherMakesTiles(state->dither, dev->printType)) {
        return kBadArg;
    }
    // No table is passed, since callers hand in a gray that has already been corrected; a table
    // here would correct it twice.
    vora::VORAImage* tile = MakeHalftoneFromGray(gray, state->dither, nullptr, dev->printType);
    if (tile == nullptr) {
        return kMemFull;
    }
    // Until registration succeeds the cache does not own the tile, so it is freed here; afterwards
    // DisposePattern frees it.
    if (RegisterPatternWithGray(tile, gray, cache) == nullptr) {
        mono::freeHalftone(tile);
        return kMemFull;
    }
    *out = tile;
    return kOK;
}

// A one-bit screen painted over the back gray (opaque): the two grays'
// tiles composed through the screen, found again by their key.
Result opaqueScreen(const gstate* state, device* dev, _pcachehead* cache)
{
    const uint8_t fore = corrected(state, state->foreGray);
    vora::VORAImage* foreTile = nullptr;
    bool madeFore = false;
    Result r = grayTile(fore, state, dev, cache, &foreTile, &madeFore);
    if (r != kOK) {
        return r;
    }
    uint8_t back = fore;
    vora::VORAImage* backTile = foreTile;
    bool madeBack = false;
    // Equal grays share one tile. Two different grays that the correction maps to the same value
    // need no special case: the second lookup finds the tile the first one kept.
    if (state->foreGray != state->backGray) {
        back = corrected(state, state->backGray);
        r = grayTile(back, state, dev, cache, &backTile, &madeBack);
        if (r != kOK) {
            return r;
        }
    }
    const auto number = static_cast<int32_t>(SearchCacheNumber(&state->screen, cache));
    // A composite is registered only after both its gray tiles are kept, and the two are disposed
    // of together. A gray tile made just now therefore means no such composite exists, and the
    // search is skipped.
    const vora::VORAImage* found = madeFore || madeBack ? nullptr : SearchPatternWithFBM(fore, back, number, cache);
    if (found != nullptr) {
        // Only the header is copied; the dots stay the cache's and must not be freed through the
        // device.
        dev->patternTile = *found;
        return kOK;
    }
    vora::VORAImage* composite = mono::MakeCompositeHalftone(foreTile, backTile, &state->screen);
    if (composite == nullptr) {
        return kMemFull;
    }
    if (RegisterPatternWithFBM(composite, fore, back, number, cache) == nullptr) {
        mono::freeHalftone(composite);
        return kMemFull;
    }
    dev->patternTile = *composite;
    // Registration copied the header into the cache entry, so only this header is released. The
    // dots live on in the cache and in patternTile.
    VORAMem_Free(composite);
    return kOK;
}

void install(device* dev, BlockEmitter block, RasterEmitter raster)
{
    dev->blockEmitter = block;
    dev->rasterEmitter = raster;
}

}  // namespace

bool ditherMakesTiles(const Dither* dither, int32_t printType)
{
    // Has to come first: the code below reads the dither's fields and works out row lengths from a
    // width that must be positive.
    if (dither == nullptr || dither->width <= 0 || dither->height <= 0 || dither->thresholds == nullptr) {
        return false;
    }
    if (printType != kPgiPrintType) {
        return mono::screenUsable(monoDither(*dither), false);
    }
    // Three thresholds make a dot, so other widths are refused. The row length is worked out just
    // as in pgiGrayTile, and the two must stay in step.
    return dither->width % 3 == 0 && 4 * mono::LCM32(pgiBits(*dither)) <= kMaxTileRowBytes;
}

vora::VORAImage* MakeHalftoneFromGray(uint8_t gray, const Dither* dither, const uint8_t* table, int32_t printType)
{
    if (!ditherMakesTiles(dither, printType)) {
        return nullptr;
    }
    if (printType != kPgiPrintType) {
        const mono::VORADither d = monoDither(*dither);
        return mono::MakeHalftoneFromGray(gray, &d, table);
    }
    // The PGI maker knows no table, so the correction is applied to the gray here, while the mono
    // maker above is given the table itself.
    return pgiGrayTile(table != nullptr ? table[gray] : gray, *dither);
}

vora::VORAImage* SearchPatternWithGray(uint8_t gray, _pcachehead* cache)
{
    return cache->grays == nullptr ? nullptr : cache->grays[gray];
}

uint8_t* RegisterPatternWithGray(vora::VORAImage* tile, uint8_t gray, _pcachehead* cache)
{
    if (cache->grays == nullptr) {
        // The table is made at the first registration and asked for cleared, since a null slot is
        // how a search learns that a gray has no tile yet.
        cache->grays = static_cast<vora::VORAImage**>(VORAMem_Alloc(256 * sizeof(vora::VORAImage*), 1));
        if (cache->grays == nullptr) {
            return nullptr;
        }
    }
    // The slot is overwritten without freeing what it held, so register a gray only after a search
    // for it came back empty, as grayTile does.
    cache->grays[gray] = tile;
    return tile->baseAddr;
}

uint32_t SearchCacheNumber(const vora::VORAImage* screen, _pcachehead* cache)
{
    for (const PatternEntry* e = cache->first; e != nullptr; e = e->next) {
        // Compares addresses, not dots: a screen is recognised only if it uses the address that
        // SearchPatternWithMask or SearchPatternWithImage returned.
        if (e->tile.baseAddr == screen->baseAddr) {
            return e->key;
        }
    }
    return kNoCacheNumber;
}

vora::VORAImage* SearchPatternWithFBM(uint8_t fore, uint8_t back, int32_t number, _pcachehead* cache)
{
    // Fore gray in the top byte, back gray in the next, the screen's number with the composite bit
    // below: 0x80, 0xFF and 5 give 0x80FF4005.
    const uint32_t key =
        (uint32_t{fore} << 24) + (uint32_t{back} << 16) + ((static_cast<uint32_t>(number) & 0xFFFF) | kCompositeKeyBit);
    for (PatternEntry* e = cache->first; e != nullptr; e = e->next) {
        if (e->key == key) {
            return &e->tile;
        }
    }
    return nullptr;
}

uint8_t* RegisterPatternWithFBM(vora::VORAImage* tile, uint8_t fore, uint8_t back, int32_t number, _pcachehead* cache)
{
    // Must stay the same formula as in SearchPatternWithFBM, or composites would be stored but
    // never found again.
    const uint32_t key =
        (uint32_t{fore} << 24) + (uint32_t{back} << 16) + ((static_cast<uint32_t>(number) & 0xFFFF) | kCompositeKeyBit);
    return append(cache, *tile, key) ? tile->baseAddr : nullptr;
}

uint8_t* SearchPatternWithMask(vora::VORAImage* tile, _pcachehead* cache)
{
    return searchScreen(tile, cache, 0);
}

uint8_t* SearchPatternWithImage(vora::VORAImage* tile, _pcachehead* cache)
{
    return searchScreen(tile, cache, kImageKeyBase);
}

void DisposePattern(_pcachehead* cache)
{
    // Entries own their dots, while the gray table owns whole tiles. Both are left empty, so the
    // cache can be filled again, but device tiles copied from it then point to freed dots and need
    // a new set-up.
    while (cache->first != nullptr) {
        PatternEntry* e = cache->first;
        cache->first = e->next;
        VORAMem_Free(e->tile.baseAddr);
        VORAMem_Free(e);
    }
    if (cache->grays != nullptr) {
        for (int g = 0; g < 256; ++g) {
            mono::freeHalftone(cache->grays[g]);
        }
        VORAMem_Free(cache->grays);
        cache->grays = nullptr;
    }
}

Result GDSetDevicePattern(const gstate* state, device* dev, _pcachehead* cache)
{
    const vora::VORAImage& screen = state->screen;
    if (screen.depth == kOneBitDepth) {
        dev->patternOpaque = state->screenOpaque;
        // An opaque screen is already folded into the composite tile, so no mask tile is set. A
        // transparent one keeps the plain gray tile and passes the screen along as the mask.
        if (state->screenOpaque != 0) {
            const Result r = opaqueScreen(state, dev, cache);
            if (r != kOK) {
                return r;
            }
        } else {
            vora::VORAImage* tile = nullptr;
            const Result r = grayTile(corrected(state, state->foreGray), state, dev, cache, &tile);
            if (r != kOK) {
                return r;
            }
            dev->patternTile = *tile;
            dev->patternMaskTile = screen;
        }
        dev->patternKind = kPatternTile;
        return kOK;
    }
    if (screen.depth == kHalftoneDepth) {
        dev->patternOpaque = 1;
        // An 8-bit screen is used as it stands, without gray tiles or the cache, and the state's
        // screen type becomes the pattern kind.
        dev->patternKind = static_cast<uint32_t>(state->screenType);
        dev->patternTile = screen;
        return kOK;
    }
    dev->patternOpaque = 1;
    const uint8_t g = corrected(state, state->foreGray);
    vora::VORAImage* tile = nullptr;
    const Result r = grayTile(g, state, dev, cache, &tile);
    if (r != kOK) {
        return r;
    }
    // The corrected gray decides, not the requested one. Pure black and white get kinds of their
    // own so that the logical functions can be reduced; the tile is set for them all the same.
    dev->patternKind = g == 0 ? kPatternBlack : g == 255 ? kPatternWhite : kPatternTile;
    dev->patternTile = *tile;
    return kOK;
}

Result GDSetDeviceSrcColor(uint8_t gray, const gstate* state, device* dev, _pcachehead* cache)
{
    vora::VORAImage* tile = nullptr;
    const Result r = grayTile(corrected(state, gray), state, dev, cache, &tile);
    if (r != kOK) {
        return r;
    }
    dev->sourceTile = *tile;
    // This overwrites the kind GDSetDevicePattern chose. Called after it, the next logical
    // function is treated as having a tile pattern; called before it, as in prepareImage, the
    // pattern's own kind wins.
    dev->patternKind = kPatternTile;
    return kOK;
}

void GDSetLogicalFunc(int32_t code, device* dev, uint8_t withSource)
{
    // The unreduced code is kept beside the reduced one because GDPrepareStroke decides on it. The
    // reduction reads patternKind, so the pattern must be set first.
    dev->requestedFunc = code;
    dev->logicalFunc = static_cast<int32_t>(
        mono::effectiveLogicalFunc(static_cast<uint32_t>(code), dev->patternKind, withSource != 0));
}

void GDSetLogicalFunc2(int32_t code, device* dev)
{
    dev->requestedFunc2 = code;
    if (dev->patternKind == kPatternWhite) {
        // With a solid pattern only half of the code matters, and times 17 copies that half into
        // both nibbles, so the pattern no longer counts. For 0xCA, white gives 0xAA and black
        // 0xCC.
        dev->logicalFunc2 = (code & 0x0F) * 17;
    } else if (dev->patternKind == kPatternBlack) {
        dev->logicalFunc2 = (code >> 4) * 17;
    } else {
        dev->logicalFunc2 = code;
    }
}

Result GDPreparePaint(const gstate* state, device* dev, _pcachehead* cache, int32_t code)
{
    const Result r = GDSetDevicePattern(state, dev, cache);
    if (r != kOK) {
        return r;
    }
    GDSetLogicalFunc(code, dev, 0);
    install(dev, SetPCodeRectangle, SetPCodeLset);
    return kOK;
}

Result GDPrepareStroke(const gstate* state, device* dev, _pcachehead* cache, int32_t code)
{
    const Result r = GDSetDevicePattern(state, dev, cache);
    if (r != kOK) {
        return r;
    }
    GDSetLogicalFunc(code, dev, 0);
    // Tests the requested code, so whether a stroke needs the XOR emitters does not depend on how
    // the pattern's gray reduced it.
    if (mono::strokeNeedsXor(static_cast<uint32_t>(dev->requestedFunc))) {
        install(dev, SetPCodeXORRectangle, SetPCodeXORLset);
    } else {
        install(dev, SetPCodeRectangle, SetPCodeLset);
    }
    return kOK;
}

void GDSetBitmapWriteFunc(device* dev)
{
    static constexpr BlockEmitter kBlocks[4] = {SetPCodeBitmapBlock, SetPCode90BitmapBlock, SetPCode180BitmapBlock,
                                                SetPCode270BitmapBlock};
    static constexpr RasterEmitter kRasters[4] = {SetPCodeBitmapRaster, SetPCode90BitmapRaster, SetPCode180BitmapRaster,
                                                  SetPCode270BitmapRaster};
    const int32_t turn = mono::bitmapTurn(dev->imageMatrix);
    // The turn doubles as the index into both tables, so their entries must keep the same order.
    // Without a turn the emitters already installed stay.
    if (turn != mono::kNoTurn) {
        install(dev, kBlocks[turn], kRasters[turn]);
    }
}

Result GDPreparePaintBitmap(const vora::VORAImage* bitmap, const GDMatrix* matrix, const gstate* state, device* dev,
                            _pcachehead* cache)
{
    dev->image = *bitmap;
    dev->imageMatrix = *matrix;
    dev->imageOrigin = GDImageOriginOf(*matrix);
    const Result r = GDSetDevicePattern(state, dev, cache);
    if (r != kOK) {
        return r;
    }
    // A failure here is held back: the function and emitters are still set, and the result is
    // returned at the end. A failing pattern, by contrast, returns at once.
    const Result source = GDSetDeviceSrcColor(state->foreGray, state, dev, cache);
    GDSetLogicalFunc(kSourceCopy, dev, 1);
    // Scaled or slanted, the bitmap is sampled as a transparent one-bit
    // image: the device may hold no emitters, or another shape's.
    install(dev, SetPCodeMaskBlock, SetPCodeMaskRaster);
    // Has to follow the install above, since it replaces the mask emitters only when the matrix is
    // a plain turn.
    GDSetBitmapWriteFunc(dev);
    return source;
}

namespace {

// Codes whose result is the same for either source bit.
bool ignoresSource(int32_t code)
{
    // Bits 2, 3, 6 and 7 hold the results for a set source bit, the others those for a clear one.
    // Shifted onto each other, 0xF0 gives 0x30 on both sides and ignores the source; 0xCC gives
    // 0x33 against 0 and does not.
    return ((code >> 2) & 0x33) == (code & 0x33);
}

struct ImagePair {
    BlockEmitter block;
    RasterEmitter raster;
};

// The emitters of an image of this depth, plain or with a mask plane; none
// for depths without any.
std::optional<ImagePair> imageEmitters(uint8_t depth, bool opaque, bool masked)
{
    // Only one-bit images look at opaque; for the other depths it has no effect on the choice.
    switch (depth) {
    case 4:
    case 8:
        return masked ? ImagePair{SetPCodeRop4IndexImageBlock, SetPCodeRop4IndexImageRaster}
                      : ImagePair{SetPCodeIndexImageBlock, SetPCodeIndexImageRaster};
    case 1:
        if (opaque) {
            return masked ? ImagePair{SetPCodeRop4OpaqueMaskBlock, SetPCodeRop4OpaqueMaskRaster}
                          : ImagePair{SetPCodeOpaqueMaskBlock, SetPCodeOpaqueMaskRaster};
        }
        return masked ? ImagePair{SetPCodeRop4MaskBlock, SetPCodeRop4MaskRaster}
                      : ImagePair{SetPCodeMaskBlock, SetPCodeMaskRaster};
    case 255:
        return masked ? ImagePair{SetPCodeRop4ImageBlock, SetPCodeRop4ImageRaster}
                      : ImagePair{SetPCodeImageBlock, SetPCodeImageRaster};
    default:
        return std::nullopt;
    }
}

// The image set-up up to the pattern; a failing source colour is answered
// at once, otherwise the pattern's result.
Result prepareImage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                    _pcachehead* cache, bool& stopped)
{
    stopped = false;
    dev->image = *image;
    dev->imageMatrix = *matrix;
    dev->imageOrigin = GDImageOriginOf(*matrix);
    dev->opaque = image->depth == 1 ? state->bgMode : 1;
    // A transparent one-bit image paints its set bits in a single gray, so that gray is made the
    // source tile. This comes before the pattern set-up, which must have the last word on
    // patternKind.
    if (image->depth == 1 && dev->opaque == 0) {
        const Result source = GDSetDeviceSrcColor(state->setBitGray, state, dev, cache);
        if (source != kOK) {
            stopped = true;
            return source;
        }
    }
    dev->setBitGray = state->setBitGray;
    dev->clearBitGray = state->clearBitGray;
    return GDSetDevicePattern(state, dev, cache);
}

}  // namespace

Result GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, const gstate* state, device* dev,
                           _pcachehead* cache, int32_t code)
{
    bool stopped = false;
    const Result pattern = prepareImage(image, matrix, state, dev, cache, stopped);
    // Only a failed source colour ends the call here. A failed pattern still gets its function and
    // emitters, and its result is returned at the end.
    if (stopped) {
        return pattern;
    }
    GDSetLogicalFunc(code, dev, 1);
    // When the reduced code does not depend on the source, the image is painted as a plain area.
    // This comes before the depth test, so such a code works for image depths that have no
    // emitters.
    if (ignoresSource(dev->logicalFunc)) {
        install(dev, SetPCodeRectangle, SetPCodeLset);
        return pattern;
    }
    const std::optional<ImagePair> pair = imageEmitters(image->depth, dev->opaque != 0, false);
    if (!pair) {
        return vora::kVoraBadArgument;
    }
    install(dev, pair->block, pair->raster);
    return pattern;
}

Result GDPreparePaintRop4Image(const vora::VORAImage* image, const vora::VORAImage* mask, const GDMatrix* matrix,
                               const gstate* state, device* dev, _pcachehead* cache)
{
    bool stopped = false;
    const Result pattern = prepareImage(image, matrix, state, dev, cache, stopped);
    if (stopped) {
        return pattern;
    }
    dev->maskImage = *mask;
    // Replaces the value prepareImage set, which is 1 for deeper images, with the state's
    // background mode at every depth.
    dev->opaque = state->bgMode;
    GDSetLogicalFunc(state->rop, dev, 1);
    // Both codes are reduced against the pattern kind prepareImage left behind, so neither may be
    // set before it.
    GDSetLogicalFunc2(state->rop2, dev);
    const std::optional<ImagePair> pair = imageEmitters(image->depth, dev->opaque != 0, true);
    if (!pair) {
        return vora::kVoraBadArgument;
    }
    install(dev, pair->block, pair->raster);
    return pattern;
}

Result GDPrepareImageCache(const gstate* state, device* dev, _pcachehead* cache)
{
    const Result r = GDSetDevicePattern(state, dev, cache);
    if (r != kOK) {
        return r;
    }
    // The same steps as for a bitmap, but the device's image fields and emitters are left alone.
    // The source tile comes after the pattern, so the copy code is set with the tile kind.
    const Result source = GDSetDeviceSrcColor(state->foreGray, state, dev, cache);
    GDSetLogicalFunc(kSourceCopy, dev, 1);
    return source;
}

}  // namespace render::tessahb2

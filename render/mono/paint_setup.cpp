// The mono paint set-up: patterns and source colour registered and queued
// by number, the logical function reduced, the emitter pair installed.
#include "render/mono/paint_setup.h"

#include <cstring>

#include "render/core/memory.h"
#include "render/mono/halftone.h"
#include "render/mono/pattern_cache.h"

namespace render::mono {

namespace {

// A registered gray halftone: its number, rows and record (VORAImage or
// IMMDPGIImage by form), and whether this call made it.
struct GrayHalftone {
    // Holds 0x8000 | level: a gray of 0x40 that the tone table turns into 0x50 gets number 0x8050.
    uint16_t number = 0;
    uint32_t height = 0;
    void* record = nullptr;
    // compositePattern looks for an existing composite only when this is false for both of its
    // grays.
    bool made = false;
};

uint8_t toned(const gstate& gs, uint8_t gray)
{
    return gs.toneTable != nullptr ? gs.toneTable[gray] : gray;
}

// The registry's halftone of the gray (after the tone table), made,
// queued and registered under 0x8000 | level on first use.
Result grayHalftone(const gstate& gs, device& dev, uint8_t gray, bool pgi, GrayHalftone* out)
{
    const uint8_t key = toned(gs, gray);
    CMonoPatternControl& registry = *dev.job->patterns;
    out->number = static_cast<uint16_t>(kSortGray | key);
    out->made = false;
    // The search takes the level alone, so the casts below rely on a record having been made in
    // the same form, PGI or not, as this call asks for.
    out->record = registry.SearchPatternWithGray(key);
    if (out->record != nullptr) {
        out->height = pgi ? uint32_t(static_cast<const IMMDPGIImage*>(out->record)->height)
                          : uint32_t(static_cast<const vora::VORAImage*>(out->record)->height);
        return kOK;
    }
    // The screen is needed only to make a halftone; a gray already registered is served even
    // without one.
    if (gs.dither == nullptr || !screenUsable(*gs.dither, pgi)) {
        return kBadArg;
    }
    // Registered only once its download is queued: a number the printer
    // never receives must not serve later paints.
    Result queued = kOK;
    if (pgi) {
        IMMDPGIImage* h = MakeHalftoneFromGrayPGI(key, gs.dither, nullptr);
        if (h == nullptr) {
            return kMemFull;
        }
        // The download takes data2 before data, the reverse of the order SearchCacheNumber takes
        // them in. The composite path below does the same.
        queued = dev.pageWriter->VORAPcodePGIPatternCache(uint16_t(h->width), uint16_t(h->height), h->data2, h->data,
                                                          out->number);
        if (queued != kOK) {
            freeHalftone(h);
            return kMemFull;
        }
        out->record = h;
        out->height = uint32_t(h->height);
    } else {
        vora::VORAImage* h = MakeHalftoneFromGray(key, gs.dither, nullptr);
        if (h == nullptr) {
            return kMemFull;
        }
        queued =
            dev.pageWriter->VORAPcodePatternCache(uint16_t(h->width), uint16_t(h->height), h->baseAddr, out->number);
        if (queued != kOK) {
            freeHalftone(h);
            return kMemFull;
        }
        out->record = h;
        out->height = uint32_t(h->height);
    }
    registry.RegisterPatternWithGray(out->record, key);
    out->made = true;
    return kOK;
}

// Sets patternMode to 2 as well, so a caller that needs the pattern's own mode must run the
// pattern set-up after this.
Result srcColor(uint8_t gray, gstate& gs, device& dev, bool pgi)
{
    GrayHalftone h;
    const Result r = grayHalftone(gs, dev, gray, pgi, &h);
    if (r != kOK) {
        return r;
    }
    (pgi ? dev.pgiSrcColor : dev.srcColor) = DevicePattern{h.number, h.height};
    dev.patternMode = 2;
    return kOK;
}

Result queuePattern(device& dev, const vora::VORAImage& image, uint16_t number)
{
    return dev.pageWriter->VORAPcodePatternCache(uint16_t(image.width), uint16_t(image.height), image.baseAddr,
                                                 number) == kOK
               ? kOK
               : kMemFull;
}

// White on black: the bitmap inverted, registered as a mask and queued.
Result invertedPattern(gstate& gs, device& dev)
{
    const vora::VORAImage& p = gs.patternImage;
    // The product is formed in 64 bits and covers whole rows, so padding bits are inverted too.
    // The bitmap in the state is left as it is.
    const auto bytes = static_cast<uint32_t>(int64_t(p.rowBytes) * p.height);
    auto* inverted = static_cast<uint8_t*>(VORAMem_Alloc(bytes, 0));
    if (inverted == nullptr) {
        return kMemFull;
    }
    for (uint32_t i = 0; i < bytes; ++i) {
        inverted[i] = static_cast<uint8_t>(~p.baseAddr[i]);
    }
    vora::VORAImage copy = p;
    copy.baseAddr = inverted;
    CMonoPatternControl& registry = *dev.job->patterns;
    // The count before registering marks what WithdrawSince takes back if the download cannot be
    // queued.
    const uint16_t held = registry.count;
    // The inverted copy is freed here only when the search answers null. Otherwise the pointer it
    // returns, which need not be the copy just made, is the one looked up and queued.
    uint8_t* data = registry.SearchPatternWithMask(&copy);
    if (data == nullptr) {
        VORAMem_Free(inverted);
        return kMemFull;
    }
    // The number comes from the registry because gs.patternNumber is the one the uninverted bitmap
    // is queued under.
    const uint16_t number = registry.SearchCacheNumber(data, nullptr);
    copy.baseAddr = data;
    const Result r = queuePattern(dev, copy, number);
    if (r != kOK) {
        registry.WithdrawSince(held);
        return r;
    }
    dev.pattern = DevicePattern{number, uint32_t(p.height)};
    return kOK;
}

// Two grays through the bitmap pattern: found by key when both halftones
// existed, else made, registered and queued.
Result compositePattern(gstate& gs, device& dev, bool pgi)
{
    GrayHalftone fg;
    Result r = grayHalftone(gs, dev, gs.fgGray, pgi, &fg);
    if (r != kOK) {
        return r;
    }
    // Equal grays share one halftone, which saves the second lookup.
    GrayHalftone bg = fg;
    if (gs.bgGray != gs.fgGray) {
        r = grayHalftone(gs, dev, gs.bgGray, pgi, &bg);
        if (r != kOK) {
            return r;
        }
    }
    // Composites are keyed by levels after the tone table plus the pattern number, so two grays
    // that the table maps to one level find the same composite.
    const uint8_t fgKey = toned(gs, gs.fgGray);
    const uint8_t bgKey = toned(gs, gs.bgGray);
    CMonoPatternControl& registry = *dev.job->patterns;
    DevicePattern& target = pgi ? dev.pgiPattern : dev.pattern;
    // A composite is built from both halftones, so when either was made just now the search is
    // skipped and a new composite is made.
    if (!fg.made && !bg.made) {
        if (void* found = registry.SearchPatternWithFBM(fgKey, bgKey, gs.patternNumber)) {
            if (pgi) {
                const auto* c = static_cast<const IMMDPGIImage*>(found);
                target = DevicePattern{registry.SearchCacheNumber(c->data, c->data2), uint32_t(c->height)};
            } else {
                const auto* c = static_cast<const vora::VORAImage*>(found);
                target = DevicePattern{registry.SearchCacheNumber(c->baseAddr, nullptr), uint32_t(c->height)};
            }
            return kOK;
        }
    }
    // Registered for good only once its download is queued: a later paint
    // finds a composite by its key and sends no download.
    const uint16_t held = registry.count;
    if (pgi) {
        IMMDPGIImage* c = MakeCompositeHalftonePGI(static_cast<const IMMDPGIImage*>(fg.record),
                                                   static_cast<const IMMDPGIImage*>(bg.record), &gs.patternImage2);
        if (c == nullptr) {
            return kMemFull;
        }
        // Registration comes before the download here, unlike in grayHalftone, because the number
        // can only be looked up once the registry knows the planes. That is why a failed download
        // has to be withdrawn. Until registration succeeds the whole composite is still this
        // function's to free.
        if (registry.RegisterPatternWithFBM(c, fgKey, bgKey, gs.patternNumber) != kOK) {
            freeHalftone(c);
            return kMemFull;
        }
        const uint16_t number = registry.SearchCacheNumber(c->data, c->data2);
        // Built now because the record c is freed before the result of the download is tested. The
        // target changes only on success, so a failure leaves the device's earlier pattern in
        // place.
        const DevicePattern made{number, uint32_t(c->height)};
        const Result queued = dev.pageWriter->VORAPcodePGIPatternCache(uint16_t(c->width), uint16_t(c->height),
                                                                       c->data2, c->data, number);
        VORAMem_Free(c);  // the planes are the registry's
        if (queued != kOK) {
            registry.WithdrawSince(held);
            return kMemFull;
        }
        target = made;
        return kOK;
    }
    vora::VORAImage* c = MakeCompositeHalftone(static_cast<const vora::VORAImage*>(fg.record),
                                               static_cast<const vora::VORAImage*>(bg.record), &gs.patternImage);
    if (c == nullptr) {
        return kMemFull;
    }
    if (registry.RegisterPatternWithFBM(c, fgKey, bgKey, gs.patternNumber) != kOK) {
        freeHalftone(c);
        return kMemFull;
    }
    // From here the one-plane form follows the same order as the PGI form: number, download, free
    // the record, then withdraw or set the target.
    const uint16_t number = registry.SearchCacheNumber(c->baseAddr, nullptr);
    const DevicePattern made{number, uint32_t(c->height)};
    const Result queued = queuePattern(dev, *c, number);
    VORAMem_Free(c);
    if (queued != kOK) {
        registry.WithdrawSince(held);
        return queued;
    }
    target = made;
    return kOK;
}

// Picks one of five routes: a transparent bitmap, the bitmap as it is, its inverse, a composite of
// two halftones, or, for other depths, an 8-bit pattern or a solid gray. Each sets patternMode,
// which GDSetLogicalFunc reads, so this has to run first.
Result patternSetup(gstate& gs, device& dev, bool pgi)
{
    const vora::VORAImage& bitmap = pgi ? gs.patternImage2 : gs.patternImage;
    DevicePattern& target = pgi ? dev.pgiPattern : dev.pattern;
    if (bitmap.depth == 1) {
        dev.patternOpaque = gs.patternOpaque;
        dev.patternMode = 2;
        // A transparent pattern needs two tiles: the foreground's halftone as the pattern and the
        // bitmap itself as the mask. The background gray is not used.
        if (gs.patternOpaque == 0) {
            GrayHalftone h;
            const Result r = grayHalftone(gs, dev, gs.fgGray, pgi, &h);
            if (r != kOK) {
                return r;
            }
            target = DevicePattern{h.number, h.height};
            dev.maskPattern = DevicePattern{uint32_t(gs.patternNumber), uint32_t(gs.patternImage.height)};
            return kOK;
        }
        // Black on white needs no halftone, as the bitmap already holds the dots. The grays are
        // compared before the tone table, and PGI patterns go to the composite instead.
        if (!pgi && gs.fgGray == 0 && gs.bgGray == 255) {
            const auto number = static_cast<uint16_t>(gs.patternNumber);
            const Result r = queuePattern(dev, gs.patternImage, number);
            if (r == kOK) {
                target = DevicePattern{number, uint32_t(gs.patternImage.height)};
            }
            return r;
        }
        if (!pgi && gs.fgGray == 255 && gs.bgGray == 0) {
            return invertedPattern(gs, dev);
        }
        return compositePattern(gs, dev, pgi);
    }
    // An 8-bit pattern is only looked up by its planes and not queued here, so it must have been
    // registered before the paint.
    if (gs.patternImage.depth == 8) {
        dev.patternOpaque = 1;
        dev.patternMode = gs.screenMode;
        CMonoPatternControl& registry = *dev.job->patterns;
        target = DevicePattern{
            registry.SearchCacheNumber(gs.patternImage.baseAddr, pgi ? gs.patternImage2.baseAddr : nullptr),
            uint32_t(gs.patternImage.height)};
        return kOK;
    }
    dev.patternOpaque = 1;
    const uint8_t level = toned(gs, gs.fgGray);
    // Level 0 gives mode 0 and level 255 mode 1, which let effectiveLogicalFunc drop the pattern
    // from the operation. The halftone is still fetched for both, so a failure there fails the
    // paint.
    dev.patternMode = level == 0 ? 0 : level == 255 ? 1 : 2;
    GrayHalftone h;
    const Result r = grayHalftone(gs, dev, gs.fgGray, pgi, &h);
    if (r == kOK) {
        target = DevicePattern{h.number, h.height};
    }
    return r;
}

Result pattern(gstate& gs, device& dev)
{
    return dev.pgiMode == 1 ? GDSetDevicePGIPattern(&gs, &dev) : GDSetDevicePattern(&gs, &dev);
}

Result sourceColour(uint8_t gray, gstate& gs, device& dev)
{
    return dev.pgiMode == 1 ? GDSetDevicePGISrcColor(gray, &gs, &dev) : GDSetDeviceSrcColor(gray, &gs, &dev);
}

void install(device& dev, const EmitterPair& pair)
{
    dev.blockEmitter = pair.block;
    dev.rasterEmitter = pair.raster;
}

// The job flag alone decides whether fills go out as rectangle sets or line sets.
const EmitterPair& fillPair(const device& dev)
{
    const MonoEmitterTable& t = *dev.job->emitters;
    return (dev.jobFlags & kJobRectsets) != 0 ? t.rectangleSets : t.lineSets;
}

}  // namespace

// These are the seven codes made of the hex digits 0, 5, A and F with at least one 5. The digit 5
// means the destination is inverted for that pattern value, so a dot painted twice turns back:
// under 0x5A with the pattern bit set, 0 becomes 1 and then 0 again. Overlapping parts of a stroke
// would show this.
bool strokeNeedsXor(uint32_t rop)
{
    switch (rop) {
    case 0x05:
    case 0x50:
    case 0x55:
    case 0x5A:
    case 0x5F:
    case 0xA5:
    case 0xF5:
        return true;
    default:
        return false;
    }
}

// Rewrites the code so that it no longer depends on an operand that is absent or constant. Result
// bit 4P + 2S + D is kept for the fixed value and copied over the other. A patternKind other than
// 0 or 1 leaves the pattern in.
uint32_t effectiveLogicalFunc(uint32_t rop, uint32_t patternKind, bool withSource)
{
    rop &= 0xFF;
    if (!withSource) {
        // Keeps the bits for S = 0 and copies them to S = 1: 0x5A gives 0x12, times 5 is 0x5A
        // again, while 0xCC gives 0.
        rop = (rop & 0x33) * 5;
    }
    if (patternKind == 1) {
        // A white pattern has P = 0, so the low digit fills both: 0xF0 becomes 0x00.
        rop = (rop & 0x0F) * 17;
    } else if (patternKind == 0) {
        // A black pattern has P = 1, so the high digit fills both: 0xF0 becomes 0xFF.
        rop = (rop & 0xF0) + (rop >> 4);
    }
    return rop;
}

// Reads patternMode, so the pattern must be set up first. The requested code is kept beside the
// reduced one because GDPrepareStroke tests it.
void GDSetLogicalFunc(uint32_t rop, device* dev, bool withSource)
{
    dev->requestedRop = rop;
    dev->effectiveRop = effectiveLogicalFunc(rop, dev->patternMode, withSource);
}

Result GDSetDeviceSrcColor(uint8_t gray, gstate* gs, device* dev)
{
    return srcColor(gray, *gs, *dev, false);
}

Result GDSetDevicePGISrcColor(uint8_t gray, gstate* gs, device* dev)
{
    return srcColor(gray, *gs, *dev, true);
}

Result GDSetDevicePattern(gstate* gs, device* dev)
{
    return patternSetup(*gs, *dev, false);
}

Result GDSetDevicePGIPattern(gstate* gs, device* dev)
{
    return patternSetup(*gs, *dev, true);
}

// A failed pattern returns before the logical function and the emitters are touched, so those of
// the previous paint stay installed.
Result GDPreparePaint(gstate* gs, device* dev, uint32_t rop)
{
    const Result r = pattern(*gs, *dev);
    if (r != kOK) {
        return r;
    }
    GDSetLogicalFunc(rop, dev, false);
    install(*dev, fillPair(*dev));
    return kOK;
}

Result GDPrepareStroke(gstate* gs, device* dev, uint32_t rop)
{
    const Result r = pattern(*gs, *dev);
    if (r != kOK) {
        return r;
    }
    GDSetLogicalFunc(rop, dev, false);
    // The requested code is tested, not the reduced one: 0x5A with a white pattern reduces to
    // 0xAA, which is not in the list, yet still takes the xor pair.
    install(*dev, strokeNeedsXor(dev->requestedRop) ? dev->job->emitters->xorLineSets : fillPair(*dev));
    return kOK;
}

namespace {

// Rows long enough for the width at the image's depth (255: a byte a pixel).
bool rowsHoldWidth(const vora::VORAImage& image)
{
    // Computed in 64 bits so that a large width cannot overflow. A 4-bit image 5 wide needs (20 +
    // 7) / 8 = 3 bytes a row, and an image of no rows or columns passes.
    const int64_t bits = image.depth == 255 ? 8 : image.depth;
    return image.width >= 0 && image.height >= 0 && image.rowBytes >= 0 &&
           (int64_t{image.width} * bits + 7) / 8 <= image.rowBytes;
}

}  // namespace

// The image description is copied, but baseAddr still points at the caller's data. The device's
// image fields are already changed when a bad depth, row size or table is refused, and the
// emitters are then still the previous ones.
Result GDPreparePaintImage(const vora::VORAImage* image, const GDMatrix* matrix, gstate* gs, device* dev, uint32_t rop)
{
    dev->image = *image;
    dev->imageMatrix = *matrix;
    dev->imageOrigin = GDImageOriginOf(*matrix);
    const bool oneBit = image->depth == 1;
    dev->maskOpaque = oneBit ? (gs->backgroundMode != 0 ? 1 : 0) : 1;
    // Only a transparent mask needs a source colour. It is set before the pattern because both
    // write patternMode and the pattern's value must be the one left for GDSetLogicalFunc.
    if (oneBit && gs->backgroundMode == 0) {
        const Result r = sourceColour(gs->maskOneGray, *gs, *dev);
        if (r != kOK) {
            return r;
        }
    }
    dev->maskOneGray = gs->maskOneGray;
    dev->maskZeroGray = gs->maskZeroGray;
    // A pattern failure does not stop the set-up: the emitters are still installed and the result
    // is handed back at the end, unless a check below fails first.
    const Result patternResult = pattern(*gs, *dev);
    GDSetLogicalFunc(rop, dev, true);
    const MonoEmitterTable& t = *dev->job->emitters;
    switch (image->depth) {
    case 1:
    case 4:
    case 8:
    case 255:
        break;
    default:
        return kBadArg;
    }
    if (!rowsHoldWidth(*image)) {
        return kBadArg;
    }
    // An index image needs a table with an entry for every index its depth can hold.
    if (image->depth != 1 && image->depth != 255 &&
        (dev->imageTable == nullptr || dev->imageTableEntries < (1 << image->depth))) {
        return kBadArg;
    }
    // A white fill before may have closed new bands; an image's ink must reach them.
    dev->newBandsAllowed = 1;
    // Tested on the reduced code, since the pattern can remove the source: 0xCA with a white
    // pattern becomes 0xAA, which leaves the destination alone whatever the source. Such an image
    // is painted as a plain fill.
    if (ropIgnoresSource(dev->effectiveRop)) {
        install(*dev, fillPair(*dev));
    } else if (image->depth == 255) {
        install(*dev, t.grayImage);
    } else if (image->depth != 1) {
        install(*dev, t.indexImage);
    } else {
        install(*dev, dev->maskOpaque != 0 ? t.opaqueMask : t.mask);
    }
    return patternResult;
}

// Answers the index of the matching form, which GDSetBitmapWriteFunc uses directly as the index
// into the bitmaps table, so both must keep the same order. The match is exact in 16.16 units: a
// scale of 2, 0x20000, answers kNoTurn.
int32_t bitmapTurn(const GDMatrix& m)
{
    constexpr int32_t one = 0x10000;
    struct Form {
        int32_t a, b, c, d;
    };
    static constexpr Form kForms[4] = {{one, 0, 0, one}, {0, one, -one, 0}, {-one, 0, 0, -one}, {0, -one, one, 0}};
    for (int32_t i = 0; i < 4; ++i) {
        if (m.a == kForms[i].a && m.b == kForms[i].b && m.c == kForms[i].c && m.d == kForms[i].d) {
            return i;
        }
    }
    return kNoTurn;
}

// Reads dev->imageMatrix, so the matrix must be stored first.
void GDSetBitmapWriteFunc(device* dev)
{
    const MonoEmitterTable& t = *dev->job->emitters;
    const int32_t turn = bitmapTurn(dev->imageMatrix);
    if (turn != kNoTurn) {
        install(*dev, t.bitmaps[turn]);
        return;
    }
    // Other matrices: the bitmap is a transparent mask image, the source
    // colour through its set bits.
    dev->maskOpaque = 0;
    install(*dev, t.mask);
}

// The row check comes before any change to the device, so a refused bitmap leaves the state of the
// previous paint untouched.
Result GDPreparePaintBitmap(const vora::VORAImage* image, const GDMatrix* matrix, gstate* gs, device* dev)
{
    if (!rowsHoldWidth(*image)) {
        return kBadArg;
    }
    dev->image = *image;
    dev->imageMatrix = *matrix;
    dev->imageOrigin = GDImageOriginOf(*matrix);
    const Result r = pattern(*gs, *dev);
    if (r != kOK) {
        return r;
    }
    // This runs after the pattern and leaves patternMode at 2. The order does not matter for 0xCC,
    // the source copy, because both of its digits are C and each pattern reduction gives 0xCC
    // back.
    const Result colour = sourceColour(gs->fgGray, *gs, *dev);
    GDSetLogicalFunc(0xCC, dev, true);
    GDSetBitmapWriteFunc(dev);
    return colour;
}

// The same colours and operation as GDPreparePaintBitmap, but the device's image, matrix and
// emitters are left as they were. A source colour failure is returned only after the logical
// function is set.
Result GDPrepareImageCache(gstate* gs, device* dev)
{
    const Result r = pattern(*gs, *dev);
    if (r != kOK) {
        return r;
    }
    const Result colour = sourceColour(gs->fgGray, *gs, *dev);
    GDSetLogicalFunc(0xCC, dev, true);
    return colour;
}

}  // namespace render::mono

// TessaPC2m's screens: a 1-bit image turned by the current matrix and
// repeated to a whole number of 32-pixel words, or an 8-bit image turned
// and halftoned with the job's dither; either registered in the pattern
// cache and with the printer and kept in the graphics state. In the host
// mode a new screen first paints the pending bands and drops the cache.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/core/font_cache.h"
#include "render/core/screens.h"
#include "render/image/rotate.h"
#include "render/mono/band_table.h"
#include "render/mono/screen_tiles.h"
#include "render/tessapc2m/entries.h"
#include "render/tessapc2m/job.h"

namespace render::tessapc2m {

// Pattern caches emptied under an open page: their tiles may still be the
// screens of pushed states, so they live until the page ends.
struct DrownedPatterns {
    // GDDrownPattern links each new node in at the head, so the list runs from the newest emptied
    // cache to the oldest.
    DrownedPatterns* next;
    // Owned here after the swap. disposeDrowned calls DisposePattern on it before the node itself
    // is deleted.
    Owned<mono::CMonoPatternControl> control;
};

namespace {

// Sides up to this value still fit the int16_t arguments of RotateImageCache, and 16384 x 16384
// bytes still fit the 32-bit allocation size in packedRows.
constexpr int32_t kMaxScreenSide = 16384;
// The pattern record carries the width in 32-pixel words in one byte.
constexpr int32_t kMaxTileWidth = 255 * 32;
// Checked in 64 bits before a tile is built, so the later cast of its byte size to uint32_t loses
// nothing.
constexpr uint64_t kMaxTileBytes = 16u << 20;

// The value for "no plane": stored in both planes when a null image clears the screen, and in the
// second plane of a halftone that has one plane.
vora::VORAImage emptyPlane()
{
    return vora::VORAImage{nullptr, 0, 0, 0, 0};
}

// Any other matrix type makes oneBitScreen rotate with the default matrix instead, so the pattern
// of a scaled or skewed state stays upright.
bool rightAngle(const GMatrix& m)
{
    return m.type == GMat_Unit || m.type == GMat_Unit180 || m.type == GMat_RevsUnit || m.type == GMat_RevsUnit270;
}

// Brings a page position into 0..m-1 for a tile side m, which must be positive. The remainder in
// C++ takes the sign of v: -5 % 32 is -5, which becomes 27 here.
int32_t positiveMod(int64_t v, int32_t m)
{
    const int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// The tile rows packed to (width + 7) / 8 bytes, or null.
uint8_t* packedRows(const vora::VORAImage& image, int32_t bytesPerRow)
{
    // The product is taken in 64 bits, and an empty size is raised to 1 so that the allocator is
    // not asked for zero bytes.
    const uint64_t size = uint64_t(bytesPerRow) * uint64_t(image.height);
    auto* rows = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(std::max<uint64_t>(size, 1)), 0));
    if (rows != nullptr) {
        for (int32_t y = 0; y < image.height; ++y) {
            // The source stride may be wider than the packed one, so rows are copied singly.
            // SetScreen has already checked that rowBytes covers the bytes read here.
            std::memcpy(rows + size_t(y) * size_t(bytesPerRow), image.baseAddr + size_t(y) * size_t(image.rowBytes),
                        size_t(bytesPerRow));
        }
    }
    return rows;
}

// Does nothing while VORAPcodeCheckLimitSize answers 0. Otherwise the pending bands are painted
// first, while the tiles they refer to are still in the job's cache, and then an empty cache takes
// its place. The old one is parked on the page rather than freed. Needs an open page, since
// job->page is dereferenced.
Result GDDrownPattern(gglobal* job, mono::device* dev)
{
    mono::CMonoPcodeGlobal& writer = *job->pcodeGlobal;
    if (writer.VORAPcodeCheckLimitSize() == 0) {
        return kOK;
    }
    Result r = kOK;
    for (int32_t band = dev->pcodeBandMin; r == kOK && band <= dev->pcodeBandMax; ++band) {
        mono::CMonoBandTbl* table = writer.GetBandTbl(static_cast<uint16_t>(band));
        if (table != nullptr && table->IsExisted() != 0) {
            r = table->PreSpread();
            table->InitPatternNo();
        }
    }
    // The replacement and its list node are both allocated before the job is touched, so that
    // failing to get either leaves the job with a working cache.
    Owned<mono::CMonoPatternControl> fresh;
    // The kind of cache must match the print type: grayScreen reads two-plane entries back from it
    // when printType is 1, and one-plane entries otherwise.
    if (job->printType == 1) {
        fresh = makeOwned<mono::CPGIMonoControl>();
    } else {
        fresh = makeOwned<mono::CNormalMonoControl>();
    }
    auto* node = fresh != nullptr ? newObject<DrownedPatterns>() : nullptr;
    if (node == nullptr) {
        // The cache stays as it was: its tiles are still in use.
        return r;
    }
    // The old cache has to be moved into the node before the new one is assigned, because the
    // assignment would destroy whatever patternControl still owned.
    node->control = std::move(job->patternControl);
    node->next = job->page->drowned;
    job->page->drowned = node;
    job->patternControl = std::move(fresh);
    // This is a plain pointer to the cache. Left alone, it would go on naming the parked one,
    // which disposeDrowned deletes.
    job->deviceJob.patterns = job->patternControl.get();
    writer.VORAPcodeDeletePattern();
    return r;
}

// A 1-bit tile of the rotated rows repeated with period w, cut to the
// page's words; kBadArg for a tile the pattern record cannot carry.
Result widenTile(const uint8_t* rows, int32_t w, int32_t h, int32_t pageWidth, vora::VORAImage* tile)
{
    // The common period of the tile and a 32-pixel word. A tile 12 wide gives 3 words, so 96
    // pixels holding eight repeats.
    int64_t width = int64_t{32} * mono::LCM32(w);
    // A long period need not be stored beyond the page. With w = 33 the period is 1056 pixels, but
    // on a page 100 wide the tile is cut to (100 + 31) / 32 * 32 = 128.
    if (pageWidth + 31 < width) {
        width = std::min<int64_t>(width, (int64_t{pageWidth} + 31) / 32 * 32);
    }
    const int64_t rowBytes = width / 8;
    if (width <= 0 || width > kMaxTileWidth || uint64_t(rowBytes) * uint64_t(h) > kMaxTileBytes) {
        return kBadArg;
    }
    // The loop below sets bits and never clears one, so it relies on this buffer starting at zero.
    // packedRows overwrites its whole buffer and passes 0 here.
    auto* data = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(rowBytes * h), 1));
    if (data == nullptr) {
        return kMemFull;
    }
    const int32_t rb = (w + 7) / 8;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* from = rows + size_t(y) * size_t(rb);
        uint8_t* to = data + size_t(y) * size_t(rowBytes);
        for (int64_t x = 0; x < width; ++x) {
            // Bits run from the most significant end. With w = 12, x = 20 reads s = 8, which is
            // mask 0x80 of source byte 1, and writes mask 0x08 of target byte 2.
            const int64_t s = x % w;
            if ((from[s >> 3] & (0x80 >> (s & 7))) != 0) {
                to[x >> 3] = static_cast<uint8_t>(to[x >> 3] | (0x80 >> (x & 7)));
            }
        }
    }
    *tile = vora::VORAImage{data, static_cast<int32_t>(width), h, static_cast<int32_t>(rowBytes), 1};
    return kOK;
}

// Turns the image, widens it, shifts it to its origin, then looks it up in the cache. The graphics
// state is written after the last step that can fail. Once the cache has accepted the tile, the
// code uses the address it returned and no longer touches tile.baseAddr.
Result oneBitScreen(const vora::VORAImage& image, uint8_t flag, uint8_t fixedOrigin, gglobal* job)
{
    pagerec* page = job->page;
    gstate* gs = page->state;
    mono::device* dev = page->dev;
    const int32_t rb = (image.width + 7) / 8;
    uint8_t* packed = packedRows(image, rb);
    if (packed == nullptr) {
        return kMemFull;
    }
    const GMatrix unturned = defaultGMatrix();
    Owned<CImageCell> turned =
        image::RotateImageCache(static_cast<int16_t>(image.width), static_cast<int16_t>(image.height), packed,
                                rightAngle(gs->matrix) ? &gs->matrix : &unturned, 0);
    VORAMem_Free(packed);
    if (turned == nullptr) {
        return kMemFull;
    }
    vora::VORAImage tile{};
    // The sizes come from the turned cell, since a quarter turn swaps width and height.
    const Result widened =
        widenTile(turned->GetImage(), turned->GetWidth(), turned->GetHeight(), dev->pageWidth, &tile);
    turned.reset();
    if (widened != kOK) {
        return widened;
    }
    // A fixed origin follows from the matrix and a sixth of the resolution, 100 dots at 600 dpi.
    // Otherwise the origin stored by VORASetTintBlock is reduced to the tile: (100, 70) on a 96 x
    // 8 tile gives (4, 6).
    if (fixedOrigin == 1) {
        FixedScreenOrigin(&tile, &gs->matrix, job->resolution / 6, dev);
    } else {
        MakeScreenOrigin(&tile, positiveMod(static_cast<int64_t>(gs->screenOrigin.x), tile.width),
                         positiveMod(static_cast<int64_t>(gs->screenOrigin.y), tile.height));
    }
    // A new tile whose download cannot be queued is taken back, and the
    // state keeps its old screen.
    mono::CMonoPatternControl& cache = *job->patternControl;
    const uint16_t held = cache.count;
    uint8_t* cached = cache.SearchPatternWithMask(&tile);
    if (cached == nullptr) {
        VORAMem_Free(tile.baseAddr);
        return kMemFull;
    }
    const uint16_t number = cache.SearchCacheNumber(cached, nullptr);
    // Flag 0 alone queues a download. With other flags the tile is cached and numbered, but
    // nothing is sent from here.
    if (flag == 0) {
        const Result r = job->pcodeGlobal->VORAPcodePatternCache(static_cast<uint16_t>(tile.width),
                                                                 static_cast<uint16_t>(tile.height), cached, number);
        if (r != kOK) {
            cache.WithdrawSince(held);
            return r;
        }
    }
    gs->paint.patternNumber = number;
    gs->screenFlag = flag;
    gs->paint.patternOpaque = flag != 0 ? 1 : 0;
    gs->paint.patternImage = vora::VORAImage{cached, tile.width, tile.height, tile.rowBytes, 1};
    gs->paint.patternImage2 = gs->paint.patternImage;
    return kOK;
}

// Whether the halftone of a w x h gray screen through the dither (both
// repeated to a common period) makes a tile the pattern record carries.
bool grayTileFits(int32_t w, int32_t h, const mono::VORADither* dither, bool pgi)
{
    if (dither == nullptr || !mono::screenUsable(*dither, pgi)) {
        return false;
    }
    // The halftone must repeat both the image and the dither. An image 12 x 6 with a dither 8 x 4
    // needs LCM(3, 1) = 3 words and 12 rows, so 144 bytes. For PGI a third of the dither's width
    // counts.
    const int32_t words = mono::LCM(mono::LCM32(w), mono::LCM32(pgi ? dither->width / 3 : dither->width));
    const int32_t height = mono::LCM(h, dither->height);
    return words > 0 && height > 0 && int64_t{words} * 32 <= kMaxTileWidth &&
           uint64_t(words) * 4 * uint64_t(height) <= kMaxTileBytes;
}

// Takes neither the flag nor the origin choice of SetScreen: a gray screen gets the fixed origin,
// is queued for download, and ends with screenFlag 1 and an opaque pattern.
Result grayScreen(const vora::VORAImage& image, gglobal* job)
{
    pagerec* page = job->page;
    gstate* gs = page->state;
    mono::device* dev = page->dev;
    vora::VORAImage packed{packedRows(image, image.width), image.width, image.height, image.width, 8};
    if (packed.baseAddr == nullptr) {
        return kMemFull;
    }
    vora::VORAImage* turned = mono::RotateGrayImage(&packed, &gs->matrix);
    VORAMem_Free(packed.baseAddr);
    if (turned == nullptr) {
        return kMemFull;
    }
    const bool pgi = job->printType == 1;
    // Tested on the turned sizes and before halftoning, so a tile that is too large is refused
    // without being built.
    if (!grayTileFits(turned->width, turned->height, gs->paint.dither, pgi)) {
        VORAMem_Free(turned->baseAddr);
        VORAMem_Free(turned);
        return kBadArg;
    }
    // The shift is applied to the gray pixels, ahead of the halftoning, so the image moves while
    // the dither does not move with it.
    FixedScreenOrigin(turned, &gs->matrix, job->resolution / 6, dev);
    // A new halftone whose download cannot be queued is taken back, and
    // the state keeps its old screen.
    mono::CMonoPatternControl& cache = *job->patternControl;
    const uint16_t held = cache.count;
    if (!pgi) {
        vora::VORAImage* halftone = mono::MakeHalftoneFromImage(turned, gs->paint.dither, gs->paint.toneTable);
        VORAMem_Free(turned->baseAddr);
        VORAMem_Free(turned);
        if (halftone == nullptr) {
            return kMemFull;
        }
        auto* entry = static_cast<vora::VORAImage*>(cache.SearchPatternWithImage(halftone));
        if (entry == nullptr) {
            mono::freeHalftone(halftone);
            return kMemFull;
        }
        // Just the outer record is released: the cache has accepted the halftone, and the state
        // uses the plane address from its entry. On the failure path above, freeHalftone is called
        // instead.
        VORAMem_Free(halftone);
        const uint16_t number = cache.SearchCacheNumber(entry->baseAddr, nullptr);
        const Result r = job->pcodeGlobal->VORAPcodePatternCache(
            static_cast<uint16_t>(entry->width), static_cast<uint16_t>(entry->height), entry->baseAddr, number);
        if (r != kOK) {
            cache.WithdrawSince(held);
            return r;
        }
        gs->paint.patternImage = vora::VORAImage{entry->baseAddr, entry->width, entry->height, entry->rowBytes, 8};
        gs->paint.patternImage2 = emptyPlane();
        // The state notes depth 8 for a screen made from a gray image, so SearchPatternType is
        // given this separate 1-bit view of the same bytes.
        const vora::VORAImage bits{entry->baseAddr, entry->width, entry->height, entry->rowBytes, 1};
        gs->paint.screenMode = mono::SearchPatternType(&bits);
    } else {
        mono::IMMDPGIImage* halftone = mono::MakeHalftoneFromImagePGI(turned, gs->paint.dither, gs->paint.toneTable);
        VORAMem_Free(turned->baseAddr);
        VORAMem_Free(turned);
        if (halftone == nullptr) {
            return kMemFull;
        }
        auto* entry = static_cast<mono::IMMDPGIImage*>(cache.SearchPatternWithImage(halftone));
        if (entry == nullptr) {
            mono::freeHalftone(halftone);
            return kMemFull;
        }
        VORAMem_Free(halftone);
        const uint16_t number = cache.SearchCacheNumber(entry->data, entry->data2);
        const Result r = job->pcodeGlobal->VORAPcodePGIPatternCache(static_cast<uint16_t>(entry->width),
                                                                    static_cast<uint16_t>(entry->height), entry->data,
                                                                    entry->data2, number);
        if (r != kOK) {
            cache.WithdrawSince(held);
            return r;
        }
        gs->paint.patternImage = vora::VORAImage{entry->data, entry->width, entry->height, entry->rowBytes, 8};
        gs->paint.patternImage2 = vora::VORAImage{entry->data2, entry->width, entry->height, entry->rowBytes, 8};
        const vora::VORAImage one{entry->data, entry->width, entry->height, entry->rowBytes, 1};
        const vora::VORAImage two{entry->data2, entry->width, entry->height, entry->rowBytes, 1};
        const int32_t t1 = mono::SearchPatternType(&one);
        const int32_t t2 = mono::SearchPatternType(&two);
        // One mode has to serve both planes: they must agree, or the result is 2. Types 1 and 1
        // give 1, while 0 and 1 give 2.
        gs->paint.screenMode = t1 == 2 || t2 == 2 ? 2 : (t1 == t2 ? t1 : 2);
    }
    gs->screenFlag = 1;
    gs->paint.patternOpaque = 1;
    return kOK;
}

}  // namespace

// Each node is unlinked before it is deleted, so the head stays valid throughout and ends null. A
// second call then finds nothing to do.
void disposeDrowned(pagerec* page)
{
    while (page->drowned != nullptr) {
        DrownedPatterns* node = page->drowned;
        page->drowned = node->next;
        node->control->DisposePattern();
        deleteObject(node);
    }
}

// Leaves the tile as it is when FixedScreenShift reports no shift. The depth decides whether bits
// or gray bytes are moved.
void FixedScreenOrigin(vora::VORAImage* tile, const GMatrix* matrix, int32_t offset, const mono::device* dev)
{
    int32_t dx = 0;
    int32_t dy = 0;
    if (!mono::FixedScreenShift(*tile, *matrix, offset, dev->pageWidth, dev->pageHeight, &dx, &dy)) {
        return;
    }
    if (tile->depth == 1) {
        MakeScreenOrigin(tile, dx, dy);
    } else {
        mono::MakeGrayScreenOrigin(tile, dx, dy);
    }
}

Result SetScreen(const vora::VORAImage* image, uint8_t flag, uint8_t fixedOrigin, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return kBadArg;
    }
    gglobal* job = jobOf(handle);
    // Runs ahead of the image checks, so clearing the screen or passing an image that is refused
    // can also empty the cache.
    GDDrownPattern(job, page->dev);
    gstate* gs = page->state;
    if (image == nullptr) {
        gs->paint.patternImage = emptyPlane();
        gs->paint.patternImage2 = emptyPlane();
        gs->paint.screenMode = 2;
        gs->screenFlag = flag;
        return kOK;
    }
    // The least row length in bytes: a width of 12 needs 2 at depth 1 and 12 at depth 8. The sum
    // is taken in 64 bits, as the width has not been checked yet.
    const int64_t minRow = image->depth == 8 ? image->width : (int64_t{image->width} + 7) / 8;
    if (image->baseAddr == nullptr || image->height < 1 || image->height > kMaxScreenSide || image->width < 1 ||
        image->width > kMaxScreenSide || image->rowBytes <= 0 || image->rowBytes < minRow) {
        return kBadArg;
    }
    if (image->depth == 1) {
        return oneBitScreen(*image, flag, fixedOrigin, job);
    }
    return image->depth == 8 ? grayScreen(*image, job) : kBadArg;
}

namespace images {

uint16_t VORASetScreen(vora::VORAImage* image, uint8_t flag, uint64_t handle)
{
    return SetScreen(image, flag, 1, handle);
}

// Anchors the screen at a page point: (x, y) goes through the matrix, is moved to the upper left
// corner of the turned block, is clamped to the page and becomes the origin that oneBitScreen
// reads.
uint16_t VORASetTintBlock(vora::VORAImage* image, int32_t x, int32_t y, uint8_t flag, uint64_t handle)
{
    pagerec* page = pageOf(handle);
    if (page == nullptr) {
        return vora::kVoraBadArgument;
    }
    const GMatrix& m = page->state->matrix;
    DRPoint q{static_cast<float>(x), static_cast<float>(y)};
    m.trans(&q, &q, &m);
    // A null image has no size to correct by.
    if (image != nullptr) {
        const auto w = static_cast<float>(image->width);
        const auto h = static_cast<float>(image->height);
        // A quarter turn makes the block extend to the left by its height. With h = 8 and q.x =
        // 100 it covers 93 to 100, hence 100 - 8 + 1. Matrices with any scale match none of these
        // cases and stay uncorrected.
        if (m.a == 0 && m.b == 1 && m.c == -1 && m.d == 0) {
            q.x = q.x - h + 1;
        } else if (m.a == -1 && m.b == 0 && m.c == 0 && m.d == -1) {
            q.x = q.x - w + 1;
            q.y = q.y - h + 1;
        } else if (m.a == 0 && m.b == -1 && m.c == 1 && m.d == 0) {
            q.y = q.y - w + 1;
        }
    }
    const mono::device* dev = page->dev;
    q.x = std::clamp(q.x, 0.0f, static_cast<float>(dev->pageWidth - 1));
    q.y = std::clamp(q.y, 0.0f, static_cast<float>(dev->pageHeight - 1));
    // Has to be stored before SetScreen, which reads it from the state. It stays stored even if
    // the image is then refused.
    page->state->screenOrigin = q;
    return SetScreen(image, flag, 0, handle);
}

}  // namespace images

}  // namespace render::tessapc2m

// The pattern caches of colour and gray pages: screens registered once in
// blocks of fifty, found again by content or by their data buffer, counted
// and emptied.

#include <algorithm>
#include <cstring>
#include <limits>

#include "render/core/band_table.h"
#include "render/core/caches.h"
#include "render/core/memory.h"

namespace render {

namespace {

// Lets equal screens share one stored copy that is known by a number. SearchPattern compares a
// request with the entries in order; on a match the request is pointed at the stored buffer,
// otherwise SetPattern wraps it in the pattern class for its depth and append numbers it. A number
// joins the entry's position in the chain with the bits of its kind, and entryAt strips those bits
// to find the entry again. Entries own their data until disposal, which frees it or hands it to a
// band table. The colour and gray controls share this machinery and differ in depths, sizes and
// conversion.
int64_t pixels(const vora::VORAImage& image)
{
    // Negative sides count as zero, and the product is formed in 64 bits: 70000 x 70000 is
    // 4,900,000,000, too much for 32.
    return static_cast<int64_t>(std::max(image.width, 0)) * std::max(image.height, 0);
}

bool sameSize(const vora::VORAImage& a, const vora::VORAImage& b)
{
    return a.depth == b.depth && a.width == b.width && a.height == b.height;
}

// The first rowBytes x height bytes of both, read only where the request holds them.
bool sameBytes(const vora::VORAImage& registered, const vora::VORAImage& request)
{
    const int64_t length = static_cast<int64_t>(std::max(registered.rowBytes, 0)) * std::max(registered.height, 0);
    const int64_t held = static_cast<int64_t>(std::max(request.rowBytes, 0)) * std::max(request.height, 0);
    return held >= length && std::memcmp(registered.baseAddr, request.baseAddr, static_cast<size_t>(length)) == 0;
}

// Pixels of four bytes, compared on the low `bytes` bytes of each.
bool samePixels(const uint8_t* a, const uint8_t* b, int64_t count, int bytes)
{
    if (bytes == 4) {
        return std::memcmp(a, b, static_cast<size_t>(count * 4)) == 0;
    }
    for (int64_t i = 0; i < count; ++i, a += 4, b += 4) {
        if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) {
            return false;
        }
    }
    return true;
}

bool usable(const vora::VORAImage* request, const vora::VORAImage& registered)
{
    return request != nullptr && request->baseAddr != nullptr && registered.baseAddr != nullptr;
}

// The pattern kinds; each owns its data.
class COwningPattern : public CColorPattern {
public:
    using CColorPattern::CColorPattern;
    // DisposePattern clears baseAddr first when a band has taken the data over, so the buffer is
    // not freed twice.
    ~COwningPattern() override { VORAMem_Free(imageSrc.baseAddr); }
    COwningPattern(const COwningPattern&) = delete;
    COwningPattern& operator=(const COwningPattern&) = delete;
};

// Fills position 0 and holds no data. It never matches, which leaves 0 free as the answer for
// nothing found.
class CColorSolid : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage*) const override { return 0; }
};

class CBitmap : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage* request) const override
    {
        return usable(request, imageSrc) && sameSize(imageSrc, *request) && sameBytes(imageSrc, *request) ? 1 : 0;
    }
};

// Four-byte pixels whose fourth byte is ignored: two images that differ only there count as equal.
// CImageAlpha compares all four.
class CImage : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage* request) const override
    {
        return usable(request, imageSrc) && sameSize(imageSrc, *request) &&
                       samePixels(imageSrc.baseAddr, request->baseAddr, pixels(imageSrc), 3)
                   ? 1
                   : 0;
    }
};

class CImageAlpha : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage* request) const override
    {
        return usable(request, imageSrc) && sameSize(imageSrc, *request) &&
                       samePixels(imageSrc.baseAddr, request->baseAddr, pixels(imageSrc), 4)
                   ? 1
                   : 0;
    }
};

// Holds one byte a pixel but also answers requests of depth 24, so a repeated colour screen is
// recognised before any conversion is made.
class CGray : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage* request) const override
    {
        if (!usable(request, imageSrc) || (request->depth != 8 && request->depth != 24) ||
            request->width != imageSrc.width || request->height != imageSrc.height) {
            return 0;
        }
        const int64_t count = pixels(imageSrc);
        if (request->depth == 8) {
            return std::memcmp(imageSrc.baseAddr, request->baseAddr, static_cast<size_t>(count)) == 0 ? 1 : 0;
        }
        for (int64_t i = 0; i < count; ++i) {
            // This is the byte ConvertRGBtoGRAY keeps of each pixel, so a match agrees with what
            // conversion would have stored.
            if (request->baseAddr[4 * i] != imageSrc.baseAddr[i]) {
                return 0;
            }
        }
        return 1;
    }
};

class CGrayAlpha : public COwningPattern {
public:
    using COwningPattern::COwningPattern;
    int Compare(const vora::VORAImage* request) const override
    {
        return usable(request, imageSrc) && sameSize(imageSrc, *request) && sameBytes(imageSrc, *request) ? 1 : 0;
    }
};

}  // namespace

// Copies the record, not the pixels: baseAddr still points at the image's buffer. A null image
// gives the empty record the solid entry needs.
CColorPattern::CColorPattern(const vora::VORAImage* image)
    : imageSrc(image != nullptr ? *image : vora::VORAImage{nullptr, 0, 0, 0, 0})
{}

CColorPattern::CColorPattern(uint8_t* data, int32_t width, int32_t height, int32_t rowBytes, uint8_t depth)
    : imageSrc{data, width, height, rowBytes, depth}
{}

CColorPatternBlock::~CColorPatternBlock()
{
    for (uint16_t slot = 0; slot < registNum; ++slot) {
        deleteObject(patterns[slot]);
    }
}

uint16_t CColorPatternBlock::SearchPattern(const vora::VORAImage* image) const
{
    for (uint16_t slot = 0; slot < registNum; ++slot) {
        if (patterns[slot]->Compare(image) != 0) {
            return patterns[slot]->number;
        }
    }
    return 0;
}

// Matches by buffer address, not by content, so it finds images that already point at the
// registry's data.
uint16_t CColorPatternBlock::SearchCacheNumber(const vora::VORAImage* image) const
{
    for (uint16_t slot = 0; slot < registNum; ++slot) {
        if (patterns[slot]->imageSrc.baseAddr == image->baseAddr) {
            return patterns[slot]->number;
        }
    }
    return kPatternNotFound;
}

// Entries leave from the last slot backwards and registNum drops with each, so after a failure the
// rest are still in place and a second call resumes at the same entry.
Result CColorPatternBlock::DisposePattern(CBandTbl* table)
{
    while (registNum > 0) {
        CColorPattern* entry = patterns[registNum - 1];
        if (table != nullptr && entry->imageSrc.baseAddr != nullptr) {
            const Result result = table->ConstructList(entry->imageSrc.baseAddr, nullptr);
            if (result != kOK) {
                return result;
            }
            entry->imageSrc.baseAddr = nullptr;  // the band frees it once its records are done
        }
        deleteObject(entry);
        patterns[--registNum] = nullptr;
    }
    return kOK;
}

CPatternControl::~CPatternControl()
{
    // Without a band table no step can fail, and the data is freed at once.
    static_cast<void>(disposeBlocks(nullptr));
}

// Takes over the image's buffer whatever the outcome: a match frees it in favour of the stored
// one, a new entry keeps it, and a failed registration frees it and leaves baseAddr null with the
// answer 0.
uint16_t CPatternControl::searchEntries(vora::VORAImage* image, bool copyRecord)
{
    for (const CColorPatternBlock* block = firstBlock; block != nullptr; block = block->GetNextBlock()) {
        const uint16_t number = block->SearchPattern(image);
        if (number == 0) {
            continue;
        }
        const CColorPattern* entry = entryAt(number);
        VORAMem_Free(image->baseAddr);
        // A gray match can change the format: a request of depth 24 may meet an entry of depth 8,
        // so depth and rowBytes have to follow the buffer. Colour matches have the request's own
        // depth and need only the address.
        if (copyRecord) {
            *image = entry->imageSrc;
        } else {
            image->baseAddr = entry->imageSrc.baseAddr;
        }
        return number;
    }
    const uint16_t number = SetPattern(image);
    if (number == 0) {
        VORAMem_Free(image->baseAddr);
        image->baseAddr = nullptr;
    }
    return number;
}

// The kind bits are masked off first. With fifty entries to a block, index 123 skips two blocks
// and lands on slot 23.
CColorPattern* CPatternControl::entryAt(uint16_t number) const
{
    const uint16_t index = number & kPatternIndexMask;
    if (index >= count) {
        return nullptr;
    }
    const CColorPatternBlock* block = firstBlock;
    for (int32_t skip = index / kPatternsPerBlock; skip > 0 && block != nullptr; --skip) {
        block = block->GetNextBlock();
    }
    return block == nullptr ? nullptr : block->GetPattern(static_cast<uint16_t>(index % kPatternsPerBlock));
}

uint16_t CPatternControl::findBuffer(const vora::VORAImage* image) const
{
    if (image == nullptr) {
        return kPatternNotFound;
    }
    for (const CColorPatternBlock* block = firstBlock; block != nullptr; block = block->GetNextBlock()) {
        const uint16_t number = block->SearchCacheNumber(image);
        if (number != kPatternNotFound) {
            return number;
        }
    }
    return kPatternNotFound;
}

Result CPatternControl::disposeBlocks(void* bandTable)
{
    auto* table = static_cast<CBandTbl*>(bandTable);
    // The clearing code is made while the registry is still whole, so a failure here has released
    // nothing.
    if (table != nullptr && firstBlock != nullptr && table->GetPcode() != nullptr &&
        table->GetPcode()->MakePcodeClearPattern() != kOK) {
        return kMemFull;
    }
    while (firstBlock != nullptr) {
        const Result result = firstBlock->DisposePattern(table);
        if (result != kOK) {
            return result;
        }
        CColorPatternBlock* next = firstBlock->GetNextBlock();
        deleteObject(firstBlock);
        firstBlock = next;
    }
    lastBlock = nullptr;
    count = 0;
    return kOK;
}

bool CPatternControl::makeRoom()
{
    if (count >= kPatternCapacity) {
        return false;
    }
    // The solid entry takes position 0, so the first real entry has index 1, and even a bitmap,
    // whose kind bits are 0, gets a nonzero number.
    if (count == 0) {
        auto* block = newObject<CColorPatternBlock>();
        auto* solid = newObject<CColorSolid>(static_cast<const vora::VORAImage*>(nullptr));
        if (block == nullptr || solid == nullptr) {
            deleteObject(block);
            deleteObject(solid);
            return false;
        }
        block->SetPattern(solid);
        firstBlock = lastBlock = block;
        count = 1;
    }
    // The new block stays linked if the entry itself cannot be made afterwards, and the next call
    // fills it.
    if (lastBlock->GetRegistNum() >= kPatternsPerBlock) {
        auto* block = newObject<CColorPatternBlock>();
        if (block == nullptr) {
            return false;
        }
        lastBlock->SetNextBlock(block);
        lastBlock = block;
    }
    return true;
}

// Needs a successful makeRoom just before, which leaves lastBlock with a free slot. The index is
// the count before it grows: with 7 entries present, the new one gets index 7. A null entry
// changes nothing.
uint16_t CPatternControl::append(CColorPattern* entry, uint16_t kind)
{
    if (entry == nullptr) {
        return 0;
    }
    entry->number = static_cast<uint16_t>(count | kind);
    ++count;
    lastBlock->SetPattern(entry);
    return entry->number;
}

int64_t CPatternControl::totalSize(int64_t (*bytes)(const vora::VORAImage&)) const
{
    int64_t total = 0;
    for (CColorPatternBlock* block = firstBlock; block != nullptr; block = block->GetNextBlock()) {
        for (uint16_t slot = 0; slot < block->GetRegistNum(); ++slot) {
            CColorPattern* entry = block->GetPattern(slot);
            // The 8 is added for each entry, the solid one included. Only the size kept in the
            // entry is capped at the int32_t maximum; the total is not.
            const int64_t size = bytes(entry->imageSrc) + 8;
            entry->size = static_cast<int32_t>(std::min<int64_t>(size, std::numeric_limits<int32_t>::max()));
            total += size;
        }
    }
    return total;
}

uint16_t CColorPatternControl::SearchPattern(vora::VORAImage* image)
{
    return searchEntries(image, false);
}
CColorPattern* CColorPatternControl::GetPattern(uint16_t number)
{
    return entryAt(number);
}
uint16_t CColorPatternControl::SearchCacheNumber(const vora::VORAImage* screen)
{
    return findBuffer(screen);
}
Result CColorPatternControl::DisposePattern(void* bandTable)
{
    return disposeBlocks(bandTable);
}

int64_t CColorPatternControl::GetTotalSize()
{
    return totalSize([](const vora::VORAImage& image) -> int64_t {
        switch (image.depth) {
        case 1:
            // Counted from pixels, not rowBytes: a 10 x 10 bitmap gives 100 / 8 = 12, whatever its
            // row padding.
            return pixels(image) / 8;
        case 24:
        case 124:
            return pixels(image) * 4;
        default:
            return 0;
        }
    });
}

// Stores without searching. After a 0 the buffer is still the caller's to free; otherwise the
// entry owns it.
uint16_t CColorPatternControl::SetPattern(vora::VORAImage* image)
{
    if (image == nullptr || !makeRoom()) {
        return 0;
    }
    switch (image->depth) {
    case 124:
        return append(newObject<CImageAlpha>(image), kPatternKindAlpha);
    case 24:
        return append(newObject<CImage>(image), kPatternKindRGB);
    case 1:
        return append(newObject<CBitmap>(image), 0);
    default:
        return 0;
    }
}

uint16_t CGrayPatternControl::SearchPattern(vora::VORAImage* image)
{
    return searchEntries(image, true);
}
CColorPattern* CGrayPatternControl::GetPattern(uint16_t number)
{
    return entryAt(number);
}
uint16_t CGrayPatternControl::SearchCacheNumber(const vora::VORAImage* screen)
{
    return findBuffer(screen);
}
Result CGrayPatternControl::DisposePattern(void* bandTable)
{
    return disposeBlocks(bandTable);
}

int64_t CGrayPatternControl::GetTotalSize()
{
    return totalSize([](const vora::VORAImage& image) -> int64_t {
        switch (image.depth) {
        case 1:
            return pixels(image) / 8;
        case 8:
            // Rounded up to a multiple of 4: 5 pixels give 8. At depth 254, with two bytes a
            // pixel, 3 pixels take 6 and also give 8.
            return (pixels(image) + 3) / 4 * 4;
        case 254:
            return (2 * pixels(image) + 3) / 4 * 4;
        default:
            return 0;
        }
    });
}

uint16_t CGrayPatternControl::SetPattern(vora::VORAImage* image)
{
    if (image == nullptr || !makeRoom()) {
        return 0;
    }
    switch (image->depth) {
    case 1:
        return append(newObject<CBitmap>(image), 0);
    case 24:
        // Conversion comes before the entry is made, so that the entry copies the new buffer and
        // depth 8. If the entry then cannot be made, the image stays gray.
        if (ConvertRGBtoGRAY(image) == 0) {
            return 0;
        }
        return append(newObject<CGray>(image), kPatternKindGray);
    case 8:
        return append(newObject<CGray>(image), kPatternKindGray);
    case 254:
        return append(newObject<CGrayAlpha>(image), kPatternKindAlpha);
    default:
        return 0;
    }
}

// Takes the first byte of each four-byte pixel as the gray value, with no weighting of the others,
// and changes the image in place.
int ConvertRGBtoGRAY(vora::VORAImage* image)
{
    const int64_t count = pixels(*image);
    // VORAMem_Alloc takes a 32-bit size, so a larger count would be cut by the cast.
    if (count > std::numeric_limits<uint32_t>::max() || image->baseAddr == nullptr) {
        return 0;
    }
    auto* gray = static_cast<uint8_t*>(VORAMem_Alloc(static_cast<uint32_t>(count), 0));
    if (gray == nullptr) {
        return 0;
    }
    for (int64_t i = 0; i < count; ++i) {
        gray[i] = image->baseAddr[4 * i];
    }
    // The old buffer goes only once the gray one is filled; the failures above leave the image as
    // it was.
    VORAMem_Free(image->baseAddr);
    image->baseAddr = gray;
    image->rowBytes = image->width;
    image->depth = 8;
    return 1;
}

}  // namespace render

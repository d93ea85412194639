// The mono pattern registry: blocks of fifty patterns in registration
// order, numbers by index and sort, lookups by bits, key and address.
#include "render/mono/pattern_cache.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "render/core/memory.h"

namespace render::mono {

namespace {

// Depth and the three sizes first, then the bytes.
template <class A, class B>
bool sameSizes(const A& a, const B& b)
{
    return a.depth == b.depth && a.width == b.width && a.height == b.height && a.rowBytes == b.rowBytes;
}

// A size of zero or less counts as equal before either pointer is looked at, so two records with
// no bytes match on their sizes alone. Past that test a null plane matches nothing, not even
// another null one, which also keeps null out of memcmp.
bool samePlane(const uint8_t* a, const uint8_t* b, int32_t size)
{
    if (size <= 0) {
        return true;
    }
    return a != nullptr && b != nullptr && std::memcmp(a, b, size_t(size)) == 0;
}

// A height of 8 with 4 bytes a row gives 32. A zero or negative factor gives 0, which samePlane
// then takes as nothing to compare.
int32_t planeSize(int32_t height, int32_t rowBytes)
{
    return height > 0 && rowBytes > 0 ? height * rowBytes : 0;
}

}  // namespace

// The pattern takes over the plane the record points to, since its destructor frees it. Once a
// registration has succeeded the caller must not free that plane.
CNormalMono::CNormalMono(const vora::VORAImage* from)
{
    if (from != nullptr) {
        image = *from;
    }
    size = planeSize(image.height, image.rowBytes);
}

CNormalMono::~CNormalMono()
{
    VORAMem_Free(image.baseAddr);
}

bool CNormalMono::Compare(const vora::VORAImage* c) const
{
    // The sizes must be tested first: size was worked out from the stored image, and equal height
    // and row bytes are what make that count right for the candidate's plane too.
    return sameSizes(*c, image) && samePlane(c->baseAddr, image.baseAddr, size);
}

CPGIMono::CPGIMono(const IMMDPGIImage* from)
{
    if (from != nullptr) {
        pgiImage = *from;
    }
    size = planeSize(pgiImage.height, pgiImage.rowBytes);
}

CPGIMono::~CPGIMono()
{
    VORAMem_Free(pgiImage.data);
    VORAMem_Free(pgiImage.data2);
}

// The second plane plays no part in this form; CPGIImage's own Compare takes it into account.
bool CPGIMono::Compare(const IMMDPGIImage* c) const
{
    return sameSizes(*c, pgiImage) && samePlane(c->data, pgiImage.data, size);
}

bool CPGIImage::Compare(const IMMDPGIImage* c) const
{
    // Either both records have a second plane or neither has. A one-plane image therefore differs
    // from a two-plane one even when their first planes hold the same bytes.
    if (!sameSizes(*c, pgiImage) || (c->data2 == nullptr) != (pgiImage.data2 == nullptr)) {
        return false;
    }
    return samePlane(c->data, pgiImage.data, size) &&
           (c->data2 == nullptr || samePlane(c->data2, pgiImage.data2, size));
}

CMonoPatternBlock::~CMonoPatternBlock()
{
    DisposePattern();
}

// The result is the pattern's full number, sort bits included, not its slot. Of several equal
// patterns the lowest slot wins, and the loop itself does not look at the sort.
uint16_t CMonoPatternBlock::SearchPattern(const vora::VORAImage* c) const
{
    for (int32_t i = 0; i < registNum; ++i) {
        if (patterns_[i] != nullptr && patterns_[i]->Compare(c)) {
            return patterns_[i]->number;
        }
    }
    return kNoNumber;
}

uint16_t CMonoPatternBlock::SearchPattern(const IMMDPGIImage* c) const
{
    for (int32_t i = 0; i < registNum; ++i) {
        if (patterns_[i] != nullptr && patterns_[i]->Compare(c)) {
            return patterns_[i]->number;
        }
    }
    return kNoNumber;
}

// Matches by address, not by content: a plane with the same bytes at another address is not found.
uint16_t CMonoPatternBlock::SearchCacheNumber(const uint8_t* data) const
{
    for (int32_t i = 0; i < registNum; ++i) {
        if (patterns_[i] != nullptr && patterns_[i]->GetImageSrc() == data) {
            return patterns_[i]->number;
        }
    }
    return kNoNumber;
}

uint16_t CMonoPatternBlock::SearchPGICacheNumber(const uint8_t* data, const uint8_t* data2) const
{
    for (int32_t i = 0; i < registNum; ++i) {
        if (patterns_[i] != nullptr && patterns_[i]->GetImageSrc() == data && patterns_[i]->GetImageSrc2() == data2) {
            return patterns_[i]->number;
        }
    }
    return kNoNumber;
}

uint16_t CMonoPatternBlock::DisposePattern()
{
    for (int32_t i = 0; i < registNum; ++i) {
        // The slot is cleared but registNum stays as it was, so the emptied slots are still
        // walked. That is why the searches test each slot for null before using it.
        deleteObject(std::exchange(patterns_[i], nullptr));
    }
    return registNum;
}

CMonoPatternControl::~CMonoPatternControl()
{
    disposeBlocks();
}

void CMonoPatternControl::disposeBlocks()
{
    while (firstBlock != nullptr) {
        // The next block is read as an argument, before the current one is deleted, so the chain
        // is not followed through freed memory.
        deleteObject(std::exchange(firstBlock, firstBlock->GetNextBlock()));
    }
    lastBlock = nullptr;
    // With the chain gone the count must go back to zero as well, as GetPattern trusts it to tell
    // which indexes have a block behind them. Numbering then starts again from index 0.
    count = 0;
}

CMonoPattern* CMonoPatternControl::GetPattern(uint16_t number) const
{
    // The sort bits are masked off, so a full number and a bare index find the same pattern.
    const int32_t index = number & kIndexBits;
    if (index >= count) {
        return nullptr;
    }
    const CMonoPatternBlock* block = firstBlock;
    // Index 120 takes 120 / 50 = 2 steps along the chain and then slot 20. This holds because a
    // new block is added only once the last one is full.
    for (int32_t step = index / kMonoPatternsPerBlock; step > 0; --step) {
        block = block->GetNextBlock();
    }
    return block->GetPattern(index % kMonoPatternsPerBlock);
}

void CMonoPatternControl::WithdrawSince(uint16_t held)
{
    // Registrations fill the last block; a block left empty stays in the
    // chain and takes the next one.
    while (count > held && lastBlock != nullptr) {
        CMonoPattern* newest = lastBlock->TakeLast();
        if (newest == nullptr) {
            break;
        }
        // Taken newest first, with count lowered each time, so the indexes given up are handed out
        // again by the next registrations.
        deleteObject(newest);
        --count;
    }
}

template <class Make>
CMonoPattern* CMonoPatternControl::registerPattern(uint16_t sort, Make make)
{
    // The highest index allowed is kIndexBits itself; one more would spill into the sort bits of
    // the number.
    if (count > kIndexBits) {
        return nullptr;
    }
    // A block made for a registration then refused for memory stays in the
    // chain, empty, and takes the next registration.
    if (firstBlock == nullptr) {
        firstBlock = newObject<CMonoPatternBlock>();
        if (firstBlock == nullptr) {
            return nullptr;
        }
        lastBlock = firstBlock;
    } else if (lastBlock->GetRegistNum() >= kMonoPatternsPerBlock) {
        CMonoPatternBlock* block = newObject<CMonoPatternBlock>();
        if (block == nullptr) {
            return nullptr;
        }
        lastBlock->SetNextBlock(block);
        lastBlock = block;
    }
    // The pattern is made after a slot is certain, so no failure above leaves a finished pattern
    // to undo. A null here changes neither count nor the last block's patterns.
    CMonoPattern* pattern = make();
    if (pattern == nullptr) {
        return nullptr;
    }
    // The number uses count before it is raised, so indexes start at 0. With sort 01 in the top
    // two bits, the pattern at index 7 gets 0x4007, and GetPattern masks that back to 7.
    pattern->number = static_cast<uint16_t>(count | sort);
    lastBlock->SetPattern(pattern);
    ++count;
    return pattern;
}

namespace {

// The first registered pattern equal to the candidate; kNoNumber when none.
template <class Record>
uint16_t searchBlocks(const CMonoPatternBlock* block, const Record* candidate)
{
    for (; block != nullptr; block = block->GetNextBlock()) {
        const uint16_t number = block->SearchPattern(candidate);
        if (number != kNoNumber) {
            return number;
        }
    }
    return kNoNumber;
}

// The first composite (sort 01) of that key; null when none.
CMonoPattern* findComposite(const CMonoPatternBlock* block, uint32_t key)
{
    for (; block != nullptr; block = block->GetNextBlock()) {
        for (int32_t i = 0; i < block->GetRegistNum(); ++i) {
            CMonoPattern* p = block->GetPattern(i);
            // The key alone is not enough: the sort test keeps a mask or an image from being
            // returned as a composite.
            if (p != nullptr && p->GetCompNumber() == key && (p->number & 0xC000) == kSortComposite) {
                return p;
            }
        }
    }
    return nullptr;
}

}  // namespace

CNormalMonoControl::~CNormalMonoControl()
{
    // The gray slots belong to this class, so they are released here; the base destructor then
    // finds an empty chain.
    DisposePattern();
}

void* CNormalMonoControl::SearchPatternWithFBM(uint8_t fg, uint8_t bg, int32_t mask)
{
    CMonoPattern* p = findComposite(firstBlock, fbmKey(fg, bg, mask));
    return p != nullptr ? p->GetImage() : nullptr;
}

// No search is made for an equal key. If one is registered twice, SearchPatternWithFBM goes on
// returning the earlier composite, so callers should search first. A full registry and a failed
// allocation both come back as kMemFull.
Result CNormalMonoControl::RegisterPatternWithFBM(void* image, uint8_t fg, uint8_t bg, int32_t mask)
{
    CMonoPattern* p = registerPattern(
        kSortComposite, [&] { return newObject<CComposite>(static_cast<const vora::VORAImage*>(image)); });
    if (p == nullptr) {
        return kMemFull;
    }
    p->SetCompNumber(fbmKey(fg, bg, mask));
    return kOK;
}

uint8_t* CNormalMonoControl::SearchPatternWithMask(const vora::VORAImage* mask)
{
    const uint16_t found = searchBlocks(firstBlock, mask);
    if (found != kNoNumber) {
        // On a hit the candidate's plane is freed and the stored one returned, so the caller must
        // go on with the returned pointer and drop mask->baseAddr. On a miss the new pattern takes
        // the plane over.
        VORAMem_Free(mask->baseAddr);
        return GetPattern(found)->GetImageSrc();
    }
    CMonoPattern* p = registerPattern(kSortMask, [&] { return newObject<CMask>(mask); });
    return p != nullptr ? p->GetImageSrc() : nullptr;
}

void* CNormalMonoControl::SearchPatternWithImage(void* record)
{
    const auto* image = static_cast<const vora::VORAImage*>(record);
    const uint16_t found = searchBlocks(firstBlock, image);
    if (found != kNoNumber) {
        VORAMem_Free(image->baseAddr);
        // The record returned is the one kept inside the pattern, not the caller's, whose plane
        // has just been freed. It lasts until the pattern is withdrawn or disposed of.
        return GetPattern(found)->GetImage();
    }
    CMonoPattern* p = registerPattern(kSortImage, [&] { return newObject<CMonoImage>(image); });
    return p != nullptr ? p->GetImage() : nullptr;
}

void CNormalMonoControl::RegisterPatternWithGray(void* pattern, uint8_t gray)
{
    // A gray may be registered once between disposals. Storing over a filled slot would lose the
    // earlier halftone, which DisposePattern frees through this slot.
    assert(grayPatterns[gray] == nullptr);
    grayPatterns[gray] = static_cast<vora::VORAImage*>(pattern);
}

uint16_t CNormalMonoControl::SearchCacheNumber(const uint8_t* data, const uint8_t* data2)
{
    // These patterns have a single plane, so a query with a second one cannot match.
    if (data2 != nullptr) {
        return kNoNumber;
    }
    for (const CMonoPatternBlock* b = firstBlock; b != nullptr; b = b->GetNextBlock()) {
        const uint16_t number = b->SearchCacheNumber(data);
        if (number != kNoNumber) {
            return number;
        }
    }
    return kNoNumber;
}

void CNormalMonoControl::DisposePattern()
{
    disposeBlocks();
    for (auto& slot : grayPatterns) {
        // Emptying the slot lets the same gray be registered again after a disposal.
        freeHalftone(std::exchange(slot, nullptr));
    }
}

CPGIMonoControl::~CPGIMonoControl()
{
    DisposePattern();
}

void* CPGIMonoControl::SearchPatternWithFBM(uint8_t fg, uint8_t bg, int32_t mask)
{
    CMonoPattern* p = findComposite(firstBlock, fbmKey(fg, bg, mask));
    return p != nullptr ? p->GetPGIImage() : nullptr;
}

Result CPGIMonoControl::RegisterPatternWithFBM(void* image, uint8_t fg, uint8_t bg, int32_t mask)
{
    CMonoPattern* p = registerPattern(
        kSortComposite, [&] { return newObject<CPGIComposite>(static_cast<const IMMDPGIImage*>(image)); });
    if (p == nullptr) {
        return kMemFull;
    }
    p->SetCompNumber(fbmKey(fg, bg, mask));
    return kOK;
}

uint8_t* CPGIMonoControl::SearchPatternWithMask(const vora::VORAImage* mask)
{
    // The mask is recast as a one-plane PGI record so that it can go through the same search and
    // constructor as the images. The record is a local, which is enough because the pattern keeps
    // its own copy.
    const IMMDPGIImage plane{mask->baseAddr, nullptr, mask->width, mask->height, mask->rowBytes, mask->depth};
    const uint16_t found = searchBlocks(firstBlock, &plane);
    if (found != kNoNumber) {
        VORAMem_Free(mask->baseAddr);
        return GetPattern(found)->GetImageSrc();
    }
    CMonoPattern* p = registerPattern(kSortMask, [&] { return newObject<CPGIMask>(&plane); });
    return p != nullptr ? p->GetImageSrc() : nullptr;
}

void* CPGIMonoControl::SearchPatternWithImage(void* record)
{
    const auto* image = static_cast<const IMMDPGIImage*>(record);
    const uint16_t found = searchBlocks(firstBlock, image);
    if (found != kNoNumber) {
        // Both planes came with the candidate, so both are freed on a hit.
        VORAMem_Free(image->data);
        VORAMem_Free(image->data2);
        return GetPattern(found)->GetPGIImage();
    }
    CMonoPattern* p = registerPattern(kSortImage, [&] { return newObject<CPGIImage>(image); });
    return p != nullptr ? p->GetPGIImage() : nullptr;
}

void CPGIMonoControl::RegisterPatternWithGray(void* pattern, uint8_t gray)
{
    assert(grayPatterns[gray] == nullptr);
    grayPatterns[gray] = static_cast<IMMDPGIImage*>(pattern);
}

uint16_t CPGIMonoControl::SearchCacheNumber(const uint8_t* data, const uint8_t* data2)
{
    for (const CMonoPatternBlock* b = firstBlock; b != nullptr; b = b->GetNextBlock()) {
        // Both addresses must match. A one-plane query passes null as data2 and finds patterns
        // whose second source is null too.
        const uint16_t number = b->SearchPGICacheNumber(data, data2);
        if (number != kNoNumber) {
            return number;
        }
    }
    return kNoNumber;
}

void CPGIMonoControl::DisposePattern()
{
    disposeBlocks();
    for (auto& slot : grayPatterns) {
        freeHalftone(std::exchange(slot, nullptr));
    }
}

}  // namespace render::mono

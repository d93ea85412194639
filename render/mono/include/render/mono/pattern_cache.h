#pragma once
// The mono library's pattern registry: every pattern a page downloads, kept
// with its 16-bit number (registration index in bits 13-0, sort in 15-14),
// found again by its bits, its composite key or its plane address, so that
// no pattern is stored or downloaded twice. The normal form holds 1-bit
// VORAImage patterns, the PGI form two-plane IMMDPGIImage ones.

#include <cstdint>
#include <utility>

#include "render/core/caches.h"
#include "render/core/results.h"
#include "render/mono/halftone.h"

namespace render::mono {

// The sorts of a pattern number.
constexpr uint16_t kSortMask = 0x0000;
constexpr uint16_t kSortComposite = 0x4000;
constexpr uint16_t kSortGray = 0x8000;
constexpr uint16_t kSortImage = 0xC000;
constexpr uint16_t kIndexBits = 0x3FFF;
constexpr uint16_t kNoNumber = 0xFFFF;
constexpr int32_t kMonoPatternsPerBlock = 50;

// A registered pattern. It owns its planes from construction on (freed with
// VORAMem_Free); the record it was made from stays the caller's.
class CMonoPattern : public CPattern {
public:
    void SetCompNumber(uint32_t key) { compNumber = key; }
    uint32_t GetCompNumber() const { return compNumber; }
    virtual void SetImageSrc(uint8_t*) {}
    virtual void SetImageSrc2(uint8_t*) {}
    virtual uint8_t* GetImageSrc() const { return nullptr; }
    virtual uint8_t* GetImageSrc2() const { return nullptr; }
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual int32_t GetRowBytes() const = 0;
    virtual uint8_t GetDepth() const = 0;
    virtual vora::VORAImage* GetImage() { return nullptr; }
    virtual IMMDPGIImage* GetPGIImage() { return nullptr; }
    // True when the candidate has this pattern's sizes and bits.
    virtual bool Compare(const vora::VORAImage* c) const = 0;
    virtual bool Compare(const IMMDPGIImage* c) const = 0;

    uint32_t compNumber = 0;  // the composite key, 0 for other sorts
};

class CNormalMono : public CMonoPattern {
public:
    // A null record gives an all-zero image.
    explicit CNormalMono(const vora::VORAImage* from);
    ~CNormalMono() override;
    CNormalMono(const CNormalMono&) = delete;
    CNormalMono& operator=(const CNormalMono&) = delete;
    void SetImageSrc(uint8_t* data) override { image.baseAddr = data; }
    uint8_t* GetImageSrc() const override { return image.baseAddr; }
    int32_t GetWidth() const override { return image.width; }
    int32_t GetHeight() const override { return image.height; }
    int32_t GetRowBytes() const override { return image.rowBytes; }
    uint8_t GetDepth() const override { return image.depth; }
    vora::VORAImage* GetImage() override { return &image; }
    bool Compare(const vora::VORAImage* c) const override;
    bool Compare(const IMMDPGIImage*) const override { return false; }

    vora::VORAImage image{};
};

// Composites are found by their key only.
class CComposite final : public CNormalMono {
public:
    using CNormalMono::CNormalMono;
    bool Compare(const vora::VORAImage*) const override { return false; }
    using CNormalMono::Compare;
};
class CMask final : public CNormalMono {
public:
    using CNormalMono::CNormalMono;
};
class CMonoImage final : public CNormalMono {
public:
    using CNormalMono::CNormalMono;
};

class CPGIMono : public CMonoPattern {
public:
    explicit CPGIMono(const IMMDPGIImage* from);
    ~CPGIMono() override;
    CPGIMono(const CPGIMono&) = delete;
    CPGIMono& operator=(const CPGIMono&) = delete;
    void SetImageSrc(uint8_t* data) override { pgiImage.data = data; }
    void SetImageSrc2(uint8_t* data2) override { pgiImage.data2 = data2; }
    uint8_t* GetImageSrc() const override { return pgiImage.data; }
    uint8_t* GetImageSrc2() const override { return pgiImage.data2; }
    int32_t GetWidth() const override { return pgiImage.width; }
    int32_t GetHeight() const override { return pgiImage.height; }
    int32_t GetRowBytes() const override { return pgiImage.rowBytes; }
    uint8_t GetDepth() const override { return pgiImage.depth; }
    IMMDPGIImage* GetPGIImage() override { return &pgiImage; }
    bool Compare(const vora::VORAImage*) const override { return false; }
    // Sizes and the first plane; CPGIImage also the second.
    bool Compare(const IMMDPGIImage* c) const override;

    IMMDPGIImage pgiImage{};
};

class CPGIComposite final : public CPGIMono {
public:
    using CPGIMono::CPGIMono;
    bool Compare(const IMMDPGIImage*) const override { return false; }
    using CPGIMono::Compare;
};
class CPGIMask final : public CPGIMono {
public:
    using CPGIMono::CPGIMono;
};
class CPGIImage final : public CPGIMono {
public:
    using CPGIMono::CPGIMono;
    bool Compare(const IMMDPGIImage* c) const override;
    using CPGIMono::Compare;
};

// Fifty patterns in registration order; deleting the block deletes them.
class CMonoPatternBlock final : public CPatternBlock {
public:
    CMonoPatternBlock() = default;
    ~CMonoPatternBlock() override;
    CMonoPatternBlock(const CMonoPatternBlock&) = delete;
    CMonoPatternBlock& operator=(const CMonoPatternBlock&) = delete;

    // Number of the first pattern that compares equal; kNoNumber when none.
    uint16_t SearchPattern(const vora::VORAImage* c) const;
    uint16_t SearchPattern(const IMMDPGIImage* c) const;
    // The caller makes sure the block is not full.
    void SetPattern(CMonoPattern* pattern) { patterns_[registNum++] = pattern; }
    CMonoPattern* GetPattern(int32_t i) const { return patterns_[i]; }
    // Takes the newest pattern out (the caller deletes it); null when empty.
    CMonoPattern* TakeLast() { return registNum > 0 ? std::exchange(patterns_[--registNum], nullptr) : nullptr; }
    // By plane addresses; kNoNumber when none.
    uint16_t SearchCacheNumber(const uint8_t* data) const;
    uint16_t SearchPGICacheNumber(const uint8_t* data, const uint8_t* data2) const;
    // Deletes the patterns; registNum is left as it was and returned.
    uint16_t DisposePattern();
    void SetNextBlock(CMonoPatternBlock* next) { next_ = next; }
    CMonoPatternBlock* GetNextBlock() const { return next_; }

private:
    CMonoPatternBlock* next_ = nullptr;
    CMonoPattern* patterns_[kMonoPatternsPerBlock] = {};
};

// The registry. Image records are VORAImage in the normal form and
// IMMDPGIImage in the PGI form.
class CMonoPatternControl : public CCacheControl {
public:
    CMonoPatternControl() = default;
    ~CMonoPatternControl() override;
    CMonoPatternControl(const CMonoPatternControl&) = delete;
    CMonoPatternControl& operator=(const CMonoPatternControl&) = delete;

    // The pattern of that index (sort bits ignored); null past the count.
    CMonoPattern* GetPattern(uint16_t number) const;
    // The composite of that key (sort 01); null when none.
    virtual void* SearchPatternWithFBM(uint8_t fg, uint8_t bg, int32_t mask) = 0;
    // Registers a composite under its key (no search); it then owns the
    // record's planes. kMemFull when refused (the planes stay the caller's).
    virtual Result RegisterPatternWithFBM(void* image, uint8_t fg, uint8_t bg, int32_t mask) = 0;
    // The data of an identical registered pattern (the candidate's data is
    // freed) or of the candidate registered as a mask; null when refused
    // (the candidate's data stays the caller's).
    virtual uint8_t* SearchPatternWithMask(const vora::VORAImage* mask) = 0;
    // As SearchPatternWithMask for a halftoned screen image: the registered
    // record, whose planes are the candidate's when it was registered.
    virtual void* SearchPatternWithImage(void* image) = 0;
    virtual void* SearchPatternWithGray(uint8_t gray) = 0;
    // Stores a halftone (owned from then on) in an empty slot.
    virtual void RegisterPatternWithGray(void* pattern, uint8_t gray) = 0;
    // The number of the first pattern with these plane addresses; kNoNumber when none.
    virtual uint16_t SearchCacheNumber(const uint8_t* data, const uint8_t* data2) = 0;
    // Empties the registry; numbering starts again at 0.
    virtual void DisposePattern() = 0;
    // Deletes the patterns registered since the registry held `held`, with
    // their planes; their numbers go to the next registrations. For a
    // pattern whose download could not be queued.
    void WithdrawSince(uint16_t held);

protected:
    // Registration: the pattern made by make() (null when memory runs out)
    // gets index | sort; null when refused.
    template <class Make>
    CMonoPattern* registerPattern(uint16_t sort, Make make);
    void disposeBlocks();

    CMonoPatternBlock* firstBlock = nullptr;
    CMonoPatternBlock* lastBlock = nullptr;
};

class CNormalMonoControl final : public CMonoPatternControl {
public:
    CNormalMonoControl() = default;
    ~CNormalMonoControl() override;
    CNormalMonoControl(const CNormalMonoControl&) = delete;
    CNormalMonoControl& operator=(const CNormalMonoControl&) = delete;
    void* SearchPatternWithFBM(uint8_t fg, uint8_t bg, int32_t mask) override;
    Result RegisterPatternWithFBM(void* image, uint8_t fg, uint8_t bg, int32_t mask) override;
    uint8_t* SearchPatternWithMask(const vora::VORAImage* mask) override;
    void* SearchPatternWithImage(void* image) override;
    void* SearchPatternWithGray(uint8_t gray) override { return grayPatterns[gray]; }
    void RegisterPatternWithGray(void* pattern, uint8_t gray) override;
    uint16_t SearchCacheNumber(const uint8_t* data, const uint8_t* data2) override;
    void DisposePattern() override;

private:
    vora::VORAImage* grayPatterns[256] = {};
};

class CPGIMonoControl final : public CMonoPatternControl {
public:
    CPGIMonoControl() = default;
    ~CPGIMonoControl() override;
    CPGIMonoControl(const CPGIMonoControl&) = delete;
    CPGIMonoControl& operator=(const CPGIMonoControl&) = delete;
    void* SearchPatternWithFBM(uint8_t fg, uint8_t bg, int32_t mask) override;
    Result RegisterPatternWithFBM(void* image, uint8_t fg, uint8_t bg, int32_t mask) override;
    uint8_t* SearchPatternWithMask(const vora::VORAImage* mask) override;
    void* SearchPatternWithImage(void* image) override;
    void* SearchPatternWithGray(uint8_t gray) override { return grayPatterns[gray]; }
    void RegisterPatternWithGray(void* pattern, uint8_t gray) override;
    uint16_t SearchCacheNumber(const uint8_t* data, const uint8_t* data2) override;
    void DisposePattern() override;

private:
    IMMDPGIImage* grayPatterns[256] = {};
};

// The composite key: fg << 24 | bg << 16, the mask's number ORed in whole.
constexpr uint32_t fbmKey(uint8_t fg, uint8_t bg, int32_t mask)
{
    return (uint32_t(fg) << 24 | uint32_t(bg) << 16) | static_cast<uint32_t>(mask);
}

}  // namespace render::mono

#pragma once
// What the replay reads of the job's caches: patterns by number and palettes
// by number. The caches themselves belong to the library.

#include <cstdint>

#include "render/core/font_cache.h"
#include "render/core/primitives.h"
#include "render/vora_records.h"

namespace render {

class CColorPattern {
public:
    virtual ~CColorPattern() = default;
    virtual const void* GetImageSrc() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    virtual uint8_t GetDepth() const = 0;
};

// SearchCacheNumber's answer for a screen the cache does not hold.
constexpr uint16_t kPatternNotFound = 0xFFFF;

class CPatternControl {
public:
    virtual ~CPatternControl() = default;
    // The pattern of that number, or null when there is none.
    virtual const CColorPattern* GetPattern(uint16_t number) = 0;
    // The number of the cached pattern made from screen, or kPatternNotFound.
    virtual uint16_t SearchCacheNumber(const vora::VORAImage* /*screen*/) { return kPatternNotFound; }
};

// The job's pattern caches of a colour and of a gray page; they hold no
// pattern until screens are registered with them.
class CColorPatternControl : public CPatternControl {
public:
    const CColorPattern* GetPattern(uint16_t) override { return nullptr; }
};
class CGrayPatternControl : public CPatternControl {
public:
    const CColorPattern* GetPattern(uint16_t) override { return nullptr; }
};

class CIndexTable {
public:
    virtual ~CIndexTable() = default;
    virtual const IMRgbColor* GetIndexTable() const = 0;
    // Entries the table holds (16 or 256).
    virtual int32_t GetEntryCount() const = 0;
};

class CIndexTableControl {
public:
    virtual ~CIndexTableControl() = default;
    // The palette of that number, or null when it is not registered.
    virtual const CIndexTable* GetIndexTable(uint16_t number) = 0;
};

}  // namespace render

#pragma once
// The printer glyph cache: which glyph images a device has already
// registered in the printer (or the rendering library), by font, code and
// frame size, with the identifier it registered them under. No image data.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "filter/core/gstring.h"
#include "filter/pdf/object.h"

// The part of a glyph frame a glyph's bitmap covers, in pixels from the
// frame's top left. An empty box covers the whole frame.
struct GlyphBox {
    short left = 0;
    short top = 0;
    short width = 0;
    short height = 0;
    bool empty() const { return width == 0 || height == 0; }
};

// One cached glyph.
class FontCacheUnit {
public:
    FontCacheUnit(short code, short width, short height, short render, unsigned long size, char* data,
                  unsigned long id);
    virtual ~FontCacheUnit() = default;

    // The unit is the glyph (code, frame) drawn with render 0.
    bool Check(short code, short width, short height, short render) const;
    unsigned long GetID() const { return id; }
    unsigned long GetSize() const { return size; }
    // Where the registered bitmap lies in the frame the unit is keyed by.
    const GlyphBox& bitmapBox() const { return box; }
    void setBitmapBox(const GlyphBox& boxA) { box = boxA; }

private:
    short code;
    short width;
    short height;
    uint32_t size;
    short render;
    uint32_t id;
    GlyphBox box;
};

// The cached glyphs of one font, in the order they were added.
class FontCacheSub {
public:
    // Copies tag and name (either may be null, read as empty).
    FontCacheSub(GString* tag, GString* name, const Ref& id);
    virtual ~FontCacheSub() = default;
    FontCacheSub(const FontCacheSub&) = delete;
    FontCacheSub& operator=(const FontCacheSub&) = delete;

    GString* GetName() const { return name.get(); }
    GString* GetTag() const { return tag.get(); }
    const Ref& GetFontID() const { return fontID; }
    // The first glyph added with that code and frame at render 0; null when none.
    FontCacheUnit* Lookup(short code, short width, short height, short render) const;
    // Appends a glyph; the unit belongs to the font.
    FontCacheUnit* Add(short code, short width, short height, short render, unsigned long size, char* data,
                       unsigned long id);

private:
    std::vector<std::unique_ptr<FontCacheUnit>> units;
    std::unique_ptr<GString> name;
    std::unique_ptr<GString> tag;
    Ref fontID;
    // (code, width, height) of render-0 units to the first such unit.
    std::unordered_map<uint64_t, FontCacheUnit*> index;
};

class FontCache {
public:
    FontCache(int maxWidth, int maxHeight, unsigned long maxCount, unsigned long maxBytes);
    virtual ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    void Enable() { enabled = 1; }
    // Forgets every glyph, restarts the identifiers at 0 and disables the
    // cache until the next Enable.
    void Clear();
    // Whether a glyph of that frame may be added now.
    bool Check(short width, short height, short render, unsigned char transformed) const;
    // Whether a bitmap of that size is small enough for the cache at all.
    bool fits(int width, int height) const { return width <= maxWidth && height <= maxHeight; }
    // The cached glyph of the font (tag, BaseFont name and the font object's
    // identity) or null. The unit stays the cache's.
    FontCacheUnit* Lookup(GString* tag, GString* name, const Ref& id, short code, short width, short height,
                          short render, unsigned char transformed) const;
    // Records a new glyph under the next identifier; null when it may not be
    // cached (nothing changes then). data is not kept.
    FontCacheUnit* Add(GString* tag, GString* name, const Ref& id, short code, short width, short height, short render,
                       unsigned char transformed, unsigned long size, char* data);
    // The same for a glyph whose bitmap is only the box of its frame: the
    // unit is keyed by the frame and admitted by the box's size.
    FontCacheUnit* Add(GString* tag, GString* name, const Ref& id, short code, short width, short height, short render,
                       unsigned char transformed, const GlyphBox& box, unsigned long size, char* data);

    int getCount() const { return count; }
    uint64_t getTotalBytes() const { return totalBytes; }
    bool isEnabled() const { return enabled != 0; }

private:
    FontCacheSub* findFont(GString* tag, GString* name, const Ref& id) const;

    std::vector<std::unique_ptr<FontCacheSub>> fonts;
    int maxWidth;
    int maxHeight;
    uint64_t maxBytes;
    uint64_t maxCount;
    int count = 0;
    // Wider than the limit so that a run of large glyphs cannot wrap it.
    uint64_t totalBytes = 0;
    unsigned char enabled = 0;
    // (tag, name, id) to the first font of that key.
    std::unordered_map<std::string, FontCacheSub*> fontIndex;
    // The key of the last look-up; its storage is reused.
    mutable std::string keyScratch;
};

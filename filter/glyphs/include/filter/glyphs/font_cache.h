#pragma once
// The printer glyph cache: which glyph images a device has already
// registered in the printer (or the rendering library), by font, code and
// frame size, with the identifier it registered them under. No image data.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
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

// The linear part of a glyph's mapping to the device (m11, m12, m21, m22):
// a glyph drawn other than upright at equal scales (turned, slanted, or
// widened as justified text is) is cached under its matrix too, so that only
// glyphs drawn alike share an image.
using GlyphMatrix = std::array<double, 4>;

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
    // The matrix of a glyph not drawn upright at equal scales; none otherwise.
    const std::optional<GlyphMatrix>& matrix() const { return matrix_; }
    void setMatrix(const GlyphMatrix& m) { matrix_ = m; }

private:
    short code;
    short width;
    short height;
    uint32_t size;
    short render;
    uint32_t id;
    GlyphBox box;
    std::optional<GlyphMatrix> matrix_;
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
    // The first glyph added with that code and frame at render 0 (and that
    // matrix, when one is given); null when none.
    FontCacheUnit* Lookup(short code, short width, short height, short render,
                          const GlyphMatrix* matrix = nullptr) const;
    // Appends a glyph; the unit belongs to the font.
    FontCacheUnit* Add(short code, short width, short height, short render, unsigned long size, char* data,
                       unsigned long id, const GlyphMatrix* matrix = nullptr);

private:
    std::vector<std::unique_ptr<FontCacheUnit>> units;
    std::unique_ptr<GString> name;
    std::unique_ptr<GString> tag;
    Ref fontID;
    // (code, width, height) of render-0 units to the first such unit.
    std::unordered_map<uint64_t, FontCacheUnit*> index;
    // The same for units drawn under a matrix: the first unit of each matrix.
    std::unordered_map<uint64_t, std::vector<FontCacheUnit*>> matrixIndex;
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
    // Whether a glyph of that frame may be added now; a transformed one
    // only with its matrix.
    bool Check(short width, short height, short render, unsigned char transformed, bool withMatrix = false) const;
    // Whether a bitmap of that size is small enough for the cache at all.
    bool fits(int width, int height) const { return width <= maxWidth && height <= maxHeight; }
    // The cached glyph of the font (tag, BaseFont name and the font object's
    // identity) or null; a transformed glyph is found only by its matrix.
    // The unit stays the cache's.
    FontCacheUnit* Lookup(GString* tag, GString* name, const Ref& id, short code, short width, short height,
                          short render, unsigned char transformed, const GlyphMatrix* matrix = nullptr) const;
    // Records a new glyph under the next identifier; null when it may not be
    // cached (nothing changes then). data is not kept.
    FontCacheUnit* Add(GString* tag, GString* name, const Ref& id, short code, short width, short height, short render,
                       unsigned char transformed, unsigned long size, char* data);
    // The same for a glyph whose bitmap is only the box of its frame: the
    // unit is keyed by the frame and admitted by the box's size. A
    // transformed glyph is admitted with its matrix, and keyed by it.
    FontCacheUnit* Add(GString* tag, GString* name, const Ref& id, short code, short width, short height, short render,
                       unsigned char transformed, const GlyphBox& box, unsigned long size, char* data,
                       const GlyphMatrix* matrix = nullptr);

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
    // The font found last.
    mutable FontCacheSub* lastFont = nullptr;
};

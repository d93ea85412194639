// The printer glyph cache: fonts by tag, name and object, glyphs by code and
// frame, identifiers in the order of additions.

#include "filter/glyphs/font_cache.h"

#include <cstring>

namespace {

// Packs the three numbers into separate 16-bit fields. Going through uint16_t first keeps a
// negative short from spreading ones over its neighbours: code 0x41, width 10 and height 20 give
// 0x41000A0014.
uint64_t glyphKey(short code, short width, short height)
{
    return (static_cast<uint64_t>(static_cast<uint16_t>(code)) << 32) |
           (static_cast<uint64_t>(static_cast<uint16_t>(width)) << 16) | static_cast<uint16_t>(height);
}

// The view borrows the string's bytes and must not outlive it. Null counts as empty, which agrees
// with copyOf, so a font added with a null tag is found again with one.
std::string_view bytesOf(GString* s)
{
    return s != nullptr ? std::string_view(s->getCString(), static_cast<size_t>(s->getLength())) : std::string_view();
}

// Length-prefixed parts, so that no two (tag, name) pairs share a key. Written into key, whose storage is kept, so
// that a look-up per glyph costs no allocation.
const std::string& fontKey(std::string& key, GString* tag, GString* name, const Ref& id)
{
    const std::string_view t = bytesOf(tag);
    const std::string_view n = bytesOf(name);
    key.clear();
    // The lengths keep ("ab", "c") and ("a", "bc") apart: their joined bytes are equal, but the
    // prefixes are 2, 1 and 1, 2.
    const uint64_t lengths[2] = {t.size(), n.size()};
    const int32_t ref[2] = {id.num, id.gen};
    key.append(reinterpret_cast<const char*>(lengths), sizeof lengths);
    key.append(reinterpret_cast<const char*>(ref), sizeof ref);
    key.append(t);
    key.append(n);
    return key;
}

std::unique_ptr<GString> copyOf(GString* s)
{
    return s != nullptr ? std::make_unique<GString>(*s) : std::make_unique<GString>();
}

}  // namespace

// The bitmap data is not stored: a unit records only the glyph's key values, size and identifier.
FontCacheUnit::FontCacheUnit(short codeA, short widthA, short heightA, short renderA, unsigned long sizeA,
                             char* /*data*/, unsigned long idA)
    : code(codeA), width(widthA), height(heightA), size(static_cast<uint32_t>(sizeA)), render(renderA),
      id(static_cast<uint32_t>(idA))
{}

bool FontCacheUnit::Check(short codeA, short widthA, short heightA, short renderA) const
{
    return code == codeA && width == widthA && height == heightA && render == 0 && renderA == 0;
}

FontCacheSub::FontCacheSub(GString* tagA, GString* nameA, const Ref& id)
    : name(copyOf(nameA)), tag(copyOf(tagA)), fontID(id)
{}

// Glyphs with a matrix live in an index of their own. There one code and frame size can have
// several units, told apart by comparing matrices, while the plain index holds one unit per key.
FontCacheUnit* FontCacheSub::Lookup(short code, short width, short height, short render,
                                    const GlyphMatrix* matrix) const
{
    if (render != 0)
        return nullptr;
    if (matrix != nullptr) {
        const auto it = matrixIndex.find(glyphKey(code, width, height));
        if (it == matrixIndex.end())
            return nullptr;
        for (FontCacheUnit* unit : it->second)
            if (*unit->matrix() == *matrix)
                return unit;
        return nullptr;
    }
    const auto it = index.find(glyphKey(code, width, height));
    return it != index.end() ? it->second : nullptr;
}

FontCacheUnit* FontCacheSub::Add(short code, short width, short height, short render, unsigned long size, char* data,
                                 unsigned long id, const GlyphMatrix* matrix)
{
    // The list owns the units and the indexes hold bare pointers to them. Each unit is allocated
    // separately, so the pointers stay good when the list grows.
    units.push_back(std::make_unique<FontCacheUnit>(code, width, height, render, size, data, id));
    FontCacheUnit* unit = units.back().get();
    // A unit with another render mode is kept and returned but not indexed, so Lookup cannot find
    // it.
    if (render != 0)
        return unit;
    if (matrix == nullptr) {
        index.emplace(glyphKey(code, width, height), unit);  // the first stays
    } else if (Lookup(code, width, height, render, matrix) == nullptr) {
        unit->setMatrix(*matrix);
        matrixIndex[glyphKey(code, width, height)].push_back(unit);
    }
    return unit;
}

FontCache::FontCache(int maxWidthA, int maxHeightA, unsigned long maxCountA, unsigned long maxBytesA)
    : maxWidth(maxWidthA), maxHeight(maxHeightA), maxBytes(maxBytesA), maxCount(maxCountA)
{}

FontCache::~FontCache() = default;

// Drops the pointers into fonts before the fonts themselves. It also switches the cache off, so
// Check refuses additions until enabled is set again, and identifiers restart at 0.
void FontCache::Clear()
{
    lastFont = nullptr;
    fontIndex.clear();
    fonts.clear();
    count = 0;
    totalBytes = 0;
    enabled = 0;
}

// Decides whether a glyph may be added. The byte total is tested before the new glyph is counted,
// so the last glyph accepted can take it past maxBytes; the one after that is refused.
bool FontCache::Check(short width, short height, short render, unsigned char transformed, bool withMatrix) const
{
    return enabled != 0 && width <= maxWidth && height <= maxHeight && render == 0 &&
           (transformed != 1 || withMatrix) && static_cast<uint64_t>(count) < maxCount && totalBytes <= maxBytes &&
           width != 0 && height != 0;
}

// Although const, this writes lastFont and keyScratch, so simultaneous look-ups in one cache need
// a lock around them.
FontCacheSub* FontCache::findFont(GString* tag, GString* name, const Ref& id) const
{
    // The glyphs of a string come one after the other from one font.
    if (lastFont != nullptr && lastFont->GetFontID().num == id.num && lastFont->GetFontID().gen == id.gen &&
        bytesOf(lastFont->GetTag()) == bytesOf(tag) && bytesOf(lastFont->GetName()) == bytesOf(name)) {
        return lastFont;
    }
    const auto it = fontIndex.find(fontKey(keyScratch, tag, name, id));
    if (it == fontIndex.end()) {
        return nullptr;
    }
    lastFont = it->second;
    return lastFont;
}

// A frame larger than the cache may still hold a glyph whose bitmap box fits
// (Add with a box), so the frame's size is not a reason to miss.
FontCacheUnit* FontCache::Lookup(GString* tag, GString* name, const Ref& id, short code, short width, short height,
                                 short render, unsigned char transformed, const GlyphMatrix* matrix) const
{
    // A transformed glyph without its matrix is a miss, since the code and frame size alone do not
    // say which transformation it was drawn with.
    if (render != 0 || (transformed == 1 && matrix == nullptr) || fonts.empty())
        return nullptr;
    FontCacheSub* font = findFont(tag, name, id);
    return font != nullptr ? font->Lookup(code, width, height, render, transformed == 1 ? matrix : nullptr) : nullptr;
}

FontCacheUnit* FontCache::Add(GString* tag, GString* name, const Ref& id, short code, short width, short height,
                              short render, unsigned char transformed, unsigned long size, char* data)
{
    return Add(tag, name, id, code, width, height, render, transformed, GlyphBox{0, 0, width, height}, size, data);
}

// The limits apply to the box and the key uses the frame. With limits of 100 by 100, a 30 by 40
// box from a 400 by 400 frame is accepted and later found by 400 by 400.
FontCacheUnit* FontCache::Add(GString* tag, GString* name, const Ref& id, short code, short width, short height,
                              short render, unsigned char transformed, const GlyphBox& box, unsigned long size,
                              char* data, const GlyphMatrix* matrix)
{
    if (!Check(box.width, box.height, render, transformed, matrix != nullptr))
        return nullptr;
    FontCacheSub* font = findFont(tag, name, id);
    if (font == nullptr) {
        // Reached only after Check has passed, so a refused glyph does not leave an empty font
        // entry behind.
        fonts.push_back(std::make_unique<FontCacheSub>(tag, name, id));
        font = fonts.back().get();
        fontIndex.emplace(fontKey(keyScratch, tag, name, id), font);
    }
    // The identifier is the count before this addition, so the first glyph gets 0 and duplicates
    // get numbers of their own.
    const unsigned long identifier = static_cast<unsigned long>(count);
    ++count;
    FontCacheUnit* unit = font->Add(code, width, height, render, size, data, identifier,
                                    transformed == 1 ? matrix : nullptr);
    unit->setBitmapBox(box);
    totalBytes += size;
    return unit;
}

#pragma once
// GfxFontDict: the fonts of one resource Font dictionary, by tag.

#include <memory>
#include <vector>

#include "filter/pdffonts/gfx_font.h"

class GfxFontStore;

class GfxFontDict {
public:
    // Builds a font for every dictionary entry of fontDict; fontDictRef is
    // the Font dictionary's own reference, or null. Entries that are no
    // dictionary, and fonts that are not ok, leave empty slots. With a
    // store (borrowed), fonts of indirect objects come from it, made once a
    // document; direct entries are made here either way.
    GfxFontDict(const Ref* fontDictRef, Dict* fontDict, filter::params::PrintParameter* params,
                GfxFontStore* store = nullptr);
    GfxFontDict(const GfxFontDict&) = delete;
    GfxFontDict& operator=(const GfxFontDict&) = delete;

    // The first font with that tag, or null; held by the dictionary.
    GfxFont* lookup(const char* tag) const;
    int getNumFonts() const { return static_cast<int>(fonts.size()); }
    // Font i (may be null); held by the dictionary.
    GfxFont* getFont(int i) const { return fonts[static_cast<size_t>(i)].get(); }

    // Generation of an id made for a direct font entry without a Font
    // dictionary reference.
    static constexpr int kDirectFontGen = 999999;
    static constexpr int kDirectFontGenBase = 100000;

private:
    std::vector<std::shared_ptr<GfxFont>> fonts;
};

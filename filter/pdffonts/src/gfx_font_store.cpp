// GfxFontStore: fonts made once per font object and tag.

#include "filter/pdffonts/gfx_font_store.h"

std::shared_ptr<GfxFont> GfxFontStore::fontFor(const char* tag, Ref id, Dict* fontDict,
                                               filter::params::PrintParameter* params)
{
    auto key = std::make_tuple(id.num, id.gen, std::string(tag));
    if (const auto it = fonts.find(key); it != fonts.end())
        return it->second;
    // Made before it is stored: a font that failed to be made leaves no
    // empty entry behind for the next page.
    std::shared_ptr<GfxFont> font = GfxFont::makeFont(tag, id, fontDict, params);
    // A document naming ever more font objects keeps no more than this for
    // its whole run; past it fonts live as long as the pages that hold them.
    if (fonts.size() < kMostFonts)
        fonts.emplace(std::move(key), font);
    return font;
}

// GfxFontStore: fonts made once per font object and tag.

#include "filter/pdffonts/gfx_font_store.h"

std::shared_ptr<GfxFont> GfxFontStore::fontFor(const char* tag, Ref id, Dict* fontDict,
                                               filter::params::PrintParameter* params)
{
    auto [it, made] = fonts.try_emplace({id.num, id.gen, std::string(tag)});
    if (made)
        it->second = GfxFont::makeFont(tag, id, fontDict, params);
    return it->second;
}

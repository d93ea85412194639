// GfxFontDict: fonts of a resource Font dictionary with their identifiers.

#include "filter/pdffonts/gfx_font_dict.h"

#include "filter/pdf/dict.h"
#include "filter/pdffonts/gfx_font_store.h"

GfxFontDict::GfxFontDict(const Ref* fontDictRef, Dict* fontDict, filter::params::PrintParameter* params,
                         GfxFontStore* store)
{
    const int n = fontDict->getLength();
    fonts.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Object obj;
        if (fontDict->getVal(i, &obj)->isDict()) {
            // Fonts written directly in the Font dictionary get an id of
            // their own, unlike any object number of the document.
            const platform::pdf::ObjectId objId = obj.getDict()->objectId();
            Ref id;
            if (!objId.isDirect())
                id = {objId.num, objId.gen};
            else if (fontDictRef != nullptr)
                id = {i, kDirectFontGenBase + fontDictRef->num};
            else
                id = {i, kDirectFontGen};
            // A font object named on many pages is made (its program read)
            // once a document.
            std::shared_ptr<GfxFont> font = store != nullptr && !objId.isDirect()
                                                ? store->fontFor(fontDict->getKey(i), id, obj.getDict(), params)
                                                : GfxFont::makeFont(fontDict->getKey(i), id, obj.getDict(), params);
            if (font->isOk())
                fonts[static_cast<size_t>(i)] = std::move(font);
        }
        obj.free();
    }
}

GfxFont* GfxFontDict::lookup(const char* tag) const
{
    for (const auto& font : fonts)
        if (font != nullptr && font->matches(tag))
            return font.get();
    return nullptr;
}

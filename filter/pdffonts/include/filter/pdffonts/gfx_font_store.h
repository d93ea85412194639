#pragma once
// GfxFontStore: the fonts of one document, made once per font object and
// tag and shared by every Font dictionary that names them.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "filter/pdffonts/gfx_font.h"

class GfxFontStore {
public:
    GfxFontStore() = default;
    GfxFontStore(const GfxFontStore&) = delete;
    GfxFontStore& operator=(const GfxFontStore&) = delete;

    // The font of the indirect font object id (its dictionary fontDict)
    // under tag: made on the first call for (id, tag), the same font on
    // every later one, whatever its isOk(), once it is kept. Shared: the
    // store keeps it until the store goes, callers as long as they hold it.
    std::shared_ptr<GfxFont> fontFor(const char* tag, Ref id, Dict* fontDict, filter::params::PrintParameter* params);
    // Fonts kept so far.
    size_t size() const { return fonts.size(); }
    // At most this many fonts are kept; later ones are made for their
    // caller alone.
    static constexpr size_t kMostFonts = 1024;

private:
    // The tag is part of the key: a font knows the tag it was named by.
    std::map<std::tuple<int, int, std::string>, std::shared_ptr<GfxFont>> fonts;
};

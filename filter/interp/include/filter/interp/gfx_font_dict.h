#pragma once
// GfxFontDict: the fonts of one resource level by name. Until the PDF font
// objects exist it holds none, so every font lookup fails and text draws
// nothing.

class Dict;
class GfxFont;

namespace filter::params {
class PrintParameter;
}

class GfxFontDict {
public:
    // fontDict is the level's Font dictionary (borrowed for the call).
    GfxFontDict(Dict* fontDict, filter::params::PrintParameter* printParams);
    ~GfxFontDict();
    GfxFontDict(const GfxFontDict&) = delete;
    GfxFontDict& operator=(const GfxFontDict&) = delete;

    // The font of that name (owned by the dictionary), or none.
    GfxFont* lookup(const char* tag);
    int getNumFonts() const { return 0; }
};

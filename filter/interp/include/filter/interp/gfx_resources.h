#pragma once
// GfxResources: one level of the interpreter's resource stack, with the
// lookups of fonts, XObjects, colour spaces, patterns, shadings and
// graphics-state dictionaries from this level outward.

#include <memory>

#include "filter/pdf/object.h"

class Dict;
class GfxFont;
class GfxFontDict;
class GfxFontStore;
class GfxPattern;
class GfxShading;

namespace filter::params {
class PrintParameter;
}

class GfxResources {
public:
    // resDict may be none (a level that defers every lookup to next);
    // entries are copied, so the dictionary need not outlive the level.
    // next is borrowed and stays owned by whoever built it. fontStore (the
    // document's, borrowed, or none) makes the fonts of indirect font
    // objects once a document.
    GfxResources(Dict* resDict, filter::params::PrintParameter* printParams, GfxResources* next,
                 GfxFontStore* fontStore = nullptr);
    ~GfxResources();
    GfxResources(const GfxResources&) = delete;
    GfxResources& operator=(const GfxResources&) = delete;

    // The font of that name on the nearest level that has it (owned by that
    // level), or none.
    GfxFont* lookupFont(const char* name);
    // 1 with a copy of the value in obj (the caller frees it) when a level's
    // XObject (ExtGState) dictionary holds a non-null value for name;
    // 0 with obj null otherwise.
    int lookupXObject(const char* name, Object* obj);
    int lookupGState(const char* name, Object* obj);
    // The same search in the ColorSpace entries; obj is null when no level
    // has the name.
    void lookupColorSpace(const char* name, Object* obj);
    // The parsed pattern or shading (owned by the caller), or none. Pattern
    // and shading objects are not parsed yet: the object is found and none
    // is answered.
    GfxPattern* lookupPattern(const char* name);
    GfxShading* lookupShading(const char* name);

    GfxFontDict* GetFontDict() { return fonts.get(); }
    Object* GetXObject() { return &xObjDict; }
    GfxResources* getNext() { return next; }
    GfxFontStore* getFontStore() { return fontStore; }

private:
    // The first level whose entry (a dictionary) holds a non-null name.
    bool lookupIn(Object GfxResources::*entry, const char* name, Object* obj);

    std::unique_ptr<GfxFontDict> fonts;
    Object xObjDict;
    Object colorSpaceDict;
    Object patternDict;
    Object shadingDict;
    Object gStateDict;
    GfxResources* next;
    GfxFontStore* fontStore;
};

// GfxResources: resource levels and the outward lookups.

#include "filter/interp/gfx_resources.h"

#include "filter/interp/gfx_pattern.h"
#include "filter/interp/gfx_shading.h"
#include "filter/pdf/dict.h"
#include "filter/pdffonts/gfx_font_dict.h"

// Holds the resource dictionaries of one level and resolves names by walking from that level
// outward through next, so an inner definition hides an outer one of the same name. The
// constructor fetches the entries once, and the lookups then read only those. The outer levels are
// linked, not owned, and must outlive this one.
GfxResources::GfxResources(Dict* resDict, filter::params::PrintParameter* printParams, GfxResources* nextLevel,
                           GfxFontStore* fontStoreA)
    : next(nextLevel), fontStore(fontStoreA)
{
    // Null entries fail the isDict test in lookupIn, so such a level is passed over and the search
    // goes on outward.
    if (resDict == nullptr) {
        xObjDict.initNull();
        colorSpaceDict.initNull();
        patternDict.initNull();
        shadingDict.initNull();
        gStateDict.initNull();
        return;
    }
    // An indirect Font entry (only possible in a dictionary parsed from a
    // content stream) cannot be resolved and gives no fonts.
    Object obj;
    resDict->lookup("Font", &obj);
    if (obj.isDict()) {
        // The Font dictionary's own object number tells direct font entries
        // of different dictionaries apart.
        const platform::pdf::ObjectId id = obj.getDict()->objectId();
        const Ref ref{id.num, id.gen};
        fonts = std::make_unique<GfxFontDict>(id.isDirect() ? nullptr : &ref, obj.getDict(), printParams, fontStore);
    }
    obj.free();
    resDict->lookup("XObject", &xObjDict);
    resDict->lookup("ColorSpace", &colorSpaceDict);
    resDict->lookup("Pattern", &patternDict);
    resDict->lookup("Shading", &shadingDict);
    resDict->lookup("ExtGState", &gStateDict);
}

// The five entries need an explicit free; the outer levels and the font store are left alone.
GfxResources::~GfxResources()
{
    xObjDict.free();
    colorSpaceDict.free();
    patternDict.free();
    shadingDict.free();
    gStateDict.free();
}

GfxFont* GfxResources::lookupFont(const char* name)
{
    for (GfxResources* res = this; res != nullptr; res = res->next) {
        if (res->fonts != nullptr) {
            if (GfxFont* font = res->fonts->lookup(name)) {
                return font;
            }
        }
    }
    return nullptr;
}

// The member pointer picks which dictionary to search at each level. A null value counts as
// missing and is freed before obj is used again. On a miss obj ends as a null object, so callers
// can free it either way.
bool GfxResources::lookupIn(Object GfxResources::*entry, const char* name, Object* obj)
{
    for (GfxResources* res = this; res != nullptr; res = res->next) {
        const Object& dict = res->*entry;
        if (dict.isDict()) {
            dict.dictLookup(name, obj);
            if (!obj->isNull()) {
                return true;
            }
            obj->free();
        }
    }
    obj->initNull();
    return false;
}

int GfxResources::lookupXObject(const char* name, Object* obj)
{
    return lookupIn(&GfxResources::xObjDict, name, obj) ? 1 : 0;
}

int GfxResources::lookupGState(const char* name, Object* obj)
{
    return lookupIn(&GfxResources::gStateDict, name, obj) ? 1 : 0;
}

// There is no result flag; a null obj tells the caller that the name was not found.
void GfxResources::lookupColorSpace(const char* name, Object* obj)
{
    lookupIn(&GfxResources::colorSpaceDict, name, obj);
}

GfxPattern* GfxResources::lookupPattern(const char* name)
{
    Object obj;
    lookupIn(&GfxResources::patternDict, name, &obj);
    GfxPattern* pattern = GfxPattern::parse(&obj);
    obj.free();
    return pattern;
}

// A name that is not found reaches parse as a null object and gives nullptr. Otherwise the caller
// owns the new shading.
GfxShading* GfxResources::lookupShading(const char* name)
{
    Object obj;
    lookupIn(&GfxResources::shadingDict, name, &obj);
    GfxShading* shading = GfxShading::parse(&obj);
    obj.free();
    return shading;
}

// GfxPattern::parse: a pattern object to its kind by PatternType.

#include "filter/interp/gfx_pattern.h"

#include "filter/interp/gfx_shading.h"
#include "filter/interp/gfx_tiling_pattern.h"
#include "filter/pdf/dict.h"
#include "object_holder.h"

// Finds the dictionary in a dictionary or stream object, then hands the whole object to the tiling
// parser for type 1 or the shading parser for type 2. Anything else gives null, which callers must
// expect.
GfxPattern* GfxPattern::parse(Object* obj)
{
    Dict* dict = nullptr;
    if (obj->isDict()) {
        dict = obj->getDict();
    } else if (obj->isStream()) {
        dict = obj->streamGetDict();
    }
    if (!dict) {
        return nullptr;
    }
    ObjectHolder typeObj;
    if (!dict->lookup("PatternType", typeObj.get())->isInt()) {
        return nullptr;
    }
    switch (typeObj->getInt()) {
    case 1:
        return GfxTilingPattern::parse(obj);
    case 2:
        return GfxShadingPattern::parse(obj);
    default:
        return nullptr;
    }
}

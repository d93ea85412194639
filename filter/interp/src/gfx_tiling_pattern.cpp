// GfxTilingPattern: parsing a tiling pattern's stream; values are kept as
// given and judged by the painter.

#include "filter/interp/gfx_tiling_pattern.h"

#include <algorithm>

#include "filter/pdf/dict.h"
#include "object_holder.h"

namespace {

// Each numeric element of an array of exactly n replaces out at its place.
void readNumbersInPlace(Dict* dict, const char* key, int n, double* out)
{
    ObjectHolder obj;
    // An array of another length is ignored whole, so out keeps the defaults its caller put there.
    if (!dict->lookup(key, obj.get())->isArray() || obj->arrayGetLength() != n) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        // The holder lives for one pass, so each element is freed before the next is fetched.
        ObjectHolder v;
        if (obj->arrayGet(i, v.get())->isNum()) {
            // With out at {0, 0, 1, 1}, the array [5 /X 20 30] gives {5, 0, 20, 30}.
            out[i] = v->getNum();
        }
    }
}

int readInt(Dict* dict, const char* key, int fallback)
{
    ObjectHolder obj;
    return dict->lookup(key, obj.get())->isInt() ? obj->getInt() : fallback;
}

double readNum(Dict* dict, const char* key, double fallback)
{
    ObjectHolder obj;
    return dict->lookup(key, obj.get())->isNum() ? obj->getNum() : fallback;
}

}  // namespace

GfxTilingPattern::GfxTilingPattern(int paintType, int tilingType, const double* bbox, double xStep, double yStep,
                                   Object* resDict, const double* matrix, Object* contentStream)
    : GfxPattern(1), paintType(paintType), tilingType(tilingType), xStep(xStep), yStep(yStep)
{
    // bbox must point to four doubles and matrix to six; both are copied, so parse can pass its
    // local arrays.
    std::copy(bbox, bbox + 4, this->bbox);
    std::copy(matrix, matrix + 6, this->matrix);
    // The pattern takes its own copies through Object::copy and frees them in the destructor; the
    // caller still frees the objects it passed in.
    resDict->copy(&this->resDict);
    contentStream->copy(&this->contentStream);
}

GfxTilingPattern::~GfxTilingPattern()
{
    resDict.free();
    contentStream.free();
}

GfxTilingPattern* GfxTilingPattern::parse(Object* obj)
{
    if (!obj->isStream()) {
        return nullptr;
    }
    Dict* dict = obj->streamGetDict();
    const int paintType = readInt(dict, "PaintType", 1);
    const int tilingType = readInt(dict, "TilingType", 1);
    double bbox[4] = {0, 0, 1, 1};
    readNumbersInPlace(dict, "BBox", 4, bbox);
    const double xStep = readNum(dict, "XStep", 1);
    const double yStep = readNum(dict, "YStep", 1);
    ObjectHolder res;
    if (!dict->lookup("Resources", res.get())->isDict()) {
        // The wrong-typed value is freed before initNull overwrites it; the constructor then
        // receives either a dictionary or null.
        res->free();
        res->initNull();
    }
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    readNumbersInPlace(dict, "Matrix", 6, matrix);
    return new GfxTilingPattern(paintType, tilingType, bbox, xStep, yStep, res.get(), matrix, obj);
}

GfxPattern* GfxTilingPattern::copy()
{
    // Going through the constructor gives the copy its own resDict and contentStream, so either
    // pattern can be deleted first.
    return new GfxTilingPattern(paintType, tilingType, bbox, xStep, yStep, &resDict, matrix, &contentStream);
}

// GfxShading: the common keys, function, axial and radial shadings, their
// colour functions, and the shading pattern.

#include "filter/interp/gfx_shading.h"

#include <algorithm>

#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "object_holder.h"
#include "shading_funcs.h"

namespace shading_detail {

// Builds shading objects from their dictionaries and computes their colours. GfxShading::parse
// picks a subclass by ShadingType; for the function, axial and radial types that subclass reads
// its geometry and functions, and finish then runs init for the common keys and checks the
// functions against the colour space. Colour requests go through evalFuncs, which merges the
// outputs of one or several functions into one colour. Copies duplicate functions and colour
// space, so no two shadings share them. GfxShadingPattern pairs a shading with a matrix.
bool parseFuncs(Dict* dict, bool optional, ShadingFuncs* funcs)
{
    ObjectHolder obj;
    dict->lookup("Function", obj.get());
    if (obj->isNull()) {
        return optional;
    }
    if (!obj->isArray()) {
        std::unique_ptr<Function> f(Function::parse(obj.get()));
        if (!f) {
            return false;
        }
        funcs->push_back(std::move(f));
        return true;
    }
    const int n = obj->arrayGetLength();
    // The length is checked before any element is parsed, so an oversized array fails as a whole.
    if (n > shadingMaxFuncs) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        ObjectHolder elem;
        std::unique_ptr<Function> f(Function::parse(obj->arrayGet(i, elem.get())));
        if (!f) {
            return false;
        }
        funcs->push_back(std::move(f));
    }
    return true;
}

// Accepts either one function giving all components or one single-output function per component.
// For a space of three components that means one function with three outputs, or three with one
// each.
bool funcsMatchSpace(const ShadingFuncs& funcs, GfxColorSpace* cs)
{
    const int nComps = cs->getNComps();
    // An empty list passes here; whether the Function entry may be absent is decided in
    // parseFuncs.
    if (funcs.empty()) {
        return true;
    }
    if (funcs.size() == 1) {
        Function* f = funcs[0].get();
        // An identity function is accepted without comparing its output size.
        return f->getType() == funcTypeIdentity || f->getOutputSize() == nComps;
    }
    if (static_cast<int>(funcs.size()) != nComps) {
        return false;
    }
    return std::all_of(funcs.begin(), funcs.end(), [](const auto& f) { return f->getOutputSize() == 1; });
}

// Function i writes its outputs from component i onward. One function with three outputs fills
// components 0 to 2, and three single-output functions fill one component each.
void evalFuncs(const ShadingFuncs& funcs, const double* in, int nIn, GfxColor* color)
{
    double out[gfxColorMaxComps] = {};
    double input[funcMaxOutputs] = {};
    // nIn must not exceed funcMaxOutputs; the callers here pass 1 or 2.
    std::copy(in, in + nIn, input);
    for (int i = 0; i < static_cast<int>(funcs.size()); ++i) {
        double tmp[funcMaxOutputs] = {};
        funcs[i]->transform(input, tmp);
        const int n = funcs[i]->getType() == funcTypeIdentity ? funcMaxOutputs : funcs[i]->getOutputSize();
        // The bound on i + j keeps a long output list inside the colour array.
        for (int j = 0; j < n && i + j < gfxColorMaxComps; ++j) {
            out[i + j] = tmp[j];
        }
    }
    // Components that no function wrote are set from zero, so color holds no leftovers from an
    // earlier call.
    for (int i = 0; i < gfxColorMaxComps; ++i) {
        color->c[i] = dblToCol(out[i]);
    }
}

// Each function is cloned because the list owns its elements and cannot be shared between
// shadings.
ShadingFuncs copyFuncs(const ShadingFuncs& funcs)
{
    ShadingFuncs out;
    for (const auto& f : funcs) {
        out.emplace_back(f->copy());
    }
    return out;
}

}  // namespace shading_detail

using namespace shading_detail;

namespace {

// Exactly n elements of the array entry key into out, read as numbers
// without checking their kind; false (out untouched) for another length.
bool readArray(Dict* dict, const char* key, int n, double* out)
{
    ObjectHolder obj;
    if (!dict->lookup(key, obj.get())->isArray() || obj->arrayGetLength() != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        ObjectHolder elem;
        out[i] = obj->arrayGet(i, elem.get())->getNum();
    }
    return true;
}

// Both flags stay 0 unless Extend is an array of exactly two elements.
void readExtend(Dict* dict, int* extend0, int* extend1)
{
    *extend0 = *extend1 = 0;
    ObjectHolder obj;
    if (dict->lookup("Extend", obj.get())->isArray() && obj->arrayGetLength() == 2) {
        ObjectHolder e;
        *extend0 = obj->arrayGet(0, e.get())->getBool();
        // The holder is reused, so the first element is freed before the second is fetched into
        // it.
        e->free();
        *extend1 = obj->arrayGet(1, e.get())->getBool();
    }
}

// Runs init on a freshly built shading and checks its functions against the
// space it found; the shading is deleted on failure.
template <class T>
T* finish(T* shading, Dict* dict, const ShadingFuncs& funcs)
{
    // Ownership is taken first so that either failure deletes the shading. init must run before
    // the check because it sets the colour space. The callers pass the shading's own list as
    // funcs, which lives as long as owned does.
    std::unique_ptr<T> owned(shading);
    if (!owned->init(dict) || !funcsMatchSpace(funcs, owned->getColorSpace())) {
        return nullptr;
    }
    return owned.release();
}

}  // namespace

GfxShading::GfxShading(int type) : type(type)
{}

GfxShading::GfxShading(GfxShading* shading) : type(shading->type)
{
    copyBase(*shading);
}

// Copies the fields that init fills. The subclass constructors set only the type in the base, so
// their copy methods call this afterwards.
void GfxShading::copyBase(const GfxShading& other)
{
    type = other.type;
    colorSpace.reset(other.colorSpace ? other.colorSpace->copy() : nullptr);
    background = other.background;
    hasBackground = other.hasBackground;
    xMin = other.xMin;
    yMin = other.yMin;
    xMax = other.xMax;
    yMax = other.yMax;
    hasBBox = other.hasBBox;
}

GfxShading::~GfxShading() = default;

void GfxShading::getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const
{
    *xMinA = xMin;
    *yMinA = yMin;
    *xMaxA = xMax;
    *yMaxA = yMax;
}

// Accepts a dictionary or a stream, whose dictionary is then used. A missing or non-integer
// ShadingType, an unknown type or a failed subclass parse gives nullptr; otherwise the caller owns
// the result.
GfxShading* GfxShading::parse(Object* obj)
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
    if (!dict->lookup("ShadingType", typeObj.get())->isInt()) {
        return nullptr;
    }
    const int t = typeObj->getInt();
    switch (t) {
    case 1:
        return GfxFunctionShading::parse(dict);
    case 2:
        return GfxAxialShading::parse(dict);
    case 3:
        return GfxRadialShading::parse(dict);
    // Types 4 to 7 carry their mesh data in the stream body, so a plain dictionary is refused.
    case 4:
    case 5:
        return obj->isStream() ? GfxGouraudTriangleShading::parse(t, dict, obj->getStream()) : nullptr;
    case 6:
    case 7:
        return obj->isStream() ? GfxPatchMeshShading::parse(t, dict, obj->getStream()) : nullptr;
    default:
        return nullptr;
    }
}

// Returns 0 only when the colour space cannot be parsed; Background and BBox are optional, and a
// malformed one is treated as absent.
int GfxShading::init(Dict* dict)
{
    ObjectHolder obj;
    colorSpace.reset(GfxColorSpace::parse(dict->lookup("ColorSpace", obj.get())));
    if (!colorSpace) {
        return 0;
    }
    background = GfxColor{};
    hasBackground = 0;
    ObjectHolder bg;
    const int nComps = colorSpace->getNComps();
    // The array must have one number per component, since the entries are colour values in the
    // shading's own space.
    if (dict->lookup("Background", bg.get())->isArray() && bg->arrayGetLength() == nComps &&
        nComps <= gfxColorMaxComps) {
        hasBackground = 1;
        for (int i = 0; i < nComps; ++i) {
            ObjectHolder v;
            background.c[i] = dblToCol(bg->arrayGet(i, v.get())->getNum());
        }
    }
    xMin = yMin = xMax = yMax = 0;
    hasBBox = 0;
    double box[4];
    // The corners are stored in the order given, without sorting them into minimum and maximum.
    if (readArray(dict, "BBox", 4, box)) {
        hasBBox = 1;
        xMin = box[0];
        yMin = box[1];
        xMax = box[2];
        yMax = box[3];
    }
    return 1;
}

// ---- Function-based (type 1) ----

GfxFunctionShading::GfxFunctionShading(double x0, double y0, double x1, double y1, const double* matrix,
                                       ShadingFuncs funcs)
    : GfxShading(1), x0(x0), y0(y0), x1(x1), y1(y1), funcs(std::move(funcs))
{
    std::copy(matrix, matrix + 6, this->matrix);
}

GfxFunctionShading* GfxFunctionShading::parse(Dict* dict)
{
    double domain[4] = {0, 1, 0, 1};
    // readArray leaves its output untouched on failure, so the defaults set above remain when the
    // entry is missing or has the wrong length.
    readArray(dict, "Domain", 4, domain);
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    readArray(dict, "Matrix", 6, matrix);
    ShadingFuncs funcs;
    if (!parseFuncs(dict, false, &funcs)) {
        return nullptr;
    }
    // Domain lists x0 x1 y0 y1 while the constructor takes x0 y0 x1 y1, hence the index order 0,
    // 2, 1, 3. A domain of 0 2 0 5 gives corners (0, 0) and (2, 5).
    auto* shading = new GfxFunctionShading(domain[0], domain[2], domain[1], domain[3], matrix, std::move(funcs));
    // The local funcs has been moved from, so the check must use the shading's own list.
    return finish(shading, dict, shading->funcs);
}

GfxShading* GfxFunctionShading::copy()
{
    auto* s = new GfxFunctionShading(x0, y0, x1, y1, matrix, copyFuncs(funcs));
    // Without this step the copy would have no colour space, background or box.
    s->copyBase(*this);
    return s;
}

void GfxFunctionShading::getDomain(double* x0A, double* y0A, double* x1A, double* y1A) const
{
    *x0A = x0;
    *y0A = y0;
    *x1A = x1;
    *y1A = y1;
}

// x and y are domain coordinates; Matrix is not applied here.
void GfxFunctionShading::getColor(double x, double y, GfxColor* color)
{
    const double in[2] = {x, y};
    evalFuncs(funcs, in, 2, color);
}

// ---- Axial (type 2) and radial (type 3) ----

GfxAxialShading::GfxAxialShading(double x0, double y0, double x1, double y1, double t0, double t1, ShadingFuncs funcs,
                                 int extend0, int extend1)
    : GfxShading(2), x0(x0), y0(y0), x1(x1), y1(y1), t0(t0), t1(t1), funcs(std::move(funcs)), extend0(extend0),
      extend1(extend1)
{}

// Coords is required and its absence fails the parse, while Domain falls back to 0 to 1 and Extend
// to no extension.
GfxAxialShading* GfxAxialShading::parse(Dict* dict)
{
    double coords[4];
    if (!readArray(dict, "Coords", 4, coords)) {
        return nullptr;
    }
    double domain[2] = {0, 1};
    readArray(dict, "Domain", 2, domain);
    ShadingFuncs funcs;
    if (!parseFuncs(dict, false, &funcs)) {
        return nullptr;
    }
    int extend0 = 0;
    int extend1 = 0;
    readExtend(dict, &extend0, &extend1);
    auto* shading = new GfxAxialShading(coords[0], coords[1], coords[2], coords[3], domain[0], domain[1],
                                        std::move(funcs), extend0, extend1);
    return finish(shading, dict, shading->funcs);
}

GfxShading* GfxAxialShading::copy()
{
    auto* s = new GfxAxialShading(x0, y0, x1, y1, t0, t1, copyFuncs(funcs), extend0, extend1);
    s->copyBase(*this);
    return s;
}

void GfxAxialShading::getCoords(double* x0A, double* y0A, double* x1A, double* y1A) const
{
    *x0A = x0;
    *y0A = y0;
    *x1A = x1;
    *y1A = y1;
}

// t is a value in the domain, not a 0 to 1 fraction, and is passed on without clamping.
void GfxAxialShading::getColor(double t, GfxColor* color)
{
    evalFuncs(funcs, &t, 1, color);
}

GfxRadialShading::GfxRadialShading(double x0, double y0, double r0, double x1, double y1, double r1, double t0,
                                   double t1, ShadingFuncs funcs, int extend0, int extend1)
    : GfxShading(3), x0(x0), y0(y0), r0(r0), x1(x1), y1(y1), r1(r1), t0(t0), t1(t1), funcs(std::move(funcs)),
      extend0(extend0), extend1(extend1)
{}

// Coords holds six numbers, x0 y0 r0 x1 y1 r1, so each radius follows its centre. As for axial
// shadings, only Coords and Function are required among the keys read here.
GfxRadialShading* GfxRadialShading::parse(Dict* dict)
{
    double coords[6];
    if (!readArray(dict, "Coords", 6, coords)) {
        return nullptr;
    }
    double domain[2] = {0, 1};
    readArray(dict, "Domain", 2, domain);
    ShadingFuncs funcs;
    if (!parseFuncs(dict, false, &funcs)) {
        return nullptr;
    }
    int extend0 = 0;
    int extend1 = 0;
    readExtend(dict, &extend0, &extend1);
    auto* shading = new GfxRadialShading(coords[0], coords[1], coords[2], coords[3], coords[4], coords[5], domain[0],
                                         domain[1], std::move(funcs), extend0, extend1);
    return finish(shading, dict, shading->funcs);
}

GfxShading* GfxRadialShading::copy()
{
    auto* s = new GfxRadialShading(x0, y0, r0, x1, y1, r1, t0, t1, copyFuncs(funcs), extend0, extend1);
    s->copyBase(*this);
    return s;
}

void GfxRadialShading::getCoords(double* x0A, double* y0A, double* r0A, double* x1A, double* y1A, double* r1A) const
{
    *x0A = x0;
    *y0A = y0;
    *r0A = r0;
    *x1A = x1;
    *y1A = y1;
    *r1A = r1;
}

// Callers must limit t themselves where they need it; the radial fill does so before it calls
// this.
void GfxRadialShading::getColor(double t, GfxColor* color)
{
    evalFuncs(funcs, &t, 1, color);
}

// ---- Shading pattern ----

GfxShadingPattern::GfxShadingPattern(GfxShading* shading, const double* matrix) : GfxPattern(2), shading(shading)
{
    std::copy(matrix, matrix + 6, this->matrix);
}

// Returns nullptr when the object is not a dictionary or its shading cannot be parsed; a bad
// Matrix does not fail the pattern.
GfxShadingPattern* GfxShadingPattern::parse(Object* patObj)
{
    if (!patObj->isDict()) {
        return nullptr;
    }
    Dict* dict = patObj->getDict();
    ObjectHolder shObj;
    std::unique_ptr<GfxShading> shading(GfxShading::parse(dict->lookup("Shading", shObj.get())));
    if (!shading) {
        return nullptr;
    }
    double matrix[6] = {1, 0, 0, 1, 0, 0};
    ObjectHolder m;
    if (dict->lookup("Matrix", m.get())->isArray() && m->arrayGetLength() == 6) {
        for (int i = 0; i < 6; ++i) {
            ObjectHolder v;
            // An element that is not a number keeps its identity value, unlike in readArray: if
            // only the fourth is bad, matrix[3] stays 1 and the other five are used.
            if (m->arrayGet(i, v.get())->isNum()) {
                matrix[i] = v->getNum();
            }
        }
    }
    // release passes the shading to the new pattern, which takes over its ownership.
    return new GfxShadingPattern(shading.release(), matrix);
}

// The shading is copied too, so the two patterns can be deleted independently.
GfxPattern* GfxShadingPattern::copy()
{
    return new GfxShadingPattern(shading->copy(), matrix);
}

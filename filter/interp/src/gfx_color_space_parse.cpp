// GfxColorSpace::parse: colour spaces from names and arrays, every nesting
// bounded in depth, every table bounded by its declared size.

#include <memory>

#include "filter/core/gstring.h"
#include "filter/interp/function.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "object_holder.h"

namespace {

// Exactly count numbers of an array into out; out untouched otherwise.
bool readNumbers(Object* arr, int count, double* out)
{
    // The length must match exactly: a Range of five numbers read with count 4 is refused, not
    // cut.
    if (!arr->isArray() || arr->arrayGetLength() != count) {
        return false;
    }
    // Nine is the largest count asked for here, by Matrix. Numbers gather in vals first, so a bad
    // element found late leaves out as it was.
    double vals[9];
    for (int i = 0; i < count; ++i) {
        ObjectHolder v;
        if (!arr->arrayGet(i, v.get())->isNum()) {
            return false;
        }
        vals[i] = v->getNum();
    }
    for (int i = 0; i < count; ++i) {
        out[i] = vals[i];
    }
    return true;
}

// Sets the three values together or not at all. The callers ignore the result, so a missing or
// malformed entry leaves the defaults of the new space in place.
bool readTriple(Dict* dict, const char* key, double* x, double* y, double* z)
{
    ObjectHolder obj;
    double v[3];
    if (!readNumbers(dict->lookup(key, obj.get()), 3, v)) {
        return false;
    }
    *x = v[0];
    *y = v[1];
    *z = v[2];
    return true;
}

// Matches the full names and the short forms, case included. The caller owns the new space; null
// means the name is not a device space.
GfxColorSpace* deviceSpace(const char* name)
{
    const std::string n = name;
    if (n == "DeviceGray" || n == "G") {
        return new GfxDeviceGrayColorSpace();
    }
    if (n == "DeviceRGB" || n == "RGB") {
        return new GfxDeviceRGBColorSpace();
    }
    if (n == "DeviceCMYK" || n == "CMYK") {
        return new GfxDeviceCMYKColorSpace();
    }
    return nullptr;
}

}  // namespace

GfxColorSpace* GfxColorSpace::parse(Object* csObj)
{
    return parse(csObj, 0);
}

// Builds a space the caller owns, or gives null for input it cannot use. A nested space is parsed
// with depth + 1, so an array that refers back to itself ends in null once depth passes
// gfxColorSpaceMaxDepth, instead of recursing without end.
GfxColorSpace* GfxColorSpace::parse(Object* csObj, int depth)
{
    if (depth > gfxColorSpaceMaxDepth) {
        return nullptr;
    }
    if (csObj->isName()) {
        if (csObj->isName("Pattern")) {
            return new GfxPatternColorSpace(nullptr);
        }
        // Resource names are not resolved here: a name that is neither Pattern nor a device space
        // gives null, so callers such as Gfx::doImage look it up first.
        return deviceSpace(csObj->getName());
    }
    if (!csObj->isArray() || csObj->arrayGetLength() < 1) {
        return nullptr;
    }
    ObjectHolder first;
    if (!csObj->arrayGet(0, first.get())->isName()) {
        return nullptr;
    }
    if (GfxColorSpace* dev = deviceSpace(first->getName())) {
        return dev;
    }
    const std::string kind = first->getName();
    // These take their settings from a dictionary and contain no other space, so no depth is
    // passed on.
    if (kind == "CalGray" || kind == "CalRGB" || kind == "Lab") {
        ObjectHolder dictObj;
        if (csObj->arrayGetLength() < 2) {
            return nullptr;
        }
        csObj->arrayGet(1, dictObj.get());
        if (kind == "CalGray") {
            return GfxCalGrayColorSpace::parse(dictObj.get());
        }
        if (kind == "CalRGB") {
            return GfxCalRGBColorSpace::parse(dictObj.get());
        }
        return GfxLabColorSpace::parse(dictObj.get());
    }
    if (kind == "ICCBased") {
        // The depth goes on unchanged, since the parser called adds 1 when it reads the space
        // inside.
        return GfxICCBasedColorSpace::parse(csObj, depth);
    }
    if (kind == "Indexed" || kind == "I") {
        return GfxIndexedColorSpace::parse(csObj, depth);
    }
    if (kind == "Separation") {
        return GfxSeparationColorSpace::parse(csObj, depth);
    }
    if (kind == "DeviceN") {
        return GfxDeviceNColorSpace::parse(csObj, depth);
    }
    if (kind == "Pattern") {
        const int len = csObj->arrayGetLength();
        if (len == 1) {
            return new GfxPatternColorSpace(nullptr);
        }
        if (len == 2) {
            ObjectHolder underObj;
            GfxColorSpace* under = parse(csObj->arrayGet(1, underObj.get()), depth + 1);
            // An underlying space that fails to parse fails the whole, rather than passing for a
            // plain Pattern.
            return under != nullptr ? new GfxPatternColorSpace(under) : nullptr;
        }
    }
    return nullptr;
}

GfxColorSpace* GfxCalGrayColorSpace::parse(Object* dictObj)
{
    if (!dictObj->isDict()) {
        return nullptr;
    }
    Dict* dict = dictObj->getDict();
    auto cs = std::make_unique<GfxCalGrayColorSpace>();
    readTriple(dict, "WhitePoint", &cs->whiteX, &cs->whiteY, &cs->whiteZ);
    readTriple(dict, "BlackPoint", &cs->blackX, &cs->blackY, &cs->blackZ);
    ObjectHolder gamma;
    if (dict->lookup("Gamma", gamma.get())->isNum()) {
        cs->gamma = gamma->getNum();
    }
    return cs.release();
}

GfxColorSpace* GfxCalRGBColorSpace::parse(Object* dictObj)
{
    if (!dictObj->isDict()) {
        return nullptr;
    }
    Dict* dict = dictObj->getDict();
    auto cs = std::make_unique<GfxCalRGBColorSpace>();
    readTriple(dict, "WhitePoint", &cs->whiteX, &cs->whiteY, &cs->whiteZ);
    readTriple(dict, "BlackPoint", &cs->blackX, &cs->blackY, &cs->blackZ);
    readTriple(dict, "Gamma", &cs->gammaR, &cs->gammaG, &cs->gammaB);
    ObjectHolder matrix;
    readNumbers(dict->lookup("Matrix", matrix.get()), 9, cs->mat);
    return cs.release();
}

GfxColorSpace* GfxLabColorSpace::parse(Object* dictObj)
{
    if (!dictObj->isDict()) {
        return nullptr;
    }
    Dict* dict = dictObj->getDict();
    auto cs = std::make_unique<GfxLabColorSpace>();
    readTriple(dict, "WhitePoint", &cs->whiteX, &cs->whiteY, &cs->whiteZ);
    readTriple(dict, "BlackPoint", &cs->blackX, &cs->blackY, &cs->blackZ);
    ObjectHolder range;
    double r[4];
    if (readNumbers(dict->lookup("Range", range.get()), 4, r)) {
        cs->aMin = r[0];
        cs->aMax = r[1];
        cs->bMin = r[2];
        cs->bMax = r[3];
    }
    // Must follow the reading of WhitePoint. Each factor is the reciprocal of the white point's
    // red, green or blue after the XYZ to RGB matrix, so multiplying by it brings white to 1. A
    // white point of 1, 1, 1 has red 1.204782, which makes kr about 0.83.
    const double xw = cs->whiteX;
    const double yw = cs->whiteY;
    const double zw = cs->whiteZ;
    cs->kr = 1 / (3.240449 * xw - 1.537136 * yw - 0.498531 * zw);
    cs->kg = 1 / (-0.969265 * xw + 1.876011 * yw + 0.041556 * zw);
    cs->kb = 1 / (0.055643 * xw - 0.204026 * yw + 1.057229 * zw);
    return cs.release();
}

// Works from the stream's dictionary and does not read the profile data; the component count comes
// from N and the conversion space from Alternate or that count.
GfxColorSpace* GfxICCBasedColorSpace::parse(Object* arr, int depth)
{
    if (arr->arrayGetLength() < 2) {
        return nullptr;
    }
    ObjectHolder streamObj;
    if (!arr->arrayGet(1, streamObj.get())->isStream()) {
        return nullptr;
    }
    // Fetching element 1 yields the stream itself, so its object number has to be read again
    // without following the reference. It stays 0, 0 when the element is not a reference.
    Ref profile{0, 0};
    ObjectHolder refObj;
    if (arr->arrayGetNF(1, refObj.get())->isRef()) {
        profile = refObj->getRef();
    }
    Dict* dict = streamObj->streamGetDict();
    ObjectHolder nObj;
    if (dict == nullptr || !dict->lookup("N", nObj.get())->isInt()) {
        return nullptr;
    }
    int n = nObj->getInt();
    if (n > gfxColorMaxComps) {
        n = gfxColorMaxComps;
    }
    GfxColorSpace* alt = nullptr;
    ObjectHolder altObj;
    if (!dict->lookup("Alternate", altObj.get())->isNull()) {
        alt = GfxColorSpace::parse(altObj.get(), depth + 1);
    }
    // Reached with no Alternate or one that cannot be parsed. The count then picks the device
    // space, and counts other than 1, 3 and 4 have none to fall back on.
    if (alt == nullptr) {
        switch (n) {
        case 1:
            alt = new GfxDeviceGrayColorSpace();
            break;
        case 3:
            alt = new GfxDeviceRGBColorSpace();
            break;
        case 4:
            alt = new GfxDeviceCMYKColorSpace();
            break;
        default:
            return nullptr;
        }
    }
    if (n < 1) {
        // Only an alternate can make such a space usable: take its count.
        n = alt->getNComps() > 0 ? alt->getNComps() : 1;
    }
    auto cs = std::make_unique<GfxICCBasedColorSpace>(n, alt, &profile);
    ObjectHolder rangeObj;
    // Range needs a pair per component: six numbers for n = 3, with component 1 taking vals[2] and
    // vals[3]. The limits are copied after the entire array has proved numeric, so one bad entry
    // leaves the defaults.
    if (dict->lookup("Range", rangeObj.get())->isArray() && rangeObj->arrayGetLength() == 2 * n) {
        double vals[2 * gfxColorMaxComps];
        bool allNumbers = true;
        for (int i = 0; i < 2 * n && allNumbers; ++i) {
            ObjectHolder v;
            allNumbers = rangeObj->arrayGet(i, v.get())->isNum();
            vals[i] = allNumbers ? v->getNum() : 0;
        }
        for (int i = 0; i < n && allNumbers; ++i) {
            cs->rangeMin[i] = vals[2 * i];
            cs->rangeMax[i] = vals[2 * i + 1];
        }
    }
    return cs.release();
}

GfxColorSpace* GfxIndexedColorSpace::parse(Object* arr, int depth)
{
    if (arr->arrayGetLength() != 4) {
        return nullptr;
    }
    ObjectHolder baseObj;
    GfxColorSpace* base = GfxColorSpace::parse(arr->arrayGet(1, baseObj.get()), depth + 1);
    if (base == nullptr) {
        return nullptr;
    }
    // Frees the base if the index limit is refused. After release() the new space owns it, and the
    // raw pointer base stays usable for getNComps().
    std::unique_ptr<GfxColorSpace> baseOwner(base);
    ObjectHolder hiObj;
    if (!arr->arrayGet(2, hiObj.get())->isInt() || hiObj->getInt() < 0 || hiObj->getInt() > 255) {
        return nullptr;
    }
    const int indexHigh = hiObj->getInt();
    auto cs = std::make_unique<GfxIndexedColorSpace>(baseOwner.release(), indexHigh);
    // Bytes the table must supply: indexHigh 15 over a three-component base needs 16 * 3 = 48. The
    // constructor sized lookup by the same product, so the copies below stay inside it.
    const size_t n = static_cast<size_t>(indexHigh + 1) * static_cast<size_t>(base->getNComps());
    ObjectHolder lookupObj;
    arr->arrayGet(3, lookupObj.get());
    unsigned char* lookup = cs->getLookup();
    if (lookupObj->isStream()) {
        PDFStream* str = lookupObj->getStream();
        str->reset();
        for (size_t i = 0; i < n; ++i) {
            const int c = str->getChar();
            // A stream that ends early rejects the whole space; it is closed on this path too.
            if (c == EOF) {
                str->close();
                return nullptr;
            }
            lookup[i] = static_cast<unsigned char>(c);
        }
        str->close();
    } else if (lookupObj->isString()) {
        GString* s = lookupObj->getString();
        // A longer string is accepted and its surplus ignored; a shorter one is refused before any
        // byte is read.
        if (static_cast<size_t>(s->getLength()) < n) {
            return nullptr;
        }
        for (size_t i = 0; i < n; ++i) {
            lookup[i] = static_cast<unsigned char>(s->getChar(static_cast<int>(i)));
        }
    } else {
        return nullptr;
    }
    return cs.release();
}

GfxColorSpace* GfxSeparationColorSpace::parse(Object* arr, int depth)
{
    if (arr->arrayGetLength() != 4) {
        return nullptr;
    }
    ObjectHolder nameObj;
    if (!arr->arrayGet(1, nameObj.get())->isName()) {
        return nullptr;
    }
    ObjectHolder altObj;
    // Owned here until the end, so the alternate is freed if the function then fails to parse.
    std::unique_ptr<GfxColorSpace> alt(GfxColorSpace::parse(arr->arrayGet(2, altObj.get()), depth + 1));
    if (!alt) {
        return nullptr;
    }
    ObjectHolder funcObj;
    std::unique_ptr<Function> func(Function::parse(arr->arrayGet(3, funcObj.get())));
    if (!func) {
        return nullptr;
    }
    return new GfxSeparationColorSpace(new GString(nameObj->getName()), alt.release(), func.release());
}

GfxColorSpace* GfxDeviceNColorSpace::parse(Object* arr, int depth)
{
    const int len = arr->arrayGetLength();
    // A fifth element is allowed and not read.
    if (len != 4 && len != 5) {
        return nullptr;
    }
    ObjectHolder namesObj;
    if (!arr->arrayGet(1, namesObj.get())->isArray()) {
        return nullptr;
    }
    const int nComps = namesObj->arrayGetLength();
    // Must come before the loop, which fills a fixed array of gfxColorMaxComps names.
    if (nComps > gfxColorMaxComps) {
        return nullptr;
    }
    // Names are held here until the alternate and function have parsed, so an early return frees
    // them.
    std::unique_ptr<GString> names[gfxColorMaxComps];
    for (int i = 0; i < nComps; ++i) {
        ObjectHolder nameObj;
        if (!namesObj->arrayGet(i, nameObj.get())->isName()) {
            return nullptr;
        }
        names[i] = std::make_unique<GString>(nameObj->getName());
    }
    ObjectHolder altObj;
    std::unique_ptr<GfxColorSpace> alt(GfxColorSpace::parse(arr->arrayGet(2, altObj.get()), depth + 1));
    if (!alt) {
        return nullptr;
    }
    ObjectHolder funcObj;
    std::unique_ptr<Function> func(Function::parse(arr->arrayGet(3, funcObj.get())));
    if (!func) {
        return nullptr;
    }
    auto* cs = new GfxDeviceNColorSpace(nComps, alt.release(), func.release());
    for (int i = 0; i < nComps; ++i) {
        cs->setName(i, names[i].release());
    }
    return cs;
}

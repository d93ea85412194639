// The mesh shadings (triangle types 4 and 5, patch types 6 and 7) and the
// bit reader their records are read with.

#include <algorithm>
#include <cstdint>

#include "filter/interp/gfx_shading.h"
#include "filter/pdf/dict.h"
#include "filter/pdf/pdf_stream.h"
#include "object_holder.h"
#include "shading_funcs.h"

using namespace shading_detail;

// ---- Bit reader ----

GfxShadingBitBuf::GfxShadingBitBuf(PDFStream* str) : str(str)
{
    // The reader drives the stream without owning it: it resets the stream here and closes it in
    // the destructor.
    str->reset();
}

GfxShadingBitBuf::~GfxShadingBitBuf()
{
    str->close();
}

// Takes bits from the high end of each byte. bitBuf keeps the last byte read and nBits how many of
// its low bits are unread, at most 7. For the byte 0xAB, two calls for 4 bits give 0xA, then 0xB.
// Returns 0 without touching val on a bad width or when the data ends.
int GfxShadingBitBuf::getBits(int n, unsigned int* val)
{
    // Outside 1..32 the loop below never ends or the shifts overflow.
    if (n <= 0 || n > 32) {
        return 0;
    }
    uint64_t v = 0;
    if (nBits >= n) {
        v = (static_cast<unsigned>(bitBuf) >> (nBits - n)) & ((1u << n) - 1);
        nBits -= n;
    } else {
        if (nBits > 0) {
            v = static_cast<unsigned>(bitBuf) & ((1u << nBits) - 1);
            n -= nBits;
            nBits = 0;
        }
        while (n > 0) {
            const int c = str->getChar();
            if (c < 0) {
                nBits = 0;
                return 0;
            }
            if (n >= 8) {
                v = (v << 8) | static_cast<unsigned>(c);
                n -= 8;
            } else {
                // Takes the top n bits and keeps the rest. With n = 3 and c = 0xB2 that is 0xB2 >>
                // 5 = 5, leaving 5 bits for the next call.
                v = (v << n) | (static_cast<unsigned>(c) >> (8 - n));
                nBits = 8 - n;
                bitBuf = c;
                n = 0;
            }
        }
    }
    *val = static_cast<unsigned int>(v);
    return 1;
}

// Drops the padding after a record, so the next one starts on a byte boundary.
void GfxShadingBitBuf::flushBits()
{
    bitBuf = 0;
    nBits = 0;
}

namespace {

// The keys every mesh reads: bit widths, Decode ranges and the functions.
struct MeshFormat {
    int bitsPerCoord = 0;
    int bitsPerComp = 0;
    // Stays 0 for type 5, whose records carry no flag; verticesPerRow is filled for type 5 alone.
    int bitsPerFlag = 0;
    int verticesPerRow = 0;
    // A raw value r decodes as min + mul * r, for points and colour components alike.
    double xMin = 0, xMul = 0, yMin = 0, yMul = 0;
    int nComps = 0;
    double cMin[gfxColorMaxComps] = {};
    double cMul[gfxColorMaxComps] = {};
    ShadingFuncs funcs;
};

// Fails on an entry that is not an integer or lies outside the 1 to 32 bits getBits accepts; out
// is written on success alone.
bool readBitWidth(Dict* dict, const char* key, int* out)
{
    ObjectHolder obj;
    if (!dict->lookup(key, obj.get())->isInt()) {
        return false;
    }
    // Zero bits read nothing, so a record would never end the data.
    const int v = obj->getInt();
    if (v < 1 || v > 32) {
        return false;
    }
    *out = v;
    return true;
}

// 2^bits - 1 in double; 1 << 31 and beyond is undefined in int.
double maxValue(int bits)
{
    return static_cast<double>((uint64_t{1} << bits) - 1);
}

bool readFormat(int type, Dict* dict, MeshFormat* f)
{
    if (!readBitWidth(dict, "BitsPerCoordinate", &f->bitsPerCoord) ||
        !readBitWidth(dict, "BitsPerComponent", &f->bitsPerComp)) {
        return false;
    }
    if (type == 5) {
        ObjectHolder obj;
        if (!dict->lookup("VerticesPerRow", obj.get())->isInt()) {
            return false;
        }
        f->verticesPerRow = obj->getInt();
        // Rows of no vertices cannot divide the data.
        if (f->verticesPerRow < 1) {
            return false;
        }
    } else if (!readBitWidth(dict, "BitsPerFlag", &f->bitsPerFlag)) {
        return false;
    }
    ObjectHolder decode;
    if (!dict->lookup("Decode", decode.get())->isArray() || decode->arrayGetLength() < 6) {
        return false;
    }
    const int len = decode->arrayGetLength();
    auto num = [&decode](int i) {
        ObjectHolder v;
        return decode->arrayGet(i, v.get())->getNum();
    };
    f->xMin = num(0);
    // The largest raw value lands on the upper bound: for a Decode range of 0 to 100 at 8 bits,
    // xMul is 100 / 255 and 255 decodes to 100.
    f->xMul = (num(1) - f->xMin) / maxValue(f->bitsPerCoord);
    f->yMin = num(2);
    f->yMul = (num(3) - f->yMin) / maxValue(f->bitsPerCoord);
    int i = 0;
    // The component count comes from the length of Decode: 10 entries give 3 pairs after x and y.
    // A lone last number is ignored, as are pairs beyond gfxColorMaxComps.
    for (; 5 + 2 * i < len && i < gfxColorMaxComps; ++i) {
        f->cMin[i] = num(4 + 2 * i);
        f->cMul[i] = (num(5 + 2 * i) - f->cMin[i]) / maxValue(f->bitsPerComp);
    }
    f->nComps = i;
    return parseFuncs(dict, true, &f->funcs);
}

bool readPoint(GfxShadingBitBuf& buf, const MeshFormat& f, double* x, double* y)
{
    unsigned int ux = 0;
    unsigned int uy = 0;
    if (!buf.getBits(f.bitsPerCoord, &ux) || !buf.getBits(f.bitsPerCoord, &uy)) {
        return false;
    }
    *x = f.xMin + f.xMul * static_cast<double>(ux);
    *y = f.yMin + f.yMul * static_cast<double>(uy);
    return true;
}

bool readColor(GfxShadingBitBuf& buf, const MeshFormat& f, GfxColor* color)
{
    for (int i = 0; i < f.nComps; ++i) {
        unsigned int c = 0;
        if (!buf.getBits(f.bitsPerComp, &c)) {
            return false;
        }
        color->c[i] = dblToCol(f.cMin[i] + f.cMul[i] * static_cast<double>(c));
    }
    return true;
}

// The Coons patch's interior points from its boundary.
void coonsInterior(double (&p)[4][4])
{
    // Each formula reads boundary points alone, so the four can be done in place and in any order.
    // The weights add up to 9, hence the division: if all twelve boundary values are equal, the
    // interior gets that same value.
    p[1][1] =
        (-4 * p[0][0] + 6 * (p[0][1] + p[1][0]) - 2 * (p[0][3] + p[3][0]) + 3 * (p[3][1] + p[1][3]) - p[3][3]) / 9;
    p[1][2] =
        (-4 * p[0][3] + 6 * (p[0][2] + p[1][3]) - 2 * (p[0][0] + p[3][3]) + 3 * (p[3][2] + p[1][0]) - p[3][0]) / 9;
    p[2][1] =
        (-4 * p[3][0] + 6 * (p[3][1] + p[2][0]) - 2 * (p[3][3] + p[0][0]) + 3 * (p[0][1] + p[2][3]) - p[0][3]) / 9;
    p[2][2] =
        (-4 * p[3][3] + 6 * (p[3][2] + p[2][3]) - 2 * (p[3][0] + p[0][3]) + 3 * (p[0][2] + p[2][0]) - p[0][0]) / 9;
}

}  // namespace

// ---- Triangle meshes (types 4 and 5) ----

GfxGouraudTriangleShading::GfxGouraudTriangleShading(int type, std::vector<GfxGouraudVertex> vertices,
                                                     std::vector<std::array<int, 3>> triangles, ShadingFuncs funcs)
    : GfxShading(type), vertices(std::move(vertices)), triangles(std::move(triangles)), funcs(std::move(funcs))
{}

// Reads vertices until the data or the limit ends them, and records triangles as index triples
// into vertices. Type 4 builds the triples from the flags as it reads; type 5 builds them
// afterwards from the row length.
GfxGouraudTriangleShading* GfxGouraudTriangleShading::parse(int type, Dict* dict, PDFStream* str)
{
    if ((type != 4 && type != 5) || !str) {
        return nullptr;
    }
    MeshFormat f;
    if (!readFormat(type, dict, &f)) {
        return nullptr;
    }
    std::vector<GfxGouraudVertex> vertices;
    std::vector<std::array<int, 3>> triangles;
    vertices.reserve(16);
    triangles.reserve(16);
    {
        // The enclosing block ends the reader, and so closes the stream, before the shading is
        // built.
        GfxShadingBitBuf buf(str);
        // Values 0 to 2 count the vertices of a triangle being started; 3 means triangles has a
        // last entry to extend. The flags of a starting triangle's vertices are not looked at.
        int state = 0;
        while (static_cast<int>(vertices.size()) < shadingMaxVertices) {
            unsigned int flag = 0;
            GfxGouraudVertex v{};
            // Flag, point and colour are read in the order they lie in the data. A record cut
            // short ends the mesh and its vertex is dropped.
            if ((type == 4 && !buf.getBits(f.bitsPerFlag, &flag)) || !readPoint(buf, f, &v.x, &v.y) ||
                !readColor(buf, f, &v.color)) {
                break;
            }
            buf.flushBits();
            const int n = static_cast<int>(vertices.size());
            vertices.push_back(v);
            if (type != 4) {
                continue;
            }
            if (state < 2) {
                ++state;
            } else if (state == 2) {
                triangles.push_back({n - 2, n - 1, n});
                state = 3;
            } else if (flag == 0) {
                state = 1;
            } else {
                // Flag 1 keeps the last triangle's second and third vertices, other values its
                // first and third: {0,1,2} and vertex 3 give {1,2,3} or {0,2,3}. The new triple is
                // built before push_back can move what prev refers to.
                const auto& prev = triangles.back();
                if (flag == 1) {
                    triangles.push_back({prev[1], prev[2], n});
                } else {
                    triangles.push_back({prev[0], prev[2], n});
                }
            }
        }
    }
    if (type == 5) {
        const int w = f.verticesPerRow;
        // An incomplete last row is left out. With w = 3 and 7 vertices there are 2 rows, whose
        // two cells give {0,1,3}, {1,3,4}, {1,2,4} and {2,4,5}.
        const int rows = static_cast<int>(vertices.size()) / w;
        for (int i = 0; i + 1 < rows; ++i) {
            for (int j = 0; j + 1 < w; ++j) {
                triangles.push_back({i * w + j, i * w + j + 1, (i + 1) * w + j});
                triangles.push_back({i * w + j + 1, (i + 1) * w + j, (i + 1) * w + j + 1});
            }
        }
    }
    auto shading = std::make_unique<GfxGouraudTriangleShading>(type, std::move(vertices), std::move(triangles),
                                                               std::move(f.funcs));
    if (!shading->init(dict) || !funcsMatchSpace(shading->funcs, shading->getColorSpace())) {
        return nullptr;
    }
    return shading.release();
}

GfxShading* GfxGouraudTriangleShading::copy()
{
    auto* s = new GfxGouraudTriangleShading(type, vertices, triangles, copyFuncs(funcs));
    s->copyBase(*this);
    return s;
}

void GfxGouraudTriangleShading::vertexColor(const GfxGouraudVertex& v, GfxColor* color)
{
    if (funcs.empty()) {
        *color = v.color;
        return;
    }
    const double t = colToDbl(v.color.c[0]);
    evalFuncs(funcs, &t, 1, color);
}

// i must be a valid triangle index, as it is not checked here. When there are functions, the
// colours returned are their results at the corners, not the stored parameters.
void GfxGouraudTriangleShading::getTriangle(int i, double* x0, double* y0, GfxColor* color0, double* x1, double* y1,
                                            GfxColor* color1, double* x2, double* y2, GfxColor* color2)
{
    const auto& tri = triangles[i];
    double* xs[3] = {x0, x1, x2};
    double* ys[3] = {y0, y1, y2};
    GfxColor* colors[3] = {color0, color1, color2};
    for (int k = 0; k < 3; ++k) {
        const GfxGouraudVertex& v = vertices[tri[k]];
        *xs[k] = v.x;
        *ys[k] = v.y;
        vertexColor(v, colors[k]);
    }
}

// ---- Patch meshes (types 6 and 7) ----

void GfxPatchMeshShading::getParameterizedColor(double t, GfxColor* color)
{
    *color = GfxColor{};
    evalFuncs(funcs, &t, 1, color);
}

GfxPatchMeshShading::GfxPatchMeshShading(int type, std::vector<GfxPatch> patches, ShadingFuncs funcs)
    : GfxShading(type), patches(std::move(patches)), funcs(std::move(funcs))
{}

namespace {

// Grid places of a patch's boundary points in reading order; a shared first
// edge skips the first four.
constexpr int boundary[12][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3},
                                 {3, 3}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}};
constexpr int interior[4][2] = {{1, 1}, {1, 2}, {2, 2}, {2, 1}};

// The first edge and its two corner colours of a patch with flag 1 to 3,
// from the previous patch p.
void shareEdge(unsigned int flag, const GfxPatch& p, GfxPatch* patch)
{
    // Flag 1 takes the side from (0,3) to (3,3), flag 2 the one from (3,3) to (3,0) and flag 3 the
    // one from (3,0) to (0,0). The side becomes row 0 of the new patch. Colour indices 0 and 1
    // stand for grid places 0 and 3.
    static constexpr int edges[3][4][2] = {
        {{0, 3}, {1, 3}, {2, 3}, {3, 3}}, {{3, 3}, {3, 2}, {3, 1}, {3, 0}}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}};
    static constexpr int colors[3][2][2] = {{{0, 1}, {1, 1}}, {{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}};
    const int e = static_cast<int>(flag) - 1;
    for (int k = 0; k < 4; ++k) {
        patch->x[0][k] = p.x[edges[e][k][0]][edges[e][k][1]];
        patch->y[0][k] = p.y[edges[e][k][0]][edges[e][k][1]];
    }
    for (int k = 0; k < 2; ++k) {
        patch->color[0][k] = p.color[colors[e][k][0]][colors[e][k][1]];
    }
}

}  // namespace

GfxPatchMeshShading* GfxPatchMeshShading::parse(int type, Dict* dict, PDFStream* str)
{
    if ((type != 6 && type != 7) || !str) {
        return nullptr;
    }
    MeshFormat f;
    if (!readFormat(type, dict, &f)) {
        return nullptr;
    }
    std::vector<GfxPatch> patches;
    patches.reserve(16);
    {
        GfxShadingBitBuf buf(str);
        while (static_cast<int>(patches.size()) < shadingMaxPatches) {
            unsigned int flag = 0;
            if (!buf.getBits(f.bitsPerFlag, &flag)) {
                break;
            }
            // A shared edge needs an earlier patch, and flags above 3 name
            // no edge: the data cannot be followed past either.
            if (flag > 3 || (flag != 0 && patches.empty())) {
                break;
            }
            GfxPatch patch{};
            // A flag of 0 means 12 boundary points and 4 colours to read; a shared edge supplies 4
            // points and 2 colours, leaving 8 and 2. Type 7 adds 4 interior points either way.
            const int first = flag == 0 ? 0 : 4;
            bool ok = true;
            for (int k = first; k < 12 && ok; ++k) {
                ok = readPoint(buf, f, &patch.x[boundary[k][0]][boundary[k][1]],
                               &patch.y[boundary[k][0]][boundary[k][1]]);
            }
            for (int k = 0; k < 4 && ok && type == 7; ++k) {
                ok = readPoint(buf, f, &patch.x[interior[k][0]][interior[k][1]],
                               &patch.y[interior[k][0]][interior[k][1]]);
            }
            if (flag == 0) {
                ok = ok && readColor(buf, f, &patch.color[0][0]) && readColor(buf, f, &patch.color[0][1]) &&
                     readColor(buf, f, &patch.color[1][1]) && readColor(buf, f, &patch.color[1][0]);
            } else {
                ok = ok && readColor(buf, f, &patch.color[1][1]) && readColor(buf, f, &patch.color[1][0]);
            }
            if (!ok) {
                break;
            }
            if (flag != 0) {
                // Fills just row 0 and its two colours, which the reads above left alone. back()
                // is still the previous patch, as this one is pushed later.
                shareEdge(flag, patches.back(), &patch);
            }
            buf.flushBits();
            patches.push_back(patch);
        }
    }
    // Type 6 stores no interior points. They can wait until here because shareEdge copies boundary
    // points alone.
    if (type == 6) {
        for (GfxPatch& p : patches) {
            coonsInterior(p.x);
            coonsInterior(p.y);
        }
    }
    auto shading = std::make_unique<GfxPatchMeshShading>(type, std::move(patches), std::move(f.funcs));
    if (!shading->init(dict) || !funcsMatchSpace(shading->funcs, shading->getColorSpace())) {
        return nullptr;
    }
    return shading.release();
}

GfxShading* GfxPatchMeshShading::copy()
{
    auto* s = new GfxPatchMeshShading(type, patches, copyFuncs(funcs));
    s->copyBase(*this);
    return s;
}

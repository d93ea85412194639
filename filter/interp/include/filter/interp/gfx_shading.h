#pragma once
// GfxShading and its seven types (function, axial, radial, triangle and patch
// meshes), the shading pattern, and the bit reader of the mesh data.

#include <array>
#include <memory>
#include <vector>

#include "filter/interp/function.h"
#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_pattern.h"

class Object;
class Dict;
class PDFStream;

// Mesh records read before allocation stops: a vertex is about 140 bytes and
// a patch about 770, so either array stays near 40 MB.
inline constexpr int shadingMaxVertices = 1 << 18;
inline constexpr int shadingMaxPatches = 1 << 16;
inline constexpr int shadingMaxFuncs = 32;

using ShadingFuncs = std::vector<std::unique_ptr<Function>>;

class GfxShading {
public:
    explicit GfxShading(int type);
    explicit GfxShading(GfxShading* shading);
    virtual ~GfxShading();
    GfxShading(const GfxShading&) = delete;
    GfxShading& operator=(const GfxShading&) = delete;

    // From a shading dictionary or stream; none when it cannot be used.
    static GfxShading* parse(Object* obj);
    virtual GfxShading* copy() = 0;

    int getType() const { return type; }
    GfxColorSpace* getColorSpace() const { return colorSpace.get(); }
    GfxColor* getBackground() { return &background; }
    int getHasBackground() const { return hasBackground; }
    void getBBox(double* xMinA, double* yMinA, double* xMaxA, double* yMaxA) const;
    int getHasBBox() const { return hasBBox; }

    // ColorSpace, Background and BBox; 0 without a usable colour space.
    int init(Dict* dict);

protected:
    // The base fields of other, with a copy of its colour space.
    void copyBase(const GfxShading& other);

    int type;
    std::unique_ptr<GfxColorSpace> colorSpace;
    GfxColor background{};
    int hasBackground = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int hasBBox = 0;
};

class GfxFunctionShading : public GfxShading {
public:
    GfxFunctionShading(double x0, double y0, double x1, double y1, const double* matrix, ShadingFuncs funcs);
    static GfxFunctionShading* parse(Dict* dict);
    GfxShading* copy() override;

    void getDomain(double* x0A, double* y0A, double* x1A, double* y1A) const;
    double* getMatrix() { return matrix; }
    int getNFuncs() const { return static_cast<int>(funcs.size()); }
    void getColor(double x, double y, GfxColor* color);

private:
    double x0, y0, x1, y1;
    double matrix[6];
    ShadingFuncs funcs;
};

class GfxAxialShading : public GfxShading {
public:
    GfxAxialShading(double x0, double y0, double x1, double y1, double t0, double t1, ShadingFuncs funcs, int extend0,
                    int extend1);
    static GfxAxialShading* parse(Dict* dict);
    GfxShading* copy() override;

    void getCoords(double* x0A, double* y0A, double* x1A, double* y1A) const;
    double getDomain0() const { return t0; }
    double getDomain1() const { return t1; }
    int getExtend0() const { return extend0; }
    int getExtend1() const { return extend1; }
    int getNFuncs() const { return static_cast<int>(funcs.size()); }
    void getColor(double t, GfxColor* color);

private:
    double x0, y0, x1, y1;
    double t0, t1;
    ShadingFuncs funcs;
    int extend0, extend1;
};

class GfxRadialShading : public GfxShading {
public:
    GfxRadialShading(double x0, double y0, double r0, double x1, double y1, double r1, double t0, double t1,
                     ShadingFuncs funcs, int extend0, int extend1);
    static GfxRadialShading* parse(Dict* dict);
    GfxShading* copy() override;

    void getCoords(double* x0A, double* y0A, double* r0A, double* x1A, double* y1A, double* r1A) const;
    double getDomain0() const { return t0; }
    double getDomain1() const { return t1; }
    int getExtend0() const { return extend0; }
    int getExtend1() const { return extend1; }
    int getNFuncs() const { return static_cast<int>(funcs.size()); }
    void getColor(double t, GfxColor* color);

private:
    double x0, y0, r0, x1, y1, r1;
    double t0, t1;
    ShadingFuncs funcs;
    int extend0, extend1;
};

struct GfxGouraudVertex {
    double x, y;
    GfxColor color;
};

class GfxGouraudTriangleShading : public GfxShading {
public:
    GfxGouraudTriangleShading(int type, std::vector<GfxGouraudVertex> vertices,
                              std::vector<std::array<int, 3>> triangles, ShadingFuncs funcs);
    // type 4 or 5.
    static GfxGouraudTriangleShading* parse(int type, Dict* dict, PDFStream* str);
    GfxShading* copy() override;

    int getNVertices() const { return static_cast<int>(vertices.size()); }
    int getNTriangles() const { return static_cast<int>(triangles.size()); }
    int getNFuncs() const { return static_cast<int>(funcs.size()); }
    const GfxGouraudVertex& getVertex(int i) const { return vertices[i]; }
    const std::array<int, 3>& getTriangleIndices(int i) const { return triangles[i]; }
    void getTriangle(int i, double* x0, double* y0, GfxColor* color0, double* x1, double* y1, GfxColor* color1,
                     double* x2, double* y2, GfxColor* color2);

private:
    void vertexColor(const GfxGouraudVertex& v, GfxColor* color);

    std::vector<GfxGouraudVertex> vertices;
    std::vector<std::array<int, 3>> triangles;
    ShadingFuncs funcs;
};

struct GfxPatch {
    double x[4][4];
    double y[4][4];
    GfxColor color[2][2];
};

class GfxPatchMeshShading : public GfxShading {
public:
    GfxPatchMeshShading(int type, std::vector<GfxPatch> patches, ShadingFuncs funcs);
    // type 6 or 7.
    static GfxPatchMeshShading* parse(int type, Dict* dict, PDFStream* str);
    GfxShading* copy() override;

    int getNPatches() const { return static_cast<int>(patches.size()); }
    GfxPatch* getPatch(int i) { return &patches[i]; }
    int getNFuncs() const { return static_cast<int>(funcs.size()); }
    // With functions, patch colours hold the parametric value t in their
    // first component: the colour of t through the functions.
    void getParameterizedColor(double t, GfxColor* color);

private:
    std::vector<GfxPatch> patches;
    ShadingFuncs funcs;
};

class GfxShadingPattern : public GfxPattern {
public:
    // Takes shading over.
    GfxShadingPattern(GfxShading* shading, const double* matrix);
    // From a pattern dictionary of PatternType 2; none on failure.
    static GfxShadingPattern* parse(Object* patObj);
    GfxPattern* copy() override;

    GfxShading* getShading() const { return shading.get(); }
    double* getMatrix() { return matrix; }

private:
    std::unique_ptr<GfxShading> shading;
    double matrix[6];
};

// Most-significant-bit-first reader over a mesh stream; resets the stream on
// construction and closes it (without deleting it) on destruction.
class GfxShadingBitBuf {
public:
    explicit GfxShadingBitBuf(PDFStream* str);
    ~GfxShadingBitBuf();
    GfxShadingBitBuf(const GfxShadingBitBuf&) = delete;
    GfxShadingBitBuf& operator=(const GfxShadingBitBuf&) = delete;

    // The next n bits (1 to 32) into val; 0 at the end of the data or for
    // any other n, with val untouched.
    int getBits(int n, unsigned int* val);
    // Drops the rest of the current byte.
    void flushBits();

private:
    PDFStream* str;
    int bitBuf = 0;
    int nBits = 0;
};

#pragma once
// Float matrices of the geometry engine: the record, its classification,
// inverse, product, stroker coefficients and the seven transform pairs.

#include <cstdint>

#include "render/core/image_walk.h"
#include "render/core/results.h"

namespace render {

struct GDMatrix;

struct DRPoint {
    float x;
    float y;
};

// x' = (x·a + y·c) + tx, y' = (x·b + y·d) + ty, in single precision.
struct DRMatrix {
    float a;
    float b;
    float c;
    float d;
    float tx;
    float ty;
};

// Positive types keep the axes, negative types swap them; ±2 and ±3 are
// the four right-angle orientations at unit size.
enum GMat_Type : int32_t {
    GMat_RevsUnit = -3,
    GMat_RevsUnit270 = -2,
    GMat_Revs = -1,
    GMat_General = 0,
    GMat_Diag = 1,
    GMat_Unit180 = 2,
    GMat_Unit = 3,
};

// A transform writes out from in; in is read whole first, so in and out may
// be the same record.
using TransFunc = void (*)(const DRPoint* in, DRPoint* out, const DRMatrix* m);

// The matrix of a graphics state with what every install derives from it.
struct GMatrix : DRMatrix {
    DRMatrix inverse;
    int32_t type;
    float det;
    float yNorm2;
    float xyDot;
    float xNorm2;
    int16_t detSign;
    uint8_t unitAxes;
    float scale;
    uint8_t mirrored;
    TransFunc trans;
    TransFunc dtrans;
};

// The state of a new graphics state: identity, GMat_Unit, scale 1.
GMatrix defaultGMatrix();

// The type of m by exact comparisons.
int32_t Check_Mat_Type(const DRMatrix* m);
// Writes the inverse of m (determinant det, type type) to out; zero terms
// of the type are skipped.
void gInverse(const DRMatrix* m, float det, int32_t type, DRMatrix* out);
// Fills yNorm2, xyDot, xNorm2 and unitAxes from the matrix and its type.
void CalcCoefficient(GMatrix* m);
// Sets trans and dtrans from the type.
void SetTransFunc(GMatrix* m);
// out = m1 followed by m2; out may be either input.
void gConcatMatrix(const DRMatrix* m1, const DRMatrix* m2, DRMatrix* out);
// True for GMat_Unit, GMat_Unit180, GMat_RevsUnit and GMat_RevsUnit270.
bool isUnitType(int32_t type);
// m in fixed point: a, b, c, d x 65536 and tx, ty x 16, each truncated;
// false when an entry is not finite or does not fit 32 bits (it saturates,
// NaN giving 0).
bool matrixToFixed(const DRMatrix& m, GDMatrix* out);
// The emitters' inverse of placement m (image pixels to device dots) of a
// width x height image: a, b, c, d x 65536 rounded, and the image point of
// device dot (0, 0) in 16.16 chosen so that the walk meets the image's
// centre exactly, each dot read at (x + sample, y + sample). The steps'
// rounding then shifts a pixel edge by at most its distance from the centre
// over 131072 image pixels; out's tx, ty are origin / 4096, rounded. False
// for a singular placement or one whose inverse does not fit.
bool GDImageInverse(const DRMatrix& m, int32_t width, int32_t height, double sample, GDMatrix* out,
                    GDImageOrigin* origin);

// The point (trans) and vector (dtrans) transforms of each type.
void Transform(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void DTransform(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Diag_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Diag_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Unit180_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Unit180_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Unit_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Unit_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Revs_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void Revs_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void RevsUnit270_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void RevsUnit270_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void RevsUnit_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m);
void RevsUnit_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m);

// Convenience: the point and vector images of p under m's own functions.
inline DRPoint transPoint(const GMatrix& m, DRPoint p)
{
    DRPoint out;
    m.trans(&p, &out, &m);
    return out;
}
inline DRPoint dtransVector(const GMatrix& m, DRPoint v)
{
    DRPoint out;
    m.dtrans(&v, &out, &m);
    return out;
}

}  // namespace render

// Float matrices: classification, inverse, product, coefficients and the
// seven transform pairs.

#include "render/geometry/matrix.h"

#include <cmath>
#include <limits>

#include "render/core/device.h"

namespace render {

// Every derived field is written by hand with the values that CalcCoefficient and SetTransFunc
// give for GMat_Unit, so a change to either of them has to be repeated here.
GMatrix defaultGMatrix()
{
    GMatrix m{};
    m.a = 1.0f;
    m.d = 1.0f;
    m.inverse = DRMatrix{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    m.type = GMat_Unit;
    m.det = 1.0f;
    m.yNorm2 = 1.0f;
    m.xyDot = 0.0f;
    m.xNorm2 = 1.0f;
    m.detSign = 1;
    m.unitAxes = 1;
    m.scale = 1.0f;
    m.mirrored = 0;
    m.trans = Unit_Trans;
    m.dtrans = Unit_DTrans;
    return m;
}

// Comparisons are exact and ignore the translation: a = d = 0.9999 is GMat_Diag, not GMat_Unit. A
// mirror such as a = -1, d = 1 is also GMat_Diag, since the unit types need a == d. The all-zero
// matrix ends in the first branch as GMat_Diag.
int32_t Check_Mat_Type(const DRMatrix* m)
{
    if (m->b == m->c && m->b == 0.0f) {
        if (m->a == m->d) {
            if (m->a == 1.0f) {
                return GMat_Unit;
            }
            return m->a == -1.0f ? GMat_Unit180 : GMat_Diag;
        }
        return GMat_Diag;
    }
    // For the quarter turns b and c must be 1 and -1 with opposite signs; b = c = 1 is a mirrored
    // turn and stays GMat_Revs.
    if (m->a == m->d && m->a == 0.0f) {
        if (m->b == 1.0f && m->c == -1.0f) {
            return GMat_RevsUnit;
        }
        if (m->b == -1.0f && m->c == 1.0f) {
            return GMat_RevsUnit270;
        }
        return GMat_Revs;
    }
    return GMat_General;
}

bool isUnitType(int32_t type)
{
    return type == GMat_Unit || type == GMat_Unit180 || type == GMat_RevsUnit || type == GMat_RevsUnit270;
}

namespace {

// v x unit, truncated toward zero; false (saturated, NaN as 0) when it does not fit.
bool toFixed(float v, double unit, int32_t* out)
{
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    // The product is cut in double, where both int32_t limits are exact, so the range test is
    // exact too. With unit 16, -0.1 becomes -1.6 and then -1. NaN fails both comparisons and takes
    // the path below.
    const double scaled = std::trunc(static_cast<double>(v) * unit);
    if (scaled >= kMin && scaled <= kMax) {
        *out = static_cast<int32_t>(scaled);
        return true;
    }
    *out = std::isnan(scaled)
               ? 0
               : (scaled < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max());
    return false;
}

}  // namespace

bool matrixToFixed(const DRMatrix& m, GDMatrix* out)
{
    // Linear terms become 16.16 and translations 1/16 dot. Each toFixed call stands left of && so
    // that it still runs after an earlier failure and every field of out gets a value.
    bool ok = toFixed(m.a, 65536.0, &out->a);
    ok = toFixed(m.b, 65536.0, &out->b) && ok;
    ok = toFixed(m.c, 65536.0, &out->c) && ok;
    ok = toFixed(m.d, 65536.0, &out->d) && ok;
    ok = toFixed(m.tx, 16.0, &out->tx) && ok;
    ok = toFixed(m.ty, 16.0, &out->ty) && ok;
    return ok;
}

// Builds the page-to-image map in fixed point, anchored at the image's centre. For a = d = 2, a 10
// x 10 image, no translation and sample 0.5, linear[0] is 32768, cx is 9.5 and u is 327680 -
// 311296 = 16384, a quarter pixel; tx is then 4 sixteenths. On false neither out nor origin is
// written.
bool GDImageInverse(const DRMatrix& m, int32_t width, int32_t height, double sample, GDMatrix* out,
                    GDImageOrigin* origin)
{
    const double det = double{m.a} * m.d - double{m.b} * m.c;
    if (det == 0 || !std::isfinite(det)) {
        return false;
    }
    constexpr double kLow = std::numeric_limits<int32_t>::min();
    constexpr double kHigh = std::numeric_limits<int32_t>::max();
    const double linear[4] = {std::round(m.d / det * 65536.0), std::round(-m.b / det * 65536.0),
                              std::round(-m.c / det * 65536.0), std::round(m.a / det * 65536.0)};
    for (const double v : linear) {
        // Written as a negated range test so that NaN is refused along with values too large for
        // 16.16.
        if (!(v >= kLow && v <= kHigh)) {
            return false;
        }
    }
    const double halfW = width / 2.0;
    const double halfH = height / 2.0;
    // The image centre on the page, moved back by sample, so that a whole page coordinate stands
    // for the point sample further on.
    const double cx = m.a * halfW + m.c * halfH + m.tx - sample;
    const double cy = m.b * halfW + m.d * halfH + m.ty - sample;
    // Solving for the offset with the already rounded coefficients makes the centre map exactly to
    // the centre up to the last rounding, and the coefficients' error grows outward from there
    // instead of from one corner.
    const double u = std::round(halfW * 65536.0 - linear[0] * cx - linear[2] * cy);
    const double v = std::round(halfH * 65536.0 - linear[1] * cx - linear[3] * cy);
    // From 1/65536 to 1/16 pixel: 65536 / 4096 = 16. The finer u and v go out in origin as 64-bit
    // values; the range test on tx and ty also keeps those casts in range.
    const double tx = std::round(u / 4096.0);
    const double ty = std::round(v / 4096.0);
    if (!(tx >= kLow && tx <= kHigh && ty >= kLow && ty <= kHigh)) {
        return false;
    }
    *out = GDMatrix{static_cast<int32_t>(linear[0]), static_cast<int32_t>(linear[1]), static_cast<int32_t>(linear[2]),
                    static_cast<int32_t>(linear[3]), static_cast<int32_t>(tx),        static_cast<int32_t>(ty)};
    *origin = GDImageOrigin{static_cast<int64_t>(u), static_cast<int64_t>(v)};
    return true;
}

// The sign of type selects the terms: positive computes only a and d, negative only b and c, zero
// all four, the others staying 0. So type must come from Check_Mat_Type for this same matrix, and
// det must not be 0, as it is divided by untested.
void gInverse(const DRMatrix* m, float det, int32_t type, DRMatrix* out)
{
    DRMatrix inv{};
    if (type >= 0) {
        inv.a = m->d / det;
        inv.d = m->a / det;
    }
    if (type <= 0) {
        inv.b = -m->b / det;
        inv.c = -m->c / det;
    }
    // The new translation uses the inverted coefficients, so it comes after them. With a = d = 2,
    // det = 4 and tx = 6, inv.a is 0.5 and inv.tx is -3. Skipping a zero translation avoids a
    // result of -0.0.
    if (m->tx != 0.0f || m->ty != 0.0f) {
        inv.tx = -(inv.c * m->ty + inv.a * m->tx);
        inv.ty = -(inv.b * m->tx + inv.d * m->ty);
    }
    *out = inv;
}

// Works from m->type, which must already match the coefficients. The general case gives the
// squared lengths of (b, d) and (a, c) and their dot product: a = 3, b = 4, c = 0, d = 2 gives 20,
// 9 and 12. The other cases drop the terms that are zero.
void CalcCoefficient(GMatrix* m)
{
    switch (m->type) {
    case GMat_Unit:
    case GMat_Unit180:
    case GMat_RevsUnit:
    case GMat_RevsUnit270:
        m->yNorm2 = 1.0f;
        m->xyDot = 0.0f;
        m->xNorm2 = 1.0f;
        m->unitAxes = 1;
        // Returns before the shared last line, which would clear unitAxes.
        return;
    case GMat_Diag:
        m->yNorm2 = m->d * m->d;
        m->xyDot = 0.0f;
        m->xNorm2 = m->a * m->a;
        break;
    case GMat_Revs:
        m->yNorm2 = m->b * m->b;
        m->xyDot = 0.0f;
        m->xNorm2 = m->c * m->c;
        break;
    default:
        m->yNorm2 = m->b * m->b + m->d * m->d;
        m->xyDot = m->a * m->b + m->c * m->d;
        m->xNorm2 = m->a * m->a + m->c * m->c;
        break;
    }
    m->unitAxes = 0;
}

// trans applies the translation and dtrans leaves it out, for distances. The special pairs don't
// read the coefficients their type implies, so a stale type gives wrong points without any error;
// the default pair is right for any matrix.
void SetTransFunc(GMatrix* m)
{
    switch (m->type) {
    case GMat_Unit:
        m->trans = Unit_Trans;
        m->dtrans = Unit_DTrans;
        break;
    case GMat_Unit180:
        m->trans = Unit180_Trans;
        m->dtrans = Unit180_DTrans;
        break;
    case GMat_Diag:
        m->trans = Diag_Trans;
        m->dtrans = Diag_DTrans;
        break;
    case GMat_Revs:
        m->trans = Revs_Trans;
        m->dtrans = Revs_DTrans;
        break;
    case GMat_RevsUnit270:
        m->trans = RevsUnit270_Trans;
        m->dtrans = RevsUnit270_DTrans;
        break;
    case GMat_RevsUnit:
        m->trans = RevsUnit_Trans;
        m->dtrans = RevsUnit_DTrans;
        break;
    default:
        m->trans = Transform;
        m->dtrans = DTransform;
        break;
    }
}

// The result applies m1 first and m2 second: a shift of tx = 5 followed by a scale of 2 with tx =
// 1 gives 5 * 2 + 1 = 11. Building r aside lets out be either operand.
void gConcatMatrix(const DRMatrix* m1, const DRMatrix* m2, DRMatrix* out)
{
    const DRMatrix r{
        m1->a * m2->a + m1->b * m2->c,
        m1->a * m2->b + m1->b * m2->d,
        m1->c * m2->a + m1->d * m2->c,
        m1->c * m2->b + m1->d * m2->d,
        m1->tx * m2->a + m1->ty * m2->c + m2->tx,
        m1->tx * m2->b + m1->ty * m2->d + m2->ty,
    };
    *out = r;
}

void Transform(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    // The point is copied first so that in and out may be the same; the other transforms do
    // likewise.
    const DRPoint p = *in;
    *out = DRPoint{(p.x * m->a + p.y * m->c) + m->tx, (p.x * m->b + p.y * m->d) + m->ty};
}

void DTransform(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.x * m->a + p.y * m->c, p.x * m->b + p.y * m->d};
}

void Diag_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.x * m->a + m->tx, p.y * m->d + m->ty};
}

void Diag_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.x * m->a, p.y * m->d};
}

void Unit180_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{-p.x + m->tx, -p.y + m->ty};
}

void Unit180_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix*)
{
    const DRPoint p = *in;
    *out = DRPoint{-p.x, -p.y};
}

void Unit_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.x + m->tx, p.y + m->ty};
}

void Unit_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix*)
{
    *out = *in;
}

// x and y trade places here, so only b and c are read; a and d are taken to be 0.
void Revs_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.y * m->c + m->tx, p.x * m->b + m->ty};
}

void Revs_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.y * m->c, p.x * m->b};
}

// Stands for b = -1, c = 1: without translation (3, 5) goes to (5, -3).
void RevsUnit270_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{p.y + m->tx, -p.x + m->ty};
}

void RevsUnit270_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix*)
{
    const DRPoint p = *in;
    *out = DRPoint{p.y, -p.x};
}

// Stands for b = 1, c = -1, the opposite quarter turn: without translation (3, 5) goes to (-5, 3).
void RevsUnit_Trans(const DRPoint* in, DRPoint* out, const DRMatrix* m)
{
    const DRPoint p = *in;
    *out = DRPoint{-p.y + m->tx, p.x + m->ty};
}

void RevsUnit_DTrans(const DRPoint* in, DRPoint* out, const DRMatrix*)
{
    const DRPoint p = *in;
    *out = DRPoint{-p.y, p.x};
}

}  // namespace render

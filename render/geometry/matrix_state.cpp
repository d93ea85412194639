// The matrix entry points, the float restore, the rounding rule and the
// mirrored page.

#include "render/geometry/matrix_state.h"

#include <cmath>

#include "render/core/edge_records.h"
#include "render/geometry/clip_stack.h"

namespace render {

namespace {

// Builds the whole record aside and copies it over the state's in one piece.
void install(gstate* state, device* dev, const DRMatrix& m, float det, float scale, uint8_t mirrored)
{
    GMatrix g = state->matrix;
    // Assigns only the DRMatrix base, the six coefficients; the derived fields follow one by one.
    static_cast<DRMatrix&>(g) = m;
    g.det = det;
    g.detSign = det < 0.0f ? -1 : 1;
    // The type has to be set before the three calls below, as each picks its formulas or functions
    // by it.
    g.type = Check_Mat_Type(&m);
    g.scale = scale;
    g.mirrored = mirrored;
    gInverse(&m, det, g.type, &g.inverse);
    CalcCoefficient(&g);
    SetTransFunc(&g);
    state->matrix = g;
    // The device keeps its own copy of the type, so a matrix change that bypassed install would
    // leave the two apart.
    dev->matType = g.type;
}

bool finite(const DRMatrix& m)
{
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

Result makeDefaultClip(gstate* state, device* dev)
{
    // RectClip runs only once DefaultClip has succeeded; the first error is the one returned.
    const Result result = DefaultClip(dev);
    return result != kOK ? result : RectClip(state, dev);
}

}  // namespace

int32_t gdiRuleOf(int32_t type)
{
    switch (type) {
    case GMat_Unit:
        return DGDIRuleUnit;
    case GMat_RevsUnit:
        return DGDIRuleRevsUnit;
    case GMat_Unit180:
        return DGDIRuleUnit180;
    case GMat_RevsUnit270:
        return DGDIRuleRevsUnit270;
    default:
        return DGDIRuleNone;
    }
}

void SetGDIRule(device* dev, int32_t type)
{
    dev->gdiRule = gdiRuleOf(type);
}

// Takes an integer matrix and refuses a null or singular one before anything changes. The
// determinant comes from the integers, since a float holds whole numbers exactly only up to 2^24.
Result VORASetMatrix(const vora::VORAMatrix* m, pageres* page)
{
    if (m == nullptr) {
        return kBadArg;
    }
    // The products of two 32-bit coefficients need 64 bits.
    const int64_t det = static_cast<int64_t>(m->a) * m->d - static_cast<int64_t>(m->b) * m->c;
    if (det == 0) {
        return kBadArg;
    }
    gstate* state = page->state;
    device* dev = page->dev;
    const DRMatrix f{static_cast<float>(m->a), static_cast<float>(m->b),  static_cast<float>(m->c),
                     static_cast<float>(m->d), static_cast<float>(m->tx), static_cast<float>(m->ty)};
    install(state, dev, f, static_cast<float>(det), state->matrix.scale, state->matrix.mirrored);

    Result result = kOK;
    // The rule is chosen while it is still -1; once it is set, later matrices leave it and the
    // default clip alone. The mirrored form goes in after that, because it starts from the matrix
    // just installed.
    if (dev->gdiRule == -1) {
        SetGDIRule(dev, state->matrix.type);
        if (dev->gdiRule != -1) {
            result = makeDefaultClip(state, dev);
            if (state->matrix.mirrored == 1) {
                SetReflectiveMatrix(state, dev);
            }
        }
    }
    // Read only now, since SetReflectiveMatrix may have replaced a unit type with GMat_Diag or
    // GMat_Revs, for which the integer path is off.
    const int32_t type = state->matrix.type;
    if (isUnitType(type)) {
        state->intPath = 1;
        state->intTx = m->tx;
        state->intTy = m->ty;
        // A direction is 1 where the page coordinate grows with the path coordinate feeding it:
        // under GMat_RevsUnit270 x comes from +y and y from -x, giving 1 and 0.
        state->xDirection = (type == GMat_Unit || type == GMat_RevsUnit270) ? 1 : 0;
        state->yDirection = (type == GMat_Unit || type == GMat_RevsUnit) ? 1 : 0;
    } else {
        state->intPath = 0;
    }
    return result;
}

Result VORASetTranslation(int32_t dx, int32_t dy, pageres* page)
{
    gstate* state = page->state;
    GMatrix& g = state->matrix;
    const float fx = static_cast<float>(dx);
    const float fy = static_cast<float>(dy);
    // On a mirrored page the shift is reversed along the mirrored axis: x for positive types, y
    // for the rest, as in SetReflectiveMatrix. With tx = 100, dx = 10 moves it to 90.
    if (g.mirrored == 1 && g.type > 0) {
        g.tx += -fx;
        g.ty += fy;
    } else if (g.mirrored == 1) {
        g.tx += fx;
        g.ty += -fy;
    } else {
        g.tx += fx;
        g.ty += fy;
    }
    // A translation leaves det, type and coefficients as they were, so only the inverse is redone.
    gInverse(&g, g.det, g.type, &g.inverse);
    if (state->intPath == 1) {
        state->intTx = static_cast<int32_t>(static_cast<int64_t>(state->intTx) + dx);
        state->intTy = static_cast<int32_t>(static_cast<int64_t>(state->intTy) + dy);
    }
    return kOK;
}

// Multiplies the four linear terms and keeps the translation; the determinant grows by s squared,
// so s = 2 turns 3 into 12. All tests precede install, so a refusal leaves the state as it was.
Result VORASetScale(float s, pageres* page)
{
    gstate* state = page->state;
    const GMatrix& g = state->matrix;
    // A factor of 0 or less has no image turn or pen to go with it.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        return kBadArg;
    }
    const DRMatrix m{g.a * s, g.b * s, g.c * s, g.d * s, g.tx, g.ty};
    const float det = g.det * s * s;
    if (!finite(m) || det == 0.0f || !std::isfinite(det)) {
        return kBadArg;
    }
    // A trial inverse: a tiny determinant can be nonzero and still make the inverse overflow.
    DRMatrix inverse;
    gInverse(&m, det, Check_Mat_Type(&m), &inverse);
    if (!finite(inverse)) {
        return kBadArg;
    }
    // A positive factor can't change orientation, so the sign held before is put back over the one
    // install derives.
    const int16_t detSign = g.detSign;
    install(state, page->dev, m, det, s, g.mirrored);
    state->matrix.detSign = detSign;
    state->stateScale = s;
    // Set even if the scaled matrix is a unit type, so scaled paths don't use the integer
    // translation.
    state->intPath = 0;
    return kOK;
}

Result DRSetMatrix(const DRMatrix* m, float scale, pageres* page)
{
    const DRMatrix copy = *m;
    const float det = copy.a * copy.d - copy.b * copy.c;
    if (det == 0.0f) {
        return kBadArg;
    }
    install(page->state, page->dev, copy, det, scale, page->state->matrix.mirrored);
    return kOK;
}

// Reflects the page in x for the upright types and in y for the quarter turns. With pageWidth =
// 100 and tx = 10, x = 0 went to column 10 and now goes to 99 - 10 = 89. The new matrix has
// determinant -1 and is no unit type, so a second call changes nothing.
Result SetReflectiveMatrix(gstate* state, device* dev)
{
    const GMatrix& g = state->matrix;
    const float w1 = static_cast<float>(state->pageWidth - 1);
    const float h1 = static_cast<float>(state->pageHeight - 1);
    DRMatrix m{};
    int32_t rule = -1;
    switch (g.type) {
    case GMat_Unit:
        m = DRMatrix{-1.0f, 0.0f, 0.0f, 1.0f, w1 - g.tx, g.ty};
        rule = 1;
        break;
    case GMat_Unit180:
        m = DRMatrix{1.0f, 0.0f, 0.0f, -1.0f, w1 - g.tx, g.ty};
        rule = 3;
        break;
    case GMat_RevsUnit:
        m = DRMatrix{0.0f, -1.0f, -1.0f, 0.0f, g.tx, h1 - g.ty};
        rule = 2;
        break;
    case GMat_RevsUnit270:
        m = DRMatrix{0.0f, 1.0f, 1.0f, 0.0f, g.tx, h1 - g.ty};
        rule = 0;
        break;
    default:
        return kOK;
    }
    dev->gdiRule = rule;
    const float det = m.a * m.d - m.b * m.c;
    install(state, dev, m, det, g.scale, 1);
    // The clip is made last, with the new rule and matrix in place.
    return makeDefaultClip(state, dev);
}

}  // namespace render

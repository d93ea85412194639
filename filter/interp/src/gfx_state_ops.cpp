// Gfx state operators: the CTM, line parameters, dash, flatness, graphics
// state dictionaries, and the colour-space and colour operators with their
// hints to the pre-scan.

#include <climits>
#include <cmath>
#include <memory>

#include "filter/interp/gfx.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_pattern.h"
#include "filter/interp/gfx_resources.h"
#include "filter/interp/gfx_state.h"
#include "filter/interp/output_dev.h"
#include "filter/job/two_pass.h"

namespace {

// A null space counts as not Separation. setColor and setColorN use the answer to pick the hint
// they give the pre-scan.
bool isSeparation(GfxColorSpace* cs)
{
    return cs != nullptr && cs->getMode() == csSeparation;
}

// The number's value for a colour component; names give 0.
GfxColorComp componentOf(const Object& arg)
{
    return arg.isNum() ? dblToCol(arg.getNum()) : 0;
}

}  // namespace

// The matrix goes into the state first, so the device sees the combined CTM in the state and the
// increment on its own in the six numbers. The pending flag makes doShowText call updateFont
// before the next string, since glyphs must follow the new matrix.
void Gfx::opConcat(Object args[], int /*numArgs*/)
{
    const double a = args[0].getNum();
    const double b = args[1].getNum();
    const double c = args[2].getNum();
    const double d = args[3].getNum();
    const double e = args[4].getNum();
    const double f = args[5].getNum();
    state->concatCTM(a, b, c, d, e, f);
    out->updateCTM(state, a, b, c, d, e, f);
    fontUpdatePending = 1;
}

// As in the other line-parameter operators, the device is handed only the state, so the setter has
// to run before the update call.
void Gfx::opSetLineWidth(Object args[], int /*numArgs*/)
{
    state->setLineWidth(args[0].getNum());
    out->updateLineWidth(state);
}

void Gfx::opSetLineCap(Object args[], int /*numArgs*/)
{
    state->setLineCap(args[0].getInt());
    out->updateLineCap(state);
}

void Gfx::opSetLineJoin(Object args[], int /*numArgs*/)
{
    state->setLineJoin(args[0].getInt());
    out->updateLineJoin(state);
}

void Gfx::opSetMiterLimit(Object args[], int /*numArgs*/)
{
    state->setMiterLimit(args[0].getNum());
    out->updateMiterLimit(state);
}

// Truncated toward zero; values beyond the int range saturate.
void Gfx::opSetFlat(Object args[], int /*numArgs*/)
{
    // 3.9 gives 3, -3.9 gives -3 and 1e12 gives INT_MAX. The limits are compared as doubles before
    // the cast, because converting an out-of-range double to int is undefined.
    const double v = std::trunc(args[0].getNum());
    const int flat = v >= static_cast<double>(INT_MAX)   ? INT_MAX
                     : v <= static_cast<double>(INT_MIN) ? INT_MIN
                                                         : static_cast<int>(v);
    state->setFlatness(flat);
    out->updateFlatness(state);
}

// An element that is no finite number makes the operator malformed.
void Gfx::opSetDash(Object args[], int /*numArgs*/)
{
    const int length = args[0].arrayGetLength();
    std::unique_ptr<double[]> dash;
    if (length > 0) {
        dash = std::make_unique<double[]>(static_cast<size_t>(length));
        for (int i = 0; i < length; ++i) {
            Object elem;
            args[0].arrayGet(i, &elem);
            const bool ok = elem.isNum() && std::isfinite(elem.getNum());
            dash[i] = ok ? elem.getNum() : 0;
            // The element is freed before the test below, so the early return leaks neither it nor
            // the array, which the unique_ptr still owns.
            elem.free();
            if (!ok) {
                return;
            }
        }
    }
    // release() gives up ownership, so nothing here frees the array after this call. An empty dash
    // array arrives as a null pointer with length 0.
    state->setLineDash(dash.release(), length, args[1].getNum());
    if (state->getGSPatternState() == 1) {
        doDashPattern(state, 1);
    } else {
        out->updateLineDash(state);
    }
}

// Applies the blend mode, the two opacities and the soft mask one after another. An entry that is
// absent or of an unusable type leaves its own parameter as it was and does not stop the others.
// Without resources, or when the name gives no dictionary, nothing changes.
void Gfx::opSetExtGState(Object args[], int /*numArgs*/)
{
    if (resStack == nullptr) {
        return;
    }
    Object dict;
    if (resStack->lookupGState(args[0].getName(), &dict) == 0 || !dict.isDict()) {
        dict.free();
        return;
    }
    // One object serves all four lookups, so each value has to be freed before the next lookup
    // overwrites it.
    Object obj;
    dict.dictLookup("BM", &obj);
    if (!obj.isNull()) {
        GfxBlendMode mode = gfxBlendNormal;
        // A zero result means the mode was not understood, and the current blend mode then stays.
        if (GfxState::parseBlendMode(&obj, &mode) != 0) {
            state->setBlendMode(mode);
            out->updateBlendMode(state);
        }
    }
    obj.free();
    dict.dictLookup("ca", &obj);
    if (obj.isNum() && std::isfinite(obj.getNum())) {
        state->setFillOpacity(obj.getNum());
        out->updateFillOpacity(state);
    }
    obj.free();
    dict.dictLookup("CA", &obj);
    if (obj.isNum() && std::isfinite(obj.getNum())) {
        state->setStrokeOpacity(obj.getNum());
        out->updateStrokeOpacity(state);
    }
    obj.free();
    dict.dictLookup("SMask", &obj);
    if (obj.isName("None")) {
        out->clearSoftMask(state);
    } else if (obj.isDict()) {
        doSoftMask(&obj);
    }
    obj.free();
    dict.free();
}

// Tells the device about the colour already stored in the state, then the pre-scan if there is
// one. Callers must finish their state changes first, because both read the colour from the state;
// the hint goes to the pre-scan alone.
void Gfx::tellColor(bool stroke, int hint)
{
    if (stroke) {
        out->updateStrokeColor(state);
        if (twoPass != nullptr) {
            twoPass->updateStrokeColor(state, hint);
        }
    } else {
        out->updateFillColor(state);
        if (twoPass != nullptr) {
            twoPass->updateFillColor(state, hint);
        }
    }
}

// A name found in the resources takes precedence; otherwise the operand itself is parsed as a
// colour space. If parsing fails the old space stays, but the pattern has still been dropped and
// the colour is still reset to zeros and announced with hint 1.
void Gfx::setColorSpace(Object args[], bool stroke)
{
    if (stroke) {
        state->setStrokePattern(nullptr);
    } else {
        state->setFillPattern(nullptr);
    }
    Object obj;
    if (resStack != nullptr) {
        resStack->lookupColorSpace(args[0].getName(), &obj);
    } else {
        // Both the isNull test and the free below need an initialised object, even when there was
        // no lookup.
        obj.initNull();
    }
    GfxColorSpace* cs = obj.isNull() ? GfxColorSpace::parse(&args[0]) : GfxColorSpace::parse(&obj);
    obj.free();
    if (cs != nullptr) {
        if (stroke) {
            state->setStrokeColorSpace(cs);
        } else {
            state->setFillColorSpace(cs);
        }
    }
    GfxColor color{};
    if (stroke) {
        state->setStrokeColor(&color);
    } else {
        state->setFillColor(&color);
    }
    tellColor(stroke, 1);
}

void Gfx::opSetFillColorSpace(Object args[], int /*numArgs*/)
{
    setColorSpace(args, false);
}

void Gfx::opSetStrokeColorSpace(Object args[], int /*numArgs*/)
{
    setColorSpace(args, true);
}

// Shared by the gray, RGB and CMYK operators. nComps must be 1, 3 or 4: it picks the space, sets
// how many operands are read and doubles as the pre-scan hint, so an RGB operator reports 3.
void Gfx::setDeviceColor(Object args[], int nComps, bool stroke)
{
    GfxColorSpace* cs = nComps == 1   ? static_cast<GfxColorSpace*>(new GfxDeviceGrayColorSpace())
                        : nComps == 3 ? static_cast<GfxColorSpace*>(new GfxDeviceRGBColorSpace())
                                      : static_cast<GfxColorSpace*>(new GfxDeviceCMYKColorSpace());
    GfxColor color{};
    for (int i = 0; i < nComps; ++i) {
        color.c[i] = dblToCol(args[i].getNum());
    }
    if (stroke) {
        state->setStrokePattern(nullptr);
        state->setStrokeColorSpace(cs);
        state->setStrokeColor(&color);
    } else {
        state->setFillPattern(nullptr);
        state->setFillColorSpace(cs);
        state->setFillColor(&color);
    }
    tellColor(stroke, nComps);
}

void Gfx::opSetFillGray(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 1, false);
}

void Gfx::opSetStrokeGray(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 1, true);
}

void Gfx::opSetFillRGBColor(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 3, false);
}

void Gfx::opSetStrokeRGBColor(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 3, true);
}

void Gfx::opSetFillCMYKColor(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 4, false);
}

void Gfx::opSetStrokeCMYKColor(Object args[], int /*numArgs*/)
{
    setDeviceColor(args, 4, true);
}

// Needs exactly as many operands as the current space has components; otherwise pattern and colour
// stay untouched. It does not go through tellColor, because for fills doFillColorPattern may have
// to run between the device update and the pre-scan update.
void Gfx::setColor(Object args[], int numArgs, bool stroke)
{
    GfxColorSpace* cs = stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
    if (cs == nullptr || numArgs != cs->getNComps()) {
        return;
    }
    GfxColor color{};
    for (int i = 0; i < numArgs; ++i) {
        color.c[i] = dblToCol(args[i].getNum());
    }
    if (stroke) {
        state->setStrokePattern(nullptr);
        state->setStrokeColor(&color);
        out->updateStrokeColor(state);
    } else {
        state->setFillPattern(nullptr);
        state->setFillColor(&color);
        out->updateFillColor(state);
        if (state->getGSPatternState() == 1 && patPaintType == 1) {
            doFillColorPattern(state);
        }
    }
    // A Separation space reports 3 although it has a single component; other spaces report their
    // component count.
    const int hint = isSeparation(cs) ? 3 : cs->getNComps();
    if (twoPass != nullptr) {
        if (stroke) {
            twoPass->updateStrokeColor(state, hint);
        } else {
            twoPass->updateFillColor(state, hint);
        }
    }
}

void Gfx::opSetFillColor(Object args[], int numArgs)
{
    setColor(args, numArgs, false);
}

void Gfx::opSetStrokeColor(Object args[], int numArgs)
{
    setColor(args, numArgs, true);
}

// In a Pattern space the last operand is the pattern name, and any operands before it are the
// colour for the underlying space. In other spaces this works like setColor, except that operands
// which are not numbers count as 0.
void Gfx::setColorN(Object args[], int numArgs, bool stroke)
{
    GfxColorSpace* cs = stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
    if (cs == nullptr) {
        return;
    }
    if (cs->getMode() == csPattern) {
        if (numArgs < 1) {
            return;
        }
        if (numArgs >= 2) {
            GfxColorSpace* under = static_cast<GfxPatternColorSpace*>(cs)->getUnder();
            // With an RGB underlying space, three numbers and a name make numArgs 4, and 4 - 1
            // matches its 3 components. A mismatch returns before colour or pattern changes.
            if (under == nullptr || under->getNComps() != numArgs - 1) {
                return;
            }
            GfxColor color{};
            for (int i = 0; i < numArgs - 1 && i < gfxColorMaxComps; ++i) {
                color.c[i] = componentOf(args[i]);
            }
            if (stroke) {
                state->setStrokeColor(&color);
            } else {
                state->setFillColor(&color);
            }
            // The count includes the pattern name and is capped at 4: a gray underlying space
            // gives 2, RGB gives 4, and CMYK's 5 becomes 4.
            tellColor(stroke, numArgs < 4 ? numArgs : 4);
        }
        if (args[numArgs - 1].isName() && resStack != nullptr) {
            // A name that is not found leaves the previous pattern in place, though a colour given
            // with it has already been set.
            if (GfxPattern* pattern = resStack->lookupPattern(args[numArgs - 1].getName())) {
                if (stroke) {
                    state->setStrokePattern(pattern);
                } else {
                    state->setFillPattern(pattern);
                }
            }
        }
        return;
    }
    if (numArgs != cs->getNComps()) {
        return;
    }
    GfxColor color{};
    // The second bound keeps writes inside color.c when a space has more components than it can
    // hold; the surplus operands are ignored.
    for (int i = 0; i < numArgs && i < gfxColorMaxComps; ++i) {
        color.c[i] = componentOf(args[i]);
    }
    if (stroke) {
        state->setStrokePattern(nullptr);
        state->setStrokeColor(&color);
    } else {
        state->setFillPattern(nullptr);
        state->setFillColor(&color);
    }
    // The || binds tighter than the ?:, so either condition gives 4. A one-component Separation
    // reports 4, a six-component space also 4, and a three-component space 3.
    tellColor(stroke, numArgs >= 4 || isSeparation(cs) ? 4 : cs->getNComps());
}

void Gfx::opSetFillColorN(Object args[], int numArgs)
{
    setColorN(args, numArgs, false);
}

void Gfx::opSetStrokeColorN(Object args[], int numArgs)
{
    setColorN(args, numArgs, true);
}

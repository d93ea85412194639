// GfxState: the page's initial state, copies and the save chain, matrix
// updates, colours through their spaces, text positioning, the path and
// the clip box.

#include "filter/interp/gfx_state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_pattern.h"
#include "filter/pdf/object.h"

// Holds the drawing parameters in force at one point of a page and keeps them consistent as
// operators change them. States form a chain through saved: save returns a copy that owns the old
// state and restore returns the old one, so callers must go on with the returned pointer. Path
// points are in user space and the clip box is in device space; the CTM links the two, with
// pathBox mapping points out and getUserClipBBox mapping the box back. The pointer setters here
// take ownership of what they are given.
const GfxBlendModeInfo gfxBlendModeNames[gfxNumBlendModeNames] = {
    {"Normal", gfxBlendNormal},         {"Compatible", gfxBlendNormal},
    {"Multiply", gfxBlendMultiply},     {"Screen", gfxBlendScreen},
    {"Overlay", gfxBlendOverlay},       {"Darken", gfxBlendDarken},
    {"Lighten", gfxBlendLighten},       {"ColorDodge", gfxBlendColorDodge},
    {"ColorBurn", gfxBlendColorBurn},   {"HardLight", gfxBlendHardLight},
    {"SoftLight", gfxBlendSoftLight},   {"Difference", gfxBlendDifference},
    {"Exclusion", gfxBlendExclusion},   {"Hue", gfxBlendHue},
    {"Saturation", gfxBlendSaturation}, {"Color", gfxBlendColor},
    {"Luminosity", gfxBlendLuminosity},
};

namespace {

// Keeps repeated concatenation from driving the matrix to infinity.
constexpr double ctmLimit = 1e10;

double clampCTM(double v)
{
    return v > ctmLimit ? ctmLimit : (v < -ctmLimit ? -ctmLimit : v);
}

}  // namespace

// Maps the page box to device pixels, at 72 page units to the inch. A rotation other than 90, 180
// or 270 counts as upright.
GfxState::GfxState(double hRes, double vRes, double x1, double y1, double x2, double y2, int rotation, int upsideDown)
    : px1(x1), py1(y1), px2(x2), py2(y2), rotate(rotation)
{
    const double kx = hRes / 72.0;
    const double ky = vRes / 72.0;
    const bool u = upsideDown != 0;
    switch (rotation) {
    case 90:
        ctm[0] = 0;
        ctm[1] = u ? ky : -ky;
        ctm[2] = kx;
        ctm[3] = 0;
        ctm[4] = -kx * y1;
        ctm[5] = u ? -ky * x1 : ky * x2;
        pageWidth = kx * (y2 - y1);
        pageHeight = ky * (x2 - x1);
        break;
    case 180:
        ctm[0] = -kx;
        ctm[1] = 0;
        ctm[2] = 0;
        ctm[3] = u ? ky : -ky;
        ctm[4] = kx * x2;
        ctm[5] = u ? -ky * y1 : ky * y2;
        pageWidth = kx * (x2 - x1);
        pageHeight = ky * (y2 - y1);
        break;
    case 270:
        ctm[0] = 0;
        ctm[1] = u ? -ky : ky;
        ctm[2] = -kx;
        ctm[3] = 0;
        ctm[4] = kx * y2;
        ctm[5] = u ? ky * x2 : -ky * x1;
        pageWidth = kx * (y2 - y1);
        pageHeight = ky * (x2 - x1);
        break;
    default:
        ctm[0] = kx;
        ctm[1] = 0;
        ctm[2] = 0;
        // Upside down, y runs down from the top edge: for a page from 0 to 792 at 72 dpi, y = 792
        // maps to -792 + 792 = 0 and y = 0 maps to 792.
        ctm[3] = u ? -ky : ky;
        ctm[4] = -kx * x1;
        ctm[5] = u ? ky * y2 : -ky * y1;
        pageWidth = kx * (x2 - x1);
        pageHeight = ky * (y2 - y1);
        break;
    }
    fillColorSpace = std::make_unique<GfxDeviceGrayColorSpace>();
    strokeColorSpace = std::make_unique<GfxDeviceGrayColorSpace>();
    path = std::make_unique<GfxPath>();
    clipXMin = ctm[4];
    clipYMin = ctm[5];
    clipXMax = ctm[4] + pageWidth;
    clipYMax = ctm[5] + pageHeight;
}

// Makes its own copies of the colour spaces, patterns, dash and path, so neither state can free
// the other's. saved is left out: the copy starts with no chain, and save links it in.
GfxState::GfxState(const GfxState* other)
{
    std::copy(std::begin(other->ctm), std::end(other->ctm), ctm);
    px1 = other->px1;
    py1 = other->py1;
    px2 = other->px2;
    py2 = other->py2;
    pageWidth = other->pageWidth;
    pageHeight = other->pageHeight;
    rotate = other->rotate;
    if (other->fillColorSpace) {
        fillColorSpace.reset(other->fillColorSpace->copy());
    }
    if (other->strokeColorSpace) {
        strokeColorSpace.reset(other->strokeColorSpace->copy());
    }
    fillColor = other->fillColor;
    strokeColor = other->strokeColor;
    if (other->fillPattern) {
        fillPattern.reset(other->fillPattern->copy());
    }
    if (other->strokePattern) {
        strokePattern.reset(other->strokePattern->copy());
    }
    blendMode = other->blendMode;
    fillOpacity = other->fillOpacity;
    strokeOpacity = other->strokeOpacity;
    lineWidth = other->lineWidth;
    lineDashLength = other->lineDashLength;
    lineDashStart = other->lineDashStart;
    if (lineDashLength > 0 && other->lineDash) {
        lineDash = std::make_unique<double[]>(lineDashLength);
        std::copy(other->lineDash.get(), other->lineDash.get() + lineDashLength, lineDash.get());
    } else {
        lineDashLength = 0;
    }
    flatness = other->flatness;
    lineJoin = other->lineJoin;
    lineCap = other->lineCap;
    miterLimit = other->miterLimit;
    font = other->font;
    fontSize = other->fontSize;
    std::copy(std::begin(other->textMat), std::end(other->textMat), textMat);
    charSpace = other->charSpace;
    wordSpace = other->wordSpace;
    horizScaling = other->horizScaling;
    leading = other->leading;
    rise = other->rise;
    render = other->render;
    path.reset(other->path->copy());
    curX = other->curX;
    curY = other->curY;
    lineX = other->lineX;
    lineY = other->lineY;
    clipXMin = other->clipXMin;
    clipYMin = other->clipYMin;
    clipXMax = other->clipXMax;
    clipYMax = other->clipYMax;
    patternState = other->patternState;
    lastClipXMin = other->lastClipXMin;
    lastClipYMin = other->lastClipYMin;
    lastClipXMax = other->lastClipXMax;
    lastClipYMax = other->lastClipYMax;
}

GfxState::~GfxState()
{
    // The chain is freed one state at a time so a deep stack of q operators
    // never recurses.
    std::unique_ptr<GfxState> next = std::move(saved);
    while (next) {
        next = std::move(next->saved);
    }
}

// Returns a copy that owns this state through saved, so the caller must use the result from now
// on. Without copyPath the path moves to the new state and this one is left with an empty path.
GfxState* GfxState::save(bool copyPath)
{
    std::unique_ptr<GfxPath> kept;
    if (!copyPath) {
        kept = std::exchange(path, std::make_unique<GfxPath>());
    }
    GfxState* newState = copy();
    if (kept) {
        newState->path = std::move(kept);
    }
    newState->saved.reset(this);
    return newState;
}

// Returns the state saved last and deletes this one, which must therefore live on the heap. With
// nothing saved it returns itself, so a surplus restore changes nothing.
GfxState* GfxState::restore()
{
    if (!saved) {
        return this;
    }
    // Released first, or deleting this would free the older state as well.
    GfxState* oldState = saved.release();
    // The current point and the line start are carried over, not restored, while the path comes
    // back as the older state holds it.
    oldState->curX = curX;
    oldState->curY = curY;
    oldState->lineX = lineX;
    oldState->lineY = lineY;
    delete this;
    return oldState;
}

// The stored colour is bare components, so this and the five getters after it go through the
// colour space, and answer black without one.
void GfxState::getFillGray(int* gray)
{
    if (fillColorSpace) {
        fillColorSpace->getGray(&fillColor, gray);
    } else {
        *gray = 0;
    }
}

void GfxState::getStrokeGray(int* gray)
{
    if (strokeColorSpace) {
        strokeColorSpace->getGray(&strokeColor, gray);
    } else {
        *gray = 0;
    }
}

void GfxState::getFillRGB(GfxRGB* rgb)
{
    if (fillColorSpace) {
        fillColorSpace->getRGB(&fillColor, rgb);
    } else {
        rgb->r = rgb->g = rgb->b = 0;
    }
}

void GfxState::getStrokeRGB(GfxRGB* rgb)
{
    if (strokeColorSpace) {
        strokeColorSpace->getRGB(&strokeColor, rgb);
    } else {
        rgb->r = rgb->g = rgb->b = 0;
    }
}

void GfxState::getFillCMYK(GfxCMYK* cmyk)
{
    if (fillColorSpace) {
        fillColorSpace->getCMYK(&fillColor, cmyk);
    } else {
        cmyk->c = cmyk->m = cmyk->y = 0;
        // Black is full k here, since zero in all four components means no ink.
        cmyk->k = gfxColorComp1;
    }
}

void GfxState::getStrokeCMYK(GfxCMYK* cmyk)
{
    if (strokeColorSpace) {
        strokeColorSpace->getCMYK(&strokeColor, cmyk);
    } else {
        cmyk->c = cmyk->m = cmyk->y = 0;
        cmyk->k = gfxColorComp1;
    }
}

// The array stays the state's own: the pointer is good until the dash is set again or the state is
// freed.
void GfxState::getLineDash(double** dash, int* length, double* phase)
{
    *dash = lineDash.get();
    *length = lineDashLength;
    *phase = lineDashStart;
}

int GfxState::isCurPt() const
{
    return path->isCurPt();
}

int GfxState::isPath() const
{
    return path->isPath();
}

// Maps all four corners, as a rotation can put any of them lowest. It uses the CTM of the moment,
// so concatCTM changes the answer.
std::array<double, 4> GfxState::pageDeviceBox() const
{
    std::array<double, 4> box{};
    const double xs[] = {px1, px2};
    const double ys[] = {py1, py2};
    bool first = true;
    for (const double x : xs) {
        for (const double y : ys) {
            double tx = 0, ty = 0;
            transform(x, y, &tx, &ty);
            box = first ? std::array{tx, ty, tx, ty}
                        : std::array{std::min(box[0], tx), std::min(box[1], ty), std::max(box[2], tx),
                                     std::max(box[3], ty)};
            first = false;
        }
    }
    return box;
}

void GfxState::getClipBBox(double* xMin, double* yMin, double* xMax, double* yMax) const
{
    *xMin = clipXMin;
    *yMin = clipYMin;
    *xMax = clipXMax;
    *yMax = clipYMax;
}

// The device box of the path last given to clip(), before it was cut to the older clip;
// clipToStrokePath leaves it alone.
void GfxState::getClipBBox2(double* xMin, double* yMin, double* xMax, double* yMax) const
{
    *xMin = lastClipXMin;
    *yMin = lastClipYMin;
    *xMax = lastClipXMax;
    *yMax = lastClipYMax;
}

// Gives the box around the clip box mapped back to user space, which under rotation can be larger
// than the clip itself. With a scale of 2 and a shift of 10, a clip from 10 to 110 gives 0 to 50.
void GfxState::getUserClipBBox(double* xMin, double* yMin, double* xMax, double* yMax) const
{
    const double area = ctm[0] * ctm[3] - ctm[1] * ctm[2];
    double inv[6] = {0, 0, 0, 0, 0, 0};
    // When the area is zero, or so small that its inverse overflows, inv stays zero and the result
    // is an empty box at the origin.
    if (area != 0 && std::isfinite(1 / area)) {
        const double det = 1 / area;
        inv[0] = ctm[3] * det;
        inv[1] = -ctm[1] * det;
        inv[2] = -ctm[2] * det;
        inv[3] = ctm[0] * det;
        inv[4] = (ctm[2] * ctm[5] - ctm[3] * ctm[4]) * det;
        inv[5] = (ctm[1] * ctm[4] - ctm[0] * ctm[5]) * det;
    }
    const double xs[4] = {clipXMin, clipXMin, clipXMax, clipXMax};
    const double ys[4] = {clipYMin, clipYMax, clipYMin, clipYMax};
    for (int i = 0; i < 4; ++i) {
        const double x = xs[i] * inv[0] + ys[i] * inv[2] + inv[4];
        const double y = xs[i] * inv[1] + ys[i] * inv[3] + inv[5];
        if (i == 0 || x < *xMin) {
            *xMin = x;
        }
        if (i == 0 || x > *xMax) {
            *xMax = x;
        }
        if (i == 0 || y < *yMin) {
            *yMin = y;
        }
        if (i == 0 || y > *yMax) {
            *yMax = y;
        }
    }
}

void GfxState::transform(double x, double y, double* x2, double* y2) const
{
    *x2 = ctm[0] * x + ctm[2] * y + ctm[4];
    *y2 = ctm[1] * x + ctm[3] * y + ctm[5];
}

void GfxState::transformDelta(double x, double y, double* x2, double* y2) const
{
    *x2 = ctm[0] * x + ctm[2] * y;
    *y2 = ctm[1] * x + ctm[3] * y;
}

void GfxState::textTransform(double x, double y, double* x2, double* y2) const
{
    *x2 = textMat[0] * x + textMat[2] * y + textMat[4];
    *y2 = textMat[1] * x + textMat[3] * y + textMat[5];
}

void GfxState::textTransformDelta(double x, double y, double* x2, double* y2) const
{
    *x2 = textMat[0] * x + textMat[2] * y;
    *y2 = textMat[1] * x + textMat[3] * y;
}

// One factor for any direction: the length of the mapped vector (1,1) divided by the root of 2. A
// plain scale of 2 gives sqrt(0.5 * (16 + 0)) only if both terms fall on x; spread evenly it is
// sqrt(0.5 * (4 + 4)) = 2.
double GfxState::transformWidth(double w) const
{
    const double x = ctm[0] + ctm[2];
    const double y = ctm[1] + ctm[3];
    return w * std::sqrt(0.5 * (x * x + y * y));
}

// Follows the vector (0, fontSize) through both matrices, so sideways stretching of the text does
// not count. An identity text matrix, size 12 and a CTM scale of 2 give 24.
double GfxState::getTransformedFontSize() const
{
    const double x1 = textMat[2] * fontSize;
    const double y1 = textMat[3] * fontSize;
    const double x2 = ctm[0] * x1 + ctm[2] * y1;
    const double y2 = ctm[1] * x1 + ctm[3] * y1;
    return std::sqrt(x2 * x2 + y2 * y2);
}

void GfxState::getFontTransMat(double* m11, double* m12, double* m21, double* m22) const
{
    *m11 = (textMat[0] * ctm[0] + textMat[1] * ctm[2]) * fontSize;
    *m12 = (textMat[0] * ctm[1] + textMat[1] * ctm[3]) * fontSize;
    *m21 = (textMat[2] * ctm[0] + textMat[3] * ctm[2]) * fontSize;
    *m22 = (textMat[2] * ctm[1] + textMat[3] * ctm[3]) * fontSize;
}

void GfxState::setCTM(double a, double b, double c, double d, double e, double f)
{
    const double m[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) {
        ctm[i] = clampCTM(m[i]);
    }
}

// The new matrix applies before the old one: joining a shift of (5,0) to a scale of 2 moves the
// origin by 5 * 2 = 10.
void GfxState::concatCTM(double a, double b, double c, double d, double e, double f)
{
    const double ma = ctm[0];
    const double mb = ctm[1];
    const double mc = ctm[2];
    const double md = ctm[3];
    const double me = ctm[4];
    const double mf = ctm[5];
    setCTM(a * ma + b * mc, a * mb + b * md, c * ma + d * mc, c * mb + d * md, e * ma + f * mc + me,
           e * mb + f * md + mf);
}

// Moves the device origin, so the clip box, kept in device space, has to move along.
void GfxState::shiftCTM(double tx, double ty)
{
    ctm[4] += tx;
    clipXMin += tx;
    clipXMax += tx;
    ctm[5] += ty;
    clipYMin += ty;
    clipYMax += ty;
}

// Frees the previous space. fillColor keeps its old components, so a colour for the new space has
// to be set afterwards.
void GfxState::setFillColorSpace(GfxColorSpace* colorSpace)
{
    fillColorSpace.reset(colorSpace);
}

void GfxState::setStrokeColorSpace(GfxColorSpace* colorSpace)
{
    strokeColorSpace.reset(colorSpace);
}

void GfxState::setFillPattern(GfxPattern* pattern)
{
    fillPattern.reset(pattern);
}

void GfxState::setStrokePattern(GfxPattern* pattern)
{
    strokePattern.reset(pattern);
}

// dash must come from new[], as the state frees it that way. A null array or a length below 1 is
// stored as length 0.
void GfxState::setLineDash(double* dash, int length, double phase)
{
    lineDash.reset(dash);
    lineDashLength = dash != nullptr && length > 0 ? length : 0;
    lineDashStart = phase;
}

void GfxState::setTextMat(double a, double b, double c, double d, double e, double f)
{
    textMat[0] = a;
    textMat[1] = b;
    textMat[2] = c;
    textMat[3] = d;
    textMat[4] = e;
    textMat[5] = f;
}

void GfxState::textSetPos(double tx, double ty)
{
    lineX = tx;
    lineY = ty;
}

// The line start stays in text space, while the current point is stored in user space.
void GfxState::textMoveTo(double tx, double ty)
{
    lineX = tx;
    lineY = ty;
    textTransform(tx, ty, &curX, &curY);
}

// Adds a text-space step to a point already in user space, so the text matrix's own shift must not
// be added again.
void GfxState::textShift(double tx, double ty)
{
    double dx = 0;
    double dy = 0;
    textTransformDelta(tx, ty, &dx, &dy);
    curX += dx;
    curY += dy;
}

void GfxState::shift(double dx, double dy)
{
    curX += dx;
    curY += dy;
}

void GfxState::moveTo(double x, double y)
{
    curX = x;
    curY = y;
    path->moveTo(x, y);
}

void GfxState::lineTo(double x, double y)
{
    curX = x;
    curY = y;
    path->lineTo(x, y);
}

void GfxState::curveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    curX = x3;
    curY = y3;
    path->curveTo(x1, y1, x2, y2, x3, y3);
}

void GfxState::closePath()
{
    path->close();
    if (path->isPath()) {
        curX = path->getLastX();
        curY = path->getLastY();
    }
}

void GfxState::clearPath()
{
    path = std::make_unique<GfxPath>();
}

// Null becomes an empty path, because the rest of the class uses path without a null check.
void GfxState::setPath(GfxPath* newPath)
{
    path.reset(newPath != nullptr ? newPath : new GfxPath());
}

// Bounds the stored points in device space. An empty path gives zeros, so clipping with one leaves
// at most the point at the device origin.
void GfxState::pathBox(double* xMin, double* yMin, double* xMax, double* yMax) const
{
    *xMin = *yMin = *xMax = *yMax = 0;
    bool first = true;
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        for (int j = 0; j < sub->getNumPoints(); ++j) {
            double x = 0;
            double y = 0;
            transform(sub->getX(j), sub->getY(j), &x, &y);
            if (first) {
                *xMin = *xMax = x;
                *yMin = *yMax = y;
                first = false;
                continue;
            }
            if (x < *xMin) {
                *xMin = x;
            } else if (x > *xMax) {
                *xMax = x;
            }
            if (y < *yMin) {
                *yMin = y;
            } else if (y > *yMax) {
                *yMax = y;
            }
        }
    }
}

// The clip can only shrink. Boxes that do not meet leave min above max: 0 to 100 cut with 150 to
// 200 gives 150 to 100.
void GfxState::intersectClip(double xMin, double yMin, double xMax, double yMax)
{
    clipXMin = std::max(clipXMin, xMin);
    clipYMin = std::max(clipYMin, yMin);
    clipXMax = std::min(clipXMax, xMax);
    clipYMax = std::min(clipYMax, yMax);
}

// Tracks the path's bounding box alone. The exact shape is left to the output device, which reads
// the same path, so the path must not be cleared between the two calls.
void GfxState::clip()
{
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    pathBox(&xMin, &yMin, &xMax, &yMax);
    intersectClip(xMin, yMin, xMax, yMax);
    lastClipXMin = xMin;
    lastClipYMin = yMin;
    lastClipXMax = xMax;
    lastClipYMax = yMax;
}

void GfxState::clipToStrokePath()
{
    double xMin;
    double yMin;
    double xMax;
    double yMax;
    pathBox(&xMin, &yMin, &xMax, &yMax);
    // Half the line width in device units, using the larger scale on each axis: a width of 4 under
    // a scale of 2 widens the box by 4 on each side.
    const double wx = 0.5 * lineWidth * std::max(std::fabs(ctm[0]), std::fabs(ctm[2]));
    const double wy = 0.5 * lineWidth * std::max(std::fabs(ctm[1]), std::fabs(ctm[3]));
    intersectClip(xMin - wx, yMin - wy, xMax + wx, yMax + wy);
}

// Returns 1 when mode was set. A single name must be known. In an array the first known name wins,
// and if none is known, or the array is empty, the mode is Normal. An entry that is not a name,
// met before a known one, gives 0.
int GfxState::parseBlendMode(Object* obj, GfxBlendMode* mode)
{
    const auto lookup = [mode](const char* name) {
        // An exact, case-sensitive match. gfxNumBlendModeNames must equal the number of rows in
        // the table, or zeroed rows would be compared too.
        for (const GfxBlendModeInfo& info : gfxBlendModeNames) {
            if (std::strcmp(name, info.name) == 0) {
                *mode = info.mode;
                return true;
            }
        }
        return false;
    };
    if (obj->isName()) {
        return lookup(obj->getName()) ? 1 : 0;
    }
    if (obj->isArray()) {
        for (int i = 0; i < obj->arrayGetLength(); ++i) {
            Object elem;
            obj->arrayGet(i, &elem);
            if (!elem.isName()) {
                elem.free();
                return 0;
            }
            const bool found = lookup(elem.getName());
            elem.free();
            if (found) {
                return 1;
            }
        }
        *mode = gfxBlendNormal;
        return 1;
    }
    return 0;
}

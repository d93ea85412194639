// Rectangle and poly-rectangle painters in RGBX and gray, and their
// dispatchers.

#include <type_traits>

#include "area_painting.h"
#include "named_painters.h"

namespace render::painters {

using namespace detail;

namespace {

// One area under the current state; whiteness is a shortcut of the
// rectangle painters only.
void colourArea(PatternKind kind, const PainterContext& context, const IMImage& view, CRGBXEnvironment* env,
                int32_t top, int32_t bottom, int32_t left, int32_t right, bool whitenessShortcut)
{
    // Operation, shortcut and colours are read from the environment on each call, so a list of
    // rectangles reads them again for each entry.
    const ColourOp op = colourOp(env, env->GetAttribute(kAttrSelected));
    const Shortcut shortcut = shortcutOf(env);
    const uint32_t source = env->GetSrcFGColorPack();
    const uint32_t fg = env->GetPatFGColorPack();
    const uint32_t bg = env->GetPatBGColorPack();
    switch (kind) {
    case PatternKind::Solid:
        // The solid case alone uses the context's routines and the whiteness flag; the pattern
        // cases below take neither.
        paintSolidArea(view, *context.routines, op, shortcut, whitenessShortcut, source, fg, top, bottom, left, right);
        break;
    case PatternKind::TransparentBitmap:
        // The two bitmap kinds differ just in the cursor's second template argument, false for
        // transparent and true for opaque; both receive foreground and background. The cursor is
        // built afresh for each area, so no position is carried over from an earlier one.
        paintPatternArea(view, env, bitCursor<uint32_t, false>(env, fg, bg), op, shortcut, source, top, bottom, left,
                         right);
        break;
    case PatternKind::OpaqueBitmap:
        paintPatternArea(view, env, bitCursor<uint32_t, true>(env, fg, bg), op, shortcut, source, top, bottom, left,
                         right);
        break;
    case PatternKind::Image:
        paintPatternArea(view, env, imageCursor<uint32_t>(env), op, shortcut, source, top, bottom, left, right);
        break;
    }
}

// The gray twin of colourArea: the cursors work on bytes, the colours are single gray values, and
// the operation is built without an attribute. A new pattern kind needs a case in both functions.
void grayArea(PatternKind kind, const PainterContext& context, const IMImage& view, CGrayEnvironment* env, int32_t top,
              int32_t bottom, int32_t left, int32_t right, bool whitenessShortcut)
{
    const GrayOp op = grayOp(env);
    const Shortcut shortcut = shortcutOf(env);
    const uint8_t source = env->GetSrcFGColor();
    const uint8_t fg = env->GetPatFGColor();
    const uint8_t bg = env->GetPatBGColor();
    switch (kind) {
    case PatternKind::Solid:
        paintSolidArea(view, *context.routines, op, shortcut, whitenessShortcut, source, fg, top, bottom, left, right);
        break;
    case PatternKind::TransparentBitmap:
        paintPatternArea(view, env, bitCursor<uint8_t, false>(env, fg, bg), op, shortcut, source, top, bottom, left,
                         right);
        break;
    case PatternKind::OpaqueBitmap:
        paintPatternArea(view, env, bitCursor<uint8_t, true>(env, fg, bg), op, shortcut, source, top, bottom, left,
                         right);
        break;
    case PatternKind::Image:
        paintPatternArea(view, env, imageCursor<uint8_t>(env), op, shortcut, source, top, bottom, left, right);
        break;
    }
}

template <class Env>
void area(PatternKind kind, const PainterContext& context, const IMImage& view, Env* env, int32_t top, int32_t bottom,
          int32_t left, int32_t right, bool whitenessShortcut)
{
    // Grow takes left and right before top and bottom, the reverse of the order used by the
    // painters here. As all four are plain integers, a mix-up would compile.
    env->GetBBox()->Grow(left, right, top, bottom);
    // The branch must be chosen at compile time: each function accepts one type of environment,
    // and with an ordinary if the other call would not compile.
    if constexpr (std::is_same_v<Env, CRGBXEnvironment>) {
        colourArea(kind, context, view, env, top, bottom, left, right, whitenessShortcut);
    } else {
        grayArea(kind, context, view, env, top, bottom, left, right, whitenessShortcut);
    }
}

// Reads view and r without a check; spreadRectangle has tested both the rectangle and the pattern
// when it calls through its table. The final true allows the whiteness shortcut, which
// polyRectangle switches off.
template <PatternKind Kind, class Env>
void rectangle(const PainterContext& context, const IMImage* view, Env* env, const IMCRectangle* r)
{
    area(Kind, context, *view, env, r->top, r->bottom, r->left, r->right, true);
}

template <PatternKind Kind, class Env>
void polyRectangle(const PainterContext& context, const IMImage* view, Env* env, const IMCPolyRectangle* p)
{
    // Entries are painted in list order and each grows the bounding box by itself. Where two
    // overlap, the shared pixels are painted twice, which shows with an operation that reads the
    // band. A count of 0 paints nothing.
    for (uint16_t i = 0; i < p->count; ++i) {
        const PcodeRectsetData& e = p->entries[i];
        area(Kind, context, *view, env, e.top, e.bottom, e.left, e.right, false);
    }
}

}  // namespace

// Makes four functions from one pattern kind: rectangle and poly-rectangle, each in RGBX and gray.
// Kind is the enumerator and Name the part pasted into the function names. They are ordinary
// functions with matching signatures, so that the tables further down can hold pointers to them.
#define VORNA_RECTANGLE_PAINTERS(Kind, Name)                                                                           \
    void RectangleWith##Name##Pattern(const PainterContext& c, const IMImage* v, CRGBXEnvironment* e,                  \
                                      const IMCRectangle* r)                                                           \
    {                                                                                                                  \
        rectangle<PatternKind::Kind>(c, v, e, r);                                                                      \
    }                                                                                                                  \
    void RectangleWith##Name##PatternGray(const PainterContext& c, const IMImage* v, CGrayEnvironment* e,              \
                                          const IMCRectangle* r)                                                       \
    {                                                                                                                  \
        rectangle<PatternKind::Kind>(c, v, e, r);                                                                      \
    }                                                                                                                  \
    void PolyRectangleWith##Name##Pattern(const PainterContext& c, const IMImage* v, CRGBXEnvironment* e,              \
                                          const IMCPolyRectangle* p)                                                   \
    {                                                                                                                  \
        polyRectangle<PatternKind::Kind>(c, v, e, p);                                                                  \
    }                                                                                                                  \
    void PolyRectangleWith##Name##PatternGray(const PainterContext& c, const IMImage* v, CGrayEnvironment* e,          \
                                              const IMCPolyRectangle* p)                                               \
    {                                                                                                                  \
        polyRectangle<PatternKind::Kind>(c, v, e, p);                                                                  \
    }

VORNA_RECTANGLE_PAINTERS(Solid, Solid)
VORNA_RECTANGLE_PAINTERS(TransparentBitmap, TransparentBitmap)
VORNA_RECTANGLE_PAINTERS(OpaqueBitmap, OpaqueBitmap)
VORNA_RECTANGLE_PAINTERS(Image, Image)
#undef VORNA_RECTANGLE_PAINTERS

namespace {

// Takes the edges as 64-bit values, so that the coordinate types of single rectangles and of list
// entries both widen to it and one test serves the two.
bool rectangleInside(const IMImage& view, int64_t top, int64_t bottom, int64_t left, int64_t right)
{
    return rowsInside(view, top, bottom) && columnsInside(view, left, right);
}

// The table comes in as a reference to an array of four, so a table of another length fails to
// compile. The flag, the environment type and the table must agree on RGBX or gray; the public
// dispatchers below fix the three together.
template <class Env, class Painter>
int32_t spreadRectangle(const PainterContext& context, CGBand* band, Env* env, IMCRectangle* r, bool colour,
                        const Painter (&painters)[4])
{
    const IMImage view = bandView(band, colour);
    // The order counts: r is tested for null before its edges are read, and the pattern is checked
    // before its kind is used as an index. On a failure nothing is painted, and the bounding box
    // is left as it was.
    if (r == nullptr || !patternUsable(env, colour ? 32 : 8) ||
        !rectangleInside(view, r->top, r->bottom, r->left, r->right)) {
        reject(context, band);
        return kRectangleResult;
    }
    // The view is a local of this function, so a painter may use the pointer during the call but
    // must not keep it.
    painters[static_cast<int>(patternKind(env))](context, &view, env, r);
    return kRectangleResult;
}

template <class Env, class Painter>
int32_t spreadPolyRectangle(const PainterContext& context, CGBand* band, Env* env, IMCPolyRectangle* p, bool colour,
                            const Painter (&painters)[4])
{
    const IMImage view = bandView(band, colour);
    // An empty list may have null entries, as the painter will not read them; a list with a count
    // above 0 may not.
    bool good = p != nullptr && patternUsable(env, colour ? 32 : 8) && (p->count == 0 || p->entries != nullptr);
    // All entries are checked before the first is painted, so a list is painted whole or not at
    // all: if the third of three lies outside, the first two are not painted either. Having good
    // in the condition stops at the first bad entry, and keeps a null p from being read.
    for (uint16_t i = 0; good && i < p->count; ++i) {
        const PcodeRectsetData& e = p->entries[i];
        good = rectangleInside(view, e.top, e.bottom, e.left, e.right);
    }
    if (!good) {
        reject(context, band);
        return kListResult;
    }
    // Reached with an empty list too; the painter then loops zero times and the list result is
    // returned as usual.
    painters[static_cast<int>(patternKind(env))](context, &view, env, p);
    return kListResult;
}

using ColourRectanglePainter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCRectangle*);
using GrayRectanglePainter = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMCRectangle*);
using ColourPolyPainter = void (*)(const PainterContext&, const IMImage*, CRGBXEnvironment*, const IMCPolyRectangle*);
using GrayPolyPainter = void (*)(const PainterContext&, const IMImage*, CGrayEnvironment*, const IMCPolyRectangle*);

// In PatternKind order.
constexpr ColourRectanglePainter kColourRectangles[4] = {RectangleWithSolidPattern,
                                                         RectangleWithTransparentBitmapPattern,
                                                         RectangleWithOpaqueBitmapPattern, RectangleWithImagePattern};
// The position in the table is the numeric value of the kind: solid, transparent bitmap, opaque
// bitmap, image. Entries of one table share a type, so two in the wrong order would still compile
// and paint with the wrong kind of pattern.
constexpr GrayRectanglePainter kGrayRectangles[4] = {
    RectangleWithSolidPatternGray, RectangleWithTransparentBitmapPatternGray, RectangleWithOpaqueBitmapPatternGray,
    RectangleWithImagePatternGray};
constexpr ColourPolyPainter kColourPolys[4] = {PolyRectangleWithSolidPattern, PolyRectangleWithTransparentBitmapPattern,
                                               PolyRectangleWithOpaqueBitmapPattern, PolyRectangleWithImagePattern};
constexpr GrayPolyPainter kGrayPolys[4] = {PolyRectangleWithSolidPatternGray,
                                           PolyRectangleWithTransparentBitmapPatternGray,
                                           PolyRectangleWithOpaqueBitmapPatternGray, PolyRectangleWithImagePatternGray};

}  // namespace

// Also the plain path of imRectangleSpread_A, which hands r over unchecked, so the tests in
// spreadRectangle are needed for that caller as well.
int32_t imRectangleSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCRectangle* r)
{
    return spreadRectangle(context, band, env, r, true, kColourRectangles);
}

// The flag false makes bandView and the pattern check work for gray, and it has to go with the
// gray table. imRectangleSpreadGray_A ends here when no alpha is involved.
int32_t imRectangleSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env, IMCRectangle* r)
{
    return spreadRectangle(context, band, env, r, false, kGrayRectangles);
}

// Takes the rectangles as one list under a single check; unlike the single rectangle, its painters
// run without the whiteness shortcut.
int32_t imPolyRectangleSpread(const PainterContext& context, CGBand* band, CRGBXEnvironment* env, IMCPolyRectangle* p)
{
    return spreadPolyRectangle(context, band, env, p, true, kColourPolys);
}

int32_t imPolyRectangleSpreadGray(const PainterContext& context, CGBand* band, CGrayEnvironment* env,
                                  IMCPolyRectangle* p)
{
    return spreadPolyRectangle(context, band, env, p, false, kGrayPolys);
}

}  // namespace render::painters

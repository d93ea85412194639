// The mono page device under the host geometry engine: thin steps over the
// shared templates, with the engine's own rules.

#include "render/tessapc2m/page_geometry.h"

#include "render/core/memory.h"
#include "render/geometry/convex_paint.h"
#include "render/geometry/edges.h"
#include "render/geometry/fill_outline.h"
#include "render/geometry/parallelogram_paint.h"
#include "render/geometry/preclip.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region_clip.h"
#include "render/geometry/region_sweep.h"
#include "render/geometry/storage_chains.h"
#include "render/mono/emitters.h"
#include "render/tessapc2m/job.h"

namespace render::mono {

namespace {

using raster::clampSpan;
using raster::SideStep;

// Feeds outlines into the device's edge and crossing lists and turns the trapezoids the shared
// engine finds there into spans for the device's emitters. Segments come in through the append and
// pre-clip steps, the paint calls sweep the lists, and the output steps cut rows to the page and
// choose a fill. All of this work hangs on the device, so an outline's lists must be reset before
// the next one starts. For a clip fill, trapezoids are stored in the device's region list instead
// of painted.
constexpr int32_t kLow12 = ~0xFFF;
// Rows beyond this many take the CMPL-set fill (Raster emitter of line sets).
constexpr int64_t kCMPLsetMinRows = 128;

using Outline = outline::FillOutline<outline::EngineProfile<device, tessapc2m::gstate>>;
using Preclip = preclip::Engine<preclip::Sixteenths<device>>;

// With no step and no remainder the column is the same on every row, so callers read dlColumn once
// instead of walking the side.
bool vertical(const edge* e)
{
    return e->dlStep == 0 && e->dlRemainder == 0;
}

// Box, chain and end vertex of an appended edge (x in 16.16, y in 1/16 dot).
Result finishAppend(edge* e, int64_t x1, int32_t y1, device* dev)
{
    SetBBox(e->xTop, e->yTop, e->xBottom, e->yBottom, &dev->edges);
    if (LinkEdge(e, &dev->edges) != kOK) {
        return kMemFull;
    }
    // Only the end becomes a vertex, with no leaving edge named yet; for a sub-path's last vertex
    // GDCloseEdge supplies it.
    return engine::appendCross(x1, y1, e, nullptr, DCrossVertex, dev);
}

void resetLists(device* dev)
{
    // The links are released through the list heads, so this must come before the heads are
    // overwritten. The fresh lists also lose their registType, which is why each outline sets it
    // again.
    DiseposeYLinkEdge(&dev->edges);
    dev->edges = DEdgeList{};
    chains::keepNewest(&dev->crossStorage);
    DiseposeYLinkCross(&dev->crosses);
    dev->crosses = DCrossList{};
}

// The first failure is kept: a later success must not hide it.
void keep(Result& result, Result call)
{
    if (result == kOK) {
        result = call;
    }
}

// Rows first..last, each span from the left and right column sources,
// held to the page and sent through the Raster emitter.
template <class Left, class Right>
Result fillRows(int32_t first, int32_t last, Left left, Right right, device* dev)
{
    Result result = kOK;
    // The 64-bit counter lets the loop end even if last is the largest 32-bit value.
    for (int64_t y = first; y <= last; ++y) {
        int32_t a = 0;
        int32_t b = 0;
        // The right column is exclusive: columns 10 and 15 paint dots 10 to 14. Both sources are
        // called on every row, even one with nothing on the page, so that walked sides stay in
        // step with y.
        if (clampSpan(left(), right() - 1, dev->pageWidth, &a, &b)) {
            // A failed row does not stop the loop; later rows are still sent and the first failure
            // is returned.
            keep(result, dev->rasterEmitter(a, b, static_cast<int32_t>(y), dev));
        }
    }
    return result;
}

auto walk(SideStep& side)
{
    // Gives the column of the current row, then steps to the next. The side is held by reference
    // and must outlive the fill.
    return [&side]() {
        const int64_t x = side.x();
        side.next();
        return x;
    };
}

auto fixedColumn(int64_t x)
{
    return [x]() { return x; };
}

Result outputRows(trapezoid* t, int32_t first, int32_t last, int32_t fill, device* dev)
{
    // A stored trapezoid keeps its full height; the page cut below applies only to painting.
    if (fill == GDFillClip) {
        return dAppendTrapezList(t, &dev->regionList);
    }
    if (fill > GDFillClip) {
        return kOK;
    }
    // Taken before the page cut, so rows -3 to 0 still go through GDIFill although only row 0
    // remains. The one-row rule is for trapezoids that cover a single row by themselves.
    const bool several = first < last;
    first = std::max(first, 0);
    last = std::min(last, dev->pageHeight - 1);
    if (first > last) {
        return kOK;
    }
    if (several) {
        return GDIFill(t, first, last, dev);
    }
    int32_t x0 = 0;
    int32_t x1 = 0;
    return dOneRowSpan(t, first, dev->gdiRule, dev->pageWidth, &x0, &x1) ? dev->rasterEmitter(x0, x1, first, dev) : kOK;
}

}  // namespace

Result GDAppendEdge(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev)
{
    // The segment serves as its own digital line, so the joiner form skips its second step.
    return GDAppendJoinerEdge(x0, y0, x1, y1, x0, y0, x1, y1, dev);
}

Result GDAppendJoinerEdge(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                          int32_t y1, device* dev)
{
    // Clearing 12 fraction bits leaves multiples of 1/16 dot, rounded down also for negative
    // values: 0x18FFF becomes 0x18000, which is 1.5 dots. Equal end points stay equal, so
    // neighbouring edges still meet.
    x0 &= kLow12;
    y0 &= kLow12;
    x1 &= kLow12;
    y1 &= kLow12;
    if (x0 == x1 && y0 == y1) {
        return kOK;  // shorter than 1/16 dot in both axes
    }
    edge* e = GDAllocEdge(&dev->edgeStorage);
    if (e == nullptr) {
        return kMemFull;
    }
    lx0 &= kLow12;
    ly0 &= kLow12;
    lx1 &= kLow12;
    ly1 &= kLow12;
    // The slope comes from the whole line and the second call then narrows the edge to its part.
    // Taking the slope from the cut part could round to other dots than the piece's side.
    render::dSetEdgeMember(lx0, ly0, lx1, ly1, e, dev->gdiRule);
    if (lx0 != x0 || ly0 != y0 || lx1 != x1 || ly1 != y1) {
        render::dSetConcreteEdgeMember(x0, y0, x1, y1, e);
    }
    // x stays in 16.16 while y goes to 1/16 dot: 0x18000 becomes 24.
    return finishAppend(e, x1, y1 >> 12, dev);
}

Result GDAppendJoinerEdge4(int32_t lx0, int32_t ly0, int32_t lx1, int32_t ly1, int32_t x0, int32_t y0, int32_t x1,
                           int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(&dev->edgeStorage);
    if (e == nullptr) {
        return kMemFull;
    }
    render::dSetEdgeMember4(lx0, ly0, lx1, ly1, e, dev->gdiRule);
    render::dSetConcreteEdgeMember4(x0, y0, x1, y1, e);
    // Brings x from 1/16 dot to 16.16, 24 becoming 98304; the product is 64-bit because a large x
    // would overflow 32 bits.
    return finishAppend(e, int64_t{x1} * 4096, y1, dev);
}

Result GDAppendOutline(const OutlineSide* sides, int32_t count, device* dev)
{
    return convex::appendOutline(sides, count, dev);
}

bool GDPaintConvex(const OutlineSide* sides, int32_t count, const GClip* clip, device* dev, Result* result)
{
    return convex::paint(sides, count, clip, dev, result);
}

Result GDAppendEdge4(int32_t x0, int32_t y0, int32_t x1, int32_t y1, device* dev)
{
    edge* e = GDAllocEdge(&dev->edgeStorage);
    if (e == nullptr) {
        return kMemFull;
    }
    render::dSetEdgeMember4(x0, y0, x1, y1, e, dev->gdiRule);
    return finishAppend(e, int64_t{x1} * 4096, y1, dev);
}

void GDCloseEdge(device* dev)
{
    engine::closeEdge(dev);
}

Result gPreClip(DRPoint a, DRPoint b, device* dev)
{
    return Preclip::segment(a, b, dev);
}

Result gPreClipForJoin(DRPoint p1, DRPoint p2, DRPoint p3, DRPoint p4, device* dev)
{
    return Preclip::join(p1, p2, p3, p4, dev);
}

Result dFindCross4(edge** horizontals, device* dev)
{
    return engine::findCross4(horizontals, dev);
}

void GDDisposeEdge(device* dev)
{
    chains::keepOldest(&dev->edgeStorage);
    resetLists(dev);
}

void GDStoreClipEdge(device* dev)
{
    resetLists(dev);
}

void disposeGeometry(device* dev)
{
    // The lists go first, while the blocks they point into still exist. The region list and
    // strokeEdges are emptied after release so that the device keeps no stale pointers.
    resetLists(dev);
    chains::freeAll(&dev->edgeStorage);
    chains::freeAll(&dev->crossStorage);
    dUnlinkTrapezList(dev->regionList.first);
    dev->regionList = DTrapezList{};
    gRoundClear(&dev->roundShapes);
    VORAMem_Free(dev->strokeEdges);
    dev->strokeEdges = nullptr;
}

Result GDLineSpan(int32_t x0, int32_t x1, int32_t row, device* dev)
{
    return dev->rasterEmitter(x0, x1, row, dev);
}

Result GDRectSpan(int32_t x0, int32_t x1, int32_t y0, int32_t y1, device* dev)
{
    return dev->blockEmitter(x0, x1, y0, y1, dev);
}

Result GDPaintParallelogram(const GDPoint* corners, GClip* clip, int32_t fill, device* dev)
{
    return pgram::common(corners, clip, fill, dev, 0);
}

Result GDPaintParallelogramInside(const GDPoint* corners, GClip* clip, device* dev)
{
    return pgram::inside(corners, clip, dev);
}

Result gMakeFillOutline(const GBox& visible, const tessapc2m::gstate* state, device* dev)
{
    // Both lists take the path pool's type, and it must be set before the first edge is appended.
    dev->edges.registType = PathRegistType(state->path.pool);
    dev->crosses.registType = dev->edges.registType;
    return Outline::gMakeFillOutline(visible, &state->path, state, dev);
}

Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev)
{
    return regions::paint(rule, clip, fill, dev);
}

edge* dFindHorizEdge(device* dev)
{
    return engine::takeHorizontals(&dev->edges.first);
}

Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev)
{
    return regions::paintSimple(clip, fill, dev);
}

Result dOutputTrapezoid(trapezoid* t, int32_t fill, device* dev)
{
    return outputRows(t, raster::firstRowOf(t->yTop, dev->gdiRule), raster::lastRowOf(t->yBottom, dev->gdiRule), fill,
                      dev);
}

Result dOutputTrapezoid64(const DLTrapez* l, int32_t fill, device* dev)
{
    trapezoid t = dTrapezOf(l);
    if (fill == GDFillClip) {
        return dAppendTrapezList(&t, &dev->regionList);
    }
    if (fill > GDFillClip) {
        return kOK;
    }
    // Rows are computed and held to the page in 64 bits, so the narrowing below cannot lose
    // anything.
    const int64_t first = std::max<int64_t>(raster::firstRowOf64(l->yTop, dev->gdiRule), 0);
    const int64_t last = std::min<int64_t>(raster::lastRowOf64(l->yBottom, dev->gdiRule), dev->pageHeight - 1);
    if (first > last || t.left == nullptr || t.right == nullptr) {
        return kOK;
    }
    return GDIFill(&t, static_cast<int32_t>(first), static_cast<int32_t>(last), dev);
}

Result dOutputTrapezoid2(trapezoid* t, int32_t y0, int32_t y1, int32_t fill, device* dev)
{
    return outputRows(t, raster::firstRowOf(y0, dev->gdiRule), raster::lastRowOf(y1, dev->gdiRule), fill, dev);
}

Result dClipTrapezoid(trapezoid* t, GClip* clip, int32_t fill, device* dev)
{
    return regionclip::clipTrapezoid(t, clip, fill, dev);
}

// Chooses the fill by which sides are vertical. Columns are held to the page here but rows are
// not, so the caller must cut first and last to the page height.
Result GDIFill(trapezoid* t, int32_t first, int32_t last, device* dev)
{
    if (t->left == nullptr || t->right == nullptr) {
        return kOK;
    }
    const bool left = vertical(t->left);
    const bool right = vertical(t->right);
    if (left && right) {
        int32_t a = 0;
        int32_t b = 0;
        if (!clampSpan(t->left->dlColumn, int64_t{t->right->dlColumn} - 1, dev->pageWidth, &a, &b)) {
            return kOK;
        }
        return first == last ? dev->rasterEmitter(a, b, first, dev) : dev->blockEmitter(a, b, first, last, dev);
    }
    if (left) {
        // The walk starts at the cut first row, not at the trapezoid's top, so rows above the page
        // are not stepped through here.
        SideStep r{t->right, first, dev->gdiRule};
        return fillRows(first, last, fixedColumn(t->left->dlColumn), walk(r), dev);
    }
    if (right) {
        SideStep l{t->left, first, dev->gdiRule};
        return fillRows(first, last, walk(l), fixedColumn(t->right->dlColumn), dev);
    }
    // The emitter in use tells whether the paint draws with line sets; only then does the CMPL-set
    // fill apply.
    const bool sets = dev->rasterEmitter == &SetPCodeLset || dev->rasterEmitter == &SetPCodeRectset;
    // The difference is one less than the row count: rows 0 to 127 are still walked, rows 0 to 128
    // take the CMPL-set fill.
    if (sets && int64_t{last} - first >= kCMPLsetMinRows) {
        return GDITrapezoidFillforCMPLset(t, first, last, dev);
    }
    SideStep l{t->left, first, dev->gdiRule};
    SideStep r{t->right, first, dev->gdiRule};
    return fillRows(first, last, walk(l), walk(r), dev);
}

}  // namespace render::mono

// Region making: the sweep over the event rows (edge ends and crossings)
// that closes every open span into a trapezoid at each event row.

#include <algorithm>
#include <vector>

#include "render/core/memory.h"
#include "render/geometry/edges.h"
#include "render/geometry/raster_rules.h"
#include "render/geometry/region.h"
#include "render/geometry/region_order.h"
#include "render/geometry/region_sweep.h"
#include "render/geometry/trapezoid_clip.h"

namespace render {

namespace {

// The winding rules, a quick test for two-edge paths and a default clip trapezoid live here, while
// the sweep and the painting are passed on to the regions functions. The two rules share one
// signature, so either can serve as the winding rule of a sweep. The walk limit bounds the cost of
// isSimplePath on long edge lists.
constexpr int kSimpleWalkLimit = 5;

}  // namespace

// Toggles between 0 and 1 at each edge, whatever its direction.
int CalcEORule(int winding, int)
{
    return winding == 0 ? 1 : 0;
}

int CalcNZRule(int winding, int direction)
{
    return winding + direction;
}

// Accepts a list with no usable edge, or with exactly two that do not cross. Both outputs are
// written even when the answer is no, and either may be null.
bool isSimplePath(edge* first, edge** left, edge** right)
{
    edge* l = nullptr;
    edge* r = nullptr;
    int counted = 0;
    edge* e = first;
    for (; e != nullptr; e = e->next) {
        // Edges without height or with an empty row range do not count.
        if (e->yTop != e->yBottom && e->dlLastRow >= e->dlFirstRow) {
            ++counted;
            if (counted == 1) {
                l = e;
            } else {
                r = e;
            }
            // Five usable edges already rule out a simple path, so the rest of the list need not
            // be walked.
            if (counted == kSimpleWalkLimit) {
                e = e->next;
                break;
            }
        }
    }
    const bool whole = e == nullptr;
    bool simple = false;
    if (whole && counted == 2) {
        // Edges that share their top cannot cross below it, so the bottom alone decides which is
        // left.
        if (l->xTop == r->xTop) {
            if (r->xBottom < l->xBottom) {
                std::swap(l, r);
            }
            simple = true;
        } else {
            if (r->xTop < l->xTop) {
                std::swap(l, r);
            }
            // The edges cross when their order at the bottom is reversed: tops 0 and 100 with
            // bottoms 50 and 40 are not simple.
            simple = r->xBottom >= l->xBottom;
        }
    } else {
        simple = whole && counted == 0;
    }
    *left = l;
    *right = r;
    return simple;
}

Result MakeTrapezoid(trapezoid* t, int32_t visibility, GClip* clip, int32_t fill, device* dev)
{
    return regions::makeTrapezoid(t, visibility, clip, fill, dev);
}

Result dMakeRegion(int32_t visibility, GClip* clip, int32_t fill, device* dev, WindingRule ruleFn)
{
    return regions::makeRegion(visibility, clip, fill, dev, ruleFn);
}

Result GDPaint(int32_t rule, const GClip* clip, int32_t fill, device* dev)
{
    return regions::paint(rule, clip, fill, dev);
}

Result GDPaintSimple(const GClip* clip, int32_t fill, device* dev)
{
    return regions::paintSimple(clip, fill, dev);
}

trapezoid* GDSetDefaultClipTrapez(int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t rule)
{
    // One allocation holds the trapezoid and both of its edges, so they live and end together. The
    // caller gets the address of the first member.
    struct Block {
        trapezoid t;
        edge left;
        edge right;
    };
    auto* b = static_cast<Block*>(VORAMem_Alloc(sizeof(Block), 1));
    if (b == nullptr) {
        return nullptr;
    }
    const int32_t X0 = x0 * 16;
    const int32_t X1 = x1 * 16;
    const int32_t Y0 = y0 * 16;
    const int32_t Y1 = y1 * 16;
    // The sides are given in opposite directions, the left from Y0 to Y1 and the right back, as in
    // a closed outline.
    dSetEdgeMember4(X0, Y0, X0, Y1, &b->left, rule);
    dSetEdgeMember4(X1, Y1, X1, Y0, &b->right, rule);
    b->t = trapezoid{nullptr, Y0, Y1, X0, X0, X1, X1, &b->left, &b->right};
    return &b->t;
}

}  // namespace render

// DeviceGState: clip paths into polygons, the clip commands and the state
// sent before each drawing.
#include <algorithm>
#include <cstring>

#include "filter/clip/device_gstate.h"
#include "filter/core/gmem.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagelang/klxpage_command.h"

namespace filter::clip {

namespace {

// Turns clip paths into printer commands by one of two routes, chosen by printerIntersect. When it
// is set, a clip path is streamed straight to the printer and no polygon is stored here. Otherwise
// the path is flattened to polygons and intersected with clipPolygons in memory, and
// sendCurrentGState writes the result only when it differs from the copy last sent. startPage
// resets the clip, the fill rule and the failure flag that later calls build on, so it has to come
// before a page's clips.
constexpr int32_t kNodePoints = 1024;
// Success code of makePathFromPolygon in mode 0, and the one doPathClip tests for; mode 1 reports
// success as kClipDone instead.
constexpr int32_t kHostClipDone = 3;

// Appends p unless the node already ends with it; grows by 1024 points.
bool appendPoint(Clip& clip, _PolyStorage* node, const _CoordinatePoint& p, bool skipRepeat)
{
    if (skipRepeat && node->count > 0 && node->points[node->count - 1].x == p.x &&
        node->points[node->count - 1].y == p.y)
        return true;
    if (node->count >= node->capacity) {
        // Keeps the grown size in bytes within INT32_MAX, so the product below also fits where
        // long has 32 bits.
        if (node->capacity > INT32_MAX / static_cast<int32_t>(sizeof(_CoordinatePoint)) - kNodePoints)
            return false;
        int32_t grown = node->capacity + kNodePoints;
        auto* pts = static_cast<_CoordinatePoint*>(
            clip.reallocate(node->points, static_cast<long>(grown) * static_cast<long>(sizeof(_CoordinatePoint))));
        if (!pts)
            return false;
        // Stored only after the null test, so a failed growth leaves the node's pointer and
        // capacity as they were.
        node->points = pts;
        node->capacity = grown;
    }
    node->points[node->count++] = p;
    return true;
}

}  // namespace

// Flips the y axis: with pageHeight 792 and a converted y of 100, the result is 692. The return
// value is true on every path, so callers ignore it.
bool DeviceGState::point(GfxState* state, double x, double y, int32_t* px, int32_t* py)
{
    int dx = 0;
    int dy = 0;
    command_->cvtUserToKLXPageForClip(state, x, y, &dx, &dy);
    *px = dx;
    *py = saturateToInt(pageHeight - static_cast<double>(dy));
    return true;
}

void DeviceGState::clip(GfxState* state)
{
    if (printerIntersect)
        doPathInterSectClip(state, state->getPath(), 1, 1);
    else
        doPathClip(state, state->getPath());
    // Even-odd is sticky: after an eoClip, a later clip leaves the rule at 2 until startPage
    // resets it. The sequence clip, eoClip, clip gives 1, 2, 2.
    if (clipRule != 2 && eoClipUsed != 1)
        clipRule = 1;
}

void DeviceGState::eoClip(GfxState* state)
{
    if (printerIntersect)
        doPathInterSectClip(state, state->getPath(), 1, 2);
    else
        doPathClip(state, state->getPath());
    clipRule = 2;
    eoClipUsed = 1;
}

// Builds one polygon node per subpath, then has makePathFromPolygon intersect the list with the
// current clip. The two unnamed parameters are ignored. A path without subpaths changes nothing
// and counts as success.
bool DeviceGState::doPathClip(GfxState* state, GfxPath* path, int32_t, int16_t)
{
    int32_t subpaths = path ? path->getNumSubpaths() : 0;
    if (subpaths == 0)
        return true;
    _PolyStorage* list = nullptr;
    _PolyStorage** link = &list;
    bool ok = true;
    for (int32_t i = 0; i < subpaths && ok; ++i) {
        GfxSubpath* sub = path->getSubpath(i);
        _PolyStorage* node = newPolyNode(kNodePoints);
        if (!node) {
            ok = false;
            break;
        }
        *link = node;
        // The node is linked before it is filled, so freeing the list at the end also releases a
        // half-built node. The tail pointer keeps the subpaths in path order.
        link = &node->next;
        int32_t n = sub->getNumPoints();
        int32_t x = 0;
        int32_t y = 0;
        point(state, sub->getX(0), sub->getY(0), &x, &y);
        _CoordinatePoint first{static_cast<double>(x), static_cast<double>(y)};
        ok = appendPoint(*clip_, node, first, false);
        for (int32_t j = 1; j < n && ok;) {
            // A curve takes points j to j + 2, with point j - 1 as its start. With n = 4 and j = 1
            // it reads points 0 to 3 and the loop ends at j = 4.
            if (sub->getCurve(j) && j + 2 < n) {
                double cx[4];
                double cy[4];
                for (int32_t k = 0; k < 4; ++k) {
                    double dx = 0;
                    double dy = 0;
                    command_->cvtUserToKLXPageDouble(state, sub->getX(j - 1 + k), sub->getY(j - 1 + k), &dx, &dy);
                    cx[k] = dx;
                    cy[k] = pageHeight - dy;
                }
                // Flattening starts in the shared inline buffer. doCurve may point pts at a larger
                // heap block, which is why the pointer is compared afterwards and freed only when
                // it changed, even if the curve failed.
                _CoordinatePoint* pts = clip_->inlinePoints();
                int32_t capacity = Clip::kInlinePoints;
                int32_t count = 0;
                int32_t r =
                    clip_->doCurve(&pts, &capacity, &count, cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3]);
                ok = r == kClipDone;
                for (int32_t k = 0; k < count && ok; ++k)
                    ok = appendPoint(*clip_, node, pts[k], false);
                if (pts != clip_->inlinePoints())
                    gfree(pts);
                j += 3;
            } else {
                point(state, sub->getX(j), sub->getY(j), &x, &y);
                ok = appendPoint(*clip_, node, {static_cast<double>(x), static_cast<double>(y)}, true);
                ++j;
            }
        }
        // Open subpaths are closed back to their first point; the repeat test avoids a double
        // point when the path already ended there.
        if (ok && !sub->isClosed())
            ok = appendPoint(*clip_, node, first, true);
        // Gives back the unused tail of the 1024-point steps. A failed shrink is not an error: the
        // node just keeps its larger capacity.
        if (ok && node->count < node->capacity) {
            auto* fitted = static_cast<_CoordinatePoint*>(clip_->reallocate(
                node->points, static_cast<long>(node->count) * static_cast<long>(sizeof(_CoordinatePoint))));
            if (fitted) {
                node->points = fitted;
                node->capacity = node->count;
            }
        }
    }
    int32_t r = ok ? makePathFromPolygon(0, subpaths, list) : kClipMemoryFull;
    Clip::freePolyStorage(list);
    // A path that could not be built leaves the clip as it was; the device
    // skips the drawing it governs.
    if (r != kHostClipDone) {
        markClipFailed();
        return false;
    }
    return true;
}

void DeviceGState::markClipFailed()
{
    // Only the first failure records its level. If clips fail at level 2 and then at level 3,
    // clipFailedLevel stays 2.
    if (clipFailed)
        return;
    clipFailed = true;
    clipFailedLevel = saveLevel();
}

// Mode 0 intersects the list with the stored clip and writes nothing; mode 1 writes the list to
// the printer and remembers it as sent. The list stays the caller's in both modes.
int32_t DeviceGState::makePathFromPolygon(int32_t mode, int32_t count, _PolyStorage* list)
{
    if (mode == 0) {
        if (clip_->TrimPolygon(count, list) != kClipDone)
            return kClipMemoryFull;
        if (Clip::checkSimilarityPath(clipCount, clipPolygons, count, list) == 1)
            return kHostClipDone;
        int32_t r = 0;
        _PolyStorage* result = nullptr;
        int32_t status = clip_->GetClipRegion(count, list, clipCount, clipPolygons, &r, &result);
        // kClipNoArea is a valid outcome, not an error: the region returned with it is stored like
        // any other.
        if (status != kClipDone && status != kClipNoArea)
            return status;
        if (r == clipCount && Clip::checkPolyPath(clipCount, result, clipPolygons) == 1) {
            Clip::freePolyStorage(result);
            return kHostClipDone;
        }
        // The new list is fresh and ours: it becomes the clip as it is,
        // so this step cannot fail half-way.
        Clip::freePolyStorage(clipPolygons);
        clipPolygons = result;
        clipCount = r;
        return kHostClipDone;
    }
    if (lastClipMode != 2) {
        write("cmE", {2});
        lastClipMode = 2;
    }
    write("bgpG", {0});
    const _PolyStorage* p = list;
    for (int32_t i = 0; i < count && p; ++i, p = p->next) {
        int64_t c = p->count;
        // Two leading values plus an x and y per point: 5 points need 12 entries, the last pair in
        // slots 10 and 11.
        int64_t values = 2 + 2 * c;
        auto* params = static_cast<_KLXPAGEParams*>(
            clip_->allocate(static_cast<long>(values * static_cast<int64_t>(sizeof(_KLXPAGEParams)))));
        if (!params)
            return kGStateMemoryFull;
        // A polygon that shrinks to a single integer position is replaced by a unit square at the
        // origin.
        if (zeroClipCheck(p->points, p->count)) {
            write("mvpG", {0, 0, 0});
            write("lnpG", {0, 4, 1, 0, 1, 1, 0, 1, 0, 0});
        } else {
            write("mvpG", {0, saturateToInt(p->points[0].x), saturateToInt(p->points[0].y)});
            params[0].kind = 0;
            params[0].value.i = 0;
            params[1].kind = 0;
            params[1].value.i = static_cast<int32_t>(c);
            for (int64_t k = 0; k < c; ++k) {
                params[2 + 2 * k].kind = 0;
                params[2 + 2 * k].value.i = saturateToInt(p->points[k].x);
                params[3 + 2 * k].kind = 0;
                params[3 + 2 * k].value.i = saturateToInt(p->points[k].y);
            }
            command_->writeKLXPAGE("lnpG", params, static_cast<int>(values));
        }
        gfree(params);
        write("clpG", {});
    }
    write("enpG", {});
    // Any rule but 1 is sent as 2, including the 3 set by startPage.
    int32_t rule = clipRule == 1 ? 1 : 2;
    if (printerIntersect)
        write("capG", {0, rule, 0});
    else
        write("capG", {0, rule});
    if (clip_->copyCurrentClipPath(clipCount, clipPolygons, sentClipCount, sentClipPolygons) != kClipDone) {
        // The sent copy is unknown: make it differ so that the next drawing
        // sends the clip again.
        sentClipCount = -1;
        return kGStateMemoryFull;
    }
    sentClipCount = clipCount;
    return kClipDone;
}

bool DeviceGState::zeroClipCheck(const _CoordinatePoint* points, int32_t count)
{
    // Also protects the read of points[0] when the polygon is empty.
    if (count < 2)
        return true;
    // Compares converted values because those are what gets sent: (10.2, 5.1) and (10.4, 5.3)
    // count as one position.
    int32_t x0 = saturateToInt(points[0].x);
    int32_t y0 = saturateToInt(points[0].y);
    for (int32_t i = 1; i < count; ++i)
        if (saturateToInt(points[i].x) != x0 || saturateToInt(points[i].y) != y0)
            return false;
    return true;
}

// Streams the path as it is walked, keeping curves as curves, and touches neither clipPolygons nor
// clipRule. The rule therefore comes from the caller: 1 from clip, 2 from eoClip.
int32_t DeviceGState::doPathInterSectClip(GfxState* state, GfxPath* path, int32_t, int16_t rule)
{
    write("bgpG", {0});
    int32_t subpaths = path ? path->getNumSubpaths() : 0;
    for (int32_t i = 0; i < subpaths; ++i) {
        GfxSubpath* sub = path->getSubpath(i);
        int32_t n = sub->getNumPoints();
        int32_t x = 0;
        int32_t y = 0;
        point(state, sub->getX(0), sub->getY(0), &x, &y);
        write("mvpG", {0, x, y});
        for (int32_t j = 1; j < n;) {
            if (sub->getCurve(j) && j + 2 < n) {
                int32_t px[3];
                int32_t py[3];
                for (int32_t k = 0; k < 3; ++k)
                    point(state, sub->getX(j + k), sub->getY(j + k), &px[k], &py[k]);
                bool collapsed = px[0] == px[1] && px[1] == px[2] && py[0] == py[1] && py[1] == py[2];
                if (!collapsed)
                    write("bzpG", {0, 3, px[0], py[0], px[1], py[1], px[2], py[2]});
                j += 3;
            } else {
                point(state, sub->getX(j), sub->getY(j), &x, &y);
                write("lnpG", {0, 1, x, y});
                ++j;
            }
        }
        write("clpG", {});
    }
    write("enpG", {});
    write("capG", {0, rule == 1 ? 1 : 2, 1});
    return kClipDone;
}

void DeviceGState::setPageClip(float x, float y, float width, float height)
{
    // The far edges are summed before conversion, so the fractions of position and size are not
    // lost separately.
    float xw = x + width;
    float yh = y + height;
    int32_t x0 = saturateToInt(x);
    int32_t y0 = saturateToInt(y);
    int32_t x1 = saturateToInt(xw);
    int32_t y1 = saturateToInt(yh);
    write("bgpG", {0});
    write("mvpG", {0, x0, y0});
    write("lnpG", {0, 4, x1, y0, x1, y1, x0, y1, x0, y0});
    write("clpG", {});
    write("enpG", {});
    write("capG", {0, 1, 0});
}

void DeviceGState::pushPopMode(int32_t mode)
{
    // Any mode other than 1 is sent as 2.
    write("cppE", {mode == 1 ? 1 : 2});
}

int32_t DeviceGState::sendCurrentGState(GfxState* state)
{
    int32_t result = kClipDone;
    // The counts must be compared first, because checkPolyPath takes a single count for both
    // lists.
    if (!printerIntersect &&
        !(clipCount == sentClipCount && Clip::checkPolyPath(clipCount, clipPolygons, sentClipPolygons) == 1))
        result = makePathFromPolygon(1, clipCount, clipPolygons);
    // Flatness is brought up to date even when sending the clip failed; the result reports the
    // clip only.
    if (static_cast<double>(sentFlatness) != flatness)
        updateFlatness(state);
    return result;
}

// Returns 1 when the clip is left alone, 0 when it was replaced by a unit square, or
// kClipMemoryFull. Only the first polygon of each list is measured, and by its bounding box, so 1
// does not prove that the shapes themselves overlap.
int32_t DeviceGState::checkIntersectionRect(int32_t count, _PolyStorage* list)
{
    if (count != 1 && clipCount != 1)
        return 1;
    // Without polygons on either side (the printer keeps the clip, or no
    // list came) there is nothing to narrow.
    if (!list || !clipPolygons || list->count < 1 || clipPolygons->count < 1)
        return 1;
    double ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    Clip::CheckMinMaxRect(list->count, list->points, &ax0, &ay0, &ax1, &ay1);
    Clip::CheckMinMaxRect(clipPolygons->count, clipPolygons->points, &bx0, &by0, &bx1, &by1);
    // Boxes that only touch share no area.
    if (std::max(ax0, bx0) < std::min(ax1, bx1) && std::max(ay0, by0) < std::min(ay1, by1))
        return 1;
    // Both blocks are allocated before the old clip is released, so running out of memory leaves
    // the clip intact. Boxes spanning x from 0 to 10 and 10 to 20 get here, since 10 < 10 is
    // false.
    auto* square = static_cast<_PolyStorage*>(clip_->allocate(sizeof(_PolyStorage)));
    auto* points = square ? static_cast<_CoordinatePoint*>(clip_->allocate(4 * sizeof(_CoordinatePoint))) : nullptr;
    if (!points) {
        gfree(square);
        return kClipMemoryFull;
    }
    *square = {nullptr, 4, 4, points};
    Clip::setRectToPoly(points, 0, 0, 1, 1);
    _PolyStorage* old = clipPolygons;
    clipPolygons = square;
    clipCount = 1;
    Clip::freePolyStorage(old);
    return 0;
}

void DeviceGState::startPage(float width, float height)
{
    if (printerIntersect)
        setPageClip(0, 0, width, height);
    else
        clip_->initGClipPath(&clipCount, clipPolygons, 0, 0, width, height);
    // 3 means neither clip nor eoClip has run on this page; clearing eoClipUsed lets the next clip
    // set rule 1 again.
    clipRule = 3;
    eoClipUsed = 0;
    clipFailed = false;
    savedClipRefused_ = false;
}

}  // namespace filter::clip

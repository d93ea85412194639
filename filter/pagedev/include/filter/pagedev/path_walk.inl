// The general path walk of path_convert.h, a template over the command sink.
#pragma once

#include "filter/interp/gfx_path.h"

namespace filter::pagedev {

namespace detail {

struct DevicePoint {
    int x;
    int y;
};

inline DevicePoint toPage(GfxState* state, double x, double y, double pageHeight, const PointHook& hook)
{
    int dx = 0;
    int dy = 0;
    hook.toDevice(hook.context, state, x, y, &dx, &dy);
    return {dx, filter::clip::saturateToInt(pageHeight - dy)};
}

}  // namespace detail

template <typename Sink>
void walkPath(GfxState* state, const GfxPath* path, int mode, double pageHeight, const PointHook& hook, Sink& sink)
{
    sink.begin();
    // Both flags live for the whole path, not per sub-path.
    bool curveAtStart = false;
    bool lastWasLine = false;
    const int subpaths = path->getNumSubpaths();
    for (int s = 0; s < subpaths; ++s) {
        const GfxSubpath* sub = path->getSubpath(s);
        const int k = sub->getNumPoints();
        const detail::DevicePoint first = detail::toPage(state, sub->getX(0), sub->getY(0), pageHeight, hook);
        sink.moveTo(first.x, first.y);
        int i = 1;
        while (i < k) {
            if (sub->getCurve(i) && i + 2 < k) {
                if (i == 1) {
                    curveAtStart = true;
                }
                const detail::DevicePoint p1 = detail::toPage(state, sub->getX(i), sub->getY(i), pageHeight, hook);
                const detail::DevicePoint p2 =
                    detail::toPage(state, sub->getX(i + 1), sub->getY(i + 1), pageHeight, hook);
                const detail::DevicePoint p3 =
                    detail::toPage(state, sub->getX(i + 2), sub->getY(i + 2), pageHeight, hook);
                const bool degenerate =
                    p1.x == p2.x && p2.x == p3.x && p1.y == p2.y && p2.y == p3.y && subpaths == 1;
                if (!degenerate) {
                    sink.curveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
                }
                i += 3;
                lastWasLine = false;
            } else {
                const detail::DevicePoint p = detail::toPage(state, sub->getX(i), sub->getY(i), pageHeight, hook);
                sink.lineTo(p.x, p.y);
                i += 1;
                lastWasLine = true;
            }
        }
        if (sub->isClosed()) {
            sink.close();
        } else if (mode == 0 && curveAtStart && !lastWasLine && sub->getX(0) == sub->getX(k - 1) &&
                   sub->getY(0) == sub->getY(k - 1)) {
            sink.close();
        }
    }
    sink.end();
}

}  // namespace filter::pagedev

// The sheet device's state, paths, fills, strokes and clips.

#include "filter/bitmap/sheet_output_dev.h"

#include <cmath>
#include <utility>
#include <vector>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "platform/gfx/context.h"
#include "platform/gfx/path.h"

namespace filter::bitmap {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Path;
using platform::gfx::Point;

// The subpaths with each point mapped by map.
template <typename Map>
Path buildPath(const GfxPath* path, Map map)
{
    Path out;
    if (path == nullptr) {
        return out;
    }
    for (int i = 0; i < path->getNumSubpaths(); ++i) {
        const GfxSubpath* sub = path->getSubpath(i);
        const int n = sub->getNumPoints();
        if (n == 0) {
            continue;
        }
        out.moveTo(map(sub->getX(0), sub->getY(0)));
        for (int j = 1; j < n;) {
            if (sub->getCurve(j) != 0 && j + 2 < n) {
                out.curveTo(map(sub->getX(j), sub->getY(j)), map(sub->getX(j + 1), sub->getY(j + 1)),
                            map(sub->getX(j + 2), sub->getY(j + 2)));
                j += 3;
            } else {
                out.lineTo(map(sub->getX(j), sub->getY(j)));
                ++j;
            }
        }
        if (sub->isClosed() != 0) {
            out.closeSubpath();
        }
    }
    return out;
}

platform::gfx::Color colorOf(const GfxRGB& rgb, double opacity)
{
    return {colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), opacity};
}

platform::gfx::LineCap capOf(int cap)
{
    return cap == 1   ? platform::gfx::LineCap::Round
           : cap == 2 ? platform::gfx::LineCap::Square
                      : platform::gfx::LineCap::Butt;
}

platform::gfx::LineJoin joinOf(int join)
{
    return join == 1   ? platform::gfx::LineJoin::Round
           : join == 2 ? platform::gfx::LineJoin::Bevel
                       : platform::gfx::LineJoin::Miter;
}

// The interpreter's path mapped by the state's matrix into page space.
Path devicePath(GfxState* state, const GfxPath* path)
{
    return buildPath(path, [state](double x, double y) {
        Point p;
        state->transform(x, y, &p.x, &p.y);
        return p;
    });
}

}  // namespace

SheetOutputDev::SheetOutputDev(platform::gfx::Context& ctx, std::function<bool()> shouldStop)
    : OutputDev(nullptr), ctx_(ctx), shouldStop_(std::move(shouldStop))
{}

SheetOutputDev::~SheetOutputDev()
{
    // An interpreter failure may leave the page open; the caller's state
    // comes back all the same.
    endPage(nullptr);
}

bool SheetOutputDev::mayDraw()
{
    if (!stopped_ && shouldStop_ && shouldStop_()) {
        stopped_ = true;
    }
    return !stopped_ && inPage_;
}

void SheetOutputDev::startPage(int /*pageNum*/, GfxState* /*state*/)
{
    endPage(nullptr);
    ctx_.saveGState();
    saves_ = 1;
    inPage_ = true;
    ctx_.setShouldAntialias(false);
}

void SheetOutputDev::endPage(GfxState* /*state*/)
{
    for (; saves_ > 0; --saves_) {
        ctx_.restoreGState();
    }
    inPage_ = false;
}

void SheetOutputDev::saveState(GfxState* /*state*/)
{
    if (inPage_) {
        ctx_.saveGState();
        ++saves_;
    }
}

void SheetOutputDev::restoreState(GfxState* /*state*/)
{
    // The page's own save stays until endPage.
    if (inPage_ && saves_ > 1) {
        ctx_.restoreGState();
        --saves_;
    }
}

void SheetOutputDev::fillPath(GfxState* state, bool evenOdd)
{
    if (!mayDraw()) {
        return;
    }
    GfxRGB rgb{};
    state->getFillRGB(&rgb);
    ctx_.saveGState();
    ctx_.setFillColor(colorOf(rgb, state->getFillOpacity()));
    ctx_.fillPath(devicePath(state, state->getPath()),
                  evenOdd ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
    ctx_.restoreGState();
}

void SheetOutputDev::fill(GfxState* state)
{
    fillPath(state, false);
}

void SheetOutputDev::eoFill(GfxState* state)
{
    fillPath(state, true);
}

void SheetOutputDev::stroke(GfxState* state)
{
    if (!mayDraw()) {
        return;
    }
    GfxRGB rgb{};
    state->getStrokeRGB(&rgb);
    const double* m = state->getCTM();
    ctx_.saveGState();
    ctx_.concatCTM(AffineTransform{m[0], m[1], m[2], m[3], m[4], m[5]});
    ctx_.setStrokeColor(colorOf(rgb, state->getStrokeOpacity()));
    ctx_.setLineWidth(state->getLineWidth());
    ctx_.setLineCap(capOf(state->getLineCap()));
    ctx_.setLineJoin(joinOf(state->getLineJoin()));
    ctx_.setMiterLimit(state->getMiterLimit());
    double* dash = nullptr;
    int dashLength = 0;
    double phase = 0;
    state->getLineDash(&dash, &dashLength, &phase);
    ctx_.setLineDash(dash, dash != nullptr && dashLength > 0 ? static_cast<size_t>(dashLength) : 0, phase);
    ctx_.strokePath(buildPath(state->getPath(), [](double x, double y) { return Point{x, y}; }));
    ctx_.restoreGState();
}

void SheetOutputDev::clipPath(GfxState* state, bool evenOdd)
{
    // Clips hold even after a stop, so a later restore stays balanced.
    if (!inPage_) {
        return;
    }
    ctx_.clipToPath(devicePath(state, state->getPath()),
                    evenOdd ? platform::gfx::FillRule::EvenOdd : platform::gfx::FillRule::NonZero);
}

void SheetOutputDev::clip(GfxState* state)
{
    clipPath(state, false);
}

void SheetOutputDev::eoClip(GfxState* state)
{
    clipPath(state, true);
}

}  // namespace filter::bitmap

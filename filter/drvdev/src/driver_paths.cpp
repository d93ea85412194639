// DriverGraphics: fill and stroke, built and painted in the rendering library. A filled axis-parallel rectangle goes
// as one rectangle raised to the model's minimum size, a thin fill as its outline, everything else as the general
// path; only strokes close their sub-paths.

#include "filter/drvdev/driver_graphics.h"

#include <limits>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"

namespace filter::drvdev {

namespace {

constexpr int32_t kRopCopy = 0xF0;
constexpr short kModeStroke = 0;
constexpr short kModeFill = 1;
constexpr short kModeEvenOdd = 2;
constexpr long kKindStroke = 2;
constexpr long kKindFill = 3;
// The library's rule numbers differ from the modes above: even-odd is mode 2 but rule 0, so the
// mode has to be translated before VORA_Fill.
constexpr uint16_t kFillNonZero = 1;
constexpr uint16_t kFillEvenOdd = 0;

int32_t dot(double v)
{
    return filter::clip::saturateToInt(v);
}

// The general path as library path calls; sub-paths are closed only when stroking.
class LibrarySink {
public:
    LibrarySink(filter::renderdev::VORA& renderer, uint64_t job, bool closes)
        : renderer_(renderer), job_(job), closes_(closes)
    {}
    void begin() { renderer_.VORA_NewPath(job_); }
    void moveTo(int x, int y) { renderer_.VORA_MoveTo(x, y, job_); }
    void lineTo(int x, int y)
    {
        vora::VORAPoint p{x, y};
        renderer_.VORA_LinesTo(&p, 1, job_);
    }
    void curveTo(int x1, int y1, int x2, int y2, int x3, int y3)
    {
        vora::VORAPoint p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
        renderer_.VORA_Bezier3To(p, job_);
    }
    // walkPath drives the sink in the same way for all modes; for a fill this call does nothing.
    void close()
    {
        if (closes_) {
            renderer_.VORA_ClosePath(job_);
        }
    }
    // Nothing is painted here; doPath calls paint once walkPath has returned.
    void end() {}

private:
    filter::renderdev::VORA& renderer_;
    uint64_t job_;
    bool closes_;
};

// One more dot past a zero extent (inward at the end of the coordinate range).
void widenToOneDot(int32_t* low, int32_t* high)
{
    if (*high != *low) {
        return;
    }
    // Low and high both at 50 become 50 and 51. At the largest int32_t value adding one would
    // overflow, so the low end moves down instead.
    if (*low < std::numeric_limits<int32_t>::max()) {
        *high = *low + 1;
    } else {
        *low = *high - 1;
    }
}

}  // namespace

// Strokes the current path for stroke mode, and also for a fill that checkLineFill reports as a
// line. The check is not run for strokes.
void DriverGraphics::paint(GfxState* state, short mode)
{
    if (mode == kModeStroke || checkLineFill(state) == 1) {
        renderer_.VORA_Stroke(job_);
    } else {
        renderer_.VORA_Fill(mode == kModeFill ? kFillNonZero : kFillEvenOdd, job_);
    }
}

// Returns 1 when the path went out as a single rectangle and 0 otherwise. The shortcuts are tried
// only for fills with one sub-path; if none fits, the path is walked in full.
int DriverGraphics::doPath(GfxState* state, GfxPath* path, int /*unused*/, short mode)
{
    sendCurrentGState(state);
    const filter::pagedev::PointHook hook = pointHook();
    if (path->getNumSubpaths() == 1 && mode != kModeStroke) {
        filter::pagedev::PathBuffer buffer(clipEngine_);
        if (filter::pagedev::convertPath(state, path, pageHeight, hook, buffer, true) != 0) {
            const _CoordinatePoint* p = buffer.points;
            filter::pagedev::RectCorners r{};
            // A closed rectangle has five points, the last one back at the start. Six are accepted
            // when the last two are the same. If such a path turns out not to be a rectangle, it
            // goes straight to the general path without the thin-fill test.
            if (buffer.count == 5 || (buffer.count == 6 && p[4].x == p[5].x && p[4].y == p[5].y)) {
                if (filter::pagedev::rectangleOf(p, buffer.count, &r)) {
                    // A flat rectangle would have width or height 0, so it is first given one dot,
                    // and then dotCorrectedWidth adjusts that to the model.
                    widenToOneDot(&r.minX, &r.maxX);
                    widenToOneDot(&r.minY, &r.maxY);
                    // The subtraction is done in double because the distance between two int32_t
                    // values may not fit in one: from -2000000000 to 2000000000 is 4000000000,
                    // which dot then clamps.
                    const int32_t w = filter::renderdev::dotCorrectedWidth(params_, dot(double(r.maxX) - r.minX));
                    const int32_t h = filter::renderdev::dotCorrectedWidth(params_, dot(double(r.maxY) - r.minY));
                    renderer_.VORA_NewPath(job_);
                    renderer_.VORA_MoveTo(r.minX, r.minY, job_);
                    renderer_.VORA_RectPath(r.minX, r.minY, w, h, job_);
                    renderer_.VORA_ClosePath(job_);
                    renderer_.VORA_Fill(mode == kModeFill ? kFillNonZero : kFillEvenOdd, job_);
                    return 1;
                }
            } else if (filter::pagedev::checkFillPathStroke(buffer.points, buffer.count) == 1) {
                renderer_.VORA_NewPath(job_);
                renderer_.VORA_MoveTo(dot(p[0].x), dot(p[0].y), job_);
                for (int i = 1; i < 5; ++i) {
                    vora::VORAPoint q{dot(p[i].x), dot(p[i].y)};
                    renderer_.VORA_LinesTo(&q, 1, job_);
                }
                // Only the outline has been built so far; paint runs checkLineFill itself and may
                // still fill it.
                paint(state, mode);
                return 0;
            }
        }
    }
    LibrarySink sink(renderer_, job_, mode == kModeStroke);
    filter::pagedev::walkPath(state, path, mode, pageHeight, hook, sink);
    paint(state, mode);
    return 0;
}

// Uses the same page height and point hook as doPath, so the check sees the points as they will be
// drawn.
int32_t DriverGraphics::checkLineFill(GfxState* state)
{
    return filter::pagedev::checkLineFill(state, pageHeight, pointHook(), clipEngine_);
}

void DriverGraphics::fill(GfxState* state)
{
    paintFill(state, kModeFill);
}

void DriverGraphics::eoFill(GfxState* state)
{
    paintFill(state, kModeEvenOdd);
}

// Sets write function and colour through the cache before the path is painted. Without a bound
// cache or a usable path nothing is drawn.
void DriverGraphics::paintFill(GfxState* state, short mode)
{
    if (cache_ == nullptr || state->getPath() == nullptr || !state->getPath()->isPath()) {
        return;
    }
    const double opacity = state->getFillOpacity();
    cache_->WriteFunction(state, 2, 3, kRopCopy);
    cache_->Color(state, kKindFill, 0);
    // Full opacity needs no library setting, so the opacity calls are skipped.
    if (opacity == 1.0) {
        doPath(state, state->getPath(), 0, mode);
        return;
    }
    cache_->Opacity(opacity, kKindFill);
    doPath(state, state->getPath(), 0, mode);
    // Without this reset the opacity would carry over to the next object, since opaque painting
    // does not set it.
    cache_->ResetOpacity();
}

void DriverGraphics::stroke(GfxState* state)
{
    if (cache_ == nullptr || state->getPath() == nullptr || !state->getPath()->isPath()) {
        return;
    }
    cache_->MiterLimit(state);
    cache_->LineStatus(state);
    // A result of 0 from LineDash drops the stroke before colour or opacity has been touched.
    if (cache_->LineDash(state) == 0) {
        return;
    }
    cache_->WriteFunction(state, 2, 2, kRopCopy);
    cache_->Color(state, kKindStroke, 0);
    const double opacity = state->getStrokeOpacity();
    if (opacity == 1.0) {
        doPath(state, state->getPath(), 0, kModeStroke);
        return;
    }
    cache_->Opacity(opacity, kKindStroke);
    doPath(state, state->getPath(), 0, kModeStroke);
    cache_->ResetOpacity();
}

}  // namespace filter::drvdev

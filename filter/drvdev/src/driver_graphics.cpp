// DriverGraphics: save and restore with the library's clip stack, clip paths intersected in the library, the page
// clip and the library settings of a page (matrix, printable clip, colour correction, logical function, colour
// attributes).

#include "filter/drvdev/driver_graphics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/cm_proc_table.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/immd_c_status.h"
#include "filter/renderdev/vora.h"
#include "filter/renderdev/vora_job.h"

namespace filter::drvdev {

namespace {

// These codes go straight to VORA_Clip. The rule argument of doPathInterSectClip is numbered
// differently, 1 for non-zero and 2 for even-odd, and is mapped to these just before the call.
constexpr uint16_t kRuleNonZero = 1;
constexpr uint16_t kRuleEvenOdd = 0;
// Page-wide clips replace whatever the library holds, while path clips intersect with it and so
// can only shrink the area.
constexpr uint16_t kClipReplace = 0;
constexpr uint16_t kClipIntersect = 1;

// Takes double results to the library's 32-bit coordinates. Callers that need the fraction cut off
// apply std::trunc first.
int32_t dot(double v)
{
    return filter::clip::saturateToInt(v);
}

}  // namespace

DriverGraphics::DriverGraphics(filter::renderdev::VORA& renderer, PageCommand& writer,
                               filter::job::GlobalVPParams& params)
    : renderer_(renderer), writer_(writer), params_(params)
{
    // The library intersects and stacks the clip: the host keeps no polygons.
    gstate_ = std::make_unique<filter::clip::DeviceGState>(nullptr, &clipEngine_, true, 0.0, 0.0);
    gstate_->clipCount = 1;
    gstate_->setJobParams(&params);
}

DriverGraphics::~DriverGraphics() = default;

// Every library call in this class passes job_, so a job has to be bound before paths, clips or
// settings are sent. The graphics state is given the same status cache.
void DriverGraphics::bindJob(uint64_t job, filter::renderdev::IMMDCStatus* cache)
{
    job_ = job;
    cache_ = cache;
    gstate_->setStateCache(cache);
}

filter::pagedev::PointHook DriverGraphics::pointHook()
{
    // The context is the writer itself, so a hook must not be used after the writer is gone. The
    // lambda captures nothing and gets the writer back from the context pointer.
    return {&writer_, [](void* writer, GfxState* state, double x, double y, int* dx, int* dy) {
                static_cast<PageCommand*>(writer)->cvtUserToKLXPage(state, x, y, dx, dy);
            }};
}

filter::pagedev::PointHook DriverGraphics::clipPointHook()
{
    return {&writer_, [](void* writer, GfxState* state, double x, double y, int* dx, int* dy) {
                static_cast<PageCommand*>(writer)->cvtUserToKLXPageForClip(state, x, y, dx, dy);
            }};
}

void DriverGraphics::saveState(GfxState*)
{
    // A save without a record is counted, so that its restore pops nothing
    // and the later ones stay paired with their saves.
    if (gstate_->pushGState() != filter::clip::kClipDone) {
        ++gstate_->failedSaves;
    }
    // Pushed whether or not the host record was made, because restoreState pops the library's
    // stack on every call and the two must stay level.
    renderer_.VORA_PushClip(job_);
}

void DriverGraphics::restoreState(GfxState*)
{
    // Each save that left no record cancels one pop of the host's stack. Popping here regardless
    // would remove a record that belongs to an earlier save.
    if (gstate_->failedSaves > 0) {
        --gstate_->failedSaves;
    } else {
        gstate_->popGState();
    }
    // The library's clip stack is popped even when nothing was saved here.
    renderer_.VORA_PopClip(job_);
}

void DriverGraphics::updateFlatness(GfxState* state)
{
    int f = state->getFlatness();
    // A flatness of 0 or less is raised to 1, so a state of 0 followed by one of 1 counts as
    // unchanged.
    if (f < 1) {
        f = 1;
    }
    if (f == gstate_->sentFlatness) {
        return;
    }
    // The field is 16 bits wide, so larger values are held at 32767 instead of wrapping to a
    // negative number.
    gstate_->sentFlatness = static_cast<int16_t>(std::min(f, 32767));
    gstate_->flatness = gstate_->sentFlatness;
}

void DriverGraphics::sendCurrentGState(GfxState* state)
{
    // The library already holds the clip; only the flatness is brought up to date.
    updateFlatness(state);
}

void DriverGraphics::clip(GfxState* state)
{
    doPathInterSectClip(state, state->getPath(), 1, 1);
    // Once an even-odd clip has been used, a later non-zero clip leaves clipRule as it is. The
    // sequence clip, eoClip, clip therefore ends with clipRule 2.
    if (gstate_->clipRule != 2 && gstate_->eoClipUsed != 1) {
        gstate_->clipRule = 1;
    }
}

void DriverGraphics::eoClip(GfxState* state)
{
    doPathInterSectClip(state, state->getPath(), 1, 2);
    gstate_->clipRule = 2;
    gstate_->eoClipUsed = 1;
}

// Rebuilds the path in the library point by point and intersects the clip with it. A null path or
// one without subpaths still issues the clip, with nothing added after VORA_NewPath. The clip
// itself lives only in the library, so the host keeps no copy to compare or restore.
int32_t DriverGraphics::doPathInterSectClip(GfxState* state, GfxPath* path, int32_t, int16_t rule)
{
    const filter::pagedev::PointHook hook = clipPointHook();
    const auto point = [&](const GfxSubpath* sub, int i) {
        int dx = 0;
        int dy = 0;
        hook.toDevice(hook.context, state, sub->getX(i), sub->getY(i), &dx, &dy);
        // The vertical axis is flipped here: with a pageHeight of 6600, a point the hook puts at
        // 600 is sent as 6000.
        return vora::VORAPoint{dx, dot(pageHeight - dy)};
    };
    renderer_.VORA_NewPath(job_);
    const int subpaths = path != nullptr ? path->getNumSubpaths() : 0;
    for (int s = 0; s < subpaths; ++s) {
        const GfxSubpath* sub = path->getSubpath(s);
        const int n = sub->getNumPoints();
        const vora::VORAPoint first = point(sub, 0);
        renderer_.VORA_MoveTo(first.x, first.y, job_);
        for (int i = 1; i < n;) {
            // A curve needs its two control points and its end point. If fewer than three points
            // are left, the remaining ones are drawn as lines, which keeps the reads inside the
            // subpath.
            if (sub->getCurve(i) && i + 2 < n) {
                vora::VORAPoint curve[3] = {point(sub, i), point(sub, i + 1), point(sub, i + 2)};
                const bool collapsed = curve[0].x == curve[1].x && curve[1].x == curve[2].x &&
                                       curve[0].y == curve[1].y && curve[1].y == curve[2].y;
                if (!collapsed) {
                    renderer_.VORA_Bezier3To(curve, job_);
                }
                // The index passes all three points even when the curve was not sent, so that its
                // control points are never taken for line ends.
                i += 3;
            } else {
                vora::VORAPoint p = point(sub, i);
                renderer_.VORA_LinesTo(&p, 1, job_);
                ++i;
            }
        }
    }
    renderer_.VORA_Clip(rule == 1 ? kRuleNonZero : kRuleEvenOdd, kClipIntersect, job_);
    return filter::clip::kClipDone;
}

int DriverGraphics::setPageClip(double x, double y, double width, double height)
{
    // Position and size are truncated separately, so x 10.7 with width 20.6 gives a clip from 10
    // that is 20 wide.
    const int32_t ix = dot(std::trunc(x));
    const int32_t iy = dot(std::trunc(y));
    uint16_t result = renderer_.VORA_NewPath(job_);
    if (result == 0) {
        result = renderer_.VORA_MoveTo(ix, iy, job_);
    }
    if (result == 0) {
        result = renderer_.VORA_RectPath(ix, iy, dot(std::trunc(width)), dot(std::trunc(height)), job_);
    }
    if (result == 0) {
        renderer_.VORA_Clip(kRuleNonZero, kClipReplace, job_);
    }
    return filter::renderdev::VoraError(result);
}

int DriverGraphics::VoraClip()
{
    uint16_t result = renderer_.VORA_NewPath(job_);
    if (result == 0) {
        renderer_.VORA_MoveTo(0, 0, job_);
        result = renderer_.VORA_RectPath(0, 0, printableWidth, printableHeight, job_);
        if (result == 0) {
            // Replacing drops all earlier path clips from the current clip, which leaves the whole
            // printable area open.
            result = renderer_.VORA_Clip(kRuleNonZero, kClipReplace, job_);
        }
    }
    return filter::renderdev::VoraError(result);
}

int DriverGraphics::VoraSetMatrix(int16_t rotation)
{
    int p = 0;
    int q = 0;
    // The matrix takes the length first; the job object answers the width
    // first (a width-first p leaves turned and landscape sheets blank).
    params_.getPaperSize(&q, &p);
    if (params_.isLandScape()) {
        std::swap(p, q);
    }
    // The two offsets grow with the drawing mode in the ratio 1:2:4, and their difference, shift,
    // is 10, 20 or 40.
    int32_t o1 = 200;
    int32_t o2 = 240;
    switch (params_.getPDEdrawingMode()) {
    case 1:
        o1 = 50;
        o2 = 60;
        break;
    case 2:
        o1 = 100;
        o2 = 120;
        break;
    default:
        break;
    }
    const int32_t shift = o2 - o1;
    // The far offsets move a turned page back into positive coordinates. In the default mode a q
    // of 5100 gives 5100 - 240 - 200 = 4660.
    const int32_t qFar = dot(static_cast<double>(q) - o2 - o1);
    const int32_t pFar = dot(static_cast<double>(p) - o2 - o1);
    // Rotations other than 90, 180 and 270 keep this matrix, which only shifts by the same amount
    // both ways.
    vora::VORAMatrix m{1, 0, 0, 1, shift, shift};
    switch (rotation) {
    case 90:
        m = {0, -1, 1, 0, shift, qFar};
        break;
    case 180:
        m = {-1, 0, 0, -1, qFar, pFar};
        break;
    case 270:
        m = {0, 1, -1, 0, pFar, shift};
        break;
    default:
        break;
    }
    return filter::renderdev::VoraError(renderer_.VORA_SetMatrix(&m, job_));
}

int DriverGraphics::VoraSetColorCorrection()
{
    int adjust = params_.getPDEprintModeMono() == 3 ? params_.getPDEPGIBrightnessAdjust()
                                                    : params_.getPDEHalftoneBrightnessAdjust();
    // There is no row for other adjustments: the neutral one keeps the library's tone.
    if (adjust < 1 || adjust > kGammaRows) {
        adjust = kNeutralGammaAdjust;
    }
    // Rows are numbered from 1. Each starts with four x values followed by their four y values, as
    // fractions of 255: 0.5 becomes 127 after truncation.
    const float* row = params_.getGammaTable() + (adjust - 1) * kGammaRowLength;
    vora::VORAPoint points[4];
    for (int i = 0; i < 4; ++i) {
        points[i] = {dot(std::trunc(row[i] * 255.0)), dot(std::trunc(row[i + 4] * 255.0))};
    }
    return filter::renderdev::VoraError(renderer_.VORA_SetColorCorrection(points, job_));
}

uint16_t DriverGraphics::VoraSetLogicalFunc(uint16_t rop)
{
    // A repeated operation costs no library call and reports success. Code that changes the
    // library's operation by another way must keep lastLogicalFunc in step, or the next call may
    // be skipped wrongly.
    if (rop == lastLogicalFunc) {
        return 0;
    }
    const uint16_t result = renderer_.VORA_SetLogicalFunc(rop, job_);
    lastLogicalFunc = rop;
    return result;
}

namespace {

// The module's attribute of each colour-matching control; a missing control or module leaves 0.
template <int N>
void readAttributes(PageCommand& writer, filter::job::GlobalVPParams& params, uint8_t (&bytes)[N])
{
    const CMProcTable& cm = writer.cmProcTable();
    // N is deduced from the caller's array, so its length alone decides which controls are asked:
    // three bytes read controls 0 to 2, four read 0 to 3.
    for (int n = 0; n < N; ++n) {
        bytes[n] = 0;
        if (cm.CMGetAttributeX___ != nullptr) {
            cm.CMGetAttributeX___(static_cast<CMControl*>(params.getDCMParamCMControlPtr(static_cast<short>(n))),
                                  &bytes[n]);
        }
    }
}

}  // namespace

uint16_t DriverGraphics::VoraColorAttribute()
{
    uint8_t bytes[3];
    readAttributes(writer_, params_, bytes);
    return renderer_.VORA_ColorAttribute(bytes[0], bytes[1], bytes[2], job_);
}

uint16_t DriverGraphics::VoraColorAttributeEx()
{
    uint8_t bytes[4];
    readAttributes(writer_, params_, bytes);
    // Off colour pages only the low two bits of each attribute are kept, so 0x07 is sent as 3.
    if (params_.iscurPageColor() != 1) {
        for (uint8_t& b : bytes) {
            b &= 3;
        }
    }
    return renderer_.VORA_ColorAttributeEx(bytes[0], bytes[1], bytes[2], bytes[3], job_);
}

}  // namespace filter::drvdev

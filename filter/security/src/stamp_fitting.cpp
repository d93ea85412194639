// Fitting stamp texts: the font size search, the default stamp rectangle
// and the text's mark rectangle.

#include "stamp_fitting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "filter/job/global_vp_params.h"
#include "filter/security/security.h"

namespace filter::security {
namespace {

using platform::gfx::Rect;

constexpr float kDefaultSize = 20;
constexpr double kFrameInset = 5;

}  // namespace

// With last 10 and a goal that holds from step 6, the probes run 1, 3, 7, then 5 and 6, and the
// answer is {6, 0}.
FitStep firstStepWhere(int64_t last, const std::function<FitProbe(int64_t)>& probe)
{
    // Expects a step that measured without reaching the goal, so it can begin one past it.
    const auto walk = [&](int64_t from) -> FitStep {
        for (int64_t k = from + 1; k <= last; ++k) {
            const FitProbe p = probe(k);
            if (p.result != 0) {
                return {k - 1, p.result};
            }
            if (p.goal) {
                return {k, 0};
            }
        }
        return {std::max<int64_t>(last, 0), kNoFit};
    };
    int64_t below = 0;
    int64_t at = -1;
    for (int64_t stride = 1; at < 0; stride *= 2) {
        if (below >= last) {
            return {std::max<int64_t>(last, 0), kNoFit};
        }
        // Capping the stride at last gets that step probed before the search gives up: after 7
        // with last 10, the next probe is 10, not 15.
        const int64_t k = std::min(below + stride, last);
        const FitProbe p = probe(k);
        if (p.result != 0) {
            // The doubled stride may have jumped past the first goal and into a failure beyond it,
            // so the steps between are tried singly.
            return walk(below);
        }
        if (p.goal) {
            at = k;
        } else {
            below = k;
        }
    }
    // The goal fails at below and holds at at; once the two are neighbours, at is the first step
    // that holds.
    while (at - below > 1) {
        const int64_t mid = below + (at - below) / 2;
        const FitProbe p = probe(mid);
        if (p.result != 0) {
            return walk(below);
        }
        (p.goal ? at : below) = mid;
    }
    return {at, 0};
}

int fitFontSize(_UserStampInfo* info, double targetWidth, double targetHeight, const FrameMeasure& measure)
{
    const float start =
        std::clamp(info->fontSize > 0 ? info->fontSize : kDefaultSize, kSmallestFittedSize, kLargestFittedSize);
    // Trial sizes go into a copy; the caller's record changes only when the result is known.
    _UserStampInfo copy = *info;
    const auto frameAt = [&](float size, Rect* frame) {
        copy.fontSize = size;
        return measure(copy, frame);
    };
    const auto reaches = [&](const Rect& f) { return f.size.width >= targetWidth || f.size.height >= targetHeight; };
    const auto fits = [&](const Rect& f) { return f.size.width <= targetWidth && f.size.height <= targetHeight; };

    Rect frame;
    if (const int r = frameAt(start, &frame); r != 0) {
        info->fontSize = start;
        return r;
    }
    // Leaving here also gives firstStepWhere the start it needs: past this point neither goal,
    // reaching when growing or fitting when shrinking, holds at step 0.
    if (fits(frame) && reaches(frame)) {
        info->fontSize = start;
        return 0;
    }
    // Growing while the frame stays inside the target, else shrinking until
    // it fits; both within 1 to 2000 points.
    const bool grow = fits(frame);
    const float direction = grow ? 1.0f : -1.0f;
    // Rounding down keeps the last step within the limits: growing from 20.5 allows 1979 steps and
    // ends at 1999.5.
    const auto last = static_cast<int64_t>(std::floor(grow ? kLargestFittedSize - start : start - kSmallestFittedSize));
    const FitStep found = firstStepWhere(last, [&](int64_t k) {
        Rect f;
        const int r = frameAt(start + direction * static_cast<float>(k), &f);
        return FitProbe{r, grow ? reaches(f) : fits(f)};
    });
    // Stored on failure too. Growth may overrun the target: for a width of 100, frames 98 wide at
    // 24 points and 102 at 25 give 25.
    info->fontSize = start + direction * static_cast<float>(found.step);
    return found.result;
}

int Security::getFrameRectToStrigSize(_UserStampInfo* info, const Rect* target)
{
    double width = target->size.width;
    double height = target->size.height;
    if (info->isFrame != 0) {
        width -= kFrameInset;
        height -= kFrameInset;
    }
    // The encoding is set in the copy alone; only the font size goes back to the caller, whatever
    // the result.
    _UserStampInfo copy = *info;
    copy.encoding = static_cast<uint32_t>(params_.getSystemEncoding());
    const int result = fitFontSize(&copy, width, height, [this](const _UserStampInfo& record, Rect* frame) {
        return getCTFontStringFrameRect(&record, frame, 1.0f);
    });
    info->fontSize = copy.fontSize;
    return result;
}

int Security::setDefaultStampRect(Rect pageRect, _UserStampInfo* info)
{
    // Half of each side, from the page's origin: a 600 by 800 page gives 300 by 400.
    const Rect half =
        Rect::make(pageRect.origin.x, pageRect.origin.y, pageRect.size.width / 2, pageRect.size.height / 2);
    if (const int result = getFrameRectToStrigSize(info, &half); result != 0) {
        return result;
    }
    getTextMarkRect(info, &info->textRect);
    // Replaces the measured origin to centre the text: 100 wide in a half 300 wide starts 100 in.
    info->textRect.origin.x = half.origin.x + (half.size.width - info->textRect.size.width) / 2;
    info->textRect.origin.y = half.origin.y + (half.size.height - info->textRect.size.height) / 2;
    return 0;
}

// Unlike the size search, this writes the encoding into the caller's record. When measuring fails,
// out keeps what it held.
void Security::getTextMarkRect(_UserStampInfo* info, Rect* out)
{
    info->encoding = static_cast<uint32_t>(params_.getSystemEncoding());
    Rect frame;
    if (getCTFontStringFrameRect(info, &frame, 1.0f) != 0) {
        return;
    }
    *out = frame;
    // A circle needs a square around the longer side: a 120 by 40 frame becomes 120 by 120 at the
    // origin.
    if (info->isCircle != 0) {
        const double side = std::max(frame.size.width, frame.size.height);
        *out = Rect::make(0, 0, side, side);
    }
}

}  // namespace filter::security

// IMMDCStatus: colour, screen, logical function, line and dash state of the rendering-library device.

#include "filter/renderdev/immd_c_status.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/page_command.h"
#include "filter/renderdev/vora.h"
#include "platform/base/saturate.h"

namespace filter::renderdev {
namespace {

constexpr int32_t kResetLogicalFunction = 168;
constexpr int16_t kResetMiterLimit = 10;

// Clamps instead of wrapping, so 40000 becomes 32767 and not a negative width.
int16_t toInt16(int32_t value)
{
    return static_cast<int16_t>(
        std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Library join codes by the state's join: miter, round, bevel.
uint16_t libraryJoin(int join)
{
    return join == 0 ? 2 : join == 1 ? 0 : 1;
}

}  // namespace

// Widens thin lines by drawing mode and the model's correction settings; a width above the limit
// that applies is returned unchanged.
int32_t dotCorrectedWidth(const filter::job::GlobalVPParams& params, int32_t width)
{
    const int dm = params.getPDEdrawingMode();
    const auto raise = [&width](int32_t atMost, int32_t to) {
        if (width <= atMost) {
            width = to;
        }
    };
    // This correction takes precedence in drawing mode 3: widths up to 1 become 2 and the dot
    // correction below is not consulted.
    if (params.isDependFilamentationCorrection() != 0 && dm == 3) {
        raise(1, 2);
        return width;
    }
    if (dm < 1 || dm > 3) {
        return width;
    }
    const bool chosen = params.isPDEDotCorrection() != 0;
    const int mode = params.getDependDotCorrectionMode();
    if (mode == 1) {
        if (chosen) {
            // With correction chosen, drawing mode 3 lifts widths up to 3 to 4. Without it, modes
            // 2 and 3 only lift widths up to 1 to 2, and mode 1 changes nothing.
            raise(dm, dm + 1);
        } else if (dm != 1) {
            raise(1, 2);
        }
        return width;
    }
    if (mode != 2 && mode != 3) {
        return width;
    }
    const int16_t* list = params.getDotCorrectionList();
    if (list == nullptr) {
        return width;
    }
    // Three rows of (limit by drawing mode, width by drawing mode).
    int row = 2;
    // Mode 2 uses row 0 or 1 by the job's choice; mode 3 picks the row from the multi setting,
    // with row 2 for values other than 3 and 2.
    if (mode == 2) {
        row = chosen ? 0 : 1;
    } else {
        const int multi = params.getPDEDotCorrectionMulti();
        row = multi == 3 ? 0 : multi == 2 ? 1 : 2;
    }
    // Each row holds three limits and then three widths. Row 1 in drawing mode 2 reads its limit
    // at index 7 and its width at index 10, so the list needs 18 entries to cover all rows.
    raise(list[row * 6 + dm - 1], list[row * 6 + dm + 2]);
    return width;
}

IMMDCStatus::IMMDCStatus(PageCommand* writer, filter::job::GlobalVPParams& params, VORA* facade, uint64_t job,
                         unsigned char alphaBlendMode)
    : CStatus(params, alphaBlendMode), writer_(writer), facade_(facade), job_(job)
{}

bool IMMDCStatus::hostBasedMono() const
{
    return params_.isDependHostbase() != 0 && params_.isDependColor() == 0 && params_.isDependKLXPAGES04() == 0;
}

bool IMMDCStatus::hostBasedColourOrS04() const
{
    return params_.isDependHostbase() != 0 && (params_.isDependColor() != 0 || params_.isDependKLXPAGES04() != 0);
}

// Decides whether colours go to the library as a colour structure or as a single gray byte;
// setGray() hides the difference from its callers.
bool IMMDCStatus::rgbxColourForm() const
{
    return hostBasedColourOrS04() || facade_->isUnified();
}

void IMMDCStatus::screenOff()
{
    if (hostBasedMono() && !facade_->isUnified()) {
        // The cast on the null pointer selects the VORA_SetScreen overload; it must match the
        // image type SetOpacity() uses under the same condition.
        facade_->VORA_SetScreen(static_cast<vora::DSMImage*>(nullptr), 1, job_);
    } else {
        facade_->VORA_SetScreen(static_cast<vora::VORAImage*>(nullptr), 1, job_);
    }
}

void IMMDCStatus::setGray(uint8_t value)
{
    if (rgbxColourForm()) {
        setRgb(value, value, value);
    } else {
        facade_->VORA_SetColor(value, 0, job_);
    }
}

void IMMDCStatus::setRgb(uint8_t r, uint8_t g, uint8_t b)
{
    vora::VORAColor colour{r, g, b, 255};
    facade_->VORA_SetColor(&colour, 0, job_);
}

void IMMDCStatus::SetColor(RGBColor color, long kind, long patternState, unsigned char /*flag*/)
{
    if (!params_.iscurPageColor()) {
        // Pure red gives 0.299 * 255 = 76.245, which is sent as 76. The cap keeps rounding in the
        // weighted sum from passing 255.
        float gray = std::min(255.0f, static_cast<float>(0.299 * color.r + 0.587 * color.g + 0.114 * color.b));
        // In this mode only black and white remain: 254 and above become 255, anything lower
        // becomes 0.
        if (params_.getPDEprintModeMono() == 1) {
            gray = gray >= 254.0f ? 255.0f : 0.0f;
        }
        const bool textBlack = params_.getPDETextPrintedBlack() != 0;
        // With black text printing the value is sent every time, because the same gray goes out
        // differently by kind: 128 is sent as 0 for kind 1 and as 128 for the others. The cache
        // keeps what was sent.
        if (textBlack || static_cast<double>(gray) != lastGray_) {
            int32_t value = platform::base::truncSaturated(gray);
            lastGray_ = gray;
            if (textBlack && kind == 1) {
                value = gray == 255.0f ? 255 : 0;
                lastGray_ = value;
            }
            setGray(static_cast<uint8_t>(value));
        }
    } else if (color.r != rgb_.r || color.g != rgb_.g || color.b != rgb_.b) {
        // The cache holds the colour as requested, before any turn to gray below, so the
        // comparison is always between requested colours.
        rgb_ = color;
        auto r = static_cast<uint8_t>(color.r);
        auto g = static_cast<uint8_t>(color.g);
        auto b = static_cast<uint8_t>(color.b);
        // An output rate of zero in support mode 2 turns the colour into equal red, green and blue
        // of its weighted gray.
        if (params_.isDependKLXPAGES04() == 0 && params_.getDependLUTOutRateSupportMode() == 2 &&
            params_.getPDELutOutRate() == 0) {
            const auto gray = static_cast<float>(0.299 * color.r + 0.587 * color.g + 0.114 * color.b);
            r = g = b = gray > 255.0f ? 255 : static_cast<uint8_t>(platform::base::truncSaturated(gray));
        }
        setRgb(r, g, b);
    }
    // The pattern state is handled apart from the colour, so a change is noticed even when the
    // colour stays the same. States 0 and 2 switch the screen off; others are only remembered.
    if (patternState == patternState_) {
        return;
    }
    patternState_ = static_cast<int32_t>(patternState);
    if (patternState == 0 || patternState == 2) {
        screenOff();
    }
}

void IMMDCStatus::ResetOpacity()
{
    if (alphaBlendMode_ != 0) {
        facade_->VORA_AlphaBlend(0, job_);
    } else {
        screenOff();
    }
}

void IMMDCStatus::SetOpacity(const uint8_t* pattern, long /*kind*/, long level)
{
    opacityLevel_ = static_cast<int32_t>(level);
    // The library reads the tile during the call only; hand it a copy it may not write into ours.
    uint8_t tile[8] = {};
    // The pattern must hold eight bytes; a null one leaves the tile all zero, and the screen is
    // still set.
    if (pattern != nullptr) {
        std::copy(pattern, pattern + 8, tile);
    }
    if (hostBasedMono() && !facade_->isUnified()) {
        vora::DSMImage image{tile, 8, 8, 1, 1};
        facade_->VORA_SetScreen(&image, 0, job_);
    } else {
        vora::VORAImage image{tile, 8, 8, 1, 1};
        facade_->VORA_SetScreen(&image, 0, job_);
    }
}

void IMMDCStatus::SetAlphaBlend(double alpha)
{
    facade_->VORA_AlphaBlend(1, job_);
    // The fraction is scaled to 255 and truncated, so 0.5 gives 127.
    facade_->VORA_SetConstAlphaBlend(platform::base::truncSaturated(alpha * 255.0), job_);
}

void IMMDCStatus::SetWriteFunction(long /*function*/, long value)
{
    if (value == logicalFunction_) {
        return;
    }
    // Only a changed value is sent, which relies on Reset() having put the library and this cache
    // on the same value.
    logicalFunction_ = static_cast<int32_t>(value);
    facade_->VORA_SetLogicalFunc(static_cast<uint16_t>(value), job_);
}

void IMMDCStatus::SetMiterLimit(int16_t limit)
{
    facade_->VORA_SetMiterLimit(limit, job_);
}

int IMMDCStatus::SetLineDash(GfxState* state, double* dash, long count, double phase)
{
    count = std::min(count, kMaxDashSegments);
    // No segments, or no state to take the scale from, sets a solid line and still returns 1.
    if (count <= 0 || dash == nullptr || state == nullptr) {
        facade_->VORA_SetLineDash(nullptr, 0, 0, job_);
        return 1;
    }
    const double res = params_.getResolution();
    double xScale = 0.0, yScale = 0.0;
    long x = 0, y = 0;
    writer_->getScale(state, &xScale, &yScale, &x, &y);
    const double s = std::fabs(xScale);
    // Corrects for a scale other than the plain resolution over 72. At 600 dpi with a scale of
    // 4.1667, k is 0.5 and a dash of 12 becomes 12 * 0.5 * 600 / 72 = 50 dots. Only the horizontal
    // scale counts.
    const double k = s == res / 72.0 ? 1.0 : s * 72.0 / res;
    std::vector<int32_t> segments(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        const double length = k * dash[i] * res / 72.0;
        // Even entries are the drawn parts and are rounded up, so a short dash does not vanish;
        // gaps are truncated. A length of 2.3 gives a dash of 3 or a gap of 2. Narrowing to float
        // first keeps tiny excesses, such as 3.0000000001, from rounding up to 4.
        segments[static_cast<size_t>(i)] = i % 2 == 0
                                               ? platform::base::truncSaturated(std::ceil(static_cast<float>(length)))
                                               : platform::base::truncSaturated(length);
    }
    if (phase != 0.0) {
        phase = phase * k * res / 72.0;
    }
    facade_->VORA_SetLineDash(segments.data(), static_cast<uint16_t>(count),
                              static_cast<uint32_t>(platform::base::truncSaturated(phase)), job_);
    return 1;
}

void IMMDCStatus::LineStatus(GfxState* state)
{
    const float w = std::fabs(static_cast<float>(state->getTransformedLineWidth()));
    // Rounding up comes before the dot correction, so that its limits are compared with whole
    // dots: 0.2 enters as 1. A width still zero afterwards is raised to 1.
    int32_t width = toInt16(platform::base::truncSaturated(std::ceil(w)));
    width = toInt16(dotCorrectedWidth(params_, width));
    if (width == 0) {
        width = 1;
    }
    const bool widthChanged = width != lineWidth_;
    if (widthChanged) {
        lineWidth_ = static_cast<int16_t>(width);
        facade_->VORA_SetLineWidth(width, job_);
    }
    const auto cap = static_cast<int16_t>(state->getLineCap());
    if (cap != lineCap_) {
        lineCap_ = cap;
        facade_->VORA_SetLineCap(static_cast<uint16_t>(cap), job_);
    }
    const auto join = static_cast<int16_t>(state->getLineJoin());
    if (join != lineJoin_) {
        lineJoin_ = join;
        facade_->VORA_SetLineJoin(libraryJoin(join), job_);
    }
    // A new width puts the library back to a solid line if a dash array is held, so a dash sent
    // before this call does not survive a width change.
    if (widthChanged && holdsDashArray()) {
        facade_->VORA_SetLineDash(nullptr, 0, 0, job_);
    }
}

// Sends the starting state and sets the cached values to match. The two must change together,
// since the other methods skip calls whose value equals the cache.
void IMMDCStatus::Reset()
{
    lineWidth_ = 1;
    facade_->VORA_SetLineWidth(1, job_);
    lineCap_ = 0;
    facade_->VORA_SetLineCap(0, job_);
    // The cache holds the join whose code is sent, so a later miter join is not sent again.
    lineJoin_ = 0;
    facade_->VORA_SetLineJoin(libraryJoin(0), job_);
    miterLimit_ = kResetMiterLimit;
    facade_->VORA_SetMiterLimit(kResetMiterLimit, job_);
    LineDash();
    patternState_ = 0;
    ResetOpacity();
    logicalFunction_ = kResetLogicalFunction;
    facade_->VORA_SetLogicalFunc(kResetLogicalFunction, job_);
    if (params_.iscurPageColor()) {
        rgb_ = {0, 0, 0};
        setRgb(0, 0, 0);
        return;
    }
    lastGray_ = 0.0;
    // In this form setGray() sends a colour structure, so the colour cache is set to the same
    // black.
    if (hostBasedColourOrS04()) {
        rgb_ = {0, 0, 0};
    }
    setGray(0);
}

}  // namespace filter::renderdev

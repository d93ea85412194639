// PrinterCStatus: colour, pattern, write-function, opacity, line and dash
// state of the page-language device as KLX/Page commands.

#include "filter/pagelang/printer_c_status.h"

#include <algorithm>
#include <cmath>

#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/pagelang/klxpage_command.h"
#include "klxpage_emit.h"
#include "platform/base/saturate.h"

using klxpage::emit;
using klxpage::I;
using klxpage::R;

namespace {

// Gives the index into colors_. Kinds 3 to 6 share one remembered colour, kind 2 has its own, and
// all others share the third.
int colourClass(long kind)
{
    if (kind >= 3 && kind <= 6) {
        return 0;
    }
    return kind == 2 ? 1 : 2;
}

}  // namespace

// The methods use writer_ without a null check, so it must point to a live KLXPageCommand for as
// long as this object writes commands.
PrinterCStatus::PrinterCStatus(KLXPageCommand* writer, filter::job::GlobalVPParams& params,
                               unsigned char alphaBlendMode)
    : CStatus(params, alphaBlendMode), writer_(writer)
{}

bool PrinterCStatus::colourPage() const
{
    return params_.iscurPageColor();
}

// The page type is looked up on each call, so the choice can change between pages. flag has an
// effect only on a mono page.
void PrinterCStatus::SetColor(RGBColor color, long kind, long patternState, unsigned char flag)
{
    if (colourPage()) {
        setColorOnColourPage(color, kind, patternState);
    } else {
        setColorOnMonoPage(color, kind, patternState, flag);
    }
}

void PrinterCStatus::setColorOnColourPage(RGBColor color, long kind, long patternState)
{
    RGBColor& cached = colors_[colourClass(kind)];
    const bool changed = cached.r != color.r || cached.g != color.g || cached.b != color.b;
    if (changed) {
        cached = color;
    }
    int mode = 1;
    // States 0 and 2 mean a plain colour. Any other state is a pattern and skips the repeat check
    // below, so its commands are written on every call.
    if (patternState != 0 && patternState != 2) {
        selectionKind_ = static_cast<int32_t>(kind);
        selectionPatternState_ = static_cast<int32_t>(patternState);
        mode = maskPattern_ != 0 ? 2 : 3;
    } else {
        // The colour is remembered per class, but the selection is shared by all kinds. Going from
        // kind 3 to kind 2 and back therefore writes again even when neither colour changed.
        if (!changed && selectionKind_ == kind && selectionPatternState_ == patternState) {
            return;
        }
        selectionKind_ = static_cast<int32_t>(kind);
        selectionPatternState_ = static_cast<int32_t>(patternState);
    }
    int32_t r = color.r & 0xFF;
    int32_t g = color.g & 0xFF;
    int32_t b = color.b & 0xFF;
    if (params_.getDependLUTOutRateSupportMode() == 2 && params_.getPDELutOutRate() == 0) {
        // The three weights add up to 1, so gray stays in the channel range: 200, 100, 50 gives
        // 59.8 + 58.7 + 5.7 = 124.2, sent as 124 in all three channels.
        const double v = 0.299 * color.r + 0.587 * color.g + 0.114 * color.b;
        const int32_t gray = static_cast<float>(v) > 255.0f ? 255 : platform::base::truncSaturated(v);
        r = g = b = gray;
    }
    // While alpha blending is active the colour is sent with four components, the last fixed at
    // 255. The opacity itself goes out separately in SetAlphaBlend.
    if (params_.isDependSupportAlphaBlend() != 0 && alphaActive_ == 1) {
        emit(*writer_, "fpE", {I(1), I(2), I(4), I(r), I(g), I(b), I(255)});
    } else {
        emit(*writer_, "fpE", {I(1), I(2), I(3), I(r), I(g), I(b)});
    }
    const auto k = static_cast<int32_t>(kind);
    if (mode == 1) {
        emit(*writer_, "cpE", {I(k), I(2), I(1)});
    } else if (mode == 3) {
        emit(*writer_, "cpE", {I(k), I(2), I(3), I(0)});
    } else {
        emit(*writer_, "cpE", {I(k), I(2), I(2), I(0), I(2)});
    }
}

void PrinterCStatus::setColorOnMonoPage(RGBColor color, long kind, long patternState, unsigned char flag)
{
    const int32_t selector = kind == 3 ? 0 : 1;
    // The gray of the last colour is kept: most calls repeat it.
    if (color.r != grayOf_.r || color.g != grayOf_.g || color.b != grayOf_.b) {
        grayOf_ = color;
        grayOfColor_ = 255.0f;
        // White skips the weighted sum and stays exactly 255.0f, because the tests below compare
        // with that value and a rounded sum might miss it.
        if (color.r != 255 || color.g != 255 || color.b != 255) {
            grayOfColor_ = std::min(255.0f, static_cast<float>(0.3 * color.r + 0.59 * color.g + 0.11 * color.b));
        }
    }
    const float gray = grayOfColor_;
    const bool textBlack = params_.getPDETextPrintedBlack() != 0;
    // Kinds 1 and 2 share selector 1, yet with text printed black the same gray can give them
    // different values. The remembered pair cannot tell them apart, so that setting resends ccE
    // each time.
    if (selector != monoSelector_ || gray != lastGray_ || textBlack) {
        monoSelector_ = selector;
        lastGray_ = gray;
        int32_t value = 0;
        if (params_.getPDEprintModeMono() == 1) {
            // Mono mode 1 sends only 0 or 255. Colour 254,255,255 has gray 254.7, which becomes 0
            // for kind 3 but 255 for the other kinds.
            value = (kind == 3 ? gray == 255.0f : gray >= 254.0f) ? 255 : 0;
        } else if (kind == 1 && textBlack) {
            value = gray == 255.0f ? 255 : 0;
        } else {
            value = platform::base::truncSaturated(gray);
        }
        emit(*writer_, "ccE", {I(1), I(selector), I(value)});
        if (kind == 3) {
            // After a new kind 3 colour the remembered state is 0, so a patterned fill sends its
            // spE again even if the pattern is unchanged, while a plain state 0 with flag 0 is
            // skipped.
            fillPatternState_ = 0;
        }
    }
    int32_t& state = kind == 3 ? fillPatternState_ : strokePatternState_;
    if (state == patternState && flag == 0) {
        return;
    }
    state = static_cast<int32_t>(patternState);
    if (patternState != 0 && patternState != 2) {
        emit(*writer_, "spE", {I(selector), I(flag != 0 ? 2 : 1), I(0)});
    } else {
        emit(*writer_, "spE", {I(selector), I(0), I(100)});
    }
}

// Returns a reference, so callers both read and update the slot. reg is the printer's function
// number; every number other than 1, 2, 3 and 5 shares the last slot.
int32_t& PrinterCStatus::writeFunctionCache(long reg)
{
    switch (reg) {
    case 1:
        return writeFunctions_[0];
    case 2:
        return writeFunctions_[1];
    case 3:
        return writeFunctions_[2];
    case 5:
        return writeFunctions_[3];
    default:
        return writeFunctions_[4];
    }
}

void PrinterCStatus::SetWriteFunction(long function, long value)
{
    if (function != 1 && function != 2 && function != 3 && function != 5 && function != 20) {
        return;
    }
    // Each cache holds what the printer's function holds, as written: on a
    // mono page functions 1, 3 and 5 all go to the printer's function 3
    // (function 1 as 184), 2 goes to 1 and 20 to 2.
    long reg = function;
    long sent = value;
    if (!colourPage()) {
        switch (function) {
        case 1:
            reg = 3;
            sent = 184;
            break;
        case 2:
            reg = 1;
            break;
        case 20:
            reg = 2;
            break;
        default:
            reg = 3;
            break;
        }
    }
    int32_t& cache = writeFunctionCache(reg);
    // Comparing the translated value avoids needless resends. On a mono page, function 1 with 200
    // sends wfE 3,184; function 3 with 184 then sends nothing, but function 3 with 200 sends wfE
    // 3,200.
    if (cache == sent) {
        return;
    }
    cache = static_cast<int32_t>(sent);
    emit(*writer_, "wfE", {I(static_cast<int32_t>(reg)), I(static_cast<int32_t>(sent))});
}

// Makes the next SetWriteFunction for this slot write its command. reg is the printer's number, so
// on a mono page function 20 has to be forgotten as 2.
void PrinterCStatus::forgetWriteFunction(long reg)
{
    // No raster operation is -1.
    writeFunctionCache(reg) = -1;
}

void PrinterCStatus::SetOpacity(const uint8_t* pattern, long kind, long level)
{
    opacityKind_ = static_cast<int32_t>(kind);
    const bool colour = colourPage();
    // The pattern is uploaded only when the level changes. A null pattern leaves the remembered
    // level alone, so a later call with a real pattern still uploads it.
    if (level != opacityLevel_ && pattern != nullptr) {
        opacityLevel_ = static_cast<int32_t>(level);
        if (colour) {
            emit(*writer_, "sp{E", {I(32), I(1), I(0), I(16), I(16)});
        } else {
            emit(*writer_, "sp{E", {I(32), I(1), I(16), I(16)});
        }
        // Sixteen rows of two bytes make the 32 bytes announced above. The eight source bytes are
        // repeated across and down, so row 9 sends pattern[1] twice; pattern must hold at least
        // eight bytes.
        for (int row = 0; row < 16; ++row) {
            writer_->writeKLXPageChar(pattern[row % 8]);
            writer_->writeKLXPageChar(pattern[row % 8]);
        }
    }
    if (colour) {
        emit(*writer_, "cpE", {I(opacityKind_), I(2), I(2), I(1), I(1)});
        return;
    }
    const int32_t s = kind == 3 ? 0 : 1;
    emit(*writer_, "spE", {I(s), I(1), I(1)});
    if (params_.getDependExtendCommandLevel() != 0) {
        emit(*writer_, "bgE", {I(s), I(1)});
    }
}

void PrinterCStatus::SetAlphaBlend(double alpha)
{
    // The value is clamped to 0..255, so an alpha above 1 or below 0 is accepted: 1.5 gives 255.
    // Setting alphaActive_ also switches later colours on a colour page to four components.
    alphaValue_ = std::clamp(platform::base::truncSaturated(255.0 * alpha), 0, 255);
    alphaActive_ = 1;
    emit(*writer_, "csE", {I(2), I(1)});
    emit(*writer_, "opE", {I(0), I(alphaValue_)});
}

void PrinterCStatus::ResetOpacity()
{
    const bool colour = colourPage();
    // Blend mode undoes SetAlphaBlend and returns; otherwise the pattern from SetOpacity is
    // undone. The first path restores the kind last chosen by SetColor, the second the kind stored
    // by SetOpacity.
    if (alphaBlendMode_ != 0) {
        alphaValue_ = 255;
        alphaActive_ = 0;
        emit(*writer_, "csE", {I(2), I(0)});
        if (colour) {
            emit(*writer_, "cpE", {I(selectionKind_), I(2), I(1)});
        }
        return;
    }
    if (colour) {
        emit(*writer_, "cpE", {I(opacityKind_), I(2), I(1)});
        return;
    }
    const int32_t s = opacityKind_ == 3 ? 0 : 1;
    emit(*writer_, "spE", {I(s), I(0), I(100)});
    if (params_.getDependExtendCommandLevel() != 0) {
        emit(*writer_, "bgE", {I(s), I(2)});
    }
}

// The remembered line state must match the command sent, or LineStatus would skip a change that is
// needed. Join 0 is written as 3, the same mapping LineStatus uses.
void PrinterCStatus::Reset()
{
    lineWidth_ = 1;
    lineCap_ = 0;
    lineJoin_ = 0;
    emit(*writer_, "lwG", {I(1), I(0), I(3)});
}

void PrinterCStatus::SetMiterLimit(int16_t limit)
{
    emit(*writer_, "mlG", {I(1), I(limit)});
}

int PrinterCStatus::SetLineDash(GfxState* state, double* dash, long count, double phase)
{
    const double res = params_.getResolution();
    const double largest = res * 50.0;
    // lengths has 256 entries and the first holds the leading 1, so at most 255 dashes fit. Longer
    // arrays are cut off.
    count = std::min<long>(count, 255);
    if (count <= 0 || dash == nullptr || state == nullptr) {
        emit(*writer_, "lpG", {I(0), I(0)});
        return 1;
    }
    double xScale = 0.0, yScale = 0.0;
    long x = 0, y = 0;
    writer_->getScale(state, &xScale, &yScale, &x, &y);
    const double s = std::fabs(xScale);
    // In effect a dash is multiplied by the page scale: at 600 dots per inch and scale 600/72, a
    // length of 3 becomes 25 dots. The equality test gives exactly 1 at the default scale,
    // avoiding rounding.
    const double k = s == res / 72.0 ? 1.0 : s * 72.0 / res;
    const auto device = [k, res](double d) { return k * d * res / 72.0; };

    _KLXPAGEParams lengths[256];
    lengths[0] = I(1);
    int used = 1;
    if (count == 1) {
        // A single length is sent twice, as dash and as gap, and is not rounded to hundredths as
        // longer arrays are. Both paths cap a length at 50 inches of dots.
        const double len = std::min(largest, device(dash[0]));
        lengths[used++] = R(len);
        lengths[used++] = R(len);
    } else {
        for (long index = 0; index < count; ++index) {
            // Lengths are rounded up to the next hundredth of a dot, so 12.341 becomes 12.35 and a
            // tiny positive dash does not vanish to zero.
            const float hundredths = std::ceil(static_cast<float>(device(dash[index]) * 100.0));
            const float len = static_cast<float>(platform::base::truncSaturated(hundredths)) / 100.0f;
            lengths[used++] = R(std::min(largest, static_cast<double>(len)));
        }
    }
    writer_->writeKLXPAGE("dlG", lengths, used);
    if (phase == 0.0) {
        emit(*writer_, "lpG", {I(1), I(1)});
    } else {
        emit(*writer_, "lpG", {I(1), I(1), R(phase * k * res / 72.0)});
    }
    return 1;
}

void PrinterCStatus::LineStatus(GfxState* state)
{
    const float w = std::fabs(static_cast<float>(state->getTransformedLineWidth()));
    // Widths are rounded up and capped, and zero becomes 1 so that a hairline still prints: 2.3
    // gives 3 and 0 gives 1.
    int32_t width = std::min<int32_t>(platform::base::truncSaturated(std::ceil(w)), kLineWidthMax);
    if (width == 0) {
        width = 1;
    }
    const auto cap = static_cast<int16_t>(state->getLineCap());
    const auto join = static_cast<int16_t>(state->getLineJoin());
    if (width == lineWidth_ && cap == lineCap_ && join == lineJoin_) {
        return;
    }
    // This must be worked out before lineWidth_ is overwritten, since the dash array is replaced
    // only when the width itself changed, not when just the cap or join did.
    const bool widthChanged = width != lineWidth_;
    lineWidth_ = static_cast<int16_t>(width);
    lineCap_ = cap;
    lineJoin_ = join;
    const int32_t j = join == 0 ? 3 : join == 1 ? 1 : 2;
    emit(*writer_, "lwG", {I(width), I(cap), I(j)});
    if (widthChanged && holdsDashArray()) {
        emit(*writer_, "dlG", {I(1), I(0), I(0)});
    }
}

// The pre-scan's colour decision: the interpreter's colour settings judged
// as colour or mono per page, and the early break once a page is colour.
#include <algorithm>
#include <cmath>

#include "filter/interp/gfx_color.h"
#include "filter/interp/gfx_color_space.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/page_controller.h"
#include "filter/prescan/two_pass.h"
#include "platform/base/saturate.h"

namespace filter::prescan {

using namespace filter::job;

namespace {

// Judges each colour the interpreter sets as colour or mono and records the answer for the current
// page. The fill and stroke callbacks share updateColor, which turns the colour into byte-range
// values, has them judged and stores the result through setColorMode. A colour result raises
// break_, and from then on further judgements are ignored until the controller clears it. The same
// path feeds the object and operation counters that the print mode and blank page decisions use.
constexpr int32_t kPrintModeBitmap = 4;

double byteOf(double component)
{
    return component * 255.0;
}

// CMYK as three RGB-like values: 1 - min(1, colorant + k).
void cmykValues(double c, double m, double y, double k, double* v)
{
    // Black is added to each colorant and capped at full ink: c 0.7 with k 0.5 gives 1 - 1 = 0.
    v[0] = byteOf(1.0 - std::min(1.0, c + k));
    v[1] = byteOf(1.0 - std::min(1.0, m + k));
    v[2] = byteOf(1.0 - std::min(1.0, y + k));
}

// The colour as up to four values 0..255; n is adjusted to the count that
// the judgement reads.
void colorValues(GfxColorSpace* space, GfxColor* color, int32_t& n, double* v)
{
    const auto comp = [color](int i) { return colToDbl(color->c[i]); };
    // A missing colour space is treated as gray.
    const GfxColorSpaceMode mode = space != nullptr ? space->getMode() : csDeviceGray;
    if (n == 1) {
        v[0] = byteOf(comp(0));
        return;
    }
    if (mode == csDeviceCMYK && n == 4) {
        cmykValues(comp(0), comp(1), comp(2), comp(3), v);
        n = 3;
        return;
    }
    if (mode == csDeviceRGB && n == 3) {
        for (int i = 0; i < 3; ++i) {
            v[i] = byteOf(comp(i));
        }
        return;
    }
    if (mode == csICCBased) {
        // Equal components count as neutral and are cut to one value, which checkColorMonoMode
        // takes as mono: 0.5, 0.5, 0.5 becomes n = 1.
        if (color->c[0] == color->c[1] && color->c[1] == color->c[2]) {
            n = 1;
            v[0] = byteOf(comp(0));
        } else {
            n = 3;
            for (int i = 0; i < 3; ++i) {
                v[i] = byteOf(comp(i));
            }
        }
        return;
    }
    if (mode == csSeparation && (n == 3 || n == 4)) {
        // The separation's full tint, whatever the current tint.
        GfxColor full{};
        full.c[0] = gfxColorComp1;
        if (n == 3) {
            GfxRGB rgb{};
            space->getRGB(&full, &rgb);
            v[0] = byteOf(colToDbl(rgb.r));
            v[1] = byteOf(colToDbl(rgb.g));
            v[2] = byteOf(colToDbl(rgb.b));
        } else {
            GfxCMYK cmyk{};
            space->getCMYK(&full, &cmyk);
            cmykValues(colToDbl(cmyk.c), colToDbl(cmyk.m), colToDbl(cmyk.y), colToDbl(cmyk.k), v);
        }
        n = 3;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        v[i] = byteOf(comp(i));
    }
    if (!(v[0] == v[1] && v[1] == v[2] && v[2] == v[3])) {
        n = 4;
    }
}

}  // namespace

int32_t TwoPass::checkColorMonoMode(const double* values, int32_t n)
{
    // No judgement differs from mono: the caller then leaves the page's recorded flag as it is.
    if (getTwoPassBreak() != 0 || n < 1 || (getTwoPassMode() & kTwoPassColorDiscrimination) == 0 ||
        s_.printMode == kPrintModeBitmap) {
        return kTwoPassNoJudgement;
    }
    if (n == 1) {
        return 0;
    }
    const int32_t count = std::min<int32_t>(n, 4);
    int32_t bytes[4] = {};
    for (int32_t i = 0; i < count; ++i) {
        // Truncated and taken as a byte; the saturating conversion keeps
        // odd values defined.
        bytes[i] = platform::base::truncSaturated(values[i]) & 0xFF;
        // Only full or empty components can still be mono. 255, 255, 255 passes on to the
        // comparison below and gives 0; 255, 0, 0 gives 1 there; a value of 76 returns 1 here.
        if (bytes[i] >= 1 && bytes[i] <= 254) {
            return 1;
        }
    }
    return (bytes[0] == bytes[1] && bytes[1] == bytes[2]) ? 0 : 1;
}

void TwoPass::updateColor(GfxState* state, int32_t n, bool stroke)
{
    if (proc_ != kTwoPassScanPass || state == nullptr) {
        return;
    }
    // A stroke without components is recorded as mono, with no colour values read.
    if (stroke && n < 1) {
        setColorMode(0);
    } else {
        double values[4] = {};
        GfxColorSpace* space = stroke ? state->getStrokeColorSpace() : state->getFillColorSpace();
        GfxColor* color = stroke ? state->getStrokeColor() : state->getFillColor();
        if (n >= 1) {
            colorValues(space, color, n, values);
        }
        const int32_t judged = checkColorMonoMode(values, n);
        if (judged != kTwoPassNoJudgement) {
            setColorMode(judged);
        }
    }
    countObjectData(stroke ? kTwoPassStrokeColor : kTwoPassFillColor);
    // checkPrintingMode later reads this count to choose between the vector and bitmap modes.
    if (checkOpacity(state->getStrokeOpacity(), state->getFillOpacity()) == 1) {
        countObjectData(kTwoPassOpaquePaint);
    }
    // Must come last. It may raise break_ for blank detection, and with break_ set the colour
    // judgement above would be skipped.
    setOPCount();
}

void TwoPass::updateFillColor(GfxState* state, int32_t n)
{
    updateColor(state, n, false);
}

void TwoPass::updateStrokeColor(GfxState* state, int32_t n)
{
    updateColor(state, n, true);
}

void TwoPass::setColorMode(int32_t flag)
{
    if (break_ != 0 || (mode_ & kTwoPassColorDiscrimination) == 0 || s_.printMode == kPrintModeBitmap) {
        return;
    }
    // Page 0 selects the current page. A mono flag cannot overwrite a colour one while the break
    // raised below is pending, because the check above returns first.
    setTwoPassColorMode(0, flag);
    if (flag == 1) {
        checkTwoPassBreak(0);
    }
}

void TwoPass::checkTwoPassBreak(int32_t page)
{
    if (break_ != 0) {
        return;
    }
    if (page < 1) {
        page = getCurPageNum();
    }
    // getTwoPassColorMode also answers 1 for pages outside the table, so the table check is needed
    // to avoid a break on that default.
    if (getTwoPassColorMode(page) != 1 || !inTable(colorTbl_, page)) {
        return;
    }
    PageController* ctl = getPageController();
    if (checkTwoPassMode(kTwoPassColorDiscrimination) && ctl != nullptr && page <= sheetLast_) {
        // The rest of the sheet shares this page's colour: its later pages
        // are taken from the controller unscanned.
        for (int32_t p = page + 1; p <= sheetLast_; ++p) {
            ctl->getPageNumber();
        }
    }
    break_ = 1;
}

}  // namespace filter::prescan

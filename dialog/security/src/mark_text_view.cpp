// The tiling mark view: state, frames, text measuring and fitting, and the
// frame's layout on a paper.

#include "dialog/security/mark_text_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "common/results.h"
#include "common/stamp_marks.h"
#include "common/system_queries.h"
#include "common/trust_mark_draw.h"
#include "dialog/model/data_manager.h"
#include "dialog/model/pde_log.h"
#include "dialog/model/pde_util.h"
#include "dialog/model/tabrix_access.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/security/tiling_security_info.h"
#include "mark_hit_test.h"
#include "mark_values.h"
#include "platform/base/saturate.h"
#include "platform/base/utf8_text.h"

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using platform::gfx::Size;

namespace dialog::security {

namespace {

using preview::kDegreesPerRadian;

// Both ends of the range are included: _isImageSecurityType takes 4, 5 and 6 as picture marks, so
// a new type placed between them would be drawn as a picture.
constexpr int kTextMarkSecurityType4 = 4;
constexpr int kTextMarkSecurityType6 = 6;
// The mark number whose text comes from the localized strings; markText reads the other marks'
// text from the stored stamp text.
constexpr int kLocalizedMarkNo = 13;
// The size _initializeFrameRect starts from when the stored font size is below 1.
constexpr float kStartSize = 64;

// One zero side is enough. measureAt clears its rectangle before measuring, so this test also
// catches a measurement that wrote nothing.
bool isEmpty(const Rect& r)
{
    return r.size.width == 0 || r.size.height == 0;
}

// The size may be larger than the outer rectangle; the origin then lies outside it by half the
// excess. A 40 by 20 size in a 100 by 80 rectangle at 0, 0 lands at 30, 30.
Rect centredIn(const Rect& outer, Size size)
{
    return Rect::make(outer.origin.x + (outer.size.width - size.width) / 2,
                      outer.origin.y + (outer.size.height - size.height) / 2, size.width, size.height);
}

// Half of the growth goes to each side. A 100 by 50 rectangle at 10, 10 scaled by 2 becomes 200 by
// 100 at -40, -15, with its centre still at 60, 35.
Rect scaledAboutCentre(const Rect& r, float m)
{
    const double w = m * r.size.width;
    const double h = m * r.size.height;
    return Rect::make(r.origin.x - (w - r.size.width) / 2, r.origin.y - (h - r.size.height) / 2, w, h);
}

// A value truncated into 16 bits, saturating at the ends.
int16_t int16Of(double value)
{
    // The truncation to 32 bits comes first and saturates, so the clamp works on a valid integer:
    // 595.9 gives 595 and 70000 gives 32767.
    return static_cast<int16_t>(std::clamp<int32_t>(platform::base::truncSaturated(value),
                                                    std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

// The shortest decimal text that reads back as the float.
std::string floatText(float value)
{
    // std::to_chars writes no terminator and ignores the locale, so the string is built from the
    // returned end pointer and its decimal sign is a point.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Keeps the jumps of searchFitSize inside the range of sizes, however large the step.
float clampFitSize(float size)
{
    return std::clamp(size, PDEMarkTextView2::kMinFitSize, PDEMarkTextView2::kMaxFitSize);
}

}  // namespace

// Only the frame is known at this point; the settings and the mark information arrive through
// setUIManager.
PDEMarkTextView2::PDEMarkTextView2(const Rect& frame) : frame_(frame)
{}

// Both pointers are kept as given, without a copy, so the objects must stay alive while the view
// uses them. Either may be null; drawRect and update check for that.
PDEMarkTextView2& PDEMarkTextView2::setUIManager(MarkViewSettings* settings, PDETilingSecurityInfo* markInfo)
{
    iDataManager = settings;
    _markInfo = markInfo;
    // A fresh picture state drops the picture, rotation and frames of the mark shown before. The
    // container starts at the view's frame, and update moves it to the paper.
    picture_ = MarkPictureView{};
    picture_.containerFrame = frame_;
    picture_.imageFrame = frame_;
    return *this;
}

// Reads and clears the request in one step, so one request is reported once, even if several edits
// raised it.
bool PDEMarkTextView2::takeNeedsDisplay()
{
    return std::exchange(needsDisplay_, false);
}

int PDEMarkTextView2::currentInt(std::optional<std::string> value) const
{
    return static_cast<int>(model::choiceInteger(value));
}

// Reads _markInfo without a check, so callers must have tested it. A missing size counts as 0.
float PDEMarkTextView2::currentFontSize()
{
    const auto size = _markInfo->getCurrentStampmarkforFontSize();
    return size ? static_cast<float>(floatValue(*size)) : 0.0F;
}

// The model keeps the size as text, so this and currentFontSize must stay a matching pair.
void PDEMarkTextView2::storeFontSize(float size)
{
    _markInfo->setCurrentStampmarkforFontSize(floatText(size));
}

// Compares sizes in whole units and ignores the origins. Widths of 595.2 and 595.9 count as the
// same paper, so update does not lay the mark out again for a fraction of a unit.
bool PDEMarkTextView2::samePaper(const Rect& paper, const Rect& previewPaper) const
{
    return int16Of(paper.size.width) == int16Of(previewPaper.size.width) &&
           int16Of(paper.size.height) == int16Of(previewPaper.size.height);
}

// A non-zero tiling type puts the view in square mode: the edited frame is then the view's own
// _squareRect, not the frame in the model. Without mark information the answer is false.
bool PDEMarkTextView2::_isSquareRect()
{
    return _markInfo != nullptr && currentInt(_markInfo->getCurrentStampmarkforTilingType()) != 0;
}

bool PDEMarkTextView2::_isImageSecurityType()
{
    if (_markInfo == nullptr) {
        return false;
    }
    const int type = currentInt(_markInfo->getCurrentStampmarkforSecurityType());
    return type >= kTextMarkSecurityType4 && type <= kTextMarkSecurityType6;
}

// The frame as stored, without the enlargement for the circle style. Code that scales and writes
// back must start from this one.
Rect PDEMarkTextView2::_getOrgFrameRect()
{
    if (_isSquareRect()) {
        return _squareRect;
    }
    return _markInfo != nullptr ? _markInfo->getCurrentStampmarkforFrameRect() : Rect{};
}

// The frame the user sees and grabs. With the circle style, a 30 by 40 frame at 100, 100 has a
// diagonal of 50 and becomes a 50 by 50 square at 90, 95, around the same centre.
Rect PDEMarkTextView2::_getFrameRect()
{
    const Rect r = _getOrgFrameRect();
    if (_markInfo == nullptr || currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) != 1) {
        return r;
    }
    // The square that holds the circle drawn through the frame's corners.
    const double d = std::trunc(std::sqrt(r.size.width * r.size.width + r.size.height * r.size.height));
    return Rect::make(r.origin.x - (d - r.size.width) / 2, r.origin.y - (d - r.size.height) / 2, d, d);
}

// Writes to the place _getOrgFrameRect reads from. The two must choose by the same test, or an
// edit would be read back from the wrong frame.
void PDEMarkTextView2::_setFrameRect(const Rect& rect)
{
    if (_isSquareRect()) {
        _squareRect = rect;
    } else if (_markInfo != nullptr) {
        _markInfo->setCurrentStampmarkforFrameRect(rect);
    }
}

// Scales the stored frame about its centre. A factor of 1 writes the same frame back, which
// _liveResizeByRect relies on.
void PDEMarkTextView2::_setFrameRectWithMagnification(float magnification)
{
    // The negated comparison turns away NaN as well as zero and negative factors.
    if (!(magnification > 0)) {
        return;
    }
    // Starts from the stored frame and not from _getFrameRect: with the circle style, the enlarged
    // square would otherwise be stored and grow again at each edit.
    _setFrameRect(scaledAboutCentre(_getOrgFrameRect(), magnification));
    if (_markInfo != nullptr && _markInfo->getCurrentTarget() == kStampMarkTarget &&
        currentInt(_markInfo->getCurrentStampmarkforTilingType()) == 1) {
        // In square mode the step above changed only the square.
        _markInfo->setCurrentStampmarkforFrameRect(
            scaledAboutCentre(_markInfo->getCurrentStampmarkforFrameRect(), magnification));
    }
}

Rect PDEMarkTextView2::_getDrawFrameRect()
{
    const Rect r = _getFrameRect();
    if (_markInfo == nullptr || currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) != 1) {
        return r;
    }
    const double w = r.size.width;
    const double h = r.size.height;
    if (h > w) {
        return Rect::make(r.origin.x - (h - w) / 2, r.origin.y, h, h);
    }
    if (w > h) {
        return Rect::make(r.origin.x, r.origin.y - (w - h) / 2, w, w);
    }
    return r;
}

// Page points per unit of the preview's width: a 595 point side shown 238 units wide gives 2.5,
// and a font size of 40 divided by it gives 16 units on the preview. A result of 0 means the scale
// is not known yet, so callers must test it before dividing.
float PDEMarkTextView2::_getScale() const
{
    if (iDataManager == nullptr) {
        return 0;
    }
    const Rect page = iDataManager->get72dpiPageRect();
    const int64_t width = model::choiceInteger(iDataManager->choiceFromKeyword("PaperViewWRect"));
    if (width == 0) {
        // Before the container's first layout there is no preview width.
        return 0;
    }
    // The page side that runs across the preview depends on the orientation. trustRecordForDrawing
    // makes the same choice and has to agree with this one.
    const double side = iDataManager->isPortrait() ? page.size.width : page.size.height;
    return static_cast<float>(side / static_cast<double>(width));
}

// One fortieth of the font size in preview units, cut to a whole number and at least 1. Size 200
// at scale 2 gives 2.5, so 2; size 60 gives 0.75, so 1. The fallback of 1 also covers an unknown
// scale.
int PDEMarkTextView2::_getTextUnderLineWidth()
{
    const float s = _getScale();
    if (_markInfo == nullptr || s == 0) {
        return 1;
    }
    const int width = static_cast<int>(currentFontSize() / s / 40);
    return width == 0 ? 1 : width;
}

// The mark's colour number, replaced by 1 when the mono mode is disabled for stamps and the page's
// colour mode is 0. stampRecordForDrawing makes the same replacement for tiled marks, so a change
// here belongs there too.
int PDEMarkTextView2::_getCurrentStampmarkforColor()
{
    if (iDataManager != nullptr && iDataManager->getStampMarkDisableMonoMode() == 1 &&
        model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageColorMode")) == 0) {
        return 1;
    }
    return _markInfo != nullptr ? currentInt(_markInfo->getCurrentStampmarkforColor()) : 0;
}

// The clip is one unit inside the paper on each side, so a mark leaves the outermost line of the
// paper free. The caller saves and restores the graphics state around it.
void PDEMarkTextView2::_clipToPaperRect(Context& context) const
{
    const Rect paper = _markInfo != nullptr ? _markInfo->getPaperRect() : Rect{};
    context.clipToRect(Rect::make(paper.origin.x + 1, paper.origin.y + 1, paper.size.width - 2, paper.size.height - 2));
}

// Writes the field only when its whole number differs from the choice, so a field that already
// shows the value is left untouched. A null field or a missing choice is ignored.
void PDEMarkTextView2::setUIValueToEditText(MarkValueControl* field, const std::optional<std::string>& choice)
{
    if (field != nullptr && choice && field->intValue() != model::choiceInteger(choice)) {
        field->setStringValue(*choice);
    }
}

// The text to measure and draw, as UTF-16. No value comes back when there is no mark information,
// no text, or no result from the conversion; _drawTextStampMark then draws nothing.
std::optional<std::u16string> PDEMarkTextView2::markText()
{
    if (_markInfo == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> text;
    if (currentInt(_markInfo->getCurrentMarkNo()) == kLocalizedMarkNo) {
        if (iDataManager != nullptr) {
            text = iDataManager->getLocalizedString("Stamp Mark_99");
        }
    } else {
        text = _markInfo->getCurrentStampmarkforUserStampText(0);
    }
    return text ? platform::base::utf16FromUtf8(*text) : std::nullopt;
}

// Measures the unrotated line in preview units, since the angle is fixed at 0 and the size is
// divided by the scale. With an unknown scale it returns early and leaves the rectangle as it was,
// which is why its callers pass a cleared one.
int PDEMarkTextView2::_getStringFrameRect(const _TilingSecurityInfo& record, Rect* rect)
{
    const float s = _getScale();
    if (s == 0) {
        return kernova::kNotDrawn;
    }
    // The line's own bounds measure what an offscreen bitmap of the view
    // would, without making one for every probe.
    preview::CTFontManager measurer;
    measurer.SetAngle(0);
    measurer.SetDrawPosition(0, 0);
    const auto& name = record.fontInfo.fontName;
    // The font name sits in a fixed array, so strnlen stops at the array's end if there is no
    // terminator.
    measurer.SetFontNameWithNSString(std::string_view(name, strnlen(name, sizeof name)));
    measurer.SetFontSize(record.fontInfo.fontSize / s);
    // The record supplies just the font name and size; the text is that of the current mark,
    // whatever record is passed.
    const auto text = markText();
    return measurer.GetStringFrameRect(nullptr, text ? &*text : nullptr, rect, nullptr);
}

// A null record stands for the current one. The rectangle is cleared first, so a caller that
// ignores the result code sees an empty rectangle after a failure.
int PDEMarkTextView2::_getStringFrameRectFromATSUFont(const _TilingSecurityInfo* record, Rect* rect)
{
    if (rect != nullptr) {
        *rect = {};
    }
    if (record == nullptr) {
        record = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    }
    if (record == nullptr) {
        return kNoCurrentRecord;
    }
    Rect measured;
    const int result = _getStringFrameRect(*record, &measured);
    if (rect != nullptr) {
        *rect = measured;
    }
    return result;
}

// One probe of the size searches. It writes the tried size into the record, so callers pass a copy
// and never the model's own record.
bool PDEMarkTextView2::measureAt(_TilingSecurityInfo& record, float size, Rect* m)
{
    record.fontInfo.fontSize = size;
    *m = {};
    // The result code is dropped on purpose of the return value below: empty bounds are what the
    // searches take as a failed measurement.
    _getStringFrameRect(record, m);
    return !isEmpty(*m);
}

void PDEMarkTextView2::_textDrawPoint(int* x, int* y, const Rect& r, const Rect& paperRect)
{
    (void)paperRect;
    Rect m;
    _getStringFrameRectFromATSUFont(nullptr, &m);
    const float theta = _markInfo != nullptr ? static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian) : 0.0F;
    if (theta == 0) {
        *x = 0;
        *y = 0;
        return;
    }
    // For a turned mark, u and v are the text's start relative to the frame's centre. For a frame
    // at 100, 100 of 80 by 40 and bounds with y -5 and height 20, the centre is 140, 120, u is -40
    // and v is -20 - 5 + 30 = 5. At 90 degrees this gives x 145 and y -160, negated because
    // _drawTextStampMark flips the y axis.
    const float cx = static_cast<float>(r.origin.x + r.size.width / 2);
    const float cy = static_cast<float>(r.origin.y + r.size.height / 2);
    const float u = static_cast<float>(r.origin.x) - cx;
    const float v = (static_cast<float>(r.origin.y) - cy) + static_cast<float>(m.origin.y) +
                    static_cast<float>(r.size.height + m.size.height) / 2;
    *x = static_cast<int>(u * std::cos(theta) + v * std::sin(theta) + cx);
    *y = -static_cast<int>(-u * std::sin(theta) + v * std::cos(theta) + cy);
}

// Like _textDrawPoint, but with room for an underline above and below the text. It returns the
// enlarged bounds at their measured origin, not at the place inside the frame; the place is given
// through x and y.
Rect PDEMarkTextView2::_textDrawPoint2(int* x, int* y, const Rect& r, const Rect& paperRect)
{
    (void)paperRect;
    Rect m;
    _getStringFrameRectFromATSUFont(nullptr, &m);
    const int under = _getTextUnderLineWidth();
    // Two line widths are added to the height and one is taken from y, so the text stays in the
    // middle of the enlarged bounds.
    const Rect grown = Rect::make(m.origin.x, m.origin.y - under, m.size.width, m.size.height + 2 * under);
    const Rect placed = centredIn(r, grown.size);
    Point corner = placed.origin;
    const float theta = _markInfo != nullptr ? static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian) : 0.0F;
    if (theta != 0) {
        Point p2;
        Point p3;
        Point p4;
        // Only the first turned corner is used, as the start of the text; the other three are
        // needed just for the call.
        preview::PDEStampMarkUtil::getRotationPoint(theta, placed, &corner, &p2, &p3, &p4);
    }
    *x = static_cast<int>(corner.x);
    *y = -static_cast<int>(corner.y);
    return grown;
}

// Fits the text into the rectangle and stores the size found, so this is not a mere query. The
// result is the text's bounds centred in the rectangle, or an empty rectangle when there is no
// record, text or scale.
Rect PDEMarkTextView2::_getMarkRect(const Rect& r)
{
    const _TilingSecurityInfo* current = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    const auto text = markText();
    const float s = _getScale();
    if (current == nullptr || !text || text->empty() || s == 0) {
        return {};
    }
    _TilingSecurityInfo record = *current;
    Rect m;
    // A text of one or two UTF-16 units can reach a much larger size in the same frame, so its
    // search begins with a step of 400 instead of 100.
    const float size = searchFitSize(record, r, record.fontInfo.fontSize * s, text->size() < 3 ? 400 : 100, false, &m);
    m = centredIn(r, m.size);
    if (iDataManager != nullptr) {
        // The size goes both to the settings and to the mark information, so that the two agree.
        iDataManager->setObjectForDataDict(model::PDEUtil::strFloatToNS(size), "KlxpageStampTextFontSize");
    }
    storeFontSize(size);
    return m;
}

// Finds a size for the rectangle without storing it; _liveResizeByRect does the storing. Without a
// record or a scale the given size comes back unchanged.
float PDEMarkTextView2::_getMarkFontSize(const Rect& r, float fontSize)
{
    const _TilingSecurityInfo* current = _markInfo != nullptr ? _markInfo->getCurrentTilingSecurityInfo() : nullptr;
    const float s = _getScale();
    if (current == nullptr || s == 0) {
        return fontSize;
    }
    _TilingSecurityInfo record = *current;
    size_t longest = 0;
    const int64_t count = model::choiceInteger(_markInfo->getCurrentStampmarkforstringCount());
    // Looks for the longest of the stamp texts, counted in UTF-16 units. A text that is missing or
    // cannot be converted counts as 0.
    for (int64_t i = 0; i < count; ++i) {
        const auto text = _markInfo->getCurrentStampmarkforTextStamp(static_cast<size_t>(i));
        const auto units = text ? platform::base::utf16FromUtf8(*text) : std::nullopt;
        longest = std::max(longest, units ? units->size() : 0);
    }
    const int step = (count <= 0 || longest < 3) ? 400 : 100;
    Rect m;
    // A start below the step is halved first: size 80 with step 100 starts at 40, while size 500
    // with step 400 starts at 500.
    return searchFitSize(record, r, static_cast<float>(step) > fontSize ? fontSize / 2 : fontSize, step, true, &m);
}

// Searches in two passes. The first jumps up or down by a shrinking step and notes the last size
// that fitted and the last that did not; the second walks between the two in small steps. The
// record is used for the probes and ends with the last size tried.
float PDEMarkTextView2::searchFitSize(_TilingSecurityInfo& record, const Rect& r, float size, int step, bool forStrings,
                                      Rect* m)
{
    int up = 0;
    int down = 0;
    bool last = false;
    while (step != 0) {
        const float f = size;
        const bool measured = measureAt(record, f, m);
        // The strings' search leaves a round without a measurement alone.
        if (!forStrings || (measured && f > 0)) {
            // Bounds with a side below 4 count as too small, even when the other side is too long,
            // and send the search upwards.
            if ((m->size.width < r.size.width && m->size.height < r.size.height) || (!forStrings && f < 0) ||
                m->size.width < 4 || m->size.height < 4) {
                // The bounds are cut to whole numbers, so a fitting size of 12.7 is noted as 12
                // and the second pass starts from 12.1.
                up = static_cast<int>(f);
                size = clampFitSize(f + static_cast<float>(step));
            } else {
                down = static_cast<int>(f);
                size = clampFitSize(f - static_cast<float>(step));
            }
        }
        if (last) {
            break;
        }
        // The step halves until it is below 6, and then one more round runs with the same step. A
        // start of 100 gives 100, 50, 25, 12, 6, 3 and 3. If no positive bound has been noted, the
        // next round is also the last.
        if ((up <= 0 && down <= 0) || step < 6) {
            last = true;
        } else {
            step /= 2;
        }
    }
    // The second pass needs a gap between the bounds. If the last overflow lies at or below the
    // last fit, the size from the first pass stands.
    if (static_cast<float>(down) > static_cast<float>(up) + 0.1F) {
        // Upward from the last fitting size to the first that overflows.
        float t = static_cast<float>(up) + 0.1F;
        if (forStrings) {
            t = std::max(kMinFitSize, t);
        }
        // The search for strings runs while the user edits and while the mark is drawn, and moves
        // in steps of 1; the other one is finer, with steps of 0.1.
        const float tuneStep = forStrings ? 1.0F : 0.1F;
        do {
            size = t;
            measureAt(record, size, m);
            if (m->size.width >= r.size.width || m->size.height >= r.size.height) {
                break;
            }
            t += tuneStep;
        } while (static_cast<float>(down) > t);
    }
    return size;
}

// Gives the mark its starting frame on the current paper, within a box of half the paper's width
// and height. A picture is scaled into the box; a text has its font size raised or lowered until
// it fits, and the size is stored. Calling it replaces a frame the user has placed.
void PDEMarkTextView2::_initializeFrameRect()
{
    if (iDataManager == nullptr || _markInfo == nullptr) {
        return;
    }
    const Rect paper = _markInfo->getPaperRect();
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    // The probes below change the font size, so they work on a copy.
    _TilingSecurityInfo record = *current;
    const Rect previewPaper = _markInfo->getCurrentStampmarkforPreviewPaperRect();
    const Size box{paper.size.width / 2, paper.size.height / 2};
    Rect frame = Rect::make(0, 0, box.width, box.height);
    // Compared before the paper is stored in the model near the end; after that the two would be
    // equal.
    const bool same = samePaper(paper, previewPaper);
    const int tilingType = currentInt(_markInfo->getCurrentStampmarkforTilingType());
    const bool stampTarget = _markInfo->getCurrentTarget() == kStampMarkTarget;

    if (stampTarget && _isImageSecurityType()) {
        const auto image = _markInfo->getCurrentSecurityImage();
        if (image && image->width() > 0 && image->height() > 0) {
            // The smaller ratio keeps the picture's proportions: a 600 by 200 picture in a 300 by
            // 400 box gets min(0.5, 2) = 0.5 and becomes 300 by 100.
            const float k = std::min(static_cast<float>(box.width / image->width()),
                                     static_cast<float>(box.height / image->height()));
            frame.size = {image->width() * static_cast<double>(k), image->height() * static_cast<double>(k)};
        }
        // A size already stored for the same paper is kept; only a change of paper or an unset
        // rectangle brings in the new one.
        if (!same || _markInfo->getCurrentStampmarkforImageStampRect() == Rect{}) {
            _markInfo->setCurrentStampmarkforImageStampRect(Rect::make(0, 0, frame.size.width, frame.size.height));
        }
    } else if (stampTarget) {
        // Leaving here also skips the storing of the paper, so this layout does not mark the paper
        // as already handled.
        if (_getScale() == 0) {
            // Nothing can be measured before the preview has its width.
            return;
        }
        float f = record.fontInfo.fontSize;
        if (f < 1) {
            f = kStartSize;
            storeFontSize(f);
        }
        Rect m;
        measureAt(record, f, &m);
        // The bounds of the last size that was accepted. They become the frame, so they must
        // follow the font size that is stored.
        Rect kept = m;
        // The text grows only if both sides are below the box; otherwise it shrinks, also when
        // just one side is too long.
        const bool grow = box.width > m.size.width && box.height > m.size.height;
        bool emptyEnd = false;
        // In square mode on the same paper the stored size is left as it is, and only the frames
        // are set again.
        if (f != 0 && !(same && _isSquareRect())) {
            while (true) {
                f = grow ? f + 1 : f - 1;
                storeFontSize(f);
                if (!measureAt(record, f, &m)) {
                    emptyEnd = true;
                    break;
                }
                if (grow) {
                    // Growing ends one step past the box. The size goes back by one, and kept
                    // still holds the bounds measured for it.
                    if (m.size.width > box.width || m.size.height > box.height) {
                        f -= 1;
                        break;
                    }
                    kept = m;
                    if (f >= kMaxFitSize) {
                        break;
                    }
                } else {
                    // Shrinking accepts each size it measures and ends at the first whose two
                    // sides are strictly below the box.
                    kept = m;
                    if (box.width > m.size.width && box.height > m.size.height) {
                        break;
                    }
                }
                if (f <= 0) {
                    break;
                }
            }
        }
        // A size below the minimum or an empty measurement ends at the minimum, measured again so
        // that the frame matches it.
        if (f < kMinFitSize || emptyEnd) {
            f = kMinFitSize;
            storeFontSize(f);
            measureAt(record, f, &m);
            kept = m;
        }
        // Only the font size matters in this search, since the frame of tiling type 2 is replaced
        // by a square further down.
        if (currentInt(_markInfo->getCurrentStampmarkforStyleSquare()) == 1 && tilingType == 2 && f != 0) {
            // The text must also fit inside the square's frame line.
            while (true) {
                storeFontSize(f);
                if (!measureAt(record, f, &m)) {
                    f = 0;
                    break;
                }
                if (f < kMinFitSize) {
                    f = kMinFitSize;
                    break;
                }
                // Two units less on each side leave one unit of room for the line around the text.
                // At the minimum size the search ends even if the text does not fit.
                if (box.width - 2 > m.size.width && box.height - 2 > m.size.height) {
                    break;
                }
                f -= 1;
                if (f <= 0) {
                    break;
                }
            }
        }
        // The searches store their trial sizes as they go, so the final size has to be written
        // once more.
        storeFontSize(f);
        frame = kept;
        // For tiling type 1 the model keeps the bounds of a single text, while the call at the end
        // sets just the view's square.
        if (tilingType == 1) {
            frame = centredIn(paper, frame.size);
            _markInfo->setCurrentStampmarkforFrameRect(frame);
        }
    }
    // Remembers the paper this layout was made for; update compares against it to decide whether
    // the stored frame can stay.
    if (stampTarget) {
        _markInfo->setCurrentStampmarkforPreviewPaperRect(paper);
    }
    // The square has half of the paper's shorter side, whatever was measured above: on a 200 by
    // 300 paper it is 100 by 100.
    if (tilingType == 1 || tilingType == 2) {
        const double side = std::min(paper.size.width / 2, paper.size.height / 2);
        frame.size = {side, side};
    }
    // In square mode this sets _squareRect, otherwise the model's frame.
    _setFrameRect(centredIn(paper, frame.size));
}

// Puts the square back to its starting size in the middle of the paper: 100 by 100 at 50, 100 on a
// 200 by 300 paper at 0, 0. For other tiling types the size is empty, which would wipe the model's
// frame, so the callers here check for square mode first.
void PDEMarkTextView2::initializeResizeFrameRect()
{
    if (_markInfo == nullptr) {
        return;
    }
    const Rect paper = _markInfo->getPaperRect();
    const int tilingType = currentInt(_markInfo->getCurrentStampmarkforTilingType());
    Size size;
    if (tilingType == 1 || tilingType == 2) {
        const double side = std::min(paper.size.width, paper.size.height) / 2;
        size = {side, side};
    }
    _setFrameRect(centredIn(paper, size));
}

// Brings the view in line with the model after a change: the frame is laid out if needed, the
// animations are renewed, and the font name and tile are passed on to the settings for the current
// target.
void PDEMarkTextView2::update()
{
    hidden_ = false;
    if (_markInfo == nullptr) {
        return;
    }
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    const Rect stored = current->settingInfo.frameRect;
    const Rect paper = _markInfo->getPaperRect();
    // The stored frame survives only if it has a size, belongs to a paper of the same size and is
    // not replaced by the square. In the other cases the layout runs again.
    if (!(stored.size.width > 0 && stored.size.height > 0 && !_isSquareRect() &&
          samePaper(paper, _markInfo->getCurrentStampmarkforPreviewPaperRect()))) {
        _initializeFrameRect();
    }
    // showImageMark places the picture relative to this container, so it has to follow the paper.
    if (_isImageSecurityType() && picture_.containerFrame != paper) {
        picture_.containerFrame = paper;
    }
    _createStampMarkAnimation();
    _createTrustMarkAnimation();
    needsDisplay_ = true;
    if (iDataManager == nullptr) {
        return;
    }
    // Fetched again, because the steps above can store a new size and frame in the model.
    const _TilingSecurityInfo* record = _markInfo->getCurrentTilingSecurityInfo();
    if (record == nullptr) {
        return;
    }
    const auto& name = record->fontInfo.fontName;
    const std::string_view fontName(name, strnlen(name, sizeof name));
    // A font name that does not convert from UTF-8 is not passed on, and the name already in the
    // settings stays.
    const bool validName = platform::base::utf16FromUtf8(fontName).has_value();
    if (_markInfo->getCurrentTarget() == kTintBlockTarget) {
        const Rect tile = record->trustMarkTileRect;
        using model::PDEUtil;
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.origin.x)),
                                           "KlxpageTrustMarkTileSizeX");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.origin.y)),
                                           "KlxpageTrustMarkTileSizeY");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.size.width)),
                                           "KlxpageTrustMarkTileSizeW");
        iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(tile.size.height)),
                                           "KlxpageTrustMarkTileSizeH");
        if (validName) {
            iDataManager->setObjectForDataDict(fontName, "KlxpageTrustMarkTextFontName");
        }
    } else if (validName) {
        iDataManager->setObjectForDataDict(fontName, "KlxpageStampTextFontName");
    }
}

}  // namespace dialog::security

// Drawing.

namespace dialog::security {

namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Color;
using platform::gfx::Path;
using preview::PDEStampMarkUtil;

// The platform's named colours of the decorations.
constexpr Color kViewGray{0.5, 0.5, 0.5, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kKnobColour{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr Color kDarkControlShadow{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};

constexpr uint32_t kOS106 = 0x100600;
// Bits of the KlxpageMenuSelect value. Both can be set at once; drawRect then tries the stamp mark
// first.
constexpr int kMenuSelectStamp = 0x80;
constexpr int kMenuSelectTrust = 0x40;
// The quarter turn that puts the rotation knob above the centre when the angle is 0.
constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2);

// The drawers' bottom-up page space in a view flipped about the height.
const AffineTransform kFlip{1, 0, 0, -1, 0, 0};

// An exact comparison: an earlier or later version answers false.
bool onOS106()
{
    return getOSVersion(nullptr) == kOS106;
}

// The circle is made as a path without a context and stroked here, in the stroke colour the caller
// has already set.
void strokeCircle(Context& context, Point centre, double radius, double lineWidth)
{
    const auto circle = PDEStampMarkUtil::drawCircleAtPoint(nullptr, nullptr, preview::kStampPathOnly, centre, radius);
    context.setLineWidth(lineWidth);
    context.strokePath(circle.path);
}

}  // namespace

float PDEMarkTextView2::viewAngleRadians()
{
    return static_cast<float>(_markInfo->getAngle() / kDegreesPerRadian);
}

float PDEMarkTextView2::markAlpha()
{
    return static_cast<float>(floatValue(_markInfo->getCurrentStampmarkforAlpha()));
}

// Opaque replaces the mark's own alpha by 1; the colour itself is the same in both cases.
Color PDEMarkTextView2::markColour(bool opaque)
{
    return PDEStampMarkUtil::getStampMarkColor_alpha(_getCurrentStampmarkforColor(), opaque ? 1.0F : markAlpha());
}

// Chooses the look of the resize frame, its knobs and the rotation circle from the target and the
// mark's colour. Outside the stamp target it also reads the page's colour mode, so the settings
// must be set.
PDEMarkTextView2::Decoration PDEMarkTextView2::decoration()
{
    const int colour = _getCurrentStampmarkforColor();
    if (_markInfo->getCurrentTarget() == kStampMarkTarget) {
        return colour == 1 ? Decoration{kBlue, kKnobColour, 0.5} : Decoration{kKnobColour, kKnobColour, 1.0};
    }
    if (colour == 0 || model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageColorMode")) == 0) {
        return {kBlue, kBlue, 0.5};
    }
    return {kKnobColour, kKnobColour, 1.0};
}

// Paints from back to front: background, paper, mark, then the frame and knobs, which must stay
// visible above the mark. The checks at the top are what allow the drawing helpers to use both
// pointers untested.
void PDEMarkTextView2::drawRect(Context& context)
{
    if (iDataManager == nullptr || _markInfo == nullptr) {
        return;
    }
    const int64_t select = model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageMenuSelect"));
    // With neither mark page selected nothing is painted, not even the paper.
    if ((select & (kMenuSelectStamp | kMenuSelectTrust)) == 0) {
        return;
    }
    // The paper shows also before a mark is chosen: the preview never
    // leaves an empty field on a mark page.
    context.setFillColor(kViewGray);
    context.fillRect(frame_);
    context.setFillColor(kWhite);
    context.fillRect(_markInfo->getPaperRect());
    if (_markInfo->getCurrentTilingSecurityInfo() == nullptr) {
        return;
    }
    const auto switchedOn = [&](std::string_view keyword) {
        return model::choiceInteger(iDataManager->choiceFromKeyword(keyword)) != 0;
    };
    // If the stamp's switch is off, the tint block mark still gets its turn. When neither applies,
    // the frame and knobs are left out too.
    if ((select & kMenuSelectStamp) != 0 && switchedOn("KlxpageStampMarkSwitch")) {
        _drawStampMark(context);
    } else if ((select & kMenuSelectTrust) != 0 && switchedOn("KlxpageTrustMarkSwitch")) {
        // A picture mark lives in picture_ and not in this context, so it has to be hidden or it
        // would stay on top of the other mark.
        picture_.containerHidden = true;
        _drawTrustMark(context);
    } else {
        picture_.containerHidden = true;
        return;
    }
    // These read the frame after the mark is drawn, because drawing a text mark can change the
    // stored size and frame.
    _drawResizeFrame(context);
    _drawRotateFrame(context);
}

// Picks one of three ways: tiling type 1 is tiled over the paper, a picture is handed to the
// picture view, and a text is drawn into the context.
void PDEMarkTextView2::_drawStampMark(Context& context)
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return;
    }
    if (current->tilingType == 1) {
        picture_.containerHidden = true;
        if (auto record = stampRecordForDrawing()) {
            _drawTilingStampMark(context, *record, true);
        }
    } else if (_isImageSecurityType()) {
        showImageMark();
    } else {
        drawTextMark(context);
    }
}

// Paints nothing into the view's context. It fills picture_ with the image, its frame and its
// rotation for the picture view to show. Without an image the state stays as it was.
void PDEMarkTextView2::showImageMark()
{
    const auto image = _markInfo->getCurrentSecurityImage();
    if (!image) {
        return;
    }
    Rect f = _markInfo->getCurrentStampmarkforFrameRect();
    picture_.containerHidden = false;
    const Rect& container = picture_.containerFrame;
    f.origin.x -= container.origin.x;
    f.origin.y -= container.origin.y;
    // From a top-down to a bottom-up position inside the container: in a container 400 high, a
    // frame 100 high at y 50 moves to 400 - 100 - 50 = 250.
    f.origin.y = container.size.height - f.size.height - f.origin.y;
    const float a = _markInfo->getCurrentTilingSecurityInfo()->angle;
    if (a != 0) {
        // The picture view turns about its frame's origin; this shift makes
        // the picture turn about its centre.
        const float theta = static_cast<float>(a / kDegreesPerRadian);
        const float hw = static_cast<float>(f.size.width / 2);
        const float hh = static_cast<float>(f.size.height / 2);
        // For an 80 by 40 frame at 90 degrees, hw is 40 and hh is 20, so x moves by 40 - 20 = 20
        // and y by 20 + 40 = 60. The turned centre then falls where it was without the rotation.
        f.origin.x += hw - (hw * std::cos(theta) + hh * std::sin(theta));
        f.origin.y += hh - (hh * std::cos(theta) - hw * std::sin(theta));
    }
    const float alpha = markAlpha();
    // The mark's alpha is painted into the bitmap itself, so the picture view needs no opacity of
    // its own.
    picture_.image = preview::makeScenePicture(image->width(), image->height(), [&](Context& bitmap) {
        bitmap.setAlpha(alpha);
        bitmap.drawImage(Rect::make(0, 0, image->width(), image->height()), image);
    });
    picture_.imageFrame = f;
    // The sign is opposite to the mark's angle, and the shift above is worked out for this
    // direction.
    picture_.frameRotation = -a;
}

void PDEMarkTextView2::drawTextMark(Context& context)
{
    picture_.containerHidden = true;
    context.saveGState();
    _clipToPaperRect(context);
    // A copy, since the next call writes to the same record.
    const Rect f = _markInfo->getCurrentTilingSecurityInfo()->settingInfo.frameRect;
    // The size has to be fitted and stored before the text is drawn, because the drawing measures
    // and draws with the stored size.
    _liveResizeByRect(f);
    drawTextInFrame(context, f, false);
    context.restoreGState();
}

// Draws the text and, if that succeeded, the square or circle around it; a result of 0 means
// success. A text that cannot be drawn therefore leaves no empty outline behind.
int PDEMarkTextView2::drawTextInFrame(Context& context, const Rect& f, bool opaque)
{
    int x = 0;
    int y = 0;
    _textDrawPoint(&x, &y, f, _markInfo->getPaperRect());
    const int result = _drawTextStampMark(context, x, y, opaque);
    if (result == 0 && (currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) == 1 ||
                        currentInt(_markInfo->getCurrentStampmarkforStyleSquare()) == 1)) {
        _drawTextSquareAndcircleFrame(context, f, {}, opaque);
    }
    return result;
}

// A copy of the current record with its font size and strBlank divided by the scale, so that the
// tiling works in preview units. No value comes back while the scale is unknown.
std::optional<_TilingSecurityInfo> PDEMarkTextView2::stampRecordForDrawing()
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    const float s = _getScale();
    if (current == nullptr || s == 0) {
        return std::nullopt;
    }
    // Changes for this drawing only, on a copy of the model's record.
    _TilingSecurityInfo record = *current;
    record.fontInfo.fontSize /= s;
    record.previewPaperRect = _markInfo->getPaperRect();
    record.strBlank /= s;
    // The same replacement as in _getCurrentStampmarkforColor, needed here because the tiled
    // drawing takes the colour from the record.
    if (iDataManager->getStampMarkDisableMonoMode() == 1 &&
        model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageColorMode")) == 0) {
        record.colorNo = 1;
    }
    return record;
}

// The tint block's counterpart of stampRecordForDrawing. Its factor is the paper's width on the
// preview divided by the page's side, so it multiplies where the other one divides.
std::optional<_TilingSecurityInfo> PDEMarkTextView2::trustRecordForDrawing()
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    const Rect page = iDataManager->get72dpiPageRect();
    const double pw = iDataManager->isPortrait() ? page.size.width : page.size.height;
    if (current == nullptr || !(pw > 0)) {
        return std::nullopt;
    }
    const Rect paper = _markInfo->getPaperRect();
    _TilingSecurityInfo record = *current;
    record.previewPaperRect = paper;
    // A 238 unit wide paper for a 595 point side gives 0.4, and a font size of 50 becomes 20.
    const float k = static_cast<float>(paper.size.width / pw);
    if (record.tilingType != 2) {
        record.fontInfo.fontSize *= k;
        record.strBlank *= k;
    } else {
        const Rect tile = PDETilingSecurityInfo::getTrustMarkTileRect(
            int16Of(static_cast<double>(model::choiceInteger(_markInfo->getCurrentStampmarkforTileSize()))));
        // Tile sizes carry an extra factor of 72/600: with k at 0.5, g is 0.06 and a tile 500 wide
        // becomes 30. Only the size is scaled; the origin is taken as it is.
        const float g = k * 72.0F / 600.0F;
        record.trustMarkTileRect = Rect::make(tile.origin.x, tile.origin.y, tile.size.width * g, tile.size.height * g);
    }
    // A target without a density range counts its maximum as 6.
    const uint32_t densityMax = _markInfo->getDensityMax() != 0 ? _markInfo->getDensityMax() : 6;
    // The highest density gives an alpha of 0.6: density 3 of 6 gives 0.3.
    record.alpha = static_cast<float>(record.density * 0.6 / densityMax);
    if (model::choiceInteger(iDataManager->choiceFromKeyword("KlxpageColorMode")) == 0) {
        record.colorNo = 0;
    }
    // Tile positions are not rounded to whole pixels on the preview.
    record.isBitmapTarget = 0;
    return record;
}

void PDEMarkTextView2::_drawTrustMark(Context& context)
{
    if (auto record = trustRecordForDrawing()) {
        _drawTilingTrustMark(context, *record, true);
    }
}

// Draws in a bottom-up space clipped to the paper. The clip is set before the flip, while the
// context still has the view's coordinates. The record is the caller's copy and may be changed
// here.
int PDEMarkTextView2::_drawTilingStampMark(Context& context, _TilingSecurityInfo& record, bool isFlipped)
{
    context.saveGState();
    _clipToPaperRect(context);
    if (isFlipped) {
        // Moving by the paper's height and then flipping maps y to height - y, so the order of
        // these two calls matters.
        context.translateCTM(0, _markInfo->getPaperRect().size.height);
        context.concatCTM(kFlip);
    }
    // The size is already in preview units here, so this is a lower limit for the size on the
    // screen and not for the one in the model.
    if (record.securityType == 7 && record.fontInfo.fontSize < kMinFitSize) {
        record.fontInfo.fontSize = kMinFitSize;
    }
    const int result = drawTilingStampMark(&context, &record);
    context.restoreGState();
    return result;
}

int PDEMarkTextView2::_drawTilingTrustMark(Context& context, _TilingSecurityInfo& record, bool isFlipped)
{
    context.saveGState();
    _clipToPaperRect(context);
    if (isFlipped) {
        context.translateCTM(0, _markInfo->getPaperRect().size.height);
        context.concatCTM(kFlip);
    }
    const int result = drawTilingTrustMarkToPDE(&context, &record);
    // A failure is logged and returned, but the graphics state is still restored below.
    if (result != 0) {
        _PDELog(nullptr, "ERROR:drawTilingTrustMarkToPDE:%d", result);
    }
    context.restoreGState();
    return result;
}

// Draws the line at a point from _textDrawPoint, whose y is already negated for the flip below. It
// returns kNotDrawn without a scale or a text, before the graphics state is saved.
int PDEMarkTextView2::_drawTextStampMark(Context& context, int x, int y, bool opaque)
{
    const float s = _getScale();
    const auto text = markText();
    if (s == 0 || !text) {
        return kernova::kNotDrawn;
    }
    context.saveGState();
    const Color colour = markColour(opaque);
    Rect m;
    // The width of the unrotated line, which the drawer needs for centring.
    _getStringFrameRectFromATSUFont(nullptr, &m);
    // The drawer is a member and keeps its settings between calls, so angle, position, font,
    // underline and colour are all set anew for each drawing.
    auto& drawer = fontController_CTFontManager;
    drawer.SetAngle(_markInfo->getAngle());
    drawer.SetDrawPosition(static_cast<float>(x), static_cast<float>(y));
    drawer.SetFontNameWithNSString(_markInfo->getCurrentStampmarkforFontName().value_or(""));
    drawer.SetFontSize(currentFontSize() / s);
    drawer.SetIsDrawCenter(true, static_cast<float>(m.size.width));
    drawer.SetIsUnderline(currentInt(_markInfo->getCurrentStampmarkforStyleUnderLine()) == 1);
    drawer.SetFontColor(static_cast<float>(colour.red), static_cast<float>(colour.green),
                        static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
    // Back to a y-up space, so that the glyphs stand upright in the view.
    context.concatCTM(kFlip);
    // The text matrix is read and put back by hand, so text drawn later in this context does not
    // inherit the one set here.
    const AffineTransform textMatrix = context.textMatrix();
    context.setTextMatrix({});
    const int result = drawer.DrawString(&context, &*text);
    context.setTextMatrix(textMatrix);
    context.restoreGState();
    return result;
}

void PDEMarkTextView2::_drawTextSquareAndcircleFrame(Context& context, const Rect& rect, const Rect& paperRect,
                                                     bool opaque)
{
    (void)paperRect;
    const float a = static_cast<float>(floatValue(_markInfo->getCurrentStampmarkforAngle().value_or("0")));
    const float theta = static_cast<float>(a / -kDegreesPerRadian);
    const Color colour = markColour(opaque);
    context.saveGState();
    context.setStrokeColor(colour);
    // The square turns with the mark. It and the circle are tested separately, so both are drawn
    // when both styles are on.
    if (currentInt(_markInfo->getCurrentStampmarkforStyleSquare()) == 1) {
        Point p1;
        Point p2;
        Point p3;
        Point p4;
        PDEStampMarkUtil::getRotationPoint(theta, rect, &p1, &p2, &p3, &p4);
        PDEStampMarkUtil::drawRectAtPoint(&context, &colour, preview::kStampStroke, 1.1F, p1, p2, p3, p4);
    }
    if (currentInt(_markInfo->getCurrentStampmarkforStyleCircle()) == 1) {
        double radius = 0;
        Point centre;
        // The circle depends on the frame alone, since a turn about its centre would not change
        // it.
        PDEStampMarkUtil::getAngleCenterPoint(rect, &radius, &centre);
        strokeCircle(context, centre, radius, 1.1);
    }
    context.restoreGState();
}

// Uses the same frame and angle as _knobUnderPoint, so that the corners the user sees are the ones
// that react. The knobs come after the outline and cover its corners.
void PDEMarkTextView2::_drawResizeFrame(Context& context)
{
    const Decoration d = decoration();
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    PDEStampMarkUtil::getRotationPoint(viewAngleRadians(), _getFrameRect(), &p1, &p2, &p3, &p4);
    context.saveGState();
    PDEStampMarkUtil::drawRectAtPoint(&context, &d.frame, preview::kStampStroke, static_cast<float>(d.lineWidth), p1,
                                      p2, p3, p4);
    context.restoreGState();
    for (const Point& p : {p1, p2, p3, p4}) {
        _drawKnobAtPoint(context, p);
    }
}

void PDEMarkTextView2::_drawKnobAtPoint(Context& context, Point point)
{
    const Decoration d = decoration();
    context.saveGState();
    context.setLineWidth(d.lineWidth);
    context.setFillColor(kDarkControlShadow);
    // Two 7 by 7 squares: the dark one lies one unit further right and down, and the face covers
    // the rest, which leaves a shadow along two edges.
    context.fillRect(Rect::make(point.x - 3, point.y - 3, 7, 7));
    context.setFillColor(d.face);
    context.fillRect(Rect::make(point.x - 4, point.y - 4, 7, 7));
    context.restoreGState();
}

// Draws the circle with the rotation knob on it and stores the knob's place in _circleRect.
// _knobUnderPoint depends on that rectangle, so the rotation knob can be hit only where it was
// last drawn.
void PDEMarkTextView2::_drawRotateFrame(Context& context)
{
    const Decoration d = decoration();
    const float theta = viewAngleRadians();
    double radius = 0;
    Point centre;
    PDEStampMarkUtil::getAngleCenterPoint(_getFrameRect(), &radius, &centre);
    context.saveGState();
    context.setStrokeColor(d.frame);
    strokeCircle(context, centre, radius, onOS106() ? 1.1 : d.lineWidth);
    const float alpha = theta + kHalfPi;
    // The view's y runs downwards, hence the minus for the sine. With centre 100, 100, radius 50
    // and angle 0, the knob is at 100, 50, straight above the centre.
    const Point knob{centre.x + radius * std::cos(alpha), centre.y - radius * std::sin(alpha)};
    _circleRect = Rect::make(knob.x - 4, knob.y - 4, 8, 8);
    context.setFillColor(kBlue);
    Path disc;
    disc.addEllipseInRect(Rect::make(knob.x - 5, knob.y - 5, 10, 10));
    context.fillPath(disc);
    context.restoreGState();
}

// Draws the picture straight into the context, at full opacity and without the mark's angle,
// unlike showImageMark, which goes through the picture view.
void PDEMarkTextView2::_drawImageStampMark(Context& context)
{
    const auto image = _markInfo->getCurrentSecurityImage();
    if (!image) {
        return;
    }
    const Rect f = _markInfo->getCurrentStampmarkforFrameRect();
    context.saveGState();
    // Upright in the flipped view.
    context.translateCTM(f.origin.x, f.origin.y + f.size.height);
    context.concatCTM(kFlip);
    context.setAlpha(1);
    context.drawImage(Rect::make(0, 0, f.size.width, f.size.height), image);
    context.restoreGState();
}

// The line is as long as the measured text and starts at x, y in the flipped space, where y is
// expected negated as _textDrawPoint delivers it.
void PDEMarkTextView2::_drawUnderLine(Context& context, int x, int y, const Rect& rect, const Rect& paperRect,
                                      bool opaque)
{
    (void)rect;
    (void)paperRect;
    (void)opaque;
    Rect m;
    _getStringFrameRectFromATSUFont(nullptr, &m);
    const int width = _getTextUnderLineWidth();
    const Color colour = markColour(false);
    context.saveGState();
    context.concatCTM(kFlip);
    context.translateCTM(x, y);
    context.rotateCTM(viewAngleRadians());
    Path line;
    // The offset depends on the line's width: a width of 4 puts the line at y -2 and a width of 1
    // at y 1.
    line.moveTo({0, -static_cast<double>(width - 2)});
    line.lineTo({m.size.width, -static_cast<double>(width - 2)});
    context.setStrokeColor(colour);
    context.setLineWidth(width);
    context.strokePath(line);
    context.restoreGState();
}

// Takes the length from the given rectangle instead of measuring the text; the bounds returned by
// _textDrawPoint2 have the fitting width.
void PDEMarkTextView2::_drawUnderLine2(Context& context, int x, int y, const Rect& rect, const Rect& paperRect,
                                       bool opaque)
{
    (void)paperRect;
    context.saveGState();
    context.concatCTM(kFlip);
    context.translateCTM(x, y);
    context.rotateCTM(viewAngleRadians());
    Path line;
    line.moveTo({0, 0});
    line.lineTo({rect.size.width, 0});
    context.setStrokeColor(markColour(opaque));
    context.setLineWidth(_getTextUnderLineWidth());
    context.strokePath(line);
    context.restoreGState();
}

// Live editing.

void PDEMarkTextView2::writeKeyword(const std::string& text, std::string_view keyword, MarkControl field,
                                    MarkControl stepper)
{
    if (iDataManager == nullptr) {
        return;
    }
    iDataManager->setObjectForDataDict(text, keyword);
    // Read back after storing, so the controls show what the settings hold and not merely what was
    // asked for.
    const auto choice = iDataManager->choiceFromKeyword(keyword);
    setUIValueToEditText(iDataManager->control(field), choice);
    // The stepper is set without a comparison, while the field beside it is written only if its
    // number differs.
    if (MarkValueControl* step = iDataManager->control(stepper); step != nullptr && choice) {
        step->setStringValue(*choice);
    }
}

// The controls show whole sizes: 12.7 is written as 12, while the model keeps the exact value
// through storeFontSize.
void PDEMarkTextView2::writeFontSize(float size)
{
    const std::string text = std::to_string(int16Of(size));
    writeKeyword(text, "KlxpageTrustMarkTextFontSize", MarkControl::TintBlockFontSizeText,
                 MarkControl::TintBlockFontSizeStep);
    // For other tiling types the same two controls show the frame's width, which _liveResizeByRect
    // writes.
    if (currentInt(_markInfo->getCurrentStampmarkforTilingType()) == 1) {
        writeKeyword(text, "KlxpageStampTextFontSize", MarkControl::StampMarkSizeText, MarkControl::StampMarkSizeStep);
    }
}

// Fits the mark to a frame and brings the model and the controls up to date. drawTextMark calls it
// before each drawing, so it has to give the same result when called again with the same frame.
void PDEMarkTextView2::_liveResizeByRect(const Rect& rect)
{
    cursor_ = MarkCursor::Crosshair;
    const Rect f = _getFrameRect();
    if (_isImageSecurityType()) {
        // A picture frame with a side of 5 units or less is not stored; the last usable size
        // remains.
        if (f.size.width > 5 && f.size.height > 5) {
            _markInfo->setCurrentStampmarkforImageStampRect(f);
            _setFrameRectWithMagnification(1);
            needsDisplay_ = true;
        }
        return;
    }
    float size = currentFontSize();
    if (_markInfo->getCurrentTarget() == kStampMarkTarget) {
        const float s = _getScale();
        size = _getMarkFontSize(rect, std::max(kMinFitSize, size));
        // kMinFitSize is a size on the preview, so it is multiplied by the scale to compare with a
        // stored size. With an unknown scale the limit is 0 and changes nothing.
        size = std::max(size, kMinFitSize * s);
    } else {
        size = std::clamp(size, 40.0F, 200.0F);
    }
    storeFontSize(size);
    writeFontSize(size);
    if (currentInt(_markInfo->getCurrentStampmarkforTilingType()) != 1) {
        _markInfo->setCurrentStampmarkforFrameRect(rect);
        // Read after the frame is stored, as it is derived from the mark information that was just
        // changed.
        const Rect placed = _markInfo->getCurrentStampmarkforPaperCenterFrameRect();
        const struct {
            double value;
            MarkControl field;
            MarkControl stepper;
        } shown[] = {
            {placed.size.width, MarkControl::StampMarkSizeText, MarkControl::StampMarkSizeStep},
            {placed.origin.x, MarkControl::StampMarkOriginXText, MarkControl::StampMarkOriginXStep},
            {placed.origin.y, MarkControl::StampMarkOriginYText, MarkControl::StampMarkOriginYStep},
        };
        if (iDataManager != nullptr) {
            for (const auto& item : shown) {
                const std::string text = std::to_string(platform::base::truncSaturated(item.value));
                // These values go to the controls directly; no keyword is stored for them here.
                setUIValueToEditText(iDataManager->control(item.field), text);
                if (MarkValueControl* step = iDataManager->control(item.stepper); step != nullptr) {
                    step->setStringValue(text);
                }
            }
        }
    }
    _setFrameRectWithMagnification(1);
    needsDisplay_ = true;
}

}  // namespace dialog::security

// Knobs and live editing.

namespace dialog::security {

// The tests run from small to large claims: corner knobs first, because they overlap the frame,
// then the inside, then the rotation knob. The last is found only if the point is not inside the
// frame.
int PDEMarkTextView2::_knobUnderPoint(Point point)
{
    if (_markInfo == nullptr) {
        return kNoKnob;
    }
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    preview::PDEStampMarkUtil::getRotationPoint(viewAngleRadians(), _getFrameRect(), &p1, &p2, &p3, &p4);
    const struct {
        Point corner;
        KnobHit hit;
    } knobs[] = {{p1, kTopLeftKnob}, {p2, kTopRightKnob}, {p4, kBottomLeftKnob}, {p3, kBottomRightKnob}};
    for (const auto& knob : knobs) {
        if (pointInRect(point, knobArea(knob.corner))) {
            return knob.hit;
        }
    }
    // In square mode the inside does not react, so the square can be resized and turned but not
    // moved.
    if (!_isSquareRect() && polygonContains({p1, p2, p3, p4}, point)) {
        return kInsideFrame;
    }
    if (pointInRect(point, Rect::make(_circleRect.origin.x, _circleRect.origin.y, 8, 8))) {
        return kRotationKnob;
    }
    return kNoKnob;
}

// Decides by the place of the press what the following drags do, and records the starting values
// for them. Without mark information no knob is found, so the cases that read _markInfo are not
// reached.
void PDEMarkTextView2::mouseDown(const MarkPointerEvent& event)
{
    tracking_ = {};
    _knobHit = _knobUnderPoint(event.location);
    switch (_knobHit) {
    case kBottomLeftKnob:
    case kBottomRightKnob:
    case kTopLeftKnob:
    case kTopRightKnob:
        beginResize(event.location);
        break;
    case kInsideFrame:
        tracking_.kind = Track::Move;
        // The stored frame, not the one enlarged for a circle, since liveMoveStep writes this
        // rectangle back to the model.
        tracking_.frame = _markInfo->getCurrentStampmarkforFrameRect();
        tracking_.last = event.location;
        cursor_ = MarkCursor::ClosedHand;
        break;
    case kRotationKnob: {
        tracking_.kind = Track::Rotate;
        const Rect f = _getFrameRect();
        // The centre is fixed for the whole drag, so the angle is measured from one point
        // throughout.
        tracking_.centre = {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
        cursor_ = MarkCursor::PointingHand;
        break;
    }
    default:
        // A press beside the mark starts nothing, but in square mode it still puts the square
        // back.
        endPress();
        break;
    }
}

void PDEMarkTextView2::mouseDragged(const MarkPointerEvent& event)
{
    switch (tracking_.kind) {
    case Track::Move:
        liveMoveStep(event.location);
        break;
    case Track::Rotate:
        liveRotationStep(event);
        break;
    case Track::Resize:
        liveResizeStep(event.location, false);
        break;
    case Track::None:
        break;
    }
}

void PDEMarkTextView2::mouseUp(const MarkPointerEvent& event)
{
    (void)event;
    // A press that hit nothing was already ended in mouseDown.
    if (tracking_.kind != Track::None) {
        endPress();
    }
}

// Ends a press and is fit to run when nothing was being tracked. The cursor goes back to the arrow
// only if a knob or the frame was held.
void PDEMarkTextView2::endPress()
{
    tracking_ = {};
    if (_isSquareRect()) {
        // The square snaps back; what the edit stored in the model stays.
        initializeResizeFrameRect();
        needsDisplay_ = true;
    }
    if (_knobHit != kNoKnob) {
        cursor_ = MarkCursor::Arrow;
        _knobHit = kNoKnob;
    }
}

// Moves the frame by the distance since the last event, not since the press.
void PDEMarkTextView2::liveMoveStep(Point point)
{
    Rect& f = tracking_.frame;
    f.origin.x += static_cast<float>(point.x - tracking_.last.x);
    f.origin.y += static_cast<float>(point.y - tracking_.last.y);
    // Updated even when the frame is held at the paper's edge, so the frame follows again as soon
    // as the pointer turns back.
    tracking_.last = point;
    // The centre stays on the paper.
    const Rect paper = _markInfo->getPaperRect();
    const double cx = f.origin.x + f.size.width / 2;
    const double cy = f.origin.y + f.size.height / 2;
    // Up to half of the frame may leave the paper. On a paper from 0 to 200, a frame 60 wide whose
    // centre would be at -10 gets x -30, which puts its centre at 0.
    if (cx < paper.origin.x) {
        f.origin.x = paper.origin.x - f.size.width / 2;
    } else if (cx > paper.origin.x + paper.size.width) {
        f.origin.x = paper.origin.x + paper.size.width - f.size.width / 2;
    }
    if (cy < paper.origin.y) {
        f.origin.y = paper.origin.y - f.size.height / 2;
    } else if (cy > paper.origin.y + paper.size.height) {
        f.origin.y = paper.origin.y + paper.size.height - f.size.height / 2;
    }
    _markInfo->setCurrentStampmarkforFrameRect(f);
    needsDisplay_ = true;
}

// Stores the angle in the mark information and passes it to the keyword and controls of the
// current target. Callers bring it into range first; this method does not wrap it.
void PDEMarkTextView2::storeAngle(int angle)
{
    _markInfo->setCurrentStampmarkforAngle(model::PDEUtil::strNumToNS(angle));
    const std::string text = model::PDEUtil::strShortToNS(int16Of(angle));
    const auto target = _markInfo->getCurrentTarget();
    if (target == kStampMarkTarget) {
        writeKeyword(text, "KlxpageStampRotateAngle", MarkControl::WaterMarkRotateAngleText,
                     MarkControl::WaterMarkRotateAngleStep);
    } else if (target == kTintBlockTarget) {
        writeKeyword(text, "KlxpageTrustMarkRotateAngle", MarkControl::TintBlockRotateAngleText,
                     MarkControl::TintBlockRotateAngleStep);
    }
    needsDisplay_ = true;
}

void PDEMarkTextView2::liveRotationStep(const MarkPointerEvent& event)
{
    const Point c = tracking_.centre;
    int a = preview::PDEStampMarkUtil::getKakudo(static_cast<float>(event.location.x - c.x),
                                                 static_cast<float>(event.location.y - c.y));
    // Snapping before the quarter turn is added makes no difference to the result, as 90 and 270
    // are multiples of 15.
    if (event.shiftOrOption) {
        a = snapTo15(a);
    }
    // Undoes the quarter turn at which the knob is drawn and keeps the result at 180 or below: -90
    // gives 0, 90 gives 180, and 120 gives -150.
    storeAngle(a + 90 <= 180 ? a + 90 : a - 270);
}

// Turns the mark by a trackpad gesture, relative to the stored angle and without a press, so
// tracking_ plays no part.
void PDEMarkTextView2::rotateWithEvent(float rotation, bool shiftOrOption)
{
    if (_markInfo == nullptr || _markInfo->getCurrentTilingSecurityInfo() == nullptr) {
        return;
    }
    const float angle = static_cast<float>(floatValue(_markInfo->getCurrentStampmarkforAngle().value_or("0")));
    int a = platform::base::truncSaturated(angle - rotation);
    if (shiftOrOption) {
        a = snapTo15(a);
    }
    // Brings the angle into -179 to 180 by at most one turn: 190 becomes -170, and -180 becomes
    // 180.
    if (a > 180) {
        a -= 360;
    }
    if (a < -179) {
        a += 360;
    }
    storeAngle(a);
}

// Sets up a resize from a corner: the start point, the centre that stays fixed, and the longest
// side a stamp mark may reach. magnifyWithEvent uses it too, without a mouse press.
void PDEMarkTextView2::beginResize(Point start)
{
    const Rect paper = _markInfo->getPaperRect();
    const Rect f0 = _getFrameRect();
    tracking_.kind = Track::Resize;
    tracking_.start = start;
    tracking_.frame = f0;
    tracking_.centre = {f0.origin.x + f0.size.width / 2, f0.origin.y + f0.size.height / 2};
    // For tiling type 1 the limit is the paper side along the frame's longer side; otherwise it is
    // the longer side of the paper.
    if (currentInt(_markInfo->getCurrentStampmarkforTilingType()) == 1) {
        tracking_.limit = f0.size.width >= f0.size.height ? paper.size.width : paper.size.height;
    } else {
        tracking_.limit = std::max(paper.size.width, paper.size.height);
    }
    cursor_ = MarkCursor::Crosshair;
}

// Walks from an estimated size in steps of 1 to one that suits the frame. Growing returns the last
// size before an overflow: if 24 is too large, 23 comes back. Shrinking returns the first size
// that is strictly inside.
float PDEMarkTextView2::searchStampSize(float start, const Rect& frame, bool trackpad)
{
    const _TilingSecurityInfo* current = _markInfo->getCurrentTilingSecurityInfo();
    if (current == nullptr) {
        return start;
    }
    _TilingSecurityInfo record = *current;
    float f = std::max(kMinFitSize, start);
    Rect m;
    measureAt(record, f, &m);
    // A trackpad gesture grows the text only if both sides have room. For a mouse drag one side is
    // enough, and the loop below stops at the first overflow.
    const bool grow = trackpad ? (frame.size.width > m.size.width && frame.size.height > m.size.height)
                               : (frame.size.width > m.size.width || frame.size.height > m.size.height);
    while (f >= kMinFitSize) {
        const float tried = grow ? f + 1 : f - 1;
        if (tried < kMinFitSize) {
            break;
        }
        const bool measured = measureAt(record, tried, &m);
        if (grow) {
            // An empty measurement or the top of the range ends it at the
            // size tried.
            if (!measured || tried >= kMaxFitSize) {
                f = tried;
                break;
            }
            if (m.size.width > frame.size.width || m.size.height > frame.size.height) {
                break;
            }
            f = tried;
        } else {
            // An empty measurement while shrinking keeps the last size that could be measured.
            if (!measured) {
                break;
            }
            f = tried;
            if (frame.size.height > m.size.height && frame.size.width > m.size.width) {
                break;
            }
        }
    }
    return f;
}

// One step of a resize by mouse or trackpad. It turns the pointer's distance from the centre into
// a factor, limits it, finds the matching font or picture size, and scales the frame. Needs the
// state set by beginResize.
void PDEMarkTextView2::liveResizeStep(Point point, bool trackpad)
{
    const Point c = tracking_.centre;
    const Point start = tracking_.start;
    // A coordinate past the centre counts as 2 points from it, so the frame
    // never turns inside out.
    Point q = point;
    // A negative product means that the pointer and the start lie on opposite sides of the centre:
    // with the centre at 100 and the start at 150, a pointer at 80 is moved to 102.
    if ((point.x - c.x) * (start.x - c.x) < 0) {
        q.x = start.x > c.x ? c.x + 2 : c.x - 2;
    }
    if ((point.y - c.y) * (start.y - c.y) < 0) {
        q.y = start.y > c.y ? c.y + 2 : c.y - 2;
    }
    // The frame as it is now, not as it was at the press, so the factor of each step is relative
    // to the step before.
    const Rect f = _getFrameRect();
    const double diagonal = std::sqrt(f.size.width * f.size.width + f.size.height * f.size.height);
    // An empty frame has no diagonal to divide by, and the negated comparison stops NaN as well.
    if (!(diagonal > 0)) {
        return;
    }
    // Twice the distance from the centre is the new diagonal. With the centre at 100, 100 and the
    // pointer at 130, 140, the sides are 60 and 80 and the diagonal is 100; for a current diagonal
    // of 50 the factor is 2.
    const float ratio = static_cast<float>(
        std::sqrt(std::pow(2 * std::fabs(q.x - c.x), 2) + std::pow(2 * std::fabs(q.y - c.y), 2)) / diagonal);
    if (!trackpad && (q.x == c.x || q.y == c.y) && _markInfo->getAngle() != 0) {
        return;
    }
    const bool stampTarget = _markInfo->getCurrentTarget() == kStampMarkTarget;
    const bool image = _isImageSecurityType();
    Rect base = f;
    float r = ratio;
    if (stampTarget) {
        // With tiling type 1 the visible frame is only the square, so the stored size of the mark
        // itself is what gets scaled and limited.
        if (currentInt(_markInfo->getCurrentStampmarkforTilingType()) == 1) {
            base = image ? _markInfo->getCurrentStampmarkforImageStampRect()
                         : _markInfo->getCurrentStampmarkforFrameRect();
        }
        const double longer = std::max(base.size.width, base.size.height);
        // Lowers the factor so that the longer side stops at the limit: for a side of 200, a limit
        // of 300 and a factor of 2, r becomes 1.5.
        if (ratio * longer > tracking_.limit && longer > 0) {
            r = static_cast<float>(tracking_.limit / longer);
        }
    }
    const Rect scaled = scaledAboutCentre(base, r);
    // The factor for the frame. It is set to 0 below where the frame must stay as it is.
    float k = r;
    if (image) {
        if (scaled.size.width > 5 && scaled.size.height > 5) {
            _markInfo->setCurrentStampmarkforImageStampRect(scaled);
        } else {
            k = 0;
        }
    } else {
        const float s = _getScale();
        float size = currentFontSize();
        if (!stampTarget) {
            // Outside the stamp target no text is measured: the size changes by half of the change
            // in width, so 20 units more width add 10, within 40 to 200.
            size = std::clamp(size + static_cast<float>((scaled.size.width - f.size.width) / 2), 40.0F, 200.0F);
        } else if (s == 0) {
            // Nothing can be measured yet: the mark keeps its size and frame.
            k = 0;
        } else {
            // The scaled size is just the starting point; the search then corrects it by
            // measuring.
            size = searchStampSize(std::max(kMinFitSize, size * r), scaled, trackpad);
            // At the smallest size visible on the preview the frame stops shrinking as well,
            // otherwise the text would stick out of it.
            if (size < kMinFitSize * s) {
                size = kMinFitSize * s;
                k = 1;
            }
        }
        if (k != 0 || !stampTarget) {
            storeFontSize(size);
            // A trackpad gesture changes the stored size but leaves the keywords and controls
            // alone.
            if (!trackpad) {
                writeFontSize(size);
            }
        }
    }
    // The square follows the pointer with the unlimited factor, while the mark's own size was held
    // to the limit above.
    const float j = _isSquareRect() ? ratio : k;
    if (j > 0) {
        _setFrameRectWithMagnification(j);
    }
    needsDisplay_ = true;
}

// Treats a pinch as a drag of the bottom right corner by a tenth of deltaZ on both axes. For a 100
// by 100 frame and a delta of 50, the corner moves 5 units and the factor is 110 / 100 = 1.1.
void PDEMarkTextView2::magnifyWithEvent(float deltaZ)
{
    if (_markInfo == nullptr || _markInfo->getCurrentTilingSecurityInfo() == nullptr) {
        return;
    }
    const Rect f0 = _getFrameRect();
    const Point corner{f0.origin.x + f0.size.width, f0.origin.y + f0.size.height};
    const float d = deltaZ / 10;
    beginResize(corner);
    liveResizeStep({corner.x + d, corner.y + d}, true);
    // The resize is complete within this call; leaving the state set would make a later drag go on
    // resizing.
    tracking_ = {};
}

// A gesture has no mouseUp, so the square is put back here as endPress does after a press.
void PDEMarkTextView2::endGestureWithEvent()
{
    if (_isSquareRect()) {
        initializeResizeFrameRect();
        needsDisplay_ = true;
    }
}

}  // namespace dialog::security

// The settings model seen by the view.

namespace dialog::security {

// The methods of this class hand their calls straight on to manager_, apart from
// getStampMarkDisableMonoMode, which guards a pointer, and control, which chooses and converts a
// control.
std::optional<std::string> DataManagerMarkSettings::choiceFromKeyword(std::string_view keyword) const
{
    return manager_.choiceFromKeyword(keyword);
}

void DataManagerMarkSettings::setObjectForDataDict(std::string_view choice, std::string_view keyword)
{
    manager_.setObjectForDataDict(choice, keyword);
}

Rect DataManagerMarkSettings::get72dpiPageRect()
{
    return manager_.get72dpiPageRect();
}

Rect DataManagerMarkSettings::get72dpiPaperRect()
{
    return manager_.get72dpiPaperRect();
}

bool DataManagerMarkSettings::isPortrait() const
{
    return manager_.isPortrait();
}

int32_t DataManagerMarkSettings::getTrustMarkPaperSizeForOrientation()
{
    return manager_.getTrustMarkPaperSizeForOrientation();
}

// Without an access object the result is 0, so the colour replacement in
// _getCurrentStampmarkforColor and stampRecordForDrawing does not apply.
int DataManagerMarkSettings::getStampMarkDisableMonoMode() const
{
    const model::TabrixAccess* access = manager_.dependAccess();
    return access != nullptr ? access->getStampMarkDisableMonoMode() : 0;
}

std::string DataManagerMarkSettings::getLocalizedString(std::string_view key) const
{
    return manager_.getLocalizedString(key);
}

int DataManagerMarkSettings::getSecurityMode() const
{
    return manager_.getSecurityMode();
}

std::optional<std::string> DataManagerMarkSettings::getDataToTicketKeyword(std::string_view keyword)
{
    return manager_.getDataToTicketKeyword(keyword);
}

// Returns null for a value the switch does not list, for a control the manager does not have, and
// for one that is not a MarkValueControl. Callers must therefore test the result.
MarkValueControl* DataManagerMarkSettings::control(MarkControl which) const
{
    model::UtilControl* control = nullptr;
    // There is no default case, so a compiler that checks switches can point out a new MarkControl
    // value that has no line here.
    switch (which) {
    case MarkControl::WaterMarkRotateAngleText:
        control = manager_.getWaterMarkRotateAngleText();
        break;
    case MarkControl::WaterMarkRotateAngleStep:
        control = manager_.getWaterMarkRotateAngleStep();
        break;
    case MarkControl::TintBlockRotateAngleText:
        control = manager_.getTintBlockRotateAngleText();
        break;
    case MarkControl::TintBlockRotateAngleStep:
        control = manager_.getTintBlockRotateAngleStep();
        break;
    case MarkControl::TintBlockFontSizeText:
        control = manager_.getTintBlockFontSizeText();
        break;
    case MarkControl::TintBlockFontSizeStep:
        control = manager_.getTintBlockFontSizeStep();
        break;
    case MarkControl::StampMarkSizeText:
        control = manager_.getStampMarkSizeText();
        break;
    case MarkControl::StampMarkSizeStep:
        control = manager_.getStampMarkSizeStep();
        break;
    case MarkControl::StampMarkOriginXText:
        control = manager_.getStampMarkOriginXText();
        break;
    case MarkControl::StampMarkOriginXStep:
        control = manager_.getStampMarkOriginXStep();
        break;
    case MarkControl::StampMarkOriginYText:
        control = manager_.getStampMarkOriginYText();
        break;
    case MarkControl::StampMarkOriginYStep:
        control = manager_.getStampMarkOriginYStep();
        break;
    }
    // dynamic_cast of a null pointer gives null, so the missing control needs no test of its own.
    return dynamic_cast<MarkValueControl*>(control);
}

}  // namespace dialog::security

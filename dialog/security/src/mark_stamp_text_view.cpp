// The first-generation text stamp view: scale, measuring and fitting the
// text, its drawing and frames, and the card's stamp picture.

#include "dialog/security/mark_stamp_text_view.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/mark_text.h"
#include "common/results.h"
#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/preview_pictures.h"
#include "dialog/preview/stamp_mark_info.h"
#include "mark_values.h"
#include "platform/base/utf8_text.h"
#include "platform/core/encoding.h"

using platform::gfx::AffineTransform;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

namespace dialog::security {
namespace {

using kernova::kNotDrawn;
using model::choiceInteger;
using model::PDEUtil;
using preview::kDegreesPerRadian;
using preview::kFirstUserStamp;
using preview::PDEStampMarkUtil;

// Density handed to the colour lookup in place of the stored one when a caller asks for an opaque
// mark.
constexpr int kOpaqueDensity = 6;

bool switchedOn(MarkViewSettings& settings, std::string_view keyword)
{
    return choiceInteger(settings.choiceFromKeyword(keyword)) != 0;
}

}  // namespace

// Scale and measuring.

void PDEMarkTextView::setPaperRectScale()
{
    // iScale is the number of sheet points for one unit of the view: a sheet 595 points wide shown
    // 170 units wide gives 3.5. In landscape the sheet's height is divided instead. Without
    // settings or a positive view width the old scale stays, and a scale of 0 means it was never
    // set.
    if (iDataManager == nullptr) {
        return;
    }
    const int64_t width = choiceInteger(iDataManager->choiceFromKeyword("PaperViewWRect"));
    if (width <= 0) {
        return;
    }
    const Rect sheet = iDataManager->get72dpiPaperRect();
    iScale = static_cast<float>((iDataManager->isPortrait() ? sheet.size.width : sheet.size.height) /
                                static_cast<double>(width));
}

// Divides as setPaperRectScale does, but takes the page rectangle rather than the sheet, and
// returns the value without touching iScale. The result is 0 when it cannot be worked out.
float PDEMarkTextView::_getScale() const
{
    if (iDataManager == nullptr) {
        return 0;
    }
    const int64_t width = choiceInteger(iDataManager->choiceFromKeyword("PaperViewWRect"));
    if (width <= 0) {
        return 0;
    }
    const Rect page = iDataManager->get72dpiPageRect();
    return static_cast<float>((iDataManager->isPortrait() ? page.size.width : page.size.height) /
                              static_cast<double>(width));
}

// The size is in sheet points. Measuring and drawing divide it by iScale to get view units, so 70
// points at a scale of 3.5 are drawn at 20.
float PDEMarkTextView::storedFontSize()
{
    if (iStampMarkInfo == nullptr) {
        return 0;
    }
    return static_cast<float>(floatValue(iStampMarkInfo->getCurrentStampmarkforFontSize().value_or("")));
}

// One fortieth of the text size in view units, rounded down and at least 1: a size of 280 at a
// scale of 3.5 is 80 units and gives 2. The upper bound keeps the conversion to unsigned in range.
unsigned PDEMarkTextView::getTextUnderLineWidth()
{
    const double allowance = iScale > 0 ? storedFontSize() / iScale / 40 : 0;
    return allowance >= 1 ? static_cast<unsigned>(std::min(allowance, 1e6)) : 1U;
}

// Gives nothing when there is no model, no stored text or no result from the conversion. The
// callers take that as "not drawn", so they need no separate check of the model.
std::optional<std::u16string> PDEMarkTextView::stampText()
{
    if (iStampMarkInfo == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> text = iStampMarkInfo->getCurrentStampmarkforTextStamp();
    return text ? platform::base::utf16FromUtf8(*text) : std::nullopt;
}

int PDEMarkTextView::getCTFontStringFrameRect(Rect* rect, float fontSize)
{
    // The scale is set before anything is measured.
    if (iScale == 0) {
        setPaperRectScale();
    }
    const std::optional<std::u16string> text = stampText();
    // A zero scale would be a divisor below, so an unknown paper width ends here with rect left as
    // the caller passed it.
    if (iScale == 0 || !text) {
        return kNotDrawn;
    }
    preview::CTFontManager measure;
    measure.SetFontNameWithNSString(iStampMarkInfo->getCurrentStampmarkforFontName().value_or(""));
    measure.SetFontSize(fontSize / iScale);
    return measure.GetStringFrameRect(nullptr, &*text, rect, nullptr);
}

// Searches for the font size at which the text fills the target, stores that size and returns the
// text's frame centred in the target. Example with five characters, start 200 and a real limit of
// 237.3: the sizes tried are 200, 300, 250, 225, 237, 243 and 240, which leaves lo at 237 and hi
// at 240. The climb in tenths then ends at 237.4. The model must exist; both callers check it.
Rect PDEMarkTextView::fitText(const Rect& target, size_t n, float start, bool stopOnFailure)
{
    // Short texts need larger letters to fill the same target, so their search takes wider steps.
    int step = n < 3 ? 400 : 100;
    float size = start;
    int lo = 0;
    int hi = 0;
    bool failed = false;
    Rect frame;
    // Measures at a size and centres the frame in the target; true when it
    // fits or is too small to tell (a degenerate target).
    const auto small = [&](float s) {
        Rect m{};
        // A search from a stored size may step below zero: nothing to measure.
        if (s > 0 && getFrameRect(&m, s) != 0) {
            // Stays set for the rest of the search. If the caller does not stop on failure, the
            // zero size counts as too small, and the search goes on upward.
            failed = true;
            m = {};
        }
        frame = Rect::make(target.origin.x + (target.size.width - m.size.width) / 2,
                           target.origin.y + (target.size.height - m.size.height) / 2, m.size.width, m.size.height);
        // The comparison is strict, so a text exactly as wide as the target does not fit. A width
        // or height under 4 counts as fitting and sends the search to larger sizes.
        return (m.size.width < target.size.width && m.size.height < target.size.height) || m.size.width < 4 ||
               m.size.height < 4;
    };
    for (bool lastRound = false;;) {
        const bool fits = small(size);
        if (failed && stopOnFailure) {
            // Leaves before the size is stored, so a text that cannot be measured keeps its old
            // font size.
            return {};
        }
        if (fits) {
            // lo and hi hold the whole part of the last size that fitted and the last that did
            // not. The size moves by the full step here, and the step is halved only afterwards.
            lo = static_cast<int>(size);
            size += static_cast<float>(step);
        } else {
            hi = static_cast<int>(size);
            size -= static_cast<float>(step);
        }
        if (lastRound) {
            break;
        }
        // Once the step has dropped below 6, one more round is measured and the loop ends.
        if (step >= 6 && (lo != 0 || hi != 0)) {
            step /= 2;
        } else {
            lastRound = true;
        }
    }
    // With no gap between the bounds there is nothing to refine. That includes hi still being 0
    // because no measured size was too large.
    if (static_cast<float>(hi) > static_cast<float>(lo + 0.1)) {
        // Upward in tenths to the first size that no longer fits.
        size = static_cast<float>(lo + 0.1);
        while (small(size)) {
            if (failed && stopOnFailure) {
                return {};
            }
            // Ends the climb before it reaches hi, which is already known not to fit.
            if (!(size + 0.1F < static_cast<float>(hi))) {
                break;
            }
            size += 0.1F;
        }
        if (failed && stopOnFailure) {
            return {};
        }
    }
    // The size goes both to the model and to the dialog's data, so the two agree after the fit.
    const std::string text = PDEUtil::strFloatToNS(size);
    iStampMarkInfo->setCurrentStampmarkforFontSize(text);
    if (iDataManager != nullptr) {
        iDataManager->setObjectForDataDict(text, "KlxpageStampTextFontSize");
    }
    return frame;
}

Rect PDEMarkTextView::getMarkRect(const Rect& target)
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    // The step is chosen by the text's length in the model's encoding.
    const std::string text = iStampMarkInfo->getCurrentStampmarkforTextStamp().value_or("");
    // Room for one unit for each byte of the text, and one more.
    std::vector<uint16_t> units(text.size() + 1);
    int32_t count = 0;
    const std::optional<uint32_t> encoding =
        platform::core::encodingOfStringEncoding(static_cast<uint32_t>(iStampMarkInfo->getEncoding()));
    if (encoding) {
        SJISToUnicode(text.c_str(), units.data(), units.size(), *encoding, &count);
    }
    // An unknown encoding leaves the count at 0, which is treated like a short text. Two
    // characters start at 800 with steps of 400, five at 200 with steps of 100.
    const size_t n = static_cast<size_t>(std::max(count, 0));
    return fitText(target, n, n < 3 ? 800.0F : 200.0F, true);
}

// Differs from getMarkRect in three ways: the length comes from the stamp's name, the search
// starts at the stored size times the page scale, and a failed measurement does not stop it. An
// empty name gives an empty rectangle and leaves the stored size alone.
Rect PDEMarkTextView::_getMarkRect(const Rect& target)
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    const auto name = platform::base::utf16FromUtf8(iStampMarkInfo->getCurrentStampmarkforStampName().value_or(""));
    const size_t n = name ? name->size() : 0;
    if (n == 0) {
        return {};
    }
    return fitText(target, n, storedFontSize() * _getScale(), false);
}

// Finds where the text starts once the mark is turned about the centre of r. The y is negated for
// the y-up space drawStampMarkSub switches to. Example at angle 0 with r at (100, 200) sized 80 by
// 40, and a text frame 30 high with origin y 0: x is 100 and y is -(200 + 35) = -235.
void PDEMarkTextView::textDrawPoint(int* x, int* y, const Rect& r)
{
    *x = 0;
    *y = 0;
    if (iStampMarkInfo == nullptr) {
        return;
    }
    Rect f{};
    getFrameRect(&f, storedFontSize());
    const auto phi = static_cast<float>(iStampMarkInfo->getAngle() / kDegreesPerRadian);
    const auto cx = static_cast<float>(r.origin.x + r.size.width / 2);
    const auto cy = static_cast<float>(r.origin.y + r.size.height / 2);
    const auto dx = static_cast<float>(-r.size.width / 2);
    // Offset from the centre of r to the text's line before turning; it centres the text's height
    // within the rectangle's.
    const float v = (static_cast<float>(r.origin.y) - cy) + static_cast<float>(f.origin.y) +
                    static_cast<float>(r.size.height + f.size.height) / 2;
    const float c = std::cos(phi);
    const float s = std::sin(phi);
    *x = static_cast<int>(cx + dx * c + v * s);
    *y = -static_cast<int>(cy - dx * s + v * c);
}

// Rectangles.

bool PDEMarkTextView::isEditable()
{
    return iStampMarkInfo != nullptr && choiceInteger(iStampMarkInfo->getCurrentStampmarkNo()) >= kFirstUserStamp;
}

// Has a side effect: the fit through getMarkRect also stores a new font size.
Rect PDEMarkTextView::getMarkDefRect()
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    // The text fitted to a square of half the paper's shorter side, centred
    // on the paper.
    const Rect p = iStampMarkInfo->getPaperRect();
    const double side = std::min(p.size.width, p.size.height) / 2;
    const Rect fitted = getMarkRect(Rect::make(std::floor(p.origin.x), std::floor(p.origin.y), side, side));
    // Just the fitted size matters, not where the square lay. On a 600 by 800 paper the square is
    // 300; a text fitted to 290 by 60 is placed at (155, 370).
    return Rect::make(p.origin.x + (p.size.width - fitted.size.width) / 2,
                      p.origin.y + (p.size.height - fitted.size.height) / 2, fitted.size.width, fitted.size.height);
}

// Moves and resizes both end up here, so the text is refitted, and its font size stored again, at
// each step of a drag.
void PDEMarkTextView::setCurrentStampMarkRect(const Rect& rect)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    // The text's frame at the size that fills the edited rectangle; a text
    // that cannot be laid out keeps its rectangle.
    const Rect fitted = getMarkRect(rect);
    if (fitted == Rect{}) {
        return;
    }
    // The model keeps the rectangle in view coordinates; setMarkRect then derives the stored
    // original rectangle from it and passes that to the dialog's data.
    iStampMarkInfo->setCurrentStampmarkforStampRect(fitted);
    setMarkRect(fitted, true);
}

// Drawing.

Color PDEMarkTextView::markColour(bool opaque)
{
    // Reads the model without a check, so callers must have made sure that it is there.
    const int density =
        opaque ? kOpaqueDensity : static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforDensity()));
    return PDEStampMarkUtil::getStampMarkColor_color(
        density, static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforColor())));
}

// Draws the text at a point from textDrawPoint and returns 0 on success. When it gets as far as
// drawing, it leaves the context mirrored, so the caller has to save and restore the graphics
// state around it.
int PDEMarkTextView::drawStampMarkSub(Context& context, int x, int y, bool opaque)
{
    if (iScale == 0) {
        setPaperRectScale();
    }
    const std::optional<std::u16string> text = stampText();
    if (iScale == 0 || !text) {
        return kNotDrawn;
    }
    const float size = storedFontSize();
    Rect f{};
    getFrameRect(&f, size);
    const Color colour = markColour(opaque);
    auto& drawer = fontController_CTFontManager;
    drawer.SetAngle(iStampMarkInfo->getAngle());
    drawer.SetDrawPosition(static_cast<float>(x), static_cast<float>(y));
    drawer.SetFontNameWithNSString(iStampMarkInfo->getCurrentStampmarkforFontName().value_or(""));
    drawer.SetFontSize(size / iScale);
    // The width passed is the one measured at the same size above, so the drawer centres the line
    // within the frame the point was worked out from.
    drawer.SetIsDrawCenter(true, static_cast<float>(f.size.width));
    drawer.SetIsUnderline(choiceInteger(iStampMarkInfo->getCurrentStampmarkforStyleUnderLine()) == 1);
    drawer.SetFontColor(static_cast<float>(colour.red), static_cast<float>(colour.green),
                        static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
    // Back to a y-up space, where the glyphs stand upright; it stays for
    // the frames drawn next.
    context.concatCTM(AffineTransform{1, 0, 0, -1, 0, 0});
    const AffineTransform textMatrix = context.textMatrix();
    // Starts from the identity, so that a matrix left by earlier text does not add to this one;
    // the old matrix is put back after the drawing.
    context.setTextMatrix({});
    const int result = drawer.DrawString(&context, &*text);
    context.setTextMatrix(textMatrix);
    return result;
}

// Must follow a drawStampMarkSub that drew, since it relies on the mirrored space left behind.
// Square and circle are independent settings, and a mark can have both.
void PDEMarkTextView::drawTextSquareAndcircleFrame(Context& context, const Rect& rect)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    // Stamps numbered below the first user stamp get no frame, the same limit isEditable uses.
    if (choiceInteger(iStampMarkInfo->getCurrentStampmarkNo()) < kFirstUserStamp) {
        return;
    }
    const Color colour = markColour(false);
    // Mirrored into the y-up space the text was drawn in.
    Rect r = rect;
    // A rectangle from y = 200 with a height of 40 becomes one from -240 to -200.
    r.origin.y = -(r.origin.y + r.size.height);
    context.saveGState();
    context.setLineWidth(1.1);
    context.setStrokeColor(colour);
    if (choiceInteger(iStampMarkInfo->getCurrentStampmarkforStyleSquare()) != 0) {
        const auto theta = static_cast<float>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforAngle()));
        Point p1;
        Point p2;
        Point p3;
        Point p4;
        PDEStampMarkUtil::getRotationPoint(static_cast<float>(theta / kDegreesPerRadian), r, &p1, &p2, &p3, &p4);
        PDEStampMarkUtil::drawRectAtPoint(&context, &colour, preview::kStampStroke, 1.1F, p1, p2, p3, p4);
    }
    if (choiceInteger(iStampMarkInfo->getCurrentStampmarkforStyleCircle()) != 0) {
        double radius = 0;
        Point centre;
        PDEStampMarkUtil::getAngleCenterPoint(r, &radius, &centre);
        context.strokePath(markCircle(centre, radius));
    }
    context.restoreGState();
}

// Draws the text and its frames for the screen or for the card's picture. The card's drawing may
// first lay marks out again and change the model; the screen drawing leaves the rectangles as they
// are.
int PDEMarkTextView::drawStampMark(Context& context, DrawMode mode)
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return kNotDrawn;
    }
    // The matching restore also removes the mirroring drawStampMarkSub leaves, so later drawing is
    // back in the view's space.
    context.saveGState();
    if (mode == kCard) {
        const Rect old = iStampMarkInfo->getCurrentStampmarkforPaperRect(iDataManager->isPortrait());
        const Rect p = iStampMarkInfo->getPaperRect();
        // The remembered rectangle's origin holds the paper size codes, so
        // the paper is known by its size.
        if (p.size != old.size) {
            // The scale has to follow the new paper before anything is laid out, because the
            // fitting divides by it.
            setPaperRectScale();
            // A name stamp lays out just itself again, while a user text goes through the whole
            // list of marks.
            const int type = currentType();
            if (type == preview::kStampName) {
                resetCurrentStampMarkRect(true);
            } else if (type == preview::kStampUserText) {
                resetAllStampMarkRect();
            }
        }
        // A mark without a rectangle gets the default one now, before the rectangle is read below
        // for the drawing.
        if (isEmpty(iStampMarkInfo->getCurrentStampmarkforStampRect())) {
            setPaperRectScale();
            resetCurrentStampMarkRect(true);
        }
        // The card's picture is not flipped; the drawing is laid out as the view's.
        context.concatCTM(AffineTransform{1, 0, 0, -1, 0, frame_.size.height});
    }
    // Comes after the card's flip, because the paper rectangle is in the view's coordinates.
    clipToPaperRect(context);
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    int x = 0;
    int y = 0;
    textDrawPoint(&x, &y, r);
    const int result = drawStampMarkSub(context, x, y, false);
    // Without drawn text the space was not mirrored, and the frames would land in the wrong place.
    if (result == 0) {
        drawTextSquareAndcircleFrame(context, r);
    }
    context.restoreGState();
    return result;
}

void PDEMarkTextView::drawRect(Context& context)
{
    drawBackground(context);
    if (iStampMarkInfo != nullptr && iDataManager != nullptr && switchedOn(*iDataManager, "KlxpageStampMarkSwitch")) {
        drawStampMark(context, kScreen);
        // Works in view coordinates again, as drawStampMark has restored the context by now.
        drawKnobsIfSelected(context);
    }
    drawingDone();
}

// Brings the view in line with the chosen mark and renews the card's stamp picture, if the mark is
// this view's and the stamp is switched on.
void PDEMarkTextView::update()
{
    // A true result from updateCurrentMark also means that the settings and the model exist, which
    // the code below depends on.
    if (!updateCurrentMark() || pictureHolder_ == nullptr) {
        return;
    }
    // Other marks' pictures are the picture view's, updated before this one.
    if (!mine() || !switchedOn(*iDataManager, "KlxpageStampMarkSwitch")) {
        return;
    }
    // A renewed mark starts unselected, so its knobs are not shown until the next press.
    iMarkSelect = false;
    int result = -1;
    auto picture =
        preview::makeScenePicture(static_cast<int64_t>(frame_.size.width), static_cast<int64_t>(frame_.size.height),
                                  [&](Context& c) { result = drawStampMark(c, kCard); });
    // The holder's old picture is released only when a complete new one is there to take its
    // place.
    if (picture && result == 0) {
        pictureHolder_->releaseStampImage();
        pictureHolder_->setStampImage(std::move(picture));
    }
}

}  // namespace dialog::security

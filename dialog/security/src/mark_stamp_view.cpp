// The first-generation stamp views' shared editing: knobs, hit test, the
// three gestures and storing an edited rectangle.

#include "dialog/security/mark_stamp_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "common/system_queries.h"
#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"
#include "dialog/preview/stamp_mark_info.h"
#include "mark_hit_test.h"

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Path;
using platform::gfx::Point;
using platform::gfx::Rect;

namespace dialog::security {
namespace {

using model::choiceInteger;
using model::PDEUtil;
using preview::kDegreesPerRadian;
using preview::PDEStampMarkUtil;

// The gestures' own value of pi.
constexpr double kGesturePi = 3.141592;
constexpr float kHalfPi = 1.5707964F;
constexpr uint32_t kOS106 = 0x100600;

constexpr Color kViewGray{0.5, 0.5, 0.5, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kKnobColour{2.0 / 3, 2.0 / 3, 2.0 / 3, 1};
constexpr Color kDarkControlShadow{1.0 / 3, 1.0 / 3, 1.0 / 3, 1};

// Whether two rectangles that are not empty overlap.
bool intersects(const Rect& a, const Rect& b)
{
    // Strict comparisons: rectangles that merely touch, one ending at x = 100 where the other
    // begins, do not overlap.
    return a.size.width > 0 && a.size.height > 0 && b.size.width > 0 && b.size.height > 0 && a.minX() < b.maxX() &&
           b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// A full circle whose stroke starts at the angle (radians,
// counter-clockwise from +x in the drawing space), as four cubic quarters.
Path circleFrom(Point c, double r, double start)
{
    constexpr double kQuarter = std::numbers::pi / 2;
    // Length of the control arms for a quarter circle, about 0.5523 of the radius, so 55.23 for a
    // radius of 100.
    const double k = r * 4.0 / 3.0 * std::tan(kQuarter / 4);
    const auto at = [&](double a) { return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)}; };
    Path path;
    path.moveTo(at(start));
    for (int i = 0; i < 4; ++i) {
        const double a0 = start + i * kQuarter;
        const double a1 = a0 + kQuarter;
        const Point p0 = at(a0);
        const Point p1 = at(a1);
        // The arms follow the circle's tangent, forward from the quarter's start and backward from
        // its end, so neighbouring quarters join without a kink.
        path.curveTo({p0.x - std::sin(a0) * k, p0.y + std::cos(a0) * k},
                     {p1.x + std::sin(a1) * k, p1.y - std::cos(a1) * k}, p1);
    }
    path.closeSubpath();
    return path;
}

// The corners of the view's screen a knob sits on.
enum class ScreenCorner { TopLeft, TopRight, BottomLeft, BottomRight };

// In the flipped view y grows downward, so the knob with the smallest y is at the top of the
// screen; in the other view it is at the bottom. The knob with the largest x and y is handled by
// the default case.
ScreenCorner screenCorner(int knob, bool flipped)
{
    switch (knob) {
    case StampMarkView::kMinXMaxYKnob:
        return flipped ? ScreenCorner::BottomLeft : ScreenCorner::TopLeft;
    case StampMarkView::kMinXMinYKnob:
        return flipped ? ScreenCorner::TopLeft : ScreenCorner::BottomLeft;
    case StampMarkView::kMaxXMinYKnob:
        return flipped ? ScreenCorner::TopRight : ScreenCorner::BottomRight;
    default:
        return flipped ? ScreenCorner::BottomRight : ScreenCorner::TopRight;
    }
}

}  // namespace

Path StampMarkView::markCircle(Point centre, double radius)
{
    // The start angle sets just where the stroke begins and closes; the circle's shape is the same
    // for both.
    return circleFrom(centre, radius, getOSVersion(nullptr) == kOS106 ? std::numbers::pi / 4 : 0);
}

bool StampMarkView::isEmpty(const Rect& r)
{
    // Written as a negated test so that negative sizes and NaN count as empty along with zero.
    return !(r.size.width > 0 && r.size.height > 0);
}

// Keeps plain pointers to both objects, so they have to outlive the view's use of them. Most
// methods check for null, so a view that has not been set up yet stays idle.
StampMarkView& StampMarkView::setUIManager(MarkViewSettings* settings, preview::PDEStampMarkInfo* markInfo)
{
    iDataManager = settings;
    iStampMarkInfo = markInfo;
    return *this;
}

bool StampMarkView::takeNeedsDisplay()
{
    // Reading the flag clears it, so several changes between two calls lead to one redraw.
    return std::exchange(needsDisplay_, false);
}

int StampMarkView::currentType()
{
    // Uses the model without a check; callers test it first.
    return static_cast<int>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforStampType()));
}

Point StampMarkView::gesturePoint(Point p) const
{
    // Gives the angle work a y-up space in both views: (30, 40) becomes (30, -40) in the flipped
    // one. The height is not added, because the gestures use differences between points that were
    // converted the same way.
    return flipped_ ? Point{p.x, -p.y} : p;
}

float StampMarkView::cornerRadians()
{
    // Turning the corners clockwise in y-up terms by the stored angle shows
    // them clockwise in the picture view; the flipped view turns them by
    // 360 minus the angle, which shows the same on screen.
    if (flipped_) {
        return static_cast<float>(iStampMarkInfo->getAngle() / kDegreesPerRadian);
    }
    const auto theta = static_cast<float>(choiceInteger(iStampMarkInfo->getCurrentStampmarkforAngle()));
    return static_cast<float>(theta / kDegreesPerRadian);
}

// Takes over the mark number chosen in the dialog and decides whether the view is hidden. Returns
// false, with nothing changed, when the settings or the model are missing.
bool StampMarkView::updateCurrentMark()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return false;
    }
    const std::optional<std::string> number = iDataManager->choiceFromKeyword("KlxpageStampMarkNo");
    if (choiceInteger(number) != choiceInteger(iStampMarkInfo->getCurrentStampmarkNo())) {
        iStampMarkInfo->setCurrentStampmarkNo(number.value_or(""));
    }
    // The stamp page's own show or hide is overridden by the mark's kind.
    hidden_ = !mine() && iDataManager->getSecurityMode() != 0;
    return true;
}

// Frames and knobs.

Rect StampMarkView::getDrawRect()
{
    if (iStampMarkInfo == nullptr) {
        return {};
    }
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    // With a circle around the mark, the frame and the corner knobs go round the circle's own
    // frame rather than the text's rectangle.
    if (choiceInteger(iStampMarkInfo->getCurrentStampmarkforStyleCircle()) != 0) {
        return PDEStampMarkUtil::getAngleFrameRect(r);
    }
    return r;
}

// The one source of the corners for both drawing and hit testing, which keeps the knobs where a
// press looks for them.
void StampMarkView::turnedCorners(Point* p1, Point* p2, Point* p3, Point* p4)
{
    PDEStampMarkUtil::getRotationPoint(cornerRadians(), getDrawRect(), p1, p2, p3, p4);
}

void StampMarkView::drawKnobAtPoint(Context& context, Point point)
{
    // The shadow goes first, so that the knob covers it except for one unit along two sides. For a
    // point at (50, 50) the shadow spans 47 to 54 and the knob 46 to 53.
    context.setFillColor(kDarkControlShadow);
    context.fillRect(Rect::make(point.x - 3, point.y - 3, 7, 7));
    context.setFillColor(kKnobColour);
    context.fillRect(Rect::make(point.x - 4, point.y - 4, 7, 7));
}

void StampMarkView::drawResizeFrameAndKnob(Context& context)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    turnedCorners(&p1, &p2, &p3, &p4);
    PDEStampMarkUtil::drawRectAtPoint(&context, &kKnobColour, preview::kStampStroke, p1, p2, p3, p4);
    for (const Point& p : {p1, p2, p3, p4}) {
        drawKnobAtPoint(context, p);
    }
}

// Draws the circle the mark is turned by and the round knob on it. It also records the knob's
// place, so knobUnderPoint can find the rotation knob only after this has run.
void StampMarkView::drawAngleFrameAndKnob(Context& context)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    const auto rho = static_cast<float>(iStampMarkInfo->getAngle() / kDegreesPerRadian);
    double r = 0;
    Point c;
    PDEStampMarkUtil::getAngleCenterPoint(getDrawRect(), &r, &c);
    const bool os106 = getOSVersion(nullptr) == kOS106;
    context.saveGState();
    context.setStrokeColor(kKnobColour);
    context.setLineWidth(os106 ? 1.1 : 1.0);
    context.strokePath(markCircle(c, r));
    // Above the centre at angle 0 in both views, turning with the mark.
    const float knob = rho + kHalfPi;
    // Negative in the flipped view, where smaller y is higher. At angle 0 the cosine is 0 and the
    // sine 1, which puts the knob one radius straight above the centre.
    const double up = flipped_ ? -1 : 1;
    const Point k{c.x + r * std::cos(knob), c.y + up * r * std::sin(knob)};
    // The area that takes a press is 8 by 8, slightly smaller than the disc of 10 drawn over it.
    cicleKnobRect = Rect::make(k.x - 4, k.y - 4, 8, 8);
    context.setFillColor(kBlue);
    Path disc;
    disc.addEllipseInRect(Rect::make(k.x - 5, k.y - 5, 10, 10));
    context.fillPath(disc);
    context.restoreGState();
}

void StampMarkView::drawBackground(Context& context)
{
    context.setFillColor(kViewGray);
    context.fillRect(Rect::make(0, 0, frame_.size.width, frame_.size.height));
    if (iStampMarkInfo != nullptr) {
        context.setFillColor(kWhite);
        context.fillRect(iStampMarkInfo->getPaperRect());
    }
}

// While a gesture runs the holder is not told, so its animation is not updated on each step of a
// drag.
void StampMarkView::drawingDone()
{
    if (!iKeepGoing && pictureHolder_ != nullptr) {
        pictureHolder_->animationUpdate();
    }
}

void StampMarkView::drawKnobsIfSelected(Context& context)
{
    // A mark lying wholly off the paper gets no knobs, even when it is selected.
    if (iMarkSelect && isEditable() &&
        intersects(iStampMarkInfo->getCurrentStampmarkforStampRect(), iStampMarkInfo->getPaperRect())) {
        context.saveGState();
        drawResizeFrameAndKnob(context);
        drawAngleFrameAndKnob(context);
        context.restoreGState();
    }
}

// The order decides when areas overlap: corners first, then the rotation knob, then the mark's
// body. Tested the other way round, the body would take presses meant for the part of a knob that
// lies over it.
int StampMarkView::knobUnderPoint(Point point)
{
    if (iStampMarkInfo == nullptr) {
        return kNoKnob;
    }
    Point p1;
    Point p2;
    Point p3;
    Point p4;
    turnedCorners(&p1, &p2, &p3, &p4);
    const struct {
        // Pairs the corners with the knob names in the order the rotation helper returns them; p3
        // is the corner opposite p1, so p4 comes before it here.
        Point corner;
        KnobHit hit;
    } knobs[] = {{p1, kMinXMinYKnob}, {p2, kMaxXMinYKnob}, {p4, kMinXMaxYKnob}, {p3, kMaxXMaxYKnob}};
    for (const auto& knob : knobs) {
        if (pointInRect(point, knobArea(knob.corner))) {
            return knob.hit;
        }
    }
    if (pointInRect(point, Rect::make(cicleKnobRect.origin.x, cicleKnobRect.origin.y, 8, 8))) {
        return kRotationKnob;
    }
    // The corners are passed in order round the mark, so a turned mark is tested by its real
    // outline and not by its upright bounds.
    if (polygonContains({p1, p2, p3, p4}, point)) {
        return kInsideMark;
    }
    return kNoKnob;
}

// Gestures.

void StampMarkView::mouseDownSub(const MarkPointerEvent& event)
{
    // Cleared first, so a press that starts no gesture cannot continue an earlier one.
    tracking_ = {};
    if (iStampMarkInfo == nullptr || !isEditable()) {
        return;
    }
    // Set before the hit test, so a press that hits no part of the mark still selects it.
    iMarkSelect = true;
    const Point m0 = gesturePoint(event.location);
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const int knob = knobUnderPoint(event.location);
    if (knob == kInsideMark) {
        // A move stores the press in plain view coordinates, unlike the other two gestures, which
        // work in the y-up space.
        tracking_ = {Track::Move, event.location, r, {}, 0, 0};
        cursor_ = MarkCursor::ClosedHand;
    } else if (knob == kRotationKnob) {
        // The press is taken to lie on the rotation knob exactly.
        const double radius = std::sqrt(r.size.width / 2 * r.size.width / 2 + r.size.height / 2 * r.size.height / 2);
        // The knob sits a quarter turn ahead of the mark's angle. At angle 0 the centre is
        // therefore taken as straight below the press, one radius away.
        const auto phi = static_cast<float>(static_cast<float>(iStampMarkInfo->getAngle() + 90.0F) * kGesturePi / 180);
        tracking_ = {
            Track::Rotate, event.location, r, {m0.x - radius * std::cos(phi), m0.y - radius * std::sin(phi)}, 0, 0};
        cursor_ = MarkCursor::PointingHand;
        needsDisplay_ = true;
    } else if (knob >= kMinXMaxYKnob && knob <= kMaxXMinYKnob) {
        double cx = 0;
        double cy = 0;
        getStampmarkResizeOffset(knob, m0, &cx, &cy);
        // getStampmarkResizeOffset answers with zeros when it has no model, and then no resize is
        // started.
        if (cx == 0 || cy == 0) {
            return;
        }
        const Rect paper = iStampMarkInfo->getPaperRect();
        // The longest side a resize may reach. A view of 400 by 500 with a paper of 180 by 250
        // allows 360, twice the paper's width.
        const double limit =
            std::min({frame_.size.width, frame_.size.height, 2 * paper.size.width, 2 * paper.size.height});
        // The angle of the diagonal is fixed at the press, so the whole drag keeps to the
        // proportions the mark had then.
        tracking_ = {Track::Resize, event.location, r, {cx, cy}, limit, PDEStampMarkUtil::atan2MarkSize(r)};
        cursor_ = MarkCursor::Crosshair;
        needsDisplay_ = true;
    }
    // Holds back the holder's animation through drawingDone for as long as a gesture is running.
    iKeepGoing = tracking_.kind != Track::None;
}

void StampMarkView::mouseDragged(const MarkPointerEvent& event)
{
    switch (tracking_.kind) {
    case Track::Move:
        moveStep(event.location);
        break;
    case Track::Rotate:
        rotateStep(event);
        break;
    case Track::Resize:
        // The resize centre was stored in the y-up space, so the pointer has to be converted too;
        // rotateStep does the same conversion itself.
        resizeStep(gesturePoint(event.location));
        break;
    case Track::None:
        break;
    }
}

void StampMarkView::mouseUp(const MarkPointerEvent& event)
{
    (void)event;
    if (tracking_.kind == Track::None) {
        return;
    }
    if (tracking_.kind == Track::Move) {
        // Asks for one more drawing after the move. By then iKeepGoing is false, so drawingDone
        // lets the holder update its animation.
        needsDisplay_ = true;
    }
    tracking_ = {};
    iKeepGoing = false;
    cursor_ = MarkCursor::Arrow;
}

void StampMarkView::moveStep(Point p)
{
    const Rect paper = iStampMarkInfo->getPaperRect();
    const double w = tracking_.rect.size.width;
    const double h = tracking_.rect.size.height;
    // Lets the mark leave the paper by up to half its size. With a paper from 0 to 400 and a mark
    // 100 wide, lo is 50 and hi is 350, so x stays between -50 and 350.
    const auto limited = [](double v, double extent, double lo, double hi) {
        if (v > hi) {
            return hi;
        }
        if (v + extent < lo) {
            return lo - extent;
        }
        return v;
    };
    // The picture view follows the offset from the press, the text view
    // adds each step to where the mark is; either way a mark held at an
    // edge moves again as soon as the pointer turns back.
    Point from = tracking_.rect.origin;
    if (flipped_) {
        from = iStampMarkInfo->getCurrentStampmarkforStampRect().origin;
    }
    const double x = limited(from.x + (p.x - tracking_.last.x), w, paper.origin.x + w / 2,
                             paper.origin.x + paper.size.width - w / 2);
    const double y = limited(from.y + (p.y - tracking_.last.y), h, paper.origin.y + h / 2,
                             paper.origin.y + paper.size.height - h / 2);
    // Goes with adding to the current origin: if the press point were kept, each step would count
    // the earlier travel again.
    if (flipped_) {
        tracking_.last = p;
    }
    setCurrentStampMarkRect(Rect::make(x, y, w, h));
    needsDisplay_ = true;
}

// Turns the pointer's direction from the centre into the mark's angle, then stores it in the
// model, the dialog's data and the two angle controls.
void StampMarkView::rotateStep(const MarkPointerEvent& event)
{
    const Point c = tracking_.centre;
    const Point p = gesturePoint(event.location);
    int k = PDEStampMarkUtil::getKakudo(static_cast<float>(p.x - c.x), static_cast<float>(p.y - c.y));
    if (event.shiftOrOption) {
        k = snapTo15(k);
    }
    // The pointer straight above the centre, at 90 degrees, means an unturned mark; straight to
    // the right, at 0, means 90. A direction of 270 gives -180, which the wrap below turns into
    // 180.
    auto theta = static_cast<int16_t>(90 - k);
    if (theta < -179) {
        theta = static_cast<int16_t>(theta + 360);
    }
    iStampMarkInfo->setCurrentStampmarkforAngle(PDEUtil::strNumToNS(theta));
    if (iDataManager != nullptr) {
        iDataManager->setObjectForDataDict(PDEUtil::strShortToNS(theta), "KlxpageStampRotateAngle");
        // Read back from the settings, so that the field and the stepper show the stored choice.
        const std::optional<std::string> choice = iDataManager->choiceFromKeyword("KlxpageStampRotateAngle");
        setUIValueToEditText(iDataManager->control(MarkControl::WaterMarkRotateAngleText), choice);
        if (MarkValueControl* stepper = iDataManager->control(MarkControl::WaterMarkRotateAngleStep);
            stepper != nullptr && choice) {
            stepper->setStringValue(*choice);
        }
    }
    needsDisplay_ = true;
}

// Works back from a pressed corner to the mark's centre, in the y-up space of the gestures. For an
// unturned mark of 80 by 60 the radius is 50 and t about 36.87 degrees, so a press on the top
// right corner puts the centre 40 to the left and 30 below it.
void StampMarkView::getStampmarkResizeOffset(int knob, Point mouse, double* x, double* y)
{
    if (iStampMarkInfo == nullptr) {
        *x = 0;
        *y = 0;
        return;
    }
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const auto hw = static_cast<float>(r.size.width * 0.5);
    const auto hh = static_cast<float>(r.size.height * 0.5);
    const float radius = std::sqrt(hw * hw + hh * hh);
    const float a = iStampMarkInfo->getAngle();
    const auto t = static_cast<float>(PDEStampMarkUtil::atan2MarkSize(r) * 180 / kGesturePi);
    // Starts as the direction from the centre to the top right corner; the switch replaces it for
    // the other three. Opposite corners differ by 180 degrees.
    float direction = a + t;
    switch (screenCorner(knob, flipped_)) {
    case ScreenCorner::BottomRight:
        direction = a - t;
        break;
    case ScreenCorner::BottomLeft:
        direction = a + 180 + t;
        break;
    case ScreenCorner::TopLeft:
        direction = a + 180 - t;
        break;
    case ScreenCorner::TopRight:
        break;
    }
    const auto psi = static_cast<float>(direction * kGesturePi / 180);
    *x = mouse.x - radius * std::cos(psi);
    *y = mouse.y - radius * std::sin(psi);
}

// Sizes the mark so that its corner lies as far from the centre as the pointer does. At a distance
// of 100 and a diagonal of 36.87 degrees the new size is 160 by 120.
void StampMarkView::resizeStep(Point p)
{
    const double d = std::hypot(p.x - tracking_.centre.x, p.y - tracking_.centre.y);
    const Rect r = iStampMarkInfo->getCurrentStampmarkforStampRect();
    const double limit = tracking_.limit;
    double nw = 2 * d * std::cos(tracking_.angle);
    double nh = 2 * d * std::sin(tracking_.angle);
    if (nw > limit || nh > limit) {
        // The longer side is cut to the limit and the other follows the current proportions: 400
        // by 300 with a limit of 360 becomes 360 by 270.
        if (nw > nh) {
            nw = limit;
            nh = limit * r.size.height / r.size.width;
        } else {
            nh = limit;
            nw = limit * r.size.width / r.size.height;
        }
    } else if (nw < 4 || nh < 4) {
        // The shorter side is held at 4 and the longer one follows, so a mark four times as wide
        // as high stops at 16 by 4.
        if (nh > nw) {
            nw = 4;
            nh = 4 * r.size.height / r.size.width;
        } else {
            nh = 4;
            nw = 4 * r.size.width / r.size.height;
        }
    }
    // Both sides grow or shrink by the same amount, so the centre stays in place.
    setCurrentStampMarkRect(
        Rect::make(r.origin.x + (r.size.width - nw) / 2, r.origin.y + (r.size.height - nh) / 2, nw, nh));
    needsDisplay_ = true;
}

// Rectangles.

void StampMarkView::setMarkRect(const Rect& rect, bool isDataSet)
{
    // Converts a rectangle of the view into the stored original form and saves that in the model.
    // With isDataSet it also writes the four values to the dialog's data as text; without it the
    // dialog's values are untouched.
    if (iStampMarkInfo == nullptr) {
        return;
    }
    const Rect o = iStampMarkInfo->getStampRectToStampOrgRect(rect);
    iStampMarkInfo->setCurrentStampmarkforStampOrgRect(o);
    if (isDataSet && iDataManager != nullptr) {
        const auto set = [&](double v, std::string_view keyword) {
            iDataManager->setObjectForDataDict(PDEUtil::strFloatToNS(static_cast<float>(v)), keyword);
        };
        set(o.origin.x, "KlxpageStampOriginX");
        set(o.origin.y, "KlxpageStampOriginY");
        set(o.size.width, "KlxpageStampSizeWidth");
        set(o.size.height, "KlxpageStampSizeHeight");
    }
}

void StampMarkView::resetCurrentStampMarkRect(bool isDataSet)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    const Rect r = getMarkDefRect();
    // A mark that has no usable default keeps the rectangle it had.
    if (isEmpty(r)) {
        return;
    }
    iStampMarkInfo->setCurrentStampmarkforStampRect(r);
    setMarkRect(r, isDataSet);
}

// Lays out the marks again for the current paper by making them current one after another, since
// the layout methods work on the current mark alone.
void StampMarkView::resetAllStampMarkRect()
{
    if (iStampMarkInfo == nullptr || iDataManager == nullptr) {
        return;
    }
    const Rect paper = iStampMarkInfo->getPaperRect();
    // Copied before the loop, which changes the current number as it goes.
    const std::string current = iStampMarkInfo->getCurrentStampmarkNo().value_or("");
    // The first layout seen for an orientation re-lays the current mark alone.
    const bool onlyCurrent = iStampMarkInfo->getCurrentStampmarkforPaperRect(iDataManager->isPortrait()) == Rect{};
    for (const std::string& key : iStampMarkInfo->getDataAllKeyList()) {
        if (!iStampMarkInfo->checkStampmaekNo(key)) {
            continue;
        }
        // Has to come before currentType and the reset, because both read the current mark.
        iStampMarkInfo->setCurrentStampmarkNo(key);
        if (!isReLaidType(currentType()) || (onlyCurrent && key != current)) {
            continue;
        }
        // Only the chosen mark's rectangle goes on to the dialog's data, which holds the values of
        // one mark.
        resetCurrentStampMarkRect(key == current);
        // Remembers the paper this mark was laid out for; drawStampMark compares its size with the
        // current paper to see whether a new layout is needed.
        iStampMarkInfo->setCurrentStampmarkforPaperRect(paper);
    }
    // Ends the walk by making the dialog's chosen mark current again.
    iStampMarkInfo->setCurrentStampmarkNo(iDataManager->choiceFromKeyword("KlxpageStampMarkNo").value_or(""));
}

void StampMarkView::clipToPaperRect(Context& context)
{
    if (iStampMarkInfo == nullptr) {
        return;
    }
    const Rect p = iStampMarkInfo->getPaperRect();
    // Stays one unit inside the paper on each side, so a paper of 400 by 600 leaves 398 by 598 to
    // draw in.
    context.clipToRect(Rect::make(p.origin.x + 1, p.origin.y + 1, p.size.width - 2, p.size.height - 2));
}

}  // namespace dialog::security

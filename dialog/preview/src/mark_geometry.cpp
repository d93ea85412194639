// Rectangle conversions, corners of turned frames and angles of the mark
// helpers.

#include <algorithm>
#include <cmath>

#include "dialog/model/pde_util.h"
#include "dialog/preview/mark_geometry.h"

using platform::gfx::Point;
using platform::gfx::Rect;

namespace {

// Places marks by plain arithmetic on rectangles: it moves them between preview and page, tests
// hits, and finds the corners, angles and enclosing squares of turned frames. Nothing is kept
// between calls; results come back by value or through the caller's pointers, which must be valid.
// The two mark conversions answer an empty rectangle when a size they need is not positive.
bool isEmpty(const Rect& r)
{
    return !(r.size.width > 0) || !(r.size.height > 0);
}

// The preview paper's scale to page points: its height stands for the page
// paper's height when it is upright, for the page's width otherwise.
double pageSide(const Rect& previewPaper, const Rect& pagePaper)
{
    return previewPaper.size.height > previewPaper.size.width ? pagePaper.size.height : pagePaper.size.width;
}

double single(double value)
{
    return static_cast<float>(value);
}

}  // namespace

// Measures y from the opposite edge: in an area 800 high, a mark at y 100 and 50 high goes to 650,
// and a second call brings it back. The area's origin plays no part.
extern "C" Rect convertLeftTopYPosition(Rect area, Rect mark)
{
    if (isEmpty(area) || isEmpty(mark)) {
        return {};
    }
    return Rect::make(mark.origin.x, area.size.height - mark.origin.y - mark.size.height, mark.size.width,
                      mark.size.height);
}

extern "C" Rect getStampmarkDataTo72dpi(Rect previewPaper, Rect pagePaper, Rect mark)
{
    if (isEmpty(previewPaper) || isEmpty(pagePaper) || isEmpty(mark)) {
        return {};
    }
    // A 100 by 200 preview of a 400 by 800 page gives 800 / 200 = 4; turned to 200 by 100, it
    // gives 400 / 100, again 4.
    const double scale = pageSide(previewPaper, pagePaper) / previewPaper.size.height;
    return Rect::make((mark.origin.x - previewPaper.origin.x) * scale, (mark.origin.y - previewPaper.origin.y) * scale,
                      mark.size.width * scale, mark.size.height * scale);
}

extern "C" double getPaperRectScale(int16_t margin, Rect previewPaper, Rect pagePaper)
{
    // The margin comes off first: (800 - 20) / 200 = 3.9. The preview height must not be zero.
    return (pageSide(previewPaper, pagePaper) - static_cast<double>(margin)) / previewPaper.size.height;
}

extern "C" Point getCenterMarkPoint(Rect rect)
{
    // A zero side gives 0 on its axis, not the origin's coordinate.
    return {rect.size.width != 0 ? rect.origin.x + rect.size.width / 2 : 0,
            rect.size.height != 0 ? rect.origin.y + rect.size.height / 2 : 0};
}

extern "C" bool checkRectContainsPointHit(Point point, Rect rect)
{
    // The extra unit takes in the far edge: from x 10 with width 5, points from 10 up to just
    // below 16 hit.
    const double width = rect.size.width + 1;
    const double height = rect.size.height + 1;
    return width > 0 && height > 0 && point.x >= rect.origin.x && point.x < rect.origin.x + width &&
           point.y >= rect.origin.y && point.y < rect.origin.y + height;
}

extern "C" Rect getCenterPositionRect(Rect outer, Rect inner)
{
    return Rect::make(outer.origin.x + outer.size.width / 2 - inner.size.width / 2,
                      outer.origin.y + outer.size.height / 2 - inner.size.height / 2, inner.size.width,
                      inner.size.height);
}

extern "C" int userArraySort(const char* first, const char* second, void*)
{
    const auto value = [](const char* text) {
        return text != nullptr ? dialog::model::choiceInteger(std::string_view(text)) : 0;
    };
    const int64_t a = value(first);
    const int64_t b = value(second);
    // Compared, not subtracted, since a 64-bit difference may not fit an int.
    return a < b ? -1 : (a > b ? 1 : 0);
}

namespace dialog::preview {

void PDEStampMarkUtil::getPointFromRect(Rect rect, Point* point1, Point* point2, Point* point3, Point* point4)
{
    const double x = rect.origin.x;
    const double y = rect.origin.y;
    const double w = rect.size.width;
    const double h = rect.size.height;
    *point1 = {x, y};
    *point2 = {x + w, y};
    *point3 = {x + w, y + h};
    *point4 = {x, y + h};
}

void PDEStampMarkUtil::getRotationPoint(float radians, Rect rect, Point* point1, Point* point2, Point* point3,
                                        Point* point4)
{
    const double w = rect.size.width;
    const double h = rect.size.height;
    const double c = std::cos(static_cast<double>(radians));
    const double s = std::sin(static_cast<double>(radians));
    const double singleW = single(w);
    const double singleH = single(h);
    // These offsets put the turned frame's middle back on the old one. A 40 by 20 frame at the
    // origin turned by 90 degrees gets dx 10 and dy 30, so its first corner goes to (10, 30) and
    // its second to (10, -10), around the unchanged centre (20, 10).
    const double dx = single(w / 2 - (c * singleW + s * singleH) / 2);
    const double dy = single(h / 2 - (c * singleH - s * singleW) / 2);
    Point* const corners[] = {point1, point2, point3, point4};
    const Point unturned[] = {{0, 0}, {singleW, 0}, {singleW, singleH}, {0, singleH}};
    for (size_t i = 0; i < 4; ++i) {
        const Point p = unturned[i];
        *corners[i] = {c * p.x + s * p.y + dx + rect.origin.x, c * p.y - s * p.x + dy + rect.origin.y};
    }
}

void PDEStampMarkUtil::getCenterPoint(Rect rect, Point* center)
{
    *center = {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2};
}

void PDEStampMarkUtil::getAngleCenterPoint(Rect rect, double* radius, Point* center)
{
    *radius = std::hypot(rect.size.width / 2, rect.size.height / 2);
    getCenterPoint(rect, center);
}

float PDEStampMarkUtil::atan2MarkSize(Rect rect)
{
    return static_cast<float>(std::atan2(rect.size.height / 2, rect.size.width / 2));
}

int PDEStampMarkUtil::getKakudo(double x, double y)
{
    constexpr double kPi = 3.141592653589793;
    const double length = std::sqrt(x * x + y * y);
    if (!(length > 0) || !std::isfinite(length)) {
        return 0;
    }
    // Rounding can push the quotient just past 1, where acos has no answer. acos covers 0 to 180
    // degrees, so a negative y is mirrored: (0, -5) gives 90, then 270.
    double angle = std::acos(std::clamp(x / length, -1.0, 1.0)) * 180 / kPi;
    if (y < 0) {
        angle = 360 - angle;
    }
    const double whole = std::floor(angle);
    // Halves go up, and 359.9 becomes 360, not 0.
    return static_cast<int>(angle - whole >= 0.5 ? whole + 1 : whole);
}

Rect PDEStampMarkUtil::getFrameRoundRect(Rect rect)
{
    // With the diagonal as its side, the square has room for the frame at any turn: 30 by 40 at
    // the origin becomes a 50 square at (-10, -5).
    const double d = 2 * std::hypot(rect.size.width / 2, rect.size.height / 2);
    return Rect::make(rect.origin.x + (rect.size.width - d) / 2, rect.origin.y + (rect.size.height - d) / 2, d, d);
}

Rect PDEStampMarkUtil::getFrame(Rect rect)
{
    return getFrameRoundRect(rect);
}

Rect PDEStampMarkUtil::getAngleFrameRect(Rect rect)
{
    const double w = rect.size.width;
    const double h = rect.size.height;
    // The longer side becomes the square's side and the other axis is recentred: 40 by 20 at the
    // origin gives a 40 square at (0, -10).
    if (h > w) {
        return Rect::make(rect.origin.x - (h - w) / 2, rect.origin.y, h, h);
    }
    return Rect::make(rect.origin.x, rect.origin.y - (w - h) / 2, w, w);
}

}  // namespace dialog::preview

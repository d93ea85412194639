// Text by angle: rows of repeated strings for 0 to 45 and 0 to -45
// degrees, and the quarter- and half-turn adapters for every other angle.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/mark_helpers.h"
#include "common/stamp_marks.h"
#include "mark_kind.h"
#include "mark_math.h"

namespace {

using kernova::marks::MarkKind;
using kernova::marks::radiansOf;
using kernova::marks::truncToInt;
using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;

// Rows and steps of a hair's breadth must not turn a stamp into millions of
// draws: rows are counted as if at least a point apart, a row holds no more
// strings than points of its length, and one call draws at most this many.
constexpr int kMaxDrawnStrings = 1 << 15;

// Covers an area with rows of the record's strings, turned by its angle. drawTextOnPage draws
// angles from -45 to 45 directly; for steeper ones drawTurned turns the context and changes the
// angle to match, so the same drawRows serves them. drawRows measures the strings, derives the
// distance and number of rows, and steps along each row until checkDrawPoint ends it. The context
// is left moved and turned, so a caller that needs its old state must save and restore it. The
// extern "C" functions named for a range don't check that the angle lies in it.
struct Measure {
    Rect rect;
    Point point;
};

Measure measure(Context* context, const _TilingSecurityInfo& info, const std::string& text)
{
    Measure m;
    getStringRect(context, &info, text.c_str(), &m.rect, &m.point);
    return m;
}

// Strings 1 to stringCount of the record.
std::vector<std::string> stringsOf(const _TilingSecurityInfo& info)
{
    std::vector<std::string> strings;
    // getDrawString stops at the last node, so a list shorter than stringCount repeats its last
    // string.
    for (int n = 1; n <= info.stringCount; ++n) {
        char text[kSecurityStringSize];
        getDrawString(&info, text, n);
        strings.emplace_back(text);
    }
    return strings;
}

// The shift that keeps the left edge of every row's first string inside
// the area once the text is turned.
float startShift(const _TilingSecurityInfo& info, const std::vector<Measure>& measures)
{
    // Without changing strings every row begins with string 1, so only its offset matters.
    if (info.isChangeString != 1) {
        return static_cast<float>(measures.front().point.x);
    }
    float mostNegative = 0;
    float smallestPositive = 0;
    for (const Measure& m : measures) {
        const auto offset = static_cast<float>(m.point.x);
        if (offset < mostNegative) {
            mostNegative = offset;
        } else if (offset > 0 && (smallestPositive == 0 || offset < smallestPositive)) {
            smallestPositive = offset;
        }
    }
    // A negative offset wins over positive ones: -5, -3 and 2 give -5, while 0, 4 and 2 give 2.
    return mostNegative < 0 ? mostNegative : smallestPositive;
}

// Rows of strings over the record's area. Downward: rows from the top down
// (0 to 45 degrees); otherwise from the bottom up (0 to -45 degrees).
void drawRows(MarkKind kind, Context* context, const _TilingSecurityInfo& info, bool downward)
{
    if (context == nullptr || info.stringCount == 0 || info.stringList == nullptr) {
        return;
    }
    const std::vector<std::string> strings = stringsOf(info);
    const auto count = static_cast<int>(strings.size());

    // The width of "1" in the mark's font is the space between neighbouring strings.
    const auto gap = static_cast<float>(measure(context, info, "1").rect.size.width);
    std::vector<Measure> measures;
    for (const std::string& s : strings) {
        measures.push_back(measure(context, info, s));
    }
    // The sign is reversed: an edge at -5 moves the rows 5 to the right.
    context->translateCTM(-startShift(info, measures), 0);

    float lineHeight = 0;
    for (size_t i = 0; i < measures.size(); ++i) {
        // An origin below the baseline is negative and so adds to the height: 12 with y -3 gives
        // 15.
        const auto h = static_cast<float>(measures[i].rect.size.height - measures[i].rect.origin.y);
        lineHeight = i == 0 ? h : std::max(lineHeight, h);
    }

    const float t = radiansOf(info.angle);
    const float cosT = std::cos(t);
    const float sinT = std::sin(t);
    float pitch = info.strBlank + lineHeight;
    if (!downward || info.angle != 0) {
        // Rows are stacked vertically, so the distance square to the text is stretched: 20 at 45
        // degrees becomes about 28.3.
        pitch /= cosT;
    }
    // Rows of no height would never get across the area.
    if (!(pitch > 0) || !std::isfinite(pitch)) {
        return;
    }
    const auto width = static_cast<float>(info.previewPaperRect.size.width);
    const auto height = static_cast<float>(info.previewPaperRect.size.height);
    const float absT = std::fabs(t);
    // The height a row gains or loses over the area's width: 100 for a width of 100 at 45 degrees.
    // It is added to the area's height so that the far corner is covered too.
    const float across = std::sin(absT) * width / std::cos(absT);
    const float rowsToCover = (across + height) / pitch;
    // Rounds to the nearest whole number, as 7.6 gives 8.1 and then 8, and allows no more than
    // about one row per point.
    const int rows =
        std::min(truncToInt((rowsToCover * 10 + 5) / 10), truncToInt(static_cast<double>(across) + height + 1));
    if (rows < 0) {
        return;
    }
    // Width divided by the cosine is the length of a slanted row across the area.
    const int maxRowStrings = truncToInt(static_cast<double>(width) / cosT + 2);

    const Rect area = info.previewPaperRect;
    int drawn = 0;
    int counter = 1;
    int rowString = 1;
    // r reaches rows itself, so a count of 0 still draws one row.
    for (int r = 0; r <= rows && drawn < kMaxDrawnStrings; ++r) {
        int k = rowString;
        Measure m = measure(context, info, strings[k - 1]);
        float px = static_cast<float>(m.rect.origin.x);
        // With height 800, line height 20 and pitch 30, downward rows start at 780, 750 and so on,
        // and the others at 0, 30, 60. Downward starts may fall below 0, since those rows climb
        // into the area.
        float py = downward ? height - lineHeight - static_cast<float>(r) * pitch : static_cast<float>(r) * pitch;
        kernova::marks::drawStringFor(kind, context, &info, strings[k - 1].c_str(), px, py);
        ++drawn;
        int inRow = 1;
        // Tests the string just drawn, so the last one in a row may run over the edge.
        while (!checkDrawPoint(px, py, &info, area, m.rect) && inRow < maxRowStrings && drawn < kMaxDrawnStrings) {
            const float step = static_cast<float>(m.rect.size.width) + gap;
            // A string of no width never reaches the edge.
            if (!(step > 0)) {
                break;
            }
            // Steps along the slant: a width of 40 and a gap of 5 at 30 degrees move by about 39
            // across and 22.5 up.
            px += step * cosT;
            py += step * sinT;
            // Goes round from 1 to count: with three strings 1, 2, 3, 1.
            k = k % count + 1;
            m = measure(context, info, strings[k - 1]);
            kernova::marks::drawStringFor(kind, context, &info, strings[k - 1].c_str(), px, py);
            ++drawn;
            ++inRow;
        }
        ++counter;
        // Each row then begins one string later than the row before; otherwise rowString stays 1.
        if (info.isChangeString == 1) {
            if (counter > count) {
                counter = 1;
            }
            rowString = counter;
        }
    }
}

// A quarter or half turn onto a row drawer: the angle change, the
// translation by the area's width and/or height, the turn, whether the
// area's sides swap, and the row drawer (downward: 0 to 45 degrees).
struct Turn {
    // Added to the record's angle in degrees, while radians turns the context the opposite way, so
    // the text keeps its direction on the page. A half turn is its own opposite.
    float angleChange;
    bool byWidth;
    bool byHeight;
    double radians;
    bool swap;
    bool downward;
};

// Works on a copy, so the caller's record keeps its angle and area. For 60 degrees on an area of
// 200 by 100 the context moves right by 200 and makes a quarter turn, and drawRows gets -30
// degrees and 100 by 200. The move must precede the turn, as it is meant along the unturned sides.
void drawTurned(MarkKind kind, Context* context, const _TilingSecurityInfo* info, const Turn& turn)
{
    if (context == nullptr || info == nullptr) {
        return;
    }
    _TilingSecurityInfo turned = *info;
    turned.angle = info->angle + turn.angleChange;
    const double w = info->previewPaperRect.size.width;
    const double h = info->previewPaperRect.size.height;
    context->translateCTM(turn.byWidth ? w : 0, turn.byHeight ? h : 0);
    context->rotateCTM(turn.radians);
    if (turn.swap) {
        turned.previewPaperRect.size.width = static_cast<float>(h);
        turned.previewPaperRect.size.height = static_cast<float>(w);
    }
    drawRows(kind, context, turned, turn.downward);
}

constexpr double kQuarter = std::numbers::pi / 2;
constexpr double kHalf = std::numbers::pi;

// The angle left over decides the row drawer: here 60 becomes -30, which needs downward false,
// while 120 in the next entry becomes 30 and needs true.
constexpr Turn k45to90{-90, true, false, kQuarter, true, false};
constexpr Turn k90to135{-90, true, false, kQuarter, true, true};
constexpr Turn k135to180{-180, true, true, kHalf, false, false};
constexpr Turn kM45toM90{90, false, true, -kQuarter, true, true};
constexpr Turn kM90toM135{90, false, true, -kQuarter, true, false};
constexpr Turn kM135toM180{180, true, true, kHalf, false, true};

}  // namespace

// Shared bounds go to the range nearer zero: 45 is drawn directly and 90 by k45to90. Angles beyond
// 180 either way, and NaN, draw nothing.
void kernova::marks::drawTextOnPage(MarkKind kind, Context* context, const _TilingSecurityInfo* info)
{
    if (info == nullptr) {
        return;
    }
    const float a = info->angle;
    if (a >= 0 && a <= 45) {
        drawRows(kind, context, *info, true);
    } else if (a > 45 && a <= 90) {
        drawTurned(kind, context, info, k45to90);
    } else if (a > 90 && a <= 135) {
        drawTurned(kind, context, info, k90to135);
    } else if (a > 135 && a <= 180) {
        drawTurned(kind, context, info, k135to180);
    } else if (a >= -45 && a < 0) {
        drawRows(kind, context, *info, false);
    } else if (a >= -90 && a < -45) {
        drawTurned(kind, context, info, kM45toM90);
    } else if (a >= -135 && a < -90) {
        drawTurned(kind, context, info, kM90toM135);
    } else if (a >= -180 && a < -135) {
        drawTurned(kind, context, info, kM135toM180);
    }
}

extern "C" {

void drawText0to45(Context* context, const _TilingSecurityInfo* info)
{
    if (info != nullptr) {
        drawRows(kernova::marks::flaggedKind(), context, *info, true);
    }
}

void drawText0toM45(Context* context, const _TilingSecurityInfo* info)
{
    if (info != nullptr) {
        drawRows(kernova::marks::flaggedKind(), context, *info, false);
    }
}

void drawText45to90(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, k45to90);
}

void drawText90to135(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, k90to135);
}

void drawText135to180(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, k135to180);
}

void drawTextM45toM90(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, kM45toM90);
}

void drawTextM90toM135(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, kM90toM135);
}

void drawTextM135toM180(Context* context, const _TilingSecurityInfo* info)
{
    drawTurned(kernova::marks::flaggedKind(), context, info, kM135toM180);
}

void drawTilingTrustMarkToPage(Context* context, const _TilingSecurityInfo* info)
{
    kernova::marks::drawTextOnPage(kernova::marks::flaggedKind(), context, info);
}

// True means that the row ends with the string at x, y. A missing record ends it at once.
bool checkDrawPoint(double x, double y, const _TilingSecurityInfo* info, Rect area, Rect text)
{
    if (info == nullptr) {
        return true;
    }
    const float a = info->angle;
    const float radians = radiansOf(a);
    const auto w = static_cast<float>(text.size.width);
    const float dx = w * std::cos(radians);
    const float dy = w * std::sin(radians);
    if (a == 0) {
        // A level row ends only at the right edge: a string 50 wide at x 180 passes an area 200
        // wide.
        return x + text.size.width > area.size.width;
    }
    if (a > 0 && a <= 45) {
        // Rising rows end when the far end of the string passes the top or the right edge.
        return y + dy > area.size.height || x + dx > area.size.width;
    }
    // Falling rows end once the string's far end, with its height added, is below 0, or at the
    // right edge.
    return y + text.size.height + dy < 0 || x + dx > area.size.width;
}
}

// Stamp colours and the knob and frame paths of the mark helpers.

#include "dialog/preview/mark_geometry.h"

using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::Path;
using platform::gfx::Point;
using platform::gfx::Rect;

namespace dialog::preview {

namespace {

// Codes outside 2 to 7 give black. Both callers replace the alpha of 1.
Color stampRgb(int colorCode)
{
    switch (colorCode) {
    case 2:
        return {0, 0, 1, 1};
    case 3:
        return {0, 1, 1, 1};
    case 4:
        return {0, 1, 0, 1};
    case 5:
        return {1, 0, 1, 1};
    case 6:
        return {1, 0, 0, 1};
    case 7:
        return {1, 1, 0, 1};
    default:
        return {0, 0, 0, 1};
    }
}

double densityAlpha(int density)
{
    switch (density) {
    case 1:
        return 0.1;
    case 6:
        return 1.0;
    default:
        return density / 6.0;
    }
}

// The colour becomes the context's fill and stroke colour; the path's line
// width applies to its own stroke only.
StampPath paint(Context* context, const Color* color, int16_t mode, StampPath drawn)
{
    // Without a context the path is still built and returned, just not painted.
    if (context == nullptr) {
        return drawn;
    }
    // With no colour given, the context's current colours are used.
    if (color != nullptr) {
        context->setFillColor(*color);
        context->setStrokeColor(*color);
    }
    // Any mode other than fill and stroke paints nothing, but the colours above have been set by
    // then.
    if (mode == kStampFill) {
        context->fillPath(drawn.path);
    } else if (mode == kStampStroke) {
        context->saveGState();
        context->setLineWidth(drawn.lineWidth);
        context->strokePath(drawn.path);
        context->restoreGState();
    }
    return drawn;
}

// Points are joined in the order given, so they must run round the outline; naming opposite
// corners in succession would make the sides cross.
Path closedPath(Point point1, Point point2, Point point3, Point point4)
{
    Path path;
    path.moveTo(point1);
    path.lineTo(point2);
    path.lineTo(point3);
    path.lineTo(point4);
    path.lineTo(point1);
    path.closeSubpath();
    return path;
}

}  // namespace

Color PDEStampMarkUtil::getStampMarkColor_color(int density, int colorCode)
{
    Color color = stampRgb(colorCode);
    color.alpha = densityAlpha(density);
    return color;
}

// The alpha is used as given, without the density steps.
Color PDEStampMarkUtil::getStampMarkColor_alpha(int colorCode, float alpha)
{
    Color color = stampRgb(colorCode);
    color.alpha = alpha;
    return color;
}

// Gives no line width, so a stroke uses the default of StampPath.
StampPath PDEStampMarkUtil::drawRectAtPoint(Context* context, const Color* color, int16_t mode, Point point1,
                                            Point point2, Point point3, Point point4)
{
    return paint(context, color, mode, {closedPath(point1, point2, point3, point4)});
}

StampPath PDEStampMarkUtil::drawRectAtPoint(Context* context, const Color* color, int16_t mode, float lineWidth,
                                            Point point1, Point point2, Point point3, Point point4)
{
    return paint(context, color, mode, {closedPath(point1, point2, point3, point4), lineWidth});
}

// The circle is an ellipse in a square around the centre: centre (50, 50) and radius 4 give a
// square at (46, 46) with sides of 8.
StampPath PDEStampMarkUtil::drawCircleAtPoint(Context* context, const Color* color, int16_t mode, Point center,
                                              double radius)
{
    Path path;
    path.addEllipseInRect(Rect::make(center.x - radius, center.y - radius, 2 * radius, 2 * radius));
    return paint(context, color, mode, {path});
}

}  // namespace dialog::preview

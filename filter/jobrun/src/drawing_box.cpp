// The drawing box of a page for each rotation and device orientation.

#include "filter/jobrun/drawing_box.h"

// Turns a part of the sheet given in output dots into a rectangle in the page's own points. The
// rotation has to be normalised before the box is computed, since the switch knows just 90, 180
// and 270 and treats other values as upright. Offsets are then measured from the box edges that
// the rotation and the upside-down flag select.
int32_t normalizedRotation(int64_t rotate)
{
    if (rotate >= 360) {
        rotate -= 360;
    } else if (rotate < 0) {
        rotate += 360;
    }
    if (rotate > INT32_MAX || rotate < INT32_MIN) {
        return 0;  // a stored rotation near the int range's ends means nothing
    }
    return static_cast<int32_t>(rotate);
}

PDFRectangle drawingBox(const PDFRectangle& b, int32_t rotate, bool u, int x, int y, int w, int h, double dpi)
{
    if (w < 0 || h < 0 || dpi <= 0) {
        return b;
    }
    const double s = 72.0 / dpi;
    const double X = x, Y = y, W = w, H = h;
    switch (rotate) {
    case 90:
        // At a quarter turn the sheet's x runs along the page's y, so the offsets swap. Box 0 0
        // 612 792 at 600 dpi (s = 0.12) with x 100, y 200, w 1000, h 2000 and u false gives 348,
        // 12, 588, 132.
        return u ? PDFRectangle{b.x1 + Y * s, b.y1 + X * s, b.x1 + (Y + H) * s, b.y1 + (X + W) * s}
                 : PDFRectangle{b.x2 - (Y + H) * s, b.y1 + X * s, b.x2 - Y * s, b.y1 + (X + W) * s};
    case 180:
        return u ? PDFRectangle{b.x2 - (X + W) * s, b.y1 + Y * s, b.x2 - X * s, b.y1 + (Y + H) * s}
                 : PDFRectangle{b.x2 - (X + W) * s, b.y2 - (Y + H) * s, b.x2 - X * s, b.y2 - Y * s};
    case 270:
        return u ? PDFRectangle{b.x2 - (Y + H) * s, b.y2 - (X + W) * s, b.x2 - Y * s, b.y2 - X * s}
                 : PDFRectangle{b.x1 + Y * s, b.y2 - (X + W) * s, b.x1 + (Y + H) * s, b.y2 - X * s};
    default:
        return u ? PDFRectangle{b.x1 + X * s, b.y2 - (Y + H) * s, b.x1 + (X + W) * s, b.y2 - Y * s}
                 : PDFRectangle{b.x1 + X * s, b.y1 + Y * s, b.x1 + (X + W) * s, b.y1 + (Y + H) * s};
    }
}

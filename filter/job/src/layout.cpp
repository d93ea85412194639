// The N-up layout of GlobalVPParams: where a page goes on its sheet, the
// cell-order tables, the page-border lines and the sheet-boundary answers.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "filter/job/frame_margin.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/results.h"
#include "filter/params/bounded.h"

namespace filter::job {

namespace {

using filter::params::truncSaturated;

constexpr int kBitmapPrintMode = 4;
constexpr int kRotation270 = 270;

// Cell-order tables: [order][index] gives the cell.
using Table2 = std::array<std::array<int8_t, 2>, 2>;
using Table4 = std::array<std::array<int8_t, 4>, 4>;
using Table6 = std::array<std::array<int8_t, 6>, 4>;
using Table9 = std::array<std::array<int8_t, 9>, 4>;
using Table16 = std::array<std::array<int8_t, 16>, 4>;

// Cells are numbered row by row from 0. In the four-row tables, row 0 runs across from the left,
// row 1 across from the right, row 2 down the columns from the left and row 3 down the columns
// from the right. The Mode4 tables hold the same orders with the rows of cells flipped: the first
// page of four goes to cell 2 instead of 0. Two cells side by side form one row, so k2Landscape
// needs no flipped twin.
constexpr Table2 k2Landscape{{{0, 1}, {1, 0}}};
constexpr Table2 k2PortraitMode4{{{1, 0}, {1, 0}}};
constexpr Table2 k2Portrait{{{0, 1}, {0, 1}}};
constexpr Table4 k4Mode4{{{2, 3, 0, 1}, {3, 2, 1, 0}, {2, 0, 3, 1}, {3, 1, 2, 0}}};
constexpr Table4 k4{{{0, 1, 2, 3}, {1, 0, 3, 2}, {0, 2, 1, 3}, {1, 3, 0, 2}}};
constexpr Table6 k6Mode4Portrait{{{4, 5, 2, 3, 0, 1}, {5, 4, 3, 2, 1, 0}, {4, 2, 0, 5, 3, 1}, {5, 3, 1, 4, 2, 0}}};
constexpr Table6 k6Mode4Landscape{{{3, 4, 5, 0, 1, 2}, {5, 4, 3, 2, 1, 0}, {3, 0, 4, 1, 5, 2}, {5, 2, 4, 1, 3, 0}}};
constexpr Table6 k6Portrait{{{0, 1, 2, 3, 4, 5}, {1, 0, 3, 2, 5, 4}, {0, 2, 4, 1, 3, 5}, {1, 3, 5, 0, 2, 4}}};
constexpr Table6 k6Landscape{{{0, 1, 2, 3, 4, 5}, {2, 1, 0, 5, 4, 3}, {0, 3, 1, 4, 2, 5}, {2, 5, 1, 4, 0, 3}}};
constexpr Table9 k9Mode4{{{6, 7, 8, 3, 4, 5, 0, 1, 2},
                          {8, 7, 6, 5, 4, 3, 2, 1, 0},
                          {6, 3, 0, 7, 4, 1, 8, 5, 2},
                          {8, 5, 2, 7, 4, 1, 6, 3, 0}}};
constexpr Table9 k9{{{0, 1, 2, 3, 4, 5, 6, 7, 8},
                     {2, 1, 0, 5, 4, 3, 8, 7, 6},
                     {0, 3, 6, 1, 4, 7, 2, 5, 8},
                     {2, 5, 8, 1, 4, 7, 0, 3, 6}}};
constexpr Table16 k16Mode4{{{12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3},
                            {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                            {12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3},
                            {15, 11, 7, 3, 14, 10, 6, 2, 13, 9, 5, 1, 12, 8, 4, 0}}};
constexpr Table16 k16{{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
                       {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12},
                       {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15},
                       {3, 7, 11, 15, 2, 6, 10, 14, 1, 5, 9, 13, 0, 4, 8, 12}}};

template <size_t Rows, size_t Cells>
int lookUp(const std::array<std::array<int8_t, Cells>, Rows>& table, int order, int index)
{
    // An order or index outside the table means no cell, so a bad layout setting cannot read past
    // the array.
    if (order < 0 || order >= static_cast<int>(Rows) || index < 0 || index >= static_cast<int>(Cells)) {
        return kNoCell;
    }
    return table[static_cast<size_t>(order)][static_cast<size_t>(index)];
}

bool hasTable(int nUp)
{
    return nUp == 2 || nUp == 4 || nUp == 6 || nUp == 9 || nUp == 16;
}

// The scale, the page's scaled extents and the cell's origin offsets.
struct Fit {
    double k = 1, u = 0, v = 0, ox = 0, oy = 0;
};

// The grid rule over nc columns and nr rows of a sheet SX by SY.
Fit gridFit(int nc, int nr, double SX, double SY, double X, double Y, double a, double d)
{
    // What one cell can give the page: the gaps a between cells and an inset d on both sides of
    // every cell come off first. With SX = 1000, nc = 2, a = 40 and d = 10 that is (1000 - 40 -
    // 40) / 2 = 460.
    const double availX = (SX - (nc - 1) * a - 2.0 * nc * d) / nc;
    const double availY = (SY - (nr - 1) * a - 2.0 * nr * d) / nr;
    Fit f;
    // The height is fitted first. If the width then passes availX, the width decides instead and
    // the page gets shorter. The slack on the other axis is split evenly over both sides of the
    // cells: two columns on 1000 with u = 300 and a = 40 give ox = (1000 - 600 - 40) / 4 = 90.
    f.k = availY / Y;
    f.v = availY;
    f.u = f.k * X;
    f.ox = std::max(0.0, (SX - nc * f.u - (nc - 1) * a) / (2.0 * nc));
    f.oy = d;
    if (f.u > availX) {
        f.k = availX / X;
        f.u = availX;
        f.v = f.k * Y;
        f.ox = d;
        f.oy = (SY - nr * f.v - (nr - 1) * a) / (2.0 * nr);
    }
    return f;
}

}  // namespace

// The comparison is exact: a resolution other than 600 or 1200 gets 10.
double frameMargin(double dpi)
{
    if (dpi == 600) {
        return 20;
    }
    if (dpi == 1200) {
        return 40;
    }
    return 10;
}

// Turns a page's zero-based position on the sheet into its cell, for an order counted from 0. A
// single page keeps its index, and a page count without a table has no cell.
int GlobalVPParams::getPageNumber(int index, int nUp, int order, int landscape) const
{
    if (nUp == 1) {
        return index;
    }
    const bool mode4 = getCurrentPrintMode() == kBitmapPrintMode;
    switch (nUp) {
    case 2: {
        const Table2& table = landscape != 0 ? k2Landscape : (mode4 ? k2PortraitMode4 : k2Portrait);
        // The two-up tables have two rows, so orders 2 and 3 fold onto 0 and 1. Negative orders
        // are refused beforehand, because -2 % 2 is 0 and would pass as a valid row.
        return order < 0 ? kNoCell : lookUp(table, order % 2, index);
    }
    case 4:
        return lookUp(mode4 ? k4Mode4 : k4, order, index);
    case 6:
        if (mode4) {
            return lookUp(landscape != 0 ? k6Mode4Landscape : k6Mode4Portrait, order, index);
        }
        return lookUp(landscape != 0 ? k6Landscape : k6Portrait, order, index);
    case 9:
        return lookUp(mode4 ? k9Mode4 : k9, order, index);
    case 16:
        return lookUp(mode4 ? k16Mode4 : k16, order, index);
    default:
        return kNoCell;
    }
}

// Works in four steps: pick the cell, fit the page into it, place the cell on the sheet, then
// derive the outputs and the frame. It also stores the page number and frame that getLayoutBorder,
// isFirstPage and isNeedFormFeed read, so it must run before they answer for a page.
void GlobalVPParams::calcLayoutParam(int16_t pageNo, double dpi, int* x, int* y, int* w, int* h, double* scaledDpi,
                                     PMRect* frame)
{
    const int N = getPDElayoutPage();
    const int printMode = getCurrentPrintMode();
    // Outside bitmap mode pageNo is ignored and the running layout page count decides the
    // position.
    const int32_t n = printMode == kBitmapPrintMode ? pageNo : getLayoutPageCount();
    layoutPageNumber_ = static_cast<int16_t>(n);

    int16_t m1 = 0, m2 = 0, m3 = 0, m4 = 0;
    getMargin(&m1, &m2, &m3, &m4);
    const double M1 = m1 + m3;
    const double M2 = m2 + m4;

    const bool landscape = isLandScape() != 0;
    // Two and six pages lie a quarter turn against their sheet, so their extents swap in portrait
    // and the other counts swap in landscape. The cases 2 and 6 below therefore take the sheet as
    // Y by X.
    const bool turned = landscape != (N == 2 || N == 6);
    int pageW = 0, pageH = 0, paperW = 0, paperH = 0;
    // Both answer the length (height) first.
    getPageSizeCalc(&pageH, &pageW);
    getPaperSizeCalc(&paperH, &paperW);
    const double X = turned ? pageH : pageW;
    const double Y = turned ? pageW : pageH;
    const double PX = turned ? paperH : paperW;
    const double PY = turned ? paperW : paperH;

    const bool border = getPDEprintFrame() != 0;
    const double g = N == 1 && !border ? 0 : frameMargin(dpi);
    // At 600 dpi with a frame margin of 20, the gap a is 240, b is 12 and the inset d is 20 + 24 =
    // 44.
    const double a = truncSaturated(dpi / 300 * 120);
    const double b = truncSaturated(dpi / 300 * 6);
    const double d = g + 2 * b;

    // The position on the sheet; a layout without cells has none.
    const int64_t i = N > 0 ? (static_cast<int64_t>(n) - 1) % N : 0;
    const int L = getPDElayoutMode4Page();
    int order = L - 1;
    int rotation = 0;
    if (printMode == kBitmapPrintMode) {
        getRotation(&rotation);
    }
    // A rotated bitmap job swaps order 1 with 2 and 3 with 4, so L = 1 reads table row 1 instead
    // of row 0.
    if (rotation != 0 && N > 2 && L >= 1 && L <= 4) {
        static constexpr int kRotatedRow[4] = {1, 0, 3, 2};
        order = kRotatedRow[L - 1];
    }
    int p = getPageNumber(static_cast<int>(i), N, order, landscape ? 1 : 0);
    // This rotation counts the cells from the other end: of four, cell 1 becomes cell 2. A
    // negative p is no cell and stays as it is.
    if (rotation == kRotation270 && p >= 0) {
        p = N - p - 1;
    }

    Fit f;
    int nc = 1, nr = 1;
    double x0 = 0, y0 = 0;
    bool grid = true;
    switch (N) {
    case 2:
        if (landscape) {
            nc = 2;
            f = gridFit(2, 1, Y, X, X, Y, a, d);
        } else {
            // Two pages stacked in one column are fitted by width first, then by height if they
            // are too tall. Their origins are set here, so the shared grid step is switched off.
            grid = false;
            const double availX = Y - 2 * d;
            const double availY = (X - a - 4 * d) / 2;
            f.k = availX / X;
            f.u = availX;
            f.v = f.k * Y;
            f.ox = d;
            f.oy = (X - 2 * f.v - a) / 4;
            if (f.v > availY) {
                f.k = availY / Y;
                f.v = availY;
                f.u = (PX - 2 * M1) * f.k;
                f.ox = (Y - f.u) / 2;
                f.oy = d;
            }
            if (p == 0) {
                x0 = std::trunc(f.ox);
                y0 = std::trunc(f.oy);
            } else if (p == 1) {
                x0 = std::trunc(f.ox);
                // The second page lies below the first one's height, the gap, and three offsets:
                // two around the first page and one above its own.
                y0 = truncSaturated(a + f.v + 3 * f.oy);
            }
        }
        break;
    case 4:
        nc = nr = 2;
        f = gridFit(2, 2, X, Y, X, Y, a, d);
        break;
    case 6:
        nr = 2;
        nc = 3;
        if (landscape) {
            const double availX = (Y - 2 * a - 6 * d) / 3;
            const double availY = (X - a - 4 * d) / 2;
            f = gridFit(3, 2, Y, X, X, Y, a, d);
            if (f.u > availX) {
                f.k = availX / X;
                f.u = availX;
                f.v = (PY - 2 * M1) * f.k;
                f.ox = d;
                f.oy = (availY - f.v) / 4;
            }
        } else {
            // Portrait six-up is two columns by three rows, replacing the three by two set above.
            // The grid step relies on these counts to turn p into a column and a row.
            nc = 2;
            nr = 3;
            const double availX = std::trunc((Y - a - 4 * d) / 2);
            const double availY = (X - 2 * a - 6 * d) / 3;
            f.k = availX / X;
            f.u = availX;
            f.v = f.k * Y;
            f.ox = d;
            f.oy = (X - 3 * f.v - 2 * a) / 6;
            if (f.v > availY) {
                f.k = availY / Y;
                f.v = availY;
                f.u = (PX - 2 * M1) * f.k;
                f.ox = ((Y - a - 4 * d) / 2 - f.u) / 2;
                f.oy = d;
            }
        }
        break;
    case 9:
        nc = nr = 3;
        f = gridFit(3, 3, X, Y, X, Y, a, d);
        break;
    case 16:
        nc = nr = 4;
        f = gridFit(4, 4, X, Y, X, Y, a, d);
        break;
    default:
        // One page with a border is fitted as a single cell to make room for the frame. Without a
        // border it keeps scale 1 and origin 0.
        if (border) {
            f = gridFit(1, 1, X, Y, X, Y, a, d);
        } else {
            grid = false;
            f.k = 1;
            f.u = X;
            f.v = Y;
        }
        break;
    }
    // A page without a cell keeps the origin 0, 0. Otherwise each earlier column adds a gap, a
    // page width and two offsets: with a = 40, u = 300 and ox = 90, column 0 starts at 90 and
    // column 1 at 340 + 270 = 610.
    if (grid && p >= 0 && p < nc * nr) {
        const int c = p % nc;
        const int r = p / nc;
        x0 = truncSaturated(c * (a + f.u) + (2 * c + 1) * f.ox);
        y0 = truncSaturated(r * (a + f.v) + (2 * r + 1) * f.oy);
    }

    // The frame reaches b + g past the page on each side. The inset d is g + 2b, so b of it stays
    // free outside the frame.
    const double frameW = truncSaturated(2 * (b + g) + f.u);
    const double frameH = truncSaturated(2 * (b + g) + f.v);
    cmxBorderX_ = frameW - f.u;
    cmxBorderY_ = frameH - f.v;

    // Bitmap mode reports the cell's origin and no size. The other modes report an offset against
    // the scaled margins, with x and y of opposite sign, and the scaled paper size.
    if (printMode == kBitmapPrintMode) {
        *x = static_cast<int>(x0);
        *y = static_cast<int>(y0);
        *w = 0;
        *h = 0;
    } else {
        *x = truncSaturated(M1 * f.k - x0);
        *y = truncSaturated(y0 - M2 * f.k);
        *w = truncSaturated(PX * f.k);
        *h = truncSaturated(PY * f.k);
    }
    *scaledDpi = dpi * f.k;
    // Shrinking is expressed as a lower resolution: a page at half scale on 600 dpi gives 300.
    outDpi_ = *scaledDpi;
    // The edges can be negative: a single page without a border at 600 dpi has g = 0 and b = 12,
    // so its frame starts at -12.
    frame->top = y0 - b - g;
    frame->left = x0 - b - g;
    frame->bottom = frame->top + frameH;
    frame->right = frame->left + frameW;
    layoutBorderBounds_ = *frame;
    sliceOffsetX_ = *x;
    sliceOffsetY_ = *y;
    printPoint_ = {static_cast<float>(x0), static_cast<float>(y0)};
}

// Returns how many lines to draw, from the bounds the last calcLayoutParam stored. On 0 neither
// array is written. Style 4 at 600 dpi gives two lines of width 3 * 2 = 6, the inner one 20 inside
// the outer.
int GlobalVPParams::getLayoutBorder(PMRect rects[2], double widths[2]) const
{
    const double resolution = getResolution();
    const double g = frameMargin(resolution);
    const double scale = resolution == 1200 ? 4 : resolution == 600 ? 2 : 1;
    int lines = 0;
    double width = 0;
    switch (getPDEprintFrame()) {
    case 1:
        lines = 1;
        width = 2;
        break;
    case 2:
        lines = 2;
        width = 2;
        break;
    case 3:
        lines = 1;
        width = 3;
        break;
    case 4:
        lines = 2;
        width = 3;
        break;
    default:
        return 0;
    }
    const PMRect& B = layoutBorderBounds_;
    rects[0] = B;
    rects[1] = {B.top + g, B.left + g, B.bottom - g, B.right - g};
    widths[0] = width * scale;
    // rects[1] is filled even for a single line, so its width of 0 and the returned count tell
    // that it is not drawn.
    widths[1] = lines == 2 ? width * scale : 0;
    return lines;
}

int GlobalVPParams::isFirstPage(int) const
{
    const int N = getPDElayoutPage();
    if (N == 1) {
        return 1;
    }
    // With four pages per sheet, pages 1, 5 and 9 open a sheet. N = 1 is answered earlier, since a
    // remainder by 1 is never 1.
    return hasTable(N) && layoutPageNumber_ % N == 1 ? 1 : 0;
}

int GlobalVPParams::isNeedFormFeed(int pageNo) const
{
    // A pageNo of 0 stands for the page last laid out.
    const int q = pageNo != 0 ? pageNo : layoutPageNumber_;
    // The document's last page ends its sheet even when cells stay empty: six pages at four per
    // sheet feed after pages 4 and 6.
    if (q == getTotalPages()) {
        return 1;
    }
    const int N = getPDElayoutPage();
    if (N == 1) {
        return 1;
    }
    return hasTable(N) && q % N == 0 ? 1 : 0;
}

int GlobalVPParams::isSupportStrokePattern() const
{
    if (getDependStrokePatternMode() == 0) {
        return 0;
    }
    // Bit 0 answers for print mode 2 and bit 1 for mode 3, so a value of 2 supports patterns in
    // mode 3 alone.
    const int intersect = getDependIntersectByPrinter();
    switch (getCurrentPrintMode()) {
    case 2:
        return intersect & 1;
    case 3:
        return (intersect >> 1) & 1;
    default:
        return 0;
    }
}

}  // namespace filter::job

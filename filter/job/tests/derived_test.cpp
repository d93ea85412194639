// Derived values of GlobalVPParams: cell order, N-up layout against a
// reference written from the layout formulas, border lines, sheet
// boundaries, the page-selection list and the backup clean-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "test_support/temp_root.h"

namespace filter::job {
namespace {

// A sample model's queue, so that page and paper have their real sizes.
std::unique_ptr<GlobalVPParams> jobWith(int nUp, bool landscape, int frame = 0, int order = 1,
                                        const std::string& extra = "", int model = 160)
{
    // The layout values are written into the record after construction, so they replace whatever
    // the options produced. extra is joined straight onto the media option and must therefore
    // begin with a space. The sheet of 595 x 842 points is A4.
    testing::OfflineJob offline;
    offline.ppd = testing::samplePpd(model);
    offline.options = "media=Custom.595x842" + extra;
    auto job = testing::makeOfflineJob(offline);
    job->userParams().record().layout.layoutPage = static_cast<int16_t>(nUp);
    job->userParams().record().layout.layoutMode4Page = static_cast<int16_t>(order);
    job->userParams().record().layout.printFrame = static_cast<int16_t>(frame);
    job->printParams().setIsLandScape(landscape);
    return job;
}

TEST(GlobalVPLayout, FourUpCellsFollowTheOrderAndWrap)
{
    auto job = jobWith(4, false);
    // The index is taken modulo 4, so page 5 asks for index 0 again and lands in the first cell of
    // the next sheet.
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(job->getPageNumber((page - 1) % 4, 4, 0, 0), (page - 1) % 4);
    }
    EXPECT_EQ(job->getPageNumber(0, 4, 1, 0), 1);
    // 3 and 17 are not layouts, and -1 is the answer for them as for an index or an order out of
    // range.
    EXPECT_EQ(job->getPageNumber(0, 3, 0, 0), -1);
    EXPECT_EQ(job->getPageNumber(0, 17, 0, 0), -1);
    EXPECT_EQ(job->getPageNumber(4, 4, 0, 0), -1);  // beyond the layout
    EXPECT_EQ(job->getPageNumber(0, 4, 7, 0), -1);  // no such order
    // In print mode 4 the same arguments give other cells. Counting cells by rows, cell 2 of a 2 x
    // 2 sheet is the first of the second row, and cell 8 of a 4 x 4 sheet is the first of the
    // third row.
    job->printParams().setCurrentPrintMode(4);
    EXPECT_EQ(job->getPageNumber(0, 4, 0, 0), 2);
    EXPECT_EQ(job->getPageNumber(1, 16, 2, 0), 8);
}

TEST(GlobalVPLayout, OneUpWithoutBorderIsThePageGrownByTheFrameLine)
{
    auto job = jobWith(1, false);
    job->setLayoutPageCount(1);
    int x = 0, y = 0, w = 0, h = 0, pw = 0, ph = 0;
    double scaled = 0;
    PMRect frame;
    job->calcLayoutParam(1, 600, &x, &y, &w, &h, &scaled, &frame);
    job->getPageSizeCalc(&ph, &pw);
    EXPECT_EQ(scaled, 600);
    // At 600 dpi the line allowance is 600 / 300 * 6 = 12 dots. One page without a border has no
    // further gap, so the frame starts at -12 and ends 12 dots beyond the page.
    EXPECT_EQ(frame.top, -12);
    EXPECT_EQ(frame.left, -12);
    EXPECT_EQ(frame.bottom, ph + 12);
    EXPECT_EQ(frame.right, pw + 12);
    int sx = 0, sy = 0;
    // The slice offset is the negated origin of the last calcLayoutParam, so it has to be read
    // after that call.
    job->getSliceOffset(&sx, &sy);
    EXPECT_EQ(sx, -x);
    EXPECT_EQ(sy, -y);
}

TEST(GlobalVPLayout, AOneUpPortraitSheetIsItsWidthAcrossAndItsLengthDown)
{
    // The 595 x 842 point sheet of the job's media option, in dots.
    auto job = jobWith(1, false);
    const int dpi = job->getResolution();
    job->setLayoutPageCount(1);
    int x = 0, y = 0, w = 0, h = 0;
    double scaled = 0;
    PMRect frame;
    job->calcLayoutParam(1, dpi, &x, &y, &w, &h, &scaled, &frame);
    // The product is cut to whole dots and not rounded. At 300 dpi, 595 points are 2479.17 dots
    // and give 2479, and 842 points are 3508.33 dots and give 3508.
    EXPECT_EQ(w, static_cast<int>(595.0 * dpi / 72));
    EXPECT_EQ(h, static_cast<int>(842.0 * dpi / 72));
    EXPECT_LT(frame.right - frame.left, frame.bottom - frame.top);
}

// The layout written out once more, case by case, from the formulas.
struct Expected {
    // The offset of the cell on the sheet, already cut to whole dots.
    int x0, y0;
    // k is the factor from page to cell, and u and v are the page's size across and down after
    // scaling.
    double k, u, v;
};

// p is the cell, X and Y the page size and PX and PY the paper size, both already turned by the
// caller. M1 is the sum of two opposite margins. The caller compares these results with
// calcLayoutParam, so the formulas must stay written out here and not call the job's own layout
// code.
Expected reference(int N, bool land, bool border, int p, double dpi, double X, double Y, double PX, double PY,
                   double M1)
{
    // g is the gap for the border: 10, 20 or 40 dots at 300, 600 or 1200 dpi, and 0 for a single
    // page without a frame.
    const double g = (N == 1 && !border) ? 0 : (dpi == 600 ? 20 : dpi == 1200 ? 40 : 10);
    // a is the space between cells, b the line allowance and d the border room on one side of a
    // cell. At 300 dpi that is a = 120, b = 6 and d = 10 + 12 = 22.
    const double a = std::trunc(dpi / 300 * 120), b = std::trunc(dpi / 300 * 6), d = g + 2 * b;
    double k, u, v, ox, oy;
    int nc = 1, nr = 1;
    // Fits the page into c x r cells, first by height and then by width if the result is too wide.
    // With X = 2400, Y = 3400, 2 x 2 cells and 300 dpi, ax is 1096 and ay 1596. Fitting by height
    // gives u = 1126.6, which is over 1096, so k becomes 1096 / 2400, v is 1552.67 and oy is
    // 43.67.
    auto grid = [&](int c, int r, double SX, double SY) {
        nc = c;
        nr = r;
        const double ax = (SX - (c - 1) * a - 2 * c * d) / c, ay = (SY - (r - 1) * a - 2 * r * d) / r;
        k = ay / Y, v = ay, u = k * X, ox = std::max(0.0, (SX - c * u - (c - 1) * a) / (2 * c)), oy = d;
        if (u > ax) {
            // The width is now the tight side, so ox falls back to the bare border room and the
            // space left over goes above and below the cells.
            k = ax / X, u = ax, v = k * Y, ox = d, oy = (SY - r * v - (r - 1) * a) / (2 * r);
        }
        return std::pair<double, double>(ax, ay);
    };
    // The caller passes the sizes turned for this layout, so Y is the extent across the sheet and
    // X the extent down it. The two cells stand one above the other with the pages on their side.
    if (N == 2 && !land) {
        const double ax = Y - 2 * d, ay = (X - a - 4 * d) / 2;
        k = ax / X, u = ax, v = k * Y, ox = d, oy = (X - 2 * v - a) / 4;
        if (v > ay) {
            // When the height is the limit, the width comes from the paper less its margins and
            // not from X, unlike in grid.
            k = ay / Y, v = ay, u = (PX - 2 * M1) * k, ox = (Y - u) / 2, oy = d;
        }
        // The second cell lies below the first one's oy, v and oy, the space a and its own oy,
        // which makes a + v + 3 * oy.
        const double y0 = p == 0 ? oy : a + v + 3 * oy;
        return {static_cast<int>(std::trunc(ox)), static_cast<int>(std::trunc(y0)), k, u, v};
    }
    if (N == 6 && !land) {
        nc = 2, nr = 3;
        // ax is cut to whole dots here, while the ox of the height-bound case below uses the uncut
        // width. Changing either one can move results by a dot.
        const double ax = std::trunc((Y - a - 4 * d) / 2), ay = (X - 2 * a - 6 * d) / 3;
        k = ax / X, u = ax, v = k * Y, ox = d, oy = (X - 3 * v - 2 * a) / 6;
        if (v > ay) {
            k = ay / Y, v = ay, u = (PX - 2 * M1) * k, ox = ((Y - a - 4 * d) / 2 - u) / 2, oy = d;
        }
    } else if (N == 6) {
        const auto [ax, ay] = grid(3, 2, Y, X);
        const double fitX = (Y - 2 * a - 6 * d) / 3;
        // fitX is computed just as grid computed ax. The condition therefore holds only if the
        // width was the limit and k * X rounds to slightly more than ax. In that case the height
        // comes from the paper less its margins.
        if (k * X > fitX && u == ax) {
            k = ax / X, u = ax, v = (PY - 2 * M1) * k, ox = d, oy = (ay - v) / 4;
        }
    } else if (N == 2) {
        grid(2, 1, Y, X);
    } else if (N == 4 || N == 9 || N == 16) {
        const int s = N == 4 ? 2 : N == 9 ? 3 : 4;
        grid(s, s, X, Y);
    } else if (border) {
        grid(1, 1, X, Y);
    } else {
        return {0, 0, 1, X, Y};
    }
    if (p < 0 || p >= nc * nr) {
        return {0, 0, k, u, v};  // no cell: the page sits at the origin
    }
    // Cells count along the rows. In the example at grid, cell 3 is column 1, row 1: x0 is 120 +
    // 1096 + 3 * 22 = 1282, and y0 is 120 + 1552.67 + 3 * 43.67 = 1803.67, cut to 1803.
    const int c = p % nc, r = p / nc;
    return {static_cast<int>(std::trunc(c * (a + u) + (2 * c + 1) * ox)),
            static_cast<int>(std::trunc(r * (a + v) + (2 * r + 1) * oy)), k, u, v};
}

// The border lines the formulas give for a frame rectangle at a resolution.
int referenceBorder(int frame, int resolution, const PMRect& box, PMRect rects[2], double widths[2])
{
    if (frame < 1 || frame > 4) {
        return 0;
    }
    const double g = resolution == 600 ? 20 : resolution == 1200 ? 40 : 10;
    const double scale = resolution / 300.0;
    rects[0] = box;
    // The second rectangle is the first drawn in by g on its four sides. It is filled in for
    // single frames too, but the returned count then tells the caller to use just the first.
    rects[1] = {box.top + g, box.left + g, box.bottom - g, box.right - g};
    // Frames 1 and 2 are thin and 3 and 4 thick, while 2 and 4 are double. A thick line at 600 dpi
    // is 3 * 2 = 6 dots wide.
    const double width = (frame <= 2 ? 2 : 3) * scale;
    widths[0] = width;
    widths[1] = (frame == 2 || frame == 4) ? width : 0;
    return (frame == 2 || frame == 4) ? 2 : 1;
}

TEST(GlobalVPLayout, EveryCellMatchesTheReferenceAtEveryResolutionAndOrientation)
{
    const test_support::TempRoot root;
    // Drawing modes 1 to 3 give the job 300, 600 and 1200 dpi on a colour
    // model with 1200 dpi.
    for (const int mode : {1, 2, 3}) {
        for (const int N : {1, 2, 4, 6, 8, 9, 16}) {
            for (const bool land : {false, true}) {
                for (const int frame : {0, 1, 2, 3, 4}) {
                    auto job = jobWith(N, land, frame, 1, " KlxpageResolution=" + std::to_string(mode), 183);
                    const double dpi = job->getResolution();
                    // Shifting 150 by the mode gives 300, 600 and 1200. The check makes sure the
                    // option took effect, as otherwise one resolution would be tested three times.
                    ASSERT_EQ(dpi, 150 << mode);
                    // Mode 4 changes the cell order, as the four-up test shows, so these jobs must
                    // not be in it.
                    ASSERT_NE(job->getCurrentPrintMode(), 4);
                    short s1, s2, s3, s4;
                    job->getMargin(&s1, &s2, &s3, &s4);
                    const int m1 = s1, m2 = s2, m3 = s3, m4 = s4;
                    int pw, ph, qw, qh;
                    job->getPageSizeCalc(&ph, &pw);
                    job->getPaperSizeCalc(&qh, &qw);
                    // The reference divides by the page size, so an empty page would make the
                    // comparison meaningless.
                    ASSERT_GT(pw, 0);
                    ASSERT_GT(ph, 0);
                    // Landscape swaps width and height, and so do 2-up and 6-up, whose pages lie
                    // on their side. A landscape 2-up sheet has both swaps and ends up unswapped,
                    // while a portrait one is turned.
                    const bool turned = land != (N == 2 || N == 6);
                    const double X = turned ? ph : pw, Y = turned ? pw : ph;
                    const double PX = turned ? qh : qw, PY = turned ? qw : qh;
                    // 8 has no branch of its own in the reference and is treated as a single page,
                    // so two pages are enough to check it.
                    const int cells = N == 8 ? 2 : N;
                    for (int page = 1; page <= cells; ++page) {
                        SCOPED_TRACE(::testing::Message() << "N " << N << " dpi " << dpi << " landscape " << land
                                                          << " frame " << frame << " page " << page);
                        // The page count is set before calcLayoutParam. The print point, the
                        // border extras and the border lines read afterwards belong to the page
                        // calculated last.
                        job->setLayoutPageCount(page);
                        int x, y, w, h;
                        double scaled;
                        PMRect box;
                        job->calcLayoutParam(static_cast<int16_t>(page), dpi, &x, &y, &w, &h, &scaled, &box);
                        // The cell comes from the job itself, so this test checks where a cell
                        // lies and not which cell a page gets. The four-up test covers the order.
                        const int p = job->getPageNumber((page - 1) % N, N, 0, land ? 1 : 0);
                        const Expected e = reference(N, land, frame != 0, p, dpi, X, Y, PX, PY, m1 + m3);
                        EXPECT_DOUBLE_EQ(scaled, dpi * e.k);
                        // x and y have opposite signs: the cell offset is subtracted in x and
                        // added in y. Both are cut toward zero after the subtraction, so cutting
                        // the parts first could give another dot.
                        EXPECT_EQ(x, static_cast<int>(std::trunc((m1 + m3) * e.k - e.x0)));
                        EXPECT_EQ(y, static_cast<int>(std::trunc(e.y0 - (m2 + m4) * e.k)));
                        EXPECT_EQ(w, static_cast<int>(std::trunc(PX * e.k)));
                        EXPECT_EQ(h, static_cast<int>(std::trunc(PY * e.k)));
                        const FloatPoint at = job->getPrintPoint();
                        EXPECT_EQ(at.x, e.x0);
                        EXPECT_EQ(at.y, e.y0);
                        const double g = (N == 1 && frame == 0) ? 0 : (dpi == 600 ? 20 : dpi == 1200 ? 40 : 10);
                        const double b = std::trunc(dpi / 300 * 6);
                        // The frame starts outside the page by the line allowance and the gap, for
                        // example 12 + 20 = 32 dots at 600 dpi with a border.
                        EXPECT_EQ(box.top, e.y0 - b - g);
                        EXPECT_EQ(box.left, e.x0 - b - g);
                        // The whole sum is cut, not the page size alone. With a border at 300 dpi,
                        // u = 1096 gives 32 + 1096 = 1128, and v = 1552.67 gives 1584. The border
                        // extra below is then 1584 - 1552.67 = 31.33, slightly under 32.
                        EXPECT_EQ(box.right - box.left, std::trunc(2 * (b + g) + e.u));
                        EXPECT_EQ(box.bottom - box.top, std::trunc(2 * (b + g) + e.v));
                        EXPECT_DOUBLE_EQ(job->getmCmxBorderX(), std::trunc(2 * (b + g) + e.u) - e.u);
                        EXPECT_DOUBLE_EQ(job->getmCmxBorderY(), std::trunc(2 * (b + g) + e.v) - e.v);

                        PMRect rects[2] = {}, want[2] = {};
                        double widths[2] = {}, wantWidths[2] = {};
                        const int lines = job->getLayoutBorder(rects, widths);
                        // A wrong count stops the test here, so the loop below stays within the
                        // two entries of the arrays.
                        ASSERT_EQ(lines, referenceBorder(frame, static_cast<int>(dpi), box, want, wantWidths));
                        for (int i = 0; i < lines; ++i) {
                            EXPECT_EQ(rects[i].top, want[i].top);
                            EXPECT_EQ(rects[i].left, want[i].left);
                            EXPECT_EQ(rects[i].bottom, want[i].bottom);
                            EXPECT_EQ(rects[i].right, want[i].right);
                            EXPECT_EQ(widths[i], wantWidths[i]);
                        }
                    }
                }
            }
        }
    }
}

TEST(GlobalVPLayout, NineUpDoubleThickBorderLines)
{
    auto job = jobWith(9, false, 4);
    ASSERT_EQ(job->getResolution(), 300);
    job->setLayoutPageCount(1);
    int x, y, w, h;
    double scaled;
    PMRect box;
    job->calcLayoutParam(1, 300, &x, &y, &w, &h, &scaled, &box);
    PMRect rects[2];
    double widths[2];
    ASSERT_EQ(job->getLayoutBorder(rects, widths), 2);
    EXPECT_EQ(widths[0], 3);
    EXPECT_EQ(widths[1], 3);
    EXPECT_EQ(rects[1].top, rects[0].top + 10);
    EXPECT_EQ(rects[1].right, rects[0].right - 10);
    // The frame setting is read again on each call, so clearing it removes the lines without a new
    // layout calculation.
    job->userParams().record().layout.printFrame = 0;
    EXPECT_EQ(job->getLayoutBorder(rects, widths), 0);
}

TEST(GlobalVPLayout, SheetBoundaries)
{
    auto job = jobWith(4, false);
    job->setTotalPages(6);
    // Page 6 ends the job on a sheet that is only half full, page 4 fills its sheet, and page 5
    // does neither.
    EXPECT_EQ(job->isNeedFormFeed(6), 1);
    EXPECT_EQ(job->isNeedFormFeed(4), 1);
    EXPECT_EQ(job->isNeedFormFeed(5), 0);
    // Pages 1 and 5 take the first cell of their sheets, so both start a new one.
    for (const int page : {1, 5}) {
        job->setLayoutPageCount(page);
        int x, y, w, h;
        double s;
        PMRect r;
        job->calcLayoutParam(static_cast<int16_t>(page), 300, &x, &y, &w, &h, &s, &r);
        EXPECT_EQ(job->isFirstPage(0), 1);
    }
}

TEST(GlobalVPPageList, RangesMarkTheirPagesAndOpenRangesStopAtTheEnd)
{
    struct Case {
        const char* ranges;
        int total;
        int logical;
        // Positions in the list count from 0, so page 5 is index 4. An empty vector means that no
        // list may exist.
        std::vector<int> marked;
    };
    const Case cases[] = {
        {"1-2,5-5", 6, 3, {0, 1, 4}},        {"3-4", 6, 0, {}},           // one range: no list
        {"2-3,5-", 7, 5, {1, 2, 4, 5, 6}},                                // "5-" ends at page 7
        {"1-3,2-4", 4, 4, {0, 1, 2, 3}},                                  // overlaps count once
        {"1-4,1-4,3-3", 4, 4, {0, 1, 2, 3}}, {"1-2,9-12", 4, 2, {0, 1}},  // past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        testing::OfflineJob offline;
        offline.options = std::string("page-ranges=") + c.ranges;
        auto job = testing::makeOfflineJob(offline);
        // The total has to be set before the list is made: it ends an open range and cuts off
        // pages past the end. With 4 pages, "1-2,9-12" leaves two logical pages.
        job->setTotalPages(c.total);
        job->setPageInfoList();
        EXPECT_EQ(job->getLogicalPages(), c.logical);
        if (c.marked.empty()) {
            EXPECT_EQ(job->getPageInfoList(), nullptr);
            continue;
        }
        ASSERT_NE(job->getPageInfoList(), nullptr);
        std::vector<int> marked;
        // The whole list is scanned, so a mark on a page outside the ranges is found as well.
        for (size_t i = 0; i < job->getPageInfoListLength(); ++i) {
            if (job->getPageInfoList()[i] != 0) {
                marked.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(marked, c.marked);
    }
}

TEST(GlobalVPFiles, BackupCleanUpKeepsWhatItMust)
{
    const test_support::TempRoot root;
    const std::string dir = "/tmp/VORNALaser/Stampmarks/backup";
    for (const char* name : {"3_WM_a.pdf", "9_WM_b.pdf", "5_x_WM.txt", "old.pdf", "keep1.pdf", "x_TB.pdf", "y.txt"}) {
        root.writeFile(dir + "/" + name, "x");
    }
    // With the limit 6, the "_WM" files numbered 3 and 5 go and number 9 stays. The second call
    // removes old.pdf but spares keep1.pdf, x_TB.pdf and y.txt. Both get the plain absolute path
    // and must find the temporary root themselves.
    GlobalVPParams::deleteOldFiles(dir.c_str(), "_WM", 6);
    GlobalVPParams::deleteBackupFiles(dir.c_str(), "keep1", "keep2");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(dir))) {
        left.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"9_WM_b.pdf", "keep1.pdf", "x_TB.pdf", "y.txt"}));
}

}  // namespace
}  // namespace filter::job

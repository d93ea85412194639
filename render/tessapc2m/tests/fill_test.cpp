// TessaPC2m's path fill: bands replayed from their p-code equal the
// reference rasteriser, the white-paint rule, the target type, sealed
// paths and refusals.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "job_fixture.h"
#include "printed_page.h"
#include "render/core/pcode_manager.h"
#include "render_standin/reference_raster.h"
#include "render_standin/render_standin.h"

namespace render::tessapc2m {
namespace {

// Passed to VORASetLogicalFunc to paint white through the paint code. The white-paint test also
// reaches white the other way, by a copy with a white foreground colour.
constexpr uint16_t kWhite = 0xFF;  // stored 0x00: white ink

// Builds one closed polygon on the job's current path and returns the first result that is not ok,
// making no further call after it. points[0] is read at once, so the list must hold at least one
// point. The result is returned, not asserted here, because gtest's ASSERT macros compile only in
// functions that return void.
uint16_t polygonPath(const std::vector<vora::VORAPoint>& points, uint64_t handle)
{
    uint16_t r = VORAMoveTo(points[0].x, points[0].y, handle);
    if (r == vora::kVoraOk) {
        std::vector<vora::VORAPoint> rest(points.begin() + 1, points.end());
        r = VORALinesTo(rest.data(), static_cast<uint32_t>(rest.size()), handle);
    }
    return r == vora::kVoraOk ? VORAClosePath(handle) : r;
}

// Turns page points into the reference rasteriser's unit, a sixteenth of a pixel: (15, 10) becomes
// (240, 160). Each coordinate is widened to 64 bits before it is multiplied, so the product can't
// overflow 32 bits. The border lists and the crossing-row checks below use the same scale and must
// change with it.
std::vector<ref::RasterEdge> referenceEdges(const std::vector<vora::VORAPoint>& points)
{
    std::vector<int64_t> xy;
    for (const vora::VORAPoint& p : points) {
        xy.push_back(int64_t{p.x} * 16);
        xy.push_back(int64_t{p.y} * 16);
    }
    return ref::polygon(xy);
}

// Draws random polygons through the library, replays the page and compares it pixel by pixel with
// the reference. The band heights take in the extreme of one row per band and heights that don't
// divide the page's 300 rows, so the last band is cut short: 300 rows in bands of 64 leave 44 for
// the fifth.
TEST(TessaPC2mFill, SeededPolygonsPrintAsTheReferenceRasterises)
{
    // One fixed seed feeds all 24 cases, so each gets other points and a failure comes back on the
    // next run with the same standard library. Adding a round or a band height in the middle
    // shifts the points of every case after it.
    std::mt19937 random(94);
    for (const int32_t bandHeight : {1, 7, 64, 255}) {
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(testing::Message() << "band height " << bandHeight << " round " << round);
            Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = bandHeight});
            openUnitPage(job);
            // Even rounds fill by rule 0, odd rounds by rule 1. The same value goes to VORAFill
            // and to the reference, so the two can't drift apart.
            const uint16_t rule = static_cast<uint16_t>(round % 2);
            // Points partly off the page: the clip and the page clamp take part.
            std::uniform_int_distribution<int32_t> x(-40, 240);
            std::uniform_int_distribution<int32_t> y(-40, 340);
            // Round 0 is a triangle and round 5 has eight corners, so the later polygons are
            // likely to cross themselves, which is where the two fill rules part.
            std::vector<vora::VORAPoint> points(3 + round);
            for (vora::VORAPoint& p : points) {
                // The braces matter: they fix the order of the two draws, x before y. In a plain
                // function call the compiler could swap them, and the same seed would give other
                // polygons.
                p = vora::VORAPoint{x(random), y(random)};
            }
            ASSERT_EQ(polygonPath(points, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAFill(rule, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
            const std::vector<ref::RasterEdge> edges = referenceEdges(points);
            // The second argument is the pixel rule, 0 for the unit matrix that this page was
            // opened with. Width and height are counts, so they are one more than lastX and lastY.
            const ref::PixelSet expected = ref::rasterise(edges, 0, rule, 200, 300);
            const ref::PixelSet printed = printedPage(job);
            // As in the host libraries, rows through a crossing of two sides,
            // or of a side and the page's border that clips it, may round apart.
            std::vector<ref::RasterEdge> sides = edges;
            // The page's outline as a polygon in sixteenths, 3200 by 4800. Its sides join the
            // polygon's own, so that the points where the page cuts a side count as crossings too.
            const std::vector<int64_t> border{0, 0, 200 * 16, 0, 200 * 16, 300 * 16, 0, 300 * 16};
            const std::vector<ref::RasterEdge> borderEdges = ref::polygon(border);
            sides.insert(sides.end(), borderEdges.begin(), borderEdges.end());
            const std::vector<double> crossings = ref::crossingRows(sides);
            int wrong = 0;
            for (int32_t row = 0; row < 300; ++row) {
                // Crossing heights are in sixteenths, so a row is left out when a crossing lies
                // within one pixel of it. A crossing at 168, which is 10.5 pixels, leaves out rows
                // 10 and 11; one at exactly 160 leaves out rows 9, 10 and 11.
                const bool crossingRow = std::any_of(crossings.begin(), crossings.end(),
                                                     [row](double cy) { return std::fabs(cy - 16.0 * row) <= 16.0; });
                for (int32_t x = 0; x < 200 && !crossingRow; ++x) {
                    // The counter is raised only when the pixels differ, since the right side of
                    // && runs only then. The first four differences are reported one by one and
                    // the rest are just counted, which keeps a badly wrong page from flooding the
                    // log.
                    if (printed.at(x, row) != expected.at(x, row) && wrong++ < 4) {
                        ADD_FAILURE() << "pixel " << x << "," << row << " printed " << printed.at(x, row);
                    }
                }
            }
            EXPECT_EQ(wrong, 0);
            // An empty expected page would match an empty print, so a polygon that misses the page
            // must not pass as a success.
            EXPECT_GT(expected.count(), 0);
        }
    }
}

// Compares a gray fill with two things worked out apart: the shape from the reference rasteriser
// and the dots from the job's own threshold table. A pixel must be black exactly when it is inside
// the shape and its threshold is at least the gray, so both a shifted screen and a dot outside the
// shape fail.
TEST(TessaPC2mFill, GrayFillsPrintThePageAnchoredScreenInsideTheShape)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 64});
    openUnitPage(job);
    vora::VORAColor gray{128, 128, 128, 0};
    ASSERT_EQ(VORASetColor(&gray, 0, job.handle), vora::kVoraOk);
    const std::vector<vora::VORAPoint> points{{15, 10}, {180, 40}, {90, 170}};
    ASSERT_EQ(polygonPath(points, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet shape = ref::rasterise(referenceEdges(points), 0, 0, 200, 200);
    const ref::PixelSet printed = printedPage(job);
    int wrong = 0;
    // The thresholds form a tile 12 wide and 4 high that is indexed from the page's corner, not
    // from the shape's. Pixel (13, 5) reads entry 1 * 12 + 1 = 13, wherever the triangle begins.
    // No crossing rows are left out here: every pixel counts.
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            // A dot where the screen's threshold reaches the gray.
            const bool ink = job.thresholds[size_t(y % 4) * 12 + size_t(x % 12)] >= 128;
            wrong += printed.at(x, y) != (shape.at(x, y) && ink) ? 1 : 0;
        }
    }
    EXPECT_EQ(wrong, 0);
    // Guards against a screen that gives almost no dots: more than a third of the shape's pixels
    // must be black.
    EXPECT_GT(printed.count(), shape.count() / 3);
}

// Checks the printed result first and the encoding second. The triangle is tall, with corners at
// rows 0, 20 and 500, so the bands in the middle hold nothing but its two long sides.
TEST(TessaPC2mFill, TallSlopedShapesGoAsCompressedLineSetsAndPrintTheSame)
{
    Job job(JobSetup{.lastX = 255, .lastY = 511, .bandHeight = 64});
    openUnitPage(job);
    const std::vector<vora::VORAPoint> points{{10, 0}, {250, 20}, {120, 500}};
    ASSERT_EQ(polygonPath(points, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAFill(1, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet expected = ref::rasterise(referenceEdges(points), 0, 1, 256, 512);
    EXPECT_TRUE(printedPage(job) == expected);
    // A whole band of the long sides comes as one compressed line set.
    const mono_stream::Reading reading = job.read();
    // Band 3 covers rows 192 to 255 and has no corner in it, so every row there has one left and
    // one right side and no special case disturbs the count.
    const mono_stream::BandCode band3 = mono_stream::decodeRecords(mono_stream::bandCodeOnly(reading, 3));
    size_t setRows = 0;
    for (const mono_stream::Record& r : band3.records) {
        // Adds up the elements of the band's 0xC9 records. The total must be 64, the band's
        // height, so rows sent by some other kind of record would make it fall short.
        if (r.opcode == 0xC9) {
            setRows += r.elements.size();
        }
    }
    EXPECT_EQ(setRows, 64u);
}

// White on an untouched band would change nothing, so it must not make the band hold code. The
// first block paints white on a blank page and expects no band with code; the second puts ink in
// one band first and expects only that band to be touched.
TEST(TessaPC2mFill, WhiteReachesOnlyBandsThatAlreadyHoldPcode)
{
    const std::vector<vora::VORAPoint> page{{0, 0}, {199, 0}, {199, 299}, {0, 299}};
    {
        SCOPED_TRACE("blank page");
        Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = 64});
        openUnitPage(job);
        ASSERT_EQ(VORASetLogicalFunc(kWhite, job.handle), vora::kVoraOk);
        ASSERT_EQ(polygonPath(page, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
        // The path is used up even though the fill put nothing into a band. Otherwise the next
        // figure would be added to the old one.
        EXPECT_EQ(job.state()->path.first, nullptr);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        EXPECT_TRUE(bandsWithCode(job).empty());
    }
    {
        SCOPED_TRACE("after a black square in band 1");
        Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = 64});
        openUnitPage(job);
        // Rows 70 to 110 lie wholly inside band 1, which covers rows 64 to 127. The page has five
        // bands, so four are still empty when the white fill comes.
        ASSERT_EQ(polygonPath({{10, 70}, {50, 70}, {50, 110}, {10, 110}}, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
        // White as a white copy too: foreground gray 255, no screen.
        vora::VORAColor white{255, 255, 255, 0};
        ASSERT_EQ(VORASetColor(&white, 0, job.handle), vora::kVoraOk);
        ASSERT_EQ(polygonPath(page, job.handle), vora::kVoraOk);
        ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
        // The flag shows which way the fill went: 0 after a white paint, while the test of the
        // default code below finds 1 after a fill that isn't white.
        EXPECT_EQ(job.dev()->newBandsAllowed, 0);
        ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
        EXPECT_EQ(bandsWithCode(job), std::vector<uint16_t>{1});
        // Band 1 alone holding code could also mean that the white was dropped everywhere. That no
        // pixel is left black shows that it did reach the square.
        EXPECT_EQ(printedPage(job).count(), 0);
    }
}

// The page is opened by hand and VORASetLogicalFunc is not called, so the state's initial paint
// code stays in force. The fill must still return ok, use up the path and put the target type back
// to TARGET_OTHER, as a fill that paints does.
TEST(TessaPC2mFill, TheDefaultCodeLeavesThePageAndEveryFillEndsIdle)
{
    Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = 64});
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    // 0xEE given as is reduces to "leave the page": nothing is drawn.
    ASSERT_EQ(polygonPath({{10, 10}, {90, 10}, {50, 90}}, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.dev()->effectiveRop, 0xAAu);
    EXPECT_EQ(job.state()->path.first, nullptr);
    EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
    EXPECT_EQ(job.dev()->newBandsAllowed, 1);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    EXPECT_TRUE(bandsWithCode(job).empty());
}

// Walks one job through the life of a path. The steps depend on each other: a path kept by one
// check is the input of the next, so they can't be reordered or dropped singly.
TEST(TessaPC2mFill, PathsRulesAndSeals)
{
    Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = 64});
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    // No path: the seal goes, nothing else happens.
    ASSERT_EQ(VORASealedPath(job.handle), vora::kVoraOk);
    // A seal on an empty path must not wait for the next figure. If it did, the first real fill
    // would keep its path and the one after would paint it again.
    EXPECT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->sealedPath, 0);
    // Before the page's first matrix there is no clip: the path is used up.
    ASSERT_EQ(polygonPath({{10, 10}, {90, 10}, {50, 90}}, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->path.first, nullptr);
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLogicalFunc(kCopy, job.handle), vora::kVoraOk);
    ASSERT_EQ(polygonPath({{10, 10}, {90, 10}, {50, 90}}, job.handle), vora::kVoraOk);
    // Another rule is refused with the path kept.
    EXPECT_EQ(VORAFill(2, job.handle), vora::kVoraBadArgument);
    EXPECT_NE(job.state()->path.first, nullptr);
    // A sealed path serves one more paint.
    ASSERT_EQ(VORASealedPath(job.handle), vora::kVoraOk);
    // The first fill clears the seal and keeps the path; the second finds no seal and drops the
    // path. One seal is therefore worth exactly one extra paint.
    EXPECT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    EXPECT_NE(job.state()->path.first, nullptr);
    EXPECT_EQ(job.state()->sealedPath, 0);
    EXPECT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->path.first, nullptr);
    // A pushed state starts with no path and gives the one below back.
    ASSERT_EQ(polygonPath({{10, 10}, {90, 10}, {50, 90}}, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->path.first, nullptr);
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_NE(job.state()->path.first, nullptr);
    // The page is closed with an unpainted path still in the state, and that must be no error.
    EXPECT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
}

// Runs the same fill twice on fresh jobs. The first run has no failure and counts the allocations;
// the second makes the last of them fail. This works only because both runs allocate in the same
// sequence, so nothing may be carried over from one job to the next.
TEST(TessaPC2mFill, AnEmitterOutOfMemoryIsAnsweredAndThePathDropped)
{
    // The fill's last allocation is its line set's buffer.
    const auto fill = [](uint64_t failAt) {
        Job job(JobSetup{.lastX = 199, .lastY = 299, .bandHeight = 64, .flags = 0});
        openUnitPage(job);
        // Built before the counting starts, so the path's own allocations are neither counted nor
        // made to fail.
        polygonPath({{10, 10}, {90, 14}, {50, 40}}, job.handle);
        // Counted from here, the n-th allocation fails (none for 0).
        render_standin::failAllocation(failAt);
        const uint16_t result = VORAFill(0, job.handle);
        // Read before the next failAllocation call, because counting starts afresh from such a
        // call.
        const uint64_t made = render_standin::allocationCount();
        // Failing is switched off before the checks and before the job is torn down, so that only
        // the fill meets the failure.
        render_standin::failAllocation(0);
        // Holds for both runs: a fill that ran out of memory also drops its path and puts the
        // target type back, so the job can go on.
        EXPECT_EQ(job.state()->path.first, nullptr);
        EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
        return std::pair<uint16_t, uint64_t>{result, made};
    };
    const auto [clean, allocations] = fill(0);
    ASSERT_EQ(clean, vora::kVoraOk);
    // With a count of 0 the second run would ask for no failure at all and would test nothing.
    ASSERT_GT(allocations, 0u);
    EXPECT_EQ(fill(allocations).first, vora::kVoraNoMemory);
}

// Pixels of a against b outside the rows where any two of the edges cross.
int wrongOutsideCrossings(const ref::PixelSet& a, const ref::PixelSet& b, std::vector<ref::RasterEdge> edges)
{
    // The border comes from a's size and b is read at a's coordinates, so b must be at least as
    // large. The edge list is taken by value because the border's sides are added to it.
    const std::vector<int64_t> border{
        0, 0, int64_t{a.width} * 16, 0, int64_t{a.width} * 16, int64_t{a.height} * 16, 0, int64_t{a.height} * 16};
    const std::vector<ref::RasterEdge> borderEdges = ref::polygon(border);
    edges.insert(edges.end(), borderEdges.begin(), borderEdges.end());
    const std::vector<double> crossings = ref::crossingRows(edges);
    int wrong = 0;
    for (int32_t row = 0; row < a.height; ++row) {
        const bool crossingRow = std::any_of(crossings.begin(), crossings.end(),
                                             [row](double cy) { return std::fabs(cy - 16.0 * row) <= 16.0; });
        for (int32_t x = 0; x < a.width && !crossingRow; ++x) {
            wrong += a.at(x, row) != b.at(x, row) ? 1 : 0;
        }
    }
    return wrong;
}

// Sets a wedge as the first clip, then a star with the rule and mode under test, then fills a
// third shape. Mode 0 replaces the wedge and mode 1 intersects with it. The star's sides cross
// each other, so its middle can come out differently under the two rules; wedge and shape are
// simple outlines.
TEST(TessaPC2mClip, FillsPrintInsideTheClipPaths)
{
    const std::vector<vora::VORAPoint> star{{100, 10}, {130, 140}, {20, 60}, {180, 60}, {70, 140}};
    const std::vector<vora::VORAPoint> wedge{{0, 120}, {199, 30}, {199, 200}};
    const std::vector<vora::VORAPoint> shape{{30, 20}, {190, 90}, {60, 180}, {10, 150}};
    for (const int32_t bandHeight : {7, 64}) {
        for (const uint16_t rule : {0, 1}) {
            for (const uint16_t mode : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "band " << bandHeight << " rule " << rule << " mode " << mode);
                Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = bandHeight});
                openUnitPage(job);
                ASSERT_EQ(polygonPath(wedge, job.handle), vora::kVoraOk);
                ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
                // A clip uses up the path as a fill does. If it were kept, the star below would be
                // added to the wedge.
                EXPECT_EQ(job.state()->path.first, nullptr);
                ASSERT_EQ(polygonPath(star, job.handle), vora::kVoraOk);
                ASSERT_EQ(VORAClip(rule, mode, job.handle), vora::kVoraOk);
                ASSERT_EQ(polygonPath(shape, job.handle), vora::kVoraOk);
                ASSERT_EQ(VORAFill(1, job.handle), vora::kVoraOk);
                ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
                std::vector<ref::RasterEdge> edges = referenceEdges(star);
                ref::PixelSet expected = ref::intersect(ref::rasterise(edges, 0, rule, 200, 200),
                                                        ref::rasterise(referenceEdges(shape), 0, 1, 200, 200));
                // The wedge enters the expected page, and its sides the crossing rows, only when
                // it still takes part. In mode 0 its crossings excuse no row, so a trace of the
                // replaced clip shows up as wrong pixels.
                if (mode == 1) {
                    expected = ref::intersect(expected, ref::rasterise(referenceEdges(wedge), 0, 0, 200, 200));
                    const auto w = referenceEdges(wedge);
                    edges.insert(edges.end(), w.begin(), w.end());
                }
                const auto s = referenceEdges(shape);
                edges.insert(edges.end(), s.begin(), s.end());
                EXPECT_EQ(wrongOutsideCrossings(printedPage(job), expected, edges), 0);
                // Shows that the clips leave a good part of the shape in every case, so that the
                // comparison has something to compare.
                EXPECT_GT(expected.count(), 1000);
            }
        }
    }
}

// Follows which clip is in force by comparing region pointers: the same pointer means the very
// same clip came back, not an equal one. The steps share one job, and each begins with the clip
// and the stack that the step before left.
TEST(TessaPC2mClip, TheStackThePageRectangleAndPoppedStates)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 64});
    openUnitPage(job);
    const GClip page = job.state()->clip;
    ASSERT_NE(page.region, nullptr);
    EXPECT_EQ(VORAClip(2, 0, job.handle), vora::kVoraOk);  // no path: nothing to check
    ASSERT_EQ(VORARectPath(10, 10, 50, 50, job.handle), vora::kVoraOk);
    // Both refusals must keep the rectangle, since the accepted call after them makes the square
    // from it without a new path.
    EXPECT_EQ(VORAClip(2, 0, job.handle), vora::kVoraBadArgument);
    EXPECT_EQ(VORAClip(0, 2, job.handle), vora::kVoraBadArgument);
    ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
    const GClip square = job.state()->clip;
    EXPECT_NE(square.region, page.region);
    // Clip boxes are in sixteenths of a pixel: the left side at 10 gives 160.
    EXPECT_EQ(square.box.xmin, 160);
    // Saved, replaced, restored.
    ASSERT_EQ(VORAPushClip(job.handle), vora::kVoraOk);
    // After this call and the clear, a single pop must still bring the square back.
    ASSERT_EQ(VORAVoidPushClip(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClearClip(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->clip.region, page.region);
    ASSERT_EQ(VORAPopClip(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->clip.region, square.region);
    // A state popped over a saved clip gives it back, the state's own going;
    // with nothing saved the clip made in the popped state stays in force.
    ASSERT_EQ(VORAPushClip(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORARectPath(100, 100, 50, 50, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
    EXPECT_NE(job.state()->clip.region, square.region);
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->clip.region, square.region);
    // Takes the saved clip off, because the next part needs a state pop that meets no saved clip.
    ASSERT_EQ(VORAPopClip(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAPushGState(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORARectPath(10, 10, 20, 20, job.handle), vora::kVoraOk);
    // Mode 1 intersects with the square that is still in force. The new rectangle lies wholly
    // inside it, so the result covers pixels 10 to 29 both ways.
    ASSERT_EQ(VORAClip(0, 1, job.handle), vora::kVoraOk);
    const GClip inner = job.state()->clip;
    ASSERT_EQ(VORAPopGState(job.handle), vora::kVoraOk);
    EXPECT_EQ(job.state()->clip.region, inner.region);
    // Only the inner square prints.
    ASSERT_EQ(VORARectPath(0, 0, 200, 200, job.handle), vora::kVoraOk);
    // Painted while the inner clip is in force. The clear that follows doesn't alter what is
    // already on the page.
    ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
    // The page rectangle left on the stack goes with the page, once.
    ASSERT_EQ(VORAClearClip(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAPushClip(job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    const ref::PixelSet printed = printedPage(job);
    // The rectangle path covers the whole page, so the count of 400 comes from the clip alone.
    EXPECT_EQ(printed.count(), 20 * 20);
    EXPECT_TRUE(printed.at(10, 10) && printed.at(29, 29) && !printed.at(30, 30));
}

// Each dot is expected to blacken its own pixel and the next one right, below and diagonally. The
// dots are placed where this can go wrong: across a band edge, against the clip's side, outside
// the clip and at the end of the number range.
TEST(TessaPC2mFill, DotsAreTwoByTwoInsideTheClip)
{
    Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 64});
    ASSERT_EQ(VORANewPage(0, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORADotPaint(5, 5, job.handle), vora::kVoraOk);  // no pixel rule yet: nothing
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    ASSERT_EQ(VORASetMatrix(&unit, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetLogicalFunc(kCopy, job.handle), vora::kVoraOk);
    // Rows 63 and 64 lie in different bands, so the dot has to be split. It is painted before the
    // clip is set and must survive it.
    EXPECT_EQ(VORADotPaint(20, 63, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORARectPath(100, 100, 50, 50, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORAClip(0, 0, job.handle), vora::kVoraOk);
    EXPECT_EQ(VORADotPaint(20, 30, job.handle), vora::kVoraOk);  // outside the clip
    // The clip covers columns 100 to 149, so the dot's second column is the last one allowed.
    EXPECT_EQ(VORADotPaint(148, 120, job.handle), vora::kVoraOk);
    // The dot's second column would be INT32_MAX + 1, which doesn't fit in 32 bits. The call must
    // return ok and leave no mark.
    EXPECT_EQ(VORADotPaint(INT32_MAX, 0, job.handle), vora::kVoraOk);
    EXPECT_EQ(job.dev()->targetType->GetTargetType(), TARGET_OTHER);
    ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
    ref::PixelSet expected(200, 200);
    for (const auto& [x, y] :
         {std::pair{20, 63}, {21, 63}, {20, 64}, {21, 64}, {148, 120}, {149, 120}, {148, 121}, {149, 121}}) {
        expected.bits[size_t(y) * 200 + size_t(x)] = 1;
    }
    const ref::PixelSet printed = printedPage(job);
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            EXPECT_EQ(printed.at(x, y), expected.at(x, y)) << x << "," << y;
        }
    }
}

// A gray, or two grays through a bitmap screen after forty-eight queued
// screens, which fill the download queue's first node but two, so that the
// two grays' composite needs a new node.
void oneGray(const Job& job)
{
    vora::VORAColor gray{128, 128, 128, 0};
    ASSERT_EQ(VORASetColor(&gray, 0, job.handle), vora::kVoraOk);
}

void twoGraysThroughAScreen(const Job& job)
{
    // 32 pixels by 2 rows at one bit each, 4 bytes to a row.
    Bytes rows(4 * 2, 0);
    for (uint8_t i = 1; i <= 48; ++i) {
        // A different first byte makes each of the 48 screens a new pattern, so that none can pass
        // for one already queued.
        rows[0] = i;
        vora::VORAImage screen{rows.data(), 32, 2, 4, 1};
        ASSERT_EQ(VORASetScreen(&screen, 0, job.handle), vora::kVoraOk);
    }
    rows.assign(rows.size(), 0xCC);
    vora::VORAImage screen{rows.data(), 32, 2, 4, 1};
    ASSERT_EQ(VORASetScreen(&screen, 1, job.handle), vora::kVoraOk);
    vora::VORAColor fg{60, 60, 60, 0};
    vora::VORAColor bg{200, 200, 200, 0};
    // The second argument picks the colour: 0 is the foreground, 1 the background.
    ASSERT_EQ(VORASetColor(&fg, 0, job.handle), vora::kVoraOk);
    ASSERT_EQ(VORASetColor(&bg, 1, job.handle), vora::kVoraOk);
}

TEST(TessaPC2mFill, AGrayWhoseDownloadFailedIsMadeAgain)
{
    // Each allocation of the first fill fails in turn; the second fill of
    // the same paint must find its pattern downloaded, or download it.
    for (const auto& [name, paint] : {std::pair{"one gray", &oneGray}, {"two grays", &twoGraysThroughAScreen}}) {
        SCOPED_TRACE(name);
        // Has no fixed end. When n exceeds the number of allocations the fill makes, nothing
        // fails, and that last turn checks the undisturbed case before the loop stops.
        for (uint64_t n = 1;; ++n) {
            SCOPED_TRACE(n);
            Job job(JobSetup{.lastX = 199, .lastY = 199, .bandHeight = 64});
            openUnitPage(job);
            paint(job);
            polygonPath({{10, 10}, {90, 14}, {50, 40}}, job.handle);
            render_standin::failAllocation(n);
            // The result is not checked, since this fill may or may not survive its lost
            // allocation. What counts is that the same job can paint afterwards.
            VORAFill(0, job.handle);
            // Must be read before failing is switched off on the next line.
            const bool failed = render_standin::allocationFailed();
            render_standin::failAllocation(0);
            ASSERT_EQ(polygonPath({{10, 100}, {90, 104}, {50, 130}}, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAFill(0, job.handle), vora::kVoraOk);
            ASSERT_EQ(VORAClosePage(job.handle), vora::kVoraOk);
            // The replay fails on a pattern the printer never received.
            EXPECT_GT(printedPage(job).count(), 0);
            if (!failed) {
                break;
            }
        }
    }
}

// Fills of every kind on a fresh job; the close result.
uint16_t filledPage(const JobSetup& setup)
{
    Job job(setup);
    // The sweep below also makes allocations fail while the job is being opened. Then there is no
    // page to close, and ok is returned because there is nothing to report.
    if (job.handle == 0 || VORANewPage(0, job.handle) != vora::kVoraOk) {
        return vora::kVoraOk;
    }
    vora::VORAMatrix unit{1, 0, 0, 1, 0, 0};
    // From here on results are ignored on purpose: any call may lack memory, and the rest of the
    // scene must still run without harm on whatever state is left.
    VORASetMatrix(&unit, job.handle);
    VORASetLogicalFunc(kCopy, job.handle);
    // A tall sloped shape (compressed line sets), a self-crossing one, a
    // curve, a gray, and white over ink.
    polygonPath({{120, 0}, {30, 127}, {0, 20}}, job.handle);
    VORAFill(1, job.handle);
    // Two of the sides cross at (55, 50), which gives a bow tie.
    polygonPath({{10, 10}, {100, 90}, {100, 10}, {10, 90}}, job.handle);
    VORAFill(0, job.handle);
    vora::VORAPoint box[3] = {{20, 20}, {90, 60}, {0, 0}};
    VORAEllipsePath(box, job.handle);
    vora::VORAColor gray{128, 128, 128, 0};
    VORASetColor(&gray, 0, job.handle);
    VORAFill(0, job.handle);
    VORADotPaint(50, 50, job.handle);
    // Clips: a replacing one, a pushed state's intersecting one, the stack.
    polygonPath({{0, 0}, {127, 30}, {60, 127}}, job.handle);
    VORAClip(1, 0, job.handle);
    VORAPushClip(job.handle);
    VORAPushGState(job.handle);
    VORAEllipsePath(box, job.handle);
    VORAClip(0, 1, job.handle);
    VORARectPath(0, 0, 128, 128, job.handle);
    VORAFill(0, job.handle);
    VORAPopGState(job.handle);
    // This state and the clip saved above have no pop of their own, so closing the page and the
    // job has to release them.
    VORAPushGState(job.handle);
    VORARectPath(5, 5, 30, 30, job.handle);
    VORAClip(0, 0, job.handle);
    VORASetLogicalFunc(kWhite, job.handle);
    VORARectPath(0, 0, 128, 128, job.handle);
    VORAFill(0, job.handle);
    return VORAClosePage(job.handle);
}

// Runs the whole scene under the fixture's sweep, for plain and for PGI pages, on four bands of 32
// rows. The lower bound is there because a scene that gives up early also returns ok.
TEST(TessaPC2mFill, EveryAllocationFailureOfFillsAndClipsLeavesNothingBehind)
{
    for (const uint16_t pgi : {0, 1}) {
        SCOPED_TRACE(pgi);
        EXPECT_GT(sweepAllocationFailures(
                      [pgi] { return filledPage(JobSetup{.lastX = 127, .lastY = 127, .bandHeight = 32, .pgi = pgi}); }),
                  30u);
    }
}

}  // namespace
}  // namespace render::tessapc2m

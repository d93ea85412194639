// TessaHB2's path entries and line and colour setters, through the
// library's entry points on the tests' heap.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "job_fixture.h"
#include "render/geometry/path.h"
#include "render_standin/render_standin.h"

namespace {

using hb2test::Job;
using namespace render::tessahb2;
using render::DRPoint;
using render::pathcell;
using render::subpath;

constexpr uint16_t kNoMemory = 0xFF01;
constexpr uint16_t kBadArgument = 0xFF02;
constexpr uint16_t kNoCurrentPoint = 0xFF03;

// Lists the sub-paths in path order. The pointers belong to the state's path, so they are good
// until it is dropped by a new path, a clip or a pop; tests ask again after such calls.
std::vector<const subpath*> subpaths(const gstate* s)
{
    std::vector<const subpath*> out;
    for (const subpath* p = s->path.first; p != nullptr; p = p->next) {
        out.push_back(p);
    }
    return out;
}

std::vector<const pathcell*> cells(const subpath* p)
{
    std::vector<const pathcell*> out;
    for (const pathcell* c = p->first; c != nullptr; c = c->next) {
        out.push_back(c);
    }
    return out;
}

// The cast is unchecked. Callers pass cells they know to be lines, from paths built of lines or
// after a check of the kind.
DRPoint lineEnd(const pathcell* c)
{
    return static_cast<const render::LinetoCell*>(c)->p;
}

// Opens a page under the unit matrix, so user coordinates reach the path unchanged unless a test
// sets a matrix. state() is asked anew at each use because pushing and popping change which state
// is current.
struct PathPage : ::testing::Test {
    Job job;
    void SetUp() override { ASSERT_TRUE(job.openUnitPage()); }
    uint64_t h() const { return job.handle; }
    gstate* state() const { return job.state(); }
};

TEST_F(PathPage, LinesAfterACloseStartANewSubPathAtTheClosedStart)
{
    vora::VORAPoint pts[2] = {{50, 10}, {50, 40}};
    ASSERT_EQ(VORAMoveTo(10, 10, h()), 0);
    ASSERT_EQ(VORALinesTo(pts, 2, h()), 0);
    ASSERT_EQ(VORAClosePath(h()), 0);
    // Closing takes the current point back to the start of the sub-path, from (50, 40) to (10,
    // 10). The line that follows has no move-to before it and opens a second sub-path there.
    EXPECT_EQ(state()->currentPoint.x, 10.0f);
    vora::VORAPoint more{70, 70};
    ASSERT_EQ(VORALinesTo(&more, 1, h()), 0);
    const auto subs = subpaths(state());
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(subs[0]->closed, 1);
    EXPECT_EQ(subs[1]->closed, 0);
    EXPECT_EQ(subs[1]->start.x, 10.0f);
    EXPECT_EQ(subs[1]->start.y, 10.0f);
    EXPECT_EQ(state()->currentPoint.x, 70.0f);
    EXPECT_EQ(state()->path.box.xmax, 70.0f);
}

TEST_F(PathPage, ArgumentErrorsChangeNothing)
{
    vora::VORAPoint p{1, 1};
    vora::VORAPoint16 q[3] = {{1, 1}, {2, 2}, {3, 3}};
    // The current point is checked first; the same arguments are accepted further on once a
    // move-to has been made.
    EXPECT_EQ(VORALinesTo(&p, 1, h()), kNoCurrentPoint);  // no move-to on the page
    EXPECT_EQ(VORABezier3To16(q, h()), kNoCurrentPoint);
    EXPECT_EQ(VORAGroupBezier3To(&p, 3, h()), kNoCurrentPoint);
    ASSERT_EQ(VORAMoveTo(0, 0, h()), 0);
    EXPECT_EQ(VORALinesTo(nullptr, 1, h()), kBadArgument);
    EXPECT_EQ(VORALinesTo(&p, 0, h()), kBadArgument);
    // Even with a current point, the Bezier entries answer a null array with kNoCurrentPoint,
    // where the line and scan-line entries answer kBadArgument. A count of zero is a bad argument
    // for curves as well.
    EXPECT_EQ(VORABezier3To16(nullptr, h()), kNoCurrentPoint);
    EXPECT_EQ(VORAGroupBezier3To16(q, 0, h()), kBadArgument);
    EXPECT_EQ(VORAGroupBezier3To(nullptr, 3, h()), kNoCurrentPoint);
    EXPECT_EQ(VORAScanLines(nullptr, 0, 1, h()), kBadArgument);
    EXPECT_EQ(VORAScanLines16(nullptr, 0, 0, h()), kBadArgument);
    // Checked at the end, so it covers all the refused calls since the move-to: the sub-path
    // exists but has no cell.
    EXPECT_TRUE(cells(state()->path.last).empty());
}

// A count that is no multiple of three would read past the caller's points.
TEST_F(PathPage, AGroupOfCurvesWithARemainderIsRefused)
{
    vora::VORAPoint pts[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    ASSERT_EQ(VORAMoveTo(0, 0, h()), 0);
    // The whole call is refused, not just the fourth point: no cell is made from the first three,
    // though the same three pass on their own.
    EXPECT_EQ(VORAGroupBezier3To(pts, 4, h()), kBadArgument);
    EXPECT_TRUE(cells(state()->path.last).empty());
    EXPECT_EQ(VORAGroupBezier3To(pts, 3, h()), 0);
    EXPECT_EQ(cells(state()->path.last).size(), 1u);
    EXPECT_EQ(state()->currentPoint.x, 3.0f);
}

TEST_F(PathPage, SixteenBitArraysAreUnsignedAndTheMoveIsSigned)
{
    // The same sixteen bits are read both ways. The move-to takes them as -1, the point array as
    // 65535.
    const auto bits = static_cast<int16_t>(0xFFFF);
    ASSERT_EQ(VORAMoveTo16(bits, 3, h()), 0);
    EXPECT_EQ(state()->currentPoint.x, -1.0f);
    vora::VORAPoint16 p{bits, 7};
    ASSERT_EQ(VORALinesTo16(&p, 1, h()), 0);
    EXPECT_EQ(lineEnd(state()->path.last->first).x, 65535.0f);
    vora::IMMDXPoint16 span{bits, 2};
    // Both readings meet in one call: the row is an argument and signed, giving y = -1, while the
    // span's start comes from the array and is 65535.
    ASSERT_EQ(VORAScanLines16(&span, bits, 1, h()), 0);
    EXPECT_EQ(state()->path.last->start.x, 65535.0f);
    EXPECT_EQ(state()->path.last->start.y, -1.0f);
}

TEST_F(PathPage, ScanLinesMakeOneOpenSubPathASpan)
{
    vora::IMMDXPoint spans[3] = {{1, 5}, {8, 9}, {20, 30}};
    ASSERT_EQ(VORAScanLines(spans, 4, 3, h()), 0);
    const auto subs = subpaths(state());
    ASSERT_EQ(subs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(subs[i]->closed, 0);
        EXPECT_EQ(subs[i]->start.x, static_cast<float>(spans[i].sx));
        ASSERT_EQ(cells(subs[i]).size(), 1u);
        EXPECT_EQ(lineEnd(subs[i]->first).x, static_cast<float>(spans[i].ex));
    }
    // The current point is left at the start of the last span, 20, not at its end, 30.
    EXPECT_EQ(state()->currentPoint.x, 20.0f);
    EXPECT_EQ(state()->currentPoint.y, 4.0f);
}

TEST_F(PathPage, PointsGoThroughTheStateMatrix)
{
    vora::VORAMatrix m{2, 0, 0, 3, 5, 7};
    // The matrix applies as the point enters the path: x = 2 * 1 + 5 = 7 and y = 3 * 1 + 7 = 10.
    // The path and the current point hold the transformed values.
    ASSERT_EQ(VORASetMatrix(&m, h()), 0);
    ASSERT_EQ(VORAMoveTo(1, 1, h()), 0);
    EXPECT_EQ(state()->currentPoint.x, 7.0f);
    EXPECT_EQ(state()->currentPoint.y, 10.0f);
}

TEST_F(PathPage, AFailedCallLeavesThePathAsItWas)
{
    vora::VORAPoint pts[40];
    for (int i = 0; i < 40; ++i) {
        pts[i] = {i, 2 * i};
    }
    ASSERT_EQ(VORAMoveTo(0, 0, h()), 0);
    // Two cells, to (0, 0) and (1, 2), are the state every failed call below has to leave behind.
    ASSERT_EQ(VORALinesTo(pts, 2, h()), 0);
    // Every allocation of a long call in turn; the call's cells go back.
    for (int n = 1; n < 4; ++n) {
        SCOPED_TRACE(n);
        render_standin::failAllocation(n);
        const uint16_t result = VORALinesTo(pts, 40, h());
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        if (!failed) {
            // The first turn must fail, otherwise the call allocated nothing and the test proved
            // nothing. Once a turn gets through, all its allocations have been failed one after
            // another.
            EXPECT_GT(n, 1);
            break;
        }
        EXPECT_EQ(result, kNoMemory);
        EXPECT_EQ(cells(state()->path.last).size(), 2u);
        EXPECT_EQ(state()->currentPoint.x, 1.0f);
        // The old last cell must end the list again; a leftover link would lead to cells the
        // failed call had given back.
        EXPECT_EQ(state()->path.last->last->next, nullptr);
    }
    // After the close a line needs a sub-path of its own, so the first allocation is now that
    // sub-path, and its failure must not leave an empty one in the list.
    ASSERT_EQ(VORAClosePath(h()), 0);
    render_standin::failAllocation(1);
    EXPECT_EQ(VORALinesTo(pts, 1, h()), kNoMemory);  // the new sub-path
    render_standin::failAllocation(0);
    EXPECT_EQ(subpaths(state()).size(), 1u);
}

TEST_F(PathPage, ClosingWithoutASubPathAnswersZero)
{
    EXPECT_EQ(VORAClosePath(h()), 0);
    ASSERT_EQ(VORAMoveTo(4, 4, h()), 0);
    // Dropping the path takes away the sub-path the move-to made, so the close finds nothing and
    // still succeeds.
    EXPECT_EQ(VORANewPath(h()), 0);
    EXPECT_EQ(state()->path.first, nullptr);
    EXPECT_EQ(VORAClosePath(h()), 0);
}

TEST_F(PathPage, APushCarriesTheOpenSubPathAndThePopDropsTheCopysPath)
{
    vora::VORAPoint p{30, 0};
    ASSERT_EQ(VORAMoveTo(10, 0, h()), 0);
    ASSERT_EQ(VORALinesTo(&p, 1, h()), 0);
    // The pushed state does not copy the cells. It gets a fresh open sub-path that starts at the
    // current point (30, 0), so the line drawn next is its single cell. After the pop the lower
    // state still has its own sub-path with one cell.
    ASSERT_EQ(VORAPushGState(h()), 0);
    ASSERT_NE(state()->path.last, nullptr);
    EXPECT_EQ(state()->path.last->start.x, 30.0f);  // the current point
    vora::VORAPoint q{30, 30};
    ASSERT_EQ(VORALinesTo(&q, 1, h()), 0);
    EXPECT_EQ(cells(state()->path.last).size(), 1u);
    ASSERT_EQ(VORAPopGState(h()), 0);
    const auto subs = subpaths(state());
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(cells(subs[0]).size(), 1u);
    ASSERT_EQ(VORAClosePath(h()), 0);
    ASSERT_EQ(VORAPushGState(h()), 0);
    EXPECT_EQ(state()->path.first, nullptr);  // a closed path carries nothing
}

TEST_F(PathPage, ColoursBecomeGrayLevels)
{
    struct Case {
        vora::VORAColor colour;
        uint8_t gray;
    };
    // The levels fit weights of 30, 59 and 11 hundredths with the fraction dropped: pure red is
    // 76.5 and gives 76, pure blue is 28.05 and gives 28. Equal parts keep their value.
    const Case cases[] = {
        {{10, 20, 30, 0}, 18}, {{255, 0, 0, 0}, 76},      {{0, 255, 0, 0}, 150},
        {{0, 0, 255, 0}, 28},  {{200, 200, 200, 0}, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.gray));
        vora::VORAColor colour = c.colour;
        // The second argument picks the target, 0 for the fore gray and 1 for the back gray.
        ASSERT_EQ(VORASetColor(&colour, 0, h()), 0);
        EXPECT_EQ(state()->foreGray, c.gray);
        ASSERT_EQ(VORASetColor(&colour, 1, h()), 0);
        EXPECT_EQ(state()->backGray, c.gray);
    }
}

TEST_F(PathPage, TheDashPhaseWalksTheLengths)
{
    struct Case {
        uint32_t offset;
        uint32_t index;
        uint8_t on;
        float remain;
    };
    // The lengths 3 and 5 repeat every 8, and dashIndex is the length to take next, not the
    // current one. Offset 11 is 3 into the period: the dash is used up, the gap has all 5 left,
    // and the next index wraps to 0. Offset 2 leaves 1 of the dash with index 1 next. Offset 0 has
    // begun nothing, while 8 has gone round once and begun the dash with all 3 left.
    const Case cases[] = {{11, 0, 0, 5.0f}, {2, 1, 1, 1.0f}, {0, 0, 1, 0.0f}, {8, 1, 1, 3.0f}};
    int32_t lengths[2] = {3, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ASSERT_EQ(VORASetLineDash(lengths, 2, c.offset, h()), 0);
        EXPECT_EQ(state()->dashIndex, c.index);
        EXPECT_EQ(state()->dashOn, c.on);
        EXPECT_EQ(state()->dashRemain, c.remain);
        // The fixed copy has sixteen fraction bits, so 5.0 is 5 * 65536 = 327680.
        EXPECT_EQ(state()->dashRemainFixed, static_cast<int32_t>(c.remain * 65536.0f));
        ASSERT_NE(state()->dashArrayFixed, nullptr);
        EXPECT_EQ(state()->dashArrayFixed[1], 5 << 16);
    }
}

TEST_F(PathPage, TheSameDashAgainAllocatesNothingAndPushedStatesShareTheArrays)
{
    int32_t lengths[2] = {3, 5};
    ASSERT_EQ(VORASetLineDash(lengths, 2, 0, h()), 0);
    const float* base = state()->dashArray;
    // With the first allocation set to fail, success shows that equal lengths reuse the arrays.
    // The phase is still worked out anew: offset 2 moves the index to 1.
    render_standin::failAllocation(1);
    EXPECT_EQ(VORASetLineDash(lengths, 2, 2, h()), 0);
    EXPECT_FALSE(render_standin::allocationFailed());
    render_standin::failAllocation(0);
    EXPECT_EQ(state()->dashArray, base);
    EXPECT_EQ(state()->dashIndex, 1u);

    ASSERT_EQ(VORAPushGState(h()), 0);
    EXPECT_EQ(state()->dashArray, base);
    int32_t other[1] = {4};
    // A pushed state starts with the lower state's arrays. New lengths must go into arrays of its
    // own, or the lower state's dash would change with them.
    ASSERT_EQ(VORASetLineDash(other, 1, 0, h()), 0);
    EXPECT_EQ(state()->dashOwner, 1);
    EXPECT_NE(state()->dashArray, base);
    ASSERT_EQ(VORAPopGState(h()), 0);  // frees the pushed state's own arrays
    EXPECT_EQ(state()->dashArray, base);
    EXPECT_EQ(state()->dashArray[1], 5.0f);
    EXPECT_EQ(state()->dashOwner, 0);
}

// Negative lengths, no positive length and counts whose arrays overflow are
// refused: the phase walk would divide by zero or run past the array.
TEST_F(PathPage, RefusedDashesLeaveEveryDashField)
{
    int32_t lengths[2] = {3, 5};
    ASSERT_EQ(VORASetLineDash(lengths, 2, 11, h()), 0);
    // A copy of the struct holds the array pointers as well, so the comparisons below catch arrays
    // that were replaced, not just altered numbers.
    const gstate before = *state();
    int32_t negative[2] = {-3, 5};
    int32_t zeros[2] = {0, 0};
    struct Case {
        int32_t* lengths;
        uint32_t count;
        int allocation;  // the failing allocation, 0 none
        uint16_t result;
    };
    // A count of 0x40000000 lengths of four bytes is 2^32 bytes, which wraps to zero in 32 bits;
    // it must be refused before the two-element array is read. zeros + 1 is a single zero.
    // negative + 1 is the single valid length 5, so its two cases get as far as the allocations:
    // one for the float array, one for the fixed copy.
    const Case cases[] = {
        {nullptr, 2, 0, kBadArgument},         {negative, 2, 0, kBadArgument},  {zeros, 2, 0, kBadArgument},
        {zeros, 0x40000000u, 0, kBadArgument}, {zeros + 1, 1, 0, kBadArgument}, {negative + 1, 1, 1, kNoMemory},
        {negative + 1, 1, 2, kNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " failing " << c.allocation);
        render_standin::failAllocation(c.allocation);
        // The offset 7 differs from the 11 set before, so a phase written ahead of the refusal
        // would show in the fields.
        EXPECT_EQ(VORASetLineDash(c.lengths, c.count, 7, h()), c.result);
        render_standin::failAllocation(0);
        EXPECT_EQ(state()->dashArray, before.dashArray);
        EXPECT_EQ(state()->dashArrayFixed, before.dashArrayFixed);
        EXPECT_EQ(state()->dashCount, before.dashCount);
        EXPECT_EQ(state()->dashIndex, before.dashIndex);
        EXPECT_EQ(state()->dashOn, before.dashOn);
        EXPECT_EQ(state()->dashRemain, before.dashRemain);
        EXPECT_EQ(state()->dashRemainFixed, before.dashRemainFixed);
        EXPECT_EQ(state()->dashFixedOK, before.dashFixedOK);
    }
}

TEST_F(PathPage, LongDashesHaveNoFixedCopyAndACountOfZeroTurnsDashingOff)
{
    int32_t lengths[2] = {20000, 5};
    // One length of 20000 is enough to leave out the fixed copy of the whole array; dashFixedOK 0
    // says so. The phase still works in floats: 20001 is 1 into the gap of 5, so 4 remain.
    ASSERT_EQ(VORASetLineDash(lengths, 2, 20001, h()), 0);
    EXPECT_EQ(state()->dashFixedOK, 0);
    EXPECT_EQ(state()->dashArrayFixed, nullptr);
    EXPECT_EQ(state()->dashRemain, 4.0f);
    // A null array is accepted here because the count is zero. The line is then solid: dashOn
    // stays 1, and dashFixedOK returns to 1 as there is no length that lacks a fixed form.
    ASSERT_EQ(VORASetLineDash(nullptr, 0, 0, h()), 0);
    EXPECT_EQ(state()->dashArray, nullptr);
    EXPECT_EQ(state()->dashCount, 0u);
    EXPECT_EQ(state()->dashOn, 1);
    EXPECT_EQ(state()->dashFixedOK, 1);
}

TEST_F(PathPage, LineSettersRefuseOutOfRangeValues)
{
    EXPECT_EQ(VORASetLineWidth(-1, h()), kBadArgument);
    ASSERT_EQ(VORASetLineWidth(40000, h()), 0);
    EXPECT_EQ(state()->halfWidth, 20000.0f);
    // -1 marks a half width without a fixed form; the float value stays usable.
    EXPECT_EQ(state()->halfWidthFixed, -1);  // past 16383
    ASSERT_EQ(VORASetLineWidth(3, h()), 0);
    EXPECT_EQ(state()->halfWidthFixed, 0x18000);
    // The miter length is the half width times the miter limit, so 1.5 * 10 = 15 with the limit in
    // force here. Either setter has to update it: the limit of 2 below makes it 1.5 * 2 = 3, or
    // 0x30000.
    EXPECT_EQ(state()->miterLength, 15.0f);
    EXPECT_EQ(VORASetMiterLimit(0, h()), kBadArgument);
    ASSERT_EQ(VORASetMiterLimit(2, h()), 0);
    EXPECT_EQ(state()->miterLengthFixed, 0x30000);
    // The ranges differ: 3 is already too large for a cap but is still a join.
    EXPECT_EQ(VORASetLineCap(3, h()), kBadArgument);
    EXPECT_EQ(VORASetLineJoin(4, h()), kBadArgument);
    ASSERT_EQ(VORASetLineJoin(3, h()), 0);
    EXPECT_EQ(state()->lineJoin, 3);
    ASSERT_EQ(VORASetBackground(0, h()), 0);
    EXPECT_EQ(state()->bgMode, 0);
    ASSERT_EQ(VORASealedPath(h()), 0);
    EXPECT_EQ(state()->pathSealed, 1);
}

TEST(TessaHB2Path, EntriesWithoutAnOpenPageAreRefused)
{
    Job job;
    // init gives a handle but opens no page. That is enough for the refusals, and the handle 0 is
    // refused in the same way.
    ASSERT_NE(job.init(), 0u);
    vora::VORAColor c{1, 2, 3, 0};
    EXPECT_EQ(VORAMoveTo(0, 0, job.handle), kBadArgument);
    EXPECT_EQ(VORASetColor(&c, 0, job.handle), kBadArgument);
    EXPECT_EQ(VORANewPath(0), kBadArgument);
}

}  // namespace

namespace {

// Null for a cell of another kind, so that a test can assert on it before it reads arc fields.
const render::ArctoCell* arcCell(const pathcell* c)
{
    return c->kind == render::CellArcto ? static_cast<const render::ArctoCell*>(c) : nullptr;
}

float length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

TEST_F(PathPage, ACircleUnderTheUnitMatrixIsFourArcCells)
{
    // The box has its centre at (100, 100) and radius 100. The outline starts at the rightmost
    // point, (200, 100).
    vora::VORAPoint box[2] = {{0, 0}, {200, 200}};
    ASSERT_EQ(VORAEllipsePath(box, h()), 0);
    const auto subs = subpaths(state());
    ASSERT_EQ(subs.size(), 1u);
    EXPECT_EQ(subs[0]->closed, 1);
    EXPECT_EQ(subs[0]->start.x, 200.0f);
    EXPECT_EQ(subs[0]->start.y, 100.0f);
    EXPECT_EQ(state()->currentPoint.x, 200.0f);
    const auto pieces = cells(subs[0]);
    ASSERT_EQ(pieces.size(), 4u);
    DRPoint at = subs[0]->start;
    for (const pathcell* c : pieces) {
        const render::ArctoCell* arc = arcCell(c);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->sweep, 0x5A0000);
        EXPECT_EQ(arc->radius, 100 * 65536);
        // a1, a2 and a3 are coefficients relative to the start of the piece, not points. At the
        // end of a piece all three count in full, so start plus their sum is the next start, and
        // four quarters must come back to (200, 100).
        at = DRPoint{at.x + arc->a1.x + arc->a2.x + arc->a3.x, at.y + arc->a1.y + arc->a2.y + arc->a3.y};
    }
    EXPECT_NEAR(at.x, 200.0f, 1e-3f);
    EXPECT_NEAR(at.y, 100.0f, 1e-3f);
}

// A uniform scale is no unit matrix here: the pieces are plain curves.
TEST_F(PathPage, ScaledCirclesAndEllipsesAreBezierCells)
{
    vora::VORAPoint ellipse[2] = {{0, 0}, {200, 100}};
    ASSERT_EQ(VORAEllipsePath(ellipse, h()), 0);
    const subpath* sub = state()->path.last;
    const auto pieces = cells(sub);
    ASSERT_EQ(pieces.size(), 4u);
    for (const pathcell* c : pieces) {
        EXPECT_EQ(c->kind, render::CellBezier3to);
    }
    const DRPoint c1 = static_cast<const render::Bezier3Cell*>(pieces[0])->p[0];
    // The first handle leaves the rightmost point along y, so its length goes with the vertical
    // radius 50: about 27.6.
    EXPECT_NEAR(length(c1.x - sub->start.x, c1.y - sub->start.y), 0.5522848f * 50.0f, 1e-3f);

    vora::VORAMatrix twice{2, 0, 0, 2, 0, 0};
    ASSERT_EQ(VORASetMatrix(&twice, h()), 0);
    vora::VORAPoint circle[2] = {{0, 0}, {200, 200}};
    ASSERT_EQ(VORAEllipsePath(circle, h()), 0);
    const auto scaled = cells(state()->path.last);
    ASSERT_EQ(scaled.size(), 4u);
    for (const pathcell* c : scaled) {
        EXPECT_EQ(c->kind, render::CellBezier3to);
    }
    // The start is stored after the matrix, 2 * 200 = 400. The new circle is the last sub-path,
    // since the ellipse is still in the path.
    EXPECT_EQ(state()->path.last->start.x, 400.0f);
}

TEST_F(PathPage, AnArcWithNoSweepAddsOnlyTheConnectingLine)
{
    ASSERT_EQ(VORAMoveTo(0, 0, h()), 0);
    // The last two points just give directions from the centre (100, 100). Both lie straight to
    // the right of it, so the sweep is zero and not a full turn. The line still goes from the
    // current point to the arc's start at (200, 100).
    vora::VORAPoint arc[4] = {{0, 0}, {200, 200}, {300, 100}, {250, 100}};
    ASSERT_EQ(VORAArcTo(arc, h()), 0);
    const auto pieces = cells(state()->path.last);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->kind, render::CellLineto);
    EXPECT_EQ(state()->currentPoint.x, 200.0f);
    EXPECT_EQ(state()->currentPoint.y, 100.0f);
}

TEST_F(PathPage, AnArcOf135DegreesIsAQuarterAndAShortPiece)
{
    ASSERT_EQ(VORAMoveTo(200, 100, h()), 0);  // at the arc's start: no line
    // From the centre, (300, 100) points right and (0, 0) points along the diagonal to smaller x
    // and y. The arc turns by way of smaller y, 90 and then 45 degrees, and ends 70.7107 from the
    // centre in both directions.
    vora::VORAPoint arc[4] = {{0, 0}, {200, 200}, {300, 100}, {0, 0}};
    ASSERT_EQ(VORAArcTo(arc, h()), 0);
    ASSERT_EQ(subpaths(state()).size(), 1u);
    const auto pieces = cells(state()->path.last);
    ASSERT_EQ(pieces.size(), 2u);
    const render::ArctoCell* quarter = arcCell(pieces[0]);
    const render::ArctoCell* rest = arcCell(pieces[1]);
    ASSERT_NE(quarter, nullptr);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(quarter->sweep, 0x5A0000);
    EXPECT_EQ(rest->sweep, 45 * 65536);
    // The first handle is a1 / 3: 4(1 - cos 22.5°) / (3 sin 22.5°) of the radius.
    EXPECT_NEAR(length(rest->a1.x, rest->a1.y) / 3.0f, 26.52f, 0.01f);
    EXPECT_NEAR(state()->currentPoint.x, 100.0f - 70.7107f, 1e-3f);
    EXPECT_NEAR(state()->currentPoint.y, 100.0f - 70.7107f, 1e-3f);

    ASSERT_EQ(VORAMoveTo(0, 0, h()), 0);  // elsewhere: the line comes first
    ASSERT_EQ(VORAArcTo(arc, h()), 0);
    // The connecting line, the quarter and the rest.
    EXPECT_EQ(cells(state()->path.last).size(), 3u);
}

TEST_F(PathPage, FansCloseThroughTheCentreAndBowsStraight)
{
    vora::VORAPoint arc[4] = {{0, 0}, {200, 200}, {300, 100}, {100, 300}};
    ASSERT_EQ(VORAFanPath(arc, h()), 0);
    const auto fan = cells(state()->path.last);
    ASSERT_FALSE(fan.empty());
    EXPECT_EQ(fan.back()->kind, render::CellLineto);
    // The fan's last cell is the line to the centre (100, 100); the second radius is not a cell
    // but comes from closing the sub-path back to the arc's start. The bow below has no such line,
    // and its chord is the closing side itself.
    EXPECT_EQ(lineEnd(fan.back()).x, 100.0f);
    EXPECT_EQ(lineEnd(fan.back()).y, 100.0f);
    EXPECT_EQ(state()->path.last->closed, 1);
    EXPECT_EQ(state()->currentPoint.x, 200.0f);
    ASSERT_EQ(VORABowPath(arc, h()), 0);
    const auto bow = cells(state()->path.last);
    ASSERT_FALSE(bow.empty());
    EXPECT_NE(bow.back()->kind, render::CellLineto);
    EXPECT_EQ(state()->path.last->closed, 1);
    // A box without width has no arc to draw. The call succeeds but adds nothing, so the fan and
    // the first bow remain the only two sub-paths.
    vora::VORAPoint flat[4] = {{0, 0}, {0, 200}, {1, 1}, {2, 2}};
    EXPECT_EQ(VORABowPath(flat, h()), 0);
    EXPECT_EQ(subpaths(state()).size(), 2u);
}

TEST_F(PathPage, RectanglesAreClosedSubPaths)
{
    EXPECT_EQ(VORARectPath(1, 2, 0, 5, h()), kBadArgument);
    ASSERT_EQ(VORARectPath(10, 20, 30, 40, h()), 0);
    const subpath* sub = state()->path.last;
    EXPECT_EQ(sub->closed, 1);
    const auto corners = cells(sub);
    // The fourth side is left to the close, so a rectangle has three cells. The corners are x + 30
    // and y + 40 from (10, 20), and the current point returns to that first corner.
    ASSERT_EQ(corners.size(), 3u);
    const DRPoint want[3] = {{40, 20}, {40, 60}, {10, 60}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lineEnd(corners[i]).x, want[i].x);
        EXPECT_EQ(lineEnd(corners[i]).y, want[i].y);
    }
    EXPECT_EQ(state()->currentPoint.x, 10.0f);
    EXPECT_EQ(state()->currentPoint.y, 20.0f);
    struct Case {
        int32_t w, rx;
        uint16_t result;
    };
    // Both radii have to fit into the side: 6 twice is more than the width 10, 5 fills it exactly
    // and is accepted, and 0 is refused.
    for (const Case& c : {Case{10, 6, kBadArgument}, Case{10, 5, 0}, Case{10, 0, kBadArgument}}) {
        SCOPED_TRACE(c.rx);
        EXPECT_EQ(VORARoundRectPath(0, 0, c.w, 20, c.rx, 4, h()), c.result);
    }
}

}  // namespace

namespace {

// The clip's box is in sixteenths of a dot, which is why the expected values below are multiplied
// by 16.
render::GDBox boxOf(const gstate* s)
{
    return s->clip.box;
}

TEST_F(PathPage, AClipWithABadRuleKeepsThePathAndAnEmptyPathClearsTheSeal)
{
    ASSERT_EQ(VORARectPath(10, 10, 20, 20, h()), 0);
    // Both arguments accept 0 or 1. The second chooses between replacing the clip (0) and
    // intersecting with it (1). A refused call leaves the path for another try, while a call that
    // gets to work uses the path up unless it is sealed.
    EXPECT_EQ(VORAClip(2, 0, h()), kBadArgument);
    EXPECT_EQ(VORAClip(0, 2, h()), kBadArgument);
    EXPECT_NE(state()->path.first, nullptr);
    ASSERT_EQ(VORANewPath(h()), 0);
    ASSERT_EQ(VORASealedPath(h()), 0);
    EXPECT_EQ(VORAClip(0, 0, h()), 0);
    EXPECT_EQ(state()->pathSealed, 0);
}

TEST_F(PathPage, ClipsReplaceAndIntersectWithThePath)
{
    const render::GDBox page = boxOf(state());
    EXPECT_EQ(page.xmin, 0);
    EXPECT_EQ(page.xmax, 100 * 16);
    EXPECT_EQ(page.ymax, 100 * 16);
    EXPECT_EQ(state()->clip.isRect, 1);

    ASSERT_EQ(VORARectPath(10, 20, 30, 40, h()), 0);
    // The seal saves the path through one clip and is used up by it. That is why the path is
    // dropped by hand before the next rectangle; otherwise the old one would take part in the next
    // clip.
    ASSERT_EQ(VORASealedPath(h()), 0);
    ASSERT_EQ(VORAClip(1, 0, h()), 0);
    EXPECT_NE(state()->path.first, nullptr);  // sealed: kept, the seal gone
    EXPECT_EQ(state()->pathSealed, 0);
    const render::GDBox first = boxOf(state());
    EXPECT_EQ(first.xmin, 10 * 16);
    EXPECT_EQ(first.xmax, 40 * 16);
    EXPECT_EQ(first.ymin, 20 * 16);
    EXPECT_EQ(first.ymax, 60 * 16);
    EXPECT_EQ(state()->clip.isRect, 1);

    ASSERT_EQ(VORANewPath(h()), 0);
    ASSERT_EQ(VORARectPath(30, 0, 50, 50, h()), 0);
    // x runs over 10 to 40 and 30 to 80, leaving 30 to 40; y over 20 to 60 and 0 to 50, leaving 20
    // to 50. The unsealed path is gone afterwards.
    ASSERT_EQ(VORAClip(0, 1, h()), 0);
    EXPECT_EQ(state()->path.first, nullptr);
    const render::GDBox both = boxOf(state());
    EXPECT_EQ(both.xmin, 30 * 16);
    EXPECT_EQ(both.xmax, 40 * 16);
    EXPECT_EQ(both.ymin, 20 * 16);
    EXPECT_EQ(both.ymax, 50 * 16);

    // Disjoint: an empty clip, after which an intersection paints nothing.
    ASSERT_EQ(VORARectPath(70, 70, 5, 5, h()), 0);
    ASSERT_EQ(VORAClip(0, 1, h()), 0);
    // A null region means that nothing is painted, not that there is no clip. Intersecting with it
    // succeeds and leaves it empty, even with a path over almost the whole page; VORAClearClip
    // brings the page back.
    EXPECT_EQ(state()->clip.region, nullptr);
    ASSERT_EQ(VORARectPath(0, 0, 90, 90, h()), 0);
    EXPECT_EQ(VORAClip(0, 1, h()), 0);
    EXPECT_EQ(state()->path.first, nullptr);
    EXPECT_EQ(state()->clip.region, nullptr);

    ASSERT_EQ(VORAClearClip(h()), 0);
    EXPECT_EQ(boxOf(state()).xmax, page.xmax);
    EXPECT_EQ(boxOf(state()).ymax, page.ymax);
    EXPECT_EQ(state()->matrix.type, render::GMat_Unit);
}

TEST_F(PathPage, AClipUnderAScaleKeepsTheMatrixAndClipsTheTransformedPath)
{
    vora::VORAMatrix m{2, 0, 0, 2, 4, 0};
    ASSERT_EQ(VORASetMatrix(&m, h()), 0);
    ASSERT_EQ(VORARectPath(0, 0, 10, 10, h()), 0);
    // The path was transformed as it was built, so the clip is 2 * 0 + 4 = 4 to 2 * 10 + 4 = 24 in
    // x. A matrix applied a second time would give other edges.
    ASSERT_EQ(VORAClip(0, 0, h()), 0);
    EXPECT_EQ(boxOf(state()).xmin, 4 * 16);
    EXPECT_EQ(boxOf(state()).xmax, 24 * 16);
    // The page's region does not depend on the state's matrix, so clearing must give the full 100
    // dots and leave the scale and the offset in place.
    ASSERT_EQ(VORAClearClip(h()), 0);
    EXPECT_EQ(state()->matrix.a, 2.0f);
    EXPECT_EQ(state()->matrix.tx, 4.0f);
    EXPECT_EQ(boxOf(state()).xmax, 100 * 16);
}

TEST_F(PathPage, AFailedClipKeepsTheClipAndDropsThePath)
{
    const render::GClip before = state()->clip;
    // Fails one allocation after another until the clip gets through. The path is dropped in both
    // outcomes, so each turn builds the same star again; its slanted sides make a clip that is not
    // a rectangle.
    for (int n = 1; n < 40; ++n) {
        SCOPED_TRACE(n);
        vora::VORAPoint star[4] = {{90, 30}, {10, 80}, {60, 0}, {40, 95}};
        ASSERT_EQ(VORAMoveTo(10, 20, h()), 0);
        ASSERT_EQ(VORALinesTo(star, 4, h()), 0);
        render_standin::failAllocation(n);
        const uint16_t result = VORAClip(1, 1, h());
        const bool failed = render_standin::allocationFailed();
        render_standin::failAllocation(0);
        EXPECT_EQ(state()->path.first, nullptr);
        if (!failed) {
            EXPECT_GT(n, 1);
            EXPECT_EQ(result, 0);
            EXPECT_EQ(state()->clip.isRect, 0);
            break;
        }
        EXPECT_EQ(result, kNoMemory);
        // The pointers must be the old ones, which shows that the new region is put in place only
        // after all its allocations have succeeded.
        EXPECT_EQ(state()->clip.region, before.region);
        EXPECT_EQ(state()->clip.storage, before.storage);
    }
}

// Without a pushed clip the region below was freed by the clip made above:
// the popped state's clip stays in force. With one the pushed clip returns.
TEST_F(PathPage, PoppingAStateAfterAClip)
{
    ASSERT_EQ(VORAPushGState(h()), 0);
    ASSERT_EQ(VORARectPath(10, 10, 10, 10, h()), 0);
    ASSERT_EQ(VORAClip(0, 0, h()), 0);
    const render::trapezoid* made = state()->clip.region;
    ASSERT_EQ(VORAPopGState(h()), 0);
    // The popped state's region outlives the pop, as the lower state now uses it.
    EXPECT_EQ(state()->clip.region, made);

    // Saving the clip first changes the outcome: the region made above is kept while the pushed
    // state makes its own, and the pop brings it back with its left edge at 10.
    ASSERT_EQ(VORAPushClip(h()), 0);
    ASSERT_EQ(VORAPushGState(h()), 0);
    ASSERT_EQ(VORARectPath(0, 0, 5, 5, h()), 0);
    ASSERT_EQ(VORAClip(0, 0, h()), 0);
    ASSERT_EQ(VORAPopGState(h()), 0);  // frees the inner region
    EXPECT_EQ(state()->clip.region, made);
    EXPECT_EQ(boxOf(state()).xmin, 10 * 16);
    ASSERT_EQ(VORAPopClip(h()), 0);
}

// Points far past the edge engine's range go through the pre-clip and the
// float halving, whose depth is capped: the clip is the default region.
TEST_F(PathPage, AClipOfAHugeOutlineEndsAsTheDefaultRegion)
{
    // In sixteenths of a dot this is 1.6e10, far beyond 32 bits, so the points cannot go straight
    // to fixed coordinates.
    const int32_t far = 1000000000;
    vora::VORAPoint corners[3] = {{far, -far}, {far, far}, {-far, far}};
    ASSERT_EQ(VORAMoveTo(-far, -far, h()), 0);
    ASSERT_EQ(VORALinesTo(corners, 3, h()), 0);
    // The curve starts and ends at the same far corner and adds a loop to the square, so that
    // curves are taken through the range handling as well as lines.
    vora::VORAPoint curve[3] = {{far, -far}, {far, far}, {-far, -far}};
    ASSERT_EQ(VORAMoveTo(-far, -far, h()), 0);
    ASSERT_EQ(VORAGroupBezier3To(curve, 3, h()), 0);
    ASSERT_EQ(VORAClip(1, 0, h()), 0);
    const render::trapezoid* page = job.job()->defaultClip.region;
    const render::trapezoid* made = state()->clip.region;
    ASSERT_NE(made, nullptr);
    // The square covers the page on all sides, so a single trapezoid with the edges of the page's
    // default region must remain.
    EXPECT_EQ(made->next, nullptr);
    EXPECT_EQ(made->xLeftTop, page->xLeftTop);
    EXPECT_EQ(made->xRightTop, page->xRightTop);
    EXPECT_EQ(made->yTop, page->yTop);
    EXPECT_EQ(made->yBottom, page->yBottom);
}

TEST(TessaHB2Path, APgiPageIsClippedToHalfItsRasterColumns)
{
    Job job;
    // The type and page size are set before openUnitPage, which opens the page with them.
    job.info.pgiType = 1;
    job.pageInfo = vora::PageInfo{4959, 99, 64};
    ASSERT_TRUE(job.openUnitPage());
    EXPECT_EQ(job.state()->clip.box.xmax, 4960 * 16);
    // Clearing has to give the same right edge as opening the page did, not the full width of the
    // raster.
    ASSERT_EQ(VORAClearClip(job.handle), 0);
    EXPECT_EQ(job.state()->clip.box.xmax, 4960 * 16);
}

}  // namespace

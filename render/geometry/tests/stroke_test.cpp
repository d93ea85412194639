// Strokes: the worked pieces and section counts, seeded segments and open
// polylines against the reference rasteriser's union of pieces and caps,
// XOR strokes painting each pixel once, hostile curves, and the records a
// stroke makes under the line flag.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "fill_page.h"
#include "geometry_fixture.h"
#include "oracle_support.h"
#include "render/core/arith.h"
#include "render/core/band.h"
#include "render/core/fill_emitters.h"
#include "render/core/paint_prep.h"
#include "render/core/pcode_manager.h"
#include "render/geometry/arcs.h"
#include "render/geometry/stroke.h"
#include "stroke_oracle.h"

namespace geometry_test {
namespace {

using namespace render;

// Prints the four corners and the offset in pixels, in the order of the corners string in
// GivesTheWorkedPieces. Dividing by 65536.0 is exact in a double, so two pieces give the same text
// only if num prints their values alike.
std::string fixedText(const FixedGParallelo& g)
{
    std::string out;
    for (const GDPoint& p : {g.p0, g.p1, g.p2, g.p3, g.offset}) {
        out += "(" + num(p.x / 65536.0) + "," + num(p.y / 65536.0) + ")";
    }
    return out;
}

// Keeps the field order of fixedText, so one expected string serves both the fixed and the float
// form of a piece.
std::string floatText(const GParallelo& g)
{
    std::string out;
    for (const DRPoint& p : {g.p0, g.p1, g.p2, g.p3, g.offset}) {
        out += pt(p);
    }
    return out;
}

// Each row holds one segment and the piece it must become. The corners go round as start + offset,
// end + offset, end - offset, start - offset: width 4 from (10,10) to (30,10) has the offset
// (0,-2), which gives (10,8), (30,8), (30,12) and (10,12).
TEST(StrokePiece, GivesTheWorkedPieces)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t rule;
        double x0, y0, x1, y1;
        const char* corners;  // p0 p1 p2 p3 offset
        int32_t cap;
    };
    // The thin rows take their half pixel along an axis and not square to the line: the vertical
    // ones have the offset (0.5,0), while the 45 degree row and the nearly level one have (0,0.5).
    // The start and the direction decide the cosmetic cap, so under rule 0 the line down from y 10
    // on a pixel line has none and the same line drawn upward has CosmeticUp.
    const Case cases[] = {
        {"width 4 rightward", 4, 0, 10, 10, 30, 10, "(10,8)(30,8)(30,12)(10,12)(0,-2)", CosmeticNone},
        {"thin from a pixel centre", 1, 0, 10.5, 10.5, 10.5, 20.5, "(11,10.5)(11,20.5)(10,20.5)(10,10.5)(0.5,0)",
         CosmeticDown},
        {"thin on a pixel line, rule 0", 1, 0, 10, 10, 10, 20, "(10.5,10)(10.5,20)(9.5,20)(9.5,10)(0.5,0)",
         CosmeticNone},
        {"thin upward on a pixel line, rule 0", 1, 0, 10, 20, 10, 10, "(10.5,20)(10.5,10)(9.5,10)(9.5,20)(0.5,0)",
         CosmeticUp},
        {"thin at 45 degrees is flat", 1, 0, 10.5, 10.5, 20.5, 20.5, "(10.5,11)(20.5,21)(20.5,20)(10.5,10)(0,0.5)",
         CosmeticRight},
        {"width 0 is thin", 0, 0, 10.5, 10.5, 30.5, 12.5, "(10.5,11)(30.5,13)(30.5,12)(10.5,10)(0,0.5)", CosmeticRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPage page;
        page.dev.gdiRule = c.rule;
        ASSERT_EQ(VORASetLineWidth(c.width, &page.page), kOK);
        RectAngle piece{};
        const GDPoint s = fx(c.x0, c.y0);
        const GDPoint e = fx(c.x1, c.y1);
        FixedMakeParallelogram(&piece, &s, &e, &page.state(), &page.dev);
        EXPECT_EQ(piece.isFloat, 0);
        EXPECT_EQ(fixedText(piece.fixed), c.corners);
        EXPECT_EQ(piece.cosmeticCap, c.cap);
        // The float form gives the same corners; its thin pens always get their cap.
        const DRPoint fs{static_cast<float>(c.x0), static_cast<float>(c.y0)};
        const DRPoint fe{static_cast<float>(c.x1), static_cast<float>(c.y1)};
        MakeParallelogram(&piece, &fs, &fe, &page.state());
        EXPECT_EQ(piece.isFloat, 1);
        EXPECT_EQ(floatText(piece.flt), c.corners);
        // Rows that expect no cap are left out here, because the thin line on a pixel line has
        // none in the fixed form but gets one in the float form.
        if (c.cap != CosmeticNone) {
            EXPECT_EQ(piece.cosmeticCap, c.cap);
        }
    }
}

// Start and end are the same point, so there is no direction to set an offset from. The offset
// must come out as zero and not as half the width of 6, which leaves a piece without area.
TEST(StrokePiece, ADegeneratePieceHasItsCornersAtThePoint)
{
    TestPage page;
    ASSERT_EQ(VORASetLineWidth(6, &page.page), kOK);
    RectAngle piece{};
    const GDPoint s = fx(7, 9);
    FixedMakeParallelogram(&piece, &s, &s, &page.state(), &page.dev);
    EXPECT_EQ(fixedText(piece.fixed), "(7,9)(7,9)(7,9)(7,9)(0,0)");
}

TEST(StrokeSection, CountsPiecesByRadiusAndSweep)
{
    struct Case {
        double radius, sweep;
        int32_t pieces;
    };
    // The count grows with radius and sweep but does not drop below 2 here: radius 4 gives 2
    // pieces for 90 degrees and still 2 for 10. Radius 3640 is accepted with 40 pieces, while 3641
    // and 0 give -1. The fan of the oracle adds such counts up and draws nothing when the sum is
    // not positive.
    for (const Case& c : {Case{16, 90, 4}, Case{16, 45, 2}, Case{4, 90, 2}, Case{4, 10, 2}, Case{3640, 90, 40},
                          Case{3641, 90, -1}, Case{0, 90, -1}}) {
        SCOPED_TRACE(::testing::Message() << c.radius << " px " << c.sweep << " deg");
        EXPECT_EQ(Get_Section(static_cast<int32_t>(c.radius * kOne), static_cast<int32_t>(c.sweep * kOne), kOne),
                  c.pieces);
    }
}

// A seeded open polyline inside the page by a margin, in whole 1/16 pixels.
std::vector<DRPoint> seededPolyline(Seeded& r, int32_t n)
{
    std::vector<DRPoint> pts;
    for (int32_t i = 0; i < n; ++i) {
        // Whole sixteenths are exact both in a float and in 16.16, so the oracle and the stroke
        // start from equal points: 163 / 16 is 10.1875, or 667648 in 16.16. The braces also fix
        // the order of the two draws, x before y, which a function call would leave open.
        pts.push_back(DRPoint{r.in(10 * 16, (kSide - 10) * 16) / 16.0f, r.in(10 * 16, (kSide - 10) * 16) / 16.0f});
    }
    return pts;
}

// Needs at least one point. A failed ASSERT in here ends only this helper, and the calling test
// runs on with whatever path was built so far.
void strokePolyline(FillPage& page, const std::vector<DRPoint>& pts)
{
    // Identity matrix: user units are pixels; the points go in as path cells.
    ASSERT_EQ(VORAMoveTo(0, 0, page.page()), kOK);
    // VORAMoveTo is used only to open the sub-path. Its start is then overwritten, which lets it
    // hold fractions of a pixel.
    page.page()->path->last->start = pts[0];
    for (size_t i = 1; i < pts.size(); ++i) {
        ASSERT_EQ(gMakeLineto(pts[i].x, pts[i].y, page.page()->path->last, page.page()->path->pool), kOK);
    }
    // The start was written straight into the cell, so the boxes are built again from the points.
    // The box begins as the single point pts[0] and grows over the rest; path and sub-path get the
    // same one because there is only this sub-path.
    GBox box{pts[0].x, pts[0].x, pts[0].y, pts[0].y};
    for (const DRPoint& p : pts) {
        gEncloseWithBox(&box, p.x, p.y);
    }
    page.page()->path->box = box;
    page.page()->path->last->box = box;
}

TEST(StrokeOracle, SeededPolylinesEqualTheUnionOfTheirPieces)
{
    Seeded r(4343);
    for (int k = 0; k < 30; ++k) {
        const std::vector<DRPoint> pts = seededPolyline(r, r.in(2, 5));
        // Widths 0 and 1 are thin pens, for which the oracle leaves out joins and line caps and
        // paints the cosmetic cap triangles instead. The wider ones take the opposite way.
        const int32_t width = r.in(0, 6);
        // Every cap with every join over the lines.
        const auto cap = static_cast<uint16_t>(k % 3);
        // The join moves on only after all three caps have had their turn, so the pairs repeat
        // every 12 lines: k = 7 gives cap 1 with join 2. Thirty lines reach each pair at least
        // twice.
        const auto join = static_cast<uint16_t>((k / 3) % 4);
        for (int32_t rule = 0; rule < 4; ++rule) {
            // The oracle works on the whole page and knows nothing of bands, so the same pixels
            // are expected for each height. Height 1 puts a band edge between any two rows.
            for (int32_t bandHeight : {1, 7, 64, 255}) {
                SCOPED_TRACE(::testing::Message() << "line " << k << " width " << width << " cap " << cap << " join "
                                                  << join << " rule " << rule << " band " << bandHeight);
                FillPage page(kSide, kSide, bandHeight);
                page.fixRule(rule, false);
                ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
                ASSERT_EQ(VORASetLineCap(cap, page.page()), kOK);
                ASSERT_EQ(VORASetLineJoin(join, page.page()), kOK);
                // Path cells are in device pixels whatever the matrix.
                strokePolyline(page, pts);
                // The oracle reads width, cap and join from the page's state, so this call has to
                // come after the setters above.
                const PixelSet want = strokeOracle(page, pts, rule, true);
                ASSERT_EQ(VORAStroke(page.page()), kOK);
                EXPECT_EQ(page.page()->path->first, nullptr);
                EXPECT_EQ(differences(page.close(), want), 0);
            }
        }
    }
}

// The dashed stroke of an open polyline under a unit matrix: the pattern's
// dashes as intervals of arc length (16.16 user units, segments measured as
// the stroke measures them), an odd pattern's last element merged with the
// element 0 after it; each dash painted as its parts of the segments it
// crosses, with a cap at each of its two ends and the join at every vertex
// it runs through.
PixelSet dashedOracle(FillPage& page, const std::vector<DRPoint>& pts, int32_t rule,
                      const std::vector<int32_t>& pattern)
{
    // The oracle keeps a reference to the page's state and not a copy, so the page has to outlive
    // it.
    StrokeOracle oracle(page.state(), rule);
    std::vector<FixedGParallelo> segs;
    std::vector<int64_t> from;  // arc length at each segment's start
    int64_t total = 0;
    for (size_t i = 1; i < pts.size(); ++i) {
        const GDPoint s{static_cast<int32_t>(pts[i - 1].x * kOne), static_cast<int32_t>(pts[i - 1].y * kOne)};
        const GDPoint e{static_cast<int32_t>(pts[i].x * kOne), static_cast<int32_t>(pts[i].y * kOne)};
        // A segment without length has no direction for a piece or a join. Dropping it makes its
        // neighbours adjacent in segs, so the join below is taken between two real pieces.
        if (s.x == e.x && s.y == e.y) {
            continue;
        }
        RectAngle piece{};
        FixedMakeParallelogram(&piece, &s, &e, &page.state(), page.dev());
        segs.push_back(piece.fixed);
        from.push_back(total);
        const int32_t dx = e.x - s.x, dy = e.y - s.y;
        // Segments along an axis are measured exactly, the others by CORDIC_HYPOT. A more exact
        // root here would move the dash ends away from those of the stroke, and the difference
        // would add up from segment to segment.
        total += dx == 0 ? std::abs(dy) : dy == 0 ? std::abs(dx) : CORDIC_HYPOT(dx, dy);
    }
    // One entry more than there are segments, so that from[i + 1] is also valid for the last one
    // and from[i + 1] - from[i] is its length.
    from.push_back(total);
    // Each dash element, and whether its ends are capped: an odd pattern's
    // last element runs on into element 0 without caps between them.
    struct Dash {
        int64_t a, b;
        bool capA, capB;
    };
    std::vector<Dash> dashes;
    int64_t pos = 0;
    // Parity is that of the index in the pattern, so an odd pattern does not swap dashes and gaps
    // when it repeats. {5, 3, 4} gives dashes 0-5 and 8-12, then 12-17 from element 0 again, a gap
    // to 20, and 20-24. A path without length gives no dash at all.
    for (size_t i = 0; pos < total; i = (i + 1) % pattern.size()) {
        const int64_t len = int64_t{pattern[i]} * kOne;
        if (i % 2 == 0) {
            // True only when the pattern has wrapped round and the last dash ends right here. With
            // an even pattern a gap comes in between, so back().b lies before pos. The two dashes
            // stay separate entries and lose only the caps where they touch.
            const bool merged = !dashes.empty() && dashes.back().b == pos && i == 0;
            if (merged) {
                dashes.back().capB = false;
            }
            dashes.push_back(Dash{pos, pos + len, !merged, true});
        }
        pos += len;
    }
    const _roundshape* none = nullptr;
    _roundshape* shape = RoundGetShape(&page.state());
    // The join of the oracle draws 1 as a bevel, 2 as a miter and other values as a bevel with a
    // fan on top, so 0 and 3 both come out round.
    const int32_t join = page.state().lineJoin == 0 ? 3 : page.state().lineJoin;
    for (const Dash& d : dashes) {
        const int64_t a = d.a;
        // Only the local b is cut to the path's length. d.b keeps its full value, which is how the
        // cap code below knows that the dash was still running at the end.
        const int64_t b = std::min(d.b, total);
        for (size_t i = 0; i < segs.size(); ++i) {
            const FixedGParallelo& g = segs[i];
            const int64_t k0 = std::max(a, from[i]) - from[i];
            const int64_t k1 = std::min(b, from[i + 1]) - from[i];
            // Both comparisons are strict: a dash that starts or ends exactly on the vertex does
            // not run through it and gets no join there.
            if (i > 0 && a < from[i] && from[i] < b) {
                oracle.join(segs[i - 1], g, join);
            }
            // k1 < k0 means that the dash misses this segment, and k1 == k0 that it only touches
            // one of its ends. An empty part is kept only for a dash of length zero, and the
            // half-open range gives that dash to a single segment.
            if (k1 < k0 || (k1 == k0 && !(a == b && a >= from[i] && a < from[i + 1]))) {
                continue;
            }
            const int32_t dx = g.end.x - g.start.x, dy = g.end.y - g.start.y;
            const int64_t length = from[i + 1] - from[i];
            // The direction as a 16.16 fraction of the length, cut toward zero. With dx of 3
            // pixels and a length of 5 this is 196608 / 5 = 39321. Going the full 5 pixels then
            // moves 5 * 39321 = 196605, which is 3/65536 pixel short of the vertex.
            const int64_t ux = dx == 0 ? 0 : static_cast<int64_t>(static_cast<double>(dx) / (length / 65536.0));
            const int64_t uy = dy == 0 ? 0 : static_cast<int64_t>(static_cast<double>(dy) / (length / 65536.0));
            // The point k along the segment. Along an axis the factor is exactly 1.0 or -1.0, so
            // nothing is lost there. k is 64 bits wide, which keeps the product from overflowing
            // before the shift.
            auto at = [&](int64_t k) {
                return GDPoint{static_cast<int32_t>(g.start.x + ((k * (dx == 0   ? 0
                                                                       : dy == 0 ? (dx > 0 ? kOne : -kOne)
                                                                                 : ux)) >>
                                                                 16)),
                               static_cast<int32_t>(g.start.y + ((k * (dy == 0   ? 0
                                                                       : dx == 0 ? (dy > 0 ? kOne : -kOne)
                                                                                 : uy)) >>
                                                                 16))};
            };
            // The part has the direction of the whole segment, so it keeps the same offset, and
            // only its ends and corners are set anew. They must keep the order of a real piece,
            // because cap and join pick p0 to p3 by position.
            FixedGParallelo sub = g;
            sub.start = at(k0);
            sub.end = at(k1);
            const GDPoint o = g.offset;
            sub.p0 = GDPoint{sub.start.x + o.x, sub.start.y + o.y};
            sub.p1 = GDPoint{sub.end.x + o.x, sub.end.y + o.y};
            sub.p2 = GDPoint{sub.end.x - o.x, sub.end.y - o.y};
            sub.p3 = GDPoint{sub.start.x - o.x, sub.start.y - o.y};
            oracle.piece(sub);
            // A dash start on a vertex belongs to the segment that begins there, so its cap points
            // back along that segment and is drawn once.
            if (d.capA && a >= from[i] && a < from[i + 1]) {
                oracle.cap(sub, false, page.state().lineCap, shape != nullptr ? shape : none);
            }
            // Uses the whole segment and not sub, whose end may lie a few 1/65536 short after the
            // rounding in at. A dash that ends exactly at total is not meant here and takes the
            // next branch.
            if (d.b > total && i + 1 == segs.size()) {
                // A dash still running at the end is capped at the path's end point.
                oracle.cap(g, true, page.state().lineCap, shape != nullptr ? shape : none);
            } else if (d.capB && b > from[i] && b <= from[i + 1]) {
                // The range is open at the start and closed at the end, the reverse of the one for
                // dash starts: a dash that ends on a vertex is capped by the segment that arrives
                // there.
                oracle.cap(sub, true, page.state().lineCap, shape != nullptr ? shape : none);
            }
        }
    }
    // The shape is shared by the caps of all dashes, so it may be given back only after the loop.
    gRoundClear(&shape);
    return oracle.result();
}

TEST(StrokeOracle, SeededDashedPolylinesEqualTheUnionOfTheirDashes)
{
    Seeded r(4347);
    const std::vector<std::vector<int32_t>> patterns{{7, 4}, {5, 3, 4}, {9, 2, 3, 5}};
    for (int k = 0; k < 24; ++k) {
        const std::vector<DRPoint> pts = seededPolyline(r, r.in(2, 5));
        // Starts at 2 because dashedOracle does not paint the cosmetic caps of thin pens. From
        // here on the pen counts as wide, so joins and line caps are drawn as well.
        const int32_t width = r.in(2, 8);
        const auto cap = static_cast<uint16_t>(k % 3);
        const auto join = static_cast<uint16_t>((k / 3) % 4);
        // k alone would tie each cap to one pattern, as both go by k % 3. Adding k / 12 shifts the
        // choice in the second dozen: k = 0 has cap 0 with pattern 0, k = 12 has cap 0 with
        // pattern 1.
        const std::vector<int32_t>& pattern = patterns[static_cast<size_t>(k / 12 + k) % 3];
        for (int32_t rule = 0; rule < 4; ++rule) {
            for (int32_t bandHeight : {1, 7, 64, 255}) {
                SCOPED_TRACE(::testing::Message()
                             << "line " << k << " width " << width << " cap " << cap << " join " << join << " pattern "
                             << pattern.size() << " rule " << rule << " band " << bandHeight);
                FillPage page(kSide, kSide, bandHeight);
                page.fixRule(rule, false);
                ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
                ASSERT_EQ(VORASetLineCap(cap, page.page()), kOK);
                ASSERT_EQ(VORASetLineJoin(join, page.page()), kOK);
                ASSERT_EQ(VORASetLineDash(pattern.data(), static_cast<uint32_t>(pattern.size()), 0, page.page()), kOK);
                strokePolyline(page, pts);
                const PixelSet want = dashedOracle(page, pts, rule, pattern);
                ASSERT_EQ(VORAStroke(page.page()), kOK);
                EXPECT_EQ(differences(page.close(), want), 0);
            }
        }
    }
}

TEST(StrokeOracle, FloatPiecesEqualTheUnionOfTheirPieces)
{
    Seeded r(4344);
    for (int k = 0; k < 20; ++k) {
        // A start left of the fixed area makes every piece of the sub-path float.
        std::vector<DRPoint> pts = seededPolyline(r, r.in(2, 4));
        // The new start lies 0.25 to 10 pixels left of the page, while the other points keep their
        // margin of 10. With widths up to 6 the left edge is thus the only one the stroke crosses.
        pts.insert(pts.begin(), DRPoint{-r.in(1, 40) / 4.0f, r.in(10, kSide - 10) + 0.25f});
        const int32_t width = r.in(0, 6);
        for (int32_t rule = 0; rule < 4; ++rule) {
            SCOPED_TRACE(::testing::Message() << "line " << k << " width " << width << " rule " << rule);
            FillPage page(kSide, kSide, 7);
            page.fixRule(rule, false);
            ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
            strokePolyline(page, pts);
            PixelSet want = strokeOracle(page, pts, rule, false);
            ASSERT_EQ(VORAStroke(page.page()), kOK);
            PixelSet got = page.close();
            // Where a piece leaves the page its crossing is rounded to 1/16 pixel.
            for (int32_t y = 0; y < kSide; ++y) {
                // Column 0 is blanked in both sets, so the comparison covers the columns from 1
                // on.
                want.bits[static_cast<size_t>(y) * kSide] = 0;
                got.bits[static_cast<size_t>(y) * kSide] = 0;
            }
            EXPECT_EQ(differences(got, want), 0);
        }
    }
}

TEST(StrokeOracle, XorStrokesPaintEachPixelOnce)
{
    Seeded r(4345);
    for (int32_t rop : {0x5A, 0xA5, 0x55}) {
        for (int k = 0; k < 8; ++k) {
            const std::vector<DRPoint> pts = seededPolyline(r, r.in(3, 6));
            const int32_t width = r.in(0, 6);
            SCOPED_TRACE(::testing::Message() << "rop " << rop << " line " << k << " width " << width);
            FillPage page(kSide, kSide, 7);
            page.fixRule(0, false);
            ASSERT_EQ(VORASetLogicalFunc(rop, page.page()), kOK);
            ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
            strokePolyline(page, pts);
            // Cap and join are not set in this test. The oracle reads them from the page, so it
            // follows whatever the page starts with.
            const PixelSet want = strokeOracle(page, pts, 0, true);
            ASSERT_EQ(VORAStroke(page.page()), kOK);
            // A pixel painted twice would turn back to white.
            EXPECT_EQ(differences(page.close(), want), 0);
        }
    }
}

// Uses no oracle: the copied stroke is the reference for the XORed one. An overlap of piece, join,
// cap or dash does not show when copied, but leaves a hole when XORed.
TEST(StrokeOracle, XorStrokesPaintEachPixelOnceThroughJoinsCapsAndDashes)
{
    Seeded r(4346);
    const std::vector<std::vector<int32_t>> dashes{{}, {7, 3}, {5, 2, 3}};
    for (int k = 0; k < 36; ++k) {
        const std::vector<DRPoint> pts = seededPolyline(r, r.in(3, 6));
        const int32_t width = r.in(2, 12);
        const auto cap = static_cast<uint16_t>(k % 3);
        const auto join = static_cast<uint16_t>((k / 3) % 4);
        // Caps 1 and 2 keep the dash list of their own number, while cap 0 goes through all three:
        // k = 0 is solid, k = 9 has {7, 3} and k = 18 has {5, 2, 3}. Solid lines therefore come
        // with cap 0 only.
        const std::vector<int32_t>& dash = dashes[static_cast<size_t>(k % 3 == 0 ? (k / 9) % 3 : k % 3)];
        SCOPED_TRACE(::testing::Message() << "line " << k << " width " << width << " cap " << cap << " join " << join
                                          << " dashes " << dash.size());
        // The same stroke copied and XORed: XOR may not leave a pixel out.
        PixelSet sets[2] = {PixelSet(kSide, kSide), PixelSet(kSide, kSide)};
        for (int xor5A = 0; xor5A < 2; ++xor5A) {
            FillPage page(kSide, kSide, 7);
            page.fixRule(0, false);
            ASSERT_EQ(VORASetLogicalFunc(xor5A != 0 ? 0x5A : 0xF0, page.page()), kOK);
            ASSERT_EQ(VORASetLineWidth(width, page.page()), kOK);
            ASSERT_EQ(VORASetLineCap(cap, page.page()), kOK);
            ASSERT_EQ(VORASetLineJoin(join, page.page()), kOK);
            if (!dash.empty()) {
                ASSERT_EQ(VORASetLineDash(dash.data(), static_cast<uint32_t>(dash.size()), 0, page.page()), kOK);
            }
            strokePolyline(page, pts);
            ASSERT_EQ(VORAStroke(page.page()), kOK);
            sets[xor5A] = page.close();
        }
        // Two blank pages would also be equal, so the copied stroke must have painted something.
        EXPECT_GT(sets[0].count(), 0);
        EXPECT_EQ(differences(sets[1], sets[0]), 0);
    }
}

TEST(Stroke, HugeCurvesEndAndPointsThatAreNotFiniteFail)
{
    {
        FillPage page(kSide, kSide, 16);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(3, page.page()), kOK);
        ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
        // The control points lie about a billion units away, near the limits of 32 bits in the
        // second curve. No exact picture is expected, only that the stroke comes to an end,
        // reports success and paints something.
        vora::VORAPoint c[3] = {{1000000000, -1000000000}, {-1000000000, 1000000000}, {50, 60}};
        ASSERT_EQ(VORABezier3To(c, page.page()), kOK);
        ASSERT_EQ(VORAMoveTo(-2000000000, 40, page.page()), kOK);
        vora::VORAPoint d[3] = {{2000000000, 2000000000}, {-2000000000, 2000000000}, {2000000000, 41}};
        ASSERT_EQ(VORABezier3To(d, page.page()), kOK);
        EXPECT_EQ(VORAStroke(page.page()), kOK);
        EXPECT_GT(page.close().count(), 0);
    }
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        FillPage page(kSide, kSide, 16);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(3, page.page()), kOK);
        ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
        const DRPoint c[3] = {{bad, 20}, {30, bad}, {40, 40}};
        // The cell is added directly, so that the bad floats reach the path. Adding it must still
        // succeed, since it is VORAStroke that has to refuse them.
        ASSERT_EQ(gMakeBezier3to(&c[0], &c[1], &c[2], page.page()->path->last, page.page()->path->pool), kOK);
        EXPECT_EQ(VORAStroke(page.page()), kBadArg);
        // The path is emptied after a failure as it is after success. The same page is then used
        // again below, which needs a path without leftovers.
        EXPECT_EQ(page.page()->path->first, nullptr);
        // The sealed path is emptied too after a failure.
        ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
        ASSERT_EQ(gMakeBezier3to(&c[0], &c[1], &c[2], page.page()->path->last, page.page()->path->pool), kOK);
        ASSERT_EQ(VORASealedPath(page.page()), kOK);
        EXPECT_EQ(VORAStroke(page.page()), kBadArg);
        EXPECT_EQ(page.page()->path->first, nullptr);
    }
}

TEST(Stroke, ZeroLengthSegmentsAreDroppedUnlessTheJobKeepsThem)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        TestPage page;
        page.dev.gdiRule = 0;
        page.job.jobFlags = keep ? kFlagKeepZeroSegments : 0;
        ASSERT_EQ(VORASetLineWidth(4, &page.page), kOK);
        _st_work work{};
        work.firstSegment = 1;
        // The segment starts where the last piece ended, so going to the same point (5,5) again
        // makes it zero long.
        work.lastPiece.fixed.end = fx(5, 5);
        const GDPoint same = fx(5, 5);
        // A degenerate piece paints nothing, so no clip or emitter is reached.
        EXPECT_EQ(FixedStrokeLine(&work, &same, &page.state(), &page.dev), kOK);
        // firstSegment is cleared only once a segment has been taken. If it is still 1, the
        // segment was dropped and the next one will count as the first.
        EXPECT_EQ(work.firstSegment, keep ? 0 : 1);
    }
}

TEST(Stroke, LeaveRopConsumesThePathAndGradientFillChangesNothing)
{
    FillPage page(kSide, kSide, 16);
    page.fixRule(0, false);
    ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
    vora::VORAPoint p{50, 50};
    ASSERT_EQ(VORALinesTo(&p, 1, page.page()), kOK);
    // A dump taken before the gradient call, as the call returns kOK and only a comparison shows
    // that it left the path alone.
    const std::string before = dumpPath(*page.page()->path);
    vora::VORAPoint a{0, 0}, b{90, 90};
    vora::VORAColor ca{1, 2, 3, 0}, cb{4, 5, 6, 0};
    EXPECT_EQ(VORAGradientFill(&a, &ca, &b, &cb, 7, page.page()), kOK);
    EXPECT_EQ(dumpPath(*page.page()->path), before);
    ASSERT_EQ(VORASetLogicalFunc(0xAA, page.page()), kOK);
    EXPECT_EQ(VORAStroke(page.page()), kOK);
    // Nothing is painted under this function, yet the path must be used up just as by a visible
    // stroke. Otherwise it would run into the next path.
    EXPECT_EQ(page.page()->path->first, nullptr);
    EXPECT_EQ(page.close().count(), 0);
}

// The drawing record kinds of every band, and whether every set carries status 16.
std::set<PcodeKind> drawingKinds(FillPage& page, bool* status16)
{
    std::set<PcodeKind> kinds;
    *status16 = true;
    CPcodeGlobal* g = page.dev()->pcodeGlobal;
    for (int32_t band = 0; band < page.dev()->bandCount; ++band) {
        const CColorBandTbl* table = g->GetBandTbl(static_cast<uint16_t>(band));
        if (table == nullptr || table->IsExisted() == 0) {
            continue;
        }
        for (const CPcodeBlock* b = table->GetPcode()->GetBlockControl()->GetPcodeBlock(); b != nullptr;
             b = b->GetNextBlock()) {
            for (uint16_t i = 0; i < b->GetRegistNumber(); ++i) {
                const CPcode* p = b->GetPcode(i);
                // Relies on the order of PcodeKind: kinds below Lset are not drawing records and
                // are passed over. The caller relies on it in the same way for Lset_L and above.
                if (p->kind >= PcodeKind::Lset) {
                    kinds.insert(p->kind);
                }
                // Only these three kinds are checked for the status. The flag starts as true, so
                // it also stays true when none of them is met.
                if (p->kind == PcodeKind::Lset_L || p->kind == PcodeKind::Vset_L || p->kind == PcodeKind::Rectset_L) {
                    *status16 = *status16 && static_cast<const CPcodeSet*>(p)->bandStatus == 16u;
                }
            }
        }
    }
    return kinds;
}

TEST(Stroke, UnderTheLineFlagEveryStrokeMakesLineRecords)
{
    // The thin-line threshold cannot be set from outside, so it stays 2^62
    // and every stroke counts as a line.
    for (uint32_t flags : {0u, static_cast<uint32_t>(kFlagFiveAttributes)}) {
        SCOPED_TRACE(flags);
        FillPage page(kSide, kSide, 16, flags);
        page.fixRule(0, false);
        ASSERT_EQ(VORASetLineWidth(9, page.page()), kOK);
        ASSERT_EQ(VORAMoveTo(10, 10, page.page()), kOK);
        vora::VORAPoint p[2] = {{80, 30}, {30, 80}};
        ASSERT_EQ(VORALinesTo(p, 2, page.page()), kOK);
        ASSERT_EQ(VORAStroke(page.page()), kOK);
        bool status16 = false;
        const std::set<PcodeKind> kinds = drawingKinds(page, &status16);
        // With no records at all the loop below would check nothing and pass.
        ASSERT_FALSE(kinds.empty());
        for (PcodeKind k : kinds) {
            // Holds in both directions: with the flag set each drawing record must be of a line
            // kind, and without it none may be.
            EXPECT_EQ(k >= PcodeKind::Lset_L, flags != 0) << static_cast<int>(k);
        }
        EXPECT_TRUE(status16);
        EXPECT_GT(page.close().count(), 0);
    }
}

// Pixels whose centres lie clearly inside [inner, paintTo] of the circle are
// painted, those clearly outside [inner, outer] are not; 1.5 pixels are left
// to flattening.
int wrongAroundCircle(const PixelSet& got, double cx, double cy, double inner, double outer, double paintTo)
{
    int wrong = 0;
    for (int32_t y = 0; y < kSide; ++y) {
        for (int32_t x = 0; x < kSide; ++x) {
            // Distances are measured from pixel centres, hence the 0.5. The stroke call passes 28,
            // 32 and 30: centres between 29.5 and 30 must be painted, those under 26.5 or over
            // 33.5 must not be, and the rest may go either way.
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            const bool mustPaint = d > inner + 1.5 && d < paintTo;
            const bool mustNot = d < inner - 1.5 || d > outer + 1.5;
            if ((mustPaint && !got.at(x, y)) || (mustNot && got.at(x, y))) {
                ADD_FAILURE() << "pixel " << x << "," << y << " at " << d << " painted " << got.at(x, y);
                ++wrong;
            }
        }
    }
    return wrong;
}

TEST(StrokeArcs, CirclesAreSteppedInPiecesForStrokesAndFills)
{
    for (bool stroke : {false, true}) {
        SCOPED_TRACE(stroke ? "stroke" : "fill");
        FillPage page(kSide, kSide, 16);
        page.fixRule(0, false);
        // The box gives a circle of radius 30 round (48, 48). With width 4 its stroke covers the
        // radii 28 to 32, which are the limits passed to the check below.
        const vora::VORAPoint box[2] = {{18, 18}, {78, 78}};
        ASSERT_EQ(VORAEllipsePath(box, page.page()), kOK);
        ASSERT_NE(dumpPath(*page.page()->path).find("A["), std::string::npos);
        if (stroke) {
            ASSERT_EQ(VORASetLineWidth(4, page.page()), kOK);
            ASSERT_EQ(VORAStroke(page.page()), kOK);
        } else {
            ASSERT_EQ(VORAFill(1, page.page()), kOK);
        }
        // Without joins the outer side of each bend has a small notch, so a
        // stroke is only sure to be painted up to its centre line.
        EXPECT_EQ(wrongAroundCircle(page.close(), 48, 48, stroke ? 28 : 0, stroke ? 32 : 30, stroke ? 30 : 28.5), 0);
    }
}

TEST(StrokeArcs, TheLastSteppedPieceEndsExactlyAtTheEnd)
{
    TestPage page;
    page.dev.gdiRule = 0;
    ASSERT_EQ(VORASetLineWidth(0, &page.page), kOK);
    // A degenerate clip keeps the pieces from being painted.
    _st_work work{};
    work.firstSegment = 1;
    work.lastPiece.fixed.end = fx(10, 10);
    // The three vectors add up to the whole way from start to end, about (5.1, 3.5), so the curve
    // ends near (15.1, 13.5).
    const GDPoint k[3] = {fx(7.3, 1.1), fx(-2.9, 5.7), fx(0.7, -3.3)};
    page.state().clip.box = GDBox{-1, -1, -1, -1};
    page.state().clip.fbox = GBox{-1, -1, -1, -1};
    page.state().clip.isRect = 1;
    // Seven steps do not divide these values evenly in 16.16, so plain stepping would gather
    // rounding errors and miss the end by a little. The last piece has to land on the exact sum.
    EXPECT_EQ(Get_STSolution(&work, k, 7, &page.state(), &page.dev), kOK);
    const GDPoint end = work.lastPiece.fixed.end;
    // The sum is taken in 16.16 integers because fx cuts each value by itself. fx of the added
    // decimals could differ in the last bit.
    EXPECT_EQ(end.x, fx(10, 10).x + k[0].x + k[1].x + k[2].x);
    EXPECT_EQ(end.y, fx(10, 10).y + k[0].y + k[1].y + k[2].y);
    EXPECT_FLOAT_EQ(work.current.x, static_cast<float>(end.x / 65536.0));
}

}  // namespace
}  // namespace geometry_test

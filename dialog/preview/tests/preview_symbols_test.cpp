// The card's symbols against cairo drawing the same figures by hand.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "dialog/preview/preview_pictures.h"

namespace {

using dialog::preview::Picture;
using platform::gfx::Rect;

// The peer and the card must draw on the same size, because their buffers are compared byte by
// byte.
constexpr int kW = 200;
constexpr int kH = 160;

// A transparent cairo scene with y growing up, as the card draws.
class Peer {
public:
    Peer() : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH)), cr_(cairo_create(surface_))
    {
        // Together these two calls put a point (x, y) at device (x, 160 - y): y = 0 is the lower
        // edge, and y = 150 lands 10 below the top. The translation must come first, or the flip
        // would carry it out of the picture.
        cairo_translate(cr_, 0, kH);
        cairo_scale(cr_, 1, -1);
    }
    ~Peer()
    {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // A copy would destroy the same surface and context a second time.
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    cairo_t* cr() { return cr_; }

    // R,G,B,A premultiplied, top row first, like the card's pictures.
    std::vector<uint8_t> rgba()
    {
        // Cairo asks for a flush before the pixels are read directly, so that all drawing has
        // reached them.
        cairo_surface_flush(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        // Rows are found through the stride, since cairo may pad them beyond four bytes a pixel.
        const int stride = cairo_image_surface_get_stride(surface_);
        std::vector<uint8_t> out;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint32_t px;
                // Each pixel is a 32-bit word in the machine's byte order with alpha in the top
                // byte. Reading the word whole and shifting gives the same result on either byte
                // order: 0x80000080 becomes 0, 0, 128, 128.
                std::memcpy(&px, data + y * stride + x * 4, 4);
                out.insert(out.end(), {static_cast<uint8_t>(px >> 16), static_cast<uint8_t>(px >> 8),
                                       static_cast<uint8_t>(px), static_cast<uint8_t>(px >> 24)});
            }
        return out;
    }

private:
    // This must stay before cr_: members are initialised in the order of declaration, and the
    // context is created on the surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// This only adds a closed outline to the current path. The caller sets the colour and fills, which
// also clears the path for the next figure.
void polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points)
{
    bool first = true;
    for (auto [x, y] : points) {
        if (first)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
        first = false;
    }
    cairo_close_path(cr);
}

// A circle as four cubic quarter arcs, the usual drawing of an ellipse in a rectangle.
void ellipse(cairo_t* cr, double x, double y, double w, double h)
{
    // This is about 0.5523, the distance of the control points as a share of the radius that makes
    // a cubic follow a quarter circle closely. With a radius of 8 they lie about 4.42 from the
    // axis.
    const double k = 4 * (std::numbers::sqrt2 - 1) / 3;
    const double cx = x + w / 2, cy = y + h / 2, rx = w / 2, ry = h / 2;
    // The move starts a new part of the path, so two ellipses can be added and filled together, as
    // the key's ring needs.
    cairo_move_to(cr, cx + rx, cy);
    cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
    cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
    cairo_close_path(cr);
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    // Buffers of different length start at 256, more than two bytes can ever differ, so they fail
    // whatever tolerance is used.
    int worst = a.size() == b.size() ? 0 : 256;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

Picture card(const std::function<void(platform::gfx::Context&)>& draw)
{
    return dialog::preview::makeScenePicture(kW, kH, draw);
}

struct Scale {
    Rect paper;
    double s;
};
// The first paper has scale 1 and starts at y = 0, which would hide a forgotten factor or vertical
// offset. The second, with its fractional left edge, lower edge at 4 and scale 1.5, brings such
// slips out.
const Scale kScales[] = {{Rect::make(29, 0, 142, 160), 1.0}, {Rect::make(10.5, 4, 180, 150), 1.5}};

TEST(Symbols, ArrowsAreTheirPolygons)
{
    for (const Scale& k : kScales) {
        SCOPED_TRACE(k.s);
        // The figures are measured from the paper's edges and middle, not from the scene's. On the
        // first paper cx is 100, t is 160 and cy is 80; on the second they are 100.5, 154 and 79.
        const double x0 = k.paper.origin.x, y0 = k.paper.origin.y, s = k.s;
        const double cx = x0 + k.paper.size.width * 0.5, t = y0 + k.paper.size.height;
        const double cy = y0 + k.paper.size.height * 0.5;

        Peer up;
        cairo_set_source_rgba(up.cr(), 0, 0, 1, 0.5);
        // The tip stands 5 units below the paper's top, the head is 40 wide and the shaft 20. On
        // the first paper the tip is at y = 155 and the shaft runs from 120 to 140.
        polygon(up.cr(), {{cx - 10 * s, t - 40 * s},
                          {cx - 10 * s, t - 20 * s},
                          {cx - 20 * s, t - 20 * s},
                          {cx, t - 5 * s},
                          {cx + 20 * s, t - 20 * s},
                          {cx + 10 * s, t - 20 * s},
                          {cx + 10 * s, t - 40 * s}});
        cairo_fill(up.cr());
        const Picture drawnUp = card([&](auto& ctx) { dialog::preview::drawArrowUp(ctx, k.paper, s); });
        ASSERT_NE(drawnUp, nullptr);
        // Edge pixels may part by one level of coverage, no more.
        EXPECT_LE(largestDifference(drawnUp->rgba(), up.rgba()), 1);

        Peer left;
        cairo_set_source_rgba(left.cr(), 0, 0, 1, 0.5);
        // The same arrow is measured from the left edge here: on the first paper its tip is at x =
        // 34 and its tail at 69.
        polygon(left.cr(), {{x0 + 40 * s, cy - 10 * s},
                            {x0 + 20 * s, cy - 10 * s},
                            {x0 + 20 * s, cy - 20 * s},
                            {x0 + 5 * s, cy},
                            {x0 + 20 * s, cy + 20 * s},
                            {x0 + 20 * s, cy + 10 * s},
                            {x0 + 40 * s, cy + 10 * s}});
        cairo_fill(left.cr());
        const Picture drawnLeft = card([&](auto& ctx) { dialog::preview::drawArrowLeft(ctx, k.paper, s); });
        EXPECT_LE(largestDifference(drawnLeft->rgba(), left.rgba()), 1);
    }
}

TEST(Symbols, TheKeyIsARingAndAShaftWithTwoTeeth)
{
    for (const Scale& k : kScales) {
        SCOPED_TRACE(k.s);
        const double s = k.s, y0 = k.paper.origin.y;
        const double q = k.paper.origin.x + k.paper.size.width - 5 * s;
        Peer peer;
        cairo_t* cr = peer.cr();
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        // Both circles run the same way round, so the default winding rule would fill the inner
        // one too. Even-odd leaves it open.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        ellipse(cr, q - 16 * s, y0 + 35 * s, 16 * s, 16 * s);
        // The hole is 6 wide and set in by 5, so it shares the centre of the 16 wide circle and
        // leaves a ring 5 thick.
        ellipse(cr, q - 11 * s, y0 + 40 * s, 6 * s, 6 * s);
        cairo_fill(cr);
        // The shaft ends at 35, where the ring begins, and the teeth start at its right side, q -
        // 6. The parts touch without overlapping, because even-odd would cut a hole where two of
        // them met.
        cairo_rectangle(cr, q - 10 * s, y0 + 5 * s, 4 * s, 30 * s);
        cairo_rectangle(cr, q - 6 * s, y0 + 9 * s, 8 * s, 4 * s);
        cairo_rectangle(cr, q - 6 * s, y0 + 17 * s, 5 * s, 4 * s);
        cairo_fill(cr);
        const Picture drawn = card([&](auto& ctx) { dialog::preview::drawPasswordKey(ctx, k.paper, s); });
        ASSERT_NE(drawn, nullptr);
        EXPECT_LE(largestDifference(drawn->rgba(), peer.rgba()), 1);
    }
}

TEST(Symbols, BindingsAreAStripTwoHolesAndATurnedCorner)
{
    for (const Scale& k : kScales)
        for (int position : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << k.s << " binding " << position);
            const double s = k.s, x0 = k.paper.origin.x, y0 = k.paper.origin.y;
            const double wp = k.paper.size.width, hp = k.paper.size.height;
            Peer peer;
            cairo_t* cr = peer.cr();
            // The strip is 14 units wide and half transparent. It lies along the left edge for
            // binding 0, the top for 1 and the right for 2.
            cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 0.5);
            if (position == 0)
                cairo_rectangle(cr, x0, y0, 14 * s, hp);
            else if (position == 1)
                cairo_rectangle(cr, x0, y0 + hp - 14 * s, wp, 14 * s);
            else
                cairo_rectangle(cr, x0 + wp - 14 * s, y0, 14 * s, hp);
            cairo_fill(cr);
            cairo_set_source_rgba(cr, 1, 1, 1, 1);
            if (position == 0) {
                ellipse(cr, x0 + 3 * s, y0 + hp * 0.25 * s, 8 * s, 8 * s);
                ellipse(cr, x0 + 3 * s, y0 + hp - hp * 0.25, 8 * s, 8 * s);
            } else if (position == 1) {
                // The holes are 8 across and leave 3 units to the top edge: 11 - 8.
                ellipse(cr, x0 + wp * 0.25, y0 + hp - 11 * s, 8 * s, 8 * s);
                ellipse(cr, x0 + wp - wp * 0.25, y0 + hp - 11 * s, 8 * s, 8 * s);
            } else {
                ellipse(cr, x0 + wp - 11 * s, y0 + hp * 0.25, 8 * s, 8 * s);
                ellipse(cr, x0 + wp - 11 * s, y0 + hp - hp * 0.25, 8 * s, 8 * s);
            }
            cairo_fill(cr);
            // The corner drawn at the lower right, mirrored for the right binding.
            cairo_save(cr);
            if (position == 2) {
                // This sends x to 2 * x0 + wp - x, so the paper's right edge lands on its left. On
                // the first paper that is 200 - x, and 171 becomes 29.
                cairo_translate(cr, 2 * x0 + wp, 0);
                cairo_scale(cr, -1, 1);
            }
            const double r = x0 + wp, b = y0;
            // The lighter shape is the turned flap: down along the fold from the right edge to the
            // lower edge, out to the flap's tip and back.
            cairo_move_to(cr, r, b + 30 * s);
            cairo_curve_to(cr, r - 5 * s, b + 18 * s, r - 12 * s, b + 8 * s, r - 20 * s, b);
            cairo_curve_to(cr, r - 20 * s, b + 8 * s, r - 24 * s, b + 12 * s, r - 28 * s, b + 20 * s);
            cairo_curve_to(cr, r - 15 * s, b + 15 * s, r - 8 * s, b + 24 * s, r, b + 30 * s);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 2.0 / 3, 2.0 / 3, 2.0 / 3, 1);
            cairo_fill(cr);
            // The darker shape starts with the same fold curve and then follows the paper's
            // corner, so it fills just what the flap has uncovered.
            cairo_move_to(cr, r, b + 30 * s);
            cairo_curve_to(cr, r - 5 * s, b + 18 * s, r - 12 * s, b + 8 * s, r - 20 * s, b);
            cairo_line_to(cr, r, b);
            cairo_line_to(cr, r, b + 30 * s);
            cairo_set_source_rgba(cr, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1);
            cairo_fill(cr);
            // The mirroring must end here, although the next round starts with a new peer, to keep
            // save and restore paired.
            cairo_restore(cr);

            const Picture drawn = card([&](auto& ctx) { dialog::preview::drawBinding(ctx, k.paper, s, position); });
            ASSERT_NE(drawn, nullptr);
            EXPECT_LE(largestDifference(drawn->rgba(), peer.rgba()), 1);
        }
}

TEST(Symbols, TheBadgeIsAFramedSquareWithItsMarks)
{
    for (const Scale& k : kScales) {
        SCOPED_TRACE(k.s);
        const double s = k.s, x0 = k.paper.origin.x;
        const double t = k.paper.origin.y + k.paper.size.height - 40;
        Peer peer;
        cairo_t* cr = peer.cr();
        cairo_rectangle(cr, x0 + 10 * s, t + 10 * s, 20 * s, 20 * s);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        // The path is kept, so the frame is stroked along the very square that was filled. The
        // line is centred on that edge and covers half its width on either side.
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 0.5, 0.5, 0.5, 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The marks from here on keep the frame's opaque grey, as no other colour is set.
        cairo_rectangle(cr, x0 + 13 * s, t + 19 * s, 14 * s, s);
        cairo_fill(cr);
        polygon(cr, {{x0 + 19 * s, t + 21 * s},
                     {x0 + 21 * s, t + 21 * s},
                     {x0 + 21 * s, t + 19 * s},
                     {x0 + 20 * s, t + 16 * s},
                     {x0 + 19 * s, t + 19 * s}});
        cairo_fill(cr);
        cairo_rectangle(cr, x0 + 12 * s, t + 23 * s, 3 * s, s);
        cairo_fill(cr);
        // This bar and the upright one after it form a plus: they cross at 26.5 across and 23.5
        // up, in units of s from the corner. The single bar before them is the minus.
        cairo_rectangle(cr, x0 + 25 * s, t + 23 * s, 3 * s, s);
        cairo_fill(cr);
        cairo_rectangle(cr, x0 + 26 * s, t + 22 * s, s, 3 * s);
        cairo_fill(cr);
        const Picture drawn = card([&](auto& ctx) { dialog::preview::drawBadge(ctx, k.paper, s); });
        ASSERT_NE(drawn, nullptr);
        EXPECT_LE(largestDifference(drawn->rgba(), peer.rgba()), 1);
    }
}

TEST(Symbols, TheTintIsTheTrustColourInColourAndBlackInMono)
{
    using dialog::preview::trustTintColor;
    // Trust colour 1 is red and 2 is blue, and an unlisted number such as 7 falls back to black.
    // Without colour the number no longer matters. The alpha is 0.2 in each case, which is 51 of
    // 255.
    EXPECT_EQ(trustTintColor(true, 1), (platform::gfx::Color{1, 0, 0, 0.2}));
    EXPECT_EQ(trustTintColor(true, 2), (platform::gfx::Color{0, 0, 1, 0.2}));
    EXPECT_EQ(trustTintColor(true, 7), (platform::gfx::Color{0, 0, 0, 0.2}));
    EXPECT_EQ(trustTintColor(false, 2), (platform::gfx::Color{0, 0, 0, 0.2}));
    EXPECT_EQ(trustTintColor(false, 1), (platform::gfx::Color{0, 0, 0, 0.2}));
}

}  // namespace

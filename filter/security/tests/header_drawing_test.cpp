// The watermark dispatch, the header and footer texts and their places, and
// the first-generation stamp texts with their frame and circle, on a
// recording context.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "common/hex_text.h"
#include "drawing_fixture.h"

namespace filter::security {
namespace {

using platform::gfx::AffineTransform;
using platform::gfx::Color;
using platform::gfx::Context;
using platform::gfx::DrawCall;
using platform::gfx::DrawOp;
using platform::gfx::Point;
using platform::gfx::Rect;
using security_test::callsOf;
using security_test::DrawingState;

class HeaderDrawing : public security_test::StandInPagesTest {
protected:
    void headers(std::array<int16_t, 6> items)
    {
        layout().printHeader = 1;
        int16_t* positions[] = {&layout().headerLeft, &layout().headerCenter, &layout().headerRight,
                                &layout().footerLeft, &layout().footerCenter, &layout().footerRight};
        for (size_t i = 0; i < 6; ++i) {
            *positions[i] = items[i];
        }
    }
    std::string headerText(int16_t item)
    {
        _UserStampInfo record{};
        std::strcpy(record.stampText, "unset");
        security().getHeaderInfo(&record, item);
        return record.stampText;
    }
};

TEST_F(HeaderDrawing, ItemsGiveTheirTexts)
{
    struct Row {
        LocalDateTime moment;
        int16_t item;
        int16_t copy;
        const char* text;
    };
    const LocalDateTime march{2009, 3, 5, 7, 5, 9};
    const Row rows[] = {
        {march, 4, 1, "2009/03/05"},
        {march, 5, 1, "2009/03/05 07:05:09"},
        {{2009, 12, 11, 12, 30, 45}, 5, 1, "2009/12/11 12:30:45"},
        {{2010, 1, 1, 0, 0, 0}, 5, 1, "2010/01/01 00:00:00"},
        {march, 6, 3, "3"},
        {march, 1, 1, "unset"},
        {march, 0, 1, "unset"},
        {march, 7, 1, "unset"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " of item " + std::to_string(row.item));
        security().setHeaderDateTime(row.moment);
        params().setUnitCount(row.copy);
        EXPECT_EQ(headerText(row.item), row.text);
    }
    char user[256] = {};
    char host[256] = {};
    params().getuserName(user);
    params().gethostName(host);
    EXPECT_EQ(headerText(2), user);
    EXPECT_EQ(headerText(3), host);
}

TEST_F(HeaderDrawing, NamesAreTextNeverFormats)
{
    std::string name = "%s%n%d";
    name.resize(256);
    HexToChar(name.data());
    build(nullptr, ("KlxpageResolution=2 KlxpageUserName=" + std::string(name.c_str())).c_str());
    char user[256] = {};
    params().getuserName(user);
    ASSERT_STREQ(user, "%s%n%d");
    EXPECT_EQ(headerText(2), "%s%n%d");
}

TEST_F(HeaderDrawing, PlacesInAQuartzAreaAndInADeviceBox)
{
    const Rect frame = Rect::make(0, 20, 300, 90);
    struct Row {
        int16_t pos;
        float x, y;    // in the area (100, 100, 4000, 200)
        float bx, by;  // in the box of edges 100, 50, 4100, 1000
    };
    const Row rows[] = {
        {0, 100, 100 + 200 - 90 + 20, 100, 50},
        {1, 1950, 230, 1950, 50},
        {2, 3800, 230, 3800, 50},
        {3, 100, 120, 100, 1000 - 90},
        {4, 1950, 120, 1950, 910},
        {5, 3800, 120, 3800, 910},
        {6, -1, -1, -1, -1},
        {-1, -1, -1, -1, -1},
    };
    const Rect area = Rect::make(100, 100, 4000, 200);
    const Rect box = Rect::make(100, 50, 4100, 1000);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pos);
        float x = -1;
        float y = -1;
        Security::getHeaderPointCG(nullptr, &area, &frame, row.pos, &x, &y);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        x = y = -1;
        Security::getHeaderPoint(&box, &frame, row.pos, &x, &y);
        EXPECT_EQ(x, row.bx);
        EXPECT_EQ(y, row.by);
    }
}

TEST_F(HeaderDrawing, EachPositionDrawsItsTextInOpaqueBlackAtItsPlace)
{
    layout().stampColor = 2;
    layout().stampDensity = 3;
    security().setHeaderDateTime({2009, 3, 5, 7, 5, 9});
    params().setUnitCount(3);
    const std::array<int16_t, 6> items = {4, 5, 6, 6, 4, 5};
    headers(items);
    const Rect area = Rect::make(100, 100, 4000, 6000);
    auto ctx = Context::createRecording();
    const DrawingState before(*ctx);
    security().drawHeader(*ctx, area);
    EXPECT_EQ(DrawingState(*ctx), before);
    const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
    ASSERT_EQ(runs.size(), 6u);
    for (int16_t pos = 0; pos < 6; ++pos) {
        SCOPED_TRACE(pos);
        _UserStampInfo record{};
        std::strcpy(record.fontName, "LucidaGrande");
        record.fontSize = 75;
        security().getHeaderInfo(&record, items[static_cast<size_t>(pos)]);
        Rect frame;
        ASSERT_EQ(security().getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
        float x = 0;
        float y = 0;
        Security::getHeaderPointCG(nullptr, &area, &frame, pos, &x, &y);
        const DrawCall& run = runs[static_cast<size_t>(pos)];
        EXPECT_EQ(run.textMatrix, AffineTransform::translation(std::trunc(x), std::trunc(y)));
        EXPECT_EQ(run.op.glyphs.color, (Color{0, 0, 0, 1}));
        EXPECT_EQ(run.state.alpha, 1);
        EXPECT_EQ(run.op.glyphs.fontSize, 75);
        EXPECT_EQ(run.op.glyphs.fontName, "DejaVuSans");
    }
}

TEST_F(HeaderDrawing, NinePointsInDotsAtEachResolution)
{
    for (const auto& [resolution, dots] : {std::pair{"1", 37.0}, {"2", 75.0}}) {
        SCOPED_TRACE(resolution);
        build(
            [](_TabrixEnvironment& env, _TabrixEnvironmentNext&) {
                env.mResolutionCount = 2;
                env.mResolutionList[0] = 1;
                env.mResolutionList[1] = 2;
            },
            (std::string("KlxpageResolution=") + resolution).c_str());
        headers({6, 1, 1, 1, 1, 1});
        auto ctx = Context::createRecording();
        security().drawHeader(*ctx, Rect::make(0, 0, 1000, 1000));
        const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].op.glyphs.fontSize, dots);
    }
}

TEST_F(HeaderDrawing, PositionsOfItemOneAndHeadersOffDrawNothing)
{
    auto ctx = Context::createRecording();
    headers({1, 1, 1, 1, 1, 1});
    security().drawHeader(*ctx, Rect::make(0, 0, 1000, 1000));
    headers({2, 3, 4, 5, 6, 2});
    layout().printHeader = 0;
    security().drawHeader(*ctx, Rect::make(0, 0, 1000, 1000));
    EXPECT_TRUE(ctx->recordedCalls()->empty());
    EXPECT_EQ(ctx->savedStateDepth(), 0u);
}

TEST_F(HeaderDrawing, TheWatermarkGoesToThePatternOrToTheStamp)
{
    struct Row {
        int16_t type, number;
        const char* file;
        bool pattern;
    };
    const Row rows[] = {
        {1, 5, "", true},
        {5, 40, "stamp.png", false},
        {7, 3, "stamp.pdf", false},
        {4, 31, "stamp.pdf", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.type) + " " + std::to_string(row.number));
        build();
        stamp(row.type, row.number, row.file, Rect::make(0, 0, 10, 10));
        layout().stampDensity = 6;
        auto ctx = Context::createRecording();
        const DrawingState before(*ctx);
        security().drawWaterMark(*ctx, Rect::make(0, 0, 400, 300), Rect::make(20, 30, 100, 50));
        EXPECT_EQ(DrawingState(*ctx), before);
        const auto images = callsOf(*ctx, DrawOp::Kind::DrawImage);
        const auto fills = callsOf(*ctx, DrawOp::Kind::FillRect);
        if (row.pattern) {
            // One cell, the part of it the page reaches, in the area.
            ASSERT_EQ(images.size(), 1u);
            EXPECT_EQ(images[0].op.rect, Rect::make(19, 29, 102, 52));
            ASSERT_FALSE(images[0].state.clips.empty());
            EXPECT_EQ(images[0].state.clips[0].rect, Rect::make(0, 0, 400, 300));
        } else {
            ASSERT_EQ(images.size() + fills.size(), 1u);
            const DrawCall& drawn = images.empty() ? fills[0] : images[0];
            // Drawn into the mark: a picture as the mark, a page fitted to it.
            EXPECT_EQ(images.empty() ? drawn.state.ctm.apply(Point{0, 0}) : drawn.op.rect.origin, (Point{20, 30}));
        }
    }
}

// A stamp text of 100 dots.
_UserStampInfo digits()
{
    _UserStampInfo record{};
    std::strcpy(record.stampText, "1234");
    std::strcpy(record.fontName, "LiberationSans");
    record.fontSize = 100;
    return record;
}

TEST_F(HeaderDrawing, HeaderTextIsOpaqueBlackAndStampTextTakesTheStampColour)
{
    layout().stampColor = 2;
    layout().stampDensity = 3;
    const _UserStampInfo record = digits();
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        auto ctx = Context::createRecording();
        const DrawingState before(*ctx);
        security().drawTextCTFont(*ctx, &record, 300.7f, 400.2f, kind);
        EXPECT_EQ(DrawingState(*ctx), before);
        const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].op.glyphs.color, (kind == 0 ? Color{0, 0, 0, 1} : Color{0, 0, 1, 0.5}));
        EXPECT_EQ(runs[0].textMatrix, AffineTransform::translation(300, 400));
        EXPECT_EQ(runs[0].state.ctm, AffineTransform{});
    }
}

TEST_F(HeaderDrawing, TurnedTextAndItsStylesTurnAboutTheText)
{
    _UserStampInfo record = digits();
    record.angle = 90;
    Rect frame;
    ASSERT_EQ(security().getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
    const double w = frame.size.width;
    const double h = frame.size.height;
    auto ctx = Context::createRecording();
    security().drawTextCTFont(*ctx, &record, 300, 400, 1);
    const auto runs = callsOf(*ctx, DrawOp::Kind::ShowGlyphs);
    ASSERT_EQ(runs.size(), 1u);
    // A quarter turn about the middle of the text's box.
    const Point centre{300 + w / 2, 400 + h / 2 - frame.origin.y};
    const AffineTransform& m = runs[0].state.ctm;
    EXPECT_NEAR(m.b, 1, 1e-6);
    EXPECT_NEAR(m.c, -1, 1e-6);
    const Point fixed = m.apply(centre);
    EXPECT_NEAR(fixed.x, centre.x, 1e-3);
    EXPECT_NEAR(fixed.y, centre.y, 1e-3);
}

// The circle of a frame w x h outside print mode 4: a diagonal across, its
// centre half a line and a radius in; the frame grown by a line.
TEST_F(HeaderDrawing, FrameAndCircleOfATextStamp)
{
    _UserStampInfo record = digits();
    record.color = 5;
    layout().stampDensity = 3;
    Rect frame;
    ASSERT_EQ(security().getCTFontStringFrameRect(&record, &frame, 1.0f), 0);
    const double w = frame.size.width;
    const double h = frame.size.height;
    for (const int mode : {2, 4}) {
        SCOPED_TRACE(mode);
        params().setCurrentPrintMode(static_cast<int16_t>(mode));
        auto ctx = Context::createRecording();
        const DrawingState before(*ctx);
        security().drawStyleFrame(*ctx, &record, 300, 400);
        security().drawStyleCircle(*ctx, &record, 300, 400);
        EXPECT_EQ(DrawingState(*ctx), before);
        const auto frames = callsOf(*ctx, DrawOp::Kind::StrokeRect);
        const auto circles = callsOf(*ctx, DrawOp::Kind::StrokePath);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(circles.size(), 1u);
        EXPECT_EQ(frames[0].state.lineWidth, 8);
        EXPECT_EQ(circles[0].state.lineWidth, 8);
        // The stamp's alpha in print mode 4 only.
        const Color magenta{1, 0, 1, mode == 4 ? 0.5 : 1};
        EXPECT_EQ(frames[0].state.strokeColor, magenta);
        EXPECT_EQ(circles[0].state.strokeColor, magenta);
        const double grownY = frame.origin.y + 4;
        const Rect expectFrame = mode == 4 ? Rect::make(300, 400 - grownY, w + 8, h + 8)
                                           : Rect::make(300 - (frame.origin.x + 4), 400 - grownY, w + 8, h + 8);
        EXPECT_EQ(frames[0].op.rect, expectFrame);
        const Rect bounds = circles[0].op.path.boundingBox();
        double radius = 0;
        Point centre;
        if (mode == 4) {
            const double bw = std::ceil(w) + 1;
            const double bh = std::ceil(h) + 1;
            radius = std::sqrt(bw * bw + bh * bh) / 2;
            centre = {300 + bw / 2, 400 - frame.origin.y + bh / 2};
        } else {
            radius = std::sqrt(w * w + h * h) / 2;
            centre = {4 + radius, 4 + radius};
        }
        EXPECT_NEAR(bounds.size.width, 2 * radius, 1e-6);
        EXPECT_NEAR(bounds.origin.x + radius, centre.x, 1e-6);
        EXPECT_NEAR(bounds.origin.y + radius, centre.y, 1e-6);
    }
}

}  // namespace
}  // namespace filter::security

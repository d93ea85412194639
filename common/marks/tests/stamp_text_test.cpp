#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/mark_helpers.h"
#include "common/stamp_marks.h"
#include "stamp_test_util.h"
#include "test_support/temp_root.h"

namespace {

using platform::gfx::Context;
using platform::gfx::Point;
using platform::gfx::Rect;
using stamps_test::Mark;

constexpr float kPi = std::numbers::pi_v<float>;

const std::vector<std::string> kStrings = {"MARK", "NOVA", "ZED"};
const std::vector<std::u16string> kUnits = {u"MARK", u"NOVA", u"ZED"};

// How the row drawer sees a stamp angle: the angle it draws at, whether the
// area's sides are swapped, and whether rows run from the top down.
struct Case {
    float stampAngle;
    float drawerAngle;
    bool swapped;
    bool downward;
};

const Case kCases[] = {
    {0, 0, false, true},      // drawText0to45
    {30, -30, false, false},  // drawText0toM45
    {-30, 30, false, true},   // drawText0to45
    {90, 0, true, true},      // drawTextM45toM90
    {-90, 0, true, false},    // drawText45to90
    {135, -45, true, false},  // drawTextM90toM135
    {180, 0, false, true},    // drawTextM135toM180
};

bool sameRecord(const _TilingSecurityInfo& a, const _TilingSecurityInfo& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

class StampText : public ::testing::Test {
protected:
    test_support::TempRoot root;
    Mark mark{kStrings};

    void SetUp() override
    {
        mark.info.securityType = 7;
        mark.info.previewPaperRect = Rect::make(0, 0, 300, 400);
        mark.info.colorNo = 2;
        mark.info.alpha = 0.5f;
        mark.info.strBlank = 4;
    }

    // The largest image height minus image y of the strings: the line height.
    float lineHeight()
    {
        float lh = 0;
        for (const auto& s : kStrings) {
            Rect r;
            Point p;
            getStringRect(nullptr, &mark.info, s.c_str(), &r, &p);
            lh = std::max(lh, static_cast<float>(r.size.height - r.origin.y));
        }
        return lh;
    }

    // First-character offset of a string at an angle.
    float offsetAt(const std::string& s, float angle)
    {
        _TilingSecurityInfo turned = mark.info;
        turned.angle = angle;
        Rect r;
        Point p;
        getStringRect(nullptr, &turned, s.c_str(), &r, &p);
        return static_cast<float>(p.x);
    }
};

// Rows are the runs of draws along one line: their intercept y - x tan t.
std::vector<std::vector<stamps_test::Drawn>> rowsOf(const std::vector<stamps_test::Drawn>& drawn, float angle,
                                                    float pitch)
{
    std::vector<std::vector<stamps_test::Drawn>> rows;
    const float t = std::tan(angle * kPi / 180);
    double last = 0;
    for (const auto& d : drawn) {
        const double c = d.at.y - d.at.x * t;
        if (rows.empty() || std::fabs(c - last) > pitch / 2) {
            rows.emplace_back();
        }
        rows.back().push_back(d);
        last = c;
    }
    return rows;
}

TEST_F(StampText, RowsCoverTheAreaAtEveryAngle)
{
    const float lh = lineHeight();
    for (const Case& c : kCases) {
        for (const uint8_t change : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "angle " << c.stampAngle << " change " << int{change});
            mark.info.angle = c.stampAngle;
            mark.info.isChangeString = change;
            const _TilingSecurityInfo before = mark.info;
            auto rec = Context::createRecording();
            ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
            EXPECT_TRUE(sameRecord(before, mark.info));
            EXPECT_EQ(rec->savedStateDepth(), 0u);

            const float w = c.swapped ? 400 : 300;
            const float h = c.swapped ? 300 : 400;
            const float t = c.drawerAngle * kPi / 180;
            const float pitch = (mark.info.strBlank + lh) / std::cos(t);
            const float x = (std::sin(std::fabs(t)) * w / std::cos(std::fabs(t)) + h) / pitch;
            const int n = static_cast<int>((x * 10 + 5) / 10);

            const auto drawn = stamps_test::drawnRuns(*rec, kUnits, "Helvetica", 20);
            const auto rows = rowsOf(drawn, c.drawerAngle, pitch);
            ASSERT_EQ(static_cast<int>(rows.size()), n + 1);
            for (size_t r = 0; r < rows.size(); ++r) {
                const int first = change == 1 ? static_cast<int>(r % 3) + 1 : 1;
                EXPECT_EQ(rows[r][0].string, first) << "row " << r;
                for (size_t i = 1; i < rows[r].size(); ++i) {
                    EXPECT_EQ(rows[r][i].string, rows[r][i - 1].string % 3 + 1);
                }
                const double y = c.downward ? h - lh - static_cast<float>(r) * pitch : static_cast<float>(r) * pitch;
                EXPECT_NEAR(rows[r][0].at.y, y, 1e-3) << "row " << r;
            }
            // The text turns by the stamp's angle, clockwise on the y-up page.
            const auto turn = platform::gfx::AffineTransform::rotation(-c.stampAngle * std::numbers::pi / 180);
            EXPECT_NEAR(drawn[0].ctm.a, turn.a, 1e-5);
            EXPECT_NEAR(drawn[0].ctm.b, turn.b, 1e-5);
            EXPECT_EQ(drawn[0].color, (platform::gfx::Color{0, 0, 1, 0.5}));

            stamps_test::Page page(300, 400);
            ASSERT_EQ(drawTilingStampMark(page.ctx.get(), &mark.info), 0);
            const auto hole = page.emptyCell(30);
            EXPECT_FALSE(hole.has_value()) << "no text near " << hole->x << "," << hole->y;
        }
    }
}

TEST_F(StampText, RowsStartClearOfTheLeftEdge)
{
    mark.info.angle = -30;  // rows rising at 30 degrees
    for (const uint8_t change : {0, 1}) {
        mark.info.isChangeString = change;
        auto rec = Context::createRecording();
        ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
        const auto drawn = stamps_test::drawnRuns(*rec, kUnits, "Helvetica", 20);
        ASSERT_FALSE(drawn.empty());
        float shift = offsetAt(kStrings[0], 30);
        if (change == 1) {
            shift = std::min({shift, offsetAt(kStrings[1], 30), offsetAt(kStrings[2], 30)});
        }
        ASSERT_LT(shift, 0);
        // The text turns about its own position, which the row's shift moves.
        EXPECT_NEAR(drawn[0].ctm.apply(drawn[0].at).x, drawn[0].at.x - shift, 1e-3);
    }
}

TEST_F(StampText, AreaOriginAndMoveShiftTheStamp)
{
    mark.info.previewPaperRect = Rect::make(15, 25, 300, 400);
    mark.info.movePoint = {7, 9};
    auto rec = Context::createRecording();
    ASSERT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    const auto drawn = stamps_test::drawnRuns(*rec, kUnits, "Helvetica", 20);
    ASSERT_FALSE(drawn.empty());
    const Point p = drawn[0].ctm.apply(drawn[0].at);
    EXPECT_NEAR(p.x, drawn[0].at.x + 15 + 7, 1e-9);
    EXPECT_NEAR(p.y, drawn[0].at.y - 25 + 9, 1e-9);
    EXPECT_EQ(rec->ctm(), platform::gfx::AffineTransform{});

    // The text matrix takes the transformation in force at the area's
    // origin; the text position then replaces its translation.
    auto scaled = Context::createRecording();
    scaled->scaleCTM(2, 2);
    ASSERT_EQ(drawTilingStampMark(scaled.get(), &mark.info), 0);
    const auto& first = scaled->recordedCalls()->front();
    EXPECT_EQ(first.textMatrix.a, 2);
    EXPECT_EQ(first.textMatrix.d, 2);
}

TEST_F(StampText, ErrorsLeaveRecordAndContextAlone)
{
    mark.info.angle = 45;
    mark.info.fontInfo.fontSize = 0;
    const _TilingSecurityInfo before = mark.info;
    auto rec = Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), -21);
    EXPECT_TRUE(sameRecord(before, mark.info));
    EXPECT_TRUE(rec->recordedCalls()->empty());
    EXPECT_EQ(securityTipe, 1);
    mark.info.fontInfo.fontSize = 20;
    EXPECT_EQ(drawTilingStampMark(nullptr, &mark.info), -50);
}

TEST_F(StampText, EndTestByAngle)
{
    const Rect area = Rect::make(50, 50, 300, 400);  // only the size counts
    const Rect text = Rect::make(0, -4, 100, 20);
    const struct {
        float angle;
        double x, y;
        bool outside;
    } table[] = {
        {0, 199, 0, false},    {0, 201, 0, true},    // x + width against the width
        {30, 0, 349, false},   {30, 0, 351, true},   // y + w sin a against the height
        {30, 214, 0, true},    {30, 213, 0, false},  // x + w cos a against the width
        {-30, 0, 31, false},   {-30, 0, 29, true},   // y + height + w sin a below 0
        {-30, 214, 100, true}, {90, 0, -21, false}, {90, 0, -121, true},
    };
    _TilingSecurityInfo info = mark.info;
    for (const auto& row : table) {
        info.angle = row.angle;
        EXPECT_EQ(checkDrawPoint(row.x, row.y, &info, area, text), row.outside)
            << row.angle << " " << row.x << " " << row.y;
    }
}

TEST_F(StampText, DispatcherDrawsNothingOutsideItsRange)
{
    auto rec = Context::createRecording();
    mark.info.angle = 181;
    drawTilingTrustMarkToPage(rec.get(), &mark.info);
    mark.info.angle = std::nanf("");
    drawTilingTrustMarkToPage(rec.get(), &mark.info);
    EXPECT_TRUE(rec->recordedCalls()->empty());
}

// Rows without height or strings without width never get across the
// area; the stamp must still end.
TEST_F(StampText, DegenerateRowsEndPromptly)
{
    const float lh = lineHeight();
    auto rec = Context::createRecording();
    mark.info.strBlank = -lh - 1;  // pitch below 0
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    EXPECT_TRUE(rec->recordedCalls()->empty());

    // A font that cannot be made measures nothing: no width, no height.
    mark.info.strBlank = 10;
    std::strcpy(mark.info.fontInfo.fontName, "NoSuchFont-Regular");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ERROR: Couldn't make CFAttributedStringRef.\n"), std::string::npos);
    EXPECT_TRUE(rec->recordedCalls()->empty());
}

TEST_F(StampText, HairlineRowsAreCapped)
{
    const float lh = lineHeight();
    mark.info.strBlank = 0.002f - lh;  // rows a fraction of a point apart
    mark.info.previewPaperRect = Rect::make(0, 0, 4, 400);
    auto rec = Context::createRecording();
    EXPECT_EQ(drawTilingStampMark(rec.get(), &mark.info), 0);
    const size_t runs = stamps_test::callsOf(*rec, platform::gfx::DrawOp::Kind::ShowGlyphs).size();
    // As many rows as points of height, one string each.
    EXPECT_GT(runs, 100u);
    EXPECT_LE(runs, 402u);
}

TEST_F(StampText, StampLooksRight)
{
    mark.info.angle = 30;
    mark.info.isChangeString = 1;
    mark.info.strBlank = 12;
    mark.info.fontInfo.isUnderLine = 1;
    stamps_test::Page page(300, 400);
    ASSERT_EQ(drawTilingStampMark(page.ctx.get(), &mark.info), 0);
    page.save("stamp_text.png");
}

}  // namespace

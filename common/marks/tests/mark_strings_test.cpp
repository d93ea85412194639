/*
 * Checks the helpers that pick, measure, count and draw the strings of a mark record. The fixture
 * builds a record with a short linked list, and each test bends that record before calling a
 * helper. Expected frames are measured through the CTFont functions with a matching font record,
 * so the helpers are held to agree with those functions instead of with fixed numbers. Drawing
 * goes to a recording context, whose calls are then read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "common/mark_helpers.h"
#include "common/mark_text.h"
#include "mark_test_util.h"
#include "test_support/temp_root.h"

namespace {

using platform::gfx::Point;
using platform::gfx::Rect;

constexpr uint32_t kUTF8 = 0x08000100;

class MarkStrings : public ::testing::Test {
protected:
    test_support::TempRoot root;
    // The third node is filled but left unlinked, so that a test can hang it behind the two that
    // the count covers.
    _SecurityStringInfo nodes[3]{};
    _TilingSecurityInfo mark{};

    void SetUp() override
    {
        std::strcpy(nodes[0].drawString, "First");
        std::strcpy(nodes[1].drawString, "Second");
        std::strcpy(nodes[2].drawString, "Third");
        nodes[0].next = &nodes[1];
        mark.stringList = &nodes[0];
        mark.stringCount = 2;
        std::strcpy(mark.fontInfo.fontName, "Helvetica");
        mark.fontInfo.fontSize = 20;
        mark.fontInfo.systemEncoding = kUTF8;
    }

    // Must name the same font and size as SetUp gives the record, since tests compare frames
    // measured with each. Its angle stays zero whatever the mark's angle is.
    PDEDrawFontInfo recordFont() const { return marks_test::fontInfo("Helvetica", 20); }
};

TEST_F(MarkStrings, DrawStringIsHeldToTheList)
{
    // Numbers count from one and are held to the range 1 to stringCount: -3 and 0 give the first
    // string, and 5 gives the second because the count is 2.
    const struct {
        int n;
        const char* text;
    } table[] = {{-3, "First"}, {0, "First"}, {1, "First"}, {2, "Second"}, {5, "Second"}};
    for (const auto& row : table) {
        char out[kSecurityStringSize];
        // Filling with a visible character makes a missing terminator show up as extra text in the
        // comparison.
        std::memset(out, 'x', sizeof out);
        getDrawString(&mark, out, row.n);
        EXPECT_STREQ(out, row.text) << row.n;
    }
    // A list longer than its count is read no further than the count.
    nodes[1].next = &nodes[2];
    char out[kSecurityStringSize];
    getDrawString(&mark, out, 3);
    EXPECT_STREQ(out, "Second");
    // The count is still 2 here, so the null list alone has to yield the empty string.
    mark.stringList = nullptr;
    getDrawString(&mark, out, 1);
    EXPECT_STREQ(out, "");
}

TEST_F(MarkStrings, DrawStringCopyIsBoundedAndTerminated)
{
    std::memset(nodes[0].drawString, 'A', sizeof nodes[0].drawString);  // no terminator
    // The eight spare bytes lie past the size the helper may fill; the first of them must still
    // hold its 'x' afterwards.
    char out[kSecurityStringSize + 8];
    std::memset(out, 'x', sizeof out);
    getDrawString(&mark, out, 1);
    EXPECT_EQ(std::strlen(out), kSecurityStringSize - 1);
    EXPECT_EQ(out[kSecurityStringSize], 'x');
}

TEST_F(MarkStrings, CFStringRectIsTheUnturnedFrame)
{
    // The expected frame is measured with a record whose angle is zero, so equality shows that the
    // mark's angle plays no part.
    mark.angle = 30;
    const std::u16string text = u"Mark";
    Rect rect;
    Point point;
    getCFStringRect(nullptr, &mark, &text, &rect, &point);
    Rect expected;
    Point expectedPoint;
    ASSERT_EQ(CTFont_GetStringFrameRect(nullptr, &text, &expected, &expectedPoint, recordFont()), 0);
    EXPECT_EQ(rect, expected);
    EXPECT_EQ(point, expectedPoint);
    const std::u16string empty;
    // Stale values are put in first, so that the zero results prove the outputs were written.
    rect = Rect::make(1, 1, 1, 1);
    point = {1, 1};
    getCFStringRect(nullptr, &mark, &empty, &rect, &point);
    EXPECT_EQ(rect, Rect{});
    EXPECT_EQ(point, Point{});
    rect = Rect::make(1, 1, 1, 1);
    getCFStringRect(nullptr, &mark, nullptr, &rect, &point);
    EXPECT_EQ(rect, Rect{});
}

TEST_F(MarkStrings, StringRectGivesImageFrameAndFirstCharacterEdge)
{
    Rect rect;
    Point point;
    auto ctx = platform::gfx::Context::createRecording();
    getStringRect(ctx.get(), &mark, "Wide", &rect, &point);
    const std::u16string text = u"Wide";
    Rect expected;
    ASSERT_EQ(CTFont_GetStringImageFrameRect(nullptr, &text, &expected, nullptr, recordFont()), 0);
    EXPECT_EQ(rect, expected);
    EXPECT_EQ(point, (Point{0, expected.origin.y}));  // angle 0: no edge shift
    EXPECT_FALSE(ctx->state().shouldSmoothFonts);
    EXPECT_TRUE(ctx->state().antialias());

    mark.angle = 30;
    getStringRect(nullptr, &mark, "Wide", &rect, &point);
    const std::u16string first = u"W";
    Rect f;
    ASSERT_EQ(CTFont_GetStringImageFrameRect(nullptr, &first, &f, nullptr, recordFont()), 0);
    const float a = 30 * std::numbers::pi_v<float> / 180;
    // This is the x of the first character's top left corner after the turn: cos(a) * x - sin(a) *
    // y, with y the top of its frame. A corner at (1, 15) turned by 30 degrees would give 0.866 -
    // 7.5 = -6.634. The y output is not turned and stays the bottom of the whole text's frame.
    EXPECT_FLOAT_EQ(static_cast<float>(point.x), std::cos(a) * static_cast<float>(f.origin.x) -
                                                     std::sin(a) * static_cast<float>(f.size.height + f.origin.y));
    EXPECT_EQ(point.y, expected.origin.y);
}

TEST_F(MarkStrings, StringRectClearsOutputsWhenTheTextDoesNotConvert)
{
    Rect rect = Rect::make(5, 5, 5, 5);
    Point point{5, 5};
    // 0xFF cannot occur in UTF-8, so the conversion fails and the fives set above must be cleared.
    getStringRect(nullptr, &mark, "bad \xFF", &rect, &point);
    EXPECT_EQ(rect, Rect{});
    EXPECT_EQ(point, Point{});
}

TEST_F(MarkStrings, StrCountKeepsWholeCharactersThatFit)
{
    const std::u16string text = u"ABCDEFGH";
    // Limits are built from the measured width of a prefix, plus 0.01 so that rounding cannot push
    // out the last character meant to fit.
    auto widthOf = [&](const std::u16string& s) {
        Rect r;
        Point p;
        getCFStringRect(nullptr, &mark, &s, &r, &p);
        return static_cast<float>(r.size.width);
    };
    EXPECT_EQ(getStrCount(nullptr, &mark, &text, 1000), 8);
    EXPECT_EQ(getStrCount(nullptr, &mark, &text, widthOf(u"ABC") + 0.01f), 3);
    EXPECT_EQ(getStrCount(nullptr, &mark, &text, 1), 1);  // even the first alone is too wide
    const std::u16string empty;
    EXPECT_EQ(getStrCount(nullptr, &mark, &empty, 100), 0);
    EXPECT_EQ(getStrCount(nullptr, &mark, nullptr, 100), 0);
    // A character outside the basic plane is two units and goes as one.
    const std::u16string pair = u"AB\U0001F600";
    // The text is four units long. A result of 3 would cut the surrogate pair in half, so the
    // count stops at 2.
    EXPECT_EQ(getStrCount(nullptr, &mark, &pair, widthOf(u"AB") + 0.01f), 2);
    const std::u16string leading = u"\U0001F600AB";
    // The first character is kept even when it is too wide, and here it takes two units.
    EXPECT_EQ(getStrCount(nullptr, &mark, &leading, 1), 2);
}

TEST_F(MarkStrings, DrawStringUsesTheRecordsLook)
{
    auto ctx = platform::gfx::Context::createRecording();
    // This global selects the palette by mark kind, so it is set here and not left to whatever ran
    // before.
    securityTipe = 1;
    mark.colorNo = 2;  // blue for stamps
    mark.alpha = 0.4f;
    mark.angle = 15;
    mark.fontInfo.isUnderLine = 1;
    drawString(ctx.get(), &mark, "Mark", 12.5, 30);
    const auto& calls = *ctx->recordedCalls();
    ASSERT_EQ(calls.size(), 2u);  // glyphs and underline
    EXPECT_EQ(calls[0].op.glyphs.color, (platform::gfx::Color{0, 0, 1, 0.4f}));
    // The record asks for Helvetica; the recorded name is that of the font it resolves to.
    EXPECT_EQ(calls[0].op.glyphs.fontName, "LiberationSans");
    EXPECT_EQ(calls[0].textMatrix.tx, 12.5);
    EXPECT_EQ(calls[0].textMatrix.ty, 30);
    // The b entry of a rotation matrix is the sine of its angle, about 0.2588 for 15 degrees.
    EXPECT_NEAR(calls[0].state.ctm.b, std::sin(15 * std::numbers::pi / 180), 1e-6);
    EXPECT_FALSE(calls[0].state.shouldSmoothFonts);
    EXPECT_EQ(calls[1].op.kind, platform::gfx::DrawOp::Kind::FillRect);

    ::testing::internal::CaptureStderr();
    drawString(ctx.get(), &mark, "bad \xFF", 0, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: Draw String is NULL.\n");
    // The reference still sees the context's own list, so an unchanged size means the failed draw
    // added nothing.
    EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

// Fitting stamp texts: the size search against a walk one point at a time,
// written from the rule, on real fonts; bounds, failed measurements, and
// the fitting the mark drawer does with the job's stamp.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "filter/security/security.h"
#include "security_job.h"
#include "stamp_fitting.h"

namespace filter::security {
namespace {

using platform::gfx::Rect;

// Checks how a font size is found for a text in a given area. fitFontSize is compared with walk(),
// which steps one point at a time and serves as the reference, first on real fonts and then on a
// linear measure whose results can be worked out by hand. Both take a measuring callable that
// returns 0 on success, and both write the size they end at into the record, so each gets its own
// copy. The last tests run the fitting that Security does for framed, default and circled stamps.
_UserStampInfo stamp(const char* text, const char* font, float size)
{
    _UserStampInfo s{};
    std::strncpy(s.stampText, text, sizeof s.stampText - 1);
    std::strncpy(s.fontName, font, sizeof s.fontName - 1);
    s.fontSize = size;
    return s;
}

int measureText(const _UserStampInfo& record, Rect* frame)
{
    return getCTFontStringFrameRect(&record, frame, 1.0f);
}

// The rule, one point at a time.
int walk(_UserStampInfo* info, double tw, double th, const FrameMeasure& measure)
{
    // The comparison is also false for NaN, so such a size starts at 20 just as zero and negative
    // sizes do.
    float size = info->fontSize > 0 ? info->fontSize : 20;
    size = std::min(std::max(size, 1.0f), 2000.0f);
    // Trial sizes go into a copy; the caller's record changes only once the walk has ended.
    _UserStampInfo copy = *info;
    copy.fontSize = size;
    Rect f;
    int r = measure(copy, &f);
    if (r == 0 && f.size.width <= tw && f.size.height <= th) {
        // Growing goes on while both sides are strictly smaller, so it ends at the first size
        // where one side reaches or passes its target. With 10 units a point and a target of 505,
        // size 50 gives 500 and the walk goes on to 51.
        while (f.size.width < tw && f.size.height < th) {
            // Tested before measuring, so no size above 2000 is ever measured; the size reached is
            // kept and -1 tells that the target was not.
            if (size + 1 > 2000) {
                info->fontSize = size;
                return -1;
            }
            copy.fontSize = size + 1;
            // size is raised only after a successful measurement, so a failure leaves the last
            // size that could be measured.
            if ((r = measure(copy, &f)) != 0) {
                break;
            }
            size += 1;
        }
    } else if (r == 0) {
        // Shrinking, in contrast, ends at the first size where both sides fit: from 80 with a
        // target of 300 it stops at exactly 30.
        while (f.size.width > tw || f.size.height > th) {
            if (size - 1 < 1) {
                info->fontSize = size;
                return -1;
            }
            copy.fontSize = size - 1;
            if ((r = measure(copy, &f)) != 0) {
                break;
            }
            size -= 1;
        }
    }
    // Also reached when the first measurement fails; the record then holds the starting size after
    // the default and the limits were applied.
    info->fontSize = size;
    return r;
}

TEST(StampFitting, TheSearchEndsWhereTheWalkEnds)
{
    const char* texts[] = {"Confidential", "A", "alice", "\xE6\xA9\x9F\xE5\xAF\x86 Draft", "WWWWWWWWWWWWWWWW"};
    const char* fonts[] = {"LiberationSans", "LiberationSerif", "IPAGothic", "DejaVuSans"};
    // The fixed seed repeats the same cases on each run, so a failure can be reproduced.
    std::mt19937 random(1042);
    std::uniform_real_distribution<double> side(4, 700);
    std::uniform_int_distribution<int> startSize(0, 120);
    int fitted = 0;
    for (int n = 0; n < 40; ++n) {
        // Five texts and four fonts have no common factor, so 40 rounds meet each of the 20 pairs
        // twice. A start size of 0 is among the possible draws and takes the default.
        _UserStampInfo s = stamp(texts[n % 5], fonts[n % 4], static_cast<float>(startSize(random)));
        const double tw = side(random);
        const double th = side(random);
        SCOPED_TRACE(std::string(s.stampText) + " in " + s.fontName + " from " + std::to_string(s.fontSize) + " to " +
                     std::to_string(tw) + "x" + std::to_string(th));
        _UserStampInfo walked = s;
        _UserStampInfo searched = s;
        const int result = walk(&walked, tw, th, measureText);
        EXPECT_EQ(fitFontSize(&searched, tw, th, measureText), result);
        EXPECT_EQ(searched.fontSize, walked.fontSize);
        fitted += result == 0 ? 1 : 0;
    }
    // The fonts are there: the texts fit.
    EXPECT_GE(fitted, 36);
}

// Frames of width and height 10 a point, failing from a given size on.
struct LinearMeasure {
    float failFrom = 1e9f;
    // Records each size asked for. Callers pass the object through std::ref, as a copy would keep
    // the list to itself.
    std::vector<float> sizes;
    int operator()(const _UserStampInfo& record, Rect* frame)
    {
        sizes.push_back(record.fontSize);
        if (record.fontSize >= failFrom) {
            // 7 differs from both 0 and the -1 of the limits, so a test can tell that the
            // measure's own code was passed through.
            return 7;
        }
        *frame = Rect::make(0, 0, 10 * record.fontSize, 10 * record.fontSize);
        return 0;
    }
};

TEST(StampFitting, SizesStayWithinOneToTwoThousandPoints)
{
    struct Row {
        const char* name;
        float start;
        double target;
        float size;
        int result;
        float firstProbe;
    };
    // Steps are whole points from the start, so a fraction survives: from 12.5, size 29.5 gives
    // 295 and 30.5 gives 305, the first to reach 300.
    const Row rows[] = {
        {"no size starts at 20", 0, 505, 51, 0, 20},
        {"a NaN size starts at 20", std::numeric_limits<float>::quiet_NaN(), 505, 51, 0, 20},
        {"growing", 12.5f, 300, 30.5f, 0, 12.5f},
        {"shrinking", 80, 300, 30, 0, 80},
        {"exactly fitting", 30, 300, 30, 0, 30},
        {"past 2000 points", 10, 1e9, 2000, -1, 10},
        {"from past 2000", 5000, 1e9, 2000, -1, 2000},
        {"below 1 point", 50, 5, 1, -1, 50},
        {"a fraction below 1", 0.25f, 5, 1, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _UserStampInfo s = stamp("x", "LiberationSans", row.start);
        LinearMeasure measure;
        EXPECT_EQ(fitFontSize(&s, row.target, row.target, std::ref(measure)), row.result);
        EXPECT_EQ(s.fontSize, row.size);
        ASSERT_FALSE(measure.sizes.empty());
        EXPECT_EQ(measure.sizes.front(), row.firstProbe);
        // The search may skip sizes, but none of its probes may leave the limits either.
        for (const float probed : measure.sizes) {
            EXPECT_TRUE(probed >= 1 && probed <= 2000) << probed;
        }
    }
}

TEST(StampFitting, AFailedMeasurementKeepsTheSizeBeforeIt)
{
    // The target of 1000 would be met at size 100, so each of these failures comes first; failing
    // from 40 on, for example, leaves 39.
    for (const float failFrom : {11.0f, 40.0f, 57.0f, 90.0f}) {
        SCOPED_TRACE(failFrom);
        _UserStampInfo searched = stamp("x", "LiberationSans", 10);
        _UserStampInfo walked = searched;
        LinearMeasure a{failFrom, {}};
        LinearMeasure b{failFrom, {}};
        EXPECT_EQ(fitFontSize(&searched, 1000, 1000, std::ref(a)), walk(&walked, 1000, 1000, std::ref(b)));
        EXPECT_EQ(searched.fontSize, walked.fontSize);
    }
    // The first measurement failing keeps the size it was asked at.
    _UserStampInfo s = stamp("x", "LiberationSans", 10);
    EXPECT_EQ(fitFontSize(&s, 100, 100, LinearMeasure{5, {}}), 7);
    EXPECT_EQ(s.fontSize, 10);
}

TEST(StampFitting, TextThatCannotBeSetFitsNoSize)
{
    for (const char* font : {"No-Such-Font", "LiberationSans"}) {
        SCOPED_TRACE(font);
        _UserStampInfo s = stamp(std::strcmp(font, "LiberationSans") == 0 ? "" : "Draft", font, 64);
        EXPECT_EQ(fitFontSize(&s, 2480, 3508, measureText), -1);
        // A size of 2000 shows that the search grew to its limit. Had the first measurement
        // failed, the size would still be 64.
        EXPECT_EQ(s.fontSize, 2000);
    }
}

class SecurityFitting : public ::testing::Test {
protected:
    // Declared before security_, which is built from its parameters and must be destroyed first.
    security_test::SecurityJob job_;
    Security security_{*job_.params};
};

TEST_F(SecurityFitting, AFramedTextIsFittedFiveDotsInside)
{
    const Rect target = Rect::make(0, 0, 400, 300);
    for (const uint8_t framed : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(framed));
        _UserStampInfo s = stamp("Confidential", "LiberationSans", 0);
        s.isFrame = framed;
        ASSERT_EQ(security_.getFrameRectToStrigSize(&s, &target), 0);
        // A frame takes 5 off each target side, leaving 395 x 295.
        const double inset = framed != 0 ? 5 : 0;
        Rect at;
        Rect before;
        _UserStampInfo smaller = s;
        smaller.fontSize = s.fontSize - 1;
        ASSERT_EQ(getCTFontStringFrameRect(&s, &at, 1.0f), 0);
        ASSERT_EQ(getCTFontStringFrameRect(&smaller, &before, 1.0f), 0);
        // The fitted size reaches the target on at least one side while one point less stays below
        // it on both, so it is the first size that does.
        EXPECT_TRUE(at.size.width >= 400 - inset || at.size.height >= 300 - inset);
        EXPECT_TRUE(before.size.width < 400 - inset && before.size.height < 300 - inset);
    }
}

TEST_F(SecurityFitting, TheDefaultStampIsCentredInHalfThePage)
{
    _UserStampInfo s = stamp("Draft", "LiberationSans", 64);
    const Rect page = Rect::make(100, 200, 2000, 1000);
    ASSERT_EQ(security_.setDefaultStampRect(page, &s), 0);
    // Half the page is 1000 x 500 starting at the page's origin, so its middle lies 500 and 250
    // from there.
    EXPECT_NEAR(s.textRect.origin.x + s.textRect.size.width / 2, 100 + 500, 1e-6);
    EXPECT_NEAR(s.textRect.origin.y + s.textRect.size.height / 2, 200 + 250, 1e-6);
    EXPECT_TRUE(s.textRect.size.width >= 1000 || s.textRect.size.height >= 500);
}

TEST_F(SecurityFitting, ACircledTextGetsTheSquareOfItsLongerSide)
{
    _UserStampInfo s = stamp("Draft", "LiberationSans", 40);
    Rect plain;
    security_.getTextMarkRect(&s, &plain);
    // Makes sure that the width is the longer side, since the square expected below is built from
    // it.
    EXPECT_GT(plain.size.width, plain.size.height);
    s.isCircle = 1;
    Rect circled;
    security_.getTextMarkRect(&s, &circled);
    EXPECT_EQ(circled, Rect::make(0, 0, plain.size.width, plain.size.width));
}

}  // namespace
}  // namespace filter::security

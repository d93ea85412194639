/*
 * Checks the rules for a mark record and two conversions, from colour number to RGB and from
 * density to alpha. The record rules and the palettes both depend on the global securityTipe, 1
 * for stamps and 0 for trust marks, so the tests set it before each call. The rule cases start
 * from one valid record, change a few fields and expect a code. When several rules fail, the last
 * one decides the code, and the cases that break two rules at once pin down that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "common/mark_helpers.h"

namespace {

// A text mark that passes every check.
_TilingSecurityInfo validMark(_SecurityStringInfo* strings)
{
    _TilingSecurityInfo m{};
    m.previewPaperRect = platform::gfx::Rect::make(0, 0, 595, 842);
    m.trustMarkTileRect = platform::gfx::Rect::make(0, 0, 200, 100);
    m.markImageRect = platform::gfx::Rect::make(0, 0, 64, 64);
    m.securityType = 7;
    m.tilingType = 2;
    m.stringCount = 1;
    m.stringList = strings;
    std::strcpy(m.fontInfo.fontName, "Helvetica");
    m.fontInfo.fontSize = 40;
    std::strcpy(m.fileName, "/pictures/a.png");
    return m;
}

struct CheckCase {
    const char* name;
    uint8_t kind;  // securityTipe
    std::function<void(_TilingSecurityInfo&)> change;
    int code;
};

class CheckParamTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckParamTable, GivesTheCodeOfTheLastFailingRule)
{
    const CheckCase& c = GetParam();
    _SecurityStringInfo node{};
    _TilingSecurityInfo m = validMark(&node);
    c.change(m);
    // The global keeps its value from one test to the next, so each case sets its own kind right
    // before the call.
    securityTipe = c.kind;
    EXPECT_EQ(checkParam(&m), c.code) << c.name;
}

const auto noChange = [](_TilingSecurityInfo&) {};
// Turns the valid record into a picture mark. As a constant at namespace scope it can be called
// from the lambdas below without a capture.
const auto picture = [](_TilingSecurityInfo& m) { m.securityType = 5; };

// The angle range is open at one end: 180 is valid, -180 is not, and NaN fails like any angle
// outside it.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckParamTable,
    ::testing::Values(CheckCase{"valid stamp", 1, noChange, 0}, CheckCase{"valid trust", 0, noChange, 0},
                      CheckCase{"angle above 180", 1, [](auto& m) { m.angle = 180.5f; }, -10},
                      CheckCase{"angle 180 is valid", 1, [](auto& m) { m.angle = 180; }, 0},
                      CheckCase{"angle -180", 0, [](auto& m) { m.angle = -180; }, -10},
                      CheckCase{"angle not a number", 0, [](auto& m) { m.angle = std::nanf(""); }, -10},
                      CheckCase{"area before angle", 1,
                                [](auto& m) {
                                    // The angle alone would give -10. Getting -14 shows that the
                                    // area is checked after the angle and replaces its code.
                                    m.previewPaperRect.size.height = 0;
                                    m.angle = 999;
                                },
                                -14},
                      CheckCase{"no strings", 1, [](auto& m) { m.stringCount = 0; }, -13},
                      CheckCase{"count without list", 1, [](auto& m) { m.stringList = nullptr; }, -13},
                      CheckCase{"count without list, trust", 0, [](auto& m) { m.stringList = nullptr; }, -13},
                      CheckCase{"empty font name", 1, [](auto& m) { m.fontInfo.fontName[0] = 0; }, -20},
                      CheckCase{"font size last", 0,
                                [](auto& m) {
                                    // Both font rules fail, with -20 for the name and -21 for the
                                    // size; the size is checked later and wins.
                                    m.fontInfo.fontName[0] = 0;
                                    m.fontInfo.fontSize = 0;
                                },
                                -21},
                      CheckCase{"tile", 0, [](auto& m) { m.trustMarkTileRect.size.width = -1; }, -15},
                      CheckCase{"tile unused when drawn once", 0,
                                [](auto& m) {
                                    // A tilingType of 1 draws the mark once, so the tile size is
                                    // not looked at and 0 passes.
                                    m.tilingType = 1;
                                    m.trustMarkTileRect.size.width = 0;
                                },
                                0},
                      CheckCase{"tile overrides area", 0,
                                [](auto& m) {
                                    // The area gives -14 and the tile -15, so the tile rule comes
                                    // after the area rule.
                                    m.previewPaperRect.size.width = 0;
                                    m.trustMarkTileRect.size.width = 0;
                                },
                                -15},
                      CheckCase{"stamps ignore the tile", 1, [](auto& m) { m.trustMarkTileRect.size.width = 0; }, 0},
                      CheckCase{"picture needs no strings", 1,
                                [](auto& m) {
                                    picture(m);
                                    // On a text mark this count gives -13, as in the case without
                                    // strings above.
                                    m.stringCount = 0;
                                },
                                0},
                      CheckCase{"picture size", 1,
                                [](auto& m) {
                                    picture(m);
                                    m.markImageRect.size.width = 0;
                                },
                                -16},
                      CheckCase{"picture without file and size", 1,
                                [](auto& m) {
                                    picture(m);
                                    // The missing size gives -16 and the missing file -17; the
                                    // file is checked last.
                                    m.markImageRect = {};
                                    m.fileName[0] = 0;
                                },
                                -17},
                      CheckCase{"picture keeps area code", 1,
                                [](auto& m) {
                                    picture(m);
                                    // File and size are still valid here, so no later rule
                                    // replaces the area's code.
                                    m.previewPaperRect = {};
                                },
                                -14},
                      CheckCase{"trust marks read no picture", 0,
                                [](auto& m) {
                                    // Kind 0 with a picture type still passes without a file name,
                                    // which would give -17 on a stamp.
                                    picture(m);
                                    m.fileName[0] = 0;
                                },
                                0}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so "angle -180"
        // becomes "angle__180". The names must also stay distinct after that, or the suite cannot
        // be registered.
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST(CheckParam, NoRecord)
{
    EXPECT_EQ(checkParam(nullptr), -50);
}

TEST(Palettes, FollowTheMarkKind)
{
    struct Rgb {
        float r, g, b;
        bool operator==(const Rgb&) const = default;
    };
    const Rgb red{1, 0, 0};
    // Each number has one colour per kind. Numbers without a colour of their own, such as -1, 8
    // and 99, fall back to red; for trust marks that includes 3 to 7, which are mostly other
    // colours on stamps.
    const struct {
        int colorNo;
        Rgb stamp;
        Rgb trust;
    } table[] = {
        {0, red, {0, 0, 0}}, {1, {0, 0, 0}, red}, {2, {0, 0, 1}, {0, 0, 1}}, {3, {0, 1, 1}, red}, {4, {0, 1, 0}, red},
        {5, {1, 0, 1}, red}, {6, red, red},       {7, {1, 1, 0}, red},       {8, red, red},       {10, red, {1, 1, 1}},
        {-1, red, red},      {99, red, red},
    };
    for (const auto& row : table) {
        for (uint8_t kind : {1, 0}) {
            securityTipe = kind;
            PDEDrawFontInfo d{};
            // An alpha set before the call must survive it, since the conversion may write only
            // the three colours.
            d.alpha_float = 0.3f;
            ConvertRGBColorForDrawFontInfo(row.colorNo, &d);
            EXPECT_EQ((Rgb{d.redColor_float, d.greenColor_float, d.blueColor_float}), kind ? row.stamp : row.trust)
                << row.colorNo << " kind " << int{kind};
            EXPECT_EQ(d.alpha_float, 0.3f);
        }
    }
}

TEST(DensityToAlpha, MinimumThenMaximumThenRatio)
{
    // A density at the minimum gives 1/max, even where the ratio would be 0, as in 6, 0, 0. In 4,
    // 4, 4 it is minimum and maximum at once, and the minimum wins with 0.25. Between the two the
    // ratio counts: 3 of 6 is 0.5. A maximum of 0 gives 1 and no division.
    const struct {
        uint16_t max;
        int16_t min;
        int16_t density;
        float alpha;
    } table[] = {
        {6, 1, 1, 1.0f / 6}, {6, 1, 6, 1.0f}, {6, 1, 3, 0.5f}, {6, 0, 0, 1.0f / 6}, {4, 4, 4, 0.25f}, {0, 0, 0, 1.0f},
    };
    for (const auto& row : table) {
        // No valid result is negative, so a call that leaves alpha unset would show up.
        float alpha = -1;
        getAlphaFromDensity(row.max, row.min, row.density, &alpha);
        EXPECT_FLOAT_EQ(alpha, row.alpha) << row.max << " " << row.min << " " << row.density;
    }
}

}  // namespace

// GfxColorSpace: parsing of every kind, the failures, and conversions
// checked against the formulas computed here independently.

#include "filter/interp/gfx_color_space.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "filter/core/gstring.h"
#include "filter/interp/function.h"
#include "pdf_text.h"

namespace {

// The object made from the text is gone when this returns, so the colour space has to hold
// whatever it needs itself. A null result means the space was refused. The check of obj.ok() keeps
// that apart from text that is not valid PDF, which would otherwise pass for a correct refusal in
// the failing cases.
std::unique_ptr<GfxColorSpace> parse(const std::string& text)
{
    pdf_text::Obj obj(text);
    EXPECT_TRUE(obj.ok()) << text;
    return std::unique_ptr<GfxColorSpace>(GfxColorSpace::parse(obj.get()));
}

// Components not listed stay 0 because c starts zeroed. Values are fixed point with 1.0 as
// 0x10000, so 0.5 becomes 0x8000, and they may lie outside 0 to 1, as a Lab lightness of 100 or a
// palette index does. Nothing checks the length: the list must not be longer than the component
// array.
GfxColor color(std::initializer_list<double> comps)
{
    GfxColor c{};
    int i = 0;
    for (double v : comps) {
        c.c[i++] = dblToCol(v);
    }
    return c;
}

// Consecutive byte values as a PDF hex string, wrapping after ff: count 3 from value 254 gives the
// digits feff00. The mask holds each value to two digits, which with the terminating NUL just fill
// buf.
std::string hexBytes(int count, int value)
{
    std::string s = "<";
    char buf[3];
    for (int i = 0; i < count; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", (value + i) & 0xff);
        s += buf;
    }
    return s + ">";
}

const char* const kExpFunc = "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 0.5 0] /N 1 >>";

TEST(GfxColorSpace, ParsesEveryKindOrFails)
{
    struct Case {
        std::string text;
        int mode;  // -1: fails
        // Ignored in the failing rows, which leave the loop body before it is compared.
        int nComps;
    };
    const std::string icc3 = "[/ICCBased << /N 3 >> stream xxxx endstream]";
    // The Indexed rows sit on the limits. A highest index of 255 over RGB needs 256 * 3 = 768
    // palette bytes, so 767 fail; an index of 256 fails although its 771 bytes would be enough.
    // Among the ICCBased rows, /N 2 has no /Alternate to convert through, a real 3.0 is not taken
    // for an integer, and /N 40 is cut to 32 components instead of being refused.
    const Case cases[] = {
        {"/DeviceGray", csDeviceGray, 1},
        {"/G", csDeviceGray, 1},
        {"/RGB", csDeviceRGB, 3},
        {"/CMYK", csDeviceCMYK, 4},
        {"/Pattern", csPattern, 0},
        {"/I", -1, 0},
        {"/Foo", -1, 0},
        {"12", -1, 0},
        {"[]", -1, 0},
        {"[1]", -1, 0},
        {"[/DeviceRGB 7 8]", csDeviceRGB, 3},
        {"[/CalGray << /WhitePoint [0.9505 1 1.089] /Gamma 2.2 >>]", csCalGray, 1},
        {"[/CalGray 5]", -1, 0},
        {"[/CalRGB << /Matrix [1 0 0 0 1 0 0 0 1] >>]", csCalRGB, 3},
        {"[/Lab << /WhitePoint [0.9505 1 1.089] /Range [-50 50 -60 60] >>]", csLab, 3},
        {icc3, csICCBased, 3},
        {"[/ICCBased << /N 2 >> stream x endstream]", -1, 0},
        {"[/ICCBased << /N 3.0 >> stream x endstream]", -1, 0},
        {"[/ICCBased << /N 4 >> stream x endstream]", csICCBased, 4},
        {"[/ICCBased << /N 5 /Alternate /DeviceCMYK >> stream x endstream]", csICCBased, 5},
        {"[/ICCBased << /N 40 /Alternate /DeviceRGB >> stream x endstream]", csICCBased, 32},
        {"[/ICCBased << /N 3 >>]", -1, 0},
        {"[/Indexed /DeviceRGB 255 " + hexBytes(768, 0) + "]", csIndexed, 1},
        {"[/Indexed /DeviceRGB 255 " + hexBytes(767, 0) + "]", -1, 0},
        {"[/Indexed /DeviceRGB 256 " + hexBytes(771, 0) + "]", -1, 0},
        {"[/Indexed /DeviceRGB -1 <00>]", -1, 0},
        {"[/I /DeviceGray 1 <0000>]", csIndexed, 1},
        {"[/Indexed /DeviceGray 1 << >> stream \x01\x02 endstream]", csIndexed, 1},
        {"[/Indexed /DeviceGray 3 << >> stream \x01\x02 endstream]", -1, 0},
        {"[/Indexed /DeviceGray 1 7]", -1, 0},
        {"[/Indexed /DeviceGray 1]", -1, 0},
        {"[/Separation /Spot /DeviceRGB " + std::string(kExpFunc) + "]", csSeparation, 1},
        {"[/Separation (Spot) /DeviceRGB " + std::string(kExpFunc) + "]", -1, 0},
        {"[/Separation /Spot /DeviceRGB 5]", -1, 0},
        {"[/DeviceN [/A /B] /DeviceGray /Identity]", csDeviceN, 2},
        {"[/DeviceN [/A /B] /DeviceGray /Identity << >>]", csDeviceN, 2},
        {"[/DeviceN [/A 3] /DeviceGray /Identity]", -1, 0},
        {"[/Pattern]", csPattern, 0},
        {"[/Pattern /DeviceRGB]", csPattern, 0},
        {"[/Pattern /Foo]", -1, 0},
        {"[/Pattern /DeviceRGB 1]", -1, 0},
    };
    for (const Case& c : cases) {
        // The Indexed rows hold up to 771 * 2 = 1542 hex digits, hence the cut to 80 characters.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto cs = parse(c.text);
        if (c.mode < 0) {
            EXPECT_EQ(cs, nullptr);
            continue;
        }
        // An ASSERT because the lines below dereference cs. It ends the whole test, so rows after
        // the failing one are not run.
        ASSERT_NE(cs, nullptr);
        EXPECT_EQ(cs->getMode(), c.mode);
        EXPECT_EQ(cs->getNComps(), c.nComps);
        std::unique_ptr<GfxColorSpace> copy(cs->copy());
        EXPECT_EQ(copy->getMode(), c.mode);
        EXPECT_EQ(copy->getNComps(), c.nComps);
    }
}

TEST(GfxColorSpace, DeviceNWithMoreThan32NamesFails)
{
    std::string names;
    // Names C0 to C32 make 33 components, one more than a colour may have.
    for (int i = 0; i < 33; ++i) {
        names += "/C" + std::to_string(i) + " ";
    }
    EXPECT_EQ(parse("[/DeviceN [" + names + "] /DeviceGray /Identity]"), nullptr);
}

TEST(GfxColorSpace, NestingDeeperThanTheLimitFails)
{
    std::string text = "/DeviceRGB";
    // Builds exactly gfxColorSpaceMaxDepth Pattern layers around DeviceRGB, which must still
    // parse; one further layer must not. Both checks follow the constant if the limit is changed.
    for (int i = 0; i < gfxColorSpaceMaxDepth; ++i) {
        text = "[/Pattern " + text + "]";
    }
    EXPECT_NE(parse(text), nullptr);
    EXPECT_EQ(parse("[/Pattern " + text + "]"), nullptr);
}

TEST(GfxColorSpace, ModeNames)
{
    EXPECT_EQ(GfxColorSpace::getNumColorSpaceModes(), 11);
    EXPECT_STREQ(GfxColorSpace::getColorSpaceModeName(0), "DeviceGray");
    EXPECT_STREQ(GfxColorSpace::getColorSpaceModeName(10), "Pattern");
    // The valid modes are 0 to 10, so the count itself is the first index without a name and gives
    // null.
    EXPECT_EQ(GfxColorSpace::getColorSpaceModeName(11), nullptr);
}

TEST(GfxColorSpace, DeviceConversionsFollowTheFormulas)
{
    // The fixed seed gives the same hundred colours on each run, so a failure can be repeated.
    std::mt19937 rng(25);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    GfxDeviceRGBColorSpace rgbSpace;
    GfxCalRGBColorSpace calSpace;
    GfxDeviceGrayColorSpace graySpace;
    for (int round = 0; round < 100; ++round) {
        const double r = unit(rng), g = unit(rng), b = unit(rng);
        GfxColor c = color({r, g, b});
        // The expected values start from the fixed-point components read back, not from r, g and
        // b. Storing them has already rounded them, and the unrounded numbers could land one unit
        // away from the result under test.
        const double rr = colToDbl(c.c[0]), gg = colToDbl(c.c[1]), bb = colToDbl(c.c[2]);
        int gray = 0;
        rgbSpace.getGray(&c, &gray);
        // Scaling by 65536 and adding 0.5 before the cast rounds to the nearest unit, which works
        // because the sum is never negative. CalRGB below uses slightly different weights, so the
        // two spaces can't share one expectation.
        EXPECT_EQ(gray, static_cast<int>((0.3 * rr + 0.59 * gg + 0.11 * bb) * 65536 + 0.5));
        calSpace.getGray(&c, &gray);
        EXPECT_EQ(gray, static_cast<int>((0.299 * rr + 0.587 * gg + 0.114 * bb) * 65536 + 0.5));
        GfxCMYK cmyk;
        rgbSpace.getCMYK(&c, &cmyk);
        const int cc = 0x10000 - c.c[0], mm = 0x10000 - c.c[1], yy = 0x10000 - c.c[2];
        // Black is the smallest of the three complements and is then taken out of each. For RGB
        // (0.5, 0.25, 0) the complements are 0.5, 0.75 and 1, so k is 0.5 and c, m, y are 0, 0.25
        // and 0.5.
        const int k = std::min({cc, mm, yy});
        EXPECT_EQ(cmyk.k, k);
        EXPECT_EQ(cmyk.c, cc - k);
        EXPECT_EQ(cmyk.m, mm - k);
        EXPECT_EQ(cmyk.y, yy - k);
        // The gray space reads the same colour but uses its first component alone, so black is
        // simply the complement of red here.
        graySpace.getCMYK(&c, &cmyk);
        EXPECT_EQ(cmyk.k, 0x10000 - c.c[0]);
    }
    GfxColor orange = color({1.0, 0.5, 0});
    GfxCMYK cmyk;
    rgbSpace.getCMYK(&orange, &cmyk);
    EXPECT_EQ(cmyk.c, 0);
    EXPECT_EQ(cmyk.m, 0x8000);
    EXPECT_EQ(cmyk.y, 0x10000);
    EXPECT_EQ(cmyk.k, 0);
}

TEST(GfxColorSpace, CMYKToRGBInterpolatesTheSixteenCorners)
{
    GfxDeviceCMYKColorSpace space;
    // With each component at 0 or 1, a single corner has weight 1 and the others 0, so the result
    // is that corner's own colour. Full black ink is a dark gray in RGB, not zero.
    GfxColor black = color({0, 0, 0, 1});
    GfxRGB rgb;
    space.getRGB(&black, &rgb);
    EXPECT_EQ(rgb.r, dblToCol(0.1373));
    EXPECT_EQ(rgb.g, dblToCol(0.1216));
    EXPECT_EQ(rgb.b, dblToCol(0.1255));
    // Starts at 1 so that a call that wrote nothing would fail. Gray for full black is exactly 0,
    // although the RGB result above is not.
    int gray = 1;
    space.getGray(&black, &gray);
    EXPECT_EQ(gray, 0);
    GfxColor white = color({0, 0, 0, 0});
    space.getRGB(&white, &rgb);
    EXPECT_EQ(rgb.r, 0x10000);
    EXPECT_EQ(rgb.g, 0x10000);
    EXPECT_EQ(rgb.b, 0x10000);
    // Halfway between paper and cyan along c only: the mean of the two corners.
    GfxColor halfCyan = color({0.5, 0, 0, 0});
    space.getRGB(&halfCyan, &rgb);
    EXPECT_EQ(rgb.r, dblToCol(0.5));
    EXPECT_EQ(rgb.g, dblToCol((1 + 0.6784) / 2));
    EXPECT_EQ(rgb.b, dblToCol((1 + 0.9373) / 2));
    // An interior point against the trilinear form written out for c, m, y.
    GfxColor cmy = color({0.25, 0.5, 0.75, 0});
    space.getRGB(&cmy, &rgb);
    const double c = 0.25, m = 0.5, y = 0.75;
    // Each corner's weight is a product of c or 1 - c, m or 1 - m, and y or 1 - y. As k is 0, the
    // eight corners with black ink have no weight and are left out. The sum for red comes to about
    // 0.7487.
    const double r = (1 - c) * (1 - m) * (1 - y) * 1 + (1 - c) * (1 - m) * y * 1 + (1 - c) * m * (1 - y) * 0.9255 +
                     (1 - c) * m * y * 0.9294 + c * (1 - m) * (1 - y) * 0 + c * (1 - m) * y * 0 +
                     c * m * (1 - y) * 0.1804 + c * m * y * 0.2118;
    // One unit of tolerance, because adding the terms in another order can round differently.
    EXPECT_NEAR(rgb.r, dblToCol(r), 1);
}

TEST(GfxColorSpace, LabWhiteIsWhiteAndDefaultsFollowTheRange)
{
    auto lab = parse("[/Lab << /WhitePoint [0.9505 1.0 1.089] /Range [10 50 -60 -5] >>]");
    ASSERT_NE(lab, nullptr);
    // Lightness runs from 0 to 100, not 0 to 1. With both other components 0, this is the white
    // point itself and must reach full white exactly.
    GfxColor white = color({100, 0, 0});
    GfxRGB rgb;
    lab->getRGB(&white, &rgb);
    EXPECT_EQ(rgb.r, 0x10000);
    EXPECT_EQ(rgb.g, 0x10000);
    EXPECT_EQ(rgb.b, 0x10000);
    // The default is 0 where the range allows it and otherwise the nearer end: 10 for the range 10
    // to 50, and -5 for -60 to -5.
    GfxColor def{};
    lab->getDefaultColor(&def);
    EXPECT_EQ(def.c[0], 0);
    EXPECT_EQ(def.c[1], dblToCol(10));
    EXPECT_EQ(def.c[2], dblToCol(-5));
    double low[32], range[32];
    lab->getDefaultRanges(low, range, 255);
    // The second array holds widths, not upper ends: 100 - 0 for lightness, and -5 - (-60) = 55
    // for the last component.
    EXPECT_EQ(range[0], 100);
    EXPECT_EQ(low[2], -60);
    EXPECT_EQ(range[2], 55);
}

TEST(GfxColorSpace, ICCBasedConvertsThroughItsAlternateAndKeepsEveryRange)
{
    // Without an /Alternate, four components convert as DeviceCMYK, so full black gives the same
    // red as that space's black corner.
    auto four = parse("[/ICCBased << /N 4 >> stream x endstream]");
    ASSERT_NE(four, nullptr);
    GfxColor black = color({0, 0, 0, 1});
    GfxRGB rgb;
    four->getRGB(&black, &rgb);
    EXPECT_EQ(rgb.r, dblToCol(0.1373));

    // The alternate has four components and the space five, so the fifth range has to be read and
    // kept by the ICC space itself. Its default is 0.25, the end nearest to 0.
    auto five =
        parse("[/ICCBased << /N 5 /Alternate /DeviceCMYK /Range [0 1 0 1 0 1 0 1 0.25 2] >> stream x endstream]");
    ASSERT_NE(five, nullptr);
    GfxColor def{};
    five->getDefaultColor(&def);
    EXPECT_EQ(def.c[4], dblToCol(0.25));
    double low[32], range[32];
    five->getDefaultRanges(low, range, 255);
    EXPECT_EQ(range[4], 1);

    // With a range wholly below 0 the nearest value to 0 is the upper end, -1.
    auto neg = parse("[/ICCBased << /N 1 /Range [-3 -1] >> stream x endstream]");
    ASSERT_NE(neg, nullptr);
    neg->getDefaultColor(&def);
    EXPECT_EQ(def.c[0], dblToCol(-1));
}

TEST(GfxColorSpace, IndexedLooksUpTheBaseAndClampsTheIndex)
{
    auto cs = parse("[/Indexed /DeviceRGB 1 <ff0000 00ff80>]");
    ASSERT_NE(cs, nullptr);
    struct Case {
        double index;
        int r, g, b;
    };
    // Index 1.4 selects entry 1; 7 and 30000 are brought down to the last entry and -3 up to the
    // first. 30000 is still representable: 30000 * 65536 = 1966080000 stays below 2^31.
    const Case cases[] = {
        {0, 0x10000, 0, 0},
        {1, 0, 0x10000, dblToCol(128 / 255.0)},
        {1.4, 0, 0x10000, dblToCol(128 / 255.0)},
        {7, 0, 0x10000, dblToCol(128 / 255.0)},
        {-3, 0x10000, 0, 0},
        {30000, 0, 0x10000, dblToCol(128 / 255.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        GfxColor col = color({c.index});
        GfxRGB rgb;
        cs->getRGB(&col, &rgb);
        EXPECT_EQ(rgb.r, c.r);
        EXPECT_EQ(rgb.g, c.g);
        EXPECT_EQ(rgb.b, c.b);
    }
    double low[32], range[32];
    // For a highest sample of 15 the width is 15, not 1, so a decoded 4-bit sample is itself the
    // palette index.
    cs->getDefaultRanges(low, range, 15);
    EXPECT_EQ(range[0], 15);
}

TEST(GfxColorSpace, SeparationAndDeviceNGoThroughTheTintTransform)
{
    auto sep = parse("[/Separation /Spot /DeviceRGB " + std::string(kExpFunc) + "]");
    ASSERT_NE(sep, nullptr);
    GfxColor half = color({0.5});
    GfxRGB rgb;
    sep->getRGB(&half, &rgb);
    EXPECT_EQ(rgb.r, 0x8000);
    EXPECT_EQ(rgb.g, 0x4000);
    EXPECT_EQ(rgb.b, 0);
    EXPECT_FALSE(sep->isNonMarking());
    GfxColor def{};
    sep->getDefaultColor(&def);
    // A tint starts at full colorant, 1.0, where the device gray and RGB habit of starting at 0
    // would mean no ink.
    EXPECT_EQ(def.c[0], 0x10000);
    EXPECT_STREQ(static_cast<GfxSeparationColorSpace*>(sep.get())->getName()->getCString(), "Spot");

    // A one-output transform into CMYK: the other three components are 0.
    auto few = parse("[/Separation /Spot /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0] /C1 [1] /N 1 >>]");
    ASSERT_NE(few, nullptr);
    GfxCMYK cmyk;
    GfxColor full = color({1});
    few->getCMYK(&full, &cmyk);
    EXPECT_EQ(cmyk.c, 0x10000);
    EXPECT_EQ(cmyk.m, 0);
    EXPECT_EQ(cmyk.y, 0);
    EXPECT_EQ(cmyk.k, 0);

    auto none = parse("[/Separation /None /DeviceGray /Identity]");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->isNonMarking());
    // A DeviceN space is non-marking only if none of its names is a real colorant. One /Cyan
    // beside /None makes it mark, and an empty name list counts as non-marking.
    EXPECT_TRUE(parse("[/DeviceN [/None /None] /DeviceGray /Identity]")->isNonMarking());
    EXPECT_FALSE(parse("[/DeviceN [/None /Cyan] /DeviceGray /Identity]")->isNonMarking());
    EXPECT_TRUE(parse("[/DeviceN [] /DeviceGray /Identity]")->isNonMarking());

    auto devn = parse("[/DeviceN [/A /B /C] /DeviceRGB /Identity]");
    ASSERT_NE(devn, nullptr);
    // The identity hands the three tints on as red, green and blue, so each output can be told
    // from the others.
    GfxColor abc = color({0.25, 0.5, 1});
    devn->getRGB(&abc, &rgb);
    EXPECT_EQ(rgb.r, 0x4000);
    EXPECT_EQ(rgb.g, 0x8000);
    EXPECT_EQ(rgb.b, 0x10000);
    devn->getDefaultColor(&def);
    EXPECT_EQ(def.c[2], 0x10000);
}

TEST(GfxColorSpace, PatternIsBlackAndRGBXCopiesAsRGB)
{
    GfxPatternColorSpace pattern(nullptr);
    GfxColor c = color({1});
    // Starts at 1 so that the 0 checked below has to be written by getRGB.
    GfxRGB rgb{1, 1, 1};
    pattern.getRGB(&c, &rgb);
    EXPECT_EQ(rgb.r, 0);
    GfxCMYK cmyk;
    pattern.getCMYK(&c, &cmyk);
    EXPECT_EQ(cmyk.k, 0x10000);
    GfxDeviceRGBXColorSpace rgbx;
    // The mode is the same as for plain RGB although the pixel has four components, so the mode
    // alone does not tell the component count. A copy has three, so it can't stand in for the
    // original when walking 4-byte pixels.
    EXPECT_EQ(rgbx.getNComps(), 4);
    EXPECT_EQ(rgbx.getMode(), csDeviceRGB);
    std::unique_ptr<GfxColorSpace> copy(rgbx.copy());
    EXPECT_EQ(copy->getNComps(), 3);
    GfxDeviceCMYKColorSpace cmykSpace;
    cmykSpace.getDefaultColor(&c);
    EXPECT_EQ(c.c[3], 0x10000);
}

}  // namespace

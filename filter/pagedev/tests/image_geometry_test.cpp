// Image placement under a matrix: boxes, corners, angles and offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filter/pagedev/image_geometry.h"

using namespace filter::pagedev;

TEST(ImageGeometry, UprightImageBoxAndCorners)
{
    const double ctm[6] = {200, 0, 0, 100, 50, 60};
    _ctmInfo info;
    getCTMInfo(ctm, &info);
    EXPECT_EQ(info.pixelWidth, 200);
    EXPECT_EQ(info.pixelHeight, 100);
    EXPECT_EQ(info.corners[0].x, 50);
    // Corners are dots, not edges, so the far side is one less: 200 dots from x = 50 end at 249,
    // and 100 dots up to y = 160 begin at 61. The box still counts the full 200 by 100.
    EXPECT_EQ(info.corners[0].y, 160);
    EXPECT_EQ(info.corners[1].x, 50);
    EXPECT_EQ(info.corners[1].y, 61);
    EXPECT_EQ(info.corners[2].x, 249);
    EXPECT_EQ(info.corners[2].y, 160);
    EXPECT_EQ(info.corners[3].x, 249);
    EXPECT_EQ(info.corners[3].y, 61);
    EXPECT_EQ(info.minX, 50);
    EXPECT_EQ(info.minY, 61);
    EXPECT_EQ(info.boxWidth, 200);
    EXPECT_EQ(info.boxHeight, 100);
    EXPECT_EQ(info.left, 50);
    EXPECT_EQ(info.bottom, 61);
    EXPECT_EQ(info.swapped, 0);
    EXPECT_EQ(getRotateAngle(ctm), 0.0f);
}

TEST(ImageGeometry, SwappedImageBox)
{
    const double ctm[6] = {0, 100, -200, 0, 300, 60};
    _ctmInfo info;
    getCTMInfo(ctm, &info);
    EXPECT_EQ(info.swapped, 1);
    // With a and d zero the sides change places: the width comes from |c| = 200 and the height
    // from |b| = 100.
    EXPECT_EQ(info.boxWidth, 200);
    EXPECT_EQ(info.boxHeight, 100);
    EXPECT_EQ(getRotateAngle(ctm), 90.0f);
}

TEST(ImageGeometry, AnglesOfMirroredSkewedAndDiagonalMatrices)
{
    struct Case {
        const char* name;
        double ctm[6];
        float angle;
    };
    const double r30 = 3.141592654 / 6;
    // The shortened pi makes this sine and cosine differ by about 1e-10, so 45 degrees has to be
    // recognised without the matrix entries being exactly equal.
    const double r45 = 3.141592654 / 4;
    // The result 1 is no angle here: it comes back for the 30 degree turn and for the vertical
    // mirror alike. Likewise 180 covers both the x mirror and the upside-down image, so the angle
    // alone does not tell a mirrored image from a turned one.
    const Case cases[] = {
        {"upright", {200, 0, 0, 100, 0, 0}, 0},
        {"y mirrored", {200, 0, 0, -100, 50, 160}, 1},
        {"x mirrored", {-200, 0, 0, 100, 250, 60}, 180},
        {"45 degrees", {100 * std::cos(r45), 100 * std::sin(r45), -100 * std::sin(r45), 100 * std::cos(r45), 0, 0}, 45},
        {"135 degrees", {-50, 50, -50, -50, 0, 0}, 135},
        {"225 degrees", {-50, -50, 50, -50, 0, 0}, 225},
        {"315 degrees", {50, -50, 50, 50, 0, 0}, 315},
        {"30 degrees", {100 * std::cos(r30), 100 * std::sin(r30), -100 * std::sin(r30), 100 * std::cos(r30), 0, 0}, 1},
        {"upside down", {-200, 0, 0, -100, 0, 0}, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(getRotateAngle(c.ctm), c.angle);
    }
}

TEST(ImageGeometry, DeltaRotationBringsTheLowestCornerToTheOrigin)
{
    // Upright: nothing to move. Mirrored vertically: the image hangs below
    // its origin point by its height.
    double dx = 7;
    // Starting from 7 shows that the zeros below are written by the call and not left over.
    double dy = 7;
    const double upright[6] = {200, 0, 0, 100, 50, 60};
    getDeltaRotation(upright, &dx, &dy);
    EXPECT_DOUBLE_EQ(dx, 0);
    EXPECT_DOUBLE_EQ(dy, 0);
    const double mirrored[6] = {200, 0, 0, -100, 50, 160};
    getDeltaRotation(mirrored, &dx, &dy);
    EXPECT_DOUBLE_EQ(dx, 0);
    EXPECT_DOUBLE_EQ(dy, -100);
}

TEST(ImageGeometry, LocationGivesPageCorners)
{
    const double ctm[6] = {200, 0, 0, 100, 50, 60};
    PagePoint out[4];
    getLocation(out, ctm, 1000);
    // The image's point (0, 1) is its top-left corner, at page y 1000 - 160.
    EXPECT_FLOAT_EQ(out[0].x, 50);
    // Page y runs down from the top: 1000 - (60 + 100) = 840. These are true edges, so the right
    // side is 250 here, not the 249 of getCTMInfo's corners.
    EXPECT_FLOAT_EQ(out[0].y, 840);
    EXPECT_FLOAT_EQ(out[2].x, 250);
    EXPECT_FLOAT_EQ(out[2].y, 940);
    EXPECT_FLOAT_EQ(out[3].x, 250);
    EXPECT_FLOAT_EQ(out[3].y, 840);
}

TEST(ImageGeometry, PagePositionIsTheUnitSquaresTopLeftOrTheTurnedBoxs)
{
    // Upright: x rounded, y from the page top to the square's top edge, also when d flips the square.
    const double upright[6] = {200, 0, 0, 100, 50.5, 60.4};
    _ctmInfo info;
    getCTMInfo(upright, &info);
    // x = 50.5 rounds up to 51. The top edge is 60.4 + 100 = 160.4, which leaves 839.6 from the
    // page top and rounds to 840.
    ImagePosition at = imagePagePosition(upright, info, 0, 1000);
    EXPECT_EQ(at.x, 51);
    EXPECT_EQ(at.y, 840);
    // With d = -100 the square hangs from 160 down to 60, so its top edge is f itself and the
    // answer is again 1000 - 160.
    const double flipped[6] = {200, 0, 0, -100, 50, 160};
    at = imagePagePosition(flipped, info, 0, 1000);
    EXPECT_EQ(at.y, 840);
    // Turned: the box's top-left, whatever the matrix's translation.
    const double turned[6] = {0, 100, -200, 0, 300, 60};
    getCTMInfo(turned, &info);
    at = imagePagePosition(turned, info, 90, 1000);
    EXPECT_EQ(at.x, info.minX);
    EXPECT_EQ(at.y, 1000 - info.boxHeight - info.minY);
}

TEST(ImageGeometry, DegenerateAndHugeMatricesStayDefined)
{
    // No x axis, no y scale, and values beyond int32: every field is a
    // defined number and no division by zero happens.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Converting a NaN or a double outside the int range to an integer is undefined in C++, so
    // such values have to be caught before the conversion.
    const double cases[][6] = {
        {0, 0, 0, 0, 0, 0},
        {0, 0, 0, 100, 5, 5},
        {1e300, 0, 0, 1e300, -1e300, 1e300},
        {nan, 0, 0, nan, 0, 0},
        {1e12, 1e12, -1e12, 1e12, 0, 0},
    };
    for (const auto& ctm : cases) {
        _ctmInfo info;
        getCTMInfo(ctm, &info);
        EXPECT_GE(info.pixelWidth, 0);
        EXPECT_GE(info.boxWidth, 0);
        EXPECT_GE(info.boxHeight, 0);
        const float angle = getRotateAngle(ctm);
        EXPECT_FALSE(std::isnan(angle));
        double dx = 0;
        double dy = 0;
        // The offsets and corners are not compared with anything; these two calls only have to get
        // through each matrix.
        getDeltaRotation(ctm, &dx, &dy);
        PagePoint out[4];
        getLocation(out, ctm, 100);
    }
}

// Photo image geometry: the decomposed matrix, the rotation angle, and
// strips of one picture joining a group.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "filter/prescan/photo_geometry.h"

namespace filter::prescan {
namespace {

using platform::gfx::Rect;

TEST(PhotoGeometry, UprightAndTurnedImagesArePlacedByTheirBox)
{
    _ctmInfo info;
    const double upright[6] = {100, 0, 0, -50, 10, 80};
    ASSERT_TRUE(getCTMInfo(upright, &info));
    EXPECT_FALSE(info.rotated);
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 50);
    EXPECT_EQ(info.left, 10);
    EXPECT_EQ(info.top, 30);
    EXPECT_EQ(info.boxWidth, 101);
    EXPECT_EQ(info.boxHeight, 51);
    EXPECT_EQ(getRotateAngle(upright, info), 0);

    struct Row {
        double m[6];
        int32_t angle;
    };
    const Row rows[] = {
        {{0, 100, 50, 0, 10, 10}, 90},     // turned by 90 degrees
        {{-100, 0, 0, 50, 200, 10}, 180},  // upside down
        {{70, 70, -70, 70, 100, 0}, 45},
        {{100, 0, 20, -50, 0, 0}, 1},  // sheared
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        ASSERT_TRUE(getCTMInfo(row.m, &info));
        EXPECT_EQ(getRotateAngle(row.m, info), row.angle);
    }
    // A 90-degree image's box spans its turned extent.
    ASSERT_TRUE(getCTMInfo(rows[0].m, &info));
    EXPECT_TRUE(info.rotated);
    EXPECT_EQ(info.right - info.left, 50);
    EXPECT_EQ(info.bottom - info.top, 100);
}

TEST(PhotoGeometry, DegenerateMatricesAreNoPhotoUnit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double matrices[][6] = {
        {0, 0, 0, 0, 0, 0},    // nothing
        {100, 0, 0, 0, 0, 0},  // no height: k = 0
        {1, 2, 0.5, 1, 0, 0},  // rotated form with k = 0
        {nan, 0, 0, 1, 0, 0}, {100, 0, 0, 50, inf, 0},
    };
    for (const auto& m : matrices) {
        SCOPED_TRACE(m[0]);
        _ctmInfo info;
        EXPECT_FALSE(getCTMInfo(m, &info));
    }
    // Huge but finite factors saturate instead of overflowing.
    const double huge[6] = {1e300, 0, 0, -1e300, -1e300, 1e300};
    _ctmInfo info;
    ASSERT_TRUE(getCTMInfo(huge, &info));
    EXPECT_EQ(info.width, INT32_MAX);
}

std::unique_ptr<ImageInformation> unit(const Rect& at, long width, long height)
{
    auto u = std::make_unique<ImageInformation>();
    u->setGeometry(0, 0, width, height, static_cast<long>(at.size.width), static_cast<long>(at.size.height), at);
    return u;
}

TEST(PhotoGeometry, StripsWithoutGapJoinAndALowerStripStartsAGroup)
{
    QWDParameter group(1);
    group.AddImgInfoSUnit(unit(Rect::make(10, 10, 100, 20), 100, 20));
    const Rect second = Rect::make(10, 30, 100, 20);
    EXPECT_EQ(rectConnected(1.0, 1.0, group, second, 20), 1);
    group.AddImgInfoSUnit(unit(second, 100, 20));
    EXPECT_EQ(rectConnected(1.0, 1.0, group, Rect::make(10, 53, 100, 20), 20), 0);
    // Same origin never joins; a one-row image continues nothing.
    EXPECT_EQ(rectConnected(1.0, 1.0, group, second, 20), 0);
    EXPECT_EQ(rectConnected(1.0, 1.0, group, Rect::make(10, 50, 100, 1), 1), 0);
    // A strip at another scale joins with the group marked.
    EXPECT_EQ(rectConnected(2.0, 2.0, group, Rect::make(10, 50, 100, 20), 10), 1);
    EXPECT_EQ(group.getErrorCode(), kGroupOtherScale);
}

TEST(PhotoGeometry, OverlappingStripsRecordTheirWrap)
{
    QWDParameter group(1);
    group.AddImgInfoSUnit(unit(Rect::make(0, 20, 50, 20), 50, 20));
    EXPECT_EQ(rectConnected(1.0, 1.0, group, Rect::make(0, 10, 50, 20), 20), 1);
    EXPECT_EQ(group.getSUnit(0)->getWrapHeight(), 10);
    EXPECT_EQ(group.getErrorCode(), kGroupInexact);
}

}  // namespace
}  // namespace filter::prescan

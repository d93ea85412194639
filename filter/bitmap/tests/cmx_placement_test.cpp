// Cell placement: where a cell's corners land on the sheet for each model
// class and orientation.

#include <gtest/gtest.h>

#include <cmath>

#include "filter/bitmap/cmx_placement.h"

namespace {

using filter::bitmap::CmxPlacement;

void expectPoint(const platform::gfx::AffineTransform& m, double x, double y, double ex, double ey)
{
    const auto p = m.apply(platform::gfx::Point{x, y});
    EXPECT_NEAR(p.x, ex, 1e-6);
    EXPECT_NEAR(p.y, ey, 1e-6);
}

TEST(CmxPlacement, UprightCellIsOffsetAndScaled)
{
    CmxPlacement p{.pageWidth = 1000, .pageHeight = 2000, .margins = 100, .scale = 0.5, .sliceX = 40, .sliceY = 60};
    const auto m = filter::bitmap::cmxCellTransform(p);
    // The margin is taken off once, the slice is in cell units.
    expectPoint(m, 0, 0, -50 + 20, -50 + 30);
    expectPoint(m, 100, 0, -50 + 20 + 50, -50 + 30);
}

TEST(CmxPlacement, HostMonoTableTurnsTheSheet)
{
    struct Case {
        bool landscape;
        bool rotate180;
        bool sideways;
        double x;  // where the cell's (0, 0) lands, before the margin shift
        double y;
    };
    // W 1000, H 2000, no margin, scale 1: the origin goes to the table's
    // translation.
    const Case cases[] = {
        {false, false, false, 0, 0},  {false, false, true, 0, 1000},  {false, true, false, 1000, 2000},
        {false, true, true, 2000, 0}, {true, false, false, 2000, 0},  {true, false, true, 0, 0},
        {true, true, false, 0, 1000}, {true, true, true, 1000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.landscape * 4 + c.rotate180 * 2 + c.sideways);
        CmxPlacement p{.pageWidth = 1000,
                       .pageHeight = 2000,
                       .hostBased = true,
                       .sideTransport = c.sideways,
                       .landscape = c.landscape,
                       .rotate180 = c.rotate180};
        expectPoint(filter::bitmap::cmxCellTransform(p), 0, 0, c.x, c.y);
    }
}

TEST(CmxPlacement, HostColourTableTurnsTheSheet)
{
    struct Case {
        bool sideways;
        bool landscape;
        bool rotate180;
        int rotation;
        double x;  // where the cell's (0, 0) lands
        double y;
    };
    const Case cases[] = {
        {false, false, false, 0, 0, 0},    {false, false, true, 0, 1000, 2000}, {false, true, false, 0, 1000, 2000},
        {false, true, true, 0, 0, 0},      {true, false, false, 0, 0, 0},       {true, false, true, 0, 1000, 2000},
        {true, true, false, 0, 0, 0},      {true, true, true, 0, 1000, 2000},   {true, true, true, 90, -1000, 2000},
        {false, false, true, 90, 0, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideways * 1000 + c.landscape * 100 + c.rotate180 * 10 + c.rotation / 90);
        CmxPlacement p{.pageWidth = 1000,
                       .pageHeight = 2000,
                       .rotation = c.rotation,
                       .hostBased = true,
                       .colour = true,
                       .sideTransport = c.sideways,
                       .landscape = c.landscape,
                       .rotate180 = c.rotate180};
        expectPoint(filter::bitmap::cmxCellTransform(p), 0, 0, c.x, c.y);
    }
}

TEST(CmxPlacement, HostColourRotate180AndMirror)
{
    CmxPlacement p{.pageWidth = 1000, .pageHeight = 2000, .hostBased = true, .colour = true, .rotate180 = true};
    const auto m = filter::bitmap::cmxCellTransform(p);
    expectPoint(m, 0, 0, 1000, 2000);
    expectPoint(m, 10, 20, 990, 1980);
    // A mirrored page-language cell: x runs from the right edge.
    CmxPlacement mirror{.pageWidth = 1000, .pageHeight = 2000, .mirror = true};
    expectPoint(filter::bitmap::cmxCellTransform(mirror), 10, 20, 990, 20);
    // Rotation 90 on a page-language model: shifted by H and turned.
    CmxPlacement turned{.pageWidth = 1000, .pageHeight = 2000, .rotation = 90};
    expectPoint(filter::bitmap::cmxCellTransform(turned), 0, 0, 2000, 0);
    expectPoint(filter::bitmap::cmxCellTransform(turned), 10, 0, 2000, 10);
}

}  // namespace

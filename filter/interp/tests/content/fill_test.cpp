// Pattern and shading fills by their bounds and outcomes: piece counts of
// every shading kind at their limits, the radial circle segments, hostile
// tiling steps and boxes, registration cell sizes and pixels (pinned as
// PNG files after review; VORNA_UPDATE_GOLDEN=1 rewrites them).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content_stream.h"
#include "fill_resources.h"
#include "filter/core/gmem.h"
#include "filter/interp/drv_info.h"
#include "filter/interp/gfx.h"
#include "filter/interp/gfx_state.h"
#include "filter/job/global_vp_params.h"
#include "filter/job/testing/offline_job.h"
#include "filter/job/two_pass.h"
#include "pdf_text.h"
#include "platform/gfx/image.h"
#include "test_support/recording_output_dev.h"

namespace {

using test_support::RecordingOutputDev;

// Runs content on a 100 x 100 page at 72 dpi into dev.
void run(RecordingOutputDev& dev, const std::string& content, const std::string& resources,
         filter::job::GlobalVPParams* job = nullptr)
{
    pdf_text::Obj res(resources);
    ASSERT_TRUE(res->isDict()) << "resources do not parse";
    ContentStream str(content);
    const GfxBox box{0, 0, 100, 100};
    Gfx gfx(&dev, 1, res->getDict(), 72, box, 0, box, 0, nullptr, job);
    gfx.display(&str, 1);
}

uint64_t countOf(const std::string& op, const std::string& content,
                 const std::string& resources = fill_resources::resources())
{
    RecordingOutputDev dev(nullptr, RecordingOutputDev::Mode::Count);
    run(dev, content, resources);
    return dev.count(op);
}

uint64_t fills(const std::string& content)
{
    return countOf("fill", content);
}

std::vector<std::string> linesOf(const std::string& content, const std::string& op,
                                 const std::string& resources = fill_resources::resources())
{
    RecordingOutputDev dev;
    run(dev, content, resources);
    std::vector<std::string> out;
    for (const std::string& l : dev.lines()) {
        if (l.rfind(op + " ", 0) == 0 || l == op) {
            out.push_back(l);
        }
    }
    return out;
}

// Points of the logged path's second subpath ("M x y L x y ... h").
int secondSubpathPoints(const std::string& line)
{
    const size_t first = line.find(" M ");
    const size_t second = line.find(" M ", first + 1);
    if (second == std::string::npos) {
        return 0;
    }
    int n = 0;
    for (size_t i = second; i + 2 < line.size(); ++i) {
        n += line[i] == ' ' && (line[i + 1] == 'M' || line[i + 1] == 'L') && line[i + 2] == ' ';
    }
    return n;
}

std::string withShading(const std::string& name, const std::string& shading)
{
    return "<< /Shading << /" + name + " " + shading + " >> >>";
}

TEST(ShadingFill, PieceCountsStayWithinTheirBounds)
{
    struct Row {
        const char* content;
        uint64_t want;
    };
    const Row rows[] = {
        {"/ShFuncFlat sh", 4},      // divided once even when flat
        {"/ShFuncNoise sh", 4096},  // never deeper than six levels
        {"/ShAxialFlat sh", 2},     // split at the middle slot at least
        {"/ShAxialSaw sh", 256},    // a band per slot at most
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.content);
        EXPECT_EQ(fills(r.content), r.want);
    }
}

TEST(ShadingFill, RadialRingsNeverPassTheSlotCount)
{
    const uint64_t rings = fills("/ShRadialOut sh");
    EXPECT_GE(rings, 2u);
    EXPECT_LE(rings, 256u);
    // Enclosed with both extensions: the rings, the inner disc and the area
    // outside the outer circle.
    const uint64_t enclosed = fills("/ShRadial sh");
    EXPECT_GE(enclosed, 3u);
    EXPECT_LE(enclosed, 258u);
}

TEST(ShadingFill, RadialCirclesHaveSegmentsByTheirDeviceRadius)
{
    struct Row {
        double radius;
        int segments;
    };
    const Row rows[] = {{0.5, 3}, {10, 22}, {100, 70}, {1000, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.radius);
        // Equal centres: each ring is two circles of N points; the outer one
        // is closed back to its start.
        const auto lines =
            linesOf("/S sh", "fill", withShading("S", fill_resources::radial(50, 50, 0, 50, 50, r.radius, false)));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(secondSubpathPoints(lines.front()), r.segments + 1) << lines.front();
    }
}

TEST(ShadingFill, NonFinitePiecesNeverReachTheDevice)
{
    const std::string hostile[] = {
        fill_resources::radial(50, 50, 0, 50, 50, 1e308, true),
        fill_resources::radial(-1e308, 0, 1, 1e308, 0, 2, true),
        "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [-1.0e308 0 1.0e308 0] /Function << /FunctionType 2 "
        "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >> /Extend [true true] >>",
    };
    for (const std::string& s : hostile) {
        SCOPED_TRACE(s);
        for (const std::string& l : linesOf("/S sh", "fill", withShading("S", s))) {
            EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        }
    }
}

TEST(ShadingFill, MeshTypesGoToTheirFills)
{
    EXPECT_GT(fills("/ShTri sh"), 1u);
    EXPECT_GT(fills("/ShLattice sh"), 1u);
    EXPECT_GT(fills("/ShPatch sh"), 1u);
    EXPECT_GT(fills("/ShTensor sh"), 1u);
}

// A mesh of many small triangles whose corners never agree: divided six
// levels deep, each would make 4096 pieces; the mesh as a whole stays
// within its budget of pieces.
TEST(ShadingFill, AMeshOfManyTrianglesStaysWithinItsPieceBudget)
{
    constexpr int kTriangles = 256;
    std::vector<int> bytes;
    for (int i = 0; i < kTriangles; ++i) {
        const int corners[3][3] = {{i % 50, i % 50, 0}, {255 - i % 50, i % 60, 255}, {i % 70, 255 - i % 40, 128}};
        for (const auto& c : corners) {
            bytes.insert(bytes.end(), {0, c[0], c[1], c[2]});
        }
    }
    const std::string mesh = fill_resources::stream("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                                                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 10 0 10 0 1] >>",
                                                    bytes);
    const uint64_t pieces = countOf("fill", "/M sh", withShading("M", mesh));
    EXPECT_GE(pieces, uint64_t{kTriangles});
    EXPECT_LE(pieces, uint64_t{1} << 18);
}

// Triangles that each cover the page: past sixteen pages of painted area
// the rest of the mesh is left out.
TEST(ShadingFill, AMeshStopsPaintingPastItsAreaCap)
{
    constexpr int kTriangles = 64;
    std::vector<int> bytes;
    for (int i = 0; i < kTriangles; ++i) {
        for (const auto& c : {std::array{0, 0}, std::array{255, 0}, std::array{0, 255}}) {
            bytes.insert(bytes.end(), {0, c[0], c[1], 128});
        }
    }
    const std::string mesh = fill_resources::stream("<< /ShadingType 4 /ColorSpace /DeviceGray /BitsPerCoordinate 8 "
                                                    "/BitsPerComponent 8 /BitsPerFlag 8 /Decode [0 200 0 200 0 1] >>",
                                                    bytes);
    // Each triangle's box is four pages of the 100 x 100 page.
    EXPECT_EQ(countOf("fill", "/M sh", withShading("M", mesh)), 4u);
}

TEST(ShadingFill, PatchesWithFunctionsPaintTheFunctionsColour)
{
    // Every corner holds t = 1, which the inverted ramp turns into black;
    // painted as it stands, t would be white.
    std::vector<int> data = {0,  10, 10, 10, 37, 10, 63, 10, 90, 37, 90,  63,  90,  90, 90,
                             90, 63, 90, 37, 90, 10, 63, 10, 37, 10, 255, 255, 255, 255};
    const std::string patch = fill_resources::stream(
        "<< /ShadingType 6 /ColorSpace /DeviceGray /BitsPerCoordinate 8 /BitsPerComponent 8 /BitsPerFlag 8 "
        "/Decode [0 255 0 255 0 1] /Function << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >> >>",
        data);
    const auto lines = linesOf("/S sh", "fill", withShading("S", patch));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("fill [DeviceGray 0 ", 0), 0u) << lines[0];
}

TEST(TilingFill, ZeroStepsAndNonFiniteMatricesDrawNoTile)
{
    // The path's own fill never reaches the device; only cells would fill.
    EXPECT_EQ(fills("/Pattern cs /PStep0 scn 0 0 10 10 re f"), 0u);
    EXPECT_EQ(fills("/Pattern cs /PHuge scn 0 0 10 10 re f"), 0u);
}

TEST(TilingFill, AReversedBoxTilesLikeItsNormalForm)
{
    // A 20 x 10 area of 10-unit cells: two columns, one row (plus the
    // neighbours that touch the edges).
    EXPECT_EQ(fills("/Pattern cs /PRev scn 0 0 20 10 re f"), fills("/Pattern cs /PCol scn 0 0 20 10 re f"));
    EXPECT_GE(fills("/Pattern cs /PRev scn 0 0 20 10 re f"), 2u);
}

TEST(TilingFill, HugeTileCountsStopAtTheCapWithOneWarningPerJob)
{
    filter::job::TwoPass twoPass(1, 0);
    testing::internal::CaptureStderr();
    for (int page = 0; page < 2; ++page) {
        RecordingOutputDev dev(&twoPass, RecordingOutputDev::Mode::Count);
        run(dev, "/Pattern cs /PTiny scn 0 0 100 100 re f", fill_resources::resources());
        EXPECT_EQ(dev.count("fill"), static_cast<uint64_t>(Gfx::maxTilesPerFill));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("WARNING: "), 0u) << err;
    EXPECT_EQ(err.find("WARNING: ", 1), std::string::npos) << err;
}

TEST(TilingFill, ASelfUsingCellStopsAtTheNestingLimit)
{
    // Each tile clips to the cell's path, whose pattern is the cell itself:
    // that inner cell is not run again, so nothing is filled.
    const std::string self = "/Pattern cs /PSelf scn 0 0 10 10 re f";
    EXPECT_EQ(fills(self), 0u);
    EXPECT_EQ(countOf("clip", self), 1 + fills("/Pattern cs /PCol scn 0 0 10 10 re f"));
}

struct CellRow {
    const char* name;
    int resolution;
    int printMode;
    int colorPage;
    int extColor;
    const char* pattern;
    unsigned long side;  // 0: refused
};

TEST(RegistrationCell, SizesFollowResolutionModeAndBox)
{
    const CellRow rows[] = {
        {"4 units at 600 dpi", 600, 3, 1, 1, "PCol4", 32},
        {"4 units at 300 dpi", 300, 3, 1, 1, "PCol4", 16},
        {"20 units: 8 at scale 8", 600, 3, 1, 1, "PBig", 64},
        {"1200 dpi", 1200, 3, 1, 1, "PCol4", 64},
        {"1200 dpi colour without extended patterns", 1200, 3, 1, 0, "PCol4", 16},
        {"1200 dpi mono without extended patterns", 1200, 3, 0, 0, "PCol4", 64},
        {"not square", 600, 3, 1, 1, "PNonSq", 0},
    };
    for (const CellRow& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingOutputDev dev;
        _DrvInfo info;
        info.resolution = static_cast<int16_t>(r.resolution);
        info.printMode = static_cast<int16_t>(r.printMode);
        info.colorPage = r.colorPage;
        info.extColorPattern = r.extColor;
        dev.setDrvInfo(info);
        run(dev, "/Pattern CS /" + std::string(r.pattern) + " SCN 0 0 m 9 9 l S", fill_resources::resources());
        EXPECT_EQ(dev.count("registrationPattern"), r.side == 0 ? 0u : 1u);
        EXPECT_EQ(dev.count("stroke"), 1u);  // the stroke is made either way
        EXPECT_EQ(dev.lastCell().width, r.side);
        EXPECT_EQ(dev.lastCell().height, r.side);
    }
}

// The cell of content drawn at 600 dpi (scale 8).
RecordingOutputDev::Cell cellOf(const std::string& pattern, const std::string& space = "/Pattern CS ",
                                const std::string& colour = {})
{
    RecordingOutputDev dev;
    run(dev, space + colour + " /" + pattern + " SCN 0 0 m 9 9 l S", fill_resources::resources());
    return dev.lastCell();
}

// Pixel (x, y) with y counted upwards from the bottom row.
const unsigned char* pixel(const RecordingOutputDev::Cell& c, int x, int y)
{
    const size_t row = c.height - 1 - static_cast<size_t>(y);
    return c.bytes.data() + (row * c.width + static_cast<size_t>(x)) * 4;
}

TEST(RegistrationCell, PathsAreDrawnYUpWithoutAntialiasing)
{
    const auto cell = cellOf("PCol4");
    ASSERT_EQ(cell.width, 32u);
    ASSERT_EQ(cell.bytes.size(), 32u * 32u * 4u);
    // The red square 0..2 units covers the bottom-left 16 x 16 pixels,
    // premultiplied and opaque; the top-right stays as it started.
    const unsigned char* red = pixel(cell, 0, 0);
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2], red[3]}), (std::vector<int>{255, 0, 0, 255}));
    const unsigned char* edge = pixel(cell, 15, 15);
    EXPECT_EQ(edge[0], 255);
    EXPECT_EQ(edge[1], 0);
    const unsigned char* outside = pixel(cell, 16, 10);
    EXPECT_EQ((std::vector<int>{outside[0], outside[1], outside[2], outside[3]}),
              (std::vector<int>{255, 255, 255, 255}));
    // No pixel holds a blend of the two colours.
    for (size_t i = 0; i < cell.bytes.size(); i += 4) {
        const unsigned char* p = cell.bytes.data() + i;
        const bool known = (p[0] == 255 && p[1] == 0 && p[2] == 0) || (p[0] == 0 && p[1] == 0 && p[2] == 255) ||
                           (p[0] == 255 && p[1] == 255 && p[2] == 255);
        ASSERT_TRUE(known) << "pixel " << i / 4 << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    }
}

TEST(RegistrationCell, UncolouredCellsTakeTheStrokeColourAndItsBackground)
{
    // Gray 0.5 through the underlying space, not as a red component.
    const auto cell = cellOf("PUnc4", "/CSUncGray CS ", "0.5");
    ASSERT_EQ(cell.width, 32u);
    const unsigned char* p = pixel(cell, 1, 1);
    EXPECT_EQ(p[0], 128);
    EXPECT_EQ(p[1], 128);
    EXPECT_EQ(p[2], 128);
}

TEST(RegistrationCell, EachSubpathIsFilledAlone)
{
    // A square with a square hole: filled one subpath at a time, the hole
    // is painted too.
    const auto cell = cellOf("PHole");
    ASSERT_EQ(cell.width, 32u);
    EXPECT_EQ(pixel(cell, 16, 16)[1], 0);
    EXPECT_EQ(pixel(cell, 16, 16)[0], 255);
}

TEST(RegistrationCell, UncolouredCellsGetTheLastStrokeColourBehindThemOnColourPagesOnly)
{
    struct Row {
        const char* name;
        int printMode;
        int colorPage;
        int extLevel;
        bool background;
    };
    const Row rows[] = {
        {"colour page", 3, 1, 0, true},
        {"mono page, mode 3, level 0", 3, 0, 0, false},
        {"mono page, mode 3, level 1", 3, 0, 1, true},
        {"mono page, mode 2", 2, 0, 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RecordingOutputDev dev;
        _DrvInfo info;
        info.resolution = 600;
        info.printMode = static_cast<int16_t>(r.printMode);
        info.colorPage = r.colorPage;
        info.extColorPattern = 1;
        info.extCommandLevel = static_cast<int16_t>(r.extLevel);
        dev.setDrvInfo(info);
        run(dev, "0 1 0 RG 0 0 m 1 1 l S /CSUncGray CS 0 /PUnc4 SCN 0 0 m 9 9 l S", fill_resources::resources());
        const auto& cell = dev.lastCell();
        ASSERT_EQ(cell.width, 32u);
        const unsigned char* outside = pixel(cell, 30, 30);
        EXPECT_EQ(outside[0], r.background ? 0 : 255);
        EXPECT_EQ(outside[1], 255);
        EXPECT_EQ(pixel(cell, 1, 1)[1], 0);  // the cell's own black square
    }
}

TEST(RegistrationCell, MaskCellsHoldOneBytePerPixel)
{
    const auto cell = cellOf("PMask", "/CSUncGray CS ", "0");
    ASSERT_EQ(cell.kind, 1);
    ASSERT_EQ(cell.bytes.size(), 32u * 32u);
    // 8 x 2 mask bits replicated 4 x 16 times; a clear bit paints.
    EXPECT_EQ(cell.bytes[0], 0);          // first row: F0 -> first 4 bits set, do not paint
    EXPECT_EQ(cell.bytes[16], 255);       // bits 4..7 clear
    EXPECT_EQ(cell.bytes[16 * 32], 255);  // second row: 0F
    EXPECT_EQ(cell.bytes[16 * 32 + 16], 0);
}

TEST(RegistrationCell, ReviewedCellsArePinnedAsPng)
{
    const bool update = std::getenv("VORNA_UPDATE_GOLDEN") != nullptr;
    const char* const names[] = {"PCol4", "PDash", "PImg", "PMaskCol", "PBig"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto cell = cellOf(name);
        ASSERT_EQ(cell.bytes.size(), cell.width * cell.height * 4);
        const std::filesystem::path png =
            std::filesystem::path(VORNA_INTERP_GOLDEN_DIR) / ("cell_" + std::string(name) + ".png");
        const int side = static_cast<int>(cell.width);
        if (update) {
            ASSERT_TRUE(platform::gfx::writePNGFile(png.string(), cell.bytes.data(), side, side,
                                                    static_cast<size_t>(side) * 4,
                                                    platform::gfx::PixelLayout::RGBAPremultipliedLast));
            continue;
        }
        auto image = platform::gfx::Image::fromPNGFile(png.string(), false);
        ASSERT_NE(image, nullptr) << png;
        ASSERT_EQ(image->width(), side);
        EXPECT_EQ(image->rgba(), cell.bytes);
    }
}

// An image drawn into a cell holds its buffers on the job's memory; past it
// the image is left out of the cell with one debug line.
TEST(RegistrationCell, AnImagePastTheJobsMemoryIsLeftOutOfTheCell)
{
    // A black 1024 x 1024 image over the whole cell: 8 MiB of buffers.
    const std::string resources =
        "<< /XObject << /Black << /Subtype /Image /Width 1024 /Height 1024 /BitsPerComponent 8 /ColorSpace "
        "/DeviceGray /Length 1048576 >> stream " +
        std::string(1 << 20, '\0') +
        "endstream >> /Pattern << /PBlack << /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] /XStep 4 "
        "/YStep 4 >> stream q 4 0 0 4 0 0 cm /Black Do Q endstream >> >>";
    const struct {
        uint64_t budget;
        int red;
        bool debug;
    } cases[] = {{uint64_t{1} << 30, 0, false}, {4 << 20, 255, true}};
    auto job = filter::job::testing::makeOfflineJob();
    ASSERT_NE(job, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        job->memory().setBudget(c.budget);
        RecordingOutputDev dev;
        testing::internal::CaptureStderr();
        run(dev, "/Pattern CS /PBlack SCN 0 0 m 9 9 l S", resources, job.get());
        const std::string err = testing::internal::GetCapturedStderr();
        const auto cell = dev.lastCell();
        ASSERT_EQ(cell.bytes.size(), 32u * 32u * 4u);
        EXPECT_EQ(pixel(cell, 1, 1)[0], c.red);
        EXPECT_EQ(err.rfind("DEBUG: a pattern cell's image of ", 0) == 0, c.debug) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), c.debug ? 1 : 0) << err;
        EXPECT_EQ(job->memory().held(), 0u);
    }
}

TEST(RegistrationCell, ImageDataIsReleasedWithTheFiltersAllocator)
{
    // Under the leak checker: the block is freed, and none is ignored.
    DataProviderReleaseDataCallback(nullptr, gmalloc(64), 64);
    DataProviderReleaseDataCallback(nullptr, nullptr, 0);
}

}  // namespace

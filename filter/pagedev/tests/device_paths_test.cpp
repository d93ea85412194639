// Fill and stroke on the device: rectangles as four corners, thin fills as
// outlines, the general path, and the fills that are painted as lines.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "device_fixture.h"
#include "filter/core/gstring.h"
#include "filter/interp/gfx_path.h"
#include "filter/interp/gfx_state.h"
#include "filter/jobrun/job_globals.h"
#include "filter/jobrun/pdf_reference.h"
#include "filter/pagedev/path_convert.h"
#include "image_fixture.h"
#include "pdf_files.h"
#include "test_support/mutator.h"
#include "test_support/recording_output_dev.h"
#include "test_support/temp_root.h"

using device_test::DeviceTest;

namespace {

// This one size fills the page box, the y offset of the matrix and the page start of the clip
// test. They must agree: user y goes to 1000 - y, and counting from the page top gives y again, so
// 70 is written as 70.
constexpr double kPage = 1000;

// Each test gets its own job, device and state. The device is built on the job, so job_ stands
// before dev_: members are destroyed in reverse order, and the job outlives the device.
class DevicePaths : public DeviceTest {
protected:
    void SetUp() override
    {
        job_ = makeJob(model());
        dev_ = makeDevice(*job_);
        // A fatal failure in SetUp keeps the test body from running, so the tests use dev_ without
        // checking it again.
        ASSERT_TRUE(dev_->isOk());
        dev_->writePreCommands();
        // User space maps to dots with y flipped once more by the device, so
        // that commands carry the user coordinates.
        state_.setCTM(1, 0, 0, -1, 0, kPage);
        dev_->startPage(1, &state_);
        // The first drawing sends the page clip; keep it out of the way.
        dev_->deviceGState()->sendCurrentGState(&state_);
        // Drops what the setup itself wrote, so a test that reads the live commands sees only its
        // own drawing.
        clearLive();
    }

    // The path commands of the last drawing, from its "bgpG" on.
    std::vector<std::string> lastPath()
    {
        const auto lines = decodedLive();
        clearLive();
        // Starting at the end gives an empty list when no "bgpG 0" was written. The loop does not
        // stop at a match, so the last path wins over earlier ones, such as a clip sent before the
        // drawing.
        size_t at = lines.size();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == "bgpG 0") {
                at = i;
            }
        }
        return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(at, lines.size())), lines.end());
    }

    GfxPath* path() { return state_.getPath(); }

    std::unique_ptr<filter::job::GlobalVPParams> job_;
    std::unique_ptr<filter::pagedev::KLXPageOutputDev> dev_;
    GfxState state_{72, 72, 0, 0, kPage, kPage, 0, 1};
};

// Visits the corners from (x, y) along x first. Negative sizes are allowed and turn the start into
// the far corner, which the filled rectangle test relies on.
void rect(GfxPath* p, double x, double y, double w, double h)
{
    p->moveTo(x, y);
    p->lineTo(x + w, y);
    p->lineTo(x + w, y + h);
    p->lineTo(x, y + h);
    p->close();
}

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(DevicePaths, AFilledRectangleIsItsFourCorners)
{
    // The path runs (110,70), (10,70), (10,20), (110,20). The expected command starts at the
    // smallest corner (10,20) and goes up y first, so neither the start nor the direction of the
    // path shows in the output.
    rect(path(), 110, 70, -100, -50);
    dev_->fill(&state_);
    EXPECT_EQ(lastPath(),
              (Lines{"bgpG 0", "mvpG 0;10;20", "lnpG 0;4;10;20;10;70;110;70;110;20", "clpG", "enpG 0", "drpG 0;1"}));
}

TEST_F(DevicePaths, ARectangleWithoutWidthOrHeightIsWidenedToOneDot)
{
    struct Case {
        double w, h;
        const char* corners;
    };
    // The far edge moves by one dot when it falls on the near one: width 0 at x 10 gives 10 to 11,
    // height 0 at y 20 gives 20 to 21. The other side keeps its length.
    const Case cases[] = {{0, 50, "lnpG 0;4;10;20;10;70;11;70;11;20"}, {100, 0, "lnpG 0;4;10;20;10;21;110;21;110;20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corners);
        rect(path(), 10, 20, c.w, c.h);
        dev_->fill(&state_);
        // Each case must start from an empty path, as only a path of a single rectangle can be
        // expected to come out as four corners.
        state_.clearPath();
        const Lines lines = lastPath();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[2], c.corners);
    }
}

TEST_F(DevicePaths, AStrokedRectangleAndATriangleGoTheGeneralWay)
{
    // The rectangle that a fill would send as one four-point command is written side by side when
    // stroked. The way back to (10,20) is a line of its own before "clpG", and "enpG" carries no
    // parameter here.
    rect(path(), 10, 20, 100, 50);
    dev_->stroke(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;20", "lnpG 0;1;110;20", "lnpG 0;1;110;70", "lnpG 0;1;10;70",
                                 "lnpG 0;1;10;20", "clpG", "enpG", "drpG 0;0"}));
    state_.clearPath();
    // Three corners do not make the rectangle form, so even a fill goes point by point. The last
    // parameter of "drpG" tells the two apart: 1 after a fill, 0 after a stroke.
    path()->moveTo(10, 10);
    path()->lineTo(100, 10);
    path()->lineTo(50, 80);
    path()->close();
    dev_->fill(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;10", "lnpG 0;1;100;10", "lnpG 0;1;50;80", "lnpG 0;1;10;10",
                                 "clpG", "enpG", "drpG 0;1"}));
}

TEST_F(DevicePaths, AFilledSegmentIsAnOpenOutline)
{
    // A vertical segment has no area, so it is widened in x: 10 to 11 along the whole length from
    // 20 to 70. The outline returns to its start by a line and gets no "clpG".
    path()->moveTo(10, 20);
    path()->lineTo(10, 70);
    dev_->fill(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;20", "lnpG 0;1;11;20", "lnpG 0;1;11;70", "lnpG 0;1;10;70",
                                 "lnpG 0;1;10;20", "enpG", "drpG 0;1"}));
    state_.clearPath();
    // A slanted segment is widened in y at its far end instead: (60,70) becomes (60,71). Both ends
    // appear twice, which keeps the five-point form of the vertical case.
    path()->moveTo(10, 20);
    path()->lineTo(60, 70);
    dev_->fill(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;20", "lnpG 0;1;10;20", "lnpG 0;1;60;71", "lnpG 0;1;60;71",
                                 "lnpG 0;1;10;20", "enpG", "drpG 0;1"}));
}

TEST_F(DevicePaths, AFillThatIsALineIsPaintedAsAStroke)
{
    // All three points have y 10, and the last one comes back to within one dot of the start, 11
    // against 10, so the path encloses nothing.
    path()->moveTo(10, 10);
    path()->lineTo(100, 10);
    path()->lineTo(11, 10);
    EXPECT_EQ(dev_->checkLineFill(&state_), 1);
    dev_->fill(&state_);
    const Lines lines = lastPath();
    ASSERT_FALSE(lines.empty());
    // The closing 0 is that of a stroke, although fill was called; a real fill would end in "drpG
    // 0;1".
    EXPECT_EQ(lines.back(), "drpG 0;0");
}

TEST_F(DevicePaths, ACurveIsWrittenUnlessItsPointsMeetInOneDot)
{
    path()->moveTo(10, 10);
    // The 3 in the expected command counts the points that follow: two control points and the end.
    // The start is the current point and is not repeated.
    path()->curveTo(20, 30, 40, 30, 50, 10);
    dev_->stroke(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;10", "bzpG 0;3;20;30;40;30;50;10", "enpG", "drpG 0;0"}));
    state_.clearPath();
    path()->moveTo(10, 10);
    // All the points of this curve come to the dot (10,10), where the path already is. The curve
    // is left out, but the path is still begun, ended and painted.
    path()->curveTo(10.2, 10.2, 10.1, 10.1, 10.3, 10.3);
    dev_->stroke(&state_);
    EXPECT_EQ(lastPath(), (Lines{"bgpG 0", "mvpG 0;10;10", "enpG", "drpG 0;0"}));
}

TEST_F(DevicePaths, AStrokedPathReturningToItsStartWithCurvesIsClosed)
{
    // The two curves go from (10,10) to (50,10) and back without a call of close(), so a "clpG"
    // can only come from the device noticing the return.
    path()->moveTo(10, 10);
    path()->curveTo(20, 40, 40, 40, 50, 10);
    path()->curveTo(40, -20, 20, -20, 10, 10);
    dev_->stroke(&state_);
    Lines lines = lastPath();
    ASSERT_GE(lines.size(), 3u);
    // The list ends with "clpG", "enpG", "drpG", so the third line from the end is the place of
    // the close.
    EXPECT_EQ(lines[lines.size() - 3], "clpG");
    state_.clearPath();
    path()->moveTo(10, 10);
    path()->curveTo(20, 40, 40, 40, 50, 10);
    path()->curveTo(40, -20, 20, -20, 10, 10);
    // The same outline filled gets no "clpG" at all; the path is rebuilt above so that both
    // drawings start alike.
    dev_->fill(&state_);
    lines = lastPath();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "clpG"), 0);
}

// General paths keep every user point on the page within one dot of where
// the matrix puts it, through any scaling and turning.
TEST_F(DevicePaths, GeneralPathsLandWithinOneDotOfTheMatrix)
{
    test_support::Mutator random(35);
    for (int round = 0; round < 200; ++round) {
        const double angle = static_cast<double>(random.next() % 360) * 3.14159265358979 / 180;
        const double scale = 0.5 + static_cast<double>(random.next() % 150) / 100;
        const double a = scale * std::cos(angle);
        const double b = scale * std::sin(angle);
        // The matrix turns and scales about (500,500). User points lie within 100 of the origin on
        // each axis, so at most about 141.4 * 1.99 = 281 dots from the centre, and none leaves the
        // 1000-dot page.
        state_.setCTM(a, b, -b, a, 500, 500);
        state_.clearPath();
        std::vector<std::pair<double, double>> points;
        const int n = 3 + static_cast<int>(random.next() % 8);
        for (int i = 0; i < n; ++i) {
            points.emplace_back(static_cast<double>(random.next() % 20000) / 100 - 100,
                                static_cast<double>(random.next() % 20000) / 100 - 100);
        }
        path()->moveTo(points[0].first, points[0].second);
        for (int i = 1; i < n; ++i) {
            path()->lineTo(points[static_cast<size_t>(i)].first, points[static_cast<size_t>(i)].second);
        }
        dev_->stroke(&state_);
        const Lines lines = lastPath();
        // One "bgpG", one "mvpG", n - 1 "lnpG", one "enpG" and one "drpG" make n + 3 lines. The
        // path is open, so there is no "clpG", and an exact count also shows that no point was
        // dropped or added.
        ASSERT_EQ(lines.size(), static_cast<size_t>(n) + 3);
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(lines[static_cast<size_t>(i) + 1]);
            int x = 0;
            int y = 0;
            const char* format = i == 0 ? "mvpG 0;%d;%d" : "lnpG 0;1;%d;%d";
            ASSERT_EQ(std::sscanf(lines[static_cast<size_t>(i) + 1].c_str(), format, &x, &y), 2);
            const auto [ux, uy] = points[static_cast<size_t>(i)];
            // Device space of the matrix, then y counted from the page top.
            const double dx = a * ux - b * uy + 500;
            const double dy = kPage - (b * ux + a * uy + 500);
            // The commands carry whole dots while the matrix gives fractions, hence a tolerance
            // instead of equality.
            EXPECT_LE(std::abs(x - dx), 1.0);
            EXPECT_LE(std::abs(y - dy), 1.0);
        }
    }
}

// Calls the conversion directly on point arrays. It answers 1 when it has replaced the points in
// place by a five-point outline, and 0 for a shape with real area.
TEST(PathConvert, ThinShapesBecomeOutlines)
{
    struct Case {
        const char* name;
        std::vector<_CoordinatePoint> in;
        int32_t result;
        std::vector<_CoordinatePoint> out;
    };
    // The vertical pair gains a dot in x, (5,9) to (6,9), the slanted one in y, (8,9) to (8,10).
    // The two "far end" cases give one result, whether the distant point (50,5) comes second or
    // third.
    const Case cases[] = {
        {"vertical pair", {{5, 5}, {5, 9}, {5, 5}, {5, 5}}, 1, {{5, 5}, {6, 5}, {6, 9}, {5, 9}, {5, 5}}},
        {"slanted pair", {{5, 5}, {8, 9}, {5, 5}, {5, 5}}, 1, {{5, 5}, {5, 5}, {8, 10}, {8, 10}, {5, 5}}},
        {"far end B", {{5, 5}, {50, 5}, {6, 6}, {5, 5}, {5, 5}}, 1, {{5, 5}, {6, 5}, {51, 5}, {50, 5}, {5, 5}}},
        {"far end D", {{5, 5}, {6, 6}, {50, 5}, {5, 5}, {5, 5}}, 1, {{5, 5}, {6, 5}, {51, 5}, {50, 5}, {5, 5}}},
        {"wide triangle", {{5, 5}, {50, 5}, {25, 40}, {5, 5}, {5, 5}}, 0, {}},
        {"a first point at the origin is dropped",
         {{0, 0}, {0, 0}, {5, 5}, {0, 0}, {0, 0}},
         1,
         {{5, 5}, {5, 5}, {0, 1}, {0, 1}, {5, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<_CoordinatePoint> p = c.in;
        // The outline always needs five points and is written over the input, so a four-point case
        // needs room for one more. The count passed below stays that of the input.
        p.resize(std::max<size_t>(p.size(), 5));
        EXPECT_EQ(filter::pagedev::checkFillPathStroke(p.data(), static_cast<int32_t>(c.in.size())), c.result);
        for (size_t i = 0; i < c.out.size(); ++i) {
            EXPECT_EQ(p[i].x, c.out[i].x) << i;
            EXPECT_EQ(p[i].y, c.out[i].y) << i;
        }
    }
}

namespace {

// The numbers of one command or log line after its name.
std::vector<double> numbersOf(const std::string& text)
{
    std::vector<double> out;
    std::string token;
    std::istringstream in(text);
    while (std::getline(in, token, ' ')) {
        // Semicolons become blanks so that one stream reads all the numbers: "0;1;110;20" gives 0,
        // 1, 110 and 20. A word that is not a number ends its token without adding anything.
        for (char& c : token) {
            if (c == ';') {
                c = ' ';
            }
        }
        std::istringstream parts(token);
        double v = 0;
        while (parts >> v) {
            out.push_back(v);
        }
    }
    return out;
}

}  // namespace

// The same page through the recording device and through this one: every
// point of the general paths lands within one dot of the recorded device
// polygon, y counted from the page top.
TEST_F(DeviceTest, PathsDecodeBackToTheRecordedPolygonsWithinOneDot)
{
    test_support::TempRoot root;
    const auto path = root.dir() / "paths.pdf";
    // Two open strokes and two closed fills, none of them a rectangle, so that each is written
    // point by point. The last one is drawn under a doubled and shifted matrix.
    pdf_files::onePage("1 0 0 RG 3 w 72 400 m 300 560 l 500 420 l S\n"
                       "0 0 1 rg 50 50 m 450 80 l 250 450 l h f\n"
                       "0 g 100 700 m 150 780 l 220 760 l 260 690 l 180 650 l h f\n"
                       "2 0 0 2 100 100 cm 0.5 0.5 0.5 RG 1 w 10 10 m 60 40 l 90 10 l 120 70 l S\n")
        .write(path);
    auto job = makeJob(model());
    globalVPParams = job.get();
    GString name(path.c_str());
    PDFReference doc(&name, nullptr, nullptr, nullptr);
    ASSERT_TRUE(doc.isOk());
    test_support::RecordingOutputDev recording;
    doc.ProcessingPages(&recording, 1, 1, job->getResolution(), 0);
    int32_t pageHeight = 0;
    {
        // The page height is copied out because the device is destroyed at the end of this block,
        // before its output is decoded.
        auto dev = makeDevice(*job);
        doc.ProcessingPages(dev.get(), 1, 1, job->getResolution(), 0);
        pageHeight = dev->pageHeight;
    }
    // The global does not own the job, which is destroyed at the end of the test, so it must not
    // keep pointing there.
    globalVPParams = nullptr;

    // The device's general paths, one point list per painted path.
    std::vector<std::vector<double>> written;
    std::vector<double> points;
    for (const std::string& line : decoded()) {
        if (line == "bgpG 0") {
            points.clear();
        } else if (line.rfind("mvpG 0;", 0) == 0 || line.rfind("lnpG 0;1;", 0) == 0) {
            const std::vector<double> v = numbersOf(line.substr(line.find(' ') + 1));
            // The point is the last two numbers in both commands: "mvpG 0;x;y" has one parameter
            // before it, "lnpG 0;1;x;y" has two.
            points.push_back(v[v.size() - 2]);
            points.push_back(v[v.size() - 1]);
        } else if (line.rfind("drpG", 0) == 0) {
            // Only "drpG" makes a path count. The points of a path that is not painted, such as a
            // clip, are thrown away at the next "bgpG 0".
            written.push_back(points);
        }
    }
    std::vector<std::vector<double>> recorded;
    for (const std::string& line : recording.lines()) {
        if (line.rfind("fill ", 0) != 0 && line.rfind("stroke ", 0) != 0) {
            continue;
        }
        std::vector<double> p;
        std::istringstream in(line.substr(line.find(" M ")));
        for (std::string token; in >> token;) {
            if (token == "M" || token == "L") {
                double x = 0;
                double y = 0;
                in >> x >> y;
                p.push_back(x);
                p.push_back(pageHeight - y);
            }
        }
        recorded.push_back(p);
    }
    // One path for each painting operator of the page. Equal counts also make the index into
    // recorded valid in the loop below.
    ASSERT_EQ(written.size(), 4u);
    ASSERT_EQ(written.size(), recorded.size());
    for (size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        // A closed fill repeats its first point; the recording has it too.
        ASSERT_EQ(written[i].size(), recorded[i].size());
        for (size_t k = 0; k < written[i].size(); ++k) {
            EXPECT_LE(std::abs(written[i][k] - recorded[i][k]), 1.0) << k;
        }
    }
}

TEST_F(DevicePaths, ACancelOfTheJobStopsTheClipWork)
{
    // Copies the points out, so that the comparison after the second clip does not look at storage
    // the device may have changed meanwhile.
    auto points = [](const _PolyStorage* p) {
        std::vector<std::pair<double, double>> out;
        for (int32_t i = 0; i < p->count; ++i) {
            out.emplace_back(p->points[i].x, p->points[i].y);
        }
        return out;
    };
    filter::clip::DeviceGState* gs = dev_->deviceGState();
    rect(path(), 100, 100, 200, 200);
    dev_->clip(&state_);
    state_.clearPath();
    ASSERT_FALSE(gs->clipFailed);
    ASSERT_EQ(gs->clipCount, 1);
    const auto before = points(gs->clipPolygons);

    job_->setCancelJob();
    // This square overlaps the first one, 100 to 300, so a finished intersection would be 150 to
    // 300. After the cancel the old polygon must stand unchanged, with the failure flag set.
    rect(path(), 150, 150, 200, 200);
    dev_->clip(&state_);
    state_.clearPath();
    EXPECT_TRUE(gs->clipFailed);
    EXPECT_EQ(gs->clipCount, 1);
    EXPECT_EQ(points(gs->clipPolygons), before);

    // The fill that the unfinished clip governs is not drawn.
    clearLive();
    // The fill covers the whole clip, so an empty output cannot come from the two not meeting.
    rect(path(), 10, 10, 900, 900);
    dev_->fill(&state_);
    state_.clearPath();
    EXPECT_TRUE(decodedLive().empty());
}

// Each drawing the device answers writes something when it runs; text
// without a font writes only the clip made before it, not yet sent.
TEST_F(DevicePaths, AFailedClipSkipsTheDrawingItGovernsUntilItsRestore)
{
    struct Drawing {
        const char* name;
        std::function<void()> draw;
    };
    auto painted = [this](void (filter::pagedev::KLXPageOutputDev::*paint)(GfxState*)) {
        return [this, paint] {
            rect(path(), 10, 10, 900, 900);
            (dev_.get()->*paint)(&state_);
            state_.clearPath();
        };
    };
    // An image of 4 x 2 samples over 200 x 100 points at (120, 150).
    auto image = [this](bool mask) {
        return [this, mask] {
            // Maps the unit square of the image to x 120 to 320 and y 150 to 250 in user
            // coordinates, which overlaps both the outer clip and the smaller one made inside it.
            state_.setCTM(200, 0, 0, -100, 120, kPage - 150);
            // A mask row of 4 samples takes one byte, so 2 rows take 2; the colour image needs 4 *
            // 2 * 3 = 24 bytes.
            image_test::BytesStream str(mask ? std::string("\x0F\xF0") : std::string(24, '\x80'));
            if (mask) {
                dev_->drawImageMask(&state_, nullptr, &str, 4, 2, 0, 0);
            } else {
                std::unique_ptr<GfxImageColorMap> map(image_test::rgbMap());
                dev_->drawImage(&state_, nullptr, &str, 4, 2, map.get(), nullptr, 0, 0);
            }
            state_.setCTM(1, 0, 0, -1, 0, kPage);
        };
    };
    const Drawing drawings[] = {
        {"fill", painted(&filter::pagedev::KLXPageOutputDev::fill)},
        {"even-odd fill", painted(&filter::pagedev::KLXPageOutputDev::eoFill)},
        {"stroke", painted(&filter::pagedev::KLXPageOutputDev::stroke)},
        {"image", image(false)},
        {"image mask", image(true)},
        {"text",
         [this] {
             GString s("A");
             dev_->drawString(&state_, &s);
         }},
    };
    filter::clip::DeviceGState* gs = dev_->deviceGState();
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        for (const bool fail : {false, true}) {
            SCOPED_TRACE(fail ? "the clip failed" : "the clip was made");
            dev_->deviceGState()->startPage(static_cast<float>(kPage), static_cast<float>(kPage));
            dev_->saveState(&state_);
            if (fail) {
                // Makes the clip fail for want of memory. The setting is taken back right after
                // this clip, so that the next one fails or succeeds on its own.
                dev_->polygonClip()->failAllocationAfter(0);
            }
            rect(path(), 100, 100, 200, 200);
            dev_->clip(&state_);
            state_.clearPath();
            dev_->polygonClip()->failAllocationAfter(-1);
            ASSERT_EQ(gs->clipFailed, fail);
            clearLive();
            d.draw();
            // The two must be equal: nothing is written after a failed clip, and something after a
            // good one, which shows that the drawing would otherwise have produced output.
            EXPECT_EQ(decodedLive().empty(), fail);
            // A clip made under the failed one still leaves it in force.
            rect(path(), 150, 150, 100, 100);
            dev_->clip(&state_);
            state_.clearPath();
            clearLive();
            d.draw();
            EXPECT_EQ(decodedLive().empty(), fail);

            // Undoes the save made at the start of the round, and with it both clips and the
            // failure flag.
            dev_->restoreState(&state_);
            EXPECT_FALSE(gs->clipFailed);
            clearLive();
            // The square from 10 to 30 lies outside both clips. The check looks for "drpG 0;1"
            // anywhere, so clip commands written ahead of the fill do not disturb it.
            rect(path(), 10, 10, 20, 20);
            dev_->fill(&state_);
            state_.clearPath();
            const std::vector<std::string> lines = decodedLive();
            EXPECT_NE(std::find(lines.begin(), lines.end(), "drpG 0;1"), lines.end());
        }
    }
}

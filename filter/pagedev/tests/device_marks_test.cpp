// The page security-mark pass of the page-language device over a recording
// mark drawer: where each mark goes, the image it is sent as, the clip
// around it, and the trust patterns' commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "filter/interp/gfx_state.h"
#include "security_standin/recording_security.h"

namespace device_test {
namespace {

using Lines = std::vector<std::string>;
using security_standin::patternRecord;
using security_standin::RecordingSecurity;

// The mark support value of the model in most tests here. Stamps need its low byte to be non-zero:
// a value of 0x100 gives no mark image even with a valid stamp type. The trust pattern test shows
// that the same value also picks the form the pattern is written in.
constexpr int16_t kMarksOnPages = 1;

// Builds a job, then a device whose writer and mark drawer the test can look into, and runs one
// page through it. The tests keep one order: markJob, the job's settings and arrange_, markDevice,
// onePage. onePage reaches the job through job_, which markDevice sets, and drawer_ is a plain
// pointer to a drawer whose ownership went to the device, so both are usable only after markDevice
// and while their objects live.
class MarkPass : public DeviceTest {
protected:
    // A job on the model (colour when colour, with alpha blending when
    // alpha), the printer intersecting clips when intersect.
    std::unique_ptr<filter::job::GlobalVPParams> markJob(int16_t support, bool colour = false, bool alpha = false,
                                                         int8_t intersect = 2, const std::string& options = "")
    {
        // The flags are captured by value because edit is copied into the model and called from
        // there, not from this function.
        FakeModelEdit edit = [colour, alpha](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mColorPrinter = colour ? 1 : 0;
            e.mAlphaBlendSupport = alpha ? 1 : 0;
        };
        filter::job::test::FakeModel m = model(intersect, support);
        m.edit = edit;
        auto job = makeJob(m, options);
        // Colour is set twice, in the model through edit and here in the job's own settings. The
        // two are kept equal, so a case is colour or monochrome throughout.
        job->userParams().record().printCommon.colorMode = colour ? 1 : 0;
        // One page on a sheet side; the 4-up test overwrites this with 4 after markJob has
        // returned.
        job->userParams().record().layout.layoutPage = 1;
        return job;
    }

    std::unique_ptr<filter::pagedev::KLXPageOutputDev> markDevice(filter::job::GlobalVPParams& job)
    {
        // Kept for onePage, which lays the page out on this job. The job has to outlive the
        // device, since the setup and the writer both hold pointers to it.
        job_ = &job;
        filter::pagedev::KLXPageDeviceSetup setup;
        setup.outputName = "-";
        setup.params = &job;
        setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
            // Ownership of the writer passes to the caller of makeWriter; live_ keeps a plain
            // pointer to it, so it must not be used once the device has been reset.
            auto writer = std::make_unique<CapturingWriter>(&job, &stream_);
            live_ = writer.get();
            return writer;
        };
        setup.makeSecurity = [this](filter::job::GlobalVPParams&) {
            auto drawer = std::make_unique<RecordingSecurity>();
            // Black with full alpha, so that what a density does to the pixels shows directly in
            // the numbers sent: the transfer test expects 0, 0, 0 with alpha 127 at half density.
            drawer->paint = platform::gfx::Color{0, 0, 0, 1};
            // arrange_ runs when the device asks for its drawer, not when a test assigns it, so it
            // has to be set before markDevice is called. It may stay empty, as in the header test,
            // and the drawer then keeps its defaults.
            if (arrange_) {
                arrange_(*drawer);
            }
            drawer_ = drawer.get();
            return drawer;
        };
        return std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
    }

    // One 1-up page with an upright matrix (one point a dot): what the
    // device wrote from the page's start on.
    Lines onePage(filter::pagedev::KLXPageOutputDev& dev)
    {
        dev.writePreCommands();
        clearLive();
        // The page loop lays the page out first, which gives the header frame.
        int x = 0, y = 0, w = 0, h = 0;
        double dpi = 0;
        filter::job::PMRect cell;
        filter::job::GlobalVPParams& g = *job_;
        // Called for its effect on the job alone: the offsets, sizes, resolution and cell it hands
        // back are dropped. The header test reads the resulting frame afterwards through
        // getLayoutBorderBounds.
        g.calcLayoutParam(1, g.getResolution(), &x, &y, &w, &h, &dpi, &cell);
        // Replaces the matrix the state was constructed with, so a point (x, y) maps to the dot
        // (x, y) without a flip.
        state_.setCTM(1, 0, 0, 1, 0, 0);
        dev.startPage(1, &state_);
        dev.endPage(&state_);
        return decodedLive();
    }

    // The lines from the first one starting with from on.
    static Lines from(const Lines& lines, const std::string& first)
    {
        // When no line starts with the wanted text, this is the end and the result is an empty
        // list. Callers therefore check the size before they index into it.
        const auto at =
            std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(first, 0) == 0; });
        return Lines(at, lines.end());
    }

    using FakeModelEdit = std::function<void(_TabrixEnvironment&, _TabrixEnvironmentNext&)>;
    std::function<void(RecordingSecurity&)> arrange_;
    RecordingSecurity* drawer_ = nullptr;
    filter::job::GlobalVPParams* job_ = nullptr;
    // A page of 595 x 842 points at 72 dpi. The state is shared by all pages of a test, so each
    // page sets the matrix again before it starts.
    GfxState state_{72, 72, 0, 0, 595, 842, 0, 1};
};

// The lines of each mark image: its place and its header.
Lines images(const Lines& lines)
{
    Lines out;
    // Written as i + 2 < size() because size() is unsigned and size() - 2 would wrap for fewer
    // than two lines. X and Y must be neighbours, and the line after them is taken as the header
    // whatever it is, so a command slipped in between would show up in the comparison.
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (lines[i].rfind("X ", 0) == 0 && lines[i + 1].rfind("Y ", 0) == 0) {
            out.push_back(lines[i] + " " + lines[i + 1] + " " + lines[i + 2]);
        }
    }
    return out;
}

// Compares whole lines, so "cppE 1" does not count "cppE 2" or a line with more parameters; use
// starting to count by prefix.
size_t count(const Lines& lines, const std::string& line)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool contains(const Lines& lines, const std::string& line)
{
    return count(lines, line) > 0;
}

// Every case checks two records of the same page: what the device asked of the drawer, and where
// the resulting bitmap went in the stream. The coordinates in the drawer's lines belong to the
// mark's own bitmap, those in the X and Y lines to the page of 2379 x 3408 dots.
TEST_F(MarkPass, EachStampTypeTakesItsBranchAndPlace)
{
    struct Case {
        const char* name;
        int16_t type;
        std::function<void(filter::job::GlobalVPParams&, RecordingSecurity&)> arrange;
        Lines drawn;  // the drawer's calls after "mode 1"
        Lines images;
    };
    // The common box, 100 x 40 dots at (500, 600). Picture stamps get a bitmap of 101 x 41 for it.
    // The second-generation text stamp is also placed half a dot in, at 0.5,0.5, which centres 100
    // x 40 in 101 x 41.
    const auto rect = [](RecordingSecurity& s) { s.stamp.markRect = platform::gfx::Rect::make(500, 600, 100, 40); };
    const Case cases[] = {
        {"picture at angle 0: the box is one dot larger",
         5,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) { rect(s); },
         {"stamp info", "watermark 0,0 100x40 in 0,0 101x41"},
         {"X 500 Y 600 scrI 2;104;0;30;101;41;101;41;0"}},
        {"picture turned by a right angle: centred on the upright one",
         4,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) {
             // A right angle swaps the bitmap's sides to 41 x 101. Its place keeps the centre of
             // the upright box, with halves cut towards zero: 500 + (100 - 41) / 2 = 529 and 600 +
             // (40 - 101) / 2 = 570.
             rect(s);
             s.stamp.angle = 90;
         },
         {"stamp info", "watermark 0,0 100x40 in 0,0 41x101"},
         {"X 529 Y 570 scrI 2;104;0;30;41;101;41;101;0"}},
        {"the job's own stamp rectangle",
         1,
         [](filter::job::GlobalVPParams& g, RecordingSecurity&) {
             // The rectangle comes from the job and not from the drawer, which is why this case
             // expects no "stamp info" call. The extra dot is added here too: 60 x 10 becomes 61 x
             // 11.
             g.userParams().record().layout.stampMarkRect = {{20, 30}, {60, 10}};
         },
         {"watermark 0,0 60x10 in 0,0 61x11"},
         {"X 20 Y 30 scrI 2;104;0;30;61;11;61;11;0"}},
        {"PDF stamp: upright, its own size",
         7,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) {
             // The angle of 45 is there to show that it has no effect on this type: the bitmap
             // stays 100 x 40, without a turn and without the extra dot of the other pictures.
             rect(s);
             s.stamp.angle = 45;
         },
         {"stamp info", "watermark 0,0 100x40 in 0,0 100x40"},
         {"X 500 Y 600 scrI 2;104;0;30;100;40;100;40;0"}},
        {"preset text stamp centred in the page",
         2,
         [](filter::job::GlobalVPParams& g, RecordingSecurity& s) {
             // The stamp is created against the whole page, but only the 300 x 80 text becomes an
             // image. Centring gives (2379 - 300) / 2 = 1039 after truncation and (3408 - 80) / 2
             // = 1664.
             g.userParams().record().layout.stampMarkNo = 3;
             s.textBounds = platform::gfx::Rect::make(0, 0, 300, 80);
         },
         {"stamp info", "create stamp 3 in 0,0 2379x3408", "text at 0,0 angle 0"},
         {"X 1039 Y 1664 scrI 2;104;0;30;300;80;300;80;0"}},
        {"user text: the frame grows by a point (4 dots at 300 dpi)",
         3,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) {
             // The bounds are chosen so that the growth gives round numbers: 196 + 4 = 200 and 56
             // + 4 = 60. The image size follows the text, while the 100 x 40 box only supplies the
             // corner.
             rect(s);
             s.textBounds = platform::gfx::Rect::make(0, 0, 196, 56);
         },
         {"stamp info", "text at 0,0 angle 0"},
         {"X 500 Y 600 scrI 2;104;0;30;200;60;200;60;0"}},
        {"user text in a circle: a square of the diagonal and a point",
         3,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) {
             // The grown frame is 200 x 60, whose diagonal is int(sqrt(43600)) = 208; the 4 dots
             // of the line make the square 212 wide. The circle starts at 2,2, half the line's
             // width inside the edge.
             rect(s);
             s.stamp.isCircle = 1;
             s.textBounds = platform::gfx::Rect::make(0, 0, 196, 56);
         },
         {"stamp info", "text at 0,0 angle 0", "circle at 2,2"},
         {"X 500 Y 600 scrI 2;104;0;30;212;212;212;212;0"}},
        {"second-generation text stamp, single: drawn as a picture in its box",
         8,
         [&](filter::job::GlobalVPParams&, RecordingSecurity& s) { rect(s); },
         {"stamp info", "adjust text 0,0 0x0", "watermark 0.5,0.5 100x40 in 0,0 101x41"},
         {"X 500 Y 600 scrI 2;104;0;30;101;41;101;41;0"}},
        {"picture larger than the page: its part on the page, in strips of at most 16 MB",
         5,
         [](filter::job::GlobalVPParams&, RecordingSecurity& s) {
             // The mark starts left of and above the page and ends beyond it, so every side is
             // cut. At 4 bytes a dot a row takes 9516 bytes, and 16 MB hold 1763 of them; the
             // other 1645 rows make the second strip. The mark's last row edge lies at -50 + 4001
             // = 3951, so the strips ending at 1763 and 3408 move it by -2188 and -543.
             s.stamp.markRect = platform::gfx::Rect::make(-100, -50, 3000, 4000);
         },
         // The page is 2379 dots wide: 1763 rows a strip. Each strip is the
         // mark moved so that its rows land in it.
         {"stamp info", "watermark 0,0 3000x4000 in 0,0 3001x4001 moved -100,-2188",
          "watermark 0,0 3000x4000 in 0,0 3001x4001 moved -100,-543"},
         {"X 0 Y 0 scrI 2;104;0;30;2379;1763;2379;1763;0", "X 0 Y 1763 scrI 2;104;0;30;2379;1645;2379;1645;0"}},
        {"second-generation text stamp, tiled: page-wide strips of 256 rows",
         8,
         [](filter::job::GlobalVPParams& g, RecordingSecurity& s) {
             // Selects the tiled form of type 8. Its 600 rows split into 256 + 256 + 88. The mark
             // ends at row 700 and the strips at 356, 612 and 700, which gives moves of -344, -88
             // and 0; a zero move leaves no "moved" text in the drawer's line.
             g.userParams().record().layout.stampPosition = 1;
             s.stamp.markRect = platform::gfx::Rect::make(0, 100, 2379, 600);
         },
         // Each strip's y runs up from its last row: the mark's top first.
         {"stamp info", "adjust text 0,0 0x0", "watermark 0,0 2379x600 in 0,0 2379x600 moved 0,-344",
          "watermark 0,0 2379x600 in 0,0 2379x600 moved 0,-88", "watermark 0,0 2379x600 in 0,0 2379x600"},
         {"X 0 Y 100 scrI 2;104;0;30;2379;256;2379;256;0", "X 0 Y 356 scrI 2;104;0;30;2379;256;2379;256;0",
          "X 0 Y 612 scrI 2;104;0;30;2379;88;2379;88;0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(kMarksOnPages, true, true);
        job->setPDEstampMark(1);
        job->userParams().record().layout.stampType = c.type;
        job->userParams().record().layout.stampDensity = 6;
        // Holds references to this round's case and job, so it is assigned anew in every round
        // before markDevice can call it. The case's changes to the job are made at that moment
        // too, after the settings above.
        arrange_ = [&](RecordingSecurity& s) { c.arrange(*job, s); };
        auto dev = markDevice(*job);
        ASSERT_TRUE(dev->isOk());
        const Lines written = onePage(*dev);
        const Lines& calls = drawer_->lines;
        const auto mode = std::find(calls.begin(), calls.end(), "mode 1");
        // Must stop the case here: the next line steps one past mode, which is not allowed on the
        // end iterator.
        ASSERT_NE(mode, calls.end());
        EXPECT_EQ(Lines(mode + 1, calls.end()), c.drawn);
        EXPECT_EQ(images(written), c.images);
        // The printer clips each mark to the page and pops it after.
        EXPECT_EQ(count(written, "cppE 1"), 1u);
        // One clip and one pop hold for the cases with several strips as well, so the clip goes
        // around the whole mark and not around each image.
        EXPECT_EQ(count(written, "cppE 2"), 1u);
    }
}

TEST_F(MarkPass, NoStampTypeOrAModelWithoutPageMarksMakesNothing)
{
    struct Case {
        const char* name;
        int16_t support;
        int16_t type;
    };
    // Each case breaks just one of the two conditions: type 0 with a model that supports marks,
    // then a valid type 5 with a support value whose low byte is zero.
    const Case cases[] = {{"type 0", kMarksOnPages, 0}, {"a zero low byte", 0x100, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c.support, true, true);
        job->setPDEstampMark(1);
        job->userParams().record().layout.stampType = c.type;
        // A usable box is supplied on purpose, so that the missing image comes from the type or
        // the model and not from an empty rectangle.
        arrange_ = [](RecordingSecurity& s) { s.stamp.markRect = platform::gfx::Rect::make(5, 5, 10, 10); };
        auto dev = markDevice(*job);
        ASSERT_TRUE(dev->isOk());
        const Lines written = onePage(*dev);
        EXPECT_EQ(images(written), Lines{});
        EXPECT_FALSE(contains(written, "cppE 1"));
    }
}

// The value 1 in a position means that nothing is printed there. The pass still visits all six
// positions, header before footer and left to right, which is why "mode 2" comes six times but
// only three items ask for text.
TEST_F(MarkPass, HeadersGoToTheirPositionsAndItemOneStaysEmpty)
{
    auto job = markJob(kMarksOnPages, true, true);
    job->setPDEprintHeader(1);
    auto& layout = job->userParams().record().layout;
    layout.headerLeft = 2;
    layout.headerCenter = 1;
    layout.headerRight = 3;
    layout.footerLeft = 1;
    layout.footerCenter = 1;
    layout.footerRight = 6;
    auto dev = markDevice(*job);
    ASSERT_TRUE(dev->isOk());
    const Lines written = onePage(*dev);
    const Lines& calls = drawer_->lines;
    // Skips the first recorded call; after it the whole sequence must match, so an additional call
    // for an empty item fails the test.
    EXPECT_EQ(Lines(calls.begin() + 1, calls.end()),
              (Lines{"mode 2", "header item 2", "text at 0,-2 angle 0", "mode 2", "mode 2", "header item 3",
                     "text at 0,-2 angle 0", "mode 2", "mode 2", "mode 2", "header item 6", "text at 0,-2 angle 0"}));
    // Left and right of the page's frame inset by 10 dots (300 dpi); the
    // footer's bottom edge less the text's height.
    const filter::job::PMRect f = job->getLayoutBorderBounds();
    // The frame's edges are doubles and are cut to whole dots here. The 40 x 10 in the header is
    // the size of the text bitmap in this test, and the same numbers are taken off the right and
    // bottom edges below.
    const auto at = [](double x, double y) {
        return "X " + std::to_string(static_cast<int>(x)) + " Y " + std::to_string(static_cast<int>(y)) +
               " scrI 2;104;0;30;40;10;40;10;0";
    };
    EXPECT_EQ(images(written), (Lines{at(f.left + 10, f.top + 10), at(f.right - 10 - 40, f.top + 10),
                                      at(f.right - 10 - 40, f.bottom - 10 - 10)}));
    // Each header drawn has a clip of its own; the three empty positions open none.
    EXPECT_EQ(count(written, "cppE 1"), 3u);
}

// The pixels of the first mark image the stream carries.
std::vector<uint8_t> firstImage(const std::string& stream)
{
    // Returns the data of the first block with either mnemonic, in stream order. If there is none
    // the result is empty, so callers check the size before they read pixels.
    const test_support::KLXPageDecoded d = test_support::decodeKLXPage(stream);
    for (const test_support::KLXPageBlock& b : d.blocks) {
        if (b.mnemonic == "cu{I" || b.mnemonic == "cr{I") {
            return b.data;
        }
    }
    return {};
}

// At 600 dpi the one-point growth and the circle's line are 8 dots: the
// 192 x 52 text makes a 200 x 60 frame, whose square is int(sqrt(43600)) + 8
// = 216 wide with the text bitmap centred in it at (8, 78).
TEST_F(MarkPass, ACircledUserTextAt600DpiIsASquareOfItsDiagonalAndALine)
{
    auto job = markJob(kMarksOnPages, true, true, 2, "KlxpageResolution=2");
    // The dot counts of this test hold at 600 dpi only, so a job that did not take the option ends
    // the test here.
    ASSERT_EQ(job->getResolution(), 600);
    job->setPDEstampMark(1);
    job->userParams().record().layout.stampType = 3;
    job->userParams().record().layout.stampDensity = 6;
    arrange_ = [](RecordingSecurity& s) {
        s.stamp.markRect = platform::gfx::Rect::make(500, 600, 100, 40);
        s.stamp.isCircle = 1;
        s.textBounds = platform::gfx::Rect::make(0, 0, 192, 52);
    };
    auto dev = markDevice(*job);
    ASSERT_TRUE(dev->isOk());
    const Lines written = onePage(*dev);
    const Lines& calls = drawer_->lines;
    EXPECT_EQ(Lines(std::find(calls.begin(), calls.end(), "mode 1"), calls.end()),
              (Lines{"mode 1", "stamp info", "text at 0,0 angle 0", "circle at 4,4"}));
    EXPECT_EQ(images(written), Lines{"X 500 Y 600 scrI 2;104;0;30;216;216;216;216;0"});
    // The device is destroyed before stream_ is decoded. The drawer belongs to the device, so
    // calls must not be read from here on.
    dev.reset();
    // The painted text lies inside the text bitmap's place in the square.
    const std::vector<uint8_t> pixels = firstImage(stream_);
    ASSERT_EQ(pixels.size(), size_t{216} * 216 * 4);
    // Start values outside the image: if no pixel is painted, left stays 216 and right stays -1,
    // and the checks below fail.
    int left = 216, right = -1, top = 216, bottom = -1;
    for (int y = 0; y < 216; ++y) {
        for (int x = 0; x < 216; ++x) {
            // Four bytes a pixel, with the last one non-zero where something was painted. The
            // extent found is that of the text alone, as the recorded circle at 4,4 would
            // otherwise pull left below 8.
            if (pixels[(size_t(y) * 216 + size_t(x)) * 4 + 3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_EQ(left, 8);
    EXPECT_EQ(right, 8 + 192 - 1);
    // The vertical place is only bounded by the text bitmap, rows 78 to 137, while the height
    // below has to be exactly the 52 rows of the text. Across, the text begins at the bitmap's
    // left edge and fills 192 of its 200 dots.
    EXPECT_GE(top, 78);
    EXPECT_LE(bottom, 78 + 60 - 1);
    EXPECT_EQ(bottom - top + 1, 52);
}

// Runs one 11 x 11 stamp through three kinds of job and checks the set-up commands, the image
// header and the first pixel together, since the three have to agree on the pixel's layout: four
// bytes with alpha, three without, one in monochrome.
TEST_F(MarkPass, TheTransferFollowsAlphaColourAndDensity)
{
    struct Case {
        const char* name;
        bool colour;
        bool alpha;
        Lines before;  // the commands between the page clip and the image
        std::string header;
        std::vector<uint8_t> first;  // the first pixel (marked) sent
    };
    const Case cases[] = {
        {"alpha: density 3 of 6 as alpha 127",
         true,
         true,
         {"wfE 5;204", "csE 2;1", "opE 0;255"},
         "scrI 2;104;0;30;11;11;11;11;0",
         {0, 0, 0, 127}},
        {"no alpha: black kept black, the stamp's raster operation",
         true,
         false,
         {"wfE 5;184"},
         "scrI 2;102;0;30;11;11;11;11;0",
         {0, 0, 0}},
        {"monochrome on an alpha model: toner, not nothing",
         false,
         true,
         {"ccE 1;1;0", "spE 1;0;100", "wfE 3;184"},
         "scrI 1;1;1;0;10;11;11;11;11;0",
         {127}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(kMarksOnPages, c.colour, c.alpha);
        job->setPDEstampMark(1);
        job->userParams().record().layout.stampType = 7;
        // Half of the full density of 6: 255 * 3 / 6 = 127.5, cut to 127. It comes out as the
        // alpha in the first case and as the single toner byte in the monochrome one.
        job->userParams().record().layout.stampDensity = 3;
        arrange_ = [](RecordingSecurity& s) { s.stamp.markRect = platform::gfx::Rect::make(5, 5, 11, 11); };
        auto dev = markDevice(*job);
        ASSERT_TRUE(dev->isOk());
        const Lines written = onePage(*dev);
        // Two steps, because capG also occurs outside the mark: first to the mark's page clip,
        // then to the capG that ends that clip's path.
        const Lines mark = from(from(written, "cppE 1"), "capG");
        // Room for the capG line, the expected commands and the X, Y and header lines after them.
        // It also keeps the iterator arithmetic below inside the list.
        ASSERT_GT(mark.size(), c.before.size() + 3);
        EXPECT_EQ(Lines(mark.begin() + 1, mark.begin() + 1 + static_cast<long>(c.before.size())), c.before);
        EXPECT_EQ(images(written), Lines{"X 5 Y 5 " + c.header});
        dev.reset();
        const std::vector<uint8_t> pixels = firstImage(stream_);
        ASSERT_GE(pixels.size(), c.first.size());
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + static_cast<long>(c.first.size())), c.first);
    }
}

// With an intersect value of 0 the printer is not asked to combine clips, so the device works out
// the page's part itself and sends it as an ordinary clip path. The pass is run twice, by the page
// end and then directly, to show that the clip count does not grow.
TEST_F(MarkPass, HostSideClippingSendsTheIntersectionAndKeepsOneClip)
{
    auto job = markJob(kMarksOnPages, true, true, 0);
    job->setPDEstampMark(1);
    job->userParams().record().layout.stampType = 7;
    arrange_ = [](RecordingSecurity& s) { s.stamp.markRect = platform::gfx::Rect::make(5, 5, 11, 11); };
    auto dev = markDevice(*job);
    ASSERT_TRUE(dev->isOk());
    onePage(*dev);
    // Drops the whole page, so that what is decoded below comes from the direct call alone.
    clearLive();
    // Once more at the end of a page whose clip is the page's rectangle.
    dev->doSecurityFunctions(&state_, filter::pagedev::kMarkPassStamp, 0);
    const Lines written = decodedLive();
    ASSERT_GE(written.size(), 6u);
    // The path is the page's full rectangle: from 0,0 through 0,3408 and 2379,3408 to 2379,0. The
    // check for six lines above keeps begin() + 6 in range.
    EXPECT_EQ(Lines(written.begin(), written.begin() + 6),
              (Lines{"bgpG 0", "mvpG 0;0;0", "lnpG 0;4;0;0;0;3408;2379;3408;2379;0", "clpG", "enpG", "capG 0;2"}));
    EXPECT_FALSE(contains(written, "cppE 1"));
    EXPECT_FALSE(contains(written, "cppE 2"));
    EXPECT_EQ(dev->deviceGState()->clipCount, 1);
}

// The decoder's text of a block: " [n bytes hash]".
std::string blockTail(const std::vector<uint8_t>& bytes)
{
    // The 32-bit FNV-1a hash: each byte is xored in before the multiplication, and the product
    // wraps at 32 bits. No bytes leave the start value, 811c9dc5 in hexadecimal, which is the hash
    // in the empty pattern's line below.
    uint32_t hash = 2166136261u;
    for (uint8_t byte : bytes) {
        hash = (hash ^ byte) * 16777619u;
    }
    char text[48];
    std::snprintf(text, sizeof text, " [%zu bytes %08x]", bytes.size(), hash);
    return text;
}

// Whether every line of expected comes in lines, in that order.
::testing::AssertionResult inOrder(const Lines& lines, const Lines& expected)
{
    // Other lines may come between the expected ones. The search goes on behind each hit, so a
    // line listed twice, such as "bgpG 0" in the first trust case, has to occur twice.
    auto at = lines.begin();
    for (const std::string& e : expected) {
        at = std::find(at, lines.end(), e);
        if (at == lines.end()) {
            return ::testing::AssertionFailure()
                   << "\"" << e << "\" missing or out of order in " << ::testing::PrintToString(lines);
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

size_t starting(const Lines& lines, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

TEST_F(MarkPass, EachTrustFormWritesItsCommands)
{
    // Two rows of a 10-dot one-bit pattern: 2 bytes a row.
    const std::vector<uint8_t> oneBit = patternRecord(10, 2, 1, {0xC0, 0x40, 0x3F, 0x80});
    // An sp{E without data. It follows the drawing, so the fill cases count two sp{E lines: one
    // that carries the pattern and this one.
    const std::string undefined = "sp{E 0;0;0;0;5 [0 bytes 811c9dc5]";
    struct Case {
        const char* name;
        int16_t support;
        bool colour;
        int8_t intersect;
        int8_t alignment;
        std::vector<uint8_t> record;
        Lines page;  // in this order among the page's lines
        std::vector<std::pair<std::string, size_t>> counts;
    };
    // The alignment decides the order against the page's own "capG 0;1;0": with 0 the pattern is
    // drawn before it, with 1 after it and inside a clip to the page. Tiles are counted by
    // rounding up: 2379 / 600 and 3408 / 1000 both give 4, so 16 images, the last at 1800,3000;
    // tiles of 1200 x 1708 need 2 x 2. Tiles at the right and bottom edges keep their full size in
    // the header.
    const Case cases[] = {
        {"fill pattern under a monochrome page",
         0x101,
         false,
         2,
         0,
         oneBit,
         {"ccE 1;0;0", "bcE 1;0;255", "spE 0;1;0", "wfE 1;240", "bgpG 0", "mvpG 0;0;0",
          "lnpG 0;4;0;0;0;3408;2379;3408;2379;0", "clpG", "enpG", "drpG 0;1", undefined, "spE 0;0;100", "wfE 1;168",
          "bgpG 0", "capG 0;1;0", "FF"},
         {{"sp{E ", 2}, {"cmE ", 0}}},
        {"fill pattern over the page, the printer clipping",
         0x101,
         false,
         2,
         1,
         oneBit,
         {"capG 0;1;0", "ccE 1;0;0", "cmE 3", "caE 0;0;2379;3408;0", "wfE 1;160", "drpG 0;1", "wfE 1;168", "FF"},
         {{"sp{E ", 2}}},
        {"fill pattern over the page, clipped here",
         0x101,
         false,
         0,
         1,
         oneBit,
         {"cmE 1", "caE 0;0;2379;3408", "cmE 2", "wfE 1;160", "drpG 0;1", "FF"},
         {}},
        {"tint-block model", 0x111, false, 2, 0, oneBit, {"drpG 0;1;1;0;0", "FF"}, {}},
        {"a zero low byte still has the pattern over the page", 0x100, false, 2, 1, oneBit, {"drpG 0;1", "FF"}, {}},
        {"colour index tiles: 4 x 4 of 600 x 1000",
         0x001,
         true,
         2,
         0,
         patternRecord(600, 1000, 4, std::vector<uint8_t>(300 * 1000, 0x12), std::vector<uint8_t>(64, 0x80)),
         {"wfE 5;204", "plr{E 64;1;2;16;16" + blockTail(std::vector<uint8_t>(64, 0x80)), "X 0", "Y 0", "X 1800",
          "Y 3000", "capG 0;1;0", "FF"},
         {{"scrI 2;203;1;5;600;1000;600;1000;0", 16}}},
        {"monochrome gray tiles: no raster operation",
         0x001,
         false,
         2,
         0,
         patternRecord(1200, 1708, 8, std::vector<uint8_t>(1200 * 1708, 0x40)),
         {"X 1200", "Y 1708", "capG 0;1;0", "FF"},
         {{"scrI 1;1;1;0;10;1200;1708;1200;1708;0", 4}, {"wfE ", 0}}},
        {"monochrome one-bit tiles over the page",
         0x001,
         false,
         2,
         1,
         patternRecord(1200, 1708, 1, std::vector<uint8_t>(150 * 1708, 0x0F)),
         {"capG 0;1;0", "cmE 3", "caE 0;0;2379;3408;0", "wfE 5;136", "srI 5;1200;1708;1200;1708;0", "FF"},
         {{"srI 5;", 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c.support, c.colour, false, c.intersect);
        job->setPDEtrustMark(1);
        job->userParams().record().layout.security.trustMarkAlignment = c.alignment;
        arrange_ = [&](RecordingSecurity& s) { s.trustPatternRecord = c.record; };
        auto dev = markDevice(*job);
        ASSERT_TRUE(dev->isOk());
        const Lines written = onePage(*dev);
        EXPECT_TRUE(inOrder(written, c.page));
        // A count of 0 is a check too: the named command must not occur on the page at all, which
        // inOrder cannot express.
        for (const auto& [prefix, n] : c.counts) {
            EXPECT_EQ(starting(written, prefix), n) << prefix;
        }
    }
}

TEST_F(MarkPass, TheFillPatternGoesAsItsRowsAndTheOneBitTilesComplemented)
{
    const std::vector<uint8_t> rows{0xC0, 0x40, 0x3F, 0x80};
    // Four tiles of 1200 x 1708 dots: 150 bytes a row.
    std::vector<uint8_t> tile(150 * 1708);
    // Bytes that change along the row and between rows: the step of 7 runs through all 256 values,
    // and a row of 150 bytes starts 26 higher than the one before (1050 modulo 256). A shifted or
    // repeated row would therefore not compare equal.
    for (size_t i = 0; i < tile.size(); ++i) {
        tile[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> complemented(tile);
    for (uint8_t& b : complemented) {
        // The operator works on an int, so the result is cut back to a byte: 0x07 becomes 0xF8.
        b = static_cast<uint8_t>(~b);
    }
    struct Case {
        const char* name;
        int16_t support;
        std::vector<uint8_t> record;
        std::string mnemonic;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"fill pattern", 0x101, patternRecord(10, 2, 1, rows), "sp{E", rows},
        {"one-bit tiles: set bits are white", 0x001, patternRecord(1200, 1708, 1, tile), "u{I", complemented},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c.support, false, false);
        job->setPDEtrustMark(1);
        job->userParams().record().layout.security.trustMarkAlignment = 1;
        arrange_ = [&](RecordingSecurity& s) { s.trustPatternRecord = c.record; };
        auto dev = markDevice(*job);
        ASSERT_TRUE(dev->isOk());
        onePage(*dev);
        dev.reset();
        const test_support::KLXPageDecoded d = test_support::decodeKLXPage(stream_);
        ASSERT_TRUE(d.ok) << d.error;
        // Takes the first block of that kind: for the fill pattern the one with its rows, ahead of
        // the empty sp{E after the drawing, and for the tiles the first of four identical ones.
        const auto block = std::find_if(d.blocks.begin(), d.blocks.end(),
                                        [&](const test_support::KLXPageBlock& b) { return b.mnemonic == c.mnemonic; });
        ASSERT_NE(block, d.blocks.end()) << ::testing::PrintToString(d.lines);
        ASSERT_TRUE(block->decoded);
        EXPECT_EQ(block->data, c.data);
    }
}

TEST_F(MarkPass, AColourJobOfTheFillFormTakesThePatternInThePageSetUpOnly)
{
    auto job = markJob(0x101, true, false);
    job->setPDEtrustMark(1);
    arrange_ = [](RecordingSecurity& s) { s.trustPatternRecord = patternRecord(10, 2, 1, {0xC0, 0x40, 0x3F, 0x80}); };
    auto dev = markDevice(*job);
    ASSERT_TRUE(dev->isOk());
    // Called directly and not through onePage, which throws the set-up commands away, and they are
    // what this test is about.
    dev->writePreCommands();
    const Lines setUp = decodedLive();
    EXPECT_EQ(starting(setUp, "sp{E "), 1u);
    EXPECT_TRUE(inOrder(setUp, {"fpE 1;2;3;0;0;0", "cpE 3;2;2;0;2", "awmG 1;3;0;0;2379;3408;0"}));
    clearLive();
    state_.setCTM(1, 0, 0, 1, 0, 0);
    dev->startPage(1, &state_);
    dev->endPage(&state_);
    EXPECT_EQ(starting(decodedLive(), "sp{E "), 0u);
}

// 4-up: every cell gets its header in its own frame, the only-one stamp of
// page set "even" goes on page 2 alone, and the trust pattern of alignment 1
// covers the sheet side once, after the fourth cell.
TEST_F(MarkPass, FourUpCellsTakeTheirHeadersAndTheSideOneTrustPattern)
{
    auto job = markJob(0x101, false, false);
    auto& layout = job->userParams().record().layout;
    layout.layoutPage = 4;
    layout.printHeader = 1;
    layout.headerLeft = 2;
    // The value 1 leaves a position empty, so each cell prints its left header and nothing else.
    layout.headerCenter = layout.headerRight = layout.footerLeft = layout.footerCenter = layout.footerRight = 1;
    layout.stampMark = 1;
    layout.stampType = 7;
    layout.stampOnlyOne = 1;
    layout.pageSelection = 2;
    layout.security.isTrustMark = 1;
    layout.security.trustMarkAlignment = 1;
    job->setTotalPages(4);
    arrange_ = [](RecordingSecurity& s) {
        s.stamp.markRect = platform::gfx::Rect::make(5, 5, 11, 11);
        s.trustPatternRecord = patternRecord(10, 2, 1, {0xC0, 0x40, 0x3F, 0x80});
    };
    auto dev = markDevice(*job);
    ASSERT_TRUE(dev->isOk());
    dev->writePreCommands();
    clearLive();
    std::vector<std::string> frames;
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        // The job has to know which page of the side it is on before calcLayoutParam works out
        // that page's cell.
        job->setLayoutPageCount(page);
        int x = 0, y = 0, w = 0, h = 0;
        double dpi = 0;
        filter::job::PMRect cell;
        job->calcLayoutParam(static_cast<int16_t>(page), job->getResolution(), &x, &y, &w, &h, &dpi, &cell);
        // The header keeps its 40 x 10 dots and its inset of 10 although the page is drawn at half
        // scale; only the corner moves with the cell.
        frames.push_back("X " + std::to_string(static_cast<int>(cell.left + 10)) + " Y " +
                         std::to_string(static_cast<int>(cell.top + 10)) + " scrI 1;1;1;0;10;40;10;40;10;0");
        // The cell's corner is the logical page's, which clips its marks.
        state_.setCTM(0.5, 0, 0, 0.5, cell.left, -cell.top);
        dev->startPage(page, &state_);
        dev->endPage(&state_);
    }
    const Lines written = decodedLive();
    const Lines placed = images(written);
    // Four headers and one stamp. On page 2 the stamp is sent before the header, so it takes index
    // 1 and the headers of pages 2 to 4 follow from index 2.
    ASSERT_EQ(placed.size(), 5u) << ::testing::PrintToString(placed);
    EXPECT_EQ(placed[0], frames[0]);
    // The stamp of page 2 alone, its 11 points 5 dots at the cells' half
    // scale.
    EXPECT_NE(placed[1].find("scrI 1;1;1;0;10;5;5;5;5;0"), std::string::npos) << placed[1];
    EXPECT_EQ(Lines(placed.begin() + 2, placed.end()), Lines(frames.begin() + 1, frames.end()));
    // One fill pattern, after the last image and before the side's end.
    EXPECT_EQ(starting(written, "drpG "), 1u);
    // The substr call cuts the bare number out of "X n Y m ...", since the stream has X and Y on
    // lines of their own.
    EXPECT_TRUE(inOrder(written, {"X " + frames[3].substr(2, frames[3].find(" Y") - 2), "drpG 0;1", "FF"}));
    EXPECT_EQ(starting(written, "FF"), 1u);
}

}  // namespace
}  // namespace device_test

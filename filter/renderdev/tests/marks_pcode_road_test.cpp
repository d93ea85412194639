// Security marks on the p-code samples' own road: the built filter run by
// itself for the mono and the colour p-code sample, through the installed
// TessaPC2m and TessaPC2, its stream read and replayed as the printer would,
// and each mark compared with the job's mark drawer painting it as the mark
// pass paints it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/security/mark_transfer.h"
#include "hb_pages.h"
#include "mark_pixels.h"
#include "mark_sheets.h"
#include "mono_stream/mono_stream.h"
#include "platform/core/wall_time.h"
#include "test_support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using namespace hb_pages;
using namespace mark_sheets;

class PcodeRoadMarks : public FilterRoad {};

constexpr int kMonoPcodeModel = 186;
constexpr int kBandHeight = 64;

// A6 is 419.53 points high: the job's 420-point pages are fitted to it, and
// the page's matrix carries that scale into the marks' font sizes.
constexpr double kA6Fit = 419.53 / 420;

// The library's page matrix moves all the filter draws by the drawing
// mode's shift.
int32_t libraryShift(int drawingMode)
{
    return drawingMode == 1 ? 10 : drawingMode == 2 ? 20 : 40;
}

std::vector<std::string> markOptions()
{
    return {"KlxpageResolution=1",
            "media=A6",
            "KlxpageStampMarkSwitch=1",
            "KlxpageStampType=3",
            "KlxpageStampTextString=" + nibbles("Vorna 75"),
            "KlxpageStampTextFontName=LiberationSans",
            "KlxpageStampTextFontSize=48",
            "KlxpageStampOriginX=36",
            "KlxpageStampOriginY=150",
            "KlxpageStampRotateAngle=0",
            "KlxpageStampOnlyOne=1",
            "KlxpageStampColor=2",
            "KlxpageStampDensity=3",
            "KlxpageUserName=" + nibbles("tester75"),
            "KlxpageMachineName=" + nibbles("vorna-host"),
            "KlxpagePrintHeader=1",
            "KlxpageHeaderLeft=2",
            "KlxpageHeaderCenter=3",
            "KlxpageHeaderRight=4",
            "KlxpageFooterLeft=5",
            "KlxpageFooterCenter=6",
            "KlxpageFooterRight=2"};
}

// Gray bytes (255 white) halftoned as the mono library halftones an image:
// a dot where the level is at most the screen's threshold at the dot's
// place on the page, thresholds held to 254. (x0, y0) is the grays' place.
BitPage halftoned(const std::vector<uint8_t>& grays, int width, int height, const filter::params::DitherMatrix& screen,
                  int x0, int y0)
{
    BitPage out{width, height, std::vector<uint8_t>(grays.size(), 0)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = ((x + x0) % screen.width + screen.width) % screen.width;
            const int sy = ((y + y0) % screen.height + screen.height) % screen.height;
            const uint8_t t = std::min<uint8_t>(screen.cells[size_t(sy) * size_t(screen.width) + size_t(sx)], 254);
            const size_t i = size_t(y) * size_t(width) + size_t(x);
            out.ink[i] = grays[i] <= t ? 1 : 0;
        }
    }
    return out;
}

std::vector<uint8_t> grayBytes(const std::vector<uint8_t>& rgba, int width, int height, float strength, bool threshold)
{
    std::vector<uint8_t> grays(size_t(width) * size_t(height));
    filter::security::toGrayBytes({rgba.data(), width, height}, grays.data(), strength, threshold);
    return grays;
}

TEST_F(PcodeRoadMarks, MonoSampleExplore)
{
    const int model = kMonoPcodeModel;
    std::string error;
    ASSERT_TRUE(scheduler_->addQueue("mono", model, "tcpipvorna://127.0.0.1:9/?iotype=1", &error)) << error;
    const fs::path pdf = root_->dir() / "blank1.pdf";
    blankPages(1).write(pdf);
    const std::vector<std::string> options = markOptions();
    const test_support::CommandResult run = [&] {
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, kPinnedTime);
        return standalone("mono", 1, pdf, options);
    }();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    mono_stream::PrintedStream printed = mono_stream::printStream(run.out, kBandHeight);
    ASSERT_TRUE(printed.errors.empty()) << printed.errors.front();
    const BitPage page{printed.width, printed.height, printed.ink};

    const std::unique_ptr<filter::job::GlobalVPParams> job = drawerJob(model, options, 2);
    std::cerr << "print mode " << job->getCurrentPrintMode() << " drawing " << job->getPDEdrawingMode() << " mono mode "
              << job->getPDEprintModeMono() << " page " << page.width << "x" << page.height << "\n";
    const filter::params::DitherMatrix* screen = job->getDither();
    ASSERT_NE(screen, nullptr);
    std::cerr << "screen " << screen->width << "x" << screen->height << "\n";
    const std::unique_ptr<PassHeaders> headers =
        passHeaders(*job, kA6Fit, libraryShift(job->getPDEdrawingMode()), page.width, page.height);
    const std::vector<uint8_t> grays = grayBytes(headers->sheet.rgba, page.width, page.height, 1.0f, false);
    const BitPage want = halftoned(grays, page.width, page.height, *screen, 0, 0);
    const auto differs = [](const BitPage& a, int ax, int ay, const BitPage& b, int bx, int by) {
        return a.at(ax, ay) != b.at(bx, by);
    };
    for (const test_support::KLXPageSheet::Area& item : headers->items) {
        SCOPED_TRACE(::testing::Message()
                     << "item at " << item.x << "," << item.y << " " << item.width << "x" << item.height);
        const int64_t x0 = std::max<int64_t>(item.x, 0);
        const int64_t y0 = std::max<int64_t>(item.y, 0);
        const test_support::KLXPageSheet::Area inside{
            x0, y0, int32_t(std::min<int64_t>(item.x + item.width, std::min(headers->printableWidth, page.width)) - x0),
            int32_t(std::min<int64_t>(item.y + item.height, std::min(headers->printableHeight, page.height)) - y0)};
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const auto shifted = [&](const BitPage& a, int ax, int ay, const BitPage& b, int bx, int by) {
                    return a.at(ax + dx, ay + dy) != b.at(bx, by);
                };
                const mark_pixels::Difference d = mark_pixels::difference(page, want, inside, shifted);
                std::cerr << dx << "," << dy << ": " << d.differing << "/" << d.awayFromEdges << "  ";
            }
            std::cerr << "\n";
        }
        const mark_pixels::Difference d = mark_pixels::difference(page, want, inside, differs);
        EXPECT_EQ(d.awayFromEdges, 0u) << d.differing;
    }
}

}  // namespace

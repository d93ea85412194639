// The page-language device's marks as a printer would print them: the
// stream rasterised by the reference rasteriser against the job's mark
// drawer painting the same marks straight into a sheet with cairo, as the
// bitmap path does, on the alpha colour, colour and monochrome models.
//
// Tolerance: each mark is compared at the offset of at most one dot that
// fits it best, since the two roads place a footer by different roundings
// (the pass from the top of the text's frame, the sheet from its
// baseline); the transfers truncate the luminance, so a dot may differ by
// up to 2 levels, and at most 0.1 % of a mark's dots by more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "device_fixture.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagelang/trust_commands.h"
#include "filter/security/security.h"
#include "mark_pixels.h"
#include "platform/gfx/context.h"
#include "security_standin/recording_security.h"
#include "test_support/klxpage_raster.h"
#include "user_text_stamp_sheet.h"

namespace device_test {
namespace {

constexpr int16_t kMarksOnPages = 1;
// A4 at 300 dpi, the sheet both drawings go on.
constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
// The header frame's inset at 300 dpi.
constexpr double kGap = 10;
constexpr double kDpi = 300;
// The stamp style bit of a framed text.
constexpr uint16_t kFramedStyle = 0x80;

using mark_pixels::differingAtBestOffset;
using mark_pixels::Dots;
using mark_pixels::dotsOf;
using mark_pixels::paintUserTextStamp;
using mark_pixels::strays;

// The sheet both drawings go on.
struct Sheet : mark_pixels::Sheet {
    Sheet() : mark_pixels::Sheet(kWidth, kHeight) {}
};

// The colour models a mark is printed on: the alpha colour form (RGBA
// images), the colour form without alpha (RGB images through a raster
// operation) and toner.
struct ColourModel {
    const char* name;
    bool colour;
    bool alpha;
};
constexpr ColourModel kColourModels[] = {
    {"alpha colour", true, true}, {"colour without alpha", true, false}, {"monochrome", false, false}};

class MarkPixels : public DeviceTest {
protected:
    std::unique_ptr<filter::job::GlobalVPParams> markJob(const ColourModel& c, int16_t support = kMarksOnPages)
    {
        filter::job::test::FakeModel m = model(2, support);
        m.edit = [c](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mColorPrinter = c.colour ? 1 : 0;
            e.mAlphaBlendSupport = c.alpha ? 1 : 0;
        };
        auto job = makeJob(m);
        job->userParams().record().printCommon.colorMode = c.colour ? 1 : 0;
        job->userParams().record().layout.layoutPage = 1;
        return job;
    }

    // The job's first page, without content, through the device with the
    // job's own mark drawer, rasterised.
    test_support::KLXPageSheet printOnePage(filter::job::GlobalVPParams& job,
                                            filter::pagedev::MarkDrawerMaker drawer = {})
    {
        {
            filter::pagedev::KLXPageDeviceSetup setup;
            setup.params = &job;
            setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
                return std::make_unique<CapturingWriter>(&job, &stream_);
            };
            setup.makeSecurity = drawer ? std::move(drawer) : [this](filter::job::GlobalVPParams& g) {
                auto security = std::make_unique<filter::security::Security>(g);
                security->setHeaderDateTime(moment_);
                return std::unique_ptr<filter::security::MarkDrawer>(std::move(security));
            };
            auto dev = std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
            EXPECT_TRUE(dev->isOk());
            dev->writePreCommands();
            int x = 0, y = 0, w = 0, h = 0;
            double dpi = 0;
            filter::job::PMRect cell;
            job.calcLayoutParam(1, job.getResolution(), &x, &y, &w, &h, &dpi, &cell);
            // Not upside down, as the device asks.
            GfxState state{kDpi, kDpi, 0, 0, 595, 842, 0, dev->upsideDown()};
            dev->startPage(1, &state);
            dev->endPage(&state);
        }
        const test_support::KLXPageDecoded d = test_support::decodeKLXPage(stream_);
        EXPECT_TRUE(d.ok) << d.error;
        test_support::KLXPageSheet printed = test_support::rasteriseKLXPage(d, kWidth, kHeight);
        EXPECT_EQ(printed.skipped, std::vector<std::string>{});
        return printed;
    }

    // One moment for the date items of both drawings.
    const LocalDateTime moment_{2026, 12, 15, 9, 41, 7};
};

TEST_F(MarkPixels, HeadersPrintAsTheDrawerPaintsThemIntoASheet)
{
    for (const ColourModel& c : {kColourModels[0], kColourModels[2]}) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c);
        auto& layout = job->userParams().record().layout;
        layout.printHeader = 1;
        layout.headerLeft = 2;
        layout.headerCenter = 3;
        layout.headerRight = 4;
        layout.footerLeft = 5;
        layout.footerCenter = 6;
        layout.footerRight = 2;
        const test_support::KLXPageSheet printed = printOnePage(*job);

        // The same headers painted by the drawer into a y-up sheet, as the
        // bitmap path's print mode paints them.
        job->printParams().setCurrentPrintMode(4);
        Sheet sheet;
        const filter::job::PMRect f = job->getLayoutBorderBounds();
        const double frameHeight = f.bottom - f.top - 2 * kGap;
        filter::security::Security security(*job);
        security.setHeaderDateTime(moment_);
        security.drawHeader(*sheet.context,
                            platform::gfx::Rect::make(f.left + kGap, kHeight - (f.top + kGap) - frameHeight,
                                                      f.right - f.left - 2 * kGap, frameHeight));
        sheet.context.reset();

        const Dots got = dotsOf(printed);
        const Dots want = dotsOf(sheet, !c.colour);
        ASSERT_EQ(printed.images.size(), 6u);
        for (const test_support::KLXPageSheet::Area& area : printed.images) {
            SCOPED_TRACE(::testing::Message() << "mark at " << area.x << "," << area.y);
            ASSERT_TRUE(area.x >= 1 && area.y >= 1 && area.x + area.width + 1 < kWidth &&
                        area.y + area.height + 1 < kHeight);
            const size_t differing = differingAtBestOffset(got, want, area);
            EXPECT_LE(differing * 1000, size_t(area.width) * size_t(area.height)) << differing << " dots differ";
        }
        // Nothing inked outside the marks, in either.
        EXPECT_EQ(strays(got, want, printed.images), 0u);
    }
}

// A user text stamp of the job: 36 points at (72, 72), framed when asked.
void askUserTextStamp(filter::job::GlobalVPParams& job, bool framed)
{
    auto& layout = job.userParams().record().layout;
    layout.stampMark = 1;
    layout.stampType = 3;
    layout.stampDensity = 6;
    std::strcpy(layout.stampName, "CONFIDENTIAL");
    std::strcpy(reinterpret_cast<char*>(layout.fontInformation.fontText1), "LiberationSans");
    layout.fontInformation.fontValue2 = 36;
    layout.stampMarkRect = {{72, 72}, {360, 60}};
    layout.stampRotateAngle = framed ? kFramedStyle : 0;
}

TEST_F(MarkPixels, UserTextStampsPrintAsTheDrawerPaintsThemIntoASheet)
{
    for (const ColourModel& c : kColourModels) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c);
        askUserTextStamp(*job, false);
        const test_support::KLXPageSheet printed = printOnePage(*job);
        ASSERT_EQ(printed.images.size(), 1u);
        const test_support::KLXPageSheet::Area& area = printed.images[0];
        const Dots got = dotsOf(printed);
        const Dots want = dotsOf(paintUserTextStamp(*job, area, kDpi, kWidth, kHeight), !c.colour);
        const size_t differing = differingAtBestOffset(got, want, area);
        EXPECT_LE(differing * 1000, size_t(area.width) * size_t(area.height)) << differing << " dots differ";
        EXPECT_EQ(strays(got, want, printed.images), 0u);
    }
}

// One side of a mark: its edge dot at the middle of the side and the
// way out.
struct Side {
    const char* name;
    int x, y;
    int dx, dy;
};

// The offsets from the edge (negative outside, from 8 out to 5 in, short of
// the text) of the dark dots across the side: one run of a line, or empty
// when the dots are not one run.
std::vector<int> lineAcross(const Dots& d, const Side& s)
{
    std::vector<int> run;
    for (int i = -8; i <= 5; ++i) {
        if (d.dark(s.x - i * s.dx, s.y - i * s.dy)) {
            if (!run.empty() && run.back() != i - 1) {
                return {};
            }
            run.push_back(i);
        }
    }
    return run;
}

// A framed text's frame line is stroked centred on the edges of the mark's
// bitmap, which is the text's frame grown by one point: the outer half of
// the line falls outside the bitmap and is cut. The printed stamp is the
// bitmap exactly, its frame line half as thick as the sheet's, and one
// point narrower and shorter than the bitmap path's; the text is the same.
TEST_F(MarkPixels, AFramedTextLosesTheOuterHalfOfItsFrameLine)
{
    auto job = markJob(kColourModels[0]);
    askUserTextStamp(*job, true);
    const test_support::KLXPageSheet printed = printOnePage(*job);
    ASSERT_EQ(printed.images.size(), 1u);
    const test_support::KLXPageSheet::Area& a = printed.images[0];
    const Dots got = dotsOf(printed);
    const Dots want = dotsOf(paintUserTextStamp(*job, a, kDpi, kWidth, kHeight), false);

    // A line of one point at 300 dpi: 4 dots. Edges fall between dots, so
    // a line may darken a dot less than its width.
    constexpr int kLine = 4;
    const int left = int(a.x);
    const int top = int(a.y);
    const int right = left + a.width - 1;
    const int bottom = top + a.height - 1;
    struct Case {
        Side side;
        int sheetOutermost;  // the sheet's line's first dot from outside
    };
    const Case cases[] = {
        // Half the line outside the bitmap.
        {{"left", left, top + a.height / 2, -1, 0}, -kLine / 2},
        {{"right", right, top + a.height / 2, 1, 0}, -kLine / 2},
        // The sheet's frame sits half a point lower round the text: its top
        // line lies just inside the bitmap, its bottom line wholly below.
        {{"top", left + a.width / 2, top, 0, -1}, 0},
        {{"bottom", left + a.width / 2, bottom, 0, 1}, -kLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side.name);
        // Printed: the inner half of a line centred on the edge.
        const std::vector<int> ours = lineAcross(got, c.side);
        ASSERT_FALSE(ours.empty());
        EXPECT_EQ(ours.front(), 0);
        EXPECT_LE(ours.size(), size_t{kLine / 2});
        // The sheet: the whole line.
        const std::vector<int> sheets = lineAcross(want, c.side);
        ASSERT_EQ(sheets.size(), size_t{kLine});
        EXPECT_LE(std::abs(sheets.front() - c.sheetOutermost), 1) << sheets.front();
    }
    // Nothing printed outside the bitmap; the sheet's stamp is a point
    // wider and taller (and the fraction of a dot the bitmap's size drops).
    EXPECT_EQ(strays(got, got, printed.images), 0u);
    int sheetLeft = kWidth, sheetRight = -1, sheetTop = kHeight, sheetBottom = -1;
    for (int y = top - 2 * kLine; y <= bottom + 2 * kLine; ++y) {
        for (int x = left - 2 * kLine; x <= right + 2 * kLine; ++x) {
            if (want.dark(x, y)) {
                sheetLeft = std::min(sheetLeft, x);
                sheetRight = std::max(sheetRight, x);
                sheetTop = std::min(sheetTop, y);
                sheetBottom = std::max(sheetBottom, y);
            }
        }
    }
    EXPECT_GE((sheetRight - sheetLeft + 1) - a.width, kLine);
    EXPECT_LE((sheetRight - sheetLeft + 1) - a.width, kLine + 1);
    EXPECT_GE((sheetBottom - sheetTop + 1) - a.height, kLine);
    EXPECT_LE((sheetBottom - sheetTop + 1) - a.height, kLine + 1);
    // The text within the frame lines is the same.
    const test_support::KLXPageSheet::Area text{a.x + kLine + 1, a.y + kLine + 1, a.width - 2 * kLine - 2,
                                                a.height - 2 * kLine - 2};
    const size_t differing = differingAtBestOffset(got, want, text);
    EXPECT_LE(differing * 1000, size_t(text.width) * size_t(text.height)) << differing << " dots differ";
}

// The trust pattern's forms printed: every dot of the printable area is the
// pattern tiled from the page's origin, exactly, and nothing lies beyond
// it. A one-bit pattern's set bits are black on toner, the trust colour on
// colour pages (one-bit tiles go complemented, as the printer's one-bit
// images take set bits as white); a gray pattern's byte is its ink; an
// index pattern takes its palette's entries, an RGB pattern its bytes.
TEST_F(MarkPixels, TrustPatternsPrintAsThePatternTiled)
{
    // A 10 x 3 pattern, 2 bytes a row.
    const std::vector<uint8_t> rows{0xC0, 0x40, 0x3F, 0x80, 0xAA, 0xC0};
    // Tiles of 1200 x 1708: one bit (150 bytes a row) and a byte a dot.
    std::vector<uint8_t> tile(150 * 1708);
    for (size_t i = 0; i < tile.size(); ++i) {
        tile[i] = static_cast<uint8_t>(i * 7 + i / 150);
    }
    std::vector<uint8_t> gray(1200 * 1708);
    for (size_t i = 0; i < gray.size(); ++i) {
        gray[i] = static_cast<uint8_t>(i * 13 + i / 1200);
    }
    // Tiles of 500 x 700: two bits (125 bytes a row) and RGB.
    std::vector<uint8_t> twoBits(125 * 700);
    for (size_t i = 0; i < twoBits.size(); ++i) {
        twoBits[i] = static_cast<uint8_t>(i * 11 + i / 125);
    }
    std::vector<uint8_t> rgb(500 * 700 * 3);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<uint8_t>(i * 5 + i / 1500);
    }
    const std::vector<uint8_t> fourColours{200, 10, 20, 0, 30, 220, 40, 0, 50, 60, 230, 0, 255, 255, 255, 0};
    std::vector<uint8_t> ramp(256 * 4);
    for (size_t i = 0; i < ramp.size(); ++i) {
        ramp[i] = static_cast<uint8_t>(i % 4 == 3 ? 0 : i * 3 + i / 4);
    }
    const std::vector<uint8_t> none;
    struct Case {
        const char* name;
        const ColourModel& model;
        int16_t support;
        int8_t alignment;
        int16_t trustColour;  // the setting
        uint32_t width, height, depth;
        const std::vector<uint8_t>& data;
        const std::vector<uint8_t>& palette;
    };
    const ColourModel& colour = kColourModels[0];
    const ColourModel& toner = kColourModels[2];
    const Case cases[] = {
        {"fill pattern under the page", toner, 0x101, 0, 0, 10, 3, 1, rows, none},
        {"fill pattern over the page", toner, 0x101, 1, 0, 10, 3, 1, rows, none},
        {"tint block", toner, 0x111, 0, 0, 10, 3, 1, rows, none},
        {"one-bit tiles", toner, 0x001, 0, 0, 1200, 1708, 1, tile, none},
        {"gray tiles", toner, 0x001, 0, 0, 1200, 1708, 8, gray, none},
        {"colour page-wide pattern, seven parameters", colour, 0x101, 0, 1, 10, 3, 1, rows, none},
        {"colour page-wide pattern, nine parameters", colour, 0x111, 2, 2, 10, 3, 1, rows, none},
        {"two-bit index tiles", colour, 0x001, 0, 0, 500, 700, 2, twoBits, fourColours},
        {"eight-bit index tiles over the page", colour, 0x001, 1, 0, 1200, 1708, 8, gray, ramp},
        {"RGB tiles", colour, 0x001, 0, 0, 500, 700, 24, rgb, none},
    };
    // The printable area, which the page's clip keeps the tiles to.
    constexpr int32_t kAreaWidth = 2379;
    constexpr int32_t kAreaHeight = 3408;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto job = markJob(c.model, c.support);
        job->setPDEtrustMark(1);
        job->userParams().record().layout.security.trustMarkAlignment = c.alignment;
        job->userParams().record().layout.security.trustMarkColor = c.trustColour;
        const std::vector<uint8_t> record =
            security_standin::patternRecord(c.width, c.height, c.depth, c.data, c.palette);
        const test_support::KLXPageSheet printed = printOnePage(*job, [&](filter::job::GlobalVPParams&) {
            auto drawer = std::make_unique<security_standin::RecordingSecurity>();
            drawer->trustPatternRecord = record;
            return std::unique_ptr<filter::security::MarkDrawer>(std::move(drawer));
        });
        ASSERT_FALSE(printed.fills.empty() && printed.images.empty());
        const klxpage::TrustColour ink =
            c.model.colour ? klxpage::trustPatternColour(c.trustColour) : klxpage::TrustColour{0, 0, 0};
        const size_t rowBytes = (size_t{c.width} * c.depth + 7) / 8;
        size_t wrong = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                uint8_t want[3] = {255, 255, 255};
                if (x < kAreaWidth && y < kAreaHeight) {
                    const size_t col = size_t(x) % c.width;
                    const uint8_t* row = c.data.data() + size_t(y) % c.height * rowBytes;
                    const size_t bit = col * c.depth;
                    const size_t index =
                        c.depth > 8 ? 0 : size_t(row[bit / 8] >> (8 - c.depth - bit % 8)) & ((1u << c.depth) - 1);
                    for (int i = 0; i < 3; ++i) {
                        if (c.depth == 24) {
                            want[i] = row[col * 3 + size_t(i)];
                        } else if (!c.palette.empty()) {
                            want[i] = c.palette[index * 4 + size_t(i)];
                        } else if (c.depth == 8) {
                            want[i] = uint8_t(255 - row[col]);
                        } else if (index != 0) {
                            want[i] = i == 0 ? ink.red : i == 1 ? ink.green : ink.blue;
                        }
                    }
                }
                const uint8_t* got = printed.at(x, y);
                wrong += std::equal(want, want + 3, got) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
}  // namespace device_test

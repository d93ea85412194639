// The page-language device's header and footer marks as a printer would
// print them: the stream rasterised by the reference rasteriser against
// the job's mark drawer painting the same headers straight into a sheet
// with cairo, as the bitmap path does, on an alpha colour model and on a
// monochrome one.
//
// Tolerance: each mark is compared at the offset of at most one dot that
// fits it best, since the two roads place a footer by different roundings
// (the pass from the top of the text's frame, the sheet from its
// baseline); the transfers truncate the luminance, so a dot may differ by
// up to 2 levels, and at most 0.1 % of a mark's dots by more.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "device_fixture.h"
#include "filter/interp/gfx_state.h"
#include "filter/security/security.h"
#include "platform/gfx/context.h"
#include "test_support/klxpage_raster.h"

namespace device_test {
namespace {

constexpr int16_t kMarksOnPages = 1;
// A4 at 300 dpi, the sheet both drawings go on.
constexpr int32_t kWidth = 2480;
constexpr int32_t kHeight = 3508;
// The header frame's inset at 300 dpi.
constexpr double kGap = 10;

struct Gray {
    std::vector<uint8_t> level;  // a byte a dot
    int at(int x, int y) const { return level[size_t(y) * kWidth + size_t(x)]; }
};

// The rasterised sheet as gray (the channels of a mark are equal in both
// paths: the headers are black).
Gray grayOf(const test_support::KLXPageSheet& sheet)
{
    Gray g{std::vector<uint8_t>(size_t(kWidth) * kHeight)};
    for (size_t i = 0; i < g.level.size(); ++i) {
        const uint8_t* p = sheet.rgb.data() + i * 3;
        g.level[i] = static_cast<uint8_t>(std::min({p[0], p[1], p[2]}));
    }
    return g;
}

// The cairo sheet (premultiplied RGBA over white) as gray.
Gray grayOf(const std::vector<uint8_t>& rgba)
{
    Gray g{std::vector<uint8_t>(size_t(kWidth) * kHeight)};
    for (size_t i = 0; i < g.level.size(); ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        g.level[i] = static_cast<uint8_t>(std::min({p[0], p[1], p[2]}));
    }
    return g;
}

class MarkPixels : public DeviceTest {};

TEST_F(MarkPixels, HeadersPrintAsTheDrawerPaintsThemIntoASheet)
{
    struct Case {
        const char* name;
        bool colour;
    };
    for (const Case c : {Case{"alpha colour", true}, Case{"monochrome", false}}) {
        SCOPED_TRACE(c.name);
        filter::job::test::FakeModel m = model(2, kMarksOnPages);
        m.edit = [c](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mColorPrinter = c.colour ? 1 : 0;
            e.mAlphaBlendSupport = c.colour ? 1 : 0;
        };
        auto job = makeJob(m);
        auto& layout = job->userParams().record().layout;
        job->userParams().record().printCommon.colorMode = c.colour ? 1 : 0;
        layout.layoutPage = 1;
        layout.printHeader = 1;
        layout.headerLeft = 2;
        layout.headerCenter = 3;
        layout.headerRight = 4;
        layout.footerLeft = 5;
        layout.footerCenter = 6;
        layout.footerRight = 2;

        // One moment for the date items of both drawings.
        const LocalDateTime moment{2026, 12, 15, 9, 41, 7};
        {
            filter::pagedev::KLXPageDeviceSetup setup;
            setup.params = job.get();
            setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
                return std::make_unique<CapturingWriter>(job.get(), &stream_);
            };
            setup.makeSecurity = [moment](filter::job::GlobalVPParams& g) {
                auto security = std::make_unique<filter::security::Security>(g);
                security->setHeaderDateTime(moment);
                return security;
            };
            auto dev = std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
            ASSERT_TRUE(dev->isOk());
            dev->writePreCommands();
            int x = 0, y = 0, w = 0, h = 0;
            double dpi = 0;
            filter::job::PMRect cell;
            job->calcLayoutParam(1, job->getResolution(), &x, &y, &w, &h, &dpi, &cell);
            // Not upside down, as the device asks.
            GfxState state{300, 300, 0, 0, 595, 842, 0, dev->upsideDown()};
            dev->startPage(1, &state);
            dev->endPage(&state);
        }
        const test_support::KLXPageDecoded d = test_support::decodeKLXPage(stream_);
        ASSERT_TRUE(d.ok) << d.error;
        const test_support::KLXPageSheet printed = test_support::rasteriseKLXPage(d, kWidth, kHeight);
        EXPECT_EQ(printed.skipped, std::vector<std::string>{});

        // The same headers painted by the drawer into a y-up sheet, as the
        // bitmap path's print mode paints them.
        job->printParams().setCurrentPrintMode(4);
        std::vector<uint8_t> sheet(size_t(kWidth) * kHeight * 4, 0xFF);
        auto ctx = platform::gfx::Context::createBitmap(sheet.data(), kWidth, kHeight, size_t(kWidth) * 4,
                                                        platform::gfx::PixelLayout::RGBAPremultipliedLast);
        const filter::job::PMRect f = job->getLayoutBorderBounds();
        const double frameHeight = f.bottom - f.top - 2 * kGap;
        filter::security::Security security(*job);
        security.setHeaderDateTime(moment);
        security.drawHeader(*ctx, platform::gfx::Rect::make(f.left + kGap, kHeight - (f.top + kGap) - frameHeight,
                                                            f.right - f.left - 2 * kGap, frameHeight));
        ctx.reset();

        const Gray got = grayOf(printed);
        const Gray want = grayOf(sheet);
        ASSERT_EQ(printed.images.size(), 6u);
        for (const test_support::KLXPageSheet::Area& area : printed.images) {
            SCOPED_TRACE(::testing::Message() << "mark at " << area.x << "," << area.y);
            ASSERT_TRUE(area.x >= 1 && area.y >= 1 && area.x + area.width + 1 < kWidth &&
                        area.y + area.height + 1 < kHeight);
            // The drawing at the offset of at most a dot that fits best.
            size_t best = SIZE_MAX;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    size_t differing = 0;
                    for (int y = 0; y < area.height; ++y) {
                        for (int x = 0; x < area.width; ++x) {
                            const int px = int(area.x) + x;
                            const int py = int(area.y) + y;
                            differing += std::abs(got.at(px, py) - want.at(px + dx, py + dy)) > 2 ? 1 : 0;
                        }
                    }
                    best = std::min(best, differing);
                }
            }
            EXPECT_LE(best * 1000, size_t(area.width) * size_t(area.height)) << best << " dots differ";
        }
        // Nothing inked outside the marks, in either.
        const auto inside = [&](int x, int y) {
            for (const test_support::KLXPageSheet::Area& a : printed.images) {
                if (x >= a.x - 1 && y >= a.y - 1 && x <= a.x + a.width && y <= a.y + a.height) {
                    return true;
                }
            }
            return false;
        };
        size_t strays = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                strays += (got.at(x, y) < 255 || want.at(x, y) < 255) && !inside(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(strays, 0u);
    }
}

}  // namespace
}  // namespace device_test

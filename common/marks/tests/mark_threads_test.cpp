// Marks drawn on several threads at once come out as each does alone: the
// band renderer draws stamps, printed trust marks and previews side by side,
// through the exported drawers and through contexts of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/mark_draw_context.h"
#include "common/mark_helpers.h"
#include "common/stamp_marks.h"
#include "common/trust_mark_draw.h"
#include "stamp_test_util.h"
#include "test_support/temp_root.h"

namespace {

using kernova::marks::MarkDrawContext;
using platform::gfx::Rect;
using stamps_test::Mark;
using stamps_test::Page;

enum class Drawer { Stamp, TrustMark, Preview };

struct Job {
    const char* name;
    Drawer drawer;
    std::vector<std::string> strings;
    const char* font;
    float fontSize;
    float angle;
    uint16_t tilingType;  // trust marks: 1 once over the area, 2 tiled
    float tileWidth;
    float tileHeight;
    uint16_t colorNo;
    uint8_t copyResult;
};

constexpr int kAreaWidth = 180;
constexpr int kAreaHeight = 140;

// Kinds and layouts that differ in every way the drawers tell apart: the
// mark kind (and so its palette and parameter rules), one to three lines
// in a tile, once over the area, preview tints and angles in every range.
const std::vector<Job>& jobs()
{
    static const std::vector<Job> all = {
        {"stamp at 20", Drawer::Stamp, {"COPY", "VOID"}, "LiberationSans", 18, 20, 0, 0, 0, 2, 0},
        {"stamp at -120", Drawer::Stamp, {"Draft"}, "LiberationSerif", 24, -120, 0, 0, 0, 5, 0},
        {"printed tile, one line", Drawer::TrustMark, {"VORNA"}, "LiberationSans", 80, 20, 2, 90, 60, 2, 0},
        {"printed tile, three lines",
         Drawer::TrustMark,
         {"ONE", "TWO", "THREE"},
         "LiberationSerif",
         60,
         -30,
         2,
         110,
         90,
         0,
         0},
        {"printed once", Drawer::TrustMark, {"Confidential"}, "DejaVuSans", 16, 100, 1, 0, 0, 2, 0},
        {"preview tile, split", Drawer::Preview, {"Confidential copy"}, "LiberationSans", 120, 45, 2, 100, 70, 2, 0},
        {"preview reversed", Drawer::Preview, {"A", "B"}, "DejaVuSans", 90, 0, 2, 80, 80, 0, 1},
        {"preview once", Drawer::Preview, {"Internal"}, "LiberationSans", 14, -60, 1, 0, 0, 0, 0},
    };
    return all;
}

struct Drawn {
    int result = 0;
    std::vector<uint8_t> pixels;

    bool operator==(const Drawn&) const = default;
};

class MarkThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < jobs().size(); ++i) {
            const Job& job = jobs()[i];
            auto mark = std::make_unique<Mark>(job.strings, job.font, job.fontSize);
            _TilingSecurityInfo& info = mark->info;
            info.securityType = 7;
            info.previewPaperRect = Rect::make(0, 0, kAreaWidth, kAreaHeight);
            info.trustMarkTileRect = Rect::make(0, 0, job.tileWidth, job.tileHeight);
            info.tilingType = job.tilingType;
            info.angle = job.angle;
            info.colorNo = job.colorNo;
            info.alpha = 0.7f;
            info.strBlank = 20;
            info.settingInfo.copyResult = job.copyResult;
            info.fontInfo.fontID = static_cast<uint32_t>(7000 + i);
            marks_.push_back(std::move(mark));
        }
    }

    // Draws job i on a fresh page, by the exported drawer or with a context.
    Drawn draw(size_t i, MarkDrawContext* state) const
    {
        const Job& job = jobs()[i];
        // Drawers may write into the record they are given; each draw gets
        // its own copy over the shared string list.
        _TilingSecurityInfo info = marks_[i]->info;
        Page page(kAreaWidth, kAreaHeight);
        int result = 0;
        switch (job.drawer) {
        case Drawer::Stamp:
            result = state ? kernova::marks::drawStampMark(*state, page.ctx.get(), &info)
                           : drawTilingStampMark(page.ctx.get(), &info);
            break;
        case Drawer::TrustMark:
            result = state ? kernova::marks::drawTrustMark(*state, page.ctx.get(), &info)
                           : drawTilingTrustMark(page.ctx.get(), &info);
            break;
        case Drawer::Preview:
            result = state ? kernova::marks::drawTrustMarkPreview(*state, page.ctx.get(), &info)
                           : drawTilingTrustMarkToPDE(page.ctx.get(), &info);
            break;
        }
        page.ctx.reset();
        return {result, std::move(page.px)};
    }

    test_support::TempRoot root_;
    std::vector<std::unique_ptr<Mark>> marks_;
};

TEST_F(MarkThreads, EachMarkDrawnAmongOthersEqualsTheMarkDrawnAlone)
{
    std::vector<Drawn> alone;
    for (size_t i = 0; i < jobs().size(); ++i) {
        SCOPED_TRACE(jobs()[i].name);
        alone.push_back(draw(i, nullptr));
        ASSERT_EQ(alone.back().result, 0);
        // A blank page would match anything drawn wrong in the same way.
        ASSERT_NE(alone.back().pixels, std::vector<uint8_t>(alone.back().pixels.size(), 0xFF));
    }

    // Every thread walks all marks from its own starting point, so that
    // different kinds and layouts meet; even threads use the exported
    // drawers (shared flag and cache), odd ones a context of their own.
    constexpr size_t kThreads = 6;
    constexpr int kRounds = 2;
    std::vector<std::vector<std::string>> failures(kThreads);
    std::atomic<size_t> ready{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            MarkDrawContext own;
            MarkDrawContext* state = t % 2 == 0 ? nullptr : &own;
            // Start together, so that the draws overlap.
            ready.fetch_add(1);
            while (ready.load() < kThreads) {
                std::this_thread::yield();
            }
            for (int round = 0; round < kRounds; ++round) {
                for (size_t k = 0; k < jobs().size(); ++k) {
                    const size_t i = (t + k) % jobs().size();
                    if (draw(i, state) != alone[i]) {
                        failures[t].push_back(std::string(jobs()[i].name) + (state ? " (context)" : " (exported)"));
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (size_t t = 0; t < kThreads; ++t) {
        SCOPED_TRACE("thread " + std::to_string(t));
        EXPECT_EQ(failures[t], std::vector<std::string>{});
    }
}

TEST_F(MarkThreads, ContextDrawersLeaveTheExportedFlagAlone)
{
    // 2 is neither kind; the context drawers neither read nor set the flag.
    securityTipe = 2;
    MarkDrawContext state;
    for (size_t i = 0; i < jobs().size(); ++i) {
        SCOPED_TRACE(jobs()[i].name);
        EXPECT_EQ(draw(i, &state), draw(i, nullptr));
        securityTipe = 2;
    }
    draw(0, &state);
    EXPECT_EQ(securityTipe, 2);
}

TEST_F(MarkThreads, ExportedDrawersStillSetTheFlagToTheirKind)
{
    securityTipe = 2;
    draw(0, nullptr);  // a stamp
    EXPECT_EQ(securityTipe, 1);
    draw(2, nullptr);  // a printed trust mark
    EXPECT_EQ(securityTipe, 0);
    securityTipe = 1;
    draw(5, nullptr);  // a preview
    EXPECT_EQ(securityTipe, 0);
}

}  // namespace

// The page-language device's coded marks kept from page to page: a job
// whose stamp stays while its date header changes, then whose stamp
// changes, writes the same stream as with every mark coded anew, and takes
// kept bytes only for the marks that came again.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_fixture.h"
#include "filter/interp/gfx_state.h"
#include "filter/pagelang/testing/memory_writer.h"
#include "filter/security/mark_transfer.h"
#include "filter/security/security.h"
#include "platform/core/wall_time.h"
#include "test_support/scoped_env.h"

namespace device_test {
namespace {

constexpr int16_t kMarksOnPages = 1;
// This item shows the seconds, so a header one second later is a different mark.
constexpr int16_t kDateAndTimeItem = 5;
constexpr int16_t kNoItem = 1;

// Prints the same three pages with keeping on or off. Both runs share one job, so whatever a run
// changes in the job's record has to be set again at the start of the next.
class KeptMarks : public DeviceTest {
protected:
    struct Run {
        std::string stream;
        // How many marks took kept bytes over the three pages.
        size_t reused = 0;
    };

    // Three pages: the second with another header moment, the third with
    // another stamp text as well.
    Run threePages(filter::job::GlobalVPParams& job, bool recode)
    {
        // A reference into the job that the device prints from, so a change made between two pages
        // reaches the next page.
        auto& layout = job.userParams().record().layout;
        // The run before left DRAFT here. Without this line the second run would begin with
        // another stamp and the two streams could not match.
        std::strcpy(layout.stampName, "CONFIDENTIAL");
        Run run;
        {
            filter::pagedev::KLXPageDeviceSetup setup;
            setup.params = &job;
            setup.makeWriter = [this, &job]() -> std::unique_ptr<KLXPageCommand> {
                return std::make_unique<CapturingWriter>(&job, &stream_);
            };
            setup.makeSecurity = [](filter::job::GlobalVPParams& g) {
                return std::make_unique<filter::security::Security>(g);
            };
            auto dev = std::make_unique<filter::pagedev::KLXPageOutputDev>(setup);
            EXPECT_TRUE(dev->isOk());
            // The device owns the drawer; the cast only reaches setHeaderDateTime, which the loop
            // needs.
            auto* security = dynamic_cast<filter::security::Security*>(dev->markDrawer());
            EXPECT_NE(security, nullptr);
            if (security == nullptr) {
                return run;
            }
            // True turns keeping off. It comes before any page, so that no mark of the run can be
            // kept.
            dev->markCodes().keepNone(recode);
            dev->writePreCommands();
            // The moment changes once, between pages 1 and 2; page 3 repeats page 2's, so its
            // header is the same mark again.
            const LocalDateTime moments[3] = {
                {2026, 12, 15, 9, 41, 7}, {2026, 12, 15, 9, 41, 8}, {2026, 12, 15, 9, 41, 8}};
            for (int page = 1; page <= 3; ++page) {
                // Set before startPage, so that the page's header already has its own moment.
                security->setHeaderDateTime(moments[page - 1]);
                if (page == 3) {
                    std::strcpy(layout.stampName, "DRAFT");
                }
                int x = 0, y = 0, w = 0, h = 0;
                double dpi = 0;
                filter::job::PMRect cell;
                job.calcLayoutParam(page, job.getResolution(), &x, &y, &w, &h, &dpi, &cell);
                GfxState state{300, 300, 0, 0, 595, 842, 0, dev->upsideDown()};
                dev->startPage(page, &state);
                dev->endPage(&state);
            }
            // Read inside the block, while the device that holds the count still exists.
            run.reused = dev->markCodes().reused();
        }
        // Taken after the block has destroyed the device, so that whatever is written at its end
        // is in the stream too.
        run.stream = stream_;
        return run;
    }
};

TEST_F(KeptMarks, OnlyMarksThatComeAgainTakeKeptBytesAndTheStreamStaysTheSame)
{
    struct Case {
        const char* name;
        bool colour;
        bool alpha;
    };
    // One case for each kind of mark image: toner, RGB and RGBA.
    const Case cases[] = {{"monochrome", false, false}, {"colour", true, false}, {"alpha colour", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        filter::job::test::FakeModel m = model(2, kMarksOnPages);
        m.edit = [c](_TabrixEnvironment& e, _TabrixEnvironmentNext&) {
            e.mColorPrinter = c.colour ? 1 : 0;
            e.mAlphaBlendSupport = c.alpha ? 1 : 0;
        };
        auto job = makeJob(m);
        // Follows the model's flag, so that a colour job runs only on a colour model.
        job->userParams().record().printCommon.colorMode = c.colour ? 1 : 0;
        auto& layout = job->userParams().record().layout;
        layout.layoutPage = 1;
        layout.stampMark = 1;
        layout.stampType = 3;
        layout.stampDensity = 6;
        std::strcpy(reinterpret_cast<char*>(layout.fontInformation.fontText1), "LiberationSans");
        layout.fontInformation.fontValue2 = 36;
        layout.stampMarkRect = {{72, 72}, {360, 60}};
        layout.printHeader = 1;
        layout.headerLeft = kDateAndTimeItem;
        // With the other five places empty, a page has one header mark beside its stamp.
        layout.headerCenter = layout.headerRight = kNoItem;
        layout.footerLeft = layout.footerCenter = layout.footerRight = kNoItem;

        // The job's DATE line holds its submission time to the second.
        const test_support::ScopedEnv pinned(platform::core::kPinnedWallTimeVariable, "1797327667");
        const Run kept = threePages(*job, false);
        const Run recoded = threePages(*job, true);
        const test_support::KLXPageDecoded d = test_support::decodeKLXPage(kept.stream);
        ASSERT_TRUE(d.ok) << d.error;
        size_t images = 0;
        for (const std::string& l : d.lines) {
            // Searching back from position 0 makes this a test of how the line begins.
            images += l.rfind("scrI", 0) == 0 ? 1 : 0;
        }
        // Three pages with a stamp and a header each. A kept mark is still sent on its page, so
        // reuse does not lower the count.
        EXPECT_EQ(images, 6u);
        // Compared as a bool, so that a failure does not print two whole streams.
        EXPECT_TRUE(kept.stream == recoded.stream);
        // The stamp on page 2 and the header on page 3.
        EXPECT_EQ(kept.reused, 2u);
        // Shows that the second stream really was coded without kept bytes; otherwise their being
        // equal would prove little.
        EXPECT_EQ(recoded.reused, 0u);
    }
}

// The keeping alone: which marks take kept bytes (those whose converted
// rows are the same), and that those bytes are what coding the mark anew
// sends.
TEST(KeptMarkCodes, OnlyAnEqualBitmapUnderAnEqualFormIsTakenAndTheOldestGo)
{
    using filter::pagedev::MarkForm;
    using filter::security::MarkPixels;
    // Four bytes a dot, all 0xFF but every seventh, which depends on the seed. With 6 x 4 dots and
    // seed 1, bytes 0, 7 and 14 of the 96 become 1, 8 and 15. Byte 13 stays 0xFF, which the
    // changes below rely on.
    const auto bitmap = [](int w, int h, uint8_t seed) {
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 0xFF);
        for (size_t i = 0; i < px.size(); i += 7) {
            px[i] = static_cast<uint8_t>(seed + i);
        }
        return px;
    };
    MarkForm toner;
    toner.strength = 1.0f;
    MarkForm weaker = toner;
    weaker.strength = 0.5f;
    MarkForm rgba;
    rgba.pixels = MarkForm::RGBA;
    rgba.alpha = 127;
    const std::vector<uint8_t> a = bitmap(6, 4, 1);
    // Dot 3's green: down to 0 changes its toner; its lowest bit alone
    // leaves the toner as it was (27 either way).
    std::vector<uint8_t> oneByte = a;
    oneByte[13] = 0;
    std::vector<uint8_t> hidden = a;
    hidden[13] ^= 1;
    struct Case {
        const char* name;
        MarkForm form;
        const std::vector<uint8_t>* pixels;
        int w, h;
        bool taken;
    };
    // The turned mark has the same 96 bytes as the first, so only its width and height tell them
    // apart.
    const Case cases[] = {
        {"the same", toner, &a, 6, 4, true},      {"another strength", weaker, &a, 6, 4, false},
        {"another form", rgba, &a, 6, 4, false},  {"one byte changed", toner, &oneByte, 6, 4, false},
        {"turned sides", toner, &a, 4, 6, false}, {"a change the transfer hides", toner, &hidden, 6, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so the first mark is the only one that can be taken and the
        // count is 0 or 1.
        filter::pagelang::testing::MemoryWriter writer;
        filter::pagedev::MarkCodes codes;
        // Converts at strength 1 whatever the form says. The weaker case therefore gives equal
        // rows, and only the form can keep it from being taken.
        const auto convert = [](const MarkPixels& m) {
            return [m](uint8_t* rows) { filter::security::toTonerBytes(m, rows, 1.0f, false); };
        };
        const MarkPixels first{a.data(), 6, 4};
        ASSERT_NE(codes.code(writer, toner, first, convert(first)), nullptr);
        const MarkPixels mark{c.pixels->data(), c.w, c.h};
        const filter::pagedev::CodedMark* got = codes.code(writer, c.form, mark, convert(mark));
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(codes.reused(), c.taken ? 1u : 0u);
        // Drops what coding may have written, leaving only the bytes of send to compare.
        writer.clear();
        got->send(writer, c.w, c.h, 3, 5);
        const std::string sent = writer.bytes();
        writer.clear();
        // Codes the mark without the store, at the same size and place, as the bytes to match.
        filter::pagedev::CodedMark::make(writer, c.form, mark, convert(mark))->send(writer, c.w, c.h, 3, 5);
        EXPECT_EQ(sent, writer.bytes());
    }
    // A mark stays while fewer than the most others came after it.
    filter::pagelang::testing::MemoryWriter writer;
    filter::pagedev::MarkCodes codes;
    const auto toToner = [](const MarkPixels& m) {
        return [m](uint8_t* rows) { filter::security::toTonerBytes(m, rows, 1.0f, false); };
    };
    const MarkPixels first{a.data(), 6, 4};
    codes.code(writer, toner, first, toToner(first));
    std::vector<std::vector<uint8_t>> others;
    // Starts at 1, so kMostMarks - 1 others join the first mark and just fill the store. Their
    // seeds start at 2, since seed 1 made the first bitmap.
    for (size_t i = 1; i < filter::pagedev::MarkCodes::kMostMarks; ++i) {
        // Keeps every bitmap alive while marks point at its pixels; growing the outer vector moves
        // the inner ones without moving their data.
        others.push_back(bitmap(6, 4, static_cast<uint8_t>(i + 1)));
        const MarkPixels other{others.back().data(), 6, 4};
        codes.code(writer, toner, other, toToner(other));
    }
    codes.code(writer, toner, first, toToner(first));
    EXPECT_EQ(codes.reused(), 1u);
    // A full kMostMarks of new bitmaps pushes the first mark out, whether or not its reuse above
    // renewed its place.
    for (size_t i = 0; i < filter::pagedev::MarkCodes::kMostMarks; ++i) {
        others.push_back(bitmap(6, 4, static_cast<uint8_t>(100 + i)));
        const MarkPixels other{others.back().data(), 6, 4};
        codes.code(writer, toner, other, toToner(other));
    }
    codes.code(writer, toner, first, toToner(first));
    // Still 1: the first mark had to be coded anew, and none of the others was taken for another.
    EXPECT_EQ(codes.reused(), 1u);
}

}  // namespace
}  // namespace device_test

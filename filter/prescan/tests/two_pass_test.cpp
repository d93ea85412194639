// The pre-scan controller on its own: duties, the colour judgement, page
// tables and their bounds, sheet grouping and the print-mode decision.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "filter/job/page_controller.h"
#include "filter/job/testing/offline_job.h"
#include "filter/prescan/two_pass.h"

namespace filter::prescan {
namespace {

using namespace filter::job;

// Baseline for the tests below: a six-page colour job that, left unedited, gets colour
// discrimination and a scan pass. Each test changes just the fields it is about, so a changed
// value here moves the expectations of several tests at once.
TwoPassSettings colorJob()
{
    TwoPassSettings s;
    s.color = 1;
    s.printMode = 2;
    s.supportLevel = 0x1004;
    s.autoDiscrim = 1;
    s.totalPages = 6;
    return s;
}

TEST(PrescanDuties, FollowTheJobAndTheModelsLevel)
{
    // The edit is a plain function pointer, so the lambdas in the table must not capture anything.
    struct Row {
        const char* name;
        void (*edit)(TwoPassSettings&);
        int32_t mode;
        int32_t proc;
    };
    // Rows work as near pairs. Level 0x1000 loses the colour duty that 0x1004 has, and trust mark
    // mode 0x104 keeps the scan while 0x004, without bit 0x100, drops it.
    const Row rows[] = {
        {"colour only", [](TwoPassSettings&) {}, kTwoPassColorDiscrimination, kTwoPassScanPass},
        {"level 0x1000", [](TwoPassSettings& s) { s.supportLevel = 0x1000; }, 0, kTwoPassNoScan},
        {"stamp mark", [](TwoPassSettings& s) { s.stampMark = 1; }, 0, kTwoPassNoScan},
        {"trust mark 0x104",
         [](TwoPassSettings& s) {
             s.trustMark = 1;
             s.trustMarkSupportMode = 0x104;
         },
         kTwoPassColorDiscrimination, kTwoPassScanPass},
        {"trust mark 0x004",
         [](TwoPassSettings& s) {
             s.trustMark = 1;
             s.trustMarkSupportMode = 0x004;
         },
         0, kTwoPassNoScan},
        {"auto print mode", [](TwoPassSettings& s) { s.printMode = 1; },
         kTwoPassColorDiscrimination | kTwoPassObjectAnalysis, kTwoPassScanPass},
        {"skip blank host-based",
         [](TwoPassSettings& s) {
             // Colour discrimination is switched off so that blank detection is the one duty left
             // to expect.
             s.autoDiscrim = 0;
             s.hostbase = s.skipBlank = s.modelSkipBlank = 1;
         },
         kTwoPassBlankDetection, kTwoPassScanPass},
        {"skip blank at 0x1001",
         [](TwoPassSettings& s) {
             s.autoDiscrim = 0;
             s.supportLevel = 0x1001;
             s.hostbase = s.skipBlank = s.modelSkipBlank = 1;
         },
         0, kTwoPassNoScan},
        // Without a usable photo library the whole pre-scan is off.
        {"web smoothing", [](TwoPassSettings& s) { s.webSmoothing = 1; }, kTwoPassColorDiscrimination, kTwoPassNoScan},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh copy for each row keeps one row's edit from leaking into the next.
        TwoPassSettings s = colorJob();
        row.edit(s);
        TwoPass t(1, 6, s);
        EXPECT_EQ(t.getTwoPassMode(), row.mode);
        EXPECT_EQ(t.getTwoPassProc(), row.proc);
    }
}

TEST(PrescanColour, ValuesBetweenTheEndsAreColour)
{
    TwoPass t(1, 6, colorJob());
    struct Row {
        double v[4];
        int32_t n;
        int32_t expected;
    };
    // Components run from 0 to 255 and n says how many count. Three equal values of 127.5 are
    // still colour, while 0 or 255 in all three is mono; with n = 0 there is nothing to judge.
    // Converting 1e300 straight to an integer would be undefined in C++, hence the last row.
    const Row rows[] = {
        {{127.5, 127.5, 127.5, 0}, 3, 1},  // 0.5 gray as RGB
        {{127.5, 0, 0, 0}, 1, 0},          // 0.5 gray with one operand
        {{255, 255, 255, 0}, 3, 0},       {{0, 0, 0, 0}, 3, 0},
        {{255, 0, 0, 0}, 3, 1},           {{0, 0, 0, 0}, 0, kTwoPassNoJudgement},
        {{1e300, -1e300, 0, 0}, 3, 1},  // out-of-range values stay defined
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v[0]);
        EXPECT_EQ(t.checkColorMonoMode(row.v, row.n), row.expected);
    }
    // The same values that were colour in print mode 2 get no judgement in print mode 4.
    TwoPassSettings bitmap = colorJob();
    bitmap.printMode = 4;
    TwoPass b(1, 6, bitmap);
    EXPECT_EQ(b.checkColorMonoMode(rows[0].v, 3), kTwoPassNoJudgement);
}

TEST(PrescanTables, PagesOutsideTheTablesReadAsColourAndAreNeverWritten)
{
    TwoPassSettings s = colorJob();
    // With a mono job an entry inside the tables reads 0, so the 1 expected outside them can only
    // be the fallback.
    s.color = 0;
    TwoPass t(1, 6, s);  // tables of 17 entries
    EXPECT_EQ(t.getTwoPassColorMode(16), 0);
    // 17 is the first index past the end; 40000 does not fit a signed 16-bit page number and 70000
    // not even an unsigned one.
    for (int32_t page : {-1, 17, 40000, 70000, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(page);
        // Writes 0, the opposite of the fallback, so a stored value would show in the next read.
        t.setTwoPassColorMode(page, 0);
        EXPECT_EQ(t.getTwoPassColorMode(page), 1);
        EXPECT_EQ(t.getTwoPassBlankPage(page), 0);
        EXPECT_EQ(t.getTwoPassBookletPageNum(page), 1);
    }
}

// Runs a pre-scan pass over pages with the controller; colourPages set a
// colour, blankPages paint nothing, others paint mono.
struct Pass {
    TwoPass& t;
    PageController ctl;

    // The two objects point at each other: param() hands the TwoPass to the controller, and the
    // body registers the controller with the TwoPass. The TwoPass must therefore outlive the Pass.
    Pass(TwoPass& twoPass, int32_t pages, int32_t nup) : t(twoPass), ctl(param(twoPass, pages, nup))
    {
        t.setPageController(&ctl);
    }
    // Unregisters ctl before it is destroyed, so the TwoPass is not left with a dangling pointer.
    ~Pass() { t.setPageController(nullptr); }

    static PageControlParam param(TwoPass& t, int32_t pages, int32_t nup)
    {
        PageControlParam p;
        p.endUnit = 1;
        p.firstPage = 1;
        p.lastPage = pages;
        p.layoutPage = nup;
        p.effectivePages = pages;
        p.twoPass = &t;
        return p;
    }

    std::vector<int32_t> run(std::initializer_list<int32_t> colour, std::initializer_list<int32_t> blank)
    {
        std::vector<int32_t> scanned;
        for (;;) {
            const int32_t page = ctl.getPageNumber();
            // Tested before the skip of non-positive pages, so the end code stops the loop
            // whatever its sign.
            if (page == kPageEndOfPass) {
                break;
            }
            if (page <= 0) {
                continue;
            }
            // Per-page state is reset first, then the page is checked, painted and finally judged
            // blank or not. Painting before the reset would lose the page's colour and paint
            // count.
            t.TwoPassParamInit(page);
            if (t.checkTwoPassPrint(page) == 0) {
                break;
            }
            scanned.push_back(page);
            // A blank page sets neither colour nor paint count, which is what the blank judgement
            // after it relies on.
            if (std::find(blank.begin(), blank.end(), page) == blank.end()) {
                t.setColorMode(std::find(colour.begin(), colour.end(), page) != colour.end() ? 1 : 0);
                t.setOPCount();
            }
            t.setTwoPassBlankPage(page);
            if (t.getTwoPassStatus() == kTwoPassStatusDone) {
                break;
            }
        }
        return scanned;
    }
};

TEST(PrescanTables, TwoUpSheetsShareTheirColour)
{
    TwoPassSettings s = colorJob();
    s.nup = 2;
    TwoPass t(1, 6, s);
    {
        // The inner block ends the pass, and so unregisters the controller, before post-processing
        // runs.
        Pass pass(t, 6, 2);
        // Colour on page 3 takes page 4 unscanned.
        EXPECT_EQ(pass.run({3}, {}), (std::vector<int32_t>{1, 2, 3, 5, 6}));
    }
    t.execPostprocess();
    EXPECT_EQ(t.getTwoPassProc(), kTwoPassOutputPass);
    // Sheets are pages 1-2, 3-4 and 5-6. Page 4 reads as colour although it was never scanned,
    // because it shares a sheet with page 3.
    const int32_t expected[] = {0, 0, 1, 1, 0, 0};
    for (int32_t page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(t.getTwoPassColorMode(page), expected[page - 1]);
    }
}

TEST(PrescanTables, OnlyAllBlankSheetsAreBlank)
{
    TwoPassSettings s = colorJob();
    s.autoDiscrim = 0;
    s.hostbase = s.skipBlank = s.modelSkipBlank = 1;
    s.nup = 2;
    TwoPass t(1, 6, s);
    Pass pass(t, 6, 2);
    pass.run({}, {2, 5, 6});
    // Page 2 is blank but shares its sheet with painted page 1, so it reads 0. Only sheet 5-6 is
    // wholly blank, which leaves 6 - 2 = 4 effective pages.
    const int32_t expected[] = {0, 0, 0, 0, 1, 1};
    for (int32_t page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(t.getTwoPassBlankPage(page), expected[page - 1]);
    }
    EXPECT_EQ(t.getTwoPassEffectivePages(1, 6), 4);
}

TEST(PrescanPostprocess, AutoPrintModeOnAMonoHostBasedModel)
{
    auto job = filter::job::testing::makeOfflineJob();
    // One opaque paint gives print mode 2, a second one gives 4. The job is shared by both rounds,
    // so the second also shows that its print mode is overwritten.
    for (int32_t opaque : {1, 2}) {
        SCOPED_TRACE(opaque);
        TwoPassSettings s;
        s.printMode = 1;
        s.supportLevel = 0x1004;
        s.hostbase = 1;
        s.totalPages = 1;
        TwoPass t(1, 1, s, job.get());
        for (int32_t i = 0; i < opaque; ++i) {
            t.countObjectData(kTwoPassOpaquePaint);
        }
        const int32_t mode = opaque == 1 ? 2 : 4;
        EXPECT_EQ(t.execPostprocess(), mode);
        EXPECT_EQ(job->getCurrentPrintMode(), mode);
    }
    // Two opaque paints again, but on a colour model, where the result stays 2 instead of 4.
    TwoPassSettings colour = colorJob();
    colour.printMode = 1;
    colour.hostbase = colour.colorModel = 1;
    TwoPass c(1, 1, colour, job.get());
    c.countObjectData(kTwoPassOpaquePaint);
    c.countObjectData(kTwoPassOpaquePaint);
    EXPECT_EQ(c.execPostprocess(), 2);
}

}  // namespace
}  // namespace filter::prescan

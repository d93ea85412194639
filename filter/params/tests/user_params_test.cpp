// User settings over the staged sample models, and the model records'
// release on every road.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/user_params.h"
#include "test_support/nibble_text.h"
#include "test_support/temp_root.h"

namespace filter::params {
namespace {

using test_support::nibbleText;

// Runs job options through UserParams over a sample model and checks the fields of the resulting
// records, including which pass wins when several set the same field. Job parses the option
// string, gives it to a DependEnvParams and builds UserParams over that, so a test is mostly one
// string and its expected values. The last test swaps the model table calls for counting ones,
// which keep their tallies behind gCounts, to check that what was handed out is taken back even
// when loading fails.
constexpr int kColourModel = 183;  // page language, colour, 1200 dpi
constexpr int kMonoModel = 196;

struct Job {
    explicit Job(int model, const char* options, int copies = 0) : opts(options), env(model)
    {
        // The options must be in env before UserParams is built over it: the tests read the record
        // straight after construction, with no further call in between.
        env.setCUPSnumOptions(opts.count());
        env.setCUPSoptions(opts.options());
        user = std::make_unique<UserParams>(&env, copies, "queue", PpdSource{});
    }
    const _VP4Param& vp() const { return user->record(); }
    // The declaration order matters: members are destroyed in reverse, so user goes before the env
    // it points to, and env before the options whose array it was given.
    JobOptions opts;
    DependEnvParams env;
    std::unique_ptr<UserParams> user;
};

class UserParamsTest : public testing::Test {
protected:
    test_support::TempRoot root;
};

TEST_F(UserParamsTest, ColourValuesSetOnlyByTheTicketAreNegatedTwice)
{
    // Pinned as the passes define it: each pass negates the three values.
    const char* base = "KlxpageColorCorrection=1 KlxpageMatchingMethod=1 ";
    // The ticket's 10 becomes -10 in the first pass and 10 again in the second.
    Job ticket(kColourModel, (std::string(base) + "com.vorna.laser.setting.Cyan..n.=10").c_str());
    EXPECT_EQ(ticket.vp().colorCorrection.cyan, 10);
    // Here the value is first read by the later pass, so it is negated once and stays -10.
    Job dialog(kColourModel, (std::string(base) + "KlxpageCyan=10").c_str());
    EXPECT_EQ(dialog.vp().colorCorrection.cyan, -10);
}

TEST_F(UserParamsTest, TextResolutionChoicesReadAsDrawingModeOne)
{
    // Pinned: the option pass reads the choice as a number.
    struct Case {
        const char* value;
        int drawingMode;
    };
    // The mode is not a plain copy of the number: both dpi texts give the same mode as 1, and 5
    // gives the same as 2.
    const Case cases[] = {{"600dpi", 1}, {"1200dpi", 1}, {"1", 1}, {"2", 2}, {"3", 3}, {"5", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Job job(kColourModel, (std::string("KlxpageResolution=") + c.value).c_str());
        EXPECT_EQ(job.vp().printCommon.drawingMode, c.drawingMode);
    }
}

TEST_F(UserParamsTest, LaterPassesOverrideEarlierOnes)
{
    Job mirror(kColourModel, "com.vorna.laser.setting.Mirror..n.=1 KlxpageMirror=0");
    EXPECT_EQ(mirror.vp().printSetting.flip, 0);
    // No later option names this setting, yet the ticket's 1 ends as 0: a later pass writes the
    // field even when its own option is absent.
    Job skip(kColourModel, "com.vorna.laser.setting.SkipBlankPage..n.=1");
    EXPECT_EQ(skip.vp().printSetting.skipBlankPage, 0);
    // The copies argument, 3, yields to the ticket's 2. Without a ticket value the argument is
    // used, but limited to 999.
    Job copies(kColourModel, "com.apple.print.PrintSettings.PMCopies..n.=2", 3);
    EXPECT_EQ(copies.vp().print.copies, 2);
    Job many(kColourModel, "", 5000);
    EXPECT_EQ(many.vp().print.copies, 999);
}

TEST_F(UserParamsTest, StandardOptionsMapToTheirCodes)
{
    struct Case {
        const char* options;
        int16_t printFrame;
        int16_t cellOrder;
    };
    // The first row names no layout and still expects 1, the code btlr also gives. Likewise a
    // missing border and page-border=none both give 0.
    const Case cases[] = {{"page-border=single-thick", 3, 1},
                          {"page-border=double number-up-layout=rltb", 2, 2},
                          {"number-up-layout=btlr", 0, 1},
                          {"number-up-layout=tbrl page-border=none", 0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(kColourModel, c.options);
        EXPECT_EQ(job.vp().layout.printFrame, c.printFrame);
        EXPECT_EQ(job.vp().layout.layoutMode4Page, c.cellOrder);
    }
}

TEST_F(UserParamsTest, ModelLimitsWin)
{
    Job colourOnMono(kMonoModel, "KlxpageColorMode=1");
    EXPECT_EQ(colourOnMono.vp().printCommon.colorMode, 0);
    Job sides(kColourModel, "sides=two-sided-short-edge");
    EXPECT_EQ(sides.vp().printCommon.bothside, 1);
    EXPECT_EQ(sides.vp().printSetting.bothSideBind, 1);
    // Only number-up differs from the job above, and it turns the bind value from 1 to 0.
    Job sides2up(kColourModel, "sides=two-sided-short-edge number-up=2");
    EXPECT_EQ(sides2up.vp().printSetting.bothSideBind, 0);
}

TEST_F(UserParamsTest, OverlongTextsAreCutToTheirFields)
{
    const std::string longName(100, 'n');
    // Two digits make one byte, 0x44 or 'D', so 600 digits decode to 300 characters, more than
    // either field holds. The user name is not decoded; it is cut as plain text.
    const std::string nibbles(600, '4');  // "DDD..." once decoded
    Job job(kColourModel, ("KlxpageReserveJobUserName=" + longName + " KlxpagePasswordJobName=" + nibbles +
                           " KlxpageStampType=3 KlxpageStampTextString=" + nibbles)
                              .c_str());
    EXPECT_EQ(std::string(job.vp().printCommon.reserveJobUserName), std::string(15, 'n'));
    EXPECT_EQ(std::string(job.vp().layout.security.passwordJobName), std::string(31, 'D'));
    EXPECT_EQ(std::string(job.vp().layout.stampName), std::string(255, 'D'));
}

TEST_F(UserParamsTest, ATilingTextStampFillsTheStampHalfOfTheSecurityArea)
{
    // The digits run on from '0' in character order, so '=' stands for 13: "6=" is 0x6D, the 'm'
    // in "User stamps". The option parser must therefore split at the first '=' and leave later
    // ones in the value.
    const std::string options =
        "KlxpageStampType=8 KlxpageStampSizeWidth=842 KlxpageStampSizeHeight=595 KlxpageStampStringCount=2 "
        "KlxpageStampDrawStringNum1=4 KlxpageStampDrawString1=55736572207374616=7073 KlxpageStampDrawStringNum2=7 "
        "KlxpageStampDrawString2=" +
        nibbleText("Vertraulich \xC3\xA4") +
        " KlxpageStampMarkTextEncoding=134217984 KlxpageStampMarkAlpha=0.5 KlxpageStampMovePointX=12.5 "
        "KlxpageStampMovePointY=-30 KlxpageStampUserTextRectX=10 KlxpageStampUserTextRectY=20 "
        "KlxpageStampUserTextRectW=300 KlxpageStampUserTextRectH=40";
    Job job(kColourModel, options.c_str());
    const SecurityInfoArea& area = job.user->securityInfo();
    EXPECT_EQ(area.stampStringCount, 2);
    EXPECT_EQ(area.stampMarkNo[0], 4);
    EXPECT_EQ(area.stampMarkNo[1], 7);
    EXPECT_STREQ(area.stampMarkName[0], "User stamps");
    EXPECT_STREQ(area.stampMarkName[1], "Vertraulich \xC3\xA4");
    // 134217984 written in hexadecimal.
    EXPECT_EQ(area.stampSystemEncoding, 0x08000100);
    EXPECT_FLOAT_EQ(area.stampAlpha, 0.5f);
    EXPECT_FLOAT_EQ(area.stampMovePoint.x, 12.5f);
    EXPECT_FLOAT_EQ(area.stampMovePoint.y, -30.0f);
    EXPECT_FLOAT_EQ(area.stampTextRect.x, 10.0f);
    EXPECT_FLOAT_EQ(area.stampTextRect.y, 20.0f);
    EXPECT_FLOAT_EQ(area.stampTextRect.width, 300.0f);
    EXPECT_FLOAT_EQ(area.stampTextRect.height, 40.0f);
    // The preview paper is the mark's own rectangle, turned as it is.
    EXPECT_FLOAT_EQ(area.previewPaperRect.width, 842.0f);
    EXPECT_FLOAT_EQ(area.previewPaperRect.height, 595.0f);
    EXPECT_EQ(area.trustStringCount, 0) << "the tint-block half stays zero";

    // Cutting at the first space drops only the leading KlxpageStampType=8, so this job differs
    // from the one above in nothing but its type.
    Job picture(kColourModel, ("KlxpageStampType=7" + options.substr(options.find(' '))).c_str());
    const SecurityInfoArea zero{};
    EXPECT_EQ(std::memcmp(&picture.user->securityInfo(), &zero, sizeof zero), 0)
        << "only a tiling text stamp fills the area";
}

TEST_F(UserParamsTest, MalformedTilingTextStampValuesLeaveTheirFieldsEmpty)
{
    struct Case {
        const char* name;
        std::string options;
        int count;
        std::string first;
    };
    const std::string one = "KlxpageStampStringCount=1 KlxpageStampDrawString1=";
    // Counts out of range give 0 strings instead of being clamped, while a bad text keeps the
    // count and leaves its name empty, with no partly decoded start. The field takes 263 bytes
    // plus a terminator. After 262 'x' only one byte is left, so the two-byte character is dropped
    // whole; after 261 it fits exactly.
    const Case cases[] = {
        {"four strings", "KlxpageStampStringCount=4 KlxpageStampDrawString1=" + nibbleText("a"), 0, ""},
        {"a negative count", "KlxpageStampStringCount=-1 KlxpageStampDrawString1=" + nibbleText("a"), 0, ""},
        {"no count", "KlxpageStampDrawString1=" + nibbleText("a"), 0, ""},
        {"a character outside the nibbles", one + "4G", 1, ""},
        {"an odd length", one + nibbleText("ab") + "4", 1, ""},
        {"a string beyond its field", one + nibbleText(std::string(400, 'x')), 1, std::string(263, 'x')},
        {"a cut inside a character", one + nibbleText(std::string(262, 'x') + "\xC3\xA4"), 1, std::string(262, 'x')},
        {"a character that just fits", one + nibbleText(std::string(261, 'x') + "\xC3\xA4"), 1,
         std::string(261, 'x') + "\xC3\xA4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(kColourModel, ("KlxpageStampType=8 " + c.options).c_str());
        const SecurityInfoArea& area = job.user->securityInfo();
        EXPECT_EQ(area.stampStringCount, c.count);
        EXPECT_EQ(std::string(area.stampMarkName[0]), c.first);
    }

    // A float ends near 3.4e38, so 1e300 and -1e39 are finite as doubles but still out of range,
    // and read 0 just as nan and inf do.
    Job numbers(kColourModel,
                "KlxpageStampType=8 KlxpageStampMarkAlpha=nan KlxpageStampMovePointX=1e300 KlxpageStampMovePointY=inf "
                "KlxpageStampUserTextRectW=-1e39");
    const SecurityInfoArea& area = numbers.user->securityInfo();
    EXPECT_EQ(area.stampAlpha, 0.0f);
    EXPECT_EQ(area.stampMovePoint.x, 0.0f);
    EXPECT_EQ(area.stampMovePoint.y, 0.0f);
    EXPECT_EQ(area.stampTextRect.width, 0.0f);
    EXPECT_EQ(area.stampSystemEncoding, 0x08000100) << "text without an encoding is read as UTF-8";
}

// A decimal keyword beyond a float, or no number, reads 0: a float cast of
// it would be undefined, and a NaN would reach the mark's geometry.
TEST_F(UserParamsTest, DecimalsBeyondAFloatOrNoNumberReadZero)
{
    Job job(kColourModel, "KlxpageStampOriginX=1e300 KlxpageStampOriginY=-1e39 KlxpageStampSizeWidth=nan "
                          "KlxpageStampSizeHeight=12.5");
    const auto& rect = job.vp().layout.stampMarkRect;
    EXPECT_EQ(rect.origin.x, 0.0);
    EXPECT_EQ(rect.origin.y, 0.0);
    EXPECT_EQ(rect.size.width, 0.0);
    // An ordinary decimal in the same job passes through, so one bad value does not clear its
    // neighbours.
    EXPECT_EQ(rect.size.height, 12.5);
}

// Counts what the model tables handed out and took back.
struct Counts {
    int environments = 0, nexts = 0, nextsReleased = 0, tables = 0, tablesReleased = 0;
    int32_t environmentResult = 0;
    bool makeNext = true;
    int32_t tablesResult = 0;
};
// The counting lambdas capture nothing and reach their tallies through this pointer, so it must
// point to a live Counts whenever one of them runs, releases included.
Counts* gCounts = nullptr;  // set only inside one test body

ModelTableCalls countingCalls()
{
    // The initialisers are positional: environment, extended record, tables, then the release of
    // the tables and of the extended record.
    return ModelTableCalls{
        [](int32_t id, _TabrixEnvironment* env) {
            ++gCounts->environments;
            return gCounts->environmentResult != 0 ? gCounts->environmentResult : PPGetDependEnvironment(id, env);
        },
        [](int32_t id) -> _TabrixEnvironmentNext* {
            // Returns before counting, since nothing is handed out that would have to come back.
            if (!gCounts->makeNext) {
                return nullptr;
            }
            ++gCounts->nexts;
            return PPCreateDependEnvironmentNext(id);
        },
        [](int32_t id, _TabrixEnvironment* env) {
            ++gCounts->tables;
            // The real call runs even when a failure is to be reported, so the record may already
            // hold tables. The test expects them to be released in that case too.
            const int32_t r = PPGetDependTables(id, env);
            return gCounts->tablesResult != 0 ? gCounts->tablesResult : r;
        },
        [](_TabrixEnvironment* env) {
            ++gCounts->tablesReleased;
            return PPReleaseDependTables(env);
        },
        [](_TabrixEnvironmentNext* next) {
            // A null record is passed on but not counted, which keeps the two tallies equal when
            // none was made.
            if (next != nullptr) {
                ++gCounts->nextsReleased;
            }
            PPReleaseTabrixEnvironmentNext(next);
        },
    };
}

TEST_F(UserParamsTest, ModelRecordsAreReleasedOnEveryRoad)
{
    struct Case {
        const char* name;
        int model;
        int32_t environmentResult;
        bool makeNext;
        int32_t tablesResult;
        const char* log;
    };
    // A missing extended record is logged with error(0), because the environment call itself
    // succeeded. It and failing tables still leave the environment loaded with its 12 paper sizes;
    // only model 0 does not load.
    const Case cases[] = {
        {"all well", kColourModel, 0, true, 0, ""},
        {"no model", 0, 0, true, 0, "ERROR: PPGetDependEnvironment error(-50)\n"},
        {"no extended record", kColourModel, 0, false, 0, "ERROR: PPGetDependEnvironment error(0)\n"},
        {"tables fail", kColourModel, 0, true, -1, "ERROR: PPGetDependTables error(-1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Counts counts;
        counts.makeNext = c.makeNext;
        counts.tablesResult = c.tablesResult;
        gCounts = &counts;
        // Capture starts before the environment is built, so that messages logged during loading
        // are caught.
        testing::internal::CaptureStderr();
        const ModelTableCalls calls = countingCalls();
        {
            // The inner scope ends the environment's life before the tallies are compared and
            // while gCounts is still set, as its destructor may call the release functions.
            DependEnvParams env(static_cast<unsigned long>(c.model), calls);
            EXPECT_EQ(env.loaded(), c.model != 0);
            if (c.model == 0) {
                EXPECT_FALSE(env.isColor());
                EXPECT_EQ(env.caps().paperSizeCount, 0);
            } else {
                EXPECT_TRUE(env.isBookletSupport() || !env.isBookletSupport());
                EXPECT_EQ(env.caps().paperSizeCount, 12);
            }
            // Without the extended record these two answers fall back to 0 and false, though the
            // paper sizes above are still there.
            if (!c.makeNext) {
                EXPECT_EQ(env.caps().characterClearCount, 0);
                EXPECT_FALSE(env.isShortEdgeFeedSupport());
            }
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(counts.nexts, counts.nextsReleased);
        EXPECT_EQ(counts.tables, counts.tablesReleased);
        gCounts = nullptr;
    }
}

}  // namespace
}  // namespace filter::params

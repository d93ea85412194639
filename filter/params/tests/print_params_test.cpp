// Print parameters: page ranges, paper and custom sizes, names, installed
// options, collation, dither-table walks and the small size functions.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"
#include "test_support/temp_root.h"

namespace filter::params {
namespace {

// Checks how option strings, model data, PPD text and device status become the values a print job
// reports. The fixture tests build a Job, whose constructor runs the whole chain up to Initialize,
// so their bodies mainly read results. Parsers and table walks such as parsePageRanges and
// ditherFromTable are called directly, without a job. Sources and ModelTableCalls let a test
// replace one input while the rest stays real. Because the work happens in the constructor, stderr
// capture and files on disk must be in place before a Job is created.
constexpr int kColourModel = 183;  // page language, colour, 1200 dpi, 600-dpi paper table
constexpr int kMonoModel = 196;

// A PPD that gives custom sizes 18-point side margins and 36-point top and
// bottom margins.
constexpr const char* kCustomPpd = R"PPD(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TEST.PPD"
*Manufacturer: "Test"
*Product: "(Test)"
*ModelName: "Test"
*ShortNickName: "Test"
*NickName: "Test"
*PSVersion: "(3010.000) 0"
*OpenUI *PageSize: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 36 577 806"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*VariablePaperSize: True
*MaxMediaWidth: "1000"
*MaxMediaHeight: "2000"
*HWMargins: 18 36 18 36
*CustomPageSize True: "pop pop pop <</PageSize[5 -2 roll]>>setpagedevice"
*ParamCustomPageSize Width: 1 points 36 1000
*ParamCustomPageSize Height: 2 points 36 2000
*ParamCustomPageSize WidthOffset: 3 points 0 0
*ParamCustomPageSize HeightOffset: 4 points 0 0
*ParamCustomPageSize Orientation: 5 int 0 0
)PPD";

// Both members are empty by default. Job passes them to PrintParams only; UserParams gets an empty
// PPD source in every case.
struct Sources {
    PpdSource ppd;
    StatusReader status;
};

// user and params are handed the address of env, so a Job has to stay where it was built. The
// members are declared in order of dependence, and destruction runs backwards from params to opts.
struct Job {
    Job(int model, const std::string& options, Sources sources = {}, const ModelTableCalls& calls = tabrixCalls())
        : opts(options.c_str()), env(static_cast<unsigned long>(model), calls)
    {
        // The options go into env before UserParams is built on it.
        env.setCUPSnumOptions(opts.count());
        env.setCUPSoptions(opts.options());
        user = std::make_unique<UserParams>(&env, 0, "queue", PpdSource{});
        params = std::make_unique<PrintParams>(&env, user.get(), sources.ppd, sources.status);
        // The name is set before Initialize; the status reader in the installed-options test
        // expects to be called with "queue".
        params->setQueueName("queue");
        params->Initialize();
    }
    JobOptions opts;
    DependEnvParams env;
    std::unique_ptr<UserParams> user;
    std::unique_ptr<PrintParams> params;
};

class PrintParamsTest : public testing::Test {
protected:
    // Made anew for each test, so files that one test writes below it do not reach the next.
    test_support::TempRoot root;
};

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

TEST(Dither, ARecordServesWithCellsForEveryThresholdAndTheMultiLevelOneInThrees)
{
    struct Row {
        int width, height;
        // Given apart from the sides, so that a row can hold fewer cells than width times height.
        size_t cells;
        bool biLevel, multiLevel;
    };
    // A zero side is refused even though its 0 cells match the product 0 x 2. With 5 cells, 3 x 2
    // is one short. 4 x 2 is complete but neither its width 4 nor its 8 cells divide by three, so
    // it serves only as a bi-level record.
    const Row rows[] = {
        {3, 2, 6, true, true},   {4, 2, 8, true, false},  {0, 2, 0, false, false},
        {3, 0, 0, false, false}, {3, 2, 5, false, false}, {6, 1, 6, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        const DitherMatrix m{row.width, row.height, std::vector<uint8_t>(row.cells, 128)};
        EXPECT_EQ(isUsableDither(m, false), row.biLevel);
        EXPECT_EQ(isUsableDither(m, true), row.multiLevel);
    }
}

TEST(PageRanges, PiecesAreReadOrTheWholeTextIsRefused)
{
    struct Case {
        const char* text;
        bool usable;
        Ranges ranges;
    };
    // Ranges keep the order of the text and are neither sorted nor merged. An open start means
    // page 1, an open end the last possible page, and numbers too large are cut to that page.
    // Empty pieces are skipped, but a text with nothing else is refused. One bad piece refuses
    // everything: "1, 2" fails on its space although "1" alone is good.
    const Case cases[] = {
        {"3-5,1,9-", true, {{3, 5}, {1, 1}, {9, kLastPossiblePage}}},
        {"-4", true, {{1, 4}}},
        {"1,,3", true, {{1, 1}, {3, 3}}},
        {",7,", true, {{7, 7}}},
        {"99999999999999999999", true, {{kLastPossiblePage, kLastPossiblePage}}},
        {"2-99999999999", true, {{2, kLastPossiblePage}}},
        {"-", false, {}},
        {"", false, {}},
        {",,", false, {}},
        {"5-3", false, {}},
        {"0", false, {}},
        {"0-3", false, {}},
        {"-2-5", false, {}},
        {"1-2-3", false, {}},
        {"a", false, {}},
        {"1, 2", false, {}},
        {"+3", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ranges = parsePageRanges(c.text);
        // ASSERT stops at the first case whose verdict is wrong, as its ranges would mean nothing.
        ASSERT_EQ(ranges.has_value(), c.usable);
        if (ranges) {
            EXPECT_EQ(*ranges, c.ranges);
        }
    }
}

TEST(PageRanges, MoreRangesThanFitAreRefused)
{
    std::string fits;
    for (int i = 1; i <= kMaxPageRanges; ++i) {
        // The trailing comma adds no piece, so this text holds exactly kMaxPageRanges ranges.
        // Appending "9" below then makes exactly one more.
        fits += std::to_string(i) + ",";
    }
    EXPECT_TRUE(parsePageRanges(fits).has_value());
    EXPECT_FALSE(parsePageRanges(fits + "9").has_value());
}

TEST_F(PrintParamsTest, PageRangesSetTheBoundsOrPrintAllPagesWithOneWarning)
{
    struct Case {
        const char* options;
        int32_t first, last, count;
        bool warned;
    };
    // First 1, last 0 and count 0 together stand for all pages; a refused text gives the same
    // three values plus a warning. For "3-5,1,9-" the bounds span all pieces: the lowest start is
    // 1, the highest end is the last possible page, and the count is 3.
    const Case cases[] = {
        {"", 1, 0, 0, false},
        {"page-ranges=3-5,1,9-", 1, kLastPossiblePage, 3, false},
        {"page-ranges=4-6", 4, 6, 1, false},
        {"page-ranges=6-4", 1, 0, 0, true},
        {"page-ranges=-", 1, 0, 0, true},
        {"page-ranges=x", 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        testing::internal::CaptureStderr();
        // Built between the start and the end of the capture, since the ranges are read inside the
        // constructor.
        Job job(kColourModel, c.options);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(job.params->getFirstPage(), c.first);
        EXPECT_EQ(job.params->getLastPage(), c.last);
        EXPECT_EQ(job.params->getCountPageRange(), c.count);
        size_t warnings = 0;
        // Counts every occurrence instead of looking for one, so a warning given twice for the
        // same text fails. Searching on from at + 1 keeps the loop from finding the same place
        // again.
        for (size_t at = log.find("WARNING: "); at != std::string::npos; at = log.find("WARNING: ", at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(warnings, c.warned ? 1U : 0U) << log;
    }
}

TEST(CustomSize, OnlyFiniteSizesAboveZeroAreRead)
{
    struct Case {
        const char* media;
        bool usable;
        double width, height;
    };
    // Sizes come back in points: 1 in is 72, 254 mm is 10 in or 720, and 2.54 cm is 72. Without a
    // unit the numbers are points already. 1e400 is beyond the range of a double and is refused
    // like inf. An unknown unit or a missing second number refuses the whole text.
    const Case cases[] = {
        {"Custom.200x300", true, 200, 300},
        {"Custom.1x2in", true, 72, 144},
        {"Custom.254x508mm", true, 720, 1440},
        {"Custom.2.54x2.54cm", true, 72, 72},
        {"Custom.10x20pt", true, 10, 20},
        {"Custom.0x300", false, 0, 0},
        {"Custom.-5x300", false, 0, 0},
        {"Custom.nanx300", false, 0, 0},
        {"Custom.infx300", false, 0, 0},
        {"Custom.1e400x300", false, 0, 0},
        {"Custom.200x300furlongs", false, 0, 0},
        {"Custom.200", false, 0, 0},
        {"Custom.x", false, 0, 0},
        {"A4", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        const auto size = parseCustomSize(c.media);
        ASSERT_EQ(size.has_value(), c.usable);
        if (size) {
            // The unit conversion works in floating point, so 254 mm may miss 720 by a rounding
            // error; the tolerance absorbs it.
            EXPECT_NEAR(size->width, c.width, 1e-9);
            EXPECT_NEAR(size->height, c.height, 1e-9);
        }
    }
}

TEST_F(PrintParamsTest, PaperComesFromMediaOrPageSizeWithFallbackToTheDefaultPaper)
{
    struct Case {
        const char* options;
        int16_t code;
        bool warned;
    };
    // Code 8 is the paper of a job without options and also that of "media=A4". An unknown name
    // falls back to it silently, a refused custom size with a warning. 99999999 x 300 is finite
    // and above zero, yet it is refused too. In the last row "media" wins over "PageSize", or the
    // code would be 11.
    const Case cases[] = {
        {"", 8, false},
        {"media=Letter", 11, false},
        {"media=NoSuchPaper", 8, false},
        {"media=Custom.200x300", kCustomPaperCode, false},
        {"media=Custom.0x300", 8, true},
        {"media=Custom.nanxinf", 8, true},
        {"media=Custom.99999999x300", 8, true},
        // The PPD's option names the paper of a job without "media".
        {"PageSize=Letter", 11, false},
        {"PageSize=Custom.200x300", kCustomPaperCode, false},
        {"media=A4 PageSize=Letter", 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        testing::internal::CaptureStderr();
        Job job(kColourModel, c.options);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(job.params->getPaper(), c.code);
        EXPECT_EQ(log.find("WARNING: ") != std::string::npos, c.warned) << log;
    }
}

// The model's "EnvC5" renamed "Env C5" so that "media=Env_C5" can match.
ModelTableCalls spacedPaperCalls()
{
    // Starts from the real calls and replaces only the environment lookup, so the other model data
    // stays as it is.
    ModelTableCalls calls = tabrixCalls();
    calls.getEnvironment = [](int32_t id, _TabrixEnvironment* env) {
        const int32_t r = PPGetDependEnvironment(id, env);
        for (_PaperArea& area : env->mPaperRecord.paperArea) {
            // Paper names carry their length in byte 0 and their text from byte 1 on. Checking the
            // length first keeps longer names that merely begin with "EnvC5" from matching.
            if (area.paperName[0] == 5 && std::memcmp(area.paperName + 1, "EnvC5", 5) == 0) {
                // The length has to grow along with the text; left at 5 it would cut the new name
                // to "Env C".
                area.paperName[0] = 6;
                std::memcpy(area.paperName + 1, "Env C5", 6);
            }
        }
        // The result of the real lookup is passed on, so a failure is still seen by the caller.
        return r;
    };
    return calls;
}

TEST_F(PrintParamsTest, UnderscoresInMediaMatchSpaces)
{
    const ModelTableCalls calls = spacedPaperCalls();
    Job spaced(kColourModel, "media=Env_C5", {}, calls);
    Job plain(kColourModel, "media=EnvC5");
    EXPECT_EQ(spaced.params->getPaper(), plain.params->getPaper());
    // Without this check the test would also pass if both names were unknown and both jobs fell
    // back to code 8.
    EXPECT_NE(spaced.params->getPaper(), 8);
}

TEST_F(PrintParamsTest, CustomSizesTakeThePpdMarginsOrTwelvePoints)
{
    struct Case {
        const char* name;
        bool withPpd;
        int paperA, paperB, pageA, pageB;
    };
    // 300 x 400 points at 600 dpi (drawing mode 2).
    const Case cases[] = {
        {"no PPD", false, 3333, 2500, 3133, 2300},
        {"PPD", true, 3333, 2500, 2733, 2200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        if (c.withPpd) {
            // Hands out the same text whatever name it is asked for.
            sources.ppd = [](const char*) { return std::optional<std::string>(kCustomPpd); };
        }
        Job job(kColourModel, "KlxpageResolution=2 media=Custom.300x400", sources);
        // The expected dots hold at this resolution only, so there is no point in going on with
        // another.
        ASSERT_EQ(job.params->getResolution(), 600);
        int a = 0, b = 0;
        job.params->getPaperSizeCalc(&a, &b);
        EXPECT_EQ(a, c.paperA);
        EXPECT_EQ(b, c.paperB);
        job.params->getPageSizeCalc(&a, &b);
        EXPECT_EQ(a, c.pageA);
        EXPECT_EQ(b, c.pageB);
        // The order differs from the calls above: getPaperSizeCalc gives the height first, this
        // pair the width first.
        EXPECT_EQ(job.params->getPaperSize(), std::make_pair(2500, 3333));
    }
}

TEST_F(PrintParamsTest, CustomSizeOnAModelWithoutPaperRecordKeepsItsSizes)
{
    // Model 0 has no record: no table resolution, no paper with the fallback code.
    Job job(0, "media=Custom.300x400");
    // At 300 dpi the height is 400 x 300 / 72 = 1666.67, cut to 1666, and the width is 1250. The
    // 12-point margins are 50 dots on each side, which gives 1566 and 1150 for the page.
    ASSERT_EQ(job.params->getResolution(), 300);
    EXPECT_EQ(job.params->getPaperCode(), kCustomPaperCode);
    int a = 0, b = 0;
    job.params->getPaperSizeCalc(&a, &b);
    EXPECT_EQ(a, 1666);
    EXPECT_EQ(b, 1250);
    job.params->getPageSizeCalc(&a, &b);
    EXPECT_EQ(a, 1566);
    EXPECT_EQ(b, 1150);
}

TEST_F(PrintParamsTest, MonoPaperSizesRoundUpAndColourRoundDown)
{
    // 4960 x 7015 table units at 600 dpi printed at 300 dpi.
    struct Case {
        const char* options;
        std::pair<int32_t, int32_t> paper;
    };
    // Halving 4960 gives exactly 2480, so the width is the same in both modes. 7015 halves to
    // 3507.5, and only there does the rounding show: 3507 in colour, 3508 in mono.
    const Case cases[] = {
        {"KlxpageResolution=1 KlxpageColorMode=1", {2480, 3507}},
        {"KlxpageResolution=1 KlxpageColorMode=0", {2480, 3508}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(kColourModel, c.options);
        ASSERT_EQ(job.params->getResolution(), 300);
        EXPECT_EQ(job.params->getPaperSize(), c.paper);
    }
}

TEST(DocName, QuotesAndPerCentAreEscapedControlsDroppedAndTheFieldBounded)
{
    struct Case {
        const char* name;
        std::string in;
        bool macJapanese;
        // Counts bytes of the escaped result, not characters of the input.
        size_t limit;
        std::string out;
    };
    const std::string longQuotes(400, '"');
    // The limit never splits a unit. "ab" and a quote would need 5 bytes as "ab%22", so with 4 the
    // whole escape goes; the two-byte UTF-8 and Japanese characters are dropped whole in the same
    // way at 3. A lead byte does not swallow a following quote, which is no valid second byte, so
    // that quote is still escaped.
    const Case cases[] = {
        {"quote and tab", "a\"b\tc", false, 255, "a%22bc"},
        {"per cent and delete", "50%\x7f", false, 255, "50%25"},
        {"quotes beyond the field", longQuotes, false, 255,
         [] {
             std::string s;
             // Each quote grows to three bytes and 255 / 3 = 85, so exactly 85 of the 400 fit with
             // nothing left over.
             for (int i = 0; i < 85; ++i) {
                 s += "%22";
             }
             return s;
         }()},
        {"escape cut whole", "ab\"", false, 4, "ab"},
        {"UTF-8 cut whole", "ab\xc3\xa9", false, 3, "ab"},
        {"double byte cut whole", "ab\x82\xa0", true, 3, "ab"},
        {"double byte kept", "\x82\xa0", true, 255, "\x82\xa0"},
        {"lead byte before a quote", "\xc3\"", false, 255, "\xc3%22"},
        {"double-byte lead before a quote", "\x82\"", true, 255, "\x82%22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkDocName2(c.in, c.macJapanese, c.limit), c.out);
    }
}

TEST_F(PrintParamsTest, NamesComeFromTheTicketAndTheDialog)
{
    const std::string longName(1000, 'n');
    struct Case {
        std::string options;
        // Null for the overlong name, where only the length of the result is checked.
        const char* document;
        const char* display;
        // Null where the case does not set a user name; the getter is then not checked.
        const char* user;
    };
    // Nibble text: "4142" codes "AB".
    const Case cases[] = {
        {"com.apple.print.JobInfo.PMJobName='a\"b'", "a%22b", "", nullptr},
        {"com.vorna.laser.setting.PrinterName=4142", "", "AB", nullptr},
        {"KlxpagePrinterName=4344 com.vorna.laser.setting.PrinterName=4142", "", "CD", nullptr},
        {"KlxpageUserName=4142", "", "", "AB"},
        {"com.apple.print.JobInfo.PMJobName=" + longName, nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(kColourModel, c.options);
        if (c.document != nullptr) {
            EXPECT_STREQ(job.params->getDocument(), c.document);
        } else {
            // 1000 plain letters need no escapes, so the field is filled to its full 255 bytes.
            EXPECT_EQ(std::strlen(job.params->getDocument()), 255U);
        }
        EXPECT_STREQ(job.params->getDisplayPrinterNamePtr(), c.display);
        if (c.user != nullptr) {
            EXPECT_STREQ(job.params->getUserName(), c.user);
        }
        EXPECT_STREQ(job.params->getDriverName(), kDriverName);
        EXPECT_STREQ(job.params->getOSName(), kOSName);
    }
}

TEST_F(PrintParamsTest, InstalledOptionsComeFromTicketStatusFileOrInstallableOptions)
{
    struct Case {
        const char* name;
        const char* options;
        int16_t statusCode;  // of the status record; 0 when none is read
        uint16_t memory;
        int32_t duplex, hdd, ramDisk;
        int16_t finisher;
    };
    // Ticket values shut out the status record altogether: it offers duplex, a RAM disk and
    // finisher 2, yet all three stay 0. Installable options override value by value: memory
    // becomes 1024 and the finisher 3, while the RAM disk still comes from the record.
    const Case cases[] = {
        {"ticket", "com.vorna.laser.setting.MemorySize..n.=512 com.vorna.laser.setting.HDDUnit..n.=1", 1, 512, 0, 1, 0,
         0},
        {"status record", "", 1, 256, 1, 0, 1, 2},
        {"status record without status", "", -1, 0, 0, 0, 0, 0},
        {"installable options override", "InstallableDuplex=1 InstallableMemorySize=1024 InstallableFinisherMode=3", 1,
         1024, 1, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sources sources;
        const int16_t code = c.statusCode;
        sources.status = [code](_ZRKStatus* record, const char* queue, int16_t) {
            // Runs inside the Job constructor and shows that the queue name reaches the reader
            // unchanged.
            EXPECT_STREQ(queue, "queue");
            record->statusCode = code;
            record->memorySize = 256;
            record->hasBothSide = 1;
            record->hasRAMDisk = 1;
            record->finisherMode = 2;
            // Reading succeeds in every case, so a record without status is told by its statusCode
            // of -1 and not by this result.
            return 0;
        };
        Job job(kColourModel, c.options, sources);
        // With a status code of -1 the record's 256 is ignored and the model's default memory
        // applies, so the value in the row is not used.
        const uint16_t memory = c.statusCode == -1 ? job.env.printerMemoryDefault() : c.memory;
        EXPECT_EQ(job.params->getPrinterMemorySize(), memory);
        EXPECT_EQ(job.params->getHasDuplexUnit(), c.duplex);
        EXPECT_EQ(job.params->getHasHDDUnit(), c.hdd);
        EXPECT_EQ(job.params->getHasRAMDisk(), c.ramDisk);
        EXPECT_EQ(job.params->getFinisherMode(), c.finisher);
    }
}

TEST_F(PrintParamsTest, CollationFollowsMemoryDiskAndModelKind)
{
    struct Case {
        int model;
        const char* options;
        bool driverCollate;
        int32_t units;
    };
    // Three copies make the unit count telling: 3 means the filter repeats the pages for each
    // copy, 1 means it does not.
    const char* copies = "com.apple.print.PrintSettings.PMCopies..n.=3 ";
    // On model 183 a memory size of 16 makes the driver collate, whether the ticket or an
    // installable option gives it, and a hard disk takes that back. Driver collation alone does
    // not raise the unit count; in these rows only model 160 reaches 3.
    const Case cases[] = {
        {183, "", false, 1},
        {183, "com.vorna.laser.setting.MemorySize..n.=16", true, 1},
        {183, "com.vorna.laser.setting.MemorySize..n.=16 com.vorna.laser.setting.HDDUnit..n.=1", false, 1},
        {183, "InstallableMemorySize=16", true, 1},
        {160, "", true, 3},  // host-based: the filter makes the copies
        {167, "", true, 1},  // second generation: only when stored
        {384, "", true, 1},  // fourth generation collates like a page-language model
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.options);
        Job job(c.model, std::string(copies) + c.options);
        EXPECT_EQ(job.params->isDriverCollate(), c.driverCollate);
        EXPECT_EQ(job.params->getEndUnitCount(), c.units);
    }
}

TEST_F(PrintParamsTest, ShortEdgeFeedModelsSettleSeparationAndCollation)
{
    // Model 179 feeds short edge first, separates collated sets and has
    // memory enough to collate itself.
    struct Case {
        const char* options;
        int direction;
        bool driverCollate;
        bool store;
    };
    // Output direction 3 ends up as separation mode 1, and 0 stays 0. The last row cuts the memory
    // to 16, so the driver has to collate and separation stays off. None of the three jobs is a
    // stored one.
    const Case cases[] = {
        {"KlxpageOutputDirection=3 KlxpagePrintingMode=2", 1, false, false},
        {"KlxpageOutputDirection=0 KlxpagePrintingMode=2", 0, false, false},
        {"KlxpagePrintingMode=2 InstallableMemorySize=16", 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(179, c.options);
        // The rows describe short-edge-feed behaviour, so the test stops if the model table no
        // longer reports it.
        ASSERT_TRUE(job.env.isShortEdgeFeedSupport());
        EXPECT_EQ(job.user->getSeparateMode(), c.direction);
        EXPECT_EQ(job.params->isDriverCollate(), c.driverCollate);
        EXPECT_EQ(job.user->isStore(), c.store);
    }
}

TEST_F(PrintParamsTest, LandscapeAndNUpDecideTheSheetAndTheHalfTurn)
{
    struct Case {
        const char* options;
        bool landscape;
        bool turned;
    };
    // Two or six pages on a sheet swap its orientation and add the half turn: landscape with
    // number-up=2 gives an upright sheet, portrait with 2 or 6 a landscape one. Four pages keep
    // the orientation and add no turn.
    const Case cases[] = {
        {"", false, false},
        {"orientation-requested=4", true, false},
        {"orientation-requested=4 number-up=2", false, true},
        {"orientation-requested=4 number-up=4", true, false},
        {"number-up=2", true, true},
        {"number-up=6", true, true},
        {"number-up=4", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const JobOptions opts(c.options);
        DependEnvParams env(kColourModel);
        env.setCUPSnumOptions(opts.count());
        env.setCUPSoptions(opts.options());
        // Reads the half turn from user settings that no PrintParams has worked on, using the same
        // model and options. This is the value before Initialize.
        const bool before = UserParams(&env, 0, "queue", PpdSource{}).isRotate180();
        Job job(kColourModel, c.options);
        EXPECT_EQ(job.params->isLandScape(), c.landscape);
        // Compared with the value before, so the test holds whichever way the setting starts out.
        EXPECT_EQ(job.user->isRotate180(), c.turned ? !before : before);
    }
}

TEST_F(PrintParamsTest, ResolutionMarginsAndUnitFollowTheDrawingMode)
{
    struct Case {
        const char* options;
        int dpi;
        int16_t margin[4];
        double unit;
    };
    // Each mode doubles the resolution and with it the margins in dots, so their real size stays
    // the same: 50 dots at 300 dpi and 200 at 1200 dpi are both 12 points. The unit is one dot in
    // points, 72 / 300 = 0.24.
    const Case cases[] = {
        {"KlxpageResolution=1", 300, {50, 50, 10, 10}, 0.24},
        {"KlxpageResolution=2", 600, {100, 100, 20, 20}, 0.12},
        {"KlxpageResolution=3", 1200, {200, 200, 40, 40}, 0.06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(kColourModel, c.options);
        EXPECT_EQ(job.params->getResolution(), c.dpi);
        int16_t m[4] = {};
        job.params->getMargin(&m[0], &m[1], &m[2], &m[3]);
        // Copied into vectors because EXPECT_EQ on plain arrays would compare their addresses.
        EXPECT_EQ(std::vector<int16_t>(m, m + 4), std::vector<int16_t>(c.margin, c.margin + 4));
        EXPECT_DOUBLE_EQ(job.params->getMinimumUnit(), c.unit);
    }
}

TEST(Rotation, OnlyTheOneOsVersionWithLandscapeTurns)
{
    struct Case {
        uint32_t os;
        int orientation;
        bool rotate180;
        int printMode;
        int degrees;
    };
    // For the version that turns, rotate180 and print mode 2 each swap 90 and 270, so changing
    // both leads back to 90. Portrait orientation or the other version gives 0 whatever the rest
    // says.
    const Case cases[] = {
        {0x100100, 2, true, 4, 90},  {0x100100, 2, true, 2, 270}, {0x100100, 2, false, 4, 270},
        {0x100100, 2, false, 2, 90}, {0x100100, 1, true, 4, 0},   {0x100600, 2, true, 4, 0},
    };
    for (const Case& c : cases) {
        // The version appears in decimal in a failure message: 0x100100 is shown as 1048832.
        SCOPED_TRACE(testing::Message() << c.os << " " << c.orientation << " " << c.rotate180 << " " << c.printMode);
        EXPECT_EQ(rotationFor(c.os, c.orientation, c.rotate180, c.printMode), c.degrees);
    }
}

TEST_F(PrintParamsTest, DebugSwitchesComeFromTicketAndDialog)
{
    struct Case {
        const char* options;
        bool cm, page, pdf, xml, sharing;
    };
    // A dialog value replaces the ticket's even when it switches the output off, as the XML row
    // shows. Each switch sets its own flag and leaves the others false.
    const Case cases[] = {
        {"", false, false, false, false, false},
        {"com.vorna.laser.setting.OutputDataFile..n.=1", false, true, false, false, false},
        {"KlxpageOutputCMDFile=1 KlxpageOutputPDFFile=1", true, false, true, false, false},
        {"com.vorna.laser.setting.OutputXMLFile..n.=1 KlxpageOutputXMLFile=0", false, false, false, false, false},
        {"KlxpagePrinterSharing=1", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job job(kColourModel, c.options);
        EXPECT_EQ(job.params->isCreateCMFile(), c.cm);
        EXPECT_EQ(job.params->isCreateKLXPAGEFile(), c.page);
        EXPECT_EQ(job.params->isCreatePDFFile(), c.pdf);
        EXPECT_EQ(job.params->isCreateXMLFile(), c.xml);
        EXPECT_EQ(job.params->isPrintSharing(), c.sharing);
    }
}

TEST_F(PrintParamsTest, TheMonitorFlagNeedsTheLauncherBelowTheRoot)
{
    struct Case {
        const char* options;
        bool launcher;
        int32_t vpwRunning;
    };
    // The flag needs both the option and the launcher; with either one missing or the option at 0
    // it stays 0.
    const Case cases[] = {
        {"KlxpageVPWRunning=1", true, 1},
        {"KlxpageVPWRunning=1", false, 0},
        {"KlxpageVPWRunning=0", true, 0},
        {"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " " << c.launcher);
        // All rows share one root, so the launcher from the row before has to go first; otherwise
        // the second row would still find it.
        std::filesystem::remove_all(root.path(kMonitorApp));
        if (c.launcher) {
            root.writeFile(std::string(kMonitorApp) + "/Contents/Info.plist", "<plist/>");
        }
        // Built after the files are in place, since the flag is settled in the constructor.
        Job job(kColourModel, c.options);
        EXPECT_EQ(job.params->getVPWRunning(), c.vpwRunning);
    }
}

// The model's information flags set to Flags.
template <uint32_t Flags>
ModelTableCalls informationCalls()
{
    ModelTableCalls calls = tabrixCalls();
    calls.getEnvironment = [](int32_t id, _TabrixEnvironment* env) {
        const int32_t r = PPGetDependEnvironment(id, env);
        // Written after the real lookup, which fills the same record and would overwrite an
        // earlier value.
        env->mForInformation = Flags;
        return r;
    };
    return calls;
}

TEST_F(PrintParamsTest, TheModelsInformationFlagsSwitchOneDebugOutput)
{
    struct Case {
        const char* name;
        ModelTableCalls calls;
        bool replay, xml, pdf, page, cm;
    };
    // 0x80 switches the replay output on its own. Among the other bits only the lowest one set
    // counts: 0x06 is 0x02 and 0x04, and only 0x02, the PDF output, takes effect. 0x88 therefore
    // gives two outputs, replay from 0x80 and colour matching from 0x08.
    const Case cases[] = {
        {"none", informationCalls<0x00>(), false, false, false, false, false},
        {"replay", informationCalls<0x80>(), true, false, false, false, false},
        {"lowest of several", informationCalls<0x06>(), false, false, true, false, false},
        {"job ticket", informationCalls<0x01>(), false, true, false, false, false},
        {"page language", informationCalls<0x04>(), false, false, false, true, false},
        {"colour matching with replay", informationCalls<0x88>(), true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Job job(kColourModel, "", {}, c.calls);
        EXPECT_EQ(job.params->isCreateVORADebugFile(), c.replay);
        EXPECT_EQ(job.params->isCreateXMLFile(), c.xml);
        EXPECT_EQ(job.params->isCreatePDFFile(), c.pdf);
        EXPECT_EQ(job.params->isCreateKLXPAGEFile(), c.page);
        EXPECT_EQ(job.params->isCreateCMFile(), c.cm);
    }
}

TEST_F(PrintParamsTest, GammaTableHoldsTheTenCurves)
{
    Job job(kMonoModel, "");
    // Samples values near both ends; the table must hold at least 40 floats for index 39 to be
    // read.
    const float* g = job.params->getGammaTable();
    EXPECT_FLOAT_EQ(g[1], 0.2F);
    EXPECT_FLOAT_EQ(g[6], 0.8F);
    EXPECT_FLOAT_EQ(g[39], 1.0F);
    EXPECT_FLOAT_EQ(g[37], 0.2F);
}

// A table with three lists; entries given as (width, height) with cells
// filled with a tag byte, width 0xFFFF for an absent entry.
std::vector<uint8_t> ditherTable(const std::vector<std::vector<std::pair<int, int>>>& lists)
{
    // The first 12 bytes are three four-byte offsets, one for each list, counted from the start of
    // the table. They are zero until the place of each list is known.
    std::vector<uint8_t> t(12, 0);
    uint8_t tag = 1;
    for (size_t l = 0; l < 3; ++l) {
        // The list begins where the table ends at this moment. Its offset is stored with the
        // highest byte first, so the first list, at 12, gets the bytes 0, 0, 0, 12.
        const auto at = static_cast<uint32_t>(t.size());
        t[l * 4] = static_cast<uint8_t>(at >> 24);
        t[l * 4 + 1] = static_cast<uint8_t>(at >> 16);
        t[l * 4 + 2] = static_cast<uint8_t>(at >> 8);
        t[l * 4 + 3] = static_cast<uint8_t>(at);
        // A list that the caller leaves out is written empty, so its offset is still valid.
        for (const auto& [w, h] : l < lists.size() ? lists[l] : std::vector<std::pair<int, int>>{}) {
            // Each entry starts with a six-byte header: width and height, high byte first, then
            // two zero bytes.
            t.push_back(static_cast<uint8_t>(w >> 8));
            t.push_back(static_cast<uint8_t>(w));
            t.push_back(static_cast<uint8_t>(h >> 8));
            t.push_back(static_cast<uint8_t>(h));
            t.push_back(0);
            t.push_back(0);
            // An absent entry consists of its header alone, so the next entry follows six bytes
            // later.
            if (w != 0xFFFF) {
                t.insert(t.end(), static_cast<size_t>(w * h), tag);
            }
            // Counts absent entries too, so a tag tells an entry's position over all lists.
            ++tag;
        }
    }
    return t;
}

TEST(DitherWalk, EntriesArePickedInsideTheTableOrNotAtAll)
{
    // Each present entry has a width found only once in its list, so the width alone tells which
    // entry the walk picked.
    const auto good = ditherTable({{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}},
                                   {{1, 2}, {0xFFFF, 0}, {2, 3}, {3, 3}, {4, 4}},
                                   {{9, 9}, {10, 10}}});
    auto truncated = good;
    // Takes five of the last entry's 100 cells; its header stays whole and still promises 10 x 10.
    truncated.resize(truncated.size() - 5);
    auto badOffset = good;
    // Byte 4 is the highest byte of the second list's offset, so the offset now points far beyond
    // the table.
    badOffset[4] = 0x7F;
    struct Case {
        const char* name;
        const std::vector<uint8_t>* table;
        DitherList list;
        int index, kind;
        int width;  // 0: no matrix
    };
    // Three bytes cannot hold even one four-byte offset.
    const std::vector<uint8_t> tiny{0, 0, 0};
    // Kind 1 moves the index on by four: 3 + 4 = 7 is the 8 x 8 entry in the first list. In the
    // second list 7 is beyond its five entries and also beyond the two of the third list stored
    // behind them, so nothing is found. Kind 2 uses the third list, where index 4 gives its first
    // entry and 5 its second.
    const Case cases[] = {
        {"mono-3 list, index 0", &good, DitherList::MonoMode3, 0, 0, 1},
        {"mono-3 list, index 2", &good, DitherList::MonoMode3, 2, 0, 3},
        {"mono-3 list, kind 1 skips four more", &good, DitherList::MonoMode3, 3, 1, 8},
        {"normal list", &good, DitherList::Normal, 0, 0, 1},
        {"absent entry with n 1 stays absent", &good, DitherList::Normal, 1, 0, 0},
        {"normal list, index 2", &good, DitherList::Normal, 2, 0, 2},
        {"1200 list first", &good, DitherList::Normal, 4, 2, 9},
        {"1200 list second for index 5", &good, DitherList::Normal, 5, 2, 10},
        {"walk past the end", &good, DitherList::Normal, 3, 1, 0},
        {"last entry cut short", &truncated, DitherList::Normal, 5, 2, 0},
        {"offset outside", &badOffset, DitherList::Normal, 0, 0, 0},
        {"table shorter than its offsets", &tiny, DitherList::Normal, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = ditherFromTable(*c.table, c.list, c.index, c.kind);
        ASSERT_EQ(m.has_value(), c.width != 0);
        if (m) {
            EXPECT_EQ(m->width, c.width);
            // The cells must match the entry's sides exactly, with none missing and none taken
            // from the next entry.
            EXPECT_EQ(m->cells.size(), static_cast<size_t>(m->width) * m->height);
        }
    }
}

TEST(DitherWalk, AnAbsentEntryBeyondTheFirstSkipsFurther)
{
    // n = 2 lands on the absent entry, then one more entry is skipped.
    const auto table = ditherTable({{}, {{1, 1}, {2, 2}, {0xFFFF, 0}, {4, 4}}, {}});
    // Index 2 moves on to the 4 x 4 entry, whereas index 1 on an absent entry, tested above,
    // yields no matrix.
    const auto m = ditherFromTable(table, DitherList::Normal, 2, 0);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->width, 4);
}

// The model's "Legal" given paper code 47, on which no tint block prints.
ModelTableCalls tintRefusedPaperCalls()
{
    ModelTableCalls calls = tabrixCalls();
    calls.getEnvironment = [](int32_t id, _TabrixEnvironment* env) {
        const int32_t r = PPGetDependEnvironment(id, env);
        for (_PaperArea& area : env->mPaperRecord.paperArea) {
            if (area.paperName[0] == 5 && std::memcmp(area.paperName + 1, "Legal", 5) == 0) {
                // Only the code changes. The name stays, so "media=Legal" still finds this entry.
                area.paperCode = 47;
            }
        }
        return r;
    };
    return calls;
}

TEST_F(PrintParamsTest, TintBlockIsSwitchedOffOnItsRefusedPapers)
{
    struct Case {
        const char* media;
        bool tintBlock;
    };
    const Case cases[] = {{"media=Legal", false}, {"media=A4", true}};
    const ModelTableCalls calls = tintRefusedPaperCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        const std::string options = std::string("KlxpageTrustMark=1 ") + c.media;
        // Shows whether the model and the option give a tint block at all, with the unchanged
        // tables and the default paper.
        Job reference(kColourModel, "KlxpageTrustMark=1");
        Job job(kColourModel, options, {}, calls);
        // The A4 row must agree with the reference job, while the Legal row must be off even if
        // the reference has the tint block on.
        EXPECT_EQ(job.user->isTrustMark(), c.tintBlock && reference.user->isTrustMark());
    }
}

}  // namespace
}  // namespace filter::params

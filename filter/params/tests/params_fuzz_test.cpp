// Mutated option strings through the whole parameter set (ticket keys, page
// ranges, media names, custom sizes, nibble text): every job settles with
// bounded fields, and the small readers answer a value or a refusal.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"
#include "test_support/fuzz_run.h"
#include "test_support/temp_root.h"

namespace filter::params {
namespace {

// Throws mutated option text at the parameter code and checks rules that must hold for any input
// instead of exact results. One test builds the full chain for each input, from job options
// through user settings to print parameters, and then checks terminators, counts and page values.
// The other calls the small parsers directly, where a refusal is as acceptable as a value, but a
// returned value must be within range. Both share the same seeds and mutation tokens.
constexpr int kJobRounds = 1500;
constexpr int kReaderRounds = 20000;
constexpr int kModel = 183;

test_support::MutatorOptions optionMutations()
{
    // Separators, quotes and key prefixes steer mutations toward the parsers' branches. The number
    // texts aim at limits: 99999999999 is beyond 32 bits and 1e400 is beyond a double.
    return {.tokens = {" ",
                       "=",
                       ",",
                       "-",
                       "x",
                       "_",
                       "\"",
                       "'",
                       "\\",
                       "Custom.",
                       "page-ranges=",
                       "media=",
                       "com.vorna.laser.setting.",
                       "..n.",
                       "..b.",
                       "Klxpage",
                       "Installable",
                       "4142",
                       "%",
                       "\t",
                       "99999999999",
                       "nan",
                       "inf",
                       "1e400",
                       "mm",
                       "in"}};
}

std::vector<std::string> optionSeeds()
{
    // Well-formed option strings to mutate from, so that many inputs get past the first parsing
    // step.
    return {
        "page-ranges=3-5,1,9- media=Letter number-up=2",
        "media=Custom.300x400mm com.apple.print.JobInfo.PMJobName=doc",
        "com.vorna.laser.setting.PrinterName=4142 KlxpageUserName=4344",
        "KlxpageResolution=3 KlxpageTrustMark=1 orientation-requested=4",
        "KlxpageStampType=8 KlxpageStampStringCount=2 KlxpageStampDrawString1=4142 KlxpageStampDrawString2=4344 "
        "KlxpageStampUserTextRectW=200 KlxpageStampMarkAlpha=0.5",
    };
}

// strnlen returns size when it meets no zero byte, so a smaller answer proves that the terminator
// lies inside the field. A full 64-byte field without one yields 64 and fails.
bool terminatedWithin(const char* field, size_t size)
{
    return strnlen(field, size) < size;
}

TEST(ParamsFuzz, MutatedOptionStringsSettleIntoBoundedParameters)
{
    test_support::TempRoot root;
    // Loaded once and shared by all rounds, so anything a round stores in it has to be undone
    // before the next.
    DependEnvParams env(kModel);
    ASSERT_TRUE(env.loaded());
    test_support::FuzzRun fuzz("params", 20261213, optionMutations());
    // Answers -1 to every query, so the outcome depends on the input text and not on a real
    // printer.
    const StatusReader noStatus = [](_ZRKStatus*, const char*, int16_t) { return -1; };
    const PpdSource noPpd;
    fuzz.run(kJobRounds, optionSeeds(), [&](const std::string& input) {
        const JobOptions opts(input.c_str());
        env.setCUPSnumOptions(opts.count());
        // The environment keeps a pointer to options that belong to opts, which lives for this
        // round only.
        env.setCUPSoptions(opts.options());
        testing::internal::CaptureStderr();
        UserParams user(&env, 1, "queue", PpdSource{});
        // Must exist before params, which is given its address, and outlive it; declaration order
        // ensures both.
        PrintParams params(&env, &user, noPpd, noStatus);
        params.setQueueName("queue");
        params.Initialize();
        // Capture ends before the first assertion. A failed ASSERT returns from the lambda, and a
        // capture left open would break the next round's CaptureStderr.
        const std::string log = testing::internal::GetCapturedStderr();
        // Cleared before opts goes away, so the shared environment is not left pointing at freed
        // options.
        env.setCUPSoptions(nullptr);
        env.setCUPSnumOptions(0);
        ASSERT_TRUE(terminatedWithin(params.getDocument(), 256));
        ASSERT_TRUE(terminatedWithin(params.getHostName(), 64));
        ASSERT_TRUE(terminatedWithin(params.getUserName(), 64));
        ASSERT_TRUE(terminatedWithin(params.getDisplayPrinterNamePtr(), 256));
        ASSERT_LE(params.getCountPageRange(), kMaxPageRanges);
        const SecurityInfoArea& area = user.securityInfo();
        ASSERT_LE(area.stampStringCount, 3);
        for (const auto& name : area.stampMarkName) {
            ASSERT_TRUE(terminatedWithin(name, sizeof name));
        }
        ASSERT_GE(params.getFirstPage(), 1);
        ASSERT_GE(params.getPageSize().first, 0);
        ASSERT_GE(params.getPageSize().second, 0);
        // Looks at the byte after each newline: a second newline there would mean an empty log
        // line. The newline that ends the log has nothing after it and stops the loop.
        for (size_t at = log.find('\n'); at != std::string::npos && at + 1 < log.size(); at = log.find('\n', at + 1)) {
            ASSERT_NE(log[at + 1], '\n');
        }
    });
}

TEST(ParamsFuzz, MutatedRangesSizesAndNamesAreReadOrRefused)
{
    test_support::FuzzRun fuzz("params", 7, optionMutations());
    fuzz.run(kReaderRounds, optionSeeds(), [](const std::string& input) {
        // No value means the text was refused, which is fine. An accepted list must be non-empty,
        // within the limit, and made of ascending ranges from page 1 up.
        if (const auto ranges = parsePageRanges(input)) {
            ASSERT_FALSE(ranges->empty());
            ASSERT_LE(ranges->size(), static_cast<size_t>(kMaxPageRanges));
            for (const auto& [first, last] : *ranges) {
                ASSERT_GE(first, 1);
                ASSERT_LE(first, last);
            }
        }
        if (const auto size = parseCustomSize(input)) {
            ASSERT_GT(size->width, 0);
            ASSERT_GT(size->height, 0);
        }
        // The 255 limit counts bytes, and double quotes must be gone in either encoding mode.
        for (const bool macJapanese : {false, true}) {
            const std::string name = checkDocName2(input, macJapanese, 255);
            ASSERT_LE(name.size(), 255U);
            ASSERT_EQ(name.find('"'), std::string::npos);
        }
        // The raw input doubles as table data, and its length modulo 6 varies the third argument
        // from 0 to 5.
        const std::vector<uint8_t> table(input.begin(), input.end());
        for (int kind = 0; kind < 3; ++kind) {
            if (const auto m = ditherFromTable(table, DitherList::Normal, static_cast<int>(input.size() % 6), kind)) {
                // The cells must fill the matrix exactly and cannot outnumber the bytes supplied,
                // which would mean data from outside the table.
                ASSERT_EQ(m->cells.size(), static_cast<size_t>(m->width) * m->height);
                ASSERT_LE(m->cells.size(), table.size());
            }
        }
    });
}

}  // namespace
}  // namespace filter::params

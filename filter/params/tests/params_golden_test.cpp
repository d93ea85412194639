// Reviewed dumps of the whole parameter set for every sample model under
// four option strings, and the model records the job copies against what
// the model tables return.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/option_keywords.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"
#include "params_dump.h"
#include "test_support/harness_files.h"
#include "test_support/temp_root.h"

namespace filter::params {
namespace {

// Builds complete print jobs for a fixed list of models and checks the values they end up with in
// two ways. The first test turns an option string into a finished job, writes its parameters as
// text and compares that text with a file named after the model and the case. The second test
// leaves options out and compares the capabilities an environment holds with records fetched
// directly from the model tables. Both walk the same model list, so a model added here also needs
// one dump file for each option case.
constexpr int kSampleModels[] = {160, 165, 167, 169, 170, 178, 179, 181, 183, 186, 189, 196, 384, 385, 386, 387, 388};

// Every Klxpage keyword at an edge: the last choice a PPD offers, a value
// beyond int32 where the choices come from the model, an overlong text
// where the value is free.
std::string edgeOptions()
{
    std::string out;
    // Appends one "keyword=value " pair; the choices text alone decides which kind of edge value
    // is used.
    const auto add = [&](const char* keyword, const char* choices) {
        std::string value;
        if (choices == nullptr || *choices == '\0') {
            value = std::string(300, 'x');
        } else if (*choices == '@') {
            // One more than the largest int32 value, 2147483647, so a plain 32-bit conversion
            // would overflow.
            value = "2147483648";
        } else {
            const std::string all(choices);
            // With "0,1,2" this keeps "2". Without a comma rfind gives npos, npos + 1 wraps to 0,
            // and the whole text is the value.
            value = all.substr(all.rfind(',') + 1);
        }
        out += std::string(keyword) + "=" + value + " ";
    };
    for (const SettingKeyword& row : settingKeywords()) {
        // Rows without a dialog keyword have no name to put into an option string.
        if (row.dialogKeyword != nullptr) {
            add(row.dialogKeyword, row.ppdChoices);
        }
    }
    for (const PrintKeyword& row : printKeywords()) {
        add(row.keyword, row.ppdChoices);
    }
    return out;
}

// The name becomes part of the dump's file name, so renaming a case means renaming its files.
struct OptionCase {
    const char* name;
    std::string options;
};

std::vector<OptionCase> optionCases()
{
    return {
        {"defaults", ""},
        {"duplex-nup-ranges", "sides=two-sided-long-edge number-up=4 page-ranges=2-3,5,8-"},
        {"custom-manual", "media=Custom.300x500 KlxpageManualFeed=1"},
        {"klxpage-edges", edgeOptions()},
    };
}

std::string dumpJob(int model, const std::string& options)
{
    // The job's objects are declared in order of dependence and so destroyed in reverse: opts goes
    // last, after everything built on it.
    const JobOptions opts(options.c_str());
    DependEnvParams env(static_cast<unsigned long>(model));
    env.setCUPSnumOptions(opts.count());
    env.setCUPSoptions(opts.options());
    UserParams user(&env, 1, "queue", PpdSource{});
    // This status reader reports -1 and leaves the record alone, so no device state gets into the
    // dump.
    PrintParams params(&env, &user, PpdSource{}, [](_ZRKStatus*, const char*, int16_t) { return -1; });
    params.setQueueName("queue");
    params.Initialize();
    // Dumped only after Initialize, which can still change the user settings, such as the half
    // turn.
    return dumpUserParams(user) + dumpPrintParams(params) + dumpDependEnvParams(env);
}

// Compares with the reviewed file line by line so that a difference names
// its field; VORNA_UPDATE_GOLDEN=1 writes the file instead.
void expectReviewedDump(const std::string& name, const std::string& dump)
{
    const std::filesystem::path file = std::filesystem::path(VORNA_PARAMS_EXPECTED_DIR) / (name + ".txt");
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        // In update mode the function returns without comparing, so such a run says nothing about
        // the values.
        ASSERT_TRUE(test_support::writeTextFile(file, dump)) << file;
        return;
    }
    const std::string expected = test_support::readTextFile(file);
    // Stops on an empty text, which would otherwise be reported only as surplus lines in the dump.
    ASSERT_FALSE(expected.empty()) << "no reviewed dump " << file << "; write it with VORNA_UPDATE_GOLDEN=1";
    std::istringstream dumped(dump);
    std::istringstream reviewed(expected);
    std::string line;
    std::string want;
    while (std::getline(reviewed, want)) {
        ASSERT_TRUE(std::getline(dumped, line)) << "the dump ends before " << want;
        // EXPECT lets the loop go on, so one run lists every differing line.
        EXPECT_EQ(line, want);
    }
    // Catches lines added at the end of the dump, which the loop over the reviewed lines never
    // reaches.
    EXPECT_FALSE(std::getline(dumped, line)) << "the dump goes on with " << line;
}

class ParamsGoldenTest : public testing::Test {
protected:
    test_support::TempRoot root;
};

TEST_F(ParamsGoldenTest, EverySampleModelMatchesItsReviewedDumps)
{
    // The edge options can cause warnings; they are captured and dropped. A failed ASSERT in
    // expectReviewedDump leaves only that function, so the matching release below is still
    // reached.
    testing::internal::CaptureStderr();
    for (const int model : kSampleModels) {
        for (const OptionCase& c : optionCases()) {
            SCOPED_TRACE(testing::Message() << model << " " << c.name);
            expectReviewedDump(std::to_string(model) + "-" + c.name, dumpJob(model, c.options));
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(ParamsGoldenTest, ModelRecordsMatchWhatTheModelTablesReturn)
{
    for (const int model : kSampleModels) {
        SCOPED_TRACE(model);
        const DependEnvParams env(static_cast<unsigned long>(model));
        ASSERT_TRUE(env.loaded());
        auto record = std::make_unique<_TabrixEnvironment>();
        std::memset(record.get(), 0, sizeof(*record));
        // Set after the clearing, which would wipe it, and before the call that receives the
        // record.
        record->mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(model, record.get()), 0);
        const ModelCapabilities& c = env.caps();
        EXPECT_EQ(c.printerID, record->mPrinterID);
        EXPECT_EQ(c.isColor, record->mColorPrinter);
        EXPECT_EQ(c.isHostbase, record->mHostbasedPrinter);
        EXPECT_EQ(c.is1200DPI, record->mSuperFineSupport);
        EXPECT_EQ(c.resolutionDefault, record->mResolutionDefault);
        EXPECT_EQ(c.defaultPaperSize, record->mDefaultPaperSize);
        EXPECT_EQ(c.collateMemory, record->mCollateSize);
        EXPECT_EQ(c.printerMemoryDefault, record->mPrinterMemoryDefault);
        EXPECT_EQ(c.forInformation, record->mForInformation);
        EXPECT_EQ(c.manualDuplexMode, record->mManualDuplexMode);
        EXPECT_EQ(c.paperSizeCount, record->mPaperSizeCount);
        // Entries are compared from index 1 up to and including the count; index 0 is left out.
        for (int32_t i = 1; i <= c.paperSizeCount; ++i) {
            EXPECT_EQ(c.paperSizeList[i], record->mPaperSizeList[i]) << i;
        }
        EXPECT_EQ(c.paperRecord.ihDPI, record->mPaperRecord.ihDPI);
        EXPECT_EQ(c.paperRecord.ivDPI, record->mPaperRecord.ivDPI);
        // Must hold before the memcmp, because this count sets how many bytes are read from both
        // tables.
        ASSERT_EQ(c.paperRecord.paperSizeCount, record->mPaperRecord.paperSizeCount);
        EXPECT_EQ(std::memcmp(c.paperRecord.paperArea, record->mPaperRecord.paperArea,
                              sizeof(_PaperArea) * static_cast<size_t>(c.paperRecord.paperSizeCount)),
                  0);
        // The caller has to release this record. No ASSERT stands between the null check and the
        // release, so a mismatch does not leak it.
        _TabrixEnvironmentNext* next = PPCreateDependEnvironmentNext(model);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(c.shortEdgeFeed, next->mShortEdgeFeedSupport);
        EXPECT_EQ(c.filterPaperSizeCount, next->mFilterVORAPaperSizeCount);
        PPReleaseTabrixEnvironmentNext(next);
    }
}

}  // namespace
}  // namespace filter::params

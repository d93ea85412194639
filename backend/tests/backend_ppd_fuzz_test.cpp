// The backend's reading of the queue's PPD: the model number it hands the
// relay, the files it refuses, and mutated PPDs from a fixed seed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "backend_ppd.h"
#include "test_support/fuzz_run.h"
#include "test_support/harness_files.h"

namespace fs = std::filesystem;

// The CUPS PPD reader keeps a few strings of some broken PPDs that it never
// frees; they are its own, not the backend's.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:_ppdOpen\n";
}

namespace {

constexpr const char* kPpd =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*LanguageVersion: English\n*Manufacturer: \"Vorna\"\n"
    "*ModelName: \"Relay Test\"\n*NickName: \"Relay Test\"\n*ShortNickName: \"Relay Test\"\n"
    "*PCFileName: \"RELAY.PPD\"\n*cupsModelNumber: 32513\n"
    "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
    "*PageSize A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n";

class BackendPpd : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir_.empty()); }
    void TearDown() override { fs::remove_all(dir_); }

    // The model number the backend reads from a PPD file holding text.
    int32_t read(const std::string& text) const
    {
        const fs::path file = dir_ / "queue.ppd";
        EXPECT_TRUE(test_support::writeTextFile(file, text));
        return vorna_backend::printerIDOfPpdFile(file.c_str());
    }

    fs::path dir_ = test_support::makeTempFolder("backend-ppd");
};

TEST_F(BackendPpd, TheModelNumberOfAnAcceptedPpdIsThePrinterId)
{
    struct Case {
        const char* name;
        std::string text;
        int32_t id;
    };
    const std::string noNumber = std::string(kPpd).replace(std::string(kPpd).find("*cupsModelNumber: 32513\n"),
                                                           std::string("*cupsModelNumber: 32513\n").size(), "");
    const Case cases[] = {
        {"model number", kPpd, 32513},
        {"no model number", noNumber, 0},
        {"no PPD", "Dear printer,\nthis is a letter.\n", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text), c.id);
    }
}

TEST_F(BackendPpd, MissingAndOversizedFilesGiveNoPrinterId)
{
    EXPECT_EQ(vorna_backend::printerIDOfPpdFile(nullptr), 0);
    EXPECT_EQ(vorna_backend::printerIDOfPpdFile((dir_ / "missing.ppd").c_str()), 0);
    EXPECT_EQ(vorna_backend::printerIDOfPpdFile(dir_.c_str()), 0);
    // A valid PPD that a sparse tail makes larger than any PPD is not read.
    const fs::path big = dir_ / "big.ppd";
    ASSERT_TRUE(test_support::writeTextFile(big, kPpd));
    fs::resize_file(big, 17 * 1024 * 1024);
    EXPECT_EQ(vorna_backend::printerIDOfPpdFile(big.c_str()), 0);
}

TEST_F(BackendPpd, MutatedPpdsAreReadSafely)
{
    test_support::FuzzRun fuzz("backend_ppd", 3131,
                               {.maxEdits = 6,
                                .tokens = {"*cupsModelNumber: ", "*OpenUI *", "*CloseUI: *", "*Default", "\"", "*%",
                                           "*End", "*OpenGroup: ", "99999999999", "-1", ":"}});
    fuzz.run(1000, {kPpd}, [this](const std::string& mutated) {
        const int32_t id = read(mutated);
        // Only a PPD that names a model number gives one.
        if (id != 0) {
            EXPECT_NE(mutated.find("*cupsModelNumber"), std::string::npos);
        }
    });
}

}  // namespace

// The sample models' colour data: models that the common module serves do
// not need its unexported out-rate setter, the generated blocks are the
// same on every run, and their records are usable end to end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include "colour_blocks.h"
#include "modeltables/tabrix.h"
#include "test_support/run_command.h"
#include "test_support/temp_root.h"

namespace colour_test {
namespace {

TEST(SampleColourData, NoCommonModuleModelUsesOutRateMode1)
{
    const test_support::TempRoot root;
    for (const auto& entry : std::filesystem::directory_iterator(CMMRV_MODELS_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("Printer") || entry.path().extension() != ".xml") {
            continue;
        }
        const int32_t id = std::atoi(name.c_str() + 7);
        SCOPED_TRACE(name);
        auto env = std::make_unique<_TabrixEnvironment>();
        env->mMajorVersion = 1;
        ASSERT_EQ(PPGetDependEnvironment(id, env.get()), 0);
        if (env->mUseDependentCMM == 0) {
            EXPECT_NE(env->mLUTOutRateSupportMode, 1);
        }
    }
}

Bytes readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Two runs of the generator and the staged copy hold the same bytes.
TEST(SampleColourData, GeneratedBytesAreTheSameOnEveryRun)
{
    const test_support::TempRoot scratch;
    const std::string model = std::string(CMMRV_MODELS_DIR) + "/Printer179.xml";
    const std::string relative =
        "Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Resources/Printer179.bundle/Contents/Resources/"
        "CMD179i.tbl";
    Bytes runs[2];
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path out = scratch.dir() / ("run" + std::to_string(run));
        const auto result = test_support::runCommand({CMMRV_PYTHON, CMMRV_MAKE_TABLES, out.string(), model});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        runs[run] = readFile(out / relative);
        ASSERT_FALSE(runs[run].empty());
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[0], sampleColourBlock(179));
}

// Every record: black ink full at node (0,0,0), none at white, node levels
// on the interpolation's nodes; both grid sizes occur.
TEST(SampleColourData, RecordsReachFullBlackAndKeepWhiteClean)
{
    const Bytes block = sampleColourBlock(179);
    ASSERT_FALSE(block.empty());
    const uint32_t cmdt = get32(block, 16);
    const uint32_t entries = uint32_t{block[cmdt + 1]} * block[cmdt + 4] * block[cmdt + 6];
    const uint32_t directory = get32(block, cmdt + 8);
    std::set<uint32_t> records;
    for (uint32_t k = 0; k < entries; ++k) {
        records.insert(get32(block, directory + 4 * k));
    }
    std::set<int> grids;
    for (uint32_t at : records) {
        SCOPED_TRACE(at);
        const uint8_t n = block[at + 1];
        grids.insert(n);
        const std::vector<uint8_t> levels = gridLevels(n);
        EXPECT_TRUE(std::equal(levels.begin(), levels.end(), block.begin() + at + 3));
        const std::size_t plane = std::size_t{n} * n * n;
        const std::size_t black = at + 20 + 3 * plane;
        EXPECT_EQ(block[black], 255);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(block[at + 20 + p * plane + plane - 1], 0) << "plane " << p;
        }
    }
    EXPECT_EQ(grids, (std::set<int>{9, 17}));
}

}  // namespace
}  // namespace colour_test

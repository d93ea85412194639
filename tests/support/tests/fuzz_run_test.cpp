// Tests of the fuzz runner: kept inputs first, failing inputs kept and named.

#include "test_support/fuzz_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "test_support/harness_files.h"
#include "test_support/run_command.h"
#include "test_support/scoped_env.h"
#include "test_support/test_rounds.h"

namespace {

namespace fs = std::filesystem;
using test_support::FuzzRun;
using test_support::ScopedEnv;

// Gives each test a fresh folder with an empty corpus for the name "selftest". Tests that survive
// their failures use FuzzRun in this process; those that need a real failure or crash start a
// DISABLED_FuzzRunChild test through runChild and inspect its output and the failures folder.
class FuzzRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = test_support::makeTempFolder("fuzz-run-test");
        // With an empty path the next line would create corpus/selftest under the working
        // directory.
        ASSERT_FALSE(folder_.empty());
        fs::create_directories(folder_ / "corpus" / "selftest");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void keep(const std::string& name, const std::string& bytes)
    {
        ASSERT_TRUE(test_support::writeTextFile(folder_ / "corpus" / "selftest" / name, bytes));
    }

    // One of the child tests below in a process of its own, with its
    // corpus and failure folders in this test's folder.
    test_support::CommandResult runChild(const std::string& name) const
    {
        const ScopedEnv corpus("VORNA_CORPUS_DIR", (folder_ / "corpus").string());
        const ScopedEnv failures("VORNA_FUZZ_FAILURES_DIR", (folder_ / "failures").string());
        const ScopedEnv child("VORNA_FUZZ_RUN_CHILD", "1");
        // The shell takes the test binary as $0 and the gtest flags as "$@". The core limit of 0
        // keeps the deliberate aborts from leaving core files, and exec makes the exit status that
        // of the binary. The /proc/self/exe link is resolved here, since inside the shell it would
        // name the shell.
        return test_support::runCommand({"/bin/sh", "-c", "ulimit -c 0; exec \"$0\" \"$@\"",
                                         fs::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
                                         "--gtest_filter=DISABLED_FuzzRunChild." + name});
    }

    fs::path folder_;
};

TEST_F(FuzzRunTest, KeptInputsRunFirstInNameOrderThenTheMutatedSeeds)
{
    keep("b-second", "second");
    keep("a-first", "first");
    keep(".hidden", "not an input");
    const ScopedEnv corpus("VORNA_CORPUS_DIR", (folder_ / "corpus").string());
    // Unsets the scaling, so that the 5 rounds asked for below are exactly 5 whatever the caller's
    // environment holds.
    const ScopedEnv rounds("VORNA_TEST_ROUNDS", std::nullopt);
    std::vector<std::string> seen;
    FuzzRun run("selftest", 7);
    // The result counts only the mutated rounds; the two kept inputs are seen but not counted,
    // hence 5 here and 2 + 5 calls below.
    EXPECT_EQ(run.run(5, {"seed"}, [&](const std::string& input) { seen.push_back(input); }), 5);
    ASSERT_EQ(seen.size(), 2u + 5u);
    EXPECT_EQ(seen[0], "first");
    EXPECT_EQ(seen[1], "second");
    // A second mutator with the run's seed, 7, must give the same sequence. Each mutate call
    // advances it, so the comparison has to go in order from the first input after the kept ones.
    test_support::Mutator same(7);
    for (size_t i = 2; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], same.mutate("seed"));
    }
    EXPECT_TRUE(run.keptInput().empty());
}

// One setting scales every fuzz loop; what is not a positive number leaves
// the counts as written, and a loop never shrinks to nothing.
TEST_F(FuzzRunTest, TheRoundsSettingScalesEveryRun)
{
    keep("kept", "kept");
    const ScopedEnv corpus("VORNA_CORPUS_DIR", (folder_ / "corpus").string());
    const struct {
        const char* setting;
        // With a base of 10, "0.25" gives 2.5, which rounds away from zero to 3, and "0.001" gives
        // 0.01, which rounds to 0 and is raised to 1.
        int rounds;
    } cases[] = {{nullptr, 10}, {"3", 30}, {"0.25", 3}, {"0.001", 1}, {"", 10}, {"-2", 10}, {"0", 10}, {"2x", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting == nullptr ? "unset" : c.setting);
        // A null setting must become nullopt, since a std::string cannot be built from a null
        // pointer. It also keeps "unset" apart from the case that sets an empty value.
        const ScopedEnv rounds("VORNA_TEST_ROUNDS",
                               c.setting == nullptr ? std::nullopt : std::optional<std::string>(c.setting));
        EXPECT_EQ(test_support::scaledRounds(10), c.rounds);
        FuzzRun run("selftest", 7);
        int calls = 0;
        EXPECT_EQ(run.run(10, {"seed"}, [&](const std::string&) { ++calls; }), c.rounds);
        // The one kept input runs once whatever the factor: "3" gives 31 calls, not 33.
        EXPECT_EQ(calls, 1 + c.rounds);
    }
}

TEST_F(FuzzRunTest, AMissingCorpusFolderFails)
{
    const ScopedEnv corpus("VORNA_CORPUS_DIR", (folder_ / "corpus").string());
    FuzzRun run("no-such-parser", 1);
    int calls = 0;
    // The macro catches the expected failure, so this test still passes. SetUp makes only the
    // selftest folder, so this name has none.
    EXPECT_NONFATAL_FAILURE(run.replayCorpus([&](const std::string&) { ++calls; }), "no kept inputs in");
    EXPECT_EQ(calls, 0);
}

TEST_F(FuzzRunTest, AFailingRoundLeavesItsInputInTheBuildTreeAndSaysWhere)
{
    keep("kept", "kept");
    const auto result = runChild("FailsInRoundThree");
    // Exactly 1 is gtest's ordinary exit for failed tests, which shows that the child finished
    // instead of crashing.
    EXPECT_EQ(result.exitCode, 1);
    const fs::path kept = folder_ / "failures" / "selftest";
    ASSERT_TRUE(fs::is_directory(kept)) << result.out << result.err;
    const std::vector<fs::path> files{fs::directory_iterator(kept), fs::directory_iterator()};
    // One file means that the passing rounds before the failure left nothing behind.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test_support::readTextFile(files[0]), "input-3");
    EXPECT_NE(result.out.find("round 3 of selftest failed; its input is in " + files[0].string()), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("copy it into tests/corpus/selftest/"), std::string::npos);
    // The rounds after the failing one do not run.
    EXPECT_EQ(result.out.find("reached input-4"), std::string::npos);
}

TEST_F(FuzzRunTest, ACrashingRoundLeavesItsInputToo)
{
    keep("kept", "kept");
    const auto result = runChild("AbortsInRoundTwo");
    EXPECT_NE(result.exitCode, 0);
    const fs::path kept = folder_ / "failures" / "selftest";
    ASSERT_TRUE(fs::is_directory(kept)) << result.out << result.err;
    const std::vector<fs::path> files{fs::directory_iterator(kept), fs::directory_iterator()};
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test_support::readTextFile(files[0]), "input-2");
    // A crash is reported on standard error, while an ordinary failed round is reported on
    // standard output.
    EXPECT_NE(result.err.find("round 2 of selftest crashed; its input is in " + files[0].string()), std::string::npos)
        << result.err;
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(FuzzRunTest, ARoundTheAddressSanitizerStopsLeavesItsInput)
{
    keep("kept", "kept");
    const auto result = runChild("OverreadsInRoundTwo");
    EXPECT_NE(result.exitCode, 0);
    const fs::path kept = folder_ / "failures" / "selftest";
    ASSERT_TRUE(fs::is_directory(kept)) << result.out << result.err;
    const std::vector<fs::path> files{fs::directory_iterator(kept), fs::directory_iterator()};
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(test_support::readTextFile(files[0]), "input-2");
    // Both texts are needed: the sanitizer's own report shows why the process stopped, and the
    // runner's line shows that it still got to save the input.
    EXPECT_NE(result.err.find("heap-buffer-overflow"), std::string::npos);
    EXPECT_NE(result.err.find("round 2 of selftest crashed"), std::string::npos) << result.err;
}
#endif

TEST_F(FuzzRunTest, ACrashOnAKeptInputNamesTheFile)
{
    // The contents "abort" trigger the child's check during replayCorpus, before any round starts.
    // The input is already a file in the corpus, so the message names that file and no failures
    // folder appears.
    keep("crasher", "abort");
    const auto result = runChild("AbortsInRoundTwo");
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("crashed on the kept input " + (folder_ / "corpus" / "selftest" / "crasher").string()),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(folder_ / "failures"));
}

// Run only as children of the tests above.
class DISABLED_FuzzRunChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The child tests fail or crash on purpose. The DISABLED_ prefix keeps them out of normal
        // runs, and this check also skips them when someone runs all disabled tests by hand.
        if (std::getenv("VORNA_FUZZ_RUN_CHILD") == nullptr) {
            GTEST_SKIP() << "runs as a child of FuzzRunTest";
        }
    }
};

std::string roundInput(int round)
{
    return "input-" + std::to_string(round);
}

TEST_F(DISABLED_FuzzRunChild, FailsInRoundThree)
{
    FuzzRun run("selftest", 1);
    run.replayCorpus([](const std::string&) {});
    run.rounds(10, roundInput, [](const std::string& input) {
        // The trace lets the parent test see which rounds ran. The failed EXPECT_NE below does not
        // leave the callback by itself, so it is the runner that must notice it and stop before
        // "input-4".
        std::printf("reached %s\n", input.c_str());
        EXPECT_NE(input, "input-3");
    });
}

TEST_F(DISABLED_FuzzRunChild, AbortsInRoundTwo)
{
    FuzzRun run("selftest", 1);
    const auto check = [](const std::string& input) {
        // "input-2" is made by roundInput in round 2; "abort" can only come from a kept file.
        if (input == "input-2" || input == "abort") {
            std::abort();
        }
    };
    run.replayCorpus(check);
    run.rounds(10, roundInput, check);
}

#if defined(__SANITIZE_ADDRESS__)
TEST_F(DISABLED_FuzzRunChild, OverreadsInRoundTwo)
{
    FuzzRun run("selftest", 1);
    run.replayCorpus([](const std::string&) {});
    run.rounds(10, roundInput, [](const std::string& input) {
        const std::unique_ptr<char[]> block(new char[input.size()]);
        // "input-2" has 7 bytes, so index 7 is one past the end of its block; other inputs read
        // index 0. The volatile index keeps the compiler from working out the access in advance.
        volatile size_t past = input == "input-2" ? input.size() : 0;
        EXPECT_NE(block[past], 1);
    });
}
#endif

}  // namespace

// Tests of running programs and capturing their output.

#include "test_support/run_command.h"

#include <gtest/gtest.h>

namespace {

using test_support::runCommand;

TEST(RunCommand, CapturesBothOutputsAndTheExitCode)
{
    const auto r = runCommand({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
    EXPECT_EQ(r.exitCode, 3);
}

TEST(RunCommand, PassesStandardInputWithoutDeadlock)
{
    // Larger than any pipe buffer in both directions at once.
    std::string input;
    for (int i = 0; input.size() < 1024 * 1024; ++i) {
        input += std::to_string(i) + '\n';
    }
    const auto r = runCommand({"sh", "-c", "cat; head -c 300000 /dev/zero >&2"}, input);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, input);
    EXPECT_EQ(r.err.size(), 300000u);
}

TEST(RunCommand, SurvivesAChildThatIgnoresItsInput)
{
    const auto r = runCommand({"true"}, std::string(1024 * 1024, 'x'));
    EXPECT_EQ(r.exitCode, 0);
}

TEST(RunCommand, ReportsMissingProgramsAndSignals)
{
    EXPECT_EQ(runCommand({"/nonexistent/program"}).exitCode, 127);
    EXPECT_EQ(runCommand({"sh", "-c", "kill -9 $$"}).exitCode, -1);
    EXPECT_EQ(runCommand({}).exitCode, -1);
}

TEST(RunCommand, AddsToTheEnvironmentAndEndsAProgramPastItsTime)
{
    const auto withEnv =
        runCommand({"sh", "-c", "echo \"$VORNA_RUN_TEST\""}, {}, {.environment = {"VORNA_RUN_TEST=set"}});
    EXPECT_EQ(withEnv.out, "set\n");
    EXPECT_FALSE(withEnv.timedOut);
    // A program that would not end on its own is killed once its time is up
    // (here at once).
    const auto late = runCommand({"sh", "-c", "exec tail -f /dev/null"}, {}, {.boundMillis = 0});
    EXPECT_TRUE(late.timedOut);
    EXPECT_EQ(late.exitCode, -1);
}

}  // namespace

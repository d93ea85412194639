#include "test_support/temp_root.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using test_support::ScopedEnv;
using test_support::TempRoot;

std::optional<std::string> env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

// A private stage tree, itself built in a TempRoot.
struct FakeStage {
    FakeStage()
    {
        stage.writeFile("/small.txt", "small");
        stage.writeFile("/Library/big.bin", std::string(256 * 1024 + 1, 'x'));
        stage.writeFile("/Library/Lib.framework/Lib", std::string("\x7f"
                                                                  "ELF") +
                                                          "object");
        fs::create_symlink("small.txt", stage.path("/link"));
    }
    TempRoot stage;
};

TEST(TempRoot, CopiesSmallFilesAndLinksBigOnesAndObjects)
{
    FakeStage fake;
    ScopedEnv useStage("VORNA_STAGE_DIR", fake.stage.dir().string());
    TempRoot r;

    EXPECT_FALSE(fs::is_symlink(r.path("/small.txt")));
    EXPECT_EQ(r.readFile("/small.txt"), "small");
    EXPECT_EQ(fs::read_symlink(r.path("/Library/big.bin")), fake.stage.path("/Library/big.bin"));
    EXPECT_EQ(fs::read_symlink(r.path("/Library/Lib.framework/Lib")), fake.stage.path("/Library/Lib.framework/Lib"));
    EXPECT_EQ(fs::read_symlink(r.path("/link")), "small.txt");
}

TEST(TempRoot, WritingReplacesALinkInsteadOfWritingThroughIt)
{
    FakeStage fake;
    ScopedEnv useStage("VORNA_STAGE_DIR", fake.stage.dir().string());
    TempRoot r;

    r.writeFile("/Library/big.bin", "mine");
    EXPECT_FALSE(fs::is_symlink(r.path("/Library/big.bin")));
    EXPECT_EQ(r.readFile("/Library/big.bin"), "mine");
    EXPECT_EQ(fs::file_size(fake.stage.path("/Library/big.bin")), 256u * 1024 + 1);

    r.writeFile("/small.txt", "");
    EXPECT_EQ(r.readFile("/small.txt"), "");
}

TEST(TempRoot, StartsEmptyWithoutAStagedTree)
{
    for (const std::optional<std::string>& stage :
         {std::optional<std::string>{}, std::optional<std::string>{"/nonexistent/stage"}}) {
        ScopedEnv useStage("VORNA_STAGE_DIR", stage);
        TempRoot r;
        EXPECT_TRUE(fs::is_empty(r.dir()));
        EXPECT_EQ(r.readFile("/missing"), "");
    }
}

TEST(TempRoot, LeavesNothingBehindAndRestoresTheRoot)
{
    const std::optional<std::string> before = env("VORNA_ROOT");
    fs::path dir;
    {
        TempRoot r;
        dir = r.dir();
        EXPECT_EQ(env("VORNA_ROOT"), dir.string());
        r.writeFile("/Users/someone/Library/Preferences/p.plist", "x");
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(env("VORNA_ROOT"), before);
}

TEST(TempRoot, PathIsBelowTheRoot)
{
    TempRoot r;
    EXPECT_EQ(r.path("/Library/X"), r.dir() / "Library/X");
    EXPECT_EQ(r.path("Library/X"), r.dir() / "Library/X");
}

}  // namespace

// Line reading, path joining and temporary files of the filter's file helpers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "filter/core/gfile.h"
#include "filter/core/gstring.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_root.h"

namespace {

// Every line getLine returns for the bytes, read with a buffer of size bytes.
std::vector<std::string> lines(const std::string& bytes, int size)
{
    // fmemopen takes a non-const buffer, but mode "r" only reads it, so casting away const changes
    // nothing.
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "r");
    std::vector<std::string> out;
    std::vector<char> buf(size);
    // getLine returns null once no byte is left, which ends the loop without an extra empty line.
    while (getLine(buf.data(), size, f))
        out.emplace_back(buf.data());
    std::fclose(f);
    return out;
}

}  // namespace

TEST(GetLine, KeepsLineEndsAndSplitsLongLines)
{
    struct Row {
        const char* name;
        std::string bytes;
        int size;
        std::vector<std::string> expect;
    };
    // A buffer of size bytes takes size - 1 characters. In the split row, 511 therefore yields 510
    // characters first, then the remaining 90 with the line end.
    const Row rows[] = {
        {"crlf", "a\r\nb", 16, {"a\r\n", "b"}},
        {"lone cr", "a\rb", 16, {"a\r", "b"}},
        {"lf", "a\nb\n", 16, {"a\n", "b\n"}},
        {"empty", "", 16, {}},
        {"split", std::string(600, 'x') + "\n", 511, {std::string(510, 'x'), std::string(90, 'x') + "\n"}},
        // No room for the LF behind the CR: it starts the next line.
        {"cr at the edge", "abc\r\n", 5, {"abc\r", "\n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lines(r.bytes, r.size), r.expect);
    }
}

TEST(AppendToPath, HandlesDotDotDotAndSlashes)
{
    struct Row {
        const char* path;
        const char* name;
        const char* expect;
    };
    // The ".." rows cover the three outcomes: a component removed, the root kept, and a lone
    // relative name replaced by "..". The "lib" rows check that a slash is added only between a
    // non-empty path and the name, and only when it is not there yet.
    const Row rows[] = {
        {"/usr", "..", "/"},         {"abc", "..", ".."},          {"/usr/lib", "..", "/usr"}, {"/usr", ".", "/usr"},
        {"/usr", "lib", "/usr/lib"}, {"/usr/", "lib", "/usr/lib"}, {"", "lib", "lib"},         {"a/b", "..", "a"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " + " + r.name);
        // appendToPath edits p in place and returns the same pointer, so there is no second string
        // to delete.
        GString p(r.path);
        EXPECT_STREQ(appendToPath(&p, r.name)->getCString(), r.expect);
    }
}

TEST(Paths, MakePathAbsoluteExpandsTildeAndRelativeNames)
{
    // A fixed HOME makes the two bare tilde cases independent of the account that runs the test.
    test_support::ScopedEnv home("HOME", "/home/tester");
    GString tilde("~/x");
    EXPECT_STREQ(makePathAbsolute(&tilde)->getCString(), "/home/tester/x");
    GString alone("~");
    EXPECT_STREQ(makePathAbsolute(&alone)->getCString(), "/home/tester");
    // A named user bypasses HOME and is looked up in the password database, so this expects root's
    // home to be /root.
    GString root("~root/y");
    EXPECT_STREQ(makePathAbsolute(&root)->getCString(), "/root/y");
    // With no such entry the text must come back unchanged, without the current folder in front.
    GString nobody("~no-such-user-here/z");
    EXPECT_STREQ(makePathAbsolute(&nobody)->getCString(), "~no-such-user-here/z");
    // The expected prefix is taken from getCurrentDir, so the test can run from any folder.
    std::unique_ptr<GString> cwd(getCurrentDir());
    GString rel("rel");
    EXPECT_EQ(std::string(makePathAbsolute(&rel)->getCString()), std::string(cwd->getCString()) + "/rel");
    EXPECT_TRUE(isAbsolutePath("/a"));
    EXPECT_FALSE(isAbsolutePath("a"));
    // The temporary unique_ptr lives to the end of the full expression, which keeps the C string
    // valid during the comparison.
    EXPECT_STREQ(std::unique_ptr<GString>(grabPath("/a/b/c"))->getCString(), "/a/b");
    EXPECT_STREQ(std::unique_ptr<GString>(grabPath("c"))->getCString(), "");
}

TEST(Paths, HomeDirFallsBackToThePasswordDatabase)
{
    // getHomeDir looks at USER only when HOME is absent; an empty HOME would be returned as it is.
    test_support::ScopedEnv home("HOME", std::nullopt);
    test_support::ScopedEnv user("USER", "root");
    EXPECT_STREQ(std::unique_ptr<GString>(getHomeDir())->getCString(), "/root");
}

TEST(OpenTempFile, CreatesAPrivateUniqueFileInTmpdir)
{
    test_support::TempRoot root;
    test_support::ScopedEnv tmp("TMPDIR", root.dir().c_str());
    GString* name1;
    GString* name2;
    FILE* f1;
    FILE* f2;
    ASSERT_TRUE(openTempFile(&name1, &f1, "w", ".pdf"));
    // A null extension is allowed and leaves the random part at the end of the name.
    ASSERT_TRUE(openTempFile(&name2, &f2, "w", nullptr));
    // openTempFile hands over the names, and these pointers delete them; the streams are closed
    // separately below.
    std::unique_ptr<GString> n1(name1), n2(name2);
    EXPECT_NE(n1->cmp(n2.get()), 0);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test for
    // the folder.
    EXPECT_EQ(std::string(n1->getCString()).rfind(root.dir().string() + "/", 0), 0u);
    EXPECT_TRUE(std::string(n1->getCString()).ends_with(".pdf"));
    struct stat st {};
    ASSERT_EQ(stat(n1->getCString(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_GT(getModTime(n1->getCString()), 0);
    EXPECT_EQ(getModTime("/no/such/file"), 0);
    std::fclose(f1);
    std::fclose(f2);
}

TEST(OpenTempFile, FailsCleanlyInAMissingFolder)
{
    test_support::ScopedEnv tmp("TMPDIR", "/no/such/folder");
    // A non-null start value shows that openTempFile itself clears the name on failure. It is
    // never dereferenced.
    GString* name = reinterpret_cast<GString*>(1);
    FILE* f;
    EXPECT_FALSE(openTempFile(&name, &f, "w", nullptr));
    EXPECT_EQ(name, nullptr);
}

TEST(ExecuteCommand, ReportsTheShellResult)
{
    EXPECT_TRUE(executeCommand("true"));
    // Any non-zero exit status counts as failure; the value 3 itself is not passed on.
    EXPECT_FALSE(executeCommand("exit 3"));
}

TEST(GDir, ListsNothingAndEntriesKnowFolders)
{
    GDir dir("/tmp");
    // Even for an existing folder, the first call is expected to give no entry.
    EXPECT_EQ(dir.getNextEntry(), nullptr);
    GDirEntry entry("/", "tmp", true);
    EXPECT_TRUE(entry.isDir());
    EXPECT_STREQ(entry.getName()->getCString(), "tmp");
    // With doStat set, a failed stat must read as "not a folder" and still leave a usable entry.
    GDirEntry missing("/", "no-such-entry", true);
    EXPECT_FALSE(missing.isDir());
}

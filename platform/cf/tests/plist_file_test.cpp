/*
 * Writes property lists to real files in a temporary folder and reads them back, in both formats
 * and in cases where either step fails. Paths from file() go to writePlistFile() and
 * readPlistFile(), while put() and root_ plant or inspect raw bytes without the plist code. Writes
 * answer 0 or -1; reads answer a ReadStatus that tells a missing file, an unreadable one and bad
 * content apart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/cf/plist.h"
#include "plist_samples.h"
#include "test_support/temp_root.h"

namespace {

using namespace platform::cf;
namespace fs = std::filesystem;

// gtest builds a new fixture for each test, so no test sees another's files.
class PlistFile : public testing::Test {
protected:
    std::string file(const std::string& name) const { return (root_.dir() / name).string(); }

    void put(const std::string& name, const std::string& bytes) const { root_.writeFile("/" + name, bytes); }

    test_support::TempRoot root_;
};

TEST_F(PlistFile, WritesAndReadsBothFormats)
{
    const Value sample = cf_test::sampleValue();
    for (const Format format : {Format::Xml, Format::Binary}) {
        const std::string path = file(format == Format::Xml ? "x.plist" : "b.plist");
        ASSERT_EQ(writePlistFile(path, sample, format), 0);
        // Both names end in .plist and no format is passed, so the reader has to tell the formats
        // apart by content.
        const ReadResult r = readPlistFile(path);
        ASSERT_EQ(r.status, ReadStatus::Ok);
        EXPECT_EQ(r.value, sample);
    }
    EXPECT_TRUE(root_.readFile("/b.plist").starts_with("bplist00"));
    EXPECT_TRUE(root_.readFile("/x.plist").starts_with("<?xml"));
}

TEST_F(PlistFile, ReplacesTheFileAndLeavesNoTemporary)
{
    const std::string path = file("prefs.plist");
    ASSERT_EQ(writePlistFile(path, Value(1)), 0);
    ASSERT_EQ(writePlistFile(path, Value(2)), 0);
    EXPECT_EQ(readPlistFile(path).value, Value(2));
    for (const auto& entry : fs::directory_iterator(root_.dir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("prefs.plist") && name != "prefs.plist") << name;
    }
}

TEST_F(PlistFile, WriteFailsWhereNoFileCanBeMade)
{
    EXPECT_EQ(writePlistFile(file("no such folder/x.plist"), Value(1)), -1);
    fs::create_directory(file("a folder"));
    EXPECT_EQ(writePlistFile(file("a folder"), Value(1)), -1);
}

TEST_F(PlistFile, TellsMissingUnreadableAndNotAPlistApart)
{
    const std::string whole = writeBinaryPlist(cf_test::sampleValue());
    put("garbage", "\x01\x02 definitely not a property list");
    put("empty", "");
    put("truncated.xml", writeXmlPlist(cf_test::sampleValue()).substr(0, 300));
    put("truncated.bin", whole.substr(0, whole.size() - 5));
    fs::create_directory(file("folder"));
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so a blocking
    // open would hang the test.
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0600), 0);
    put("locked", writeXmlPlist(Value(1)));
    ::chmod(file("locked").c_str(), 0);
    // Root may open a file of mode 0, so the locked case shows nothing when run as root.
    const bool rootIgnoresModes = ::geteuid() == 0;

    EXPECT_EQ(readPlistFile(file("absent")).status, ReadStatus::Missing);
    EXPECT_EQ(readPlistFile(file("absent/deeper")).status, ReadStatus::Missing);
    // garbage is a regular file, so no path can lead through it; that counts as missing too.
    EXPECT_EQ(readPlistFile(file("garbage/deeper")).status, ReadStatus::Missing);
    EXPECT_EQ(readPlistFile(file("folder")).status, ReadStatus::Unreadable);
    EXPECT_EQ(readPlistFile(file("fifo")).status, ReadStatus::Unreadable);  // and does not block
    if (!rootIgnoresModes) {
        EXPECT_EQ(readPlistFile(file("locked")).status, ReadStatus::Unreadable);
    }
    for (const char* name : {"garbage", "empty", "truncated.xml", "truncated.bin"}) {
        EXPECT_EQ(readPlistFile(file(name)).status, ReadStatus::NotPlist) << name;
    }
}

}  // namespace

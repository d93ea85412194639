// Tests of the XML manager's property-list files.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/xml_manager.h"
#include "platform/core/errors.h"
#include "test_support/temp_root.h"

namespace {

using platform::cf::Data;
using platform::cf::Dict;
using platform::cf::Value;

// Follows one file through write, read and delete, in that order, since each step needs the result
// of the one before. The second delete shows that a file already gone gives the file-not-found
// code.
TEST(XMLManager, WritesReadsAndDeletesAPropertyList)
{
    const test_support::TempRoot root;
    const std::string path = root.path("/Settings.plist").string();
    XMLManager manager(path);
    EXPECT_EQ(manager.getFileURL(), "file://localhost" + path);

    Value list(Dict{});
    list.set("Name", Value("tint"));
    list.set("Bytes", Value(Data{0, 1, 254, 255}));
    // Starts at a value other than kNoErr, so the check below proves that the write set it.
    int32_t error = 99;
    EXPECT_EQ(manager.writeXMLFile(&list, &error), 1);
    EXPECT_EQ(error, platform::core::kNoErr);
    EXPECT_NE(root.readFile("/Settings.plist").find("<data>"), std::string::npos);

    Value read;
    EXPECT_EQ(manager.readXMLFile(&read, &error), 1);
    // Compares the whole value, so the binary bytes 0 and 255 must survive the text form.
    EXPECT_EQ(read, list);

    EXPECT_EQ(manager.deleteXMLFile(), platform::core::kNoErr);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(manager.deleteXMLFile(), platform::core::kFnfErr);
}

TEST(XMLManager, UnreadableFileHandsOutAnEmptyDictionary)
{
    const test_support::TempRoot root;
    XMLManager missing(root.path("/none.plist").string());
    // A non-empty start value shows that a failed read replaces it with an empty dictionary
    // instead of leaving it.
    Value read("unchanged");
    int32_t error = 0;
    EXPECT_EQ(missing.readXMLFile(&read, &error), 0);
    EXPECT_EQ(read, Value(Dict{}));
    EXPECT_EQ(error, platform::core::kFnfErr);

    root.writeFile("/broken.plist", "not a property list");
    XMLManager broken(root.path("/broken.plist").string());
    read = Value("unchanged");
    EXPECT_EQ(broken.readXMLFile(&read, &error), 0);
    EXPECT_EQ(read, Value(Dict{}));
}

// With no URL, a read leaves the caller's value alone, unlike a read of a missing file. Null is
// accepted for the error argument.
TEST(XMLManager, WithoutURLNothingHappens)
{
    XMLManager manager("");
    EXPECT_TRUE(manager.getFileURL().empty());
    EXPECT_EQ(manager.deleteXMLFile(), -10);
    const Value list(Dict{});
    EXPECT_EQ(manager.writeXMLFile(&list, nullptr), 0);
    Value read("unchanged");
    EXPECT_EQ(manager.readXMLFile(&read, nullptr), 0);
    EXPECT_EQ(read, Value("unchanged"));
}

TEST(XMLManager, RelativePathIsTakenFromTheCurrentFolder)
{
    const XMLManager manager("some.plist");
    // Built from the current folder when the test runs, so the result does not depend on where it
    // is started.
    const std::string expected = (std::filesystem::current_path() / "some.plist").string();
    EXPECT_EQ(manager.getFileURL(), "file://localhost" + expected);
}

}  // namespace

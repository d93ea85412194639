// Where model files are found, and what counts as no model file.

#include <gtest/gtest.h>

#include <string>

#include "model_files.h"
#include "platform/core/root.h"

namespace modeltables_test {
namespace {

// The tests write model files in chosen places and tell by the name read back which file was used.
class LookupTest : public ::testing::Test {
protected:
    // The model name PPGetDependEnvironment reads, or "" with its result.
    std::string nameOf(int32_t id, int32_t* result = nullptr)
    {
        auto env = blankRecord();
        // A failed call and a model with an empty name both give "", so tests that expect a
        // failure pass a result pointer and check the code.
        const int32_t r = PPGetDependEnvironment(id, env.get());
        if (result) {
            *result = r;
        }
        return r == 0 ? text(env->mPrinterName) : "";
    }

    test_support::TempRoot root;
};

TEST_F(LookupTest, PlainFolderIsTheSecondPlace)
{
    writeModel(root, 9001, {{"PrinterName", Value("Plain")}}, Place::Folder);
    auto env = blankRecord();
    ASSERT_EQ(PPGetDependEnvironment(9001, env.get()), 0);
    EXPECT_EQ(text(env->mPrinterName), "Plain");
    // The resource path points to the folder the model was found in and ends with a slash.
    EXPECT_EQ(text(env->mResourceURL), platform::core::path(kResources) + "/Printer9001/");
    EXPECT_EQ(env->mPrinterID, 9001);
}

TEST_F(LookupTest, BundleWinsOverPlainFolder)
{
    writeModel(root, 9002, {{"PrinterName", Value("Plain")}}, Place::Folder);
    writeModel(root, 9002, {{"PrinterName", Value("Bundle")}}, Place::Bundle);
    // Rewritten last, the plain folder's file is the newer one.
    writeModel(root, 9002, {{"PrinterName", Value("Plain")}}, Place::Folder);
    EXPECT_EQ(nameOf(9002), "Bundle");
    auto env = blankRecord();
    ASSERT_EQ(PPGetDependEnvironment(9002, env.get()), 0);
    // The path must belong to the same place as the name, or resources would be taken from the
    // folder that lost.
    EXPECT_EQ(text(env->mResourceURL), platform::core::path(modelFolder(9002, Place::Bundle)));
}

TEST_F(LookupTest, IdentifierIsPlainDecimal)
{
    writeModel(root, 7, {{"PrinterName", Value("Seven")}});
    EXPECT_EQ(nameOf(7), "Seven");

    // The content is a valid model, so only the zero in the name keeps it from being found:
    // identifier 8 looks for Printer8.
    root.writeFile(std::string(kResources) + "/Printer08.bundle/Contents/Resources/Printer08.xml",
                   platform::cf::writeXmlPlist(Value(Dict{{"MajorVersion", Value(1)}})));
    int32_t result = 0;
    nameOf(8, &result);
    EXPECT_EQ(result, -50);

    writeModel(root, -3, {{"PrinterName", Value("Negative")}});
    EXPECT_EQ(nameOf(-3), "Negative");
}

TEST_F(LookupTest, MalformedFileCountsAsMissing)
{
    // In order: an empty file, plain text, a file cut off in the middle, a list at the top level
    // where a dictionary is needed, and a key without a value.
    const std::string cases[] = {
        "",
        "not a property list",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MajorVersion</key><integer>1</integer>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>MajorVersion</key></dict></plist>",
    };
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad);
        writeModelText(root, 9003, bad);
        auto env = patternRecord<_TabrixEnvironment>(0x5A);
        // Set in both records, so that they stay equal and the pattern in this field cannot be the
        // cause of the refusal.
        env->mMajorVersion = 1;
        auto before = patternRecord<_TabrixEnvironment>(0x5A);
        before->mMajorVersion = 1;
        EXPECT_EQ(PPGetDependEnvironment(9003, env.get()), -50);
        EXPECT_TRUE(sameBytes(*env, *before));
        // This function has no result code and reports the same failure as null.
        EXPECT_EQ(PPCreateDependEnvironmentNext(9003), nullptr);
    }
}

TEST_F(LookupTest, MalformedBundleFileFallsBackToPlainFolder)
{
    writeModelText(root, 9004, "<plist><dict>");
    writeModel(root, 9004, {{"PrinterName", Value("Plain")}}, Place::Folder);
    // A file that cannot be parsed does not end the search; the second place is still tried.
    EXPECT_EQ(nameOf(9004), "Plain");
}

TEST_F(LookupTest, MissingModel)
{
    // No file is written for 9005, and each of the four reading functions is asked for it in turn.
    int32_t result = 0;
    nameOf(9005, &result);
    EXPECT_EQ(result, -50);
    EXPECT_EQ(PPCreateDependEnvironmentNext(9005), nullptr);
    _VP4Param param{};
    EXPECT_EQ(PPGetDefaultVP4Param2(9005, &param), -50);
    auto env = blankRecord();
    EXPECT_EQ(PPGetDependTables(9005, env.get()), -50);
}

TEST_F(LookupTest, EveryCallReadsTheFileAfresh)
{
    writeModel(root, 9006, {{"PrinterName", Value("First")}});
    EXPECT_EQ(nameOf(9006), "First");
    writeModel(root, 9006, {{"PrinterName", Value("Second")}});
    // Same identifier, new content: a result kept from the first call would still say "First".
    EXPECT_EQ(nameOf(9006), "Second");
}

TEST_F(LookupTest, NullRecordIsRefused)
{
    // Model 179 is one that loads in other tests, which leaves the null record as the reason for
    // the refusal.
    EXPECT_EQ(PPGetDependEnvironment(179, nullptr), -50);
    EXPECT_EQ(PPGetDependTables(179, nullptr), -50);
    EXPECT_EQ(PPGetDefaultVP4Param2(179, nullptr), -50);
    // Unlike the reading functions, the release accepts null and reports success.
    EXPECT_EQ(PPReleaseDependTables(nullptr), 0);
}

}  // namespace
}  // namespace modeltables_test

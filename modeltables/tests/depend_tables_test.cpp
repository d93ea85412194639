// PPGetDependTables and PPReleaseDependTables: where a model's tables are
// found and what a failed load leaves in the record.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model_files.h"

namespace modeltables_test {
namespace {

// The same folder as kPageLibrariesFolder in model_file.h; the two have to change together.
const std::string kPageLibraries = "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries";

std::string bytesOf(const char* data, int32_t size)
{
    return data ? std::string(data, size) : "<none>";
}

// Owns the records that load fills, so that their tables are released when a test ends, whether
// the load succeeded or not.
class DependTablesTest : public ::testing::Test {
protected:
    // A record filled for id, as the callers load tables into it.
    std::unique_ptr<_TabrixEnvironment> filled(int32_t id)
    {
        auto env = blankRecord();
        EXPECT_EQ(PPGetDependEnvironment(id, env.get()), 0);
        return env;
    }

    // Runs before the members are destroyed, so the records still exist here. Failed loads are
    // released too, because they can leave tables behind.
    void TearDown() override
    {
        for (auto& env : loaded_) {
            PPReleaseDependTables(env.get());
        }
    }

    // Fills a record for id and loads its tables; released at the end.
    _TabrixEnvironment& load(int32_t id, int32_t expected)
    {
        // The vector stores pointers, so the reference returned below stays valid when later loads
        // make the vector grow.
        loaded_.push_back(filled(id));
        EXPECT_EQ(PPGetDependTables(id, loaded_.back().get()), expected);
        return *loaded_.back();
    }

    test_support::TempRoot root;
    std::vector<std::unique_ptr<_TabrixEnvironment>> loaded_;
};

// A model that names no table is not an error: the call answers 0 and the pointers stay null.
TEST_F(DependTablesTest, ModelWithoutTables)
{
    writeModel(root, 9400, {});
    const _TabrixEnvironment& env = load(9400, 0);
    EXPECT_EQ(env.mCMDTable, nullptr);
    EXPECT_EQ(env.mGammaDataTable, nullptr);
    EXPECT_EQ(env.mScreenDataPtr, nullptr);
    EXPECT_EQ(env.mVPWDataPtr, nullptr);
    EXPECT_EQ(env.mCMDTableSize, 0);
}

// The command, gamma and screen tables: the model's bundle, the shared
// tables bundle, the model's plain folder, the shared tables folder.
TEST_F(DependTablesTest, ModelTableFolderOrder)
{
    // Each round puts the table in folder number first and in all later ones, with the folder's
    // number as content. For first = 2 the files say "from 2" and "from 3", and "from 2" must win.
    for (int first = 0; first < 4; ++first) {
        SCOPED_TRACE(first);
        const int32_t id = 9410 + first;
        // The name changes with the round because the shared folders keep their files: G0.tbl from
        // the first round would otherwise be found in the tables bundle by the later rounds.
        const std::string name = "G" + std::to_string(first) + ".tbl";
        const std::string folders[] = {
            std::string(kResources) + "/Printer" + std::to_string(id) + ".bundle/Contents/Resources/",
            std::string(kResources) + "/Tables.bundle/Contents/Resources/",
            std::string(kResources) + "/Printer" + std::to_string(id) + "/",
            std::string(kResources) + "/Tables/",
        };
        for (int k = first; k < 4; ++k) {
            root.writeFile(folders[k] + name, "from " + std::to_string(k));
        }
        writeModel(root, id, {{"VPPGname", Value(name)}, {"VPPSname", Value(name)}});
        const _TabrixEnvironment& env = load(id, 0);
        EXPECT_EQ(bytesOf(env.mGammaDataTable, env.mGammaDataTableSize), "from " + std::to_string(first));
        EXPECT_EQ(bytesOf(env.mScreenDataPtr, env.mScreenDataSize), "from " + std::to_string(first));
    }
}

// Both names exist in the same folder, so the content shows that the rewritten name is the one
// looked up.
TEST_F(DependTablesTest, CommandTableIsLoadedUnderItsIName)
{
    writeModel(root, 9420, {{"VPPCname", Value("Colour.tbl")}});
    root.writeFile(std::string(kResources) + "/Tables.bundle/Contents/Resources/Colour.tbl", "plain name");
    root.writeFile(std::string(kResources) + "/Tables.bundle/Contents/Resources/Colouri.tbl", "i name");
    const _TabrixEnvironment& env = load(9420, 0);
    EXPECT_EQ(bytesOf(env.mCMDTable, env.mCMDTableSize), "i name");
}

// The status table has five places of its own: the model's data bundle, the shared tables bundle,
// the model's data application, the VPWTable folder and the shared tables folder. The model's
// resource folders are not among them.
TEST_F(DependTablesTest, StatusTableFolderOrder)
{
    for (int first = 0; first < 5; ++first) {
        SCOPED_TRACE(first);
        const int32_t id = 9430 + first;
        const std::string name = "S" + std::to_string(first) + ".tbl";
        const std::string data = kPageLibraries + "/VPWPrinterData/Printer" + std::to_string(id);
        const std::string folders[] = {
            data + "Data.bundle/Contents/Resources/", std::string(kResources) + "/Tables.bundle/Contents/Resources/",
            data + "Data.app/Contents/Resources/",    kPageLibraries + "/VPWTable/",
            std::string(kResources) + "/Tables/",
        };
        for (int k = first; k < 5; ++k) {
            root.writeFile(folders[k] + name, "from " + std::to_string(k));
        }
        writeModel(root, id, {{"VPPEname", Value(name)}});
        const _TabrixEnvironment& env = load(id, 0);
        EXPECT_EQ(bytesOf(env.mVPWDataPtr, env.mVPWDataSize), "from " + std::to_string(first));
    }
}

// An empty file still counts as found, so the pointer is set and only the size is 0. Whether a
// table is present has to be judged by the pointer.
TEST_F(DependTablesTest, ZeroLengthTable)
{
    writeModel(root, 9440, {{"VPPGname", Value("Empty.tbl")}});
    root.writeFile(modelFolder(9440) + "Empty.tbl", "");
    const _TabrixEnvironment& env = load(9440, 0);
    EXPECT_NE(env.mGammaDataTable, nullptr);
    EXPECT_EQ(env.mGammaDataTableSize, 0);
}

// The command table comes first and is missing under its rewritten name Cmdi.tbl, so the load ends
// with -1 before the gamma and status tables, although both files exist.
TEST_F(DependTablesTest, MissingTableStopsTheLoad)
{
    writeModel(root, 9450,
               {{"VPPCname", Value("Cmd.tbl")}, {"VPPGname", Value("G.tbl")}, {"VPPEname", Value("V.tbl")}});
    root.writeFile(modelFolder(9450) + "G.tbl", "gamma");
    root.writeFile(kPageLibraries + "/VPWTable/V.tbl", "status");
    const _TabrixEnvironment& env = load(9450, -1);
    EXPECT_EQ(env.mCMDTable, nullptr);
    EXPECT_EQ(env.mGammaDataTable, nullptr);
    EXPECT_EQ(env.mVPWDataPtr, nullptr);
}

// The command table is loaded before the missing gamma table ends the call. A caller therefore has
// to release the record after -1 as well.
TEST_F(DependTablesTest, TablesLoadedBeforeAFailureStay)
{
    writeModel(root, 9451,
               {{"VPPCname", Value("Cmd.tbl")}, {"VPPGname", Value("G.tbl")}, {"VPPSname", Value("S.tbl")}});
    root.writeFile(modelFolder(9451) + "Cmdi.tbl", "command");
    const _TabrixEnvironment& env = load(9451, -1);
    EXPECT_EQ(bytesOf(env.mCMDTable, env.mCMDTableSize), "command");
    EXPECT_EQ(env.mGammaDataTable, nullptr);
    EXPECT_EQ(env.mScreenDataPtr, nullptr);
}

// The status table is looked for after the gamma table, so its absence gives -1 but leaves the
// gamma data in place.
TEST_F(DependTablesTest, MissingStatusTableKeepsTheOthers)
{
    writeModel(root, 9452, {{"VPPGname", Value("G.tbl")}, {"VPPEname", Value("Nowhere.tbl")}});
    root.writeFile(modelFolder(9452) + "G.tbl", "gamma");
    const _TabrixEnvironment& env = load(9452, -1);
    EXPECT_EQ(bytesOf(env.mGammaDataTable, env.mGammaDataTableSize), "gamma");
    EXPECT_EQ(env.mVPWDataPtr, nullptr);
}

// When the identifier asked for differs from the record's own, the record is filled anew before
// the tables are loaded. If that model has no file, the answer is -50 and the record keeps its old
// identifier.
TEST_F(DependTablesTest, RecordOfAnotherModelIsFilledFirst)
{
    writeModel(root, 9460, {{"PrinterName", Value("First")}});
    writeModel(root, 9461, {{"PrinterName", Value("Second")}, {"VPPGname", Value("G.tbl")}});
    root.writeFile(modelFolder(9461) + "G.tbl", "gamma");
    auto env = filled(9460);
    EXPECT_EQ(PPGetDependTables(9461, env.get()), 0);
    EXPECT_EQ(env->mPrinterID, 9461);
    EXPECT_EQ(text(env->mPrinterName), "Second");
    EXPECT_EQ(bytesOf(env->mGammaDataTable, env->mGammaDataTableSize), "gamma");
    // This record was not made by load, so TearDown does not know it and it has to be released
    // here.
    PPReleaseDependTables(env.get());

    auto other = filled(9460);
    EXPECT_EQ(PPGetDependTables(9462, other.get()), -50);
    EXPECT_EQ(other->mPrinterID, 9460);
}

// With matching identifiers the record is trusted as it is: the rewritten file is ignored, so the
// name stays "Before" and the newly named gamma table is not loaded, yet the call answers 0.
TEST_F(DependTablesTest, RecordOfTheSameModelIsNotReadAgain)
{
    writeModel(root, 9463, {{"PrinterName", Value("Before")}});
    auto env = filled(9463);
    writeModel(root, 9463, {{"PrinterName", Value("After")}, {"VPPGname", Value("G.tbl")}});
    root.writeFile(modelFolder(9463) + "G.tbl", "gamma");
    EXPECT_EQ(PPGetDependTables(9463, env.get()), 0);
    EXPECT_EQ(text(env->mPrinterName), "Before");
    EXPECT_EQ(env->mGammaDataTable, nullptr);
}

TEST_F(DependTablesTest, TableNameIsOneFileName)
{
    // "Tables/../Printer9470/G.tbl" would reach a file, but it is no table name.
    writeModel(root, 9470, {{"VPPGname", Value("../Printer9470/G.tbl")}});
    // Creates the Tables folder, without which the path through ".." would lead nowhere and the
    // test would pass for the wrong reason.
    root.writeFile(std::string(kResources) + "/Tables/Other.tbl", "other");
    root.writeFile(std::string(kResources) + "/Printer9470/G.tbl", "gamma");
    const _TabrixEnvironment& env = load(9470, -1);
    EXPECT_EQ(env.mGammaDataTable, nullptr);
}

TEST_F(DependTablesTest, FolderNamedLikeTheTableIsPassedOver)
{
    writeModel(root, 9471, {{"VPPGname", Value("G.tbl")}});
    // A folder takes the table's name in the first place searched; the search must go on to the
    // model's plain folder instead of failing.
    std::filesystem::create_directories(root.path(modelFolder(9471) + "G.tbl"));
    root.writeFile(std::string(kResources) + "/Printer9471/G.tbl", "gamma");
    const _TabrixEnvironment& env = load(9471, 0);
    EXPECT_EQ(bytesOf(env.mGammaDataTable, env.mGammaDataTableSize), "gamma");
}

TEST_F(DependTablesTest, ReleaseFreesOnceAndLeavesNoDanglingPointers)
{
    writeModel(root, 9480, {{"VPPGname", Value("G.tbl")}, {"VPPEname", Value("V.tbl")}});
    root.writeFile(modelFolder(9480) + "G.tbl", "gamma");
    root.writeFile(kPageLibraries + "/VPWTable/V.tbl", "status");
    // Filled directly instead of through load, because the test does the releasing itself.
    auto env = filled(9480);
    ASSERT_EQ(PPGetDependTables(9480, env.get()), 0);
    EXPECT_EQ(PPReleaseDependTables(env.get()), 0);
    EXPECT_EQ(env->mGammaDataTable, nullptr);
    EXPECT_EQ(env->mVPWDataPtr, nullptr);
    // Release clears the pointers but leaves the size at 5, the length of "gamma", so a size above
    // 0 does not mean that the data is still there.
    EXPECT_EQ(env->mGammaDataTableSize, 5);
    EXPECT_EQ(env->mPrinterID, 9480);
    // A second release finds null pointers and again answers 0.
    EXPECT_EQ(PPReleaseDependTables(env.get()), 0);
}

}  // namespace
}  // namespace modeltables_test

// PPGetDefaultVP4Param2: the default job settings of a model, as reviewed
// dumps of whole models and as the rules that derive single settings.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "job_defaults_dump.h"
#include "model_files.h"
#include "test_support/harness_files.h"

namespace modeltables_test {
namespace {

// Compares the record's dump with the reviewed file <name>.txt, line by line
// so that a difference names its field. VORNA_UPDATE_GOLDEN=1 writes the
// file instead; review the change before committing it.
void expectReviewedDump(const std::string& name, const _VP4Param& param)
{
    const std::filesystem::path file = std::filesystem::path(VORNA_JOB_DEFAULTS_DIR) / (name + ".txt");
    const std::string dump = dumpJobDefaults(param);
    // Only the exact value "1" switches to writing. Unset, empty or "0" leaves the comparison on.
    if (const char* update = std::getenv("VORNA_UPDATE_GOLDEN"); update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(test_support::writeTextFile(file, dump)) << file;
        // An update run compares nothing, so it passes for any dump that could be written.
        return;
    }
    const std::string expected = test_support::readTextFile(file);
    // An empty file is treated like a missing one, so the message can say how to create it.
    ASSERT_FALSE(expected.empty()) << "no reviewed dump " << file << "; write it with VORNA_UPDATE_GOLDEN=1";
    std::istringstream dumped(dump);
    std::istringstream reviewed(expected);
    std::string line;
    std::string want;
    while (std::getline(reviewed, want)) {
        // Without a dumped line there is nothing left to compare, so this stops the function,
        // while differing lines below are only recorded and a run shows them all. An ASSERT leaves
        // just this function: the calling test goes on.
        ASSERT_TRUE(std::getline(dumped, line)) << "the dump ends before " << want;
        EXPECT_EQ(line, want);
    }
    // The loop ends with the reviewed file, so extra lines at the end of the dump are caught only
    // here.
    EXPECT_FALSE(std::getline(dumped, line)) << "the dump goes on with " << line;
}

class JobDefaultsTest : public ::testing::Test {
protected:
    // Writes the keys as model 9300 and returns its default settings. The record starts out filled
    // with 0x77 instead of zeros, so a field the call fails to set does not pass for a default of
    // 0: four such bytes read as 2004318071.
    std::unique_ptr<_VP4Param> defaults(Dict keys)
    {
        writeModel(root, 9300, std::move(keys));
        auto param = patternRecord<_VP4Param>(0x77);
        EXPECT_EQ(PPGetDefaultVP4Param2(9300, param.get()), 0);
        return param;
    }

    test_support::TempRoot root;
};

TEST_F(JobDefaultsTest, ModelWithOnlyMajorVersionMatchesItsReviewedDump)
{
    // The temporary pointer lives until the end of this statement, so the record is valid
    // throughout the comparison.
    expectReviewedDump("only-major-version", *defaults({}));
}

TEST_F(JobDefaultsTest, ValuesTakenFromTheModel)
{
    auto p = defaults({{"DefaultPaperSize", Value(11)},
                       {"ColorPrinter", Value(1)},
                       {"ScreenDefault", Value(4)},
                       {"MXTUnsupport", Value(1)},
                       {"IsAutoDistinctionOff", Value(1)},
                       {"SkipBlankPageDefault", Value(1)},
                       {"MonochromePriorityDefault", Value(1)},
                       {"FlyingStartMode", Value(-1)},
                       {"LUTOutRateDefault", Value(110)},
                       {"StampMarkColorDefault", Value(3)},
                       {"StampMarkDensityDefault", Value(4)},
                       {"StampMarkAngle", Value(45)},
                       {"StampMarkRotateDefault", Value(0x102)},
                       {"StampMarkFirstPage", Value(1)},
                       {"HeaderDefault", Value(0x101)},
                       {"HeaderDefaultList", Value(Array{Value(1), Value(2), Value(3), Value(4), Value(5), Value(-6)})},
                       {"WaterMarkDefault", Value(5)},
                       {"ResolutionDefault", Value(1)},
                       {"PaperTypeDefault", Value(7)},
                       {"DataCompressDefault", Value(3)},
                       {"GammaRevisionDefault", Value(1)},
                       {"CharacterClearDefault", Value(2)}});
    EXPECT_EQ(p->pageSetup.paper, 11);
    EXPECT_EQ(p->printCommon.colorMode, 1);
    EXPECT_EQ(p->printCommon.drawingMode, 1);
    EXPECT_EQ(p->printCommon.paperType, 7);
    EXPECT_EQ(p->printSetting.halftone, 4);
    // MXTUnsupport and IsAutoDistinctionOff are negative switches: 1 in the model gives 0 here and
    // in autoDiscrim.
    EXPECT_EQ(p->printSetting.useMXT, 0);
    EXPECT_EQ(p->printSetting.autoDiscrim, 0);
    EXPECT_EQ(p->printSetting.skipBlankPage, 1);
    EXPECT_EQ(p->printSetting.monoPriority, 1);
    // The -1 from the model arrives as its low 8 bits, 255.
    EXPECT_EQ(p->printSetting.flyingStartTiming, 255);
    EXPECT_EQ(p->printSetting.LUTOutRate, 110);
    EXPECT_EQ(p->printSetting.detaCompressForm, 3);
    EXPECT_EQ(p->printSetting.characterClear, 2);
    EXPECT_EQ(p->colorCorrection.gammaRevision, 1);
    EXPECT_EQ(p->layout.stampColor, 3);
    EXPECT_EQ(p->layout.stampDensity, 4);
    EXPECT_EQ(p->layout.rotateAngle, 45);
    // Only the low byte counts: 0x102 gives 2, and in the same way HeaderDefault 0x101 gives
    // printHeader 1.
    EXPECT_EQ(p->layout.mouseRotate, 2);
    EXPECT_EQ(p->layout.stampOnlyOne, 1);
    EXPECT_EQ(p->layout.printHeader, 1);
    // HeaderDefaultList fills header left, centre and right, then the footer in the same order.
    // The negative last value shows that the sign survives.
    EXPECT_EQ(p->layout.headerLeft, 1);
    EXPECT_EQ(p->layout.headerCenter, 2);
    EXPECT_EQ(p->layout.headerRight, 3);
    EXPECT_EQ(p->layout.footerLeft, 4);
    EXPECT_EQ(p->layout.footerCenter, 5);
    EXPECT_EQ(p->layout.footerRight, -6);
    EXPECT_EQ(p->layout.security.trustMarkString, 5);
    EXPECT_EQ(p->halftoneParam.HTImageAdjust, 3);
}

// The cases fit this order: a colour printer takes a non-zero ResolutionDefaultColor, otherwise a
// non-zero ResolutionDefault is taken, and failing both the result is 1 for colour and 0 for
// monochrome. So {0, 5, 3} gives 3, because the colour resolution does not count without colour.
TEST_F(JobDefaultsTest, DrawingMode)
{
    const struct {
        int colour, resolutionColour, resolution, expected;
    } cases[] = {
        {1, 5, 3, 5}, {0, 5, 3, 3}, {0, 5, 0, 0}, {1, 0, 3, 3}, {1, 0, 0, 1}, {0, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour << " " << c.resolutionColour << " " << c.resolution);
        auto p = defaults({{"ColorPrinter", Value(c.colour)},
                           {"ResolutionDefaultColor", Value(c.resolutionColour)},
                           {"ResolutionDefault", Value(c.resolution)}});
        EXPECT_EQ(p->printCommon.drawingMode, c.expected);
    }
}

TEST_F(JobDefaultsTest, PrintingMode)
{
    const struct {
        const char* key;
        int expected;
    } cases[] = {
        {"DriverPageSupportLevelMonochrome", 2},
        {"DriverPageSupportLevel", 2},
        {"HostbasedPrinter", 2},
        {"S04Printer", 2},
        {"PrinterPageSupportLevel", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Each model sets just one of the keys, so the result can be put down to that key. Models
        // with several of them set are not covered here.
        auto p = defaults({{c.key, Value(1)}});
        EXPECT_EQ(p->printCommon.printingMode, c.expected);
    }
}

TEST_F(JobDefaultsTest, TrustMarkColour)
{
    const struct {
        // The cases fit a test for bit 1 or bit 8 in the mode: 8, 1 and 9 = 8 + 1 pass the model's
        // colour on, while 6 = 4 + 2 has neither bit and gives -1.
        int mode, expected;
    } cases[] = {{8, 4}, {1, 4}, {9, 4}, {6, -1}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto p = defaults({{"TrustMarkSupportMode", Value(c.mode)}, {"WaterMarkColorDefault", Value(4)}});
        EXPECT_EQ(p->layout.security.trustMarkColor, c.expected);
    }
}

TEST_F(JobDefaultsTest, StampMarkNumber)
{
    const struct {
        // The index counts from 1, so 2 picks the second entry, 7. Values of 0 or below and values
        // past the three entries give 0.
        int index, expected;
    } cases[] = {{2, 7}, {1, 5}, {3, 9}, {0, 0}, {4, 0}, {31, 0}, {32, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto p = defaults(
            {{"StampMarkDefault", Value(c.index)}, {"StampMarkList", Value(Array{Value(5), Value(7), Value(9)})}});
        EXPECT_EQ(p->layout.stampMarkNo, c.expected);
    }
}

TEST_F(JobDefaultsTest, FailureLeavesRecordAlone)
{
    auto param = patternRecord<_VP4Param>(0x42);
    auto before = patternRecord<_VP4Param>(0x42);
    // Nothing has been written for 9301 yet, so this is the missing-model case; it has to run
    // before the writeModel below.
    EXPECT_EQ(PPGetDefaultVP4Param2(9301, param.get()), -50);
    EXPECT_TRUE(sameBytes(*param, *before));
    // Now the file exists but has MajorVersion 2, which is refused with the same result and also
    // without touching the record.
    writeModel(root, 9301, {{"MajorVersion", Value(2)}});
    EXPECT_EQ(PPGetDefaultVP4Param2(9301, param.get()), -50);
    EXPECT_TRUE(sameBytes(*param, *before));
}

TEST_F(JobDefaultsTest, EverySampleModelMatchesItsReviewedDump)
{
    // The staged sample models, found by their bundles so that a new one
    // cannot go without its dump.
    std::set<std::string> models;
    for (const auto& entry : std::filesystem::directory_iterator(root.path(kResources))) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Printer") && name.ends_with(".bundle")) {
            // Cuts the seven characters of ".bundle", so Printer179.bundle becomes Printer179,
            // which is also the name of its dump.
            models.insert(name.substr(0, name.size() - 7));
        }
    }
    // Keeps a scan that finds too little from passing unnoticed. The number has to be changed
    // whenever a sample model is added or removed.
    ASSERT_EQ(models.size(), 19u);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        auto p = patternRecord<_VP4Param>(0x77);
        // Skips the seven letters of "Printer"; stoi throws if no number follows. A failing call
        // ends the whole test, while differing dumps let the loop go on.
        ASSERT_EQ(PPGetDefaultVP4Param2(std::stoi(model.substr(7)), p.get()), 0);
        expectReviewedDump(model, *p);
    }
    // No dump is left over from a model that is gone.
    std::set<std::string> dumps;
    for (const auto& entry : std::filesystem::directory_iterator(VORNA_JOB_DEFAULTS_DIR)) {
        dumps.insert(entry.path().stem().string());
    }
    // Added only after the loop, since it has a dump but is no bundle to load. The sets then match
    // only if each model has its dump and each dump its model. An update run removes no files, so
    // a leftover dump still fails here.
    models.insert("only-major-version");
    EXPECT_EQ(dumps, models);
}

}  // namespace
}  // namespace modeltables_test

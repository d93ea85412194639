// PPGetDefaultVP4Param2: the default job settings of a model.

#include <gtest/gtest.h>

#include <memory>

#include "model_files.h"

namespace modeltables_test {
namespace {

class JobDefaultsTest : public ::testing::Test {
protected:
    std::unique_ptr<_VP4Param> defaults(Dict keys) {
        writeModel(root, 9300, std::move(keys));
        auto param = patternRecord<_VP4Param>(0x77);
        EXPECT_EQ(PPGetDefaultVP4Param2(9300, param.get()), 0);
        return param;
    }

    test_support::TempRoot root;
};

TEST_F(JobDefaultsTest, ModelWithOnlyMajorVersion) {
    auto p = defaults({});
    EXPECT_EQ(p->pageSetup.paper, 8);
    EXPECT_EQ(p->pageSetup.orientation, 1);
    EXPECT_EQ(p->pageSetup.enlarge, 100);
    EXPECT_EQ(p->print.copies, 1);
    EXPECT_EQ(p->print.endPage, 9999);
    EXPECT_EQ(p->print.presetColor, 2);
    EXPECT_EQ(p->print.settingMode, 1);
    EXPECT_EQ(p->printCommon.drawingMode, 1);
    EXPECT_EQ(p->printCommon.paperType, 2);
    EXPECT_EQ(p->printCommon.colorMode, 0);
    EXPECT_EQ(p->printCommon.printingMode, 3);
    EXPECT_EQ(p->printCommon.reserveJobMode, 1);
    EXPECT_EQ(p->printCommon.reserveJobUserName[0], 0);
    EXPECT_EQ(p->printSetting.halftone, 1);
    EXPECT_EQ(p->printSetting.fontSet, -1);
    EXPECT_EQ(p->printSetting.useMXT, 1);
    EXPECT_EQ(p->printSetting.autoDiscrim, 1);
    EXPECT_EQ(p->printSetting.detaCompressForm, 2);
    EXPECT_EQ(p->printSetting.luminosityConv, 25);
    EXPECT_EQ(p->printSetting.bookletSeparateSheet, 1);
    EXPECT_EQ(p->printSetting.LUTOutRate, 0);
    EXPECT_EQ(p->printSetting.characterClear, 0);
    EXPECT_EQ(p->colorCorrection.colorCorrectionType, 1);
    EXPECT_EQ(p->colorCorrection.gammaRevision, 2);
    EXPECT_EQ(p->colorCorrection.qwdMemColor, 1);
    EXPECT_EQ(p->layout.fitPageSize, 8);
    EXPECT_EQ(p->layout.stampColor, 1);
    EXPECT_EQ(p->layout.stampDensity, 0);
    EXPECT_EQ(p->layout.stampMarkNo, 0);
    EXPECT_EQ(p->layout.staplepos, 1);
    EXPECT_EQ(p->layout.security.trustMarkColor, -1);
    EXPECT_EQ(p->layout.security.trustMarkString, 0);
    EXPECT_EQ(p->layout.stampMarkRect.origin.x, 0.0);
    EXPECT_EQ(p->layout.stampMarkRect.size.width, 5.0);
    EXPECT_EQ(p->layout.stampMarkRect.size.height, 5.0);
    EXPECT_EQ(p->layout.fontInformation.fontValue1, 0u);
    EXPECT_EQ(p->layout.reserve[0], 0);
    EXPECT_EQ(p->pgiParam.PGIQuality, 2);
    EXPECT_EQ(p->pgiParam.PGIBrightnessAdjust, 3);
    EXPECT_EQ(p->halftoneParam.HTImageAdjust, 2);
    EXPECT_EQ(p->halftoneParam.HTBrightnessAdjust, 3);
    EXPECT_EQ(p->reservePointer, nullptr);
    EXPECT_EQ(p->reserve[255], 0);
}

TEST_F(JobDefaultsTest, ValuesTakenFromTheModel) {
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
    EXPECT_EQ(p->printSetting.useMXT, 0);
    EXPECT_EQ(p->printSetting.autoDiscrim, 0);
    EXPECT_EQ(p->printSetting.skipBlankPage, 1);
    EXPECT_EQ(p->printSetting.monoPriority, 1);
    EXPECT_EQ(p->printSetting.flyingStartTiming, 255);
    EXPECT_EQ(p->printSetting.LUTOutRate, 110);
    EXPECT_EQ(p->printSetting.detaCompressForm, 3);
    EXPECT_EQ(p->printSetting.characterClear, 2);
    EXPECT_EQ(p->colorCorrection.gammaRevision, 1);
    EXPECT_EQ(p->layout.stampColor, 3);
    EXPECT_EQ(p->layout.stampDensity, 4);
    EXPECT_EQ(p->layout.rotateAngle, 45);
    EXPECT_EQ(p->layout.mouseRotate, 2);
    EXPECT_EQ(p->layout.stampOnlyOne, 1);
    EXPECT_EQ(p->layout.printHeader, 1);
    EXPECT_EQ(p->layout.headerLeft, 1);
    EXPECT_EQ(p->layout.headerCenter, 2);
    EXPECT_EQ(p->layout.headerRight, 3);
    EXPECT_EQ(p->layout.footerLeft, 4);
    EXPECT_EQ(p->layout.footerCenter, 5);
    EXPECT_EQ(p->layout.footerRight, -6);
    EXPECT_EQ(p->layout.security.trustMarkString, 5);
    EXPECT_EQ(p->halftoneParam.HTImageAdjust, 3);
}

TEST_F(JobDefaultsTest, DrawingMode) {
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

TEST_F(JobDefaultsTest, PrintingMode) {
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
        auto p = defaults({{c.key, Value(1)}});
        EXPECT_EQ(p->printCommon.printingMode, c.expected);
    }
}

TEST_F(JobDefaultsTest, TrustMarkColour) {
    const struct {
        int mode, expected;
    } cases[] = {{8, 4}, {1, 4}, {9, 4}, {6, -1}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto p = defaults({{"TrustMarkSupportMode", Value(c.mode)}, {"WaterMarkColorDefault", Value(4)}});
        EXPECT_EQ(p->layout.security.trustMarkColor, c.expected);
    }
}

TEST_F(JobDefaultsTest, StampMarkNumber) {
    const struct {
        int index, expected;
    } cases[] = {{2, 7}, {1, 5}, {3, 9}, {0, 0}, {4, 0}, {31, 0}, {32, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        auto p = defaults({{"StampMarkDefault", Value(c.index)},
                           {"StampMarkList", Value(Array{Value(5), Value(7), Value(9)})}});
        EXPECT_EQ(p->layout.stampMarkNo, c.expected);
    }
}

TEST_F(JobDefaultsTest, FailureLeavesRecordAlone) {
    auto param = patternRecord<_VP4Param>(0x42);
    auto before = patternRecord<_VP4Param>(0x42);
    EXPECT_EQ(PPGetDefaultVP4Param2(9301, param.get()), -50);
    EXPECT_TRUE(sameBytes(*param, *before));
    writeModel(root, 9301, {{"MajorVersion", Value(2)}});
    EXPECT_EQ(PPGetDefaultVP4Param2(9301, param.get()), -50);
    EXPECT_TRUE(sameBytes(*param, *before));
}

TEST_F(JobDefaultsTest, ReferenceModel) {
    auto p = patternRecord<_VP4Param>(0x11);
    ASSERT_EQ(PPGetDefaultVP4Param2(179, p.get()), 0);
    EXPECT_EQ(p->pageSetup.paper, 8);
    EXPECT_EQ(p->printCommon.colorMode, 1);
    EXPECT_EQ(p->printCommon.drawingMode, 2);
    EXPECT_EQ(p->printCommon.printingMode, 3);
    EXPECT_EQ(p->printCommon.paperType, 1);
    EXPECT_EQ(p->layout.stampColor, 2);
    EXPECT_EQ(p->layout.stampMarkNo, 1);
    EXPECT_EQ(p->layout.security.trustMarkColor, 1);
    EXPECT_EQ(p->layout.footerCenter, 3);
    EXPECT_EQ(p->printSetting.LUTOutRate, 100);
}

}  // namespace
}  // namespace modeltables_test

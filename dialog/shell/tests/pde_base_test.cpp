// The hub over the reference model and recording mark models: printer
// information to and from its keywords, the current marks into the mark
// keywords by OS version and print flag, and its alerts.

#include "dialog/shell/pde_base.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mark_records.h"
#include "common/os_version.h"
#include "dialog/model/pref_access.h"
#include "model_fixture.h"
#include "test_support/recording_marks.h"

namespace {

using dialog::model::PDEDataManager;
using dialog::model::PDEPrefAccess;
using dialog::shell::PDEBase;
using dialog_test::kReferenceModel;
using dialog_test::ModelHarness;
using platform::cf::Value;

constexpr int32_t kPrinterInfo = 2;
constexpr int32_t kStampMarks = 1;
constexpr int32_t kTilingMarks = 12;

class Hub : public ::testing::Test {
protected:
    // The OS version is cached outside the fixture, so the cache is dropped before and after the
    // test; otherwise a version set by one test would be seen in the next.
    Hub() { kernova::resetOSVersionCache(); }
    ~Hub() override { kernova::resetOSVersionCache(); }
    void setOSVersion(std::string_view version)
    {
        harness_.root().setOSVersion(version);
        kernova::resetOSVersionCache();
    }

    // The model (a variant with the changes), its store of the modes, and
    // the hub over both.
    void make(int32_t mode, const platform::cf::Dict& changes = {})
    {
        // Changes go into a variant numbered 5301, so the reference model itself stays as it is;
        // the store is built with the reference number in both cases.
        model_ = harness_.createModel(changes.empty() ? kReferenceModel : 5301, changes);
        ASSERT_NE(model_, nullptr);
        store_ = std::make_unique<PDEPrefAccess>(mode, "Model", "Queue", kReferenceModel, marks_);
        hub_ = std::make_unique<PDEBase>(*model_, *store_);
    }
    // An absent keyword reads as "(none)". Some tests also plant that text as a value, and there
    // it means that the hub did not write the keyword.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }

    // Members are destroyed from the last to the first, so the hub goes before the store and the
    // model it was built over, and the marks go after them.
    ModelHarness harness_;
    std::shared_ptr<test_support::MarkModelRecord> record_ = std::make_shared<test_support::MarkModelRecord>();
    test_support::RecordingMarkModels marks_{record_};
    std::unique_ptr<PDEDataManager> model_;
    std::unique_ptr<PDEPrefAccess> store_;
    std::unique_ptr<PDEBase> hub_;
};

TEST_F(Hub, PrinterInformationTravelsBothWays)
{
    make(kPrinterInfo);
    // The names set and get are seen from the record: setPrintInfoParam copies the keywords into
    // it, and getPrintInfoParam writes it back to the keywords.
    hub_->setPrintInfoDefaultParam();
    const std::string defaultDensity = choice("KlxpageDensityLevel");
    model_->setObjectForDataDict("1", "KlxpageSkipBlankPage");
    model_->setObjectForDataDict("-12", "KlxpageFTopOffset");
    hub_->setPrintInfoParam();
    EXPECT_EQ(hub_->getPrinterInfo()->getSkipBlankPage(), "1");
    EXPECT_EQ(hub_->getPrinterInfo()->getForeTopOffset(), "-12");
    // Changed after the copy, so the 1 found below must have come from the record.
    model_->setObjectForDataDict("0", "KlxpageSkipBlankPage");
    hub_->getPrintInfoParam();
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), "1");
    EXPECT_EQ(choice("KlxpageFTopOffset"), "-12");
    EXPECT_EQ(choice("KlxpageDensityLevel"), defaultDensity);
}

TEST_F(Hub, AnS04ModelKeepsItsKeywordsButTheRecordTakesThem)
{
    // With S04Printer at 1 both calls that write keywords leave them alone: the 1 survives the
    // defaults, and the later 0 survives the write-back although the record holds 1.
    make(kPrinterInfo, {{"S04Printer", Value(1)}});
    model_->setObjectForDataDict("1", "KlxpageSkipBlankPage");
    hub_->setPrintInfoDefaultParam();
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), "1");
    hub_->setPrintInfoParam();
    EXPECT_EQ(hub_->getPrinterInfo()->getSkipBlankPage(), "1");
    model_->setObjectForDataDict("0", "KlxpageSkipBlankPage");
    hub_->getPrintInfoParam();
    EXPECT_EQ(choice("KlxpageSkipBlankPage"), "0");
}

TEST_F(Hub, TheMonitorFlagIsReadBelowTenSevenOnly)
{
    struct Case {
        const char* os;
        const char* running;
    };
    for (const Case& c : {Case{"10.6.8", "1"}, Case{"10.7", "(unchanged)"}}) {
        SCOPED_TRACE(c.os);
        setOSVersion(c.os);
        make(kPrinterInfo);
        // Fresh values, whose monitor flag is on.
        hub_->getPrinterInfo()->createPrinterInfo();
        // The planted text shows whether the keyword was written: 10.6.8 replaces it by 1, while
        // 10.7, already past the boundary, leaves it.
        model_->setObjectForDataDict("(unchanged)", "KlxpageVPWRunning");
        hub_->getPrintInfoParam();
        EXPECT_EQ(choice("KlxpageVPWRunning"), c.running);
    }
}

TEST_F(Hub, FirstGenerationStampByOSVersionAndPrintFlag)
{
    struct Case {
        const char* os;
        int16_t print;
        const char* type;
        const char* fontName;
        const char* count;
    };
    // On 10.6.8 the record's type 3 is passed on even with the print flag, and neither font name
    // nor count is written. In the two later rows the type becomes 8 and the count 1 with either
    // flag, and the font name follows with the print flag on.
    for (const Case& c : {Case{"10.6.8", 1, "3", "(none)", "(none)"}, Case{"10.7", 0, "8", "(none)", "1"},
                          Case{"10.15.7", 1, "8", "Serif", "1"}}) {
        SCOPED_TRACE(std::string(c.os) + " print " + std::to_string(c.print));
        setOSVersion(c.os);
        make(kStampMarks);
        record_->currentStamp = {{"No", "4"},
                                 {"forStampType", "3"},
                                 {"forStyleBold", "1"},
                                 {"forStyleCircle", "1"},
                                 {"forTextStamp", "Draft"},
                                 {"forFontName", "Serif"}};
        record_->stampOrgRect = platform::gfx::Rect::make(10, 20, 30, 40);
        model_->setObjectForDataDict("(none)", "KlxpageStampTextFontName");
        model_->setObjectForDataDict("(none)", "KlxpageStampStringCount");
        hub_->setStampmarkInfoChoiceDict(c.print);
        EXPECT_EQ(choice("KlxpageStampMarkNo"), "4");
        EXPECT_EQ(choice("KlxpageStampType"), c.type);
        // The style flags are added into one number: 257 is 256 + 1 for circle and bold, and the
        // tiled test's 384 is 256 + 128 for circle and square.
        EXPECT_EQ(choice("KlxpageStampTextStyle"), "257");
        EXPECT_EQ(choice("KlxpageStampOriginY"), "20.000000");
        EXPECT_EQ(choice("KlxpageStampTextFontName"), c.fontName);
        EXPECT_EQ(choice("KlxpageStampStringCount"), c.count);
    }
}

// A tiled mark record with its strings.
struct TiledRecord {
    _TilingSecurityInfo info{};
    std::array<_SecurityStringInfo, 4> strings{};

    TiledRecord()
    {
        info.markNo = 3;
        // 45.7 has no exact float; six decimals print it as 45.700001, and cut to a whole number
        // it is 45.
        info.angle = 45.7F;
        info.strBlank = 10;
        info.fontInfo.isSquare = 1;
        info.fontInfo.isCircle = 1;
        std::strcpy(info.markName, "Copy");
        for (size_t i = 0; i < strings.size(); ++i) {
            strings[i].textNo = static_cast<uint16_t>(i + 1);
            std::snprintf(strings[i].drawString, sizeof strings[i].drawString, "line %zu", i + 1);
            strings[i].next = i + 1 < strings.size() ? &strings[i + 1] : nullptr;
        }
        // The list points into this object's own array, so a copied TiledRecord would still lead
        // to the strings of the first one.
        info.stringList = strings.data();
    }
};

TEST_F(Hub, TiledStampTypesByLayoutAndPrintFlag)
{
    struct Case {
        uint16_t layout;
        uint32_t type;
        int16_t print;
        const char* written;
    };
    // Layout 2 turns type 5 into 7 and layout 0 leaves it at 5, both written with six decimals.
    // With the print flag the type is written as a bare 8.
    for (const Case& c : {Case{2, 5, 0, "7.000000"}, Case{0, 5, 0, "5.000000"}, Case{0, 7, 1, "8"}}) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " type " + std::to_string(c.type));
        make(kTilingMarks);
        TiledRecord mark;
        mark.info.tilingType = c.layout;
        mark.info.securityType = c.type;
        record_->currentRecords = {{"StampMark", &mark.info}};
        // The record is listed under StampMark alone while the target is TintBlock, so the copy
        // must reach the stamp's record and still leave the target as it was.
        store_->getTilingSecurityInfo()->setCurrentTarget("TintBlock");
        hub_->setStampTilingSecurityInfoChoiceDict(c.print);
        EXPECT_EQ(choice("KlxpageStampType"), c.written);
        EXPECT_EQ(choice("KlxpageStampTextStyle"), "384");
        EXPECT_EQ(store_->getTilingSecurityInfo()->getCurrentTarget(), "TintBlock");
    }
}

TEST_F(Hub, TrustMarkAngleSizeAndStrings)
{
    make(kTilingMarks);
    TiledRecord mark;
    mark.info.tilingType = 1;
    // The list loops back to its head after two entries.
    mark.strings[1].next = &mark.strings[0];
    record_->currentRecords = {{"TintBlock", &mark.info}};
    record_->pageRect72 = platform::gfx::Rect::make(0, 0, 595, 842);
    hub_->setTintTilingSecurityInfoChoiceDict(0);
    EXPECT_EQ(choice("KlxpageTrustMarkRotateAngle"), "45.700001");
    EXPECT_EQ(choice("KlxpageTrustMarkDrawString2"), "line 2");
    // Strings 1 and 2 are copied, then the walk is back at the head and has to stop. String 3 is
    // in the array but no longer on the list, so its keyword stays absent.
    EXPECT_EQ(choice("KlxpageTrustMarkDrawString3"), "(none)");
    model_->setObjectForDataDict("2", "orientation-requested");
    ASSERT_FALSE(model_->isPortrait());
    hub_->setTintTilingSecurityInfoChoiceDict(1);
    EXPECT_EQ(choice("KlxpageTrustMarkRotateAngle"), "45");
    EXPECT_EQ(choice("KlxpageStampType"), "8");
    EXPECT_EQ(choice("KlxpageTrustMarkOriginX"), "0.000000");
    // The page of 595 x 842 is turned: in landscape the width and height change places.
    EXPECT_EQ(choice("KlxpageTrustMarkSizeWidth"), "842.000000");
    EXPECT_EQ(choice("KlxpageTrustMarkSizeHeight"), "595.000000");
}

TEST_F(Hub, TiledTrustSpacingIsScaledOnACopy)
{
    make(kTilingMarks);
    TiledRecord mark;
    mark.info.tilingType = 2;
    record_->currentRecords = {{"TintBlock", &mark.info}};
    const platform::gfx::Rect page = model_->get72dpiPageRect();
    ASSERT_GT(page.size.width, 0);
    // Paper twice the page in both directions gives a scale of 2, so a spacing of 10 comes out as
    // 20. The check above keeps a page without width from making that scale meaningless.
    record_->paperRect = platform::gfx::Rect::make(0, 0, page.size.width * 2, page.size.height * 2);
    hub_->setTintTilingSecurityInfoChoiceDict(1);
    EXPECT_EQ(choice("KlxpageTrustMarkBetweenLine"), "20.000000");
    // Printing again scales the record's own spacing again, not the last
    // result.
    hub_->setTintTilingSecurityInfoChoiceDict(1);
    // Had the first call scaled the record itself, this would read 40.
    EXPECT_EQ(choice("KlxpageTrustMarkBetweenLine"), "20.000000");
    EXPECT_EQ(mark.info.strBlank, 10);
}

TEST_F(Hub, NothingIsCopiedOncePrintingBegan)
{
    make(kTilingMarks);
    TiledRecord mark;
    record_->currentRecords = {{"StampMark", &mark.info}, {"TintBlock", &mark.info}};
    model_->setObjectForDataDict("1", "_PrintStart");
    model_->setObjectForDataDict("(kept)", "KlxpageStampMarkNo");
    model_->setObjectForDataDict("(kept)", "KlxpageTrustMarkString");
    store_->getTilingSecurityInfo()->setCurrentTarget("StampMark");
    hub_->setStampTilingSecurityInfoChoiceDict(0);
    hub_->setTintTilingSecurityInfoChoiceDict(0);
    EXPECT_EQ(choice("KlxpageStampMarkNo"), "(kept)");
    EXPECT_EQ(choice("KlxpageTrustMarkString"), "(kept)");
    EXPECT_EQ(store_->getTilingSecurityInfo()->getCurrentTarget(), "StampMark");
}

TEST_F(Hub, AlertsGoThroughTheModelsPanelWithTheirModes)
{
    make(kStampMarks);
    // The answers are handed out in order and come back as the return values. okAlertPanel and the
    // password panel open in mode 1, openAlertPanelOfTrust in the mode it is given.
    harness_.alerts().answers = {1, -1, 1};
    EXPECT_EQ(hub_->okAlertPanel(8043), 1);
    EXPECT_EQ(hub_->openAlertPanelOfTrust(8067, 2), -1);
    EXPECT_EQ(hub_->okPasswordAlertPanel(8100, "KlxpageUserName"), 1);
    const auto& shown = harness_.alerts().shown;
    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0].mode, 1);
    EXPECT_EQ(shown[1].mode, 2);
    EXPECT_EQ(shown[2].number, 8100);
    EXPECT_EQ(shown[2].mode, 1);
}

}  // namespace

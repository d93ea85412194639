// The road of a mark into the job's keywords: the settings base copies the
// current mark of the real mark models, as the per-queue store makes them,
// into the mark keywords the job filter reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/os_version.h"
#include "dialog/model/pref_access.h"
#include "dialog/preview/stamp_mark_info.h"
#include "dialog/security/tiling_security_info.h"
#include "dialog/shell/pde_base.h"
#include "model_fixture.h"

namespace {

using dialog::model::PDEDataManager;
using dialog::model::PDEPrefAccess;
using platform::gfx::Rect;

// The file is written below the harness's temporary root, at the place where the model looks for
// its default angles.
constexpr const char* kDomesticAngles =
    "/Library/Printers/VORNA/ZavadEduzero/Common/PageLibraries/Sedlow.framework/Resources/Japanese.lproj/"
    "StampAngle.plist";

class MarkKeywords : public ::testing::Test {
protected:
    MarkKeywords() { kernova::resetOSVersionCache(); }
    ~MarkKeywords() override { kernova::resetOSVersionCache(); }

    // The hub works on the model and the store by reference, so it is built last, and it is
    // declared last below so that it is destroyed first. The mode bits decide which mark models
    // the store offers.
    void make(int32_t id, int32_t mode)
    {
        model_ = harness_.createModel(id);
        ASSERT_NE(model_, nullptr);
        store_ = std::make_unique<PDEPrefAccess>(mode, "Model", "Queue", id, dialog::security::markModels());
        hub_ = std::make_unique<dialog::shell::PDEBase>(*model_, *store_);
    }
    // An unset keyword reads as "(none)", which shows up plainly in a failed comparison.
    std::string choice(std::string_view keyword) const { return model_->choiceFromKeyword(keyword).value_or("(none)"); }

    dialog_test::ModelHarness harness_;
    std::unique_ptr<PDEDataManager> model_;
    std::unique_ptr<PDEPrefAccess> store_;
    std::unique_ptr<dialog::shell::PDEBase> hub_;
};

TEST_F(MarkKeywords, ATiledStampMarkReachesTheStampKeywords)
{
    make(dialog_test::kReferenceModel, dialog::model::kPrefTilingStampMarks | dialog::model::kPrefTintBlocks);
    // The store hands out a general type. The cast gives null if it made another kind of model,
    // and the test stops there.
    auto* info = dynamic_cast<dialog::security::PDETilingSecurityInfo*>(store_->getTilingSecurityInfo());
    ASSERT_NE(info, nullptr);
    info->setCurrentTarget("StampMark");
    info->setJobName("Report");
    info->setDensity(1, 5, 3);
    info->setMarkSize(12, 200);
    info->setOverseasFlag(false);
    info->setPaperRect({});
    info->set72dpiPageRect(Rect::make(0, 0, 595, 842));
    info->setEncoding(4);
    dialog::model::SecurityInfoDefaults d;
    // The lists run in parallel: number 3 is the second entry, so it brings the name Draft and the
    // angle 30.
    d.numbers = {"2", "3"};
    d.names = {"Confidential", "Draft"};
    d.angles = {"45", "30"};
    d.type = "7";
    d.isColor = true;
    info->createSecurityInfo(d);
    ASSERT_TRUE(info->setCurrentMarkNo("3"));
    // The keywords are a copy taken at this call, so the mark must be selected and complete before
    // it.
    hub_->setStampTilingSecurityInfoChoiceDict(0);
    EXPECT_EQ(choice("KlxpageStampMarkNo"), "3");
    EXPECT_EQ(choice("KlxpageStampColor"), "6");
    EXPECT_EQ(choice("KlxpageStampTextStyle"), "128");
    // The tiled road writes the angle with six decimals, while the first-generation road below
    // writes a whole number.
    EXPECT_EQ(choice("KlxpageStampRotateAngle"), "30.000000");
    EXPECT_EQ(choice("KlxpageStampTextFontSize"), "64.000000");
}

TEST_F(MarkKeywords, AFirstGenerationPresetReachesTheKeywordsWithItsDefaultAngle)
{
    // Written before the models are made, so that the list is in place whenever they read it.
    harness_.root().writeFile(kDomesticAngles, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>5</key><integer>315</integer></dict></plist>)");
    make(165, dialog::model::kPrefStampMarks);
    auto* info = dynamic_cast<dialog::preview::PDEStampMarkInfo*>(store_->getStampMarkInfo());
    ASSERT_NE(info, nullptr);
    info->setOverseasFlag(false);
    info->setPaperRect({});
    info->set72dpiPaperRect(Rect::make(0, 0, 595, 842));
    info->setEncoding(4);
    // No angles are passed in, so mark 5 takes its angle from the list.
    info->createStampInfo({"2", "5", "23", "24"}, nullptr, true);
    info->setCurrentStampmarkNo("5");
    hub_->setStampmarkInfoChoiceDict(0);
    EXPECT_EQ(choice("KlxpageStampMarkNo"), "5");
    // The list's 315 is brought into the range around zero: 315 - 360 = -45.
    EXPECT_EQ(choice("KlxpageStampRotateAngle"), "-45");
    EXPECT_EQ(choice("KlxpageStampType"), "1");
    EXPECT_EQ(choice("KlxpageStampDensity"), "4");
}

}  // namespace

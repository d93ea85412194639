// The tiling mark view's settings over the real settings model of sample
// 179: keyword choices both ways, the page and orientation, the mono
// capability, localized texts, and the remembered pane controls that carry
// values.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialog/model/data_manager.h"
#include "dialog/model/pde_util.h"
#include "dialog/security/mark_text_view.h"
#include "model_fixture.h"

namespace {

using dialog::security::DataManagerMarkSettings;
using dialog::security::MarkControl;

// A pane's text field that the view can also read and write.
class ValueField : public dialog::model::UtilControl, public dialog::security::MarkValueControl {
public:
    bool isHidden() const override { return false; }
    void setHidden(bool) override {}
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    int intValue() const override { return static_cast<int>(dialog::model::choiceInteger(text)); }
    void setStringValue(std::string_view value) override { text = std::string(value); }
    std::string text;
};

// A control without values.
class PlainControl : public dialog::model::UtilControl {
public:
    bool isHidden() const override { return false; }
    void setHidden(bool) override {}
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
};

TEST(MarkViewSettings, ReadsAndWritesTheSettingsModel)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(dialog_test::kReferenceModel);
    ASSERT_NE(model, nullptr);
    DataManagerMarkSettings settings(*model);

    settings.setObjectForDataDict("90", "KlxpageStampRotateAngle");
    EXPECT_EQ(settings.choiceFromKeyword("KlxpageStampRotateAngle"),
              model->choiceFromKeyword("KlxpageStampRotateAngle"));
    EXPECT_EQ(settings.get72dpiPageRect(), model->get72dpiPageRect());
    EXPECT_EQ(settings.isPortrait(), model->isPortrait());
    EXPECT_EQ(settings.getStampMarkDisableMonoMode(), model->dependAccess()->getStampMarkDisableMonoMode());
    EXPECT_EQ(settings.getLocalizedString("Stamp Mark_99"), model->getLocalizedString("Stamp Mark_99"));

    EXPECT_EQ(settings.control(MarkControl::WaterMarkRotateAngleText), nullptr);
    ValueField field;
    PlainControl plain;
    model->setWaterMarkRotateAngleText(&field);
    model->setStampMarkOriginYStep(&plain);
    EXPECT_EQ(settings.control(MarkControl::WaterMarkRotateAngleText), &field);
    EXPECT_EQ(settings.control(MarkControl::StampMarkOriginYStep), nullptr);
    model->setWaterMarkRotateAngleText(nullptr);
    model->setStampMarkOriginYStep(nullptr);
}

}  // namespace

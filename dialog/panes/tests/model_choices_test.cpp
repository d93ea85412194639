// The pane base over the settings model itself: the reference model and a
// variant with half-millimetre offsets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/panes/pde_ui_manager.h"
#include "model_fixture.h"
#include "test_support/listener_spy.h"
#include "test_support/recording_views.h"

namespace dialog::panes {
namespace {

using platform::cf::Value;

// Checks that ModelChoices hands on the settings model's own ranges, choices, titles, capability
// records and paper types, mostly by asking both for the same thing and comparing. Each test
// builds its own harness and model and wraps the model in a ModelChoices. The first also puts a
// PDEUIManager on top, to see how an offset slider is rounded.
TEST(ModelChoices, OffsetsOfTheReferenceModelRunInWholeMillimetres)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(dialog_test::kReferenceModel);
    ASSERT_NE(model, nullptr);
    ModelChoices choices(*model);
    PDEUIManager pane(choices);
    test_support::RecordingViews views;
    test_support::ListenerSpy spy;
    auto slider = views.slider("Top", spy);
    shell::PDETextField field(views, "TopText");
    pane.setupOffsetSliderRange(*slider, &field, "KlxpageFTopOffset");

    EXPECT_EQ(choices.decimalPointSupport(), 0);
    const std::vector<std::string> all = model->allDataRangeArrayFromKeyword("KlxpageFTopOffset");
    // An empty range would make all.back() below undefined, so the test stops here.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(choices.allChoices("KlxpageFTopOffset"), all);
    // Range entries count tenths while the field shows whole millimetres, hence the division by
    // ten.
    EXPECT_EQ(field.formatter().maximum(), std::stoi(all.back()) / 10);
    slider->setValue(17);
    // With decimal support 0 the slider's 17 tenths drop to 10, a whole millimetre.
    EXPECT_EQ(pane.uiValueFromOffsetSlider(*slider), "10");
    EXPECT_EQ(choices.currentChoice("KlxpageFTopOffset"), model->choiceFromKeyword("KlxpageFTopOffset"));
}

TEST(ModelChoices, CapabilitiesComeFromTheModelRecords)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(5179, {{"DecimalPointSupport", Value(1)}});
    ASSERT_NE(model, nullptr);
    ModelChoices choices(*model);
    EXPECT_EQ(choices.decimalPointSupport(), 1);
    const auto* depend = model->dependAccess();
    ASSERT_NE(depend, nullptr);
    const auto record = depend->getDotCorrectionEnable();
    const std::array<int32_t, 9> flags = choices.dotCorrectionEnable();
    // The nine flags run in threes by resolution: the 600 dpi group begins at index 3 with OFF2,
    // and the 1200 dpi group ends at index 8 with ON.
    EXPECT_EQ(flags[3], record.dotCorrectionEnableFor600dpi.OFF2);
    EXPECT_EQ(flags[8], record.dotCorrectionEnableFor1200dpi.ON);
    EXPECT_EQ(choices.outputPaperDirectionSizes(), depend->getOutputPaperDirectionSizeList());
    EXPECT_EQ(choices.keywordTitle("KlxpageResolution"), model->stringFromKeyword("KlxpageResolution"));
}

TEST(ModelChoices, PaperTypesAreTheModelsListWhateverItAnswers)
{
    dialog_test::ModelHarness harness;
    const auto model = harness.createModel(dialog_test::kReferenceModel);
    ASSERT_NE(model, nullptr);
    ModelChoices choices(*model);
    std::vector<std::string> types;
    std::vector<std::string> titles;
    // True here although the model's own call below returns false for the same lists, so the two
    // results mean different things.
    ASSERT_TRUE(choices.paperTypes(types, titles));
    std::vector<std::string> expectedTypes;
    std::vector<std::string> expectedTitles;
    // The model answers false with flag 0: it changed no default.
    EXPECT_FALSE(model->getPaperTypeList(expectedTypes, expectedTitles, std::nullopt, 0));
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(expectedTypes.empty());
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(titles, expectedTitles);
}

}  // namespace
}  // namespace dialog::panes

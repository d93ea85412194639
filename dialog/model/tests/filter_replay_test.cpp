// What the dialog hands the job reaches the filter as the dialog meant it:
// for every sample, the options the recording host collected, replayed
// into the filter's option reader with the same PPD, give the user
// parameters worked out here from the dialog's settings.

#include <gtest/gtest.h>

#include "dialog/model/pde_util.h"
#include "filter/params/depend_env_params.h"
#include "filter/params/job_options.h"
#include "filter/params/print_params.h"
#include "filter/params/user_params.h"
#include "model_fixture.h"
#include "test_support/model_files.h"

namespace {

using dialog::model::PDEDataManager;
using dialog_test::ModelHarness;
using dialog_test::samplePpd;
using dialog_test::withDefault;

// The job's options as the scheduler's option text, every value quoted.
std::string optionText(const std::vector<std::pair<std::string, std::string>>& options)
{
    // Each pair becomes name="value" and a trailing space, so a value x"y is written as "x\"y".
    std::string text;
    for (const auto& [name, value] : options) {
        text += name + "=\"";
        for (const char c : value) {
            // Without the backslash, a quote inside a value would end it early and the rest would
            // be read as further options.
            if (c == '"' || c == '\\') {
                text += '\\';
            }
            text += c;
        }
        text += "\" ";
    }
    return text;
}

// The drawing mode the filter reads from a resolution choice.
int drawingModeOf(int64_t resolution)
{
    // Choices 2 and 5 share mode 2, choice 3 keeps mode 3, and the rest, including the 0 that
    // integerOf gives for a missing choice, fall to mode 1.
    return resolution == 2 || resolution == 5 ? 2 : resolution == 3 ? 3 : 1;
}

// A keyword without a choice counts as 0. Text that does not start with a number makes std::stoll
// throw, which fails the test.
int64_t integerOf(const PDEDataManager& model, std::string_view keyword)
{
    return std::stoll(model.choiceFromKeyword(keyword).value_or("0"));
}

// The options the recording host collected, read by the filter as a job
// of the model on queue "Queue" with the same PPD.
struct Replayed {
    // The comma expression puts the option count and options into env before UserParams is
    // constructed from it. The source ignores the queue name it is asked for and gives back the
    // same PPD text each time.
    Replayed(ModelHarness& harness, int32_t id, const std::string& ppd)
        : options(optionText(harness.host().jobOptions()).c_str()), env(static_cast<unsigned long>(id)),
          source([ppd](const char*) { return std::optional<std::string>(ppd); }),
          user((env.setCUPSnumOptions(options.count()), env.setCUPSoptions(options.options()), &env), 0, "Queue",
               source),
          params(&env, &user, source, [](_ZRKStatus*, const char*, int16_t) { return -1; })
    {
        params.setQueueName("Queue");
        params.Initialize();
    }

    // Members are initialised in this order, whatever the initialiser list says: env is filled
    // from options, user is built from env and source, and params from all three. Moving one up
    // would use a member before it is constructed.
    const filter::params::JobOptions options;
    filter::params::DependEnvParams env;
    const filter::params::PpdSource source;
    filter::params::UserParams user;
    filter::params::PrintParams params;
};

TEST(FilterReplay, EverySampleReadsBackTheDialogsNameDuplexResolutionAndOffsets)
{
    ModelHarness harness;
    for (const std::string& id : test_support::modelIDList(VORNA_SAMPLE_MODEL_IDS)) {
        SCOPED_TRACE(id);
        // The duplex unit is marked as installed in the PPD text itself, so the dialog and the
        // filter both see it.
        const std::string ppd = withDefault(samplePpd(std::stoi(id)), "InstallableDuplex", "1");
        const auto model = harness.createFor(ppd);
        ASSERT_NE(model, nullptr);

        model->setObjectForDataDict("abc", "KlxpageUserName");
        model->requestNewChoice("1", "KlxpageDuplex");
        const std::vector<std::string> resolutions = model->dataRangeArrayFromKeyword("KlxpageResolution");
        // Calling back() on an empty list is undefined, so the test stops here if the model offers
        // no resolution.
        ASSERT_FALSE(resolutions.empty());
        model->requestNewChoice(resolutions.back(), "KlxpageResolution");
        model->requestNewChoice("50", "KlxpageFTopOffset");
        model->requestNewChoice("-35", "KlxpageFLeftOffset");
        model->requestNewChoice("15", "KlxpageBTopOffset");
        // The model's own state is checked first. Otherwise a refused request could go unnoticed,
        // since the comparisons below take their expected values from the model.
        EXPECT_EQ(model->choiceFromKeyword("KlxpageDuplex"), model->dependAccess()->getDuplexSupport() ? "1" : "0");
        EXPECT_EQ(model->choiceFromKeyword("KlxpageFTopOffset"), "50");
        EXPECT_EQ(model->choiceFromKeyword("KlxpageResolution"), resolutions.back());

        // The recorded options are read during construction, so the settings have to be made
        // before this line.
        const Replayed replayed(harness, std::stoi(id), ppd);
        const _VP4Param& job = replayed.user.record();
        EXPECT_STREQ(replayed.params.getUserName(), "abc");
        EXPECT_EQ(job.printCommon.bothside, integerOf(*model, "KlxpageDuplex"));
        EXPECT_EQ(job.printCommon.drawingMode, drawingModeOf(integerOf(*model, "KlxpageResolution")));
        EXPECT_EQ(job.printSetting.topOffset, integerOf(*model, "KlxpageFTopOffset"));
        EXPECT_EQ(job.printSetting.leftOffset, integerOf(*model, "KlxpageFLeftOffset"));
        EXPECT_EQ(job.printSetting.backTopOffset, integerOf(*model, "KlxpageBTopOffset"));
        // No back left offset was requested above, so this compares the model's untouched choice,
        // or 0 if it has none.
        EXPECT_EQ(job.printSetting.backLeftOffset, integerOf(*model, "KlxpageBLeftOffset"));
    }
}

TEST(FilterReplay, ThePhotoCorrectionReadsBackWithItsToneAndEffect)
{
    ModelHarness harness;
    const std::string ppd = samplePpd(dialog_test::kReferenceModel);
    const auto model = harness.createFor(ppd);
    ASSERT_NE(model, nullptr);
    model->requestNewChoice("1", "KlxpageColorMode");
    model->requestNewChoice("2", "KlxpageColorCorrection");
    // As the photo pane stores its settings: unvalidated.
    for (const auto& [keyword, value] :
         {std::pair{"KlxpageToneMode", "1"}, std::pair{"KlxpageQWDTone", "3"}, std::pair{"KlxpageEffectMode", "1"},
          std::pair{"KlxpageQWDEffectChoice", "2"}, std::pair{"KlxpageQWDEffectLevel", "2"}}) {
        // The call takes the value first and the keyword second, the reverse of the order in the
        // pairs.
        model->setObjectForDataDict(value, keyword);
    }
    // The tone and effect values are stored directly, so this confirms that the correction is
    // still 2 before the replay.
    ASSERT_EQ(model->choiceFromKeyword("KlxpageColorCorrection"), "2");

    const Replayed replayed(harness, dialog_test::kReferenceModel, ppd);
    const _VP4Param& job = replayed.user.record();
    EXPECT_EQ(job.colorCorrection.colorCorrectionType, 2);
    EXPECT_EQ(job.colorCorrection.toneMode, 1);
    EXPECT_EQ(job.colorCorrection.qwdTone, 3);
    EXPECT_EQ(job.colorCorrection.effectMode, 1);
    EXPECT_EQ(job.colorCorrection.qwdEffect, 2);
    EXPECT_EQ(job.colorCorrection.qwdEffectLevel, 2);
}

}  // namespace
